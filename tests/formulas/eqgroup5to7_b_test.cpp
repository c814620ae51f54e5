// Submatrix routines of E_zQSGWm, E_zQGRDr, E_zQSRFr, E_zQSGWr and of their
// _VIR forms (E_zQSGW_VIRm, E_zQGRD_VIRr, E_zQSRF_VIRr, E_zQSGW_VIRr). First on
// a small hand-valued fixture: the routines run in the submatrix frame on the model's
// tables with the sets cut to a few elements (set 1: 2 regions, set 6: 3
// cells, set 7: 2 land types, set 11: 2 markets; g0 the second land type).
// Cells 1 and 3 lie in region 1, cell 2 in region 2 (c00001); the markets
// (c00041) are set per test. Each variable's columns and each equation's rows
// are placed at 0, so the store holds the submatrix's own rows and columns.
//
// The coefficients are zero except c00002 = c00019 = c00023 = c00024 = 1,
// c00025 = 0.5, c00029 = c00040 = c00160 = c00162 = c00163 = c00165 =
// c00170 = c00175 = c00180 = c00188 = c00189 = 1, c00126(g) = g, c00127 = 1,
// c00128 = 2, c00190 = 1, c00178 = c00179 = c00182 = c00183 = 1 and
// c00050 = 8, 20. Worked by hand at g0: t4 = t24 = t57 = t58 = t59 = t99 =
// t73 = t115 = -1, t8 = t31 = t32 = 0.5, t12 = t16 = t27 = -0.5, t100 = t101
// = t106 = t107 = -0.5, t102 = -0.25, t5 = t26 = t54 = t56 = t110 to t114 = 0,
// t33 and t60 to t65, t94 = 0, t116 = 1, t118 = -1, t109 = 2; the terms at
// (g, l) on this data: t75 = t89 = t93 = t98 = 0. So
// - the first pass of s_QWATGRDgl gives 0 (one test gives it more data);
// - the second pass of s_QWATGRDgl adds c00126(g) = g (E_zQGRDr) or -2g (E_zQSGW) at (g, g0);
// - p_PCROPm: t119 = (-1 + 0.25 c00050(m)) g = g (m 1) or 4g (m 2), and
//   p_QCROPm: t119 = -0.75 g; E_zQGRDr enters t119, E_zQSGW -2 t119.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "equations/submatrix_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "models/brantel/eqgroup5to7_zq_pass.h"
#include "tests/formulas/eqgroup5to7_b_reference.h"
#include "tests/formulas/group34_fixture.h"
#include "tests/formulas/submatrix_harness.h"

namespace model::brantel {
void s00351(equations::submatrix_state& s);
void s00352(equations::submatrix_state& s);
void s00353(equations::submatrix_state& s);
void s00355(equations::submatrix_state& s);
void s00356(equations::submatrix_state& s);
void s00357(equations::submatrix_state& s);
void s00347(equations::submatrix_state& s);
void s00348(equations::submatrix_state& s);
void s00349(equations::submatrix_state& s);
void s00359(equations::submatrix_state& s);
void s00360(equations::submatrix_state& s);
void s00361(equations::submatrix_state& s);
void s00363(equations::submatrix_state& s);
void s00364(equations::submatrix_state& s);
void s00365(equations::submatrix_state& s);
void s00343(equations::submatrix_state& s);
void s00344(equations::submatrix_state& s);
void s00345(equations::submatrix_state& s);
void s00375(equations::submatrix_state& s);
void s00376(equations::submatrix_state& s);
void s00377(equations::submatrix_state& s);
void s00379(equations::submatrix_state& s);
void s00380(equations::submatrix_state& s);
void s00381(equations::submatrix_state& s);
void s00383(equations::submatrix_state& s);
void s00384(equations::submatrix_state& s);
void s00385(equations::submatrix_state& s);
void s00387(equations::submatrix_state& s);
void s00388(equations::submatrix_state& s);
void s00389(equations::submatrix_state& s);
}  // namespace model::brantel

namespace eqgroup5to7_b_test {
namespace {

using equations::submatrix_info;
using group34_test::Outcome;
using group34_test::values_of;
namespace ref = eqgroup5to7_b_reference;
using submatrix_harness::count_cell;
using submatrix_harness::store;
using submatrix_harness::triple;
using submatrix_harness::value_count;

const submatrix_info k351{85, 623, 59, 51, 1, "E_zQSGWm", "s_QWATGRDgl", true};
const submatrix_info k352{85, 623, 63, 51, 5, "E_zQSGWm", "p_PCROPm", true};
const submatrix_info k353{85, 623, 64, 51, 6, "E_zQSGWm", "p_QCROPm", true};
const submatrix_info k355{86, 625, 59, 52, 1, "E_zQGRDr", "s_QWATGRDgl", true};
const submatrix_info k356{86, 625, 63, 52, 5, "E_zQGRDr", "p_PCROPm", true};
const submatrix_info k357{86, 625, 64, 52, 6, "E_zQGRDr", "p_QCROPm", true};
const submatrix_info k347{84, 621, 59, 50, 1, "E_zQSRFm", "s_QWATGRDgl", true};
const submatrix_info k348{84, 621, 63, 50, 5, "E_zQSRFm", "p_PCROPm", true};
const submatrix_info k349{84, 621, 64, 50, 6, "E_zQSRFm", "p_QCROPm", true};
const submatrix_info k359{87, 627, 59, 53, 1, "E_zQSRFr", "s_QWATGRDgl", true};
const submatrix_info k360{87, 627, 63, 53, 5, "E_zQSRFr", "p_PCROPm", true};
const submatrix_info k361{87, 627, 64, 53, 6, "E_zQSRFr", "p_QCROPm", true};
const submatrix_info k363{88, 629, 59, 54, 1, "E_zQSGWr", "s_QWATGRDgl", true};
const submatrix_info k364{88, 629, 63, 54, 5, "E_zQSGWr", "p_PCROPm", true};
const submatrix_info k365{88, 629, 64, 54, 6, "E_zQSGWr", "p_QCROPm", true};
const submatrix_info k343{83, 619, 59, 49, 1, "E_zQGRDm", "s_QWATGRDgl", true};
const submatrix_info k344{83, 619, 63, 49, 5, "E_zQGRDm", "p_PCROPm", true};
const submatrix_info k345{83, 619, 64, 49, 6, "E_zQGRDm", "p_QCROPm", true};
const submatrix_info k375{94, 641, 59, 57, 1, "E_zQSGW_VIRm", "s_QWATGRDgl", true};
const submatrix_info k376{94, 641, 63, 57, 5, "E_zQSGW_VIRm", "p_PCROPm", true};
const submatrix_info k377{94, 641, 64, 57, 6, "E_zQSGW_VIRm", "p_QCROPm", true};
const submatrix_info k379{95, 643, 59, 58, 1, "E_zQGRD_VIRr", "s_QWATGRDgl", true};
const submatrix_info k380{95, 643, 63, 58, 5, "E_zQGRD_VIRr", "p_PCROPm", true};
const submatrix_info k381{95, 643, 64, 58, 6, "E_zQGRD_VIRr", "p_QCROPm", true};
const submatrix_info k383{96, 645, 59, 59, 1, "E_zQSRF_VIRr", "s_QWATGRDgl", true};
const submatrix_info k384{96, 645, 63, 59, 5, "E_zQSRF_VIRr", "p_PCROPm", true};
const submatrix_info k385{96, 645, 64, 59, 6, "E_zQSRF_VIRr", "p_QCROPm", true};
const submatrix_info k387{97, 647, 59, 60, 1, "E_zQSGW_VIRr", "s_QWATGRDgl", true};
const submatrix_info k388{97, 647, 63, 60, 5, "E_zQSGW_VIRr", "p_PCROPm", true};
const submatrix_info k389{97, 647, 64, 60, 6, "E_zQSGW_VIRr", "p_QCROPm", true};

// Every real coefficient that one of the routines reads.
const std::vector<int> kReal = {2,   15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,
                                36,  37,  40,  50,  126, 127, 128, 156, 157, 158, 159, 160, 161, 162, 163, 164,
                                165, 170, 175, 177, 178, 179, 180, 182, 183, 188, 189, 190, 129, 130, 131, 191};

class EqGroup5to7BTest : public submatrix_harness::Frame<group34_test::Group34Fixture> {
protected:
    void SetUp() override {
        Frame::SetUp();
        cut_to_three_cells(kReal);
        for (const int csno :
             {2, 19, 23, 24, 29, 40, 160, 162, 163, 165, 170, 175, 180, 188, 189, 127, 190, 178, 179, 182, 183}) {
            set_all(csno, 1.0F);
        }
        set_all(25, 0.5F);
        set_all(128, 2.0F);
        give(126, {1.0F, 2.0F, 3.0F});
        give(50, {8.0F, 20.0F});
    }
};

struct Case {
    const submatrix_info& info;
    equations::submatrix_routine routine;
    bool kzc;
    std::vector<triple> want;
};

// s_QWATGRDgl, with c00020 = c00021 = c00037 = c00158 = 1 at the first land
// type only (the terms at g0 stay as above). At (g, 1): t66 = -0.5, t67 =
// t74 = 0.5, t75 = t98 = 0.75, t77 = 0.75, t78 = 0.25, t89 = 0, t93 = 0.9375,
// so t108 = (0.9375 (-0.5) + (-0.5) 0.75) g = -0.84375 g: E_zQGRDr enters it,
// E_zQSGW -2 t108 = 1.6875 g; the first pass gives 0 at (g, g0). The second
// pass puts its addend in column (g, g0) (4, 5, 6); under kzc the first pass
// fills every column of the row in l-then-g order and the second pass adds
// into its (g, g0) entries. The equations over set 11 and over set 1 agree
// where c00041 and c00001 agree.
TEST_F(EqGroup5to7BTest, WaterColumnsOfBothPasses) {
    for (const int csno : {20, 21, 37, 158}) give(csno, {1.0F, 1.0F, 1.0F, 0.0F, 0.0F, 0.0F});
    const std::vector<Case> cases = {
        {k355,
         model::brantel::s00355,
         false,
         {{1, -0.84375F, 1}, {1, -2.53125F, 3}, {1, 1.0F, 4}, {1, 3.0F, 6}, {2, -1.6875F, 2}, {2, 2.0F, 5}}},
        {k355,
         model::brantel::s00355,
         true,
         {{1, -0.84375F, 1},
          {1, 0.0F, 2},
          {1, -2.53125F, 3},
          {1, 1.0F, 4},
          {1, 0.0F, 5},
          {1, 3.0F, 6},
          {2, 0.0F, 1},
          {2, -1.6875F, 2},
          {2, 0.0F, 3},
          {2, 0.0F, 4},
          {2, 2.0F, 5},
          {2, 0.0F, 6}}},
        {k351,
         model::brantel::s00351,
         false,
         {{1, 1.6875F, 1}, {1, 5.0625F, 3}, {1, -2.0F, 4}, {1, -6.0F, 6}, {2, 3.375F, 2}, {2, -4.0F, 5}}},
        {k363,
         model::brantel::s00363,
         false,
         {{1, 1.6875F, 1}, {1, 5.0625F, 3}, {1, -2.0F, 4}, {1, -6.0F, 6}, {2, 3.375F, 2}, {2, -4.0F, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " kzc " + std::to_string(c.kzc));
        memory::jwinc1.kzc = c.kzc;
        ASSERT_NO_FATAL_FAILURE(expect_store(c.info, c.routine, 6, c.want));
    }
    EXPECT_EQ(count_cell(52, 1), 12.0F);
    EXPECT_EQ(count_cell(54, 1), 6.0F);
}

// p_PCROPm and p_QCROPm with markets c00041 = 2, 1, 1: over set 11 a row
// holds one entry, the sum of its cells in ascending g; over set 1 a row
// holds one entry per market its cells reach, in the order first reached,
// with c00050 taken at each cell's own market.
TEST_F(EqGroup5to7BTest, CropColumnsFollowTheCellsMarkets) {
    give_integers(41, {2, 1, 1});
    const std::vector<Case> cases = {
        {k356, model::brantel::s00356, false, {{1, 4.0F, 2}, {1, 3.0F, 1}, {2, 2.0F, 1}}},
        {k357, model::brantel::s00357, false, {{1, -0.75F, 2}, {1, -2.25F, 1}, {2, -1.5F, 1}}},
        {k357, model::brantel::s00357, true, {{1, -0.75F, 2}, {1, -2.25F, 1}, {2, 0.0F, 2}, {2, -1.5F, 1}}},
        {k352, model::brantel::s00352, false, {{1, -10.0F, 1}, {2, -8.0F, 2}}},
        {k353, model::brantel::s00353, false, {{1, 7.5F, 1}, {2, 1.5F, 2}}},
        {k364, model::brantel::s00364, false, {{1, -8.0F, 2}, {1, -6.0F, 1}, {2, -4.0F, 1}}},
        {k365, model::brantel::s00365, false, {{1, 1.5F, 2}, {1, 4.5F, 1}, {2, 3.0F, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) + " kzc " +
                     std::to_string(c.kzc));
        memory::jwinc1.kzc = c.kzc;
        ASSERT_NO_FATAL_FAILURE(expect_store(c.info, c.routine, 2, c.want));
    }
    EXPECT_EQ(count_cell(51, 5), 2.0F);
}

// The bits of a store's entries, for comparing two runs exactly.
std::vector<std::uint32_t> bits(const std::vector<triple>& t) {
    std::vector<std::uint32_t> out;
    for (const triple& x : t) {
        out.push_back(static_cast<std::uint32_t>(x.row));
        out.push_back(std::bit_cast<std::uint32_t>(x.value));
        out.push_back(static_cast<std::uint32_t>(x.col));
    }
    return out;
}

// The twin equations over set 11 and set 1 agree bit for bit when each
// cell's region and market agree (c00001 = c00041, two of each), on data
// where every term is in play; so do the _VIR equations and their plain
// counterparts when the _VIR weights hold the plain weights' values, and a
// _VIR routine reads its own weights only: the plain ones are changed before
// it runs.
TEST_F(EqGroup5to7BTest, TwinsAndVirFormsRepeatTheirCounterpartsBitForBit) {
    const auto fill = [&] {
        for (const int csno : kReal) {
            std::vector<float> v(value_count(csno));
            for (std::size_t i = 0; i < v.size(); ++i) {
                v[i] = 0.5F + 0.125F * static_cast<float>((static_cast<std::size_t>(csno) + 3 * i) % 7);
            }
            give(csno, v);
        }
    };
    using weight_map = std::vector<std::pair<int, int>>;  // (plain weight, its _VIR stand-in)
    const weight_map none;
    const weight_map grd = {{126, 129}};
    const weight_map srf = {{127, 130}};
    const weight_map sgw = {{126, 129}, {127, 130}, {128, 131}, {190, 191}};
    struct Twin {
        const submatrix_info& base_info;
        equations::submatrix_routine base_routine;
        const submatrix_info& info;
        equations::submatrix_routine routine;
        std::int32_t ncp;
        const weight_map& weights;
    };
    const std::vector<Twin> twins = {
        {k343, model::brantel::s00343, k355, model::brantel::s00355, 6, none},
        {k344, model::brantel::s00344, k356, model::brantel::s00356, 2, none},
        {k345, model::brantel::s00345, k357, model::brantel::s00357, 2, none},
        {k347, model::brantel::s00347, k359, model::brantel::s00359, 6, none},
        {k348, model::brantel::s00348, k360, model::brantel::s00360, 2, none},
        {k349, model::brantel::s00349, k361, model::brantel::s00361, 2, none},
        {k351, model::brantel::s00351, k363, model::brantel::s00363, 6, none},
        {k352, model::brantel::s00352, k364, model::brantel::s00364, 2, none},
        {k353, model::brantel::s00353, k365, model::brantel::s00365, 2, none},
        {k351, model::brantel::s00351, k375, model::brantel::s00375, 6, sgw},
        {k352, model::brantel::s00352, k376, model::brantel::s00376, 2, sgw},
        {k353, model::brantel::s00353, k377, model::brantel::s00377, 2, sgw},
        {k343, model::brantel::s00343, k379, model::brantel::s00379, 6, grd},
        {k344, model::brantel::s00344, k380, model::brantel::s00380, 2, grd},
        {k345, model::brantel::s00345, k381, model::brantel::s00381, 2, grd},
        {k347, model::brantel::s00347, k383, model::brantel::s00383, 6, srf},
        {k348, model::brantel::s00348, k384, model::brantel::s00384, 2, srf},
        {k349, model::brantel::s00349, k385, model::brantel::s00385, 2, srf},
        {k351, model::brantel::s00351, k387, model::brantel::s00387, 6, sgw},
        {k352, model::brantel::s00352, k388, model::brantel::s00388, 2, sgw},
        {k353, model::brantel::s00353, k389, model::brantel::s00389, 2, sgw},
        {k363, model::brantel::s00363, k387, model::brantel::s00387, 6, sgw},
    };
    for (const Twin& t : twins) {
        SCOPED_TRACE(std::string(t.base_info.equation_name) + " and " + std::string(t.info.equation_name) + " " +
                     std::string(t.info.variable_name));
        fill();
        for (const auto& [plain, vir] : t.weights) give(plain, values_of(vir));
        const Outcome ob = run_submatrix(t.base_info, t.base_routine, t.ncp);
        ASSERT_FALSE(ob.stopped()) << ob.message();
        const std::vector<triple> base = store();
        for (const auto& [plain, vir] : t.weights) {
            std::vector<float> other = values_of(plain);
            for (float& x : other) x = 3.0F - x;
            give(plain, other);
        }
        const Outcome o = run_submatrix(t.info, t.routine, t.ncp);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_FALSE(base.empty());
        for (const triple& x : base) EXPECT_TRUE(std::isfinite(x.value)) << x;
        EXPECT_EQ(bits(store()), bits(base));
    }
}

// The routines of the E_zQSGW equations and of E_zQGRDr, plain and _VIR,
// over set 11 and set 1 (E_zQGRD_VIRr computes E_zQGRDm's values, which are
// E_zQGRDr's with its own weight), on varied data (every coefficient its own values,
// the _VIR weights other than the plain ones): each row holds exactly the
// entries that the evaluation written apart predicts from the mappings, the
// rows, links and columns, in the model's own precision, bit for bit; with
// keep-zeros on, also the zero entries; with the right-hand side formed, not
// the columns marked "x". The evaluation in long double agrees with the
// model's single- and double-precision steps within their rounding.
class EqGroup5to7BReferenceTest : public EqGroup5to7BTest {
protected:
    static constexpr int kCells = 3, kLandTypes = 2, kRegions = 2, kMarkets = 2, kG0 = 2;
    const std::vector<int> region = {1, 2, 1};  // c00001
    const std::vector<int> market = {2, 1, 1};  // c00041

    void SetUp() override {
        EqGroup5to7BTest::SetUp();
        for (const int csno : kReal) {
            std::vector<float> v(value_count(csno));
            for (std::size_t i = 0; i < v.size(); ++i) {
                const double u =
                    std::fmod(0.6180339887 * static_cast<double>(csno) + 0.4142135 * static_cast<double>(i), 1.0);
                v[i] = static_cast<float>(0.35 + 0.9 * u);
            }
            give(csno, v);
            d.values[csno] = v;
        }
        d.cells = kCells;
        give_integers(1, region);
        give_integers(41, market);
    }

    enum class variable { water, pcrop, qcrop };
    struct routine_case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        bool sgw;        // E_zQSGW, else E_zQGRDr
        bool by_region;  // rows over set 1 linked by c00001, else over set 11 by c00041
        variable var;
        ref::weights w;
    };

    // The predicted rows: the first pass over (g, l), l outer, then the
    // second pass into (g, g0), or one pass into c00041(g); each value, rounded
    // to single, merged into the row's entry of its column in single
    // precision; a zero dropped unless kept; a masked column dropped.
    std::vector<triple> predict(const routine_case& c, bool kzc, const std::vector<int>& masked) const {
        std::vector<triple> out;
        const int rows = c.by_region ? kRegions : kMarkets;
        for (int row = 1; row <= rows; ++row) {
            const std::size_t first = out.size();
            const auto add = [&](int col, float v) {
                if ((v == 0.0F && !kzc) || std::find(masked.begin(), masked.end(), col) != masked.end()) return;
                for (std::size_t k = first; k < out.size(); ++k) {
                    if (out[k].col == col) {
                        out[k].value = v + out[k].value;
                        return;
                    }
                }
                out.push_back({row, v, col});
            };
            const auto value = [&](int g, int l, bool second) {
                const int link =
                    c.by_region ? region[static_cast<std::size_t>(g - 1)] : market[static_cast<std::size_t>(g - 1)];
                if (link != row) return 0.0F;
                const auto u = ref::evaluate<float, double>(d, g, l, kG0, market[static_cast<std::size_t>(g - 1)], c.w);
                double x = 0.0;
                switch (c.var) {
                    case variable::water:
                        x = c.sgw ? (second ? u.sgw_second : u.sgw_first) : (second ? u.grd_second : u.grd_first);
                        break;
                    case variable::pcrop:
                        x = c.sgw ? u.sgw_pcrop : u.grd_pcrop;
                        break;
                    case variable::qcrop:
                        x = c.sgw ? u.sgw_qcrop : u.grd_qcrop;
                        break;
                }
                return static_cast<float>(x);
            };
            if (c.var == variable::water) {
                for (int l = 1; l <= kLandTypes; ++l) {
                    for (int g = 1; g <= kCells; ++g) add(g + (l - 1) * kCells, value(g, l, false));
                }
                for (int g = 1; g <= kCells; ++g) add(g + (kG0 - 1) * kCells, value(g, kG0, true));
            } else {
                for (int g = 1; g <= kCells; ++g) add(market[static_cast<std::size_t>(g - 1)], value(g, kG0, false));
            }
        }
        return out;
    }

    // The eighteen routines of E_zQSGWm, E_zQGRDr, E_zQSGWr and their _VIR
    // forms.
    static std::vector<routine_case> all_cases() {
        constexpr ref::weights plain{126, 127, 128, 190};
        constexpr ref::weights vir{129, 130, 131, 191};
        using v = variable;
        const std::vector<routine_case> cases = {
            {k351, model::brantel::s00351, true, false, v::water, plain},
            {k352, model::brantel::s00352, true, false, v::pcrop, plain},
            {k353, model::brantel::s00353, true, false, v::qcrop, plain},
            {k355, model::brantel::s00355, false, true, v::water, plain},
            {k356, model::brantel::s00356, false, true, v::pcrop, plain},
            {k357, model::brantel::s00357, false, true, v::qcrop, plain},
            {k363, model::brantel::s00363, true, true, v::water, plain},
            {k364, model::brantel::s00364, true, true, v::pcrop, plain},
            {k365, model::brantel::s00365, true, true, v::qcrop, plain},
            {k375, model::brantel::s00375, true, false, v::water, vir},
            {k376, model::brantel::s00376, true, false, v::pcrop, vir},
            {k377, model::brantel::s00377, true, false, v::qcrop, vir},
            {k379, model::brantel::s00379, false, true, v::water, vir},
            {k380, model::brantel::s00380, false, true, v::pcrop, vir},
            {k381, model::brantel::s00381, false, true, v::qcrop, vir},
            {k387, model::brantel::s00387, true, true, v::water, vir},
            {k388, model::brantel::s00388, true, true, v::pcrop, vir},
            {k389, model::brantel::s00389, true, true, v::qcrop, vir},
        };
        return cases;
    }

    static constexpr std::int32_t kColumns = 16;

    ref::data d;
};

TEST_F(EqGroup5to7BReferenceTest, EntriesAreTheTermTablesValuesBitForBit) {
    const std::vector<routine_case> cases = all_cases();
    struct Mode {
        bool kzc;
        std::vector<int> water_masked, crop_masked;
    };
    const std::vector<Mode> modes = {{false, {}, {}}, {true, {}, {}}, {false, {4, 2}, {1}}};
    for (const Mode& m : modes) {
        for (const routine_case& c : cases) {
            SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) + " kzc " +
                         std::to_string(m.kzc) + " masked " + std::to_string(m.crop_masked.size()));
            memory::jwinc1.kzc = m.kzc;
            const std::vector<int>& masked = c.var == variable::water ? m.water_masked : m.crop_masked;
            if (!masked.empty()) submatrix_harness::mask(masked, kColumns, kColumns);
            const Outcome o = run_submatrix(c.info, c.routine, c.var == variable::water ? 6 : 2);
            ASSERT_FALSE(o.stopped()) << o.message();
            const std::vector<triple> want = predict(c, m.kzc, masked);
            EXPECT_EQ(store(), want);
            EXPECT_EQ(bits(store()), bits(want));
            EXPECT_EQ(count_cell(c.info.ceq, c.info.cvc), static_cast<float>(want.size()));
            memory::jwinc1.fmrhsc = false;
        }
    }
}

// Within a run of their group the routines read one table of terms: every
// entry is still the one predicted, bit for bit, and a second run of the
// group, on other coefficients, reads a table built from those (two passes
// of a multi-step run), whichever routine builds it.
TEST_F(EqGroup5to7BReferenceTest, OneTableOfTermsPerGroupRunFollowsItsCoefficients) {
    const std::vector<routine_case> cases = all_cases();
    for (const bool crop_first : {false, true}) {
        for (const int pass : {1, 2}) {
            if (pass == 2) {
                // Coefficients that only the terms read, at g0 and elsewhere.
                for (const auto& [csno, from] : {std::pair{23, 24}, std::pair{158, 159}, std::pair{26, 29}}) {
                    give(csno, d.values.at(from));
                    d.values[csno] = d.values.at(from);
                }
            }
            const model::brantel::water::zq_table_pass group_run;
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const routine_case& c = cases[crop_first ? cases.size() - 1 - k : k];
                SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) +
                             " pass " + std::to_string(pass));
                const Outcome o = run_submatrix(c.info, c.routine, c.var == variable::water ? 6 : 2);
                ASSERT_FALSE(o.stopped()) << o.message();
                EXPECT_EQ(bits(store()), bits(predict(c, false, {})));
            }
        }
    }
}

// An overflow in the terms of s_QWATGRDgl alone (c00023 the largest float,
// read by the first pass only) is reported after a routine that reads them,
// and not after the crop routines that share their table, whether a crop
// routine built the table or a water routine did.
TEST_F(EqGroup5to7BReferenceTest, SharedTermsRaiseOnlyTheProblemsOfTheTermsARoutineReads) {
    const std::vector<float> c23(d.values.at(23).size(), std::numeric_limits<float>::max());
    give(23, c23);
    d.values[23] = c23;
    const std::vector<routine_case> cases = all_cases();
    const routine_case& water = cases[0];  // E_zQSGWm, s_QWATGRDgl
    const auto crop_routine_reports_nothing = [&](const routine_case& c) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        const std::vector<triple> want = predict(c, false, {});
        base::reset_ieee();
        const Outcome o = run_submatrix(c.info, c.routine, 2);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(o.text().find("arithmetic"), std::string::npos) << o.text();
        EXPECT_EQ(bits(store()), bits(want));
    };
    for (const bool crop_first : {true, false}) {
        SCOPED_TRACE(crop_first ? "table built by p_PCROPm" : "table built by s_QWATGRDgl");
        const model::brantel::water::zq_table_pass group_run;
        if (crop_first) crop_routine_reports_nothing(cases[1]);
        base::reset_ieee();
        const Outcome o = run_submatrix(water.info, water.routine, 6);
        EXPECT_NE(o.text().find("arithmetic overflow"), std::string::npos) << o.text();
        for (const std::size_t k : {1, 2, 4, 5}) crop_routine_reports_nothing(cases[k]);
    }
}

TEST_F(EqGroup5to7BReferenceTest, LongDoubleEvaluationAgrees) {
    constexpr ref::weights plain{126, 127, 128, 190};
    for (int g = 1; g <= kCells; ++g) {
        for (int l = 1; l <= kLandTypes; ++l) {
            const int m = market[static_cast<std::size_t>(g - 1)];
            const auto x = ref::evaluate<float, double>(d, g, l, kG0, m, plain);
            const auto y = ref::evaluate<long double, long double>(d, g, l, kG0, m, plain);
            const std::vector<std::pair<double, long double>> pairs = {
                {x.sgw_first, y.sgw_first}, {x.sgw_second, y.sgw_second}, {x.sgw_pcrop, y.sgw_pcrop},
                {x.sgw_qcrop, y.sgw_qcrop}, {x.grd_first, y.grd_first},   {x.grd_second, y.grd_second},
                {x.grd_pcrop, y.grd_pcrop}, {x.grd_qcrop, y.grd_qcrop}};
            for (std::size_t k = 0; k < pairs.size(); ++k) {
                const long double want = pairs[k].second;
                const long double got = static_cast<float>(pairs[k].first);
                EXPECT_LE(std::fabs(got - want), 2e-5L * std::fabs(want)) << "g " << g << " l " << l << " value " << k;
            }
        }
    }
}

// The p_PCROPm and p_QCROPm rows over set 1 of the G and R branches (plain
// and _VIR): each cell's value is the one its market twin gives it (run with
// one market per cell, c00050 read at the cell's own market), and row r holds
// one entry per market its cells reach, in the order first reached, the
// values of one market summed in single precision in ascending g.
TEST_F(EqGroup5to7BReferenceTest, RegionCropRowsSumTheirCellsInTheirMarketsColumns) {
    using weight_map = std::vector<std::pair<int, int>>;
    struct Pair {
        const submatrix_info& m_info;
        equations::submatrix_routine m_routine;
        const submatrix_info& info;
        equations::submatrix_routine routine;
        weight_map weights;
    };
    const std::vector<Pair> pairs = {
        {k348, model::brantel::s00348, k360, model::brantel::s00360, {}},
        {k349, model::brantel::s00349, k361, model::brantel::s00361, {}},
        {k344, model::brantel::s00344, k380, model::brantel::s00380, {{126, 129}}},
        {k345, model::brantel::s00345, k381, model::brantel::s00381, {{126, 129}}},
        {k348, model::brantel::s00348, k384, model::brantel::s00384, {{127, 130}}},
        {k349, model::brantel::s00349, k385, model::brantel::s00385, {{127, 130}}},
    };
    const std::vector<float>& c50 = d.values.at(50);
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.info.equation_name) + " " + std::string(p.info.variable_name));
        // Each cell's value: the market twin with cell g alone in market g.
        sizes({{11, kCells}});
        give_integers(41, {1, 2, 3});
        std::vector<float> own_market_c50;
        for (const int m : market) own_market_c50.push_back(c50[static_cast<std::size_t>(m - 1)]);
        give(50, own_market_c50);
        for (const auto& [plain, vir] : p.weights) give(plain, d.values.at(vir));
        const Outcome om = run_submatrix(p.m_info, p.m_routine, kCells);
        ASSERT_FALSE(om.stopped()) << om.message();
        std::vector<float> u(kCells, 0.0F);
        for (const triple& t : store()) {
            ASSERT_EQ(t.row, t.col);
            u[static_cast<std::size_t>(t.row - 1)] = t.value;
        }
        for (std::size_t g = 0; g < u.size(); ++g) EXPECT_NE(u[g], 0.0F) << "cell " << g + 1;
        // The rows over set 1, the plain weights no longer those values.
        sizes({{11, kMarkets}});
        give_integers(41, market);
        give(50, c50);
        for (const auto& [plain, vir] : p.weights) {
            std::vector<float> other = d.values.at(plain);
            for (float& x : other) x = 3.0F - x;
            give(plain, other);
        }
        const Outcome o = run_submatrix(p.info, p.routine, kMarkets);
        ASSERT_FALSE(o.stopped()) << o.message();
        std::vector<triple> want;
        for (int r = 1; r <= kRegions; ++r) {
            const std::size_t first = want.size();
            for (int g = 1; g <= kCells; ++g) {
                if (region[static_cast<std::size_t>(g - 1)] != r) continue;
                const int col = market[static_cast<std::size_t>(g - 1)];
                const float x = u[static_cast<std::size_t>(g - 1)];
                const auto at = std::find_if(want.begin() + static_cast<std::ptrdiff_t>(first), want.end(),
                                             [&](const triple& t) { return t.col == col; });
                if (at == want.end()) {
                    want.push_back({r, x, col});
                } else {
                    at->value = x + at->value;
                }
            }
        }
        EXPECT_EQ(bits(store()), bits(want));
        for (const auto& [plain, vir] : p.weights) give(plain, d.values.at(plain));
    }
}

// The variable gated off (smnd "n") or no equations built (doeq false): the
// routine hands nothing over and leaves its count cell as it was. No cells
// in set 6: every routine runs its rows without an entry and counts 0.
TEST_F(EqGroup5to7BReferenceTest, GatesAndNoCellsGiveNoEntries) {
    struct Gated {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        std::int32_t ncp;
    };
    const std::vector<Gated> routines = {
        {k351, model::brantel::s00351, 6}, {k356, model::brantel::s00356, 2}, {k361, model::brantel::s00361, 2},
        {k363, model::brantel::s00363, 6}, {k375, model::brantel::s00375, 6}, {k380, model::brantel::s00380, 2},
        {k383, model::brantel::s00383, 6}, {k389, model::brantel::s00389, 2},
    };
    for (const Gated& r : routines) {
        SCOPED_TRACE(std::string(r.info.equation_name) + " " + std::string(r.info.variable_name));
        for (const bool smnd_off : {true, false}) {
            count_cell(r.info) = 7.0F;
            model_tables::vc.smnd(r.info.v) = smnd_off ? 'n' : 'y';
            ectx.doeq = smnd_off;
            memory::kymnz.eqnz = 0;
            const Outcome o = run([&] {
                std::string errmes(70, ' ');
                equations::submatrix(r.info, r.routine, ectx, errmes);
            });
            ASSERT_FALSE(o.stopped()) << o.message();
            EXPECT_EQ(memory::kymnz.eqnz, 0);
            EXPECT_EQ(count_cell(r.info), 7.0F);
        }
        ectx.doeq = true;
    }
    sizes({{6, 0}});
    for (const int csno : kReal) set_all(csno, 0.5F);
    give_integers(1, {});
    give_integers(41, {});
    for (const Gated& r : routines) {
        SCOPED_TRACE(std::string(r.info.equation_name) + " " + std::string(r.info.variable_name) + " no cells");
        count_cell(r.info) = 7.0F;
        const Outcome o = run_submatrix(r.info, r.routine, r.ncp);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(memory::kymnz.eqnz, 0);
        EXPECT_EQ(count_cell(r.info), 0.0F);
    }
}

// A market outside set 11 is a program error naming the mapping, before any
// entry is made.
TEST_F(EqGroup5to7BTest, MarketOutsideItsSetStops) {
    give_integers(41, {1, 3, 1});
    const Outcome o = run_submatrix(k357, model::brantel::s00357, 2);
    ASSERT_TRUE(o.stopped());
    EXPECT_NE(o.message().find("E-Mapping C00041 takes element 2 of set 6 to 3, outside set 11 (1 to 2)"),
              std::string::npos)
        << o.message();
    EXPECT_EQ(memory::kymnz.eqnz, 0);
}

}  // namespace
}  // namespace eqgroup5to7_b_test
