// Runs of a program that a test stops in a chosen way: by SIGTERM at a line
// of its output, met at that point of its work, or on a filesystem of a few
// kilobytes of its own that fills as it writes. Each run is a child started
// with fork and exec and an argument vector (no shell).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/bounded_waits.h"

namespace test_support {

// How a child ended.
struct child_end {
    bool exited = false;
    int exit_status = -1;
    int signal = 0;
};

inline child_end end_of(int status) {
    child_end e;
    e.exited = WIFEXITED(status);
    if (e.exited) e.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    return e;
}

// The wait status of the child `pid` once it has ended; one that has not
// ended within the bound of a run is killed (SIGKILL), so that no test waits
// for ever on a run that stalls.
inline constexpr std::chrono::seconds run_wait_limit{600};
inline int wait_for_child(pid_t pid) {
    const int status = wait_child_within(pid, run_wait_limit);
    return status < 0 ? 0 : status;
}

// In a child: standard input /dev/null, standard output `out_fd` and error
// `err_fd`, the working folder `workdir`, then the program args[0] (a full
// path). Returns only when one of these fails.
inline void exec_in_folder(const std::vector<std::string>& args, const std::string& workdir, int out_fd, int err_fd) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0 ||
        ::chdir(workdir.c_str()) != 0) {
        return;
    }
    ::execv(argv[0], argv.data());
}

// As above, standard output and error both into the file `out`.
inline void exec_in_folder(const std::vector<std::string>& args, const std::string& workdir, const std::string& out) {
    const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (to >= 0) exec_in_folder(args, workdir, to, to);
}

// Whether the process's main thread (the one that writes the terminal) is
// blocked in a write to a pipe.
inline bool blocked_in_pipe_write(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(in, where);
    return where.find("pipe_write") != std::string::npos;
}

// A run that a SIGTERM met at a line of its output.
struct signalled_run {
    child_end end;
    std::string out;        // its standard output (and error, where they are one)
    std::string next_line;  // the line it wrote after the marker's, before the one it was held in
    bool sent = false;      // the signal was sent
    std::string failure;    // why the run could not be made as asked
};

// The run in `folder`, its standard output a pipe of one page in packet
// mode: each write of the program is a packet of its own and takes the whole
// pipe, so the program writes a line only once the test has read every line
// before it. When the test has read the line that holds `marker`, it waits
// until the program has written its next line and is blocked in its write of
// the line after that, and does `act` to the program (`sent` says it did)
// while it is held there. The test then reads on to the end. Standard error
// goes to `err_fd`, or with standard output when it is -1.
inline signalled_run run_held_at_line(const std::vector<std::string>& args, const std::filesystem::path& folder,
                                      const std::string& marker, const std::function<void(pid_t)>& act,
                                      int err_fd = -1) {
    signalled_run r;
    int pipe_fds[2] = {-1, -1};
    const long page = ::sysconf(_SC_PAGESIZE);
    if (::pipe2(pipe_fds, O_CLOEXEC | O_DIRECT) != 0) {
        r.failure = std::string("no pipe in packet mode: ") + std::strerror(errno);
        return r;
    }
    if (::fcntl(pipe_fds[1], F_SETPIPE_SZ, static_cast<int>(page)) < 0 ||
        ::fcntl(pipe_fds[1], F_GETPIPE_SZ) != page) {
        r.failure = "the pipe cannot be made one page";
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return r;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        exec_in_folder(args, folder.string(), pipe_fds[1], err_fd >= 0 ? err_fd : pipe_fds[1]);
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    const int from = pipe_fds[0];
    // One packet (one write of the program); empty at the end of its output.
    std::vector<char> buffer(static_cast<std::size_t>(page) * 2);
    // A program that writes nothing within the bound of a run is taken to
    // have ended its output.
    const auto packet = [&]() -> std::string {
        const ssize_t n = read_within(from, buffer.data(), buffer.size(), run_wait_limit);
        return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
    };
    for (std::string p; !(p = packet()).empty();) {
        r.out += p;
        if (r.sent || p.find(marker) == std::string::npos) continue;
        // The program's next line is in the pipe: wait for it, unread, and
        // for the program to be held in its write of the line after it.
        const auto deadline = std::chrono::steady_clock::now() + run_wait_limit;
        struct pollfd ready = {from, POLLIN, 0};
        int polled = 0;
        while ((polled = ::poll(&ready, 1, static_cast<int>(child_wait_limit.count() * 1000))) < 0 && errno == EINTR) {
        }
        bool blocked = polled > 0;
        while (blocked && !blocked_in_pipe_write(pid)) {
            if (std::chrono::steady_clock::now() >= deadline) blocked = false;
            ::sched_yield();
        }
        if (!blocked) {
            r.failure = "the run never wrote the line after \"" + marker + "\" and waited in its write of the next";
            break;
        }
        act(pid);
        r.sent = true;
        r.next_line = packet();
        r.out += r.next_line;
    }
    ::close(from);
    r.end = end_of(wait_for_child(pid));
    if (!r.sent && r.failure.empty()) r.failure = "the run never wrote \"" + marker + "\"";
    return r;
}

// As run_held_at_line, sending SIGTERM there: the signal meets the program
// in its write of the line after the one after the marker's.
inline signalled_run run_signalled_at_line(const std::vector<std::string>& args, const std::filesystem::path& folder,
                                           const std::string& marker, int err_fd = -1) {
    return run_held_at_line(args, folder, marker, [](pid_t pid) { ::kill(pid, SIGTERM); }, err_fd);
}

// The exit status of a child that could not mount a filesystem of its own.
constexpr int no_own_filesystem = 126;

// Starts `body` in a child that has a mount namespace of its own with a
// filesystem mounted on `folder` (which must exist), made with the tmpfs
// options `options` ("size=64k", "size=20m,nr_inodes=40"); the filesystem
// goes with the namespace when the child ends. Returns the child's process
// id (-1 when none could be started); its exit status is `body`'s return
// value, or no_own_filesystem where it could not mount one (it needs the
// right to).
inline pid_t start_in_own_filesystem(const std::filesystem::path& folder, const std::string& options,
                                     const std::function<int()>& body) {
    const pid_t holder = ::fork();
    if (holder == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            ::_exit(no_own_filesystem);
        }
        ::_exit(body());
    }
    return holder;
}

// Runs `body` as start_in_own_filesystem does, on a filesystem of `kb`
// kilobytes, and waits for it: the child's status.
inline int in_own_filesystem(const std::filesystem::path& folder, std::uintmax_t kb, const std::function<int()>& body) {
    return wait_for_child(start_in_own_filesystem(folder, "size=" + std::to_string(kb) + "k", body));
}

// Fills the filesystem of `folder` with a file `filler` there but for `kb`
// kilobytes; false when it cannot.
inline bool fill_all_but(const std::filesystem::path& folder, std::uintmax_t kb) {
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) != 0) return false;
    const std::uintmax_t free_bytes = static_cast<std::uintmax_t>(vfs.f_bavail) * vfs.f_frsize;
    if (free_bytes < kb * 1024) return false;
    std::uintmax_t left = free_bytes - kb * 1024;
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    static const std::string block(1 << 16, '\0');
    bool ok = true;
    while (ok && left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, block.size()));
        const ssize_t written = ::write(fd, block.data(), n);
        ok = written > 0;
        if (ok) left -= static_cast<std::uintmax_t>(written);
    }
    return ::close(fd) == 0 && ok;
}

// Runs the program in `folder` from a child (see in_own_filesystem) and
// waits for it there, its output into the file `out`; the child's exit
// status is the program's, or 128 and the signal that ended it.
inline int run_and_wait_in(const std::vector<std::string>& args, const std::filesystem::path& folder,
                           const std::string& out) {
    const pid_t run = ::fork();
    if (run == 0) {
        exec_in_folder(args, folder.string(), out);
        ::_exit(127);
    }
    const int status = wait_for_child(run);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace test_support
