// Claims on the files a run writes. Runs started in one folder may name the
// same output files; without a claim each would replace, and at its end
// delete, what another is still writing. A run therefore claims every file it
// writes before it writes it, and keeps the claim until it ends: a second run
// that names a claimed file is told at once, before it has touched the file.
//
// A claim is an exclusive advisory lock (flock) on a small, empty lock file
// beside the claimed one: ".<name>.lock" in the same folder. The lock file
// stands for the name, not for one version of the file, so the claim holds
// while the run deletes and creates the file again. The lock lives on an open
// descriptor, so the system lets go of it however the process ends, a SIGKILL
// included; a lock file that a killed run left behind is taken over by the
// next run that claims the name. A run removes its lock files when it lets go
// of its claims, and at the latest when the process ends normally.
#pragma once

#include <string>

namespace platform {

enum class claim_result {
    taken,           // this process holds the claim now (or held it already)
    held_elsewhere,  // another process holds it
    unavailable,     // no lock file can be made there (a folder that cannot
                     // be written, a name too long for one, no locks)
};

// Claims `name` (a file name as the run gives it; another spelling of the
// same path, through links or "..", is the same claim) for the rest of the
// process. `error` is the errno of an unavailable claim, else 0.
claim_result claim_output_file(const std::string& name, int& error);

// Lets go of this process's claim on `name`, if it has one, and removes its
// lock file.
void release_output_claim(const std::string& name);

// Lets go of every claim of this process and removes its lock files. A child
// process made by fork never removes the lock files of its parent.
void release_output_claims();

// The lock file that stands for `name` ("" when none can be formed).
std::string claim_lock_file(const std::string& name);

}  // namespace platform
