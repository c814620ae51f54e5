// zveqn1: the model's set, element and equation tables handed to zveqn0.
#include "lu/row_labels.h"

#include <string_view>

#include "lu/empty_rows.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace lu {

// Gathers the model's set, equation and condensed variable tables into the naming records that
// label LHS rows and columns. The records refer to the tables' storage, so each must be used
// before a table is reallocated. zveqn1 builds its two afresh on each call and leaves the
// labelling to zveqn0.
set_naming model_set_naming() {
    const auto& st = model_tables::st;
    set_naming sets;
    sets.stav = true;
    sets.mmnst = st.mmnst;
    sets.numst = st.numst;
    sets.ssz = st.ssz.values();
    sets.stelst = std::string_view(st.stelst.values().data(), st.stelst.values().size());
    sets.elad = st.stadd.values();
    sets.stelav = true;
    sets.mmel = memory::jwinc3.mmel;
    sets.stel = memory::jwinc3.stel.values();
    return sets;
}

equation_naming model_equation_naming() {
    const auto& eq = model_tables::eq;
    equation_naming eqs;
    eqs.eqav = true;
    eqs.mmneq = eq.mmneq;
    eqs.numeq = eq.numeq;
    eqs.eqnam = eq.eqnam.values();
    eqs.eqnind = eq.eqnind.values();
    // The character table becomes one view with its length given explicitly, so no terminating
    // null is relied on.
    eqs.eqstat = std::string_view(eq.eqstat.values().data(), eq.eqstat.values().size());
    eqs.useqst = true;
    eqs.deqstn = eq.deqstn;
    eqs.eqstn = eq.eqstn.values();
    return eqs;
}

variable_naming lhs_variable_naming() {
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    variable_naming vars;
    vars.mmnvar = j1.mmncvc;
    vars.nvar = j1.numcvc;
    vars.vnam = j1.cvcnam.values();
    vars.ncomp = j1.cvcncp.values();
    vars.endcmp = j1.endcmp.values();
    // endlst lives in jwinc5, apart from the other variable tables, so its dimension must come
    // from there too and not from mmncvc.
    vars.mmlist = j5.mmlist;
    vars.endlst = j5.endlst.values();
    vars.vcarav = true;
    vars.mmnvr2 = j1.mmncvc;
    vars.vcnind = j1.cvcnin.values();
    vars.dvcstn = j1.dcvcsn;
    vars.vcstn = j1.cvcstn.values();
    return vars;
}

void zveqn1(std::int64_t eqnum, std::string& char_, int& lchar, std::string& errmes) {
    zveqn0(eqnum, model_set_naming(), model_equation_naming(), char_, lchar, errmes);
}

}  // namespace lu
