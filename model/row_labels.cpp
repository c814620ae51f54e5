// zveqn1: the model's set, element and equation tables handed to zveqn0.
#include "model/row_labels.h"

#include <string_view>

#include "lu/empty_rows.h"
#include "memory/work_arrays.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace model {

// Gathers the global set and equation tables, with the element names held in jwinc3, into two
// descriptors and passes them to zveqn0 together with the caller's eqnum, char_, lchar and errmes.
// The two columns of single characters go over as string views with an explicit length, which need
// no terminator and borrow the columns' storage, so those columns must stay in place during the
// call.
void zveqn1(std::int64_t eqnum, std::string& char_, int& lchar, std::string& errmes) {
    const auto& st = model_tables::st;
    const auto& eq = model_tables::eq;
    lu::set_naming sets;
    sets.stav = true;
    sets.mmnst = st.mmnst;
    sets.numst = st.numst;
    sets.ssz = st.ssz.values();
    sets.stelst = std::string_view(st.stelst.values().data(), st.stelst.values().size());
    sets.elad = st.stadd.values();
    sets.stelav = true;
    sets.mmel = memory::jwinc3.mmel;
    sets.stel = memory::jwinc3.stel.values();

    lu::equation_naming eqs;
    eqs.eqav = true;
    eqs.mmneq = eq.mmneq;
    eqs.numeq = eq.numeq;
    eqs.eqnam = eq.eqnam.values();
    eqs.eqnind = eq.eqnind.values();
    eqs.eqstat = std::string_view(eq.eqstat.values().data(), eq.eqstat.values().size());
    eqs.useqst = true;
    eqs.deqstn = eq.deqstn;
    eqs.eqstn = eq.eqstn.values();

    lu::zveqn0(eqnum, sets, eqs, char_, lchar, errmes);
}

}  // namespace model
