// The checked column and list access shared by the right-hand-side builders
// and the kernel-array builder.
#include "solver/lhs_access.h"

#include <algorithm>

#include "input/component_lists.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"

namespace solver::lhs_access {

rhs_store rhs_view() {
    auto& store = memory::kymnz;
    const auto& j5 = memory::jwinc5;
    rhs_store v;
    v.eqcoef = store.eqcoef();
    v.eqrow = store.eqrow();
    v.colptr = j5.colptr.values();
    // The shorter length becomes the limit, so the one bound column_range tests keeps the reads of
    // both eqrow and eqcoef inside their arrays.
    v.stored = static_cast<std::int64_t>(std::min(v.eqcoef.size(), v.eqrow.size()));
    v.shock = j5.shock.values();
    v.tshock = std::min<std::int64_t>(j5.tshock, static_cast<std::int64_t>(v.shock.size()));
    return v;
}

// Adds to what target already holds, so the caller clears it first if it wants a fresh column.
// Rows are checked against totrow alone, so target needs at least totrow entries. A stop at a bad
// row leaves the earlier entries of the column added.
bool add_column(std::string_view routine, const rhs_store& store, std::int64_t j, float s, std::span<float> target,
                std::int32_t totrow, std::string& errmes) {
    std::int32_t start = 0, next = 0;
    if (!column_range(routine, store.colptr, j, store.stored, start, next, errmes)) return false;
    // Positions are 1-based: pointers 4 and 6 read positions 4 and 5, at indexes 3 and 4. Equal
    // pointers mean an empty column, which adds nothing and succeeds.
    for (std::int32_t p = start; p < next; ++p) {
        const std::int32_t row = store.eqrow[static_cast<std::size_t>(p - 1)];
        if (!row_in_range(routine, row, totrow, errmes)) return false;
        target[static_cast<std::size_t>(row - 1)] += s * store.eqcoef[static_cast<std::size_t>(p - 1)];
    }
    return true;
}

bool component_positions(std::string_view routine, std::int32_t len, std::int32_t count,
                         std::span<const std::int32_t> list, std::int64_t tlist, int& nlistu,
                         std::span<std::int32_t> positions, std::string_view bad_count, std::string_view bad_list,
                         std::string& errmes) {
    if (count < 0 || count > len || len > static_cast<std::int32_t>(positions.size())) {
        stop(routine, bad_count, base::prog_err_id, errmes);
        return false;
    }
    // Only a partial choice reads the list, so count equal to len skips this test. With 10 entries
    // usable and count 3, nlistu 7 passes (10) and 8 stops (11).
    if (count < len && nlistu + count > std::min<std::int64_t>(tlist, static_cast<std::int64_t>(list.size()))) {
        stop(routine, bad_list, base::prog_err_id, errmes);
        return false;
    }
    input::cntpos(len, count, list, nlistu, positions, errmes);
    return !failed(errmes);
}

}  // namespace solver::lhs_access
