/*
 * Checks how single lines are read through input::zvinc2, with unit 0 standing for the terminal
 * and another unit for a text file. Terminal lines come from type(), or from a Stored-input file
 * once base::zvssti has named its unit; base::zvssif makes the lines read be saved to a unit as
 * well. Both have to be set before the first answer is asked for. The tests compare the answers,
 * the echo, the reason for a stop and, after closing the unit, what was written to the file.
 */
#include <gmock/gmock.h>

#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::HasSubstr;

class TerminalLines : public InputTest {
protected:
    // A text file connected to a unit of the unit table.
    static int open_text(const std::string& name, const std::string& contents, bool exists = true) {
        // Without existing contents nothing is written here and the file is opened as new, which
        // is what a test that saves lines needs.
        if (exists) {
            write_file(name, contents);
        }
        int unit = 0;
        std::string desc = "STIUN ";
        std::string errmes;
        // The unit number comes from the unit table first; open_unit then connects the file to
        // that number.
        files::zvuni2("new", unit, desc, errmes);
        files::open_request request;
        request.name = name;
        request.status = exists ? files::open_status::old_file : files::open_status::new_file;
        EXPECT_EQ(files::open_unit(unit, request), files::io_ok);
        return unit;
    }
    // Returns one answer without its trailing blanks, so a blank line gives an empty string. The
    // doneok result is dropped; a test that needs it calls zvinc2 itself.
    static std::string answer(int readun = 0) {
        std::string chstr(20, ' ');
        bool doneok = false;
        std::string errmes(70, ' ');
        input::zvinc2(readun, chstr, doneok, errmes);
        return std::string(base::trim_right(chstr));
    }
};

TEST_F(TerminalLines, AnswersLoseTheirCommentAndKeepTheirBlanks) {
    // Eight lines give seven answers. Only a "!" in the first column drops the whole line; after
    // leading blanks it leaves an empty answer. A doubled "!!" stands for one "!" in the text, a
    // tab becomes a blank, and the carriage return is removed.
    type("abc ! comment\n"
         "   \n"
         "!skipped whole\n"
         "next\n"
         "  !starts with blanks\n"
         "a!!b ! c\n"
         "x\ty\n"
         "crlf\r\n");
    std::vector<std::string> got;
    const Outcome o = run([&] {
        for (int i = 0; i < 7; ++i) {
            got.push_back(answer());
        }
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(got, (std::vector<std::string>{"abc", "", "next", "", "a!b", "x y", "crlf"}));
    // Every line read is echoed, its comment included.
    EXPECT_THAT(o.out, HasSubstr(" abc ! comment\n"));
    EXPECT_THAT(o.out, HasSubstr(" !skipped whole\n"));
}

TEST_F(TerminalLines, ControlCharactersStopTheRunEvenInRecoveryMode) {
    struct Case {
        std::string lines;
        int answers;  // read before the faulty line
        std::vector<std::string> report;
    };
    const Case cases[] = {
        {"one\ntwo\nabcd\fe\n", 2,
         {"  %% Found a Control Character in the terminal data (or input file)", "    at character position 5 in line 3",
          " abcd e", "    [The offending character has ICHAR value 12.]"}},
        {"one\x1a\nagain\n", 1,
         {"  %% Found a Control-Z character in the terminal data (or input file)",
          "    at character position 4 in line 1."}},
        {"on\x1a" "e\n", 0, {"    at character position 3 in line 1 "}},
    };
    for (const Case& c : cases) {
        fresh();
        // Recovery mode is on, so a stop cannot come from batch mode.
        base::zvsrec(true);
        type(c.lines);
        const Outcome o = run([&] {
            // One call more than the number of good answers, so that the last one meets the faulty
            // line.
            for (int i = 0; i <= c.answers; ++i) {
                answer();
            }
        });
        ASSERT_TRUE(o.stopped()) << c.lines;
        EXPECT_EQ(o.message(), "E-Control character in Stored-input file/terminal input");
        EXPECT_EQ(o.exit_code(), 1);
        for (const std::string& line : c.report) {
            EXPECT_THAT(o.out, HasSubstr(line + "\n")) << c.lines;
        }
    }
    // After a line ended by Control-Z, blank lines are still accepted.
    fresh();
    type("tab\t\x1a\n\n");
    std::vector<std::string> got;
    const Outcome o = run([&] {
        got.push_back(answer());
        got.push_back(answer());
    });
    EXPECT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(got, (std::vector<std::string>{"tab", ""}));
}

TEST_F(TerminalLines, EndOfTerminalInputAndOverLongLinesEndTheRun) {
    type("");
    Outcome o = run([] { answer(); });
    EXPECT_EQ(o.message(), "E--END OF FILE DURING READ");
    EXPECT_THAT(o.out, HasSubstr("  **STOP since end of file reached during"));

    fresh();
    type(std::string(501, 'x') + "\n");
    o = run([] { answer(); });
    EXPECT_EQ(o.message(), "E-Terminal input too long");
    EXPECT_THAT(o.out, HasSubstr("   input line has at least 501 non-comment characters."));

    // A long comment is allowed.
    fresh();
    // The line has 509 characters, more than the 501 refused above, but only the text before the
    // "!" counts towards the limit.
    type("ok !" + std::string(505, 'c') + "\n");
    std::string got;
    o = run([&] { got = answer(); });
    EXPECT_FALSE(o.stopped());
    EXPECT_EQ(got, "ok");
}

TEST_F(TerminalLines, StoredInputFileReplaysTheAnswers) {
    const int sti = open_text("answers.sti", "first\r\n! note\nsecond ! why\n");
    std::string errmes(70, ' ');
    // With "u" the end of the file ends the run, as the third answer shows; with "a", used further
    // down, reading goes on at the terminal.
    base::zvssti("u", sti, errmes);
    std::vector<std::string> got;
    Outcome o = run([&] {
        got.push_back(answer());
        got.push_back(answer());
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
    EXPECT_THAT(o.out, HasSubstr(" second ! why\n"));
    o = run([] { answer(); });
    EXPECT_EQ(o.message(), "E--END OF FILE DURING READ");
    EXPECT_EQ(o.exit_code(), 1);
}

TEST_F(TerminalLines, NothingMayFollowAControlZInTheStoredInputFile) {
    const int sti = open_text("answers.sti", "a\x1a\n\nb\n");
    std::string errmes(70, ' ');
    base::zvssti("u", sti, errmes);
    std::vector<std::string> got;
    const Outcome o = run([&] {
        for (int i = 0; i < 3; ++i) {
            got.push_back(answer());
        }
    });
    // The third call stops before its push_back, so only two answers are kept: the blank line
    // after the Control-Z is accepted, the "b" is not.
    EXPECT_EQ(got, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(o.message(), "E-Control character in Stored-input file/terminal input");
    EXPECT_THAT(o.out, HasSubstr("  %% Found a Control-Z character in the Stored-input file\n"
                                 "    at character position 2 in line 1.\n"));
}

TEST_F(TerminalLines, IncompleteStoredInputFileIsContinuedAtTheTerminal) {
    const int sti = open_text("part.sti", "first\n");
    std::string errmes(70, ' ');
    base::zvssti("a", sti, errmes);
    type("typed ! by hand\n");
    std::vector<std::string> got;
    const Outcome o = run([&] {
        got.push_back(answer());
        got.push_back(answer());
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(got, (std::vector<std::string>{"first", "typed"}));
    EXPECT_THAT(o.out, HasSubstr("Finished reading incomplete Stored-input file"));
    EXPECT_THAT(o.out, HasSubstr("  Your answers will be added to this Stored-input file."));
    // Closed before the file is read back, so that the added line is there. It is added with its
    // comment, though the answer itself was only "typed".
    files::close_unit(sti);
    EXPECT_EQ(read_file("part.sti"), "first\ntyped ! by hand\n");
}

TEST_F(TerminalLines, StoredInputsFormAStoredInputFile) {
    const int sif = open_text("saved.sti", "", false);
    base::zvssif(true, sif);
    type("one ! c\n!whole\n\ttwo\n");
    run([] {
        answer();
        answer();
    });
    files::close_unit(sif);
    // Two answers save three lines: comments are kept, even a line that is nothing else, but the
    // tab has already become a blank.
    EXPECT_EQ(read_file("saved.sti"), "one ! c\n!whole\n two\n");
}

TEST_F(TerminalLines, FileLayerAsksThroughTheseReaders) {
    // Must come before the hooks are used, since it puts these readers behind them.
    input::register_terminal_reader_with_files();
    type("name.har ! the file\nN\n");
    std::string name(12, ' ');
    char yes_no = ' ';
    run([&] {
        std::string errmes(70, ' ');
        files::registered_terminal_hooks().zvincs(name, errmes);
        files::registered_terminal_hooks().ansck(yes_no, "yn", errmes);
    });
    // The eight characters of the name are followed by blanks up to the length the string had on
    // entry.
    EXPECT_EQ(name, "name.har    ");
    EXPECT_EQ(yes_no, 'n');
}

// The comment is still removed from a line of a text file, but the empty output shows there is no
// echo.
TEST_F(TerminalLines, TextFileLinesAreNeitherScreenedNorEchoed) {
    const int unit = open_text("data.txt", "1 2 ! c\n");
    std::string got;
    Outcome o = run([&] { got = answer(unit); });
    EXPECT_EQ(got, "1 2");
    EXPECT_EQ(o.out, "");
    // At the end of the file: batch mode stops, recovery mode returns not done.
    o = run([&] { answer(unit); });
    EXPECT_EQ(o.message(), "E-Unexpected input in non-recovery mode");
    fresh();
    base::zvsrec(true);
    const int again = open_text("empty.txt", "");
    // Starts as true, so the false expected below can only come from the read.
    bool doneok = true;
    o = run([&] {
        std::string chstr(5, ' ');
        std::string errmes(70, ' ');
        input::zvinc2(again, chstr, doneok, errmes);
    });
    EXPECT_FALSE(o.stopped());
    EXPECT_FALSE(doneok);
    EXPECT_THAT(o.out, HasSubstr(" Error reading from file."));
}

}  // namespace
}  // namespace input_test
