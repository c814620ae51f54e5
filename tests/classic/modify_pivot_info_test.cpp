// Extending stored MA48 pivot information by new LHS entries: a small matrix
// is analysed by the real ma48a, new entries are added inside a diagonal
// block and above the diagonal blocks, the pivot information is extended in
// place and ma48b with JOB=1 refactorises with the old pivot sequence. The
// solution must agree with a dense solve written here and with a fresh
// analysis of the extended matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "base/debug_switches.h"
#include "base/reporters.h"
#include "classic/kysim3m.h"
#include "classic/pivot_records.h"
#include "files/program_files.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "sparse/ma48.h"
#include "tests/base/stop_capture.h"
#include "tests/lu/lu_file_fixture.h"
#include "tests/sparse/ma48_test_support.h"

namespace {

struct modify_entry {
    int row, col;
    float value;
};

// Stored pattern of order 6: rows and columns 1..3 form one irreducible block
// (a cycle), rows 4..6 an upper triangular chain, coupled by entries of rows 1
// and 2 in columns 4 and 6.
const std::vector<modify_entry> modify_stored = {
    {1, 1, 4.0F}, {2, 1, 1.0F}, {2, 2, 5.0F}, {3, 2, 1.0F}, {1, 3, 1.0F}, {3, 3, 6.0F}, {1, 4, 1.0F},
    {4, 4, 3.0F}, {4, 5, 1.0F}, {5, 5, 2.0F}, {2, 6, 1.0F}, {5, 6, 1.0F}, {6, 6, 7.0F},
};
constexpr int modify_n = 6;

// The analysis of the stored pattern and the block of each permuted
// position, worked out from KEEP here.
struct modify_analysis {
    sparse_test::Coord coord;
    std::vector<int> irn, jcn, keep;
    std::vector<int> keep_factorised;  // KEEP after a factorisation with the analysed values
    int s = 0;
    std::vector<int> first, last, block;  // by permuted position (index p)
    std::vector<int> permpos;             // by unpermuted column (index j)
    std::vector<bool> triangular;         // by block
    int nb = 0;
};

modify_analysis modify_analyse() {
    modify_analysis an;
    an.coord.m = an.coord.n = modify_n;
    for (const auto& e : modify_stored) an.coord.add(e.row, e.col, e.value);
    sparse_test::Ma48Run run(an.coord);
    run.analyse();
    EXPECT_EQ(run.info(1), 0);
    const int n = modify_n;
    an.irn = run.irn;
    an.jcn.assign(run.jcn.begin(), run.jcn.begin() + an.coord.ne());
    an.keep = run.keep;
    run.factorise();
    EXPECT_EQ(run.info(1), 0);
    an.keep_factorised = run.keep;
    const sparse::keep_layout kl{n, n};
    an.s = an.keep[kl.iptro() + n + 1 - 1] - 1;
    an.nb = an.keep[kl.kblock() + 3 - 1];
    an.first.assign(n + 1, 0);
    an.last.assign(n + 1, 0);
    an.block.assign(n + 1, 0);
    an.permpos.assign(n + 1, 0);
    an.triangular.assign(an.nb + 1, false);
    for (int p = 1; p <= n; ++p) an.permpos[an.keep[n + p - 1]] = p;
    int before = 0;
    for (int b = 1; b <= an.nb; ++b) {
        const int size = an.keep[kl.nblock() + 3 * b - 1];
        an.triangular[b] = an.keep[kl.mblock() + 3 * b - 1] < 0;
        for (int p = before + 1; p <= before + size; ++p) {
            an.first[p] = before + 1;
            an.last[p] = before + size;
            an.block[p] = b;
        }
        before += size;
    }
    EXPECT_EQ(before, n);
    return an;
}

// "in", "above" or "below" for the permuted row and column.
std::string modify_where(const modify_analysis& an, int pr, int pc) {
    if (pc < an.first[pr]) return "below";
    return pc <= an.last[pr] ? "in" : "above";
}

bool modify_in_pattern(int row, int col) {
    return std::any_of(modify_stored.begin(), modify_stored.end(),
                       [&](const modify_entry& e) { return e.row == row && e.col == col; });
}

// Absent positions whose place in the permuted matrix is `where`; for "in",
// `triangular` chooses the kind of block and `side` entries below (1) or
// above (0) its diagonal, or either (-1).
std::vector<modify_entry> modify_candidates(const modify_analysis& an, const std::string& where, bool triangular,
                                            int side) {
    std::vector<modify_entry> out;
    for (int col = 1; col <= modify_n; ++col) {
        for (int row = 1; row <= modify_n; ++row) {
            if (modify_in_pattern(row, col)) continue;
            const int pr = an.keep[row - 1], pc = an.permpos[col];
            if (modify_where(an, pr, pc) != where) continue;
            if (where == "in" && (an.triangular[an.block[pr]] != triangular || (side >= 0 && (pc < pr) != (side == 1))))
                continue;
            out.push_back({row, col, 0.5F + 0.25F * static_cast<float>(row + 2 * col)});
        }
    }
    return out;
}

// What one extension leaves behind.
struct modify_result {
    std::vector<float> eqcoef, x;
    std::vector<int> eqrow, eqcol, colptr, keep;
    int ne = 0, eqcolskip = 0;
    int info = -99;
};

// The step values of the stored pattern (other than the analysed ones, as in
// a later step).
float modify_step_value(const modify_entry& e) { return e.value + 0.125F * static_cast<float>(e.row); }

const std::vector<float> modify_rhs = {1.0F, -2.0F, 3.0F, 0.5F, -1.5F, 2.5F};

// Lays out the store as the reuse test leaves it, runs the two stages (the
// stored pivot information placed where the pivot work file's reader puts
// it), then factorises with ma48b JOB=1 and solves.
modify_result modify_run(const modify_analysis& an, const std::vector<modify_entry>& added, int mmnz2,
                         int debug_switch = 0, int pwkun = 0, bool capture = true) {
    const int n = modify_n;
    const int p = static_cast<int>(modify_stored.size());
    const int nnew = static_cast<int>(added.size());
    const int skip = p + 3;  // where the reuse test leaves the new entries
    const int cap = 200;
    std::string errmes;
    memory::kymnz.reset();
    memory::reset_jwinc5();
    memory::kymnz.allmnz2("p", cap, cap, std::max(mmnz2, skip + nnew), errmes);
    auto& jw = memory::jwinc5;
    jw.colptr.allocate(n + 1);
    jw.iww.allocate(9 * n);
    jw.ikeep1.allocate(10 * n + 7);
    // Natural storage of the stored pattern, column by column.
    std::vector<modify_entry> sorted = modify_stored;
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.col < b.col; });
    auto eqrow = memory::kymnz.eqrow();
    auto eqcoef = memory::kymnz.eqcoef();
    auto eqcol = memory::kymnz.eqcol();
    for (int k = 1; k <= p; ++k) {
        eqrow[k - 1] = sorted[k - 1].row;
        eqcoef[k - 1] = modify_step_value(sorted[k - 1]);
        eqcol[k - 1] = -7;
    }
    for (int j = 1, k = 1; j <= n + 1; ++j) {
        while (k <= p && sorted[k - 1].col < j) ++k;
        jw.colptr(j) = k;
    }
    for (int k = 1; k <= nnew; ++k) {
        eqcoef[skip + k - 1] = added[k - 1].value;
        eqrow[skip + k - 1] = added[k - 1].row;
        eqcol[skip + k - 1] = added[k - 1].col;
    }
    // The position tables of the reuse test.
    const int bs = 2 * n + 1;
    for (int j = 1; j <= n; ++j) jw.iww(n + 1 + j) = an.permpos[j];
    for (int q = 1; q <= n; ++q) {
        jw.iww(bs + q) = an.triangular[an.block[q]] ? -an.first[q] : an.first[q];
        jw.iww(bs + n + q) = an.last[q];
        jw.iww(bs + 2 * n + q) = an.block[q];
        jw.iww(bs + 3 * n + q) = an.last[q] - an.first[q] + 1;
    }
    std::vector<std::int32_t> newincol(n, 0), inperm(n, 0), offperm(n, 0);
    int numnewindiag = 0;
    bool allabove = true;
    for (const auto& e : added) {
        ++newincol[e.col - 1];
        const int pr = an.keep[e.row - 1], pc = an.permpos[e.col];
        const std::string where = modify_where(an, pr, pc);
        if (where == "in") {
            ++inperm[pc - 1];
            ++numnewindiag;
            allabove = false;
        } else if (where == "above") {
            ++offperm[pc - 1];
        }
    }
    int eqcolskip = 0;
    std::vector<std::int32_t> addin(n), addoff(n), wherecol(n), whereoff(n), wherein(n);
    int lhsnzpivot = p;
    const sparse::keep_layout kl{n, n};
    base::kydebg.reset();
    if (debug_switch > 0) base::kydebg.DEBG[static_cast<std::size_t>(debug_switch - 1)] = 1;
    // (The file fixture captures the output itself.)
    capture = capture && pwkun == 0;
    if (capture) testing::internal::CaptureStdout();
    if (pwkun != 0) {
        // The whole routine, reading the stored pivot information from the
        // pivot work file.
        int nkeep1 = 0;
        classic::kysim3m(an.nb, nkeep1, "PIV1", false, pwkun, kl.iptrd(), kl.iptro(), kl.mblock(), bs, nnew,
                         lhsnzpivot, numnewindiag, allabove, n, addin, addoff, newincol, wherecol, whereoff, wherein,
                         inperm, offperm, skip, skip, skip, eqcolskip, errmes);
        EXPECT_EQ(nkeep1, 6 * n + 2 + 3 * an.nb);
    } else {
        const classic::kysim3m_new_entries entries =
            classic::kysim3m_take_new_entries(nnew, p, n, skip, skip, skip, eqcolskip, errmes);
        // The stored pivot information as the pivot work file's reader leaves it.
        eqrow = memory::kymnz.eqrow();
        eqcol = memory::kymnz.eqcol();
        std::copy(an.irn.begin(), an.irn.begin() + an.s, eqrow.begin());
        std::copy(an.jcn.begin(), an.jcn.end(), eqcol.begin());
        std::copy(an.keep.begin(), an.keep.begin() + (6 * n + 2 + 3 * an.nb), jw.ikeep1.values().begin());
        classic::kysim3m_extend(an.s, kl.iptrd(), kl.iptro(), kl.mblock(), bs, lhsnzpivot, numnewindiag, allabove,
                                n, addin, addoff, newincol, wherecol, whereoff, wherein, inperm, offperm, eqcolskip,
                                entries, errmes);
    }
    if (capture) testing::internal::GetCapturedStdout();
    base::kydebg.reset();
    EXPECT_FALSE(base::failed(errmes)) << errmes;

    modify_result r;
    r.ne = lhsnzpivot;
    r.eqcolskip = eqcolskip;
    r.colptr = jw.colptr.values();
    r.keep = jw.ikeep1.values();
    const auto col = memory::kymnz.eqcol();
    r.eqcol.assign(col.begin(), col.begin() + 2 * r.ne);
    // Factorise with the old pivot sequence and solve.
    const auto a = memory::kymnz.eqcoef();
    const auto irn = memory::kymnz.eqrow();
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    float rinfo = 0.0F;
    std::vector<float> w(n);
    std::vector<int> iwb(4 * n);
    const int la = std::min(memory::kymnz.mmnz, memory::kymnz.mmnz1);
    r.eqcoef.assign(a.begin(), a.begin() + r.ne);
    r.eqrow.assign(irn.begin(), irn.begin() + (r.keep[kl.iptro() + n] - 1));
    sparse::ma48b(n, n, r.ne, 1, la, a, irn, col.first(static_cast<std::size_t>(r.ne)), jw.ikeep1.values(), cntl,
                  icntl, w, iwb, info, rinfo);
    r.info = info(1);
    std::vector<float> b = modify_rhs, ws(4 * n);
    std::vector<int> iws(n);
    r.x.assign(n, 0.0F);
    float err[3] = {0, 0, 0};
    sparse::ma48_info sinfo;
    sparse::ma48c(n, n, false, 1, la, a, irn, jw.ikeep1.values(), cntl, icntl, b, r.x, std::span<float, 3>(err), ws,
                  iws, sinfo);
    return r;
}

// The extended matrix in the order the extension gives it: each column's
// stored entries, then its new entries in their input order.
sparse_test::Coord modify_extended(const std::vector<modify_entry>& added) {
    sparse_test::Coord c;
    c.m = c.n = modify_n;
    for (int j = 1; j <= modify_n; ++j) {
        for (const auto& e : modify_stored)
            if (e.col == j) c.add(e.row, e.col, modify_step_value(e));
        for (const auto& e : added)
            if (e.col == j) c.add(e.row, e.col, e.value);
    }
    return c;
}

// Gaussian elimination with partial pivoting in double on the dense matrix.
std::vector<double> modify_dense_solve(const sparse_test::Coord& c, const std::vector<float>& b) {
    const int n = c.n;
    std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
    for (int k = 0; k < c.ne(); ++k) m[c.irn[k] - 1][c.jcn[k] - 1] += c.a[k];
    for (int i = 0; i < n; ++i) m[i][n] = b[i];
    for (int k = 0; k < n; ++k) {
        int piv = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(m[i][k]) > std::fabs(m[piv][k])) piv = i;
        std::swap(m[k], m[piv]);
        for (int i = k + 1; i < n; ++i) {
            const double f = m[i][k] / m[k][k];
            for (int j = k; j <= n; ++j) m[i][j] -= f * m[k][j];
        }
    }
    std::vector<double> x(n);
    for (int i = n - 1; i >= 0; --i) {
        double s = m[i][n];
        for (int j = i + 1; j < n; ++j) s -= m[i][j] * x[j];
        x[i] = s / m[i][i];
    }
    return x;
}

// The layout a correct extension must have, checked against the extended
// matrix: natural values and row copy in order, COLPTR, and a map that sends
// every entry to a distinct ordered position in its permuted column's
// segment, holding its permuted row.
void modify_check_layout(const modify_analysis& an, const std::vector<modify_entry>& added,
                         const modify_result& r) {
    const int n = modify_n;
    const sparse_test::Coord ext = modify_extended(added);
    ASSERT_EQ(r.ne, ext.ne());
    EXPECT_EQ(r.eqcolskip, r.ne);
    for (int j = 1, k = 1; j <= n + 1; ++j) {
        while (k <= ext.ne() && ext.jcn[k - 1] < j) ++k;
        EXPECT_EQ(r.colptr[j - 1], k) << "column " << j;
    }
    const sparse::keep_layout kl{n, n};
    std::vector<int> hit(static_cast<std::size_t>(r.ne) + 1, 0);
    for (int i = 1; i <= r.ne; ++i) {
        EXPECT_EQ(r.eqcoef[i - 1], ext.a[i - 1]) << "entry " << i;
        EXPECT_EQ(r.eqcol[r.ne + i - 1], ext.irn[i - 1]) << "row copy " << i;
        const int to = r.eqcol[i - 1];
        ASSERT_GE(to, 1);
        ASSERT_LE(to, r.ne);
        ++hit[to];
        EXPECT_EQ(r.eqrow[to - 1], an.keep[ext.irn[i - 1] - 1]) << "entry " << i;
        const int pc = an.permpos[ext.jcn[i - 1]];
        const bool inblock = to >= r.keep[kl.iptrd() + pc - 1] && to < r.keep[kl.iptrd() + pc];
        const bool above = to >= r.keep[kl.iptro() + pc - 1] && to < r.keep[kl.iptro() + pc];
        EXPECT_TRUE(inblock || above) << "entry " << i;
    }
    for (int k = 1; k <= r.ne; ++k) EXPECT_EQ(hit[k], 1) << "position " << k;
    EXPECT_EQ(r.keep[kl.iptrd() + n], r.keep[kl.iptro()]);
    EXPECT_EQ(r.keep[kl.iptro() + n] - 1, r.ne);
}

struct modify_table_case {
    const char* name;
    int above, in_general, in_triangular_above, in_triangular_below;
};

class modify_cases : public testing::TestWithParam<modify_table_case> {};

TEST_P(modify_cases, RefactorisedExtensionSolvesTheExtendedMatrix) {
    const modify_table_case tc = GetParam();
    const modify_analysis an = modify_analyse();
    ASSERT_GE(an.nb, 2);
    std::vector<modify_entry> added;
    const auto take = [&](std::vector<modify_entry> c, int count) {
        ASSERT_GE(static_cast<int>(c.size()), count);
        added.insert(added.end(), c.begin(), c.begin() + count);
    };
    take(modify_candidates(an, "above", false, -1), tc.above);
    take(modify_candidates(an, "in", false, -1), tc.in_general);
    take(modify_candidates(an, "in", true, 0), tc.in_triangular_above);
    take(modify_candidates(an, "in", true, 1), tc.in_triangular_below);
    ASSERT_FALSE(added.empty());

    const modify_result r = modify_run(an, added, 400);
    modify_check_layout(an, added, r);
    EXPECT_EQ(r.info, 0);
    const sparse::keep_layout kl{modify_n, modify_n};
    if (tc.in_triangular_below > 0) {
        // The block that lost triangularity is factorised as a general block
        // with all its rows in packed storage.
        const int pr = an.keep[added.back().row - 1];
        const int b = an.block[pr];
        EXPECT_EQ(r.keep[kl.mblock() + 3 * b - 1], r.keep[kl.nblock() + 3 * b - 1]);
    }
    if (tc.in_general + tc.in_triangular_above + tc.in_triangular_below == 0) {
        for (int q = 1; q <= modify_n + 1; ++q)
            EXPECT_EQ(r.keep[kl.iptrd() + q - 1], an.keep[kl.iptrd() + q - 1]) << q;
    }

    const sparse_test::Coord ext = modify_extended(added);
    const std::vector<double> dense = modify_dense_solve(ext, modify_rhs);
    sparse_test::Ma48Run fresh(ext);
    fresh.analyse();
    fresh.factorise();
    const std::vector<float> xf = fresh.solve(modify_rhs);
    for (int i = 0; i < modify_n; ++i) {
        EXPECT_NEAR(r.x[i], dense[i], 1e-5 * (1.0 + std::fabs(dense[i]))) << "x " << i + 1;
        EXPECT_NEAR(r.x[i], xf[i], 1e-5 * (1.0 + std::fabs(xf[i]))) << "x " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(modify, modify_cases,
                         testing::Values(modify_table_case{"AllAbove", 3, 0, 0, 0},
                                         modify_table_case{"InGeneralBlock", 0, 3, 0, 0},
                                         modify_table_case{"AboveAndInBlocks", 2, 2, 1, 0},
                                         modify_table_case{"TriangularBlockBroken", 1, 0, 0, 1}),
                         [](const testing::TestParamInfo<modify_table_case>& i) { return std::string(i.param.name); });

// Two extensions left the same layout and the same solution, bit for bit.
void modify_expect_same(const modify_result& a, const modify_result& b) {
    EXPECT_EQ(a.ne, b.ne);
    EXPECT_EQ(a.eqcoef, b.eqcoef);
    EXPECT_EQ(a.eqrow, b.eqrow);
    EXPECT_EQ(a.eqcol, b.eqcol);
    EXPECT_EQ(a.colptr, b.colptr);
    EXPECT_EQ(a.keep, b.keep);
    EXPECT_EQ(a.x, b.x);
}

// EQCOL too small for the map and the row copy is allocated afresh before
// anything is put into it: the factors are those of a run whose EQCOL was
// large enough, bit for bit.
TEST(modify, ReallocatedEqcolGivesTheSameFactors) {
    const modify_analysis an = modify_analyse();
    std::vector<modify_entry> added = modify_candidates(an, "above", false, -1);
    added.resize(2);
    const std::vector<modify_entry> in = modify_candidates(an, "in", false, -1);
    added.push_back(in.front());
    const int p = static_cast<int>(modify_stored.size());
    const int small = p + 3 + static_cast<int>(added.size());
    ASSERT_LT(small, 2 * (p + static_cast<int>(added.size())));
    const modify_result large = modify_run(an, added, 400);
    const modify_result reallocated = modify_run(an, added, small);
    EXPECT_EQ(memory::kymnz.mmnz2, 2 * (p + static_cast<int>(added.size())));
    EXPECT_EQ(memory::kymnz.minmmnz, std::min({memory::kymnz.mmnz, memory::kymnz.mmnz1, memory::kymnz.mmnz2}));
    modify_check_layout(an, added, reallocated);
    modify_expect_same(reallocated, large);
    EXPECT_EQ(reallocated.info, 0);
}

// The entry-by-entry alternative (DEBG(108)) leaves the same layout as the
// one-pass extension, two entries of one column included.
TEST(modify, EntryByEntryGivesTheSameLayout) {
    const modify_analysis an = modify_analyse();
    std::vector<modify_entry> above = modify_candidates(an, "above", false, -1);
    std::vector<modify_entry> in = modify_candidates(an, "in", false, -1);
    ASSERT_GE(above.size(), 3U);
    ASSERT_GE(in.size(), 2U);
    std::vector<modify_entry> added = {above[2], in[1], above[0], in[0], above[1]};
    const modify_result batch = modify_run(an, added, 400);
    const modify_result single = modify_run(an, added, 400, 108);
    modify_check_layout(an, added, single);
    modify_expect_same(single, batch);
    // DEBG(90): the entry-by-entry pass only checks, the one-pass extension works.
    const modify_result checked = modify_run(an, added, 400, 90);
    modify_expect_same(checked, batch);
}

// A new entry left of its row's diagonal block cannot join the stored
// pivot information: the extension stops as an internal program error
// instead of writing it anywhere.
TEST(modify, EntryBelowTheBlocksStopsTheExtension) {
    const modify_analysis an = modify_analyse();
    const std::vector<modify_entry> below = modify_candidates(an, "below", false, -1);
    ASSERT_FALSE(below.empty());
    const stop_capture::Stop stop = stop_capture::stop_of([&] { modify_run(an, {below.front()}, 400, 0, 0, false); });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_NE(stop.out.find("E-Unexpected PosString (2): below"), std::string::npos) << stop.out;
}

// The whole routine with the stored pivot information on the pivot work
// file: EQCOL too small is allocated afresh between taking out the new
// entries and reading the file, and the factors are those of the run with
// EQCOL large enough. The file holds the pivot information of a step that
// was factorised, as the step solver keeps it.
class modify_file : public lu_file_fixture::InTempDir {
protected:
    modify_file() : InTempDir("modify_file") {}
    int write_pivot_file(const modify_analysis& an) {
        const int unit = lu_file_fixture::open_unit("step.pwk", "new", "unformatted");
        files::kyun1.pwkun = unit;
        std::string errmes;
        const int n = modify_n;
        classic::pwk::write_marker("TEST", unit, "PIV1", errmes);
        classic::pwk::ma48_group_out g;
        g.n = n;
        g.lhsnz = static_cast<int>(modify_stored.size());
        g.eqrow = an.irn;
        g.eqcol = an.jcn;
        g.ikeep1 = an.keep_factorised;
        classic::pwk::write_ma48_group("TEST", unit, "PIV1", g, 5, 5, errmes);
        EXPECT_FALSE(base::failed(errmes)) << errmes;
        return unit;
    }
};

TEST_F(modify_file, ReallocatedEqcolThroughThePivotFileGivesTheSameFactors) {
    const modify_analysis an = modify_analyse();
    std::vector<modify_entry> added = modify_candidates(an, "above", false, -1);
    added.resize(2);
    added.push_back(modify_candidates(an, "in", false, -1).front());
    const int unit = write_pivot_file(an);
    const int p = static_cast<int>(modify_stored.size());
    const int small = p + 3 + static_cast<int>(added.size());
    const modify_result large = modify_run(an, added, 400, 0, unit);
    const modify_result reallocated = modify_run(an, added, small, 0, unit);
    EXPECT_EQ(memory::kymnz.mmnz2, 2 * (p + static_cast<int>(added.size())));
    modify_check_layout(an, added, reallocated);
    modify_expect_same(reallocated, large);
    EXPECT_EQ(reallocated.info, 0);
}

}  // namespace
