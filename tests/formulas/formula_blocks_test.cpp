// A formula's per-cell loop cut into blocks on the threads reports exactly
// what the same loop gives in one block: the first failing element in
// element order, whichever block found it, the error code, the operands and
// indices of the report, the zero-by-zero count, a loge stop after the
// records of the blocks before it, the floating-point flags and the values.
// Each case runs the same routine on the same inputs with one block and with
// four blocks of two elements and compares all of that.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/kybas1.h"
#include "formulas/statements.h"
#include "memory/variable_lists.h"
#include "model/model_procedures.h"
#include "model/table_storage.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "tests/data/writer_fixture.h"
#include "tests/formulas/group_fixture.h"
#include "models/brantel/identity.h"

namespace formula_blocks_test {
namespace {

using formula_group_test::Outcome;
using formula_group_test::values_of;
using formulas::formula_state;
using formulas::statement_info;

// G has eight elements: four blocks of two. A display of OUT gives the run an
// action.
const char* const kModel = R"(set 1 G from=list elements=g1,g2,g3,g4,g5,g6,g7,g8
coef 1 NUM type=r args=1 computed=none
coef 2 DEN type=r args=1 computed=none
coef 3 ARG type=r args=1 computed=none
coef 4 EXPO type=r args=1 computed=none
coef 5 OUT type=r args=1 computed=all
coef 6 MAP type=i args=1 computed=none domain=1 codomain=1
stmt 1 kind=st tbn=1
stmt 2 kind=fm tbn=1 coefs=5,1,2,3,4
stmt 3 kind=ds tbn=1 coefs=5
display 1 coef=5
)";

constexpr std::int32_t kG = 1;
constexpr std::int32_t kNum = 1, kDen = 2, kArg = 3, kExpo = 4, kOut = 5, kMap = 6;
constexpr statement_info kFormula{2, 1, "OUT", 30, false, true};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// How many blocks the routine's loop is cut into.
int g_blocks = 1;

// OUT(g) = NUM(g) / DEN(g) + NUM(g) ^ EXPO(g) + LOGE(ARG(g)).
void out_formula(formula_state& f) {
    auto out = f.real(kOut);
    const auto num = f.real(kNum);
    const auto den = f.real(kDen);
    const auto arg = f.real(kArg);
    const auto expo = f.real(kExpo);
    f.cell_blocks(f.size(kG), g_blocks, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t g = first; g <= last; ++g) {
            const auto k = static_cast<std::size_t>(g - 1);
            const double q = f.divide(num[k], den[k], 1, {{"g", kG, g}});
            const double p = f.power(num[k], expo[k], 2, {{"g", kG, g}});
            const double l = f.loge(arg[k], 3, {{"g", kG, g}});
            out[k] = formula_state::stored(q + p + l);
        }
    });
}

// OUT(g) = NUM(MAP(g)) / DEN(g).
void mapped_formula(formula_state& f) {
    auto out = f.real(kOut);
    const auto num = f.real(kNum);
    const auto den = f.real(kDen);
    f.fetch_mapping(kMap);
    f.cell_blocks(f.size(kG), g_blocks, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t g = first; g <= last; ++g) {
            const auto k = static_cast<std::size_t>(g - 1);
            const auto m = static_cast<std::size_t>(f.mapped(kMap, g, kG) - 1);
            out[k] = formula_state::stored(f.divide(num[m], den[k], 1, {{"g", kG, g}}));
        }
    });
}

class one_formula_model final : public model::table_storage {
public:
    const model::model_identity& identity() const override { return model::brantel::brantel_identity; }
    std::int32_t formula_groups() const override { return 0; }
};

// Everything a run of the routine leaves that a user or a later step sees.
struct seen {
    Outcome outcome;
    base::aritherror_module error;
    int flags = 0;
    std::vector<float> out;
};

class FormulaBlocksTest : public formula_group_test::group_helpers<data_test::WriterFixture> {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_run(kModel, ""));
        model::register_model_procedures(std::make_unique<one_formula_model>());
        set_run_time(true, true, true);
        begin_preliminary_pass();
        const Outcome sets = run_statements(1, 1);
        ASSERT_FALSE(sets.stopped()) << sets.message();
        ctx.axtun = files::kyun1.axtun;
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
        run_files::kyrun1.rcpueachact = false;
        base::zvbas1_variables.arithmeticproblemfatal = true;
        flags('y');
    }

    struct inputs {
        std::vector<float> num = std::vector<float>(8, 1.0F);
        std::vector<float> den = std::vector<float>(8, 2.0F);
        std::vector<float> arg = std::vector<float>(8, 1.0F);
        std::vector<float> expo = std::vector<float>(8, 1.0F);
    };

    seen run_with(int blocks, const inputs& in) {
        give(kNum, in.num);
        give(kDen, in.den);
        give(kArg, in.arg);
        give(kExpo, in.expo);
        give(kOut, std::vector<float>(8, 9.0F));
        memory::jwinc1.zdzval = 0.25F;
        memory::jwinc1.ndzval = 0.0F;
        memory::jwinc1.echo1 = true;
        base::aritherror.reset();
        base::reset_ieee();
        std::feclearexcept(FE_ALL_EXCEPT);
        g_blocks = blocks;
        seen s;
        s.outcome = run_routine(kFormula, out_formula, 'y');
        s.flags = std::fetestexcept(FE_ALL_EXCEPT);
        s.error = base::aritherror;
        s.out = values_of(kOut);
        return s;
    }
};

// The lines a run shows.
std::string report_lines(const Outcome& o) {
    std::string lines;
    for (const std::string& line : o.lines) lines += line + "\n";
    return lines;
}

void expect_same_record(const base::aritherror_module& a, const base::aritherror_module& b, const char* what) {
    EXPECT_EQ(a.errordivno, b.errordivno) << what;
    EXPECT_EQ(a.errorpowerno, b.errorpowerno) << what;
    EXPECT_EQ(a.errorlogeno, b.errorlogeno) << what;
    EXPECT_EQ(a.numactiveind, b.numactiveind) << what;
    EXPECT_EQ(a.errorindname, b.errorindname) << what;
    EXPECT_EQ(a.errorindsetno, b.errorindsetno) << what;
    EXPECT_EQ(a.errorindval, b.errorindval) << what;
    EXPECT_EQ(a.errorrval1, b.errorrval1) << what;
    EXPECT_EQ(a.errorrval2, b.errorrval2) << what;
}

TEST_F(FormulaBlocksTest, FourBlocksReportWhatOneBlockReports) {
    struct Case {
        const char* what;
        inputs in;
        int failing_g;      // the element the report names; 0: none
        const char* stop;   // the start of the stop's text, or nullptr
        int computed;       // how many leading elements the stopped run computed
    };
    const auto with = [](auto change) {
        inputs in;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"no failure, zero by zero in blocks 1 and 4",
         with([](inputs& in) { in.num[1] = in.den[1] = in.num[6] = in.den[6] = 0.0F; }), 0, nullptr, 8},
        {"a division failure in block 3 only", with([](inputs& in) {
             in.num[5] = 7.0F;
             in.den[5] = 0.0F;
         }),
         6, "E-Unexpected division of nonzero by zero", 8},
        {"division failures in blocks 2 and 4", with([](inputs& in) {
             in.num[2] = 5.0F;
             in.den[2] = 0.0F;
             in.num[7] = 9.0F;
             in.den[7] = 0.0F;
         }),
         3, "E-Unexpected division of nonzero by zero", 8},
        {"a power failure in block 2 before a division failure in block 3", with([](inputs& in) {
             in.num[3] = 0.0F;
             in.expo[3] = -1.0F;
             in.num[4] = 4.0F;
             in.den[4] = 0.0F;
         }),
         4, nullptr, 8},
        {"a loge failure in block 4 after a division failure in block 1", with([](inputs& in) {
             in.num[1] = 3.0F;
             in.den[1] = 0.0F;
             in.arg[6] = -1.0F;
         }),
         7, "E-loge of zero or of a negative number", 6},
        {"a loge failure in block 2 before a division failure in block 4", with([](inputs& in) {
             in.arg[2] = 0.0F;
             in.num[7] = 2.0F;
             in.den[7] = 0.0F;
         }),
         3, "E-loge of zero or of a negative number", 2},
        {"a NaN in block 3 and a loge failure in block 4", with([](inputs& in) {
             in.den[4] = kNaN;
             in.arg[7] = -2.0F;
         }),
         8, "E-loge of zero or of a negative number", 7},
        {"a loge failure in block 1 and a NaN in block 3", with([](inputs& in) {
             in.arg[0] = -2.0F;
             in.den[4] = kNaN;
         }),
         1, "E-loge of zero or of a negative number", 0},
    };
    // The first run of the process that stops names the Display file and
    // the warnings in its closing lines: one such run first puts that behind.
    (void)run_with(1, cases[1].in);
    for (const Case& c : cases) {
        const seen one = run_with(1, c.in);
        const seen four = run_with(4, c.in);
        // The run with one block is the plain loop: its own outcome first.
        if (c.stop != nullptr) {
            EXPECT_EQ(one.outcome.exit_code(), 1) << c.what;
            EXPECT_EQ(one.outcome.message().rfind(c.stop, 0), 0U) << c.what << ": " << one.outcome.message();
        } else if (c.failing_g == 0) {
            EXPECT_FALSE(one.outcome.stopped()) << c.what << ": " << one.outcome.message();
        }
        if (c.failing_g != 0) {
            EXPECT_EQ(one.error.errorindval[1], c.failing_g) << c.what;
        }
        // Four blocks: the same report, the same lines, the same flags.
        EXPECT_EQ(four.outcome.exit_code(), one.outcome.exit_code()) << c.what;
        EXPECT_EQ(four.outcome.message(), one.outcome.message()) << c.what;
        EXPECT_EQ(report_lines(four.outcome), report_lines(one.outcome)) << c.what;
        EXPECT_EQ(four.flags, one.flags) << c.what;
        expect_same_record(four.error, one.error, c.what);
        // The values: all of them, or those computed before the stop.
        for (int k = 0; k < c.computed; ++k) {
            EXPECT_EQ(std::isnan(four.out[k]), std::isnan(one.out[k])) << c.what << ", element " << k + 1;
            if (!std::isnan(one.out[k])) {
                EXPECT_EQ(four.out[k], one.out[k]) << c.what << ", element " << k + 1;
            }
        }
    }
}

// A mapping value outside its set found in a late block stops the run as the
// plain loop does, after a division failure that an earlier block found.
TEST_F(FormulaBlocksTest, ABadMappingValueInALateBlockStopsAsInOneBlock) {
    std::vector<float> den(8, 2.0F);
    den[1] = 0.0F;
    std::vector<std::int32_t> map = {1, 2, 3, 4, 5, 6, 7, 8};
    map[6] = 9;
    std::vector<seen> runs;
    for (const int blocks : {1, 4}) {
        give(kNum, std::vector<float>(8, 1.0F));
        give(kDen, den);
        give_integers(kMap, map);
        give(kOut, std::vector<float>(8, 9.0F));
        base::aritherror.reset();
        g_blocks = blocks;
        seen s;
        s.outcome = run_routine(kFormula, mapped_formula, 'y');
        s.error = base::aritherror;
        runs.push_back(std::move(s));
    }
    const Outcome& one = runs[0].outcome;
    EXPECT_EQ(one.exit_code(), 4);
    EXPECT_EQ(one.message(), "E-Mapping MAP sends position 7 to 9, not a position of set 'G'");
    EXPECT_EQ(runs[1].outcome.exit_code(), one.exit_code());
    EXPECT_EQ(runs[1].outcome.message(), one.message());
    expect_same_record(runs[1].error, runs[0].error, "bad mapping");
}

// The zero-by-zero note counts the divisions of every block.
TEST_F(FormulaBlocksTest, TheZeroByZeroNoteCountsEveryBlock) {
    inputs in;
    for (const int k : {0, 3, 4, 7}) in.num[k] = in.den[k] = 0.0F;
    const seen four = run_with(4, in);
    ASSERT_FALSE(four.outcome.stopped()) << four.outcome.message();
    EXPECT_NE(four.outcome.text().find("(Number of ZERO DIVIDED BY ZERO operations was 4.)"), std::string::npos)
        << four.outcome.text();
    // 0 / 0 gives zdzval, 0 ^ 1 is 0 and loge(1) is 0; the others 1 / 2 + 1.
    EXPECT_EQ(four.out, (std::vector<float>{0.25F, 1.5F, 1.5F, 0.25F, 0.25F, 1.5F, 1.5F, 0.25F}));
}

}  // namespace
}  // namespace formula_blocks_test
