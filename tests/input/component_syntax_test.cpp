// Component lists as text: lists of component numbers, argument lists and
// variables with argument lists, over the small model of component_model.h.

#include <gmock/gmock.h>

#include "component_model.h"
#include "input/component_syntax.h"
#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Apart from clcmpa, the parsers tested here take a list in steps: the action letter marks a line
// as the whole list ("w"), its start ("s"), a continuation ("c") or its end ("e"), and the
// caller's count and flags travel from call to call. list() wraps this for clcmp.
class ComponentSpecs : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Comes after the base SetUp, which resets the input modules, so that a list left open by
        // one test is not carried into the next.
        input::reset_component_parsers();
    }

    struct Parsed {
        Outcome o;
        std::vector<int> numbers;
        bool ok = false;
        bool isinc = false;
        bool fndend = false;
        int endpos = 0;
    };
    // Parses the lines of one list: "s" for the first, "c" between, last for the last.
    static Parsed list(const std::vector<std::string>& lines, input::list_end how, bool dupok = false,
                       const std::string& last = "e") {
        Parsed p;
        std::vector<int> comp(20, 0);
        // Declared outside the loop so that the count goes on from line to line: with {"1 2", "-
        // 4"} the second call builds on the numbers of the first.
        int nsofar = 0;
        p.o = run([&] {
            std::string errmes;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // A single line gives "w", and last then plays no part. {"1 2", "3"} gives "s" and
                // then last: "e" closes the list, while "c" leaves it to the parser to find the
                // end.
                const std::string action = lines.size() == 1 ? "w" : i == 0 ? "s" : i + 1 == lines.size() ? last : "c";
                input::clcmp(action, lines[i], "DCOMP", comp, 0, how, nsofar, p.ok, p.isinc, p.fndend, p.endpos,
                             dupok, errmes);
                if (!p.ok) {
                    break;
                }
            }
        });
        // Cuts off the unused zeros behind the count. The max keeps a negative count from handing
        // assign an end that lies before its beginning.
        p.numbers.assign(comp.begin(), comp.begin() + std::max(nsofar, 0));
        return p;
    }
    // Each of these three helpers sets one ending rule and leaves the rest at their defaults. A
    // list_end with no rule set stops the run, as the second call in
    // TooManyComponentsForTheVariableStopTheRun shows.
    static input::list_end endni() {
        input::list_end h;
        h.endni = true;
        return h;
    }
    static input::list_end endsco() {
        input::list_end h;
        h.endsco = true;
        return h;
    }
    static input::list_end exactly(int n) {
        input::list_end h;
        h.ntot = n;
        return h;
    }
};

TEST_F(ComponentSpecs, ListsOfComponentNumbers) {
    struct Case {
        std::string line;
        std::vector<int> numbers;
        bool isinc;
    };
    // Blanks and commas both separate numbers, and blanks around the dash do not matter, so "1 3
    // -5,8" reads as 1, 3 to 5, 8. A single number counts as increasing; 5, 3 does not.
    const std::vector<Case> cases{
        {"1 3-5, 8", {1, 3, 4, 5, 8}, true},
        {"1 3 -5,8", {1, 3, 4, 5, 8}, true},
        {"3 - 5", {3, 4, 5}, true},
        {"5 3", {5, 3}, false},
        {"3,4", {3, 4}, true},
        {"1-2,3", {1, 2, 3}, true},
        {"7", {7}, true},
    };
    for (const auto& c : cases) {
        const Parsed p = list({c.line}, endsco());
        EXPECT_TRUE(p.ok) << c.line << p.o.out;
        EXPECT_THAT(p.numbers, ElementsAreArray(c.numbers)) << c.line;
        EXPECT_EQ(p.isinc, c.isinc) << c.line;
    }
}

TEST_F(ComponentSpecs, ListErrorsShowTheLineAMarkerAndAMessage) {
    struct Case {
        std::string line;
        input::list_end how;
        int pos;  // where the "?" stands under the line
        std::string message;
    };
    // Positions count from 1. In "2 4 2" the repeated 2 is character 5; in "3-" the missing number
    // would be character 3, one past the end of the line.
    const std::vector<Case> cases{
        {"3-1", endni(), 3, " Input of the form M - N is only accepted if M is less than or equal to N."},
        {"2 4 2", endni(), 5, " Number 2 is duplicated."},
        {"1-4 3", endni(), 5, " Number 3 is duplicated."},
        {",3", endni(), 1, " Expecting an integer."},
        {"3,,4", endni(), 3, " Expecting an integer."},
        {"1-2,,3", endni(), 5, " Expecting an integer."},
        {"3-", endni(), 3, " Expecting an integer."},
        {"1-2 x", endsco(), 5, " Expecting ',' or an integer."},
        {"3 - ;", endsco(), 5, " Expecting an integer."},
    };
    for (const auto& c : cases) {
        const Parsed p = list({c.line}, c.how);
        EXPECT_FALSE(p.ok) << c.line;
        EXPECT_FALSE(p.o.stopped()) << c.line;
        // The line is printed after one blank, so pos blanks put the "?" right under character
        // pos: for "2 4 2" both the last 2 and the marker stand in column 6. The messages in the
        // table bring a blank of their own, hence two before the text.
        EXPECT_THAT(p.o.out, HasSubstr(" " + c.line + "\n" + std::string(static_cast<std::size_t>(c.pos), ' ') + "?\n " + c.message + "\n")) << c.line << "\n"
                                                                                                   << p.o.out;
    }
}

TEST_F(ComponentSpecs, ListsOverSeveralLinesAndTheirEnds) {
    // "1 2" then "- 4": the pending number becomes the start of a range
    Parsed p = list({"1 2", "- 4"}, endsco());
    EXPECT_TRUE(p.ok) << p.o.out;
    EXPECT_THAT(p.numbers, ElementsAreArray({1, 2, 3, 4}));

    // with endni, a word that is not a number ends the list, and endpos points at it
    p = list({"3 p_y"}, endni(), false, "c");
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.fndend);
    EXPECT_EQ(p.endpos, 3);
    EXPECT_THAT(p.numbers, ElementsAreArray({3}));

    // with endsco, the position after the ";"
    p = list({"4 6 ; more"}, endsco());
    EXPECT_TRUE(p.fndend);
    // The ";" of "4 6 ; more" is character 5, so the caller can read on from 6; the word behind it
    // raises no error.
    EXPECT_EQ(p.endpos, 6);
    EXPECT_THAT(p.numbers, ElementsAreArray({4, 6}));

    // exactly ntot numbers: a fourth one is refused
    p = list({"1 2 3 4"}, exactly(3));
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.o.has(" Expected 3 integers but found 4."));
    p = list({"1 2", "3"}, exactly(3), false, "c");
    EXPECT_TRUE(p.ok);
    // The third number completes the list during a "c" call, so fndend is set without an "e" call.
    EXPECT_TRUE(p.fndend);
    EXPECT_THAT(p.numbers, ElementsAreArray({1, 2, 3}));

    // duplicates accepted on request
    p = list({"2 2"}, endsco(), true);
    EXPECT_TRUE(p.ok);
    EXPECT_THAT(p.numbers, ElementsAreArray({2, 2}));
}

TEST_F(ComponentSpecs, TooManyComponentsForTheVariableStopTheRun) {
    std::vector<int> comp(3, 0);
    int nsofar = 0;
    bool ok = false, isinc = false, fndend = false;
    int endpos = 0;
    std::string errmes;
    const Outcome o = run([&] {
        input::clcmp2("w", "1-5", true, "p_x", 3, "DCOMP", comp, 0, endsco(), nsofar, ok, isinc, fndend, endpos,
                      false, errmes);
    });
    EXPECT_EQ(o.message(), "E-Too many components specified");
    EXPECT_TRUE(o.has("You have specified at least 5 components of"));
    EXPECT_TRUE(o.has("variable 'p_x' but this only has 3 components."));

    // No ending rule is set here, so the run stops although "1" is a good list. Exit code 4 sets
    // this wrong use of the call apart from the code 1 that clcmpa gives for bad input.
    const Outcome bad = run([&] {
        input::list_end none;
        input::clcmp2("w", "1", false, "", 0, "DCOMP", comp, 0, none, nsofar, ok, isinc, fndend, endpos, false,
                      errmes);
    });
    EXPECT_EQ(bad.message(), "E-NTOT,ENDNI,ENDSCO problem");
    EXPECT_EQ(bad.exit_code(), 4);
}

TEST_F(ComponentSpecs, ArgumentLists) {
    const component_model m;
    struct Case {
        std::string action;
        std::string line;
        bool argeok;
        bool syntok;
        bool argok;
        // Set numbers counted from 1: COM is 1 and REG is 2. A 0 stands for an element name or an
        // argument that was refused.
        std::vector<int> arg;
        std::string message;  // expected in the output ("" for none)
    };
    // syntok judges the form and argok the meaning, so they can fail separately: "(COM" fails the
    // first, "(XYZ,REG)" the second, and the element name without its closing quote fails both.
    const std::vector<Case> cases{
        {"w", "(COM,REG)", false, true, true, {1, 2}, ""},
        {"w", "( com , \"south\" )", true, true, true, {1, 0}, ""},
        {"w", "(COM REG)", false, false, true, {1}, "Expected ',' or ')'."},
        {"w", "(COM", false, false, true, {1}, "Expecting ')' to end arguments"},
        {"w", "(", false, false, true, {}, "Expecting set followed by ')' to end arguments"},
        {"w", "(", true, false, true, {}, "Expecting set/element followed by ')' to end arguments"},
        {"w", "(XYZ,REG)", false, true, false, {0, 2}, "Unknown set name 'XYZ'."},
        {"w", "(\"food\")", false, true, false, {0}, "Element names not allowed here"},
        {"w", "(\"abcdefghijklm\")", true, true, false, {0}, "Element names are restricted to 12 characters."},
        {"w", "(\"food)", true, false, false, {}, "Element name must begin and end with \" and contain no spaces."},
        {"w", "(COM,REG,COM)", false, true, false, {1, 2}, "Too many arguments. At most 2 are allowed."},
        {"w", "COM)", false, false, true, {}, "Expecting '('."},
        {"w", "(3)", false, false, true, {}, "Expecting a set name"},
    };
    for (const auto& c : cases) {
        std::vector<int> arg(2, 0);
        std::vector<std::string> arge(2);
        // clas writes through out into arg and arge, which the checks below read directly, so both
        // vectors must live as long as out. Their two places match the limit of 2 arguments in the
        // call.
        input::clas_result out{0, arg, arge};
        bool syntok = false, argok = false, fndend = false;
        int endpos = 0;
        std::string errmes;
        const Outcome o = run([&] {
            input::clas(c.action, c.line, 4, m.stnam, c.argeok, 2, out, syntok, argok, fndend, endpos, false, errmes);
        });
        ASSERT_FALSE(o.stopped()) << c.line;
        EXPECT_EQ(syntok, c.syntok) << c.line;
        EXPECT_EQ(argok, c.argok) << c.line;
        if (c.syntok && c.argok) {
            EXPECT_TRUE(fndend) << c.line;
            EXPECT_EQ(out.narg, static_cast<int>(c.arg.size())) << c.line;
        }
        for (std::size_t k = 0; k < c.arg.size(); ++k) {
            // An expected 0 is compared just for good lists. For "(XYZ,REG)" argument 1 is passed
            // over but argument 2 must be 2, which shows that parsing goes on after an unknown
            // name.
            if (c.arg[k] != 0 || (c.syntok && c.argok)) {
                EXPECT_EQ(arg[k], c.arg[k]) << c.line << " argument " << k + 1;
            }
        }
        if (!c.message.empty()) {
            EXPECT_TRUE(o.has(c.message)) << c.line << "\n" << o.out;
        } else {
            EXPECT_EQ(o.out, "") << c.line;
        }
    }
}

TEST_F(ComponentSpecs, ArgumentListOverSeveralCallsAndTheElementSetForm) {
    const component_model m;
    std::vector<int> arg(3, 0);
    std::vector<std::string> arge(3);
    input::clas_result out{0, arg, arge};
    bool syntok = false, argok = false, fndend = false;
    int endpos = 0;
    std::string errmes;
    input::clas("s", "(\"food\":COM,", 4, m.stnam, true, 3, out, syntok, argok, fndend, endpos, true, errmes);
    EXPECT_FALSE(fndend);
    input::clas("c", "REG )", 4, m.stnam, true, 3, out, syntok, argok, fndend, endpos, true, errmes);
    EXPECT_TRUE(syntok && argok && fndend);
    // Counted within the second line alone: the ")" of "REG )" is character 5. Here endpos is the
    // closing sign itself, whereas clcmp gives the position after its ";".
    EXPECT_EQ(endpos, 5);
    EXPECT_EQ(out.narg, 2);
    // An element given with its set is stored as minus the set number, here -1 for COM, and its
    // name is padded with blanks to 12 characters.
    EXPECT_EQ(arg[0], -1);
    EXPECT_EQ(arge[0], "food        ");
    EXPECT_EQ(arg[1], 2);
}

TEST_F(ComponentSpecs, VariablesWithArgumentLists) {
    const component_model m;
    const auto t = m.tables();
    struct Case {
        std::string vname;
        std::vector<int> arg;
        std::vector<std::string> arge;
        std::vector<int> comps;
        bool isinc;
    };
    // p_x runs over COM (3 elements) and REG (2), with the first argument fastest, so component =
    // i + 3 * (j - 1). COM with "south" has j = 2 and i from 1 to 3: 4, 5, 6. "FOOD" with REG has
    // i = 2 and j from 1 to 2: 2, 5. A variable without arguments has the single component 1.
    const std::vector<Case> cases{
        {"p_x", {1, 0}, {"", "south"}, {4, 5, 6}, true},
        {"P_X", {3, 2}, {"", ""}, {2, 3, 5, 6}, true},
        {"p_x", {4, 0}, {"", "north"}, {3}, true},  // MFG1 in FOODS in COM
        {"p_x", {0, 2}, {"FOOD", ""}, {2, 5}, true},
        {"gdp", {}, {}, {1}, true},
        {"q_y", {2, 1}, {"", ""}, {1, 2, 3, 4, 5, 6}, true},
    };
    for (const auto& c : cases) {
        std::vector<int> comps(10, 0);
        int ncmp = 0;
        bool argok = false, isinc = false;
        std::string errmes;
        const Outcome o = run([&] {
            input::clcmpa(c.vname, 7, static_cast<int>(c.arg.size()), c.arg, c.arge, t, m.names(), "MMCOMP", 1, comps,
                          ncmp, argok, isinc, errmes);
        });
        ASSERT_FALSE(o.stopped()) << c.vname << o.out;
        EXPECT_TRUE(argok) << c.vname;
        // The 1 passed before comps is the place where storing starts, so the numbers lie from
        // comps[1] on.
        EXPECT_EQ(std::vector<int>(comps.begin() + 1, comps.begin() + 1 + ncmp), c.comps) << c.vname;
        EXPECT_EQ(isinc, c.isinc) << c.vname;
    }
}

TEST_F(ComponentSpecs, VariableArgumentErrors) {
    const component_model m;
    const auto t = m.tables();
    struct Case {
        std::string vname;
        std::vector<int> arg;
        std::vector<std::string> arge;
        std::string message;
    };
    const std::vector<Case> cases{
        {"p_z", {1}, {""}, " Unknown variable 'p_z'."},
        {"p_x", {2}, {""}, " Expected 2 arguments for variable 'p_x', but found 1."},
        {"p_x", {2, 1}, {"", ""},
         " Argument number 1 of variable 'p_x' is 'REG'.\n   This is not a subset of the required set 'COM'."},
        {"p_x", {0, 2}, {"east", ""},
         " Argument number 1 of variable 'p_x' is '\"east\"'.\n   This is not an element of the required set 'COM'."},
    };
    for (const auto& c : cases) {
        std::vector<int> comps(10, 0);
        int ncmp = 0;
        // Starts as true so that the false checked at the end must come from clcmpa.
        bool argok = true, isinc = false;
        std::string errmes;
        // The case before this one left recovery mode on; without setting batch mode again the
        // first call would not stop.
        base::zvsrec(false);
        Outcome o = run([&] {
            input::clcmpa(c.vname, 7, static_cast<int>(c.arg.size()), c.arg, c.arge, t, m.names(), "MMCOMP", 0, comps,
                          ncmp, argok, isinc, errmes);
        });
        EXPECT_EQ(o.exit_code(), 1) << c.vname;
        EXPECT_EQ(o.message(), "E-Unexpected input in non-recovery mode") << c.vname;
        EXPECT_TRUE(o.has(c.message)) << c.vname << "\n" << o.out;
        // in recovery mode the caller hears of it and goes on
        base::zvsrec(true);
        o = run([&] {
            input::clcmpa(c.vname, 7, static_cast<int>(c.arg.size()), c.arg, c.arge, t, m.names(), "MMCOMP", 0, comps,
                          ncmp, argok, isinc, errmes);
        });
        EXPECT_FALSE(o.stopped());
        EXPECT_FALSE(argok);
    }
}

TEST_F(ComponentSpecs, LevelsNamesStandForTheirVariablesOnRequest) {
    const component_model m;
    const auto t = m.tables();
    std::vector<int> comps(10, 0);
    int ncmp = 0;
    bool argok = false, isinc = false;
    std::string errmes;
    const std::vector<int> arg{2};
    const std::vector<std::string> arge{""};
    const Outcome o = run([&] {
        input::clcmpa("Y", 7, 1, arg, arge, t, m.names(true), "MMCOMP", 0, comps, ncmp, argok, isinc, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    // Set 2 is REG, which has two elements, hence two components. The request is the true given to
    // names(), which the other tests leave out.
    EXPECT_EQ(ncmp, 2);
}

}  // namespace
}  // namespace input_test
