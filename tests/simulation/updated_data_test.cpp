// kyextdat with one multi-step calculation: the updated values come back from
// the calculation's UC5 file, go to UC8 under the coefficient's number with
// the long name of the subinterval, and both files go away unless debug
// option 6 keeps them.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/run_state.h"
#include "data/work_files.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/labelled_arrays.h"
#include "base/range_summary.h"
#include "model_tables/axt_reader.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/coefficient_tables.h"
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
    }
    void TearDown() override {
        base::kydebg.reset();
        ComponentFixture::TearDown();
    }

    // The calculation's UC5 file of subinterval 1, as the step end writes it.
    static void write_uc5() {
        ok([] {
            std::string errmes;
            bool uwkop = false;
            data::kyrwcv("w", "U", 0, "", 1, 1, uwkop, false, errmes);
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
        return run([&] {
            std::string errmes;
            multistep::kyextdat(1, 1, 1.0, 0.0F, 'c', contsi, rtsiok, errmes);
        });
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
    const Outcome o = extdat(contsi);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(contsi);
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
    ASSERT_FALSE(extdat(contsi).stopped());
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
    EXPECT_EQ(o.exit_code(), 4);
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
                               range_case{'n', true, false}}) {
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

}  // namespace updated_data_test
