// The operating-system services of module zvjobs, on Linux: the program's path
// from /proc/self/exe, the caption from uname(), processors and memory from
// sysconf() and sysinfo(), background jobs by posix_spawn and waitpid. No shell
// is ever involved.
#include "platform/platform.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/interrupts.h"

extern char** environ;

namespace platform {

namespace {

// Names handed to the operating system: trailing blanks dropped, at least one
// character kept (a blank name stays one blank).
std::string significant_name(std::string_view name) {
    std::size_t last = name.find_last_not_of(' ');
    if (last == std::string_view::npos) return " ";
    return std::string(name.substr(0, last + 1));
}

// A name with a NUL inside cannot name any file the system knows.
bool stat_name(std::string_view name, struct stat& st) {
    std::string sig = significant_name(name);
    if (sig.find('\0') != std::string::npos) return false;
    return ::stat(sig.c_str(), &st) == 0;
}

void block_for(std::int32_t seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

sleeper& current_sleeper() {
    static sleeper s = block_for;
    return s;
}

void fill_system_info(t_system_info& info) {
    info = t_system_info{};
    long pagesize = ::sysconf(_SC_PAGESIZE);
    long procs = ::sysconf(_SC_NPROCESSORS_ONLN);
    info.dwpagesize = pagesize > 0 ? static_cast<std::uint32_t>(pagesize) : 4096;
    info.dwallocationgranularity = info.dwpagesize;
    info.dwnumberofprocessors = procs > 0 ? static_cast<std::uint32_t>(procs) : 1;
    std::uint32_t mask_bits = std::min<std::uint32_t>(info.dwnumberofprocessors, 64);
    info.dwactiveprocessormask = mask_bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << mask_bits) - 1;
#if defined(__x86_64__)
    info.wprocessorarchitecture = 9;  // the x86-64 code of the record's architecture field
    info.dwprocessortype = 8664;
#endif
    info.lpminimumapplicationaddress = info.dwpagesize;
    info.lpmaximumapplicationaddress = (std::uint64_t{1} << 47) - 1;  // x86-64 user space
}

// One field of /proc/meminfo, in bytes; 0 when absent.
std::uint64_t meminfo_bytes(std::string_view field) {
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (in >> key >> kib) {
        std::getline(in, unit);
        if (key.size() == field.size() + 1 && key.compare(0, field.size(), field) == 0 && key.back() == ':')
            return kib * 1024;
    }
    return 0;
}

// Virtual memory in use by this process, in bytes.
std::uint64_t own_virtual_size() {
    std::ifstream in("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(in >> pages)) return 0;
    long pagesize = ::sysconf(_SC_PAGESIZE);
    return pages * static_cast<std::uint64_t>(pagesize > 0 ? pagesize : 4096);
}

// The jobs this process started: a job's exit status is kept once it has been
// reaped, so that asking again gives the same answer.
struct zvjobs_child {
    bool ended = false;
    std::int32_t exitcode = 0;
    int signal = 0;  // the signal that ended it; 0 when it exited
};

struct zvjobs_children {
    std::mutex lock;
    std::map<pid_t, zvjobs_child> jobs;
};

zvjobs_children& zvjobs_table() {
    static zvjobs_children table;
    return table;
}

// The exit status as the callers see it: the code the job exited with, or 128
// plus the signal that ended it.
std::int32_t zvjobs_exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// One look at the job without waiting; true when it has ended (then reaped).
bool zvjobs_reap(pid_t pid, zvjobs_child& child) {
    if (child.ended) return true;
    int status = 0;
    pid_t got = 0;
    do {
        got = ::waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == pid) {
        child.ended = true;
        child.exitcode = zvjobs_exit_code(status);
        child.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    } else if (got < 0) {
        // Reaped elsewhere or no longer our child: it has ended, status unknown.
        child.ended = true;
        child.exitcode = -1;
    }
    return child.ended;
}

}  // namespace

// What the kernel adds to the name of a running program whose file has gone.
constexpr std::string_view program_gone_mark = " (deleted)";

void zvgetprogrampathname(std::string& name, bool& fullnamefoundok, bool& relativenamefoundok,
                          std::size_t name_length) {
    name.clear();
    fullnamefoundok = false;
    relativenamefoundok = false;

    // readlink does not add a NUL; a result that fills the buffer may be cut.
    std::vector<char> buffer(full_name_length + 1);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n > 0 && static_cast<std::size_t>(n) <= full_name_length) {
        name.assign(buffer.data(), static_cast<std::size_t>(n));
        // The kernel marks the name of a program file that has been deleted
        // (or replaced) since: the name is the one the program was started
        // under, beside which its auxiliary files stay.
        std::error_code ec;
        if (name.size() > program_gone_mark.size() && name.ends_with(program_gone_mark) &&
            !std::filesystem::exists(name, ec)) {
            name.resize(name.size() - program_gone_mark.size());
        }
        std::replace(name.begin(), name.end(), '\0', ' ');
        fullnamefoundok = name.size() <= std::min(name_length, full_name_length);
    }
    if (!fullnamefoundok) name.clear();
}

void zvgetcurrentdirectory(std::string& name, bool& foundok, std::size_t name_length) {
    name.clear();
    foundok = false;
    std::vector<char> buffer(name_length + 1);
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
        name.assign(buffer.data());
        foundok = true;
    }
}

const std::string& run_folder() {
    static const std::string folder = [] {
        std::string name;
        bool found = false;
        zvgetcurrentdirectory(name, found, 4096);
        return found ? name : std::string();
    }();
    return folder;
}

std::string absolute_name(const std::string& name) {
    if (name.empty() || name.front() == '/') return name;
    // The current folder into a buffer of the call's own: asking for it
    // allocates nothing, so a refused allocation cannot make the name
    // quietly relative; where the system cannot tell it, the run's folder.
    char here[PATH_MAX];
    std::string full = ::getcwd(here, sizeof here) != nullptr ? std::string(here) : run_folder();
    if (full.empty()) return name;
    if (full.back() != '/') full.push_back('/');
    full.append(name);
    return full;
}

bool set_environment_variable(std::string_view name, std::string_view value) {
    const std::string key = significant_name(name);
    if (key == " " || key.find_first_of(std::string_view("=\0", 2)) != std::string::npos) return false;
    const std::string text(value);
    if (text.find('\0') != std::string::npos) return false;
    return ::setenv(key.c_str(), text.c_str(), 1) == 0;
}

bool unset_environment_variable(std::string_view name) {
    const std::string key = significant_name(name);
    if (key == " " || key.find_first_of(std::string_view("=\0", 2)) != std::string::npos) return false;
    return ::unsetenv(key.c_str()) == 0;
}

void zvgetenvwin32(std::string_view envtoget, std::string& envvalue, std::int32_t& lenenvvalue,
                   bool& foundok, std::size_t envvalue_length) {
    // The value is fetched into a work buffer of 513 characters, NUL included.
    constexpr std::size_t work_length = 512;

    std::string name = significant_name(envtoget);
    const char* value = nullptr;
    if (name.find_first_of(std::string_view("=\0", 2)) == std::string::npos && name != " ")
        value = std::getenv(name.c_str());
    std::string_view text = value ? std::string_view(value) : std::string_view();

    if (text.empty()) {
        foundok = true;
        envvalue.assign(1, ' ');
        lenenvvalue = 1;
    } else if (text.size() <= std::min(envvalue_length, work_length)) {
        foundok = true;
        envvalue = std::string(text);
        lenenvvalue = static_cast<std::int32_t>(text.size());
    } else {
        foundok = false;
        envvalue.assign(1, '?');
        lenenvvalue = 1;
    }
}

void zvfileexists(std::string_view thisfile, bool& knowresult, bool& fileexists,
                  [[maybe_unused]] std::string& errmes) {
    knowresult = true;
    struct stat st {};
    fileexists = stat_name(thisfile, st) && !S_ISDIR(st.st_mode);
}

void zvdirexists(std::string_view thisdir, bool& knowresult, bool& direxists,
                 [[maybe_unused]] std::string& errmes) {
    knowresult = true;
    struct stat st {};
    direxists = stat_name(thisdir, st) && S_ISDIR(st.st_mode);
}

std::int32_t zvsleep_seconds(std::int32_t waitmilliseconds) {
    double seconds = std::round(static_cast<double>(waitmilliseconds) / 1000.0);
    return seconds <= 0.0 ? 1 : static_cast<std::int32_t>(seconds);
}

void zvsleep(std::int32_t waitmilliseconds) {
    current_sleeper()(zvsleep_seconds(waitmilliseconds));
}

namespace {
// Whether no test has installed a sleeper of its own.
bool& default_sleeper_in_use() {
    static bool in_use = true;
    return in_use;
}
}  // namespace

sleeper set_sleeper(sleeper new_sleeper) {
    sleeper old = std::move(current_sleeper());
    default_sleeper_in_use() = !new_sleeper;
    current_sleeper() = new_sleeper ? std::move(new_sleeper) : sleeper(block_for);
    return old;
}

void zvnap(std::int32_t milliseconds) {
    if (!default_sleeper_in_use()) {
        current_sleeper()(0);
        return;
    }
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string zvosversionwmic() {
    constexpr std::size_t caption_length = 128;
    struct utsname u {};
    if (::uname(&u) != 0 || u.sysname[0] == '\0') return "Unknwon/ Error retrieving info";
    std::string caption = u.sysname;
    if (u.release[0] != '\0') caption += std::string(" ") + u.release;
    if (u.machine[0] != '\0') caption += std::string(" ") + u.machine;
    if (caption.size() > caption_length) caption.resize(caption_length);
    return caption;
}

std::int32_t getnumlogicalproc() {
    t_system_info info;
    fill_system_info(info);
    return static_cast<std::int32_t>(std::min<std::uint32_t>(info.dwnumberofprocessors, INT32_MAX));
}

void zvgetphysicalram(std::int32_t& physicalramreported) {
    t_memorystatus mem;
    mem_stat(mem);
    physicalramreported = static_cast<std::int32_t>(std::min<std::uint64_t>(mem.dwtotalphys, INT32_MAX));
}

void mem_stat(t_memorystatus& mem) {
    mem = t_memorystatus{};
    mem.dwlength = sizeof(t_memorystatus);

    struct sysinfo si {};
    if (::sysinfo(&si) != 0) return;
    const std::uint64_t unit = si.mem_unit ? si.mem_unit : 1;
    mem.dwtotalphys = si.totalram * unit;
    // Available memory counts reclaimable caches where the system reports it.
    std::uint64_t available = meminfo_bytes("MemAvailable");
    mem.dwavailphys = available ? std::min(available, mem.dwtotalphys) : (si.freeram + si.bufferram) * unit;
    mem.dwtotalpagefile = mem.dwtotalphys + si.totalswap * unit;
    mem.dwavailpagefile = mem.dwavailphys + si.freeswap * unit;
    if (mem.dwtotalphys > 0)
        mem.dwmemoryload = static_cast<std::uint32_t>(100 - (100 * mem.dwavailphys) / mem.dwtotalphys);

    t_system_info info;
    fill_system_info(info);
    std::uint64_t total_virtual = info.lpmaximumapplicationaddress + 1;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        total_virtual = std::min<std::uint64_t>(total_virtual, limit.rlim_cur);
    mem.dwtotalvirtual = total_virtual;
    std::uint64_t used = own_virtual_size();
    mem.dwavailvirtual = used < total_virtual ? total_virtual - used : 0;
}

std::optional<std::uint64_t> memory_available() {
    t_memorystatus mem;
    mem_stat(mem);
    if (mem.dwtotalphys == 0) return std::nullopt;
    return mem.dwavailpagefile;
}

namespace {

// The address-space limit, nothing when there is none.
std::optional<std::uint64_t> address_space_limit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace

std::optional<std::uint64_t> address_space_left() {
    const std::optional<std::uint64_t> limit = address_space_limit();
    if (!limit) return std::nullopt;
    const std::uint64_t used = own_virtual_size();
    return used < *limit ? *limit - used : 0;
}

void bound_allocator_arenas() {
    if (address_space_limit()) ::mallopt(M_ARENA_MAX, 1);
}

std::optional<std::uint64_t> memory_the_system_can_give() {
    t_memorystatus mem;
    mem_stat(mem);
    if (mem.dwtotalphys == 0) return std::nullopt;
    return std::min(mem.dwavailpagefile, mem.dwavailvirtual);
}

bool address_space_available(std::uint64_t bytes) {
    void* at = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
    if (at == MAP_FAILED) return false;
    ::munmap(at, static_cast<std::size_t>(bytes));
    return true;
}

std::int32_t own_thread_count() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Threads:", 0) != 0) continue;
        const std::size_t at = line.find_first_not_of(" \t", 8);
        std::int32_t n = 0;
        if (at != std::string::npos) std::from_chars(line.data() + at, line.data() + line.size(), n);
        return std::max<std::int32_t>(n, 1);
    }
    return 1;
}

namespace {

// OMP_STACKSIZE in bytes: digits, optional blanks and one unit letter
// (B, K, M, G in either case; K when none); nothing when unset or not of
// that form, as the OpenMP runtime then ignores it.
std::optional<std::uint64_t> omp_stack_size() {
    const char* text = std::getenv("OMP_STACKSIZE");
    if (text == nullptr) return std::nullopt;
    std::string_view s(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end == s.data()) return std::nullopt;
    std::string_view unit(end, static_cast<std::size_t>(s.data() + s.size() - end));
    while (!unit.empty() && blank(unit.front())) unit.remove_prefix(1);
    if (unit.size() > 1) return std::nullopt;
    int shift = 10;
    if (!unit.empty()) {
        switch (unit.front()) {
            case 'b': case 'B': shift = 0; break;
            case 'k': case 'K': shift = 10; break;
            case 'm': case 'M': shift = 20; break;
            case 'g': case 'G': shift = 30; break;
            default: return std::nullopt;
        }
    }
    if (n > (UINT64_MAX >> shift)) return std::nullopt;
    return n << shift;
}

}  // namespace

std::uint64_t thread_stack_bytes() {
    std::size_t stack = 0, guard = 0;
    pthread_attr_t attr;
    if (::pthread_getattr_default_np(&attr) == 0) {
        ::pthread_attr_getstacksize(&attr, &stack);
        ::pthread_attr_getguardsize(&attr, &guard);
        ::pthread_attr_destroy(&attr);
    }
    const std::optional<std::uint64_t> asked = omp_stack_size();
    return (asked ? *asked : static_cast<std::uint64_t>(stack)) + static_cast<std::uint64_t>(guard);
}

std::int32_t zvlaunchjob(std::string_view program, const std::vector<std::string>& arguments,
                         std::string_view workdir, std::int32_t visibility,
                         std::int32_t& threadhandle, std::int32_t& processhandle) {
    threadhandle = 0;
    processhandle = 0;
    const std::string path = significant_name(program);
    if (path == " " || path.find('\0') != std::string::npos) return -1;
    for (const std::string& a : arguments)
        if (a.find('\0') != std::string::npos) return -1;
    const std::string dir = significant_name(workdir);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return -1;
    bool ready = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
    if (ready && visibility != job_window_shown)
        ready = ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0;
    if (ready && dir != " ") {
        if (dir.find('\0') != std::string::npos) ready = false;
        else ready = ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) == 0;
    }
    pid_t pid = 0;
    int rc = ready ? ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) : -1;
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0 || pid <= 0) return -1;

    zvjobs_children& table = zvjobs_table();
    const std::lock_guard<std::mutex> guard(table.lock);
    table.jobs[pid] = zvjobs_child{};
    processhandle = static_cast<std::int32_t>(pid);
    return 0;
}

std::int32_t zvisjobdone([[maybe_unused]] std::int32_t threadhandle, std::int32_t processhandle,
                         std::int32_t waitms, std::int32_t& exitcode, [[maybe_unused]] std::string& errmes) {
    exitcode = -1;
    const pid_t pid = static_cast<pid_t>(processhandle);
    zvjobs_children& table = zvjobs_table();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitms, 0));
    for (;;) {
        {
            const std::lock_guard<std::mutex> guard(table.lock);
            auto it = pid > 0 ? table.jobs.find(pid) : table.jobs.end();
            if (it == table.jobs.end()) return 1;
            if (zvjobs_reap(pid, it->second)) {
                exitcode = it->second.exitcode;
                return 1;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        // Short naps, never beyond the caller's wait.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(10), deadline - now));
    }
    exitcode = 0;
    return 0;
}

std::int32_t zvjobsignal(std::int32_t processhandle) {
    const pid_t pid = static_cast<pid_t>(processhandle);
    zvjobs_children& table = zvjobs_table();
    const std::lock_guard<std::mutex> guard(table.lock);
    const auto it = pid > 0 ? table.jobs.find(pid) : table.jobs.end();
    return it != table.jobs.end() && it->second.ended ? it->second.signal : 0;
}

std::string signal_abbreviation(int signal_number) {
    const char* name = ::sigabbrev_np(signal_number);
    return name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(signal_number);
}

bool program_file_replaced(std::string& program) {
    bool fullok = false;
    bool relok = false;
    zvgetprogrampathname(program, fullok, relok);
    if (!fullok) return false;
    // The file this process runs, and the file that its name finds now.
    struct stat running {};
    struct stat named {};
    if (::stat("/proc/self/exe", &running) != 0) return false;
    if (::stat(program.c_str(), &named) != 0) return true;
    return running.st_dev != named.st_dev || running.st_ino != named.st_ino;
}

std::int32_t zvendjob(std::int32_t processhandle, bool force) {
    const pid_t pid = static_cast<pid_t>(processhandle);
    zvjobs_children& table = zvjobs_table();
    const std::lock_guard<std::mutex> guard(table.lock);
    auto it = pid > 0 ? table.jobs.find(pid) : table.jobs.end();
    // Only a job of this process that has not been reaped: its id cannot yet
    // belong to another process.
    if (it == table.jobs.end() || zvjobs_reap(pid, it->second)) return -1;
    return ::kill(pid, force ? SIGKILL : SIGTERM) == 0 ? 0 : -1;
}

namespace {

// The program that started this one, once this one follows its end; 0
// before.
pid_t& followed_parent() {
    static pid_t parent = 0;
    return parent;
}

}  // namespace

bool end_with_parent() {
    const pid_t parent = ::getppid();
    followed_parent() = parent;
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return false;
    // A parent that ended before the signal was asked for sends none: this
    // process has been handed to another parent meanwhile.
    return ::getppid() == parent;
}

bool follows_parent() { return followed_parent() != 0; }

bool parent_is_alive() {
    const pid_t parent = followed_parent();
    if (parent == 0) return true;
    if (::getppid() != parent || !interrupt_received()) return ::getppid() == parent;
    // Interrupted, perhaps by the signal of a program that is ending: its
    // last thread hands this job on to another parent when it ends.
    constexpr int checks = 100;
    const struct timespec pause {0, 10'000'000};
    for (int k = 0; k < checks && ::getppid() == parent; ++k) ::nanosleep(&pause, nullptr);
    return ::getppid() == parent;
}

void ic_filename(std::string_view) {}

}  // namespace platform
