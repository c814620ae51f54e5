// The OpenMP runtime's wait policy, chosen before the runtime starts. See
// thread_waiting.h.
#include "platform/thread_waiting.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The variables by which a user chooses how the runtime's threads wait.
constexpr const char* wait_choice_variables[] = {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "KMP_BLOCKTIME", "KMP_LIBRARY"};

// What the program adds to its environment when it starts itself again: the
// policy, and a mark that says the program set it, not the user.
constexpr const char* passive_policy = "OMP_WAIT_POLICY=passive";
constexpr const char* defaulted_mark_variable = "BRANTEL_DEFAULT_WAIT_POLICY";
constexpr const char* defaulted_mark = "BRANTEL_DEFAULT_WAIT_POLICY=1";

// Whether the program started itself again with the policy and has since
// taken the variables away.
bool wait_policy_ended = false;

bool names(const char* entry, const char* name) {
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

}  // namespace

// Only C library and system calls: no C++ object of the program exists yet.
// The C library sets its own environment afresh from envp after the
// pre-initialisation functions, so a variable set here would be lost: the
// program is started again with it instead.
void default_wait_policy(int, char** argv, char** envp) {
    if (argv == nullptr || envp == nullptr) return;
    std::size_t count = 0;
    for (; envp[count] != nullptr; ++count) {
        for (const char* name : wait_choice_variables) {
            if (names(envp[count], name)) return;
        }
    }
    // Only a program that the system started itself, through its dynamic
    // loader (not the loader run as a program, for which /proc/self/exe is
    // the loader), and not one that runs with raised privileges.
    if (::getauxval(AT_BASE) == 0 || ::getauxval(AT_SECURE) != 0) return;
    auto** environment = static_cast<char**>(std::malloc((count + 3) * sizeof(char*)));
    if (environment == nullptr) return;
    std::memcpy(environment, envp, count * sizeof(char*));
    environment[count] = const_cast<char*>(passive_policy);
    environment[count + 1] = const_cast<char*>(defaulted_mark);
    environment[count + 2] = nullptr;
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
