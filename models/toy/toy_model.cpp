// The toy model's code: its formula group, its equation group with the one
// computed submatrix routine, and the model procedures that the program
// registers.
#include "models/toy/toy_model.h"

#include <cstddef>
#include <cstdint>

#include "base/reporters.h"
#include "base/termination.h"
#include "data/components.h"
#include "model/one_group_model.h"
#include "model_tables/statement_table.h"
#include "models/toy/identity.h"

namespace model::toy {

namespace {

using formulas::formula_state;

std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i - 1); }

}  // namespace

// Y(c) = X(c) * X(c), in single precision.
void s00001(formula_state& f) {
    auto y = f.real(kY);
    const auto x = f.real(kX);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) y[at(c)] = x[at(c)] * x[at(c)];
}

// Z(c) = X(c) + Y(c), in single precision.
void s00002(formula_state& f) {
    auto z = f.real(kZ);
    const auto x = f.real(kX);
    const auto y = f.real(kY);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) z[at(c)] = x[at(c)] + y[at(c)];
}

// T = sum(c, Z(c)), summed in double from 0 with c ascending.
void s00003(formula_state& f) {
    const auto z = f.real(kZ);
    double sum = 0.0;
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) sum += static_cast<double>(z[at(c)]);
    f.real(kT)[0] = formula_state::stored(sum);
}

// S(c) = X(c) / Z(c), the quotient in double under the division rule.
void s00004(formula_state& f) {
    auto s = f.real(kS);
    const auto x = f.real(kX);
    const auto z = f.real(kZ);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) {
        s[at(c)] = formula_state::stored(
            f.divide(static_cast<double>(x[at(c)]), static_cast<double>(z[at(c)]), 1, {{"c", kCom, c}}));
    }
}

// Row c of E_Y holds -2 X(c)^2 in column c of p_X (the variable runs over the
// equation's own set): a diagonal submatrix, one entry a row.
void s00005(equations::submatrix_state& s) {
    const model_tables::real_view x = data::coefficient_storage(kX, s.errmes()).r;
    const std::int32_t n = s.size(kCom);
    if (x.size() < n) {
        // The array must hold a value for every element of COM.
        base::set_errmes(s.errmes(), "E-Coefficient X has fewer values than set COM has elements");
        base::error_stop("S00005", s.errmes(), base::prog_err_id);
        return;
    }
    for (std::int32_t c = 1; c <= n; ++c) {
        s.begin_row(c);
        const float xc = x.first[c - 1];
        s.entry(c, -2.0F * xc * xc);
        s.end_row();
    }
}

void m00001(formula_group_context& ctx, std::string& errmes) {
    using namespace formulas;
    set_statement(2, ctx, errmes);
    data_statement(4, errmes);
    formula(kS00001, /*gated=*/false, s00001, ctx, errmes);
    formula(kS00002, /*gated=*/false, s00002, ctx, errmes);
    formula(kS00003, /*gated=*/false, s00003, ctx, errmes);
    formula(kS00004, /*gated=*/false, s00004, ctx, errmes);
    // The DISPLAY statements a description of this model may add after its
    // formulas, in model order (the toy's own description has none).
    const auto& ig = model_tables::ig;
    for (std::int32_t k = 1; k <= ig.numig; ++k) {
        if (ig.igtp(k) == "ds") data_statement(k, errmes);
    }
}

void m00002(equation_group_context& ctx, std::string& errmes) {
    using equations::equation_call;
    const equation_call records = equation_call::from_records();
    equations::equation("E_Y", {equation_call::computed(kS00005, s00005), records}, ctx, errmes);
    equations::equation("E_Z", {records, records, records}, ctx, errmes);
    equations::equation("E_T", {records, records}, ctx, errmes);
}

std::unique_ptr<model_procedures> make_toy_shaped_model(const toy_groups& groups) {
    return std::make_unique<one_group_model>(toy_identity, groups);
}

std::unique_ptr<model_procedures> make_toy_model() { return make_toy_shaped_model({m00001, m00002, m00003, m00004}); }

}  // namespace model::toy
