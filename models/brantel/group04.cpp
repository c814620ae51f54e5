// Formula group 4 of the Brantel model: the driver m00004 and its twenty-five
// formula routines s00060 to s00084 (model-file lines 1362 to 1623). Every
// formula runs only under the first-pass gate; the driver makes no library
// call of its own. The four formulas that divide have no division default in
// force: a zero denominator is an error (code 2).
//
// Coefficients are column-major, first argument fastest; sizes and named
// elements are read afresh at each execution. Sums are taken in double from
// 0.0 in ascending order and rounded once, when stored.
#include "models/brantel/group04.h"

#include <cstdint>

#include "models/brantel/cells_by_row.h"
#include "models/brantel/groups.h"

namespace model::brantel {

namespace {

using formulas::formula_state;

// The sets of the group, by their numbers in the model's set table.
constexpr std::int32_t set_r = 1;  // index r (y in the averages)
constexpr std::int32_t set_i = 2;  // first argument of VCONS and P
constexpr std::int32_t set_g = 6;  // first argument of the (set 6, set 7) quantities; domain of c00001
constexpr std::int32_t set_l = 7;  // their second argument

// The integer coefficient that gives each element of set 6 its element of
// set 1.
constexpr std::int32_t region_of = 1;

void fill_over_set_1(formula_state& f, std::int32_t csno, float value) {
    const std::int64_t nr = f.size(set_r);
    auto c = f.real(csno);
    for (std::int64_t r = 1; r <= nr; ++r) c[r - 1] = value;
}

// The arrays of one weighted combination over set 1 (TFP_LVSTOCK,
// TFP_PROC_FD) and the named element of set 2 at which VCONS is read.
struct combination {
    std::int32_t vcons_at;     // subset whose element picks VCONS's row
    std::int32_t quantity;     // QCRPFEED / QCRPFOOD
    std::int32_t nc_quantity;  // QNCRPFEED / QNCRPFOOD
    std::int32_t nc_price;     // PNCRPFEED / PNCRPFOOD
    std::int32_t ao;           // AOCRPFEED / AOCRPFOOD
    std::int32_t af;           // AFCRPFEED / AFCRPFOOD
    std::int32_t afn;          // AFNCRPFEED / AFNCRPFOOD
    std::int32_t result;       // TFP_LVSTOCK / TFP_PROC_FD
};

// result(r) = [P(e[11], r) × q(r) / VCONS(e[k], r) × af(r)
//              + pn(r) × qn(r) / VCONS(e[k], r) × afn(r)] × ao(r)
// The two numerators are single products; the quotients, the products with
// af, afn and ao and their sum are double. Both quotients share the one
// denominator and its one test.
void weighted_combination(formula_state& f, const combination& c) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t ni = f.size(set_i);
    const std::int64_t e11 = f.element(11);
    const std::int64_t ek = f.element(c.vcons_at);
    const auto q = f.real(c.quantity);
    const auto vcons = f.real(55);
    const auto p = f.real(56);
    const auto qn = f.real(c.nc_quantity);
    const auto pn = f.real(c.nc_price);
    const auto ao = f.real(c.ao);
    const auto af = f.real(c.af);
    const auto afn = f.real(c.afn);
    auto result = f.real(c.result);
    for (std::int64_t r = 1; r <= nr; ++r) {
        const float priced = p[(e11 - 1) + (r - 1) * ni] * q[r - 1];
        const float nc_priced = pn[r - 1] * qn[r - 1];
        const double denominator = vcons[(ek - 1) + (r - 1) * ni];
        const double first = f.divide(priced, denominator, 1, {{"r", set_r, r}});
        const double second = f.divide(nc_priced, denominator, 2, {{"r", set_r, r}});
        const double sum = first * static_cast<double>(af[r - 1]) + second * static_cast<double>(afn[r - 1]);
        result[r - 1] = formula_state::stored(sum * static_cast<double>(ao[r - 1]));
    }
}

// average = sum(y in set 1: VCONS(e[k], y) / sum(j in set 1: VCONS(e[k], j)) × x(y)),
// the inner sum hoisted before the loop over y, all in double.
void weighted_average(formula_state& f, std::int32_t vcons_at, std::int32_t x_cs, std::int32_t average_cs) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t ni = f.size(set_i);
    const std::int64_t ek = f.element(vcons_at);
    const auto vcons = f.real(55);
    const auto x = f.real(x_cs);
    double total = 0.0;
    for (std::int64_t j = 1; j <= nr; ++j) total += vcons[(ek - 1) + (j - 1) * ni];
    double average = 0.0;
    for (std::int64_t y = 1; y <= nr; ++y) {
        const double weight = f.divide(vcons[(ek - 1) + (y - 1) * ni], total, 1, {{"y", set_r, y}});
        average += weight * static_cast<double>(x[y - 1]);
    }
    f.real(average_cs)[0] = formula_state::stored(average);
}

// result(r, l) = sum(g in set 6 with c00001(g) = r: x(g, l)); l outer, r inner.
// A value of c00001 that is no position of set 1 matches no r.
void totals_by_region(formula_state& f, std::int32_t x_cs, std::int32_t result_cs) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t ng = f.size(set_g);
    const std::int64_t nl = f.size(set_l);
    const auto region = f.integer(region_of);
    const auto x = f.real(x_cs);
    auto result = f.real(result_cs);
    const cells_by_row cells(region, ng, static_cast<std::int32_t>(nr));
    for (std::int64_t l = 1; l <= nl; ++l) {
        for (std::int64_t r = 1; r <= nr; ++r) {
            double total = 0.0;
            for (const std::int32_t g : cells(r)) total += x[(g - 1) + (l - 1) * ng];
            result[(r - 1) + (l - 1) * nr] = formula_state::stored(total);
        }
    }
}

// result(r) = sum(g in set 6 with c00001(g) = r: x(g, e[4])).
void totals_by_region_at_e4(formula_state& f, std::int32_t x_cs, std::int32_t result_cs) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t ng = f.size(set_g);
    const std::int64_t e4 = f.element(4);
    const auto region = f.integer(region_of);
    const auto x = f.real(x_cs);
    auto result = f.real(result_cs);
    const cells_by_row cells(region, ng, static_cast<std::int32_t>(nr));
    for (std::int64_t r = 1; r <= nr; ++r) {
        double total = 0.0;
        for (const std::int32_t g : cells(r)) total += x[(g - 1) + (e4 - 1) * ng];
        result[r - 1] = formula_state::stored(total);
    }
}

// total = sum(r in set 1: x(r, e[k])) of a (set 1, set 7) coefficient.
void total_at_column(formula_state& f, std::int32_t x_cs, std::int32_t subset, std::int32_t total_cs) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t ek = f.element(subset);
    const auto x = f.real(x_cs);
    double total = 0.0;
    for (std::int64_t r = 1; r <= nr; ++r) total += x[(r - 1) + (ek - 1) * nr];
    f.real(total_cs)[0] = formula_state::stored(total);
}

// total = sum(r in set 1: x(r)).
void total_over_set_1(formula_state& f, std::int32_t x_cs, std::int32_t total_cs) {
    const std::int64_t nr = f.size(set_r);
    const auto x = f.real(x_cs);
    double total = 0.0;
    for (std::int64_t r = 1; r <= nr; ++r) total += x[r - 1];
    f.real(total_cs)[0] = formula_state::stored(total);
}

// One value, the single-precision sum of two single values.
void sum_of_two_values(formula_state& f, std::int32_t a_cs, std::int32_t b_cs, std::int32_t sum_cs) {
    const float a = f.real(a_cs)[0];
    const float b = f.real(b_cs)[0];
    f.real(sum_cs)[0] = formula_state::stored(a + b);
}

}  // namespace

// ---- coefficients set to 1 --------------------------------------------------

void s00060(formula_state& f) { f.real(100)[0] = 1.0F; }
void s00061(formula_state& f) { f.real(96)[0] = 1.0F; }
void s00062(formula_state& f) { f.real(103)[0] = 1.0F; }
void s00063(formula_state& f) { fill_over_set_1(f, 94, 1.0F); }
void s00064(formula_state& f) { fill_over_set_1(f, 101, 1.0F); }
void s00065(formula_state& f) { fill_over_set_1(f, 97, 1.0F); }
void s00066(formula_state& f) { fill_over_set_1(f, 104, 1.0F); }

// ---- TFP_LVSTOCK, TFP_PROC_FD and their averages ---------------------------

void s00067(formula_state& f) {
    weighted_combination(f, {.vcons_at = 13, .quantity = 52, .nc_quantity = 79, .nc_price = 83, .ao = 91, .af = 92,
                             .afn = 95, .result = 105});
}

void s00068(formula_state& f) { weighted_average(f, 13, 105, 106); }

void s00069(formula_state& f) {
    weighted_combination(f, {.vcons_at = 15, .quantity = 53, .nc_quantity = 80, .nc_price = 84, .ao = 98, .af = 99,
                             .afn = 102, .result = 107});
}

void s00070(formula_state& f) { weighted_average(f, 15, 107, 108); }

// ---- crop quantities ----------------------------------------------------------

void s00071(formula_state& f) { totals_by_region(f, 33, 109); }
void s00072(formula_state& f) { total_at_column(f, 109, 4, 110); }
void s00073(formula_state& f) { total_at_column(f, 109, 5, 111); }
void s00074(formula_state& f) { sum_of_two_values(f, 110, 111, 112); }

// ---- land --------------------------------------------------------------------

void s00075(formula_state& f) { totals_by_region(f, 3, 113); }

// QLANDr(r) = sum(l in set 7: QLANDrl(r, l)).
void s00076(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t nl = f.size(set_l);
    const auto land = f.real(113);
    auto result = f.real(114);
    for (std::int64_t r = 1; r <= nr; ++r) {
        double total = 0.0;
        for (std::int64_t l = 1; l <= nl; ++l) total += land[(r - 1) + (l - 1) * nr];
        result[r - 1] = formula_state::stored(total);
    }
}

void s00077(formula_state& f) { total_at_column(f, 113, 4, 115); }
void s00078(formula_state& f) { total_at_column(f, 113, 5, 116); }
void s00079(formula_state& f) { sum_of_two_values(f, 115, 116, 117); }

// ---- water ---------------------------------------------------------------------

void s00080(formula_state& f) { totals_by_region_at_e4(f, 34, 118); }
void s00081(formula_state& f) { total_over_set_1(f, 118, 119); }
void s00082(formula_state& f) { totals_by_region_at_e4(f, 35, 120); }
void s00083(formula_state& f) { total_over_set_1(f, 120, 121); }

// QWATSGr(r) = QWATSRFr(r) + QWATGRDr(r), in single precision.
void s00084(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const auto surface = f.real(118);
    const auto ground = f.real(120);
    auto result = f.real(123);
    for (std::int64_t r = 1; r <= nr; ++r) result[r - 1] = formula_state::stored(surface[r - 1] + ground[r - 1]);
}

// ---- the driver -------------------------------------------------------------

void m00004(formula_group_context& ctx, std::string& errmes) {
    for (const group04_statement& s : group04_statements) {
        formulas::formula(*s.info, /*gated=*/true, s.routine, ctx, errmes);
    }
}

}  // namespace model::brantel
