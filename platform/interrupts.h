// Interrupts of the run: SIGINT and SIGTERM. The handler notes the signal in
// a flag and does no more; the run acts on it at its next safe point (see
// base/termination.h, stop_if_interrupted). A second interrupt, during the
// tidy-up or while the run has not yet reached a safe point, ends the
// process at once with the signal's default action; one that comes within a
// second of the first is taken for the same request sent twice (`timeout`
// sends its signal to the program and to its process group) and ignored, so
// that such a run is still tidied. A blocking read that the signal
// interrupts returns (the system call is not restarted), so a run waiting for
// input reaches its safe point.
#pragma once

#include <string>

namespace platform {

// Installs the handler for SIGINT and SIGTERM, ignores SIGXFSZ (so that a
// write beyond the file-size limit fails as a write instead of ending the
// process), and marks the calling thread as the one that acts on interrupts.
void install_interrupt_handlers();

// The signal received and not yet taken, or 0.
int pending_interrupt();

// Takes the pending signal (the flag goes back to 0) and returns it, or 0.
int take_pending_interrupt();

// Whether an interrupt has come since the handlers were installed, taken or
// not.
bool interrupt_received();

// Whether the calling thread is the one that installed the handlers; other
// threads never act on an interrupt.
bool on_interrupt_thread();

// Marks a blocking read of standard input for as long as it lives. A signal
// that comes during it, even just before the read itself begins, leaves
// standard input at its end (the handler puts /dev/null in its place), so the
// read can never wait for ever once the run has been interrupted.
class terminal_read_scope {
public:
    terminal_read_scope();
    ~terminal_read_scope();
    terminal_read_scope(const terminal_read_scope&) = delete;
    terminal_read_scope& operator=(const terminal_read_scope&) = delete;
};

// "SIGINT", "SIGTERM", or "signal <n>".
std::string signal_name(int signal_number);

// Notes a signal as if the handler had run (for tests).
void simulate_interrupt(int signal_number);

}  // namespace platform
