// Submatrix routines of the water-balance equations, of E_zQLANDm, and of
// E_zQGRDm, E_zQSRFm, E_zQGRD_VIRm and E_zQSRF_VIRm.
//
// E_QWATGRDr (s00328 to s00330) has one row per region r of set 1 and takes
// the set-6 cells g with c00001(g) = r. Its entries combine the partial terms
// of a cell at its own land type l and at the fixed land type g0 (the first
// element of subset 4): the terms at g0 do not depend on the row or on l and
// are worked out once per cell and call, before the rows. E_QWAT2CROPr (s00337) holds one
// constant entry per row; E_zQLANDm (s00392, s00393) sums one coefficient
// over the cells of each market column.
//
// E_zQGRDm and E_zQSRFm (s00343 to s00349) have one row per market m of set
// 11 and take the cells g with c00041(g) = m; their entries are those that
// eqgroup5to7_b_zq.h computes over either row set, from the partial terms of
// eqgroup5to7_terms.h, times the equation's weight per cell. E_zQGRD_VIRm and
// E_zQSRF_VIRm (s00367 to s00373) are the same with their own weights: each
// routine names the weight it reads, and only that weight is passed.
//
// A cell's region (c00001) and market (c00041) are checked once per call to
// lie in their sets. An unlinked cell gives the value 0, which the frame
// keeps only when zero entries are kept; the entries of p_PCROPm and
// p_QCROPm and the second term of s_QWATGRDgl go through the frame's merged
// columns, each addition rounded to single precision in ascending g.
#include <cstdint>
#include <vector>

#include "base/cell_blocks.h"
#include "equations/submatrix_runtime.h"
#include "models/brantel/cells_by_row.h"
#include "models/brantel/dense_columns.h"
#include "models/brantel/equation_access.h"
#include "models/brantel/eqgroup5to7_b_zq.h"
#include "models/brantel/eqgroup5to7_routines.h"
#include "models/brantel/eqgroup5to7_terms.h"

namespace model::brantel {

namespace {

using equations::row_builder;
using equations::submatrix_state;
using water::arrays;
using water::D;
using water::single;
using water::kCells;
using water::kFixedLandType;
using water::kLandTypes;
using water::kMarkets;
using water::kRegions;

// ---- E_QWATGRDr ------------------------------------------------------------

// The terms of cell g at one land type y (l or g0).
struct grd_y_terms {
    float t2, t4, t5, t6, t8, t9, t11, t12, t15, t16, t17, t18, t20, t26, t28, t32, t33, t34, t35, t36, t37, t44,
        t46, t47, t60, t64;
    double t3, t7, t13, t21, t23, t27, t29, t45, t49, t52, t53, t55, t56, t59, t63, t65, t66;
};

grd_y_terms grd_terms_at(const arrays& c, std::int32_t g, std::int32_t y) {
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g, y); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g); };
    const float c2 = c(2, y);

    grd_y_terms t{};
    t.t2 = a(25) - b(26);
    t.t3 = D(t.t2 * a(19));
    t.t4 = a(158) * (t.t2 * a(20));
    t.t5 = a(21) * t.t4;
    t.t6 = ((a(36) * t.t5) * a(159)) * a(161);
    t.t7 = D(t.t6);
    t.t8 = ((b(40) * t.t6) * a(37)) * a(160);
    t.t9 = (t.t5 * a(37)) * a(160);
    t.t11 = ((b(40) * a(36)) * a(159)) * a(161);
    t.t12 = t.t11 - 1.0F;
    t.t13 = D(t.t12);
    t.t15 = a(25) * c2;
    t.t16 = b(26) * c2;
    t.t17 = t.t15 - t.t16;
    t.t18 = (((a(20) * t.t17) - b(27)) + t.t16) * a(158);
    const float t19 = ((a(22) * b(156)) * b(157)) * c2;
    t.t20 = (b(26) * t19) - (t19 * a(25));
    t.t21 = D(t.t17 * a(19));
    t.t23 = D(a(19) * (t.t4 * t.t20));
    t.t26 = (((t.t18 * a(22)) * b(156)) * b(157)) * c2;
    t.t27 = D(t.t26 - c2);
    t.t28 = (((t.t4 * a(22)) * b(156)) * b(157)) * c2;
    t.t29 = D(t.t28 - 1.0F);
    t.t32 = a(18) * b(157);
    t.t33 = c2 * t.t32;
    t.t34 = b(26) * t.t33;
    t.t35 = t.t33 * a(25);
    t.t36 = t.t34 - t.t35;
    t.t37 = ((a(20) * t.t36) + (t.t32 * b(27))) - t.t34;
    t.t44 = -(((t.t11 * b(40)) * a(37)) * a(160)) - (((1.0F - a(37)) * b(40)) * a(160));
    t.t45 = D(t.t44);
    t.t46 = b(27) - (t.t18 * a(21));
    t.t47 = ((a(159) * (t.t46 * a(36))) * a(161)) * b(40);
    t.t49 = D((t.t46 * a(37)) * a(160));
    t.t52 = D(t.t9);
    t.t53 = D(t.t8);
    t.t55 = D(t.t20);
    t.t56 = D(t.t36 * a(19));
    t.t59 = D((a(25) * t.t28) - a(25));
    t.t60 = a(25) * t.t26;
    t.t63 = D(t.t35);
    t.t64 = a(16) * a(25);
    t.t65 = D(t.t64);
    t.t66 = D((t.t64 * a(164)) * a(25));
    return t;
}

// The terms of cell g at g0 that the entries use.
struct grd_g0_terms {
    float t1, t44, t76;
    double t77, t78, t88, t89, t90, t93, t94, t95, t96, t97;
};

grd_g0_terms grd_terms_g0(const arrays& c, std::int32_t g, std::int32_t g0) {
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g, g0); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g); };
    const grd_y_terms y = grd_terms_at(c, g, g0);

    grd_g0_terms t{};
    t.t1 = (b(188) * b(177)) * b(29);
    t.t44 = y.t44;
    const double t71 = D(y.t60) + D(-y.t15);
    const double t72 = (y.t53 - y.t52) * D(a(162));
    const double t73 = ((t72 * y.t13) + y.t7) * D(a(163));
    const double t74 = y.t59 + (t71 * t73);
    const double t75 = ((D(y.t18) * y.t55) * D(a(19))) + y.t21;
    t.t76 = a(162) * a(35);
    t.t77 = D((t.t76 * y.t12) * a(163));
    t.t78 = (t75 * t.t77) * D(a(165));
    const double t79 = D(y.t37) * D(a(158));
    const double t80 = D(a(21)) * t79;
    const double t81 = (D(a(159)) * (D(a(36)) * t80)) * D(a(161));
    const double t82 = ((D(b(40)) * t81) * D(a(37))) * D(a(160));
    const double t83 = D(a(160)) * (t80 * D(a(37)));
    const double t84 = D(a(162)) * (t82 - t83);
    const double t85 = D(a(163)) * (((t84 * y.t13) + t81) - D(a(17)));
    const double t86 = (((((y.t3 + ((t75 * t73) + D(b(26)))) + y.t23) * D(a(15))) + (t75 * t85)) + y.t56) +
                       (D(a(19)) * (y.t55 * t79));
    const double t87 = D(a(165)) * t86;
    t.t88 = ((((t73 * y.t27) + y.t29) * t.t78) - (y.t27 * t.t77)) * D(a(170));
    t.t89 = (((t74 * t.t78) - (t71 * t.t77)) +
             ((((((((((t79 * D(a(22))) * D(b(156))) * D(b(157))) * D(c(2, g0))) * D(a(25))) +
                  (((D(a(15)) * t74) + y.t63) - y.t65)) +
                 (t85 * t71)) +
                y.t66) -
               (t87 * t74)) *
              t.t88)) *
            D(a(175));
    t.t90 = D(a(170)) * t.t89;
    const double t91 = (-t.t90 * t86) * D(a(165));
    const double t92 = (t86 * t.t88) * D(a(165));
    t.t93 = (((t91 - t92) + t.t78) * D(b(188))) * D(b(29));
    t.t94 = ((D(b(180)) * t.t93) + ((t.t78 * D(b(28))) + ((t91 * D(b(28))) - (t92 * D(b(28)))))) * D(b(189));
    t.t95 = ((((((D(-y.t47) * D(a(37))) * D(a(160))) + y.t49) * D(a(162))) * y.t45) +
             ((D(y.t47) * D(a(37))) * D(a(160)))) -
            y.t49;
    t.t96 = (((t73 * t.t95) + (t72 * y.t45)) - y.t53) + y.t52;
    t.t97 = (((((D(a(15)) * t.t96) - (t87 * t.t96)) + (t85 * t.t95)) + (y.t45 * t84)) - t82) + t83;
    return t;
}

// V1(g, l): the entry of column (g, l) from the terms of g at l and at g0.
float grd_v1(const arrays& c, std::int32_t g, std::int32_t l, const grd_g0_terms& z) {
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g, l); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g); };
    const grd_y_terms y = grd_terms_at(c, g, l);

    const double t10 = D((y.t8 - y.t9) * a(162));
    const double t14 = (y.t7 + (t10 * y.t13)) * D(a(163));
    const double t22 = D((y.t18 * y.t20) * a(19)) + y.t21;
    const double t24 = (y.t3 + ((t14 * t22) + D(b(26)))) + y.t23;
    const double t25 = ((1.0 - t24) * D(a(24))) * D(a(165));
    const double t30 = (y.t27 * t14) + y.t29;
    const double t31 = ((t25 * t30) + (D(a(24)) * t30)) * D(a(170));
    const float t38 = y.t37 * a(158);
    const float t39 = a(21) * t38;
    const float t40 = ((a(36) * t39) * a(159)) * a(161);
    const double t41 = D(a(160)) * (D(a(37)) * D(b(40) * t40));
    const double t42 = D((t39 * a(37)) * a(160));
    const double t43 = (t41 - t42) * D(a(162));
    const float t48 = (y.t47 * a(37)) * a(160);
    const double t50 = (((D(-t48) + y.t49) * D(a(162))) * y.t45) + (D(t48) - y.t49);
    const double t51 = (D(t40 - a(17)) + (y.t13 * t43)) * D(a(163));
    const double t54 = y.t52 + (((t10 * y.t45) + (t14 * t50)) - y.t53);
    const double t57 =
        D(a(165)) * (((y.t55 * D(t38)) * D(a(19))) + (((t22 * t51) + (t24 * D(a(15)))) + y.t56));
    const double t58 = (((t43 * y.t45) - t41) + ((t50 * t51) + ((D(a(15)) * t54) - (t57 * t54)))) + t42;
    const double t61 = D(y.t60 - y.t15);
    const double t62 = y.t59 + (t14 * t61);
    const float s67 = ((((t38 * a(22)) * b(156)) * b(157)) * c(2, l)) * a(25);
    const double t67 =
        ((D(s67) + (((t62 * D(a(15))) + y.t63) - y.t65)) + (t61 * t51)) + (y.t66 - (t62 * t57));
    const double t68 =
        (((t31 * t58) + (((((t31 * t67) + ((t25 * t62) + (D(a(24)) * t62))) * D(a(175))) * D(a(170))) * t58)) +
         (t25 * t54)) +
        (D(a(24)) * t54);
    const double t69 = D(a(165) * a(23));
    const double t70 = (t30 * t69) * D(a(170));

    return single(
        (((((D(z.t1) * t68) + ((D(a(170)) * (D(a(175)) * ((t67 * t70) + (t62 * t69)))) * t58)) + (t58 * t70)) +
          (t54 * t69)) *
         z.t94) +
        (t68 * z.t93));
}

// V2(g): the entry of column (g, g0) from term 2.
float grd_v2(const grd_g0_terms& z) {
    return single((-(z.t95 * z.t77) - D(z.t44 * z.t76)) + (((z.t88 * z.t97) + (z.t90 * z.t97)) + (z.t96 * z.t78)));
}

// The terms at g0 of each cell that a row takes (its region one of the
// rows), worked out once per call on the threads before the rows read them.
class grd_g0_table {
public:
    grd_g0_table(const arrays& c, const cells_by_row& cells, std::int32_t rows, std::int32_t g0)
        : terms_(static_cast<std::size_t>(cells.cells())) {
        base::for_cells(cells.cells(), [&](std::int64_t g) {
            const std::int32_t r = cells.row_of(g);
            if (r >= 1 && r <= rows) {
                terms_[static_cast<std::size_t>(g - 1)] = grd_terms_g0(c, static_cast<std::int32_t>(g), g0);
            }
        });
    }
    const grd_g0_terms& operator()(std::int32_t g) const { return terms_[static_cast<std::size_t>(g - 1)]; }

private:
    std::vector<grd_g0_terms> terms_;
};

// The real coefficient arrays that the three E_QWATGRDr routines all read.
constexpr std::int32_t kQwatgrdArrays[] = {2,   15,  16,  17,  18,  19,  20,  21,  22,  25,  26,  27,
                                           28,  29,  35,  36,  37,  40,  156, 157, 158, 159, 160, 161,
                                           162, 163, 164, 165, 170, 175, 177, 180, 188, 189};

// s00329 (pcrop) and s00330: one entry per row in the column c00041(g) of
// each linked cell, merged in ascending g.
void qwatgrd_crop(submatrix_state& s, const arrays& c, bool pcrop) {
    const std::int32_t nr = s.size(kRegions);
    const std::int32_t ng = s.size(kCells);
    const std::int32_t g0 = s.element(kFixedLandType);
    const coefficient_view<std::int32_t> region = water::checked_mapping(1, kCells, kRegions, s);
    const coefficient_view<std::int32_t> market = water::checked_mapping(41, kCells, kMarkets, s);
    const std::shared_ptr<const cells_by_row> kept = kept_cells_by_row::get(region.values(), ng, nr);
    const cells_by_row& cells = *kept;
    const grd_g0_table z(c, cells, nr, g0);
    s.rows(1, nr, [&](row_builder& b, std::int32_t r) {
        cells.walk(
            r, b.keep_zeros(),
            [&](std::int32_t g) {
                const std::int32_t col = market(g);
                const grd_g0_terms& t = z(g);
                const double value =
                    pcrop ? ((D((t.t1 * c(182, g)) + c(178, g)) * t.t94) + (t.t93 * D(c(182, g)))) -
                                (t.t89 * D(c(50, col)))
                          : ((D((t.t1 * c(183, g)) + c(179, g)) * t.t94) + (t.t93 * D(c(183, g)))) - t.t89;
                b.entry(col, single(value));
            },
            [&](std::int32_t g) { b.unlinked(market(g)); });
    });
}

// E_zQLANDm: row m sums c(g, m) over the cells g into column c00041(g).
// A zero is handed on only under keep-zeros, since the row drops it
// otherwise; the other rows skip a run of zeros at a time.
void zland_crop(submatrix_state& s, std::int32_t csno) {
    const std::int32_t nm = s.size(kMarkets);
    const std::int32_t ng = s.size(kCells);
    const dense_columns c(coef(csno), ng, nm);
    const coefficient_view<std::int32_t> market = water::checked_mapping(41, kCells, kMarkets, s);
    const bool keep_zeros = s.keep_zeros();
    const auto ncells = static_cast<std::size_t>(ng);
    s.rows(1, nm, [&](row_builder& b, std::int32_t m) {
        const float* row = c.column(m);
        for (std::size_t from = 0; from < ncells; from += kCellRun) {
            const std::size_t to = std::min(ncells, from + kCellRun);
            if (!keep_zeros && !any_nonzero({row}, from, to)) continue;
            for (std::size_t i = from; i < to; ++i) {
                if (row[i] != 0.0F || keep_zeros) b.entry(market(static_cast<std::int32_t>(i + 1)), row[i]);
            }
        }
    });
}

}  // namespace

// E_QWATGRDr, s_QWATGRDgl: term 1 over (g, l), term 2 into (g, g0).
void s00328(submatrix_state& s) {
    const arrays c(kQwatgrdArrays, {23, 24});
    const std::int32_t nr = s.size(kRegions);
    const std::int32_t ng = s.size(kCells);
    const std::int32_t nl = s.size(kLandTypes);
    const std::int32_t g0 = s.element(kFixedLandType);
    const coefficient_view<std::int32_t> region = water::checked_mapping(1, kCells, kRegions, s);
    const std::shared_ptr<const cells_by_row> kept = kept_cells_by_row::get(region.values(), ng, nr);
    const cells_by_row& cells = *kept;
    const grd_g0_table z(c, cells, nr, g0);
    s.rows(1, nr, [&](row_builder& b, std::int32_t r) {
        for (std::int32_t l = 1; l <= nl; ++l) {
            cells.walk(
                r, b.keep_zeros(), [&](std::int32_t g) { b.entry(g + (l - 1) * ng, grd_v1(c, g, l, z(g))); },
                [&](std::int32_t g) { b.unlinked(g + (l - 1) * ng); });
        }
        cells.walk(
            r, b.keep_zeros(), [&](std::int32_t g) { b.entry(g + (g0 - 1) * ng, grd_v2(z(g))); },
            [&](std::int32_t g) { b.unlinked(g + (g0 - 1) * ng); });
    });
}

// E_QWATGRDr, p_PCROPm.
void s00329(submatrix_state& s) {
    const arrays c(kQwatgrdArrays, {50, 178, 182});
    qwatgrd_crop(s, c, true);
}

// E_QWATGRDr, p_QCROPm.
void s00330(submatrix_state& s) {
    const arrays c(kQwatgrdArrays, {179, 183});
    qwatgrd_crop(s, c, false);
}

// E_QWAT2CROPr, p_QCROPrl: 1 in column (r, g0) of every row r.
void s00337(submatrix_state& s) {
    const std::int32_t nr = s.size(kRegions);
    const std::int32_t g0 = s.element(kFixedLandType);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        s.constant(r + (g0 - 1) * nr, 1.0F);
        s.end_row();
    }
}

// E_zQLANDm, p_PCROPm and p_QCROPm.
void s00392(submatrix_state& s) { zland_crop(s, 193); }
void s00393(submatrix_state& s) { zland_crop(s, 194); }

// E_zQGRDm, weighted by c00126.
void s00343(submatrix_state& s) { water::zq_water_rows(s, water::zq_branch::grd, 126, water::by_market); }
void s00344(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::grd, 126, water::by_market, true); }
void s00345(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::grd, 126, water::by_market, false); }

// E_zQSRFm, weighted by c00127.
void s00347(submatrix_state& s) { water::zq_water_rows(s, water::zq_branch::srf, 127, water::by_market); }
void s00348(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::srf, 127, water::by_market, true); }
void s00349(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::srf, 127, water::by_market, false); }

// E_zQGRD_VIRm, weighted by c00129.
void s00367(submatrix_state& s) { water::zq_water_rows(s, water::zq_branch::grd, 129, water::by_market); }
void s00368(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::grd, 129, water::by_market, true); }
void s00369(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::grd, 129, water::by_market, false); }

// E_zQSRF_VIRm, weighted by c00130.
void s00371(submatrix_state& s) { water::zq_water_rows(s, water::zq_branch::srf, 130, water::by_market); }
void s00372(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::srf, 130, water::by_market, true); }
void s00373(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::srf, 130, water::by_market, false); }

}  // namespace model::brantel
