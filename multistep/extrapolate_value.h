// Extrapolating one result value from the two or three multi-step
// calculations of a subinterval, and judging its accuracy.
//
// Every result value exists once per calculation (numbers of steps
// n1 < n2 < n3). Its error is taken to be a polynomial in 1/N, where N is the
// number of steps for Euler's method and its square for the midpoint and
// Gragg methods; the extrapolated value is the Lagrange extrapolation to
// 1/N = 0. With three calculations the accuracy test gives a convergence code
// (3 to 18, see convergence_abbreviations and convergence_meanings), the
// figures to which the result agrees and, for a percentage-change variable,
// the figures to which its levels value agrees.
//
// Small numbers of the accuracy records (figures 0 to 6, codes 3 to 18) are
// kept as the character whose code is 48 plus the number
// (accuracy_char / accuracy_number).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

inline constexpr int mmres = 18;   // convergence codes 1 .. 18
inline constexpr int mmfig = 20;   // highest figure count kept by the counts
inline constexpr int llmean = 47;  // length of a code's meaning

// The three-character abbreviations of codes 1 .. 18 (element code - 1).
inline constexpr std::array<std::string_view, mmres> convergence_abbreviations{
    "EMA", "ERA", "XMA", "XRA", "C0 ", "FC0", "CX ", "FCX", "MVC",
    "MN0", "MC?", "MD?", "MD!", "OVC", "ON0", "OC?", "OD?", "OD!"};

// The meanings of codes 1 .. 18 (element code - 1), without their trailing
// blanks; they are written blank-padded to llmean characters
// (convergence_meaning).
inline constexpr std::array<std::string_view, mmres> convergence_meanings{
    "Last two results equal to machine accuracy",
    "Last two results equal to required accuracy",
    "Three extrapolations equal to machine accuracy",
    "Three extrapolations equal to required accuracy",
    "Confidence that the result is zero",
    "Fair confidence that the result is zero",
    "Confidence in the extrapolated result",
    "Fair confidence in the extrapolated result",
    "Monotonic, results very close together",
    "Monotonic, results near zero",
    "Monotonic, appears to be converging",
    "Monotonic, but may be diverging",
    "Monotonic, but appears to be diverging",
    "Oscillating, but results very close together",
    "Oscillating, but results near zero",
    "Oscillating, but appears to be converging",
    "Oscillating and may be diverging",
    "Oscillating and appears to be diverging"};

// The meaning of code (1 .. 18), blank-padded to llmean characters.
std::string convergence_meaning(int code);

// The record character of a small number n (figures, codes): char(48 + n).
constexpr char accuracy_char(int n) { return static_cast<char>('0' + n); }
// The number a record character stands for: its code minus 48 (unchecked;
// callers check the range they expect).
constexpr int accuracy_number(char c) { return static_cast<int>(static_cast<unsigned char>(c)) - '0'; }

// kyrex1: extrapolates one value from nmstsl (2 or 3) solutions sol1, sol2
// (and sol3) of the calculations with mstsl(1..3) steps into extrapresult
// (8-byte arithmetic). With three solutions the value is judged by kytds
// (method from memory::jwinc1, machf the program fact, reqf from
// memory::jwinc1) and, unless debug option 194, replaced by the average of
// the three (codes 9, 10, 14, 15) or by sol3 (codes 11 to 13 and 16 to 18,
// unless debug option 196 resp. 195). With one solution (or more than three)
// extrapresult is left as the caller set it.
void kyrex1(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, double sol1, double sol2, double sol3,
            double& extrapresult, std::string& errmes);

// kytds: the accuracy test of three solutions (in order of increasing steps).
// result receives the convergence code 3 .. 18, nfig the figures to which the
// result is judged accurate (-1 for a result judged zero, codes 5 and 6),
// lnfig the figures of the levels value (vtp 'p': percentage change). nsol
// other than 3, or a new arithmetic problem while comparing figures, stops
// the run (program error).
void kytds(std::int32_t dmstsl, std::int32_t nsol, std::span<const std::int32_t> mstsl, float sol1, float sol2,
           float sol3, std::string_view method, std::int32_t machf, std::int32_t reqf, std::int32_t& result,
           std::int32_t& nfig, char vtp, std::int32_t& lnfig, std::string& errmes);

// kynfa: the significant figures (0 .. machf) on which val1 agrees with the
// reference val2 (with val2 zero, val1 is the reference). An infinite
// reference gives 0 and, once until errmes changes, the overflow warning.
void kynfa(float val1, float val2, std::int32_t machf, std::int32_t& nfig, std::string& errmes);

// The convergence code kept across subintervals: code (this subinterval)
// merged with kept (the code so far; on the first subinterval kept = code).
// Symmetric; both 3 .. 18.
std::int32_t combined_convergence_code(std::int32_t code, std::int32_t kept);

// The subinterval whose figures the accuracy records of the results (vnfga)
// and of the updated data (datnfga) last took in. Each record also keeps the
// figures and code it held before that subinterval: when automatic accuracy
// redoes the subinterval, the redone attempt starts again from those, so the
// figures of the attempt that failed do not count. Reset at the start of a
// run.
struct accuracy_record_subintervals {
    std::int32_t results = 0;
    std::int32_t data = 0;
    void reset() { *this = {}; }
};
inline accuracy_record_subintervals accuracy_records;

}  // namespace multistep
