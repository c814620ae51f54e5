// The Display file: the printable report of the model's DISPLAY statements.
//
// Every displayed array (a coefficient or variable, whole or a part of it
// over argument subsets and single elements) is written as a block of heading
// lines followed by its two-dimensional submatrices, each a numbered table.
// kydsp composes the headings (page heading, size and data-type line, labels,
// dividers, footer), writes the block of an array with no elements itself and
// hands any other array to wrrimt, which cuts it into submatrices and prints
// each through the table writer. kydspss is the entry of the value writer: it
// first gathers the values of a display over mapped subsets into a work array.
//
// The page settings live in the two records kydspi and kydspl, read by every
// writer of the Display file; the page counters run on from display to
// display.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/display_tables.h"
#include "data/text_headings.h"
#include "text_data/subset_positions.h"
#include "text_data/text_data.h"

namespace data {

// Page width and length, figures after the decimal point, the current page
// number and the lines already used on it. The run-option reader gives the
// first three (132, 58, 6 unless changed); the run sets the counters to page
// 1, line 15 once, before its first pass.
struct kydspi_record {
    std::int32_t dsppw = 132;
    std::int32_t dsppl = 58;
    std::int32_t dspdec = 6;
    std::int32_t dspcpn = 1;
    std::int32_t dspcln = 15;
};
// A new page for each array; no "identical" row lines; one-dimensional arrays
// as a row across the page (else as a column).
struct kydspl_record {
    bool dspanp = false;
    bool dspoim = false;
    bool d1drow = true;
};
inline kydspi_record kydspi;
inline kydspl_record kydspl;

// Both records back to their starting values.
void reset_display_settings();

using display_dims = std::array<std::int64_t, 15>;
using display_sets = std::array<std::int32_t, 15>;

// The values of a displayed array, in column-major order of the full array:
// exactly one of the three numeric stores is in use (the string store is not
// used here). The spans are only read.
using display_values = text_data::array_vectors;

// One displayed array: its name and number of arguments (0 for a scalar);
// per argument its full size, the first position shown (from 1) and how many
// positions are shown; the set of the declared argument and of the part
// shown; the element of an argument fixed at one element (else 0). Entries
// past cdim hold 1 (sizes) and 0 (sets, elements).
struct display_array {
    std::string cname;
    std::int32_t cdim = 0;
    display_dims dimarray{};
    display_dims stposarray{};
    display_dims hmtowritearray{};
    display_sets bigsetnoarray{};
    display_sets smallsetnoarray{};
    display_dims eltnoarray{};
    display_values values;
};

// The page options of one display, as kydspl and kydspi hold them; dspcpn and
// dspcln are carried back, ndec is clamped to 0..10.
struct display_page_options {
    bool dspanp = false;
    bool dspoim = false;
    bool d1drow = true;
    std::int32_t dspcpn = 1;
    std::int32_t dspcln = 15;
    std::int32_t dspwid = 132;
    std::int32_t dsplpg = 58;
    std::int32_t ndec = 6;
};

// Displays array a on unit dspun (caller "ky"), with the label lines label
// (each that is not blank becomes a heading line) and the set tables sets.
// Width outside 70..200 or length below 20 stops the run (an internal fault:
// the option readers keep them in range).
void kydsp(std::string_view caller, std::int32_t dspun, const display_array& a, const heading_set_tables& sets,
           std::span<const std::string> label, display_page_options& opts, std::string& errmes);

// As kydsp, for a display whose arguments may be subsets reached through set
// mappings: nssmap (the signed length of each argument's subset chain) and
// maps (the chain entries and the subset-map store) as the text writers take
// them. With any chain the values shown are first gathered, in column-major
// order of the part shown, into a work array of 4-byte reals (or integers)
// and that array is displayed whole over the shown sizes.
void kydspss(std::string_view caller, std::int32_t dspun, const display_array& a, const heading_set_tables& sets,
             std::span<const std::string> label, display_page_options& opts,
             const text_data::tricss_subsets& maps, std::string& errmes);

// The Display file as a destination of the value writer: array name (its
// nind arguments of sizes dimarray, positions stposarray.. shown
// hmtowritearray, declared sets fullargsetno, sets shown wrsetno, fixed
// elements wreln) with the values of its storage, on unit, with the page
// settings of kydspi and kydspl (whose page counters it advances), one blank
// label and the subset chains nssmap and ssmpsk of the selection.
void kywcvva_display(std::string_view name, std::int32_t nind, const display_dims& dimarray,
                     const display_dims& stposarray, const display_dims& hmtowritearray,
                     const display_sets& fullargsetno, const display_sets& wrsetno, const display_sets& wreln,
                     const display_values& values, std::int32_t unit, const std::array<std::int32_t, 15>& nssmap,
                     std::span<const std::int64_t> ssmpsk, std::string& errmes);

// The body of one display: array (at most 12 arguments up to the last that
// shows more than one position) cut into two-dimensional submatrices, rows
// and columns from the first two arguments that show more than one position,
// one submatrix for each combination of positions of the others (the third
// fastest). The lines that say which part each submatrix holds are appended
// to the matrix heading of h (after its nmhead lines, which grows), and each
// submatrix goes to wr2dmt with the control vectors of h and the new-page
// code of its place among the submatrices. A failure of the table writer
// comes back in result. usesei: the sets smallsetnoarray and the elements
// eltnoarray of array name the rows, columns and fixed arguments (element
// names where they are known). fpfm: the first table shows its whole main
// heading.
void wrrimt(const display_array& array, display_heading_tables& h, std::int32_t lout, std::string& result,
            bool& intflg, char& intres, bool fpfm, bool usesei, const heading_set_tables& sets, bool d1drow,
            std::string& errmes);

}  // namespace data
