// "SUI = yes ;" on the toy: the updated values of data set by
// FORMULA(INITIAL)s are saved in a Header Array file of their own, named by
// "updated formula initial data = ... ;". A model without such data has
// nothing to save, so the option is switched off and the run ends as it
// would without it.
//
// The shipped toy has no FORMULA(INITIAL). Its variant here makes the formula
// of Y (Y = X squared, coefficient 2) a FORMULA(INITIAL): the toy reads
// X = (2, 3), so the formula gives Y = (4, 9). Y has no update statement, so
// the values saved for it are those the formula gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "models/toy/identity.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace toy_sui_e2e_test {

namespace fs = std::filesystem;

using e2e::has;

// (each line of the terminal after one blank)
const std::string sui_heading = "\n  FILE TO CONTAIN UPDATED VERSIONS OF DATA\n   SET INITIALLY VIA FORMULA(INITIAL)s";

struct sui_case {
    const char* name;
    bool formula_initial;     // the toy's variant whose formula of Y is a FORMULA(INITIAL)
    const char* statements;   // added to the Command file
    int exit_status;
    bool heading;             // the run names the file of updated FORMULA(INITIAL) data
    const char* sui_file;     // the file that must hold Y's values, or nullptr: no such file
    const char* error;        // the run's stop message, or nullptr
};

class ToySuiTest : public toy_e2e::FileLayerTest, public testing::WithParamInterface<sui_case> {
protected:
    // A copy of the program `toy` in the test's directory, with auxiliary
    // files whose formula 1 (of Y) is a FORMULA(INITIAL).
    fs::path toy_with_formula_initial() {
        tools::ModelDescription d = tools::load_model_description(toy_e2e::toy_description_path());
        tools::DescFormula f;
        f.number = 1;
        f.init = 'y';
        d.formulas[1] = f;
        const tools::AuxIdentity id(model::toy::toy_identity);
        tools::write_axs(d, (dir.path() / "toy.axs").string(), id);
        tools::write_axt(d, (dir.path() / "toy.axt").string(), id, nullptr, model::toy::toy_identity);
        files::reset_file_layer();
        const fs::path program = dir.path() / "toy";
        fs::copy_file(toy_e2e::toy_built(), program);
        return program;
    }

    void run_toy(const sui_case& c) {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        const std::string program = c.formula_initial ? toy_with_formula_initial().string() : toy_e2e::toy_built();
        dir.write("sim.cmf", std::string("auxiliary files = toy ;\nverbal description = toy run ;\n"
                                         "file TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                                         "method = johansen ;\nexogenous p_X ;\nrest endogenous ;\n"
                                         "final_level p_X = 3 6 ;\nsui = yes ;\n") +
                                 c.statements);
        run = test_support::run_program({program, "-cmf", "sim.cmf"}, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }

    test_support::temp_dir dir{"toysui"};
    test_support::program_result run;
};

TEST_P(ToySuiTest, SavesFormulaInitialDataOnlyWhereTheModelHasThem) {
    const sui_case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(run_toy(c));
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out;
    EXPECT_TRUE(has(run.out, "Saving updated formula(initial) data")) << run.out;
    EXPECT_EQ(has(run.out, sui_heading), c.heading) << run.out;
    EXPECT_FALSE(has(run.out, "is blank.]")) << run.out;
    if (c.error != nullptr) {
        EXPECT_TRUE(has(run.out, c.error)) << c.error << "\n" << run.out;
        EXPECT_FALSE(fs::exists(dir.path() / "toyupd.har"));
        return;
    }
    EXPECT_FALSE(has(run.out, "(E-")) << run.out;
    EXPECT_TRUE(has(run.out, "(The program has completed without error.)")) << run.out;

    // The updated data file as without "SUI", with X at its final levels.
    const fs::path updated = dir.path() / "toyupd.har";
    ASSERT_TRUE(fs::exists(updated)) << run.out;
    {
        const toy_e2e::HarReader har(updated);
        const std::vector<float> x = har.reals("XLEV");
        ASSERT_EQ(x.size(), 2u);
        EXPECT_NEAR(x[0], 3.0F, 3.0E-5F);
        EXPECT_NEAR(x[1], 6.0F, 6.0E-5F);
    }

    // The file of updated FORMULA(INITIAL) data: Y under the header of its
    // coefficient number, right-justified in four characters.
    if (c.sui_file != nullptr) {
        const fs::path sui = dir.path() / c.sui_file;
        ASSERT_TRUE(fs::exists(sui)) << run.out;
        const toy_e2e::HarReader har(sui, 932);
        const std::vector<float> y = har.reals("   2");
        ASSERT_EQ(y.size(), 2u);
        EXPECT_FLOAT_EQ(y[0], 4.0F);
        EXPECT_FLOAT_EQ(y[1], 9.0F);
    }
    // Nothing else is made: no temporary file of FORMULA(INITIAL) data, no work file.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string leaf = entry.path().filename().string();
        const bool expected = leaf == "toy" || leaf == "toy.axs" || leaf == "toy.axt" || leaf == "sim.cmf" ||
                              leaf == "toydata.har" || leaf == "toyupd.har" || leaf == "sim.sl4" ||
                              leaf == "sim.slc" || leaf == "sim.log" || (c.sui_file != nullptr && leaf == c.sui_file);
        EXPECT_TRUE(expected) << leaf;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, ToySuiTest,
    testing::Values(
        // The shipped toy: no FORMULA(INITIAL), so no such file is asked for.
        sui_case{"without_formula_initial", false, "", 0, false, nullptr, nullptr},
        sui_case{"with_formula_initial", true, "updated formula initial data = simsui.har ;\n", 0, true,
                 "simsui.har", nullptr},
        sui_case{"with_formula_initial_cmf_name", true, "updated formula initial data = <cmf>-sui.har ;\n", 0, true,
                 "sim-sui.har", nullptr},
        // With such data the file must be named.
        sui_case{"with_formula_initial_unnamed", true, "", 1, true, nullptr,
                 "E-Updated formula initial data file not named"}),
    [](const testing::TestParamInfo<sui_case>& info) { return std::string(info.param.name); });

}  // namespace toy_sui_e2e_test
