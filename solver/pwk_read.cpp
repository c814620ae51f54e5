// The pivot work file read: when the run driver redoes a subinterval, its
// first step takes the decomposition the pivot work file kept instead of
// forming and factorising the LHS again. The pivots saved for reuse by the
// analysis are left as the last analysis left them.
#include <string>

#include "base/output.h"
#include "base/reporters.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "headers/classic_headers.h"
#include "lu/pivot_work_file.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "solver/stored_decompositions.h"

namespace solver {

void kysim_read_pwk(kysim_state& s, std::string& errmes) {
    constexpr std::string_view routine = "KYSIM_ZV";
    const int unit = files::kyun1.pwkun;
    files::zvrew(unit, errmes);
    if (base::failed(errmes)) return;
    std::string tfilpb(4, ' ');
    headers::posfil(unit, "PIV1", tfilpb, errmes);
    if (base::failed(errmes)) return;
    auto& store = memory::kymnz;
    auto& v = memory::jwinc5;
    const auto mmnz48 = static_cast<std::size_t>(store.mmnz48);
    namespace pwk = lu::pivot_work_file;
    pwk::ma48_group_in g{
        .n = s.n,
        .whole = true,
        .scaled = s.args->scaleq,
        .eqrow = store.eqrow().first(mmnz48),
        .eqcol = store.eqcol().first(static_cast<std::size_t>(store.mmnz2)),
        .ikeep1 = v.ikeep1.values(),
        .eqcoef = store.eqcoef().first(mmnz48),
        .rscal = v.rscal.values(),
        .cscal = v.cscal.values(),
    };
    pwk::read_ma48_group(routine, unit, "IKP1", g);
    s.lhsnz = g.n_jcn;
    s.lhnzor = g.n_jcn;
    s.info(4) = g.n_irn;
    base::zv_to_out_1("t", 0, " (Read LU decomposition from PWK file.)");
}

}  // namespace solver
