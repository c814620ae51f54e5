// The growing MA48 analysis: on a store that starts at its smallest allowed
// length, ma48ag grows it and ends with the pivots, layout and information of
// the plain ma48a on ample storage; a store that refuses or declines to grow;
// argument, index and duplicate stops; its messages; and the block kernel
// ma50ag's policies, suspensions and guards.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../base/stop_capture.h"
#include "base/clock.h"
#include "base/run_state.h"
#include "in_memory_lhs_store.h"
#include "ma48_test_support.h"
#include "sparse/kernel_print.h"
#include "sparse/ma48g.h"
#include "test_matrices.h"

namespace {

using sparse_test::Coord;
using sparse_test::fill_matrix;
using sparse_test::InMemoryLhsStore;
using sparse_test::Ma48Run;
using sparse_test::random_matrix;

// The growing analysis of one matrix on its own store.
struct GrowAnalysis {
    // The matrix is held by reference and must outlive the analysis. The store receives its
    // entries and the starting length len.
    const Coord& c;
    InMemoryLhsStore store;
    std::vector<int> keep, iw;
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48_info info;
    float rinfo = 0.0f;
    // The switches are numbered from one, so switch k is debg[k - 1].
    std::vector<int> debg = std::vector<int>(400, 0);
    std::string errmes;
    // Starting at -9 shows whether the analysis has set them, as its own value for no block is -1.
    int maxnz = -9, maxnzblock = -9, maxnzsize = -9, totnztriang = -9, totnzoff = -9;

    // ma48i sets the default controls here, so a test changes cntl, icntl, debg or the store's
    // flags between construction and analyse.
    GrowAnalysis(const Coord& coord, std::size_t len) : c(coord), store(coord.a, coord.irn, coord.jcn, len) {
        sparse::ma48i(cntl, icntl);
        keep.assign(sparse::ma48_keep_length(c.m, c.n), 0);
        iw.assign(static_cast<std::size_t>(6 * c.m + 3 * c.n), 1);
    }
    // A negative argument stands for the matrix's own dimension or count. Zero is passed on as it
    // is, which lets the argument tests hand over M, N or NE equal to 0.
    void analyse(int job = 1, int m = -1, int n = -1, int ne = -1) {
        sparse::ma48ag(m < 0 ? c.m : m, n < 0 ? c.n : n, ne < 0 ? c.ne() : ne, job, store, keep, cntl, icntl, iw,
                       info, rinfo, 400, debg, maxnz, maxnzblock, maxnzsize, totnztriang, totnzoff, errmes);
    }
};

// The run state is global, and both the tests and the analysis change its compression policy.
// Resetting it on both sides keeps one test's policy from reaching the next.
class Ma48ag : public testing::Test {
protected:
    void SetUp() override { base::zvbas1_variables.reset(); }
    void TearDown() override { base::zvbas1_variables.reset(); }
};

// What the factorisation reads: the permutations and blocks, the reordered
// row indices and the map of every entry.
void expect_same_analysis(const Ma48Run& plain, const GrowAnalysis& g, const std::string& what) {
    const int ne = plain.c.ne();
    EXPECT_EQ(g.keep, plain.keep) << what;
    // Only the first NE positions carry the result; the two stores differ in length beyond them.
    EXPECT_TRUE(std::equal(plain.irn.begin(), plain.irn.begin() + ne, g.store.row.begin())) << what;
    EXPECT_TRUE(std::equal(plain.jcn.begin(), plain.jcn.begin() + ne, g.store.col.begin())) << what;
    // INFO(2) counts shortages and INFO(3) the length the growing analysis
    // needed on its own store: they describe the storage, not the result.
    for (int k : {1, 4, 5, 6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(g.info(k), plain.info(k)) << what << " INFO(" << k << ")";
    // Comparing the bytes demands the same bits, so even a last-place difference in the operation
    // count fails.
    EXPECT_EQ(std::memcmp(&g.rinfo, &plain.rinfo, sizeof(float)), 0) << what;
    // These values come from shared state and not from plain, so the last analysis that filled it
    // must have been of the same matrix.
    EXPECT_EQ(g.maxnz, sparse::kyma48a1.maxnzbeforediag) << what;
    EXPECT_EQ(g.maxnzblock, sparse::kyma48a1.maxnzbeforediagblocknumber) << what;
    EXPECT_EQ(g.maxnzsize, sparse::kyma48a1.maxnzbeforediagblocksize) << what;
    EXPECT_EQ(g.totnztriang, sparse::kyma48a2.totnztriangblocks) << what;
    EXPECT_EQ(g.totnzoff, sparse::kyma48a2.totnzoffdiagonal) << what;
}

// A named matrix and whether its growth is required. Only grows = true is checked; false makes no
// promise that the store keeps its length.
struct MatrixCase {
    const char* name;
    Coord c;
    bool grows;  // the analysis needs more than 2 NE
};

std::vector<MatrixCase> matrices() {
    return {{"fill", fill_matrix(), false},
            {"random dense 30", random_matrix(7, 30, 6, false), true},
            {"random blocks 40", random_matrix(11, 40, 3, true), false},
            {"random sparse 60", random_matrix(23, 60, 2, false), false},
            {"random sparse 200", random_matrix(5, 200, 3, false), true}};
}

// A matrix whose analysis needs room beyond 2 NE.
Coord grower() { return random_matrix(7, 30, 6, false); }

// For each matrix the plain analysis is the reference. The growing one then runs from 2 NE under
// two policies and two ways of growing, has its messages checked against the store's list of
// requests, and passes its store on to the factorisation.
TEST_F(Ma48ag, TinyStoreGrowsToThePlainAnalysisBitForBit) {
    for (const auto& mc : matrices()) {
        Ma48Run plain(mc.c);
        plain.analyse();
        ASSERT_GE(plain.info(1), 0) << mc.name;
        // A compression in the reference would move its entries and could change the pivots, so
        // the comparison below holds only without one.
        ASSERT_EQ(plain.info(2), 0) << mc.name << ": the plain analysis must have ample room";
        for (const char* policy : {"no", "few"}) {
            for (bool exact : {false, true}) {  // switch 128: each growth gives exactly what is needed
                const std::string what = std::string(mc.name) + " " + policy + (exact ? " exact" : " rate");
                base::zvbas1_variables.compressma48a = policy;
                GrowAnalysis g(mc.c, static_cast<std::size_t>(2 * mc.c.ne()));
                // With switch 128 the store is asked for just the length needed, otherwise for
                // more by a growth rate; the result must not depend on which.
                g.debg[127] = exact ? 1 : 0;
                testing::internal::CaptureStdout();
                g.analyse();
                const std::string out = testing::internal::GetCapturedStdout();
                expect_same_analysis(plain, g, what);
                const std::string closing = " [MA48AG. Minimum value of MMNZ to analyse is " +
                                            std::to_string(g.info(3)) + ".";
                EXPECT_NE(out.find(closing), std::string::npos) << what << out;
                if (mc.grows) {
                    EXPECT_FALSE(g.store.requests.empty()) << what;
                }
                // Each request the store recorded has to be announced in the output with the same
                // length.
                for (std::size_t r = 0; r < g.store.requests.size(); ++r) {
                    EXPECT_NE(out.find(" to at least " + std::to_string(g.store.requests[r]) + ".]"),
                              std::string::npos)
                        << what;
                }

                // The grown store factorises and solves as the plain arrays do.
                Ma48Run solved(mc.c);
                solved.analyse();
                solved.factorise(1);
                std::vector<float> w(static_cast<std::size_t>(mc.c.m));
                std::vector<int> iwb(static_cast<std::size_t>(2 * mc.c.m + 2 * mc.c.n));
                // The factorisation reads the values in the order of the coordinates, so they are
                // written again at the front of the store, as Ma48Run::factorise does.
                std::copy(mc.c.a.begin(), mc.c.a.end(), g.store.coef.begin());
                const std::vector<int> jcn(g.store.col.begin(), g.store.col.begin() + mc.c.ne());
                int job = 1;
                testing::internal::CaptureStdout();
                sparse::ma48bg(mc.c.m, mc.c.n, mc.c.ne(), job, g.store, jcn, g.keep, g.cntl, g.icntl, w, iwb, g.info,
                               g.rinfo, 400, g.debg, g.errmes);
                testing::internal::GetCapturedStdout();
                ASSERT_GE(g.info(1), 0) << what;
                const int n = mc.c.n;
                const int end = g.keep[static_cast<std::size_t>(mc.c.m + 4 * n + 1 + n - 1)];  // IPTRO(N+1)
                // The factor values are compared without tolerance: equal pivots and an equal
                // layout must lead to the same arithmetic.
                EXPECT_TRUE(std::equal(solved.a.begin(), solved.a.begin() + end - 1, g.store.coef.begin())) << what;
            }
        }
    }
}

TEST_F(Ma48ag, CompressingPoliciesAndADecliningStoreStillAnalyseCorrectly) {
    // Compressions move the files, so the pivots may differ from the plain
    // analysis; the results must still solve the system.
    for (const auto& mc : matrices()) {
        for (int variant = 0; variant < 2; ++variant) {
            const std::string what = std::string(mc.name) + (variant == 0 ? " yes" : " declined");
            // The declined variant can leave the policy at "yes", so the state is reset for each
            // run and not only for each test.
            base::zvbas1_variables.reset();
            base::zvbas1_variables.compressma48a = variant == 0 ? "yes" : "no";
            GrowAnalysis g(mc.c, static_cast<std::size_t>(2 * mc.c.ne()));
            g.store.decline_for_ma48ag = variant == 1;
            testing::internal::CaptureStdout();
            g.analyse();
            testing::internal::GetCapturedStdout();
            ASSERT_GE(g.info(1), 0) << what;
            // A store that was asked and declined makes the analysis turn to compression, seen as
            // the policy changing from "no" to "yes". Without a request nothing was declined and
            // the policy says nothing.
            if (variant == 1 && !g.store.requests.empty()) {
                EXPECT_EQ(base::zvbas1_variables.compressma48a, "yes");
            }
            // This run never calls analyse. Its arrays are sized by hand and filled with the
            // growing analysis's indices and KEEP, so the solution below tests that analysis and
            // not a plain one. The extra 4 * m * n, 3600 for a 30 by 30 matrix, leaves room for
            // the factors.
            Ma48Run run(mc.c, static_cast<int>(std::min(g.store.row.size(), g.store.coef.size())) + 4 * mc.c.m * mc.c.n);
            run.a.assign(static_cast<std::size_t>(run.la), 0.0f);
            run.irn.assign(static_cast<std::size_t>(run.la), 0);
            run.jcn.assign(static_cast<std::size_t>(run.la), 0);
            std::copy(g.store.row.begin(), g.store.row.begin() + mc.c.ne(), run.irn.begin());
            std::copy(g.store.col.begin(), g.store.col.begin() + mc.c.ne(), run.jcn.begin());
            run.keep = g.keep;
            run.factorise(1);
            ASSERT_GE(run.info(1), 0) << what;
            std::vector<float> b(static_cast<std::size_t>(mc.c.m), 1.0f);
            EXPECT_LT(sparse_test::rel_residual(mc.c, run.solve(b), b), 1e-4) << what;
        }
    }
}

// A refusal differs from declining: there is no falling back on compression, and the run stops
// after reporting the length it wanted.
TEST_F(Ma48ag, StoreThatCannotGrowEndsTheRun) {
    const Coord c = grower();
    GrowAnalysis g(c, static_cast<std::size_t>(2 * c.ne()));
    g.store.refuse = true;
    const auto stop = stop_capture::stop_of([&] { g.analyse(); });
    EXPECT_NE(stop.exit_code, 0);
    EXPECT_NE(stop.out.find("[Exit from MA50AG since must increase MMNZ, MMNZ1 and MMNZ2"), std::string::npos)
        << stop.out;
    EXPECT_NE(stop.out.find("** Reallocation failed."), std::string::npos) << stop.out;
    // The failed request must leave the store at its old length.
    EXPECT_EQ(g.store.row.size(), static_cast<std::size_t>(2 * c.ne()));
}

TEST_F(Ma48ag, ArgumentIndexAndDuplicateStops) {
    const Coord c = fill_matrix();
    const std::size_t ne = static_cast<std::size_t>(c.ne());
    // One faulty call: the arguments, the store length, and the error text and output expected
    // from it.
    struct Bad {
        int m, n, ne, job;
        std::size_t len;
        const char* errmes;
        std::string before;  // the message written first, if any
    };
    // Each row spoils one argument and keeps the others valid. The length 2 * ne - 1 is one short
    // of the smallest allowed, so it tests the limit itself.
    const Bad bad[] = {
        {0, 12, c.ne(), 1, 3 * ne, "E-Expect M and N > 0", ""},
        {12, 0, c.ne(), 1, 3 * ne, "E-Expect M and N > 0", ""},
        {12, 12, 0, 1, 3 * ne, "E-Expect NE > 0", ""},
        {12, 12, c.ne(), 1, 2 * ne - 1, "E-Expect LA >= 2*NE",
         "LA=" + std::to_string(2 * ne - 1) + ", NE=" + std::to_string(ne)},
        {12, 12, c.ne(), 4, 3 * ne, "E-Unexpected JOB", "JOB=4"},
    };
    for (const auto& b : bad) {
        GrowAnalysis g(c, b.len);
        const auto stop = stop_capture::stop_of([&] { g.analyse(b.job, b.m, b.n, b.ne); });
        EXPECT_EQ(stop.exit_code, 4) << b.errmes;
        // g lives outside the call that stops, so the error text set before the stop can still be
        // read.
        EXPECT_EQ(g.errmes, b.errmes);
        if (!b.before.empty()) {
            EXPECT_NE(stop.out.find(b.before), std::string::npos) << stop.out;
        }
        // The arguments are checked before any growth, so the store must not have been asked for
        // room.
        EXPECT_TRUE(g.store.requests.empty());
    }

    // An entry with row index 0 in a 3 by 3 matrix.
    Coord r{3, 3, {}, {}, {}};
    r.add(1, 1, 1.0f);
    r.add(0, 2, 2.0f);
    r.add(3, 3, 3.0f);
    // Six is 2 NE for three entries, so the length check passes and the index check is what stops
    // the run.
    GrowAnalysis gr(r, 6);
    auto stop = stop_capture::stop_of([&] { gr.analyse(); });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_EQ(gr.info(12), 1);
    EXPECT_NE(stop.out.find("Index out of range for entry in position2."), std::string::npos) << stop.out;
    EXPECT_NE(stop.out.find(" Row and column indices are 0 and 2 while N=3."), std::string::npos) << stop.out;

    // A duplicate on the block triangular path stops the run; with JOB 3 or
    // ICNTL(6) >= N it is summed and warned about.
    Coord d{3, 3, {}, {}, {}};
    d.add(1, 1, 4.0f);
    d.add(2, 1, 1.0f);
    d.add(2, 2, 4.0f);
    d.add(1, 2, 1.0f);
    d.add(3, 3, 4.0f);
    d.add(2, 1, 0.5f);
    d.add(3, 1, 1.0f);
    d.add(1, 3, 1.0f);
    GrowAnalysis gd(d, 16);
    gd.icntl(6) = 1;
    stop = stop_capture::stop_of([&] { gd.analyse(1); });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_EQ(gd.errmes, "E-Duplicate entry");
    EXPECT_EQ(gd.info(11), 1);
    EXPECT_NE(stop.out.find(" Duplicate entry in position "), std::string::npos) << stop.out;
    EXPECT_NE(stop.out.find(" with indices 2 and 1"), std::string::npos) << stop.out;
    for (int variant = 0; variant < 2; ++variant) {
        GrowAnalysis ok(d, 16);
        // Variant 0 avoids the stop through JOB 3 although ICNTL(6) is 1; variant 1 keeps JOB 1
        // and sets ICNTL(6) to N = 3. Both must count one duplicate and end with warning 1.
        ok.icntl(6) = variant == 0 ? 1 : 3;
        testing::internal::CaptureStdout();
        ok.analyse(variant == 0 ? 3 : 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok.info(11), 1) << variant;
        EXPECT_EQ(ok.info(1), 1) << variant;
    }
}

TEST_F(Ma48ag, ClosingReportsAndSwitchMessages) {
    // One triangular block: no kernel call, no growth, INFO(3) = 2 NE and INFO(4) = NE.
    Coord t{5, 5, {}, {}, {}};
    // A diagonal matrix splits into blocks of size one, which are treated together as triangular.
    // All five entries are therefore counted there, and the block number -1 says that no other
    // block was met.
    for (int i = 1; i <= 5; ++i) t.add(i, i, 1.0f + i);
    GrowAnalysis gt(t, 10);
    testing::internal::CaptureStdout();
    gt.analyse();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gt.info(1), 0);
    EXPECT_TRUE(gt.store.requests.empty());
    EXPECT_NE(out.find(" [MA48AG. Minimum value of MMNZ to analyse is 10.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    Estimate of minimum value to factorise is 5.]"), std::string::npos) << out;
    EXPECT_EQ(gt.totnztriang, 5);
    EXPECT_EQ(gt.maxnzblock, -1);

    // Structurally singular with ICNTL(7) = 1: -4 and still the closing message.
    Coord s{3, 3, {}, {}, {}};
    // Rows 2 and 3 have their only entry in column 1, so at most two of the three rows can be
    // matched to columns.
    s.add(1, 1, 1.0f);
    s.add(2, 1, 1.0f);
    s.add(3, 1, 1.0f);
    s.add(1, 2, 1.0f);
    s.add(1, 3, 1.0f);
    GrowAnalysis gs(s, 10);
    gs.icntl(7) = 1;
    testing::internal::CaptureStdout();
    gs.analyse();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gs.info(1), -4);
    EXPECT_NE(out.find("Minimum value of MMNZ to analyse is 10.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    Estimate of minimum value to factorise is 5.]"), std::string::npos) << out;

    // Faulty permutations with JOB 2: -5, and no store lengths (not yet set).
    GrowAnalysis gp(t, 10);
    // The first M + N = 10 places of KEEP hold the row and column permutations that JOB 2 takes as
    // given. Filled with ones, neither is a permutation.
    std::fill(gp.keep.begin(), gp.keep.begin() + 10, 1);
    testing::internal::CaptureStdout();
    gp.analyse(2);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gp.info(1), -5);
    EXPECT_EQ(out.find("Minimum value of MMNZ"), std::string::npos) << out;

    // Suspensions with the reallocation report (switch 178, clock already
    // read), the block message (112) and the block times (117, 127).
    const Coord c = grower();
    GrowAnalysis g(c, static_cast<std::size_t>(2 * c.ne()));
    g.debg[177] = g.debg[111] = g.debg[116] = g.debg[126] = 1;
    g.debg[127] = 1;  // exact growths: more of them
    float t0 = 0.0f;
    std::string e;
    // The reallocation report gives CPU time, so the clock is read once before the analysis.
    base::zvcpu(t0, e);
    testing::internal::CaptureStdout();
    g.analyse();
    out = testing::internal::GetCapturedStdout();
    // The comparison of neighbouring requests further down needs at least two of them.
    ASSERT_GE(g.store.requests.size(), 2u);
    EXPECT_NE(out.find(" There were " + std::to_string(g.store.requests.size()) +
                       " reallocations of MMNZ etc in MA48AG via routine KYSVRAMNZ."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  CPU time for these reallocations was "), std::string::npos) << out;
    EXPECT_NE(out.find(" [MA48AX. Calling MA50AX, JB=1, NR=30.]"), std::string::npos) << out;
    EXPECT_NE(out.find("MA48AG. Block 1, size 30 (non-triangular      ). CPU="), std::string::npos) << out;
    EXPECT_NE(out.find(" [Exit from MA50AG since must increase MMNZ, MMNZ1 and MMNZ2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("   from " + std::to_string(2 * c.ne()) + " to at least " + std::to_string(g.store.requests[0]) +
                       ".]"),
              std::string::npos)
        << out;
    // Switch 128: the store is asked for exactly what the kernel needs.
    for (std::size_t r = 1; r < g.store.requests.size(); ++r) EXPECT_GT(g.store.requests[r], g.store.requests[r - 1]);
    EXPECT_EQ(g.store.row.size(), static_cast<std::size_t>(g.store.requests.back()));
}

// One block for the analysis kernel on its own, by columns.
struct Block50a {
    // The block owns a copy of its matrix, so it depends on nothing outside. All arguments of the
    // kernel are members, which lets a suspended analysis go on with a second call to growing.
    Coord c = grower();
    int m = 30, n = 30, ne, np = 0;
    std::vector<float> a;
    std::vector<int> irn, jcn, iq, ip, jfirst, lenr, lastr, nextr, iw, ifirst, lenc, lastc, nextc;
    sparse::ma50_cntl cntl5;
    sparse::ma50_icntl icntl5;
    sparse::ma50_info info5;
    float rinfo5 = 0.0f;
    // Together with holdreal this carries the kernel's state across a suspension. Element 0 is the
    // point to resume at, 0 when nothing is pending, and element 56 is the length needed.
    std::array<int, 58> holdint{};
    std::array<float, 11> holdreal{};
    std::vector<int> debg = std::vector<int>(400, 0);
    std::string policy = "no ";
    bool notdone = false;
    float cpu = 0.0f;
    std::string errmes;

    explicit Block50a(int la) {
        ne = c.ne();
        std::vector<int> order(static_cast<std::size_t>(ne));
        for (int k = 0; k < ne; ++k) order[k] = k;
        // The kernel takes the entries by columns. A stable sort keeps the given order within a
        // column, so repeated blocks start from the same arrangement.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return c.jcn[x] < c.jcn[y]; });
        a.assign(static_cast<std::size_t>(la), 0.0f);
        irn.assign(static_cast<std::size_t>(la), 0);
        jcn.assign(static_cast<std::size_t>(la), 0);
        iq.assign(static_cast<std::size_t>(n), 0);
        for (int k = 0; k < ne; ++k) {
            a[k] = c.a[order[k]];
            irn[k] = c.irn[order[k]];
            // A change of column marks the one-based start of the next one: entries in columns 1,
            // 1, 2 give iq = 1, 3.
            if (k == 0 || c.jcn[order[k]] != c.jcn[order[k - 1]]) iq[c.jcn[order[k]] - 1] = k + 1;
        }
        for (auto* v : {&ip, &jfirst, &lenr, &lastr, &nextr, &iw}) v->assign(static_cast<std::size_t>(m), 0);
        for (auto* v : {&ifirst, &lenc, &lastc, &nextc}) v->assign(static_cast<std::size_t>(n), 0);
        cntl5(1) = 0.5f;
        cntl5(2) = 0.1f;
    }
    int la() const { return static_cast<int>(a.size()); }
    // The old contents stay in place, as the resumed kernel needs them. New positions get -7,
    // which is not a valid index, so reading one before it is set would show.
    void grow(int len) {
        a.resize(static_cast<std::size_t>(len), -7.0f);
        irn.resize(static_cast<std::size_t>(len), -7);
        jcn.resize(static_cast<std::size_t>(len), -7);
    }
    void plain() {
        sparse::ma50a(m, n, ne, la(), a, irn, jcn, iq, cntl5, icntl5, ip, np, jfirst, lenr, lastr, nextr, iw, ifirst,
                      lenc, lastc, nextc, info5, rinfo5);
    }
    void growing() {
        sparse::ma50ag(m, n, ne, la(), a, irn, jcn, iq, cntl5, icntl5, ip, np, jfirst, lenr, lastr, nextr, iw,
                       ifirst, lenc, lastc, nextc, info5, rinfo5, 400, debg, holdint, holdreal, policy, notdone, cpu,
                       errmes);
    }
};

TEST_F(Ma48ag, KernelPoliciesSuspensionsAndResumption) {
    // The reference has to finish without a shortage or compression, since the suspended runs are
    // compared with its pivots and counts.
    Block50a ample(4000);
    ample.plain();
    ASSERT_EQ(ample.info5(1), 0);
    ASSERT_EQ(ample.info5(2), 0);

    // Policy "no": the first shortage suspends at once, without compressing.
    Block50a g(ample.ne);
    testing::internal::CaptureStdout();
    g.growing();
    testing::internal::GetCapturedStdout();
    // Flag 11 means suspended: the kernel has saved its state and returned, and it expects a
    // second call with at least holdint[56] places.
    ASSERT_EQ(g.info5(1), 11);
    EXPECT_EQ(g.info5(2), 1);
    EXPECT_GE(g.holdint[0], 1);
    EXPECT_GT(g.holdint[56], g.la());
    EXPECT_GE(g.info5(3), g.holdint[56]);
    EXPECT_EQ(g.cpu, 0.0f);
    // Resumed as often as needed, each time with exactly the length asked for.
    int suspensions = 1;
    while (g.info5(1) == 11) {
        g.grow(g.holdint[56]);
        g.growing();
        ++suspensions;
    }
    EXPECT_GT(suspensions, 2);
    EXPECT_EQ(g.info5(1), ample.info5(1));
    EXPECT_EQ(g.np, ample.np);
    EXPECT_EQ(g.ip, ample.ip);
    EXPECT_EQ(g.iq, ample.iq);
    for (int k : {4, 5, 6, 7}) EXPECT_EQ(g.info5(k), ample.info5(k)) << k;
    EXPECT_EQ(std::memcmp(&g.rinfo5, &ample.rinfo5, sizeof(float)), 0);
    // The resume point is back at 0, so a further call would start a new analysis.
    EXPECT_EQ(g.holdint[0], 0);

    // Policy "few" compresses at the first five shortages only; "yes" at every one.
    for (const char* policy : {"few", "yes"}) {
        Block50a f(ample.ne + 2);
        f.policy = policy;
        int calls = 0;
        // The store grows only between calls, and the limit of 100 ends the loop if the kernel
        // keeps suspending. Compression may change the pivots, so just the number of them is
        // compared with the reference.
        do {
            if (calls > 0) f.grow(f.holdint[56]);
            f.growing();
            ++calls;
        } while (f.info5(1) == 11 && calls < 100);
        EXPECT_GE(f.info5(1), 0) << policy;
        EXPECT_EQ(f.np, ample.np) << policy;
        EXPECT_GT(f.info5(2), 0) << policy;
    }

    // Switch 109: the shortage is error -3, never a suspension.
    Block50a s(ample.ne);
    // With this switch the caller gets an error to handle by itself, and the zero resume point
    // shows that no state was kept for a second call.
    s.debg[108] = 1;
    s.growing();
    EXPECT_EQ(s.info5(1), -3);
    EXPECT_EQ(s.holdint[0], 0);
}

TEST_F(Ma48ag, KernelGuardsEndTheRun) {
    // A way of damaging a suspended block and the message it must cause. A null message means that
    // the text depends on where the kernel was suspended.
    struct Case {
        const char* errmes;
        std::function<void(Block50a&)> spoil;
    };
    // The second case grants the full length, so only the changed element can stop the run. The
    // third stays just short of the requested length, by two places at point 1 and by one
    // otherwise.
    const Case cases[] = {
        {"E-Unexpected value of HoldInt50A(1)", [](Block50a& b) { b.holdint[0] = 3; }},
        {"E-Unexpected value of HoldInt50A(1)", [](Block50a& b) { b.holdint[12] = 99; b.grow(b.holdint[56]); }},
        {nullptr, [](Block50a& b) { b.grow(b.holdint[56] + (b.holdint[0] == 1 ? -2 : -1)); }},
    };
    for (const auto& c : cases) {
        Block50a b(grower().ne());
        testing::internal::CaptureStdout();
        b.growing();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(b.info5(1), 11);
        // The point has to be read before the block is spoilt, because the first case overwrites
        // it. It decides between the column and the row message below.
        const int point = b.holdint[0];
        c.spoil(b);
        const auto stop = stop_capture::stop_of([&] { b.growing(); });
        EXPECT_EQ(stop.exit_code, 4);
        const std::string expected =
            c.errmes ? c.errmes
                     : (point == 1 ? "E-Reallocation does not solve col problem"
                                   : "E-Reallocation does not solve row problem");
        EXPECT_EQ(b.errmes, expected);
    }

    // The entry pause waits once for the reader that the program registers
    // and goes on.
    int pauses = 0;
    // The reader answers with blanks of the same length, as if only the return key had been
    // pressed, and counts how often it is asked.
    sparse::set_debug_pause([&pauses](std::string& answer, std::string&) {
        ++pauses;
        answer.assign(answer.size(), ' ');
    });
    // With 4000 places the kernel never suspends, so it is entered once and the pause at its entry
    // must come exactly once.
    Block50a p(4000);
    p.debg[135] = 1;
    testing::internal::CaptureStdout();
    p.growing();
    const std::string out = testing::internal::GetCapturedStdout();
    // The registered reader refers to the local counter and must be removed before the test
    // returns, or a later pause would use a variable that no longer exists.
    sparse::set_debug_pause(nullptr);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(p.info5(1), 0);
    EXPECT_NE(out.find("Called MA50AG. C/R to continue"), std::string::npos) << out;
}

}  // namespace
