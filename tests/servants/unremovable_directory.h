// A directory that no process of this user can remove for as long as the
// object lives (nor the directory it stands in): made immutable where the
// user may set that flag (root, on a file system that has it), else left
// without write permission with a file in it. The object undoes that when it
// goes, so that the test can remove the directory after.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace servant_unit {

class unremovable_directory {
public:
    explicit unremovable_directory(std::filesystem::path dir) : dir_(std::move(dir)) {
        std::error_code ec;
        if (!std::filesystem::create_directory(dir_, ec)) return;
        if (::geteuid() == 0) {
            immutable_ = set_immutable(true);
            made_ = immutable_;
        } else {
            std::ofstream(dir_ / "kept") << "kept\n";
            made_ = ::chmod(dir_.c_str(), 0500) == 0;
        }
    }
    ~unremovable_directory() { undo(); }
    unremovable_directory(const unremovable_directory&) = delete;
    unremovable_directory& operator=(const unremovable_directory&) = delete;

    // Whether the directory is there and cannot be removed.
    bool made() const { return made_; }
    const std::filesystem::path& path() const { return dir_; }

    // Lets the directory be removed again.
    void undo() {
        if (immutable_) {
            set_immutable(false);
        } else if (made_) {
            ::chmod(dir_.c_str(), 0700);
        }
        immutable_ = made_ = false;
    }

private:
    bool set_immutable(bool on) const {
        const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::filesystem::path dir_;
    bool immutable_ = false;
    bool made_ = false;
};

}  // namespace servant_unit
