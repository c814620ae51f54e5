#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/registry.h"
#include "base/run_switches.h"
#include "base/tlog.h"
#include "messages_fixture.h"
#include "run_capture.h"

namespace {

using Lines = std::vector<std::string>;

class TemporaryLog : public run_capture::RunTest {
protected:
    messages_fixture::FakeUnits units;
    std::vector<std::string> terminal;
    std::optional<base::RunEnd> end;

    void SetUp() override {
        RunTest::SetUp();
        base::reset_tlog();
        base::set_file_layer_hooks(units.hooks());
        base::set_local_clock([] { return base::local_datetime{2024, 3, 5, 14, 7, 9, 0}; });
        base::set_release_text_source([] { return std::string("Zelvaro release 12.1.004   August 2024"); });
    }
    void TearDown() override {
        base::reset_tlog();
        base::reset_file_layer_hooks();
        base::set_local_clock({});
        RunTest::TearDown();
    }
    // Runs the action with message lines to units going to the fake units.
    void run(const std::function<void()>& action) {
        base::set_unit_line_writer([this](int unit, std::string_view line) { units.open.at(unit).lines.emplace_back(line); });
        testing::internal::CaptureStdout();
        try {
            action();
        } catch (const base::RunEnd& e) {
            end = e;
        }
        terminal = run_capture::split_lines(testing::internal::GetCapturedStdout());
    }
};

TEST_F(TemporaryLog, OpensUnderAFreshNameAndWritesItsHeader) {
    units.refused = {"zvxx1.log", "zvxx2.log"};
    std::string errmes(70, ' ');
    run([&] { base::zvtlog("BRANTEL  Version 1.0", errmes); });
    ASSERT_FALSE(end);
    ASSERT_TRUE(base::temporary_log_pending());
    const int unit = base::temporary_log_unit();
    EXPECT_EQ(units.open.at(unit).name, "zvxx3.log");
    char logch = ' ';
    int logun = 0;
    base::zvlog(logch, logun, errmes);
    EXPECT_EQ(logch, 'b');
    EXPECT_EQ(logun, unit);
    const Lines header = {
        "",
        " This Zelvaro log file was created at 14:07:09 on 05-MAR-2024 by the program",
        "  BRANTEL  Version 1.0",
        " which accesses some of the routines in the Zelvaro software release",
        "  Zelvaro release 12.1.004   August 2024",
        " ",
    };
    EXPECT_EQ(units.open.at(unit).lines, header);
}

TEST_F(TemporaryLog, NoFreeNameEndsTheRun) {
    for (int k = 1; k <= 99; ++k) {
        const std::string n = std::to_string(k);
        units.refused.insert(std::string("zvxxx").substr(0, 5 - n.size()) + n + ".log");
    }
    units.refused.insert("zvxxx.log");
    std::string errmes(70, ' ');
    run([&] { base::zvtlog("P", errmes); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_EQ(end->message, "E-Unable to open temporary log file");
}

TEST_F(TemporaryLog, CopyIntoTheRealLogThenDelete) {
    std::string errmes(70, ' ');
    run([&] {
        base::zvtlog("P", errmes);
        base::zv_to_out_1("t", 0, base::str("Reading the Command file   "));
        base::zv_to_out_1("t", 0, base::str("   "));
    });
    const int tunit = base::temporary_log_unit();
    units.open[90] = messages_fixture::FakeUnits::File{"run.log", {}, 0};
    run([&] { base::zvplog(90, errmes); });
    ASSERT_FALSE(end);
    EXPECT_FALSE(base::temporary_log_pending());
    EXPECT_EQ(units.open.count(tunit), 0u);
    EXPECT_EQ(units.deleted, (Lines{"zvxx1.log"}));
    const Lines& copied = units.open.at(90).lines;
    ASSERT_EQ(copied.size(), 8u);
    EXPECT_EQ(copied[0], " ");  // the header's blank first line
    EXPECT_EQ(copied[6], " Reading the Command file");
    EXPECT_EQ(copied[7], " ");
}

TEST_F(TemporaryLog, EndingWithoutARealLog) {
    std::string errmes(70, ' ');
    bool tlogop = true;
    run([&] {
        base::zvtlog("P", errmes);
        base::zvtlg(tlogop, false, errmes);
    });
    EXPECT_FALSE(tlogop);
    EXPECT_EQ(units.deleted, (Lines{"zvxx1.log"}));
    char logch = ' ';
    int logun = 0;
    base::zvlog(logch, logun, errmes);
    EXPECT_EQ(logch, 'n');

    // Kept on request: no longer temporary, nothing to discard at the end.
    units.deleted.clear();
    tlogop = true;
    run([&] {
        base::zvtlog("P", errmes);
        base::zvtlg(tlogop, true, errmes);
        base::discard_temporary_log();
    });
    EXPECT_TRUE(units.deleted.empty());

    // Still pending when the run ends: deleted.
    run([&] {
        base::zvtlog("P", errmes);
        base::discard_temporary_log();
    });
    EXPECT_EQ(units.deleted.size(), 1u);
    EXPECT_FALSE(base::temporary_log_pending());
}

// Once a message has named the temporary LOG file to the user, it stays
// where the message said: copied into the real LOG but kept, or kept on as
// the LOG when no real LOG file is wanted.
TEST_F(TemporaryLog, FileNamedToTheUserIsNeverDeleted) {
    std::string errmes(70, ' ');
    run([&] { base::zvtlog("P", errmes); });
    base::note_file_named(base::temporary_log_unit());
    units.open[90] = messages_fixture::FakeUnits::File{"run.log", {}, 0};
    run([&] { base::zvplog(90, errmes); });
    ASSERT_FALSE(end);
    EXPECT_TRUE(units.deleted.empty());
    EXPECT_EQ(units.kept, (Lines{"zvxx1.log"}));
    EXPECT_FALSE(units.open.at(90).lines.empty());

    base::reset_tlog();
    units = messages_fixture::FakeUnits{};
    base::set_file_layer_hooks(units.hooks());
    bool tlogop = true;
    run([&] {
        base::zvtlog("P", errmes);
        base::note_file_named(base::temporary_log_unit());
        base::zvtlg(tlogop, false, errmes);
    });
    EXPECT_FALSE(tlogop);
    EXPECT_TRUE(units.deleted.empty());
    EXPECT_FALSE(base::temporary_log_pending());
    char logch = ' ';
    int logun = 0;
    base::zvlog(logch, logun, errmes);
    EXPECT_EQ(logch, 'b');
}

TEST_F(TemporaryLog, ElapsedTimeTexts) {
    struct Case {
        long long seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "less than one second."},
        {3600, " 1 hours, "},
        {86400, "   1 days, "},
        {90061, "   1 days,  1 hours,  1 minutes,  1 seconds."},
        {7507, " 2 hours,  5 minutes,  7 seconds."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::elapsed_text(c.seconds), c.text);
    }
}

TEST_F(TemporaryLog, ElapsedSecondsAcrossMonthAndYearEnds) {
    struct Case {
        int y0, d0, s0, y1, d1, s1;
        long long seconds;
    };
    const Case cases[] = {
        {2023, 365, 86000, 2024, 1, 400, 800},   // 31 December to 1 January
        {2024, 366, 86000, 2025, 1, 400, 800},   // the same after a leap year
        {2024, 59, 0, 2024, 61, 0, 2 * 86400},   // 28 February to 1 March of a leap year
        {2023, 10, 5000, 2025, 10, 5000, (365 + 366) * 86400LL},
        {2024, 10, 500, 2024, 10, 400, 0},       // a clock set back gives no negative time
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::elapsed_seconds(c.y0, c.d0, c.s0, c.y1, c.d1, c.s1), c.seconds);
    }
}

TEST_F(TemporaryLog, DayNumbersOfStamps) {
    struct Case {
        int year, month, day;
        int dayno;
    };
    for (const Case& c : {Case{2024, 3, 5, 65}, Case{2023, 3, 5, 64}, Case{2100, 3, 1, 60}, Case{2000, 12, 31, 366}}) {
        base::set_local_clock([c] { return base::local_datetime{c.year, c.month, c.day, 1, 2, 3, 0}; });
        int y = 0, d = 0, s = 0;
        std::string errmes(70, ' ');
        base::zvielaps(y, d, s, errmes);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(d, c.dayno) << c.year;
        EXPECT_EQ(s, 3723);
    }
}

TEST_F(TemporaryLog, ElapsedTimeLines) {
    base::zvsrpt(true, 77);
    units.open[77] = messages_fixture::FakeUnits::File{"run.rpt", {}, 0};
    std::string errmes(70, ' ');
    int y = 0, d = 0, s = 0;
    base::zvielaps(y, d, s, errmes);
    run([&] { base::zvrelaps(" Total elapsed time is:", "", "", "", y, d, s, errmes); });
    EXPECT_EQ(terminal, (Lines{"  Total elapsed time is: less than one second."}));
    EXPECT_EQ(units.open.at(77).lines, (Lines{"TotalElapsedSeconds = 0"}));

    // 57 characters and a message of 21 fit one line of 78; 58 do not.
    const std::string l57(57, 'a'), l58(58, 'a');
    run([&] { base::zvrelaps("first", l57, "", "", y, d, s, errmes); });
    EXPECT_EQ(terminal, (Lines{" first", " " + l57 + " less than one second."}));
    run([&] { base::zvrelaps("first", "", "", l58, y, d, s, errmes); });
    EXPECT_EQ(terminal, (Lines{" first", " ", " ", " " + l58, "   less than one second."}));
}

}  // namespace
