// Equation group 4 of the Brantel model: the group driver m00014 and the
// submatrix routines whose entries are short (a constant or one coefficient).
// The driver takes the thirteen equations in model order; within each, the
// computed submatrices come first and the stored ones (kycsm2w) after them,
// in the order of their statement numbers s00290 to s00325, which is also the
// order of the stored descriptions in the Auxiliary Statement file.
#include "models/brantel/eqgroup14.h"

#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "models/brantel/equation_access.h"
#include "models/brantel/equation_group_drivers.h"
#include "models/brantel/eqgroup14_long.h"
#include "models/brantel/indexing.h"
#include "model_tables/coefficient_tables.h"

namespace model::brantel {

namespace {

using equations::submatrix_state;
using indexing::kRegions;

constexpr std::int32_t kGoods = 2;  // set 2, the first argument of p_QCONS and p_P

// The fixed elements of subsets 4, 5, 11, 13 and 15.
constexpr std::int32_t kE4 = 4, kE5 = 5, kE11 = 11, kE13 = 13, kE15 = 15;

// Column (a, i) of a variable over set 2 and set 1.
std::int32_t goods_column(const submatrix_state& s, std::int32_t a, std::int32_t i) {
    return a + s.size(kGoods) * (i - 1);
}

// The first value of a coefficient that the routines read at its first
// element only.
float first_value(const coefficient_view<float>& c, submatrix_state& s, const char* routine) {
    if (c.values().empty()) {
        const std::string name(base::trim_right(model_tables::cs.csnam(c.number())));
        base::set_errmes(s.errmes(), "E-Coefficient " + name + " holds no value");
        base::error_stop(routine, s.errmes(), base::prog_err_id);
    }
    return c.values()[0];
}

// Row i of E_QCONS_LIVESTOCK or E_QCONS_PRCFOOD: 1 at (e_first, i), then
// −share(i) at (e11, i), merged into the first when the columns meet.
void two_price_terms(submatrix_state& s, std::int32_t first_subset, std::int32_t share_csno) {
    const auto share = coef(share_csno);
    for (std::int32_t i = 1; i <= s.size(kRegions); ++i) {
        s.begin_row(i);
        s.constant(goods_column(s, s.element(first_subset), i), 1.0F);
        s.entry(goods_column(s, s.element(kE11), i), -share(i));
        s.end_row();
    }
}

// The single row of a scalar equation: −c(j, e) at column (j, e) for every j
// of set 1, e the element of the given subset; row 1 is handed on also when
// set 1 is empty.
void single_row_sum(submatrix_state& s, std::int32_t subset, std::int32_t csno) {
    const auto c = coef(csno);
    const std::int32_t n1 = s.size(kRegions);
    const std::int32_t e = s.element(subset);
    s.begin_row(1);
    for (std::int32_t j = 1; j <= n1; ++j) s.entry(j + n1 * (e - 1), -c(j, e));
    s.end_row();
}

}  // namespace

void s00290(submatrix_state& s) {
    for (std::int32_t i = 1; i <= s.size(kRegions); ++i) {
        s.begin_row(i);
        s.constant(goods_column(s, s.element(kE15), i), -1.0F);
        s.end_row();
    }
}

void s00291(submatrix_state& s) {
    const auto c = coef(86);
    for (std::int32_t i = 1; i <= s.size(kRegions); ++i) {
        s.begin_row(i);
        s.entry(goods_column(s, s.element(kE15), i), -first_value(c, s, "S00291"));
        s.end_row();
    }
}

void s00294(submatrix_state& s) { two_price_terms(s, kE13, 87); }
void s00296(submatrix_state& s) { two_price_terms(s, kE15, 89); }

void s00302(submatrix_state& s) { single_row_sum(s, kE4, 109); }
void s00304(submatrix_state& s) { single_row_sum(s, kE5, 109); }
void s00315(submatrix_state& s) { single_row_sum(s, kE4, 113); }
void s00317(submatrix_state& s) { single_row_sum(s, kE5, 113); }

void m00014(equation_group_context& ctx, std::string& errmes) {
    using equations::equation;
    using equations::equation_call;
    const auto call = equation_call::computed;
    const equation_call stored = equation_call::from_records();
    equation("E_QNCRPFOOD", {call(s00290_info, s00290), call(s00291_info, s00291), stored, stored}, ctx, errmes);
    equation("E_QCONS_LIVESTOCK", {call(s00294_info, s00294), stored}, ctx, errmes);
    equation("E_QCONS_PRCFOOD", {call(s00296_info, s00296), stored}, ctx, errmes);
    equation("E_QCROPrl",
             {call(s00298_info, s00298), call(s00299_info, s00299), call(s00300_info, s00300), stored}, ctx,
             errmes);
    equation("E_QCROPwi", {call(s00302_info, s00302), stored}, ctx, errmes);
    equation("E_QCROPwr", {call(s00304_info, s00304), stored}, ctx, errmes);
    equation("E_QCROPw", {stored, stored, stored}, ctx, errmes);
    equation("E_QLANDrl",
             {call(s00309_info, s00309), call(s00310_info, s00310), call(s00311_info, s00311), stored}, ctx,
             errmes);
    equation("E_QLANDr", {stored, stored}, ctx, errmes);
    equation("E_QLANDwi", {call(s00315_info, s00315), stored}, ctx, errmes);
    equation("E_QLANDwr", {call(s00317_info, s00317), stored}, ctx, errmes);
    equation("E_QLANDw", {stored, stored, stored}, ctx, errmes);
    equation("E_QWATSRFr",
             {call(s00322_info, s00322), call(s00323_info, s00323), call(s00324_info, s00324), stored}, ctx,
             errmes);
}

}  // namespace model::brantel
