// Positions over argument subsets: kytricss gathering a selection of a big
// array into a vector and scattering it back, through subset maps and
// intertemporal offsets, with its argument checks; fhdfor's positions.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "text_data/subset_positions.h"
#include "tests/base/run_capture.h"

namespace subset_positions_test {

using text_data::tricss_big_array;
using text_data::tricss_dims;
using text_data::tricss_subsets;
using text_data::tricss_vectors;

// Extents that are not given become 1. They then leave products unchanged, and as start positions
// they mean the first element, so dims({}) starts each dimension at its beginning. The list must
// not be longer than tricss_dims.
tricss_dims dims(std::initializer_list<std::int64_t> v) {
    tricss_dims d;
    d.fill(1);
    std::copy(v.begin(), v.end(), d.begin());
    return d;
}

// A test fills the members and then runs call, which hands them all to kytricss. Action "f" moves
// the selection from the big array into the vector, and "t" moves it back. The vector and the big
// array are views of storage held by the fixture or the test, so results are read from out and
// values directly.
class SubsetPositions : public run_capture::RunTest {
public:  // the table of bad cases sets the members up
    // 4-byte big array over big extents, values 1, 2, 3, ... in order.
    void big_of(std::initializer_list<std::int64_t> extents) {
        bigdims = dims(extents);
        std::int64_t n = 1;
        for (std::int64_t e : bigdims) n *= e;
        // Resizing can move the storage, so the view in big is set again afterwards. Any view of
        // values taken before this call must be renewed.
        values.resize(static_cast<std::size_t>(n));
        // Each value equals its own position counted from 1, with the first index running fastest.
        // An expected result thus names the element it came from: 4 in a 2 x 3 array is (2,2).
        std::iota(values.begin(), values.end(), 1.0f);
        // Clears the flags of an earlier array type, because exactly one type may be switched on
        // per call.
        big = {};
        big.usesinglearr = true;
        big.singlearr = values;
    }
    run_capture::Captured call(std::string_view act, std::int32_t ndims, const tricss_dims& small,
                               const tricss_dims& starts = dims({})) {
        return run_capture::capture(
            [&] { text_data::kytricss(act, ndims, vec, small, big, bigdims, starts, maps, errmes); });
    }
    // Compares whole lines, so the leading blanks of a terminal line belong to the expected text.
    static bool has_line(const run_capture::Captured& c, const std::string& text) {
        for (const std::string& l : c.terminal)
            if (l == text) return true;
        return false;
    }

    std::vector<float> values;
    tricss_big_array big;
    tricss_dims bigdims{};
    tricss_vectors vec;
    tricss_subsets maps;
    // No big array here holds -1, so an entry that is still -1 was not written.
    std::vector<float> out = std::vector<float>(12, -1.0f);
    std::string errmes;
};

TEST_F(SubsetPositions, WholeArrayInItsOwnOrderAndBack) {
    big_of({2, 3});
    vec.svect = out;
    ASSERT_FALSE(call("f", 2, dims({2, 3})).end);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // The vector may be longer than the selection; what lies behind it stays as it was.
    EXPECT_EQ(out[6], -1.0f);

    // A value that the array does not hold yet, so the way back has to change all six elements to
    // pass.
    std::fill(out.begin(), out.begin() + 6, 9.0f);
    ASSERT_FALSE(call("t", 2, dims({2, 3})).end);
    EXPECT_EQ(values, std::vector<float>(6, 9.0f));
}

TEST_F(SubsetPositions, SingleElementSelectsOneIndex) {
    big_of({2, 3});
    vec.svect = out;
    // column 2 of a 2 x 3 array: components 3 and 4
    ASSERT_FALSE(call("f", 2, dims({2, 1}), dims({1, 2})).end);
    // An extent of 1 with start 2 fixes the second index at 2: 1 + (2-1)*2 = 3 is the first
    // element taken.
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[1], 4.0f);
    // row 2: components 2, 4, 6
    ASSERT_FALSE(call("f", 2, dims({1, 3}), dims({2, 1})).end);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), (std::vector<float>{2, 4, 6}));
}

TEST_F(SubsetPositions, ChainOfTwoSubsetMapsAndAnIntertemporalOffset) {
    // dimension 1: big set of 5; MID = elements 1, 3, 5 of it (map at
    // ssmp(1..3)); SMALL = elements 2, 3 of MID (map at ssmp(4..5)); so SMALL
    // is at 3 and 5 of the big set.
    // dimension 2: big set of 4; an intertemporal subset (number 2) at offset 2.
    big_of({5, 4});
    const std::vector<std::int64_t> ssmp = {1, 3, 5, 2, 3};
    // The entries are used up in order over the dimensions. The first two are offsets into ssmp
    // for dimension 1, with the innermost map first: element 1 goes through ssmp(3+1) = 2 and then
    // ssmp(0+2) = 3. The third belongs to dimension 2 and is the number of an intertemporal
    // subset, not an offset.
    const std::vector<std::int64_t> ssmpsk = {3, 0, 2};
    // Offsets by subset number: number 2 adds 2, so elements 1 and 2 land on 3 and 4 of the big
    // set.
    const std::vector<std::int64_t> ssios = {0, 2};
    maps.ssmp = ssmp;
    maps.ssmpsk = ssmpsk;
    maps.ssios = ssios;
    // A positive count says how many maps to go through; -1 marks an intertemporal subset, which
    // takes one entry of ssmpsk.
    maps.nssmap[0] = 2;
    maps.nssmap[1] = -1;
    vec.svect = out;
    ASSERT_FALSE(call("f", 2, dims({2, 2})).end);
    // (3,3), (5,3), (3,4), (5,4) of a 5 x 4 array: 13, 15, 18, 20
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 4), (std::vector<float>{13, 15, 18, 20}));

    const std::vector<float> before = values;
    out[0] = -7;
    ASSERT_FALSE(call("t", 2, dims({2, 2})).end);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Index 12 is position 13, the target of out[0]. The other three selected elements get
        // their own values back, and those outside the selection must not be touched.
        EXPECT_EQ(values[k], k == 12 ? -7.0f : before[k]) << k;
    }
}

TEST_F(SubsetPositions, ThreeDimensionsWithAFixedElementAndASubset) {
    // 2 x 3 x 4: the whole of dimension 1, element 3 of dimension 2, and
    // elements 2 and 4 of dimension 3: components i + 4 + (k-1)*6
    big_of({2, 3, 4});
    const std::vector<std::int64_t> ssmp = {2, 4};
    // Dimensions 1 and 2 use no map and take no entry, so the first entry here already belongs to
    // dimension 3.
    const std::vector<std::int64_t> ssmpsk = {0};
    maps.ssmp = ssmp;
    maps.ssmpsk = ssmpsk;
    maps.nssmap[2] = 1;
    vec.svect = out;
    ASSERT_FALSE(call("f", 3, dims({2, 1, 2}), dims({1, 3, 1})).end);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 5), (std::vector<float>{11, 12, 23, 24, -1}));
}

TEST_F(SubsetPositions, RealsWidenAndNarrowBetweenFourAndEightBytes) {
    // 0.1 has no exact binary form and so shows the rounding to 4 bytes; 2.25 is exact and must
    // come through unchanged.
    std::vector<double> d = {0.1, 1.5, 2.25};
    big = {};
    big.usedoublearr = true;
    big.doublearr = d;
    bigdims = dims({3});
    vec.svect = out;
    ASSERT_FALSE(call("f", 1, dims({3})).end);
    EXPECT_EQ(out[0], static_cast<float>(0.1));
    EXPECT_EQ(out[2], 2.25f);
    out[1] = 0.1f;
    ASSERT_FALSE(call("t", 1, dims({3})).end);
    // Widening does not bring back lost digits: the result is the 4-byte 0.1 as a double, not the
    // double 0.1.
    EXPECT_EQ(d[1], static_cast<double>(0.1f));

    big_of({3});
    std::vector<double> wide(3);
    // The vector svect is still set from above; this flag is what sends the values to the 8-byte
    // vector instead.
    vec.usesdvect = true;
    vec.sdvect = wide;
    ASSERT_FALSE(call("f", 1, dims({3})).end);
    EXPECT_EQ(wide, (std::vector<double>{1, 2, 3}));
}

TEST_F(SubsetPositions, IntegersAndStringParts) {
    std::vector<std::int32_t> ints = {5, 6, 7, 8};
    std::vector<std::int32_t> ivec(2);
    big = {};
    big.useintarr = true;
    big.intarr = ints;
    bigdims = dims({4});
    vec.sivect = ivec;
    ASSERT_FALSE(call("f", 1, dims({1}), dims({3})).end);
    EXPECT_EQ(ivec[0], 7);

    // strings of 4 characters; characters 2 and 3 of strings 2 and 3 move
    std::string chars = "abcdefghijkl";
    std::string part(4, '.');
    big = {};
    big.usechararr = true;
    // Character p of string s is at (s-1)*4 + p, so strings 2 and 3 give positions 6, 7, 10 and
    // 11: "fg" and "jk". The vector holds just these parts, packed without gaps.
    big.chararr = chars;
    big.lenstringsinmemory = 4;
    big.charstpos = 2;
    big.lenstringstotransfer = 2;
    bigdims = dims({3});
    const std::vector<std::int64_t> ssmp = {2, 3};
    const std::vector<std::int64_t> ssmpsk = {0};
    maps.ssmp = ssmp;
    maps.ssmpsk = ssmpsk;
    maps.nssmap[0] = 1;
    vec.scvect = part;
    ASSERT_FALSE(call("f", 1, dims({2})).end);
    EXPECT_EQ(part, "fgjk");
    part = "WXYZ";
    ASSERT_FALSE(call("t", 1, dims({2})).end);
    // Only the chosen characters change: "efgh" becomes "eWXh" and "ijkl" becomes "iYZl".
    EXPECT_EQ(chars, "abcdeWXhiYZl");
}

TEST_F(SubsetPositions, ArgumentErrorsStopBeforeAnythingMoves) {
    struct bad_case {
        std::string name;
        std::function<void(SubsetPositions&)> setup;
        std::string act;
        std::int32_t ndims;
        tricss_dims small, starts;
        std::string message;
    };
    const std::vector<std::int64_t> ssmp = {1, 3, 9};
    const std::vector<std::int64_t> one_step = {0};
    const std::vector<std::int64_t> far_step = {3};
    const std::vector<std::int64_t> subset_no = {3};
    const std::vector<std::int64_t> ssios = {0, 1};
    // The case "start with an extent" would fit, as 2 + 2 - 1 = 3, but a start other than 1 is
    // accepted only with an extent of 1.
    const std::vector<bad_case> cases = {
        {"no big array", [](SubsetPositions& t) { t.big.usesinglearr = false; }, "f", 2, dims({2, 3}), dims({}),
         "E-Logicals problem"},
        {"two big arrays", [](SubsetPositions& t) { t.big.useintarr = true; }, "f", 2, dims({2, 3}), dims({}),
         "E-Logicals problem"},
        {"past the big dimension", [](SubsetPositions&) {}, "f", 2, dims({1, 1}), dims({1, 4}), "E-BS,DS,DB problem"},
        {"start with an extent", [](SubsetPositions&) {}, "f", 2, dims({1, 2}), dims({1, 2}), "E-BS,DS problem"},
        {"unknown action", [](SubsetPositions&) {}, "x", 2, dims({2, 3}), dims({}), "E-ACT problem"},
        {"ten dimensions", [](SubsetPositions&) {}, "f", 10, dims({2, 3}), dims({}),
         "E-Not implemented for BigNumDims>9"},
        {"vector too short, no parameter", [](SubsetPositions& t) { t.vec.svect = std::span<float>(t.out).first(5); },
         "f", 2, dims({2, 3}), dims({}), "E-DSVECT/DSIVECT/DSCVECT problem"},
        {"map past the map store",
         [&](SubsetPositions& t) {
             t.maps.ssmp = ssmp;
             // An offset of 3 puts the first lookup at ssmp(4), while the store has 3 entries.
             t.maps.ssmpsk = far_step;
             t.maps.nssmap[1] = 1;
         },
         "t", 2, dims({2, 2}), dims({}), "E-Subset map position outside the map store"},
        {"map value past the big dimension",
         [&](SubsetPositions& t) {
             t.maps.ssmp = ssmp;
             // Elements 1 and 2 map to 1 and 3, which are valid; the third maps to 9 in a
             // dimension of 3.
             t.maps.ssmpsk = one_step;
             t.maps.nssmap[1] = 1;
         },
         "t", 2, dims({2, 3}), dims({}), "E-Position through a subset map outside the big array"},
        {"steps beyond the step list",
         [&](SubsetPositions& t) {
             t.maps.ssmp = ssmp;
             t.maps.ssmpsk = one_step;
             t.maps.nssmap[0] = 1;
             // Two dimensions with one map each need two entries, but one_step has just one.
             t.maps.nssmap[1] = 1;
         },
         "t", 2, dims({1, 2}), dims({}), "E-Subset steps beyond the length of SSMPSK"},
        {"intertemporal subset unknown",
         [&](SubsetPositions& t) {
             // Asks for subset number 3 where ssios lists two.
             t.maps.ssmpsk = subset_no;
             t.maps.ssios = ssios;
             t.maps.nssmap[1] = -1;
         },
         "t", 2, dims({2, 2}), dims({}), "E-Intertemporal subset number out of range"},
        {"array shorter than its extents",
         [](SubsetPositions& t) { t.big.singlearr = std::span<float>(t.values).first(5); }, "t", 2,
         dims({2, 3}), dims({}), "E-Position outside the big array"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        big_of({2, 3});
        vec = {};
        vec.svect = out;
        maps = {};
        // Runs after the members are back at a valid 2 x 3 setup, so each case spoils just what it
        // is about.
        c.setup(*this);
        const std::vector<float> before = values;
        const run_capture::Captured got = call(c.act, c.ndims, c.small, c.starts);
        ASSERT_TRUE(got.end);
        EXPECT_EQ(got.end->exit_code, 4);
        EXPECT_EQ(got.end->message, c.message);
        // This matters for the "t" cases: out holds -1, so a single early store would show. In the
        // last case five positions are good and the sixth fails, yet none of the five may have
        // been written.
        EXPECT_EQ(values, before);
        run_capture::reset_run();
    }
}

TEST_F(SubsetPositions, IntertemporalOffsetBeyondTheBigSetStops) {
    big_of({4});
    const std::vector<std::int64_t> ssmpsk = {1};
    const std::vector<std::int64_t> ssios = {2};
    maps.ssmpsk = ssmpsk;
    maps.ssios = ssios;
    maps.nssmap[0] = -1;
    vec.svect = out;
    ASSERT_FALSE(call("f", 1, dims({2})).end);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[1], 4.0f);
    // Element 3 with offset 2 would be 5 in a set of 4. The vector has room for 12, so it is not
    // the cause of the stop.
    const auto got = call("f", 1, dims({3}));
    ASSERT_TRUE(got.end);
    EXPECT_EQ(got.end->message, "E-Position through a subset map outside the big array");
}

TEST_F(SubsetPositions, VectorOneShortForANamedParameter) {
    big_of({2, 3});
    vec.svect = std::span<float>(out).first(5);
    // The name changes how a short vector is reported: instead of the general vector message, the
    // stop names the parameter and the size it needs.
    vec.dname = "MMXVEC";
    const auto got = call("f", 2, dims({2, 3}));
    ASSERT_TRUE(got.end);
    EXPECT_EQ(got.end->message, "E-Parameter value problem");
    EXPECT_TRUE(has_line(got, " SIZE=6, RelevantSize=5"));
    EXPECT_TRUE(has_line(got, "  (Parameter problem with 'MMXVEC'.)"));
    EXPECT_TRUE(has_line(got, "  (Current value is 5 but should be at least 6.)"));
}

TEST_F(SubsetPositions, FhdforPositions) {
    std::array<std::int32_t, 10> i{};
    std::array<std::int32_t, 10> m{};
    i.fill(1);
    m.fill(1);
    // With no dimensions the position is 1, the first one.
    EXPECT_EQ(text_data::fhdfor(0, i, m, errmes), 1);
    i[0] = 3;
    m[0] = 4;
    i[1] = 2;
    EXPECT_EQ(text_data::fhdfor(2, i, m, errmes), 7);
    // With one dimension the position is the index itself; neither the second index nor a size
    // enters.
    EXPECT_EQ(text_data::fhdfor(1, i, m, errmes), 3);
    // 3 + (2-1)*4 + (5-1)*4*6 = 103; the last size never enters
    m[1] = 6;
    i[2] = 5;
    m[2] = -99;
    EXPECT_EQ(text_data::fhdfor(3, i, m, errmes), 103);
    // the largest 4-byte position, and one beyond it
    std::array<std::int32_t, 10> bi{};
    std::array<std::int32_t, 10> bm{};
    bi.fill(1);
    bm.fill(1);
    bm[0] = 65536;
    bi[1] = 32768;
    bi[0] = 65535;
    // 65535 + 32767 * 65536 is exactly 2147483647; raising the first index by one leaves the
    // range.
    EXPECT_EQ(text_data::fhdfor(2, bi, bm, errmes), 2147483647);
    bi[0] = 65536;
    auto got = run_capture::capture([&] { text_data::fhdfor(2, bi, bm, errmes); });
    ASSERT_TRUE(got.end);
    EXPECT_EQ(got.end->exit_code, 4);
    EXPECT_EQ(got.end->message, "E-Position beyond the 4-byte range");
    run_capture::reset_run();
    // strides that overflow 8 bytes while the later indices are 1 do no harm;
    // a later index above 1 does
    bm.fill(2000000000);
    bi.fill(1);
    EXPECT_EQ(text_data::fhdfor(10, bi, bm, errmes), 1);
    // The last index now counts the product of nine sizes of 2000000000 once, far beyond 8 bytes,
    // and the call must stop instead of returning a wrapped number.
    bi[9] = 2;
    got = run_capture::capture([&] { text_data::fhdfor(10, bi, bm, errmes); });
    ASSERT_TRUE(got.end);
    EXPECT_EQ(got.end->message, "E-Position beyond the 4-byte range");
    run_capture::reset_run();

    // The arrays hold 10 entries, so a count of 11 must be turned away before they are read.
    got = run_capture::capture([&] { text_data::fhdfor(11, i, m, errmes); });
    ASSERT_TRUE(got.end);
    EXPECT_EQ(got.end->message, "E-NOT YET IMPLEMENTED");
    EXPECT_TRUE(has_line(got, "  Not implemented for N = 11."));
}

}  // namespace subset_positions_test
