// intersect_lists_2_a / intersect_lists_2_m: match the rows of the pivot
// column against a row list of the column being updated and add the scaled
// pivot column values to the matched entries. A long target list is merged
// with the base list in one walk; a short one is binary-searched entry by
// entry.
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

namespace {

// The share test that picks the linear walk.
bool walk_together(std::int32_t tar_size, std::int32_t bas_size) {
    return static_cast<float>(tar_size) / static_cast<float>(bas_size) > 0.1f;
}

}  // namespace

void intersect_lists_2_a(std::span<const std::int32_t> target_list, std::int32_t tar_size,
                         std::span<const std::int32_t> base_list, std::int32_t bas_size,
                         std::span<std::int32_t> positions, std::span<float> rout, std::span<const float> rin,
                         float fac) {
    if (bas_size <= 0) {
        for (std::int32_t i = 0; i < tar_size; ++i) positions[i] = 0;
        return;
    }
    // targets below the first or above the last base row match nothing
    std::int32_t first = 0;
    while (first < tar_size && target_list[first] < base_list[0]) {
        positions[first] = 0;
        ++first;
    }
    std::int32_t last = tar_size - 1;
    while (last >= first && target_list[last] > base_list[bas_size - 1]) {
        positions[last] = 0;
        --last;
    }

    if (walk_together(tar_size, bas_size)) {
        std::int32_t p = 0;
        for (std::int32_t i = first; i <= last; ++i) {
            while (p < bas_size && base_list[p] < target_list[i]) ++p;
            if (p < bas_size && base_list[p] == target_list[i]) {
                positions[i] = p + 1;
                rout[p] = rout[p] + rin[i] * fac;
            } else {
                positions[i] = 0;
            }
        }
    } else {
        std::int32_t start = 1;
        for (std::int32_t i = first; i <= last; ++i) {
            const std::int32_t pos = find_in_ordered(target_list[i], base_list, start, bas_size);
            positions[i] = pos;
            if (pos > 0) {
                rout[pos - 1] = rout[pos - 1] + rin[i] * fac;
                start = pos;
            }
        }
    }
}

void intersect_lists_2_m(std::span<const std::int32_t> target_list, std::int32_t tar_size,
                         std::span<const std::int32_t> base_list, std::int32_t bas_size,
                         std::span<std::int32_t> positions, std::span<float> rout, std::span<const float> rin,
                         float fac) {
    if (bas_size <= 0) {
        return;
    }
    // targets below the first or above the last base row match nothing
    std::int32_t first = 0;
    while (first < tar_size && (positions[first] > 0 || target_list[first] < base_list[0])) ++first;
    std::int32_t last = tar_size - 1;
    while (last >= first && (positions[last] > 0 || target_list[last] > base_list[bas_size - 1])) --last;

    if (walk_together(tar_size, bas_size)) {
        std::int32_t p = 0;
        for (std::int32_t i = first; i <= last; ++i) {
            if (positions[i] > 0) continue;
            while (p < bas_size && base_list[p] < target_list[i]) ++p;
            if (p < bas_size && base_list[p] == target_list[i]) {
                positions[i] = p + 1;
                rout[p] = rout[p] + rin[i] * fac;
            }
        }
    } else {
        std::int32_t start = 1;
        for (std::int32_t i = first; i <= last; ++i) {
            if (positions[i] > 0) continue;
            if (start > bas_size) break;
            const std::int32_t pos = find_in_ordered(target_list[i], base_list, start, bas_size);
            if (pos > 0) {
                positions[i] = pos;
                rout[pos - 1] = rout[pos - 1] + rin[i] * fac;
                start = pos + 1;
            }
        }
    }
}

}  // namespace lu
