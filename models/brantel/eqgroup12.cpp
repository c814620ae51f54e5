// Equation group 2 of the Brantel model: the driver m00012 and the routines of
// its computed submatrices. The nine equations E_QCRPFOOD_mkt, E_P,
// E_QSCROP_mkt, E_PCROPr, E_PCROPr_loc, E_PCROP, E_PCROP_QS, E_PCROP_QD and
// E_QCRPTRADEr have 30 submatrices, statements s00226 to s00255, taken in
// that order; six of them come from their statement records (kycsm2w).
//
// Sets by their numbers in the model's set table: j runs over set 1 (named
// "r" in an arithmetic-problem record), a over set 2, k over set 3 and i over
// set 14. Rows of the two-set equations are (j, i), i outer; columns are
// column-major, the first argument fastest. Entries are formed in single
// precision in the order written, except the four quotient routines, whose
// sums, quotient and product are in double and rounded once when stored.
#include "models/brantel/eqgroup12.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/reporters.h"
#include "base/termination.h"
#include "models/brantel/equation_access.h"
#include "models/brantel/equation_group_drivers.h"

namespace model::brantel {

namespace eqgroup12 {

namespace {

constexpr std::int32_t set_r = 1;
constexpr std::int32_t set_a = 2;
constexpr std::int32_t set_k = 3;
constexpr std::int32_t set_i = 14;

// Coefficient arrays by their numbers.
constexpr std::int32_t QCROPr = 43;
constexpr std::int32_t VCROPr = 45;
constexpr std::int32_t QCONS = 54;
constexpr std::int32_t VCONS = 55;
constexpr std::int32_t c00067 = 67;
constexpr std::int32_t c00068 = 68;
constexpr std::int32_t QDCROPr = 69;
constexpr std::int32_t QSCROPr = 70;
constexpr std::int32_t SHRQDCROPr = 72;
constexpr std::int32_t ISLOCAL = 73;
constexpr std::int32_t ISGLOBAL = 74;
constexpr std::int32_t SHRQSCROPr = 75;

[[noreturn]] void program_error(submatrix_state& s, const std::string& text) {
    base::set_errmes(s.errmes(), text);
    base::error_stop("SUBMATRIX", s.errmes(), base::prog_err_id);
    throw std::logic_error(text);  // error_stop throws first
}

// The fixed element of `subset`, which must be an element of `set` where the
// routine uses it as an index of that set.
std::int32_t element_of(submatrix_state& s, std::int32_t subset, std::int32_t set) {
    const std::int32_t e = s.element(subset);
    if (e > s.size(set)) {
        program_error(s, "E-Named element of subset " + std::to_string(subset) + " is at position " +
                             std::to_string(e) + ", outside set " + std::to_string(set));
    }
    return e;
}

// The highest column a routine writes must lie within its variable.
void columns_within(submatrix_state& s, std::int64_t last) {
    if (last > s.components()) {
        program_error(s, "E-Column " + std::to_string(last) + " is beyond the " + std::to_string(s.components()) +
                             " components of variable " + std::string(s.info().variable_name));
    }
}

// Column (a, j) of a variable over (set 2, set 1): p_P, p_QCONS, p_VCONS.
std::int32_t at_a_r(std::int32_t a, std::int32_t j, std::int32_t na) { return a + na * (j - 1); }

// Sum over set 1 of x(l) (or x(a, l)), widened to double, l ascending.
double sum_r(const coefficient_view<float>& x, std::int32_t nr) {
    double sum = 0.0;
    for (std::int32_t l = 1; l <= nr; ++l) sum += static_cast<double>(x(l));
    return sum;
}
double sum_r(const coefficient_view<float>& x, std::int32_t a, std::int32_t nr) {
    double sum = 0.0;
    for (std::int32_t l = 1; l <= nr; ++l) sum += static_cast<double>(x(a, l));
    return sum;
}

// The rows (j, i) of E_QCRPFOOD_mkt and E_QSCROP_mkt, i outer: row(j, i)
// hands the row's number to `term`, which adds its entries.
template <class Term>
void rows_r_i(submatrix_state& s, Term term) {
    const std::int32_t nr = s.size(set_r);
    const std::int32_t ni = s.size(set_i);
    for (std::int32_t i = 1; i <= ni; ++i) {
        for (std::int32_t j = 1; j <= nr; ++j) {
            s.begin_row(j + nr * (i - 1));
            term(j, i);
            s.end_row();
        }
    }
}

// The rows j of the equations over set 1.
template <class Term>
void rows_r(submatrix_state& s, Term term) {
    const std::int32_t nr = s.size(set_r);
    for (std::int32_t j = 1; j <= nr; ++j) {
        s.begin_row(j);
        term(j);
        s.end_row();
    }
}

}  // namespace

// E_QCRPFOOD_mkt, p_QCRPFOOD: -(ISLOCAL(i) + ISGLOBAL(i)) in column j.
void s00226(submatrix_state& s) {
    const auto isl = coef(ISLOCAL);
    const auto isg = coef(ISGLOBAL);
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) { s.entry(j, -(isl(i) + isg(i))); });
}

// E_QCRPFOOD_mkt, p_P: -(c00067(j)*ISGLOBAL(i) + ISLOCAL(i)*c00067(j)) in
// column (e11, j).
void s00227(submatrix_state& s) {
    const auto c67 = coef(c00067);
    const auto isl = coef(ISLOCAL);
    const auto isg = coef(ISGLOBAL);
    const std::int32_t na = s.size(set_a);
    const std::int32_t e11 = element_of(s, 11, set_a);
    columns_within(s, at_a_r(e11, s.size(set_r), na));
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) {
        s.entry(at_a_r(e11, j, na), -(c67(j) * isg(i) + isl(i) * c67(j)));
    });
}

// E_QCRPFOOD_mkt, p_PCROP: ISGLOBAL(i)*c00067(j) in column 1.
void s00228(submatrix_state& s) {
    const auto c67 = coef(c00067);
    const auto isg = coef(ISGLOBAL);
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) { s.entry(1, isg(i) * c67(j)); });
}

// E_QCRPFOOD_mkt, p_QDCROPr: the constant 1 in column (j, e14, i).
void s00229(submatrix_state& s) {
    const std::int32_t nr = s.size(set_r);
    const std::int32_t nk = s.size(set_k);
    const std::int32_t e14 = element_of(s, 14, set_k);
    if (s.size(set_i) > 0) columns_within(s, nr + nr * (e14 - 1) + std::int64_t{nr} * nk * (s.size(set_i) - 1));
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) { s.constant(j + nr * (e14 - 1) + nr * nk * (i - 1), 1.0F); });
}

// E_QCRPFOOD_mkt, p_PCROPr_loc: ISLOCAL(i)*c00067(j) in column j.
void s00230(submatrix_state& s) {
    const auto c67 = coef(c00067);
    const auto isl = coef(ISLOCAL);
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) { s.entry(j, isl(i) * c67(j)); });
}

// E_P, p_P: the constant 1 in column (e11, j).
void s00231(submatrix_state& s) {
    const std::int32_t na = s.size(set_a);
    const std::int32_t e11 = element_of(s, 11, set_a);
    columns_within(s, at_a_r(e11, s.size(set_r), na));
    rows_r(s, [&](std::int32_t j) { s.constant(at_a_r(e11, j, na), 1.0F); });
}

// E_P, p_PCROP: -SHRQDCROPr(j, e9) in column 1.
void s00232(submatrix_state& s) {
    const auto shr = coef(SHRQDCROPr);
    const std::int32_t e9 = s.element(9);
    rows_r(s, [&](std::int32_t j) { s.entry(1, -shr(j, e9)); });
}

// E_P, p_PCROPr_loc: -SHRQDCROPr(j, e8) in column j.
void s00233(submatrix_state& s) {
    const auto shr = coef(SHRQDCROPr);
    const std::int32_t e8 = s.element(8);
    rows_r(s, [&](std::int32_t j) { s.entry(j, -shr(j, e8)); });
}

// E_QSCROP_mkt, p_QCROPr: -(ISLOCAL(i) + ISGLOBAL(i)) in column j.
void s00234(submatrix_state& s) {
    const auto isl = coef(ISLOCAL);
    const auto isg = coef(ISGLOBAL);
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) { s.entry(j, -(isl(i) + isg(i))); });
}

// E_QSCROP_mkt, p_PCROPr: ISLOCAL(i)*c00068(j) + c00068(j)*ISGLOBAL(i) in
// column j, formed as the negation of -(ISLOCAL(i)*c00068(j)) -
// c00068(j)*ISGLOBAL(i).
void s00235(submatrix_state& s) {
    const auto c68 = coef(c00068);
    const auto isl = coef(ISLOCAL);
    const auto isg = coef(ISGLOBAL);
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) { s.entry(j, -(-(isl(i) * c68(j)) - c68(j) * isg(i))); });
}

// E_QSCROP_mkt, p_PCROP: -(ISGLOBAL(i)*c00068(j)) in column 1.
void s00236(submatrix_state& s) {
    const auto c68 = coef(c00068);
    const auto isg = coef(ISGLOBAL);
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) { s.entry(1, -(isg(i) * c68(j))); });
}

// E_QSCROP_mkt, p_PCROPr_loc: -(ISLOCAL(i)*c00068(j)) in column j.
void s00238(submatrix_state& s) {
    const auto c68 = coef(c00068);
    const auto isl = coef(ISLOCAL);
    rows_r_i(s, [&](std::int32_t j, std::int32_t i) { s.entry(j, -(isl(i) * c68(j))); });
}

// E_PCROPr, p_PCROP: -SHRQSCROPr(j, e9) in column 1.
void s00240(submatrix_state& s) {
    const auto shr = coef(SHRQSCROPr);
    const std::int32_t e9 = s.element(9);
    rows_r(s, [&](std::int32_t j) { s.entry(1, -shr(j, e9)); });
}

// E_PCROPr, p_PCROPr_loc: -SHRQSCROPr(j, e8) in column j.
void s00241(submatrix_state& s) {
    const auto shr = coef(SHRQSCROPr);
    const std::int32_t e8 = s.element(8);
    rows_r(s, [&](std::int32_t j) { s.entry(j, -shr(j, e8)); });
}

namespace {

// Row j of p_QDCROPr's entries sign*QDCROPr(j, k, l) in columns (j, k, l),
// k ascending (s00243 with l = e8 and the sign -1, s00253 with e9 and +1).
void qdcrop_rows(submatrix_state& s, std::int32_t l, float sign) {
    const auto qd = coef(QDCROPr);
    const std::int32_t nr = s.size(set_r);
    const std::int32_t nk = s.size(set_k);
    columns_within(s, std::int64_t{nr} * nk * l);
    const std::int32_t base = nr * nk * (l - 1);
    rows_r(s, [&](std::int32_t j) {
        for (std::int32_t k = 1; k <= nk; ++k) {
            const float x = qd(j, k, l);
            s.entry(j + nr * (k - 1) + base, sign < 0.0F ? -x : x);
        }
    });
}

// Row j of p_QSCROPr's entry sign*QSCROPr(j, l) in column (j, l) (s00244 with
// l = e8 and +1, s00254 with e9 and -1).
void qscrop_rows(submatrix_state& s, std::int32_t l, float sign) {
    const auto qs = coef(QSCROPr);
    const std::int32_t nr = s.size(set_r);
    columns_within(s, std::int64_t{nr} * l);
    rows_r(s, [&](std::int32_t j) {
        const float x = qs(j, l);
        s.entry(j + nr * (l - 1), sign < 0.0F ? -x : x);
    });
}

}  // namespace

// E_PCROPr_loc, p_QDCROPr: -QDCROPr(j, k, e8) in columns (j, k, e8).
void s00243(submatrix_state& s) { qdcrop_rows(s, s.element(8), -1.0F); }

// E_PCROPr_loc, p_QSCROPr: QSCROPr(j, e8) in column (j, e8).
void s00244(submatrix_state& s) { qscrop_rows(s, s.element(8), 1.0F); }

// E_PCROP, p_QDCROPr: the single row, -QDCROPr(j, k, e9) in columns
// (j, k, e9), k outer and j inner.
void s00245(submatrix_state& s) {
    const auto qd = coef(QDCROPr);
    const std::int32_t nr = s.size(set_r);
    const std::int32_t nk = s.size(set_k);
    const std::int32_t e9 = s.element(9);
    columns_within(s, std::int64_t{nr} * nk * e9);
    const std::int32_t base = nr * nk * (e9 - 1);
    s.begin_row(1);
    for (std::int32_t k = 1; k <= nk; ++k) {
        for (std::int32_t j = 1; j <= nr; ++j) s.entry(j + nr * (k - 1) + base, -qd(j, k, e9));
    }
    s.end_row();
}

// E_PCROP, p_QSCROPr: the single row, QSCROPr(j, e9) in columns (j, e9).
void s00246(submatrix_state& s) {
    const auto qs = coef(QSCROPr);
    const std::int32_t nr = s.size(set_r);
    const std::int32_t e9 = s.element(9);
    columns_within(s, std::int64_t{nr} * e9);
    s.begin_row(1);
    for (std::int32_t j = 1; j <= nr; ++j) s.entry(j + nr * (e9 - 1), qs(j, e9));
    s.end_row();
}

// E_PCROP_QS, p_QCROPr: the single row, (SV/(SQ*SQ))*QCROPr(j) in column j,
// SV and SQ the sums of VCROPr and QCROPr over set 1 (division number 1).
void s00247(submatrix_state& s) {
    const auto qc = coef(QCROPr);
    const auto vc = coef(VCROPr);
    const std::int32_t nr = s.size(set_r);
    const double sv = sum_r(vc, nr);
    const double sq = sum_r(qc, nr);
    s.begin_row(1);
    for (std::int32_t j = 1; j <= nr; ++j) {
        const double q = s.divide(sv, sq * sq, 1, {{"r", set_r, j}});
        s.entry(j, q * static_cast<double>(qc(j)));
    }
    s.end_row();
}

// E_PCROP_QS, p_VCROPr: the single row, (-1/SQ)*VCROPr(j) in column j
// (division number 3).
void s00248(submatrix_state& s) {
    const auto qc = coef(QCROPr);
    const auto vc = coef(VCROPr);
    const std::int32_t nr = s.size(set_r);
    const double sq = sum_r(qc, nr);
    s.begin_row(1);
    for (std::int32_t j = 1; j <= nr; ++j) {
        const double q = s.divide(-1.0, sq, 3, {{"r", set_r, j}});
        s.entry(j, q * static_cast<double>(vc(j)));
    }
    s.end_row();
}

// E_PCROP_QD, p_QCONS: the single row, (TV/(TQ*TQ))*QCONS(e11, j) in column
// (e11, j), TV and TQ the sums of VCONS(e11, l) and QCONS(e11, l) over set 1
// (division number 1).
void s00250(submatrix_state& s) {
    const auto qc = coef(QCONS);
    const auto vc = coef(VCONS);
    const std::int32_t nr = s.size(set_r);
    const std::int32_t na = s.size(set_a);
    const std::int32_t e11 = element_of(s, 11, set_a);
    columns_within(s, at_a_r(e11, nr, na));
    const double tv = sum_r(vc, e11, nr);
    const double tq = sum_r(qc, e11, nr);
    s.begin_row(1);
    for (std::int32_t j = 1; j <= nr; ++j) {
        const double q = s.divide(tv, tq * tq, 1, {{"r", set_r, j}});
        s.entry(at_a_r(e11, j, na), q * static_cast<double>(qc(e11, j)));
    }
    s.end_row();
}

// E_PCROP_QD, p_VCONS: the single row, (-1/TQ)*VCONS(e11, j) in column
// (e11, j) (division number 3).
void s00251(submatrix_state& s) {
    const auto qc = coef(QCONS);
    const auto vc = coef(VCONS);
    const std::int32_t nr = s.size(set_r);
    const std::int32_t na = s.size(set_a);
    const std::int32_t e11 = element_of(s, 11, set_a);
    columns_within(s, at_a_r(e11, nr, na));
    const double tq = sum_r(qc, e11, nr);
    s.begin_row(1);
    for (std::int32_t j = 1; j <= nr; ++j) {
        const double q = s.divide(-1.0, tq, 3, {{"r", set_r, j}});
        s.entry(at_a_r(e11, j, na), q * static_cast<double>(vc(e11, j)));
    }
    s.end_row();
}

// E_QCRPTRADEr, p_QDCROPr: QDCROPr(j, k, e9) in columns (j, k, e9).
void s00253(submatrix_state& s) { qdcrop_rows(s, s.element(9), 1.0F); }

// E_QCRPTRADEr, p_QSCROPr: -QSCROPr(j, e9) in column (j, e9).
void s00254(submatrix_state& s) { qscrop_rows(s, s.element(9), -1.0F); }

}  // namespace eqgroup12

void m00012(equation_group_context& ctx, std::string& errmes) {
    using equations::equation;
    using equations::equation_call;
    using namespace eqgroup12;
    const equation_call records = equation_call::from_records();
    const auto call = [](const submatrix_info& info, equations::submatrix_routine r) {
        return equation_call::computed(info, r);
    };
    equation("E_QCRPFOOD_mkt",
             {call(kS00226, s00226), call(kS00227, s00227), call(kS00228, s00228), call(kS00229, s00229),
              call(kS00230, s00230)},
             ctx, errmes);
    equation("E_P", {call(kS00231, s00231), call(kS00232, s00232), call(kS00233, s00233)}, ctx, errmes);
    equation("E_QSCROP_mkt",
             {call(kS00234, s00234), call(kS00235, s00235), call(kS00236, s00236), records, call(kS00238, s00238)},
             ctx, errmes);
    equation("E_PCROPr", {records, call(kS00240, s00240), call(kS00241, s00241)}, ctx, errmes);
    equation("E_PCROPr_loc", {records, call(kS00243, s00243), call(kS00244, s00244)}, ctx, errmes);
    equation("E_PCROP", {call(kS00245, s00245), call(kS00246, s00246)}, ctx, errmes);
    equation("E_PCROP_QS", {call(kS00247, s00247), call(kS00248, s00248), records}, ctx, errmes);
    equation("E_PCROP_QD", {call(kS00250, s00250), call(kS00251, s00251), records}, ctx, errmes);
    equation("E_QCRPTRADEr", {call(kS00253, s00253), call(kS00254, s00254), records}, ctx, errmes);
}

}  // namespace model::brantel
