// The equation-group runtime on hand-made submatrix routines of the tests' own
// small tables: the equation heading and call-stack names, the variable gate
// and doeq, the zero test and keep-zeros, the column mask of right-hand-side
// mode, merged columns, fixed elements, the count in ceqrinfo, the echo lines
// and the divisor test. Expected store contents are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/run_state.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "equations/submatrix_filing.h"
#include "equations/submatrix_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "run_files/pass_state.h"
#include "tests/base/run_capture.h"

namespace submatrix_runtime_test {
namespace {

using equations::equation_call;
using equations::submatrix_info;
using equations::submatrix_state;

// Sets: 1 R (2 elements, the equation's rows), 2 C (3 elements), 3 EMPTY.
// Subset 1: a one-element subset of C whose element is C's third.
// Variables: 1 x over C (3 components, columns 3..5 of the whole vector),
// 2 y over a set of 2 (columns 6..7). Equation 1 E_one over R, 10 rows before
// it. Condensed: one equation, x and y its variables 1 and 2.
constexpr std::int32_t kR = 1, kC = 2, kEmpty = 3;
constexpr std::int32_t kRowbf = 10;

constexpr submatrix_info kX{1, 31, 1, 1, 1, "E_one", "x", false};
constexpr submatrix_info kY{1, 31, 2, 1, 2, "E_one", "y", true};

// Entries a(r, j) of the dense routine, r = 1..2, j = 1..3.
constexpr float kA[2][3] = {{1.5F, 0.0F, -2.0F}, {0.0F, 0.0F, 4.0F}};

int g_runs = 0;
std::string g_top, g_below_top;

// x: a(r, j), rows of set R, columns of set C.
void dense(submatrix_state& s) {
    ++g_runs;
    g_top = base::callinfo_name(base::callinfo_depth());
    g_below_top = base::callinfo_name(base::callinfo_depth() - 1);
    for (std::int32_t r = 1; r <= s.size(kR); ++r) {
        s.begin_row(r);
        for (std::int32_t j = 1; j <= s.size(kC); ++j) s.entry(j, kA[r - 1][j - 1]);
        s.end_row();
    }
}

// x over an equation on the empty set: no rows.
void over_empty(submatrix_state& s) {
    for (std::int32_t r = 1; r <= s.size(kEmpty); ++r) {
        s.begin_row(r);
        s.entry(1, 1.0F);
        s.end_row();
    }
}

// x at the fixed element of subset 1: the value r in row r.
void fixed(submatrix_state& s) {
    for (std::int32_t r = 1; r <= s.size(kR); ++r) {
        s.begin_row(r);
        s.entry(s.element(1), static_cast<float>(r));
        s.end_row();
    }
}

// y, where two pairs of terms fall on one column: r - r in column 1 and
// 2r + 1 (the second term a constant) in column 2.
void twice(submatrix_state& s) {
    for (std::int32_t r = 1; r <= s.size(kR); ++r) {
        s.begin_row(r);
        s.entry(1, static_cast<float>(r));
        s.entry(2, static_cast<float>(2 * r));
        s.entry(1, static_cast<float>(-r));
        s.constant(2, 1.0F);
        s.end_row();
    }
}

// x: n(r, j) / d(r, j) with division number 7; d is +0 at (1, 2) and -0 at
// (2, 1).
constexpr float kNum[2][3] = {{6.0F, 5.0F, 8.0F}, {3.0F, 9.0F, 2.0F}};
constexpr float kDen[2][3] = {{3.0F, 0.0F, 4.0F}, {-0.0F, 3.0F, 2.0F}};
void ratio(submatrix_state& s) {
    for (std::int32_t r = 1; r <= s.size(kR); ++r) {
        s.begin_row(r);
        for (std::int32_t j = 1; j <= s.size(kC); ++j) {
            s.entry(j, s.divide(kNum[r - 1][j - 1], kDen[r - 1][j - 1], 7, {{"r", kR, r}, {"c", kC, j}}));
        }
        s.end_row();
    }
}

// x, where the link of column 2 fails in every row: 1 in column 1, then the
// unlinked column 2.
void linked_once(submatrix_state& s) {
    for (std::int32_t r = 1; r <= s.size(kR); ++r) {
        s.begin_row(r);
        s.entry(1, 1.0F);
        s.unlinked(2);
        s.end_row();
    }
}

// x: a NaN in column 2 of row 1.
void not_a_number(submatrix_state& s) {
    s.begin_row(1);
    s.entry(2, std::numeric_limits<float>::quiet_NaN());
    s.end_row();
    s.begin_row(2);
    s.end_row();
}

// x: an entry in column 4, beyond x's 3 components.
void beyond(submatrix_state& s) {
    s.begin_row(1);
    s.entry(4, 1.0F);
    s.end_row();
}

struct triple {
    std::int32_t row;
    float value;
    std::int32_t col;
    bool operator==(const triple&) const = default;
};

std::vector<triple> store() {
    auto& k = memory::kymnz;
    std::vector<triple> out;
    for (std::int32_t i = 0; i < k.eqnz; ++i) {
        const auto u = static_cast<std::size_t>(i);
        out.push_back({k.eqrow()[u], k.eqcoef()[u], k.eqcol()[u]});
    }
    return out;
}

bool has_line(const run_capture::Captured& c, const std::string& line) {
    for (const std::string& l : c.terminal) {
        if (l == line) return true;
    }
    return false;
}

bool has_text(const run_capture::Captured& c, const std::string& text) {
    for (const std::string& l : c.terminal) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

class SubmatrixRuntimeTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_all();
        std::string errmes(70, ' ');
        auto& st = model_tables::st;
        st.ssz.allocate(3);
        st.ssz(kR) = 2;
        st.ssz(kC) = 3;
        st.ssz(kEmpty) = 0;
        auto& ss = model_tables::ss;
        ss.ssbgsn.allocate(1, kC);
        ss.ssmpst.allocate(2, 2);
        memory::jwinc6.ssmp.allocate({4}, 0);
        memory::jwinc6.ssmp(2) = 3;  // subset 1's one element: C's third

        auto& vc = model_tables::vc;
        vc.smnd.allocate(2, 'y');
        vc.ncp.allocate(2);
        vc.ncp(1) = 3;
        vc.ncp(2) = 2;
        vc.colbf.allocate(2);
        vc.colbf(1) = 2;
        vc.colbf(2) = 5;
        auto& eq = model_tables::eq;
        eq.rowbf.allocate(1, kRowbf);
        eq.numceq = 1;
        eq.ceqrinfo.allocate(2, -1.0F);

        auto& b = memory::jwinc5b;
        b.mco = 3;
        b.ent.allocate(3);
        b.icn.allocate(3);
        b.adr.allocate(3);
        b.lrw.allocate(3);

        memory::kymnz.allmnz2("p", 50, 50, 50, errmes);
        memory::jwinc1.echo1 = true;
        ctx.doeq = true;
    }
    void TearDown() override {
        reset_all();
        RunTest::TearDown();
    }
    static void reset_all() {
        model_tables::reset_set_tables();
        model_tables::reset_coefficient_tables();
        model_tables::reset_eq_group();
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        memory::reset_jwinc6();
        memory::reset_work_arrays();
        memory::reset_lhs_nonzeros();
        equations::reset_e2wk();
        run_files::kyrun1.reset();
        base::aritherror.reset();
        base::reset_ieee();
        g_runs = 0;
        g_top.clear();
        g_below_top.clear();
    }

    // Closure codes for right-hand-side mode: components 1..7, one column,
    // every LHS column lhsmap(p) = 100 + p, one right-hand side.
    static void closure(const std::string& codes) {
        auto& j5 = memory::jwinc5;
        j5.shenv.allocate({7, 1}, 'n');
        for (std::size_t p = 0; p < codes.size(); ++p) j5.shenv(static_cast<std::int64_t>(p + 1), 1) = codes[p];
        j5.lhsmap.allocate(7);
        for (int p = 1; p <= 7; ++p) j5.lhsmap(p) = 100 + p;
        j5.xshock.allocate(7, 0.0F);
        j5.cumcol.allocate({12, 1}, 0.0F);
        j5.nsubto = 0;
        j5.nmstsl = 1;
    }

    run_capture::Captured run_equation(std::initializer_list<equation_call> calls) {
        return run_capture::capture([&] { equations::equation("E_one", calls, ctx, errmes); });
    }

    float ceqrinfo(std::int32_t cvc) { return model_tables::eq.ceqrinfo(cvc); }

    model::equation_group_context ctx;
    std::string errmes = std::string(70, ' ');
};

// Plain mode: zeros are dropped unless keep-zeros is on; rows and columns are
// placed after the equation's and the variable's bases; the count goes to
// ceqrinfo and is echoed after the headings.
TEST_F(SubmatrixRuntimeTest, DenseRoutineInPlainModeFilesRowsAndCounts) {
    struct Case {
        bool kzc;
        std::vector<triple> filed;
    };
    const std::vector<Case> cases = {
        {false, {{11, 1.5F, 3}, {11, -2.0F, 5}, {12, 4.0F, 5}}},
        {true,
         {{11, 1.5F, 3}, {11, 0.0F, 4}, {11, -2.0F, 5}, {12, 0.0F, 3}, {12, 0.0F, 4}, {12, 4.0F, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kzc);
        memory::kymnz.eqnz = 0;
        memory::jwinc1.kzc = c.kzc;
        const int depth = base::callinfo_depth();
        const auto out = run_equation({equation_call::computed(kX, dense)});
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_EQ(store(), c.filed);
        EXPECT_EQ(ceqrinfo(1), static_cast<float>(c.filed.size()));
        EXPECT_EQ(ceqrinfo(2), -1.0F);
        // Terminal lines carry one leading blank.
        EXPECT_TRUE(has_line(out, "  Equation 'E_one'"));
        EXPECT_TRUE(has_line(out, "     Submatrix for variable 'x'"));
        EXPECT_TRUE(has_line(out, "     (Number of nonzeros is " + std::to_string(c.filed.size()) + ".)"));
        EXPECT_EQ(g_top, base::pad_to("submatrix x", 32));
        EXPECT_EQ(g_below_top, base::pad_to("Equation E_one", 32));
        EXPECT_EQ(base::callinfo_depth(), depth);
    }
    const auto& a = base::aritherror;
    EXPECT_EQ(a.currentaction, base::pad_to("submatrix for variable \"x\"", 120));
    EXPECT_EQ(a.currentaction2, base::pad_to(" in equation \"E_one\"", 120));
    EXPECT_EQ(a.currentigno, 31);
    EXPECT_EQ(a.currentigtp, "sm");
    EXPECT_EQ(a.currentactno1, 1);
    EXPECT_EQ(a.currentactno2, 1);
}

// The variable gate and doeq: the routine does not run, nothing is filed,
// ceqrinfo keeps its value; the context is still set. doeq false also drops
// the equation heading.
TEST_F(SubmatrixRuntimeTest, GateAndDoeqComputeNothing) {
    const std::vector<std::tuple<char, bool, bool>> cases = {
        // smnd(x), doeq, equation heading expected
        {'n', true, true},
        {'y', false, false},
    };
    for (const auto& [smnd, doeq, heading] : cases) {
        SCOPED_TRACE(std::string(1, smnd) + (doeq ? " doeq" : " no doeq"));
        model_tables::vc.smnd(1) = smnd;
        ctx.doeq = doeq;
        base::aritherror.reset();
        const auto out = run_equation({equation_call::computed(kX, dense)});
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_EQ(g_runs, 0);
        EXPECT_EQ(memory::kymnz.eqnz, 0);
        EXPECT_EQ(ceqrinfo(1), -1.0F);
        EXPECT_EQ(has_line(out, "  Equation 'E_one'"), heading);
        EXPECT_FALSE(has_text(out, "Submatrix for variable"));
        EXPECT_FALSE(has_text(out, "Number of nonzeros"));
        EXPECT_EQ(base::aritherror.currentaction, base::pad_to("submatrix for variable \"x\"", 120));
        EXPECT_EQ(base::aritherror.currentigtp, "sm");
    }
}

// An equation over an empty set: no row, the count 0 stored and echoed.
TEST_F(SubmatrixRuntimeTest, EmptySetGivesNoRowsAndCountZero) {
    const auto out = run_equation({equation_call::computed(kX, over_empty)});
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_EQ(memory::kymnz.eqnz, 0);
    EXPECT_EQ(ceqrinfo(1), 0.0F);
    EXPECT_TRUE(has_line(out, "     Submatrix for variable 'x'"));
    EXPECT_TRUE(has_line(out, "     (Number of nonzeros is 0.)"));
}

// Right-hand-side mode: an entry whose component is marked "x" is neither
// filed nor counted; the others are filed under their LHS columns.
TEST_F(SubmatrixRuntimeTest, ColumnMaskDropsMarkedComponents) {
    memory::jwinc1.fmrhsc = true;
    closure("nnnnxnn");  // x's components 1..3 are 3..5: the third is marked
    const auto out = run_equation({equation_call::computed(kX, dense)});
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_EQ(store(), (std::vector<triple>{{11, 1.5F, 103}}));
    EXPECT_EQ(ceqrinfo(1), 1.0F);
    EXPECT_TRUE(has_line(out, "     (Number of nonzeros is 1, all on the LHS.)"));
}

// Merged columns: one entry per column and row; terms that cancel leave an
// entry 0 in the row (filed when keep-zeros is on); the last-row marks of an
// earlier call are cleared before the first row.
TEST_F(SubmatrixRuntimeTest, MergedColumnsKeepOneEntryPerColumn) {
    struct Case {
        bool kzc;
        std::vector<triple> filed;
    };
    const std::vector<Case> cases = {
        {false, {{11, 3.0F, 7}, {12, 5.0F, 7}}},
        {true, {{11, 0.0F, 6}, {11, 3.0F, 7}, {12, 0.0F, 6}, {12, 5.0F, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kzc);
        memory::kymnz.eqnz = 0;
        memory::jwinc1.kzc = c.kzc;
        // stale marks of an earlier call that ended on row 1
        auto& b = memory::jwinc5b;
        for (int j = 1; j <= 3; ++j) {
            b.lrw(j) = 1;
            b.adr(j) = 1;
        }
        b.ent(1) = 100.0F;
        const auto out = run_equation({equation_call::computed(kY, twice)});
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_EQ(store(), c.filed);
        EXPECT_EQ(ceqrinfo(2), static_cast<float>(c.filed.size()));
        EXPECT_TRUE(has_line(out, "     Submatrix for variable 'y'"));
    }
}

// A fixed element is the first entry of its subset's map: column 3 of x.
TEST_F(SubmatrixRuntimeTest, FixedElementFromSubsetMap) {
    const auto out = run_equation({equation_call::computed(kX, fixed)});
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_EQ(store(), (std::vector<triple>{{11, 1.0F, 5}, {12, 2.0F, 5}}));
}

// Two routines of one equation, in the given order.
TEST_F(SubmatrixRuntimeTest, CallsComeInTheGivenOrder) {
    const auto out = run_equation({equation_call::computed(kY, twice), equation_call::computed(kX, fixed)});
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_EQ(store(), (std::vector<triple>{{11, 3.0F, 7}, {12, 5.0F, 7}, {11, 1.0F, 5}, {12, 2.0F, 5}}));
    EXPECT_EQ(ceqrinfo(1), 2.0F);
    EXPECT_EQ(ceqrinfo(2), 2.0F);
}

// The divisor test: a quotient of a nonzero divisor, of +0 and -0 (1, the
// first recording ier = 2) and of a NaN divisor (divided normally).
TEST_F(SubmatrixRuntimeTest, DivideTestsTheDivisor) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    submatrix_state s(kX, ctx, errmes);
    EXPECT_EQ(s.divide(6.0F, 3.0F, 1, {}), 2.0F);
    EXPECT_EQ(s.ier(), 0);
    EXPECT_TRUE(std::isnan(s.divide(5.0F, nan, 2, {})));
    EXPECT_EQ(s.ier(), 0);
    EXPECT_EQ(s.divide(5.0F, -0.0F, 3, {{"c", kC, 2}}), 1.0F);
    EXPECT_EQ(s.ier(), 2);
    EXPECT_EQ(s.divide(4.0, 0.0, 4, {}), 1.0);
    const auto& a = base::aritherror;
    EXPECT_EQ(a.errordivno, 3);  // the first zero divisor only
    EXPECT_EQ(a.errorrval1, 5.0F);
    EXPECT_EQ(a.errorrval2, 0.0F);
}

// A zero divisor in a routine: every row is still filed (the quotient taken
// as 1), the count is stored but not echoed, and the arithmetic report ends
// the run with the first zero divisor's context.
TEST_F(SubmatrixRuntimeTest, ZeroDivisorReportsAfterAllRows) {
    const auto out = run_equation({equation_call::computed(kX, ratio)});
    ASSERT_TRUE(out.end.has_value());
    EXPECT_NE(out.end->exit_code, 0);
    EXPECT_EQ(store(), (std::vector<triple>{{11, 2.0F, 3},
                                            {11, 1.0F, 4},
                                            {11, 2.0F, 5},
                                            {12, 1.0F, 3},
                                            {12, 3.0F, 4},
                                            {12, 1.0F, 5}}));
    EXPECT_EQ(ceqrinfo(1), 6.0F);
    EXPECT_FALSE(has_text(out, "Number of nonzeros"));
    const auto& a = base::aritherror;
    EXPECT_EQ(a.errordivno, 7);
    EXPECT_EQ(a.numactiveind, 2);
    EXPECT_EQ(a.errorindname[0], base::pad_to("r", 12));
    EXPECT_EQ(a.errorindname[1], base::pad_to("c", 12));
    EXPECT_EQ(a.errorindval[1], 1);
    EXPECT_EQ(a.errorindval[2], 2);
    EXPECT_EQ(a.errorindsetno[0], kR);
    EXPECT_EQ(a.errorindsetno[1], kC);
    EXPECT_EQ(a.errorrval1, 5.0F);
    EXPECT_EQ(a.errorrval2, 0.0F);
}

// A failed link gives an entry 0 in its column only when zeros are kept.
TEST_F(SubmatrixRuntimeTest, UnlinkedColumnIsAZeroEntryUnderKeepZeros) {
    struct Case {
        bool kzc;
        std::vector<triple> filed;
    };
    const std::vector<Case> cases = {
        {false, {{11, 1.0F, 3}, {12, 1.0F, 3}}},
        {true, {{11, 1.0F, 3}, {11, 0.0F, 4}, {12, 1.0F, 3}, {12, 0.0F, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kzc);
        memory::kymnz.eqnz = 0;
        memory::jwinc1.kzc = c.kzc;
        const auto out = run_equation({equation_call::computed(kX, linked_once)});
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_EQ(store(), c.filed);
        EXPECT_EQ(ceqrinfo(1), static_cast<float>(c.filed.size()));
    }
}

// A NaN entry is filed and the check after the routine reports it as an
// invalid operation: a warning, or the end of the run when arithmetic
// problems are fatal.
TEST_F(SubmatrixRuntimeTest, NaNEntryIsFiledAndReported) {
    for (const bool fatal : {false, true}) {
        SCOPED_TRACE(fatal);
        memory::kymnz.eqnz = 0;
        base::reset_ieee();
        base::zvbas1_variables.arithmeticproblemfatal = fatal;
        base::zvbas1_variables.numberarithmeticproblemsfound = 0;
        const auto out = run_equation({equation_call::computed(kX, not_a_number)});
        ASSERT_EQ(memory::kymnz.eqnz, 1);
        EXPECT_EQ(memory::kymnz.eqrow()[0], 11);
        EXPECT_EQ(memory::kymnz.eqcol()[0], 4);
        EXPECT_TRUE(std::isnan(memory::kymnz.eqcoef()[0]));
        EXPECT_EQ(ceqrinfo(1), 1.0F);
        if (fatal) {
            // The detailed report needs the manual's table, which this
            // program does not register: the stop is what counts here.
            ASSERT_TRUE(out.end.has_value());
            EXPECT_NE(out.end->exit_code, 0);
            EXPECT_TRUE(has_text(out, "invalid operation"));
        } else {
            ASSERT_FALSE(out.end.has_value()) << out.end->message;
            EXPECT_TRUE(has_line(out, "  %%WARNING. Have encountered the following arithmetic problem(s)"));
            EXPECT_EQ(base::zvbas1_variables.numberarithmeticproblemsfound, 1);
        }
    }
}

// A column outside the variable's components is a program error, never a
// write outside the row buffers.
TEST_F(SubmatrixRuntimeTest, ColumnBeyondTheVariableIsAProgramError) {
    const auto out = run_equation({equation_call::computed(kX, beyond)});
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-Column 4 of submatrix for variable x in equation E_one is outside 1 to 3");
    EXPECT_EQ(memory::kymnz.eqnz, 0);
}

}  // namespace
}  // namespace submatrix_runtime_test
