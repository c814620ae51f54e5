// The run's model tables as the token readers and the text rebuild take them.
#include "extra_statements/compiler/program_names.h"

#include "memory/work_arrays.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace extra_statements {

// Copies the entry counts as they stand at the call and pairs them with the values() views of the
// same coefficient, variable, set, element and index tables. fhnxt4 bounds its lookups by the
// smaller of a count and the length of its view, so the two have to come from one call.
model_names program_model_names() {
    const auto& cs = model_tables::cs;
    const auto& vc = model_tables::vc;
    const auto& st = model_tables::st;
    model_names n;
    n.mmncs = cs.mmncs;
    n.csnam = cs.csnam.values();
    n.csnind = cs.csnind.values();
    n.mmnvc = vc.mmnvc;
    n.vcnam = vc.vcnam.values();
    n.vcnind = vc.vcnind.values();
    n.mmnst = st.mmnst;
    n.numst = st.numst;
    n.stnam = st.stnam.values();
    n.stelst = st.stelst.values();
    n.stszub = st.stszub.values();
    n.stadd = st.stadd.values();
    n.mmel = memory::jwinc3.mmel;
    n.stel = memory::jwinc3.stel.values();
    n.mmnin = model_tables::jwinc5_index.mmnin;
    n.innam = model_tables::jwinc5_index.innam.values();
    return n;
}

}  // namespace extra_statements
