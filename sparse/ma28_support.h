// Helpers shared by the MA28 family's routines: columns of 2-D work arrays,
// the number formats of their messages and the scaling iteration that MC29 and
// MC19 share. Internal to sparse/. Arrays are read through the folder's
// one_based view (sparse/ma48.h), so that A(k) is element k as in the
// algorithms.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "sparse/ma48.h"  // one_based, the folder's 1-based view

namespace sparse::ma28_detail {

// Column c (1-based) of an n-row column-major array held in a span.
template <class T>
std::span<T> column(std::span<T> s, int n, int c) {
    return s.subspan(static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(n),
                     static_cast<std::size_t>(n));
}

// The number formats of the messages, from the package's formatting module:
// an integer right-aligned in w characters (Iw); an integer in decimal with
// no blanks; a real in the default general form with no blanks.
std::string int_field(int value, int w);
std::string int_text(int value);
std::string real_text(float value);

// The text with its trailing blanks removed.
std::string trim_right(std::string text);

// Whether the factor layout that ma28ax left (IKEEP, ma28g.idisp) is
// consistent with an N x N matrix and LICN: positions in range, row lengths
// adding up to the two parts, and (with check_indices) every column index of
// the two parts in 1 ... N. A caller that changed the arrays or the record
// between the calls fails this check rather than reading outside them.
bool ma28_layout_ok(int n, int licn, std::span<const int> icn, std::span<const int> ikeep,
                    bool check_indices);

// One line to a message unit: unit 6 is standard output, any other unit
// goes through the output routines with mode "u".
void write_to_unit(int unit, const std::string& line);

}  // namespace sparse::ma28_detail

namespace sparse::ma28_detail {

// The part of the scaling that MC29 and MC19 share: from
// the row and column sums of ln|a| in R and colsum and the counts of the used
// entries (given in entry order as row/column pairs), the conjugate-gradient
// iteration and the final logarithms in R and C. sm is the stopping level.
struct scaling_entry {
    int row;
    int col;
};
void curtis_reid_iterate(int m, int n, float sm, std::span<const scaling_entry> used,
                         one_based<float> r, one_based<float> c, one_based<float> rowcnt,
                         one_based<float> colcnt, one_based<float> colsum, one_based<float> dir,
                         one_based<float> rowmean);

}  // namespace sparse::ma28_detail
