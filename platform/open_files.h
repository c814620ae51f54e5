// Whether a process has a file open. A run that takes over a file that an
// earlier run left (a temporary LOG it kept) must not take one that a live
// process still writes: a run of an older program claims no names, and its
// LOG is known to be live only by its being open.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

enum class open_answer {
    no,       // no process has the file open
    yes,      // some process has it open
    unknown,  // the system did not tell
};

// Whether any process has the regular file at `name` open, this process's
// other descriptors included. The exact and cheap test is a write lease: the
// system grants one only on a file that no other descriptor has open, and
// it is let go at once. The file must be the user's own (a lease is granted
// only to the file's owner). Where the file system grants no leases, the
// open descriptors of the user's processes (/proc/<pid>/fd) are looked
// through for the file. Never follows a symbolic link at `name`.
open_answer file_open_by_a_process(const std::string& name);

// Whether a process of this user's has the file of device `device` and
// inode `inode` open, as the descriptors in /proc/<pid>/fd show it (this
// process's own included); unknown when /proc cannot be read.
open_answer file_open_in_users_processes(dev_t device, ino_t inode);

}  // namespace platform
