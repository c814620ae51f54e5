// Reference-counted hash dictionaries from str keys to shared objects, which
// can keep the insertion order of their keys. Three instantiations serve the
// Header Array index: dict_str_header_info (a header's subheaders),
// dict_str_header_index (one file's headers, insertion-ordered) and
// dict_str_dict_str_header_index (the index of all open files).
//
// Buckets, hash and growth are those of base/dicts.h: the key's one-at-a-time
// hash with A to Z folded to lower case, bucket (hash mod n) + 1, a new key at
// the head of its chain, and the table doubled (up to 1000000 buckets) before
// a new key is added when the load exceeds 0.666; a rebuild walks the old
// buckets in order, each chain from its head, moving every entry to the head
// of its new chain. Unordered dictionaries give their keys in that bucket
// order, which shows in the order of version-3 subheaders on file.
//
// Each entry holds one reference to its value; get hands out another.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/container_stop.h"
#include "base/dicts.h"
#include "base/hash.h"
#include "base/str.h"
#include "base/termination.h"

namespace headers {

template <class V>
class ref_dict {
public:
    using value_ref = std::shared_ptr<V>;
    struct entry {
        base::str key;
        value_ref val;
        std::int64_t hash;
    };
    struct key_val {
        base::str key;
        value_ref val;
    };

    ref_dict(int volume, std::string_view dname, bool ordered)
        : ordereddict(ordered), dict_name(dname) {
        hash_entries.resize(static_cast<std::size_t>(volume < 1 ? 1 : volume));
    }

    bool ordereddict = false;
    base::str dict_name;

    std::int32_t size() const { return dict_size_; }
    std::size_t buckets() const { return hash_entries.size(); }

    // hash, when given, is the key's hash worked out before (as extend
    // passes it on), used instead of hashing the key again.
    void set(const base::str& key, value_ref val, std::optional<std::int64_t> hash = std::nullopt) {
        const std::int64_t h = hash ? *hash : base::joaat_hash_str(key);
        if (auto* e = find(key, h)) {
            (*e)->val = std::move(val);
            return;
        }
        const auto n = static_cast<std::int64_t>(hash_entries.size());
        if (static_cast<double>(dict_size_) / static_cast<double>(n) > base::dict_max_load &&
            2 * n <= base::dict_max_buckets) {
            grow(2 * n);
        }
        entries_.push_back(entry{key, std::move(val), h});
        auto it = std::prev(entries_.end());
        chain(h).push_back(it);  // the back of a bucket's vector is its chain's head
        ++dict_size_;
    }

    value_ref get(const base::str& key, std::optional<std::int64_t> hash = std::nullopt) const {
        const auto* e = find(key, hash ? *hash : base::joaat_hash_str(key));
        return e ? (*e)->val : value_ref{};
    }

    bool haskey(const base::str& key, std::optional<std::int64_t> hash = std::nullopt) const {
        return find(key, hash ? *hash : base::joaat_hash_str(key)) != nullptr;
    }

    void del(const base::str& key) {
        const std::int64_t h = base::joaat_hash_str(key);
        auto& c = chain(h);
        for (auto it = c.begin(); it != c.end(); ++it) {
            if ((*it)->hash == h && base::equals((*it)->key, key)) {
                entries_.erase(*it);
                c.erase(it);
                --dict_size_;
                return;
            }
        }
    }

    // Keys in insertion order (ordered) or bucket order.
    std::vector<base::str> keys() const {
        std::vector<base::str> out;
        out.reserve(static_cast<std::size_t>(dict_size_));
        each([&](const entry& e) { out.push_back(e.key); });
        return out;
    }

    std::vector<key_val> items() const {
        std::vector<key_val> out;
        each([&](const entry& e) { out.push_back(key_val{e.key, e.val}); });
        return out;
    }

    // Sets every entry of other into this one, walking other in bucket order
    // and passing each entry's stored hash, so that no key is hashed again.
    void extend(const ref_dict& other) {
        other.each_bucket_order([&](const entry& e) { set(e.key, e.val, e.hash); });
    }

    void clear() {
        for (auto& c : hash_entries) c.clear();
        entries_.clear();
        dict_size_ = 0;
    }

private:
    using iter = typename std::list<entry>::iterator;

    std::vector<iter>& chain(std::int64_t h) {
        return hash_entries[static_cast<std::size_t>(h % static_cast<std::int64_t>(hash_entries.size()))];
    }
    const std::vector<iter>& chain(std::int64_t h) const {
        return hash_entries[static_cast<std::size_t>(h % static_cast<std::int64_t>(hash_entries.size()))];
    }

    const iter* find(const base::str& key, std::int64_t h) const {
        const auto& c = chain(h);
        for (auto it = c.rbegin(); it != c.rend(); ++it) {
            if ((*it)->hash == h && base::equals((*it)->key, key)) return &*it;
        }
        return nullptr;
    }

    void grow(std::int64_t new_size) {
        std::vector<std::vector<iter>> fresh(static_cast<std::size_t>(new_size));
        std::int64_t moved = 0;
        for (auto& c : hash_entries) {
            for (auto it = c.rbegin(); it != c.rend(); ++it) {
                fresh[static_cast<std::size_t>((*it)->hash % new_size)].push_back(*it);
                ++moved;
            }
        }
        if (moved != dict_size_) {
            base::error_stop("ref_dict", "ERROR: somehow old and new have different sizes", 15300);
        }
        hash_entries = std::move(fresh);
    }

    template <class F>
    void each_bucket_order(F&& f) const {
        for (const auto& c : hash_entries) {
            for (auto it = c.rbegin(); it != c.rend(); ++it) f(**it);
        }
    }

    template <class F>
    void each(F&& f) const {
        if (ordereddict) {
            for (const entry& e : entries_) f(e);
        } else {
            each_bucket_order(f);
        }
    }

    std::vector<std::vector<iter>> hash_entries;
    std::list<entry> entries_;  // insertion order
    std::int32_t dict_size_ = 0;
};

// A holder's handle to a dictionary: init, retain and release as for the
// header objects.
template <class V>
using ref_dict_ref = std::shared_ptr<ref_dict<V>>;

template <class V>
void ref_dict_init(ref_dict_ref<V>& dict, int volume = 25, std::string_view dname = "UNKNOWN",
                   bool ordered = false) {
    dict = std::make_shared<ref_dict<V>>(volume, dname, ordered);
}

// ---- the routines of the three dictionaries -------------------------------------
//
// Each dictionary has the routines dict_<type>_init, _set, _get, _haskey,
// _del, _size, _keys, _items, _items_release, _extend, _clear, _retain,
// _release and _destroy, thin functions over ref_dict. A handle that refers
// to no dictionary has no bucket table: set, get, haskey, del, size, keys,
// items and extend on it end the run as a program error ("ERROR: dict is not
// initialized"); clear and destroy only write "Check the code. Tried to
// destroy  but it did not exist" on standard output. keys and items fill an
// empty vector; one that already holds entries is the caller's error and
// ends the run.
//
// A dictionary lives while a handle refers to it. destroy releases every
// value and lets go of this handle; another holder that still refers to the
// dictionary finds it empty, never freed under it.

namespace dict_routines {

template <class V>
ref_dict<V>& table(const ref_dict_ref<V>& dict, std::string_view caller) {
    if (!dict) base::container_stop(caller, "ERROR: dict is not initialized");
    return *dict;
}

template <class Out>
void require_empty(const std::vector<Out>& out, std::string_view caller) {
    if (!out.empty()) base::container_stop(caller, "ERROR: array to fill already holds entries");
}

template <class Pair>
void release_pairs(std::vector<Pair>& ki_pairs) {
    ki_pairs.clear();
    ki_pairs.shrink_to_fit();
}

// clear (destroy false) or destroy (true).
template <class V>
void clear_or_report(ref_dict_ref<V>& dict, bool destroy) {
    if (!dict) {
        base::free_format_line().text("Check the code. Tried to destroy  but it did not exist").write();
        return;
    }
    dict->clear();
    if (destroy) dict.reset();
}

}  // namespace dict_routines

struct header_info;
struct header_index;

// ---- dict_str_header_info: a header's subheaders (14 buckets, "HinfoDict", not ordered)

using dict_str_header_info = ref_dict<header_info>;
using dict_str_header_info_ref = ref_dict_ref<header_info>;
using str_header_info_key_val = ref_dict<header_info>::key_val;

inline void dict_str_header_info_init(dict_str_header_info_ref& dict, int volume = 25,
                                      std::string_view dname = "UNKNOWN", bool ordered = false) {
    ref_dict_init(dict, volume, dname, ordered);
}
inline void dict_str_header_info_set(const dict_str_header_info_ref& dict, const base::str& key,
                                     const std::shared_ptr<header_info>& val,
                                     std::optional<std::int64_t> hash = std::nullopt) {
    dict_routines::table(dict, "dict_str_header_info_set").set(key, val, hash);
}
inline void dict_str_header_info_get(const dict_str_header_info_ref& dict, const base::str& key,
                                     std::shared_ptr<header_info>& val,
                                     std::optional<std::int64_t> hash = std::nullopt) {
    val = dict_routines::table(dict, "dict_str_header_info_get").get(key, hash);
}
inline bool dict_str_header_info_haskey(const dict_str_header_info_ref& dict, const base::str& key,
                                        std::optional<std::int64_t> hash = std::nullopt) {
    return dict_routines::table(dict, "dict_str_header_info_haskey").haskey(key, hash);
}
inline void dict_str_header_info_del(const dict_str_header_info_ref& dict, const base::str& key) {
    dict_routines::table(dict, "dict_str_header_info_del").del(key);
}
inline std::int32_t dict_str_header_info_size(const dict_str_header_info_ref& dict) {
    return dict_routines::table(dict, "dict_str_header_info_size").size();
}
inline void dict_str_header_info_keys(const dict_str_header_info_ref& dict, std::vector<base::str>& keys) {
    dict_routines::require_empty(keys, "dict_str_header_info_keys");
    keys = dict_routines::table(dict, "dict_str_header_info_keys").keys();
}
inline void dict_str_header_info_items(const dict_str_header_info_ref& dict,
                                       std::vector<str_header_info_key_val>& ki_pairs) {
    dict_routines::require_empty(ki_pairs, "dict_str_header_info_items");
    ki_pairs = dict_routines::table(dict, "dict_str_header_info_items").items();
}
inline void dict_str_header_info_items_release(std::vector<str_header_info_key_val>& ki_pairs) {
    dict_routines::release_pairs(ki_pairs);
}
inline void dict_str_header_info_extend(const dict_str_header_info_ref& dict_in,
                                        const dict_str_header_info_ref& dict_add) {
    const dict_str_header_info& add = dict_routines::table(dict_add, "dict_str_header_info_extend");
    dict_routines::table(dict_in, "dict_str_header_info_extend").extend(add);
}
inline void dict_str_header_info_clear(dict_str_header_info_ref& dict) {
    dict_routines::clear_or_report(dict, false);
}
inline void dict_str_header_info_retain(dict_str_header_info_ref& dict_source,
                                        const dict_str_header_info_ref& dict_target) {
    if (dict_source != dict_target) dict_source = dict_target;
}
inline void dict_str_header_info_release(dict_str_header_info_ref& dict) { dict.reset(); }
inline void dict_str_header_info_destroy(dict_str_header_info_ref& dict) {
    dict_routines::clear_or_report(dict, true);
}

// ---- dict_str_header_index: one file's headers (20 buckets, "HINDEX", ordered)

using dict_str_header_index = ref_dict<header_index>;
using dict_str_header_index_ref = ref_dict_ref<header_index>;
using str_header_index_key_val = ref_dict<header_index>::key_val;

inline void dict_str_header_index_init(dict_str_header_index_ref& dict, int volume = 25,
                                       std::string_view dname = "UNKNOWN", bool ordered = false) {
    ref_dict_init(dict, volume, dname, ordered);
}
inline void dict_str_header_index_set(const dict_str_header_index_ref& dict, const base::str& key,
                                      const std::shared_ptr<header_index>& val,
                                      std::optional<std::int64_t> hash = std::nullopt) {
    dict_routines::table(dict, "dict_str_header_index_set").set(key, val, hash);
}
inline void dict_str_header_index_get(const dict_str_header_index_ref& dict, const base::str& key,
                                      std::shared_ptr<header_index>& val,
                                      std::optional<std::int64_t> hash = std::nullopt) {
    val = dict_routines::table(dict, "dict_str_header_index_get").get(key, hash);
}
inline bool dict_str_header_index_haskey(const dict_str_header_index_ref& dict, const base::str& key,
                                         std::optional<std::int64_t> hash = std::nullopt) {
    return dict_routines::table(dict, "dict_str_header_index_haskey").haskey(key, hash);
}
inline void dict_str_header_index_del(const dict_str_header_index_ref& dict, const base::str& key) {
    dict_routines::table(dict, "dict_str_header_index_del").del(key);
}
inline std::int32_t dict_str_header_index_size(const dict_str_header_index_ref& dict) {
    return dict_routines::table(dict, "dict_str_header_index_size").size();
}
inline void dict_str_header_index_keys(const dict_str_header_index_ref& dict, std::vector<base::str>& keys) {
    dict_routines::require_empty(keys, "dict_str_header_index_keys");
    keys = dict_routines::table(dict, "dict_str_header_index_keys").keys();
}
inline void dict_str_header_index_items(const dict_str_header_index_ref& dict,
                                        std::vector<str_header_index_key_val>& ki_pairs) {
    dict_routines::require_empty(ki_pairs, "dict_str_header_index_items");
    ki_pairs = dict_routines::table(dict, "dict_str_header_index_items").items();
}
inline void dict_str_header_index_items_release(std::vector<str_header_index_key_val>& ki_pairs) {
    dict_routines::release_pairs(ki_pairs);
}
inline void dict_str_header_index_extend(const dict_str_header_index_ref& dict_in,
                                         const dict_str_header_index_ref& dict_add) {
    const dict_str_header_index& add = dict_routines::table(dict_add, "dict_str_header_index_extend");
    dict_routines::table(dict_in, "dict_str_header_index_extend").extend(add);
}
inline void dict_str_header_index_clear(dict_str_header_index_ref& dict) {
    dict_routines::clear_or_report(dict, false);
}
inline void dict_str_header_index_retain(dict_str_header_index_ref& dict_source,
                                         const dict_str_header_index_ref& dict_target) {
    if (dict_source != dict_target) dict_source = dict_target;
}
inline void dict_str_header_index_release(dict_str_header_index_ref& dict) { dict.reset(); }
inline void dict_str_header_index_destroy(dict_str_header_index_ref& dict) {
    dict_routines::clear_or_report(dict, true);
}

// ---- dict_str_dict_str_header_index: the index of all open files (25 buckets, not ordered)

using dict_str_dict_str_header_index = ref_dict<dict_str_header_index>;
using dict_str_dict_str_header_index_ref = ref_dict_ref<dict_str_header_index>;
using str_dict_str_header_index_key_val = ref_dict<dict_str_header_index>::key_val;

inline void dict_str_dict_str_header_index_init(dict_str_dict_str_header_index_ref& dict, int volume = 25,
                                                std::string_view dname = "UNKNOWN", bool ordered = false) {
    ref_dict_init(dict, volume, dname, ordered);
}
inline void dict_str_dict_str_header_index_set(const dict_str_dict_str_header_index_ref& dict,
                                               const base::str& key,
                                               const std::shared_ptr<dict_str_header_index>& val,
                                               std::optional<std::int64_t> hash = std::nullopt) {
    dict_routines::table(dict, "dict_str_dict_str_header_index_set").set(key, val, hash);
}
inline void dict_str_dict_str_header_index_get(const dict_str_dict_str_header_index_ref& dict,
                                               const base::str& key,
                                               std::shared_ptr<dict_str_header_index>& val,
                                               std::optional<std::int64_t> hash = std::nullopt) {
    val = dict_routines::table(dict, "dict_str_dict_str_header_index_get").get(key, hash);
}
inline bool dict_str_dict_str_header_index_haskey(const dict_str_dict_str_header_index_ref& dict,
                                                  const base::str& key,
                                                  std::optional<std::int64_t> hash = std::nullopt) {
    return dict_routines::table(dict, "dict_str_dict_str_header_index_haskey").haskey(key, hash);
}
inline void dict_str_dict_str_header_index_del(const dict_str_dict_str_header_index_ref& dict,
                                               const base::str& key) {
    dict_routines::table(dict, "dict_str_dict_str_header_index_del").del(key);
}
inline std::int32_t dict_str_dict_str_header_index_size(const dict_str_dict_str_header_index_ref& dict) {
    return dict_routines::table(dict, "dict_str_dict_str_header_index_size").size();
}
inline void dict_str_dict_str_header_index_keys(const dict_str_dict_str_header_index_ref& dict,
                                                std::vector<base::str>& keys) {
    dict_routines::require_empty(keys, "dict_str_dict_str_header_index_keys");
    keys = dict_routines::table(dict, "dict_str_dict_str_header_index_keys").keys();
}
inline void dict_str_dict_str_header_index_items(const dict_str_dict_str_header_index_ref& dict,
                                                 std::vector<str_dict_str_header_index_key_val>& ki_pairs) {
    dict_routines::require_empty(ki_pairs, "dict_str_dict_str_header_index_items");
    ki_pairs = dict_routines::table(dict, "dict_str_dict_str_header_index_items").items();
}
inline void dict_str_dict_str_header_index_items_release(
    std::vector<str_dict_str_header_index_key_val>& ki_pairs) {
    dict_routines::release_pairs(ki_pairs);
}
inline void dict_str_dict_str_header_index_extend(const dict_str_dict_str_header_index_ref& dict_in,
                                                  const dict_str_dict_str_header_index_ref& dict_add) {
    const dict_str_dict_str_header_index& add =
        dict_routines::table(dict_add, "dict_str_dict_str_header_index_extend");
    dict_routines::table(dict_in, "dict_str_dict_str_header_index_extend").extend(add);
}
inline void dict_str_dict_str_header_index_clear(dict_str_dict_str_header_index_ref& dict) {
    dict_routines::clear_or_report(dict, false);
}
inline void dict_str_dict_str_header_index_retain(dict_str_dict_str_header_index_ref& dict_source,
                                                  const dict_str_dict_str_header_index_ref& dict_target) {
    if (dict_source != dict_target) dict_source = dict_target;
}
inline void dict_str_dict_str_header_index_release(dict_str_dict_str_header_index_ref& dict) { dict.reset(); }
inline void dict_str_dict_str_header_index_destroy(dict_str_dict_str_header_index_ref& dict) {
    dict_routines::clear_or_report(dict, true);
}

}  // namespace headers
