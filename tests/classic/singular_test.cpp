// A structurally singular LHS on the classic path: the problem pairs found on
// the LHS that the MA48 and MA28 analyses leave behind, the report, the error
// returns, and the modified equations with their headers on the Solution file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "classic/singular.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/units.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "run_files/solution_method.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"
#include "tests/classic/singular_tables.h"
#include "tests/run_files/header_readback.h"
#include "tests/support/temp_dir.h"

namespace singular_test {

using singular_tables::entry;

// kysing on hand-made LHS columns; every expected array worked out by hand.
struct singular_kysing_case {
    // Also names the case's header file (what + ".sl4"), so each text must be unique and usable as
    // a file name.
    const char* what;
    std::vector<float> coef;
    std::vector<int> row;
    // There is no closing start for column 4, so the last column runs to lhsnz. In the first case
    // {1, 2, 4} with 5 entries gives column 1 entry 1, column 2 entries 2-3 and column 3 entries
    // 4-5.
    std::vector<std::int32_t> colptr;  // column starts, totrow = 3
    // Problem rows, numbered from 1. A row may be listed more than once, and each listing adds its
    // own unit entry.
    std::vector<std::int32_t> rowno;
    // The paired column, with 0 for a row that is not a problem row: {0, 3, 0} pairs row 2 with
    // column 3.
    std::vector<std::int32_t> colno;   // indexed by row
    // The length of this array is also the expected lhsnz: in the first case 5 entries - 2 removed
    // + 1 added = 4.
    std::vector<float> coef_after;
    std::vector<int> row_after, col_after;
    // 9 marks a row kysing must leave alone; 0.5 is the value the test passes in for the problem
    // rows.
    std::vector<float> rhs_after;
};

// Calls kysing directly on local vectors, without make_tables; the base fixture supplies the run
// set-up and clears the debug switches afterwards.
class SingularKysing : public singular_tables::StageTest {};

// Kept entries close up in their old order and the unit entries follow them. In the first case
// entries 2 and 3 (row 2) go, 1, 4 and 5 move to positions 1-3, and 1.0 at row 2, column 3 becomes
// the fourth, leaving column 2 empty.
TEST_F(SingularKysing, ProblemRowsBecomeOneUnitEntryInTheirPairedColumn) {
    const std::vector<singular_kysing_case> cases{
        // Row 2 has two adjacent entries (positions 2 and 3): both go.
        {"adjacent entries of one row", {1, 2, 3, 4, 5}, {1, 2, 2, 3, 1}, {1, 2, 4},
         {2}, {0, 3, 0}, {1, 4, 5, 1}, {1, 3, 1, 2}, {1, 3, 3, 3}, {9, 0.5F, 9}},
        // Row 3 has no entries: nothing goes, one entry comes.
        {"a row without entries", {1, 2}, {1, 2}, {1, 2, 3},
         {3}, {0, 0, 1}, {1, 2, 1}, {1, 2, 3}, {1, 2, 1}, {9, 9, 0.5F}},
        // Row 1 listed twice: two unit entries.
        {"a row listed twice", {1, 2, 3}, {1, 2, 1}, {1, 2, 3},
         {1, 1}, {2, 0, 0}, {2, 1, 1}, {2, 1, 1}, {2, 2, 2}, {0.5F, 9, 9}},
        // No problem rows: only the columns are rebuilt.
        {"no problem rows", {1, 2, 3}, {1, 2, 3}, {1, 2, 3},
         {}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {9, 9, 9}},
    };
    test_support::temp_dir dir{"singularkysing"};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<float> coef = k.coef, rhs{9, 9, 9};
        // The columns start as -7, a number no column has, so a column that kysing fails to
        // rebuild from colptr shows up in the comparison.
        std::vector<int> row = k.row, col(k.coef.size(), -7);
        // The arrays are filled up to 8 places, the capacity passed to kysing, which leaves room
        // for the unit entries.
        coef.resize(8, 0.0F);
        row.resize(8, 0);
        col.resize(8, 0);
        // Goes in as the number of entries before the change and comes back as the number after
        // it.
        std::int32_t lhsnz = static_cast<std::int32_t>(k.coef.size());
        std::vector<std::string> names(k.rowno.size(), std::string(128, 'n'));
        std::string errmes;
        int unit = singular_tables::open_header_file((dir.path() / (std::string(k.what) + ".sl4")).string());
        const auto out = run_capture::capture([&] {
            classic::kysing(8, coef, row, col, unit, 3, rhs, 0.5F, lhsnz, names, names, k.colptr,
                            static_cast<std::int32_t>(k.rowno.size()), k.rowno, k.colno, errmes);
        });
        // The unit is closed before the first ASSERT, since a failing ASSERT leaves the test at
        // once and would skip the close.
        singular_tables::close_header_file(unit);
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        // Must be an ASSERT: the comparisons below use lhsnz as a length into arrays of 8 places.
        ASSERT_EQ(lhsnz, static_cast<std::int32_t>(k.coef_after.size()));
        EXPECT_EQ(std::vector<float>(coef.begin(), coef.begin() + lhsnz), k.coef_after);
        EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + lhsnz), k.row_after);
        EXPECT_EQ(std::vector<int>(col.begin(), col.begin() + lhsnz), k.col_after);
        EXPECT_EQ(rhs, k.rhs_after);
    }
}

// Entries (1,1) and (2,2), with row 2 paired with column 1. The columns go in as zeros, yet the
// first listing must show "1 2", so they have to be rebuilt from colptr before anything is listed.
TEST_F(SingularKysing, Debg166ListsTheLhsBeforeAndAfter) {
    std::vector<float> coef{1, 2, 0, 0}, rhs{0, 0};
    std::vector<int> row{1, 2, 0, 0}, col(4, 0);
    std::int32_t lhsnz = 2;
    const std::vector<std::string> names{std::string(128, 'n')};
    const std::vector<std::int32_t> colptr{1, 2}, rowno{2}, colno{0, 1};
    test_support::temp_dir dir{"singularlisting"};
    std::string errmes;
    int unit = singular_tables::open_header_file((dir.path() / "sol.sl4").string());
    // Stays on until TearDown, where reset_tables resets the switches.
    base::kydebg.DEBG[165] = 1;  // DEBG(166)
    const auto out = run_capture::capture([&] {
        classic::kysing(4, coef, row, col, unit, 2, rhs, 0.0F, lhsnz, names, names, colptr, 1, rowno, colno, errmes);
    });
    singular_tables::close_header_file(unit);
    ASSERT_FALSE(out.end.has_value());
    // Keeps the two headings and the number lines, which still begin with two blanks after lines()
    // has taken one off. That makes 2 x (heading, values, rows, columns) = 8 lines; the values at
    // 1 and 5 are counted but not compared.
    std::vector<std::string> shown;
    for (const auto& l : singular_tables::lines(out))
        if (l.find("LHS:") != std::string::npos || l.rfind("  ", 0) == 0) shown.push_back(l);
    // Values, rows and columns before (entries 1, 2) and after (row 2
    // replaced by 1.0 in column 1).
    ASSERT_EQ(shown.size(), 8U);
    EXPECT_EQ(shown[0], "Original LHS:");
    EXPECT_EQ(shown[2], "  1  2");
    EXPECT_EQ(shown[3], "  1  2");
    EXPECT_EQ(shown[4], "Modified LHS:");
    EXPECT_EQ(shown[6], "  1  2");
    EXPECT_EQ(shown[7], "  1  1");
}

// The capacity passed is 3 and no entry belongs to row 3, so none is freed: 3 + 1 = 4 does not
// fit. Had the problem row held an entry, its place could have been used again.
TEST_F(SingularKysing, NoRoomForTheUnitEntriesIsAUserError) {
    // Three entries, row 3 without any: the unit entry would be the fourth.
    std::vector<float> coef{1, 2, 3}, rhs{0, 0, 0};
    std::vector<int> row{1, 2, 1}, col(3, 0);
    std::int32_t lhsnz = 3;
    const std::vector<std::string> names{std::string(128, 'n')};
    const std::vector<std::int32_t> colptr{1, 2, 3}, rowno{3}, colno{0, 0, 2};
    test_support::temp_dir dir{"singularroom"};
    std::string errmes;
    int unit = singular_tables::open_header_file((dir.path() / "sol.sl4").string());
    const auto out = run_capture::capture([&] {
        classic::kysing(3, coef, row, col, unit, 3, rhs, 0.0F, lhsnz, names, names, colptr, 1, rowno, colno, errmes);
    });
    singular_tables::close_header_file(unit);
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->message, "E-MMNZ not large enough to modify equations");
}

// The LHS of order n whose first column holds every row and whose first row
// holds every column: structural rank 2, rows and columns 2..n beyond the
// first one that is matched cannot all be used.
std::vector<entry> singular_arrow(int n) {
    // For n = 3 this gives 11, 12, 13 down column 1 and 22, 23 along row 1, 2n - 1 = 5 entries.
    // The values all differ for the small n used here, so a moved or lost entry can be recognised
    // by its value.
    std::vector<entry> e;
    for (int i = 1; i <= n; ++i) e.emplace_back(static_cast<float>(10 + i), i, 1);
    for (int j = 2; j <= n; ++j) e.emplace_back(static_cast<float>(20 + j), 1, j);
    return e;
}

// Runs kysim_structurally_singular on the global tables. The order is make_tables, an analysis
// that fills strank, the flags, an open Solution file where a modification is expected, and then
// the call.
class SingularStage : public singular_tables::StageTest {
protected:
    // The store as the MA48 analysis leaves it on that LHS, with its flag;
    // the structural rank in strank.
    static int analyse_ma48(int n, const std::vector<entry>& lhs, std::int32_t& strank) {
        singular_tables::put_lhs(n, lhs);
        return singular_tables::analyse_ma48(n, static_cast<int>(lhs.size()), strank);
    }

    // Opens the Solution file of the run on kyun1.slnun.
    void open_solution_file() {
        // The test that loops over n comes here twice with the same name, so the file of the
        // previous turn is removed first.
        std::filesystem::remove(solution_name());
        files::kyun1.slnun = singular_tables::open_header_file(solution_name());
    }
    void close_solution_file() { singular_tables::close_header_file(files::kyun1.slnun); }
    std::string solution_name() const { return (dir_.path() / "run.sl4").string(); }

    // After the modification: every problem row holds one entry, 1.0 in its
    // paired column, the other entries are those of the LHS, and the system
    // has a transversal.
    void expect_modified(int n, const std::vector<entry>& lhs, std::int32_t lhsnz, const std::set<int>& rows,
                         const std::vector<int>& cols_of_rows) {
        // Both sides are sorted, because the analysis and the modification may leave the entries
        // in any order.
        const std::vector<entry> after = singular_tables::store_entries(lhsnz);
        std::vector<entry> expected;
        for (const auto& e : lhs)
            if (!rows.contains(std::get<1>(e))) expected.push_back(e);
        // The k-th column belongs to the k-th row in ascending order, the order of the set;
        // callers must build cols_of_rows the same way.
        int k = 0;
        for (int r : rows) expected.emplace_back(1.0F, r, cols_of_rows[static_cast<std::size_t>(k++)]);
        EXPECT_EQ(after, singular_tables::sorted(expected));
        EXPECT_TRUE(singular_tables::full_structural_rank(n, after));
        for (int r : rows) {
            // Zero is telling for cumcol where the test filled it with 5.0 before the call.
            EXPECT_EQ(memory::jwinc5.rhs(r), 0.0F);
            EXPECT_EQ(memory::jwinc5.cumcol(r, 1), 0.0F);
            EXPECT_EQ(memory::jwinc5.cumcol(r, 2), 0.0F);
        }
    }

    test_support::temp_dir dir_{"singularstage"};
};

// The names in the report's lines, as the tables name rows and columns.
std::set<int> singular_numbers_after(const std::string& text, const std::string& lead) {
    // Each occurrence of lead must be followed directly by a number, or std::stoi throws. It stops
    // at the first character that is not a digit, and the set drops a number that the report
    // repeats.
    std::set<int> out;
    for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1))
        out.insert(std::stoi(text.substr(at + lead.size())));
    return out;
}

TEST_F(SingularStage, DeficiencyOneAndTwoAreReportedAndModifiedAtTheFirstStep) {
    for (const int n : {3, 4}) {
        SCOPED_TRACE(n);
        // Resets all tables first, so the second turn does not see the modified store of the
        // first; the flags below have to be set after it.
        singular_tables::make_tables(n, 40);
        const std::vector<entry> lhs = singular_arrow(n);
        singular_tables::step_call s(n);
        s.c.lhsnz = s.c.lhnzor = static_cast<std::int32_t>(lhs.size());
        // Every entry lies in row 1 or column 1, so at most two can be chosen with no row or
        // column shared: the rank is 2 for n = 3 and for n = 4.
        ASSERT_EQ(analyse_ma48(n, lhs, s.c.strank), -4);
        ASSERT_EQ(s.c.strank, 2);
        for (int i = 1; i <= n; ++i) memory::jwinc5.cumcol(i, 1) = memory::jwinc5.cumcol(i, 2) = 5.0F;
        classic::orsng.stsgse = true;
        // Three steps, automatic accuracy and nmstsl = 2 are the opposite of what a single Euler
        // step needs, so the checks further down can see each one changed.
        s.args.npassa = 3;
        s.args.autacc = true;
        memory::jwinc5.nmstsl = 2;
        open_solution_file();
        std::string errmes = "E-LHS structurally singular";
        classic::singular_outcome outcome{};
        const auto out = run_capture::capture([&] { outcome = classic::kysim_structurally_singular(s.c, errmes); });
        // Closed before any check, and before har_reader opens the same file below.
        close_solution_file();
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_EQ(outcome, classic::singular_outcome::modified);
        const std::string text = singular_tables::joined(out);
        EXPECT_NE(text.find(" Structural rank is 2. Hence rank deficiency is " + std::to_string(n - 2) + "."),
                  std::string::npos);

        // The names the report gives are the pairs modified.
        std::set<int> rows, cols;
        // One missing pair is reported in a sentence with quoted names, several as indented lists.
        // The leads for the lists start with "\n" so that they match only at the start of a line.
        if (n == 3) {
            rows = singular_numbers_after(text, " Equation \"E");
            cols = singular_numbers_after(text, "to solve for variable \"x");
        } else {
            EXPECT_NE(text.find("to solve for the following 2 variables."), std::string::npos);
            EXPECT_NE(text.find(" The following 2 equations would not be used."), std::string::npos);
            rows = singular_numbers_after(text, "\n  E");
            cols = singular_numbers_after(text, "\n   x");
        }
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(n - 2));
        ASSERT_EQ(cols.size(), static_cast<std::size_t>(n - 2));
        // A matching of size 2 has to use row 1 with a column beyond 1, and column 1 with a row
        // beyond 1. Row 1 and column 1 are therefore always matched and cannot be problem ones.
        for (int r : rows) EXPECT_GE(r, 2);
        for (int c : cols) EXPECT_GE(c, 2);
        // Each unmatched row's unit entry sits in a distinct unmatched column.
        std::vector<int> cols_of_rows;
        for (int r : rows) {
            for (int k = 0; k < s.c.lhsnz; ++k)
                if (memory::kymnz.eqrow()[static_cast<std::size_t>(k)] == r)
                    cols_of_rows.push_back(memory::kymnz.eqcol()[static_cast<std::size_t>(k)]);
        }
        EXPECT_EQ(std::set<int>(cols_of_rows.begin(), cols_of_rows.end()), cols);
        // Fails if a problem row kept an old entry or got none, and guards the indexing by row in
        // expect_modified.
        ASSERT_EQ(cols_of_rows.size(), rows.size());
        expect_modified(n, lhs, s.c.lhsnz, rows, cols_of_rows);
        // The count is unchanged here, because each problem row held just its entry in column 1:
        // for n = 4, 7 - 2 + 2 = 7.
        EXPECT_EQ(memory::kymnz.eqnz, s.c.lhsnz);
        EXPECT_EQ(s.c.lhnzor, s.c.lhsnz);
        EXPECT_NE(text.find(" Have modified the " + std::to_string(n - 2) + " equations above and will now"),
                  std::string::npos);
        EXPECT_NE(text.find(" Note that program will only do one step and then stop."), std::string::npos);

        // One Euler step.
        EXPECT_TRUE(classic::orsng.orsing);
        EXPECT_EQ(s.args.npassa, 1);
        EXPECT_FALSE(s.args.autacc);
        EXPECT_EQ(memory::jwinc5.nmstsl, 1);
        EXPECT_EQ(memory::jwinc1.method, "euler ");
        EXPECT_EQ(run_files::accuracy.udrtst, 'w');
        EXPECT_TRUE(errmes.empty());

        // The altered equations and variables on the Solution file.
        results_test::har_reader sol(solution_name());
        // Names are paired by position: the k-th altered variable is the column given to the k-th
        // altered equation, in ascending order of rows.
        std::vector<std::string> eqs, vars;
        for (int r : rows) eqs.push_back(base::pad_to("E" + std::to_string(r), 128));
        for (std::size_t k = 0; k < cols_of_rows.size(); ++k)
            vars.push_back(base::pad_to("x" + std::to_string(cols_of_rows[k]), 128));
        EXPECT_EQ(sol.strings("STSE"), eqs);
        EXPECT_EQ(sol.strings("STSV"), vars);
        EXPECT_EQ(base::trim_right(sol.lname("STSE")), "Altered equations");
        EXPECT_EQ(base::trim_right(sol.lname("STSV")), "Altered variables");
        // reset_tables does not cover the accuracy settings, so they are put back here for the
        // next turn and later tests.
        run_files::accuracy = run_files::accuracy_settings{};
    }
}

// Each case departs in one respect from the conditions under which the modification is made: first
// step, statement given, not yet modified.
TEST_F(SingularStage, LaterStepsAndMissingStatementReturnTheErrorAndASecondSingularityStops) {
    struct singular_return_case {
        const char* what;
        std::int32_t kstepa;
        bool stsgse;
        bool orsing;
        const char* advice;   // a text the output must hold, or ""
        const char* stop;     // the run's end message, or "" for an error return
    };
    const std::vector<singular_return_case> cases{
        {"a later step", 2, true, false, "", ""},
        {"no statement", 1, false, false, "\"structurally singular solve modified equations = yes ;\"", ""},
        {"singular again", 1, true, true, "", "E-Structurally singular again"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        singular_tables::make_tables(3, 40);
        const std::vector<entry> lhs = singular_arrow(3);
        singular_tables::step_call s(3);
        s.c.lhsnz = s.c.lhnzor = 5;
        ASSERT_EQ(analyse_ma48(3, lhs, s.c.strank), -4);
        s.args.kstepa = k.kstepa;
        classic::orsng.stsgse = k.stsgse;
        classic::orsng.orsing = k.orsing;
        std::string errmes = "E-LHS structurally singular";
        // Starts as the outcome that must not occur, so a call that failed to return error_return
        // would be noticed.
        classic::singular_outcome outcome = classic::singular_outcome::modified;
        const auto out = run_capture::capture([&] { outcome = classic::kysim_structurally_singular(s.c, errmes); });
        const std::string text = singular_tables::joined(out);
        // A stop ends the run inside the capture, so outcome is never assigned and the checks for
        // an error return do not apply.
        if (*k.stop != '\0') {
            ASSERT_TRUE(out.end.has_value());
            EXPECT_EQ(out.end->message, k.stop);
            EXPECT_EQ(out.end->exit_code, 1);  // a user error
            continue;
        }
        ASSERT_FALSE(out.end.has_value());
        EXPECT_EQ(outcome, classic::singular_outcome::error_return);
        EXPECT_EQ(errmes, "E-LHS structurally singular");
        EXPECT_NE(text.find("(ERROR RETURN FROM ROUTINE: KYSIM)"), std::string::npos);
        // An empty text would be found in any output, so only a case with advice is checked.
        if (*k.advice != '\0') {
            EXPECT_NE(text.find(k.advice), std::string::npos);
        }
        // The LHS is not modified.
        EXPECT_FALSE(classic::orsng.orsing);
    }
}

// MA28 leaves its own arrangement of the store, so the stage must bring it back to columns before
// kysing can use column starts. The modified system must meet the same conditions as after MA48.
TEST_F(SingularStage, TheLhsThatMa28aLeavesByRowsIsModifiedByColumns) {
    const int n = 3;
    singular_tables::make_tables(n, 40);
    const std::vector<entry> lhs = singular_arrow(n);
    singular_tables::put_lhs(n, lhs);
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    // These records are global and outlive a test, so they are cleared here and again at the end;
    // reset_tables does not touch them.
    sparse::ma28_records_reset();
    sparse::bdma28();
    sparse::bdma30();
    sparse::bdmc23();
    std::vector<float> w(static_cast<std::size_t>(n));
    int iflag = 0;
    std::string errmes;
    sparse::ma28ax(n, 5, store.eqcoef(), store.mmnz1, store.eqrow(), store.mmnz, store.eqcol(), 0.1F,
                   j5.ikeep1.values(), j5.iww.values(), w, iflag, errmes);
    ASSERT_EQ(iflag, -1);
    singular_tables::step_call s(n);
    // Tells the stage that the store and the work arrays are as MA28 left them, not MA48.
    s.c.use28 = true;
    s.c.lhsnz = s.c.lhnzor = 5;
    // With MA28 the rank comes from the global record, not from INFO(10), and has to be read
    // before the records are reset.
    s.c.strank = sparse::mc23b.numnz;
    ASSERT_EQ(s.c.strank, 2);
    classic::orsng.stsgse = true;
    open_solution_file();
    errmes = "E-LHS structurally singular";
    classic::singular_outcome outcome{};
    const auto out = run_capture::capture([&] { outcome = classic::kysim_structurally_singular(s.c, errmes); });
    close_solution_file();
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    ASSERT_EQ(outcome, classic::singular_outcome::modified);
    const std::string text = singular_tables::joined(out);
    const std::set<int> rows = singular_numbers_after(text, " Equation \"E");
    const std::set<int> cols = singular_numbers_after(text, "to solve for variable \"x");
    // One pair is expected, as 3 - 2 = 1; the two size checks also make *cols.begin() below valid.
    ASSERT_EQ(rows.size(), 1U);
    ASSERT_EQ(cols.size(), 1U);
    expect_modified(n, lhs, s.c.lhsnz, rows, {*cols.begin()});
    sparse::ma28_records_reset();
}

}  // namespace singular_test
