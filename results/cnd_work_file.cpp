#include "results/cnd_work_file.h"

#include <algorithm>

#include "base/termination.h"
#include "closure/component_list_files.h"
#include "files/openers.h"
#include "results/results_support.h"
#include "run_files/run_file_names.h"
#include "run_files/run_file_opening.h"

namespace results {

namespace {

constexpr std::string_view cmnd_long_name = "Cumulatively-retained endogenous components (condensed+backsolved)";
constexpr std::string_view slxr_long_name = "XAC-retained components (condensed+backsolved)";

// The work file is named once per run; a second simulation start in the same
// run (never expected) must not be refused as a clash with itself.
void claim_work_file(std::string_view name, std::string& errmes) {
    for (const auto& claimed : run_files::run_outputs.claimed) {
        if (claimed.first == name) return;
    }
    run_files::claim_output_name(name, "CND work file", errmes);
}

void write_list(int unit, std::string_view header, std::string_view lname, const component_list& l,
                std::string& errmes) {
    const int nvar = static_cast<int>(l.counts.size());
    // wrptr wants room for at least one list entry.
    std::vector<int> list = l.list;
    if (list.empty()) list.push_back(0);
    closure::wrptr(unit, header, "ha", lname, nvar, l.counts, l.total, list, errmes);
}

}  // namespace

void write_cnd_work_file(std::string_view name, const component_list& cmnd, const component_list* slxr,
                         std::string& errmes) {
    claim_work_file(name, errmes);
    if (failed(errmes)) return;
    scoped_unit cnd("CNDWKU", errmes);
    if (failed(errmes)) return;
    // Status "new" replaces a file of that name (one left by a killed run):
    // the file is this run's own work file, never an input.
    bool openok = false;
    files::opflpn(cnd.unit(), name, "new", "unformatted", openok, errmes);
    if (!openok) {
        stop("KYSSIM", errmes, "E-Unable to open CND Work file", base::user_err_id);
        return;
    }
    cnd.opened();
    // Deleted at the end of the run (debug option 124 keeps it); a stop
    // before then must not leave it behind.
    run_files::note_closed_work_file(name, 124);
    write_list(cnd.unit(), closure::retained_header, cmnd_long_name, cmnd, errmes);
    if (failed(errmes)) return;
    if (slxr != nullptr) {
        write_list(cnd.unit(), closure::extrapolated_header, slxr_long_name, *slxr, errmes);
        if (failed(errmes)) return;
    }
    cnd.close(errmes);
}

component_list read_cnd_list(std::string_view name, std::string_view header, std::span<const int> vectle,
                             int listcap, std::string& errmes, std::string_view caller) {
    component_list l;
    l.counts.assign(vectle.size(), 0);
    l.list.assign(static_cast<std::size_t>(std::max(listcap, 1)), 0);
    scoped_unit cnd("CNDWKU", errmes);
    if (failed(errmes)) return l;
    bool openok = false;
    files::opflpn(cnd.unit(), name, "old", "unformatted", openok, errmes);
    if (!openok) {
        stop(caller, errmes, "E-Unable to open CND Work file", base::user_err_id);
        return l;
    }
    cnd.opened();
    // The lists follow each other: CMND first, then SLXR when written.
    if (header == closure::extrapolated_header) {
        component_list skipped;
        skipped.counts.assign(vectle.size(), 0);
        skipped.list.assign(l.list.size(), 0);
        closure::rptrd(cnd.unit(), closure::retained_header, true, "ha", static_cast<int>(vectle.size()), vectle,
                       skipped.counts, skipped.total, "MMLIST", skipped.list, errmes);
        if (failed(errmes)) return l;
    }
    closure::rptrd(cnd.unit(), header, true, "ha", static_cast<int>(vectle.size()), vectle, l.counts, l.total,
                   "MMLIST", l.list, errmes);
    if (failed(errmes)) return l;
    l.list.resize(static_cast<std::size_t>(std::max(l.total, 0)));
    cnd.close(errmes);
    return l;
}

}  // namespace results
