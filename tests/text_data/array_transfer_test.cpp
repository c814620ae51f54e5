// The general array reader and writer on real files: round trips of every
// type and order over 1 to 7 dimensions, blocks that do not start at 1,
// string slots of other lengths than the written one, subset mappings, the
// spreadsheet layouts, and the refusals of bad calls.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/text_data/text_fixture.h"

namespace array_transfer_test {

using text_data::array_transfer;
using text_data::dims15;
using text_data_test::Outcome;

// Extents past those given are 1, so a product over all the dimensions stays right: dims({2, 3})
// is 2, 3, 1, 1 and so on. dims({}) is all ones, which transfer uses as the start position of a
// whole array.
dims15 dims(std::initializer_list<std::int64_t> v) {
    dims15 d;
    d.fill(1);
    std::copy(v.begin(), v.end(), d.begin());
    return d;
}

// Splits at each newline without keeping it. A newline at the very end adds no empty line, so
// "a\nb\n" gives two lines, while "a\n\n" gives "a" and an empty one; the tests rely on this when
// they expect a final "".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        // The last piece has no newline and substr has already cut it at the end of the text.
        // Going on would add 1 to npos, which wraps to 0 and starts the text again.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The 1PG15.8E2 field of a whole number from 1 to 99, as in the value lines.
std::string g15(int v) {
    // The digits, the point and the zeros are 9 characters for one or two digits: 7 gives
    // "7.0000000" and 12 gives "12.000000". Two blanks in front and four behind make the field 15
    // wide.
    const std::string digits = std::to_string(v);
    std::string text = digits + "." + std::string(8 - digits.size(), '0');
    return std::string(11 - text.size(), ' ') + text + "    ";
}

std::string rtrim(std::string s) {
    // For an empty or all-blank string find_last_not_of gives npos, and npos + 1 is 0, so the
    // whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// One unit in the last place of a form with `digits` significant digits.
double ulp_of_form(double v, int digits) {
    // Zero has no logarithm. The tiny tolerance in effect asks for an exact zero back.
    if (v == 0) return 1e-300;
    // The power of ten of the leading digit, moved down by digits - 1 places. For v = 123.4 and 8
    // digits the floor is 2, and the result is 10^(2-7) = 1e-5.
    return std::pow(10.0, std::floor(std::log10(std::fabs(v))) - (digits - 1));
}

// Selects which one of the four vectors of caller_array gets storage and which of the four use
// flags transfer sets.
enum class kind { single, dbl, integer, chars };

// The caller's array of one kind, with storage.
struct caller_array {
    kind k = kind::single;
    std::vector<float> s;
    std::vector<double> d;
    std::vector<std::int32_t> i;
    std::vector<char> c;
    // These matter for strings alone: the characters a slot takes in memory, the 1-based character
    // of the slot where the transfer begins, and the number of characters moved for each string.
    std::int32_t lenmem = 1, charstpos = 1, lenwrite = 1;

    // Gives storage for n entries to the vector of the chosen kind and leaves the other three
    // empty, which lets the tests loop over or compare all four without asking for the kind.
    // Strings lie end to end in one block of n * mem characters.
    caller_array(kind kk, std::int64_t n, std::int32_t mem = 6, std::int32_t cpos = 1, std::int32_t len = 6)
        : k(kk), lenmem(mem), charstpos(cpos), lenwrite(len) {
        const auto u = static_cast<std::size_t>(n);
        // The -1 and '#' starting values are marks: after a read they show which cells the call
        // left alone.
        if (k == kind::single) s.assign(u, -1.0f);
        if (k == kind::dbl) d.assign(u, -1.0);
        if (k == kind::integer) i.assign(u, -1);
        if (k == kind::chars) c.assign(u * static_cast<std::size_t>(mem), '#');
    }
    // Distinct values for entry p (1-based), with at most 8 significant
    // digits for singles and more for doubles.
    void fill() {
        // The factor runs through 10^-4 to 10^4 as p goes from 0 to 8 and then starts again, so
        // neighbouring entries differ in size as well as in digits.
        for (std::size_t p = 0; p < s.size(); ++p) s[p] = static_cast<float>((static_cast<double>(p) * 1.37 - 3.1) * std::pow(10.0, static_cast<double>(p % 9) - 4));
        // Thirds have no finite decimal form, so precision lost on the way shows. The powers go
        // from 10^-20 up to 10^22 in steps of 10^7.
        for (std::size_t p = 0; p < d.size(); ++p) d[p] = (static_cast<double>(p) + 1.0) / 3.0 * std::pow(10.0, static_cast<double>(p % 7) * 7 - 20);
        // Values from -50000 to 50002 in a scattered order: entry 0 is -50000 and entry 1 is
        // -42081. Negative numbers and different widths are both covered.
        for (std::size_t p = 0; p < i.size(); ++p) i[p] = static_cast<std::int32_t>(p * 7919 % 100003) - 50000;
        // This is 0 for the number kinds, whose c is empty, so the loop below does nothing for
        // them.
        const std::size_t slots = c.size() / static_cast<std::size_t>(lenmem);
        for (std::size_t p = 0; p < slots; ++p) {
            for (std::int32_t q = 0; q < lenmem; ++q) {
                // Each slot starts three letters after the one before: with 6 characters slot 0 is
                // "abcdef" and slot 1 is "defghi". A string moved by a slot or by a character
                // therefore shows.
                c[p * static_cast<std::size_t>(lenmem) + static_cast<std::size_t>(q)] =
                    static_cast<char>('a' + (p * 3 + static_cast<std::size_t>(q)) % 26);
            }
        }
    }
    // Builds a call that moves the whole array: it starts at 1 in every dimension and its amount
    // equals the extents. Tests change single fields afterwards to get a block, an order or
    // labels. The reads of this file deliver into this object's vectors, so the object has to
    // outlive the transfer, and its vectors must not be resized in between.
    array_transfer transfer(std::string_view acttp, int unit, const dims15& dimarray, int csdim) {
        array_transfer t;
        t.acttp = acttp;
        t.actun = unit;
        t.csdim = csdim;
        t.dimarray = dimarray;
        t.stposarray = dims({});
        t.hmtoreadorwritearray = dimarray;
        t.neltx = true;
        t.arrays.usesinglearray = k == kind::single;
        // All four vectors are attached whatever the kind; the use flags tell the call which one
        // counts, and exactly one of them is true here.
        t.arrays.singlearray = s;
        t.arrays.usedoublearray = k == kind::dbl;
        t.arrays.doublearray = d;
        t.arrays.useintarray = k == kind::integer;
        t.arrays.intarray = i;
        t.arrays.usechararray = k == kind::chars;
        t.arrays.chararray = c;
        t.arrays.lenstringsinmemory = lenmem;
        t.arrays.charstpos = charstpos;
        t.arrays.lenstringstoreadorwrite = lenwrite;
        return t;
    }
};

// Shares the round trip between the tests: write leaves its result in out.txt, which is the file
// that read opens unless told otherwise. Both go through run, which hands back how the call ended,
// so the unit is closed even after a call that stopped.
class ArrayTransfer : public text_data_test::TextDataTest {
protected:
    // Writes with the call, closes, and gives the file's lines.
    std::vector<std::string> write(array_transfer t, bool& doneok, Outcome* outcome = nullptr) {
        // t is the caller's copy, so the unit set here does not reach the caller's transfer, and
        // the same one can be changed in a field and written again.
        const int unit = create_text("out.txt");
        t.actun = unit;
        const Outcome o = run([&] {
            std::string errmes;
            text_data::rwrictx(t, doneok, errmes);
        });
        if (outcome) *outcome = o;
        // Records a failure without leaving the function, so the unit is still closed and the
        // lines written so far are returned.
        EXPECT_FALSE(o.stopped()) << o.message() << o.out;
        // The unit is closed before the file is read back, so that the text is all in the file by
        // then.
        close(unit);
        return lines_of(read_file("out.txt"));
    }
    // Takes t by reference, unlike write, because the call reports through it: tests look
    // afterwards at the order found (dftopt) and the amount read (hmtoreadorwritearray).
    Outcome read(array_transfer& t, bool& doneok, const std::string& name = "out.txt") {
        const int unit = input_test::open_unit(name, "old", "formatted");
        t.actun = unit;
        const Outcome o = run([&] {
            std::string errmes;
            text_data::rwrictx(t, doneok, errmes);
        });
        close(unit);
        return o;
    }
    // rwrictxss on the file, opened "old" to read or "new" to write.
    Outcome mapped(array_transfer& t, const text_data::tricss_subsets& maps, bool& doneok, const std::string& name) {
        // The direction in t chooses how the file is opened, so acttp has to be set before this
        // call. The mapped writes each use a file name of their own.
        const int unit = input_test::open_unit(name, t.acttp == "r" ? "old" : "new", "formatted");
        t.actun = unit;
        const Outcome o = run([&] {
            std::string errmes;
            text_data::rwrictxss(t, maps, doneok, errmes);
        });
        close(unit);
        return o;
    }
    // The lines from the first that begins with `first` on.
    static std::vector<std::string> from(const std::vector<std::string>& lines, const std::string& first) {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // rfind with position 0 can match only at the start of the line, so this is a test for
            // a prefix.
            if (lines[k].rfind(first, 0) == 0) return {lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end()};
        }
        // No line begins so; the empty result then differs from any expected lines.
        return {};
    }
};

// Memory holds 1 to 6 with the first index fastest, so the 2x3 matrix has the columns (1,2),
// (3,4), (5,6) and the rows (1,3,5), (2,4,6). Column order must give three lines of two values and
// row order two lines of three.
TEST_F(ArrayTransfer, MatricesAreWrittenByColumnsOrRows) {
    caller_array a(kind::single, 6);
    for (int p = 0; p < 6; ++p) a.s[static_cast<std::size_t>(p)] = static_cast<float>(p + 1);
    const std::string heading = "! The (%1, %2) submatrix with %1=1-2, %2=1-3.  ";
    // The heading line is filled up with '+' to 78 characters.
    const std::string filled = heading + std::string(78 - heading.size(), '+');
    struct Case {
        const char* order;
        std::vector<std::string> values;
    };
    // The value lines are expected without trailing blanks, hence rtrim around the padded fields.
    // The last "" is the blank line that closes the matrix.
    const std::vector<Case> cases{
        {"col", {filled, rtrim(g15(1) + " " + g15(2)), rtrim(g15(3) + " " + g15(4)), rtrim(g15(5) + " " + g15(6)), ""}},
        {"row", {filled, rtrim(g15(1) + " " + g15(3) + " " + g15(5)), rtrim(g15(2) + " " + g15(4) + " " + g15(6)), ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.order);
        array_transfer t = a.transfer("w", 0, dims({2, 3}), 2);
        t.dftopt = k.order;
        bool doneok = false;
        const auto lines = write(t, doneok);
        EXPECT_TRUE(doneok);
        EXPECT_EQ(from(lines, "! The "), k.values);
    }
}

TEST_F(ArrayTransfer, LabelledRowsNameTheirElements) {
    caller_array a(kind::single, 4);
    for (int p = 0; p < 4; ++p) a.s[static_cast<std::size_t>(p)] = static_cast<float>(p + 1);
    std::vector<std::string> stnm{"COM", "REG"};
    std::string stelst = "kk";
    // The 1-based place in stel where each set's elements begin: COM has "food" and "mfg" from
    // place 1, REG has "AUS" and "USA" from place 3.
    std::vector<std::int32_t> elad{1, 3};
    std::vector<std::string> stel{"food", "mfg", "AUS", "USA"};
    array_transfer t = a.transfer("w", 0, dims({2, 2}), 2);
    t.neltx = false;
    t.usesei = true;
    t.csname = "C";
    // Set numbers by dimension, counted from 1: the rows run over COM and the columns over REG.
    t.setnoarray = {1, 2};
    t.sets = text_data::set_tables{stnm, stelst, elad, stel, {}};
    bool doneok = false;
    const auto lines = write(t, doneok);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(from(lines, "! Coefficient")[0], "! Coefficient C(COM,REG)");
    const std::string heading = "! The matrix C(%1,%2) with %1 in COM and %2 in REG. ";
    std::string header = "! %2=AUS";
    // Column names stand 16 characters apart, the width of a 15-character field and the blank
    // after it. "! %2=" takes 5 characters, so AUS begins at offset 5 and USA at 21.
    header.resize(21, ' ');
    header += "USA";
    // The row label follows the last field directly, so the four blanks that end g15 stay here and
    // rtrim is not used.
    const std::vector<std::string> want{heading + std::string(78 - heading.size(), '+'),
                                        "",
                                        header,
                                        g15(1) + " " + g15(3) + "! %1=food",
                                        g15(2) + " " + g15(4) + "! %1=mfg",
                                        ""};
    EXPECT_EQ(from(lines, "! The matrix"), want);
}

TEST_F(ArrayTransfer, TerminalReadsAskForTheOrder) {
    caller_array a(kind::integer, 6);
    array_transfer t = a.transfer("r", 0, dims({2, 3}), 2);
    // The typed text has to be ready before the call runs. Its first line answers the question
    // about the order, and each of the other three is one column of two values.
    type("c\n1 2\n3 4\n5 6\n");
    bool doneok = false;
    const Outcome o = run([&] {
        std::string errmes;
        text_data::rwrictx(t, doneok, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_TRUE(doneok);
    // The answer "c" comes back in the transfer as the order word.
    EXPECT_EQ(t.dftopt, "col");
    // Column order is also the order in memory, so the typed numbers land one after the other.
    EXPECT_EQ(a.i, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(o.has("Are you going to input the data in row order [R]")) << o.out;
}

TEST_F(ArrayTransfer, VectorsAndArraysOfManyMatrices) {
    caller_array v(kind::integer, 7);
    for (int p = 0; p < 7; ++p) v.i[static_cast<std::size_t>(p)] = p + 1;
    array_transfer t = v.transfer("w", 0, dims({7}), 1);
    bool doneok = false;
    // One list of 5 and 2 values; with fixdim one value a line.
    auto lines = write(t, doneok);
    // Each integer takes three characters here, so the full list is 15 wide.
    EXPECT_THAT(lines, testing::IsSupersetOf({std::string("  1  2  3  4  5"), std::string("  6  7")}));
    t.fixdim = true;
    lines = write(t, doneok);
    EXPECT_THAT(lines, testing::IsSupersetOf({std::string("  1"), std::string("  7")}));
    EXPECT_THAT(lines, testing::Not(testing::Contains("  1  2  3  4  5")));

    // The array is not filled; its cells all hold -1, since only the headings count in this part.
    caller_array a(kind::single, 24);
    t = a.transfer("w", 0, dims({2, 3, 4}), 3);
    lines = write(t, doneok);
    EXPECT_TRUE(doneok);
    EXPECT_THAT(lines, testing::Contains("! (This array is shown as 4 matrices - each of size 2x3.)"));
    int headings = 0;
    // Counts the headings by their common beginning. One is expected for each value of the third
    // index, 4 in all, and the check after it makes sure that the last one is numbered 4.
    for (const std::string& l : lines) headings += l.rfind("! The (%1, %2, ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(headings, 4);
    EXPECT_THAT(lines, testing::Contains(testing::StartsWith("! The (%1, %2, 4) submatrix")));

    // An amount of 0: no values, and the write succeeds.
    t = a.transfer("w", 0, dims({2, 0}), 2);
    lines = write(t, doneok);
    EXPECT_TRUE(doneok);
    EXPECT_THAT(lines, testing::Contains(" ! (Is no data to show.)"));
}

// Every type and order, 1 to 7 dimensions, the whole array written and read
// back with known sizes into a fresh array; values to the written precision.
TEST_F(ArrayTransfer, RoundTripsOfEveryTypeAndOrder) {
    // The n-th shape has n dimensions, which is why csdim is taken from the index. Several have an
    // extent of 1 in the middle or at the end, where a mistake in stepping from matrix to matrix
    // can hide.
    const std::vector<dims15> shapes{dims({4}),          dims({3, 2}),          dims({2, 1, 3}),
                                     dims({3, 2, 2, 2}), dims({2, 2, 1, 2, 3}), dims({2, 3, 2, 1, 2, 2}),
                                     dims({2, 2, 2, 2, 1, 2, 2})};
    for (kind k : {kind::single, kind::dbl, kind::integer, kind::chars}) {
        for (const char* order : {"row", "col", "sso"}) {
            // Strings have no spreadsheet form; BadCallsStopTheRun checks that such a write is
            // refused.
            if (k == kind::chars && std::string(order) == "sso") continue;
            for (std::size_t n = 0; n < shapes.size(); ++n) {
                const int csdim = static_cast<int>(n) + 1;
                SCOPED_TRACE(std::string(order) + " " + std::to_string(static_cast<int>(k)) + " dims " +
                             std::to_string(csdim));
                std::int64_t total = 1;
                for (std::int64_t e : shapes[n]) total *= e;
                caller_array out(k, total);
                out.fill();
                array_transfer w = out.transfer("w", 0, shapes[n], csdim);
                w.dftopt = order;
                w.datsep = ",";
                bool doneok = false;
                write(w, doneok);
                ASSERT_TRUE(doneok);
                // A fresh array holds the marks -1 or '#', so an entry that the read misses cannot
                // pass for a right one.
                caller_array in(k, total);
                array_transfer r = in.transfer("r", 0, shapes[n], csdim);
                const Outcome o = read(r, doneok);
                ASSERT_FALSE(o.stopped()) << o.message() << o.out;
                ASSERT_TRUE(doneok) << o.out;
                // The order word is written for arrays of 2 or more dimensions.
                EXPECT_EQ(r.dftopt, csdim > 1 || std::string(order) == "sso" ? order : "row");
                // out.s is empty unless the kind is single, and out.d unless it is dbl, so these
                // loops check just the kind in hand.
                for (std::size_t p = 0; p < out.s.size(); ++p) {
                    EXPECT_NEAR(in.s[p], out.s[p], ulp_of_form(out.s[p], 8)) << p;
                }
                // Spreadsheet lines carry enough digits for a double to read back exactly, as
                // SpreadsheetLines shows; the other orders are held to 11 significant digits.
                const bool exact = std::string(order) == "sso";
                for (std::size_t p = 0; p < out.d.size(); ++p) {
                    if (exact) {
                        EXPECT_EQ(in.d[p], out.d[p]) << p;
                    } else {
                        EXPECT_NEAR(in.d[p], out.d[p], ulp_of_form(out.d[p], 11)) << p;
                    }
                }
                // For the other kinds both sides are empty and compare equal, so no test of the
                // kind is needed.
                EXPECT_EQ(in.i, out.i);
                EXPECT_EQ(in.c, out.c);
            }
        }
    }
}

// A block that does not start at 1 is written from its cells and read back
// into the same cells; the rest of the array is left as it was.
TEST_F(ArrayTransfer, BlocksAwayFromTheStart) {
    for (kind k : {kind::single, kind::integer, kind::chars}) {
        SCOPED_TRACE(static_cast<int>(k));
        caller_array out(k, 20);
        out.fill();
        array_transfer w = out.transfer("w", 0, dims({4, 5}), 2);
        // The block starts at (2,3) and is 2x2. With 4 rows, cell (i,j) is at position (j-1)*4 +
        // i, so (2,3) is at 2*4 + 2 = 10.
        w.stposarray = dims({2, 3});
        w.hmtoreadorwritearray = dims({2, 2});
        bool doneok = false;
        write(w, doneok);
        ASSERT_TRUE(doneok);
        caller_array in(k, 20);
        array_transfer r = in.transfer("r", 0, dims({4, 5}), 2);
        r.stposarray = dims({2, 3});
        r.hmtoreadorwritearray = dims({2, 2});
        const Outcome o = read(r, doneok);
        ASSERT_TRUE(doneok) << o.out;
        // Cells (2,3), (3,3), (2,4), (3,4): positions 10, 11, 14, 15.
        for (int p = 1; p <= 20; ++p) {
            // Both arrays have the same shape and block, so inside it the cell must equal the
            // written one, and outside it the mark must still stand.
            const bool in_block = p == 10 || p == 11 || p == 14 || p == 15;
            const auto u = static_cast<std::size_t>(p - 1);
            if (k == kind::single) { EXPECT_EQ(in.s[u], in_block ? out.s[u] : -1.0f) << p; }
            if (k == kind::integer) { EXPECT_EQ(in.i[u], in_block ? out.i[u] : -1) << p; }
            if (k == kind::chars) {
                EXPECT_EQ(std::string(in.c.begin() + 6 * (p - 1), in.c.begin() + 6 * p),
                          in_block ? std::string(out.c.begin() + 6 * (p - 1), out.c.begin() + 6 * p) : "######")
                    << p;
            }
        }
    }
    // A file of 2x2 values read without known sizes into a block at (3,4) of
    // a 4x5 array, and a block that would pass the array's end.
    write_file("small.txt", "2 2 real;\n1 2\n3 4\n");
    caller_array in(kind::single, 20);
    array_transfer r = in.transfer("r", 0, dims({4, 5}), 2);
    // With knosz false the amount is taken from the file's own sizes, and the call puts it into
    // hmtoreadorwritearray, checked below as 2x2.
    r.knosz = false;
    r.stposarray = dims({3, 4});
    bool doneok = false;
    Outcome o = read(r, doneok, "small.txt");
    ASSERT_TRUE(doneok) << o.out;
    EXPECT_EQ(r.hmtoreadorwritearray, dims({2, 2}));
    std::vector<float> want(20, -1.0f);
    // Cell (3,4) is at position 3*4 + 3 = 15, index 14. The file is in row order, so its 2 goes to
    // (3,5), one column or 4 cells further on, and its 3 to (4,4), the next cell.
    want[14] = 1;
    want[18] = 2;
    want[15] = 3;
    want[19] = 4;
    EXPECT_EQ(in.s, want);
    // Two rows from row 4 would end at row 5 of 4. This call is refused through doneok and a
    // message, without stopping the run.
    r.stposarray = dims({4, 4});
    o = read(r, doneok, "small.txt");
    EXPECT_FALSE(o.stopped());
    EXPECT_FALSE(doneok);
    EXPECT_TRUE(o.has("EndPosArray(i)=5, DimArray(i)=4"));
    EXPECT_TRUE(o.has("enough to complete this read/write."));
}

// Slots of 4 and 8 characters in memory, 6 written, from character 2 of each
// slot: the strings land in their own slots, in place and through the work
// vector alike.
TEST_F(ArrayTransfer, StringSlotsOfOtherLengths) {
    for (std::int32_t mem : {4, 8}) {
        for (bool whole : {true, false}) {
            SCOPED_TRACE(std::to_string(mem) + (whole ? " whole" : " block"));
            caller_array out(kind::chars, 3, mem, 2, 6);
            out.fill();
            array_transfer w = out.transfer("w", 0, dims({3}), 1);
            if (!whole) {
                w.stposarray = dims({2});
                w.hmtoreadorwritearray = dims({2});
            }
            // The whole array takes the direct way and the block the way through the work vector;
            // both must give the same strings.
            w.readwritedirectly = whole;
            bool doneok = false;
            const auto lines = write(w, doneok);
            ASSERT_TRUE(doneok);
            // The characters from 2 to the slot's end (at most 6) of string 2.
            const std::size_t shown = std::min<std::size_t>(6, static_cast<std::size_t>(mem) - 1);
            // String 2 begins at offset mem, and its second character at mem + 1. For mem = 4 the
            // slot is "defg" and the text shown is "efg", followed in the file by 3 blanks to make
            // up the 6.
            const std::string second(out.c.begin() + mem + 1, out.c.begin() + mem + 1 + static_cast<std::ptrdiff_t>(shown));
            EXPECT_THAT(lines, testing::Contains(testing::StartsWith(second + std::string(6 - shown, ' ') + "  !  ")));

            caller_array in(kind::chars, 3, mem, 2, 6);
            array_transfer r = in.transfer("r", 0, dims({3}), 1);
            r.stposarray = w.stposarray;
            r.hmtoreadorwritearray = w.hmtoreadorwritearray;
            const Outcome o = read(r, doneok);
            ASSERT_TRUE(doneok) << o.out;
            for (int p = 0; p < 3; ++p) {
                const auto slot = static_cast<std::ptrdiff_t>(p * mem);
                // The block holds strings 2 and 3, so in that case the first slot must keep its
                // marks.
                const bool moved = whole || p > 0;
                EXPECT_EQ(in.c[static_cast<std::size_t>(slot)], '#');  // character 1 is not touched
                const std::string got(in.c.begin() + slot + 1, in.c.begin() + slot + 1 + static_cast<std::ptrdiff_t>(shown));
                const std::string was(out.c.begin() + slot + 1, out.c.begin() + slot + 1 + static_cast<std::ptrdiff_t>(shown));
                EXPECT_EQ(got, moved ? was : std::string(shown, '#')) << p;
            }
        }
    }
    // Strings holding "!" come back whole.
    caller_array out(kind::chars, 2, 5, 1, 5);
    // Ten characters fill the two slots of 5: "a!b! " and "!!x  ". Since "!" also starts a comment
    // in these files, single, doubled and leading ones all have to survive, and so do the trailing
    // blanks.
    const std::string text = "a!b! !!x  ";
    std::copy(text.begin(), text.end(), out.c.begin());
    array_transfer w = out.transfer("w", 0, dims({2}), 1);
    bool doneok = false;
    write(w, doneok);
    caller_array in(kind::chars, 2, 5, 1, 5);
    array_transfer r = in.transfer("r", 0, dims({2}), 1);
    read(r, doneok);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(in.c, out.c);
}

TEST_F(ArrayTransfer, SpreadsheetLines) {
    caller_array a(kind::single, 6);
    for (int p = 0; p < 6; ++p) a.s[static_cast<std::size_t>(p)] = static_cast<float>(p + 1);
    array_transfer t = a.transfer("w", 0, dims({2, 3}), 2);
    t.dftopt = "sso";
    t.datsep = ",";
    bool doneok = false;
    auto lines = write(t, doneok);
    EXPECT_TRUE(doneok);
    // Each line is one row of the matrix, so the values from memory appear as 1, 3, 5 and 2, 4, 6,
    // without blanks around the separator.
    EXPECT_THAT(from(lines, "1.0"), testing::ElementsAre("1.0000000,3.0000000,5.0000000", "2.0000000,4.0000000,6.0000000", ""));

    // With labels: the element names of the rows, a line of column names
    // headed by the matrix's text.
    std::vector<std::string> stnm{"COM", "X"};
    std::string stelst = "kk";
    std::vector<std::int32_t> elad{1, 3};
    std::vector<std::string> stel{"food", "mfg", "a", "b", "c"};
    t.dftopt = "sse";
    t.usesei = true;
    t.csname = "C";
    t.setnoarray = {1, 2};
    t.sets = text_data::set_tables{stnm, stelst, elad, stel, {}};
    lines = write(t, doneok);
    EXPECT_TRUE(doneok);
    EXPECT_THAT(lines, testing::Contains("! Coefficient C(COM,X)"));
    EXPECT_THAT(from(lines, "C(COM:X)"), testing::ElementsAre("C(COM:X),a,b,c", "food,1.0000000,3.0000000,5.0000000",
                                                              "mfg,2.0000000,4.0000000,6.0000000", ""));
    // At most 100 characters a line: three values with a label cell, so a
    // row of 7 takes three lines, the later ones with an empty first cell.
    caller_array wide(kind::integer, 14);
    // With two rows stored first index fastest, row 1 holds the odd numbers 1 to 13 and row 2 the
    // even ones 2 to 14.
    for (int p = 0; p < 14; ++p) wide.i[static_cast<std::size_t>(p)] = p + 1;
    t = wide.transfer("w", 0, dims({2, 7}), 2);
    t.dftopt = "sse";
    t.datsep = ";";
    t.mcprow = 100;
    t.setnoarray = {2, 2};
    t.usesei = true;
    t.sets = text_data::set_tables{stnm, stelst, elad, stel, {}};
    lines = write(t, doneok);
    EXPECT_THAT(from(lines, "a;"), testing::ElementsAre("a;1;3;5", ";7;9;11", ";13", "b;2;4;6", ";8;10;12", ";14", ""));
    // Without labels six values a line, and the separator stays between them.
    t.dftopt = "sso";
    t.usesei = false;
    lines = write(t, doneok);
    EXPECT_THAT(from(lines, "1;"), testing::ElementsAre("1;3;5;7;9;11", "13", "2;4;6;8;10;12", "14", ""));

    // Doubles whose printed form would not fit: the digits that read back.
    caller_array d(kind::dbl, 2);
    // The values are set before transfer attaches the vector. The first is very small and the
    // second has no finite decimal form.
    d.d = {1.5e-20, -1.0 / 3.0};
    t = d.transfer("w", 0, dims({2}), 1);
    t.dftopt = "sso";
    t.datsep = ",";
    lines = write(t, doneok);
    EXPECT_THAT(from(lines, "1.5E-20"), testing::ElementsAre("1.5E-20", "-3.333333333333333E-1", ""));
}

TEST_F(ArrayTransfer, SubsetMappings) {
    // A file of 3 values over a subset of a 10-element set whose elements are
    // 2, 5 and 9 of the set.
    const std::vector<std::int64_t> ssmp{2, 5, 9};
    const std::vector<std::int64_t> ssmpsk{0};
    text_data::tricss_subsets maps;
    maps.ssmp = ssmp;
    maps.ssmpsk = ssmpsk;
    // Applies the list to the first dimension: file index 1 goes to element 2, index 2 to element
    // 5 and index 3 to element 9.
    maps.nssmap[0] = 1;
    write_file("three.txt", "3 real;\n0.25 0.5 0.75\n");
    caller_array a(kind::single, 10);
    array_transfer r = a.transfer("r", 0, dims({10}), 1);
    // The amount counts the values on the file, 3, while dimarray keeps the 10 elements of the
    // caller's array.
    r.hmtoreadorwritearray = dims({3});
    bool doneok = false;
    Outcome o = mapped(r, maps, doneok, "three.txt");
    ASSERT_TRUE(doneok) << o.out;
    EXPECT_EQ(a.s, (std::vector<float>{-1, 0.25f, -1, -1, 0.5f, -1, -1, -1, 0.75f, -1}));

    // Writing with the mapping gathers those three values; doubles keep
    // their precision on the way.
    caller_array d(kind::dbl, 10);
    for (int p = 0; p < 10; ++p) d.d[static_cast<std::size_t>(p)] = (p + 1) / 7.0;
    array_transfer w = d.transfer("w", 0, dims({10}), 1);
    w.hmtoreadorwritearray = dims({3});
    o = mapped(w, maps, doneok, "mapped.txt");
    ASSERT_TRUE(doneok) << o.out;
    caller_array back(kind::dbl, 3);
    array_transfer r3 = back.transfer("r", 0, dims({3}), 1);
    // Read back without a mapping into an array of 3, so the file itself must hold just the
    // gathered values, in the order of the list.
    read(r3, doneok, "mapped.txt");
    ASSERT_TRUE(doneok);
    for (int p = 0; p < 3; ++p) {
        // Element n of the source holds n / 7, so the expected values are 2/7, 5/7 and 9/7.
        const double v = static_cast<double>(ssmp[static_cast<std::size_t>(p)]) / 7.0;
        EXPECT_NEAR(back.d[static_cast<std::size_t>(p)], v, ulp_of_form(v, 11)) << p;
        // Had the values passed through single precision, they would lie next to
        // static_cast<float>(v). Being more than 1e-9 away from it shows that they did not.
        EXPECT_GT(std::fabs(back.d[static_cast<std::size_t>(p)] - static_cast<float>(v)), 1e-9) << p;
    }

    // An offset step: file index 1 goes to the caller's fifth element.
    const std::vector<std::int64_t> ssios{4};
    const std::vector<std::int64_t> step{1};
    text_data::tricss_subsets offset;
    offset.ssios = ssios;
    offset.ssmpsk = step;
    // Here the entry is negative and the offset in ssios applies in place of a list: file index 1
    // goes to 1 + 4 = 5 and index 2 to 6.
    offset.nssmap[0] = -1;
    write_file("two.txt", "2 integer;\n7 8\n");
    caller_array ints(kind::integer, 10);
    array_transfer ri = ints.transfer("r", 0, dims({10}), 1);
    ri.hmtoreadorwritearray = dims({2});
    o = mapped(ri, offset, doneok, "two.txt");
    ASSERT_TRUE(doneok) << o.out;
    EXPECT_EQ(ints.i, (std::vector<std::int32_t>{-1, -1, -1, -1, 7, 8, -1, -1, -1, -1}));

    // Without a mapping the call is rwrictx's: a block away from the start is
    // written from its own cells, and read back into them.
    caller_array block(kind::single, 20);
    block.fill();
    array_transfer wb = block.transfer("w", 0, dims({4, 5}), 2);
    wb.stposarray = dims({2, 3});
    wb.hmtoreadorwritearray = dims({2, 2});
    o = mapped(wb, text_data::tricss_subsets{}, doneok, "block.txt");
    ASSERT_TRUE(doneok) << o.out;
    caller_array got(kind::single, 4);
    array_transfer rb = got.transfer("r", 0, dims({2, 2}), 2);
    o = mapped(rb, text_data::tricss_subsets{}, doneok, "block.txt");
    ASSERT_TRUE(doneok) << o.out;
    for (int p = 0; p < 4; ++p) {
        // The 2x2 result is compared with the block's cells in the 4x5 array: entries 0 and 1 come
        // from indexes 9 and 10, and entries 2 and 3, one column later, from 13 and 14.
        const std::size_t cell = p < 2 ? static_cast<std::size_t>(9 + p) : static_cast<std::size_t>(11 + p);
        EXPECT_NEAR(got.s[static_cast<std::size_t>(p)], block.s[cell], ulp_of_form(block.s[cell], 8)) << p;
    }

    // A mapped read of strings stops before the file is touched.
    caller_array s(kind::chars, 10);
    array_transfer rs = s.transfer("r", 0, dims({10}), 1);
    // No unit is opened for this call, and maps is the list mapping from the start of the test.
    o = run([&] {
        std::string errmes;
        text_data::rwrictxss(rs, maps, doneok, errmes);
    });
    EXPECT_EQ(o.message(), "E-Not implemented (read char strings when USESSMAP is true)");
}

TEST_F(ArrayTransfer, BadCallsStopTheRun) {
    caller_array a(kind::single, 6);
    caller_array c(kind::chars, 6);
    struct Case {
        const char* what;
        // Turns a valid 2x3 write into the bad call; all else stays valid, so the message can come
        // only from this change.
        std::function<void(array_transfer&)> change;
        bool chars;
        std::string message;
        // Text that the output must also contain; when empty, only the message and the exit code
        // are checked.
        std::string says;
    };
    // Index 12 of stposarray is dimension 13 in the message, which counts from 1, so start
    // positions are checked beyond the two dimensions in use. In the last case element 2 is fixed
    // for the first dimension while the amount there is still 2 entries, where 1 is expected.
    const std::vector<Case> cases{
        {"two arrays", [](array_transfer& t) { t.arrays.useintarray = true; }, false, "E-Problem with logicals", "NHERE=2"},
        {"no direction", [](array_transfer& t) { t.acttp = "x"; }, false, "E-Unexpected ACTTP", ""},
        {"start 0 in a dimension past the array's", [](array_transfer& t) { t.stposarray[12] = 0; }, false,
         "E-Start pos error", "StposArray(13)=0"},
        {"spreadsheet to the terminal", [](array_transfer& t) { t.dftopt = "sso"; t.actun = 0; }, false,
         "E - bad call to RWRICTX", "Terminal writes (unit 0) are not allowed for DFTOPT=\"sso\""},
        {"unknown order", [](array_transfer& t) { t.dftopt = "abc"; }, false, "E - bad call to RWRICTX",
         "Allowed values of DFTOPT are row, col, sse or sso"},
        {"strings in a spreadsheet", [](array_transfer& t) { t.dftopt = "sse"; }, true,
         "E-Strings cannot be written in spreadsheet order", ""},
        {"a fixed element over several entries",
         [](array_transfer& t) { t.usesei = true; t.setnoarray = {1, 1}; t.eltnoarray = {2, 0}; }, false, "E-Expect ORSZ=1", ""},
    };
    std::vector<std::string> stnm{"S"};
    std::string stelst = "k";
    std::vector<std::int32_t> elad{1};
    std::vector<std::string> stel{"e1", "e2", "e3"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        array_transfer t = (k.chars ? c : a).transfer("w", 0, dims({2, 3}), 2);
        t.sets = text_data::set_tables{stnm, stelst, elad, stel, {}};
        const int unit = create_text("bad.txt");
        t.actun = unit;
        // The change is made after the unit is set, because the terminal case replaces that unit
        // with 0.
        k.change(t);
        bool doneok = true;
        const Outcome o = run([&] {
            std::string errmes;
            text_data::rwrictx(t, doneok, errmes);
        });
        // Closes the unit that was opened here, not t.actun, which the change may have altered.
        close(unit);
        EXPECT_EQ(o.message(), k.message);
        EXPECT_EQ(o.exit_code(), 4);
        if (!k.says.empty()) { EXPECT_TRUE(o.has(k.says)) << o.out; }
    }
}

}  // namespace array_transfer_test
