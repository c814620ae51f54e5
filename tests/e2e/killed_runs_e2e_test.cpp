// Runs killed (SIGKILL) at the moments where a kill is hardest on the
// record of outputs, each followed by a run that stops and then a good run:
// the stopped run puts every earlier file back byte for byte and leaves no
// hidden copy, whatever the killed run was doing, and a good run after it
// leaves none either. The note of how a run made an output lives in the lock
// file beside it, so it names that output alone: a killed run's file moved
// to another name, or copied with its folder, is the user's file.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <csignal>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stopped_runs.h"
#include "tests/support/temp_dir.h"

namespace killed_runs_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The shared object that kills the program at a chosen moment.
std::string kill_shim() {
    return fs::absolute(e2e::binary_dir() / "tests" / "e2e" / "kill_at" / "kill_at.so").string();
}

// The program, its auxiliary files and johansen.cmf with its shipped data,
// in `folder`.
void lay_out(const fs::path& folder) {
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
        fs::copy_file(e2e::built(f), folder / f, fs::copy_options::overwrite_existing);
    }
    for (const char* f : {"sets.har", "basedata.har", "params.har", "johansen.cmf"}) {
        fs::copy_file(e2e::binary_dir() / "examples" / f, folder / f, fs::copy_options::overwrite_existing);
    }
}

// The outputs of johansen.cmf that are in the folder, and their bytes, by
// name (the run's work files go at every end, and are no outputs).
std::map<std::string, std::string> outputs_in(const fs::path& folder) {
    std::map<std::string, std::string> outputs;
    for (const char* leaf : {"johansen.sl4", "johansen.slc", "johansen.dis", "johansen_results.har",
                             "johansen_tables.csv", "johansen_markets.txt", "johansen_prices.gms",
                             "johansen_basedata.har"}) {
        if (fs::is_regular_file(folder / leaf)) outputs[leaf] = read_file(folder / leaf);
    }
    return outputs;
}

// The hidden files of the folder that hold, or were made for, an output.
std::vector<std::string> hidden_in(const fs::path& folder) {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string leaf = entry.path().filename().string();
        if (leaf.find(".earlier-") != std::string::npos || leaf.starts_with(".zvearlier-")) hidden.push_back(leaf);
    }
    return hidden;
}

// What differs between the outputs `now` and the outputs `expected`, one
// line each ("" where they are the same).
std::string differences(const std::map<std::string, std::string>& now,
                        const std::map<std::string, std::string>& expected) {
    std::string text;
    for (const auto& [name, bytes] : expected) {
        const auto it = now.find(name);
        if (it == now.end()) {
            text += name + " is missing\n";
        } else if (it->second != bytes) {
            text += name + " is not as it was (" + std::to_string(it->second.size()) + " bytes, " +
                    std::to_string(bytes.size()) + " expected)\n";
        }
    }
    for (const auto& [name, bytes] : now) {
        if (!expected.contains(name)) text += name + " is there and was not\n";
    }
    return text;
}

test_support::program_result run_in(const fs::path& folder) {
    return test_support::run_program({(folder / "brantel_old").string(), "-cmf", "johansen.cmf"}, folder.string());
}

// The Command file made to stop at its shocks, or made good again.
void make_it_stop(const fs::path& folder, bool stop) {
    const std::string good = read_file(e2e::binary_dir() / "examples" / "johansen.cmf");
    write_file(folder / "johansen.cmf", stop ? good + "shock p_PCROP = 1 ;\n" : good);
}

// A row of the table: where the run is killed, and what it was doing.
struct kill_moment {
    const char* name;
    const char* at;              // BRANTEL_KILL_AT
    bool killed_run_stops;       // the killed run is one that stops
    bool without_exchange;       // the file system offers no exchange of two names
    bool keeps_killed_outputs;   // the killed run had completed: its outputs are the user's now
};

// A good run, a run killed at `moment`, a run that stops and a good run, in
// `folder`; what went wrong, a line each ("" when all is as it should be).
// Uses no assertion, so that a child in a mount namespace of its own can
// run it and hand its verdict back.
std::string kill_then_stop_then_run(const fs::path& folder, const kill_moment& moment) {
    std::string wrong;
    lay_out(folder);
    const test_support::program_result first = run_in(folder);
    if (!first.exited || first.exit_status != 0) return "the first run did not end well:\n" + first.out;
    const std::map<std::string, std::string> before = outputs_in(folder);

    make_it_stop(folder, moment.killed_run_stops);
    {
        const test_support::scoped_env preload("LD_PRELOAD", kill_shim());
        const test_support::scoped_env at("BRANTEL_KILL_AT", moment.at);
        const test_support::scoped_env exchange("BRANTEL_NO_EXCHANGE", moment.without_exchange ? "1" : "0");
        const test_support::program_result killed = run_in(folder);
        if (killed.exited || killed.signal != SIGKILL) {
            return std::string("the run was not killed at ") + moment.at + ":\n" + killed.out;
        }
    }
    const std::map<std::string, std::string> expected = moment.keeps_killed_outputs ? outputs_in(folder) : before;

    make_it_stop(folder, true);
    const test_support::program_result stopped = run_in(folder);
    if (!stopped.exited || stopped.exit_status != 1) wrong += "the stopped run did not end with status 1\n";
    wrong += differences(outputs_in(folder), expected);
    for (const std::string& leaf : hidden_in(folder)) wrong += "after the stop, " + leaf + " is left\n";

    make_it_stop(folder, false);
    const test_support::program_result good = run_in(folder);
    if (!good.exited || good.exit_status != 0) wrong += "the good run after it did not end well\n";
    if (outputs_in(folder).size() != before.size()) wrong += "the good run after it did not write every output\n";
    for (const std::string& leaf : hidden_in(folder)) wrong += "after the good run, " + leaf + " is left\n";
    // The end of what the stopped run said, where its lines are.
    if (!wrong.empty()) wrong += "--- the stopped run ended:\n" + stopped.out.substr(stopped.out.size() > 3000 ? stopped.out.size() - 3000 : 0);
    return wrong;
}

const kill_moment moments[] = {
    {"at a stop's first Deleted line", "write: [Deleted '", true, false, false},
    {"after the closing line", "write:(The program has completed without error.)", false, false, true},
    {"right after the exclusive create of a probe", "create:.earlier-:3", false, false, false},
    {"right after the exclusive create of a new file", "create:.earlier-:4", false, false, false},
    {"without the exchange, with the earlier file aside", "rename:.earlier-:3", false, true, false},
};

TEST(KilledRuns, TheNextRunsPutBackEveryEarlierFileAndLeaveNothingHidden) {
    ASSERT_TRUE(fs::exists(kill_shim())) << "build the target kill_at";
    for (const kill_moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        test_support::temp_dir dir("killed-runs");
        EXPECT_EQ(kill_then_stop_then_run(dir.path(), moment), "");
    }
}

// On a file system without user attributes (ramfs) the note is where it is
// on any other: in the lock file beside the output.
TEST(KilledRuns, OnAFileSystemWithoutUserAttributesTheNoteStillLeadsToEveryCopy) {
    ASSERT_TRUE(fs::exists(kill_shim())) << "build the target kill_at";
    test_support::temp_dir dir("killed-runs-ramfs");
    const fs::path folder = dir.path() / "run";
    fs::create_directory(folder);
    const fs::path verdict = dir.path() / "verdict.txt";
    const kill_moment moment{"in a ramfs", "create:.earlier-:5", false, false, false};
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("ramfs", folder.c_str(), "ramfs", 0, nullptr) != 0) {
            ::_exit(test_support::no_own_filesystem);
        }
        write_file(verdict, kill_then_stop_then_run(folder, moment));
        ::_exit(0);
    }
    const int status = test_support::wait_for_child(child);
    if (status == test_support::no_own_filesystem) GTEST_SKIP() << "no mount namespace with a ramfs of its own";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(read_file(verdict), "");
}

// A run killed in `folder` once it has made and written its outputs, while
// they are still open: its files at their names, its copies hidden.
testing::AssertionResult killed_while_it_writes(const fs::path& folder) {
    const test_support::scoped_env preload("LD_PRELOAD", kill_shim());
    const test_support::scoped_env at("BRANTEL_KILL_AT", "write:Copying all updated values");
    const test_support::program_result killed = run_in(folder);
    if (killed.exited) return testing::AssertionFailure() << "the run was not killed:\n" << killed.out;
    return testing::AssertionSuccess();
}

// A killed run's output that the user moves to another name is the user's
// file there: a run that writes that name and stops puts it back as it was.
TEST(KilledRuns, AFileMovedFromAKilledRunsOutputIsTheUsersFile) {
    ASSERT_TRUE(fs::exists(kill_shim())) << "build the target kill_at";
    test_support::temp_dir dir("killed-runs-moved");
    const fs::path folder = dir.path();
    lay_out(folder);
    ASSERT_TRUE(killed_while_it_writes(folder));
    ASSERT_TRUE(fs::exists(folder / "johansen_markets.txt"));
    fs::rename(folder / "johansen_markets.txt", folder / "keep_markets.txt");
    const std::string kept = read_file(folder / "keep_markets.txt");
    std::string cmf = read_file(e2e::binary_dir() / "examples" / "johansen.cmf");
    const std::string setlist = "file SETLIST = johansen_markets.txt ;";
    ASSERT_NE(cmf.find(setlist), std::string::npos);
    cmf.replace(cmf.find(setlist), setlist.size(), "file SETLIST = keep_markets.txt ;");
    write_file(folder / "johansen.cmf", cmf + "shock p_PCROP = 1 ;\n");
    const test_support::program_result stopped = run_in(folder);
    ASSERT_TRUE(stopped.exited) << stopped.failure;
    EXPECT_EQ(stopped.exit_status, 1) << stopped.out;
    EXPECT_TRUE(has(stopped.out, "(Opened new text file '" + (fs::canonical(folder) / "keep_markets.txt").string()))
        << stopped.out;
    ASSERT_TRUE(fs::exists(folder / "keep_markets.txt")) << stopped.out;
    EXPECT_EQ(read_file(folder / "keep_markets.txt"), kept);
    EXPECT_TRUE(hidden_in(folder).empty());
}

// A killed run's folder copied whole by cp -a, its lock files, hidden copies
// and the files' attributes with it: in the copy, no note names a file there, so every file at an output's
// name is the user's, and a run there that stops puts each back as the copy
// made it; the copied hidden files are left as they are.
TEST(KilledRuns, ANoteCopiedWithItsFolderNamesNothingThere) {
    ASSERT_TRUE(fs::exists(kill_shim())) << "build the target kill_at";
    test_support::temp_dir dir("killed-runs-copied");
    const fs::path folder = dir.path() / "first";
    const fs::path copy = dir.path() / "copy";
    fs::create_directory(folder);
    lay_out(folder);
    const test_support::program_result first = run_in(folder);
    ASSERT_TRUE(first.exited && first.exit_status == 0) << first.out;
    ASSERT_TRUE(killed_while_it_writes(folder));
    ASSERT_FALSE(hidden_in(folder).empty());
    const test_support::program_result copied_by =
        test_support::run_program({"/bin/cp", "-a", folder.string(), copy.string()}, dir.path().string());
    ASSERT_TRUE(copied_by.exited && copied_by.exit_status == 0) << copied_by.err;
    const std::map<std::string, std::string> copied = outputs_in(copy);
    const std::vector<std::string> copied_hidden = hidden_in(copy);
    make_it_stop(copy, true);
    const test_support::program_result stopped = run_in(copy);
    ASSERT_TRUE(stopped.exited) << stopped.failure;
    EXPECT_EQ(stopped.exit_status, 1) << stopped.out;
    EXPECT_FALSE(has(stopped.out, "[Found '")) << stopped.out;
    EXPECT_EQ(differences(outputs_in(copy), copied), "") << stopped.out;
    EXPECT_EQ(hidden_in(copy), copied_hidden);
    // The first folder's own note still leads there to every copy.
    make_it_stop(folder, true);
    const test_support::program_result back = run_in(folder);
    EXPECT_TRUE(has(back.out, "[Found '")) << back.out;
    EXPECT_TRUE(hidden_in(folder).empty());
}

// A note that is not the output's own (one that names another file as the
// run's new file) proves nothing: the file at the name is the user's and is
// put back as it was, and the copy that the note names is left, and said.
TEST(KilledRuns, ANotePlantedBesideAFileDoesNotMakeItAKilledRunsFile) {
    ASSERT_TRUE(fs::exists(kill_shim())) << "build the target kill_at";
    test_support::temp_dir dir("killed-runs-planted");
    const fs::path folder = dir.path();
    lay_out(folder);
    const test_support::program_result first = run_in(folder);
    ASSERT_TRUE(first.exited && first.exit_status == 0) << first.out;
    ASSERT_TRUE(killed_while_it_writes(folder));
    // The note of the results file is set by hand to name the inode of
    // another file of the folder as the run's new file.
    const fs::path lock = folder / ".johansen_results.har.lock";
    std::string note = read_file(lock);
    const std::size_t made = note.find("\nmade ");
    ASSERT_NE(made, std::string::npos) << note;
    const std::size_t line_end = note.find('\n', made + 1);
    std::istringstream words(note.substr(made + 6, line_end - made - 6));
    std::string leaf, device, inode;
    words >> leaf >> device >> inode;
    struct stat other {};
    ASSERT_EQ(::stat((folder / "params.har").c_str(), &other), 0);
    note.replace(made + 6, line_end - made - 6,
                 leaf + " " + device + " " + std::to_string(other.st_ino) + " - -");
    write_file(lock, note);
    const std::string at_name = read_file(folder / "johansen_results.har");

    make_it_stop(folder, true);
    const test_support::program_result stopped = run_in(folder);
    ASSERT_TRUE(stopped.exited) << stopped.failure;
    EXPECT_EQ(stopped.exit_status, 1) << stopped.out;
    EXPECT_EQ(read_file(folder / "johansen_results.har"), at_name) << stopped.out;
    EXPECT_TRUE(has(stopped.out, " [Left '")) << stopped.out;
}

}  // namespace killed_runs_e2e_test
