// merge_list_ir_base and merge_list_ir: merge two ascending row lists with
// their values, in place or into separate arrays. The output is filled from
// its last position downwards; before each augmented entry (taken from the
// last) every remaining base entry not smaller than it is placed, so a base
// row equal to an augmented one ends behind it.
#include "lu/ma50flo_types.h"

namespace lu {

namespace {

// The merge into out_i / out_r, which may be the base arrays themselves: the
// write position never falls below the next base entry to be read.
void merge_down(const std::int32_t* base_i, const float* base_r, std::int32_t base_len,
                const std::int32_t* aug_i, const float* aug_r, std::int32_t aug_len, std::int32_t* out_i,
                float* out_r) {
    std::int32_t i = base_len;            // base entries left: 1..i
    std::int32_t p = base_len + aug_len;  // next output position
    for (std::int32_t j = aug_len; j >= 1; --j) {
        while (i >= 1 && base_i[i - 1] >= aug_i[j - 1]) {
            out_i[p - 1] = base_i[i - 1];
            out_r[p - 1] = base_r[i - 1];
            --p;
            --i;
        }
        out_i[p - 1] = aug_i[j - 1];
        out_r[p - 1] = aug_r[j - 1];
        --p;
    }
    // the base entries left stay in front (copied when the output is separate)
    if (out_i != base_i) {
        for (std::int32_t q = 1; q <= i; ++q) {
            out_i[q - 1] = base_i[q - 1];
            out_r[q - 1] = base_r[q - 1];
        }
    }
}

}  // namespace

void merge_list_ir_base(std::span<std::int32_t> base_ptr, std::int32_t base_len,
                        std::span<const std::int32_t> aug_ptr, std::int32_t aug_len, std::span<float> rbase_ptr,
                        std::span<const float> raug_ptr) {
    merge_down(base_ptr.data(), rbase_ptr.data(), base_len, aug_ptr.data(), raug_ptr.data(), aug_len,
               base_ptr.data(), rbase_ptr.data());
}

std::int32_t merge_list_ir(std::span<const std::int32_t> base_ptr, std::int32_t base_len,
                           std::span<const std::int32_t> aug_ptr, std::int32_t aug_len,
                           std::span<const float> rbase_ptr, std::span<const float> raug_ptr,
                           std::span<std::int32_t> ivec, std::span<float> rvec) {
    merge_down(base_ptr.data(), rbase_ptr.data(), base_len, aug_ptr.data(), raug_ptr.data(), aug_len, ivec.data(),
               rvec.data());

    // drop the rows out of the active matrix, keeping the order
    const used_marks& used_row = ma50flo_types.used_row;
    std::int32_t kept = 0;
    for (std::int32_t p = 0; p < base_len + aug_len; ++p) {
        const std::int32_t row = ivec[static_cast<std::size_t>(p)];
        if (!used_row[static_cast<std::size_t>(row - 1)]) {
            ivec[static_cast<std::size_t>(kept)] = row;
            rvec[static_cast<std::size_t>(kept)] = rvec[static_cast<std::size_t>(p)];
            ++kept;
        }
    }
    return kept;
}

}  // namespace lu
