// opdir and opdpfn: direct-access files with a record length computed from the
// characters, integers and reals of one record. No retries. A new file replaces
// an existing one, unless the run reads that file.
#include <filesystem>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/file_handles.h"
#include "files/file_reports.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "platform/platform.h"

namespace files {

namespace {

void out(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

}  // namespace

void opdir(int unit, std::string_view fname, std::string_view status, std::string_view form, int numc, int numi,
           int numr, bool& result, std::string& errmes) {
    result = false;
    const bool is_old = equal_ignoring_case(status, "old");
    const bool is_new = equal_ignoring_case(status, "new");
    const bool formatted = equal_ignoring_case(form, "formatted");
    const bool unformatted = equal_ignoring_case(form, "unformatted");
    if (!(is_old || is_new) || !(formatted || unformatted)) {
        stop_run("OPDIR", errmes, "E-Unexpected STATUS or FORM", base::user_err_id);
    }
    const std::int64_t recl = formatted ? std::int64_t{numc}
                                        : std::int64_t{numc} + 4 * std::int64_t{numi} + 4 * std::int64_t{numr};
    const std::string name(trim_right(fname));
    const int flen = static_cast<int>(std::max<size_t>(name.size(), 1));
    // A named pipe, device or socket is refused before anything opens it.
    if (names_special_file(name)) {
        out("\\\\n %% The file \\\\b'" + name + "'\\\\b is not a regular file: it is a named pipe, a device or a socket.");
        base::set_errmes(errmes, "E-Not a regular file");
        return;
    }

    open_request request;
    request.name = name;
    request.access = access_kind::direct;
    request.form = formatted ? form_kind::formatted : form_kind::unformatted;
    request.recl = recl;
    if (is_old) {
        platform::ic_filename(name);
        request.status = open_status::old_file;
        request.action = open_action::read;
    } else {
        // An existing file is deleted first, unless the run reads it.
        std::string use = input_use_of(name);
        file_inquiry finfo;
        inquire_file(name, finfo);
        if (use.empty() && finfo.opened) use = connected_use_of(finfo.unit);
        if (!use.empty()) {
            out("\\\\n %% UNABLE TO CREATE NEW FILE \\\\b'" + name + "'.");
            out(" This program uses that file as " + use + ",");
            out("  so it may not be replaced by a new file of this run. Please choose another name.");
            base::set_errmes(errmes, "E-New file would replace an input file");
            return;
        }
        if (!claim_output(name, errmes)) {
            out("\\\\n %% UNABLE TO CREATE NEW FILE \\\\b'" + name + "'.");
            out(" Another run of this program writes it.");
            base::set_errmes(errmes, "E-File in use by another run");
            return;
        }
        bool deleted = false;
        if (finfo.opened) {
            deleted = close_unit(finfo.unit, close_status::remove) == io_ok;
            delete_file_handle(finfo.unit);
        } else if (finfo.exists) {
            open_request probe = request;
            probe.status = open_status::old_file;
            probe.action = open_action::read;
            if (open_unit(unit, probe) == io_ok) {
                deleted = close_unit(unit, close_status::remove) == io_ok;
            }
        }
        if (deleted) {
            out("\\\\n  (Existing file \\\\b'" + name + "'\\\\b has been deleted.)");
        }
        // A folder at the name is left to the open, which refuses it and
        // says so, rather than finding that a file exists.
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(std::filesystem::symlink_status(name, ec));
        request.status = folder ? open_status::replace : open_status::new_file;
        request.action = open_action::readwrite;
    }
    const int rc = open_unit(unit, request);
    if (rc == io_ok) {
        result = true;
        add_file_handle(unit, "", "keep", name);
        return;
    }
    opnofh(name, flen, rc, errmes);
    // Which file, and the system's reason (a folder at its name, no room
    // left, the limit of open files).
    out(" " + last_io_message());
    out("     (IOSTAT value is " + std::to_string(rc) + ".)");
}

void opdpfn(int unit, std::string_view fname, std::string_view status, std::string_view ftype, int numc, int numi,
            int numr, bool& openok, std::string& errmes) {
    openok = false;
    const bool is_old = equal_ignoring_case(status, "old");
    const bool is_new = equal_ignoring_case(status, "new");
    if (!(is_old || is_new) || !(equal_ignoring_case(ftype, "formatted") || equal_ignoring_case(ftype, "unformatted"))) {
        stop_run("OPDPFN", errmes, "E-UNEXPECTED STATUS OR TYPE", base::user_err_id);
    }
    opdir(unit, fname, status, ftype, numc, numi, numr, openok, errmes);
    if (openok) {
        bool efo = false;
        base::zvefo(efo, errmes);
        if (efo) {
            zviefn(0, unit, is_new ? "Opened new file" : "Opened existing file", errmes);
        }
        return;
    }
    out("\\\\n **UNABLE TO OPEN FILE \\\\b'" + std::string(trim_right(fname)) + "'.");
    out("\\\\n This may be because this file does not exist, or\\\\n  because this is not a legal file name, or\\\\n"
        "   for one of several other reasons.");
}

}  // namespace files
