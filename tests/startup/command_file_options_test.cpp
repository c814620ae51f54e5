// The Command file's assertion and homogeneity-check options land in module
// kybas1, the one record the data actions read them from.
#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/run_state.h"
#include "files/units.h"
#include "input/input.h"
#include "startup/command_file_options.h"
#include "models/brantel/identity.h"
#include "startup/identity.h"
#include "startup/run_options.h"
#include "tests/base/run_capture.h"
#include "tests/support/batch_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes a small Command file for each case, runs it through the input reader and then kyopcf, and
// compares two characters in base::kybas1 with the expected pair. That record, like the input and
// start-up state, is global and outlives a test, so the fixture resets it on both sides.
// read_options resets input and start-up state again before each text, which lets one test body
// run several Command files in turn.
class CommandFileSwitches : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        base::reset_kybas1();
    }

    // A fresh batch run: no Command file read yet.
    static void start_run() {
        test_support::reset_input_and_startup();
        test_support::start_batch_run();
    }
    void TearDown() override {
        test_support::reset_input_and_startup();
        base::reset_kybas1();
        run_capture::RunTest::TearDown();
    }

    // Reads the Command file text as the driver does, then its run options.
    run_capture::Captured read_options(const std::string& text) {
        start_run();
        dir.write("t.cmf", text);
        const std::string cmf = dir / "t.cmf";
        // Reading and option handling share one capture, so a stop in either shows up in the
        // returned end and the test can report it.
        return run_capture::capture([&] {
            std::string errmes(base::llerrmes, ' ');
            base::zvbas1_variables.cmdfil = cmf;
            input::kybas1_cmf.origcmfname = cmf;
            std::string newname(base::llfnam, ' ');
            input::kyrwcmf(cmf, newname, errmes);
            input::zvalcm("p", 1, 1, errmes);
            input::kyrcmf(true, errmes);
            // An empty cmst has no element 0 to read, so 1 is passed in its place.
            input::zvalcm("d", input::zvcm.ncm, input::zvcm.cmst.empty() ? 1 : input::zvcm.cmst[0], errmes);
            input::kyrcmf(false, errmes);
            startup::run_options ro;
            ro.iscmdf = true;
            startup::command_file_options co;
            startup::kyopcf(startup::program_code, model::brantel::brantel_identity.identity_text, ro, co, false, 0, errmes);
        });
    }

    test_support::temp_dir dir{"cmfswitches"};
};

TEST_F(CommandFileSwitches, AssertionsAndHomogeneityCheckFillModuleKybas1) {
    struct Case {
        const char* text;
        char doasch;
        char homotypetocheck;
    };
    // Leaving out a statement has a result too: the first text names neither option and gives 'y'
    // and a blank. "nas = yes" gives the same 'n' as "assertions = no".
    const Case cases[] = {
        {"aux file = m;\n", 'y', ' '},
        {"assertions = warn;\nhomogeneity check = real;\n", 'w', 'r'},
        {"assertions = no;\nhomogeneity check = nominal;\n", 'n', 'n'},
        {"nas = yes;\n", 'n', ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 'x' is none of the expected characters, so the two cases that expect a blank pass only
        // if read_options overwrites it.
        base::kybas1.homotypetocheck = 'x';  // an earlier run's value is not kept
        const run_capture::Captured got = read_options(c.text);
        std::string shown;
        for (const std::string& l : got.terminal) shown += l + "\n";
        // GoogleTest evaluates the streamed text only on failure, so got.end is dereferenced only
        // when it holds a value.
        ASSERT_FALSE(got.end.has_value()) << got.end->message << "\n" << shown;
        EXPECT_EQ(base::kybas1.doasch, c.doasch);
        EXPECT_EQ(base::kybas1.homotypetocheck, c.homotypetocheck);
    }
}

}  // namespace
