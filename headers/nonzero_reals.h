// Counting and gathering the non-zero values of an array of reals, several
// values at a time. A value counts as non-zero exactly when
// `v != 0.0f`: both zeros are zero, a NaN is not.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace headers {

// Bit k set when v[k] is non-zero, for the 16 values from v.
inline std::uint32_t nonzero_mask16(const float* v) {
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    const auto m = [&](int k) {
        return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(v + k), zero)));
    };
    return m(0) | m(4) << 4 | m(8) << 8 | m(12) << 12;
#else
    std::uint32_t mask = 0;
    for (int k = 0; k < 16; ++k) mask |= static_cast<std::uint32_t>(v[k] != 0.0f) << k;
    return mask;
#endif
}

inline std::int64_t count_nonzero_reals(std::span<const float> v) {
    std::int64_t count = 0;
    std::size_t k = 0;
#if defined(__SSE2__)
    // Each of four lanes counts its non-zeros by taking away the compare's
    // all-ones (minus one); the lanes are emptied into the count every 2^20
    // values, long before one could overflow.
    const __m128 zero = _mm_setzero_ps();
    while (v.size() - k >= 4) {
        const std::size_t stop = k + std::min<std::size_t>((v.size() - k) & ~std::size_t{3}, std::size_t{1} << 20);
        __m128i lanes = _mm_setzero_si128();
        for (; k < stop; k += 4) {
            lanes = _mm_sub_epi32(lanes, _mm_castps_si128(_mm_cmpneq_ps(_mm_loadu_ps(v.data() + k), zero)));
        }
        alignas(16) std::int32_t c[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(c), lanes);
        count += std::int64_t{c[0]} + c[1] + c[2] + c[3];
    }
#endif
    for (; k < v.size(); ++k) count += v[k] != 0.0f ? 1 : 0;
    return count;
}

// The same for 8-byte reals: exactly the values with `v != 0.0`.
inline std::int64_t count_nonzero_reals(std::span<const double> v) {
    std::int64_t count = 0;
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    __m128i lanes = _mm_setzero_si128();
    for (; k + 2 <= v.size(); k += 2) {
        lanes = _mm_sub_epi64(lanes, _mm_castpd_si128(_mm_cmpneq_pd(_mm_loadu_pd(v.data() + k), zero)));
    }
    alignas(16) std::int64_t c[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(c), lanes);
    count = c[0] + c[1];
#endif
    for (; k < v.size(); ++k) count += v[k] != 0.0 ? 1 : 0;
    return count;
}

// Hands out the non-zero values of an array in order, with their 1-based
// positions, a batch at a time.
class nonzero_gatherer {
public:
    explicit nonzero_gatherer(std::span<const float> values) : v_(values) {}

    // Fills pos and val with the next non-zeros, as many as they hold; the
    // count filled, fewer only when the array has no more.
    std::size_t take(std::span<std::int32_t> pos, std::span<float> val) {
        std::size_t n = 0;
        while (n < pos.size()) {
            if (mask_ == 0 && !next_block()) break;
            const auto at = block_ + static_cast<std::size_t>(std::countr_zero(mask_));
            mask_ &= mask_ - 1;
            pos[n] = static_cast<std::int32_t>(at + 1);
            val[n] = v_[at];
            ++n;
        }
        return n;
    }

    // Whether no non-zero is left to hand out.
    bool rest_is_zero() { return mask_ == 0 && !next_block(); }

private:
    // Moves to the next block holding a non-zero; false at the end.
    bool next_block() {
        const std::size_t size = v_.size();
        while (next_ + 16 <= size) {
            block_ = next_;
            next_ += 16;
            mask_ = nonzero_mask16(v_.data() + block_);
            if (mask_ != 0) return true;
        }
        while (next_ < size) {
            block_ = next_++;
            if (v_[block_] != 0.0f) {
                mask_ = 1;
                return true;
            }
        }
        return false;
    }

    std::span<const float> v_;
    std::size_t next_ = 0;   // first value not yet looked at
    std::size_t block_ = 0;  // first value of the block that mask_ covers
    std::uint32_t mask_ = 0; // its non-zeros not yet handed out
};

}  // namespace headers
