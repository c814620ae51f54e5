// A run that stops never deletes or changes a file it only reads: the toy
// starting from the Equations, SLC and LU files of an earlier run that are
// missing, cut short, empty or of another kind stops as a user error, and
// every file it was given is left byte for byte as it was. An Equations file
// and an SLC file that two runs wrote are not used together, and those of one
// run are, whenever they were created.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace inputs_kept_at_stop_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// A Johansen simulation of the toy with p_X shocked; `files` names the
// files that it saves or starts from.
std::string toy_simulation(const std::string& tag, const std::string& files) {
    return "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = " + tag +
           "upd.har ;\nverbal description = toy run ;\nlevels results = no ;\nmethod = johansen ;\n"
           "exogenous p_X ;\nrest endogenous ;\nshock p_X = 10 20 ;\n" + files;
}

// The toy's data, and the Equations, SLC and LU files of a first run, in a
// folder of their own.
class SavedFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        const test_support::program_result first =
            run("first.cmf", toy_simulation("first", "equations file = teq ;\nsolution file = teq ;\nsave LU file tlu ;\n"));
        ASSERT_TRUE(first.exited && first.exit_status == 0) << first.out;
        for (const char* leaf : {"teq.eq4", "teq.slc", "tlu.lu4"}) {
            ASSERT_TRUE(fs::exists(dir.path() / leaf)) << leaf << "\n" << first.out;
        }
    }
    test_support::program_result run(const std::string& cmf_name, const std::string& cmf) const {
        dir.write(cmf_name, cmf);
        return test_support::run_program({toy_e2e::toy_built(), "-cmf", cmf_name}, dir.path().string());
    }
    // Every file of the folder with its bytes.
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            all[e.path().filename().string()] = dir.read(e.path().filename().string());
        }
        return all;
    }
    test_support::temp_dir dir{"inputs-kept"};
};

// What is done to the saved files before the second run, and the stop that
// the second run then reports.
struct DamageCase {
    std::string name;
    void (*damage)(const test_support::temp_dir&);
    std::string stop;
};

void cut_to_half(const test_support::temp_dir& dir, const std::string& leaf) {
    const std::string bytes = dir.read(leaf);
    dir.write(leaf, bytes.substr(0, bytes.size() / 2));
}

const std::vector<DamageCase> damage_cases = {
    {"SlcFileMissing", [](const test_support::temp_dir& d) { fs::remove(d.path() / "teq.slc"); },
     "(E-File not opened)"},
    {"SlcFileCutToHalf", [](const test_support::temp_dir& d) { cut_to_half(d, "teq.slc"); },
     "E-Record length does not fit the file"},
    // Half of the file ends inside a record.
    {"EquationsFileCutToHalf", [](const test_support::temp_dir& d) { cut_to_half(d, "teq.eq4"); },
     "E-Record length does not fit the file"},
    {"EquationsFileEmpty", [](const test_support::temp_dir& d) { d.write("teq.eq4", ""); },
     "E-Header \"MODL\" not found"},
    {"DataFileUnderTheEquationsFilesName",
     [](const test_support::temp_dir& d) { d.write("teq.eq4", d.read("toydata.har")); },
     "E-Header \"MODL\" not found"},
};

TEST_F(SavedFiles, AStopOfARunFromThemLeavesEveryInputAsItWas) {
    for (const DamageCase& c : damage_cases) {
        SCOPED_TRACE(c.name);
        c.damage(dir);
        const std::string cmf_name = "again_" + c.name + ".cmf";
        dir.write(cmf_name, toy_simulation("again", "use equations file teq ;\nuse LU file tlu ;\n"));
        const std::map<std::string, std::string> before = contents();
        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", cmf_name}, dir.path().string());
        ASSERT_TRUE(r.exited) << r.out;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, c.stop)) << r.out;
        EXPECT_FALSE(has(r.out, "Please notify")) << r.out;
        // Every file that was there is there unchanged; the run's LOG is the
        // only file it may leave.
        std::map<std::string, std::string> after = contents();
        for (const auto& [leaf, bytes] : before) {
            if (!after.count(leaf)) {
                ADD_FAILURE() << leaf << " is gone\n" << r.out;
            } else {
                EXPECT_TRUE(after.at(leaf) == bytes) << leaf << " has changed";
            }
        }
        // Back to the saved files for the next case.
        for (const char* leaf : {"teq.eq4", "teq.slc"}) fs::remove(dir.path() / leaf);
        const test_support::program_result first =
            run("first.cmf", toy_simulation("first", "equations file = teq ;\nsolution file = teq ;\nsave LU file tlu ;\n"));
        ASSERT_TRUE(first.exited && first.exit_status == 0) << first.out;
    }
}

// The SLC file `leaf` with every creation time it records put one year back,
// as a clock step between its opening and that of its Equations file would
// have written it.
void created_a_year_earlier(const test_support::temp_dir& dir, const std::string& leaf) {
    std::string bytes = dir.read(leaf);
    std::smatch when;
    ASSERT_TRUE(std::regex_search(bytes, when, std::regex("at [0-9:]{8} on [0-9]{2}-[A-Z]{3}-([0-9]{4})")));
    const std::string was = when.str(0);
    const std::string year = std::to_string(std::stoi(when.str(1)) - 1);
    const std::string earlier = was.substr(0, was.size() - 4) + year;
    for (std::size_t at = bytes.find(was); at != std::string::npos; at = bytes.find(was, at + 1)) {
        bytes.replace(at, was.size(), earlier);
    }
    dir.write(leaf, bytes);
}

TEST_F(SavedFiles, AnSlcFileThatAnotherRunWroteIsNotUsedWithTheirEquationsFile) {
    // Another run, of another Command file, with its own Equations and SLC files.
    ASSERT_EQ(run("other.cmf", toy_simulation("other", "equations file = tother ;\nsolution file = tother ;\n"))
                  .exit_status,
              0);
    fs::copy_file(dir.path() / "teq.slc", dir.path() / "tlate.slc");
    created_a_year_earlier(dir, "tlate.slc");
    struct MatchCase {
        std::string slc;
        std::string why;  // empty: the two files are of one run
    };
    // The run identity that each run writes into both its files decides:
    // the times of creation do not.
    const std::vector<MatchCase> cases = {
        {"teq", ""},
        {"tother", "they carry the identities of two different runs."},
        {"tlate", ""},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.slc);
        fs::remove(dir.path() / "again.sl4");
        const std::string cmf =
            toy_simulation("again", "use equations file teq ;\nuse slc file " + c.slc + " ;\nsolution file = again ;\n");
        dir.write("again.cmf", cmf);
        const std::map<std::string, std::string> before = contents();
        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", "again.cmf"}, dir.path().string());
        ASSERT_TRUE(r.exited) << r.out;
        if (c.why.empty()) {
            EXPECT_EQ(r.exit_status, 0) << r.out;
            EXPECT_TRUE(fs::exists(dir.path() / "again.sl4"));
            continue;
        }
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, " %% The Equations file and the SLC file were not written by the same run:")) << r.out;
        EXPECT_TRUE(has(r.out, c.why)) << r.out;
        EXPECT_TRUE(has(r.out, "(E-Equations and SLC files from different runs)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.path() / "again.sl4"));
        const std::map<std::string, std::string> after = contents();
        for (const auto& [leaf, bytes] : before) {
            EXPECT_TRUE(after.count(leaf) && after.at(leaf) == bytes) << leaf << " is gone or has changed";
        }
    }
}

}  // namespace inputs_kept_at_stop_e2e_test
