// The classic readers and writers: blocks of matrices, vectors and strings
// written and read back, the echo lines, the history header and the refusals.
#include <numeric>

#include "base/run_switches.h"
#include "har_test_support.h"
#include "headers/classic_access.h"
#include "headers/header_interface.h"

namespace {

using headers::fixed_strings;

// Writes blocks of matrices, vectors and strings with the put routines, closes the file, opens it
// again on another unit and compares what the get routines deliver. Starts count from 1 and
// matrices lie column by column, so a block is given by the size of its array, its first row and
// column, and its extent. Reads go into larger arrays filled with a marker value, which shows that
// nothing outside the block is touched. The tests also check the echo lines on the terminal, and
// how the run ends when a block, a type or a length does not fit.
class ClassicAccess : public har_test::HarTest {
protected:
    void SetUp() override {
        HarTest::SetUp();
        // Set after the base class has set up, so that nothing done there can undo it. The echo
        // and history tests need this switch on.
        base::zvbas1_variables.putcv_write_log_report = true;
    }
    std::string errmes;
};

TEST_F(ClassicAccess, BlocksOfMatricesAndVectorsRoundTrip) {
    // A 10 x 10 source; blocks written from various starts, read back into
    // other places of other arrays.
    std::vector<float> r(100);
    // Element (row, col) holds (col - 1) * 10 + row, so every value tells where it came from:
    // r(2,4) is 32.
    std::iota(r.begin(), r.end(), 1.0f);
    std::vector<std::int32_t> iv(10);
    std::iota(iv.begin(), iv.end(), 101);
    // The policy changes how headers are written, and the readers must deliver the same values
    // under both settings.
    for (const char* policy : {"y", "a"}) {
        SCOPED_TRACE(policy);
        base::zvbas1_variables.writehav3char = policy;
        open_new(20, "m.har");
        // The numbers after the array are its size, 10 x 10, then the start (2,4), then the extent
        // of 2 rows and 3 columns.
        headers::putrs(20, "RBLK", r, 10, 10, 2, 4, 2, 3, "rows 2-3, cols 4-6", errmes);
        headers::putrm(20, "RALL", r, 10, 10, 10, 10, "all", errmes);
        // Takes 5 values from element 3 on, which are 103 to 107.
        headers::putiv(20, "IVEC", iv, 10, 3, 5, 1, "iv 3..7", errmes);
        headers::putim(20, "I11", iv, 1, 1, 1, 1, "one", errmes);
        close(20);

        open_old(21, "m.har");
        std::vector<float> back(5 * 5, -1.0f);
        // A string that arrives with 20 characters keeps that length, so the 18 characters of the
        // long name come back with two blanks added. An empty string, as used in the next test,
        // takes the length of the name instead.
        std::string lname(20, '?');
        headers::getrsc(21, "RBLK", back, 5, 5, 3, 2, 2, 3, lname, errmes);
        EXPECT_EQ(lname, "rows 2-3, cols 4-6  ");
        // (3..4, 2..4) of the 5x5 receive r(2..3, 4..6); the rest untouched.
        for (int c = 1; c <= 5; ++c) {
            for (int row = 1; row <= 5; ++row) {
                const float got = back[static_cast<std::size_t>((c - 1) * 5 + row - 1)];
                if (row >= 3 && row <= 4 && c >= 2 && c <= 4) {
                    // Undoes the shift between the two blocks: the target starts at (3,2) and the
                    // source at (2,4), so the column grows by 2 and the row drops by 1. For
                    // back(3,2) the index is 3 * 10 + 2 - 1 = 31, which holds 32.
                    EXPECT_EQ(got, r[static_cast<std::size_t>((c + 2 - 1) * 10 + (row - 1) - 1)]) << row << "," << c;
                } else {
                    EXPECT_EQ(got, -1.0f);
                }
            }
        }
        std::vector<float> all(100, 0.0f);
        headers::getrmc(21, "RALL", all, 10, 10, 10, 10, lname, errmes);
        EXPECT_EQ(all, r);

        std::vector<std::int32_t> vb(9, 0);
        std::int32_t nr = 0, nc = 0;
        headers::getivn(21, "IVEC", vb, 9, 2, nr, nc, lname, errmes);
        EXPECT_EQ(nr, 5);
        EXPECT_EQ(nc, 1);
        // The five values start at element 2 of the target, and the zeros on both sides show that
        // the rest is left alone.
        EXPECT_EQ(vb, (std::vector<std::int32_t>{0, 103, 104, 105, 106, 107, 0, 0, 0}));

        std::vector<std::int32_t> one(4, 0);
        headers::getimc(21, "I11", one, 2, 2, 7, 7, lname, errmes);  // expected sizes not examined
        EXPECT_EQ(one, (std::vector<std::int32_t>{101, 0, 0, 0}));
        close(21);
    }
}

TEST_F(ClassicAccess, StringsRoundTripWithTheirLengthOnFile) {
    std::string src = "alpha   beta    gamma   delta   epsilon ";  // 5 strings of 8
    open_new(20, "c.har");
    // Writes strings 2 to 4 of the 5, each cut from 8 to 5 characters, so "beta" keeps one of its
    // blanks.
    headers::putcv(20, "NAME", fixed_strings{src, 8}, 5, 2, 3, 5, "three names", errmes);
    headers::putcv(20, "EMPT", fixed_strings{src, 8}, 5, 1, 0, 99, "none", errmes);  // nput 0: chl not checked
    close(20);
    open_old(21, "c.har");
    std::string dst(4 * 12, '.');
    std::int32_t ns = 0, chl = 0;
    std::string lname;
    headers::getcvn(21, "NAME", fixed_strings{dst, 12}, 4, 2, ns, chl, lname, errmes);
    EXPECT_EQ(ns, 3);
    EXPECT_EQ(chl, 5);
    EXPECT_EQ(lname, "three names");
    // Each string fills only the first 5 characters of its 12-character place. The dots behind it
    // stay, so the reader does not pad, and the first place is untouched because the read starts
    // at string 2.
    EXPECT_EQ(dst, "............beta .......gamma.......delta.......");
    headers::getcvn(21, "EMPT", fixed_strings{dst, 12}, 4, 1, ns, chl, lname, errmes);
    EXPECT_EQ(ns, 0);
    close(21);
}

TEST_F(ClassicAccess, EchoLinesFollowTheSettingAndTheXxNames) {
    std::vector<std::int32_t> v = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::string s = "ab";
    open_new(20, "e.har");
    auto out = run_capture::capture([&] {
        headers::putiv(20, "IV", v, 10, 3, 5, 1, "x", errmes);
        headers::putiv(20, "xxnb", v, 10, 1, 1, 1, "x", errmes);
        headers::putrv(20, "RV", std::vector<float>{1, 2}, 2, 1, 2, 1, "x", errmes);
        headers::putcv(20, "XXCV", fixed_strings{s, 2}, 1, 1, 1, 2, "x", errmes);
    });
    ASSERT_FALSE(out.end);
    // The integer header xxnb leaves no line although its name is in lower case, while the string
    // header XXCV is echoed because the switch for putcv is on.
    EXPECT_EQ(out.terminal, (std::vector<std::string>{
                                "   Integer matrix with 5 rows and 1 columns written. Header \"IV\"",
                                "   Real matrix with 2 rows and 1 columns written. Header 'RV'",
                                " 1 character strings, each of length 2 written. Header \"XXCV\".",
                            }));
    close(20);
    open_old(21, "e.har");
    std::vector<std::int32_t> b(5);
    std::int32_t nr = 0, nc = 0;
    std::string lname, cb(2, ' ');
    out = run_capture::capture([&] {
        headers::getivn(21, "IV", b, 5, 1, nr, nc, lname, errmes);
        headers::getivn(21, "XXNB", b, 5, 1, nr, nc, lname, errmes);
        headers::getcvc(21, "XXCV", fixed_strings{cb, 2}, 1, 1, 1, 2, lname, errmes);
        // The refused read has to stand last, because the stop leaves the lambda and any call
        // after it would not run.
        headers::getcvc(21, "RV", fixed_strings{cb, 2}, 1, 1, 1, 2, lname, errmes);
    });
    ASSERT_TRUE(out.end);  // reals cannot be read as strings
    ASSERT_GE(out.terminal.size(), 1u);
    EXPECT_EQ(out.terminal[0], "   (Integer matrix with 5 rows and 1 columns read. Header 'IV')");
    // The first read fills b with 3, 4, 5, 6, 7, then XXNB puts its single value 1 over the first.
    // The 1 therefore proves that the silent header was found and read.
    EXPECT_EQ(b, (std::vector<std::int32_t>{1, 4, 5, 6, 7}));
    close(21);
}

TEST_F(ClassicAccess, HistoryHeaderIsNeverEchoed) {
    std::string hist(3 * 60, ' ');
    hist.replace(0, 5, "first");
    hist.replace(60, 6, "second");
    open_new(20, "h.har");
    // Only 2 of the 3 records are written, which is why the header is later found with the
    // dimension 2.
    auto out = run_capture::capture([&] { headers::wrhist(20, 3, fixed_strings{hist, 60}, 2, errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(out.terminal.empty());
    // The history is written silently, but the switch must be on again afterwards, or later putcv
    // calls would lose their echo.
    EXPECT_TRUE(base::zvbas1_variables.putcv_write_log_report);
    close(20);
    open_old(21, "h.har");
    const headers::header_info_values info = headers::get_header_info(21, base::str("XXHS"));
    EXPECT_EQ(info.lname, "HISTORY OF THIS HEADER ARRAY FILE");
    EXPECT_EQ(info.dims, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(info.c_len, 60);
    EXPECT_EQ(info.dtype, "1C");
    EXPECT_EQ(info.data_type, 'c');
    EXPECT_EQ(info.version, 1);
    close(21);

    std::string wide(80, ' ');
    // Unit 20 is closed by now, so the record length has to be refused before the unit is used.
    // Records of 60 characters pass above, and 80 stops the run.
    out = run_capture::capture([&] { headers::wrhist(20, 1, fixed_strings{wide, 80}, 1, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(errmes, "E-UNEXPECTED LENGTH OF HISTORY RECORDS");
}

TEST_F(ClassicAccess, LongTextIsCutIntoStrings) {
    // The number of strings is the text length divided by maxlen, rounded up, and at least 1: 1800
    // / 1000 gives 2, "xyz" in pieces of 2 gives 2, and an empty text still gives 1. The 101
    // characters in pieces of 10 would need 11 strings, which stops the run.
    struct {
        std::string text;
        std::int32_t maxlen;
        int strings;  // -1: stops
    } cases[] = {{std::string(1800, 'a'), 1000, 2}, {"", 10, 1}, {std::string(101, 'b'), 10, -1}, {"xyz", 2, 2}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(k);
        const std::string name = "T" + std::to_string(k++) + ".har";
        open_new(20, name);
        auto out = run_capture::capture([&] { headers::putcsha(c.text, 20, "TEXT", "a text", c.maxlen, errmes); });
        if (c.strings < 0) {
            ASSERT_TRUE(out.end);
            EXPECT_EQ(out.end->exit_code, 4);
            // The stop leaves the unit open, and the next case opens unit 20 again.
            close(20);
            continue;
        }
        ASSERT_FALSE(out.end);
        close(20);
        open_old(21, name);
        const headers::header_info_values info = headers::get_header_info(21, base::str("TEXT"));
        EXPECT_EQ(info.dims, (std::vector<std::int32_t>{c.strings}));
        // The length on file is maxlen itself, not that of the longest piece, so even the empty
        // text is stored with length 10.
        EXPECT_EQ(info.c_len, c.maxlen);
        close(21);
    }
}

TEST_F(ClassicAccess, BlocksThatLeaveTheArrayAreRefused) {
    std::vector<float> r(20, 1.0f);
    open_new(20, "x.har");
    // rows 4..6 of an array of 5 rows
    auto out = run_capture::capture([&] { headers::putrs(20, "BAD", r, 5, 4, 4, 1, 3, 1, "x", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    // Cleared by hand so that the mark of the stop above does not reach the calls that follow.
    base::zvbas1_variables.zvinternalerroroccurred = false;
    headers::putrm(20, "R54", r, 5, 4, 5, 4, "x", errmes);
    close(20);
    open_old(21, "x.har");
    std::vector<float> small(12);
    std::string lname;
    std::int32_t nr = 0, nc = 0;
    // The expected size 5 x 4 agrees with the file, so the refusal comes from the 4 x 3 target. It
    // ends with code 1, whereas the bad block in the write above ended with 4.
    out = run_capture::capture([&] { headers::getrmc(21, "R54", small, 4, 3, 5, 4, lname, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_NE(std::string::npos, out.terminal.front().find("'R54'"));
    out = run_capture::capture([&] { headers::getrmc(21, "NONE", small, 4, 3, 4, 3, lname, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.terminal.front(), " ");
    EXPECT_EQ(out.terminal.at(1), "  There is no header 'NONE' on the file.");
    // A header of two columns does not go into a vector.
    out = run_capture::capture([&] { headers::getrvn(21, "R54", small, 12, 1, nr, nc, lname, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    close(21);
}

}  // namespace
