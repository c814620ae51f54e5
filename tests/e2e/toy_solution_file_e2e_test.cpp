// The start of a toy simulation, end to end: the CND work file is the run's
// own work file, so a file of that name left by a killed run neither stops
// the next run nor survives it; a policy-closure-analyse run shows the
// comparison of its closure with a base closure as its shocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace toy_solution_file_e2e_test {

namespace fs = std::filesystem;

class ToyCndWorkFile : public toy_e2e::FileLayerTest {
protected:
    test_support::temp_dir dir{"toycnd"};
    test_support::program_result run;
};

TEST_F(ToyCndWorkFile, AStaleFileDoesNotStopTheRunAndIsGoneAtItsEnd) {
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("sim.cmf",
              "auxiliary files = toy ;\nverbal description = stale CND file ;\nmethod = johansen ;\n"
              "file TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\nexogenous p_X ;\n"
              "rest endogenous ;\nshock p_X = uniform 10 ;\n");
    {
        std::ofstream stale(dir.path() / "sim.cdk", std::ios::binary);
        stale << "left by a killed run";
    }
    run = test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_TRUE(run.started) << run.failure;
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    EXPECT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(fs::exists(dir.path() / "sim.sl4"));
    EXPECT_FALSE(fs::exists(dir.path() / "sim.cdk"));
}

// Base: p_X exogenous and shocked. Policy: p_Y exogenous and shocked by 5,
// p_X endogenous. By the comparison table p_X (shocked in the base,
// endogenous now) is not listed and p_Y (endogenous in the base, shocked
// now) shows 222 for both components.
TEST_F(ToyCndWorkFile, APolicyClosureAnalyseRunComparesWithTheBaseClosure) {
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    const std::string common =
        "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
        "method = johansen ;\nverbal description = closure comparison ;\nrest endogenous ;\n";
    dir.write("base.cmf", common + "simulation = analyse-closure ;\nexogenous p_X ;\nshock p_X = uniform 1 ;\n");
    dir.write("pol.cmf", common +
                             "simulation = policy-closure-analyse ;\nbase analyse-closure file = base ;\n"
                             "exogenous p_Y ;\nshock p_Y = uniform 5 ;\n");
    for (const char* cmf : {"base.cmf", "pol.cmf"}) {
        run = test_support::run_program({toy_e2e::toy_built(), "-cmf", cmf}, dir.path().string());
        ASSERT_TRUE(run.exited) << run.out;
        EXPECT_EQ(run.exit_status, 1) << run.out;
        EXPECT_TRUE(e2e::has(run.out, " (E-Solution contains closure and zero endogenous values)")) << run.out;
    }
    EXPECT_TRUE(e2e::has(run.out, "  %% Have now completed the \"simulation = policy-closure-analyse ;\" case."))
        << run.out;
    const toy_e2e::HarReader sl4(dir.path() / "pol.sl4");
    EXPECT_EQ(sl4.ints("SHCK"), (std::vector<std::int32_t>{0, 2, 0, 0, 0}));
    EXPECT_EQ(sl4.ints("PSHK"), (std::vector<std::int32_t>{0, 1, 0, 0, 0}));
    EXPECT_EQ(sl4.reals("SHOC"), (std::vector<float>{222.0F, 222.0F}));
}

}  // namespace toy_solution_file_e2e_test
