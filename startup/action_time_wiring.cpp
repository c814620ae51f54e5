// The model tables' statement, name and CPU-time columns handed to the
// action-time routines, which live below the model tables and see them only
// through this registration. The views are taken afresh at every call, since
// the run driver allocates the time columns only when each action is timed.
#include "base/action_times.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/statement_table.h"
#include "startup/command_file_options.h"
#include "startup/start.h"

namespace startup {

namespace {

template <class T>
std::span<const T> view(const model_tables::column<T>& c) {
    return std::span<const T>(c.values());
}

template <class T>
std::span<T> view_mutable(model_tables::column<T>& c) {
    return std::span<T>(c.values());
}

base::action_time_tables action_time_views() {
    base::action_time_tables t;
    t.igtp = view(model_tables::ig.igtp);
    t.igtbn = view(model_tables::ig.igtbn);
    t.iglno = view(model_tables::ig.iglno);
    t.fmlscn = view(model_tables::fm.fmlscn);
    t.fmtp = view(model_tables::fm.fmtp);
    t.udlscn = view(model_tables::ud.udlscn);
    t.vcbseq = view(model_tables::vc.vcbseq);
    t.csnam = view(model_tables::cs.csnam);
    t.vcnam = view(model_tables::vc.vcnam);
    t.eqnam = view(model_tables::eq.eqnam);
    t.numfm = model_tables::fm.numfm;
    t.numvc = model_tables::vc.numvc;
    t.numcs = model_tables::cs.numcs;
    const command_file_options& co = cmf_options;
    t.numthreadsforfm = co.numthreadsforfm;
    t.numthreadsforsm = co.numthreadsforsm;
    t.numthreadsforbs = co.numthreadsforbs;
    t.numthreadsforud = co.numthreadsforud;

    model_tables::fhkycom1_module& k = model_tables::fhkycom1;
    t.fmcputime = view_mutable(model_tables::fm.fmcputime);
    t.vcbscputime = view_mutable(k.vcbscputime);
    t.csudcputime = view_mutable(k.csudcputime);
    t.smtopcpuinfo = std::span<base::tpsmcpuinfo>(k.smtopcpuinfo);
    t.minsmtopcputime = &k.minsmtopcputime;
    t.minsmtopcpupos = &k.minsmtopcpupos;
    return t;
}

}  // namespace

void register_action_time_tables() { base::set_action_time_tables(action_time_views); }

}  // namespace startup
