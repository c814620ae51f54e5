// Coefficient work files: values written to the Update Work and Interval Work
// files and read back, pre-simulation values from an earlier run's SLC file,
// and the stops of inconsistent calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/work_files.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/labelled_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "tests/data/component_fixture.h"

namespace data_test {
namespace {

// The tests write coefficients with kyrwcv and read them back through the unit and the flag held
// here. FLOW is coefficient 1 and POST, a post-simulation one, is 2. The order of adding matters,
// since headers on the files are named by these numbers, as "0001".
class WorkFiles : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        flow = add_coefficient("FLOW", 'r', {a, b});
        post = add_coefficient("POST", 'r', {a}, 'n', 'y');
        auto& cs = model_tables::cs;
        for (int i = 1; i <= cs.numcs; ++i) cs.cscalc(i) = 'y';
        fill("cs", flow, {1, 2, 3, 4, 5, 6});
        fill("cs", post, {7, 8, 9});
    }
    void TearDown() override {
        if (unit != 0) {
            ok([&] {
                std::string errmes;
                files::zvunit("end", unit, errmes);
            });
        }
        ComponentFixture::TearDown();
    }

    // kyrwcv on the fixture's unit (taken on the first call).
    Outcome call(const std::string& act, const std::string& kind, const std::string& file, int ksint) {
        return run([&] {
            std::string errmes;
            // A unit taken by open_new or by an earlier call is kept, so a read after a write uses
            // the same one. kyrwcv also changes uwkop, which carries over between calls in the
            // same way.
            if (unit == 0) files::zvunit("new", unit, errmes);
            data::kyrwcv(act, kind, unit, file, ksint, 1, uwkop, false, errmes);
        });
    }
    // Opens file on the fixture's unit as a new Header Array file.
    void open_new(const std::string& file) {
        ok([&] {
            std::string errmes;
            // This has to come before the first use of call, which then finds unit not 0 and works
            // on the open file instead of taking another unit.
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, file, "new", "header", opened, errmes);
            ASSERT_TRUE(opened) << errmes;
        });
    }
    static void put_strings(int u, const std::string& header, const std::string& chars, int len,
                            std::string& errmes) {
        std::string copy = chars;
        // The text is cut into strings of len characters: "yyn" with 1 gives 3 strings, and 70
        // blanks with 70 give one. The size should be a multiple of len, as the division drops a
        // remainder.
        const int count = static_cast<int>(chars.size()) / len;
        headers::putcv(u, header, headers::fixed_strings{std::span<char>(copy.data(), copy.size()), len}, count, 1,
                       count, len, "strings", errmes);
    }

    int flow = 0, post = 0, unit = 0;
    bool uwkop = false;
};

TEST_F(WorkFiles, UpdateWorkFileGivesTheValuesBackAndIsDeleted) {
    // Nothing is opened beforehand: for kind "u" kyrwcv opens the file itself on the unit it is
    // given, and sets uwkop.
    const Outcome w = call("w", "u", "run.uwk", 1);
    ASSERT_FALSE(w.stopped()) << w.message() << w.text();
    EXPECT_TRUE(uwkop);
    EXPECT_TRUE(w.has_line(" (Writing the Update Work file.)")) << w.text();

    // With the tables cleared, values found after the reading must come from the file.
    fill("cs", flow, {0, 0, 0, 0, 0, 0});
    fill("cs", post, {0, 0, 0});
    const Outcome r = call("r", "u", "run.uwk", 1);
    ASSERT_FALSE(r.stopped()) << r.message() << r.text();
    EXPECT_TRUE(r.has_line(" (Reading the Update Work file.)")) << r.text();
    EXPECT_EQ(values_of("cs", flow), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // The post-simulation coefficient went neither way.
    EXPECT_EQ(values_of("cs", post), (std::vector<float>{0, 0, 0}));
    // The reading uses the file up: the flag is down and the file gone, so another read would need
    // a new write.
    EXPECT_FALSE(uwkop);
    EXPECT_FALSE(std::filesystem::exists("run.uwk"));
}

TEST_F(WorkFiles, IntervalWorkFileKeepsTheLastWriteAndNamesTheFileOfAMissingHeader) {
    model_tables::cs.cscalc(flow) = 'n';  // the Interval Work file takes it all the same
    // Unlike the Update Work file, this one is opened by the caller before kyrwcv writes to it.
    open_new("run.iwk");
    ASSERT_FALSE(call("w", "b", "run.iwk", 2).stopped());
    fill("cs", flow, {6, 5, 4, 3, 2, 1});
    const Outcome w = call("w", "b", "run.iwk", 2);
    ASSERT_FALSE(w.stopped()) << w.message() << w.text();
    EXPECT_TRUE(w.has_line(" (Writing the Interval Work file.)")) << w.text();

    fill("cs", flow, {0, 0, 0, 0, 0, 0});
    const Outcome r = call("r", "b", "run.iwk", 2);
    ASSERT_FALSE(r.stopped()) << r.message() << r.text();
    EXPECT_TRUE(r.has_line(" (Reading the Interval Work file.)")) << r.text();
    EXPECT_EQ(values_of("cs", flow), (std::vector<float>{6, 5, 4, 3, 2, 1}));

    // A coefficient that was not written: header "0003" is missing.
    add_coefficient("LATE", 'r', {b});
    // LATE is coefficient 3, added after both writes, so the file has no header for it. The
    // message of the stop is general; the line in the output names the header, the coefficient and
    // the file.
    const Outcome m = call("r", "b", "run.iwk", 2);
    ASSERT_TRUE(m.stopped());
    EXPECT_EQ(m.message(), "E-HEADER NOT FOUND");
    EXPECT_EQ(m.exit_code(), 1);
    EXPECT_TRUE(m.has_line(" Header \"0003\" of coefficient \"LATE\" is not on the file 'run.iwk'.")) << m.text();
}

TEST_F(WorkFiles, PreSimulationValuesFromAnOldSlcFileSkipUncalculatedCoefficients) {
    const int skipped = add_coefficient("SKIPPED", 'r', {a});
    // Set to 'y' here, so that the 'n' found after the reading must come from the file.
    model_tables::cs.cscalc(skipped) = 'y';
    fill("cs", skipped, {0, 0, 0});
    write_header_file("old.slc", [&](int u, std::string& errmes) {
        put_strings(u, "RDTX", "x", 1, errmes);
        put_strings(u, "RDLN", std::string(70, ' '), 70, errmes);
        // One character for each coefficient in order of number: 'y' for FLOW and POST, 'n' for
        // SKIPPED. The file gets no header "0002" for POST, and the reading goes through without
        // it.
        put_strings(u, "CSCL", "yyn", 1, errmes);
        headers::dim15 dims = headers::ones15();
        dims[0] = 3;
        dims[1] = 2;
        headers::v3_source src;
        src.writefromsingle = true;
        const std::vector<float> values = {10, 20, 30, 40, 50, 60};
        src.singlearr = values;
        headers::putv3haenossnc(u, "0001", 2, dims, src, true, false, headers::ones15(), dims, false,
                                headers::tphasetandeltinfo{}, "FLOW", false, errmes);
    });
    ok([&] {
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool opened = false;
        files::opflpn(unit, "old.slc", "old", "header", opened, errmes);
        ASSERT_TRUE(opened) << errmes;
    });
    // For kind "b" the number 1 in place of 2 reads from the old SLC file. A write with the same
    // number is refused, as InconsistentCallsStop checks.
    const Outcome r = call("r", "b", "old.slc", 1);
    ASSERT_FALSE(r.stopped()) << r.message() << r.text();
    EXPECT_TRUE(r.has_line(" (Reading pre-sim values from the old SLC file.)")) << r.text();
    EXPECT_EQ(values_of("cs", flow), (std::vector<float>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(model_tables::cs.cscalc(skipped), 'n');
    EXPECT_EQ(values_of("cs", skipped), (std::vector<float>{0, 0, 0}));
    ok([&] {
        std::string errmes;
        files::clseq(unit, "keep", errmes);
    });
}

TEST_F(WorkFiles, CoefficientNumberAboveFourDigitsIsRefused) {
    auto& cs = model_tables::cs;
    constexpr int n = 10000;
    // The columns made for the fixture's coefficients are made again with n entries, to match the
    // numcs set below.
    for (auto* col : {&cs.csnud, &cs.cscalc, &cs.csiufm, &cs.cspostsim}) {
        col->release();
        col->allocate(n);
    }
    cs.csmpdm.release();
    cs.csmpdm.allocate(n);
    cs.csow.release();
    cs.csow.allocate(n);
    // The loop marks 1 to 9999, the numbers that fit four digits, and leaves out 10000, the one
    // the stop has to name.
    for (int i = 1; i < n; ++i) cs.csow(i) = true;
    cs.numcs = n;
    open_new("run.iwk");
    const Outcome o = call("w", "b", "run.iwk", 2);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Coefficient number 10000 does not fit a four-digit header name") << o.text();
}

TEST_F(WorkFiles, InconsistentCallsStop) {
    struct bad_call {
        const char* act;
        const char* kind;
        int ksint;
        const char* message;
    };
    // The case of the kind matters: "u" can be written and read, while "U" is refused for a read.
    // In the last entry the kind is good and the action is not.
    const std::vector<bad_call> cases = {
        {"w", "x", 2, "E-Unexpected CFHTP: x"},
        {"w", "b", 1, "E-Should not be called here"},
        {"r", "U", 1, "E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=r"},
        {"x", "u", 1, "E-Unexpected ACT"},
    };
    for (const bad_call& c : cases) {
        SCOPED_TRACE(c.message);
        // The first case takes the unit and the later ones use it again. No file is opened on it
        // here, as the calls are to stop at their arguments.
        const Outcome o = call(c.act, c.kind, "run.wk", c.ksint);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_TRUE(o.has_line("(ERROR RETURN FROM ROUTINE:KYRWCV)")) << o.text();
    }
}

}  // namespace
}  // namespace data_test
