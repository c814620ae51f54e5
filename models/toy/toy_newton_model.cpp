// The toy model's Newton variant: its formula group (the reads of X and Y,
// the formulas of Z, T, S and the error term EY), its equation group (E_Y
// with the Newton term, E_Z, E_T), the backsolve of p_S and the updates of X
// and Y, with the statement numbers of toy_newton.desc.
#include "models/toy/toy_newton_model.h"

#include <cstddef>
#include <cstdint>

#include "equations/submatrix_runtime.h"
#include "formulas/backsolve_statements.h"
#include "formulas/update_statements.h"
#include "models/toy/toy_model.h"

namespace model::toy_newton {

namespace {

using formulas::formula_state;
using formulas::statement_info;

// The formulas: statement number, routine number, coefficient, line. The
// toy's routines compute Z, T and S the same way.
constexpr statement_info kZ{8, 1, "Z", 8, false, false};
constexpr statement_info kT{10, 2, "T", 10, false, false};
constexpr statement_info kS{12, 3, "S", 12, false, false};
constexpr statement_info kEYFormula{14, 4, "EY", 14, false, false};

// E_Y (equation 1, statement 22) and p_X: the toy's computed submatrix.
constexpr equations::submatrix_info kPX{1, 22, 1, 1, 1, "E_Y", "p_X", false};

constexpr formulas::update_info update_of_x{26, 1, "X", toy::kX, formulas::change_rule::levels, 1, 0, nullptr};
constexpr formulas::update_info update_of_y{27, 2, "Y", toy::kY, formulas::change_rule::levels, 2, 0, nullptr};

// p_S from E_S (equation 4, statement 25), variable 5.
constexpr formulas::backsolve_info backsolve_of_s{toy::s00006, "p_S", "E_S", 25, 4, 5};

void m00001(formula_group_context& ctx, std::string& errmes) {
    using namespace formulas;
    set_statement(2, ctx, errmes);
    data_statement(4, errmes);
    data_statement(6, errmes);
    formula(kZ, /*gated=*/false, toy::s00002, ctx, errmes);
    formula(kT, /*gated=*/false, toy::s00003, ctx, errmes);
    formula(kS, /*gated=*/false, toy::s00004, ctx, errmes);
    formula(kEYFormula, /*gated=*/false, s00004, ctx, errmes);
}

void m00002(equation_group_context& ctx, std::string& errmes) {
    using equations::equation_call;
    const equation_call records = equation_call::from_records();
    equations::equation("E_Y", {equation_call::computed(kPX, toy::s00005), records, records}, ctx, errmes);
    equations::equation("E_Z", {records, records, records}, ctx, errmes);
    equations::equation("E_T", {records, records}, ctx, errmes);
}

void m00003(backsolve_group_context& ctx, std::string& errmes) {
    formulas::backsolve_row(backsolve_of_s, ctx, errmes);
}

void m00004(update_group_context& ctx, std::string& errmes) {
    formulas::update_row(update_of_x, ctx, errmes);
    formulas::update_row(update_of_y, ctx, errmes);
}

}  // namespace

void s00004(formula_state& f) {
    auto ey = f.real(kEY);
    const auto x = f.real(toy::kX);
    const auto y = f.real(toy::kY);
    for (std::int64_t c = 1; c <= f.size(toy::kCom); ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        const double xc = x[i];
        ey[i] = formula_state::stored(100.0 * (static_cast<double>(y[i]) - xc * xc));
    }
}

std::unique_ptr<model_procedures> make_toy_newton_model() {
    return toy::make_toy_shaped_model({m00001, m00002, m00003, m00004});
}

}  // namespace model::toy_newton
