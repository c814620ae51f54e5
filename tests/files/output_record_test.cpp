// The file that a new file of the run replaces: set aside, not deleted, when
// the new file is opened; gone when the run ends; back, as it was, when the
// run stops before its own file of that name is complete. A file that the
// run made itself is never set aside, nor is a work file of the run's own,
// and a symbolic link is set aside itself. A hidden copy that a run which did
// not end left is taken over; on a full disk the earlier files make room.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/termination.h"
#include "files/closers.h"

#include "files/output_record.h"
#include "files/file_names.h"
#include "file_layer_fixture.h"
#include "platform/write_all.h"

namespace files_test {
namespace {

class EarlierFiles : public FileLayer {
protected:
    // The hidden files in the current folder that hold earlier files.
    static std::vector<std::string> set_aside() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) {
            const std::string leaf = e.path().filename().string();
            if (leaf.front() == '.' && leaf.find("earlier-") != std::string::npos) names.push_back(leaf);
        }
        return names;
    }
    // Opens a new text file and writes one line to it; the unit.
    int open_new(const std::string& name, const std::string& line) {
        const int unit = take_unit();
        bool openok = false;
        std::string errmes;
        output_of([&] { files::opflpn(unit, name, "new", "formatted", openok, errmes); });
        EXPECT_TRUE(openok) << name;
        files::write_line(unit, line);
        return unit;
    }
    static void close(int unit, const char* how) {
        std::string errmes;
        files::clseq(unit, how, errmes);
    }
    // A run killed once it has made `name` new and written a line to it: a
    // child process that does so and ends at once, as a SIGKILL ends a run
    // (its locks go with it, its lock files and their notes stay). Its exit
    // status: 0, or 1 where the open failed; 2 is added where it said that
    // it found the copy `expect_found` (a full name; "" expects no such line).
    static int killed_run(const std::string& name, const std::string& expect_found = "") {
        files::release_claims();
        const pid_t child = ::fork();
        if (child == 0) {
            // The child never returns into the test: whatever ends its run,
            // it ends at once.
            try {
                files::reset_output_record();
                bool openok = false;
                std::string errmes;
                const int unit = take_unit();
                const std::string out =
                    output_of([&] { files::opflpn(unit, name, "new", "formatted", openok, errmes); });
                if (!openok) ::_exit(1);
                files::write_line(unit, "killed");
                files::flush_unit(unit);
                const bool found =
                    !expect_found.empty() && out.find(" [Found '" + expect_found + "'") != std::string::npos;
                ::_exit(found ? 2 : 0);
            } catch (const base::RunEnd& end) {
                std::fprintf(stderr, "the killed run stopped: %s\n", end.message.c_str());
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(EarlierFiles, TheRunsEndDropsTheEarlierFileOrPutsItBackAfterAStop) {
    struct Case {
        const char* what;
        const char* close;  // how the run closes its own file
        bool stopped;
        const char* left;   // what the name holds at the end, "" for no file
    };
    const std::vector<Case> cases = {
        {"complete run", "keep", false, "new\n"},
        {"run that deletes its own file", "delete", false, ""},
        {"stop that keeps the run's file", "keep", true, "new\n"},
        {"stop that deletes the run's file", "delete", true, "earlier\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::reset_output_record();
        write_file("out.txt", "earlier\n");
        const int unit = open_new("out.txt", "new");
        // While the run writes, the earlier file waits beside the new one.
        const std::vector<std::string> aside = set_aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].rfind(".out.txt.earlier-", 0), 0u) << aside[0];
        EXPECT_EQ(read_file(aside[0]), "earlier\n");
        close(unit, c.close);
        const std::string out = output_of([&] { files::settle_earlier_files(c.stopped); });
        EXPECT_EQ(fs::exists("out.txt"), std::string(c.left) != "");
        if (fs::exists("out.txt")) {
            EXPECT_EQ(read_file("out.txt"), c.left);
        }
        EXPECT_EQ(out.find("[Put back '" + (fs::current_path() / "out.txt").string() +
                           "' as it was before this run: the run did not complete its own file of that name.]") !=
                      std::string::npos,
                  std::string(c.left) == "earlier\n")
            << out;
        EXPECT_TRUE(set_aside().empty());
        fs::remove("out.txt");
    }
}

// A file of the run's own (a temporary name it made, a file it opened new
// before) is replaced without being set aside: a stop brings nothing back.
TEST_F(EarlierFiles, AFileTheRunMadeIsNeverPutBack) {
    std::string temporary;
    std::string errmes;
    files::zvtmpn(".log", temporary, errmes);
    ASSERT_TRUE(fs::exists(temporary));
    close(open_new(temporary, "log"), "delete");
    close(open_new("twice.txt", "first"), "keep");
    const int again = open_new("twice.txt", "second");
    EXPECT_TRUE(set_aside().empty());
    close(again, "delete");
    const std::string out = output_of([] { files::settle_earlier_files(true); });
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(fs::exists("twice.txt"));
    EXPECT_EQ(out.find("Put back"), std::string::npos) << out;
}

// The link itself is moved aside and back; what it leads to is never written.
TEST_F(EarlierFiles, ASymbolicLinkIsSetAsideAndPutBackItself) {
    write_file("target.txt", "the target\n");
    fs::create_symlink("target.txt", "link.txt");
    close(open_new("link.txt", "new"), "delete");
    EXPECT_EQ(read_file("target.txt"), "the target\n");
    output_of([] { files::settle_earlier_files(true); });
    ASSERT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(fs::read_symlink("link.txt"), "target.txt");
    EXPECT_EQ(read_file("target.txt"), "the target\n");
    EXPECT_TRUE(set_aside().empty());
}

// What a stop does with each output whose name held an earlier file: a
// complete file is kept and the earlier one goes; a file not complete (one
// written in parts, one open at the stop) is deleted and the earlier file put
// back. Without an earlier file, a file open at the stop is kept as retained.
TEST_F(EarlierFiles, AStopKeepsOnlyACompleteFileAndElsePutsTheEarlierOneBack) {
    enum class finish { closed_complete, written_in_parts, open_at_stop };
    struct Case {
        const char* what;
        bool earlier;
        finish how;
        const char* left;  // what the name holds after the stop
        bool put_back;     // said deleted and put back
        bool retained;     // said retained (possibly incomplete)
    };
    const std::vector<Case> cases = {
        {"complete file", true, finish::closed_complete, "new\n", false, false},
        {"accuracy log written in parts", true, finish::written_in_parts, "earlier\n", true, false},
        {"file open at the stop", true, finish::open_at_stop, "earlier\n", true, false},
        {"file open at the stop, no earlier file", false, finish::open_at_stop, "new\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::reset_output_record();
        if (c.earlier) write_file("out.txt", "earlier\n");
        const int unit = open_new("out.txt", "new");
        std::string errmes;
        std::string out;
        if (c.how == finish::open_at_stop) {
            out = output_of([&] { files::keep_at_stop(unit, errmes); });
        } else {
            close(unit, "keep");
            if (c.how == finish::written_in_parts) files::note_written_in_parts("out.txt");
        }
        out += output_of([&] { files::settle_earlier_files(true); });
        EXPECT_EQ(read_file("out.txt"), c.left);
        const std::string full = (fs::current_path() / "out.txt").string();
        EXPECT_EQ(out.find(" [Deleted '" + full + "': the run stopped before it was complete.]") != std::string::npos,
                  c.put_back)
            << out;
        EXPECT_EQ(out.find(" [Put back '" + full + "' as it was before this run") != std::string::npos, c.put_back)
            << out;
        EXPECT_EQ(out.find("Retained (possibly incomplete)") != std::string::npos, c.retained) << out;
        EXPECT_TRUE(set_aside().empty());
        fs::remove("out.txt");
    }
}

// Something else takes the name after the run deleted its own file: the
// earlier file is not deleted, it stays under its hidden name, and a line
// says where it is.
TEST_F(EarlierFiles, AnEarlierFileWhoseNameIsTakenStaysAsideAndIsNamed) {
    write_file("out.txt", "earlier\n");
    close(open_new("out.txt", "new"), "delete");
    write_file("out.txt", "someone else's\n");
    const std::vector<std::string> aside = set_aside();
    ASSERT_EQ(aside.size(), 1u);
    const std::string out = output_of([] { files::settle_earlier_files(true); });
    EXPECT_EQ(read_file("out.txt"), "someone else's\n");
    EXPECT_EQ(set_aside(), aside);
    EXPECT_EQ(read_file(aside[0]), "earlier\n");
    EXPECT_NE(out.find(" %% The file '" + (fs::current_path() / "out.txt").string() +
                       "' as it was before this run could not be put back: it is '" +
                       (fs::current_path() / aside[0]).string() + "'."),
              std::string::npos)
        << out;
}

// Runs that did not end (killed) each leave the name with an unfinished file
// and the user's file under the hidden name, and the note of both in the
// lock file beside the name. The next run takes that copy over as its
// earlier file and deletes what the killed run left, so there is never more
// than the one copy; its stop puts it back, its good end drops it. Where the
// name is free by then (what the killed run left there has been removed),
// the note still leads to the copy, which comes back the same way.
TEST_F(EarlierFiles, AHiddenCopyThatARunLeftIsTakenOverAndNeverDoubled) {
    struct Case {
        const char* what;
        const char* close;  // how the last run closes its own file
        bool stopped;
        const char* left;   // what the name holds at the end
        bool name_free;     // the killed run's file is removed before the last run
        bool long_name;     // a name too long for a hidden name made after it
    };
    const std::vector<Case> cases = {
        {"stop", "delete", true, "the user's\n", false, false},
        {"good end", "keep", false, "new\n", false, false},
        {"stop, the name free", "delete", true, "the user's\n", true, false},
        {"good end, the name free", "keep", false, "new\n", true, false},
        {"stop, a long name", "delete", true, "the user's\n", false, true},
        {"good end, a long name", "keep", false, "new\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A leaf of 240 characters leaves no room for the hidden name made
        // after it: its copy is .zvearlier-XXXXXX.
        const std::string name = c.long_name ? std::string(236, 'n') + ".txt" : std::string("out.txt");
        files::reset_output_record();
        for (const std::string& leaf : set_aside()) fs::remove(leaf);
        write_file(name, "the user's\n");
        // Two runs killed: the second finds the first one's copy.
        std::vector<std::string> copies;
        for (int killed = 0; killed < 2; ++killed) {
            const std::string full_copy = copies.empty() ? std::string() : (fs::current_path() / copies[0]).string();
            EXPECT_EQ(killed_run(name, full_copy), killed == 1 ? 2 : 0);
            copies = set_aside();
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].rfind(c.long_name ? ".zvearlier-" : ".out.txt.earlier-", 0), 0u) << copies[0];
            EXPECT_EQ(read_file(copies[0]), "the user's\n");
            EXPECT_EQ(read_file(name), "killed\n");
        }
        if (c.name_free) fs::remove(name);
        files::reset_output_record();
        bool openok = false;
        std::string errmes;
        const int unit = take_unit();
        const std::string out = output_of([&] { files::opflpn(unit, name, "new", "formatted", openok, errmes); });
        ASSERT_TRUE(openok);
        EXPECT_NE(out.find(" [Found '" + (fs::current_path() / copies[0]).string() + "', the file '" +
                           (fs::current_path() / name).string() + "' as it was before a run that did not end"),
                  std::string::npos)
            << out;
        files::write_line(unit, "new");
        close(unit, c.close);
        output_of([&] { files::settle_earlier_files(c.stopped); });
        EXPECT_EQ(fs::exists(name) ? read_file(name) : std::string(), c.left);
        EXPECT_EQ(set_aside(), std::vector<std::string>{});
        fs::remove(name);
        files::release_claims();
    }
}

// A file under a hidden name of the output that no run's proof names (a
// copy the user put there, a folder restored from a backup, a hard link to
// another file) is the user's: a stop puts back the file that the name held,
// and neither takes the other for an earlier file nor names it. A proof that
// names a copy which is no longer the one it made leaves that copy, and says
// so.
TEST_F(EarlierFiles, OnlyAProvenCopyIsTakenOver) {
    struct Case {
        const char* what;
        bool planted_link;  // the planted copy is a hard link to another file
        bool proven_then_replaced;  // a killed run's copy, replaced since by another file
    };
    const std::vector<Case> cases = {
        {"a copy of the user's", false, false},
        {"a hard link to another file", true, false},
        {"a killed run's copy, replaced since", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::reset_output_record();
        for (const std::string& leaf : set_aside()) fs::remove(leaf);
        write_file("out.txt", "the user's good file\n");
        write_file("other.txt", "another file\n");
        std::string planted = ".out.txt.earlier-AAAAAA";
        if (c.proven_then_replaced) {
            ASSERT_EQ(killed_run("out.txt"), 0);
            planted = set_aside().at(0);
            fs::remove(planted);
            write_file(planted, "the user's good file\n");
        } else if (c.planted_link) {
            fs::create_hard_link("other.txt", planted);
        } else {
            write_file(planted, "an older copy\n");
        }
        const std::string planted_bytes = read_file(planted);
        const std::string before = read_file("out.txt");
        bool openok = false;
        std::string errmes;
        const int unit = take_unit();
        std::string out = output_of([&] { files::opflpn(unit, "out.txt", "new", "formatted", openok, errmes); });
        ASSERT_TRUE(openok);
        close(unit, "delete");
        out += output_of([&] { files::settle_earlier_files(true); });
        EXPECT_EQ(read_file("out.txt"), before);
        EXPECT_EQ(read_file(planted), planted_bytes);
        EXPECT_EQ(read_file("other.txt"), "another file\n");
        EXPECT_EQ(out.find("Found"), std::string::npos) << out;
        const std::string left = " [Left '" + (fs::current_path() / planted).string() + "' as it is";
        EXPECT_EQ(out.find(left) != std::string::npos, c.proven_then_replaced) << out;
        fs::remove(planted);
        files::release_claims();
    }
}

// A file put at the name of an output whose earlier file is aside already
// (the run deleted its own file of that name, and another process made one
// there since) is not the run's: a new file of that name is refused with a
// user error that says another process took the name, the file is left as it
// is, and the earlier file stays aside.
TEST_F(EarlierFiles, ANewFileIsNeverMadeOverAFileAnotherProcessPutAtTheName) {
    write_file("out.txt", "earlier\n");
    close(open_new("out.txt", "new"), "delete");
    write_file("out.txt", "someone else's\n");
    const int unit = take_unit();
    bool openok = true;
    std::string errmes;
    EXPECT_EQ(stop_message([&] { files::opflpn(unit, "out.txt", "new", "formatted", openok, errmes); }),
              "E-Output file name taken by another process");
    EXPECT_FALSE(openok);
    EXPECT_FALSE(connected(unit));
    EXPECT_EQ(read_file("out.txt"), "someone else's\n");
    const std::vector<std::string> aside = set_aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_file(aside[0]), "earlier\n");
    output_of([] { files::settle_earlier_files(true); });
    EXPECT_EQ(read_file("out.txt"), "someone else's\n");
    EXPECT_EQ(set_aside(), aside);
}

// A work file of the run's own is no output: the file of its name is not kept
// aside, and a stop brings nothing back.
TEST_F(EarlierFiles, AWorkFileIsNeverSetAside) {
    write_file("run.swk", "an old work file\n");
    files::note_work_file("run.swk");
    const int unit = open_new("run.swk", "work");
    EXPECT_TRUE(set_aside().empty());
    close(unit, "delete");
    const std::string out = output_of([] { files::settle_earlier_files(true); });
    EXPECT_FALSE(fs::exists("run.swk"));
    EXPECT_EQ(out.find("Put back"), std::string::npos) << out;
}

// The disk is full while earlier files wait aside. The copy of the output
// being written goes (its new file takes its place), said in a line once the
// file is closed, and the write goes on, so that the new file is written
// whole; the copy of another output still being written is never let go,
// even where the write then fails: a stop puts it back.
ssize_t full_while_big_is_aside(int fd, const void* data, std::size_t n) {
    // The terminal (where the test reads what is said) has room.
    for (const auto& e : fs::directory_iterator(".")) {
        if (fd <= STDERR_FILENO) break;
        if (e.path().filename().string().starts_with(".big.txt.earlier-")) {
            errno = ENOSPC;
            return -1;
        }
    }
    return ::write(fd, data, n);
}
ssize_t full_while_any_aside(int fd, const void* data, std::size_t n) {
    for (const auto& e : fs::directory_iterator(".")) {
        if (fd <= STDERR_FILENO) break;
        if (e.path().filename().string().find(".earlier-") != std::string::npos) {
            errno = ENOSPC;
            return -1;
        }
    }
    return ::write(fd, data, n);
}

TEST_F(EarlierFiles, AFullDiskLetsGoTheCopyOfTheOutputBeingWrittenButNeverOneNotYetWritten) {
    struct Case {
        const char* what;
        platform::write_call full;
        bool written;  // the new file of big.txt is written whole
    };
    const std::vector<Case> cases = {
        {"room once the copy of the file written goes", full_while_big_is_aside, true},
        {"no room while another output's copy waits", full_while_any_aside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::reset_output_record();
        write_file("big.txt", "earlier\n");
        write_file("other.txt", "other earlier\n");
        const int big = open_new("big.txt", "new");
        const int other = open_new("other.txt", "other new");
        ASSERT_EQ(set_aside().size(), 2u);
        // The opens have written what they held; the rest meets the full
        // disk when the file is closed.
        platform::set_write_call(c.full);
        files::write_line(big, "whole");
        const int closed = files::close_unit(big, files::close_status::keep);
        platform::set_write_call(nullptr);
        std::string out = output_of([] { files::say_waiting_lines(); });
        EXPECT_EQ(closed == files::io_ok, c.written);
        EXPECT_EQ(read_file("big.txt") == "new\nwhole\n", c.written) << read_file("big.txt");
        // The other output's earlier file waits, as it was.
        const std::vector<std::string> aside = set_aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(aside[0].starts_with(".other.txt.earlier-")) << aside[0];
        EXPECT_EQ(read_file(aside[0]), "other earlier\n");
        EXPECT_NE(out.find("', the file '" + (fs::current_path() / "big.txt").string() +
                           "' as it was before this run, to make room: the disk or the quota is full.]"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("other.txt"), std::string::npos) << out;
        // A stop that cannot keep the new file says that the earlier one is
        // gone.
        if (!c.written) close(big, "delete");
        close(other, "keep");
        out = output_of([] { files::settle_earlier_files(true); });
        EXPECT_EQ(read_file("other.txt"), "other new\n");
        EXPECT_TRUE(set_aside().empty());
        EXPECT_EQ(out.find(" [Not put back '" + (fs::current_path() / "big.txt").string() +
                           "' as it was before this run: it was deleted to make room when the disk or the quota "
                           "was full.]") != std::string::npos,
                  !c.written)
            << out;
    }
}

// A copy on another file system makes no room for the write that failed:
// it is never let go, even where its output is complete.
TEST_F(EarlierFiles, AFullDiskNeverLetsGoACopyOnAnotherFileSystem) {
    struct stat here {}, shm {};
    if (::stat(".", &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second file system to write to (/dev/shm)";
    }
    const fs::path elsewhere = fs::path("/dev/shm") / ("earlier-files-" + std::to_string(::getpid()));
    fs::create_directory(elsewhere);
    const std::string done = (elsewhere / "done.txt").string();
    write_file(done, "done earlier\n");
    write_file("big.txt", "earlier\n");
    close(open_new(done, "done"), "keep");
    const int big = open_new("big.txt", "new");
    // Full here while the complete output's copy waits on the other file
    // system, and while the copy of the file written waits here.
    platform::set_write_call(+[](int fd, const void* data, std::size_t n) -> ssize_t {
        if (fd > STDERR_FILENO) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, n);
    });
    files::write_line(big, "whole");
    const int closed = files::close_unit(big, files::close_status::keep);
    platform::set_write_call(nullptr);
    const std::string out = output_of([] { files::say_waiting_lines(); });
    EXPECT_NE(closed, files::io_ok);
    int copies = 0;
    for (const auto& e : fs::directory_iterator(elsewhere)) {
        if (e.path().filename().string().starts_with(".done.txt.earlier-")) ++copies;
    }
    EXPECT_EQ(copies, 1) << "the copy of done.txt is gone";
    EXPECT_EQ(out.find(done), std::string::npos) << out;
    // The copy of the file written, here, was let go: it could make room.
    EXPECT_NE(out.find("the file '" + (fs::current_path() / "big.txt").string() + "' as it was before this run"),
              std::string::npos)
        << out;
    files::close_unit(big, files::close_status::remove);
    output_of([] { files::settle_earlier_files(true); });
    EXPECT_EQ(read_file(done), "done\n");
    fs::remove_all(elsewhere);
}

// Where one file makes the room, the one that goes is the earlier file of an
// output already complete (a stop keeps the new one in its place), not the
// larger earlier file of an output still being written.
ssize_t full_while_two_aside(int fd, const void* data, std::size_t n) {
    int aside = 0;
    for (const auto& e : fs::directory_iterator(".")) {
        aside += e.path().filename().string().find(".earlier-") != std::string::npos ? 1 : 0;
    }
    if (fd > STDERR_FILENO && aside >= 2) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, n);
}

TEST_F(EarlierFiles, AFullDiskLetsTheEarlierFileOfACompleteOutputGoFirst) {
    write_file("done.txt", "small\n");
    write_file("big.txt", std::string(4096, 'x'));
    close(open_new("done.txt", "done"), "keep");
    const int big = open_new("big.txt", "new");
    platform::set_write_call(full_while_two_aside);
    std::string out = output_of([&] { close(big, "keep"); });
    platform::set_write_call(nullptr);
    EXPECT_NE(out.find("the file '" + (fs::current_path() / "done.txt").string() + "' as it was before this run, to make room"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("the file '" + (fs::current_path() / "big.txt").string() + "' as it was before this run, to make room"),
              std::string::npos)
        << out;
    EXPECT_EQ(read_file("big.txt"), "new\n");
    ASSERT_EQ(set_aside().size(), 1u);
    EXPECT_EQ(read_file(set_aside()[0]), std::string(4096, 'x'));
}

// A stop lets no earlier file go: the file it cannot write out (the LOG with
// the stop's lines) is deleted, and the earlier file comes back in its place.
TEST_F(EarlierFiles, AFullDiskAtAStopPutsTheEarlierFileBack) {
    write_file("run.log", "the earlier LOG\n");
    const int log = open_new("run.log", "the stop's lines");
    base::zvsstp(true);
    platform::set_write_call(full_while_any_aside);
    std::string out = output_of([&] {
        std::string errmes;
        files::clfile(log, "keep", errmes);
    });
    platform::set_write_call(nullptr);
    out += output_of([] { files::settle_earlier_files(true); });
    EXPECT_EQ(read_file("run.log"), "the earlier LOG\n");
    EXPECT_TRUE(set_aside().empty());
    const std::string full = (fs::current_path() / "run.log").string();
    EXPECT_NE(out.find(" [Deleted '" + full + "': it could not be written completely.]"), std::string::npos) << out;
    EXPECT_NE(out.find(" [Put back '" + full + "' as it was before this run"), std::string::npos) << out;
    EXPECT_EQ(out.find("to make room"), std::string::npos) << out;
}

}  // namespace
}  // namespace files_test
