// Submatrix routines of E_zQLABORml (s00395 to s00397) and E_zQLABORrl
// (s00399 to s00401): the entries of s_QWATGRDgl, p_PCROPm and p_QCROPm.
//
// E_zQLABORml has one row per pair (m, l) of a market m of set 11 and a land
// type l of set 7, at m + (l - 1) * ssz(11), and takes the cells g of set 6
// with c00041(g) = m; E_zQLABORrl has one row per pair (r, l) of a region r of
// set 1 and l, at r + (l - 1) * ssz(1), and takes the cells with
// c00001(g) = r. The values of the entries are the same in both equations:
// they depend on the cell g, the row's l and, for s_QWATGRDgl, the column's
// land type k, never on the row's first index, and every one is weighted by
// zQLABORgl (c00146) at (g, l).
//
// s_QWATGRDgl rows hold term 1 over every column (g, k) of a linked cell, k
// outer and g inner, then term 2 added into the column (g, l); the entries of
// p_PCROPm and p_QCROPm fall in column c00041(g). Both go through the frame's
// merged columns, each addition rounded to single precision in the order the
// loops reach them. An unlinked cell gives the value 0, which the frame keeps
// only when zero entries are kept.
//
// Precision: float members are computed in single precision, double members
// in double with every single operand widened exactly; a float computed and
// then widened inside a double expression stands for a part worked out in
// single first. The grouping written is the one evaluated, left to right.
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/cell_blocks.h"
#include "equations/submatrix_runtime.h"
#include "models/brantel/cells_by_row.h"
#include "models/brantel/eqgroup5to7_routines.h"
#include "models/brantel/eqgroup5to7_terms.h"
#include "models/brantel/eqgroup5to7_zq_pass.h"
#include "models/brantel/equation_access.h"
#include "models/brantel/overwritten_table.h"

namespace model::brantel {

namespace {

using equations::row_builder;
using equations::submatrix_state;
using water::arrays;
using water::D;
using water::kCells;
using water::kLandTypes;
using water::kMarkets;
using water::kRegions;
using water::single;

// The partial terms of cell g at land type y (the row's l or a column's k).
struct labor_terms {
    float t1, t2, t3, t4, t5, t6, t8, t11, t12, t13, t14, t15, t16, t20, t21, t24, t25, t26, t27, t28, t29, t30, t32,
        t36, t37, t47, t50, t59;
    double t7, t9, t10, t17, t18, t19, t22, t23, t31, t33, t34, t35, t38, t39, t40, t41, t42, t43, t44, t45, t46,
        t48, t49, t51, t52, t53, t54, t55, t56, t57, t58, t60;
};

// The terms at (g, y); t19, t23, t49, t57 and t58, which read c00023 and
// c00024, only for the s_QWATGRDgl routines (`water`).
labor_terms labor_terms_at(const arrays& c, std::int32_t g, std::int32_t y, bool water) {
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g, y); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g); };
    const float c2 = c(2, y);

    labor_terms t{};
    t.t1 = a(25) - b(26);
    t.t2 = (t.t1 * a(20)) * a(158);
    t.t3 = a(21) * t.t2;
    t.t4 = ((a(36) * t.t3) * a(159)) * a(161);
    t.t5 = ((b(40) * t.t4) * a(37)) * a(160);
    t.t6 = (t.t3 * a(37)) * a(160);
    t.t7 = D((t.t5 - t.t6) * a(162));
    t.t8 = ((a(36) * b(40)) * a(159)) * a(161);
    t.t9 = D(t.t8 - 1.0F);
    t.t10 = (D(t.t4) + (t.t7 * t.t9)) * D(a(163));
    t.t11 = a(25) * c2;
    t.t12 = b(26) * c2;
    t.t13 = t.t11 - t.t12;
    t.t14 = (((a(20) * t.t13) - b(27)) + t.t12) * a(158);
    t.t15 = ((a(22) * b(156)) * b(157)) * c2;
    t.t16 = (b(26) * t.t15) - (t.t15 * a(25));
    t.t17 = D((t.t14 * t.t16) * a(19)) + D(t.t13 * a(19));
    t.t18 = ((D(b(26)) + (t.t10 * t.t17)) + D(t.t1 * a(19))) + D((t.t2 * t.t16) * a(19));
    if (water) t.t19 = ((1.0 - t.t18) * D(a(24))) * D(a(165));
    t.t20 = (((a(22) * t.t14) * b(156)) * b(157)) * c2;
    t.t21 = (((t.t2 * a(22)) * b(156)) * b(157)) * c2;
    t.t22 = (D(t.t20 - c2) * t.t10) + D(t.t21 - 1.0F);
    if (water) t.t23 = ((t.t19 * t.t22) + (D(a(24)) * t.t22)) * D(a(170));
    t.t24 = a(18) * b(157);
    t.t25 = c2 * t.t24;
    t.t26 = b(26) * t.t25;
    t.t27 = t.t25 * a(25);
    t.t28 = t.t26 - t.t27;
    t.t29 = (((a(20) * t.t28) + (t.t24 * b(27))) - t.t26) * a(158);
    t.t30 = a(21) * t.t29;
    t.t31 = D((t.t30 * a(37)) * a(160));
    t.t32 = ((a(36) * t.t30) * a(159)) * a(161);
    t.t33 = (D(a(37)) * D(b(40) * t.t32)) * D(a(160));
    t.t34 = (t.t33 - t.t31) * D(a(162));
    t.t35 = (D(t.t32 - a(17)) + (t.t9 * t.t34)) * D(a(163));
    t.t36 = b(27) - (t.t14 * a(21));
    t.t37 = (((((t.t36 * a(36)) * a(159)) * a(161)) * b(40)) * a(37)) * a(160);
    t.t38 = D((t.t36 * a(37)) * a(160));
    t.t39 = D(-(((t.t8 * b(40)) * a(37)) * a(160)) - (((1.0F - a(37)) * b(40)) * a(160)));
    t.t40 = (D(t.t37) - t.t38) + (((D(-t.t37) + t.t38) * D(a(162))) * t.t39);
    t.t41 = (((t.t10 * t.t40) + (t.t7 * t.t39)) - D(t.t5)) + D(t.t6);
    t.t42 = (((t.t17 * t.t35) + (t.t18 * D(a(15)))) + D(t.t28 * a(19))) + ((D(t.t16) * D(t.t29)) * D(a(19)));
    t.t43 = D(a(165)) * t.t42;
    t.t44 = ((((D(a(15)) * t.t41) - (t.t43 * t.t41)) + (t.t35 * t.t40)) + ((t.t39 * t.t34) - t.t33)) + t.t31;
    t.t45 = D((a(25) * t.t20) - t.t11);
    t.t46 = D((a(25) * t.t21) - a(25)) + (t.t45 * t.t10);
    t.t47 = a(16) * a(25);
    const float s48 = ((((t.t29 * a(22)) * b(156)) * b(157)) * c2) * a(25);
    t.t48 = (((((D(a(15)) * t.t46) + D(t.t27)) - D(t.t47)) + D(s48)) + (t.t45 * t.t35)) +
            (D((t.t47 * a(164)) * a(25)) - (t.t46 * t.t43));
    if (water) {
        t.t49 = (((t.t23 * t.t44) +
                  (((((D(a(24)) * t.t46) + (t.t19 * t.t46)) + (t.t23 * t.t48)) * D(a(175))) * D(a(170))) * t.t44) +
                 (t.t19 * t.t41)) +
                (D(a(24)) * t.t41);
    }
    t.t50 = a(164) * a(25);
    t.t51 = D((t.t50 - 1.0F) * a(170));
    t.t52 = D(a(175)) * (D((a(25) * t.t50) - a(25)) + (t.t51 * t.t48));
    t.t53 = D(a(170)) * t.t52;
    t.t54 = (t.t42 * -t.t53) * D(a(165));
    t.t55 = (t.t42 * t.t51) * D(a(165));
    t.t56 = ((t.t54 - t.t55) * D(b(188))) * D(b(29));
    if (water) {
        t.t57 = D(a(165) * a(23));
        t.t58 = (t.t22 * t.t57) * D(a(170));
    }
    t.t59 = (b(188) * b(177)) * b(29);
    t.t60 = (((t.t54 * D(b(28))) - (t.t55 * D(b(28)))) + (D(b(180)) * t.t56)) * D(b(189));
    return t;
}

// What the entries use of the terms at (g, y): for a row's l, t56 and t60 of
// every routine, t44, t51 and t53 of term 2 and t52 of the crop entries; for
// a column's k, t49 and `k1`, the factor of t60(l) in term 1, which depends
// on g and k alone.
struct labor_parts {
    double t44, t49, t51, t52, t53, t56, t60, k1;
};

labor_parts labor_parts_at(const arrays& c, std::int32_t g, std::int32_t y, bool water) {
    const labor_terms t = labor_terms_at(c, g, y, water);
    labor_parts p{t.t44, t.t49, t.t51, t.t52, t.t53, t.t56, t.t60, 0.0};
    if (water) {
        p.k1 = (((((D(c(175, g, y)) * ((t.t48 * t.t58) + (t.t46 * t.t57))) * D(c(170, g, y))) * t.t44) +
                 (D(t.t59) * t.t49)) +
                (t.t44 * t.t58)) +
               (t.t41 * t.t57);
    }
    return p;
}

// The real coefficient arrays that all six routines read.
constexpr std::int32_t kLaborArrays[] = {2,   15,  16,  17,  18,  19,  20,  21,  22,  25,  26,  27,
                                         28,  29,  36,  37,  40,  146, 156, 157, 158, 159, 160, 161,
                                         162, 163, 164, 165, 170, 175, 177, 180, 188, 189};

// ---- the table of parts that the six routines share --------------------------
//
// The parts depend on the cell, the land type and whether a routine reads
// k1 (the s_QWATGRDgl routines, which alone pass c00023 and c00024), never
// on the routine, and no routine changes a coefficient. One table per run of
// the group holds the parts of every (g, y): 64 bytes per cell and land type.
// Each is the value that the routine's own evaluation gives, bit for bit.

// Every real array that the parts read, for either kind of routine.
constexpr std::int32_t kLaborTableArrays[] = {2,   15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,
                                              26,  27,  28,  29,  36,  37,  40,  146, 156, 157, 158, 159,
                                              160, 161, 162, 163, 164, 165, 170, 175, 177, 180, 188, 189};

constexpr int kReportedExceptions = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

struct labor_table {
    std::int32_t cells = 0, land_types = 0;
    overwritten_table<labor_parts> parts;  // by (g, y), g fastest, every entry written by each build
    // The reported floating-point exceptions that the evaluation of the
    // parts raises for the crop routines [0] and the water routines [1].
    int raised[2] = {0, 0};
    std::uint64_t run = 0;  // the group run it was built in (0: none)

    const labor_parts& operator()(std::int32_t g, std::int32_t y) const {
        return parts[static_cast<std::size_t>(g - 1) + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(cells)];
    }
};

labor_table shared_labor;

// Works out the parts of every (g, y) from the current coefficients on the
// threads, the caller's exceptions kept as they were; only when that raised
// a reported exception are both kinds' evaluations made again, to record
// what each raises.
void build_labor(labor_table& t, const submatrix_state& s) {
    const arrays c(kLaborTableArrays, {});
    t.cells = s.size(kCells);
    t.land_types = s.size(kLandTypes);
    const std::int32_t ng = t.cells, nl = t.land_types;
    t.parts.resize(static_cast<std::size_t>(ng) * static_cast<std::size_t>(nl));
    t.raised[0] = t.raised[1] = 0;

    std::fexcept_t before{};
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    if (ng > 0 && nl > 0) {
        // Every array's rank and largest indices are checked here, on the
        // calling thread, so that no block meets an error.
        water::keep_evaluated(labor_parts_at(c, 1, 1, true));
        water::keep_evaluated(labor_parts_at(c, ng, nl, true));
    }
    base::for_cells(ng, [&](std::int64_t i) {
        const auto g = static_cast<std::int32_t>(i);
        for (std::int32_t y = 1; y <= nl; ++y) {
            t.parts[static_cast<std::size_t>(g - 1) + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(ng)] =
                labor_parts_at(c, g, y, true);
        }
    });
    if (std::fetestexcept(kReportedExceptions) != 0) {
        for (int r = 0; r < 2; ++r) {
            std::feclearexcept(FE_ALL_EXCEPT);
            base::for_cells(ng, [&](std::int64_t i) {
                for (std::int32_t y = 1; y <= nl; ++y) {
                    water::keep_evaluated(labor_parts_at(c, static_cast<std::int32_t>(i), y, r == 1));
                }
            });
            t.raised[r] = std::fetestexcept(kReportedExceptions);
        }
    }
    std::fesetexceptflag(&before, FE_ALL_EXCEPT);
}

// The table for routine state s: the group run's, or `own` outside a run;
// the exceptions that the parts a routine reads raised are raised again.
const labor_table& labor_parts_table(const submatrix_state& s, bool water, labor_table& own) {
    const std::uint64_t run = water::zq_group_run();
    labor_table& t = run != 0 ? shared_labor : own;
    if (run == 0 || t.run != run || t.cells != s.size(kCells) || t.land_types != s.size(kLandTypes)) {
        build_labor(t, s);
        t.run = run;
    }
    const int again = t.raised[water ? 1 : 0];
    if (again != 0) std::feraiseexcept(again);
    return t;
}

// The rows of one equation: the first index's set and the mapping that
// links a cell to it.
struct labor_rows {
    std::int32_t set;
    std::int32_t link;
};
constexpr labor_rows kByMarket{kMarkets, 41};
constexpr labor_rows kByRegion{kRegions, 1};

// s00395 and s00399 (s_QWATGRDgl): term 1 over the columns (g, k), term 2
// added into the column (g, l).
void labor_water(submatrix_state& s, labor_rows rows) {
    const arrays c(kLaborArrays, {23, 24});
    const std::int32_t nf = s.size(rows.set);
    const std::int32_t ng = s.size(kCells);
    const std::int32_t nl = s.size(kLandTypes);
    const coefficient_view<std::int32_t> link = water::checked_mapping(rows.link, kCells, rows.set, s);
    labor_table own;
    const labor_table& parts = labor_parts_table(s, true, own);
    const std::shared_ptr<const cells_by_row> kept = kept_cells_by_row::get(link.values(), ng, nf);
    const cells_by_row& cells = *kept;
    // Row f + (l - 1) * nf, l outer: the rows in increasing number.
    s.rows(1, nf * nl, [&](row_builder& b, std::int32_t row) {
        const std::int32_t f = (row - 1) % nf + 1;
        const std::int32_t l = (row - 1) / nf + 1;
        for (std::int32_t k = 1; k <= nl; ++k) {
            cells.walk(
                f, b.keep_zeros(),
                [&](std::int32_t g) {
                    const labor_parts& at_k = parts(g, k);
                    const labor_parts& at_l = parts(g, l);
                    b.entry(g + (k - 1) * ng,
                            single(((at_k.t49 * at_l.t56) + (at_k.k1 * at_l.t60)) * D(c(146, g, l))));
                },
                [&](std::int32_t g) { b.unlinked(g + (k - 1) * ng); });
        }
        cells.walk(
            f, b.keep_zeros(),
            [&](std::int32_t g) {
                const labor_parts& at_l = parts(g, l);
                b.entry(g + (l - 1) * ng,
                        single(((at_l.t44 * at_l.t51) + (at_l.t53 * at_l.t44)) * D(c(146, g, l))));
            },
            [&](std::int32_t g) { b.unlinked(g + (l - 1) * ng); });
    });
}

// s00396, s00397, s00400 and s00401 (p_PCROPm when `pcrop`, else p_QCROPm):
// the entry of each linked cell in the column c00041(g).
void labor_crop(submatrix_state& s, labor_rows rows, bool pcrop) {
    const arrays c = pcrop ? arrays(kLaborArrays, {50, 178, 182}) : arrays(kLaborArrays, {179, 183});
    const std::int32_t nf = s.size(rows.set);
    const std::int32_t ng = s.size(kCells);
    const std::int32_t nl = s.size(kLandTypes);
    const coefficient_view<std::int32_t> market = water::checked_mapping(41, kCells, kMarkets, s);
    const coefficient_view<std::int32_t> link =
        rows.link == 41 ? market : water::checked_mapping(rows.link, kCells, rows.set, s);
    labor_table own;
    const labor_table& parts = labor_parts_table(s, false, own);
    const std::shared_ptr<const cells_by_row> kept = kept_cells_by_row::get(link.values(), ng, nf);
    const cells_by_row& cells = *kept;
    // Row f + (l - 1) * nf, l outer: the rows in increasing number.
    s.rows(1, nf * nl, [&](row_builder& b, std::int32_t row) {
        const std::int32_t f = (row - 1) % nf + 1;
        const std::int32_t l = (row - 1) / nf + 1;
        cells.walk(
            f, b.keep_zeros(),
            [&](std::int32_t g) {
                const std::int32_t col = market(g);
                const labor_parts& p = parts(g, l);
                const float t59 = (c(188, g) * c(177, g)) * c(29, g);
                const double w = D(c(146, g, l));
                const double v =
                    pcrop ? ((((D((t59 * c(182, g)) + c(178, g)) * p.t60) + (p.t56 * D(c(182, g)))) -
                              (p.t52 * D(c(50, col)))) *
                             w)
                          : ((((D((t59 * c(183, g)) + c(179, g)) * p.t60) + (p.t56 * D(c(183, g)))) - p.t52) *
                             w);
                b.entry(col, single(v));
            },
            [&](std::int32_t g) { b.unlinked(market(g)); });
    });
}

}  // namespace

// E_zQLABORml.
void s00395(submatrix_state& s) { labor_water(s, kByMarket); }
void s00396(submatrix_state& s) { labor_crop(s, kByMarket, true); }
void s00397(submatrix_state& s) { labor_crop(s, kByMarket, false); }

// E_zQLABORrl.
void s00399(submatrix_state& s) { labor_water(s, kByRegion); }
void s00400(submatrix_state& s) { labor_crop(s, kByRegion, true); }
void s00401(submatrix_state& s) { labor_crop(s, kByRegion, false); }

}  // namespace model::brantel
