// eqrcz2, zveqn0 and eqdvlh: which rows and columns of a matrix in coordinate
// form have no entries or no nonzero entry, and how rows and columns are named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lu/empty_rows.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "lu/row_labels.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/base/run_capture.h"
#include "tests/support/manual_table.h"

namespace empty_rows_test {

// One set "r" of three elements r1 r2 r3 (known), one set "s" of two
// elements whose names are unknown.
struct tables {
    // Sizes of r and s in set order; the 3 and 2 elements together make the 5 names of stel, which
    // sets() passes on as mmel.
    std::vector<std::int32_t> ssz{3, 2};
    // One letter per set: 'k' for r, 'u' for s. A label of a row over s shows the position, as in
    // E0(2), even though stel holds s1 and s2 for it.
    std::string stelst = "ku";
    // Position in stel, counted from 1, where the names of each set begin: r fills 1-3, so s
    // starts at 1 + 3 = 4.
    std::vector<std::int32_t> elad{1, 4};
    std::vector<std::string> stel{"r1          ", "r2          ", "r3          ", "s1          ",
                                  "s2          "};
    // E0 over s (status "e", no rows), E1 over r (status "c").
    std::vector<std::string> eqnam{"E0", "E1"};
    // Number of arguments of each equation. It tells how many entries of eqstn belong to each one,
    // so these counts must add up to the length of eqstn.
    std::vector<std::int32_t> eqnind{1, 1};
    std::string eqstat = "ec";
    // Set numbers of the equation arguments, one equation after the other: E0 owns the 2 (s) and
    // E1 the 1 (r). Whoever skips E0 must still step over its entry, or E1 would be labelled with
    // set s.
    std::vector<std::int32_t> eqstn{2, 1};
    // Variables: x over r (3 components), y without arguments.
    std::vector<std::string> vnam{"x", "y"};
    std::vector<std::int32_t> ncomp{3, 1};
    std::vector<std::int32_t> vcnind{1, 0};
    // The argument sets of the variables in the same layout. One entry is enough, since x has one
    // argument (set 1) and y has none.
    std::vector<std::int32_t> vcstn{1};

    // With available false the tables stay filled and just the two flags go off, so any change in
    // a label comes from the flags and not from missing data.
    lu::set_naming sets(bool available = true) const {
        lu::set_naming s;
        s.stav = s.stelav = available;
        s.mmnst = s.numst = 2;
        s.ssz = ssz;
        s.stelst = stelst;
        s.elad = elad;
        s.mmel = 5;
        s.stel = stel;
        return s;
    }
    // useqst decides whether eqstat counts. With it, rows 1-3 belong to E1; without it E0 also
    // owns rows, so rows 1-2 are E0 and rows 3-5 are E1.
    lu::equation_naming eqs(bool useqst = true) const {
        lu::equation_naming e;
        e.eqav = true;
        e.mmneq = e.numeq = 2;
        e.eqnam = eqnam;
        e.eqnind = eqnind;
        e.eqstat = eqstat;
        e.useqst = useqst;
        e.deqstn = 2;
        e.eqstn = eqstn;
        return e;
    }
    // endcmp gives the number of endogenous components per variable. endlst gives the component
    // numbers of a variable that is just partly endogenous: for endcmp (2, 1) it holds the two
    // components of x, while y, with 1 of 1, needs no entry. If x has all 3, endlst is empty.
    lu::variable_naming vars(std::span<const std::int32_t> endcmp, std::span<const std::int32_t> endlst) const {
        lu::variable_naming v;
        v.mmnvar = v.nvar = v.mmnvr2 = 2;
        v.vnam = vnam;
        v.ncomp = ncomp;
        v.endcmp = endcmp;
        v.mmlist = static_cast<int>(endlst.size());
        v.endlst = endlst;
        v.vcarav = true;
        v.vcnind = vcnind;
        v.dvcstn = 1;
        v.vcstn = vcstn;
        return v;
    }
};

class EmptyRows : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        test_support::install_manual_table();
    }
    tables t;
    std::string errmes = std::string(70, ' ');
};

// Compares whole lines, so the leading blanks of a message line are part of what is tested.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Returns the size of lines when there is no match. Callers therefore assert that the result is
// below the size before they look at neighbouring lines.
std::int64_t index_of(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
}

TEST_F(EmptyRows, RowNamesSkipBlocksOutsideTheCondensedSystem) {
    struct row_case {
        std::int64_t row;
        bool useqst;
        std::string label;
    };
    // With the status used, E0 owns no rows but its argument is passed over;
    // without it E0 owns rows 1-2 (set s, element names unknown: numbers).
    const std::vector<row_case> cases = {
        {1, true, "E1(\"r1\")"}, {3, true, "E1(\"r3\")"}, {2, false, "E0(2)"}, {3, false, "E1(\"r1\")"}};
    // Row 3 appears with both settings: with the status it is the third row of E1, so r3; without
    // it E0 takes rows 1-2 and 3 - 2 = 1 leads to r1.
    for (const row_case& c : cases) {
        // The label goes into a buffer of fixed length and lchar receives the part in use, so the
        // comparison cuts the text at lchar and ignores the blanks after it.
        std::string label(64, ' ');
        int lchar = 0;
        lu::zveqn0(c.row, t.sets(), t.eqs(c.useqst), label, lchar, errmes);
        EXPECT_EQ(label.substr(0, static_cast<std::size_t>(lchar)), c.label) << c.row << " " << c.useqst;
    }
    std::string label(64, ' ');
    int lchar = 0;
    // Without set tables the row is not looked up: 12 lies beyond the three rows of the system and
    // still gives a label instead of a stop.
    lu::zveqn0(12, t.sets(false), t.eqs(), label, lchar, errmes);
    EXPECT_EQ(label.substr(0, static_cast<std::size_t>(lchar)), "number 12");

    // E1 ends at row 3, so row 4 is the first one that belongs to no equation. capture turns the
    // stop into out.end, which has to be tested before it is dereferenced.
    auto out = run_capture::capture([&] { lu::zveqn0(4, t.sets(), t.eqs(), label, lchar, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-EQBLNO problem no 1");
}

TEST_F(EmptyRows, ColumnNamesFollowTheEndogenousComponents) {
    // x has components 1 and 3 endogenous (listed), y its only one.
    const std::vector<std::int32_t> endcmp{2, 1};
    const std::vector<std::int32_t> endlst{1, 3};
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {1, "x(\"r1\")"}, {2, "x(\"r3\")"}, {3, "y"}};
    // Column 2 is still within the two columns of x, and the second entry of endlst turns it into
    // component 3, hence r3. Column 3 is 3 - 2 = 1, the first column of y, which has no arguments
    // and is named without brackets.
    for (const auto& [col, name] : cases) {
        std::string label(64, ' ');
        int lchar = 0;
        lu::eqdvlh(col, t.vars(endcmp, endlst), t.sets(), label, lchar, errmes);
        EXPECT_EQ(label.substr(0, static_cast<std::size_t>(lchar)), name);
    }
    std::string label(64, ' ');
    int lchar = 0;
    // The translation through endlst does not depend on the set tables: column 2 is reported as
    // component 3, not 2.
    lu::eqdvlh(2, t.vars(endcmp, endlst), t.sets(false), label, lchar, errmes);
    EXPECT_EQ(label.substr(0, static_cast<std::size_t>(lchar)), "Variable \"x\", component number 3");
    // x and y have 2 + 1 = 3 columns, so 4 is the first number out of range.
    auto out = run_capture::capture([&] { lu::eqdvlh(4, t.vars(endcmp, endlst), t.sets(), label, lchar, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-variable number not found");
}

// Rows 1-3 of E1, columns 1-4 (x fully endogenous, then y). Row 2 has no
// entry, row 3 only a zero; column 2 has a NaN (nonzero), column 3 a zero
// only, column 4 nothing.
struct matrix_fixture {
    // NaN compares unequal to zero, so a test against zero counts it as a nonzero entry and column
    // 2 must stay out of the report.
    std::vector<float> v{1.0F, std::numeric_limits<float>::quiet_NaN(), 0.0F};
    // Rows and columns count from 1 and the three vectors run in parallel: the entries are (1,1) =
    // 1, (1,2) = NaN and (3,3) = 0.
    std::vector<std::int32_t> r{1, 1, 3};
    std::vector<std::int32_t> c{1, 2, 3};
    lu::coordinate_matrix m() const {
        lu::coordinate_matrix x;
        x.totrow = 3;
        // One more than the highest column in c; this is what makes column 4 a column without
        // entries.
        x.totcol = 4;
        x.llicn = x.llirn = x.eqnz = 3;
        x.eqcoef = v;
        x.eqrow = r;
        x.eqcol = c;
        return x;
    }
};

TEST_F(EmptyRows, EquationSystemReportNamesRowsAndListsColumns) {
    matrix_fixture f;
    // x has all 3 components endogenous, so it takes columns 1-3 without a list and y is column 4.
    const std::vector<std::int32_t> endcmp{3, 1};
    lu::empty_lines flags;
    auto out = run_capture::capture(
        [&] { lu::eqrcz2(f.m(), "eqs", t.vars(endcmp, {}), t.sets(), t.eqs(), 5, 6, flags, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(flags.rowne);
    EXPECT_TRUE(flags.rowaez);
    EXPECT_TRUE(flags.colne);
    EXPECT_TRUE(flags.colaez);
    const auto& l = out.terminal;
    // Rows without entries: E1("r2"); without a nonzero entry: E1("r2"), E1("r3").
    const auto first = index_of(l, "   Each of the following equations has no coefficients shown:");
    const auto second = index_of(l, "   In each of the following equations, the");
    // A missing first heading would give the size of l and fail here; the next assertion catches a
    // missing second one. After both, the two positions are known to be real.
    ASSERT_LT(first, second);
    ASSERT_LT(second, static_cast<std::int64_t>(l.size()));
    EXPECT_EQ(l[first + 1], "    E1(\"r2\")");
    EXPECT_EQ(l[second + 1], "    only coefficients shown are zero.");
    // The heading takes two lines, so the names start at second + 2. Row 2 is listed again because
    // a row without entries has no nonzero entry either.
    EXPECT_EQ(l[second + 2], "    E1(\"r2\")");
    EXPECT_EQ(l[second + 3], "    E1(\"r3\")");
    EXPECT_TRUE(has_line(l, "    using this Equations file since any LHS Matrix will be"));
    EXPECT_TRUE(has_line(l, "    numerically singular and may be structurally singular."));
    // Named rows need no map of the equations.
    EXPECT_FALSE(has_line(l, "   Look at a map of the equations (use the program Tarvo"));
    // Columns of kind "eqs" are for information, listed by number: 4, then 3-4.
    const auto cols = index_of(l, "   Each of the following columns has no coefficients shown.");
    ASSERT_LT(cols, static_cast<std::int64_t>(l.size()));
    EXPECT_EQ(l[cols - 1], "  FOR INFORMATION ONLY");
    EXPECT_EQ(l[cols + 1], "  4");
    const auto zero_cols = index_of(l, "    the only coefficients shown are zero.");
    ASSERT_LT(zero_cols, static_cast<std::int64_t>(l.size()));
    // Consecutive numbers are joined into a range: column 3 holds just a zero and column 4
    // nothing, which gives 3-4.
    EXPECT_EQ(l[zero_cols + 1], "  3-4");
    // Two reports on rows count as serious here; the same matrix of kind "lhs" gives four, as the
    // columns then count too.
    EXPECT_EQ(std::count(l.begin(), l.end(), "  %% SERIOUS PROBLEM."), 2);
}

TEST_F(EmptyRows, StepMatrixReportListsRowsByNumberAndNamesColumns) {
    matrix_fixture f;
    const std::vector<std::int32_t> endcmp{3, 1};
    lu::empty_lines flags;
    // The sizes 4 and 5 are the smallest accepted ones for 3 rows and 4 columns, one more than
    // each total.
    auto out = run_capture::capture(
        [&] { lu::eqrcz2(f.m(), "lhs", t.vars(endcmp, {}), t.sets(false), t.eqs(), 4, 5, flags, errmes); });
    ASSERT_FALSE(out.end) << out.end->message;
    const auto& l = out.terminal;
    const auto rows = index_of(l, "    no coefficients shown:");
    ASSERT_LT(rows, static_cast<std::int64_t>(l.size()));
    EXPECT_EQ(l[rows + 1], "  2");
    EXPECT_TRUE(has_line(l, "  2-3"));
    EXPECT_TRUE(has_line(l, "    (Equation numbers in that map are the same as"));
    EXPECT_TRUE(has_line(l, "   Look at a map of the equations (use the program Tarvo"));
    // Columns are named (set tables unavailable: by variable and component).
    EXPECT_TRUE(has_line(l, "    Variable \"y\", component number 1"));
    EXPECT_TRUE(has_line(l, "    Variable \"x\", component number 3"));
    EXPECT_TRUE(has_line(l, "   This means the LHS Matrix is structurally singular."));
    EXPECT_EQ(std::count(l.begin(), l.end(), "  %% SERIOUS PROBLEM."), 4);
}

TEST_F(EmptyRows, NoReportForAFullMatrixAndStopsForBadArguments) {
    const std::vector<float> v{2.0F, 3.0F};
    const std::vector<std::int32_t> r{2, 1};
    const std::vector<std::int32_t> c{1, 2};
    lu::coordinate_matrix m;
    m.totrow = m.totcol = 2;
    m.llicn = m.llirn = m.eqnz = 2;
    m.eqcoef = v;
    m.eqrow = r;
    m.eqcol = c;
    const std::vector<std::int32_t> endcmp{3, 1};
    lu::empty_lines flags;
    // Set beforehand to show that the call clears the flags itself and does not merely leave them
    // alone when there is nothing to report.
    flags.rowne = true;
    auto out = run_capture::capture(
        [&] { lu::eqrcz2(m, "eqs", t.vars(endcmp, {}), t.sets(), t.eqs(), 3, 3, flags, errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(out.terminal.empty());
    EXPECT_FALSE(flags.rowne || flags.rowaez || flags.colne || flags.colaez);

    struct bad_case {
        std::string type;
        std::int64_t dmrwpt, dmclpt;
        int exit_code;
        std::string message;
    };
    // The matrix is 2 by 2, so 3 is the smallest size that passes and 2 is refused. The first case
    // has good sizes, so its stop can come from the type alone.
    for (const bad_case& b : std::vector<bad_case>{{"abc", 3, 3, 4, "E-Unexpected type"},
                                                   {"eqs", 2, 3, 1, "E-DMRWPT too small"},
                                                   {"lhs", 3, 2, 1, "E-DMCLPT too small"}}) {
        out = run_capture::capture(
            [&] { lu::eqrcz2(m, b.type, t.vars(endcmp, {}), t.sets(), t.eqs(), b.dmrwpt, b.dmclpt, flags, errmes); });
        ASSERT_TRUE(out.end) << b.type;
        EXPECT_EQ(out.end->exit_code, b.exit_code);
        EXPECT_EQ(out.end->message, b.message);
        run_capture::reset_run();
    }
}

// zveqn1 and kylhscoldesc read the model's own tables: rows belong only to
// the equations of status "c", so row 1 is the first row of the first such
// equation; columns to the endogenous components of the variables of status "c".
TEST_F(EmptyRows, RowAndColumnLabelsFromTheModelTables) {
    // These tables are shared by the whole program. What is filled in here stays visible to later
    // tests until the reset calls at the end.
    auto& st = model_tables::st;
    st.mmnst = st.numst = 2;
    st.ssz.allocate(2);
    st.ssz.values() = t.ssz;
    st.stelst.allocate(2);
    st.stelst.values() = {'k', 'u'};
    st.stadd.allocate(2);
    st.stadd.values() = t.elad;
    memory::jwinc3.mmel = 5;
    memory::jwinc3.stel.allocate(5);
    memory::jwinc3.stel.values() = t.stel;
    auto& eq = model_tables::eq;
    eq.mmneq = eq.numeq = 2;
    eq.eqnam.allocate(2);
    eq.eqnam.values() = t.eqnam;
    eq.eqnind.allocate(2);
    eq.eqnind.values() = t.eqnind;
    eq.eqstat.allocate(2);
    eq.eqstat.values() = {'e', 'c'};
    eq.deqstn = 2;
    eq.eqstn.allocate(2);
    eq.eqstn.values() = t.eqstn;

    for (const auto& [row, label] : std::vector<std::pair<std::int64_t, std::string>>{{1, "E1(\"r1\")"},
                                                                                       {2, "E1(\"r2\")"}}) {
        // The size is checked after the call as well: zveqn1 has to write into the text without
        // changing its length.
        std::string text(128, ' ');
        int lchar = 0;
        lu::zveqn1(row, text, lchar, errmes);
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(lchar)), label);
        EXPECT_EQ(text.size(), 128U);
    }
    std::string text(64, ' ');
    int lchar = 0;
    auto out = run_capture::capture([&] { lu::zveqn1(4, text, lchar, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-EQBLNO problem no 1");

    // Columns from the model's variables: o (omitted), then x over R with
    // components 1 and 3 endogenous, then y.
    auto& vc = model_tables::vc;
    vc.mmnvc = vc.numvc = 3;
    vc.vcstat.allocate(3);
    vc.vcstat.values() = {'o', 'c', 'c'};
    vc.vcnam.allocate(3);
    vc.vcnam.values() = {"o", "x", "y"};
    vc.vcnind.allocate(4);
    vc.vcnind.values() = {1, 1, 0, 0};
    // The omitted variable o owns the first entry (set 2). It has to be passed over before x finds
    // its set 1, just as E0 is passed over among the equations.
    vc.vcstn.allocate(2);
    vc.vcstn.values() = {2, 1};
    auto& lists = memory::jwinc1;
    lists.endcmp.allocate(2);
    // The lists for the condensed variables have no place for o: entry 1 is x and entry 2 is y,
    // although these are variables 2 and 3 in vcstat.
    lists.endcmp.values() = {2, 1};
    lists.cvcncp.allocate(2);
    lists.cvcncp.values() = {3, 1};
    memory::jwinc5.endlst.allocate(2);
    memory::jwinc5.endlst.values() = {1, 3};
    for (const auto& [col, name] : std::vector<std::pair<std::int64_t, std::string>>{
             {1, "x(\"r1\")"}, {2, "x(\"r3\")"}, {3, "y"}}) {
        std::string desc(64, ' ');
        int length = 0;
        lu::kylhscoldesc(col, desc, length, errmes);
        EXPECT_EQ(desc.substr(0, static_cast<std::size_t>(length)), name);
    }
    // Two columns of x and one of y make 3, so column 4 stops the run, with a message that differs
    // from the one of eqdvlh.
    out = run_capture::capture([&] { lu::kylhscoldesc(4, text, lchar, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-LHS column number out of range");

    model_tables::reset_set_tables();
    model_tables::reset_eq_group();
    model_tables::reset_coefficient_tables();
    memory::reset_work_arrays();
    memory::reset_jwinc1();
    memory::reset_jwinc5();
}

}  // namespace empty_rows_test
