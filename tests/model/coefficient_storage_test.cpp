#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/callbacks.h"
#include "tests/model/model_fixture.h"

namespace model_test {
namespace {

using dims = std::array<std::int32_t, 7>;
using mults = std::array<std::int64_t, 7>;

class CoefficientStorage : public SmallModel {};

// Whether some terminal line contains `text`.
bool printed(const run_capture::Captured& c, const std::string& text) {
    for (const auto& line : c.terminal) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_F(CoefficientStorage, AllocatesWithBookkeepingAndReachesValuesColumnMajor) {
    kyincf.incfrl = 1.5f;
    ok([&] {
        for (int c : {2, 3, 4, 6}) model::kyal1c(c, errmes);
    });

    // Extents, multipliers and sizes: 3 by 4 gives multipliers 1, 3, 3, ...
    EXPECT_TRUE(cs.csisallocated(3));
    EXPECT_EQ(cs.cssize(3), 12);
    EXPECT_EQ(cs.csdim(3).values, (dims{3, 4, 1, 1, 1, 1, 1}));
    EXPECT_EQ(cs.csmult(3).values, (mults{1, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(cs.cssize(6), 24);
    EXPECT_EQ(cs.csdim(6).values, (dims{3, 4, 2, 1, 1, 1, 1}));
    EXPECT_EQ(cs.csmult(6).values, (mults{1, 3, 12, 12, 12, 12, 12}));
    // Without arguments: one element, every extent and multiplier 1.
    EXPECT_EQ(cs.cssize(4), 1);
    EXPECT_EQ(cs.csdim(4).values, (dims{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(cs.csmult(4).values, (mults{1, 1, 1, 1, 1, 1, 1}));

    // The rank-2 coefficient through prvalues2: its bounds, the fill, and
    // element (i, j) at flat position 1 + (i-1) + (j-1)*3.
    ok([&] { model::kyctp(3, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues2.extent, (std::array<std::int64_t, 2>{3, 4}));
    EXPECT_EQ(cvrp.prvalues2.lower, (std::array<std::int64_t, 2>{1, 1}));
    EXPECT_TRUE(real_members_on_dummies(cvrp, 2));
    EXPECT_TRUE(double_members_on_dummies(cvdp));
    EXPECT_TRUE(integer_members_on_dummies(cvip));
    EXPECT_EQ(cscp.pcvalues1.first, base::kybas1.tempca1.data());
    EXPECT_EQ(cvrp.prvalues2(3, 4), 1.5f);
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 3; ++i) cvrp.prvalues2(i, j) = static_cast<float>(10 * i + j);
    const auto values = storage->coefficients().at(3).reals();
    EXPECT_EQ(values[0], 11.0f);
    EXPECT_EQ(values[1], 21.0f);   // (2, 1)
    EXPECT_EQ(values[3], 12.0f);   // (1, 2)
    EXPECT_EQ(values[11], 34.0f);  // (3, 4)
    EXPECT_THROW(cvrp.prvalues2(4, 1), std::out_of_range);

    // A pointer asked for afresh sees the same storage.
    ok([&] { model::kyctp(3, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues2(2, 3), 23.0f);

    // Rank 3 through prvalues3, rank 1 through prvalues1, the scalar too.
    ok([&] { model::kyctp(6, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues3.extent, (std::array<std::int64_t, 3>{3, 4, 2}));
    EXPECT_TRUE(real_members_on_dummies(cvrp, 3));
    cvrp.prvalues3(2, 3, 2) = 7.0f;
    EXPECT_EQ(storage->coefficients().at(6).reals()[1 + 2 * 3 + 1 * 12], 7.0f);
    ok([&] { model::kyctp(4, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues1.extent[0], 1);
    EXPECT_NE(cvrp.prvalues1.first, base::kybas1.tempra1.data());
    ok([&] { model::kyctp(2, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues1.extent[0], 4);
    EXPECT_TRUE(real_members_on_dummies(cvrp, 1));
}

TEST_F(CoefficientStorage, IntegerCoefficientsAreFilledByTruncationAndReachedThroughPivalues) {
    struct fill_case {
        float incfrl;
        std::int32_t integer;
    };
    for (const fill_case fc : {fill_case{2.7f, 2}, fill_case{-2.7f, -2}, fill_case{0.0f, 0}}) {
        kyincf.incfrl = fc.incfrl;
        ok([&] {
            model::kyda1c(1, errmes);
            model::kyal1c(1, errmes);
            model::kyctp(1, cvrp, cvdp, cvip, cscp, errmes);
        });
        EXPECT_EQ(storage->coefficients().at(1).type(), model::element_type::integer);
        EXPECT_EQ(cvip.pivalues1.extent[0], 3);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(cvip.pivalues1(i), fc.integer) << fc.incfrl;
        EXPECT_TRUE(real_members_on_dummies(cvrp));
        EXPECT_TRUE(integer_members_on_dummies(cvip, 1));
    }

    // A fill value beyond the 4-byte integers cannot be converted.
    kyincf.incfrl = 3.0e10f;
    const auto c = capture([&] {
        model::kyda1c(1, errmes);
        model::kyal1c(1, errmes);
    });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->message, "E-Initial value of coefficients does not fit an integer coefficient");
}

TEST_F(CoefficientStorage, AllocationAndRefillFollowTheFlagsAndTheInitialValue) {
    kyincf.incfrl = 1.0f;
    ok([&] {
        model::kyal1c(2, errmes);
        model::kyctp(2, cvrp, cvdp, cvip, cscp, errmes);
    });
    cvrp.prvalues1(2) = 9.0f;

    // kyal1c on an allocated coefficient changes nothing, not even the values.
    kyincf.incfrl = 4.0f;
    ok([&] { model::kyal1c(2, errmes); });
    EXPECT_EQ(cvrp.prvalues1(2), 9.0f);
    EXPECT_EQ(cvrp.prvalues1(1), 1.0f);

    // A refill writes every element when incflg is set, nothing otherwise.
    kyincf.incflg = false;
    ok([&] { model::kyal1cv2(false, true, 2, errmes); });
    EXPECT_EQ(cvrp.prvalues1(2), 9.0f);
    kyincf.incflg = true;
    ok([&] { model::kyal1cv2(false, true, 2, errmes); });
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(cvrp.prvalues1(i), 4.0f);

    // Allocated without a fill, the values are whatever the store starts with
    // but the bookkeeping is the same.
    kyincf.incflg = false;
    ok([&] { model::kyal1cv2(true, true, 3, errmes); });
    EXPECT_TRUE(cs.csisallocated(3));
    EXPECT_EQ(cs.cssize(3), 12);
}

TEST_F(CoefficientStorage, FreedCoefficientsAreAllocatedAgainWithTheSetSizesThenInForce) {
    ok([&] {
        model::kyal1c(3, errmes);
        model::kyal1c(7, errmes);  // the post-simulation coefficient
    });
    st.ssz(1) = 5;

    // Allocated arrays keep their shape when a set grows.
    ok([&] {
        model::kyal1c(3, errmes);
        model::kyctp(3, cvrp, cvdp, cvip, cscp, errmes);
    });
    EXPECT_EQ(cvrp.prvalues2.extent, (std::array<std::int64_t, 2>{3, 4}));

    // Freed and allocated again, both take the new size; a second free does
    // nothing.
    ok([&] {
        model::kyda1c(3, errmes);
        model::kyda1c(7, errmes);
        model::kyda1c(7, errmes);
    });
    EXPECT_FALSE(cs.csisallocated(3));
    EXPECT_FALSE(cs.csisallocated(7));
    EXPECT_FALSE(storage->coefficients().at(7).allocated());
    ok([&] {
        model::kyal1c(3, errmes);
        model::kyal1c(7, errmes);
        model::kyctp(7, cvrp, cvdp, cvip, cscp, errmes);
    });
    EXPECT_EQ(cvrp.prvalues2.extent, (std::array<std::int64_t, 2>{5, 2}));
    EXPECT_EQ(cs.cssize(3), 20);
    EXPECT_EQ(cs.csdim(3).values, (dims{5, 4, 1, 1, 1, 1, 1}));
    EXPECT_EQ(cs.csmult(3).values, (mults{1, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(cs.cssize(7), 10);
}

TEST_F(CoefficientStorage, AnEmptySetGivesAnEmptyArray) {
    st.ssz(1) = 0;
    ok([&] {
        model::kyal1c(3, errmes);
        model::kyctp(3, cvrp, cvdp, cvip, cscp, errmes);
    });
    EXPECT_TRUE(cs.csisallocated(3));
    EXPECT_EQ(cs.cssize(3), 0);
    EXPECT_EQ(cs.csdim(3).values, (dims{0, 4, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(cvrp.prvalues2.associated());
    EXPECT_EQ(cvrp.prvalues2.size(), 0);
    EXPECT_EQ(cvrp.prvalues2.extent, (std::array<std::int64_t, 2>{0, 4}));
}

TEST_F(CoefficientStorage, DoubleTwinsAreNeverUsed) {
    base::kybas1.usedoublec = true;
    ok([&] {
        model::kyal1c(2, errmes);
        model::kyctp(2, cvrp, cvdp, cvip, cscp, errmes);
    });
    EXPECT_EQ(storage->coefficients().at(2).type(), model::element_type::real);
    EXPECT_EQ(cvrp.prvalues1.extent[0], 4);
    EXPECT_TRUE(double_members_on_dummies(cvdp));
}

TEST_F(CoefficientStorage, StringCoefficientsAreServedFromTheirCharacterStore) {
    memory::jwinc4.chcsmem.allocate({20}, '.');
    const std::string text = "abcdefghijklmnop";
    std::copy(text.begin(), text.end(), memory::jwinc4.chcsmem.values().begin() + 2);
    memory::psimmod2.chcsmemps.allocate({20}, '*');
    ok([&] {
        model::kyal1c(5, errmes);
        model::kyctp(5, cvrp, cvdp, cvip, cscp, errmes);
    });
    // Only the bookkeeping: 3 values of 5 characters, no model array.
    EXPECT_EQ(cs.cssize(5), 15);
    EXPECT_FALSE(storage->coefficients().allocated(5));
    EXPECT_EQ(cscp.pcvalues1.extent[0], 18);
    EXPECT_EQ(cscp.pcvalues1(1), 'a');
    EXPECT_EQ(cscp.pcvalues1(15), 'o');
    EXPECT_TRUE(real_members_on_dummies(cvrp));
    EXPECT_TRUE(integer_members_on_dummies(cvip));
    EXPECT_TRUE(double_members_on_dummies(cvdp));

    // A post-simulation string coefficient reads the other store.
    cs.cspostsim(5) = 'y';
    ok([&] { model::kyctp(5, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cscp.pcvalues1(1), '*');

    // Characters that would lie beyond the store's end are refused.
    cs.cschwkst(5) = 10;
    const auto c = capture([&] { model::kyctp(5, cvrp, cvdp, cvip, cscp, errmes); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->exit_code, 4);
}

// ---- Failures ------------------------------------------------------------------------

TEST_F(CoefficientStorage, UsingACoefficientNotAllocatedWritesTheLineAndStops) {
    const auto c = capture([&] { model::kyctp(3, cvrp, cvdp, cvip, cscp, errmes); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->exit_code, 4);
    EXPECT_EQ(c.end->message, "E-Coeff not allocated");
    bool found = false;
    for (const auto& line : c.terminal) {
        found = found || line == "  %% Coeff number 3 \"RMAT\" is not allocated yet are about to use it.";
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(printed(c, "(ERROR RETURN FROM ROUTINE:KYCTP)"));

    const auto r = capture([&] { model::kyal1cv2(false, true, 3, errmes); });
    ASSERT_TRUE(r.end);
    EXPECT_EQ(r.end->exit_code, 4);
    EXPECT_EQ(r.end->message, "E-Expect CSNO to be allocated");
}

TEST_F(CoefficientStorage, NumbersWithoutAnArrayStopSsctp) {
    ok([&] { model::kyal1c(5, errmes); });
    for (int csno : {0, -1, 5, 8}) {
        std::string buffer(70, ' ');
        const auto c = capture([&] { storage->ssctp(csno, cvrp, cvdp, cvip, cscp, buffer); });
        ASSERT_TRUE(c.end) << csno;
        EXPECT_EQ(c.end->message, "E-Unexpected CSNO") << csno;
        EXPECT_EQ(c.end->exit_code, 1) << csno;
    }
    std::string buffer(10, ' ');
    const auto c = capture([&] { storage->ssctp(0, cvrp, cvdp, cvip, cscp, buffer); });
    ASSERT_TRUE(c.end);
    // A buffer shorter than the message takes it whole.
    EXPECT_EQ(buffer, "E-Unexpected CSNO");
    EXPECT_EQ(c.end->message, "E-Unexpected CSNO");

    // An array of the family that is not allocated is not handed out.
    const auto n = capture([&] { storage->ssctp(2, cvrp, cvdp, cvip, cscp, errmes); });
    ASSERT_TRUE(n.end);
    EXPECT_EQ(n.end->message, "E-Array c00002 not allocated");
}

// An array allocated twice stops with status 5014 and the caller's message;
// memory that cannot be had says so and names the coefficient as the model
// does.
TEST_F(CoefficientStorage, FailedAllocationsSayWhy) {
    // An array allocated a second time.
    ok([&] { storage->ssal1c(true, true, 2, st.mmnst, st.ssz.values(), errmes); });
    std::string buffer = base::pad_to("E-my caller", 70);
    const auto again = capture([&] { storage->ssal1c(true, false, 2, st.mmnst, st.ssz.values(), buffer); });
    ASSERT_TRUE(again.end);
    EXPECT_EQ(again.end->message, "E-my caller");
    EXPECT_TRUE(printed(again, "Trying to allocate something already allocated."));
    EXPECT_TRUE(printed(again, "(IOSTAT value is 5014.)"));
    EXPECT_TRUE(printed(again, "(ERROR RETURN FROM ROUTINE:SSAL1C)"));

    // A byte count beyond the 8-byte integers: the array is not allocated.
    st.ssz(1) = std::numeric_limits<std::int32_t>::max();
    st.ssz(2) = std::numeric_limits<std::int32_t>::max();
    st.ssz(3) = std::numeric_limits<std::int32_t>::max();
    const auto huge = capture([&] { model::kyal1c(6, buffer); });
    ASSERT_TRUE(huge.end);
    EXPECT_TRUE(printed(huge, "(IOSTAT value is 12.)"));
    EXPECT_TRUE(printed(huge, "%% Not enough memory for coefficient CUBE:"));
    EXPECT_FALSE(printed(huge, "already allocated"));
    EXPECT_EQ(huge.end->message, "E-Insufficient memory for coefficient CUBE");
    EXPECT_FALSE(storage->coefficients().allocated(6));
    EXPECT_FALSE(cs.csisallocated(6));
}

TEST_F(CoefficientStorage, SizeChecksComeBeforeTheAllocation) {
    st.ssz(2) = -1;
    const auto c = capture([&] { model::kyal1c(3, errmes); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->message, "E-Set size should not be negative");
    EXPECT_FALSE(storage->coefficients().allocated(3));
    EXPECT_FALSE(cs.csisallocated(3));

    for (int csno : {0, 8}) {
        const auto r = capture([&] { model::kyal1c(csno, errmes); });
        ASSERT_TRUE(r.end);
        EXPECT_EQ(r.end->message, "E - csno out of range");
    }
}

}  // namespace
}  // namespace model_test
