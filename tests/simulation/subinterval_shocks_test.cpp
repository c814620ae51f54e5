// The shocks of a stretch of the simulation: rescaling by variable kind, the
// zero-level and unknown-kind stops, the count checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "multistep/subinterval_shocks.h"
#include "shocks/shock_work_file.h"
#include "tests/base/stop_capture.h"
#include "tests/simulation/multistep_fixture.h"

namespace subinterval_shocks_test {

// Three variables of kinds p, c and n with one shock each: 10, 3 and 7.
struct partition_case {
    double sidone, silen;
    std::vector<float> expected;
};

std::vector<float> partitioned(std::vector<float> shock, double sidone, double silen) {
    const std::vector<std::int32_t> shcomp{1, 1, 1};
    const std::vector<char> cvctp{'p', 'c', 'n'};
    std::string errmes;
    multistep::partition_shocks(3, shcomp, cvctp, 3, shock, sidone, silen, errmes);
    return shock;
}

TEST(SubintervalShocks, RescalingByKind) {
    const partition_case cases[] = {
        {0.0, 1.0, {10, 3, 7}},  // the whole simulation: unchanged
        {0.0, 0.5, {5, 1.5F, 7}},  // 10 * 0.5 * 100 / 100
        {0.5, 0.5, {static_cast<float>(500.0 / 105.0), 1.5F, 7}},  // 10 * 0.5 * 100 / (10 * 0.5 + 100)
    };
    for (const partition_case& c : cases) {
        SCOPED_TRACE(c.sidone);
        EXPECT_EQ(partitioned({10, 3, 7}, c.sidone, c.silen), c.expected);
    }
    EXPECT_EQ(partitioned({0, 3, 7}, 0.3, 0.2)[0], 0.0F);
    // -100 from half way: -100 * 0.25 * 100 / 50 = -50
    EXPECT_EQ(partitioned({-100, 3, 7}, 0.5, 0.25)[0], -50.0F);
    // Worked in 8-byte arithmetic and rounded once: 2 * 0.8 * 100 / (2 * 0.2 + 100)
    // = 1600 / 1004 (4-byte D and L, or 4-byte steps, miss it by a unit).
    EXPECT_EQ(partitioned({2, 3, 7}, 0.2, 0.8)[0], static_cast<float>(1600.0 / 1004.0));
}

TEST(SubintervalShocks, Stops) {
    struct stop_case {
        std::vector<std::int32_t> shcomp;
        std::vector<char> cvctp;
        float first;
        int exit_code;
        std::string message;
    };
    const stop_case cases[] = {
        // -100 with D = 1: the level before the stretch is zero
        {{1, 1, 1}, {'p', 'c', 'n'}, -100, 1, "E-Partition shock error"},
        {{1, 1, 1}, {'p', 'x', 'n'}, 10, 1, "E-Cannot shock this type of variable"},
        // counts of 4 against tshock 3
        {{1, 2, 1}, {'p', 'c', 'n'}, 10, 4, "E--TYPE: 1  POSITION: 150"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<float> shock{c.first, 3, 7};
        const stop_capture::Stop s = stop_capture::stop_of([&] {
            std::string errmes;
            multistep::partition_shocks(3, c.shcomp, c.cvctp, 3, shock, 1.0, 0.0, errmes);
        });
        EXPECT_EQ(s.exit_code, c.exit_code);
        EXPECT_EQ(s.message, c.message);
        if (c.first == -100) {
            EXPECT_NE(s.out.find(" \n  Error partitioning shock.\n  Levels value is zero before this subinterval."),
                      std::string::npos)
                << s.out;
        }
    }
}

TEST(SubintervalShocks, ReadCountMustEqualTshock) {
    constexpr int unit = 43;
    const multistep_fixture::scratch_swk swk("subinterval_shocks_test", unit);
    ASSERT_TRUE(swk.opened());
    const std::vector<float> written{10, 3, 7};
    std::string errmes;
    shocks::write_swk_shock_section(unit, shocks::swk_shock_section, written, errmes);
    const std::vector<std::int32_t> shcomp{1, 1, 1};
    const std::vector<char> cvctp{'p', 'c', 'n'};
    std::vector<float> shock(5, 0.0F);
    auto read_and_partition = [&](int tshock) {
        return stop_capture::stop_of([&] {
            std::string e;
            multistep::kycpsi(unit, 3, shcomp, cvctp, 5, tshock, shock, 0.0, 0.5, e);
        });
    };
    EXPECT_EQ(read_and_partition(3).exit_code, -1);
    EXPECT_EQ(shock, (std::vector<float>{5, 1.5F, 7, 0, 0}));
    const stop_capture::Stop s = read_and_partition(2);
    EXPECT_EQ(s.exit_code, 4);
    EXPECT_EQ(s.message, "E-Count of shocks read from the shock work file is not TSHOCK");
}

}  // namespace subinterval_shocks_test
