// Another process that holds the claim on a file name, as another run of the
// program holds the files it writes: a child that claims the name and then
// waits until it is killed with SIGKILL, so that it lets go of nothing
// itself.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/output_claims.h"
#include "tests/support/bounded_waits.h"

namespace test_support {

class claiming_child {
public:
    explicit claiming_child(const std::string& name) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            int error = 0;
            const char taken =
                platform::claim_output_file(name, error) == platform::claim_result::taken ? 'y' : 'n';
            (void)!::write(ready[1], &taken, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        // A child that never answers is no holder of the claim.
        const char answer = pid_ > 0 ? read_byte_within(ready[0]) : ' ';
        ::close(ready[0]);
        took_ = answer == 'y';
    }
    ~claiming_child() { kill(); }
    claiming_child(const claiming_child&) = delete;
    claiming_child& operator=(const claiming_child&) = delete;

    // Whether the child holds the claim.
    bool took() const { return took_; }
    void kill() {
        if (pid_ <= 0) return;
        wait_child_within(pid_, std::chrono::seconds(0));
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool took_ = false;
};

}  // namespace test_support
