// kypext with one multi-step calculation: the result of each kind is the
// calculation's solution itself, and ENSUN receives one record pair per call
// in the order of the calls. Runs that would need extrapolation stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "multistep/extrapolate_value.h"
#include "multistep/extrapolate.h"
#include "tests/data/set_fixture.h"
#include "tests/simulation/multistep_fixture.h"

namespace extrapolate_test {

using data_test::Outcome;

// One less than the four rows set up in mbncol, mstsol and endsol, so the number of columns in use
// and the array length can't be mistaken for each other.
constexpr int tbcol = 3;
// Result kinds run from 1 to nsubto + 1: kind 1 is the cumulative result, kinds 2 and 3 are
// subtotals 1 and 2.
constexpr int nsubto = 2;

// mstsol(k, ksubto, 1) = 10 * ksubto + k, so each result kind is recognisable.
class OneCalculation : public data_test::RunFixture {
protected:
    OneCalculation() : RunFixture("kypext") {}

    void SetUp() override {
        RunFixture::SetUp();
        auto& jw = memory::jwinc5;
        jw.mbncol = 4;
        jw.tbcol = tbcol;
        jw.nsubto = nsubto;
        jw.mmsbt = nsubto;
        jw.dmstsl = 1;
        jw.mstsol.release();
        jw.endsol.release();
        ASSERT_TRUE(jw.mstsol.allocate({4, nsubto + 1, 1}));
        // The solutions run from 11 to 33, so a -1 still in endsol shows that no result was stored
        // there.
        ASSERT_TRUE(jw.endsol.allocate(4, -1.0F));
        for (int s = 1; s <= nsubto + 1; ++s) {
            for (int k = 1; k <= tbcol; ++k) jw.mstsol(k, s, 1) = static_cast<float>(10 * s + k);
        }
    }
    // The arrays and flags are globals that outlive the fixture. If ensop stayed true, a later
    // test that opens no ENSUN would still be marked as having one.
    void TearDown() override {
        multistep::accuracy_records.reset();
        memory::jwinc5.mstsol.release();
        memory::jwinc5.endsol.release();
        files::kylg1.ensop = false;
        RunFixture::TearDown();
    }

    // kypext takes no unit argument; the unit and its open flag reach it through kyun1 and kylg1.
    // They are set only after the open has succeeded, since a failed ASSERT_TRUE leaves the lambda
    // first.
    void open_ensun() {
        ok([] {
            std::string errmes;
            int unit = 0;
            files::zvunit("new", unit, errmes);
            bool opened = false;
            files::opflpn(unit, "run.ens", "new", "unformatted", opened, errmes);
            ASSERT_TRUE(opened) << errmes;
            files::kyun1.ensun = unit;
            files::kylg1.ensop = true;
        });
    }

    // With one calculation (the second argument), the accepted kmstsl is 2, one past the last
    // calculation; 1 and 3 are refused below.
    static Outcome call(std::int32_t ksubto, bool isextp = false, std::int32_t kmstsl = 2) {
        return run([&] {
            std::string errmes;
            bool scpvoc = false;
            multistep::code_counts vsum{};
            multistep::figure_counts vnpfig{};
            multistep::kypext(isextp, 1, kmstsl, 1, 1, ksubto, false, scpvoc, vsum, vnpfig, errmes);
        });
    }

    static std::vector<float> endsol() {
        const auto& v = memory::jwinc5.endsol.values();
        return {v.begin(), v.begin() + tbcol};
    }

    // The next record pair on ENSUN: its subtotal number and values.
    static void read_pair(std::int32_t& number, std::vector<float>& values) {
        ok([&] { multistep_fixture::read_end_solution_pair(files::kyun1.ensun, 4, number, values); });
    }
};

TEST_F(OneCalculation, EachResultIsTheSolutionAndGoesToEnsunInCallOrder) {
    open_ensun();
    // The kinds are neither ascending nor descending, so pairs sorted by number would fail the
    // read-back. Each call overwrites endsol, which is therefore checked inside the loop: ksubto 2
    // gives 21, 22, 23.
    for (const std::int32_t ksubto : {2, 3, 1}) {
        const Outcome o = call(ksubto);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(endsol(), (std::vector<float>{10.0F * ksubto + 1, 10.0F * ksubto + 2, 10.0F * ksubto + 3}));
        EXPECT_TRUE(o.lines.empty()) << o.text();
    }
    // After three writes the unit stands behind the last pair, so it has to be rewound before
    // reading.
    ok([] {
        std::string errmes;
        files::zvrew(files::kyun1.ensun, errmes);
    });
    for (const std::int32_t ksubto : {2, 3, 1}) {
        std::int32_t number = -1;
        std::vector<float> values;
        read_pair(number, values);
        // ENSUN numbers the cumulative result 0 and the subtotals from 1, so calls 2, 3, 1 read
        // back as 1, 2, 0.
        EXPECT_EQ(number, ksubto - 1);
        EXPECT_EQ(values, (std::vector<float>{10.0F * ksubto + 1, 10.0F * ksubto + 2, 10.0F * ksubto + 3}));
    }
}

// No result columns: still one pair, its values record holding none.
TEST_F(OneCalculation, NoColumnsGiveAPairWithoutValues) {
    open_ensun();
    // Changed after SetUp, so the arrays keep their four rows and only the count of columns in use
    // drops to zero.
    memory::jwinc5.tbcol = 0;
    ASSERT_FALSE(call(1).stopped());
    ok([] {
        std::string errmes;
        files::zvrew(files::kyun1.ensun, errmes);
    });
    std::int32_t number = -1;
    std::vector<float> values;
    read_pair(number, values);
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(values.empty());
}

// SetUp leaves ensop alone and this test never calls open_ensun, so endsol is the only place to
// look for the result.
TEST_F(OneCalculation, WithoutEnsunOnlyTheResultIsKept) {
    ASSERT_FALSE(call(1).stopped());
    EXPECT_EQ(endsol(), (std::vector<float>{11, 12, 13}));
}

TEST_F(OneCalculation, OtherStatesStopAsProgramErrors) {
    struct refused {
        bool isextp;
        std::int32_t kmstsl, ksubto;
        std::string message;
    };
    // The first two cases miss the accepted kmstsl on either side. The third has a valid kmstsl,
    // but kind 4 lies past the nsubto + 1 = 3 kinds allocated.
    const std::vector<refused> cases{
        {false, 3, 1, "E-KYPEXT called with NMSTSL=1, KMSTSL=3 without extrapolation"},
        {false, 1, 1, "E-KYPEXT called with NMSTSL=1, KMSTSL=1 without extrapolation"},
        {false, 2, 4, "E-KYPEXT result kind 4 or TBCOL 3 outside the solution arrays"},
    };
    for (const refused& c : cases) {
        const Outcome o = call(c.ksubto, c.isextp, c.kmstsl);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        // The cases share one set-up, so endsol must still hold its initial -1 after each stop:
        // the state is refused before any result is stored.
        EXPECT_EQ(endsol(), std::vector<float>(tbcol, -1.0F)) << c.message;
    }
}

}  // namespace extrapolate_test
