// compat: an earlier file's variable list against the current model's.

#include "closure/compat.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "tests/input/input_fixture.h"

namespace compat_test {

using ::testing::HasSubstr;
using ::testing::Not;

class Compat : public input_test::InputTest {
protected:
    void TearDown() override {
        base::reset_termination();  // a stop passed over is remembered until the run ends
        InputTest::TearDown();
    }
};

// A message as the terminal shows it: every line starts with a blank.
std::string shown(const std::string& message) {
    // For example "a\nb" becomes " a\n b". A message ending in a newline gains a final blank,
    // which matches the first blank of the line printed after it.
    std::string out = " ";
    for (char ch : message) {
        out += ch;
        if (ch == '\n') {
            out += ' ';
        }
    }
    return out;
}

TEST_F(Compat, DifferencesAndTheirReports) {
    // Each case gives the old file's names and lengths; row stays empty where the lists agree and
    // nothing is printed.
    struct Case {
        std::string what;
        std::vector<std::string> oldvar;
        std::vector<int> oldvec;
        std::string reply;
        std::string row;  // the row of the difference, as printed
    };
    // The current model stays fixed at these five variables while the old lists vary. In the
    // second case the old list differs twice, in the name at 3 and in the length of tax at 5, and
    // the report must stop at the first.
    const std::vector<std::string> var{"p_x", "gdp", "p_y", "q_y", "tax"};
    const std::vector<int> vectle{6, 1, 2, 6, 1};
    const std::vector<Case> cases{
        {"letter case", {"P_X", "GDP   ", "p_Y", "q_y", "TAX"}, {6, 1, 2, 6, 1}, "ok", ""},
        {"name at 3 before length at 5", {"p_x", "gdp", "p_z", "q_y", "tax"}, {6, 1, 2, 6, 4}, "no",
         " The environment read from the file indicates that\n   variable number 3 has name 'p_z'\n"
         " but in the current model\n   variable number 3 has name 'p_y'."},
        {"length", {"p_x", "gdp", "p_y", "q_y", "tax"}, {6, 1, 2, 5, 1}, "no",
         " The environment read from the file indicates that\n   variable 'q_y' has length 5\n"
         " but in the current model\n   variable 'q_y' has length 6."},
        {"count", {"p_x", "gdp", "p_y", "q_y"}, {6, 1, 2, 6}, "no",
         " The environment read from the file indicates there are\n   4 vector variables\n"
         " but the current model has\n   5 vector variables"},
    };
    for (const Case& k : cases) {
        // Two blanks are neither answer, so "ok" or "no" afterwards must have been set by compat.
        std::string reply = "  ";
        std::string errmes;
        const input_test::Outcome o = run([&] {
            closure::compat(5, var, vectle, static_cast<int>(k.oldvar.size()), k.oldvar, k.oldvec, "current model",
                            "old.en4", reply, errmes);
        });
        // Incompatible lists are answered through reply and the printed report; the run itself
        // goes on.
        ASSERT_FALSE(o.stopped()) << k.what;
        EXPECT_EQ(reply, k.reply) << k.what;
        if (k.reply == "ok") {
            EXPECT_EQ(o.out, "") << k.what;
            // Agreement prints nothing, so there is no report to look for.
            continue;
        }
        EXPECT_THAT(o.out, HasSubstr(shown("\n  %% ERROR reading old economic environment.\n"))) << k.what;
        EXPECT_THAT(o.out, HasSubstr(shown(" Some information on the old file 'old.en4' is incompatible with\n"))) << k.what;
        EXPECT_THAT(o.out, HasSubstr(shown(" the corresponding information in the current model.\n"))) << k.what;
        EXPECT_THAT(o.out, HasSubstr(shown(k.row))) << k.what;
        // Guards the second case: a length report for tax would mean the comparison went on past
        // the name difference at 3.
        EXPECT_THAT(o.out, Not(HasSubstr("variable 'tax'"))) << k.what;
    }
}

TEST_F(Compat, EmptyListsAgree) {
    std::string reply;
    std::string errmes;
    // The trailing blanks after "current model" must not matter, while the capital letter in the
    // next test makes the form unknown.
    const input_test::Outcome o = run(
        [&] { closure::compat(0, {}, {}, 0, {}, {}, "current model   ", "old.en4", reply, errmes); });
    EXPECT_EQ(reply, "ok");
    EXPECT_EQ(o.out, "");
}

TEST_F(Compat, AnotherFormIsAnInternalError) {
    std::string reply;
    std::string errmes;
    const std::vector<std::string> var{"a"};
    const std::vector<int> len{1};
    // The two lists are identical, so the stop can come from the form text alone.
    const input_test::Outcome o =
        run([&] { closure::compat(1, var, len, 1, var, len, "Current model", "old.en4", reply, errmes); });
    EXPECT_EQ(o.message(), "E-unexpected EQSSUF: Current model");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_THAT(o.out, HasSubstr("COMPAT"));

    // passed over in a run that only analyses its closure: no reply
    const base::ErrorContext context("kyjwen1clos");
    // Reset so that a value written by the second call would show; the context declared above
    // lasts to the end of the test and covers that call.
    reply = "  ";
    const input_test::Outcome p =
        run([&] { closure::compat(1, var, len, 1, var, len, "Current model", "old.en4", reply, errmes); });
    EXPECT_FALSE(p.stopped());
    EXPECT_EQ(reply, "  ");
    // The fixed part of the message is 21 characters long, counting the blank after the colon.
    EXPECT_EQ(errmes.substr(0, 21), "E-unexpected EQSSUF: ");
}

}  // namespace compat_test
