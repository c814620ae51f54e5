// Rows of a submatrix computed in blocks on the threads are filed as a walk
// of the rows on one thread files them: the LHS store and the E2K overflow
// in row order, merged columns added in the order a row gives its terms, and
// the first non-finite entry, the first zero divisor and the first program
// error in row order, whichever block met them. Each case runs one routine
// on one block and on four (300 rows, passes of 16 rows in four blocks of
// four) and checks both against values worked out from the routine's rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "base/non_finite.h"
#include "equations/submatrix_runtime.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "run_files/pass_state.h"
#include "tests/equations/filing_fixture.h"

namespace submatrix_rows_test {
namespace {

using equations::equation_call;
using equations::row_builder;
using equations::submatrix_info;
using equations::submatrix_state;
using filing_test::triple;

constexpr std::int32_t kRows = 300;
constexpr std::int32_t kColumns = 40;
constexpr std::int32_t kRowbf = 1000;
constexpr std::int32_t kColbf = 7;
constexpr std::int32_t kStore = 1000;  // the rest of the 3,600 entries go to the E2K file
constexpr std::int32_t kTerms = 12;

constexpr submatrix_info kPlain{1, 31, 1, 1, 1, "E_one", "x", false};
constexpr submatrix_info kMerged{1, 31, 1, 1, 1, "E_one", "x", true};

// Term k of row r: its column and value. With merged columns, terms 0, 4
// and 8 fall on one column, where 2^24, then 1, then 1 add to 2^24 in single
// precision (1 + 1 + 2^24 would give 2^24 + 2).
std::int32_t term_column(std::int32_t r, std::int32_t k, bool merged) {
    if (merged && k % 4 == 0) return r % kColumns + 1;
    return (r * 7 + k * 3) % kColumns + 1;
}
float term_value(std::int32_t r, std::int32_t k, bool merged) {
    if (merged && k % 4 == 0) return k == 0 ? 16777216.0F : 1.0F;
    return static_cast<float>(r) + static_cast<float>(k) / 16.0F;
}

// What one case puts in the rows besides the terms.
struct faults {
    std::vector<std::int32_t> nan_rows, inf_rows;          // a non-finite entry in column 5
    std::vector<std::int32_t> zero_rows;                   // a zero divisor, divno = the row
    std::vector<std::int32_t> beyond_rows;                 // an entry in column 40 + row
};

int g_blocks = 1;
bool g_merged = false;
faults g_faults;

bool listed(const std::vector<std::int32_t>& rows, std::int32_t r) {
    for (const std::int32_t x : rows) {
        if (x == r) return true;
    }
    return false;
}

void routine(submatrix_state& s) {
    s.rows(1, kRows, g_blocks, [](row_builder& b, std::int32_t r) {
        for (std::int32_t k = 0; k < kTerms; ++k) b.entry(term_column(r, k, g_merged), term_value(r, k, g_merged));
        if (listed(g_faults.nan_rows, r)) b.entry(5, std::numeric_limits<float>::quiet_NaN());
        if (listed(g_faults.inf_rows, r)) b.entry(5, std::numeric_limits<float>::infinity());
        if (listed(g_faults.zero_rows, r)) b.entry(6, b.divide(2.0F, 0.0F, r, {{"r", 1, r}}));
        if (listed(g_faults.beyond_rows, r)) b.entry(kColumns + r, 1.0F);
    });
}

// The triples the rows 1 to last give, in filing order, from the rule above.
std::vector<triple> expected(std::int32_t last, bool merged, const faults& f) {
    std::vector<triple> out;
    for (std::int32_t r = 1; r <= last; ++r) {
        std::vector<triple> row;
        const auto put = [&](std::int32_t j, float x) {
            for (triple& t : row) {
                if (merged && t.col == kColbf + j) {
                    t.value += x;
                    return;
                }
            }
            row.push_back({x, kRowbf + r, kColbf + j});
        };
        for (std::int32_t k = 0; k < kTerms; ++k) put(term_column(r, k, merged), term_value(r, k, merged));
        if (listed(f.nan_rows, r)) put(5, std::numeric_limits<float>::quiet_NaN());
        if (listed(f.inf_rows, r)) put(5, std::numeric_limits<float>::infinity());
        if (listed(f.zero_rows, r)) put(6, 1.0F);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Bits compared, so that NaN equals NaN.
std::vector<std::uint32_t> bits(const std::vector<triple>& t) {
    std::vector<std::uint32_t> out;
    for (const triple& x : t) {
        out.push_back(std::bit_cast<std::uint32_t>(x.value));
        out.push_back(static_cast<std::uint32_t>(x.row));
        out.push_back(static_cast<std::uint32_t>(x.col));
    }
    return out;
}

class SubmatrixRowsTest : public filing_test::FilingTest {
protected:
    void SetUp() override {
        FilingTest::SetUp();
        reset_tables();
        auto& vc = model_tables::vc;
        vc.smnd.allocate(1, 'y');
        vc.ncp.allocate(1, kColumns);
        vc.colbf.allocate(1, kColbf);
        auto& eq = model_tables::eq;
        eq.rowbf.allocate(1, kRowbf);
        eq.numceq = 1;
        eq.ceqrinfo.allocate(1, -1.0F);
        auto& b = memory::jwinc5b;
        b.mco = 64;
        b.ent.allocate(64);
        b.icn.allocate(64);
        b.adr.allocate(kColumns);
        b.lrw.allocate(kColumns);
        make_store(kStore, kStore, kStore);
        ctx.doeq = true;
        ctx.ewkun = filing_test::ewk_unit;
    }
    void TearDown() override {
        reset_tables();
        FilingTest::TearDown();
    }
    static void reset_tables() {
        model_tables::reset_set_tables();
        model_tables::reset_coefficient_tables();
        model_tables::reset_eq_group();
        memory::reset_work_arrays();
        run_files::kyrun1.reset();
        reset_run();
    }
    static void reset_run() {
        run_capture::reset_run();
        base::aritherror.reset();
        base::reset_ieee();
        base::zvbas1_variables.numberarithmeticproblemsfound = 0;
        g_blocks = 1;
        g_merged = false;
        g_faults = {};
    }

    // What a user and the next steps of the run see of one routine call.
    struct outcome {
        std::vector<std::uint32_t> filed;  // the store, then the E2K file
        std::int32_t eqnz = 0;  // entries filed, in the store or past it
        float count = 0.0F;
        std::vector<std::string> terminal;
        int exit_code = 0;
        std::string stop;
        std::int32_t divno = 0, divrow = 0;
    };
    outcome run(int blocks, bool merged, const faults& f) {
        reset_run();
        errmes.assign(70, ' ');
        memory::kymnz.eqnz = 0;
        // An empty E2K file for each run.
        EXPECT_EQ(files::close_unit(filing_test::e2k_unit, files::close_status::remove), files::io_ok);
        open(filing_test::e2k_unit, "e2k.wk");
        g_blocks = blocks;
        g_merged = merged;
        g_faults = f;
        base::zvbas1_variables.arithmeticproblemfatal = false;
        const auto out = run_capture::capture(
            [&] { equations::equation("E_one", {equation_call::computed(merged ? kMerged : kPlain, routine)}, ctx, errmes); });
        outcome o;
        std::vector<triple> all = stored(std::min(memory::kymnz.eqnz, memory::kymnz.minmmnz));
        const std::vector<triple> over = records(filing_test::e2k_unit);
        all.insert(all.end(), over.begin(), over.end());
        o.filed = bits(all);
        o.eqnz = memory::kymnz.eqnz;
        o.count = model_tables::eq.ceqrinfo(1);
        o.terminal = out.terminal;
        if (out.end) {
            o.exit_code = out.end->exit_code;
            o.stop = out.end->message;
        }
        o.divno = base::aritherror.errordivno;
        o.divrow = base::aritherror.errorindval[1];
        return o;
    }

    model::equation_group_context ctx;
    std::string errmes = std::string(70, ' ');
};

bool has_text(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_F(SubmatrixRowsTest, BlocksFileWhatOneThreadFiles) {
    struct Case {
        const char* name;
        bool merged;
        faults f;
        std::int32_t filed_rows;   // rows filed before the run stops, or all
        int exit_code;
        std::string report;        // a text the terminal or the stop shows
        std::int32_t divno;        // the zero divisor recorded (0: none)
    };
    const std::vector<Case> cases = {
        {"plain rows over the store and the E2K file", false, {}, kRows, 0, "", 0},
        {"merged columns in each row's order", true, {}, kRows, 0, "", 0},
        // With 4 blocks the first pass takes rows 1 to 64, 16 to a block, and
        // the second, sized by the entries per row, rows 65 to 300 in blocks
        // of 59: 65-123, 124-182, 183-241 and 242-300.
        // rows 130 and 250: blocks 2 and 4 of the second pass
        {"first non-finite entry in row order", false, {{130}, {250}, {}, {}}, kRows, 0,
         "The LHS entry in row 130 of equation \"E_one\"", 0},
        // rows 250 and 130: blocks 4 and 2 of that pass
        {"first zero divisor in row order", false, {{}, {}, {250, 130}, {}}, kRows, 1, "", 130},
        // rows 190 and 130: blocks 3 and 2 of the second pass; the zero
        // divisor of row 60, in the first pass, comes before
        {"first program error in row order", false, {{}, {}, {60}, {190, 130}}, 129, 4,
         "E-Column 170 of submatrix for variable x in equation E_one is outside 1 to 40", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> want = bits(expected(c.filed_rows, c.merged, c.f));
        for (const int blocks : {1, 4}) {
            SCOPED_TRACE(blocks);
            const outcome o = run(blocks, c.merged, c.f);
            EXPECT_EQ(o.filed, want);
            EXPECT_EQ(o.eqnz, static_cast<std::int32_t>(want.size() / 3));
            EXPECT_EQ(o.exit_code, c.exit_code) << o.stop;
            if (!c.report.empty()) {
                EXPECT_TRUE(has_text(o.terminal, c.report) || o.stop == c.report) << c.report;
            }
            EXPECT_EQ(o.divno, c.divno);
            if (c.divno != 0) {
                EXPECT_EQ(o.divrow, c.divno);
            }
            if (c.exit_code == 0) {
                EXPECT_EQ(o.count, static_cast<float>(want.size() / 3));
            }
        }
    }
}

}  // namespace
}  // namespace submatrix_rows_test
