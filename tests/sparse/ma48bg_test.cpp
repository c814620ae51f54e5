// The growing MA48 factorisation: on a store that starts too small, ma48bg
// grows it and ends with the same factors and solutions as the plain ma48b on
// ample storage; JOB 81, the pretended failures, argument errors and a store
// that cannot grow; and the block kernel ma50bg's suspension and its guards.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../base/stop_capture.h"
#include "in_memory_lhs_store.h"
#include "ma48_test_support.h"
#include "test_matrices.h"
#include "sparse/ma48g.h"

namespace {

using sparse_test::Coord;
using sparse_test::InMemoryLhsStore;
using sparse_test::Ma48Run;
using sparse_test::fill_matrix;
using sparse_test::random_matrix;

// The growing factorisation of one analysed matrix on its own store.
struct GrowRun {
    // A reference, not a copy, so the matrix behind the analysed run must outlive this object.
    const Coord& c;
    // KEEP is copied from the analysed run, so factorising here leaves the plain run's KEEP alone
    // and the two can be compared afterwards.
    std::vector<int> keep;
    InMemoryLhsStore store;
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48_info info;
    float rinfo = 0.0f;
    // Switch k is element k - 1, so switch 128 is debg[127]. All switches start off, and a test
    // turns on what it needs before factorising.
    std::vector<int> debg = std::vector<int>(400, 0);
    std::string errmes;

    // `analysed` has been through ma48a; the store starts with `len` elements.
    GrowRun(const Ma48Run& analysed, std::size_t len)
        : c(analysed.c), keep(analysed.keep), store(analysed.a, analysed.irn, analysed.jcn, len),
          cntl(analysed.cntl), icntl(analysed.icntl) {}

    // Returns JOB as ma48bg left it.
    int factorise(int job, const std::vector<float>* vals = nullptr) {
        // The values go in first on each call, because a previous factorisation may have changed
        // the store. The store must hold at least NE elements; the shortest one built here holds
        // 2*NE - 1.
        const std::vector<float>& v = vals ? *vals : c.a;
        std::copy(v.begin(), v.end(), store.coef.begin());
        std::vector<float> w(static_cast<std::size_t>(c.m));
        std::vector<int> iw(static_cast<std::size_t>(2 * c.m + 2 * c.n));
        // The column indices are copied out of the store, so nothing that ma48bg does to store.col
        // while growing can change or invalidate the list it is reading.
        const std::vector<int> jcn(store.col.begin(), store.col.begin() + c.ne());
        sparse::ma48bg(c.m, c.n, c.ne(), job, store, jcn, keep, cntl, icntl, w, iw, info, rinfo, 400, debg, errmes);
        return job;
    }
    std::vector<float> solve(std::vector<float> b, bool trans) {
        const int mx = std::max(c.m, c.n);
        // The solution has M entries for the transposed system and N otherwise. Starting at -99
        // instead of zero keeps an entry that ma48c left unset from passing for a computed zero.
        std::vector<float> x(static_cast<std::size_t>(trans ? c.m : c.n), -99.0f);
        std::vector<float> w(static_cast<std::size_t>(5 * mx));
        std::vector<int> iw(static_cast<std::size_t>(mx));
        float err[3];
        sparse::ma48_info sinfo;
        // LA is the smaller of the two lengths, so ma48c stays inside both arrays even if growth
        // left them unequal.
        const int la = static_cast<int>(std::min(store.coef.size(), store.row.size()));
        sparse::ma48c(c.m, c.n, trans, 1, la, store.coef, store.row, keep, cntl, icntl, b, x,
                      std::span<float, 3>(err), w, iw, sinfo);
        return x;
    }
};

std::vector<float> rhs(const Coord& c) {
    std::vector<float> b(static_cast<std::size_t>(c.m));
    // The values repeat as 1, 1.125, 1.25, 1.375, 1.5; i = 7 gives 7 % 5 = 2 and so 1.25. They are
    // exact in binary, so no rounding enters before the solve. The same vector also serves the
    // transposed solve, whose right-hand side has N entries, so M must equal N.
    for (int i = 0; i < c.m; ++i) b[i] = 1.0f + 0.125f * static_cast<float>(i % 5);
    return b;
}

// Comparing bytes is stricter than comparing values: 0 and -0 differ, and a NaN matches itself
// when its bits agree. The sizes are tested first, so memcmp cannot run past the shorter vector.
bool same_bits(const std::vector<float>& x, const std::vector<float>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

// Everything a later solve and the LU reports read must agree exactly.
void expect_same_factorisation(Ma48Run& plain, GrowRun& g, const std::string& what) {
    // These four INFO entries are required to agree; the others are not compared.
    for (int k : {1, 4, 5, 6}) EXPECT_EQ(g.info(k), plain.info(k)) << what << " INFO(" << k << ")";
    EXPECT_EQ(std::memcmp(&g.rinfo, &plain.rinfo, sizeof(float)), 0) << what;
    EXPECT_EQ(g.keep, plain.keep) << what;
    const auto b = rhs(plain.c);
    // Solving in both directions compares the factors through their use, so the stores may differ
    // in length and in what their unused parts hold.
    for (bool trans : {false, true})
        EXPECT_TRUE(same_bits(g.solve(b, trans), plain.solve(b, trans))) << what << " trans " << trans;
}

struct GrowthCase {
    const char* name;
    Coord c;
    // Zero demands no growth but allows it. A value of 2 or more also switches on the check of the
    // printed growth count, so it may be given only to a matrix that forms one block.
    std::size_t growths;  // growths the store needs at least
};

std::vector<GrowthCase> growth_matrices() {
    return {{"fill", fill_matrix(), 2},
            {"random dense 30", random_matrix(7, 30, 6, false), 2},
            {"random blocks 40", random_matrix(11, 40, 3, true), 0},
            {"random sparse 60", random_matrix(23, 60, 2, false), 1}};
}

TEST(Ma48bg, StoreThatStartsTooSmallGrowsToThePlainFactorsBitForBit) {
    for (const auto& mc : growth_matrices()) {
        for (bool exact : {false, true}) {  // switch 128: each growth gives exactly what is needed
            const std::string what = std::string(mc.name) + (exact ? " exact" : " rate");
            Ma48Run plain(mc.c);
            plain.analyse();
            ASSERT_EQ(plain.info(1), 0) << what;
            // Twice NE is the shortest store ma48bg accepts; the argument test shows that one
            // element less stops the run. The copy is taken before the plain run factorises, so
            // KEEP starts as the analysis left it.
            GrowRun g(plain, static_cast<std::size_t>(2 * mc.c.ne()));
            plain.factorise(1);
            ASSERT_GE(plain.info(1), 0) << what;
            g.debg[127] = exact ? 1 : 0;
            g.debg[177] = 1;  // report of the growths after suspensions
            // Both routines report through this one global record, so the plain run's figures must
            // be copied out before the growing run overwrites them.
            const sparse::kyma48b1_record plain_stats = sparse::kyma48b1;
            testing::internal::CaptureStdout();
            // EXPECT, not ASSERT: the test must go on to collect the output, since leaving with
            // the capture still open would upset the next test that captures.
            EXPECT_EQ(g.factorise(1), 1);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_GE(g.store.requests.size(), mc.growths) << what;
            if (mc.growths >= 2) {  // one block: one growth by the room test, the rest after suspensions
                // The first request comes from the room test and is not in the printed count, so
                // three requests must be reported as 2 reallocations.
                const std::string report = " There were " + std::to_string(g.store.requests.size() - 1) +
                                           " reallocations of MMNZ etc in MA48BG via routine KYSVRAMNZ.";
                EXPECT_NE(out.find(report), std::string::npos) << what << out;
            }
            EXPECT_EQ(sparse::kyma48b1.totnzludiag, plain_stats.totnzludiag) << what;
            EXPECT_EQ(sparse::kyma48b1.maxnzludiagblocknumber, plain_stats.maxnzludiagblocknumber) << what;
            expect_same_factorisation(plain, g, what + " JOB 1");

            // Refactorisations with new values, on the grown store.
            std::vector<float> v2 = mc.c.a;
            // The factors cycle through 1, 1.05 and 1.1, which changes the values unevenly but
            // keeps the sparsity pattern, as a refactorisation requires.
            for (std::size_t k = 0; k < v2.size(); ++k) v2[k] *= 1.0f + 0.05f * static_cast<float>(k % 3);
            // The two runs go through the jobs in step, because each refactorisation builds on the
            // KEEP and the factors left by the one before it.
            for (int job : {2, 3}) {
                plain.factorise(job, &v2);
                g.factorise(job, &v2);
                expect_same_factorisation(plain, g, what + " JOB " + std::to_string(job));
            }
        }
    }
}

TEST(Ma48bg, Job81RedoesFromScratchInsteadOfGrowing) {
    const Coord c = fill_matrix();
    Ma48Run plain(c);
    plain.analyse();
    // The reference for the two JOB 81 runs that are expected to succeed.
    plain.factorise(1);

    // Ample room: JOB 81 is JOB 1, and the caller finds JOB = 1.
    GrowRun ample(plain, plain.a.size());
    EXPECT_EQ(ample.factorise(81), 1);
    // No request at all: with ample room neither the room test nor the kernel asks for more.
    EXPECT_TRUE(ample.store.requests.empty());
    expect_same_factorisation(plain, ample, "81 ample");

    // Short room: the room test still grows to the kernel's minimum, then the
    // first suspension gives -7 with the block's indices restored.
    GrowRun tight(plain, static_cast<std::size_t>(2 * c.ne()));
    testing::internal::CaptureStdout();
    EXPECT_EQ(tight.factorise(81), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tight.info(1), -7);
    // The single request is the one from the room test. A second would mean that the suspension
    // had led to growth instead of to -7.
    EXPECT_EQ(tight.store.requests.size(), 1u);
    EXPECT_NE(out.find(" Since JOB=1, will redo LU from scratch rather than increasing MMNZ."), std::string::npos)
        << out;
    // The index is zero-based, so this reads KEEP(M+5N+2), which for this 12 by 12 matrix is
    // keep[73]. It points one past the last entry in the blocks, and taking one off gives the
    // number of row indices to compare.
    const int newne = plain.keep[static_cast<std::size_t>(c.m + 4 * c.n + 1 + c.n)] - 1;
    EXPECT_TRUE(std::equal(plain.irn.begin(), plain.irn.begin() + newne, tight.store.row.begin()));

    // Switch 36: JOB 81 grows and carries on as JOB 1.
    GrowRun grow(plain, static_cast<std::size_t>(2 * c.ne()));
    // Only the switch differs from the run above; the store is just as short, so success here
    // shows that it was grown.
    grow.debg[35] = 1;
    EXPECT_EQ(grow.factorise(81), 1);
    expect_same_factorisation(plain, grow, "81 switch 36");
}

TEST(Ma48bg, PretendedFailuresAndArgumentErrors) {
    const Coord c = fill_matrix();
    Ma48Run plain(c);
    plain.analyse();
    struct Pretend {
        int sw, job;
        int info1;
        const char* message;
    };
    // Each switch appears twice: with the job it acts on, where -7 and a message are due, and with
    // JOB 1, where it must have no effect.
    const Pretend pretend[] = {
        {31, 2, -7, "debg_loc(31). Pretending MA48BG failed (JOB=2)"},
        {31, 1, 0, nullptr},
        {33, 81, -7, "debg_loc(33). Pretending MA48BG failed (ReuseJob1)"},
        {33, 1, 0, nullptr},
    };
    for (const auto& p : pretend) {
        GrowRun g(plain, plain.a.size());
        // A real factorisation comes first, with the switch still off, because JOB 2 needs the
        // results of an earlier one.
        g.factorise(1);
        g.debg[static_cast<std::size_t>(p.sw - 1)] = 1;
        const std::vector<int> keep_before = g.keep;
        testing::internal::CaptureStdout();
        g.factorise(p.job);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(g.info(1), p.info1) << p.sw << " " << p.job;
        if (p.message) {
            EXPECT_NE(out.find(p.message), std::string::npos) << out;
            // The pretended failure must leave KEEP exactly as the successful factorisation made
            // it.
            EXPECT_EQ(g.keep, keep_before);
        }
    }

    struct Bad {
        int m, n, ne, job;
        std::size_t len;
        const char* errmes;
        const char* before;  // the message written first, if any
    };
    const std::size_t ample = plain.a.size(), ne = static_cast<std::size_t>(c.ne());
    // Each row breaks one argument and keeps the rest valid, so the message can come from one
    // check only. JOB 0, 4 and 82 lie just outside the accepted 1 to 3 and 81.
    const Bad bad[] = {
        {0, 12, c.ne(), 1, ample, "E-Expect M and N > 0", nullptr},
        {12, 0, c.ne(), 1, ample, "E-Expect M and N > 0", nullptr},
        {12, 12, 0, 1, ample, "E-Expect NE > 0", nullptr},
        {12, 12, c.ne(), 1, 2 * ne - 1, "E-Expect LA >= 2*NE", nullptr},
        {12, 12, c.ne(), 4, ample, "E-Unexpected JOB", "JOB=4"},
        {12, 12, c.ne(), 0, ample, "E-Unexpected JOB", "JOB=0"},
        {12, 12, c.ne(), 82, ample, "E-Unexpected JOB", "JOB=82"},
    };
    for (const auto& b : bad) {
        GrowRun g(plain, b.len);
        std::vector<float> w(12);
        // The workspace is 2*M + 2*N = 48 for a 12 by 12 matrix, the length factorise also uses.
        std::vector<int> iw(48);
        // ma48bg takes JOB by reference and may change it, so it gets a variable and the table
        // stays constant.
        int job = b.job;
        const auto stop = stop_capture::stop_of([&] {
            // Called directly, since factorise would take M, N and NE from the matrix and could
            // not pass the wrong ones.
            sparse::ma48bg(b.m, b.n, b.ne, job, g.store, std::span<const int>(g.store.col).first(ne), g.keep,
                           g.cntl, g.icntl, w, iw, g.info, g.rinfo, 400, g.debg, g.errmes);
        });
        EXPECT_EQ(stop.exit_code, 4) << b.errmes;
        EXPECT_EQ(g.errmes, b.errmes);
        if (b.before) {
            EXPECT_NE(stop.out.find(b.before), std::string::npos) << stop.out;
        }
    }
    // The short store once more, this time for the line that reports LA and NE.
    GrowRun g(plain, 2 * ne - 1);
    std::vector<float> w(12);
    std::vector<int> iw(48);
    int job = 1;
    const auto stop = stop_capture::stop_of([&] {
        sparse::ma48bg(12, 12, c.ne(), job, g.store, std::span<const int>(g.store.col).first(ne), g.keep, g.cntl,
                       g.icntl, w, iw, g.info, g.rinfo, 400, g.debg, g.errmes);
    });
    EXPECT_NE(stop.out.find("LA=" + std::to_string(2 * ne - 1) + ", NE=" + std::to_string(ne)), std::string::npos)
        << stop.out;
}

TEST(Ma48bg, StoreThatCannotGrowEndsTheRun) {
    const Coord c = fill_matrix();
    Ma48Run plain(c);
    plain.analyse();
    GrowRun g(plain, static_cast<std::size_t>(2 * c.ne()));
    // The store starts at the minimum length, so the first growth is certain to be asked for and
    // to be refused.
    g.store.refuse = true;
    const auto stop = stop_capture::stop_of([&] { g.factorise(1); });
    EXPECT_NE(stop.exit_code, 0);
    EXPECT_NE(stop.out.find("** Reallocation failed."), std::string::npos) << stop.out;
    // The refused growth must leave the row array at its old length.
    EXPECT_EQ(g.store.row.size(), static_cast<std::size_t>(2 * c.ne()));
}

// One block for the kernels on their own: a band with a full last row, by
// columns, in natural column order with the identity as recommended row order.
struct Block50 {
    int m = 10, n = 10, np;
    std::vector<float> aa;
    std::vector<int> irna, iptra, ip, iq, iptrl, iptru, iw;
    std::vector<float> fact, w;
    std::vector<int> irnf;
    sparse::ma50_cntl cntl5;
    sparse::ma50_icntl icntl5;
    sparse::ma50_info info5;
    float rinfo5 = 0.0f;
    // holdint and holdreal carry the state of a suspended factorisation from one ma50bg call to
    // the next. A zero in holdint[0] means that nothing is suspended and the next call starts
    // afresh.
    std::array<int, 34> holdint{};
    std::array<float, 5> holdreal{};
    std::vector<int> debg = std::vector<int>(400, 0);
    std::string errmes;

    explicit Block50(int np_) : np(np_) {
        for (int j = 1; j <= n; ++j) {
            // Column starts are counted from 1. Column 1 has rows 1, 2 and 10, and column 2 has
            // rows 1, 2, 3 and 10, so IPTRA begins 1, 4, 8. There is no closing pointer; the last
            // column ends at NE, which is 36 here.
            iptra.push_back(static_cast<int>(aa.size()) + 1);
            for (int i = 1; i <= m; ++i) {
                float v = 0.0f;
                // The order of the tests matters in the last row: entry (10,10) takes the diagonal
                // value 5 and (10,9) the band value -1, and only columns 1 to 8 get 0.5 there.
                if (i == j) v = 4.0f + 0.1f * j;
                else if (i == j + 1 || i == j - 1) v = -1.0f;
                else if (i == m) v = 0.5f;
                if (v != 0.0f) {
                    aa.push_back(v);
                    irna.push_back(i);
                }
            }
        }
        cntl5(2) = 0.1f;
        // Zeros in IQ ask the kernel for the natural column order.
        iq.assign(static_cast<std::size_t>(n), 0);
        // NE + 2 = 38 is the least room the kernel accepts, so a block starts as short as it can
        // without being turned down at once.
        reset(std::max(ne() + 2, m));
    }
    int ne() const { return static_cast<int>(aa.size()); }
    int lfact() const { return static_cast<int>(fact.size()); }
    // Makes the block ready for a first call with the given room. The matrix stays, but the row
    // order must be set again because the kernel permutes it, and clearing holdint drops any
    // suspension.
    void reset(int lfact) {
        ip.resize(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i) ip[i] = i + 1;
        fact.assign(static_cast<std::size_t>(lfact), 0.0f);
        irnf.assign(static_cast<std::size_t>(lfact), 0);
        iptrl.assign(static_cast<std::size_t>(n), 0);
        iptru.assign(static_cast<std::size_t>(n), 0);
        w.assign(static_cast<std::size_t>(m), 0.0f);
        iw.assign(static_cast<std::size_t>(m + 2 * n), 0);
        holdint.fill(0);
    }
    // Resizing keeps the part of the factors already computed, which the resumed call needs. The
    // new space gets -7 where reset gives zero, so a result that wrongly depended on unset space
    // would differ from the ample run.
    void grow(int lfact) {
        fact.resize(static_cast<std::size_t>(lfact), -7.0f);
        irnf.resize(static_cast<std::size_t>(lfact), -7);
    }
    void plain() {
        sparse::ma50b(m, n, ne(), 1, aa, irna, iptra, cntl5, icntl5, ip, iq, np, lfact(), fact, irnf, iptrl, iptru,
                      w, iw, info5, rinfo5);
    }
    // A resumption is this same call with the same arguments except for the longer factor arrays;
    // holdint tells the kernel where to carry on.
    void growing() {
        sparse::ma50bg(m, n, ne(), 1, aa, irna, iptra, cntl5, icntl5, ip, iq, np, lfact(), fact, irnf, iptrl,
                       iptru, w, iw, info5, rinfo5, 400, debg, holdint, holdreal, errmes);
    }
    // Suspends until it fits, each time growing to exactly the needed length.
    int factorise_growing() {
        int suspensions = 0;
        growing();
        // INFO(1) = 11 means suspended, and holdint[32] then gives the length needed to continue.
        // Other results, errors included, end the loop, so the caller must still check info5.
        while (info5(1) == 11) {
            ++suspensions;
            grow(holdint[32]);
            growing();
        }
        return suspensions;
    }
};

TEST(Ma50bg, SuspendedFactorisationEqualsOneCallWithAmpleRoom) {
    // NP columns are packed and the other 10 - NP are dense.
    for (int np : {10, 4, 0}) {  // suspensions in packed columns only, in both phases, in dense columns only
        Block50 ample(np);
        ample.reset(400);
        ample.plain();
        ASSERT_EQ(ample.info5(1), 0) << np;
        Block50 g(np);
        EXPECT_GT(g.factorise_growing(), 0) << np;
        // Once finished, the kernel must have cleared the mark of a suspension, or the next call
        // would be taken for a resumption.
        EXPECT_EQ(g.holdint[0], 0);
        for (int k = 1; k <= 7; ++k) EXPECT_EQ(g.info5(k), ample.info5(k)) << np << " INFO(" << k << ")";
        EXPECT_EQ(std::memcmp(&g.rinfo5, &ample.rinfo5, sizeof(float)), 0) << np;
        EXPECT_EQ(g.iptrl, ample.iptrl) << np;
        EXPECT_EQ(g.iptru, ample.iptru) << np;
        EXPECT_EQ(g.ip, ample.ip) << np;
        // The factor layout: packed columns, then the dense block with its
        // row list and interchanges.
        const int mf = ample.irnf[1], nf = 10 - np, end = ample.iptrl[9];
        EXPECT_TRUE(std::equal(ample.irnf.begin(), ample.irnf.begin() + end + mf + nf, g.irnf.begin())) << np;
        EXPECT_TRUE(std::memcmp(ample.fact.data(), g.fact.data(), sizeof(float) * (end + mf * nf)) == 0) << np;
    }
}

TEST(Ma50bg, ShortRoomWithoutSuspension) {
    // LFACT below the kernel's minimum: -3 at once, never a suspension.
    Block50 g(10);
    // One element below the minimum, 37 instead of 38, so INFO(4) must come back as the 38 that is
    // needed.
    g.fact.resize(static_cast<std::size_t>(g.ne() + 1));
    g.irnf.resize(static_cast<std::size_t>(g.ne() + 1));
    g.growing();
    EXPECT_EQ(g.info5(1), -3);
    EXPECT_EQ(g.info5(4), g.ne() + 2);
    EXPECT_EQ(g.holdint[0], 0);
    // Switch 109: the plain kernel's out-of-space result instead of a suspension.
    for (int np : {10, 4}) {
        Block50 plain(np), s109(np);
        plain.plain();
        // Set on one of two equal blocks, both at the starting length of 38, so both kernels run
        // out of room.
        s109.debg[108] = 1;
        s109.growing();
        EXPECT_EQ(plain.info5(1), -3);
        EXPECT_EQ(s109.info5(1), -3);
        // The room reported as needed must agree too, not just the error code.
        EXPECT_EQ(s109.info5(4), plain.info5(4));
        EXPECT_EQ(s109.holdint[0], 0);
    }
}

TEST(Ma50bg, InconsistentResumptionsEndTheRun) {
    struct Case {
        const char* errmes;
        std::function<void(Block50&)> spoil;
        const char* before;
    };
    // Each case spoils a block that has just been suspended. The third leaves the length alone and
    // still expects the HoldInt50B(1) message, so that check must come before the one on the
    // length. The fourth grows to the full need, so that the length checks pass and HoldInt50B(3)
    // is reached.
    const Case cases[] = {
        {"E-Expect LFACTExtra > 0", [](Block50&) {}, nullptr},
        {"E-Reallocation does not solve problem", [](Block50& b) { b.grow(b.lfact() + 1); }, nullptr},
        {"E-Unexpected value of HoldInt50B(1)", [](Block50& b) { b.holdint[0] = 2; }, nullptr},
        {"E-Unexpected HoldInt50B(3) value",
         [](Block50& b) {
             b.holdint[2] = 2;
             b.grow(b.holdint[32]);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        Block50 b(4);
        b.growing();
        ASSERT_EQ(b.info5(1), 11);
        ASSERT_GT(b.holdint[32], b.lfact() + 1);  // one more element is not enough
        // Noted before spoiling, since some cases lengthen the arrays.
        const int lfact = b.lfact();
        c.spoil(b);
        const auto stop = stop_capture::stop_of([&] { b.growing(); });
        EXPECT_EQ(stop.exit_code, 4) << c.errmes;
        EXPECT_EQ(b.errmes, c.errmes);
        if (std::string(c.errmes) == "E-Expect LFACTExtra > 0") {
            // With nothing grown, the current and the previous length in the message are the same
            // number.
            const std::string line = " [MA50BG. LFACT=" + std::to_string(lfact) +
                                     ", PreviousLFACT=" + std::to_string(lfact) + ".]";
            EXPECT_NE(stop.out.find(line), std::string::npos) << stop.out;
        }
    }
}

TEST(Ma50bg, OverflowFlagOfAnEarlierOperationDoesNotFailAValidBlock) {
    // The run's integer-overflow flag is sticky; a block whose dense part
    // MF*NF fits must factorise as it does without the flag, in both places
    // where the size is checked (the switch to dense processing, and the end
    // when every column was packed).
    for (int np : {4, 10}) {
        Block50 clean(np), flagged(np);
        clean.reset(400);
        flagged.reset(400);
        // The clean block must run before the flag is raised, because the flag is global and would
        // reach both.
        clean.growing();
        base::zvbas1_variables.intarithproblem = true;
        flagged.growing();
        // Cleared straight after the call, so that the flag does not leak into the next pass or
        // into other tests.
        base::zvbas1_variables.reset();
        EXPECT_EQ(flagged.info5(1), clean.info5(1)) << np;
        // Whole vectors can be compared here: both were zeroed at the same length of 400 and
        // neither was grown.
        EXPECT_EQ(flagged.fact, clean.fact) << np;
        EXPECT_EQ(flagged.irnf, clean.irnf) << np;
    }
}

TEST(Ma48bg, BlockMessagesUnderSwitches) {
    const Coord c = fill_matrix();
    Ma48Run plain(c);
    plain.analyse();
    GrowRun g(plain, plain.a.size());
    g.debg[113] = 1;  // 114: before each kernel call
    g.debg[136] = 1;  // 137: fill per block
    testing::internal::CaptureStdout();
    g.factorise(1);
    const std::string out = testing::internal::GetCapturedStdout();
    // Asserted after the capture has been closed, so that a failure here cannot leave it open.
    ASSERT_EQ(g.info(1), 0);
    // The counts come from the statistics record as this run left it, so the lines must be built
    // after factorise. The text on full rows stops before its number, which is therefore not
    // checked.
    const std::string lines[] = {
        " [MA48BG. Calling MA50BG, JB=1, NR=12.]",
        "MA48B. Number of nonzeros in LU decomp of block 1 is " + std::to_string(sparse::kyma48b1.totnzludiag) + ".",
        "MA48B. Number of rows for block is 12. Number of full rows is ",
        "MA48B. New largest. [Block number 1, LuNz this block is " + std::to_string(sparse::kyma48b1.maxnzludiag) +
            ".]",
    };
    for (const auto& line : lines) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

}  // namespace
