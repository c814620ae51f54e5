// The preparation of one complementarity: the values of its variable,
// expression and bounds by action, kycplv's offsets into the levels values,
// the element-order message and the first-step closure and shock checks.
#include "complementarity/preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "closure/component_tables_fill.h"
#include "tests/complementarity/exam_model.h"

namespace prep_test {
namespace {

using exam_model::Outcome;

// Prepares complementarity 1 of a small model held in global tables and checks the prepared
// record, the messages and the way the run stops. A test first changes those tables or the
// fixture's arrays, then calls prepare, which refills the component tables, builds a context and
// runs prepare_complementarity inside the base class's run; the Outcome tells whether it stopped,
// with what text and exit code. After a normal return the results are read from p and cmpwk1. Both
// the global tables and the fixture's members carry over from one case to the next within a test,
// so cases that would disturb each other must reset them. The last test calls kycplv directly
// instead.
class PrepModel : public exam_model::ExamModel {
protected:
    closure::component_tables_store sets;
    // Work space that the preparation writes through the context: after a run its first entries
    // hold the component numbers picked by the set, 1 and 3 for S = (a, c).
    std::vector<std::int32_t> cmpwk1 = std::vector<std::int32_t>(6, 0);
    // One entry per column of the model's nine, indexed by column number minus 1. Here 'x' marks
    // an exogenous column, and in shenv 'y' marks a shocked one; 'n' means neither.
    std::vector<char> xnenv = std::vector<char>(9, 'n');
    std::vector<char> shenv = std::vector<char>(9, 'n');
    complementarity::prepared_complementarity p;
    // The levels handed over; the run's own prelev is not read.
    std::vector<float> levels = prelev_values;

    void SetUp() override {
        ExamModel::SetUp();
        // The value -9 is a marker: a level taken from the global array instead of the context
        // would show up as -9 where, say, 1000 is expected. Filling after the base set-up keeps
        // that set-up from overwriting the marker.
        std::fill(memory::jwinc5.prelev.values().begin(), memory::jwinc5.prelev.values().end(), -9.0F);
    }

    // The model as set up, for a test that runs several cases in turn.
    void restart_model() {
        // Only what the base class sets up, and the marker in prelev, is renewed. The members of
        // this class, such as xnenv, shenv and cmpwk1, keep their contents, so a test that changes
        // them must reset them itself.
        TearDown();
        SetUp();
    }

    // With the default kstep of 2 the first-step closure and shock checks do not apply; a test of
    // those passes 1.
    Outcome prepare(complementarity::cp_action action, int kstep = 2) {
        return run([&] {
            std::string errmes;
            // The component tables are filled on every call, so a change to the set mapping made
            // by a test just before, as by place_map, reaches the preparation.
            closure::fill_component_tables(sets, errmes);
            complementarity::preparation_context ctx;
            ctx.action = action;
            ctx.kstep = kstep;
            ctx.cmpwk1 = cmpwk1;
            ctx.sets = &sets.tables;
            ctx.prelev = levels;
            ctx.xnenv = xnenv;
            ctx.shenv = shenv;
            complementarity::prepare_complementarity(ctx, 1, p, errmes);
        });
    }
    // Copies the section into doubles so that it can be compared with a plain list. Exact equality
    // is fine for these values, small whole numbers that float and double both hold exactly.
    std::vector<double> section(complementarity::cp_section s) const {
        const auto v = p.section(s);
        return {v.begin(), v.end()};
    }
};

using complementarity::cp_action;

TEST_F(PrepModel, PrepValuesOfEachSectionByAction) {
    // S = (a, c) picks components 1 and 3 of XLEV and LBC; the levels of x
    // start after v0's two values, those of e after v0's and x's five; the
    // bound LBC holds no levels, so its current values serve as pre and post.
    struct prep_case {
        const char* what;
        cp_action action;
        bool processing_line;
        // An empty var_post means that the action yields no post values; the checks below then
        // look at the section starts instead.
        std::vector<double> var_pre, var_post, exp_pre, exp_post;
    };
    // The two actions with a processing line take their pre values from the levels handed over:
    // with v0 in places 1 and 2, components 1 and 3 of x are places 3 and 5, giving 1000 and 3000,
    // and e follows in places 6 and 7 with 7 and 8. The other two actions take the current values
    // 10 and 30.
    const prep_case cases[] = {
        {"end of a step: current and updated values", cp_action::end_step, false, {10, 30}, {11, 31}, {1, 2}, {3, 4}},
        {"accurate run: pre-simulation levels", cp_action::acc, true, {1000, 3000}, {11, 31}, {7, 8}, {3, 4}},
        {"end of the simulation", cp_action::end, true, {1000, 3000}, {11, 31}, {7, 8}, {3, 4}},
        {"singularity report: no post values", cp_action::rep_states, false, {10, 30}, {}, {1, 2}, {}},
    };
    // The model is not restarted between cases, so results of one action must be replaced by the
    // next: the 20 entries of starr at the end of the simulation have to shrink to 1 for the
    // singularity report.
    for (const prep_case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = prepare(c.action);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        EXPECT_EQ(o.has_line(" [Processing complementarity XQUOTA.]"), c.processing_line) << o.text();
        EXPECT_EQ(p.acdim, 1);
        EXPECT_EQ(p.esize, 2);
        EXPECT_EQ(p.prodedims, 2);
        EXPECT_EQ(p.rcmemx.size(), 16U);
        EXPECT_EQ(std::vector<std::int32_t>(cmpwk1.begin(), cmpwk1.begin() + 2), (std::vector<std::int32_t>{1, 3}));
        EXPECT_EQ(p.cptp, 'B');
        // The lower bound is the coefficient LBC, named by lcsn, so its number stays 0; the upper
        // bound is a plain number, 2.5.
        EXPECT_FLOAT_EQ(p.cplbr0, 0.0F);
        EXPECT_FLOAT_EQ(p.cpubr0, 2.5F);
        EXPECT_EQ(p.lcsn, lbc);
        EXPECT_FALSE(p.lblevv);
        // These number the variables within the condensed system, where v0 comes first: x is 2, e
        // is 3 and d is 4.
        EXPECT_EQ(p.cpvcvn, 2);
        EXPECT_EQ(p.cpecvn, 3);
        EXPECT_EQ(p.cpdcvn, 4);
        EXPECT_EQ(section(complementarity::sec_lb_pre), (std::vector<double>{5, 7}));
        EXPECT_EQ(section(complementarity::sec_lb_post), (std::vector<double>{5, 7}));
        EXPECT_EQ(section(complementarity::sec_var_pre), c.var_pre);
        EXPECT_EQ(section(complementarity::sec_exp_pre), c.exp_pre);
        if (!c.var_post.empty()) {
            EXPECT_EQ(section(complementarity::sec_var_post), c.var_post);
            EXPECT_EQ(section(complementarity::sec_exp_post), c.exp_post);
        } else {
            // A section without values still gets a valid start, 1, rather than one left from the
            // case before.
            EXPECT_EQ(p.section_start[complementarity::sec_var_post], 1);
            EXPECT_EQ(p.section_start[complementarity::sec_exp_post], 1);
        }
        // The CPINFO array has ten entries per component at the end only.
        EXPECT_EQ(p.starr.size(), c.action == cp_action::end ? 20U : 1U);
    }
}

TEST_F(PrepModel, PrepBoundTextsAndTheirFaults) {
    struct bound_case {
        const char* what;
        char type, lbtype, ubtype;
        const char* lbtext;
        const char* ubtext;
        const char* stop;  // empty: no stop
        // Compared only when the case does not stop. A bound that the type leaves out must come
        // back as 0.
        float lb, ub;
    };
    // The type decides which texts are read at all: 'L' reads the lower one, 'U' the upper one and
    // 'B' both. So "junk" does no harm under 'U', and the last case stops on the upper type 'z'
    // although its lower text is empty. The text "1E2" shows that exponents are accepted, giving
    // 100.
    const bound_case cases[] = {
        {"lower bound 0 as text", 'L', 's', ' ', "0", "", "", 0.0F, 0.0F},
        {"both scalar", 'B', 's', 's', "-1.5", "1E2", "", -1.5F, 100.0F},
        {"upper bound only: the lower text is not read", 'U', 'x', 's', "junk", "3", "", 0.0F, 3.0F},
        {"a lower bound that is no number", 'L', 's', ' ', "ten", "", "E-Error converting LB to real", 0, 0},
        {"an upper bound that is no number", 'U', ' ', 's', "", "1..2", "E-Error converting UB to real", 0, 0},
        {"an unknown lower-bound type", 'B', 'q', 's', "", "1", "E-Unexpected CPLBT0 q", 0, 0},
        {"an unknown upper-bound type", 'U', 's', 'z', "", "", "E-Unexpected CPUBT0 z", 0, 0},
    };
    for (const bound_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_cpchar(c.type, c.lbtype, c.ubtype, "XQUOTA", c.lbtext, c.ubtext);
        const Outcome o = prepare(cp_action::end_step);
        if (*c.stop != '\0') {
            ASSERT_TRUE(o.stopped());
            EXPECT_EQ(o.message(), c.stop);
            EXPECT_EQ(o.exit_code(), 4);
            // After a stop the bound numbers are not examined, since the preparation did not reach
            // its end.
            continue;
        }
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_FLOAT_EQ(p.cplbr0, c.lb);
        EXPECT_FLOAT_EQ(p.cpubr0, c.ub);
    }
}

TEST_F(PrepModel, PrepALevelsBoundTakesItsVariablesLevelsAndMoves) {
    // The lower bound is XLEV itself, the levels of x: the bound difference
    // variable must then be in the condensed system (here d stands for it).
    memory::jwcomp.cpint_at(5, 1) = xlev;
    // Row 5 holds the lower bound's coefficient and row 9 the variable for the difference to that
    // bound. Both must be set together: a levels bound with no entry in row 9 stops the run, as
    // the next test shows.
    memory::jwcomp.cpint_at(9, 1) = d;
    const Outcome o = prepare(cp_action::acc);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_TRUE(p.lblevv);
    // The bound's variable is x itself, hence 2, the number x also has as the complementarity's
    // own variable.
    EXPECT_EQ(p.lbcvn, 2);
    EXPECT_EQ(p.ldcvn, 4);
    EXPECT_EQ(section(complementarity::sec_lb_pre), (std::vector<double>{1000, 3000}));
    EXPECT_EQ(section(complementarity::sec_lb_post), (std::vector<double>{11, 31}));
    // The levels differ before and after the simulation, so the two sections must not share one
    // place, as they could for a bound whose current values serve as both.
    EXPECT_NE(p.section_start[complementarity::sec_lb_pre], p.section_start[complementarity::sec_lb_post]);
}

TEST_F(PrepModel, PrepVariablesOutsideTheCondensedSystemStop) {
    struct outside_case {
        const char* what;
        int row;        // of the complementarity table
        // Only zero or not zero matters: the -1 is never stored, it makes the test clear the table
        // entry to 0, which stands for no variable at all.
        int value;      // 0: the row's variable becomes backsolved instead
        bool levels_bound;
    };
    // Rows 3, 4 and 7 of the table hold the numbers of the variable, the expression variable and
    // the dummy; row 9 is needed only for a levels bound.
    const outside_case cases[] = {
        {"the variable backsolved", 3, 0, false},
        {"the expression variable backsolved", 4, 0, false},
        {"the dummy backsolved", 7, 0, false},
        {"no dummy at all", 7, -1, false},
        {"a levels bound without its difference variable", 9, -1, true},
        {"a levels bound whose difference variable is backsolved", 9, 0, true},
    };
    for (const outside_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A backsolved status would otherwise stay in the global tables. After the first case x
        // would still be backsolved, and the later cases would stop for that reason instead of
        // their own.
        restart_model();
        // This must come before the change below, which reads row 9 to find out which variable is
        // to become backsolved.
        if (c.levels_bound) {
            memory::jwcomp.cpint_at(5, 1) = xlev;
            memory::jwcomp.cpint_at(9, 1) = d;
        }
        if (c.value == 0) {
            // The table entry is itself a variable number, used here as the index of that
            // variable's status.
            model_tables::vc.vcstat(memory::jwcomp.cpint_at(c.row, 1)) = 'b';
        } else {
            memory::jwcomp.cpint_at(c.row, 1) = 0;
        }
        const Outcome o = prepare(cp_action::end_step);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), "E-Var assoc with complementarity not in condensed");
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_TRUE(o.has_line(" A variable associated with a complementarity is ")) << o.text();
        EXPECT_TRUE(o.has_line("    not in the condensed system.")) << o.text();
    }
}

TEST_F(PrepModel, PrepElementOrderMessageNamesTheCoefficient) {
    // S = (c, a): its elements come in the other order in A.
    place_map(1, 1, {3, 1});
    struct order_case {
        char type, lbtype, ubtype;
        const char* word;
        const char* coefficient;
    };
    // The reversed set upsets the variable in all three cases, yet a bound that is a coefficient
    // (type 'a') is the one named. So the bounds are checked before the variable, and XLEV is
    // reported only when no bound has arguments to check.
    const order_case cases[] = {
        {'B', 'a', 's', "Lower Bound", "LBC"},
        {'U', ' ', 'a', "Upper Bound", "LBC"},
        {'U', ' ', 's', "Variable", "XLEV"},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.word);
        set_cpchar(c.type, c.lbtype, c.ubtype, "XQUOTA", "", "2");
        // Row 6 holds the upper bound's coefficient. It stays set for the last case, where the
        // upper bound is the text "2" and the coefficient plays no part.
        if (c.ubtype == 'a') memory::jwcomp.cpint_at(6, 1) = lbc;
        const Outcome o = prepare(cp_action::end_step);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), "E-Element order problem for a Complementarity");
        EXPECT_EQ(o.exit_code(), 1);
        // The texts are fixed wording filled in with counts and names, so "1 sets" is expected as
        // it stands.
        const std::vector<std::string> expected{
            " %% Complementarity \"XQUOTA\".",
            "  The Complementarity statement ranges over 1 sets.",
            "  The Complementarity " + std::string(c.word) + " \"" + c.coefficient + "\" has 1 arguments.",
            " For at least one of these 1 sets, the elements are not",
            "  in the same order as the elements of the",
            "  corresponding argument of the Complementarity " + std::string(c.word) + ".",
            " Unfortunately, this is not allowed.",
        };
        for (const std::string& line : expected) EXPECT_TRUE(o.has_line(line)) << line << "\n" << o.text();
        EXPECT_TRUE(o.has_line(" [However, it should be easy for you to change the order")) << o.text();
        EXPECT_TRUE(o.has_line("  of the elements in the relevant subset.]")) << o.text();
    }
}

TEST_F(PrepModel, PrepFirstStepClosureAndShockChecks) {
    // Columns: v0 1-2, x 3-5 (components 1 and 3, columns 3 and 5, belong
    // to the complementarity), e 6-7, d 8-9.
    struct closure_case {
        const char* what;
        // Column numbers count from 1 across the variables; the loops below subtract 1 to index
        // the arrays.
        std::vector<int> exogenous;  // columns
        std::vector<int> shocked;    // columns
        int kstep;
        std::vector<std::string> lines;  // messages expected; none: no stop
    };
    const std::string x_text = " However, 2 such components are exogenous.";
    const std::string e_text = " However, 1 components are exogenous.";
    const std::string d_text = " However, 1 components are shocked.";
    // Column 4 is component 2 of x, which S leaves out, so it may be exogenous. In the fourth case
    // columns 3 and 5 are the two relevant components of x, column 7 is the second of e and column
    // 9 the second of d, which gives the counts 2, 1 and 1.
    const closure_case cases[] = {
        {"an unrelated exogenous component of x", {4}, {}, 1, {}},
        {"exogenous v0 and shocked v0", {1, 2}, {1}, 1, {}},
        {"the relevant components of x exogenous, at step 2", {3, 5}, {8}, 2, {}},
        {"x twice, e once, d shocked: three messages, one stop", {3, 5, 7}, {9}, 1, {x_text, e_text, d_text}},
        {"only the dummy shocked", {}, {8}, 1, {d_text}},
    };
    for (const closure_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both arrays are members and keep the marks of the case before, so they are cleared
        // first; otherwise exogenous columns would add up and change the counts.
        std::fill(xnenv.begin(), xnenv.end(), 'n');
        std::fill(shenv.begin(), shenv.end(), 'n');
        for (const int col : c.exogenous) xnenv[static_cast<std::size_t>(col - 1)] = 'x';
        for (const int col : c.shocked) shenv[static_cast<std::size_t>(col - 1)] = 'y';
        const Outcome o = prepare(cp_action::end_step, c.kstep);
        if (c.lines.empty()) {
            EXPECT_FALSE(o.stopped()) << o.message() << o.text();
            continue;
        }
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), "E-Problem with closure/shocks and complementarities");
        EXPECT_EQ(o.exit_code(), 1);
        for (const std::string& line : c.lines) EXPECT_TRUE(o.has_line(line)) << line << "\n" << o.text();
        // The case with three messages is the only one with x and e at fault, so their texts must
        // be present there and absent when only the dummy is shocked. Finding all three in one
        // output shows that the checks go on after the first fault and stop once at the end.
        EXPECT_EQ(o.has_line(x_text), c.lines.size() == 3) << o.text();
        EXPECT_EQ(o.has_line(" %% Complementarity XQUOTA. All components of the"), c.lines.size() == 3)
            << o.text();
        EXPECT_EQ(o.has_line("  variable x relevant to this complementarity must be endogenous."),
                  c.lines.size() == 3)
            << o.text();
        EXPECT_EQ(o.has_line("  complementarity expression variable e must be endogenous."), c.lines.size() == 3);
        EXPECT_TRUE(o.has_line(" %% Complementarity XQUOTA. No components of the")) << o.text();
        EXPECT_TRUE(o.has_line("  complementarity dummy variable d can be shocked.")) << o.text();
    }
}

TEST_F(PrepModel, PrepLevelsOfTheFourthVariableWithLevels) {
    // bv becomes a substituted variable with a levels coefficient (skipped
    // for its status); d gets levels DLEV and is the fourth variable with
    // levels of status "c" or "b": its values follow v0's 2, x's 3 and e's 2.
    const int dlev = add_coefficient("DLEV", 'r', {s}, 'y');
    // The link runs both ways: CSDIF leads from the coefficient to its variable, and VCLEV from
    // the variable back to the coefficient. The two stops at the end of this test come from
    // breaking one or the other.
    model_tables::cs.csdif(dlev) = d;
    model_tables::vc.vclev(d) = dlev;
    model_tables::vc.vcstat(bv) = 's';
    model_tables::vc.vclev(bv) = oth;
    // In this layout v0 holds 100 and 200, x 1000 to 3000, e 7 and 8, and d 40 and 50, so d starts
    // after seven values.
    memory::jwinc5.prelev.values() = {100, 200, 1000, 2000, 3000, 7, 8, 40, 50};
    levels = memory::jwinc5.prelev.values();
    struct lv_case {
        const char* what;
        int csno;
        bool cmpres;
        // Component numbers counted from 1 within the variable, used when cmpres is true; the
        // values come out in the order of the picks.
        std::vector<std::int32_t> picks;
        int ncomp, rcmxsk;
        std::vector<double> expected;  // the whole work vector of 6
        const char* stop;
    };
    // With rcmxsk = 3 the values 40 and 50 go to places 4 and 5 of the work vector. For x, pick 3
    // is place 2 + 3 = 5 of the levels, 3000. An offset of 4 with two values just fills the six
    // places, while 5 + 2 = 7 is too many and stops.
    const lv_case cases[] = {
        {"in order after an offset", dlev, false, {}, 2, 3, {0, 0, 0, 40, 50, 0}, ""},
        {"picked components", dlev, true, {2, 1}, 2, 0, {50, 40, 0, 0, 0, 0}, ""},
        {"the first variable with levels", oth, false, {}, 2, 4, {0, 0, 0, 0, 100, 200}, ""},
        {"x after v0 only", xlev, true, {3}, 1, 0, {3000, 0, 0, 0, 0, 0}, ""},
        {"more values than room", dlev, false, {}, 2, 5, {}, "E-DRCMX too small"},
        {"a coefficient that holds no levels", lbc, false, {}, 1, 0, {}, "E-Unexpected CSDIF"},
    };
    for (const lv_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from zeros and comparing the whole vector also catches values written outside
        // the places meant for them.
        std::vector<double> work(6, 0.0);
        const Outcome o = run([&] {
            std::string errmes;
            complementarity::kycplv(c.csno, c.cmpres, c.ncomp, memory::jwinc5.prelev.values(), work, c.rcmxsk,
                                    c.picks, errmes);
        });
        if (*c.stop != '\0') {
            ASSERT_TRUE(o.stopped());
            EXPECT_EQ(o.message(), c.stop);
            EXPECT_EQ(o.exit_code(), 4);
            continue;
        }
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(work, c.expected);
    }
    // A levels coefficient that no variable names.
    model_tables::vc.vclev(d) = 0;
    // CSDIF still names d, so this gets past the check that stopped LBC and fails only in the
    // search through VCLEV. It has to come after the loop, whose cases for DLEV need that link.
    const Outcome o = run([&] {
        std::string errmes;
        std::vector<double> work(6, 0.0);
        complementarity::kycplv(dlev, false, 2, memory::jwinc5.prelev.values(), work, 0, {}, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-VCSN not found in VCLEV");
}

}  // namespace
}  // namespace prep_test
