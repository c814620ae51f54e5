// The CND work file: the run's own unformatted sequential work file that hands
// the cumulatively-retained (CMND) and XAC-retained (SLXR) component lists
// from the start of the simulation to its end. It is never an input: a file of
// that name left by an earlier run is replaced.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace results {

struct component_list {
    std::vector<int> counts;  // one per bvc variable
    std::vector<int> list;    // the component numbers (total entries)
    int total = 0;
};

// Creates the file (replacing any stale file of that name) and writes CMND,
// and SLXR when slxr is given.
void write_cnd_work_file(std::string_view name, const component_list& cmnd, const component_list* slxr,
                         std::string& errmes);

// Reads the list named header ("CMND" or "SLXR") over the numbvc bvc variables
// with vectle their component counts; list capacity listcap. A file that
// cannot be opened stops the run as a failure of routine `caller`.
component_list read_cnd_list(std::string_view name, std::string_view header, std::span<const int> vectle,
                             int listcap, std::string& errmes, std::string_view caller = "KYCMST");

}  // namespace results
