// Claims on output files: one process at a time holds a name, whichever way
// the name is spelt; the system lets go of a claim when its process is
// killed, and the next claim takes over the lock file that was left; a
// process removes its own lock files when it lets go, and never uses or
// removes a file that is not a lock file, nor another user's lock file; where
// the lock file beside a file cannot serve, another carries the claim.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/output_claims.h"
#include "tests/support/claiming_child.h"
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

// Where the lock file beside a file cannot carry its claim, the claim is
// carried by the next lock file of the order that can: one in the same
// folder, then one in the machine's shared folder. Another process that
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

    // Neither lock file of the folder can serve: the shared folder's does.
    fs::create_directory(first.lock);
    platform::claim_detail shared;
    ASSERT_EQ(platform::claim_output_file(name, shared), claim_result::taken);
    EXPECT_EQ(fs::path(shared.lock).parent_path(), fs::path("/tmp/.brantel_old-claims"));
    {
        claiming_child other(dir / "sub/../kept.har");
        EXPECT_FALSE(other.took());
    }
    platform::release_output_claims();
    EXPECT_FALSE(fs::exists(shared.lock));
    EXPECT_EQ(dir.read(".kept.har.lock"), "a file of the user's");
    EXPECT_TRUE(fs::is_directory(first.lock));
}

// An empty lock file that another user made in a shared folder carries a
// claim like one of the run's own, and is left where it was.
TEST(OutputClaims, AnotherUsersLockFileIsUsedAndNeverRemoved) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another user can only be made as root";
    const test_support::temp_dir dir("output-claims-user");
    const std::string name = dir / "shared.har";
    const std::string lock = dir / ".shared.har.lock";
    dir.write(".shared.har.lock", "");
    ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
    platform::claim_detail d;
    ASSERT_EQ(platform::claim_output_file(name, d), claim_result::taken);
    EXPECT_EQ(d.lock, lock);
    EXPECT_EQ(d.problem, platform::lock_problem::none);
    {
        claiming_child other(name);
        EXPECT_FALSE(other.took());
    }
    platform::release_output_claims();
    EXPECT_TRUE(fs::exists(lock));
}

}  // namespace
}  // namespace output_claims_test
