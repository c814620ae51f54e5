// Compressions of the analysis's column file at the moment a column pointer
// is stale. With a given column order (mode 2) an empty column keeps its input
// pointer, the start of the next column, until its turn comes; a compression
// that saw that pointer next to the live one would mark the shared first slot
// twice and corrupt the column that really owns it. The fixtures force a
// compression exactly then (the smallest store that still completes) and the
// analysis must come out as it does with ample room, down to the factors.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sparse/ma48.h"

namespace {

// One block by columns with a given column order and recommended row order.
struct OrderedBlock {
    int n;
    std::vector<std::vector<std::pair<int, float>>> cols;  // (row, value) per column
    std::vector<int> ifirst, ip_order;
};

struct Analysis {
    sparse::ma50_info info5;
    float rinfo5 = 0.0f;
    int np = -1;
    std::vector<int> ip, iq;
};

// The block's entries by columns and their column starts.
void by_columns(const OrderedBlock& b, std::vector<float>& a, std::vector<int>& irn, std::vector<int>& iq) {
    a.clear();
    irn.clear();
    iq.assign(static_cast<std::size_t>(b.n + 1), 0);
    for (int j = 0; j < b.n; ++j) {
        iq[j] = static_cast<int>(a.size()) + 1;
        for (auto [i, v] : b.cols[j]) {
            irn.push_back(i);
            a.push_back(v);
        }
    }
    iq[b.n] = static_cast<int>(a.size()) + 1;
}

sparse::ma50_cntl controls() {
    sparse::ma50_cntl cntl5;
    cntl5(1) = 0.5f;
    cntl5(2) = 0.1f;
    return cntl5;
}

Analysis analyse(const OrderedBlock& b, int la) {
    const int n = b.n;
    std::vector<float> a;
    std::vector<int> irn, iq;
    by_columns(b, a, irn, iq);
    iq.resize(static_cast<std::size_t>(n));
    const int ne = static_cast<int>(a.size());
    a.resize(static_cast<std::size_t>(la));
    irn.resize(static_cast<std::size_t>(la));
    std::vector<int> jcn(static_cast<std::size_t>(la)), r1(n), r2(n), r3(n), r4(n), r5(n), c2(n), c3(n), c4(n);
    std::vector<int> c1 = b.ifirst;
    sparse::ma50_icntl icntl5;
    icntl5(4) = 1;
    icntl5(7) = 2;
    Analysis r;
    r.ip = b.ip_order;
    sparse::ma50a(n, n, ne, la, a, irn, jcn, iq, controls(), icntl5, r.ip, r.np, r1, r2, r3, r4, r5, c1, c2, c3,
                  c4, r.info5, r.rinfo5);
    r.iq = iq;
    return r;
}

// The factors that the analysis's pivot order gives: FACT, IRNF, IPTRL, IPTRU.
struct Factors {
    sparse::ma50_info info5;
    float rinfo5 = 0.0f;
    std::vector<float> fact;
    std::vector<int> irnf, iptrl, iptru;
};

Factors factorise(const OrderedBlock& b, Analysis an) {
    const int n = b.n;
    std::vector<float> a;
    std::vector<int> irn, iptr;
    by_columns(b, a, irn, iptr);
    Factors f;
    const int lfact = 4 * n * n + 100;
    f.fact.assign(static_cast<std::size_t>(lfact), 0.0f);
    f.irnf.assign(static_cast<std::size_t>(lfact), 0);
    f.iptrl.assign(static_cast<std::size_t>(n), 0);
    f.iptru.assign(static_cast<std::size_t>(n), 0);
    std::vector<float> w(static_cast<std::size_t>(n));
    std::vector<int> iw(static_cast<std::size_t>(2 * n + 2 * n));
    sparse::ma50_icntl icntl5;
    sparse::ma50b(n, n, static_cast<int>(a.size()), 1, a, irn, iptr, controls(), icntl5, an.ip, an.iq, an.np, lfact,
                  f.fact, f.irnf, f.iptrl, f.iptru, w, iw, f.info5, f.rinfo5);
    return f;
}

void expect_same(const Analysis& tight, const Analysis& ample, const OrderedBlock& b, const std::string& what) {
    // INFO5(2) counts compressions and INFO5(3) the length needed: they
    // describe the storage, not the result.
    for (int k : {1, 4, 5, 6, 7}) EXPECT_EQ(tight.info5(k), ample.info5(k)) << what << " INFO(" << k << ")";
    EXPECT_EQ(std::memcmp(&tight.rinfo5, &ample.rinfo5, sizeof(float)), 0) << what;
    EXPECT_EQ(tight.np, ample.np) << what;
    EXPECT_EQ(tight.ip, ample.ip) << what;
    EXPECT_EQ(tight.iq, ample.iq) << what;
    const Factors ft = factorise(b, tight), fa = factorise(b, ample);
    ASSERT_GE(fa.info5(1), 0) << what;
    EXPECT_EQ(ft.info5.v, fa.info5.v) << what;
    EXPECT_EQ(std::memcmp(&ft.rinfo5, &fa.rinfo5, sizeof(float)), 0) << what;
    EXPECT_EQ(std::memcmp(ft.fact.data(), fa.fact.data(), ft.fact.size() * sizeof(float)), 0) << what;
    EXPECT_EQ(ft.irnf, fa.irnf) << what;
    EXPECT_EQ(ft.iptrl, fa.iptrl) << what;
    EXPECT_EQ(ft.iptru, fa.iptru) << what;
}

struct StaleCase {
    const char* name;
    OrderedBlock b;
    int la;  // the smallest store that completes: one compression, at the stale moment
};

std::vector<StaleCase> stale_cases() {
    // 3x3: column 2 is empty and shares its start with column 3. Column 3
    // comes first; its pivot row's column 1 needs room for a fill-in, the
    // file is full, and column 2 still carries its input pointer.
    OrderedBlock small{3,
                       {{{2, -0x1.6d1b8p-2f}}, {}, {{1, -0x1.321b98p-1f}, {2, 0x1.216048p-1f}, {3, 0x1.ceed96p+1f}}},
                       {3, 1, 2},
                       {3, 1, 2}};
    // 6x6 with two empty columns, one of them taking its turn first: without
    // the care for stale pointers the compression writes a negative row index
    // into the file.
    OrderedBlock larger{6,
                        {{{1, 0x1.ebc924p+1f}, {4, 0x1.041778p-1f}, {5, 0x1.da9a6p-2f}},
                         {},
                         {{6, -0x1.7e5c68p-2f}},
                         {{2, -0x1.dd7bbp-4f}, {3, 0x1.a5c9cp-4f}, {4, 0x1.1a134p+2f}, {6, -0x1.6acfbcp-1f}},
                         {{2, 0x1.fa32ep-4f}},
                         {}},
                        {6, 4, 1, 3, 2, 5},
                        {5, 2, 4, 1, 6, 3}};
    return {{"3x3", small, 4 + 1}, {"6x6", larger, 9 + 4}};
}

TEST(Ma50Compression, StaleColumnPointerAtACompressionLeavesTheAnalysisUnchanged) {
    for (const StaleCase& sc : stale_cases()) {
        const Analysis ample = analyse(sc.b, 1000);
        ASSERT_GE(ample.info5(1), 0) << sc.name;
        ASSERT_EQ(ample.info5(2), 0) << sc.name << ": ample room needs no compression";
        const Analysis tight = analyse(sc.b, sc.la);
        ASSERT_GE(tight.info5(1), 0) << sc.name;
        EXPECT_GE(tight.info5(2), 1) << sc.name << ": the fixture must compress";
        expect_same(tight, ample, sc.b, sc.name);
    }
}

TEST(Ma50Compression, EveryStoreLengthGivesTheAmpleAnalysisOrRunsShort) {
    // From the input's own length up: each store either completes with the
    // ample result, however many compressions it took, or stops with -3.
    for (const StaleCase& sc : stale_cases()) {
        const Analysis ample = analyse(sc.b, 1000);
        int ne = 0;
        for (const auto& c : sc.b.cols) ne += static_cast<int>(c.size());
        bool compressed = false;
        for (int la = ne; la <= ne + 4 * sc.b.n * sc.b.n; ++la) {
            const std::string what = std::string(sc.name) + " LA=" + std::to_string(la);
            const Analysis tight = analyse(sc.b, la);
            if (tight.info5(1) == -3) {
                EXPECT_LT(la, sc.la) << what;
                continue;
            }
            compressed = compressed || tight.info5(2) > 0;
            expect_same(tight, ample, sc.b, what);
        }
        EXPECT_TRUE(compressed) << sc.name;
    }
}

}  // namespace
