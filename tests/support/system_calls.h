// Counts the system calls of a run of a program: the program runs traced
// (ptrace) from its exec on, with every thread and every process that it
// starts, and each system call that any of them enters is tallied by its
// number. Standard output and error are captured as run_program captures
// them. The whole run is bounded: past its limit the program and everything
// it started are killed and the result says so. Where the kernel refuses
// tracing (a container's policy, a tracer already attached), the result says
// that instead, so that a test can skip. Linux on x86-64 only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tests/support/run_program.h"

extern char** environ;

namespace test_support {

struct system_call_counts {
    std::string refused;   // why the program could not be traced; empty when it was
    std::string failure;   // why it could not be started or followed
    bool timed_out = false;  // killed for running past its limit
    bool exited = false;     // it ended normally (not by a signal)
    int exit_status = -1;
    int signal = 0;
    std::string out;  // what it wrote to standard output
    std::string err;  // and to standard error
    long long total = 0;  // system calls entered, by all its threads
    std::map<long, long long> by_number;
    // The calls of the stat family that ask about an open descriptor
    // (AT_EMPTY_PATH: the C library's fstat), not about a name.
    long long stats_of_descriptors = 0;

    long long of(long number) const {
        const auto it = by_number.find(number);
        return it == by_number.end() ? 0 : it->second;
    }
    // The calls that ask about a file by name: statx and the stat family,
    // less those on an open descriptor.
    long long stats() const {
#if defined(__x86_64__)
        return of(SYS_statx) + of(SYS_newfstatat) + of(SYS_stat) + of(SYS_lstat) - stats_of_descriptors;
#else
        return 0;
#endif
    }
    long long readlinks() const {
#if defined(__x86_64__)
        return of(SYS_readlink) + of(SYS_readlinkat);
#else
        return 0;
#endif
    }
    // One line of the tallies that tests quote: the total and the calls on
    // files by name.
    std::string summary() const {
#if defined(__x86_64__)
        const std::pair<const char*, long> named[] = {
            {"statx", SYS_statx},   {"newfstatat", SYS_newfstatat}, {"readlink", SYS_readlink},
            {"flock", SYS_flock},   {"unlink", SYS_unlink},         {"unlinkat", SYS_unlinkat},
            {"mkdir", SYS_mkdir},   {"openat", SYS_openat},         {"rename", SYS_rename},
            {"getdents64", SYS_getdents64}};
        std::string line = "total " + std::to_string(total) + ", stat by name " + std::to_string(stats()) +
                           ", stat of a descriptor " + std::to_string(stats_of_descriptors);
        for (const auto& [name, number] : named) line += std::string(", ") + name + " " + std::to_string(of(number));
        return line;
#else
        return "total " + std::to_string(total);
#endif
    }
};

// True where this counter can work at all (the architecture it reads the
// registers of).
inline constexpr bool system_calls_countable =
#if defined(__x86_64__)
    true;
#else
    false;
#endif

// Runs args[0] with args[1...] in `workdir`, its environment this process's
// with `set_env` ("NAME=value") put in place of any of the same name, its
// descriptor limit raised to the hard limit, standard input /dev/null, and
// counts its system calls. A run still going after `limit` is killed.
inline system_call_counts count_system_calls(const std::vector<std::string>& args, const std::string& workdir,
                                             const std::vector<std::string>& set_env, std::chrono::seconds limit) {
    system_call_counts result;
#if !defined(__x86_64__)
    result.refused = "system calls are counted on x86-64 only";
    return result;
#else
    // Everything the child needs is made before the fork: after it, the
    // child calls only what may be called in a child of a process with
    // threads.
    const std::string program = std::filesystem::absolute(args.at(0)).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& s : set_env) {
            replaced = replaced || entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
        }
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), set_env.begin(), set_env.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int out_fd = ::memfd_create("count-out", MFD_CLOEXEC);
    const int err_fd = ::memfd_create("count-err", MFD_CLOEXEC);
    if (out_fd < 0 || err_fd < 0) {
        result.failure = std::string("cannot make capture files: ") + std::strerror(errno);
        if (out_fd >= 0) ::close(out_fd);
        if (err_fd >= 0) ::close(err_fd);
        return result;
    }
    struct rlimit files {};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;

    // A child that could not ask to be traced ends with this status before it
    // stops, which no run of the program gives before its exec.
    constexpr int trace_refused_status = 125;
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.failure = std::string("cannot fork: ") + std::strerror(errno);
        ::close(out_fd);
        ::close(err_fd);
        return result;
    }
    if (pid == 0) {
        // Its own process group, so that a kill at the limit reaches every
        // process of the run.
        ::setpgid(0, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0 ||
            (!workdir.empty() && ::chdir(workdir.c_str()) != 0)) {
            ::_exit(127);
        }
        ::setrlimit(RLIMIT_NOFILE, &files);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(trace_refused_status);
        ::raise(SIGSTOP);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }

    // The limit: a watcher kills the whole run when it passes, which ends the
    // wait below however the run stands.
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    bool killed = false;
    std::thread watcher([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, limit, [&] { return finished; })) {
            killed = true;
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
        }
    });

    // The first stop: the child's own SIGSTOP, before its exec.
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid, &status, __WALL)) < 0 && errno == EINTR) {
    }
    bool following = false;
    if (got != pid) {
        result.failure = std::string("cannot wait for the program: ") + std::strerror(errno);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == trace_refused_status) {
        result.refused = "ptrace(PTRACE_TRACEME) was refused";
    } else if (!WIFSTOPPED(status)) {
        result.failure = "the program ended before its exec";
    } else if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                        PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
                            PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) != 0) {
        result.refused = std::string("ptrace(PTRACE_SETOPTIONS) was refused: ") + std::strerror(errno);
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, __WALL) < 0 && errno == EINTR) {
        }
    } else {
        following = ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr) == 0;
        if (!following) {
            result.failure = std::string("cannot resume the program: ") + std::strerror(errno);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, __WALL) < 0 && errno == EINTR) {
            }
        }
    }

    // Every stop of every traced thread, until none is left. Each thread
    // alternates between entering and leaving a call; the calls are counted
    // from the program's exec on.
    std::unordered_map<pid_t, bool> in_call;
    bool counting = false;
    while (following) {
        got = ::waitpid(-1, &status, __WALL);
        if (got < 0) {
            if (errno == EINTR) continue;
            break;  // ECHILD: every traced process has ended
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            in_call.erase(got);
            if (got == pid) {
                result.exited = WIFEXITED(status);
                result.exit_status = result.exited ? WEXITSTATUS(status) : -1;
                result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            }
            continue;
        }
        if (!WIFSTOPPED(status)) continue;
        const int sig = WSTOPSIG(status);
        const int event = status >> 16;
        int deliver = 0;
        if (sig == (SIGTRAP | 0x80)) {
            bool& inside = in_call[got];
            inside = !inside;
            if (inside && counting) {
                struct user_regs_struct regs {};
                if (::ptrace(PTRACE_GETREGS, got, nullptr, &regs) == 0) {
                    const long number = static_cast<long>(regs.orig_rax);
                    ++result.total;
                    ++result.by_number[number];
                    // The flags: newfstatat's fourth argument, statx's third.
                    if ((number == SYS_newfstatat && (regs.r10 & AT_EMPTY_PATH) != 0) ||
                        (number == SYS_statx && (regs.rdx & AT_EMPTY_PATH) != 0)) {
                        ++result.stats_of_descriptors;
                    }
                }
            }
        } else if (sig == SIGTRAP && event != 0) {
            // A thread or process started (it is traced already), or an exec:
            // the program itself begins here. The exec's own call ends after
            // this stop.
            if (event == PTRACE_EVENT_EXEC) counting = true;
        } else if (sig == SIGSTOP && !in_call.contains(got)) {
            // The first stop of a thread or process that the run started.
            in_call[got] = false;
        } else {
            deliver = sig;
        }
        ::ptrace(PTRACE_SYSCALL, got, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    }

    {
        std::lock_guard<std::mutex> lock(m);
        finished = true;
    }
    cv.notify_all();
    watcher.join();
    result.timed_out = killed;
    if (killed) {
        result.failure = "the program did not end within " + std::to_string(limit.count()) + " s and was killed";
    }
    result.out = detail::read_all(out_fd);
    result.err = detail::read_all(err_fd);
    ::close(out_fd);
    ::close(err_fd);
    return result;
#endif
}

}  // namespace test_support
