// The run's claims on the files it writes, as the openers take them: a file
// is claimed when the run first opens it for writing, and stays claimed to
// the end of the run, closed, deleted and created again included. A file that
// another run has claimed is refused at once, before anything of it is
// touched, so that no run replaces or deletes what another writes.
#include <cstring>
#include <set>
#include <string>

#include "base/output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "platform/output_claims.h"

namespace files {

namespace {

// A servant works for its master, whose claims cover the whole run.
bool claims_taken = true;
// The files for which no lock could be had: said once each.
std::set<std::string> unclaimed;

std::string problem_text(platform::lock_problem problem, int error) {
    using platform::lock_problem;
    switch (problem) {
        case lock_problem::directory: return "a directory has that name";
        case lock_problem::symbolic_link: return "a symbolic link has that name";
        case lock_problem::special_file: return "a named pipe, device or socket has that name";
        case lock_problem::not_empty: return "a file with contents, not a lock file, has that name";
        case lock_problem::name_too_long: return "that name would be longer than a file name may be";
        case lock_problem::not_writable: return "its folder cannot be written";
        case lock_problem::no_locks: return "the file system of its folder has no locks";
        case lock_problem::no_folder: return "its folder does not exist";
        case lock_problem::others_file: return "another user's file has that name, and only a lock file of this user's own is trusted";
        case lock_problem::cannot_open:
            return std::string("the file of that name cannot be opened for writing (") + std::strerror(error) + ")";
        case lock_problem::not_a_folder: return "something that is not a folder has that name";
        case lock_problem::others_folder: return "that folder is another user's";
        case lock_problem::open_folder: return "other users can write in that folder";
        case lock_problem::others_lock: return "the lock file for this file there is another user's";
        case lock_problem::no_home: return "this user has no home folder of its own";
        case lock_problem::others_name: return "another user's process holds that name";
        case lock_problem::no_descriptors:
            return "the system refused it (" + system_reason(error == 0 ? EMFILE : error) + ")";
        case lock_problem::none:
        case lock_problem::other: break;
    }
    return std::string("the system refused it (") + std::strerror(error) + ")";
}

// Why the folders of the user's lock files carry no lock for a file, each
// on a line of its own.
std::string refused_folders_text(const platform::claim_detail& d) {
    std::string text;
    for (const platform::refused_folder& r : d.refused) {
        const bool system_name = !r.folder.empty() && r.folder.front() == '@';
        text += (system_name ? ";\\\\n    with the system's name '" : ";\\\\n    in the folder '") + r.folder + "': " +
                problem_text(r.problem, r.error);
    }
    return text;
}

// Where every place that carries a claim is one that runs elsewhere cannot
// see, which runs of the user the claim does not keep off ("" where it
// keeps off all that write the file).
std::string kept_within(const platform::claim_reach& reach) {
    if (reach.by_all) return "";
    std::string shared, others;
    if (reach.with_same_runtime) {
        // The runtime folder that the system makes for the user, which a
        // container with a /run of its own does not share.
        const bool tmp = reach.with_same_tmp;
        const bool network = reach.in_same_network;
        shared = std::string("that share this run's ") + (tmp ? (network ? "/tmp, its " : "/tmp or its ") : "") +
                 "/run/user" + (network ? " or its network namespace" : "");
        others = std::string("a run with a ") + (tmp ? "/tmp and a " : "") + "/run/user of its own" +
                 (network ? " and in another network namespace" : "") + "\\\\n    (a container, say)";
    } else if (reach.with_same_tmp && reach.in_same_network) {
        shared = "that share this run's /tmp or its network namespace";
        others = "a run with a /tmp of its own and in another network namespace\\\\n    (a container, say)";
    } else if (reach.with_same_tmp) {
        shared = "that share this run's /tmp";
        others = "a run with a /tmp of its own (a service with a private /tmp,\\\\n    a container)";
    } else if (reach.in_same_network) {
        shared = "in this run's network namespace";
        others = "a run in another network namespace (a container, say)";
    } else {
        return "";
    }
    return "\\\\n    The claim keeps off only the runs of this user\\\\n    " + shared + ":\\\\n    " + others +
           "\\\\n    that writes the same file at the same time is not kept from it,\\\\n    and can destroy this "
           "run's outputs.";
}

// Where the lock file beside a file cannot carry its claim, the run says so
// and names the lock file that does, and what that one does not keep off;
// or it says that the file is not protected, and why.
void say_where_claimed(const std::string& name, platform::claim_result result, const platform::claim_detail& d) {
    if (result == platform::claim_result::taken) {
        if (!d.fresh || d.problem == platform::lock_problem::none) return;
        const bool system_name = !d.lock.empty() && d.lock.front() == '@';
        std::string text = "\\\\n %% Warning. The file \"" + name + "\" that this run writes\\\\n    cannot be "
                           "claimed with the lock file\\\\n    '" + d.first_lock + "':\\\\n    " +
                           problem_text(d.problem, d.first_error) + ".\\\\n    The run claims it with " +
                           (system_name ? "the system's name" : "the lock file") + "\\\\n    '" + d.lock + "' instead" +
                           (system_name ? ",\\\\n    since no folder of this user's can hold its lock file:" +
                                                refused_folders_text(d).substr(1)
                                          : std::string()) +
                           ".";
        if (d.users_own) {
            text += std::string("\\\\n    That ") + (system_name ? "name" : "lock file") +
                    " keeps off the other runs of this user only:\\\\n    a run of another user "
                    "that writes the same file at the same time\\\\n    is not kept from it.";
        }
        text += kept_within(d.reach);
        base::zv_to_out_1("t", 0, base::str(text));
    } else {
        if (!unclaimed.insert(name).second) return;
        base::zv_to_out_1("t", 0,
                          base::str("\\\\n %% Warning. No lock file can be had for the file \"" + name +
                                    "\" that this run writes\\\\n    (beside it: " + problem_text(d.problem, d.first_error) +
                                    refused_folders_text(d) +
                                    "):\\\\n    another run that writes the same file at the same time, a run of this\\\\n    "
                                    "user's own included, is not kept from it, and can destroy\\\\n    this run's "
                                    "outputs."));
    }
    base::zvwrn("in", 1);
}

}  // namespace

void take_output_claims(bool take) { claims_taken = take; }

bool claim_output(std::string_view fname, std::string& errmes) {
    const std::string name(trim_right(fname));
    // A device or a named pipe is written through, by as many writers as
    // like: no lock file is made beside it (in /dev).
    if (!claims_taken || name.empty() || names_stream_device(name)) return true;
    platform::claim_detail detail;
    const platform::claim_result result = platform::claim_output_file(name, detail);
    // A folder that is not there is the opening's to report: no file can be
    // made in it.
    if (result == platform::claim_result::unavailable && detail.problem == platform::lock_problem::no_folder) {
        return true;
    }
    // Where no lock can be had the run says so, and goes on.
    if (result != platform::claim_result::held_elsewhere) {
        say_where_claimed(name, result, detail);
        return true;
    }
    // A run that is already stopping only fails to open the file.
    bool stopping = false;
    base::zvistp(stopping);
    if (stopping) return false;
    base::zv_to_out_1("t", 0,
                      base::str("\\\\n %% The file \"" + name + "\"\\\\n    is in use by another run of this program, "
                                "which writes it.\\\\n    Please wait until that run has ended, or give the output "
                                "files\\\\n    of this run other names."));
    stop_run("CLAIMOUTPUT", errmes, "E-File in use by another run", base::user_err_id);
}

bool try_claim_output(std::string_view fname) {
    const std::string name(trim_right(fname));
    if (!claims_taken || name.empty() || names_stream_device(name)) return true;
    int error = 0;
    return platform::claim_output_file(name, error) != platform::claim_result::held_elsewhere;
}

bool claim_name_no_run_holds(std::string_view fname) {
    const std::string name(trim_right(fname));
    if (!claims_taken || name.empty() || names_stream_device(name)) return false;
    platform::claim_detail detail;
    const platform::claim_result result = platform::claim_output_file(name, detail);
    // A claim that this run held already stays held.
    return result == platform::claim_result::taken && detail.fresh;
}

void drop_claim(std::string_view fname) {
    if (claims_taken) platform::release_output_claim(std::string(trim_right(fname)));
}

void release_claims() {
    platform::release_output_claims();
    unclaimed.clear();
}

}  // namespace files
