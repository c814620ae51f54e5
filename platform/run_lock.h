// The lock a run holds on its Command file. Two runs of one Command file
// would write the same output and work files, and each would delete at its
// end files that the other is still writing or has just written; a run
// therefore takes an exclusive advisory lock on the Command file before it
// writes anything, and a second run is refused at once. The lock lives on an
// open descriptor, so the system releases it when the process ends in any
// way, a SIGKILL included: a run that was killed never blocks the next one.
#pragma once

#include <string>

namespace platform {

enum class run_lock_result {
    taken,           // this process holds the lock now
    held_elsewhere,  // another process holds it
    unavailable,     // the file cannot be opened or its system has no locks
};

// Takes the lock on `path` for the rest of the process, first letting go of
// any lock this process took before. `error` is the errno of an unavailable
// lock, else 0.
run_lock_result hold_run_lock(const std::string& path, int& error);

// Lets go of the lock this process holds, if any.
void release_run_lock();

}  // namespace platform
