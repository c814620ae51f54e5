// Equation group 5 of the Brantel model: the group driver m00015. Its eleven
// equations make their calls in model order, each stored submatrix (kycsm2w)
// at its place, so that every kycsm2w call meets its own description in the
// Auxiliary Statement file.
#include "equations/submatrix_runtime.h"
#include "models/brantel/eqgroup5to7_zq_pass.h"
#include "models/brantel/eqgroup5to7_routines.h"
#include "models/brantel/equation_group_drivers.h"

namespace model::brantel {

void m00015(equation_group_context& ctx, std::string& errmes) {
    using equations::equation;
    using equations::equation_call;
    const auto call = equation_call::computed;
    const equation_call stored = equation_call::from_records();
    // The routines of the group change no coefficient: those of E_zQGRD,
    // E_zQSRF, E_zQSGW and their _VIR forms share their tables of terms.
    const water::zq_table_pass shared_terms;
    equation("E_QWATSRFw", {stored, stored}, ctx, errmes);
    equation("E_QWATGRDr", {call(s00328_info, s00328), call(s00329_info, s00329), call(s00330_info, s00330), stored},
             ctx, errmes);
    equation("E_QWATGRDw", {stored, stored}, ctx, errmes);
    equation("E_QWATSGr", {stored, stored, stored}, ctx, errmes);
    equation("E_QWAT2CROPr", {call(s00337_info, s00337), stored, stored}, ctx, errmes);
    equation("E_QYIELDrl", {stored, stored, stored}, ctx, errmes);
    equation("E_zQGRDm", {call(s00343_info, s00343), call(s00344_info, s00344), call(s00345_info, s00345), stored},
             ctx, errmes);
    equation("E_zQSRFm", {call(s00347_info, s00347), call(s00348_info, s00348), call(s00349_info, s00349), stored},
             ctx, errmes);
    equation("E_zQSGWm", {call(s00351_info, s00351), call(s00352_info, s00352), call(s00353_info, s00353), stored},
             ctx, errmes);
    equation("E_zQGRDr", {call(s00355_info, s00355), call(s00356_info, s00356), call(s00357_info, s00357), stored},
             ctx, errmes);
    equation("E_zQSRFr", {call(s00359_info, s00359), call(s00360_info, s00360), call(s00361_info, s00361), stored},
             ctx, errmes);
}

}  // namespace model::brantel
