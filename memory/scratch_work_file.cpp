// The one-use work files of the run's scratch directory.
#include "memory/scratch_work_file.h"

#include <filesystem>
#include <system_error>

#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"

namespace memory {
namespace {

// The name is trimmed first, so an all-blank entry counts as no directory. The test takes an error
// code instead of throwing, so a path that cannot be examined also falls back to the current
// directory.
std::string scratch_work_directory() {
    const std::string dir(base::trim_right(files::scratch_directory.progscratchdir));
    std::error_code ec;
    if (!dir.empty() && std::filesystem::is_directory(dir, ec)) return dir;
    return ".";
}

}  // namespace

scratch_work_file::scratch_work_file(std::string_view routine, std::string description, std::string& errmes) {
    files::zvuni2("new", unit_, description, errmes);
    // Set before the open is tried, so that after a failed open, where the stop returns, the unit
    // is still given back.
    have_unit_ = true;
    files::open_request r;
    r.status = files::open_status::scratch;
    r.form = files::form_kind::unformatted;
    r.access = files::access_kind::sequential;
    r.scratch_dir = scratch_work_directory();
    if (files::open_unit(unit_, r) != files::io_ok) {
        base::zv_to_out_1("t", 0, base::str(" " + files::last_io_message()));
        base::set_errmes(errmes, "E-Unable to open work file");
        base::error_stop(routine, errmes, base::user_err_id);
        return;
    }
    open_ = true;
}

scratch_work_file::~scratch_work_file() {
    // The file is closed before its unit is given back. After close() both flags are false and
    // nothing happens here.
    if (open_) files::close_unit(unit_, files::close_status::remove);
    if (have_unit_) {
        std::string ignored;
        try {
            // An exception that left a destructor would end the process at once, so it is
            // swallowed.
            files::zvunit("end", unit_, ignored);
        } catch (...) {  // the run is already ending
        }
    }
}

void scratch_work_file::rewind(std::string_view routine, std::string& errmes) {
    if (files::rewind_unit(unit_) == files::io_ok) return;
    base::set_errmes(errmes, "E-Cannot rewind work file");
    base::error_stop(routine, errmes, base::prog_err_id);
}

void scratch_work_file::close(std::string& errmes) {
    if (open_) files::clseq(unit_, "delete", errmes);
    // Each flag is cleared after its step, so a second close() does nothing.
    open_ = false;
    if (have_unit_) files::zvunit("end", unit_, errmes);
    have_unit_ = false;
}

}  // namespace memory
