// The automated homogeneity simulation, end to end on the toy: the program
// shocks every exogenous variable of the moving kind by 1 percent, checks
// that every variable of that kind rose 1 percent and every other not at
// all, writes the expected results to a Values file and lets wimtag2b,
// brevix and qorlen compare them with the Solution file, copying their
// report into the LOG. Expected values by hand: toy_homo (Y = 3 X) moves
// p_Y and p_Z by 1 percent and c_T by T / 100 = 0.2; the share p_S (type
// none) stays. The toy itself (Y = X^2) gives p_Y = 2 p_X, Z p_Z = X p_X +
// Y p_Y (p_Z = 10/6, 21/12) and c_T = (6 p_Z(1) + 12 p_Z(2)) / 100 = 0.31
// against 0.18.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/run_features/homogeneity_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::has;

class HomogeneitySimulation : public toy_e2e::FileLayerTest {
protected:
    test_support::temp_dir dir{"homosim"};
    test_support::program_result run;

    // Copies `program` with its auxiliary files (from its description after
    // `edit`) and the homogeneity programs (all but `leave_out`) into the
    // test's directory, and runs it on the toy's data as an automated
    // homogeneity simulation of kind `test`; the run must end without error.
    void simulate(const std::string& program, const std::string& test, const std::string& leave_out = "",
                  const std::function<void(tools::ModelDescription&)>& edit = nullptr) {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        homogeneity_tests::program_copy(dir.path(), program, program + ".desc", edit);
        homogeneity_tests::copy_siblings(dir.path(), leave_out);
        dir.write("sim.cmf", "auxiliary files = " + program +
                                 " ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                                 "log file = sim.log ;\nverbal description = automated check ;\n"
                                 "method = johansen ;\nexogenous p_X ;\nrest endogenous ;\n"
                                 "homogeneity simulation = " + test + " ;\n");
        run = test_support::run_program({(dir.path() / program).string(), "-cmf", "sim.cmf"}, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << run.out;
        ASSERT_EQ(run.exit_status, 0) << run.out;
        log = dir.read("sim.log");
    }
    // The number that follows `text` in the run's output.
    float number_after(const std::string& text) const {
        const auto at = run.out.find(text);
        EXPECT_NE(at, std::string::npos) << text << "\n" << run.out;
        return at == std::string::npos ? -1.0F : std::stof(run.out.substr(at + text.size()));
    }
    std::string log;
};

TEST_F(HomogeneitySimulation, HomogeneousToyMovesTheValuesByOnePercentAndTheShareNot) {
    ASSERT_NO_FATAL_FAILURE(simulate("toy_homo", "real"));
    EXPECT_TRUE(has(run.out, "Next auto homo sim shock statement is  \"shock p_X = uniform 1.0 ;\"")) << run.out;
    EXPECT_TRUE(has(run.out, " Automated sim is Real Homogeneity test")) << run.out;

    // The actual results: p_Y 1 1, p_Z 1 1, c_T 0.2, p_S 0 0 (p_X exogenous).
    const std::vector<float> want = {1, 1, 1, 1, 0.2F, 0, 0};
    std::vector<float> actual, values, expected;
    {
        toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
        actual = sl4.reals("CUMS");
    }
    {
        toy_e2e::HarReader val(dir.path() / "sim-rhomo.val");
        EXPECT_EQ(val.header_names(), std::vector<std::string>{"CUMS"});
        values = val.reals("CUMS");
    }
    {
        toy_e2e::HarReader exp(dir.path() / "sim-rhomo-expected.sl4");
        expected = exp.reals("CUMS");
    }
    ASSERT_EQ(actual.size(), want.size());
    ASSERT_EQ(values.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(actual[i], want[i], 1e-6) << "result " << i + 1;
        EXPECT_FLOAT_EQ(values[i], want[i]) << "expected value " << i + 1;
    }
    EXPECT_EQ(expected, values);
    EXPECT_LT(number_after("Max error for percent-change variables is "), 1e-6F);
    EXPECT_LT(number_after("Max error for change variables is "), 1e-6F);

    // The Stored-input file of wimtag2b, line by line.
    std::ifstream sti(dir.path() / "sim-rhomo-wimtag2.sti");
    std::vector<std::string> lines;
    for (std::string line; std::getline(sti, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 14U);
    EXPECT_EQ(lines[3], "sim-rhomo-wimtag2.log");
    EXPECT_EQ(lines[7].size(), 512U);
    EXPECT_EQ(std::string(base::trim_right(lines[7])), "sim.sl4");
    EXPECT_EQ(lines[8], "sim-rhomo-expected");
    EXPECT_EQ(lines[10], "sim-rhomo.val");
    EXPECT_EQ(lines[12], "Expected homogenity results on this file");
    EXPECT_EQ(lines[13], "**end");

    // The comparison report, copied into the LOG between its markers.
    const auto begin = log.find("&&& Begin Qorlen output file.");
    const auto end = log.find("&&& End Qorlen output file.");
    ASSERT_NE(begin, std::string::npos) << log;
    ASSERT_NE(end, std::string::npos) << log;
    const std::string report = log.substr(begin, end - begin);
    for (const char* line : {" p_Y                    2         2  0", " p_Z                    2         2  0",
                             " c_T                    1         1  0", " p_S                    2         2  0",
                             " Results not compared (expected value not known): 0."}) {
        EXPECT_TRUE(has(report, line)) << line << "\n" << report;
    }
    EXPECT_TRUE(has(run.out, " End of checking automated homogeneity sim results.")) << run.out;
}

TEST_F(HomogeneitySimulation, NonHomogeneousToyShowsItsLargestErrors) {
    ASSERT_NO_FATAL_FAILURE(simulate("toy", "real"));
    // p_Y = 2 against 1; c_T 0.31 against 0.18.
    EXPECT_TRUE(has(run.out, "Max error for percent-change variables is 1.000000 (variable \"p_Y\").")) << run.out;
    EXPECT_NEAR(number_after("Max error for change variables is "), 0.13F, 1e-5F);
    EXPECT_TRUE(has(run.out, "(variable \"c_T\").")) << run.out;
    const auto begin = log.find("&&& Begin Qorlen output file.");
    ASSERT_NE(begin, std::string::npos) << log;
    EXPECT_TRUE(has(log.substr(begin), " p_Y                    2         2  1")) << log.substr(begin);
}

TEST_F(HomogeneitySimulation, MissingSiblingProgramSkipsTheComparisonAndTheRunGoesOn) {
    ASSERT_NO_FATAL_FAILURE(simulate("toy_homo", "nominal", "brevix"));
    EXPECT_TRUE(has(run.out, " Automated sim is Nominal Homogeneity test")) << run.out;
    EXPECT_TRUE(has(run.out, " %% Sorry, the following program(s) are not present.")) << run.out;
    EXPECT_TRUE(has(run.out, "    " + (dir.path() / "brevix").string())) << run.out;
    EXPECT_FALSE(has(run.out, (dir.path() / "qorlen").string())) << run.out;
    EXPECT_TRUE(has(run.out, "So will skip that part here.")) << run.out;
    EXPECT_FALSE(has(log, "&&& Begin Qorlen output file.")) << log;
    EXPECT_FALSE(fs::exists(dir.path() / "sim-rhomo-expected.sl4"));
    EXPECT_FALSE(fs::exists(dir.path() / "sim-nhomo-expected.sl4"));
    EXPECT_TRUE(fs::exists(dir.path() / "sim-nhomo.val"));
    EXPECT_TRUE(has(run.out, e2e::run_completed)) << run.out;
    // The Solution file, reopened at its end, is whole.
    toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
    EXPECT_EQ(sl4.reals("CUMS").size(), 7U);
}

// Brantel has a post-simulation job: the check comes in its last pass, once
// the set block is on the Solution file, and finds the model's synthetic
// data not homogeneous in all nominal prices.
class HomogeneitySimulationBrantel : public e2e::ProgramCopyTest {
protected:
    HomogeneitySimulationBrantel() : ProgramCopyTest("homosim-brantel") {}
};

TEST_F(HomogeneitySimulationBrantel, NominalSimulationIsCheckedInThePostSimulationJob) {
    homogeneity_tests::copy_siblings(dir.path());
    std::string cmf = e2e::data_files;
    cmf.replace(cmf.find("shock p_POP = uniform 1 ;\n"), std::string("shock p_POP = uniform 1 ;\n").size(), "");
    const auto run = run_cmf("sim.cmf", cmf + "updated file BASEDATA = basedata_upd.har ;\nlog file = sim.log ;\n"
                                             "method = johansen ;\nhomogeneity simulation = nominal ;\n");
    ASSERT_TRUE(run.exited) << run.out;
    ASSERT_EQ(run.exit_status, 0) << run.out;
    const auto postsim = run.out.find("---> Starting the Post-sim Job");
    const auto check = run.out.find(" Checking automated homogeneity sim results");
    ASSERT_NE(postsim, std::string::npos) << run.out;
    ASSERT_NE(check, std::string::npos) << run.out;
    EXPECT_LT(postsim, check);
    EXPECT_TRUE(has(run.out, "Next auto homo sim shock statement is  \"shock p_POP = uniform 1.0 ;\"")) << run.out;
    const auto at = run.out.find("Max error for percent-change variables is ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stof(run.out.substr(at + 42)), 0.0F);
    const std::string log = dir.read("sim.log");
    const auto begin = log.find("&&& Begin Qorlen output file.");
    ASSERT_NE(begin, std::string::npos) << log;
    EXPECT_TRUE(has(log.substr(begin), " Largest difference ")) << log.substr(begin);
    EXPECT_TRUE(exists("sim-nhomo-expected.sl4"));
}

// c_T without a levels coefficient and p_S without a type: neither gets an
// expected result (both keep 999999 in the Values file), the run says why,
// and the comparison leaves their three results out.
TEST_F(HomogeneitySimulation, ResultsItCannotWorkOutKeepTheUnknownValue) {
    const auto edit = [](tools::ModelDescription& d) {
        d.vars[3].levels = 0;
        d.vars[4].vpq = 'u';
    };
    ASSERT_NO_FATAL_FAILURE(simulate("toy_homo", "real", "", edit));
    EXPECT_TRUE(has(run.out, " %%WARNING. Cannot work out expected homogeneity result for change variable"))
        << run.out;
    EXPECT_TRUE(has(run.out, "  \"c_T\" since its pre-sim levels value is not known.")) << run.out;
    EXPECT_TRUE(has(run.out, " %%WARNING. VPQType of variable \"p_S\" has not been specified.")) << run.out;
    EXPECT_TRUE(has(run.out, "  These variables have been given value ")) << run.out;
    EXPECT_TRUE(has(run.out, " Note that the Qorlen output file below only contains")) << run.out;
    EXPECT_TRUE(has(run.out, "Max error for change variables is 0.000000 (variable \"p_X\").")) << run.out;
    toy_e2e::HarReader val(dir.path() / "sim-rhomo.val");
    EXPECT_EQ(val.reals("CUMS"), (std::vector<float>{1, 1, 1, 1, 999999.0F, 999999.0F, 999999.0F}));
    EXPECT_TRUE(has(log, " Results not compared (expected value not known): 3.")) << log;
}

}  // namespace
