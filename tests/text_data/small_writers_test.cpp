// The small writers of text data files: the top-of-file block of a GAMS
// file, arrays of strings with their how-much-data line (and their way back
// through the string reader), and set mappings in the integer and the string
// forms, with their stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fstream>
#include <functional>

#include "files/unit_runtime.h"
#include "input/typed_values.h"
#include "tests/text_data/text_fixture.h"
#include "text_data/text_data.h"

namespace small_writers_test {
namespace {

using text_data_test::Outcome;
using Lines = std::vector<std::string>;

// Adds one helper to the base fixture: a test hands it a writer call and compares the lines that
// reached the disk. The read-back tests join those lines again, open them as a second file and
// pass its unit to the input readers.
class SmallWriters : public text_data_test::TextDataTest {
protected:
    // Writes through call on a new file and returns the file's lines; out
    // receives how the call ended (without it, the call must not stop).
    static Lines written(const std::function<void(int)>& call, Outcome* out = nullptr) {
        // Kept across calls and tests, so a table loop that writes several files within one test
        // gets a new name each time: out1.txt, out2.txt and so on.
        static int count = 0;
        const std::string name = "out" + std::to_string(++count) + ".txt";
        const int unit = create_text(name);
        const Outcome o = run([&] { call(unit); });
        if (out != nullptr) *out = o;
        // Without out, a stop fails the test here and shows the message with the captured output.
        // With out, the caller has to judge the outcome itself. Being an EXPECT, it lets the
        // function go on to close the unit and return the lines.
        EXPECT_TRUE(out != nullptr || !o.stopped()) << o.message() << "\n" << o.out;
        files::unit_inquiry info;
        files::inquire_unit(unit, info);
        if (info.opened) close(unit);  // a stop has closed it already
        // The file is read after the unit is closed, so buffered output is on disk by then. Binary
        // mode keeps the bytes as written; getline takes off the line feed, and the last line feed
        // gives no extra empty line.
        std::ifstream in(name, std::ios::binary);
        Lines lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

TEST_F(SmallWriters, TheTopOfAGamsFileTellsThatSystemOurCommentRule) {
    const Lines lines = written([](int unit) {
        std::string errmes;
        text_data::txtbgf("top", unit, errmes);
    });
    // The lines of one blank come out empty: the output service writes no
    // trailing blanks.
    EXPECT_EQ(lines, (Lines{"*", "* In what follows, any part of a line beginning with !", "* is treated as a comment.",
                            "* [This is the Zelvaro comment style.]", "*", "", "$offeolcom", "$eolcom !", ""}));

    // The same call with the action "end" must stop the run. The lines that come back are dropped,
    // since just the outcome counts here.
    Outcome o;
    written(
        [](int unit) {
            std::string errmes;
            text_data::txtbgf("end", unit, errmes);
        },
        &o);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Unexpected ACTION");
}

TEST_F(SmallWriters, StringsAreWrittenOneALineAfterTheirHowMuchDataLine) {
    // The last entry has 11 characters and the others 6. The calls below state an entry length of
    // 11, so some entries are shorter than the stated length.
    const std::vector<std::string> arr = {"alpha ", "      ", "x!y   ", "toolongtext"};
    struct Case {
        const char* what;
        // arrst counts from 1: arrst 3 with nput 2 takes entries 3 and 4, which are "x!y   " and
        // "toolongtext".
        std::int64_t arrst, nput;
        int chl;
        bool wrhdln;
        std::string header, lname;
        Lines expected;
    };
    // In the first case chl 4 cuts "alpha " to "alph", the blank entry becomes an empty line, and
    // "x!y " is written as "x!!y", because a single ! would start a comment. The second case shows
    // that the header and the long name lose their trailing blanks and that the ! in the long name
    // is doubled too. A count of 0 is a legal request: it gives the how-much-data line alone.
    const Case cases[] = {
        {"all, no header", 1, 3, 4, false, "", "", {" 3 strings length 4 ;", "alph", "", "x!!y"}},
        {"a header and long name", 3, 2, 11, true, "SETA  ", "Names of A! ", {
             " 2 strings length 11 header \"SETA\"  longname",
             "  \"Names of A!!\" ;",
             "x!!y",
             "toolongtext",
         }},
        {"none", 2, 0, 6, false, "", "", {" 0 strings length 6 ;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines lines = written([&](int unit) {
            std::string errmes;
            text_data::txwcar(unit, arr, 11, c.arrst, c.nput, c.chl, c.wrhdln, c.header, c.lname, errmes);
        });
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(SmallWriters, AStringHoldingExclamationMarksComesBackWhole) {
    // The third entry fills all 6 characters and needs 8 once its marks are doubled ("c !! d!!").
    // It has to come back whole, so chl limits the characters of the string and not those of the
    // written line.
    const std::vector<std::string> arr = {"a!b", "!!", "c ! d!", "plain"};
    const Lines lines = written([&](int unit) {
        std::string errmes;
        text_data::txwcar(unit, arr, 6, 1, 4, 6, false, "", "", errmes);
    });
    // One how-much-data line and four strings. This is an ASSERT because the reading below relies
    // on that layout.
    ASSERT_EQ(lines.size(), 5u);
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    const int unit = open_text(all, "back.txt");
    // The question marks make any character that the reader leaves alone visible. The blanks
    // expected at the end of "a!b   " must therefore have been put there by the reader.
    std::vector<std::string> back(4, std::string(6, '?'));
    bool doneok = false;
    const Outcome o = run([&] {
        std::string line;
        // The string reader has to start at the first string, so the line before it is consumed
        // here. A failed ASSERT leaves just the lambda; doneok then stays false and the check
        // after the call reports it.
        ASSERT_EQ(files::read_line(unit, line), files::io_ok);  // the how-much-data line
        std::string errmes;
        input::zvinca(unit, "zv", 4, 1, 4, 1, 6, 1, 6, doneok, errmes, back);
    });
    close(unit);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(doneok);
    EXPECT_EQ(back, (std::vector<std::string>{"a!b   ", "!!    ", "c ! d!", "plain "}));
}

TEST_F(SmallWriters, BadStringRequestsStopWithTheirCheckCode) {
    // Three entries of 6 characters: the limits that the cases below overstep.
    const std::vector<std::string> arr(3, "abcdef");
    struct Case {
        int entrylength;
        std::int64_t arrst, nput;
        int chl;
        const char* message;
    };
    // Each row breaks one limit. The row with chl 2049 states an entry length of 3000, so that the
    // check on chl against the entry length (code 120, as with 7 against 6) does not answer first.
    // In the last row entries 2 to 4 are asked of an array of 3.
    const Case cases[] = {
        {6, 1, 1, 0, "E--TYPE: 1  POSITION: 110"},    {6, 1, 1, 7, "E--TYPE: 1  POSITION: 120"},
        {3000, 1, 1, 2049, "E--TYPE: 1  POSITION: 130"}, {6, 0, 1, 3, "E--TYPE: 1  POSITION: 140"},
        {6, 1, -1, 3, "E--TYPE: 1  POSITION: 150"},   {6, 2, 3, 3, "E--TYPE: 1  POSITION: 160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Outcome o;
        const Lines lines = written(
            [&](int unit) {
                std::string errmes;
                text_data::txwcar(unit, arr, c.entrylength, c.arrst, c.nput, c.chl, false, "", "", errmes);
            },
            &o);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.message);
        // The request must be refused before the how-much-data line is written, so the file stays
        // empty.
        EXPECT_TRUE(lines.empty());
        // The stop ended the run, so the state is set up anew before the next row starts.
        fresh();
    }
}

// Sets REG (3, named), ZONE (2, named), U (3, no names) and W (1, a very
// long element name).
struct mapping_sets {
    std::vector<std::string> stnm = {"REG", "ZONE", "U", "W"};
    std::string stelst = "kkuk";
    // Position in stel, counted from 1, of each set's first name; 0 stands for the set without
    // names. Element 2 of ZONE is at 4 + 2 - 1 = 5, which is zoneB.
    std::vector<std::int32_t> elad = {1, 4, 0, 6};
    // The name of 130 characters is longer than a whole output line may be, which forces the cut
    // in the last case below.
    std::vector<std::string> stel = {"north", "south", "east", "zoneA", "zoneB", std::string(130, 'w')};
    std::vector<std::int32_t> ssz = {3, 2, 3, 1};
    text_data::set_tables tables() const { return {stnm, stelst, elad, stel, ssz}; }
};

TEST_F(SmallWriters, MappingsAreWrittenWithTheCommentThatSpellsEachPairOut) {
    const mapping_sets ms;
    // With 40 characters here the long name comes to 8 + 40 + 23 = 71 characters, one more than
    // fits, so its closing bracket is lost.
    const std::string longname(40, 'M');
    struct Case {
        const char* what;
        const char* wrtp;
        std::string name;
        std::vector<std::int32_t> map;
        // Number of leading map values to pass over; dom and cod are set numbers counted from 1.
        std::int64_t skip;
        std::int32_t dom, cod;
        Lines expected;
    };
    // With skip 1 the leading 9 is passed over and north gets 2, which is zoneB. A value out of
    // range does not stop the writer: the number is written with a warning as its comment, in the
    // string form too. When the codomain has no names, the domain names are padded to 12
    // characters. In the last case "2", nine blanks and "! " take 12 columns, which leaves 116 of
    // the 130 letters up to column 128.
    const Case cases[] = {
        {"integers between named sets", "i", "MAP", {9, 2, 1, 2}, 1, 1, 2, {
             " 3 integer longname",
             " \"Mapping MAP from REG(3) to ZONE(2)\" ;",
             "2         ! north maps to zoneB",
             "1         ! south maps to zoneA",
             "2         ! east maps to zoneB",
         }},
        {"values out of range", "i", "MAP", {0, 3, 1}, 0, 1, 2, {
             " 3 integer longname",
             " \"Mapping MAP from REG(3) to ZONE(2)\" ;",
             "0         ! %% Value not in the required range 1 to 2",
             "3         ! %% Value not in the required range 1 to 2",
             "1         ! east maps to zoneA",
         }},
        {"a domain without names", "i", "M2", {1, 2, 2}, 0, 3, 2, {
             " 3 integer longname",
             " \"Mapping M2 from U(3) to ZONE(2)\" ;",
             "1         ! Element number 1 of set U maps to zoneA",
             "2         ! Element number 2 of set U maps to zoneB",
             "2         ! Element number 3 of set U maps to zoneB",
         }},
        {"a codomain without names", "i", "M3", {3, 1, 2}, 0, 1, 3, {
             " 3 integer longname",
             " \"Mapping M3 from REG(3) to U(3)\" ;",
             "3         ! north        maps to element number 3 of set U",
             "1         ! south        maps to element number 1 of set U",
             "2         ! east         maps to element number 2 of set U",
         }},
        {"the string form", "c", "MAP", {2, 1, 2}, 0, 1, 2, {
             " 3 strings length 12 longname",
             " \"Mapping MAP from REG(3) to ZONE(2)\" ;",
             "zoneB          ! north maps to zoneB",
             "zoneA          ! south maps to zoneA",
             "zoneB          ! east maps to zoneB",
         }},
        {"the string form with a value out of range", "c", "MAP", {2, 0, 7}, 0, 1, 2, {
             " 3 strings length 12 longname",
             " \"Mapping MAP from REG(3) to ZONE(2)\" ;",
             "zoneB          ! north maps to zoneB",
             "0         ! %% Value not in the required range 1 to 2",
             "7         ! %% Value not in the required range 1 to 2",
         }},
        {"a long name cut to 70 characters", "i", longname, {1, 1, 1}, 0, 1, 2, {
             " 3 integer longname",
             " \"Mapping " + longname + " from REG(3) to ZONE(2\" ;",
             "1         ! north maps to zoneA",
             "1         ! south maps to zoneA",
             "1         ! east maps to zoneA",
         }},
        {"a comment cut at column 128", "i", "MW", {2}, 0, 4, 2, {
             " 1 integer longname",
             " \"Mapping MW from W(1) to ZONE(2)\" ;",
             "2         ! " + std::string(116, 'w'),
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines lines = written([&](int unit) {
            std::string errmes;
            text_data::wrmptx(c.wrtp, unit, c.name, c.map, c.skip, c.dom, c.cod, ms.tables(), errmes);
        });
        EXPECT_EQ(lines, c.expected);
    }
}

// The values of a mapping read back through the integer and string readers,
// the comments passed over.
TEST_F(SmallWriters, AWrittenMappingReadsBack) {
    const mapping_sets ms;
    // The values differ from the 0 that ints is filled with below, so a value that was not read
    // cannot pass for a right one.
    const std::vector<std::int32_t> map = {2, 1, 2};
    for (const char* wrtp : {"i", "c"}) {
        SCOPED_TRACE(wrtp);
        const Lines lines = written([&](int unit) {
            std::string errmes;
            text_data::wrmptx(wrtp, unit, "MAP", map, 0, 1, 2, ms.tables(), errmes);
        });
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        const int unit = open_text(all, std::string("map") + wrtp + ".txt");
        std::vector<std::int32_t> ints(3, 0);
        std::vector<std::string> names(3, std::string(12, '?'));
        bool doneok = false;
        const Outcome o = run([&] {
            std::string line;
            // A mapping always has a long name, which puts its head on two lines; both must be
            // consumed before the first value.
            for (int k = 0; k < 2; ++k) ASSERT_EQ(files::read_line(unit, line), files::io_ok);  // the section's head
            std::string errmes;
            // The form decides the reader: "i" lines hold the element numbers, while "c" lines
            // hold codomain names of length 12.
            if (wrtp[0] == 'i') {
                input::zvini3(unit, "zv", ints, 1, 3, 1, doneok, errmes);
            } else {
                input::zvinca(unit, "zv", 3, 1, 3, 1, 12, 1, 12, doneok, errmes, names);
            }
        });
        close(unit);
        ASSERT_FALSE(o.stopped()) << o.message() << o.out;
        EXPECT_TRUE(doneok);
        if (wrtp[0] == 'i') {
            EXPECT_EQ(ints, map);
        } else {
            // The names of elements 2, 1 and 2 of ZONE, padded with blanks to the full 12
            // characters.
            EXPECT_EQ(names, (std::vector<std::string>{"zoneB       ", "zoneA       ", "zoneB       "}));
        }
    }
}

TEST_F(SmallWriters, BadMappingCallsStop) {
    const mapping_sets ms;
    // Just as many values as REG has elements, so that a skip of 1 already asks for a fourth
    // value.
    const std::vector<std::int32_t> map = {1, 1, 1};
    struct Case {
        const char* wrtp;
        std::int32_t dom, cod;
        std::int64_t skip;
        const char* message;
    };
    // Set 3 has no names, so the string form has nothing to write for it, although the integer
    // form accepts it as a codomain. Set 5 is past the four sets of the tables.
    const Case cases[] = {
        {"x", 1, 2, 0, "E-Unexpected WRTP"},
        {"c", 1, 3, 0, "E-Unexpected CODESK for WRTP c"},
        {"i", 1, 2, 1, "E-Mapping values outside MAPINT"},
        {"i", 1, 5, 0, "E-Set number of the mapping out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Outcome o;
        written(
            [&](int unit) {
                std::string errmes;
                text_data::wrmptx(c.wrtp, unit, "MAP", map, c.skip, c.dom, c.cod, ms.tables(), errmes);
            },
            &o);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), c.message);
        fresh();
    }
}

}  // namespace
}  // namespace small_writers_test
