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

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/arith.h"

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

// kyrex1 and kytds worked out ahead, for many values at once, of the serial
// loop that takes their results in order. Working a value ahead has no side
// effect but the floating-point flags it raises: no message, no warning, no
// stop. A value is worked ahead only where that gives what the routines give;
// the others are left for the loop to take with the routines themselves:
// - a value whose solutions or extrapolations are not all finite (an
//   infinite reference makes kynfa warn, and the warning depends on errmes);
// - every value of a group that raised a watched flag (overflow, division by
//   zero, invalid operation): the routines' stop and the loop's reports
//   depend on the flags raised before, so the routines must meet them in the
//   order of the serial loop.
// Groups of values_ahead_group values lie between two looks at the flags.

// The fixed arguments of the routines for a loop of values: the steps, the
// method, the figures and the debug options kyrex1 consults. usable is false
// where the routines would stop on the arguments themselves (too few step
// counts): then nothing is worked ahead.
struct values_ahead_setup {
    bool usable = false;
    std::int32_t nmstsl = 0;
    double n1 = 0.0, n2 = 0.0, n3 = 0.0;  // the extrapolation variables of the calculations
    std::int32_t machf = 0;
    std::int32_t reqf = 0;
    bool keep_three_point = false;   // debug option 194
    bool keep_on_diverging = false;  // 195: codes 12, 13, 17, 18 keep the extrapolation
    bool keep_on_converging = false; // 196: codes 11, 16 keep it
};

// For kyrex1 (nmstsl calculations of mstsl steps, judged when there are three
// as kyrex1 judges them) and for kytds of three solutions (dmstsl step counts
// held) with the method and figures given.
values_ahead_setup values_ahead(std::int32_t nmstsl, std::int32_t dmstsl, std::span<const std::int32_t> mstsl,
                                std::string_view method, std::int32_t machf, std::int32_t reqf);

inline constexpr std::int64_t values_ahead_group = 1024;
// The values a loop works ahead at a time, at most: the results kept between
// working and taking them stay small.
inline constexpr std::int64_t values_ahead_chunk = 524288;

// kyrex1 of components first..last (1-based) of three planes of n values
// each, sol3 read only with three calculations: extrapolated[j - first]
// receives the extrapolated value, code[j - first] and nfig[j - first]
// kytds's code and figures for three calculations (code 1 without), or code 0
// for a value not worked ahead.
void extrapolate_ahead(const values_ahead_setup& setup, std::span<const double> solutions, std::int64_t n,
                       std::int64_t first, std::int64_t last, std::span<double> extrapolated,
                       std::span<std::int8_t> code, std::span<std::int8_t> nfig);

// kytds of the triples sol[3 * i .. 3 * i + 2] of types vtp[i] for i in
// first..last (0-based): code[i], nfig[i], lnfig[i] (code 0 for a value not
// worked ahead).
void judge_ahead(const values_ahead_setup& setup, std::span<const float> sol, std::span<const char> vtp,
                 std::size_t first, std::size_t last, std::span<std::int8_t> code, std::span<std::int8_t> nfig,
                 std::span<std::int8_t> lnfig);

// The floating-point flags that the checks of the arithmetic report
// (overflow, division by zero, invalid operation): a value worked ahead whose
// group raised one is left to the routines.
inline constexpr int watched_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// Whether a watched flag is raised; clears the watched flags.
bool watched_flags_taken();
// Whether a watched flag is raised.
bool watched_flags_raised();

// Runs group(first, last) on consecutive groups of at most values_ahead_group
// of the values 1..n, in blocks on the threads where n is long enough for the
// threads to pay and on the calling thread otherwise, every group starting
// with the flags clear. The caller's flags are as they were when it returns,
// with the flags other than the watched ones that the groups raised added:
// the groups' watched flags are dropped, for the serial loop to raise as it
// takes the values again.
void work_values_ahead(std::int64_t n, void* group, void (*call)(void*, std::int64_t, std::int64_t));
template <class Group>
void work_values_ahead(std::int64_t n, Group&& group) {
    using G = std::remove_reference_t<Group>;
    work_values_ahead(n, static_cast<void*>(std::addressof(group)),
                      [](void* g, std::int64_t first, std::int64_t last) { (*static_cast<G*>(g))(first, last); });
}

// One group of the values a loop works ahead: values first..last (1-based,
// of the loop's 1..n) go to slots slot .. slot + last - first of the
// caller's storage for the chunk, and code receives their codes (0 for a
// value left to the routines).
struct values_group {
    std::int64_t first = 1;
    std::int64_t last = 0;
    std::size_t slot = 0;
    std::span<std::int8_t> code;
};

// The slots a loop of n values keeps for the values of a chunk: none when
// nothing is worked ahead.
constexpr std::size_t values_ahead_slots(bool usable, std::int64_t n) {
    return usable ? static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, values_ahead_chunk)) : 0U;
}

// A serial loop over values 1..n that takes their results, worked ahead a
// chunk at a time, in its own order. work(const values_group&) works a group
// (on the threads: it writes only the group's slots); take(j, serial,
// taken) then gives value j, the next of the loop (1, 2, ..., n), either
// to serial(), which works it with the routines themselves, or to
// taken(slot, code), which takes the value worked ahead in the chunk's slot
// and returns whether taking it left a flag for the next value's check.
//
// Each group starts with the watched flags clear, and a group that raised
// one has all its codes cleared: the routines' reports and stops depend on
// the flags raised before, so they must meet them in the loop's order.
//
// checked: the loop checks the flags after each value (zvapsc), a check that
// reports whatever was raised before it and clears the flags. A value worked
// ahead then stands for what the routines give only where the flags are
// clear at its turn: the routines would raise no watched flag, and the check
// after them would find nothing, so it is not made. A value that stands on
// clear flags leaves them clear, so they are looked at only for the first
// value and after one that serial() took or whose taking left a flag (each
// of which made its own check); a value that stands leaves the module's copy
// of the flags as a check that found nothing leaves it. Without checked, the
// routines' results for a value that raises no watched flag do not depend on
// the flags before it, and every value worked ahead stands.
template <class Work>
class values_in_order {
public:
    // code: the storage of the chunk's codes, at least values_ahead_slots.
    values_in_order(bool usable, std::int64_t n, bool checked, std::span<std::int8_t> code, Work work)
        : usable_(usable), n_(n), checked_(checked), code_(code), work_(std::move(work)) {}

    template <class Serial, class Taken>
    void take(std::int64_t j, Serial&& serial, Taken&& taken) {
        if (j == chunk_end_) work_chunk(j);
        const auto slot = static_cast<std::size_t>(j - chunk_first_);
        const std::int8_t c = usable_ ? code_[slot] : std::int8_t{0};
        if (c == 0 || (checked_ && look_ && watched_flags_raised())) {
            serial();
            look_ = true;
            return;
        }
        look_ = taken(slot, c);
        if (checked_ && !look_) base::m_ieee.flags = {};
    }

private:
    void work_chunk(std::int64_t j) {
        chunk_first_ = j;
        const std::int64_t m = std::min(values_ahead_chunk, n_ - j + 1);
        chunk_end_ = j + m;
        if (!usable_) return;
        work_values_ahead(m, [&](std::int64_t first, std::int64_t last) {
            const auto slot = static_cast<std::size_t>(first - 1);
            const values_group g{j + first - 1, j + last - 1, slot,
                                 code_.subspan(slot, static_cast<std::size_t>(last - first + 1))};
            work_(g);
            if (watched_flags_taken()) std::fill(g.code.begin(), g.code.end(), std::int8_t{0});
        });
    }

    bool usable_;
    std::int64_t n_;
    bool checked_;
    std::span<std::int8_t> code_;
    Work work_;
    std::int64_t chunk_first_ = 1;
    std::int64_t chunk_end_ = 1;
    bool look_ = true;
};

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
