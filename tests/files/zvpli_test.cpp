/*
 * Checks how files::zvpli reads a comma-separated text of whole numbers into a fixed-size array,
 * giving back a count and a success flag. Each call runs inside run_capture::capture, which holds
 * a stop of the run in run.end for the test to inspect. Malformed text is an ordinary failure: the
 * flag is false and the run goes on. A list too long for the array, or a text over 128 characters,
 * stops the run with exit code 4.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "files/zvpli.h"
#include "tests/base/run_capture.h"

namespace {

class ZvpliTest : public run_capture::RunTest {};

TEST_F(ZvpliTest, ListsOfWholeNumbers) {
    struct Case {
        std::string text;
        int numvalues;
        bool doneok;
        std::vector<std::int32_t> values;  // the first values, when doneok
    };
    // The count is checked for failed texts too, and there it is not the number of good values:
    // "2,4," gives 3 but "2,,4" gives 1. 2147483647 is the largest 32-bit value, so one more
    // fails.
    const Case cases[] = {
        {"2,4,6", 3, true, {2, 4, 6}},
        {"10", 1, true, {10}},
        {"0", 1, true, {0}},
        {"2,4,6      ", 3, true, {2, 4, 6}},
        {"", 1, false, {}},
        {"   ", 1, false, {}},
        {"2,4,", 3, false, {}},
        {",2", 0, false, {}},
        {"2,,4", 1, false, {}},
        {"2, 4", 2, false, {}},
        {"-2", 1, false, {}},
        {"2147483647", 1, true, {2147483647}},
        {"2147483648", 1, false, {}},
        {"2x,4", 1, false, {}},
    };
    for (const Case& c : cases) {
        std::array<std::int32_t, 5> values{};
        // n and ok start at values no row expects, so an output that zvpli leaves unset fails the
        // check.
        int n = -7;
        bool ok = !c.doneok;
        std::string errmes;
        const auto run = run_capture::capture([&] { files::zvpli(c.text, values, n, ok, errmes); });
        EXPECT_FALSE(run.end.has_value()) << c.text;
        EXPECT_EQ(n, c.numvalues) << c.text;
        EXPECT_EQ(ok, c.doneok) << c.text;
        for (std::size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(values[k], c.values[k]) << c.text;
    }
}

TEST_F(ZvpliTest, TooLongATextOrListStopsAsAProgramError) {
    std::array<std::int32_t, 3> values{};
    int n = 0;
    bool ok = false;
    std::string errmes;
    auto run = run_capture::capture([&] { files::zvpli("1,2,3,4", values, n, ok, errmes); });
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->exit_code, 4);
    EXPECT_NE(run.end->message.find("MaxNumValues is not large enough"), std::string::npos);

    // The stop left zvpli before it could return, so the call record is cleared before the next
    // captured call.
    base::callinfo_reset();
    // One number without commas, so the length of the text is what stops it, not the size of the
    // list.
    run = run_capture::capture([&] { files::zvpli(std::string(129, '1'), values, n, ok, errmes); });
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->exit_code, 4);
    EXPECT_NE(run.end->message.find("TempString is not long enough"), std::string::npos);

    // 128 characters are still read (and are no number that fits).
    base::callinfo_reset();
    run = run_capture::capture([&] { files::zvpli(std::string(128, '1'), values, n, ok, errmes); });
    EXPECT_FALSE(run.end.has_value());
    EXPECT_FALSE(ok);
}

}  // namespace
