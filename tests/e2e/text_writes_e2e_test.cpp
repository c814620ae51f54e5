// WRITEs of values as text and in GAMS form on the real program: the
// Brantel example with its results file declared as a GAMS file and as a
// text file instead of a Header Array file. Every value of the GAMS file and
// of the text file (and of a result sent to the terminal, as the LOG shows
// it) is the value of the Header Array results of the same run (read by the
// Header Array layer), to the precision of the form written; the LOG says
// what was written; a results file named like an input or an
// output of the run is refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/brantel_aux_files.h"
#include "tests/support/header_reading.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/text_arrays.h"

namespace text_writes_e2e {
namespace {

namespace fs = std::filesystem;

using e2e::has;
using test_support::program_result;

const std::string kRun = "log file = run.log ;\nmethod = johansen ;\nsteps = 1 ;\n";

// The two post-simulation results that the model writes to RESULTS.
const std::vector<std::string> kResults{"C154", "C155"};

class TextWritesRun : public e2e::ProgramCopyTest {
protected:
    TextWritesRun() : ProgramCopyTest("text-writes-e2e") {}

    // The program's auxiliary files rewritten with RESULTS in form `form`
    // and, with terminal, the second WRITE to it sent to the terminal.
    void results_form(char form, bool terminal = false) {
        tools::ModelDescription d = e2e::brantel_description();
        for (tools::DescFile& f : d.files)
            if (f.name == "RESULTS") f.form = form;
        if (terminal) d.writes.at(1).file = -1;
        test_support::write_brantel_axs(d, (dir.path() / "brantel_old.axs").string());
        test_support::write_brantel_axt(d, (dir.path() / "brantel_old.axt").string());
    }
    // The run's data files with RESULTS named results.
    static std::string data_files(const std::string& results) {
        std::string text = e2e::data_files_with_update;
        const std::string from = "results.har";
        text.replace(text.find(from), from.size(), results);
        return text;
    }
    std::vector<std::string> lines_of(const std::string& name) const {
        std::ifstream in(dir.path() / name, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The values of the results headers of the Header Array run.
    std::vector<std::vector<float>> reference() {
        const program_result r = run_cmf("ref.cmf", data_files("results.har") + kRun);
        EXPECT_EQ(r.exit_status, 0) << r.out;
        std::vector<std::vector<float>> values;
        constexpr int unit = 71;
        if (!test_support::open_header_file(unit, dir.path() / "results.har")) {
            ADD_FAILURE() << "results.har not written";
            return values;
        }
        for (const std::string& h : kResults) values.push_back(test_support::reals_of(unit, h));
        test_support::close_header_file(unit);
        return values;
    }
    // Each value of a written array within one unit in the last place of the
    // form written (8 significant digits in fixed form, 9 in exponent form)
    // of the Header Array value.
    static void expect_written_values(const test_support::text_array& a, const std::vector<float>& ref) {
        EXPECT_EQ(a.sizes, (std::vector<std::int64_t>{102, 11}));
        ASSERT_EQ(a.values.size(), ref.size());
        for (std::size_t k = 0; k < ref.size(); ++k) {
            const double v = ref[k];
            if (v == 0.0) {
                EXPECT_EQ(a.values[k], 0.0);
                continue;
            }
            const double m = std::fabs(v);
            const int digits = (m >= 0.1 && m < 1.0e8) ? 8 : 9;
            const double last = std::pow(10.0, std::floor(std::log10(m)) - digits + 1);
            EXPECT_LE(std::fabs(a.values[k] - v), last) << k << ": " << v;
        }
    }
    // The reference values, then a run with RESULTS of form `form` named
    // results; false when either run failed.
    bool reference_then_run(char form, const std::string& results, std::vector<std::vector<float>>& ref,
                            bool terminal = false, const std::string& options = {}) {
        ref = reference();
        if (ref.size() != kResults.size()) return false;
        results_form(form, terminal);
        const program_result r = run_cmf("run.cmf", data_files(results) + kRun + options);
        EXPECT_EQ(r.exit_status, 0) << r.out;
        return r.exit_status == 0;
    }
};

// The GAMS file: one data statement per WRITE, the nonzero values in column
// order with their element names; each value, written with 12 digits, is
// exactly the 4-byte value on the Header Array file. A name longer than 10
// characters is cut in the declaration.
TEST_F(TextWritesRun, GamsResultsHoldTheValuesOfTheHeaderArrayRun) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "two whole simulations: too slow under the sanitizers";
    std::vector<std::vector<float>> ref;
    ASSERT_TRUE(reference_then_run('g', "results.gms", ref));
    const std::vector<std::string> lines = lines_of("results.gms");
    const std::vector<std::string> declarations{"PARAMETER pctResults( GCELL, RESCOL)   /",
                                                "PARAMETER postResult( GCELL, RESCOL)   /"};
    const std::regex value_line(R"re(^"[^"]+"\."[^"]+"   [ -]0\.\d{12}E[+-]\d\d$)re");
    for (std::size_t h = 0; h < declarations.size(); ++h) {
        SCOPED_TRACE(declarations[h]);
        std::size_t at = 0;
        while (at < lines.size() && lines[at] != declarations[h]) ++at;
        ASSERT_LT(at + 2, lines.size());
        EXPECT_EQ(lines[at - 1], "");
        EXPECT_EQ(lines[at + 1], " ");
        std::size_t k = at + 2;
        for (const float v : ref[h]) {
            if (v == 0.0F) continue;
            ASSERT_LT(k, lines.size());
            ASSERT_TRUE(std::regex_match(lines[k], value_line)) << lines[k];
            const double written = std::strtod(lines[k].c_str() + lines[k].size() - 19, nullptr);
            EXPECT_EQ(static_cast<float>(written), v) << lines[k];
            ++k;
        }
        ASSERT_LT(k + 1, lines.size());
        EXPECT_EQ(lines[k], "");
        EXPECT_EQ(lines[k + 1], "/;");
    }
    const std::string log = dir.read("run.log");
    EXPECT_TRUE(has(log, "Writing pctResults(GCELL,RESCOL)")) << log;
    EXPECT_TRUE(has(log, "(Written real array, size 102x11.)")) << log;
}

// The text file: each result as a text data array that the text reader
// takes back, every value within one unit in the last place of the form
// written (8 significant digits in fixed form, 9 in exponent form).
TEST_F(TextWritesRun, TextResultsReadBackToTheValuesOfTheHeaderArrayRun) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "two whole simulations: too slow under the sanitizers";
    std::vector<std::vector<float>> ref;
    ASSERT_TRUE(reference_then_run('t', "results.txt", ref));
    const std::vector<test_support::text_array> arrays = test_support::read_text_arrays((dir / "results.txt"));
    ASSERT_EQ(arrays.size(), 2U);
    for (std::size_t h = 0; h < 2; ++h) {
        SCOPED_TRACE(kResults[h]);
        expect_written_values(arrays[h], ref[h]);
    }
    const std::string log = dir.read("run.log");
    EXPECT_TRUE(has(log, "Writing postResults(GCELL,RESCOL)")) << log;
}

// The second result written to the terminal, in column order as the
// Command file asks, and the first to the text file without element labels:
// the LOG shows the second under its heading as a text array; both read back
// to the Header Array values.
TEST_F(TextWritesRun, TerminalWriteShowsTheValuesInTheLog) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "two whole simulations: too slow under the sanitizers";
    std::vector<std::vector<float>> ref;
    ASSERT_TRUE(reference_then_run('t', "results.txt", ref, true, "twc = yes ;\nnel = yes ;\n"));
    EXPECT_FALSE(has(dir.read("results.txt"), "! %1=")) << dir.read("results.txt");
    const std::vector<test_support::text_array> on_file = test_support::read_text_arrays((dir / "results.txt"));
    ASSERT_EQ(on_file.size(), 1U);
    expect_written_values(on_file[0], ref[0]);

    // The LOG's lines from the heading to the pass's timing line, without
    // the blank that the LOG puts before each line.
    const std::vector<std::string> log = lines_of("run.log");
    const auto from =
        std::find(log.begin(), log.end(), "  ! Values of postResults(GCELL,RESCOL) - a real array of size 102x11");
    ASSERT_NE(from, log.end());
    const auto to = std::find_if(from, log.end(), [](const std::string& l) { return has(l, "[CPU for reads"); });
    ASSERT_NE(to, log.end());
    std::string shown;
    for (auto it = from; it != to; ++it) shown += it->substr(std::min<std::size_t>(1, it->size())) + "\n";
    dir.write("shown.txt", shown);
    const std::vector<test_support::text_array> on_terminal = test_support::read_text_arrays((dir / "shown.txt"));
    ASSERT_EQ(on_terminal.size(), 1U);
    EXPECT_EQ(on_terminal[0].order, "col");
    expect_written_values(on_terminal[0], ref[1]);
}

// A GAMS or text results file named like a file the run reads, or like
// another file it writes, stops the run before anything is written: the
// file keeps its contents.
TEST_F(TextWritesRun, ResultsNamedLikeAnotherFileOfTheRunAreRefused) {
    struct clash {
        char form;
        std::string name;
        std::string message;
    };
    const std::vector<clash> cases{
        {'g', "params.har", "(E-File name conflict)"},
        {'t', "clash.cmf", "(E-Data file name already in use)"},
        {'g', "clash.sl4", "(E-File name clash: clash.sl4)"},
    };
    for (const clash& c : cases) {
        SCOPED_TRACE(c.name);
        results_form(c.form);
        const std::string cmf = data_files(c.name) + kRun;
        dir.write("clash.cmf", cmf);
        const std::string before = fs::exists(dir.path() / c.name) ? dir.read(c.name) : std::string();
        const program_result r = run_words({"-cmf", "clash.cmf"});
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, c.message)) << r.out;
        if (c.name == "clash.sl4") {
            EXPECT_FALSE(fs::exists(dir.path() / c.name));
        } else {
            EXPECT_EQ(dir.read(c.name), before);
        }
    }
}

}  // namespace
}  // namespace text_writes_e2e
