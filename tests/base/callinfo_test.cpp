/*
 * Pushes and pops routine names on the call stack and checks what comes of it: trace lines, the
 * timing table, the call-graph file and the ways a misuse ends the run. Times come from a clock
 * that the tests move by hand, so the printed figures are exact. Where tracing is wanted,
 * init_callinfo gets the trace words before the first push, and print_time_summary comes after the
 * pops it is to count. The last tests put a scripted function in place of the system write, to
 * show that interrupted writes are repeated and failed ones recorded.
 */
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/container_stop.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/str.h"
#include "platform/write_all.h"
#include "run_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using run_capture::capture;
using run_capture::Captured;
using Lines = std::vector<std::string>;

class CallInfo : public run_capture::RunTest {
protected:
    // Seconds as the timing code sees them; they pass only when a test adds to them.
    double clock_seconds = 0.0;
    void SetUp() override {
        RunTest::SetUp();
        // The reader captures this, so it is tied to the test object; each test registers one for
        // its own clock.
        base::set_callinfo_cpu_clock([this] { return clock_seconds; });
    }
};

// Finds text anywhere inside a line, so an expected string may be just a part of the line, and a
// negative check covers longer lines too.
bool contains(const Lines& lines, const std::string& text) {
    for (const std::string& l : lines) {
        if (l.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(CallInfo, PopOfAnotherObjectWithTheSameTextEndsTheRunWithStatusOne) {
    // Two static objects have different addresses even with equal text. The pop must be refused,
    // which shows that names are matched by object and not by their characters.
    static constexpr base::CallName pushed{"KYSUB "};
    static constexpr base::CallName other{"KYSUB "};
    const Captured out = capture([] {
        base::init_callinfo(0.05f, 55, {});
        base::callinfo_push(pushed);
        base::callinfo_pop(other);
    });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_TRUE(contains(out.terminal, " ERROR:Something went wrong with the callinfo counting:"));
    // The pushed name is printed padded: the search asks for 26 blanks after KYSUB.
    EXPECT_TRUE(contains(out.terminal, " Last Push From: KYSUB" + std::string(26, ' ')));
    EXPECT_TRUE(contains(out.terminal, "  Pop From : KYSUB "));
    EXPECT_TRUE(contains(out.terminal, " CALLSTACK INFORMATION:"));
    EXPECT_TRUE(contains(out.terminal, " \tKYSUB"));
    EXPECT_TRUE(contains(out.terminal, " Please contact "));
}

TEST_F(CallInfo, MoreThanAThousandNamesIsAProgramError) {
    static constexpr base::CallName name{"DEEP"};
    const Captured out = capture([] {
        // Filling every place is still allowed; it is the one push after the loop that ends the
        // run, with status 4 where a mismatched pop gives 1.
        for (int k = 0; k < base::callinfo_capacity; ++k) {
            base::callinfo_push(name);
        }
        EXPECT_EQ(base::callinfo_depth(), base::callinfo_capacity);
        base::callinfo_push(name);
    });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_NE(out.end->message.find("More than 1000 names"), std::string::npos);
}

TEST_F(CallInfo, ExceptionsUnwindTheStackSilently) {
    const Captured out = capture([] {
        BRANTEL_CALLINFO("OUTER");
        try {
            BRANTEL_CALLINFO("MIDDLE");
            {
                BRANTEL_CALLINFO("INNER");
                // The throw leaves the INNER and MIDDLE scopes, and each takes its name off on the
                // way out, so the depth falls from 3 to 1. OUTER goes when the lambda ends, which
                // gives the 0 checked last.
                throw std::runtime_error("unwind");
            }
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(base::callinfo_depth(), 1);
        // Names are numbered from 1 and come back padded to 32 characters, here 5 plus 27.
        EXPECT_EQ(base::callinfo_name(1), "OUTER" + std::string(27, ' '));
    });
    EXPECT_FALSE(out.end);
    EXPECT_EQ(base::callinfo_depth(), 0);
}

TEST_F(CallInfo, BadTraceWordsEndTheRunWithAnError) {
    // In turn: no value, a letter in place of the equals sign, a word, and a number that is not
    // whole.
    for (const char* word : {"--trace", "--tracex", "--trace=two", "--trace=1.5"}) {
        // Each word ends the run, so the next one needs a fresh run to start from.
        run_capture::reset_run();
        const std::vector<std::string> args{word};
        const Captured out = capture([&] { base::init_callinfo(0.05f, 55, args); });
        ASSERT_TRUE(out.end) << word;
        EXPECT_EQ(out.end->exit_code, 1) << word;
    }
}

TEST_F(CallInfo, TraceLevelZeroTracesAndTimesNothing) {
    static constexpr base::CallName a{"ROUTA"};
    // Words that are not trace words are passed over, and the last trace word wins: its missing
    // value counts as level 0 and replaces the 1 before it. Tracing is then on but prints nothing.
    const std::vector<std::string> args{"-cmf", "x.cmf", "--trace=1", "--trace="};
    const Captured out = capture([&] {
        base::init_callinfo(0.05f, 55, args);
        base::callinfo_push(a);
        base::callinfo_pop(a);
        base::print_time_summary();
    });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(base::callinfo_trace());
    EXPECT_EQ(base::callinfo_info_limit(), 0);
    EXPECT_TRUE(out.terminal.empty());
}

// A timed run: the program's entry, a level-1 routine called twice from it and
// once from a second routine, and a level-2 utility that is not timed.
TEST_F(CallInfo, TracingTimingTableAndCallGraph) {
    const test_support::temp_dir scratch{"callinfo"};
    const auto& dir = scratch.path();
    const auto cwd = std::filesystem::current_path();
    // The call-graph file is written to the current directory, so the test works in a scratch one.
    std::filesystem::current_path(dir);

    static constexpr base::CallName program{"KY_PROGRAM"};
    static constexpr base::CallName work{"WORK  "};
    static constexpr base::CallName outer{"OUTER"};
    static constexpr base::CallName util{"UTIL"};
    const std::vector<std::string> args{"--trace=1"};
    const Captured out = capture([&] {
        base::init_callinfo(0.05f, 2, args);
        base::callinfo_push(program);
        for (int k = 0; k < 2; ++k) {
            base::callinfo_push(work);
            base::callinfo_push(util, 2);
            // UTIL is not timed, so the second that passes inside it counts as WORK's own: the
            // exit line shows 1.000 both as total and as self time.
            clock_seconds += 1.0;
            base::callinfo_pop(util, 2);
            base::callinfo_pop(work);
        }
        base::callinfo_push(outer);
        // OUTER spends 0.5 s itself and 2 s in WORK, so its exit line reads 2.500/0.500.
        clock_seconds += 0.5;
        base::callinfo_push(work);  // depth 3: timed, not traced
        clock_seconds += 2.0;
        base::callinfo_pop(work);
        base::callinfo_pop(outer);
        // KY_PROGRAM is still on the stack here, which is why the expected trace has no exit line
        // for it.
        base::print_time_summary();
    });
    // Restored before the first ASSERT, which could leave the test early and strand later tests in
    // the scratch directory.
    std::filesystem::current_path(cwd);
    ASSERT_FALSE(out.end);

    const Lines expected_trace = {
        " 1 >>>KY_PROGRAM",
        " 2 >>>>>>WORK",
        " 2 <<<<<<WORK Time: 1.000/1.000",
        " 2 >>>>>>WORK",
        " 2 <<<<<<WORK Time: 1.000/1.000",
        " 2 >>>>>>OUTER",
        " 2 <<<<<<OUTER Time: 2.500/0.500",
    };
    ASSERT_GE(out.terminal.size(), expected_trace.size());
    EXPECT_EQ(Lines(out.terminal.begin(), out.terminal.begin() + 7), expected_trace);

    const std::string header =
        "         SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max";
    EXPECT_TRUE(contains(out.terminal, header));
    // WORK: 3 calls, 4 s in all, largest single call 2 s; OUTER: 2.5 s with
    // 0.5 s of its own (10 % of 5 s, above the 5 % limit). The program's own
    // entry has no completed call and is cut off.
    EXPECT_TRUE(contains(out.terminal,
                         " WORK                           |           3|       4.000|       4.000|       1.333|       2.000"));
    // Average and Max are taken from self time: OUTER's single call shows 0.500 in both although
    // its total is 2.500. WORK's average is 4 / 3 = 1.333.
    EXPECT_TRUE(contains(out.terminal,
                         " OUTER                          |           1|       2.500|       0.500|       0.500|       0.500"));
    EXPECT_FALSE(contains(out.terminal, " KY_PROGRAM   "));

    std::ifstream graph(dir / "test.callgraph");
    std::stringstream text;
    text << graph.rdbuf();
    const std::string g = text.str();
    // Times in the file are milliseconds of self time, and the summary is their sum: 0 + 4000 +
    // 500 = 4500. rfind with position 0 tests that the text starts this way.
    EXPECT_EQ(g.rfind("events:Walltime\nsummary:4500\nfn=(1) KY_PROGRAM\n1 0\nfn=(2) WORK\n1 4000\nfn=(3) OUTER\n1 500\n", 0),
              0u)
        << g;
    // WORK's 4 s are split by caller: two calls from KY_PROGRAM with 2000 and one from OUTER with
    // 2000. OUTER's own entry under KY_PROGRAM carries its total, 2500, not its self time.
    EXPECT_NE(g.find("fn=(1)\ncfn=(2)\ncalls=2 1\n1 2000\n"), std::string::npos) << g;
    EXPECT_NE(g.find("fn=(3)\ncfn=(2)\ncalls=1 1\n1 2000\n"), std::string::npos) << g;
    EXPECT_NE(g.find("fn=(1)\ncfn=(3)\ncalls=1 1\n1 2500\n"), std::string::npos) << g;
}

// The scripted system write under every write of the traces: each write is
// interrupted once before it goes through (or, with `failing`, the terminal's
// writes fail as on a full disk). What reached each descriptor is kept.
struct scripted_writes {
    // Static, because the replacement is installed as a plain function that carries no object.
    static inline std::map<int, std::string> written;
    static inline bool interrupt_next = true;
    static inline bool failing = false;
    static ssize_t write(int fd, const void* data, std::size_t n) {
        if (failing && fd == 1) {
            errno = ENOSPC;
            return -1;
        }
        // Flipped before it is tested: starting from true, the first call is interrupted and the
        // second goes through, and so on in turn. A caller that does not try again loses its text.
        interrupt_next = !interrupt_next;
        if (!interrupt_next) {
            errno = EINTR;
            return -1;
        }
        written[fd].append(static_cast<const char*>(data), n);
        // Files get their bytes; the terminal's are only kept here.
        return fd > 2 ? ::write(fd, data, n) : static_cast<ssize_t>(n);
    }
};

class TraceWrites : public CallInfo {
protected:
    void SetUp() override {
        CallInfo::SetUp();
        scripted_writes::written.clear();
        scripted_writes::interrupt_next = true;
        scripted_writes::failing = false;
        // Installed last, once the record is empty and an interruption is due for the first write.
        platform::set_write_call(scripted_writes::write);
    }
    void TearDown() override {
        // Taken out first, so that nothing the rest of the clean-up writes passes through the
        // script. The recorded failure is then cleared, or it would carry over into the next test.
        platform::set_write_call(nullptr);
        base::reset_terminal_write_failed();
        base::destroy_file_termination_type();
        CallInfo::TearDown();
    }
};

// The trace lines, the timing table and its call-graph file, the file
// registry's lines, the containers' free-format lines and the string module's
// error report all reach the terminal (or the file) whole, though a signal
// interrupts each write.
TEST_F(TraceWrites, InterruptedWritesAreRepeated) {
    const test_support::temp_dir scratch{"trace-writes"};
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    static constexpr base::CallName program{"KY_PROGRAM"};
    const std::vector<std::string> args{"--trace=1"};
    const Captured out = capture([&] {
        base::init_callinfo(0.05f, 2, args);
        base::callinfo_push(program);
        clock_seconds += 1.0;
        base::callinfo_pop(program);
        base::print_time_summary();
        base::add_file_handle(7, "Solution file", "keep", "sim.sl4");
        base::print_file_handles();
        // Unit 99 was never added, which produces the "not in list" line.
        base::set_file_handle(99, "Nowhere", "keep");
        base::free_format_line().text(" KEY ERROR: ").text("ABC").write();
        // This ends the run, so it has to be the last call.
        base::mstr_error_stop("a string was misused");
    });
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_FALSE(base::terminal_write_failed());

    // Read from the script's record, since it passes none of the terminal's bytes on.
    const std::string& terminal = scripted_writes::written[1];
    for (const char* line : {" 1 >>>KY_PROGRAM\n", " 1 <<<KY_PROGRAM Time: 1.000/1.000\n",
                             "           1           1\n", " 7 Solution file", " Unit Number 99 with description Nowhere not in list\n",
                             " KEY ERROR: ABC\n", "%%INTERNAL ERROR FROM m_str%%\na string was misused\n",
                             "support team.\n"}) {
        EXPECT_NE(terminal.find(line), std::string::npos) << line << "\n" << terminal;
    }
    // The number of the file's descriptor is not known here, so everything above standard error is
    // gathered.
    std::string graph;
    for (const auto& [fd, text] : scripted_writes::written) {
        if (fd > 2) graph += text;
    }
    EXPECT_EQ(graph.rfind("events:Walltime\nsummary:1000\nfn=(1) KY_PROGRAM\n1 1000\n", 0), 0u) << graph;
    std::ifstream file(scratch.path() / "test.callgraph");
    std::stringstream kept;
    kept << file.rdbuf();
    // Equal contents show that the repeated writes neither lost nor doubled any bytes.
    EXPECT_EQ(kept.str(), graph);
}

// A trace line that cannot be written is reported once on standard error and
// keeps the run from ending as a success; the routine's exit that writes it
// does not stop the run.
TEST_F(TraceWrites, AFailedTraceLineIsRecorded) {
    scripted_writes::failing = true;
    static constexpr base::CallName program{"KY_PROGRAM"};
    const std::vector<std::string> args{"--trace=1"};
    const Captured out = capture([&] {
        base::init_callinfo(0.05f, 2, args);
        base::callinfo_push(program);
        base::callinfo_pop(program);
        base::free_format_line().text("lost").write();
    });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(base::terminal_write_failed());
    // Three lines fail here, the entry, the exit and the free-format one, yet the message appears
    // once.
    EXPECT_EQ(out.errors, "STOP E-Writing to the terminal failed\n");
    EXPECT_TRUE(scripted_writes::written[1].empty());
}

}  // namespace
