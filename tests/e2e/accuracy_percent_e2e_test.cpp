// Automatic accuracy asked to be accurate in every result, end to end: the
// shipped Gragg simulation on 30,000 cells and 100 markets, with
// "accuracy figures = 6 ;" and "accuracy percent = 100 ;". Every updated
// value of each subinterval is accurate to 6 figures, but the percentage
// formed in 4-byte arithmetic, 100 x accurate / total, rounds below 100 for
// that total and prints as 99.99999. The subinterval is accepted all the
// same: the requirement is judged from the counts, not from the rounded
// figure, and the counts that decided follow the figure. The run changes no
// byte of what it read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "models/brantel/synthetic_data.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace accuracy_percent_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

using e2e::file_contents;

TEST(AccuracyPercentE2E, EveryResultAccurateMeetsOneHundredPercentThoughTheFigureRoundsBelow) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "30,000 cells take minutes under the sanitizers";
    test_support::temp_dir dir("accuracy-percent");
    e2e::copy_program_with_data(dir.path(), 30'000, 100);
    ASSERT_TRUE(fs::exists(toy_e2e::example("gragg.cmf"))) << "build the target brantel_examples";
    std::ifstream in(toy_e2e::example("gragg.cmf"), std::ios::binary);
    std::ostringstream cmf;
    cmf << in.rdbuf();
    dir.write("accuracy.cmf", cmf.str() +
                                  "automatic accuracy = yes ;\naccuracy figures = 6 ;\naccuracy percent = 100 ;\n");
    const std::map<std::string, std::string> inputs = file_contents(dir);

    const test_support::program_result r = test_support::run_program(
        {(dir.path() / "brantel_old").string(), "-cmf", "accuracy.cmf"}, dir.path().string(), {},
        std::chrono::seconds(600));
    ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "(E-Insufficient accuracy)")) << r.out;
    EXPECT_FALSE(has(r.out, "not sufficient - accuracy was")) << r.out;
    // Every value of the last subinterval is accurate, and the figure that
    // the 4-byte arithmetic forms for them is below 100.
    EXPECT_TRUE(has(r.out, "902541 results are judged accurate to 6 figures.")) << r.out;
    // The figure reads as short of the requirement: the counts that met it
    // follow.
    EXPECT_TRUE(has(r.out, "Accuracy for subinterval 2 is sufficient - accuracy was 99.99999 percent.\n"
                           "  (Judged from the counts: 902541 of 902541 results are accurate to 6 figures,\n"
                           "   at least 100.0000 percent.)\n"))
        << r.out;
    {
        // That figure is the rounding of the 4-byte quotient, worked out here.
        volatile float accurate = 902541.0F;
        volatile float hundred = 100.0F;
        const float figure = (hundred * accurate) / accurate;
        EXPECT_LT(figure, 100.0F);
    }
    EXPECT_TRUE(has(r.out, "(The program has completed without error.)")) << r.out;

    const std::map<std::string, std::string> after = file_contents(dir);
    for (const auto& [leaf, bytes] : inputs) {
        const auto it = after.find(leaf);
        ASSERT_NE(it, after.end()) << leaf << " is gone";
        EXPECT_TRUE(it->second == bytes) << leaf << " has changed";
    }
}

}  // namespace accuracy_percent_e2e_test
