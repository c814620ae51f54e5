// The identity and run headers of a new Equations or Solution file, written
// right after the file is opened. Needs the file open for writing on its unit
// and the start-up's run switches (program name, version, release); leaves the
// headers written and the log-report switch of character writes on.
#include "run_files/identity_headers.h"

#include <array>
#include <span>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "headers/classic_access.h"
#include "headers/creation_info.h"
#include "headers/model_identity.h"
#include "headers/xxnb_xxwt.h"
#include "run_files/file_history.h"

namespace run_files {

namespace {

// Longest string of a character header written by putcsha.
constexpr std::int32_t putcsha_string_length = 1024;

std::string cut_to(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, std::min(text.size(), length)));
}

}  // namespace

void zvwpri(int thisunit, std::string& errmes) {
    BRANTEL_CALLINFO("ZVWPRI");
    int version = 1;
    base::zvpvi(version, errmes);
    const std::array<std::int32_t, 2> values = {version, base::zvruni.zvrcni[13]};
    headers::putiv(thisunit, "XXPR", values, 2, 1, 2, 1, "Program and Zelvaro Release version integers", errmes);
}

void kyondf_identity_headers(int unit, identity_file which, std::string_view writetype, std::string_view prognv,
                             const method_settings& ms, std::string_view tmdate, std::string& errmes) {
    const bool solution = which == identity_file::solution;
    const std::string wt = base::pad_to(writetype, 2);
    auto& log_report = base::zvbas1_variables.putcv_write_log_report;

    // ---- creation information and history
    if (wt == "4b") {
        headers::wrcref(unit, prognv, "unformatted", errmes);
    } else if (wt == "ha") {
        headers::wrcref(unit, prognv, "header", errmes);
        kywhs(unit, solution ? "sl4" : "eq4", prognv, dmstsl, ms.nmstsl, ms.mstsl, ms.method, errmes);
    }

    // ---- the Solution file's time stamp
    if (solution) {
        headers::wrtmdt(unit, "unformatted", base::pad_to(tmdate, 40), "XXTD", "when SL4 and SLC files created",
                        errmes);
    }

    // ---- write type and blank count
    std::string type = wt;
    headers::zvflwt("wr", unit, type, errmes);
    std::int32_t numberofblanks = base::zvfilenumberblanks;
    headers::zvflnb("wr", unit, numberofblanks, errmes);

    // ---- the program's name, without a log report
    std::string name(6, ' ');
    base::zvprn(name);
    log_report = false;
    headers::putcv(unit, "XXPG", headers::fixed_strings{std::span<char>(name.data(), name.size()), 6}, 1, 1, 1, 6,
                   solution ? "Program which created this Solution file" : "Program which created this Equations file",
                   errmes);
    log_report = true;

    // ---- program version and release
    zvwpri(unit, errmes);

    // ---- the file's version number
    const std::array<std::int32_t, 1> version = {1};
    if (solution) log_report = false;
    headers::putiv(unit, "XXVN", version, 1, 1, 1, 1,
                   solution ? "Solution file Version number" : "Equations file Version number", errmes);
    if (solution) log_report = true;
}

void kyondf_run_headers(int unit, std::string& errmes) {
    const auto& v = base::zvbas1_variables;
    std::string eha(static_cast<std::size_t>(base::lleha), ' ');
    base::zveha(eha, errmes);
    base::zvseha("off", errmes);

    constexpr std::size_t full = base::lenzvcommandline;
    const std::string pgnm = v.programfullpathnameknown ? cut_to(v.programfullpathname, full) : "<not known>";
    headers::putcsha(pgnm, unit, "PGNM", "Full path name of program which wrote this file", putcsha_string_length,
                     errmes);
    const std::string wdir = v.currentdirectoryknown ? cut_to(v.currentdirectory, full) : "<not known>";
    headers::putcsha(wdir, unit, "WDIR", "Working directory when this file was written", putcsha_string_length,
                     errmes);
    headers::putcsha(cut_to(v.zvcommandline, full), unit, "CMDL", "Command line when this file was written",
                     putcsha_string_length, errmes);

    base::zvseha(base::trim_right(eha), errmes);
}

}  // namespace run_files
