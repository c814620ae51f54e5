#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "files/unit_runtime.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace files;

namespace {

std::vector<std::byte> bytes(std::string_view text) {
    auto b = as_bytes(text);
    return {b.begin(), b.end()};
}

std::string text(const std::vector<std::byte>& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

class UnitRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        reset_units();
    }
    void TearDown() override { reset_units(); }

    std::string path(const std::string& leaf) const { return (dir / leaf).string(); }

    void put(const std::string& leaf, std::string_view contents) const {
        std::ofstream(path(leaf), std::ios::binary) << contents;
    }
    std::string get(const std::string& leaf) const {
        std::ifstream in(path(leaf), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    int open(int unit, const std::string& leaf, open_status status, access_kind access, form_kind form,
             open_action action = open_action::readwrite, std::int64_t recl = 0) {
        open_request request;
        request.name = path(leaf);
        request.status = status;
        request.access = access;
        request.form = form;
        request.action = action;
        request.recl = recl;
        return open_unit(unit, request);
    }
    int open_text(int unit, const std::string& leaf, open_status status,
                  open_action action = open_action::readwrite, std::int64_t recl = 0) {
        return open(unit, leaf, status, access_kind::sequential, form_kind::formatted, action, recl);
    }
    int open_records(int unit, const std::string& leaf, open_status status,
                     open_action action = open_action::readwrite) {
        return open(unit, leaf, status, access_kind::sequential, form_kind::unformatted, action);
    }

    std::vector<std::string> all_lines(int unit) {
        std::vector<std::string> lines;
        std::string line;
        int s;
        while ((s = read_line(unit, line)) == io_ok) lines.push_back(line);
        EXPECT_EQ(s, io_end);
        return lines;
    }

    test_support::temp_dir work{"units"};
    fs::path dir = work.path();
};

// ---- formatted sequential ------------------------------------------------

TEST_F(UnitRuntime, TextLinesWrittenAndReadBack) {
    const std::vector<std::string> lines = {"first", "", "  blanks kept  ", std::string(5000, 'x')};
    ASSERT_EQ(open_text(51, "a.txt", open_status::new_file), io_ok);
    for (const auto& l : lines) ASSERT_EQ(write_line(51, l), io_ok);
    ASSERT_EQ(close_unit(51), io_ok);
    EXPECT_EQ(get("a.txt"), "first\n\n  blanks kept  \n" + std::string(5000, 'x') + "\n");

    ASSERT_EQ(open_text(52, "a.txt", open_status::old_file, open_action::read), io_ok);
    EXPECT_EQ(all_lines(52), lines);
    std::string line = "stale";
    EXPECT_EQ(read_line(52, line), io_end);  // and again
    EXPECT_EQ(line, "");
}

TEST_F(UnitRuntime, TextInputAcceptsLfAndCrlfLineEnds) {
    struct Case { std::string contents; std::vector<std::string> lines; };
    const std::vector<Case> cases = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo\r\n\r\nthree", {"one", "two", "", "three"}},
        {"mid\rdle\n", {"mid\rdle"}},  // a CR inside a line is kept
        {"last\r", {"last"}},
        {"\n\n", {"", ""}},
    };
    for (const Case& c : cases) {
        put("in.txt", c.contents);
        ASSERT_EQ(open_text(60, "in.txt", open_status::old_file, open_action::read), io_ok);
        EXPECT_EQ(all_lines(60), c.lines) << testing::PrintToString(c.contents);
        ASSERT_EQ(close_unit(60), io_ok);
    }
}

// A file ended at an inquired position keeps exactly what came before it;
// the next line goes there. Offsets outside the file, and a read-only file,
// are refused with nothing changed.
TEST_F(UnitRuntime, EndFileAtAnInquiredPosition) {
    ASSERT_EQ(open_text(51, "e.txt", open_status::replace), io_ok);
    ASSERT_EQ(write_line(51, "kept"), io_ok);
    unit_inquiry info;
    ASSERT_EQ(inquire_unit(51, info), io_ok);
    const std::int64_t mark = info.position;
    EXPECT_EQ(mark, 5);
    ASSERT_EQ(write_line(51, "cut 1"), io_ok);
    ASSERT_EQ(write_line(51, "cut 2"), io_ok);
    EXPECT_EQ(end_file_at(51, 100), io_bad_position);
    EXPECT_EQ(end_file_at(51, -1), io_bad_position);
    ASSERT_EQ(end_file_at(51, mark), io_ok);
    ASSERT_EQ(inquire_unit(51, info), io_ok);
    EXPECT_EQ(info.size, mark);
    ASSERT_EQ(write_line(51, "next"), io_ok);
    ASSERT_EQ(close_unit(51), io_ok);
    EXPECT_EQ(get("e.txt"), "kept\nnext\n");

    ASSERT_EQ(open_text(52, "e.txt", open_status::old_file, open_action::read), io_ok);
    EXPECT_EQ(end_file_at(52, 0), io_action_denied);
    ASSERT_EQ(close_unit(52), io_ok);
    EXPECT_EQ(get("e.txt"), "kept\nnext\n");
}

TEST_F(UnitRuntime, TextBackspaceAndWritingAfterReading) {
    put("b.txt", "l1\nl2\r\nl3\nl4\n");
    ASSERT_EQ(open_text(51, "b.txt", open_status::old_file), io_ok);
    std::string line;
    ASSERT_EQ(read_line(51, line), io_ok);
    ASSERT_EQ(read_line(51, line), io_ok);
    ASSERT_EQ(backspace_unit(51), io_ok);
    ASSERT_EQ(read_line(51, line), io_ok);
    EXPECT_EQ(line, "l2");
    // Writing ends the file after the new line: l3 and l4 are gone.
    ASSERT_EQ(write_line(51, "new"), io_ok);
    ASSERT_EQ(rewind_unit(51), io_ok);
    EXPECT_EQ(all_lines(51), (std::vector<std::string>{"l1", "l2", "new"}));

    // At the end of file, backspace steps back over the end only, so the
    // next write appends; a second backspace steps over the last line.
    ASSERT_EQ(backspace_unit(51), io_ok);
    ASSERT_EQ(write_line(51, "appended"), io_ok);
    ASSERT_EQ(backspace_unit(51), io_ok);
    ASSERT_EQ(read_line(51, line), io_ok);
    EXPECT_EQ(line, "appended");
    ASSERT_EQ(close_unit(51), io_ok);
    EXPECT_EQ(get("b.txt"), "l1\nl2\r\nnew\nappended\n");

    // A last line without a line end, and backspace at the very start.
    put("c.txt", "x\nlast");
    ASSERT_EQ(open_text(52, "c.txt", open_status::old_file, open_action::read), io_ok);
    EXPECT_EQ(backspace_unit(52), io_ok);
    EXPECT_EQ(all_lines(52), (std::vector<std::string>{"x", "last"}));
    ASSERT_EQ(backspace_unit(52), io_ok);
    ASSERT_EQ(backspace_unit(52), io_ok);
    ASSERT_EQ(read_line(52, line), io_ok);
    EXPECT_EQ(line, "last");
}

TEST_F(UnitRuntime, TextRecordLengthLimitsLines) {
    ASSERT_EQ(open_text(51, "r.txt", open_status::new_file, open_action::readwrite, 4), io_ok);
    EXPECT_EQ(write_line(51, "1234"), io_ok);
    EXPECT_EQ(write_line(51, "12345"), io_record_too_long);
    ASSERT_EQ(close_unit(51), io_ok);
    EXPECT_EQ(get("r.txt"), "1234\n");
    put("r.txt", "12345\nok\n");
    ASSERT_EQ(open_text(51, "r.txt", open_status::old_file, open_action::read, 4), io_ok);
    std::string line;
    EXPECT_EQ(read_line(51, line), io_record_too_long);
    EXPECT_EQ(read_line(51, line), io_ok);
    EXPECT_EQ(line, "ok");
}

// ---- unformatted sequential --------------------------------------------

TEST_F(UnitRuntime, RecordsKeepTheirBoundaries) {
    std::vector<std::byte> big(70000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::byte>(i * 7);
    const std::vector<std::vector<std::byte>> records = {bytes("\x01\x02\x03"), {}, big, bytes("end")};

    ASSERT_EQ(open_records(51, "u.bin", open_status::new_file), io_ok);
    for (const auto& r : records) ASSERT_EQ(write_record(51, r), io_ok);
    ASSERT_EQ(close_unit(51), io_ok);
    // Little-endian length, payload, the same length again.
    EXPECT_EQ(get("u.bin").substr(0, 19),
              std::string("\x03\0\0\0\x01\x02\x03\x03\0\0\0\0\0\0\0\0\0\0\0", 19));
    EXPECT_EQ(get("u.bin").substr(19, 4), std::string("\x70\x11\x01\x00", 4));  // 70000
    EXPECT_EQ(fs::file_size(path("u.bin")), 3 + 0 + 70000 + 3 + 4 * 8u);

    ASSERT_EQ(open_records(52, "u.bin", open_status::old_file, open_action::read), io_ok);
    std::vector<std::byte> got;
    EXPECT_EQ(backspace_unit(52), io_ok);  // at the start: nothing happens
    for (const auto& r : records) {
        ASSERT_EQ(read_record(52, got), io_ok);
        EXPECT_EQ(got, r);
    }
    EXPECT_EQ(read_record(52, got), io_end);
    EXPECT_TRUE(got.empty());

    // Back over the end, then over "end" and the big record.
    ASSERT_EQ(backspace_unit(52), io_ok);
    ASSERT_EQ(backspace_unit(52), io_ok);
    ASSERT_EQ(backspace_unit(52), io_ok);
    ASSERT_EQ(read_record(52, got), io_ok);
    EXPECT_EQ(got, big);
    ASSERT_EQ(rewind_unit(52), io_ok);
    ASSERT_EQ(skip_record(52), io_ok);
    ASSERT_EQ(skip_record(52), io_ok);
    ASSERT_EQ(skip_record(52), io_ok);
    ASSERT_EQ(read_record(52, got), io_ok);
    EXPECT_EQ(text(got), "end");

    // Backspace over a record just written replaces it, also on a file
    // opened for writing only.
    ASSERT_EQ(open_records(53, "w.bin", open_status::new_file, open_action::write), io_ok);
    ASSERT_EQ(write_record(53, bytes("a")), io_ok);
    ASSERT_EQ(write_record(53, bytes("b")), io_ok);
    ASSERT_EQ(backspace_unit(53), io_ok);
    ASSERT_EQ(write_record(53, bytes("c")), io_ok);
    EXPECT_EQ(read_record(53, got), io_action_denied);
    ASSERT_EQ(close_unit(53), io_ok);
    EXPECT_EQ(get("w.bin"), std::string("\x01\0\0\0a\x01\0\0\0\x01\0\0\0c\x01\0\0\0", 18));
}

TEST_F(UnitRuntime, CorruptRecordsAreReportedNotTrusted) {
    const std::string good("\x02\0\0\0ab\x02\0\0\0", 10);
    struct Case { const char* what; std::string contents; };
    const std::vector<Case> cases = {
        {"cut marker", good + std::string("\x02\0", 2)},
        {"length beyond the file", good + std::string("\xff\xff\xff\x7f", 4) + "abc"},
        {"negative length", good + std::string("\xfe\xff\xff\xff\0\0\0\0", 8)},
        {"trailing marker differs", good + std::string("\x01\0\0\0z\x02\0\0\0", 9)},
        {"cut payload", good + std::string("\x05\0\0\0ab", 6)},
    };
    for (const Case& c : cases) {
        put("bad.bin", c.contents);
        ASSERT_EQ(open_records(51, "bad.bin", open_status::old_file, open_action::read), io_ok);
        std::vector<std::byte> got;
        ASSERT_EQ(read_record(51, got), io_ok) << c.what;
        EXPECT_EQ(read_record(51, got), io_corrupt_record) << c.what;
        // The position stays before the bad record.
        EXPECT_EQ(read_record(51, got), io_corrupt_record) << c.what;
        EXPECT_EQ(skip_record(51), io_corrupt_record) << c.what;
        ASSERT_EQ(backspace_unit(51), io_ok) << c.what;
        ASSERT_EQ(read_record(51, got), io_ok) << c.what;
        EXPECT_EQ(text(got), "ab") << c.what;
        ASSERT_EQ(close_unit(51), io_ok);
    }
}

// ---- direct access ---------------------------------------------------------

TEST_F(UnitRuntime, DirectRecordsByNumber) {
    ASSERT_EQ(open(51, "d.bin", open_status::new_file, access_kind::direct, form_kind::unformatted,
                   open_action::readwrite, 8), io_ok);
    ASSERT_EQ(write_direct(51, 3, bytes("33333333")), io_ok);
    ASSERT_EQ(write_direct(51, 1, bytes("one")), io_ok);  // padded with zero bytes
    EXPECT_EQ(write_direct(51, 2, bytes("123456789")), io_record_too_long);
    EXPECT_EQ(write_direct(51, 0, bytes("x")), io_bad_record_number);
    ASSERT_EQ(close_unit(51), io_ok);
    EXPECT_EQ(get("d.bin"), std::string("one\0\0\0\0\0", 8) + std::string(8, '\0') + "33333333");

    ASSERT_EQ(open(52, "d.bin", open_status::old_file, access_kind::direct, form_kind::unformatted,
                   open_action::read, 8), io_ok);
    std::vector<std::byte> rec;
    ASSERT_EQ(read_direct(52, 3, rec), io_ok);
    EXPECT_EQ(text(rec), "33333333");
    ASSERT_EQ(read_direct(52, 1, rec), io_ok);
    EXPECT_EQ(text(rec), std::string("one\0\0\0\0\0", 8));
    EXPECT_EQ(read_direct(52, 4, rec), io_end);
    EXPECT_EQ(read_direct(52, -1, rec), io_bad_record_number);
    EXPECT_EQ(read_direct(52, INT64_MAX, rec), io_bad_record_number);
    EXPECT_EQ(write_direct(52, 1, bytes("x")), io_action_denied);
    std::string line;
    EXPECT_EQ(read_line(52, line), io_wrong_access);
}

TEST_F(UnitRuntime, FormattedDirectRecordsArePaddedWithBlanks) {
    ASSERT_EQ(open(51, "f.dir", open_status::new_file, access_kind::direct, form_kind::formatted,
                   open_action::readwrite, 5), io_ok);
    ASSERT_EQ(write_direct_text(51, 1, "abcde"), io_ok);
    ASSERT_EQ(write_direct_text(51, 2, "ab"), io_ok);
    std::string rec;
    ASSERT_EQ(read_direct_text(51, 2, rec), io_ok);
    EXPECT_EQ(rec, "ab   ");
    ASSERT_EQ(read_direct_text(51, 1, rec), io_ok);
    EXPECT_EQ(rec, "abcde");
    EXPECT_EQ(read_direct_text(51, 3, rec), io_end);
    ASSERT_EQ(close_unit(51), io_ok);
    EXPECT_EQ(get("f.dir"), "abcdeab   ");
}

// Records far longer than what they carry: the rest of each record is zero
// bytes (blanks in a formatted file) however long it is, the next record
// starts right after it, and nothing is written past the last one.
TEST_F(UnitRuntime, LongRecordsArePaddedToTheirFullLength) {
    constexpr std::int64_t recl = 1300;
    const std::vector<std::size_t> lengths{0, 1, 511, 512, 513, 1024, 1025, 1299, 1300};
    for (const form_kind form : {form_kind::unformatted, form_kind::formatted}) {
        const bool formatted = form == form_kind::formatted;
        SCOPED_TRACE(formatted ? "formatted" : "unformatted");
        const std::string leaf = formatted ? "long.txt" : "long.bin";
        ASSERT_EQ(open(51, leaf, open_status::new_file, access_kind::direct, form, open_action::readwrite, recl),
                  io_ok);
        std::string file;
        std::int64_t rec = 0;
        for (const std::size_t n : lengths) {
            const std::string payload(n, 'x');
            ASSERT_EQ(formatted ? write_direct_text(51, ++rec, payload) : write_direct(51, ++rec, bytes(payload)),
                      io_ok) << n;
            file += payload + std::string(static_cast<std::size_t>(recl) - n, formatted ? ' ' : '\0');
        }
        ASSERT_EQ(close_unit(51), io_ok);
        EXPECT_EQ(get(leaf), file);
    }
}

// Runs of consecutive records, written and read without positioning the
// stream between them, mixed with records out of order, a gap, a record
// rewritten inside a run and reads right after writes: every record read
// holds what was last written there, and the file holds the records laid
// end to end.
TEST_F(UnitRuntime, DirectRunsOfConsecutiveRecords) {
    constexpr std::int64_t recl = 52;
    ASSERT_EQ(open(51, "runs.bin", open_status::new_file, access_kind::direct, form_kind::unformatted,
                   open_action::readwrite, recl), io_ok);
    std::vector<std::string> expected;  // record n at index n - 1; empty: never written
    auto name = [](std::int64_t n, char tag) { return std::string(1, tag) + std::to_string(n); };
    auto put_record = [&](std::int64_t n, char tag) {
        ASSERT_EQ(write_direct(51, n, bytes(name(n, tag))), io_ok) << n;
        if (expected.size() < static_cast<std::size_t>(n)) expected.resize(static_cast<std::size_t>(n));
        std::string padded = name(n, tag);
        padded.resize(recl, '\0');
        expected[static_cast<std::size_t>(n - 1)] = padded;
    };
    auto check_record = [&](std::int64_t n) {
        std::vector<std::byte> rec;
        ASSERT_EQ(read_direct(51, n, rec), io_ok) << n;
        const std::string& want = expected[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(text(rec), want.empty() ? std::string(recl, '\0') : want) << n;
    };

    for (std::int64_t n = 1; n <= 1000; ++n) put_record(n, 'a');  // a run across many buffers
    put_record(500, 'b');                                          // rewritten inside the run
    put_record(501, 'b');                                          // and the run goes on from there
    put_record(1002, 'c');                                         // after a gap of one record
    for (std::int64_t n = 1; n <= 1002; ++n) check_record(n);
    put_record(1003, 'd');  // a write right after a run of reads
    check_record(1003);     // and a read right after it
    for (std::int64_t n = 2; n <= 40; n += 2) {
        check_record(n);
        put_record(n + 1, 'e');
    }
    check_record(3);
    check_record(1001);
    ASSERT_EQ(close_unit(51), io_ok);

    std::string file;
    for (const std::string& r : expected) file += r.empty() ? std::string(recl, '\0') : r;
    EXPECT_EQ(get("runs.bin"), file);
}

// Runs of whole records written in one transfer leave what record-by-record
// writes would, beside and after records written one at a time; a run that
// is not a whole number of records is refused and writes nothing.
TEST_F(UnitRuntime, DirectRecordsWrittenInOneTransfer) {
    constexpr std::int64_t recl = 4;
    ASSERT_EQ(open(53, "runs_out.bin", open_status::new_file, access_kind::direct, form_kind::unformatted,
                   open_action::readwrite, recl), io_ok);
    ASSERT_EQ(write_direct(53, 1, bytes("one")), io_ok);
    ASSERT_EQ(write_direct_records(53, 2, bytes("twoXthr3")), io_ok);  // right behind the record before
    ASSERT_EQ(write_direct_records(53, 5, bytes("fiv5")), io_ok);      // past a gap
    ASSERT_EQ(write_direct(53, 6, bytes("six")), io_ok);
    ASSERT_EQ(write_direct_records(53, 1, bytes("ONE1")), io_ok);      // over a record written before
    EXPECT_EQ(write_direct_records(53, 7, bytes("sevenX")), io_record_too_long);
    EXPECT_EQ(write_direct_records(53, 7, {}), io_record_too_long);
    EXPECT_EQ(write_direct_records(53, 0, bytes("zero")), io_bad_record_number);
    ASSERT_EQ(close_unit(53), io_ok);
    EXPECT_EQ(get("runs_out.bin"), std::string("ONE1twoXthr3") + std::string(4, '\0') + "fiv5" + "six" +
                                       std::string(1, '\0'));

    ASSERT_EQ(open(54, "seq.bin", open_status::new_file, access_kind::sequential, form_kind::unformatted,
                   open_action::write, 0), io_ok);
    EXPECT_EQ(write_direct_records(54, 1, bytes("abcd")), io_wrong_access);
    ASSERT_EQ(close_unit(54), io_ok);
}

// Runs of records read in one transfer see what was written (buffered writes
// included), stop at the last whole record of the file, and leave the unit
// where record-by-record reads would: the next record read or written goes
// on from there.
TEST_F(UnitRuntime, DirectRecordsReadInOneTransfer) {
    constexpr std::int64_t recl = 6;
    ASSERT_EQ(open(51, "block.bin", open_status::new_file, access_kind::direct, form_kind::unformatted,
                   open_action::readwrite, recl), io_ok);
    for (int n = 1; n <= 5; ++n) ASSERT_EQ(write_direct(51, n, bytes("rec" + std::to_string(n))), io_ok);
    auto padded = [](std::string t) {
        t.resize(recl, '\0');
        return t;
    };

    std::vector<std::byte> out(static_cast<std::size_t>(3 * recl + 2));  // room for 3 whole records
    std::int64_t got = -1;
    ASSERT_EQ(read_direct_records(51, 2, out, got), io_ok);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(text(out).substr(0, 3 * recl), padded("rec2") + padded("rec3") + padded("rec4"));
    std::vector<std::byte> rec;
    ASSERT_EQ(read_direct(51, 5, rec), io_ok);  // the record after the run
    EXPECT_EQ(text(rec), padded("rec5"));

    ASSERT_EQ(read_direct_records(51, 4, out, got), io_ok);  // fewer left than asked
    EXPECT_EQ(got, 2);
    ASSERT_EQ(read_direct_records(51, 6, out, got), io_ok);  // none left
    EXPECT_EQ(got, 0);
    std::int64_t none = -1;
    EXPECT_EQ(read_direct_records(51, 0, out, none), io_bad_record_number);
    EXPECT_EQ(none, 0);

    ASSERT_EQ(read_direct_records(51, 1, out, got), io_ok);
    ASSERT_EQ(write_direct(51, 4, bytes("new4")), io_ok);  // a write right after a run
    ASSERT_EQ(read_direct(51, 4, rec), io_ok);
    EXPECT_EQ(text(rec), padded("new4"));
    ASSERT_EQ(close_unit(51), io_ok);

    // A record cut short by the end of the file is not counted; reading it
    // on its own tells what is wrong with it.
    put("cut.bin", padded("one") + padded("two") + "thr");
    ASSERT_EQ(open(52, "cut.bin", open_status::old_file, access_kind::direct, form_kind::unformatted,
                   open_action::read, recl), io_ok);
    ASSERT_EQ(read_direct_records(52, 1, out, got), io_ok);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(text(out).substr(0, 2 * recl), padded("one") + padded("two"));
    EXPECT_EQ(read_direct(52, 3, rec), io_corrupt_record);
    ASSERT_EQ(open_text(53, "lines.txt", open_status::new_file), io_ok);
    EXPECT_EQ(read_direct_records(53, 1, out, got), io_wrong_access);
}

// ---- stream -----------------------------------------------------------------

TEST_F(UnitRuntime, StreamBytesByOffset) {
    ASSERT_EQ(open(51, "s.bin", open_status::replace, access_kind::stream, form_kind::unformatted), io_ok);
    ASSERT_EQ(write_stream(51, bytes("0123456789")), io_ok);
    ASSERT_EQ(seek_stream(51, 2), io_ok);
    ASSERT_EQ(write_stream(51, bytes("ab")), io_ok);  // overwrites, does not cut
    std::int64_t pos = -1;
    ASSERT_EQ(stream_position(51, pos), io_ok);
    EXPECT_EQ(pos, 4);
    std::vector<std::byte> four(4);
    ASSERT_EQ(read_stream(51, four), io_ok);
    EXPECT_EQ(text(four), "4567");
    // The last four bytes, read at an offset; then past the end.
    ASSERT_EQ(seek_stream(51, 6), io_ok);
    ASSERT_EQ(read_stream(51, four), io_ok);
    EXPECT_EQ(text(four), "6789");
    EXPECT_EQ(read_stream(51, four), io_end);
    ASSERT_EQ(seek_stream(51, 8), io_ok);
    EXPECT_EQ(read_stream(51, four), io_end);
    ASSERT_EQ(stream_position(51, pos), io_ok);
    EXPECT_EQ(pos, 10);
    EXPECT_EQ(seek_stream(51, -1), io_bad_position);
    ASSERT_EQ(seek_stream(51, 12), io_ok);
    ASSERT_EQ(write_stream(51, bytes("Z")), io_ok);
    EXPECT_EQ(backspace_unit(51), io_wrong_access);
    ASSERT_EQ(close_unit(51), io_ok);
    EXPECT_EQ(get("s.bin"), std::string("01ab456789\0\0Z", 13));

    // A stream read over records written as unformatted sequential.
    ASSERT_EQ(open_records(52, "r.bin", open_status::new_file), io_ok);
    ASSERT_EQ(write_record(52, bytes("hdr")), io_ok);
    ASSERT_EQ(close_unit(52), io_ok);
    ASSERT_EQ(open(52, "r.bin", open_status::old_file, access_kind::stream, form_kind::unformatted,
                   open_action::read), io_ok);
    ASSERT_EQ(seek_stream(52, 7), io_ok);
    ASSERT_EQ(read_stream(52, four), io_ok);
    EXPECT_EQ(text(four), std::string("\x03\0\0\0", 4));
}

// ---- opening, closing, inquiry ------------------------------------------------

TEST_F(UnitRuntime, OpenStatusesAndRefusals) {
    put("exists.txt", "keep me\n");
    fs::create_directory(path("sub"));
    struct Case { const char* what; std::string leaf; open_status status; access_kind access; form_kind form;
                  std::int64_t recl; int expected; const char* contents_after; };
    const std::vector<Case> cases = {
        {"old, missing", "missing", open_status::old_file, access_kind::sequential, form_kind::formatted, 0, io_file_not_found, nullptr},
        {"new, existing", "exists.txt", open_status::new_file, access_kind::sequential, form_kind::formatted, 0, io_file_exists, "keep me\n"},
        {"old, existing", "exists.txt", open_status::old_file, access_kind::sequential, form_kind::formatted, 0, io_ok, "keep me\n"},
        {"unknown, existing", "exists.txt", open_status::unknown, access_kind::sequential, form_kind::formatted, 0, io_ok, "keep me\n"},
        {"unknown, missing", "fresh.txt", open_status::unknown, access_kind::sequential, form_kind::formatted, 0, io_ok, ""},
        {"replace", "exists.txt", open_status::replace, access_kind::sequential, form_kind::formatted, 0, io_ok, ""},
        {"a directory", "sub", open_status::old_file, access_kind::sequential, form_kind::formatted, 0, io_is_directory, nullptr},
        {"missing directory", "nodir/x", open_status::new_file, access_kind::sequential, form_kind::formatted, 0, io_file_not_found, nullptr},
        {"formatted stream", "y", open_status::new_file, access_kind::stream, form_kind::formatted, 0, io_bad_specifier, nullptr},
        {"direct without length", "y", open_status::new_file, access_kind::direct, form_kind::unformatted, 0, io_bad_specifier, nullptr},
        {"unformatted with length", "y", open_status::new_file, access_kind::sequential, form_kind::unformatted, 8, io_bad_specifier, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open(51, c.leaf, c.status, c.access, c.form, open_action::readwrite, c.recl), c.expected) << c.what;
        if (c.expected == io_ok) {
            ASSERT_EQ(close_unit(51), io_ok);
        } else {
            EXPECT_NE(last_io_message().find(path(c.leaf)), std::string::npos) << c.what << ": " << last_io_message();
        }
        if (c.contents_after) {
            EXPECT_EQ(get(c.leaf), c.contents_after) << c.what;
        }
        put("exists.txt", "keep me\n");
    }
    EXPECT_FALSE(fs::exists(path("y")));

    // Trailing blanks are not part of a name; an empty name is refused.
    EXPECT_EQ(open_text(51, "exists.txt    ", open_status::old_file), io_ok);
    open_request blank;
    blank.name = "   ";
    EXPECT_EQ(open_unit(52, blank), io_bad_specifier);
    EXPECT_EQ(open_text(-1, "x", open_status::unknown), io_bad_unit);
}

TEST_F(UnitRuntime, OneFileOneUnit) {
    put("in.dat", "input\n");
    ASSERT_EQ(open_text(51, "in.dat", open_status::old_file, open_action::read), io_ok);
    EXPECT_EQ(open_text(51, "other.dat", open_status::new_file), io_unit_connected);
    // The same file under another spelling: refused, and never emptied.
    EXPECT_EQ(open_text(52, "./in.dat", open_status::replace), io_file_connected);
    fs::create_hard_link(path("in.dat"), path("link.dat"));
    EXPECT_EQ(open_text(53, "link.dat", open_status::replace), io_file_connected);
    EXPECT_EQ(get("in.dat"), "input\n");
    EXPECT_FALSE(fs::exists(path("other.dat")));

    std::string line;
    EXPECT_EQ(read_line(52, line), io_not_connected);
    EXPECT_EQ(close_unit(52), io_not_connected);
    EXPECT_EQ(write_line(51, "no"), io_action_denied);
    EXPECT_EQ(write_record(51, bytes("no")), io_wrong_access);
}

TEST_F(UnitRuntime, InquireByUnitAndByName) {
    ASSERT_EQ(open(51, "q.bin", open_status::new_file, access_kind::direct, form_kind::unformatted,
                   open_action::readwrite, 16), io_ok);
    ASSERT_EQ(write_direct(51, 2, bytes("x")), io_ok);

    unit_inquiry u;
    ASSERT_EQ(inquire_unit(51, u), io_ok);
    EXPECT_TRUE(u.exists && u.opened && u.named);
    EXPECT_EQ(u.name, path("q.bin"));
    EXPECT_EQ(u.access, access_kind::direct);
    EXPECT_EQ(u.form, form_kind::unformatted);
    EXPECT_EQ(u.recl, 16);
    EXPECT_EQ(u.size, 32);  // what is still buffered counts

    file_inquiry f;
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    ASSERT_EQ(inquire_file("./q.bin  ", f), io_ok);
    fs::current_path(here);
    EXPECT_TRUE(f.exists && f.opened);
    EXPECT_EQ(f.unit, 51);
    EXPECT_EQ(f.full_name, fs::canonical(dir / "q.bin").string());
    EXPECT_EQ(f.access, access_kind::direct);
    EXPECT_EQ(f.recl, 16);
    EXPECT_EQ(f.size, 32);

    ASSERT_EQ(close_unit(51), io_ok);
    ASSERT_EQ(inquire_unit(51, u), io_ok);
    EXPECT_TRUE(u.exists);
    EXPECT_FALSE(u.opened);
    ASSERT_EQ(inquire_file(path("q.bin"), f), io_ok);
    EXPECT_TRUE(f.exists);
    EXPECT_FALSE(f.opened);
    EXPECT_EQ(f.unit, -1);
    ASSERT_EQ(inquire_file(path("none"), f), io_ok);
    EXPECT_FALSE(f.exists);
    EXPECT_EQ(f.size, -1);
    ASSERT_EQ(inquire_file(dir.string(), f), io_ok);
    EXPECT_FALSE(f.exists);  // a directory is not a file
    ASSERT_EQ(inquire_unit(-3, u), io_ok);
    EXPECT_FALSE(u.exists);
}

TEST_F(UnitRuntime, CloseKeepsOrDeletes) {
    ASSERT_EQ(open_text(51, "keep.txt", open_status::new_file), io_ok);
    ASSERT_EQ(write_line(51, "kept"), io_ok);
    ASSERT_EQ(close_unit(51, close_status::keep), io_ok);
    EXPECT_EQ(get("keep.txt"), "kept\n");

    ASSERT_EQ(open_text(51, "keep.txt", open_status::old_file, open_action::read), io_ok);
    ASSERT_EQ(close_unit(51, close_status::remove), io_ok);
    EXPECT_FALSE(fs::exists(path("keep.txt")));

    // The name now names another file: that file is not deleted.
    ASSERT_EQ(open_text(52, "moved.txt", open_status::new_file), io_ok);
    put("other.txt", "someone else's\n");
    fs::rename(path("other.txt"), path("moved.txt"));
    EXPECT_EQ(close_unit(52, close_status::remove), io_delete_refused);
    EXPECT_EQ(get("moved.txt"), "someone else's\n");
    unit_inquiry u;
    ASSERT_EQ(inquire_unit(52, u), io_ok);
    EXPECT_FALSE(u.opened);
}

// A name opened without following a link: a link in its place is refused
// for every status and never written through, whatever it leads to; the
// file itself opens as before, and its identity is that of the file.
TEST_F(UnitRuntime, NoFollowRefusesALinkInTheNamesPlace) {
    put("target.txt", "the user's\n");
    fs::create_symlink(path("target.txt"), path("link.txt"));
    fs::create_symlink(path("nowhere.txt"), path("dangling.txt"));
    struct Case { const char* what; const char* leaf; open_status status; int expected; };
    const std::vector<Case> cases = {
        {"old, a link", "link.txt", open_status::old_file, io_not_regular_file},
        {"replace, a link", "link.txt", open_status::replace, io_not_regular_file},
        {"unknown, a link", "link.txt", open_status::unknown, io_not_regular_file},
        {"replace, a link to nothing", "dangling.txt", open_status::replace, io_not_regular_file},
        {"old, the file itself", "target.txt", open_status::old_file, io_ok},
    };
    for (const Case& c : cases) {
        open_request request;
        request.name = path(c.leaf);
        request.status = c.status;
        request.no_follow = true;
        EXPECT_EQ(open_unit(51, request), c.expected) << c.what;
        if (c.expected == io_ok) {
            file_identity identity;
            ASSERT_EQ(unit_identity(51, identity), io_ok);
            struct stat st {};
            ASSERT_EQ(::stat(path(c.leaf).c_str(), &st), 0);
            EXPECT_EQ(identity, (file_identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}));
            ASSERT_EQ(close_unit(51), io_ok);
        }
    }
    EXPECT_EQ(get("target.txt"), "the user's\n");
    EXPECT_FALSE(fs::exists(path("nowhere.txt")));
    file_identity none;
    EXPECT_EQ(unit_identity(51, none), io_not_connected);

    // A close with delete of a file whose name now holds a link to it takes
    // neither the link nor the file.
    ASSERT_EQ(open_text(52, "mine.txt", open_status::new_file), io_ok);
    fs::rename(path("mine.txt"), path("mine-moved.txt"));
    fs::create_symlink(path("mine-moved.txt"), path("mine.txt"));
    EXPECT_EQ(close_unit(52, close_status::remove), io_delete_refused);
    EXPECT_TRUE(fs::is_symlink(path("mine.txt")));
    EXPECT_TRUE(fs::exists(path("mine-moved.txt")));
}

// Data that cannot be written out is reported, and the unit stays connected
// so that the close can be tried again.
TEST_F(UnitRuntime, FailedWriteOutKeepsTheUnit) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    open_request request;
    request.name = "/dev/full";
    request.status = open_status::old_file;
    request.action = open_action::write;
    ASSERT_EQ(open_unit(51, request), io_ok);
    ASSERT_EQ(write_line(51, "lost?"), io_ok);  // still buffered
    EXPECT_NE(close_unit(51), io_ok);
    EXPECT_NE(last_io_message().find("/dev/full"), std::string::npos);
    unit_inquiry u;
    ASSERT_EQ(inquire_unit(51, u), io_ok);
    EXPECT_TRUE(u.opened);
}

// A write that fails part way (here at a file-size limit) is not forgotten
// when later lines go to the buffer: the flush and the close report it.
TEST_F(UnitRuntime, AWriteThatFailedEarlierFailsTheFlush) {
    open_request request;
    request.name = path("limited.txt");
    request.status = open_status::replace;
    request.action = open_action::write;
    ASSERT_EQ(open_unit(51, request), io_ok);
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string line(99, 'x');
    for (int i = 0; i < 100; ++i) write_line(51, line);  // 10000 bytes
    const int flushed = flush_unit(51);
    const int closed = close_unit(51);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_NE(flushed, io_ok);
    EXPECT_NE(closed, io_ok);
    close_unit(51, close_status::remove);
}

// A write that the system refuses comes to light in whichever operation next
// empties the stream's buffer. That operation fails, and leaves for the run's
// error report the message that names the file and the system's reason; a
// failure of a unit whose writes all went through leaves no such message.
TEST_F(UnitRuntime, ARefusedWriteIsExplainedByTheOperationThatMeetsIt) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::string& saved = base::zvbas1_variables.iomsgstring;
    const std::string big(70000, 'x');  // more than the stream's buffer
    struct Case {
        const char* name;
        std::function<int()> op;
    };
    const std::vector<Case> cases{
        {"flush", [] { return flush_unit(51); }},
        {"rewind", [] { return rewind_unit(51); }},
        {"a write past the buffer", [&] { return write_line(51, big); }},
    };
    const std::string expected =
        "The system refused a write to file '/dev/full' (" + std::string(std::strerror(ENOSPC)) + ").";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_units();
        saved.clear();
        open_request request;
        request.name = "/dev/full";
        request.status = open_status::old_file;
        request.action = open_action::write;
        ASSERT_EQ(open_unit(51, request), io_ok);
        ASSERT_EQ(write_line(51, "buffered"), io_ok);
        EXPECT_EQ(saved, "");
        EXPECT_NE(c.op(), io_ok);
        EXPECT_EQ(saved, expected);
    }
    reset_units();
    saved.clear();
    ASSERT_EQ(open_text(52, "fine.txt", open_status::new_file), io_ok);
    ASSERT_EQ(write_line(52, "written"), io_ok);
    ASSERT_EQ(flush_unit(52), io_ok);
    std::vector<std::byte> record;
    EXPECT_NE(read_record(52, record), io_ok);  // a text file has no records
    EXPECT_EQ(saved, "");
}

TEST_F(UnitRuntime, ScratchFilesLeaveNothingBehind) {
    open_request request;
    request.status = open_status::scratch;
    request.form = form_kind::unformatted;
    request.scratch_dir = dir.string();
    ASSERT_EQ(open_unit(51, request), io_ok);
    ASSERT_EQ(open_unit(52, request), io_ok);
    EXPECT_TRUE(fs::is_empty(dir));
    ASSERT_EQ(write_record(51, bytes("work")), io_ok);
    ASSERT_EQ(rewind_unit(51), io_ok);
    std::vector<std::byte> got;
    ASSERT_EQ(read_record(51, got), io_ok);
    EXPECT_EQ(text(got), "work");
    unit_inquiry u;
    ASSERT_EQ(inquire_unit(51, u), io_ok);
    EXPECT_TRUE(u.opened);
    EXPECT_FALSE(u.named);
    EXPECT_EQ(u.size, 12);
    EXPECT_EQ(close_unit(51, close_status::keep), io_ok);

    request.scratch_dir = path("missing");
    EXPECT_EQ(open_unit(53, request), io_file_not_found);
}

TEST_F(UnitRuntime, ResetClosesEveryUnit) {
    ASSERT_EQ(open_text(51, "one.txt", open_status::new_file), io_ok);
    ASSERT_EQ(write_line(51, "buffered"), io_ok);
    ASSERT_EQ(open_records(1074, "two.bin", open_status::new_file), io_ok);
    EXPECT_EQ(open_text(51, "x", open_status::new_file), io_unit_connected);
    EXPECT_FALSE(last_io_message().empty());
    reset_units();
    EXPECT_TRUE(last_io_message().empty());
    unit_inquiry u;
    for (int unit : {51, 1074}) {
        ASSERT_EQ(inquire_unit(unit, u), io_ok);
        EXPECT_FALSE(u.opened) << unit;
    }
    EXPECT_EQ(get("one.txt"), "buffered\n");
    EXPECT_EQ(open_text(51, "one.txt", open_status::old_file), io_ok);
}

}  // namespace

namespace {

// Reads of every length at every kind of place in a stream file, with writes
// between them, give the file's bytes at the offset asked: short reads that
// the buffer serves, reads across its end, long reads past it, reads of bytes
// that a write has just changed, and a read that runs into the end.
TEST_F(UnitRuntime, StreamReadsAndWritesInAnyOrderSeeTheFileAsItIs) {
    constexpr std::int64_t size = 100000;
    std::string model(static_cast<std::size_t>(size), ' ');
    for (std::int64_t k = 0; k < size; ++k) model[static_cast<std::size_t>(k)] = static_cast<char>('!' + (k * 7 + k / 251) % 90);
    put("big.bin", model);
    ASSERT_EQ(open(53, "big.bin", open_status::old_file, access_kind::stream, form_kind::unformatted), io_ok);
    struct step {
        std::int64_t seek;      // -1: go on from where the last transfer ended
        std::int64_t length;
        const char* write;      // written instead of read when not null
    };
    const step steps[] = {
        {-1, 4, nullptr},       {-1, 100, nullptr},    {-1, 8000, nullptr},  // short, then across the buffer's end
        {-1, 8192, nullptr},    {-1, 30000, nullptr},  {40000, 3, nullptr},  // long reads straight to memory
        {40001, 2, "XY"},       {39990, 20, nullptr},                        // bytes just written, read again
        {-1, 5, "abcde"},       {40010, 30, nullptr},  {-1, 16, nullptr},    // a write where a read left off
        {99990, 5, nullptr},    {0, 1, nullptr},       {60000, 9000, nullptr},
        {size - 3, 3, nullptr}, {size, 2, "++"},       {size - 4, 6, nullptr},  // past the old end
    };
    std::int64_t at = 0;
    for (const step& s : steps) {
        if (s.seek >= 0) {
            ASSERT_EQ(seek_stream(53, s.seek), io_ok);
            at = s.seek;
        }
        SCOPED_TRACE(at);
        if (s.write) {
            ASSERT_EQ(write_stream(53, bytes(s.write)), io_ok);
            model.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(s.length), s.write);
        } else {
            std::vector<std::byte> got(static_cast<std::size_t>(s.length));
            ASSERT_EQ(read_stream(53, got), io_ok);
            EXPECT_EQ(text(got), model.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(s.length)));
        }
        at += s.length;
        std::int64_t pos = -1;
        ASSERT_EQ(stream_position(53, pos), io_ok);
        EXPECT_EQ(pos, at);
    }
    unit_inquiry info;
    ASSERT_EQ(inquire_unit(53, info), io_ok);
    EXPECT_EQ(info.size, size + 2);
    // A read longer than what is left ends at the end of the file.
    ASSERT_EQ(seek_stream(53, size - 10), io_ok);
    std::vector<std::byte> over(9000);
    EXPECT_EQ(read_stream(53, over), io_end);
    std::int64_t pos = -1;
    ASSERT_EQ(stream_position(53, pos), io_ok);
    EXPECT_EQ(pos, size + 2);
    ASSERT_EQ(close_unit(53), io_ok);
    EXPECT_EQ(get("big.bin"), model);
}

}  // namespace
