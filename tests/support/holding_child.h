// A child process that holds a file open, as a live run of a program that
// claims no names holds its LOG, until the test lets it close the file. The
// child waits on a pipe that only the test writes to: once the test closes
// its end (or ends itself), the child closes the file and ends, so no wait
// here is without bound.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace test_support {

class holding_child {
public:
    explicit holding_child(const std::string& name, int flags = O_RDWR) {
        int ready[2];
        int hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        if (::pipe2(hold, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only the pipes stay open in the child: a copy of another
            // child's end of its pipe would keep that child waiting.
            for (int other = 3; other < 4096; ++other) {
                if (other != ready[1] && other != hold[0]) ::close(other);
            }
            const int fd = ::open(name.c_str(), flags | O_CLOEXEC);
            const char opened = fd >= 0 ? 'y' : 'n';
            (void)!::write(ready[1], &opened, 1);
            ::close(ready[1]);
            char any = 0;
            while (::read(hold[0], &any, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char answer = ' ';
        while (pid_ > 0 && ::read(ready[0], &answer, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        opened_ = answer == 'y';
    }
    ~holding_child() { close_file(); }
    holding_child(const holding_child&) = delete;
    holding_child& operator=(const holding_child&) = delete;

    // Whether the child has the file open.
    bool opened() const { return opened_; }

    // Lets the child close the file and end, and waits until it has.
    void close_file() {
        if (hold_ >= 0) ::close(hold_);
        hold_ = -1;
        if (pid_ <= 0) return;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        opened_ = false;
    }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool opened_ = false;
};

}  // namespace test_support
