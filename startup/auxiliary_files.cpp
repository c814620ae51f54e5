// Opening the Auxiliary Statement and Table files beside the program.
#include "startup/auxiliary_files.h"

#include <span>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "files/prompting_openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "input/statement_queries.h"
#include "model_tables/axs_reader.h"

namespace startup {

namespace {

// Blank-padded width of the names handed back in axsfil and axtfil, and of the buffers that
// receive a name from the openers or the Command file.
constexpr int llfile = 512;

using base::say;

std::string trimmed(std::string_view text) { return std::string(base::trim_right(text)); }

// The message goes into errmes before anything is reported, so the caller's text matches what is
// shown. error_stop can return in recovery mode; the zvstop after it is what makes [[noreturn]]
// hold.
[[noreturn]] void stop(std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop("KYOAXF", message, kind);
    base::zvstop(std::string(message));
}

// The existence check: the file must open as an existing unformatted
// sequential file; it is closed again at once.
void check_exists(int unit, const std::string& full_name, std::string_view kind_title, std::string& errmes) {
    bool openok = false;
    int acrecl = 0;
    files::opseq(unit, full_name, "old", "unformatted", 0, acrecl, openok, errmes);
    if (!openok) {
        base::zv_to_out_2("t", 0, "\\\\n %% Unable to open Auxiliary " + std::string(kind_title) + " file: ",
                          base::str(full_name));
        base::zv_to_out_2("t", 0, "\\\\n Inputs have been taken from the Command file: ",
                          base::str(trimmed(base::zvbas1_variables.cmdfil)));
        stop(errmes, "E-Unable to open Auxiliary " + std::string(kind_title) + " file", base::user_err_id);
    }
    // The close reports into its own buffer, so errmes is left alone. A text starting with 'E'
    // marks a failure; it counts as a program error, since the file had just been opened
    // successfully.
    std::string closemes(70, ' ');
    files::clseq(unit, "keep", closemes);
    if (!closemes.empty() && closemes.front() == 'E') stop(errmes, trimmed(closemes), base::prog_err_id);
}

// Opens the file for reading through the prompting opener (essential: the
// opener stops the run itself when it cannot).
bool open_for_reading(int unit, const std::string& stem, std::string_view ftype, const std::string& suffix,
                      std::string& errmes) {
    std::string usnam(llfile, ' ');
    int lusnam = 0;
    int acrecl = 0;
    bool openok = false;
    // Stem and suffix go in separately here, whereas check_exists takes the joined name. The name
    // and record length that come back are dropped.
    files::opsfl(unit, true, stem, "old", ftype, true, suffix, false, "", 0, acrecl, usnam, lusnam, true, openok,
                 errmes);
    return openok;
}

}  // namespace

// Order matters: units and suffixes come first, then the stems, then each file is checked before
// it is opened for reading on the same unit. The statement file is finished before the table file
// is touched.
void kyoaxf(std::string_view caller, std::string& axsfil, std::string& axtfil, int& axsun, int& axtun, bool& axsop,
            bool& axtop, bool iscmdf, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYOAXF");
    (void)caller;  // this program is always "ky"
    std::string description = "AXSUN ";
    files::zvuni2("new", axsun, description, errmes);
    description = "AXTUN ";
    files::zvuni2("new", axtun, description, errmes);

    std::string axs_suffix(20, ' '), axt_suffix(20, ' ');
    int lsuf = 0;
    files::zvsuf("axs", axs_suffix, lsuf, errmes);
    // The suffix is appended directly to a trimmed stem, so the padding of its 20-character buffer
    // must go first.
    axs_suffix = trimmed(axs_suffix);
    files::zvsuf("axt", axt_suffix, lsuf, errmes);
    axt_suffix = trimmed(axt_suffix);
    const std::string heading = "Auxiliary";
    base::zvseci(false);

    // The names: the program's own path without ".exe" when it is known (it
    // always is here), else the Command file's "Auxiliary files" statement,
    // else the defaults.
    const auto& run = base::zvbas1_variables;
    if (run.programfullpathnameknown) {
        const std::string path = trimmed(run.programfullpathname);
        const int n = static_cast<int>(path.size());
        // More than four characters are needed for a stem in front of ".exe". For "/m/model.exe" n
        // is 12, the last 4 characters are compared and the first 8, "/m/model", become the stem.
        // A path of four characters or fewer leaves axsfil as the caller passed it.
        if (n > 4) {
            std::string stem = path;
            bool is_exe = false;
            base::iccheq(path.substr(static_cast<std::size_t>(n - 4)), ".exe", is_exe, errmes);
            if (is_exe) stem = path.substr(0, static_cast<std::size_t>(n - 4));
            axsfil = base::pad_to(stem, llfile);
        }
        // Both files share one stem and differ just in their suffix.
        axtfil = axsfil;
    } else if (iscmdf) {
        bool found = false;
        std::string value(llfile, ' ');
        int ival = 0;
        float rval = 0.0f;
        input::cmpsc("auxiliary files", "c", 4, found, value, ival, rval, cm, errmes);
        // Without the statement in the Command file both names stay as the caller passed them;
        // these are the defaults.
        if (found) {
            files::kyecmf(value, errmes);
            axsfil = base::pad_to(trimmed(value), llfile);
            axtfil = axsfil;
        }
    }

    // The statement file: exists, loops split, opened for reading.
    say("\\\\n " + heading + " Statement File\\\\n ---------------------");
    const std::string axs_full = trimmed(axsfil) + axs_suffix;
    check_exists(axsun, axs_full, "Statement", errmes);
    // This runs while the unit is closed: check_exists has released the file, and the reading open
    // below takes the same unit again.
    model_tables::split_axs_loops(axsun, axs_full);
    axsop = open_for_reading(axsun, trimmed(axsfil), "unformatted", axs_suffix, errmes);
    if (!axsop) {
        say("\\\\n Unable to open Auxiliary Statement file.");
        stop(errmes, "E-Unable to open Auxiliary Statement file", base::user_err_id);
    }

    // The table file: exists, opened as a Header Array file.
    say("\\\\n " + heading + " Table File\\\\n -----------------");
    const std::string axt_full = trimmed(axtfil) + axt_suffix;
    check_exists(axtun, axt_full, "Table", errmes);
    base::zvseci(true);
    axtop = open_for_reading(axtun, trimmed(axtfil), "header", axt_suffix, errmes);
    if (!axtop) {
        say("\\\\n Unable to open Auxiliary Table file.");
        stop(errmes, "E-Unable to open Auxiliary Table file", base::user_err_id);
    }
    base::zvseci(true);

    // Echo the table file's creation stamp.
    std::string saved_echo(base::lleha, ' ');
    // The current setting is saved, switched off while the stamp is read and put back afterwards,
    // so the caller's choice survives.
    base::zveha(saved_echo, errmes);
    base::zvseha("off", errmes);
    // Room for one string of 40 characters, the width also given to getcvc; the blanks are trimmed
    // before printing.
    std::vector<char> stamp(40, ' ');
    std::string lname;
    headers::getcvc(axtun, "DTXT", headers::fixed_strings{std::span<char>(stamp), 40}, 1, 1, 1, 40, lname, errmes);
    say(heading + " Table File was created by Myrax " + trimmed(std::string_view(stamp.data(), stamp.size())));
    base::zvseha(saved_echo, errmes);

    bool isha = false;
    files::getzvishafile(axtun, isha, errmes);
}

}  // namespace startup
