// Claims on output files: one process at a time holds a name, whichever way
// the name is spelt; the system lets go of a claim when its process is
// killed, and the next claim takes over the lock file that was left; a
// process removes its own lock files when it lets go, and never uses or
// removes a file that is not a lock file.
#include <gtest/gtest.h>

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

    // A file at a lock file's name that is not one (it has contents) is
    // neither used nor removed; a name without a file name part has no lock.
    dir.write(".kept.har.lock", "a file of the user's");
    struct refused_case {
        std::string name;
        int error;
    };
    for (const refused_case& c : std::vector<refused_case>{{dir / "kept.har", EEXIST}, {"", EINVAL}}) {
        SCOPED_TRACE(c.name);
        int error = 0;
        EXPECT_EQ(platform::claim_output_file(c.name, error), claim_result::unavailable);
        EXPECT_EQ(error, c.error);
    }
    platform::release_output_claims();
    EXPECT_EQ(dir.read(".kept.har.lock"), "a file of the user's");
}

}  // namespace
}  // namespace output_claims_test
