// The CPU lines of a run with "CPU = yes ;", end to end: every "[CPU for ...
// is ... seconds.]" line writes its seconds in one form, the F12.2 edit of
// str_from_re, left-adjusted and without trailing blanks
// ("[CPU for reads, formulas etc is 0.03 seconds.]", never a padded field).
// The time values themselves are not checked, only the lines' form.
//
// The toy model with an Equations file saved, Gragg's method with 2, 4 and 6
// steps and two subintervals writes every kind of line the driver has: the
// reads and formulas, the equations, the organising of the equations, the
// simulation, the backsolve, the update and each step, each calculation, the
// extrapolation and each subinterval.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace cpu_lines_e2e_test {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

TEST(CpuLines, EveryCpuForLineWritesItsSecondsInTheOneForm) {
    test_support::temp_dir dir{"cpulines"};
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("sim.cmf",
              "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
              "verbal description = toy CPU lines ;\nCPU = yes ;\nequations file = toyeq ;\n"
              "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n"
              "exogenous p_X ;\nrest endogenous ;\nshock p_X = 10 20 ;\n");
    const test_support::program_result run =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_TRUE(run.started) << run.failure;
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    ASSERT_EQ(run.exit_status, 0) << run.out;

    // The line as the program writes it (each terminal line starts with a
    // blank; the step's lines have one more): the seconds as digits, a point
    // and two decimals, with one blank before them and none after.
    const std::regex form(R"(^ {1,2}\[CPU for (.+) is [0-9]+\.[0-9]{2} seconds\.\]$)");
    std::set<std::string> kinds;
    for (const std::string& line : lines_of(run.out)) {
        if (line.find("CPU for") == std::string::npos) continue;
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, form)) << "[" << line << "]";
        if (m.size() > 1) kinds.insert(m[1].str());
    }
    for (const char* kind :
         {"reads, formulas etc", "equations", "formulas and equations", "organising equations", "simulation",
          "backsolve", "update", "step 1", "step 7", "all of this 2-step calculation",
          "all of this 6-step calculation", "extrapolation", "subinterval number 1", "subinterval number 2"}) {
        EXPECT_EQ(kinds.count(kind), 1U) << "no \"CPU for " << kind << "\" line\n" << run.out;
    }
}

}  // namespace cpu_lines_e2e_test
