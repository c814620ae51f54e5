// The arithmetic error report end to end: a formula of the toy model meets a
// division by zero, a logarithm of zero or a power of a negative number that
// the data cause, and the run stops with the report: the problem and its
// operand values, the active index with its set and element names, the
// texts of the failing operation's operands and of the whole statement
// (rebuilt from the statement's token cells in the Auxiliary Table file), the
// values of the coefficients the statement uses on the Assert Fail file, and
// the problem's error text, exit code 1. A token header that the report
// cannot read stops the run as a damaged Auxiliary Table file naming it.
// Brantel's reports are the same on one thread and on eight, whichever
// thread's block of cells holds the failing element.
//
// The expected texts are those the report's lines give for the toy's
// statements; the statements are those of models/toy/toy.desc.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_switches.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "models/brantel/synthetic_data.h"
#include "models/toy/identity.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/file_digest.h"
#include "tests/support/header_reading.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace arith_report_e2e_test {

namespace fs = std::filesystem;

// The toy's description as text.
std::string toy_description_text() {
    std::ifstream in(toy_e2e::toy_description_path());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// text with the one line that begins `start` replaced by `line`.
std::string with_line(const std::string& text, const std::string& start, const std::string& line) {
    const std::size_t at = text.find("\n" + start);
    EXPECT_NE(at, std::string::npos) << start;
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + line + text.substr(end);
}

// The fixture program of tests/e2e/toy_arith, where the build put it.
std::string toy_arith_built() { return (e2e::binary_dir() / "tests" / "e2e" / "toy_arith" / "toy_arith").string(); }

// The first line where two texts differ, with its number, or "" when they
// are the same.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream in_a(a);
    std::istringstream in_b(b);
    std::string line_a;
    std::string line_b;
    for (int n = 1;; ++n) {
        const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
        const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
        if (!more_a && !more_b) return "";
        if (more_a != more_b || line_a != line_b) {
            return "line " + std::to_string(n) + ": \"" + (more_a ? line_a : "(end)") + "\" against \"" +
                   (more_b ? line_b : "(end)") + "\"";
        }
    }
}

class ArithReport : public toy_e2e::FileLayerTest {
protected:
    // A copy of `program` in the test's directory, with toy.axs and toy.axt
    // beside it written from the description text `desc` (after `edit`).
    fs::path program_beside(const std::string& program, const std::string& desc,
                            const std::function<void(tools::ModelDescription&)>& edit = {}) {
        tools::ModelDescription d = tools::parse_model_description(desc, "toy.desc");
        if (edit) edit(d);
        const tools::AuxIdentity id(model::toy::toy_identity);
        tools::write_axs(d, (dir.path() / "toy.axs").string(), id);
        tools::write_axt(d, (dir.path() / "toy.axt").string(), id, nullptr, model::toy::toy_identity);
        files::reset_file_layer();
        // The program finds its auxiliary files by its own name.
        const fs::path copy = dir.path() / "toy";
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    // The data file toydata.har with these levels of X.
    void write_x(const std::array<float, 2>& x) {
        toy_e2e::write_toy_levels(dir.path() / "toydata.har", {{"XLEV", x}}, 933);
    }

    // Runs `program` on the toy's data with a Johansen simulation.
    void run_sim(const fs::path& program) {
        dir.write("sim.cmf",
                  "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                  "verbal description = arithmetic error report ;\nmethod = johansen ;\n"
                  "exogenous p_X ;\nrest endogenous ;\nshock p_X = 1 1 ;\n");
        run = test_support::run_program({program.string(), "-cmf", "sim.cmf"}, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }

    // Each text found in the output after the one before.
    void expect_in_order(const std::vector<std::string>& texts) const {
        std::size_t at = 0;
        for (const std::string& t : texts) {
            const std::size_t found = run.out.find(t, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order:\n" << t << "\n---- output:\n" << run.out;
            at = found + t.size();
        }
    }

    // The Assert Fail file of the run: its header names, and the values and
    // long name of one header.
    fs::path assert_fail_file() const { return dir.path() / "sim-assert-arith-fail.har"; }

    // Runs `args` in the test's directory once for each thread count
    // (OMP_NUM_THREADS), with `assert_fail` removed before each run: every
    // run ends with the exit status, the output (apart from its times and
    // the thread count it reports) and the Assert Fail file of the run on
    // one thread. `run` is left holding the run on the most threads.
    void run_on_threads(const std::vector<std::string>& args, const std::string& assert_fail) {
        struct outcome {
            int exit_status;
            std::string out;
            std::uint64_t assert_fail;
        };
        std::vector<outcome> seen;
        for (const int threads : {1, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            fs::remove(dir.path() / assert_fail);
            const test_support::scoped_env omp("OMP_NUM_THREADS", std::to_string(threads));
            run = test_support::run_program(args, dir.path().string());
            ASSERT_TRUE(run.started) << run.failure;
            ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
            ASSERT_TRUE(fs::exists(dir.path() / assert_fail)) << run.out;
            seen.push_back({run.exit_status, e2e::without_times(run.out),
                            test_support::output_digest(dir.path() / assert_fail, {})});
            EXPECT_EQ(seen.back().exit_status, seen.front().exit_status);
            EXPECT_EQ(first_difference(seen.back().out, seen.front().out), "") << "the output differs";
            EXPECT_EQ(seen.back().assert_fail, seen.front().assert_fail) << assert_fail;
        }
    }

    test_support::temp_dir dir{"arithreport"};
    test_support::program_result run;
};

// The lines that open the report of formula 4 (S, line 12 of the model) with
// its heading, at element AGR of COM.
std::vector<std::string> opening(const std::string& heading, const std::string& value_line) {
    return {"     Arithmetic error report\n     -----------------------\n",
            "  %% Error doing formula for coefficient \"S\",\n     at line 12 in the MYX file.\n",
            heading + "\n     This occurred first when:\n",
            value_line + "\n",
            "     (There is 1 active index)\n     index \"c\" from set \"COM\", value \"AGR\" (element 1)\n"};
}

// The lines that close it.
std::vector<std::string> closing(const std::string& final_text) {
    return {"     This occurred doing formula for coefficient \"S\",\n     at line 12 in the MYX file.\n",
            "     If you have a log file search for \"Arithmetic error report\" to locate the\n"
            "     start of the report.\n",
            "     End of arithmetic error report\n     ------------------------------\n",
            "(" + final_text + ")"};
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// S(c) = X(c) / Z(c) with X(AGR) = -1: Y(AGR) = 1 and Z(AGR) = X + Y = 0.
// The report shows the numerator X(c) and the denominator Z(c), the whole
// formula, and writes X (-1, 3) and Z (0, 12) to headers 0001 and 0002.
TEST_F(ArithReport, TheToysDivisionByZero) {
    ASSERT_NO_FATAL_FAILURE(write_x({-1.0F, 3.0F}));
    const fs::path program = program_beside(toy_e2e::toy_built(), toy_description_text());
    ASSERT_NO_FATAL_FAILURE(run_sim(program));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    expect_in_order(joined(
        joined(opening("     Division by zero when this is not allowed.", "     numerator=-1.000000"),
               {"     Expression for numerator is:\n", "       X(c)\n", "     Expression for the denominator is:\n",
                "       Z(c)\n", "     Expression being evaluated is:\n", "       (ALL,c,COM) S(c) = X(c) / Z(c)\n",
                "  [Have written Coefficient values to headers \"0001\" to \"0002\"\n"
                "   of file \"sim-assert-arith-fail.har\".]\n"}),
        closing("E-Division by zero")));

    toy_e2e::HarReader af(assert_fail_file());
    EXPECT_EQ(af.header_names(), (std::vector<std::string>{"0001", "0002"}));
    const toy_e2e::HarReader::Whole x = af.whole("0001");
    EXPECT_EQ(x.reals, (std::vector<float>{-1.0F, 3.0F}));
    EXPECT_EQ(x.lname, "Values of X");
    const toy_e2e::HarReader::Whole z = af.whole("0002");
    EXPECT_EQ(z.reals, (std::vector<float>{0.0F, 12.0F}));
    EXPECT_EQ(z.lname, "Values of Z");
}

// The fixture program computes S(c) = LOGE(Y(c)) + X(c)^0.5. With X(AGR) = 0
// the logarithm's argument Y(AGR) = 0 fails; with X(AGR) = -1 the logarithm
// is fine (Y = 1) and -1 raised to 0.5 fails. The statement uses X and Y.
class ArithReportFixture : public ArithReport {
protected:
    fs::path fixture_program() {
        std::string desc = toy_description_text();
        desc = with_line(desc, "text fm 4:", "text fm 4: (ALL,c,COM) S(c) = LOGE(Y(c)) + X(c)^0.5;");
        desc = with_line(desc, "stmt 12 ", "stmt 12 kind=fm tbn=4 coefs=5,2,1 line=12");
        return program_beside(toy_arith_built(), desc);
    }
};

TEST_F(ArithReportFixture, LogarithmOfZero) {
    ASSERT_NO_FATAL_FAILURE(write_x({0.0F, 3.0F}));
    ASSERT_NO_FATAL_FAILURE(run_sim(fixture_program()));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    expect_in_order(joined(
        joined(opening("     Attempt to take LOGE of zero or of a negative number.",
                       "     value of LOGE argument is 0.000000"),
               {"     Expression for the function argument is:\n", "       Y(c)\n",
                "     Expression being evaluated is:\n", "       (ALL,c,COM) S(c) = LOGE{Y(c)} + X(c)^0.5\n",
                "  [Have written Coefficient values to headers \"0001\" to \"0002\"\n"
                "   of file \"sim-assert-arith-fail.har\".]\n"}),
        closing("E-loge of zero or of a negative number")));
    toy_e2e::HarReader af(assert_fail_file());
    EXPECT_EQ(af.header_names(), (std::vector<std::string>{"0001", "0002"}));
    EXPECT_EQ(af.whole("0001").reals, (std::vector<float>{0.0F, 3.0F}));  // X
    EXPECT_EQ(af.whole("0002").reals, (std::vector<float>{0.0F, 9.0F}));  // Y
}

TEST_F(ArithReportFixture, PowerOfANegativeNumber) {
    ASSERT_NO_FATAL_FAILURE(write_x({-1.0F, 3.0F}));
    ASSERT_NO_FATAL_FAILURE(run_sim(fixture_program()));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    expect_in_order(joined(
        joined(opening("     Negative number raised to non-integer power.",
                       "     negative = -1.000000, non-integer power= 0.5000000"),
               {"     Expression for value being raised to power is:\n", "       X(c)\n",
                "     Expression for the power is:\n", "       0.5\n", "     Expression being evaluated is:\n",
                "       (ALL,c,COM) S(c) = LOGE{Y(c)} + X(c)^0.5\n",
                "  [Have written Coefficient values to headers \"0001\" to \"0002\"\n"
                "   of file \"sim-assert-arith-fail.har\".]\n"}),
        closing("E-Negative raised to non-integer power")));
    toy_e2e::HarReader af(assert_fail_file());
    EXPECT_EQ(af.whole("0001").reals, (std::vector<float>{-1.0F, 3.0F}));  // X
    EXPECT_EQ(af.whole("0002").reals, (std::vector<float>{1.0F, 9.0F}));   // Y
}

// A token header that the report cannot read: missing, or holding cells
// that are no tokens, or a statement cut short. The run stops as a user
// error naming the header, after the report's opening lines; nothing is
// written to the Assert Fail file.
TEST_F(ArithReport, ADamagedTokenHeaderStopsTheRunNamingIt) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>& cells)> damage;  // none: the header is left out
        const char* line;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, "   is missing: it should hold the token cells of the statement."},
        {"no tokens", [](std::vector<std::string>& cells) { cells.assign(cells.size(), "QQQQ"); },
         "   holds token cells that cannot be read back into a statement (E-Unexpected next token: \"QQQQ\")."},
        {"cut short", [](std::vector<std::string>& cells) { cells.resize(cells.size() / 2); },
         "   holds token cells that cannot be read back into a statement ("},
    };
    ASSERT_NO_FATAL_FAILURE(write_x({-1.0F, 3.0F}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(assert_fail_file());
        const fs::path program =
            program_beside(toy_e2e::toy_built(), toy_description_text(), [&](tools::ModelDescription& d) {
                for (auto it = d.texts.begin(); it != d.texts.end(); ++it) {
                    if (it->kind != "fm" || it->first != 4) continue;
                    if (c.damage) {
                        c.damage(it->cells);
                    } else {
                        d.texts.erase(it);
                    }
                    return;
                }
                ADD_FAILURE() << "no text of formula 4";
            });
        ASSERT_NO_FATAL_FAILURE(run_sim(program));
        EXPECT_EQ(run.exit_status, 1) << run.out;
        expect_in_order({"     Division by zero when this is not allowed.\n",
                         "  Header 'FM4' of the Auxiliary Table file\n", c.line,
                         " The file is damaged, or it does not belong with the Auxiliary Statement file.",
                         "(E-Damaged Auxiliary Table file)"});
        EXPECT_FALSE(e2e::has(run.out, "Expression being evaluated is:")) << run.out;
        EXPECT_FALSE(e2e::has(run.out, "internal program error")) << run.out;
        EXPECT_FALSE(fs::exists(assert_fail_file()));
    }
}

// Overwrites the values `changes` (0-based position, value) of real header
// `header` in the Header Array file at path, in place: the header's values
// are found after its name as the bytes of the whole array.
void set_values_in_place(const fs::path& path, const std::string& header,
                         const std::vector<std::pair<std::size_t, float>>& changes) {
    std::vector<float> values;
    {
        toy_e2e::HarReader har(path);
        values = har.whole(header).reals;
    }
    files::reset_file_layer();
    ASSERT_FALSE(values.empty()) << header;
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    const std::size_t name_at = bytes.find(header);
    ASSERT_NE(name_at, std::string::npos) << header;
    const std::string array(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
    const std::size_t at = bytes.find(array, name_at);
    ASSERT_NE(at, std::string::npos) << header;
    for (const auto& change : changes) {
        ASSERT_LT(change.first, values.size());
        std::memcpy(bytes.data() + at + change.first * sizeof(float), &change.second, sizeof(float));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Brantel's example data with the population of SSA, the third region, set
// to zero: the formula QPC(i,r) = QCONS(i,r)/POP(r), consumption per head,
// divides by it. QCONS of CROPS (the first commodity) in SSA is set to 2.5,
// the numerator at the first failing element. The report names the formula,
// both indices with their sets and elements, shows the numerator and the
// denominator and writes QCONS and POP, the coefficients the formula uses;
// the same on one thread and on eight.
TEST_F(ArithReport, BrantelsConsumptionPerHeadWithNoPopulation) {
    for (const char* f : {"sets.har", "basedata.har", "params.har", "johansen.cmf"}) {
        fs::copy_file(e2e::binary_dir() / "examples" / f, dir.path() / f);
    }
    ASSERT_NO_FATAL_FAILURE(set_values_in_place(dir.path() / "basedata.har", "C059", {{2, 0.0F}}));
    ASSERT_NO_FATAL_FAILURE(set_values_in_place(dir.path() / "basedata.har", "C054", {{8, 2.5F}}));
    ASSERT_NO_FATAL_FAILURE(run_on_threads({e2e::built(), "-cmf", "johansen.cmf"}, "johansen-assert-arith-fail.har"));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    const std::string statement = "  %% Error doing formula for coefficient \"QPC\",\n     at line 1023 in the MYX file.\n";
    expect_in_order({"     Arithmetic error report\n     -----------------------\n", statement,
                     "     Division by zero when this is not allowed.\n     This occurred first when:\n",
                     "     numerator=2.500000\n",
                     "     (There are 2 active indices)\n"
                     "     index \"i\" from set \"COMM\", value \"CROPS\" (element 1)\n"
                     "     index \"r\" from set \"REG\", value \"SSA\" (element 3)\n",
                     "     Expression for numerator is:\n", "       QCONS(i,r)\n",
                     "     Expression for the denominator is:\n", "       POP(r)\n",
                     "     Expression being evaluated is:\n",
                     "       (ALL,r,REG) (ALL,i,COMM) QPC(i,r) = QCONS(i,r) / POP(r)\n",
                     "  [Have written Coefficient values to headers \"0001\" to \"0002\"\n"
                     "   of file \"johansen-assert-arith-fail.har\".]\n",
                     "     This occurred doing formula for coefficient \"QPC\",\n     at line 1023 in the MYX file.\n",
                     "     End of arithmetic error report\n     ------------------------------\n",
                     "(E-Division by zero)"});
    toy_e2e::HarReader af(dir.path() / "johansen-assert-arith-fail.har");
    EXPECT_EQ(af.header_names(), (std::vector<std::string>{"0001", "0002"}));
    const toy_e2e::HarReader::Whole qcons = af.whole("0001");
    EXPECT_EQ(qcons.lname, "Values of QCONS");
    ASSERT_EQ(qcons.reals.size(), 4U * 17U);
    EXPECT_EQ(qcons.reals[8], 2.5F);
    const toy_e2e::HarReader::Whole pop = af.whole("0002");
    EXPECT_EQ(pop.lname, "Values of POP");
    ASSERT_EQ(pop.reals.size(), 17U);
    EXPECT_EQ(pop.reals[2], 0.0F);
}

// Sets values of the array `header` of the text data file at path, whose
// values follow the line that names the header, in row order: each change
// gives a value's position in that order (from 0) and its new text.
void set_text_values(const fs::path& path, const std::string& header,
                     const std::map<std::size_t, std::string>& changes) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    const std::size_t named = text.find("header \"" + header + "\"");
    ASSERT_NE(named, std::string::npos) << header;
    std::size_t at = text.find('\n', named);
    std::map<std::size_t, std::string> left = changes;
    for (std::size_t position = 0; !left.empty(); ++position) {
        at = text.find_first_not_of(" \t\r\n", at);
        ASSERT_NE(at, std::string::npos) << header;
        ASSERT_NE(text[at], ';') << header << " has fewer than " << left.rbegin()->first + 1 << " values";
        const std::size_t end = text.find_first_of(" \t\r\n;", at);
        const auto change = left.find(position);
        if (change == left.end()) {
            at = end;
            continue;
        }
        text.replace(at, end - at, change->second);
        at += change->second.size();
        left.erase(change);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Synthetic data of 3,000 grid cells and 30 markets, with VTOTgl set to zero
// at some cells (g, l): the formula
//   (ALL,l,LTYPE) (ALL,g,GCELL) SHR_LANDgl(g,l) = VLANDgl(g,l) / VTOTgl(g,l)
// divides by zero there, with VLANDgl(g,l) set to a value of its own as the
// numerator. The formula works l outermost, g within it. On eight threads
// the cells are cut into blocks of 375 (750 when the blocks run over both
// indices), so that cell 2900 of RAINF lies in the last block and cell 1000
// of RAINF in an earlier one that is not the first. Whichever thread finds a
// failing cell, the report names the first in the statement's order (a cell
// of IRRIG before any of RAINF), and the whole run is that on one thread.
TEST_F(ArithReport, TheFirstFailingCellIsReportedWhicheverThreadFindsIt) {
    constexpr long long cells = 3000;
    const std::array<const char*, 2> land_types = {"IRRIG", "RAINF"};
    struct failing_cell {
        long long g;
        int l;
        const char* numerator;  // as written to the data
        const char* shown;      // as the report shows it
    };
    struct Case {
        const char* what;
        std::vector<failing_cell> zeros;
        std::size_t reported;  // the one of `zeros` that the report names
    };
    // The sanitizer build, where each run takes seconds, makes the first case
    // only: it has a failing cell in the last block and one in another.
    const std::vector<Case> cases = {
        {"two cells of RAINF in different blocks", {{2900, 2, "1.5", "1.500000"}, {1000, 2, "2.5", "2.500000"}}, 1},
        {"one cell, in the last block", {{2900, 2, "1.5", "1.500000"}}, 0},
        {"a late cell of IRRIG and an earlier cell of RAINF",
         {{1000, 2, "2.5", "2.500000"}, {2900, 1, "3.5", "3.500000"}},
         1},
    };
    dir.write("cells.cmf", "auxiliary files = brantel_old ;\nmethod = johansen ;\n"
                           "file SETS = sets.har ;\nfile BASEDATA = basedata.txt ;\nfile PARAMS = params.txt ;\n"
                           "file RESULTS = results.har ;\nupdated file BASEDATA = basedata_upd.txt ;\n" +
                               e2e::write_files + e2e::closure_and_shock);
    const std::size_t made = test_support::sanitizer_build ? 1 : cases.size();
    for (std::size_t n = 0; n < made; ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(),
                                             model::brantel::SyntheticOptions{cells, 30, {"basedata", "params"}});
        // Both arrays are over GCELL x LTYPE, written a row (cell) at a time.
        std::map<std::size_t, std::string> vtot, vland;
        for (const failing_cell& z : c.zeros) {
            const std::size_t row_order = static_cast<std::size_t>((z.g - 1) * 2 + (z.l - 1));
            vtot[row_order] = "0";
            vland[row_order] = z.numerator;
        }
        ASSERT_NO_FATAL_FAILURE(set_text_values(dir.path() / "params.txt", "C010", vtot));
        ASSERT_NO_FATAL_FAILURE(set_text_values(dir.path() / "basedata.txt", "C004", vland));

        ASSERT_NO_FATAL_FAILURE(run_on_threads({e2e::built(), "-cmf", "cells.cmf"}, "cells-assert-arith-fail.har"));
        EXPECT_EQ(run.exit_status, 1) << run.out;
        const failing_cell& first = c.zeros[c.reported];
        char cell[16];
        std::snprintf(cell, sizeof cell, "G%04lld", first.g);
        const std::string land_type = land_types[static_cast<std::size_t>(first.l - 1)];
        expect_in_order({"     Arithmetic error report\n     -----------------------\n",
                         "  %% Error doing formula for coefficient \"SHR_LANDgl\",\n"
                         "     at line 559 in the MYX file.\n",
                         "     This occurred first when:\n", "numerator=" + std::string(first.shown) + "\n",
                         "     (There are 2 active indices)\n"
                         "     index \"g\" from set \"GCELL\", value \"" + std::string(cell) + "\" (element " +
                             std::to_string(first.g) + ")\n"
                         "     index \"l\" from set \"LTYPE\", value \"" + land_type +
                             "\" (element " + std::to_string(first.l) + ")\n",
                         "     Expression for numerator is:\n", "       VLANDgl(g,l)\n",
                         "     Expression for the denominator is:\n", "       VTOTgl(g,l)\n",
                         "     End of arithmetic error report\n"});
        toy_e2e::HarReader af(dir.path() / "cells-assert-arith-fail.har");
        EXPECT_EQ(af.header_names(), (std::vector<std::string>{"0001", "0002"}));
        const toy_e2e::HarReader::Whole vlandgl = af.whole("0001");
        const toy_e2e::HarReader::Whole vtotgl = af.whole("0002");
        EXPECT_EQ(vlandgl.lname, "Values of VLANDgl");
        EXPECT_EQ(vtotgl.lname, "Values of VTOTgl");
        ASSERT_EQ(vlandgl.reals.size(), static_cast<std::size_t>(2 * cells));
        ASSERT_EQ(vtotgl.reals.size(), static_cast<std::size_t>(2 * cells));
        for (const failing_cell& z : c.zeros) {
            const std::size_t k = static_cast<std::size_t>((z.g - 1) + (z.l - 1) * cells);
            EXPECT_EQ(vtotgl.reals[k], 0.0F) << z.g;
            EXPECT_EQ(vlandgl.reals[k], std::stof(z.numerator)) << z.g;
        }
    }
}

// The Gragg example on synthetic data of 3,000 grid cells and 30 markets
// with one supply response PRM028(g) made huge: the cumulative solution of
// a later pass overflows, and the run ends with the problem's explanation
// whole. With 1e34 the updated values of the passes before leave their
// required range, which is a warning the run goes on after; its text once
// took the place of the driver's message of 70 characters with one of 28,
// and the explanation was cut to "(E-Arithmetic problem - arith)".
TEST(ArithReportE2E, TheCumulativeSolutionsOverflowIsExplainedWhole) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "scaled data in a sanitizer build";
    struct overflow_case {
        const char* name;
        std::size_t cell;  // from 0
        const char* prm028;
    };
    const std::vector<overflow_case> cases = {
        {"after updated values out of range", 499, "1e34"},
        {"with none out of range before", 499, "1e30"},
    };
    for (const overflow_case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::temp_dir dir("arith-overflow");
        model::brantel::SyntheticOptions options{3000, 30};
        options.text_files = {"params"};
        model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(), options);
        ASSERT_NO_FATAL_FAILURE(set_text_values(dir.path() / "params.txt", "C028", {{c.cell, c.prm028}}));
        std::ifstream in(toy_e2e::example("gragg.cmf"), std::ios::binary);
        std::stringstream cmf;
        cmf << in.rdbuf();
        std::string text = cmf.str();
        const std::string params = "file PARAMS = params.har ;";
        const std::size_t at = text.find(params);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, params.size(), "file PARAMS = params.txt ;");
        dir.write("gragg.cmf", text);
        const test_support::program_result r =
            test_support::run_program({e2e::built(), "-cmf", "gragg.cmf"}, dir.path().string());
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        const std::size_t problem = r.out.find("This problem occurred  while calculating Cumulative solution");
        ASSERT_NE(problem, std::string::npos) << r.out;
        EXPECT_TRUE(e2e::has(r.out.substr(problem), "(E-Arithmetic problem - arithmetic overflow)\n")) << r.out;
    }
}

// Sets reals of a real header of a Header Array file in place: each value
// is found by its bytes after the header's name, with the value before it,
// so that only its own 4 bytes change.
void set_har_reals(const fs::path& file, const std::string& header, const std::map<std::size_t, float>& changes) {
    constexpr int unit = 62;
    ASSERT_TRUE(test_support::open_header_file(unit, file)) << file;
    const std::vector<float> values = test_support::reals_of(unit, header);
    test_support::close_header_file(unit);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::int32_t four = 4;
    std::string name_record(reinterpret_cast<const char*>(&four), 4);
    name_record += header + name_record;
    const std::size_t named = bytes.find(name_record);
    ASSERT_NE(named, std::string::npos) << header;
    for (const auto& [at, value] : changes) {
        ASSERT_GT(at, 0U);
        ASSERT_LT(at, values.size());
        std::string pair(8, '\0');
        std::memcpy(pair.data(), &values[at - 1], 4);
        std::memcpy(pair.data() + 4, &values[at], 4);
        const std::size_t found = bytes.find(pair, named);
        ASSERT_NE(found, std::string::npos) << header << " value " << at;
        ASSERT_LT(found, named + 4 * values.size() + 4096) << header << " value " << at;
        std::memcpy(bytes.data() + found + 4, &value, 4);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The shipped Gragg run on 30,000 grid cells and 100 markets with
// PRM028(g) of some cells made huge in params.har. At this size a warning
// stored before the explanation is shorter than the explanation: the range
// warning of the updated data (28 characters) or the warning that a
// variable should be a change variable (39). The explanation of the
// overflow of the cumulative solution that follows is whole. With three
// cells at 3e38 the run ends well, and the last of its range warnings,
// stored after a shorter one, is whole in the summary.
TEST(ArithReportE2E, AtFullSizeTheExplanationAndTheLastWarningAreWhole) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "30,000 cells take minutes under the sanitizers";
    struct full_size_case {
        const char* name;
        std::map<std::size_t, float> prm028;  // positions from 0
        bool two_subintervals;
        int exit_status;
        std::string says;
    };
    const std::string overflow = "(E-Arithmetic problem - arithmetic overflow)";
    const std::vector<full_size_case> cases = {
        {"1e34 at G30000", {{29'999, 1e34F}}, false, 1, overflow},
        {"1e20 at G00500", {{499, 1e20F}}, false, 1, overflow},
        {"1e20 at G00500, two subintervals", {{499, 1e20F}}, true, 1, overflow},
        {"3e38 at G00400, G00700 and G20500", {{399, 3e38F}, {699, 3e38F}, {20'499, 3e38F}}, false, 0,
         "(The last was: 'Extrapolated value out of range')"},
    };
    const test_support::temp_dir data("arith-full-size");
    e2e::copy_program_with_data(data.path(), 30'000, 100);
    for (const full_size_case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::temp_dir dir("arith-full-size-run");
        for (const fs::directory_entry& e : fs::directory_iterator(data.path())) {
            fs::copy_file(e.path(), dir.path() / e.path().filename());
        }
        ASSERT_NO_FATAL_FAILURE(set_har_reals(dir.path() / "params.har", "C028", c.prm028));
        std::ifstream in(toy_e2e::example("gragg.cmf"), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        if (c.two_subintervals) {
            const std::string steps = "steps = 2 4 6 ;\n";
            const std::size_t at = text.find(steps);
            ASSERT_NE(at, std::string::npos) << text;
            text.insert(at + steps.size(), "subintervals = 2 ;\n");
        }
        dir.write("gragg.cmf", text);
        const test_support::program_result r = test_support::run_program(
            {(dir.path() / "brantel_old").string(), "-cmf", "gragg.cmf"}, dir.path().string(), {},
            std::chrono::seconds(600));
        ASSERT_TRUE(r.exited) << r.failure << "\n" << r.out;
        EXPECT_EQ(r.exit_status, c.exit_status) << r.out;
        EXPECT_NE(test_support::find_message(test_support::as_one_line(r.out), c.says), std::string::npos) << r.out;
    }
}

}  // namespace arith_report_e2e_test
