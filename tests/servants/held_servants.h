// The servants of one master held at a point of their start, by the test
// alone, whatever the load of the machine: each is stopped with SIGSTOP from
// inside an open of a file that marks the point, before that open returns, so
// that it does not run one instruction past the point until the test lets it
// go. The opens are seen as fanotify permission events on the directory for
// temporary files and on the servants' work directories (the test must be
// root); every other open there is let through at once.
//
// The points: `lock_joined`, the servant's open of its work directory's lock
// file, the first thing it does there, before it writes its Running file;
// `at_work`, its first open in its work directory once its Running file is
// there, before its calculations begin.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/held_processes.h"

namespace servants_test {

class held_servants {
public:
    enum class point { lock_joined, at_work };

    // Holds the first `count` servants that reach `where`, those whose work
    // directories are in `temp`; made before their master starts.
    held_servants(const std::filesystem::path& temp, point where, std::size_t count)
        : temp_(temp), real_temp_(std::filesystem::weakly_canonical(temp)), where_(where), count_(count) {
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC | O_LARGEFILE);
        if (fd_ < 0) {
            failure_ = std::string("no fanotify permission events (the test must run as root): ") + std::strerror(errno);
            return;
        }
        if (!mark(temp_)) return;
        service_ = std::thread([this] { serve(); });
    }
    held_servants(const held_servants&) = delete;
    held_servants& operator=(const held_servants&) = delete;

    // Every servant still stopped is killed, so that none outlives the test;
    // an open still waiting for its answer is let through.
    ~held_servants() {
        stop_ = true;
        if (service_.joinable()) service_.join();
        if (fd_ >= 0) ::close(fd_);
        const std::lock_guard<std::mutex> guard(lock_);
        for (const held& h : held_)
            if (!h.released && same_process(h)) ::kill(h.pid, SIGKILL);
    }

    // Why no servant can be held, or "".
    const std::string& failure() const { return failure_; }

    // Waits (at most `limit`) until `count` servants are held and the system
    // shows each stopped; false, with the reason in failure(), when they are
    // not.
    bool wait_held(std::chrono::seconds limit = std::chrono::seconds(300)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::unique_lock<std::mutex> guard(lock_);
        if (!changed_.wait_until(guard, deadline, [this] { return held_.size() >= count_ || !failure_.empty(); })) {
            failure_ = "only " + std::to_string(held_.size()) + " of " + std::to_string(count_) +
                       " servants reached the point where they are held";
            return false;
        }
        if (!failure_.empty()) return false;
        for (const held& h : held_) {
            for (;;) {
                const test_support::process_status now = test_support::status_of_process(h.pid);
                if (now.state == 'T' || now.state == 't') break;
                if (now.started != h.started || now.state == 0 || now.state == 'Z') {
                    failure_ = "servant " + std::to_string(h.pid) + " ended while it was being held";
                    return false;
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    failure_ = "servant " + std::to_string(h.pid) + " never showed itself stopped";
                    return false;
                }
                guard.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                guard.lock();
            }
        }
        return true;
    }

    // The held servants, in the order they were held.
    std::vector<pid_t> pids() const {
        const std::lock_guard<std::mutex> guard(lock_);
        std::vector<pid_t> pids;
        for (const held& h : held_) pids.push_back(h.pid);
        return pids;
    }

    // Lets the held servant `pid` go on.
    void release(pid_t pid) {
        const std::lock_guard<std::mutex> guard(lock_);
        for (held& h : held_) {
            if (h.pid != pid || h.released) continue;
            h.released = true;
            if (same_process(h)) ::kill(h.pid, SIGCONT);
        }
    }

    // Lets every held servant go on.
    void release_all() {
        for (const pid_t pid : pids()) release(pid);
    }

private:
    struct held {
        pid_t pid;
        std::string started;
        bool released = false;
    };

    static bool same_process(const held& h) {
        const test_support::process_status now = test_support::status_of_process(h.pid);
        return now.state != 0 && now.state != 'Z' && now.started == h.started;
    }

    bool mark(const std::filesystem::path& dir) {
        if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, dir.c_str()) == 0)
            return true;
        const std::lock_guard<std::mutex> guard(lock_);
        failure_ = "cannot watch the opens in " + dir.string() + ": " + std::strerror(errno);
        changed_.notify_all();
        return false;
    }

    bool is_servant(pid_t pid) const {
        std::string words;
        try {
            std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
            words.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            return false;
        }
        return words.find("-servant") != std::string::npos && words.find(temp_.string()) != std::string::npos;
    }

    // Whether the servant that opens `file` has come to the point where it
    // is held; at its open of its lock file, its work directory is watched
    // from then on.
    bool at_point(const std::filesystem::path& file) {
        const std::string name = file.filename().string();
        if (file.parent_path() == real_temp_ && name.size() > 5 && name.ends_with(".lock")) {
            mark(real_temp_ / name.substr(0, name.size() - 5));
            return where_ == point::lock_joined;
        }
        const std::filesystem::path dir = file.parent_path();
        std::error_code ec;
        return where_ == point::at_work && dir.parent_path() == real_temp_ &&
               std::filesystem::exists(dir / "servant-running.ms0", ec);
    }

    void answer(int file, pid_t pid) {
        std::filesystem::path path;
        std::error_code ec;
        path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file), ec);
        bool hold = false;
        if (!ec && is_servant(pid)) {
            const std::lock_guard<std::mutex> guard(lock_);
            bool seen = false;
            for (const held& h : held_) seen = seen || h.pid == pid;
            hold = !seen && held_.size() < count_;
        }
        if (hold) hold = at_point(path);
        // The stop waits, pending, until the open returns: the servant stops
        // before it does anything with the file.
        const test_support::process_status before = test_support::status_of_process(pid);
        if (hold && ::kill(pid, SIGSTOP) != 0) hold = false;
        const fanotify_response response{file, FAN_ALLOW};
        if (::write(fd_, &response, sizeof response) != static_cast<ssize_t>(sizeof response)) {
            const std::lock_guard<std::mutex> guard(lock_);
            failure_ = std::string("cannot answer an open: ") + std::strerror(errno);
        }
        ::close(file);
        if (hold) {
            const std::lock_guard<std::mutex> guard(lock_);
            held_.push_back({pid, before.started});
        }
        changed_.notify_all();
    }

    // Answers the opens until the holder goes, looking for its end every
    // 50 milliseconds.
    void serve() {
        alignas(fanotify_event_metadata) char buffer[4096];
        while (!stop_) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) continue;
            const auto* event = reinterpret_cast<const fanotify_event_metadata*>(buffer);
            for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                if (event->fd >= 0) answer(event->fd, event->pid);
            }
        }
    }

    const std::filesystem::path temp_;       // as the servants' command lines name it
    const std::filesystem::path real_temp_;  // as the system names the files opened
    const point where_;
    const std::size_t count_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<held> held_;
    std::string failure_;
    std::thread service_;
};

}  // namespace servants_test
