// Conversion between the two record formats, and its temporary copies.
#include <cstdlib>
#include <filesystem>

#include "base/run_switches.h"
#include "har_test_support.h"
#include "headers/record_format.h"
#include "tests/support/message_text.h"

namespace {

using bytes = std::vector<unsigned char>;

// Builds files byte by byte in two record formats, converts them each way and compares the results
// byte for byte. Both formats frame a record with a length before and after it: 4-byte counts in
// the "fuj" form, packed markers of one or two bytes after a leading 0xFD in the "lah" form.
// Converted copies are placed where TEMP points, here the test's directory. The headers functions
// keep a list of those copies between calls, so their state is reset before and after each test.
class RecordFormat : public har_test::HarTest {
protected:
    // The base set-up comes first, since dir is read afterwards; the 1 makes setenv replace a TEMP
    // that is already set.
    void SetUp() override {
        HarTest::SetUp();
        headers::reset_record_format();
        setenv("TEMP", dir.c_str(), 1);
    }
    // The environment belongs to the whole process, so TEMP is removed lest later tests put copies
    // in this directory.
    void TearDown() override {
        headers::reset_record_format();
        unsetenv("TEMP");
        HarTest::TearDown();
    }
    void put(const std::string& name, const bytes& b) { write_file(name, std::string(b.begin(), b.end())); }
    bytes get(const std::string& name) const {
        const std::string s = contents(name);
        return bytes(s.begin(), s.end());
    }
    std::string errmes;
};

TEST_F(RecordFormat, MarkersOfTheOtherFormat) {
    // A marker holds the length times 4, with the lowest bits telling whether a second byte
    // follows: 4 gives 16, or 0x10, and 100 gives 400 + 1 = 0x191, stored low byte first as 91 01.
    // A closing marker has its bytes the other way round, so 102 gives 0x199 as 01 99.
    EXPECT_EQ(headers::lahey_marker(4, false), (bytes{0x10}));
    EXPECT_EQ(headers::lahey_marker(5, true), (bytes{0x14}));
    EXPECT_EQ(headers::lahey_marker(100, false), (bytes{0x91, 0x01}));
    EXPECT_EQ(headers::lahey_marker(102, true), (bytes{0x01, 0x99}));
}

TEST_F(RecordFormat, ConversionBothWaysAndQuestions) {
    // A Lahey file: a 4-byte record and a 100-byte record.
    bytes lahey = {0xFD, 0x10, 'A', 'B', 'C', 'D', 0x14, 0x91, 0x01};
    // The same two records with 4-byte lengths, low byte first, on both sides.
    bytes fuj = {4, 0, 0, 0, 'A', 'B', 'C', 'D', 4, 0, 0, 0, 100, 0, 0, 0};
    for (int k = 0; k < 100; ++k) {
        lahey.push_back(static_cast<unsigned char>(k));
        fuj.push_back(static_cast<unsigned char>(k));
    }
    // The closing marker counts the opening one too: 100 bytes plus 2 marker bytes is 102, as 4
    // plus 1 is 5, or 0x14, for the first record.
    lahey.insert(lahey.end(), {0x01, 0x99});
    fuj.insert(fuj.end(), {100, 0, 0, 0});
    put("l.bin", lahey);
    put("f.bin", fuj);
    bool done = false, result = false;
    struct {
        const char* q;
        const char* file;
        bool yes;
    } questions[] = {{"laq", "l.bin", true}, {"fuq", "l.bin", false}, {"fuq", "f.bin", true}, {"laq", "f.bin", false}};
    // The question for each format is put to both files, so a reply that ignores the contents
    // fails on one of them.
    for (const auto& q : questions) {
        headers::zvtclf(q.q, path(q.file), "", "", true, done, result, errmes);
        EXPECT_EQ(result, q.yes) << q.q << " " << q.file;
    }
    headers::zvtclf("lah", path("l.bin"), "fuj", path("out.fuj"), true, done, result, errmes);
    EXPECT_TRUE(result);
    EXPECT_EQ(get("out.fuj"), fuj);
    headers::zvtclf("fuj", path("f.bin"), "lah", path("out.lah"), true, done, result, errmes);
    EXPECT_TRUE(result);
    EXPECT_EQ(get("out.lah"), lahey);

    // Only the file header: an empty Lahey file.
    put("e.bin", {0xFD});
    headers::zvtclf("laq", path("e.bin"), "", "", true, done, result, errmes);
    EXPECT_TRUE(result);
    // A first record of 8 bytes is not a Header Array file.
    put("8.bin", {8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 0, 0, 0});
    // The framing is correct here; the refusal comes from a first record of 8 bytes where a header
    // name has 4.
    headers::zvtclf("fuq", path("8.bin"), "", "", true, done, result, errmes);
    EXPECT_FALSE(result);
    // Markers that disagree.
    put("bad.bin", {0xFD, 0x10, 'A', 'B', 'C', 'D', 0x18});
    // The closing marker 0x18 stands for 6, but 4 bytes and a one-byte opening marker call for 5.
    headers::zvtclf("lah", path("bad.bin"), "fuj", path("bad.out"), true, done, result, errmes);
    EXPECT_FALSE(result);
}

TEST_F(RecordFormat, CopiesGoToTempAndAreDeleted) {
    put("l.bin", {0xFD, 0x10, 'A', 'B', 'C', 'D', 0x14});
    base::zvsclf(true, true);
    bool isconv = false;
    std::string conv;
    auto out = run_capture::capture([&] { headers::zvcvbf(path("l.bin"), isconv, conv, errmes); });
    ASSERT_FALSE(out.end);
    ASSERT_TRUE(isconv);
    EXPECT_EQ(std::filesystem::path(conv).parent_path(), std::filesystem::path(dir));
    EXPECT_EQ(std::filesystem::path(conv).extension(), ".tmg");
    // The explicit length 12 keeps the zero bytes; without it the string would end at the first of
    // them.
    EXPECT_EQ(contents(std::filesystem::path(conv).filename()), std::string("\x04\0\0\0" "ABCD" "\x04\0\0\0", 12));
    // One message, on one line or broken across two where the length of
    // the test's directory puts the break.
    std::string shown;
    for (const std::string& line : out.terminal) shown += line + "\n";
    const std::string joined = test_support::as_one_line(shown);
    const std::size_t converted = joined.find("[Converted Lahey file");
    EXPECT_NE(converted, std::string::npos) << shown;
    // Searching on from just past the first hit shows that the message appears once.
    EXPECT_EQ(joined.find("[Converted", converted + 1), std::string::npos) << shown;
    // A file already in this program's format is used as it is.
    put("f.bin", {4, 0, 0, 0, 'A', 'B', 'C', 'D', 4, 0, 0, 0});
    headers::zvcvbf(path("f.bin"), isconv, conv, errmes);
    EXPECT_FALSE(isconv);
    EXPECT_EQ(conv, path("f.bin"));

    // Only l.bin left a copy; f.bin was used in place and adds none.
    ASSERT_EQ(headers::converted_copies().size(), 1u);
    const std::string copy = headers::converted_copies()[0];
    headers::delete_converted_copies();
    EXPECT_FALSE(std::filesystem::exists(copy));

    int omess = 0;
    base::zvstlf(true);
    headers::zvlahtbf(path("l.bin"), omess, errmes);
    EXPECT_EQ(omess, 22);
}

}  // namespace
