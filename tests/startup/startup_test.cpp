// The start-up routines that work on their own: the identity texts, the suffix
// changer and last-occurrence search, the command-line reader and single
// basic-option choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "startup/basic_options.h"
#include "startup/command_line.h"
#include "models/brantel/identity.h"
#include "startup/identity.h"
#include "startup/start.h"

namespace {

// Calls start-up routines one at a time and checks the texts, names and flags they leave behind.
// Several of them keep results in global run state, so the fixture resets it before and after each
// test, and a test that reads more than one command line also resets in between. parse stores the
// words, runs zvpcml and turns a stop into its message, so that success and refusal can both be
// compared as plain strings.
class StartupTest : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Static state such as cmdfil, logfil, loncml and the extra words stays in zvbas1_variables
    // after zvpcml returns, which is why tests also call this between two parses.
    static void reset() {
        base::reset_run_switches();
        base::zvbas1_variables.reset();
        base::reset_warning_counts();
        base::callinfo_reset();
        startup::reset_startup();
    }
    std::string errmes = std::string(70, ' ');

    // Runs the command-line reader on the words; the final message of a stop,
    // or "" when it returned.
    std::string parse(std::vector<std::string> words) {
        startup::set_command_line_arguments(std::move(words));
        // reset() resets the record that holds this limit, so it is set again before each run of
        // the reader.
        base::zvbas1_variables.pgmaxotherwordscommandline = startup::max_other_words;
        testing::internal::CaptureStdout();
        std::string message;
        try {
            startup::zvpcml(startup::program_name, errmes);
        } catch (const base::RunEnd& end) {
            message = end.message;
        }
        // Reached both after a normal return and after a caught stop. GoogleTest allows one stdout
        // capture at a time, so an unfinished one would break the next parse.
        testing::internal::GetCapturedStdout();
        return message;
    }
};

TEST_F(StartupTest, ReleaseTextAndCompilerVersionAreCutToTheirField) {
    std::string release(70, ' ');
    startup::relinf(release, errmes);
    EXPECT_EQ(base::trim_right(release), "<Zelvaro Release 12.0.002   December 2018>");
    // relinf also stores the release as a number: 12.0.002 becomes 120002.
    EXPECT_EQ(base::zvruni.zvrcni[13], 120002);
    std::string short_release(20, ' ');
    startup::relinf(short_release, errmes);
    // The size of the string passed in is the field width, so a field of 20 gets the first 20
    // characters.
    EXPECT_EQ(short_release, "<Zelvaro Release 12.");

    std::string ver(10, ' ');
    startup::zvccver(ver, errmes);
    // Cut to its field, whatever the compiler's own version text is.
    EXPECT_EQ(ver, std::string(startup::compiler_version_text.substr(0, 10)));
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // text takes 9 of the 10 characters.
    EXPECT_EQ(ver.rfind(" version ", 0), 0u);
    std::string cmp(6, ' ');
    base::zvccmp(cmp, errmes);
    EXPECT_EQ(cmp, "GFUnix");
    EXPECT_EQ(startup::compiler_echo_line(errmes).rfind("C++ compiler = GFUnix version ", 0), 0u);
}

TEST_F(StartupTest, SuffixChangerKeepsTheNewNameInTheSameDirectory) {
    struct Case {
        std::string name, suffix, expected;
    };
    // Just the last dot after the last slash starts a suffix. The dot in "dir.a/model" belongs to
    // the directory, so ".log" is appended; "a.b.c" loses only ".c".
    const std::vector<Case> cases = {
        {"model", ".log", "model.log"},
        {"run.sti", ".log", "run.log"},
        {"dir.a/model", ".log", "dir.a/model.log"},
        {"dir.a/model.sti", ".lg2", "dir.a/model.lg2"},
        {"a.b.c", ".log", "a.b.log"},
    };
    for (const Case& c : cases) {
        std::string out;
        startup::zvcfe(c.name, c.suffix, out, errmes);
        EXPECT_EQ(out, c.expected) << c.name;
    }
    // "model.log" needs 9 characters and this field has 6, so zvcfe stops instead of cutting the
    // name. The empty string in the loop above receives the full name.
    std::string tight(6, ' ');
    testing::internal::CaptureStdout();
    EXPECT_THROW(startup::zvcfe("model", ".log", tight, errmes), base::RunEnd);
    testing::internal::GetCapturedStdout();
}

TEST_F(StartupTest, LastOccurrence) {
    bool found = false;
    int pos = 0;
    startup::zvfplc("a.b.c", ".", found, pos, errmes);
    EXPECT_TRUE(found);
    // Positions count from 1: the last dot of "a.b.c" is its fourth character. That leaves 0 free
    // to mean not found.
    EXPECT_EQ(pos, 4);
    startup::zvfplc("abc", ".", found, pos, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(pos, 0);
}

TEST_F(StartupTest, CommandLineKeysAndOtherWords) {
    // Key names ignore case, but the file name keeps its own. A quoted value split over two words
    // is joined again without its quotes, giving "-p1=a b" with 7 characters. "--trace=2" does not
    // count among the extra words, so two remain.
    EXPECT_EQ(parse({"-CMF", "Run.cmf", "-p1=\"a", "b\"", "--trace=2", "-nps"}), "");
    const auto& rw = base::zvbas1_variables;
    EXPECT_TRUE(rw.cmfcml);
    EXPECT_EQ(rw.cmdfil, "Run.cmf");
    ASSERT_EQ(rw.pgnumotherwordscommandline, 2);
    EXPECT_EQ(rw.pgotherwordscommandline[0], "-p1=a b");
    EXPECT_EQ(rw.lenpgotherwordscmdline[0], 7);
    EXPECT_EQ(rw.pgotherwordscommandline[1], "-nps");
    bool isrec = true;
    base::zvrec(isrec, errmes);
    EXPECT_FALSE(isrec);
}

TEST_F(StartupTest, LogNameTakenFromTheStoredInputFile) {
    // "%STI" stands for the stored-input file's name, with its suffix changed to .log and its
    // directory kept. "#sti.lg2" below supplies its own suffix, so run.sti gives run.lg2.
    EXPECT_EQ(parse({"-sti", "dir.x/run.sti", "-log", "%STI"}), "");
    EXPECT_EQ(base::zvbas1_variables.logfil, "dir.x/run.log");
    reset();
    EXPECT_EQ(parse({"-sti", "run.sti", "-lon", "#sti.lg2"}), "");
    EXPECT_EQ(base::zvbas1_variables.logfil, "run.lg2");
    EXPECT_TRUE(base::zvbas1_variables.loncml);
}

TEST_F(StartupTest, CommandLineRefusals) {
    // Order and pairing matter: "%cmf" is refused unless "-cmf" came earlier, and "-los" followed
    // by "-lon" counts as a repeated key, while "-lon" with "-log" has a message of its own.
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"-cmf"}, "E-File name missing on command line"},
        {{"-sti", "a", "-sti", "b"}, "E-Repeated key on command line"},
        {{"-cmf", "a", "-sti", "b"}, "E-sti and cmf both on command line"},
        {{"-lon", "a", "-log", "b"}, "E-log and lon both on command line"},
        {{"-los", "a", "-lon", "b"}, "E-Repeated key on command line"},
        {{"-log", "%cmf"}, "E-Need \"-cmf\" first"},
        {{"-out=x"}, "E-No -out=<filename> allowed on the Command line here"},
        {{std::string(513, 'w')}, "E-Word on command line too long"},
    };
    for (const auto& c : cases) {
        reset();
        EXPECT_EQ(parse(c.words), c.message);
    }
    reset();
    // Repeating "-x" is not a repeated key: the 16 words are refused for their number, against the
    // limit that parse sets.
    std::vector<std::string> many(16, "-x");
    EXPECT_EQ(parse(many), "E-Too many extra words on the Command line");
}

TEST_F(StartupTest, BasicOptionChoices) {
    // The same flags record is passed to each choice, so settings add up over the calls, while mes
    // is overwritten each time.
    startup::basic_option_flags f;
    std::string mes(70, ' ');
    const auto choose = [&](std::string_view onoff, std::string_view code) {
        startup::zvpbop(onoff, code, f, mes, model::brantel::brantel_identity.identity_text, errmes);
        return std::string(base::trim_right(mes));
    };
    EXPECT_EQ(choose("+", "bat"), "Running in batch");
    EXPECT_TRUE(f.tbat);
    EXPECT_EQ(choose("-", "bat"), "Not running in batch");
    EXPECT_EQ(choose("+", "klg"), "Keeping temporary log file");
    EXPECT_TRUE(f.kptlog);
    EXPECT_EQ(choose("-", "whs"), "Not writing Header Arrays in sparse format");
    // This choice is stored in the global run state, not in the flags record.
    EXPECT_FALSE(base::zvbas1_variables.writesparseha);
    EXPECT_EQ(choose("+", "rh2"), "Never writing V2 header arrays");
    // An unknown code is reported through the message, and the call returns instead of stopping.
    EXPECT_EQ(choose("+", "xyz"), "Invalid option");
    EXPECT_EQ(choose("-", "dro"), "Invalid option");
    EXPECT_EQ(choose("-", "sti"), "Not taking inputs from a Stored-input file");

    bool isbop = false;
    startup::zvbop("esh", isbop, errmes);
    EXPECT_TRUE(isbop);
    startup::zvbop("cmf", isbop, errmes);
    EXPECT_FALSE(isbop);
}

}  // namespace
