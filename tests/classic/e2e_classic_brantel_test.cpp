// The classic step solver ("ZelvaroLU = no ;") end to end on the Brantel
// model's synthetic data: each solution method gives the default step
// solver's cumulative results with MA48 and with MA28, later steps reuse
// pivots, and a store started far too small grows and ends with the same
// results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/sanitizer_build.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"

namespace e2e_classic_brantel_test {

using e2e::has;

// The largest MMNZ the run's memory reports name.
int e2e_classic_largest_mmnz(const std::string& out) {
    int largest = 0;
    const std::regex current(R"(current values: +MMNZ=(\d+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), current); it != std::sregex_iterator(); ++it)
        largest = std::max(largest, std::stoi((*it)[1].str()));
    return largest;
}

class E2eClassicBrantel : public e2e::ProgramCopyTest {
protected:
    E2eClassicBrantel() : ProgramCopyTest("classicbrantel") {}

    // Runs the copy on the standard closure and shock with `statements`
    // (Command file NAME.cmf, Solution file NAME.sl4), which must end
    // without error; gives CUMS of the Solution file.
    std::vector<float> run_brantel(const std::string& name, const std::string& statements, std::string& out) {
        const test_support::program_result r =
            run_cmf(name + ".cmf", "auxiliary files = brantel_old ;\n" + e2e::data_files_with_update + statements);
        out = r.out;
        EXPECT_TRUE(r.started) << r.failure;
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_FALSE(has(r.out, "(E-")) << r.out;
        std::vector<float> cums;
        if (!exists(name + ".sl4")) {
            ADD_FAILURE() << "no Solution file\n" << r.out;
            return cums;
        }
        files::reset_file_layer();
        headers::reset_headers_state();
        {
            const toy_e2e::HarReader sl4(dir.path() / (name + ".sl4"));
            cums = sl4.reals("CUMS");
        }
        files::reset_file_layer();
        headers::reset_headers_state();
        return cums;
    }

    static void expect_agree(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        ASSERT_FALSE(want.empty()) << what;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-5 * std::max(1.0F, std::fabs(want[i]))) << what << " row " << i + 1;
        }
    }
};

// Johansen, Euler over several steps and subintervals, and Gragg with
// extrapolation: the classic solver with MA48 and with MA28 agrees with the
// default solver.
// (Under the sanitizers, where a Brantel run takes several seconds, only
// Gragg with its three extrapolated calculations: the release build runs
// them all.)
TEST_F(E2eClassicBrantel, EveryMethodAgreesWithTheDefaultSolver) {
    std::vector<std::string> methods = {
        "method = gragg ;\nsteps = 2 4 6 ;\n",
        "method = johansen ;\n",
        "method = euler ;\nsteps = 1 2 3 ;\nsubintervals = 2 ;\n",
    };
    if (test_support::sanitizer_build) methods.resize(1);
    for (std::size_t m = 0; m < methods.size(); ++m) {
        SCOPED_TRACE(methods[m]);
        std::string out;
        const std::vector<float> base = run_brantel("base" + std::to_string(m), methods[m], out);
        const std::vector<float> ma48 = run_brantel("ma48" + std::to_string(m), methods[m] + "ZelvaroLU = no ;\n", out);
        EXPECT_TRUE(has(out, e2e::lu_decomposition_line)) << out;
        expect_agree(ma48, base, "MA48");
        const std::vector<float> ma28 =
            run_brantel("ma28" + std::to_string(m), methods[m] + "ZelvaroLU = no ;\nM28 = yes ;\n", out);
        expect_agree(ma28, base, "MA28");
    }
}

// Later steps refactorise with the pivots of an earlier one, with the
// default policy and with keep-adding and modifying switched off; the
// results are those of the default solver.
// The suites below run in processes of their own, side by side.
class E2eClassicBrantelReuse : public E2eClassicBrantel {};
class E2eClassicBrantelGrowth : public E2eClassicBrantel {};

TEST_F(E2eClassicBrantelReuse, LaterStepsReusePivotsAndAgree) {
    const std::string euler = "method = euler ;\nsteps = 3 ;\n";
    std::string out;
    const std::vector<float> base = run_brantel("reusebase", euler, out);
    const std::vector<std::string> policies = {
        "",
        "pivots keep adding MA48 = no ;\npivots modify MA48 = no ;\n",
        "M28 = yes ;\n",
    };
    for (std::size_t p = 0; p < policies.size(); ++p) {
        SCOPED_TRACE(policies[p]);
        const std::vector<float> got =
            run_brantel("reuse" + std::to_string(p), euler + "ZelvaroLU = no ;\n" + policies[p], out);
        const bool reused = has(out, " (Calculating the LU decomposition reusing pivots.)") ||
                            has(out, " [Calling MA48B with JOB=1 - partial reuse of pivots]");
        const bool refused = has(out, "(Unable to reuse pivots - more LHS entries this time)") ||
                             has(out, "reusing pivots unsuccessful");
        EXPECT_TRUE(reused || refused) << out;
        expect_agree(got, base, "reuse");
    }
}

// From a store of a few hundred entries the LHS store grows to hold the
// LHS and its factors, and the results are those of a run that started
// large enough.
TEST_F(E2eClassicBrantelGrowth, AStoreStartedTooSmallGrowsAndAgrees) {
    const std::string euler = "method = euler ;\nsteps = 2 ;\n";
    std::string out;
    const std::vector<float> base = run_brantel("growbase", euler, out);
    for (const char* solver : {"ZelvaroLU = no ;\n", "ZelvaroLU = no ;\nM28 = yes ;\n"}) {
        SCOPED_TRACE(solver);
        const std::vector<float> got = run_brantel(
            "grow", euler + solver + "start with MMNZ = 300 ;\nstart with MMNZ1 = 300 ;\nstart with MMNZ2 = 300 ;\n",
            out);
        EXPECT_GT(e2e_classic_largest_mmnz(out), 300) << out;
        expect_agree(got, base, "grown");
        std::filesystem::remove(dir.path() / "grow.sl4");
    }
}

}  // namespace e2e_classic_brantel_test
