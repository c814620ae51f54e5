// A toy simulation from its first pass to the end of the run: the updates of
// the passes, the updated data file written at the end of the last
// subinterval, the closing reports and exit status 0.
//
// The toy (models/toy/toy.desc) reads X = (2, 3) and updates it by p_X. With
// p_X exogenous and shocked to the final levels X = (3, 6), every method must
// leave X = (3, 6) in the updated data file, whatever its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace run_end_e2e_test {

namespace fs = std::filesystem;

struct toy_case {
    const char* name;
    const char* method;  // method and steps statements
    bool nud;            // "nud = yes ;": no final update
    int passes;          // passes of the one calculation
};

class ToyRunEndTest : public toy_e2e::FileLayerTest, public testing::WithParamInterface<toy_case> {
protected:
    void run_toy(const toy_case& c, const std::string& statements = "", const std::string& program = "") {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        dir.write("sim.cmf", std::string("auxiliary files = toy ;\nverbal description = toy run ;\n"
                                         "file TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n") +
                                 c.method + (c.nud ? "nud = yes ;\n" : "") +
                                 "exogenous p_X ;\nrest endogenous ;\nfinal_level p_X = 3 6 ;\n" + statements);
        run = test_support::run_program({program.empty() ? toy_e2e::toy_built() : program, "-cmf", "sim.cmf"},
                                        dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }

    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
        return n;
    }

    test_support::temp_dir dir{"toyrunend"};
    test_support::program_result run;
};

TEST_P(ToyRunEndTest, UpdatesEachPassAndWritesTheUpdatedData) {
    const toy_case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(run_toy(c));
    EXPECT_EQ(run.exit_status, 0) << run.out;

    // Every pass updates, except the last one of a run without final updates.
    const int updates = c.nud ? c.passes - 1 : c.passes;
    EXPECT_EQ(count(run.out, "(Beginning the update after pass "), updates) << run.out;
    for (int pass = 1; pass <= updates; ++pass) {
        const std::string banner = "(Beginning the update after pass " + std::to_string(pass) + " of this " +
                                   std::to_string(c.passes) + "-pass calculation.)";
        EXPECT_EQ(count(run.out, banner), 1) << banner << "\n" << run.out;
    }
    EXPECT_EQ(count(run.out, "Maximum residual ratio across whole simulation is "), 1) << run.out;
    EXPECT_EQ(count(run.out, "(The program has completed without error.)"), 1) << run.out;

    // The updated data: the final levels the shock asked for; none without
    // final updates. The work files of the updates are gone.
    const fs::path updated = dir.path() / "toyupd.har";
    if (c.nud) {
        EXPECT_FALSE(fs::exists(updated));
    } else {
        ASSERT_TRUE(fs::exists(updated)) << run.out;
        const toy_e2e::HarReader har(updated);
        const std::vector<float> x = har.reals("XLEV");
        ASSERT_EQ(x.size(), 2u);
        EXPECT_NEAR(x[0], 3.0F, 3.0E-5F);
        EXPECT_NEAR(x[1], 6.0F, 6.0E-5F);
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string ext = entry.path().extension().string();
        EXPECT_TRUE(ext != ".uc5" && ext != ".uc8" && ext != ".css") << entry.path();
    }
}

// X given the required range X <= 3.1 and only extrapolated (end of
// subinterval) values range-tested: the updated X(MAN) = 6 fails the test
// after the last step, the run ends as a user error, saying that it ended
// with an error and never that it completed, and the updated data file it
// created is not left behind.
TEST_F(ToyRunEndTest, AnUpdatedValueOutOfRangeAtTheEndOfTheSubintervalEndsTheRun) {
    const fs::path program = toy_e2e::toy_with_range(dir.path(), "X", "LE3.1");
    ASSERT_FALSE(program.empty());
    ASSERT_NO_FATAL_FAILURE(run_toy(toy_case{"johansen", "method = johansen ;\n", false, 1},
                                    "range test updated values = extrapolated ;\n", program.string()));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    std::size_t at = 0;
    for (const std::string& line :
         {std::string("(Beginning the update after pass 1 of this 1-pass calculation.)"),
          // (each line of the terminal after one blank)
          std::string("\n  Updated values of at least one coefficient are \n   not in the required range.\n  (See "
                      "the earlier message(s) referring to \"test that updated value\".)"),
          std::string("(E-Updated value out of range)"), std::string(" (The program terminated with an error.)\n"),
          std::string(" Total elapsed time is:")}) {
        const std::size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.out;
        at = found + line.size();
    }
    EXPECT_EQ(count(run.out, "Maximum residual ratio across whole simulation is "), 0) << run.out;
    // A stop has not completed, with or without warnings.
    EXPECT_EQ(count(run.out, "(The program has completed without"), 0) << run.out;
    EXPECT_FALSE(fs::exists(dir.path() / "toyupd.har"));
}

INSTANTIATE_TEST_SUITE_P(Methods, ToyRunEndTest,
                         testing::Values(toy_case{"johansen", "method = johansen ;\n", false, 1},
                                         toy_case{"euler_3", "method = euler ;\nsteps = 3 ;\n", false, 3},
                                         toy_case{"johansen_nud", "method = johansen ;\n", true, 1},
                                         toy_case{"euler_2_nud", "method = euler ;\nsteps = 2 ;\n", true, 2}),
                         [](const testing::TestParamInfo<toy_case>& info) { return std::string(info.param.name); });

}  // namespace run_end_e2e_test
