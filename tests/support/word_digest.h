// A digest of results made of 32-bit words (integers, and floats by their
// bits): 64-bit FNV-1a over each word's four bytes, low byte first. Tests
// record it for a result and compare the result's digest with the recorded
// one, so that a change of any bit shows without a second copy of the code
// that made the result.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

namespace test_support {

struct word_digest {
    std::uint64_t h = 1469598103934665603ULL;
    void add(std::uint32_t w) {
        for (int b = 0; b < 4; ++b) {
            h ^= (w >> (8 * b)) & 0xFFU;
            h *= 1099511628211ULL;
        }
    }
    void add(std::span<const std::uint32_t> v) {
        for (std::uint32_t x : v) add(x);
    }
    void add(std::span<const int> v) {
        for (int x : v) add(static_cast<std::uint32_t>(x));
    }
    void add(std::span<const float> v) {
        for (float x : v) add(std::bit_cast<std::uint32_t>(x));
    }
};

}  // namespace test_support
