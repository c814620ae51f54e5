// The OpenMP runtime's wait policy, chosen before the runtime starts. See
// thread_waiting.h.
#include "platform/thread_waiting.h"

#include <sys/auxv.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The variables by which a user chooses how the runtime's threads wait.
constexpr const char* wait_choice_variables[] = {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "KMP_BLOCKTIME", "KMP_LIBRARY"};

// What the program adds to its environment when it starts itself again: the
// policy, and a mark that says the program set it, not the user. The mark's
// value is the name the system gave the process at its first start (the
// program file's name, or that of the link it was started through), which
// starting /proc/self/exe would change to "exe".
constexpr const char* passive_policy = "OMP_WAIT_POLICY=passive";
constexpr const char* defaulted_mark_variable = "BRANTEL_DEFAULT_WAIT_POLICY";
constexpr std::size_t process_name_size = 16;  // the system's limit, the closing NUL included

// The mark as it goes into the environment of the program started again.
char defaulted_mark[sizeof("BRANTEL_DEFAULT_WAIT_POLICY=") + process_name_size];

// Whether the program started itself again with the policy and has since
// taken the variables away.
bool wait_policy_ended = false;

// The value of envp's entry `name=value`, or nullptr when entry names another
// variable.
const char* value_of(const char* entry, const char* name) {
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=' ? entry + length + 1 : nullptr;
}

// Whether /proc/self/exe, which the restart starts, is the file the system
// started for this process: the path it was given (AT_EXECFN) names the
// same file. A tool that runs the program inside a process of its own
// (valgrind) starts its own executable, which /proc/self/exe then names:
// started again, the process would be the tool without its arguments.
bool started_as_itself() {
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    struct stat given {};
    struct stat self {};
    return started != nullptr && ::stat(started, &given) == 0 && ::stat("/proc/self/exe", &self) == 0 &&
           given.st_dev == self.st_dev && given.st_ino == self.st_ino;
}

}  // namespace

// Only C library and system calls: no C++ object of the program exists yet.
// The C library sets its own environment afresh from envp after the
// pre-initialisation functions, so a variable set here would be lost: the
// program is started again with it instead.
void default_wait_policy(int, char** argv, char** envp) {
    if (argv == nullptr || envp == nullptr) return;
    std::size_t count = 0;
    const char* first_name = nullptr;
    bool chosen = false;
    for (; envp[count] != nullptr; ++count) {
        if (const char* value = value_of(envp[count], defaulted_mark_variable)) first_name = value;
        for (const char* name : wait_choice_variables) {
            if (value_of(envp[count], name) != nullptr) chosen = true;
        }
    }
    if (chosen) {
        // Started again by this program: the name of the first start again.
        if (first_name != nullptr && first_name[0] != '\0') ::prctl(PR_SET_NAME, first_name, 0, 0, 0);
        return;
    }
    // Only a program that the system started itself, through its dynamic
    // loader (not the loader run as a program, for which /proc/self/exe is
    // the loader), not one that runs with raised privileges, and not one
    // that a tool runs in a process of its own.
    if (::getauxval(AT_BASE) == 0 || ::getauxval(AT_SECURE) != 0 || !started_as_itself()) return;
    char name[process_name_size] = {};
    if (::prctl(PR_GET_NAME, name, 0, 0, 0) != 0) name[0] = '\0';
    name[process_name_size - 1] = '\0';
    std::strcpy(defaulted_mark, defaulted_mark_variable);
    std::strcat(defaulted_mark, "=");
    std::strcat(defaulted_mark, name);
    auto** environment = static_cast<char**>(std::malloc((count + 3) * sizeof(char*)));
    if (environment == nullptr) return;
    // A mark that the environment held already (not set by this program's
    // restart: no policy came with it) is left out.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (value_of(envp[k], defaulted_mark_variable) == nullptr) environment[kept++] = envp[k];
    }
    environment[kept] = const_cast<char*>(passive_policy);
    environment[kept + 1] = defaulted_mark;
    environment[kept + 2] = nullptr;
    ::execve("/proc/self/exe", argv, environment);
    std::free(environment);  // not started again: the runtime's default stands
}

bool wait_policy_defaulted() { return wait_policy_ended || std::getenv(defaulted_mark_variable) != nullptr; }

void end_default_wait_policy() {
    if (std::getenv(defaulted_mark_variable) == nullptr) return;
    ::unsetenv(defaulted_mark_variable);
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    if (policy != nullptr && std::strcmp(policy, "passive") == 0) ::unsetenv("OMP_WAIT_POLICY");
    wait_policy_ended = true;
}

}  // namespace platform
