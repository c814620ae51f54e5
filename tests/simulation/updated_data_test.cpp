// kyextdat. With one multi-step calculation the updated values come back from
// the calculation's UC5 file, go to UC8 under the coefficient's number with
// the long name of the subinterval, and both files go away unless debug
// option 6 keeps them. With two and three calculations the values are
// extrapolated, and with three judged, counted and carried from subinterval
// to subinterval in their figures-agree codes.
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "data/work_files.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/labelled_arrays.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "base/range_summary.h"
#include "closure/component_tables_fill.h"
#include "model_tables/axt_reader.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/coefficient_tables.h"
#include "multistep/extrapolate_value.h"
#include "multistep/updated_data.h"
#include "run_files/solution_method.h"
#include "tests/data/component_fixture.h"
#include "tests/run_files/header_readback.h"

namespace updated_data_test {

using data_test::Outcome;
namespace fs = std::filesystem;

class OneCalculationData : public data_test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        base::kydebg.reset();
        base::zvbas1_variables.cmdfil = "sim.cmf";
        calculations(1, {1, 0, 0});
    }
    void TearDown() override {
        multistep::accuracy_records.reset();
        base::kydebg.reset();
        calculations(0, {0, 0, 0});
        memory::jwinc5.datnfga.release();
        memory::jwinc5.dimdatnfga = 0;
        memory::jwinc1.method = std::string(6, ' ');
        memory::jwinc1.reqf = 0;
        ComponentFixture::TearDown();
    }

    // An updated coefficient of two components, three Euler calculations of
    // 2, 4 and 6 steps, and a figures-agree code per component.
    int three_euler_calculations() const {
        const int up = add_coefficient("UP", 'r', {b}, 'y');
        fill("cs", up, {1, 2});
        ok([] { memory::alldatnfga(2, "E-x"); });
        memory::jwinc1.method = "euler ";
        calculations(3, {2, 4, 6});
        return up;
    }

    // The versions of the 3,000 components of a coefficient: component j of
    // calculation k is a + b/N + c/N^2, N = 2, 4, 6, over a spread of a, b
    // and c (scaled down on every fifth component).
    static constexpr int many = 3000;
    static std::array<std::vector<float>, 3> many_versions() {
        std::array<std::vector<float>, 3> versions;
        for (std::size_t k = 0; k < 3; ++k) {
            const float steps = 2.0F * static_cast<float>(k + 1);
            for (int j = 1; j <= many; ++j) {
                const float scale = j % 5 == 0 ? 1.0E-6F : 1.0F;
                const float a = static_cast<float>(j % 17) * scale;
                const float b = static_cast<float>(j % 7 - 3) * 0.25F * scale;
                const float c = static_cast<float>(j % 3) * 0.125F * scale;
                versions[k].push_back(a + b / steps + c / (steps * steps));
            }
        }
        return versions;
    }
    // An updated coefficient UP(E) of those components, three Euler
    // calculations of 2, 4 and 6 steps, their UC files and a figures-agree
    // code per component.
    int many_components(const std::array<std::vector<float>, 3>& versions) const {
        std::vector<std::string> names;
        for (int i = 1; i <= many; ++i) names.push_back("e" + std::to_string(i));
        const int up = add_coefficient("UP", 'r', {add_known_set("E", names)}, 'y');
        fill("cs", up, std::vector<float>(many, 1.0F));
        ok([] { memory::alldatnfga(many, "E-x"); });
        memory::jwinc1.method = "euler ";
        calculations(3, {2, 4, 6});
        for (std::int32_t k = 1; k <= 3; ++k) {
            fill("uc", up, versions[static_cast<std::size_t>(k - 1)]);
            write_uc5(1, k);
        }
        return up;
    }

    static void calculations(std::int32_t nmstsl, std::array<std::int32_t, 3> steps) {
        memory::jwinc5.nmstsl = nmstsl;
        memory::jwinc5.mstsl = steps;
    }

    // Multi-step calculation kmstsl's UC file of subinterval ksint, as the
    // step end writes it from the updated values.
    static void write_uc5(std::int32_t ksint = 1, std::int32_t kmstsl = 1) {
        ok([&] {
            std::string errmes;
            bool uwkop = false;
            data::kyrwcv("w", "U", 0, "", ksint, kmstsl, uwkop, false, errmes);
        });
    }

    // The values of header of a kept UC8 file.
    static std::vector<double> uc8_values(const std::string& header, std::int32_t n) {
        std::vector<double> values(static_cast<std::size_t>(n), -1.0);
        ok([&] {
            std::string errmes;
            int unit = 0;
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, "sim-1.uc8", "old", "header", opened, errmes);
            ASSERT_TRUE(opened);
            std::array<std::int32_t, 15> sizes{};
            sizes.fill(1);
            sizes[0] = n;
            std::string lname;
            headers::grdvc(unit, header, false, {}, 0, true, values, 1, sizes, true, lname, errmes);
            files::clseq(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
        return values;
    }

    static Outcome extdat(bool& contsi) {
        bool rtsiok = true;
        return extdat(contsi, rtsiok);
    }
    static Outcome extdat(bool& contsi, bool& rtsiok) {
        counts c;
        return extdat(1, 1, c, contsi, rtsiok);
    }

    struct counts {
        std::array<std::int32_t, 18> dsum{};
        std::array<std::int32_t, 21> dnpfig{};
    };
    // The flags the caller does not look at.
    static Outcome extdat(std::int32_t ksint, std::int32_t nsint, counts& c) {
        bool contsi = false;
        bool rtsiok = true;
        return extdat(ksint, nsint, c, contsi, rtsiok);
    }
    static Outcome extdat(std::int32_t ksint, std::int32_t nsint, counts& c, bool& contsi, bool& rtsiok) {
        const auto& acc = run_files::accuracy;
        return run([&] {
            std::string errmes;
            multistep::kyextdat(ksint, nsint, 18, c.dsum, 20, c.dnpfig, acc.autacc, acc.udrtst, 1.0, 0.0F, 'c',
                                rtsiok, contsi, errmes);
        });
    }
    // The first of two subintervals with arithmetic problems fatal and debug
    // option 44, which shows the component of a problem and its values.
    static Outcome extdat_showing_fatal_problems(counts& c) {
        ok([] {
            std::string errmes;
            closure::build_model_component_tables(errmes);
        });
        base::kydebg.DEBG[43] = 1;
        const bool was_fatal = base::zvbas1_variables.arithmeticproblemfatal;
        base::zvbas1_variables.arithmeticproblemfatal = true;
        const Outcome o = extdat(1, 2, c);
        base::zvbas1_variables.arithmeticproblemfatal = was_fatal;
        closure::reset_model_component_tables();
        return o;
    }
};

TEST_F(OneCalculationData, UpdatedValuesComeFromUc5AndGoToUc8) {
    add_coefficient("PLAIN", 'r', {b});
    const int up = add_coefficient("UP", 'r', {b}, 'y');
    fill("cs", up, {1, 2});
    fill("uc", up, {1.5F, 2.5F});
    write_uc5();
    fill("uc", up, {0, 0});
    bool contsi = false;

    base::kydebg.DEBG[5] = 1;  // option 6: keep the files to look at them
    memory::jwinc1.reqf = 9;   // clamped to machf 6
    const Outcome o = extdat(contsi);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(contsi);
    EXPECT_EQ(memory::jwinc1.reqf, 6);
    EXPECT_EQ(values_of("uc", up), (std::vector<float>{1.5F, 2.5F}));
    ASSERT_TRUE(fs::exists("sim-1.uc8"));
    {
        results_test::har_reader uc8("sim-1.uc8");
        ASSERT_TRUE(uc8.has("0002"));
        EXPECT_FALSE(uc8.has("0001"));
        EXPECT_EQ(uc8.lname("0002"), "Updated UP end subint 1");
    }
    EXPECT_EQ(uc8_values("0002", 2), (std::vector<double>{1.5, 2.5}));

    // Without option 6 both files go.
    base::kydebg.reset();
    fill("uc", up, {0, 0});
    memory::jwinc1.reqf = -2;  // clamped to 0
    ASSERT_FALSE(extdat(contsi).stopped());
    EXPECT_EQ(memory::jwinc1.reqf, 0);
    EXPECT_EQ(values_of("uc", up), (std::vector<float>{1.5F, 2.5F}));
    EXPECT_FALSE(fs::exists("sim-1-1.uc5"));
    EXPECT_FALSE(fs::exists("sim-1.uc8"));
}

TEST_F(OneCalculationData, NoUpdatedCoefficientMeansNoFileAndNoOutput) {
    add_coefficient("PLAIN", 'r', {b});
    bool contsi = false;
    const Outcome o = extdat(contsi);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(contsi);
    EXPECT_TRUE(o.lines.empty()) << o.text();
    EXPECT_FALSE(fs::exists("sim-1.uc8"));
}

TEST_F(OneCalculationData, AMissingUc5StopsAndLeavesNoUc8) {
    add_coefficient("UP", 'r', {b}, 'y');
    bool contsi = true;
    const Outcome o = extdat(contsi);
    EXPECT_EQ(o.message(), "E-Error opening UC5/6/7 file: sim-1-1.uc5");
    // A work file gone from the user's folder: a user error.
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_FALSE(fs::exists("sim-1.uc8"));
}

// The extrapolated values are range-tested (kind 'e'): a failure clears
// rtsiok, and contsi only under automatic accuracy.
TEST_F(OneCalculationData, AFailedRangeTestClearsContsiOnlyUnderAutomaticAccuracy) {
    model_tables::cs_lists.csvrst.release();
    model_tables::cs_lists.csvrst.allocate(200);
    model_tables::cs_range_length.tpcsvr = 3;
    base::kyrcw1.reset();
    base::kyrcw1.mxinrw = base::kyrcw1.mxudrw = base::kyrcw1.mxexrw = 5;
    const int up = add_coefficient("UP", 'r', {b}, 'y');
    auto& cs = model_tables::cs;
    cs.csvrp(up) = 1;  // "GE0"
    model_tables::cs_lists.csvrst(1) = 'G';
    model_tables::cs_lists.csvrst(2) = 'E';
    model_tables::cs_lists.csvrst(3) = '0';
    cs.csow(up) = false;
    fill("cs", up, {1, 2});
    fill("uc", up, {1.0F, -1.0F});
    // udrtst "n": no range test of updated values at all.
    struct range_case {
        char udrtst;
        bool autacc;
        bool tested;
    };
    for (const range_case c : {range_case{'e', false, true}, range_case{'e', true, true},
                               range_case{'b', true, true}, range_case{'n', true, false},
                               range_case{'u', true, false}}) {
        SCOPED_TRACE(std::string(1, c.udrtst) + (c.autacc ? " automatic accuracy" : " plain"));
        write_uc5();
        run_files::accuracy.udrtst = c.udrtst;
        run_files::accuracy.autacc = c.autacc;
        bool contsi = true;
        bool rtsiok = true;
        const Outcome o = extdat(contsi, rtsiok);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(rtsiok, !c.tested);
        EXPECT_EQ(contsi, !(c.tested && c.autacc));
    }
    run_files::accuracy = run_files::accuracy_settings{};
    base::kyrcw1.reset();
}

// A header of other sizes than the coefficient's stops the run before any
// value is stored, and the stop still removes both UC files.
TEST_F(OneCalculationData, AHeaderOfOtherSizesStopsAndTheFilesGo) {
    const int up = add_coefficient("UP", 'r', {b}, 'y');
    fill("cs", up, {1, 2});
    fill("uc", up, {1.5F, 2.5F});
    write_uc5();
    model_tables::st.ssz(b) = 1;
    bool contsi = true;
    const Outcome o = extdat(contsi);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Mismatch between on file dimensions and coefficient dimensions");
    EXPECT_FALSE(fs::exists("sim-1-1.uc5"));
    EXPECT_FALSE(fs::exists("sim-1.uc8"));
}

// The counts start from zero at every call, even when no coefficient is
// updated and nothing else happens.
TEST_F(OneCalculationData, TheCountsAreClearedEvenWithoutUpdatedData) {
    add_coefficient("PLAIN", 'r', {b});
    counts c;
    c.dsum.fill(9);
    c.dnpfig.fill(9);
    bool contsi = false;
    bool rtsiok = true;
    ASSERT_FALSE(extdat(1, 1, c, contsi, rtsiok).stopped());
    EXPECT_TRUE(contsi);
    EXPECT_EQ(c.dsum, (std::array<std::int32_t, 18>{}));
    EXPECT_EQ(c.dnpfig, (std::array<std::int32_t, 21>{}));
}

// A UC8 file left behind by a run that was killed is this run's own work
// file: it is replaced, not a reason to stop.
TEST_F(OneCalculationData, AUc8FileLeftByAKilledRunIsReplaced) {
    const int up = add_coefficient("UP", 'r', {b}, 'y');
    fill("cs", up, {1, 2});
    fill("uc", up, {1.5F, 2.5F});
    write_uc5();
    {
        std::ofstream stale("sim-1.uc8");
        stale << "left over";
    }
    bool contsi = false;
    const Outcome o = extdat(contsi);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(values_of("uc", up), (std::vector<float>{1.5F, 2.5F}));
    EXPECT_FALSE(fs::exists("sim-1.uc8"));
}

// Two calculations: the two-point extrapolation in 1/N (N the steps for
// Euler, their square for the midpoint method). Each component is c - k/N, so
// the extrapolation gives c exactly; no codes are worked out.
TEST_F(OneCalculationData, TwoCalculationsExtrapolateToInfinitelyManySteps) {
    const int up = add_coefficient("UP", 'r', {b}, 'y');
    fill("cs", up, {1, 2});
    ok([] { memory::alldatnfga(2, "E-x"); });
    struct two_case {
        std::string method;
        float n1, n2;  // N of the two calculations (2 and 4 steps)
    };
    for (const two_case& t : {two_case{"euler ", 2.0F, 4.0F}, two_case{"midpt ", 4.0F, 16.0F}}) {
        SCOPED_TRACE(t.method);
        memory::jwinc1.method = t.method;
        calculations(2, {2, 4, 0});
        fill("uc", up, {2.0F - 2.0F / t.n1, 3.0F - 4.0F / t.n1});
        write_uc5(1, 1);
        fill("uc", up, {2.0F - 2.0F / t.n2, 3.0F - 4.0F / t.n2});
        write_uc5(1, 2);
        counts c;
        bool contsi = false;
        bool rtsiok = true;
        const Outcome o = extdat(1, 2, c, contsi, rtsiok);
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_EQ(values_of("uc", up), (std::vector<float>{2.0F, 3.0F}));
        EXPECT_EQ(c.dnpfig, (std::array<std::int32_t, 21>{}));
        EXPECT_EQ(memory::jwinc5.datnfga(1), "    ");
        EXPECT_EQ(o.text().find("SUMMARY"), std::string::npos) << o.text();
        EXPECT_FALSE(fs::exists("sim-1-2.uc6"));
    }
}

// Three Euler calculations of 2, 4 and 6 steps over two subintervals. The
// codes, figures and values follow from the accuracy rules evaluated by hand:
//   (1, 1.5, 1.625): extrapolations 2, 1.875, 1.9375 agree to 1 figure; the
//     differences 0.5 and 0.125 fit the expected ratio 1/3: code 7 ("CX"), and
//     the three-point value 4.5*1.625 + 0.5*1 - 4*1.5 = 1.8125 stands;
//   (1E-6, 2E-6, 3E-6): all within 1E-5 and the extrapolations disagree:
//     code 6, figures -1 (not counted), the three-point value stands;
//   (1, 1 + 2^-18, 1 + 2^-17): extrapolations agree to 5 figures, equal
//     differences do not fit the ratio, monotonic, the solutions agree to 6
//     figures: code 9, figures 6, and the value is their average 1 + 2^-18.
// The figures-agree codes: subinterval 1 gives (machf, figures or machf when
// -1, code, code); subinterval 2 moves characters 2 and 4 into 1 and 3, keeps
// the fewest figures and merges the codes (9 with 7 gives 8, 7 with 6 gives 7);
// on subinterval 3 a value judged zero (figures -1) keeps character 2 and
// merges 6 with 8 into the larger, 8.
TEST_F(OneCalculationData, ThreeCalculationsAreJudgedAndCarriedAcrossSubintervals) {
    const int up = three_euler_calculations();
    const float tiny1 = 1.0E-6F, tiny2 = 2.0E-6F, tiny3 = 3.0E-6F;
    const float near1 = 1.0F + 0x1p-18F, near2 = 1.0F + 0x1p-17F;
    struct subinterval_case {
        std::int32_t ksint;
        std::array<std::array<float, 2>, 3> versions;  // per calculation, the two components
        std::vector<float> extrapolated;
        std::string code1, code2;
        std::int32_t figures1, figures2;  // counted in dnpfig (-1: none)
    };
    const float tiny_value = static_cast<float>(4.5 * tiny3 + 0.5 * tiny1 - 4.0 * tiny2);
    const std::vector<subinterval_case> cases{
        {1, {{{1.0F, tiny1}, {1.5F, tiny2}, {1.625F, tiny3}}}, {1.8125F, tiny_value}, "6177", "6666", 1, -1},
        // An attempt at subinterval 2 (a fair-confidence zero, and a component
        // whose extrapolations agree to 6 figures) that automatic accuracy then
        // redoes: the redone attempt starts from the codes as they were before
        // subinterval 2, so it ends as if the failed attempt had not been.
        {2, {{{tiny1, 1.0F}, {tiny2, near1}, {tiny3, near2}}}, {tiny_value, near1}, "1177", "6668", -1, 6},
        {2, {{{1.0F, 1.0F}, {near1, 1.5F}, {near2, 1.625F}}}, {near1, 1.8125F}, "1178", "6167", 6, 1},
        {3, {{{tiny1, 1.0F}, {tiny2, near1}, {tiny3, near2}}}, {tiny_value, near1}, "1188", "1178", -1, 6},
    };
    base::kydebg.DEBG[83] = 1;  // option 84: a line per component
    for (const subinterval_case& sc : cases) {
        SCOPED_TRACE(sc.ksint);
        for (std::int32_t k = 1; k <= 3; ++k) {
            const auto& v = sc.versions[static_cast<std::size_t>(k - 1)];
            fill("uc", up, {v[0], v[1]});
            write_uc5(sc.ksint, k);
        }
        counts c;
        bool contsi = false;
        bool rtsiok = true;
        const Outcome o = extdat(sc.ksint, 3, c, contsi, rtsiok);
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_TRUE(contsi);
        EXPECT_EQ(values_of("uc", up), sc.extrapolated);
        EXPECT_EQ(memory::jwinc5.datnfga(1), sc.code1);
        EXPECT_EQ(memory::jwinc5.datnfga(2), sc.code2);
        std::array<std::int32_t, 21> expected{};
        for (std::int32_t f : {sc.figures1, sc.figures2}) {
            if (f >= 0) ++expected[static_cast<std::size_t>(f)];
        }
        EXPECT_EQ(c.dnpfig, expected);
        EXPECT_EQ(c.dsum, (std::array<std::int32_t, 18>{}));
        EXPECT_NE(o.text().find("NEXT SUMMARY IS FOR ALL UPDATED DATA"), std::string::npos) << o.text();
        if (sc.ksint == 1) {
            EXPECT_TRUE(o.has_line(" Component number 1: 1 figures agree, code CX.")) << o.text();
            EXPECT_TRUE(o.has_line(" Component number 2: -1 figures agree, code FC0.")) << o.text();
            // The summary's lines by code: CX once, fewest figures 1; FC0 once.
            EXPECT_NE(o.text().find("  CX   " + base::pad_to("Confidence in the extrapolated result", 47) +
                                    "      1" + std::string(7, ' ') + "  1"),
                      std::string::npos)
                << o.text();
            EXPECT_NE(o.text().find("  FC0  " + base::pad_to("Fair confidence that the result is zero", 47) +
                                    "      1"),
                      std::string::npos)
                << o.text();
        }
        const std::string k = std::to_string(sc.ksint);
        for (const std::string& f : {"sim-" + k + "-1.uc5", "sim-" + k + "-2.uc6", "sim-" + k + "-3.uc7",
                                     "sim-" + k + ".uc8"}) {
            EXPECT_FALSE(fs::exists(f)) << f;
        }
    }
}

// On a later subinterval a figures-agree code that was never set is a program
// error, never an index.
TEST_F(OneCalculationData, AFiguresAgreeCodeNeverSetIsAProgramError) {
    const int up = three_euler_calculations();
    for (std::int32_t k = 1; k <= 3; ++k) {
        fill("uc", up, {1.0F * static_cast<float>(k), 2.0F});
        write_uc5(2, k);
    }
    counts c;
    bool contsi = false;
    bool rtsiok = true;
    const Outcome o = extdat(2, 2, c, contsi, rtsiok);
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Figures-agree code of updated data not set: '    '");
}

// Each updated coefficient's codes follow those of the coefficient before
// it: a coefficient of one value judged zero, then one of two values (the
// hand-evaluated cases of the test above, subinterval 1).
TEST_F(OneCalculationData, EachCoefficientsCodesFollowThoseBefore) {
    const int first = add_coefficient("FIRST", 'r', {}, 'y');
    const int second = add_coefficient("SECOND", 'r', {b}, 'y');
    fill("cs", second, {1, 2});
    ok([] { memory::alldatnfga(3, "E-x"); });
    memory::jwinc1.method = "euler ";
    calculations(3, {2, 4, 6});
    const std::array<float, 3> tiny{1.0E-6F, 2.0E-6F, 3.0E-6F};
    const std::array<float, 3> cx{1.0F, 1.5F, 1.625F};
    for (std::int32_t k = 1; k <= 3; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        fill("uc", first, {tiny[i]});
        fill("uc", second, {cx[i], tiny[i]});
        write_uc5(1, k);
    }
    counts c;
    const Outcome o = extdat(1, 2, c);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_EQ(memory::jwinc5.datnfga.values(), (std::vector<std::string>{"6666", "6177", "6666"}));
    std::array<std::int32_t, 21> expected{};
    expected[1] = 1;
    EXPECT_EQ(c.dnpfig, expected);
}

// The figures-agree codes are kept only when the run has several
// subintervals or uses automatic accuracy: a single subinterval without it
// leaves them alone (the values are still extrapolated and counted).
TEST_F(OneCalculationData, CodesAreKeptOnlyOverSubintervalsOrUnderAutomaticAccuracy) {
    const int up = three_euler_calculations();
    struct keep_case {
        bool autacc;
        std::string code1;
    };
    for (const keep_case& k : {keep_case{false, "    "}, keep_case{true, "6177"}}) {
        SCOPED_TRACE(k.autacc ? "automatic accuracy" : "plain");
        memory::jwinc5.datnfga(1) = "    ";
        run_files::accuracy.autacc = k.autacc;
        const std::array<float, 3> cx{1.0F, 1.5F, 1.625F};
        for (std::int32_t i = 1; i <= 3; ++i) {
            fill("uc", up, {cx[static_cast<std::size_t>(i - 1)], 2.0F});
            write_uc5(1, i);
        }
        counts c;
        const Outcome o = extdat(1, 1, c);
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        EXPECT_EQ(values_of("uc", up), (std::vector<float>{1.8125F, 2.0F}));
        EXPECT_EQ(c.dnpfig[1], 1);
        EXPECT_EQ(memory::jwinc5.datnfga(1), k.code1);
    }
    run_files::accuracy = run_files::accuracy_settings{};
}

// An arithmetic problem while a component is extrapolated (a two-point
// extrapolation 3*3E38 - 2*2E38 = 5E38 overflows a 4-byte real) is reported
// with the component's name; with debug option 44 the component, its
// coefficient and its values are shown.
TEST_F(OneCalculationData, AnArithmeticProblemIsShownWithDebugOption44) {
    const int up = three_euler_calculations();
    const std::array<float, 3> big{1.0E38F, 2.0E38F, 3.0E38F};
    for (std::int32_t i = 1; i <= 3; ++i) {
        fill("uc", up, {1.0F, big[static_cast<std::size_t>(i - 1)]});
        write_uc5(1, i);
    }
    counts c;
    const Outcome o = extdat_showing_fatal_problems(c);
    EXPECT_NE(o.text().find(" while extrapolating to find updated values\n   of UP("), std::string::npos) << o.text();
    EXPECT_TRUE(o.has_line(" ** Arith prob with comp 2 of Coefficient \"UP\"")) << o.text();
    EXPECT_NE(o.text().find("NMSTSL=3. First 2 results are "), std::string::npos) << o.text();
    EXPECT_NE(o.text().find("Third result is "), std::string::npos) << o.text();
    // D1 = D2: no ratio fits, monotonic, the last two agree to 0 figures and
    // |D2| <= 2|D1|: code 12, whose value is the third solution.
    EXPECT_TRUE(o.has_line(" 0 figures agree, code MD?.")) << o.text();
}

// 3,000 components, worked ahead in groups of 1,024 and taken in order: an
// overflow while components 1500 (inside the second group) and 2900 are
// extrapolated (3*3E38 - 2*2E38 in a 4-byte real) is reported for those two
// components alone, in order, and every component's value, figures and code
// are what kyrex1 and kytds give it.
TEST_F(OneCalculationData, ComponentsWorkedAheadReportTheirOwnProblemsInOrder) {
    std::array<std::vector<float>, 3> versions = many_versions();
    for (const int j : {1500, 2900}) {
        for (std::size_t k = 0; k < 3; ++k) versions[k][static_cast<std::size_t>(j - 1)] = 1.0E38F * static_cast<float>(k + 1);
    }
    const int up = many_components(versions);
    counts c;
    const Outcome o = extdat_showing_fatal_problems(c);
    ASSERT_FALSE(o.stopped()) << o.message();

    std::vector<std::string> reported;
    for (const std::string& line : o.lines) {
        if (line.find("** Arith prob with comp") != std::string::npos) reported.push_back(line);
    }
    EXPECT_EQ(reported, (std::vector<std::string>{" ** Arith prob with comp 1500 of Coefficient \"UP\"",
                                                  " ** Arith prob with comp 2900 of Coefficient \"UP\""}));

    // The routines on each component's versions, a flag raised before so
    // that none stops.
    const std::vector<float> updated = values_of("uc", up);
    std::array<std::int32_t, 21> dnpfig{};
    for (int j = 1; j <= many; ++j) {
        SCOPED_TRACE(j);
        const auto i = static_cast<std::size_t>(j - 1);
        const double sol1 = versions[0][i], sol2 = versions[1][i], sol3 = versions[2][i];
        double e = sol1;
        std::int32_t r = 0, f = 0, lnfig = 0;
        std::feraiseexcept(FE_OVERFLOW);
        ok([&] {
            std::string errmes;
            multistep::kyrex1(3, memory::jwinc5.mstsl, sol1, sol2, sol3, e, errmes);
            multistep::kytds(3, 3, memory::jwinc5.mstsl, versions[0][i], versions[1][i], versions[2][i], "euler ",
                             6, 0, r, f, ' ', lnfig, errmes);
        });
        std::feclearexcept(FE_ALL_EXCEPT);
        ASSERT_EQ(updated[i], static_cast<float>(e));
        const std::string code{multistep::accuracy_char(6), multistep::accuracy_char(f < 0 ? 6 : f),
                               multistep::accuracy_char(r), multistep::accuracy_char(r)};
        ASSERT_EQ(memory::jwinc5.datnfga(j), code);
        if (f >= 0) ++dnpfig[static_cast<std::size_t>(f)];
    }
    EXPECT_EQ(c.dnpfig, dnpfig);
}

// The first component whose test raises a problem in its own comparisons
// stops the run (the two-point extrapolations 3E38 and -3E38 of 0, 1.5E38, 0
// differ by more than a 4-byte real holds): with two such components, at 1500
// inside the second group of 1,024 and at 2500, the run stops at 1500, the
// components before it taken, in order, and none after.
TEST_F(OneCalculationData, TheFirstComponentWhoseTestRaisesAProblemStopsTheRun) {
    std::array<std::vector<float>, 3> versions = many_versions();
    for (const std::size_t i : {1499U, 2499U}) {
        versions[0][i] = 0.0F;
        versions[1][i] = 1.5E38F;
        versions[2][i] = 0.0F;
    }
    many_components(versions);
    base::kydebg.DEBG[83] = 1;  // option 84: a line per component
    counts c;
    std::feclearexcept(FE_ALL_EXCEPT);
    const Outcome o = extdat(1, 2, c);
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Arithmetic problems in KYNFA");
    std::vector<int> taken;
    for (const std::string& line : o.lines) {
        if (line.starts_with(" Component number ")) taken.push_back(std::stoi(line.substr(18)));
    }
    std::vector<int> expected(1499);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(taken, expected);
    EXPECT_NE(o.text().find("% Has been arithmetic problems in KYNFA. PRBDSC=\"arithmetic overflow\""),
              std::string::npos);
}

// A calculation's UC file missing: the stop takes the subinterval's other UC
// files with it, the ones not opened yet included.
TEST_F(OneCalculationData, AMissingUc6StopsAndTheOtherUcFilesGo) {
    const int up = three_euler_calculations();
    for (std::int32_t k : {1, 3}) {
        fill("uc", up, {1.0F, 2.0F});
        write_uc5(1, k);
    }
    ASSERT_TRUE(fs::exists("sim-1-3.uc7"));
    counts c;
    const Outcome o = extdat(1, 2, c);
    EXPECT_EQ(o.message(), "E-Error opening UC5/6/7 file: sim-1-2.uc6");
    EXPECT_EQ(o.exit_code(), 1);
    for (const char* f : {"sim-1-1.uc5", "sim-1-3.uc7", "sim-1.uc8"}) EXPECT_FALSE(fs::exists(f)) << f;
}

}  // namespace updated_data_test
