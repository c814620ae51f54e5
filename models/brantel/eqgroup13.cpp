// Equation group 3 of the Brantel model: the group driver m00013. It goes
// through the group's nine equations in model order; each equation's
// submatrices come from the routines of eqgroup13_routines.cpp and from the
// statement records (kycsm2w), in the order that fixes where they reach the
// LHS store and where the records are read.
#include "models/brantel/eqgroup13.h"
#include "models/brantel/equation_group_drivers.h"

namespace model::brantel {

void m00013(equation_group_context& ctx, std::string& errmes) {
    using equations::equation;
    using equations::equation_call;
    const equation_call records = equation_call::from_records();
    constexpr auto computed = &equation_call::computed;
    equation("E_VNCRPFOODg", {records, records, records}, ctx, errmes);
    equation("E_VNCRPFEEDg", {records, records, records}, ctx, errmes);
    equation("E_TFP_LVSTOCK",
             {computed(kS00262, s00262), computed(kS00263, s00263), computed(kS00264, s00264),
              computed(kS00265, s00265), computed(kS00266, s00266), records},
             ctx, errmes);
    equation("E_TFP_LVSTOCKW", {computed(kS00268, s00268), computed(kS00269, s00269), records}, ctx, errmes);
    equation("E_TFP_PROC_FD",
             {computed(kS00271, s00271), computed(kS00272, s00272), computed(kS00273, s00273),
              computed(kS00274, s00274), computed(kS00275, s00275), records},
             ctx, errmes);
    equation("E_TFP_PROC_FDW", {computed(kS00277, s00277), computed(kS00278, s00278), records}, ctx, errmes);
    equation("E_QCRPFEED", {records, computed(kS00281, s00281), computed(kS00282, s00282)}, ctx, errmes);
    equation("E_QNCRPFEED", {computed(kS00283, s00283), computed(kS00284, s00284), records, records}, ctx, errmes);
    equation("E_QCRPFOOD", {records, computed(kS00288, s00288), computed(kS00289, s00289)}, ctx, errmes);
}

}  // namespace model::brantel
