// The growing MA48 analysis and factorisation on the run's own LHS store:
// started from a tiny store, which they grow through the store's work file,
// they give the same analysis, factors and solutions, bit for bit, as from a
// store that is ample from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "memory/lhs_nonzeros.h"
#include "sparse/ma48g.h"
#include "tests/memory/memory_fixture.h"
#include "tests/sparse/ma48_test_support.h"
#include "tests/sparse/test_matrices.h"

namespace {

using memory::kymnz;
using sparse_test::Coord;

struct Outcome {
    std::vector<int> keep, row, col;
    std::vector<int> info;
    float rinfo_a = 0.0f, rinfo_b = 0.0f;
    std::vector<std::vector<float>> solutions;
    int growths = 0;
};

// Analysis, factorisation and both solves of c on the store made with
// `capacity` triples.
Outcome run_on_store(const Coord& c, std::int32_t capacity) {
    Outcome o;
    memory::reset_lhs_nonzeros();
    std::string errmes;
    kymnz.allmnz("p", capacity, capacity, errmes);
    std::copy(c.a.begin(), c.a.end(), kymnz.eqcoef().begin());
    std::copy(c.irn.begin(), c.irn.end(), kymnz.eqrow().begin());
    std::copy(c.jcn.begin(), c.jcn.end(), kymnz.eqcol().begin());

    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    std::vector<int> debg(400, 0);
    o.keep.assign(sparse::ma48_keep_length(c.m, c.n), 0);
    std::vector<int> iw(static_cast<std::size_t>(6 * c.m + 3 * c.n), 1);
    int s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
    testing::internal::CaptureStdout();
    sparse::ma48ag(c.m, c.n, c.ne(), 1, kymnz, o.keep, cntl, icntl, iw, info, o.rinfo_a, 400, debg, s1, s2, s3, s4,
                   s5, errmes);
    for (int k = 1; k <= 12; ++k) o.info.push_back(info(k));
    o.row.assign(kymnz.eqrow().begin(), kymnz.eqrow().begin() + c.ne());
    o.col.assign(kymnz.eqcol().begin(), kymnz.eqcol().begin() + c.ne());

    std::copy(c.a.begin(), c.a.end(), kymnz.eqcoef().begin());
    const std::vector<int> jcn(kymnz.eqcol().begin(), kymnz.eqcol().begin() + c.ne());
    std::vector<float> w(static_cast<std::size_t>(c.m));
    std::vector<int> iwb(static_cast<std::size_t>(2 * c.m + 2 * c.n));
    int job = 1;
    sparse::ma48bg(c.m, c.n, c.ne(), job, kymnz, jcn, o.keep, cntl, icntl, w, iwb, info, o.rinfo_b, 400, debg,
                   errmes);
    testing::internal::GetCapturedStdout();
    for (int k : {1, 4, 5, 6}) o.info.push_back(info(k));

    for (bool trans : {false, true}) {
        std::vector<float> b(static_cast<std::size_t>(c.m));
        for (int i = 0; i < c.m; ++i) b[i] = 1.0f + 0.125f * static_cast<float>(i % 5);
        const int mx = std::max(c.m, c.n);
        std::vector<float> x(static_cast<std::size_t>(trans ? c.m : c.n), -99.0f);
        std::vector<float> ws(static_cast<std::size_t>(5 * mx));
        std::vector<int> iws(static_cast<std::size_t>(mx));
        float err[3];
        sparse::ma48_info sinfo;
        const int la = std::min(kymnz.mmnz, kymnz.mmnz1);
        sparse::ma48c(c.m, c.n, trans, 1, la, kymnz.eqcoef(), kymnz.eqrow(), o.keep, cntl, icntl, b, x,
                      std::span<float, 3>(err), ws, iws, sinfo);
        o.solutions.push_back(x);
    }
    o.growths = kymnz.numnwalnz;
    return o;
}

bool same_bits(const std::vector<float>& x, const std::vector<float>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

class LhsStoreKernels : public memory_test::MemoryTest {
protected:
    void SetUp() override {
        memory_test::MemoryTest::SetUp();
        memory::reset_lhs_nonzeros();
    }
    void TearDown() override {
        memory::reset_lhs_nonzeros();
        memory_test::MemoryTest::TearDown();
    }
};

TEST_F(LhsStoreKernels, TinyRealStoreGivesTheFactorsOfAnAmpleStart) {
    struct Case {
        const char* name;
        Coord c;
    };
    const Case cases[] = {{"fill", sparse_test::fill_matrix()},
                          {"random dense 30", sparse_test::random_matrix(7, 30, 6, false)},
                          {"random sparse 60", sparse_test::random_matrix(23, 60, 2, false)}};
    for (const Case& mc : cases) {
        for (const char* rate : {"veryfast", "slow    "}) {
            base::zvbas1_variables.reset();
            base::zvbas1_variables.increasemmnzratema48 = rate;
            const std::string what = std::string(mc.name) + " " + rate;
            const int ample_size = std::max(3 * mc.c.ne(), 2 * mc.c.ne() + 4 * mc.c.m * mc.c.n + 20);
            const Outcome ample = run_on_store(mc.c, ample_size);
            ASSERT_EQ(ample.growths, 0) << what;
            ASSERT_GE(ample.info[0], 0) << what;
            base::zvbas1_variables.reset();
            base::zvbas1_variables.increasemmnzratema48 = rate;
            const Outcome tiny = run_on_store(mc.c, 2 * mc.c.ne());
            EXPECT_GT(tiny.growths, 0) << what;
            EXPECT_EQ(tiny.keep, ample.keep) << what;
            EXPECT_EQ(tiny.row, ample.row) << what;
            EXPECT_EQ(tiny.col, ample.col) << what;
            // INFO(2) and INFO(3) of the analysis describe the storage it had.
            for (std::size_t k = 0; k < tiny.info.size(); ++k)
                if (k != 1 && k != 2) { EXPECT_EQ(tiny.info[k], ample.info[k]) << what << " entry " << k; }
            EXPECT_EQ(std::memcmp(&tiny.rinfo_a, &ample.rinfo_a, sizeof(float)), 0) << what;
            EXPECT_EQ(std::memcmp(&tiny.rinfo_b, &ample.rinfo_b, sizeof(float)), 0) << what;
            for (std::size_t s = 0; s < 2; ++s)
                EXPECT_TRUE(same_bits(tiny.solutions[s], ample.solutions[s])) << what << " solve " << s;
        }
    }
    base::zvbas1_variables.reset();
}

// A sparse banded core of n - width rows with `width` dense border rows and
// columns: its analysis fills the border and needs several growths of a
// store that starts at twice its entries.
Coord bordered_matrix(int n, int width) {
    Coord c{n, n, {}, {}, {}};
    const int core = n - width;
    for (int i = 1; i <= core; ++i) {
        c.add(i, i, 4.0f + 0.01f * static_cast<float>(i % 7));
        if (i > 1) c.add(i, i - 1, -1.0f + 0.001f * static_cast<float>(i % 11));
        if (i < core) c.add(i, i + 1, 0.5f);
        const int far = 1 + (i * 37) % core;
        if (far < i - 1 || far > i + 1) c.add(i, far, 0.25f);
    }
    for (int r = core + 1; r <= n; ++r) {
        for (int k = 1; k <= n; ++k) {
            if (k != r) {
                c.add(r, k, 0.125f + 0.0625f * static_cast<float>((r + k) % 5));
                if (k <= core) c.add(k, r, 0.0625f * static_cast<float>(1 + (r * k) % 3));
            }
        }
        c.add(r, r, static_cast<float>(n));
    }
    return c;
}

// A store that grows more than three times during an analysis switches the
// run to compressing inside the analysis for the rest of the run, so a later
// analysis of the same matrix in the same run compresses where the first
// grew. Started from the settings of a new run and a fresh store, as the
// benchmarks start each source and each repeat, one matrix analysed twice in
// one process, and again after another matrix, gives the same KEEP, factors
// and solutions bit for bit.
TEST_F(LhsStoreKernels, SameMatrixTwiceInOneProcessGivesTheSameFactors) {
    const Coord a = bordered_matrix(400, 12);
    const Coord other = sparse_test::random_matrix(23, 60, 2, false);
    // (A run that asked for the slow growth rate, so that the store grows
    // often.)
    const auto fresh_run = [](const Coord& c) {
        base::zvbas1_variables.reset();
        base::zvbas1_variables.increasemmnzratema48 = "slow    ";
        return run_on_store(c, 2 * c.ne());
    };
    const Outcome first = fresh_run(a);
    ASSERT_GE(first.info[0], 0);
    EXPECT_GT(first.growths, 3);
    EXPECT_EQ(base::zvbas1_variables.compressma48a, "yes");
    // The same run goes on compressing: the second analysis grows the store
    // less than the first did.
    const Outcome same_run = run_on_store(a, 2 * a.ne());
    EXPECT_LT(same_run.growths, first.growths);

    const Outcome second = fresh_run(a);
    ASSERT_GE(fresh_run(other).info[0], 0);
    const Outcome after_other = fresh_run(a);
    for (const Outcome* again : {&second, &after_other}) {
        EXPECT_EQ(again->growths, first.growths);
        EXPECT_EQ(again->keep, first.keep);
        EXPECT_EQ(again->row, first.row);
        EXPECT_EQ(again->col, first.col);
        EXPECT_EQ(again->info, first.info);
        EXPECT_EQ(std::memcmp(&again->rinfo_a, &first.rinfo_a, sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&again->rinfo_b, &first.rinfo_b, sizeof(float)), 0);
        for (std::size_t s = 0; s < 2; ++s) EXPECT_TRUE(same_bits(again->solutions[s], first.solutions[s])) << s;
    }
    base::zvbas1_variables.reset();
}

}  // namespace
