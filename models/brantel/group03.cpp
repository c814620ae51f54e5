// Formula group 3 of the Brantel model: the driver m00003 and its twenty
// formula routines s00040 to s00059 (model-file lines 1159 to 1361). The
// driver hands the group's SET, SUBSET and READ statements to the library and
// runs the formulas in model order; fifteen formulas run only under the
// first-pass gate. Every zero denominator here is an error (code 2): no
// division default is in force for this group.
//
// Coefficients are column-major, first argument fastest; sizes and named
// elements are read afresh at each execution. Sums are taken in double from
// 0.0 in ascending order and rounded once, when stored.
#include "models/brantel/group03.h"

#include <cstdint>

#include "models/brantel/groups.h"

namespace model::brantel {

namespace {

using formulas::formula_state;

// The sets of the group, by their numbers in the model's set table.
constexpr std::int32_t set_r = 1;   // index r
constexpr std::int32_t set_i = 2;   // index i, read at e[11] only
constexpr std::int32_t set_a = 3;   // index a, only summed over
constexpr std::int32_t set_m = 14;  // index m (n when summed)

// Stores value in every element of a one-argument coefficient over set 1.
void fill_over_set_1(formula_state& f, std::int32_t csno, float value) {
    const std::int64_t nr = f.size(set_r);
    auto c = f.real(csno);
    for (std::int64_t r = 1; r <= nr; ++r) c[r - 1] = value;
}

// SHRCRPFEED and SHRCRPFOOD: q(r) × P(e[11], r) / (vn(r) + q(r) × P(e[11], r)),
// the product and the denominator in single precision, the quotient in
// double.
void priced_share(formula_state& f, std::int32_t q_cs, std::int32_t vn_cs, std::int32_t share_cs) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t ni = f.size(set_i);
    const std::int64_t e11 = f.element(11);
    const auto q = f.real(q_cs);
    const auto p = f.real(56);
    const auto vn = f.real(vn_cs);
    auto share = f.real(share_cs);
    for (std::int64_t r = 1; r <= nr; ++r) {
        const float product = q[r - 1] * p[(e11 - 1) + (r - 1) * ni];
        const float denominator = vn[r - 1] + product;
        share[r - 1] = formula_state::stored(f.divide(product, denominator, 1, {{"r", set_r, r}}));
    }
}

// SHRNCRPFEED and SHRNCRPFOOD: 1 − share, in single precision.
void complement(formula_state& f, std::int32_t share_cs, std::int32_t result_cs) {
    const std::int64_t nr = f.size(set_r);
    const auto share = f.real(share_cs);
    auto result = f.real(result_cs);
    for (std::int64_t r = 1; r <= nr; ++r) result[r - 1] = formula_state::stored(1.0F - share[r - 1]);
}

// QNCRPFEED and QNCRPFOOD: copies of the value coefficients.
void copy_over_set_1(formula_state& f, std::int32_t from_cs, std::int32_t to_cs) {
    const std::int64_t nr = f.size(set_r);
    const auto from = f.real(from_cs);
    auto to = f.real(to_cs);
    for (std::int64_t r = 1; r <= nr; ++r) to[r - 1] = formula_state::stored(from[r - 1]);
}

}  // namespace

// ---- the markers ISLOCAL and ISGLOBAL ---------------------------------------

void s00040(formula_state& f) { f.real(73)[f.element(9) - 1] = 0.0F; }

void s00041(formula_state& f) { f.real(74)[f.element(9) - 1] = 1.0F; }

void s00042(formula_state& f) { f.real(74)[f.element(8) - 1] = 0.0F; }

// ---- SHRQSCROPr(r, m) = QSCROPr(r, m) / sum(n in set 14: QSCROPr(r, n)) -------
// r outer, m inner; the denominator is summed once for each r.
void s00043(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t nm = f.size(set_m);
    const auto qs = f.real(70);
    auto share = f.real(75);
    for (std::int64_t r = 1; r <= nr; ++r) {
        double total = 0.0;
        for (std::int64_t n = 1; n <= nm; ++n) total += qs[(r - 1) + (n - 1) * nr];
        for (std::int64_t m = 1; m <= nm; ++m) {
            const std::int64_t at = (r - 1) + (m - 1) * nr;
            share[at] = formula_state::stored(f.divide(qs[at], total, 1, {{"r", set_r, r}, {"m", set_m, m}}));
        }
    }
}

// ---- PCROP_QS = sum(r: VCROPr(r)) / sum(r: QCROPr(r)) -------------------------
void s00044(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const auto qcrop = f.real(43);
    const auto vcrop = f.real(45);
    double value = 0.0;
    for (std::int64_t r = 1; r <= nr; ++r) value += vcrop[r - 1];
    double quantity = 0.0;
    for (std::int64_t r = 1; r <= nr; ++r) quantity += qcrop[r - 1];
    f.real(76)[0] = formula_state::stored(f.divide(value, quantity, 1, {}));
}

// ---- PCROP_QD = sum(r: VCONS(e[11], r)) / sum(r: QCONS(e[11], r)) -------------
void s00045(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t ni = f.size(set_i);
    const std::int64_t e11 = f.element(11);
    const auto qcons = f.real(54);
    const auto vcons = f.real(55);
    double value = 0.0;
    for (std::int64_t r = 1; r <= nr; ++r) value += vcons[(e11 - 1) + (r - 1) * ni];
    double quantity = 0.0;
    for (std::int64_t r = 1; r <= nr; ++r) quantity += qcons[(e11 - 1) + (r - 1) * ni];
    f.real(77)[0] = formula_state::stored(f.divide(value, quantity, 1, {}));
}

// ---- QCRPTRADEr(r) = QSCROPr(r, e[9]) − sum(a: QDCROPr(r, a, e[9])) + 1.0E-9 ---
// In double, rounded once.
void s00046(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t na = f.size(set_a);
    const std::int64_t e9 = f.element(9);
    const auto qd = f.real(69);
    const auto qs = f.real(70);
    auto trade = f.real(78);
    constexpr float tiny = 1.0E-9F;
    for (std::int64_t r = 1; r <= nr; ++r) {
        double demand = 0.0;
        for (std::int64_t a = 1; a <= na; ++a) demand += qd[(r - 1) + (a - 1) * nr + (e9 - 1) * nr * na];
        const double supply = qs[(r - 1) + (e9 - 1) * nr];
        trade[r - 1] = formula_state::stored(supply - demand + static_cast<double>(tiny));
    }
}

// ---- copies, shares and their complements -----------------------------------

void s00047(formula_state& f) { copy_over_set_1(f, 81, 79); }
void s00048(formula_state& f) { copy_over_set_1(f, 82, 80); }
void s00049(formula_state& f) { priced_share(f, 52, 81, 87); }
void s00050(formula_state& f) { complement(f, 87, 88); }
void s00051(formula_state& f) { priced_share(f, 53, 82, 89); }
void s00052(formula_state& f) { complement(f, 89, 90); }

// ---- coefficients set to 1 --------------------------------------------------

void s00053(formula_state& f) { fill_over_set_1(f, 91, 1.0F); }
void s00054(formula_state& f) { fill_over_set_1(f, 98, 1.0F); }
void s00055(formula_state& f) { fill_over_set_1(f, 92, 1.0F); }
void s00056(formula_state& f) { fill_over_set_1(f, 99, 1.0F); }
void s00057(formula_state& f) { fill_over_set_1(f, 95, 1.0F); }
void s00058(formula_state& f) { fill_over_set_1(f, 102, 1.0F); }
void s00059(formula_state& f) { f.real(93)[0] = 1.0F; }

// ---- the driver -------------------------------------------------------------

void m00003(formula_group_context& ctx, std::string& errmes) {
    constexpr bool gated = true;
    constexpr bool every_pass = false;

    // The one-element subsets 8 and 9 of set 14, which the markers read.
    formulas::set_statement(304, ctx, errmes);
    formulas::subset_statement(305, errmes);
    formulas::formula(kS00040, gated, s00040, ctx, errmes);
    formulas::formula(kS00041, gated, s00041, ctx, errmes);
    formulas::formula(kS00042, gated, s00042, ctx, errmes);

    formulas::set_statement(310, ctx, errmes);
    formulas::subset_statement(311, errmes);
    formulas::subset_statement(313, errmes);
    formulas::set_statement(314, ctx, errmes);
    formulas::subset_statement(315, errmes);
    formulas::subset_statement(317, errmes);
    formulas::set_statement(318, ctx, errmes);
    formulas::subset_statement(319, errmes);
    formulas::subset_statement(321, errmes);

    formulas::formula(kS00043, every_pass, s00043, ctx, errmes);
    formulas::formula(kS00044, gated, s00044, ctx, errmes);
    formulas::formula(kS00045, gated, s00045, ctx, errmes);
    formulas::formula(kS00046, gated, s00046, ctx, errmes);

    for (const std::int32_t ig : {359, 360, 361, 362, 363, 364}) formulas::data_statement(ig, errmes);

    formulas::formula(kS00047, gated, s00047, ctx, errmes);
    formulas::formula(kS00048, gated, s00048, ctx, errmes);
    formulas::formula(kS00049, every_pass, s00049, ctx, errmes);
    formulas::formula(kS00050, every_pass, s00050, ctx, errmes);
    formulas::formula(kS00051, every_pass, s00051, ctx, errmes);
    formulas::formula(kS00052, every_pass, s00052, ctx, errmes);
    formulas::formula(kS00053, gated, s00053, ctx, errmes);
    formulas::formula(kS00054, gated, s00054, ctx, errmes);
    formulas::formula(kS00055, gated, s00055, ctx, errmes);
    formulas::formula(kS00056, gated, s00056, ctx, errmes);
    formulas::formula(kS00057, gated, s00057, ctx, errmes);
    formulas::formula(kS00058, gated, s00058, ctx, errmes);
    formulas::formula(kS00059, gated, s00059, ctx, errmes);
}

}  // namespace model::brantel
