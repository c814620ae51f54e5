// Claims on the files a run writes. Runs started in one folder may name the
// same output files; without a claim each would replace, and at its end
// delete, what another is still writing. A run therefore claims every file it
// writes before it writes it, and keeps the claim until it ends: a second run
// that names a claimed file is told at once, before it has touched the file.
//
// A claim is an exclusive advisory lock (flock) on a small lock file, empty
// or holding the holder's note (below).
// The lock file stands for the name, not for one version of the file, so the
// claim holds while the run deletes and creates the file again. The lock
// lives on an open descriptor, so the system lets go of it however the
// process ends, a SIGKILL included; a lock file that a killed run left behind
// is taken over by the next run that claims the name.
//
// The first lock file is ".<name>.lock" beside the claimed file, and it has
// a second name, ".<hash>.lock", a hard link in the same folder, the hash
// being of the folder's device and inode and the file's name: one descriptor
// and one lock carry both names, and every run that writes the file comes
// to them first, under whatever path it sees the folder by (a bind mount
// included). A second name that leads to another file refuses the claim
// where another process holds that file, and is replaced by a link of the
// claim's own where none does (an ended run's, an older program's); where
// the first cannot serve, the second alone carries the claim. The first may not serve (its name is taken by
// a directory, a special file, a symbolic link, a file with contents, a file
// that cannot be opened for writing or another user's file, the name would
// be too long, the folder cannot be written, its file system has no locks);
// the run then says so, and which place carries the claim first. Names, not
// inodes, pick the lock: the claimed file may not exist yet, and is created
// again under its name.
//
// Besides the lock file beside the file, the claim is carried in each folder
// of this user's own that can hold lock files, by the run's own lock file
// there ("run-<pid>-<random>.lock", made exclusively and locked once, at the
// run's first claim), which has a line for each file that the run claims:
// the file's identity, its folder's device and inode and a hash of its name.
// A claim writes its line there before it reads the other live runs' files
// (those locked) in the folder; of two runs that claim one file at once,
// the one that reads last reads after the other wrote, and is refused. A
// lock file there that no process holds is an ended run's: a run that looks
// through the folder removes it, while it holds it locked and its name still
// leads to it, and the maker of a run's file keeps it only where its name
// still leads to it once locked, so that no run is robbed of its file. The
// folders are:
// "/tmp/.brantel_old-claims-<uid>", which only this user can write in (or
// root's with the sticky bit, where only this user's own lock file counts);
// ".brantel_old-claims" in the user's home folder; the same in the runtime
// folder that the system makes for the user (/run/user/<uid>, found there
// whatever the run's environment says, and used only where it is a real
// folder of the user's alone). Last, it is carried by a name in the system's
// abstract namespace of local sockets, "@brantel_old-claims-<uid>-<hash>",
// which the run binds and listens on, accepting and closing every
// connection at once; it is trusted only where the process that holds it is
// this user's, as the system tells a run that connects to it.
//
// A run holds its claim in every one of these places that can carry it,
// walked in one order, and is refused at the first where another run holds
// it; the system's name, which needs a thread of the run's to answer who
// holds it, only where none of the places that every run of the user sees
// (the lock files beside the file, the home folder) carries the claim. Once it has walked them all, it looks again at every place that it
// does not hold (one that could not serve when it came to it, such as a
// directory at the first lock file's name that has gone since), and is
// refused where another run holds the claim there. So two runs that claim
// one file at the same time meet wherever the one that looks again last
// sees a place of the other's. Indeed, say runs A and B both went on to
// hold their claims, and B began its second look no earlier than A began
// its own: A held all its places by then, and went on holding them. A place
// has one holder at a time (a lock file's lock is exclusive, a name is bound
// once), and a run that comes to a place that the other holds is refused,
// so B held none of A's places, and looked at each of them that it sees
// while A held it: B was refused there, and did not go on after all. Every
// run that writes the file sees the lock files beside it; a run with a /tmp
// or a /run/user of its own, or in another network namespace, sees fewer of
// the other places.
//
// Since a run holds every place it can, what happens to one lock file
// while the run goes on (it is removed, replaced by a folder, made
// immutable) does not free the file: a second run meets the claim in the
// other places, the second lock file beside the file first, which every run
// that writes the file has. A run whose claim is carried only in places that
// runs elsewhere cannot see (the folder under this run's /tmp, the runtime
// folder under its /run/user, the system's name, which holds in one network
// namespace only) is told which runs it does not keep off.
//
// Only lock files of this user's own are used, and they are made for the
// user alone: another user can neither lock, remove nor replace one, so no
// other user can make a run be refused, nor let a second run in by removing
// a lock file. So a claim keeps off the other runs of this user only.
//
// A run removes the lock files that it made (or that a run of the same user
// left behind) when it lets go of its claims, at the latest when the process
// ends normally; it never removes another user's lock file. The folders of
// lock files stay. Each claim holds one descriptor (two where the system's
// name carries it); each folder of lock files one for the whole run.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class claim_result {
    taken,           // this process holds the claim now (or held it already)
    held_elsewhere,  // another process holds it
    unavailable,     // no lock file can be made there (a folder that cannot
                     // be written, a name too long for one, no locks)
};

// Why a lock file could not carry a claim.
enum class lock_problem {
    none,
    directory,      // a directory has its name
    symbolic_link,  // a symbolic link has its name (never followed)
    special_file,   // a named pipe, device or socket has its name
    not_empty,      // a file with contents has its name: not a lock file
    name_too_long,  // its name would be longer than a file name may be
    not_writable,   // its folder cannot be written
    no_locks,       // its file system has no locks
    no_folder,      // the claimed file's folder does not exist, or is not a folder
    others_file,    // another user's file has its name: only the user's own is trusted
    cannot_open,    // the file of its name cannot be opened for writing (immutable, say)
    // Why a folder of this user's lock files carries no lock.
    not_a_folder,    // something that is not a folder has its name
    others_folder,   // it is another user's
    open_folder,     // other users can write in it
    others_lock,     // its lock file for the claimed file is another user's
    no_home,         // the user has no home folder that is the user's alone
    others_name,     // another user's process holds the system's name of the claim
    no_descriptors,  // the run has as many files open as it may (or the system has)
    other,
};

// A folder of this user's lock files that carries no lock, and why.
struct refused_folder {
    std::string folder;
    lock_problem problem = lock_problem::none;
    int error = 0;  // the system's reason, where it gave one
};

// Which other runs meet a claim that this process holds: those that see any
// place that carries it.
struct claim_reach {
    bool by_all = false;           // every run that writes the file (beside it, the home folder)
    bool with_same_tmp = false;    // the runs that share this run's /tmp
    bool with_same_runtime = false;  // the runs that share this run's /run/user
    bool in_same_network = false;  // the runs in this run's network namespace
};

// What a claim found out.
struct claim_detail {
    int error = 0;                                // errno of an unavailable claim, else 0
    std::string lock;                             // the lock file that carries the claim ("@...": the system's name)
    std::string first_lock;                       // the lock file beside the claimed one
    lock_problem problem = lock_problem::none;    // why first_lock does not carry it
    int first_error = 0;                          // the system's reason for that, where it gave one
    std::vector<refused_folder> refused;          // the user's folders of lock files tried in vain
    bool users_own = false;                       // `lock` is in a folder of this user's own, or the system's name
    bool fresh = false;                           // this call took the claim
    claim_reach reach;                            // on the call that took it, who meets it
};

// Claims `name` (a file name as the run gives it; another spelling of the
// same path, through links or "..", is the same claim) for the rest of the
// process. `error` is the errno of an unavailable claim, else 0.
claim_result claim_output_file(const std::string& name, int& error);
// The same, telling which lock file carries the claim and, on the call that
// took it, why the lock file beside the claimed one does not.
claim_result claim_output_file(const std::string& name, claim_detail& detail);

// Lets go of this process's claim on `name`, if it has one, and removes its
// lock file.
void release_output_claim(const std::string& name);

// Lets go of every claim of this process and removes its lock files. A child
// process made by fork never removes the lock files of its parent.
void release_output_claims();

// A lock file beside a claimed file is empty, or holds a note that the
// holder of the claim wrote there: a line "brantel_old note", then the
// note's text. The system lets go of a claim however its run ends, so a run
// that takes a claim afresh over a run that did not end well finds that
// run's note, and can tell from it what that run left of the file. A run
// removes its lock files when it lets go of its claims, but never one that
// holds the note of a run that did not end which this run has not replaced
// with its own: the next run of the file reads it.

// The note (its text, without its first line) that the lock file beside
// `name` held when this process took its claim afresh: what a run that did
// not end wrote there. "" for none, and once this process has written its
// own note there. `name` is spelt as for claim_output_file, and leads to the
// same claim.
std::string claim_note_found(const std::string& name);

// Replaces the note in the lock file beside `name` that carries this
// process's claim by `text` ("" leaves the lock file empty), through the
// descriptor that holds the lock: no file is opened, no name looked up.
// False where no lock file beside it carries this process's claim, or the
// note cannot be written.
bool write_claim_note(const std::string& name, const std::string& text);

// Why the folder of a file can hold no new file.
enum class folder_problem {
    none,
    missing,        // it does not exist
    not_a_folder,   // a file that is not a folder has its name
    dangling_link,  // its name is a symbolic link that leads to nothing
};

// The folder of the file `name` as the name gives it, when that folder can
// hold no new file, and why; "" (and `none`) when it can (or the name has
// none).
std::string missing_folder_of(const std::string& name, folder_problem& problem);

// The lock file beside `name` that stands for it first ("" when none can be
// formed).
std::string claim_lock_file(const std::string& name);

// For tests only; the program never sets it. A routine that a claim calls
// before it tries each of its places, and before it looks again at each
// that it does not hold, with that place's lock file (or the system's name),
// so that a test can stop a claim between two places while another process
// claims the same file. Null (the default): none.
void set_claim_place_hook(void (*hook)(const std::string& lock));

}  // namespace platform
