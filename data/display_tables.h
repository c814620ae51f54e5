// The numbered tables of the Display file: a two-dimensional matrix (or a
// rectangular part of one) printed with row and column numbers, optional
// element names, row, column and matrix totals, compressed runs of identical
// rows, column blocks that fit the page width, and pages with their header,
// footer, main heading and column headings.
//
// wr2dmt prints one table; chknpg is its page check; wr2drs and wr2d1r build
// a row's label and its line; wrparl writes heading lines with their "%n"
// parameters. Output goes to a text unit through the message output (mode
// "u"), or to the terminal and LOG file when the unit is 0. None of them keeps
// state between calls: the caller carries the page number and the lines used
// from one table to the next in pgefmt(3) and pgefmt(5).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/text_headings.h"

namespace data {

// The most value columns one column block may hold.
inline constexpr int display_mmnc = 100;
// Width of a row label.
inline constexpr int display_row_label_width = 17;
// Every heading line and table line is built in a text of this length.
inline constexpr int display_line_length = 200;

// The heading tables and control vectors of one display, built by the
// Display-page writer and read by the table writer. The control vectors are
// 1-based in meaning: pgefmt[0] is pgefmt(1), and so on.
//   outfmt(1)   table form, always 1
//   pgefmt(1..6) page length, page width, current page number, page action
//               (0 continue, 1 new page first, 2 finish the page after, 3
//               both), lines used on the current page, fewest rows kept
//               together at a page end
//   cntfmt(1..4) totals kind (1 to 5), number shown for the first row, for
//               the first column, 1
//   valfmt(1..5) value width asked for, decimals, 1, shortest run of
//               identical rows compressed (0: none), 1
// Heading texts may use "%1" (page number), "%2" (number of the current row),
// "%4" and "%5" (numbers of the block's first and last columns).
struct display_heading_tables {
    static constexpr int mphead = 5;  // page header lines at most
    static constexpr int mpfoot = 4;  // page footer lines at most
    static constexpr int mmhead = 8;  // main heading lines at most

    std::array<std::string, mphead> phead{};
    std::array<std::string, mpfoot> pfoot{};
    std::array<std::string, mmhead> mhead{};
    int nphead = 0;
    int npfoot = 0;
    int nmhead = 0;
    // Leading main heading lines written with the first table only.
    int nemhst = 0;

    std::array<std::int32_t, 1> outfmt{};
    std::array<std::int32_t, 6> pgefmt{};
    std::array<std::int32_t, 4> cntfmt{};
    std::array<std::int32_t, 5> valfmt{};

    // Blank texts, zero counts and zero vectors.
    void reset();
};

// The three value stores of a table; the one that dtype names holds the data,
// column-major, d1 x d2 (id1 x id2, doubledim1 x doubledim2). All six
// dimensions must be at least 1, also for the stores not in use.
struct display_matrix_values {
    std::span<const float> rarray;
    std::int32_t d1 = 1;
    std::int32_t d2 = 1;
    std::span<const std::int32_t> iarray;
    std::int32_t id1 = 1;
    std::int32_t id2 = 1;
    std::span<const double> doublearray;
    std::int32_t doubledim1 = 1;
    std::int32_t doubledim2 = 1;
};

// Where the element names of the rows and columns come from: names are used
// only when usesei is set, the set number is at least 1, the element number is
// 0 and the set's status letter is "k".
struct display_labelling {
    bool usesei = false;
    std::int32_t stn1 = 0;  // set of the rows
    std::int32_t stn2 = 0;  // set of the columns
    std::int32_t eln1 = 0;  // element of the rows, 0 for none
    std::int32_t eln2 = 0;  // element of the columns, 0 for none
};

// Prints rows s1 .. s1+n1-1 and columns s2 .. s2+n2-1 of the matrix of type
// dtype ("r" 4-byte reals, "i" integers, "d" 8-byte reals) as one table on
// unit lout (0: terminal and LOG file). The control vectors of `tables` are
// normalised in place; pgefmt(3) and pgefmt(5) come back as the page number
// and lines used after the table, cntfmt(1) as it was passed. npfoot may be
// set to 0 and intflg cleared by the answer at a terminal pause; intres is
// the outcome of the last page check ("c", "f" the user asked to finish, "n"
// no more pauses). fpfm: the first main heading shows all its lines. result
// receives "E-Page length too small" before that stop. The stops name
// "WR2DMT".
void wr2dmt(std::string_view dtype, const display_matrix_values& values, std::int32_t n1, std::int32_t n2,
            std::int32_t s1, std::int32_t s2, display_heading_tables& tables, int lout, std::string& result,
            bool& intflg, char& intres, bool fpfm, const display_labelling& labelling,
            const heading_set_tables& sets, std::string& errmes);

// The page state of one table, carried between the page checks of wr2dmt.
struct table_page_state {
    int chkpft = 0;   // 1 while a page is open and owes its footer
    int pgelen = 0;   // usable page length
    int pgewid = 0;   // line width of the heading lines
    int minlin = 0;   // fewest rows kept together at a page end
    int pgenum = 0;   // current page number
    char ffch = '\f'; // the form-feed character
    int newpge = 0;   // 0 check, 1 a new page starts, 2 finish the open page
    int curlin = 0;   // lines used on the current page
};

// The column-heading layout of a block, as two lines: "  COLUMN" and the
// column numbers (each in lsp blanks, 4 characters, rsp blanks), or their
// row-totals forms. ncol: number of value columns in the layout.
struct column_heading_layout {
    int lsp = 0;
    int rsp = 0;
    int valwid = 0;
    int ncol = 0;
};

// The block state of wr2dmt that its page check reads.
struct table_block_state {
    int conten = 1;  // totals kind
    int lastcl = 0;  // 1 in a last block that shows the row totals column
    int sloop = 0;   // 1 in a block that shows only row totals
    int firstc = 1;  // first and last array column of the block
    int lastc = 1;
    int ncleft = 0;  // value columns that share the last block with the row totals
    int rowoff = 0;  // number shown for array row r is r + rowoff
    int coloff = 0;  // number shown for array column c is c + coloff
    column_heading_layout fclnt;  // full block
    column_heading_layout fclt;   // block with the row totals column
    std::string chhead;           // column-names line, blank when there is none
};

// The page check before row `row` (s1, e1: the first and last row of the
// part): breaks the page when the row does not fit (footer, form feed or
// terminal pause, page header), and writes the main heading, the column
// headings and the column-names line at the first row of a block and after
// every page break. Changes page, intflg, intres, lfpfm and tables.npfoot.
void chknpg(int luout, int row, int s1, int e1, table_page_state& page, display_heading_tables& tables,
            const table_block_state& block, bool& intflg, char& intres, bool& lfpfm, std::string& errmes);

// Writes lines stlin .. numlin (1-based) of parlin to unit luout, one output
// line each, with "%n" replaced by the first lenpar(n) characters of pars(n)
// (n from 1 to pars.size()) and the groups "%L( ... %L)", "%C( ... %C)" and
// "%R( ... %R)" placed left, centred or right; linlen is the line width (a
// line is cut to linlen - 1 characters). Nothing when numlin < stlin.
void wrparl(int luout, std::span<const std::string> parlin, int stlin, int numlin,
            std::span<const std::string> pars, std::span<const int> lenpar, int linlen, std::string& errmes);

// The 17-character label of the row numbered rowint (the number shown):
// number and element name when the rows are named, else the number alone.
void wr2drs(std::string& rowst, std::int32_t rowint, const display_labelling& labelling,
            const heading_set_tables& sets, std::string& errmes);

// Writes one row line on unit lout: the label rowst followed by the first nval
// values of rval, ival or dval (as dtype says; integers in 64 bits, for the
// totals of 32-bit values), each in valwid + 1
// characters, reals with ndec decimals and exact zeros marked with "*".
void wr2d1r(std::string_view dtype, int lout, int ndec, int valwid, std::string_view rowst,
            std::span<const float> rval, std::span<const std::int64_t> ival, std::span<const double> dval,
            int nval, std::string& errmes);

}  // namespace data
