// Real arrays of up to seven dimensions on text data files: the values after
// a how-much-data line read in each order (r7rvtx), arrays written in every
// layout and read back, the spreadsheet lines, the comment lines, the room
// checks and the bad calls of rwr7tx.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "files/unit_runtime.h"
#include "tests/text_data/text_fixture.h"
#include "text_data/text_data.h"

namespace seven_dim_arrays_test {
namespace {

using text_data_test::Outcome;
using Lines = std::vector<std::string>;
using text_data::ints7;

// Sets REG (r1, r2), COM (30 elements c1 .. c30) and U (2, names unknown).
struct seven_sets {
    std::vector<std::string> stnm = {"REG", "COM", "U"};
    std::string stelst = "kku";
    std::vector<std::int32_t> elad = {1, 3, 0};
    std::vector<std::string> stel;
    std::vector<std::int32_t> ssz = {2, 30, 2};
    seven_sets() {
        stel = {"r1", "r2"};
        for (int k = 1; k <= 30; ++k) stel.push_back("c" + std::to_string(k));
    }
    text_data::set_tables tables() const { return {stnm, stelst, elad, stel, ssz}; }
};

class SevenDimArrays : public text_data_test::TextDataTest {
protected:
    // r7rvtx on a file holding contents, into work from workst; the unit is
    // closed afterwards unless a stop closed it.
    Outcome read_values(const std::string& contents, const std::string& order, const ints7& rdsz, int rddim,
                        std::vector<float>& work, int workst, bool& doneok) {
        const int unit = open_text(contents);
        const Outcome o = run([&] {
            std::string errmes;
            text_data::r7rvtx(unit, order, rdsz, rddim, work, workst, doneok, errmes);
        });
        files::unit_inquiry info;
        files::inquire_unit(unit, info);
        if (info.opened) close(unit);
        return o;
    }
    static Lines lines_of(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        Lines lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Whether the lines hold the run `want` one after the other.
    static bool holds_run(const Lines& lines, const Lines& want) {
        for (std::size_t at = 0; at + want.size() <= lines.size(); ++at) {
            if (std::equal(want.begin(), want.end(), lines.begin() + static_cast<std::ptrdiff_t>(at))) return true;
        }
        return false;
    }
    static std::string joined(const Lines& lines) {
        std::string t;
        for (const std::string& l : lines) t += l + "\n";
        return t;
    }

    // A call on the unit through vect alone, without element labels.
    static text_data::seven_dim_transfer transfer(std::string_view acttp, int unit, std::span<float> vect) {
        text_data::seven_dim_transfer t;
        t.acttp = acttp;
        t.actun = unit;
        t.avch = 'v';
        t.vect = vect;
        t.dvname = "DVECT";
        t.neltx = true;
        return t;
    }
    // Writes vect as an array of sizes n in order dftopt to a new file and
    // returns its lines.
    Lines write_array(const std::string& name, std::vector<float> vect, const ints7& n, const std::string& dftopt,
                      const std::function<void(text_data::seven_dim_transfer&)>& more = {}) {
        const int unit = create_text(name);
        const Outcome o = run([&] {
            text_data::seven_dim_transfer t = transfer("w", unit, vect);
            t.n = n;
            t.dftopt = dftopt;
            t.datsep = ",";
            if (more) more(t);
            bool doneok = false;
            std::string errmes;
            text_data::rwr7tx(t, doneok, errmes);
            EXPECT_TRUE(doneok);
        });
        EXPECT_FALSE(o.stopped()) << o.message() << o.out;
        close(unit);
        return lines_of(name);
    }
    // Reads the first array of the file without its sizes; n receives them.
    std::vector<float> read_array(const std::string& name, ints7& n, std::size_t room, bool& doneok,
                                  Outcome* out = nullptr) {
        const int unit = input_test::open_unit(name, "old", "formatted");
        std::vector<float> vect(room, -7.0F);
        const Outcome o = run([&] {
            text_data::seven_dim_transfer t = transfer("r", unit, vect);
            t.knosz = false;
            std::string errmes;
            text_data::rwr7tx(t, doneok, errmes);
            n = t.n;
        });
        if (out != nullptr) *out = o;
        EXPECT_FALSE(o.stopped()) << o.message() << o.out;
        close(unit);
        return vect;
    }
};

std::vector<float> one_to(int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1.0F);
    return v;
}

TEST_F(SevenDimArrays, ValuesAreReadInEveryOrderFirstIndexFastest) {
    struct Case {
        const char* what;
        std::string contents;
        std::string order;
        ints7 rdsz;
        int rddim;
        std::vector<float> expected;  // work from position 2
    };
    const Case cases[] = {
        {"a vector", "1 2*5\n", "row", {3, 1, 1, 1, 1, 1, 1}, 1, {1, 5, 5}},
        {"rows", "1 3 5\n! a comment\n2 4 6\n", "row", {2, 3, 1, 1, 1, 1, 1}, 2, {1, 2, 3, 4, 5, 6}},
        {"columns", "1 2\n3,4\n5\n6\n", "col", {2, 3, 1, 1, 1, 1, 1}, 2, {1, 2, 3, 4, 5, 6}},
        {"spreadsheet rows", "1,3,5, ! and more\n2 4\n6 7\n", "sso", {2, 3, 1, 1, 1, 1, 1}, 2, {1, 2, 3, 4, 5, 6}},
        {"two matrices by rows", "1 3\n2 4\n5 7\n6 8\n", "row", {2, 2, 2, 1, 1, 1, 1}, 3, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"seven dimensions by columns", "1 2\n3 4\n5 6\n7 8\n", "col", {2, 1, 2, 1, 1, 1, 2}, 7,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"no values", "", "row", {2, 0, 1, 1, 1, 1, 1}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::vector<float> work(12, -1.0F);
        bool doneok = false;
        const Outcome o = read_values(c.contents, c.order, c.rdsz, c.rddim, work, 2, doneok);
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
        EXPECT_TRUE(doneok);
        std::vector<float> expected(12, -1.0F);
        std::copy(c.expected.begin(), c.expected.end(), expected.begin() + 1);
        EXPECT_EQ(work, expected);
    }
}

TEST_F(SevenDimArrays, ReadsThatFailOrAreBadCalls) {
    struct Case {
        const char* what;
        std::string contents;
        std::string order;
        ints7 rdsz;
        int rddim;
        bool stops;
        std::string message;  // the stop, or a line shown
    };
    const Case cases[] = {
        {"a row too long", "1 2 3 4\n", "row", {2, 3, 1, 1, 1, 1, 1}, 2, true, "E-Unexpected input in non-recovery mode"},
        {"the end of the file", "1 2 3\n", "col", {3, 2, 1, 1, 1, 1, 1}, 2, true,
         "E-Unexpected input in non-recovery mode"},
        {"a spreadsheet row cut short", "1,2,3\n4\n", "sso", {2, 3, 1, 1, 1, 1, 1}, 2, false,
         "End of file reached unexpectedly while reading data from a text file.\n  [file data.txt, line 2.]"},
        {"a bad order", "1 2 3 4\n", "xyz", {2, 2, 1, 1, 1, 1, 1}, 2, true,
         "E- Bad value of data format option DFTOPT on file"},
        {"a vector with more sizes", "1 2\n", "row", {2, 2, 1, 1, 1, 1, 1}, 1, true, "E-Unexpected RDSZ(2..7)"},
        {"no room", "1 2\n", "row", {20, 1, 1, 1, 1, 1, 1}, 1, true, "E-Not room in WORK"},
        // outside input: a number that overflows, a huge repeat count, a
        // line of any length, bytes of every kind
        {"an overflowing number", "1e999 2\n", "row", {2, 1, 1, 1, 1, 1, 1}, 1, true,
         "E-Unexpected input in non-recovery mode"},
        {"a huge repeat count", "99999999999999999999*1\n", "row", {2, 1, 1, 1, 1, 1, 1}, 1, true,
         "E-Unexpected input in non-recovery mode"},
        {"a long line", std::string(100000, '1') + "\n", "row", {2, 1, 1, 1, 1, 1, 1}, 1, true,
         "E-Unexpected input in non-recovery mode"},
        {"control bytes", std::string("1 \0\x01\xff 2\n", 8), "row", {2, 1, 1, 1, 1, 1, 1}, 1, true,
         "E-Unexpected input in non-recovery mode"},
        {"a spreadsheet number that overflows", "1e999,2\n", "sso", {2, 1, 1, 1, 1, 1, 1}, 1, false,
         "[file data.txt, line 1.]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::vector<float> work(12, -1.0F);
        bool doneok = true;
        const Outcome o = read_values(c.contents, c.order, c.rdsz, c.rddim, work, 1, doneok);
        EXPECT_FALSE(doneok);
        EXPECT_EQ(o.stopped(), c.stops) << o.out;
        if (c.stops) {
            EXPECT_EQ(o.message(), c.message) << o.out;
        } else {
            EXPECT_TRUE(o.has(c.message)) << o.out;
        }
    }
}

TEST_F(SevenDimArrays, EachRowOrColumnTypedAtTheTerminalIsAskedFor) {
    type("1 2\n3 4\n");
    std::vector<float> work(4, 0.0F);
    bool doneok = false;
    const Outcome o = run([&] {
        std::string errmes;
        text_data::r7rvtx(0, "col", {2, 2, 1, 1, 1, 1, 1}, 2, work, 1, doneok, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(doneok);
    EXPECT_EQ(work, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_TRUE(o.has(" Please input the (%1, 1) entries.\n")) << o.out;
    EXPECT_TRUE(o.has(" Please input the (%1, 2) entries.\n")) << o.out;
}

// At the terminal the sizes are the caller's and the order is asked for.
TEST_F(SevenDimArrays, AnArrayTypedAtTheTerminalInTheOrderChosen) {
    type("c\n1 2\n3 4\n");
    std::vector<float> vect(4, 0.0F);
    bool doneok = false;
    const Outcome o = run([&] {
        text_data::seven_dim_transfer t = transfer("r", 0, vect);
        t.n = {2, 2, 1, 1, 1, 1, 1};
        std::string errmes;
        text_data::rwr7tx(t, doneok, errmes);
        EXPECT_EQ(t.dftopt, "col");
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(doneok);
    EXPECT_EQ(vect, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_TRUE(o.has("or in column order     [c] ?")) << o.out;
    EXPECT_TRUE(o.has(" Please input the (%1, 2) entries.\n")) << o.out;
}

// Written in each layout and read back: the same values and the file's sizes.
TEST_F(SevenDimArrays, ArraysWrittenInEachOrderReadBack) {
    struct Case {
        const char* what;
        ints7 n;
        std::string order;
        bool fixdim;
    };
    const Case cases[] = {
        {"a vector by rows", {7, 1, 1, 1, 1, 1, 1}, "row", false},
        {"a vector one value a line", {7, 1, 1, 1, 1, 1, 1}, "row", true},
        {"a matrix by rows", {3, 2, 1, 1, 1, 1, 1}, "row", false},
        {"a matrix by columns", {3, 2, 1, 1, 1, 1, 1}, "col", false},
        {"three dimensions by rows", {3, 2, 2, 1, 1, 1, 1}, "row", false},
        {"three dimensions as a spreadsheet", {3, 2, 2, 1, 1, 1, 1}, "sso", false},
        {"seven dimensions by columns", {2, 1, 2, 1, 3, 1, 2}, "col", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        int total = 1;
        for (const std::int32_t k : c.n) total *= k;
        // values with at most 8 significant digits come back bit for bit
        std::vector<float> values(static_cast<std::size_t>(total));
        for (int k = 0; k < total; ++k) values[static_cast<std::size_t>(k)] = 1.25F * static_cast<float>(k) - 3.5F;
        values[0] = 1.0e-7F;
        values[1] = -2.5e9F;
        write_array("a.txt", values, c.n, c.order, [&](text_data::seven_dim_transfer& t) { t.fixdim = c.fixdim; });
        ints7 n{};
        bool doneok = false;
        const std::vector<float> back = read_array("a.txt", n, static_cast<std::size_t>(total), doneok);
        EXPECT_TRUE(doneok);
        EXPECT_EQ(back, values) << joined(lines_of("a.txt"));
        int backtotal = 1;
        for (const std::int32_t k : n) backtotal *= k;
        EXPECT_EQ(backtotal, total);
    }
}

TEST_F(SevenDimArrays, TheCommentLinesOfTheWriter) {
    // 3 x 2 x 2 by rows: the matrices line, an empty line after it and after
    // each matrix
    Lines lines = write_array("m.txt", one_to(12), {3, 2, 2, 1, 1, 1, 1}, "row",
                              [](text_data::seven_dim_transfer& t) { t.csdim = 3; });
    // then per matrix its heading (the position text with the matrix
    // dimensions free, filled with "+" to column 78), a row a line, each
    // value 15 wide with one blank between, and an empty line
    const auto heading = [](int k) {
        const std::string h = "! The (%1, %2, " + std::to_string(k) + ") submatrix with %1=1-3, %2=1-2.";
        return h + "  " + std::string(78 - h.size() - 2, '+');
    };
    const auto row = [](int a, int b) {
        // 8 significant digits
        return "  " + std::to_string(a) + ".0000000       " + std::to_string(b) + (b < 10 ? ".0000000" : ".000000");
    };
    EXPECT_TRUE(holds_run(lines, {" ! (This array is shown as 2 matrices - each of size 3x2.)", "", heading(1),
                                  row(1, 4), row(2, 5), row(3, 6), "", heading(2), row(7, 10), row(8, 11),
                                  row(9, 12), ""}))
        << joined(lines);
    EXPECT_EQ(lines.back(), "");
    // a vector by rows: five values a line
    lines = write_array("r.txt", one_to(7), {7, 1, 1, 1, 1, 1, 1}, "row");
    EXPECT_TRUE(holds_run(lines, {"  1.0000000       2.0000000       3.0000000       4.0000000       5.0000000",
                                  "  6.0000000       7.0000000", ""}))
        << joined(lines);
    // one value a line: seven value lines
    lines = write_array("v.txt", one_to(7), {7, 1, 1, 1, 1, 1, 1}, "row",
                        [](text_data::seven_dim_transfer& t) { t.fixdim = true; });
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(".0000000") != std::string::npos; }),
              7)
        << joined(lines);
    // a size 0: no values
    lines = write_array("z.txt", {}, {3, 0, 1, 1, 1, 1, 1}, "row");
    EXPECT_TRUE(holds_run(lines, {" ! (Is no data to show.)", ""})) << joined(lines);
}

TEST_F(SevenDimArrays, SpreadsheetLines) {
    const seven_sets s;
    // without names: rows joined by the separator, an empty line after
    // the matrix
    Lines lines = write_array("s.txt", one_to(6), {2, 3, 1, 1, 1, 1, 1}, "sso");
    EXPECT_TRUE(holds_run(lines, {"1.0000000,3.0000000,5.0000000", "2.0000000,4.0000000,6.0000000", ""}))
        << joined(lines);

    // with names over REG x COM, 28 values a line with mcprow 500: the
    // column names, then each row in two lines
    std::vector<float> v(60);
    for (int k = 0; k < 60; ++k) v[static_cast<std::size_t>(k)] = static_cast<float>(k % 2 == 0 ? 1 : 2);
    lines = write_array("e.txt", v, {2, 30, 1, 1, 1, 1, 1}, "sse", [&](text_data::seven_dim_transfer& t) {
        t.usesei = true;
        t.neltx = false;
        t.csdim = 2;
        t.csname = "V";
        t.stn = {1, 2, 0, 0, 0, 0, 0};
        t.sets = s.tables();
        t.mcprow = 500;
    });
    std::string names1 = "V(REG:COM)";
    for (int k = 1; k <= 28; ++k) names1 += ",c" + std::to_string(k) + std::string(k < 10 ? 10 : 9, ' ');
    names1.erase(names1.find_last_not_of(' ') + 1);
    std::string row1 = "r1          ", row2 = "r2          ";
    for (int k = 1; k <= 28; ++k) {
        row1 += ",1.0000000";
        row2 += ",2.0000000";
    }
    const Lines want = {names1, "V(REG:COM),c29         ,c30", row1, "            ,1.0000000,1.0000000", row2,
                        "            ,2.0000000,2.0000000", ""};
    EXPECT_TRUE(holds_run(lines, want)) << joined(lines);

    // a one-entry array over a set whose names are unknown: no first column
    lines = write_array("o.txt", {4.5F}, {1, 1, 1, 1, 1, 1, 1}, "sse", [&](text_data::seven_dim_transfer& t) {
        t.usesei = true;
        t.csdim = 1;
        t.csname = "W";
        t.stn = {3, 0, 0, 0, 0, 0, 0};
        t.eln = {1, 0, 0, 0, 0, 0, 0};
        t.sets = s.tables();
    });
    EXPECT_TRUE(holds_run(lines, {"4.5000000", ""})) << joined(lines);
}

TEST_F(SevenDimArrays, AVectorTooSmallIsReportedAndTheCallerDecides) {
    write_file("ten.txt", "10 ;\n1 2 3 4 5 6 7 8 9 10\n");
    ints7 n{};
    bool doneok = true;
    Outcome o;
    const std::vector<float> v = read_array("ten.txt", n, 8, doneok, &o);
    EXPECT_FALSE(doneok);
    EXPECT_TRUE(o.has("  %% The vector array in subroutine 'RWR7TX' is not large \n   enough to complete this read/write.\n"))
        << o.out;
    EXPECT_TRUE(o.has("  For this to succeed, the value of the parameter 'DVECT' would need to\n")) << o.out;
    EXPECT_TRUE(o.has("   be increased from its present value of 8 to at least 10.\n")) << o.out;
    EXPECT_TRUE(o.has("     [Is the amount of data on the file as expected?]")) << o.out;
    EXPECT_EQ(v, std::vector<float>(8, -7.0F));
}

// A file array of more dimensions than seven: its last dimensions count as
// the seventh, so its values keep their order.
TEST_F(SevenDimArrays, AnArrayOfMoreThanSevenDimensionsReadsIntoTheSeventh) {
    write_file("eight.txt", "2 1 1 1 1 1 3 2 ;\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
    ints7 n{};
    bool doneok = false;
    EXPECT_EQ(read_array("eight.txt", n, 12, doneok), one_to(12));
    EXPECT_TRUE(doneok);
    EXPECT_EQ(n, (ints7{2, 1, 1, 1, 1, 1, 6}));
}

// With the data in an array, the block from the start positions is filled
// from the file and written from the array; the rest stays as it was.
TEST_F(SevenDimArrays, ABlockOfAnArrayGoesThroughTheVector) {
    std::vector<float> arr(12, 0.0F);  // 3 x 4
    std::vector<float> vect(4, 0.0F);
    bool doneok = false;
    // the 2 x 2 block of arr from (s1, 3)
    const auto block = [&](std::string_view acttp, int unit, std::int32_t s1) {
        return run([&] {
            text_data::seven_dim_transfer t = transfer(acttp, unit, vect);
            t.avch = 'a';
            t.d = {3, 4, 1, 1, 1, 1, 1};
            t.arr = arr;
            t.s = {s1, 3, 1, 1, 1, 1, 1};
            t.n = {2, 2, 1, 1, 1, 1, 1};
            std::string errmes;
            text_data::rwr7tx(t, doneok, errmes);
        });
    };
    write_file("b.txt", "2 2 ;\n1 3\n2 4\n");
    int unit = input_test::open_unit("b.txt", "old", "formatted");
    Outcome o = block("r", unit, 2);
    close(unit);
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(doneok);
    EXPECT_EQ(arr, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 3, 4}));

    // the same block written from the array reads back as the same values
    unit = create_text("w.txt");
    o = block("w", unit, 2);
    close(unit);
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    ints7 n{};
    EXPECT_EQ(read_array("w.txt", n, 4, doneok), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(n, (ints7{2, 2, 1, 1, 1, 1, 1}));

    // a block that leaves the array is refused with the array lines
    o = block("w", 0, 3);
    EXPECT_FALSE(doneok);
    EXPECT_TRUE(o.has("  %% The array in subroutine 'RWR7TX' is not large \n   enough to complete this read/write.\n"))
        << o.out;
    EXPECT_TRUE(o.has("  For this to succeed, at least one of its dimensions would need to be increased.")) << o.out;
}

TEST_F(SevenDimArrays, BadCallsStop) {
    struct Case {
        char avch;
        const char* acttp;
        int unit;
        const char* dftopt;
        const char* message;
        const char* line;
    };
    const Case cases[] = {
        {'q', "w", 0, "row", "E-Unexpected AVCH", nullptr},
        {'v', "x", 0, "row", "E-Unexpected ACTTP", nullptr},
        {'v', "w", 0, "abc", "E - bad call to RWR7TX", " Allowed values of DFTOPT are row, col, sse or sso"},
        {'v', "w", 0, "sso", "E - bad call to RWR7TX", " Terminal writes (unit 0) are not allowed for DFTOPT = 'sso'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fresh();
        std::vector<float> vect(4, 0.0F);
        const Outcome o = run([&] {
            text_data::seven_dim_transfer t = transfer(c.acttp, c.unit, vect);
            t.avch = c.avch;
            t.dftopt = c.dftopt;
            t.n = {2, 2, 1, 1, 1, 1, 1};
            bool doneok = false;
            std::string errmes;
            text_data::rwr7tx(t, doneok, errmes);
        });
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.message);
        if (c.line != nullptr) {
            EXPECT_TRUE(o.has(c.line)) << o.out;
        }
    }
}

}  // namespace
}  // namespace seven_dim_arrays_test
