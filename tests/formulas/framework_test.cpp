// The formula-group framework on a small model of the tests' own, registered
// through the model's formula-group entry point: the driver elements (echo
// lines, flags, the first-pass gate, division defaults, set formulas, the
// range check) and the frame every statement routine runs in (division and
// LOGE rules, arithmetic-problem checks, checked positions). Expected values
// are worked out by hand.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "data/components.h"
#include "files/program_files.h"
#include "formulas/statements.h"
#include "memory/variable_lists.h"
#include "model/callbacks.h"
#include "model/model_procedures.h"
#include "model/table_storage.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
#include "tests/data/writer_fixture.h"
#include "tests/formulas/group_fixture.h"
#include "models/brantel/identity.h"

namespace formulas_framework_test {
namespace {

using formula_group_test::Outcome;
using formula_group_test::values_of;
using formulas::formula_state;
using formulas::statement_info;

// G has three elements, L two; TOP is the second of L. MAP sends G into L;
// PICKED holds the elements of G that MAP sends to TOP, its flags kept in the
// room of subset 2. TOT must not be negative; a display of it gives the run
// an action.
const char* const kTinyModel = R"(set 1 G from=list elements=g1,g2,g3
set 2 L from=list elements=l1,l2
set 3 TOP from=list elements=l2
set 4 PICKED from=condition big=1 room=2
subset 1 small=3 big=2 kind=e
subset 2 small=4 big=1 kind=f
coef 1 MAP type=i args=1 computed=none domain=1 codomain=2
coef 2 NUM type=r args=1,2 computed=none
coef 3 DEN type=r args=1,2 computed=none
coef 4 SHR type=r args=1,2 computed=all
coef 5 TOT type=r args=1 computed=all rangetest=y range="GE0"
stmt 1..3 kind=st tbn=1
stmt 4 kind=ss tbn=1
stmt 5 kind=fm tbn=1 coefs=4,2,3
stmt 6 kind=fm tbn=2 coefs=5,2,1
stmt 7 kind=st tbn=4
stmt 8 kind=fm tbn=3 coefs=-1,1
stmt 9 kind=ss tbn=2
stmt 10 kind=ds tbn=1 coefs=5
display 1 coef=5
)";

constexpr std::int32_t kG = 1, kL = 2;
constexpr std::int32_t kMap = 1, kNum = 2, kDen = 3, kShr = 4, kTot = 5;

constexpr statement_info kShare{5, 1, "SHR", 40, false, true};
constexpr statement_info kShareNoDefault{5, 1, "SHR", 40, false, false};
constexpr statement_info kTotal{6, 2, "TOT", 41, false, false};
constexpr statement_info kPicked{8, 3, "PICKED", 42, true, false};

// What the routines saw, for the tests to read: how often TOT's routine ran,
// and the name at the top of the call stack inside each routine.
int g_total_runs = 0;
std::string g_total_stack_top, g_picked_stack_top;

// SHR(g, l) = NUM(g, l) / DEN(g, l), l outermost.
void share(formula_state& f) {
    auto shr = f.real(kShr);
    const auto num = f.real(kNum);
    const auto den = f.real(kDen);
    const std::int64_t ng = f.size(kG);
    for (std::int64_t l = 1; l <= f.size(kL); ++l) {
        for (std::int64_t g = 1; g <= ng; ++g) {
            const auto k = static_cast<std::size_t>((g - 1) + (l - 1) * ng);
            shr[k] = formula_state::stored(f.divide(num[k], den[k], 1, {{"g", kG, g}, {"l", kL, l}}));
        }
    }
}

// TOT(g) = NUM(g, MAP(g)).
void total(formula_state& f) {
    ++g_total_runs;
    g_total_stack_top = base::callinfo_name(base::callinfo_depth());
    auto tot = f.real(kTot);
    const auto num = f.real(kNum);
    const std::int64_t ng = f.size(kG);
    for (std::int64_t g = 1; g <= ng; ++g) {
        const std::int64_t l = f.mapped(kMap, g, kL);
        tot[static_cast<std::size_t>(g - 1)] = num[static_cast<std::size_t>((g - 1) + (l - 1) * ng)];
    }
}

// TOT(g) = LOGE(NUM(g, e[1])).
void log_total(formula_state& f) {
    auto tot = f.real(kTot);
    const auto num = f.real(kNum);
    const std::int64_t ng = f.size(kG);
    const std::int64_t l = f.element(1);
    for (std::int64_t g = 1; g <= ng; ++g) {
        const double arg = num[static_cast<std::size_t>((g - 1) + (l - 1) * ng)];
        tot[static_cast<std::size_t>(g - 1)] = formula_state::stored(f.loge(arg, 1, {{"g", kG, g}}));
    }
}

// PICKED: the elements of G that MAP sends to TOP.
void picked(formula_state& f) {
    g_picked_stack_top = base::callinfo_name(base::callinfo_depth());
    formulas::membership_flags(f, 2, 1, kG, kMap);
}

// The model's one formula group, in model order.
void tiny_group(model::formula_group_context& ctx, std::string& errmes) {
    using namespace formulas;
    set_statement(1, ctx, errmes);
    set_statement(2, ctx, errmes);
    set_statement(3, ctx, errmes);
    subset_statement(4, errmes);
    mapping_check(kMap, errmes);
    division_default(0.25F);
    formula(kShare, /*gated=*/false, share, ctx, errmes);
    formula(kTotal, /*gated=*/true, total, ctx, errmes);
    set_formula(kPicked, picked, ctx, errmes);
    set_statement(7, ctx, errmes);
    subset_statement(9, errmes);
    range_check(ctx, errmes);
}

class tiny_model final : public model::table_storage {
public:
    const model::model_identity& identity() const override { return model::brantel::brantel_identity; }
    std::int32_t formula_groups() const override { return 1; }
    void run_formula_group(std::int32_t group, model::formula_group_context& ctx, std::string& errmes) override {
        if (group != 1) {
            model_procedures::run_formula_group(group, ctx, errmes);
            return;
        }
        tiny_group(ctx, errmes);
    }
};

class FrameworkTest : public formula_group_test::group_helpers<data_test::WriterFixture> {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_run(kTinyModel, ""));
        model::register_model_procedures(std::make_unique<tiny_model>());
        set_run_time(true, true, true);
        begin_preliminary_pass();
        // G, L, TOP and TOP's place in L.
        const Outcome sets = run_statements(1, 4);
        ASSERT_FALSE(sets.stopped()) << sets.message();
        ctx.axtun = files::kyun1.axtun;
        // A model without equations would park what no later statement
        // needs; the tests read the values afterwards.
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
        memory::jwinc1.echo1 = false;
        run_files::kyrun1.rcpueachact = false;
        g_total_runs = 0;
        flags('y');
    }

    // The run set up afresh, for a table of cases that each need a
    // preliminary pass of their own.
    void fresh_run() {
        TearDown();
        SetUp();
    }

    // The run driver's part before the groups of a pass.
    void begin_pass() {
        for (int csno = 1; csno <= model_tables::cs.numcs; ++csno) model_tables::cs.csrangecheckedthisstep(csno) = 'n';
        memory::jwinc1.zdzval = 0.0F;
        memory::jwinc1.ndzval = 0.0F;
        ctx.range_checked = false;
    }

    Outcome run_groups() {
        return run([&] {
            std::string errmes;
            auto& m = model::registered_model_procedures();
            for (std::int32_t group = 1; group <= m.formula_groups(); ++group) m.run_formula_group(group, ctx, errmes);
        });
    }

    static void give_map(const std::vector<std::int32_t>& values) { give_integers(kMap, values); }
    static bool allocated(int csno) { return model_tables::cs.csisallocated(csno); }

    // The preliminary pass over the whole group, with MAP, NUM and DEN given.
    void preliminary_pass(const std::vector<std::int32_t>& map) {
        give_map(map);
        give(kNum, {1, 2, 3, 4, 5, 6});
        give(kDen, {2, 4, 8, 8, 10, 12});
        begin_pass();
        const Outcome o = run_groups();
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    }
};

// ---- the entry point and the driver elements ----------------------------------

TEST_F(FrameworkTest, TheGroupRunsThroughTheEntryPointAndComputesItsFormulas) {
    const int depth = base::callinfo_depth();
    ASSERT_NO_FATAL_FAILURE(preliminary_pass({2, 1, 2}));
    EXPECT_EQ(values_of(kShr), (std::vector<float>{0.5F, 0.5F, 0.375F, 0.5F, 0.5F, 0.5F}));
    // TOT(g) = NUM(g, MAP(g)): NUM(1,2), NUM(2,1), NUM(3,2).
    EXPECT_EQ(values_of(kTot), (std::vector<float>{4, 2, 6}));
    EXPECT_EQ(model_tables::st.ssz(4), 2);  // g1 and g3 go to TOP
    EXPECT_EQ(map_of(2), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(g_total_stack_top, base::pad_to("Coef formula TOT", 32));
    EXPECT_EQ(g_picked_stack_top, base::pad_to("Set formula PICKED", 32));
    EXPECT_EQ(base::callinfo_depth(), depth);

    // A group the model does not have is a program error.
    const Outcome o = run([&] {
        std::string errmes;
        model::registered_model_procedures().run_formula_group(2, ctx, errmes);
    });
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-The model has no formula group 2");
}

TEST_F(FrameworkTest, EchoLinesFollowEcho1AndTheFlag) {
    struct Case {
        bool echo1;
        char flag;
        bool echoed;
        bool computed;
    };
    for (const Case c : {Case{true, 'y', true, true}, Case{true, 'x', false, true}, Case{false, 'y', false, true},
                         Case{true, 'n', false, false}}) {
        ASSERT_NO_FATAL_FAILURE(fresh_run());
        give_map({2, 1, 2});
        give(kNum, {1, 2, 3, 4, 5, 6});
        give(kDen, {2, 4, 8, 8, 10, 12});
        begin_pass();
        memory::jwinc1.echo1 = c.echo1;
        flags(c.flag);
        // The set's statement needs its flags in this pass.
        if (c.flag == 'n') model_tables::ig.doig(kPicked.ig) = 'x';
        const Outcome o = run_groups();
        ASSERT_FALSE(o.stopped()) << o.message();
        const std::string what = std::string("echo1 ") + (c.echo1 ? "on" : "off") + ", flag " + c.flag;
        EXPECT_EQ(o.has_line(" Formula for 'SHR'"), c.echoed) << what << "\n" << o.text();
        EXPECT_EQ(o.has_line(" Formula for 'TOT'"), c.echoed) << what;
        EXPECT_EQ(o.has_line(" Formula for set 'PICKED'"), c.echoed) << what;
        EXPECT_EQ(g_total_runs, c.computed ? 1 : 0) << what;
    }
}

TEST_F(FrameworkTest, FlagNCallsNeitherHooksNorRoutine) {
    give_map({2, 1, 2});
    give(kNum, {1, 2, 3, 4, 5, 6});
    give(kDen, {2, 4, 8, 8, 10, 12});
    ASSERT_FALSE(allocated(kShr));
    model_tables::ig.doig(kShare.ig) = 'n';
    model_tables::ig.doig(kTotal.ig) = 'n';
    begin_pass();
    const Outcome o = run_groups();
    ASSERT_FALSE(o.stopped()) << o.message();
    // The hook before a formula allocates what it writes: not called.
    EXPECT_FALSE(allocated(kShr));
    EXPECT_EQ(g_total_runs, 0);
    // The SET and SUBSET statements ran regardless.
    EXPECT_EQ(model_tables::st.ssz(4), 2);
}

TEST_F(FrameworkTest, TheFirstPassGateIsReadAfreshAtEachFormula) {
    ASSERT_NO_FATAL_FAILURE(preliminary_pass({2, 1, 2}));
    ASSERT_EQ(g_total_runs, 1);
    // Later passes reserve no room for set formulas: the statement choice
    // leaves them off.
    model_tables::ig.doig(kPicked.ig) = 'n';
    memory::jwinc1.echo1 = true;
    struct Case {
        data_test::pass p;
        int runs;
    };
    for (const Case c : {Case{data_test::pass::first_after_preliminary, 1}, Case{data_test::pass::later, 0}}) {
        set_pass(c.p);
        begin_pass();
        g_total_runs = 0;
        const Outcome o = run_groups();
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_EQ(g_total_runs, c.runs);
        EXPECT_EQ(o.has_line(" Formula for 'TOT'"), c.runs == 1);
        EXPECT_TRUE(o.has_line(" Formula for 'SHR'"));
    }
}

TEST_F(FrameworkTest, DivisionDefaultsAreNotAssignedInPostSimulationPasses2And3) {
    struct Case {
        bool pass2, pass3;
        float zdzval;
    };
    for (const Case c : {Case{false, false, 0.25F}, Case{true, false, 0.0F}, Case{false, true, 0.0F}}) {
        run_files::psimmod1.postsimpass2 = c.pass2;
        run_files::psimmod1.postsimpass3 = c.pass3;
        memory::jwinc1.zdzval = 0.0F;
        formulas::division_default(0.25F);
        EXPECT_EQ(memory::jwinc1.zdzval, c.zdzval) << c.pass2 << c.pass3;
    }
}

TEST_F(FrameworkTest, MappingsAreCheckedUnderTheFirstPassGateOnly) {
    give_map({2, 3, 2});  // 3 is not a position of L
    give(kNum, {1, 2, 3, 4, 5, 6});
    give(kDen, {2, 4, 8, 8, 10, 12});
    model_tables::ig.doig(kTotal.ig) = 'n';
    model_tables::ig.doig(kPicked.ig) = 'n';
    set_pass(data_test::pass::later);
    begin_pass();
    const Outcome later = run_groups();
    EXPECT_FALSE(later.stopped()) << later.message();
    set_pass(data_test::pass::first_after_preliminary);
    begin_pass();
    const Outcome first = run_groups();
    EXPECT_EQ(first.message(), "E-Set mapping goes out of range");
    EXPECT_TRUE(first.has_line(" %% The value 3 in position 2 of set mapping 'MAP'")) << first.text();
}

TEST_F(FrameworkTest, PostSimulationPass2AllocatesItsCoefficients) {
    for (const bool pass2 : {false, true}) {
        run_files::psimmod1.postsimpass2 = pass2;
        ok([] {
            std::string errmes;
            formulas::allocate_in_post_simulation_pass2(kTot, errmes);
        });
        EXPECT_EQ(static_cast<bool>(allocated(kTot)), pass2);
    }
}

// ---- the division and LOGE rules ----------------------------------------------

TEST_F(FrameworkTest, ZeroDenominatorsFollowTheDivisionRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        const statement_info* info;
        float zdzval;
        bool echo1;
        float num, den;  // at (g2, l2), the fifth element; the others are 1 / 2
        float want;      // stored at (g2, l2)
        const char* note;  // the note line, or nullptr
        const char* stop;  // the stop, or nullptr
    };
    const Case cases[] = {
        {"zero by zero, default 0.25, echo", &kShare, 0.25F, true, 0, 0, 0.25F,
         "(Number of ZERO DIVIDED BY ZERO operations was 1.)", nullptr},
        {"zero by zero, default 0.5, echo", &kShare, 0.5F, true, 0, 0, 0.5F,
         "(Number of ZERO DIVIDED BY ZERO operations was 1.)", nullptr},
        {"zero by zero, default 0.25, no echo", &kShare, 0.25F, false, 0, 0, 0.25F, nullptr, nullptr},
        {"zero by minus zero", &kShare, 0.25F, false, 0, -0.0F, 0.25F, nullptr, nullptr},
        {"zero by zero in a post-simulation pass", &kShare, 0.0F, false, 0, 0, 0.0F, nullptr, nullptr},
        {"nonzero by zero under the default", &kShare, 0.25F, true, 3, 0, 1.0F, nullptr,
         "E-Unexpected division of nonzero by zero"},
        {"nonzero by minus zero", &kShare, 0.25F, false, -3, -0.0F, 1.0F, nullptr,
         "E-Unexpected division of nonzero by zero"},
        {"zero by zero without a default", &kShareNoDefault, 0.25F, false, 0, 0, 1.0F, nullptr,
         "E-Division by zero"},
        {"NaN denominator", &kShare, 0.25F, false, 3, nan, nan, nullptr, "E-Arithmetic error"},
    };
    for (const Case& c : cases) {
        give(kNum, {1, 1, 1, 1, c.num, 1});
        give(kDen, {2, 2, 2, 2, c.den, 2});
        give(kShr, {9, 9, 9, 9, 9, 9});
        memory::jwinc1.zdzval = c.zdzval;
        memory::jwinc1.echo1 = c.echo1;
        base::zvbas1_variables.arithmeticproblemfatal = true;
        base::reset_ieee();
        const Outcome o = run_routine(*c.info, share, 'y');
        const std::vector<float> shr = values_of(kShr);
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(shr[4])) << c.what;
        } else {
            EXPECT_EQ(shr[4], c.want) << c.what;
        }
        // The loop goes on to the end after a failing element.
        EXPECT_EQ(shr[5], 0.5F) << c.what;
        if (c.note != nullptr) {
            bool found = false;
            for (const std::string& line : o.lines) found = found || line.find(c.note) != std::string::npos;
            EXPECT_TRUE(found) << c.what << "\n" << o.text();
        } else {
            EXPECT_EQ(o.text().find("ZERO DIVIDED BY ZERO"), std::string::npos) << c.what << "\n" << o.text();
        }
        if (c.stop == nullptr) {
            EXPECT_FALSE(o.stopped()) << c.what << ": " << o.message();
        } else {
            EXPECT_EQ(o.exit_code(), 1) << c.what;
            EXPECT_EQ(o.message().rfind(c.stop, 0), 0U) << c.what << ": " << o.message();
        }
    }
}

TEST_F(FrameworkTest, TheReportNamesTheFirstFailingElementInLoopOrder) {
    // (g3, l1) and (g1, l2) both fail; l is the outer loop, so (g3, l1) is first.
    give(kNum, {1, 1, 7, 5, 1, 1});
    give(kDen, {2, 2, 0, 0, 2, 2});
    give(kShr, {9, 9, 9, 9, 9, 9});
    memory::jwinc1.zdzval = 0.25F;
    const Outcome o = run_routine(kShare, share, 'y');
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(values_of(kShr), (std::vector<float>{0.5F, 0.5F, 1.0F, 1.0F, 0.5F, 0.5F}));
    const auto& a = base::aritherror;
    EXPECT_EQ(a.errordivno, 1);
    EXPECT_EQ(a.numactiveind, 2);
    EXPECT_EQ(a.errorindname[0], base::pad_to("g", 12));
    EXPECT_EQ(a.errorindsetno[0], kG);
    EXPECT_EQ(a.errorindval[1], 3);
    EXPECT_EQ(a.errorindname[1], base::pad_to("l", 12));
    EXPECT_EQ(a.errorindsetno[1], kL);
    EXPECT_EQ(a.errorindval[2], 1);
    EXPECT_EQ(a.errorrval1, 7.0F);
    EXPECT_EQ(a.errorrval2, 0.0F);
    EXPECT_EQ(a.currentaction, base::pad_to("formula for coefficient \"SHR\"", 120));
    EXPECT_EQ(a.currentaction2, base::pad_to("at line 40 in the MYX file", 120));
    EXPECT_EQ(a.currentigtp, "fm");
    EXPECT_EQ(a.currentigno, 5);
    EXPECT_EQ(a.currentactno1, 1);
}

TEST_F(FrameworkTest, LogeStopsAtOnceOnAnArgumentNotAboveZero) {
    struct Case {
        float arg;  // NUM(g2, TOP)
        const char* stop;
    };
    for (const Case c : {Case{1.0F, nullptr}, Case{0.0F, "E-loge of zero or of a negative number"},
                         Case{-0.0F, "E-loge of zero or of a negative number"},
                         Case{-2.0F, "E-loge of zero or of a negative number"},
                         Case{std::numeric_limits<float>::quiet_NaN(), "E-Arithmetic error"}}) {
        give(kNum, {1, 1, 1, 1, c.arg, 1});
        give(kTot, {9, 9, 9});
        base::zvbas1_variables.arithmeticproblemfatal = true;
        base::reset_ieee();
        const Outcome o = run_routine(kTotal, log_total, 'y');
        if (c.stop == nullptr) {
            EXPECT_FALSE(o.stopped()) << o.message();
            EXPECT_EQ(values_of(kTot), (std::vector<float>{0, 0, 0}));
        } else {
            EXPECT_EQ(o.exit_code(), 1) << c.arg;
            EXPECT_EQ(o.message().rfind(c.stop, 0), 0U) << c.arg << ": " << o.message();
        }
        if (c.stop != nullptr && std::string(c.stop).starts_with("E-loge")) {
            // At once: the element after it was not computed.
            EXPECT_EQ(values_of(kTot)[2], 9.0F);
            EXPECT_EQ(base::aritherror.errorlogeno, 1);
            EXPECT_EQ(base::aritherror.errorindval[1], 2);
        }
    }
}

TEST_F(FrameworkTest, ANaNInAFormulaIsReportedAsAnInvalidOperation) {
    // Fatal: the arithmetic error report ends the run; else a warning.
    for (const bool fatal : {true, false}) {
        give(kNum, {1, 1, std::numeric_limits<float>::quiet_NaN(), 1, 1, 1});
        give(kDen, {2, 2, 2, 2, 2, 2});
        give(kShr, {9, 9, 9, 9, 9, 9});
        base::zvbas1_variables.arithmeticproblemfatal = fatal;
        base::reset_ieee();
        const Outcome o = run_routine(kShare, share, 'y');
        EXPECT_EQ(o.stopped(), fatal);
        if (fatal) {
            EXPECT_EQ(o.message(), "E-Arithmetic error");
        }
        EXPECT_NE(o.text().find(fatal ? "%% Have encountered the following arithmetic problem(s)"
                                      : "%%WARNING. Have encountered the following arithmetic problem(s)"),
                  std::string::npos)
            << o.text();
        EXPECT_NE(o.text().find("invalid operation"), std::string::npos) << o.text();
        EXPECT_TRUE(std::isnan(values_of(kShr)[2]));
    }
}

TEST_F(FrameworkTest, AProblemLeftFromEarlierWorkIsReportedBeforeTheFormulaEvenWithFlagN) {
    give(kNum, {1, 2, 3, 4, 5, 6});
    give(kDen, {2, 4, 8, 8, 10, 12});
    for (const char flag : {'n', 'y'}) {
        give(kShr, {9, 9, 9, 9, 9, 9});
        base::zvbas1_variables.arithmeticproblemfatal = false;
        base::reset_ieee();
        std::feraiseexcept(FE_OVERFLOW);
        const Outcome o = run_routine(kShare, share, flag);
        ASSERT_FALSE(o.stopped()) << flag << ": " << o.message();
        EXPECT_NE(o.text().find("before calculating formula for coefficient \"SHR\""), std::string::npos)
            << flag << "\n" << o.text();
        EXPECT_NE(o.text().find("at line 40 in the MYX file"), std::string::npos) << flag;
        EXPECT_EQ(values_of(kShr)[0], flag == 'n' ? 9.0F : 0.5F) << flag;
    }
}

// ---- positions from mappings and subset maps ------------------------------------

TEST_F(FrameworkTest, AMappingValueOutsideItsCodomainIsAProgramErrorNamingIt) {
    give(kNum, {1, 2, 3, 4, 5, 6});
    for (const std::int32_t bad : {0, 3, -1}) {
        give_map({1, bad, 2});
        give(kTot, {9, 9, 9});
        const Outcome o = run_routine(kTotal, total, 'y');
        EXPECT_EQ(o.exit_code(), 4) << bad;
        EXPECT_EQ(o.message(), "E-Mapping MAP sends position 2 to " + std::to_string(bad) +
                                   ", not a position of set 'L'")
            << bad;
    }
}

TEST_F(FrameworkTest, ANamedElementOutsideItsSetIsAProgramError) {
    place_map(1, 1, {3});  // TOP at position 3 of L, which has 2
    give(kNum, {1, 2, 3, 4, 5, 6});
    give(kTot, {9, 9, 9});
    const Outcome o = run_routine(kTotal, log_total, 'y');
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Named element of subset 1 (set 'TOP' in set 'L') is at position 3, outside its set");
}

// ---- set formulas ----------------------------------------------------------------

TEST_F(FrameworkTest, SetFormulasMakeTheirSetFromTheFlags) {
    struct Case {
        std::vector<std::int32_t> map;
        std::vector<std::int64_t> members;
    };
    // Values that are not positions of TOP in L (0, negative, too large) give
    // flag 0.
    for (const Case& c : {Case{{1, 1, 1}, {}}, Case{{2, 2, 2}, {1, 2, 3}}, Case{{0, -4, 2}, {3}},
                          Case{{7, 2, 1}, {2}}}) {
        ASSERT_NO_FATAL_FAILURE(fresh_run());
        give_map(c.map);
        const Outcome o = run([&] {
            std::string errmes;
            formulas::set_formula(kPicked, picked, ctx, errmes);
            data::kyst("ky", 7, true, errmes);
            data::kyniss(9, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_EQ(model_tables::st.ssz(4), static_cast<std::int32_t>(c.members.size()));
        EXPECT_EQ(map_of(2), c.members);
    }
}

TEST_F(FrameworkTest, ASetFormulaInAPassThatReservesNoRoomIsAProgramError) {
    ASSERT_NO_FATAL_FAILURE(preliminary_pass({2, 1, 2}));
    const std::vector<std::int64_t> before = map_of(2);
    set_pass(data_test::pass::later);
    const Outcome o = run_routine(kPicked, picked, 'y');
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Set formula for set PICKED run in a pass that reserves no room for its flags");
    EXPECT_EQ(map_of(2), before);
}

// ---- the range check -------------------------------------------------------------

TEST_F(FrameworkTest, TheRangeCheckRunsOncePerPassInTheFirstPass) {
    ASSERT_NO_FATAL_FAILURE(preliminary_pass({2, 1, 2}));
    give(kTot, {1, -1, 1});  // TOT(g2) below its range
    run_files::accuracy.inrtst = 'y';  // a value out of range fails the check
    struct Case {
        bool fstpas, postsimpass3, checked_before;
        bool checks;
    };
    // Only in the first pass (or post-simulation pass 3, for post-simulation
    // coefficients), and not again once done in the pass.
    for (const Case c : {Case{false, false, false, false}, Case{true, false, true, false},
                         Case{true, false, false, true}}) {
        begin_pass();
        run_files::kyrun1.fstpas = c.fstpas;
        run_files::psimmod1.postsimpass3 = c.postsimpass3;
        ctx.range_checked = c.checked_before;
        ctx.ovok = true;
        const Outcome o = run([&] {
            std::string errmes;
            formulas::range_check(ctx, errmes);
        });
        const std::string what = std::to_string(c.fstpas) + std::to_string(c.postsimpass3) +
                                 std::to_string(c.checked_before);
        ASSERT_FALSE(o.stopped()) << what << ": " << o.message();
        EXPECT_EQ(ctx.ovok, !c.checks) << what;
        EXPECT_EQ(ctx.range_checked, c.checked_before || c.checks) << what;
    }
}

}  // namespace
}  // namespace formulas_framework_test
