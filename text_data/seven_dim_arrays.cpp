// Real arrays of up to seven dimensions on text data files (rwr7tx), which
// the closure and shock readers use to take vectors of values from a file or
// the terminal, and which writes such arrays in column order, row order and
// the two spreadsheet layouts; and the reader of the values that follow a
// how-much-data line (r7rvtx). Every value passes through the caller's
// working vector, first index fastest.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "files/file_reports.h"
#include "headers/classic_report.h"
#include "input/terminal_lines.h"
#include "input/typed_values.h"
#include "text_data/text_data.h"
#include "text_data/writer_parts.h"

namespace text_data {

namespace seven_dim_detail {

// The value is two backslashes and the letter n as plain characters, not a newline; it is joined
// into terminal messages as it stands.
constexpr std::string_view nl = "\\\\n";
constexpr int most_dims = 7;

// Stops the run; true when the stop came back (a context that passes
// errors over), so that the caller leaves at once either way.
void stop_run(std::string_view routine, std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
}

// The product of sizes, held at the largest 8-byte value instead of wrapping.
template <class Sizes>
std::int64_t product_of(const Sizes& sizes, int count) {
    // With a count of zero the product is 1, so a scalar counts as one value.
    std::int64_t p = 1;
    for (int k = 0; k < count; ++k) {
        const std::int64_t n = sizes[static_cast<std::size_t>(k)];
        // A zero or negative size makes the whole product 0, even after an earlier overflow has
        // already held it at the limit, so callers can test for an empty array by comparing with
        // 0.
        if (n <= 0) return 0;
        // Once held at the limit the product stays there for later sizes of 1 or more. Four sizes
        // of 100000 would give 10 to the power 20, which does not fit in 8 bytes, so the result is
        // the largest value and a later room test fails instead of passing on a wrapped number.
        if (__builtin_mul_overflow(p, n, &p)) p = std::numeric_limits<std::int64_t>::max();
    }
    return p;
}

// The size text of the first two sizes, as in "3x2".
std::string two_size_text(std::int32_t d1, std::int32_t d2, std::string& errmes) {
    std::string chars(80, ' ');
    int lchar = 0;
    base::zvcxsz(2, d1, d2, 1, 1, 1, 1, 1, chars, lchar, errmes);
    return chars.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
}

// The position text of one row or column of the terminal prompt: free
// dimensions show as %1.
std::string position_text(int rddim, const ints7& starts, const ints7& sizes, std::string& errmes) {
    std::string chars(200, ' ');
    int lchar = 0;
    base::zvcpsz(rddim, starts[0], starts[1], starts[2], starts[3], starts[4], starts[5], starts[6], sizes[0], sizes[1],
                 sizes[2], sizes[3], sizes[4], sizes[5], sizes[6], chars, lchar, errmes);
    return chars.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
}

// One row or column: from a file in the spreadsheet order as one free-form
// read, otherwise as one list of the Command file's number rules.
void read_list(int actun, bool freeform, std::span<float> work, std::int64_t st, std::int64_t number, std::int64_t jump,
               bool& doneok, std::string& errmes) {
    // The free form is used on files alone; at the terminal (unit 0) the same request falls back
    // to the number rules of the Command file.
    const bool ft = freeform && actun > 0;
    // The list takes number values, the first at the 1-based position st of work and each next one
    // jump places on. A jump of 1 fills a column, and a jump of the column length fills a row.
    input::zvinra(actun, ft ? "ft" : "zv", work, static_cast<int>(st), static_cast<int>(number), static_cast<int>(jump),
                  doneok, errmes);
    // the free-form reader says what went wrong but not where
    if (ft && !doneok) base::say(" [" + input::unit_line_place(actun) + ".]");
}

// The values of one spreadsheet number: the 15-character form without its
// blanks.
std::string short_real(float v) {
    // The fixed-width form can carry blanks on either side; both ends are stripped so that a
    // spreadsheet cell holds just the number. Text of blanks alone gives an empty cell.
    const std::string text = base::format_real(v, "1PG15.8E2");
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : std::string(base::trim_right(std::string_view(text).substr(first)));
}

// An element name of a set, or nothing when the tables do not reach it.
bool element_name(const set_tables& sets, std::int32_t s, std::int64_t e, std::string& name) {
    if (s < 1 || static_cast<std::size_t>(s) > sets.elad.size()) return false;
    // elad holds the 1-based place in stel where the names of each set begin. With elad of 5,
    // element 3 is at place 5 - 1 + 3 = 7, which is stel[6]. The tests below keep the place inside
    // the table but do not know the size of the set, so e must already lie within it.
    const std::int64_t at = static_cast<std::int64_t>(sets.elad[static_cast<std::size_t>(s - 1)]) - 1 + e;
    if (e < 1 || at < 1 || at > static_cast<std::int64_t>(sets.stel.size())) return false;
    name = sets.stel[static_cast<std::size_t>(at - 1)];
    return true;
}
bool set_known(const set_tables& sets, std::int32_t s) {
    // A set number of 0, which stands for no set, or one beyond the table counts as not known, so
    // callers may pass any number without testing it first.
    return s >= 1 && static_cast<std::size_t>(s) <= sets.stelst.size() &&
           sets.stelst[static_cast<std::size_t>(s - 1)] == 'k';
}

// How the values are written: the sizes as they follow on the file and the
// choices of the call that shape the lines.
struct seven_dim_layout {
    int rqdim = 1;           // dimensions as the values follow them (at most seven)
    ints7 rqsz{};            // their sizes
    std::int64_t ntot = 0;   // the values
    ints15 orsz{};           // the caller's sizes
    int csdim = 0;           // the dimensions of the coefficient
    bool addlab = false;     // element label lines
    // This is a view, so the text behind it must outlive the layout. In rwr7tx it is a local
    // string that lasts through the write.
    std::string_view order;  // "row", "col", "sse" or "sso"
    std::string setsep;      // the separator of the set names in matrix headings
    bool ssel = false;       // a spreadsheet with element names
    bool ssnel = false;      // a spreadsheet without them
};

// Writes the values of vect matrix by matrix in the order asked for; false
// when the write is given up.
bool write_seven_dim(const seven_dim_transfer& t, const hmd_result& hmd, const seven_dim_layout& b,
                     std::string& errmes) {
    constexpr std::string_view me = "RWR7TX";
    const int rqdim = b.rqdim;
    const ints7& rqsz = b.rqsz;
    const std::int64_t ntot = b.ntot;
    const ints15& orsz = b.orsz;
    const int csdim = b.csdim;
    const bool addlab = b.addlab;
    const std::string_view order = b.order;
    const std::string& setsep = b.setsep;
    const bool ssel = b.ssel;
    const bool ssnel = b.ssnel;
    const int un = t.actun;
    if (rqdim > 2 && !ssnel) {
        std::int64_t nmat = 1;
        // Every dimension after the second multiplies the number of matrices: sizes 3x2x4x5 are
        // shown as 20 matrices of size 3x2.
        for (int k = 2; k < rqdim; ++k) nmat *= rqsz[static_cast<std::size_t>(k)];
        base::zv_to_out_n("u", un, " ! (This array is shown as ", std::to_string(nmat), " matrices - each of size ",
                          two_size_text(rqsz[0], rqsz[1], errmes), ".)");
        base::zv_to_out_1("u", un, "");
    }
    // The empty case has to be split off here, because the number of matrices is found below by
    // dividing by the first two sizes, one of which could be zero.
    if (ntot == 0) {
        base::zv_to_out_1("u", un, " ! (Is no data to show.)");
        base::zv_to_out_1("u", un, "");
    } else {
        // element positions: index 0 serves the file dimensions that
        // stand for no argument
        ints16 stn{};
        std::array<std::int64_t, 16> orst{};
        std::array<std::int64_t, 16> eln{};
        dims16 meln{};
        // Slot 0 takes the look-ups and updates of file dimensions that map to no argument. Its
        // start of 1 and set number of 0 make them harmless to the real arguments in slots 1 to 7.
        orst[0] = 1;
        for (int k = 1; k <= most_dims; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            orst[kk] = t.s[kk - 1];
            stn[kk] = t.usesei ? t.stn[kk - 1] : (k <= csdim ? 1 : 0);
            eln[kk] = t.usesei ? t.eln[kk - 1] : t.s[kk - 1];
        }
        // meln gives the element at which each argument is held, or 0 when it is not held at one.
        // With set information, a fixed element needs a size of 1 and an unfixed argument needs a
        // start of 1; anything else stops the run. Without it, an argument of size 1 is held at
        // its start, so a start of 4 gives 4. The matrix and line loops below overwrite the
        // entries of the arguments they step through.
        for (int k = 1; k <= most_dims; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            if (k > csdim) {
                meln[kk] = 0;
            } else if (t.usesei) {
                if (eln[kk] > 0) {
                    if (orsz[kk - 1] != 1) {
                        stop_run(me, errmes, "E-Expect ORSZ=1", base::prog_err_id);
                        return false;
                    }
                    meln[kk] = eln[kk];
                } else {
                    if (orst[kk] != 1) {
                        stop_run(me, errmes, "E-Expect ORST=1", base::prog_err_id);
                        return false;
                    }
                    meln[kk] = 0;
                }
            } else {
                meln[kk] = orsz[kk - 1] == 1 ? orst[kk] : 0;
            }
        }
        // Turns a 1-based file dimension into the argument it stands for. Dimensions past the
        // fifteenth and map values below 0 go to slot 0, so the result can always index the eight
        // slots in use.
        const auto map_of = [&](int filedim) {
            const int m = filedim <= 15 ? hmd.rqmap[static_cast<std::size_t>(filedim - 1)] : 0;
            return static_cast<std::size_t>(std::clamp(m, 0, most_dims));
        };
        const std::size_t m1 = map_of(1), m2 = map_of(2);
        const std::int32_t r1 = rqsz[0], r2 = rqsz[1];
        // A one-dimensional array in row order is written as one list, as if it were a column,
        // unless fixdim asks for the order to be kept. Five values then go out in one call of five
        // rather than five calls of one.
        const bool collayout = order == "col" || (order == "row" && rqdim == 1 && !t.fixdim);
        const bool rowlayout = order == "row" && !collayout;
        std::string csexp(512, ' ');
        int lcsexp = 0;

        // spreadsheet: values per line and the first column
        const bool firstcol = ssel && !(rqdim <= 1 && r1 <= 1 && !set_known(t.sets, stn[m1]));
        int mxprow = r2;
        // Each value is counted as 16 characters. With mcprow at 132, a sheet with a label column
        // gets (132 - 52) / 16 = 5 values a line and one without gets 131 / 16 = 8. Without a
        // limit the whole row goes on one line.
        if (t.mcprow > 0) mxprow = firstcol ? (t.mcprow - 52) / 16 : (t.mcprow - 1) / 16;
        // The column loops below advance by this number, so a value of 0 from a small mcprow would
        // make them run forever.
        mxprow = std::max(mxprow, 1);

        std::array<std::int32_t, most_dims> idx{};
        idx.fill(1);
        const std::int64_t nmat = ntot / (static_cast<std::int64_t>(r1) * r2);
        const std::string sep(t.datsep);
        for (std::int64_t mat = 0; mat < nmat; ++mat) {
            for (int k = 3; k <= rqdim; ++k) {
                const std::size_t mk = map_of(k);
                // The heading and labels of this matrix need the actual element, which is the
                // start of the argument plus the current index less one: a start of 3 with index 2
                // gives 4.
                meln[mk] = orst[mk] + idx[static_cast<std::size_t>(k - 1)] - 1;
            }
            // p is the number of places in vect before this matrix. With vectst 1 and matrices of
            // 3x2, the second matrix has p = 6 and its first value is at the 1-based position 7.
            const std::int64_t p = static_cast<std::int64_t>(t.vectst) - 1 + mat * r1 * r2;
            if (collayout || rowlayout) {
                if (rqdim > 1) {
                    txsmhd(true, un, csdim, t.usesei, t.csname, setsep, stn, meln, hmd.rqmap, hmd.rqsz, t.sets,
                           csexp, lcsexp, errmes);
                    if (base::failed(errmes)) {
                        return false;
                    }
                }
                const std::string c = rqdim > 1 ? (collayout ? "1" : "2") : " ";
                const std::int32_t lines = collayout ? r2 : r1;
                for (std::int32_t l = 1; l <= lines; ++l) {
                    const std::size_t lm = collayout ? m2 : m1;
                    // The argument that changes from line to line must be set before the write,
                    // since the line label is made from it.
                    meln[lm] = orst[lm] + l - 1;
                    if (collayout) {
                        // A column is r1 neighbouring values. In a 3x2 matrix column 2 begins at p
                        // + 4.
                        zvoare("u", un, t.vect,
                               static_cast<std::int32_t>(p + 1 + static_cast<std::int64_t>(l - 1) * r1), r1, 1,
                               addlab, t.usesei, l == 1, "2", c, stn[m2], static_cast<std::int32_t>(meln[m2]),
                               stn[m1], t.sets, errmes);
                    } else {
                        // A row begins at p + l and steps by the column length. Row 2 of a 3x2
                        // matrix is made of positions p + 2 and p + 5.
                        zvoare("u", un, t.vect, static_cast<std::int32_t>(p + l), r2, r1, addlab, t.usesei, l == 1,
                               "1", c, stn[m1], static_cast<std::int32_t>(meln[m1]), stn[m2], t.sets, errmes);
                    }
                    if (base::failed(errmes)) {
                        return false;
                    }
                }
            } else {
                bool headed = false;
                if (rqdim >= 2 && !ssnel) {
                    // Besides its work on the heading, this call leaves the heading text in csexp
                    // and its length in lcsexp, from which the corner cell is taken below.
                    txsmhd(!(rqdim == 2 && ssel), un, csdim, t.usesei, t.csname, setsep, stn, meln, hmd.rqmap,
                           hmd.rqsz, t.sets, csexp, lcsexp, errmes);
                    if (base::failed(errmes)) {
                        return false;
                    }
                    headed = true;
                }
                std::string corner = "Unknown_Name";
                if (headed) {
                    corner = csexp.substr(
                        0, static_cast<std::size_t>(std::clamp<int>(lcsexp, 0, static_cast<int>(csexp.size()))));
                    // A long heading is cut to 47 characters and three more are added, so the
                    // corner cell never passes 50 characters.
                    if (corner.size() > 50) corner = corner.substr(0, 47) + ".. ";
                }
                const std::int32_t s1 = stn[m1], s2 = stn[m2];
                if (ssel && rqdim >= 2 && set_known(t.sets, s2)) {
                    // The column names are split in the same steps as the values below, so that
                    // names and numbers line up. Seven columns at three a line give lines for 1 to
                    // 3, 4 to 6 and 7, each beginning with the corner cell. All of them come
                    // before the first data row.
                    for (std::int32_t c0 = 1; c0 <= r2; c0 += mxprow) {
                        std::string line = corner;
                        for (std::int32_t k = c0; k < c0 + mxprow && k <= r2; ++k) {
                            std::string name;
                            if (!element_name(t.sets, s2, k, name)) {
                                stop_run(me, errmes, "E-Element name outside STEL", base::prog_err_id);
                                return false;
                            }
                            line += sep + base::pad_to(name, 12);
                        }
                        base::zv_to_out_1("f", un, line);
                    }
                }
                for (std::int32_t i = 1; i <= r1; ++i) {
                    // A row too long for one line is continued on further ones. The first piece
                    // carries the element name, or # and the row number when the set is not known;
                    // later pieces carry twelve blanks in that place to keep the columns in step.
                    for (std::int32_t c0 = 1; c0 <= r2; c0 += mxprow) {
                        std::string line;
                        bool first = true;
                        if (firstcol) {
                            if (c0 == 1) {
                                std::string name;
                                if (set_known(t.sets, s1)) {
                                    if (!element_name(t.sets, s1, i, name)) {
                                        stop_run(me, errmes, "E-Element name outside STEL", base::prog_err_id);
                                        return false;
                                    }
                                    line = base::pad_to(name, 12);
                                } else {
                                    line = "#";
                                    line += std::to_string(i);
                                }
                            } else {
                                line = std::string(12, ' ');
                            }
                            // The label already fills the first cell, so the first value now needs
                            // a separator in front of it. Without a label column the line starts
                            // directly with a value.
                            first = false;
                        }
                        for (std::int32_t k = c0; k < c0 + mxprow && k <= r2; ++k) {
                            if (!first) line += sep;
                            first = false;
                            // Values are stored by column, so a step along the row moves r1
                            // places. In a 3x2 matrix with p = 0, row 2 and column 2 give index 0
                            // + 2 + 3 - 1 = 4, the fifth value.
                            line += short_real(t.vect[static_cast<std::size_t>(
                                p + i + static_cast<std::int64_t>(k - 1) * r1 - 1)]);
                        }
                        base::zv_to_out_1("f", un, line);
                    }
                }
            }
            base::zv_to_out_1("u", un, "");
            // Moves on to the next matrix like a counter, the third dimension fastest: an index
            // that passes its size returns to 1 and carries into the next dimension. This matches
            // the order in which p moves through vect.
            for (int k = 2; k < rqdim; ++k) {
                if (++idx[static_cast<std::size_t>(k)] <= rqsz[static_cast<std::size_t>(k)]) break;
                idx[static_cast<std::size_t>(k)] = 1;
            }
        }
    }
    return true;
}

}  // namespace seven_dim_detail

void r7rvtx(int actun, std::string_view dftopt, const ints7& rdsz, std::int32_t rddim, std::span<float> work,
            std::int32_t workst, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("R7RVTX");
    using namespace seven_dim_detail;
    // Success is set only at the end, by the one-list read or for an empty array, so any early
    // return reports failure.
    doneok = false;
    const int dims = std::clamp(rddim, 0, most_dims);
    // At least the first size is counted, so a call with no dimensions still reads rdsz[0] values.
    const std::int64_t total = product_of(rdsz, std::max(dims, 1));
    // An array with no values is a success and reads nothing. It is settled before the room and
    // order tests, which therefore do not apply to it.
    if (total == 0) {
        doneok = true;
        return;
    }
    // Every value read must land in the work vector.
    if (workst < 1 || total > static_cast<std::int64_t>(work.size()) - workst + 1) {
        stop_run("R7RVTX", errmes, "E-Not room in WORK", base::prog_err_id);
        return;
    }
    const std::string_view order = base::trim_right(dftopt);
    // One dimension is a single list whatever the order; sso alone changes how it is read. The
    // remaining sizes must be 1, because only rdsz[0] values are taken.
    if (dims <= 1) {
        for (int k = 1; k < most_dims; ++k) {
            if (rdsz[static_cast<std::size_t>(k)] != 1) {
                stop_run("R7RVTX", errmes, "E-Unexpected RDSZ(2..7)", base::prog_err_id);
                return;
            }
        }
        read_list(actun, order == "sso", work, workst, rdsz[0], 1, doneok, errmes);
        return;
    }
    const bool bycol = order == "col";
    if (!bycol && order != "row" && order != "sso") {
        stop_run("R7RVTX", errmes, "E- Bad value of data format option DFTOPT on file", base::prog_err_id);
        return;
    }
    const std::int64_t n1 = rdsz[0], n2 = rdsz[1];
    ints7 idx{1, 1, 1, 1, 1, 1, 1};  // indices of dimensions 3 to 7
    // b counts the places before the next value to fill. By column it moves on after each column;
    // by row it stays at the start of the matrix until all rows are in, since every row reaches
    // across the whole matrix.
    std::int64_t b = static_cast<std::int64_t>(workst) - 1;
    const std::int64_t nmat = total / (n1 * n2);
    for (std::int64_t m = 0; m < nmat; ++m) {
        const std::int64_t lines = bycol ? n2 : n1;
        for (std::int64_t l = 1; l <= lines; ++l) {
            // Only the terminal is prompted. A start of -1 marks the free dimension, given with
            // its full size. For column 2 of the first 3x2 matrix the starts are -1, 2, 1 and so
            // on, with sizes 3, 1, 1.
            if (actun == 0) {
                ints7 starts = idx;
                ints7 sizes{1, 1, 1, 1, 1, 1, 1};
                if (bycol) {
                    starts[0] = -1;
                    sizes[0] = rdsz[0];
                    starts[1] = static_cast<std::int32_t>(l);
                } else {
                    starts[0] = static_cast<std::int32_t>(l);
                    starts[1] = -1;
                    sizes[1] = rdsz[1];
                }
                const std::string text = position_text(dims, starts, sizes, errmes);
                base::zv_to_out_n("t", 0, " Please input the ", text, " entries.", nl);
            }
            bool ok = false;
            if (bycol) {
                read_list(actun, false, work, b + 1, n1, 1, ok, errmes);
                b += n1;
            } else {
                read_list(actun, order == "sso", work, b + l, n2, n1, ok, errmes);
            }
            // The values of earlier lines stay in work when a later one fails, so the caller must
            // not use the vector unless doneok is true.
            if (!ok) return;
        }
        if (!bycol) b += n1 * n2;
        // the next matrix: dimension 3 fastest
        for (int k = 2; k < dims; ++k) {
            if (++idx[static_cast<std::size_t>(k)] <= rdsz[static_cast<std::size_t>(k)]) break;
            idx[static_cast<std::size_t>(k)] = 1;
        }
    }
    doneok = true;
}

void rwr7tx(seven_dim_transfer& t, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("RWR7TX");
    using namespace seven_dim_detail;
    constexpr std::string_view me = "RWR7TX";
    doneok = true;

    // 1 - 6: the kind of call
    bool isar = false;
    if (t.avch == 'a' || t.avch == 'A') {
        isar = true;
    } else if (t.avch != 'v' && t.avch != 'V') {
        stop_run(me, errmes, "E-Unexpected AVCH", base::prog_err_id);
        doneok = false;
        return;
    }
    if (t.actun > 0) {
        bool attached = false;
        files::zvflatun(t.actun, true, "internal", attached, errmes);
        if (!attached) {
            doneok = false;
            return;
        }
    }
    const std::string_view acttp = base::trim_right(t.acttp);
    const bool reading = acttp == "r";
    if (!reading && acttp != "w") {
        stop_run(me, errmes, "E-Unexpected ACTTP", base::prog_err_id);
        doneok = false;
        return;
    }
    // A read leaves this empty and works from t.dftopt as it stands after the how-much-data line
    // has been handled.
    const std::string order(reading ? std::string_view("") : base::trim_right(t.dftopt));
    if (!reading) {
        const bool known = order == "row" || order == "col" || order == "sse" || order == "sso";
        // The spreadsheet layouts need a file unit of 1 or more; row and col may also go to the
        // terminal.
        if (!known || ((order == "sse" || order == "sso") && t.actun < 1)) {
            if (!known) {
                base::say(" Allowed values of DFTOPT are row, col, sse or sso");
            } else {
                base::zv_to_out_n("t", 0, " Terminal writes (unit ", std::to_string(t.actun),
                                  ") are not allowed for DFTOPT = '", order, "'");
            }
            stop_run(me, errmes, "E - bad call to RWR7TX", base::prog_err_id);
            doneok = false;
            return;
        }
    }
    const bool spreadsheet = !reading && (order == "sse" || order == "sso");
    const bool ssel = !reading && order == "sse" && t.usesei;
    // The sse order without set information has no names to show, so it is written as plain values
    // just like sso.
    const bool ssnel = !reading && ((order == "sse" && !t.usesei) || order == "sso");
    const bool knowsz = reading ? t.knosz : true;
    // In a comma-separated spreadsheet the heading text can become a cell, and commas between its
    // set names would split that cell into several columns.
    const std::string setsep = spreadsheet && t.datsep == "," ? ":" : ",";

    // 7 - 9: the caller's sizes and starts
    ints15 orsz{};
    // Places 8 to 15, and every place when a read does not know its sizes, count as size 1.
    orsz.fill(1);
    if (knowsz) {
        for (int k = 0; k < most_dims; ++k) orsz[static_cast<std::size_t>(k)] = t.n[static_cast<std::size_t>(k)];
    }
    if (isar) {
        // The copy between arr and vect subtracts 1 from each start, so a start below 1 would
        // index in front of the array.
        for (const std::int32_t s : t.s) {
            if (s < 1) {
                stop_run(me, errmes, "E-Start pos error", base::prog_err_id);
                doneok = false;
                return;
            }
        }
    }
    const int csdim = std::clamp(t.csdim, 0, most_dims);
    bool wras = false;
    if (!reading) {
        // wras becomes true as soon as one argument of the coefficient being written has a single
        // element; for a read it stays false.
        for (int k = 0; k < csdim; ++k) wras = wras || orsz[static_cast<std::size_t>(k)] == 1;
    }
    const bool addlab = !t.neltx && csdim != 0;

    // The how-much-data line
    const hmd_request request = detail::hmd_request_of(t, reading ? "r" : "w", 'r', knowsz, wras, orsz);
    hmd_result hmd;
    txphmd(request, t.dftopt, hmd, errmes);
    // Both signs of failure are tested, because the sizes in hmd are used from here on.
    if (base::failed(errmes) || !hmd.doneok) {
        doneok = false;
        return;
    }

    // The sizes as the values follow them. An array of more than seven
    // dimensions on the file has its last ones taken together as the seventh:
    // its values come in the same order.
    int rqdim = std::max(hmd.rqdim, 1);
    ints7 rqsz{1, 1, 1, 1, 1, 1, 1};
    for (int k = 0; k < std::min(rqdim, most_dims); ++k)
        rqsz[static_cast<std::size_t>(k)] = hmd.rqsz[static_cast<std::size_t>(k)];
    std::int64_t folded = 1;
    if (rqdim > most_dims) {
        std::array<std::int64_t, 15> tail{};
        // With nine dimensions the tail is 9 - 6 = 3 sizes, the seventh to the ninth. Sizes of 4,
        // 5 and 6 there become one seventh size of 120.
        const int ntail = std::min(rqdim, 15) - (most_dims - 1);
        for (int k = 0; k < ntail; ++k)
            tail[static_cast<std::size_t>(k)] = hmd.rqsz[static_cast<std::size_t>(most_dims - 1 + k)];
        folded = product_of(tail, ntail);
        rqdim = most_dims;
    } else {
        folded = rqsz[most_dims - 1];
    }
    std::int64_t ntot = product_of(rqsz, most_dims - 1);
    // The zero test comes first because folded is a divisor in the next one, and that division
    // finds an overflow before the multiplication could cause it.
    ntot = ntot == 0 || folded == 0
               ? 0
               : (ntot > std::numeric_limits<std::int64_t>::max() / folded ? std::numeric_limits<std::int64_t>::max()
                                                                           : ntot * folded);

    // Sizes and order of a read
    if (reading) {
        if (!knowsz) {
            if (folded > std::numeric_limits<std::int32_t>::max()) {
                // more values than any vector holds: the capacity test below says so
                rqsz[most_dims - 1] = std::numeric_limits<std::int32_t>::max();
            } else {
                rqsz[most_dims - 1] = static_cast<std::int32_t>(folded);
            }
            // The sizes found are handed back to the caller through t.n, and they also become the
            // block that is copied into arr below.
            t.n = rqsz;
        }
        if (hmd.isterm) {
            txortr(rqdim, t.dftopt, errmes);
            if (base::failed(errmes)) {
                doneok = false;
                return;
            }
        }
    } else {
        rqsz[most_dims - 1] = static_cast<std::int32_t>(folded);
    }
    // The block of the caller: its own sizes when it knew them.
    ints7 bsz = t.n;
    const std::int64_t bntot = product_of(bsz, most_dims);

    // Room in the working vector
    const std::int64_t dvect = static_cast<std::int64_t>(t.vect.size());
    // Both lengths matter: the transfer runs over ntot values, while the copy to or from arr runs
    // over bntot. The larger, counted from vectst, must fit. A block of 24 starting at position 11
    // needs 34 places.
    const std::int64_t need = static_cast<std::int64_t>(t.vectst) - 1 + std::max(ntot, bntot);
    if (t.vectst < 1 || need > dvect) {
        base::say(std::string(nl) + " %% The vector array in subroutine 'RWR7TX' is not large " + std::string(nl) +
                  "  enough to complete this read/write.");
        base::say(std::string(nl) + " For this to succeed, the value of the parameter '" +
                  std::string(base::trim_right(t.dvname)) + "' would need to");
        base::say("  be increased from its present value of " + std::to_string(dvect) + " to at least " +
                  std::to_string(need) + ".");
        base::say("    [Is the amount of data on the file as expected?]");
        doneok = false;
        return;
    }

    // Room in the array
    const std::int64_t arrsize = product_of(t.d, most_dims);
    if (isar) {
        // The declared dimensions must fit in the storage first, since the strides are built from
        // them. Each dimension of the block must then end within its bound: start 3 with size 4
        // ends at 6, which fits a dimension of 6.
        bool fits = arrsize <= static_cast<std::int64_t>(t.arr.size());
        for (int k = 0; k < most_dims && fits; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k);
            fits = static_cast<std::int64_t>(t.s[kk]) + t.n[kk] - 1 <= t.d[kk];
        }
        if (!fits) {
            base::say(std::string(nl) + " %% The array in subroutine 'RWR7TX' is not large " + std::string(nl) +
                      "  enough to complete this read/write.");
            base::say(std::string(nl) +
                      " For this to succeed, at least one of its dimensions would need to be "
                      "increased.");
            base::say("    [Is the amount of data on the file as expected?]");
            doneok = false;
            return;
        }
    }

    // The block of arr and its place in vect, first index fastest.
    const auto for_block = [&](const auto& move) {
        // A stride is the distance in arr between neighbours along one dimension. Declared sizes
        // 4x5 give strides 1, 4 and 20, so a block starting at (2,3) begins at 1 + 1 + 2 * 4 = 10,
        // which is arr[9]. In vect the block lies without gaps from vectst on. A block with no
        // elements moves nothing.
        std::array<std::int64_t, most_dims> stride{};
        stride[0] = 1;
        for (int k = 1; k < most_dims; ++k)
            stride[static_cast<std::size_t>(k)] =
                stride[static_cast<std::size_t>(k - 1)] * t.d[static_cast<std::size_t>(k - 1)];
        std::array<std::int32_t, most_dims> i{};
        std::int64_t v = t.vectst;
        for (std::int64_t c = 0; c < bntot; ++c) {
            std::int64_t a = 1;
            for (int k = 0; k < most_dims; ++k) {
                const std::size_t kk = static_cast<std::size_t>(k);
                a += (static_cast<std::int64_t>(t.s[kk]) - 1 + i[kk]) * stride[kk];
            }
            move(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(v - 1));
            ++v;
            for (int k = 0; k < most_dims; ++k) {
                const std::size_t kk = static_cast<std::size_t>(k);
                if (++i[kk] < t.n[kk]) break;
                i[kk] = 0;
            }
        }
    };

    if (reading) {
        // 15
        r7rvtx(t.actun, t.dftopt, rqsz, rqdim, t.vect, t.vectst, doneok, errmes);
        // The array is filled only after a complete read, so a failed one leaves arr as it was
        // even though vect may hold some new values.
        if (!doneok) return;
        if (isar) for_block([&](std::size_t a, std::size_t v) { t.arr[a] = t.vect[v]; });
    } else {
        // 14, 16
        if (isar) for_block([&](std::size_t a, std::size_t v) { t.vect[v] = t.arr[a]; });
        const seven_dim_layout layout{.rqdim = rqdim, .rqsz = rqsz, .ntot = ntot, .orsz = orsz, .csdim = csdim,
                                      .addlab = addlab, .order = order, .setsep = setsep, .ssel = ssel,
                                      .ssnel = ssnel};
        if (!write_seven_dim(t, hmd, layout, errmes)) {
            doneok = false;
            return;
        }
    }

    // 17
    if (t.report && !hmd.isterm) {
        headers::rprwhs(reading ? "r" : "w", "r", rqdim, rqsz, false, " ", 78, errmes);
    }
}

}  // namespace text_data
