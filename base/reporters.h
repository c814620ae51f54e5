// Error reporters: they turn one failure (a read, write or internal write, an
// end of file, a unit with no file, an allocation or deallocation, a program
// parameter that is too small, a routine that should not be called, a failed
// internal check) into the lines the user reads and the short error text that
// travels back through the callers in `errmes`.
//
// `errmes` is the caller's message buffer: a result is stored whole
// (set_errmes), blank-padded to the buffer's length when it is shorter, and
// a longer one lengthens the buffer. The trace lines peret and peretm are
// declared with the termination routines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Allocation status meaning "already allocated", and deallocation status
// meaning "not allocated", in this build.
inline constexpr int status_already_allocated = 5014;
inline constexpr int status_not_allocated = 1;

void zvaerr(int astat, std::string& errmes);

// Allocation status of memory that ran out (as opposed to an array already
// allocated).
inline constexpr int status_no_memory = 12;

// Memory that cannot be had: says so, naming what it was for (an array, a
// store, the run's arrays) and how much it needed, then ends the run as an
// allocation error whose message names it too ("E-Insufficient memory for
// ..."), exit status 1, through base::memory_stop: it never returns, and no
// error-handling context passes it over. `detail`, when given, is one more
// line of explanation. Every allocation that fails for want of memory, or
// whose size is too large to be asked for, stops here; an array allocated
// twice keeps its own stop (status_already_allocated). A negative `bytes`
// is a size the caller cannot know, and is not shown; INT64_MAX is a size
// too large to be counted or asked for (bytes_of and bytes_sum give it for
// a size that does not fit), and is said to be so.
[[noreturn]] void memory_ran_out(std::string_view routine, std::string_view what, std::int64_t bytes,
                                 std::string_view detail = {});
// The bytes of n elements of T: 0 for n below 0, INT64_MAX when they do not
// fit in 64 bits.
template <class T>
constexpr std::int64_t bytes_of(std::int64_t n) {
    if (n <= 0) return 0;
    constexpr auto size = static_cast<std::int64_t>(sizeof(T));
    return n > INT64_MAX / size ? INT64_MAX : n * size;
}
// The sum of byte counts, INT64_MAX when it does not fit.
constexpr std::int64_t bytes_sum(std::initializer_list<std::int64_t> counts) {
    std::int64_t total = 0;
    for (const std::int64_t c : counts) total = c > INT64_MAX - total ? INT64_MAX : total + c;
    return total;
}
// The bytes as megabytes with two decimals, such as "128.00".
std::string megabytes_text(std::int64_t bytes);
// Stops the run (program error) for the not-allocated status.
void zvderr(int astat, std::string& errmes);
void zveofe(int unit, std::string& errmes);
void zvrerr(int unit, int ios, std::string& errmes);
void zvwerr(int unit, int ios, std::string& errmes);
void zviwer(int ios, std::string& errmes);

// Whether a file is connected to the unit; with erroriffail, a unit without
// a file is reported and, unless errmes already holds an error or the run is
// stopping, ends the run (user error for typeerroriffail "fatal", else a
// program error).
void zvflatun(int thisunit, bool erroriffail, std::string_view typeerroriffail, bool& isfileattached,
              std::string& errmes);

// The unit's description and the name of its file.
void zvtun(int lunit);

// The I/O layer's message for a failure: `iomsg` when the caller has the
// message of the failing operation, else the saved message of the last failed
// open (used once, then cleared), else the fixed text for the status; nothing
// when there is none.
void zvtios(int iostat, std::optional<std::string_view> iomsg = std::nullopt);

// Stops the run when parval is below testva. The values are 64-bit, so that
// sizes and counts are compared whole.
void incpar(long long testva, long long parval, std::string_view parnam, std::string& errmes);

// A placeholder routine that has no work in this program.
void zvncal(std::string_view subr, std::string& errmes);

// The program-error notice, in mode "u" on the unit (0: terminal and LOG).
void zvpger(int unit, std::string& errmes);

// A write error has happened (no caller in this program).
void zvrpwe();

// Internal checks: n1 <= n2, n1 == n2, ch1 == ch2 (trailing blanks ignored).
// errval is an error code such as "E 1 110" (severity, type, position).
void tstlei(int n1, int n2, std::string_view errval, std::string& errmes);
void tsteqi(int n1, int n2, std::string_view errval, std::string& errmes);
void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval, std::string& errmes);

// Decodes an error code into errmes: "E 1 110" gives "E--TYPE: 1  POSITION: 110".
void dcdev(std::string_view errval, std::string& errmes);

// The one way a warning or an explanation is stored in a message buffer: the
// buffer then holds the whole text, whatever it held before. A text shorter
// than the buffer is blank-padded to the buffer's length (so a buffer made of
// a fixed length keeps at least that length); a longer one makes it longer.
// The message is never cut.
void set_errmes(std::string& errmes, std::string_view text);

// Whether errmes reports an error: an error text begins with "E".
inline bool failed(std::string_view errmes) { return !errmes.empty() && errmes.front() == 'E'; }

}  // namespace base
