// The toy model's homogeneous variant: its formula group (Y = 3 X, then the
// toy's formulas of Z, T and S) and its equation group, which takes every
// submatrix from the stored records; the backsolve and the update are the
// toy's.
#include "models/toy/toy_homo_model.h"

#include <cstddef>
#include <cstdint>

#include "equations/submatrix_runtime.h"
#include "model_tables/statement_table.h"
#include "models/toy/toy_model.h"

namespace model::toy_homo {

namespace {

void m00001(formula_group_context& ctx, std::string& errmes) {
    using namespace formulas;
    set_statement(2, ctx, errmes);
    data_statement(4, errmes);
    formula(toy::kS00001, /*gated=*/false, s00001, ctx, errmes);
    formula(toy::kS00002, /*gated=*/false, toy::s00002, ctx, errmes);
    formula(toy::kS00003, /*gated=*/false, toy::s00003, ctx, errmes);
    formula(toy::kS00004, /*gated=*/false, toy::s00004, ctx, errmes);
}

void m00002(equation_group_context& ctx, std::string& errmes) {
    using equations::equation_call;
    const equation_call records = equation_call::from_records();
    equations::equation("E_Y", {records, records}, ctx, errmes);
    equations::equation("E_Z", {records, records, records}, ctx, errmes);
    equations::equation("E_T", {records, records}, ctx, errmes);
}

}  // namespace

void s00001(formulas::formula_state& f) {
    auto y = f.real(toy::kY);
    const auto x = f.real(toy::kX);
    for (std::int64_t c = 1; c <= f.size(toy::kCom); ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        y[i] = 3.0F * x[i];
    }
}

std::unique_ptr<model_procedures> make_toy_homo_model() {
    return toy::make_toy_shaped_model({m00001, m00002, toy::m00003, toy::m00004});
}

}  // namespace model::toy_homo
