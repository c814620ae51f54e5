// kyuda2: updated values by the rule of the solution method, with and without
// the sign guard of debug option 11. Expected values by hand from the rules:
//   Euler         cx + d
//   midpoint      px + 2 d         (guard tests px + d)
//   Gragg final   ((cx + px) + d) * 0.5
// where px is the value saved on the Data Work file; a guarded result that
// fails its test is cx / 100.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/cell_blocks.h"
#include "base/debug_switches.h"
#include "data/data_work.h"
#include "data/updates.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "tests/data/set_fixture.h"

namespace updates_test {

using data_test::Outcome;

class Updates : public data_test::RunFixture {
protected:
    Updates() : RunFixture("updates") {}

    void SetUp() override {
        RunFixture::SetUp();
        base::kydebg.reset();
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool opened = false;
        files::opdpfn(unit, "run.dwk", "new", "unformatted", 0, 0, 200, opened, errmes);
        ASSERT_TRUE(opened) << errmes;
    }
    void TearDown() override {
        base::kydebg.reset();
        RunFixture::TearDown();
    }

    // The values saved at the end of the previous pass, as kywdwk leaves them.
    void save(std::int64_t dwkpos, const std::vector<float>& px) {
        ok([&] {
            const std::vector<double> dummy(1);
            data::wrvda(unit, dwkpos, static_cast<std::int64_t>(px.size()), true,
                        static_cast<std::int64_t>(px.size()), px, false, 1, dummy, errmes);
        });
    }
    // kyuda2 on changes ux; the updated values it leaves.
    std::vector<float> update(int dwkunit, std::int32_t kstep, std::int32_t nstep, const std::string& method,
                              const std::vector<float>& cx, std::vector<float> ux, const std::string& udtype = "p") {
        ok([&] {
            data::kyuda2(dwkunit, 1, kstep, nstep, method, static_cast<std::int64_t>(cx.size()), cx, ux, true,
                         udtype, saved, errmes);
        });
        return ux;
    }

    int unit = 0;
    std::string errmes;
    // The workspace kept from one update to the next, as the run driver keeps it.
    std::vector<float> saved;
};

struct Case {
    const char* what;
    std::int32_t kstep, nstep;
    const char* method;
    bool guard;
    std::vector<float> cx, px, d, expected;
};

TEST_F(Updates, EachMethodCombinesTheChangeByItsRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases{
        // Euler: every pass adds.
        {"euler", 3, 4, "euler ", false, {1, 2, -3}, {}, {0.5F, -1, 4}, {1.5F, 1, 1}},
        {"euler guarded", 3, 4, "euler ", true, {2, 2, 2, 4}, {}, {-3, -2, nan, -1}, {0.02F, 0, 0.02F, 3}},
        // The first pass of midpoint and Gragg adds as well.
        {"midpoint first pass", 1, 3, "midpt ", false, {1, 2}, {}, {0.5F, 1}, {1.5F, 3}},
        {"gragg first pass", 1, 3, "gragg ", false, {1, 2}, {}, {0.5F, 1}, {1.5F, 3}},
        // Passes 2 .. n: saved value plus twice the change.
        {"midpoint", 2, 3, "midpt ", false, {5, 5, 5}, {10, 4, 10}, {-6, 1, -11}, {-2, 6, -12}},
        {"midpoint guarded", 2, 3, "midpt ", true, {5, 5, 5}, {10, 4, 10}, {-6, 1, -11}, {-2, 6, 0.05F}},
        {"gragg pass n", 3, 3, "gragg ", false, {5, 5}, {1, 2}, {0.25F, -2}, {1.5F, -2}},
        // Gragg's extra pass: the mean of the saved value and the current
        // value plus its change.
        {"gragg final", 4, 3, "gragg ", false, {3, 2}, {1, -10}, {2, 1}, {3, -3.5F}},
        {"gragg final guarded", 4, 3, "gragg ", true, {3, 2}, {1, -10}, {2, 1}, {3, 0.02F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base::kydebg.DEBG[10] = c.guard ? 1 : 0;
        // A method that does not read the Data Work file gets a unit with no
        // file, which it would fail to read.
        const bool reads = !c.px.empty();
        if (reads) save(1, c.px);
        const std::vector<float> got = update(reads ? unit : 0, c.kstep, c.nstep, c.method, c.cx, c.d);
        EXPECT_EQ(got, c.expected);
    }
}

// A coefficient long enough to be worked on several threads gets every
// component by its rule, as the formulas in this file's head give it.
TEST_F(Updates, ALongCoefficientGetsEveryComponentByItsRule) {
    constexpr std::size_t n = (std::size_t{3} << 17) + 7;
    std::vector<float> cx(n), px(n), d(n);
    for (std::size_t i = 0; i < n; ++i) {
        cx[i] = static_cast<float>(i % 13) + 0.5F;
        px[i] = static_cast<float>(i % 7) - 2.0F;
        d[i] = static_cast<float>(i % 5) * 0.75F - 1.5F;
    }
    struct Rule {
        const char* what;
        std::int32_t kstep;
        const char* method;
        bool guard;
    };
    base::set_cell_block_threads(4);
    for (const Rule r : {Rule{"euler guarded", 2, "euler ", true}, Rule{"midpoint", 2, "midpt ", false},
                         Rule{"midpoint guarded", 3, "midpt ", true}, Rule{"gragg final guarded", 4, "gragg ", true}}) {
        SCOPED_TRACE(r.what);
        base::kydebg.DEBG[10] = r.guard ? 1 : 0;
        const bool reads = r.method != std::string("euler ");
        if (reads) save(1, px);
        std::vector<float> expected(n);
        for (std::size_t i = 0; i < n; ++i) {
            float s = 0;
            float tested = 0;
            if (!reads) {
                s = tested = cx[i] + d[i];
            } else if (r.kstep <= 3) {
                s = px[i] + 2.0F * d[i];
                tested = px[i] + d[i];
            } else {
                s = tested = ((cx[i] + px[i]) + d[i]) * 0.5F;
            }
            expected[i] = !r.guard || tested >= 0 ? s : cx[i] / 100.0F;
        }
        EXPECT_EQ(update(reads ? unit : 0, r.kstep, 3, r.method, cx, d), expected);
    }
    base::set_cell_block_threads(base::cell_block_start_threads());
}

TEST_F(Updates, OnlyAnUpdateOfKindPIsGuarded) {
    base::kydebg.DEBG[10] = 1;
    EXPECT_EQ(update(0, 2, 3, "euler ", {2}, {-3}, "p"), std::vector<float>{0.02F});
    EXPECT_EQ(update(0, 2, 3, "euler ", {2}, {-3}, "c"), std::vector<float>{-1});
}

TEST_F(Updates, GraggWithTwoStepsRunsThroughTheDataWorkFile) {
    // x(0) = 1; d(0) = 0.5, d(1) = 0.25, d(2) = 1 (the changes each pass's
    // update routine computes). Pass 1: x(1) = 1.5; pass 2: x(2) = x(0) +
    // 2 d(1) = 1.5; pass 3: (x(1) + x(2) + d(2)) / 2 = 2. At the end of
    // passes 1 and 2 the current values go to the Data Work file.
    std::vector<float> x{1};
    save(1, x);  // end of pass 1: the current value x(0)
    const std::vector<float> x1 = update(unit, 1, 2, "gragg ", x, {0.5F});
    EXPECT_EQ(x1, std::vector<float>{1.5F});
    const std::vector<float> x2 = update(unit, 2, 2, "gragg ", x1, {0.25F});
    EXPECT_EQ(x2, std::vector<float>{1.5F});
    save(1, x1);  // end of pass 2: the current value x(1)
    EXPECT_EQ(update(unit, 3, 2, "gragg ", x2, {1}), std::vector<float>{2});
}

TEST_F(Updates, AnEmptyCoefficientStillReadsItsBlock) {
    save(1, {});
    EXPECT_TRUE(update(unit, 2, 3, "midpt ", {}, {}).empty());
    // A block of another size is refused.
    save(1, {1, 2});
    const Outcome o = run([&] {
        std::vector<float> none;
        data::kyuda2(unit, 1, 2, 3, "midpt ", 0, none, none, true, "p", saved, errmes);
    });
    EXPECT_TRUE(o.has_line("TotalNumHere=2, TotalSizeVectorToRead=0")) << o.text();
    EXPECT_EQ(o.message(), "E-Expect TotalNumHere=TotalSizeVectorToRead");
    EXPECT_EQ(o.exit_code(), 1);
}

TEST_F(Updates, ProgramErrors) {
    std::vector<float> cx{1, 2}, ux{1};
    const Outcome pcshm = run([&] { data::kyuda2(0, 1, 1, 1, "euler ", 1, cx, ux, false, "p", saved, errmes); });
    EXPECT_EQ(pcshm.message(), "E-Expect PCSHM true");
    EXPECT_EQ(pcshm.exit_code(), 4);
    // Arrays shorter than the coefficient are never read or written past their end.
    const Outcome short_arrays = run([&] { data::kyuda2(0, 1, 1, 1, "euler ", 2, cx, ux, true, "p", saved, errmes); });
    EXPECT_EQ(short_arrays.message(), "E-Value arrays shorter than the coefficient");
    EXPECT_EQ(short_arrays.exit_code(), 4);
}

TEST_F(Updates, TheEightByteRuleReadsEightByteBlocks) {
    // A file with records of 2 x 200 4-byte reals, as for 8-byte coefficients.
    std::string e;
    int wide = 0;
    files::zvunit("new", wide, e);
    bool opened = false;
    files::opdpfn(wide, "wide.dwk", "new", "unformatted", 0, 0, 400, opened, e);
    ASSERT_TRUE(opened) << e;
    const std::vector<double> px{10, 4};
    const std::vector<float> dummy(1);
    ok([&] { data::wrvda(wide, 1, 2, false, 1, dummy, true, 2, px, errmes); });
    const std::vector<double> cx{5, 5};
    std::vector<double> ux{-6, 1};
    std::vector<double> saved_wide;
    ok([&] { data::kyuda2dbl(wide, 1, 2, 3, "midpt ", 2, cx, ux, true, "p", saved_wide, errmes); });
    EXPECT_EQ(ux, (std::vector<double>{-2, 6}));
}

}  // namespace updates_test
