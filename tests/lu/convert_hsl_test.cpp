// Lists of one block built from its column-start form, the factor layout (row
// positions, column order, sparse pivot count) that the block factorisation and
// solve kernels take, and the pivot analysis of one block: information array,
// pivot order, and the dependent columns of singular blocks. Expected lists,
// pivot choices, dependent sets and solutions are worked by hand.
#include "lu/convert_hsl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "../base/stop_capture.h"
#include "lu/m_ma50flo.h"
#include "lu/ma48interface.h"
#include "lu/mem_pool.h"
#include "sparse/ma48.h"

namespace convert_hsl_test {

using entries = std::vector<std::pair<std::int32_t, float>>;

// The lists of one block.
struct block_lists {
    std::vector<lu::ivec_p> rows;
    std::vector<lu::ivec_p> cols;
    std::vector<lu::rvec_p> vals;
    block_lists(int m, int n) : rows(static_cast<std::size_t>(m)), cols(static_cast<std::size_t>(n)),
                                vals(static_cast<std::size_t>(n)) {}
};

inline block_lists convert(int m, int n, const std::vector<std::int32_t>& irn, const std::vector<std::int32_t>& iq,
                           const std::vector<float>& a) {
    block_lists lists(m, n);
    lu::convert_hsl(lists.rows, lists.cols, lists.vals, m, n, static_cast<std::int32_t>(a.size()), irn, iq, a);
    return lists;
}

inline entries column(const block_lists& lists, int j) {
    const lu::ivec_p& c = lists.cols[static_cast<std::size_t>(j - 1)];
    const lu::rvec_p& v = lists.vals[static_cast<std::size_t>(j - 1)];
    entries out;
    for (std::int32_t p = 0; p < c.vec_len; ++p) {
        out.emplace_back(c.ivec[static_cast<std::size_t>(p)], v.rvec[static_cast<std::size_t>(p)]);
    }
    return out;
}

inline std::vector<std::int32_t> row(const block_lists& lists, int i) {
    const lu::ivec_p& r = lists.rows[static_cast<std::size_t>(i - 1)];
    return {r.ivec.begin(), r.ivec.begin() + r.vec_len};
}

// Factorises the 3 x 3 block A (column-start form) with the block kernels in
// the pivot order ip / iq, np pivots sparse, under the controls the MA48
// defaults give them, and solves A x = (4, 9, 13): both tests' A has full
// rank and x = (1, 2, 3).
void expect_block_kernels_solve(std::span<const float> aa, std::span<const int> irna, std::span<const int> iptra,
                                std::vector<int> ip, std::span<const int> iq, int np) {
    SCOPED_TRACE("np " + std::to_string(np));
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma50_cntl cntl5;
    for (int k = 1; k <= 4; ++k) cntl5(k) = cntl(k);
    sparse::ma50_icntl icntl5;
    icntl5(1) = icntl(1);
    icntl5(2) = icntl(2);
    icntl5(4) = icntl(4);
    icntl5(5) = icntl(5);
    const int lfact = 100;
    std::vector<float> fact(lfact, 0.0f);
    std::vector<int> irnf(lfact, 0);
    std::vector<int> iptrl(3, 0);
    std::vector<int> iptru(3, 0);
    std::vector<float> w(12, 0.0f);
    std::vector<int> iw(24, 0);
    sparse::ma50_info info5;
    float rinfo5 = 0.0f;
    sparse::ma50b(3, 3, 6, 1, aa, irna, iptra, cntl5, icntl5, ip, iq, np, lfact, fact, irnf, iptrl, iptru, w, iw,
                  info5, rinfo5);
    ASSERT_EQ(info5(1), 0);
    EXPECT_EQ(info5(5), 3);  // full rank

    const std::vector<float> b{4.0f, 9.0f, 13.0f};
    std::vector<float> x(3, 0.0f);
    sparse::ma50_info info_c;
    sparse::ma50c(3, 3, icntl5, iq, np, false, lfact, fact, irnf, iptrl, iptru, b, x, w, info_c);
    ASSERT_EQ(info_c(1), 0);
    EXPECT_NEAR(x[0], 1.0f, 1e-5f);
    EXPECT_NEAR(x[1], 2.0f, 1e-5f);
    EXPECT_NEAR(x[2], 3.0f, 1e-5f);
}

class ConvertHsl : public testing::Test {
protected:
    void TearDown() override {
        lu::destroy_pools();
        lu::rdestroy_pools();
    }
};

// A 4 by 4 block: column 1 with rows 3, 1, 4; column 2 empty; column 3 with
// rows 2, 4, 1, 3; column 4 empty at the end (its start is ne + 1).
TEST_F(ConvertHsl, SortsColumnsAndBuildsAscendingRows) {
    const block_lists lists = convert(4, 4, {3, 1, 4, 2, 4, 1, 3}, {1, 4, 4, 8},
                                      {30.0f, 10.0f, 40.0f, 21.0f, 41.0f, 11.0f, 31.0f});
    EXPECT_EQ(column(lists, 1), (entries{{1, 10.0f}, {3, 30.0f}, {4, 40.0f}}));
    EXPECT_EQ(column(lists, 2), entries{});
    EXPECT_EQ(column(lists, 3), (entries{{1, 11.0f}, {2, 21.0f}, {3, 31.0f}, {4, 41.0f}}));
    EXPECT_EQ(column(lists, 4), entries{});
    const std::vector<int> col_counts{3, 0, 4, 0};
    const std::vector<int> col_classes{3, 1, 4, 1};
    for (std::size_t j = 0; j < 4; ++j) {
        const lu::ivec_p& c = lists.cols[j];
        EXPECT_EQ(c.nelement, col_counts[j]) << "column " << j + 1;
        EXPECT_EQ(c.ipow, col_classes[j]) << "column " << j + 1;
        EXPECT_EQ(c.ivec.size(), static_cast<std::size_t>(lu::pow2(col_classes[j])));
        EXPECT_EQ(lists.vals[j].rvec.size(), c.ivec.size());
        EXPECT_EQ(c.nelement_aug, 0);
        EXPECT_EQ(c.ipow2, -1);
        EXPECT_EQ(c.block2, nullptr);
    }
    EXPECT_EQ(row(lists, 1), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(row(lists, 2), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(row(lists, 3), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(row(lists, 4), (std::vector<std::int32_t>{1, 3}));
    const std::vector<int> row_classes{3, 2, 3, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lists.rows[i].nelement, lists.rows[i].vec_len);
        EXPECT_EQ(lists.rows[i].nscreened_rows, 0);
        EXPECT_EQ(lists.rows[i].ipow, row_classes[i]) << "row " << i + 1;
    }
}

// A column longer than the short-column sort handles: rows 40 down to 1 come
// out ascending with their values; the same column with row 7 twice stops.
TEST_F(ConvertHsl, LongColumnSortsAscendingAndStopsOnARepeatedRow) {
    std::vector<std::int32_t> irn;
    std::vector<float> a;
    for (int i = 40; i >= 1; --i) {
        irn.push_back(i);
        a.push_back(static_cast<float>(i) * 10.0f);
    }
    entries expected;
    for (int i = 1; i <= 40; ++i) expected.emplace_back(i, static_cast<float>(i) * 10.0f);
    const block_lists lists = convert(40, 1, irn, {1}, a);
    EXPECT_EQ(column(lists, 1), expected);
    EXPECT_EQ(row(lists, 40), (std::vector<std::int32_t>{1}));
    lu::destroy_pools();
    lu::rdestroy_pools();

    irn[5] = 7;  // row 35 becomes a second row 7
    const auto stop = stop_capture::stop_of([&] { convert(40, 1, irn, {1}, a); });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_EQ(stop.message, "E-Row given twice in a column of the block");
}

struct bad_case {
    const char* name;
    std::vector<std::int32_t> irn;
    std::vector<std::int32_t> iq;
    std::string message;
};

TEST_F(ConvertHsl, BadBlocksStopAsProgramErrors) {
    const std::vector<bad_case> cases{
        {"first start not 1", {1, 2, 3}, {2, 3, 4}, "E-Column starts of the block out of order"},
        {"starts decreasing", {1, 2, 3}, {1, 3, 2}, "E-Column starts of the block out of order"},
        {"start beyond the entries", {1, 2, 3}, {1, 2, 5}, "E-Column starts of the block out of order"},
        {"row 0", {1, 0, 3}, {1, 2, 3}, "E-Row 0 outside the block"},
        {"row above m", {1, 4, 3}, {1, 2, 3}, "E-Row 4 outside the block"},
        {"row twice in a column", {2, 1, 2}, {1, 4, 4}, "E-Row given twice in a column of the block"},
    };
    for (const bad_case& c : cases) {
        const auto stop = stop_capture::stop_of([&c] { convert(3, 3, c.irn, c.iq, {1.0f, 2.0f, 3.0f}); });
        EXPECT_EQ(stop.exit_code, 4) << c.name;
        EXPECT_EQ(stop.message, c.message) << c.name;
        lu::destroy_pools();
        lu::rdestroy_pools();
    }
}

// The block factorisation and solve kernels on a hand pivot order, with the
// matrix read back from the column lists that convert_hsl built:
//     | 2 1 0 |                                  | 1 |       |  4 |
// A = | 0 3 1 |  pivots (2,2), (3,3), (1,1);  x = | 2 |,  b = |  9 |
//     | 1 0 4 |                                  | 3 |       | 13 |
// ip(i) = position of row i = (3, 1, 2); iq(k) = column in position k =
// (2, 3, 1). With np = 3 all pivots are sparse; with np = 1 the last two
// positions form the dense part.
TEST_F(ConvertHsl, HandPivotOrderFactorisesAndSolves) {
    const block_lists lists = convert(3, 3, {3, 1, 2, 1, 3, 2}, {1, 3, 5}, {1.0f, 2.0f, 3.0f, 1.0f, 4.0f, 1.0f});
    std::vector<float> aa;
    std::vector<int> irna;
    std::vector<int> iptra;
    for (int j = 1; j <= 3; ++j) {
        iptra.push_back(static_cast<int>(aa.size()) + 1);
        for (const auto& [r, v] : column(lists, j)) {
            irna.push_back(r);
            aa.push_back(v);
        }
    }
    ASSERT_EQ(irna, (std::vector<int>{1, 3, 1, 2, 2, 3}));
    ASSERT_EQ(aa, (std::vector<float>{2.0f, 1.0f, 1.0f, 3.0f, 1.0f, 4.0f}));

    const std::vector<int> iq{2, 3, 1};
    for (const int np : {3, 1}) expect_block_kernels_solve(aa, irna, iptra, {3, 1, 2}, iq, np);
}

// A block in column-start form with the results of one analysis.
struct block_case {
    block_case(std::int32_t n_in, std::vector<float> a_in, std::vector<std::int32_t> irn_in,
               std::vector<std::int32_t> starts_in)
        : n(n_in), a(std::move(a_in)), irn(std::move(irn_in)), starts(std::move(starts_in)) {}
    std::int32_t n;
    std::vector<float> a;
    std::vector<std::int32_t> irn;
    std::vector<std::int32_t> starts;
    std::vector<std::int32_t> ip;
    std::vector<std::int32_t> iq;
    std::int32_t np = -1;
    sparse::ma50_info info;
    float rinfo = 0.0f;

    void analyse(float u, std::int32_t iblock, std::optional<std::vector<std::int32_t>>& lindepj) {
        sparse::ma50_cntl cntl;
        cntl(2) = u;
        sparse::ma50_icntl icntl;
        iq = starts;
        ip.assign(static_cast<std::size_t>(n), 0);
        info(2) = 99;  // must be cleared
        lu::ma48interface(n, n, static_cast<std::int32_t>(a.size()), 2 * static_cast<std::int32_t>(a.size()), a, irn,
                          iq, cntl, icntl, ip, np, info, rinfo, iblock, lindepj);
    }
};

class Ma48Interface : public testing::Test {
protected:
    void SetUp() override {
        lu::m_ma50flo.reset();
        lu::m_ma50flo.pivs.resize(2);
    }
    void TearDown() override { lu::m_ma50flo.reset(); }
};

//     | 2 1 0 |        | 1 |        |  4 |
// A = | 0 3 1 |,   x = | 2 |,   b = |  9 |
//     | 1 0 4 |        | 3 |        | 13 |
// Regular: no singular column, all three pivots sparse; the kernels factorise
// with the returned order and solve for x.
TEST_F(Ma48Interface, RegularBlockFactorisesAndSolvesWithTheOrder) {
    block_case blk{3, {1.0f, 2.0f, 3.0f, 1.0f, 4.0f, 1.0f}, {3, 1, 2, 1, 3, 2}, {1, 3, 5}};
    std::optional<std::vector<std::int32_t>> lindepj;
    blk.analyse(0.1f, 1, lindepj);
    EXPECT_EQ(blk.np, 3);
    EXPECT_EQ(blk.info.v, (std::array<int, 7>{0, 0, 6, 0, 3, 0, 0}));
    EXPECT_EQ(blk.rinfo, 1.0E7f);
    EXPECT_FALSE(lindepj.has_value());

    expect_block_kernels_solve(blk.a, blk.irn, blk.starts, blk.ip, blk.iq, blk.np);
}

//     | 2 4 0 |
// A = | 1 2 0 |   column 2 = 2 * column 1. The search pivots (3,3), then
//     | 0 0 1 |   (1,1); column 2 is left with an exact zero: singular after
// two pivots. The analysis finds column 1 dependent on 2 (run 0), then column
// 2 dependent on 1 (run 1, t = nto_sing = 1): lindepj = (2, 1).
TEST_F(Ma48Interface, MultipleOfAPivotColumnGivesBothColumns) {
    block_case blk{3, {2.0f, 1.0f, 4.0f, 2.0f, 1.0f}, {1, 2, 1, 2, 3}, {1, 3, 5}};
    std::optional<std::vector<std::int32_t>> lindepj;
    blk.analyse(0.1f, 1, lindepj);
    EXPECT_EQ(blk.info.v, (std::array<int, 7>{1, 0, 5, 0, 2, 0, 1}));
    ASSERT_TRUE(lindepj.has_value());
    EXPECT_EQ(*lindepj, (std::vector<std::int32_t>{2, 1}));
}

// | 1 0 |  column 2 has no entry: singular at once, and alone the dependent
// | 0 0 |  set. A later singular block leaves the set as it is.
TEST_F(Ma48Interface, EmptyColumnIsItsOwnDependentSetAndIsKept) {
    block_case blk{2, {1.0f}, {1}, {1, 2}};
    std::optional<std::vector<std::int32_t>> lindepj;
    blk.analyse(0.1f, 1, lindepj);
    EXPECT_EQ(blk.info(1), 1);
    EXPECT_EQ(blk.info(3), 1);
    EXPECT_EQ(blk.info(5), 1);
    ASSERT_TRUE(lindepj.has_value());
    EXPECT_EQ(*lindepj, (std::vector<std::int32_t>{2}));

    block_case second{2, {1.0f}, {1}, {1, 2}};
    second.analyse(0.1f, 2, lindepj);
    EXPECT_EQ(second.info(1), 1);
    EXPECT_EQ(*lindepj, (std::vector<std::int32_t>{2}));
}

// | 1 2 |  with u = 1.5 read as given, no entry would pass the threshold
// | 3 4 |  test; clamped to 1 the order is that of u = 1: (2,1), then (1,2).
TEST_F(Ma48Interface, ThresholdAboveOneActsAsOne) {
    block_case high{2, {1.0f, 3.0f, 2.0f, 4.0f}, {1, 2, 1, 2}, {1, 3}};
    std::optional<std::vector<std::int32_t>> lindepj;
    high.analyse(1.5f, 1, lindepj);
    EXPECT_EQ(high.np, 2);
    EXPECT_EQ(high.ip, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(high.iq, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(high.info.v, (std::array<int, 7>{0, 0, 4, 0, 2, 0, 0}));
}

}  // namespace convert_hsl_test
