// Byte layout of written headers, against records built by hand.
#include <numeric>

#include "har_test_support.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_format.h"

namespace {

using har_test::payload;
using har_test::records_of;

class Layout : public har_test::HarTest {};

headers::set_data_args with_dims(headers::memory_array a, std::vector<std::int32_t> dims,
                                 std::optional<std::int32_t> c_len = std::nullopt) {
    // c_len stays empty for numbers and for string objects; a plain span of characters needs it,
    // as the span itself does not tell where one string ends.
    headers::set_data_args s;
    s.array = a;
    s.data_dim = std::move(dims);
    s.c_len = c_len;
    return s;
}

std::string info_v1(const std::string& type, const std::string& storage, std::vector<std::int32_t> dims,
                    const std::string& lname = "") {
    // Four blanks, two characters of type, four of storage, a 70-character long name, the rank and
    // then the extents. For {10, 1} that makes 4 + 2 + 4 + 70 + 4 + 8 = 92 bytes.
    payload p;
    p.text("    ").text(type).text(storage).text(lname, 70).i4(static_cast<std::int32_t>(dims.size()));
    for (auto d : dims) p.i4(d);
    return p.bytes;
}

// The records that follow the key record of `key` in a version-3 header.
std::vector<std::string> after_key(const std::vector<std::string>& recs, const std::string& key) {
    // Stops at the first match, so a later header with the same key is reached by searching again
    // in the remainder. A missing key gives an empty list, which callers rule out by checking the
    // size before they index.
    for (std::size_t i = 0; i < recs.size(); ++i) {
        if (recs[i] == "    " + key) return std::vector<std::string>(recs.begin() + static_cast<long>(i) + 1, recs.end());
    }
    return {};
}

TEST(SliceRule, MatrixOf5000By3GivesSixSlicesInColumnOrder) {
    const std::int64_t d[2] = {5000, 3};
    // At most 3996 values go in a slice, so a column of 5000 splits into 3996 and 1004. Three
    // columns give six slices, and no slice spans two columns.
    const auto boxes = headers::compute_slices(d, headers::matrix_values_per_record);
    ASSERT_EQ(boxes.size(), 6u);
    const std::int64_t expect[6][4] = {{1, 3996, 1, 1}, {3997, 5000, 1, 1}, {1, 3996, 2, 2},
                                       {3997, 5000, 2, 2}, {1, 3996, 3, 3}, {3997, 5000, 3, 3}};
    for (std::size_t s = 0; s < 6; ++s) {
        EXPECT_EQ(boxes[s].lo[0], expect[s][0]);
        EXPECT_EQ(boxes[s].hi[0], expect[s][1]);
        EXPECT_EQ(boxes[s].lo[1], expect[s][2]);
        EXPECT_EQ(boxes[s].hi[1], expect[s][3]);
    }
    // Blocks of whole leading dimensions: 100 x 50 x 4 at 7996 a slice takes
    // 79 columns of 100 at a time along dimension 2.
    const std::int64_t d3[3] = {100, 50, 4};
    const auto b3 = headers::compute_slices(d3, headers::full_values_per_record);
    // All 50 columns fit, as 100 x 50 = 5000 is below 7996. Two levels of dimension 3 would need
    // 10000, so each level becomes a box of its own.
    ASSERT_EQ(b3.size(), 4u * 1u);
    EXPECT_EQ(b3[0].hi[1], 50);
    // No values still take one record, which is how an empty array keeps a place in the file.
    EXPECT_EQ(headers::records_for(0, 3996), 1);
    EXPECT_EQ(headers::records_for(7997, 7996), 2);
}

TEST_F(Layout, RealVectorOfTenIsOne2RRecordOfPayload72) {
    open_new(10, "v.har");
    std::vector<float> v(10);
    std::iota(v.begin(), v.end(), 1.0f);
    headers::set_header_data_obj(10, "AB", "r", std::nullopt, with_dims(std::span<float>(v), {10}));
    headers::write_header_to_file(10, "AB");
    close(10);
    const auto recs = records_of(contents("v.har"));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0], "AB  ");
    EXPECT_EQ(recs[1], info_v1("2R", "FULL", {10, 1}));
    payload data;
    data.text("    ").i4(1).i4(10).i4(1).i4(1).i4(10).i4(1).i4(1);
    for (float x : v) data.f4(x);
    // 4 blanks, 7 integers and 10 reals: 4 + 28 + 40 = 72.
    EXPECT_EQ(recs[2].size(), 72u);
    EXPECT_EQ(recs[2], data.bytes);
}

TEST_F(Layout, CharacterBlocksSplitAt29996Characters) {
    struct Case {
        int strings;
        std::vector<int> per_record;
    };
    // 29996 / 12 leaves room for 2499 whole strings, since a string is not split between records.
    // The other 501 go in a second record.
    for (const Case& c : {Case{3, {3}}, Case{3000, {2499, 501}}}) {
        // Both cases use unit 11 and the same file name, so what the first one left behind is
        // cleared.
        headers::reset_headers_state();
        files::reset_units();
        open_new(11, "c.har");
        std::string chars;
        for (int i = 0; i < c.strings; ++i) chars += headers::fixed_width("EL" + std::to_string(i), 12);
        headers::set_header_data_obj(11, "CH", "c", std::nullopt,
                                     with_dims(std::span<char>(chars.data(), chars.size()), {c.strings}, 12));
        headers::write_header_to_file(11, "CH");
        close(11);
        const auto recs = records_of(contents("c.har"));
        ASSERT_EQ(recs.size(), 2 + c.per_record.size());
        EXPECT_EQ(recs[1], info_v1("1C", "FULL", {c.strings, 12}));
        std::size_t at = 0;
        for (std::size_t r = 0; r < c.per_record.size(); ++r) {
            const int k = c.per_record[r];
            payload p;
            // The first number counts down the records still to come, this one included: 2, then
            // 1. After it come the total number of strings and the number in this record.
            p.text("    ").i4(static_cast<std::int32_t>(c.per_record.size() - r)).i4(c.strings).i4(k).text(chars.substr(at, 12 * static_cast<std::size_t>(k)));
            EXPECT_EQ(recs[2 + r], p.bytes);
            at += 12 * static_cast<std::size_t>(k);
        }
        if (c.strings == 3) {
            EXPECT_EQ(recs[2].size(), 52u);
        }
    }
}

TEST_F(Layout, EmptyStringsMakeOneRecordAndReadBack) {
    open_new(15, "e.har");
    std::vector<base::str> empty(3, base::str(""));
    headers::set_header_data_obj(15, "EM", "c", std::nullopt, with_dims(std::span<base::str>(empty), {3}));
    headers::write_header_to_file(15, "EM");
    close(15);
    const auto recs = records_of(contents("e.har"));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1], info_v1("1C", "FULL", {3, 0}));
    payload p;
    // Lengths of zero leave just the counts, 4 + 12 = 16 bytes, and no text after them.
    p.text("    ").i4(1).i4(3).i4(3);
    EXPECT_EQ(recs[2], p.bytes);
    open_old(16, "e.har");
    // Filled with "?" so that an untouched string cannot pass for an empty one that was read.
    std::vector<base::str> back(3, base::str("?"));
    headers::register_header_data_obj(16, "EM", std::nullopt, with_dims(std::span<base::str>(back), {3}));
    headers::read_header_data(16, "EM");
    for (const auto& b : back) EXPECT_EQ(b.chars(), "");
}

TEST_F(Layout, Version3HeaderHasFixedInfoRecordAndSplitsFullDataAt7996) {
    open_new(12, "v3.har");
    std::vector<float> v(10000, 2.5f);
    headers::set_header_data_obj(12, "LONGNAME1", "r", std::nullopt, with_dims(std::span<float>(v), {10000}));
    headers::write_header_to_file(12, "LONGNAME1");
    close(12);
    const auto recs = records_of(contents("v3.har"));
    EXPECT_EQ(recs[0], std::string("X\x80\x80\x80"));
    payload info;
    info.text("    V4Ver4").text(std::string(headers::v3_info_text), 70).i4(0);
    EXPECT_EQ(recs[1], info.bytes);
    // 4 blanks, 6 characters of version text, 70 of information text and one integer: 84 bytes.
    EXPECT_EQ(recs[1].size(), 84u);
    EXPECT_EQ(recs.back(), "    END ");
    const auto data = after_key(recs, "DATA");
    ASSERT_GE(data.size(), 4u);
    payload sub;
    sub.text("        rtFULLDATA      ").i4(1).i4(10000);
    EXPECT_EQ(data[0], sub.bytes);
    payload friends;
    friends.text("        ").i4(0);
    EXPECT_EQ(data[1], friends.bytes);
    // Records left, values in this record and the position of the first value, counted from 1. The
    // second record starts at 7996 + 1 = 7997 and carries the remaining 2004.
    const std::int64_t expect[2][3] = {{2, 7996, 1}, {1, 2004, 7997}};
    for (int r = 0; r < 2; ++r) {
        payload p;
        p.text("        ").i8(expect[r][0]).i8(expect[r][1]).i8(expect[r][2]);
        for (std::int64_t k = 0; k < expect[r][1]; ++k) p.f4(2.5f);
        EXPECT_EQ(data[2 + static_cast<std::size_t>(r)], p.bytes) << "record " << r;
    }
    // The full name travels in the HNAM subheader as one 9-character string.
    const auto hnam = after_key(recs, "HNAM");
    ASSERT_GE(hnam.size(), 3u);
    payload hsub;
    // Characters are stored with rank 2: the string length, 9, comes first and the number of
    // strings, 1, second.
    hsub.text("        ctFULLHeaderName").i4(2).i4(9).i4(1);
    EXPECT_EQ(hnam[0], hsub.bytes);
    payload hdata;
    hdata.text("        ").i8(1).i8(1).i8(1).i4(9).text("LONGNAME1");
    EXPECT_EQ(hnam[2], hdata.bytes);
}

TEST_F(Layout, SparseBlocksStoreOnlyNonZeros) {
    open_new(13, "s.har");
    std::vector<double> zeros(10, 0.0);
    headers::set_header_data_obj(13, "ZZ", "d", std::nullopt, with_dims(std::span<double>(zeros), {10}));
    std::vector<double> some(10, 0.0);
    some[2] = 1.5;
    some[7] = -2.0;
    headers::set_header_data_obj(13, "YY", "d", std::nullopt, with_dims(std::span<double>(some), {10}));
    headers::write_header_to_file(13, "ZZ");
    headers::write_header_to_file(13, "YY");
    close(13);
    const auto recs = records_of(contents("s.har"));
    auto zz = after_key(recs, "DATA");
    ASSERT_GE(zz.size(), 3u);
    // Skips the eight leading blanks to reach the type and storage letters.
    EXPECT_EQ(zz[0].substr(8, 6), "dtSPSE");
    payload empty;
    empty.text("        ").i8(1).i8(0).i8(1);
    // A count of zero leaves the bare prefix: 8 blanks and three 8-byte integers, 32 bytes. The
    // record is still written, so a reader finds one even for an array of zeros.
    EXPECT_EQ(zz[2], empty.bytes);
    EXPECT_EQ(zz[2].size(), 32u);
    // The second header: positions 3 and 8, then the two values.
    std::vector<std::string> rest(zz.begin() + 3, zz.end());
    auto yy = after_key(rest, "DATA");
    ASSERT_GE(yy.size(), 3u);
    payload p;
    // Indices 2 and 7 in memory are positions 3 and 8 on file. All positions come before all
    // values, not in pairs.
    p.text("        ").i8(1).i8(2).i8(1).i8(3).i8(8).f8(1.5).f8(-2.0);
    EXPECT_EQ(yy[2], p.bytes);
}

TEST_F(Layout, SymbolicNameMakesAnREHeaderWithAnEmptySetElementRecord) {
    open_new(14, "re.har");
    std::vector<float> m = {1, 2, 3, 4, 5, 6};
    headers::set_header_data_obj(14, "MAT", "r", std::nullopt, with_dims(std::span<float>(m), {2, 3}));
    base::str key;
    headers::set_header_lname_via_hname(14, "MAT", "A matrix", key);
    // The key must be attached before the next call, because the symbolic name writes its own key
    // into the same variable.
    headers::add_header_friend(14, "MAT", base::str("DATA"), key);
    headers::set_header_sname_via_hname(14, "MAT", "COEF", key);
    headers::add_header_friend(14, "MAT", base::str("DATA"), key);
    headers::write_header_to_file(14, "MAT");
    close(14);
    const auto recs = records_of(contents("re.har"));
    ASSERT_EQ(recs.size(), 6u);
    // The 2 x 3 matrix is recorded with seven extents, the unused ones being 1.
    EXPECT_EQ(recs[1], info_v1("RE", "FULL", {2, 3, 1, 1, 1, 1, 1}, "A matrix"));
    payload se;
    se.text("    ").i4(0).i4(0).i4(0).text("COEF", 12).i4(0).i4(0);
    EXPECT_EQ(recs[2], se.bytes);
    payload first;
    // 3 is the number of records left, this one included, and the next two records carry 2 and 1.
    // Then come the rank, 7, and the seven extents.
    first.text("    ").i4(3).i4(7).i4(2).i4(3).i4(1).i4(1).i4(1).i4(1).i4(1);
    EXPECT_EQ(recs[3], first.bytes);
    payload pos;
    // After the countdown come the first and last position for each dimension: 1 to 2, 1 to 3, and
    // 1 to 1 for the five unused ones.
    pos.text("    ").i4(2).i4(1).i4(2).i4(1).i4(3);
    for (int k = 0; k < 5; ++k) pos.i4(1).i4(1);
    EXPECT_EQ(recs[4], pos.bytes);
    payload vals;
    vals.text("    ").i4(1);
    for (float x : m) vals.f4(x);
    EXPECT_EQ(recs[5], vals.bytes);
}

}  // namespace
