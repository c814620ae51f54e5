// The call-information stack (module zv_callinfo, record cinfo): every library
// routine pushes its name on entry and pops it on every exit, so that an error
// report can say where the run was. A routine keeps one constant name object,
// and the scope guard pushes and pops that very object, so a pop is matched by
// identity, not by text.
//
// The same two operations carry an optional profiler. The command-line word
// "--trace=<level>" times every routine of that level or lower (routines are
// level 1 unless they say 2 to 4) in CPU milliseconds, writes entry and exit
// trace lines down to the trace depth, and lets print_time_summary write the
// "TIMING INFORMATION" table and the call-graph file "test.callgraph".
//
// With timing off, push and pop only update the stack and compare one pointer.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace base {

struct CallName {
    std::string_view text;
};

// Capacity of the stack; one more name is an internal program error.
inline constexpr int callinfo_capacity = 1000;
// Width of a stored name.
inline constexpr int callinfo_name_length = 32;

// Sets up the record: empty stack, nothing timed, the share of the total time
// below which the timing table stops, the deepest stack depth that gets trace
// lines; then reads "--trace=<level>" from the command-line words `args`
// (the program's arguments, without the program name). "--trace" without "="
// or with a level that is not a whole number ends the run with an error.
void init_callinfo(float time_limit,                  // e.g. 0.05
                   int mx_dep,                        // e.g. 55
                   std::span<const std::string> args  // command-line words
);

// Registers entry to a routine. info_level: 1 when absent; the routine is
// timed only when its level is at most the "--trace" level.
void callinfo_push(const CallName& name, std::optional<int> info_level = std::nullopt);

// Registers the exit; must be given the object given to the matching push. A
// mismatch prints the two names and the stack and ends the run with status 1.
void callinfo_pop(const CallName& name, std::optional<int> info_level = std::nullopt);

// Prints "CALLSTACK INFORMATION:" and the names from the bottom up; then the
// caller's name when it is not the name at the top.
void print_callstack(std::optional<std::string_view> caller = std::nullopt);

// Prints the timing table and writes "test.callgraph" in the current
// directory; does nothing when nothing was timed.
void print_time_summary();

// Releases the timing containers (the stack stays as it is).
void destroy_callinfo();

// Number of names on the stack, and the name at position i (1 = bottom),
// blank-padded to 32 characters.
int callinfo_depth();
std::string callinfo_name(int i);

// The innermost routine that the last exception unwound (trimmed; empty
// when none has): where a failure that only the outermost caller catches
// happened.
std::string callinfo_unwound_from();

// Whether "--trace" was given, and its level.
bool callinfo_trace();
int callinfo_info_limit();

// Empties the stack and forgets all timing (for tests).
void callinfo_reset();

// The CPU clock in seconds used for timing; an empty function restores the
// process clock (tests install a clock of their own).
void set_callinfo_cpu_clock(std::function<double()> clock);

namespace detail {
// Takes the name off the stack while an exception unwinds through the routine:
// no report, no timing; entries above it are dropped too.
void callinfo_pop_unwinding(const CallName& name);
}  // namespace detail

class CallInfoScope {
public:
    explicit CallInfoScope(const CallName& name, std::optional<int> info_level = std::nullopt)
        : name_(name), level_(info_level), exceptions_(std::uncaught_exceptions()) {
        callinfo_push(name_, level_);
    }
    ~CallInfoScope() {
        if (std::uncaught_exceptions() > exceptions_) {
            detail::callinfo_pop_unwinding(name_);
        } else {
            callinfo_pop(name_, level_);
        }
    }
    CallInfoScope(const CallInfoScope&) = delete;
    CallInfoScope& operator=(const CallInfoScope&) = delete;

private:
    const CallName& name_;
    std::optional<int> level_;
    int exceptions_;
};

}  // namespace base

// BRANTEL_CALLINFO("ZVCHTI"); at the top of a routine keeps its name on the stack
// for as long as the routine runs; BRANTEL_CALLINFO_LEVEL("ZVCHTI", 2) gives it a
// trace level.
#define BRANTEL_CALLINFO_CAT2(a, b) a##b
#define BRANTEL_CALLINFO_CAT(a, b) BRANTEL_CALLINFO_CAT2(a, b)
#define BRANTEL_CALLINFO(name_text)                                                     \
    static constexpr ::base::CallName BRANTEL_CALLINFO_CAT(callinfo_name_, __LINE__){name_text}; \
    ::base::CallInfoScope BRANTEL_CALLINFO_CAT(callinfo_scope_, __LINE__)(                    \
        BRANTEL_CALLINFO_CAT(callinfo_name_, __LINE__))
#define BRANTEL_CALLINFO_LEVEL(name_text, level)                                        \
    static constexpr ::base::CallName BRANTEL_CALLINFO_CAT(callinfo_name_, __LINE__){name_text}; \
    ::base::CallInfoScope BRANTEL_CALLINFO_CAT(callinfo_scope_, __LINE__)(                    \
        BRANTEL_CALLINFO_CAT(callinfo_name_, __LINE__), level)
