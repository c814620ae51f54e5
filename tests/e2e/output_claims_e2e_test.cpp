// The claims on a run's outputs, seen from outside: a run holds one
// descriptor for each output it claims, so that the examples run within a
// small limit of open files and a run writes hundreds of text files; runs
// killed with SIGKILL leave nothing in the user's shared folders of lock
// files once a later run has looked there; and a run that sees the output's
// folder under another path, with a /tmp and a home folder of its own, meets
// the claim all the same.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/apart.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace output_claims_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::has;

// The program with its auxiliary files and the shipped examples in `into`.
void copy_program_and_examples(const fs::path& into) {
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) fs::copy_file(e2e::built(f), into / f);
    ASSERT_EQ(e2e::copy_example_files(into, {".har", ".cmf", ".txt"}), "");
}

// Drops the lines of the Command file `cmf` that hold `part`.
void drop_lines(const fs::path& cmf, const std::string& part) {
    std::ifstream in(cmf);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (!has(line, part)) kept += line + "\n";
    }
    in.close();
    std::ofstream(cmf) << kept;
}

// Runs the program on `cmf` in `dir` with at most `open_files` files open:
// the limit is set in this process while the program starts, which takes it
// over, and set back at once.
test_support::program_result run_with_open_files(const fs::path& dir, const std::string& cmf, rlim_t open_files) {
    struct rlimit before {};
    ::getrlimit(RLIMIT_NOFILE, &before);
    struct rlimit limited = before;
    limited.rlim_cur = std::min(open_files, before.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limited);
    test_support::running_program run({(dir / "brantel_old").string(), "-cmf", cmf}, dir.string());
    ::setrlimit(RLIMIT_NOFILE, &before);
    return run.wait(std::chrono::seconds(600));
}

// An example (its dump left out, where it has one) run again over the
// outputs of a run before, now with 64 files open at most: every output is
// claimed on one descriptor of its own, and the run ends well.
TEST(OutputClaimsE2E, TheExamplesRunOverTheirOutputsWithSixtyFourOpenFiles) {
    for (const char* cmf : {"gragg.cmf", "every_output.cmf"}) {
        SCOPED_TRACE(cmf);
        const test_support::temp_dir dir("claims-open-files");
        copy_program_and_examples(dir.path());
        drop_lines(dir.path() / cmf, "debug options = 248");
        const test_support::program_result first = run_with_open_files(dir.path(), cmf, 1024);
        ASSERT_EQ(first.exit_status, 0) << first.out;
        const test_support::program_result again = run_with_open_files(dir.path(), cmf, 64);
        ASSERT_TRUE(again.exited) << again.failure << " signal " << again.signal;
        EXPECT_EQ(again.exit_status, 0) << again.out;
        EXPECT_TRUE(has(again.out, e2e::run_completed)) << again.out;
        EXPECT_FALSE(has(again.out, "Too many open files")) << again.out;
    }
}

// The extras example with 400 more text files, at the usual limit of 1024
// open files.
TEST(OutputClaimsE2E, ARunWritesFourHundredMoreTextFilesAtTheUsualLimit) {
    const test_support::temp_dir dir("claims-many-files");
    copy_program_and_examples(dir.path());
    {
        std::ofstream more(dir.path() / "extras.cmf", std::ios::app);
        for (int k = 1; k <= 400; ++k) {
            more << "xfile (new, text) XT" << k << " \"more_" << k << ".txt\" ;\nxwrite (all, r, REG) PCROPr(r) to file XT"
                 << k << " ;\n";
        }
    }
    const test_support::program_result r = run_with_open_files(dir.path(), "extras.cmf", 1024);
    ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "more_400.txt"));
}

// A run of the program set apart as `how` says, started without a Command
// file in `workdir`: it claims its temporary LOG file and waits at its
// options screen for an answer from its terminal (a pipe that is never
// written to), until it is killed.
class waiting_run {
public:
    waiting_run(const std::string& program, const std::string& workdir, const test_support::apart& how,
                const fs::path& out) {
        int input[2];
        if (::pipe(input) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log < 0 || !test_support::set_apart(how) || ::dup2(input[0], 0) < 0 || ::dup2(log, 1) < 0 ||
                ::dup2(log, 2) < 0 || ::chdir(workdir.c_str()) != 0) {
                ::_exit(127);
            }
            ::close(input[1]);
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            ::execv(program.c_str(), argv);
            ::_exit(127);
        }
        ::close(input[0]);
        input_ = input[1];
        // At most a minute for it to come to its options screen.
        for (int k = 0; k < 3000; ++k) {
            std::ifstream in(out);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (has(text, "Finish option selection")) {
                waiting_ = true;
                break;
            }
            if (::waitpid(pid_, nullptr, WNOHANG) != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~waiting_run() { kill(); }
    waiting_run(const waiting_run&) = delete;
    waiting_run& operator=(const waiting_run&) = delete;

    bool waiting() const { return waiting_; }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    bool waiting_ = false;
};

// The names in `folder` ("" for none there).
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator e(folder, ec), end; !ec && e != end; e.increment(ec)) {
        names.push_back(e->path().filename().string());
    }
    return names;
}

// Three runs killed in folders that are then removed: the lock files they
// held in the user's shared folders of lock files (under /tmp and in the
// home folder, here folders of the test's own) go when a later run, in
// another folder, claims its outputs, and that run takes its own away at
// its end.
TEST(OutputClaimsE2E, RunsKilledInRemovedFoldersLeaveNothingInTheSharedFolders) {
    const test_support::temp_dir tmp("claims-killed-tmp");
    const test_support::temp_dir home("claims-killed-home");
    if (!test_support::apart_available(tmp.path().string())) GTEST_SKIP() << "needs root and mount namespaces";
    fs::permissions(tmp.path(), fs::perms::all | fs::perms::sticky_bit);
    // The home folder first: the test's folders are under the machine's /tmp.
    const test_support::apart how{{{home.path().string(), "/root"}, {tmp.path().string(), "/tmp"}}, std::nullopt};
    // All made at once, so that no folder takes the place (the inode) of a
    // removed one, and its run meets nothing of the killed runs'.
    for (const char* folder : {"first", "second", "third", "later"}) {
        fs::create_directory(tmp.path() / folder);
        copy_program_and_examples(tmp.path() / folder);
    }
    for (const char* folder : {"first", "second", "third"}) {
        SCOPED_TRACE(folder);
        waiting_run run(std::string("/tmp/") + folder + "/brantel_old", std::string("/tmp/") + folder, how,
                        tmp.path() / (std::string(folder) + ".out"));
        ASSERT_TRUE(run.waiting());
        run.kill();
        fs::remove_all(tmp.path() / folder);
    }
    const fs::path tmp_locks = tmp.path() / ".brantel_old-claims-0";
    const fs::path home_locks = home.path() / ".brantel_old-claims";
    ASSERT_FALSE(names_in(tmp_locks).empty() && names_in(home_locks).empty()) << "the killed runs left no lock files";

    test_support::running_program later({"/tmp/later/brantel_old", "-cmf", "johansen.cmf"}, "/tmp/later", how);
    const test_support::program_result r = later.wait(std::chrono::seconds(600));
    ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    for (const fs::path& folder : {tmp_locks, home_locks}) {
        SCOPED_TRACE(folder);
        for (const std::string& left : names_in(folder)) ADD_FAILURE() << "left: " << left;
    }
}

// Run A holds its temporary LOG file, and the first lock file beside it is
// removed; run B, with a /tmp and a home folder of its own, sees A's folder
// under another path and names the same file for its LOG: it meets A's
// claim at the second lock file beside the file, which is named by the
// folder itself, and is refused.
TEST(OutputClaimsE2E, ARunThatSeesTheFolderUnderAnotherPathMeetsTheClaim) {
    const test_support::temp_dir work("claims-bound-work");
    const test_support::temp_dir tmp("claims-bound-tmp");
    const test_support::temp_dir home("claims-bound-home");
    if (!test_support::apart_available(work.path().string())) GTEST_SKIP() << "needs root and mount namespaces";
    copy_program_and_examples(work.path());
    waiting_run a(work / "brantel_old", work.path().string(), test_support::apart{}, tmp.path() / "a.out");
    ASSERT_TRUE(a.waiting());
    ASSERT_TRUE(fs::exists(work.path() / "zvxx1.log"));
    ASSERT_TRUE(fs::remove(work.path() / ".zvxx1.log.lock"));

    fs::create_directory(tmp.path() / "elsewhere");
    {
        std::ofstream cmf(work.path() / "johansen.cmf", std::ios::app);
        cmf << "log file = zvxx1.log ;\n";
    }
    const std::string log_before = work.read("zvxx1.log");
    const test_support::apart how{{{work.path().string(), (tmp.path() / "elsewhere").string()},
                                   {home.path().string(), "/root"},
                                   {tmp.path().string(), "/tmp"}},
                                  std::nullopt};
    test_support::running_program b({"/tmp/elsewhere/brantel_old", "-cmf", "johansen.cmf"}, "/tmp/elsewhere", how);
    const test_support::program_result r = b.wait(std::chrono::seconds(600));
    ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "is in use by another run of this program")) << r.out;
    EXPECT_EQ(work.read("zvxx1.log"), log_before);
}

}  // namespace
}  // namespace output_claims_e2e_test
