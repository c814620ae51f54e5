// The run's claims on the files it writes, as the openers take them: a file
// is claimed when the run first opens it for writing, and stays claimed to
// the end of the run, closed, deleted and created again included. A file that
// another run has claimed is refused at once, before anything of it is
// touched, so that no run replaces or deletes what another writes.
#include "base/output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "platform/output_claims.h"

namespace files {

namespace {

// A servant works for its master, whose claims cover the whole run.
bool claims_taken = true;

}  // namespace

void take_output_claims(bool take) { claims_taken = take; }

bool claim_output(std::string_view fname, std::string& errmes) {
    const std::string name(trim_right(fname));
    if (!claims_taken || name.empty()) return true;
    int error = 0;
    // Where no lock can be had the run goes on as it always has.
    if (platform::claim_output_file(name, error) != platform::claim_result::held_elsewhere) return true;
    // A run that is already stopping only fails to open the file.
    bool stopping = false;
    base::zvistp(stopping);
    if (stopping) return false;
    base::zv_to_out_1("t", 0,
                      base::str("\\\\n %% The file \"" + name + "\"\\\\n    is in use by another run of this program, "
                                "which writes it.\\\\n    Please wait until that run has ended, or give the output "
                                "files\\\\n    of this run other names."));
    stop_run("CLAIMOUTPUT", errmes, "E-File in use by another run", base::user_err_id);
}

bool try_claim_output(std::string_view fname) {
    const std::string name(trim_right(fname));
    if (!claims_taken || name.empty()) return true;
    int error = 0;
    return platform::claim_output_file(name, error) != platform::claim_result::held_elsewhere;
}

void drop_claim(std::string_view fname) {
    if (claims_taken) platform::release_output_claim(std::string(trim_right(fname)));
}

void release_claims() { platform::release_output_claims(); }

}  // namespace files
