// The coefficient sizes around the preliminary pass: forgotten before it,
// worked out from the set sizes after it, with the storage totals, the
// places of string-valued coefficients in their store and the store of
// mapping values made afresh.
#include <gtest/gtest.h>

#include <string>

#include "memory/character_stores.h"
#include "memory/coefficient_sizing.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/mappings.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/memory/memory_fixture.h"

namespace {

using run_capture::capture;
namespace mt = model_tables;

class CoefficientSizing : public memory_test::MemoryTest {
protected:
    // Sets 1 (4 elements) and 2 (5 elements), no subset relation yet, and
    // seven coefficients:
    //   1 real over (1, 2)     20 elements
    //   2 integer over (2)      5 elements
    //   3 string, 30 characters per value, scalar
    //   4 real over (1), post-simulation (not sized)
    //   5, 6 real scalars       1 element each
    //   7 string, 12 characters per value, scalar
    void SetUp() override {
        MemoryTest::SetUp();
        mt::reset_mf_group();
        mt::reset_ig_group();
        memory::jwinc4.reset();
        std::string errmes;
        mt::allst("p", 2, errmes);
        mt::allss("p", 1, errmes);
        mt::st.numst = 2;
        mt::st.ssz(1) = 4;
        mt::st.ssz(2) = 5;
        mt::allcs(7, errmes);
        memory::jwinc1.dcsstn = 4;
        memory::allcss(4, errmes);
        auto& cs = mt::cs;
        cs.numcs = 7;
        const int sets[] = {1, 2, 2, 1};
        for (int k = 1; k <= 4; ++k) cs.csstn(k) = sets[k - 1];
        const char types[] = {'r', 'i', 's', 'r', 'r', 'r', 's'};
        const int nind[] = {2, 1, 0, 1, 0, 0, 0};
        const int first[] = {1, 3, 4, 4, 5, 5, 5};
        for (int c = 1; c <= 7; ++c) {
            cs.cstp(c) = types[c - 1];
            cs.csnind(c) = nind[c - 1];
            cs.csstnp(c) = first[c - 1];
            cs.cspostsim(c) = c == 4 ? 'y' : 'n';
            cs.cschlen(c) = 0;
        }
        cs.cschlen(3) = 30;
        cs.cschlen(7) = 12;
        mt::kyallmf("p", 1, errmes);
        mt::kyallmfval("p", 1, errmes);
    }
};

TEST_F(CoefficientSizing, BeforeThePreliminaryPassEverySizeIsUnknown) {
    auto& cs = mt::cs;
    cs.csdim(1).values.fill(7);
    mt::ss.numss = 1;
    mt::ss.ssmpst(1) = 12;
    memory::jwinc6.nssmp = 40;
    std::string errmes;
    const auto out = capture([&] { memory::kybpre(errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(cs.csdim(1)(1), -1);
    EXPECT_EQ(cs.csdim(1)(2), -1);
    EXPECT_EQ(cs.csdim(1)(3), 1);
    EXPECT_EQ(cs.csdim(5)(1), 1);
    EXPECT_EQ(memory::jwinc6.nssmp, 0);
    EXPECT_EQ(mt::ss.ssmpst(1), 0);
}

TEST_F(CoefficientSizing, AfterThePreliminaryPassSizesTotalsAndStringPlaces) {
    auto& cs = mt::cs;
    mt::ss.numss = 1;
    std::string errmes;
    bool didpre = false;
    const auto out = capture([&] {
        memory::kybpre(errmes);
        memory::jwinc6.nssmp = 9;  // the subset maps of the pass
        memory::kyapr1(true, didpre, errmes);
    });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(didpre);
    EXPECT_EQ(memory::jwinc4.tprcmdouble, 22.0);
    EXPECT_EQ(memory::jwinc4.tpicmdouble, 5.0);
    EXPECT_EQ(memory::jwinc4.tpchcsmem, 42);
    EXPECT_EQ(cs.cschwkst(3), 1);
    EXPECT_EQ(cs.cschwkst(7), 31);
    EXPECT_EQ(cs.csdim(1)(1), 4);
    EXPECT_EQ(cs.csdim(1)(2), 5);
    EXPECT_EQ(cs.csdim(1)(3), 1);
    EXPECT_EQ(cs.csdim(2)(1), 5);
    // The post-simulation coefficient keeps its unknown size.
    EXPECT_EQ(cs.csdim(4)(1), -1);
    EXPECT_EQ(mt::ss.ssmpst(2), 10);
    // No mapping: the store is made again with one entry, unused.
    EXPECT_TRUE(mt::mf.mfalldonefstpas);
    EXPECT_EQ(mt::mf.topmfvaluesarray, 0);
    ASSERT_EQ(mt::mf.mfvaluesarray.size(), 1);
    EXPECT_EQ(mt::mf.mfvaluesarray(1), -1);
}

TEST_F(CoefficientSizing, FailuresStopTheRun) {
    std::string errmes;
    bool didpre = false;
    mt::cs.cstp(5) = 'x';
    auto out = capture([&] { memory::kyapr1(true, didpre, errmes); });
    memory_test::expect_program_stop(out, "KYAPR1", "E-Unexpected CSTP: x");

    mt::cs.cstp(5) = 'r';
    mt::mf.mfvaluesarray.release();
    std::string buffer(70, ' ');
    out = capture([&] { memory::kyapr1(true, didpre, buffer); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Deallocating MFVALUESARRAY");
    EXPECT_TRUE(memory_test::printed(out, "(ERROR RETURN FROM ROUTINE:KYAPR1)"));
}

}  // namespace
