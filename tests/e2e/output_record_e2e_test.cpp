// The record of a run's outputs, seen as a user sees it: a stop keeps only
// the outputs that the run wrote whole and puts the earlier file of every
// other one back byte for byte, and runs that are killed leave at most one
// hidden copy of each output, which the next good run takes over and drops.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace output_record_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// The outputs of the folder (every regular file that is not an input, a
// program file or a hidden copy) and their bytes, by name.
std::map<std::string, std::string> outputs_in(const test_support::temp_dir& dir,
                                              const std::vector<std::string>& not_outputs) {
    std::map<std::string, std::string> all = e2e::file_contents(dir);
    for (const std::string& name : not_outputs) all.erase(name);
    std::erase_if(all, [](const auto& entry) { return entry.first.front() == '.'; });
    return all;
}

// The hidden copies of earlier files in the folder, by the output they belong to.
std::map<std::string, std::vector<std::string>> hidden_copies_in(const test_support::temp_dir& dir) {
    std::map<std::string, std::vector<std::string>> copies;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string leaf = entry.path().filename().string();
        const std::size_t at = leaf.find(".earlier-");
        if (leaf.front() == '.' && at != std::string::npos) copies[leaf.substr(1, at - 1)].push_back(leaf);
    }
    return copies;
}

// Automatic accuracy writes its log a line per accepted subinterval: a stop
// before the simulation has written none of it, so the log of the good run
// before comes back byte for byte, said to be put back, never said kept.
TEST(OutputRecordE2E, AStopPutsBackTheAccuracyLogOfTheRunBefore) {
    test_support::temp_dir dir("output-record-aal");
    for (const char* f : {"quota", "quota.axs", "quota.axt"}) {
        fs::copy_file(e2e::binary_dir() / "models" / "quota" / f, dir.path() / f);
    }
    fs::copy_file(e2e::binary_dir() / "examples" / "quotadata.har", dir.path() / "quotadata.har");
    fs::copy_file(e2e::binary_dir() / "examples" / "quota.cmf", dir.path() / "quota.cmf");
    const std::string cmf = dir.read("quota.cmf") + "automatic accuracy = yes ;\n";
    dir.write("quota.cmf", cmf);
    const std::vector<std::string> args = {(dir.path() / "quota").string(), "-cmf", "quota.cmf"};
    const std::vector<std::string> not_outputs = {"quota", "quota.axs", "quota.axt", "quotadata.har", "quota.cmf",
                                                  "quota.log"};

    const test_support::program_result good = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
    const std::map<std::string, std::string> before = outputs_in(dir, not_outputs);
    ASSERT_TRUE(before.contains("quota.aal")) << good.out;
    ASSERT_FALSE(before.at("quota.aal").empty());

    dir.write("quota.cmf", cmf + "shock p_Q = 1 ;\n");
    const test_support::program_result stopped = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(stopped.exited) << stopped.failure;
    EXPECT_EQ(stopped.exit_status, 1) << stopped.out;
    EXPECT_TRUE(has(stopped.out, "(E-Shocked variable is not exogenous)")) << stopped.out;
    const std::string aal = (fs::canonical(dir.path()) / "quota.aal").string();
    EXPECT_FALSE(has(stopped.out, " [Kept '" + aal + "'")) << stopped.out;
    EXPECT_TRUE(has(stopped.out, " [Put back '" + aal + "' as it was before this run")) << stopped.out;
    EXPECT_EQ(outputs_in(dir, not_outputs), before);
    EXPECT_TRUE(hidden_copies_in(dir).empty());
}

// After a good run, two runs killed while they write leave the user's files
// under hidden names, one copy of each output at most, the good run's; the
// next good run names where it found each, replaces every output and leaves
// no hidden file. The run's work files are never among the copies.
TEST(OutputRecordE2E, KilledRunsLeaveOneHiddenCopyOfEachOutputThatTheNextRunTakesOver) {
    test_support::temp_dir dir("output-record-killed");
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
        fs::copy_file(e2e::built(f), dir.path() / f);
    }
    const std::vector<std::string> not_outputs = {"brantel_old", "brantel_old.axs", "brantel_old.axt",
                                                  "sets.har",    "basedata.har",    "params.har",
                                                  "gragg.cmf"};
    for (std::size_t i = 3; i < not_outputs.size(); ++i) {
        fs::copy_file(e2e::binary_dir() / "examples" / not_outputs[i], dir.path() / not_outputs[i]);
    }
    const std::vector<std::string> args = {(dir.path() / "brantel_old").string(), "-cmf", "gragg.cmf"};

    const test_support::program_result good = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(good.exited && good.exit_status == 0) << good.out;
    const std::map<std::string, std::string> before = outputs_in(dir, not_outputs);
    ASSERT_GE(before.size(), 5u);

    for (int killed = 1; killed <= 2; ++killed) {
        SCOPED_TRACE("killed run " + std::to_string(killed));
        test_support::running_program run(args, dir.path().string());
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.wait_for_output("Beginning pass number 2")) << run.out_so_far();
        run.send(SIGKILL);
        const test_support::program_result r = run.wait();
        ASSERT_EQ(r.signal, SIGKILL) << r.out;
        for (const auto& [output, copies] : hidden_copies_in(dir)) {
            SCOPED_TRACE(output);
            ASSERT_EQ(copies.size(), 1u);
            // An output of the good run: its copy is that run's file. (A
            // file that the killed run was first to make, which no run can
            // tell from a user's, has its one copy too.)
            if (before.contains(output)) {
                EXPECT_EQ(dir.read(copies[0]), before.at(output));
            }
        }
    }

    const test_support::program_result again = test_support::run_program(args, dir.path().string());
    ASSERT_TRUE(again.exited && again.exit_status == 0) << again.out;
    EXPECT_TRUE(has(again.out, " [Found '")) << again.out;
    EXPECT_TRUE(hidden_copies_in(dir).empty());
    std::map<std::string, std::string> after = outputs_in(dir, not_outputs);
    EXPECT_EQ(after.size(), before.size());
}

}  // namespace output_record_e2e_test
