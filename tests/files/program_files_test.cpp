// The program files' shared state: the open and keep flags and the scratch
// directory's name from the Command file's name.
#include <gtest/gtest.h>

#include <cstring>

#include "base/run_state.h"
#include "base/run_switches.h"
#include "files/program_files.h"

namespace {

TEST(ProgramFiles, KyipflClearsEveryFlag) {
    files::kylg1.slnop = true;
    files::kylg1.kpsln = true;
    files::kylg1.ensop = true;
    files::kyipfl();
    const files::kylg1_record cleared;
    EXPECT_EQ(std::memcmp(&files::kylg1, &cleared, sizeof cleared), 0);
}

TEST(ProgramFiles, ScratchDirectoryNames) {
    struct Case { const char* cmf; const char* dir; };
    const Case cases[] = {
        {"sim.cmf", "sim-xxzvxxx"},
        {"runs/base.old.cmf", "runs/base.old-xxzvxxx"},
        {"a.b.cmf", "a.b-xxzvxxx"},
        {"x.cmf", "x-xxzvxxx"},
        {"simple", "simple-xxzvxxx"},
        {".cmf", " -xxzvxxx"},
    };
    for (const Case& c : cases) {
        base::reset_run_switches();
        base::zvbas1_variables.reset();
        files::reset_run_files();
        base::zvscmf(true);
        base::zvbas1_variables.cmdfil = c.cmf;
        std::string errmes;
        files::kyfindscrdir(errmes);
        EXPECT_EQ(files::scratch_directory.progscratchdir, c.dir) << c.cmf;
    }
    // Without a Command file the name is left as it was.
    base::zvscmf(false);
    base::zvbas1_variables.cmdfil = "other.cmf";
    std::string errmes;
    files::kyfindscrdir(errmes);
    EXPECT_EQ(files::scratch_directory.progscratchdir, " -xxzvxxx");
    base::reset_run_switches();
    base::zvbas1_variables.reset();
    files::reset_run_files();
}

}  // namespace
