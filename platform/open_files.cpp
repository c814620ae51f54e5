// Whether a process has a file open: a write lease taken and let go at once,
// else a look through the open descriptors that /proc shows.
#include "platform/open_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

bool all_digits(const char* text) {
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
    }
    return true;
}

// Calls `found` for each entry of the folder whose name is a number (a
// process in /proc, a descriptor in /proc/<pid>/fd), until it answers true;
// whether it did. Closes the folder.
template <class Found>
bool any_numbered_entry(DIR* folder, Found found) {
    if (folder == nullptr) return false;
    bool any = false;
    while (!any) {
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        any = all_digits(entry->d_name) && found(::dirfd(folder), entry->d_name);
    }
    ::closedir(folder);
    return any;
}

// Whether a descriptor in the folder `fds` (a /proc/<pid>/fd) is open on the
// file; a descriptor that closes while it is looked at is passed over.
bool has_descriptor_on(const std::string& fds, dev_t device, ino_t inode) {
    // A folder that cannot be opened: the process has ended, or is not this
    // user's to see.
    return any_numbered_entry(::opendir(fds.c_str()), [&](int folder, const char* name) {
        struct stat st {};
        // The link in /proc leads to the open file itself, even one that no
        // name leads to any more.
        return ::fstatat(folder, name, &st, 0) == 0 && st.st_dev == device && st.st_ino == inode;
    });
}

}  // namespace

open_answer file_open_in_users_processes(dev_t device, ino_t inode) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return open_answer::unknown;
    const uid_t user = ::geteuid();
    bool any = false;
    const bool found = any_numbered_entry(proc, [&](int folder, const char* pid) {
        struct stat owner {};
        if (::fstatat(folder, pid, &owner, 0) != 0) return false;  // ended
        any = true;
        // Root sees every process's descriptors, and a file of root's may be
        // open in another user's process; any other user sees only its own.
        if (user != 0 && owner.st_uid != user) return false;
        return has_descriptor_on(std::string("/proc/") + pid + "/fd", device, inode);
    });
    if (found) return open_answer::yes;
    // A /proc that shows no process at all (not mounted) tells nothing.
    return any ? open_answer::no : open_answer::unknown;
}

open_answer file_open_by_a_process(const std::string& name) {
    // Not blocking: an open of a file on which another process holds a lease
    // would otherwise wait until that process let go of it.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == EWOULDBLOCK ? open_answer::yes : open_answer::unknown;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return open_answer::unknown;
    }
    int taken = 0;
    while ((taken = ::fcntl(fd, F_SETLEASE, F_WRLCK)) != 0 && errno == EINTR) {
    }
    if (taken == 0) {
        (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::close(fd);
        return open_answer::no;
    }
    const int refused = errno;
    ::close(fd);
    // Another descriptor on the file, or another process's lease on it.
    if (refused == EAGAIN || refused == EBUSY) return open_answer::yes;
    // A file system that grants no leases (EINVAL), or a file that is not
    // this user's to lease (EACCES): the descriptors tell instead.
    return file_open_in_users_processes(st.st_dev, st.st_ino);
}

}  // namespace platform
