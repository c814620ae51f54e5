// Text data files on the real program: the text-data example gives the
// results of the Johansen example; data read from a text data file are the
// values of the Header Array file they were written from, to the written
// precision (eight significant digits); the updated base data come out as a
// text data file that reads back to the updated values of the Header Array
// run; set mappings read from text; and bad text data stop the run with a
// user error that names the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/header_reading.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_arrays.h"

namespace text_data_e2e {
namespace {

namespace fs = std::filesystem;

using e2e::has;

// The build's example files copied into dir (Command files, data and text
// files), with extra statements appended to Command file cmf when given, and
// the program run there on cmf.
void copy_examples(const test_support::temp_dir& dir) {
    ASSERT_EQ(e2e::copy_example_files(dir.path(), {".cmf", ".har", ".txt"}), "") << "build the target brantel_examples";
}

test_support::program_result run_example(const test_support::temp_dir& dir, const std::string& cmf,
                                         const std::string& replace_from = {}, const std::string& replace_to = {}) {
    copy_examples(dir);
    if (!replace_from.empty()) {
        std::string statements = dir.read(cmf);
        const std::size_t at = statements.find(replace_from);
        if (at != std::string::npos) statements.replace(at, replace_from.size(), replace_to);
        dir.write(cmf, statements);
    }
    return test_support::run_program({e2e::built(), "-cmf", cmf}, fs::canonical(dir.path()).string());
}

// The reals of a header, or of an integer header as reals; empty when the
// file or header cannot be read.
std::vector<double> header_values(const fs::path& file, const std::string& header) {
    constexpr int unit = 71;
    std::vector<double> out;
    if (!test_support::open_header_file(unit, file)) return out;
    try {
        const test_support::header_shape shape = test_support::shape_of(unit, header);
        if (shape.type == 'i') {
            for (const std::int32_t v : test_support::ints_of(unit, header)) out.push_back(v);
        } else {
            for (const float v : test_support::reals_of(unit, header)) out.push_back(v);
        }
    } catch (const std::exception&) {
        out.clear();
    }
    test_support::close_header_file(unit);
    return out;
}

// Whether the float has a decimal form of at most eight significant digits
// that reads back to it: then the text form written with eight digits gives
// it back exactly.
bool has_eight_digit_form(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7e", static_cast<double>(v));
    return std::strtof(text, nullptr) == v;
}

// Values read from text against the values of the Header Array file they
// were written from: equal where the value has an eight-digit form, else
// within the rounding of the eighth digit. Counts the exact ones.
void expect_written_precision(const std::vector<double>& from_text, const std::vector<double>& from_har,
                              const std::string& what, int& exact) {
    ASSERT_EQ(from_text.size(), from_har.size()) << what;
    for (std::size_t k = 0; k < from_har.size(); ++k) {
        const float h = static_cast<float>(from_har[k]);
        const float t = static_cast<float>(from_text[k]);
        if (has_eight_digit_form(h)) {
            EXPECT_EQ(t, h) << what << " value " << k + 1;
            ++exact;
        } else {
            // one unit in the eighth significant digit
            const double unit = h == 0.0F ? 0.0 : std::pow(10.0, std::floor(std::log10(std::fabs(h))) - 7.0);
            EXPECT_LE(std::fabs(static_cast<double>(t) - h), unit) << what << " value " << k + 1;
        }
    }
}

// Results of two runs whose data differ in the ninth significant digit
// at most: equal to single-precision accuracy, relative to the value and to
// the largest of the results.
void expect_close(const std::vector<double>& a, const std::vector<double>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    ASSERT_FALSE(a.empty()) << what;
    double scale = 0.0;
    for (const double v : b) scale = std::max(scale, std::fabs(v));
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(a[k], b[k], 1e-4 * std::fabs(b[k]) + 1e-5 * scale) << what << " value " << k + 1;
    }
}

// The headers that the model reads from its logical file `file`, in the
// order of the reads, each once.
std::vector<std::string> headers_read_from(int file) {
    std::vector<std::string> out;
    for (const tools::DescRead& r : e2e::brantel_description().reads) {
        if (r.file == file && std::find(out.begin(), out.end(), r.header) == out.end()) out.push_back(r.header);
    }
    return out;
}

constexpr int basedata_file = 2;
constexpr int params_file = 3;

// The Johansen example and the text-data example: both end without error;
// the text example reads basedata.txt, which the build wrote from
// basedata.har, and its shock from pop_shock.txt; its cumulative results
// are those of the Johansen example to single-precision accuracy; its
// updated base data are a text data file whose arrays are the updated values
// of the Johansen example's Header Array file, to the written precision.
TEST(TextDataE2E, TextExampleGivesTheResultsOfTheJohansenExample) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "two whole simulations: too slow under the sanitizers";
    test_support::temp_dir ha_dir("text-example-ha");
    test_support::temp_dir text_dir("text-example-text");
    const test_support::program_result ha = run_example(ha_dir, "johansen.cmf");
    const test_support::program_result text = run_example(text_dir, "johansen_text.cmf");
    ASSERT_TRUE(ha.exited && text.exited) << ha.failure << text.failure;
    ASSERT_EQ(ha.exit_status, 0) << ha.out;
    ASSERT_EQ(text.exit_status, 0) << text.out;
    EXPECT_TRUE(has(text.out, " shock p_POP = file pop_shock.txt ;\n")) << text.out;
    EXPECT_TRUE(has(text.out, "is not a Header Array file: it is read as a text data file.]")) << text.out;
    EXPECT_TRUE(has(text.out, e2e::run_completed)) << text.out;

    // The Solution files' cumulative results.
    const std::vector<double> cums_ha = header_values(ha_dir.path() / "johansen.sl4", "CUMS");
    const std::vector<double> cums_text = header_values(text_dir.path() / "johansen_text.sl4", "CUMS");
    expect_close(cums_text, cums_ha, "CUMS");

    // The updated base data, read back by a reader written apart from the
    // program, one array for each header read from BASEDATA.
    const std::vector<test_support::text_array> updated =
        test_support::read_text_arrays((text_dir.path() / "johansen_text_basedata.txt").string());
    const std::vector<std::string> headers = headers_read_from(basedata_file);
    ASSERT_EQ(updated.size(), headers.size());
    for (std::size_t k = 0; k < headers.size(); ++k) {
        const std::vector<double> ha_values = header_values(ha_dir.path() / "johansen_basedata.har", headers[k]);
        ASSERT_FALSE(ha_values.empty()) << headers[k];
        expect_close(updated[k].values, ha_values, "updated " + headers[k]);
    }

    // The program reads its own updated text data back: a simulation that
    // starts from them ends without error.
    std::string cmf = text_dir.read("johansen_text.cmf");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"file BASEDATA = basedata.txt ;",
                                                                         "file BASEDATA = johansen_text_basedata.txt ;"},
                                   {"updated file BASEDATA = johansen_text_basedata.txt ;",
                                    "updated file BASEDATA = again.txt ;"}}) {
        ASSERT_NE(cmf.find(from), std::string::npos) << from;
        cmf.replace(cmf.find(from), from.size(), to);
    }
    text_dir.write("again.cmf", cmf);
    const test_support::program_result again =
        test_support::run_program({e2e::built(), "-cmf", "again.cmf"}, fs::canonical(text_dir.path()).string());
    ASSERT_TRUE(again.exited) << again.failure;
    EXPECT_EQ(again.exit_status, 0) << again.out;
    EXPECT_TRUE(fs::exists(text_dir.path() / "again.txt"));
}

// The base data and the parameters with their set mappings read from text
// data files that the data generator wrote from the Header Array files: the
// coefficients read hold the Header Array values, bit for bit where a value
// has an eight-digit form (and every mapping value), else to the eighth
// digit. The values are those the runs keep on their SLC files.
TEST(TextDataE2E, ReadsFromTextGiveTheValuesOfTheHeaderArrayFile) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "two whole simulations: too slow under the sanitizers";
    test_support::temp_dir ha_dir("text-reads-ha");
    test_support::temp_dir text_dir("text-reads-text");
    model::brantel::SyntheticOptions options;
    options.text_files = {"basedata", "params"};
    model::brantel::write_synthetic_data(e2e::brantel_description(), text_dir.path(), options);
    const test_support::program_result ha = run_example(ha_dir, "johansen.cmf");
    const test_support::program_result text =
        run_example(text_dir, "johansen.cmf", "file BASEDATA = basedata.har ;\nfile PARAMS = params.har ;",
                    "file BASEDATA = basedata.txt ;\nfile PARAMS = params.txt ;");
    ASSERT_TRUE(ha.exited && text.exited) << ha.failure << text.failure;
    ASSERT_EQ(ha.exit_status, 0) << ha.out;
    ASSERT_EQ(text.exit_status, 0) << text.out;
    ASSERT_TRUE(has(text.out, "'basedata.txt' is not a Header Array file")) << text.out;
    ASSERT_TRUE(has(text.out, "'params.txt' is not a Header Array file")) << text.out;

    int exact = 0;
    int compared = 0;
    for (const tools::DescRead& r : e2e::brantel_description().reads) {
        char header[8];
        std::snprintf(header, sizeof header, "%04d", r.coef);
        const std::vector<double> from_har = header_values(ha_dir.path() / "johansen.slc", header);
        const std::vector<double> from_text = header_values(text_dir.path() / "johansen.slc", header);
        if (from_har.empty()) continue;
        ++compared;
        expect_written_precision(from_text, from_har, r.header, exact);
    }
    EXPECT_EQ(compared, static_cast<int>(e2e::brantel_description().reads.size()));
    EXPECT_GT(exact, 0);
    const std::vector<double> cums_ha = header_values(ha_dir.path() / "johansen.sl4", "CUMS");
    const std::vector<double> cums_text = header_values(text_dir.path() / "johansen.sl4", "CUMS");
    expect_close(cums_text, cums_ha, "CUMS");
}

// Bad text data given for BASEDATA: each stops the run as a user error
// (exit status 1) whose messages name the file, before any result is
// written.
TEST(TextDataE2E, BadTextDataStopsTheRunNamingTheFile) {
    const fs::path examples = e2e::binary_dir() / "examples";
    std::string good;
    {
        std::ifstream in(examples / "basedata.txt", std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(good.empty()) << "build the target brantel_examples";
    const std::string first_line = " 102 2 real row_order header \"C003\" longname \"QLANDgl\" ;\n";
    ASSERT_NE(good.find(first_line), std::string::npos);
    const std::size_t values_at = good.find(first_line) + first_line.size();
    struct Case {
        std::string name;
        std::string contents;
    };
    const std::vector<Case> cases = {
        {"a wrong size", std::string(good).replace(good.find(first_line), first_line.size(), " 101 2 real ;\n")},
        {"a bad number", std::string(good).replace(values_at, 10, " 0.98x85738")},
        {"a number that overflows", std::string(good).replace(values_at, 10, " 1.0E+999 ")},
        {"a file that ends early", good.substr(0, values_at + 200)},
        {"a binary file", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\xff\xfe\x01\x80", 16) + std::string(64, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::temp_dir dir("text-bad");
        for (const char* leaf : {"sets.har", "params.har", "johansen.cmf"}) {
            fs::copy_file(examples / leaf, dir.path() / leaf);
        }
        dir.write("bad.txt", c.contents);
        std::string cmf = dir.read("johansen.cmf");
        const std::string from = "file BASEDATA = basedata.har ;";
        ASSERT_NE(cmf.find(from), std::string::npos);
        cmf.replace(cmf.find(from), from.size(), "file BASEDATA = bad.txt ;");
        dir.write("johansen.cmf", cmf);
        const test_support::program_result r =
            test_support::run_program({e2e::built(), "-cmf", "johansen.cmf"}, fs::canonical(dir.path()).string());
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, "bad.txt")) << r.out;
        EXPECT_FALSE(has(r.out, e2e::run_completed)) << r.out;
        EXPECT_FALSE(fs::exists(dir.path() / "johansen.sl4"));
    }
}

// The readers take the arrays of a text file in order and stop after the
// last one they need: what a file holds beyond it is said in a warning, and
// the run goes on to the same results. Comments and blank lines are nothing.
TEST(TextDataE2E, TextAfterTheLastArrayReadIsWarnedOf) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "four whole simulations: too slow under the sanitizers";
    struct Case {
        std::string name;
        std::string file;       // of the text example's, added to
        std::string added;
        std::string warning;    // empty: none
    };
    const std::vector<Case> cases = {
        {"nothing added", "", "", ""},
        {"a line after the base data", "basedata.txt", "garbage here\n",
         "  %%WARNING. The text data file \"basedata.txt\"\n   holds more after the last array that the run reads "
         "from it, from the line\n   garbage here\n   The run does not read it.\n"},
        {"a second array in the shock file", "pop_shock.txt", "\n! the next one\n3 real ;\n1 2 3\n",
         "  %%WARNING. The shock file \"pop_shock.txt\"\n   holds more after its first array, from the line\n"
         "   3 real ;\n   The run does not read it.\n"},
        {"comments and blank lines only", "basedata.txt", "\n  ! nothing more\n\n\t\n", ""},
    };
    std::vector<double> plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::temp_dir dir("text-rest");
        copy_examples(dir);
        if (!c.file.empty()) dir.write(c.file, dir.read(c.file) + c.added);
        const test_support::program_result r =
            test_support::run_program({e2e::built(), "-cmf", "johansen_text.cmf"}, fs::canonical(dir.path()).string());
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
        if (c.warning.empty()) {
            EXPECT_FALSE(has(r.out, "%%WARNING")) << r.out;
        } else {
            EXPECT_TRUE(has(r.out, c.warning)) << r.out;
            EXPECT_TRUE(has(r.out, "(There was 1 input warning.)")) << r.out;
        }
        // The same results as the run on the files as they are.
        const std::vector<double> results = header_values(dir.path() / "johansen_text.sl4", "CUMS");
        ASSERT_FALSE(results.empty());
        if (plain.empty()) plain = results;
        EXPECT_EQ(results, plain);
    }
}

}  // namespace
}  // namespace text_data_e2e

// ---- The toy model with its READ of X changed: from the terminal, or from
// a logical file that the model declares a text file ------------------------


namespace text_data_e2e {
namespace {

class ToyTextData : public toy_e2e::FileLayerTest {
protected:
    // A copy of the program `toy` in the test's directory, beside auxiliary
    // files written from the toy's description changed by `change`.
    std::string toy_variant(const std::function<void(tools::ModelDescription&)>& change) {
        tools::ModelDescription d = tools::load_model_description(toy_e2e::toy_description_path());
        change(d);
        const tools::AuxIdentity id(model::toy::toy_identity);
        tools::write_axs(d, (dir.path() / "toy.axs").string(), id);
        tools::write_axt(d, (dir.path() / "toy.axt").string(), id, nullptr, model::toy::toy_identity);
        files::reset_file_layer();
        const fs::path program = dir.path() / "toy";
        fs::copy_file(toy_e2e::toy_built(), program, fs::copy_options::overwrite_existing);
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har",
                      fs::copy_options::overwrite_existing);
        return program.string();
    }
    // A Johansen simulation with p_X shocked by 10 and -20 percent.
    static std::string simulation(const std::string& data, const std::string& updated) {
        return "auxiliary files = toy ;\nfile TOYDATA = " + data + " ;\nupdated file TOYDATA = " + updated +
               " ;\nverbal description = toy from text ;\nmethod = johansen ;\nexogenous p_X ;\n"
               "rest endogenous ;\nshock p_X = 10 -20 ;\n";
    }
    std::vector<double> cumulative(const std::string& sl4) {
        toy_e2e::HarReader sol(dir.path() / sl4);
        const std::vector<float> v = sol.reals("CUMS");
        return {v.begin(), v.end()};
    }

    test_support::temp_dir dir{"text-toy"};
};

// X typed at the terminal, the answers taken from the Stored-input file
// after the Command file's name: the preliminary pass asks for the two
// values once, the first pass takes them from the terminal-reads file, and
// the results are those of the same run with X (2 and 3) read from the toy's
// Header Array data.
TEST_F(ToyTextData, ATerminalReadTakesItsValuesFromTheStoredInputFile) {
    // A READ from the terminal: file -1, and -1 as the second coefficient
    // entry of its statement, which marks it for the preliminary pass.
    const std::string toy = toy_variant([](tools::ModelDescription& d) {
        d.reads.at(0).file = -1;
        for (tools::DescStatement& st : d.statements) {
            if (st.kind == "rd" && st.tbn == 1) st.coefs.push_back(-1);
        }
    });
    dir.write("har.cmf", simulation("toydata.har", "upd_har.har"));
    test_support::program_result r = test_support::run_program({toy_e2e::toy_built(), "-cmf", "har.cmf"},
                                                               dir.path().string());
    ASSERT_TRUE(r.exited) << r.failure;
    ASSERT_EQ(r.exit_status, 0) << r.out;

    dir.write("typed.cmf", simulation("toydata.har", "upd_typed.har"));
    dir.write("typed.sti", "cmf\ntyped.cmf\n2 3\n");
    r = test_support::run_program({toy, "-sti", "typed.sti"}, dir.path().string());
    ASSERT_TRUE(r.exited) << r.failure;
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "2 3")) << r.out;
    EXPECT_EQ(cumulative("typed.sl4"), cumulative("har.sl4"));
}

// TOYDATA declared a text data file: X is read from text, and the updated X
// is written as a text data file that reads back to X (1 + p_X / 100).
TEST_F(ToyTextData, ADeclaredTextFileIsReadAndItsUpdatedVersionWritten) {
    const std::string toy = toy_variant([](tools::ModelDescription& d) { d.files.at(0).form = 't'; });
    dir.write("x.txt", "! the levels of X\n 2 real ;\n2 3\n");
    dir.write("sim.cmf", simulation("x.txt", "x_upd.txt"));
    const test_support::program_result r =
        test_support::run_program({toy, "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_TRUE(r.exited) << r.failure;
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_FALSE(has(r.out, "is not a Header Array file")) << r.out;
    const std::vector<test_support::text_array> updated =
        test_support::read_text_arrays((dir.path() / "x_upd.txt").string());
    ASSERT_EQ(updated.size(), 1U);
    ASSERT_EQ(updated[0].values.size(), 2U);
    EXPECT_NEAR(updated[0].values[0], 2.0 * 1.10, 1e-6);
    EXPECT_NEAR(updated[0].values[1], 3.0 * 0.80, 1e-6);
}

}  // namespace
}  // namespace text_data_e2e
