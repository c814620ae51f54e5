// The read of an old LU file's decomposition at the simulation's first step.
// When the file's decomposition needs more room than the LHS store has, the
// store is enlarged and the step is done again from its right-hand sides (at
// most once: the store then holds what the file needs).
#include <algorithm>
#include <span>
#include <string>

#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "lu/lu_file.h"
#include "lu/step_records.h"
#include "memory/lhs_nonzeros.h"
#include "memory/sizing_reports.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "solver/lhs_arrays.h"
#include "solver/stored_decompositions.h"

namespace solver {

namespace {

constexpr std::string_view routine = "KYSIM_ZV";

using base::failed;

void stop(std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
}

// The LHS store holds fewer entries than the old LU file's decomposition:
// enlarge it (its contents are lost; the redone step forms them again).
void enlarge_store(const kysim_state& s, std::int32_t lunzf, std::string& errmes) {
    auto& nw = memory::nwnz;
    auto& store = memory::kymnz;
    nw.nwmnz = lunzf;
    nw.nwmnz1 = lunzf;
    lu::wqnz2.minnz = std::max(lu::wqnz2.minnz, lunzf);
    lu::wqnz2.minnz1 = std::max(lu::wqnz2.minnz1, lunzf);
    memory::allmnz("e", nw.nwmnz, nw.nwmnz1, errmes);
    if (failed(errmes)) return;
    ++nw.nmnzal;
    ++store.numnwalnz;
    const auto& big = memory::kynzbg;
    memory::kytmem(s.args->autacc, s.pass->nsint, true, s.args->svef, store.mmnz, store.mmnz1, store.mmnz2,
                   big.mmnzbig, big.mmnz1big, big.mmnz2big, s.args->use48, big.lhsnzbig, errmes);
    if (failed(errmes)) return;
    base::zv_to_out_1("t", 0,
                      "\\\\n (Redoing simulation with MMNZ allocation number " + std::to_string(store.numnwalnz) +
                          ".)\\\\n");
}

}  // namespace

bool kysim_read_old_lu(kysim_state& s, std::string& errmes) {
    const auto& pass = *s.pass;
    if (pass.ksint != 1 || pass.kmstsl != 1) {
        stop("E-USELU should not be true", base::prog_err_id, errmes);
        return false;
    }
    if (!pass.usoebc) {
        stop("E-Expect USOEBC true for WQRNLU", base::prog_err_id, errmes);
        return false;
    }
    const int envun = files::kyun1.envun;
    bool luse48 = false;
    int lunzf = 0;
    lu::wqrnlu(envun, luse48, lunzf, errmes);
    if (failed(errmes)) return false;
    if (!luse48) {
        stop("E-LU must be done with ma48 to use new zelvaro routines", base::user_err_id, errmes);
        return false;
    }
    auto& store = memory::kymnz;
    if (lunzf > store.mmnz || lunzf > store.mmnz1) {
        enlarge_store(s, lunzf, errmes);
        return !failed(errmes);
    }
    lu::wqnz2.minnz = std::max(lu::wqnz2.minnz, lunzf);
    lu::wqnz2.minnz1 = std::max(lu::wqnz2.minnz1, lunzf);

    // Without refinement and accuracy checks the LHS is not formed on this
    // path, yet the file is checked against its number of entries: count them
    // (the assembly's triples when it filed only the LHS).
    if (!pass.itref && !pass.wrnens) {
        s.lhsnz = memory::jwinc1.fmrhsc ? store.eqnz : lhs_endogenous_count();
        s.lhnzor = s.lhsnz;
    }
    auto& v = memory::jwinc5;
    const auto mmnz48 = static_cast<std::size_t>(store.mmnz48);
    bool lscleq = false;
    lu::wqrlu(envun, "all", s.n, std::span<std::int32_t>(s.idisp), store.mmnz1, "MMNZ1", store.eqcoef(),
              store.eqcol(), static_cast<int>(v.ikeep1.values().size()), "DKEEP1", v.ikeep1.values(), luse48,
              store.mmnz48, "MMNZ48", store.eqrow().first(mmnz48), lscleq,
              static_cast<int>(v.rscal.values().size()), "DSCAL", v.rscal.values(), v.cscal.values(), s.lhscst,
              s.lhsnz, errmes);
    if (failed(errmes)) return false;
    if (lscleq != s.args->scaleq) {
        stop("E-Expect LSCLEQ=SCALEQ", base::prog_err_id, errmes);
        return false;
    }
    if (!s.args->autacc) {
        files::clseq(envun, "keep", errmes);
        if (failed(errmes)) return false;
        files::kylg1.luop = false;
    }
    return false;
}

}  // namespace solver
