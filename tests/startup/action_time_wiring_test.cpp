// The action-time routines working on the model tables that start-up
// registers: each kind of action records its time in the model tables' own
// columns and names its statement from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/action_times.h"
#include "base/fixed_text.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/statement_table.h"
#include "startup/command_file_options.h"
#include "startup/start.h"
#include "tests/base/run_capture.h"

namespace {

using run_capture::capture;
using run_capture::Captured;
namespace mt = model_tables;

void reset_tables() {
    mt::reset_ig_group();
    mt::reset_fm_group();
    mt::reset_ud_group();
    mt::reset_eq_group();
    mt::reset_coefficient_tables();
    mt::reset_fhkycom1();
    startup::cmf_options.reset();
    base::set_action_time_tables({});
}

// A model of three statements: a formula for p_X on line 12, the equation
// E_x on line 30 and the update of p_X on line 50; one variable x,
// backsolved from E_x.
class RegisteredActionTimes : public run_capture::RunTest {
protected:
    std::string errmes = std::string(70, ' ');

    void SetUp() override {
        RunTest::SetUp();
        reset_tables();
        mt::ig.numig = 3;
        mt::ig.igtp.allocate(3, "  ");
        mt::ig.igtbn.allocate(3, 1);
        mt::ig.iglno.allocate(3, 0);
        mt::ig.igtp(1) = "fm";
        mt::ig.igtp(2) = "eq";
        mt::ig.igtp(3) = "ud";
        mt::ig.iglno(1) = 12;
        mt::ig.iglno(2) = 30;
        mt::ig.iglno(3) = 50;
        mt::fm.numfm = mt::fm.mmnfm = 1;
        mt::fm.fmlscn.allocate(1, 1);
        mt::fm.fmtp.allocate(1, 'u');
        mt::ud.numud = mt::ud.mmnud = 1;
        mt::ud.udlscn.allocate(1, 1);
        mt::eq.numeq = mt::eq.mmneq = 1;
        mt::eq.eqnam.allocate(1, base::pad_to("E_x", 20));
        mt::cs.numcs = mt::cs.mmncs = 1;
        mt::cs.csnam.allocate(1, base::pad_to("p_X", 12));
        mt::vc.numvc = mt::vc.mmnvc = 1;
        mt::vc.vcnam.allocate(1, base::pad_to("x", 15));
        mt::vc.vcbseq.allocate(1, 1);
        // What the run driver allocates when each action is timed.
        mt::fm.fmcputime.allocate(1, 0.0f);
        mt::fhkycom1.vcbscputime.allocate(1, 0.0f);
        mt::fhkycom1.csudcputime.allocate(1, 0.0f);
        startup::register_startup_services();
    }
    void TearDown() override {
        reset_tables();
        RunTest::TearDown();
    }

    // Times one action that took at least `seconds`, as a statement routine
    // does, and returns what it printed.
    std::vector<std::string> time_action(const char* kind, int igno, int vcno, double seconds) {
        double start = 0.0;
        const Captured out = capture([&] {
            base::kyicpu1act(kind, start, errmes);
            base::kycpu1act(kind, start - seconds, igno, vcno, errmes);
        });
        EXPECT_FALSE(out.end) << (out.end ? out.end->message : "");
        return out.terminal;
    }
};

bool has_line(const std::vector<std::string>& lines, const std::string& begin, const std::string& end) {
    for (const std::string& l : lines) {
        const std::string t(base::trim_right(l));
        if (t.find(begin) != std::string::npos && t.size() >= end.size() &&
            t.compare(t.size() - end.size(), end.size(), end) == 0) {
            return true;
        }
    }
    return false;
}

TEST_F(RegisteredActionTimes, EachKindRecordsInTheModelTables) {
    struct Case {
        const char* kind;
        int igno, vcno;
        double seconds;
        const char* description;
        float* recorded;
    };
    const Case cases[] = {
        {"fm", 1, 0, 2.5, "Formula for \"p_X\" at line number 12", &mt::fm.fmcputime(1)},
        {"bs", 2, 1, 1.5, "Bsolve. Var \"x\" eq \"E_x\"", &mt::fhkycom1.vcbscputime(1)},
        {"ud", 3, 0, 3.5, "Update of Coefficient \"p_X\"", &mt::fhkycom1.csudcputime(1)},
        {"sm", 2, 1, 4.5, "Submat. Var \"x\" eq \"E_x\"", &mt::fhkycom1.smtopcpuinfo[0].cputime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::vector<std::string> out = time_action(c.kind, c.igno, c.vcno, c.seconds);
        EXPECT_TRUE(has_line(out, " [CPU ", " sec. " + std::string(c.description) + ".]"));
        // The time includes the pretended duration, and little more.
        EXPECT_GE(*c.recorded, static_cast<float>(c.seconds));
        EXPECT_LT(*c.recorded, static_cast<float>(c.seconds) + 60.0f);
    }
    // The first slow submatrix fills slot 1 of the model tables' list.
    EXPECT_EQ(mt::fhkycom1.smtopcpuinfo[0].vcno, 1);
    EXPECT_EQ(mt::fhkycom1.smtopcpuinfo[0].eqno, 1);
    EXPECT_EQ(mt::fhkycom1.minsmtopcpupos, 2);
    EXPECT_EQ(mt::fhkycom1.minsmtopcputime, 0.0f);

    // The report of the longest formulas reads the same column and marks the
    // time reported.
    const Captured report = capture([&] { base::kycpu1act("fm", 0.0, -1, 0, errmes); });
    EXPECT_TRUE(has_line(report.terminal, "Longest 1 Formula CPU times follow.", "follow."));
    EXPECT_TRUE(has_line(report.terminal, " [CPU ", "Formula for \"p_X\" at line number 12.]"));
    EXPECT_LT(mt::fm.fmcputime(1), 0.0f);
}

TEST_F(RegisteredActionTimes, ThreadsOfTheCommandFileChooseTheWallClock) {
    startup::cmf_options.numthreadsforsm = 4;
    const std::vector<std::string> out = time_action("sm", 2, 1, 1.0);
    EXPECT_TRUE(has_line(out, " [Elapsed ", " sec. Submat. Var \"x\" eq \"E_x\".]"));
    // Formulas still run on one thread: CPU time.
    EXPECT_TRUE(has_line(time_action("fm", 1, 0, 1.0), " [CPU ", "at line number 12.]"));
}

// Before the run driver allocates the time columns (each action not timed),
// a recording is an internal error, never a write outside the table.
TEST_F(RegisteredActionTimes, UnallocatedTimeColumnIsAProgramError) {
    mt::fm.fmcputime.release();
    double start = 0.0;
    const Captured out = capture([&] {
        base::kyicpu1act("fm", start, errmes);
        base::kycpu1act("fm", start, 1, 0, errmes);
    });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-CPU time of formula number 1 is outside its table");
}

}  // namespace
