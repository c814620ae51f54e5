// Header objects, their dictionaries and the data container.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/cell_blocks.h"
#include "base/hash.h"
#include "base/run_state.h"
#include "headers/har_files.h"
#include "headers/header_objects.h"
#include "tests/base/run_capture.h"

namespace {

using headers::header_info_ref;

// Fixture for the cases that capture the end of a run, set run-wide policy or change the thread
// count. The plain TESTs in this file do none of that.
class Objects : public run_capture::RunTest {};

// Copies the keys into standard strings in the order given, so that one comparison checks both the
// keys and their order.
std::vector<std::string> texts(const std::vector<base::str>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back(k.chars());
    return out;
}

TEST(OrderedDict, KeepsInsertionOrderThroughReplaceAndDelete) {
    // The third argument picks the order of keys(): true gives insertion order, false (as in the
    // next test) gives bucket order.
    headers::dict_str_header_info d(20, "T", true);
    auto a = std::make_shared<headers::header_info>(), b = std::make_shared<headers::header_info>();
    d.set(base::str("B"), a);
    d.set(base::str("A"), a);
    d.set(base::str("C"), a);
    d.set(base::str("a"), b);  // the same key, case aside: keeps its place, drops the old value
    EXPECT_EQ(texts(d.keys()), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(d.get(base::str("A")), b);
    // One count for the local pointer and one each for the entries B and C. Replacing the value
    // under A must release its share; otherwise the count would still be 4.
    EXPECT_EQ(a.use_count(), 3);
    // Each deletion takes the entry that is first at that moment, and the last one empties the
    // dictionary. Setting D afterwards shows that an emptied dictionary starts a new order with
    // nothing left over from the old one.
    d.del(base::str("B"));
    d.del(base::str("A"));
    d.del(base::str("C"));
    EXPECT_EQ(d.size(), 0);
    d.set(base::str("D"), a);
    EXPECT_EQ(texts(d.keys()), (std::vector<std::string>{"D"}));
    // A key that is not there gives a null reference; it neither adds an entry nor ends the run.
    EXPECT_FALSE(d.get(base::str("missing")));
}

TEST(UnorderedDict, GivesKeysInBucketOrderAndDoublesAtTheLoadBound) {
    headers::dict_str_header_info d(25, "T", false);
    std::vector<std::string> keys;
    for (int i = 1; i <= 18; ++i) {
        keys.push_back("K" + std::to_string(i));
        d.set(base::str(keys.back()), std::make_shared<headers::header_info>());
        // The 18th key triggers the growth: 17 keys in 25 buckets is a load of 0.68, 18 would be
        // 0.72. If the bound or the growth factor changes, both this line and the model below have
        // to follow.
        EXPECT_EQ(d.buckets(), i < 18 ? 25u : 50u) << i;
    }
    // Expected order by the rule: 17 keys into 25 buckets, each at the head
    // of its chain; the move to 50 buckets walks the old chains from their
    // heads; then the 18th key; keys come out bucket by bucket, heads first.
    const auto hash = [](const std::string& k) { return base::joaat_hash_str(std::string_view(k)); };
    // An independent model of the chains, one vector per bucket with the head at index 0. It stops
    // at 17 keys because the table moves before the 18th goes in.
    std::vector<std::vector<std::string>> b25(25);
    for (std::size_t i = 0; i < 17; ++i) {
        auto& c = b25[static_cast<std::size_t>(hash(keys[i]) % 25)];
        c.insert(c.begin(), keys[i]);
    }
    std::vector<std::vector<std::string>> b50(50);
    // Walking a chain from its head and inserting at the head of the new one turns round the order
    // of keys that stay together. As 50 is twice 25, a key from old bucket 7 can land only in 7 or
    // 32, so no new chain mixes keys of two old ones.
    for (const auto& chain : b25) {
        for (const auto& k : chain) {
            auto& c = b50[static_cast<std::size_t>(hash(k) % 50)];
            c.insert(c.begin(), k);
        }
    }
    // K18 goes in after the move and so heads its chain. Inserted before the move, it would have
    // been turned round with the others and could come out in another place.
    auto& c18 = b50[static_cast<std::size_t>(hash(keys[17]) % 50)];
    c18.insert(c18.begin(), keys[17]);
    std::vector<std::string> expect;
    for (const auto& chain : b50) expect.insert(expect.end(), chain.begin(), chain.end());
    EXPECT_EQ(texts(d.keys()), expect);
}

TEST(HeaderObjects, FreshObjectsAndGenericKeys) {
    headers::header_index_ref h;
    headers::header_index_init(h);
    EXPECT_EQ(h->headerversion, 1);
    EXPECT_EQ(h->nsubhead, 0);
    // The references start out null; add_generic_subheader fills in both the object and the key it
    // was stored under.
    std::vector<header_info_ref> held(3);
    std::vector<std::string> keys;
    for (auto& s : held) {
        base::str k;
        headers::add_generic_subheader(*h, s, k);
        keys.push_back(k.chars());
        // The object is shared, not copied: one count is held here and one by the header's
        // dictionary. That is why the roles set through held below are seen by the search.
        EXPECT_EQ(s.use_count(), 2);
    }
    // Generated keys are running numbers from 1, padded with zeros to four digits.
    EXPECT_EQ(keys, (std::vector<std::string>{"0001", "0002", "0003"}));
    EXPECT_EQ(held[0]->pos, -1);
    EXPECT_EQ(held[0]->transfer_type, 't');
    EXPECT_EQ(held[0]->onfile_storage, "    ");
    held[0]->role = base::str("ElementInd");
    held[1]->role = base::str("ElAddress");
    base::list_str friends = base::create_list_str(4, "F");
    base::list_str_append(friends, base::str("0001"));
    base::list_str_append(friends, base::str("0002"));
    header_info_ref found;
    base::str key;
    // The search goes by the role of the objects behind the friend keys, not by the keys
    // themselves. 0001 has the role ElementInd, so the result is 0002 with its object.
    headers::get_header_friend_by_role(*h, friends, base::str("ElAddress"), found, key);
    EXPECT_EQ(found, held[1]);
    EXPECT_EQ(key.chars(), "0002");
    // found and key still hold the previous result here, so this also shows that a search without
    // a match clears both of them.
    headers::get_header_friend_by_role(*h, friends, base::str("SymName"), found, key);
    EXPECT_FALSE(found);
    EXPECT_EQ(key.chars(), "");
    headers::header_index_release(h);
    EXPECT_EQ(held[2].use_count(), 1);  // the header's dictionary let go
}

// Extents of one are dropped from both shapes and the rest must agree in number, order and value.
// So {3, 1, 4} matches {3, 4}, and {} matches {1}, since nothing remains of either. {2, 6} against
// {3, 4} fails although both hold 12 elements: an equal count is not enough.
TEST(HeaderObjects, ShapeMatchingPassesOverOnes) {
    struct Case {
        std::vector<std::int32_t> onfile, memory;
        bool match;
    };
    const Case cases[] = {
        {{3, 1, 4}, {3, 4}, true}, {{5}, {1, 5}, true}, {{3, 4}, {4, 3}, false},
        {{2, 6}, {3, 4}, false},   {{2, 3}, {3, 2}, false}, {{}, {1}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(headers::shapes_match(c.onfile, c.memory), c.match);
}

TEST_F(Objects, MismatchedShapeIsAUserErrorWithThreeLines) {
    header_info_ref h;
    headers::set_header_info(h, {});
    // Both shapes hold 20 elements, so the array is large enough and the order of the extents
    // alone causes the refusal. The shape on file has to be set before the data, as it is what the
    // data is compared with.
    h->onfile_dim = std::vector<std::int32_t>{5, 4};
    std::vector<float> v(20);
    headers::set_data_args a;
    a.array = std::span<float>(v);
    a.data_dim = std::vector<std::int32_t>{4, 5};
    const auto out = run_capture::capture([&] { headers::set_header_data(h, false, a); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Mismatch between on file dimensions and coefficient dimensions");
    // Guards the indexing below; the first line of the report is left unchecked.
    ASSERT_GE(out.terminal.size(), 3u);
    EXPECT_EQ(out.terminal[1], "    Dimensions on file       : 5 x 4");
    EXPECT_EQ(out.terminal[2], "    Dimensions of coefficient: 4 x 5");
}

// Sparsity is the share of zeros: 3 non-zeros in 10 give 0.7 and the mark, 7 give 0.3 and no mark.
// With the policy off, the sparsity is still computed but the mark stays false.
TEST_F(Objects, SparseMarkFollowsSparsityAndPolicy) {
    struct Case {
        int nonzeros;
        bool writesparse;
        bool sparse;
        float sparsity;
    };
    for (const Case& c : {Case{3, true, true, 0.7f}, Case{7, true, false, 0.3f}, Case{3, false, false, 0.7f}}) {
        // Has to be set before set_header_data, which decides on the mark.
        base::zvbas1_variables.writesparseha = c.writesparse;
        std::vector<float> v(10, 0.0f);
        for (int k = 0; k < c.nonzeros; ++k) v[static_cast<std::size_t>(k)] = 1.0f;
        header_info_ref h;
        headers::set_header_info(h, {});
        headers::set_data_args a;
        a.array = std::span<float>(v);
        a.data_dim = std::vector<std::int32_t>{10};
        headers::set_header_data(h, true, a);
        EXPECT_EQ(h->issparse, c.sparse);
        EXPECT_FLOAT_EQ(h->in_data.sparsity, c.sparsity);
        // No shape on file was given here, and after the call it equals the shape of the data.
        EXPECT_EQ(*h->onfile_dim, (std::vector<std::int32_t>{10}));
    }
}

// Reals count as non-zero exactly when v != 0: both zeros are zero, a NaN,
// an infinity and the least subnormal are not. The counts of runs too short
// for a whole group of values, of runs with a tail past the last group, and
// of runs long enough to be counted in parts on several threads agree with
// a count value by value.
template <class Real>
void expect_counts_of_reals() {
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    // Four of the eight entries count as non-zero: the NaN, the infinity, the subnormal and -1.
    // The negative zero differs from zero in its bits, so a count that compared bits would get it
    // wrong.
    const Real specials[] = {0, -Real{0}, nan, std::numeric_limits<Real>::infinity(),
                             std::numeric_limits<Real>::denorm_min(), -1, 0, 0};
    base::set_cell_block_threads(4);
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{7},
                                std::size_t{17}, (std::size_t{1} << 20) + 13, (std::size_t{3} << 19) + 5}) {
        SCOPED_TRACE(n);
        std::vector<Real> v(n);
        std::int64_t expected = 0;
        for (std::size_t k = 0; k < n; ++k) {
            // The index runs 0, 7, 6, 5, 4, 4, 3, 2, 1, 0 and then repeats every ten elements. Ten
            // is no multiple of four or eight, so successive groups of such a size see different
            // mixtures of values.
            v[k] = specials[(k * 7 + k / 5) % std::size(specials)];
            if (v[k] != 0) ++expected;
        }
        headers::data_container c;
        headers::set_data_args a;
        a.array = std::span<Real>(v);
        a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(n)};
        headers::set_data(c, a);
        headers::compute_data_sparsity(c);
        EXPECT_EQ(c.nnon_zero, expected);
    }
    // The thread count outlives this function, so the starting value is put back for whatever runs
    // next.
    base::set_cell_block_threads(base::cell_block_start_threads());
}

TEST_F(Objects, ContainerCountsNonZeroRealsOfEveryLength) {
    expect_counts_of_reals<float>();
    expect_counts_of_reals<double>();
}

// A long set of names, counted in parts on several threads, gives the count
// of the names that are not empty and the length of the longest, wherever
// in the set it stands.
TEST_F(Objects, ContainerCountsTheNamesOfALongSet) {
    constexpr std::size_t n = (std::size_t{3} << 15) + 7;
    base::set_cell_block_threads(4);
    for (const std::size_t longest_at : {std::size_t{0}, n / 2, n - 1}) {
        SCOPED_TRACE(longest_at);
        std::vector<base::str> names(n);
        std::int64_t nonempty = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (k % 3 == 0) continue;
            // At most four characters long ("c999"), so the 16-character name placed below is the
            // longest wherever it stands.
            names[k] = base::str("c" + std::to_string(k % 1000));
            ++nonempty;
        }
        names[longest_at] = base::str("the_longest_name");
        // A position divisible by three was left empty by the loop, so the long name adds one to
        // the count. This holds for 0, 49155 and 98310, the three positions used; any other
        // position would replace a name already counted.
        if (longest_at % 3 == 0) ++nonempty;
        headers::data_container c;
        headers::set_data_args a;
        a.array = std::span<base::str>(names);
        a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(n)};
        headers::set_data(c, a);
        headers::compute_data_sparsity(c);
        EXPECT_EQ(c.nnon_zero, nonempty);
        EXPECT_EQ(c.c_len, 16);
    }
    base::set_cell_block_threads(base::cell_block_start_threads());
}

TEST_F(Objects, ContainerCountsStringsAndCopiesOwnData) {
    // A string counts whichever of its characters is not blank.
    std::string chars = "ab   " "     " "xyz  " "    q";
    headers::data_container c;
    headers::set_data_args a;
    a.array = std::span<char>(chars.data(), chars.size());
    a.data_dim = std::vector<std::int32_t>{4};
    // Plain characters carry no string length of their own, so it must be given: 20 characters at
    // 5 each make the 4 strings of data_dim. The last, "    q", counts although it begins with
    // blanks.
    a.c_len = 5;
    headers::set_data(c, a);
    headers::compute_data_sparsity(c);
    EXPECT_EQ(c.nnon_zero, 3);
    EXPECT_FLOAT_EQ(c.sparsity, 1.0f - 3.0f / 4.0f);
    EXPECT_EQ(c.c_len, 5);

    std::vector<base::str> strs = {base::str("ab"), base::str(""), base::str("xyz")};
    headers::data_container s;
    headers::set_data_args b;
    b.array = std::span<base::str>(strs);
    b.data_dim = std::vector<std::int32_t>{3};
    headers::set_data(s, b);
    headers::compute_data_sparsity(s);
    EXPECT_EQ(s.nnon_zero, 2);
    // No length was passed for these strings; the container finds the longest itself, here "xyz".
    EXPECT_EQ(s.c_len, 3);

    // Strings walked in one run (the whole 2 x 3 array) and with breaks (its
    // first row, elements 1, 3 and 5) count the same way.
    std::vector<base::str> grid = {base::str("ab"), base::str(""),      base::str(""),
                                   base::str("x"),  base::str("long1"), base::str("")};
    // Start positions count from 1, and the first dimension varies fastest. A count of {1, 3} from
    // {1, 1} therefore takes every second element: "ab", "" and "long1".
    const std::int32_t dims[] = {2, 3}, start[] = {1, 1}, whole[] = {2, 3}, row[] = {1, 3};
    struct Walk {
        const std::int32_t* count;
        std::int64_t nonblank;
        float cells;
    };
    for (const Walk& w : {Walk{whole, 3, 6.0f}, Walk{row, 2, 3.0f}}) {
        headers::indexer_ref ix;
        headers::indexer_init(ix, dims, start, std::span<const std::int32_t>(w.count, 2));
        headers::data_container g;
        headers::set_data_args ga;
        ga.array = std::span<base::str>(grid);
        ga.index = ix;
        headers::set_data(g, ga);
        headers::compute_data_sparsity(g);
        EXPECT_EQ(g.nnon_zero, w.nonblank);
        EXPECT_EQ(g.c_len, 5);
        // The share is taken of the cells walked, not of the whole array: the row gives 1 - 2/3,
        // where dividing by all six cells would give 1 - 2/6.
        EXPECT_FLOAT_EQ(g.sparsity, 1.0f - static_cast<float>(w.nonblank) / w.cells);
    }

    std::vector<std::int32_t> iv = {1, 0, 3, 0, 5, 6};
    headers::data_container src, copy;
    headers::set_data_args ia;
    ia.array = std::span<std::int32_t>(iv);
    ia.data_dim = std::vector<std::int32_t>{2, 3};
    headers::set_data(src, ia);
    // Computed before the copy, so that there is a sparsity for the copy to carry over.
    headers::compute_data_sparsity(src);
    headers::copy_data_if_possible(src, copy);
    // src only views iv, so this write changes what src sees. The copy must still read 1, which
    // proves that it has storage of its own.
    iv[0] = 99;
    EXPECT_TRUE(copy.should_release);
    EXPECT_EQ(copy.view<std::int32_t>()[0], 1);
    EXPECT_EQ(*copy.data_dim, (std::vector<std::int32_t>{2, 3}));
    EXPECT_FLOAT_EQ(copy.sparsity, src.sparsity);
    // The copy has an indexer of its own as well, so the two containers do not share one.
    EXPECT_NE(copy.index, src.index);
}

TEST_F(Objects, ContainerRefusesBadArguments) {
    struct Case {
        const char* message;
        // Fills in one bad combination of arguments. The arrays below are static so that these
        // lambdas can use them without a capture and the spans stay valid.
        std::function<void(headers::set_data_args&)> make;
    };
    static std::vector<float> small(3);
    static std::string chars(16, ' ');
    const Case cases[] = {
        {"E-Character data needs character length as additional input",
         [](headers::set_data_args& a) { a.array = std::span<char>(chars.data(), chars.size()); a.data_dim = std::vector<std::int32_t>{2}; }},
        {"E-Need either index or data_dim", [](headers::set_data_args& a) { a.array = std::span<float>(small); }},
        {"E-index and data_dim mutally exclusive",
         [](headers::set_data_args& a) { a.data_dim = std::vector<std::int32_t>{3}; a.index = headers::make_full_indexer(std::vector<std::int32_t>{3}); }},
        {"E-Array smaller than the data it is to hold",
         [](headers::set_data_args& a) { a.array = std::span<float>(small); a.data_dim = std::vector<std::int32_t>{2, 2}; }},
    };
    for (const Case& c : cases) {
        // Each case ends the run, so the run state is reset before the next one starts.
        run_capture::reset_run();
        headers::data_container dc;
        headers::set_data_args a;
        c.make(a);
        const auto out = run_capture::capture([&] { headers::set_data(dc, a); });
        ASSERT_TRUE(out.end) << c.message;
        // Bad arguments from the calling code end with 4, unlike the 1 of the mismatched shape
        // above.
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.end->message, c.message);
    }
}

TEST(GeneratedNames, FollowTheCountOfHeadersBefore) {
    struct Case {
        std::int64_t n;
        int c1, c2, c3;
    };
    // After the X come three digits in base 100, highest first, each stored as 128 plus its value.
    // 12345 splits into 1, 23 and 45 and gives 129, 151 and 173; 123 gives 0, 1 and 23.
    for (const Case& c : {Case{0, 128, 128, 128}, Case{123, 128, 129, 151}, Case{12345, 129, 151, 173}}) {
        const std::string g = headers::generated_header_name(c.n);
        ASSERT_EQ(g.size(), 4u);
        EXPECT_EQ(g[0], 'X');
        // The bytes are above 127 and would compare as negative numbers where char is signed,
        // hence the cast.
        EXPECT_EQ(static_cast<unsigned char>(g[1]), c.c1);
        EXPECT_EQ(static_cast<unsigned char>(g[2]), c.c2);
        EXPECT_EQ(static_cast<unsigned char>(g[3]), c.c3);
    }
}

}  // namespace
