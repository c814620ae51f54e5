/*
 * Checks the closing summaries of a run: the paragraphs on range-check and assertion warnings, and
 * the report of CPU times by action. The warning counters are globals that one routine resets and
 * another turns into text. The time report reaches its data through a registered function that
 * returns views of the model tables, so a test builds small tables, registers them, and then
 * records or prints times. The fixture clears counters and tables afterwards, which also gives the
 * last test its state without tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/action_times.h"
#include "base/kybas1.h"
#include "base/range_summary.h"
#include "run_capture.h"

namespace {

using run_capture::capture;
using run_capture::Captured;
using Lines = std::vector<std::string>;

class Summaries : public run_capture::RunTest {
protected:
    void TearDown() override {
        base::kyrcw1.reset();
        base::reset_kybas1();
        base::set_action_time_tables({});
        RunTest::TearDown();
    }
};

TEST_F(Summaries, RangeCheckAndAssertionParagraphs) {
    std::string errmes;
    // The Assert Fail file was named when the run's work files were opened;
    // the counts and limits start afresh.
    base::kybas1.assertfailfilename = "sj-assert-arith-fail.har";
    // Counts left over from earlier work; the routine below must bring them back to 0 while it
    // keeps the file name.
    base::kybas1.naswn = 4;
    base::kyrcw1.nudrw = 9;
    base::kyirwa(errmes);
    EXPECT_EQ(base::kyrcw1.mxinrw, 5);
    EXPECT_EQ(base::kyrcw1.nudrw, 0);
    EXPECT_EQ(base::kybas1.naswn, 0);
    EXPECT_EQ(base::kybas1.mxaswn, 5);
    EXPECT_EQ(base::kybas1.mxassfailpos, 20);
    EXPECT_EQ(base::kybas1.assertfailfilename, "sj-assert-arith-fail.har");

    Captured out = capture([&] { base::kyerwa(errmes); });
    // With all counts at 0 there is no paragraph at all, not even a blank line.
    EXPECT_TRUE(out.terminal.empty());

    base::kyrcw1.nudrw = 3;
    out = capture([&] { base::kyerwa(errmes); });
    const Lines updated_only = {
        " ",
        "  %%WARNING. There have been 3 range-check warnings.",
        "   [Search for '%% Test that ' in your log ",
        "     file to see the first few of each type of these warnings.]",
        "   These warnings relate to the following types of values:",
        "  Updated",
    };
    EXPECT_EQ(out.terminal, updated_only);

    base::kyrcw1.ninrw = 7;
    base::kyrcw1.nexrw = 1;
    base::kybas1.naswn = 2;
    // The three counts are added up: 7 initial, 3 updated and 1 extrapolated give 11. The 3 is
    // still there from above, as printing does not clear the counters.
    out = capture([&] { base::kyerwa(errmes); });
    ASSERT_EQ(out.terminal.size(), 12u);
    EXPECT_EQ(out.terminal[1], "  %%WARNING. There have been 11 range-check warnings.");
    EXPECT_EQ(out.terminal[5], "  Initial Updated Extrapolated");
    EXPECT_EQ(out.terminal[7], "  %%WARNING. There have been 2 warnings that an assertion failed.");
    EXPECT_EQ(out.terminal[8], "   [Search for \"%% Assertion \" or \"%% This assertion\"");
    EXPECT_EQ(out.terminal[11], "   \"sj-assert-arith-fail.har\".");

    // One general warning for the whole range-check paragraph, none for the
    // assertions: the end of the run counts them.
    const Captured end = capture([] { base::zvstop(""); });
    EXPECT_NE(std::find(end.terminal.begin(), end.terminal.end(), "  (There were 2 general warnings.)"),
              end.terminal.end());
}

// Small tables with their time columns, handed over the way start-up hands
// over the model tables.
struct ModelTables {
    std::vector<std::string> igtp{"fm", "fm", "eq", "fm"};
    std::vector<int> igtbn{1, 2, 1, 3};
    std::vector<int> iglno{10, 20, 30, 40};
    std::vector<int> fmlscn{1, 0, 2};
    std::vector<char> fmtp{'u', 'u', 'e'};
    std::vector<int> udlscn{1};
    std::vector<int> vcbseq{1};
    std::vector<std::string> csnam{"QLAND", "PRICE"};
    std::vector<std::string> vcnam{"xq"};
    std::vector<std::string> eqnam{"E_xq"};
    // One element for each formula, given with = because parentheses are not allowed in a member's
    // initialiser. The next three vectors follow the same form.
    std::vector<float> fmcputime = std::vector<float>(3);
    std::vector<float> vcbscputime = std::vector<float>(1);
    std::vector<float> csudcputime = std::vector<float>(2);
    std::vector<base::tpsmcpuinfo> smtopcpuinfo = std::vector<base::tpsmcpuinfo>(10);
    float minsmtopcputime = 0.0f;
    std::int32_t minsmtopcpupos = 0;

    base::action_time_tables views() {
        base::action_time_tables t;
        t.igtp = igtp;
        t.igtbn = igtbn;
        t.iglno = iglno;
        t.fmlscn = fmlscn;
        t.fmtp = fmtp;
        t.udlscn = udlscn;
        t.vcbseq = vcbseq;
        t.csnam = csnam;
        t.vcnam = vcnam;
        t.eqnam = eqnam;
        t.numfm = 3;
        t.numvc = 1;
        t.numcs = 2;
        t.fmcputime = fmcputime;
        t.vcbscputime = vcbscputime;
        t.csudcputime = csudcputime;
        t.smtopcpuinfo = smtopcpuinfo;
        // The smallest of the ten top times and its position are single values that the recording
        // updates, so they are handed over by address.
        t.minsmtopcputime = &minsmtopcputime;
        t.minsmtopcpupos = &minsmtopcpupos;
        return t;
    }
    void register_them() {
        // The function holds a pointer to this object, so the object has to stay where it is for
        // as long as the tables may be asked for. As the views are built at each call, a vector
        // that a test assigns later is seen too.
        base::set_action_time_tables([this] { return views(); });
    }
};

TEST_F(Summaries, ActionTimesTextsAndLongestReport) {
    struct Case {
        float seconds;
        const char* text;
    };
    // A time above zero that four decimals would show as 0.0000 gets words instead; 1.23456 is
    // rounded to 1.2346.
    for (const Case& c : {Case{0.0f, "zero"}, Case{0.00003f, "less than 0.0001"}, Case{1.23456f, "1.2346"}}) {
        std::string text(20, ' '), errmes;
        base::kycpu1actcpustring(c.seconds, text, errmes);
        EXPECT_EQ(base::trim_right(text), c.text);
    }

    ModelTables m;
    m.register_them();
    std::string desc(256, ' '), errmes;
    const struct {
        const char* kind;
        int igno;
        const char* var;
        // Numbers here count from 1. Action 4 leads through igtbn to formula 3, whose fmlscn is 2
        // and so names "PRICE", and whose type 'e' gives the remark on condensation. Action 2
        // leads to formula 2 with fmlscn 0, so no coefficient is named. For "ud" the number is
        // that of the coefficient itself.
        const char* text;
    } descriptions[] = {
        {"fm", 1, " ", "Formula for \"QLAND\" at line number 10"},
        {"fm", 2, " ", "Formula at line number 20"},
        {"fm", 4, " ", "Formula for \"PRICE\" (introduced in condensation)"},
        {"sm", 3, "xq", "Submat. Var \"xq\" eq \"E_xq\""},
        {"ud", 2, " ", "Update of Coefficient \"PRICE\""},
    };
    for (const auto& d : descriptions) {
        base::kycpu1actstring(d.kind, d.igno, d.var, desc, errmes);
        EXPECT_EQ(base::trim_right(desc), d.text);
    }

    // Two formulas with the same largest time: the higher number first.
    m.fmcputime = {2.0f, 0.0f, 2.0f};
    Captured out = capture([&] { base::kycpu1act("fm", 0.0, -1, 0, errmes); });
    const Lines expected = {
        " ",
        " Longest 2 Formula CPU times follow.",
        "  [CPU 2.0000 sec. Formula for \"PRICE\" (introduced in condensation).]",
        "  [CPU 2.0000 sec. Formula for \"QLAND\" at line number 10.]",
        " End of report of longest 2 CPU times.",
        "  ",
    };
    EXPECT_EQ(out.terminal, expected);
    // The first report used up the times, so asking again prints nothing.
    out = capture([&] { base::kycpu1act("fm", 0.0, -1, 0, errmes); });
    EXPECT_TRUE(out.terminal.empty());

    out = capture([&] { base::kycpu1act("xx", 0.0, 1, 0, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ACTTP: xx");
}

TEST_F(Summaries, SlowestSubmatricesFillTheTenSlotsInOrder) {
    ModelTables m;
    m.register_them();
    std::string errmes;
    // A start value in the future of the clock is not needed: record directly.
    for (int k = 0; k < 3; ++k) {
        // The start times -1, -2 and -3 lie before any reading of the clock, so the elapsed time
        // is above zero however fast the test runs.
        capture([&] { base::kycpu1act("sm", -1.0 - k, 3, 1, errmes); });
    }
    EXPECT_GT(m.smtopcpuinfo[0].cputime, 0.0f);
    EXPECT_GT(m.smtopcpuinfo[1].cputime, 0.0f);
    EXPECT_GT(m.smtopcpuinfo[2].cputime, 0.0f);
    EXPECT_EQ(m.smtopcpuinfo[3].cputime, 0.0f);
    // Positions count from 1: three slots are filled, and the slot with the smallest time is the
    // fourth, still at 0.
    EXPECT_EQ(m.minsmtopcpupos, 4);
    EXPECT_EQ(m.minsmtopcputime, 0.0f);
}

TEST_F(Summaries, ActionTimesWithoutRegisteredTablesAreAProgramError) {
    double start = 0.0;
    std::string errmes;
    // No tables are registered in this test, and the call must stop as a program error instead of
    // reading empty views.
    const Captured out = capture([&] { base::kyicpu1act("fm", start, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-The model tables have not registered their CPU-time columns");
}

}  // namespace
