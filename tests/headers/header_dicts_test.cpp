// The named routines of the three dictionaries of header objects: the
// precomputed hash they accept and pass on, the order extend adds keys in,
// and the counts of holders and values.
#include <gtest/gtest.h>

#include "base/hash.h"
#include "headers/header_objects.h"
#include "tests/base/run_capture.h"

namespace {

using headers::header_info;
using headers::header_info_ref;

class NamedDicts : public run_capture::RunTest {};

std::vector<std::string> texts(const std::vector<base::str>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back(k.chars());
    return out;
}

std::int64_t hash_of(std::string_view key) { return base::joaat_hash_str(key); }

TEST_F(NamedDicts, PrecomputedHashIsUsedInsteadOfHashingAndExtendPassesItOn) {
    headers::dict_str_header_info_ref d;
    headers::dict_str_header_info_init(d, 14, "HinfoDict");
    auto a = std::make_shared<header_info>(), b = std::make_shared<header_info>();
    auto c = std::make_shared<header_info>();

    // The key's own hash, given or not, finds the same entry; letters A to Z
    // hash alike in either case.
    headers::dict_str_header_info_set(d, base::str("Alpha"), a);
    headers::dict_str_header_info_set(d, base::str("Beta"), b, hash_of("beta"));
    header_info_ref got;
    headers::dict_str_header_info_get(d, base::str("ALPHA"), got, hash_of("Alpha"));
    EXPECT_EQ(got, a);
    headers::dict_str_header_info_get(d, base::str("beta"), got);
    EXPECT_EQ(got, b);
    EXPECT_TRUE(headers::dict_str_header_info_haskey(d, base::str("Beta"), hash_of("BETA")));

    // A given hash is taken as it is: the key is found under it, not under
    // its own hash.
    const std::int64_t other = hash_of("Gamma") + 1;
    headers::dict_str_header_info_set(d, base::str("Gamma"), c, other);
    EXPECT_TRUE(headers::dict_str_header_info_haskey(d, base::str("Gamma"), other));
    EXPECT_FALSE(headers::dict_str_header_info_haskey(d, base::str("Gamma")));
    headers::dict_str_header_info_get(d, base::str("Gamma"), got);
    EXPECT_FALSE(got);  // a missing key: no reference, no message
    EXPECT_EQ(headers::dict_str_header_info_size(d), 3);

    // extend hands each entry's stored hash on instead of hashing again.
    headers::dict_str_header_info_ref e;
    headers::dict_str_header_info_init(e, 5, "Other", true);
    headers::dict_str_header_info_extend(e, d);
    EXPECT_EQ(headers::dict_str_header_info_size(e), 3);
    headers::dict_str_header_info_get(e, base::str("Gamma"), got, other);
    EXPECT_EQ(got, c);
    EXPECT_FALSE(headers::dict_str_header_info_haskey(e, base::str("Gamma")));
    EXPECT_TRUE(headers::dict_str_header_info_haskey(e, base::str("alpha")));
}

TEST_F(NamedDicts, ExtendAddsNewKeysInTheOtherDictionarysBucketOrder) {
    headers::dict_str_header_index_ref in, add;
    headers::dict_str_header_index_init(in, 20, "HINDEX", true);
    headers::dict_str_header_index_init(add);  // 25 buckets, not ordered
    auto first = std::make_shared<headers::header_index>(), second = std::make_shared<headers::header_index>();
    headers::dict_str_header_index_set(in, base::str("K3"), first);
    const std::vector<std::string> keys = {"K1", "K2", "K3", "K4", "K5", "K6", "K7"};
    for (const auto& k : keys) headers::dict_str_header_index_set(add, base::str(k), second);
    headers::dict_str_header_index_extend(in, add);

    // Bucket order of the other dictionary: bucket (hash mod 25) + 1, each
    // chain newest first; K3 keeps its place and takes the other's value.
    std::vector<std::vector<std::string>> buckets(25);
    for (const auto& k : keys) {
        auto& chain = buckets[static_cast<std::size_t>(hash_of(k) % 25)];
        chain.insert(chain.begin(), k);
    }
    std::vector<std::string> expect = {"K3"};
    for (const auto& chain : buckets) {
        for (const auto& k : chain) {
            if (k != "K3") expect.push_back(k);
        }
    }
    std::vector<base::str> got;
    headers::dict_str_header_index_keys(in, got);
    EXPECT_EQ(texts(got), expect);
    headers::header_index_ref k3;
    headers::dict_str_header_index_get(in, base::str("K3"), k3);
    EXPECT_EQ(k3, second);
}

TEST_F(NamedDicts, HoldersAndValuesAreCountedAndReleasedOnce) {
    auto v = std::make_shared<header_info>();
    headers::dict_str_header_info_ref d;
    headers::dict_str_header_info_init(d, 14, "HinfoDict");
    headers::dict_str_header_info_set(d, base::str("A"), v);
    headers::dict_str_header_info_set(d, base::str("B"), v);
    EXPECT_EQ(v.use_count(), 3);

    // items raises each value's count, items_release lowers it again.
    std::vector<headers::str_header_info_key_val> pairs;
    headers::dict_str_header_info_items(d, pairs);
    EXPECT_EQ(pairs.size(), 2u);
    EXPECT_EQ(v.use_count(), 5);
    headers::dict_str_header_info_items_release(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(v.use_count(), 3);

    // The file index holds the header dictionary; a second holder retains it.
    headers::dict_str_header_index_ref files_dict_of_unit;
    headers::dict_str_header_index_init(files_dict_of_unit, 20, "HINDEX", true);
    auto hindex = std::make_shared<headers::header_index>();
    hindex->hinfo_dict = d;
    headers::dict_str_header_index_set(files_dict_of_unit, base::str("AB"), hindex);
    headers::dict_str_dict_str_header_index_ref all;
    headers::dict_str_dict_str_header_index_init(all);
    headers::dict_str_dict_str_header_index_set(all, base::str("unit 20"), files_dict_of_unit);
    headers::dict_str_header_index_ref holder;
    headers::dict_str_header_index_retain(holder, files_dict_of_unit);
    headers::dict_str_header_index_retain(holder, files_dict_of_unit);  // already held: unchanged
    EXPECT_EQ(files_dict_of_unit.use_count(), 3);
    headers::dict_str_header_index_release(holder);
    EXPECT_FALSE(holder);
    EXPECT_EQ(files_dict_of_unit.use_count(), 2);

    // Clear keeps the name, the buckets and the holders.
    headers::dict_str_header_info_ref other_holder;
    headers::dict_str_header_info_retain(other_holder, d);
    const std::size_t buckets = d->buckets();
    headers::dict_str_header_info_clear(other_holder);
    EXPECT_EQ(headers::dict_str_header_info_size(d), 0);
    EXPECT_EQ(d->buckets(), buckets);
    EXPECT_EQ(d->dict_name.chars(), "HinfoDict");
    EXPECT_EQ(v.use_count(), 1);

    // Destroy releases the values and lets go of this handle; the other
    // holder keeps a usable, empty dictionary.
    headers::dict_str_header_info_set(d, base::str("C"), v);
    headers::dict_str_header_info_destroy(other_holder);
    EXPECT_FALSE(other_holder);
    EXPECT_EQ(v.use_count(), 1);
    EXPECT_EQ(headers::dict_str_header_info_size(d), 0);

    // Releasing the last holders destroys every dictionary down the chain.
    headers::dict_str_header_info_set(d, base::str("D"), v);
    hindex.reset();
    d.reset();
    files_dict_of_unit.reset();
    EXPECT_EQ(v.use_count(), 2);
    headers::dict_str_dict_str_header_index_release(all);
    EXPECT_EQ(v.use_count(), 1);
}

TEST_F(NamedDicts, MisuseOfAHandleWithoutADictionary) {
    headers::dict_str_header_info_ref none;
    // clear and destroy only say so.
    const auto cleared = run_capture::capture([&] {
        headers::dict_str_header_info_clear(none);
        headers::dict_str_header_info_destroy(none);
    });
    EXPECT_FALSE(cleared.end);
    const std::string said = " Check the code. Tried to destroy  but it did not exist";
    EXPECT_EQ(cleared.terminal, (std::vector<std::string>{said, said}));

    // Everything else ends the run as a program error; so do keys into a
    // vector that already holds entries.
    headers::dict_str_header_info_ref d;
    headers::dict_str_header_info_init(d);
    struct misuse {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const misuse cases[] = {
        {"set", [&] { headers::dict_str_header_info_set(none, base::str("A"), nullptr); },
         "ERROR: dict is not initialized"},
        {"keys", [&] {
             std::vector<base::str> keys;
             headers::dict_str_header_info_keys(none, keys);
         },
         "ERROR: dict is not initialized"},
        {"extend", [&] { headers::dict_str_header_info_extend(d, none); }, "ERROR: dict is not initialized"},
        {"keys into a filled vector", [&] {
             std::vector<base::str> keys(1);
             headers::dict_str_header_info_keys(d, keys);
         },
         "ERROR: array to fill already holds entries"},
    };
    for (const misuse& m : cases) {
        SCOPED_TRACE(m.what);
        run_capture::reset_run();
        const auto out = run_capture::capture(m.call);
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.end->message, m.message);
    }
}

}  // namespace
