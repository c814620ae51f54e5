// What the submatrix routines of the condensed water accounts (equation groups
// 5 to 7) share: the coefficient arrays a routine reads, the checked index
// mapping c00041, and the partial terms of the E_z equations over set 11 and
// set 1 (E_zQGRD, E_zQSRF, E_zQSGW and their _VIR forms), whose entries
// combine the terms of the column's set-6 element g at a fixed element g0 of
// set 7 and at the column's own element l.
//
// Precision. A term marked single is computed in float throughout; a term
// marked double widens every operand exactly with D() and computes in double;
// S[...] parts of a double term are computed in float first and then widened.
// Sums and products go left to right as written; the compiler rejects any
// implicit widening or narrowing in the files that include this header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "equations/submatrix_runtime.h"
#include "models/brantel/equation_access.h"

#pragma GCC diagnostic error "-Wdouble-promotion"
#pragma GCC diagnostic error "-Wfloat-conversion"

namespace model::brantel::water {

// The sets of the water equations: r over set 1, g over set 6, l over set 7,
// m over set 11; g0 is the first element of subset 4.
inline constexpr std::int32_t kRegions = 1;
inline constexpr std::int32_t kCells = 6;
inline constexpr std::int32_t kLandTypes = 7;
inline constexpr std::int32_t kMarkets = 11;
inline constexpr std::int32_t kFixedLandType = 4;

// Widens one single-precision value exactly.
constexpr double D(float x) { return static_cast<double>(x); }
double D(double) = delete;
// Keeps terms worked out only for the floating-point exceptions they raise:
// the compiler may not drop their evaluation as unused.
template <class T>
inline void keep_evaluated(const T& terms) {
    asm volatile("" : : "r"(&terms) : "memory");
}
// Rounds a double value to the nearest single value, ties to even.
inline float single(double x) { return static_cast<float>(x); }

// The real coefficient arrays that one routine reads, each resolved when the
// routine starts to its values and set sizes; reading an array the routine
// did not list is a program error, and so are a wrong number of indices and an
// index outside its set. An access is a few compares and a load, inline: the
// terms of one cell read dozens of elements.
class arrays {
public:
    // The arrays `common` to a family of routines and the routine's `own`.
    arrays(std::span<const std::int32_t> common, std::initializer_list<std::int32_t> own);
    // Element i of a one-argument array, element (g, y) of a two-argument one.
    [[gnu::always_inline]] float operator()(std::int32_t csno, std::int32_t i) const {
        const entry& e = entry_of(csno);
        if (e.rank != 1) detail::wrong_index_count(csno, 1, e.rank);
        if (i < 1 || i > e.n1) detail::index_out_of_range(csno, 1, i, e.n1);
        return e.values[i - 1];
    }
    [[gnu::always_inline]] float operator()(std::int32_t csno, std::int32_t g, std::int32_t y) const {
        const entry& e = entry_of(csno);
        if (e.rank != 2) detail::wrong_index_count(csno, 2, e.rank);
        if (g < 1 || g > e.n1) detail::index_out_of_range(csno, 1, g, e.n1);
        if (y < 1 || y > e.n2) detail::index_out_of_range(csno, 2, y, e.n2);
        return e.values[(g - 1) + (std::int64_t{y} - 1) * e.n1];
    }

    // Room for every coefficient number that the water routines read.
    static constexpr std::size_t kArrayRoom = 200;

private:
    // One listed array: its values in storage order, its number of arguments
    // (-1 when not listed) and the sizes of its first two sets.
    struct entry {
        const float* values = nullptr;
        int rank = -1;
        std::int64_t n1 = 1, n2 = 1;
    };
    [[gnu::always_inline]] const entry& entry_of(std::int32_t csno) const {
        if (csno < 1 || static_cast<std::size_t>(csno) >= kArrayRoom || entries_[static_cast<std::size_t>(csno)].rank < 0) {
            not_passed(csno);
        }
        return entries_[static_cast<std::size_t>(csno)];
    }
    [[noreturn]] static void not_passed(std::int32_t csno);
    std::array<entry, kArrayRoom> entries_{};
};

// The integer mapping csno over set `from`, each value checked once to lie in
// set `to`: a value outside is a program error naming the mapping, the element
// and the set.
coefficient_view<std::int32_t> checked_mapping(std::int32_t csno, std::int32_t from, std::int32_t to,
                                               const equations::submatrix_state& s);

// The partial terms t1 to t105 of the E_z equations for one set-6 element g
// and one set-7 element y. Terms t57 to t92 are computed only for the routines
// of s_QWATGRDgl (`water`), the only ones that pass c00023 and c00024.
struct zq_terms {
    // Single-precision terms.
    float t1, t2, t3, t4, t5, t6, t7, t9, t10, t11, t13, t14, t15, t16, t17, t18, t21, t22, t23, t24, t27, t28, t29,
        t30, t31, t32, t40, t42, t44, t45, t46, t47, t48, t57, t59, t60, t61, t62, t63, t71, t72, t73, t75, t78, t85,
        t87, t93, t94, t95, t104, t105;
    // Double-precision terms.
    double t8, t12, t19, t20, t25, t26, t33, t34, t35, t36, t37, t38, t39, t41, t43, t49, t50, t51, t52, t53, t54,
        t55, t56, t58, t64, t65, t66, t67, t68, t69, t70, t74, t76, t77, t79, t80, t81, t82, t83, t84, t86, t88, t89,
        t90, t91, t92, t96, t97, t98, t99, t100, t101, t102, t103;
};

// The terms at (g, y). t104 needs c00178 and c00182, t105 c00179 and c00183:
// each is computed only when its arrays are listed (`pcrop`, `qcrop`).
zq_terms zq_terms_at(const arrays& c, std::int32_t g, std::int32_t y, bool water, bool pcrop, bool qcrop);

}  // namespace model::brantel::water
