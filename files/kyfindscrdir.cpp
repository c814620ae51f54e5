// kyipfl and kyfindscrdir: the start of the run files' shared state. kyipfl
// runs first of all, before the start routine; kyfindscrdir after the Command
// file has been read.
#include "base/callinfo.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "files/file_names.h"
#include "files/file_text.h"
#include "files/program_files.h"

namespace files {

void kyipfl() { kylg1 = kylg1_record{}; }

void kyfindscrdir(std::string& errmes) {
    BRANTEL_CALLINFO("KYFindScrDir");
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    if (!iscmdf) {
        return;
    }
    const std::string& cmdfil = base::zvbas1_variables.cmdfil;
    const size_t point = cmdfil.rfind('.');
    const std::string_view stem =
        trim_right(point == std::string::npos ? std::string_view(cmdfil) : std::string_view(cmdfil).substr(0, point));
    std::string dir = stem.size() >= 2 ? std::string(stem) : std::string(1, stem.empty() ? ' ' : stem.front());
    dir += "-xxzvxxx";
    if (dir.size() > static_cast<size_t>(llfnam)) {
        dir.resize(static_cast<size_t>(llfnam));
    }
    scratch_directory.progscratchdir = dir;
}

void reset_run_files() {
    kylg1 = kylg1_record{};
    kyun1 = kyun1_record{};
    scratch_directory = scratch_directory_record{};
}

}  // namespace files
