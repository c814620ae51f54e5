// The condensed system's layout (offsets, totals, capacity checks and stops),
// the condensed and backsolved variable lists, and the packed solution vector.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "equations/layout.h"
#include "tests/base/stop_capture.h"
#include "tests/equations/condensed_model.h"
#include "tests/support/layer_reset.h"

namespace layout_test {

// Two sets (sizes 2 and 3); the tables of kypreq as plain vectors.
struct layout_case {
    // Set sizes, which vcstn and eqstn refer to by position from 1: in small(), 1 picks the size 2
    // (COM) and 2 the size 3 (REG).
    std::vector<std::int32_t> ssz{2, 3};
    // vcnind holds the number of arguments of each variable. vcstn is one flat list of their sets,
    // variable after variable, so it must have as many entries as vcnind adds up to: 1+2+0+1+1+1 =
    // 6 in small(). eqnind and eqstn pair up the same way.
    std::vector<std::int32_t> vcnind, vcstn;
    std::vector<char> vcpgch, vcstat;
    std::vector<std::int32_t> eqnind, eqstn;
    std::vector<char> eqpgch, eqstat;
    // Capacities for columns and rows. The default is far above the 8 and 8 that small() needs, so
    // a capacity stop comes up only in a case that lowers one of them.
    std::int32_t mmncol = 100, mmnrow = 100;

    // Results of kypreq, sized and preset by run().
    std::vector<std::int32_t> ncp, neq, colbf, rowbf;
    std::int32_t totcol = -1, totrow = -1;

    // Takes the counts from the status vectors, so a case that empties vcstat passes zero
    // variables. The input vectors must agree in length before the call.
    void run() {
        const auto nv = static_cast<std::int32_t>(vcstat.size());
        const auto ne = static_cast<std::int32_t>(eqstat.size());
        // No count or offset can be -1, so an entry that kypreq leaves unset shows up in the
        // comparisons.
        ncp.assign(vcstat.size(), -1);
        colbf.assign(vcstat.size(), -1);
        neq.assign(eqstat.size(), -1);
        rowbf.assign(eqstat.size(), -1);
        std::string errmes(70, ' ');
        equations::kypreq(nv, vcnind, vcpgch, ncp, vcstat, static_cast<std::int32_t>(vcstn.size()), vcstn, ne,
                          eqnind, eqpgch, neq, eqstat, static_cast<std::int32_t>(eqstn.size()), eqstn,
                          static_cast<std::int32_t>(ssz.size()), ssz, mmncol, mmnrow, colbf, totcol, rowbf, totrow,
                          errmes);
    }
};

// Variables: a(COM) c, b(COM,REG) c, s() b, t(REG) B, u(REG) c but "n"
// (no components in this run), o(COM) o. Equations: E_a(COM) c,
// E_b(COM,REG) c, E_s() b, E_t(REG) e.
layout_case small() {
    layout_case c;
    c.vcnind = {1, 2, 0, 1, 1, 1};
    c.vcstn = {1, 1, 2, 2, 2, 1};
    c.vcpgch = {'y', 'y', 'y', 'y', 'n', 'y'};
    c.vcstat = {'c', 'c', 'b', 'B', 'c', 'o'};
    c.eqnind = {1, 2, 0, 1};
    c.eqstn = {1, 1, 2, 2};
    c.eqpgch = {'y', 'y', 'y', 'y'};
    c.eqstat = {'c', 'c', 'b', 'e'};
    return c;
}

// Clears the shared tables before and after each test, since the code under test and the model
// work on global state. TearDown resets in the reverse order of SetUp.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::reset_layers_below_the_tables();
        condensed_model::reset_tables();
    }
    void TearDown() override {
        condensed_model::reset_tables();
        test_support::reset_layers_below_the_tables();
    }
};

TEST_F(Layout, SizesOffsetsAndTotals) {
    layout_case c = small();
    c.mmncol = 8;  // the totals exactly: no stop
    c.mmnrow = 8;
    c.run();
    // A variable without arguments has one component; "n" gives none, even
    // for a variable of status "c".
    EXPECT_EQ(c.ncp, (std::vector<std::int32_t>{2, 6, 1, 3, 0, 2}));
    // Each offset is the sum of the components of the status "c" variables before it: 0, then 2,
    // then 2 + 6 = 8. The later ones stay at 8, because "b", "B" and "o" take no columns and u has
    // no components.
    EXPECT_EQ(c.colbf, (std::vector<std::int32_t>{0, 2, 8, 8, 8, 8}));
    EXPECT_EQ(c.totcol, 8);
    EXPECT_EQ(c.neq, (std::vector<std::int32_t>{2, 6, 1, 3}));
    // Equations outside the condensed system still get an offset, the running total of 8, but add
    // no rows.
    EXPECT_EQ(c.rowbf, (std::vector<std::int32_t>{0, 2, 8, 8}));
    EXPECT_EQ(c.totrow, 8);
}

TEST_F(Layout, StopsOfTheLayout) {
    // One way to make the layout stop: `change` spoils a fresh small(), and the rest is what the
    // stop must report. An empty `printed` means that the terminal output is not checked.
    struct stop_case {
        const char* what;
        std::function<void(layout_case&)> change;
        std::string message;
        int exit_code;
        std::string printed;
    };
    // Each case spoils one thing. The bad letter sits on E_s, a backsolved equation, so inclusion
    // letters are checked outside the condensed system too. The capacity cases use 7, one below
    // the 8 needed.
    const std::vector<stop_case> cases{
        {"no variables",
         [](layout_case& c) {
             c.vcnind.clear();
             c.vcstn.clear();
             c.vcpgch.clear();
             c.vcstat.clear();
         },
         "E-No vectors in condensed system", 4, ""},
        // However many variables: none of status "c" means no column.
        {"several variables, none condensed",
         [](layout_case& c) { c.vcstat = {'b', 'o', 'b', 'B', 's', 'o'}; }, "E-No vectors in condensed system", 4,
         ""},
        {"condensed variables without components",
         [](layout_case& c) { c.vcpgch = {'n', 'n', 'y', 'y', 'n', 'y'}; }, "E-No vectors in condensed system", 4,
         ""},
        {"several equations, none condensed", [](layout_case& c) { c.eqstat = {'e', 'b', 'b', 'e'}; },
         "E-No equations in condensed system", 4, ""},
        {"bad inclusion letter", [](layout_case& c) { c.eqpgch[2] = 'x'; }, "E-Unexpected OBINCH", 4, ""},
        {"one row too many", [](layout_case& c) { c.mmnrow = 7; }, "E-Parameter value problem", 4,
         "(Parameter problem with 'MMNROW'.)"},
        {"one column too many", [](layout_case& c) { c.mmncol = 7; }, "E-Parameter value problem", 4,
         "(Current value is 7 but should be at least 8.)"},
    };
    for (const stop_case& sc : cases) {
        layout_case c = small();
        sc.change(c);
        const stop_capture::Stop s = stop_capture::stop_of([&] { c.run(); });
        EXPECT_EQ(s.message, sc.message) << sc.what;
        EXPECT_EQ(s.exit_code, sc.exit_code) << sc.what;
        if (!sc.printed.empty()) {
            EXPECT_NE(s.out.find(sc.printed), std::string::npos) << sc.what << "\n" << s.out;
        }
        // The stopped call did not return normally, so the call information is cleared before the
        // next case.
        base::callinfo_reset();
    }
}

class Lists : public Layout {
protected:
    condensed_model::model m;
    std::string errmes = std::string(70, ' ');

    struct list {
        std::vector<std::string> names;
        std::vector<std::int32_t> ncp;
    };
    // Runs kycvc on the installed model, so m.install() must come first. `length` must be the
    // exact number of variables that the action selects, because a different one stops the run.
    // Names start as 15 blanks and counts as -1.
    list build(std::string_view action, std::int32_t length) {
        const auto& vc = model_tables::vc;
        list l;
        l.names.assign(static_cast<std::size_t>(length), std::string(15, ' '));
        l.ncp.assign(static_cast<std::size_t>(length), -1);
        equations::kycvc(action, vc.numvc, vc.vcnam.values(), vc.ncp.values(), vc.vcstat.values(), length, l.names,
                         l.ncp, errmes);
        return l;
    }
};

TEST_F(Lists, CondensedAndBacksolvedLists) {
    m.install();
    const list c = build("c", 3);
    // Status "c" alone is selected here. The backsolved list below adds y, in model order and not
    // at the end; z, of status "B", is in neither.
    EXPECT_EQ(c.names, condensed_model::padded({"p_X", "x", "q"}, 15));
    EXPECT_EQ(c.ncp, (std::vector<std::int32_t>{2, 6, 3}));
    const list b = build("b", 4);
    EXPECT_EQ(b.names, condensed_model::padded({"p_X", "x", "y", "q"}, 15));
    EXPECT_EQ(b.ncp, (std::vector<std::int32_t>{2, 6, 1, 3}));

    // Without condensation both lists are the same.
    for (auto& v : m.vars) v.stat = 'c';
    // build() reads the tables and not m, so the changed statuses count only after a second
    // install. All six variables are now condensed, hence the length 6 for both actions.
    m.install();
    EXPECT_EQ(build("b", 6).names, build("c", 6).names);
}

TEST_F(Lists, ListStops) {
    m.install();
    stop_capture::Stop s = stop_capture::stop_of([&] { build("x", 3); });
    EXPECT_EQ(s.message, "E-Unexpected ACTION");
    EXPECT_EQ(s.exit_code, 4);
    base::callinfo_reset();
    // Three variables are condensed but there is room for two. The report gives the number found
    // first, then the length passed.
    s = stop_capture::stop_of([&] { build("c", 2); });
    EXPECT_EQ(s.exit_code, 4);
    EXPECT_NE(s.out.find("Two unequal integers should have been equal."), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("Their values are 3 and 2."), std::string::npos) << s.out;
}

TEST_F(Lists, PackedSolutionSkipsSubstitutedVariables) {
    m.install();
    base::kybas1.iskyprog = false;
    // orig holds p_X (2), x (6), y (1), z (3, status "B"), q (3): 1 to 15.
    std::vector<float> orig(15);
    // Each value is its own position counted from 1, so the packed result shows where every number
    // came from.
    for (std::size_t k = 0; k < orig.size(); ++k) orig[k] = static_cast<float>(k + 1);
    // 15 values less the 3 of z leave 12. The -1 would reveal a place that was not filled.
    std::vector<float> final(12, -1.0F);
    equations::kycmpv(model_tables::vc.numvc, model_tables::vc.vcstat.values(), 15, orig, 12, final, false,
                      errmes);
    // z's three values are skipped; q follows y directly.
    EXPECT_EQ(final, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15}));
}

}  // namespace layout_test
