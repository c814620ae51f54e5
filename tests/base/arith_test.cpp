/*
 * Raises floating-point flags or plants values by hand, runs the arithmetic checks and reports,
 * and compares the printed lines, the error text and the exit code with fixed expectations. Calls
 * whose output or ending matters run inside capture, which returns the terminal lines and, when
 * the code ended the run, the exit code and message in end. The Arith cases work on process-wide
 * state: the processor's flags, zvbas1_variables and aritherror. The NonFinite cases use no
 * fixture; they scan arrays in float and double and compare the index returned, -1 standing for
 * none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/cell_blocks.h"
#include "base/fixed_text.h"
#include "base/non_finite.h"
#include "base/run_state.h"
#include "messages_fixture.h"
#include "run_capture.h"

namespace {

using run_capture::capture;
using run_capture::Captured;
using Lines = std::vector<std::string>;

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class Arith : public messages_fixture::ArithTest {};

TEST_F(Arith, ProblemTextListsTheFlagsInTheirFixedOrder) {
    struct Case {
        int raised;
        bool intoverflow;
        const char* text;  // empty: no problem
    };
    // The second row raises overflow and invalid together and expects them in that order; the
    // fourth raises everything and shows division by zero between those two, with integer overflow
    // last.
    const Case cases[] = {
        {0, false, ""},
        {FE_OVERFLOW | FE_INVALID, false, "arithmetic overflow, invalid operation"},
        {FE_DIVBYZERO, false, "division by zero"},
        {FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID, true,
         "arithmetic overflow, division by zero, invalid operation, integer overflow"},
        {0, true, "integer overflow"},
    };
    // A fatal problem would end the run inside zvaprw at the first row that has one; switched off,
    // the call returns and errmes can be read for every row.
    base::zvbas1_variables.arithmeticproblemfatal = false;
    for (const Case& c : cases) {
        // Floating-point flags are sticky: whatever was raised earlier stays set and would be
        // listed in this row's text.
        base::reset_ieee();
        if (c.raised != 0) {
            std::feraiseexcept(c.raised);
        }
        // Integer overflow raises no processor flag, so it travels in a variable of its own.
        // Assigning it on every row also stops a true from an earlier row carrying over.
        base::zvbas1_variables.intarithproblem = c.intoverflow;
        std::string errmes(120, ' ');
        const Captured out = capture([&] { base::zvaprw(" before calculating formula", "", errmes); });
        if (std::string(c.text).empty()) {
            EXPECT_TRUE(out.terminal.empty());
            EXPECT_EQ(base::trim_right(errmes), "");
        } else {
            EXPECT_EQ(base::trim_right(errmes), "W-Arithmetic problem - " + std::string(c.text));
            // The problem text is the third line printed; the size is asserted first so that index
            // 2 exists.
            ASSERT_GE(out.terminal.size(), 3u);
            EXPECT_EQ(out.terminal[2], "    " + std::string(c.text));
        }
        // The check leaves the processor's flags quiet.
        EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID), 0);
    }
}

TEST_F(Arith, LookingWithoutResetLeavesTheFlagsSet) {
    std::feraiseexcept(FE_DIVBYZERO);
    bool isprob = false;
    std::string text(128, ' ');
    std::string errmes;
    // The first argument decides about clearing: with false the flag raised above has to survive
    // the call, with true, in the second call, it has to be gone.
    base::zvaprb(false, isprob, text, errmes);
    EXPECT_TRUE(isprob);
    EXPECT_EQ(base::trim_right(text), "division by zero");
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    base::zvaprb(true, isprob, text, errmes);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO), 0);
}

TEST_F(Arith, FatalProblemStopsWithPlaceAndManualReference) {
    std::feraiseexcept(FE_DIVBYZERO);
    std::string errmes(120, ' ');
    const Captured out = capture([&] {
        base::zvaprw(" before calculating formula for coefficient \"QLAND\"", "at line 564 in the MYX file", errmes);
    });
    // end is empty when the captured code returned normally, so this must be an ASSERT: the next
    // lines dereference it.
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Arithmetic problem - division by zero");
    // The place text is printed as passed: one of the three blanks in front of "before" is the
    // argument's own leading blank.
    const Lines expected = {
        " ",
        "  %% Have encountered the following arithmetic problem(s)",
        "    division by zero",
        "  This problem occurred   before calculating formula for coefficient \"QLAND\"",
        "  at line 564 in the MYX file",
        "   [See Section 7.4 of the Zelvaro Manual, \"Arithmetic problems\".]",
        "   [TopicID:diz9.7.4]",
    };
    ASSERT_GE(out.terminal.size(), expected.size());
    // The 7 is the length of expected and has to change with it. Lines printed after these are
    // left unchecked.
    EXPECT_EQ(Lines(out.terminal.begin(), out.terminal.begin() + 7), expected);
}

TEST_F(Arith, WarningsPrintTheFirstTwentyAndCountEveryOne) {
    base::zvbas1_variables.arithmeticproblemfatal = false;
    std::string errmes(120, ' ');
    int headings = 0;
    // 25 rounds go five past the printing limit, so the number of headings (20) and the number of
    // problems counted (25) must differ. The flag is raised anew on each round to give every call
    // something to report.
    for (int k = 0; k < 25; ++k) {
        std::feraiseexcept(FE_OVERFLOW);
        const Captured out = capture([&] {
            base::zvaprw2(true, 0, false, 0, " while calculating formula", "", errmes);
        });
        for (const std::string& l : out.terminal) {
            headings += l == "  %%WARNING. Have encountered the following arithmetic problem(s)";
            // The generated routines' warnings carry no place lines.
            EXPECT_EQ(l.find("This problem occurred"), std::string::npos);
        }
    }
    EXPECT_EQ(headings, 20);
    EXPECT_EQ(base::zvbas1_variables.numberarithmeticproblemsfound, 25);

    // A "W-" message ends the run with status 0, where the "E-" message of the fatal case gives 1.
    // The closing lines take their 25 from the counter filled by the loop.
    const Captured end = capture([] { base::zvstop("W-Arithmetic problem"); });
    ASSERT_TRUE(end.end);
    EXPECT_EQ(end.end->exit_code, 0);
    auto has = [&end](const std::string& line) {
        return std::find(end.terminal.begin(), end.terminal.end(), line) != end.terminal.end();
    };
    EXPECT_TRUE(has("  %%WARNING. There have been 25 arithmetic problems."));
    EXPECT_TRUE(has("   to see the first 20 of these."));
    EXPECT_TRUE(has("  (There were 25 arithmetic problem warnings.)"));
}

TEST_F(Arith, DivisionsByZeroReplacedInAFormula) {
    struct Case {
        const char* igtype;
        Lines expected;
    };
    // Both rows get the same call: 3 zero-by-zero divisions with default 0 and 2 nonzero-by-zero
    // ones with default 1. "fm" prints both defaults; "ud" words the counts as warnings and prints
    // a fixed replacement line where "fm" shows the 1.
    const Case cases[] = {
        {"fm",
         {"  (Number of ZERO DIVIDED BY ZERO operations was 3.)", "    ( Default value used was 0.000000. )",
          "   < Number of NONZERO DIVIDED BY ZERO operations was 2. >   < Default value used was 1.000000. >"}},
        {"ud",
         {" %%WARNING. Number of ZERO DIVIDED BY ZERO operations was 3.", "    ( Default value used was 0.000000. )",
          " %%WARNING. Number of NONZERO DIVIDED BY ZERO operations was 2. ", "    < Zero value replaced by 0.00001 >"}},
    };
    for (const Case& c : cases) {
        std::string errmes;
        const Captured out = capture([&] { base::fhedz(3, 0.0f, 2, 1.0f, c.igtype, errmes); });
        EXPECT_EQ(out.terminal, c.expected) << c.igtype;
    }
    std::string errmes;
    // With both counts zero nothing is printed, although defaults are passed.
    const Captured out = capture([&] { base::fhedz(0, 0.0f, 0, 1.0f, "fm", errmes); });
    EXPECT_TRUE(out.terminal.empty());
}

// The report of a formula's own inline test: a division by zero.
TEST_F(Arith, DirectReportOfADivisionByZero) {
    base::aritherror.currentaction = "formula for coefficient \"QLANDg\"";
    base::aritherror.currentaction2 = "at line 564 in the MYX file";
    base::aritherror.currentigtp = "fm";
    base::aritherror.errorrval1 = 2.5f;
    base::aritherror.numactiveind = 1;
    base::aritherror.errorindname[0] = "i";
    base::aritherror.errorindsetno[0] = 3;
    // The value of the first active index is taken from slot 1, while its name and set number are
    // taken from slot 0; the report shows this 2 as the element number.
    base::aritherror.errorindval[1] = 2;
    base::arith_report_hooks hooks;
    // The name hooks give the same answer for any number, so "COM" and "food" can reach the report
    // only through them.
    hooks.set_name = [](int) { return std::string("COM"); };
    hooks.element_name = [](int, int) { return std::string("food"); };
    hooks.expression_and_values = [](int, int, bool, std::string&) { return true; };
    base::set_arith_report_hooks(hooks);
    std::string errmes(70, ' ');
    const Captured out = capture([&] { base::kyier(2, 9, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Division by zero");
    // The values planted above come back here: 2.5 is printed as the numerator with six decimals,
    // one active index gives the singular wording, and element 2 of set 3 appears under the names
    // from the hooks.
    const Lines head = {
        " ",
        "     Arithmetic error report",
        "     -----------------------",
        " ",
        "  %% Error doing formula for coefficient \"QLANDg\",",
        "     at line 564 in the MYX file.",
        " ",
        "     Division by zero when this is not allowed.",
        "     This occurred first when:",
        "  ",
        "     numerator=2.500000",
        "     (There is 1 active index)",
        "     index \"i\" from set \"COM\", value \"food\" (element 2)",
    };
    ASSERT_GE(out.terminal.size(), head.size());
    EXPECT_EQ(Lines(out.terminal.begin(), out.terminal.begin() + static_cast<long>(head.size())), head);
}

// The middle of the report comes from its hook, which also says whether the
// line naming the action follows (an update completion with nothing to
// list leaves it out); the closing lines and the error text stay.
TEST_F(Arith, TheHookDecidesWhetherTheActionIsNamedAgain) {
    base::aritherror.currentaction = "update of coefficient \"X\"";
    base::aritherror.currentaction2 = "at line 7 in the MYX file";
    for (const bool name_it : {true, false}) {
        SCOPED_TRACE(name_it);
        int calls = 0;
        base::arith_report_hooks hooks;
        // kyier's two numbers must arrive unchanged, and direct must be false for this negative
        // code. The call count makes sure these checks ran at all.
        hooks.expression_and_values = [&](int ier, int axtun, bool direct, std::string&) {
            ++calls;
            EXPECT_EQ(ier, -120);
            EXPECT_EQ(axtun, 5);
            EXPECT_FALSE(direct);
            return name_it;
        };
        base::set_arith_report_hooks(hooks);
        std::string errmes(70, ' ');
        const Captured out = capture([&] { base::kyier(-120, 5, errmes); });
        ASSERT_TRUE(out.end);
        // This code gives the general error text, where code 2 in the test before gives
        // "E-Division by zero".
        EXPECT_EQ(out.end->message, "E-Arithmetic error");
        EXPECT_EQ(calls, 1);
        const bool named = std::find(out.terminal.begin(), out.terminal.end(),
                                     "     This occurred doing update of coefficient \"X\",") != out.terminal.end();
        EXPECT_EQ(named, name_it);
        EXPECT_NE(std::find(out.terminal.begin(), out.terminal.end(), "     End of arithmetic error report"),
                  out.terminal.end());
    }
}

TEST_F(Arith, HeaderOfAnActionsTokens) {
    struct Case {
        const char* kind;
        int no1, no2;
        const char* header;
        int length;
    };
    // "fm" and "ud" use the first number only, so 12 and 0 give "FM12". "sm" and "bs" put the
    // first after E and the second after V: 3 and 45 give "SME3V45". The length, 7 there, leaves
    // out the blanks that pad the 40-character header.
    const Case cases[] = {{"fm", 12, 0, "FM12", 4}, {"ud", 7, 0, "UD7", 3}, {"sm", 3, 45, "SME3V45", 7},
                          {"bs", 10, 2, "BSE10V2", 7}};
    for (const Case& c : cases) {
        std::string header(40, ' ');
        int len = 0;
        std::string errmes(70, ' ');
        base::kyierheader(c.kind, c.no1, c.no2, header, len, errmes);
        EXPECT_EQ(base::trim_right(header), c.header);
        EXPECT_EQ(len, c.length);
    }
    std::string header(40, ' ');
    int len = 0;
    std::string errmes(70, ' ');
    // A kind outside the four above ends the run, with status 4 and not the 1 of an arithmetic
    // error.
    const Captured out = capture([&] { base::kyierheader("st", 1, 0, header, len, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
}

// The scan for non-finite values finds the first one wherever it falls:
// first, last, on either side of the scan's block boundaries, as an infinity
// of either sign or a NaN, in single and double precision; the largest
// finite values and denormals are finite.
TEST(NonFinite, TheScanFindsTheFirstNonFiniteValueAnywhere) {
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float values[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    // 255, 256 and 257 lie just below, at and just above the boundary that positions 255 and 256
    // straddle; 1 is the shortest array with a value, and 1000 leaves a remainder of 232 after
    // three times 256.
    for (const std::size_t n : {std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{1000}}) {
        // Filling with the largest float also rules out a scan that adds the values up in single
        // precision: two of them already overflow to infinity.
        std::vector<float> f(n, big);
        f[0] = tiny;
        std::vector<double> d(f.begin(), f.end());
        EXPECT_EQ(base::first_non_finite(f), -1) << n;
        EXPECT_EQ(base::first_non_finite(d), -1) << n;
        for (const std::size_t at : {std::size_t{0}, std::size_t{255}, std::size_t{256}, n - 1}) {
            // For n = 255 the positions 255 and 256 do not exist and are skipped. Some sizes try a
            // position twice (n = 256 has n - 1 = 255), which does no harm.
            if (at >= n) continue;
            for (const float v : values) {
                std::vector<float> g = f;
                g[at] = v;
                if (at + 1 < n) g[n - 1] = v;  // a later one is not the first
                std::vector<double> h(g.begin(), g.end());
                EXPECT_EQ(base::first_non_finite(g), static_cast<std::int64_t>(at)) << n << " " << at << " " << v;
                EXPECT_EQ(base::first_non_finite(h), static_cast<std::int64_t>(at)) << n << " " << at << " " << v;
            }
        }
    }
    // 1e300 is finite as a double but beyond the range of float, so a scan that narrowed its
    // values first would wrongly return 0.
    EXPECT_EQ(base::first_non_finite(std::vector<double>{1e300, -1e300}), -1);
    EXPECT_EQ(base::first_non_finite(std::vector<float>{}), -1);
}

// A long array is scanned in parts on the threads: the first non-finite value
// is still the first of the whole array, with later ones in earlier-ending
// and later parts, at the parts' edges or inside them.
TEST(NonFinite, TheScanInPartsFindsTheFirstOfTheWholeArray) {
    // The thread count outlives this test, so the old one is kept and put back at the end.
    const int threads = base::cell_block_threads();
    base::set_cell_block_threads(4);
    // Four parts of 524,288 values or one more: values 0 to 524,289, 524,290
    // to 1,048,578, 1,048,579 to 1,572,867 and 1,572,868 to the last.
    constexpr std::size_t n = 4 * 524288 + 5;
    const float inf = std::numeric_limits<float>::infinity();
    struct placed {
        std::size_t first;
        std::vector<std::size_t> later;
    };
    // The second row is the telling one: part 2 meets its infinity at its very first value,
    // 524,290, while part 1 must go through all its values to reach the NaN at 524,289. Taking the
    // answer of whichever part finishes first could return the wrong index.
    const placed cases[] = {
        {0, {524290, 1048579, 1572868}},  // the first value, with one at the start of every later part
        {524289, {524290, 1048578}},      // the last of part 1, with the first of part 2 after it
        {1048578, {1048579, n - 1}},      // the last of part 2
        {1048580, {1048581, n - 1}},      // inside part 3
        {1572868, {1572869}},             // the first of part 4
        {n - 1, {}},                      // the last value
    };
    for (const placed& c : cases) {
        std::vector<float> f(n, 1.0F);
        f[c.first] = std::numeric_limits<float>::quiet_NaN();
        for (const std::size_t at : c.later) f[at] = inf;
        const std::vector<double> d(f.begin(), f.end());
        EXPECT_EQ(base::first_non_finite(f), static_cast<std::int64_t>(c.first)) << c.first;
        EXPECT_EQ(base::first_non_finite(d), static_cast<std::int64_t>(c.first)) << c.first;
    }
    EXPECT_EQ(base::first_non_finite(std::vector<float>(n, 2.0F)), -1);
    base::set_cell_block_threads(threads);
}

}  // namespace
