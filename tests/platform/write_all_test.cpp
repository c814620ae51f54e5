// The write loop under every write of the program: a write that a signal
// interrupts before any byte went out (EINTR) is repeated, a write that a
// signal cuts short goes on with the rest, and only a real failure is
// reported, with the system's reason. The system call is replaced by a
// scripted one, so that each interruption happens exactly where the case
// says.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/write_all.h"

namespace write_all_test {

// One answer of the scripted write: -1 with errno `error`, or at most `bytes`
// bytes taken.
struct answer {
    ssize_t bytes;
    int error;
};

std::vector<answer> script;
std::size_t next_answer = 0;
std::string written;
int calls = 0;

ssize_t scripted_write(int /*fd*/, const void* data, std::size_t n) {
    ++calls;
    // Once the script is used up every write takes everything.
    const answer a = next_answer < script.size() ? script[next_answer++] : answer{static_cast<ssize_t>(n), 0};
    if (a.bytes < 0) {
        errno = a.error;
        return -1;
    }
    const std::size_t taken = std::min(n, static_cast<std::size_t>(a.bytes));
    written.append(static_cast<const char*>(data), taken);
    return static_cast<ssize_t>(taken);
}

class WriteAllTest : public testing::Test {
protected:
    void SetUp() override {
        script.clear();
        next_answer = 0;
        written.clear();
        calls = 0;
        platform::set_write_call(scripted_write);
    }
    void TearDown() override { platform::set_write_call(nullptr); }
};

struct write_case {
    const char* name;
    std::vector<answer> script;
    int result;            // what write_all returns
    const char* written;   // the bytes that reached the descriptor
};

TEST_F(WriteAllTest, RepeatsInterruptedWritesAndReportsOnlyRealFailures) {
    const std::string text = "0123456789";
    const std::vector<write_case> cases = {
        {"one whole write", {}, 0, "0123456789"},
        {"interrupted before any byte", {{-1, EINTR}}, 0, "0123456789"},
        {"interrupted again and again", {{-1, EINTR}, {-1, EINTR}, {-1, EINTR}}, 0, "0123456789"},
        {"cut short, then the rest", {{3, 0}}, 0, "0123456789"},
        {"cut short and interrupted in turn", {{4, 0}, {-1, EINTR}, {1, 0}, {-1, EINTR}}, 0, "0123456789"},
        {"full disk at once", {{-1, ENOSPC}}, ENOSPC, ""},
        {"file-size limit after a part", {{6, 0}, {-1, EFBIG}}, EFBIG, "012345"},
        {"interrupted, then a device error", {{-1, EINTR}, {-1, EIO}}, EIO, ""},
        {"nothing taken and no error", {{0, 0}}, EIO, ""},
    };
    for (const write_case& c : cases) {
        SetUp();
        script = c.script;
        EXPECT_EQ(platform::write_all(1, text.data(), text.size()), c.result) << c.name;
        EXPECT_EQ(written, c.written) << c.name;
    }
}

TEST_F(WriteAllTest, AnEmptyBufferWritesNothing) {
    EXPECT_EQ(platform::write_all(1, "", 0), 0);
    EXPECT_EQ(calls, 0);
}

// The real system call, with a signal handler that does not restart system
// calls (as the run's interrupt handler): a write to a pipe that has no room
// for all of it is cut short by the signal, and the loop still delivers every
// byte once the reader drains the pipe.
extern "C" void ignore_alarm(int) {}

TEST(WriteAllSystemTest, DeliversEverythingThroughAPipeWhoseReaderIsSlow) {
    platform::set_write_call(nullptr);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int room = ::fcntl(fds[1], F_GETPIPE_SZ);
    ASSERT_GT(room, 0);
    const std::string text(static_cast<std::size_t>(room) * 3, 'x');

    struct sigaction action {}, old_action {};
    action.sa_handler = ignore_alarm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &old_action), 0);

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(fds[0]);
        ::sigaction(SIGUSR1, &action, nullptr);
        const int e = platform::write_all(fds[1], text.data(), text.size());
        ::_exit(e == 0 ? 0 : 10 + e);
    }
    ::close(fds[1]);
    // Interrupt the writer once it waits in its write to the full pipe, as
    // the system shows where a sleeping process waits (nothing is read
    // before, so it gets there however slowly it runs), then drain the pipe.
    const auto blocked = [writer] {
        std::ifstream in("/proc/" + std::to_string(writer) + "/wchan");
        std::string where;
        std::getline(in, where);
        return where.find("pipe_write") != std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!blocked() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool was_blocked = blocked();
    for (int k = 0; k < 20; ++k) ::kill(writer, SIGUSR1);
    std::string got;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ::sigaction(SIGUSR1, &old_action, nullptr);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(was_blocked) << "the writer never came to wait in its write to the full pipe";
}

}  // namespace write_all_test
