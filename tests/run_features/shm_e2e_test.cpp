// Sharing memory between the phases of a run with the classic step solver
// ("ZelvaroLU = no ;" and "share_memory yes ;"), end to end: the
// coefficients are freed after the preliminary pass and around every solve
// (their values wait on the Update Work file), the LHS store shrinks back
// after each solve and the solution arrays live on work files. None of it
// may change a number: the Solution file and the updated data of each run
// are those of the same run without sharing, byte for byte.
//
// With sharing, the classic solver's reuse of pivots stops adding new
// entries to the pivot set unless "pivots keep adding MA48 = yes ;" says
// otherwise; the Brantel runs of several steps say so in both runs, so that
// both factorise their steps alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/run_features/eqreuse_har_records.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace shm_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

struct ShmCase {
    std::string name;
    bool brantel = false;
    std::string method_lines;  // in both runs
    bool redone = false;       // automatic accuracy redoes the first subinterval
};
void PrintTo(const ShmCase& c, std::ostream* os) { *os << c.name; }


// The Command file of one run: the model's files and shock, its updated
// data in <tag>upd.har, its Solution file <tag>.sl4.
std::string simulation(const ShmCase& c, const std::string& tag) {
    std::string cmf;
    if (c.brantel) {
        cmf = "auxiliary files = brantel_old ;\n" + e2e::data_files + "updated file BASEDATA = " + tag + "upd.har ;\n";
    } else {
        cmf = "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = " + tag +
              "upd.har ;\nverbal description = toy sharing memory ;\nexogenous p_X ;\nrest endogenous ;\n"
              "shock p_X = 10 20 ;\n";
    }
    return cmf + c.method_lines + "ZelvaroLU = no ;\nsolution file = " + tag + " ;\n";
}

class ShmSameResults : public testing::TestWithParam<ShmCase> {};

TEST_P(ShmSameResults, SharingMemoryChangesNoResult) {
    const ShmCase& c = GetParam();
    // Under the sanitizers the toy's runs take the same paths in a fraction
    // of the time; one Brantel run is kept.
    if (test_support::sanitizer_build && c.brantel && c.name != "BrantelJohansen") {
        GTEST_SKIP() << "whole Brantel runs compared number for number, which the release build checks";
    }
    e2e::ProgramDir dir("shm");
    std::string program = e2e::built();
    if (c.brantel) {
        dir.write_data();
    } else {
        program = (e2e::binary_dir() / "models" / "toy" / "toy").string();
        const fs::path data = e2e::binary_dir() / "examples" / "toydata.har";
        ASSERT_TRUE(fs::exists(data)) << "build the target toy_examples";
        fs::copy_file(data, dir.path() / "toydata.har");
    }
    const auto run = [&](const std::string& tag, const std::string& more) {
        dir.write(tag + ".cmf", simulation(c, tag) + more);
        const test_support::program_result r =
            test_support::run_program({program, "-cmf", tag + ".cmf"}, dir.path().string());
        EXPECT_TRUE(r.exited) << r.out;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        return r;
    };
    const test_support::program_result plain = run("plain", "");
    const test_support::program_result shared = run("shared", "share_memory yes ;\n");
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(has(shared.out, " [Sharing memory.]")) << shared.out;
    EXPECT_TRUE(has(shared.out, "(Writing the Update Work file.)")) << shared.out;
    EXPECT_TRUE(has(shared.out, "(Reading the Update Work file.)")) << shared.out;
    EXPECT_FALSE(has(plain.out, "(Writing the Update Work file.)")) << plain.out;
    EXPECT_FALSE(has(shared.out, "UNABLE TO OPEN")) << shared.out;
    EXPECT_FALSE(fs::exists(dir.path() / "shared.uwk"));
    for (const auto* r : {&plain, &shared}) {
        EXPECT_EQ(has(r->out, "+++>  Redoing subinterval number 1"), c.redone) << r->out;
    }

    const auto a = eqreuse_files::read_har(dir.path() / "plain.sl4");
    const auto b = eqreuse_files::read_har(dir.path() / "shared.sl4");
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_TRUE(a.headers.count("CUMS")) << "no results to compare";
    EXPECT_EQ(eqreuse_files::differing_headers(a, b), std::vector<std::string>{});
    const auto da = eqreuse_files::read_har(dir.path() / "plainupd.har");
    const auto db = eqreuse_files::read_har(dir.path() / "sharedupd.har");
    ASSERT_TRUE(da.ok && db.ok);
    EXPECT_EQ(eqreuse_files::differing_headers(da, db), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ShmSameResults,
    testing::Values(ShmCase{"ToyJohansen", false, "method = johansen ;\n"},
                    ShmCase{"ToyGragg246", false, "method = gragg ;\nsteps = 2 4 6 ;\n"},
                    // The pivots of the first step reused in the later
                    // calculations.
                    ShmCase{"ToyEuler24", false, "method = euler ;\nsteps = 2 4 ;\n"},
                    // The accuracy codes and movement records of every
                    // solution column wait on their work files between the
                    // subintervals (and the result turns of the subtotals).
                    ShmCase{"ToyGragg246TwoSubintervalsSubtotals", false,
                            "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n"
                            "subtotal p_X(\"AGR\") = agr ;\nsubtotal p_X = all ;\n"},
                    ShmCase{"ToyEuler246AutomaticAccuracyRedone", false,
                            "method = euler ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n"
                            "accuracy criterion = solution ;\naccuracy figures = 6 ;\naccuracy percent = 100 ;\n"
                            "minimum subinterval length = 0.3 ;\nminimum subinterval fails = continue ;\n",
                            true},
                    ShmCase{"BrantelJohansen", true, "method = johansen ;\n"},
                    ShmCase{"BrantelGragg246", true,
                            "method = gragg ;\nsteps = 2 4 6 ;\npivots keep adding MA48 = yes ;\n"},
                    ShmCase{"BrantelEuler246TwoSubintervals", true,
                            "method = euler ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n"
                            "pivots keep adding MA48 = yes ;\n"}),
    [](const testing::TestParamInfo<ShmCase>& i) { return i.param.name; });

// A run that saves its Equations file and does not simulate frees the
// coefficients before the step is organised: its Equations file is that of
// the same run without sharing.
TEST(ShmEquationsFile, SavedWithoutSimulationIsTheSameWithSharing) {
    e2e::ProgramDir dir("shm-eq");
    const fs::path data = e2e::binary_dir() / "examples" / "toydata.har";
    ASSERT_TRUE(fs::exists(data)) << "build the target toy_examples";
    fs::copy_file(data, dir.path() / "toydata.har");
    const std::string program = (e2e::binary_dir() / "models" / "toy" / "toy").string();
    for (const std::string tag : {"plain", "shared"}) {
        dir.write(tag + ".cmf", "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nequations file = " + tag +
                                    " ;\nsimulation = no ;\nZelvaroLU = no ;\n" +
                                    (tag == "shared" ? "share_memory yes ;\n" : ""));
        const test_support::program_result r =
            test_support::run_program({program, "-cmf", tag + ".cmf"}, dir.path().string());
        ASSERT_TRUE(r.exited) << r.out;
        ASSERT_EQ(r.exit_status, 0) << r.out;
    }
    const auto a = eqreuse_files::read_har(dir.path() / "plain.eq4");
    const auto b = eqreuse_files::read_har(dir.path() / "shared.eq4");
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_TRUE(a.headers.count("NONZ"));
    EXPECT_EQ(eqreuse_files::differing_headers(a, b), std::vector<std::string>{});
}

}  // namespace shm_e2e_test
