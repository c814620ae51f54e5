// kywoas: the overall accuracy summaries of the results (only the components
// the XAC-retained list names, from their accuracy records) and of the
// updated data (every figures-agree code), each with its overall face number;
// a record never set is a program error.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "closure/component_list_files.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/har_hooks.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/accuracy_faces.h"
#include "multistep/accuracy_overall.h"
#include "results/results_state.h"
#include "tests/base/stop_capture.h"
#include "tests/data/component_fixture.h"
#include "tests/simulation/multistep_fixture.h"
#include "tests/support/temp_dir.h"

namespace accuracy_overall_test {

using multistep_fixture::set_column;

// Three listed variables of 5, 3 and 2 components: of the first only
// components 2 and 5 are XAC-retained, the second whole, the third not at all.
// One updated coefficient of three values.
class Overall : public data_test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        headers::register_header_array_layer();
        add_coefficient("UP", 'r', {a}, 'y');
        auto& j1 = memory::jwinc1;
        j1.numbvc = 3;
        j1.mmnbvc = 3;
        set_column(j1.bvcncp, {5, 3, 2});
        memory::jwinc5.tsxlst = 2;
        results::results_state.iscndwkfil = true;
        results::results_state.slxoncndwk = true;
        memory::kymemwf.cndwkfil = dir_ / "run.cdk";
        write_cnd_file();
        // Records: characters 2, 4 and 6 are the figures, levels figures and
        // combined code; the columns not retained are never set.
        vnfga_ = std::vector<std::string>(10, std::string(6, ' '));
        vnfga_[1] = "656477";  // column 2: figures 5, levels 4, code 7
        vnfga_[4] = "666663";      // column 5: 6, 6, code 3
        vnfga_[5] = "656577";      // column 6: 5, 5, code 7
        vnfga_[6] = "636279";      // column 7: 3, 2, code 9
        vnfga_[7] = "666669";      // column 8: 6, 6, code 9
        set_column(memory::jwinc5.datnfga, {"6577", "6466", "6368"});
        memory::jwinc5.dimdatnfga = 3;
        multistep::kylowacc = {};
    }
    void TearDown() override {
        auto& j1 = memory::jwinc1;
        j1.numbvc = 0;
        j1.mmnbvc = 0;
        j1.bvcncp.release();
        memory::jwinc5.tsxlst = 0;
        memory::jwinc5.datnfga.release();
        memory::jwinc5.dimdatnfga = 0;
        results::results_state.reset();
        memory::kymemwf.cndwkfil.clear();
        multistep::kylowacc = {};
        ComponentFixture::TearDown();
    }

    void write_cnd_file() const {
        std::string errmes;
        int unit = 0;
        files::zvunit("new", unit, errmes);
        bool opened = false;
        files::opflpn(unit, memory::kymemwf.cndwkfil, "new", "unformatted", opened, errmes);
        ASSERT_TRUE(opened) << errmes;
        const std::vector<int> all{5, 3, 2};
        const std::vector<int> none{1};
        closure::wrptr(unit, "CMND", "ha", "Retained components", 3, all, 0, none, errmes);
        const std::vector<int> retained{2, 3, 0};
        const std::vector<int> list{2, 5};
        closure::wrptr(unit, "SLXR", "ha", "XAC-retained components", 3, retained, 2, list, errmes);
        ASSERT_TRUE(errmes.empty()) << errmes;
        files::clseq(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    }

    stop_capture::Stop woas(std::int32_t nmstsl, bool autacc = false, std::int32_t slxun = 0,
                            bool slxop = false) const {
        return stop_capture::stop_of([&] {
            std::string errmes;
            const auto& j1 = memory::jwinc1;
            multistep::kywoas(slxun, slxop, nmstsl, autacc, 3, j1.mmnbvc, j1.numbvc, j1.bvcncp.values(),
                              memory::jwinc5.tsxlst, static_cast<std::int32_t>(vnfga_.size()), vnfga_, 18, 20,
                              errmes);
        });
    }

    test_support::temp_dir dir_{"accuracy-overall"};
    std::vector<std::string> vnfga_;
};

// Counts by hand from the records above:
//   results: figures 5 (2), 6 (2), 3 (1); levels figures 4, 6, 6, 5, 2 (average
//   4.6, score 46: face number 6); codes 7 (2, fewest 5), 3 (1, 6), 9 (2, 3);
//   data: figures 5, 4, 3 (average 4, score 40: face number 5); codes 7, 6, 8.
TEST_F(Overall, SummarisesTheRetainedComponentsAndTheData) {
    const auto s = woas(3);
    ASSERT_EQ(s.exit_code, -1) << s.message << "\n" << s.out;
    const std::string& out = s.out;
    auto has = [&](const std::string& lines) {
        return out.find(multistep_fixture::shown(lines) + "\n") != std::string::npos;
    };
    const std::string opening(53, '-');
    const std::string closing(54, '-');
    EXPECT_TRUE(has(opening + "\n ACCURACY SUMMARY FOR OVERALL RESULTS")) << out;
    EXPECT_TRUE(has("  CX   " + base::pad_to("Confidence in the extrapolated result", 47) + "      2" +
                    std::string(7, ' ') + "  5"))
        << out;
    EXPECT_TRUE(has("  MVC  " + base::pad_to("Monotonic, results very close together", 47) + "      2" +
                    std::string(7, ' ') + "  3"))
        << out;
    EXPECT_TRUE(has("  2 results are judged accurate to 5 figures.")) << out;
    EXPECT_TRUE(has("  1 results are judged accurate to 3 figures.")) << out;
    EXPECT_TRUE(has("  2 results are judged accurate to 6 figures.")) << out;
    EXPECT_TRUE(has("  1 results are judged accurate to 2 figures.")) << out;  // levels
    EXPECT_TRUE(has(" (The summary above covers all endogenous variables.)")) << out;
    EXPECT_TRUE(has(" Variable accuracy \"face\" number is 6 (out of 10).")) << out;
    EXPECT_TRUE(has(" END OF ACCURACY SUMMARY FOR OVERALL RESULTS\n" + closing)) << out;
    EXPECT_TRUE(has(opening + "\n ACCURACY SUMMARY FOR OVERALL DATA")) << out;
    EXPECT_TRUE(has("  FCX  " + base::pad_to("Fair confidence in the extrapolated result", 47) + "      1" +
                    std::string(7, ' ') + "  3"))
        << out;
    EXPECT_TRUE(has("  FC0  " + base::pad_to("Fair confidence that the result is zero", 47) + "      1")) << out;
    EXPECT_TRUE(has(" Data accuracy \"face\" number is 5 (out of 10).")) << out;
    EXPECT_TRUE(has(" END OF ACCURACY SUMMARY FOR OVERALL DATA\n" + closing)) << out;
    EXPECT_FALSE(multistep::kylowacc.programaccuracytoolow);
}

// Without updated data the one entry the array is kept at holds no code: the
// data summary counts nothing and has no face number.
TEST_F(Overall, NoUpdatedDataCountsNothing) {
    model_tables::cs.csiufm(1) = 'n';
    set_column(memory::jwinc5.datnfga, {"    "});
    memory::jwinc5.dimdatnfga = 1;
    const auto s = woas(3);
    ASSERT_EQ(s.exit_code, -1) << s.message << "\n" << s.out;
    EXPECT_NE(s.out.find("ACCURACY SUMMARY FOR OVERALL DATA"), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("Data accuracy"), std::string::npos) << s.out;
}

// The overall variables' face number is worked out from the levels figures
// (character 4), not from the figures: every retained component at 6 figures
// but 2 levels figures gives score 20, face number 2, which at the end is too
// low and defers the fatal end. Under automatic accuracy, or with the XAC
// file open (which then receives the lines as well), the summary covers the
// XAC-retained variables.
TEST_F(Overall, TheVariablesFaceNumberComesFromTheLevelsFigures) {
    constexpr int xac_unit = 61;
    for (const int column : {2, 5, 6, 7, 8}) vnfga_[static_cast<std::size_t>(column - 1)] = "666267";
    for (const bool to_xac : {false, true}) {
        SCOPED_TRACE(to_xac ? "XAC file open" : "automatic accuracy");
        multistep::kylowacc = {};
        const std::string xac_name = dir_ / "run.xac";
        // A formatted sequential file, as the XAC file is.
        if (to_xac) {
            ASSERT_EQ(files::open_unit(xac_unit, {.name = xac_name, .status = files::open_status::replace}),
                      files::io_ok);
        }
        const auto s = woas(3, !to_xac, to_xac ? xac_unit : 0, to_xac);
        ASSERT_EQ(s.exit_code, -1) << s.message << "\n" << s.out;
        const auto has = [&](const std::string& lines) {
            return s.out.find(multistep_fixture::shown(lines) + "\n") != std::string::npos;
        };
        EXPECT_TRUE(has("  5 results are judged accurate to 6 figures.")) << s.out;
        EXPECT_TRUE(has("  5 results are judged accurate to 2 figures.")) << s.out;
        EXPECT_TRUE(has(" (The summary above covers the XAC-retained variables.)")) << s.out;
        EXPECT_TRUE(has(" Variable accuracy \"face\" number is 2 (out of 10).")) << s.out;
        EXPECT_TRUE(multistep::kylowacc.programaccuracytoolow);
        if (to_xac) {
            files::close_unit(xac_unit);
            std::ifstream in(xac_name);
            const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const char* line : {" ACCURACY SUMMARY FOR OVERALL RESULTS",
                                     " (The summary above covers the XAC-retained variables.)",
                                     " ACCURACY SUMMARY FOR OVERALL DATA", " END OF ACCURACY SUMMARY FOR OVERALL DATA"}) {
                EXPECT_NE(written.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << written;
            }
        }
    }
}

TEST_F(Overall, TwoCalculationsPrintNothing) {
    const auto s = woas(2);
    EXPECT_EQ(s.exit_code, -1);
    EXPECT_EQ(s.out, "");
}

// A retained component whose record was never set, or a data value's, stops
// the run as a program error before anything is counted from it.
TEST_F(Overall, ARecordNeverSetIsAProgramError) {
    struct bad_case {
        int column;       // vnfga column made blank, 0 none
        int data_entry;   // datnfga entry made blank, 0 none
        std::string message;
    };
    const std::vector<std::string> records = vnfga_;
    const std::vector<std::string> data_records = memory::jwinc5.datnfga.values();
    for (const bad_case& c : {bad_case{2, 0, "E-Accuracy record of a result not set: '      '"},
                              bad_case{0, 2, "E-Accuracy record of the data not set: '    '"}}) {
        SCOPED_TRACE(c.message);
        vnfga_ = records;
        memory::jwinc5.datnfga.values() = data_records;
        if (c.column > 0) vnfga_[static_cast<std::size_t>(c.column - 1)] = "";
        if (c.data_entry > 0) memory::jwinc5.datnfga(c.data_entry) = "    ";
        const auto s = woas(3);
        EXPECT_EQ(s.exit_code, 4);
        EXPECT_EQ(s.message, c.message);
    }
}

}  // namespace accuracy_overall_test
