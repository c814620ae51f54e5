// Runs started together in one folder. Eight copies of the Gragg example
// under eight Command-file names all write the same updated data, results
// and text files: one of them runs, each of the others is refused as soon as
// it comes to a file that the first writes, with a user error naming the
// file, and leaves that run's files as they are. Eight Command files that
// name outputs of their own all run as they would alone. A run that comes to
// a file another process holds leaves it untouched, and once that process is
// killed the next run goes ahead. Where no lock file can be made beside a
// file (a directory, a named pipe, a link or a file with contents at its
// name, or a name too long for one), the runs claim the file with another
// lock file, say so, and keep each other off it all the same. Every run's
// outputs are compared with those of a lone run of the example in a folder
// of its own; no run changes an input, and no lock is left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/claiming_child.h"
#include "tests/support/file_digest.h"
#include "tests/support/immutable_file.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace shared_folder_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::has;

constexpr int run_count = 8;
// Large enough that a run outlasts the start of all eight by far, small
// enough for a short test.
const model::brantel::SyntheticOptions data{1000, 20};
const std::vector<std::string> inputs = {"sets.har", "basedata.har", "params.har"};

// The Gragg example as shipped: its outputs have fixed names.
std::string shipped_example() {
    std::ifstream in(e2e::binary_dir() / "examples" / "gragg.cmf", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The same with every output named after the Command file.
std::string example_with_own_names() {
    std::string text = shipped_example();
    for (std::size_t at = 0; (at = text.find("= gragg_", at)) != std::string::npos;) text.replace(at, 8, "= <cmf>_");
    return text;
}

// A folder with the program, its auxiliary files and the synthetic data.
struct run_folder {
    explicit run_folder(const std::string& prefix) : dir(prefix) {
        for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
            fs::copy_file(e2e::built(f), dir.path() / f);
        }
        model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(), data);
    }
    std::string program() const { return (dir.path() / "brantel_old").string(); }
    // The digest of an output of the run of Command file `cmf`, with the
    // recorded paths, time stamps and the Command file's name made constant.
    std::uint64_t digest(const std::string& leaf, const std::string& cmf) const {
        const fs::path work = fs::canonical(dir.path());
        return test_support::output_digest(work / leaf,
                                           {fs::canonical(program()).string(), work.string(), cmf});
    }
    std::map<std::string, std::string> contents(const std::vector<std::string>& leaves) const {
        std::map<std::string, std::string> all;
        for (const std::string& leaf : leaves) all[leaf] = dir.read(leaf);
        return all;
    }
    // Copies of a Command file, named <stem>1.cmf, <stem>2.cmf, ...
    std::vector<std::string> write_copies(const std::string& stem, const std::string& cmf) const {
        std::vector<std::string> names;
        for (int k = 1; k <= run_count; ++k) {
            names.push_back(stem + std::to_string(k) + ".cmf");
            dir.write(names.back(), cmf);
        }
        return names;
    }
    std::set<std::string> leaves() const {
        std::set<std::string> found;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) found.insert(e.path().filename().string());
        return found;
    }
    std::vector<std::string> lock_files() const {
        std::vector<std::string> found;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            const std::string leaf = e.path().filename().string();
            if (leaf.ends_with(".lock")) found.push_back(leaf);
        }
        return found;
    }

    test_support::temp_dir dir;
};

// Every file that runs of these Command files read.
std::vector<std::string> read_by(const std::vector<std::string>& cmfs) {
    std::vector<std::string> read = inputs;
    read.insert(read.end(), cmfs.begin(), cmfs.end());
    return read;
}

// Eight runs of copies of one Command file, <stem>1.cmf to <stem>8.cmf,
// started at once in a folder of their own, and what they left.
struct runs_together {
    runs_together(const std::string& prefix, const std::string& stem, const std::string& cmf,
                  const std::function<void(const run_folder&)>& prepare = {})
        : folder(prefix), cmfs(folder.write_copies(stem, cmf)), before(folder.contents(read_by(cmfs))) {
        if (prepare) prepare(folder);
        std::vector<std::unique_ptr<test_support::running_program>> started;
        for (const std::string& name : cmfs) {
            started.push_back(std::make_unique<test_support::running_program>(
                std::vector<std::string>{folder.program(), "-cmf", name}, folder.dir.path().string()));
        }
        for (auto& p : started) results.push_back(p->wait(std::chrono::seconds(600)));
    }
    bool inputs_unchanged() const { return folder.contents(read_by(cmfs)) == before; }

    const run_folder folder;
    const std::vector<std::string> cmfs;
    const std::map<std::string, std::string> before;
    std::vector<test_support::program_result> results;
};

// The shipped example's five data and text outputs.
const std::vector<std::string> example_outputs = {"gragg_basedata.har", "gragg_results.har", "gragg_tables.csv",
                                                  "gragg_markets.txt", "gragg_prices.gms"};

// Every file that a refusal names, in order.
std::vector<std::string> refused_files(const std::string& out) {
    std::vector<std::string> names;
    const std::regex refusal(R"re( %% The file "([^"]+)"\n +is in use by another run)re");
    for (std::sregex_iterator m(out.begin(), out.end(), refusal), end; m != end; ++m) names.push_back((*m)[1]);
    return names;
}

class SharedFolderE2E : public testing::Test {
protected:
    // A lone run of the example with outputs of its own names, d1.cmf, in a
    // folder of its own: the outputs every run below must match.
    static void SetUpTestSuite() {
        if (test_support::sanitizer_build) return;
        lone = std::make_unique<run_folder>("shared-folder-lone");
        lone->dir.write("d1.cmf", example_with_own_names());
        const test_support::program_result r =
            test_support::run_program({lone->program(), "-cmf", "d1.cmf"}, lone->dir.path().string());
        lone_ok = r.exited && r.exit_status == 0 && has(r.out, e2e::run_completed);
        lone_out = r.out;
    }
    static void TearDownTestSuite() { lone.reset(); }

    void SetUp() override {
        if (test_support::sanitizer_build) GTEST_SKIP() << "eight whole Brantel runs at once: the release build's";
        ASSERT_TRUE(lone_ok) << "the lone run failed:\n" << lone_out;
    }

    // The updated data, results and SLC files of the run of `cmf` are those
    // of the lone run.
    static void expect_as_lone(const run_folder& folder, const std::string& cmf, const std::string& basedata,
                               const std::string& results) {
        const std::string slc = cmf.substr(0, cmf.size() - 4) + ".slc";
        EXPECT_EQ(folder.digest(basedata, cmf), lone->digest("d1_basedata.har", "d1.cmf")) << basedata;
        EXPECT_EQ(folder.digest(results, cmf), lone->digest("d1_results.har", "d1.cmf")) << results;
        EXPECT_EQ(folder.digest(slc, cmf), lone->digest("d1.slc", "d1.cmf")) << slc;
    }

    static void expect_one_runs_and_the_others_are_refused(const std::string& prefix, bool obstacles);

    static std::unique_ptr<run_folder> lone;
    static bool lone_ok;
    static std::string lone_out;
};

std::unique_ptr<run_folder> SharedFolderE2E::lone;
bool SharedFolderE2E::lone_ok = false;
std::string SharedFolderE2E::lone_out;

// Of eight runs of the shipped example started together, one runs and each
// of the others is refused, naming an output that the Command file names,
// and leaves that run's files as they are. `obstacles` are what stands at
// the names of the outputs' lock files beside them before the runs start.
void SharedFolderE2E::expect_one_runs_and_the_others_are_refused(const std::string& prefix, bool obstacles) {
    const runs_together runs(prefix, "g", shipped_example(), [&](const run_folder& folder) {
        if (!obstacles) return;
        for (const std::string& leaf : example_outputs) fs::create_directory(folder.dir.path() / ("." + leaf + ".lock"));
    });

    std::string winner;
    for (std::size_t k = 0; k < runs.cmfs.size(); ++k) {
        const test_support::program_result& r = runs.results[k];
        SCOPED_TRACE(runs.cmfs[k]);
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "INTERNAL")) << r.out;
        if (r.exit_status == 0) {
            EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
            EXPECT_EQ(winner, "") << "a second run ran:\n" << r.out;
            winner = runs.cmfs[k];
            continue;
        }
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, "(E-File in use by another run)")) << r.out;
        const std::vector<std::string> named = refused_files(r.out);
        ASSERT_EQ(named.size(), 1u) << r.out;
        EXPECT_NE(std::find(example_outputs.begin(), example_outputs.end(), named.front()), example_outputs.end())
            << "the refusal names " << named.front();
    }
    ASSERT_NE(winner, "") << "no run ran";

    // The run that ran has all its outputs, as a lone run writes them.
    for (const std::string& leaf : example_outputs) EXPECT_TRUE(fs::exists(runs.folder.dir.path() / leaf)) << leaf;
    EXPECT_TRUE(fs::exists(runs.folder.dir.path() / (winner.substr(0, 2) + ".sl4")));
    expect_as_lone(runs.folder, winner, "gragg_basedata.har", "gragg_results.har");
    EXPECT_TRUE(runs.inputs_unchanged());
    // No lock file is left but what stood there before.
    for (const std::string& lock : runs.folder.lock_files()) {
        EXPECT_TRUE(obstacles && fs::is_directory(runs.folder.dir.path() / lock)) << lock;
    }
    EXPECT_EQ(runs.folder.lock_files().size(), obstacles ? example_outputs.size() : 0u);
}

TEST_F(SharedFolderE2E, OfEightRunsWritingTheSameFilesOneRunsAndTheOthersAreRefusedLeavingItsFiles) {
    expect_one_runs_and_the_others_are_refused("shared-folder-same", false);
}

// Directories at the names of every output's lock file: the runs claim the
// files with other lock files, and keep each other off them all the same.
TEST_F(SharedFolderE2E, DirectoriesWhereTheLockFilesWouldBeDoNotLetTwoRunsWriteOneFile) {
    expect_one_runs_and_the_others_are_refused("shared-folder-blocked", true);
}

TEST_F(SharedFolderE2E, EightRunsWithOutputsOfTheirOwnAllRunAsTheyWouldAlone) {
    const runs_together runs("shared-folder-own", "d", example_with_own_names());

    for (std::size_t k = 0; k < runs.cmfs.size(); ++k) {
        const test_support::program_result& r = runs.results[k];
        const std::string& cmf = runs.cmfs[k];
        SCOPED_TRACE(cmf);
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
        const std::string stem = cmf.substr(0, 2);
        expect_as_lone(runs.folder, cmf, stem + "_basedata.har", stem + "_results.har");
    }
    EXPECT_TRUE(runs.inputs_unchanged());
    EXPECT_TRUE(runs.folder.lock_files().empty()) << runs.folder.lock_files().front();
}

// A file held by another process, as a run that writes it holds it: the run
// that comes to it is refused and leaves it as it is; killed with SIGKILL,
// the holder leaves its lock files but no lock, and the next run goes ahead,
// writes all its outputs and takes the lock files away.
TEST_F(SharedFolderE2E, AFileHeldByAKilledRunIsFreeForTheNextRun) {
    const run_folder folder("shared-folder-held");
    const std::vector<std::string> cmfs = folder.write_copies("g", shipped_example());
    const std::string& cmf = cmfs.front();
    folder.dir.write("gragg_basedata.har", "being written by another run");
    const std::map<std::string, std::string> before = folder.contents(read_by(cmfs));
    const auto run = [&] {
        return test_support::run_program({folder.program(), "-cmf", cmf}, folder.dir.path().string());
    };

    test_support::claiming_child other(folder.dir / "gragg_basedata.har");
    ASSERT_TRUE(other.took());
    const std::set<std::string> present = folder.leaves();
    const test_support::program_result refused = run();
    ASSERT_TRUE(refused.exited) << refused.failure << " signal " << refused.signal;
    EXPECT_EQ(refused.exit_status, 1) << refused.out;
    EXPECT_TRUE(has(refused.out, " %% The file \"gragg_basedata.har\"\n     is in use by another run of this program"))
        << refused.out;
    EXPECT_TRUE(has(refused.out, "(E-File in use by another run)")) << refused.out;
    EXPECT_EQ(folder.dir.read("gragg_basedata.har"), "being written by another run");
    // The holder's two lock files beside the file: the first, named after
    // it, and the second, named by a hash of its full name.
    const std::vector<std::string> locks = folder.lock_files();
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_NE(std::find(locks.begin(), locks.end(), ".gragg_basedata.har.lock"), locks.end());
    EXPECT_EQ(std::count_if(locks.begin(), locks.end(),
                            [](const std::string& l) { return std::regex_match(l, std::regex(R"(\.[0-9a-f]{16}\.lock)")); }),
              1);
    // Refused before it wrote anything: no Solution, SLC or Display file of
    // its own either, only the temporary LOG that every stopped run keeps.
    for (const std::string& leaf : folder.leaves()) {
        if (present.count(leaf) == 0) { EXPECT_TRUE(leaf.starts_with("zvxx") && leaf.ends_with(".log")) << leaf; }
    }

    other.kill();
    const test_support::program_result next = run();
    ASSERT_TRUE(next.exited) << next.failure << " signal " << next.signal;
    EXPECT_EQ(next.exit_status, 0) << next.out;
    EXPECT_TRUE(has(next.out, e2e::run_completed)) << next.out;
    expect_as_lone(folder, cmf, "gragg_basedata.har", "gragg_results.har");
    EXPECT_EQ(folder.contents(read_by(cmfs)), before);
    EXPECT_TRUE(folder.lock_files().empty()) << folder.lock_files().front();
}

// What may stand at the name of a file's lock file, or keep a lock file from
// being made beside it: each makes the run claim the file with another lock
// file, which keeps a second run off the file as the lock file beside it
// would. A process that holds the claim, as a run that writes the file holds
// it, has the run refused, naming the file, before it touches anything; once
// that process is killed the next run goes ahead, says which lock file it
// took instead, and leaves what stood there as it was.
struct obstacle_case {
    const char* what;
    std::string file;  // the output whose lock file is in the way
    std::function<void(const fs::path& lock)> make;
    bool needs_root = false;  // only root can make it
    // What the run says of it, where the case pins it.
    std::string says = {};
    // The lock file is then made immutable (where the file system allows
    // it), and made mutable again at the end.
    bool immutable = false;
};

// What stands at a path, for comparing before and after.
std::string what_stands_at(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISLNK(st.st_mode)) return "a link to " + fs::read_symlink(path).string();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return "a file holding '" + text.str() + "'";
}

TEST_F(SharedFolderE2E, WhereNoLockFileCanBeMadeBesideAFileAnotherStillKeepsASecondRunFromIt) {
    // A results file whose lock file's name would pass the 255 bytes of a
    // file name.
    const std::string long_results = std::string(251, 'r') + ".har";
    const std::vector<obstacle_case> cases = {
        {"directory", "gragg_basedata.har", [](const fs::path& lock) { fs::create_directory(lock); }},
        {"named pipe", "gragg_basedata.har", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
        {"dangling link", "gragg_basedata.har", [](const fs::path& lock) { fs::create_symlink("nowhere", lock); }},
        {"link to a file", "gragg_basedata.har",
         [](const fs::path& lock) {
             std::ofstream(lock.parent_path() / "target") << "a file of the user's";
             fs::create_symlink("target", lock);
         }},
        {"file with contents", "gragg_basedata.har",
         [](const fs::path& lock) { std::ofstream(lock) << "notes of the user's"; }},
        {"name too long", long_results, [](const fs::path&) {}},
        // An empty lock file of another user (nobody's) in a shared folder
        // is not trusted: that user could hold a lock on it, or remove it,
        // at any time. It is left there.
        {"lock file of another user", "gragg_basedata.har",
         [](const fs::path& lock) {
             std::ofstream{lock};
             ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
             fs::permissions(lock, fs::perms::all);
         },
         true},
        // An empty lock file of the user's that cannot be opened for
        // writing: the run says so, not that its folder cannot be written.
        {"immutable lock file of the user's", "gragg_basedata.har", [](const fs::path& lock) { std::ofstream{lock}; },
         true, "the file of that name cannot be opened for writing (Operation not permitted).", true},
    };
    const bool immutable_allowed = test_support::immutable_files_allowed(fs::temp_directory_path());
    for (const obstacle_case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) continue;
        const run_folder folder("shared-folder-obstacle");
        std::string cmf = shipped_example();
        if (c.file == long_results) {
            const std::size_t at = cmf.find("= gragg_results.har ;");
            ASSERT_NE(at, std::string::npos);
            cmf.replace(at, 21, "= " + long_results + " ;");
        }
        folder.dir.write("g1.cmf", cmf);
        folder.dir.write(c.file, "being written by another run");
        const fs::path lock = folder.dir.path() / ("." + c.file + ".lock");
        c.make(lock);
        if (c.immutable && !immutable_allowed) {
            std::cout << "[ NOT RUN  ] " << c.what << ": the file system has no immutable files\n";
            continue;
        }
        // Made mutable again however the case ends, so that its folder goes.
        struct mutable_again {
            fs::path lock;
            ~mutable_again() {
                if (!lock.empty()) test_support::set_immutable(lock, false);
            }
        } const again{c.immutable ? lock : fs::path()};
        if (c.immutable) {
            ASSERT_EQ(test_support::set_immutable(lock, true), 0);
        }
        const std::string obstacle = what_stands_at(lock);
        const std::string target = what_stands_at(folder.dir.path() / "target");
        const std::string nowhere = what_stands_at(folder.dir.path() / "nowhere");
        const std::map<std::string, std::string> before = folder.contents(read_by({"g1.cmf"}));
        const auto run = [&] {
            return test_support::run_program({folder.program(), "-cmf", "g1.cmf"}, folder.dir.path().string());
        };

        test_support::claiming_child other(folder.dir / c.file);
        ASSERT_TRUE(other.took());
        const test_support::program_result refused = run();
        ASSERT_TRUE(refused.exited) << refused.failure << " signal " << refused.signal;
        EXPECT_EQ(refused.exit_status, 1) << refused.out;
        EXPECT_EQ(refused_files(refused.out), std::vector<std::string>{c.file}) << refused.out;
        EXPECT_TRUE(has(refused.out, "(E-File in use by another run)")) << refused.out;
        EXPECT_EQ(folder.dir.read(c.file), "being written by another run");

        other.kill();
        const test_support::program_result next = run();
        ASSERT_TRUE(next.exited) << next.failure << " signal " << next.signal;
        EXPECT_EQ(next.exit_status, 0) << next.out;
        EXPECT_TRUE(has(next.out, e2e::run_completed)) << next.out;
        EXPECT_TRUE(has(next.out, " %% Warning. The file \"" + c.file + "\" that this run writes\n     cannot be claimed"))
            << next.out;
        EXPECT_TRUE(has(next.out, "The run claims it with the lock file")) << next.out;
        if (!c.says.empty()) {
            EXPECT_TRUE(has(e2e::flowed(next.out), c.says)) << next.out;
        }
        if (c.file != long_results) expect_as_lone(folder, "g1.cmf", "gragg_basedata.har", "gragg_results.har");
        EXPECT_EQ(folder.contents(read_by({"g1.cmf"})), before);
        // What stood in the way stands as it was, and the lock files that
        // carried the claims are gone.
        EXPECT_EQ(what_stands_at(lock), obstacle);
        EXPECT_EQ(what_stands_at(folder.dir.path() / "target"), target);
        EXPECT_EQ(what_stands_at(folder.dir.path() / "nowhere"), nowhere);
        std::vector<std::string> expected_locks;
        if (obstacle != "nothing") expected_locks.push_back(lock.filename().string());
        EXPECT_EQ(folder.lock_files(), expected_locks);
    }
}

// A hundred runs of the toy refused in one folder, each because another
// process holds its updated data file as a run that writes it holds it:
// each keeps its temporary LOG as the record of the run and names it on its
// last line. Once every name for a temporary LOG is taken, a run takes over
// the oldest that an ended run kept, saying so, so that the next run after
// them starts and ends well, and leaves no temporary LOG of its own. The
// temporary LOG of a run that goes on (its name held as that run holds it)
// and a file of the user's own at a temporary name stay as they were, though
// both are older than any record.
TEST(TemporaryLogs, AHundredRefusedRunsLeaveAFolderWhereTheNextRunStartsAndEndsWell) {
    const test_support::temp_dir dir("temporary-logs");
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("sim.cmf", "auxiliary files = toy ;\nverbal description = toy run ;\nfile TOYDATA = toydata.har ;\n"
                         "updated file TOYDATA = toyupd.har ;\nmethod = johansen ;\n"
                         "exogenous p_X ;\nrest endogenous ;\nshock p_X = uniform 1 ;\n");
    const std::string live_log = "\n This Zelvaro log file was created by a run that goes on\n";
    dir.write("zvxx1.log", live_log);
    const test_support::claiming_child live(dir / "zvxx1.log");
    ASSERT_TRUE(live.took());
    dir.write("zvxx5.log", "notes of the user's\n");
    const auto run = [&] {
        return test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    };
    const std::regex named(R"re(\(Output has also been written to log file '([^']+)'\.\)\s*$)re");

    // The names the runs take, in order: the free ones, the last resort, then
    // the oldest records.
    std::vector<std::string> names;
    for (int k = 2; k <= 99; ++k) {
        const std::string digits = std::to_string(k);
        if (k != 5) names.push_back(std::string("zvxxx").substr(0, 5 - digits.size()) + digits + ".log");
    }
    names.push_back("zvxxx.log");
    names.insert(names.end(), {"zvxx2.log", "zvxx3.log", "zvxx4.log"});

    std::vector<std::string> kept;
    {
        const test_support::claiming_child other(dir / "toyupd.har");
        ASSERT_TRUE(other.took());
        for (std::size_t k = 0; k < 100; ++k) {
            SCOPED_TRACE("refused run " + std::to_string(k + 1));
            const test_support::program_result r = run();
            ASSERT_TRUE(r.exited) << r.failure;
            ASSERT_EQ(r.exit_status, 1) << r.out;
            ASSERT_TRUE(has(r.out, "(E-File in use by another run)")) << r.out;
            std::smatch m;
            const std::string out = e2e::flowed(r.out);
            ASSERT_TRUE(std::regex_search(out, m, named)) << r.out;
            EXPECT_EQ(fs::path(m[1].str()).filename().string(), names[k]) << r.out;
            EXPECT_EQ(has(r.out, "%% Every name for a temporary LOG file is taken"), k >= 98) << r.out;
            kept.push_back(names[k]);
        }
    }

    const test_support::program_result next = run();
    ASSERT_TRUE(next.exited) << next.failure;
    EXPECT_EQ(next.exit_status, 0) << next.out;
    EXPECT_TRUE(has(next.out, e2e::run_completed)) << next.out;
    EXPECT_TRUE(has(e2e::flowed(next.out), "%% Every name for a temporary LOG file is taken: this run takes the "
                                           "name '" + names[100] + "', and replaces the temporary LOG that an "
                                           "earlier run kept there."))
        << next.out;
    EXPECT_FALSE(fs::exists(dir.path() / names[100]));
    EXPECT_EQ(dir.read("zvxx1.log"), live_log);
    EXPECT_EQ(dir.read("zvxx5.log"), "notes of the user's\n");
    // Every other record is whole: the refusal of the run that kept it.
    for (std::size_t k = 3; k < kept.size(); ++k) {
        EXPECT_TRUE(has(dir.read(kept[k]), "(E-File in use by another run)")) << kept[k];
    }
    std::size_t logs = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) logs += e.path().extension() == ".log";
    EXPECT_EQ(logs, 2 + names.size() - 4);
}

}  // namespace
}  // namespace shared_folder_e2e
