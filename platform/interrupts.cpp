// The interrupt flag and its one-shot handler. Only async-signal-safe work is
// done in the handler: it stores the signal number in a sig_atomic_t and,
// during a terminal read, puts /dev/null in place of standard input.
#include "platform/interrupts.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace platform {

namespace {

volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t reading_terminal = 0;
// /dev/null, opened before any signal can come, for the handler to put in
// place of standard input; -1 when it could not be opened.
int null_input = -1;

std::thread::id& interrupt_thread() {
    static std::thread::id id;
    return id;
}

// Async-signal-safe only: a store, and dup2 (which keeps errno as it was).
extern "C" void note_interrupt(int signal_number) {
    pending_signal = signal_number;
    if (reading_terminal != 0 && null_input >= 0) {
        const int saved_errno = errno;
        ::dup2(null_input, STDIN_FILENO);
        errno = saved_errno;
    }
}

void install_one(int signal_number) {
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    // One-shot, and no restart of an interrupted system call: a blocking
    // read returns so that the run reaches its safe point.
    action.sa_flags = SA_RESETHAND;
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_interrupt_handlers() {
    interrupt_thread() = std::this_thread::get_id();
    pending_signal = 0;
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
