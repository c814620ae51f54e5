// Runs of one user beside what another user does, where the lock files
// beside the outputs cannot be had: in a folder that both may write in
// (mode 1777, like a shared /tmp), the other user has made directories at
// the names of every output's lock files, so that the runs claim their
// outputs with lock files in a folder of the user's own. Nothing that the
// other user does there makes a run fail, be refused or lose an output: a
// second run of the user with the same outputs is refused while the first
// holds them, the first ends as a lone run would, and a run that no lock can
// protect says so, and why. Each process runs in a /tmp of the test's own
// (a folder of the test mounted at /tmp, in a mount namespace of its own),
// as the user it stands for; the test process itself stays root.
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_claims.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/apart.h"
#include "tests/support/file_digest.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"

namespace other_users_e2e {
namespace {

namespace fs = std::filesystem;
using e2e::has;

// The user whose runs are watched, and another user.
constexpr uid_t user = 64101;
constexpr uid_t other_user = 65534;

const model::brantel::SyntheticOptions data{1000, 20};
// The shipped Gragg example's data and text outputs.
const std::vector<std::string> outputs = {"gragg_basedata.har", "gragg_results.har", "gragg_tables.csv",
                                          "gragg_markets.txt", "gragg_prices.gms"};
// Where the runs see their folder, and the program in it.
const std::string work = "/tmp/shared";
const std::string program = work + "/brantel_old";

std::string shipped_example() {
    std::ifstream in(e2e::binary_dir() / "examples" / "gragg.cmf", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A /tmp of the test's own, with a shared folder (mode 1777) that holds the
// program, its auxiliary files, the synthetic data and the Gragg example as
// g1.cmf and g2.cmf; and a folder to stand for root's home folder.
struct private_machine {
    explicit private_machine(const std::string& prefix) : dir(prefix) {
        fs::create_directories(shared());
        fs::create_directory(home());
        fs::permissions(tmp(), fs::perms::all | fs::perms::sticky_bit);
        fs::permissions(shared(), fs::perms::all | fs::perms::sticky_bit);
        fs::permissions(home(), fs::perms::owner_all);
        for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
            fs::copy_file(e2e::built(f), shared() / f);
        }
        model::brantel::write_synthetic_data(e2e::brantel_description(), shared(), data);
        for (const char* cmf : {"g1.cmf", "g2.cmf"}) std::ofstream(shared() / cmf) << shipped_example();
    }
    fs::path tmp() const { return dir.path() / "tmp"; }
    fs::path shared() const { return tmp() / "shared"; }
    fs::path home() const { return dir.path() / "root-home"; }
    // How a process of `who` is set apart: root's home, and this /tmp
    // (last, since the folders of the test are under the machine's /tmp).
    test_support::apart as(uid_t who) const {
        test_support::apart how{{{home().string(), "/root"}, {tmp().string(), "/tmp"}}, std::nullopt};
        if (who != 0) how.user = who;
        return how;
    }
    test_support::program_result run(uid_t who, const std::string& cmf) const {
        test_support::running_program p({program, "-cmf", cmf}, work, as(who));
        return p.wait(std::chrono::seconds(600));
    }
    // The digest of an output, its time stamps made constant.
    std::uint64_t digest(const std::string& leaf) const {
        return test_support::output_digest(shared() / leaf, {program, work, "g1.cmf"});
    }

    test_support::temp_dir dir;
};

// Makes directories at the names of both lock files beside every output, as
// the other user: the second name is the one a claim takes when the first is
// a directory, which a claim of the other user's finds out and lets go.
int block_lock_files_beside() {
    for (const std::string& leaf : outputs) {
        const std::string name = work + "/" + leaf;
        if (::mkdir((work + "/." + leaf + ".lock").c_str(), 0755) != 0) return 1;
        platform::claim_detail d;
        if (platform::claim_output_file(name, d) != platform::claim_result::taken) return 2;
        platform::release_output_claims();
        if (::mkdir(d.lock.c_str(), 0755) != 0) return 3;
    }
    return 0;
}

// As the other user, tries to remove, and to lock, every file of the folders
// of lock files under /tmp: the number of files it could remove or lock.
int remove_or_lock_every_lock_file() {
    int done = 0;
    std::error_code ec;
    for (const fs::directory_entry& folder : fs::directory_iterator("/tmp", ec)) {
        if (!folder.path().filename().string().starts_with(".brantel_old-claims")) continue;
        std::error_code inner;
        for (const fs::directory_entry& f : fs::directory_iterator(folder.path(), inner)) {
            const int fd = ::open(f.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ++done;
            if (fd >= 0) ::close(fd);
            if (::unlink(f.path().c_str()) == 0) ++done;
        }
    }
    return done == 0 ? 0 : 10;
}

// Whether process `pid` holds a lock (flock) on a file of `folder`.
bool holds_lock_in(pid_t pid, const fs::path& folder) {
    std::vector<struct stat> files;
    std::error_code ec;
    for (const fs::directory_entry& f : fs::directory_iterator(folder, ec)) {
        struct stat st {};
        if (::lstat(f.path().c_str(), &st) == 0) files.push_back(st);
    }
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, advisory, mode, where;
        long holder = 0;
        if (!(words >> number >> kind >> advisory >> mode >> holder >> where) || kind != "FLOCK" || holder != pid) continue;
        unsigned major_number = 0, minor_number = 0;
        unsigned long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &major_number, &minor_number, &inode) != 3) continue;
        for (const struct stat& st : files) {
            if (st.st_ino == inode && major(st.st_dev) == major_number && minor(st.st_dev) == minor_number) return true;
        }
    }
    return false;
}

// Every file that a refusal names, in order.
std::vector<std::string> refused_files(const std::string& out) {
    std::vector<std::string> names;
    const std::regex refusal(R"re( %% The file "([^"]+)"\n +is in use by another run)re");
    for (std::sregex_iterator m(out.begin(), out.end(), refusal), end; m != end; ++m) names.push_back((*m)[1]);
    return names;
}

// What the other user does before the first run (`before`) and while it
// holds its outputs (`meanwhile`); who runs, where the first run's claims
// are carried (the folder as the test sees it, under the machine's own
// /tmp or root's home), what it says of them, and whether a second run of
// the same outputs is refused.
struct case_of_users {
    const char* what;
    std::function<int()> before;
    std::function<int()> meanwhile;
    uid_t runs_as;
    std::function<fs::path(const private_machine&)> claims_in;  // empty: no lock at all
    std::vector<std::string> says;
};

class OtherUsersE2E : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (test_support::sanitizer_build) return;
        lone = std::make_unique<private_machine>("other-users-lone");
        if (!test_support::apart_available(lone->dir.path().string())) return;
        available = true;
        const test_support::program_result r = lone->run(user, "g1.cmf");
        lone_ok = r.exited && r.exit_status == 0 && has(r.out, e2e::run_completed);
        lone_out = r.out;
    }
    static void TearDownTestSuite() { lone.reset(); }
    void SetUp() override {
        if (test_support::sanitizer_build) GTEST_SKIP() << "whole Brantel runs: the release build's";
        if (!available) GTEST_SKIP() << "needs root and mount namespaces, to run processes as other users";
        ASSERT_TRUE(lone_ok) << "the lone run failed:\n" << lone_out;
    }

    static std::unique_ptr<private_machine> lone;
    static bool available;
    static bool lone_ok;
    static std::string lone_out;
};

std::unique_ptr<private_machine> OtherUsersE2E::lone;
bool OtherUsersE2E::available = false;
bool OtherUsersE2E::lone_ok = false;
std::string OtherUsersE2E::lone_out;

TEST_F(OtherUsersE2E, NothingAnotherUserDoesLetsASecondRunWriteOverTheFirstOrStopsTheFirst) {
    const auto users_folder = [](uid_t who) {
        return [who](const private_machine& m) { return m.tmp() / (".brantel_old-claims-" + std::to_string(who)); };
    };
    const std::vector<case_of_users> cases = {
        {"the other user made the old shared folder of lock files first, and removes and locks what it can",
         [] {
             const int blocked = block_lock_files_beside();
             return blocked != 0 ? blocked : ::mkdir("/tmp/.brantel_old-claims", 0777);
         },
         remove_or_lock_every_lock_file, user, users_folder(user),
         {"The run claims it with the lock file '/tmp/.brantel_old-claims-" + std::to_string(user) + "/",
          "That lock file keeps off the other runs of this user only: a run of another user that writes the same "
          "file at the same time is not kept from it."}},
        // Root's folder under /tmp is taken: its runs claim in root's home
        // folder, and still meet there once the name is free again.
        {"the other user took the name of the user's folder, and gives it up while the first run holds its files",
         [] {
             const int blocked = block_lock_files_beside();
             return blocked != 0 ? blocked : ::mkdir("/tmp/.brantel_old-claims-0", 0777);
         },
         [] { return ::rmdir("/tmp/.brantel_old-claims-0") == 0 ? remove_or_lock_every_lock_file() : 20; }, 0,
         [](const private_machine& m) { return m.home() / ".brantel_old-claims"; },
         {"The run claims it with the lock file '/root/.brantel_old-claims/"}},
    };
    for (const case_of_users& c : cases) {
        SCOPED_TRACE(c.what);
        const private_machine machine("other-users");
        ASSERT_EQ(test_support::run_apart(machine.as(other_user), c.before), 0);

        // The first run, stopped once it holds a claim of the user's folder.
        test_support::running_program first({program, "-cmf", "g1.cmf"}, work, machine.as(c.runs_as));
        const fs::path claims = c.claims_in(machine);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        bool held = false;
        while (!(held = holds_lock_in(first.pid(), claims)) && !first.ended() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(held) << "the first run never held a claim in " << claims << ":\n" << first.wait().out;
        first.send(SIGSTOP);

        EXPECT_EQ(test_support::run_apart(machine.as(other_user), c.meanwhile), 0);
        const test_support::program_result second = machine.run(c.runs_as, "g2.cmf");
        first.send(SIGCONT);
        const test_support::program_result ran = first.wait();

        ASSERT_TRUE(second.exited) << second.failure << "\n" << second.out;
        EXPECT_EQ(second.exit_status, 1) << second.out;
        EXPECT_TRUE(has(second.out, "(E-File in use by another run)")) << second.out;
        const std::vector<std::string> named = refused_files(second.out);
        ASSERT_EQ(named.size(), 1u) << second.out;
        EXPECT_NE(std::find(outputs.begin(), outputs.end(), named.front()), outputs.end()) << named.front();

        ASSERT_TRUE(ran.exited) << ran.failure << "\n" << ran.out;
        EXPECT_EQ(ran.exit_status, 0) << ran.out;
        EXPECT_TRUE(has(ran.out, e2e::run_completed)) << ran.out;
        for (const std::string& said : c.says) EXPECT_TRUE(has(e2e::flowed(ran.out), said)) << ran.out;
        for (const char* leaf : {"gragg_basedata.har", "gragg_results.har"}) {
            EXPECT_EQ(machine.digest(leaf), lone->digest(leaf)) << leaf;
        }
        for (const std::string& leaf : outputs) EXPECT_TRUE(fs::exists(machine.shared() / leaf)) << leaf;
        // The lock files that carried the claims are gone; their folder stays.
        EXPECT_TRUE(fs::is_empty(claims)) << claims;
    }
}

// Where another user has taken the name of the user's folder under /tmp and
// the user has no home folder, no lock can be had: the run says so, with why
// for each place it tried, and runs as a lone run does.
TEST_F(OtherUsersE2E, ARunThatNoLockCanProtectSaysWhyAndRuns) {
    const private_machine machine("other-users-none");
    const std::string taken = "/tmp/.brantel_old-claims-" + std::to_string(user);
    ASSERT_EQ(test_support::run_apart(machine.as(other_user), [&] {
                  const int blocked = block_lock_files_beside();
                  return blocked != 0 ? blocked : ::mkdir(taken.c_str(), 0777);
              }),
              0);
    const test_support::program_result r = machine.run(user, "g1.cmf");
    ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "in use by another run")) << r.out;
    const std::string text = e2e::flowed(r.out);
    for (const std::string& leaf : outputs) {
        EXPECT_TRUE(has(text, "%% Warning. No lock file can be had for the file \"" + leaf +
                                  "\" that this run writes (beside it: a directory has that name; in the folder '" +
                                  taken + "': that folder is another user's; in the folder '~/.brantel_old-claims': "
                                  "this user has no home folder of its own): another run that writes the same file "
                                  "at the same time, a run of this user's own included, is not kept from it, and can "
                                  "destroy this run's outputs."))
            << leaf << "\n" << r.out;
    }
    EXPECT_TRUE(has(r.out, "(There were 5 general warnings.)")) << r.out;
    for (const char* leaf : {"gragg_basedata.har", "gragg_results.har"}) {
        EXPECT_EQ(machine.digest(leaf), lone->digest(leaf)) << leaf;
    }
}

}  // namespace
}  // namespace other_users_e2e
