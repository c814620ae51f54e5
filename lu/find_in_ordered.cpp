// find_in_ordered / find_in_ordered_row: binary search in a part of an
// ascending list; the middle is the integer part of (low + high) / 2 and the
// lower half is kept when the middle value is larger than the target.
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

std::int32_t find_in_ordered(std::int32_t itarget, std::span<const std::int32_t> list, std::int32_t istart,
                             std::int32_t iend) {
    std::int32_t lo = istart;
    std::int32_t hi = iend;
    while (lo <= hi) {
        const std::int32_t mid = (lo + hi) / 2;
        const std::int32_t v = list[mid - 1];
        if (v == itarget) {
            return mid;
        }
        if (v > itarget) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return 0;
}

std::int32_t find_in_ordered_row(std::int32_t itarget, std::span<const std::int32_t> list, std::int32_t istart,
                                 std::int32_t iend) {
    const std::int32_t pos = find_in_ordered(itarget, list, istart, iend);
    if (pos > 0 && ma50flo_types.used_row[itarget - 1]) {
        return 0;
    }
    return pos;
}

}  // namespace lu
