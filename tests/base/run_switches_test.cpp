/*
 * Exercises the accessors of the run switches, which share two global tables: letters in
 * zvrun.zvrcon and integers in zvruni.zvrcni. The tests store through the setters or plant a
 * letter straight into the table, then look at the getter's answer, the table itself, the terminal
 * text and the way the run ended. A recurring theme is the message argument: with a blank one a
 * bad letter usually ends the run, while with an error already in it the accessors carry on.
 * Because the tables are global, the fixture resets them around each test, and loops that plant
 * bad letters reset them per case too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/run_switches.h"
#include "base/termination.h"
#include "run_capture.h"

namespace {

using run_capture::capture;
using run_capture::Captured;

class RunSwitches : public run_capture::RunTest {
protected:
    // Seventy blanks mean that no error is being reported, so the accessors are free to stop the
    // run.
    std::string errmes = std::string(70, ' ');
    // Padded to the same 70 characters (19 of text and 51 blanks). The leading E marks an error in
    // progress, which makes the accessors repair or skip instead of stopping.
    std::string error_errmes = "E-already reporting" + std::string(51, ' ');

    // Positions count from 1, as in the messages: ZVRCON(7:7) is index 6 here. Position 0 would
    // wrap round to a huge index, so pos must be at least 1.
    static char at(int pos) { return base::zvrun.zvrcon[static_cast<std::size_t>(pos - 1)]; }
    // Writes past the setters and their checks, which is how the tests get letters into the table
    // that a setter would refuse or never store.
    static void set_at(int pos, char letter) { base::zvrun.zvrcon[static_cast<std::size_t>(pos - 1)] = letter; }
    // Counts from 1 like at(), but reads the integer table, where the units belonging to the
    // switches are kept.
    static int slot(int s) { return base::zvruni.zvrcni[static_cast<std::size_t>(s - 1)]; }
};

TEST_F(RunSwitches, DefaultsAsTheGettersSeeThem) {
    bool b = false;
    bool b2 = false;
    char letter = '?';
    // An arbitrary mark: the getters below get it by reference, and with their switches off it has
    // to survive zvsif, zvrpt, zvsti and zvlog.
    int unit = 123;

    base::zvrec(b, errmes);
    EXPECT_TRUE(b);
    base::zvfprt(b, errmes);
    EXPECT_TRUE(b);
    base::zvcmdf(b, errmes);
    EXPECT_FALSE(b);
    base::zvefo(b, errmes);
    EXPECT_TRUE(b);
    base::zveci(b, errmes);
    EXPECT_TRUE(b);
    base::zvsil(b, errmes);
    EXPECT_FALSE(b);
    base::zvtlf(b, errmes);
    EXPECT_TRUE(b);
    base::zvsif(b, unit, errmes);
    EXPECT_FALSE(b);
    base::zvrpt(b, unit, errmes);
    EXPECT_FALSE(b);
    base::zvclf(b, b2, errmes);
    EXPECT_TRUE(b && b2);
    base::zvsti(letter, unit, errmes);
    EXPECT_EQ(letter, 'n');
    base::zvlog(letter, unit, errmes);
    EXPECT_EQ(letter, 'n');
    EXPECT_EQ(unit, 123);  // untouched without a LOG file
    base::zvistp(b);
    EXPECT_FALSE(b);

    // Filled with question marks so that the check also shows the blanks: "on" must be padded to
    // the full five characters.
    std::string eha(5, '?');
    base::zveha(eha, errmes);
    EXPECT_EQ(eha, "on   ");
    std::string compiler(6, '?');
    base::zvccmp(compiler, errmes);
    EXPECT_EQ(compiler, "GFUnix");
    // Starts at 0 so that the 1 can only have come from the getter.
    int version = 0;
    base::zvpvi(version, errmes);
    EXPECT_EQ(version, 1);  // never set
    std::string abbrev(3, '?');
    base::zvapn(abbrev);
    EXPECT_EQ(abbrev, "   ");

    // With no file registered the query still writes its results: unit -1000 and a name blanked
    // over its whole length.
    std::string name(10, '?');
    base::zvdfro("?o", b, unit, name, errmes);
    EXPECT_FALSE(b);
    EXPECT_EQ(unit, -1000);
    EXPECT_EQ(name, std::string(10, ' '));

    // Action '?' asks for the stored pair: policy 'd' and occurred 'n' are what a reset run holds.
    char policy = ' ';
    char occurred = ' ';
    base::zvdphs('?', policy, occurred, unit, errmes);
    EXPECT_EQ(policy, 'd');
    EXPECT_EQ(occurred, 'n');
    // None of the calls above left a message, so the defaults pass the getters' own checks.
    EXPECT_EQ(errmes, std::string(70, ' '));
}

// Each row runs one setter and looks at the raw letter, without going through a getter that might
// hide a wrong position.
TEST_F(RunSwitches, SimpleSettersStoreTheirLetters) {
    struct Case {
        std::function<void()> set;
        int pos;
        char letter;
    };
    // Row order matters where a position comes up twice. Position 12 gets 'y' and then 'n', and
    // the 'n' is what zvclf reads after the loop. In both rows the letter follows the first
    // argument: (false, true) still stores 'n'. Position 2 goes from 'T' to blank when the name is
    // empty.
    const std::vector<Case> cases = {
        {[] { base::zvsrec(false); }, 1, 'n'},  {[] { base::zvsscc(true); }, 3, 'c'},
        {[] { base::zvsfpr(false); }, 5, 'b'},  {[] { base::zvscmf(true); }, 7, 'y'},
        {[] { base::zvssil(true); }, 8, 's'},   {[] { base::zvstlf(false); }, 10, 'n'},
        {[] { base::zvsclf(true, false); }, 12, 'y'}, {[] { base::zvsclf(false, true); }, 12, 'n'},
        {[] { base::zvsefo(false); }, 15, 'n'}, {[] { base::zvseci(false); }, 17, 'n'},
        {[] { base::zvsstp(true); }, 21, 'y'},  {[] { base::zvswer(true); }, 25, 'y'},
        {[] { base::zvssif(true, 31); }, 11, 'y'}, {[] { base::zvsrpt(true, 32); }, 23, 'y'},
        {[] { base::zvsapn("Tx"); }, 2, 'T'},   {[] { base::zvsapn(""); }, 2, ' '},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(at(c.pos), c.letter) << "position " << c.pos;
    }
    // The units given with the SIF and report switches go to the integer table, in slots 2 and 5,
    // while the letter table just holds 'y'.
    EXPECT_EQ(slot(2), 31);
    EXPECT_EQ(slot(5), 32);

    // Both start true so that the false answers must have been written by the getter.
    bool convlf = true;
    bool echcon = true;
    base::zvclf(convlf, echcon, errmes);  // last stored: "n"
    EXPECT_FALSE(convlf);
    EXPECT_FALSE(echcon);

    // Switching off changes the letter but ignores the unit argument: the 99 does not replace the
    // 31 stored earlier.
    base::zvssif(false, 99);
    EXPECT_EQ(at(11), 'n');
    EXPECT_EQ(slot(2), 31);  // kept when switched off
}

TEST_F(RunSwitches, GettersReturnWhatSettersStored) {
    bool on = false;
    int unit = 0;
    base::zvssif(true, 41);
    base::zvsif(on, unit, errmes);
    EXPECT_TRUE(on);
    EXPECT_EQ(unit, 41);

    base::zvsrpt(true, 42);
    base::zvrpt(on, unit, errmes);
    EXPECT_TRUE(on);
    EXPECT_EQ(unit, 42);

    char letter = ' ';
    // The unit travels with the letter, so one setter call fills both results of the getter.
    base::zvssti("u", 43, errmes);
    base::zvsti(letter, unit, errmes);
    EXPECT_EQ(letter, 'u');
    EXPECT_EQ(unit, 43);

    // The output letter may come with a trailing blank: "b " is stored as 'b'.
    base::zvslog(true, 44, "b ", errmes);
    base::zvlog(letter, unit, errmes);
    EXPECT_EQ(letter, 'b');
    EXPECT_EQ(unit, 44);

    std::string eha(5, ' ');
    // Trailing blanks do not count towards the length: "local " is accepted although it has six
    // characters, while "locals" stops the run in the table of stops below.
    base::zvseha("local ", errmes);
    base::zveha(eha, errmes);
    EXPECT_EQ(eha, "local");
    base::zvseha("off", errmes);
    // The result still holds "local" here, so a getter that wrote three characters without padding
    // would leave "offal".
    base::zveha(eha, errmes);
    EXPECT_EQ(eha, "off  ");

    base::zvspvi(41000);
    int version = 0;
    base::zvpvi(version, errmes);
    EXPECT_EQ(version, 41000);

    std::string name(10, '?');
    // The name is stored in capitals and comes back padded to the length of the receiving text.
    base::zvsprn("zazuvi", errmes);
    base::zvprn(name);
    EXPECT_EQ(name, "ZAZUVI    ");
    // Names are kept to eight characters: "longprogramname" becomes "LONGPROG". A shorter receiver
    // cuts it again, so four characters give "LONG", while ten give the eight letters and two
    // blanks.
    base::zvsprn("longprogramname", errmes);
    std::string short_name(4, '?');
    base::zvprn(short_name);
    EXPECT_EQ(short_name, "LONG");
    base::zvprn(name);
    EXPECT_EQ(name, "LONGPROG  ");

    // Stores the two-letter code of this build's compiler, "GU", across positions 27 and 28.
    // zvccmp turns such a code back into the six-character name.
    base::zvscmp(errmes);
    EXPECT_EQ(at(27), 'G');
    EXPECT_EQ(at(28), 'U');
    EXPECT_EQ(errmes, std::string(70, ' '));
}

// Each case makes one accessor meet or receive a bad letter; the run must end
// with the accessor's message and exit status.
struct StopCase {
    // Label added to each failed check, since all cases run in one test and the line alone would
    // not tell them apart.
    const char* what;
    // Receives a fresh blank message, because an error already in it would keep many of these
    // accessors from stopping.
    std::function<void(std::string&)> call;
    const char* message;
    // In the table below 1 goes with errors put down to the user (the prompt switch and duplicate
    // headers) and 4 with the rest.
    int status;
};

TEST_F(RunSwitches, CheckingAccessorsStopOnBadLetters) {
    // Most rows plant a letter with set_at and call the getter; the others pass a bad argument or
    // a result text of the wrong length. Some messages quote what was found, as with "zz" for the
    // compiler code. The DELETE row plants nothing: after a reset the policy is already 'd', so
    // reporting one duplicate with action 'o' ends the run.
    const std::vector<StopCase> cases = {
        {"command-file switch never set",
         [](std::string& e) { set_at(7, '?'); bool b; base::zvcmdf(b, e); },
         "E-UNEXPECTED VALUE OF ZVRCON(7:7)", 4},
        {"prompt switch is a user error",
         [](std::string& e) { set_at(5, 'x'); bool b; base::zvfprt(b, e); },
         "E-UNEXPECTED VALUE OF ZVRCON(5:5)", 1},
        {"file-open echo", [](std::string& e) { set_at(15, '?'); bool b; base::zvefo(b, e); },
         "E-UNEXPECTED VALUE OF ZVRCON(15:15)", 4},
        {"creation echo", [](std::string& e) { set_at(17, '?'); bool b; base::zveci(b, e); },
         "E-UNEXPECTED VALUE OF ZVRCON(17:17)", 4},
        {"header echo letter",
         [](std::string& e) { set_at(13, '?'); std::string eha(5, ' '); base::zveha(eha, e); },
         "E-UNEXPECTED VALUE OF ZVRCON(13:13)", 4},
        {"header echo result length",
         [](std::string& e) { std::string eha(4, ' '); base::zveha(eha, e); }, "E-LLEHA problem", 4},
        {"header echo words are case-sensitive", [](std::string& e) { base::zvseha("ON", e); },
         "E-Unexpected EHA", 4},
        {"header echo word too long", [](std::string& e) { base::zvseha("locals", e); },
         "E-LEN(EHA) problem", 4},
        {"stored-input letter", [](std::string& e) { base::zvssti("x", 3, e); },
         "E-Unexpected ISSTI", 4},
        {"LOG output letter", [](std::string& e) { base::zvslog(true, 33, "x", e); },
         "E-Unexpected OUTCH", 4},
        {"compiler result too short",
         [](std::string& e) { std::string c(5, ' '); base::zvccmp(c, e); }, "E-CMPILE not long enough", 4},
        {"unknown compiler code",
         [](std::string& e) { set_at(27, 'z'); set_at(28, 'z'); std::string c(6, ' '); base::zvccmp(c, e); },
         "E-Unknown compiler:zz", 4},
        {"delete-at-end action",
         [](std::string& e) { bool b = false; int u = 0; std::string n; base::zvdfro("xx", b, u, n, e); },
         "E-Unexpected ACTION xx", 4},
        {"duplicate policy to set",
         [](std::string& e) { char f = 'q', o = 'n'; int u = 0; base::zvdphs('s', f, o, u, e); },
         "E-Unexpected DUPFAT value to set", 4},
        {"duplicate occurred to set",
         [](std::string& e) { char f = 'w', o = 'q'; int u = 0; base::zvdphs('s', f, o, u, e); },
         "E-Unexpected DUPOCC value to set", 4},
        {"duplicate policy stored",
         [](std::string& e) { set_at(16, 'z'); char f, o; int u = 0; base::zvdphs('?', f, o, u, e); },
         "E-Unexpected value in ZVRCON(16:16)", 4},
        {"duplicate occurred stored",
         [](std::string& e) { set_at(18, 'z'); char f, o; int u = 0; base::zvdphs('?', f, o, u, e); },
         "E-Unexpected value in ZVRCON(18:18)", 4},
        {"duplicate action",
         [](std::string& e) { char f = 'd', o = 'n'; int u = 0; base::zvdphs('z', f, o, u, e); },
         "E-Unexpected ACTION=z", 4},
        {"duplicates under DELETE are fatal to the user",
         [](std::string& e) { char f = ' ', o = 'y'; int u = 0; base::zvdphs('o', f, o, u, e); },
         "E-Duplicate headers", 1},
        {"stop-input switch", [](std::string& e) { set_at(8, '?'); bool b; base::zvsil(b, e); },
         "E-Unexpected SIL info in ZVRCON(8:8)", 4},
        {"stored-input state",
         [](std::string& e) { set_at(9, '?'); char c; int u; base::zvsti(c, u, e); },
         "E-Unexpected STI info in ZVRCON(9:9)", 4},
        {"line-feed test", [](std::string& e) { set_at(10, '?'); bool b; base::zvtlf(b, e); },
         "E-Unexpected TLF info in ZVRCON(10:10)", 4},
        {"SIF state", [](std::string& e) { set_at(11, '?'); bool b; int u; base::zvsif(b, u, e); },
         "E-Unexpected SIF info in ZVRCON(11:11)", 4},
        {"line-feed conversion",
         [](std::string& e) { set_at(12, '?'); bool b, b2; base::zvclf(b, b2, e); },
         "E-Unexpected CLF info in ZVRCON(12:12)", 4},
        {"report state", [](std::string& e) { set_at(23, '?'); bool b; int u; base::zvrpt(b, u, e); },
         "E-Unexpected Report info in ZVRCON(23:23)", 4},
    };
    for (const StopCase& c : cases) {
        // A planted letter stays in the table when the run is stopped, so without this reset it
        // would leak into the next case.
        run_capture::reset_run();
        std::string e(70, ' ');
        const Captured out = capture([&] { c.call(e); });
        // Has to be ASSERT: the next lines dereference out.end, which is empty when the action
        // returned normally. A failure here also ends the loop.
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->message, c.message) << c.what;
        EXPECT_EQ(out.end->exit_code, c.status) << c.what;
    }
}

// Pins the order inside the setters: they store first and check afterwards. After the stop, slot 3
// already holds 33 and position 9 already holds the refused 'x'.
TEST_F(RunSwitches, StoppingSettersHaveAlreadyStored) {
    Captured out = capture([&] { base::zvslog(true, 33, "x", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(slot(3), 33);

    run_capture::reset_run();
    out = capture([&] { base::zvssti("x", 3, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(at(9), 'x');

    run_capture::reset_run();
    // When switching off, neither the letter nor the unit is used: the same bad "x" does not stop
    // the run, and slot 3 keeps its reset value -1 instead of 33.
    base::zvslog(false, 33, "x", errmes);  // outch not looked at
    EXPECT_EQ(at(19), 'n');
    EXPECT_EQ(slot(3), -1);
}

// Same damaged letters as in the table of stops, but with an error already in the message. The
// getter must then answer "off", write 'n' over the bad letter and return, so that the first error
// is not hidden by a second one.
TEST_F(RunSwitches, TolerantGettersRepairWithoutStoppingAnErrorInProgress) {
    struct Case {
        const char* what;
        int pos;
        // True when the getter gave its "off" answer. The locals in the rows start at the opposite
        // value (true, 'u' or 'b'), so a getter that left its result alone would be caught.
        std::function<bool(std::string&)> negative_answer;
    };
    const std::vector<Case> cases = {
        {"zvsil", 8, [](std::string& e) { bool b = true; base::zvsil(b, e); return !b; }},
        {"zvsti", 9, [](std::string& e) { char c = 'u'; int u = 0; base::zvsti(c, u, e); return c == 'n'; }},
        {"zvtlf", 10, [](std::string& e) { bool b = true; base::zvtlf(b, e); return !b; }},
        {"zvsif", 11, [](std::string& e) { bool b = true; int u = 0; base::zvsif(b, u, e); return !b; }},
        {"zvclf", 12,
         [](std::string& e) { bool b = true, b2 = true; base::zvclf(b, b2, e); return !b && !b2; }},
        {"zvlog", 19, [](std::string& e) { char c = 'b'; int u = 0; base::zvlog(c, u, e); return c == 'n'; }},
        {"zvrpt", 23, [](std::string& e) { bool b = true; int u = 0; base::zvrpt(b, u, e); return !b; }},
        {"zvrec", 1, [](std::string& e) { bool b = true; base::zvrec(b, e); return !b; }},
    };
    for (const Case& c : cases) {
        // Puts the other switches back to their defaults, so each case has exactly one bad letter.
        run_capture::reset_run();
        set_at(c.pos, '?');
        std::string e = error_errmes;
        bool negative = false;
        const Captured out = capture([&] { negative = c.negative_answer(e); });
        EXPECT_FALSE(out.end) << c.what;
        EXPECT_TRUE(negative) << c.what;
        // The repair is made in the table, not just in the answer, so a later call finds a valid
        // letter.
        EXPECT_EQ(at(c.pos), 'n') << c.what;
        // The earlier error text must come through unchanged, padding included.
        EXPECT_EQ(e, error_errmes) << c.what;
    }
}

// Unlike the other getters with a bad letter, zvrec does not end the run even when the message is
// blank. It answers false, repairs the letter and leaves its error in errmes for the caller to act
// on.
TEST_F(RunSwitches, BadRecoveryLetterOnlyLeavesItsMessage) {
    set_at(1, '?');
    bool isrec = true;
    const Captured out = capture([&] { base::zvrec(isrec, errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_FALSE(isrec);
    EXPECT_EQ(at(1), 'n');
    // The text has 33 characters, so 37 blanks fill it up to the 70 of errmes.
    EXPECT_EQ(errmes, "E-UNEXPECTED VALUE OF ZVRCON(1:1)" + std::string(37, ' '));
    // Although the run goes on, the problem is shown on the terminal: a blank line, the routine's
    // name and then the message.
    EXPECT_EQ(out.terminal, std::vector<std::string>({" ", "   (ERROR RETURN FROM ROUTINE: ZVREC)",
                                                      "   (E-UNEXPECTED VALUE OF ZVRCON(1:1))"}));
}

// Makes four kinds of call that would each end the run with a blank message: an unknown action,
// bad letters to set, a duplicate under policy 'd' and a result text that is too short.
TEST_F(RunSwitches, ChecksAreSkippedWhileAnErrorIsReported) {
    std::string e = error_errmes;
    const Captured out = capture([&] {
        bool b = false;
        int u = 0;
        std::string n;
        base::zvdfro("xx", b, u, n, e);
        // The refused 'q' does not stay in the table: position 16 ends as 'd'. The 'o' call that
        // follows therefore meets the policy that normally stops the run, yet it just records 'y'
        // at position 18.
        char f = 'q', o = 'q';
        base::zvdphs('s', f, o, u, e);
        f = ' ';
        o = 'y';
        base::zvdphs('o', f, o, u, e);
        std::string c(3, ' ');
        base::zvccmp(c, e);
    });
    EXPECT_FALSE(out.end);
    EXPECT_EQ(at(16), 'd');  // repaired
    EXPECT_EQ(at(18), 'y');
    EXPECT_EQ(e, error_errmes);
}

TEST_F(RunSwitches, CreationEchoOffForTheScopeOnly) {
    // Both starting states are needed: a guard that simply switched the echo on again would pass
    // for true and fail for false.
    for (const bool was : {true, false}) {
        base::zvseci(was);
        try {
            // Must be a named object: an unnamed temporary would be destroyed at the end of this
            // statement and the echo would be back before the check.
            const base::creation_echo_off off(errmes);
            bool now = true;
            base::zveci(now, errmes);
            EXPECT_FALSE(now);
            // An int stands in for the exception that ends a run. Leaving the block this way runs
            // the guard's destructor before the handler is entered.
            throw 1;  // set back also when the scope is left by a stop
        } catch (int) {
        }
        // Starts at the opposite of the expected answer, so the getter must write it for the check
        // to pass.
        bool after = !was;
        base::zveci(after, errmes);
        EXPECT_EQ(after, was);
    }
}

// In the action the first character says what to do ('s' sets, '?' asks) and the second picks one
// of two separate entries, 'o' or 'e'.
TEST_F(RunSwitches, DeleteAtEndFiles) {
    bool dfro = false;
    int unit = 7;
    std::string name = "run.sl4";
    // With dfro false, the 7 and "run.sl4" are not kept, so the query gives the same -1000 and
    // blanks as a run where nothing was set.
    base::zvdfro("so", dfro, unit, name, errmes);  // switched off: unit and name are dropped
    std::string answer(12, '?');
    bool asked = true;
    int asked_unit = 0;
    base::zvdfro("?o", asked, asked_unit, answer, errmes);
    EXPECT_FALSE(asked);
    EXPECT_EQ(asked_unit, -1000);
    EXPECT_EQ(answer, std::string(12, ' '));

    dfro = true;
    unit = 8;
    name = "failed.sl4";
    base::zvdfro("se", dfro, unit, name, errmes);
    // Reuses the results of the previous query, so all three must be overwritten: true, 8 and the
    // ten-character name padded to twelve.
    base::zvdfro("?e", asked, asked_unit, answer, errmes);
    EXPECT_TRUE(asked);
    EXPECT_EQ(asked_unit, 8);
    EXPECT_EQ(answer, "failed.sl4  ");
    EXPECT_EQ(at(22), 'y');
    // Setting the 'e' entry must leave the 'o' entry switched off.
    base::zvdfro("?o", asked, asked_unit, answer, errmes);
    EXPECT_FALSE(asked);  // the two files are independent
}

TEST_F(RunSwitches, DuplicateHeadersKeepTheFirstFileName) {
    // Replaces the lookup of a unit's file name by a fixed table, so no real files are opened. An
    // empty optional stands for a failed inquiry. The fixture's TearDown removes it again.
    base::set_unit_name_inquirer([](int unit) -> std::optional<std::string> {
        if (unit == 3) {
            return "first.har";
        }
        if (unit == 4) {
            return "second.har";
        }
        return std::nullopt;
    });
    char policy = 'w';
    char occurred = 'n';
    int unit = 0;
    // Policy 'w' has to be set first; under the default 'd' the first duplicate reported below
    // would end the run.
    base::zvdphs('s', policy, occurred, unit, errmes);
    // Unit 5 has no name, so nothing is kept; unit 3 then supplies "first.har"; unit 4 must not
    // replace it. Putting 5 first shows that a failed inquiry does not use up the place of the
    // first file.
    for (int u : {5, 3, 4}) {  // the inquiry for unit 5 fails and keeps nothing
        // The policy goes in blank and comes back as the stored 'w', so action 'o' also tells the
        // caller which policy applies.
        policy = ' ';
        occurred = 'y';
        unit = u;
        base::zvdphs('o', policy, occurred, unit, errmes);
        EXPECT_EQ(policy, 'w');
    }
    // Blank on entry, which is the condition for action 'm' to put its own warning there.
    std::string message(70, ' ');
    const Captured out = capture([&] {
        char f = ' ', o = ' ';
        int u = 0;
        base::zvdphs('m', f, o, u, message);
    });
    const std::vector<std::string> expected = {
        " ",
        " %%WARNING. There have been duplicate headers on at least one file.",
        " First such file is",
        " first.har",
        " See the LOG file (if is one) for details.",
        " ",
    };
    EXPECT_EQ(out.terminal, expected);
    EXPECT_EQ(message, "W-Have been duplicate headers" + std::string(41, ' '));
}

TEST_F(RunSwitches, DuplicateMessageOnlyForWarnAndIgnore) {
    for (char policy : {'d', 'k', 'w', 'i'}) {
        run_capture::reset_run();
        char f = policy;
        char o = 'y';
        int u = 0;
        // Action 's' stores occurred 'y' directly and does not stop under 'd', unlike action 'o',
        // so all four policies can be tried with duplicates on record.
        base::zvdphs('s', f, o, u, errmes);
        // Already holds text, so action 'm' may print its lines but must not overwrite the earlier
        // warning.
        std::string message = "W-Earlier warning";
        const Captured out = capture([&] {
            char f2 = ' ', o2 = ' ';
            int u2 = 0;
            base::zvdphs('m', f2, o2, u2, message);
        });
        // For 'd' and 'k' nothing may reach the terminal, although duplicates are on record.
        const bool warns = policy == 'w' || policy == 'i';
        EXPECT_EQ(out.terminal.empty(), !warns) << policy;
        EXPECT_EQ(message, "W-Earlier warning") << policy;  // not blank: left alone
    }
}

TEST_F(RunSwitches, ClearedSwitchesAreAllUnset) {
    // Gives the tables something to lose, a letter and a delete-at-end entry, so that clearing
    // them has a visible effect.
    base::zvsapn("T");
    bool dfro = true;
    int unit = 5;
    std::string file = "x";
    base::zvdfro("so", dfro, unit, file, errmes);
    // Clearing is not the same as resetting: it leaves '?' in all 128 positions and -1 in the 50
    // slots checked, a state in which most getters would find a bad letter.
    base::clear_run_switches();
    EXPECT_EQ(std::string(base::zvrun.zvrcon.begin(), base::zvrun.zvrcon.end()), std::string(128, '?'));
    for (int s = 1; s <= 50; ++s) {
        EXPECT_EQ(slot(s), -1) << s;
    }
    base::reset_run_switches();
    // After the reset, slot 6 is -1000 and not -1, the same number zvdfro reports for a missing
    // file, and position 2 is blank and not '?'.
    EXPECT_EQ(slot(6), -1000);
    EXPECT_EQ(at(2), ' ');
}

}  // namespace
