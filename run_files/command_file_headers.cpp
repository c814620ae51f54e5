// Copies the Command file into the results files (headers CMDF and CMFN).
#include "run_files/command_file_headers.h"

#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/text_copies.h"

namespace run_files {

void kyondf_command_file_headers(std::span<const int> targets, std::string_view cmdfil, std::string_view writetype,
                                 std::string& errmes) {
    BRANTEL_CALLINFO("KYONDF");
    if (targets.empty()) return;
    std::string name(cmdfil);
    while (!name.empty() && name.back() == ' ') name.pop_back();

    // ---- the text, as header CMDF of the first target
    int unit = 0;
    std::string desc = "XCMFUN";
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, name, "old", "formatted", openok, errmes);
    if (openok) {
        const std::string_view action = writetype == "4b" ? "tto4b" : writetype == "ha" ? "ttoha" : "";
        if (!action.empty()) {
            bool headfd = false;
            std::int32_t totlin = 0;
            headers::zvdt4b(action, unit, targets[0], 0, "CMDF", headfd, totlin, errmes);
        }
        files::clseq(unit, "keep", errmes);
    } else {
        // The results lose only this copy; say so rather than pass it over.
        base::zv_to_out_1("t", 0,
                          base::str("\\\\n %% Warning. Could not read the Command file '" + name +
                                    "'\\\\n    to keep a copy of it (header CMDF) in the Solution file."));
        base::zvwrn("in", 1);
    }
    files::zvunit("end", unit, errmes);

    // ---- the name, as header CMFN of every target
    std::string cmfn = name.substr(0, std::min<std::size_t>(name.size(), 256));
    cmfn.resize(256, ' ');
    for (int target : targets) {
        headers::putcv(target, "CMFN", headers::fixed_strings{std::span<char>(cmfn.data(), cmfn.size()), 256}, 1, 1, 1,
                       256, "Name of the Command file", errmes);
    }
}

}  // namespace run_files
