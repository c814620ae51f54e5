/*
 * Checks the arithmetic that turns set sizes into element counts, bytes, record counts and memory
 * totals, and the limits placed on them. The fixture fills the global set, coefficient and
 * variable tables by hand, and the routines under test then look entries up by number. Set sizes
 * are read when a routine is called, so a test can change them after adding coefficients. Since
 * the tables are global, they are emptied before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/run_switches.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/base/run_capture.h"

namespace {

using model_tables::cs;
using model_tables::st;
using model_tables::vc;
using run_capture::capture;

// Sets 1..5 with the sizes given; coefficients and variables added one by one.
class CoefficientSizes : public run_capture::RunTest {
protected:
    // The order matters: the tables are emptied before they are allocated again. The two set lists
    // are allocated separately, and the add helpers write straight into them, so a test may use up
    // to 10 coefficients, 10 variables and 40 set entries in each list.
    void SetUp() override {
        run_capture::RunTest::SetUp();
        reset();
        model_tables::allst("p", 5, errmes);
        model_tables::allcs(10, errmes);
        model_tables::allvc(10, errmes);
        cs.csstn.allocate(40);
        vc.vcstn.allocate(40);
    }
    void TearDown() override {
        reset();
        run_capture::RunTest::TearDown();
    }
    // Besides the tables, this drops the manual loader and the kybas1 switches, both of which
    // tests in this file change.
    static void reset() {
        base::reset_manref();
        base::set_manual_table_loader({});
        model_tables::reset_set_tables();
        model_tables::reset_coefficient_tables();
        model_tables::reset_fhkycom1();
        base::reset_kybas1();
    }
    // Sets are numbered from 1, the vector from 0. Sets beyond the end of the vector keep their
    // earlier size.
    void sizes(std::vector<int> ssz) {
        for (std::size_t i = 0; i < ssz.size(); ++i) st.ssz(static_cast<int>(i) + 1) = ssz[i];
    }
    // Appends one coefficient and returns its number. The start position is taken before the loop
    // moves ncsstn on. Adding sets {}, {1} and {2, 1} in turn gives starts 1, 1 and 2, so a scalar
    // shares its start with the next coefficient and only its index count of 0 tells them apart.
    int add_cs(char type, std::vector<int> sets, int chlen = 0) {
        const int n = ++cs.numcs;
        cs.cstp(n) = type;
        cs.csnam(n) = base::pad_to(std::string("C").append(std::to_string(n)), 12);
        cs.csnind(n) = static_cast<int>(sets.size());
        cs.csstnp(n) = cs.ncsstn + 1;
        for (int s : sets) cs.csstn(++cs.ncsstn) = s;
        cs.cschlen(n) = chlen;
        cs.cspostsim(n) = 'n';
        return n;
    }
    // Works as add_cs does, but with the variables' own list and counter, and with a status in
    // place of a type.
    int add_vc(char stat, std::vector<int> sets) {
        const int n = ++vc.numvc;
        vc.vcstat(n) = stat;
        vc.vcnam(n) = base::pad_to(std::string("v").append(std::to_string(n)), 15);
        vc.vcnind(n) = static_cast<int>(sets.size());
        vc.vcstnp(n) = vc.nvcstn + 1;
        for (int s : sets) vc.vcstn(++vc.nvcstn) = s;
        return n;
    }
    std::string errmes;
};

TEST_F(CoefficientSizes, CountsAndBytes) {
    sizes({1000, 0, 10, 50000, 50000});
    const int scalar = add_cs('r', {});
    const int real = add_cs('r', {1});
    const int empty = add_cs('i', {2, 1});
    const int text = add_cs('s', {3}, 12);
    const int var = add_vc('c', {3, 1});
    struct Case {
        const char* tp;
        int no;
        std::int64_t count;
        std::int64_t bytes;
    };
    // The count is the product of the set sizes: 10*1000 = 10000 for the variable, times 4 bytes
    // each. A single empty set makes it 0. For text the string length counts as a further factor,
    // 10*12 = 120, at one byte per character.
    for (const Case& c : {Case{"cs", scalar, 1, 4}, Case{"cs", real, 1000, 4000}, Case{"cs", empty, 0, 0},
                          Case{"cs", text, 120, 120}, Case{"vc", var, 10000, 40000}}) {
        SCOPED_TRACE(c.no);
        std::int64_t count = -1;
        std::int64_t bytes = -1;
        std::int32_t count4 = -1;
        model_tables::kycvsizi8(c.tp, c.no, count, errmes);
        model_tables::kycvsizbytes(c.tp, c.no, bytes, errmes);
        model_tables::kycvsiz(c.tp, c.no, count4, errmes);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(count4, c.count);
    }
    // With this switch on, a real coefficient takes 8 bytes per value, so 1000 values need 8000.
    base::kybas1.usedoublec = true;
    std::int64_t bytes = 0;
    model_tables::kycvsizbytes("cs", real, bytes, errmes);
    EXPECT_EQ(bytes, 8000);

    // Records of the Data Work store: 2 for up to 180 values, 3 for 181.
    sizes({180, 0, 181});
    // This coefficient has 0*180 = 0 values and still needs 2 records.
    EXPECT_EQ(model_tables::kycsmr(empty, errmes), 2);
    EXPECT_EQ(model_tables::kycsmr(real, errmes), 2);
    EXPECT_EQ(model_tables::kycsmr(add_cs('r', {3}), errmes), 3);
}

// A manual-reference table of the one section the size explanation names.
void register_size_section() {
    // Pads the column with blanks and copies the text to its front. The text must not be longer
    // than the column.
    auto fill = [](std::span<char> column, std::string_view text) {
        std::fill(column.begin(), column.end(), ' ');
        std::copy(text.begin(), text.end(), column.begin());
    };
    base::manual_table_loader loader;
    // One entry is announced, so the column setters can ignore the index they are given. They hold
    // fill by value because the loader is used after this function has returned.
    loader.getnhelpid = [](std::int32_t& n) { n = 1; };
    loader.gethelpdate = [](std::int32_t& date) { date = 20180927; };
    loader.setmanref_id = [fill](std::span<char> c, std::int32_t) { fill(c, "diz9.4.1.1"); };
    loader.setmanref_sectionno = [fill](std::span<char> c, std::int32_t) { fill(c, "4.1.1"); };
    loader.setmanref_text = [fill](std::span<char> c, std::int32_t) { fill(c, "Array sizes"); };
    base::set_manual_table_loader(loader);
}

TEST_F(CoefficientSizes, FourByteLimit) {
    register_size_section();
    // Sizes chosen around the limit: 65536*32768 = 2147483648 is one too many, and 50000*50000 =
    // 2500000000 is well past it.
    sizes({65536, 32768, 2147483647, 1, 50000});
    std::int32_t total = -1;
    const std::vector<std::int32_t> exact{2147483647, 1};
    // Exactly 2147483647 is still accepted, so the limit itself is inside the range.
    model_tables::kytarsz(2, exact, "Coefficient X", total, errmes);
    EXPECT_EQ(total, 2147483647);
    // With no dimensions the product is 1, the size of a scalar.
    model_tables::kytarsz(0, {}, "Coefficient X", total, errmes);
    EXPECT_EQ(total, 1);

    // Variables that the run does not hold are not tested.
    const int omitted = add_vc('o', {5, 5});
    std::int32_t count4 = 0;
    model_tables::kycvsiz("vc", omitted, count4, errmes);
    EXPECT_EQ(count4, 2147483647);  // held at the largest 4-byte value, not wrapped

    for (const std::vector<int>& sets : {std::vector<int>{1, 2}, std::vector<int>{5, 5}}) {
        run_capture::reset_run();
        const int too_big = add_cs('r', sets);
        const auto out = capture([&] { model_tables::kycvsiz("cs", too_big, count4, errmes); });
        // A coefficient past the limit ends the run, unlike the omitted variable above, whose
        // count is merely capped.
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, "E-One array too large");
        // The lines are joined so that both searches can cover the whole output and a failure
        // prints it in full.
        std::string all;
        for (const auto& l : out.terminal) all.append(l).append("\n");
        EXPECT_NE(all.find("It seems that the array for Coefficient C"), std::string::npos) << all;
        EXPECT_NE(all.find("larger than 2147483647. At present"), std::string::npos) << all;
    }
}

TEST_F(CoefficientSizes, SingleArrayLimitOnlyIn32BitBuilds) {
    bool toobig = true;
    std::int64_t limit = -1;
    // Without the build code set below no limit applies: toobig comes back false and the limit as
    // 0, replacing the opposite starting values.
    model_tables::zvtoobigtoa(1800000001, 'r', toobig, limit, errmes);
    EXPECT_FALSE(toobig);
    EXPECT_EQ(limit, 0);

    // These two characters switch the single-array limit on. It is inclusive: 1800000000 passes
    // and 1800000001 does not.
    base::zvrun.zvrcon[26] = 'G';
    base::zvrun.zvrcon[27] = '3';
    model_tables::zvtoobigtoa(1800000001, 'r', toobig, limit, errmes);
    EXPECT_TRUE(toobig);
    EXPECT_EQ(limit, 1800000000);
    model_tables::zvtoobigtoa(1800000000, 'r', toobig, limit, errmes);
    EXPECT_FALSE(toobig);
}

TEST_F(CoefficientSizes, MemoryOfAllocatedCoefficients) {
    sizes({10, 20});
    const int pre = add_cs('r', {1});
    const int post = add_cs('i', {2});
    add_cs('r', {2});  // never allocated
    auto& f = model_tables::fhkycom1;
    // A peak set above anything this test reaches, so it must survive both calls.
    f.maxprecsmem = 100;
    model_tables::kycsmem(errmes);
    // Coefficients exist already, but none is marked as allocated, so nothing is counted.
    EXPECT_EQ(f.totprecsmemnow, 0);
    EXPECT_EQ(f.maxprecsmem, 100);

    cs.csisallocated(pre) = true;
    cs.cssize(pre) = 10;
    cs.csisallocated(post) = true;
    cs.cssize(post) = 20;
    // Moves this coefficient's memory from the pre-simulation total to the post-simulation one.
    cs.cspostsim(post) = 'y';
    model_tables::kycsmem(errmes);
    // 10 values and 20 values at 4 bytes each give 40 and 80. The first peak stays at 100 because
    // 40 is lower, while the second rises from its start to 80.
    EXPECT_EQ(f.totprecsmemnow, 40);
    EXPECT_EQ(f.totpostcsmemnow, 80);
    EXPECT_EQ(f.maxprecsmem, 100);
    EXPECT_EQ(f.maxpostcsmem, 80);
}

TEST_F(CoefficientSizes, ObjectTableSizes) {
    const std::vector<std::int32_t> nind{1, 2, 1};
    const std::vector<std::int32_t> stn{1, 2, 3, 2};
    const std::vector<std::int32_t> stsz{4, 5, 6};
    std::vector<std::int32_t> obsz(3, -1);
    model_tables::kyobsz(3, 3, nind, 4, stn, std::vector<char>{'y', 'n', 'y'}, 3, stsz, obsz, errmes);
    // The set list splits by index count into {1}, {2, 3} and {2}. Object 2 is left out and gets 0
    // instead of 5*6 = 30, but its two entries must still be stepped over, or object 3 would read
    // set 2 from the wrong place.
    EXPECT_EQ(obsz, (std::vector<int>{4, 0, 5}));

    const auto out = capture([&] {
        // The inclusion flag must be 'y' or 'n'; another letter ends the run.
        model_tables::kyobsz(3, 3, nind, 4, stn, std::vector<char>{'y', 'x', 'y'}, 3, stsz, obsz, errmes);
    });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected OBINCH");
}

TEST_F(CoefficientSizes, BadArgumentsStop) {
    sizes({-1, 3});
    // The coefficient itself is valid. Only the size of -1 in its set makes the count impossible.
    const int unknown_size = add_cs('r', {1});
    struct Case {
        const char* tp;
        int no;
        const char* message;
    };
    // No variable has been added, so number 1 is already out of range for "vc", just as 0 is for
    // "cs".
    for (const Case& c : {Case{"cs", 0, "E - csno out of range"}, Case{"vc", 1, "E - vcno out of range"},
                          Case{"xx", 1, "E-bad csvctp (cs/vc)"},
                          Case{"cs", unknown_size, "E-Set size should not be negative"}}) {
        SCOPED_TRACE(c.message);
        run_capture::reset_run();
        std::int64_t count = 0;
        const auto out = capture([&] { model_tables::kycvsizi8(c.tp, c.no, count, errmes); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.end->message, c.message);
    }
}

}  // namespace
