// opseq: the actual opening of a sequential or stream file, proved usable
// before success is reported. A new file is created, written, deleted and
// created again; an existing file is tested to exist, opened and rewound; an
// existing file to be written is opened twice. The whole procedure is tried
// four times, one second apart. On success the file is registered with the
// end-of-run tidy-up; on failure oseq says which explanation fits.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/file_names.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/output_record.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "platform/output_claims.h"
#include "platform/platform.h"

namespace files {

namespace {

namespace fs = std::filesystem;

enum class pass_end { next, retry, fail_report, fail_silent };

// Whether a reopen is refused for what holds the output's name now: anything
// put in its place, and for writing, its absence too (a file to be read back
// that is gone is the caller's to report, as any missing file).
bool refused_change(output_change change, bool for_reading) {
    return change == output_change::replaced || (change == output_change::removed && !for_reading);
}

// An output of the run that is no longer the file the run wrote: the open is
// refused, and the caller's explanation says why.
void refuse_changed_output(const std::string& name, output_change change, std::string& errmes) {
    const bool removed = change == output_change::removed;
    oseq.omess = removed ? 9 : 10;
    oseq.changed_output = change;
    oseq.output_made = made_output(name);
    base::set_errmes(errmes, removed ? "E-Output file removed during the run" : "E-Output file replaced during the run");
}

// Another process put a file at the name while the run made its own: that
// file is not the run's, and is left as it is.
void refuse_taken_name(std::string& errmes) {
    oseq.omess = 11;
    oseq.changed_output = output_change::taken;
    base::set_errmes(errmes, "E-Output file name taken by another process");
}

// A new file replaces an existing one of its name only when the old file can
// go: a file that the run could write but not delete (a folder it may not
// write in) would otherwise be emptied and keep the test record. So the new
// file is made beside the name (the folder takes a new file: permissions, a
// descriptor, room) and takes the name in one step, the old file going to
// the hidden name it leaves: to go once the new file is complete, or to come
// back when the run stops without it. Whatever fails, the old file is exactly
// as it was, and the system's reason is kept for the report. A directory is
// left to the open, which refuses it; a symbolic link goes itself, and what
// it leads to is never written.
new_file_made old_file_removed(const std::string& name, bool& folder) {
    struct stat old {};
    folder = ::lstat(name.c_str(), &old) == 0 && S_ISDIR(old.st_mode);
    if (folder) return new_file_made::made;
    return make_new_output_file(name, oseq.set_aside_errno);
}

constexpr int maxtries = 4;
constexpr int sleepbeforenexttry = 20;  // milliseconds asked; the pause is one second

void save_io_message() {
    std::string text = last_io_message();
    if (text.size() > static_cast<size_t>(base::leniomsgstring)) {
        text.resize(static_cast<size_t>(base::leniomsgstring));
    }
    base::zvbas1_variables.iomsgstring = text;
}

// The other unit's file has been closed with delete: nothing of it is left
// to tidy up, and it no longer holds a Header Array file or a temporary copy.
void forget_closed_unit(int other) {
    delete_file_handle(other);
    const header_array_hooks& hooks = registered_header_array_hooks();
    if (hooks.remove_har_file_index) {
        hooks.remove_har_file_index(other);
    }
    if (other > iustart && other <= iustart + mmaxun) {
        const size_t k = static_cast<size_t>(other - iustart - 1);
        unit_table.zvishafile[k] = false;
        if (unit_table.unitalloc[k]) {
            unit_table.istempcopyopen[k] = 'n';
        }
    }
}

// The named pipes that the run has written through, each held open for
// writing by a descriptor of its own from the first open to the end of the
// run: the run closes and opens a file again between its parts (a WRITE
// file), and a reader of the pipe would otherwise meet its end at the first
// close and be gone when the run opens it again.
struct held_pipe {
    dev_t dev;
    ino_t ino;
    int fd;
};
std::vector<held_pipe> held_pipes;

void hold_pipe_open(int unit) {
    int fd = -1;
    struct stat st {};
    if (unit_descriptor(unit, fd) != io_ok || ::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
    for (const held_pipe& held : held_pipes) {
        if (held.dev == st.st_dev && held.ino == st.st_ino) return;
    }
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0) held_pipes.push_back({st.st_dev, st.st_ino, copy});
}

void release_held_pipes() {
    for (const held_pipe& held : held_pipes) ::close(held.fd);
    held_pipes.clear();
}

// A text output whose name leads to a character device, a named pipe or a
// socket is written through as a stream, as any other writer of it would: it
// is opened as it is, for writing (a named pipe waits for its reader), once.
// No new file is made and nothing is set aside, the name is not claimed (a
// lock file beside /dev/null would be made in /dev) and the record of
// outputs keeps nothing of it: a stop has nothing to put back or delete, and
// the name and what it leads to stay as they were. A socket cannot be
// opened so, and is refused as before.
void open_stream_output(int unit, open_request request, bool& openok, std::string& errmes) {
    request.status = open_status::old_file;
    request.action = open_action::write;
    request.no_follow = false;
    request.write_through = true;
    const int rc = open_unit(unit, request);
    if (rc == io_not_regular_file) {
        oseq.omess = 6;
        base::set_errmes(errmes, "E-Not a regular file");
        return;
    }
    if (rc != io_ok) {
        save_io_message();
        oseq.openiostatset = true;
        oseq.openiostat = rc;
        return;
    }
    openok = true;
    add_file_handle(unit, "created", "keep", request.name);
    note_opened(unit, false);
    hold_pipe_open(unit);
}

}  // namespace

std::string connected_use_of(int unit) {
    unit_inquiry other;
    if (inquire_unit(unit, other) != io_ok || !other.opened) return "";
    if (other.action == open_action::read) return "a file open for reading on unit " + std::to_string(unit);
    // The LOG (the temporary one too) holds everything the run has reported.
    char logch = 'n';
    int logun = 0;
    std::string errmes;
    base::zvlog(logch, logun, errmes);
    if ((logch == 'l' || logch == 'b') && logun == unit) return "the LOG file of this run";
    return "";
}

bool names_special_file(std::string_view name) {
    const std::string trimmed(trim_right(name));
    if (trimmed.empty()) {
        return false;
    }
    std::error_code ec;
    const fs::file_status st = fs::status(trimmed, ec);
    if (ec || !fs::exists(st)) {
        return false;
    }
    return !fs::is_regular_file(st) && !fs::is_directory(st);
}

bool names_stream_device(std::string_view name) {
    const std::string trimmed(trim_right(name));
    struct stat st {};
    if (trimmed.empty() || ::stat(trimmed.c_str(), &st) != 0) return false;
    return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || own_descriptor_named(trimmed) >= 0;
}

void reset_openers() {
    oseq = oseq_record{};
    zvcvnm = zvcvnm_record{};
    clear_input_files();
    take_output_claims(true);
    release_claims();
    release_held_pipes();
}

void opseq(int unit, std::string_view fname, std::string_view status, std::string_view form, int dsrecl,
           int& acrecl, bool& openok, std::string& errmes) {
    BRANTEL_CALLINFO("OPSEQ");
    oseq = oseq_record{};
    openok = false;

    // Decode the words.
    const bool is_old = equal_ignoring_case(status, "old");
    const bool is_wro = equal_ignoring_case(status, "wro");
    const bool is_new = equal_ignoring_case(status, "new") || equal_ignoring_case(status, "nwk");
    const bool formatted = equal_ignoring_case(form, "formatted");
    const bool unformatted = equal_ignoring_case(form, "unformatted");
    const bool stream = equal_ignoring_case(form, "stream");
    if (!(is_old || is_wro || is_new) || !(formatted || unformatted || stream)) {
        stop_run("OPSEQ", errmes, "E-Unexpected STATUS or FORM", base::prog_err_id);
    }
    const std::string name(trim_right(fname));
    acrecl = 0;
    if (name.empty()) {
        return;
    }

    // Record length and unit width of a formatted file.
    if (formatted && dsrecl > 0) {
        int mxrecl = 32000;
        base::zvbnf1("mxrecl", mxrecl, errmes);
        const int wanted = std::min(mxrecl, dsrecl);
        acrecl = wanted < 80 ? 80 : wanted;
        int width_unit = unit;
        std::string width_action = "w";
        width_action += acrecl >= 1000 ? std::string("999") : std::to_string(acrecl);
        zvunit(width_action, width_unit, errmes);
    }
    // A named pipe, device or socket is refused before anything opens it: an
    // open or read of it could wait for ever. Only a text output is written
    // through one (see open_stream_output).
    const bool through = (is_new || is_wro) && formatted && names_stream_device(name);
    if (!through && names_special_file(name)) {
        oseq.omess = 6;
        base::set_errmes(errmes, "E-Not a regular file");
        return;
    }
    if (is_old || is_wro) {
        platform::ic_filename(name);
    }

    const bool reopened_output = (is_old || is_wro) && is_recorded_output(name);
    open_request request;
    request.name = name;
    request.access = stream ? access_kind::stream : access_kind::sequential;
    request.form = formatted ? form_kind::formatted : form_kind::unformatted;
    // The record admits a line naming a file by its full name, however long
    // the name; the unit's width stays that of the file's own lines.
    request.recl = (formatted && dsrecl > 0) ? std::max(acrecl, name_line_length) : 0;
    // A new file is made under the name itself, and an output of the run
    // reopened there: a link put in its place is never followed.
    request.no_follow = is_new || reopened_output;

    // A new file must not replace a file that the run reads.
    if (is_new) {
        const std::string use = input_use_of(name);
        if (!use.empty()) {
            oseq.omess = 5;
            oseq.refused_use = use;
            base::set_errmes(errmes, "E-New file would replace an input file");
            return;
        }
    }
    if (through) {
        open_stream_output(unit, request, openok, errmes);
        return;
    }
    // A new file cannot be made in a folder that is not there, or is not a
    // folder: that is said once, naming the folder, before anything else is
    // tried.
    if (is_new) {
        platform::folder_problem problem = platform::folder_problem::none;
        const std::string folder = platform::missing_folder_of(name, problem);
        if (!folder.empty()) {
            oseq.omess = 8;
            oseq.missing_folder = folder;
            oseq.folder_problem = problem;
            base::set_errmes(errmes, problem == platform::folder_problem::missing ? "E-Folder does not exist"
                                                                             : "E-Folder is not a folder");
            return;
        }
    }
    // A file that the run made and that is gone was removed while the run
    // wrote it: it is not made again in its absence.
    if (is_wro && made_and_removed(name)) {
        refuse_changed_output(name, output_change::removed, errmes);
        return;
    }
    // An output of the run is reopened only while its name holds the file
    // the run wrote: nothing is written or read back through a link, a
    // folder or another file put in its place. The open itself follows no
    // link, and the file it opens is checked once more below.
    if (reopened_output) {
        if (const output_change change = output_change_of(name); refused_change(change, is_old)) {
            refuse_changed_output(name, change, errmes);
            return;
        }
    }
    // Another run that writes this file keeps it.
    if ((is_new || is_wro) && !claim_output(name, errmes)) {
        oseq.omess = 7;
        base::set_errmes(errmes, "E-File in use by another run");
        return;
    }

    const int npass = is_old ? 1 : 2;
    int failed_status = 0;
    // Leaves the unit free for the next try.
    auto release_unit = [&] {
        unit_inquiry info;
        if (inquire_unit(unit, info) == io_ok && info.opened) {
            close_unit(unit, is_new ? close_status::remove : close_status::keep);
        }
    };

    pass_end outcome = pass_end::next;
    for (int thistry = 1; thistry <= maxtries; ++thistry) {
        oseq.omess = 0;
        outcome = pass_end::next;
        // A step that failed: retry, or on the last try end as the step says.
        auto retry_or = [&](pass_end last) { return thistry < maxtries ? pass_end::retry : last; };

        for (int pass = 1; pass <= npass && outcome == pass_end::next; ++pass) {
            file_inquiry finfo;
            int rc = inquire_file(name, finfo);
            if (rc != io_ok) {
                oseq.inqerr = true;
                failed_status = rc;
                outcome = pass_end::fail_report;
                break;
            }
            if (is_new) {
                // An existing file connected to a unit of this program.
                if (finfo.opened) {
                    const std::string use = connected_use_of(finfo.unit);
                    if (!use.empty()) {
                        oseq.omess = 5;
                        oseq.refused_use = use;
                        base::set_errmes(errmes, "E-New file would replace an input file");
                        return;
                    }
                    if (close_unit(finfo.unit, close_status::remove) != io_ok) {
                        oseq.omess = 3;
                    }
                    forget_closed_unit(finfo.unit);
                    base::zv_to_out_1("t", 0, base::str("\\\\n  (Existing file \\\\b'" + name + "'\\\\b has been deleted.)"));
                }
                if (pass == 1) {
                    // Prove that a new file can be written and deleted in
                    // the folder: on a new file of the run's own beside the
                    // name, which leaves the name as it is.
                    const std::string beside = make_probe_file(name, oseq.set_aside_errno);
                    if (beside.empty()) {
                        oseq.omess = 3;
                        outcome = retry_or(pass_end::fail_silent);
                        break;
                    }
                    open_request probe_request = request;
                    probe_request.name = beside;
                    probe_request.status = open_status::old_file;
                    probe_request.action = open_action::readwrite;
                    rc = open_unit(unit, probe_request);
                    if (rc != io_ok) {
                        ::unlink(beside.c_str());
                        save_io_message();
                        failed_status = rc;
                        outcome = retry_or(pass_end::fail_report);
                        break;
                    }
                    static constexpr std::string_view probe = "OPSEQ ";
                    rc = formatted ? write_line(unit, probe)
                         : stream  ? write_stream(unit, as_bytes(probe))
                                   : write_record(unit, as_bytes(probe));
                    if (rc != io_ok) oseq.omess = 3;
                    if (close_unit(unit, close_status::remove) != io_ok) oseq.omess = 3;
                    if (oseq.omess != 0) {
                        ::unlink(beside.c_str());
                        outcome = retry_or(pass_end::fail_silent);
                        break;
                    }
                    continue;
                }
                bool folder = false;
                const new_file_made made = old_file_removed(name, folder);
                if (made == new_file_made::taken) {
                    refuse_taken_name(errmes);
                    outcome = pass_end::fail_silent;
                    break;
                }
                if (made == new_file_made::refused) {
                    oseq.omess = 3;
                    outcome = retry_or(pass_end::fail_silent);
                    break;
                }
                // The unit opens the file the run has just made, and only it.
                request.status = folder ? open_status::replace : open_status::old_file;
                request.action = open_action::readwrite;
                rc = open_unit(unit, request);
                if (rc != io_ok) {
                    save_io_message();
                    failed_status = rc;
                    outcome = retry_or(pass_end::fail_report);
                    break;
                }
                if (reopened_output_change(unit) != output_change::none) {
                    close_unit(unit, close_status::keep);
                    refuse_taken_name(errmes);
                    outcome = pass_end::fail_silent;
                    break;
                }
                if (inquire_file(name, finfo) != io_ok || !finfo.exists || !finfo.opened) {
                    outcome = retry_or(pass_end::fail_silent);
                    break;
                }
            } else {
                if (!finfo.exists && reopened_output && is_wro) {
                    refuse_changed_output(name, output_change::removed, errmes);
                    return;
                }
                if (!finfo.exists) {
                    oseq.omess = 4;
                    outcome = retry_or(pass_end::fail_silent);
                    break;
                }
                if (is_old && !formatted) {
                    const header_array_hooks& hooks = registered_header_array_hooks();
                    if (hooks.zvlahtbf) {
                        hooks.zvlahtbf(name, oseq.omess, errmes);
                    }
                    if (oseq.omess == 22) {
                        outcome = retry_or(pass_end::fail_silent);
                        break;
                    }
                }
                request.status = open_status::old_file;
                request.action = is_old ? open_action::read : open_action::readwrite;
                rc = open_unit(unit, request);
                if (rc != io_ok && reopened_output) {
                    if (const output_change change = output_change_of(name); refused_change(change, is_old)) {
                        refuse_changed_output(name, change, errmes);
                        return;
                    }
                }
                if (rc != io_ok) {
                    save_io_message();
                    failed_status = rc;
                    outcome = retry_or(pass_end::fail_report);
                    break;
                }
                if (inquire_file(name, finfo) != io_ok || !finfo.opened) {
                    oseq.omess = 1;
                    outcome = retry_or(pass_end::fail_silent);
                    break;
                }
                // Put in the output's place between the test above and the open.
                if (reopened_output && reopened_output_change(unit) != output_change::none) {
                    close_unit(unit, close_status::keep);
                    refuse_changed_output(name, output_change::replaced, errmes);
                    return;
                }
                if (pass == npass) {
                    rc = rewind_unit(unit);
                    if (rc != io_ok) {
                        save_io_message();
                        oseq.omess = 1;
                        failed_status = rc;
                        outcome = retry_or(pass_end::fail_report);
                        break;
                    }
                } else {
                    rc = close_unit(unit, close_status::keep);
                    if (rc != io_ok) {
                        save_io_message();
                        oseq.omess = 1;
                        failed_status = rc;
                        outcome = retry_or(pass_end::fail_report);
                        break;
                    }
                }
            }
        }
        if (outcome != pass_end::retry) {
            break;
        }
        release_unit();
        platform::zvsleep(sleepbeforenexttry);
    }

    switch (outcome) {
        case pass_end::next:
            openok = true;
            if (is_new) note_made_file(name);
            add_file_handle(unit, "created", "keep", name);
            note_opened(unit, is_new || is_wro, is_new);
            return;
        case pass_end::fail_report:
            release_unit();
            // The file this open set aside is the user's again.
            if (is_new) put_back_earlier_file(name);
            oseq.openiostatset = true;
            oseq.openiostat = failed_status;
            opnofh(name, static_cast<int>(name.size()), failed_status, errmes);
            return;
        default:
            release_unit();
            if (is_new && oseq.changed_output != output_change::taken) put_back_earlier_file(name);
            return;
    }
}

void opnofh(std::string_view fname, int flen, int iostat, std::string& errmes) {
    BRANTEL_CALLINFO("OPNOFH");
    std::string compiler(6, ' ');
    std::string local;
    base::zvccmp(compiler, local);
    if (trim_right(compiler) != "LF90" || iostat != 141) {
        return;
    }
    const std::string name(trim_right(fname.substr(0, static_cast<size_t>(std::max(0, flen)))));
    auto out = [](const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); };
    out("%% Unable to open file " + name + " Not enough file handles (IOSTAT = " + std::to_string(iostat) + ", " +
        std::string(trim_right(compiler)) + ")");
    out("\\\\n%% You need to add the statement");
    out(" FILES=70");
    out("    (no spaces) in a CONFIG file.");
    out(" If running Windows NT or 2000, put this");
    out("    statement in the file CONFIG.NT (usually found in");
    out("    C:\\WINNT\\SYSTEM32), reboot and try running again.");
    out(" If running Windows 3.1, 95 or 98, put the FILES");
    out("   statement in CONFIG.SYS (usually found in C:\\),");
    out("   reboot and try running again.");
    stop_run("OPNOFH", errmes, "E - Not enough file handles", base::user_err_id);
}

}  // namespace files
