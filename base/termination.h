// Fatal errors and the end of a run. Every fatal error goes through error_stop,
// which reports it by its kind and ends the run through zvstop; every run, good
// or bad, ends in zvstop, which prints the completion line and unwinds to main
// as a RunEnd exception carrying the exit status. Nothing here calls std::exit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Error kinds given to error_stop.
inline constexpr int prog_err_id = 15300;           // internal program error
inline constexpr int user_err_id = 15500;           // already reported to the user
inline constexpr int inp_recov_err_id = 16968;      // bad input; in recovery mode the caller asks again
inline constexpr int inp_non_recov_err_id = 17000;  // bad input, cannot ask again
inline constexpr int int_write_err_id = 23200;      // internal write failed
inline constexpr int end_in_read_err_id = 23500;    // end of file during a read
inline constexpr int write_err_id = 23600;          // write failed
inline constexpr int read_err_id = 23700;           // read failed
inline constexpr int alloc_err_id = 24200;          // allocation failed
inline constexpr int dealloc_err_id = 24300;        // deallocation failed

// Thrown by zvstop; caught in main, which returns exit_code. `message` is the
// final message without trailing blanks.
struct RunEnd {
    int exit_code;
    std::string message;
};

// Thrown by error_stop in place of ending the run while the context
// "kyiertokens" is active. `message` begins with "E".
struct stop_handed_to_caller {
    std::string caller;
    std::string message;
    int error_type;
};

// Reports a fatal error and ends the run. caller: the reporting routine's name;
// errmes: the message ("E-" is put in front of one that does not begin "E");
// error_type: one of the kinds above; iostatus, unit_nr: status and unit of a
// failed read, write or allocation.
// Returns to the caller only for kinds 16968 and 17000 in recovery mode, and where an
// active error-handling context passes the error over ("kyjwen1clos": any
// error while a closure-only simulation sets up its closure, memory that ran
// out excepted, which stops through memory_stop below; "kyjweqb1_sing":
// a user error about the LHS during a step's solve); the stop switch is then
// cleared again, so that later errors are reported. Called again while the run
// is already stopping, it reports the new error once and finishes the stop.
// While the context "kyiertokens" is active (the arithmetic error report reads
// a statement's token cells from the Auxiliary Table file), an error is
// reported in the original error format and handed to that caller as a
// stop_handed_to_caller exception, which decides how the run ends.
void error_stop(std::string_view caller, std::string_view errmes, int error_type,
                std::optional<int> iostatus = std::nullopt,
                std::optional<int> unit_nr = std::nullopt);

// Ends the run for memory that could not be had, as error_stop does for an
// allocation error (kind alloc_err_id, with the allocation's status): a
// routine that did not get its memory cannot go on, so no error-handling
// context passes this stop over or takes it for its own, and it never
// returns. A servant's stop still goes to its master's stop file.
[[noreturn]] void memory_stop(std::string_view caller, std::string_view errmes, int iostatus);

// Ends the run. The final message may be rewritten on the way; its first
// characters decide the exit status: 4 after an internal program error, else 2
// for "E2", 1 for "E", 0 otherwise.
[[noreturn]] void zvstop(std::string errmes);

// The error trace: " ", "(ERROR RETURN FROM ROUTINE:<caller>)", "(<errmes>)".
void print_original_err_format(std::string_view caller, std::string_view errmes);

// Warning counts by type, summarised by zvstop. action "in" adds counter to the
// count of the type (absent: "general"), "st" sets it to counter.
void zvwrn(std::string_view action, int counter,
           std::optional<std::string_view> wtype = std::nullopt);

// Releases the warning counts (for tests; zvstop releases them at the end).
void reset_warning_counts();

// What the fatal-error and end-of-run routines need of later subsystems, which
// register it at start-up: the servant's files, and the unit of the
// Information file.
struct servant_hooks {
    std::function<bool()> isslave;
    // Writes the reason ("fatal") and the message to the master's stop file.
    std::function<void(std::string_view reason, std::string_view message, std::string& errmes)> kycmsf;
    // Full path name of this servant's finished file.
    std::function<std::string()> thisslavefinishedfile;
    // When set, writes the Finished file itself (message: the run's end
    // message, which it may turn into an error when it cannot write the
    // file and the run has none yet).
    std::function<void(std::string& message)> writefinishedfile;
};
void set_servant_hooks(servant_hooks hooks);

// A master's servants at a fatal stop or the end of the run: the layer that
// launches them registers what tells each one still running to stop and waits
// for it. error_stop calls it once it has reported the error and before any
// file is closed, zvstop at its start; it must do nothing when no servant
// runs, may be called more than once, and must not stop the run itself.
void set_master_stop_hook(std::function<void()> stop_servants);
void set_information_unit_source(std::function<int()> infun);

// The run's own output and work files at a fatal stop: the layer that owns
// them registers what decides, by the run's flags, which of them are deleted,
// which are kept and which are kept under another name. error_stop calls it
// once it has reported the error and before it closes the registered files;
// it gets the fatal message, and must not stop the run itself.
void set_stop_tidy_hook(std::function<void(std::string_view message)> tidy);

// Number of errors passed over while a closure-only simulation set up its
// closure; a run that passed any over never ends as a success.
int errors_passed_over();

// Returns the module to the state a process starts in (for tests).
void reset_termination();

// The safe point of an interrupt (SIGINT or SIGTERM, noted by the handler of
// platform/interrupts.h): when a signal is pending, the run ends here as a
// user error, "E-Run interrupted by signal SIGINT" (or SIGTERM), through
// error_stop, so that files are tidied as after any fatal error. No
// error-handling context passes it over. Nothing is done while the run is
// already stopping (the tidy-up goes on; a second signal ends the process at
// once), once its closing lines have begun (begin_closing_lines), while an
// exception unwinds, inside an interrupts_deferred scope, or on a thread
// other than the one that installed the handler. Every routine's
// entry (callinfo_push) and every interrupted terminal read call it.
void stop_if_interrupted();

// Called once every output of a run that is ending well is closed, before its
// closing lines: a signal still pending stops the run here, as interrupted
// (each complete output is named as kept); after that the run is complete,
// and a signal that comes while its closing lines are written is not acted
// on: the run ends as those lines say. zvstop begins the closing lines
// itself for a run that did not call this.
void begin_closing_lines();

// A run that starts has not begun its closing lines: called at its start, so
// that a run after another in the same process acts on a signal again.
void start_before_closing_lines();

// While one lives, stop_if_interrupted does nothing: a destructor that calls
// routines of the library holds one, since a stop must not leave a
// destructor by an exception.
class interrupts_deferred {
public:
    interrupts_deferred();
    ~interrupts_deferred();
    interrupts_deferred(const interrupts_deferred&) = delete;
    interrupts_deferred& operator=(const interrupts_deferred&) = delete;
};

// True when the run is stopping (run switch 21 is "y").
void zvistp(bool& isstop);

// True while the end of the run is under way: a stop (from error_stop on) or
// zvstop writing the run's last lines. A file that cannot be written then is
// reported by the end itself (the LOG at its close), never by a new stop.
bool run_is_ending();

// True once zvstop has finished the end of the run (every file it tidies is
// closed) and the run is unwinding: a close asked for after that, by code
// left on the way out, has nothing left to do.
bool run_has_ended();

// The trace line a routine writes when it hands an error back to its caller
// (peret), and the same preceded by a blank line and followed by the message
// (peretm). Each line is a record of at most 79 characters; one that does not
// fit is replaced by a notice of the failed internal write.
void peret(std::string_view subnam);
void peretm(std::string_view subnam, std::string_view errmes);

}  // namespace base
