// The two-dimensional matrix tables of the Display file: column blocks that
// fit the page width, each printed over all rows, with row, column and matrix
// totals and compressed runs of identical rows.
#include "data/display_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/facts.h"
#include "base/field_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace data {

void display_heading_tables::reset() { *this = display_heading_tables{}; }

namespace display_tables_detail {

constexpr std::string_view routine = "WR2DMT";

// The matrix of one type seen through its column-major store: element (r, c),
// 1-based.
template <class T>
struct matrix_view {
    std::span<const T> data;
    std::int64_t rows = 1;
    // The column length of the store is the stride, not the number of rows printed: with 4 rows,
    // element (2,3) is at index 2 * 4 + 1 = 9. There is no bounds check here; wr2dmt compares the
    // store with its dimensions beforehand.
    T at(std::int64_t r, std::int64_t c) const { return data[static_cast<std::size_t>((c - 1) * rows + (r - 1))]; }
};

// A row's values in the type of the data, with its row total. Integer
// totals are summed in 64 bits: a sum of 32-bit values that passes their
// range is shown (or, when too wide for its field, starred), never wrapped.
struct row_totals {
    float r = 0.0F;
    double d = 0.0;
    std::int64_t i = 0;
    bool operator==(const row_totals& other) const = default;
};

// Everything one call works with.
struct table_call {
    char kind = 'r';
    matrix_view<float> rm;
    matrix_view<std::int32_t> im;
    matrix_view<double> dm;
    std::int32_t s1 = 1, e1 = 1, s2 = 1, e2 = 1;
    // The totals kind: 1 prints row, column and matrix totals, 2 none, 3 just row totals and the
    // matrix total without the values, 4 column totals, 5 row totals.
    int conten = 1;
    int ndec = 0;
    int valwid = 0;
    // The smallest number of held-back rows that is replaced by one run line; 0 prints every row.
    int compress = 0;
    int lout = 0;
    display_heading_tables* tables = nullptr;
    const display_labelling* labelling = nullptr;
    const heading_set_tables* sets = nullptr;
    table_page_state page;
    table_block_state block;
    bool lfpfm = false;
    bool* intflg = nullptr;
    char* intres = nullptr;
    std::string* errmes = nullptr;
    // The row values handed to the row writer.
    std::array<float, display_mmnc + 1> rval{};
    std::array<std::int64_t, display_mmnc + 1> ival{};
    std::array<double, display_mmnc + 1> dval{};
    // The totals of the current row and of the row summed before it; the comparison of rows needs
    // both.
    row_totals rowt;
    row_totals previous_rowt;
    // The matrix total grows with the column totals of each block, so it is complete only after
    // the last block of columns.
    double mattot = 0.0;
    std::int64_t imttot = 0;

    bool shows_row_totals() const {
        // Row totals appear either in a block of their own (sloop 1) or as an extra column in the
        // last block when it has room (lastcl 1).
        return block.sloop == 1 || (block.lastcl == 1 && (conten == 1 || conten == 5));
    }
    bool last_block_with_totals() const { return block.lastcl == 1 && (conten == 1 || conten == 5); }

    bool equal_in_column(std::int32_t r1, std::int32_t r2, std::int32_t c) const {
        switch (kind) {
            // Reals are compared exactly, without a tolerance, so a row holding a NaN is not taken
            // as identical with its neighbour.
            case 'r': return rm.at(r1, c) == rm.at(r2, c);
            case 'd': return dm.at(r1, c) == dm.at(r2, c);
            default: return im.at(r1, c) == im.at(r2, c);
        }
    }

    void sum_row(std::int32_t r) {
        // The old total moves to previous_rowt, so this must run once per row and in row order.
        // The sum covers all columns of the part, not just those of the block.
        previous_rowt = rowt;
        rowt = row_totals{};
        for (std::int32_t c = s2; c <= e2; ++c) {
            switch (kind) {
                case 'r': rowt.r += rm.at(r, c); break;
                case 'd': rowt.d += dm.at(r, c); break;
                default: rowt.i += im.at(r, c); break;
            }
        }
    }

    bool row_totals_equal() const {
        switch (kind) {
            case 'r': return rowt.r == previous_rowt.r;
            case 'd': return rowt.d == previous_rowt.d;
            default: return rowt.i == previous_rowt.i;
        }
    }

    // Row r is identical with the row before it, as far as the block shows.
    bool identical_with_previous(std::int32_t r) const {
        // A totals-only block shows nothing but the totals, so they alone decide. Otherwise the
        // total counts where it is printed, along with the columns of this block; rows that differ
        // elsewhere may still be compressed here.
        if (block.sloop == 1) return row_totals_equal();
        if (last_block_with_totals() && !row_totals_equal()) return false;
        for (std::int32_t c = block.firstc; c <= block.lastc; ++c) {
            if (!equal_in_column(r, r - 1, c)) return false;
        }
        return true;
    }

    void write_line(std::string_view label, int nval) {
        // All three stores are passed and kind selects the one that is read.
        wr2d1r(std::string_view(&kind, 1), lout, ndec, valwid, label, std::span<const float>(rval),
               std::span<const std::int64_t>(ival), std::span<const double>(dval), nval, *errmes);
    }

    // Prints row r of the block.
    void print_row(std::int32_t r, std::int32_t& lastrw) {
        std::string rowst;
        // The offset turns a row of the store into the number shown: with first row number 5 and
        // s1 = 1, rowoff is 4 and row 1 is labelled 5.
        wr2drs(rowst, r + block.rowoff, *labelling, *sets, *errmes);
        int nval = 0;
        if (block.sloop != 1) {
            for (std::int32_t c = block.firstc; c <= block.lastc; ++c, ++nval) {
                switch (kind) {
                    case 'r': rval[nval] = rm.at(r, c); break;
                    case 'd': dval[nval] = dm.at(r, c); break;
                    default: ival[nval] = im.at(r, c); break;
                }
            }
        }
        if (shows_row_totals()) {
            // The total follows the last column. It is put in all three stores, since just the one
            // matching kind is printed.
            rval[nval] = rowt.r;
            dval[nval] = rowt.d;
            ival[nval] = rowt.i;
            ++nval;
        }
        write_line(rowst, nval);
        page.curlin += 1;
        lastrw = r;
    }

    // The page check before row `row`; false when the user asked to finish.
    bool check_page(std::int32_t row) {
        chknpg(lout, row, s1, e1, page, *tables, block, *intflg, *intres, lfpfm, *errmes);
        return !(*intflg && *intres == 'f');
    }

    void run_line(std::int32_t numidr, std::int32_t lastrw) {
        base::zv_to_out_line("u", lout,
                             "                      NEXT " + base::format_int(numidr, "I0") +
                                 " ROWS ARE IDENTICAL WITH ROW " +
                                 base::format_int(static_cast<std::int64_t>(lastrw) + block.rowoff, "I0") + ".");
    }

    // The rows lastrw+1 .. last that were held back as identical: one run line
    // when there are enough of them, else each row, with the page check
    // (row argument check_row) between two of them. False when the user asked
    // to finish.
    bool end_run(std::int32_t last, std::int32_t check_row, std::int32_t& lastrw, bool check_between) {
        // With row 4 printed last and rows 5 to 7 held back, numidr is 3: compress 2 gives one
        // line for the three rows, while compress 5 prints each of them.
        const std::int32_t numidr = last - lastrw;
        if (numidr <= 0) return true;
        if (numidr >= compress) {
            run_line(numidr, lastrw);
            return true;
        }
        // print_row moves lastrw on, so the first row is fixed before the loop. No page check
        // comes before it, because the caller has already made one.
        const std::int32_t first = lastrw + 1;
        for (std::int32_t k = first; k <= last; ++k) {
            if (k > first && check_between) {
                if (!check_page(check_row)) return false;
                // A page begun here has its headings already; the next row
                // must not start another.
                page.newpge = 0;
            }
            // The row's own total is not needed: held-back rows show the
            // same total as the row they repeat.
            print_row(k, lastrw);
        }
        return true;
    }

    // One block over all rows; false when the user asked to finish.
    bool print_block() {
        // Starting one row before the first means that no rows count as held back.
        std::int32_t lastrw = s1 - 1;
        for (std::int32_t r = s1; r <= e1; ++r) {
            if (shows_row_totals()) sum_row(r);
            if (!check_page(r)) return false;
            // The first row of a block or page is printed even when it repeats the one before. For
            // the first row of a block previous_rowt may still belong to the end of the previous
            // block, so no comparison would be valid.
            if (page.newpge == 1 || r == s1) {
                page.newpge = 0;
                // Rows still held back as identical when the page broke are
                // reported at the top of the new page, before its first row.
                if (r > s1 && compress > 0 && lastrw < r - 1) {
                    // rowt already holds the total of row r, while the held-back rows must show
                    // the earlier one. The totals are exchanged for the call and then put back for
                    // printing row r.
                    const row_totals keep = rowt;
                    rowt = previous_rowt;
                    // The new page has just been started, so no checks are made between these
                    // rows, and end_run cannot return false.
                    end_run(r - 1, r, lastrw, false);
                    rowt = keep;
                }
                lastrw = r - 1;
                print_row(r, lastrw);
                continue;
            }
            if (compress == 0) {
                print_row(r, lastrw);
                continue;
            }
            // A repeated row is held back simply by leaving lastrw where it is. Each row is
            // compared with its direct neighbour, so an unbroken run equals the last printed row
            // too.
            if (identical_with_previous(r)) continue;
            const row_totals keep = rowt;
            rowt = previous_rowt;
            const bool go_on = end_run(r - 1, r, lastrw, true);
            rowt = keep;
            if (!go_on) return false;
            print_row(r, lastrw);
        }
        // A run that reaches the last row has no differing row to end it, so it is written out
        // here, before the totals.
        if (lastrw != e1 && compress > 0) {
            if (!end_run(e1, e1, lastrw, true)) return false;
        }
        print_totals();
        return true;
    }

    void print_totals() {
        const bool totals_only = block.sloop == 1;
        if ((conten == 1 || conten == 4) && !totals_only) {
            int nval = 0;
            for (std::int32_t c = block.firstc; c <= block.lastc; ++c, ++nval) {
                if (kind == 'i') {
                    // Column totals are summed in 64 bits for integers and in 8-byte reals for
                    // both real types; the total of 4-byte data is narrowed only for printing.
                    std::int64_t t = 0;
                    for (std::int32_t r = s1; r <= e1; ++r) t += im.at(r, c);
                    ival[nval] = t;
                    imttot += t;
                } else {
                    double t = 0.0;
                    for (std::int32_t r = s1; r <= e1; ++r) {
                        t += kind == 'r' ? static_cast<double>(rm.at(r, c)) : dm.at(r, c);
                    }
                    rval[nval] = static_cast<float>(t);
                    dval[nval] = t;
                    mattot += t;
                }
            }
            // In this block the row totals form the last column, and the matrix total goes beneath
            // them. All column blocks have been added by now.
            if (last_block_with_totals()) {
                rval[nval] = static_cast<float>(mattot);
                dval[nval] = mattot;
                ival[nval] = imttot;
                ++nval;
            }
            base::zv_to_out_line("u", lout, "   COLUMN");
            write_line("   TOTALS", nval);
            page.curlin += 3;
        }
        // Kind 3 runs no column blocks that could have built up the matrix total, so it is summed
        // here over the whole part.
        if (conten == 3) {
            mattot = 0.0;
            imttot = 0;
            for (std::int32_t c = s2; c <= e2; ++c) {
                for (std::int32_t r = s1; r <= e1; ++r) {
                    switch (kind) {
                        case 'r': mattot += static_cast<double>(rm.at(r, c)); break;
                        case 'd': mattot += dm.at(r, c); break;
                        default: imttot += im.at(r, c); break;
                    }
                }
            }
        }
        // For kind 1 this is reached when the last block of columns was full and the row totals
        // moved to a block of their own; mattot then comes from the blocks before it.
        if (totals_only && (conten == 1 || conten == 3)) {
            rval[0] = static_cast<float>(mattot);
            dval[0] = mattot;
            ival[0] = imttot;
            base::zv_to_out_line("u", lout, "   MATRIX");
            write_line("   TOTAL", 1);
            page.curlin += 3;
        }
    }

    // The column-names line of the block, blank when there is none.
    void column_names() {
        // The line is cleared first, so that an early return does not leave the names of the
        // previous block.
        block.chhead.clear();
        const display_labelling& l = *labelling;
        const auto known = [this](std::int32_t set) {
            return set >= 1 && static_cast<std::size_t>(set) <= sets->stelst.size() && sets->stelst[set - 1] == 'k';
        };
        // Names need a known set for the columns with no fixed element, and a block that shows
        // columns at all.
        if (!l.usesei || block.sloop == 1 || l.eln2 != 0 || !known(l.stn2)) return;
        std::string line = l.eln1 == 0 && known(l.stn1) ? " No. Name" : " No.";
        line.resize(display_row_label_width, ' ');
        // Each name takes the value width plus one, the same step that wr2d1r uses between values,
        // so names and values stay lined up.
        std::string field(static_cast<std::size_t>(valwid) + 1, ' ');
        for (std::int32_t c = block.firstc; c <= block.lastc; ++c) {
            // The element shown in the column is the one its number names.
            const std::int64_t element = static_cast<std::int64_t>(c) + block.coloff;
            // With coloff 4, column 1 shows element 5; if the set begins at entry 21 of stel, its
            // name is entry 25. A set number beyond elad gives 0 and is caught by the check below.
            const std::int64_t at = static_cast<std::size_t>(l.stn2) <= sets->elad.size()
                                        ? static_cast<std::int64_t>(sets->elad[l.stn2 - 1]) + element - 1
                                        : 0;
            if (at < 1 || static_cast<std::size_t>(at) > sets->stel.size()) {
                base::set_errmes(*errmes, "E-Element number outside the element table");
                base::error_stop(routine, *errmes, base::prog_err_id);
                return;
            }
            base::zvptcs("c", sets->stel[at - 1], field, *errmes);
            line += field;
        }
        block.chhead = line;
    }
};

// The stop of a check, with its message kept in errmes.
void table_stop(std::string message, int kind, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, kind);
}

bool fits(std::size_t have, std::int32_t rows, std::int32_t cols) {
    // The product is taken in 64 bits because 70000 by 70000 would overflow 32. The dimensions
    // have been checked as positive, so the conversion to unsigned keeps their value.
    return static_cast<std::uint64_t>(have) >= static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
}

// The totals kind for the shape of the part.
int kind_for_shape(int kind, std::int32_t n1, std::int32_t n2) {
    // With one row the column totals would repeat the row, and with one column the row totals
    // would repeat the column, so they are dropped. A 1 by 1 part of kind 1 goes to 5 and then to
    // 2, no totals.
    if (n1 == 1) {
        if (kind == 1) kind = 5;
        if (kind == 4) kind = 2;
    }
    if (n2 == 1) {
        if (kind == 1) kind = 4;
        if (kind == 5) kind = 2;
    }
    return kind;
}

}  // namespace display_tables_detail

void wr2dmt(std::string_view dtype, const display_matrix_values& values, std::int32_t n1, std::int32_t n2,
            std::int32_t s1, std::int32_t s2, display_heading_tables& tables, int lout, std::string& result,
            bool& intflg, char& intres, bool fpfm, const display_labelling& labelling,
            const heading_set_tables& sets, std::string& errmes) {
    using namespace display_tables_detail;
    // The kind is adapted to the shape below; the caller's value is kept so that it can be put
    // back for the next table using these vectors.
    const std::int32_t conten_passed = tables.cntfmt[0];

    const char kind = dtype.size() == 1 ? dtype.front() : ' ';
    if (kind != 'r' && kind != 'i' && kind != 'd') {
        table_stop("E-Unexpected DTYPE: " + std::string(dtype), base::prog_err_id, errmes);
        return;
    }
    // All six dimensions are checked whatever the type, so a caller must leave those of the unused
    // stores at 1 or more.
    if (values.d1 < 1 || values.d2 < 1 || values.id1 < 1 || values.id2 < 1 || values.doubledim1 < 1 ||
        values.doubledim2 < 1) {
        table_stop("E - Array dimensions non positive", base::user_err_id, errmes);
        return;
    }
    if (n1 < 0 || n2 < 0) {
        table_stop("E - Sub array dimensions non positive", base::user_err_id, errmes);
        return;
    }
    if (s1 < 1 || s2 < 1) {
        table_stop("E - Start positions non positive", base::user_err_id, errmes);
        return;
    }
    // The end positions are formed in 64 bits, so a large start plus count cannot wrap and slip
    // past the bounds checks.
    const std::int64_t e1 = static_cast<std::int64_t>(s1) + n1 - 1;
    const std::int64_t e2 = static_cast<std::int64_t>(s2) + n2 - 1;
    if (kind == 'r' && (e1 > values.d1 || e2 > values.d2)) {
        table_stop("E - End positions outside real array bounds", base::prog_err_id, errmes);
        return;
    }
    if (kind == 'i' && (e1 > values.id1 || e2 > values.id2)) {
        table_stop("E - End positions outside integer array bounds", base::prog_err_id, errmes);
        return;
    }
    if (kind == 'd' && (e1 > values.doubledim1 || e2 > values.doubledim2)) {
        base::zv_to_out_line("t", 0, "E1=" + base::format_int(e1, "I0") + ", E2=" + base::format_int(e2, "I0"));
        base::zv_to_out_line("t", 0,
                             "DoubleDim1,2 =" + base::format_int(values.doubledim1, "I0") + " " +
                                 base::format_int(values.doubledim2, "I0"));
        table_stop("E - End positions outside double prec array bounds", base::prog_err_id, errmes);
        return;
    }
    const bool store_ok = kind == 'r'   ? fits(values.rarray.size(), values.d1, values.d2)
                          : kind == 'i' ? fits(values.iarray.size(), values.id1, values.id2)
                                        : fits(values.doublearray.size(), values.doubledim1, values.doubledim2);
    if (!store_ok) {
        table_stop("E-Value store smaller than its dimensions", base::prog_err_id, errmes);
        return;
    }

    if (n1 == 0 || n2 == 0) {
        base::zv_to_out_1("u", lout, "\\\\n\\\\n This array has a zero dimension and hence contains no data.\\\\n");
        tables.cntfmt[0] = conten_passed;
        return;
    }

    // The control vectors, normalised in place.
    auto& pgefmt = tables.pgefmt;
    auto& cntfmt = tables.cntfmt;
    auto& valfmt = tables.valfmt;
    tables.outfmt[0] = 1;
    // The page length is corrected first because it is the upper limit for the lines already used,
    // pgefmt[4], which is clamped a few lines down.
    if (pgefmt[0] <= 14) pgefmt[0] = 15;
    if (pgefmt[1] <= 39) pgefmt[1] = 40;
    if (pgefmt[2] < 0) pgefmt[2] = 0;
    if (pgefmt[3] < 0 || pgefmt[3] > 3) pgefmt[3] = 0;
    pgefmt[4] = std::clamp(pgefmt[4], 0, pgefmt[0]);
    if (pgefmt[5] <= 1) pgefmt[5] = 2;
    if (cntfmt[0] < 1 || cntfmt[0] > 5) cntfmt[0] = 1;
    // The shape is applied after the range check, since kind_for_shape expects a kind from 1 to 5.
    cntfmt[0] = kind_for_shape(cntfmt[0], n1, n2);
    if (cntfmt[1] <= 0) cntfmt[1] = 1;
    if (cntfmt[2] <= 0) cntfmt[2] = 1;
    cntfmt[3] = 1;
    if (valfmt[0] <= 2) valfmt[0] = 3;
    if (valfmt[1] < 0) valfmt[1] = 0;
    if (valfmt[2] != 1 && valfmt[2] != 2) valfmt[2] = 1;
    if (valfmt[3] < 0) valfmt[3] = 2;
    if (valfmt[4] < 0 || valfmt[4] > 1) valfmt[4] = 1;

    table_call t;
    t.kind = kind;
    t.rm = {values.rarray, values.d1};
    t.im = {values.iarray, values.id1};
    t.dm = {values.doublearray, values.doubledim1};
    t.s1 = s1;
    t.e1 = static_cast<std::int32_t>(e1);
    t.s2 = s2;
    t.e2 = static_cast<std::int32_t>(e2);
    t.conten = cntfmt[0];
    t.ndec = valfmt[1];
    t.compress = valfmt[3];
    t.lout = lout;
    t.tables = &tables;
    t.labelling = &labelling;
    t.sets = &sets;
    t.lfpfm = fpfm;
    t.intflg = &intflg;
    t.intres = &intres;
    t.errmes = &errmes;

    const bool newpge = pgefmt[3] == 1 || pgefmt[3] == 3;
    t.page.newpge = newpge ? 1 : 0;
    t.page.chkpft = newpge ? 0 : 1;
    // A table that continues the current page starts from the lines already used on it; a new page
    // starts from 0.
    t.page.curlin = newpge ? 0 : pgefmt[4];
    t.page.pgenum = pgefmt[2];
    t.page.pgewid = pgefmt[1];
    t.page.minlin = pgefmt[5];
    // Header and footer lines and two more are taken off: length 58 with one line of each leaves
    // 54.
    t.page.pgelen = pgefmt[0] - tables.npfoot - tables.nphead - 2;
    int ff = 12;
    base::zvbnf1("ff", ff, errmes);
    t.page.ffch = static_cast<char>(ff);

    // The matrix headings and the minimum number of lines must fit on one page, otherwise no table
    // is started.
    if (t.page.pgelen < t.page.minlin + tables.nmhead) {
        result = "E-Page length too small";
        table_stop(result, base::user_err_id, errmes);
        return;
    }

    // The width leaves at least six characters besides the decimals, so ndec 6 needs 12 even when
    // 9 is asked for. Integers use the 11 characters that wr2d1r gives them.
    const int valwid = kind == 'i' ? 11 : std::max({valfmt[0], 6, t.ndec + 6});
    t.valwid = valwid;
    // The width less three characters is split into a left and a right part, the odd one going
    // right: 12 gives 4 and 5.
    const int lsp = (valwid - 3) / 2;
    const int rsp = std::max(valwid - 3 - lsp, 0);
    // Every value takes its width plus a separating blank: 110 characters left beside the label
    // hold 110 / 13 = 8 values of width 12.
    const int q = (t.page.pgewid - display_row_label_width) / (valwid + 1);
    const bool with_row_totals = t.conten == 1 || t.conten == 3 || t.conten == 5;
    // Row totals take a column as well, so up to n2 + 1 columns are useful: 5 columns on a page
    // with room for 8 give maxnc 6, and the total fits beside them.
    const int maxnc = with_row_totals ? static_cast<int>(std::min<std::int64_t>(q, static_cast<std::int64_t>(n2) + 1))
                                      : std::min(q, n2);
    if (maxnc < 1) {
        result = "E-Page too narrow for one column of values";
        table_stop(result, base::user_err_id, errmes);
        return;
    }
    if (maxnc > display_mmnc) {
        base::incpar(maxnc, display_mmnc, "MMNC", errmes);
        return;
    }
    // This is the number of columns in a last block that still has room for the row totals. With
    // maxnc 8, 20 columns leave 4 and the total comes fifth; 16 columns leave 0 and the totals
    // need their own block.
    const int ncleft = (t.conten == 1 || t.conten == 5) ? n2 % maxnc : 0;
    t.block.conten = t.conten;
    t.block.ncleft = ncleft;
    t.block.rowoff = cntfmt[1] - s1;
    t.block.coloff = cntfmt[2] - s2;
    t.block.fclnt = {lsp, rsp, valwid, maxnc};
    t.block.fclt = {lsp, rsp, valwid, ncleft};

    bool finished = false;
    auto run_block = [&] {
        t.column_names();
        if (!t.print_block()) finished = true;
    };
    if (t.conten == 3) {
        t.block.sloop = 1;
        t.block.firstc = t.block.lastc = 1;
        t.block.lastcl = 0;
        run_block();
    } else {
        // Kinds with row totals may start one step past the last column. With maxnc 8, 16 columns
        // give starts 1, 9 and 17, the last being the totals block; 20 columns end with the block
        // at 17, as 25 is past the limit.
        const std::int64_t last_first = (t.conten == 2 || t.conten == 4) ? e2 : e2 + 1;
        for (std::int64_t firstc = s2; firstc <= last_first && !finished; firstc += maxnc) {
            t.block.lastcl = 0;
            if (firstc > e2) {
                t.block.sloop = 1;
                t.block.firstc = t.block.lastc = 1;
            } else {
                t.block.sloop = 0;
                t.block.firstc = static_cast<std::int32_t>(firstc);
                if (firstc + maxnc - 1 < e2) {
                    t.block.lastc = static_cast<std::int32_t>(firstc + maxnc - 1);
                } else {
                    t.block.lastc = static_cast<std::int32_t>(e2);
                    // The row totals join this block only if it is short; after a full one the
                    // loop makes a further pass for them.
                    if (ncleft > 0) t.block.lastcl = 1;
                }
            }
            run_block();
        }
    }

    // A page is closed after the table only when the page code asks for it and the user did not
    // stop the output earlier.
    if (!finished && (pgefmt[3] == 2 || pgefmt[3] == 3)) {
        t.page.newpge = 2;
        chknpg(lout, t.e1, s1, t.e1, t.page, tables, t.block, intflg, intres, t.lfpfm, errmes);
    }
    // Page number and used lines go back into the control vector, so the next table with these
    // vectors continues where this one ended.
    pgefmt[2] = t.page.pgenum;
    pgefmt[4] = t.page.curlin;
    cntfmt[0] = conten_passed;
}

}  // namespace data
