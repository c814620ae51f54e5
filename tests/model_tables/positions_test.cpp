#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/positions.h"
#include "model_tables/set_tables.h"
#include "tests/base/run_capture.h"

namespace {

using namespace model_tables;
using run_capture::capture;

using args = std::array<std::int32_t, 7>;

// Five sets of sizes 3, 4, 2, 4 and 7; coefficients
//   1 real over sets (1, 2), 2 integer over set 3, 3 real without arguments,
//   4 string over set 1 with 5 characters a value;
// variables 1 "c" over set 4, 2 "o" over set 5, 3 "b" over set 3.
class Positions : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_all();
        ASSERT_FALSE(capture([] {
                         allst("p", 5, "E-st");
                         allcs(4, "E-cs");
                         allvc(3, "E-vc");
                     })
                         .end);
        st.numst = 5;
        const std::vector<std::int32_t> sizes{3, 4, 2, 4, 7};
        for (int i = 1; i <= 5; ++i) {
            st.ssz(i) = sizes[static_cast<std::size_t>(i - 1)];
            st.stadd(i) = 10 * i;
            st.stpostsim(i) = i == 5 ? '?' : (i % 2 ? 'y' : 'n');
        }

        cs.numcs = 4;
        cs.csstn.allocate(8);
        const std::vector<std::int32_t> csstn{1, 2, 3, 1};
        std::copy(csstn.begin(), csstn.end(), cs.csstn.values().begin());
        cs.ncsstn = 4;
        const std::vector<char> types{'r', 'i', 'r', 's'};
        const std::vector<std::int32_t> nind{2, 1, 0, 1}, stnp{1, 3, 4, 4};
        for (int i = 1; i <= 4; ++i) {
            cs.cstp(i) = types[static_cast<std::size_t>(i - 1)];
            cs.csnind(i) = nind[static_cast<std::size_t>(i - 1)];
            cs.csstnp(i) = stnp[static_cast<std::size_t>(i - 1)];
        }
        cs.cschlen(4) = 5;

        vc.numvc = 3;
        vc.vcstn.allocate(3);
        vc.vcstn.values() = {4, 5, 3};
        const std::vector<char> statuses{'c', 'o', 'b'};
        for (int i = 1; i <= 3; ++i) {
            vc.vcnind(i) = 1;
            vc.vcstnp(i) = i;
            vc.vcstat(i) = statuses[static_cast<std::size_t>(i - 1)];
        }
    }
    void TearDown() override {
        reset_all();
        RunTest::TearDown();
    }
    static void reset_all() {
        reset_set_tables();
        reset_coefficient_tables();
        reset_positions();
        base::kybas1.usedoublec = false;
    }
};

TEST_F(Positions, VectorsGetSizesMultipliersAndTheInitialValue) {
    kyincf.incfrl = 2.5f;
    ASSERT_FALSE(capture([] {
                     for (int t = 1; t <= 3; ++t) all1jwvec("p", true, true, t, "E-vec");
                 })
                     .end);
    EXPECT_TRUE(cs.csisallocated(1));
    EXPECT_EQ(cs.cssize(1), 12);
    EXPECT_EQ(cs.csdim(1).values, (std::array<std::int32_t, 7>{3, 4, 1, 1, 1, 1, 1}));
    EXPECT_EQ(cs.csmult(1).values, (std::array<std::int64_t, 7>{1, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(cs.jwsinglevectargetarr(1).values, std::vector<float>(12, 2.5f));
    EXPECT_FALSE(cs.jwdoublevectargetarr(1).allocated);

    EXPECT_EQ(cs.jwintvectargetarr(2).values, std::vector<std::int32_t>(2, 2));  // truncated
    EXPECT_EQ(cs.cssize(3), 1);
    EXPECT_EQ(cs.csdim(3).values, (std::array<std::int32_t, 7>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(cs.csmult(3).values, (std::array<std::int64_t, 7>{1, 1, 1, 1, 1, 1, 1}));

    // Positions: element (2, 3) of a 3 by 4 coefficient is at 2 + (3 - 1) * 3.
    std::int64_t pos = 0;
    ASSERT_FALSE(capture([&] { csarrpos(1, args{2, 3, 0, 0, 0, 0, 0}, pos, "E-pos"); }).end);
    EXPECT_EQ(pos, 8);
    ASSERT_FALSE(capture([&] { csarrpos(3, args{9, 9, 9, 9, 9, 9, 9}, pos, "E-pos"); }).end);
    EXPECT_EQ(pos, 1);
    ASSERT_FALSE(capture([&] { csarrpos(2, args{2, 0, 0, 0, 0, 0, 0}, pos, "E-pos"); }).end);
    EXPECT_EQ(pos, 2);

    // A second allocation of a vector that exists changes nothing, not even
    // the values; a refill without allocation writes them.
    cs.jwsinglevectargetarr(1).values[4] = 7.0f;
    kyincf.incfrl = -2.7f;
    ASSERT_FALSE(capture([] { all1jwvec("p", true, true, 1, "E-vec"); }).end);
    EXPECT_EQ(cs.jwsinglevectargetarr(1).values[4], 7.0f);
    ASSERT_FALSE(capture([] {
                     all1jwvec("p", false, true, 1, "E-vec");
                     all1jwvec("p", false, true, 2, "E-vec");
                 })
                     .end);
    EXPECT_EQ(cs.jwsinglevectargetarr(1).values, std::vector<float>(12, -2.7f));
    EXPECT_EQ(cs.jwintvectargetarr(2).values, std::vector<std::int32_t>(2, -2));

    // Without incflg nothing is filled.
    kyincf.incflg = false;
    ASSERT_FALSE(capture([] { all1jwvec("p", false, true, 1, "E-vec"); }).end);
    EXPECT_EQ(cs.jwsinglevectargetarr(1).values[0], -2.7f);
}

TEST_F(Positions, StringAndDoublePrecisionCoefficients) {
    base::kybas1.usedoublec = true;
    kyincf.incfrl = 0.1f;
    ASSERT_FALSE(capture([] {
                     all1jwvec("p", true, true, 1, "E-vec");
                     all1jwvec("p", true, true, 4, "E-vec");
                 })
                     .end);
    EXPECT_EQ(cs.jwdoublevectargetarr(1).values, std::vector<double>(12, double{0.1f}));
    EXPECT_FALSE(cs.jwsinglevectargetarr(1).allocated);

    // A string coefficient gets its sizes and multipliers only.
    EXPECT_FALSE(cs.csisallocated(4));
    EXPECT_EQ(cs.cssize(4), -1);
    EXPECT_FALSE(cs.jwcharvectargetarr(4).allocated);
    EXPECT_EQ(cs.csdim(4).values, (std::array<std::int32_t, 7>{3, 1, 1, 1, 1, 1, 1}));

    // "d" releases and allocates afresh.
    cs.jwdoublevectargetarr(1).values[0] = 5.0;
    ASSERT_FALSE(capture([] { all1jwvec("d", true, true, 1, "E-vec"); }).end);
    EXPECT_EQ(cs.jwdoublevectargetarr(1).values[0], double{0.1f});
}

TEST_F(Positions, AVectorMadeBeforeASetGrewTakesTheNewExtents) {
    ASSERT_FALSE(capture([] { all1jwvec("p", true, true, 1, "E-vec"); }).end);
    st.ssz(1) = 5;
    ASSERT_FALSE(capture([] { all1jwvec("p", true, true, 1, "E-vec"); }).end);
    EXPECT_EQ(cs.cssize(1), 20);
    EXPECT_EQ(cs.jwsinglevectargetarr(1).values.size(), 20u);
    EXPECT_EQ(cs.csmult(1)(2), 5);
    std::int64_t pos = 0;
    ASSERT_FALSE(capture([&] { csarrpos(1, args{5, 4, 0, 0, 0, 0, 0}, pos, "E-pos"); }).end);
    EXPECT_EQ(pos, 20);
}

TEST_F(Positions, VectorFailures) {
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"unknown action", [] { all1jwvec("x", true, true, 1, "E-vec"); }, "E-Unexpected ACTION: x"},
        {"refill of a coefficient not allocated", [] { all1jwvec("p", false, true, 1, "E-vec"); },
         "E-Expect ThisCSNO to be allocated"},
        {"release without allocation",
         [] {
             all1jwvec("p", true, true, 1, "E-vec");
             all1jwvec("d", false, true, 1, "E-vec");
         },
         "E-Expect ThisCSNO to be allocated"},
        {"coefficient number out of range", [] { all1jwvec("p", true, true, 5, "E-vec"); }, "E - csno out of range"},
        {"set size not worked out",
         [] {
             st.ssz(2) = -1;
             all1jwvec("p", true, true, 1, "E-vec");
         },
         "E-Set size should not be negative"},
        {"argument list beyond csstn",
         [] {
             cs.csstnp(1) = 8;
             all1jwvec("p", true, true, 1, "E-vec");
         },
         "E-Argument list outside the argument-set list"},
        {"vector already there",
         [] {
             cs.jwsinglevectargetarr(3).allocated = true;
             all1jwvec("p", true, true, 3, "E-already");
         },
         "E-already"},
        {"element outside its set",
         [] {
             all1jwvec("p", true, true, 1, "E-vec");
             std::int64_t pos = 0;
             csarrpos(1, args{4, 1, 0, 0, 0, 0, 0}, pos, "E-pos");
         },
         "E-Element number outside its argument set"},
    };
    for (const Case& c : cases) {
        SetUp();
        const auto out = capture(c.action);
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->message, c.message) << c.what;
        EXPECT_NE(out.end->exit_code, 0) << c.what;
    }
    // "d" without doalloc released the vector before it stopped.
    SetUp();
    capture([] {
        all1jwvec("p", true, true, 1, "E-vec");
        all1jwvec("d", false, false, 1, "E-vec");
    });
    EXPECT_FALSE(cs.csisallocated(1));
    EXPECT_FALSE(cs.jwsinglevectargetarr(1).allocated);
}

TEST_F(Positions, VariableWorkStarts) {
    ASSERT_FALSE(capture([] { setupvcwkst("E-wk"); }).end);
    EXPECT_EQ(vc.vcwkst.values(), (std::vector<std::int32_t>{1, 0, 5, 7}));

    vc.numvc = 0;
    ASSERT_FALSE(capture([] { setupvcwkst("E-wk"); }).end);
    EXPECT_EQ(vc.vcwkst(1), 1);

    vc.numvc = 4;  // more than the table holds
    const auto out = capture([] { setupvcwkst("E-wk"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-NUMVC outside the variable table");
}

TEST_F(Positions, ElementStartsAndTheStringWorkStore) {
    ASSERT_FALSE(capture([] { setupeladi8("E-el"); }).end);
    EXPECT_EQ(fhkycom1_work.eladi8.values(), (std::vector<std::int64_t>{10, 20, 30, 40, 50}));
    st.stadd(2) = 99;
    st.numst = 3;
    ASSERT_FALSE(capture([] { setupeladi8("E-el"); }).end);
    EXPECT_EQ(fhkycom1_work.eladi8.values(), (std::vector<std::int64_t>{10, 99, 30, 0, 0}));
    ASSERT_FALSE(capture([] {
                     dealleladi8("E-el");
                     dealleladi8("E-el");
                 })
                     .end);
    EXPECT_FALSE(fhkycom1_work.eladi8.allocated());

    fhkycom1_work.jwstrwork.allocate(4);
    fhkycom1_work.jwstrwork.values() = {'a', 'b', 'c', 'd'};
    fhkycom1_work.dimjwstrwork = 4;
    fhkycom1_work.topjwstrwork = 3;
    ASSERT_FALSE(capture([] { incsizejwstrwork(10, "E-str"); }).end);
    EXPECT_EQ(fhkycom1_work.dimjwstrwork, 10);
    EXPECT_EQ(fhkycom1_work.topjwstrwork, 3);
    EXPECT_EQ(std::string(fhkycom1_work.jwstrwork.values().begin(), fhkycom1_work.jwstrwork.values().begin() + 3), "abc");
    EXPECT_EQ(fhkycom1_work.jwstrwork.size(), 10);

    const auto out = capture([] { incsizejwstrwork(2, "E-str"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(fhkycom1_work.jwstrwork.size(), 10);  // nothing lost
}

TEST_F(Positions, PostSimulationLetterOfASet) {
    std::string errmes(60, ' ');
    bool answer = false;
    ASSERT_FALSE(capture([&] { answer = stispostsim(1, errmes); }).end);
    EXPECT_TRUE(answer);
    ASSERT_FALSE(capture([&] { answer = stispostsim(2, errmes); }).end);
    EXPECT_FALSE(answer);
    const auto out = capture([&] { stispostsim(5, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected STPOSTSIM for small set: ?");
    EXPECT_EQ(errmes, base::pad_to("E-Unexpected STPOSTSIM for small set: ?", 60));
}

}  // namespace
