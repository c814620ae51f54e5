// Growth of the LHS store on the classic path: the LHS put back after an
// MA48 analysis that ran short of room, its round trip through the E2K work
// file across the reallocation, the counters and the redo line, and the
// stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "classic/storage_growth.h"
#include "equations/submatrix_filing.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "sparse/ma48.h"
#include "tests/classic/singular_tables.h"
#include "tests/support/temp_dir.h"

namespace growth_test {

using singular_tables::entry;

// A sparse n by n pattern: the diagonal and `per` rows a column drawn by a
// fixed linear congruential sequence (repeats dropped). For n = 20 and
// per = 3 the analysis of its one large block needs more room than twice
// its entries.
std::vector<entry> growth_pattern(int n, int per) {
    // Entries come out column by column, and each column opens with its diagonal. That order
    // matters to the repeat test below: a draw that lands on the diagonal is also found and
    // dropped, so a column holds from 1 to per + 1 entries.
    std::vector<entry> e;
    // The fixed seed gives the same pattern on every run. The expected -3 of the first test
    // depends on that pattern, so another seed or multiplier could leave the analysis with enough
    // room.
    unsigned seed = 12345;
    for (int j = 1; j <= n; ++j) {
        e.emplace_back(1.0F, j, j);
        for (int q = 0; q < per; ++q) {
            // Unsigned arithmetic wraps without undefined behaviour, which this recurrence relies
            // on.
            seed = seed * 1103515245U + 12345U;
            // The shift drops the lowest bits, which repeat after short periods in such a
            // generator. The remainder lies in 0..n-1, so the row lies in 1..n.
            const int i = 1 + static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
            const bool repeat = std::any_of(e.begin(), e.end(), [&](const entry& x) {
                return std::get<1>(x) == i && std::get<2>(x) == j;
            });
            if (!repeat) e.emplace_back(2.0F, i, j);
        }
    }
    return e;
}

// Adds to the shared stage a scratch directory and an optional E2K work file. It also resets the
// growth record nwnz, whose request sizes and counters are global and would otherwise carry over
// into the next test.
class GrowthStage : public singular_tables::StageTest {
protected:
    void TearDown() override {
        // The file has to be closed while dir_ still exists, since that member is destroyed only
        // after TearDown.
        close_e2k();
        memory::nwnz.reset();
        singular_tables::StageTest::TearDown();
    }
    void open_e2k() {
        std::string errmes;
        auto& e2 = equations::e2wk;
        files::zvunit("new", e2.e2kun, errmes);
        bool ok = false;
        files::opflpn(e2.e2kun, dir_ / "e2k.wk", "new", "unformatted", ok, errmes);
        ASSERT_TRUE(ok);
        // The flags are set only once the open has succeeded, so e2kop true means there is a file
        // for close_e2k to delete.
        e2.e2kop = true;
        e2.use2un = true;
    }
    void close_e2k() {
        auto& e2 = equations::e2wk;
        // Makes a second call harmless: the table test closes the file after each case and
        // TearDown calls this again.
        if (!e2.e2kop) return;
        std::string errmes;
        files::clfile(e2.e2kun, "delete", errmes);
        // The unit number is ended last, because the close before it still needs that number.
        files::zvunit("end", e2.e2kun, errmes);
        equations::reset_e2wk();
    }
    test_support::temp_dir dir_{"growthstage"};
};

// Runs a real MA48 analysis into its room limit, puts the LHS back, then grows the store twice.
// After every stage the entries are compared with the input as sorted lists, so their order in the
// store is free but no entry may be lost, doubled or altered.
TEST_F(GrowthStage, ShortAnalysisIsUndoneAndTheLhsSurvivesTwoGrowths) {
    const int n = 20;
    const std::vector<entry> lhs = growth_pattern(n, 3);
    const int ne = static_cast<int>(lhs.size());
    // Room for the entries twice and no more: the analysis of the one dense
    // block runs short.
    singular_tables::make_tables(n, 2 * ne);
    singular_tables::put_lhs(n, lhs);
    std::int32_t strank = 0;
    // MA48 reports -3 when its arrays are too small. The restore below is only meaningful after
    // this outcome, hence the assertion.
    ASSERT_EQ(singular_tables::analyse_ma48(n, ne, strank), -3);
    singular_tables::step_call s(n);
    s.c.lhnzor = ne;
    std::string errmes;
    auto out = run_capture::capture([&] { classic::kysim_restore_after_short_analysis(s.c, errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_EQ(singular_tables::store_entries(ne), singular_tables::sorted(lhs));
    EXPECT_EQ(s.c.lhsnz, ne);

    // Opened only now, as the restore above is expected to work without the file, while the growth
    // carries the LHS through it.
    open_e2k();
    base::kydebg.DEBG[118] = 1;  // DEBG(119)
    s.c.restorelhs48 = true;
    for (const int growth : {1, 2}) {
        SCOPED_TRACE(growth);
        // The requests are 200 and then 400, so the second pass asks for more than the first
        // request again.
        memory::nwnz.nwmnz = memory::nwnz.nwmnz1 = 200 * growth;
        out = run_capture::capture([&] { classic::kysim_grow_storage(s.c, errmes); });
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        auto& store = memory::kymnz;
        // At least, not exactly: the allocation may exceed the request.
        EXPECT_GE(store.mmnz, 200 * growth);
        EXPECT_GE(store.mmnz1, 200 * growth);
        // The two counters differ by one: after the first growth nmnzal is 2 and numnwalnz is 1,
        // after the second 3 and 2.
        EXPECT_EQ(memory::nwnz.nmnzal, 1 + growth);
        EXPECT_EQ(store.numnwalnz, growth);
        EXPECT_TRUE(memory::nwnz.nwalnz);
        EXPECT_EQ(singular_tables::store_entries(ne), singular_tables::sorted(lhs));
        // Every position the E2K file did not fill shows.
        for (std::size_t k = static_cast<std::size_t>(ne); k < store.eqcoef().size(); ++k) {
            ASSERT_EQ(store.eqcoef()[k], 66.66F);
            ASSERT_EQ(store.eqrow()[k], -1);
            ASSERT_EQ(store.eqcol()[k], -1);
        }
        EXPECT_NE(singular_tables::joined(out).find(" (Redoing simulation with MMNZ allocation number " +
                                                   std::to_string(growth) + ".)"),
                  std::string::npos);
        // Cleared by hand so that the check in the second pass shows that the second call set it
        // again.
        memory::nwnz.nwalnz = false;
        // The next save reads the store as the layout of the factorisation:
        // the same entries in the identity layout the first restore left.
        ASSERT_EQ(memory::jwinc5.ikeep1(1), 1);
    }
}

// With itref false and no E2K file opened there is no LHS to carry over, so the call has to end
// with advice to the user.
TEST_F(GrowthStage, Ma28WithoutACopyOfTheLhsAdvisesTheStartSizesAndStops) {
    singular_tables::make_tables(3, 12);
    singular_tables::step_call s(3);
    s.c.use28 = true;
    s.c.restorelhs28 = true;
    s.c.lhnzor = 4;
    s.pass.itref = false;
    s.pass.wrnens = false;
    // Two different sizes, so that the expected text would reveal them being printed in the wrong
    // order.
    memory::nwnz.nwmnz = 21;
    memory::nwnz.nwmnz1 = 34;
    std::string errmes;
    const auto out = run_capture::capture([&] { classic::kysim_grow_storage(s.c, errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->message, "E-Must increase MMNZ or MMNZ1");
    const std::string text = singular_tables::joined(out);
    EXPECT_NE(text.find(" You need to increase MMNZ and MMNZ1 to at least\n    21 and 34 respectively.\n    Use "
                        "\"start with MMNZ\" and \"start with MMNZ1\"."),
              std::string::npos);
    EXPECT_NE(text.find("    software would increase these automatically for you.]"), std::string::npos);
    // Still the starting count: the stop comes before any growth is counted.
    EXPECT_EQ(memory::nwnz.nmnzal, 1);
}

TEST_F(GrowthStage, Ma28CopyTravelsThroughTheE2kFile) {
    singular_tables::make_tables(3, 12);
    open_e2k();
    // Refers to the store object and not to its arrays, so it can still be used after the arrays
    // are reallocated.
    auto& store = memory::kymnz;
    // The LHS copy at the top of the arrays: positions 9..12.
    const std::vector<entry> lhs{{1.5F, 1, 1}, {2.5F, 2, 2}, {3.5F, 3, 3}, {4.5F, 1, 3}};
    for (std::size_t k = 0; k < lhs.size(); ++k) {
        // Position 9 counted from 1 is index 8, so k = 0..3 fills the last four of the 12 places.
        store.eqcoef()[8 + k] = std::get<0>(lhs[k]);
        store.eqrow()[8 + k] = std::get<1>(lhs[k]);
        store.eqcol()[8 + k] = std::get<2>(lhs[k]);
    }
    singular_tables::step_call s(3);
    s.c.use28 = true;
    s.c.restorelhs28 = true;
    s.c.lhnzor = 4;
    // Both starts name position 9, where the copy was laid down above. They must agree with the
    // index 8 used in the loop.
    s.c.lhscst = s.c.lhsrst = 9;
    memory::nwnz.nwmnz = 20;
    memory::nwnz.nwmnz1 = 30;
    std::string errmes;
    const auto out = run_capture::capture([&] { classic::kysim_grow_storage(s.c, errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_EQ(singular_tables::store_entries(4), singular_tables::sorted(lhs));
    EXPECT_GE(store.mmnz, 20);
    EXPECT_GE(store.mmnz1, 30);
}

TEST_F(GrowthStage, InconsistentRequestsStop) {
    struct growth_stop_case {
        const char* what;
        bool alternatives, use28, restore, uselu, itref, e2k_open;
        int mmnz;  // store capacity; the LHS has 4 entries
        // True calls the restore after a short analysis, false the growth itself.
        bool restore_call;
        const char* message;
        int exit_code;
    };
    // Each row breaks one precondition. In the last, 4 entries need 2 * 4 = 8 places and the store
    // has 7. Only the first stop has exit code 1, the others have 4.
    const std::vector<growth_stop_case> cases{
        {"alternatives test", true, false, true, false, true, true, 12, false,
         "E-Need to redo testing since MMNZ not large enough", 1},
        {"MA48 without a saved LHS", false, false, false, false, true, true, 12, false,
         "E-Expect USELU to be true here", 4},
        {"MA28 E2K file closed", false, true, true, false, true, false, 12, false, "E-Expect E2KOP to be true", 4},
        {"short analysis, store below twice the LHS", false, false, true, false, true, true, 7, true,
         "E-MMNZ,LHNZOR problem", 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        singular_tables::make_tables(3, k.mmnz);
        if (k.e2k_open) open_e2k();
        singular_tables::step_call s(3);
        s.c.testlualternatives = k.alternatives;
        s.c.use28 = k.use28;
        // The restore flag goes to the solver in use: the MA28 case sets only restorelhs28, the
        // first and last cases only restorelhs48, and the second case neither.
        s.c.restorelhs48 = !k.use28 && k.restore;
        s.c.restorelhs28 = k.use28 && k.restore;
        s.c.uselu = k.uselu;
        s.pass.itref = k.itref;
        s.c.lhnzor = 4;
        memory::nwnz.nwmnz = memory::nwnz.nwmnz1 = 40;
        std::string errmes;
        const auto out = run_capture::capture([&] {
            if (k.restore_call)
                classic::kysim_restore_after_short_analysis(s.c, errmes);
            else
                classic::kysim_grow_storage(s.c, errmes);
        });
        ASSERT_TRUE(out.end.has_value());
        EXPECT_EQ(out.end->message, k.message);
        EXPECT_EQ(out.end->exit_code, k.exit_code);
        EXPECT_EQ(memory::nwnz.nmnzal, 1);
        // Needed inside the loop: the MA28 case must find the file closed although the case before
        // it opened one.
        close_e2k();
    }
}

}  // namespace growth_test
