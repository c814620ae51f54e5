// The layout of the condensed system that one step solves, and the variable
// lists the rest of the run needs.
//
// The condensed system is made of the equations and variables of status "c".
// Component k of a "c" variable v is column colbf(v) + k; row r of a "c"
// equation e is row rowbf(e) + r. Variables and equations of another status
// take no columns or rows, and their colbf (rowbf) equals that of the next one.
// totcol and totrow are the totals.
//
// Arrays are 0-based spans: element i - 1 belongs to variable (equation,
// set) i. Every routine checks that the spans hold the counts it is given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace equations {

// Sizes of every variable (ncp) and equation (neq) from their argument sets
// (model_tables::kyobsz: "y" in vcpgch/eqpgch the product of the set sizes,
// "n" 0), then kyrcbf, then the capacities: totrow against mmnrow, then
// totcol against mmncol (base::incpar: "MMNROW", "MMNCOL").
void kypreq(std::int32_t numvc, std::span<const std::int32_t> vcnind, std::span<const char> vcpgch,
            std::span<std::int32_t> ncp, std::span<const char> vcstat, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, std::int32_t numeq, std::span<const std::int32_t> eqnind,
            std::span<const char> eqpgch, std::span<std::int32_t> neq, std::span<const char> eqstat,
            std::int32_t deqstn, std::span<const std::int32_t> eqstn, std::int32_t mmnst,
            std::span<const std::int32_t> ssz, std::int32_t mmncol, std::int32_t mmnrow,
            std::span<std::int32_t> colbf, std::int32_t& totcol, std::span<std::int32_t> rowbf,
            std::int32_t& totrow, std::string& errmes);

// The offsets colbf, rowbf and the totals alone. A condensed system without a
// column stops with "E-No vectors in condensed system", one without a row
// with "E-No equations in condensed system" (program errors), whatever the
// number of variables or equations.
void kyrcbf(std::int32_t numvc, std::span<const std::int32_t> ncp, std::span<const char> vcstat,
            std::int32_t numeq, std::span<const std::int32_t> neq, std::span<const char> eqstat,
            std::span<std::int32_t> colbf, std::span<std::int32_t> rowbf, std::int32_t& totcol,
            std::int32_t& totrow, std::string& errmes);

// Builds a variable list: action "c" takes the variables of status "c", "b"
// those of status "c" or "b", in variable order; each name is cut or padded
// to the length of its cvcnam entry (15 characters when the entry is empty),
// each component count copied into cvcncp. numcvc is the length the list must
// have (base::tsteqi otherwise). Any other action: "E-Unexpected ACTION".
void kycvc(std::string_view action, std::int32_t numvc, std::span<const std::string> vcnam,
           std::span<const std::int32_t> ncp, std::span<const char> vcstat, std::int32_t numcvc,
           std::span<std::string> cvcnam, std::span<std::int32_t> cvcncp, std::string& errmes);

// The packed solution: final(1..) holds, in variable order, every component
// of each variable of status "c" or "b", with no gaps. A "B" variable moves
// the position in orig on by its size and copies nothing. In this program
// (base::kybas1.iskyprog) the values come from the model's variable arrays;
// otherwise from orig. echo1 is not used.
void kycmpv(std::int32_t numvc, std::span<const char> vcstat, std::int32_t dorig, std::span<const float> orig,
            std::int32_t dfinal, std::span<float> final, bool echo1, std::string& errmes);

}  // namespace equations
