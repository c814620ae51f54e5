// Equation group 7 of the Brantel model: the group driver m00017, the last of
// the equations stage; the LHS of the pass is complete when it returns. Its
// four equations make their calls in model order, each stored submatrix
// (kycsm2w) at its place.
#include "equations/submatrix_runtime.h"
#include "models/brantel/eqgroup5to7_routines.h"
#include "models/brantel/eqgroup5to7_zq_pass.h"
#include "models/brantel/equation_group_drivers.h"

namespace model::brantel {

void m00017(equation_group_context& ctx, std::string& errmes) {
    using equations::equation;
    using equations::equation_call;
    const auto call = equation_call::computed;
    const equation_call stored = equation_call::from_records();
    // The routines of the group change no coefficient: those of E_zQLABORml
    // and E_zQLABORrl share one table of parts.
    const water::zq_table_pass shared_terms;
    equation("E_zQLABORml",
             {call(s00395_info, s00395), call(s00396_info, s00396), call(s00397_info, s00397), stored}, ctx, errmes);
    equation("E_zQLABORrl",
             {call(s00399_info, s00399), call(s00400_info, s00400), call(s00401_info, s00401), stored}, ctx, errmes);
    equation("E_zQLABORm", {stored, stored}, ctx, errmes);
    equation("E_zQLABORr", {stored, stored}, ctx, errmes);
}

}  // namespace model::brantel
