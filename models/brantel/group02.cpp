// Formula group 2 of the Brantel model: its driver m00002, which carries out
// statements 123 to 303 in model order, and the statement routines s00019 to
// s00039 of the formulas on MYX lines 651 to 1159. The group builds the water
// shares, the crop values, quantities and prices by crop market and region
// (through the mappings c00041, c00042 and c00001), the consumer prices and
// quantities per head, the elasticities adhocEINC and adhocEOP (a constant
// plus a slope times LOGE of INC_PC) and their copies, the shares SHRQDCROPr
// of QDCROPr by element of set 14, and ISLOCAL at its named element.
//
// Arithmetic: single-precision values; sums in double from 0.0 in ascending
// order, rounded once when stored; quotients in double. Loops run with the
// last argument outermost, except SHRQDCROPr (r outer, m inner), whose
// denominator is summed once per r; the loop order decides which failing
// element an error report names.
#include "models/brantel/group02.h"

#include <cstdint>
#include <string_view>

#include "models/brantel/cells_by_row.h"
#include "models/brantel/groups.h"

namespace model::brantel {

namespace {

using formulas::formula_state;
using formulas::index_at;

// The sets of this group by their numbers in the model's set table, named by
// the index that runs over them.
constexpr std::int32_t set_r = 1;
constexpr std::int32_t set_i = 2;
constexpr std::int32_t set_a = 3;   // only summed over (QDCROPr)
constexpr std::int32_t set_g = 6;
constexpr std::int32_t set_l = 7;
constexpr std::int32_t set_m = 11;
constexpr std::int32_t set_n = 14;  // "m" as SHRQDCROPr's argument, "n" when summed over

// Offset of element (p, q) of a two-argument array whose first set has n
// elements (positions from 1).
constexpr std::int64_t at2(std::int64_t p, std::int64_t q, std::int64_t n) { return (p - 1) + (q - 1) * n; }

// QWATSRFgl and QWATGRDgl: the constant 0.000001 at every g of the column
// e[5]; the other columns keep their values.
void constant_column(formula_state& f, std::int32_t csno) {
    const std::int64_t ng = f.size(set_g);
    const std::int64_t l = f.element(5);
    auto x = f.real(csno);
    for (std::int64_t g = 1; g <= ng; ++g) x[at2(g, l, ng)] = 0.000001F;
}

// SHR_SinSGgl and SHR_GinSGgl: part / (VWATSRFgl + VWATGRDgl), the
// denominator added in single precision before it is widened.
void water_share(formula_state& f, std::int32_t part_csno, std::int32_t share_csno) {
    const std::int64_t ng = f.size(set_g);
    const std::int64_t nl = f.size(set_l);
    const auto srf = f.real(8);
    const auto grd = f.real(9);
    const auto part = f.real(part_csno);
    auto share = f.real(share_csno);
    // Each element is its own quotient: the elements are cut into blocks of
    // the threads in storage order (l outermost, as in the plain loop), so
    // that the first failing division is the plain loop's.
    f.cells(ng, nl, [&](std::int64_t g, std::int64_t l) {
        const std::int64_t k = at2(g, l, ng);
        const float den = srf[k] + grd[k];
        share[k] = formula_state::stored(f.divide(part[k], den, 1, {index_at{"g", set_g, g}, index_at{"l", set_l, l}}));
    });
}

// VCROPm and QCROPm: for each m, the sum over l of the sum over the g that
// c00041 sends to m of a (g, l) coefficient; each inner sum starts from 0 on
// its own.
void crop_market_total(formula_state& f, std::int32_t value_csno, std::int32_t total_csno) {
    const std::int64_t nm = f.size(set_m);
    const std::int64_t ng = f.size(set_g);
    const std::int64_t nl = f.size(set_l);
    const auto market_of = f.integer(41);
    const auto value = f.real(value_csno);
    auto total = f.real(total_csno);
    const cells_by_row cells(market_of, ng, static_cast<std::int32_t>(nm));
    for (std::int64_t m = 1; m <= nm; ++m) {
        double sum_l = 0.0;
        for (std::int64_t l = 1; l <= nl; ++l) {
            double sum_g = 0.0;
            for (const std::int32_t g : cells(m)) sum_g += value[at2(g, l, ng)];
            sum_l += sum_g;
        }
        total[m - 1] = formula_state::stored(sum_l);
    }
}

// VCROPr and QCROPr: for each r, the sum of a market total over the m that
// c00042 sends to r.
void crop_region_total(formula_state& f, std::int32_t market_csno, std::int32_t total_csno) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t nm = f.size(set_m);
    const auto region_of = f.integer(42);
    const auto market = f.real(market_csno);
    auto total = f.real(total_csno);
    const cells_by_row markets(region_of, nm, static_cast<std::int32_t>(nr));
    for (std::int64_t r = 1; r <= nr; ++r) {
        double sum = 0.0;
        for (const std::int32_t m : markets(r)) sum += market[static_cast<std::size_t>(m - 1)];
        total[r - 1] = formula_state::stored(sum);
    }
}

// A one-argument quotient num(x) / den(x) over set `set` with index `name`;
// every zero denominator is an error.
void quotient_1(formula_state& f, std::int32_t set, std::string_view name, std::int32_t num_csno,
                std::int32_t den_csno, std::int32_t out_csno) {
    const std::int64_t n = f.size(set);
    const auto num = f.real(num_csno);
    const auto den = f.real(den_csno);
    auto out = f.real(out_csno);
    for (std::int64_t x = 1; x <= n; ++x) {
        out[x - 1] = formula_state::stored(f.divide(num[x - 1], den[x - 1], 1, {index_at{name, set, x}}));
    }
}

// adhocEINC and adhocEOP: constant + slope * LOGE(INC_PC(r)) in double, the
// constant and the slope being the columns e[6] and e[7] of coef_csno; the
// argument is tested anew at every (i, r).
void log_income(formula_state& f, std::int32_t coef_csno, std::int32_t out_csno) {
    const std::int64_t ni = f.size(set_i);
    const std::int64_t nr = f.size(set_r);
    const auto inc_pc = f.real(58);
    const auto coef = f.real(coef_csno);
    auto out = f.real(out_csno);
    if (ni == 0 || nr == 0) return;
    const std::int64_t constant = f.element(6);
    const std::int64_t slope = f.element(7);
    for (std::int64_t r = 1; r <= nr; ++r) {
        for (std::int64_t i = 1; i <= ni; ++i) {
            const double log_inc = f.loge(inc_pc[r - 1], 1, {index_at{"i", set_i, i}, index_at{"r", set_r, r}});
            const double v = static_cast<double>(coef[at2(i, constant, ni)]) +
                             static_cast<double>(coef[at2(i, slope, ni)]) * log_inc;
            out[at2(i, r, ni)] = formula_state::stored(v);
        }
    }
}

// EINC and EOP: a copy of an (i, r) coefficient, r outer and i inner.
void copy_ir(formula_state& f, std::int32_t from_csno, std::int32_t to_csno) {
    const std::int64_t ni = f.size(set_i);
    const std::int64_t nr = f.size(set_r);
    const auto from = f.real(from_csno);
    auto to = f.real(to_csno);
    for (std::int64_t r = 1; r <= nr; ++r) {
        for (std::int64_t i = 1; i <= ni; ++i) to[at2(i, r, ni)] = from[at2(i, r, ni)];
    }
}

}  // namespace

void s00019(formula_state& f) { constant_column(f, 34); }

void s00020(formula_state& f) { constant_column(f, 35); }

void s00021(formula_state& f) { water_share(f, 8, 36); }

void s00022(formula_state& f) { water_share(f, 9, 37); }

void s00023(formula_state& f) { crop_market_total(f, 10, 48); }

void s00024(formula_state& f) { crop_market_total(f, 33, 47); }

void s00025(formula_state& f) { quotient_1(f, set_m, "m", 48, 47, 46); }

void s00026(formula_state& f) { crop_region_total(f, 48, 45); }

void s00027(formula_state& f) { crop_region_total(f, 47, 43); }

void s00028(formula_state& f) { quotient_1(f, set_r, "r", 45, 43, 44); }

void s00029(formula_state& f) {
    const std::int64_t ng = f.size(set_g);
    const std::int64_t nl = f.size(set_l);
    const auto pcropr = f.real(44);
    auto pcropgl = f.real(32);
    for (std::int64_t l = 1; l <= nl; ++l) {
        for (std::int64_t g = 1; g <= ng; ++g) pcropgl[at2(g, l, ng)] = pcropr[f.mapped(1, g, set_r) - 1];
    }
}

void s00030(formula_state& f) {
    const std::int64_t ni = f.size(set_i);
    const std::int64_t nr = f.size(set_r);
    const auto qcons = f.real(54);
    const auto vcons = f.real(55);
    auto p = f.real(56);
    for (std::int64_t r = 1; r <= nr; ++r) {
        for (std::int64_t i = 1; i <= ni; ++i) {
            const std::int64_t k = at2(i, r, ni);
            p[k] = formula_state::stored(
                f.divide(vcons[k], qcons[k], 1, {index_at{"i", set_i, i}, index_at{"r", set_r, r}}));
        }
    }
}

void s00031(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const auto qcropr = f.real(43);
    const auto vcropr = f.real(45);
    auto pcrop = f.real(57);
    double value = 0.0;
    for (std::int64_t r = 1; r <= nr; ++r) value += vcropr[r - 1];
    double quantity = 0.0;
    for (std::int64_t r = 1; r <= nr; ++r) quantity += qcropr[r - 1];
    pcrop[0] = formula_state::stored(f.divide(value, quantity, 1, {}));
}

void s00032(formula_state& f) {
    const std::int64_t ni = f.size(set_i);
    const std::int64_t nr = f.size(set_r);
    const auto qcons = f.real(54);
    const auto pop = f.real(59);
    auto qpc = f.real(60);
    for (std::int64_t r = 1; r <= nr; ++r) {
        const double head_count = pop[r - 1];
        for (std::int64_t i = 1; i <= ni; ++i) {
            const std::int64_t k = at2(i, r, ni);
            qpc[k] = formula_state::stored(
                f.divide(qcons[k], head_count, 1, {index_at{"i", set_i, i}, index_at{"r", set_r, r}}));
        }
    }
}

void s00033(formula_state& f) { log_income(f, 61, 63); }

void s00034(formula_state& f) { log_income(f, 62, 64); }

void s00035(formula_state& f) { copy_ir(f, 63, 65); }

void s00036(formula_state& f) { copy_ir(f, 64, 66); }

void s00037(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const auto pcropr = f.real(44);
    auto pcropr_loc = f.real(71);
    for (std::int64_t r = 1; r <= nr; ++r) pcropr_loc[r - 1] = pcropr[r - 1];
}

void s00038(formula_state& f) {
    const std::int64_t nr = f.size(set_r);
    const std::int64_t na = f.size(set_a);
    const std::int64_t nn = f.size(set_n);
    const auto qdcropr = f.real(69);
    auto share = f.real(72);
    // QDCROPr(r, a, n) over sets 1, 3 and 14.
    const auto q = [&](std::int64_t r, std::int64_t a, std::int64_t n) {
        return qdcropr[(r - 1) + (a - 1) * nr + (n - 1) * nr * na];
    };
    for (std::int64_t r = 1; r <= nr; ++r) {
        // The denominator does not depend on m: summed once for each r.
        double all = 0.0;
        for (std::int64_t a = 1; a <= na; ++a) {
            double over_n = 0.0;
            for (std::int64_t n = 1; n <= nn; ++n) over_n += q(r, a, n);
            all += over_n;
        }
        for (std::int64_t m = 1; m <= nn; ++m) {
            double part = 0.0;
            for (std::int64_t a = 1; a <= na; ++a) part += q(r, a, m);
            share[at2(r, m, nr)] =
                formula_state::stored(f.divide(part, all, 1, {index_at{"r", set_r, r}, index_at{"m", set_n, m}}));
        }
    }
}

void s00039(formula_state& f) {
    auto islocal = f.real(73);
    islocal[f.element(8) - 1] = 1.0F;
}

// The driver: statements 123 to 303 in model order.
void m00002(formula_group_context& ctx, std::string& errmes) {
    using formulas::data_statement;
    using formulas::division_default;
    using formulas::formula;
    using formulas::mapping_check;
    using formulas::set_statement;
    using formulas::subset_statement;
    constexpr bool gated = true;      // under the first-pass gate
    constexpr bool every_pass = false;

    for (const std::int32_t ig : {123, 124, 125, 126, 127, 128, 129, 152, 153, 154}) data_statement(ig, errmes);
    formula(kS00019, gated, s00019, ctx, errmes);
    formula(kS00020, gated, s00020, ctx, errmes);
    division_default(0.5F);
    formula(kS00021, every_pass, s00021, ctx, errmes);
    formula(kS00022, every_pass, s00022, ctx, errmes);
    for (const std::int32_t ig : {166, 167, 168}) data_statement(ig, errmes);
    set_statement(198, ctx, errmes);
    for (const std::int32_t ig : {200, 202, 217, 218}) data_statement(ig, errmes);
    mapping_check(41, errmes);
    formula(kS00023, gated, s00023, ctx, errmes);
    formula(kS00024, gated, s00024, ctx, errmes);
    formula(kS00025, gated, s00025, ctx, errmes);
    mapping_check(42, errmes);
    formula(kS00026, gated, s00026, ctx, errmes);
    formula(kS00027, gated, s00027, ctx, errmes);
    formula(kS00028, gated, s00028, ctx, errmes);
    mapping_check(1, errmes);
    formula(kS00029, gated, s00029, ctx, errmes);
    for (const std::int32_t ig : {234, 237, 240, 246, 249}) data_statement(ig, errmes);
    formula(kS00030, gated, s00030, ctx, errmes);
    formula(kS00031, gated, s00031, ctx, errmes);
    for (const std::int32_t ig : {258, 261}) data_statement(ig, errmes);
    formula(kS00032, gated, s00032, ctx, errmes);
    for (const std::int32_t ig : {266, 268}) data_statement(ig, errmes);
    set_statement(270, ctx, errmes);
    subset_statement(271, errmes);
    set_statement(272, ctx, errmes);
    subset_statement(273, errmes);
    formula(kS00033, every_pass, s00033, ctx, errmes);
    formula(kS00034, every_pass, s00034, ctx, errmes);
    formula(kS00035, every_pass, s00035, ctx, errmes);
    formula(kS00036, every_pass, s00036, ctx, errmes);
    set_statement(284, ctx, errmes);
    for (const std::int32_t ig : {286, 288, 291, 294}) data_statement(ig, errmes);
    formula(kS00037, gated, s00037, ctx, errmes);
    formula(kS00038, every_pass, s00038, ctx, errmes);
    set_statement(301, ctx, errmes);
    subset_statement(302, errmes);
    formula(kS00039, gated, s00039, ctx, errmes);
}

}  // namespace model::brantel
