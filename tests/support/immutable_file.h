// Makes a file immutable, as root's chattr +i does, or no longer so: no
// process may then open it for writing, remove it or rename it, while one
// that holds it open keeps it. Only root may, and only on a file system
// that allows it.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace test_support {

// 0, or the system's reason.
inline int set_immutable(const std::filesystem::path& file, bool immutable) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    int flags = 0;
    int error = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = errno;
    } else {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
    }
    ::close(fd);
    return error;
}

// Whether this process can make a file in `folder` immutable.
inline bool immutable_files_allowed(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / ".immutable-probe";
    std::ofstream{probe};
    const bool allowed = set_immutable(probe, true) == 0;
    set_immutable(probe, false);
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return allowed;
}

}  // namespace test_support
