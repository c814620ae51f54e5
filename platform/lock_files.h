// What the program's lock files share: the claims on output files, the locks
// of work directories and the lock of a run on its Command file all hold an
// advisory lock (flock) on an open descriptor and never wait for one.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform {

// Takes the lock `how` (LOCK_EX or LOCK_SH) on `fd` without waiting, again
// when a signal interrupts the call: 0, or -1 with errno (EWOULDBLOCK when
// another process holds a lock that excludes it).
int lock_without_waiting(int fd, int how);

// Whether two results of stat are of one file.
bool same_file(const struct stat& a, const struct stat& b);

// Whether the name `name` still leads to the file open on `fd`. A lock is on
// a file, not on a name: a holder that lets go of its lock and removes the
// lock file between another process's open and its lock leaves that process
// a lock on a file that no name leads to, which no later process can meet;
// and a process that removes a lock file by name must be sure that the name
// still leads to the file it holds, not to a new one that another process
// made and holds. So a lock counts, and a lock file is removed, only while
// its name still leads to the locked file. Never follows a symbolic link.
bool still_named(int fd, const std::string& name);

}  // namespace platform
