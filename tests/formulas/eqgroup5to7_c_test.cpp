// Submatrix routines of E_zQLABORml (s00395 to s00397) and E_zQLABORrl
// (s00399 to s00401), run in the submatrix frame on the model's tables cut to
// a few elements: set 1 3 regions, set 6 4 cells, set 7 3 land types, set 11
// 4 markets. The cells' markets c00041 are 2, 4, 2, 1 (market 3 has no cell)
// and their regions c00001 1, 3, 1, 3 (region 2 has none): region 3 reaches
// the market columns 4 and 1 in that order, market 2 and region 1 merge cells
// 1 and 3. Every real coefficient holds varied values, except that cell 3 has
// c00029 = c00189 = 0, which makes all its s_QWATGRDgl first-term entries 0,
// so that its second-term entry stands alone.
//
// The expected entries come from the terms and combinations written out here
// step by step in single and double precision (the last bits matter: the
// comparison is exact), and from the rows, links and columns laid down for
// the two equations.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "equations/submatrix_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/work_arrays.h"
#include "models/brantel/eqgroup5to7_routines.h"
#include "models/brantel/eqgroup5to7_zq_pass.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/group34_fixture.h"
#include "tests/formulas/submatrix_harness.h"

// The expected values widen single operands only where written.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wdouble-promotion"
#pragma GCC diagnostic error "-Wfloat-conversion"

namespace eqgroup5to7_c_test {
namespace {

using equations::submatrix_info;
using group34_test::Outcome;

using triple = submatrix_harness::exact_triple;

std::vector<triple> store() { return submatrix_harness::store<triple>(); }

constexpr int kNr = 3, kNg = 4, kNl = 3, kNm = 4;
const std::vector<std::int32_t> kMarketOf = {2, 4, 2, 1};  // c00041
const std::vector<std::int32_t> kRegionOf = {1, 3, 1, 3};  // c00001

// The real coefficients read, by their arguments.
const std::vector<int> kCellLand = {15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  36,  37, 146,
                                    158, 159, 160, 161, 162, 163, 164, 165, 170, 175};
const std::vector<int> kCell = {26, 27, 28, 29, 40, 156, 157, 177, 178, 179, 180, 182, 183, 188, 189};

// Coefficient values in storage order, as given to the model.
std::map<int, std::vector<float>> values;

float A(int csno, int g, int y) { return values.at(csno)[static_cast<std::size_t>((g - 1) + (y - 1) * kNg)]; }
float B(int csno, int g) { return values.at(csno)[static_cast<std::size_t>(g - 1)]; }

// The partial terms of cell g at land type y: s holds the single terms, d the
// double ones (S[...] parts widened from single).
struct terms {
    float s[61] = {};
    double d[61] = {};
};

terms terms_at(int g, int y, bool water) {
    terms t;
    float* s = t.s;
    double* d = t.d;
    const auto a = [&](int n) { return A(n, g, y); };
    const auto wa = [&](int n) { return static_cast<double>(A(n, g, y)); };
    const auto b = [&](int n) { return B(n, g); };
    const auto wb = [&](int n) { return static_cast<double>(B(n, g)); };
    const auto w = [](float x) { return static_cast<double>(x); };
    const float c2 = values.at(2)[static_cast<std::size_t>(y - 1)];

    s[1] = a(25) - b(26);
    s[2] = s[1] * a(20) * a(158);
    s[3] = a(21) * s[2];
    s[4] = a(36) * s[3] * a(159) * a(161);
    s[5] = b(40) * s[4] * a(37) * a(160);
    s[6] = s[3] * a(37) * a(160);
    d[7] = w((s[5] - s[6]) * a(162));
    s[8] = a(36) * b(40) * a(159) * a(161);
    d[9] = w(s[8] - 1.0F);
    d[10] = (w(s[4]) + d[7] * d[9]) * wa(163);
    s[11] = a(25) * c2;
    s[12] = b(26) * c2;
    s[13] = s[11] - s[12];
    s[14] = (a(20) * s[13] - b(27) + s[12]) * a(158);
    s[15] = a(22) * b(156) * b(157) * c2;
    s[16] = b(26) * s[15] - s[15] * a(25);
    d[17] = w(s[14] * s[16] * a(19)) + w(s[13] * a(19));
    d[18] = wb(26) + d[10] * d[17] + w(s[1] * a(19)) + w(s[2] * s[16] * a(19));
    if (water) d[19] = (1.0 - d[18]) * wa(24) * wa(165);
    s[20] = a(22) * s[14] * b(156) * b(157) * c2;
    s[21] = s[2] * a(22) * b(156) * b(157) * c2;
    d[22] = w(s[20] - c2) * d[10] + w(s[21] - 1.0F);
    if (water) d[23] = (d[19] * d[22] + wa(24) * d[22]) * wa(170);
    s[24] = a(18) * b(157);
    s[25] = c2 * s[24];
    s[26] = b(26) * s[25];
    s[27] = s[25] * a(25);
    s[28] = s[26] - s[27];
    s[29] = (a(20) * s[28] + s[24] * b(27) - s[26]) * a(158);
    s[30] = a(21) * s[29];
    d[31] = w(s[30] * a(37) * a(160));
    s[32] = a(36) * s[30] * a(159) * a(161);
    d[33] = wa(37) * w(b(40) * s[32]) * wa(160);
    d[34] = (d[33] - d[31]) * wa(162);
    d[35] = (w(s[32] - a(17)) + d[9] * d[34]) * wa(163);
    s[36] = b(27) - s[14] * a(21);
    s[37] = s[36] * a(36) * a(159) * a(161) * b(40) * a(37) * a(160);
    d[38] = w(s[36] * a(37) * a(160));
    d[39] = w(-(s[8] * b(40) * a(37) * a(160)) - (1.0F - a(37)) * b(40) * a(160));
    d[40] = w(s[37]) - d[38] + (w(-s[37]) + d[38]) * wa(162) * d[39];
    d[41] = d[10] * d[40] + d[7] * d[39] - w(s[5]) + w(s[6]);
    d[42] = d[17] * d[35] + d[18] * wa(15) + w(s[28] * a(19)) + w(s[16]) * w(s[29]) * wa(19);
    d[43] = wa(165) * d[42];
    d[44] = wa(15) * d[41] - d[43] * d[41] + d[35] * d[40] + (d[39] * d[34] - d[33]) + d[31];
    d[45] = w(a(25) * s[20] - s[11]);
    d[46] = w(a(25) * s[21] - a(25)) + d[45] * d[10];
    s[47] = a(16) * a(25);
    d[48] = wa(15) * d[46] + w(s[27]) - w(s[47]) + w(s[29] * a(22) * b(156) * b(157) * c2 * a(25)) + d[45] * d[35] +
            (w(s[47] * a(164) * a(25)) - d[46] * d[43]);
    if (water) {
        d[49] = d[23] * d[44] + (wa(24) * d[46] + d[19] * d[46] + d[23] * d[48]) * wa(175) * wa(170) * d[44] +
                d[19] * d[41] + wa(24) * d[41];
    }
    s[50] = a(164) * a(25);
    d[51] = w((s[50] - 1.0F) * a(170));
    d[52] = wa(175) * (w(a(25) * s[50] - a(25)) + d[51] * d[48]);
    d[53] = wa(170) * d[52];
    d[54] = d[42] * -d[53] * wa(165);
    d[55] = d[42] * d[51] * wa(165);
    d[56] = (d[54] - d[55]) * wb(188) * wb(29);
    if (water) {
        d[57] = w(a(165) * a(23));
        d[58] = d[22] * d[57] * wa(170);
    }
    s[59] = b(188) * b(177) * b(29);
    d[60] = (d[54] * wb(28) - d[55] * wb(28) + wb(180) * d[56]) * wb(189);
    return t;
}

// The entries of one cell g in a row of land type l.
float term1(int g, int k, int l) {
    const terms x = terms_at(g, k, true);
    const terms r = terms_at(g, l, true);
    const double* dk = x.d;
    const double big = static_cast<double>(A(175, g, k)) * (dk[48] * dk[58] + dk[46] * dk[57]) *
                           static_cast<double>(A(170, g, k)) * dk[44] +
                       static_cast<double>(x.s[59]) * dk[49] + dk[44] * dk[58] + dk[41] * dk[57];
    return static_cast<float>((dk[49] * r.d[56] + big * r.d[60]) * static_cast<double>(A(146, g, l)));
}

float term2(int g, int l) {
    const terms r = terms_at(g, l, true);
    return static_cast<float>((r.d[44] * r.d[51] + r.d[53] * r.d[44]) * static_cast<double>(A(146, g, l)));
}

float crop(int g, int l, bool pcrop) {
    const terms r = terms_at(g, l, false);
    const double weight = static_cast<double>(A(146, g, l));
    if (pcrop) {
        const double s1 = static_cast<double>(r.s[59] * B(182, g) + B(178, g));
        const double c50 = static_cast<double>(values.at(50)[static_cast<std::size_t>(kMarketOf[static_cast<std::size_t>(g - 1)] - 1)]);
        return static_cast<float>((s1 * r.d[60] + r.d[56] * static_cast<double>(B(182, g)) - r.d[52] * c50) * weight);
    }
    const double s1 = static_cast<double>(r.s[59] * B(183, g) + B(179, g));
    return static_cast<float>((s1 * r.d[60] + r.d[56] * static_cast<double>(B(183, g)) - r.d[52]) * weight);
}

// One row as the rules build it: a zero value kept only under kzc, a column
// reached again adding into its entry in single precision.
// A column in `masked` gives no entry.
struct row_builder {
    std::int32_t row;
    bool kzc;
    std::vector<triple>& out;
    const std::vector<std::int32_t>& masked;
    std::size_t first = out.size();
    void add(std::int32_t col, float v) {
        if (v == 0.0F && !kzc) return;
        for (const std::int32_t m : masked) {
            if (m == col) return;
        }
        for (std::size_t k = first; k < out.size(); ++k) {
            if (out[k].col == col) {
                out[k].value = v + out[k].value;
                return;
            }
        }
        out.push_back({row, v, col});
    }
};

enum class variable { water, pcrop, qcrop };

// The expected entries of one routine: rows over markets (E_zQLABORml) or
// regions (E_zQLABORrl).
std::vector<triple> expected(variable v, bool by_region, bool kzc, const std::vector<std::int32_t>& masked = {}) {
    const int nf = by_region ? kNr : kNm;
    const std::vector<std::int32_t>& link = by_region ? kRegionOf : kMarketOf;
    std::vector<triple> out;
    for (int l = 1; l <= kNl; ++l) {
        for (int f = 1; f <= nf; ++f) {
            row_builder r{f + (l - 1) * nf, kzc, out, masked};
            const auto linked = [&](int g) { return link[static_cast<std::size_t>(g - 1)] == f; };
            if (v == variable::water) {
                for (int k = 1; k <= kNl; ++k) {
                    for (int g = 1; g <= kNg; ++g) r.add(g + (k - 1) * kNg, linked(g) ? term1(g, k, l) : 0.0F);
                }
                for (int g = 1; g <= kNg; ++g) r.add(g + (l - 1) * kNg, linked(g) ? term2(g, l) : 0.0F);
            } else {
                for (int g = 1; g <= kNg; ++g) {
                    r.add(kMarketOf[static_cast<std::size_t>(g - 1)],
                          linked(g) ? crop(g, l, v == variable::pcrop) : 0.0F);
                }
            }
        }
    }
    return out;
}

class EqGroup5to7CTest : public submatrix_harness::Frame<group34_test::Group34Fixture, 64, 400> {
protected:
    void SetUp() override {
        Frame::SetUp();
        sizes({{1, kNr}, {6, kNg}, {7, kNl}, {11, kNm}});
        values.clear();
        std::uint32_t h = 1;
        // Values with full mantissas between -1.2 and 2.5, none near 0, so
        // that the rounding of every step shows.
        const auto next = [&] {
            h = h * 1103515245U + 12345U;
            const float u = static_cast<float>(h >> 8) / 16777216.0F;
            const float x = u * 3.7F - 1.2F;
            return x > -0.1F && x < 0.1F ? x + 0.3F : x;
        };
        const auto fill = [&](int csno, std::size_t n) {
            std::vector<float> x(n);
            for (float& e : x) e = next();
            values[csno] = x;
        };
        for (const int csno : kCellLand) fill(csno, kNg * kNl);
        for (const int csno : kCell) fill(csno, kNg);
        fill(2, kNl);
        fill(50, kNm);
        values[29][2] = 0.0F;
        values[189][2] = 0.0F;
        for (const auto& [csno, x] : values) give(csno, x);
        give_integers(1, kRegionOf);
        give_integers(41, kMarketOf);
    }
};

struct routine_case {
    const submatrix_info& info;
    equations::submatrix_routine routine;
    variable v;
    bool by_region;
};

const std::vector<routine_case>& routines() {
    namespace b = model::brantel;
    static const std::vector<routine_case> cases = {
        {b::s00395_info, b::s00395, variable::water, false}, {b::s00396_info, b::s00396, variable::pcrop, false},
        {b::s00397_info, b::s00397, variable::qcrop, false}, {b::s00399_info, b::s00399, variable::water, true},
        {b::s00400_info, b::s00400, variable::pcrop, true},  {b::s00401_info, b::s00401, variable::qcrop, true},
    };
    return cases;
}

std::int32_t components(variable v) { return v == variable::water ? kNg * kNl : kNm; }

// Every routine, with and without kzc: the rows in order, each with its
// entries in the order their columns are first reached, merged columns
// summed in single precision, the values bit for bit; the rows of market 3
// and region 2, which no cell belongs to, stay empty (under kzc they hold the
// zero entries of the other rows' cells). The count goes to ceqrinfo.
TEST_F(EqGroup5to7CTest, EntriesFollowTheRowsLinksAndTerms) {
    for (const bool kzc : {false, true}) {
        for (const routine_case& c : routines()) {
            SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) + " kzc " +
                         std::to_string(kzc));
            memory::jwinc1.kzc = kzc;
            const Outcome o = run_submatrix(c.info, c.routine, components(c.v));
            ASSERT_FALSE(o.stopped()) << o.message();
            const std::vector<triple> want = expected(c.v, c.by_region, kzc);
            const std::vector<triple> got = store();
            EXPECT_EQ(got, want);
            const int empty_row = c.by_region ? 2 : 3;
            if (!kzc) {
                for (const triple& t : got) EXPECT_NE((t.row - 1) % (c.by_region ? kNr : kNm) + 1, empty_row) << t;
            }
            EXPECT_EQ(submatrix_harness::count_cell(c.info), static_cast<float>(want.size()));
        }
    }
}

// Within a run of their group the six routines read one table of parts:
// every entry is still the one expected, and a second run of the group, on
// other coefficients, reads a table built from those (two passes of a
// multi-step run), whichever routine builds it.
TEST_F(EqGroup5to7CTest, OneTableOfPartsPerGroupRunFollowsItsCoefficients) {
    const std::vector<routine_case>& cases = routines();
    for (const bool crop_first : {false, true}) {
        for (const int pass : {1, 2}) {
            if (pass == 2) {
                // Coefficients that only the parts read.
                for (const auto& [csno, from] : {std::pair{23, 24}, std::pair{158, 159}, std::pair{26, 29}}) {
                    values[csno] = values.at(from);
                    give(csno, values.at(csno));
                }
            }
            const model::brantel::water::zq_table_pass group_run;
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const routine_case& c = cases[crop_first ? cases.size() - 1 - k : k];
                SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) +
                             " pass " + std::to_string(pass));
                const Outcome o = run_submatrix(c.info, c.routine, components(c.v));
                ASSERT_FALSE(o.stopped()) << o.message();
                EXPECT_EQ(store(), expected(c.v, c.by_region, false));
            }
        }
    }
}

// An overflow in the parts of s_QWATGRDgl alone (c00023 the largest float,
// read by k1 only) is reported after a routine that reads them, and not
// after the crop routines that share their table, whichever built it.
TEST_F(EqGroup5to7CTest, SharedPartsRaiseOnlyTheProblemsOfThePartsARoutineReads) {
    values[23] = std::vector<float>(values.at(23).size(), std::numeric_limits<float>::max());
    give(23, values.at(23));
    const std::vector<routine_case>& cases = routines();
    const auto crop_routine_reports_nothing = [&](const routine_case& c) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        const std::vector<triple> want = expected(c.v, c.by_region, false);
        base::reset_ieee();
        const Outcome o = run_submatrix(c.info, c.routine, components(c.v));
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(o.text().find("arithmetic"), std::string::npos) << o.text();
        EXPECT_EQ(store(), want);
    };
    for (const bool crop_first : {true, false}) {
        SCOPED_TRACE(crop_first ? "table built by p_PCROPm" : "table built by s_QWATGRDgl");
        const model::brantel::water::zq_table_pass group_run;
        if (crop_first) crop_routine_reports_nothing(cases[1]);
        base::reset_ieee();
        const Outcome o = run_submatrix(cases[0].info, cases[0].routine, components(cases[0].v));
        EXPECT_NE(o.text().find("arithmetic overflow"), std::string::npos) << o.text();
        for (const std::size_t k : {1, 2, 4, 5}) crop_routine_reports_nothing(cases[k]);
    }
}

// The fixture's shape shows what the table above relies on: cell 3's column
// (3, l) holds its second-term value alone, at the end of its row, while
// cell 1's (1, l) holds the twice-rounded sum; market 2's crop entry merges
// two cells; region 3's crop row reaches column 4 before column 1.
TEST_F(EqGroup5to7CTest, FixtureShowsMergesAndLoneSecondTerms) {
    const std::vector<triple> water = expected(variable::water, false, false);
    // Row (2, 1): cells 1 and 3 of market 2, land type 1.
    std::vector<triple> row;
    for (const triple& t : water) {
        if (t.row == 2) row.push_back(t);
    }
    ASSERT_EQ(row.size(), 4U);  // (1, k) for k = 1..3, then (3, 1)
    EXPECT_EQ(row[0].col, 1);
    EXPECT_EQ(row[0].value, term2(1, 1) + term1(1, 1, 1));
    EXPECT_NE(term1(1, 1, 1), 0.0F);
    EXPECT_EQ(row[3].col, 3);
    EXPECT_EQ(row[3].value, term2(3, 1));
    const std::vector<triple> pcrop = expected(variable::pcrop, true, false);
    ASSERT_GE(pcrop.size(), 3U);
    EXPECT_EQ(pcrop[0], (triple{1, crop(3, 1, true) + crop(1, 1, true), 2}));
    EXPECT_EQ(pcrop[1].col, 4);
    EXPECT_EQ(pcrop[2].col, 1);
}

// The two equations hold the same value in every (land type, column), bit
// for bit: each column's cells belong to one market and one region, and the
// fixture's markets 2 and regions 1 take the same cells.
TEST_F(EqGroup5to7CTest, MarketAndRegionRowsAgreeBitForBit) {
    const auto by_land_and_column = [](const std::vector<triple>& list, int nf) {
        std::map<std::pair<int, int>, std::uint32_t> m;
        for (const triple& t : list) {
            const bool fresh = m.emplace(std::pair{(t.row - 1) / nf + 1, t.col}, std::bit_cast<std::uint32_t>(t.value)).second;
            EXPECT_TRUE(fresh) << t;
        }
        return m;
    };
    const auto& rs = routines();
    for (std::size_t k = 0; k < 3; ++k) {
        const routine_case& ml = rs[k];
        const routine_case& rl = rs[k + 3];
        SCOPED_TRACE(std::string(ml.info.variable_name));
        Outcome o = run_submatrix(ml.info, ml.routine, components(ml.v));
        ASSERT_FALSE(o.stopped()) << o.message();
        const auto a = by_land_and_column(store(), kNm);
        o = run_submatrix(rl.info, rl.routine, components(rl.v));
        ASSERT_FALSE(o.stopped()) << o.message();
        const auto b = by_land_and_column(store(), kNr);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, b);
    }
}

// Right-hand-side mode with columns (1, 1) and (4, 2) of s_QWATGRDgl marked
// "x" (every other column exogenous, unshocked, its LHS column its own
// number): neither term gives an entry in a marked column, so market 2's
// rows of land type 1 lose cell 1's twice-rounded entry.
TEST_F(EqGroup5to7CTest, MarkedColumnsAreDroppedByBothTerms) {
    const std::vector<std::int32_t> marked = {1, 8};
    constexpr std::int32_t kColumns = kNg * kNl;
    submatrix_harness::mask(marked, kColumns, kNm * kNl);
    for (const routine_case& c : {routines()[0], routines()[3]}) {
        SCOPED_TRACE(std::string(c.info.equation_name));
        const Outcome o = run_submatrix(c.info, c.routine, kColumns);
        ASSERT_FALSE(o.stopped()) << o.message();
        const std::vector<triple> want = expected(c.v, c.by_region, false, marked);
        EXPECT_EQ(store(), want);
        EXPECT_LT(want.size(), expected(c.v, c.by_region, false).size());
    }
}

// A mapping value outside its set stops the run as a program error naming
// the mapping, before any entry: c00041 in every routine that reads it,
// c00001 in those of E_zQLABORrl.
TEST_F(EqGroup5to7CTest, MappingOutsideItsSetStops) {
    namespace b = model::brantel;
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        std::int32_t ncp;
        int csno;
        std::vector<std::int32_t> map;
        std::string message;
    };
    const std::vector<Case> cases = {
        {b::s00395_info, b::s00395, 12, 41, {2, 4, 5, 1}, "E-Mapping C00041 takes element 3 of set 6 to 5, outside set 11 (1 to 4)"},
        {b::s00397_info, b::s00397, 4, 41, {2, 0, 2, 1}, "E-Mapping C00041 takes element 2 of set 6 to 0, outside set 11 (1 to 4)"},
        {b::s00400_info, b::s00400, 4, 41, {2, 4, 2, 9}, "E-Mapping C00041 takes element 4 of set 6 to 9, outside set 11 (1 to 4)"},
        {b::s00399_info, b::s00399, 12, 1, {1, 4, 1, 3}, "E-Mapping C00001 takes element 2 of set 6 to 4, outside set 1 (1 to 3)"},
        {b::s00401_info, b::s00401, 4, 1, {1, 3, 0, 3}, "E-Mapping C00001 takes element 3 of set 6 to 0, outside set 1 (1 to 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        give_integers(c.csno, c.map);
        const Outcome o = run_submatrix(c.info, c.routine, c.ncp);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.message);
        EXPECT_TRUE(store().empty());
        give_integers(1, kRegionOf);
        give_integers(41, kMarketOf);
    }
}

}  // namespace
}  // namespace eqgroup5to7_c_test

#pragma GCC diagnostic pop
