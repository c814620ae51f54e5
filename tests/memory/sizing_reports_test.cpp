// Sizes of the equation system and of the simulation after the preliminary
// pass, the MODEL REPORT, large counts as text, and the memory estimates
// with their report lines. Expected values are counted by hand from the small
// model of the fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "base/run_switches.h"
#include "memory/character_stores.h"
#include "memory/memory_figures.h"
#include "memory/sizing_reports.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/memory/memory_fixture.h"

namespace {

using run_capture::capture;
using memory_test::printed;
namespace mt = model_tables;

// Powers of two times this constant are exact in float, so figures such as 2.0F * bytes_per_mb
// bring no rounding of their own into the printed megabytes.
constexpr float bytes_per_mb = 1048576.0F;

// A manual-reference table of the one section the limit explanation names.
void register_limit_section() {
    // Columns are fixed-width character fields, so the rest of each is blanked before the text
    // goes in. The copy does not check the length: the text must be no longer than the column.
    auto fill = [](std::span<char> column, std::string_view text) {
        std::fill(column.begin(), column.end(), ' ');
        std::copy(text.begin(), text.end(), column.begin());
    };
    base::manual_table_loader loader;
    // The table has a single entry, which is why the column callbacks below ignore the index they
    // are given.
    loader.getnhelpid = [](std::int32_t& n) { n = 1; };
    loader.gethelpdate = [](std::int32_t& date) { date = 20180927; };
    // The lambdas hold fill by value because the registered loader is called after this function
    // has returned.
    loader.setmanref_id = [fill](std::span<char> c, std::int32_t) { fill(c, "diz9.4.1.1"); };
    loader.setmanref_sectionno = [fill](std::span<char> c, std::int32_t) { fill(c, "4.1.1"); };
    loader.setmanref_text = [fill](std::span<char> c, std::int32_t) { fill(c, "Array sizes"); };
    // The loader is registered globally and outlives the test body; TearDown replaces it with an
    // empty one.
    base::set_manual_table_loader(loader);
}

// Sets: 1 (3 elements), 2 (2), 3 (150), 4 (400), 5 (50000), 6 (40000).
// Variables:                       Equations:
//   1 x(1,2) 'c'  6 components       1 E1(1,2) 'c'  6 rows
//   2 y(1)   'b'  3                  2 E2(1)   'b'
//   3 z      'c'  1                  3 E3      'c'  1 row
//   4 w(2)   's'  2                  4 E4(2)   's'
//   5 v(1)   'o'  3
//   6 u(2)   'B'  2
// Coefficients: 1 real over (3), updated; 2 integer scalar; 3 real over
// (4), updated, not counted in the real total (cssmch 'n').
class SizingReports : public memory_test::MemoryTest {
protected:
    // Builds the whole model from empty tables, so a test may call it again to undo its own
    // changes to the model. The resets below cover state that reset_all of the base fixture does
    // not name. Sets must exist before variables and equations refer to them by number, and each
    // table is allocated before it is filled.
    void SetUp() override {
        MemoryTest::SetUp();
        // The argument positions start over with the tables; without this a second SetUp would go
        // on from the old positions and run past the entries counted on below.
        next_vcstn_ = next_eqstn_ = 1;
        mt::reset_eq_group();
        memory::jwinc4.reset();
        memory::kymemwf.reset();
        base::kydebg.reset();
        std::string errmes;
        mt::allst("p", 6, errmes);
        mt::allss("p", 1, errmes);
        mt::st.numst = 6;
        const int sizes[] = {3, 2, 150, 400, 50000, 40000};
        for (int s = 1; s <= 6; ++s) mt::st.ssz(s) = sizes[s - 1];

        mt::allvc(6, errmes);
        // The capacity is given both here and to allvcs, and the two must agree. The six variables
        // use 2 + 1 + 0 + 1 + 1 + 1 = 6 of the 16 entries.
        memory::jwinc1.dvcstn = 16;
        memory::allvcs(16, errmes);
        auto& vc = mt::vc;
        vc.numvc = 6;
        set_variable(1, "x", 'c', {1, 2});
        set_variable(2, "y", 'b', {1});
        // A scalar takes no entry of the argument list: z starts at position 4 and so does w after
        // it, the starts for variables 1 to 6 being 1, 3, 4, 4, 5 and 6.
        set_variable(3, "z", 'c', {});
        set_variable(4, "w", 's', {2});
        set_variable(5, "v", 'o', {1});
        set_variable(6, "u", 'B', {2});

        mt::alleq(4, errmes);
        // Four of the eight entries are used: two by E1, one by E2, none by E3 and one by E4.
        mt::alleqs(8, errmes);
        mt::eq.numeq = 4;
        set_equation(1, 'c', {1, 2});
        set_equation(2, 'b', {1});
        set_equation(3, 'c', {});
        set_equation(4, 's', {2});

        mt::allcs(3, errmes);
        memory::jwinc1.dcsstn = 4;
        memory::allcss(4, errmes);
        // kyapr3 stops unless the program name is this one, so the name is part of the fixture.
        base::zvsprn("ZAZUVI", errmes);
        auto& cs = mt::cs;
        cs.numcs = 3;
        // The coefficients' argument list is filled by hand: entry 1 is set 3 for coefficient 1
        // and entry 2 is set 4 for coefficient 3. The scalar coefficient 2 also has start 2, but
        // with no arguments it reads nothing there.
        cs.csstn(1) = 3;
        cs.csstn(2) = 4;
        const char types[] = {'r', 'i', 'r'};
        const int nind[] = {1, 0, 1};
        const int first[] = {1, 2, 2};
        const char updated[] = {'y', 'n', 'y'};
        const char counted[] = {'y', 'y', 'n'};
        // The tables count from 1 and the local arrays from 0, hence the c - 1 throughout.
        for (int c = 1; c <= 3; ++c) {
            cs.csnam(c) = "c" + std::to_string(c);
            cs.cstp(c) = types[c - 1];
            cs.csnind(c) = nind[c - 1];
            cs.csstnp(c) = first[c - 1];
            cs.cspostsim(c) = 'n';
            cs.csiufm(c) = updated[c - 1];
            cs.cssmch(c) = counted[c - 1];
            cs.cschlen(c) = 0;
        }
    }
    // Undoes the additions of SetUp and the loader a test may have registered, before the base
    // class clears the state it shares with the other memory tests.
    void TearDown() override {
        mt::reset_eq_group();
        memory::kymemwf.reset();
        base::kydebg.reset();
        base::set_manual_table_loader({});
        MemoryTest::TearDown();
    }

    // Adds variable `no` and appends its sets to the shared argument list. The start is recorded
    // before the loop moves next_vcstn_ on, so calls must not overlap with other writes to vcstn.
    // The number of sets may be zero; the list must have room for them, as nothing here checks it.
    void set_variable(int no, const std::string& name, char stat, std::vector<int> sets) {
        auto& vc = mt::vc;
        vc.vcnam(no) = name;
        vc.vcstat(no) = stat;
        vc.vcnind(no) = static_cast<int>(sets.size());
        vc.vcstnp(no) = next_vcstn_;
        for (int s : sets) vc.vcstn(next_vcstn_++) = s;
    }
    // The counterpart of set_variable for equations, with its own list and its own running
    // position.
    void set_equation(int no, char stat, std::vector<int> sets) {
        auto& eq = mt::eq;
        eq.eqstat(no) = stat;
        eq.eqnind(no) = static_cast<int>(sets.size());
        eq.eqstnp(no) = next_eqstn_;
        for (int s : sets) eq.eqstn(next_eqstn_++) = s;
    }
    // Next free entry, counted from 1, of the argument lists of variables and of equations.
    int next_vcstn_ = 1;
    int next_eqstn_ = 1;
};

// Rows come from the 'c' equations, 6 + 1 = 7, and columns from the 'c' variables x and z, also 6
// + 1 = 7. The component figure of 6 is the larger of those two variables, not their sum.
TEST_F(SizingReports, EquationSystemSizesAndModelReport) {
    memory::equation_system_sizes sizes;
    std::string errmes;
    const auto out = capture([&] { memory::kyapr2("ky", true, true, sizes, errmes); });
    // The message is streamed on failure alone, which is when out.end holds a value, so reading
    // through it here is valid.
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_EQ(sizes.xmnrow, 7);
    EXPECT_EQ(sizes.xmncol, 7);
    EXPECT_EQ(sizes.xmcomp, 6);
    EXPECT_EQ(sizes.xmnrowdouble, 7.0);
    EXPECT_EQ(sizes.xmncoldouble, 7.0);
    EXPECT_EQ(sizes.xmcompdouble, 6.0);
    // x(1,2): dimensions 3, 2, then 1; multipliers 1, 3, then 6.
    const auto& vc = mt::vc;
    EXPECT_EQ(vc.vcdim(1)(1), 3);
    EXPECT_EQ(vc.vcdim(1)(2), 2);
    EXPECT_EQ(vc.vcdim(1)(3), 1);
    EXPECT_EQ(vc.vcmult(1)(1), 1);
    EXPECT_EQ(vc.vcmult(1)(2), 3);
    EXPECT_EQ(vc.vcmult(1)(3), 6);
    // Past the last argument the dimensions are 1, so the multiplier stays at the component count,
    // 3 · 2 = 6, up to the seventh entry.
    EXPECT_EQ(vc.vcmult(1)(7), 6);
    EXPECT_EQ(vc.vcdim(3)(1), 1);

    // 17 components: 7 columns + 3 backsolved + 4 substituted + 3 omitted;
    // 14 equations: 7 rows + 3 backsolved + 4 substituted.
    for (const std::string line :
         {"------- MODEL REPORT ------", " The un-condensed model contains:",
          "     6 variables comprising 17 components", "and 4 equation blocks comprising 14 separate equations.",
          "     1 variables (comprising 3 components) will be backsolved for.",
          "     2 variables (comprising 4 components) were substituted out.",
          "     1 variables (comprising 3 components) were omitted.", " So the condensed model contains:",
          "     2 variables comprising 7 components", "and 2 equation blocks comprising 7 separate equations.",
          " ------- END OF MODEL REPORT ------"}) {
        // The match is on part of a line. The leading blanks in the expected text keep a number
        // from matching as the tail of a longer one. Statuses 's' and 'B' are both reported as
        // substituted: w with 2 components and u with 2 make the 4.
        EXPECT_TRUE(printed(out, line)) << line;
    }
}

TEST_F(SizingReports, WithoutEquationsNothingIsSizedOrPrinted) {
    memory::equation_system_sizes sizes;
    // A value that cannot be the right answer, so that the 0 expected below shows the call cleared
    // the field and did not merely leave it alone.
    sizes.xmnrow = 99;
    std::string errmes;
    const auto out = capture([&] { memory::kyapr2("ky", false, true, sizes, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(sizes.xmnrow, 0);
    EXPECT_EQ(sizes.xmcompdouble, 0.0);
    EXPECT_FALSE(printed(out, "MODEL REPORT"));
}

TEST_F(SizingReports, NothingCondensedGivesNoRowsNoColumnsAndOneComponent) {
    // No variable keeps status 'c' and no equation does either, so nothing is left to form a row
    // or a column.
    for (int v = 1; v <= 6; ++v) mt::vc.vcstat(v) = 'o';
    for (int e = 1; e <= 4; ++e) mt::eq.eqstat(e) = 'b';
    memory::equation_system_sizes sizes;
    std::string errmes;
    const auto out = capture([&] { memory::kyapr2("ky", true, false, sizes, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_EQ(sizes.xmnrow, 0);
    EXPECT_EQ(sizes.xmncol, 0);
    // The largest component count has a floor of 1, in the integer and the double figure alike,
    // while rows and columns may be 0.
    EXPECT_EQ(sizes.xmcomp, 1);
    EXPECT_EQ(sizes.xmcompdouble, 1.0);
    // All 17 components omitted; the equations of the un-condensed model are
    // the rows plus the backsolved and substituted components: none.
    EXPECT_TRUE(printed(out, "     6 variables comprising 17 components"));
    EXPECT_TRUE(printed(out, "and 4 equation blocks comprising 0 separate equations."));
    EXPECT_TRUE(printed(out, "     0 variables comprising 0 components"));
}

// One case passes the four-byte limit with a single block, the other with a sum whose terms each
// fit, so both the product and the running total are covered.
TEST_F(SizingReports, TotalsBeyondFourBytesStop) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the changes capture nothing and work on the
        // global tables.
        void (*change)();
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        // E1 over (5, 5): 2.5e9 rows.
        {"rows",
         [] {
             // Entries 1 and 2 are the arguments of E1. With 50000 elements each they give
             // 2,500,000,000 rows, above 2,147,483,647.
             mt::eq.eqstn(1) = 5;
             mt::eq.eqstn(2) = 5;
         },
         "It seems that there are more than 2147483647 rows ", "E-Too many rows"},
        // x and z over (6, 6): 1.6e9 columns each.
        {"columns",
         [] {
             // Set 6 has 40000 elements, so x alone has 1,600,000,000 components, which still
             // fits. z is made to use the same two entries, and the two together reach
             // 3,200,000,000.
             mt::vc.vcstn(1) = 6;
             mt::vc.vcstn(2) = 6;
             mt::vc.vcnind(3) = 2;
             mt::vc.vcstnp(3) = 1;
         },
         "It seems that there are more than 2147483647 columns ", "E-Too many columns"},
    };
    for (const Case& c : cases) {
        // Rebuilds the model for each case; otherwise the enlarged E1 of the first case would
        // still be there when the columns are tested.
        SetUp();
        register_limit_section();
        c.change();
        memory::equation_system_sizes sizes;
        std::string errmes;
        const auto out = capture([&] { memory::kyapr2("ky", true, false, sizes, errmes); });
        ASSERT_TRUE(out.end) << c.name;
        // A model that is too large ends with exit code 1, unlike the internal checks tested
        // further down, which end with 4.
        EXPECT_EQ(out.end->exit_code, 1) << c.name;
        EXPECT_EQ(out.end->message, c.message) << c.name;
        EXPECT_TRUE(printed(out, c.line)) << c.name;
        EXPECT_TRUE(printed(out, "At present Zelvaro does not allow this.")) << c.name;
        EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:KYAPR2)")) << c.name;
    }
}

TEST_F(SizingReports, SimulationTotalsAndWorkStorePositions) {
    memory::simulation_totals totals;
    std::string errmes;
    const auto out = capture([&] { memory::kyapr3("ky", true, true, true, true, false, 7, totals, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    // Coefficients 1 and 3 are updated: 150 + 400. Being left out of the real total does not take
    // coefficient 3 out of this one.
    EXPECT_EQ(totals.tpucm, 550);
    EXPECT_EQ(totals.xsmres, 12);  // x 6, y 3, z 1, u 2
    EXPECT_EQ(totals.xbncol, 10);  // x, y, z
    EXPECT_EQ(totals.xmcndr, 10);  // 7 rows + 3 backsolved
    // Equals the size of coefficient 3, the largest of the fixture's coefficients.
    EXPECT_EQ(totals.xrcow, 400);
    const auto& vc = mt::vc;
    // Running start of each variable's results: x takes 1 to 6, y 7 to 9, z 10 and u 11 to 12. The
    // variables w and v have no results and get 0. The seventh entry, one beyond the last
    // variable, is the next free position, 12 + 1 = 13.
    const int expected_wkst[] = {1, 7, 10, 0, 0, 11, 13};
    for (int v = 1; v <= 7; ++v) EXPECT_EQ(vc.vcwkst(v), expected_wkst[v - 1]) << v;
    // 150 elements take 2 records, 400 take 4.
    EXPECT_EQ(mt::cs.dwkpos(1), 1);
    // A coefficient that is not updated has no records and gets 0. It does not move the position
    // either, so coefficient 3 starts at 1 + 2 = 3.
    EXPECT_EQ(mt::cs.dwkpos(2), 0);
    EXPECT_EQ(mt::cs.dwkpos(3), 3);
}

// With a run-report file open, the totals go to it: real 150 (coefficient 1;
// coefficient 3 is not counted), integer 1, updated 150 + 400, simulation
// results 12, and their sum.
TEST_F(SizingReports, SimulationTotalsGoToTheRunReportFile) {
    constexpr int report_unit = 77;
    base::zvsrpt(true, report_unit);
    memory::simulation_totals totals;
    std::string errmes;
    const auto out = capture([&] { memory::kyapr3("ky", true, true, true, true, false, 7, totals, errmes); });
    // Closed before the first assertion, since a failing ASSERT leaves the test at once and would
    // otherwise leave the report unit set for later tests.
    base::zvsrpt(false, 0);
    ASSERT_FALSE(out.end) << out.end->message;
    const std::vector<std::pair<int, std::string>> expected = {{report_unit, "TPRCM = 150"},
                                                               {report_unit, "TPICM = 1"},
                                                               {report_unit, "TPUCM = 550"},
                                                               {report_unit, "XSMRES = 12"},
                                                               {report_unit, "TMEM = 713"}};
    // Comparing the whole list fixes the order of the lines, their unit and the absence of others.
    EXPECT_EQ(out.units, expected);
}

TEST_F(SizingReports, SimulationTotalsStops) {
    memory::simulation_totals totals;
    std::string errmes;
    // The second flag is DIDPRE, given as false here; the last flag is UCSHM, given as true in the
    // next call.
    auto out = capture([&] { memory::kyapr3("ky", true, false, true, true, false, 7, totals, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Expect DIDPRE to be true here");
    EXPECT_EQ(out.end->exit_code, 4);
    out = capture([&] { memory::kyapr3("ky", true, true, true, true, true, 7, totals, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Expect UCSHM to be false");
    // The program of code "ky" must be ZAZUVI.
    base::zvsprn("OTHER", errmes);
    out = capture([&] { memory::kyapr3("ky", true, true, true, true, false, 7, totals, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected PRNAME OTHER");
    EXPECT_EQ(out.end->exit_code, 4);
    // The right name is put back so that the last call differs from the accepted one in its flags
    // alone.
    base::zvsprn("ZAZUVI", errmes);
    // Without a simulation nothing is checked and the results are 0.
    totals.tpucm = 5;
    // DIDPRE is false and UCSHM true, each of which stopped a call above. The fourth flag, now
    // false, says there is no simulation and so bypasses both checks. The 5 stored beforehand
    // shows that the total is really set to 0.
    out = capture([&] { memory::kyapr3("ky", true, false, true, false, true, 7, totals, errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_EQ(totals.tpucm, 0);
}

TEST(LargeCounts, AsShortText) {
    struct Case {
        float input;
        std::size_t width;
        const char* text;
    };
    // Digits are cut off, not rounded: 9999.6 gives 9999 and 9999999 gives 9999 thousand.
    // Thousands begin at 10000, and 12345678 is already in millions.
    const Case cases[] = {
        {9999.6F, 8, "9999"},          {10000.0F, 14, "10 thousand"}, {9999999.0F, 14, "9999 thousand"},
        {12345678.0F, 14, "12 million"}, {0.0F, 2, "0"},
    };
    for (const Case& c : cases) {
        // Filled with a character that is never expected, so any position the call leaves
        // unwritten shows up against the blank-padded text below.
        std::string output(c.width, '#');
        std::string errmes;
        const auto out = capture([&] { memory::zvrpsize(c.input, output, errmes); });
        ASSERT_FALSE(out.end) << c.text;
        EXPECT_EQ(output, std::string(c.text) + std::string(c.width - std::string(c.text).size(), ' '));
    }
    struct Stop {
        float input;
        std::size_t width;
        const char* message;
    };
    // The output must be longer than the digits of 1234: four characters are refused, though the
    // number has just four digits. For 12345678 the text "12 million" needs ten characters and
    // nine are offered.
    const Stop stops[] = {{1234.0F, 4, "E-OutputString too short"},
                          {12345678.0F, 9, "E-OutputString too short"},
                          {-1.0F, 20, "E-Expect InputReal to be positive"}};
    for (const Stop& s : stops) {
        std::string output(s.width, ' ');
        std::string errmes;
        const auto out = capture([&] { memory::zvrpsize(s.input, output, errmes); });
        ASSERT_TRUE(out.end) << s.input;
        EXPECT_EQ(out.end->message, s.message);
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:ZVRPSIZE)"));
    }
}

TEST(RealAsText, FieldsAndStops) {
    struct Case {
        float value;
        const char* type;
        int width, decimals;
        const char* text;
    };
    // The text is rounded to the decimals asked for, 12.345678 to 12.35, and starts at the first
    // character whatever the width: 3.14 in a width of 6 has length 4.
    const Case cases[] = {
        {3.14159F, "F", 6, 2, "3.14"},
        {12345.678F, "F", 10, 1, "12345.7"},
        {12.345678F, "F", 10, 2, "12.35"},
        {0.0F, "F", 10, 2, "0.00"},
    };
    for (const Case& c : cases) {
        std::string field(12, 'x');
        std::int32_t length = 0;
        std::string errmes;
        const auto out =
            capture([&] { memory::kyr2dnc(c.value, c.type, c.width, c.decimals, 0, field, length, errmes); });
        ASSERT_FALSE(out.end) << c.text;
        EXPECT_EQ(field.substr(0, static_cast<std::size_t>(length)), c.text);
        // From `length` to the end the field must be blank; one remaining 'x' would be found here.
        EXPECT_EQ(field.find_first_not_of(' ', static_cast<std::size_t>(length)), std::string::npos);
    }
    struct Stop {
        const char* type;
        int width, decimals, exponent;
        std::size_t room;
        const char* message;
    };
    // Each entry breaks one rule: an unknown format letter, a width of 10 with room for 8
    // characters, and 4 decimals plus 2 exponent digits in a width of 8, where the room of 12 is
    // ample.
    const Stop stops[] = {{"X", 6, 2, 0, 12, "E-illegal formattype"},
                          {"F", 10, 2, 0, 8, "E-char string too small for field width"},
                          {"E", 8, 4, 2, 12, "E-ndecimal+nexponents too big"}};
    for (const Stop& s : stops) {
        std::string field(s.room, ' ');
        std::int32_t length = 0;
        std::string errmes;
        const auto out =
            capture([&] { memory::kyr2dnc(3.14159F, s.type, s.width, s.decimals, s.exponent, field, length, errmes); });
        ASSERT_TRUE(out.end) << s.message;
        EXPECT_EQ(out.end->message, s.message);
        EXPECT_EQ(out.end->exit_code, 4);
    }
}

TEST_F(SizingReports, Kymem1Figures) {
    // kymem1 takes the real and integer counts from this shared block and not from its inputs, so
    // they are set here before the call.
    memory::jwinc4.tprcmdouble = 1000.0;
    memory::jwinc4.tpicmdouble = 200.0;
    memory::jwinc1.pgdsim = false;
    memory::kymem1_inputs in;
    std::string errmes;
    // No simulation, shocks or equations in memory: (26 + 200)·4 + (1000 + 5)·4.
    auto out = capture([&] { memory::kymem1("ky", in, errmes); });
    ASSERT_FALSE(out.end);
    // 226 · 4 = 904 bytes and 1005 · 4 = 4020 bytes make 4924. The coefficient part is (1000 +
    // 200) · 4 = 4800. Whole numbers this small are exact in float, so equality can be tested
    // directly.
    EXPECT_EQ(memory::kymemwf.tmem1, 4924.0F);
    EXPECT_EQ(memory::kymemwf.coeffmem, 4800.0F);
    EXPECT_EQ(memory::kymemwf.vnfgamem, 0.0F);

    // Shock arrays with B = 10: one subinterval gives 6 bytes whatever B,
    // two give 6B.
    in.doshck = true;
    in.xbncol = 10;
    out = capture([&] { memory::kymem1("ky", in, errmes); });
    EXPECT_EQ(memory::kymemwf.vnfgamem, 6.0F);
    EXPECT_EQ(memory::kymemwf.sol1mem, 10.0F * 2.0F * 4.0F);  // K = 2 (Euler)
    // The inputs keep the shock flag and the 10 columns from the call before; the subinterval
    // count is the one change, and it takes the figure from 6 to 6 · 10 = 60.
    in.nsint = 2;
    out = capture([&] { memory::kymem1("ky", in, errmes); });
    EXPECT_EQ(memory::kymemwf.vnfgamem, 60.0F);

    out = capture([&] { memory::kymem1("zz", in, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected CALLER");
}

TEST_F(SizingReports, Kymem2ReportInMegabytesOrKilobytes) {
    base::kydebg.DEBG[95] = 1;  // option 96
    memory::kymem2_counts k;
    // 214284 · 7 = 1499988, and 3 · 4 = 12 more make 1500000 bytes. Divided by 1048576 that is
    // 1.43 MB.
    k.xnumig = 214284;  // 7 bytes each
    k.tcsmvc = 3;       // 4 bytes each
    std::string errmes;
    auto out = capture([&] { memory::kymem2("ky", false, false, k, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(memory::kymemwf.tmem2, 1500000.0F);
    EXPECT_TRUE(printed(out, "(the KYMEM2 part) in this program will be approximately 1.43 MB (megabytes)."));
    // 142857 · 7 = 999999 bytes, one short of a million, are reported in kilobytes: 999999 / 1024
    // = 976.56.
    k.xnumig = 142857;
    k.tcsmvc = 0;
    out = capture([&] { memory::kymem2("ky", false, false, k, errmes); });
    EXPECT_EQ(memory::kymemwf.tmem2, 999999.0F);
    EXPECT_TRUE(printed(out, "(the KYMEM2 part) in this program will be approximately 976.56 KB (kilobytes)."));
}

TEST_F(SizingReports, TotalMemoryLines) {
    // kytmem adds up figures held in this shared block, where kymem1 and kymem2 leave their
    // results. The test writes them by hand to choose the totals, and they carry over from call to
    // call until reset.
    auto& m = memory::kymemwf;
    std::string errmes;
    // Without simulation or Equations file: 2 + 0.5 + 10 MB.
    m.unshareablekymem1 = 2.0F * bytes_per_mb;
    m.tmem2 = 0.5F * bytes_per_mb;
    m.coeffmem = 10.0F * bytes_per_mb;
    auto out = capture([&] { memory::kytmem(false, 1, false, false, 1, 1, 1, 1, 1, 1, false, 0, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_TRUE(printed(out, " Total memory currently used for all arrays is approximately 12.50 megabytes."));
    EXPECT_FALSE(printed(out, "MMNZ"));
    EXPECT_TRUE(printed(out, " [Add about 5-10 megabytes for the memory used by the code.]"));
    EXPECT_TRUE(printed(out, "Coefficients is about        0.0 and        0.0 MB respectively.]"));
    EXPECT_FALSE(printed(out, "FormulasMem"));

    // A simulation with every LHS capacity 1: the store is not allocated.
    m.reset();
    out = capture([&] { memory::kytmem(false, 1, true, false, 1, 1, 1, 1, 1, 1, false, 0, errmes); });
    EXPECT_TRUE(printed(out, "[This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The"));
    EXPECT_TRUE(printed(out, "associated arrays are not allocated.]"));

    // An Equations file with capacities of 50000: (50000·4 + 100000·4) bytes.
    out = capture([&] { memory::kytmem(false, 1, false, true, 50000, 50000, 50000, 1, 1, 1, false, 0, errmes); });
    // 200000 + 400000 = 600000 bytes, and 600000 / 1048576 = 0.57.
    EXPECT_TRUE(printed(out, "approximately 0.57 megabytes."));
    EXPECT_TRUE(printed(out, "MMNZ=50000, MMNZ1=50000 and MMNZ2=50000.]"));

    // Sharing in force: the figure with sharing (2 MB of formulas), and the
    // one without.
    m.csshm = m.nzshm = true;
    m.formulasmem = 2.0F * bytes_per_mb;
    // Capacities of 9 need so few bytes that they print as 0.00 MB. The 2.00 is therefore the
    // formulas alone, which count in the figure with sharing and not in the one without.
    out = capture([&] { memory::kytmem(false, 1, false, true, 9, 9, 9, 1, 1, 1, false, 0, errmes); });
    EXPECT_TRUE(printed(out, " Total memory estimate for all arrays is approximately 2.00 megabytes."));
    EXPECT_TRUE(printed(out, " [If memory sharing was not being used, this would be approx 0.00 megabytes.]"));

    // A pending error brings the detail lines and is kept as found.
    errmes = "E-Allocation failed";
    out = capture([&] { memory::kytmem(false, 1, false, true, 9, 9, 9, 1, 1, 1, false, 0, errmes); });
    EXPECT_TRUE(printed(out, " [FormulasMem="));
    EXPECT_TRUE(printed(out, " In megabytes, TmemUseIfShare_RMB = "));
    EXPECT_EQ(errmes, "E-Allocation failed");
}

}  // namespace
