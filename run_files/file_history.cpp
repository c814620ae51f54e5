// kywhs: the history lines of a results file. Lines 1 to 3 say what kind of
// file it is, when and by which program it was made; a simulation line
// follows for the files that hold or derive from a simulation; the Command
// file's name ends it. Needs the file open on its unit; leaves the history
// written there and nothing else changed.
#include "run_files/file_history.h"

#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "headers/classic_access.h"

namespace run_files {

namespace {

constexpr std::string_view me = "KYWHS";

void stop(std::string& errmes, const std::string& text) {
    base::set_errmes(errmes, text);
    base::error_stop(me, errmes, base::prog_err_id);
}

// A text cut or blank-filled to one history line.
std::string line_of(std::string_view text) { return base::pad_to(text, lenhistoryline); }

// Its trimmed form, at least its first character.
std::string at_least_one(std::string_view text) {
    const std::string_view t = base::trim_right(text);
    if (!t.empty()) return std::string(t);
    return text.empty() ? std::string(" ") : std::string(text.substr(0, 1));
}

// The simulation line; empty when the method has no phrase.
std::string simulation_line(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method,
                            bool& known) {
    known = true;
    const std::string_view m = base::trim_right(method);
    // A path-method run also makes one calculation of one step; it is not a
    // Johansen simulation, so it keeps the general form with a phrase of its
    // own.
    if (nmstsl == 1 && mstsl[0] == 1 && m != "path") return "Simulation used Johansen's method.";
    std::string line = "A ";
    for (std::int32_t k = 0; k < nmstsl; ++k) {
        if (k > 0) line += ",";
        line += std::to_string(mstsl[static_cast<std::size_t>(k)]);
    }
    line += "-step simulation using ";
    if (m == "euler") {
        line += "Euler's method.";
    } else if (m == "midpt") {
        line += "the midpoint method.";
    } else if (m == "gragg") {
        line += "Gragg's method.";
    } else if (m == "path") {
        line += "the path method.";
    } else {
        known = false;
    }
    return line;
}

}  // namespace

void kywhs(int lunit, std::string_view ftype, std::string_view prognv, std::int32_t dmstsl, std::int32_t nmstsl,
           std::span<const std::int32_t> mstsl, std::string_view method, std::string& errmes) {
    BRANTEL_CALLINFO("KYWHS");

    // ---- the time and date
    std::string tmdate(40, ' ');
    base::zvtdc(tmdate, errmes);

    // ---- the kind of file
    const std::string_view kind = base::trim_right(ftype);
    std::string description;
    bool with_simulation = false;
    if (kind == "header" || kind == "text") {
        description = "updated data";
        with_simulation = true;
    } else if (kind == "eq4") {
        description = "Equations";
    } else if (kind == "slc") {
        description = "SLC";
    } else if (kind == "sl4") {
        description = "Solution";
        with_simulation = true;
    } else {
        stop(errmes, "E-Unexpected FTYPE: " + std::string(ftype));
        return;
    }

    // ---- lines 1 to 3: what, when, by which program
    std::vector<std::string> hist;
    hist.push_back(line_of("This " + description + " file was created "));
    hist.push_back(line_of(" " + at_least_one(tmdate) + " by the program"));
    hist.push_back(line_of("  " + at_least_one(prognv) + "."));

    // ---- line 4: how the simulation was solved
    if (with_simulation) {
        const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(std::max(dmstsl, 0)), mstsl.size());
        if (nmstsl < 1 || static_cast<std::size_t>(nmstsl) > room) {
            stop(errmes, "E-Unexpected NMSTSL");
            return;
        }
        bool known = true;
        const std::string line = simulation_line(nmstsl, mstsl, method, known);
        if (!known) {
            stop(errmes, "E-Unexpected METHOD");
            return;
        }
        hist.push_back(line_of(line));
    }

    // ---- the Command file
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    if (iscmdf) {
        std::string name(base::trim_right(base::zvbas1_variables.cmdfil));
        if (name.size() > static_cast<std::size_t>(base::llfile)) name.resize(base::llfile);
        if (name.empty()) name = " ";
        if (name.size() <= 41) {
            hist.push_back(line_of("Command file was \"" + name + "\""));
        } else {
            hist.push_back(line_of("Command file was:"));
            for (std::size_t from = 0; from < name.size(); from += lenhistoryline) {
                base::incpar(static_cast<int>(hist.size()) + 1, mmhist, "MMHIST in KYWHS", errmes);
                hist.push_back(line_of(name.substr(from, lenhistoryline)));
            }
        }
    }

    // ---- write it
    if (kind == "text") {
        base::zv_to_out_1("f", lunit, base::str(" "));
        for (const std::string& line : hist) {
            base::zv_to_out_1("f", lunit, base::str(" ! " + std::string(base::trim_right(line))));
        }
        base::zv_to_out_1("f", lunit, base::str(" "));
        return;
    }
    std::string chars;
    for (const std::string& line : hist) chars += line;
    headers::wrhist(lunit, static_cast<std::int32_t>(hist.size()),
                    headers::fixed_strings{std::span<char>(chars.data(), chars.size()),
                                           static_cast<std::int32_t>(lenhistoryline)},
                    static_cast<std::int32_t>(hist.size()), errmes);
}

}  // namespace run_files
