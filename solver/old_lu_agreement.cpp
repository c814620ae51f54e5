// The agreement of an old LU file with the run, checked at every attempt of
// the simulation's first step: the file must hold MA48 factors, and the run
// scales its equations exactly when the file's decomposition was made from
// scaled equations.
#include <string>

#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/program_files.h"
#include "lu/lu_file.h"
#include "lu/lu_file_common.h"
#include "solver/stored_decompositions.h"

namespace solver {

namespace {
using base::failed;
using base::say;
}  // namespace

void kysim_old_lu_agreement(kysim_state& s, std::string& errmes) {
    if (!(s.veryfirststep && s.pass->ksint == 1 && files::kylg1.luop)) return;
    const int envun = files::kyun1.envun;
    // Which kernel wrote the file: the same test the read of its decomposition
    // makes, in either write form (the factor count is not needed here).
    bool luse48 = false;
    int lunzf = 0;
    lu::wqrnlu(envun, luse48, lunzf, errmes);
    if (failed(errmes)) return;
    if (!luse48) {
        say(" %% Old LU file is not from MA48. So please adjust");
        say("    \"M28\" flag in from your Command file and rerun this.");
        base::set_errmes(errmes, "E-LU not from MA48");
        base::error_stop("KYSIM_ZV", errmes, base::user_err_id);
        return;
    }
    const std::string wt = lu::lu_file::file_write_form(envun, errmes);
    if (failed(errmes)) return;
    const bool scaled = lu::lu_file_has_scale_factors(envun, wt, errmes);
    if (failed(errmes)) return;
    bool& scaleq = s.args->scaleq;
    if (scaled && !scaleq) say("\\\\n Scaling the equations since this was done when producing the LU file.)\\\\n");
    if (!scaled && scaleq) say("\\\\n Not scaling the equations since this happened when producing the LU file.\\\\n");
    scaleq = scaled;
}

}  // namespace solver
