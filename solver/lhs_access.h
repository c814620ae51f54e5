// What the right-hand-side builders and the kernel-array builder share: the
// stop of a routine and the checked reading of one stored LHS column. The
// stored entries come from the filer and the column pointers from the shock
// preparation; a pointer or row number outside the arrays is a fault of the
// program, reported as such before anything is read or written past an end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/reporters.h"
#include "base/termination.h"

namespace solver::lhs_access {

using base::failed;

// Puts text into errmes and stops the run with the given kind.
inline void stop(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
}

// The entries of column j (1-based): positions start..next-1, checked to lie
// within colptr (column j and j+1 present) and within the first `stored`
// positions of the entry arrays, start <= next. False after the stop.
inline bool column_range(std::string_view routine, std::span<const std::int32_t> colptr, std::int64_t j,
                         std::int64_t stored, std::int32_t& start, std::int32_t& next, std::string& errmes) {
    if (j < 1 || j + 1 > static_cast<std::int64_t>(colptr.size())) {
        stop(routine, "E-Column beyond COLPTR", base::prog_err_id, errmes);
        return false;
    }
    start = colptr[static_cast<std::size_t>(j - 1)];
    next = colptr[static_cast<std::size_t>(j)];
    if (start < 1 || next < start || next - 1 > stored) {
        stop(routine, "E-Column pointers outside the LHS store", base::prog_err_id, errmes);
        return false;
    }
    return true;
}

// A stored row number must name a row of the matrix.
inline bool row_in_range(std::string_view routine, std::int32_t row, std::int32_t totrow, std::string& errmes) {
    if (row < 1 || row > totrow) {
        stop(routine, "E-LHS row number out of range", base::prog_err_id, errmes);
        return false;
    }
    return true;
}

// The stored LHS nonzeros and the step's shock values as the right-hand-side
// builders read them (memory::kymnz, memory::jwinc5): only the positions
// both entry arrays hold, and only the shock values both counted and held.
struct rhs_store {
    std::span<const float> eqcoef;
    std::span<const int> eqrow;
    std::span<const std::int32_t> colptr;
    std::int64_t stored = 0;
    std::span<const float> shock;
    std::int64_t tshock = 0;
};
rhs_store rhs_view();

// target(eqrow(p)) += s * eqcoef(p) over the entries of column j, rows
// checked against totrow. False after a stop.
bool add_column(std::string_view routine, const rhs_store& store, std::int64_t j, float s, std::span<float> target,
                std::int32_t totrow, std::string& errmes);

// The component positions of one variable of len components of which count
// are chosen (all of them, or the next count entries of list from nlistu on,
// tlist entries in use) through input::cntpos. bad_count and bad_list are the
// stop texts of a count outside 0..len (or len beyond the positions) and of a
// list running past tlist. False after a stop.
bool component_positions(std::string_view routine, std::int32_t len, std::int32_t count,
                         std::span<const std::int32_t> list, std::int64_t tlist, int& nlistu,
                         std::span<std::int32_t> positions, std::string_view bad_count, std::string_view bad_list,
                         std::string& errmes);

}  // namespace solver::lhs_access
