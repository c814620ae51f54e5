#include "base/hash.h"

namespace base {

namespace {

// One mixing step of the one-at-a-time hash, in unsigned 32-bit arithmetic.
constexpr std::uint32_t mix(std::uint32_t h, std::uint32_t value) {
    h += value;
    h += h << 10;
    h ^= h >> 6;
    return h;
}

constexpr std::uint32_t finish(std::uint32_t h) {
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}


}  // namespace

std::int64_t joaat_hash_str(std::string_view key) {
    std::uint32_t h = 0;
    // Only A to Z are folded; every other byte enters unchanged.
    for (char c : key) h = mix(h, lower_map[static_cast<unsigned char>(c)]);
    return static_cast<std::int64_t>(finish(h));
}

std::int64_t joaat_hash_str(const str& key) { return joaat_hash_str(std::string_view(key.chars())); }

std::int64_t joaat_hash(std::span<const std::int32_t> key) {
    std::uint32_t h = 0;
    for (std::int32_t e : key) h = mix(h, static_cast<std::uint32_t>(e));
    return static_cast<std::int64_t>(finish(h));
}

}  // namespace base
