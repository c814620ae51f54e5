#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/output.h"
#include "base/run_switches.h"
#include "run_capture.h"

namespace {

using run_capture::capture;
using run_capture::Captured;
using run_capture::UnitLine;
using Lines = std::vector<std::string>;

class MessageOutput : public run_capture::RunTest {
protected:
    static void set_log(char state, int unit) {
        std::string errmes(70, ' ');
        if (state == 'n') {
            base::zvslog(false, 0, "", errmes);
        } else {
            base::zvslog(true, unit, std::string(1, state), errmes);
        }
    }

    // The records that reach unit 7 in mode "f": the text after escape
    // rewriting and line splitting, without the terminal's leading blank.
    static Lines unit_records(const std::string& text) {
        const Captured out = capture([&] { base::zv_to_out_1("f", 7, base::str(text)); });
        Lines lines;
        for (const UnitLine& record : out.units) {
            lines.push_back(record.second);
        }
        return lines;
    }
};

TEST_F(MessageOutput, EscapesAreRewrittenAndLinesSplit) {
    const std::string a115(115, 'a');
    const std::string bang_a114 = std::string("!").append(114, 'a');
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"empty message", "", {""}},
        {"line end at the end", "abc\\\\n", {"abc", " "}},
        {"inner line end", "a\\\\nb", {"a", "b"}},
        {"percent", "50\\\\% done", {"50% done"}},
        {"tabulation", "one\\\\ttwo", {"one\ttwo"}},
        {"form feed", "page\\\\fnext", {"page\fnext"}},
        {"escaped backslash", "a\\\\\\b", {"a\\b"}},
        {"single backslash is ordinary", "C:\\dir", {"C:\\dir"}},
        {"unknown selector stays", "a\\\\qb", {"a\\\\qb"}},
        {"escaped backslash before n is no line end", "x\\\\\\n", {"x\\n"}},
        {"comment continuation", "! first\\\\nsecond", {"! first", " !second"}},
        {"comment line already marked", "! first\\\\n!second", {"! first", "!second"}},
        {"blank-bang comment", " !a\\\\nb", {" !a", " !b"}},
        {"not a comment", "first\\\\nsecond", {"first", "second"}},
        {"trailing blanks dropped, inner kept", "a  \\\\nb   ", {"a  ", "b"}},
        {"soft break within the width is removed",
         std::string(105, 'a') + "\\\\b" + std::string(40, 'b'),
         {std::string(105, 'a') + std::string(40, 'b')}},
        {"soft break past the width ends the line", a115 + "\\\\b" + "bbb", {a115, "bbb"}},
        {"soft break with only blanks behind disappears", a115 + "\\\\b   ", {a115}},
        {"soft break followed by a bang is a plain line end", a115 + "\\\\b!x", {a115, "!x"}},
        {"soft break in a comment gets the mark", bang_a114 + "\\\\bzz", {bang_a114, " !zz"}},
        {"second soft break counts from the first taken",
         a115 + "\\\\b" + std::string(50, 'b') + "\\\\b" + std::string(70, 'c') + "\\\\b" + "ddddd",
         {a115, std::string(50, 'b') + std::string(70, 'c'), "ddddd"}},
        {"a comment with seven line ends keeps all its characters",
         "!1\\\\n2\\\\n3\\\\n4\\\\n5\\\\n6\\\\n7\\\\n8wxyz",
         {"!1", " !2", " !3", " !4", " !5", " !6", " !7", " !8wxyz"}},
        {"five marks lose nothing", "!1\\\\n2\\\\n3\\\\n4\\\\n5\\\\n6",
         {"!1", " !2", " !3", " !4", " !5", " !6"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unit_records(c.text), c.lines) << c.what;
    }
}

TEST_F(MessageOutput, NulCharactersAreReplacedAndAnnounced) {
    const std::string text = std::string("first\\\\na") + '\0' + "b" + '\0' + "\\\\nlast";
    const std::string mark(1, static_cast<char>(164));
    const Lines expected = {
        "first",
        "Found control character NULL in the following line. Replaced them with " + mark,
        "a" + mark + "b" + mark,
        "last",
    };
    EXPECT_EQ(unit_records(text), expected);
}

TEST_F(MessageOutput, DestinationsFollowModeAndLogState) {
    struct Case {
        const char* what;
        const char* mode;
        int unit_nr;
        char log_state;
        Lines terminal;
        std::vector<UnitLine> units;
    };
    const Case cases[] = {
        {"t, no LOG", "t", 0, 'n', {" a", " b"}, {}},
        {"t, LOG only", "t", 0, 'l', {}, {{9, " a"}, {9, " b"}}},
        {"t, terminal and LOG", "t", 0, 'b', {" a", " b"}, {{9, " a"}, {9, " b"}}},
        {"b, LOG only", "b", 7, 'l', {}, {{9, " a"}, {7, "a"}, {9, " b"}, {7, "b"}}},
        {"b, no LOG", "b", 7, 'n', {" a", " b"}, {{7, "a"}, {7, "b"}}},
        {"f ignores the LOG", "f", 7, 'b', {}, {{7, "a"}, {7, "b"}}},
        {"u with a unit is f", "u", 5, 'b', {}, {{5, "a"}, {5, "b"}}},
        {"u with unit 0 is t", "u", 0, 'n', {" a", " b"}, {}},
        {"negative units count", "f", -3, 'n', {}, {{-3, "a"}, {-3, "b"}}},
        {"only the first letter counts", "terminal", 0, 'n', {" a", " b"}, {}},
    };
    for (const Case& c : cases) {
        set_log(c.log_state, 9);
        const Captured out = capture([&] { base::zv_to_out_1(c.mode, c.unit_nr, base::str("a\\\\nb")); });
        EXPECT_FALSE(out.end) << c.what;
        EXPECT_EQ(out.terminal, c.terminal) << c.what;
        EXPECT_EQ(out.units, c.units) << c.what;
    }
}

TEST_F(MessageOutput, PlainLinesKeepTheirBackslashes) {
    // The same destinations as zv_to_out_1, but the line as it stands.
    const std::string mark(1, static_cast<char>(164));
    struct Case {
        const char* what;
        const char* mode;
        int unit_nr;
        char log_state;
        std::string line;
        Lines terminal;
        std::vector<UnitLine> units;
    };
    const Case cases[] = {
        {"f, escapes kept, blanks trimmed", "f", 7, 'b', "a\\\\nb\\t  ", {}, {{7, "a\\\\nb\\t"}}},
        {"b with the LOG", "b", 7, 'l', "x", {}, {{9, " x"}, {7, "x"}}},
        {"u with unit 0 is t", "u", 0, 'n', "! c", {" ! c"}, {}},
        {"NUL replaced", "f", 7, 'n', std::string("a") + '\0',
         {}, {{7, "Found control character NULL in the following line. Replaced them with " + mark}, {7, "a" + mark}}},
    };
    for (const Case& c : cases) {
        set_log(c.log_state, 9);
        const Captured out = capture([&] { base::zv_to_out_line(c.mode, c.unit_nr, c.line); });
        EXPECT_FALSE(out.end) << c.what;
        EXPECT_EQ(out.terminal, c.terminal) << c.what;
        EXPECT_EQ(out.units, c.units) << c.what;
    }
}

TEST_F(MessageOutput, EmptyMessageAndTrailingLineEndOnTerminalAndLog) {
    set_log('b', 9);
    Captured out = capture([] { base::zv_to_out_1("t", 0, base::str("")); });
    EXPECT_EQ(out.terminal, Lines({" "}));
    EXPECT_EQ(out.units, std::vector<UnitLine>({{9, " "}}));

    out = capture([] { base::zv_to_out_1("t", 0, base::str("abc\\\\n")); });
    EXPECT_EQ(out.terminal, Lines({" abc", "  "}));
}

TEST_F(MessageOutput, LogStateIsAskedOnEveryCall) {
    const Captured out = capture([] {
        base::zv_to_out_1("t", 0, base::str("before"));
        std::string errmes(70, ' ');
        base::zvslog(true, 12, "l", errmes);
        base::zv_to_out_1("t", 0, base::str("after"));
    });
    EXPECT_EQ(out.terminal, Lines({" before"}));
    EXPECT_EQ(out.units, std::vector<UnitLine>({{12, " after"}}));
}

TEST_F(MessageOutput, JoinedTextsAndDebugLines) {
    const Captured out = capture([] {
        base::zv_to_out_3("t", 0, base::str("one"), std::string(" two"), " three");
        base::zv_to_debug2(base::str("x="), base::str("3"));
        base::zv_to_out_15("t", 0, "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                           "n", "o");
    });
    EXPECT_EQ(out.terminal, Lines({" one two three", " >>>DEBUG: x=3", " abcdefghijklmno"}));
}

TEST_F(MessageOutput, UninitialisedTextStopsBeforeWriting) {
    const Captured out = capture([] { base::zv_to_out_2("t", 0, base::str("shown?"), base::str()); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    for (const std::string& line : out.terminal) {
        EXPECT_EQ(line.find("shown?"), std::string::npos);
    }
}

TEST_F(MessageOutput, MisusedModesEndTheRunAsInternalErrors) {
    struct Case {
        const char* mode;
        int unit_nr;
        const char* stop_line;
    };
    const Case cases[] = {
        {"x", 7, "STOP ERROR: unknown output mode in zv_output\n"},
        {"", 0, "STOP ERROR: unknown output mode in zv_output\n"},
        {"b", 0, "STOP unit 0 and output type b causes fatal error\n"},
        {"f", 0, "STOP unit 0 and output type f causes fatal error\n"},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        const Captured out = capture([&] { base::zv_to_out_1(c.mode, c.unit_nr, base::str("lost")); });
        ASSERT_TRUE(out.end) << c.mode;
        EXPECT_EQ(out.end->exit_code, 4) << c.mode;
        EXPECT_EQ(out.errors, c.stop_line) << c.mode;
        EXPECT_TRUE(out.units.empty()) << c.mode;
    }
}

TEST_F(MessageOutput, UnitOutputWithoutRegisteredWriterIsAnInternalError) {
    testing::internal::CaptureStdout();
    try {
        base::zv_to_out_1("f", 7, base::str("text"));
        ADD_FAILURE() << "the run did not end";
    } catch (const base::RunEnd& end) {
        EXPECT_EQ(end.exit_code, 4);
        EXPECT_NE(end.message.find("unit 7"), std::string::npos);
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(MessageOutput, BadLogStateIsRepairedAndEndsTheRun) {
    base::zvrun.zvrcon[18] = 'x';
    const Captured out = capture([] { base::zv_to_out_1("t", 0, base::str("text")); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected LOG info in ZVRCON(19:19)");
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(base::zvrun.zvrcon[18], 'n');
    // The report went to the terminal, since the LOG state now says "n".
    EXPECT_NE(std::find(out.terminal.begin(), out.terminal.end(), " (ERROR RETURN FROM ROUTINE:ZVLOG )"),
              out.terminal.end());
}

}  // namespace
