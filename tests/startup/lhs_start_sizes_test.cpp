// The "start with MMNZ|MMNZ1|MMNZ2 = ... ;" statements: the start capacities
// of the LHS store with MA48 and MA28, with the original MA48 routines, the
// report line, and a "start with" statement of any other kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "input/input.h"
#include "startup/lhs_start_sizes.h"
#include "tests/base/run_capture.h"
#include "tests/support/batch_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Feeds "start with" statements through the Command file reader and then to kysnz, checking the
// three sizes it returns, its report line and its stops. Each call of read resets the global input
// and start-up state, loads the text in one capture and runs kysnz in a second. The result
// therefore holds only what kysnz printed and how it ended, and printed searches those lines.
class LhsStartSizes : public run_capture::RunTest {
protected:
    void TearDown() override {
        test_support::reset_input_and_startup();
        run_capture::RunTest::TearDown();
    }

    // The sizes begin at 0, whereas kysnz gives -1 for a size that no statement sets, so sizes
    // left unwritten would not pass for unset ones.
    struct Result {
        std::int32_t stmnz = 0, stmnz1 = 0, stmnz2 = 0;
        run_capture::Captured out;
    };

    // Reads the Command file text into the store as the driver does, then the
    // start values.
    Result read(const std::string& text, bool use48, bool use48orig = false, bool nzshm = false,
                bool iscmdf = true, const char* caller = "ky") {
        test_support::reset_input_and_startup();
        test_support::start_batch_run();
        dir.write("t.cmf", text);
        const std::string cmf = dir / "t.cmf";
        Result r;
        std::string errmes(base::llerrmes, ' ');
        base::zvbas1_variables.cmdfil = cmf;
        input::kybas1_cmf.origcmfname = cmf;
        std::string newname(base::llfnam, ' ');
        r.out = run_capture::capture([&] {
            input::kyrwcmf(cmf, newname, errmes);
            input::zvalcm("p", 1, 1, errmes);
            input::kyrcmf(true, errmes);
            // These sizes are taken from zvcm as it stands after kyrcmf(true), so this call has to
            // stay between the two kyrcmf calls. An empty cmst has no element 0, and 1 is passed
            // instead.
            input::zvalcm("d", input::zvcm.ncm, input::zvcm.cmst.empty() ? 1 : input::zvcm.cmst[0], errmes);
            input::kyrcmf(false, errmes);
        });
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns without a value
        // and cannot be used in a function that returns a Result.
        EXPECT_FALSE(r.out.end) << text;
        r.out = run_capture::capture([&] {
            startup::kysnz(caller, use48, iscmdf, use48orig, nzshm, r.stmnz, r.stmnz1, r.stmnz2, input::zvcm, errmes);
        });
        return r;
    }

    // The terminal shows the message line after one blank.
    static bool printed(const run_capture::Captured& out, std::string_view line) {
        // The whole line is compared, not a part of it. An expected text that itself begins with a
        // blank, such as " (Starting with", thus stands for two blanks on the terminal.
        for (const auto& l : out.terminal)
            if (l == " " + std::string(line)) return true;
        return false;
    }

    test_support::temp_dir dir{"brantel-kysnz"};
};

TEST_F(LhsStartSizes, StartValuesAndTheirReport) {
    struct Case {
        const char* what;
        const char* statements;
        bool use48, use48orig, nzshm;
        std::int32_t stmnz, stmnz1, stmnz2;
        const char* line;  // nullptr: nothing written
    };
    // Which size MMNZ1 overrides depends on the solver. With MMNZ = 50000 and MMNZ1 = 70000, MA48
    // gives 70000, 70000, 50000, while MA28 gives 50000, 70000, 70000. MMNZ alone fills all three
    // sizes, and a size that nothing sets is reported as -1.
    const Case cases[] = {
        {"no statement", "", true, false, false, -1, -1, -1, nullptr},
        {"MMNZ alone", "start with MMNZ = 50000 ;\n", true, false, false, 50000, 50000, 50000,
         " (Starting with MMNZ=50000, MMNZ1=50000, MMNZ2=50000.)"},
        {"MMNZ and MMNZ1, MA48", "start with MMNZ = 50000 ;\nstart with MMNZ1 = 70000 ;\n", true, false, false,
         70000, 70000, 50000, " (Starting with MMNZ=70000, MMNZ1=70000, MMNZ2=50000.)"},
        {"MMNZ and MMNZ1, MA28", "start with MMNZ = 50000 ;\nstart with MMNZ1 = 70000 ;\n", false, false, false,
         50000, 70000, 70000, " (Starting with MMNZ=50000, MMNZ1=70000, MMNZ2=70000.)"},
        {"MMNZ2 alone", "start with mmnz2 = 90000 ;\n", true, false, false, -1, -1, 90000,
         " (Starting with MMNZ=-1, MMNZ1=-1, MMNZ2=90000.)"},
        {"MMNZ1 alone", "start with MMNZ1 = 70000 ;\n", true, false, false, 70000, 70000, -1,
         " (Starting with MMNZ=70000, MMNZ1=70000, MMNZ2=-1.)"},
        {"MMNZ2 with the original routines", "start with MMNZ = 50000 ;\nstart with MMNZ2 = 90000 ;\n", true, true,
         false, 50000, 50000, 50000, " (Starting with MMNZ=50000, MMNZ1=50000, MMNZ2=50000.)"},
        {"shared memory", "start with MMNZ = 100 ;\n", true, false, true, 100, 100, 100,
         " (Will start with MMNZ=100, MMNZ1=100, MMNZ2=100.)"},
    };
    for (const Case& c : cases) {
        const Result r = read(c.statements, c.use48, c.use48orig, c.nzshm);
        ASSERT_FALSE(r.out.end) << c.what << ": " << r.out.end->message;
        EXPECT_EQ(r.stmnz, c.stmnz) << c.what;
        EXPECT_EQ(r.stmnz1, c.stmnz1) << c.what;
        EXPECT_EQ(r.stmnz2, c.stmnz2) << c.what;
        if (c.line) {
            EXPECT_TRUE(printed(r.out, c.line)) << c.what << testing::PrintToString(r.out.terminal);
        } else {
            EXPECT_TRUE(r.out.terminal.empty()) << c.what;
        }
        // The line must appear exactly when the original routines are used. The one case with
        // use48orig also has MMNZ2 = 90000, and that value is dropped: all three sizes stay at the
        // 50000 of MMNZ.
        const bool ignoring = printed(
            r.out, "(Ignoring \"start with mmnz2\" statement since are using original MA48 routines.)");
        EXPECT_EQ(ignoring, c.use48orig) << c.what;
    }
}

TEST_F(LhsStartSizes, WithoutACommandFileNothingIsRead) {
    // The same text and solver flags give 50000 three times in the table above, so the -1 values
    // here come from iscmdf being false.
    const Result r = read("start with MMNZ = 50000 ;\n", true, false, false, /*iscmdf=*/false);
    ASSERT_FALSE(r.out.end);
    EXPECT_EQ(r.stmnz, -1);
    EXPECT_EQ(r.stmnz1, -1);
    EXPECT_EQ(r.stmnz2, -1);
    EXPECT_TRUE(r.out.terminal.empty());
}

TEST_F(LhsStartSizes, OtherStartWithStatementsAndCallersStop) {
    // The valid MMNZ statement comes first, so the stop shows that kysnz goes on to look at later
    // statements as well.
    const Result r = read("start with MMNZ = 50000 ;\nstart with MMNZ3 = 5 ;\n", true);
    ASSERT_TRUE(r.out.end);
    EXPECT_EQ(r.out.end->exit_code, 1);
    EXPECT_EQ(r.out.end->message, "E-Unexpected \"start with\" statement");
    EXPECT_TRUE(printed(r.out, " Unexpected statement."));
    bool echoed = false;
    // Searching for the keyword alone leaves the exact layout of the echoed statement open.
    for (const auto& l : r.out.terminal) echoed = echoed || l.find("MMNZ3") != std::string::npos;
    EXPECT_TRUE(echoed);

    // With no statements to object to, the caller name alone causes this stop. It ends with exit
    // code 4, against 1 for a wrong statement in the Command file.
    const Result bad = read("", true, false, false, true, "zz");
    ASSERT_TRUE(bad.out.end);
    EXPECT_EQ(bad.out.end->exit_code, 4);
    EXPECT_EQ(bad.out.end->message, "E-Unexpected CALLER: zz");
}

}  // namespace
