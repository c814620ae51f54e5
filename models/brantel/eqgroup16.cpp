// Equation group 6 of the Brantel model: the group driver m00016. Its eight
// equations make their calls in model order, each stored submatrix (kycsm2w)
// at its place: in E_zQLANDm one stored submatrix comes before the two
// computed ones and one after them.
#include "equations/submatrix_runtime.h"
#include "models/brantel/eqgroup5to7_zq_pass.h"
#include "models/brantel/eqgroup5to7_routines.h"
#include "models/brantel/equation_group_drivers.h"

namespace model::brantel {

void m00016(equation_group_context& ctx, std::string& errmes) {
    using equations::equation;
    using equations::equation_call;
    const auto call = equation_call::computed;
    const equation_call stored = equation_call::from_records();
    // The routines of the group change no coefficient: those of E_zQGRD,
    // E_zQSRF, E_zQSGW and their _VIR forms share their tables of terms.
    const water::zq_table_pass shared_terms;
    equation("E_zQSGWr", {call(s00363_info, s00363), call(s00364_info, s00364), call(s00365_info, s00365), stored},
             ctx, errmes);
    equation("E_zQGRD_VIRm",
             {call(s00367_info, s00367), call(s00368_info, s00368), call(s00369_info, s00369), stored}, ctx, errmes);
    equation("E_zQSRF_VIRm",
             {call(s00371_info, s00371), call(s00372_info, s00372), call(s00373_info, s00373), stored}, ctx, errmes);
    equation("E_zQSGW_VIRm",
             {call(s00375_info, s00375), call(s00376_info, s00376), call(s00377_info, s00377), stored}, ctx, errmes);
    equation("E_zQGRD_VIRr",
             {call(s00379_info, s00379), call(s00380_info, s00380), call(s00381_info, s00381), stored}, ctx, errmes);
    equation("E_zQSRF_VIRr",
             {call(s00383_info, s00383), call(s00384_info, s00384), call(s00385_info, s00385), stored}, ctx, errmes);
    equation("E_zQSGW_VIRr",
             {call(s00387_info, s00387), call(s00388_info, s00388), call(s00389_info, s00389), stored}, ctx, errmes);
    equation("E_zQLANDm", {stored, call(s00392_info, s00392), call(s00393_info, s00393), stored}, ctx, errmes);
}

}  // namespace model::brantel
