// The comparison of condition blocks and the search for IN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/compiler/condition_blocks.h"
#include "tests/extra_statements/compiler_fixture.h"

namespace {

using compiler_test::cells_of;
using extra_statements::operator_cells;
using run_capture::capture;

class ConditionBlocks : public compiler_test::CompilerTest {
protected:
    void SetUp() override {
        compiler_test::CompilerTest::SetUp();
        // The index mode that would compare blocks chooses these forms.
        operator_cells.bcoop = "XBCO";
        operator_cells.ecoop = "XECO";
    }
};

struct block_result {
    bool equal = true;
    int lif = -1, bceps1 = 0, ecopos1 = 0, bceps2 = 0, ecopos2 = 0;
};

block_result compare(const std::vector<std::string>& vesk, int lv1, int lv2) {
    block_result r;
    std::string errmes;
    extra_statements::fhrwsc(static_cast<int>(vesk.size()), vesk, static_cast<int>(vesk.size()), lv1, lv2, r.equal,
                             r.lif, r.bceps1, r.ecopos1, r.bceps2, r.ecopos2, errmes);
    return r;
}

TEST_F(ConditionBlocks, IdenticalLeadingBlocksAreEqual) {
    // Left: BCOND r IN REG ECOND PRICE; right: the same block and x.
    const auto left = cells_of({{"op", 0, "BCOND"}, {"in", 1, ""}, {"op", 0, "IN"}, {"st", 1, ""},
                                {"op", 0, "ECOND"}, {"rv", 1, ""}});
    const auto right = cells_of({{"op", 0, "BCOND"}, {"in", 1, ""}, {"op", 0, "IN"}, {"st", 1, ""},
                                 {"op", 0, "ECOND"}, {"vv", 1, ""}});
    std::vector<std::string> vesk = {"S9  "};  // a cell below the two values
    vesk.insert(vesk.end(), left.begin(), left.end());
    vesk.insert(vesk.end(), right.begin(), right.end());
    const auto r = compare(vesk, 6, 6);
    EXPECT_TRUE(r.equal);
    EXPECT_EQ(r.lif, 5);
    EXPECT_EQ(r.bceps1, 2);
    EXPECT_EQ(r.ecopos1, 6);
    EXPECT_EQ(r.bceps2, 8);
    EXPECT_EQ(r.ecopos2, 12);
}

TEST_F(ConditionBlocks, NestedBlocksAndDifferentLengths) {
    // Left: a block holding a nested block; right: a shorter block.
    const std::vector<std::string> vesk = {"XBCO", "XBCO", "I1  ", "XECO", "I2  ", "XECO",
                                           "XBCO", "I1  ", "XECO"};
    const auto r = compare(vesk, 6, 3);
    EXPECT_FALSE(r.equal);
    EXPECT_EQ(r.lif, 0);
    EXPECT_EQ(r.ecopos1, 6);  // the inner ECOND does not end the block
    EXPECT_EQ(r.ecopos2, 9);

    // A value that starts without a BCOND still ends at the first ECOND that closes a level.
    const std::vector<std::string> plain = {"I1  ", "XBCO", "XECO", "XBCO", "XECO"};
    const auto p = compare(plain, 3, 2);
    EXPECT_EQ(p.bceps1, 1);
    EXPECT_EQ(p.ecopos1, 3);

    const auto out = capture([] { compare({"XBCO", "I1  ", "XBCO", "XECO"}, 2, 2); });
    compiler_test::expect_stop(out, "E-ECOND not found");
}

TEST_F(ConditionBlocks, InIsFoundBetweenTwoPositions) {
    const auto cells = cells_of({{"op", 0, "BCOND"}, {"in", 1, ""}, {"op", 0, "IN"}, {"st", 1, ""},
                                 {"op", 0, "ECOND"}});
    std::string errmes;
    bool answer = false;
    extra_statements::fhrwis(5, cells, 1, 5, answer, errmes);
    EXPECT_TRUE(answer);
    extra_statements::fhrwis(5, cells, 4, 5, answer, errmes);
    EXPECT_FALSE(answer);
    extra_statements::fhrwis(5, cells, 3, 3, answer, errmes);  // exactly one token
    EXPECT_TRUE(answer);
    const auto out = capture([&] { extra_statements::fhrwis(5, cells, 4, 3, answer, errmes); });
    compiler_test::expect_stop(out, "E-Unexpected BCE,ECO pos");
}

TEST_F(ConditionBlocks, UnassignedFormsMatchNoWrittenCell) {
    operator_cells.reset();
    const auto cells = cells_of({{"op", 0, "BCOND"}, {"op", 0, "ECOND"}});
    const auto out = capture([&] { compare(cells, 1, 1); });
    compiler_test::expect_stop(out, "E-ECOND not found");
}

}  // namespace
