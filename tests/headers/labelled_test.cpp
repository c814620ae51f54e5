// Arrays written and read with their set and element labelling, slices of
// labelled headers, and the creation information.
#include <numeric>

#include "base/run_state.h"
#include "har_test_support.h"
#include "headers/creation_info.h"
#include "headers/counted_records.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_format.h"
#include "headers/header_interface.h"
#include "headers/labelled_arrays.h"

namespace {

using headers::dim15;
using headers::ones15;

// Extents that the list leaves out keep the value from ones15, so d15({3, 2}) is a 3 x 2 array
// whose other extents do not change the product of the dimensions. The list may hold at most 15
// values, because the copy has no bound of its own.
dim15 d15(std::initializer_list<std::int64_t> v) {
    dim15 d = ones15();
    std::copy(v.begin(), v.end(), d.begin());
    return d;
}

// Builds an element store: name number n starts at offset (n - 1) * len. With the default width of
// 12, "man" in {"agr", "man"} starts at offset 12, and the string is 24 characters long.
std::string names(std::initializer_list<const char*> list, std::size_t len = 12) {
    std::string s;
    for (const char* n : list) s += headers::fixed_width(n, len);
    return s;
}

// Labelling of an array over COM x REG (3 x 2).
headers::tphasetandeltinfo com_reg() {
    headers::tphasetandeltinfo se;
    se.coeffdimknown = se.setinfoknown = true;
    se.coeffdim = 2;
    se.csname = headers::fixed_width("flow", 40);
    se.setnames[0] = headers::fixed_width("COM", 40);
    se.setnames[1] = headers::fixed_width("REG", 40);
    se.argstatus = headers::fixed_width("kk", 15);
    // Element addresses count names in stel from 1. COM has its three names at 1 to 3, so REG
    // starts at 4 and uses 4 and 5.
    se.argelad[0] = 1;
    se.argelad[1] = 4;
    se.stel = names({"agr", "man", "ser", "north", "south"});
    // These three counts have to agree with stel: 5 names of 12 characters make 60. Adding a name
    // above means changing the last two as well.
    se.lenstringsinstel = 12;
    se.numstringsinstel = 5;
    se.totalsizestel = 60;
    return se;
}

class Labelled : public har_test::HarTest {
protected:
    // The base set-up runs first, so the value given here is the one in force when a test body
    // starts. Tests that need another value assign it themselves before they write.
    void SetUp() override {
        HarTest::SetUp();
        base::zvbas1_variables.writehav3char = "y";
    }
    std::string errmes;
    // Starts as 70 blanks, the width of the long name in a header's information record.
    std::string lname = std::string(70, ' ');
};

TEST_F(Labelled, ArraysRoundTripWithTheirLabelling) {
    // Numeric arrays of several shapes and types, each written with and
    // without labelling and read back into a vector at position 101.
    struct shape {
        const char* header;
        char type;
        dim15 dims;
        bool labelled;
    };
    // The arrays cover one, two and three dimensions. LONGNAME8 has nine characters, more than the
    // four of a short header name, so it takes the route on which the name is stored apart from
    // the key record.
    const std::vector<shape> shapes = {
        {"R1", 'r', d15({6}), false},        {"R3", 'r', d15({2, 3, 4}), false}, {"RL", 'r', d15({3, 2}), true},
        {"D2", 'd', d15({3, 2}), true},      {"I2", 'i', d15({3, 2}), true},    {"I1", 'i', d15({5}), false},
        {"LONGNAME8", 'r', d15({3, 2}), true},
    };
    open_new(20, "lab.har");
    // 24 values fill the largest shape, 2 x 3 x 4; smaller real shapes use the leading part. The
    // double and integer vectors hold 6, so no shape of those types may have more elements.
    std::vector<float> r(24);
    std::iota(r.begin(), r.end(), 1.0f);
    std::vector<double> d(6);
    std::iota(d.begin(), d.end(), 0.5);
    std::vector<std::int32_t> iv(6);
    std::iota(iv.begin(), iv.end(), 7);
    for (const shape& s : shapes) {
        // The three spans are attached every time, and the type letter raises exactly one flag.
        // The flag picks the source, since a call with none or two raised ends the run.
        headers::v3_source src;
        src.writefromsingle = s.type == 'r';
        src.singlearr = r;
        src.writefromdouble = s.type == 'd';
        src.doublearr = d;
        src.writefromint = s.type == 'i';
        src.intarr = iv;
        // The rank is the position of the last extent above 1: {6} gives 1, {3, 2} gives 2 and {2,
        // 3, 4} gives 3. An extent of 1 in the middle would still be counted.
        int nd = 0;
        for (int k = 0; k < 15; ++k) {
            if (s.dims[static_cast<std::size_t>(k)] > 1) nd = k + 1;
        }
        // Starting positions of one together with the full extents select the whole array, so
        // nothing is sliced here.
        headers::putv3haenossnc(20, s.header, nd, s.dims, src, false, false, ones15(), s.dims, s.labelled, com_reg(),
                                std::string("long ") + s.header, false, errmes);
    }
    close(20);

    open_old(21, "lab.har");
    for (const shape& s : shapes) {
        SCOPED_TRACE(s.header);
        std::int64_t n = 1;
        for (auto e : s.dims) n *= e;
        // The first 100 places are filler at -1, and the n values follow. For R3, n is 24 and the
        // vector has 124 places.
        std::vector<float> rv(static_cast<std::size_t>(100 + n), -1.0f);
        std::vector<double> dv(static_cast<std::size_t>(100 + n), -1.0);
        std::vector<std::int32_t> ivv(static_cast<std::size_t>(100 + n), -1);
        headers::v3_target t;
        t.readintosingle = s.type == 'r';
        t.singlearr = rv;
        // Positions count from 1, so 101 is index 100, the place that the loop below calls 100 + k
        // with k at 0.
        t.singlearrstpos = 101;
        t.readintodouble = s.type == 'd';
        t.doublearr = dv;
        t.doublearrstpos = 101;
        t.readintoint = s.type == 'i';
        t.intarr = ivv;
        t.intarrstpos = 101;
        headers::tphasetandeltinfo se;
        headers::tphabasicinfo basic;
        std::int32_t ndim = 0;
        // Blanked for each header, so that a name left from the previous read cannot satisfy the
        // check below.
        lname.assign(70, ' ');
        headers::getv3hace(21, s.header, s.dims, t, ones15(), s.dims, false, lname, ndim, true, se, basic, errmes);
        EXPECT_EQ(headers::trim_right(lname), std::string("long ") + s.header);
        for (std::int64_t k = 0; k < n; ++k) {
            const auto at = static_cast<std::size_t>(100 + k);
            if (s.type == 'r') {
                EXPECT_EQ(rv[at], r[static_cast<std::size_t>(k)]);
            } else if (s.type == 'd') {
                EXPECT_EQ(dv[at], d[static_cast<std::size_t>(k)]);
            } else {
                EXPECT_EQ(ivv[at], iv[static_cast<std::size_t>(k)]);
            }
        }
        // Index 99 lies just before the target position. It would change if the read started one
        // place too early.
        EXPECT_EQ(rv[99], -1.0f);
        // Version-1 integer headers ("2I") carry no labelling.
        const bool carries = s.labelled && s.type != 'i';
        // True for RL, D2 and LONGNAME8. I2 was written with labelling too, yet it must come back
        // without it.
        EXPECT_EQ(se.setinfoknown, carries);
        if (carries) {
            EXPECT_EQ(se.coeffdim, 2);
            EXPECT_EQ(headers::trim_right(se.setnames[1]), "REG");
            EXPECT_EQ(headers::trim_right(se.csname), "flow");
            EXPECT_EQ(se.argstatus.substr(0, 2), "kk");
            EXPECT_EQ(se.numstringsinstel, 5);
        }
    }
    close(21);
}

// Cuts a row and a column out of the far corner of a matrix, where a wrong stride or end position
// would show, and then checks strings whose length differs between memory and file.
TEST_F(Labelled, SlicesAtTheEdgesAndStringsCutToTheirLength) {
    // A 4 x 5 array; the last column and the last row written as headers.
    std::vector<float> a(20);
    // The first index runs fastest, so element (i, j) has the value i + 4 * (j - 1). Column 5 is
    // therefore 17 to 20, and row 4 is 4, 8, 12, 16, 20.
    std::iota(a.begin(), a.end(), 1.0f);
    std::string strings = names({"alpha-long", "beta-longer", "gamma-words"});
    open_new(20, "edge.har");
    headers::v3_source s;
    s.writefromsingle = true;
    s.singlearr = a;
    // The two vectors after the flags are the first position and the count in each dimension:
    // start at (1, 5) and take 4 x 1.
    headers::putv3haenossnc(20, "LCOL", 2, d15({4, 5}), s, false, false, d15({1, 5}), d15({4, 1}), false, {}, "col",
                            false, errmes);
    // Start at (4, 1) and take 1 x 5. The wanted values lie four apart in memory, so this slice
    // cannot be copied as one block.
    headers::putv3haenossnc(20, "LROW", 2, d15({4, 5}), s, false, false, d15({4, 1}), d15({1, 5}), false, {}, "row",
                            false, errmes);
    headers::v3_source c;
    c.writefromchar = true;
    c.chararr = strings;
    // Strings are 12 apart in memory, but 8 characters of each go to the file: "alpha-long" is
    // stored as "alpha-lo". The step through memory must stay 12, or the second string would start
    // in the wrong place.
    c.lenstringsinmemory = 12;
    c.lenstringstowrite = 8;
    c.charstpos = 5;  // no effect
    headers::putv3haenossnc(20, "STRS", 1, d15({3}), c, false, false, ones15(), d15({3}), false, {}, "strings", false,
                            errmes);
    close(20);

    open_old(21, "edge.har");
    // Five places serve both reads. The column fills four of them, and the zero in the fifth shows
    // that the read stops at its count.
    std::vector<float> out(5, 0.0f);
    std::int32_t ndim = 0;
    headers::tphasetandeltinfo se;
    headers::tphabasicinfo basic;
    headers::v3_target t;
    t.readintosingle = true;
    t.singlearr = out;
    headers::getv3hace(21, "LCOL", d15({4}), t, ones15(), d15({4}), false, lname, ndim, false, se, basic, errmes);
    EXPECT_EQ(out, (std::vector<float>{17, 18, 19, 20, 0}));
    // The header keeps the rank given when it was written, 2, although the caller reads it as a
    // vector of 4.
    EXPECT_EQ(ndim, 2);
    headers::getv3hace(21, "LROW", d15({1, 5}), t, ones15(), d15({1, 5}), false, lname, ndim, false, se, basic, errmes);
    EXPECT_EQ(out, (std::vector<float>{4, 8, 12, 16, 20}));

    // Strings of 8 read into strings of 12: characters 1 to 8 filled.
    std::string back(36, '*');
    headers::getv3cvc(21, "STRS", d15({3}), 1, 12, 7, 8, ones15(), d15({3}), false, lname, errmes, back);
    // The stars at characters 9 to 12 of each string show that the read leaves the rest of a
    // longer string as it was and does not fill it with blanks.
    EXPECT_EQ(back, "alpha-lo****beta-lon****gamma-wo****");
    close(21);
}

TEST_F(Labelled, MappedDimensionsAndCopyMode) {
    // A vector over a set of 5; the subset {2, 4, 5} is written through a map.
    std::vector<float> big = {10, 20, 30, 40, 50};
    headers::subset_maps m;
    // Dimension 1 goes through map number 1. Its entries start at position 1 of ssmp and name
    // places in the full set, so 2, 4, 5 pick 20, 40 and 50 out of big.
    m.nssmap[0] = 1;
    m.ssdecn = {1};
    m.ssmpst = {1};
    m.ssmp = {2, 4, 5};
    open_new(20, "map.har");
    headers::v3_source s;
    s.writefromsingle = true;
    s.singlearr = big;
    headers::putv3haessnc(20, "SUB", 1, d15({5}), s, false, false, ones15(), d15({3}), m, false, {}, "sub", false,
                          errmes);
    // Taken after SUB is written and while the unit is still open, so that the comparison further
    // down covers just the two copy calls.
    const std::string before = contents("map.har");

    // Copy mode writes nothing; "gaps" keeps the indices, "nogaps" packs.
    headers::v3_copy_targets copy;
    std::vector<double> target(6, 0.0);
    copy.copytooutarraydbl = true;
    copy.outarraydbl = target;
    // Counts from 1. With "nogaps" the three values from positions 2 to 4 of big go to places 2, 3
    // and 4 of the target, one after another.
    copy.outarraydblstartpos = 2;
    copy.copystyle = "nogaps";
    headers::putv3haess(20, "CPY", copy, 1, d15({5}), s, false, false, d15({2}), d15({3}), {}, false, {}, "", false,
                        errmes);
    EXPECT_EQ(target, (std::vector<double>{0, 20, 30, 40, 0, 0}));
    copy.copystyle = "gaps";
    // With "gaps" a value keeps its place in an array of these extents, laid out from the start
    // position. Source position 2 lands at 2 + 2 - 1 = 3, so the result sits one place further on
    // than the packed one.
    copy.outarraydims = d15({5});
    // Cleared so that values from the packed copy cannot be taken for output of the second call.
    std::fill(target.begin(), target.end(), 0.0);
    headers::putv3haess(20, "CPY", copy, 1, d15({5}), s, false, false, d15({2}), d15({3}), {}, false, {}, "", false,
                        errmes);
    EXPECT_EQ(target, (std::vector<double>{0, 0, 20, 30, 40, 0}));
    EXPECT_EQ(contents("map.har"), before);
    close(20);

    open_old(21, "map.har");
    std::vector<float> out(3);
    std::string lname2;
    std::int32_t ndim = 0;
    headers::tphasetandeltinfo se;
    headers::tphabasicinfo basic;
    headers::v3_target t;
    t.readintosingle = true;
    t.singlearr = out;
    headers::getv3hace(21, "SUB", d15({3}), t, ones15(), d15({3}), false, lname2, ndim, false, se, basic, errmes);
    // The subset was packed on writing, so the file holds a plain vector of 3 and no map is needed
    // to read it.
    EXPECT_EQ(out, (std::vector<float>{20, 40, 50}));
    close(21);
}

TEST_F(Labelled, DoubleArraysReachTheFileAsRealsWhenAsked) {
    // Both values are exact in single precision. That is why the comparison after the trip through
    // reals can ask for equality; a value such as 0.1 would come back changed.
    std::vector<double> d = {1.25, 2.5};
    open_new(20, "dbl.har");
    // Replaces the "y" from the fixture, and has to be set before the write because the form of
    // the header is chosen there.
    base::zvbas1_variables.writehav3char = "n";
    headers::putv3dv(20, "DBLS", 1, d15({2}), d, ones15(), d15({2}), "d", false, errmes);
    close(20);
    open_old(21, "dbl.har");
    headers::tphabasicinfo basic;
    headers::tphasetandeltinfo se;
    std::vector<double> back(2);
    headers::getv3dvc(21, "DBLS", d15({2}), back, 1, ones15(), d15({2}), false, lname, errmes);
    EXPECT_EQ(back, d);
    // Equal values alone would not show how they were stored, so the type recorded in the header
    // is checked as well.
    EXPECT_EQ(headers::get_header_info(21, base::str("DBLS")).data_type, 'r');
    close(21);
}

TEST_F(Labelled, OlderFlatLabellingRoundTrips) {
    std::vector<float> a = {1, 2, 3, 4, 5, 6};
    headers::old_setel_bits flat;
    flat.stknow = true;
    flat.acdim = 2;
    flat.csname = "flow";
    flat.rdstnm = {"COM", "REG"};
    flat.rdelst = {"k", "k"};
    // Addresses into stel counted from 1, as in the structured form: REG begins at the fourth
    // name.
    flat.rdelad = {1, 4};
    flat.elno = {0, 0};
    flat.stel = {"agr", "man", "ser", "north", "south"};
    for (auto& e : flat.stel) e = headers::fixed_width(e, 12);
    open_new(20, "flat.har");
    headers::put7re(20, "FLOW", a, d15({3, 2}), ones15(), d15({3, 2}), true, flat, "flows", false, errmes);
    close(20);

    open_old(21, "flat.har");
    std::vector<float> back(6);
    headers::v3_target t;
    t.readintosingle = true;
    t.singlearr = back;
    // The expected extents must match the 3 x 2 array that was written, with 1 in each unused
    // dimension.
    std::array<std::int32_t, 15> exp{};
    exp.fill(1);
    exp[0] = 3;
    exp[1] = 2;
    headers::tphabasicinfo basic;
    headers::tphasetandeltinfo se;
    headers::old_setel_bits got;
    // The caller sizes its stores beforehand. The width of the strings put here, 8, is the width
    // in which names come back, hence "COM" followed by five blanks below.
    got.rdstnm.assign(15, std::string(8, ' '));
    got.stel.assign(5, std::string(8, ' '));
    headers::grdivce(21, "FLOW", t, exp, false, lname, basic, se, true, got, "MMEL", errmes);
    EXPECT_EQ(back, a);
    EXPECT_EQ(got.acdim, 2);
    EXPECT_TRUE(got.stknow);
    EXPECT_EQ(got.rdstnm[0], "COM     ");
    EXPECT_EQ(got.rdelst[1], "k");
    // Number of elements of the second set: REG has north and south.
    EXPECT_EQ(got.stno[1], 2);
    EXPECT_EQ(got.rdelad[1], 4);
    EXPECT_EQ(got.stel[3], "north   ");
    // The element store holds every name blank-padded to the longest.
    EXPECT_EQ(se.lenstringsinstel, 5);
    // The width shrinks from the 12 used on writing to 5, the length of "north". The store is 25
    // characters, and the last two names touch because neither needs padding.
    EXPECT_EQ(se.stel, "agr  man  ser  northsouth");

    // One element name more than the caller's store holds.
    got.stel.assign(4, std::string(8, ' '));
    // Converts the labelling already read above again, so the smaller store is the only thing that
    // differs from the call that worked.
    const auto c = run_capture::capture([&] {
        headers::convhaseteltinfotooldbits(basic, se, 15, got, true, "MMEL", errmes);
    });
    // An assertion and not an expectation, because the next line reads through c.end.
    ASSERT_TRUE(c.end);
    EXPECT_NE(c.end->message.find("BadSizeConvToOld"), std::string::npos);
    close(21);
}

// Each call must end the run with its own message. No header X exists on the unit, so the read
// cases also show that the flags are checked before the header is looked up.
TEST_F(Labelled, WrongArgumentsStopTheRun) {
    std::vector<float> a(4);
    std::vector<double> d(4);
    open_new(20, "bad.har");
    headers::v3_source two;
    two.writefromsingle = two.writefromdouble = true;
    // Both spans are valid, so the two raised flags are the one thing wrong with this source.
    two.singlearr = a;
    two.doublearr = d;
    headers::v3_source none;
    headers::v3_target none_t;
    headers::v3_target both_t;
    both_t.readintosingle = both_t.readintodouble = true;
    std::int32_t nd = 0;
    headers::tphasetandeltinfo se;
    headers::tphabasicinfo basic;
    std::array<std::int32_t, 15> exp{};
    exp.fill(1);
    headers::old_setel_bits flat_out;
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { headers::putv3haenossnc(20, "X", 1, d15({4}), two, false, false, ones15(), d15({4}), false, {}, "",
                                       false, errmes); },
         "Multiple From arguments: rd  "},
        {[&] { headers::putv3haenossnc(20, "X", 1, d15({4}), none, false, false, ones15(), d15({4}), false, {}, "",
                                       false, errmes); },
         "Multiple From arguments:     "},
        {[&] { headers::getv3hace(20, "X", d15({4}), none_t, ones15(), d15({4}), false, lname, nd, false, se, basic,
                                  errmes); },
         "E-Problem with ReadInto logicals"},
        {[&] { headers::grdivce(20, "X", both_t, exp, false, lname, basic, se, false, flat_out,
                                "MMEL", errmes); },
         "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true"},
    };
    for (const auto& [action, message] : cases) {
        const auto c = run_capture::capture(action);
        ASSERT_TRUE(c.end) << message;
        // The expected text loses its trailing blanks first. The case with no flag raised is
        // therefore matched on the text up to the colon, and the case with two on the letters "rd"
        // after it.
        EXPECT_NE(c.end->message.find(headers::trim_right(message)), std::string::npos) << c.end->message;
    }
    close(20);
}

// A real header over COM x REG x YR (4 x 3 x 5) with element names.
class Slices : public Labelled {
protected:
    void SetUp() override {
        Labelled::SetUp();
        headers::tphasetandeltinfo se;
        se.coeffdimknown = se.setinfoknown = true;
        se.coeffdim = 3;
        se.setnames[0] = "COM";
        se.setnames[1] = "REG";
        se.setnames[2] = "YR";
        se.argstatus = headers::fixed_width("kkk", 15);
        // Names 1 to 4 belong to COM, 5 to 7 to REG and 8 to 12 to YR. Each start is the previous
        // one plus the size of the previous set: 1 + 4 = 5, 5 + 3 = 8.
        se.argelad = {1, 5, 8};
        se.stel = names({"c1", "c2", "c3", "c4", "r1", "r2", "r3", "y1", "y2", "y3", "y4", "y5"});
        se.lenstringsinstel = 12;
        se.numstringsinstel = 12;
        values.resize(60);
        // Element (i, j, k) holds i + 4 * (j - 1) + 12 * (k - 1), which gives each element its own
        // value and lets a test tell where a copied number came from.
        std::iota(values.begin(), values.end(), 1.0f);
        std::vector<std::int32_t> iv(4, 1);
        open_new(20, "slc.har");
        headers::v3_source s;
        s.writefromsingle = true;
        s.singlearr = values;
        headers::putv3haenossnc(20, "ABCD", 3, d15({4, 3, 5}), s, false, false, ones15(), d15({4, 3, 5}), true, se,
                                "cube", false, errmes);
        headers::v3_source i;
        // An integer header without labelling, there for the test that asks for a slice where none
        // can be named.
        i.writefromint = true;
        i.intarr = iv;
        headers::putv3haenossnc(20, "INTS", 1, d15({4}), i, false, false, ones15(), d15({4}), false, {}, "", false,
                                errmes);
        // The file is closed and opened again under another unit, so the tests read what reached
        // the disk and not what was held for writing.
        close(20);
        open_old(21, "slc.har");
    }
    void TearDown() override {
        // Unit 21 is released before the base class tidies up, in the reverse order of the set-up.
        close(21);
        Labelled::TearDown();
    }
    std::vector<float> values;
    std::int32_t slicedim = 0;
    bool ok = false;
    bool noroom = false;
    std::string mes = std::string(80, ' ');
    std::vector<std::int32_t> nels = std::vector<std::int32_t>(7, 0);
};

TEST_F(Slices, TheSliceOfAnElementIsCopiedInOrder) {
    std::vector<float> out(30, 0.0f);
    // The false after slicedim says that the dimension is not known. The element is then searched
    // for by name, without regard to case, and slicedim returns where it was found.
    headers::gtrslc(21, "ABCD", "R2", slicedim, false, out, 30, "OUT", 3, nels, lname, false, ok, noroom, mes, errmes);
    ASSERT_TRUE(ok) << mes;
    EXPECT_EQ(slicedim, 2);
    // The sliced dimension counts as 1 and keeps its place, so the seven extents still line up
    // with those of the header. Their product, 20, is the number of values copied.
    EXPECT_EQ(nels, (std::vector<std::int32_t>{4, 1, 5, 1, 1, 1, 1}));
    EXPECT_EQ(headers::trim_right(mes), "");
    for (int k = 1; k <= 5; ++k) {
        for (int j = 1; j <= 4; ++j) {
            // R2 is the second element of REG, which adds a fixed 4. For j = 1 and k = 2 the index
            // is 0 + 4 + 12 = 16, value 17, expected at out[6].
            const float want = values[static_cast<std::size_t>((j - 1) + 4 * 1 + 12 * (k - 1))];
            EXPECT_EQ(out[static_cast<std::size_t>(2 + (j - 1) + 4 * (k - 1))], want);
        }
    }
    // Output starts at position 3, so the place just before it has to stay zero.
    EXPECT_EQ(out[1], 0.0f);

    // Room for 19 values only: found, nothing copied.
    std::vector<float> small(19, -1.0f);
    headers::gtrslc(21, "ABCD", "r2", slicedim, false, small, 19, "OUT", 1, nels, lname, false, ok, noroom, mes,
                    errmes);
    // The slice needs 4 x 5 = 20 places. With 19 the call fails as a whole and noroom tells this
    // apart from an element that was not found.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(noroom);
    EXPECT_EQ(small, std::vector<float>(19, -1.0f));
}

TEST_F(Slices, MessagesInsteadOfStops) {
    std::vector<float> out(30);
    const auto msg = [&](std::string_view header, std::string_view element, bool know, std::int32_t dim) {
        // Set again before each call, since gtrslc also writes slicedim and a value from the
        // previous call would otherwise be passed in.
        slicedim = dim;
        headers::gtrslc(21, header, element, slicedim, know, out, 30, "OUT", 1, nels, lname, false, ok, noroom, mes,
                        errmes);
        EXPECT_FALSE(ok);
        return headers::trim_right(mes);
    };
    EXPECT_EQ(msg("INTS", "c1", false, 0), " Header must be numeric and contain full set and element labelling");
    // r2 exists, but in dimension 2. With the dimension given as known, the search stays inside
    // dimension 1.
    EXPECT_EQ(msg("ABCD", "r2", true, 1), " Slice element not found in header \"ABCD\".");
    EXPECT_EQ(msg("ABCD", "zz", false, 0), " Slice element not found in header \"ABCD\".");
    // A dimension beyond the three of the header gives the same message and does not end the run.
    EXPECT_EQ(msg("ABCD", "r2", true, 9), " Slice element not found in header \"ABCD\".");
}

TEST_F(Labelled, CreationInformationInEveryForm) {
    // Fixes the release text, so that the searches below have a known string to find. The setting
    // outlives the fixture, which is why the test clears it at its end.
    headers::set_creation_release_source([] { return std::string("<Release 9>"); });
    // Header form.
    open_new(20, "ci.har");
    headers::wrcref(20, "prog v1", "HEADER", errmes);
    close(20);
    open_old(21, "ci.har");
    // The form was written as "HEADER" and is asked for as "header": case does not matter. The
    // capture collects the terminal lines that are searched next.
    auto c = run_capture::capture([&] { headers::rcrepw(21, "header", true, 0, errmes); });
    ASSERT_FALSE(c.end);
    std::string all;
    for (const auto& l : c.terminal) all += l + "\n";
    EXPECT_NE(all.find("!    prog v1"), std::string::npos) << all;
    EXPECT_NE(all.find("!    <Release 9>"), std::string::npos) << all;
    EXPECT_NE(all.find("compiled with GFUnix.]"), std::string::npos) << all;
    close(21);

    // Unformatted form, and its older form with two texts.
    files::open_request s;
    s.name = path("ci.bin");
    s.status = files::open_status::replace;
    s.access = files::access_kind::sequential;
    s.form = files::form_kind::unformatted;
    ASSERT_EQ(files::open_unit(22, s), files::io_ok);
    headers::wrcref(22, "prog v2", "unformatted", errmes);
    // Reads on the unit that has just been written, with no rewind or reopening in between.
    c = run_capture::capture([&] { headers::rcrepw(22, "unformatted", true, 0, errmes); });
    ASSERT_FALSE(c.end);
    all.clear();
    for (const auto& l : c.terminal) all += l + "\n";
    EXPECT_NE(all.find("!    prog v2"), std::string::npos) << all;
    ASSERT_EQ(files::close_unit(22), files::io_ok);

    write_file("old.bin", har_test::frame("CREI") + har_test::frame("    " + headers::fixed_width("old prog", 70) +
                                                                     headers::fixed_width("old rel", 70)));
    s.name = path("old.bin");
    // The same request is used again with a new name. The status must change from replace, or
    // opening would discard the file built by hand just above.
    s.status = files::open_status::old_file;
    ASSERT_EQ(files::open_unit(23, s), files::io_ok);
    c = run_capture::capture([&] { headers::rcrepw(23, "unformatted", true, 0, errmes); });
    ASSERT_FALSE(c.end);
    all.clear();
    for (const auto& l : c.terminal) all += l + "\n";
    EXPECT_NE(all.find("created  by the program"), std::string::npos) << all;
    EXPECT_NE(all.find("old rel"), std::string::npos) << all;
    ASSERT_EQ(files::close_unit(23), files::io_ok);

    // A damaged record after "CREI" is a read failure.
    write_file("bad.bin", har_test::frame("CREI") + har_test::frame("    short"));
    // The second record holds nine characters, where the older form above has 4 + 70 + 70 = 144.
    s.name = path("bad.bin");
    ASSERT_EQ(files::open_unit(24, s), files::io_ok);
    c = run_capture::capture([&] { headers::rcrepw(24, "unformatted", false, 0, errmes); });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(headers::trim_right(c.end->message), "E--ERROR READING CREATION INFORMATION");
    ASSERT_EQ(files::close_unit(24), files::io_ok);

    // No information.
    write_file("none.bin", har_test::frame("ABCD"));
    s.name = path("none.bin");
    ASSERT_EQ(files::open_unit(25, s), files::io_ok);
    c = run_capture::capture([&] { headers::rcrepw(25, "unformatted", true, 0, errmes); });
    ASSERT_FALSE(c.end);
    // Taking the last line of an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(c.terminal.empty());
    EXPECT_NE(c.terminal.back().find("There is no CREATION information"), std::string::npos);
    ASSERT_EQ(files::close_unit(25), files::io_ok);
    headers::set_creation_release_source(nullptr);
}

}  // namespace

namespace {

TEST_F(Labelled, InconsistentSetInformationOnFileIsRefusedNamingFileAndHeader) {
    // Set COM is described with 3 names while the array has 2 rows.
    for (const char* policy : {"y", "a"}) {
        SCOPED_TRACE(policy);
        base::zvbas1_variables.writehav3char = policy;
        open_new(20, "bad.har");
        std::vector<float> v(4, 1.0f);
        headers::set_data_args a;
        // The span refers to v and owns nothing, so v must live until the header has been written.
        a.array = std::span<float>(v);
        a.data_dim = std::vector<std::int32_t>{2, 2};
        headers::set_header_data_obj(20, "BADS", "r", std::nullopt, a);
        headers::setel_description d;
        d.setnames = {"COM", "REG"};
        d.argstatus = {"k", "k"};
        d.elements = names({"agr", "man", "ser", "north", "south"});
        d.elemaddr = {1, 4};
        // This is the contradiction under test: 3 x 2 here against the data extents 2 x 2. The
        // names and addresses agree with the 3, so the description is consistent in itself.
        d.arraydims = {3, 2};
        d.elementnums = {0, 0};
        base::str key;
        headers::set_header_setel_info_via_hname(20, "BADS", d, key);
        // The key is filled by the call before and ties the set description to the DATA part, so
        // these two calls cannot change places.
        headers::add_header_friend(20, "BADS", base::str("DATA"), key);
        headers::write_header_to_file(20, "BADS");
        close(20);

        std::vector<float> out(4);
        headers::v3_target t;
        t.readintosingle = true;
        t.singlearr = out;
        headers::tphasetandeltinfo se;
        headers::tphabasicinfo basic;
        std::int32_t nd = 0;
        // Refused when the file is indexed or when the header is read.
        const auto c = run_capture::capture([&] {
            open_old(21, "bad.har");
            headers::getv3hace(21, "BADS", d15({2, 2}), t, ones15(), d15({2, 2}), false, lname, nd, true, se, basic,
                               errmes);
        });
        ASSERT_TRUE(c.end);
        EXPECT_EQ(c.end->exit_code, 1);
        std::string all;
        for (const auto& l : c.terminal) all += l + "\n";
        EXPECT_NE(all.find("bad.har"), std::string::npos) << all;
        EXPECT_NE(all.find("BADS"), std::string::npos) << all;
        // The exact wording is checked for "a" alone; for "y" the exit code, the file name and the
        // header name are enough.
        if (std::string(policy) == "a") {
            EXPECT_NE(c.end->message.find("Dim does not match set size"), std::string::npos) << c.end->message;
        }
        // The run was stopped part way through, so unit 21 may still be open. Units, header state
        // and run state are cleared before the next policy uses the same unit numbers and file
        // name.
        files::reset_units();
        headers::reset_headers_state();
        run_capture::reset_run();
    }
}

}  // namespace

namespace {

TEST_F(Labelled, TheLayerFillsEveryOpenerHook) {
    // Hooks left by an earlier test could hide one that the registration does not fill, so the
    // check starts from a reset.
    files::reset_file_hooks();
    headers::register_header_array_layer();
    const files::header_array_hooks& h = files::registered_header_array_hooks();
    EXPECT_TRUE(h.zvcvbf && h.zvlahtbf && h.rcrepw && h.zvflwt && h.create_har_file_index &&
                h.remove_har_file_index && h.clnwhf);
    files::reset_file_hooks();
}

}  // namespace
