// The twenty computed submatrices of equation group 3 of the Brantel model:
// the feed and food demand equations E_TFP_LVSTOCK and E_TFP_PROC_FD with
// their weighted totals E_TFP_LVSTOCKW and E_TFP_PROC_FDW, and the price and
// quantity links E_QCRPFEED, E_QNCRPFEED and E_QCRPFOOD.
//
// Rows run over set 1 (the regions), r as the row index; the two weighted
// totals have one row, whose entries run over y in set 1. Variables over
// set 2 and set 1 have column a + |set 2| (r - 1) for component (a, r).
// Products of two coefficients named as such are single precision; every
// other product, quotient and sum is double precision, left to right with
// parentheses first, and the entry is rounded to single precision once. A
// divisor is tested before each division: a zero divisor gives the quotient
// 1, and the first one of a call is recorded for the arithmetic report.
#include "models/brantel/eqgroup13.h"

#include <cstdint>

#include "models/brantel/equation_access.h"

namespace model::brantel {

namespace {

using equations::submatrix_state;

constexpr std::int32_t set_r = 1;  // regions: the rows, and y and l of the weighted totals
constexpr std::int32_t set_i = 2;  // first argument of VCONS, P, QCONS

// The subsets whose first element fixes the first argument of a variable or
// coefficient over set 2.
constexpr std::int32_t at_price = 11;  // e11: P and p_P
constexpr std::int32_t at_feed = 13;   // e13: the feed use
constexpr std::int32_t at_food = 15;   // e15: the food use

// Column of component (a, r) of a variable over set 2 and set 1.
std::int32_t column(const submatrix_state& s, std::int32_t a, std::int32_t r) { return a + s.size(set_i) * (r - 1); }

// ---- E_TFP_LVSTOCK and E_TFP_PROC_FD ----------------------------------------

// The coefficients of one demand equation: the crop quantity, the non-crop
// quantity and price, the two weights, and the subset of its use in set 2.
struct demand {
    std::int32_t q, qn, pn, af, afn;
    std::int32_t use;
};
constexpr demand feed{52, 79, 83, 92, 95, at_feed};
constexpr demand food{53, 80, 84, 99, 102, at_food};

// Which term of the demand share an entry differentiates: the crop term
// AF(r) ((P(e11, r) (-1/S) Q(r)) / D) or the non-crop term
// AFN(r) ((PN(r) (-1/S) QN(r)) / D); and whether its column is (e11, r) of
// p_P or r of a variable over set 1.
enum class term { crop, noncrop };
enum class columns { over_set_1, price_at_e11 };

// Within one row r: D = VCONS(use, r), F = P(e11, r) Q(r) and
// G = PN(r) QN(r) (single precision), and S = (F/D) AF(r) + (G/D) AFN(r),
// one test of D serving both quotients (division divno).
struct row_values {
    float d, f, g, af, afn;
    double s;
};

class demand_rows {
public:
    demand_rows(submatrix_state& s, const demand& u)
        : s_(s), vcons_(coef(55)), p_(coef(56)), q_(coef(u.q)), qn_(coef(u.qn)), pn_(coef(u.pn)),
          af_(coef(u.af)), afn_(coef(u.afn)), e11_(s.element(at_price)), use_(s.element(u.use)) {}

    std::int32_t e11() const { return e11_; }
    float p(std::int32_t r) const { return p_(e11_, r); }
    float q(std::int32_t r) const { return q_(r); }
    float qn(std::int32_t r) const { return qn_(r); }
    float pn(std::int32_t r) const { return pn_(r); }
    std::int32_t use() const { return use_; }

    row_values at(std::int32_t r, std::int32_t divno) const {
        row_values v{};
        v.d = vcons_(use_, r);
        v.f = p_(e11_, r) * q_(r);
        v.g = pn_(r) * qn_(r);
        v.af = af_(r);
        v.afn = afn_(r);
        const double fd = s_.divide(static_cast<double>(v.f), static_cast<double>(v.d), divno, {{"r", set_r, r}});
        const double gd = s_.divide(static_cast<double>(v.g), static_cast<double>(v.d), divno, {{"r", set_r, r}});
        v.s = fd * static_cast<double>(v.af) + gd * static_cast<double>(v.afn);
        return v;
    }

private:
    submatrix_state& s_;
    coefficient_view<float> vcons_, p_, q_, qn_, pn_, af_, afn_;
    std::int32_t e11_, use_;
};

// A quantity or price entry: weight ((price (-1/S) quantity) / D), divisions
// divno (S), divno + 2 (-1/S) and divno + 3 (the quotient by D).
void demand_term(submatrix_state& s, const demand& u, term t, columns c, std::int32_t divno) {
    const demand_rows rows(s, u);
    const std::int32_t nr = s.size(set_r);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        const row_values v = rows.at(r, divno);
        const double minus_inverse = s.divide(-1.0, v.s, divno + 2, {{"r", set_r, r}});
        const bool crop = t == term::crop;
        const double price = crop ? rows.p(r) : rows.pn(r);
        const double quantity = crop ? rows.q(r) : rows.qn(r);
        const double weight = crop ? v.af : v.afn;
        const double numerator = price * minus_inverse * quantity;
        const double x = weight * s.divide(numerator, static_cast<double>(v.d), divno + 3, {{"r", set_r, r}});
        s.entry(c == columns::price_at_e11 ? column(s, rows.e11(), r) : r, x);
        s.end_row();
    }
}

// The value entry at (use, r) of p_VCONS:
// (-1/S) (AF(r) (-F/D) - (G/D) AFN(r)), divisions 9 (S), 11 (-1/S) and 12
// (-F/D and G/D in the bracket).
void demand_value(submatrix_state& s, const demand& u) {
    const demand_rows rows(s, u);
    const std::int32_t nr = s.size(set_r);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        const row_values v = rows.at(r, 9);
        const double minus_inverse = s.divide(-1.0, v.s, 11, {{"r", set_r, r}});
        const double d = v.d;
        const double fd = s.divide(-static_cast<double>(v.f), d, 12, {{"r", set_r, r}});
        const double gd = s.divide(static_cast<double>(v.g), d, 12, {{"r", set_r, r}});
        const double x = minus_inverse * (static_cast<double>(v.af) * fd - gd * static_cast<double>(v.afn));
        s.entry(column(s, rows.use(), r), x);
        s.end_row();
    }
}

// ---- E_TFP_LVSTOCKW and E_TFP_PROC_FDW ----------------------------------------

// T = the sum of VCONS(use, k) over k in set 1, in double from 0.
double total(const coefficient_view<float>& vcons, std::int32_t use, std::int32_t n) {
    double t = 0.0;
    for (std::int32_t k = 1; k <= n; ++k) t += static_cast<double>(vcons(use, k));
    return t;
}

// The one row at (use, y) of p_VCONS for every y:
// VCONS(use, y) (-TFP(y)/T) - sum over l of ((-(TFP(l) VCONS(use, l)))/(T T)) VCONS(use, y),
// the sum in double from 0 with l ascending, TFP(l) VCONS(use, l) in single
// precision; divisions 1 (by T) and 2 (by T T as computed).
void weighted_value(submatrix_state& s, std::int32_t tfp_csno, std::int32_t use_subset) {
    const coefficient_view<float> vcons = coef(55);
    const coefficient_view<float> tfp = coef(tfp_csno);
    const std::int32_t use = s.element(use_subset);
    const std::int32_t n = s.size(set_r);
    const double t = total(vcons, use, n);
    const double tt = t * t;
    s.begin_row(1);
    for (std::int32_t y = 1; y <= n; ++y) {
        const double vy = vcons(use, y);
        const double first = vy * s.divide(-static_cast<double>(tfp(y)), t, 1, {{"y", set_r, y}});
        double sum = 0.0;
        for (std::int32_t l = 1; l <= n; ++l) {
            const float product = tfp(l) * vcons(use, l);
            sum += s.divide(-static_cast<double>(product), tt, 2, {{"y", set_r, y}, {"XX01", set_r, l}}) * vy;
        }
        s.entry(column(s, use, y), first - sum);
    }
    s.end_row();
}

// The one row at y of p_TFP for every y: (-VCONS(use, y)/T) TFP(y),
// division 5.
void weighted_tfp(submatrix_state& s, std::int32_t tfp_csno, std::int32_t use_subset) {
    const coefficient_view<float> vcons = coef(55);
    const coefficient_view<float> tfp = coef(tfp_csno);
    const std::int32_t use = s.element(use_subset);
    const std::int32_t n = s.size(set_r);
    const double t = total(vcons, use, n);
    s.begin_row(1);
    for (std::int32_t y = 1; y <= n; ++y) {
        const double x =
            s.divide(-static_cast<double>(vcons(use, y)), t, 5, {{"y", set_r, y}}) * static_cast<double>(tfp(y));
        s.entry(y, x);
    }
    s.end_row();
}

// ---- E_QCRPFEED, E_QNCRPFEED and E_QCRPFOOD --------------------------------------

// The constant -1 at (use, r) of p_QCONS in every row: no zero test.
void minus_quantity(submatrix_state& s, std::int32_t use_subset) {
    const std::int32_t use = s.element(use_subset);
    const std::int32_t nr = s.size(set_r);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        s.constant(column(s, use, r), -1.0F);
        s.end_row();
    }
}

// p_P in every row: x at (e11, r), then -x at (use, r), x the scalar
// coefficient; the two columns merge into one entry x - x = 0 when e11 is the
// use. A zero x (keep-zeros off) gives the row no p_P entry: the zero test of
// x and of -x is the same test.
void price_pair(submatrix_state& s, std::int32_t x_csno, std::int32_t use_subset) {
    const float x = coef(x_csno)();
    const std::int32_t e11 = s.element(at_price);
    const std::int32_t use = s.element(use_subset);
    const std::int32_t nr = s.size(set_r);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        s.entry(column(s, e11, r), x);
        s.entry(column(s, use, r), -x);
        s.end_row();
    }
}

}  // namespace

void s00262(submatrix_state& s) { demand_term(s, feed, term::crop, columns::over_set_1, 1); }
void s00263(submatrix_state& s) { demand_value(s, feed); }
void s00264(submatrix_state& s) { demand_term(s, feed, term::crop, columns::price_at_e11, 19); }
void s00265(submatrix_state& s) { demand_term(s, feed, term::noncrop, columns::over_set_1, 27); }
void s00266(submatrix_state& s) { demand_term(s, feed, term::noncrop, columns::over_set_1, 35); }

void s00268(submatrix_state& s) { weighted_value(s, 105, at_feed); }
void s00269(submatrix_state& s) { weighted_tfp(s, 105, at_feed); }

void s00271(submatrix_state& s) { demand_term(s, food, term::crop, columns::over_set_1, 1); }
void s00272(submatrix_state& s) { demand_value(s, food); }
void s00273(submatrix_state& s) { demand_term(s, food, term::crop, columns::price_at_e11, 19); }
void s00274(submatrix_state& s) { demand_term(s, food, term::noncrop, columns::over_set_1, 27); }
void s00275(submatrix_state& s) { demand_term(s, food, term::noncrop, columns::over_set_1, 35); }

void s00277(submatrix_state& s) { weighted_value(s, 107, at_food); }
void s00278(submatrix_state& s) { weighted_tfp(s, 107, at_food); }

void s00281(submatrix_state& s) { minus_quantity(s, at_feed); }
void s00282(submatrix_state& s) { price_pair(s, 85, at_feed); }
void s00283(submatrix_state& s) { minus_quantity(s, at_feed); }

// p_P at (use, r): -x, x the scalar coefficient.
void s00284(submatrix_state& s) {
    const float x = coef(85)();
    const std::int32_t use = s.element(at_feed);
    const std::int32_t nr = s.size(set_r);
    for (std::int32_t r = 1; r <= nr; ++r) {
        s.begin_row(r);
        s.entry(column(s, use, r), -x);
        s.end_row();
    }
}

void s00288(submatrix_state& s) { minus_quantity(s, at_food); }
void s00289(submatrix_state& s) { price_pair(s, 86, at_food); }

}  // namespace model::brantel
