// The cumulative, subtotal and individual solutions of a simulation on the
// Solution file.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace results {

// The solutions written besides the cumulative one, from the SSL letter
// ('n', 'l', 'a'); any other letter stops (program error).
int solutions_besides_cumulative(char ssl, int nsubto, int nmstsl, std::string& errmes);
// The solutions stored together under one group of headers.
int solutions_per_group(int n, bool debug172);
// The three-digit name of group g ("001").
std::string group_digits(int g, std::string& errmes);
// The part name of a group holding solutions first..last, blank-filled to 70.
std::string group_part_name(int first, int last);

// Writes the solutions on the Solution file open on slnun (after its top).
// tcndr: on entry the endogenous count of the bvc variables, replaced by R.
void kycmst(int slnun, char ssl, int numbvc, std::span<const int> bvcncp, int cap4b, int numcvc, int& tcndr,
            bool sbtop, int sbtun, bool ensop, int ensun, std::span<const int> shcomp, std::string& errmes);

}  // namespace results
