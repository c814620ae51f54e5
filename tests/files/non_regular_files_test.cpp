// Named pipes, devices and sockets: every opener refuses them at once, with an
// explanation and without retries, before anything could wait on them (an
// open or read of a named pipe waits for a writer for ever); only a text
// output is written through them. A device is opened only by the unit
// runtime, and only write-only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "files/openers.h"
#include "files/unit_runtime.h"
#include "file_layer_fixture.h"

namespace files_test {
namespace {

using files::oseq;

// Should an opener wait on the pipe after all, this opens the pipe's other
// end after a minute, so that the test ends (and fails) instead of hanging.
class pipe_watchdog {
public:
    explicit pipe_watchdog(std::string path) : path_(std::move(path)), thread_([this] { watch(); }) {}
    ~pipe_watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    bool rescued() const { return rescued_; }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(m_);
        if (cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) return;
        rescued_ = true;
        // Read and write: never waits itself, and releases a reader or writer.
        const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) {
            cv_.wait(lock, [this] { return done_; });
            ::close(fd);
        }
    }
    std::string path_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> rescued_{false};
    std::thread thread_;
};

class SpecialFiles : public FileLayer {
protected:
    void SetUp() override {
        FileLayer::SetUp();
        ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
    }
    static bool still_a_pipe() {
        struct stat st {};
        return ::stat("pipe.txt", &st) == 0 && S_ISFIFO(st.st_mode);
    }
};

TEST_F(SpecialFiles, EveryOpenerRefusesANamedPipeAtOnce) {
    struct Case {
        const char* what;
        std::function<bool(int unit, std::string& errmes)> open;  // true when opened
        const char* explanation;
    };
    auto sequential = [](const char* status, const char* type) {
        return [=](int unit, std::string& errmes) {
            bool ok = false;
            int acrecl = 0;
            files::opsfpn(unit, "pipe.txt", status, type, 0, acrecl, ok, errmes);
            return ok;
        };
    };
    const std::string refused = "It is not a regular file: it is a named pipe, a device or a socket.";
    const Case cases[] = {
        {"old text file (the Command file, a Stored-input file)", sequential("old", "formatted"),
         "%% UNABLE TO OPEN FILE"},
        {"old header file (a data file)", sequential("old", "header"), "%% UNABLE TO OPEN FILE"},
        {"old binary file", sequential("old", "unformatted"), "%% UNABLE TO OPEN FILE"},
        {"file opened for writing", sequential("wro", "header"), "%% UNABLE TO OPEN FILE"},
        // A new text file is written through the pipe; one that the run
        // reads back is refused.
        {"new header file", sequential("new", "header"), "%% UNABLE TO CREATE NEW FILE"},
        {"new binary file", sequential("new", "unformatted"), "%% UNABLE TO CREATE NEW FILE"},
        {"sequential opener", [](int unit, std::string& errmes) {
             bool ok = false;
             int acrecl = 0;
             files::opseq(unit, "pipe.txt", "old", "stream", 0, acrecl, ok, errmes);
             return ok || oseq.omess != 6;
         }, ""},
        {"direct-access file", [](int unit, std::string& errmes) {
             bool ok = false;
             files::opdir(unit, "pipe.txt", "old", "unformatted", 4, 0, 0, ok, errmes);
             return ok;
         }, "is not a regular file: it is a named pipe, a device or a socket."},
    };
    const pipe_watchdog watchdog((fs::current_path() / "pipe.txt").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int unit = take_unit();
        std::string errmes;
        bool opened = true;
        const std::string out = output_of([&] { opened = c.open(unit, errmes); });
        EXPECT_FALSE(opened);
        EXPECT_EQ(errmes.substr(0, 20), "E-Not a regular file") << errmes;
        EXPECT_NE(out.find(c.explanation), std::string::npos) << out;
        if (std::string(c.explanation).find("%%") != std::string::npos) {
            EXPECT_EQ(oseq.omess, 6);
            EXPECT_NE(out.find(refused), std::string::npos) << out;
        }
        EXPECT_FALSE(connected(unit));
        EXPECT_EQ(pauses, 0);  // no retries
        EXPECT_TRUE(still_a_pipe());
    }
    EXPECT_TRUE(files::registered_file_handles().empty());
    EXPECT_FALSE(watchdog.rescued());
}

TEST_F(SpecialFiles, TheUnitRuntimeOpensADeviceOnlyForWriting) {
    struct Case {
        const char* name;
        files::open_action action;
        files::open_status status;
        int expected;
    };
    const Case cases[] = {
        {"pipe.txt", files::open_action::read, files::open_status::old_file, files::io_not_regular_file},
        {"pipe.txt", files::open_action::write, files::open_status::replace, files::io_not_regular_file},
        {"pipe.txt", files::open_action::readwrite, files::open_status::unknown, files::io_not_regular_file},
        {"/dev/null", files::open_action::read, files::open_status::old_file, files::io_not_regular_file},
        {"/dev/null", files::open_action::readwrite, files::open_status::old_file, files::io_not_regular_file},
        {"/dev/null", files::open_action::write, files::open_status::old_file, files::io_ok},
    };
    const pipe_watchdog watchdog((fs::current_path() / "pipe.txt").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files::open_request request;
        request.name = c.name;
        request.action = c.action;
        request.status = c.status;
        EXPECT_EQ(files::open_unit(40, request), c.expected);
        if (c.expected == files::io_ok) {
            EXPECT_EQ(files::write_line(40, "gone"), files::io_ok);
            EXPECT_EQ(files::close_unit(40, files::close_status::keep), files::io_ok);
        } else {
            EXPECT_NE(files::last_io_message().find(c.name), std::string::npos) << files::last_io_message();
            EXPECT_FALSE(connected(40));
        }
    }
    EXPECT_TRUE(still_a_pipe());
    EXPECT_FALSE(watchdog.rescued());
}

}  // namespace
}  // namespace files_test
