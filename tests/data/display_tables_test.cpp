// The numbered tables of the Display file, compared byte for byte with
// layouts worked out by hand: the row writer's number forms and zero marks,
// row labels, heading lines with parameters, a table with names, totals and a
// compressed run, column blocks with repeated main headings and a last block
// of row totals, page breaks with header, footer and form feed, the early
// break that keeps rows together, the terminal pause, a 1x1 table, the zero
// dimension and the stops.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/display_tables.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "input/terminal_lines.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace display_tables_test {

using data::display_heading_tables;
using data::display_labelling;
using data::display_matrix_values;
using data::heading_set_tables;

// Sets of the named tables: set 1 the rows aa, bb, cc; set 2 the columns x,
// y, z; set 3 twelve-letter names whose elements are not known.
const std::vector<std::string> set_names = {"ROWS", "COLS", "LONG"};
const std::string set_status = "kku";
const std::vector<std::int32_t> element_starts = {1, 4, 7};
const std::vector<std::string> element_names = {"aa", "bb", "cc", "x", "y", "z", "abcdefghijkl"};

heading_set_tables named_sets() { return {set_names, set_status, element_starts, element_names}; }

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The control vectors as the Display-page writer fills them.
display_heading_tables tables_with(std::array<std::int32_t, 6> pgefmt, std::array<std::int32_t, 4> cntfmt,
                                   std::array<std::int32_t, 5> valfmt) {
    display_heading_tables t;
    t.reset();
    t.outfmt = {1};
    t.pgefmt = pgefmt;
    t.cntfmt = cntfmt;
    t.valfmt = valfmt;
    return t;
}

// Values only (kind 2) under the page header "Page %1 head" and above the
// footer "foot %1", one line each.
display_heading_tables one_line_frame(std::array<std::int32_t, 6> pgefmt, std::array<std::int32_t, 5> valfmt) {
    display_heading_tables t = tables_with(pgefmt, {2, 1, 1, 1}, valfmt);
    t.phead[0] = "Page %1 head";
    t.nphead = 1;
    t.pfoot[0] = "foot %1";
    t.npfoot = 1;
    return t;
}

class DisplayTables : public RunFixture {
protected:
    DisplayTables() : RunFixture("display-tables") {}

    void TearDown() override {
        input::set_terminal_input(nullptr);
        RunFixture::TearDown();
    }

    // The bytes that write puts on a new text file through its unit.
    static std::string on_file(const std::function<void(int)>& write, Outcome* out = nullptr) {
        const std::string path = "table.txt";
        write_new_text_file(path, write, out);
        std::string bytes = file_bytes(path);
        std::filesystem::remove(path);
        return bytes;
    }

    struct table_result {
        bool intflg = false;
        char intres = ' ';
        std::string result;
    };

    // One table of the matrix of the type on the unit.
    static table_result table(int unit, char dtype, const display_matrix_values& v, std::int32_t n1, std::int32_t n2,
                              display_heading_tables& t, bool fpfm = true, const display_labelling& l = {},
                              bool intflg = false) {
        table_result r;
        r.intflg = intflg;
        std::string errmes;
        data::wr2dmt(std::string(1, dtype), v, n1, n2, 1, 1, t, unit, r.result, r.intflg, r.intres, fpfm, l,
                     named_sets(), errmes);
        return r;
    }
};

// A real matrix of d1 rows, column-major.
display_matrix_values reals(const std::vector<float>& values, std::int32_t d1) {
    display_matrix_values v;
    v.rarray = values;
    v.d1 = d1;
    v.d2 = static_cast<std::int32_t>(values.size()) / d1;
    return v;
}
display_matrix_values integers(const std::vector<std::int32_t>& values, std::int32_t d1) {
    display_matrix_values v;
    v.iarray = values;
    v.id1 = d1;
    v.id2 = static_cast<std::int32_t>(values.size()) / d1;
    return v;
}

// ---- row lines -------------------------------------------------------------------

TEST_F(DisplayTables, RowLinesWriteEachNumberFormInItsField) {
    struct row_case {
        char dtype;
        int ndec;
        int valwid;
        std::vector<double> values;  // reals for "r" are narrowed to 4 bytes
        std::string fields;          // after the 17-character label
    };
    const std::vector<row_case> cases = {
        // fixed form; at or above the upper limit 9999999 and at or below the
        // small limit 3E-6 the general form, whose exponent branch shows four
        // significant digits; zero (also negative zero) with the mark
        {'r', 4, 12, {1.5, 12345678.0, 9999999.0, 0.000001}, "      1.5000   0.1235E+08   0.1000E+08   0.1000E-05"},
        {'r', 4, 12, {0.0, -0.0, 2.0}, "   0.00*        0.00*           2.0000"},
        // the lower limit -999999.9375 (4-byte): at it the general form, above it
        // the fixed form, one digit fewer than a positive value
        {'r', 4, 12, {-999999.9375, -999999.0}, " -0.1000E+07 -999999.0000"},
        // six decimals: limits 99999 and 3E-4; the general form's fixed branch
        // keeps six significant digits and four blanks
        {'r', 6, 12, {123456.7, 0.0005}, " 123457.         0.000500"},
        // no decimals: the point always, the exponent form with one digit, the
        // zero mark after the number
        {'r', 0, 9, {12.0, -3.0, 0.0, 123456789.0}, "      12.       -3.    0.E+00*   1.E+08"},
        // 8-byte values: an exponent of three digits drops the letter E
        {'d', 2, 9, {2.0e120, -1.25, 0.0}, " 0.20+121     -1.25   0.*"},
        // integers in eleven characters: the most negative one fills them
        {'i', 0, 11, {-2147483647.0, 5.0}, "-2147483647           5"},
    };
    for (const row_case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::vector<float> r;
        std::vector<std::int64_t> i;
        for (const double v : c.values) {
            r.push_back(static_cast<float>(v));
            i.push_back(static_cast<std::int64_t>(v));
        }
        const std::string label = "  LABEL          ";
        const std::string bytes = on_file([&](int unit) {
            std::string errmes;
            data::wr2d1r(std::string(1, c.dtype), unit, c.ndec, c.valwid, label, r, i, c.values,
                         static_cast<int>(c.values.size()), errmes);
        });
        EXPECT_EQ(bytes, label + c.fields + "\n");
    }
}

TEST_F(DisplayTables, RowLineStopsWhenItWouldPassItsBuffer) {
    // 14 fields of 13 characters end at character 199; a 15th does not fit.
    const std::vector<float> values(15, 1.0F);
    for (const int nval : {14, 15}) {
        Outcome o;
        const std::string bytes = on_file(
            [&](int unit) {
                std::string errmes;
                data::wr2d1r("r", unit, 4, 12, "", values, {}, {}, nval, errmes);
            },
            &o);
        if (nval == 14) {
            EXPECT_FALSE(o.stopped());
            EXPECT_EQ(bytes.size(), 17U + 14U * 13U - 1U + 1U);
        } else {
            EXPECT_EQ(o.exit_code(), 4);
            EXPECT_NE(o.message().find("E-TMPLIN too short"), std::string::npos) << o.message();
        }
    }
}

TEST_F(DisplayTables, RowLabelsShowNumberAndName) {
    struct label_case {
        bool usesei;
        std::int32_t set;
        std::int32_t element;
        std::int32_t rowint;
        std::string label;
    };
    const std::vector<label_case> cases = {
        {true, 1, 0, 3, "   3 cc          "},
        // from 1000 on: a blank, the digits, a blank, the name in what is left
        {true, 3, 0, 1, "   1 abcdefghijkl"},
        {false, 1, 0, 7, "         7       "},
        // a row fixed at one element, or a set whose names are not known,
        // shows the number alone
        {true, 1, 2, 7, "         7       "},
        {true, 3, 0, 99999, "     99999       "},
        // a number of six or more digits takes the blanks before the field
        {false, 0, 0, 100000, "    100000       "},
        {false, 0, 0, 2147483647, "2147483647       "},
    };
    // A set whose name table holds one name at element 1234 of set 3.
    std::vector<std::string> names = element_names;
    names.resize(7 + 1232, "n");
    names.push_back("abcdefghijkl");
    const std::string status = "kkk";
    const heading_set_tables sets{set_names, status, element_starts, names};
    const heading_set_tables plain = named_sets();
    for (const label_case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string rowst;
        ok([&] {
            std::string errmes;
            display_labelling l;
            l.usesei = c.usesei;
            l.stn1 = c.set;
            l.eln1 = c.element;
            data::wr2drs(rowst, c.rowint, l, c.set == 3 && c.rowint == 1 ? sets : plain, errmes);
        });
        EXPECT_EQ(rowst, c.label);
    }
    std::string rowst;
    ok([&] {
        std::string errmes;
        display_labelling l{true, 3, 0, 0, 0};
        data::wr2drs(rowst, 1234, l, sets, errmes);
    });
    EXPECT_EQ(rowst, " 1234 abcdefghi..");
    const Outcome o = run([&] {
        std::string errmes;
        data::wr2drs(rowst, 0, {}, plain, errmes);
    });
    EXPECT_NE(o.message().find("E-ROWINT problem"), std::string::npos) << o.message();
}

// ---- heading lines ----------------------------------------------------------------

TEST_F(DisplayTables, HeadingLinesTakeTheirParametersAndGroups) {
    const std::vector<std::string> lines = {
        "Page %1 of",
        "x %1a y % z",
        "%0 %11 %3",
        "abcdefghijklmnopqrstuvwxyz0123",
        "%C(mid%C)",
        "a%L(b%L)c",
        "%L(open",
        "",
    };
    std::vector<std::string> pars(10, "");
    pars[0] = "12xx";
    pars[2] = "zz";
    std::vector<int> lenpar(10, 0);
    lenpar[0] = 2;
    lenpar[2] = 2;
    const std::string bytes = on_file([&](int unit) {
        std::string errmes;
        data::wrparl(unit, lines, 1, static_cast<int>(lines.size()), pars, lenpar, 20, errmes);
        // nothing when the last line comes before the first
        data::wrparl(unit, lines, 3, 2, pars, lenpar, 20, errmes);
    });
    EXPECT_EQ(bytes, R"(Page 12 of
x %1a y % z
%0 %11 zz
abcdefghijklmnopqrs
        mid
abc
%L(open

)");
}

// ---- tables --------------------------------------------------------------------------

TEST_F(DisplayTables, NamedTableWithTotalsAndACompressedRun) {
    // Rows 1 and 2 equal, row 3 different; kind 1 on a page 80 wide gives one
    // block with the row totals column.
    const std::vector<float> values = {1.5F, 1.5F, -4.0F, 0.0F, 0.0F, 10.0F, 2.25F, 2.25F, 0.3F};
    display_heading_tables t = tables_with({58, 80, 1, 0, 0, 9}, {1, 1, 1, 1}, {9, 2, 1, 1, 1});
    display_labelling l{true, 1, 2, 0, 0};
    const std::string bytes = on_file([&](int unit) { table(unit, 'r', reals(values, 3), 3, 3, t, true, l); });
    EXPECT_EQ(bytes, R"(
  COLUMN               1         2         3      ROW
  ROW                                             TOTALS
 No. Name            x         y         z
   1 aa               1.50   0.*          2.25      3.75
                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 1.
   3 cc              -4.00     10.00      0.30      6.30
   COLUMN
   TOTALS            -1.00     10.00      4.80     13.80
)");
    // blank line, two heading lines, names, two rows, three for the totals
    EXPECT_EQ(t.pgefmt[4], 9);
    EXPECT_EQ(t.pgefmt[2], 1);
    EXPECT_EQ(t.cntfmt[0], 1);
}

// Integer totals past the 32-bit range are shown as they are, not wrapped
// round to a negative number; a total too wide for its eleven characters is
// starred.
TEST_F(DisplayTables, IntegerTotalsPastThe32BitRangeAreNotWrapped) {
    const std::int32_t big = 2'000'000'000;
    display_heading_tables t = tables_with({58, 80, 1, 0, 0, 9}, {1, 1, 1, 0}, {9, 0, 1, 0, 1});
    const std::string bytes = on_file([&](int unit) { table(unit, 'i', integers({big, big, big, 7}, 2), 2, 2, t); });
    EXPECT_EQ(bytes, R"(
  COLUMN                1           2        ROW
  ROW                                        TOTALS
         1        2000000000  2000000000  4000000000
         2        2000000000           7  2000000007
   COLUMN
   TOTALS         4000000000  2000000007  6000000007
)");
    // Sixty times the value: the matrix total of twelve digits does not fit,
    // while the row totals (eleven digits) still do.
    const std::vector<std::int32_t> sixty(60, big);
    const std::string wide = on_file([&](int unit) { table(unit, 'i', integers(sixty, 10), 10, 6, t); });
    EXPECT_NE(wide.find(" 12000000000\n"), std::string::npos) << wide;
    EXPECT_NE(wide.find("***********\n"), std::string::npos) << wide;
    EXPECT_EQ(wide.find('-'), std::string::npos) << wide;
}

TEST_F(DisplayTables, ColumnBlocksRepeatTheMainHeadingFromItsSecondLine) {
    // Two value columns fit a page 41 wide; four columns are two full blocks,
    // each with its column totals, then a block of row totals only and the
    // matrix total.
    const std::vector<std::int32_t> values = {1, 5, 2, 6, 3, 7, 4, 8};
    display_heading_tables t = tables_with({58, 41, 1, 0, 0, 2}, {1, 1, 1, 1}, {9, 2, 1, 0, 1});
    t.mhead[0] = "Display of X";
    t.mhead[1] = "columns %4 to %5";
    t.nmhead = 2;
    t.nemhst = 1;
    const std::string bytes = on_file([&](int unit) { table(unit, 'i', integers(values, 2), 2, 4, t); });
    EXPECT_EQ(bytes, R"(
Display of X
columns 1 to 2

  COLUMN                1           2
  ROW
         1                 1           2
         2                 5           6
   COLUMN
   TOTALS                  6           8

columns 3 to 4

  COLUMN                3           4
  ROW
         1                 3           4
         2                 7           8
   COLUMN
   TOTALS                 10          12

columns 1 to 1

                     ROW
  ROW                TOTALS
         1                10
         2                26
   MATRIX
   TOTAL                  36
)");
    EXPECT_EQ(t.pgefmt[4], 31);
}

TEST_F(DisplayTables, ALastBlockOfKindTwoLeavesItsSecondHeadingLineBlank) {
    // Three columns in blocks of two: the last block has one column, and its
    // heading stops after that column's number.
    const std::vector<std::int32_t> values = {1, 2, 3};
    display_heading_tables t = tables_with({58, 41, 1, 0, 0, 2}, {2, 1, 1, 1}, {9, 2, 1, 0, 1});
    const std::string bytes = on_file([&](int unit) { table(unit, 'i', integers(values, 1), 1, 3, t); });
    EXPECT_EQ(bytes, R"(
  COLUMN                1           2
  ROW
         1                 1           2

  COLUMN                3
 
         1                 3
)");
}

TEST_F(DisplayTables, PagesBreakEarlyToKeepRowsTogether) {
    // Page length 15 with a header and a footer line leaves 11 lines. After
    // five rows the page has 9 lines used; the four rows left would put only
    // two on the next page, fewer than the two kept together plus the room
    // there, so the page breaks before row 6. The table starts and ends its
    // pages itself.
    std::vector<std::int32_t> values;
    for (int r = 1; r <= 9; ++r) values.push_back(10 * r);
    display_heading_tables t = one_line_frame({15, 40, 0, 3, 0, 2}, {9, 0, 1, 0, 1});
    const std::string bytes = on_file([&](int unit) { table(unit, 'i', integers(values, 9), 9, 1, t); });
    EXPECT_EQ(bytes, "\f\n" R"(Page 1 head

  COLUMN                1
  ROW
         1                10
         2                20
         3                30
         4                40
         5                50




foot 1
)" "\f\n" R"(Page 2 head

  COLUMN                1
  ROW
         6                60
         7                70
         8                80
         9                90





foot 2
)");
    EXPECT_EQ(t.pgefmt[2], 2);
    EXPECT_EQ(t.pgefmt[4], 11);
}

TEST_F(DisplayTables, ACompressedRunAndTheRowsOfAShortRun) {
    // Values 5 5 5 5 7 7 with runs of 2 or more compressed: rows 2 to 4 give
    // one line; row 6 alone repeats row 5 and is printed.
    const std::vector<float> values = {5, 5, 5, 5, 7, 7};
    display_heading_tables t = tables_with({58, 80, 1, 0, 0, 9}, {1, 1, 1, 1}, {9, 0, 1, 2, 1});
    const std::string bytes = on_file([&](int unit) {
        t.cntfmt[0] = 2;
        table(unit, 'r', reals(values, 6), 6, 1, t);
    });
    EXPECT_EQ(bytes, R"(
  COLUMN               1
  ROW
         1              5.
                      NEXT 3 ROWS ARE IDENTICAL WITH ROW 1.
         5              7.
         6              7.
)");
}

TEST_F(DisplayTables, RowsThatDifferOnlyInTheirTotalsAreBothPrinted) {
    // Kind 5 (row totals only) with three columns in blocks of two: the last
    // block shows column 3, where rows 1 and 2 agree, and their different
    // totals; row 3 repeats row 2 in both blocks.
    const std::vector<std::int32_t> values = {1, 3, 3, 2, 4, 4, 5, 5, 5};
    display_heading_tables t = tables_with({58, 41, 1, 0, 0, 2}, {5, 1, 1, 1}, {9, 2, 1, 1, 1});
    const std::string bytes = on_file([&](int unit) { table(unit, 'i', integers(values, 3), 3, 3, t); });
    EXPECT_EQ(bytes, R"(
  COLUMN                1           2
  ROW
         1                 1           2
         2                 3           4
                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 2.

  COLUMN                3        ROW
  ROW                            TOTALS
         1                 5           8
         2                 5          12
                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 2.
)");
    EXPECT_EQ(t.cntfmt[0], 5);
}

TEST_F(DisplayTables, RowsHeldBackAsIdenticalAtAPageBreak) {
    struct held_case {
        std::vector<std::int32_t> values;  // ten rows
        std::int32_t compress;             // shortest run compressed
        std::string page1_rows;            // after the first page's headings
        std::string page2_rows;            // after the second page's headings
        std::int32_t lines_used;
    };
    const std::vector<held_case> cases = {
        // Five different rows fill the page to its last two lines; row 6
        // repeats row 5 and is held back; at row 7 fewer than two rows would
        // be left for the next page, so the page breaks there. The held-back
        // row is announced at the top of the new page, before row 7.
        {{1, 2, 3, 4, 5, 5, 5, 5, 5, 5}, 1,
         "         1                 1\n         2                 2\n         3                 3\n"
         "         4                 4\n         5                 5\n",
         "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 5.\n         7                 5\n"
         "                      NEXT 3 ROWS ARE IDENTICAL WITH ROW 7.\n",
         5},
        // Rows 5 and 6 repeat row 4, a run too short to compress, so both are
        // printed when row 7 differs; the page check between them breaks the
        // page, and row 6 is the first row of the new page, which takes the
        // rest of the table.
        {{1, 2, 3, 4, 4, 4, 7, 8, 9, 10}, 3,
         "         1                 1\n         2                 2\n         3                 3\n"
         "         4                 4\n         5                 4\n",
         "         6                 4\n         7                 7\n         8                 8\n"
         "         9                 9\n        10                10\n",
         9},
    };
    const auto page_top = [](const std::string& page) {
        return "\f\nPage " + page + " head\n\n  COLUMN                1\n  ROW\n";
    };
    for (const held_case& c : cases) {
        SCOPED_TRACE(c.compress);
        display_heading_tables t = one_line_frame({15, 40, 0, 1, 0, 2}, {9, 0, 1, c.compress, 1});
        const std::string bytes = on_file([&](int unit) { table(unit, 'i', integers(c.values, 10), 10, 1, t); });
        // the first page's footer comes after blank lines to the page end
        EXPECT_EQ(bytes, page_top("1") + c.page1_rows + "\n\n\n\nfoot 1\n" + page_top("2") + c.page2_rows);
        EXPECT_EQ(t.pgefmt[2], 2);
        EXPECT_EQ(t.pgefmt[4], c.lines_used);
    }
}

TEST_F(DisplayTables, ColumnNamesFollowTheNumbersShown) {
    // A part whose first column is column 2 of its set: the names are those
    // of elements 2 and 3; a name too long for its field keeps its first
    // characters and "..".
    const std::vector<std::string> names = {"r1", "r2", "x", "y", "averylongname"};
    const std::vector<std::int32_t> starts = {1, 3};
    const std::string status = "kk";
    const heading_set_tables sets{set_names, status, starts, names};
    const std::vector<float> values = {1.0F, 2.0F};
    display_heading_tables t = tables_with({58, 80, 1, 0, 0, 9}, {2, 1, 2, 1}, {9, 2, 1, 1, 1});
    const display_labelling l{true, 0, 2, 0, 0};
    const std::string bytes = on_file([&](int unit) {
        bool intflg = false;
        char intres = ' ';
        std::string result;
        std::string errmes;
        data::wr2dmt("r", reals(values, 1), 1, 2, 1, 1, t, unit, result, intflg, intres, true, l, sets, errmes);
    });
    EXPECT_EQ(bytes, R"(
  COLUMN               2         3
  ROW
 No.                 y     averylon..
         1            1.00      2.00
)");
}

TEST_F(DisplayTables, LargeRowAndColumnNumbersTakeTheBlanksBeforeTheirFields) {
    const std::vector<std::int32_t> values = {7};
    display_heading_tables t = tables_with({58, 80, 1, 0, 0, 9}, {2, 123456, 12345, 1}, {9, 2, 1, 1, 1});
    const std::string bytes = on_file([&](int unit) { table(unit, 'i', integers(values, 1), 1, 1, t); });
    EXPECT_EQ(bytes, R"(
  COLUMN            12345
  ROW
    123456                 7
)");
}

TEST_F(DisplayTables, TotalsOnlyAndColumnTotalsOnly) {
    struct shape_case {
        int kind;           // asked for
        std::int32_t rows;  // of the 2 x 2 or 2 x 1 part
        std::int32_t cols;
        std::string text;
    };
    const std::vector<shape_case> cases = {
        // kind 3: each row shows only its total, then the matrix total
        {3, 2, 2, R"(
                    ROW
  ROW               TOTALS
         1            4.00
         2            6.00
   MATRIX
   TOTAL             10.00
)"},
        // one column: kind 1 keeps only the column totals
        {1, 2, 1, R"(
  COLUMN               1
  ROW
         1            1.00
         2            2.00
   COLUMN
   TOTALS             3.00
)"},
    };
    const std::vector<float> values = {1, 2, 3, 4};
    for (const shape_case& c : cases) {
        SCOPED_TRACE(c.kind);
        display_heading_tables t = tables_with({58, 80, 1, 0, 0, 9}, {c.kind, 1, 1, 1}, {9, 2, 1, 0, 1});
        const std::string bytes = on_file([&](int unit) { table(unit, 'r', reals(values, 2), c.rows, c.cols, t); });
        EXPECT_EQ(bytes, c.text);
        EXPECT_EQ(t.cntfmt[0], c.kind);
    }
}

TEST_F(DisplayTables, AOneByOneTableShowsItsValueWithoutTotals) {
    const std::vector<float> values = {2.5F};
    display_heading_tables t = tables_with({58, 80, 4, 0, 20, 9}, {1, 1, 1, 1}, {9, 2, 1, 1, 1});
    const std::string bytes = on_file([&](int unit) { table(unit, 'r', reals(values, 1), 1, 1, t); });
    EXPECT_EQ(bytes, R"(
  COLUMN               1
  ROW
         1            2.50
)");
    EXPECT_EQ(t.cntfmt[0], 1);
    EXPECT_EQ(t.pgefmt[2], 4);
    EXPECT_EQ(t.pgefmt[4], 24);
}

TEST_F(DisplayTables, AZeroDimensionWritesOnlyItsMessage) {
    const std::vector<float> values = {1.0F};
    display_heading_tables t = tables_with({10, 20, 3, 7, 5, 0}, {9, 1, 1, 1}, {9, 2, 1, 1, 1});
    const display_heading_tables before = t;
    const std::string bytes = on_file([&](int unit) { table(unit, 'r', reals(values, 1), 0, 1, t); });
    EXPECT_EQ(bytes, "\n\n This array has a zero dimension and hence contains no data.\n \n");
    EXPECT_EQ(t.pgefmt, before.pgefmt);
    EXPECT_EQ(t.cntfmt, before.cntfmt);
}

TEST_F(DisplayTables, TheTerminalPauseEndsTheTableOrStopsThePauses) {
    // On the terminal the table continues the page (3 lines used) and
    // breaks it after row 5; the answer at the pause decides what follows.
    std::vector<std::int32_t> values;
    for (int r = 1; r <= 9; ++r) values.push_back(r);
    for (const std::string answer : {"f", "n"}) {
        SCOPED_TRACE(answer);
        std::istringstream typed(answer + "\n");
        input::set_terminal_input(&typed);
        display_heading_tables t = one_line_frame({15, 40, 1, 0, 3, 2}, {9, 0, 1, 0, 1});
        table_result r;
        const Outcome o = run([&] { r = table(0, 'i', integers(values, 9), 9, 1, t, true, {}, true); });
        ASSERT_FALSE(o.stopped()) << o.message();
        const std::string text = o.text();
        EXPECT_NE(text.find("foot 1\n"), std::string::npos) << text;
        EXPECT_NE(text.find("         5                 5\n"), std::string::npos) << text;
        if (answer == "f") {
            EXPECT_EQ(r.intres, 'f');
            EXPECT_TRUE(r.intflg);
            EXPECT_EQ(text.find("         6"), std::string::npos) << text;
            EXPECT_EQ(t.pgefmt[2], 2);
        } else {
            EXPECT_EQ(r.intres, 'c');
            EXPECT_FALSE(r.intflg);
            EXPECT_EQ(t.npfoot, 0);
            EXPECT_NE(text.find("Page 2 head\n"), std::string::npos) << text;
            EXPECT_NE(text.find("         9                 9\n"), std::string::npos) << text;
        }
    }
}

TEST_F(DisplayTables, FinishingAPageThatWasNeverOpenedWritesNothing) {
    display_heading_tables t;
    t.pfoot[0] = "foot";
    t.npfoot = 1;
    data::table_page_state page;
    page.chkpft = 0;
    page.pgelen = 40;
    page.curlin = 3;
    page.newpge = 2;
    data::table_block_state block;
    bool intflg = false;
    char intres = ' ';
    bool lfpfm = true;
    const std::string bytes = on_file([&](int unit) {
        std::string errmes;
        data::chknpg(unit, 1, 1, 1, page, t, block, intflg, intres, lfpfm, errmes);
    });
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(page.curlin, 40);
}

TEST_F(DisplayTables, BadCallsStop) {
    struct stop_case {
        std::string dtype;
        std::int32_t d1, n1, s1;
        std::int32_t page_length;
        std::string message;
        int exit_code;
    };
    const std::vector<stop_case> cases = {
        {"x", 2, 2, 1, 58, "E-Unexpected DTYPE: x", 4},
        {"r", 0, 2, 1, 58, "E - Array dimensions non positive", 1},
        {"r", 2, -1, 1, 58, "E - Sub array dimensions non positive", 1},
        {"r", 2, 2, 0, 58, "E - Start positions non positive", 1},
        {"r", 2, 3, 1, 58, "E - End positions outside real array bounds", 4},
        {"i", 2, 3, 1, 58, "E - End positions outside integer array bounds", 4},
        {"d", 2, 3, 1, 58, "E - End positions outside double prec array bounds", 4},
        // 15 lines less 2 leave 13, fewer than 9 rows kept together and 5
        // main heading lines
        {"r", 2, 2, 1, 15, "E-Page length too small", 1},
    };
    const std::vector<float> r = {1, 2, 3, 4};
    const std::vector<std::int32_t> i = {1, 2, 3, 4};
    const std::vector<double> d = {1, 2, 3, 4};
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.message);
        display_matrix_values v{r, c.d1, 2, i, 2, 2, d, 2, 2};
        display_heading_tables t = tables_with({c.page_length, 80, 1, 0, 0, 9}, {1, 1, 1, 1}, {9, 2, 1, 1, 1});
        t.nmhead = 5;
        std::string result;
        const Outcome o = run([&] {
            bool intflg = false;
            char intres = ' ';
            std::string errmes;
            data::wr2dmt(c.dtype, v, c.n1, 2, c.s1, 1, t, 0, result, intflg, intres, true, {}, named_sets(), errmes);
        });
        EXPECT_EQ(o.exit_code(), c.exit_code);
        EXPECT_NE(o.message().find(c.message), std::string::npos) << o.message();
        if (c.page_length == 15) {
            EXPECT_EQ(result, c.message);
        }
    }
}

}  // namespace display_tables_test
}  // namespace data_test
