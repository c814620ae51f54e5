// rdricvtx: the values of an array in row, column and spreadsheet order,
// with the list rules (comments, commas, repeat counts, lists over lines),
// strings (comments, "!!", slots), terminal reads from a Stored-input file
// with their prompts, and the refusals of bad values, ends of file and
// overlong lines.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

#include "text_fixture.h"

namespace text_data_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using text_data::ints15;
using text_data::read_target;

// Each read goes through read(): it writes the contents to a file, runs rdricvtx on it inside a
// captured run, and then takes the next line of the unit, which shows how far the reader went. The
// values land in a vector that the test owns and checks afterwards. The terminal and round trip
// tests call the routines directly, since the one has no file to open and the other goes through
// rwrictx.
class ValueReader : public TextDataTest {
protected:
    // doneok starts false, so a true value can only come from the reader. after stays empty when
    // the run was stopped, because the unit is then not read any further.
    struct result {
        Outcome o;
        bool doneok = false;
        std::string after;
    };
    // Reads the file's values (no how-much-data line) into the target.
    result read(const std::string& contents, std::string_view order, const ints15& rdsz, int rddim,
                const read_target& t) {
        result r;
        const int unit = open_text(contents);
        r.o = run([&] {
            std::string errmes(70, ' ');
            text_data::rdricvtx(unit, order, rdsz, rddim, t, r.doneok, errmes);
        });
        if (!r.o.stopped()) r.after = next_line(unit);
        // The unit is closed after a stopped run too, since one test may call read() several times
        // and each call writes and opens the same file name.
        close(unit);
        return r;
    }
    // The target refers to the storage of v and holds no copy, which is why the tests can check v
    // after the read. v must therefore have its full size before the call and must not be resized
    // while the target is in use.
    static read_target singles(std::vector<float>& v) {
        read_target t;
        t.readintosinglearray = true;
        t.singlearray = v;
        return t;
    }
};

// The value of element (i, j, k) of the test arrays, and a file holding a
// 3-dimensional array in an order, one row or column a line.
double element(int i, int j, int k) { return 100.0 * k + 10.0 * i + j; }

// The digits of a value are its matrix, row and column, so a misplaced value shows where it came
// from. For 2x3x1, "row" gives the lines "111 112 113" and "121 122 123", while "col" gives "111
// 121", "112 122" and "113 123". The digits stay readable only while each index is below 10.
std::string array_file(std::string_view order, int n1, int n2, int n3) {
    std::string f;
    for (int k = 1; k <= n3; ++k) {
        if (order != "sso") f += "! matrix " + std::to_string(k) + "\n";  // no comment lines in a spreadsheet
        const int lists = order == "col" ? n2 : n1;
        const int each = order == "col" ? n1 : n2;
        for (int l = 1; l <= lists; ++l) {
            for (int e = 1; e <= each; ++e) {
                // The inner loop runs along one list. In column order that is the first index, so
                // the arguments change places.
                const double v = order == "col" ? element(e, l, k) : element(l, e, k);
                // The separator follows the last value of a line as well, so every spreadsheet row
                // here ends in a comma that the reader has to leave behind.
                f += std::to_string(static_cast<int>(v)) + (order == "sso" ? "," : " ");
            }
            f += "\n";
        }
    }
    return f;
}

TEST_F(ValueReader, ArraysInEachOrderLandFirstIndexFastest) {
    struct Case {
        std::string order;
        int n1, n2, n3;
    };
    const Case cases[] = {{"row", 2, 3, 1}, {"col", 2, 3, 1}, {"sso", 2, 3, 1}, {"row", 3, 2, 4},
                          {"col", 4, 1, 2}, {"sso", 2, 2, 3}, {"row", 1, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order + " " + std::to_string(c.n1) + "x" + std::to_string(c.n2) + "x" + std::to_string(c.n3));
        fresh();
        // A third size of 1 is passed as a two-dimensional read, so both the plain matrix and the
        // matrix-by-matrix reads are covered.
        const int rddim = c.n3 > 1 ? 3 : 2;
        // The elements are all 111 or more, so an entry that the reader never filled still shows
        // as -1.
        std::vector<float> v(static_cast<std::size_t>(c.n1 * c.n2 * c.n3), -1.0f);
        // The NEXT line proves that the reader takes exactly the lines of the array: one line too
        // many would swallow it, one too few would leave a data line in its place.
        const result r = read(array_file(c.order, c.n1, c.n2, c.n3) + "NEXT\n", c.order, sizes({c.n1, c.n2, c.n3}),
                              rddim, singles(v));
        ASSERT_FALSE(r.o.stopped()) << r.o.out;
        EXPECT_TRUE(r.doneok);
        std::vector<float> expected;
        // The first index runs innermost, as the array is stored. The 2x3x1 cases all expect 111,
        // 121, 112, 122, 113, 123, whichever order the file had.
        for (int k = 1; k <= c.n3; ++k)
            for (int j = 1; j <= c.n2; ++j)
                for (int i = 1; i <= c.n1; ++i) expected.push_back(static_cast<float>(element(i, j, k)));
        EXPECT_THAT(v, ElementsAreArray(expected));
        EXPECT_EQ(r.after, "NEXT");
    }
}

TEST_F(ValueReader, ListRulesAndTheSpreadsheetsLooserRows) {
    struct Case {
        std::string file, order;
        ints15 rdsz;
        int rddim;
        std::vector<float> expected;
    };
    // In the first case row 1 takes 1 from one line and the two 0.5 of "2*0.5" from the next, and
    // row 2 takes 4, 5, 6; stored by columns this is 1, 4, 0.5, 5, 0.5, 6. In the second
    // spreadsheet case row 1 gathers 1, 2 and 3 over three lines, "4 ignored" is dropped with the
    // rest of its line, and row 2 starts at 5.
    const Case cases[] = {
        // Lists over lines, with comments, blank lines, commas and repeats.
        {"1 ! one\n 2*0.5\n\n! a comment line\n4, 5,6\n", "row", sizes({2, 3}), 2, {1, 4, 0.5f, 5, 0.5f, 6}},
        {"3*1.5 -2e1\n", "col", sizes({4, 1}), 2, {1.5f, 1.5f, 1.5f, -20}},
        {"1 2 3\n4\n", "row", sizes({4}), 1, {1, 2, 3, 4}},
        {"\t1\t2,\n3 , 4\n", "col", sizes({4}), 1, {1, 2, 3, 4}},
        // A spreadsheet row ends at its last value: the rest of its line is
        // not read, a trailing comma and a comment included.
        {"1,2,3, ! the first row\n4 5 6 7 8\n", "sso", sizes({2, 3}), 2, {1, 4, 2, 5, 3, 6}},
        {"1,\n2\n3 4 ignored\n5,6,7,\n", "sso", sizes({2, 3}), 2, {1, 5, 2, 6, 3, 7}},
        {"1,2\n3 4 rest\n", "sso", sizes({4}), 1, {1, 2, 3, 4}},
        {"2*7, 8\n", "sso", sizes({3}), 1, {7, 7, 8}},
        {"1.5E+2 -.25 5. 1d1\n", "row", sizes({4}), 1, {150, -0.25f, 5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fresh();
        // No case expects -1, so an entry left unread cannot pass for a value.
        std::vector<float> v(c.expected.size(), -1.0f);
        const result r = read(c.file, c.order, c.rdsz, c.rddim, singles(v));
        ASSERT_FALSE(r.o.stopped()) << r.o.out;
        EXPECT_TRUE(r.doneok);
        EXPECT_THAT(v, ElementsAreArray(c.expected));
    }
}

TEST_F(ValueReader, DoublesIntegersAndEmptyArrays) {
    std::vector<double> d(3);
    read_target t;
    t.readintodoublearray = true;
    t.doublearray = d;
    result r = read("0.1 1e300 -3\n", "row", sizes({3}), 1, t);
    EXPECT_TRUE(r.doneok);
    EXPECT_THAT(d, ElementsAre(0.1, 1e300, -3.0));
    r = read("0.1, 1e300 -3 rest\n", "sso", sizes({3}), 1, t);
    EXPECT_TRUE(r.doneok);
    EXPECT_THAT(d, ElementsAre(0.1, 1e300, -3.0));

    std::vector<std::int32_t> iv(4);
    read_target ti;
    ti.readintointarray = true;
    ti.intarray = iv;
    // The values include the largest 32-bit integer and its negative. The rows (1, -2) and
    // (2147483647, -2147483647) are stored column by column, which puts the large value second.
    r = read("1 -2\n2147483647 -2147483647\n", "row", sizes({2, 2}), 2, ti);
    EXPECT_TRUE(r.doneok);
    EXPECT_THAT(iv, ElementsAre(1, 2147483647, -2, -2147483647));
    // The first row is complete after 5 and 6, so the 7 on the same line is dropped and the second
    // row starts at 8. Stored by columns this gives 5, 8, 6, 9.
    r = read("5,6 7\n8,9\n", "sso", sizes({2, 2}), 2, ti);
    EXPECT_THAT(iv, ElementsAre(5, 8, 6, 9));

    // A size 0 reads nothing, whatever follows.
    std::vector<float> v(1, -1.0f);
    for (const ints15& s : {sizes({0}), sizes({2, 0}), sizes({3, 2, 0})}) {
        // The number of dimensions follows from the place of the zero, because sizes() fills the
        // rest with 1: {3, 2, 0} is read with three dimensions, {2, 0} with two and {0} with one.
        r = read("not numbers\n", "row", s, s[2] == 0 ? 3 : s[1] == 0 ? 2 : 1, singles(v));
        EXPECT_TRUE(r.doneok);
        EXPECT_EQ(r.after, "not numbers");
    }
}

// Values that cannot be read, in batch mode: the list reader's refusal with
// the line and its place, and the end of the run.
TEST_F(ValueReader, RefusedListsEndTheRun) {
    struct Case {
        std::string file;
        ints15 rdsz;
        int rddim;
        bool integers;
        std::string message;
    };
    // The numeric limits are passed by a little: 1e39 is beyond single precision, and 2147483648
    // is one more than the largest 32-bit integer. The string with the zero byte is built with its
    // length of 6, since it would otherwise end at that byte. The last case shows that a line made
    // up of exclamation marks is refused for its length too.
    const Case cases[] = {
        {"1 2 3 4 5 6\n", sizes({2, 3}), 2, false, "Expecting 3 numbers but found (at least) 6."},
        {"1 2\n3 x\n", sizes({2, 2}), 2, false, "Expecting one or more single precision real numbers."},
        {"1e39\n", sizes({1}), 1, false, "Expecting one or more single precision real numbers."},
        {"2147483648\n", sizes({1}), 1, true, "Expecting one or more integers."},
        {"1.5\n", sizes({1}), 1, true, "Expecting one or more integers."},
        {"x*1 2\n", sizes({2}), 1, false, "Expecting one or more single precision real numbers."},
        {std::string("1 \0 2\n", 6), sizes({2}), 1, false, "Expecting one or more single precision real numbers."},
        {"1 \x07 2\n", sizes({2}), 1, false, "Expecting one or more single precision real numbers."},
        {"1 \xff\xfe 2\n", sizes({2}), 1, false, "Expecting one or more single precision real numbers."},
        {"1" + std::string(520, ' ') + "2\n", sizes({2}), 1, false, " %% Line is too long."},
        {"1" + std::string(5000, ' ') + "2\n", sizes({2}), 1, false, " %% Line is too long."},
        {std::string(2000000, '!') + "\n", sizes({2}), 1, false, " %% Line is too long."},
    };
    for (const Case& c : cases) {
        // Some of these files hold thousands or millions of characters, so only the first 20 go
        // into the trace.
        SCOPED_TRACE(c.file.substr(0, 20));
        fresh();
        std::vector<float> v(6);
        // Six entries are enough for the largest case, 2x3. A smaller target would bring the
        // refusal of a short target vector instead of the one expected here.
        std::vector<std::int32_t> iv(6);
        read_target t = singles(v);
        if (c.integers) {
            // The target is built anew rather than changed, so that only the integer flag is set.
            t = read_target{};
            t.readintointarray = true;
            t.intarray = iv;
        }
        const result r = read(c.file, "row", c.rdsz, c.rddim, t);
        ASSERT_TRUE(r.o.stopped()) << r.o.out;
        EXPECT_EQ(r.o.message(), "E-Unexpected input in non-recovery mode");
        EXPECT_EQ(r.o.exit_code(), 1);
        EXPECT_THAT(r.o.out, HasSubstr(c.message));
        EXPECT_THAT(r.o.out, HasSubstr(" [file data.txt, line "));
    }
    // In recovery mode the read returns not done.
    fresh();
    base::zvsrec(true);
    std::vector<float> v(6);
    const result r = read("1 2 3\n4 5 6 7\n", "row", sizes({2, 3}), 2, singles(v));
    ASSERT_FALSE(r.o.stopped()) << r.o.out;
    EXPECT_FALSE(r.doneok);
    EXPECT_THAT(r.o.out, HasSubstr(" [file data.txt, line 2.]"));
}

TEST_F(ValueReader, TheEndOfTheFileInsideAnArray) {
    // Lists: the line reader's message and, in batch mode, the end of the run.
    std::vector<float> v(6);
    result r = read("1 2 3\n4 5\n", "row", sizes({2, 3}), 2, singles(v));
    ASSERT_TRUE(r.o.stopped());
    EXPECT_THAT(r.o.out, HasSubstr(" Error reading from file."));
    EXPECT_THAT(r.o.out, HasSubstr(" [file data.txt, line 2.]"));

    // Spreadsheet rows: doneok false after the message, in any mode; a bad
    // word, and two commas with no value between them, likewise.
    struct Case {
        std::string file, message;
    };
    // The first file ends inside a row and without a line end, the second between two rows. In the
    // comment case the "!" comes before the row is complete, where a spreadsheet row accepts only
    // values; after the last value it would have been dropped with the rest of the line.
    const Case cases[] = {
        {"1,2,3\n4,5", "  End of file reached unexpectedly while reading data from a text file."},
        {"1,2,3\n", "  End of file reached unexpectedly while reading data from a text file."},
        {"1,x,3\n4,5,6\n", "  There was an error reading data from a text file."},
        {"1,,3\n4,5,6\n", "  There was an error reading data from a text file."},
        {"1 ! comment\n2,3\n4,5,6\n", "  There was an error reading data from a text file."},
        {"1,2,1e39\n4,5,6\n", "  There was an error reading data from a text file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fresh();
        r = read(c.file, "sso", sizes({2, 3}), 2, singles(v));
        // Unlike the lists above, a failed spreadsheet row does not end the run even in batch
        // mode, so the caller has to look at doneok.
        ASSERT_FALSE(r.o.stopped()) << r.o.out;
        EXPECT_FALSE(r.doneok);
        EXPECT_THAT(r.o.out, HasSubstr(c.message));
        EXPECT_THAT(r.o.out, HasSubstr(" [file data.txt, line "));
    }
}

TEST_F(ValueReader, StringsOneALine) {
    // Three strings of length 12: a longer line gives its first 12; the
    // comment goes, "!!" stands for "!".
    std::vector<char> c(3 * 12, '#');
    // lenstringsinmemory is the size of one slot in the array and lenstringstoread the number of
    // characters taken into it. Here both are 12, so the strings fill their slots and the shorter
    // ones are padded with blanks over the "#" marks.
    read_target t;
    t.readintochararray = true;
    t.chararray = c;
    t.lenstringsinmemory = 12;
    t.lenstringstoread = 12;
    result r = read("a string longer than twelve\nshort ! comment\nbang!! end!!\n", "row", sizes({3}), 1, t);
    ASSERT_FALSE(r.o.stopped()) << r.o.out;
    EXPECT_TRUE(r.doneok);
    EXPECT_EQ(std::string(c.begin(), c.end()), "a string lonshort       bang! end!  ");

    // Strings holding "!" come back exactly: "!" written as "!!" (the trailing
    // one too), then a comment with the label.
    const std::vector<std::string> strings = {"a!b", "!", "!!", "end!", "  lead"};
    std::string file;
    for (const std::string& s : strings) {
        std::string w;
        for (char ch : s) w += ch == '!' ? std::string("!!") : std::string(1, ch);
        // The blank keeps the "!" that opens the comment apart from a doubled one. The string "!"
        // is written as "!!" and then " ! label"; without the blank three marks would stand in a
        // row.
        file += w + " ! label \"x\"\n";
    }
    std::vector<char> back(strings.size() * 6, '#');
    t.chararray = back;
    t.lenstringsinmemory = 6;
    t.lenstringstoread = 6;
    r = read(file, "row", sizes({static_cast<std::int32_t>(strings.size())}), 1, t);
    EXPECT_TRUE(r.doneok);
    for (std::size_t k = 0; k < strings.size(); ++k) {
        std::string expected = strings[k];
        expected.resize(6, ' ');
        EXPECT_EQ(std::string(back.begin() + static_cast<std::ptrdiff_t>(6 * k),
                              back.begin() + static_cast<std::ptrdiff_t>(6 * k + 6)),
                  expected);
    }

    // A 2x2 array in row order, into characters 2 to 4 of slots of 5.
    std::vector<char> slots(4 * 5, '.');
    t.chararray = slots;
    t.lenstringsinmemory = 5;
    // Positions in a slot count from 1. Three characters from position 2 fill places 2 to 4, so
    // "r1c1" becomes ".r1c." and its last digit is lost. The dots at both ends show that the rest
    // of the slot is left alone.
    t.charstpos = 2;
    t.lenstringstoread = 3;
    r = read("r1c1\nr1c2\nr2c1\nr2c2\n", "row", sizes({2, 2}), 2, t);
    EXPECT_TRUE(r.doneok);
    EXPECT_EQ(std::string(slots.begin(), slots.end()), ".r1c..r2c..r1c..r2c.");

    // A string as long as the longest allowed is read whole.
    const std::string longest(4096, 'z');
    std::vector<char> big(4096, ' ');
    t.chararray = big;
    t.lenstringsinmemory = 4096;
    // The target still holds the start 2 of the read before. With 4096 characters to read, only a
    // start of 1 fits in a slot of 4096.
    t.charstpos = 1;
    t.lenstringstoread = 4096;
    r = read(longest + "\n", "row", sizes({1}), 1, t);
    EXPECT_TRUE(r.doneok);
    EXPECT_EQ(std::string(big.begin(), big.end()), longest);
}

TEST_F(ValueReader, TerminalReadsPromptForEachList) {
    struct Case {
        std::string order;
        std::string answers;
        std::vector<std::string> prompts;
        std::vector<float> expected;
    };
    // There is one prompt for each list, which names the fixed index and the range of the other:
    // three prompts of two entries by column, two prompts of three entries by row.
    const Case cases[] = {
        {"col", "1 2\n3 4\n5 6\n",
         {" Please input the (1-2, 1) entries.", " Please input the (1-2, 2) entries.",
          " Please input the (1-2, 3) entries."},
         {1, 2, 3, 4, 5, 6}},
        {"row", "1 2 3\n4 5 6\n", {" Please input the (1, 1-3) entries.", " Please input the (2, 1-3) entries."},
         {1, 4, 2, 5, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        fresh();
        input_test::stored_input(c.answers);
        std::vector<float> v(6);
        bool doneok = false;
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            // Unit 0 stands for the terminal, whose answers come from the text given to
            // stored_input.
            text_data::rdricvtx(0, c.order, sizes({2, 3}), 2, singles(v), doneok, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_TRUE(doneok);
        EXPECT_THAT(v, ElementsAreArray(c.expected));
        std::size_t at = 0;
        for (const std::string& p : c.prompts) {
            // Each search starts where the last prompt was found, so the prompts must also come in
            // the right order. Once one is missing, the searches after it fail as well.
            const std::size_t found = o.out.find(p, at);
            EXPECT_NE(found, std::string::npos) << p;
            at = found;
        }
    }
    // Sizes of 1 past the tenth change nothing.
    fresh();
    input_test::stored_input("1 2\n");
    std::vector<float> w(2);
    bool read = false;
    run([&] {
        std::string errmes(70, ' ');
        text_data::rdricvtx(0, "col", sizes({2}), 12, singles(w), read, errmes);
    });
    EXPECT_TRUE(read);
    EXPECT_THAT(w, ElementsAre(1, 2));

    // A vector from the terminal, by column.
    fresh();
    input_test::stored_input("7 8 9\n");
    std::vector<float> v(3);
    bool doneok = false;
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        text_data::rdricvtx(0, "col", sizes({3}), 1, singles(v), doneok, errmes);
    });
    EXPECT_TRUE(doneok);
    EXPECT_THAT(v, ElementsAre(7, 8, 9));
    EXPECT_THAT(o.out, HasSubstr(" Please input the (1-3) entries."));
}

TEST_F(ValueReader, Misuse) {
    std::vector<float> v(8);
    // The array is larger than the 5000 characters asked for, so the refusal concerns the string
    // length and not the room in the target.
    std::vector<char> c(10000);
    struct Case {
        std::string order;
        ints15 rdsz;
        int rddim;
        bool strings;
        int length;
        std::string message;
    };
    // A size past rddim must be 1, so {2, 2} with one dimension is refused. An eleventh size of 2
    // is refused by row and by column, each with its own number in the message. The last case
    // needs 3 x 3 = 9 entries where the target has 8.
    const Case cases[] = {
        {"row", sizes({1}), 1, true, 5000, "E-MaxStringLength is too small"},
        {"sso", sizes({2}), 1, true, 4, "E-When reading strings, DFTOPT cannot be \"sso\""},
        {"row", sizes({2, 2}), 1, false, 0, "E-Unexpected RDSZ(2..)"},
        {"row", sizes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}), 11, false, 0, "E-Not implemented for RDDIM>10 [2]"},
        {"col", sizes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}), 11, false, 0, "E-Not implemented for RDDIM>10 [1]"},
        {"xyz", sizes({2, 2}), 2, false, 0, "E-Bad value of data format option DFTOPT on file: xyz"},
        {"row", sizes({3, 3}), 2, false, 0, "E-Target vector too small"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        fresh();
        read_target t = singles(v);
        if (k.strings) {
            t = read_target{};
            t.readintochararray = true;
            t.chararray = c;
            t.lenstringsinmemory = k.length;
            t.lenstringstoread = k.length;
        }
        const result r = read("1 2\n3 4\n", k.order, k.rdsz, k.rddim, t);
        EXPECT_EQ(r.o.message(), k.message);
        // Faults of the caller end the run with exit code 4, whereas values that cannot be read
        // end it with 1.
        EXPECT_EQ(r.o.exit_code(), 4);
    }
}

}  // namespace
}  // namespace text_data_test

namespace text_data_test {
namespace {

// Strings holding "!" written by the array writer (each "!" as "!!", then a
// comment with the label) come back exactly, a trailing "!" included.
TEST_F(ValueReader, StringsWithExclamationMarksRoundTrip) {
    const std::vector<std::string> strings = {"!", "!!", "end!", "a!b", "  !x", "!!!", "no mark", "      "};
    constexpr int len = 6;
    std::vector<char> out;
    for (const std::string& s : strings) {
        std::string slot = s;
        // Shorter strings are padded with blanks and "no mark", with its seven characters, is cut
        // to "no mar". The final comparison is therefore made with these slots and not with the
        // strings themselves.
        slot.resize(len, ' ');
        out.insert(out.end(), slot.begin(), slot.end());
    }
    // Writing and reading use the same request and differ only in the action letter, the unit and
    // the character array, so both sides agree on the shape and the slot length.
    auto transfer = [&](std::string_view acttp, int unit, std::vector<char>& c) {
        text_data::array_transfer t;
        t.acttp = acttp;
        t.actun = unit;
        t.csdim = 1;
        t.readwritedirectly = true;
        t.dimarray = text_data::dims15{};
        t.dimarray.fill(1);
        // The array has one dimension of eight strings and all other sizes are 1. With every start
        // at 1 and the amount equal to the dimensions, the whole array is moved.
        t.dimarray[0] = static_cast<std::int64_t>(strings.size());
        t.stposarray.fill(1);
        t.hmtoreadorwritearray = t.dimarray;
        t.arrays.usechararray = true;
        t.arrays.chararray = c;
        t.arrays.lenstringsinmemory = len;
        t.arrays.lenstringstoreadorwrite = len;
        return t;
    };
    int unit = create_text();
    bool doneok = false;
    Outcome o = run([&] {
        std::string errmes;
        text_data::array_transfer t = transfer("w", unit, out);
        text_data::rwrictx(t, doneok, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    ASSERT_TRUE(doneok);
    // The writer's unit is closed before the file is looked at and opened again for reading.
    close(unit);
    EXPECT_THAT(read_file("out.txt"), HasSubstr("end!!"));

    // No string holds a "#", so a character that the reader did not set makes the comparison fail.
    std::vector<char> back(out.size(), '#');
    unit = input_test::open_unit("out.txt", "old", "formatted");
    o = run([&] {
        std::string errmes;
        text_data::array_transfer t = transfer("r", unit, back);
        text_data::rwrictx(t, doneok, errmes);
    });
    close(unit);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(doneok);
    EXPECT_EQ(std::string(back.begin(), back.end()), std::string(out.begin(), out.end()));
}

}  // namespace
}  // namespace text_data_test
