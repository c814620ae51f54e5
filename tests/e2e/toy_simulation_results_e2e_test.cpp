// The toy model's results files, end to end: a one-step Johansen run with
// p_X shocked by 10 per cent, its levels results on the Solution file and its
// updated data file, checked against the model worked out by hand.
//
// The hand derivation (models/toy/toy.desc): COM = (AGR, MAN), X = (2, 3),
// Y = X^2 = (4, 9), Z = X + Y = (6, 12), T = 18, S = X / Z = (1/3, 1/4).
// With p_X = 10 (the closure p_X exogenous, the rest endogenous), linearly:
//   p_Y = 2 p_X = 20;  p_Z = (X p_X + Y p_Y) / Z = 10 (1 + 2X) / (1 + X)
//       = (50/3, 17.5);  c_T = sum Z p_Z / 100 = (100 + 210) / 100 = 3.1;
//   p_S = p_X - p_Z = (-20/3, -7.5).
// Levels after: X (2.2, 3.3), Y (4.8, 10.8), Z (7, 14.1), T 21.1,
// S (1/3 x (1 - 1/15), 1/4 x 0.925) = (0.311111, 0.23125).
// The variables with levels, in the Solution file's VARS order, are p_X (2),
// p_Y (2), p_Z (2), c_T (1), p_S (2): PLEV = 1, 3, 5, 7, 8.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace toy_simulation_results_e2e_test {

namespace fs = std::filesystem;

class ToySimulationResults : public toy_e2e::FileLayerTest {
protected:
    void SetUp() override {
        toy_e2e::FileLayerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(toy_e2e::run_toy_simulation(
            dir.path(),
            "auxiliary files = toy ;\nverbal description = Toy: p_X up 10 percent ;\nmethod = johansen ;\n"
            "file TOYDATA = toydata.har ;\n"
            "updated file TOYDATA = toyupd.har ;\nexogenous p_X ;\nrest endogenous ;\n"
            "shock p_X = uniform 10 ;\n",
            run));
    }

    static void expect_near(const std::vector<float>& got, const std::vector<double>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-5 * (1.0 + want[k])) << k;
    }

    test_support::temp_dir dir{"toysimres"};
    test_support::program_result run;
};

TEST_F(ToySimulationResults, LevelsBeforeAndAfterOnTheSolutionFile) {
    const toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
    EXPECT_EQ(sl4.strings("LVOK"), (std::vector<std::string>{"y", "y", "y", "y", "y"}));
    EXPECT_EQ(sl4.ints("PLEV"), (std::vector<std::int32_t>{1, 3, 5, 7, 8}));
    expect_near(sl4.reals("LEVB"), {2, 3, 4, 9, 6, 12, 18, 1.0 / 3, 0.25});
    expect_near(sl4.reals("LEVA"), {2.2, 3.3, 4.8, 10.8, 7.0, 14.1, 21.1, (1.0 / 3) * (14.0 / 15), 0.23125});
}

TEST_F(ToySimulationResults, UpdatedDataFileHoldsTheUpdatedLevelsOfX) {
    const toy_e2e::HarReader upd(dir.path() / "toyupd.har");
    // X (1 + p_X / 100) with p_X = 10.
    expect_near(upd.reals("XLEV"), {2.2, 3.3});
}

}  // namespace toy_simulation_results_e2e_test
