#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model_tables/mappings.h"
#include "tests/base/run_capture.h"

namespace {

using namespace model_tables;
using run_capture::capture;

bool mentions_line(const run_capture::Captured& out, std::string_view text) {
    return std::any_of(out.terminal.begin(), out.terminal.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class Mappings : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_mf_group();
    }
    void TearDown() override {
        reset_mf_group();
        RunTest::TearDown();
    }
    // nummf entries (domain, codomain, needed-for letter) in a table of that size.
    static void fill(const std::vector<std::tuple<int, int, char>>& entries) {
        capture([&] { kyallmf("p", static_cast<int>(entries.size()), "E-mf"); });
        mf.nummf = static_cast<int>(entries.size());
        for (int k = 1; k <= mf.nummf; ++k) {
            std::tie(mf.mfdomain(k), mf.mfcodomain(k), mf.mfneededforkyorjw(k)) = entries[k - 1];
        }
    }
};

TEST_F(Mappings, AModelWithoutMappingsHasAOneEntryTableAndFindsNothing) {
    const auto out = capture([] {
        kyallmf("p", 0, "E-mf");
        kyallmfval("p", 1, "E-mfval");
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(mf.mmnmf, 1);
    EXPECT_EQ(mf.nummf, 0);
    EXPECT_EQ(mf.mfskippos.values(), std::vector<std::int32_t>{-1});
    EXPECT_EQ(mf.mfvaluesarray.values(), std::vector<std::int32_t>{-1});
    EXPECT_EQ(mf.topmfvaluesarray, 0);

    bool found = true;
    std::int32_t mfno = 9;
    std::string errmes;
    findmfnumber(1, 2, "t", found, mfno, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(mfno, 0);
}

TEST_F(Mappings, LookupTellsNeededForLettersApartAndTheFirstEntryWins) {
    fill({{1, 2, 't'}, {1, 2, 'g'}, {3, 4, 't'}, {1, 2, 't'}});
    struct Case {
        int domain, codomain;
        const char* neededfor;
        bool found;
        int mfno;
    };
    for (const Case& c : {Case{1, 2, "t", true, 1}, Case{1, 2, "g", true, 2}, Case{1, 2, "g  ", true, 2},
                          Case{3, 4, "t", true, 3}, Case{3, 4, "g", false, 0}, Case{2, 1, "t", false, 0},
                          Case{1, 2, "tg", false, 0}, Case{1, 2, "T", false, 0}}) {
        bool found = !c.found;
        std::int32_t mfno = -5;
        std::string errmes;
        findmfnumber(c.domain, c.codomain, c.neededfor, found, mfno, errmes);
        EXPECT_EQ(found, c.found) << c.domain << c.codomain << c.neededfor;
        EXPECT_EQ(mfno, c.mfno) << c.domain << c.codomain << c.neededfor;
    }
}

TEST_F(Mappings, KyallmfWithDGrowsOnlyALargerTableButAlwaysRebuildsTheOffsets) {
    fill({{1, 2, 't'}, {3, 4, 'g'}});
    mf.mfskippos.values() = {0, 5};

    auto out = capture([] { kyallmf("d", 2, "E-mf"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(mf.mmnmf, 2);
    EXPECT_EQ(mf.mfdomain(2), 3);
    EXPECT_EQ(mf.mfskippos.values(), (std::vector<std::int32_t>{-1, -1}));

    // Grown as the mapping additions do: twice the capacity plus one. The
    // entries stay and the offsets take the new capacity.
    out = capture([] { kyallmf("d", 2 * mf.mmnmf + 1, "E-mf"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(mf.mmnmf, 5);
    EXPECT_EQ(mf.mfdomain.size(), 5);
    EXPECT_EQ(mf.mfcodomain(2), 4);
    EXPECT_EQ(mf.mfneededforkyorjw(2), 'g');
    EXPECT_EQ(mf.mfneededhere(5), ' ');
    EXPECT_EQ(mf.mfskippos.values(), std::vector<std::int32_t>(5, -1));

    out = capture([] { kyallmf("q", 9, "E-mf"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ACTION");
}

TEST_F(Mappings, ValueStoreGrowthKeepsTheStoredValues) {
    auto out = capture([] { kyallmfval("p", 4, "E-mfval"); });
    ASSERT_FALSE(out.end);
    mf.mfvaluesarray.values() = {7, 8, 9, -1};
    mf.topmfvaluesarray = 3;

    out = capture([] { kyallmfval("d", 6, "E-mfval"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(mf.dimmfvaluesarray, 6);
    EXPECT_EQ(mf.topmfvaluesarray, 3);
    EXPECT_EQ(mf.mfvaluesarray.values(), (std::vector<std::int32_t>{7, 8, 9, -1, -1, -1}));

    // A smaller store keeps the values that fit and never writes past its end.
    out = capture([] { kyallmfval("d", 2, "E-mfval"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(mf.mfvaluesarray.values(), (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(mf.topmfvaluesarray, 2);

    // "p" on an allocated store stops; it must be released first.
    out = capture([] { kyallmfval("p", 3, "E-Cannot allocate mapping values"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Cannot allocate mapping values");
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_TRUE(mentions_line(out, "ROUTINE:KYALLMFVAL"));

    ASSERT_TRUE(mf.mfvaluesarray.release());
    out = capture([] { kyallmfval("p", 3, "E-mfval"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(mf.topmfvaluesarray, 0);
    EXPECT_EQ(mf.mfvaluesarray.values(), std::vector<std::int32_t>(3, -1));
}

}  // namespace
