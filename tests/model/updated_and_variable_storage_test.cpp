/*
 * Checks the storage of updated coefficient values and of variables: which entries get an array,
 * what shape it has, and how callers reach it. The storage object allocates and frees directly,
 * while kyutp and kyvtp hand out pointers to the arrays. One member of the pointer block, chosen
 * by rank, refers to the array and the others stay on the dummies of kybas1. Arrays take the set
 * sizes in force when they are made, so the tests change st.ssz between calls to tell kept arrays
 * from new ones.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "model/callbacks.h"
#include "tests/model/model_fixture.h"

namespace model_test {
namespace {

using extents2 = std::array<std::int64_t, 2>;

class UpdatedValueStorage : public SmallModel {
protected:
    void allocate_updated_values() {
        ok([&] { storage->ssaluc(st.mmnst, st.ssz.values(), errmes); });
    }
};

TEST_F(UpdatedValueStorage, AllocatesTheUpdatedCoefficientsAndMarksThem) {
    cs.csucisallocated(7) = true;  // not updated: ssaluc leaves it alone
    allocate_updated_values();
    for (int i = 1; i <= 7; ++i) {
        const bool updated = i == 2 || i == 3 || i == 4 || i == 6;
        EXPECT_EQ(storage->updated_values().allocated(i), updated) << i;
        // Coefficient 7 keeps the flag set by hand although it has no array, so the flag and the
        // storage differ for it alone.
        EXPECT_EQ(static_cast<bool>(cs.csucisallocated(i)), updated || i == 7) << i;
    }

    // kyutp: the member of the array's rank on u00003, everything else on
    // the dummies; values written through it land column-major.
    ok([&] { model::kyutp(3, cvrp, cvdp, errmes); });
    EXPECT_EQ(cvrp.prvalues2.extent, (extents2{3, 4}));
    EXPECT_TRUE(real_members_on_dummies(cvrp, 2));
    EXPECT_TRUE(double_members_on_dummies(cvdp));
    cvrp.prvalues2(3, 2) = 5.0f;
    // Element (3, 2) of a 3 by 4 array lies at (3 - 1) + (2 - 1) * 3 = 5, counted from 0.
    EXPECT_EQ(storage->updated_values().at(3).reals()[2 + 3], 5.0f);

    ok([&] { model::kyutp(4, cvrp, cvdp, errmes); });
    // A coefficient without arguments is reached as an array of rank 1 with one element.
    EXPECT_EQ(cvrp.prvalues1.extent[0], 1);
    ok([&] { model::kyutp(6, cvrp, cvdp, errmes); });
    EXPECT_EQ(cvrp.prvalues3.extent, (std::array<std::int64_t, 3>{3, 4, 2}));
}

TEST_F(UpdatedValueStorage, ASecondAllocationKeepsWhatIsAllocatedAndFreeingClearsEveryFlag) {
    allocate_updated_values();
    storage->updated_values().at(3).reals()[0] = 8.0f;
    // The size changes while the array exists. The second allocation must leave both the 3 by 4
    // shape and the stored 8 as they are.
    st.ssz(1) = 6;
    allocate_updated_values();
    ok([&] { model::kyutp(3, cvrp, cvdp, errmes); });
    EXPECT_EQ(cvrp.prvalues2.extent, (extents2{3, 4}));
    EXPECT_EQ(cvrp.prvalues2(1, 1), 8.0f);

    // Freeing clears this flag too, although coefficient 7 never had an array, whereas allocating
    // leaves it alone.
    cs.csucisallocated(7) = true;
    ok([&] { storage->ssdauc(errmes); });
    for (int i = 1; i <= 7; ++i) {
        EXPECT_FALSE(cs.csucisallocated(i)) << i;
        EXPECT_FALSE(storage->updated_values().allocated(i)) << i;
    }

    // Allocated again, with the set sizes now in force; the double-update
    // switch changes nothing, the 4-byte arrays being the ones in use.
    base::kybas1.usedoubleu = true;
    allocate_updated_values();
    ok([&] { model::kyutp(3, cvrp, cvdp, errmes); });
    EXPECT_EQ(cvrp.prvalues2.extent, (extents2{6, 4}));
    EXPECT_TRUE(double_members_on_dummies(cvdp));
}

TEST_F(UpdatedValueStorage, NumbersWithoutAnArrayAndArraysNotAllocatedStop) {
    // 0 and 8 lie outside the table, and 1, 5 and 7 are in it but not updated. All five get the
    // same message.
    for (int csno : {0, 1, 5, 7, 8}) {
        std::string buffer(70, ' ');
        const auto c = capture([&] { model::kyutp(csno, cvrp, cvdp, buffer); });
        ASSERT_TRUE(c.end) << csno;
        EXPECT_EQ(c.end->message, "E-Unexpected CSNO") << csno;
        EXPECT_EQ(c.end->exit_code, 1);
    }
    // The message is 17 characters long and must arrive whole even though this buffer holds only
    // 10.
    std::string buffer(10, ' ');
    const auto c = capture([&] { model::kyutp(1, cvrp, cvdp, buffer); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->message, "E-Unexpected CSNO");

    // Coefficient 3 is a valid number whose array has not been made. That is reported with its own
    // message and exit code 4 instead of 1.
    const auto n = capture([&] { model::kyutp(3, cvrp, cvdp, errmes); });
    ASSERT_TRUE(n.end);
    EXPECT_EQ(n.end->message, "E-Array u00003 not allocated");
    EXPECT_EQ(n.end->exit_code, 4);
}

TEST_F(UpdatedValueStorage, ANegativeSetSizeGivesAnEmptyDimension) {
    st.ssz(2) = -1;
    allocate_updated_values();
    ok([&] { model::kyutp(3, cvrp, cvdp, errmes); });
    // The size of -1 becomes an extent of 0, so the array has no elements but keeps its first
    // extent. For variables a negative size stops the run instead.
    EXPECT_EQ(cvrp.prvalues2.extent, (extents2{3, 0}));
    EXPECT_EQ(cvrp.prvalues2.size(), 0);
}

class VariableStorage : public SmallModel {};

TEST_F(VariableStorage, AllocatesTheCondensedAndBackSolvedVariables) {
    ok([&] { storage->ssalvc(st.mmnst, st.ssz.values(), errmes); });
    // Only variable 2, with status 'o', goes without an array.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(storage->variables().allocated(i), i != 2) << i;

    ok([&] { model::kyvtp(3, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues2.extent, (extents2{3, 4}));
    EXPECT_TRUE(real_members_on_dummies(cvrp, 2));
    EXPECT_TRUE(double_members_on_dummies(cvdp));
    EXPECT_TRUE(integer_members_on_dummies(cvip));
    EXPECT_EQ(cscp.pcvalues1.first, base::kybas1.tempca1.data());
    cvrp.prvalues2(1, 4) = 2.5f;
    // Element (1, 4) of a 3 by 4 array lies at 0 + 3 * 3 = 9.
    EXPECT_EQ(storage->variables().at(3).reals()[9], 2.5f);

    ok([&] { model::kyvtp(4, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues1.extent[0], 1);
    ok([&] { model::kyvtp(5, cvrp, cvdp, cvip, cscp, errmes); });
    EXPECT_EQ(cvrp.prvalues3.extent, (std::array<std::int64_t, 3>{3, 4, 2}));

    // Allocating again keeps what is allocated; after freeing, the new sizes.
    st.ssz(1) = 2;
    ok([&] { storage->ssalvc(st.mmnst, st.ssz.values(), errmes); });
    ok([&] { model::kyvtp(1, cvrp, cvdp, cvip, cscp, errmes); });
    // Still 3, because the array was made before set 1 shrank to 2.
    EXPECT_EQ(cvrp.prvalues1.extent[0], 3);
    ok([&] {
        storage->ssdavc(errmes);
        storage->ssalvc(st.mmnst, st.ssz.values(), errmes);
        // The pointer must be fetched again: the one from the earlier call refers to the array
        // just freed.
        model::kyvtp(1, cvrp, cvdp, cvip, cscp, errmes);
    });
    EXPECT_EQ(cvrp.prvalues1.extent[0], 2);
}

TEST_F(VariableStorage, FailuresStopTheRun) {
    // The size check runs for every variable, also one already allocated.
    ok([&] { storage->ssalvc(st.mmnst, st.ssz.values(), errmes); });
    st.ssz(1) = -1;
    const auto c = capture([&] { storage->ssalvc(st.mmnst, st.ssz.values(), errmes); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->message, "E-Set size should not be negative");

    // Variable 2 is in the table but has no array because of its status; 0 and 6 are outside the
    // table. The arrays made above are still there, so the refusal is about the number alone.
    for (int vcno : {0, 2, 6}) {
        std::string buffer(70, ' ');
        const auto r = capture([&] { model::kyvtp(vcno, cvrp, cvdp, cvip, cscp, buffer); });
        ASSERT_TRUE(r.end) << vcno;
        EXPECT_EQ(r.end->message, "E-Unexpected VCNO") << vcno;
    }
    ok([&] { storage->ssdavc(errmes); });
    const auto n = capture([&] { model::kyvtp(5, cvrp, cvdp, cvip, cscp, errmes); });
    ASSERT_TRUE(n.end);
    EXPECT_EQ(n.end->message, "E-Array v00005 not allocated");
}

// Memory that cannot be had says so and names the variable as the model
// does, never as an array already allocated.
TEST_F(VariableStorage, AVariableArrayTooLargeForMemorySaysWhichAndHowLarge) {
    // Only variable 5 (three arguments) is big: its byte count overflows.
    vc.vcstat(1) = 'o';
    // With 1, 2 and 3 at status 'o', only variable 4, a single element, and variable 5 are
    // allocated. Variable 5 would need 2147483647 cubed elements, far more than 8 bytes can count.
    vc.vcstat(3) = 'o';
    st.ssz(1) = 2147483647;
    st.ssz(2) = 2147483647;
    st.ssz(3) = 2147483647;
    vc.vcnam(5) = base::pad_to("p_CUBE", lengths::llvc);
    std::string buffer = base::pad_to("E-driver", 70);
    const auto c = capture([&] { storage->ssalvc(st.mmnst, st.ssz.values(), buffer); });
    ASSERT_TRUE(c.end);
    const auto printed = [](const run_capture::Captured& out, const std::string& text) {
        for (const auto& line : out.terminal)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    // The message takes the place of the "E-driver" text the caller had in the buffer.
    EXPECT_EQ(c.end->message, "E-Insufficient memory for variable p_CUBE");
    EXPECT_EQ(c.end->exit_code, 1);
    EXPECT_TRUE(printed(c, "%% Not enough memory for variable p_CUBE:"));
    EXPECT_TRUE(printed(c, "(IOSTAT value is 12.)"));
    EXPECT_FALSE(printed(c, "already allocated"));
    // Variable 4 comes before the one that fails, and its array stays.
    EXPECT_TRUE(storage->variables().allocated(4));
    EXPECT_FALSE(storage->variables().allocated(5));
}

}  // namespace
}  // namespace model_test
