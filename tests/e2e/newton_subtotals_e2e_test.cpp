// Subtotal statements with Newton's method, on the toy's Newton variant, end
// to end: whichever way Newton's method is chosen (the method statement, the
// method word on the command line, or the NWT option beside another method),
// the run is refused as a user error before its simulation, with a line
// that names what cannot go together and the stop's own text; no internal
// error, and no output of the run is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace newton_subtotals_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

struct newton_case {
    const char* name;
    std::string method;              // the method statements of the Command file
    std::vector<std::string> words;  // more words of the command line
    std::vector<std::string> lines;  // the refusal's lines, line breaks aside
};

void PrintTo(const newton_case& c, std::ostream* os) { *os << c.name; }

class NewtonWithSubtotals : public testing::TestWithParam<newton_case> {};

TEST_P(NewtonWithSubtotals, IsAUserErrorBeforeTheSimulationNamingTheStatements) {
    const newton_case& c = GetParam();
    ASSERT_TRUE(fs::exists(toy_e2e::example("toynewtondata.har"))) << "build the target toy_examples";
    test_support::temp_dir dir("newton-subtotals");
    fs::copy_file(toy_e2e::example("toynewtondata.har"), dir.path() / "toynewtondata.har");
    dir.write("sim.cmf", "auxiliary files = toy_newton ;\nfile TOYDATA = toynewtondata.har ;\n"
                         "updated file TOYDATA = toyupd.har ;\nverbal description = toy Newton subtotal ;\n" +
                             c.method +
                             "exogenous p_X $del_Newton ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n"
                             "subtotal p_X = all of X ;\n");
    std::vector<std::string> args = {toy_e2e::toy_built("toy_newton"), "-cmf", "sim.cmf"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const test_support::program_result r = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    const std::string all = test_support::as_one_line(r.out);
    for (const std::string& line : c.lines) {
        EXPECT_NE(test_support::find_message(all, test_support::as_one_line(line)), std::string::npos)
            << line << "\n" << r.out;
    }
    EXPECT_NE(test_support::find_message(all, "(E-Subtotals and Newton's method not compatible)"), std::string::npos)
        << r.out;
    EXPECT_FALSE(has(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(has(r.out, "Please notify")) << r.out;
    // Refused before the data are read: nothing of the run is left.
    EXPECT_FALSE(has(r.out, "Beginning the preliminary pass")) << r.out;
    EXPECT_FALSE(fs::exists(dir.path() / "sim.sl4"));
    EXPECT_FALSE(fs::exists(dir.path() / "sim.slc"));
    EXPECT_FALSE(fs::exists(dir.path() / "toyupd.har"));
}

const std::string cannot = " %% Subtotals cannot be calculated with Newton's method.";

INSTANTIATE_TEST_SUITE_P(
    Toy, NewtonWithSubtotals,
    testing::Values(
        newton_case{"MethodStatement",
                    "method = newton ;\nsteps = 1 ;\n",
                    {},
                    {cannot, "   [Remove the \"subtotal\" statements or the",
                     "    \"method = newton\" statement from your Command file.]"}},
        newton_case{"MethodOnTheCommandLine",
                    "steps = 1 ;\n",
                    {"-meth=newton"},
                    {cannot, "   [Remove the \"subtotal\" statements from your Command file",
                     "    or \"-meth=newton\" from the command line.]"}},
        newton_case{"NwtOption",
                    "method = euler ;\nsteps = 2 ;\nNWT = yes ;\n",
                    {},
                    {cannot, "   [Remove the \"subtotal\" statements or the",
                     "    \"NWT = yes\" statement from your Command file.]"}}),
    [](const testing::TestParamInfo<newton_case>& i) { return std::string(i.param.name); });

}  // namespace newton_subtotals_e2e_test
