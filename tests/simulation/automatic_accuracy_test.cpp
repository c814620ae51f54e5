// Accepting or redoing a subinterval: the lengths chosen, the messages, the
// forced failures of the command line, the AAL lines, the end solutions kept,
// the XAC file cut back to the failed subinterval's records, and the copy of
// the end solutions between the work files.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/xac_file.h"
#include "run_files/run_file_opening.h"
#include "tests/data/set_fixture.h"
#include "tests/simulation/multistep_fixture.h"

namespace automatic_accuracy_test {

using multistep::forced_failure_settings;
using multistep::kyacok_arguments;

// Figure histogram (elements 0..20) with count values at each figure.
using histogram = std::array<std::int32_t, 21>;
// Figures not named stay at zero, and a figure named twice keeps the later count, since the loop
// assigns and does not add. The figure must lie in 0 to 20 because the index is not checked. For
// example {{5, 3}, {2, 1}} gives a total of four values, three of them at 5 figures.
histogram figures(std::initializer_list<std::pair<int, int>> at_count) {
    histogram h{};
    for (const auto& [fig, count] : at_count) h[static_cast<std::size_t>(fig)] = count;
    return h;
}

// Share of the simulation done before the subinterval, its length, and the share done once it is
// accepted. The defaults keep sitot = sidone + silen (0.25 + 0.25 = 0.5); kyacok takes the three
// by reference and rewrites them for the next attempt.
struct position {
    double sidone = 0.25, silen = 0.25, sitot = 0.5;
};

// What one kyacok call left behind: the two flags and the position it passes back by reference,
// with the captured outcome of the run. Without a stop the position is the one the next
// subinterval would start from.
struct decision {
    bool accok = false;
    bool accstp = false;
    position at;
    data_test::Outcome out;
};

// The tests compare doubles with EXPECT_EQ, so the expected lengths need the same widened
// constants. 1.2F widened is about 1.20000005, not the double 1.2, and an expected value built
// from the double would differ in its last digits.
const double w12 = static_cast<double>(1.2F);  // 4-byte constants widened
const double w06 = static_cast<double>(0.6F);
const double w102 = static_cast<double>(1.02F);
const double w02 = static_cast<double>(0.2F);
const double w01 = static_cast<double>(0.1F);
// The division is done in float and rounded there before it is widened. Dividing 75.0 by 90.0 in
// double would give other low digits and break the exact comparison.
const double q75_90 = static_cast<double>(75.0F / 90.0F);  // the 4-byte quotient widened

// The decision reads and changes global state (debug switches, run file flags, XAC sections, the
// solution arrays), so the fixture resets the switches, flags and sections both before and after a
// test. Derived fixtures must run this SetUp first and this TearDown last.
class AutomaticAccuracy : public data_test::RunFixture {
protected:
    AutomaticAccuracy() : RunFixture("autacc") {}

    void SetUp() override {
        RunFixture::SetUp();
        base::kydebg.reset();
        files::reset_run_files();
        run_files::opened_run_files = {};
        multistep::xac_sections.reset();
        auto& jw = memory::jwinc5;
        // Two columns are in use. The two solutions start with different values so that a copy in
        // either direction between endsol and pndsol shows up.
        jw.mbncol = 2;
        jw.tbcol = 2;
        multistep_fixture::set_column(jw.endsol, {1.0F, 2.0F});
        multistep_fixture::set_column(jw.pndsol, {3.0F, 4.0F});
    }
    void TearDown() override {
        base::kydebg.reset();
        files::reset_run_files();
        run_files::opened_run_files = {};
        multistep::xac_sections.reset();
        RunFixture::TearDown();
    }

    // Arguments of subinterval 3 (begun 4th), Gragg, data criterion, 4
    // figures of 80 percent, over the histogram h.
    kyacok_arguments args(const histogram& h, float accpc = 80.0F) {
        // The histogram is first stored in the fixture, so the arguments stay good after a
        // temporary h is gone, however kyacok_arguments holds it. The variables' histogram is
        // taken as it stands, so a test that needs it must fill vhist_ before calling args.
        hist_ = h;
        kyacok_arguments a;
        // ksint and ksinta are given different numbers, so a forced failure aimed at 3 and one
        // aimed at 4 can be told apart.
        a.ksint = 3;
        a.ksinta = 4;
        a.acctst = 'd';
        a.accfig = 4;
        a.accpc = accpc;
        a.dnpfig = hist_;
        a.vnpfig = vhist_;
        a.method = "gragg ";
        a.aalfil = "sim.aal";
        return a;
    }

    // The position comes by value, so the caller's constants are untouched and the changed copy is
    // returned in the decision. The settings come by reference, because their done flags must
    // carry over from one call to the next.
    static decision decide(const kyacok_arguments& a, forced_failure_settings& ff, position p,
                           bool accok_in = false) {
        decision d;
        // accok goes in as well as out: the path method reads the value set here, while the Gragg
        // cases overwrite it from the counts.
        d.accok = accok_in;
        d.out = run([&] {
            std::string errmes;
            multistep::kyacok(a, ff, p.sidone, p.silen, p.sitot, d.accok, d.accstp, errmes);
        });
        // Copied after the run, since kyacok changes p inside the lambda.
        d.at = p;
        return d;
    }
    // Uses fresh settings for the call, so nothing is forced and no done flag survives it.
    static decision decide(const kyacok_arguments& a, position p = {}, bool accok_in = false) {
        forced_failure_settings ff;
        return decide(a, ff, p, accok_in);
    }

    histogram hist_{};
    // Stays at zero unless a test fills it, so by default the variable components add nothing to
    // the counts.
    histogram vhist_{};
};

// Percentages are shares of values at accfig figures or more, which args sets to 4. Here four of
// four count, giving 100 percent; in two_of_five the two values at 4 figures count and the three
// at 3 do not, giving 40.
const histogram all_six = figures({{6, 4}});
const histogram three_of_four = figures({{5, 3}, {2, 1}});  // 75 percent
const histogram two_of_five = figures({{4, 2}, {3, 3}});    // 40 percent
const histogram seven_of_ten = figures({{6, 7}, {0, 3}});   // 70 percent
const histogram three_at_four = figures({{4, 3}, {3, 1}});  // 75 percent, exactly 4 figures

// The cases compare the new position exactly. On acceptance sidone moves to the old sitot and the
// length may grow; on rejection sidone stays and the length shrinks, with the minimum length as
// the floor.
TEST_F(AutomaticAccuracy, LengthsChosenAfterEachDecision) {
    struct choice_case {
        const char* what;
        histogram h;
        float accpc;
        bool debug55;
        bool rtsiok;
        float minsil;
        char minsfl;
        position in;
        bool accok, accstp;
        position out;
        const char* line;  // one terminal line that must be there
    };
    const position p{};
    // Once accepted, 0.75 is done and 0.25 is left. The increased length of about 0.3 would end
    // past 1.0, so it is cut to 0.25.
    const position near_end{0.5, 0.25, 0.75};
    // Ends at 1.0, so acceptance completes the simulation. silen is still raised to about 0.3 but
    // sitot remains 1.0, so here sitot is no longer sidone + silen.
    const position last{0.75, 0.25, 1.0};
    // On rejection the share of the requirement reached sets the length: 70 against 80 gives 0.875
    // * 0.25 / 1.5, about 0.146, while 40 against 80 gives 0.25 / 2.5 = 0.1. The minimum is
    // applied afterwards, so 0.1 becomes 0.2 when minsil is 0.2F. With minsil 0.1F the result is
    // w01, because the widened 0.1F is slightly above the double 0.1. When the length already
    // equals minsil, minsfl decides between stopping ('s') and accepting ('c').
    const choice_case cases[] = {
        {"figure equal to the requirement: factor 1", three_of_four, 75.0F, false, true, 1e-6F, 's', p, true, false,
         {0.5, 0.25, 0.75}, " Accuracy for subinterval 3 is sufficient - accuracy was 75.00000 percent."},
        {"100 against 80: factor 1.2", all_six, 80.0F, false, true, 1e-6F, 's', p, true, false,
         {0.5, w12 * 0.25, 0.5 + w12 * 0.25}, " Increasing subinterval length from 0.2500000 to 0.3000000."},
        {"100 against 80, option 55: factor 1.5", all_six, 80.0F, true, true, 1e-6F, 's', p, true, false,
         {0.5, 0.375, 0.875}, " Increasing subinterval length from 0.2500000 to 0.3750000."},
        {"100 against 50, option 55: factor 3 cut to 2", all_six, 50.0F, true, true, 1e-6F, 's', p, true, false,
         {0.5, 0.5, 1.0}, " Increasing subinterval length from 0.2500000 to 0.5000000."},
        {"100 required and met: a further 1.02", all_six, 100.0F, false, true, 1e-6F, 's', p, true, false,
         {0.5, w102 * 0.25, 0.5 + w102 * 0.25}, " Increasing subinterval length from 0.2500000 to 0.2550000."},
        {"nothing counted: 100 percent", histogram{}, 80.0F, false, true, 1e-6F, 's', p, true, false,
         {0.5, w12 * 0.25, 0.5 + w12 * 0.25},
         " Accuracy for subinterval 3 is sufficient - accuracy was 100.0000 percent."},
        {"next length past the end is cut", all_six, 80.0F, false, true, 1e-6F, 's', near_end, true, false,
         {0.75, 0.25, 1.0}, " Subinterval length set at 0.2500000 (hopefully the last subinterval)."},
        {"last subinterval accepted", all_six, 80.0F, false, true, 1e-6F, 's', last, true, false,
         {1.0, w12 * 0.25, 1.0}, " (Now have completed the whole simulation.)"},
        {"40 against 80: L/2.5", two_of_five, 80.0F, false, true, 1e-6F, 's', p, false, false,
         {0.25, 0.1, 0.35}, " Reducing subinterval length from 0.2500000 to 0.1000000."},
        {"70 against 80: (70/80) L/1.5", seven_of_ten, 80.0F, false, true, 1e-6F, 's', p, false, false,
         {0.25, 0.875 * 0.25 / 1.5, 0.25 + 0.875 * 0.25 / 1.5},
         " Accuracy for subinterval 3 not sufficient - accuracy was 70.00000 percent."},
        {"75 against 90: (75/90) L/1.5, the quotient in 4 bytes", three_of_four, 90.0F, false, true, 1e-6F, 's', p,
         false, false, {0.25, q75_90 * 0.25 / 1.5, 0.25 + q75_90 * 0.25 / 1.5},
         " Accuracy for subinterval 3 not sufficient - accuracy was 75.00000 percent."},
        {"not testable: 0.6 of the length", all_six, 80.0F, false, false, 1e-6F, 's', p, false, false,
         {0.25, w06 * 0.25, 0.25 + w06 * 0.25}, " Reducing subinterval length from 0.2500000 to 0.1500000."},
        {"new length below the minimum becomes the minimum", two_of_five, 80.0F, false, true, 0.2F, 's', p, false,
         false, {0.25, w02, 0.25 + w02}, " Reducing subinterval length from 0.2500000 to 0.2000000."},
        {"exactly the figures required count as accurate", three_at_four, 75.0F, false, true, 1e-6F, 's', p, true,
         false, {0.5, 0.25, 0.75}, " Accuracy for subinterval 3 is sufficient - accuracy was 75.00000 percent."},
        {"new length equal to the minimum becomes the minimum", two_of_five, 80.0F, false, true, 0.1F, 's', p, false,
         false, {0.25, w01, 0.25 + w01}, " Reducing subinterval length from 0.2500000 to 0.1000000."},
        {"fails at the minimum, s: stop", two_of_five, 80.0F, false, true, 0.25F, 's', p, false, true,
         {0.25, 0.25, 0.5}, " %% Stopping since this subinterval not ok yet it has"},
        {"fails at the minimum, c: accepted", two_of_five, 80.0F, false, true, 0.25F, 'c', p, true, false,
         {0.5, 0.25, 0.75}, " Accepting these results (even though this interval not really successful)"},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Option 55 is element 54, as the array counts from zero. It is written in both directions
        // because SetUp runs once for the whole table, and a 1 would otherwise stay set for the
        // cases after it.
        base::kydebg.DEBG[54] = c.debug55 ? 1 : 0;
        kyacok_arguments a = args(c.h, c.accpc);
        a.rtsiok = c.rtsiok;
        a.minsil = c.minsil;
        a.minsfl = c.minsfl;
        const decision d = decide(a, c.in);
        ASSERT_FALSE(d.out.stopped()) << d.out.message();
        EXPECT_EQ(d.accok, c.accok);
        EXPECT_EQ(d.accstp, c.accstp);
        // Exact equality is meant, so the expected values in the table must repeat the arithmetic,
        // such as 0.5 + w12 * 0.25, and not a rounded decimal.
        EXPECT_EQ(d.at.sidone, c.out.sidone);
        EXPECT_EQ(d.at.silen, c.out.silen);
        EXPECT_EQ(d.at.sitot, c.out.sitot);
        EXPECT_TRUE(d.out.has_line(c.line)) << d.out.text();
        // An untestable subinterval gets no accuracy line.
        if (!c.rtsiok) { EXPECT_EQ(d.out.text().find("Accuracy for"), std::string::npos); }
    }
}

// The requirement is judged from the counts: accurate * 100 >= percent *
// total, exactly. The reported figure stays the 4-byte quotient 100 *
// accurate / total, which rounds below 100 for some totals where every
// value is accurate, and up to 100 for some where one is not; where the
// figure, as it reads, and the counts' verdict disagree, the counts that
// decided follow the accuracy line.
TEST_F(AutomaticAccuracy, RequirementIsJudgedFromTheCountsNotTheRoundedFigure) {
    // accurate values are placed at 6 figures and inaccurate ones at 2, on either side of the 4
    // required, so the two counts fix both the exact share and the rounded figure.
    struct count_case {
        const char* what;
        std::int32_t accurate, inaccurate;
        float accpc;
        bool accok;
        const char* line;
        const char* counts;  // the lines of the counts ("": none)
    };
    // For 4742 of 4743 the share is about 99.978916 and the float figure rounds up to 99.97892, so
    // the share falls short of a requirement equal to its own figure. For 999 of 1000 the float
    // 99.9F lies slightly above 99.9, and yet the case expects acceptance: the requirement counts
    // as the decimal number given. For 11 of 12, 91.66666 * 12 is just under 1100, so it is met.
    const count_case cases[] = {
        {"all 902541 accurate against 100", 902541, 0, 100.0F, true,
         " Accuracy for subinterval 3 is sufficient - accuracy was 99.99999 percent.",
         " (Judged from the counts: 902541 of 902541 results are accurate to 4 figures,\n"
         "  at least 100.0000 percent.)\n"},
        {"all 671089 accurate against 100, the smallest such count", 671089, 0, 100.0F, true,
         " Accuracy for subinterval 3 is sufficient - accuracy was 99.99999 percent.",
         " (Judged from the counts: 671089 of 671089 results are accurate to 4 figures,\n"
         "  at least 100.0000 percent.)\n"},
        {"one of 2^25 not accurate against 100", (1 << 25) - 1, 1, 100.0F, false,
         " Accuracy for subinterval 3 not sufficient - accuracy was 100.0000 percent.",
         " (Judged from the counts: 33554431 of 33554432 results are accurate to 4 figures,\n"
         "  less than 100.0000 percent.)\n"},
        {"4742 of 4743 against the figure itself", 4742, 1, 99.97892F, false,
         " Accuracy for subinterval 3 not sufficient - accuracy was 99.97892 percent.",
         " (Judged from the counts: 4742 of 4743 results are accurate to 4 figures,\n"
         "  less than 99.97892 percent.)\n"},
        {"999 of 1000 against 99.9 as given", 999, 1, 99.9F, true,
         " Accuracy for subinterval 3 is sufficient - accuracy was 99.90000 percent.", ""},
        {"998 of 1000 against 99.9", 998, 2, 99.9F, false, " not sufficient - accuracy was 99.80000 percent.", ""},
        {"4 of 5 against 80 exactly", 4, 1, 80.0F, true, " is sufficient - accuracy was 80.00000 percent.", ""},
        {"11 of 12 against the figure, which is below the share", 11, 1, 91.66666F, true,
         " is sufficient - accuracy was 91.66666 percent.", ""},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(c.what);
        const decision d = decide(args(figures({{6, c.accurate}, {2, c.inaccurate}}), c.accpc));
        ASSERT_FALSE(d.out.stopped()) << d.out.message();
        EXPECT_EQ(d.accok, c.accok);
        const std::string text = d.out.text();
        const std::size_t at = text.find(c.line);
        ASSERT_NE(at, std::string::npos) << text;
        // The counts come on the lines right after the accuracy line, or not
        // at all.
        const std::size_t next = text.find('\n', at) + 1;
        // An empty text means that figure and verdict agree, and the explanation must then be
        // absent from the whole output, not just from the next line.
        if (*c.counts != '\0') {
            // Compares from the start of the line after the accuracy line, so the explanation must
            // follow at once and match to its last line end.
            EXPECT_EQ(text.compare(next, std::strlen(c.counts), c.counts), 0) << text;
        } else {
            EXPECT_EQ(text.find("Judged from the counts"), std::string::npos) << text;
        }
    }
    // The cases above are those where the figure misleads: worked out here
    // in 4-byte arithmetic, apart from the code.
    const auto figure = [](std::int32_t accurate, std::int32_t total) {
        // Two roundings matter. 100 * 902541 = 90254100 is not a float and becomes 90254096, which
        // pulls the quotient below 100. 2^25 - 1 is not a float either and becomes 2^25, so the
        // quotient is exactly 100.
        return 100.0F * static_cast<float>(accurate) / static_cast<float>(total);
    };
    EXPECT_LT(figure(902541, 902541), 100.0F);
    EXPECT_LT(figure(671089, 671089), 100.0F);
    EXPECT_EQ(figure((1 << 25) - 1, 1 << 25), 100.0F);
    EXPECT_EQ(figure(4742, 4743), 99.97892F);
}

// The two histograms disagree completely, so the resulting length shows which of them was counted.
// With 'b' they are pooled: four of eight values are accurate, 50 percent, and 50/80 = 0.625 sets
// the reduction.
TEST_F(AutomaticAccuracy, CriterionChoosesTheHistograms) {
    // Data values all at 0 figures, variable components all at 6.
    vhist_ = all_six;
    struct criterion_case {
        char acctst;
        bool accok;
        double silen;
    };
    const criterion_case cases[] = {
        {'d', false, 0.1},                        // 0 percent: L/2.5
        {'s', true, w12 * 0.25},                  // 100 percent
        {'b', false, 0.625 * 0.25 / 1.5},         // 50 percent: (50/80) L/1.5
        {'x', true, w12 * 0.25},                  // no criterion: 100 percent
    };
    for (const criterion_case& c : cases) {
        SCOPED_TRACE(c.acctst);
        kyacok_arguments a = args(figures({{0, 4}}));
        a.acctst = c.acctst;
        const decision d = decide(a);
        EXPECT_EQ(d.accok, c.accok);
        EXPECT_EQ(d.at.silen, c.silen);
    }
    // Variable components with exactly the figures required count as
    // accurate: 75 percent against 75.
    vhist_ = three_at_four;
    // The data histogram is empty here and the variables' one holds three of four values at
    // exactly 4 figures, so the 75 percent can come from the variables alone.
    kyacok_arguments a = args(histogram{}, 75.0F);
    a.acctst = 's';
    const decision d = decide(a);
    EXPECT_TRUE(d.accok);
    // 75 against 75 gives factor 1, so the length is unchanged.
    EXPECT_EQ(d.at.silen, 0.25);
}

// The counts would reject this subinterval at 40 percent, so acceptance shows that they are not
// consulted. A yes lengthens by 1.2 and a no shortens by 0.6, with no accuracy line.
TEST_F(AutomaticAccuracy, PathMethodTakesTheCallersDecision) {
    kyacok_arguments a = args(two_of_five);
    a.method = "path  ";
    // The empty braces stand for the default position. They cannot bind to the settings reference
    // of the other overload, so this call gets fresh settings.
    const decision yes = decide(a, {}, true);
    EXPECT_TRUE(yes.accok);
    EXPECT_EQ(yes.at.silen, w12 * 0.25);
    EXPECT_EQ(yes.at.sidone, 0.5);
    const decision no = decide(a, {}, false);
    EXPECT_FALSE(no.accok);
    EXPECT_EQ(no.at.silen, w06 * 0.25);
    EXPECT_EQ(no.out.text().find("Accuracy for"), std::string::npos);
}

TEST_F(AutomaticAccuracy, ForcedFailuresFireOnce) {
    const std::string forced = " [This subinterval deemed not sufficiently accurate (command line).]";
    // Subinterval number 3.
    forced_failure_settings ff;
    ff.autaccfailsisetcommandline = true;
    ff.autaccfailsiintegercommandline = 3;
    // The counts are fully accurate, so the rejection can come from the setting alone. ff must be
    // the same object in the call that follows, because the done flag in it is what lets the redo
    // pass.
    decision d = decide(args(all_six), ff, {});
    EXPECT_FALSE(d.accok);
    EXPECT_TRUE(ff.autaccfailsidone);
    EXPECT_TRUE(d.out.has_line(forced)) << d.out.text();
    EXPECT_TRUE(decide(args(all_six), ff, {}).accok);

    // The 4th subinterval begun.
    ff = {};
    ff.autaccfailsiasetcommandline = true;
    ff.autaccfailsiaintegercommandline = 4;
    d = decide(args(all_six), ff, {});
    EXPECT_FALSE(d.accok);
    EXPECT_TRUE(d.out.has_line(forced));
    // The redo of subinterval 3 is the fifth one begun: ksint stays 3 and ksinta moves on, so the
    // setting for 4 no longer matches.
    kyacok_arguments next = args(all_six);
    next.ksinta = 5;
    EXPECT_TRUE(decide(next, ff, {}).accok);

    // What would have been the last subinterval.
    ff = {};
    ff.autaccfaillastsisetcommandline = true;
    // The default position ends at 0.5, so the setting is not used up here and still applies to
    // the next call, which ends at 1.0.
    EXPECT_TRUE(decide(args(all_six), ff, {}).accok);  // not the last
    d = decide(args(all_six), ff, {0.75, 0.25, 1.0});
    EXPECT_FALSE(d.accok);
    EXPECT_TRUE(ff.autaccfaillastsidone);
    EXPECT_TRUE(d.out.has_line(" [This subinterval (would have been the last) deemed")) << d.out.text();
    EXPECT_TRUE(decide(args(all_six), ff, {0.75, 0.25, 1.0}).accok);

    // Any accuracy enough (0 percent required), yet failed by the command
    // line: the length falls to L/2.5, the figure's share of the requirement
    // having no bound.
    ff = {};
    ff.autaccfailsisetcommandline = true;
    ff.autaccfailsiintegercommandline = 3;
    // With 0 percent required, the accuracy over the requirement has no finite value to scale by.
    // The strongest reduction is expected instead: 0.25 / 2.5 = 0.1, and 0.25 + 0.1 = 0.35.
    d = decide(args(all_six, 0.0F), ff, {});
    EXPECT_FALSE(d.accok);
    EXPECT_EQ(d.at.silen, 0.1);
    EXPECT_EQ(d.at.sitot, 0.35);
    EXPECT_TRUE(d.out.has_line(" Reducing subinterval length from 0.2500000 to 0.1000000.")) << d.out.text();
}

TEST_F(AutomaticAccuracy, EndSolutionsFollowTheDecision) {
    auto& jw = memory::jwinc5;
    // endsol held 1 and 2 and now takes the 3 and 4 of pndsol, so a redo starts from the solution
    // before the failed subinterval.
    decide(args(two_of_five));  // rejected: the end solution goes back
    EXPECT_EQ(jw.endsol.values(), (std::vector<float>{3.0F, 4.0F}));
    // After the rejection both arrays hold 3 and 4. New values are needed for the copy made on
    // acceptance to be visible.
    multistep_fixture::set_column(jw.endsol, {5.0F, 6.0F});
    decide(args(all_six));  // accepted without PNSUN: kept in pndsol
    EXPECT_EQ(jw.pndsol.values(), (std::vector<float>{5.0F, 6.0F}));
}

// Lines come back without their line ends. A file that cannot be opened gives an empty list, the
// same as an empty file.
std::vector<std::string> file_lines(const std::string& name) {
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST_F(AutomaticAccuracy, OneAalLinePerAcceptedSubinterval) {
    { std::ofstream("sim.aal"); }
    // This flag turns the AAL lines on; the empty file has to exist before the first decision.
    run_files::opened_run_files.doaal = true;
    kyacok_arguments a = args(all_six);
    a.ksint = 1;
    // The percentage written is sitot * 100, so ending at 0.5 gives 50.00000 and ending at 1.0
    // gives 100.0000, both with seven significant digits.
    ASSERT_TRUE(decide(a, {0.0, 0.5, 0.5}).accok);
    ASSERT_FALSE(decide(args(two_of_five), {0.5, 0.5, 1.0}).accok);  // a redo writes nothing
    a = args(all_six);
    a.ksint = 2;
    ASSERT_TRUE(decide(a, {0.5, 0.5, 1.0}).accok);
    const std::vector<std::string> lines = file_lines("sim.aal");
    ASSERT_EQ(lines.size(), 2U);
    // The time of day differs between runs, so only its form is matched; the rest of the line must
    // match completely.
    const std::regex first(R"( Subinterval 1\. Completed 50\.00000 percent\. \d\d:\d\d:\d\d)");
    const std::regex last(R"( Subinterval 2\. Completed 100\.0000 percent\. \d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(lines[0], first)) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], last)) << lines[1];
}

// Exit code 4 marks the program error and 1 the file that could not be opened. In both cases the
// stop must come before the completion message.
TEST_F(AutomaticAccuracy, StopsAndProgramErrors) {
    struct stop_case {
        const char* what;
        char minsfl;
        const char* aalfil;
        histogram h;
        int exit_code;
        const char* message;
    };
    const stop_case cases[] = {
        {"unknown minimum-length choice", 'x', "sim.aal", two_of_five, 4, "E-Unexpected MINSFL"},
        {"AAL file not there", 's', "no/such/dir/sim.aal", all_six, 1, "E-Could not open AAL file"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.what);
        run_files::opened_run_files.doaal = true;
        kyacok_arguments a = args(c.h);
        // Equal to the current length, so the case with 40 percent fails at the minimum and minsfl
        // is looked at. The fully accurate case is accepted on its counts and goes on to the AAL
        // file.
        a.minsil = 0.25F;
        a.minsfl = c.minsfl;
        a.aalfil = c.aalfil;
        const decision d = decide(a);
        EXPECT_EQ(d.out.exit_code(), c.exit_code);
        EXPECT_EQ(d.out.message(), c.message);
        // The AAL file is opened before the acceptance is announced.
        EXPECT_EQ(d.out.text().find(" (Now have completed"), std::string::npos) << d.out.text();
    }
}

// ---- the XAC file ----------------------------------------------------------

class XacCutBack : public AutomaticAccuracy {
protected:
    static constexpr int unit = 90;

    void SetUp() override {
        AutomaticAccuracy::SetUp();
        // The form is left at its default, since lines of text are written to it, and replace
        // makes the test start from an empty file.
        files::open_request r;
        r.name = "sim.xac";
        r.status = files::open_status::replace;
        ASSERT_EQ(files::open_unit(unit, r), files::io_ok);
        // kyacok finds the XAC file through this flag and unit number. They are set after the base
        // SetUp, because that resets the run files.
        files::kylg1.slxop = true;
        files::kyun1.slxun = unit;
    }
    void TearDown() override {
        files::close_unit(unit);
        AutomaticAccuracy::TearDown();
    }
    // The section start is marked before the lines are written, and that mark is where a later cut
    // goes back to. A failed ASSERT in here leaves this helper only, and the calling test goes on.
    static void section(int ksint, const std::vector<std::string>& lines) {
        std::string errmes;
        multistep::xac_section_start(unit, ksint, errmes);
        for (const std::string& l : lines) ASSERT_EQ(files::write_line(unit, l), files::io_ok);
    }
    // The file's lines (the empty line that ends the redo note goes out as
    // one blank, as every empty line written to a unit).
    static std::vector<std::string> contents() {
        // The unit is still open and the file is read by name through a separate stream, so
        // pending output must be flushed first.
        EXPECT_EQ(files::flush_unit(unit), files::io_ok);
        return file_lines("sim.xac");
    }
};

TEST_F(XacCutBack, FailedSubintervalsRecordsAreReplaced) {
    const std::vector<std::string> first{" Method.", " first results", " last line of subinterval 1"};
    section(1, first);
    // Subtotals and debug option 164 give several such lines in one section.
    section(3, {" ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 3", " subtotal 1 for SUBINTERVAL number 3",
                " cumulative for SUBINTERVAL number 3"});
    // The three lines of section 3 must go as a whole, whichever of them name the subinterval, and
    // section 1 must be kept. 40 against 80 gives the 0.1000000 in the note.
    const decision d = decide(args(two_of_five));
    ASSERT_FALSE(d.out.stopped()) << d.out.message();
    // The redo starts a section with the same number again, and its lines must follow the note
    // rather than the old records.
    section(3, {" redone results"});
    std::vector<std::string> expected = first;
    expected.insert(expected.end(), {" [Next subinterval was redone. Subinterval length reduced to 0.1000000.]", " ",
                                     " redone results"});
    EXPECT_EQ(contents(), expected);
}

// Section 1 starts at the top of the file, so the cut removes the method line too and only the
// note and its blank line remain.
TEST_F(XacCutBack, RedoOfTheFirstSubintervalGoesBackToItsMethodLine) {
    section(1, {" Method.", " results of subinterval 1"});
    kyacok_arguments a = args(two_of_five);
    a.ksint = 1;
    decide(a, {0.0, 0.25, 0.25});
    EXPECT_EQ(contents(), (std::vector<std::string>{
                              " [Next subinterval was redone. Subinterval length reduced to 0.1000000.]", " "}));
}

TEST_F(XacCutBack, NothingOfTheSubintervalWritten) {
    section(1, {" Method.", " results of subinterval 1"});
    // Not testable: nothing to cut, and no error.
    kyacok_arguments a = args(two_of_five);
    // Untestable, so the missing section 3 is accepted: the note is added after section 1 with 0.6
    // * 0.25 = 0.15. The same position judged testable is a program error, exit code 4.
    a.rtsiok = false;
    const decision d = decide(a);
    ASSERT_FALSE(d.out.stopped()) << d.out.message();
    EXPECT_EQ(contents(), (std::vector<std::string>{
                              " Method.", " results of subinterval 1",
                              " [Next subinterval was redone. Subinterval length reduced to 0.1500000.]", " "}));
    // Testable, yet its records are missing: a fault of the program.
    const decision e = decide(args(two_of_five));
    EXPECT_EQ(e.out.exit_code(), 4);
    EXPECT_EQ(e.out.message(), "E-Problem backing up on XAC file");
}

TEST_F(XacCutBack, DebugOption75KeepsTheFile) {
    section(3, {" ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 3"});
    // Option 75 is element 74. With it set the failed records stay and the redo note is added
    // after them.
    base::kydebg.DEBG[74] = 1;
    decide(args(two_of_five));
    EXPECT_EQ(contents(), (std::vector<std::string>{
                              " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 3",
                              " [Next subinterval was redone. Subinterval length reduced to 0.1000000.]", " "}));
}

// ---- kyceps ------------------------------------------------------------------

class EndSolutionCopy : public AutomaticAccuracy {
protected:
    static constexpr int ensun = 91;
    static constexpr int pnsun = 92;
    // Filled with 9, which is neither the zeros nor the file values the tests expect, so an
    // untouched element shows. There are three places so that TBCOL can be asked for as 3 in the
    // case with too few values.
    std::vector<float> pndsol = std::vector<float>(3, 9.0F);

    void SetUp() override {
        AutomaticAccuracy::SetUp();
        // Both units are unformatted, because headers and values go out as counted records and not
        // as lines.
        for (const auto& [u, name] : {std::pair{ensun, "sim.en0"}, std::pair{pnsun, "sim.pn0"}}) {
            files::open_request r;
            r.name = name;
            r.status = files::open_status::replace;
            r.form = files::form_kind::unformatted;
            ASSERT_EQ(files::open_unit(u, r), files::io_ok);
        }
    }
    void TearDown() override {
        files::close_unit(ensun);
        files::close_unit(pnsun);
        AutomaticAccuracy::TearDown();
    }
    // One header record: four blanks and the numbers.
    static void put_header(int unit, const std::vector<std::int32_t>& numbers) {
        // Four bytes for each number after the four blanks, so a header with two numbers takes 12
        // bytes.
        std::vector<std::byte> p(4 + 4 * numbers.size());
        std::memcpy(p.data(), "    ", 4);
        std::memcpy(p.data() + 4, numbers.data(), 4 * numbers.size());
        ASSERT_EQ(headers::put_counted_record(unit, p), files::io_ok);
    }
    static void put_values(int unit, const std::vector<float>& v) {
        std::string errmes;
        headers::wr1r1b(unit, static_cast<std::int32_t>(v.size()), v, 1, static_cast<std::int32_t>(v.size()), 1000,
                        "    ", errmes);
    }
    // The next header's numbers and values on unit.
    struct pair_read {
        std::vector<std::int32_t> numbers;
        std::vector<float> values;
    };
    // Reads from where the unit stands and leaves it after the values, so calls in a row walk
    // through the pairs in file order. Rewind the unit before the first call.
    static pair_read get_pair(int unit) {
        pair_read r;
        std::vector<std::byte> p;
        EXPECT_EQ(headers::get_counted_record(unit, p), files::io_ok);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data()), 4), "    ");
        // The inverse of put_header: a record of 12 bytes gives (12 - 4) / 4 = 2 numbers.
        r.numbers.resize((p.size() - 4) / 4);
        std::memcpy(r.numbers.data(), p.data() + 4, 4 * r.numbers.size());
        // Ten places are offered to the read, more than the tests write, and the list is then cut
        // to the number actually read.
        r.values.assign(10, 0.0F);
        std::string tfilpb(4, ' '), errmes;
        std::int32_t total = 0;
        headers::r1r1bd(unit, 10, "X", r.values, 1, total, "    ", tfilpb, errmes);
        r.values.resize(static_cast<std::size_t>(total));
        return r;
    }
    // One flag serves as the open state of both units, so a test can have both open or neither.
    // errmes is dropped, and a failure is judged from the returned outcome.
    data_test::Outcome copy(std::int32_t tbcol, bool autacc, bool accok, std::int32_t ksint, bool open = true) {
        return run([&] {
            std::string errmes;
            multistep::kyceps(3, pndsol, ensun, pnsun, open, open, tbcol, 1, autacc, accok, ksint, errmes);
        });
    }
    // ENSUN of one subtotal and the cumulative solution.
    void fill_ensun(std::int32_t first_subtotal = 1) {
        // A subtotal comes before the cumulative solution, whose header number is 0. Passing 0 as
        // the first number therefore puts the records out of order. Writing starts where the unit
        // stands.
        put_header(ensun, {first_subtotal});
        put_values(ensun, {10.0F, 20.0F});
        put_header(ensun, {0});
        put_values(ensun, {1.0F, 2.0F});
    }
};

TEST_F(EndSolutionCopy, AcceptedSubintervalMovesIntoPnsun) {
    fill_ensun();
    // The second pass uses both files as the first left them, without a rewind here, so kyceps has
    // to position them itself.
    for (const bool autacc : {true, false}) {
        SCOPED_TRACE(autacc);
        ASSERT_FALSE(copy(2, autacc, true, 3).stopped());
        EXPECT_EQ(pndsol[0], 1.0F);
        EXPECT_EQ(pndsol[1], 2.0F);
        ASSERT_EQ(files::rewind_unit(pnsun), files::io_ok);
        // The second number in the PNSUN headers is the subinterval passed, 3, under automatic
        // accuracy, and 2 without it.
        const std::int32_t at = autacc ? 3 : 2;
        const pair_read sub = get_pair(pnsun);
        EXPECT_EQ(sub.numbers, (std::vector<std::int32_t>{1, at}));
        EXPECT_EQ(sub.values, (std::vector<float>{10.0F, 20.0F}));
        const pair_read cum = get_pair(pnsun);
        EXPECT_EQ(cum.numbers, (std::vector<std::int32_t>{0, at}));
        EXPECT_EQ(cum.values, (std::vector<float>{1.0F, 2.0F}));
        std::vector<std::byte> p;
        // Nothing may follow the cumulative pair, so the second pass must not leave the first
        // pass's records behind its own.
        EXPECT_EQ(headers::get_counted_record(pnsun, p), files::io_end);
    }
}

TEST_F(EndSolutionCopy, AcceptanceCopiesWhenPnsunIsOpen) {
    fill_ensun();
    // kyacok copies through the work files when both flags are set, and takes the unit numbers
    // from kyun1.
    files::kylg1.ensop = files::kylg1.pnsop = true;
    files::kyun1.ensun = ensun;
    files::kyun1.pnsun = pnsun;
    kyacok_arguments a = args(all_six);
    a.nsubto = 1;
    ASSERT_TRUE(decide(a).accok);
    EXPECT_EQ(memory::jwinc5.pndsol.values(), (std::vector<float>{1.0F, 2.0F}));
    ASSERT_EQ(files::rewind_unit(pnsun), files::io_ok);
    // endsol also holds 1 and 2 from SetUp, so it is these headers, with subinterval 3 in them,
    // that show the copy went through the files. The two calls read the subtotal first and the
    // cumulative solution second.
    EXPECT_EQ(get_pair(pnsun).numbers, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(get_pair(pnsun).numbers, (std::vector<std::int32_t>{0, 3}));
}

TEST_F(EndSolutionCopy, FirstSubintervalStartsFromZeros) {
    // ENSUN has not been filled, so the zeros cannot come from it. Subinterval 1 before acceptance
    // writes a zero starting solution, with 0 as the second header number.
    ASSERT_FALSE(copy(2, true, false, 1).stopped());
    EXPECT_EQ(pndsol[0], 0.0F);
    EXPECT_EQ(pndsol[1], 0.0F);
    ASSERT_EQ(files::rewind_unit(pnsun), files::io_ok);
    EXPECT_EQ(get_pair(pnsun).numbers, (std::vector<std::int32_t>{1, 0}));
    const pair_read cum = get_pair(pnsun);
    EXPECT_EQ(cum.numbers, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(cum.values, (std::vector<float>{0.0F, 0.0F}));
    // A later subinterval before its acceptance leaves PNSUN as it is.
    ASSERT_FALSE(copy(2, true, false, 2).stopped());
    EXPECT_EQ(files::rewind_unit(pnsun), files::io_ok);
    // A second number of 0 means these are still the starting records, not ones written for
    // subinterval 2.
    EXPECT_EQ(get_pair(pnsun).numbers, (std::vector<std::int32_t>{1, 0}));
}

TEST_F(EndSolutionCopy, BadWorkFilesStopTheRun) {
    struct bad_case {
        const char* what;
        std::int32_t first_subtotal;
        std::int32_t tbcol;
        bool open;
        int exit_code;
        const char* message;
    };
    // The second case starts ENSUN with the cumulative header 0 where subtotal 1 is due. The third
    // asks for three columns while fill_ensun writes two values. These two are program errors with
    // exit code 4; units that are not open give 1.
    const bad_case cases[] = {
        {"files not open", 1, 2, false, 1, "E - ENSUN,PNSUN not open"},
        {"records out of order", 0, 2, true, 4, "E-Unexepcted SubtNoRead (ENSUN)"},
        {"fewer values than TBCOL", 1, 3, true, 4, "E-Expect TBCOL values on ENSUN"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        // ENSUN is written anew from its start for each case, wherever the earlier kyceps call
        // left the unit.
        ASSERT_EQ(files::rewind_unit(ensun), files::io_ok);
        fill_ensun(c.first_subtotal);
        const data_test::Outcome o = copy(c.tbcol, true, true, 2, c.open);
        EXPECT_EQ(o.exit_code(), c.exit_code);
        EXPECT_EQ(o.message(), c.message);
    }
}

}  // namespace automatic_accuracy_test
