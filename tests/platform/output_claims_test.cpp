// Claims on output files: one process at a time holds a name, whichever way
// the name is spelt; the system lets go of a claim when its process is
// killed, and the next claim takes over the lock file that was left; a
// process removes its own lock files when it lets go, and never uses or
// removes a file that is not a lock file, nor another user's lock file; where
// the lock file beside a file cannot serve, another carries the claim; what
// becomes of that lock file under its holder frees nothing, and two
// processes that claim one file while its lock files change meet.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_claims.h"
#include "tests/support/apart.h"
#include "tests/support/bounded_waits.h"
#include "tests/support/claiming_child.h"
#include "tests/support/immutable_file.h"
#include "tests/support/temp_dir.h"

namespace output_claims_test {
namespace {

namespace fs = std::filesystem;
using platform::claim_result;
using test_support::claiming_child;

claim_result claim(const std::string& name) {
    int error = 0;
    return platform::claim_output_file(name, error);
}

TEST(OutputClaims, ANameHeldByAnotherProcessIsRefusedUnderEverySpellingUntilThatProcessIsKilled) {
    const test_support::temp_dir dir("output-claims-other");
    fs::create_directory(dir.path() / "sub");
    const std::string name = dir / "out.har";
    dir.write("out.har", "written by the other run");
    fs::create_symlink(dir.path() / "out.har", dir.path() / "link.har");
    claiming_child other(name);
    ASSERT_TRUE(other.took());

    for (const std::string& spelling : {name, dir / "sub/../out.har", dir / "link.har"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(claim(spelling), claim_result::held_elsewhere);
    }
    // Another name in the same folder is free.
    EXPECT_EQ(claim(dir / "other.har"), claim_result::taken);

    // Killed, the child leaves its lock file but no lock: the next claim
    // takes the file over, and letting go removes it.
    other.kill();
    const std::string lock = platform::claim_lock_file(name);
    EXPECT_EQ(lock, dir / ".out.har.lock");
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_EQ(claim(dir / "link.har"), claim_result::taken);
    platform::release_output_claims();
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_FALSE(fs::exists(dir / ".other.har.lock"));
    // The claimed file itself is never touched.
    EXPECT_EQ(dir.read("out.har"), "written by the other run");
}

TEST(OutputClaims, OwnClaimsAreKeptUntilLetGoAndOnlyLockFilesAreUsed) {
    const test_support::temp_dir dir("output-claims-own");
    const std::string name = dir / "sim.sl4";
    const std::string lock = dir / ".sim.sl4.lock";

    // Claimed again by its holder, the name stays claimed; its lock file
    // stands while the claim holds, also for a name with no file.
    EXPECT_EQ(claim(name), claim_result::taken);
    EXPECT_EQ(claim(name), claim_result::taken);
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_FALSE(fs::exists(name));
    {
        claiming_child other(name);
        EXPECT_FALSE(other.took());
    }
    platform::release_output_claim(name);
    EXPECT_FALSE(fs::exists(lock));
    {
        claiming_child other(name);
        EXPECT_TRUE(other.took());
    }

    // A name without a file name part has no lock.
    int error = 0;
    EXPECT_EQ(platform::claim_output_file("", error), claim_result::unavailable);
    EXPECT_EQ(error, EINVAL);
}

std::size_t open_descriptors() {
    std::size_t n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
    return n;
}

// Each claim holds one descriptor, on the lock file beside its file, which
// carries both its names; the folders of the user's lock files take one
// each for the whole run.
TEST(OutputClaims, AClaimHoldsOneDescriptor) {
    const test_support::temp_dir dir("output-claims-descriptors");
    constexpr std::size_t claimed = 20;
    // What the system keeps open once asked for the user's home folder.
    ASSERT_EQ(claim(dir / "first.har"), claim_result::taken);
    platform::release_output_claims();
    const std::size_t before = open_descriptors();
    for (std::size_t k = 0; k < claimed; ++k) ASSERT_EQ(claim(dir / ("out" + std::to_string(k) + ".har")), claim_result::taken);
    EXPECT_LE(open_descriptors(), before + claimed + 3);
    EXPECT_TRUE(fs::exists(dir.path() / ".out7.har.lock"));
    platform::release_output_claims();
    EXPECT_EQ(open_descriptors(), before);
}

// A holder's note in the lock file beside a file: a run that takes the claim
// afresh over a holder that was killed finds the note, under whatever
// spelling of the name; a lock file left empty, or a claim this process
// held already, gives none; the note does not make the lock file "a file
// with contents"; a name this process has no claim on takes no note.
struct note_case {
    const char* what;
    const char* written;  // the killed holder's note (nullptr: it writes none)
    const char* spelling;  // how the next claim names the file, in the folder
    bool claim_twice;      // the next claim is asked for again before the note is read
    const char* found;
};

TEST(OutputClaims, AKilledHoldersNoteIsFoundByTheNextClaimOnly) {
    const std::vector<note_case> cases = {
        {"a note", "made by step 3\nof 5\n", "out.har", false, "made by step 3\nof 5\n"},
        {"a note, the name spelt another way", "x", "sub/../out.har", false, "x"},
        {"a note emptied again", "", "out.har", false, ""},
        {"no note", nullptr, "out.har", false, ""},
        {"a note, the claim asked for twice", "y", "out.har", true, "y"},
    };
    for (const note_case& c : cases) {
        SCOPED_TRACE(c.what);
        const test_support::temp_dir dir("output-claims-note");
        fs::create_directory(dir.path() / "sub");
        const std::string name = dir / "out.har";
        const pid_t holder = ::fork();
        if (holder == 0) {
            int error = 0;
            if (platform::claim_output_file(name, error) != claim_result::taken) ::_exit(1);
            if (c.written != nullptr && !platform::write_claim_note(dir / "sub/../out.har", "a longer note first")) {
                ::_exit(2);
            }
            if (c.written != nullptr && !platform::write_claim_note(name, c.written)) ::_exit(3);
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(holder, &status, 0), holder);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the holder ended with " << status;
        const std::string spelling = dir / c.spelling;
        EXPECT_FALSE(platform::write_claim_note(spelling, "none held"));
        EXPECT_EQ(platform::claim_note_found(spelling), "");
        platform::claim_detail d;
        ASSERT_EQ(platform::claim_output_file(spelling, d), claim_result::taken);
        EXPECT_EQ(d.problem, platform::lock_problem::none);
        if (c.claim_twice) {
            EXPECT_EQ(claim(name), claim_result::taken);
        }
        EXPECT_EQ(platform::claim_note_found(spelling), c.found);
        EXPECT_TRUE(platform::write_claim_note(spelling, "mine"));
        // This run's own note stands in its place from now on.
        EXPECT_EQ(platform::claim_note_found(spelling), "");
        {
            claiming_child other(name);
            EXPECT_FALSE(other.took());
        }
        platform::release_output_claims();
        EXPECT_FALSE(fs::exists(dir / ".out.har.lock"));
    }
    // A killed holder's note that the next holder lets go of without writing
    // its own stays in the lock file, for the run after it.
    const test_support::temp_dir dir("output-claims-note-kept");
    const std::string name = dir / "out.har";
    const pid_t holder = ::fork();
    if (holder == 0) {
        int error = 0;
        if (platform::claim_output_file(name, error) != claim_result::taken) ::_exit(1);
        if (!platform::write_claim_note(name, "left for the next\n")) ::_exit(2);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ASSERT_EQ(claim(name), claim_result::taken);
    platform::release_output_claims();
    ASSERT_TRUE(fs::exists(dir / ".out.har.lock"));
    ASSERT_EQ(claim(name), claim_result::taken);
    EXPECT_EQ(platform::claim_note_found(name), "left for the next\n");
    EXPECT_TRUE(platform::write_claim_note(name, ""));
    platform::release_output_claims();
    EXPECT_FALSE(fs::exists(dir / ".out.har.lock"));
}

// Where the lock file beside a file cannot carry its claim, the claim is
// carried by the next lock file of the order that can: one in the same
// folder, then one in the user's own folder of lock files. Another process that
// claims the name meets the claim there; what stood at the lock file's name
// is neither used nor changed, and the lock files that carried the claim go
// when it is let go.
TEST(OutputClaims, ALockFileThatCannotServeGivesWayToTheNextThatCan) {
    const test_support::temp_dir dir("output-claims-fallback");
    const std::string name = dir / "kept.har";
    fs::create_directory(dir.path() / "sub");
    dir.write(".kept.har.lock", "a file of the user's");

    platform::claim_detail first;
    ASSERT_EQ(platform::claim_output_file(name, first), claim_result::taken);
    EXPECT_TRUE(first.fresh);
    EXPECT_EQ(first.problem, platform::lock_problem::not_empty);
    EXPECT_EQ(first.first_lock, dir / ".kept.har.lock");
    EXPECT_EQ(fs::path(first.lock).parent_path(), dir.path());
    EXPECT_TRUE(fs::is_regular_file(first.lock));
    {
        claiming_child other(name);
        EXPECT_FALSE(other.took());
    }
    // Taken again, the claim says nothing new.
    platform::claim_detail again;
    EXPECT_EQ(platform::claim_output_file(name, again), claim_result::taken);
    EXPECT_FALSE(again.fresh);
    EXPECT_EQ(again.lock, first.lock);
    platform::release_output_claim(name);
    EXPECT_FALSE(fs::exists(first.lock));

    // Neither lock file of the folder can serve: the one in the user's own
    // folder under /tmp does.
    fs::create_directory(first.lock);
    platform::claim_detail shared;
    ASSERT_EQ(platform::claim_output_file(name, shared), claim_result::taken);
    EXPECT_EQ(fs::path(shared.lock).parent_path(), fs::path("/tmp/.brantel_old-claims-" + std::to_string(::geteuid())));
    EXPECT_TRUE(shared.users_own);
    {
        claiming_child other(dir / "sub/../kept.har");
        EXPECT_FALSE(other.took());
    }
    platform::release_output_claims();
    EXPECT_FALSE(fs::exists(shared.lock));
    EXPECT_EQ(dir.read(".kept.har.lock"), "a file of the user's");
    EXPECT_TRUE(fs::is_directory(first.lock));
}

// What may become of the first lock file beside a file while another
// process holds the claim on it; that process holds the claim in every
// other place that can carry it too, so the name stays claimed. Once the
// holder is gone the name is free, and where the first lock file cannot
// serve the claim says truly why.
struct lock_file_fate {
    const char* what;
    // Does it to the lock file; false where the system does not allow it.
    std::function<bool(const fs::path& lock)> befall;
    platform::lock_problem problem;  // why the lock file then cannot serve
    int error;                       // the system's reason for that, where it gives one
};

TEST(OutputClaims, AClaimHoldsWhateverBecomesOfTheFirstLockFileUnderIt) {
    const std::vector<lock_file_fate> fates = {
        {"removed", [](const fs::path& lock) { return fs::remove(lock); }, platform::lock_problem::none, 0},
        {"replaced by a folder",
         [](const fs::path& lock) { return fs::remove(lock) && fs::create_directory(lock); },
         platform::lock_problem::directory, EISDIR},
        {"made immutable", [](const fs::path& lock) { return test_support::set_immutable(lock, true) == 0; },
         platform::lock_problem::cannot_open, EPERM},
    };
    for (const lock_file_fate& f : fates) {
        SCOPED_TRACE(f.what);
        const test_support::temp_dir dir("output-claims-fate");
        const std::string name = dir / "out.har";
        const fs::path lock = dir.path() / ".out.har.lock";
        {
            claiming_child holder(name);
            ASSERT_TRUE(holder.took());
            if (!f.befall(lock)) {
                std::cout << "[ NOT RUN  ] " << f.what << ": the system does not allow it here\n";
                continue;
            }
            EXPECT_EQ(claim(name), claim_result::held_elsewhere);
            claiming_child second(name);
            EXPECT_FALSE(second.took());
        }
        platform::claim_detail d;
        EXPECT_EQ(platform::claim_output_file(name, d), claim_result::taken);
        EXPECT_EQ(d.problem, f.problem);
        EXPECT_EQ(d.first_error, f.error);
        platform::release_output_claims();
        test_support::set_immutable(lock, false);
    }
}

// An empty lock file that another user made in a shared folder is not
// trusted, even open to all: that user could hold a lock on it for ever, or
// remove it under a run. The claim goes to the next lock file, and the
// other user's is left where it was.
TEST(OutputClaims, AnotherUsersLockFileIsNeitherUsedNorRemoved) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another user can only be made as root";
    const test_support::temp_dir dir("output-claims-user");
    const std::string name = dir / "shared.har";
    const std::string lock = dir / ".shared.har.lock";
    dir.write(".shared.har.lock", "");
    ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
    fs::permissions(lock, fs::perms::all);
    platform::claim_detail d;
    ASSERT_EQ(platform::claim_output_file(name, d), claim_result::taken);
    EXPECT_NE(d.lock, lock);
    EXPECT_EQ(fs::path(d.lock).parent_path(), dir.path());
    EXPECT_EQ(d.problem, platform::lock_problem::others_file);
    {
        claiming_child other(name);
        EXPECT_FALSE(other.took());
    }
    platform::release_output_claims();
    EXPECT_TRUE(fs::exists(lock));
}

// Makes directories at the names of both lock files beside `name`: the
// first, and the one a claim takes when the first is a directory, which a
// claim finds out and lets go at once. The second is named by the folder
// itself, so it may be blocked already, under another path of the folder.
bool block_lock_files_beside(const std::string& name) {
    const fs::path first = platform::claim_lock_file(name);
    fs::create_directory(first);
    platform::claim_detail d;
    if (platform::claim_output_file(name, d) != claim_result::taken) return false;
    platform::release_output_claims();
    if (fs::path(d.lock).parent_path() != first.parent_path()) return true;
    return fs::create_directory(d.lock);
}

// Makes `tmp`, a /tmp of the test's own, and a folder "work" in it, open to
// all with the sticky bit, as a machine's /tmp is.
void open_to_all_with_work_folder(const fs::path& tmp) {
    fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(tmp / "work");
    fs::permissions(tmp / "work", fs::perms::all | fs::perms::sticky_bit);
}

// A claim walks its places one by one, then looks again at each that it
// does not hold. A process that comes to the first lock file beside a file
// while a folder has its name, and another that holds that lock file once
// the folder has gone, meet all the same: here the first is stopped in its
// walk while the second takes its claim, and is then refused. Each runs as
// the user, who has no home folder, in the /tmp and the network namespace
// that the case says.
struct walk_case {
    const char* what;
    bool both_beside_blocked;    // folders at both lock files' names beside the file, not only the first
    bool apart_from_each_other;  // the two have a /tmp and a network namespace of their own each
    // Where the first is stopped: before the `nth` try of the lock file that
    // `at` matches.
    const char* at;
    int nth;
};

// Where a process that walks its claim's places stops, and the pipes that
// tell the test and let it go on. Set in the child before it claims.
struct walk_stop {
    std::regex at;
    int nth = 0;
    int seen = 0;
    int stopped = -1;  // written to when it stops
    int go_on = -1;    // read from to go on
};
walk_stop stop_of_walk;

void stop_in_walk(const std::string& lock) {
    if (!std::regex_match(lock, stop_of_walk.at) || ++stop_of_walk.seen != stop_of_walk.nth) return;
    const char at = 's';
    char go = 0;
    if (::write(stop_of_walk.stopped, &at, 1) != 1 || ::read(stop_of_walk.go_on, &go, 1) != 1) ::_exit(90);
}

// A process set apart as `how` says that claims `name`, stopping where
// `stop` says ("": nowhere), and holds what it took until it is killed. Each
// side keeps only its own ends of the pipes, and every wait for the child is
// bounded: a child that never stops where it was told, or never says what it
// took, fails the test rather than holding it for ever.
class walking_claimer {
public:
    walking_claimer(const test_support::apart& how, const std::string& name, const std::string& stop = "",
                    int nth = 0) {
        if (::pipe(stopped_) != 0 || ::pipe(go_on_) != 0 || ::pipe(result_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const int unused : {stopped_[0], go_on_[1], result_[0]}) ::close(unused);
            if (!test_support::set_apart(how)) ::_exit(91);
            if (!stop.empty()) {
                stop_of_walk = {std::regex(stop), nth, 0, stopped_[1], go_on_[0]};
                platform::set_claim_place_hook(stop_in_walk);
            }
            int error = 0;
            const char taken = platform::claim_output_file(name, error) == claim_result::taken ? 'y' : 'n';
            if (::write(result_[1], &taken, 1) != 1) ::_exit(92);
            for (;;) ::pause();
        }
        for (int* end : {&stopped_[1], &go_on_[0], &result_[1]}) {
            ::close(*end);
            *end = -1;
        }
    }
    ~walking_claimer() {
        if (pid_ > 0) test_support::wait_child_within(pid_, std::chrono::seconds(0));
        for (int* p : {stopped_, go_on_, result_}) {
            for (int k : {0, 1}) {
                if (p[k] >= 0) ::close(p[k]);
            }
        }
    }
    walking_claimer(const walking_claimer&) = delete;
    walking_claimer& operator=(const walking_claimer&) = delete;

    // Waits until it has stopped where it was told; false at once when its
    // claim ends without stopping there.
    bool stopped() {
        if (pid_ <= 0) return false;
        pollfd ends[2] = {{stopped_[0], POLLIN, 0}, {result_[0], POLLIN, 0}};
        const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(test_support::child_wait_limit);
        if (::poll(ends, 2, static_cast<int>(limit.count())) <= 0 || (ends[0].revents & POLLIN) == 0) return false;
        return read_one(stopped_[0]) == 's';
    }
    void go_on() {
        const char go = 'g';
        if (::write(go_on_[1], &go, 1) != 1) ADD_FAILURE() << "the walk could not be let go on";
    }
    // Waits for its claim: whether it took it.
    bool took() { return read_one(result_[0]) == 'y'; }

private:
    char read_one(int fd) const { return pid_ > 0 ? test_support::read_byte_within(fd) : 0; }
    pid_t pid_ = -1;
    int stopped_[2] = {-1, -1};
    int go_on_[2] = {-1, -1};
    int result_[2] = {-1, -1};
};

TEST(OutputClaims, TwoProcessesThatClaimOneFileWhileItsLockFilesChangeMeet) {
    constexpr uid_t user = 64105;
    const test_support::temp_dir dir("output-claims-walk");
    if (!test_support::apart_available(dir.path().string())) GTEST_SKIP() << "needs root and mount namespaces";
    const test_support::own_network first_network;
    const test_support::own_network second_network;
    SKIP_WITHOUT_OWN_NETWORK(first_network);
    SKIP_WITHOUT_OWN_NETWORK(second_network);
    const char* second_beside = R"(/tmp/work/\.[0-9a-f]{16}\.lock)";
    const std::vector<walk_case> cases = {
        // The second, in the same /tmp, holds every place that the first
        // comes to next.
        {"a folder at the first lock file; the first is stopped before the second lock file", false, false,
         second_beside, 1},
        // The first holds places that the second does not see (its /tmp and
        // its network namespace): only its look again at the lock files
        // beside, which the second holds by then, meets the second.
        {"folders at both lock files beside; the first holds its other places and is stopped before it looks at the "
         "first lock file again; the second sees none of those places",
         true, true, R"(/tmp/work/\.out\.har\.lock)", 2},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.what);
        const test_support::temp_dir work("output-claims-walk-work");
        const test_support::temp_dir first_tmp("output-claims-walk-tmp");
        const test_support::temp_dir second_tmp("output-claims-walk-tmp");
        fs::permissions(work.path(), fs::perms::all | fs::perms::sticky_bit);
        // The file's folder at /tmp/work in each /tmp.
        const auto with = [&](const test_support::temp_dir& tmp, const test_support::own_network& network) {
            fs::permissions(tmp.path(), fs::perms::all | fs::perms::sticky_bit);
            fs::create_directories(tmp.path() / "work");
            test_support::apart how{
                {{work.path().string(), (tmp.path() / "work").string()}, {tmp.path().string(), "/tmp"}}, user};
            how.network = network.fd();
            return how;
        };
        const test_support::apart first_apart = with(first_tmp, first_network);
        const test_support::apart second_apart =
            c.apart_from_each_other ? with(second_tmp, second_network) : first_apart;
        const std::string name = "/tmp/work/out.har";
        // Root makes the folders, which the user cannot remove.
        ASSERT_EQ(test_support::run_apart({first_apart.mounts, std::nullopt}, [&] {
                      if (c.both_beside_blocked) return block_lock_files_beside(name) ? 0 : 1;
                      return fs::create_directory(platform::claim_lock_file(name)) ? 0 : 1;
                  }),
                  0);

        walking_claimer first(first_apart, name, c.at, c.nth);
        ASSERT_TRUE(first.stopped());
        // The folders go; the second holds the first lock file and every
        // place it sees, before the first goes on.
        for (const fs::directory_entry& e : fs::directory_iterator(work.path())) fs::remove_all(e.path());
        walking_claimer second(second_apart, name);
        EXPECT_TRUE(second.took());
        first.go_on();
        EXPECT_FALSE(first.took()) << "both hold a claim on one file";
    }
}

// What may stand at the name of the user's folder of lock files under /tmp
// (in a /tmp of the test's own), and what a claim of the user's does with
// it: a lock file there only where no other user can remove, lock or
// replace it; else the claim says why, and is carried by the system's name.
struct users_folder_case {
    const char* what;
    std::function<void(const fs::path& folder, const std::string& lock_leaf)> make;
    claim_result result;
    platform::lock_problem problem;  // why the folder carries no lock
};

TEST(OutputClaims, TheUsersFolderOfLockFilesIsUsedOnlyWhereNoOtherUserCanChangeIt) {
    constexpr uid_t user = 64102;
    constexpr uid_t other = 65534;
    const test_support::temp_dir dir("output-claims-users-folder");
    if (!test_support::apart_available(dir.path().string())) GTEST_SKIP() << "needs root and mount namespaces";
    // The system's names of the claims, the same for every copy of this
    // test, meet no other copy's.
    const test_support::own_network network;
    SKIP_WITHOUT_OWN_NETWORK(network);
    const auto owned = [](const fs::path& path, uid_t by, fs::perms mode) {
        ASSERT_EQ(::chown(path.c_str(), by, by), 0);
        fs::permissions(path, mode);
    };
    const fs::perms open_to_all = fs::perms::all | fs::perms::sticky_bit;
    const std::vector<users_folder_case> cases = {
        {"nothing", [](const fs::path&, const std::string&) {}, claim_result::taken, platform::lock_problem::none},
        {"the user's, for the user alone",
         [&](const fs::path& f, const std::string&) {
             fs::create_directory(f);
             owned(f, user, fs::perms::owner_all);
         },
         claim_result::taken, platform::lock_problem::none},
        {"root's, with the sticky bit",
         [&](const fs::path& f, const std::string&) {
             fs::create_directory(f);
             owned(f, 0, open_to_all);
         },
         claim_result::taken, platform::lock_problem::none},
        // Each run has a lock file of its own there: another user's is
        // passed over, and left.
        {"root's, with the sticky bit, another user's lock file in it",
         [&](const fs::path& f, const std::string& leaf) {
             fs::create_directory(f);
             owned(f, 0, open_to_all);
             std::ofstream{f / leaf};
             owned(f / leaf, other, fs::perms::all);
         },
         claim_result::taken, platform::lock_problem::none},
        {"another user's",
         [&](const fs::path& f, const std::string&) {
             fs::create_directory(f);
             owned(f, other, fs::perms::all);
         },
         claim_result::taken, platform::lock_problem::others_folder},
        {"the user's, others may write in it",
         [&](const fs::path& f, const std::string&) {
             fs::create_directory(f);
             owned(f, user, fs::perms::all);
         },
         claim_result::taken, platform::lock_problem::open_folder},
        {"root's, others may write in it, no sticky bit",
         [&](const fs::path& f, const std::string&) {
             fs::create_directory(f);
             owned(f, 0, fs::perms::all);
         },
         claim_result::taken, platform::lock_problem::others_folder},
        {"a link to a folder of the user's",
         [&](const fs::path& f, const std::string&) {
             fs::create_directory(f.string() + "-real");
             owned(f.string() + "-real", user, fs::perms::owner_all);
             fs::create_directory_symlink(f.string() + "-real", f);
         },
         claim_result::taken, platform::lock_problem::symbolic_link},
        {"a file", [](const fs::path& f, const std::string&) { std::ofstream{f}; }, claim_result::taken,
         platform::lock_problem::not_a_folder},
    };
    for (const users_folder_case& c : cases) {
        SCOPED_TRACE(c.what);
        const test_support::temp_dir tmp("output-claims-tmp");
        open_to_all_with_work_folder(tmp.path());
        // The name of the lock file for the file in a folder of lock files:
        // the same whoever claims it, since the file's folder gives it.
        const std::string outside = tmp / "work/out.har";
        ASSERT_TRUE(block_lock_files_beside(outside));
        platform::claim_detail mine;
        ASSERT_EQ(platform::claim_output_file(outside, mine), claim_result::taken);
        platform::release_output_claims();
        const fs::path folder = tmp.path() / (".brantel_old-claims-" + std::to_string(user));
        c.make(folder, fs::path(mine.lock).filename().string());

        test_support::apart how{{{tmp.path().string(), "/tmp"}}, user};
        how.network = network.fd();
        const int seen = test_support::run_apart(how, [&] {
            if (!block_lock_files_beside("/tmp/work/out.har")) return 99;
            platform::claim_detail d;
            const claim_result r = platform::claim_output_file("/tmp/work/out.har", d);
            platform::lock_problem problem = platform::lock_problem::none;
            for (const platform::refused_folder& f : d.refused) {
                if (f.folder == "/tmp/.brantel_old-claims-" + std::to_string(user)) problem = f.problem;
            }
            // A folder that carries no lock leaves the claim to the system's
            // name of it (the user has no home folder here).
            const bool carried_there =
                r != claim_result::taken ||
                (problem == platform::lock_problem::none
                     ? fs::path(d.lock).parent_path() == fs::path("/tmp/.brantel_old-claims-" + std::to_string(user))
                     : d.lock.rfind("@brantel_old-claims-" + std::to_string(user) + "-", 0) == 0);
            // Another process of the user meets the claim.
            bool met = true;
            if (r == claim_result::taken) {
                claiming_child again("/tmp/work/out.har");
                met = !again.took();
            }
            platform::release_output_claims();
            return (carried_there && met ? 0 : 100) + static_cast<int>(r) * 20 + static_cast<int>(problem);
        });
        EXPECT_EQ(seen, static_cast<int>(c.result) * 20 + static_cast<int>(c.problem));
        if (c.problem == platform::lock_problem::none) {
            struct stat st {};
            ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
                struct stat left {};
                ASSERT_EQ(::lstat(e.path().c_str(), &left), 0);
                EXPECT_NE(left.st_uid, user) << "the lock file " << e.path() << " is left";
            }
        }
    }
}

// Where neither the folder under /tmp (another user has taken its name) nor
// a home folder can carry a claim, the runtime folder that the system makes
// for the user (/run/user/<uid>) does, found there whatever XDG_RUNTIME_DIR
// says, and only where it is a real folder of the user's alone: the claim is
// carried there, and another process of the user meets it; else the
// system's name of the claim carries it.
struct runtime_case {
    const char* what;
    // Makes the runtime folder, /run/user/<uid> as the process sees it, in
    // `run` (the process's /run).
    std::function<void(const fs::path& run)> make;
    std::function<std::string(const fs::path& tmp)> variable;  // XDG_RUNTIME_DIR ("": unset)
    bool used;
};

TEST(OutputClaims, TheRuntimeFolderThatTheSystemMakesCarriesAClaimOnlyWhereItIsTheUsersAlone) {
    constexpr uid_t user = 64103;
    constexpr uid_t other = 65534;
    const test_support::temp_dir dir("output-claims-runtime");
    if (!test_support::apart_available(dir.path().string())) GTEST_SKIP() << "needs root and mount namespaces";
    const test_support::own_network network;
    SKIP_WITHOUT_OWN_NETWORK(network);
    const auto folder_of = [](const fs::path& at, uid_t by, fs::perms mode) {
        fs::create_directories(at);
        EXPECT_EQ(::chown(at.c_str(), by, by), 0);
        fs::permissions(at, mode);
    };
    const std::string uid = std::to_string(user);
    const auto users_alone = [&](const fs::path& run) { folder_of(run / "user" / uid, user, fs::perms::owner_all); };
    const auto unset = [](const fs::path&) { return std::string(); };
    // Another folder of the user's alone, as a session might name.
    const auto elsewhere = [&](const fs::path& tmp) {
        folder_of(tmp / "session", user, fs::perms::owner_all);
        return std::string("/tmp/session");
    };
    const std::vector<runtime_case> cases = {
        {"the user's, for the user alone", users_alone, unset, true},
        {"the user's, for the user alone, XDG_RUNTIME_DIR naming another", users_alone, elsewhere, true},
        {"not made, XDG_RUNTIME_DIR naming a folder of the user's alone", [](const fs::path&) {}, elsewhere, false},
        {"the user's, others may look in it",
         [&](const fs::path& run) {
             folder_of(run / "user" / uid, user, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                     fs::perms::others_read | fs::perms::others_exec);
         },
         unset, false},
        {"another user's", [&](const fs::path& run) { folder_of(run / "user" / uid, other, fs::perms::owner_all); },
         unset, false},
        {"a link to a folder of the user's alone",
         [&](const fs::path& run) {
             folder_of(run / "user" / "real", user, fs::perms::owner_all);
             fs::create_directory_symlink("real", run / "user" / uid);
         },
         unset, false},
    };
    for (const runtime_case& c : cases) {
        SCOPED_TRACE(c.what);
        const test_support::temp_dir tmp("output-claims-tmp");
        const test_support::temp_dir run("output-claims-run");
        open_to_all_with_work_folder(tmp.path());
        folder_of(tmp.path() / (".brantel_old-claims-" + uid), other, fs::perms::all);
        fs::permissions(run.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        fs::create_directory(run.path() / "user");
        c.make(run.path());
        const std::string variable = c.variable(tmp.path());
        test_support::apart how{{{run.path().string(), "/run"}, {tmp.path().string(), "/tmp"}}, user};
        how.network = network.fd();

        const int seen = test_support::run_apart(how, [&] {
            if (variable.empty()) {
                ::unsetenv("XDG_RUNTIME_DIR");
            } else {
                ::setenv("XDG_RUNTIME_DIR", variable.c_str(), 1);
            }
            if (!block_lock_files_beside("/tmp/work/out.har")) return 99;
            platform::claim_detail d;
            const claim_result r = platform::claim_output_file("/tmp/work/out.har", d);
            // Not used, the runtime folder leaves the claim to the system's name.
            if (r == claim_result::taken && d.lock.rfind("@brantel_old-claims-", 0) == 0) return 1;
            if (r != claim_result::taken || fs::path(d.lock).parent_path() != "/run/user/" + uid + "/.brantel_old-claims") {
                return 2;
            }
            // Another process of the user meets the claim, with or without
            // XDG_RUNTIME_DIR.
            ::unsetenv("XDG_RUNTIME_DIR");
            claiming_child again("/tmp/work/out.har");
            const bool met = !again.took();
            platform::release_output_claims();
            return met ? 0 : 3;
        });
        EXPECT_EQ(seen, c.used ? 0 : 1);
    }
}

// Where only the system's name can carry a claim, its holder accepts and
// closes every connection that a run makes to ask who holds it: however many
// have asked (more than the system queues for a holder that does not
// accept), the next is answered by the holder itself, and another process
// of the user is refused.
TEST(OutputClaims, TheHolderOfASystemsNameAnswersEveryRunThatAsks) {
    constexpr uid_t user = 64104;
    constexpr uid_t other = 65534;
    const test_support::temp_dir dir("output-claims-asked");
    if (!test_support::apart_available(dir.path().string())) GTEST_SKIP() << "needs root and mount namespaces";
    const test_support::own_network network;
    SKIP_WITHOUT_OWN_NETWORK(network);
    const test_support::temp_dir tmp("output-claims-tmp");
    open_to_all_with_work_folder(tmp.path());
    // Another user has taken the name of the user's folder under /tmp, and
    // the user has no home folder nor runtime folder.
    const fs::path taken = tmp.path() / (".brantel_old-claims-" + std::to_string(user));
    fs::create_directory(taken);
    ASSERT_EQ(::chown(taken.c_str(), other, other), 0);
    test_support::apart how{{{tmp.path().string(), "/tmp"}}, user};
    how.network = network.fd();

    const int seen = test_support::run_apart(how, [] {
        if (!block_lock_files_beside("/tmp/work/out.har")) return 99;
        platform::claim_detail d;
        if (platform::claim_output_file("/tmp/work/out.har", d) != claim_result::taken || d.lock.rfind("@", 0) != 0) {
            return 1;
        }
        std::size_t queued = 0;
        std::ifstream("/proc/sys/net/core/somaxconn") >> queued;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, d.lock.data() + 1, d.lock.size() - 1);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + d.lock.size());
        // A connection that finds the queue full is made again once the
        // holder has taken what is queued; one that never can fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (std::size_t made = 0; made <= queued + 1;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
            const int why = errno;
            ::close(fd);
            if (connected == 0) {
                ++made;
            } else if (why != EAGAIN || std::chrono::steady_clock::now() > deadline) {
                return 2;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        claiming_child again("/tmp/work/out.har");
        const bool met = !again.took();
        platform::release_output_claims();
        return met ? 0 : 3;
    });
    EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace output_claims_test
