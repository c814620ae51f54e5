// The update frame and the Brantel model's update groups m00019 to m00026 on
// small set sizes: the change rules bit for bit (single precision, division
// by 100.0), the explicit updates' order of operations, C00156 taken over
// set 6 only, the checked array sizes, the echo lines, the arithmetic context
// a row leaves, and the 97 rows against the model description. Expected
// values are worked out by hand in single precision.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/run_state.h"
#include "data/components.h"
#include "data/data_work.h"
#include "files/openers.h"
#include "files/units.h"
#include "formulas/update_statements.h"
#include "memory/variable_lists.h"
#include "models/brantel/update_group_drivers.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/data/update_arrays.h"
#include "tests/formulas/group_fixture.h"

namespace update_groups_test {

using formula_group_test::Outcome;
using formulas::change_rule;
using formulas::update_info;

constexpr int set_com = 1, set_g = 6, set_l = 7;

class Updates : public formula_group_test::GroupFixture {
protected:
    void SetUp() override {
        GroupFixture::SetUp();
        memory::jwinc1.method = "euler ";
        uctx.kstep = 1;
        uctx.nstep = 1;
        uctx.axtun = ctx.axtun;
        // Sets not yet known count as empty: the whole-model allocations
        // below refuse a negative size.
        auto& st = model_tables::st;
        for (int k = 1; k <= st.numst; ++k) {
            if (st.ssz(k) < 0) st.ssz(k) = 0;
        }
        sizes({{set_com, 1}, {set_g, 1}, {set_l, 1}});
    }

    // Allocates the updated values and the variables at the current sizes.
    void allocate_updated_and_variables() {
        ok([] {
            std::string errmes;
            update_arrays::reallocate_updated_and_variables(errmes);
        });
    }

    static void give_variable(int vcno, const std::vector<float>& values) {
        std::string errmes;
        const auto r = data::variable_storage(vcno, errmes).r;
        ASSERT_EQ(r.size(), static_cast<std::int64_t>(values.size())) << "variable " << vcno;
        for (std::size_t k = 0; k < values.size(); ++k) r(static_cast<std::int64_t>(k) + 1) = values[k];
    }

    static std::vector<float> updated_of(int csno) {
        std::string errmes;
        const auto r = data::updated_storage(csno, errmes).r;
        std::vector<float> out;
        for (std::int64_t k = 1; k <= r.size(); ++k) out.push_back(r(k));
        return out;
    }

    // The change alone (before kyuda2) of row s.
    Outcome change(const update_info& s) {
        return run([&] {
            std::string errmes;
            formulas::update_state u(s, errmes);
            formulas::change_of(u);
        });
    }

    Outcome statement(const update_info& s) {
        return run([&] {
            std::string errmes;
            formulas::run_update_statement(s, uctx, errmes);
        });
    }

    Outcome group(void (*driver)(model::update_group_context&, std::string&)) {
        return run([&] {
            std::string errmes;
            driver(uctx, errmes);
        });
    }

    // The row of coefficient csno in the group tables.
    static const update_info& row(int csno) {
        for (int g = 19; g <= 26; ++g) {
            for (const update_info& s : model::brantel::update_group_rows(g)) {
                if (s.csno == csno) return s;
            }
        }
        ADD_FAILURE() << "no row for coefficient " << csno;
        return model::brantel::update_group_rows(19)[0];
    }

    model::update_group_context uctx;
};

// QLANDgl (coefficient 3 over sets 6, 7) is a levels variable of p_QLANDgl
// (variable 37). (3 * 10) / 100 in single precision is 0x1.333334p-2; the
// product by 0.01f would give 0x1.333332p-2. Euler then adds it: 3.3f.
TEST_F(Updates, LevelsChangeIsTheProductDividedByOneHundred) {
    give(3, {3.0F});
    allocate_updated_and_variables();
    give_variable(37, {10.0F});
    const Outcome c = change(row(3));
    ASSERT_FALSE(c.stopped()) << c.message();
    EXPECT_EQ(updated_of(3), std::vector<float>{0x1.333334p-2F});

    const Outcome o = statement(row(3));
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(updated_of(3), std::vector<float>{0x1.a66666p+1F});
}

// Under the midpoint method from step 2 on, kyuda2 doubles the change onto
// the previous step's values, read from the Data Work file at the
// coefficient's position: 1 + 2 * 0x1.333334p-2 = 0x1.99999ap+0.
TEST_F(Updates, MidpointStepTwoDoublesTheChangeOntoThePreviousValues) {
    give(3, {3.0F});
    allocate_updated_and_variables();
    give_variable(37, {10.0F});
    ok([&] {
        std::string errmes;
        int unit = 0;
        files::zvunit("new", unit, errmes);
        bool opened = false;
        files::opdpfn(unit, "update.dwk", "new", "unformatted", 0, 0, 200, opened, errmes);
        ASSERT_TRUE(opened) << errmes;
        const std::vector<float> previous{1.0F};
        const std::vector<double> dummy(1);
        data::wrvda(unit, 3, 1, true, 1, previous, false, 1, dummy, errmes);
        uctx.dwkun = unit;
    });
    model_tables::cs.dwkpos(3) = 3;
    memory::jwinc1.method = "midpt ";
    uctx.kstep = 2;
    uctx.nstep = 2;
    const Outcome o = statement(row(3));
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(updated_of(3), std::vector<float>{0x1.99999ap+0F});
}

// Zero: +0 without reading X; zero product: X * 0 / 100, -0 for X < 0.
TEST_F(Updates, ZeroAndZeroProductDifferInTheSignOfZero) {
    give(91, {-2.0F});  // AOCRPFEED, zero
    give(92, {-2.0F});  // AFCRPFEED, zero product
    allocate_updated_and_variables();
    ASSERT_EQ(row(91).rule, change_rule::zero);
    ASSERT_EQ(row(92).rule, change_rule::zero_product);
    ASSERT_FALSE(change(row(91)).stopped());
    ASSERT_FALSE(change(row(92)).stopped());
    formula_group_test::expect_signed_values(updated_of(91), {0.0F}, "AOCRPFEED");
    formula_group_test::expect_signed_values(updated_of(92), {-0.0F}, "AFCRPFEED");
}

// The explicit updates: each term over 100 on its own, then the sum, then the
// product by X. Hand values in single precision:
//   VLANDgl: 2/100 = 0x1.47ae14p-6, 3/100 = 0x1.eb851ep-6, sum 0x1.999998p-5
//            (not (2 + 3)/100 = 0x1.99999ap-5), times X = 1.
//   VWATGRDgl with p = s: second term (p - s) * C = 0, change = (p/100) * X
//            = (5/100) * 4 = 0x1.99999ap-5 * 4 = 0x1.99999ap-3.
//   VWATGRDgl with p = 5, s = 3, C00160 = 2: 5/100 = 0x1.99999ap-5,
//            ((5 - 3) * 2)/100 = 0x1.47ae14p-5, sum 0x1.70a3d8p-4, times 4
//            = 0x1.70a3d8p-2 ((s - p) * C would give 0x1.47ae18p-5).
//   VWEQPTgl with C00156 = -1: p/100 + (-p)/100 = 0.
//   VWATSRFgl with C00159 = 1, p = 1, X = 2: (0.01f + 0.01f) * 2 = 0x1.47ae14p-5.
//   VNLANDgl: p_PNLANDgl = 3, p_QNLANDgl = 2, X = 1: 3/100 + 2/100 = 0x1.999998p-5.
TEST_F(Updates, ExplicitUpdatesKeepTheirOrderOfOperations) {
    struct input_var {
        int vcno;
        float value;
    };
    struct explicit_case {
        int csno;
        std::vector<formula_group_test::input> coefs;
        std::vector<input_var> vars;
        float want;
    };
    const std::vector<explicit_case> cases{
        {4, {{4, {1.0F}}}, {{43, 2.0F}, {37, 3.0F}}, 0x1.999998p-5F},
        {9, {{9, {4.0F}}, {160, {7.0F}}}, {{41, 5.0F}, {59, 5.0F}}, 0x1.99999ap-3F},
        {9, {{9, {4.0F}}, {160, {2.0F}}}, {{41, 5.0F}, {59, 3.0F}}, 0x1.70a3d8p-2F},
        {6, {{6, {3.0F}}, {156, {-1.0F}}}, {{47, 7.0F}}, 0.0F},
        {8, {{8, {2.0F}}, {159, {1.0F}}}, {{40, 1.0F}}, 0x1.47ae14p-5F},
        {7, {{7, {1.0F}}}, {{46, 3.0F}, {45, 2.0F}}, 0x1.999998p-5F},
    };
    for (const explicit_case& c : cases) {
        for (const auto& in : c.coefs) give(in.csno, in.values);
        allocate_updated_and_variables();
        for (const auto& v : c.vars) give_variable(v.vcno, {v.value});
        const Outcome o = change(row(c.csno));
        ASSERT_FALSE(o.stopped()) << c.csno << ": " << o.message();
        EXPECT_EQ(updated_of(c.csno), std::vector<float>{c.want}) << "coefficient " << c.csno;
    }
}

// C00156 has the one argument g: component (g, l) of VWEQPTgl uses
// C00156(g). With sets of sizes 2 and 3 a flat index would read past it.
TEST_F(Updates, C00156IsTakenOverSetSixOnly) {
    sizes({{set_g, 2}, {set_l, 3}});
    const std::vector<float> x{1, 2, 3, 4, 5, 6};
    const std::vector<float> c{-1.0F, 1.0F};
    give(6, x);
    give(156, c);
    allocate_updated_and_variables();
    const std::vector<float> p{10, 10, 20, 20, 50, 50};
    give_variable(47, p);
    ASSERT_FALSE(change(row(6)).stopped());
    // g = 1: C = -1, the terms cancel; g = 2: C = 1, (p/100 + p/100) * X.
    const std::vector<float> want{0.0F, (10.0F / 100.0F + 10.0F / 100.0F) * 2.0F,
                                  0.0F, (20.0F / 100.0F + 20.0F / 100.0F) * 4.0F,
                                  0.0F, (50.0F / 100.0F + 50.0F / 100.0F) * 6.0F};
    formula_group_test::expect_values(updated_of(6), want, "VWEQPTgl");

    // A C00156 that holds fewer values than set 6 has elements: a program
    // error naming it, before any value is read.
    sizes({{set_g, 3}});
    give(6, std::vector<float>(9, 1.0F));
    allocate_updated_and_variables();
    give_variable(47, std::vector<float>(9, 1.0F));
    const Outcome o = change(row(6));
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Coefficient C00156 holds 2 values, not 3");
}

// 3e38 * 1000 overflows in the change: the check after the change reports
// it, and the infinite change goes on to kyuda2 when problems are only
// warnings. 3.39e38 * 1 / 100 is finite, but adding it to 3.39e38 overflows
// in kyuda2: the check after kyuda2 reports it. When problems are fatal the
// report names the step where the problem arose and the run ends.
TEST_F(Updates, AnOverflowIsReportedByTheCheckThatFollowsIt) {
    struct overflow_case {
        float x, p;
        bool fatal;
        std::string report;
    };
    const std::vector<overflow_case> cases{
        {3e38F, 1e3F, false, ""},
        {3e38F, 1e3F, true, "This occurred doing update of coefficient \"QLANDgl\""},
        {3.39e38F, 1.0F, false, ""},
        {3.39e38F, 1.0F, true, "This occurred while completing update of coefficient \"QLANDgl\""},
    };
    for (const overflow_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.fatal ? " fatal" : " warning"));
        give(3, {c.x});
        allocate_updated_and_variables();
        give_variable(37, {c.p});
        base::zvbas1_variables.arithmeticproblemfatal = c.fatal;
        base::reset_ieee();
        const Outcome o = statement(row(3));
        EXPECT_EQ(o.stopped(), c.fatal) << o.message();
        EXPECT_NE(o.text().find("overflow"), std::string::npos) << o.text();
        if (c.fatal) {
            EXPECT_EQ(o.message().rfind("E-Arithmetic", 0), 0U) << o.message();
            EXPECT_NE(o.text().find(c.report), std::string::npos) << o.text();
        } else {
            EXPECT_TRUE(std::isinf(updated_of(3)[0]));
        }
    }
    base::zvbas1_variables.arithmeticproblemfatal = false;
}

// A problem raised before the update is reported by the first check, under
// the update's first text and a blank second text: the context is not yet
// the update's.
TEST_F(Updates, AProblemLeftFromEarlierWorkIsReportedBeforeTheContextChanges) {
    give(3, {1.0F});
    allocate_updated_and_variables();
    give_variable(37, {1.0F});
    base::zvbas1_variables.arithmeticproblemfatal = false;
    base::reset_ieee();
    std::feraiseexcept(FE_OVERFLOW);
    const Outcome o = statement(row(3));
    ASSERT_FALSE(o.stopped()) << o.message();
    const std::string text = o.text();
    EXPECT_NE(text.find("before calculating update of coefficient \"QLANDgl\""), std::string::npos) << text;
    EXPECT_EQ(text.find("which is a levels variable"), std::string::npos) << text;
}

// Set 7 empty: QLANDgl has no components, yet its row still runs and echoes.
// PCROP has no arguments: one component, whatever the sets. With echo1 off
// a row writes nothing, even when each action is timed.
TEST_F(Updates, EmptySetsAndScalarsAndSilentRows) {
    sizes({{set_g, 2}, {set_l, 0}});
    give(3, {});
    give(57, {4.0F});
    allocate_updated_and_variables();
    give_variable(74, {50.0F});
    memory::jwinc1.echo1 = true;
    const auto row_run = [&](int csno) {
        return run([&] {
            std::string errmes;
            formulas::update_row(row(csno), uctx, errmes);
        });
    };
    const Outcome empty = row_run(3);
    ASSERT_FALSE(empty.stopped()) << empty.message();
    EXPECT_TRUE(empty.has_line("Update of \"QLANDgl\"")) << empty.text();
    EXPECT_TRUE(updated_of(3).empty());

    memory::jwinc1.echo1 = false;
    run_files::kyrun1.rcpueachact = true;
    const Outcome scalar = row_run(57);
    run_files::kyrun1.rcpueachact = false;
    ASSERT_FALSE(scalar.stopped()) << scalar.message();
    EXPECT_TRUE(scalar.lines.empty()) << scalar.text();
    // 4 + (4 * 50) / 100 = 6.
    EXPECT_EQ(updated_of(57), std::vector<float>{6.0F});
}

// Echo lines in table order (s00429 before s00430); m00026 writes nothing.
// After the last row the arithmetic context is that of QWATSRFgl, a levels
// variable; after VWATGRDgl alone, that of line 826.
TEST_F(Updates, GroupEchoesItsRowsInTableOrderAndLeavesTheContext) {
    for (int cs : {3, 4, 6, 7, 8, 9, 32, 33, 34, 159, 160}) give(cs, {1.0F});
    give(156, {1.0F});
    allocate_updated_and_variables();
    memory::jwinc1.echo1 = true;
    // In a low-memory run each row's statement is marked done after it.
    auto& ig = model_tables::ig;
    for (const update_info& s : model::brantel::update_group_rows(19)) ig.igdone(s.ig) = false;
    base::kybas1.datamaniplowmem = true;
    const Outcome o = group(model::brantel::m00019);
    base::kybas1.datamaniplowmem = false;
    ASSERT_FALSE(o.stopped()) << o.message();
    for (const update_info& s : model::brantel::update_group_rows(19)) EXPECT_TRUE(ig.igdone(s.ig)) << s.name;
    std::vector<std::string> echoed;
    for (const std::string& l : o.lines) {
        if (l.rfind("Update of ", 0) == 0) echoed.push_back(l);
    }
    const std::vector<std::string> want{
        "Update of \"QLANDgl\"",   "Update of \"VLANDgl\"", "Update of \"VWEQPTgl\"",
        "Update of \"VNLANDgl\"",  "Update of \"VWATSRFgl\"", "Update of \"VWATGRDgl\"",
        "Update of \"PCROPgl\"",   "Update of \"QCROPgl\"", "Update of \"QWATSRFgl\""};
    EXPECT_EQ(echoed, want);
    const auto& a = base::aritherror;
    EXPECT_EQ(a.currentaction, base::pad_to("update of coefficient \"QWATSRFgl\"", 120));
    EXPECT_EQ(a.currentaction2, base::pad_to("which is a levels variable...", 120));
    EXPECT_EQ(a.currentactno1, 9);

    const Outcome last = group(model::brantel::m00026);
    EXPECT_FALSE(last.stopped());
    EXPECT_TRUE(last.lines.empty()) << last.text();

    ASSERT_FALSE(statement(row(9)).stopped());
    EXPECT_EQ(a.currentaction, base::pad_to("update of coefficient \"VWATGRDgl\"", 120));
    EXPECT_EQ(a.currentaction2, base::pad_to("at line 826 in the MYX file", 120));
    EXPECT_EQ(a.currentigno, 197);
    EXPECT_EQ(a.currentigtp, "ud");
    EXPECT_EQ(a.currentactno1, 5);
    EXPECT_EQ(a.currentactno2, 0);
}

// The 97 rows against the model description: every update line's
// coefficient, kind and variables, its statement (kind ud, the coefficient
// listed), names, the coefficient's arguments equal to its variable's, and
// ascending coefficient numbers within each group.
TEST_F(Updates, RowsMatchTheModelDescription) {
    const auto& d = description;
    std::map<int, const tools::DescUpdate*> by_coef;
    for (const auto& u : d.updates) by_coef[u.coef] = &u;
    int rows = 0;
    for (int g = 19; g <= 26; ++g) {
        int previous = 0;
        for (const update_info& s : model::brantel::update_group_rows(g)) {
            ++rows;
            SCOPED_TRACE(std::string(s.name));
            EXPECT_GT(s.csno, previous);
            previous = s.csno;
            ASSERT_EQ(by_coef.count(s.csno), 1U);
            const tools::DescUpdate& u = *by_coef[s.csno];
            EXPECT_EQ(u.number, s.ud);
            const tools::DescCoef& coef = d.coefs[static_cast<std::size_t>(s.csno - 1)];
            EXPECT_EQ(coef.name, s.name);
            const tools::DescStatement& st = d.statements[static_cast<std::size_t>(s.ig - 1)];
            EXPECT_EQ(st.kind, "ud");
            EXPECT_EQ(st.coefs, std::vector<int>{s.csno});
            switch (s.rule) {
                case change_rule::levels: {
                    EXPECT_EQ(u.kind, 'l');
                    EXPECT_EQ(u.uses, (std::vector<int>{s.csno, -s.vcno}));
                    const tools::DescVar& v = d.vars[static_cast<std::size_t>(s.vcno - 1)];
                    EXPECT_EQ(v.args, coef.args);
                    break;
                }
                case change_rule::zero: EXPECT_EQ(u.kind, 'z'); break;
                case change_rule::zero_product: EXPECT_EQ(u.kind, 'p'); break;
                case change_rule::explicit_update:
                    EXPECT_EQ(u.kind, 'e');
                    EXPECT_EQ(coef.args, (std::vector<int>{set_g, set_l}));
                    break;
            }
        }
    }
    EXPECT_EQ(rows, 97);
    EXPECT_TRUE(model::brantel::update_group_rows(26).empty());
}

}  // namespace update_groups_test
