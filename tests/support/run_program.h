// Runs a program for a test: an argument vector started with posix_spawn (no
// shell), in a chosen working directory, with standard input from a file
// (or /dev/null), standard output and error captured into strings.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
};

namespace detail {

// An unnamed file to capture one output stream in; -1 on failure.
inline int capture_file() {
    std::string pattern = (std::filesystem::temp_directory_path() / "run-program-XXXXXX").string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.c_str());
    return fd;
}

inline std::string read_all(int fd) {
    std::string text;
    if (::lseek(fd, 0, SEEK_SET) != 0) return text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

struct fd_guard {
    int fd;
    ~fd_guard() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace detail

// Runs args[0] (made absolute first, so that it does not depend on `workdir`)
// with the arguments args[1...], in `workdir` (the current directory when
// empty), with standard input from `stdin_file` (/dev/null when empty), and
// waits for it to end.
inline program_result run_program(const std::vector<std::string>& args, const std::string& workdir = {},
                                  const std::string& stdin_file = {}) {
    program_result result;
    if (args.empty()) {
        result.failure = "no program given";
        return result;
    }
    const std::string program = std::filesystem::absolute(args[0]).string();

    detail::fd_guard out{detail::capture_file()};
    detail::fd_guard err{detail::capture_file()};
    if (out.fd < 0 || err.fd < 0) {
        result.failure = std::string("cannot create capture files: ") + std::strerror(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string input = stdin_file.empty() ? std::string("/dev/null") : stdin_file;
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd, 2);
    if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.failure = "cannot start " + program + ": " + std::strerror(spawned);
        return result;
    }
    result.started = true;

    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != pid) {
        result.failure = std::string("cannot wait for the program: ") + std::strerror(errno);
        return result;
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.out = detail::read_all(out.fd);
    result.err = detail::read_all(err.fd);
    return result;
}

}  // namespace test_support
