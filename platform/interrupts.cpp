// The interrupt flag and its handler. Only async-signal-safe work is done in
// the handler: it reads the monotonic clock, stores the signal number in a
// sig_atomic_t and, during a terminal read, puts /dev/null in place of
// standard input; for a second interrupt it brings back the default action
// and raises the signal again.
#include "platform/interrupts.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <thread>

namespace platform {

namespace {

volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t reading_terminal = 0;

// When the first interrupt came (monotonic nanoseconds; 0: none yet). A
// signal that follows it within repeat_window is the same request delivered
// again: `timeout` and a terminal's job control send one signal both to the
// program and to its process group.
std::atomic<std::int64_t> first_interrupt_ns{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the handler may use only lock-free atomics");
constexpr std::int64_t repeat_window_ns = 1'000'000'000;

std::int64_t monotonic_ns() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
// /dev/null, opened before any signal can come, for the handler to put in
// place of standard input; -1 when it could not be opened.
int null_input = -1;

std::thread::id& interrupt_thread() {
    static std::thread::id id;
    return id;
}

// Async-signal-safe only: the clock, stores, dup2, sigaction and raise (errno
// kept as it was).
extern "C" void note_interrupt(int signal_number) {
    const int saved_errno = errno;
    const std::int64_t now = monotonic_ns();
    const std::int64_t first = first_interrupt_ns.load();
    if (first != 0) {
        if (now - first >= repeat_window_ns) {
            // A second interrupt: the run is not waited for any longer. The
            // signal, blocked while this handler runs, comes again with its
            // default action as soon as the handler returns.
            struct sigaction action {};
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal_number, &action, nullptr);
            ::raise(signal_number);
        }
        errno = saved_errno;
        return;
    }
    first_interrupt_ns.store(now == 0 ? 1 : now);
    pending_signal = signal_number;
    if (reading_terminal != 0 && null_input >= 0) ::dup2(null_input, STDIN_FILENO);
    errno = saved_errno;
}

void install_one(int signal_number) {
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    // No restart of an interrupted system call: a blocking read returns so
    // that the run reaches its safe point.
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_interrupt_handlers() {
    interrupt_thread() = std::this_thread::get_id();
    pending_signal = 0;
    first_interrupt_ns.store(0);
    if (null_input < 0) {
        null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    install_one(SIGINT);
    install_one(SIGTERM);
    // A write beyond the file-size limit (ulimit -f) would otherwise end the
    // process at once, with no message and nothing tidied; ignored, the
    // write fails with EFBIG and the run stops with its write error.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int pending_interrupt() { return pending_signal; }

bool interrupt_received() { return first_interrupt_ns.load() != 0; }

int take_pending_interrupt() {
    const int signal_number = pending_signal;
    pending_signal = 0;
    return signal_number;
}

terminal_read_scope::terminal_read_scope() { reading_terminal = 1; }

terminal_read_scope::~terminal_read_scope() { reading_terminal = 0; }

bool on_interrupt_thread() { return interrupt_thread() == std::this_thread::get_id(); }

std::string signal_name(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "signal " + std::to_string(signal_number);
    }
}

void simulate_interrupt(int signal_number) {
    if (interrupt_thread() == std::thread::id()) {
        interrupt_thread() = std::this_thread::get_id();
    }
    pending_signal = signal_number;
}

}  // namespace platform
