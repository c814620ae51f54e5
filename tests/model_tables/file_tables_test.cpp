#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model_tables/file_tables.h"
#include "tests/base/run_capture.h"

namespace {

using namespace model_tables;
using run_capture::capture;

class FileTables : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_file_tables();
    }
    void TearDown() override {
        reset_file_tables();
        RunTest::TearDown();
    }
};

TEST_F(FileTables, FileTableHasNineBlankSlotsPerFileAndNoTemporaryCopy) {
    ASSERT_FALSE(capture([] { allfl(0, "E-fl"); }).end);
    EXPECT_EQ(fl.mmnfl, 1);
    EXPECT_EQ(fl.flrls(1), 0);
    EXPECT_EQ(fl.fltempcopy(1), 'n');
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(fl.afn(1)(k), std::string(512, ' ')) << k;
    EXPECT_THROW(fl.afn(1)(10), std::out_of_range);
    fl.afs(1)(9) = 'o';
    EXPECT_EQ(fl.afs(1)(9), 'o');
    EXPECT_EQ(fl.fllnam(1), std::string(20, ' '));
    EXPECT_EQ(fl.fltyp(1), "   ");
    EXPECT_FALSE(fl.flsm(1));

    EXPECT_TRUE(capture([] { allfl(4, "E-fl"); }).end);  // already allocated
}

TEST_F(FileTables, DriverAllocatorsAndModelCompilerRoutines) {
    ASSERT_FALSE(capture([] {
                     kyalwr(3, "E-wr");
                     alltr(0, "E-tr");
                     kyalrd(2, "E-rd");
                     kyalds(2, "E-ds");
                 })
                     .end);
    EXPECT_EQ(wr.mmnwr, 3);
    EXPECT_EQ(wr.numcvwritetable.size(), 3);
    EXPECT_FALSE(wr.wrastp.allocated());
    EXPECT_EQ(wr.wrarg(3), per_argument<std::int32_t>{});
    EXPECT_EQ(tr.mmntr, 1);
    EXPECT_EQ(tr.trhd(1), "    ");
    EXPECT_EQ(rd.mmnrd, 2);
    EXPECT_EQ(rd.rddrls.values(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(rd.rdlnm(2).size(), 70u);
    EXPECT_FALSE(rd.rdsm.allocated());
    EXPECT_EQ(ds.mmnds, 2);
    EXPECT_FALSE(ds.dsastp.allocated());
    EXPECT_FALSE(ds.dssm.allocated());

    // cvwritetable is a fixed list no allocator touches.
    wr.cvwritetable(10000) = 17;
    wr.wrcsn(1) = 5;
    EXPECT_TRUE(capture([] { fhalwr("d", 6, "E-wr"); }).end);  // wrastp was never allocated
    run_capture::reset_run();
    EXPECT_EQ(wr.cvwritetable(10000), 17);

    // The model compiler's routines: "d" discards the contents.
    rd.rdcsn(1) = 9;
    reset_file_tables();
    ASSERT_FALSE(capture([] {
                     fhalrd("p", 2, "E-rd");
                     rd.rdcsn(1) = 9;
                     fhalrd("d", 5, "E-rd");
                     fhalds("p", 3, "E-ds");
                 })
                     .end);
    EXPECT_EQ(rd.mmnrd, 5);
    EXPECT_EQ(rd.rdcsn(1), 0);
    EXPECT_EQ(rd.rdastp.size(), 5);
    EXPECT_EQ(ds.mmnds, 3);
    EXPECT_EQ(ds.dssm.size(), 3);
}

TEST_F(FileTables, SecondAllocationStops) {
    struct Case {
        const char* what;
        std::function<void()> allocate;
    };
    for (const Case& c : {Case{"alltr", [] { alltr(2, "E-again"); }}, Case{"kyalrd", [] { kyalrd(2, "E-again"); }},
                          Case{"kyalwr", [] { kyalwr(2, "E-again"); }}, Case{"kyalds", [] { kyalds(2, "E-again"); }},
                          Case{"allfl", [] { allfl(2, "E-again"); }}}) {
        reset_file_tables();
        run_capture::reset_run();
        ASSERT_FALSE(capture(c.allocate).end) << c.what;
        const auto out = capture(c.allocate);
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->message, "E-again") << c.what;
        EXPECT_EQ(out.end->exit_code, 1) << c.what;
    }
    reset_file_tables();
    run_capture::reset_run();
    const auto out = capture([] { fhaltr("d", 2, "E-x"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Trying to deallocate something not allocated");
}

}  // namespace
