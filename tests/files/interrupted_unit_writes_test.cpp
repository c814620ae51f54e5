// The files of the units under interrupted and partial writes: the run's
// interrupt handler does not restart system calls, so a write of a unit may
// be interrupted (EINTR) or cut short by a signal. Neither is a failure of
// the file: what was written arrives whole, in order, and the close reports
// success. A real failure (a full disk) is still reported by the close, with
// the system's reason. The system's write is replaced by one that interrupts
// every other call and takes a few bytes at a time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/unit_runtime.h"
#include "platform/write_all.h"
#include "tests/support/temp_dir.h"

namespace interrupted_unit_writes_test {

namespace fs = std::filesystem;

int interrupted_calls = 0;
bool full_disk = false;

ssize_t interrupting_write(int fd, const void* data, std::size_t n) {
    if (++interrupted_calls % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    if (full_disk) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(n, 7));
}

class InterruptedUnitWrites : public testing::Test {
protected:
    void SetUp() override {
        files::reset_units();
        interrupted_calls = 0;
        full_disk = false;
        platform::set_write_call(interrupting_write);
    }
    void TearDown() override {
        platform::set_write_call(nullptr);
        files::reset_units();
    }
    std::string get(const std::string& leaf) const {
        std::ifstream in(work.path() / leaf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int open(int unit, const std::string& leaf, files::access_kind access, files::form_kind form) {
        files::open_request request;
        request.name = (work.path() / leaf).string();
        request.status = files::open_status::replace;
        request.access = access;
        request.form = form;
        request.action = files::open_action::write;
        return files::open_unit(unit, request);
    }

    test_support::temp_dir work{"interrupted"};
};

TEST_F(InterruptedUnitWrites, EveryKindOfFileArrivesWhole) {
    // Text lines, counted records and a stream, each long enough to go out in
    // many interrupted pieces.
    const std::string line(5000, 'a');
    ASSERT_EQ(open(61, "text.txt", files::access_kind::sequential, files::form_kind::formatted), files::io_ok);
    ASSERT_EQ(files::write_line(61, line), files::io_ok);
    ASSERT_EQ(files::write_line(61, "last"), files::io_ok);
    EXPECT_EQ(files::close_unit(61), files::io_ok) << files::last_io_message();
    EXPECT_EQ(get("text.txt"), line + "\nlast\n");

    const std::string payload(9000, 'r');
    ASSERT_EQ(open(62, "records.bin", files::access_kind::sequential, files::form_kind::unformatted), files::io_ok);
    ASSERT_EQ(files::write_record(62, files::as_bytes(payload)), files::io_ok);
    EXPECT_EQ(files::close_unit(62), files::io_ok) << files::last_io_message();
    const std::string marker("\x28\x23\0\0", 4);  // 9000, little-endian
    EXPECT_EQ(get("records.bin"), marker + payload + marker);

    ASSERT_EQ(open(63, "stream.bin", files::access_kind::stream, files::form_kind::unformatted), files::io_ok);
    ASSERT_EQ(files::write_stream(63, files::as_bytes(payload)), files::io_ok);
    ASSERT_EQ(files::seek_stream(63, 2), files::io_ok);
    ASSERT_EQ(files::write_stream(63, files::as_bytes("XY")), files::io_ok);
    EXPECT_EQ(files::close_unit(63), files::io_ok) << files::last_io_message();
    EXPECT_EQ(get("stream.bin"), "rrXY" + payload.substr(4));

    EXPECT_GT(interrupted_calls, 100);
}

TEST_F(InterruptedUnitWrites, AFullDiskIsStillAFailureWithItsReason) {
    ASSERT_EQ(open(64, "full.txt", files::access_kind::sequential, files::form_kind::formatted), files::io_ok);
    full_disk = true;
    files::write_line(64, std::string(10000, 'f'));
    EXPECT_NE(files::close_unit(64), files::io_ok);
    EXPECT_NE(files::last_io_message().find(std::strerror(ENOSPC)), std::string::npos) << files::last_io_message();
    files::close_unit(64, files::close_status::remove);
    EXPECT_FALSE(fs::exists(work.path() / "full.txt"));
}

}  // namespace interrupted_unit_writes_test
