// Runs from an existing Equations file that cannot be carried out, end to
// end: each is a user error found when the run's files are opened, with a
// message that names the statements or the file at fault. The files the run
// was given stay as they were, and no Solution file is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace eqreuse_refusals_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

std::string toy_program() { return (e2e::binary_dir() / "models" / "toy" / "toy").string(); }

std::string toy_simulation(const std::string& tag) {
    return "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = " + tag + "upd.har ;\n"
           "verbal description = toy refused reuse ;\nlevels results = no ;\nmethod = euler ;\nsteps = 2 4 ;\n"
           "exogenous p_X ;\nrest endogenous ;\nshock p_X = 10 20 ;\n";
}

std::uintmax_t size_of(const fs::path& p) { return fs::exists(p) ? fs::file_size(p) : 0; }

struct RefusalCase {
    std::string name;
    std::string more;                 // statements of the run from the saved files
    bool empty_slc = false;           // the SLC file given is emptied first
    std::vector<std::string> lines;   // seen in the run's output; "@" stands for the test's directory
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class EqreuseRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(EqreuseRefused, IsAUserErrorAtTheStartNamingWhatIsAtFault) {
    const RefusalCase& c = GetParam();
    test_support::temp_dir dir("eqreuse-refused");
    const fs::path data = e2e::binary_dir() / "examples" / "toydata.har";
    ASSERT_TRUE(fs::exists(data)) << "build the target toy_examples";
    fs::copy_file(data, dir.path() / "toydata.har");
    const auto run = [&](const std::string& name, const std::string& cmf) {
        dir.write(name, cmf);
        return test_support::run_program({toy_program(), "-cmf", name}, dir.path().string());
    };
    const test_support::program_result first =
        run("first.cmf", toy_simulation("first") + "equations file = saved ;\nsolution file = saved ;\n");
    ASSERT_TRUE(first.exited) << first.out;
    ASSERT_EQ(first.exit_status, 0) << first.out;
    if (c.empty_slc) std::ofstream(dir.path() / "saved.slc", std::ios::binary | std::ios::trunc);
    const std::uintmax_t eq_bytes = size_of(dir.path() / "saved.eq4");
    const std::uintmax_t slc_bytes = size_of(dir.path() / "saved.slc");
    ASSERT_GT(eq_bytes, 0U);

    const test_support::program_result r =
        run("again.cmf", toy_simulation("again") + "use equations file saved ;\nsolution file = again ;\n" + c.more);
    ASSERT_TRUE(r.exited) << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    for (std::string line : c.lines) {
        if (const auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, dir.path().string());
        EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(has(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(has(r.out, "Please notify")) << r.out;
    // Refused before the data are read: nothing of the run is left.
    EXPECT_FALSE(has(r.out, "Reading pre-sim values")) << r.out;
    EXPECT_FALSE(fs::exists(dir.path() / "again.sl4"));
    EXPECT_FALSE(fs::exists(dir.path() / "againupd.har"));
    EXPECT_EQ(size_of(dir.path() / "saved.eq4"), eq_bytes);
    EXPECT_EQ(size_of(dir.path() / "saved.slc"), slc_bytes);
    EXPECT_TRUE(fs::exists(dir.path() / "saved.slc"));
}

INSTANTIATE_TEST_SUITE_P(
    Toy, EqreuseRefused,
    testing::Values(
        RefusalCase{"WithSubtotals",
                    "subtotal p_X(\"AGR\") = agr part ;\n",
                    false,
                    {" %% Subtotals cannot be calculated in a run that starts",
                     "   from an existing Equations file.", "   [Remove the \"subtotal\" statements or the",
                     "    \"use equations file\" statement from your Command file.]",
                     "(E-Subtotals and reusing old Eq file not compatible)"}},
        RefusalCase{"EmptySlcFile",
                    "",
                    true,
                    {" %% The existing SLC file '@/saved.slc'", "   is empty or is not a Header Array file.",
                     "(E-Existing SLC file is not a Header Array file)"}}),
    [](const testing::TestParamInfo<RefusalCase>& i) { return i.param.name; });

}  // namespace eqreuse_refusals_e2e_test
