// Extrapolating one value: figures of agreement, the accuracy test and its
// codes, the extrapolation of closed-form error series, and the convergence
// code kept across subintervals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <span>
#include <vector>

#include "base/cell_blocks.h"
#include "base/debug_switches.h"
#include "base/termination.h"
#include "memory/variable_lists.h"
#include "multistep/extrapolate_value.h"
#include "tests/base/stop_capture.h"
#include "tests/support/layer_reset.h"

namespace extrapolate_value_test {

constexpr std::int32_t machf = 6;
const std::array<std::int32_t, 3> steps_246{2, 4, 6};

std::int32_t figures(float val1, float val2) {
    std::string errmes;
    std::int32_t nfig = -5;
    multistep::kynfa(val1, val2, machf, nfig, errmes);
    return nfig;
}

class ExtrapolateValue : public testing::Test {
protected:
    void SetUp() override {
        test_support::reset_layers_below_the_tables();
        test_support::register_io_layers_in_batch_mode();
        memory::reset_jwinc1();
    }
    void TearDown() override {
        memory::reset_jwinc1();
        test_support::reset_layers_below_the_tables();
    }
};

TEST_F(ExtrapolateValue, FiguresOfAgreement) {
    struct figures_case {
        float val1, val2;
        std::int32_t expected;
    };
    const std::vector<figures_case> cases{
        {2.5F, 2.5F, 6},          // equal values
        {1.0F, 1.0000001F, 6},    // error 1.2E-7, within half a unit of the sixth figure
        {1.0F, 1.1F, 1},          // error 0.1: below 0.5, not below 0.05
        {0.001F, 0.0F, 0},        // the other value is the reference; error equals it
        {1.0F, -1.0F, 0},         // error 2 above the reference 1
        {123.0F, 124.0F, 2},      // reference 1.24E2: error 1 scales to 0.01
        {2.0F, 2.0001F, 4},       // error 1E-4: below 5E-4, not below 5E-5
        {0.0315F, 0.0312F, 2},    // reference 3.12E-2: error 3E-4 scales to 0.03
        {1.000003F, 1.0F, 6},     // error 2.9E-6: above half a unit of the sixth figure, below 5E-6
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.val1) + " " + std::to_string(c.val2));
        EXPECT_EQ(figures(c.val1, c.val2), c.expected);
    }
}

TEST_F(ExtrapolateValue, AnInfiniteReferenceWarnsOnceUntilTheMessageChanges) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string errmes(80, ' ');
    std::int32_t nfig = -5;
    const auto first = stop_capture::stop_of([&] { multistep::kynfa(nan, inf, machf, nfig, errmes); });
    EXPECT_EQ(first.exit_code, -1);
    EXPECT_EQ(nfig, 0);
    EXPECT_NE(first.out.find("%%Warning. Implied floating point overflow detected while extrapolating."),
              std::string::npos);
    EXPECT_EQ(errmes, base::pad_to("W-Implied floating point overflow detected in routineKYNFA ", 80));
    nfig = -5;
    const auto second = stop_capture::stop_of([&] { multistep::kynfa(nan, inf, machf, nfig, errmes); });
    EXPECT_EQ(nfig, 0);
    EXPECT_EQ(second.out, "");
}

// Codes, figures and levels figures by hand: N = n (Euler) or n squared,
// the two-point extrapolations, their agreement, the differences D1, D2
// against r = (N3 - N2) N1 / (N3 (N2 - N1)).
TEST_F(ExtrapolateValue, AccuracyTestCodes) {
    struct test_case {
        const char* what;
        std::string method;
        std::int32_t reqf;
        float s1, s2, s3;
        char vtp;
        std::int32_t code, nfig, lnfig;
    };
    const std::vector<test_case> cases{
        // Extrapolations 2.0, 2.0001, 2.00005 agree to 4 figures; D2/D1 = 1/3 = r.
        {"confidence", "euler ", 0, 1.0F, 1.5F, 1.6667F, ' ', 7, 4, 4},
        {"required figures", "euler ", 4, 1.0F, 1.5F, 1.6667F, ' ', 4, 4, 4},
        {"all zero", "euler ", 0, 0.0F, 0.0F, 0.0F, 'p', 3, 6, 6},
        // Extrapolations 3E-6, 5E-6, 4E-6: no figures; all at most 1E-5.
        {"near zero", "euler ", 0, 1.0E-6F, 2.0E-6F, 3.0E-6F, 'p', 6, -1, 6},
        {"zero", "euler ", 0, 1.0E-9F, -2.0E-9F, 5.0E-9F, ' ', 5, -1, 6},
        // y = 0.1 - 0.1/n + 0.0036/n^2: extrapolations 0.1 - 0.0036/8, /24, /12
        // agree to 2 figures; their levels values 50 + x/2 to 5.
        {"levels figures", "euler ", 0, 0.0509F, 0.075225F, 0.0834333F, 'p', 7, 2, 5},
        // D2/D1 = 1/2: within 2r/5 .. 8r/5 but not 2r/3 .. 4r/3; extrapolations
        // 100.08, 100.10, 100.09 agree to 4 figures.
        {"fair confidence", "euler ", 0, 100.0F, 100.04F, 100.06F, ' ', 8, 4, 4},
        // As before, but extrapolations 3, 3.5, 3.25 share no figure.
        {"confidence without figures", "euler ", 0, 1.0F, 2.0F, 2.5F, ' ', 11, 0, 0},
        // Gragg: N = 4, 16, 36; r = 20*4/(36*12) = 0.185; D2/D1 = 0.2096.
        {"gragg confidence", "gragg ", 0, 1.5625F, 1.87890625F, 1.9452160F, ' ', 7, 2, 2},
        // Extrapolations 1.6, 1.36, 1.48 agree to 1 figure, the last two
        // solutions to 2; D2/D1 = 1/15 is below 2r/5.
        {"monotonic converging", "euler ", 0, 1.0F, 1.3F, 1.32F, ' ', 11, 2, 1},
        {"monotonic may diverge", "euler ", 0, 1.0F, 1.1F, 1.25F, ' ', 12, 1, 1},
        {"monotonic diverging", "euler ", 0, 1.0F, 1.1F, 1.5F, ' ', 13, 1, 0},
        // D2/D1 = 2.5: just past twice the first difference.
        {"monotonic diverging past twice", "euler ", 0, 1.0F, 1.1F, 1.35F, ' ', 13, 1, 0},
        {"oscillating converging", "euler ", 0, 1.0F, 2.0F, 1.5F, ' ', 16, 0, 0},
        // Last two solutions agree to 6 figures, first two too; extrapolations to 4.
        {"oscillating very close", "euler ", 0, 1.0F, 1.000004F, 1.000001F, ' ', 14, 6, 4},
        // All below 1E-4, monotonic; extrapolations 8E-5, 1.7E-4, 1.25E-4.
        {"monotonic near zero", "euler ", 0, 2.0E-5F, 5.0E-5F, 9.0E-5F, ' ', 10, 0, 5},
        // D1 = 0 or D2 = 0 is monotonic. Flat start: extrapolations 1, 2.5,
        // 1.75; 1 and 1.5 share no figure; |D2| > 2|D1| = 0.
        {"flat start is monotonic", "euler ", 0, 1.0F, 1.0F, 1.5F, ' ', 13, 0, 0},
        // Flat end: extrapolations 2, 1.5, 1.75; the last two solutions are
        // equal (6 figures), the first two share none; |D1| > |D2|.
        {"flat end is monotonic", "euler ", 0, 1.0F, 1.5F, 1.5F, ' ', 11, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t code = 0, nfig = 0, lnfig = 0;
        std::string errmes;
        multistep::kytds(3, 3, steps_246, c.s1, c.s2, c.s3, c.method, machf, c.reqf, code, nfig, c.vtp, lnfig,
                         errmes);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(nfig, c.nfig);
        EXPECT_EQ(lnfig, c.lnfig);
    }
}

TEST_F(ExtrapolateValue, AccuracyTestNeedsThreeSolutions) {
    std::int32_t code = 0, nfig = 0, lnfig = 0;
    const auto stop = stop_capture::stop_of([&] {
        std::string errmes;
        multistep::kytds(3, 2, steps_246, 1.0F, 2.0F, 3.0F, "euler ", machf, 0, code, nfig, ' ', lnfig, errmes);
    });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_NE(stop.message.find("E-Not implemented"), std::string::npos);
    EXPECT_EQ(code, -1);
}

// The figures of extrapolations 3E38 and -3E38 differ by more than the
// largest real: the comparison itself overflows. That is a fault of the
// comparison only when no watched flag was up before it (an inexact result
// is not watched).
TEST_F(ExtrapolateValue, AccuracyTestStopsOnlyForAProblemOfItsOwnComparisons) {
    struct test_case {
        const char* what;
        int raised_before;
        int exit_code;
    };
    const std::vector<test_case> cases{
        {"nothing raised before", 0, 4},
        {"an inexact result before", FE_INEXACT, 4},
        {"an overflow before", FE_OVERFLOW, -1},
        {"an invalid operation before", FE_INVALID, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::feclearexcept(FE_ALL_EXCEPT);
        if (c.raised_before != 0) std::feraiseexcept(c.raised_before);
        std::int32_t code = 0, nfig = 0, lnfig = 0;
        const auto stop = stop_capture::stop_of([&] {
            std::string errmes;
            multistep::kytds(3, 3, steps_246, -3.0E38F, 0.0F, -1.0E38F, "euler ", machf, 0, code, nfig, ' ', lnfig,
                             errmes);
        });
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(stop.exit_code, c.exit_code);
        if (c.exit_code == 4) {
            EXPECT_NE(stop.out.find("%% Has been arithmetic problems in KYNFA. PRBDSC=\"arithmetic overflow\""),
                      std::string::npos)
                << stop.out;
            EXPECT_NE(stop.message.find("E-Arithmetic problems in KYNFA"), std::string::npos);
        } else {
            EXPECT_EQ(nfig, 0);
            EXPECT_GE(code, 3);
        }
    }
}

// Closed-form error series: y(n) = a + b/N + c/N^2 is extrapolated to a by
// three calculations (and y = a + b/N by two), from the values stored in
// single precision. The error bound is the input rounding (2^-24 relative)
// times the sum of the weights' magnitudes (9 for Euler 2, 4, 6; 3.13 for
// Gragg 2, 4, 6).
TEST_F(ExtrapolateValue, ExtrapolatesClosedFormSeries) {
    struct series_case {
        std::string method;
        std::int32_t nmstsl;
        double a, b, c;
    };
    const std::vector<series_case> cases{
        {"euler ", 3, 2.0, -2.0, 1.0},
        {"gragg ", 3, 2.0, -2.0, 1.0},
        {"midpt ", 3, -0.5, 3.0, -0.5},
        {"euler ", 2, 3.0, -2.0, 0.0},
        {"gragg ", 2, 3.0, -8.0, 0.0},
    };
    for (const auto& s : cases) {
        SCOPED_TRACE(s.method + std::to_string(s.nmstsl));
        memory::jwinc1.method = s.method;
        const bool euler = s.method == "euler ";
        std::array<double, 3> sol{};
        for (std::size_t i = 0; i < 3; ++i) {
            const double n = steps_246[i];
            const double big_n = euler ? n : n * n;
            sol[i] = static_cast<float>(s.a + s.b / big_n + s.c / (big_n * big_n));
        }
        double ext = -99.0;
        std::string errmes;
        multistep::kyrex1(s.nmstsl, steps_246, sol[0], sol[1], sol[2], ext, errmes);
        const double bound = (euler ? 9.0 : 3.2) * std::ldexp(1.0, -24) * 2.0;
        EXPECT_NEAR(ext, s.a, s.nmstsl == 2 ? 1.0e-12 : bound);
    }
}

// With three solutions the accuracy code decides: the average for results
// very close together or near zero, the last solution for doubtful ones
// (unless debug options 195, 196 keep the extrapolation), and debug option 194
// keeps the extrapolation always. Three-point weights for Euler 2, 4, 6:
// 0.5 s1 - 4 s2 + 4.5 s3.
TEST_F(ExtrapolateValue, TheCodeChoosesTheValue) {
    struct choice_case {
        const char* what;
        int debug_option;
        double s1, s2, s3;
        double expected;
    };
    const double f1_000004 = static_cast<float>(1.000004), f1_000001 = static_cast<float>(1.000001);
    const double f1_1 = static_cast<float>(1.1);
    const std::vector<choice_case> cases{
        {"code 7 keeps", 0, 1.0, 1.5, 1.6667, 0.5 * 1.0 - 4.0 * 1.5 + 4.5 * 1.6667},
        {"code 14 averages", 0, 1.0, f1_000004, f1_000001, (1.0 + f1_000004 + f1_000001) / 3.0},
        {"code 10 averages", 0, 2.0e-5, 5.0e-5, 9.0e-5, (2.0e-5 + 5.0e-5 + 9.0e-5) / 3.0},
        {"code 13 takes the last", 0, 1.0, f1_1, 1.5, 1.5},
        {"code 13 with 195 keeps", 195, 1.0, f1_1, 1.5, 0.5 - 4.0 * f1_1 + 4.5 * 1.5},
        {"code 13 with 196 takes the last", 196, 1.0, f1_1, 1.5, 1.5},
        {"code 16 takes the last", 0, 1.0, 2.0, 1.5, 1.5},
        {"code 16 with 196 keeps", 196, 1.0, 2.0, 1.5, 0.5 - 8.0 + 6.75},
        {"code 14 with 194 keeps", 194, 1.0, f1_000004, f1_000001, 0.5 - 4.0 * f1_000004 + 4.5 * f1_000001},
    };
    memory::jwinc1.method = "euler ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::kydebg.reset();
        if (c.debug_option != 0) base::kydebg.DEBG[static_cast<std::size_t>(c.debug_option - 1)] = 1;
        double ext = 0.0;
        std::string errmes;
        multistep::kyrex1(3, steps_246, c.s1, c.s2, c.s3, ext, errmes);
        EXPECT_NEAR(ext, c.expected, 1.0e-12 + 1.0e-12 * std::fabs(c.expected));
    }
    double ext = 42.0;
    std::string errmes;
    multistep::kyrex1(1, steps_246, 1.0, 2.0, 3.0, ext, errmes);
    EXPECT_EQ(ext, 42.0);
}

// The formulas in their fixed order, to the last bit (debug option 194 keeps
// the three-point value). Gragg 2, 4, 6: N = 4, 16, 36, D = 32 * 12 * 20 =
// 7680; the weights N3^2 (N2 - N1) / D = 2.025, N1^2 (N3 - N2) / D = 1/24 and
// N2^2 (N3 - N1) / D = 16/15 are each one correctly rounded quotient, applied
// as w3 s3 + w1 s1 - w2 s2. Two points (N 4, 16): 4/3 s2 - 1/3 s1. For these
// values multiplying before dividing, or subtracting before adding, changes
// the last bit.
TEST_F(ExtrapolateValue, FormulasKeepTheirOrderToTheLastBit) {
    memory::jwinc1.method = "gragg ";
    base::kydebg.DEBG[194 - 1] = 1;
    const double s1 = 0.1F, s2 = 0.3F, s3 = 1.1F;
    double ext = 0.0;
    std::string errmes;
    multistep::kyrex1(3, steps_246, s1, s2, s3, ext, errmes);
    EXPECT_EQ(ext, 2.025 * s3 + (1.0 / 24.0) * s1 - (16.0 / 15.0) * s2);
    const double t1 = 0.015625F, t2 = 0.6F;
    multistep::kyrex1(2, steps_246, t1, t2, 0.0, ext, errmes);
    EXPECT_EQ(ext, (4.0 / 3.0) * t2 - (1.0 / 3.0) * t1);
    base::kydebg.reset();
}

// Values worked ahead on the threads give, value for value, what kyrex1 and
// kytds give, with three calculations and with two: 40,000 values, two blocks
// on three threads. Left to the routines are every value of the group that
// raised a watched flag (an overflow of a two-point extrapolation of the test
// at value 1500, group 2 of 1024 values; two calculations stay in 8 bytes),
// and the values that are not finite (an infinite second solution at 2100,
// which raises no flag, and a NaN at 30000). The caller's flags are kept (a
// division by zero raised before), no watched flag of the groups is added,
// and the other flags raised are those of the routines over every value
// (values near 1E-39 underflow in the 4-byte test).
TEST_F(ExtrapolateValue, ValuesWorkedAheadGiveTheRoutinesResultsAndFlags) {
    memory::jwinc1.method = "euler ";
    memory::jwinc1.reqf = 0;
    constexpr std::int64_t n = 40000;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // y(N) = a + b/N + c/N^2 over a spread of a, b, c (codes 3 to 18), and
    // the values named above.
    std::vector<double> planes(3 * n);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525U + 1013904223U;
        return static_cast<float>(seed >> 8) / 16777216.0F - 0.5F;
    };
    for (std::int64_t j = 0; j < n; ++j) {
        const float scale = j % 97 == 0 ? 1.0E-39F : (j % 5 == 0 ? 1.0E-6F : 1.0F);
        const float a = next() * scale, b = next() * scale, c = j % 3 == 0 ? 0.0F : next() * scale;
        const std::array<float, 3> nsteps{2.0F, 4.0F, 6.0F};
        for (std::size_t k = 0; k < 3; ++k) {
            planes[k * n + j] = static_cast<float>(a + b / nsteps[k] + c / (nsteps[k] * nsteps[k]));
        }
    }
    const std::array<std::array<float, 3>, 3> specials{{{1.0E38F, 2.0E38F, 3.0E38F}, {1.0F, inf, 1.625F},
                                                        {1.0F, nan, 1.5F}}};
    const std::array<std::int64_t, 3> at{1500, 2100, 30000};
    for (std::size_t s = 0; s < 3; ++s) {
        for (std::size_t k = 0; k < 3; ++k) planes[k * n + static_cast<std::size_t>(at[s] - 1)] = specials[s][k];
    }
    const int threads = base::cell_block_threads();
    base::set_cell_block_threads(3);
    for (const std::int32_t nmstsl : {3, 2}) {
        SCOPED_TRACE(nmstsl);
        const multistep::values_ahead_setup setup =
            multistep::values_ahead(nmstsl, 3, steps_246, memory::jwinc1.method, machf, 0);
        ASSERT_TRUE(setup.usable);
        // Taken in order as a loop without checks takes them: code 0 for a
        // value left to the routines.
        std::vector<double> ahead_values(n), values(n);
        std::vector<std::int8_t> ahead_code(n), ahead_nfig(n), code(n), nfig(n);
        std::feclearexcept(FE_ALL_EXCEPT);
        std::feraiseexcept(FE_DIVBYZERO);
        multistep::values_in_order in_order(setup.usable, n, false, ahead_code, [&](const multistep::values_group& g) {
            const auto size = g.code.size();
            multistep::extrapolate_ahead(setup, planes, n, g.first, g.last,
                                         std::span(ahead_values).subspan(g.slot, size), g.code,
                                         std::span(ahead_nfig).subspan(g.slot, size));
        });
        for (std::int64_t j = 1; j <= n; ++j) {
            const auto i = static_cast<std::size_t>(j - 1);
            in_order.take(j, [&] { code[i] = 0; },
                          [&](std::size_t slot, std::int8_t c) {
                              values[i] = ahead_values[slot];
                              code[i] = c;
                              nfig[i] = ahead_nfig[slot];
                              return false;
                          });
        }
        const int ahead_flags = std::fetestexcept(FE_ALL_EXCEPT);

        // The routines, value by value, with a flag raised before each test
        // so that none stops.
        constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
        int routine_flags = 0;
        std::vector<double> routine_values(n);
        std::vector<std::int32_t> routine_code(n, 1), routine_nfig(n, 0);
        const auto out = stop_capture::stop_of([&] {
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                std::feclearexcept(FE_ALL_EXCEPT);
                std::feraiseexcept(FE_OVERFLOW);
                std::string errmes;
                const double sol1 = planes[i], sol2 = planes[n + i], sol3 = nmstsl == 3 ? planes[2 * n + i] : 0.0;
                routine_values[i] = sol1;
                multistep::kyrex1(nmstsl, steps_246, sol1, sol2, sol3, routine_values[i], errmes);
                if (nmstsl == 3) {
                    std::int32_t lnfig = 0;
                    multistep::kytds(3, 3, steps_246, static_cast<float>(sol1), static_cast<float>(sol2),
                                     static_cast<float>(sol3), "euler ", machf, 0, routine_code[i], routine_nfig[i],
                                     ' ', lnfig, errmes);
                }
                routine_flags |= std::fetestexcept(FE_ALL_EXCEPT & ~watched);
            }
        });
        ASSERT_EQ(out.exit_code, -1) << out.message;
        for (std::int64_t j = 1; j <= n; ++j) {
            const auto i = static_cast<std::size_t>(j - 1);
            // Comparisons with a NaN may raise an invalid operation: its
            // group (block 2 starts at 20001) may be left whole.
            const bool left = j == 2100 || j == 30000 || (nmstsl == 3 && j >= 1025 && j <= 2048);
            const bool may_be_left = j >= 20001 + 9 * 1024 && j <= 20000 + 10 * 1024;
            if (code[i] == 0) {
                ASSERT_TRUE(left || may_be_left) << j;
                continue;
            }
            ASSERT_FALSE(left) << j;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(values[i]), std::bit_cast<std::uint64_t>(routine_values[i])) << j;
            ASSERT_EQ(code[i], routine_code[i]) << j;
            ASSERT_EQ(nfig[i], routine_nfig[i]) << j;
        }
        std::feclearexcept(FE_ALL_EXCEPT);
        if (nmstsl == 3) {
            EXPECT_NE(routine_flags & FE_UNDERFLOW, 0);
        }
        EXPECT_EQ(ahead_flags, FE_DIVBYZERO | routine_flags);
    }
    base::set_cell_block_threads(threads);
}

// Which of 3,000 values (three groups of 1,024 and one chunk) a loop takes
// as worked ahead and which it gives to the routines. The work leaves some
// values (code 0) and raises a division by zero in the group of value 1500,
// all of whose values are then left. The routines' check clears the flags
// it finds, and some values keep a flag raised after it; taking a value may
// leave a flag too (and says so). In a checked loop the value after one
// that kept a flag, and the first after a flag raised before the loop, go
// to the routines; without checks they do not. The work's own flags never
// reach the loop.
TEST_F(ExtrapolateValue, ValuesWorkedAheadStandOnlyWhereTheFlagsAreClearAtTheirTurn) {
    constexpr std::int64_t n = 3000;
    struct order_case {
        const char* name;
        bool checked;
        std::vector<std::int64_t> left;          // by the work
        std::vector<std::int64_t> keeps_a_flag;  // raised after the routines' check, or by the taking
        std::vector<std::int64_t> next_too;      // expected at the routines, besides those left
        bool raised_before = false;              // a flag raised when the loop starts
    };
    const order_case cases[] = {
        {"checked, a flag kept by the routines", true, {10}, {10}, {11}},
        {"checked, a flag left by a taken value", true, {}, {20}, {21}},
        {"checked, a flag raised before the loop", true, {}, {}, {1}, true},
        {"checked, into the next group", true, {}, {2048}, {2049}},
        {"unchecked", false, {10}, {10, 20}, {}, true},
    };
    const auto has = [](const std::vector<std::int64_t>& list, std::int64_t j) {
        return std::find(list.begin(), list.end(), j) != list.end();
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::feclearexcept(FE_ALL_EXCEPT);
        if (c.raised_before) std::feraiseexcept(FE_INVALID);
        std::vector<std::int8_t> code(multistep::values_ahead_slots(true, n));
        multistep::values_in_order in_order(true, n, c.checked, code, [&](const multistep::values_group& g) {
            EXPECT_EQ(g.slot, static_cast<std::size_t>(g.first - 1));
            EXPECT_LE(g.last - g.first + 1, multistep::values_ahead_group);
            for (std::int64_t j = g.first; j <= g.last; ++j) {
                g.code[static_cast<std::size_t>(j - g.first)] = has(c.left, j) ? 0 : 3;
                if (j == 1500) {
                    volatile double zero = 0.0;
                    volatile double quotient = 1.0 / zero;
                    (void)quotient;
                }
            }
        });
        std::vector<std::int64_t> by_routines;
        for (std::int64_t j = 1; j <= n; ++j) {
            in_order.take(j,
                          [&] {
                              by_routines.push_back(j);
                              std::feclearexcept(FE_ALL_EXCEPT);
                              if (has(c.keeps_a_flag, j)) std::feraiseexcept(FE_OVERFLOW);
                          },
                          [&](std::size_t slot, std::int8_t value_code) {
                              EXPECT_EQ(slot, static_cast<std::size_t>(j - 1));
                              EXPECT_EQ(value_code, 3);
                              if (!has(c.keeps_a_flag, j)) return false;
                              std::feraiseexcept(FE_OVERFLOW);
                              return true;
                          });
        }
        std::vector<std::int64_t> expected = c.left;
        expected.insert(expected.end(), c.next_too.begin(), c.next_too.end());
        for (std::int64_t j = 1025; j <= 2048; ++j) expected.push_back(j);
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(by_routines, expected);
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(ExtrapolateValue, CombinedCodes) {
    struct combined_case {
        std::int32_t code, kept, expected;
    };
    const std::vector<combined_case> cases{
        {3, 5, 7}, {6, 4, 8}, {9, 3, 8}, {10, 9, 9}, {15, 9, 14}, {12, 16, 16}, {5, 6, 6},
        {8, 14, 8}, {15, 7, 8}, {10, 14, 14}, {14, 15, 14}, {10, 15, 15}, {3, 3, 3}, {4, 18, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " with " + std::to_string(c.kept));
        EXPECT_EQ(multistep::combined_convergence_code(c.code, c.kept), c.expected);
        EXPECT_EQ(multistep::combined_convergence_code(c.kept, c.code), c.expected);
    }
}

}  // namespace extrapolate_value_test
