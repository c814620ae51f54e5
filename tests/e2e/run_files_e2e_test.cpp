// The program set up as far as its files: on a Command file and the model's
// synthetic data, the run reports what it can do, opens its Solution, SLC and
// work files and its data files, and stops clearly where the passes would
// begin, leaving no work file or incomplete result behind. Its refusals on
// the way (an updated file named like its input, post-simulation statements
// without updated data) stop before any input is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/message_text.h"

namespace {

namespace fs = std::filesystem;
using e2e::data_files;
using e2e::first_backsolve;
using e2e::has;
using test_support::program_result;

// The program and its auxiliary files copied beside the model's synthetic
// data in a directory of its own.
class RunFiles : public e2e::ProgramCopyTest {
protected:
    RunFiles() : ProgramCopyTest("run-files-e2e") {}
    // The files of the directory whose names start with stem, sorted.
    std::vector<std::string> files_of(const std::string& stem) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string n = e.path().filename().string();
            if (n.compare(0, stem.size(), stem) == 0) names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(RunFiles, AJohansenRunOpensItsFilesInOrderRunsItsPassesAndEndsWithoutError) {
    const std::string sets_before = dir.read("sets.har");
    const program_result r = run_cmf("sim.cmf", data_files +
                                                    "updated file BASEDATA = basedata_upd.har ;\n"
                                                    "method = johansen ;\nsteps = 1 ;\n");
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0);

    // What the run reported, in this order.
    const std::vector<std::string> in_order = {
        " ++++++++++++++++++++++++++++++++++++++++++++++++++",
        "  This program was written by the Zelvaro program Myrax",
        "  This run of the Myrax-generated program",
        "      o can create the Equations file",
        "      o can carry out multi-step simulations",
        "  (Using Johansen's method.)",
        "(Solution file is '",
        "sim.sl4'.)",
        "(Opened new header file '",
        "sim.slc'.)",
        "  (Data file with logical name 'SETS')",
        "  (Data file with logical name 'BASEDATA')",
        "  (Data file with logical name 'PARAMS')",
        "  UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'BASEDATA'",
        "  --->  Beginning the preliminary pass (aimed at sets and subsets).",
        "  --->  Beginning pass number 1 of 1-pass calculation.",
        e2e::closure_done,
        " [CPU for reads, formulas etc is ",
        "  [Starting KYCSM2W submatrices]",
        " " + first_backsolve,
        "  (The program has completed without error.)",
    };
    const std::optional<std::string> missing = test_support::first_message_out_of_order(r.out, in_order);
    ASSERT_FALSE(missing) << "missing or out of order: " << *missing << "\n" << r.out;
    EXPECT_FALSE(has(r.out, "%%WARNING")) << r.out;

    // The Solution and SLC files are kept, every work file is deleted; the
    // inputs are untouched.
    EXPECT_EQ(files_of("sim"), (std::vector<std::string>{"sim.cmf", "sim.dis", "sim.sl4", "sim.slc"}));
    EXPECT_EQ(dir.read("sets.har"), sets_before);
    EXPECT_TRUE(exists("basedata.har"));
    EXPECT_TRUE(exists("params.har"));
}

TEST_F(RunFiles, AnUpdatedFileNamedLikeItsInputIsRefusedAndTheInputIsUnchanged) {
    const std::string before = dir.read("basedata.har");
    const program_result r =
        run_cmf("same.cmf", data_files + "updated file BASEDATA = basedata.har ;\nmethod = johansen ;\nsteps = 1 ;\n");
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "(E-Update file name same as orig file name)")) << r.out;
    EXPECT_FALSE(has(r.out, "not built yet"));
    EXPECT_EQ(dir.read("basedata.har"), before);
    // The stop leaves no work file and no empty Solution file behind; the
    // Display file, which has only its heading before the stop, goes as
    // every output still to be written goes.
    EXPECT_EQ(files_of("same"), (std::vector<std::string>{"same.cmf"}));
}

// The text, table and GAMS files of the model's WRITE statements are new
// files: each named like an input data file is refused before anything is
// written, and the input is unchanged.
TEST_F(RunFiles, AWriteFileNamedLikeAnInputIsRefusedAndTheInputIsUnchanged) {
    const std::string before = dir.read("params.har");
    for (const std::string named : {"tables.csv", "markets.txt", "prices.gms"}) {
        SCOPED_TRACE(named);
        std::string cmf = data_files + "updated file BASEDATA = basedata_upd.har ;\nmethod = johansen ;\n";
        cmf.replace(cmf.find(named), named.size(), "params.har");
        const program_result r = run_cmf("clash.cmf", cmf);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_TRUE(has(r.out, "(E-File name conflict)")) << r.out;
        EXPECT_EQ(dir.read("params.har"), before);
    }
}

TEST_F(RunFiles, PostSimulationStatementsNeedUpdatedData) {
    program_result r = run_cmf("nud.cmf", data_files + "updated file BASEDATA = basedata_upd.har ;\n"
                                                       "method = johansen ;\nsteps = 1 ;\nnud = yes ;\n");
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "  %% Cannot do postsim statements since you are not writing updated data.  [Remove "
                           "\"nud = yes ;\" from your Command file if it is there.]"))
        << r.out;
    EXPECT_TRUE(has(r.out, "(E-Must do updated data for postsim statements)"));
    EXPECT_EQ(files_of("nud"), (std::vector<std::string>{"nud.cmf"}));

    // With the post-simulation processing suppressed the run goes on.
    r = run_cmf("nud.cmf", data_files + "updated file BASEDATA = basedata_upd.har ;\nmethod = johansen ;\nsteps = 1 ;\n"
                                        "nud = yes ;\n",
                {"-nps"});
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(has(r.out, "[Postsim processing suppressed (from command line)]")) << r.out;
    EXPECT_FALSE(has(r.out, "Cannot do postsim statements")) << r.out;
    EXPECT_TRUE(has(r.out, first_backsolve)) << r.out;

    // Without a simulation the post-simulation statements are ignored with a
    // warning and the run goes on to its files and its equations, then ends
    // without error.
    r = run_cmf("nosim.cmf", data_files + "simulation = no ;\nnud = yes ;\n");
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(has(r.out, "  %%WARNING. \n     Are not doing a simulation so the postsim\n      statements will be "
                           "ignored."))
        << r.out;
    EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
    EXPECT_FALSE(has(r.out, "      o can carry out multi-step simulations"));
}

TEST_F(RunFiles, NewtonsMethodNeedsTheNewtonVariable) {
    const program_result r = run_cmf("nwt.cmf", data_files + "updated file BASEDATA = basedata_upd.har ;\n"
                                                             "method = euler ;\nsteps = 2 ;\nNWT = yes ;\n");
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(has(r.out, "(E-Newton variable not found)")) << r.out;
    EXPECT_TRUE(has(r.out, "  %% The Newton variable \"$del_Newton\" is not in the model.")) << r.out;
    EXPECT_EQ(files_of("nwt"), (std::vector<std::string>{"nwt.cmf"}));
}

}  // namespace
