// The coefficient values files: header names of a coefficient's values, their
// long names, and the groups kywacv writes on an SLC file, read back with the
// project's Header Array readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/run_switches.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "model_tables/coefficient_tables.h"
#include "results/coefficient_files.h"
#include "results/results_state.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_names.h"
#include "run_files/run_file_opening.h"
#include "tests/data/set_fixture.h"
#include "tests/run_files/header_readback.h"
#include "tests/simulation/scalar_coefficients.h"

namespace coefficient_files_test {

// Checks that results::kywacv writes the right headers to SLC and UDC files, and that its naming
// helpers give the right header and long names. A test builds a small model, opens a file, sets
// the pass flags in psimmod1 and calls kywacv inside run(), which turns a stop of the run into an
// Outcome. The file is then read back by name with har_reader, and where kywacv leaves it open the
// test closes it first. The state in opened_run_files and results_state is global, so the fixture
// clears it around each test.
struct name_case {
    int csno;
    bool letter_form;
    std::string header;  // empty: the run stops with `message`
    std::string message;
};

// The names of the headers on a file, in order.
std::vector<std::string> header_order(const results_test::har_reader& r) {
    std::vector<base::str> names;
    headers::get_headers_on_file(r.unit(), names);
    std::vector<std::string> order;
    for (const auto& n : names) order.push_back(n.chars());
    return order;
}

class CoefficientFiles : public data_test::SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        run_files::opened_run_files = {};
        run_files::reset_run_outputs();
        results::results_state.reset();
    }
    void TearDown() override {
        // This runs even when an ASSERT ends a test early, so open-file flags left by a failed
        // test do not reach the next one.
        run_files::opened_run_files = {};
        run_files::reset_run_outputs();
        results::results_state.reset();
        SetFixture::TearDown();
    }

    // A model of one known set and three scalar coefficients: a real one, an
    // integer one, and one that the run never calculates.
    void small_model() {
        allocate();
        add_known_set("COM", {"food", "cars"});
        auto& cs = model_tables::cs;
        const std::vector<std::string> names{"REALC", "INTC", "NEVER"};
        const std::vector<char> types{'r', 'i', 'r'};
        // Coefficient numbers start at 1 and the vectors at 0, hence k = i - 1.
        for (int i = 1; i <= 3; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            scalar_coefficients::add_scalar_coefficient(i, names[k], "label " + std::to_string(i), types[k]);
            // Coefficient 3 is still listed with the others, so CSCL reads y, y, n, but it gets no
            // value header: the files end at 0002 or U002.
            cs.cscalc(i) = i == 3 ? 'n' : 'y';
        }
        // Only the two calculated coefficients are given values.
        set_real_values(1, {3.5F});
        set_integer_coefficient(2, 42);
    }

    // Opens a file (slc.har) as the run's new SLC file.
    void open_slc(const std::string& name = "slc.har") {
        auto& o = run_files::opened_run_files;
        // The SLC tests pass unit 0 to kywacv, so the unit stored here is the one that ties the
        // call to this file, and the one the tests close later.
        open_new_header_file(name, o.slcun);
        o.slcop = true;
    }

    data_test::Outcome slc_all_first_pass() {
        // The sixth argument, 1, is the number of the multi-step calculation, and the ninth, true,
        // says that this is the first pass.
        return run([] {
            std::string errmes;
            results::kywacv("all", "slc", 0, "", 0, 1, 3, false, true, 0, false, true, false, errmes);
        });
    }
};

TEST_F(CoefficientFiles, HeaderNames) {
    // In the letter form the thousands choose the first character and the remainder gives three
    // digits: 7012 is 7 thousands and 012, so A012. T999 for 24999 is the last name and 25000
    // stops the run. The digit form pads with zeros and ends at 9999.
    const std::vector<name_case> cases{
        {7, true, "U007", ""},
        {1000, true, "V000", ""},
        {6500, true, "[500", ""},
        {7012, true, "A012", ""},
        {23999, true, "Q999", ""},
        {24999, true, "T999", ""},
        {25000, true, "", "E-Not enough headers"},
        {7, false, "0007", ""},
        {1234, false, "1234", ""},
        {9999, false, "9999", ""},
        {10007, false, "", "E-Coefficient number above 9999 has no four-digit header"},
    };
    for (const auto& c : cases) {
        // Declared outside the lambda so that the name can still be compared after run() returns.
        std::string header;
        const auto o = run([&] {
            std::string errmes;
            header = results::slc_header_name(c.csno, c.letter_form, "KYWACV", errmes);
        });
        if (c.message.empty()) {
            EXPECT_FALSE(o.stopped()) << c.csno;
            EXPECT_EQ(header, c.header) << c.csno;
        } else {
            EXPECT_EQ(o.message(), c.message) << c.csno;
            EXPECT_EQ(o.exit_code(), 4) << c.csno;
            // Further cases follow a stop, so the run is started afresh before the loop goes on.
            restart();
        }
    }
}

TEST_F(CoefficientFiles, LongNames) {
    const std::string label = "Value of sales";
    // The name arrives padded to 12 characters; its trailing blanks are dropped and a single blank
    // is put before the label.
    EXPECT_EQ(results::slc_long_name("SALES       ", label, false, false), "SALES Value of sales");
    EXPECT_EQ(results::slc_long_name("SALES       ", label, true, false), "SALES [Postsim] Value of sales");
    EXPECT_EQ(results::slc_long_name("SALES       ", label, false, true), "[Updated] SALES Value of sales");
    const std::string long_label(80, 'x');
    const std::string cut = results::slc_long_name("SALES", long_label, false, false);
    // The long name is cut at 70 characters: "SALES " takes 6, which leaves room for 64 of the 80
    // x's.
    EXPECT_EQ(cut, "SALES " + std::string(64, 'x'));
}

TEST_F(CoefficientFiles, SlcFileOfAModelWithoutPostSimulation) {
    small_model();
    open_slc();
    std::string errmes;
    // The echo is switched on here so that the check after the call can tell whether kywacv
    // restored the setting it found.
    base::zvseha("on", errmes);
    const auto o = slc_all_first_pass();
    ASSERT_FALSE(o.stopped()) << o.message();
    std::string echo(base::lleha, ' ');
    base::zveha(echo, errmes);
    EXPECT_EQ(base::trim_right(echo), "on");  // the echo setting is back

    // Complete already, it stays open for the end-of-run closing to keep.
    auto& run_files = run_files::opened_run_files;
    EXPECT_TRUE(run_files.slcop);
    EXPECT_TRUE(run_files.kpslc);
    headers::clnwhf(run_files.slcun, "keep", errmes);

    const results_test::har_reader r("slc.har");
    const std::vector<std::string> order = header_order(r);
    // (The reader gives names without trailing blanks: "SSZ " is "SSZ".)
    const std::vector<std::string> expected{
        "VRNO", "SZUB", "SSZ", "SIST", "STNM", "STTP", "STIM", "ELST", "STLB", "ELAD", "STEL",
        "LSTL", "SSMP", "SSIO", "SSMS", "SSLS", "SSBS", "STPS", "SSPS", "RDTX", "RDLN", "LCNH",
        "CSNM", "CSNI", "CSSN", "CSLB", "CSTP", "CSMD", "CSMC", "CSPS", "IGPS", "CSCL", "0001", "0002"};
    // The comparison covers order as well as presence: VRNO, the set headers, the coefficient
    // descriptions, then the values. An extra header such as 0003 would fail it.
    EXPECT_EQ(order, expected);
    EXPECT_EQ(r.ints("VRNO"), (std::vector<std::int32_t>{6}));
    EXPECT_EQ(r.ints("LCNH"), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(r.strings("CSCL"), (std::vector<std::string>{"y", "y", "n"}));
    // Element names are stored at a fixed width of 12, so "food" comes back with 8 blanks.
    EXPECT_EQ(r.strings("STEL"), (std::vector<std::string>{"food        ", "cars        "}));
    EXPECT_EQ(base::trim_right(r.lname("SSZ ")), "SSZ - set sizes");
    EXPECT_EQ(base::trim_right(r.lname("0001")), "REALC label 1");
    EXPECT_EQ(r.ints("0002"), (std::vector<std::int32_t>{42}));  // an integer scalar, written as integers
}

TEST_F(CoefficientFiles, UpdatedValuesInPostSimulationPassOne) {
    small_model();
    open_slc();
    auto& ps = run_files::psimmod1;
    // Passes 1 and 3 are both due and the run is now in pass 1.
    ps.dopostsimpass1 = true;
    ps.dopostsimpass3 = true;
    ps.postsimpass1 = true;
    const auto o = run([] {
        std::string errmes;
        results::kywacv("none", "slc", 0, "", 0, 1, 3, false, false, 0, false, true, false, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();
    // Pass 3 follows: the file stays open and is not yet marked to be kept.
    auto& files = run_files::opened_run_files;
    EXPECT_TRUE(files.slcop);
    EXPECT_FALSE(files.kpslc);
    std::string errmes;
    headers::clnwhf(files.slcun, "keep", errmes);

    const results_test::har_reader r("slc.har");
    const std::vector<std::string> order = header_order(r);
    // With "none" neither the set group nor the descriptions are written, only the values. In this
    // pass they take the letter form, so coefficient 1 is U001.
    EXPECT_EQ(order, (std::vector<std::string>{"U001", "U002"}));
    EXPECT_EQ(base::trim_right(r.lname("U001")), "[Updated] REALC label 1");
}

// The groups a set-table choice writes, and whether the SLC file is complete
// (closed and kept) after the call.
TEST_F(CoefficientFiles, GroupsFollowTheSetTableChoice) {
    struct group_case {
        std::string stssact;
        bool fstpas, postsimpass1, dopostsimpass3;
        std::vector<std::string> headers;  // in order on the file
        bool complete;
    };
    const std::vector<std::string> sets{"SZUB", "SSZ",  "SIST", "STNM", "STTP", "STIM", "ELST", "STLB", "ELAD",
                                        "STEL", "LSTL", "SSMP", "SSIO", "SSMS", "SSLS", "SSBS", "STPS", "SSPS"};
    // Together with the 18 set headers these 16 make up the 34 that "all" writes in the first-pass
    // test.
    const std::vector<std::string> notstss{"VRNO", "RDTX", "RDLN", "LCNH", "CSNM", "CSNI", "CSSN", "CSLB",
                                     "CSTP", "CSMD", "CSMC", "CSPS", "IGPS", "CSCL", "0001", "0002"};
    const group_case cases[] = {
        // first pass of a model with a post-simulation pass 1: no set group yet
        {"notstss", true, false, true, notstss, false},
        // post-simulation pass 1 with no pass 3: the set group only, and done
        {"juststss", false, true, false, sets, true},
    };
    small_model();
    int k = 0;
    for (const group_case& c : cases) {
        SCOPED_TRACE(c.stssact);
        // Each case has its own file, so the second cannot be confused with the headers of the
        // first.
        const std::string name = "slc" + std::to_string(++k) + ".har";
        // SetUp runs once for the whole loop, so flags such as kpslc would otherwise carry over
        // from the case before.
        run_files::opened_run_files = {};
        auto& ps = run_files::psimmod1;
        ps.reset();
        ps.dopostsimpass1 = true;
        ps.postsimpass1 = c.postsimpass1;
        ps.dopostsimpass3 = c.dopostsimpass3;
        open_slc(name);
        const auto o = run([&] {
            std::string errmes;
            results::kywacv(c.stssact, "slc", 0, "", 0, 1, 3, false, c.fstpas, 0, false, true, false, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message();
        auto& files = run_files::opened_run_files;
        EXPECT_EQ(files.slcop, !c.complete);
        EXPECT_EQ(files.kpslc, c.complete);
        std::string errmes;
        // A complete file has already been closed by kywacv; only one left open is closed here,
        // before the reader opens it.
        if (files.slcop) headers::clnwhf(files.slcun, "keep", errmes);
        const results_test::har_reader r(name);
        EXPECT_EQ(header_order(r), c.headers);
    }
    run_files::psimmod1.reset();
}

TEST_F(CoefficientFiles, UdcFileOfPassOneHasFourDigitHeadersAndIsClosed) {
    small_model();
    auto& ps = run_files::psimmod1;
    ps.dopostsimpass1 = true;
    ps.postsimpass1 = true;  // no pass 3 follows: the UDC file is complete
    int udcun = 0;
    open_new_header_file("sim.udc", udcun);
    auto& files = run_files::opened_run_files;
    files.udcop = true;
    const auto o = run([&] {
        std::string errmes;
        // Unlike the SLC calls, this one is handed the unit and the file name directly.
        results::kywacv("all", "udc", udcun, "sim.udc", 0, 1, 3, false, false, 0, false, true, false, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_FALSE(files.udcop);
    const results_test::har_reader r("sim.udc");
    const std::vector<std::string> order = header_order(r);
    // Guards the end() - 2 below, which needs at least two headers.
    ASSERT_GE(order.size(), 2U);
    EXPECT_EQ(order.front(), "VRNO");
    EXPECT_EQ(std::vector<std::string>(order.end() - 2, order.end()), (std::vector<std::string>{"0001", "0002"}));
    EXPECT_EQ(base::trim_right(r.lname("0001")), "REALC label 1");  // not "[Updated] ..."
}

TEST_F(CoefficientFiles, CoefficientBeyondFourDigitsStopsBeforeAnyHeader) {
    allocate(10, 40, 40, 5, 20, 10000);
    auto& cs = model_tables::cs;
    cs.numcs = 10000;
    for (int i = 1; i <= cs.numcs; ++i) {
        cs.csnam(i) = base::pad_to("C", 12);
        cs.cspostsim(i) = 'n';
        // Only coefficient 10000 is calculated, so it alone needs a value header, and its number
        // is the first that four digits cannot hold.
        cs.cscalc(i) = i == 10000 ? 'y' : 'n';
        cs.csnind(i) = 0;
    }
    cs.csisallocated(10000) = true;
    open_slc();
    const auto o = slc_all_first_pass();
    EXPECT_EQ(o.message(), "E-Coefficient number above 9999 has no four-digit header");
    EXPECT_EQ(o.exit_code(), 4);
}

TEST_F(CoefficientFiles, SlcFileDeletedWhenTheCommandFileSaysNo) {
    small_model();
    open_slc();
    auto& files = run_files::opened_run_files;
    // The deletion is set up for post-simulation pass 3, the last pass, when the SLC file would
    // otherwise be complete.
    files.delnewslc = true;
    run_files::psimmod1.postsimpass3 = true;
    run_files::psimmod1.dopostsimpass3 = true;
    const auto o = run([] {
        std::string errmes;
        results::kywacv("juststss", "slc", 0, "", 0, 1, 3, false, false, 0, false, true, false, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(o.has_line("Closing and deleting new SLC file")) << o.text();
    EXPECT_FALSE(files.slcop);
    // The printed message and the cleared flag do not prove the deletion, so the disk is checked
    // too.
    EXPECT_FALSE(std::filesystem::exists("slc.har"));
}

TEST_F(CoefficientFiles, TemporaryUdcFileReplacesOneLeftByAStoppedRun) {
    small_model();
    {
        // The inner block ends the stream's life, so the stale text is written out and the file
        // closed before kywacv replaces it.
        std::ofstream stale("sim.uc6");
        stale << "left by a run that was stopped";
    }
    const auto o = run([] {
        std::string errmes;
        // The second multi-step calculation, with the progress messages off.
        results::kywacv("all", "udctmp", 0, "sim.udc", 0, 2, 3, false, false, 0, false, true, false, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_NE(o.text().find("(Writing Coefficient values to temporary UDC file.)"), std::string::npos) << o.text();
    const results_test::har_reader r("sim.uc6");
    // The stale file was plain text, so a readable VRNO shows that it was replaced and not added
    // to.
    EXPECT_EQ(r.ints("VRNO"), (std::vector<std::int32_t>{6}));
    EXPECT_TRUE(r.has("0001"));
}

}  // namespace coefficient_files_test
