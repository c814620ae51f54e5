// Range checks: kycaiv, kypcuv and kycuv on coefficients over the set
// A = (a, b, c). Expected lines and counts by hand from the rules: a
// condition "GE b" fails when v < b, "GT b" when v <= b, "LE b" when v > b,
// "LT b" when v >= b, and a value that is not a number fails every one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/cell_blocks.h"
#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/range_summary.h"
#include "data/range_checks.h"
#include "model_tables/axt_reader.h"
#include "model_tables/compiler_tables.h"
#include "model/callbacks.h"
#include "model/model_procedures.h"
#include "run_files/solution_method.h"
#include "tests/data/component_fixture.h"

namespace data_test {
namespace {

class RangeChecks : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        base::kydebg.reset();
        base::kybas1.usedoublec = false;
        base::kyrcw1.reset();
        base::kyrcw1.mxinrw = base::kyrcw1.mxudrw = base::kyrcw1.mxexrw = 5;
        model_tables::cs_lists.csvrst.release();
        model_tables::cs_lists.csvrst.allocate(200);
        model_tables::cs_range_length.tpcsvr = 0;
    }
    void TearDown() override {
        base::kydebg.reset();
        base::kyrcw1.reset();
        model_tables::cs_range_length.tpcsvr = 0;
        ComponentFixture::TearDown();
    }

    // No coefficients and no range texts, their storage released, and the
    // counts of listed failures back at 0 with limits 5: for the next case.
    static void restart_tables() {
        ok([] {
            std::string errmes;
            auto& cs = model_tables::cs;
            for (int k = 1; k <= cs.numcs; ++k)
                if (cs.csisallocated(k)) model::kyda1c(k, errmes);
            model::registered_model_procedures().ssdauc(errmes);
            cs.numcs = 0;
        });
        model_tables::cs_range_length.tpcsvr = 0;
        base::kyrcw1.reset();
        base::kyrcw1.mxinrw = base::kyrcw1.mxudrw = base::kyrcw1.mxexrw = 5;
    }

    // A real coefficient over A (or a scalar when sets is empty) holding
    // values, with the required range text (one or two conditions), not yet
    // tested in this pass.
    static int add_ranged(const std::string& name, const std::string& range, const std::vector<float>& values,
                          const std::vector<int>& sets, char postsim = 'n') {
        const int n = add_coefficient(name, 'r', sets, 'y', postsim);
        auto& cs = model_tables::cs;
        std::int32_t& used = model_tables::cs_range_length.tpcsvr;
        const int conditions = static_cast<int>(std::count_if(range.begin(), range.end(),
                                                              [](char ch) { return ch == 'L' || ch == 'G'; }));
        cs.csvrp(n) = conditions == 2 ? -(used + 1) : used + 1;
        for (char ch : range) model_tables::cs_lists.csvrst(++used) = ch;
        cs.csrangecheckedthisstep(n) = 'n';
        cs.csow(n) = false;
        fill("cs", n, values);
        return n;
    }
    int add_ranged(const std::string& name, const std::string& range, const std::vector<float>& values) const {
        return add_ranged(name, range, values, {a});
    }

    struct result {
        Outcome out;
        bool rtsiok = true;
        bool contsi = false;
        std::string errmes;
        // The lines that name a failing component ("fails since" lines).
        int listed() const {
            int n = 0;
            for (const std::string& l : out.lines)
                if (l.find("fails since") != std::string::npos) ++n;
            return n;
        }
    };
    // kypcuv in the first pass of the first calculation and subinterval, with
    // acc as the run's accuracy settings, handed on from that record as the
    // callers do.
    static result test(int csno, char when, const run_files::accuracy_settings& acc, std::int32_t kstepa = 1,
                       bool postsimpass3 = false) {
        result r;
        run_files::accuracy = acc;
        const auto& in = run_files::accuracy;
        r.out = run([&] {
            data::kypcuv(csno, when, kstepa, 1, 1, in.autacc, postsimpass3, 1.0, in.minsil, in.minsfl, in.udrtst,
                         in.inrtst, r.rtsiok, r.contsi, r.errmes);
        });
        return r;
    }
    // kycuv on the extrapolated (or updated) values v over A at subinterval
    // length silen.
    static result extrapolated(int csno, const std::vector<float>& v, const run_files::accuracy_settings& acc,
                               double silen = 0.5, char when = 'e') {
        result r;
        run_files::accuracy = acc;
        const std::array<std::int32_t, 7> dims{static_cast<std::int32_t>(v.size()), 1, 1, 1, 1, 1, 1};
        r.out = run([&] {
            data::kycuv(csno, when, dims, v, dims, silen, acc.minsil, acc.minsfl, r.rtsiok, r.contsi, r.errmes);
        });
        return r;
    }
    // Coefficient C over U and B, required GE 0 and LT 2.
    int add_c_over_u_and_b() const {
        const int n = add_coefficient("C", 'r', {u, b}, 'y');
        model_tables::cs_range_length.tpcsvr = 0;
        model_tables::cs.csvrp(n) = -1;
        for (const char ch : std::string("GE0LT2"))
            model_tables::cs_lists.csvrst(++model_tables::cs_range_length.tpcsvr) = ch;
        return n;
    }
    // kycuv on the extrapolated values v of coefficient csno over nu elements
    // of U and the two of B, the components of `tested` tested, up to 100
    // failures counted, each listed with debug option 75.
    static result extrapolated_over_u_and_b(int csno, std::int32_t nu, const std::vector<float>& v,
                                            const std::array<std::int32_t, 7>& tested, bool debug) {
        base::kydebg.DEBG[75] = debug ? 1 : 0;
        base::kyrcw1.reset();
        base::kyrcw1.mxexrw = 100;
        result r;
        run_files::accuracy = {};
        const std::array<std::int32_t, 7> dims{nu, 2, 1, 1, 1, 1, 1};
        r.out = run([&] { data::kycuv(csno, 'e', dims, v, tested, 0.5, 0.0F, 'c', r.rtsiok, r.contsi, r.errmes); });
        return r;
    }
};

TEST_F(RangeChecks, OneAndTwoConditions) {
    struct range_case {
        const char* range;
        std::vector<float> values;
        std::vector<std::string> expected;  // the lines of the listed failures
    };
    const std::vector<range_case> cases{
        {"GE0", {1, -1, 2}, {" %% Test that initial values of C GE 0 fails since", "   C(\"b\")=-1.000000"}},
        // Two conditions: 0 fails the first; 0, 1 and 1 all meet the second.
        {"GT0LE1", {0, 1, 1}, {" %% Test that initial values of C GT 0 fails since", "   C(\"a\")=0.000000"}},
        {"GT0LE1", {1, 2, 1}, {" %% Test that initial values of C LE 1 fails since", "   C(\"b\")=2.000000"}},
        {"LT1", {0, 0, 1}, {" %% Test that initial values of C LT 1 fails since", "   C(\"c\")=1.000000"}},
        // The exponent's E belongs to the bound; the next condition starts at L.
        {"GE-2.5E1LT3", {-25, 3, -26},
         {" %% Test that initial values of C GE -2.5E1 fails since", "   C(\"c\")=-26.00000",
          " %% Test that initial values of C LT 3 fails since", "   C(\"b\")=3.000000"}},
        {"GE0LE1", {0, 1, 0}, {}},
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.range);
        restart_tables();
        const int n = add_ranged("C", c.range, c.values);
        const result r = test(n, 's', {});
        ASSERT_FALSE(r.out.stopped()) << r.out.message();
        std::vector<std::string> failures;
        for (const std::string& l : r.out.lines)
            if (l.find("%%") != std::string::npos || l.rfind("   ", 0) == 0) failures.push_back(l);
        EXPECT_EQ(failures, c.expected) << r.out.text();
        EXPECT_TRUE(r.out.has_line(" (Checking that values of 'C' are in the required range.)")) << r.out.text();
        const bool failed = !c.expected.empty();
        EXPECT_EQ(r.rtsiok, !failed);
        EXPECT_EQ(r.contsi, !failed);
        EXPECT_EQ(base::kyrcw1.ninrw, static_cast<std::int32_t>(c.expected.size() / 2));
        EXPECT_EQ(r.errmes, failed ? "W-Initial value out of range" : "");
    }
}

TEST_F(RangeChecks, WarnOrFatalByTheOptionLetters) {
    struct option_case {
        char when;
        char option;
        bool tested;
        bool rtsiok;
    };
    const std::vector<option_case> cases{
        {'s', 'y', true, false}, {'s', 'w', true, true},  {'s', 'n', false, true},
        {'u', 'b', true, false}, {'u', 'u', true, false}, {'u', 'e', true, true},
        {'u', 'w', true, true},  {'u', 'n', false, true},
    };
    for (const option_case& c : cases) {
        SCOPED_TRACE(std::string(1, c.when) + c.option);
        restart_tables();
        const int n = add_ranged("C", "GE0", {1, -1, 2});
        fill("uc", n, {1, -1, 2});
        run_files::accuracy_settings acc;
        (c.when == 's' ? acc.inrtst : acc.udrtst) = c.option;
        const result r = test(n, c.when, acc);
        ASSERT_FALSE(r.out.stopped()) << r.out.message();
        EXPECT_EQ(r.rtsiok, c.rtsiok);
        EXPECT_EQ(r.listed(), c.tested ? 1 : 0) << r.out.text();
        EXPECT_EQ(c.when == 's' ? base::kyrcw1.ninrw : base::kyrcw1.nudrw, c.tested ? 1 : 0);
        if (c.tested && c.when == 'u') {
            EXPECT_TRUE(r.out.has_line(" %% Test that updated values of C GE 0 fails since")) << r.out.text();
        }
    }
}

TEST_F(RangeChecks, InitialFailuresCountedBeyondTheListingLimitListedWithDebugOption76) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        restart_tables();
        base::kydebg.DEBG[75] = debug ? 1 : 0;
        // Seven failing components: six over A x B, then a scalar.
        const int n = add_ranged("C", "GE0", {-1, -2, -3, -4, -5, -6}, {a, b});
        const result first = test(n, 's', {});
        const int m = add_ranged("D", "GE0", {-7}, {});
        const result second = test(m, 's', {});
        EXPECT_EQ(base::kyrcw1.ninrw, 7);
        EXPECT_EQ(first.listed() + second.listed(), debug ? 7 : 5) << first.out.text() << second.out.text();
        EXPECT_EQ(first.listed(), debug ? 6 : 5);
        if (debug) {
            EXPECT_TRUE(second.out.has_line("   D=-7.000000")) << second.out.text();
            // Component 6 is (c, q).
            EXPECT_TRUE(first.out.has_line("   C(\"c\",\"q\")=-6.000000")) << first.out.text();
        }
    }
}

TEST_F(RangeChecks, ExtrapolatedValuesListTheFirstFailureOfEachConditionUnlessDebugOption76) {
    const int n = add_ranged("C", "GE0", {1, 1, 1});
    const result once = extrapolated(n, {1, -1, -2}, {});
    EXPECT_EQ(once.listed(), 1);
    EXPECT_TRUE(once.out.has_line(" %% Test that extrapolated values of C GE 0 fails since")) << once.out.text();
    EXPECT_TRUE(once.out.has_line("   C(\"b\")=-1.000000")) << once.out.text();
    EXPECT_EQ(base::kyrcw1.nexrw, 1);
    EXPECT_EQ(once.errmes, "W-Extrapolated value out of range");
    EXPECT_FALSE(once.rtsiok);

    base::kydebg.DEBG[75] = 1;
    const result every = extrapolated(n, {1, -1, -2}, {});
    EXPECT_EQ(every.listed(), 2);
    EXPECT_TRUE(every.out.has_line("   C(\"c\")=-2.000000")) << every.out.text();
    EXPECT_EQ(base::kyrcw1.nexrw, 3);
}

TEST_F(RangeChecks, AutomaticAccuracyRedoesTheSubintervalUnlessAtTheMinimumLengthWithContinue) {
    const int n = add_ranged("C", "GE0", {1, 1, -1});
    run_files::accuracy_settings acc;
    acc.autacc = true;
    acc.minsil = 0.25F;
    struct auto_case {
        char when;
        double silen;
        char minsfl;
        bool contsi;
        const char* line;
    };
    const std::vector<auto_case> cases{
        {'e', 0.5, 'c', false, " (Will redo this subinterval.)"},
        {'e', 0.25, 's', false, " (Will redo this subinterval.)"},
        {'e', 0.25, 'c', true, "(But continuing since subinterval length is minimum.)"},
        {'u', 0.5, 'c', false, " Redoing this subinterval."},
        {'u', 0.25, 'c', true, "(But continuing since subinterval length is minimum.)"},
    };
    for (const auto_case& c : cases) {
        SCOPED_TRACE(std::string(1, c.when) + c.minsfl + std::to_string(c.silen));
        acc.minsfl = c.minsfl;
        const result r = extrapolated(n, {1, -1, 2}, acc, c.silen, c.when);
        EXPECT_FALSE(r.rtsiok);
        EXPECT_EQ(r.contsi, c.contsi);
        EXPECT_TRUE(r.out.has_line(c.line)) << r.out.text();
        EXPECT_EQ(r.listed(), 1);
    }
    // The limit does not hold back the listing under automatic accuracy.
    base::kyrcw1.nexrw = 10;
    EXPECT_EQ(extrapolated(n, {-1, 1, 1}, acc).listed(), 1);

    // A failing initial value under automatic accuracy: fatal, no redo line.
    acc.minsfl = 'c';
    const result initial = test(n, 's', acc);
    EXPECT_FALSE(initial.rtsiok);
    EXPECT_FALSE(initial.contsi);
    EXPECT_EQ(initial.listed(), 1);
    EXPECT_FALSE(initial.out.has_line("(But continuing since subinterval length is minimum.)"));
}

TEST_F(RangeChecks, AValueThatIsNotANumberFailsEveryCondition) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* range : {"GE0", "GT0", "LE0", "LT0"}) {
        SCOPED_TRACE(range);
        restart_tables();
        const int n = add_ranged("C", range, {0.0F, nan, 0.0F});
        // 0 fails GT 0 and LT 0 too; the value that is not a number fails all.
        const bool zero_fails = range[1] == 'T';
        const result r = test(n, 's', {});
        EXPECT_FALSE(r.rtsiok);
        EXPECT_EQ(base::kyrcw1.ninrw, zero_fails ? 3 : 1);
        bool listed_nan = false;
        for (const std::string& l : r.out.lines) listed_nan = listed_nan || l.rfind("   C(\"b\")=", 0) == 0;
        EXPECT_TRUE(listed_nan) << r.out.text();
    }
}

// Over U x B with 300 elements in U, so that the values run past the blocks in
// which they are compared: every failure is listed in component order, the
// untested components (beyond the sizes tested) are skipped, and the first
// failure of each condition alone is listed without debug option 76. A value
// that is not a number after that first failure is never tested, so it
// raises no invalid-operation flag; one tested does.
TEST_F(RangeChecks, FailuresListedInComponentOrderAcrossLongRunsOfValues) {
    const std::int32_t nu = 300;
    model_tables::st.ssz(u) = nu;
    model_tables::st.stszub(u) = nu;
    const std::size_t count = 2 * static_cast<std::size_t>(nu);
    std::vector<float> values(count, 1.0F);
    // Components by number (U first): 1, 256 and 257 at a block's edges,
    // 300 the last of the first column; then 301 and 555 in the second.
    for (const std::size_t k : {1U, 256U, 257U, 300U, 301U, 555U}) values[k - 1] = -static_cast<float>(k);
    const int n = add_c_over_u_and_b();
    // The second condition fails at 400 only.
    values[399] = 5.0F;
    const auto listed_components = [](const result& r) {
        std::vector<std::string> out;
        for (const std::string& l : r.out.lines)
            if (l.rfind("   C(", 0) == 0 || l.find("fails since") != std::string::npos) out.push_back(l);
        return out;
    };
    const auto run_with = [&](const std::array<std::int32_t, 7>& tested, bool debug) {
        return extrapolated_over_u_and_b(n, nu, values, tested, debug);
    };
    const std::string ge = " %% Test that extrapolated values of C GE 0 fails since";
    const std::string lt = " %% Test that extrapolated values of C LT 2 fails since";
    const result every = run_with({nu, 2, 1, 1, 1, 1, 1}, true);
    ASSERT_FALSE(every.out.stopped()) << every.out.message();
    const std::vector<std::string> all{ge, "   C(1,\"p\")=-1.000000",   ge, "   C(256,\"p\")=-256.0000",
                                       ge, "   C(257,\"p\")=-257.0000", ge, "   C(300,\"p\")=-300.0000",
                                       ge, "   C(1,\"q\")=-301.0000",   ge, "   C(255,\"q\")=-555.0000",
                                       lt, "   C(100,\"q\")=5.000000"};
    EXPECT_EQ(listed_components(every), all) << every.out.text();
    EXPECT_EQ(base::kyrcw1.nexrw, 7);

    // The first 256 elements of U tested: 257 and 300 are not.
    const result part = run_with({256, 2, 1, 1, 1, 1, 1}, true);
    const std::vector<std::string> some{ge, "   C(1,\"p\")=-1.000000", ge, "   C(256,\"p\")=-256.0000",
                                        ge, "   C(1,\"q\")=-301.0000", ge, "   C(255,\"q\")=-555.0000",
                                        lt, "   C(100,\"q\")=5.000000"};
    EXPECT_EQ(listed_components(part), some) << part.out.text();
    EXPECT_EQ(base::kyrcw1.nexrw, 5);

    // Without the debug option the first failure of each condition: 257 of
    // GE 0 and 2 of LT 2. The value that is not a number, 258, comes after
    // the first failure of both.
    values[0] = 1.0F;
    values[1] = 5.0F;
    values[255] = 1.0F;
    values[257] = std::numeric_limits<float>::quiet_NaN();
    std::feclearexcept(FE_ALL_EXCEPT);
    const result first = run_with({nu, 2, 1, 1, 1, 1, 1}, false);
    const bool untested_invalid = std::fetestexcept(FE_INVALID) != 0;
    const std::vector<std::string> firsts{ge, "   C(257,\"p\")=-257.0000", lt, "   C(2,\"p\")=5.000000"};
    EXPECT_EQ(listed_components(first), firsts) << first.out.text();
    EXPECT_FALSE(untested_invalid);
    EXPECT_EQ(base::kyrcw1.nexrw, 2);

    // The value-by-value test of the NaN raises FE_INVALID exactly when this
    // build's ordered comparison of a NaN does (g++ compiles it to a
    // signalling comparison, clang to a quiet one).
    volatile float quiet_nan = std::numeric_limits<float>::quiet_NaN();
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile bool ordered = quiet_nan >= 0.0F;
    static_cast<void>(ordered);
    const bool comparison_raises = std::fetestexcept(FE_INVALID) != 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    const result tested = run_with({nu, 2, 1, 1, 1, 1, 1}, true);
    EXPECT_EQ(std::fetestexcept(FE_INVALID) != 0, comparison_raises);
    EXPECT_TRUE(tested.out.has_line("   C(258,\"p\")=NaN")) << tested.out.text();
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(RangeChecks, ALongScanCutIntoPartsOnTheThreadsFindsTheFailuresInComponentOrder) {
    // 300,000 values over four threads: four parts of 75,000, so that the
    // failures below lie at the parts' edges (75,001 first of the second,
    // 225,000 last of the third, 300,000 the very last).
    const std::int32_t nu = 150000;
    model_tables::st.ssz(u) = nu;
    model_tables::st.stszub(u) = nu;
    std::vector<float> values(2 * static_cast<std::size_t>(nu), 1.0F);
    const int n = add_c_over_u_and_b();
    const auto listed = [](const result& r) {
        std::vector<std::string> out;
        for (const std::string& l : r.out.lines)
            if (l.rfind("   C(", 0) == 0) out.push_back(l);
        return out;
    };
    base::set_cell_block_threads(4);
    struct case_ {
        std::vector<std::pair<std::size_t, float>> set;  // component (from 1), value
        bool debug;
        std::vector<std::string> expected;
    };
    const std::vector<case_> cases{
        {{{75001, -1.0F}, {225000, -2.0F}, {300000, -3.0F}, {150001, 5.0F}},
         true,
         {"   C(75001,\"p\")=-1.000000", "   C(75000,\"q\")=-2.000000", "   C(150000,\"q\")=-3.000000",
          "   C(1,\"q\")=5.000000"}},
        {{{75001, -1.0F}, {225000, -2.0F}, {300000, -3.0F}, {150001, 5.0F}},
         false,
         {"   C(75001,\"p\")=-1.000000", "   C(1,\"q\")=5.000000"}},
        {{{300000, -3.0F}}, false, {"   C(150000,\"q\")=-3.000000"}},
        {{{75000, -4.0F}, {75001, -5.0F}}, false, {"   C(75000,\"p\")=-4.000000"}},
    };
    for (const case_& c : cases) {
        std::fill(values.begin(), values.end(), 1.0F);
        for (const auto& [k, v] : c.set) values[k - 1] = v;
        const result r = extrapolated_over_u_and_b(n, nu, values, {nu, 2, 1, 1, 1, 1, 1}, c.debug);
        EXPECT_FALSE(r.out.stopped()) << r.out.message();
        EXPECT_EQ(listed(r), c.expected) << r.out.text();
    }
    base::set_cell_block_threads(base::cell_block_start_threads());
}

TEST_F(RangeChecks, WhenTheInitialTestIsDue) {
    const int n = add_ranged("C", "GE0", {-1, 1, 1});
    // Not in a later pass, and not twice in one pass.
    EXPECT_EQ(test(n, 's', {}, 2).listed(), 0);
    EXPECT_EQ(test(n, 's', {}).listed(), 1);
    const result again = test(n, 's', {});
    EXPECT_EQ(again.listed(), 0);
    EXPECT_TRUE(again.rtsiok);
    EXPECT_TRUE(again.contsi);

    // A post-simulation coefficient only in the third post-simulation pass.
    const int p = add_ranged("P", "GE0", {-1, 1, 1}, {a}, 'y');
    EXPECT_EQ(test(p, 's', {}).listed(), 0);
    EXPECT_EQ(test(p, 's', {}, 5, true).listed(), 1);

    // A coefficient whose csow is true is never tested on initial values.
    const int w = add_ranged("W", "GE0", {-1, 1, 1});
    model_tables::cs.csow(w) = true;
    EXPECT_EQ(test(w, 's', {}).listed(), 0);
}

TEST_F(RangeChecks, KycaivTestsEveryCoefficientWithARange) {
    add_ranged("C", "GE0", {-1, 1, 1});
    add_coefficient("F", 'r', {a});  // no range: never looked at
    add_ranged("D", "LT1", {0, 0, 5});
    bool ovok = true;
    bool contsi = false;
    std::string errmes;
    const auto& acc = run_files::accuracy;
    const Outcome out = run([&] {
        data::kycaiv(1, 1, 1, acc.autacc, false, 1.0, acc.minsil, acc.minsfl, acc.udrtst, acc.inrtst, ovok, contsi,
                     errmes);
    });
    ASSERT_FALSE(out.stopped()) << out.message();
    EXPECT_FALSE(ovok);
    EXPECT_TRUE(out.has_line("   C(\"a\")=-1.000000")) << out.text();
    EXPECT_TRUE(out.has_line("   D(\"c\")=5.000000")) << out.text();
    EXPECT_FALSE(out.has_line(" (Checking that values of 'F' are in the required range.)"));
    EXPECT_EQ(base::kyrcw1.ninrw, 2);
}

TEST_F(RangeChecks, AnIntegerCoefficientWithARangeStopsInsteadOfBeingReadAsReals) {
    const int n = add_coefficient("I", 'i', {a}, 'n');
    model_tables::cs.csvrp(n) = 1;
    for (char ch : std::string("GE0")) model_tables::cs_lists.csvrst(++model_tables::cs_range_length.tpcsvr) = ch;
    model_tables::cs.csrangecheckedthisstep(n) = 'n';
    model_tables::cs.csow(n) = false;
    fill_integers(n, {1, -1, 2});
    const result r = test(n, 's', {});
    EXPECT_EQ(r.out.message(), "E-Expect real values here");
    EXPECT_EQ(r.out.exit_code(), 4);
}

TEST_F(RangeChecks, ABoundIsCutAtTwentyCharacters) {
    // 1.5E19 and 1E19 against the first 20 digits of 1234567890123456789012.
    const int n = add_ranged("C", "GE1234567890123456789012", {1.5E19F, 1.0E19F, 2.0E19F});
    const result r = test(n, 's', {});
    EXPECT_TRUE(r.out.has_line(" %% Test that initial values of C GE 12345678901234567890 fails since"))
        << r.out.text();
    EXPECT_EQ(r.listed(), 1);
}

TEST_F(RangeChecks, StopsOnABadRangeTextOrCall) {
    struct stop_case {
        const char* range;
        char when;
        const char* message;
    };
    const std::vector<stop_case> cases{
        {"XX0", 's', "E-Unexpected RSTOP"},
        {"GEabc", 's', "E-Not a real"},
        {"GE", 's', "E-Not a real"},
        {"GE0", 'x', "E-Unexpected WHEN"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.range);
        restart_tables();
        const int n = add_ranged("C", c.range, {1, 1, 1});
        const result r = test(n, c.when, {});
        ASSERT_TRUE(r.out.stopped());
        EXPECT_EQ(r.out.message(), c.message);
        EXPECT_EQ(r.out.exit_code(), 4);
    }
    restart_tables();
    const int n = add_ranged("C", "GE0", {1, 1, 1});
    model_tables::cs.csrangecheckedthisstep(n) = 'q';
    EXPECT_EQ(test(n, 's', {}).out.message(), "E-Unexpected value for csRangeCheckedThisStep: q");
    model_tables::cs.csrangecheckedthisstep(n) = 'n';
    model_tables::cs.cspostsim(n) = 'x';
    EXPECT_EQ(test(n, 's', {}).out.message(), "E-Unexpected CSPOSTSIM value:x");
}

}  // namespace
}  // namespace data_test
