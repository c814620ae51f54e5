// The quota model's code: its formula group, its equation group with the
// computed submatrix routines, and the model procedures that the program
// registers.
#include "models/quota/quota_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "data/components.h"
#include "model/one_group_model.h"
#include "model_tables/formula_tables.h"
#include "model_tables/statement_table.h"
#include "models/quota/identity.h"

namespace model::quota {

namespace {

using formulas::formula_state;
using equations::submatrix_state;

std::size_t quota_at(std::int64_t i) { return static_cast<std::size_t>(i - 1); }

[[noreturn]] void quota_program_error(const char* routine, const std::string& text) {
    base::error_stop(routine, text, base::prog_err_id);
    throw std::logic_error(text);
}

// ---- the formulas --------------------------------------------------------

struct quota_formula {
    std::string_view coefficient;
    std::int32_t csno = 0;
    formulas::statement_routine routine = nullptr;
};

// The formulas by their table number.
constexpr std::array<quota_formula, 7> quota_formulas{{
    {"Q", kQ, s00001},
    {"EQ", kEQ, s00002},
    {"SQ", kSQ, s00003},
    {"S", kS, s00004},
    {"D", kD, s00005},
    {"EC", kEC, s00006},
    {"SC", kSC, s00007},
}};

// ---- the submatrices -----------------------------------------------------

constexpr std::array<std::string_view, 7> quota_equation_names{"E_Q",   "E_QUOTA@E", "E_QUOTA", "E_S",
                                                               "E_D",   "E_CEIL@E",  "E_CEIL"};
constexpr std::array<std::string_view, 12> quota_variable_names{"p_PW", "p_TQ", "p_Q",   "c_EQ",   "d_QUOTA",
                                                                "p_B",  "p_P",  "p_S",   "p_D",    "c_EC",
                                                                "d_CEIL", "$del_Comp"};

// The levels of real coefficient csno over COM, for submatrix routine
// `routine`: checked to hold a value for every element of COM (a program
// error otherwise, never a read past the array).
const float* levels_over_com(std::int32_t csno, std::int32_t n, submatrix_state& s, const char* routine) {
    const model_tables::real_view r = data::coefficient_storage(csno, s.errmes()).r;
    if (r.size() < n || (n > 0 && r.first == nullptr)) {
        quota_program_error(routine, "E-Coefficient " + std::to_string(csno) +
                                         " has fewer values than set COM has elements");
    }
    return r.first;
}

// The state of row c as the state coefficient holds it: one of the two
// states the complementarity's type allows (a program error otherwise).
int row_state(float value, int first, int second, const char* routine, std::int32_t c) {
    if (value == static_cast<float>(first)) return first;
    if (value == static_cast<float>(second)) return second;
    quota_program_error(routine, "E-State " + std::to_string(value) + " of component " + std::to_string(c) +
                                     " is neither " + std::to_string(first) + " nor " + std::to_string(second));
}

// What the state-dependent rows of one complementarity read: the state
// coefficient and the two states it may hold, the state in which the
// variable sits on its bound, the variable's and the expression's levels and
// the bound.
struct quota_state_rows {
    std::int32_t state = 0;
    int first = 0;
    int second = 0;
    int at_bound = 0;
    std::int32_t variable = 0;
    std::int32_t expression = 0;
    float bound = 0.0F;
};
constexpr quota_state_rows quota_rows{kSQ, 1, 2, 1, kTQ, kEQ, kQuotaLower};
constexpr quota_state_rows ceil_rows{kSC, 2, 3, 3, kP, kEC, kCeilUpper};

// The rows of one state-dependent submatrix: for row c of COM, entry
// value(at_bound, c) in column column(c).
template <typename Column, typename Entry>
void state_rows(submatrix_state& s, const quota_state_rows& r, const char* routine, Column column, Entry value) {
    const std::int32_t n = s.size(kCom);
    const float* state = levels_over_com(r.state, n, s, routine);
    for (std::int32_t c = 1; c <= n; ++c) {
        s.begin_row(c);
        const bool at_bound = row_state(state[c - 1], r.first, r.second, routine, c) == r.at_bound;
        s.entry(column(c), value(at_bound, c));
        s.end_row();
    }
}

// The variable's column: its levels value in a row at the bound (the
// variable is held there), 0 elsewhere.
void variable_column(submatrix_state& s, const quota_state_rows& r, const char* routine) {
    const float* v = levels_over_com(r.variable, s.size(kCom), s, routine);
    state_rows(
        s, r, routine, [](std::int32_t c) { return c; },
        [v](bool at_bound, std::int32_t c) { return at_bound ? v[c - 1] : 0.0F; });
}

// The expression variable's column: 100 in a row inside the bound (the
// expression is held at zero), 0 elsewhere.
void expression_column(submatrix_state& s, const quota_state_rows& r, const char* routine) {
    state_rows(
        s, r, routine, [](std::int32_t c) { return c; },
        [](bool at_bound, std::int32_t) { return at_bound ? 0.0F : 100.0F; });
}

// The column of the scalar "$del_Comp": -100 (bound - variable) in a row at
// the bound, 100 expression elsewhere, so that a shock of 1 moves the
// variable onto its bound or the expression to zero.
void shift_column(submatrix_state& s, const quota_state_rows& r, const char* routine) {
    const std::int32_t n = s.size(kCom);
    const float* v = levels_over_com(r.variable, n, s, routine);
    const float* x = levels_over_com(r.expression, n, s, routine);
    const float bound = r.bound;
    state_rows(
        s, r, routine, [](std::int32_t) { return 1; },
        [v, x, bound](bool at_bound, std::int32_t c) {
            return at_bound ? -100.0F * (bound - v[c - 1]) : 100.0F * x[c - 1];
        });
}

// The facts of a computed submatrix of equation e (statement ig) and
// variable v. Every equation and variable is in the condensed system, under
// its own number.
equations::submatrix_info state_submatrix_info(std::int32_t e, std::int32_t v, std::int32_t ig) {
    return {e, ig, v, e, v, quota_equation_names[quota_at(e)], quota_variable_names[quota_at(v)], false};
}

}  // namespace

// ---- the formula routines --------------------------------------------------

// Q(c) = AQ(c) * PW(c) / TQ(c): the product in single precision, the
// quotient in double under the division rule, rounded once.
void s00001(formula_state& f) {
    auto q = f.real(kQ);
    const auto aq = f.real(kAQ);
    const auto pw = f.real(kPW);
    const auto tq = f.real(kTQ);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) {
        const float num = aq[quota_at(c)] * pw[quota_at(c)];
        q[quota_at(c)] = formula_state::stored(
            f.divide(static_cast<double>(num), static_cast<double>(tq[quota_at(c)]), 1, {{"c", kCom, c}}));
    }
}

// EQ(c) = QMAX(c) - Q(c), in single precision.
void s00002(formula_state& f) {
    auto eq = f.real(kEQ);
    const auto qmax = f.real(kQMAX);
    const auto q = f.real(kQ);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) eq[quota_at(c)] = qmax[quota_at(c)] - q[quota_at(c)];
}

// SQ(c): the state of QUOTA at c.
void s00003(formula_state& f) {
    auto sq = f.real(kSQ);
    const auto tq = f.real(kTQ);
    const auto eq = f.real(kEQ);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) sq[quota_at(c)] = quota_state(tq[quota_at(c)], eq[quota_at(c)]);
}

// S(c) = AS(c) * P(c), in single precision.
void s00004(formula_state& f) {
    auto sv = f.real(kS);
    const auto as = f.real(kAS);
    const auto p = f.real(kP);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) sv[quota_at(c)] = as[quota_at(c)] * p[quota_at(c)];
}

// D(c) = B(c) / P(c), the quotient in double under the division rule.
void s00005(formula_state& f) {
    auto d = f.real(kD);
    const auto b = f.real(kB);
    const auto p = f.real(kP);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) {
        d[quota_at(c)] = formula_state::stored(f.divide(static_cast<double>(b[quota_at(c)]),
                                                        static_cast<double>(p[quota_at(c)]), 1, {{"c", kCom, c}}));
    }
}

// EC(c) = S(c) - D(c), in single precision.
void s00006(formula_state& f) {
    auto ec = f.real(kEC);
    const auto sv = f.real(kS);
    const auto d = f.real(kD);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) ec[quota_at(c)] = sv[quota_at(c)] - d[quota_at(c)];
}

// SC(c): the state of CEIL at c.
void s00007(formula_state& f) {
    auto sc = f.real(kSC);
    const auto p = f.real(kP);
    const auto ec = f.real(kEC);
    for (std::int64_t c = 1; c <= f.size(kCom); ++c) sc[quota_at(c)] = ceil_state(p[quota_at(c)], ec[quota_at(c)]);
}

// TQ at its lower bound while TQ - EQ falls below it: with EQ >= 0 that is
// TQ = 1 and a slack quota; else the quota binds and EQ is driven to zero.
float quota_state(float tq, float eq) {
    const float cv = tq - eq;
    return static_cast<double>(cv) < static_cast<double>(kQuotaLower) ? 1.0F : 2.0F;
}

// P inside its upper bound while P - EC does not exceed it: with EC <= 0 at
// the bound that is P < 1.1 and a cleared market; else P sits at 1.1.
float ceil_state(float p, float ec) {
    const float cv = p - ec;
    return static_cast<double>(cv) <= static_cast<double>(kCeilUpper) ? 2.0F : 3.0F;
}

// ---- the submatrix routines ------------------------------------------------

// E_QUOTA, by the state SQ(c) of row c:
//   state 1: TQ p_TQ - 100 (1 - TQ) $del_Comp + 100 d_QUOTA = 0
//   state 2: 100 c_EQ + 100 EQ $del_Comp + 100 d_QUOTA = 0
void s00008(submatrix_state& s) { variable_column(s, quota_rows, "S00008"); }
void s00009(submatrix_state& s) { expression_column(s, quota_rows, "S00009"); }
void s00010(submatrix_state& s) { shift_column(s, quota_rows, "S00010"); }

// E_CEIL, by the state SC(c) of row c:
//   state 2: 100 c_EC + 100 EC $del_Comp + 100 d_CEIL = 0
//   state 3: P p_P - 100 (1.1 - P) $del_Comp + 100 d_CEIL = 0
void s00011(submatrix_state& s) { variable_column(s, ceil_rows, "S00011"); }
void s00012(submatrix_state& s) { expression_column(s, ceil_rows, "S00012"); }
void s00013(submatrix_state& s) { shift_column(s, ceil_rows, "S00013"); }

std::int32_t statement_of(std::string_view kind, std::int32_t tbn) {
    const auto& ig = model_tables::ig;
    for (std::int32_t k = 1; k <= ig.numig; ++k) {
        if (base::trim_right(ig.igtp(k)) == kind && ig.igtbn(k) == tbn) return k;
    }
    quota_program_error("quota", "E-No statement of kind " + std::string(kind) + " number " + std::to_string(tbn) +
                                     " in the statement table");
}

// The statements of the formula group in model order: the set, the reads
// (and any write or display a description adds), the formulas, the initial
// ones under the first-pass gate.
void m00001(formula_group_context& ctx, std::string& errmes) {
    const auto& ig = model_tables::ig;
    for (std::int32_t k = 1; k <= ig.numig; ++k) {
        const std::string_view kind = base::trim_right(ig.igtp(k));
        if (kind == "st") {
            formulas::set_statement(k, ctx, errmes);
        } else if (kind == "rd" || kind == "wr" || kind == "ds") {
            formulas::data_statement(k, errmes);
        } else if (kind == "fm") {
            const std::int32_t tbn = ig.igtbn(k);
            if (tbn < 1 || tbn > static_cast<std::int32_t>(quota_formulas.size())) {
                quota_program_error("m00001", "E-The quota model has no formula " + std::to_string(tbn));
            }
            const quota_formula& fm = quota_formulas[quota_at(tbn)];
            const formulas::statement_info info{k, tbn, fm.coefficient, ig.iglno(k), false, false};
            // An initial formula (the expression levels EQ and EC) runs in the
            // first pass only; its updates carry it from then on.
            const bool initial = model_tables::fm.fminit(tbn) == 'y';
            formulas::formula(info, initial, fm.routine, ctx, errmes);
        }
    }
}

// The seven equations in model order; every submatrix that does not depend
// on the states comes from the stored records, in the order of the
// equation's variables.
void m00002(equation_group_context& ctx, std::string& errmes) {
    using equations::equation;
    using equations::equation_call;
    const equation_call records = equation_call::from_records();
    const std::int32_t ig_quota = statement_of("eq", kE_QUOTA);
    const std::int32_t ig_ceil = statement_of("eq", kE_CEIL);
    const equations::submatrix_info tq = state_submatrix_info(kE_QUOTA, kpTQ, ig_quota);
    const equations::submatrix_info ceq = state_submatrix_info(kE_QUOTA, kcEQ, ig_quota);
    const equations::submatrix_info quota_shift = state_submatrix_info(kE_QUOTA, kDelComp, ig_quota);
    const equations::submatrix_info p = state_submatrix_info(kE_CEIL, kpP, ig_ceil);
    const equations::submatrix_info cec = state_submatrix_info(kE_CEIL, kcEC, ig_ceil);
    const equations::submatrix_info ceil_shift = state_submatrix_info(kE_CEIL, kDelComp, ig_ceil);
    equation("E_Q", {records, records, records}, ctx, errmes);
    equation("E_QUOTA@E", {records, records}, ctx, errmes);
    equation("E_QUOTA",
             {equation_call::computed(tq, s00008), equation_call::computed(ceq, s00009),
              equation_call::computed(quota_shift, s00010), records},
             ctx, errmes);
    equation("E_S", {records, records}, ctx, errmes);
    equation("E_D", {records, records, records}, ctx, errmes);
    equation("E_CEIL@E", {records, records, records}, ctx, errmes);
    equation("E_CEIL",
             {equation_call::computed(p, s00011), equation_call::computed(cec, s00012),
              equation_call::computed(ceil_shift, s00013), records},
             ctx, errmes);
}

std::unique_ptr<model_procedures> make_quota_model() {
    return std::make_unique<one_group_model>(quota_identity, one_group_drivers{m00001, m00002, nullptr, m00003});
}

}  // namespace model::quota
