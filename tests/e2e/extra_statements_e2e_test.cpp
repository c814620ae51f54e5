// Statements that a Command file adds to the model, on the real program: on
// Brantel, an extra set and subset used by extra writes to a new Header Array
// file and a new text file, an extra display, transfers from a data file to a
// new file and to the updated file, and a write after the simulation, each
// file's values checked against the data file and the run's SLC and results
// files; the same run without the extra
// statements gives a Solution file with the same results; the closure comes
// right after the last extra write to a new file; a file named like
// the Command file with the EXS or INX suffix stays as it was; errors in two
// statements are both reported before the run stops; sets of millions of
// elements are checked element by element, and SIGTERM while one is written
// ends the run at once, leaving nothing behind; and the toy model, whose
// auxiliary files do not allow such statements, refuses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/held_processes.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/text_arrays.h"

namespace extra_statements_e2e {
namespace {

namespace fs = std::filesystem;

using e2e::count_of;
using e2e::has;
using har_file = toy_e2e::HarReader;
using test_support::program_result;

const std::string kRun = "log file = run.log ;\nmethod = johansen ;\nsteps = 1 ;\n";

// One statement of each kind. SOMEREG holds the first four regions of REG.
const std::string kExtras =
    "xfile (new) XHAR \"more.har\" ;\n"
    "xfile (new, text) XTXT \"more.txt\" ;\n"
    "xset SOMEREG # Four regions # (EEU, NAF, SSA, SAM) ;\n"
    "xsubset SOMEREG is subset of REG ;\n"
    "xwrite (all, r, SOMEREG) QCROPr(r) to file XHAR header \"XQCR\" ;\n"
    "xwrite (all, r, SOMEREG) PCROPr(r) to file XTXT ;\n"
    "xdisplay (all, r, SOMEREG) QCROPr(r) ;\n"
    "xtransfer \"C059\" from file BASEDATA to file XHAR ;\n"
    "xtransfer \"XTRA\" from file BASEDATA to updated file ;\n"
    "xpostsim (begin) ;\n"
    "xwrite postResults to file XHAR header \"XPOS\" ;\n"
    "xpostsim (end) ;\n";

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// One 4-byte-length-framed record of a Header Array file from byte at on.
std::uint32_t record_length(const std::string& bytes, std::size_t at) {
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + at, sizeof n);
    return n;
}

// Appends to the Header Array file at path a copy of header from's records
// under the name to: a header the model does not read, for a transfer to the
// updated file. A header's records run from its 4-byte name record to the
// next such record.
void append_header_copy(const fs::path& path, const std::string& from, const std::string& to) {
    const std::string bytes = file_text(path);
    std::string copy;
    bool in_header = false;
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const std::uint32_t n = record_length(bytes, at);
        ASSERT_LE(at + 8 + n, bytes.size()) << path;
        const std::string record = bytes.substr(at, 8 + n);
        if (n == 4) {
            if (in_header) break;
            in_header = record.substr(4, 4) == from;
            if (in_header) {
                copy += record.substr(0, 4) + to + record.substr(8);
                at += 8 + n;
                continue;
            }
        }
        if (in_header) copy += record;
        at += 8 + n;
    }
    ASSERT_FALSE(copy.empty()) << from << " not in " << path;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << copy;
}

class ExtraStatementsRun : public e2e::ProgramCopyTest {
protected:
    ExtraStatementsRun() : ProgramCopyTest("extra-statements-e2e") {}
};

// The whole example on Brantel, and the same run without the extra
// statements.
TEST_F(ExtraStatementsRun, EveryKindActsAndTheResultsStayTheSame) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "two whole Brantel simulations";
    // The base data carry one header more, which the model does not read:
    // the extra transfer copies it to the updated base data.
    append_header_copy(dir.path() / "basedata.har", "C059", "XTRA");
    const program_result plain = run_cmf("plain.cmf", e2e::data_files_with_update + kRun);
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    const std::string plain_display = file_text(dir.path() / "plain.dis");
    ASSERT_FALSE(plain_display.empty());

    // Files named like the Command file with the suffixes of the EXS and INF
    // files belong to the user: the run leaves them alone.
    dir.write("extras.exs", "the user's own file\n");
    dir.write("extras.inx", "another file of the user's\n");
    const program_result r = run_cmf("extras.cmf", e2e::data_files_with_update + kRun + kExtras);
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "[Starting to check \"extra\" statements on the Command file.]")) << r.out;
    EXPECT_TRUE(has(r.out, "[Finished checking \"extra\" statements on the Command file.]")) << r.out;
    // The last write to a new file before the simulation is an extra one:
    // the closure comes right after it, before the extra actions that follow.
    const std::size_t written = r.out.find("Writing PCROPr(SOMEREG)");
    const std::size_t closure = r.out.find(e2e::closure_done);
    ASSERT_NE(written, std::string::npos) << r.out;
    ASSERT_NE(closure, std::string::npos) << r.out;
    EXPECT_LT(written, closure);
    EXPECT_LT(closure, r.out.find("Displaying QCROPr(SOMEREG)"));
    EXPECT_EQ(dir.read("extras.exs"), "the user's own file\n");
    EXPECT_EQ(dir.read("extras.inx"), "another file of the user's\n");
    // The run's own EXS and INF files are gone with it.
    const fs::path scratch = dir.path() / "extras-xxzvxxx";
    if (fs::exists(scratch)) {
        for (const fs::directory_entry& e : fs::directory_iterator(scratch)) ADD_FAILURE() << "left " << e.path();
    }

    // Before the simulation: crop output and crop price of the four regions,
    // as the SLC file holds them (QCROPr is coefficient 43, PCROPr 44, over
    // REG, whose first four elements SOMEREG holds).
    std::vector<float> qcrop, pcrop;
    {
        const har_file slc(dir.path() / "extras.slc", 941);
        qcrop = slc.whole("0043").reals;
        pcrop = slc.whole("0044").reals;
    }
    ASSERT_EQ(qcrop.size(), 17u);
    ASSERT_EQ(pcrop.size(), 17u);
    std::vector<float> population, post_results;
    {
        const har_file base(dir.path() / "basedata.har", 942);
        population = base.whole("C059").reals;
        const har_file results(dir.path() / "results.har", 943);
        post_results = results.whole("C155").reals;
    }
    ASSERT_EQ(population.size(), 17u);
    ASSERT_FALSE(post_results.empty());
    {
        // The updated base data: the transferred header as the data file
        // holds it.
        const har_file updated(dir.path() / "basedata_upd.har", 947);
        EXPECT_EQ(updated.whole("XTRA").reals, population);
    }
    {
        const har_file more(dir.path() / "more.har", 944);
        const auto written = more.whole("XQCR");
        EXPECT_EQ(written.dims, (std::vector<std::int64_t>{4}));
        ASSERT_EQ(written.reals.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(written.reals[k], qcrop[k]) << k;
        // The transfer copies the header as the data file holds it.
        const auto copied = more.whole("C059");
        EXPECT_EQ(copied.reals, population);
        // After the simulation: the values the model's own write sends to
        // the results file.
        const auto after = more.whole("XPOS");
        EXPECT_EQ(after.reals, post_results);
    }
    // The text file: the four prices, to the precision written.
    const std::vector<test_support::text_array> text =
        test_support::read_text_arrays((dir.path() / "more.txt").string());
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].sizes, (std::vector<std::int64_t>{4}));
    ASSERT_EQ(text[0].values.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(text[0].values[k], pcrop[k], 1e-6 * std::fabs(pcrop[k]) + 1e-12) << k;
    }
    // The display: one more page of crop output, over the four regions.
    const std::string display = file_text(dir.path() / "extras.dis");
    EXPECT_GT(count_of(display, "QCROPr"), count_of(plain_display, "QCROPr")) << display;
    EXPECT_TRUE(has(display, "SOMEREG")) << display;

    // The Solution files hold the same results: every real and integer
    // header of the one is in the other with the same values (the character
    // headers hold the Command file's text and the run's stamps). The tables
    // of the sets and subsets hold the added set and subset after the
    // model's own: there the plain run's values come first, unchanged.
    const har_file a(dir.path() / "plain.sl4", 945);
    const har_file b(dir.path() / "extras.sl4", 946);
    const std::vector<std::string> names = a.header_names();
    EXPECT_EQ(names, b.header_names());
    const std::vector<std::string> set_tables = {"ELAD", "SIST", "SSBS", "SSIO", "SSLS", "SSMP", "SSMS", "SSZ"};
    int compared = 0;
    for (const std::string& h : names) {
        const char type = a.shape(h, 'r').type;
        if (type != 'r' && type != 'i') continue;
        SCOPED_TRACE("header " + h);
        const auto x = a.whole(h);
        const auto y = b.whole(h);
        if (std::find(set_tables.begin(), set_tables.end(), h) != set_tables.end()) {
            ASSERT_LE(x.ints.size(), y.ints.size());
            EXPECT_TRUE(std::equal(x.ints.begin(), x.ints.end(), y.ints.begin()));
            continue;
        }
        EXPECT_EQ(x.dims, y.dims);
        EXPECT_EQ(x.reals, y.reals);
        EXPECT_EQ(x.ints, y.ints);
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// Errors in two statements: both are reported, each at its place, before the
// run stops with the checker's message.
TEST_F(ExtraStatementsRun, ErrorsOfTwoStatementsAreBothReported) {
    const program_result r = run_cmf("bad.cmf", e2e::data_files_with_update + kRun +
                                                    "xset REG (a, b) ;\nxsubset NOSUCH is subset of REG ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_EQ(count_of(r.out, " error in Command file statement number "), 2u) << r.out;
    EXPECT_TRUE(has(r.out, " This has already been used as a set.")) << r.out;
    EXPECT_TRUE(has(r.out, " Unknown set.")) << r.out;
    EXPECT_TRUE(has(r.out, " %% Stopping because errors have been found in")) << r.out;
    EXPECT_TRUE(has(r.out, "E-Errors found in \"extra\" statements on Command file")) << r.out;
    // Both come before the stop.
    EXPECT_LT(r.out.find(" Unknown set."), r.out.find(" %% Stopping because errors"));
}

// Sets of two million elements: a numbered range, a copy of it, subsets
// checked element by element against the copy, and a list whose duplicate
// lies a million elements apart. Every element is where the range puts it:
// the last elements of the copy are found, one beyond the range is not, and
// the duplicate is reported at its two places. One statement with an error
// stops the run after the checks; the data files stay as they were.
TEST_F(ExtraStatementsRun, SetsOfMillionsOfElementsAreCheckedElementByElement) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "two million elements: the release build's";
    const std::string basedata = dir.read("basedata.har");
    const std::string cmf = e2e::data_files_with_update + kRun +
                            "xset BIG (c1 - c2000000) ;\n"
                            "xset BIG2 = BIG ;\n"
                            "xset ENDS (c1, c1999999, c2000000) ;\n"
                            "xsubset ENDS is subset of BIG2 ;\n"
                            "xset BEYOND (c1999999 - c2000001) ;\n"
                            "xsubset BEYOND is subset of BIG2 ;\n"
                            "xset DUP (c1 - c1000000, c500000) ;\n";
    const program_result r = run_cmf("huge.cmf", cmf);
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    // Only the two faulty statements are reported.
    EXPECT_EQ(count_of(r.out, " error in Command file statement number "), 2u) << r.out;
    EXPECT_TRUE(has(r.out, " Element \"c2000001\" of the first set \"BEYOND\" is not in this set \"BIG2\".")) << r.out;
    EXPECT_EQ(count_of(r.out, "of the first set"), 1u) << r.out;
    EXPECT_TRUE(has(r.out, " The same name (ignoring case) \"c500000\" has been used for")) << r.out;
    EXPECT_TRUE(has(r.out, "element numbers 500000 and 1000001 in this set.")) << r.out;
    EXPECT_TRUE(has(r.out, "E-Errors found in \"extra\" statements on Command file")) << r.out;
    EXPECT_FALSE(exists("huge.el2"));
    EXPECT_EQ(dir.read("huge.cmf"), cmf);
    EXPECT_EQ(dir.read("basedata.har"), basedata);
}

// SIGTERM while the largest numbered range is being written to the element
// file ends the run there, as a user error, and leaves nothing of the run
// behind: no element file, no EXS or INF file in TEMP or beside the Command
// file. The Command file and the data files stay as they were.
TEST_F(ExtraStatementsRun, SigtermWhileAHugeRangeIsWrittenEndsTheRunAndLeavesNothing) {
    const test_support::temp_dir scratch("extra-statements-temp");
    const test_support::scoped_env temp("TEMP", scratch.path().string());
    const std::string basedata = dir.read("basedata.har");
    const std::string cmf = e2e::data_files_with_update + kRun + "xset BIG (c1 - c10000000) ;\n";
    dir.write("huge.cmf", cmf);
    test_support::running_program run({program(), "-cmf", "huge.cmf"}, dir.path().string());
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_output("[Starting to check \"extra\" statements on the Command file.]"))
        << run.out_so_far();
    // The range's records are being written once the element file holds more
    // than the model's own: 4 MB is 80,000 of the ten million records. The
    // run is held still there while the signal is sent, so that it cannot
    // have written the whole range (520 MB) first, however slowly this test
    // runs; it takes the signal as it goes on.
    const fs::path el2 = dir.path() / "huge.el2";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline && !run.ended() &&
           !(fs::exists(el2, ec) && fs::file_size(el2, ec) > 4'000'000)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    test_support::held_processes held;
    ASSERT_TRUE(held.hold(run.pid())) << "the run had ended\n" << run.out_so_far();
    const std::uintmax_t at_signal = fs::file_size(el2, ec);
    ASSERT_FALSE(ec) << "no element file\n" << run.out_so_far();
    ASSERT_GT(at_signal, 4'000'000u) << run.out_so_far();
    ASSERT_LT(at_signal, 500'000'000u) << "the range was written before the run was held\n" << run.out_so_far();
    run.send(SIGTERM);
    held.release_all();
    // The range is not written on after the signal: the element file stays
    // near the size it had until the stop removes it.
    std::uintmax_t largest = at_signal;
    for (std::uintmax_t size = 0; (size = fs::file_size(el2, ec), !ec) && !run.ended();) {
        largest = std::max(largest, size);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_LT(largest - at_signal, 96'000'000u) << at_signal << " bytes when the signal was sent";
    const program_result r = run.wait(std::chrono::seconds(300));
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, " %% The run has been interrupted by SIGTERM.")) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Run interrupted by signal SIGTERM)")) << r.out;
    // It stopped inside the statement's checks, not after them.
    EXPECT_TRUE(has(r.out, "(ERROR RETURN FROM ROUTINE:FHSST)")) << r.out;
    EXPECT_FALSE(has(r.out, "[Finished checking \"extra\" statements")) << r.out;
    EXPECT_FALSE(fs::exists(el2));
    for (const fs::directory_entry& e : fs::directory_iterator(scratch.path())) ADD_FAILURE() << "left " << e.path();
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
        const std::string ext = e.path().extension().string();
        EXPECT_TRUE(ext != ".el2" && ext != ".exs" && ext != ".inx") << "left " << e.path();
    }
    EXPECT_EQ(dir.read("huge.cmf"), cmf);
    EXPECT_EQ(dir.read("basedata.har"), basedata);
}

// The toy's auxiliary files do not allow extra statements: the first one
// stops the run.
TEST(ExtraStatementsToy, AModelThatForbidsThemStopsAtTheFirst) {
    test_support::temp_dir dir("extra-statements-toy");
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("x.cmf",
              "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nsimulation = no ;\n"
              "xset S (a, b) ;\n");
    const program_result r = test_support::run_program({toy_e2e::toy_built(), "-cmf", "x.cmf"}, dir.path().string());
    ASSERT_TRUE(r.exited) << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, " Cannot have \"extra\" statements here.")) << r.out;
    EXPECT_TRUE(has(r.out, "E-Extra statements not allowed")) << r.out;
}

}  // namespace
}  // namespace extra_statements_e2e
