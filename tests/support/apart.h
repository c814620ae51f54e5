// A process of a test set apart from the test: as another user (and the
// group of the same number), in a mount namespace of its own, where folders
// of the test are mounted over folders of the machine (a folder of the test
// at /tmp, say), so that what the process does to them touches nothing of
// the machine's, and in a network namespace of the test's own, where the
// names of local sockets that it binds meet no other test's. Only the child
// process changes its user, its mounts or its network namespace, never the
// test process. Needs root, and mount and network namespaces: a test that
// cannot have a network namespace of its own is skipped, saying why
// (SKIP_WITHOUT_OWN_NETWORK), never left in the shared one, where the names
// of local sockets of two copies of the test that run at once would meet.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bounded_waits.h"

namespace test_support {

struct apart {
    // Folders of the test and where each is mounted, in order: a folder
    // under a mount point named before is the one seen through that mount.
    std::vector<std::pair<std::string, std::string>> mounts;
    std::optional<uid_t> user;                                 // the user the process runs as
    // Folders (names within the mounts above) where a file system with no
    // room left is mounted over what is there, after the mounts above.
    std::vector<std::string> full = {};
    // A descriptor of the network namespace that the process enters (-1:
    // the test's own; a test that asks for one of its own and has none is
    // skipped, see SKIP_WITHOUT_OWN_NETWORK).
    int network = -1;
};

// A network namespace of a test's own, empty of local sockets, that the
// processes the test sets apart may enter (apart::network); it lasts as long
// as this object. Made by a child, which the namespace outlives. Where none
// can be made, fd() is -1 and missing() says why.
class own_network {
public:
    own_network() {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            missing_ = failed("pipe2", errno);
            return;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            // The system's reason, or 0 where the namespace was made.
            const int why = ::unshare(CLONE_NEWNET) == 0 ? 0 : errno;
            if (::write(ready[1], &why, sizeof why) != static_cast<ssize_t>(sizeof why)) ::_exit(1);
            // Held until the test has opened the namespace, and killed.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        int why = 0;
        if (pid < 0) {
            missing_ = failed("fork", errno);
        } else if (::read(ready[0], &why, sizeof why) != static_cast<ssize_t>(sizeof why)) {
            missing_ = "the child that makes the namespace ended first";
        } else if (why != 0) {
            missing_ = failed("unshare(CLONE_NEWNET)", why);
        } else {
            fd_ = ::open(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0) missing_ = failed("opening the namespace", errno);
        }
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        ::close(ready[0]);
    }
    ~own_network() {
        if (fd_ >= 0) ::close(fd_);
    }
    own_network(const own_network&) = delete;
    own_network& operator=(const own_network&) = delete;
    // The namespace's descriptor; -1 when none could be made.
    int fd() const { return fd_; }
    // Why none could be made ("" when one was).
    const std::string& missing() const { return missing_; }

private:
    static std::string failed(const char* what, int error) {
        return std::string("no network namespace of the test's own: ") + what + ": " + std::strerror(error);
    }
    int fd_ = -1;
    std::string missing_;
};

// Skips the test that calls it, saying why, where `network` (an own_network)
// could not be made: its processes would otherwise stay in the shared
// namespace without a word. For a GoogleTest test.
#define SKIP_WITHOUT_OWN_NETWORK(network) \
    if ((network).fd() >= 0) {            \
    } else                                \
        GTEST_SKIP() << (network).missing()

// Sets the calling process apart as `how` says: true when it could. For a
// child between fork and exec: system calls only.
inline bool set_apart(const apart& how) {
    if (how.network >= 0 && ::setns(how.network, CLONE_NEWNET) != 0) return false;
    if (!how.mounts.empty()) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        // With what is mounted below each folder.
        for (const auto& [folder, at] : how.mounts) {
            if (::mount(folder.c_str(), at.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
        }
        // An empty file system of one file (its root folder) holds nothing
        // more.
        for (const std::string& at : how.full) {
            if (::mount("full", at.c_str(), "tmpfs", 0, "nr_inodes=1,size=4k") != 0) return false;
        }
    }
    if (how.user) {
        const gid_t group = static_cast<gid_t>(*how.user);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(*how.user, *how.user, *how.user) != 0) {
            return false;
        }
    }
    return true;
}

// Runs `work` in a child set apart as `how` says and waits for it: its exit
// status (what `work` returns), or 126 when it could not be set apart; -1
// when it did not end by itself within the bound of a wait for a child.
inline int run_apart(const apart& how, const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) ::_exit(set_apart(how) ? work() : 126);
    const int status = wait_child_within(pid);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether this test can set processes apart: it runs as root and the system
// gives it mount namespaces.
inline bool apart_available(const std::string& folder) {
    if (::geteuid() != 0) return false;
    return run_apart({{{folder, folder}}, uid_t{65534}}, [] { return 0; }) == 0;
}

}  // namespace test_support
