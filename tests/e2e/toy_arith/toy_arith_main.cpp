// The toy model with S computed as LOGE(Y(c)) + X(c)^0.5: the toy's tables,
// data and equations, and a formula whose logarithm fails when some Y is
// not above zero (X zero) and whose power fails when some X is negative.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "driver/driver.h"
#include "formulas/statements.h"
#include "models/toy/toy_model.h"

namespace {

using formulas::formula_state;
using namespace model::toy;

// S(c) = LOGE(Y(c)) + X(c)^0.5: the logarithm first (LOGE number 1), then the
// power (power number 1), summed in double.
void s00004_arith(formula_state& f) {
    auto s = f.real(kS);
    const auto x = f.real(kX);
    const auto y = f.real(kY);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        const double logarithm = f.loge(static_cast<double>(y[i]), 1, {{"c", kCom, c}});
        const double root = f.power(static_cast<double>(x[i]), 0.5, 1, {{"c", kCom, c}});
        s[i] = formula_state::stored(logarithm + root);
    }
}

void m00001_arith(model::formula_group_context& ctx, std::string& errmes) {
    using namespace formulas;
    set_statement(2, ctx, errmes);
    data_statement(4, errmes);
    formula(kS00001, /*gated=*/false, s00001, ctx, errmes);
    formula(kS00002, /*gated=*/false, s00002, ctx, errmes);
    formula(kS00003, /*gated=*/false, s00003, ctx, errmes);
    formula(kS00004, /*gated=*/false, s00004_arith, ctx, errmes);
}

std::unique_ptr<model::model_procedures> make_toy_arith_model() {
    return make_toy_shaped_model({m00001_arith, m00002, m00003, m00004});
}

}  // namespace

int main(int argc, char** argv) { return driver::program_main(argc, argv, make_toy_arith_model); }
