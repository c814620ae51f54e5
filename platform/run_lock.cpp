#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lock_files.h"

namespace platform {

namespace {

// The descriptor that carries the lock; closing it lets go of the lock.
class lock_holder {
public:
    ~lock_holder() { reset(); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

lock_holder& holder() {
    static lock_holder h;
    return h;
}

}  // namespace

run_lock_result hold_run_lock(const std::string& path, int& error) {
    error = 0;
    // A lock of this process on the same file would refuse its own new one.
    holder().reset();
    // Read access is enough for an advisory lock, and the Command file may
    // well be read-only.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return run_lock_result::unavailable;
    }
    if (lock_without_waiting(fd, LOCK_EX) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return run_lock_result::held_elsewhere;
        error = e;
        return run_lock_result::unavailable;
    }
    holder().reset(fd);
    return run_lock_result::taken;
}

void release_run_lock() { holder().reset(); }

}  // namespace platform
