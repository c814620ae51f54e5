// Formula group 1 of the Brantel model: the first sets and subsets, the first
// reads, the flag ISIRRI, the land and water value aggregates and their
// shares.
#include "models/brantel/group01.h"

#include <cstddef>
#include <cstdint>

#include "models/brantel/groups.h"

namespace model::brantel {

namespace {

using formulas::formula_state;

constexpr std::int32_t kG = 6;  // set of index g
constexpr std::int32_t kL = 7;  // set of index l

std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i - 1); }

// Calls fn(g, l, k) for every element (g, l) of sets 6 x 7, l outermost, with
// k the element's offset in a column-major (g, l) array.
template <class Fn>
void each_gl(formula_state& f, Fn fn) {
    const std::int64_t ng = f.size(kG);
    const std::int64_t nl = f.size(kL);
    for (std::int64_t l = 1; l <= nl; ++l) {
        for (std::int64_t g = 1; g <= ng; ++g) {
            fn(g, l, static_cast<std::size_t>((g - 1) + (l - 1) * ng));
        }
    }
}

// x(g, l) = a(g, l) + b(g, l), or a(g, l) - b(g, l) when subtract, in
// single precision.
void add_gl(formula_state& f, std::int32_t x, std::int32_t a, std::int32_t b, bool subtract = false) {
    auto xs = f.real(x);
    const auto as = f.real(a);
    const auto bs = f.real(b);
    each_gl(f, [&](std::int64_t, std::int64_t, std::size_t k) { xs[k] = subtract ? as[k] - bs[k] : as[k] + bs[k]; });
}

// x(g) = sum(l in set 7: a(g, l)), in double from 0.0, l ascending.
void sum_over_l(formula_state& f, std::int32_t x, std::int32_t a) {
    auto xs = f.real(x);
    const auto as = f.real(a);
    const std::int64_t ng = f.size(kG);
    const std::int64_t nl = f.size(kL);
    for (std::int64_t g = 1; g <= ng; ++g) {
        double sum = 0.0;
        for (std::int64_t l = 1; l <= nl; ++l) sum += static_cast<double>(as[at(g + (l - 1) * ng)]);
        xs[at(g)] = formula_state::stored(sum);
    }
}

// x(g, l) = num(g, l) / den(g, l), or den(g) when den_by_g.
void share_gl(formula_state& f, std::int32_t x, std::int32_t num, std::int32_t den, bool den_by_g = false) {
    auto xs = f.real(x);
    const auto ns = f.real(num);
    const auto ds = f.real(den);
    const std::int64_t ng = f.size(kG);
    // Each element is its own quotient: the elements are cut into blocks of
    // the threads, l outermost as in the plain loop, so that the first
    // failing division is the plain loop's.
    f.cells(ng, f.size(kL), [&](std::int64_t g, std::int64_t l) {
        const auto k = static_cast<std::size_t>((g - 1) + (l - 1) * ng);
        const double d = static_cast<double>(den_by_g ? ds[at(g)] : ds[k]);
        xs[k] = formula_state::stored(f.divide(static_cast<double>(ns[k]), d, 1, {{"g", kG, g}, {"l", kL, l}}));
    });
}

}  // namespace

void s00001(formula_state& f) { f.real(2)[at(f.element(4))] = 1.0F; }
void s00002(formula_state& f) { f.real(2)[at(f.element(5))] = 0.0F; }
void s00003(formula_state& f) { add_gl(f, 5, 8, 9); }
void s00004(formula_state& f) { add_gl(f, 11, 5, 6); }
void s00005(formula_state& f) { add_gl(f, 12, 4, 11); }
void s00006(formula_state& f) { add_gl(f, 7, 10, 12, /*subtract=*/true); }
void s00007(formula_state& f) { sum_over_l(f, 13, 4); }
void s00008(formula_state& f) { share_gl(f, 15, 4, 10); }
void s00009(formula_state& f) { share_gl(f, 16, 7, 10); }
void s00010(formula_state& f) { share_gl(f, 17, 5, 10); }
void s00011(formula_state& f) { share_gl(f, 18, 6, 10); }
void s00012(formula_state& f) { sum_over_l(f, 14, 3); }
void s00013(formula_state& f) { share_gl(f, 19, 4, 12); }
void s00014(formula_state& f) { share_gl(f, 20, 11, 12); }
void s00015(formula_state& f) { share_gl(f, 21, 5, 11); }
void s00016(formula_state& f) { share_gl(f, 22, 6, 11); }
void s00017(formula_state& f) { share_gl(f, 24, 4, 13, true); }
void s00018(formula_state& f) { share_gl(f, 23, 3, 14, true); }

void m00001(formula_group_context& ctx, std::string& errmes) {
    using namespace formulas;
    set_statement(4, ctx, errmes);
    set_statement(5, ctx, errmes);
    set_statement(6, ctx, errmes);
    subset_statement(7, errmes);
    set_statement(8, ctx, errmes);
    subset_statement(9, errmes);
    set_statement(10, ctx, errmes);
    set_statement(11, ctx, errmes);
    set_statement(12, ctx, errmes);
    set_statement(13, ctx, errmes);
    subset_statement(14, errmes);
    data_statement(16, errmes);
    set_statement(18, ctx, errmes);
    subset_statement(19, errmes);
    formula(kS00001, /*gated=*/true, s00001, ctx, errmes);
    set_statement(21, ctx, errmes);
    subset_statement(22, errmes);
    formula(kS00002, /*gated=*/true, s00002, ctx, errmes);
    for (const std::int32_t ig : {79, 80, 81, 82, 83, 84}) data_statement(ig, errmes);
    formula(kS00003, /*gated=*/false, s00003, ctx, errmes);
    formula(kS00004, /*gated=*/false, s00004, ctx, errmes);
    formula(kS00005, /*gated=*/false, s00005, ctx, errmes);
    formula(kS00006, /*gated=*/true, s00006, ctx, errmes);
    formula(kS00007, /*gated=*/false, s00007, ctx, errmes);
    division_default(0.25F);
    formula(kS00008, /*gated=*/false, s00008, ctx, errmes);
    formula(kS00009, /*gated=*/false, s00009, ctx, errmes);
    formula(kS00010, /*gated=*/false, s00010, ctx, errmes);
    formula(kS00011, /*gated=*/false, s00011, ctx, errmes);
    formula(kS00012, /*gated=*/false, s00012, ctx, errmes);
    division_default(0.5F);
    formula(kS00013, /*gated=*/false, s00013, ctx, errmes);
    formula(kS00014, /*gated=*/false, s00014, ctx, errmes);
    division_default(0.5F);
    formula(kS00015, /*gated=*/false, s00015, ctx, errmes);
    formula(kS00016, /*gated=*/false, s00016, ctx, errmes);
    formula(kS00017, /*gated=*/false, s00017, ctx, errmes);
    formula(kS00018, /*gated=*/false, s00018, ctx, errmes);
}

}  // namespace model::brantel
