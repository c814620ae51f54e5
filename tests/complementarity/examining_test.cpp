// The examining entry kycpsc around its loop: the action word, the headings
// and closing lines, the column flags, the lists and the shock work file's
// "SHCI" section rebuilt at "acc", and the reaction to problems after an
// accurate run with its messages, stops and W- texts.
#include "complementarity/kycpsc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/termination.h"
#include "complementarity/examining.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "shocks/shock_work_file.h"
#include "tests/complementarity/exam_model.h"

namespace exam_test {
namespace {

using exam_model::Outcome;

// Fixture for kycpsc as a whole. Most tests set numcp to 0, so that what remains is the work
// around the loop over complementarities: headings, column flags, lists and the shock work file. A
// test takes args(), changes the fields its case is about, and passes them to examine(), which
// captures the output and any stop.
class ExamEntry : public exam_model::ExamModel {
protected:
    Outcome examine(const complementarity::kycpsc_args& a, std::string* errmes_out = nullptr) {
        return run([&] {
            std::string errmes;
            complementarity::kycpsc(a, errmes);
            if (errmes_out != nullptr) *errmes_out = errmes;
        });
    }
    static complementarity::kycpsc_args args(std::string_view action) {
        complementarity::kycpsc_args a;
        a.action = action;
        // Step 1 matters: it is the step at which "end-step" builds the column flags from the
        // lists.
        a.kstep = 1;
        a.nsint = 1;
        a.pgdocp = true;
        return a;
    }
};

// The word must match whole and in lower case: "accurate" is refused although it begins with
// "acc", and "rep_states" because of its underscore. Blanks at the end are accepted, as the next
// test shows.
TEST_F(ExamEntry, ExamAnUnknownActionIsAProgramError) {
    for (const char* word : {"accurate", "", "END", "rep_states"}) {
        SCOPED_TRACE(word);
        const Outcome o = examine(args(word));
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), "E-Unexpected ACTION");
        // A program error ends with code 4, while the stops for simulation problems in the last
        // test end with 1.
        EXPECT_EQ(o.exit_code(), 4);
    }
}

TEST_F(ExamEntry, ExamHeadingsAndClosingLinesWithoutComplementarities) {
    // With no complementarities the loop has nothing to report, so the lines left are the headings
    // and closing lines.
    memory::jwcomp.numcp = 0;
    struct heading_case {
        const char* what;
        const char* action;
        int nsint;
        bool autacc;
        std::vector<std::string> present, absent;
    };
    const std::string subint1 = " Summary of state changes after accurate";
    const std::string subint2 = "   run for this subinterval:";
    const std::string whole = " Summary of state changes over whole simulation:";
    // The subinterval heading appears when there is more than one subinterval or when accuracy is
    // automatic, even with nsint at 1. A single subinterval without automatic accuracy gets none,
    // and a step gets neither heading. Some words carry blanks at the end, which must not matter.
    const heading_case cases[] = {
        {"one subinterval", "end-subint", 1, false, {}, {subint1, subint2}},
        {"two subintervals", "end-subint", 2, false, {subint1, subint2}, {}},
        {"automatic accuracy", "end-subint   ", 1, true, {subint1, subint2}, {}},
        {"whole simulation", "end       ", 1, false, {whole}, {subint1}},
        {"a step", "end-step", 1, false, {}, {subint1, whole}},
        {"singular matrix",
         "rep-states",
         1,
         false,
         {" In order to analyse this singularity problem, you may need", "  to know the effective closure.",
          " Because complementarity state changes affect this, below",
          "  we list the pre-step states for all complementarities.",
          " End of pre-step state information which you may need", "  in order to analyse this singularity problem.",
          " ** Earlier fatal error because LHS matrix is singular.",
          " Search the LOG file from the top looking for \"singular\" in",
          "  order to find the start of this very long error message. **"},
         {whole}},
    };
    for (const heading_case& c : cases) {
        SCOPED_TRACE(c.what);
        complementarity::kycpsc_args a = args(c.action);
        a.nsint = c.nsint;
        a.autacc = c.autacc;
        const Outcome o = examine(a);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        // The failing line and the whole output are printed, since a case checks several lines.
        for (const std::string& l : c.present) EXPECT_TRUE(o.has_line(l)) << l << "\n" << o.text();
        for (const std::string& l : c.absent) EXPECT_FALSE(o.has_line(l)) << l << "\n" << o.text();
    }
    // The state array exists from the first call, empty without complementarities.
    EXPECT_TRUE(memory::jwcomp.cpcst.allocated());
    // The state array is allocated with no states in it, so a test for allocation alone does not
    // show that there are any.
    EXPECT_EQ(memory::jwcomp.dcpcst, 0);
}

// The flags hold one letter per condensed column: v0 has 1-2, x 3-5, e 6-7 and d 8-9. Component 2
// of x is therefore column 3 + 1 = 4.
TEST_F(ExamEntry, ExamColumnFlagsFromTheListsAtTheFirstStepOnly) {
    memory::jwcomp.numcp = 0;
    // A variable chosen whole has no entries in the list, so its flags can come only from its
    // count, here 2 of 2.
    set_exogenous(1, {1, 2});  // v0 wholly exogenous
    set_exogenous(2, {2});     // x's column 4
    set_shocked(1, {2});       // column 2
    // Columns 1 and 2 come from the count of v0, and column 4 from the list entry of x.
    const std::vector<char> x_flags{'x', 'x', 'n', 'x', 'n', 'n', 'n', 'n', 'n'};
    const std::vector<char> y_flags{'n', 'y', 'n', 'n', 'n', 'n', 'n', 'n', 'n'};
    ASSERT_FALSE(examine(args("end-step")).stopped());
    EXPECT_EQ(complementarity::cp.xnenv, x_flags);
    EXPECT_EQ(complementarity::cp.shenv, y_flags);
    // At step 2 the flags stay as they are, whatever the lists say.
    set_exogenous(2, {});
    complementarity::kycpsc_args a = args("end-step");
    // Column 4 would turn to 'n' if the flags were built again, since x now has no exogenous
    // component.
    a.kstep = 2;
    ASSERT_FALSE(examine(a).stopped());
    EXPECT_EQ(complementarity::cp.xnenv, x_flags);
    // "rep-states" does not touch them either.
    ASSERT_FALSE(examine(args("rep-states")).stopped());
    // args() leaves kstep at 1 here, so it is the action and not the step that keeps the flags.
    EXPECT_EQ(complementarity::cp.xnenv, x_flags);
}

// At "acc" the lists are written again from the column flags, and the shocks go to the copied
// section of the work file. Without complementarities no column changes state, so the lists must
// come out as they went in, while the copied shocks take the new values.
TEST_F(ExamEntry, ExamAccRewritesTheListsAndTheCopiedShocks) {
    memory::jwcomp.numcp = 0;
    set_exogenous(2, {1, 3});
    set_shocked(2, {1, 3});
    auto& j5 = memory::jwinc5;
    j5.shock(1) = 1.0F;
    j5.shock(2) = 2.0F;
    j5.tshock = 2;
    constexpr int swkun = 43;
    // The file must be written while the shocks are still 1 and 2, so that the later reads can
    // tell the first section from the rewritten copy.
    write_shock_work_file(swkun);
    // The accurate run shocks three columns with new values.
    j5.shock(1) = 5.0F;
    j5.shock(2) = 6.0F;
    j5.shock(3) = 7.0F;
    // tshock sets how many shocks are copied. The list of shocked components is separate and still
    // has two entries.
    j5.tshock = 3;
    complementarity::kycpsc_args a = args("acc");
    a.swkun = swkun;
    const Outcome o = examine(a);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    // Components 1 and 3 of x are exogenous and 2 is endogenous. Variables that are wholly
    // endogenous add nothing to either list.
    EXPECT_EQ(j5.texlst, 2);
    EXPECT_EQ(j5.exlst(1), 1);
    EXPECT_EQ(j5.exlst(2), 3);
    EXPECT_EQ(j5.tndlst, 1);
    EXPECT_EQ(j5.endlst(1), 2);
    EXPECT_EQ(j5.tshlst, 2);
    // The array has room for all nine columns. The -1 marks places the read did not fill.
    std::vector<float> values(9, -1.0F);
    int n = 0;
    ok([&] {
        std::string errmes;
        shocks::read_swk_shocks(swkun, shocks::swk_shock_copy_section, values, "MMSHK", n, errmes);
    });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 3), (std::vector<float>{5, 6, 7}));
    ok([&] {
        std::string errmes;
        shocks::read_swk_shocks(swkun, shocks::swk_shock_section, values, "MMSHK", n, errmes);
    });
    // The first section must still hold the two shocks written before the run, because only the
    // copy is replaced.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 2), (std::vector<float>{1, 2}));

    // A later accurate run with fewer shocks leaves none of the old values.
    j5.shock(1) = 9.0F;
    j5.tshock = 1;
    // The same unit is used again, so the section must also be replaceable after an earlier
    // rewrite.
    ASSERT_FALSE(examine(a).stopped());
    ok([&] {
        std::string errmes;
        shocks::read_swk_shocks(swkun, shocks::swk_shock_copy_section, values, "MMSHK", n, errmes);
    });
    // The count tells the reader how many values are valid, so it must fall from 3 to 1 with the
    // shocks.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(values[0], 9.0F);
}

// This calls react_to_problems directly, as if a problem had been found, and steps through its
// choices. Automatic accuracy comes first and only shortens the subinterval. Otherwise pgdocp
// selects the texts for an accurate run, and cpsbef decides between a stop and a warning. Without
// an accurate run, cpalsc at false adds the advice about the Command file.
TEST_F(ExamEntry, ExamReactionToProblemsAfterAnAccurateRun) {
    struct react_case {
        const char* what;
        bool autacc, pgdocp, cpsbef, cpalsc, kpsln;
        std::vector<std::string> lines;  // lines expected
        std::vector<std::string> absent;
        const char* stop;                // empty: no stop
        const char* errmes;              // left in errmes when not stopping
        const char* warning_line;        // of the end-of-run summary
    };
    const std::string advice = " %% You should remove the statement";
    const std::string maybe = "%% Maybe you should remove the statement'";
    const std::string statement = "   \"complementarity do_approx_run = no ;\"";
    const std::string rerun = "    from your Command file and then rerun the simulation.";
    const std::string keeping = "  [Keeping Solution file to help you anlayse the problem.]";
    // The first case has cpsbef on and still must not stop, which shows that automatic accuracy
    // goes before it. The second and third differ only in kpsln, which adds the line about keeping
    // the Solution file.
    const react_case cases[] = {
        {"automatic accuracy shortens the subinterval", true, true, true, true, false,
         {" [Because of errors reported earlier, will reduce subinterval length.]"}, {}, "", "", ""},
        {"accurate run, fatal, Solution file kept", false, true, true, true, true,
         {" %% Stopping because of errors reported earlier", "    with the accurate complementarity simulation.",
          keeping},
         {},
         "E-Problem with accurate simulation", "", ""},
        {"accurate run, fatal", false, true, true, true, false, {}, {keeping}, "E-Problem with accurate simulation",
         "", ""},
        {"accurate run, warn", false, true, false, true, false,
         {" %%WARNING. Not stopping despite errors noted earlier", "    with the accurate complementarity simulation."},
         {},
         "", "W-Problem with accurate simulation", "(There was 1 accuracy warning.)"},
        {"no complementarity run, fatal", false, false, true, true, false,
         {" %% Stopping because of complementarity variable bound problem or state changes reported earlier."},
         {advice},
         "E-Complementarity simulation has not worked", "", ""},
        {"no approximate run asked for, fatal", false, false, true, false, false,
         {advice, statement, rerun}, {}, "E-Need to do approx and accurate runs", "", ""},
        {"no approximate run asked for, warn", false, false, false, false, false,
         {"%%WARNING Not stopping despite the complementarity variable bound or state changes noted earlier.",
          maybe, statement, rerun},
         {},
         "", "W-Need to do approx and accurate runs", "(There was 1 general warning.)"},
        {"no complementarity run, warn", false, false, false, true, false,
         {"%%WARNING Not stopping despite the complementarity variable bound or state changes noted earlier."},
         {maybe},
         "", "W-Need to do approx and accurate runs", "(There was 1 general warning.)"},
    };
    for (const react_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts are global. Without the reset a second warning case of the same type would
        // report 2 warnings and not 1.
        base::reset_warning_counts();
        startup::cmf_options.cpsbef = c.cpsbef;
        files::kylg1.kpsln = c.kpsln;
        complementarity::kycpsc_args a = args("end-subint");
        a.autacc = c.autacc;
        a.pgdocp = c.pgdocp;
        a.cpalsc = c.cpalsc;
        // The flag starts as true, so a false afterwards can come only from the call. Only
        // automatic accuracy clears it, which tells the caller that the subinterval must be done
        // again.
        bool cpsiok = true;
        a.cpsiok = &cpsiok;
        // errmes lives outside the run, because its text is checked afterwards and then handed to
        // zvstop.
        std::string errmes;
        const Outcome o = run([&] { complementarity::react_to_problems(a, errmes); });
        for (const std::string& l : c.lines) EXPECT_TRUE(o.has_line(l)) << l << "\n" << o.text();
        for (const std::string& l : c.absent) EXPECT_FALSE(o.has_line(l)) << l << "\n" << o.text();
        EXPECT_EQ(cpsiok, !c.autacc);
        if (*c.stop != '\0') {
            ASSERT_TRUE(o.stopped());
            EXPECT_EQ(o.message(), c.stop);
            EXPECT_EQ(o.exit_code(), 1);
            continue;
        }
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(errmes, c.errmes);
        // Automatic accuracy leaves errmes empty, so it has no warning to look for in the summary.
        if (*c.warning_line != '\0') {
            // The warning is counted by its type in the end-of-run summary.
            const Outcome end = run([&] { base::zvstop(errmes); });
            EXPECT_TRUE(end.has_line(std::string(" ") + c.warning_line)) << end.text();
        }
    }
}

}  // namespace
}  // namespace exam_test
