// The extrapolation report of one result (its section of the extrapolation
// accuracy file, its counts and the accuracy records kept across
// subintervals) and the code table and convergence summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "files/unit_runtime.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "multistep/extrapolate_value.h"
#include "multistep/accuracy_summary.h"
#include "multistep/extrapolation_report.h"
#include "multistep/xac_file.h"
#include "tests/data/component_fixture.h"

namespace extrapolation_report_test {

constexpr int xac_unit = 61;

// The lines of a text file.
std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The output routine writes a blank message as an empty line, and a message
// ending in a line break adds a line of one blank.

// A column of the variable lists holding values.
template <class T>
void fill_column(model_tables::column<T>& c, const std::vector<T>& values) {
    c.release();
    c.allocate(static_cast<int>(values.size()));
    c.values() = values;
}

// One value in the 1PG15.6E2 field, one blank before it, as written by hand.
std::string field(std::string_view text) { return " " + std::string(text); }

// Variables x(A) (percentage change, condensed, all three components
// retained), s (not in the lists), y(B) (change, backsolved, component 2
// retained) and z (change, backsolved, not retained): columns x 1-3, y 4-5,
// z 6. Euler's method with 2, 4 and 6 steps.
class ExtrapolationReport : public data_test::ComponentFixture {
protected:
    multistep::code_counts vsum{};
    multistep::figure_counts vnpfig{};
    std::vector<float> extsol{0.1F, 0.0F, 4.2E-6F, 9.0F, 1.5F, 7.0F};
    std::vector<std::int32_t> slxcmp{3, 1, 0};
    std::vector<std::int32_t> slxlst{2};

    void SetUp() override {
        ComponentFixture::SetUp();
        multistep::xac_sections.reset();
        auto& vc = model_tables::vc;
        if (!vc.vclb.allocated()) vc.vclb.allocate(vc.mmnvc, std::string(80, ' '));
        const std::vector<std::pair<std::string, std::string>> labels{
            {"x", "Prices"}, {"s", "Slack"}, {"y", "Quantities"}, {"z", "Scalar"}};
        add_variable("x", {a}, 'c');
        add_variable("s", {}, 's');
        add_variable("y", {b}, 'b');
        add_variable("z", {}, 'b');
        for (int i = 1; i <= 4; ++i) vc.vclb(i) = base::pad_to(labels[static_cast<std::size_t>(i - 1)].second, 80);

        auto& j1 = memory::jwinc1;
        j1.method = "euler ";
        j1.numbvc = 3;
        j1.bvcnam.allocate(3, std::string(15, ' '));
        j1.bvcnam(1) = base::pad_to("x", 15);
        j1.bvcnam(2) = base::pad_to("y", 15);
        j1.bvcnam(3) = base::pad_to("z", 15);
        fill_column(j1.bvcncp, {3, 2, 1});
        fill_column(j1.bvcnin, {1, 1, 0});
        fill_column(j1.bvcstn, {a, b});
        fill_column(j1.bvctp, {'p', 'c', 'c'});

        auto& j5 = memory::jwinc5;
        j5.nmstsl = 3;
        j5.mstsl = {2, 4, 6};
        j5.nsubto = 0;
        j5.mbncol = j5.tbcol = 6;
        j5.mstsol.allocate({6, 2, 3}, 0.0F);
        j5.dvnfga = 6;
        j5.vnfga.allocate(6, std::string(6, ' '));
        j5.dimmv = 6;
        j5.mvxtpc.allocate(6, ' ');
    }

    void TearDown() override {
        multistep::accuracy_records.reset();
        multistep::xac_sections.reset();
        ComponentFixture::TearDown();
    }

    // The three solutions of column k (result kind ksubto).
    static void solutions(int k, float s1, float s2, float s3, int ksubto = 1) {
        auto& m = memory::jwinc5.mstsol;
        m(k, ksubto, 1) = s1;
        m(k, ksubto, 2) = s2;
        m(k, ksubto, 3) = s3;
    }
    // The XAC file open on its unit.
    static void open_xac() {
        files::open_request r;
        r.name = "run.xac";
        r.status = files::open_status::replace;
        r.access = files::access_kind::sequential;
        r.form = files::form_kind::formatted;
        ASSERT_EQ(files::open_unit(xac_unit, r), files::io_ok);
    }
    data_test::Outcome report(bool slxop, std::int32_t ksint, std::int32_t nsint, std::int32_t ksubto, bool autacc) {
        return run([&] {
            std::string errmes;
            multistep::kyexsl(xac_unit, slxop, extsol, slxcmp, static_cast<std::int32_t>(slxlst.size()), slxlst,
                              ksint, nsint, ksubto, autacc, vsum, vnpfig, errmes);
        });
    }
    static std::vector<std::string> xac_lines() {
        files::close_unit(xac_unit);
        return lines_of("run.xac");
    }
};

// Codes by hand (N = n for Euler, r = 1/3): x("a") y = 0.1 - 0.1/n +
// 0.0036/n^2: code 7, extrapolations to 2 figures, levels to 5; x("b") all
// zero: code 3, 6 figures; x("c") at most 1E-5 and no agreement: code 6;
// y("p") is not retained and not judged; y("q") oscillating with
// |D2| > 2|D1| and no figures: code 18, which marks the column as diverging.
TEST_F(ExtrapolationReport, FirstSubintervalWritesItsSectionAndKeepsItsRecords) {
    solutions(1, 0.0509F, 0.075225F, 0.0834333F);
    solutions(2, 0.0F, 0.0F, 0.0F);
    solutions(3, 1.0E-6F, 2.0E-6F, 3.0E-6F);
    solutions(4, 1.0F, 2.0F, 1.5F);
    solutions(5, 1.0F, 1.1F, 0.5F);
    solutions(6, 5.0F, 6.0F, 7.0F);
    open_xac();
    const data_test::Outcome o = report(true, 1, 1, 1, true);
    ASSERT_FALSE(o.stopped()) << o.message();

    const std::string blanks47(47, ' ');
    auto pad47 = [](std::string_view t) { return base::pad_to(t, 47); };
    const std::vector<std::string> head{
        "  Euler's Method.", "", "  CODE      MEANING", "  -----------------", "   "};
    const std::vector<std::string> section{
        "",
        "",
        "  ---> EXTRAPOLATION RESULTS.",
        "   ",
        "",
        "  -->  Variable x(A) Prices",
        " " + base::pad_to("x(\"a\")", 25) + field("   5.090000E-02") + field("   7.522500E-02") +
            field("   8.343330E-02") + field("   0.100000    ") + " CX " + " 2" + " L5",
        " " + base::pad_to("x(\"b\")", 25) + field("    0.00000    ") + field("    0.00000    ") +
            field("    0.00000    ") + field("    0.00000    ") + " XMA" + " 6" + " L6",
        " " + base::pad_to("x(\"c\")", 25) + field("   1.000000E-06") + field("   2.000000E-06") +
            field("   3.000000E-06") + field("   4.200000E-06") + " FC0" + "  " + " L6",
        "",
        "  -->  Variable y(B) Quantities",
        " " + base::pad_to("y(\"q\")", 25) + field("    1.00000    ") + field("    1.10000    ") +
            field("   0.500000    ") + field("    1.50000    ") + " OD!" + " 0",
        "",
        "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree",
        "       ------------------------------                  ------   --------------",
        "  XMA  " + pad47("Three extrapolations equal to machine accuracy") + "      1" + "       " + "  6",
        "  FC0  " + pad47("Fair confidence that the result is zero") + "      1",
        "  CX   " + pad47("Confidence in the extrapolated result") + "      1" + "       " + "  2",
        "  OD!  " + pad47("Oscillating and appears to be diverging") + "      1" + "       " + "  0",
        "",
        "  1 results are judged accurate to 0 figures.",
        "  1 results are judged accurate to 2 figures.",
        "  1 results are judged accurate to 6 figures.",
        "",
        " Above is for linearised variables.",
        " Below are for levels values of percent-change and change results.",
        " ",
        "  1 results are judged accurate to 0 figures.",
        "  1 results are judged accurate to 5 figures.",
        "  2 results are judged accurate to 6 figures.",
        "",
        " (The summary above covers the XAC-retained variables.)",
        " ",
    };
    const std::vector<std::string> lines = xac_lines();
    ASSERT_EQ(lines.size(), head.size() + 16 + section.size());
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
    // The code table: codes 3 to 18, abbreviation, six blanks, the meaning in 47.
    EXPECT_EQ(lines[head.size()], "   XMA      " + pad47("Three extrapolations equal to machine accuracy"));
    EXPECT_EQ(lines[head.size() + 4], "   CX       " + pad47("Confidence in the extrapolated result"));
    EXPECT_EQ(lines[head.size() + 15], "   OD!      " + pad47("Oscillating and appears to be diverging"));
    for (std::size_t i = 0; i < section.size(); ++i) EXPECT_EQ(lines[head.size() + 16 + i], section[i]) << i;
    EXPECT_EQ(lines[head.size() + 16 + 6].size(), 99U);   // " L5" ends at 99
    EXPECT_EQ(lines[head.size() + 16 + 11].size(), 96U);  // a change variable's line

    // Counts per code and per levels figure; the records of the retained
    // columns: figures before, worst figures, levels before, worst levels,
    // code before, combined code (18 is "B").
    multistep::code_counts expected_sum{};
    expected_sum[3 - 1] = expected_sum[6 - 1] = expected_sum[7 - 1] = expected_sum[18 - 1] = 1;
    EXPECT_EQ(vsum, expected_sum);
    EXPECT_EQ(vnpfig[0], 1);
    EXPECT_EQ(vnpfig[5], 1);
    EXPECT_EQ(vnpfig[6], 2);
    const auto& j5 = memory::jwinc5;
    EXPECT_EQ(j5.vnfga.values(), (std::vector<std::string>{"626577", "666633", "666666", "      ", "6060BB", "      "}));
    EXPECT_EQ(j5.mvxtpc.values(), (std::vector<char>{' ', ' ', ' ', ' ', 'b', ' '}));
    // The summary of the only subinterval is kept for the end of the run.
    const auto& acc = memory::zvaccsum;
    EXPECT_EQ(acc.varaccsumtype, '1');
    EXPECT_EQ(acc.numvarsumstrings, 17);
    EXPECT_EQ(acc.varaccsumstrings(1), base::pad_to(section[13], 132));
}

// x("a"): code 9 with 6 figures, then code 3: the code before
// becomes 9 and the combined code 8. x("b"): code 7 (2 figures, levels 5),
// then code 16 (0 figures, levels 1 from extrapolations 3, 0.5, 1.75).
TEST_F(ExtrapolationReport, LaterSubintervalsKeepTheWorstAccuracy) {
    slxcmp = {3, 0, 0};
    slxlst.clear();
    solutions(1, 1.0F, 1.0F, 1.000004F);
    solutions(2, 0.0509F, 0.075225F, 0.0834333F);
    solutions(3, 1.0E-6F, 2.0E-6F, 3.0E-6F);
    ASSERT_FALSE(report(false, 1, 2, 1, false).stopped());
    EXPECT_EQ(memory::jwinc5.vnfga(1), "666699");
    EXPECT_EQ(memory::jwinc5.vnfga(2), "626577");
    solutions(1, 0.0F, 0.0F, 0.0F);
    solutions(2, 1.0F, 2.0F, 1.5F);
    solutions(3, 1.0E-9F, -2.0E-9F, 5.0E-9F);
    const data_test::Outcome o = report(false, 2, 2, 1, false);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(memory::jwinc5.vnfga.values(),
              (std::vector<std::string>{"666698", "20517@", "666666", "      ", "      ", "      "}));
    // Not XAC mode: the summary goes to the terminal only, and is not kept.
    EXPECT_TRUE(o.has_line(" (The summary above covers all endogenous variables.)"));
    EXPECT_EQ(memory::zvaccsum.varaccsumtype, ' ');

    // x("b") all zero on a third subinterval (code 3, 6 figures, levels 6)
    // keeps its worst figures 0 and levels 1; the code before is 16, and 3
    // with 16 combines to 16. Automatic accuracy alone makes the summary
    // cover the retained variables.
    solutions(2, 0.0F, 0.0F, 0.0F);
    const data_test::Outcome third = report(false, 3, 3, 1, true);
    ASSERT_FALSE(third.stopped()) << third.message();
    EXPECT_EQ(memory::jwinc5.vnfga(2), "0011@@");
    EXPECT_TRUE(third.has_line(" (The summary above covers the XAC-retained variables.)"));

    // A record never set on an earlier subinterval is a fault of the program.
    memory::jwinc5.vnfga(1) = "      ";
    const data_test::Outcome bad = report(false, 3, 3, 1, false);
    EXPECT_EQ(bad.exit_code(), 4);
    EXPECT_NE(bad.message().find("E-Unexpected accuracy record"), std::string::npos);
}

// Automatic accuracy redoes subinterval 2 after an attempt that judged x("a")
// code 3 and x("b") code 16 with 0 figures: the redone attempt (the first
// subinterval's values again: x("a") code 9 with 6 figures, x("b") code 7
// with 2 figures and levels 5) starts from the records as they were before
// subinterval 2, so the failed attempt's figures and codes are gone: x("a")
// keeps 6 and 6 and combines 9 with 9; x("b") keeps 2 and 5 and combines 7
// with 7.
TEST_F(ExtrapolationReport, ARedoneSubintervalStartsFromTheRecordsBeforeIt) {
    slxcmp = {3, 0, 0};
    slxlst.clear();
    const auto first_values = [] {
        solutions(1, 1.0F, 1.0F, 1.000004F);
        solutions(2, 0.0509F, 0.075225F, 0.0834333F);
        solutions(3, 1.0E-6F, 2.0E-6F, 3.0E-6F);
    };
    first_values();
    ASSERT_FALSE(report(false, 1, 2, 1, true).stopped());
    solutions(1, 0.0F, 0.0F, 0.0F);
    solutions(2, 1.0F, 2.0F, 1.5F);
    ASSERT_FALSE(report(false, 2, 2, 1, true).stopped());
    ASSERT_EQ(memory::jwinc5.vnfga(1), "666698");
    ASSERT_EQ(memory::jwinc5.vnfga(2), "20517@");
    first_values();
    const data_test::Outcome redo = report(false, 2, 2, 1, true);
    ASSERT_FALSE(redo.stopped()) << redo.message();
    EXPECT_EQ(memory::jwinc5.vnfga(1), "666699");
    EXPECT_EQ(memory::jwinc5.vnfga(2), "225577");
}

// Two calculations: values only (no name, code or figures); the section names
// the subinterval and, with subtotals, the result kind. A subtotal without
// debug option 164 writes nothing.
TEST_F(ExtrapolationReport, TwoSolutionsWriteValuesOnly) {
    auto& j5 = memory::jwinc5;
    j5.nmstsl = 2;
    j5.nsubto = 1;
    solutions(5, 1.0F, 2.0F, 0.0F);
    open_xac();
    ASSERT_FALSE(report(true, 2, 3, 2, false).stopped());
    ASSERT_FALSE(report(true, 2, 3, 1, false).stopped());
    const std::vector<std::string> expected{
        "",
        "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.",
        "",
        "        Cumulative results.",
        "   ",
        "",
        "  -->  Variable x(A) Prices",
        field("    0.00000    ") + field("    0.00000    ") + field("   0.100000    "),
        field("    0.00000    ") + field("    0.00000    ") + field("    0.00000    "),
        field("    0.00000    ") + field("    0.00000    ") + field("   4.200000E-06"),
        "",
        "  -->  Variable y(B) Quantities",
        field("    1.00000    ") + field("    2.00000    ") + field("    1.50000    "),
    };
    // With debug option 164 a subtotal is written too, under its number.
    base::kydebg.DEBG[164 - 1] = 1;
    ASSERT_FALSE(report(true, 2, 3, 2, false).stopped());
    const std::vector<std::string> lines = xac_lines();
    ASSERT_EQ(lines.size(), 2 * expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 13), expected);
    EXPECT_EQ(lines[13 + 3], "        SUBTOTAL number 1.");
}

// Debug option 193: a shocked component of a condensed variable is judged and
// written even when it is not retained, and marks a diverging column, but it
// is not counted and keeps no record. x("c"): code 18, no figures; levels of
// the extrapolations 1.2, -0.7, 0.25 agree to 1 figure.
TEST_F(ExtrapolationReport, ShockedComponentsAreShownWithDebugOption193) {
    base::kydebg.DEBG[193 - 1] = 1;
    slxcmp = {0, 1, 0};
    memory::jwinc1.shcomp.allocate(1);
    memory::jwinc1.shcomp(1) = 1;
    auto& j5 = memory::jwinc5;
    j5.shlst.allocate(1);
    j5.shlst(1) = 3;
    j5.tshlst = 1;
    solutions(3, 1.0F, 1.1F, 0.5F);
    solutions(5, 1.0F, 2.0F, 1.5F);
    open_xac();
    const data_test::Outcome o = report(true, 1, 2, 1, false);
    ASSERT_FALSE(o.stopped()) << o.message();
    const std::vector<std::string> lines = xac_lines();
    const std::string shocked_line = " " + base::pad_to("x(\"c\")", 25) + field("    1.00000    ") +
                                     field("    1.10000    ") + field("   0.500000    ") +
                                     field("   4.200000E-06") + " OD!" + " 0" + " L1";
    EXPECT_NE(std::find(lines.begin(), lines.end(), shocked_line), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1."),
              lines.end());
    multistep::code_counts expected_sum{};
    expected_sum[16 - 1] = 1;
    EXPECT_EQ(vsum, expected_sum);
    EXPECT_EQ(j5.mvxtpc(3), 'b');
    EXPECT_EQ(j5.vnfga(3), "      ");
    EXPECT_EQ(j5.vnfga(5), "6060@@");
}

// A component name of 25 characters fits its field; one of 26 goes on a line
// of its own and the value line leaves the field blank. w over L (two
// components, wholly retained) takes columns 7 and 8; all solutions zero.
TEST_F(ExtrapolationReport, LongComponentNamesGoOnALineOfTheirOwn) {
    const int l = add_known_set("L", {"abcdefghij", "abcdefghijk"});
    add_variable("wwwwwwwwwww", {l}, 'b');
    model_tables::vc.vclb(5) = base::pad_to("Long", 80);
    auto& j1 = memory::jwinc1;
    j1.numbvc = 4;
    j1.bvcnam.release();
    j1.bvcnam.allocate(4, std::string(15, ' '));
    const std::vector<std::string> names{"x", "y", "z", "wwwwwwwwwww"};
    for (int i = 1; i <= 4; ++i) j1.bvcnam(i) = base::pad_to(names[static_cast<std::size_t>(i - 1)], 15);
    fill_column(j1.bvcncp, {3, 2, 1, 2});
    fill_column(j1.bvcnin, {1, 1, 0, 1});
    fill_column(j1.bvcstn, {a, b, l});
    fill_column(j1.bvctp, {'p', 'c', 'c', 'c'});
    auto& j5 = memory::jwinc5;
    j5.mbncol = j5.tbcol = 8;
    j5.mstsol.release();
    j5.mstsol.allocate({8, 2, 3}, 0.0F);
    j5.vnfga.release();
    j5.vnfga.allocate(8, std::string(6, ' '));
    j5.mvxtpc.release();
    j5.mvxtpc.allocate(8, ' ');
    extsol.assign(8, 0.0F);
    slxcmp = {0, 0, 0, 2};
    slxlst.clear();
    open_xac();
    const data_test::Outcome o = report(true, 1, 1, 1, false);
    ASSERT_FALSE(o.stopped()) << o.message();
    const std::string zeros = field("    0.00000    ") + field("    0.00000    ") + field("    0.00000    ") +
                              field("    0.00000    ") + " XMA" + " 6";
    const std::string name25 = "wwwwwwwwwww(\"abcdefghij\")";
    const std::string name26 = "wwwwwwwwwww(\"abcdefghijk\")";
    ASSERT_EQ(name25.size(), 25U);
    const std::vector<std::string> lines = xac_lines();
    const auto at = std::find(lines.begin(), lines.end(), "  -->  Variable wwwwwwwwwww(L) Long");
    ASSERT_GE(std::distance(at, lines.end()), 4);
    EXPECT_EQ(at[1], " " + name25 + zeros);
    EXPECT_EQ(at[2], " " + name26);
    EXPECT_EQ(at[3], " " + std::string(25, ' ') + zeros);
}

// A method other than Euler, midpoint or Gragg on the first subinterval is a
// fault of the program.
TEST_F(ExtrapolationReport, AnUnexpectedMethodStops) {
    memory::jwinc1.method = "path  ";
    const data_test::Outcome o = report(false, 1, 1, 1, false);
    EXPECT_EQ(o.message(), "E-Unexpected method");
    EXPECT_EQ(o.exit_code(), 4);
}

// Where the retained list is not used up exactly the run stops.
TEST_F(ExtrapolationReport, TheRetainedListMustBeUsedUp) {
    slxlst = {2, 1};  // y takes its one entry; the second is left over
    const data_test::Outcome o = report(false, 1, 1, 1, false);
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_NE(o.message().find("tsxlst /= listus"), std::string::npos);
}

// The summary on its own: empty counts, a code line with its fewest figures, the
// kept lines and where they go.
TEST_F(ExtrapolationReport, SummaryLinesAndTheirKeeping) {
    std::array<std::int32_t, 18> sum{}, minf{};
    multistep::figure_counts npfig{}, lnpfig{};
    multistep::code_texts code;
    auto summary = [&](bool levels, bool keep, std::string_view type) {
        return run([&] {
            std::string errmes;
            multistep::kywexs("t", 0, 6, false, true, 18, sum, minf, code, 20, npfig, levels, lnpfig, keep, type,
                              errmes);
        });
    };
    const data_test::Outcome empty = summary(false, false, "v");
    ASSERT_FALSE(empty.stopped());
    EXPECT_EQ(empty.lines, (std::vector<std::string>{
                               "",
                               "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree",
                               "       ------------------------------                  ------   --------------",
                               "",
                               "",
                           }));
    EXPECT_EQ(code[4], "C0 ");

    sum[7 - 1] = 3;
    minf[7 - 1] = 4;
    npfig[5] = 12;
    lnpfig[6] = 3;
    memory::zvaccsum.numvarsumstrings = 0;
    ASSERT_FALSE(summary(true, true, "d").stopped());
    auto& acc = memory::zvaccsum;
    ASSERT_EQ(acc.numdatasumstrings, 10);
    EXPECT_EQ(acc.dataaccsumtype, '1');
    EXPECT_EQ(acc.dataaccsumstrings(3),
              base::pad_to("  CX   " + base::pad_to("Confidence in the extrapolated result", 47) + "      3" +
                               "       " + "  4",
                           132));
    EXPECT_EQ(acc.dataaccsumstrings(5), base::pad_to("  12 results are judged accurate to 5 figures.", 132));
    EXPECT_EQ(acc.dataaccsumstrings(10), base::pad_to("  3 results are judged accurate to 6 figures.", 132));
    // "od" leaves the variables' summary; "ov" drops the data summary.
    ASSERT_FALSE(summary(false, true, "ov").stopped());
    EXPECT_EQ(acc.varaccsumtype, 'o');
    EXPECT_EQ(acc.numvarsumstrings, 6);
    EXPECT_EQ(acc.dataaccsumtype, ' ');
    EXPECT_EQ(acc.numdatasumstrings, 0);
    ASSERT_FALSE(summary(false, true, "od").stopped());
    EXPECT_EQ(acc.varaccsumtype, 'o');
    EXPECT_EQ(acc.dataaccsumtype, 'o');

    const data_test::Outcome bad = summary(false, true, "x");
    EXPECT_EQ(bad.exit_code(), 1);
    EXPECT_NE(bad.message().find("E-Unexpected FormAccSumType:x"), std::string::npos);
}

// One variable w(E) of 3,000 components, all retained, judged from three
// Euler calculations of 2, 4 and 6 steps: the tests are worked ahead in groups
// of 1,024 and taken in order.
class ManyComponentsReport : public data_test::ComponentFixture {
protected:
    static constexpr int n = 3000;
    multistep::code_counts vsum{};
    multistep::figure_counts vnpfig{};
    std::vector<float> extsol = std::vector<float>(n, 0.0F);
    std::vector<std::int32_t> slxcmp{n};
    std::vector<std::int32_t> slxlst;

    void SetUp() override {
        ComponentFixture::SetUp();
        auto& vc = model_tables::vc;
        if (!vc.vclb.allocated()) vc.vclb.allocate(vc.mmnvc, std::string(80, ' '));
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) names.push_back("e" + std::to_string(i));
        const int e = add_known_set("E", names);
        add_variable("w", {e}, 'c');
        auto& j1 = memory::jwinc1;
        j1.method = "euler ";
        j1.numbvc = 1;
        j1.bvcnam.allocate(1, base::pad_to("w", 15));
        fill_column(j1.bvcncp, {n});
        fill_column(j1.bvcnin, {1});
        fill_column(j1.bvcstn, {e});
        fill_column(j1.bvctp, {'c'});
        auto& j5 = memory::jwinc5;
        j5.nmstsl = 3;
        j5.mstsl = {2, 4, 6};
        j5.nsubto = 0;
        j5.mbncol = j5.tbcol = n;
        j5.mstsol.allocate({n, 2, 3}, 0.0F);
        j5.dvnfga = n;
        j5.vnfga.allocate(n, std::string(6, ' '));
        j5.dimmv = n;
        j5.mvxtpc.allocate(n, ' ');
        // Component j of calculation k: a + b/N + c/N^2 over a spread of a,
        // b and c (scaled down on every fifth component).
        for (int j = 1; j <= n; ++j) {
            const float scale = j % 5 == 0 ? 1.0E-6F : 1.0F;
            const float a = static_cast<float>(j % 17) * scale;
            const float b = static_cast<float>(j % 7 - 3) * 0.25F * scale;
            const float c = static_cast<float>(j % 3) * 0.125F * scale;
            for (int k = 1; k <= 3; ++k) {
                const float steps = 2.0F * static_cast<float>(k);
                j5.mstsol(j, 1, k) = a + b / steps + c / (steps * steps);
            }
        }
    }
    void TearDown() override {
        multistep::accuracy_records.reset();
        ComponentFixture::TearDown();
    }
    static void solutions(int k, float s1, float s2, float s3) {
        auto& m = memory::jwinc5.mstsol;
        m(k, 1, 1) = s1;
        m(k, 1, 2) = s2;
        m(k, 1, 3) = s3;
    }
    // The report of the first of two subintervals, with no XAC file.
    data_test::Outcome report() {
        return run([&] {
            std::string errmes;
            multistep::kyexsl(0, false, extsol, slxcmp, 0, slxlst, 1, 2, 1, false, vsum, vnpfig, errmes);
        });
    }
    // The record kytds's results give component k on the first subinterval.
    static std::string expected_record(int k) {
        const auto& m = memory::jwinc5.mstsol;
        std::int32_t r = 0, f = 0, l = 0;
        ok([&] {
            std::string errmes;
            multistep::kytds(3, 3, memory::jwinc5.mstsl, m(k, 1, 1), m(k, 1, 2), m(k, 1, 3), "euler ", 6, 0, r, f,
                             'c', l, errmes);
        });
        std::string record(6, ' ');
        record[0] = multistep::accuracy_char(6);
        record[1] = multistep::accuracy_char(f == -1 ? 6 : f);
        record[2] = multistep::accuracy_char(6);
        record[3] = multistep::accuracy_char(l);
        record[4] = multistep::accuracy_char(r);
        record[5] = multistep::accuracy_char(multistep::combined_convergence_code(r, r));
        return record;
    }
};

// The first test whose own comparisons raise a watched flag stops the report
// (a difference of 3E38 and -3E38 overflows): with two such components, at
// 1500 inside the second group and at 2500, the report stops at 1500, the
// records of the components before it kept, none after.
TEST_F(ManyComponentsReport, TheFirstTestWithAProblemOfItsOwnStopsTheReport) {
    solutions(1500, 0.0F, 1.5E38F, 0.0F);
    solutions(2500, 0.0F, 1.5E38F, 0.0F);
    std::feclearexcept(FE_ALL_EXCEPT);
    const data_test::Outcome o = report();
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Arithmetic problems in KYNFA");
    EXPECT_NE(o.text().find("% Has been arithmetic problems in KYNFA. PRBDSC=\"arithmetic overflow\""),
              std::string::npos)
        << o.text();
    const auto& records = memory::jwinc5.vnfga;
    for (int k = 1; k < 1500; ++k) ASSERT_EQ(records(k), expected_record(k)) << k;
    for (int k = 1500; k <= n; ++k) ASSERT_EQ(records(k), std::string(6, ' ')) << k;
}

// With a watched flag raised before the report nothing stops it. A test of a
// NaN has an infinite reference: the warning comes once, for the first such
// component, however many follow while the message stays, and every record is
// kytds's.
TEST_F(ManyComponentsReport, AnInfiniteReferenceWarnsOnceAndEveryRecordIsTheTests) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const int k : {1200, 2600}) solutions(k, nan, inf, 1.0F);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INVALID);
    const data_test::Outcome o = report();
    ASSERT_FALSE(o.stopped()) << o.message();
    std::size_t warnings = 0;
    for (const std::string& line : o.lines) {
        if (line.find("Implied floating point overflow detected while extrapolating") != std::string::npos) {
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 1U) << o.text();
    const auto& records = memory::jwinc5.vnfga;
    for (int k = 1; k <= n; ++k) {
        std::feraiseexcept(FE_INVALID);
        ASSERT_EQ(records(k), expected_record(k)) << k;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace extrapolation_report_test
