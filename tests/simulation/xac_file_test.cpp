// The extrapolation accuracy file: the cut back to the start of a redone
// subinterval's records (never inside an accepted subinterval, whatever
// lines the records hold), and the step records of kyesl with their layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/unit_runtime.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/xac_file.h"
#include "results/cnd_work_file.h"
#include "results/results_state.h"
#include "tests/data/set_fixture.h"
#include "tests/simulation/multistep_fixture.h"

namespace xac_file_test {

using data_test::Outcome;

constexpr int xac_unit = 77;

class XacFile : public data_test::SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        multistep::xac_sections.reset();
        files::open_request r;
        r.name = "run.xac";
        r.status = files::open_status::replace;
        r.form = files::form_kind::formatted;
        ASSERT_EQ(files::open_unit(xac_unit, r), files::io_ok);
    }
    void TearDown() override {
        files::close_unit(xac_unit);
        multistep::xac_sections.reset();
        results::results_state.reset();
        SetFixture::TearDown();
    }
    static void put(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) ASSERT_EQ(files::write_line(xac_unit, l), files::io_ok);
    }
    static std::vector<std::string> file_lines() {
        EXPECT_EQ(files::flush_unit(xac_unit), files::io_ok);
        std::ifstream in("run.xac");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    static void start(std::int32_t ksint) {
        ok([&] {
            std::string errmes;
            multistep::xac_section_start(xac_unit, ksint, errmes);
        });
    }
    static bool cut(std::int32_t ksint) {
        bool done = false;
        ok([&] {
            std::string errmes;
            done = multistep::xac_cut_back(xac_unit, ksint, errmes);
        });
        return done;
    }
};

// Records of subinterval 2 that hold several " for SUBINTERVAL number "
// lines (subtotals written with their own headers): the cut lands exactly
// where subinterval 2 began, the last line of subinterval 1 intact, and the
// next line written follows it. A redo that fails again is cut at its own
// start, after the note of the first redo.
TEST_F(XacFile, CutBackLandsAtTheStartOfTheSubinterval) {
    const std::vector<std::string> heading{"", "  Results shown in the extrapolation part of this file are"};
    const std::vector<std::string> first{" Euler's Method.", "",
                                         " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.",
                                         " last line of subinterval 1"};
    const std::vector<std::string> second{"", " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.",
                                          "       SUBTOTAL number 1.", "",
                                          " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.",
                                          "       Cumulative results."};
    put(heading);
    start(1);
    put(first);
    start(2);
    start(2);  // a second writer of the same subinterval changes nothing
    put(second);
    start(2);  // nor does a later one
    ASSERT_TRUE(cut(2));
    std::vector<std::string> expected = heading;
    expected.insert(expected.end(), first.begin(), first.end());
    EXPECT_EQ(file_lines(), expected);

    const std::string note = " [Next subinterval was redone. Subinterval length reduced to 0.25.]";
    put({note});
    start(2);
    put(second);
    ASSERT_TRUE(cut(2));
    expected.push_back(note);
    EXPECT_EQ(file_lines(), expected);

    EXPECT_FALSE(cut(3));  // nothing of subinterval 3 was written
    EXPECT_EQ(file_lines(), expected);
    ASSERT_TRUE(cut(1));
    EXPECT_EQ(file_lines(), heading);
    EXPECT_FALSE(cut(2));  // the later starts went with the cut
}

// ---- kyesl ---------------------------------------------------------------

// Listed variables: W (12 components, wholly retained), P (3, retained 1 and
// 3), E (no components), N (2, not retained): tbcol 17, mbncol 18. FULSOL(k)
// = k except three columns that show the other forms of the field;
// MSTSOL(k, t, 2) = 100 t + k.
class Kyesl : public XacFile {
protected:
    void SetUp() override {
        XacFile::SetUp();
        ok([] { multistep_fixture::set_backsolved_list({12, 3, 0, 2}, {'c', 'c', 'c', 'c'}, {"W", "P", "E", "N"}, 18); });
        auto& j5 = memory::jwinc5;
        j5.tbcol = 17;
        j5.nsubto = 2;
        j5.mmsbt = 2;
        j5.tsxlst = 2;
        j5.mstsol.release();
        ASSERT_TRUE(j5.mstsol.allocate({18, 3, 3}, 0.0F));
        for (int k = 1; k <= 17; ++k) {
            j5.fulsol(k) = static_cast<float>(k);
            for (int t = 1; t <= 3; ++t) j5.mstsol(k, t, 2) = static_cast<float>(100 * t + k);
        }
        j5.fulsol(1) = 0.0F;
        j5.fulsol(2) = 1.0E-3F;
        j5.fulsol(3) = -2.5F;
        ok([] {
            std::string errmes;
            multistep_fixture::write_cnd_file({12, 3, 0, 2}, {12, 2, 0, 0}, {1, 3}, errmes);
        });
    }
    void TearDown() override {
        memory::jwinc5.mstsol.release();
        XacFile::TearDown();
    }
    static Outcome call(std::int32_t kstep, std::int32_t ksubto, std::int32_t ksint = 1) {
        return run([&] {
            std::string errmes;
            multistep::kyesl(xac_unit, kstep, 4, ksubto, 2, ksint, errmes);
        });
    }
};

// The 1PG15.6E2 field of a whole number from 1 to 999: six significant
// figures in the first 11 characters, then 4 blanks.
std::string g(int v) {
    std::string digits = std::to_string(v);
    std::string fixed = digits + "." + std::string(6 - digits.size(), '0');
    return std::string(11 - fixed.size(), ' ') + fixed + "    ";
}
std::string values_line(const std::vector<std::string>& fields) {
    std::string l;
    for (const std::string& f : fields) l += " " + f;
    return l;
}
std::vector<std::string> w_lines(int t) {
    auto m = [t](int k) { return g(100 * t + k); };
    return {values_line({m(1), m(2), m(3), m(4), m(5)}), values_line({m(6), m(7), m(8), m(9), m(10)}),
            values_line({m(11), m(12)})};
}

TEST_F(Kyesl, CumulativeIndexWritesFulsolAndEveryMstsolIndex) {
    const Outcome o = call(2, 1);
    ASSERT_FALSE(o.stopped()) << o.message();
    std::vector<std::string> expected{
        "",
        "  ------> KSTEP =   2 NSTEP =   4",
        "",
        "  FULSOL",
        "   --> variable 'W'",
        // 0, 1.0E-3 and -2.5 by hand: fixed zero, the exponent form, fixed.
        values_line({"    0.00000    ", "   1.000000E-03", "   -2.50000    ", g(4), g(5)}),
        values_line({g(6), g(7), g(8), g(9), g(10)}),
        values_line({g(11), g(12)}),
        "   --> variable 'P'",
        "          1  " + g(13),
        "          3  " + g(15),
        "",  // E: no components
        "",
        "  MSTSOL",
        "",
        "  ------> KSTEP =   2 NSTEP =   4",
        "   --> variable 'W'",
    };
    for (int t = 1; t <= 3; ++t) {
        for (const std::string& l : w_lines(t)) expected.push_back(l);
    }
    expected.push_back("   --> variable 'P'");
    expected.push_back("          1  " + g(113) + "  " + g(213) + "  " + g(313));
    expected.push_back("          3  " + g(115) + "  " + g(215) + "  " + g(315));
    for (int t = 1; t <= 3; ++t) expected.push_back("");  // E, once per index
    EXPECT_EQ(file_lines(), expected);
}

TEST_F(Kyesl, SubtotalIndexWritesItsHeadingAndFulsolOnly) {
    const Outcome o = call(1000, 3);
    ASSERT_FALSE(o.stopped()) << o.message();
    const std::vector<std::string> lines = file_lines();
    ASSERT_GE(lines.size(), 4U);
    EXPECT_EQ(lines[1], "  ------> KSTEP = *** NSTEP =   4 SUBTOTAL =   2");
    EXPECT_EQ(lines[3], "  FULSOL");
    EXPECT_EQ(lines.size(), 12U);  // heading, title, W (4), P (3), E (1)
    EXPECT_EQ(lines.back(), "");
    ASSERT_FALSE(call(5, 2).stopped());
    EXPECT_EQ(file_lines().at(13), "  ------> KSTEP =   5 NSTEP =   4 SUBTOTAL =   1");
}

// The records of a step are the first of their subinterval: a redo cuts
// them off.
TEST_F(Kyesl, StepRecordsBeginTheirSubinterval) {
    put({" heading"});
    ASSERT_FALSE(call(2, 1, 1).stopped());
    ASSERT_FALSE(call(3, 1, 2).stopped());
    const std::size_t one_step = (file_lines().size() - 1) / 2;
    ASSERT_TRUE(cut(2));
    EXPECT_EQ(file_lines().size(), 1 + one_step);
    ASSERT_TRUE(cut(1));
    EXPECT_EQ(file_lines(), std::vector<std::string>{" heading"});
}

struct kyesl_refusal {
    bool cnd_file, xac_list;
    int tsxlst;
    std::int32_t tbcol;
    std::string message;
    bool file_missing = false;
    int exit_code = 4;
};

TEST_F(Kyesl, Refusals) {
    const std::vector<kyesl_refusal> cases{
        {false, true, 2, 17, "E-Expect ISCNDWKFIL to be true"},
        {true, false, 2, 17, "E-Expect SLXONCNDWK to be true"},
        {true, true, 3, 17, "E-FoundTSXLSTValue problem [1]"},
        {true, true, 2, 16, "E-Expect N1=MBNCOL-1 [1]"},
        // The file is opened before the list on it is asked for.
        {true, false, 2, 17, "E-Unable to open CND Work file", true, 1},
    };
    for (const kyesl_refusal& c : cases) {
        results::results_state.iscndwkfil = c.cnd_file;
        results::results_state.slxoncndwk = c.xac_list;
        memory::jwinc5.tsxlst = c.tsxlst;
        memory::jwinc5.tbcol = c.tbcol;
        if (c.file_missing) std::remove(memory::kymemwf.cndwkfil.c_str());
        const Outcome o = call(1, 1);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), c.exit_code) << c.message;
    }
}

}  // namespace xac_file_test
