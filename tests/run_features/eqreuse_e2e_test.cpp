// Starting a simulation from an existing Equations file, end to end: a run
// that saves its Equations file (with its SLC file beside it) and a second
// run that starts from them ("use equations file <name> ;") give the same
// Solution file, the same updated data and an SLC file with the same sets and
// element names, and the second run leaves the files it started from as they
// were. The second run takes its sets and
// its pre-simulation coefficient values from the SLC file and the LHS of the
// first step of every calculation from the Equations file, in either form of
// that file ("ha", and the older record form of debug option 184).
//
// A damaged Equations file and one written for another model are user
// errors that name the file, and leave no Solution file behind. The Brantel
// model has post-simulation sets: it cannot start from existing files at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/run_features/eqreuse_har_records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace eqreuse_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

std::string toy_program() { return (e2e::binary_dir() / "models" / "toy" / "toy").string(); }

// A simulation of the toy: p_X shocked, everything else endogenous, the
// updated data in <tag>upd.har. A run from an existing Equations file has
// no levels results, so neither run asks for them.
std::string toy_simulation(const std::string& tag, const std::string& method_lines,
                           const std::string& shock = "shock p_X = 10 20 ;\n") {
    return "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = " + tag + "upd.har ;\n"
           "verbal description = toy from an existing Equations file ;\nlevels results = no ;\n" + method_lines +
           "exogenous p_X ;\nrest endogenous ;\n" + shock;
}

// The statements of the run that saves its files, and of one that starts
// from the files saved under `name`.
const std::string saving = "equations file = saved ;\nsolution file = saved ;\n";
std::string reusing(const std::string& name) { return "use equations file " + name + " ;\nsolution file = again ;\n"; }

// The toy's data beside the Command files of the test.
struct ToyDir : test_support::temp_dir {
    ToyDir() : temp_dir("eqreuse") {
        const fs::path data = e2e::binary_dir() / "examples" / "toydata.har";
        EXPECT_TRUE(fs::exists(data)) << "build the target toy_examples";
        fs::copy_file(data, path() / "toydata.har");
    }
    test_support::program_result run(const std::string& cmf_name, const std::string& cmf) const {
        write(cmf_name, cmf);
        return test_support::run_program({toy_program(), "-cmf", cmf_name}, path().string());
    }
    // Every file of the folder with its bytes.
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::directory_iterator(path())) all[e.path().filename().string()] = read(e.path().filename().string());
        return all;
    }
};

void expect_success(const test_support::program_result& r) {
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    ASSERT_EQ(r.exit_status, 0) << r.out;
}

struct ReuseCase {
    std::string name;
    std::string method_lines;  // the solution method and any option, in both runs
    std::string shock = "shock p_X = 10 20 ;\n";
};
void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }


class EqreuseSameResults : public testing::TestWithParam<ReuseCase> {};

TEST_P(EqreuseSameResults, RunFromTheSavedFilesWritesTheSameSolutionAndUpdatedData) {
    const ReuseCase& c = GetParam();
    ToyDir dir;
    const test_support::program_result first =
        dir.run("first.cmf", toy_simulation("first", c.method_lines, c.shock) + saving);
    expect_success(first);
    ASSERT_TRUE(has(first.out, "(Writing the Equations file.)")) << first.out;
    ASSERT_TRUE(fs::exists(dir.path() / "saved.eq4"));
    ASSERT_TRUE(fs::exists(dir.path() / "saved.slc"));

    dir.write("again.cmf", toy_simulation("again", c.method_lines, c.shock) + reusing("saved"));
    const std::map<std::string, std::string> inputs = dir.contents();
    const test_support::program_result again =
        test_support::run_program({toy_program(), "-cmf", "again.cmf"}, dir.path().string());
    expect_success(again);
    // The files it started from are as they were.
    const std::map<std::string, std::string> after = dir.contents();
    for (const auto& [leaf, bytes] : inputs) {
        EXPECT_TRUE(after.count(leaf) && after.at(leaf) == bytes) << leaf << " is gone or has changed";
    }
    EXPECT_TRUE(has(again.out, "(Using existing Equations file '" + (dir / "saved.eq4") + "'.)")) << again.out;
    EXPECT_TRUE(has(again.out, "(Using existing SLC file '" + (dir / "saved.slc") + "'.)")) << again.out;
    EXPECT_TRUE(has(again.out, "(Reading pre-sim values from the old SLC file.)")) << again.out;
    EXPECT_FALSE(has(again.out, "(Writing the Equations file.)")) << again.out;

    const auto saved = eqreuse_files::read_har(dir.path() / "saved.sl4");
    const auto reused = eqreuse_files::read_har(dir.path() / "again.sl4");
    ASSERT_TRUE(saved.ok && reused.ok);
    // The levels partners of the variables (VCLE) are written where the
    // step's equations are organised, which a run from an existing
    // Equations file does not do.
    EXPECT_EQ(eqreuse_files::differing_headers(saved, reused, {"VCLE"}), std::vector<std::string>{});
    EXPECT_TRUE(saved.headers.count("CUMS")) << "no results to compare";
    // Its own SLC file carries the sets as the first run's does, the long
    // element names (LSTL) included.
    const auto saved_slc = eqreuse_files::read_har(dir.path() / "saved.slc");
    const auto reused_slc = eqreuse_files::read_har(dir.path() / "again.slc");
    ASSERT_TRUE(saved_slc.ok && reused_slc.ok);
    EXPECT_TRUE(saved_slc.headers.count("LSTL")) << "no long element names to compare";
    EXPECT_EQ(eqreuse_files::differing_headers(saved_slc, reused_slc), std::vector<std::string>{});
    const auto first_data = eqreuse_files::read_har(dir.path() / "firstupd.har");
    const auto again_data = eqreuse_files::read_har(dir.path() / "againupd.har");
    ASSERT_TRUE(first_data.ok && again_data.ok);
    EXPECT_EQ(eqreuse_files::differing_headers(first_data, again_data), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Toy, EqreuseSameResults,
    testing::Values(ReuseCase{"Johansen", "method = johansen ;\n"},
                    ReuseCase{"Gragg246", "method = gragg ;\nsteps = 2 4 6 ;\n"},
                    ReuseCase{"Euler24TwoSubintervals", "method = euler ;\nsteps = 2 4 ;\nsubintervals = 2 ;\n"},
                    ReuseCase{"Gragg246RecordForm", "method = gragg ;\nsteps = 2 4 6 ;\ndebug options = 184 ;\n"},
                    // Shocks given as final levels need the levels values,
                    // which the SLC file holds.
                    ReuseCase{"GivenAsFinalLevels", "method = euler ;\nsteps = 3 ;\n", "final_level p_X = 2.5 5 ;\n"}),
    [](const testing::TestParamInfo<ReuseCase>& i) { return i.param.name; });

// ---- files that cannot be used -----------------------------------------------------

// A copy of the saved files under another name, the Equations file changed
// by `damage`.
using damage_fn = void (*)(std::string&, const eqreuse_files::har_contents&);
void copy_damaged(const ToyDir& dir, const std::string& to, damage_fn damage) {
    std::ifstream in(dir.path() / "saved.eq4", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto records = eqreuse_files::read_har(dir.path() / "saved.eq4");
    ASSERT_TRUE(records.ok);
    damage(bytes, records);
    std::ofstream(dir.path() / (to + ".eq4"), std::ios::binary) << bytes;
    fs::copy_file(dir.path() / "saved.slc", dir.path() / (to + ".slc"));
}

void put_int(std::string& bytes, std::int64_t at, std::int32_t value) {
    ASSERT_GE(at, 0);
    for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(at + k)] = static_cast<char>((value >> (8 * k)) & 0xff);
}

struct DamageCase {
    std::string name;
    damage_fn damage;
    std::string message;  // the stop or a line of the report
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }


class EqreuseUnusableFile : public testing::TestWithParam<DamageCase> {};

TEST_P(EqreuseUnusableFile, IsAUserErrorNamingTheFileAndLeavesNoSolutionFile) {
    const DamageCase& c = GetParam();
    ToyDir dir;
    expect_success(dir.run("first.cmf", toy_simulation("first", "method = johansen ;\n") + saving));
    copy_damaged(dir, "damaged", c.damage);

    const test_support::program_result r = dir.run(
        "again.cmf", toy_simulation("again", "method = johansen ;\n") + reusing("damaged"));
    ASSERT_TRUE(r.exited) << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, dir / "damaged.eq4")) << r.out;
    EXPECT_TRUE(has(r.out, c.message)) << r.out;
    EXPECT_FALSE(has(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(dir.path() / "again.sl4"));
}

INSTANTIATE_TEST_SUITE_P(
    Toy, EqreuseUnusableFile,
    testing::Values(
        DamageCase{"CutInsideAHeader",
                   [](std::string& b, const eqreuse_files::har_contents& h) {
                       b.resize(static_cast<std::size_t>(eqreuse_files::header_offset(h, "RPOS") + 20));
                   },
                   "(E-Record length does not fit the file)"},
        DamageCase{"CutBeforeTheColumnPointers",
                   [](std::string& b, const eqreuse_files::har_contents& h) {
                       b.resize(static_cast<std::size_t>(eqreuse_files::header_offset(h, "CPTR")));
                   },
                   "(E-Header CPTR missing)"},
        DamageCase{"RowNumberBeyondTheEquations",
                   [](std::string& b, const eqreuse_files::har_contents& h) {
                       put_int(b, eqreuse_files::last_value_offset(h, "RPOS"), 999);
                   },
                   " When I = 13 IRN(I) = 999"},
        DamageCase{"RowCountChanged",
                   [](std::string& b, const eqreuse_files::har_contents& h) {
                       put_int(b, eqreuse_files::last_value_offset(h, "NROW"), 6);
                   },
                   "  Equations file being used and the Auxiliary files."}),
    [](const testing::TestParamInfo<DamageCase>& i) { return i.param.name; });

// The Brantel model has post-simulation sets: a run of it cannot start from
// existing Equations and SLC files, not even its own. Given to the toy, its
// files are another model's: the SLC file's subsets are not the toy's.
TEST(EqreuseBrantel, ItsFilesServeNeitherItselfNorAnotherModel) {
    e2e::ProgramDir brantel("eqreuse-brantel");
    brantel.write_data();
    const std::string simulation =
        "auxiliary files = brantel_old ;\n" + e2e::data_files_with_update + "method = johansen ;\n";
    brantel.write("w.cmf", simulation + "equations file = saved ;\nsolution file = saved ;\n");
    expect_success(brantel.run({"-cmf", "w.cmf"}));

    brantel.write("r.cmf", simulation + "use equations file saved ;\nsolution file = again ;\n");
    const test_support::program_result own = brantel.run({"-cmf", "r.cmf"});
    ASSERT_TRUE(own.exited) << own.out;
    EXPECT_EQ(own.exit_status, 1) << own.out;
    EXPECT_TRUE(has(own.out, "  %% Sorry, you cannot start from Equations and BCV files")) << own.out;
    EXPECT_FALSE(fs::exists(brantel.path() / "again.sl4"));

    ToyDir dir;
    for (const char* f : {".eq4", ".slc"}) {
        fs::copy_file(brantel.path() / (std::string("saved") + f), dir.path() / (std::string("brantel") + f));
    }
    const test_support::program_result r = dir.run(
        "again.cmf", toy_simulation("again", "method = johansen ;\n") + reusing("brantel"));
    ASSERT_TRUE(r.exited) << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "The SLC file '" + (dir / "brantel.slc") + "' has ")) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Incompatible BCV file)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.path() / "again.sl4"));
}

}  // namespace eqreuse_e2e_test
