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
#include <string_view>
#include <vector>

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

    void set(const base::str& key, value_ref val) {
        const std::int64_t h = base::joaat_hash_str(key);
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

    value_ref get(const base::str& key) const {
        const auto* e = find(key, base::joaat_hash_str(key));
        return e ? (*e)->val : value_ref{};
    }

    bool haskey(const base::str& key) const { return find(key, base::joaat_hash_str(key)) != nullptr; }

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

    // Sets every entry of other into this one, walking other in bucket order.
    void extend(const ref_dict& other) {
        other.each_bucket_order([&](const entry& e) { set(e.key, e.val); });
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

}  // namespace headers
