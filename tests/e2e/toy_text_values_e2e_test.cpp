// Closure and shock values from text data files, end to end on the program
// `toy`: the same values typed in the Command file and read from a text file
// give the same Solution file values and the same closure; text files that
// do not serve the statement end the run with a user error that names them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace toy_text_values_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

class ToyTextValues : public toy_e2e::FileLayerTest {
protected:
    // Runs `toy` on the toy's data with the closure and shock statements
    // given; the closure is saved in the Environment file of the same root.
    test_support::program_result run_toy(const std::string& root, const std::string& statements) {
        if (!fs::exists(dir.path() / "toydata.har")) {
            EXPECT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
            fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        }
        dir.write(root + ".cmf",
                  "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = " + root +
                      "upd.har ;\nverbal description = toy ;\nmethod = johansen ;\nsave environment file " + root +
                      "env ;\n" + statements);
        test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", root + ".cmf"}, dir.path().string());
        EXPECT_TRUE(r.started) << r.failure;
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        return r;
    }

    // The values of the Solution file that the shocks and the closure decide.
    struct solution {
        std::vector<float> shoc, cums, leva;
        std::vector<std::int32_t> shck, pshk;
    };
    solution solution_of(const std::string& root) const {
        const toy_e2e::HarReader sl4(dir.path() / (root + ".sl4"));
        return {sl4.reals("SHOC"), sl4.reals("CUMS"), sl4.reals("LEVA"), sl4.ints("SHCK"), sl4.ints("PSHK")};
    }
    static void expect_same(const solution& a, const solution& b) {
        EXPECT_EQ(a.shoc, b.shoc);
        EXPECT_EQ(a.cums, b.cums);
        EXPECT_EQ(a.leva, b.leva);
        EXPECT_EQ(a.shck, b.shck);
        EXPECT_EQ(a.pshk, b.pshk);
    }

    test_support::temp_dir dir{"toytext"};
};

TEST_F(ToyTextValues, ShockValuesFromATextFileGiveTheSameSolutionAsTypedOnes) {
    const std::string closure = "exogenous p_X ;\nrest endogenous ;\n";
    const test_support::program_result typed = run_toy("typed", closure + "shock p_X = 3.5 -1.25 ;\n");
    ASSERT_EQ(typed.exit_status, 0) << typed.out;
    dir.write("shk.txt", "! the shocks to p_X\n2 real ;\n3.5  -1.25\n");
    const test_support::program_result text = run_toy("text", closure + "shock p_X = file shk.txt ;\n");
    ASSERT_EQ(text.exit_status, 0) << text.out;
    const solution a = solution_of("typed"), b = solution_of("text");
    EXPECT_EQ(a.shoc, (std::vector<float>{3.5F, -1.25F}));
    expect_same(a, b);
}

TEST_F(ToyTextValues, ClosureValuesFromATextFileGiveTheSameClosureAsTypedComponents) {
    const std::string shocks = "rest endogenous ;\nshock c_T = 1 ;\n";
    const test_support::program_result typed = run_toy("typed", "exogenous c_T p_X 1 ;\n" + shocks);
    ASSERT_EQ(typed.exit_status, 0) << typed.out;
    // p_X(AGR) positive, p_X(MAN) not: the positive components are exogenous
    dir.write("clo.txt", "1 2 row_order ;\n0.5 -2\n");
    const test_support::program_result text =
        run_toy("text", "exogenous c_T p_X = positive value on file clo.txt ;\n" + shocks);
    ASSERT_EQ(text.exit_status, 0) << text.out;
    for (const char* h : {"OREX", "OREL", "ORND", "ORNL"}) {
        SCOPED_TRACE(h);
        const toy_e2e::HarReader a(dir.path() / "typedenv.en4", 931), b(dir.path() / "textenv.en4", 932);
        EXPECT_EQ(a.ints(h), b.ints(h));
    }
    EXPECT_EQ(toy_e2e::HarReader(dir.path() / "textenv.en4").ints("OREL"), (std::vector<std::int32_t>{1}));
    expect_same(solution_of("typed"), solution_of("text"));
}

TEST_F(ToyTextValues, TextFilesThatDoNotServeTheStatementEndTheRunNamingTheFile) {
    struct Case {
        const char* what;
        const char* statements;
        const char* contents;
        const char* line;  // a line the run writes
    };
    const Case cases[] = {
        {"a shock file of three values", "exogenous p_X ;\nrest endogenous ;\nshock p_X = file v.txt ;\n",
         "3 ;\n1 2 3\n", "Expected 2 values on shock file \"v.txt\" but found 3."},
        {"a shock value that is no number", "exogenous p_X ;\nrest endogenous ;\nshock p_X = file v.txt ;\n",
         "2 ;\n1 2x\n", "[file v.txt, line 2.]"},
        {"a shock file that ends early", "exogenous p_X ;\nrest endogenous ;\nshock p_X = file v.txt ;\n",
         "2 ;\n1\n", "[file v.txt, line 2.]"},
        {"a closure file of three values",
         "exogenous c_T p_X = positive value on file v.txt ;\nrest endogenous ;\nshock c_T = 1 ;\n", "3 ;\n1 2 3\n",
         "Expected 2 values but found 3."},
        {"a closure file without its how-much-data line",
         "exogenous c_T p_X = positive value on file v.txt ;\nrest endogenous ;\nshock c_T = 1 ;\n", "",
         "(E-Error reading how much data is on text file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("v.txt", c.contents);
        const test_support::program_result r = run_toy("bad", c.statements);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, c.line)) << r.out;
        EXPECT_TRUE(has(r.out, "v.txt")) << r.out;
        EXPECT_FALSE(has(r.out, "internal program error")) << r.out;
    }
}

}  // namespace toy_text_values_e2e_test
