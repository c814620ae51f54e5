// kysim5 on a small LHS in the store: a new analysis with either kernel, the
// request for a larger store and the analysis after growing it, the kept
// pivot information written under the debug option and read back on a reuse
// step so that the factorisation repeats bit for bit, and the analysis on the
// kept pivot sequence (JOB = 2).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/reporters.h"
#include "classic/kysim5.h"
#include "classic/pivot_records.h"
#include "files/program_files.h"
#include "lu/step_records.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "run_files/run_file_opening.h"
#include "sparse/ma48.h"
#include "startup/command_file_options.h"
#include "tests/lu/lu_file_fixture.h"

namespace pwk_kysim5_test {

namespace pwk = classic::pwk;
using lu_file_fixture::Captured;
using lu_file_fixture::has_line;
using lu_file_fixture::head;
using lu_file_fixture::small;

constexpr int n = 4;
constexpr int ne = 7;
constexpr int capacity = 40;

// What the store and KEEP hold at one moment.
struct pwk_snapshot {
    std::vector<float> a;
    std::vector<int> irn, jcn, keep;
    bool operator==(const pwk_snapshot&) const = default;
};

// The analysis of the small matrix by the published kernel on arrays of the
// store's length, apart from the code under test.
pwk_snapshot pwk_direct_analysis() {
    pwk_snapshot s;
    s.a.assign(capacity, 0.0F);
    s.irn.assign(capacity, 0);
    s.jcn.assign(capacity, 0);
    s.keep.assign(static_cast<std::size_t>(lu_file_fixture::keep_length(n)), 0);
    std::copy(small.entries.begin(), small.entries.end(), s.a.begin());
    std::copy(small.rows.begin(), small.rows.end(), s.irn.begin());
    std::copy(small.cols.begin(), small.cols.end(), s.jcn.begin());
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    float rinfo = 0.0F;
    std::vector<int> iw(9 * n, 0);
    sparse::ma48a(n, n, ne, 1, capacity, s.a, s.irn, s.jcn, s.keep, cntl, icntl, iw, info, rinfo);
    EXPECT_EQ(info(1), 0);
    return s;
}

class PwkKysim5 : public lu_file_fixture::InTempDir {
protected:
    PwkKysim5() : InTempDir("pwk_kysim5") {}
    void SetUp() override {
        InTempDir::SetUp();
        fresh();
        allocate(capacity);
        auto& v = memory::jwinc5;
        v.dkeep1 = 10 * n + 7;
        v.ikeep1.allocate(v.dkeep1, 0);
        v.iww.allocate(9 * n, 0);
        args_.kstepa = 1;
        pass_.rcpu = true;
        pass_.rupiv = true;
        pass_.mmi = 7;
        pass_.mmr = 7;
        c_.args = &args_;
        c_.pass = &pass_;
        c_.n = n;
        c_.lhsnz = ne;
        sparse::ma48i(c_.cntl, c_.icntl);
        c_.nd48a = true;
    }
    void TearDown() override {
        fresh();
        InTempDir::TearDown();
    }
    static void fresh() {
        lu_file_fixture::reset_io();
        memory::reset_lhs_nonzeros();
        memory::reset_jwinc5();
        lu::reset_step_records();
        classic::reset_classic_solver();
        base::kydebg.reset();
        startup::cmf_options.use48orig = false;
        run_files::opened_run_files.nzshm = false;
    }
    static void allocate(int cap) {
        std::string errmes;
        memory::kymnz.allmnz2(memory::kymnz.allocated() ? "d" : "p", cap, cap, cap, errmes);
        ASSERT_FALSE(base::failed(errmes)) << errmes;
    }
    // The small matrix at the front of the store.
    static void fill() {
        auto& store = memory::kymnz;
        std::copy(small.entries.begin(), small.entries.end(), store.eqcoef().begin());
        std::copy(small.rows.begin(), small.rows.end(), store.eqrow().begin());
        std::copy(small.cols.begin(), small.cols.end(), store.eqcol().begin());
    }
    static pwk_snapshot snapshot() {
        auto& store = memory::kymnz;
        return {{store.eqcoef().begin(), store.eqcoef().end()},
                {store.eqrow().begin(), store.eqrow().end()},
                {store.eqcol().begin(), store.eqcol().end()},
                memory::jwinc5.ikeep1.values()};
    }
    static int luno() { return memory::jwinc5.ikeep1.values()[6 * n + 1] - 1; }
    static int nk() { return lu_file_fixture::keep_used(n, memory::jwinc5.ikeep1.values()); }
    // The pivot work file begun as the reuse driver begins it: "LH1 ", the
    // pattern, "PIV1"; with slot2 also "LH2 ", the pattern and "PIV2".
    int open_pwk(bool slot2) {
        const int unit = lu_file_fixture::open_unit("step.pwk", "new", "unformatted");
        files::kyun1.pwkun = unit;
        std::string errmes;
        const std::vector<int> rows = {1, 2, 2, 3, 4, 3, 4}, colptr = {1, 3, 4, 6};
        pwk::write_lhs_section("KYSIM3", unit, 1, true, rows, ne, colptr, n, 7, errmes);
        if (slot2) {
            pwk::write_marker("KYSIM3", unit, "LH2 ", errmes);
            pwk::write_lhs_section("KYSIM3", unit, 2, false, rows, ne, colptr, n, 7, errmes);
        }
        EXPECT_FALSE(base::failed(errmes)) << errmes;
        return unit;
    }
    // MA48B with JOB = 1 on the store, then the solve of A x = row sums.
    std::vector<float> factorise_and_solve() {
        auto& store = memory::kymnz;
        if (store.mmnz48 < capacity) {
            // Room for the factors, the analysed matrix kept.
            bool notdone = false;
            std::string errmes;
            store.kysvramnz("TEST", "3", false, capacity, notdone, errmes);
            EXPECT_FALSE(base::failed(errmes)) << errmes;
        }
        auto& keep = memory::jwinc5.ikeep1.values();
        std::vector<float> w(n, 0.0F);
        std::vector<int> iw(4 * n, 0);
        sparse::ma48b(n, n, ne, 1, store.mmnz48, store.eqcoef(), store.eqrow(), store.eqcol(), keep, c_.cntl,
                      c_.icntl, w, iw, c_.info, c_.rinfo);
        EXPECT_EQ(c_.info(1), 0);
        info4_ = c_.info(4);
        return lu_file_fixture::solve_with_kernels(small, info4_, store.eqcoef(), store.eqrow(), keep);
    }
    Captured run_kysim5() {
        return run_capture::capture([&] {
            std::string errmes;
            classic::kysim5(c_, errmes);
            EXPECT_FALSE(base::failed(errmes)) << errmes;
        });
    }

    equations::kyeqb_arguments args_;
    equations::kyeqb_pass_state pass_;
    classic::kysim_call c_;
    int info4_ = 0;
};

// Either kernel analyses the LHS in place; the published one leaves exactly
// what a call of its own leaves; the factors then solve the system.
TEST_F(PwkKysim5, AnalysesWithEitherKernelAndTheFactorsSolve) {
    const pwk_snapshot direct = pwk_direct_analysis();
    for (const bool original : {false, true}) {
        SCOPED_TRACE(original);
        startup::cmf_options.use48orig = original;
        lu::reset_step_records();
        c_.us48a = false;
        fill();
        auto& keep = memory::jwinc5.ikeep1.values();
        std::fill(keep.begin(), keep.end(), 0);
        const Captured c = run_kysim5();
        ASSERT_FALSE(c.end) << c.end->message;
        EXPECT_TRUE(has_line(c, original ? " [Calling MA48A.]" : " [Calling MA48AG with LHSNZ=7.]"));
        EXPECT_TRUE(has_line(c, "  [CPU time for MA48A is "));
        EXPECT_TRUE(has_line(c, "  Elapsed time for MA48A is:"));
        EXPECT_EQ(c_.info(1), 0);
        EXPECT_TRUE(c_.us48a);
        EXPECT_FALSE(c_.realnz);
        EXPECT_EQ(c_.info3, c_.info(3));
        EXPECT_EQ(lu::wqnz2.minnz, c_.info(3));
        EXPECT_EQ(lu::wqnz2.minnz2, c_.info(3));
        EXPECT_EQ(memory::kynzbg.lhsnzbig, ne);
        const pwk_snapshot got = snapshot();
        EXPECT_EQ(head(got.keep, nk()), head(direct.keep, nk()));
        EXPECT_EQ(head(got.irn, luno()), head(direct.irn, luno()));
        EXPECT_EQ(head(got.jcn, ne), head(direct.jcn, ne));
        for (const float x : factorise_and_solve()) EXPECT_NEAR(x, 1.0F, 1e-5F);
    }
}

// A store too small for the published kernel: the sizes asked for, no time
// lines, nothing on the pivot work file; grown to those sizes, the analysis
// succeeds and its pivot information is kept.
TEST_F(PwkKysim5, StoreTooSmallAsksForMoreAndTheAnalysisAfterGrowingSucceeds) {
    startup::cmf_options.use48orig = true;
    base::kydebg.DEBG[53 - 1] = 1;
    const int unit = open_pwk(false);
    allocate(10);
    fill();
    Captured c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_TRUE(c_.realnz);
    EXPECT_EQ(memory::nwnz.nwmnz, 2 * ne);
    EXPECT_EQ(memory::nwnz.nwmnz1, 2 * ne);
    EXPECT_FALSE(has_line(c, "CPU time for MA48A"));
    std::string errmes;
    EXPECT_FALSE(pwk::find_marker("TEST", unit, "MA48", errmes));
    EXPECT_EQ(classic::kysim_kept.pivath, "????");

    // Each request is larger than the store it came from; the analysis ends
    // with a store large enough.
    for (int tries = 0; c_.realnz && tries < 4; ++tries) {
        const int asked = memory::nwnz.nwmnz;
        EXPECT_GT(asked, memory::kymnz.mmnz48);
        allocate(asked);
        fill();
        c = run_kysim5();
        ASSERT_FALSE(c.end) << c.end->message;
    }
    EXPECT_FALSE(c_.realnz);
    EXPECT_EQ(c_.info(1), 0);
    EXPECT_EQ(classic::kysim_kept.pivath, "PIV1");
    EXPECT_TRUE(pwk::find_marker("TEST", unit, "MA48", errmes));
    for (const float x : factorise_and_solve()) EXPECT_NEAR(x, 1.0F, 1e-5F);
    lu_file_fixture::close_unit(unit);
}

// The first step's analysis kept under "PIV1" (followed by "LH2 "); a reuse
// step reads it back into the store and KEEP, and MA48B then gives the same
// factors bit for bit. With the pivot information modified in memory nothing
// is read.
TEST_F(PwkKysim5, ReuseReadsTheKeptPivotsAndRefactorisesToTheSameFactors) {
    base::kydebg.DEBG[53 - 1] = 1;
    const int unit = open_pwk(false);
    lu::kypiv2lh2.piv2lh2valid = true;
    fill();
    Captured c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_EQ(classic::kysim_kept.pivath, "PIV1");
    EXPECT_FALSE(lu::kypiv2lh2.piv2lh2valid);
    EXPECT_EQ(c_.nkeep1, nk());
    EXPECT_EQ(c_.numdiagblocks, 2);
    std::string errmes;
    EXPECT_TRUE(pwk::find_marker("TEST", unit, "LH2 ", errmes));
    const pwk_snapshot analysed = snapshot();
    const int nk1 = nk(), luno1 = luno();
    const std::vector<float> x1 = factorise_and_solve();
    const pwk_snapshot factors = snapshot();
    const int info4 = info4_;

    // A later step: the store holds the LHS as formed, the rest is stale.
    auto scramble = [] {
        auto& store = memory::kymnz;
        std::fill(store.eqrow().begin(), store.eqrow().end(), 3);
        std::fill(store.eqcol().begin(), store.eqcol().end(), 2);
        auto& keep = memory::jwinc5.ikeep1.values();
        std::fill(keep.begin(), keep.end(), 1);
        fill();
    };
    scramble();
    args_.kstepa = 2;
    c_.nd48a = false;
    c_.us48a = false;
    c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_FALSE(c_.us48a);
    const pwk_snapshot read = snapshot();
    EXPECT_EQ(head(read.keep, nk1), head(analysed.keep, nk1));
    EXPECT_EQ(head(read.irn, luno1), head(analysed.irn, luno1));
    EXPECT_EQ(head(read.jcn, ne), head(analysed.jcn, ne));
    const std::vector<float> x2 = factorise_and_solve();
    const pwk_snapshot again = snapshot();
    EXPECT_EQ(info4_, info4);
    EXPECT_EQ(head(again.a, info4), head(factors.a, info4));
    EXPECT_EQ(head(again.keep, nk1), head(factors.keep, nk1));
    EXPECT_EQ(x2, x1);
    for (const float x : x2) EXPECT_NEAR(x, 1.0F, 1e-5F);

    scramble();
    const pwk_snapshot stale = snapshot();
    c_.modifypivotinfo = true;
    c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_EQ(snapshot(), stale);
    lu_file_fixture::close_unit(unit);
}

// A later step's analysis under the debug option fills slot 2 and marks its
// section and pivots as belonging together.
TEST_F(PwkKysim5, LaterStepKeepsItsPivotsInTheSecondSlot) {
    base::kydebg.DEBG[53 - 1] = 1;
    const int unit = open_pwk(true);
    args_.kstepa = 3;
    fill();
    const Captured c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_EQ(classic::kysim_kept.pivath, "PIV2");
    EXPECT_TRUE(lu::kypiv2lh2.piv2lh2valid);
    const pwk_snapshot analysed = snapshot();
    std::string errmes;
    std::int32_t nkeep1 = 0, nb = 0, rows_read = 0;
    std::fill(memory::jwinc5.ikeep1.values().begin(), memory::jwinc5.ikeep1.values().end(), 0);
    const Captured r = run_capture::capture([&] {
        classic::kysim5a(unit, n, ne, false, "PIV2", false, nkeep1, nb, rows_read, errmes);
    });
    ASSERT_FALSE(r.end) << r.end->message;
    EXPECT_EQ(rows_read, luno());
    EXPECT_EQ(nkeep1, nk());
    EXPECT_EQ(snapshot(), analysed);
    lu_file_fixture::close_unit(unit);
}

// The analysis on the kept pivot sequence: KEEP is read from the file on the
// first call of the step only, both calls analyse with JOB = 2 and keep the
// first analysis's row and column permutations.
TEST_F(PwkKysim5, AnalysisOnTheKeptPivotsReadsKeepOncePerStep) {
    base::kydebg.DEBG[53 - 1] = 1;
    const int unit = open_pwk(false);
    fill();
    Captured c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    const pwk_snapshot first = snapshot();
    base::kydebg.DEBG[53 - 1] = 0;

    auto& keep = memory::jwinc5.ikeep1.values();
    std::fill(keep.begin(), keep.end(), 0);
    fill();
    c_.use48ajob2 = true;
    c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_TRUE(has_line(c, "Calling MA48AG with JOB=2"));
    EXPECT_EQ(c_.job, 2);
    EXPECT_TRUE(c_.ikeep1read);
    const pwk_snapshot second = snapshot();
    EXPECT_EQ(head(second.keep, 2 * n), head(first.keep, 2 * n));
    const int nk2 = nk(), luno2 = luno();

    // The file no longer holds the pivots: the second call must not read it.
    std::string errmes;
    pwk::position_after("TEST", unit, "PIV1", errmes);
    pwk::write_marker("TEST", unit, "LH2 ", errmes);
    fill();
    c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_TRUE(has_line(c, "Calling MA48AG with JOB=2"));
    const pwk_snapshot third = snapshot();
    EXPECT_EQ(head(third.keep, nk2), head(second.keep, nk2));
    EXPECT_EQ(head(third.irn, luno2), head(second.irn, luno2));
    for (const float x : factorise_and_solve()) EXPECT_NEAR(x, 1.0F, 1e-5F);
    lu_file_fixture::close_unit(unit);
}

// Pivot information kept after the factorisation, as the step solver keeps
// it: a reuse step reads it and refactorises to the same factors; kept whole
// (factor rows and values too), it solves at once with the same solution.
TEST_F(PwkKysim5, PivotsKeptAfterTheFactorisationServeLaterSteps) {
    const int unit = open_pwk(false);
    fill();
    Captured c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    const std::vector<float> x1 = factorise_and_solve();
    const pwk_snapshot factors = snapshot();
    const int info4 = info4_, nk1 = nk();
    auto& store = memory::kymnz;
    auto& keep = memory::jwinc5.ikeep1.values();
    const auto write = [&](bool whole) {
        std::string errmes;
        c = run_capture::capture([&] {
            pwk::position_after("TEST", unit, "PIV1", errmes);
            pwk::ma48_group_out g;
            g.n = n;
            g.lhsnz = ne;
            g.eqrow = std::span<const int>(store.eqrow()).first(static_cast<std::size_t>(store.mmnz48));
            g.eqcol = store.eqcol();
            g.ikeep1 = keep;
            g.whole = whole;
            g.nfact = info4;
            g.eqcoef = store.eqcoef();
            pwk::write_ma48_group("TEST", unit, "PIV1", g, 7, 7, errmes);
            pwk::write_marker("TEST", unit, "LH2 ", errmes);
        });
        ASSERT_FALSE(c.end) << c.end->message;
    };
    const auto scramble = [&] {
        std::fill(store.eqrow().begin(), store.eqrow().end(), 3);
        std::fill(store.eqcol().begin(), store.eqcol().end(), 2);
        // As a fresh store: the factors leave some positions unwritten.
        std::fill(store.eqcoef().begin(), store.eqcoef().end(), memory::new_eqcoef_fill);
        std::fill(keep.begin(), keep.end(), 1);
    };

    write(false);
    scramble();
    fill();
    classic::kysim_kept.pivath = "PIV1";
    c_.nd48a = false;
    c = run_kysim5();
    ASSERT_FALSE(c.end) << c.end->message;
    const std::vector<float> x2 = factorise_and_solve();
    const pwk_snapshot again = snapshot();
    EXPECT_EQ(info4_, info4);
    EXPECT_EQ(head(again.a, info4), head(factors.a, info4));
    EXPECT_EQ(head(again.keep, nk1), head(factors.keep, nk1));
    EXPECT_EQ(x2, x1);

    write(true);
    scramble();
    std::int32_t nfact = -1;
    c = run_capture::capture([&] {
        std::string errmes;
        pwk::position_after("TEST", unit, "PIV1", errmes);
        pwk::ma48_group_in g;
        g.n = n;
        g.lhsnz = ne;
        g.eqrow = store.eqrow();
        g.eqcol = store.eqcol();
        g.ikeep1 = keep;
        pwk::read_ma48_group("TEST", unit, "PIV1", g, errmes);
        nfact = g.sizeeqrowread;
        pwk::read_ma48_factors("TEST", unit, n, nfact, store.eqcoef(), false, {}, {}, errmes);
        EXPECT_FALSE(base::failed(errmes)) << errmes;
    });
    ASSERT_FALSE(c.end) << c.end->message;
    EXPECT_EQ(nfact, info4);
    EXPECT_EQ(lu_file_fixture::solve_with_kernels(small, nfact, store.eqcoef(), store.eqrow(), keep), x1);
    lu_file_fixture::close_unit(unit);
}

// A store that shares memory goes back to the largest sizes of the run (or
// the start sizes when both are given and larger), EQCOL cut to the LHS's
// entries; a store large enough after a reuse step is left alone, and after
// an analysis only EQCOL is cut.
TEST_F(PwkKysim5, SharedStoreReturnsToTheLargestSizesOfTheRun) {
    run_files::opened_run_files.nzshm = true;
    struct pwk_sharing {
        std::int32_t stmnz, stmnz1, mmnzbig, mmnz1big;
        bool analyse;
        std::int32_t least;   // both EQROW and EQCOEF hold at least this many
        std::int32_t mmnz2;   // EQCOL's capacity afterwards
    };
    const pwk_sharing table[] = {
        {-1, -1, 60, 50, false, 60, ne},
        {0, 0, 60, 50, false, 60, ne},
        {80, 90, 60, 50, false, 90, ne},
        {80, -1, 60, 50, false, 60, ne},
        {0, 0, 30, 30, false, capacity, capacity},
        {0, 0, 30, 30, true, capacity, ne},
    };
    for (const pwk_sharing& t : table) {
        SCOPED_TRACE(std::to_string(t.stmnz) + " " + std::to_string(t.stmnz1) + " " + std::to_string(t.analyse));
        allocate(capacity);
        fill();
        memory::kystmnz.stmnz = t.stmnz;
        memory::kystmnz.stmnz1 = t.stmnz1;
        memory::kynzbg.mmnzbig = t.mmnzbig;
        memory::kynzbg.mmnz1big = t.mmnz1big;
        c_.nd48a = t.analyse;
        c_.modifypivotinfo = true;  // nothing to read on the reuse step
        const std::vector<float> values = head(snapshot().a, ne);
        const Captured c = run_kysim5();
        ASSERT_FALSE(c.end) << c.end->message;
        const auto& store = memory::kymnz;
        EXPECT_GE(store.mmnz, t.least);
        EXPECT_GE(store.mmnz1, t.least);
        EXPECT_EQ(store.mmnz2, t.mmnz2);
        if (!t.analyse) { EXPECT_EQ(head(snapshot().a, ne), values); }
        if (t.analyse) { EXPECT_EQ(memory::kynzbg.mmnzbig, capacity); }
    }
}

}  // namespace pwk_kysim5_test
