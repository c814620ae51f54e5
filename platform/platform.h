// Operating-system services (module zvjobs): the running program's path, the
// current directory, environment variables, existence of files and
// directories, sleeping, the operating-system caption, the processor count and
// the physical memory. None of these stops the run or prints anything: each
// reports failure through its flags or its result.
//
// Texts are returned without blank padding: a "blank" result is an empty
// string, except where a length is returned with it (zvgetenvwin32), where the
// text is exactly that many characters. No routine here ever runs a shell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Full length of a file name anywhere in the program.
inline constexpr std::size_t full_name_length = 512;

// Memory-status record, field for field as the Windows record it mirrors
// (sizes in bytes, load in per cent).
struct t_memorystatus {
    std::uint32_t dwlength = 0;
    std::uint32_t dwmemoryload = 0;
    std::uint64_t dwtotalphys = 0;
    std::uint64_t dwavailphys = 0;
    std::uint64_t dwtotalpagefile = 0;
    std::uint64_t dwavailpagefile = 0;
    std::uint64_t dwtotalvirtual = 0;
    std::uint64_t dwavailvirtual = 0;
};

// System-information record, field for field as the Windows record it mirrors.
struct t_system_info {
    std::uint16_t wprocessorarchitecture = 0;
    std::uint16_t wreserved = 0;
    std::uint32_t dwpagesize = 0;
    std::uint64_t lpminimumapplicationaddress = 0;
    std::uint64_t lpmaximumapplicationaddress = 0;
    std::uint64_t dwactiveprocessormask = 0;
    std::uint32_t dwnumberofprocessors = 0;
    std::uint32_t dwprocessortype = 0;
    std::uint32_t dwallocationgranularity = 0;
    std::uint16_t wprocessorlevel = 0;
    std::uint16_t wprocessorrevision = 0;
};

// Full path of the running program (from /proc/self/exe). A path longer than
// `name_length` characters, or none, gives an empty name and
// fullnamefoundok false. relativenamefoundok is always false.
void zvgetprogrampathname(std::string& name, bool& fullnamefoundok, bool& relativenamefoundok,
                          std::size_t name_length = full_name_length);

// The current working directory; empty and foundok false when it cannot be
// had or is longer than `name_length` characters.
void zvgetcurrentdirectory(std::string& name, bool& foundok,
                           std::size_t name_length = full_name_length);

// The folder the run was started in, taken from the system once, at the
// first call (start-up makes it): the program never changes its current
// directory. "" where the system gave none at that first call.
const std::string& run_folder();
// `name` made absolute against the current folder, lexically: nothing
// resolved. The current folder is asked for without allocating anything,
// so that a refused allocation cannot leave a name quietly relative; where
// the system cannot tell it, the run's folder stands for it. A name that is
// absolute already is given back as it is.
std::string absolute_name(const std::string& name);

// Value of the environment variable `envtoget` (trailing blanks ignored).
//   unset or empty:             foundok true,  envvalue " ", lenenvvalue 1
//   fits `envvalue_length`:     foundok true,  envvalue the value, lenenvvalue its length
//   longer than that:           foundok false, envvalue "?", lenenvvalue 1
// A blank name counts as unset.
void zvgetenvwin32(std::string_view envtoget, std::string& envvalue, std::int32_t& lenenvvalue,
                   bool& foundok, std::size_t envvalue_length = full_name_length);

// Sets the environment variable `name` (trailing blanks ignored) to `value`
// for the rest of this process. False when the name is blank or holds "=" or
// a NUL, or the value holds a NUL, or the system refuses.
bool set_environment_variable(std::string_view name, std::string_view value);
// Removes the environment variable `name` (trailing blanks ignored) for the
// rest of this process; false as for set_environment_variable.
bool unset_environment_variable(std::string_view name);

// Whether `thisfile` (trailing blanks ignored; a blank name counts as one
// blank) names an existing file that is not a directory. knowresult is always
// true. errmes is not changed.
void zvfileexists(std::string_view thisfile, bool& knowresult, bool& fileexists,
                  std::string& errmes);

// Whether `thisdir` (trailing blanks ignored) names an existing directory.
// knowresult is always true. errmes is not changed.
void zvdirexists(std::string_view thisdir, bool& knowresult, bool& direxists, std::string& errmes);

// Sleeps waitmilliseconds/1000 seconds rounded to the nearest whole second
// (halves away from zero), at least one second. The pause itself goes through
// the sleeper below.
void zvsleep(std::int32_t waitmilliseconds);

// Whole seconds that zvsleep pauses for a given number of milliseconds.
std::int32_t zvsleep_seconds(std::int32_t waitmilliseconds);

// Every pause of the program is made by the sleeper, which is given whole
// seconds. The default one blocks the process; tests install one that
// returns at once. set_sleeper returns the sleeper it replaces; an empty
// function restores the default.
using sleeper = std::function<void(std::int32_t seconds)>;
sleeper set_sleeper(sleeper new_sleeper);

// Window codes of zvlaunchjob: a job in a minimised window of its own, or in
// one that is shown.
inline constexpr std::int32_t job_window_minimised = 7;
inline constexpr std::int32_t job_window_shown = 3;

// Starts the program `program` with the argument vector `arguments` (the
// program's own name is put first) as a background job, without a shell, in
// the current directory (workdir, when not blank, is made the job's current
// directory). Returns 0 when the job was started, -1 when it could not be;
// processhandle is then the job's process id (0 on failure) and threadhandle
// 0. The job reads the null device. A terminal has no windows: a job shown
// (job_window_shown) writes its standard output to the caller's; any other
// writes it to the null device, as a window of its own would keep it off the
// caller's terminal. Its standard error is always the caller's.
std::int32_t zvlaunchjob(std::string_view program, const std::vector<std::string>& arguments,
                         std::string_view workdir, std::int32_t visibility, std::int32_t& threadhandle,
                         std::int32_t& processhandle);

// Whether the job started by zvlaunchjob has ended: 1 when it has (exitcode
// is then its exit status, or 128 plus the signal that ended it), else 0.
// Waits up to waitms milliseconds for the end. A handle that names no job of
// this process counts as ended with exitcode -1.
std::int32_t zvisjobdone(std::int32_t threadhandle, std::int32_t processhandle, std::int32_t waitms,
                         std::int32_t& exitcode, std::string& errmes);

// The signal that ended the job started by zvlaunchjob, once zvisjobdone has
// seen it end; 0 when it exited, has not been seen to end, or is unknown.
std::int32_t zvjobsignal(std::int32_t processhandle);

// The system's short name of a signal ("SIGKILL", "SIGSEGV"), or "signal <n>"
// for a number that has none.
std::string signal_abbreviation(int signal_number);

// Whether the program file that this process was started from has been
// deleted or replaced by another file since; program receives its name (the
// name it was started under). False when that cannot be told.
bool program_file_replaced(std::string& program);

// Asks the job started by zvlaunchjob to end (SIGTERM), or ends it at once
// when force (SIGKILL). Returns 0 when the signal was sent, -1 when the handle
// names no running job of this process.
std::int32_t zvendjob(std::int32_t processhandle, bool force);

// A job started by another program follows that program's end: the system
// sends it SIGTERM when the program that started it ends, however that ends
// (so its interrupt handling ends it tidily), and parent_is_alive says
// whether that program still lives. Returns false when the program that
// started it has already ended, or the system would not send the signal.
bool end_with_parent();
// True unless end_with_parent has been called and the program that started
// this one has ended since. The system sends the signal as soon as the
// thread that started this job ends, which, when the program is killed, can
// be before its other threads have ended: for that moment this job is still
// the child of a program that is ending. Once an interrupt has come, the
// answer therefore waits for that end, at most a second, before it is true.
bool parent_is_alive();
// Whether end_with_parent has been called: this job follows the program that
// started it.
bool follows_parent();

// A pause shorter than a second, for the polls of a wait that must answer
// soon. It goes through the sleeper too: an installed sleeper is given 0
// seconds; the default one pauses the milliseconds.
void zvnap(std::int32_t milliseconds);

// Caption of the operating system from uname(): system name, release and
// machine, at most 128 characters; "Unknwon/ Error retrieving info" when the
// system does not say.
std::string zvosversionwmic();

// Number of processors online, at least 1.
std::int32_t getnumlogicalproc();

// Total physical memory in bytes; a total above 2147483647 is reported as
// 2147483647, the largest value the 4-byte result can hold.
void zvgetphysicalram(std::int32_t& physicalramreported);

// Fills the memory-status record from the system's memory figures.
void mem_stat(t_memorystatus& mem);

// The bytes of memory the system can still give this process: the available
// physical memory and free swap, and no more than the address space its
// limit (RLIMIT_AS) leaves; nothing when the system does not say.
std::optional<std::uint64_t> memory_the_system_can_give();

// The two parts of that figure: the available physical memory and free swap
// (nothing when the system does not say), and the address space that the
// process may still take under its limit, RLIMIT_AS less what it has mapped
// now (nothing when its address space is not limited).
std::optional<std::uint64_t> memory_available();
std::optional<std::uint64_t> address_space_left();

// Where the process's address space is limited (RLIMIT_AS, as "ulimit -v"
// sets it), the allocator is told to keep one arena for every thread: by
// default each thread that allocates may get an arena of its own, which
// reserves 64 MB of address space (twice that while it is being made), so
// that a run on 8 threads would hold about half a gigabyte of its limit that
// no count of its arrays could foresee. One arena changes where memory comes
// from, never what is computed. Called before any other thread runs.
void bound_allocator_arenas();

// Whether `bytes` of address space can still be had: a mapping of that size
// is made without touching it, and given back at once.
bool address_space_available(std::uint64_t bytes);

// The threads this process runs now, the main thread included (1 when the
// system does not say).
std::int32_t own_thread_count();

// The address space that the stack of one more thread of the parallel loops
// takes: the size OMP_STACKSIZE gives (a number with an optional unit B, K,
// M or G; K when none), else the system's default stack size for a new
// thread; with its guard area.
std::uint64_t thread_stack_bytes();

// Sees the name of every existing file about to be opened or copied; does
// nothing in this program.
void ic_filename(std::string_view fname);

}  // namespace platform
