// A run that stops never deletes or changes a file it only reads: the toy
// starting from the Equations, SLC and LU files of an earlier run that are
// missing, cut short, empty or of another kind stops as a user error, and
// every file it was given is left byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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
     "(E-Unexpected input in non-recovery mode)"},
    {"SlcFileCutToHalf", [](const test_support::temp_dir& d) { cut_to_half(d, "teq.slc"); },
     "E-Record length does not fit the file"},
    {"EquationsFileCutToHalf", [](const test_support::temp_dir& d) { cut_to_half(d, "teq.eq4"); },
     "E-HEADER NOT FOUND"},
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

}  // namespace inputs_kept_at_stop_e2e_test
