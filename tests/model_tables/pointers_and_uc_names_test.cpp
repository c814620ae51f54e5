#include <gtest/gtest.h>

#include <string>

#include "base/kybas1.h"
#include "base/run_state.h"
#include "model_tables/pointers_and_uc_names.h"
#include "tests/base/run_capture.h"

namespace {

using run_capture::capture;

class PointersAndUcNames : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        base::reset_kybas1();
    }
    void TearDown() override {
        base::reset_kybas1();
        run_capture::RunTest::TearDown();
    }
};

TEST_F(PointersAndUcNames, UpdatedCoefficientsFileNames) {
    struct Case {
        const char* cmf;
        int kmstsl;
        int ksint;
        const char* expected;
    };
    for (const Case& c : {Case{"sim.cmf", 2, 12, "sim-12-2.uc6"}, Case{"sim.cmf", 4, 12, "sim-12.uc8"},
                          Case{"sim.cmf", 1, 1, "sim-1-1.uc5"}, Case{"sim.cmf", 3, 7, "sim-7-3.uc7"},
                          Case{"model.a.cmf", 1, 3, "model.a-3-1.uc5"}, Case{"model", 2, 3, "model-3-2.uc6"},
                          Case{"model.cmf   ", 4, 2, "model-2.uc8"},
                          // A dot in a directory name is not a suffix.
                          Case{"runs.v2/model", 1, 1, "runs.v2/model-1-1.uc5"}}) {
        SCOPED_TRACE(c.cmf);
        base::zvbas1_variables.cmdfil = c.cmf;
        std::string filename;
        std::string errmes;
        model_tables::getucxfilename(c.kmstsl, c.ksint, filename, errmes);
        EXPECT_EQ(filename, c.expected);
    }
}

TEST_F(PointersAndUcNames, NameIsFittedToAFixedField) {
    base::zvbas1_variables.cmdfil = "sim.cmf";
    std::string errmes;
    std::string longfield(16, '#');
    model_tables::getucxfilename(2, 12, longfield, errmes);
    EXPECT_EQ(longfield, "sim-12-2.uc6    ");
    std::string shortfield(6, '#');
    model_tables::getucxfilename(2, 12, shortfield, errmes);
    EXPECT_EQ(shortfield, "sim-12");
}

TEST_F(PointersAndUcNames, UnknownCalculationStops) {
    base::zvbas1_variables.cmdfil = "sim.cmf";
    const auto out = capture([] {
        std::string filename;
        std::string errmes;
        model_tables::getucxfilename(5, 1, filename, errmes);
    });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-Unexpected KMSTSL");
}

TEST_F(PointersAndUcNames, InitialisersPointMembersOneToSevenAtTheDummies) {
    std::string errmes;
    float real_storage[6] = {1, 2, 3, 4, 5, 6};
    base::tpcsvcrpointers cvrp;
    cvrp.prvalues8.associate(real_storage, {1, 1, 1, 1, 1, 2, 3});
    model_tables::kyinitspv3(cvrp, errmes);
    EXPECT_EQ(cvrp.prvalues1.first, base::kybas1.tempra1.data());
    EXPECT_EQ(cvrp.prvalues1.size(), 1);
    EXPECT_EQ(cvrp.prvalues3.first, base::kybas1.tempra3.data());
    EXPECT_EQ(cvrp.prvalues7.first, base::kybas1.tempra7.data());
    EXPECT_EQ(cvrp.prvalues7.size(), 1);
    cvrp.prvalues7(1, 1, 1, 1, 1, 1, 1) = 2.5F;
    EXPECT_EQ(base::kybas1.tempra7[0], 2.5F);
    EXPECT_THROW(cvrp.prvalues2(1, 2), std::out_of_range);
    // Members 8 to 15 are left as they were.
    EXPECT_EQ(cvrp.prvalues8.first, real_storage);
    EXPECT_FALSE(cvrp.prvalues9.associated());

    base::tpcsvcdpointers cvdp;
    model_tables::kyinitdpv3(cvdp, errmes);
    EXPECT_EQ(cvdp.pdvalues5.first, base::kybas1.tempda5.data());
    base::tpcsvcipointers cvip;
    model_tables::kyinitipv3(cvip, errmes);
    EXPECT_EQ(cvip.pivalues2.first, base::kybas1.tempia2.data());
    EXPECT_EQ(cvip.pivalues2.extent[1], 1);
    base::tpcscpointers cscp;
    model_tables::kyinitcp(cscp, errmes);
    EXPECT_EQ(cscp.pcvalues1.first, base::kybas1.tempca1.data());
    EXPECT_EQ(cscp.pcvalues1.lower[0], 1);
}

}  // namespace
