// The step set up from a given matrix, closure and shocks: the records the
// step solver reads hold that step, everything is put back afterwards, and
// the step solver solves it to its closed form.
#include "solver/step_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "closure/closure.h"
#include "files/program_files.h"
#include "lu/empty_rows.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "lu/row_labels.h"
#include "model_tables/coefficient_tables.h"
#include "shocks/shock_work_file.h"
#include "solver/kysim_zv.h"
#include "tests/base/stop_capture.h"

namespace step_harness_test {

// Three equations; variables a (2 components), b (2), c (1) give columns
// 1..5 with the closure n x n n x: LHS columns 1, 2, 3 are given columns 1,
// 3, 4. Columns 2 and 5 are shocked by 1 and 2.
//   LHS A = [2 1 0; 1 1 0; 0 3 1]  (det 1)
//   exogenous entries: row 1 column 2 = -1, row 3 column 5 = -2
// b = (-1, 0, -4); A x = -b = (1, 0, 4) gives x = (1, -1, 7); the subtotal of
// column 2 alone: -b = (1, 0, 0), x = (1, -1, 3); of column 5 alone:
// -b = (0, 0, 4), x = (0, 0, 4).
solver::step_harness_input three_equations(bool rhs_mode) {
    // The input is valid as it stands: three n letters match the three equations, and the letters,
    // the shocks and the component counts 2 + 2 + 1 all cover five columns. Other tests change one
    // field at a time and rely on that.
    solver::step_harness_input in;
    in.rows = 3;
    in.columns = 5;
    in.variables = {{"a", 2}, {"b", 2}, {"c", 1}};
    in.equations = {"first", "second", "third"};
    in.closure = "nxnnx";
    // One shock per given column, so index 1 is column 2. A nonzero value is accepted only where
    // the closure has x.
    in.shocks = {0.0F, 1.0F, 0.0F, 0.0F, 2.0F};
    // Each inner list gives the columns one subtotal keeps, numbered from 1 as given columns. They
    // must be shocked columns.
    in.subtotals = {{2}, {5}};
    // Entries are row, given column, value, with both indices from 1. The exogenous entries come
    // last here, so the list is not in column order and the store has to be sorted to pass the
    // column test.
    in.entries = {{1, 1, 2.0F}, {1, 3, 1.0F}, {2, 1, 1.0F}, {2, 3, 1.0F}, {3, 3, 3.0F},
                  {3, 4, 1.0F}, {1, 2, -1.0F}, {3, 5, -2.0F}};
    in.rhs_mode = rhs_mode;
    in.capacity = 200;
    return in;
}

using column_entries = std::multimap<std::int32_t, std::tuple<std::int32_t, float>>;

TEST(StepHarness, StoreOfEveryColumnIsSortedByColumn) {
    solver::step_harness_input in = three_equations(false);
    // 0.25 is exact in binary, so the equality check at the end of the test needs no tolerance.
    in.uma28 = 0.25F;
    const solver::step_harness h(in);
    const auto& store = memory::kymnz;
    EXPECT_EQ(store.mmnz, 200);
    EXPECT_EQ(store.mmnz1, 200);
    EXPECT_EQ(store.mmnz2, 200);
    EXPECT_EQ(store.mmnz48, 200);
    ASSERT_EQ(store.eqnz, 8);
    const auto& colptr = memory::jwinc5.colptr;
    EXPECT_EQ(colptr(1), 1);
    // The columns hold 2, 1, 3, 1 and 1 entries, so they start at 1, 3, 4, 7 and 8. The pointer
    // after the last column is 9, one past the 8 entries, and the loop below needs it to find the
    // end of column 5.
    EXPECT_EQ(colptr(6), 9);
    // column j's entries lie in colptr(j) .. colptr(j+1)-1
    const std::vector<std::vector<std::tuple<std::int32_t, float>>> expected{
        {{1, 2.0F}, {2, 1.0F}}, {{1, -1.0F}}, {{1, 1.0F}, {2, 1.0F}, {3, 3.0F}}, {{3, 1.0F}}, {{3, -2.0F}}};
    for (int j = 1; j <= 5; ++j) {
        SCOPED_TRACE(j);
        std::vector<std::tuple<std::int32_t, float>> got;
        // Positions in colptr count from 1 while the store's arrays are indexed from 0, hence p -
        // 1.
        for (int p = colptr(j); p < colptr(j + 1); ++p) {
            got.emplace_back(memory::kymnz.eqrow()[static_cast<std::size_t>(p - 1)],
                             memory::kymnz.eqcoef()[static_cast<std::size_t>(p - 1)]);
        }
        // Only the grouping by column is required. Sorting by row keeps the test independent of
        // the order within a column.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected[static_cast<std::size_t>(j - 1)]);
    }
    EXPECT_FALSE(memory::jwinc1.fmrhsc);
    EXPECT_EQ(closure::kypf1.uma28, 0.25F);
}

TEST(StepHarness, ListsCodesAndShockFileDescribeTheClosure) {
    const solver::step_harness h(three_equations(true));
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    EXPECT_EQ(j1.totrow, 3);
    EXPECT_EQ(j1.totcol, 5);
    EXPECT_EQ(j1.numcvc, 3);
    EXPECT_EQ(j1.cvcncp.values(), (std::vector<std::int32_t>{2, 2, 1}));
    // From the closure n x | n n | x, a has one endogenous component, b two and c none. The
    // exogenous counts on the next line are what remains of 2, 2 and 1.
    EXPECT_EQ(j1.endcmp.values(), (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(j1.excmp.values(), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_EQ(j1.shcomp.values(), (std::vector<std::int32_t>{1, 0, 1}));
    // lists only for variables partly of a kind: a's second component
    EXPECT_EQ(j5.tndlst, 1);
    // Only a is mixed. Component 1 of a is endogenous and component 2 is exogenous and shocked, so
    // each list has the length 1; b and c add nothing.
    EXPECT_EQ(j5.endlst(1), 1);
    EXPECT_EQ(j5.texlst, 1);
    EXPECT_EQ(j5.exlst(1), 2);
    EXPECT_EQ(j5.tshlst, 1);
    EXPECT_EQ(j5.shlst(1), 2);
    std::string total, first, second;
    // Second index 1 is the total and 2 and 3 are the subtotals. A shocked column that a subtotal
    // does not keep turns from s to x, as column 5 does in the first subtotal.
    for (int c = 1; c <= 5; ++c) {
        total += j5.shenv(c, 1);
        first += j5.shenv(c, 2);
        second += j5.shenv(c, 3);
    }
    EXPECT_EQ(total, "nsnns");
    EXPECT_EQ(first, "nsnnx");
    EXPECT_EQ(second, "nxnns");
    // Given columns 1, 3 and 4 become LHS columns 1, 2 and 3. An exogenous column such as 5 maps
    // to 0.
    EXPECT_EQ(j5.lhsmap.values()[0], 1);
    EXPECT_EQ(j5.lhsmap.values()[2], 2);
    EXPECT_EQ(j5.lhsmap.values()[3], 3);
    EXPECT_EQ(j5.lhsmap.values()[4], 0);
    // the shock work file holds the totals, in column order
    ASSERT_GT(files::kyun1.swkun, 0);
    // There is room for four values though two are expected, so the count in n shows how many the
    // file really holds.
    std::vector<float> totals(4, 0.0F);
    int n = 0;
    std::string errmes;
    shocks::read_swk_shocks(files::kyun1.swkun, shocks::swk_shock_section, totals, "MMSHK", n, errmes);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(totals[0], 1.0F);
    EXPECT_EQ(totals[1], 2.0F);
}

TEST(StepHarness, RightHandSideModeFilesOnlyTheLhs) {
    const solver::step_harness h(three_equations(true));
    ASSERT_EQ(memory::kymnz.eqnz, 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_GE(memory::kymnz.eqcol()[static_cast<std::size_t>(k)], 1);
        // The store numbers LHS columns here, not given ones: the entry of given column 4 is filed
        // under 3, and a 4 would fail this limit.
        EXPECT_LE(memory::kymnz.eqcol()[static_cast<std::size_t>(k)], 3);
    }
    // b = (-1, 0, -4); subtotals (-1, 0, 0) and (0, 0, -4)
    EXPECT_EQ(h.solution(1), (std::vector<float>{-1.0F, 0.0F, -4.0F}));
    // Before a solve the solution columns hold the right-hand sides, each the sum of entry times
    // shock. Row 1 gives -1 x 1 = -1, and row 3 gives -2 x 2 = -4.
    EXPECT_EQ(h.solution(2), (std::vector<float>{-1.0F, 0.0F, 0.0F}));
    EXPECT_EQ(h.solution(3), (std::vector<float>{0.0F, 0.0F, -4.0F}));
    EXPECT_EQ(h.right_hand_side(1), (std::vector<double>{-1.0, 0.0, -4.0}));
}

// Calculations of 2 and 4 steps: the first step's right-hand sides are b/2
// (cumcol) and b/4 (mstsol of calculation 2), b = (-1, 0, -4).
TEST(StepHarness, MultiStepCalculationsGetTheirFirstStepShares) {
    solver::step_harness_input in = three_equations(true);
    in.multi_steps = {2, 4};
    const solver::step_harness h(in);
    EXPECT_EQ(h.solution(1), (std::vector<float>{-0.5F, 0.0F, -2.0F}));
    const auto& j5 = memory::jwinc5;
    EXPECT_EQ(j5.nmstsl, 2);
    const std::vector<float> quarter{-0.25F, 0.0F, -1.0F};
    // The last index picks the calculation. Four steps give -1/4 = -0.25 and -4/4 = -1, which are
    // exact in binary.
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(j5.mstsol(r, 1, 2), quarter[static_cast<std::size_t>(r - 1)]);
    EXPECT_EQ(h.pass_state(1, 2).nstep, 4);
    EXPECT_EQ(h.right_hand_side(1), (std::vector<double>{-0.5, 0.0, -2.0}));
}

TEST(StepHarness, ReportsNameRowsAndColumnsAsTheModelTablesDo) {
    const solver::step_harness h(three_equations(true));
    const lu::lhs_names names = h.names();
    // LHS columns: a's first component, b's two components
    const std::vector<std::string> columns{"a(1)", "b(1)", "b(2)"};
    const std::vector<std::string> rows{"first", "second", "third"};
    for (int k = 1; k <= 3; ++k) {
        // k counts LHS columns, so the exogenous a(2) and c(1) are skipped and b(1) is column 2.
        EXPECT_EQ(names.column(k), columns[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(names.row(k), rows[static_cast<std::size_t>(k - 1)]);
        // The routine writes into a blank buffer of fixed width and returns the used length, so
        // only that prefix is compared.
        std::string text(128, ' ');
        int length = 0;
        std::string errmes;
        lu::kylhscoldesc(k, text, length, errmes);
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), columns[static_cast<std::size_t>(k - 1)]);
        std::string row(128, ' ');
        lu::zveqn1(k, row, length, errmes);
        EXPECT_EQ(row.substr(0, static_cast<std::size_t>(length)), rows[static_cast<std::size_t>(k - 1)]);
    }
}

TEST(StepHarness, PutsEverythingBack) {
    std::filesystem::path scratch;
    {
        // The inner block ends the harness's life, so its destructor has run before the checks.
        // The path is copied out first because h is gone by then.
        const solver::step_harness h(three_equations(false));
        scratch = h.scratch();
        EXPECT_TRUE(std::filesystem::is_directory(scratch));
    }
    EXPECT_FALSE(std::filesystem::exists(scratch));
    EXPECT_FALSE(memory::kymnz.allocated());
    EXPECT_EQ(memory::jwinc1.totrow, 0);
    EXPECT_EQ(memory::jwinc5.mmnrow, 0);
    EXPECT_EQ(model_tables::vc.numvc, 0);
    EXPECT_EQ(files::kyun1.swkun, 0);
    // a second harness starts from the same state
    const solver::step_harness again(three_equations(false));
    EXPECT_EQ(memory::kymnz.eqnz, 8);
}

TEST(StepHarness, RefusesInputItCannotRepresent) {
    struct refused_case {
        const char* what;
        void (*spoil)(solver::step_harness_input&);
        const char* message;
    };
    // Each case spoils one thing and leaves the earlier conditions intact: nxxnx still has five
    // letters but only two n for three rows, while nxn is too short.
    const refused_case cases[] = {
        {"entry outside", [](auto& in) { in.entries.push_back({4, 1, 1.0F}); }, "E-Harness: entry outside the matrix"},
        {"shocked endogenous", [](auto& in) { in.shocks[0] = 1.0F; }, "E-Harness: shock on an endogenous column"},
        {"closure length", [](auto& in) { in.closure = "nxn"; }, "E-Harness: one closure letter per column"},
        {"too few endogenous", [](auto& in) { in.closure = "nxxnx"; }, "E-Harness: endogenous columns are not the rows"},
        {"subtotal unshocked", [](auto& in) { in.subtotals = {{1}}; },
         "E-Harness: a subtotal keeps a column that is not shocked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new input for each case keeps one case's damage out of the next.
        solver::step_harness_input in = three_equations(true);
        c.spoil(in);
        const stop_capture::Stop s = stop_capture::stop_of([&] { const solver::step_harness h(in); });
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.exit_code, 4);
        // A refused construction must leave no store behind, or the next case would start from a
        // changed state.
        EXPECT_FALSE(memory::kymnz.allocated());
    }
}

// The step solver on the harness's step: total and subtotals to the closed
// form in both filing modes, and the subtotals sum to the total.
TEST(StepHarness, StepSolverReachesTheClosedForm) {
    // One inner list per solution column: total, subtotal of column 2, subtotal of column 5. In
    // the third row 3 + 4 = 7.
    const std::vector<std::vector<float>> expected{{1.0F, -1.0F, 7.0F}, {1.0F, -1.0F, 3.0F}, {0.0F, 0.0F, 4.0F}};
    for (const bool rhs_mode : {true, false}) {
        SCOPED_TRACE(rhs_mode);
        // The solve replaces the right-hand sides in the solution columns, so each mode needs a
        // harness of its own.
        const solver::step_harness h(three_equations(rhs_mode));
        equations::kyeqb_arguments a = h.arguments();
        const equations::kyeqb_pass_state pass = h.pass_state();
        std::string errmes;
        const stop_capture::Stop s = stop_capture::stop_of([&] { solver::kysim_opt(a, pass, errmes); });
        // An exit code of -1 means that the solver returned without a stop.
        ASSERT_EQ(s.exit_code, -1) << s.message << s.out;
        EXPECT_NE(s.out.find("(Calculating the LU decomposition.)"), std::string::npos) << s.out;
        for (int j = 1; j <= 3; ++j) {
            const std::vector<float> x = h.solution(j);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(x[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i)],
                            1e-5)
                    << "column " << j << " row " << i + 1;
            }
        }
    }
}

}  // namespace step_harness_test
