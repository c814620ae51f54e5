// The check that exogenous components came out as the shocks say: tolerances,
// the unshocked case, recording of the first failure, the end-of-run
// overwrite, the Newton shock variable and the refused calls.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "complementarity/run_pair_state.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "shocks/shock_work_file.h"
#include "tests/data/component_fixture.h"
#include "tests/simulation/multistep_fixture.h"
#include "multistep/shock_check.h"
#include "tests/base/stop_capture.h"

namespace shock_check_test {

// Model variables X (condensed, 2 components, both exogenous, the first
// shocked), B (backsolved, 1) and Y (condensed, 1, endogenous). The solution
// columns are X1, X2, B, Y.
struct small_run {
    std::vector<char> vcstat{'c', 'b', 'c'};
    std::vector<std::int32_t> ncp{2, 1, 1};
    std::vector<std::string> vcnam{"X", "B", "Y"};
    std::vector<std::string> cvcnam{"X              ", "Y              "};
    std::vector<std::int32_t> cvcncp{2, 1};
    std::vector<std::int32_t> excmp{2, 0};
    std::vector<std::int32_t> excount{2, 0}, shcount{1, 0}, shlist{1};
    std::vector<float> useshock{10.0F};
    std::vector<float> solution{10.0F, 0.0F, 5.0F, 6.0F};
    int usetshock = 1;
    int tbcol = 4;

    multistep::shock_check_input input() {
        multistep::shock_check_input in;
        in.vcstat = vcstat;
        in.ncp = ncp;
        in.numcvc = 2;
        in.cvcnam = cvcnam;
        in.cvcncp = cvcncp;
        in.excmp = excmp;
        in.orig_exogenous = {excount, {}, 0};
        in.orig_shocked = {shcount, shlist, 1};
        in.use_shocked = in.orig_shocked;
        in.useshock = useshock;
        in.usetshock = usetshock;
        in.solution = solution;
        in.tbcol = tbcol;
        in.label = [this](int v, int k) { return vcnam[static_cast<std::size_t>(v - 1)] + std::to_string(k); };
        return in;
    }
    stop_capture::Stop check(std::string_view when = "endint", int kmstsl = 0) {
        return stop_capture::stop_of([&] {
            std::string errmes;
            multistep::check_shocked_components(when, kmstsl, 1, input(), errmes);
        });
    }
};

class ShockCheck : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        multistep::shsolcheck1.reset();
        multistep::shsolcheck2.reset();
        base::kydebg.reset();
    }
};

std::string line(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST_F(ShockCheck, ToleranceBoundaries) {
    struct tolerance_case {
        float shval, solval;
        bool fails;
    };
    // Below 2e-4 by difference (tolerance 2e-4), else by ratio in [0.99, 1.01];
    // the values keep clear of the bounds by more than a float's rounding.
    const tolerance_case cases[] = {
        {1.0E-4F, 2.9E-4F, false}, {1.0E-4F, 3.1E-4F, true},  {10, 9.91F, false},  {10, 10.09F, false},
        {10, 9.89F, true},         {10, 10.11F, true},         {-10, -9.91F, false}, {-10, -10.09F, false},
        {-10, -9.89F, true},       {-10, -10.11F, true},
    };
    for (const tolerance_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shval) + " " + std::to_string(c.solval));
        reset();
        small_run r;
        r.useshock = {c.shval};
        r.solution[0] = c.solval;
        EXPECT_EQ(r.check().exit_code, -1);
        EXPECT_EQ(multistep::shsolcheck1.shsolcheckfatalerror, c.fails);
        EXPECT_EQ(multistep::shsolcheck1.numshsolfatalerrors, c.fails ? 1 : 0);
    }
}

TEST_F(ShockCheck, FirstFailureIsRecordedAndLaterOnesCounted) {
    small_run r;
    r.solution[0] = 12.0F;     // ratio failure of X1
    r.solution[1] = 1.0E-30F;  // the unshocked exogenous X2 must be exactly 0
    const stop_capture::Stop s = r.check("endmstsl", 1);
    EXPECT_EQ(s.exit_code, -1);
    const auto& one = multistep::shsolcheck1;
    EXPECT_TRUE(one.shsolcheckfatalerror);
    EXPECT_EQ(one.numshsolfatalerrors, 2);
    EXPECT_FLOAT_EQ(one.shsolcheckerrorreal, 0.2F);  // |1 - 12/10|
    const std::array<std::string, 5> expected{
        line(" %%  There was a problem accumulating the results for"),
        line(" X1 (which is a shocked component)."),
        line(" This happened in subinterval number 1"),
        line("    at the end of multi-step solution number 1."),
        line(" [Error reported is a ratio.]"),
    };
    EXPECT_EQ(multistep::shsolcheck2.shsolcheckmess, expected);
    EXPECT_NE(s.out.find(" [Information only. Found 2 new fatal errors in routine KYCSHS.   On this call, "
                         "WhenCalled=endmstsl, KMSTSL=1.]"),
              std::string::npos)
        << s.out;

    // With debug option 197 every failure replaces the lines and is written.
    reset();
    base::kydebg.DEBG[196] = 1;
    const stop_capture::Stop d = r.check("endint");
    EXPECT_EQ(multistep::shsolcheck1.numshsolfatalerrors, 2);
    EXPECT_EQ(multistep::shsolcheck2.shsolcheckmess[1], line(" X2 which is exogenous and not shocked."));
    EXPECT_EQ(multistep::shsolcheck2.shsolcheckmess[2], line(" This happened in subinterval number 1."));
    EXPECT_EQ(multistep::shsolcheck2.shsolcheckmess[3], line(" [Error reported is a difference.]"));
    EXPECT_EQ(multistep::shsolcheck2.shsolcheckmess[4], line(""));
    EXPECT_NE(d.out.find(" X1 (which is a shocked component)."), std::string::npos) << d.out;
    EXPECT_NE(d.out.find(" X2 which is exogenous and not shocked."), std::string::npos) << d.out;
}

TEST_F(ShockCheck, EndWritesTheExactShockAndNewtonShocksAreNotTested) {
    small_run r;
    r.solution[0] = 9.95F;  // passes, still overwritten
    EXPECT_EQ(r.check("end").exit_code, -1);
    EXPECT_EQ(r.solution, (std::vector<float>{10, 0, 5, 6}));
    EXPECT_FALSE(multistep::shsolcheck1.shsolcheckfatalerror);

    small_run n;
    n.cvcnam[0] = "$del_Newton    ";
    n.solution[0] = 0.0F;
    EXPECT_EQ(n.check("endint").exit_code, -1);
    EXPECT_FALSE(multistep::shsolcheck1.shsolcheckfatalerror);
    EXPECT_EQ(n.solution[0], 0.0F);
    // At the end its shock is still written into the solution.
    EXPECT_EQ(n.check("end").exit_code, -1);
    EXPECT_FALSE(multistep::shsolcheck1.shsolcheckfatalerror);
    EXPECT_EQ(n.solution[0], 10.0F);
}

TEST_F(ShockCheck, InconsistentCountsAndCallsStop) {
    small_run shocks;
    shocks.usetshock = 2;
    shocks.useshock = {10, 10};
    EXPECT_EQ(shocks.check().message, "E-SHKPOS/UseTShock problem");
    small_run columns;
    columns.tbcol = 3;
    EXPECT_EQ(columns.check().message, "E-SOLSKIP/TBCOL problem");

    // A calculation past the planes of mstsol, and an unknown moment.
    memory::jwinc5.dmstsl = 1;
    struct call_case {
        std::string when;
        int kmstsl;
        std::string message;
    };
    for (const call_case& c : {call_case{"endmstsl", 2, "E-KMSTSL out of range"},
                               call_case{"later", 0, "E-Unexpected WhenCalled:later"}}) {
        const stop_capture::Stop s = stop_capture::stop_of([&] {
            std::string errmes;
            multistep::kycshs(c.when, 0, c.kmstsl, 1, false, 0.0, 1.0, errmes);
        });
        EXPECT_EQ(s.exit_code, 4);
        EXPECT_EQ(s.message, c.message);
    }
    memory::jwinc5.dmstsl = memory::mmdmstsl;
}

// A failure is labelled with the model variable it belongs to: Y is the
// second condensed variable but the third model variable (after the
// backsolved B).
TEST_F(ShockCheck, FailureNamesTheModelVariableNotTheCondensedPlace) {
    small_run r;
    r.excmp = {2, 1};
    r.excount = {2, 1};
    r.solution[3] = 0.5F;  // Y exogenous, not shocked, must be 0
    EXPECT_EQ(r.check().exit_code, -1);
    EXPECT_EQ(multistep::shsolcheck1.numshsolfatalerrors, 1);
    EXPECT_EQ(multistep::shsolcheck2.shsolcheckmess[1], line(" Y1 which is exogenous and not shocked."));
}

using multistep_fixture::set_column;

// The whole routine on the run's state and shock work file: X(B) condensed,
// both components exogenous, the second shocked by 10.
class ShockCheckRun : public data_test::ComponentFixture {
protected:
    static constexpr int unit = 44;
    std::optional<multistep_fixture::scratch_swk> swk;
    void SetUp() override {
        ComponentFixture::SetUp();
        multistep::shsolcheck1.reset();
        multistep::shsolcheck2.reset();
        add_leading_variables();
        const int x = add_variable("X", {b}, 'c');
        model_tables::vc.ncp(x) = 2;
        auto& j1 = memory::jwinc1;
        auto& j5 = memory::jwinc5;
        j1.numcvc = 1;
        set_column(j1.cvcncp, {2});
        set_column(j1.excmp, {2});
        set_column(j1.endcmp, {0});
        set_column(j1.shcomp, {1});
        set_column(j1.cvctp, {'c'});
        set_column(j1.cvcnam, {std::string("X              ")});
        set_column(j1.cvcnin, {1});
        set_column(j1.cvcstn, {b});
        j5.mmlist = 4;
        set_column(j5.exlst, {0, 0, 0, 0});
        set_column(j5.endlst, {0, 0, 0, 0});
        set_column(j5.shlst, {2, 0, 0, 0});
        j5.texlst = 0;
        j5.tndlst = 0;
        j5.tshlst = 1;
        j5.mmshk = 2;
        j5.tshock = 1;
        set_column(j5.shock, {10.0F, 0.0F});
        j5.mbncol = 2;
        j5.tbcol = 2;
        set_column(j5.endsol, {0.0F, 0.0F});

        swk.emplace("shock_check_test", unit);
        ASSERT_TRUE(swk->opened());
        ok([] {
            std::string errmes;
            shocks::write_swk(unit, errmes);
        });
    }
    // Model variables ahead of X (none here).
    virtual void add_leading_variables() {}
    void TearDown() override {
        swk.reset();
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        multistep::shsolcheck1.reset();
        multistep::shsolcheck2.reset();
        ComponentFixture::TearDown();
    }
    static data_test::Outcome check_end() {
        return run([] {
            std::string errmes;
            multistep::kycshs("end", unit, 0, 1, false, 0.0, 1.0, errmes);
        });
    }
};

TEST_F(ShockCheckRun, EndChecksAgainstTheShockWorkFile) {
    auto& endsol = memory::jwinc5.endsol.values();
    endsol = {0.0F, 9.95F};
    ASSERT_FALSE(check_end().stopped());
    EXPECT_FALSE(multistep::shsolcheck1.shsolcheckfatalerror);
    EXPECT_EQ(endsol, (std::vector<float>{0.0F, 10.0F}));

    endsol = {0.5F, 10.0F};  // the unshocked exogenous X(p) is not 0
    const data_test::Outcome o = check_end();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(multistep::shsolcheck1.numshsolfatalerrors, 1);
    EXPECT_EQ(multistep::shsolcheck2.shsolcheckmess[1], line(" X(p) which is exogenous and not shocked."));
}

// The same run with a backsolved W(B) ahead of X in the model: X is still
// condensed variable 1 but model variable 2, and its solution columns come
// after W's. The failure names X, not W.
class ShockCheckRunAfterBacksolved : public ShockCheckRun {
protected:
    void add_leading_variables() override {
        const int w = add_variable("W", {b}, 'b');
        model_tables::vc.ncp(w) = 2;
    }
};

TEST_F(ShockCheckRunAfterBacksolved, FailureNamesTheModelVariable) {
    auto& j5 = memory::jwinc5;
    j5.mbncol = 4;
    j5.tbcol = 4;
    j5.endsol.values() = {7.0F, 8.0F, 0.5F, 9.95F};  // W(p), W(q), X(p), X(q)
    const data_test::Outcome o = check_end();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(multistep::shsolcheck1.numshsolfatalerrors, 1);
    EXPECT_EQ(multistep::shsolcheck2.shsolcheckmess[1], line(" X(p) which is exogenous and not shocked."));
    EXPECT_EQ(j5.endsol.values(), (std::vector<float>{7.0F, 8.0F, 0.5F, 10.0F}));
}

}  // namespace shock_check_test

namespace shock_check_test {

// The end of a calculation of the accurate run of a model with
// complementarities: the shocks are those of the shock work file's "SHCI"
// section, which the accurate run's set-up rewrote, at the positions of the
// accurate run's own shocked list. Here that run shocks both components of X,
// by 3 and 10; the set-up shocked only X(q), by 10. A solution 0 for X(p)
// passes (X(p) is tested as exogenous and not shocked), and X(q) is held to
// the second "SHCI" value, 10. Outside the accurate run the same call takes
// the subinterval's part of the original shock (half of 10 over the first
// half of the run) and X(q) = 10 fails.
TEST_F(ShockCheckRun, AccurateRunCalculationIsHeldToTheShocksItWasGiven) {
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    ok([] {
        std::string errmes;
        std::string tempch(4, ' ');
        files::zvrew(unit, errmes);
        headers::posfil(unit, "SHCI", tempch, errmes);
        const std::vector<float> accurate{3.0F, 10.0F};
        headers::wr1r1b(unit, 2, accurate, 1, 2, 8000, "    ", errmes);
    });
    j5.dmstsl = 1;
    j5.mstsol.allocate({2, 1, 1});
    j5.mstsol.values() = {0.0F, 10.0F};
    struct accurate_case {
        bool cpdoac;
        std::int32_t failures;
    };
    for (const accurate_case c : {accurate_case{true, 0}, accurate_case{false, 1}}) {
        SCOPED_TRACE(c.cpdoac);
        multistep::shsolcheck1.reset();
        // The closure in force: the accurate run's, or the set-up's.
        set_column(j1.shcomp, {c.cpdoac ? 2 : 1});
        j5.tshock = c.cpdoac ? 2 : 1;
        j5.tshlst = c.cpdoac ? 0 : 1;
        complementarity::cp.cpdoac = c.cpdoac;
        const data_test::Outcome o = run([] {
            std::string errmes;
            multistep::kycshs("endmstsl", unit, 1, 1, true, 0.0, 0.5, errmes);
        });
        complementarity::cp = complementarity::run_state{};
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(multistep::shsolcheck1.numshsolfatalerrors, c.failures);
    }
}

}  // namespace shock_check_test
