// The general array reader and writer: one block of a caller's array of
// single reals, double reals, integers or strings, moved between memory and a
// text data file (or the terminal), through its how-much-data line. Values
// move in place when the block is the caller's whole array (or, on writing,
// when the caller asks for it), otherwise through a contiguous work vector
// that holds the block in its own column-major order.
#include <algorithm>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "files/file_reports.h"
#include "headers/classic_report.h"
#include "text_data/text_data.h"
#include "text_data/text_lines.h"
#include "text_data/writer_parts.h"

namespace text_data {

namespace transfer_detail {

// Position, amount and dimension arrays carry 15 entries whatever the number of dimensions in use.
// Several loops below run over all 15, so the entries past csdim must hold neutral values: start 1
// and amount 1.
constexpr int all_dims = 15;
// The limit on csdim that rwrictx accepts; the bookkeeping arrays themselves are longer.
constexpr int max_dims = 10;

[[noreturn]] void stop(std::string& errmes, std::string_view message) {
    detail::writer_stop("RWRICTX", message, errmes);
}

// Removes blanks at the end only. The result is a view into the argument, so it must not outlive
// the text it was given; an all-blank text gives an empty view.
std::string_view trim(std::string_view s) {
    const std::size_t k = s.find_last_not_of(' ');
    return k == std::string_view::npos ? std::string_view() : s.substr(0, k + 1);
}

// The work vectors: the block's values in its own column-major order.
struct work_vectors {
    std::vector<float> single;
    std::vector<double> dbl;
    std::vector<std::int32_t> ints;
    // Strings are packed without gaps, lenwrite characters each, so value k (from 1) starts at
    // index (k - 1) * lenwrite.
    std::vector<char> chars;
};

// Calls move(k, position) for the k-th value of the block (k from 1), in the
// block's column-major order; position is the value's flat 1-based place in
// the caller's array of dimensions dims (strides mult).
template <class Move>
void walk_block(const dims15& stpos, const dims15& amounts, const dims15& mult, const Move& move) {
    // Offsets from the block's start, counted from 0. Entry 0 is never advanced, because the inner
    // loop over i1 covers the first dimension.
    std::array<std::int64_t, all_dims> index{};
    for (int j = 0; j < all_dims; ++j) {
        // An empty dimension means an empty block. The loop below visits a column before it tests
        // for the end, so this must be ruled out first.
        if (amounts[static_cast<std::size_t>(j)] < 1) return;
    }
    std::int64_t k = 0;
    while (true) {
        // The flat place of the current column's first value. In a 4 by 3 array with start (2,2)
        // and amounts (2,2), mult begins 1, 4: base is 1 + 1*4 = 5, then 5 + 1 = 6, so k = 1, 2 go
        // to places 6, 7. The next column gives 10, 11.
        std::int64_t base = 1;
        for (int j = 1; j < all_dims; ++j) {
            const auto u = static_cast<std::size_t>(j);
            base += (stpos[u] - 1 + index[u]) * mult[u];
        }
        base += stpos[0] - 1;
        for (std::int64_t i1 = 0; i1 < amounts[0]; ++i1) move(++k, base + i1);
        int j = 1;
        // Counts up like an odometer: a dimension that reaches its amount goes back to 0 and
        // carries into the next one. When the last dimension carries too, the whole block has been
        // visited.
        for (; j < all_dims; ++j) {
            const auto u = static_cast<std::size_t>(j);
            if (++index[u] < amounts[u]) break;
            index[u] = 0;
        }
        if (j == all_dims) return;
    }
}

// How a block is written: where its values are, and the choices of the
// call that shape the lines.
struct block_layout {
    bool local = false;        // the values are read in place from the caller's array
    dims15 mult{};             // the strides of the caller's array
    std::int64_t ntot = 0;     // the values of the block
    std::int32_t lenwrite = 1; // characters written per string
    std::int32_t lenmem = 1;   // characters per string slot of the caller
    bool addlab = false;       // element label lines
    std::string_view order;    // "row", "col", "sse" or "sso"
    std::string setsep;        // the separator of the set names in matrix headings
    bool ssel = false;         // a spreadsheet with element names
    bool ssnel = false;        // a spreadsheet without them
};

// Writes the block matrix by matrix in the order asked for, from the
// caller's array or from the work vector.
void write_block(const array_transfer& t, const array_vectors& a, const work_vectors& work, const hmd_result& hmd,
                 const block_layout& b, std::string& errmes) {
    using detail::nl;
    const std::int32_t rqdim = hmd.rqdim;
    const ints15& rqsz = hmd.rqsz;
    const bool local = b.local;
    const dims15& mult = b.mult;
    const std::int64_t ntot = b.ntot;
    const std::int32_t lenwrite = b.lenwrite;
    const std::int32_t lenmem = b.lenmem;
    const bool addlab = b.addlab;
    const std::string_view order = b.order;
    const std::string& setsep = b.setsep;
    const bool ssel = b.ssel;
    const bool ssnel = b.ssnel;
    const bool numbers = !a.usechararray;
    // Sizes from the third dimension on multiply to the number of matrices: 4 by 3 by 2 by 5 is
    // announced as 10 matrices of size 4 by 3. The note is left out for a spreadsheet without
    // element names.
    if (rqdim > 2 && !ssnel) {
        std::int64_t nmat = 1;
        for (int i = 3; i <= rqdim; ++i) nmat *= rqsz[static_cast<std::size_t>(i - 1)];
        std::string chars(200, ' ');
        int lchar = 0;
        int two = 2;
        base::zvcxsz3(two, 2, std::span<const std::int32_t>(rqsz.data(), 2), chars, lchar, errmes);
        base::zv_to_out_1("u", t.actun,
                          base::str("! (This array is shown as " + std::to_string(nmat) + " matrices - each of size " +
                                    chars.substr(0, static_cast<std::size_t>(std::max(lchar, 0))) + ".)" +
                                    (numbers ? std::string(nl) : std::string())));
    }
    if (ntot == 0) {
        base::zv_to_out_1("u", t.actun, base::str(" ! (Is no data to show.)" + std::string(nl)));
    } else {
        // Element bookkeeping: entry 0 stands for no dimension.
        dims16 orst{};
        ints16 stn{};
        dims16 eln{};
        dims16 meln{};
        // A matrix dimension can map to entry 0. Starting it at 1 gives such a dimension plain
        // positions 1, 2, 3 and so on in the loops below.
        orst[0] = 1;
        for (int i = 1; i <= all_dims; ++i) {
            const auto u = static_cast<std::size_t>(i);
            orst[u] = t.stposarray[u - 1];
            if (t.usesei) {
                stn[u] = t.setnoarray[u - 1];
                eln[u] = t.eltnoarray[u - 1];
            } else {
                stn[u] = i <= t.csdim ? 1 : 0;
                eln[u] = t.stposarray[u - 1];
            }
            // meln holds the fixed element of a dimension, or 0 for a dimension that varies over
            // the block.
            if (i > t.csdim) {
                meln[u] = 0;
            } else if (t.usesei) {
                // With element names, a positive element number fixes the dimension, so exactly
                // one position may be moved along it. Otherwise the dimension runs over its set
                // and must start at position 1. A call that breaks either rule is stopped before
                // any value is written.
                if (eln[u] > 0) {
                    if (t.hmtoreadorwritearray[u - 1] != 1) stop(errmes, "E-Expect ORSZ=1");
                    meln[u] = eln[u];
                } else {
                    if (orst[u] != 1) stop(errmes, "E-Expect ORST=1");
                    meln[u] = 0;
                }
            } else {
                // Without names, an amount of 1 counts as fixed: start 3 with amount 1 gives 3,
                // while start 3 with amount 4 gives 0.
                meln[u] = t.hmtoreadorwritearray[u - 1] == 1 ? orst[u] : 0;
            }
        }
        // The arguments used to label single strings. Fixed dimensions get their element here and
        // varying ones begin at 0; the loops below fill in the row and column entries before each
        // string is written.
        dims15 thisargposarray{};
        for (int i = 1; i <= all_dims; ++i) {
            const auto u = static_cast<std::size_t>(i);
            thisargposarray[u - 1] = i <= t.csdim ? std::max<std::int64_t>(meln[u], 0) : 1;
        }
        // The number of values to skip in the source before the current column or matrix. A work
        // vector starts at 0; in place it is the block's offset, for example 1*1 + 1*4 = 5 for
        // start (2,2) in a 4 by 3 array. The loops then advance by the block's own sizes and not
        // by mult, so a block written in place must be contiguous in the caller's array.
        std::int64_t skpwk = 0;
        if (local) {
            for (int i = 0; i < all_dims; ++i) {
                skpwk += (t.stposarray[static_cast<std::size_t>(i)] - 1) * mult[static_cast<std::size_t>(i)];
            }
        }
        numeric_source source;
        source.usesinglearray = a.usesinglearray;
        source.usedoublearray = a.usedoublearray;
        source.useintarray = a.useintarray;
        std::span<const char> strings;
        // These defaults fit the work vector, where strings start at the first character of slots
        // lenwrite wide. In place, the caller's slot width and first character replace them.
        std::int32_t cpos = 1;
        std::int32_t slot = lenwrite;
        if (local) {
            source.singlearray = a.singlearray;
            source.doublearray = a.doublearray;
            source.intarray = a.intarray;
            strings = a.chararray;
            cpos = a.charstpos;
            slot = lenmem;
        } else {
            source.singlearray = work.single;
            source.doublearray = work.dbl;
            source.intarray = work.ints;
            strings = work.chars;
        }
        // Stays all zero without set and element names, so that no dimension has a set to take
        // labels from.
        ints15 labelsets{};
        if (t.usesei) labelsets = t.setnoarray;
        // Gives the array dimension behind matrix dimension k. The clamp to 0..15 keeps the result
        // usable as an index into the bookkeeping arrays, whose entry 0 stands for no dimension.
        const auto m = [&](int k) {
            return static_cast<std::size_t>(std::clamp(hmd.rqmap[static_cast<std::size_t>(k - 1)], 0, 15));
        };
        const std::size_t m1 = m(1);
        const std::size_t m2 = m(2);
        const std::int64_t r1 = rqsz[0];
        const std::int64_t r2 = rqsz[1];
        std::string csexp;
        int lcsexp = 0;
        // A one-dimensional array asked for by row also comes here unless fixdim is set. This
        // branch passes the r1 values of a column in one call, where the row branch makes a
        // separate call for each of them.
        if (order == "col" || (rqdim == 1 && order == "row" && !t.fixdim)) {
            // skpwk carries over from one matrix to the next, so values and headings agree only if
            // the matrices come in the block's column-major order.
            detail::for_each_matrix(rqdim, rqsz, hmd.rqmap, orst, meln, thisargposarray, [&] {
                if (rqdim >= 2) {
                    txsmhd(true, t.actun, t.csdim, t.usesei, t.csname, setsep, stn, meln, hmd.rqmap, rqsz, t.sets,
                           csexp, lcsexp, errmes);
                }
                // True for the first column only, which tells zvoardie where a matrix begins.
                bool begmat = true;
                for (std::int64_t i2 = 1; i2 <= r2; ++i2) {
                    // The element this column stands for, counted from the block's start: with
                    // start 3 the second column is element 4.
                    meln[m2] = orst[m2] + i2 - 1;
                    std::string_view colch = " ";
                    if (rqdim > 1) {
                        // m2 is unsigned, so without this test a value of 0 would wrap round and
                        // index far outside the array. The same test guards the row and column
                        // entries further down.
                        if (m2 > 0) thisargposarray[m2 - 1] = i2;
                        colch = "1";
                    }
                    if (numbers) {
                        // A column is contiguous: r1 values from place skpwk + 1 with stride 1.
                        // With r1 = 4, the second column of the first matrix starts at place 5.
                        zvoardie("u", t.actun, source, skpwk + 1, r1, 1, addlab, t.usesei, begmat, "2", colch,
                                 stn[m2], meln[m2], stn[m1], t.sets, errmes);
                    } else {
                        base::zv_to_out_1("u", t.actun,
                                          base::str("! The entries in column " + std::to_string(i2) +
                                                    " of this matrix"));
                        for (std::int64_t i = 1; i <= r1; ++i) {
                            if (m1 > 0) thisargposarray[m1 - 1] = i;
                            wronestring(t.actun, skpwk + i, strings, cpos, slot, lenwrite, t.csdim,
                                        thisargposarray, labelsets, t.sets, errmes);
                        }
                    }
                    begmat = false;
                    skpwk += r1;
                }
                if (numbers) base::zv_to_out_1("u", t.actun, base::str(" "));
            });
        } else if (order == "row") {
            detail::for_each_matrix(rqdim, rqsz, hmd.rqmap, orst, meln, thisargposarray, [&] {
                if (rqdim >= 2) {
                    txsmhd(true, t.actun, t.csdim, t.usesei, t.csname, setsep, stn, meln, hmd.rqmap, rqsz, t.sets,
                           csexp, lcsexp, errmes);
                }
                bool begmat = true;
                for (std::int64_t i1 = 1; i1 <= r1; ++i1) {
                    meln[m1] = orst[m1] + i1 - 1;
                    if (m1 > 0) thisargposarray[m1 - 1] = i1;
                    const std::int64_t stpos = skpwk + i1;
                    const std::string_view colch = rqdim > 1 ? "2" : " ";
                    if (numbers) {
                        // A row is spread over the columns: r2 values with stride r1. In a 3 by 4
                        // matrix, row 2 starts at skpwk + 2 and takes places 2, 5, 8 and 11 of the
                        // matrix.
                        zvoardie("u", t.actun, source, stpos, r2, r1, addlab, t.usesei, begmat, "1", colch,
                                 stn[m1], meln[m1], stn[m2], t.sets, errmes);
                    } else {
                        base::zv_to_out_1("u", t.actun,
                                          base::str("! The entries in row " + std::to_string(i1) +
                                                    " of this matrix"));
                        for (std::int64_t j = 1; j <= r2; ++j) {
                            if (m2 > 0) thisargposarray[m2 - 1] = j;
                            wronestring(t.actun, stpos + (j - 1) * r1, strings, cpos, slot, lenwrite, t.csdim,
                                        thisargposarray, labelsets, t.sets, errmes);
                        }
                    }
                    begmat = false;
                }
                // Rows interleave in storage, so the offset stays put while they are written and
                // moves past the whole matrix only here; the column branch moves it after each
                // column instead.
                skpwk += r1 * r2;
                if (numbers) base::zv_to_out_1("u", t.actun, base::str(" "));
            });
        } else if (order == "sso" || order == "sse") {
            // Only numbers reach this branch from rwrictx, which refuses strings and terminal
            // units for these orders. That is why the request carries no string source.
            detail::spreadsheet_request r;
            r.actun = t.actun;
            r.ssel = ssel;
            r.ssnel = ssnel;
            r.csdim = t.csdim;
            r.rqdim = rqdim;
            r.rqsz = rqsz;
            r.rqmap = hmd.rqmap;
            r.orst = orst;
            r.stn = stn;
            r.meln = meln;
            r.datsep = t.datsep;
            r.setsep = setsep;
            r.mcprow = t.mcprow;
            r.usesei = t.usesei;
            r.csname = t.csname;
            detail::write_spreadsheet(r, source, skpwk, thisargposarray, t.sets, errmes);
        } else {
            stop(errmes, "E-Bad value of data format option DFTOPT");
        }
    }
}

}  // namespace transfer_detail

// Checks the call, handles the how-much-data line, checks the block against the caller's array,
// then moves the values. A call that breaks the rules ends in stop, which does not return. A
// failed how-much-data line, an array dimension too small for the block or a failed read returns
// with doneok false.
void rwrictx(array_transfer& t, bool& doneok, std::string& errmes) {
    using namespace transfer_detail;
    using detail::nl;
    BRANTEL_CALLINFO("RWRICTX");
    array_vectors& a = t.arrays;
    detail::check_one_array("RWRICTX", a, errmes);
    doneok = true;
    // For writing, the caller's wish stands. For reading it is replaced further down, once the
    // file's sizes are known.
    bool local = t.readwritedirectly;
    // Single and double reals share the letter r here; only the report at the end tells them
    // apart, and only when writing.
    const char thisdatatype = a.useintarray ? 'i' : a.usechararray ? 'c' : 'r';
    if (t.actun >= 1) {
        bool attached = false;
        files::zvflatun(t.actun, true, "internal", attached, errmes);
    }
    if (t.csdim < 0 || t.csdim > max_dims) stop(errmes, "E-Not implemented for CSDIM>10 [1]");
    // mult[i] is the distance in the flat array between neighbours along dimension i: dimensions
    // 4, 3, 2 give 1, 4, 12, 24. A dimension below 1 counts as 1 so that later strides do not
    // collapse to 0, and a product that overflows stops the call.
    dims15 mult{};
    mult.fill(1);
    for (int i = 1; i < all_dims; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (__builtin_mul_overflow(mult[u - 1], std::max<std::int64_t>(t.dimarray[u - 1], 1), &mult[u])) {
            stop(errmes, "E-Array too large");
        }
    }
    // True when the block covers each used dimension in full from position 1; with csdim 0 it
    // stays true.
    bool doall = true;
    for (int i = 0; i < t.csdim; ++i) {
        const auto u = static_cast<std::size_t>(i);
        doall = doall && t.stposarray[u] == 1 && t.hmtoreadorwritearray[u] == t.dimarray[u];
    }

    const std::string_view order = trim(t.dftopt);
    const bool writing = t.acttp == "w";
    if (writing) {
        const bool known = order == "row" || order == "col" || order == "sse" || order == "sso";
        const bool spreadsheet = order == "sse" || order == "sso";
        // Checked before the first line goes out, so that a bad order or a spreadsheet sent to the
        // terminal leaves no partial output.
        if (!known || (spreadsheet && t.actun < 1)) {
            base::say(base::str("DFTOPT=\"" + std::string(order) + "\""));
            if (known) {
                base::say(base::str(" Terminal writes (unit " + std::to_string(t.actun) +
                                    ") are not allowed for DFTOPT=\"" + std::string(order) + "\""));
            } else {
                base::say(base::str(" Allowed values of DFTOPT are row, col, sse or sso"));
            }
            stop(errmes, "E - bad call to RWRICTX");
        }
        // A spreadsheet has cells of numbers only: strings there could not be
        // read back, so they are refused before anything is written.
        if (spreadsheet && a.usechararray) stop(errmes, "E-Strings cannot be written in spreadsheet order");
    }
    // Order sse without set and element names falls back to the plain spreadsheet, and sso is
    // always plain. Both flags are false when reading.
    const bool ssel = writing && order == "sse" && t.usesei;
    const bool ssnel = writing && ((order == "sse" && !t.usesei) || order == "sso");
    // Only a reading caller may leave the sizes open, to be taken from the file; a writer must
    // know them.
    bool knowsz = true;
    if (t.acttp == "r") {
        knowsz = t.knosz;
    } else if (!writing) {
        stop(errmes, "E-Unexpected ACTTP");
    }
    // When commas already separate the spreadsheet's cells, set names are joined with a colon so
    // that a heading does not look like several cells.
    const std::string setsep = writing && (order == "sso" || order == "sse") && !t.datsep.empty() &&
                                       t.datsep.front() == ','
                                   ? ":"
                                   : ",";
    // Stays at 1 throughout while the sizes are unknown. Known amounts are range-checked before
    // they are narrowed to 32 bits.
    ints15 orsz{};
    orsz.fill(1);
    if (knowsz) {
        for (int i = 0; i < all_dims; ++i) {
            const std::int64_t v = t.hmtoreadorwritearray[static_cast<std::size_t>(i)];
            if (v < 0 || v > INT32_MAX) stop(errmes, "E-Amount out of range");
            orsz[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v);
        }
    }
    // All 15 entries are tested, so unused dimensions must also start at 1 or later. A direct
    // transfer skips this test.
    if (!t.readwritedirectly) {
        for (int i = 0; i < all_dims; ++i) {
            if (t.stposarray[static_cast<std::size_t>(i)] < 1) {
                base::say(base::str("StposArray(" + std::to_string(i + 1) +
                                    ")=" + std::to_string(t.stposarray[static_cast<std::size_t>(i)])));
                stop(errmes, "E-Start pos error");
            }
        }
    }
    bool wras = false;
    if (writing) {
        for (int i = 0; i < t.csdim; ++i) wras = wras || t.hmtoreadorwritearray[static_cast<std::size_t>(i)] == 1;
    }
    const bool addlab = !t.neltx && t.csdim != 0;
    // A length of zero or less is raised to 1, so each string moves at least one character.
    const std::int32_t lenwrite = std::max(a.lenstringstoreadorwrite, 1);
    const std::int32_t lenmem = a.lenstringsinmemory;
    // These limits keep the later division by lenmem valid and make sure that at least one
    // character of each slot can be moved. A string that runs past its slot is not refused here;
    // strchars cuts it.
    if (a.usechararray && (lenmem < 1 || a.charstpos < 1 || a.charstpos > lenmem)) {
        stop(errmes, "E-Bad string length integers");
    }

    if (writing && t.usesei) {
        std::array<std::int32_t, all_dims> el{};
        for (int i = 0; i < all_dims; ++i) {
            el[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(t.eltnoarray[static_cast<std::size_t>(i)], INT32_MIN, INT32_MAX));
        }
        std::string sech(4096, ' ');
        int lsech = 0;
        base::zvses3(t.csdim, ",", t.setnoarray, el, all_dims, t.sets.stnm, t.sets.stelst, t.sets.elad, t.sets.stel,
                     sech, lsech, errmes);
        // The trimmed view points into the temporary made by substr. It is copied into a string
        // within the same statement, while that temporary still exists.
        base::zv_to_out_1("u", t.actun,
                          base::str(std::string(nl) + "! Coefficient " + std::string(trim(t.csname)) +
                                    std::string(trim(sech.substr(0, static_cast<std::size_t>(std::max(lsech, 0)))))));
    }

    // The how-much-data line.
    const hmd_request request = detail::hmd_request_of(t, t.acttp, thisdatatype, knowsz, wras, orsz);
    hmd_result hmd;
    hmd.lengthstringsonfile = lenwrite;
    txphmd2(request, t.dftopt, hmd, errmes);
    // Returns before any array value has been moved.
    if (!hmd.doneok) {
        doneok = false;
        return;
    }
    const std::int32_t rqdim = hmd.rqdim;
    const ints15& rqsz = hmd.rqsz;

    if (hmd.isrd) {
        // The file's sizes are handed back to the caller in t. This must come before the total,
        // the bounds checks and the work vector, which all use these amounts.
        if (!knowsz) {
            for (int i = 0; i < all_dims; ++i) {
                t.hmtoreadorwritearray[static_cast<std::size_t>(i)] = rqsz[static_cast<std::size_t>(i)];
            }
        }
        // In place only when the file's array is the caller's whole array:
        // a block elsewhere in it goes through the work vector to its cells.
        // Strings in place need their characters to lie within the slots.
        const bool fits = !a.usechararray || a.charstpos + lenwrite - 1 <= lenmem;
        local = knowsz && hmd.perfm && doall && fits;
        if (hmd.isterm) txortr(rqdim, t.dftopt, errmes);
    }

    // The product runs over all 15 amounts, so unused ones must be 1. One zero makes the block
    // empty, and an overflow stops the call.
    std::int64_t ntot = 1;
    for (int i = 0; i < all_dims; ++i) {
        if (__builtin_mul_overflow(ntot, t.hmtoreadorwritearray[static_cast<std::size_t>(i)], &ntot)) {
            stop(errmes, "E-Array too large");
        }
    }
    if (!t.readwritedirectly) {
        for (int i = 0; i < all_dims; ++i) {
            const auto u = static_cast<std::size_t>(i);
            // Start 3 with amount 4 ends at position 6, so the dimension must be at least 6. This
            // is tested for each dimension because an overrun in one could still land inside the
            // flat array, in the wrong cells.
            const std::int64_t endpos = t.stposarray[u] + t.hmtoreadorwritearray[u] - 1;
            if (endpos > t.dimarray[u]) {
                base::say(base::str("I=" + std::to_string(i + 1)));
                base::say(base::str("EndPosArray(i)=" + std::to_string(endpos) +
                                    ", DimArray(i)=" + std::to_string(t.dimarray[u])));
                base::say(base::str(std::string(nl) + " %% The array in subroutine 'RWRICTX' is not large " +
                                    std::string(nl) + "  enough to complete this read/write."));
                base::say(base::str(std::string(nl) +
                                    " For this to succeed, at least one of its dimensions would need to be increased."));
                base::say(base::str("    [Is the amount of data on the file as expected?]"));
                doneok = false;
                return;
            }
        }
    }
    // Every position reached must lie within the caller's vector.
    const std::int64_t size_of_array = a.usesinglearray   ? static_cast<std::int64_t>(a.singlearray.size())
                                       : a.usedoublearray ? static_cast<std::int64_t>(a.doublearray.size())
                                       : a.useintarray    ? static_cast<std::int64_t>(a.intarray.size())
                                                          : static_cast<std::int64_t>(a.chararray.size()) / lenmem;
    // last is the flat place of the block's final value: start (2,2) and amounts (2,2) in a 4 by 3
    // array give 1 + 2*1 + 2*4 = 11. A read in place fills the array from its first value, so
    // there the count itself is the limit. An empty block reaches no place and is not tested.
    if (ntot > 0) {
        std::int64_t last = 1;
        for (int i = 0; i < all_dims; ++i) {
            const auto u = static_cast<std::size_t>(i);
            last += (t.stposarray[u] + t.hmtoreadorwritearray[u] - 2) * mult[u];
        }
        if ((local && !writing ? ntot : last) > size_of_array) stop(errmes, "E-Block outside the caller's array");
    }

    work_vectors work;
    if (!local) {
        const auto n = static_cast<std::size_t>(ntot);
        if (a.usesinglearray) work.single.assign(n, 0.0f);
        if (a.usedoublearray) work.dbl.assign(n, 0.0);
        if (a.useintarray) work.ints.assign(n, 0);
        // The blank fill matters on writing: characters beyond those the caller's slot can supply
        // stay blank.
        if (a.usechararray) work.chars.assign(n * static_cast<std::size_t>(lenwrite), ' ');
    }
    // Characters of a string slot that the caller's slots hold.
    const std::int64_t strchars = std::min<std::int64_t>(lenwrite, static_cast<std::int64_t>(lenmem) - a.charstpos + 1);
    // Character c (from 0) of the string at place pos: place 3 with slots of 12 and first
    // character 5 gives index 2*12 + 5 - 1 = 28. Callers must keep c below strchars to stay within
    // the slot.
    const auto caller_char = [&](std::int64_t pos, std::int64_t c) -> char& {
        return a.chararray[static_cast<std::size_t>((pos - 1) * lenmem + a.charstpos - 1 + c)];
    };

    // Moves the block between the caller's array and the work vector, one
    // loop for every element type and both directions: into the work vector
    // before writing, out of it after reading.
    const auto copy_block = [&](bool into_work) {
        // Both arguments are references, so one body serves either direction; kept is always the
        // work vector's side.
        const auto move = [into_work](auto& caller, auto& kept) {
            if (into_work) {
                kept = caller;
            } else {
                caller = kept;
            }
        };
        // k counts through the packed work vector while pos jumps through the caller's array. Both
        // count from 1, hence the subtractions.
        walk_block(t.stposarray, t.hmtoreadorwritearray, mult, [&](std::int64_t k, std::int64_t pos) {
            const auto w = static_cast<std::size_t>(k - 1);
            const auto p = static_cast<std::size_t>(pos - 1);
            if (a.usesinglearray) {
                move(a.singlearray[p], work.single[w]);
            } else if (a.usedoublearray) {
                move(a.doublearray[p], work.dbl[w]);
            } else if (a.useintarray) {
                move(a.intarray[p], work.ints[w]);
            } else {
                const std::size_t slot = w * static_cast<std::size_t>(lenwrite);
                for (std::int64_t c = 0; c < strchars; ++c) {
                    move(caller_char(pos, c), work.chars[slot + static_cast<std::size_t>(c)]);
                }
            }
        });
    };

    // Must precede write_block, which without in-place access sees only the work vector.
    if (!local && writing) copy_block(true);

    if (hmd.isrd) {
        read_target target;
        target.readintosinglearray = a.usesinglearray;
        target.readintodoublearray = a.usedoublearray;
        target.readintointarray = a.useintarray;
        target.readintochararray = a.usechararray;
        target.lenstringstoread = lenwrite;
        if (local) {
            target.singlearray = a.singlearray;
            target.doublearray = a.doublearray;
            target.intarray = a.intarray;
            target.chararray = a.chararray;
            target.lenstringsinmemory = lenmem;
            target.charstpos = a.charstpos;
        } else {
            target.singlearray = work.single;
            target.doublearray = work.dbl;
            target.intarray = work.ints;
            target.chararray = work.chars;
            // The work vector's slots are exactly as wide as the strings read, so each string
            // fills its slot from the first character.
            target.lenstringsinmemory = lenwrite;
            target.charstpos = 1;
        }
        rdricvtx(t.actun, t.dftopt, rqsz, rqdim, target, doneok, errmes);
        // Leaving before the copy back means that a failed read through the work vector does not
        // change the caller's values.
        if (!doneok) return;
        if (!local) copy_block(false);
    }

    if (hmd.iswr) {
        // order is a view, so the text behind it must stay alive until write_block returns; the
        // separator and the strides are held by the layout itself.
        const block_layout layout{.local = local, .mult = mult, .ntot = ntot, .lenwrite = lenwrite,
                                  .lenmem = lenmem, .addlab = addlab, .order = order, .setsep = setsep,
                                  .ssel = ssel, .ssnel = ssnel};
        write_block(t, a, work, hmd, layout, errmes);
    }

    // Transfers with the terminal are not reported. The sizes shown come from the how-much-data
    // line and not from the caller's array.
    if (t.report && !hmd.isterm) {
        std::array<std::int64_t, all_dims> sizes{};
        for (int i = 0; i < all_dims; ++i) sizes[static_cast<std::size_t>(i)] = rqsz[static_cast<std::size_t>(i)];
        // Writing reports s or d for the two kinds of reals; reading reports r for both.
        const std::string type = writing && a.usesinglearray   ? "s"
                                 : writing && a.usedoublearray ? "d"
                                                               : std::string(1, thisdatatype);
        headers::rprwhsv3(t.acttp, type, rqdim, sizes, lenwrite, false, " ", 78, errmes);
    }
}

}  // namespace text_data
