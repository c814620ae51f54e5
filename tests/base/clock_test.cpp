/*
 * Checks the date, time, month, processor-time and random-number routines with fixed clock
 * readings and generator states, so that the expected results can be written out. The fixture
 * clears the shared run state, switches and generators around each test, and at() puts a fixed
 * moment in place of the local clock. Calls expected to end the run go through exit_code_of, which
 * turns a thrown RunEnd into a code and a message. The text in errmes matters on entry: an error
 * already standing there keeps a bad month from stopping the run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"

namespace {

using ::testing::HasSubstr;

class Clock : public ::testing::Test {
protected:
    // These objects outlive a test, so a seed or flag left by one would reach the next. A test
    // that makes several stops calls this between them.
    void SetUp() override {
        base::zvbas1_variables.reset();
        base::reset_run_switches();
        base::nd_random_number.reset();
        base::runtime_random.reset();
        base::saved_random_seed.reset();
    }
    void TearDown() override {
        base::set_local_clock({});
        SetUp();
    }
    static void at(const base::local_datetime& when) {
        base::set_local_clock([when] { return when; });
    }
    // Gives -1 and leaves message as it was when action returns without ending the run. Standard
    // output is held back meanwhile and dropped.
    static int exit_code_of(const std::function<void()>& action, std::string* message) {
        int code = -1;
        testing::internal::CaptureStdout();
        try {
            action();
        } catch (const base::RunEnd& end) {
            code = end.exit_code;
            *message = end.message;
        }
        testing::internal::GetCapturedStdout();
        return code;
    }
};

TEST_F(Clock, DateAndTimeTexts) {
    at({2026, 6, 3, 14, 5, 9, 0});
    std::string errmes(70, ' ');
    std::string date(11, ' ');
    std::string time(8, ' ');
    std::string both(40, ' ');
    base::zvdate(date, errmes);
    base::zvtime(time, errmes);
    base::zvtdc(both, errmes);
    EXPECT_EQ(date, "03-JUN-2026");
    EXPECT_EQ(time, "14:05:09");
    EXPECT_EQ(both, "at 14:05:09 on 03-JUN-2026" + std::string(14, ' '));

    at({987, 12, 25, 0, 0, 0, 0});  // a blank first digit of the year becomes 0
    base::zvdate(date, errmes);
    EXPECT_EQ(date, "25-DEC-0987");
}

TEST_F(Clock, ShortTimeAndDateFieldsStopTheRun) {
    at({2026, 6, 3, 14, 5, 9, 0});
    struct Case { std::size_t room; const char* message; };
    // The text takes 26 characters, so 20 is too short for it, yet 30 is refused as well, with a
    // message of its own.
    const Case cases[] = {{30, "E-LEN(TMDATE) problem"}, {20, "E-TMDATE too short"}};
    for (const Case& c : cases) {
        SetUp();
        std::string field(c.room, ' ');
        std::string errmes(70, ' ');
        std::string message;
        EXPECT_EQ(exit_code_of([&] { base::zvtdc(field, errmes); }, &message), 4) << c.room;
        EXPECT_THAT(message, HasSubstr(c.message));
    }
}

TEST_F(Clock, MonthDigitsAndLetters) {
    std::string errmes(70, ' ');
    std::string mmm(3, ' ');
    base::zvmnth("09", mmm, errmes);
    EXPECT_EQ(mmm, "SEP");

    std::string message;
    EXPECT_EQ(exit_code_of([&] { base::zvmnth("13", mmm, errmes); }, &message), 4);
    EXPECT_THAT(message, HasSubstr("E-Unexpected MM"));

    std::string reporting = "E-An earlier error" + std::string(52, ' ');
    base::zvmnth("00", mmm, reporting);  // an error is already being reported: no stop
    EXPECT_EQ(mmm, "???");

    // 99 is no month: finding it still there shows that a refused name leaves the number alone.
    int month = 99;
    bool isok = true;
    base::zvcmn("jan", month, isok, errmes);  // upper case only
    EXPECT_FALSE(isok);
    EXPECT_EQ(month, 99);
    base::zvcmn("DEC", month, isok, errmes);
    EXPECT_TRUE(isok);
    EXPECT_EQ(month, 12);

    EXPECT_EQ(base::inttomonthstr(9), "September   ");
    EXPECT_EQ(base::inttomonthstr(13), std::string(12, ' '));
}

TEST_F(Clock, WallClockSecondsSince2000) {
    struct Case { base::local_datetime when; double seconds; };
    // March 2001 comes after the 366 days of 2000 and 31 + 28 more. For 2024 the 24 years give 24
    // * 365 + 6 = 8766 days, then 31 + 29, and 01:02:03 adds 3600 + 120 + 3 seconds.
    const Case cases[] = {
        {{2000, 1, 1, 0, 0, 0, 0}, 0.0},
        {{2000, 1, 1, 0, 0, 1, 500}, 1.5},
        {{2001, 3, 1, 0, 0, 0, 0}, (366.0 + 59.0) * 86400.0},
        {{2100, 3, 1, 0, 0, 0, 0}, (36525.0 + 59.0) * 86400.0},  // 2100 is no leap year
        {{2024, 3, 1, 1, 2, 3, 0}, (8766.0 + 60.0) * 86400.0 + 3723.0},
    };
    for (const Case& c : cases) {
        at(c.when);
        EXPECT_DOUBLE_EQ(base::zvwalltime(), c.seconds) << c.when.year;
    }
}

TEST_F(Clock, DayNumberCountsEveryFourthYearAsLeap) {
    struct Case { int mm, dd, yy, day; };
    // Unlike in zvwalltime, 2100 has a 29 February here: 31 + 29 + 1 = 61. The day is not checked
    // against the month, so 29 February 2023 gets 60, as 1 March does.
    const Case cases[] = {{3, 1, 2024, 61}, {3, 1, 2023, 60}, {3, 1, 2100, 61}, {12, 31, 2024, 366}, {2, 29, 2023, 60}};
    for (const Case& c : cases) EXPECT_EQ(base::zvdno(c.mm, c.dd, c.yy), c.day) << c.yy;
}

TEST_F(Clock, ProcessorTimeIsKnownOnceRead) {
    float x = -1.0f;
    double xd = -1.0;
    std::string errmes(70, ' ');
    base::zvcpu(x, errmes);
    base::zvcpud(xd, errmes);
    EXPECT_GE(x, 0.0f);
    EXPECT_GE(xd, 0.0);
    EXPECT_TRUE(base::zvbas1_variables.pgknowscputimes);
    EXPECT_EQ(base::zvthreadnum(), 0);
}

TEST_F(Clock, SixtyFourBitGeneratorSteps) {
    EXPECT_EQ(base::next_random_i8(), 0);  // never seeded
    EXPECT_EQ(base::nd_random_number.s, (std::array<std::int64_t, 2>{0, 0}));

    base::nd_random_number.s = {1, 2};
    // The old second word becomes the first, and the result is the sum of the two new words: 2 +
    // 8388675.
    EXPECT_EQ(base::next_random_i8(), 8388677);
    EXPECT_EQ(base::nd_random_number.s, (std::array<std::int64_t, 2>{2, 8388675}));

    base::nd_random_number.s = {1, 2};
    EXPECT_EQ(base::random_str_ch19(), "0000000000008388677");

    base::seed_random();
    for (int i = 0; i < 100; ++i) {
        const std::string text = base::random_str_ch19();
        ASSERT_EQ(text.size(), 19u);
        ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    }
}

TEST_F(Clock, SavedSeedRepeatsTheSequence) {
    std::string errmes(70, ' ');
    // without randst the generator keeps its seed, which is saved
    const std::vector<std::int32_t> before = base::random_seed_get();
    base::zvsrnd(0, false, errmes);
    EXPECT_EQ(base::random_seed_get(), before);
    EXPECT_EQ(base::saved_random_seed.origseedvalues, before);

    // with randst the seed comes from the 64-bit generator, two words a value
    base::nd_random_number.s = {1, 2};
    base::zvsrnd(0, true, errmes);
    EXPECT_EQ(base::saved_random_seed.origseedvalues.size(), static_cast<std::size_t>(base::random_seed_size()));
    // The low 32 bits come first; the value fits in them, so the high word is 0.
    EXPECT_EQ(base::saved_random_seed.origseedvalues[0], 8388677);
    EXPECT_EQ(base::saved_random_seed.origseedvalues[1], 0);

    // Nothing has been drawn since the seed was saved, so putting it back must give the same
    // twenty numbers exactly.
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(base::random_number());
    base::random_seed_put(base::saved_random_seed.origseedvalues);
    std::vector<float> again;
    for (int i = 0; i < 20; ++i) again.push_back(base::random_number());
    EXPECT_EQ(first, again);
    for (float v : first) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
}

}  // namespace
