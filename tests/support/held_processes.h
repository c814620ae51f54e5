// Processes that a test holds still at a state they have reached (stopped
// with SIGSTOP), so that none of them goes past that state while the test
// brings others to theirs, however slowly the machine runs them. A held
// process goes on when the test lets it go (SIGCONT); one still held, or
// still running, when the holder goes is killed, so that no process the test
// stopped outlives the test.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// The state letter of a process as the system shows it (R running, S
// sleeping, T stopped, Z ended but not yet collected, ...) and the time it
// started, which tells it apart from a later process with the same number;
// state 0 when there is no such process.
struct process_status {
    char state = 0;
    std::string started;
};

inline process_status status_of_process(pid_t pid) {
    process_status status;
    std::string line;
    try {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        if (!std::getline(in, line)) return status;
    } catch (const std::ios_base::failure&) {
        // The process ended between the open and the read.
        return status;
    }
    // The name in parentheses may hold blanks and parentheses itself: the
    // fields come after its last closing parenthesis.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return status;
    status.state = line[close + 2];
    // The start time is field 22; the state is field 3.
    std::size_t at = close + 2;
    for (int field = 3; field < 22 && at != std::string::npos; ++field) {
        at = line.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    if (at != std::string::npos) status.started = line.substr(at, line.find(' ', at) - at);
    return status;
}

class held_processes {
public:
    held_processes() = default;
    held_processes(const held_processes&) = delete;
    held_processes& operator=(const held_processes&) = delete;
    ~held_processes() {
        for (const held& h : held_) {
            if (alive(h)) ::kill(h.pid, SIGKILL);
        }
    }

    // Stops `pid` and waits (at most `limit`) until the system shows it
    // stopped; false when it had ended, or never showed itself stopped.
    bool hold(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const process_status before = status_of_process(pid);
        if (before.state == 0 || before.state == 'Z' || ::kill(pid, SIGSTOP) != 0) return false;
        held_.push_back({pid, before.started});
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const process_status now = status_of_process(pid);
            if (now.started != before.started || now.state == 0 || now.state == 'Z') return false;
            if (now.state == 'T' || now.state == 't') return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Lets every held process go on.
    void release_all() const {
        for (const held& h : held_) {
            if (alive(h)) ::kill(h.pid, SIGCONT);
        }
    }

    std::size_t size() const { return held_.size(); }

private:
    struct held {
        pid_t pid;
        std::string started;
    };
    static bool alive(const held& h) {
        const process_status now = status_of_process(h.pid);
        return now.state != 0 && now.state != 'Z' && now.started == h.started;
    }
    std::vector<held> held_;
};

}  // namespace test_support
