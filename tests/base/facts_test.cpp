/*
 * Checks the lookup of named constants: zvbnf1 returns integers, zvbnfc returns texts in a field
 * of the caller's width, and zvwopsys returns the name of the operating system. The tables pair
 * each key with its exact value. Unknown keys end the run differently in the two lookups, with
 * exit code 4 from zvbnf1 and 1 from zvbnfc, so the run state has to be reset between them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/facts.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"

namespace {

using ::testing::HasSubstr;

TEST(NamedFacts, IntegerFacts) {
    struct Case { const char* key; int value; };
    const Case cases[] = {
        {"ff", 12}, {"tab", 9}, {"ctrlz", 26}, {"page width", 132}, {"page length", 58},
        {"mmrli", 8000}, {"mmrlr", 8000}, {"mmrlch", 30000}, {"mmrdr", 200}, {"chpi", 4},
        {"chprl", 4}, {"machf", 6}, {"mxrecl", 32000}, {"max read length", 512},
        {"dirsep", 47}, {"case-sensitive file names", 1},  // this program is built for unix
        {"ff   ", 12},                                     // trailing blanks of the key are ignored
    };
    for (const Case& c : cases) {
        // Starts from a value that no case expects, so a lookup that leaves it untouched fails.
        int value = -1;
        std::string errmes(70, ' ');
        base::zvbnf1(c.key, value, errmes);
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST(NamedFacts, TextFactsAreCutOrPaddedButReportTheirFullLength) {
    // room is the size of the receiving string, which the lookup must keep, and length is the size
    // of the whole fact. With room 5, "2147483647" is cut to "21474" but the length is still 10,
    // which tells a caller that text was lost.
    struct Case { const char* key; std::size_t room; std::string text; int length; };
    const Case cases[] = {
        {"max int", 5, "21474", 10},
        {"max int", 20, "2147483647" + std::string(10, ' '), 10},
        {"min int", 11, "-2147483647", 11},
        {"max real", 7, "3.39E38", 7},
        {"min real", 8, "-3.39E38", 8},
        {"npch", 1, std::string(1, '\x01'), 1},
    };
    for (const Case& c : cases) {
        // Filled with question marks so that a position which is not padded with blanks shows up.
        std::string chst(c.room, '?');
        int length = 0;
        std::string errmes(70, ' ');
        base::zvbnfc(c.key, chst, length, errmes);
        EXPECT_EQ(chst, c.text) << c.key;
        EXPECT_EQ(length, c.length) << c.key;
    }
}

TEST(NamedFacts, OperatingSystemIsUnix) {
    std::string opsys(7, '?');
    base::zvwopsys(opsys);
    EXPECT_EQ(opsys, "unix   ");
}

TEST(NamedFacts, UnknownKeysStopTheRun) {
    std::string errmes(70, ' ');
    int value = 0;
    int code = -1;
    std::string message;
    testing::internal::CaptureStdout();
    try {
        base::zvbnf1("Ff", value, errmes);  // keys are compared with their case
    } catch (const base::RunEnd& end) {
        code = end.exit_code;
        message = end.message;
    }
    // Ends the capture and drops the text. GoogleTest allows one capture of standard output at a
    // time, so the second one below could not start otherwise.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 4);
    EXPECT_THAT(message, HasSubstr("E-Unexpected key"));
    EXPECT_THAT(errmes, ::testing::StartsWith("E-Unexpected key"));

    // a fresh run: the program error above would otherwise decide the status
    base::zvbas1_variables.reset();
    base::reset_run_switches();
    std::string chst(10, ' ');
    code = -1;
    testing::internal::CaptureStdout();
    try {
        // The key lacks the blank of "max int", so it is unknown; its own trailing blanks do not
        // appear in the quoted name.
        base::zvbnfc("maxint  ", chst, value, errmes);
    } catch (const base::RunEnd& end) {
        code = end.exit_code;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    base::zvbas1_variables.reset();
    base::reset_run_switches();
    EXPECT_EQ(code, 1);  // a user error
    EXPECT_THAT(out, HasSubstr("Unexpected KEY 'maxint'."));
}

}  // namespace
