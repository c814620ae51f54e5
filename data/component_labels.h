// Labels of single components as a user writes them in the model: the
// array's name followed by its element names in parentheses, for example
// C1("a","b"). Range-check failures and the multi-step reports name
// components this way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// The label of one component of entry csvcno of the table csvctp names: "cs"
// coefficients, "va" variables of the model table, "vb" backsolved and "vc"
// condensed variables of the variable lists. The component is given by
// argno1..argno7 (usecmpno false), by its component number cmpno (usecmpno
// true, cmpno >= 1), or, with cmpno 0, the label names the argument sets
// instead: C1(S1,S2). Element names of sets whose names are known (status
// "k") are shown, in double quotes when addquo, else the element numbers;
// arguments are joined by sep. chstr receives the label cut or blank-padded
// to its length (an empty chstr receives the whole label); lchstr is the
// label's full length. Every stop is a program error.
void kycvac(std::string_view csvctp, std::int32_t csvcno, bool usecmpno, std::int32_t cmpno, std::int32_t argno1,
            std::int32_t argno2, std::int32_t argno3, std::int32_t argno4, std::int32_t argno5, std::int32_t argno6,
            std::int32_t argno7, std::string_view sep, bool addquo, std::string& chstr, std::int32_t& lchstr,
            std::string& errmes);

// The whole label of component cmpno (from 1) of coefficient csno (csvctp
// "cs") or of variable vcno of the model table ("va"), element names in
// double quotes: X("AGR"). For the reports of bad values: it never stops the
// run, and shows element numbers where the names are not known.
std::string component_label(std::string_view csvctp, std::int32_t number, std::int64_t cmpno, std::string& errmes);

}  // namespace data
