// Hashes of the containers' keys.
//
// joaat_hash_str is the one-at-a-time hash of a text with the letters A to Z
// folded to lower case, so that two keys that are equal without regard to the
// case of A to Z fall into the same bucket. joaat_hash is the same hash over a
// vector of 4-byte integers, each element entering whole as its 32-bit
// pattern. Both give a value 0 to 4294967295 in an 8-byte integer; an empty key
// hashes to 0. The bucket order of the dictionaries, and hence of some output,
// depends on these exact values.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/str.h"

namespace base {

std::int64_t joaat_hash_str(std::string_view key);
std::int64_t joaat_hash_str(const str& key);
inline std::int64_t joaat_hash_str(const char* key) { return joaat_hash_str(std::string_view(key)); }
std::int64_t joaat_hash(std::span<const std::int32_t> key);

}  // namespace base
