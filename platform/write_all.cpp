// write_all: the write loop under every write of the program. It needs
// nothing before it; it leaves the bytes written, or the reason they were not.
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

write_call& current_call() {
    static write_call call = nullptr;
    return call;
}

}  // namespace

int write_all(int fd, const void* data, std::size_t n) {
    std::size_t unused = 0;
    return write_all(fd, data, n, unused);
}

int write_all(int fd, const void* data, std::size_t n, std::size_t& done) {
    done = 0;
    const char* at = static_cast<const char*>(data);
    const write_call call = current_call();
    while (n > 0) {
        const ssize_t written = call ? call(fd, at, n) : ::write(fd, at, n);
        if (written < 0) {
            // A signal came before anything was written: write again.
            if (errno == EINTR) continue;
            return errno != 0 ? errno : EIO;
        }
        // Nothing written and no error would loop for ever.
        if (written == 0) return EIO;
        // A signal (or the device) cut the write short: go on with the rest.
        at += written;
        n -= static_cast<std::size_t>(written);
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

void set_write_call(write_call call) { current_call() = call; }

}  // namespace platform
