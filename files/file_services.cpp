// Operating-system file services, by std::filesystem and the unit runtime. A
// name from a Command file never reaches a command line. Pauses go through the
// platform's sleep.
#include "files/file_services.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/output_record.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "platform/platform.h"

namespace files {

namespace {

namespace fs = std::filesystem;

void out(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

// An even number, so that diz1fl uses both of its ways of deleting equally often, three times
// each.
constexpr int maxtries = 6;
constexpr int sleepbeforecheck = 12;    // milliseconds asked; the pause is one second
constexpr int sleepbeforenexttry = 28;

// Switches the echo of file openings off for the life of the object.
class quiet_openings {
public:
    // Saves the present setting before switching it off. Because the saved value is put back
    // rather than "on", objects may be nested: an inner one restores "off", the outer one the
    // setting of the start. The errmes passed in must outlive the object, which keeps a reference
    // to it.
    explicit quiet_openings(std::string& errmes) : errmes_(errmes) {
        base::zvefo(saved_, errmes_);
        base::zvsefo(false);
    }
    // Interrupts are deferred while the switch is restored, so that one arriving here does not
    // leave the echo off for the rest of the run.
    ~quiet_openings() {
        const base::interrupts_deferred deferred;
        base::zvsefo(saved_);
    }
    // A copy would restore the setting a second time, possibly after someone else had changed it.
    quiet_openings(const quiet_openings&) = delete;
    quiet_openings& operator=(const quiet_openings&) = delete;

private:
    std::string& errmes_;
    bool saved_ = false;
};

}  // namespace

// Either fileexists holds an answer or the run stops, so callers need not handle "unknown".
void zvflexst(std::string_view filename, bool& fileexists, std::string& errmes) {
    bool knowresult = false;
    platform::zvfileexists(filename, knowresult, fileexists, errmes);
    if (!knowresult) {
        out("\\\\n  Non-portable routine ZVFileExists does not know how to test for file\\\\n existence in this "
            "implementation.\\\\n");
        stop_run("ZVFLEXST", errmes, "E-ZVFileExists not implemented", base::prog_err_id);
    }
}

// Makes one attempt to delete, by the way named in methodtouse, and does not report whether it
// worked; diz1fl finds that out by testing for the file. A word other than "opsys" or "unitdl"
// stops the run as a program error.
void zvtd1fl(std::string_view thisfilename, std::string_view methodtouse, std::string& errmes) {
    BRANTEL_CALLINFO("ZVTD1FL");
    const std::string name(trim_right(thisfilename));
    const std::string_view method = trim_right(methodtouse);
    if (method == "opsys") {
        // Never a folder, nor a file put in the place of an output of the
        // run. The caller checks whether the file has gone.
        remove_own_file(name);
        return;
    }
    if (method != "unitdl") {
        stop_run("ZVTD1FL", errmes, "E-Unexpected MethodToUse " + std::string(methodtouse), base::prog_err_id);
    }
    // Must come before the opening, whose echo it suppresses; this opening serves only the
    // deletion and is of no interest to the user.
    quiet_openings quiet(errmes);
    int unit = 0;
    std::string desc = "DELFIL";
    zvuni2("new", unit, desc, errmes);
    bool openok = false;
    // Messages of the opening and closing go into a local string: a failed attempt is normal here,
    // and diz1fl may try again. The caller's errmes must not look like an error because of it.
    std::string local;
    opflpn(unit, name, "old", "formatted", openok, local);
    if (openok) {
        clseq(unit, "delete", local);
    }
    // Given back whether or not the file could be opened, since diz1fl may come through here up to
    // three times for one file.
    zvunit("end", unit, errmes);
}

// Deletes with repeated attempts, odd ones by "opsys" and even ones by "unitdl", and ends at the
// first check that no longer finds the file. A file that stays costs six attempts and eleven
// pauses: one before each check and one between attempts. After that fataliffail decides between
// stopping the run and a counted warning.
void diz1fl(std::string_view thisfilename, bool fataliffail, std::string& errmes) {
    BRANTEL_CALLINFO("DIZ1FL");
    for (int thistry = 1; thistry <= maxtries; ++thistry) {
        zvtd1fl(thisfilename, thistry % 2 == 1 ? "opsys" : "unitdl", errmes);
        // The pause comes before the check, to give the file system time to show the deletion.
        platform::zvsleep(sleepbeforecheck);
        bool exists = true;
        zvflexst(thisfilename, exists, errmes);
        if (!exists) {
            return;
        }
        if (thistry != maxtries) {
            platform::zvsleep(sleepbeforenexttry);
        }
    }
    const std::string name(trim_right(thisfilename));
    if (fataliffail) {
        out("\\\\n Unable to delete file \"" + name + "\"");
        stop_run("DIZ1FL", errmes, "E-Unable to delete file", base::user_err_id);
    }
    out("\\\\n %%WARNING. Unable to delete file \"" + name + "\"");
    base::zvwrn("in", 1);
}

// The test spares an absent file the pause that diz1fl makes even when there is nothing to delete.
// With no such file this does nothing and is no error, whatever fataliffail says.
void zvdflifex(std::string_view thisfilename, bool fataliffail, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDFLIFEX");
    bool exists = false;
    zvflexst(thisfilename, exists, errmes);
    if (exists) {
        diz1fl(thisfilename, fataliffail, errmes);
    }
}

// Deletes what lies directly in the directory, and the directory itself stays. Failures are
// warnings, not a stop: one file that can't be removed does not keep the others from being tried.
// A link to a directory counts as a directory and is left alone.
void zvdfld(std::string_view thisdirectory, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDFLD");
    quiet_openings quiet(errmes);
    std::string dir(trim_right(thisdirectory));
    remove_enclosing_quotes(dir, "ZVDFLD", errmes);
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        out("\\\\n %%WARNING. Unable to delete the files of directory \"" + dir + "\": " + ec.message());
        base::zvwrn("in", 1);
        return;
    }
    int failed = 0;
    for (const fs::directory_entry& entry : it) {
        std::error_code type_ec;
        if (entry.is_directory(type_ec)) {
            continue;  // subdirectories are not touched
        }
        std::error_code remove_ec;
        // The identity is forgotten only after a real removal. An entry that has vanished in the
        // meantime gives false without an error code, so it is neither forgotten nor counted as
        // failed.
        if (fs::remove(entry.path(), remove_ec)) forget_output_identity(entry.path().string());
        if (remove_ec) {
            out("\\\\n %%WARNING. Unable to delete file \"" + entry.path().string() + "\": " + remove_ec.message());
            ++failed;
        }
    }
    // Counted once for all failures: three files that stay give three messages and one call with
    // 3.
    if (failed > 0) {
        base::zvwrn("in", failed);
    }
}

// Makes only the last component, so the parent must exist. A directory that is there already is no
// error, and the call then changes nothing.
void zvmkdir(std::string_view directoryname, std::string& errmes) {
    BRANTEL_CALLINFO("ZVMKDIR");
    std::string dir(trim_right(directoryname));
    remove_enclosing_quotes(dir, "ZVMKDIR", errmes);
    std::error_code ec;
    fs::create_directory(dir, ec);
    if (ec) {
        out("\\\\n %% Unable to make directory \"" + dir + "\": " + ec.message());
        stop_run("ZVMKDIR", errmes, "E-Unable to make directory", base::user_err_id);
    }
}

// Both refusals come before the copy, because overwrite_existing replaces the target: first a
// target that this run reads as input, then one that another run has claimed. Each failure is
// noted with both names before the run stops.
void zvcpfl(std::string_view infile, std::string_view outfile, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCPFL");
    std::string from(trim_right(infile));
    std::string to(trim_right(outfile));
    remove_enclosing_quotes(from, "ZVCPFL", errmes);
    remove_enclosing_quotes(to, "ZVCPFL", errmes);
    const std::string use = input_use_of(to);
    if (!use.empty()) {
        out("\\\\n %% Unable to copy file \"" + from + "\" to \"" + to + "\":");
        out("  this program reads \"" + to + "\" as " + use + ", so it may not be replaced.");
        note_file_failure("copying " + from + " to " + to);
        stop_run("ZVCPFL", errmes, "E-Copy would replace an input file", base::user_err_id);
    }
    // Claims the target for this run before a byte is written, so two runs do not write the same
    // file at once.
    if (!claim_output(to, errmes)) {
        out("\\\\n %% Unable to copy file \"" + from + "\" to \"" + to + "\":");
        out("  another run of this program writes \"" + to + "\".");
        note_file_failure("copying " + from + " to " + to);
        stop_run("ZVCPFL", errmes, "E-File in use by another run", base::user_err_id);
    }
    platform::ic_filename(from);
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        out("\\\\n %% Unable to copy file \"" + from + "\" to \"" + to + "\": " + ec.message());
        note_file_failure("copying " + from + " to " + to);
        stop_run("ZVCPFL", errmes, "E-Unable to copy file", base::user_err_id);
    }
}

// Copies a text file line by line to a unit that the caller has open for writing. The source is
// opened on a unit of its own, read from the start and kept afterwards; appendtounit stays open.
void zvaptf(int appendtounit, std::string_view appendfilename, std::string& errmes) {
    BRANTEL_CALLINFO("ZVAPTF");
    int unit = 0;
    std::string desc = "TXTFIL";
    zvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, appendfilename, "old", "formatted", openok, errmes);
    if (!openok) {
        stop_run("ZVAPTF", errmes, "E-Unable to open old text file", base::user_err_id);
    }
    zvrew(unit, errmes);
    std::string line;
    for (;;) {
        int rc = read_line(unit, line);
        if (rc == io_end) {
            break;
        }
        if (rc != io_ok) {
            stop_run("ZVAPTF", errmes, "E-Error reading text file", base::read_err_id, rc, unit, true, true);
        }
        // Cut first, trimmed second: a line of 300 characters becomes 256, and blanks that then
        // stand at its end go as well.
        if (line.size() > 256) {
            line.resize(256);
        }
        std::string_view text = trim_right(line);
        // An empty line is written as one blank, so the appended text keeps its number of lines.
        rc = write_line(appendtounit, text.empty() ? std::string_view(" ") : text);
        if (rc != io_ok) {
            stop_run("ZVAPTF", errmes, "E-Error writing appended text", base::write_err_id, rc, appendtounit, true,
                     true);
        }
    }
    clseq(unit, "keep", errmes);
    zvunit("end", unit, errmes);
}

// Fetches the value without trailing blanks, or stops the run when it is too long rather than
// cutting it, since a shortened path would name something else. Unset and blank look the same to
// the caller: env empty and lenv -1.
void zvgetenv(std::string_view envtoget, std::string& env, int& lenv, std::string& errmes, std::size_t env_length) {
    constexpr std::size_t buffer_length = 5120;
    std::string value;
    std::int32_t length = 0;
    bool foundok = false;
    platform::zvgetenvwin32(envtoget, value, length, foundok, buffer_length);
    const std::string name(trim_right(envtoget));
    // Two characters less than the caller's length: 512 leaves 510, so a value of 510 characters
    // passes and one of 511 stops the run. The test keeps the unsigned subtraction from wrapping
    // round for lengths 0 and 1.
    const std::size_t room = env_length >= 2 ? env_length - 2 : 0;
    if (!foundok || trim_right(value).size() > room) {
        out("\\\\n %% The value of the environment variable " + name + " is longer than " + std::to_string(room) +
            " characters, the most that this program can take.");
        stop_run("ZVGETENV", errmes, "E-Environment value too long", base::user_err_id);
    }
    const std::string_view trimmed = trim_right(value);
    if (trimmed.empty()) {
        env.clear();
        lenv = -1;
        return;
    }
    env = std::string(trimmed);
    lenv = static_cast<int>(env.size());
}

namespace {

// TEMP as set, without trailing blanks; false when it is too long to be read
// at all.
bool temporary_directory_value(std::string& dir) {
    std::string value;
    std::int32_t length = 0;
    bool foundok = false;
    // Asks the platform directly and not through zvgetenv, which would stop with its own general
    // message; the callers explain the limit for TEMP instead.
    platform::zvgetenvwin32("TEMP", value, length, foundok);
    dir = trim_right(value);
    return foundok;
}

// Stops the run when TEMP is longer than `longest`: the names made there need
// the rest of a full file name; `who` takes that many, `what` names the names.
void refuse_longer_temporary_directory(const std::string& dir, bool readable, std::size_t longest,
                                       std::string_view who, std::string_view what, std::string& errmes) {
    // A length equal to the limit still passes. An unreadable value stops the run too, as its
    // length is not known here.
    if (readable && dir.size() <= longest) return;
    out("\\\\n %% The name of the directory for temporary files, the environment variable TEMP," +
        std::string("\\\\n    is longer than ") + std::to_string(longest) + " characters, the most that " +
        std::string(who) + " takes: the" + "\\\\n    " + std::string(what) +
        " there need the rest of the 512 characters of a full file name.");
    stop_run("CHECKTEMP", errmes, "E-Environment value too long", base::user_err_id);
}

}  // namespace

// Tests TEMP in the order length, existence, kind, so that the message names the first thing
// wrong. The file system is asked once and both later tests use that status; the form with an
// error code makes a missing path a message and not an exception.
void check_temporary_directory(std::string& errmes) {
    BRANTEL_CALLINFO("CHECKTEMP");
    std::string dir;
    const bool readable = temporary_directory_value(dir);
    if (readable && dir.empty()) return;  // not set: /tmp
    refuse_longer_temporary_directory(dir, readable, longest_temporary_directory_without_servants, "this program",
                                      "names of the files it makes", errmes);
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) {
        out("\\\\n %% The directory for temporary files, the environment variable TEMP," +
            std::string("\\\\n    is '") + dir + "', which does not exist.");
        stop_run("CHECKTEMP", errmes, "E-Directory for temporary files (TEMP) does not exist", base::user_err_id);
    }
    if (!fs::is_directory(status)) {
        out("\\\\n %% The directory for temporary files, the environment variable TEMP," + std::string("\\\\n    is '") +
            dir + "', which is not a directory.");
        stop_run("CHECKTEMP", errmes, "E-Directory for temporary files (TEMP) is not a directory", base::user_err_id);
    }
}

// Tests the length only, against the limit for runs with servants. Whether TEMP exists and is a
// directory is tested by check_temporary_directory.
void check_temporary_directory_for_servants(std::string& errmes) {
    BRANTEL_CALLINFO("CHECKTEMP");
    std::string dir;
    const bool readable = temporary_directory_value(dir);
    if (readable && dir.empty()) return;  // not set: /tmp
    refuse_longer_temporary_directory(dir, readable, longest_temporary_directory, "a run with servants",
                                      "work directories of its servants", errmes);
}

// Works out the directory at the first call and keeps it in the run state. Later calls return the
// kept value, so a change of ZVDIR during the run has no effect.
void getzvdir(std::string& env, int& lenv, std::string& errmes) {
    BRANTEL_CALLINFO("GETZVDIR");
    auto& state = base::zvbas1_variables;
    if (!state.envvaluezvdirknown) {
        std::string value;
        int length = -1;
        zvgetenv("ZVDIR", value, length, errmes, 512);
        if (length < 1) {
            // Unset: the directory that holds the program.
            std::string program = state.programfullpathname;
            if (!state.programfullpathnameknown) {
                bool full = false;
                bool relative = false;
                platform::zvgetprogrampathname(program, full, relative);
            }
            // For a program "/opt/x/prog" this gives "/opt/x". A bare program name has no parent
            // and gives an empty text.
            value = fs::path(program).parent_path().string();
        }
        state.envvaluezvdirasstring = value;
        state.envvaluezvdirknown = true;
    }
    env = state.envvaluezvdirasstring;
    // At least 1 even for an empty directory name, so lenv does not tell the caller that the name
    // is blank.
    lenv = static_cast<int>(std::max<std::size_t>(trim_right(env).size(), 1));
}

// Finds the current directory and the program's full path and keeps both in the run state.
// getzvdir uses the program path kept here if it runs later; a directory it has already kept is
// not worked out again.
void zvpncd(std::string& errmes) {
    BRANTEL_CALLINFO("ZVPNCD");
    auto& state = base::zvbas1_variables;
    // Both flags are cleared first and set only on success, so a failure does not leave values of
    // an earlier call marked as known.
    state.currentdirectoryknown = false;
    state.programfullpathnameknown = false;
    state.currentdirectory.clear();
    state.programfullpathname.clear();

    std::string dir;
    bool found = false;
    platform::zvgetcurrentdirectory(dir, found);
    if (found) {
        state.currentdirectory = dir;
        state.currentdirectoryknown = true;
        out("\\\\n Current directory is: " + std::string(trim_right(dir)) + "\\\\n");
    } else {
        out("\\\\n Cannot find current directory.\\\\n");
    }

    std::string program;
    bool full = false;
    bool relative = false;
    platform::zvgetprogrampathname(program, full, relative);
    if (full) {
        state.programfullpathname = program;
    } else if (relative && state.currentdirectoryknown) {
        std::string fullname;
        zvflpn(state.currentdirectory, program, fullname, errmes);
        state.programfullpathname = fullname;
    } else {
        out("\\\\n Cannot find full pathname of running EXE.");
        return;
    }
    // Reached only when one of the two branches above has stored a path.
    state.programfullpathnameknown = true;
    out("\\\\n Full path name of running EXE is: " + std::string(trim_right(state.programfullpathname)));
}

}  // namespace files
