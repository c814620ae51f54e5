/*
 * Takes non-blocking flock locks and checks names against open descriptors by file identity.
 */
#include "platform/lock_files.h"

#include <sys/file.h>

#include <cerrno>

namespace platform {

int lock_without_waiting(int fd, int how) {
    int rc = 0;
    do {
        rc = ::flock(fd, how | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Inode numbers repeat across devices, so both must match.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool still_named(int fd, const std::string& name) {
    struct stat locked {};
    struct stat named {};
    // A name already removed fails lstat and gives false.
    return ::fstat(fd, &locked) == 0 && ::lstat(name.c_str(), &named) == 0 && same_file(locked, named);
}

}  // namespace platform
