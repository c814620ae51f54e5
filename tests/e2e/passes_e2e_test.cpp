// The passes of a run on the Brantel model's synthetic data: the preliminary
// pass and the reads, sets and formulas of pass 1, then the stop where the
// equations part of a pass would begin. A data file with one value made bad
// ends the run with the model's own report of it, never with a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "headers/read_header_methods.h"
#include "tests/e2e/e2e_fixture.h"

namespace {

namespace fs = std::filesystem;

using e2e::has;

const std::string johansen =
    e2e::data_files + "updated file BASEDATA = upd.har ;\nmethod = johansen ;\nsteps = 1 ;\n";

class PassesE2E : public e2e::ProgramCopyTest {
protected:
    PassesE2E() : ProgramCopyTest("passes-e2e") {}

    // The lines must appear in the output in this order.
    static void expect_in_order(const std::string& out, const std::vector<std::string>& lines) {
        std::size_t at = 0;
        for (const std::string& line : lines) {
            const std::size_t found = out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
            at = found + line.size();
        }
    }

    // Real header `header` (rows x cols) of a data file of the directory,
    // read as the program's Header Array routines read it.
    std::vector<float> read_real(const std::string& file, const std::string& header, int rows, int cols) const {
        constexpr int unit = 978;
        files::open_request r;
        r.name = (dir.path() / file).string();
        r.status = files::open_status::old_file;
        r.access = files::access_kind::stream;
        r.form = files::form_kind::unformatted;
        EXPECT_EQ(files::open_unit(unit, r), files::io_ok);
        headers::create_har_file_index(unit);
        std::vector<float> values(static_cast<std::size_t>(rows) * cols, -1.0F);
        std::string lname(70, ' ');
        std::string errmes;
        headers::getrmc(unit, header, values, rows, cols, rows, cols, lname, errmes);
        headers::remove_har_file_index(unit);
        files::close_unit(unit);
        return values;
    }

    // Gives element `at` (0-based, column order) of real header `header` the
    // value `value`, in place in the file: its stored bytes are found by the
    // run of values around it, which must occur exactly once.
    void set_real(const std::string& file, const std::string& header, int rows, int cols, int at, float value) const {
        const std::vector<float> v = read_real(file, header, rows, cols);
        ASSERT_GE(v.size(), 3u);
        const std::size_t first = at == 0 ? 0 : static_cast<std::size_t>(at) - 1;
        std::string run(3 * sizeof(float), '\0');
        std::memcpy(run.data(), v.data() + first, run.size());

        const fs::path path = dir.path() / file;
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::size_t found = bytes.find(run);
        ASSERT_NE(found, std::string::npos) << header << " not found in " << file;
        ASSERT_EQ(bytes.find(run, found + 1), std::string::npos) << header << " found twice in " << file;
        std::memcpy(bytes.data() + found + (static_cast<std::size_t>(at) - first) * sizeof(float), &value,
                    sizeof value);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        ASSERT_EQ(read_real(file, header, rows, cols)[static_cast<std::size_t>(at)], value);
    }
};

// Both passes on a larger data set than the default: the preliminary pass,
// then pass 1 with every formula, the range test of the initial values, the
// timing lines, then the equations and the rest of the run, which ends
// without error, its updated file and its results file written.
TEST_F(PassesE2E, ALargerDataSetRunsThePreliminaryPassAndTheDataPartOfPass1) {
    model::brantel::SyntheticOptions o;
    o.cells = 1000;
    o.markets = 100;
    model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(), o);
    const test_support::program_result r = run_cmf("sim.cmf", johansen);
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    expect_in_order(r.out, {
                               "  --->  Beginning the preliminary pass (aimed at sets and subsets).",
                               " [CPU for reads, formulas etc is ",
                               "  ------- MODEL REPORT ------",
                               "  ------- END OF MODEL REPORT ------",
                               "  Total memory currently used for all arrays is approximately ",
                               "  --->  Beginning pass number 1 of 1-pass calculation.",
                               e2e::closure_done,
                               "  (Checking that values of 'VTOTgl' are in the required range.)",
                               "  Formula for 'C00194'",
                               " [CPU for reads, formulas etc is ",
                               " Elapsed time for reads, formulas etc is:",
                               " " + e2e::first_backsolve,
                           });
    EXPECT_FALSE(has(r.out, "%%WARNING")) << r.out;
    EXPECT_FALSE(has(r.out, "not in the required range")) << r.out;
    EXPECT_TRUE(exists("upd.har"));
    EXPECT_TRUE(exists("results.har"));
}

// One bad value in the data: the formulas that meet it report it, or the
// range test of pass 1 does (listing every failure) and, when the Command
// file makes the test fatal, ends the run after the data part; every run
// ends with exit status 1 and its own message.
TEST_F(PassesE2E, ABadValueInTheDataEndsTheRunWithTheModelsReport) {
    struct Case {
        std::string what;
        std::string file, header;
        int rows, cols, at;
        float value;
        std::string statements;           // added to the Command file
        std::vector<std::string> report;  // in this order
    };
    const int cells = static_cast<int>(model::brantel::SyntheticOptions().cells);
    const std::string range_failure = "  %% Test that initial values of VNCRPFEED GE 0 fails since\n"
                                      "    VNCRPFEED(\"BRA\")=-1.000000";
    const std::vector<Case> cases = {
        {"a zero total under nonzero parts", "params.har", "C010", cells, 2, 0, 0.0F, "",
         {"  %% Error doing formula for coefficient \"SHR_LANDgl\",",
          "Division of a nonzero by zero when this is not allowed.", "(E-Unexpected division of nonzero by zero)"}},
        {"a value below its required range, the test fatal", "basedata.har", "C081", 17, 1, 4, -1.0F,
         "range test initial values = yes ;\n",
         {"  (Checking that values of 'VNCRPFEED' are in the required range.)", range_failure,
          "  Formula for 'C00194'", " [CPU for reads, formulas etc is ",
          " Values of at least one coefficient are not in the required range.", " (See the earlier message.)",
          "(E-Coeff out of range)"}},
        {"a value below its required range, the test a warning", "basedata.har", "C081", 17, 1, 4, -1.0F, "",
         {range_failure, e2e::first_backsolve}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path());
        ASSERT_NO_FATAL_FAILURE(set_real(c.file, c.header, c.rows, c.cols, c.at, c.value));
        const test_support::program_result r = run_cmf("sim.cmf", johansen + c.statements);
        ASSERT_TRUE(r.exited) << r.failure << "\nsignal " << r.signal;
        // A range test that only warns lets the run go on to its end.
        const bool completes = c.report.back() == e2e::first_backsolve;
        EXPECT_EQ(r.exit_status, completes ? 0 : 1) << r.out;
        std::vector<std::string> lines = {"  --->  Beginning pass number 1 of 1-pass calculation."};
        lines.insert(lines.end(), c.report.begin(), c.report.end());
        expect_in_order(r.out, lines);
        // No incomplete result stays behind.
        if (completes) continue;
        for (const char* left : {"upd.har", "results.har", "sim.sl4", "sim.slc"}) EXPECT_FALSE(exists(left)) << left;
    }
}

}  // namespace
