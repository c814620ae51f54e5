// The file index: order, positions, duplicates, long names, transfers.
#include <algorithm>

#include "base/run_state.h"
#include "base/run_switches.h"
#include "har_test_support.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_format.h"

namespace {

class FileIndex : public har_test::HarTest {
protected:
    std::vector<float> data = {1, 2, 3, 4};
    void write_real(int unit, const std::string& name, float first = 1) {
        data[0] = first;
        headers::set_data_args a;
        a.array = std::span<float>(data);
        a.data_dim = std::vector<std::int32_t>{4};
        headers::set_header_data_obj(unit, name, "r", std::nullopt, a);
        headers::write_header_to_file(unit, name);
    }
    float read_first(int unit, const std::string& name) {
        std::vector<float> back(4);
        headers::set_data_args a;
        a.array = std::span<float>(back);
        a.data_dim = std::vector<std::int32_t>{4};
        headers::register_header_data_obj(unit, name, std::nullopt, a);
        headers::read_header_data(unit, name);
        return back[0];
    }
    std::vector<std::string> names(int unit) {
        std::vector<base::str> keys;
        headers::get_headers_on_file(unit, keys);
        std::vector<std::string> out;
        for (const auto& k : keys) out.push_back(k.chars());
        return out;
    }
};

TEST_F(FileIndex, ManyHeadersKeepFileOrderAndPositions) {
    open_new(30, "many.har");
    std::vector<std::string> expect;
    std::vector<std::int64_t> positions;
    for (int k = 0; k < 300; ++k) {
        const std::string name = (k % 7 == 0) ? "LONGNAME" + std::to_string(k) : "H" + std::to_string(k);
        expect.push_back(name);
        write_real(30, name, static_cast<float>(k));
        std::int64_t pos = 0;
        ASSERT_TRUE(headers::file_has_header(30, name, std::nullopt, &pos));
        positions.push_back(pos);
    }
    close(30);
    open_old(31, "many.har");
    EXPECT_EQ(names(31), expect);
    for (int k = 0; k < 300; k += 37) {
        std::int64_t pos = 0;
        ASSERT_TRUE(headers::file_has_header(31, expect[static_cast<std::size_t>(k)], std::nullopt, &pos));
        EXPECT_EQ(pos, positions[static_cast<std::size_t>(k)]);
        EXPECT_EQ(read_first(31, expect[static_cast<std::size_t>(k)]), static_cast<float>(k));
    }
    std::int64_t pos = 7;
    EXPECT_FALSE(headers::file_has_header(31, "NONE", std::nullopt, &pos));
    EXPECT_EQ(pos, 0);
    EXPECT_TRUE(headers::file_has_header(31, "h1"));
}

TEST_F(FileIndex, EmptyFileAndReopeningAUnit) {
    write_file("empty.har", "");
    open_old(32, "empty.har");
    EXPECT_TRUE(names(32).empty());
    close(32);
    headers::remove_har_file_index(99);  // never indexed: nothing happens
    open_new(32, "one.har");
    write_real(32, "ONE");
    close(32);
    open_old(32, "one.har");
    EXPECT_EQ(names(32), std::vector<std::string>{"ONE"});
}

TEST_F(FileIndex, ALaterHeaderOfTheSameNameReplacesTheEarlierOne) {
    // A file holding ABCD, EFGH, abcd: the policy warns, and the index keeps
    // two keys, the first one now the third header.
    char dupfat = 'w', dupocc = 'n';
    int dupun = 0;
    std::string errmes(base::llerrmes, ' ');
    base::zvdphs('s', dupfat, dupocc, dupun, errmes);
    open_new(33, "dup.har");
    write_real(33, "ABCD", 1);
    write_real(33, "EFGH", 2);
    const auto out = run_capture::capture([&] { write_real(33, "abcd", 3); });
    EXPECT_FALSE(out.end);
    ASSERT_FALSE(out.terminal.empty());
    EXPECT_NE(out.terminal[0].find("%%WARNING. Header 'abcd' is written more than once"), std::string::npos);
    close(33);
    open_old(34, "dup.har");
    EXPECT_EQ(names(34), (std::vector<std::string>{"ABCD", "EFGH"}));
    EXPECT_EQ(read_first(34, "ABCD"), 3.0f);
}

TEST_F(FileIndex, DuplicateHeaderUnderDeletePolicyStopsTheRun) {
    char dupfat = 'd', dupocc = 'n';
    int dupun = 0;
    std::string errmes(base::llerrmes, ' ');
    base::zvdphs('s', dupfat, dupocc, dupun, errmes);
    open_new(35, "dup.har");
    write_real(35, "ABCD");
    const std::int64_t size = headers::unit_file_size(35);
    const auto out = run_capture::capture([&] { write_real(35, "ABCD"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Duplicate headers");
    close(35);
    EXPECT_EQ(static_cast<std::int64_t>(contents("dup.har").size()), size);
}

TEST_F(FileIndex, LongNamesGetGeneratedNamesOnFile) {
    open_new(36, "long.har");
    headers::header_index_ref h;
    headers::get_header_index(36, "LONGNAME1", h, true);
    EXPECT_EQ(h->header_name.chars(), std::string("X\x80\x80\x80"));
    headers::header_index_ref same;
    headers::get_header_index(36, "longname1", same, false);
    EXPECT_EQ(same, h);
    const auto out = run_capture::capture([&] {
        headers::header_index_ref none;
        headers::get_header_index(36, "NOPE", none, false);
    });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Header NOPE not on file");
}

TEST_F(FileIndex, IntegerArrayOfThreeDimensionsUnderALongNameIsWrittenAsVersion1Reals) {
    open_new(37, "int3.har");
    std::vector<std::int32_t> v(12);
    for (int k = 0; k < 12; ++k) v[static_cast<std::size_t>(k)] = k;
    headers::set_data_args a;
    a.array = std::span<std::int32_t>(v);
    a.data_dim = std::vector<std::int32_t>{2, 3, 2};
    headers::set_header_data_obj(37, "INTEGERS", "i", std::nullopt, a);
    headers::write_header_to_file(37, "INTEGERS");
    close(37);
    const auto recs = har_test::records_of(contents("int3.har"));
    EXPECT_EQ(recs[0], std::string("X\x80\x80\x80"));
    EXPECT_EQ(recs[1].substr(4, 6), "RLFULL");
}

TEST_F(FileIndex, TransferCopiesAHeaderByteForByte) {
    open_new(38, "in.har");
    write_real(38, "AAAA", 5);
    write_real(38, "LASTHEADER", 6);
    close(38);
    open_old(38, "in.har");
    open_new(39, "out.har");
    headers::transfer_header("LASTHEADER", 38, 39);
    headers::transfer_header("AAAA", 38, 39);
    EXPECT_EQ(names(39), (std::vector<std::string>{"LASTHEADER", "AAAA"}));
    EXPECT_EQ(read_first(39, "LASTHEADER"), 6.0f);
    // Each refusal names the file where the header was looked for.
    const auto mentions = [](const run_capture::Captured& c, std::string_view text) {
        return std::ranges::any_of(c.terminal, [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    const auto out = run_capture::capture([&] { headers::transfer_header("AAAA", 38, 39); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Header already on Outfile upon transfer");
    EXPECT_TRUE(mentions(out, "out.har")) << ::testing::PrintToString(out.terminal);
    const auto missing = run_capture::capture([&] { headers::transfer_header("ZZZZ", 38, 39); });
    ASSERT_TRUE(missing.end);
    EXPECT_EQ(missing.end->message, "E-Header Not on Infile upon transfer");
    EXPECT_TRUE(mentions(missing, "in.har")) << ::testing::PrintToString(missing.terminal);
    EXPECT_TRUE(mentions(missing, "ZZZZ")) << ::testing::PrintToString(missing.terminal);
    close(39);
    close(38);
    // The two headers swapped places: the same bytes in another order.
    std::string in = contents("in.har"), copy = contents("out.har");
    std::sort(in.begin(), in.end());
    std::sort(copy.begin(), copy.end());
    EXPECT_EQ(copy, in);
}

}  // namespace
