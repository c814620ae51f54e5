// The rules on names: legality by kind (zvchname, zvchname2), the first pair
// of equal strings in a list (zvcda), and the split of element names that
// carry a long form (jwhlngelt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/dup_table.h"
#include "base/fixed_text.h"
#include "data/name_rules.h"
#include "tests/data/expression_fixture.h"

namespace data_test {
namespace {

using NameRules = ExpressionFixture;

// The leading blank matters: a case puts the kind straight in front, so "Set element" plus this
// text is the whole expected message.
const std::string only_printable =
    " names must contain only printable characters and must not contain quote \" or exclamation mark ! or "
    "square brackets [ or ].";
const std::string only_letters = " names can contain only letters, digits, \"_\" or \"@\".";

// One call of zvchname with the outcome it must have. The outcome is held in the message alone, so
// a row cannot expect a refusal without also giving its text.
struct NameCase {
    std::string kind;
    std::string name;
    // Asks for the check on letters, digits, "_" and "@", as the two "c-1" rows show. The rules on
    // the first letter, on length and on the printable characters of set elements hold even when
    // this is false.
    bool checkchars;
    std::string message;  // empty: legal
};

// A name that breaks several rules gets one message, and the first letter is judged before the
// length. The upper case of the message's first letter is made from the kind, while the rest of
// the kind keeps its spelling: "logical file" gives "Logical file", "Logical File" stays as it is.
TEST_F(NameRules, NamesAreJudgedByTheRulesOfTheirKind) {
    // The case of the kind can choose the rule. Thirteen characters are refused for "Set element"
    // but accepted for "set element", which has no limit on length, though both share the rule on
    // printable characters.
    const std::vector<NameCase> cases = {
        // A one-letter name is legal for every kind.
        {"coefficient", "c", true, ""},
        {"variable", "v", true, ""},
        {"linear variable", "v", true, ""},
        {"levels variable", "v", true, ""},
        {"equation", "e", true, ""},
        {"complementarity", "c", true, ""},
        {"set", "s", true, ""},
        {"logical file", "f", true, ""},
        {"Set element", "e", true, ""},
        {"set element", "e", true, ""},
        // The first character must be a letter, whatever the kind.
        {"set", "1abc", false, "Set names must begin with a letter."},
        {"variable", "_x", true, "Variable names must begin with a letter."},
        {"coefficient", " x", false, "Coefficient names must begin with a letter."},
        {"equation", "", false, "Equation names must begin with a letter."},
        {"set element", "9", false, "Set element names must begin with a letter."},
        {"set", "1bcdefghijklmnopq", false, "Set names must begin with a letter."},  // first failing rule only
        // Lengths by kind; trailing blanks do not count.
        {"Set element", "abcdefghijklm", false, "Set element names are restricted to 12 characters."},
        {"set element", "abcdefghijklm", false, ""},
        {"logical file", "abcdefghijklmnopqrst", true, ""},
        {"logical file", "abcdefghijklmnopqrstu", true, "Logical file names are restricted to 20 characters."},
        {"Logical File", "abcdefghijklmnopqrstu", true, "Logical File names are restricted to 20 characters."},
        {"complementarity", "abcdefghijk", true, "Complementarity names are restricted to 10 characters."},
        {"levels variable", "abcdefghijklm", true, "Levels variable names are restricted to 12 characters."},
        {"variable", "abcdefghijklmno", true, ""},
        {"linear variable", "abcdefghijklmnop", true, "Linear variable names are restricted to 15 characters."},
        {"equation", "abcdefghijklmnopqrstu", true, "Equation names are restricted to 20 characters."},
        {"set", "abcdefghijkl      ", true, ""},
        // Set elements: printable characters other than " ! [ ].
        {"Set element", "a-b", true, ""},
        {"Set element", "a b", true, ""},
        {"Set element", "a!b", false, "Set element" + only_printable},
        {"Set element", "a[1]", false, "Set element" + only_printable},
        {"Set element", "a]", false, "Set element" + only_printable},
        {"set element", "a\"b", false, "Set element" + only_printable},
        {"set element", "a\tb", false, "Set element" + only_printable},
        // Other kinds: letters, digits, "_" and "@" when asked.
        {"coefficient", "c-1", false, ""},
        {"coefficient", "c-1", true, "Coefficient" + only_letters},
        {"coefficient", "c_1@x", false, ""},
        {"coefficient", "c_1@x", true, ""},
        {"set", "a b", true, "Set" + only_letters},
    };
    for (const NameCase& c : cases) {
        bool isok = false;
        // Starts empty because a legal name leaves the message untouched, so one comparison with
        // the row's text serves both outcomes.
        std::string message;
        std::string errmes;
        data::zvchname(c.kind, c.name, c.checkchars, isok, message, errmes);
        EXPECT_EQ(isok, c.message.empty()) << c.kind << " " << c.name;
        EXPECT_EQ(message, c.message) << c.kind << " " << c.name;
    }
}

// The message is both input and output: the length it has on entry decides how far the text is
// padded with blanks.
TEST_F(NameRules, MessageFillsTheCallersBufferAndALegalNameLeavesItAlone) {
    bool isok = true;
    std::string message(40, '*');
    std::string errmes;
    data::zvchname("set", "1", false, isok, message, errmes);
    EXPECT_FALSE(isok);
    // The text has 35 characters, so five blanks must replace the last of the 40 asterisks.
    EXPECT_EQ(message, base::pad_to("Set names must begin with a letter.", 40));
    // A buffer shorter than the message takes it whole.
    message.assign(10, '*');
    data::zvchname("set", "1", false, isok, message, errmes);
    EXPECT_EQ(message, "Set names must begin with a letter.");
    // The buffer still holds the refusal from the call before, and a legal name does not clear it.
    // A caller must therefore look at isok before using the message.
    data::zvchname("set", "a", false, isok, message, errmes);
    EXPECT_TRUE(isok);
    EXPECT_EQ(message, "Set names must begin with a letter.");
}

// zvchname2 takes the limit from its caller. With 0 or -1 the 16-character names pass, so neither
// value is taken as a real length. For "set element" even a positive limit is ignored: eight
// characters pass under a limit of 5, where "Set element" is refused.
TEST_F(NameRules, CallersMaximumLengthHoldsExceptForUnlimitedElements) {
    struct LengthCase {
        std::string kind;
        std::string name;
        int maxlength;
        std::string message;
    };
    const std::vector<LengthCase> cases = {
        {"set", "abcd", 3, "Set names are restricted to 3 characters."},
        {"set", "abcdefghijklmnop", 0, ""},
        {"coefficient", "abcdefghijklmnop", -1, ""},
        {"set element", "abcdefgh", 5, ""},
        {"Set element", "abcdefgh", 5, "Set element names are restricted to 5 characters."},
    };
    for (const LengthCase& c : cases) {
        bool isok = false;
        std::string message;
        std::string errmes;
        data::zvchname2(c.kind, c.name, true, c.maxlength, isok, message, errmes);
        EXPECT_EQ(isok, c.message.empty()) << c.kind << " " << c.maxlength;
        EXPECT_EQ(message, c.message) << c.kind << " " << c.maxlength;
    }
}

// Kinds are matched by exact spelling, so "SET ELEMENT" is unknown although two other spellings
// are accepted. The kind of 21 characters stops with a message of its own about length instead of
// being reported as unknown. The name "a" is legal throughout, which leaves the kind as the only
// cause.
TEST_F(NameRules, UnknownKindsStopTheRun) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SET ELEMENT", "E-Unexpected TypeString: SET ELEMENT"},
        {"parameter", "E-Unexpected TypeString: parameter"},
        {"abcdefghijklmnopqrstu", "E-MaxLenTypeString is too small"},
    };
    for (const auto& [kind, stop] : cases) {
        // The copy kind = kind is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        const Captured cap = run([&, kind = kind] {
            bool isok = false;
            std::string message;
            std::string errmes;
            data::zvchname(kind, "a", false, isok, message, errmes);
        });
        EXPECT_EQ(cap.exit_code(), 4) << kind;
        EXPECT_EQ(cap.message(), stop);
    }
}

// ---- duplicates -------------------------------------------------------------------

struct DupCase {
    std::vector<std::string> list;
    // How many leading characters are compared: "ABC" and "ABD" are a pair at 2 and differ at 3.
    int length;
    bool ignorecase;
    // Positions count from 1, which is what frees 0 to mean that there is no pair.
    int duppos1, duppos2;  // 0 and 0: none
};

// The first pair is the one completed earliest going down the list. In a, b, c, b, a the second b
// at position 4 is met before the second a at 5, so the answer is 2 and 4, not 1 and 5.
TEST_F(NameRules, FirstFindsTheFirstPairAndReleasesItsTable) {
    const std::vector<DupCase> cases = {
        {{"AGR", "mfg", "Agr"}, 12, true, 1, 3},
        {{"AGR", "mfg", "Agr"}, 12, false, 0, 0},
        {{"ABC", "ABD"}, 2, true, 1, 2},
        {{"ABC", "ABD"}, 3, true, 0, 0},
        {{"a", "b", "c", "b", "a"}, 12, true, 2, 4},
        {{"x"}, 12, true, 0, 0},
        {{}, 12, true, 0, 0},
    };
    for (const DupCase& c : cases) {
        std::vector<std::string> list;
        for (const std::string& s : c.list) list.push_back(base::pad_to(s, 12));
        // The start values are ones that no row without a pair expects, so such a row passes only
        // if zvcda itself writes false, 0 and 0.
        bool isdup = !false;
        int p1 = -1;
        int p2 = -1;
        std::string errmes;
        data::zvcda("first", static_cast<int>(list.size()), list, c.length, c.ignorecase, isdup, p1, p2, errmes);
        EXPECT_EQ(isdup, c.duppos1 != 0) << c.list.size();
        EXPECT_EQ(p1, c.duppos1);
        EXPECT_EQ(p2, c.duppos2);
        // Action "first" leaves no table behind, whether or not it found a pair and even for an
        // empty list, so no dallhst call follows.
        EXPECT_EQ(base::zvdup1.lenhashtable, 0);
    }
}

TEST_F(NameRules, StringsWithoutTheirTrailingBlanksCompareAsPadded) {
    const std::vector<std::string> list = {"x", "abc", "ABC"};
    bool isdup = false;
    int p1 = 0;
    int p2 = 0;
    std::string errmes;
    // The compared length of 12 is more than any of these strings holds; the missing characters
    // count as blanks, so "abc" and "ABC" still match.
    data::zvcda("first", 3, list, 12, true, isdup, p1, p2, errmes);
    EXPECT_TRUE(isdup);
    EXPECT_EQ(p1, 2);
    EXPECT_EQ(p2, 3);
}

// The search keeps its place between calls, so the steps depend on their order and on the same
// list being passed. A later repeat is paired with the first occurrence: the a at 5 goes with 1,
// not with the A at 3, so three equal strings give two pairs.
TEST_F(NameRules, AllContinueYieldsTheLaterPairsOneByOne) {
    const std::vector<std::string> list = {"a", "b", "A", "B", "a"};
    struct Step {
        const char* action;
        bool isdup;
        int p1, p2;
    };
    const std::vector<Step> steps = {
        {"allfirst", true, 1, 3},
        {"allcontinue", true, 2, 4},
        {"allcontinue", true, 1, 5},
        {"allcontinue", false, 0, 0},
        // after a call that found none, nothing is left to search
        {"allcontinue", false, 0, 0},
    };
    for (const Step& s : steps) {
        bool isdup = !s.isdup;
        int p1 = -1;
        int p2 = -1;
        std::string errmes;
        data::zvcda(s.action, 5, list, 12, true, isdup, p1, p2, errmes);
        EXPECT_EQ(isdup, s.isdup) << s.action << " " << s.p2;
        EXPECT_EQ(p1, s.p1);
        EXPECT_EQ(p2, s.p2);
        EXPECT_GT(base::zvdup1.lenhashtable, 0) << "the table stays for the caller";
    }
    // Reaching the end of the search does not release the table; it still has its length of 15 for
    // the five names.
    EXPECT_EQ(base::zvdup1.lenhashtable, 15);
    std::string errmes;
    // The table lives in base::zvdup1, outside this test, so whoever asked for "allfirst" has to
    // give it up once done.
    base::dallhst(errmes);
}

// When "allfirst" finds no pair, its table covers the whole list and can serve as an index. The
// look-ups ignore case, so "EU" finds "eu" at position 2.
TEST_F(NameRules, AllFirstWithoutAPairKeepsEveryNameForLookUps) {
    const std::vector<std::string> list = {"usa", "eu", "row"};
    bool isdup = true;
    int p1 = 0;
    int p2 = 0;
    std::string errmes;
    data::zvcda("allfirst", 3, list, 12, true, isdup, p1, p2, errmes);
    ASSERT_FALSE(isdup);
    for (const auto& [name, pos] : std::vector<std::pair<std::string, int>>{{"EU", 2}, {"ROW", 3}, {"jp", 0}}) {
        int found = 0;
        int stat = 0;
        int skips = 0;
        base::zvhashpr(name, list, 3, 12, 12, true, base::zvdup1.hashtable, base::zvdup1.lenhashtable, found, stat,
                       skips, errmes);
        EXPECT_EQ(stat, pos != 0 ? 1 : 0) << name;
        // The position is checked only for names in the list; for "jp" the zero status is the
        // whole answer.
        if (pos != 0) {
            EXPECT_EQ(found, pos);
        }
    }
    base::dallhst(errmes);
}

TEST_F(NameRules, DuplicateFinderStops) {
    const std::vector<std::string> list = {"a"};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"allcontinue", "E-PreviousAction problem"},
        {"fred", "E-Unexpected Action: fred"},
    };
    for (const auto& [action, stop] : cases) {
        // zvcda remembers its previous action across calls, so this clears it; "allcontinue" then
        // has no earlier search to go on with, whatever ran before.
        data::reset_zvcda();
        const Captured cap = run([&, action = action] {
            bool isdup = false;
            int p1 = 0;
            int p2 = 0;
            std::string errmes;
            data::zvcda(action, 1, list, 12, true, isdup, p1, p2, errmes);
        });
        EXPECT_EQ(cap.exit_code(), 4);
        EXPECT_EQ(cap.message(), stop);
    }
    // "allcontinue" after a "first" has no table to go on with.
    data::reset_zvcda();
    bool isdup = false;
    int p1 = 0;
    int p2 = 0;
    std::string errmes;
    data::zvcda("first", 1, list, 12, true, isdup, p1, p2, errmes);
    const Captured cap = run([&] { data::zvcda("allcontinue", 1, list, 12, true, isdup, p1, p2, errmes); });
    EXPECT_EQ(cap.message(), "E-PreviousAction problem");
}

TEST_F(NameRules, ProbeCountIsShownUnderItsDebugOption) {
    const std::vector<std::string> list = {"a", "b"};
    bool isdup = false;
    int p1 = 0;
    int p2 = 0;
    std::string errmes;
    Captured cap = run([&] { data::zvcda("first", 2, list, 12, true, isdup, p1, p2, errmes); });
    // With the option off the search must print nothing, so the single line expected below comes
    // from the switch.
    EXPECT_TRUE(cap.lines.empty()) << cap.text();
    base::kydebg.DEBG[184] = 1;
    cap = run([&] { data::zvcda("first", 2, list, 12, true, isdup, p1, p2, errmes); });
    ASSERT_EQ(cap.lines.size(), 1u) << cap.text();
    // rfind with position 0 tests for a prefix. The number of skips itself is left open, and only
    // the text around it is fixed.
    EXPECT_EQ(cap.lines[0].rfind(" [ZVCDA. SKIPS=", 0), 0u) << cap.lines[0];
    EXPECT_EQ(cap.lines[0].back(), ']');
}

// ---- long forms -------------------------------------------------------------------

TEST_F(NameRules, LongFormsSplitAtTheFirstColons) {
    struct SplitCase {
        std::string name;
        std::string shortname, longname;
    };
    // The first ":::" splits the name, and any later colons stay in the long form. Only without a
    // ":::" does "::" count: "AB::CD" gives the short form "AB" and the long form "AB:CD", with
    // one colon dropped. With neither, the whole name serves as both. The short form is cut to 12
    // characters and the long form to 40, so 45 letters u become 40.
    const std::vector<SplitCase> cases = {
        {"REG:::Region of the world", "REG", "Region of the world"},
        {"AB::CD", "AB", "AB:CD"},
        {"REG:::", "REG", ""},
        {"abcdefghijklmnopqrs", "abcdefghijkl", "abcdefghijklmnopqrs"},
        {"averyveryverylongname:::x", "averyveryver", "x"},
        {"a::b:::c", "a::b", "c"},
        {"a:::b:::c", "a", "b:::c"},
        {"usa:::" + std::string(45, 'u'), "usa", std::string(40, 'u')},
        {"plain", "plain", "plain"},
    };
    for (const SplitCase& c : cases) {
        // Both results are filled with asterisks first, so anything not overwritten would show.
        // "REG" must come back followed by nine blanks, and the empty long form of "REG:::" as
        // forty blanks.
        std::string shortname(12, '*');
        std::string longname(40, '*');
        std::string errmes;
        data::jwhlngelt(c.name, shortname, longname, errmes);
        EXPECT_EQ(shortname, base::pad_to(c.shortname, 12)) << c.name;
        EXPECT_EQ(longname, base::pad_to(c.longname, 40)) << c.name;
    }
}

}  // namespace
}  // namespace data_test
