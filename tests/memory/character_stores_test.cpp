// The stores of the string-valued coefficients: their allocation by action,
// the position of one element's string, copying an element in and out, and
// the memory figures of coefficients.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "memory/character_stores.h"
#include "memory/memory_figures.h"
#include "tests/memory/memory_fixture.h"

namespace {

using Args = std::array<std::int32_t, 7>;

// Sets A (size 3) and B (size 4). Coefficients:
//   1 string of 12 characters over A x B, first character 31, simulation part;
//   2 string of 5 characters without arguments, first character 1, post-simulation part;
//   3 real over A; 4 integer over A x B.
class CharacterStores : public memory_test::MemoryTest {
protected:
    std::string errmes = std::string(70, ' ');

    void SetUp() override {
        memory_test::MemoryTest::SetUp();
        reset_stores();
        namespace mt = model_tables;
        mt::allst("p", 2, errmes);
        mt::st.numst = 2;
        mt::st.ssz(1) = 3;
        mt::st.ssz(2) = 4;
        mt::st.stadd(1) = 1;
        mt::st.stadd(2) = 4;

        mt::allcs(4, errmes);
        mt::cs.numcs = 4;
        memory::allcss(5, errmes);
        const std::int32_t stn[] = {1, 2, 1, 1, 2};
        for (int k = 1; k <= 5; ++k) mt::cs.csstn(k) = stn[k - 1];
        coefficient(1, 's', 'n', 2, 1, 12, 31);
        coefficient(2, 's', 'y', 0, 3, 5, 1);
        coefficient(3, 'r', 'n', 1, 3, 0, 0);
        coefficient(4, 'i', 'n', 2, 4, 0, 0);
    }
    void TearDown() override {
        reset_stores();
        base::kybas1.usedoublec = false;
        memory_test::MemoryTest::TearDown();
    }
    static void reset_stores() {
        memory::reset_character_stores();
        memory::kymemwf.reset();
    }
    static void coefficient(int csno, char tp, char postsim, int nind, int stnp, int chlen, int wkst) {
        namespace mt = model_tables;
        mt::cs.cstp(csno) = tp;
        mt::cs.cspostsim(csno) = postsim;
        mt::cs.csnind(csno) = nind;
        mt::cs.csstnp(csno) = stnp;
        mt::cs.cschlen(csno) = chlen;
        mt::cs.cschwkst(csno) = wkst;
    }
    // Characters first..last of the simulation store.
    static std::string simulation_chars(std::int64_t first, std::int64_t last) {
        const auto& v = memory::jwinc4.chcsmem.values();
        return std::string(v.begin() + (first - 1), v.begin() + last);
    }
    // Runs an action that ends the run; the next run starts afresh.
    static run_capture::Captured capture(const std::function<void()>& action) {
        auto out = run_capture::capture(action);
        run_capture::reset_run();
        return out;
    }
    void put(int csno, const Args& args, const std::string& text) {
        memory::put1vchcs(csno, args, static_cast<std::int64_t>(text.size()), text, 1,
                          static_cast<std::int64_t>(text.size()), errmes);
    }
};

TEST_F(CharacterStores, ElementPositionFollowsTheColumnMajorLayout) {
    std::int64_t offset = -1;
    // 12 x ((2 - 1) + 3 x (3 - 1)) = 84, so the element starts at 31 + 84 = 115.
    memory::getoffset1vchcs(1, Args{2, 3}, offset, errmes);
    EXPECT_EQ(offset, 84);
    memory::getoffset1vchcs(1, Args{1, 1}, offset, errmes);
    EXPECT_EQ(offset, 0);
    memory::getoffset1vchcs(2, Args{}, offset, errmes);
    EXPECT_EQ(offset, 0);  // no arguments

    // The element really lies there, and comes back out at the caller's place.
    memory::allchcsmem("p", 200, errmes);
    put(1, Args{2, 3}, "abcdefghijkl");
    EXPECT_EQ(simulation_chars(114, 127), " abcdefghijkl ");
    std::vector<char> out(20, '#');
    std::int64_t endpos = 0;
    memory::get1vchcs(1, Args{2, 3}, 16, 3, out, endpos, errmes);
    EXPECT_EQ(endpos, 14);
    EXPECT_EQ(std::string(out.begin(), out.end()), "##abcdefghijkl######");
}

TEST_F(CharacterStores, PutPadsWithBlanksOrCuts) {
    memory::allchcsmem("p", 200, errmes);
    struct Case {
        const char* input;
        const char* stored;
    };
    const Case cases[] = {
        {"short", "short       "},
        {"abcdefghijklmnopqrst", "abcdefghijkl"},
        {"", "            "},
    };
    for (const Case& c : cases) {
        put(1, Args{1, 2}, c.input);
        // Element (1, 2) starts at 31 + 12 x 3 = 67.
        EXPECT_EQ(simulation_chars(67, 78), c.stored) << c.input;
    }
    // Only inputstrlength characters are taken from inputarray at inputstartpos.
    const std::string input = "xxHELLOyy";
    memory::put1vchcs(1, Args{1, 2}, 9, input, 3, 5, errmes);
    EXPECT_EQ(simulation_chars(67, 78), "HELLO       ");
}

TEST_F(CharacterStores, AllocationByAction) {
    // "p" with 0 gives an empty store; any element then lies outside it.
    memory::allchcsmem("p", 0, errmes);
    EXPECT_TRUE(memory::jwinc4.chcsmem.allocated());
    EXPECT_EQ(memory::jwinc4.dimchcsmem, 0);
    EXPECT_FALSE(model_tables::cs.csisallocated(1));
    std::vector<char> out(12, ' ');
    std::int64_t endpos = 0;
    auto stop = capture([&] { memory::get1vchcs(1, Args{1, 1}, 12, 1, out, endpos, errmes); });
    memory_test::expect_program_stop(stop, "Get1VCHCS", "E-DimCHCSMem error");

    // "d" re-makes the store and marks the string coefficients of its part.
    memory::allchcsmem("d", 200, errmes);
    EXPECT_EQ(memory::jwinc4.dimchcsmem, 200);
    EXPECT_EQ(memory::jwinc4.chcsmem.size(), 200);
    EXPECT_TRUE(model_tables::cs.csisallocated(1));
    EXPECT_FALSE(model_tables::cs.csisallocated(2));  // the post-simulation part
    EXPECT_FALSE(model_tables::cs.csisallocated(3));  // not string-valued

    // "?" not above the size changes nothing and marks nothing.
    put(1, Args{1, 1}, "kept");
    model_tables::cs.csisallocated(1) = false;
    memory::allchcsmem("?", 100, errmes);
    EXPECT_EQ(memory::jwinc4.dimchcsmem, 200);
    EXPECT_EQ(simulation_chars(31, 34), "kept");
    EXPECT_FALSE(model_tables::cs.csisallocated(1));

    // "?" above the size re-makes the store, contents not kept.
    memory::allchcsmem("?", 300, errmes);
    EXPECT_EQ(memory::jwinc4.dimchcsmem, 300);
    EXPECT_EQ(simulation_chars(31, 34), "    ");
    EXPECT_TRUE(model_tables::cs.csisallocated(1));

    // The post-simulation store: "?" on no store allocates it.
    memory::allchcsmemps("?", 10, errmes);
    EXPECT_EQ(memory::psimmod2.dimchcsmemps, 10);
    EXPECT_TRUE(model_tables::cs.csisallocated(2));
}

TEST_F(CharacterStores, AllocationStops) {
    const std::string caller_message = "E-Called from the test";
    auto stop = capture([&] { memory::allchcsmem("d", 10, caller_message); });
    memory_test::expect_release_stop(stop);

    memory::allchcsmemps("p", 10, errmes);
    stop = capture([&] { memory::allchcsmemps("p", 10, caller_message); });
    memory_test::expect_allocation_stop(stop, "ALLCHCSMemPS", caller_message);

    stop = capture([&] { memory::allchcsmem("x", 10, caller_message); });
    memory_test::expect_program_stop(stop, "ALLCHCSMem", "E-Unexpected ACTION");
}

TEST_F(CharacterStores, ElementStops) {
    memory::allchcsmem("p", 100, errmes);
    memory::allchcsmemps("p", 3, errmes);
    std::vector<char> out(40, ' ');
    std::int64_t endpos = 0;
    std::int64_t offset = 0;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* routine;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not string-valued", [&] { memory::getoffset1vchcs(3, Args{1}, offset, errmes); }, "GetOffset1VCHCS",
         "E-Expect string-valued Coeff here"},
        {"more than 7 arguments",
         [&] {
             model_tables::cs.csnind(1) = 8;
             memory::getoffset1vchcs(1, Args{1, 1}, offset, errmes);
         },
         "GetOffset1VCHCS", "E-NIND/MMCSARG problem"},
        {"output array too small", [&] { memory::get1vchcs(1, Args{1, 1}, 12, 2, out, endpos, errmes); },
         "Get1VCHCS", "E-Not room in output array"},
        {"past the post-simulation store", [&] { memory::get1vchcs(2, Args{}, 40, 1, out, endpos, errmes); },
         "Get1VCHCS", "E-DimCHCSMemPS error"},
        {"put past the post-simulation store", [&] { put(2, Args{}, "abc"); }, "Put1VCHCS",
         "E-DimCHCSMemPS error"},
    };
    for (const Case& c : cases) {
        const auto stop = capture(c.call);
        memory_test::expect_program_stop(stop, c.routine, c.message);
        model_tables::cs.csnind(1) = 2;
    }

    // Past the simulation store: the element's last position and the store's size first.
    const auto stop = capture([&] { put(1, Args{3, 4}, "abc"); });
    memory_test::expect_program_stop(stop, "Put1VCHCS", "E-DimCHCSMem error");
    // (3, 4) starts at 31 + 12 x (2 + 3 x 3) = 163 and ends at 174.
    EXPECT_TRUE(memory_test::printed(stop, "NewTop=174, DimCHCSMem=100"));
}

TEST_F(CharacterStores, MemoryFiguresOfCoefficients) {
    memory::allchcsmem("p", 200, errmes);
    memory::allchcsmemps("p", 7, errmes);
    // Only string-valued coefficients held: the two stores, nothing updated.
    model_tables::cs.csisallocated(1) = true;
    model_tables::cs.csisallocated(2) = true;
    memory::csucmemalloc(errmes);
    EXPECT_EQ(memory::kymemwf.coeffmemalloc, 207.0F);
    EXPECT_EQ(memory::kymemwf.updatedcoeffmemalloc, 0.0F);

    // Real coefficient 3 (3 values) held, integer 4 (12 values) held with its updated values.
    model_tables::cs.csisallocated(3) = true;
    model_tables::cs.csisallocated(4) = true;
    model_tables::cs.csucisallocated(4) = true;
    memory::csucmemalloc(errmes);
    EXPECT_EQ(memory::kymemwf.coeffmemalloc, 207.0F + 12.0F + 48.0F);
    EXPECT_EQ(memory::kymemwf.updatedcoeffmemalloc, 48.0F);

    base::kybas1.usedoublec = true;  // reals in 8 bytes
    memory::csucmemalloc(errmes);
    EXPECT_EQ(memory::kymemwf.coeffmemalloc, 207.0F + 24.0F + 48.0F);

    model_tables::cs.cstp(3) = 'x';
    const auto stop = capture([&] { memory::csucmemalloc(errmes); });
    memory_test::expect_program_stop(stop, "CSUCMemAlloc", "E-Unexpected CSTP: x");
}

}  // namespace
