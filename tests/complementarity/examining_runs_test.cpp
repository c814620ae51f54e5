// kycpsc with the state routine on the hand-made model: the closure, shocks
// and shock work file of the accurate run at "acc", the pre-step states at
// "rep-states", and at "end" the CPINFO header on the SLC file, the file's
// closing and the reaction to a bound problem.
#include "complementarity/kycpsc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/unit_runtime.h"
#include "files/units.h"
#include "shocks/shock_work_file.h"
#include "tests/complementarity/exam_model.h"
#include "tests/data/header_files.h"

namespace exam_runs_test {
namespace {

using exam_model::Outcome;

// The complementarity XQUOTA of type "B" between LBC (5 and 7 at a and c)
// and 20. The levels before the run: x(a) 10, x(c) 18, e 0.5 and -3; after
// it x(a) 12, x(c) 20, e 0 and -1: component a inside its bounds (test value
// x - e = 12), component c at its upper bound (21 > 20).
class ExamRuns : public exam_model::ExamModel {
protected:
    std::vector<float> levels{100, 200, 10, 999, 18, 0.5F, -3};

    void SetUp() override {
        ExamModel::SetUp();
        set_cpchar('B', 'a', 's', "XQUOTA", "", "20");
        fill("uc", xlev, {12, 998, 20});
        fill("uc", elev, {0, -1});
    }

    Outcome examine(std::string_view action, complementarity::kycpsc_args a = {}) {
        a.action = action;
        if (a.nsint == 0) a.nsint = 1;
        a.prelev = levels;
        return run([&] {
            std::string errmes;
            complementarity::kycpsc(a, errmes);
        });
    }

    static int count_lines_with(const Outcome& o, const std::string& text) {
        int n = 0;
        for (const std::string& l : o.lines) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(ExamRuns, ExamAccHoldsEachComponentInItsState) {
    // The dummy is exogenous in the approximate run.
    set_exogenous(4, {1, 2});
    constexpr int swkun = 44;
    write_shock_work_file(swkun);
    complementarity::kycpsc_args a;
    a.swkun = swkun;
    a.pgdocp = true;
    const Outcome o = examine("acc", a);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();

    // a: inside, so e(a) (column 6) is held at 0 from 0.5; c: at the upper
    // bound, so x(c) (column 5) is held at 20 from 18. The dummy turns
    // endogenous.
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    EXPECT_EQ(memory::jwcomp.dcpcst, 2);
    EXPECT_EQ(std::string(memory::jwcomp.cpcst.values().begin(), memory::jwcomp.cpcst.values().end()), "23");
    EXPECT_EQ(complementarity::cp.xnenv, (std::vector<char>{'n', 'n', 'n', 'n', 'x', 'x', 'n', 'n', 'n'}));
    EXPECT_EQ(complementarity::cp.shenv, (std::vector<char>{'n', 'n', 'n', 'n', 'y', 'y', 'n', 'n', 'n'}));
    EXPECT_EQ(j1.excmp.values(), (std::vector<std::int32_t>{0, 1, 1, 0}));
    EXPECT_EQ(j1.endcmp.values(), (std::vector<std::int32_t>{2, 2, 1, 2}));
    EXPECT_EQ(j1.shcomp.values(), (std::vector<std::int32_t>{0, 1, 1, 0}));
    ASSERT_EQ(j5.texlst, 2);
    EXPECT_EQ(j5.exlst(1), 3);
    EXPECT_EQ(j5.exlst(2), 1);
    ASSERT_EQ(j5.tndlst, 3);
    EXPECT_EQ(j5.endlst(1), 1);
    EXPECT_EQ(j5.endlst(2), 2);
    EXPECT_EQ(j5.endlst(3), 2);
    ASSERT_EQ(j5.tshlst, 2);
    EXPECT_EQ(j5.shlst(1), 3);
    EXPECT_EQ(j5.shlst(2), 1);
    ASSERT_EQ(j5.tshock, 2);
    EXPECT_EQ(j5.shock(1), 2.0F);
    EXPECT_EQ(j5.shock(2), -0.5F);
    // The accurate run reads its shocks from the rewritten section.
    std::vector<float> values(9, -1.0F);
    int n = 0;
    ok([&] {
        std::string errmes;
        shocks::read_swk_shocks(swkun, shocks::swk_shock_copy_section, values, "MMSHK", n, errmes);
    });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(values[0], 2.0F);
    EXPECT_EQ(values[1], -0.5F);
}

TEST_F(ExamRuns, ExamRepStatesListsThePreStepStates) {
    // Current values: x 10 and 30 at a and c, e 1 and 2: test values 9
    // (inside 5..20) and 28 (above 20).
    const Outcome o = examine("rep-states");
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(count_lines_with(o, "Complementarity XQUOTA"), 2) << o.text();
    EXPECT_EQ(count_lines_with(o, ": Pre-step state is 2."), 1) << o.text();
    EXPECT_EQ(count_lines_with(o, ": Pre-step state is 3."), 1) << o.text();
    EXPECT_TRUE(o.has_line(" ** Earlier fatal error because LHS matrix is singular.")) << o.text();
}

TEST_F(ExamRuns, ExamEndWritesCpinfoAndClosesTheSlcFile) {
    levels = {100, 200, 10, 999, 20, 0, -3};  // x(c) at 20 before, as after
    struct end_case {
        const char* what;
        float xc_after;   // updated x(c)
        bool autacc;
        const char* stop;  // empty: none
    };
    const end_case cases[] = {
        {"every component in its state and bounds", 20.0F, false, ""},
        {"x(c) above its upper bound: the run stops after closing the file", 25.0F, false,
         "E-Problem with accurate simulation"},
        {"the same with automatic accuracy: the subinterval is shortened", 25.0F, true, ""},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        fill("uc", xlev, {12, 998, c.xc_after});
        int unit = 0;
        data_test::open_header_file("run.slc", "new", unit);
        auto& o = run_files::opened_run_files;
        o.slcun = unit;
        o.slcop = true;
        o.kpslc = false;
        complementarity::kycpsc_args a;
        a.pgdocp = true;
        a.wrslc = true;
        a.autacc = c.autacc;
        bool cpsiok = true;
        a.cpsiok = &cpsiok;
        const Outcome out = examine("end", a);
        EXPECT_TRUE(out.has_line(" Summary of state changes over whole simulation:")) << out.text();
        if (*c.stop != '\0') {
            ASSERT_TRUE(out.stopped());
            EXPECT_EQ(out.message(), c.stop);
        } else {
            ASSERT_FALSE(out.stopped()) << out.message() << out.text();
        }
        EXPECT_EQ(cpsiok, !c.autacc);
        EXPECT_FALSE(o.slcop);
        EXPECT_TRUE(o.kpslc);

        // Blocks of two: states before and after, x, e, lower and upper
        // bounds before and after.
        headers::dim15 dims = headers::ones15();
        dims[0] = 2;
        dims[1] = 10;
        data_test::real_header back;
        ok([&] { back = data_test::read_real_header("run.slc", "C001", dims); });
        // x(c) - e(c) is 21 or 26 after: above 20, state 3 either way.
        EXPECT_EQ(back.values, (std::vector<float>{2, 3, 2, 3, 10, 20, 12, c.xc_after, 0, -3, 0, -1, 5, 7,
                                                   5, 7, 20, 20, 20, 20}));
        EXPECT_EQ(base::trim_right(back.se.setnames[1]), "$CPINFO");
        std::filesystem::remove("run.slc");
    }
}

TEST_F(ExamRuns, ExamFirstStepStopsOnAnExogenousComplementarityVariable) {
    // x(a) and x(c) exogenous in the lists: the flags built at step 1 show
    // them to the checks.
    set_exogenous(2, {1, 3});
    complementarity::kycpsc_args a;
    a.kstep = 1;
    const Outcome o = examine("end-step", a);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Problem with closure/shocks and complementarities");
    EXPECT_TRUE(o.has_line(" However, 2 such components are exogenous.")) << o.text();
}

TEST_F(ExamRuns, ExamEndOfSubintervalComparesWithTheApproximateRun) {
    set_exogenous(4, {1, 2});
    write_shock_work_file(44);
    complementarity::kycpsc_args acc;
    acc.swkun = 44;
    acc.pgdocp = true;
    ASSERT_FALSE(examine("acc", acc).stopped());
    // The approximate run left a in state 2 and c in state 3.
    struct subint_case {
        const char* what;
        float xc_after;
        bool cpsbef;
        const char* errmes;
        const char* stop;
    };
    const subint_case cases[] = {
        {"the accurate run agrees and keeps its bounds", 20.0F, true, "", ""},
        {"x(c) above its bound, warnings only", 25.0F, false, "W-Problem with accurate simulation", ""},
        {"x(c) above its bound, fatal", 25.0F, true, "", "E-Problem with accurate simulation"},
    };
    for (const subint_case& c : cases) {
        SCOPED_TRACE(c.what);
        fill("uc", xlev, {12, 998, c.xc_after});
        startup::cmf_options.cpsbef = c.cpsbef;
        complementarity::kycpsc_args a;
        a.action = "end-subint";
        a.nsint = 2;
        a.pgdocp = true;
        a.prelev = levels;
        std::string errmes;
        const Outcome o = run([&] { complementarity::kycpsc(a, errmes); });
        EXPECT_TRUE(o.has_line(" Summary of state changes after accurate")) << o.text();
        if (*c.stop != '\0') {
            ASSERT_TRUE(o.stopped());
            EXPECT_EQ(o.message(), c.stop);
            continue;
        }
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        // The warning fills the caller's message at its length.
        EXPECT_EQ(base::trim_right(errmes), c.errmes);
    }
}

}  // namespace
}  // namespace exam_runs_test
