// Waits of a test on a child process that end in bounded time, however the
// child behaves: a read from a pipe gives up when nothing comes within its
// limit, and a wait for a child's end kills the child when it does not end
// within its own. A test that waits so fails, rather than blocking for ever,
// when the program under test never does what the child waits for.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

namespace test_support {

// The longest that a test waits for a child to say something or to end: long
// enough for a child that works under the sanitizers on a loaded machine.
inline constexpr std::chrono::seconds child_wait_limit{300};

// Reads at most `size` bytes from `fd` into `buffer`, waiting at most
// `limit` for the first of them; what read() gives (0 at the end of the
// file), or -1 with errno ETIMEDOUT when nothing came in time.
inline ssize_t read_within(int fd, void* buffer, std::size_t size,
                           std::chrono::milliseconds limit = child_wait_limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            errno = ETIMEDOUT;
            return -1;
        }
        pollfd ready{fd, POLLIN, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) continue;
        const ssize_t got = ::read(fd, buffer, size);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return got;
    }
}

// The one byte that the child writes to `fd`, or 0 when the pipe ends or
// nothing comes within `limit`.
inline char read_byte_within(int fd, std::chrono::milliseconds limit = child_wait_limit) {
    char c = 0;
    return read_within(fd, &c, 1, limit) == 1 ? c : 0;
}

// Waits for the child `pid` to end, at most `limit`; kills it with SIGKILL
// when it has not ended by then. Its wait status, as waitpid gives it (the
// signal SIGKILL where it was killed), or -1 when it is no child of this
// process. `killed`, when given, says whether it was killed.
inline int wait_child_within(pid_t pid, std::chrono::milliseconds limit = child_wait_limit,
                             bool* killed = nullptr) {
    if (killed) *killed = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The child's end is announced to a poll of its process descriptor.
    const int end = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) {
            if (end >= 0) ::close(end);
            return got == pid ? status : -1;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (end >= 0) {
            pollfd ended{end, POLLIN, 0};
            ::poll(&ended, 1, static_cast<int>(left.count()));
        } else {
            ::usleep(2000);
        }
    }
    if (end >= 0) ::close(end);
    ::kill(pid, SIGKILL);
    if (killed) *killed = true;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace test_support
