/*
 * Runs the word, quote, case, character, integer-list and fill routines of base on small tables of
 * inputs and compares what they give back. Where a routine ends the run it throws base::RunEnd,
 * which a helper turns into an exit code and message that can be compared like a result. Printed
 * integer lists are collected through the process-wide unit line writer, which the fixture
 * installs before a test and takes away after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"

namespace {

// Shared variables and switches are reset before the call, so a case does not start from what an
// earlier one left. A call that returns normally gives {-1, ""}, which differs from the codes and
// messages expected below, so a missing RunEnd fails the test. Other exceptions pass through.
std::pair<int, std::string> run_end(const std::function<void()>& call) {
    base::zvbas1_variables.reset();
    base::reset_run_switches();
    try {
        call();
    } catch (const base::RunEnd& end) {
        return {end.exit_code, end.message};
    }
    return {-1, ""};
}

// Positions count from 1 and both ends belong to the word: in "  abc  def" the word abc is 3 to 5.
struct Word {
    bool found;
    int tstart;
    int tend;
    bool operator==(const Word&) const = default;
};

Word next_word(std::string_view line, int startp, bool isspch, std::string_view spch, bool quotsp) {
    Word w{false, 0, 0};
    std::string errmes;
    base::zvgnw3(line, startp, isspch, spch, quotsp, w.found, w.tstart, w.tend, errmes);
    // The positions mean nothing to these tests when no word is found. Zeroing them lets the whole
    // struct be compared with {false, 0, 0}.
    if (!w.found) {
        w.tstart = w.tend = 0;
    }
    return w;
}

TEST(Words, NextWordAndItsPositions) {
    // The search starts at startp and skips blanks and tabs: from 6 in "  abc  def" it passes 6
    // and 7 and gives 8 to 10. With isspch, a character listed in spch is a word by itself. With
    // quotsp, a word that opens with a quote runs to the closing one, both included, so the quoted
    // name with a blank inside is 6 to 18.
    struct Case { const char* line; int startp; bool isspch; const char* spch; bool quotsp; Word word; };
    const Case cases[] = {
        {"  abc  def", 1, false, "", false, {true, 3, 5}},
        {"  abc  def", 6, false, "", false, {true, 8, 10}},
        {"  abc  def", 11, false, "", false, {false, 0, 0}},
        {"a\tb", 2, false, "", false, {true, 3, 3}},
        {"x=1;", 1, true, "=;", true, {true, 1, 1}},
        {"x=1;", 2, true, "=;", true, {true, 2, 2}},
        {"x=1;", 3, true, "=;", true, {true, 3, 3}},
        {"x=1;", 4, true, "=;", true, {true, 4, 4}},
        {"file \"my data.txt\" end", 6, false, "", true, {true, 6, 18}},
        {"a \"b c", 2, false, "", false, {true, 3, 4}},
        {"ab\"c d", 1, false, "", true, {true, 1, 4}},  // a quote inside a word is ordinary
        {"<\"a\">", 1, true, "<>\"", true, {true, 1, 1}},
        {"<\"a\">", 2, true, "<>\"", true, {true, 2, 2}},  // listed special: a word by itself
        {"abc   ", 4, false, "", false, {false, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(next_word(c.line, c.startp, c.isspch, c.spch, c.quotsp), c.word)
            << "'" << c.line << "' from " << c.startp;
    }
    // zvgnwl takes neither special characters nor a quote option; it must agree with the second
    // row above, where both are off.
    bool found = false;
    int tstart = 0;
    int tend = 0;
    std::string errmes;
    base::zvgnwl("  abc  def", 6, found, tstart, tend, errmes);
    EXPECT_EQ((Word{found, tstart, tend}), (Word{true, 8, 10}));
}

TEST(Words, UnmatchedQuoteIsReportedWithAMarker) {
    // next_word drops errmes, so the report is looked for on standard output. The capture ends
    // before the first EXPECT, which keeps failure messages out of it.
    testing::internal::CaptureStdout();
    const Word w = next_word("a \"b c", 2, false, "", true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(w.found);
    EXPECT_NE(out.find("a \"b c\n"), std::string::npos) << out;
    EXPECT_NE(out.find("   ?\n"), std::string::npos) << out;  // under the quote at 3
    EXPECT_NE(out.find("%% No matching quote for quote in position 3."), std::string::npos) << out;
}

TEST(Quotes, RemoveAndAddDoubleQuotes) {
    struct Case { const char* in; const char* out; };
    // The quotes go only when they enclose the text up to its last non-blank, with something
    // between them and no further quote inside. The length stays: seven characters become abc and
    // four blanks.
    const Case removed[] = {
        {"\"abc\"  ", "abc    "},
        {"\"\"", "\"\""},
        {"\"a\"b\"", "\"a\"b\""},
        {"\"a\" x", "\"a\" x"},
        {"\"abc", "\"abc"},
        {"abc", "abc"},
    };
    for (const Case& c : removed) {
        std::string s = c.in;
        std::string errmes;
        base::zvomq(s, errmes);
        EXPECT_EQ(s, c.out) << c.in;
    }

    // Text already in quotes gets no second pair, and empty text becomes one blank in quotes. The
    // result is padded with blanks to the length of the output string, here 7.
    const Case added[] = {{"abc", "\"abc\"  "}, {"\"abc\"  ", "\"abc\"  "}, {"", "\" \"    "}};
    for (const Case& c : added) {
        // Filled with '?' so that a place the routine fails to blank shows up.
        std::string out(7, '?');
        std::string errmes;
        base::zvadqn(c.in, out, errmes);
        EXPECT_EQ(out, c.out) << c.in;
    }
    // abc with its quotes needs 5 places, one more than there are.
    std::string four(4, ' ');
    std::string errmes;
    EXPECT_EQ(run_end([&] { base::zvadqn("abc", four, errmes); }),
              std::make_pair(4, std::string("E-OutputString too short")));
    std::string long_name = "\"" + std::string(1100, 'x') + "\"";
    EXPECT_EQ(run_end([&] { base::zvomq(long_name, errmes); }).second, "E-NEWSTR not long enough");
}

TEST(Case, TranslationAndComparison) {
    std::string s = "Abc1";
    std::string errmes;
    base::fhtrcs(s, "upper", errmes);
    EXPECT_EQ(s, "ABC1");
    // Trailing blanks of the type do not count. The word is taken in all capitals or all small
    // letters, while the mixed "Upper" below ends the run.
    base::fhtrcs(s, "LOWER  ", errmes);
    EXPECT_EQ(s, "abc1");
    EXPECT_EQ(run_end([&] { base::fhtrcs(s, "Upper", errmes); }),
              std::make_pair(1, std::string("E - Invalid TYPE of case translation")));
    EXPECT_EQ(run_end([&] { base::fhtrcs(s, "", errmes); }).second, "E - Empty TYPE");

    struct Pair { const char* a; const char* b; bool icceq2; bool iccheq; };
    // icceq2 ignores case and trailing blanks; iccheq ignores case but wants equal lengths, so
    // "ab" and "AB " differ for it.
    const Pair pairs[] = {
        {"Sector", "SECTOR  ", true, false},
        {"ab", "AB ", true, false},
        {"ab", "AB", true, true},
        {"ab", "ac", false, false},
        {"a-1", "A-1", true, true},
        {"", " ", true, false},
    };
    for (const Pair& p : pairs) {
        // Starts as the opposite of the expected answer, so a routine that leaves it untouched
        // fails.
        bool answer = !p.icceq2;
        base::icceq2(p.a, p.b, answer, errmes);
        EXPECT_EQ(answer, p.icceq2) << p.a << "|" << p.b;
        answer = !p.iccheq;
        base::iccheq(p.a, p.b, answer, errmes);
        EXPECT_EQ(answer, p.iccheq) << p.a << "|" << p.b;
    }
}

TEST(CharacterTests, DigitsLettersAndAllDigits) {
    std::string errmes;
    bool answer = false;
    for (char c : {'0', '9'}) {
        base::zvisdg(c, answer, errmes);
        EXPECT_TRUE(answer) << c;
    }
    // '/' comes just before '0' in ASCII, which tests the lower bound.
    for (char c : {'a', ' ', '/'}) {
        base::zvisdg(c, answer, errmes);
        EXPECT_FALSE(answer) << c;
    }
    for (char c : {'a', 'Z'}) {
        base::zvislt(c, answer, errmes);
        EXPECT_TRUE(answer) << c;
    }
    // '_' lies between 'Z' and 'a' in ASCII, and '\xE9' is negative where char is signed; neither
    // may pass as a letter.
    for (char c : {'1', '_', '\xE9'}) {
        base::zvislt(c, answer, errmes);
        EXPECT_FALSE(answer) << c;
    }
    struct Case { const char* text; bool all; };
    // Blanks may only trail: one between digits, or a text with no digit, gives false.
    for (const Case& c : {Case{"123  ", true}, Case{"1 3", false}, Case{"   ", false},
                          Case{"", false}, Case{"12x", false}}) {
        base::zvalldg(c.text, answer, errmes);
        EXPECT_EQ(answer, c.all) << "'" << c.text << "'";
    }
}

// Collects the lines written to one unit.
class IntegerList : public ::testing::Test {
protected:
    static constexpr int unit = 7;
    void SetUp() override {
        base::set_unit_line_writer([this](int unit_nr, std::string_view line) {
            if (unit_nr == unit) {
                lines.emplace_back(line);
            }
        });
    }
    // The writer holds this fixture's address, so it must be gone before the fixture is destroyed.
    void TearDown() override { base::set_unit_line_writer(nullptr); }

    // Feeds the numbers one call at a time. The line, islast, last, rngst and curend carry the
    // unfinished line and run between calls, so they live outside the loop and must not be touched
    // in between.
    std::vector<std::string> print(const std::vector<int>& numbers, int width) {
        std::string line(80, ' ');
        bool islast = false;
        int last = 0;
        int rngst = 0;
        int curend = 0;
        std::string errmes;
        for (int n : numbers) {
            base::zvlstc(unit, width, line, true, n, islast, last, rngst, curend, errmes);
        }
        // The closing call, with false and an ignored 0, writes out what is still pending. After
        // no numbers it writes nothing.
        base::zvlstc(unit, width, line, false, 0, islast, last, rngst, curend, errmes);
        EXPECT_FALSE(islast);
        return lines;
    }

    std::vector<std::string> lines;
};

TEST_F(IntegerList, RunsOfConsecutiveNumbersAreJoined) {
    EXPECT_EQ(print({1, 2, 3, 5, 7, 8}, 80), std::vector<std::string>{" 1-3, 5, 7-8"});
}

TEST_F(IntegerList, SingleNumberAndEmptyList) {
    EXPECT_EQ(print({4}, 80), std::vector<std::string>{" 4"});
    // lines gathers over calls of print, so the first list must be cleared away.
    lines.clear();
    EXPECT_TRUE(print({}, 80).empty());
}

// The first line is exactly 12 characters with its closing comma. Its leading blank is not
// repeated on the next line.
TEST_F(IntegerList, FullLinesEndWithACommaAndTheNextStartsWithTheItem) {
    // Width 12: " 10, 20" uses 7; "30" needs 2 + 7 + 1 < 11 (fits: 10);
    // the next item no longer fits.
    EXPECT_EQ(print({10, 20, 30, 40, 50, 60}, 12),
              (std::vector<std::string>{" 10, 20, 30,", "40, 50, 60"}));
}

TEST(Fill, ReplaceAndInitialise) {
    std::string text = "a.b.c  ";
    std::string errmes;
    base::zvrcst(text, ".", "_", errmes);
    EXPECT_EQ(text, "a_b_c  ");
    base::zvrcst(text, " ", "x", errmes);  // only up to the last non-blank
    EXPECT_EQ(text, "a_b_c  ");
    EXPECT_EQ(run_end([&] { base::zvrcst(text, "ab", "x", errmes); }),
              std::make_pair(1, std::string("E-Expect InChar and OutChar to be single characters")));

    // Fills the full length of 7, the two trailing blanks included, which zvrcst left alone.
    base::initch(text, "-", errmes);
    EXPECT_EQ(text, "-------");
    EXPECT_EQ(run_end([&] { base::initch(text, "", errmes); }).second, "E-LEN(CH) not 1");
}

}  // namespace
