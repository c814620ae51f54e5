// Chained hash dictionaries: dict_str_int maps str keys, compared without
// regard to the case of A to Z, to 4-byte integers; dict_ivec_ivec maps
// vectors of 4-byte integers to vectors of 4-byte integers.
//
// A key lies in bucket (hash mod n) + 1 of n buckets, and within its chain the
// most recently inserted key comes first. Inserting a new key when the load
// dict_size / n exceeds 0.666 doubles the buckets (up to 1000000) and rebuilds
// the chains. Items come out in bucket order, each chain first to last; that
// order shows in output and files, so it is fixed by these rules.
//
// A record starts without a bucket table; create_dict_* gives it one and the
// destroy routine frees it. Misuse (a dictionary never created, a missing key
// without a default) ends the run as an internal program error (see
// base/container_stop.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/str.h"

namespace base {

template <class Key, class Val>
struct dict_item {
    Key key;
    Val val;
    std::int64_t hash;  // the key's hash, 0 to 4294967295
};

// The bucket table: bucket b (1-based) is hash_entries[b - 1]. Each bucket
// holds its chain in reverse, the chain's first entry last, so that putting a
// key at the front of its chain is a push_back.
template <class Key, class Val>
struct hash_dict {
    std::vector<std::vector<dict_item<Key, Val>>> hash_entries;  // empty: no table
    std::int64_t dict_size = 0;
    str dict_name;
};

struct dict_str_int : hash_dict<str, std::int32_t> {};

using ivec = std::vector<std::int32_t>;

struct dict_ivec_ivec : hash_dict<ivec, ivec> {
    std::int32_t key_dim = 0;
    std::int32_t val_dim = 0;
};

struct str_int_key_val {
    str key;
    std::int32_t val;
};

struct ivec_ivec_key_val {
    ivec key;
    ivec val;
};

// Bucket-count limits of the growth rule.
inline constexpr std::int64_t dict_max_buckets = 1000000;
inline constexpr double dict_max_load = static_cast<double>(0.666f);

// --- dict_str_int ----------------------------------------------------------
// A volume below 1 still gives one bucket.
dict_str_int create_dict_str_int(int volume = 25, std::string_view dname = "UNKNOWN");
void dict_str_int_set(dict_str_int& dict, const str& key, std::int32_t val);
std::int32_t dict_str_int_get(const dict_str_int& dict, const str& key,
                              std::optional<std::int32_t> default_val = std::nullopt);
bool dict_str_int_haskey(const dict_str_int& dict, const str& key);
void dict_str_int_del(dict_str_int& dict, const str& key);
std::int64_t dict_str_int_size(const dict_str_int& dict);
std::vector<str_int_key_val> dict_str_int_items(const dict_str_int& dict);
void dict_str_int_destroy(dict_str_int& dict);

// --- dict_ivec_ivec --------------------------------------------------------
dict_ivec_ivec create_dict_ivec_ivec(int keydim, int valdim, int volume = 25,
                                     std::string_view dname = "UNKNOWN");
void dict_ivec_ivec_set(dict_ivec_ivec& dict, std::span<const std::int32_t> key,
                        std::span<const std::int32_t> val);
// Elements 1..val_dim of the stored value; for a missing key val_dim copies
// of default_val.
ivec dict_ivec_ivec_get(const dict_ivec_ivec& dict, std::span<const std::int32_t> key,
                        std::optional<std::int32_t> default_val = std::nullopt);
bool dict_ivec_ivec_haskey(const dict_ivec_ivec& dict, std::span<const std::int32_t> key);
void dict_ivec_ivec_del(dict_ivec_ivec& dict, std::span<const std::int32_t> key);
std::int64_t dict_ivec_ivec_size(const dict_ivec_ivec& dict);
// Also writes dict_size as a free-format line on standard output.
std::vector<ivec_ivec_key_val> dict_ivec_ivec_items(const dict_ivec_ivec& dict);
void dict_ivec_ivec_destroy(dict_ivec_ivec& dict);

}  // namespace base
