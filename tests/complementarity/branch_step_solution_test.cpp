// The full solution of a step of the approximate run: its first attempt keeps
// the step solution and the multi-step values at the start of the step, and a
// redo of the step takes the kept solution shortened by cpslfr, the product
// formed in 8-byte arithmetic and stored once as a 4-byte real.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "complementarity/run_pair_state.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/combine.h"
#include "multistep/step_solution.h"
#include "run_files/run_file_opening.h"
#include "startup/command_file_options.h"
#include "tests/data/component_fixture.h"
#include "tests/simulation/multistep_fixture.h"
#include "tests/simulation/step_turn_fixture.h"

namespace branch_step_solution_test {

using multistep_fixture::set_column;

constexpr int branch_cstsun = 83;

// Two condensed variables: v1 with 2 endogenous components, v2 with 1
// shocked component whose shock (11) belongs to subtotal 1. The step solver's
// columns: cumulative (3, 7), subtotal 1 (4, 5). One multi-step calculation
// whose values at the start of the step are 10, 20, 30 (cumulative) and 40,
// 50, 60 (subtotal 1).
class BranchStep : public data_test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        v1 = add_variable("v1", {b}, 'c');
        v2 = add_variable("v2", {}, 'c');
        fill("vc", v1, {0, 0});
        fill("vc", v2, {0});
        step_turn_fixture::two_variable_step(11.0F, {3, 7, 4, 5});
        auto& j5 = memory::jwinc5;
        j5.tbcol = 3;
        set_column(j5.cpfsol, {0.0F, 0.0F, 0.0F});
        set_column(j5.cpmsol, {0.0F, 0.0F, 0.0F});
        j5.dmstsl = 1;
        j5.mstsol.allocate({3, 2, 1});
        j5.mstsol.values() = {10, 20, 30, 40, 50, 60};
    }
    void TearDown() override {
        base::kydebg.reset();
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        ComponentFixture::TearDown();
    }

    // One turn of step 2 of the calculation.
    static data_test::Outcome turn(int ksubto, const multistep::complementarity_step& cp) {
        return run([&] {
            std::string errmes;
            multistep::kypbu(2, 1, ksubto, errmes, cp);
        });
    }
    // The approximate run keeping its subtotals on the open file.
    static multistep::complementarity_step keeping_subtotals() {
        multistep::complementarity_step cp;
        cp.cpdoap = true;
        cp.cprsar = true;
        cp.cstsun = branch_cstsun;
        cp.cstsop = true;
        return cp;
    }
    static std::vector<float> plane(int ksubto) {
        const auto& m = memory::jwinc5.mstsol;
        return {m(1, ksubto, 1), m(2, ksubto, 1), m(3, ksubto, 1)};
    }

    int v1 = 0;
    int v2 = 0;
};

TEST_F(BranchStep, RedoOfTheCumulativeColumnScalesTheKeptSolution) {
    multistep::complementarity_step cp;
    cp.cpdoap = true;
    ASSERT_FALSE(turn(1, cp).stopped());
    EXPECT_EQ(memory::jwinc5.fulsol.values(), (std::vector<float>{3, 7, 11}));
    EXPECT_EQ(memory::jwinc5.cpfsol.values(), (std::vector<float>{3, 7, 11}));
    EXPECT_EQ(memory::jwinc5.cpmsol.values(), (std::vector<float>{10, 20, 30}));

    // The step was added in (as kycbsl does) and the solver's column is gone:
    // the redo uses neither.
    memory::jwinc5.mstsol(1, 1, 1) = 13;
    memory::jwinc5.mstsol(2, 1, 1) = 27;
    memory::jwinc5.mstsol(3, 1, 1) = 41;
    memory::jwinc5.cumcol.values() = {-1, -1, -1, -1};
    cp.cprdos = true;
    cp.cpslfr = 0.3;
    ASSERT_FALSE(turn(1, cp).stopped());
    // Three tenths of 3, 7 and 11, rounded once to 4 bytes: 0.9, 2.1, 3.3.
    // (Multiplying by the 4-byte 0.3 instead would give 0.90000004,
    // 2.1000001, 3.3000002.)
    EXPECT_EQ(memory::jwinc5.fulsol.values(), (std::vector<float>{0.9F, 2.1F, 3.3F}));
    EXPECT_NE(memory::jwinc5.fulsol.values()[0], 3.0F * 0.3F);
    EXPECT_EQ(plane(1), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(values_of("vc", v1), (std::vector<float>{0.9F, 2.1F}));
    EXPECT_EQ(values_of("vc", v2), std::vector<float>{3.3F});
}

TEST_F(BranchStep, RedoThroughKycbslAddsTheShortenedStepToTheStartOfTheStep) {
    // Both variables of change type, Euler: the redone step's 0.5 of the
    // kept solution is added to the values at the start of the step.
    auto& j1 = memory::jwinc1;
    j1.method = "euler";
    set_column(j1.bvctp, std::vector<char>{'c', 'c'});
    set_column(j1.bvcnam, std::vector<std::string>{"v1", "v2"});
    multistep::complementarity_step cp;
    cp.cpdoap = true;
    ASSERT_FALSE(turn(1, cp).stopped());
    memory::jwinc5.mstsol(1, 1, 1) = 99;  // the first attempt's sum, discarded
    cp.cprdos = true;
    cp.cpslfr = 0.5;
    const data_test::Outcome o = run([&] {
        std::string errmes;
        multistep::kypbu(2, 1, 1, errmes, cp);
        bool scpvoc = false;
        multistep::kycbsl(multistep::combine_step{1, 2, 2, 4, 1}, true, scpvoc, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(plane(1), (std::vector<float>{11.5F, 23.5F, 35.5F}));
}

TEST_F(BranchStep, SubtotalsAreKeptOnTheCurrentStepFileAndReadBackOnARedo) {
    multistep_fixture::scratch_swk file("branch_cstsun", branch_cstsun);
    ASSERT_TRUE(file.opened());
    multistep::complementarity_step cp = keeping_subtotals();
    ASSERT_FALSE(turn(2, cp).stopped());
    EXPECT_EQ(memory::jwinc5.fulsol.values(), (std::vector<float>{4, 5, 11}));

    // The step is redone: the driver rewinds the file; the solver's column
    // and the subtotal's multi-step values have moved on.
    std::string errmes;
    files::zvrew(branch_cstsun, errmes);
    memory::jwinc5.cumcol.values() = {-1, -1, -1, -1};
    memory::jwinc5.mstsol(1, 2, 1) = 0;
    memory::jwinc5.mstsol(3, 2, 1) = 0;
    cp.cprdos = true;
    cp.cpslfr = 0.5;
    ASSERT_FALSE(turn(2, cp).stopped());
    EXPECT_EQ(memory::jwinc5.fulsol.values(), (std::vector<float>{2, 2.5F, 5.5F}));
    EXPECT_EQ(plane(2), (std::vector<float>{40, 50, 60}));
    EXPECT_EQ(plane(1), (std::vector<float>{10, 20, 30}));
}

TEST_F(BranchStep, DebugCheckComparesSubtotalOneWithTheKeptCumulativeSolution) {
    // With the approximate solution as subtotal 1 both hold the same step;
    // here the kept cumulative copy differs at position 2 and the subtotal
    // values at the start of the step differ from the cumulative ones at 1.
    struct check_case {
        std::vector<float> cpfsol;
        std::vector<float> cpmsol;
        std::string line;
        std::string message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const check_case cases[] = {
        {{4, 5, 11}, {40, 50, 60}, "", ""},
        {{4, 6, 11}, {40, 50, 60}, "FULSOL,CPFSOL differ at position 2.",
         "E-FULSOL (subtotal 1) and CPFSOL are different"},
        {{4, 5, nan}, {40, 50, 60}, "FULSOL,CPFSOL differ at position 3.",
         "E-FULSOL (subtotal 1) and CPFSOL are different"},
        {{4, 5, 11}, {41, 50, 60}, "MSTSOL,CPMSOL differ at position 1.",
         "E-MSTSOL (subtotal 1) and CPMSOL are different"},
    };
    int n = 0;
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.message);
        multistep_fixture::scratch_swk file("branch_cstsun_check" + std::to_string(++n), branch_cstsun);
        ASSERT_TRUE(file.opened());
        const multistep::complementarity_step cp = keeping_subtotals();
        base::kydebg.reset();
        ASSERT_FALSE(turn(2, cp).stopped());
        base::kydebg.DEBG[130] = 1;
        std::string errmes;
        files::zvrew(branch_cstsun, errmes);
        memory::jwinc5.cpfsol.values() = c.cpfsol;
        memory::jwinc5.cpmsol.values() = c.cpmsol;
        multistep::complementarity_step redo = cp;
        redo.cprdos = true;
        redo.cpslfr = 1.0;
        const data_test::Outcome o = turn(2, redo);
        EXPECT_EQ(o.message(), c.message);
        if (!c.line.empty()) {
            EXPECT_EQ(o.exit_code(), 4);
            EXPECT_TRUE(o.has_line(c.line)) << o.text();
        } else {
            EXPECT_FALSE(o.stopped());
        }
    }
}

TEST_F(BranchStep, SubtotalTurnsNeedTheCurrentStepFileOpen) {
    struct open_case {
        bool cprsar;
        bool cprdos;
        bool stops;
    };
    const open_case cases[] = {
        {true, false, true},    // kept for a redo
        {false, true, true},    // read back on a redo
        {false, false, false},  // neither: the file is never touched
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cprsar << c.cprdos);
        multistep::complementarity_step cp;
        cp.cpdoap = true;
        cp.cprsar = c.cprsar;
        cp.cprdos = c.cprdos;
        cp.cstsop = false;
        const data_test::Outcome o = turn(2, cp);
        if (c.stops) {
            EXPECT_EQ(o.exit_code(), 4);
            EXPECT_EQ(o.message(), "E-Expect Current step subtotals work file (CSTSUN) to be open");
        } else {
            EXPECT_FALSE(o.stopped()) << o.message();
            EXPECT_EQ(memory::jwinc5.fulsol.values(), (std::vector<float>{4, 5, 11}));
        }
    }
}

TEST_F(BranchStep, TheRunStateGivesTheStepItsComplementarityState) {
    complementarity::cp.cpdoap = true;
    complementarity::cp.cprdos = true;
    complementarity::cp.cpslfr = 0.25;
    startup::cmf_options.cprsar = false;
    run_files::opened_run_files.cstsun = 91;
    run_files::opened_run_files.cstsop = true;
    const multistep::complementarity_step cp = multistep::current_complementarity_step();
    complementarity::cp = complementarity::run_state{};
    startup::cmf_options = startup::command_file_options{};
    run_files::opened_run_files = run_files::opened_run_files_record{};
    EXPECT_TRUE(cp.cpdoap);
    EXPECT_TRUE(cp.cprdos);
    EXPECT_EQ(cp.cpslfr, 0.25);
    EXPECT_FALSE(cp.cprsar);
    EXPECT_EQ(cp.cstsun, 91);
    EXPECT_TRUE(cp.cstsop);
}

}  // namespace branch_step_solution_test

namespace branch_step_solution_test {

TEST_F(BranchStep, ARedoReadingAnotherCountFromTheFileStops) {
    // The file holds a solution of 2 columns where the step has 3.
    multistep_fixture::scratch_swk file("branch_cstsun_short", branch_cstsun);
    ASSERT_TRUE(file.opened());
    std::string errmes;
    headers::wr1r1b(branch_cstsun, 2, std::vector<float>{1, 2}, 1, 2, 8000, "    ", errmes);
    files::zvrew(branch_cstsun, errmes);
    multistep::complementarity_step cp = keeping_subtotals();
    cp.cprdos = true;
    const data_test::Outcome o = turn(2, cp);
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Current step subtotals work file (CSTSUN) holds a different count");
}

}  // namespace branch_step_solution_test
