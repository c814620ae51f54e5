// Equation group 1 of the Brantel model: the driver m00011 and the routines
// of its computed submatrices. The equations E_QCROPr to E_PCROPm_r run over
// set 11 (E_QCROPr over set 1), E_QCONS_mkt and E_QCRPFEED_mkt over the pairs
// (r, k) of sets 1 and 14; the other six equations of the group come from
// their statement records only.
#include "models/brantel/eqgroup11.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "models/brantel/cells_by_row.h"
#include "models/brantel/dense_columns.h"
#include "models/brantel/equation_access.h"
#include "models/brantel/equation_group_drivers.h"

namespace model::brantel {

namespace eqgroup11 {

namespace {

using equations::row_builder;

constexpr std::int32_t kSet1 = 1;    // rows of E_QCROPr, first index of the market rows
constexpr std::int32_t kSet2 = 2;    // first argument of p_QCONS and p_P
constexpr std::int32_t kSet3 = 3;    // second argument of p_QDCROPr
constexpr std::int32_t kSet6 = 6;    // index k of E_QCROPm's terms
constexpr std::int32_t kSet7 = 7;    // index l of s_QWATGRDgl
constexpr std::int32_t kSet11 = 11;  // rows of E_QCROPm and E_PCROPm_r
constexpr std::int32_t kSet14 = 14;  // second index of the market rows

constexpr std::int32_t kSubsetE10 = 10;  // named element of set 3 (E_QCONS_mkt)
constexpr std::int32_t kSubsetE11 = 11;  // named element of set 2
constexpr std::int32_t kSubsetE12 = 12;  // named element of set 3 (E_QCRPFEED_mkt)

constexpr std::int32_t kMap6to11 = 41;  // c00041: set 6 into set 11
constexpr std::int32_t kMap11to1 = 42;  // c00042: set 11 into set 1

double d(float x) { return static_cast<double>(x); }

// Calls fn(r, k) for the rows (r, k) of E_QCONS_mkt and E_QCRPFEED_mkt, r in
// set 1 and k in set 14, k outermost, each between begin_row and end_row.
template <class Fn>
void each_market_row(submatrix_state& s, Fn fn) {
    const std::int32_t nr = s.size(kSet1);
    const std::int32_t nk = s.size(kSet14);
    for (std::int32_t k = 1; k <= nk; ++k) {
        for (std::int32_t r = 1; r <= nr; ++r) {
            s.begin_row(r + (k - 1) * nr);
            fn(r, k);
            s.end_row();
        }
    }
}

// The shared routines of the two market equations.

// -(ISLOCAL(k) + ISGLOBAL(k)) at column `column(r)`.
template <class Column>
void own_quantity(submatrix_state& s, Column column) {
    const auto islocal = coef(73);
    const auto isglobal = coef(74);
    each_market_row(s, [&](std::int32_t r, std::int32_t k) { s.entry(column(r), -(islocal(k) + isglobal(k))); });
}

// -(c00067(r) ISGLOBAL(k) + ISLOCAL(k) c00067(r)) at column (e11, r) of p_P.
void price_p(submatrix_state& s) {
    const auto c67 = coef(67);
    const auto islocal = coef(73);
    const auto isglobal = coef(74);
    each_market_row(s, [&](std::int32_t r, std::int32_t k) {
        const std::int32_t e11 = s.element(kSubsetE11);
        s.entry(e11 + (r - 1) * s.size(kSet2), -((c67(r) * isglobal(k)) + (islocal(k) * c67(r))));
    });
}

// ISGLOBAL(k) c00067(r) at the one column of p_PCROP.
void price_pcrop(submatrix_state& s) {
    const auto c67 = coef(67);
    const auto isglobal = coef(74);
    each_market_row(s, [&](std::int32_t r, std::int32_t k) { s.entry(1, isglobal(k) * c67(r)); });
}

// The constant 1 at column (r, e, k) of p_QDCROPr, e the named element of
// subset `subset`.
void demand(submatrix_state& s, std::int32_t subset) {
    each_market_row(s, [&](std::int32_t r, std::int32_t k) {
        const std::int32_t e = s.element(subset);
        const std::int32_t n1 = s.size(kSet1);
        s.constant(r + (e - 1) * n1 + (k - 1) * n1 * s.size(kSet3), 1.0F);
    });
}

// ISLOCAL(k) c00067(r) at column r of p_PCROPr_loc.
void local_price(submatrix_state& s) {
    const auto c67 = coef(67);
    const auto islocal = coef(73);
    each_market_row(s, [&](std::int32_t r, std::int32_t k) { s.entry(r, islocal(k) * c67(r)); });
}

// The terms of E_QCROPm in p_PCROPm (c00182, c00178, c00186) and in p_QCROPm
// (c00183, c00179, c00187): for k = 1 to ssz(6), the term
//   (M(k, r) (((c00029(k) (c00188(k) c00177(k))) a(k)) + b(k))) + (a(k) P(k, r)) + c(k, r)
// at column c00041(k), with P(k, r) = (c00185(k, r) c00188(k)) c00029(k) and
// M(k, r) = ((c00180(k) P(k, r)) + c00184(k, r)) c00189(k), in single
// precision; terms of one row that fall on one column are merged.
template <class Row>
void quantity_terms(submatrix_state& s, std::int32_t a_no, std::int32_t b_no, std::int32_t c_no, Row after_terms) {
    const auto map = mapping(kMap6to11, kSet11);
    const auto c29 = coef(29);
    const auto c177 = coef(177);
    const auto c180 = coef(180);
    const auto c184 = coef(184);
    const auto c185 = coef(185);
    const auto c188 = coef(188);
    const auto c189 = coef(189);
    const auto a = coef(a_no);
    const auto b = coef(b_no);
    const auto c = coef(c_no);
    const std::int32_t nr = s.size(kSet11);
    const std::int32_t nk = s.size(kSet6);
    // Where c00184, c00185 and c are zero at (k, r), P and M are zero, and
    // so is the term when the other operands of cell k are finite (`loud`
    // marks the cells where they are not): the row drops it, unless zeros
    // are kept. Such terms are skipped, a run of cells at a time where all
    // are; every other one is computed and handed on as in a walk over all
    // cells.
    const dense_columns d184(c184, nk, nr), d185(c185, nk, nr), dc(c, nk, nr);
    const auto ncells = static_cast<std::size_t>(nk);
    std::vector<unsigned char> loud(ncells), loud_run((ncells + kCellRun - 1) / kCellRun);
    for (std::int32_t k = 1; k <= nk; ++k) {
        const float z = ((c29(k) * (c188(k) * c177(k))) * a(k)) + b(k);
        const bool quiet = std::isfinite(c188(k)) && std::isfinite(c29(k)) && std::isfinite(c180(k)) &&
                           std::isfinite(c189(k)) && std::isfinite(a(k)) && std::isfinite(z);
        loud[static_cast<std::size_t>(k - 1)] = quiet ? 0 : 1;
        if (!quiet) loud_run[static_cast<std::size_t>(k - 1) / kCellRun] = 1;
    }
    const bool every_cell = s.keep_zeros();
    s.rows(1, nr, [&](row_builder& row, std::int32_t r) {
        const float* x184 = d184.column(r);
        const float* x185 = d185.column(r);
        const float* xc = dc.column(r);
        for (std::size_t from = 0; from < ncells; from += kCellRun) {
            const std::size_t to = std::min(ncells, from + kCellRun);
            if (!every_cell && loud_run[from / kCellRun] == 0 && !any_nonzero({x184, x185, xc}, from, to)) continue;
            for (std::size_t i = from; i < to; ++i) {
                if (!every_cell && loud[i] == 0 && x185[i] == 0.0F && x184[i] == 0.0F && xc[i] == 0.0F) continue;
                const auto k = static_cast<std::int32_t>(i + 1);
                const float p = (c185(k, r) * c188(k)) * c29(k);
                const float m = ((c180(k) * p) + c184(k, r)) * c189(k);
                const float t = (m * (((c29(k) * (c188(k) * c177(k))) * a(k)) + b(k))) + (a(k) * p);
                row.entry(map(k), t + c(k, r));
            }
        }
        after_terms(row, r);
    });
}

}  // namespace

// Row r (set 1): -VCROPm(j) in every column j of set 11 that c00042 sends to
// r, 0 elsewhere. c00042's values are only compared with the row here, so a
// value outside set 1 merely links no row.
void s00190(submatrix_state& s) {
    const auto c42 = coef_int(kMap11to1);
    const auto vcropm = coef(48);
    const std::int32_t nr = s.size(kSet1);
    const std::int32_t nj = s.size(kSet11);
    const cells_by_row markets(c42.values(), nj, nr);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        markets.walk(
            r, s.keep_zeros(), [&](std::int32_t j) { s.entry(j, -vcropm(j)); },
            [&](std::int32_t j) { s.unlinked(j); });
        s.end_row();
    }
}

// The quantities of s00191's column (k, l) that its entries in every row
// read: those that do not depend on the row.
struct s00191_column {
    double q22, q23, q33, q38, q62, q63, q64, q67;
    float q65, q66, q69, c170, c175;
    // The factors of q1 and of q68 in the entry.
    double of_q1, of_q68;
};

// Row r (set 11), column (k, l) of s_QWATGRDgl (k in set 6, l in set 7, l
// outermost): the quantities q1 to q69 in their fixed order and precision,
// then the entry E in double, less q69 q63 where c00041(k) = r (a value of
// c00041 that is only compared with the row, never used as an index).
void s00191(submatrix_state& s) {
    const auto c2 = coef(2);
    const auto c10 = coef(10);
    const auto c15 = coef(15);
    const auto c16 = coef(16);
    const auto c17 = coef(17);
    const auto c18 = coef(18);
    const auto c19 = coef(19);
    const auto c20 = coef(20);
    const auto c21 = coef(21);
    const auto c22 = coef(22);
    const auto c23 = coef(23);
    const auto c24 = coef(24);
    const auto c25 = coef(25);
    const auto c26 = coef(26);
    const auto c27 = coef(27);
    const auto c29 = coef(29);
    const auto c36 = coef(36);
    const auto c37 = coef(37);
    const auto c40 = coef(40);
    const auto c41 = coef_int(kMap6to11);
    const auto c156 = coef(156);
    const auto c157 = coef(157);
    const auto c158 = coef(158);
    const auto c159 = coef(159);
    const auto c160 = coef(160);
    const auto c161 = coef(161);
    const auto c162 = coef(162);
    const auto c163 = coef(163);
    const auto c164 = coef(164);
    const auto c165 = coef(165);
    const auto c170 = coef(170);
    const auto c175 = coef(175);
    const auto c177 = coef(177);
    const auto c180 = coef(180);
    const auto c184 = coef(184);
    const auto c185 = coef(185);
    const auto c188 = coef(188);
    const auto c189 = coef(189);
    const std::int32_t nr = s.size(kSet11);
    const std::int32_t nk = s.size(kSet6);
    const std::int32_t nl = s.size(kSet7);
    // The quantities of a column that do not depend on the row, worked out
    // once per call (in the order and precision of the entry) and read by
    // every row: the same operations on the same operands, so the same bits.
    if (nr <= 0) return;
    std::vector<s00191_column> columns(static_cast<std::size_t>(nk) * static_cast<std::size_t>(std::max(nl, 0)));
    for (std::int32_t l = 1; l <= nl; ++l) {
        for (std::int32_t k = 1; k <= nk; ++k) {
            const float q2 = c25(k, l) - c26(k);
            const float q3 = (c20(k, l) * q2) * c158(k, l);
            const float q4 = c21(k, l) * q3;
            const float q5 = ((c36(k, l) * q4) * c159(k, l)) * c161(k, l);
            const float q6 = ((c40(k) * q5) * c37(k, l)) * c160(k, l);
            const float q7 = (q4 * c37(k, l)) * c160(k, l);
            const float q8 = (q6 - q7) * c162(k, l);
            const float q9 = c161(k, l) * ((c36(k, l) * c40(k)) * c159(k, l));
            const float q10 = q9 - 1.0F;
            const double q11 = (d(q5) + (d(q8) * d(q10))) * d(c163(k, l));
            const float q12 = c2(l) * c25(k, l);
            const float q13 = c2(l) * c26(k);
            const float q14 = q12 - q13;
            const float q15 = (((c20(k, l) * q14) - c27(k)) + q13) * c158(k, l);
            const float q16 = c27(k) - (q15 * c21(k, l));
            const float q17 =
                ((((c159(k, l) * (c36(k, l) * q16)) * c161(k, l)) * c40(k)) * c37(k, l)) * c160(k, l);
            const float q18 = (q16 * c37(k, l)) * c160(k, l);
            const float q19 = -q17;
            const float q20 = -(((q9 * c40(k)) * c37(k, l)) * c160(k, l)) -
                              (c160(k, l) * ((1.0F - c37(k, l)) * c40(k)));
            const double q21 = (d(q17) - d(q18)) + (((d(q19) + d(q18)) * d(c162(k, l))) * d(q20));
            const double q22 = (((q11 * q21) + (d(q8) * d(q20))) - d(q6)) + d(q7);
            const double q23 = d(c24(k, l)) * q22;
            const float q24 = ((c156(k) * c22(k, l)) * c157(k)) * c2(l);
            const float q25 = (c26(k) * q24) - (q24 * c25(k, l));
            const float q26 = (q15 * q25) * c19(k, l);
            const float q27 = q14 * c19(k, l);
            const double q28 = d(q26) + d(q27);
            const float q29 = q2 * c19(k, l);
            const float q30 = (q3 * q25) * c19(k, l);
            const double q31 = ((d(c26(k)) + (q11 * q28)) + d(q29)) + d(q30);
            const double q32 = (d(c24(k, l)) * (1.0 - q31)) * d(c165(k, l));
            const double q33 = q32 * q22;
            const float q34 = (((q15 * c22(k, l)) * c156(k)) * c157(k)) * c2(l);
            const float q35 = (c25(k, l) * q34) - q12;
            const float q36 = (((q3 * c22(k, l)) * c156(k)) * c157(k)) * c2(l);
            const float q37 = (c25(k, l) * q36) - c25(k, l);
            const double q38 = (d(q35) * q11) + d(q37);
            const float q39 = q34 - c2(l);
            const float q40 = q36 - 1.0F;
            const double q41 = (d(q39) * q11) + d(q40);
            const double q42 = ((q32 * q41) + (d(c24(k, l)) * q41)) * d(c170(k, l));
            const float q43 = c16(k, l) * c25(k, l);
            const float q44 = (q43 * c164(k, l)) * c25(k, l);
            const float q45 = c18(k, l) * c157(k);
            const float q46 = c2(l) * q45;
            const float q47 = c26(k) * q46;
            const float q48 = q46 * c25(k, l);
            const float q49 = q47 - q48;
            const float q50 = (((c20(k, l) * q49) + (q45 * c27(k))) - q47) * c158(k, l);
            const float q51 = c21(k, l) * q50;
            const float q52 = ((c36(k, l) * q51) * c159(k, l)) * c161(k, l);
            const float q53 = q52 - c17(k, l);
            const float q54 = c40(k) * q52;
            const double q55 = (d(c37(k, l)) * d(q54)) * d(c160(k, l));
            const float q56 = (q51 * c37(k, l)) * c160(k, l);
            const double q57 = (q55 - d(q56)) * d(c162(k, l));
            const double q58 = (d(q53) + (d(q10) * q57)) * d(c163(k, l));
            const float q59 = q49 * c19(k, l);
            const double q60 = d(c165(k, l)) * ((((q31 * d(c15(k, l))) + (q28 * q58)) + d(q59)) +
                                                ((d(q50) * d(q25)) * d(c19(k, l))));
            const float q61 = ((((c22(k, l) * q50) * c156(k)) * c157(k)) * c2(l)) * c25(k, l);
            const double q62 = (d(q44) - (q60 * q38)) +
                               (((((d(c15(k, l)) * q38) + d(q48)) - d(q43)) + d(q61)) + (d(q35) * q58));
            const double q63 = (((q58 * q21) + ((d(c15(k, l)) * q22) - (q60 * q22))) + ((q57 * d(q20)) - q55)) +
                               d(q56);
            const double q64 =
                (((((q32 * q38) + (d(c24(k, l)) * q38)) + (q42 * q62)) * d(c175(k, l))) * d(c170(k, l))) * q63 +
                (q42 * q63);
            const float q65 = c165(k, l) * c23(k, l);
            const float q66 = (c188(k) * c177(k)) * c29(k);
            const double q67 = (q41 * d(q65)) * d(c170(k, l));
            const float q69 = (c175(k, l) * c10(k, l)) * c170(k, l);
            columns[static_cast<std::size_t>(k - 1 + (l - 1) * nk)] = {
                q22, q23, q33, q38, q62, q63, q64, q67, q65, q66, q69, c170(k, l), c175(k, l), 0.0, 0.0};
        }
    }
    // Where c00184 and c00185 are zero at (k, r) and k is not of market r,
    // q1 and q68 are zero, and so is the entry when the column's two factors
    // of them and the other operands of cell k are finite: the row drops it,
    // unless zeros are kept. Such entries are skipped; every other one is
    // computed and handed on as in a walk over all cells.
    std::vector<unsigned char> loud(columns.size());
    for (std::int32_t l = 1; l <= nl; ++l) {
        for (std::int32_t k = 1; k <= nk; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1 + (l - 1) * nk);
            s00191_column& c = columns[i];
            c.of_q1 = c.q23 + (c.q33 + c.q64);
            c.of_q68 = (c.q22 * d(c.q65)) +
                       (((d(c.q66) * ((c.q64 + c.q33) + c.q23)) +
                         ((d(c.c170) * (d(c.c175) * ((c.q62 * c.q67) + (c.q38 * d(c.q65))))) * c.q63)) +
                        (c.q67 * c.q63));
            loud[i] = !(std::isfinite(c.of_q1) && std::isfinite(c.of_q68) && std::isfinite(c188(k)) &&
                        std::isfinite(c29(k)) && std::isfinite(c180(k)) && std::isfinite(c189(k)));
        }
    }
    const dense_columns d184(c184, nk, nr), d185(c185, nk, nr);
    const bool every_cell = s.keep_zeros();
    const std::span<const std::int32_t> market = c41.values();
    s.rows(1, nr, [&](row_builder& row, std::int32_t r) {
        const float* x184 = d184.column(r);
        const float* x185 = d185.column(r);
        for (std::int32_t l = 1; l <= nl; ++l) {
            for (std::int32_t k = 1; k <= nk; ++k) {
                const std::size_t i = static_cast<std::size_t>(k - 1);
                if (x185[i] == 0.0F && x184[i] == 0.0F &&
                    loud[i + static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(nk)] == 0 &&
                    market[i] != r && !every_cell) {
                    continue;
                }
                const s00191_column& c = columns[static_cast<std::size_t>(k - 1 + (l - 1) * nk)];
                const float q1 = (c185(k, r) * c188(k)) * c29(k);
                const float q68 = ((c180(k) * q1) + c184(k, r)) * c189(k);
                double e = (d(q1) * c.of_q1) + (c.of_q68 * d(q68));
                if (c41(k) == r) e = e - (d(c.q69) * c.q63);
                row.entry(k + (l - 1) * nk, e);
            }
        }
    });
}

// Row r (set 11): the p_PCROPm terms of E_QCROPm at columns c00041(k), then
// VCROPm(r) at column r, merged.
void s00192(submatrix_state& s) {
    const auto vcropm = coef(48);
    quantity_terms(s, 182, 178, 186, [&](row_builder& row, std::int32_t r) { row.entry(r, vcropm(r)); });
}

// Row r (set 11): the p_QCROPm terms of E_QCROPm at columns c00041(k), merged.
void s00193(submatrix_state& s) {
    quantity_terms(s, 183, 179, 187, [](row_builder&, std::int32_t) {});
}

// Row r (set 11): the constant -1 at column c00042(r) of p_QCROPr.
void s00194(submatrix_state& s) {
    const auto c42 = mapping(kMap11to1, kSet1);
    const std::int32_t nr = s.size(kSet11);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        s.constant(c42(r), -1.0F);
        s.end_row();
    }
}

// Row r (set 11): -c00049(c00042(r)) at column c00042(r) of p_PCROPr.
void s00195(submatrix_state& s) {
    const auto c42 = mapping(kMap11to1, kSet1);
    const auto c49 = coef(49);
    const std::int32_t nr = s.size(kSet11);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        s.entry(c42(r), -c49(c42(r)));
        s.end_row();
    }
}

// Row r (set 11): c00049(c00042(r)) at column r of p_PCROPm.
void s00196(submatrix_state& s) {
    const auto c42 = mapping(kMap11to1, kSet1);
    const auto c49 = coef(49);
    const std::int32_t nr = s.size(kSet11);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        s.entry(r, c49(c42(r)));
        s.end_row();
    }
}

// E_QCONS_mkt, row (r, k).
void s00216(submatrix_state& s) {
    own_quantity(s, [&](std::int32_t r) { return s.element(kSubsetE11) + (r - 1) * s.size(kSet2); });
}
void s00217(submatrix_state& s) { price_p(s); }
void s00218(submatrix_state& s) { price_pcrop(s); }
void s00219(submatrix_state& s) { demand(s, kSubsetE10); }
void s00220(submatrix_state& s) { local_price(s); }

// E_QCRPFEED_mkt, row (r, k).
void s00221(submatrix_state& s) {
    own_quantity(s, [](std::int32_t r) { return r; });
}
void s00222(submatrix_state& s) { price_p(s); }
void s00223(submatrix_state& s) { price_pcrop(s); }
void s00224(submatrix_state& s) { demand(s, kSubsetE12); }
void s00225(submatrix_state& s) { local_price(s); }

}  // namespace eqgroup11

void m00011(equation_group_context& ctx, std::string& errmes) {
    using equations::equation;
    using equations::equation_call;
    using namespace eqgroup11;
    const equation_call records = equation_call::from_records();
    const auto call = [](const submatrix_info& info, equations::submatrix_routine routine) {
        return equation_call::computed(info, routine);
    };
    equation("E_QCROPr", {records, call(kS00190, s00190)}, ctx, errmes);
    equation("E_QCROPm", {call(kS00191, s00191), call(kS00192, s00192), call(kS00193, s00193)}, ctx, errmes);
    equation("E_PCROPm_r", {call(kS00194, s00194), call(kS00195, s00195), call(kS00196, s00196), records}, ctx,
             errmes);
    equation("E_VCROPr", {records, records, records}, ctx, errmes);
    equation("E_VCROPm", {records, records, records}, ctx, errmes);
    equation("E_QCRPBIOF", {records, records, records}, ctx, errmes);
    equation("E_QPC", {records, records, records}, ctx, errmes);
    equation("E_QCONS", {records, records, records}, ctx, errmes);
    equation("E_VCONS", {records, records, records}, ctx, errmes);
    equation("E_QCONS_mkt",
             {call(kS00216, s00216), call(kS00217, s00217), call(kS00218, s00218), call(kS00219, s00219),
              call(kS00220, s00220)},
             ctx, errmes);
    equation("E_QCRPFEED_mkt",
             {call(kS00221, s00221), call(kS00222, s00222), call(kS00223, s00223), call(kS00224, s00224),
              call(kS00225, s00225)},
             ctx, errmes);
}

}  // namespace model::brantel
