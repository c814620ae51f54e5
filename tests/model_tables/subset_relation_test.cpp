// The subset relation through declared subsets, and the chain that shows it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/termination.h"
#include "model_tables/set_tables.h"
#include "model_tables/subset_relation.h"

namespace {

constexpr int A = 1, B = 2, C = 3, D = 4;

struct Found {
    bool answer = false;
    int level = -1;
    std::vector<int> chain;
};

Found ask(int s1, int s2, const std::vector<int>& small, const std::vector<int>& big, bool ignore = false,
          int room = 10) {
    Found f;
    std::vector<int> ssdecn(static_cast<std::size_t>(room) + 1, 0);
    std::string errmes;
    model_tables::fhsmis(s1, s2, ignore, static_cast<int>(small.size()), small, big, f.answer, f.level, "DSSDEC", 1,
                         ssdecn, errmes);
    f.chain.assign(ssdecn.begin() + 1, ssdecn.begin() + 1 + std::max(f.level, 0));
    return f;
}

class SubsetRelation : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        model_tables::reset_set_tables();
        model_tables::set_fhsssp_hook(nullptr);
    }
};

TEST_F(SubsetRelation, ASetIsASubsetOfItselfWithNoChain) {
    const Found f = ask(A, A, {}, {});
    EXPECT_TRUE(f.answer);
    EXPECT_EQ(f.level, 0);
}

TEST_F(SubsetRelation, ADirectDeclarationIsTakenFirst) {
    // 1: A in C, 2: C in B, 3: A in B
    const Found f = ask(A, B, {A, C, A}, {C, B, B});
    EXPECT_TRUE(f.answer);
    EXPECT_EQ(f.chain, (std::vector<int>{3}));
}

TEST_F(SubsetRelation, TheFirstChainInDepthFirstOrderIsReturned) {
    // 1: A in C, 2: C in D, 3: A in B, 4: D in B, 5: C in B
    EXPECT_EQ(ask(A, B, {A, C, A, D, C}, {C, D, B, B, B}).chain, (std::vector<int>{3}));
    // without declaration 3 (its big set 0 makes it unusable)
    const Found f = ask(A, B, {A, C, A, D, C}, {C, D, 0, B, B});
    EXPECT_TRUE(f.answer);
    EXPECT_EQ(f.chain, (std::vector<int>{1, 2, 4}));
    // and when the first branch leads nowhere the search backtracks
    const Found g = ask(A, B, {A, C, C}, {C, D, B});
    EXPECT_EQ(g.chain, (std::vector<int>{1, 3}));
}

TEST_F(SubsetRelation, CyclesEndAndNoRelationIsNotAnError) {
    const Found f = ask(A, B, {A, C}, {C, A});
    EXPECT_FALSE(f.answer);
    EXPECT_FALSE(ask(B, A, {A}, {B}).answer);
}

TEST_F(SubsetRelation, PostSimulationDeclarationsCanBeIgnored) {
    // 1: A in C (post-simulation), 2: C in B
    model_tables::allss("p", 2, "test");
    model_tables::ss.sspostsim(1) = 'y';
    model_tables::ss.sspostsim(2) = 'n';
    EXPECT_TRUE(ask(A, B, {A, C}, {C, B}).answer);
    EXPECT_FALSE(ask(A, B, {A, C}, {C, B}, true).answer);
    // the direct test asks the model layer's letter
    model_tables::set_fhsssp_hook([](int ssno, std::string&) { return ssno == 1 ? 'y' : 'n'; });
    EXPECT_FALSE(ask(A, C, {A}, {C}, true).answer);
    EXPECT_TRUE(ask(A, C, {A}, {C}, false).answer);
}

TEST_F(SubsetRelation, AChainLongerThanTheRoomStopsTheRun) {
    std::optional<base::RunEnd> end;
    testing::internal::CaptureStdout();
    try {
        ask(A, D, {A, B, C}, {B, C, D}, false, 2);
    } catch (const base::RunEnd& e) {
        end = e;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("(Parameter problem with 'DSSDEC'.)"), std::string::npos);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->message, "E-Parameter value problem");
}

}  // namespace
