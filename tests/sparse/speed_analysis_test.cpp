// The MA48 analysis of sparse/ gives, bit for bit, the results whose digests
// are recorded here: on small hand fixtures, random matrices of several shapes
// and densities, block, bordered and banded matrices of moderate size,
// structurally singular and rectangular ones, with ample and with short
// storage (so that the files are compressed or the analysis gives up), and
// under several controls, the KEEP, A, IRN, JCN, INFO and RINFO that the
// analysis leaves, with the factors and the solution of the factorisation and
// the solve that follow; the growth requests, final store and KEEP of the
// growing form on the LHS store; the permutation of the transversal alone,
// structurally singular patterns included. The digests come from a plain form
// of the analysis without the shortcuts that make sparse/'s fast, so a faster
// analysis that changes a pivot, a tie-break, a count or an update fails here.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/arith.h"
#include "base/run_state.h"
#include "in_memory_lhs_store.h"
#include "ma48_test_support.h"
#include "sparse/ma48.h"
#include "sparse/ma48a_core.h"
#include "sparse/ma48g.h"
#include "test_matrices.h"
#include "tests/support/word_digest.h"

namespace {

using sparse_test::Coord;

// ---------------------------------------------------------------------------
// Matrices.

// Entries of one matrix, each (row, column) at most once. Where an entry
// needs two draws, the value is drawn first in a statement of its own: the
// order in which a call's arguments are evaluated differs between compilers,
// and the recorded digests need the same matrices whichever builds the test.
struct SpeedBuilder {
    Coord c;
    std::mt19937 gen;
    std::set<std::pair<int, int>> seen;
    SpeedBuilder(int m, int n, unsigned seed) : c{m, n, {}, {}, {}}, gen(seed) {}
    float value() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(gen); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    void add(int i, int j, float v) {
        if (seen.insert({i, j}).second) c.add(i, j, v);
    }
};

// A sparse banded core with `width` dense border rows and columns.
Coord speed_bordered(int n, int width, unsigned seed) {
    SpeedBuilder b(n, n, seed);
    const int core = n - width;
    for (int i = 1; i <= core; ++i) {
        b.add(i, i, 4.0f + b.value());
        if (i > 1) b.add(i, i - 1, b.value());
        if (i < core) b.add(i, i + 1, b.value());
        const float v = b.value();
        b.add(i, b.pick(1, core), v);
    }
    for (int r = core + 1; r <= n; ++r) {
        for (int k = 1; k <= n; ++k) {
            b.add(r, k, b.value());
            b.add(k, r, b.value());
        }
        b.add(r, r, static_cast<float>(n));
    }
    return b.c;
}

// Diagonal blocks of `size` rows, sparse inside, in block upper triangular
// form, each with a dense coupling row over the next `reach` blocks' columns
// and a dense coupling column over the previous `reach` blocks' rows.
Coord speed_blocks(int n, int size, int reach, int density, unsigned seed) {
    SpeedBuilder b(n, n, seed);
    for (int first = 1; first <= n; first += size) {
        const int last = std::min(n, first + size - 1);
        for (int i = first; i <= last; ++i) {
            b.add(i, i, 4.0f + b.value());
            for (int k = 0; k < density; ++k) {
                const float v = b.value();
                b.add(i, b.pick(first, last), v);
            }
            if (last < n && b.pick(0, 3) == 0) {
                const float v = b.value();
                b.add(i, b.pick(last + 1, n), v);
            }
        }
        for (int j = last + 1; j <= std::min(n, last + reach * size); ++j) b.add(last, j, b.value());
        for (int i = std::max(1, first - reach * size); i < first; ++i) b.add(i, first, b.value());
    }
    return b.c;
}

// A band of half-width `half` with values that make pivots off the diagonal
// attractive now and then.
Coord speed_banded(int n, int half, unsigned seed) {
    SpeedBuilder b(n, n, seed);
    for (int i = 1; i <= n; ++i)
        for (int j = std::max(1, i - half); j <= std::min(n, i + half); ++j)
            b.add(i, j, (i == j ? 0.5f : 1.0f) * b.value() + (i == j && i % 3 == 0 ? 3.0f : 0.0f));
    return b.c;
}

// The unsymmetric 5-point operator of a k by k grid (the MA48 benchmark's).
Coord speed_grid(int k) {
    Coord c{k * k, k * k, {}, {}, {}};
    for (int y = 0; y < k; ++y)
        for (int x = 0; x < k; ++x) {
            const int j = y * k + x + 1;
            c.add(j, j, 4.5f);
            if (x > 0) c.add(j - 1, j, -1.2f);
            if (x < k - 1) c.add(j + 1, j, -0.8f);
            if (y > 0) c.add(j - k, j, -1.1f);
            if (y < k - 1) c.add(j + k, j, -0.9f);
        }
    return c;
}

// m by n with about `per_row` random entries per row (no diagonal help).
Coord speed_random_rect(int m, int n, int per_row, unsigned seed) {
    SpeedBuilder b(m, n, seed);
    for (int i = 1; i <= m; ++i)
        for (int k = 0; k < per_row; ++k) {
            const float v = b.value();
            b.add(i, b.pick(1, n), v);
        }
    return b.c;
}

// A square matrix whose columns `from`.. `from+dead-1` share only `dead-1`
// rows: structurally singular.
Coord speed_singular(int n, int dead, unsigned seed) {
    SpeedBuilder b(n, n, seed);
    const int from = n / 3;
    for (int j = 1; j <= n; ++j) {
        if (j >= from && j < from + dead) {
            for (int k = 0; k < 3; ++k) {
                const float v = b.value();
                b.add(from + b.pick(0, dead - 2), j, v);
            }
        } else {
            b.add(j, j, 3.0f + b.value());
            for (int k = 0; k < 3; ++k) {
                const float v = b.value();
                b.add(b.pick(1, n), j, v);
            }
        }
    }
    return b.c;
}

// The digest of the parts of a result, each an integer or a vector of
// integers or float bits; a vector's length goes first, so that the end of one
// vector cannot pass for the start of the next.
void speed_add(test_support::word_digest& d, int w) { d.add(static_cast<std::uint32_t>(w)); }
template <typename T>
void speed_add(test_support::word_digest& d, const std::vector<T>& v) {
    d.add(static_cast<std::uint32_t>(v.size()));
    d.add(std::span<const T>(v));
}
template <typename... Parts>
std::uint64_t speed_digest(const Parts&... parts) {
    test_support::word_digest d;
    (speed_add(d, parts), ...);
    return d.h;
}

// The digest of a matrix: its shape and its entries in input order.
std::uint64_t speed_matrix_digest(const Coord& c) { return speed_digest(c.m, c.n, c.irn, c.jcn, c.a); }

// Bits of a float array, so that equal means equal to the last bit.
std::vector<std::uint32_t> speed_bits(const std::vector<float>& v) {
    std::vector<std::uint32_t> out(v.size());
    std::transform(v.begin(), v.end(), out.begin(), [](float x) { return std::bit_cast<std::uint32_t>(x); });
    return out;
}

// ---------------------------------------------------------------------------
// One analysis, factorisation and solve.

struct SpeedControls {
    const char* name;
    float u = 0.1f, droptol = 0.0f, density = -1.0f;
    int search = 3, minblk = 1;
};

struct SpeedOutcome {
    std::vector<int> keep, irn, jcn, info, factor_info, iw;
    std::vector<std::uint32_t> a, factors, x, rinfo;
    std::vector<int> stats;
};

SpeedOutcome speed_run(const Coord& c, int la, const SpeedControls& ctl) {
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    cntl(2) = ctl.u;
    cntl(3) = ctl.droptol;
    if (ctl.density > 0.0f) cntl(1) = ctl.density;
    icntl(4) = ctl.search;
    icntl(6) = ctl.minblk;
    icntl(7) = 0;  // a structurally singular matrix is analysed, not refused
    sparse::ma48_info info;
    float rinfo = -1.0f;
    std::vector<float> a(static_cast<std::size_t>(la), 0.0f);
    std::vector<int> irn(static_cast<std::size_t>(la), 0), jcn(static_cast<std::size_t>(la), 0);
    std::vector<int> keep(sparse::ma48_keep_length(c.m, c.n), 7);
    std::vector<int> iw(static_cast<std::size_t>(6 * c.m + 3 * c.n), 1);
    std::copy(c.a.begin(), c.a.end(), a.begin());
    std::copy(c.irn.begin(), c.irn.end(), irn.begin());
    std::copy(c.jcn.begin(), c.jcn.end(), jcn.begin());
    sparse::kyma48a1.reset();
    sparse::kyma48a2.reset();
    sparse::ma48a(c.m, c.n, c.ne(), 1, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);

    SpeedOutcome r;
    r.keep = keep;
    r.irn = irn;
    r.jcn = jcn;
    r.a = speed_bits(a);
    r.iw = iw;
    for (int k = 1; k <= 12; ++k) r.info.push_back(info(k));
    r.rinfo.push_back(std::bit_cast<std::uint32_t>(rinfo));
    r.stats = {sparse::kyma48a1.maxnzbeforediag, sparse::kyma48a1.maxnzbeforediagblocknumber,
               sparse::kyma48a1.maxnzbeforediagblocksize, sparse::kyma48a2.totnztriangblocks,
               sparse::kyma48a2.totnzoffdiagonal};
    if (info(1) < 0) return r;

    // The factorisation and a solve of A x = A e.
    std::copy(c.a.begin(), c.a.end(), a.begin());
    std::vector<float> w(static_cast<std::size_t>(c.m));
    std::vector<int> iwb(static_cast<std::size_t>(2 * c.m + 2 * c.n));
    sparse::ma48b(c.m, c.n, c.ne(), 1, la, a, irn, std::span<const int>(jcn).first(c.ne()), keep, cntl, icntl, w,
                  iwb, info, rinfo);
    for (int k = 1; k <= 12; ++k) r.factor_info.push_back(info(k));
    r.rinfo.push_back(std::bit_cast<std::uint32_t>(rinfo));
    r.factors = speed_bits(a);
    if (info(1) < 0 || c.m != c.n || info(1) == 2) return r;
    const std::vector<double> ad = c.times(std::vector<float>(static_cast<std::size_t>(c.n), 1.0f));
    std::vector<float> b(ad.begin(), ad.end());
    std::vector<float> x(static_cast<std::size_t>(c.n), -99.0f);
    std::vector<float> ws(static_cast<std::size_t>(5 * c.n));
    std::vector<int> iws(static_cast<std::size_t>(c.n));
    float err[3] = {0.0f, 0.0f, 0.0f};
    sparse::ma48_info sinfo;
    sparse::ma48c(c.m, c.n, false, 1, la, a, irn, keep, cntl, icntl, b, x, std::span<float, 3>(err), ws, iws,
                  sinfo);
    r.x = speed_bits(x);
    return r;
}

// The digest of all that one analysis, factorisation and solve leave, with
// the storage they had.
std::uint64_t speed_outcome_digest(const SpeedOutcome& r, int la) {
    return speed_digest(la, r.info, r.rinfo, r.keep, r.irn, r.jcn, r.a, r.stats, r.factor_info, r.factors, r.x);
}

// A digest against the one recorded, shown in hexadecimal when they differ.
void speed_expect_digest(std::uint64_t got, std::uint64_t recorded, const char* what) {
    EXPECT_TRUE(got == recorded) << what << ": the digest is 0x" << std::hex << got << ", recorded 0x" << recorded;
}

void speed_expect_recorded(const Coord& c, int la, const SpeedControls& ctl, const std::string& what,
                           std::uint64_t recorded) {
    SCOPED_TRACE(what + " la=" + std::to_string(la) + " controls=" + ctl.name);
    speed_expect_digest(speed_outcome_digest(speed_run(c, la, ctl), la), recorded, "analysis");
}

// The storage the analysis asks for.
int speed_needed_la(const Coord& c, const SpeedControls& ctl) {
    int la = 2 * c.ne() + 8;
    for (int attempt = 0; attempt < 40; ++attempt) {
        const SpeedOutcome r = speed_run(c, la, ctl);
        if (r.info[0] != -3) return la;
        la = std::max(la + la / 4, r.info[2] + 1);
    }
    return la;
}

// The smallest storage with which the analysis succeeds (it then
// compresses its files as often as it can), found by bisection.
int speed_smallest_la(const Coord& c, const SpeedControls& ctl) {
    int hi = speed_needed_la(c, ctl);
    int lo = 2 * c.ne() - 1;  // fails: the analysis needs 2 NE at least
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (speed_run(c, mid, ctl).info[0] == -3) lo = mid;
        else hi = mid;
    }
    return hi;
}

// The digests recorded for each case.
struct SpeedRecord {
    const char* name;
    std::uint64_t matrix;            // the case's matrix itself
    std::uint64_t ample[5];          // ample storage, under each of speed_controls in turn
    std::uint64_t short_storage[3];  // default controls: the smallest storage, a little more, too little
    std::uint64_t growing;           // the growing form (0: not run on rectangular and singular cases)
    std::uint64_t transversal;       // the transversal alone (0: not run on rectangular cases)
};

const SpeedRecord speed_records[] = {
    {"fill 12", 0xcdb06b10d7da563aULL,
     {0x99f6dca86354f8b2ULL, 0x99f6dca86354f8b2ULL, 0x99f6dca86354f8b2ULL, 0xb9c221b207cb4994ULL, 0xd974caa2f836669cULL},
     {0xe6153d07a8d2f507ULL, 0x2827f3963e4b0362ULL, 0xe6153d07a8d2f507ULL},
     0xa63f050fc4931716ULL, 0x952860c04780116fULL},
    {"random 60 sparse 1", 0xb4ad31cee4f196deULL,
     {0xf152c63c96fafdb7ULL, 0x03c3eca3bf145a9fULL, 0xfcec2da02031ec46ULL, 0x8138268bac81a0c0ULL, 0xab0300cdbf814c4eULL},
     {0x4e2b18f285349e62ULL, 0xb33a7a3286a60966ULL, 0x4e2b18f285349e62ULL},
     0x40d0da8260496a8eULL, 0xc689d2f0a216d7efULL},
    {"random 80 dense 1", 0xa5b8d244456c8870ULL,
     {0x6d4ca481648fe573ULL, 0x707fc1ff1ca03d72ULL, 0x9321583ac923a291ULL, 0xee99af7551a5f00bULL, 0x655190e365a2cb4bULL},
     {0xe44e840c6d45c0e4ULL, 0xb13fea2e770fb154ULL, 0x74ee6a5402186b9cULL},
     0x3855ffdf3d7d8cafULL, 0xbbba5ebba5ce2283ULL},
    {"random 90 blocky 1", 0xd05f9042b3b50956ULL,
     {0x772560205b3c5cf2ULL, 0x772560205b3c5cf2ULL, 0x772560205b3c5cf2ULL, 0x492989e18f011466ULL, 0x1da974e25be4d59aULL},
     {0x373a314e865fab66ULL, 0xed114faf82c57363ULL, 0x373a314e865fab66ULL},
     0xb77a8152d2f0ae99ULL, 0x98c087cee6d6c648ULL},
    {"random 60 sparse 2", 0x8cab46da8d379f1aULL,
     {0x3d4d5c2d370d24e7ULL, 0x0b4711fd6c902357ULL, 0x669e7be95ea82936ULL, 0xea6f0b30c4821eb4ULL, 0xfdc85e9a4ed296c4ULL},
     {0xadaab034ebca3f4fULL, 0x3a3e7088c5a6e7bbULL, 0xadaab034ebca3f4fULL},
     0xf485f81414cfd61eULL, 0xdfc2251a443a253fULL},
    {"random 80 dense 2", 0x23ff13108cca3df7ULL,
     {0x85e3a72d512417bcULL, 0x87d3e22e4a5358dfULL, 0x0a34c5683386c93aULL, 0xedd782312537ec34ULL, 0xbdbbe2e30c90d6bcULL},
     {0xe7a5e94726c8ab1eULL, 0x264086712a25e1c5ULL, 0x34337fc3c18b5e15ULL},
     0xe9d853167b86d433ULL, 0x7a4a24a78753bd23ULL},
    {"random 90 blocky 2", 0xe7f5a3e8b88b03c3ULL,
     {0xa85af64b8ebd0814ULL, 0xa85af64b8ebd0814ULL, 0xa85af64b8ebd0814ULL, 0xa5207687511e65f2ULL, 0xe15a5d7ebd2642caULL},
     {0x6fcac4c4b99650c2ULL, 0x5a5a0d40edaa26b5ULL, 0x6fcac4c4b99650c2ULL},
     0x87010cb5686f1e01ULL, 0xe56378f1ac847208ULL},
    {"random 60 sparse 3", 0x0ef2fd35f219b574ULL,
     {0x86ad86872f5ef650ULL, 0xb77f61a60eab55ffULL, 0x35e489ebab82f2eeULL, 0xb03943dd4586d648ULL, 0xe654347dc7931360ULL},
     {0x3ada55f220cf1532ULL, 0x24dd51fe9de29896ULL, 0x3ada55f220cf1532ULL},
     0x791131d4d2c13ddaULL, 0xc8ba49a73e5beadfULL},
    {"random 80 dense 3", 0x386826a9369b54ffULL,
     {0x4db8baac879b7db6ULL, 0x8bb6135cfeedd502ULL, 0x1cca10313e037df2ULL, 0xb9b6bd5d09339207ULL, 0x9882db49cfdc95a0ULL},
     {0x2602b1d0a4cf6f26ULL, 0xb62980f2607ce9ddULL, 0x5a0abe7095430b16ULL},
     0x6cba70c4f4118386ULL, 0xdfaa4baa6a9b6123ULL},
    {"random 90 blocky 3", 0x22beed71a7a141adULL,
     {0x32716c26317dd7e5ULL, 0x32716c26317dd7e5ULL, 0x32716c26317dd7e5ULL, 0x02e955160f829051ULL, 0xd409a1d44126b698ULL},
     {0xf022c29dd8b30385ULL, 0xa93a38b1542e17a6ULL, 0xf022c29dd8b30385ULL},
     0x1510728c5cf453c1ULL, 0xdd61e4ca1d87aa28ULL},
    {"blocks 1500", 0xf52b2c89c62eae2fULL,
     {0x537a68299bd52a9eULL, 0x5ec1752d4478363dULL, 0xd5099fe63dbb6726ULL, 0x512a75702766a5e9ULL, 0x1bb90ca47312ed31ULL},
     {0x7804020b9e70a7e3ULL, 0x7a6b8a70479f7b3eULL, 0x7804020b9e70a7e3ULL},
     0xbd0853f05cb47190ULL, 0x81a9d3b5497b21dcULL},
    {"blocks 400 small", 0xcb7f1c64fe5c0e8dULL,
     {0xddc6de4db141409fULL, 0x20f1f042cfa1239bULL, 0xe18c6907a0bdd893ULL, 0x569060866a148f61ULL, 0x186e7bd3dee3f47aULL},
     {0x2fd42093fa6a838aULL, 0x4a23bffd6f2f6d76ULL, 0x2fd42093fa6a838aULL},
     0x69ecbe2152f8b71cULL, 0x59107c558e313808ULL},
    {"bordered 600", 0x00bcc80139e64d8aULL,
     {0x5bcfe478204556e4ULL, 0x24cd87b6c89967a2ULL, 0x87808f2feb0c2065ULL, 0x339bd0c3a92147eeULL, 0xb8098403451c93ecULL},
     {0x80c8cbcd75320a22ULL, 0x42df1b3f1a6674dcULL, 0xe5d785817a40338fULL},
     0xd22c0e73089a995eULL, 0x8e389976da3fb3b9ULL},
    {"bordered 300 wide", 0xf09ef9fc04dba141ULL,
     {0x8cf1f86ae7245c2cULL, 0x33bf8d695d961989ULL, 0x224fc56fcb8804f5ULL, 0x395d05deb8170758ULL, 0xc6f8a86b0c2c2c10ULL},
     {0x24b2626fb737b0dbULL, 0x5653abba779a9ed2ULL, 0x24b2626fb737b0dbULL},
     0x6a7d5cf7339a3464ULL, 0x22036c13a8fc9190ULL},
    {"banded 400", 0x94f2a1504a0a94d6ULL,
     {0x39936f53d8d7d780ULL, 0x4f19fb5d7126f1c5ULL, 0x1761d998d9dd28b4ULL, 0xff83398b8947c499ULL, 0x3188923a9077e9e5ULL},
     {0xaac07dfac4659648ULL, 0xb3a53508ef46e147ULL, 0xaac07dfac4659648ULL},
     0xb314255489154945ULL, 0x59107c558e313808ULL},
    {"grid 24x24", 0x0171ab7aaec3aa61ULL,
     {0x1c4bf8c0496e27d2ULL, 0x7b4505a135f725b1ULL, 0x1c4bf8c0496e27d2ULL, 0xece6b737179db76cULL, 0x21549c364bfe5facULL},
     {0x641ac7d98c716f98ULL, 0xb6d0608d5c13bc4eULL, 0xeb7c80cedfdcd728ULL},
     0x926b2985a7568564ULL, 0xb7527508756ad2d9ULL},
    {"singular 120", 0xbee7fa867ad27394ULL,
     {0x8b2c4ce8b601aa02ULL, 0xc391e5f1a61a49f7ULL, 0xa20d6eb0191f9129ULL, 0x6ff115949e33711eULL, 0x82d2ce720c469b66ULL},
     {0x4e8933e69f363c58ULL, 0x5f38a716f6998569ULL, 0x1e1408ac681f4c62ULL},
     0, 0x117378c8007bf005ULL},
    {"singular 300", 0x2b36f3d07aa5f7c0ULL,
     {0x9c7854e56cf94713ULL, 0x972869708efd7a99ULL, 0x364937b9b5288bb7ULL, 0xee78d6ac95330b46ULL, 0x008f39134510a487ULL},
     {0x5245ed5077e01922ULL, 0x1b912cfaa2c0e881ULL, 0x12b46caec4351cb5ULL},
     0, 0x162374912319745aULL},
    {"rectangular 40x25", 0x9c7b0edb4958e356ULL,
     {0xe5e87963a60cf98fULL, 0x10449615d8decf83ULL, 0xec86dbc5bf31f78dULL, 0x592745d2acaa580cULL, 0x24ff46d32420a750ULL},
     {0xdd332e60995cc986ULL, 0x7406470c40d4a02dULL, 0xb5f62a3fa714eaa9ULL},
     0, 0},
    {"rectangular 25x40", 0xf223c8e9cc021db0ULL,
     {0x09537bbdf2d6b883ULL, 0x09537bbdf2d6b883ULL, 0x09537bbdf2d6b883ULL, 0xdbe59026fb43d487ULL, 0xb7bccb729ac3c2bbULL},
     {0xc36d244265485d18ULL, 0x385e437b42656b00ULL, 0xc36d244265485d18ULL},
     0, 0},
    {"random square no diagonal", 0x6d342223a82a3740ULL,
     {0x09848ab4323a04a5ULL, 0x47d1b5b05ed5ef90ULL, 0xc48ec9af30f34b06ULL, 0xab681bd343f04303ULL, 0x836e6902c4d3a24bULL},
     {0x26339c9c89b856dfULL, 0x4924875a166673aeULL, 0x26339c9c89b856dfULL},
     0xb325713c85e6e358ULL, 0xe14529bd2dbacb4cULL},
};

const SpeedRecord& speed_record_of(const std::string& name) {
    for (const SpeedRecord& r : speed_records)
        if (name == r.name) return r;
    throw std::logic_error("no digests recorded for the case " + name);
}

struct SpeedCase {
    std::string name;
    Coord c;
    const SpeedRecord& recorded = speed_record_of(name);
};

std::vector<SpeedCase> speed_cases() {
    std::vector<SpeedCase> v;
    v.push_back({"fill 12", sparse_test::fill_matrix()});
    for (unsigned seed : {1u, 2u, 3u}) {
        v.push_back({"random 60 sparse " + std::to_string(seed), sparse_test::random_matrix(seed, 60, 2, false)});
        v.push_back({"random 80 dense " + std::to_string(seed), sparse_test::random_matrix(seed + 10, 80, 12, false)});
        v.push_back({"random 90 blocky " + std::to_string(seed), sparse_test::random_matrix(seed + 20, 90, 4, true)});
    }
    v.push_back({"blocks 1500", speed_blocks(1500, 50, 4, 3, 5u)});
    v.push_back({"blocks 400 small", speed_blocks(400, 7, 3, 2, 6u)});
    v.push_back({"bordered 600", speed_bordered(600, 5, 7u)});
    v.push_back({"bordered 300 wide", speed_bordered(300, 20, 8u)});
    v.push_back({"banded 400", speed_banded(400, 3, 9u)});
    v.push_back({"grid 24x24", speed_grid(24)});
    v.push_back({"singular 120", speed_singular(120, 6, 10u)});
    v.push_back({"singular 300", speed_singular(300, 25, 11u)});
    v.push_back({"rectangular 40x25", speed_random_rect(40, 25, 3, 12u)});
    v.push_back({"rectangular 25x40", speed_random_rect(25, 40, 4, 13u)});
    v.push_back({"random square no diagonal", speed_random_rect(150, 150, 3, 14u)});
    return v;
}

const SpeedControls speed_controls[] = {
    {"default"},
    {"full search", 0.1f, 0.0f, -1.0f, 0, 1},
    {"search 1, u 0.5", 0.5f, 0.0f, -1.0f, 1, 1},
    {"drop 0.05", 0.1f, 0.05f, -1.0f, 3, 1},
    {"late dense switch, blocks of 8", 0.1f, 0.0f, 1.0f, 3, 8},
};

TEST(SpeedAnalysis, CasesAreTheRecordedMatrices) {
    // The digests below hold for these matrices only: a generator that gives
    // another matrix (another standard library's distributions) shows here
    // first.
    for (const SpeedCase& k : speed_cases())
        speed_expect_digest(speed_matrix_digest(k.c), k.recorded.matrix, k.name.c_str());
}

TEST(SpeedAnalysis, SameResultsWithAmpleStorage) {
    for (const SpeedCase& k : speed_cases())
        for (const SpeedControls& ctl : speed_controls) {
            const int la = 3 * speed_needed_la(k.c, ctl);
            speed_expect_recorded(k.c, la, ctl, k.name, k.recorded.ample[&ctl - speed_controls]);
        }
}

TEST(SpeedAnalysis, SameCompressionsAndFailuresWithShortStorage) {
    // Just enough storage (the files are compressed again and again), a little
    // more, and too little (the analysis gives up with INFO(1) = -3).
    for (const SpeedCase& k : speed_cases()) {
        const SpeedControls& ctl = speed_controls[0];
        const int need = speed_smallest_la(k.c, ctl);
        const int storage[] = {need, need + 1 + need / 10, std::max(2 * k.c.ne(), need - 1)};
        for (int q = 0; q < 3; ++q) speed_expect_recorded(k.c, storage[q], ctl, k.name, k.recorded.short_storage[q]);
    }
}

TEST(SpeedAnalysis, ShortStorageCompressesInTheFixtures) {
    // The short-storage cases above exercise the compressions: on the
    // bordered fixtures the analysis at the smallest storage it
    // accepts compresses its files at least once.
    for (const Coord& c : {speed_bordered(600, 5, 7u), speed_bordered(300, 20, 8u)}) {
        const int need = speed_smallest_la(c, speed_controls[0]);
        const SpeedOutcome r = speed_run(c, need, speed_controls[0]);
        EXPECT_EQ(r.info[0], 0);
        EXPECT_GT(r.info[1], 0);
    }
}

// ---------------------------------------------------------------------------
// The growing form on the LHS store.

struct SpeedGrow {
    sparse_test::InMemoryLhsStore store;
    std::vector<int> keep, iw;
    sparse::ma48_info info;
    float rinfo = 0.0f;
    std::vector<int> debg = std::vector<int>(400, 0);
    std::string errmes;
    int maxnz = -9, maxnzblock = -9, maxnzsize = -9, totnztriang = -9, totnzoff = -9;
    SpeedGrow(const Coord& c, std::size_t len)
        : store(c.a, c.irn, c.jcn, len),
          keep(sparse::ma48_keep_length(c.m, c.n), 0),
          iw(static_cast<std::size_t>(6 * c.m + 3 * c.n), 1) {}
};

// KEEP as its readers take it. An analysis that gives up on a structurally
// singular matrix (INFO(1) = -4) returns right after the transversal, whose
// work columns lie in KEEP(2M+1..2M+4N): the list of the unmatched indices
// (the fourth column) and the completed permutation are results, but the
// previous line on each path (the first column) and the pass of each
// index's last visit (the third) are the search's scratch, which a search
// that does not walk again through lines that cannot lead to a free index
// leaves otherwise with the same results. Those two columns are left out there.
std::vector<int> speed_meaningful_keep(std::vector<int> keep, int m, int n, int info1) {
    if (info1 != -4) return keep;
    const auto first = static_cast<std::size_t>(2 * m);
    const auto nn = static_cast<std::size_t>(n);
    for (const std::size_t column : {std::size_t{0}, std::size_t{2}}) {
        for (std::size_t q = 0; q < nn && first + column * nn + q < keep.size(); ++q) keep[first + column * nn + q] = 0;
    }
    return keep;
}

// The digest of what the growing form leaves: its information, KEEP as its
// readers take it, the store's growth requests and final arrays, and its
// statistics of the block form.
std::uint64_t speed_growing_digest(const SpeedGrow& g, const Coord& c) {
    std::vector<int> info;
    for (int q = 1; q <= 12; ++q) info.push_back(g.info(q));
    return speed_digest(info, std::vector<float>{g.rinfo}, speed_meaningful_keep(g.keep, c.m, c.n, g.info(1)),
                        g.store.requests, g.store.row, g.store.col, g.store.coef,
                        std::vector<int>{g.maxnz, g.maxnzblock, g.maxnzsize, g.totnztriang, g.totnzoff});
}

TEST(SpeedAnalysis, GrowingFormGrowsAndEndsTheSame) {
    // The growing form checks the arithmetic flags before each block: none
    // is left from what ran before.
    base::zvbas1_variables.reset();
    base::reset_ieee();
    for (const SpeedCase& k : speed_cases()) {
        if (k.c.m != k.c.n || k.name.rfind("singular", 0) == 0) continue;
        SCOPED_TRACE(k.name);
        const std::size_t len = static_cast<std::size_t>(2 * k.c.ne() + 2);
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        sparse::ma48i(cntl, icntl);
        SpeedGrow now(k.c, len);
        sparse::ma48ag(k.c.m, k.c.n, k.c.ne(), 1, now.store, now.keep, cntl, icntl, now.iw, now.info, now.rinfo,
                       400, now.debg, now.maxnz, now.maxnzblock, now.maxnzsize, now.totnztriang, now.totnzoff,
                       now.errmes);
        speed_expect_digest(speed_growing_digest(now, k.c), k.recorded.growing, "growing form");
    }
    base::zvbas1_variables.reset();
}

// ---------------------------------------------------------------------------
// The transversal alone.

TEST(SpeedAnalysis, TransversalGivesTheSamePermutation) {
    for (const SpeedCase& k : speed_cases()) {
        if (k.c.m != k.c.n) continue;
        SCOPED_TRACE(k.name);
        const int n = k.c.n;
        // The pattern by columns, entries of a column in input order.
        std::vector<std::vector<int>> cols(static_cast<std::size_t>(n + 1));
        for (int e = 0; e < k.c.ne(); ++e) cols[k.c.jcn[e]].push_back(k.c.irn[e]);
        std::vector<int> icn, ip, len;
        for (int j = 1; j <= n; ++j) {
            ip.push_back(static_cast<int>(icn.size()) + 1);
            len.push_back(static_cast<int>(cols[j].size()));
            icn.insert(icn.end(), cols[j].begin(), cols[j].end());
        }
        std::vector<int> perm(static_cast<std::size_t>(n), -5), work(static_cast<std::size_t>(4 * n), 3);
        int rank = -1;
        sparse::mc21a(n, icn, static_cast<int>(icn.size()), ip, len, perm, rank, work);
        speed_expect_digest(speed_digest(rank, perm), k.recorded.transversal, "transversal");
    }
}

}  // namespace
