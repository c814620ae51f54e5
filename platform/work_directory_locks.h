// Locks that prove a work directory's owner alive. A run that makes work
// directories in the directory for temporary files (a master's servant work
// directories) cannot remove them when it is killed, a SIGKILL included;
// the next run removes them, but only those provably of a run that has ended.
// Each such directory has a lock file beside it, "<directory>.lock", which
// its maker holds locked (a shared advisory lock, flock) for as long as it
// lives, from before the file has its name; every process that works in the
// directory takes the same shared lock. The system lets go of a lock however
// a process ends: a lock file that no process holds, that no one is about to
// take, and that its owner made, stands for a directory that no one uses.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Makes a new directory "<prefix>" followed by six characters of its own
// choice, with its lock file, and holds the lock for the rest of the process;
// the lock file is in place and held before the directory exists, so that no
// moment is left in which a killed maker leaves a directory that no later run
// may remove. The directory's name, or "" when none could be made (`error`
// then holds the errno).
std::string make_locked_directory(const std::string& prefix, int& error);

// Takes the shared lock on the lock file of `dir` that another process made,
// for the rest of the process. False when there is none or no lock can be
// had.
bool join_directory_lock(const std::string& dir);

// Lets go of this process's lock on the lock file of `dir` and removes the
// file: the directory itself has gone.
void drop_directory_lock(const std::string& dir);

// Removes every directory of `folder` whose name `matches` and whose lock
// file is this user's and held by no process, with the lock file; the names
// of those removed. The lock is held while the directory goes, so that no
// process can take it up meanwhile.
std::vector<std::string> clear_unheld_directories(const std::string& folder,
                                                  const std::function<bool(std::string_view)>& matches);

}  // namespace platform
