// Runs a program for a test: an argument vector started with posix_spawn (no
// shell), in a chosen working directory, with standard input from a file
// (or /dev/null, or a pipe that stays open), standard output and error
// captured into strings; a program that runs too long is killed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/apart.h"

extern char** environ;

namespace test_support {

struct program_result {
    bool started = false;  // the program could be started at all
    bool exited = false;   // it ended normally (not by a signal)
    int exit_status = -1;  // its exit status when it ended normally
    int signal = 0;        // the signal that ended it otherwise
    std::string out;       // everything it wrote to standard output
    std::string err;       // everything it wrote to standard error
    std::string failure;   // why it could not be started or waited for
    bool timed_out = false;  // it was killed for running too long
    // The seconds from its start to its end, and the CPU seconds that it
    // (all its threads) spent in user and in system mode.
    double wall_seconds = 0.0;
    double user_seconds = 0.0;
    double system_seconds = 0.0;
};

namespace detail {

// An unnamed file in memory to capture one output stream in, made in no
// folder, so that a test may run a program as any user whatever TMPDIR is;
// -1 on failure.
inline int capture_file() { return ::memfd_create("run-program", MFD_CLOEXEC); }

// Reads at explicit offsets, so that the program's own position in the
// shared file is never moved while it runs.
inline std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

struct fd_guard {
    int fd;
    ~fd_guard() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace detail

// A program started for a test and not yet waited for: its standard input is
// a file (or /dev/null), or a pipe that the test holds open, so that a program
// that reads its terminal waits; its output goes to files that the test can
// read while it runs.
class running_program {
public:
    // Starts args[0] (made absolute first, so that it does not depend on
    // `workdir`) with the arguments args[1...] in `workdir` (the current
    // directory when empty). `stdin_file` empty: /dev/null; stdin_pipe true:
    // a pipe held open by this object (nothing is ever written to it).
    // address_space: when given, the program runs with that limit of its
    // address space (RLIMIT_AS, as "ulimit -v" sets it), set in the child
    // before the program starts.
    running_program(const std::vector<std::string>& args, const std::string& workdir = {},
                    const std::string& stdin_file = {}, bool stdin_pipe = false,
                    std::optional<std::uint64_t> address_space = std::nullopt) {
        start(args, workdir, stdin_file, stdin_pipe, address_space);
    }
    // As above, standard input /dev/null, the program set apart from the test
    // as `how` says (its `workdir` is a name within its own mounts).
    running_program(const std::vector<std::string>& args, const std::string& workdir, const apart& how)
        : apart_(how) {
        start(args, workdir, {}, false, std::nullopt);
    }

    // A program still running when its test ends is killed.
    ~running_program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    running_program(const running_program&) = delete;
    running_program& operator=(const running_program&) = delete;

    bool started() const { return result_.started; }

    // Everything written to standard output so far.
    std::string out_so_far() const { return detail::read_all(out_.fd); }

    // Whether the program has ended (or cannot be waited for), without
    // collecting it: wait() still gives its end. A wait for a state of the
    // program gives up here, rather than on a line of its output, which may
    // be a line of another program's that it copies.
    bool ended() const {
        siginfo_t info{};
        return pid_ <= 0 || ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
               info.si_pid != 0;
    }

    // Waits (at most `limit`) until standard output holds `text`; false when
    // it never did, or the program ended first.
    bool wait_for_output(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (out_so_far().find(text) != std::string::npos) return true;
            // Ended: what it wrote is all there is.
            if (ended()) return out_so_far().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    pid_t pid() const { return pid_; }

    void send(int signal_number) const {
        if (pid_ > 0) ::kill(pid_, signal_number);
    }

    // Waits for the end; a program still running after `limit` is killed and
    // the result says so (timed_out).
    program_result wait(std::chrono::seconds limit = std::chrono::seconds(600)) {
        if (pid_ <= 0) return result_;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        pid_t waited = 0;
        struct rusage usage {};
        while ((waited = ::wait4(pid_, &status, WNOHANG, &usage)) == 0 || (waited < 0 && errno == EINTR)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                result_.timed_out = true;
                while ((waited = ::wait4(pid_, &status, 0, &usage)) < 0 && errno == EINTR) {
                }
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        result_.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        result_.user_seconds = seconds(usage.ru_utime);
        result_.system_seconds = seconds(usage.ru_stime);
        if (waited != pid_) {
            result_.failure = std::string("cannot wait for the program: ") + std::strerror(errno);
            pid_ = -1;
            return result_;
        }
        pid_ = -1;
        if (result_.timed_out) {
            result_.failure = "the program did not end within " + std::to_string(limit.count()) + " s and was killed";
        } else if (WIFEXITED(status)) {
            result_.exited = true;
            result_.exit_status = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result_.signal = WTERMSIG(status);
        }
        result_.out = detail::read_all(out_.fd);
        result_.err = detail::read_all(err_.fd);
        return result_;
    }

private:
    void start(const std::vector<std::string>& args, const std::string& workdir, const std::string& stdin_file,
               bool stdin_pipe, std::optional<std::uint64_t> address_space) {
        if (args.empty()) {
            result_.failure = "no program given";
            return;
        }
        const std::string program = std::filesystem::absolute(args[0]).string();
        out_.fd = detail::capture_file();
        err_.fd = detail::capture_file();
        if (out_.fd < 0 || err_.fd < 0) {
            result_.failure = std::string("cannot create capture files: ") + std::strerror(errno);
            return;
        }
        int pipe_fds[2] = {-1, -1};
        if (stdin_pipe && ::pipe2(pipe_fds, O_CLOEXEC) != 0) {
            result_.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
            return;
        }
        detail::fd_guard pipe_read{pipe_fds[0]};
        stdin_writer_.fd = pipe_fds[1];

        const std::string input = stdin_file.empty() ? std::string("/dev/null") : stdin_file;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (std::size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
        argv.push_back(nullptr);
        if (address_space || apart_) {
            start_forked(program, argv, workdir, input, stdin_pipe ? pipe_read.fd : -1, address_space);
            return;
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdin_pipe) {
            posix_spawn_file_actions_adddup2(&actions, pipe_read.fd, 0);
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        }
        posix_spawn_file_actions_adddup2(&actions, out_.fd, 1);
        posix_spawn_file_actions_adddup2(&actions, err_.fd, 2);
        if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());

        const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = -1;
            result_.failure = "cannot start " + program + ": " + std::strerror(spawned);
            return;
        }
        result_.started = true;
        start_ = std::chrono::steady_clock::now();
    }

    // Starts the program with fork and exec, the limit of its address space
    // set in the child first, and the child set apart from the test. Between
    // the two the child calls only what may be called after a fork of a
    // process with threads.
    void start_forked(const std::string& program, std::vector<char*>& argv, const std::string& workdir,
                      const std::string& input, int stdin_fd, std::optional<std::uint64_t> address_space) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            result_.failure = std::string("cannot fork: ") + std::strerror(errno);
            return;
        }
        if (pid == 0) {
            const rlim_t most = address_space ? static_cast<rlim_t>(*address_space) : RLIM_INFINITY;
            const struct rlimit limit = {most, most};
            const int in = stdin_fd >= 0 ? stdin_fd : ::open(input.c_str(), O_RDONLY);
            if ((address_space && ::setrlimit(RLIMIT_AS, &limit) != 0) || (apart_ && !set_apart(*apart_)) || in < 0 ||
                    ::dup2(in, 0) < 0 || ::dup2(out_.fd, 1) < 0 || ::dup2(err_.fd, 2) < 0 ||
                (!workdir.empty() && ::chdir(workdir.c_str()) != 0)) {
                ::_exit(127);
            }
            ::execve(program.c_str(), argv.data(), environ);
            ::_exit(127);
        }
        pid_ = pid;
        result_.started = true;
        start_ = std::chrono::steady_clock::now();
    }

    std::optional<apart> apart_;
    program_result result_;
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point start_{};
    detail::fd_guard out_{-1};
    detail::fd_guard err_{-1};
    detail::fd_guard stdin_writer_{-1};
};

// Runs args[0] (made absolute first, so that it does not depend on `workdir`)
// with the arguments args[1...], in `workdir` (the current directory when
// empty), with standard input from `stdin_file` (/dev/null when empty), and
// waits for it to end. A program still running after `limit` is killed, and
// the result says so: a test never hangs on a program that hangs.
inline program_result run_program(const std::vector<std::string>& args, const std::string& workdir = {},
                                  const std::string& stdin_file = {},
                                  std::chrono::seconds limit = std::chrono::seconds(600)) {
    running_program program(args, workdir, stdin_file);
    return program.wait(limit);
}

// As run_program, the program's address space limited to `address_space`
// bytes (RLIMIT_AS, as "ulimit -v" sets it), standard input /dev/null.
inline program_result run_program_in_address_space(const std::vector<std::string>& args, const std::string& workdir,
                                                   std::uint64_t address_space,
                                                   std::chrono::seconds limit = std::chrono::seconds(600)) {
    running_program program(args, workdir, {}, false, address_space);
    return program.wait(limit);
}

}  // namespace test_support
