/*
 * Two hash dictionaries, one from text to integer and one from integer vector to integer vector,
 * run on one set of templates that take the key rules (hash and equality) as a parameter. Each
 * bucket is a chain kept in a vector whose last element counts as the chain's first entry, so
 * adding at the front is a push_back and walks run from the highest index down. Public routines
 * that use the table first check that it exists, then hash the key, find its place and act on it.
 * An empty bucket table is the mark of a dictionary not yet created or already destroyed.
 */
#include "base/dicts.h"

#include <algorithm>
#include <utility>

#include "base/container_stop.h"
#include "base/hash.h"
#include "base/output.h"

namespace base {

namespace {

constexpr std::string_view not_created_text = "ERROR: dict is not initialized";
constexpr std::string_view missing_key_text =
    "ERROR: key not in dict, check before use with the haskey function or provide default";

// Keys of dict_str_int: equal when of the same length and equal position by
// position once A to Z are folded to lower case.
struct str_keys {
    // Keys that equal() treats as the same must hash the same, because find_key compares hashes
    // first: if "Abc" and "abc" hashed apart, one would not find the other.
    static std::int64_t hash(const str& key) { return joaat_hash_str(key); }
    static bool equal(const str& probe, const str& stored) { return equal_ignore_case(probe.chars(), stored.chars()); }
};

// Keys of dict_ivec_ivec: the probe's elements 1..m equal the stored key's.
struct ivec_keys {
    static std::int64_t hash(std::span<const std::int32_t> key) { return joaat_hash(key); }
    static bool equal(std::span<const std::int32_t> probe, const ivec& stored) {
        // The size test comes first because std::equal reads as many stored elements as the probe
        // has. A stored key may be longer than the probe: {1, 2} equals a stored {1, 2, 3} here,
        // though find_key gets this far only when the two hashes agree.
        return stored.size() >= probe.size() && std::equal(probe.begin(), probe.end(), stored.begin());
    }
};

template <class Dict>
void require_table(const Dict& dict, std::string_view caller) {
    // Must run before any bucket is computed, since bucket_of divides by the table size, which is
    // 0 for an absent table.
    if (dict.hash_entries.empty()) container_stop(caller, not_created_text);
}

template <class Dict>
std::size_t bucket_of(const Dict& dict, std::int64_t hash) {
    // The hash must not be negative: the remainder would be negative too, and the cast would turn
    // it into a huge index.
    return static_cast<std::size_t>(hash % static_cast<std::int64_t>(dict.hash_entries.size()));
}

// Where a key lies: its bucket and its index in that bucket's vector.
struct place {
    // Valid until the dictionary next changes: growth moves entries to other buckets, and an erase
    // shifts the indexes behind it.
    std::size_t bucket;
    std::size_t index;
};

// Walks the key's chain from its first entry; hashes are compared first and
// keys only on equal hashes.
template <class Keys, class Dict, class Probe>
std::optional<place> find_key(const Dict& dict, const Probe& key, std::int64_t hash) {
    const std::size_t b = bucket_of(dict, hash);
    const auto& chain = dict.hash_entries[b];
    // The index is tested and then lowered, so the body sees size-1 down to 0 and an empty chain
    // is skipped without the unsigned index wrapping below zero.
    for (std::size_t k = chain.size(); k-- > 0;) {
        if (chain[k].hash == hash && Keys::equal(key, chain[k].key)) return place{b, k};
    }
    return std::nullopt;
}

// Doubles the bucket table, moving every entry, bucket by bucket and each
// chain first to last, to the front of its new chain.
template <class Dict>
void change_volume(Dict& dict, std::size_t new_size) {
    using bucket = typename decltype(dict.hash_entries)::value_type;
    std::vector<bucket> fresh(new_size);
    const std::int64_t size_before = dict.dict_size;
    std::int64_t count = 0;
    for (auto& chain : dict.hash_entries) {
        // Entries of one old chain that land together again end up in reverse order, because each
        // is pushed in front of the one before. The order in which items are listed can therefore
        // change when the table grows.
        for (auto k = chain.size(); k-- > 0;) {
            auto& entry = chain[k];
            // The stored hash is reused, so no key is hashed again. With 4 buckets, hashes 5 and 9
            // share bucket 1; with 8, 5 goes to bucket 5 and 9 to bucket 1.
            fresh[static_cast<std::size_t>(entry.hash % static_cast<std::int64_t>(new_size))].push_back(
                std::move(entry));
            ++count;
        }
    }
    dict.hash_entries = std::move(fresh);
    dict.dict_size = count;
    // Compares the entries actually moved with the running count kept by set_key and delete_key,
    // so a count that has drifted stops here.
    if (count != size_before) container_stop("change_volume", "ERROR: somehow old and new have different sizes");
}

template <class Keys, class Dict, class Probe, class StoredKey, class StoredVal>
void set_key(Dict& dict, const Probe& key, StoredKey&& stored_key, StoredVal&& val) {
    const std::int64_t hash = Keys::hash(key);
    if (auto at = find_key<Keys>(dict, key, hash)) {
        // Just the value is replaced and the stored key stays. Setting "ABC" after "abc" keeps the
        // spelling "abc", and neither the size nor the entry's position changes.
        dict.hash_entries[at->bucket][at->index].val = std::forward<StoredVal>(val);
        return;
    }
    const auto n = static_cast<std::int64_t>(dict.hash_entries.size());
    // The load is tested before the new entry is counted, and an overwrite has already returned,
    // so it cannot trigger growth. Once doubling would pass dict_max_buckets the table keeps its
    // size and the chains simply get longer.
    if (static_cast<double>(dict.dict_size) / static_cast<double>(n) > dict_max_load &&
        2 * n <= dict_max_buckets) {
        change_volume(dict, static_cast<std::size_t>(2 * n));
    }
    // The bucket is worked out here, after any growth, because the table size that fixes it may
    // just have doubled.
    dict.hash_entries[bucket_of(dict, hash)].push_back(
        {std::forward<StoredKey>(stored_key), std::forward<StoredVal>(val), hash});
    ++dict.dict_size;
}

template <class Keys, class Dict, class Probe>
void delete_key(Dict& dict, const Probe& key) {
    if (auto at = find_key<Keys>(dict, key, Keys::hash(key))) {
        auto& chain = dict.hash_entries[at->bucket];
        // erase closes the gap and keeps the order of the remaining entries. Deleting a key that
        // is absent does nothing, and the table does not shrink.
        chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(at->index));
        --dict.dict_size;
    }
}

// Calls visit(entry) for every entry in bucket order, each chain first to last.
template <class Dict, class Visit>
void for_each_entry(const Dict& dict, Visit visit) {
    for (const auto& chain : dict.hash_entries) {
        for (auto k = chain.size(); k-- > 0;) visit(chain[k]);
    }
}

template <class Dict>
void destroy_dict(Dict& dict) {
    if (dict.hash_entries.empty()) {
        // Destroying an absent dictionary, a second destroy included, is reported and not a stop.
        zv_to_out_1("t", 0,
                    str("Check the code. Tried to destroy " + dict.dict_name.chars() + " but it did not exist"));
        return;
    }
    dict.hash_entries.clear();
    dict.hash_entries.shrink_to_fit();
    dict.dict_size = 0;
    dict.dict_name = str();
}

template <class Dict>
void create_table(Dict& dict, int volume, std::string_view dname) {
    // At least one bucket is made, so a volume of 0 or less still gives a table that require_table
    // accepts and bucket_of can divide by.
    dict.hash_entries.resize(static_cast<std::size_t>(std::max(volume, 1)));
    dict.dict_size = 0;
    dict.dict_name = str(dname);
}

}  // namespace

// ---------------------------------------------------------------------------
// dict_str_int
// ---------------------------------------------------------------------------

dict_str_int create_dict_str_int(int volume, std::string_view dname) {
    dict_str_int dict;
    create_table(dict, volume, dname);
    return dict;
}

void dict_str_int_set(dict_str_int& dict, const str& key, std::int32_t val) {
    require_table(dict, "dict_str_int_set");
    // The key is passed twice: as the probe for the search, and as a copy that the table takes
    // over if the key is new.
    set_key<str_keys>(dict, key, str(key), val);
}

std::int32_t dict_str_int_get(const dict_str_int& dict, const str& key, std::optional<std::int32_t> default_val) {
    require_table(dict, "dict_str_int_get");
    if (auto at = find_key<str_keys>(dict, key, str_keys::hash(key))) {
        return dict.hash_entries[at->bucket][at->index].val;
    }
    // The default is returned without being stored, so a later haskey for the same key is still
    // false.
    if (default_val) return *default_val;
    free_format_line().text("KEY ERROR: ").text(key.chars()).write();
    container_stop("dict_str_int_get", missing_key_text);
}

bool dict_str_int_haskey(const dict_str_int& dict, const str& key) {
    require_table(dict, "dict_str_int_haskey");
    return find_key<str_keys>(dict, key, str_keys::hash(key)).has_value();
}

void dict_str_int_del(dict_str_int& dict, const str& key) {
    require_table(dict, "dict_str_int_del");
    delete_key<str_keys>(dict, key);
}

// Needs no table: after a destroy it gives 0.
std::int64_t dict_str_int_size(const dict_str_int& dict) { return dict.dict_size; }

std::vector<str_int_key_val> dict_str_int_items(const dict_str_int& dict) {
    require_table(dict, "dict_str_int_items");
    std::vector<str_int_key_val> pairs;
    pairs.reserve(static_cast<std::size_t>(dict.dict_size));
    // Pairs are copies, listed by bucket and, within a bucket, latest added first until a growth
    // reorders them. They stay valid when the dictionary changes afterwards.
    for_each_entry(dict, [&](const auto& entry) { pairs.push_back({entry.key, entry.val}); });
    return pairs;
}

void dict_str_int_destroy(dict_str_int& dict) { destroy_dict(dict); }

// ---------------------------------------------------------------------------
// dict_ivec_ivec
// ---------------------------------------------------------------------------

dict_ivec_ivec create_dict_ivec_ivec(int keydim, int valdim, int volume, std::string_view dname) {
    dict_ivec_ivec dict;
    create_table(dict, volume, dname);
    dict.key_dim = keydim;
    dict.val_dim = valdim;
    return dict;
}

void dict_ivec_ivec_set(dict_ivec_ivec& dict, std::span<const std::int32_t> key, std::span<const std::int32_t> val) {
    require_table(dict, "dict_ivec_ivec_set");
    // The vectors are stored at the length given, without a check against key_dim or val_dim; the
    // value's length is first tested when it is read.
    set_key<ivec_keys>(dict, key, ivec(key.begin(), key.end()), ivec(val.begin(), val.end()));
}

ivec dict_ivec_ivec_get(const dict_ivec_ivec& dict, std::span<const std::int32_t> key,
                        std::optional<std::int32_t> default_val) {
    require_table(dict, "dict_ivec_ivec_get");
    // A negative val_dim counts as 0, which gives an empty result.
    const auto val_dim = static_cast<std::size_t>(std::max(dict.val_dim, 0));
    if (auto at = find_key<ivec_keys>(dict, key, ivec_keys::hash(key))) {
        const ivec& stored = dict.hash_entries[at->bucket][at->index].val;
        // A value set shorter than val_dim cannot give val_dim elements.
        if (stored.size() < val_dim) container_stop("dict_ivec_ivec_get", "E-Stored value shorter than VAL_DIM");
        // A longer stored value is cut: with val_dim 2, a stored {7, 8, 9} is returned as {7, 8}.
        return ivec(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(val_dim));
    }
    if (default_val) return ivec(val_dim, *default_val);
    free_format_line line;
    line.text("KEY ERROR: ");
    // The whole missing key goes on one line, written before the stop so that the report shows
    // which key failed.
    for (std::int32_t e : key) line.int4(e);
    line.write();
    container_stop("dict_ivec_ivec_get", missing_key_text);
}

bool dict_ivec_ivec_haskey(const dict_ivec_ivec& dict, std::span<const std::int32_t> key) {
    require_table(dict, "dict_ivec_ivec_haskey");
    return find_key<ivec_keys>(dict, key, ivec_keys::hash(key)).has_value();
}

void dict_ivec_ivec_del(dict_ivec_ivec& dict, std::span<const std::int32_t> key) {
    require_table(dict, "dict_ivec_ivec_del");
    delete_key<ivec_keys>(dict, key);
}

std::int64_t dict_ivec_ivec_size(const dict_ivec_ivec& dict) { return dict.dict_size; }

std::vector<ivec_ivec_key_val> dict_ivec_ivec_items(const dict_ivec_ivec& dict) {
    require_table(dict, "dict_ivec_ivec_items");
    // Unlike dict_str_int_items, this also writes the number of entries to the output on each
    // call.
    free_format_line().int8(dict.dict_size).write();
    std::vector<ivec_ivec_key_val> pairs;
    pairs.reserve(static_cast<std::size_t>(dict.dict_size));
    for_each_entry(dict, [&](const auto& entry) { pairs.push_back({entry.key, entry.val}); });
    return pairs;
}

void dict_ivec_ivec_destroy(dict_ivec_ivec& dict) { destroy_dict(dict); }

}  // namespace base
