// Closing and positioning: keep and delete, temporary copies, bad statuses,
// the end of a file for appending, rewinding and backspacing, and the record
// of operations that failed for good.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "files/closers.h"
#include "files/openers.h"
#include "platform/write_all.h"
#include "file_layer_fixture.h"

namespace files_test {
namespace {

class Closers : public FileLayer {
protected:
    // The full name under which the run names a file of the current folder.
    static std::string full_name(const std::string& leaf) { return (fs::current_path() / leaf).string(); }
    int open_new(const std::string& name, const char* type = "formatted") {
        const int unit = take_unit();
        bool openok = false;
        std::string errmes;
        output_of([&] { files::opflpn(unit, name, "new", type, openok, errmes); });
        EXPECT_TRUE(openok);
        return unit;
    }
    int open_old(const std::string& name, const char* status, const char* type) {
        const int unit = take_unit();
        bool openok = false;
        std::string errmes;
        output_of([&] { files::opflpn(unit, name, status, type, openok, errmes); });
        EXPECT_TRUE(openok);
        return unit;
    }
};

TEST_F(Closers, KeepDeleteAndTemporaryCopies) {
    struct Case { const char* status; bool temporary; bool kept; };
    const Case cases[] = {{"keep", false, true}, {"delete", false, false}, {"keep", true, false}, {"delete", true, false}};
    for (const Case& c : cases) {
        int unit = open_new("f.txt");
        std::string errmes;
        if (c.temporary) {
            std::string unused;
            files::zvuni2("tempcopy", unit, unused, errmes);
        }
        files::clseq(unit, c.status, errmes);
        EXPECT_EQ(errmes, "");
        EXPECT_FALSE(connected(unit));
        EXPECT_EQ(fs::exists("f.txt"), c.kept) << c.status << c.temporary;
        EXPECT_TRUE(files::registered_file_handles().empty());
        std::string mark(1, ' ');
        files::zvuni2("tempc?", unit, mark, errmes);
        EXPECT_EQ(mark, "n");
        files::zvunit("end", unit, errmes);
    }
}

// A unit that the table has handed back while its file is still connected
// (its earlier close failed, and its owner ended the unit) is closed by the
// tidy-up of a fatal error like any other: it is no temporary copy, and the
// question about its mark is not a program error.
TEST_F(Closers, AUnitHandedBackWithItsFileStillOpenIsClosedWhenTidying) {
    int unit = open_new("f.txt");
    std::string errmes;
    files::zvunit("end", unit, errmes);
    errmes = "E-Error in write";
    EXPECT_EQ(stop_message([&] { files::clfile(unit, "keep", errmes); }), "");
    EXPECT_FALSE(connected(unit));
    EXPECT_TRUE(fs::exists("f.txt"));
}

TEST_F(Closers, StatusMustBeLowerCaseOutsideAFatalError) {
    const int first = open_new("f.txt");
    std::string errmes;
    EXPECT_EQ(stop_message([&] { files::clfile(first, "KEEP", errmes); }), "E-Unexpected status");
    // the fatal error closes the registered file by its action
    EXPECT_FALSE(connected(first));
    EXPECT_TRUE(fs::exists("f.txt"));
    const int unit = open_new("g.txt");
    std::string fatal = "E-Something failed earlier";
    const std::string out = output_of([&] { files::clfile(unit, "KEEP", fatal); });
    EXPECT_NE(out.find("(In subroutine CLFILE,"), std::string::npos);
    EXPECT_NE(out.find("status set to 'keep' for file in fatal error situation.)"), std::string::npos);
    EXPECT_FALSE(connected(unit));
    EXPECT_TRUE(fs::exists("g.txt"));
}

TEST_F(Closers, UnitsOutsideTheTableOrWithoutAFile) {
    std::string errmes;
    files::open_request request;
    request.name = "g.txt";
    request.status = files::open_status::replace;
    ASSERT_EQ(files::open_unit(20, request), files::io_ok);
    EXPECT_EQ(stop_message([&] { files::clfile(20, "keep", errmes); }), "E - LUNIT does not exist");
    const int unit = take_unit();
    EXPECT_EQ(stop_message([&] { files::clfile(unit, "keep", errmes); }), "E-No file connected to unit");
}

TEST_F(Closers, EndOfATextFileForAppending) {
    write_file("t.txt", "one\ntwo\nthree\n");
    const int unit = open_old("t.txt", "wro", "formatted");
    bool endok = false;
    std::string errmes;
    files::endseq(unit, "formatted", endok, errmes);
    EXPECT_TRUE(endok);
    files::write_line(unit, "four");
    std::string unused;
    files::clseq(unit, "keep", unused);
    EXPECT_EQ(read_file("t.txt"), "one\ntwo\nthree\nfour\n");
}

TEST_F(Closers, EndOfAStreamFileNeverReadsOutsideIt) {
    struct Case { std::string contents; };
    const Case cases[] = {{""}, {"H"}, {"HA"}, {"HAx"}, {"HA3456789"}};
    for (const Case& c : cases) {
        write_file("s.har", c.contents);
        int unit = open_old("s.har", "wro", "header");
        bool endok = false;
        std::string errmes;
        files::endseq(unit, "header", endok, errmes);
        EXPECT_TRUE(endok) << c.contents.size();
        std::int64_t position = -1;
        files::stream_position(unit, position);
        EXPECT_EQ(position, static_cast<std::int64_t>(c.contents.size()));
        files::clseq(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    }
    const int unit = take_unit();
    bool endok = false;
    std::string errmes;
    EXPECT_EQ(stop_message([&] { files::endseq(unit, "print", endok, errmes); }), "E-UNEXPECTED FILE TYPE");
}

TEST_F(Closers, EndOfAnUnformattedFile) {
    {
        const int unit = open_new("u.bin", "unformatted");
        files::write_record(unit, files::as_bytes("first"));
        files::write_record(unit, files::as_bytes("second"));
        std::string errmes;
        files::clseq(unit, "keep", errmes);
    }
    const int unit = take_unit();
    bool openok = false;
    std::string errmes;
    int acrecl = 0;
    files::opseq(unit, "u.bin", "wro", "unformatted", 0, acrecl, openok, errmes);
    ASSERT_TRUE(openok);
    bool endok = false;
    files::endseq(unit, "unformatted", endok, errmes);
    EXPECT_TRUE(endok);
    files::write_record(unit, files::as_bytes("third"));
    files::zvrew(unit, errmes);
    std::vector<std::byte> payload;
    int records = 0;
    while (files::read_record(unit, payload) == files::io_ok) {
        ++records;
    }
    EXPECT_EQ(records, 3);
}

TEST_F(Closers, BackspaceAndRewind) {
    write_file("t.txt", "one\ntwo\n");
    const int unit = open_old("t.txt", "old", "formatted");
    std::string line, errmes;
    files::read_line(unit, line);
    files::read_line(unit, line);
    files::zvbsp(unit, 0, errmes);
    files::zvbsp(unit, 1, errmes);
    files::read_line(unit, line);
    EXPECT_EQ(line, "two");
    files::zvrew(unit, errmes);
    files::read_line(unit, line);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(errmes, "");
    EXPECT_TRUE(files::file_failures().empty());
    EXPECT_EQ(files::end_of_run_file_check(), "");
}

TEST_F(Closers, FailedRewindIsReportedAndRecorded) {
    const int unit = take_unit();
    std::string errmes;
    const std::string out = output_of([&] { files::zvrew(unit, errmes); });
    EXPECT_EQ(errmes, "E-ERROR REWINDING FILE");
    EXPECT_NE(out.find("** ERROR rewinding file attached to unit number     51."), std::string::npos) << out;
    std::string again = "E-earlier";
    EXPECT_EQ(output_of([&] { files::zvrew(unit, again); }), "");
    ASSERT_EQ(files::file_failures().size(), 1u);
    std::string verdict;
    output_of([&] { verdict = files::end_of_run_file_check(); });
    EXPECT_EQ(verdict, "E-File operations failed");
    EXPECT_EQ(stop_message([&] { files::zvbsp(unit, 1, errmes); }), "E-ERROR backspacing file");
}

TEST_F(Closers, EndOfRunClosesRegisteredFilesAndTemporaryCopies) {
    int keep = open_new("keep.txt");
    int temp = open_new("temp.txt");
    std::string unused, errmes;
    files::zvuni2("tempcopy", temp, unused, errmes);
    files::add_file_handle(keep, "created", "keep", "keep.txt");
    EXPECT_TRUE(files::close_registered_files());
    EXPECT_FALSE(connected(keep));
    EXPECT_FALSE(connected(temp));
    EXPECT_TRUE(fs::exists("keep.txt"));
    EXPECT_FALSE(fs::exists("temp.txt"));
    EXPECT_TRUE(files::registered_file_handles().empty());
}

// The system refuses every write to a file (a full disk): what a file holds
// in its buffer can never reach it. The terminal still takes its lines.
ssize_t refused_write(int fd, const void* data, std::size_t n) {
    if (fd <= 2) return ::write(fd, data, n);
    errno = ENOSPC;
    return -1;
}

// A close that keeps a file whose buffered lines the system refuses fails
// however often it is tried: it is reported at once, without pauses, and the
// file, which is not what was written to it, is gone.
TEST_F(Closers, ACloseThatFailedOnARefusedWriteIsNotTriedAgain) {
    const int unit = open_new("full.txt");
    ASSERT_EQ(files::write_line(unit, "a line the disk has no room for"), files::io_ok);
    platform::set_write_call(refused_write);
    std::string errmes;
    const std::string out = output_of([&] { files::clfile(unit, "keep", errmes); });
    platform::set_write_call(nullptr);
    EXPECT_EQ(errmes, "E-Error closing unit");
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(out.find("Success with ThisTry"), std::string::npos) << out;
    EXPECT_NE(out.find("** ERROR closing file attached to unit number     51."), std::string::npos) << out;
    EXPECT_NE(out.find("[Deleted '" + full_name("full.txt") + "': it could not be written completely.]"),
              std::string::npos)
        << out;
    EXPECT_FALSE(connected(unit));
    EXPECT_FALSE(fs::exists("full.txt"));
}

// At a fatal stop, every file kept is either said to be retained, when the run
// was writing it, or deleted with a line that says so, when what was written
// cannot reach it; a file the run only read is closed without a word.
TEST_F(Closers, AFileKeptAtAStopIsReportedWhenTheRunWasWritingIt) {
    struct Case {
        const char* name;
        bool written;        // opened new and written to, else an existing file only read
        bool refused;        // the system refuses the writes to it
        std::string line;    // the line of the stop, "" for none
        bool kept;
    };
    const Case cases[] = {
        {"written.txt", true, false, "(%%Information. Retained (possibly incomplete) file", true},
        {"read.txt", false, false, "", true},
        {"full.txt", true, true, "[Deleted '" + full_name("full.txt") + "': it could not be written completely.]",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.written) write_file(c.name, "a line\n");
        int unit = c.written ? open_new(c.name) : open_old(c.name, "old", "formatted");
        if (c.written) { ASSERT_EQ(files::write_line(unit, "what the run wrote"), files::io_ok); }
        if (c.refused) platform::set_write_call(refused_write);
        std::string errmes;
        const std::string out = output_of([&] { files::keep_at_stop(unit, errmes); });
        platform::set_write_call(nullptr);
        if (c.line.empty()) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        }
        // Never both: a file deleted is not said to be retained.
        EXPECT_FALSE(c.refused && out.find("Retained") != std::string::npos) << out;
        EXPECT_FALSE(connected(unit));
        EXPECT_EQ(fs::exists(c.name), c.kept);
        EXPECT_EQ(read_file(c.name), c.kept ? (c.written ? "what the run wrote\n" : "a line\n") : "");
        files::zvunit("end", unit, errmes);
    }
}

// A fatal stop closes the files still registered: the one the run was
// writing is said to be retained, the one it only read is not named.
TEST_F(Closers, AFatalStopSaysWhichFilesItKeepsThatTheRunWasWriting) {
    write_file("read.txt", "a line\n");
    open_old("read.txt", "old", "formatted");
    const int unit = open_new("written.txt");
    ASSERT_EQ(files::write_line(unit, "what the run wrote"), files::io_ok);
    ::testing::internal::CaptureStdout();
    try {
        base::error_stop("TEST", "E-Something failed", base::user_err_id);
    } catch (const base::RunEnd&) {
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    base::reset_run_switches();
    const std::size_t retained = out.find("Retained (possibly incomplete) file");
    ASSERT_NE(retained, std::string::npos) << out;
    EXPECT_NE(out.find("written.txt'", retained), std::string::npos) << out;
    EXPECT_EQ(out.find("read.txt"), std::string::npos) << out;
    EXPECT_EQ(read_file("written.txt"), "what the run wrote\n");
    EXPECT_EQ(read_file("read.txt"), "a line\n");
}

// A file kept at a stop is named only once it has been kept: its lines come
// after the close, and a file whose written data cannot reach it gets the
// line of its deletion, by its full name, and no other.
TEST_F(Closers, AFileKeptAndNamedAtAStopIsNamedOnlyOnceKept) {
    struct Case {
        const char* name;
        bool refused;  // the system refuses the writes to it
        bool kept;
    };
    for (const Case& c : {Case{"display.txt", false, true}, Case{"full.txt", true, false}}) {
        SCOPED_TRACE(c.name);
        int unit = open_new(c.name);
        ASSERT_EQ(files::write_line(unit, "what the run wrote"), files::io_ok);
        if (c.refused) platform::set_write_call(refused_write);
        std::string errmes = "E-Error in write";
        const std::string out =
            output_of([&] { files::keep_and_name(unit, {"Display file is", files::retained_message}, errmes); });
        platform::set_write_call(nullptr);
        const std::string name = full_name(c.name);
        EXPECT_FALSE(connected(unit));
        EXPECT_EQ(fs::exists(c.name), c.kept);
        if (c.kept) {
            EXPECT_NE(out.find("(Display file is"), std::string::npos) << out;
            EXPECT_NE(out.find("(%%Information. Retained (possibly incomplete) file"), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "  [Deleted '" + name + "': it could not be written completely.]\n");
        }
        std::string unused;
        files::zvunit("end", unit, unused);
    }
}

// The outputs a stop names as complete: those the openers opened for writing
// and clfile closed with keep outside a fatal error, still there and not open
// again; each once. A file only read, one deleted, one closed in a fatal
// error and one opened for writing again are not named.
TEST_F(Closers, AStopNamesTheOutputsThatWereCompleteOnce) {
    std::string errmes;
    const auto written = [&](const char* name) {
        const int unit = open_new(name);
        EXPECT_EQ(files::write_line(unit, "what the run wrote"), files::io_ok);
        return unit;
    };
    files::clseq(written("complete.txt"), "keep", errmes);
    files::clseq(written("deleted.txt"), "delete", errmes);
    files::clseq(written("removed.txt"), "keep", errmes);
    fs::remove("removed.txt");
    std::string fatal = "E-Error in write";
    files::clseq(written("in_error.txt"), "keep", fatal);
    files::clseq(written("again.txt"), "keep", errmes);
    const int again = open_old("again.txt", "wro", "formatted");
    write_file("read.txt", "a line\n");
    files::clseq(open_old("read.txt", "old", "formatted"), "keep", errmes);
    EXPECT_EQ(errmes, "");

    const std::string out = output_of([] { files::say_complete_outputs_at_stop(); });
    EXPECT_EQ(out, "  [Kept '" + full_name("complete.txt") + "': it was complete before the run stopped.]\n");
    EXPECT_EQ(output_of([] { files::say_complete_outputs_at_stop(); }), "");
    EXPECT_TRUE(connected(again));
}

}  // namespace
}  // namespace files_test
