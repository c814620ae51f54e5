// A shared object that a test loads into a program (LD_PRELOAD) to kill it
// (SIGKILL, which no handler sees) at a moment the test chooses, so that the
// test sees what a run that is killed there leaves, and what the next run
// makes of it:
//
// BRANTEL_KILL_AT="write:TEXT"  once the program has written TEXT to its
//                               standard output (the write of the line that
//                               holds it has completed);
// BRANTEL_KILL_AT="create:TEXT:N"  once the Nth file whose path holds TEXT
//                               has been made exclusively (O_CREAT|O_EXCL);
// BRANTEL_KILL_AT="rename:TEXT:N"  once the Nth rename to a path that holds
//                               TEXT has been made.
// BRANTEL_NO_EXCHANGE=1         renameat2 with RENAME_EXCHANGE fails as on a
//                               file system without it (EINVAL).
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

enum class event { none, write, create, rename };

struct settings {
    event at = event::none;
    char text[256] = {};
    long nth = 1;
    bool no_exchange = false;
};

const settings& chosen() {
    static const settings s = [] {
        settings r;
        const char* no_exchange = std::getenv("BRANTEL_NO_EXCHANGE");
        r.no_exchange = no_exchange != nullptr && std::strcmp(no_exchange, "1") == 0;
        const char* spec = std::getenv("BRANTEL_KILL_AT");
        if (spec == nullptr) return r;
        const char* colon = std::strchr(spec, ':');
        if (colon == nullptr) return r;
        const std::size_t kind = static_cast<std::size_t>(colon - spec);
        if (kind == 5 && std::strncmp(spec, "write", 5) == 0) r.at = event::write;
        if (kind == 6 && std::strncmp(spec, "create", 6) == 0) r.at = event::create;
        if (kind == 6 && std::strncmp(spec, "rename", 6) == 0) r.at = event::rename;
        const char* text = colon + 1;
        const char* count = r.at == event::write ? nullptr : std::strrchr(text, ':');
        const std::size_t n = count == nullptr ? std::strlen(text) : static_cast<std::size_t>(count - text);
        std::memcpy(r.text, text, n < sizeof r.text - 1 ? n : sizeof r.text - 1);
        if (count != nullptr) r.nth = std::strtol(count + 1, nullptr, 10);
        return r;
    }();
    return s;
}

std::atomic<long> seen{0};

// Kills the process at the chosen event's Nth time.
void count(event what, const char* where) {
    const settings& s = chosen();
    if (s.at != what || where == nullptr || std::strstr(where, s.text) == nullptr) return;
    if (++seen >= s.nth) ::kill(::getpid(), SIGKILL);
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool contains(const void* data, std::size_t n, const char* text) {
    const std::size_t t = std::strlen(text);
    if (t == 0 || n < t) return false;
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t i = 0; i + t <= n; ++i) {
        if (std::memcmp(bytes + i, text, t) == 0) return true;
    }
    return false;
}

int opened(const char* path, int flags, int fd) {
    if (fd >= 0 && (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) count(event::create, path);
    return fd;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t n) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t done = next(fd, data, n);
    const settings& s = chosen();
    if (fd == STDOUT_FILENO && s.at == event::write && done > 0 &&
        contains(data, static_cast<std::size_t>(done), s.text)) {
        ::kill(::getpid(), SIGKILL);
    }
    return done;
}

// The mode of an open that makes a file, which only then is passed.
#define BRANTEL_MODE_OF(flags, mode)                       \
    mode_t mode = 0;                                       \
    if (((flags) & (O_CREAT | O_TMPFILE)) != 0) {          \
        va_list args;                                      \
        va_start(args, flags);                             \
        mode = static_cast<mode_t>(va_arg(args, int));     \
        va_end(args);                                      \
    }

int open(const char* path, int flags, ...) {
    static const auto next = real<int (*)(const char*, int, ...)>("open");
    BRANTEL_MODE_OF(flags, mode)
    return opened(path, flags, next(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
    static const auto next = real<int (*)(const char*, int, ...)>("open64");
    BRANTEL_MODE_OF(flags, mode)
    return opened(path, flags, next(path, flags, mode));
}

int openat(int dir, const char* path, int flags, ...) {
    static const auto next = real<int (*)(int, const char*, int, ...)>("openat");
    BRANTEL_MODE_OF(flags, mode)
    return opened(path, flags, next(dir, path, flags, mode));
}

int rename(const char* from, const char* to) {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    const int rc = next(from, to);
    if (rc == 0) count(event::rename, to);
    return rc;
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if ((flags & RENAME_EXCHANGE) != 0 && chosen().no_exchange) {
        errno = EINVAL;
        return -1;
    }
    const int rc = next(from_dir, from, to_dir, to, flags);
    if (rc == 0) count(event::rename, to);
    return rc;
}

}  // extern "C"
