// Headers written and read back: every memory and file type pair, shapes of
// size 1 and with zero extents, headers of several megabytes, both versions
// and both storage forms.
#include <bit>
#include <limits>
#include <variant>

#include "base/run_state.h"
#include "har_test_support.h"
#include "headers/create_header_methods.h"
#include "files/unit_runtime.h"
#include "headers/har_data_write.h"

namespace {

using values = std::variant<std::vector<float>, std::vector<double>, std::vector<std::int32_t>, std::string,
                            std::vector<base::str>>;

// One row drives a write and a read back. Only header, memory, file, dims and mostly_zero shape
// what is written; version, dtype and sparse are expectations checked against the index after
// reading, so the library has to arrive at them by itself.
struct array_case {
    const char* header;
    // Picks the C++ type that holds the array: float, double, int32, one string of fixed-width
    // characters, or base::str elements.
    char memory;  // r d i c s
    char file;    // the type asked for
    std::vector<std::int32_t> dims;
    bool mostly_zero;
    int version;        // on file, as indexed
    const char* dtype;  // version-1 type code, or "03"
    bool sparse;        // stored sparse
};

// Characters per element of a 'c' array, which lies in one string: {2, 3} takes 6 * 6 = 36
// characters.
constexpr std::int32_t clen = 6;

// Product of the extents, so {2, 0, 3} gives 0 elements and an empty list would give 1.
std::int64_t count_of(const std::vector<std::int32_t>& d) {
    std::int64_t n = 1;
    for (auto e : d) n *= e;
    return n;
}

// With blank false, builds the data to write; with blank true, a destination of the same type and
// size, filled with zeros or '?'. Both must come from the same case, since the final comparison
// relies on equal type and length.
values make_values(const array_case& c, bool blank) {
    const std::int64_t n = count_of(c.dims);
    // Mostly zero: k = 1 gives 1.25, k = 6 gives 6.25, and the three or four elements between are
    // 0. Otherwise k = 0 gives 1.5. The quarters and halves are exact in a float even at the
    // largest sizes used here.
    const auto value = [&](std::int64_t k) { return c.mostly_zero ? (k % 5 == 1 ? k + 0.25 : 0.0) : k + 1.5; };
    switch (c.memory) {
        case 'r': {
            std::vector<float> v(static_cast<std::size_t>(n));
            for (std::int64_t k = 0; k < n && !blank; ++k) v[static_cast<std::size_t>(k)] = static_cast<float>(value(k));
            return v;
        }
        case 'd': {
            std::vector<double> v(static_cast<std::size_t>(n));
            // Thirds mostly have no exact float form (k = 1 gives 2.5 / 3), so a double array
            // stored as reals really loses digits.
            for (std::int64_t k = 0; k < n && !blank; ++k) v[static_cast<std::size_t>(k)] = value(k) / 3.0;
            return v;
        }
        case 'i': {
            std::vector<std::int32_t> v(static_cast<std::size_t>(n));
            // Times 4 removes the fraction: 1.25 becomes 5 and 1.5 becomes 6. The largest value,
            // 1200002 in IBIG, is still below 2^24, so integers written as reals come back exact.
            for (std::int64_t k = 0; k < n && !blank; ++k) v[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(value(k) * 4);
            return v;
        }
        case 'c': {
            std::string s(static_cast<std::size_t>(n * clen), blank ? '?' : ' ');
            for (std::int64_t k = 0; k < n && !blank; ++k) {
                // k % 100 keeps the label within three characters, and replacing three by three
                // leaves the string at n * clen. Element 7 becomes "e7" and four blanks.
                if (!c.mostly_zero || k % 5 == 1) s.replace(static_cast<std::size_t>(k * clen), 3, headers::fixed_width("e" + std::to_string(k % 100), 3));
            }
            return s;
        }
        default: {
            std::vector<base::str> v(static_cast<std::size_t>(n), base::str(blank ? "?" : ""));
            for (std::int64_t k = 0; k < n && !blank; ++k) {
                if (!c.mostly_zero || k % 5 == 1) v[static_cast<std::size_t>(k)] = base::str("name" + std::to_string(k));
            }
            return v;
        }
    }
}

// The result holds a span into v, not a copy, so v must stay alive and in place until the write or
// read that uses it is done.
headers::set_data_args args_for(values& v, const std::vector<std::int32_t>& dims) {
    headers::set_data_args a;
    a.data_dim = dims;
    std::visit(
        [&](auto& x) {
            using T = std::decay_t<decltype(x)>;
            // A string would also convert to a span of char; the separate branch is there because
            // characters need their element width passed along.
            if constexpr (std::is_same_v<T, std::string>) {
                a.array = std::span<char>(x.data(), x.size());
                a.c_len = clen;
            } else {
                a.array = std::span<typename T::value_type>(x);
            }
        },
        v);
    return a;
}

// A string read back from a 1C or version-3 block loses its trailing blanks
// in a str, and keeps its blank padding in characters.
const array_case cases[] = {
    {"R1", 'r', 'r', {10}, false, 1, "2R", false},
    {"R2", 'r', 'r', {3, 4}, false, 1, "2R", false},
    {"R3", 'r', 'r', {2, 3, 4}, false, 1, "RL", false},
    {"R3S", 'r', 'r', {2, 3, 4}, true, 1, "RL", true},
    {"R2S", 'r', 'r', {5, 4}, true, 1, "2R", false},
    {"R8", 'r', 'r', {2, 1, 2, 1, 1, 1, 1, 3}, false, 3, "03", false},
    {"R8S", 'r', 'r', {2, 1, 2, 1, 1, 1, 1, 3}, true, 3, "03", true},
    {"RONE", 'r', 'r', {1}, false, 1, "2R", false},
    {"R0", 'r', 'r', {0}, false, 1, "2R", false},
    {"R03", 'r', 'r', {0, 3}, false, 1, "2R", false},
    {"R203", 'r', 'r', {2, 0, 3}, false, 1, "RL", false},
    // Headers of several megabytes, which reach the file in pieces as they
    // are built, with smaller headers after them: in place (reals), gathered
    // (integers written as reals) and sparse.
    {"RBIG", 'r', 'r', {100, 100, 60}, false, 1, "RL", false},
    {"IBIG", 'i', 'r', {100, 100, 30}, false, 1, "RL", false},
    {"RBGS", 'r', 'r', {200, 100, 60}, true, 1, "RL", true},
    {"I1", 'i', 'i', {5}, false, 1, "2I", false},
    {"I2", 'i', 'i', {2, 3}, false, 1, "2I", false},
    {"I3", 'i', 'i', {2, 3, 2}, false, 1, "RL", false},
    {"I8", 'i', 'i', {2, 1, 1, 1, 1, 1, 1, 2}, false, 3, "03", false},
    {"I8S", 'i', 'i', {5, 1, 1, 1, 1, 1, 1, 2}, true, 3, "03", true},
    {"I0", 'i', 'i', {0}, false, 1, "2I", false},
    // An integer array kept as a version-1 real header reads back into
    // integers from "RL" (a "2R" header goes only into real arrays).
    {"IR", 'i', 'r', {2, 1, 2}, false, 1, "RL", false},
    {"D2", 'd', 'd', {4, 5}, false, 3, "03", false},
    {"D2S", 'd', 'd', {4, 5}, true, 3, "03", true},
    {"D0", 'd', 'd', {0}, false, 3, "03", false},
    {"DR", 'd', 'r', {3, 3}, false, 1, "2R", false},
    {"RD", 'r', 'd', {3, 3}, false, 3, "03", false},
    {"C1", 'c', 'c', {3}, false, 1, "1C", false},
    {"C0", 'c', 'c', {0}, false, 1, "1C", false},
    {"C2", 'c', 'c', {2, 3}, false, 3, "03", false},
    {"C2S", 'c', 'c', {4, 5}, true, 3, "03", true},
    {"S1", 's', 'c', {4}, false, 1, "1C", false},
    {"S2S", 's', 'c', {5, 2}, true, 3, "03", true},
    {"LONGHEADER", 'r', 'r', {2, 2}, false, 3, "03", false},
};

class RoundTrip : public har_test::HarTest {};

// Writes all cases into one file and only then reads them, so a header whose length or position
// went wrong also upsets those after it.
TEST_F(RoundTrip, EveryCaseReadsBackWhatWasWritten) {
    open_new(20, "all.har");
    std::vector<values> written;
    // Keeps push_back from reallocating: the spans handed out point into these entries, and a
    // short string keeps its characters inside the object that would be moved.
    written.reserve(std::size(cases));
    for (const array_case& c : cases) {
        written.push_back(make_values(c, false));
        headers::set_header_data_obj(20, c.header, std::string(1, c.file), std::nullopt, args_for(written.back(), c.dims));
        base::str key;
        // Fills in key, which the next call needs to tie the long name to DATA.
        headers::set_header_lname_via_hname(20, c.header, std::string("Array ") + c.header, key);
        headers::add_header_friend(20, c.header, base::str("DATA"), key);
        headers::write_header_to_file(20, c.header);
    }
    close(20);

    open_old(21, "all.har");
    std::vector<base::str> names;
    headers::get_headers_on_file(21, names);
    // Stops here on a mismatch because names[k] is indexed below; the order must be that of
    // writing.
    ASSERT_EQ(names.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const array_case& c = cases[k];
        SCOPED_TRACE(c.header);
        EXPECT_EQ(names[k].chars(), c.header);
        headers::header_index_ref h;
        headers::get_header_index(21, c.header, h, false);
        EXPECT_EQ(h->headerversion, c.version);
        headers::header_info_ref data = h->hinfo_dict->get(base::str("DATA"));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->onfile_dtype, c.dtype);
        EXPECT_EQ(data->issparse, c.sparse);
        // The long name came back as the DATA subheader's friend.
        headers::header_info_ref lname;
        base::str lkey;
        // Found through DATA's friends and the role, which tests the link itself and not just that
        // the name is somewhere in the header.
        headers::get_header_friend_by_role(*h, data->friends_list, base::str("LongName"), lname, lkey);
        ASSERT_TRUE(lname);
        EXPECT_EQ(headers::trim_right(lname->in_data.view<base::str>()[0].chars()), std::string("Array ") + c.header);

        values back = make_values(c, true);
        // Registers where the data goes; read_header_data then fills back through the span.
        headers::register_header_data_obj(21, c.header, std::nullopt, args_for(back, c.dims));
        headers::read_header_data(21, c.header);
        if (c.memory == 's') {
            const auto& w = std::get<std::vector<base::str>>(written[k]);
            const auto& b = std::get<std::vector<base::str>>(back);
            ASSERT_EQ(w.size(), b.size());
            // Only the side read back is trimmed: the names written have no trailing blanks, and
            // elements left out are empty strings.
            for (std::size_t j = 0; j < w.size(); ++j) EXPECT_EQ(headers::trim_right(b[j].chars()), w[j].chars());
        } else if (c.file == 'r' && c.memory == 'd') {
            const auto& w = std::get<std::vector<double>>(written[k]);
            const auto& b = std::get<std::vector<double>>(back);
            // The expected value is the double rounded to float and widened again; widening is
            // exact, so plain equality holds.
            for (std::size_t j = 0; j < w.size(); ++j) EXPECT_EQ(b[j], static_cast<double>(static_cast<float>(w[j])));
        } else {
            // Comparing variants checks the held type first, then length and contents.
            EXPECT_EQ(back, written[k]);
        }
    }
    close(21);
}

TEST_F(RoundTrip, VersionPolicyAlwaysAndLongNames) {
    // Set before the header is created. A three-element real array would otherwise be a version-1
    // header, as R1 in the table above shows.
    base::zvbas1_variables.writehav3char = "a";
    open_new(22, "a.har");
    std::vector<float> v = {1, 2, 3};
    headers::set_data_args a;
    a.array = std::span<float>(v);
    a.data_dim = std::vector<std::int32_t>{3};
    headers::set_header_data_obj(22, "AB", "r", std::nullopt, a);
    base::str key;
    const std::string longname(75, 'L');
    headers::set_header_lname_via_hname(22, "AB", longname, key);
    headers::add_header_friend(22, "AB", base::str("DATA"), key);
    headers::write_header_to_file(22, "AB");
    close(22);
    open_old(23, "a.har");
    headers::header_index_ref h;
    // Asks in lower case for a header written as "AB".
    headers::get_header_index(23, "ab", h, false);
    EXPECT_EQ(h->headerversion, 3);
    // Uses the key given when writing, so this also checks that the key survives the file.
    headers::header_info_ref ln = h->hinfo_dict->get(key);
    ASSERT_TRUE(ln);
    EXPECT_EQ(ln->in_data.view<base::str>()[0].chars(), longname);  // whole, under "a"
}

}  // namespace

namespace {

// Sparse real arrays whose non-zeros fall at the edges of the writer's
// blocks and records: each reads back bit for bit, zeros of either sign as
// zero and a NaN as a value.
TEST_F(RoundTrip, SparseRealsReadBackBitForBitWhereverTheirNonZerosFall) {
    struct pattern {
        const char* header;
        std::int32_t d1, d2, d3;
        std::vector<std::int64_t> at;  // positions (from 0) of the non-zeros
        bool negative_zeros;           // every other element -0
        bool nan;                      // the first non-zero a NaN
    };
    std::vector<std::int64_t> every_17;  // 3996 non-zeros: exactly one full record
    // The last position is 17 * 3995 + 16 = 67931, inside the 80000 elements of E17.
    for (std::int64_t k = 0; k < 3996; ++k) every_17.push_back(17 * k + 16);
    std::vector<std::int64_t> run;  // 3997 in a row: one more than a record holds
    for (std::int64_t k = 0; k < 3997; ++k) run.push_back(40000 + k);
    const pattern patterns[] = {
        {"LAST", 300, 100, 7, {300 * 100 * 7 - 1}, false, false},
        {"FRST", 300, 100, 7, {0, 15, 16, 31}, true, false},
        {"TAIL", 301, 97, 3, {301 * 97 * 3 - 15, 301 * 97 * 3 - 2}, true, true},
        {"E17", 500, 160, 1, every_17, false, false},
        {"RUN", 700, 100, 2, run, true, false},
        {"NONE", 20, 30, 4, {}, true, false},
    };
    open_new(22, "sparse.har");
    std::vector<std::vector<float>> written;
    written.reserve(std::size(patterns));
    for (const pattern& p : patterns) {
        // Widening the first extent makes the whole product std::size_t.
        std::vector<float> v(static_cast<std::size_t>(p.d1) * p.d2 * p.d3, 0.0f);
        if (p.negative_zeros) {
            // Laid down before the non-zeros, which may overwrite some of these even positions.
            for (std::size_t k = 0; k < v.size(); k += 2) v[k] = -0.0f;
        }
        for (std::size_t j = 0; j < p.at.size(); ++j) {
            // Values run from -40.5 to 55.5 in whole steps, so none is 0 and each listed position
            // really counts as a non-zero.
            v[static_cast<std::size_t>(p.at[j])] = p.nan && j == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                                   : static_cast<float>(j % 97) - 40.5f;
        }
        written.push_back(std::move(v));
        headers::set_data_args a;
        // Taken from the stored vector, as v was moved from just above.
        a.array = std::span<float>(written.back());
        a.data_dim = std::vector<std::int32_t>{p.d1, p.d2, p.d3};
        headers::set_header_data_obj(22, p.header, "r", std::nullopt, std::move(a));
        headers::write_header_to_file(22, p.header);
    }
    close(22);

    open_old(23, "sparse.har");
    for (std::size_t k = 0; k < std::size(patterns); ++k) {
        const pattern& p = patterns[k];
        SCOPED_TRACE(p.header);
        headers::header_index_ref h;
        headers::get_header_index(23, p.header, h, false);
        // Holds for NONE too, which has no non-zeros at all.
        EXPECT_TRUE(h->hinfo_dict->get(base::str("DATA"))->issparse);
        // 9 is not among the values written, so an element the reader leaves untouched shows up,
        // even where a zero is due.
        std::vector<float> back(written[k].size(), 9.0f);
        headers::set_data_args a;
        a.array = std::span<float>(back);
        a.data_dim = std::vector<std::int32_t>{p.d1, p.d2, p.d3};
        headers::register_header_data_obj(23, p.header, std::nullopt, std::move(a));
        headers::read_header_data(23, p.header);
        std::size_t wrong = 0;
        for (std::size_t j = 0; j < back.size(); ++j) {
            // -0.0f equals 0.0f and becomes +0 here, while a NaN compares unequal and keeps its
            // bits.
            const float w = written[k][j] == 0.0f ? 0.0f : written[k][j];
            // Compares bits because a NaN differs from itself and the two zeros compare equal.
            // Counting gives one failure per pattern instead of up to 210000.
            wrong += std::bit_cast<std::uint32_t>(back[j]) != std::bit_cast<std::uint32_t>(w) ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u);
    }
    close(23);
}

// An array changed between the count of its non-zeros and the writing of its
// records stops the run instead of writing records that disagree with their
// counts.
TEST_F(RoundTrip, ASparseArrayChangedAfterItsCountStopsTheWrite) {
    for (const float change : {1.0f, 0.0f}) {
        SCOPED_TRACE(change);
        std::vector<float> v(20000, 0.0f);
        // Sets 2223 non-zeros, at 0, 9, ... 19998. Position 19999 is therefore zero and position 0
        // is not, which the change below depends on.
        for (std::size_t k = 0; k < v.size(); k += 9) v[k] = 2.0f;
        open_new(24, "changed.har");
        headers::set_data_args a;
        a.array = std::span<float>(v);
        a.data_dim = std::vector<std::int32_t>{100, 20, 10};
        // The span still views v after this call, so the change made next is what the write sees.
        headers::set_header_data_obj(24, "CHNG", "r", std::nullopt, std::move(a));
        // One more non-zero, or one fewer.
        v[change != 0.0f ? 19999 : 0] = change;
        const auto r = run_capture::capture([&] { headers::write_header_to_file(24, "CHNG"); });
        ASSERT_TRUE(r.end);
        EXPECT_EQ(r.end->exit_code, 4);
        // The stopped write is not followed by close(24); these resets clear the state so that the
        // second pass can use the same unit and file name.
        headers::reset_headers_state();
        files::reset_units();
    }
}

}  // namespace
