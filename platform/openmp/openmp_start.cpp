// The start of every program that uses the OpenMP runtime: the wait policy
// chosen before the runtime starts, and the variable the program set for it
// taken away once it has (platform/thread_waiting.h). This object is linked
// into every program that links a library using the runtime, whatever of
// that library the program calls (see platform/CMakeLists.txt): in a
// library's archive the linker would take it only for a function of it
// that the program calls, and a program that calls none would lose the
// policy without a word.
#include <omp.h>

#include "platform/thread_waiting.h"

namespace platform {

namespace {

[[gnu::used, gnu::section(".preinit_array")]] void (*preinit_wait_policy)(int, char**, char**) =
    default_wait_policy;

// Once the OpenMP runtime has started (libgomp when it was loaded, before
// this program's own initialisation; the LLVM runtime at its first call, made
// here), the wait policy the process chose for it is in force.
[[gnu::constructor]] void start_runtime_and_end_default_wait_policy() {
    (void)omp_get_max_threads();
    end_default_wait_policy();
}

}  // namespace

}  // namespace platform
