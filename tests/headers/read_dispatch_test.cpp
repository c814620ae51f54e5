// Reading a header into an array of any memory type: which pairs of file type
// and memory type read (and how the values convert), which are refused and
// with what report, for version-3 and version-1 headers written by the
// program's own writers.
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "base/cell_blocks.h"
#include "base/run_state.h"
#include "har_test_support.h"
#include "headers/create_header_methods.h"
#include "headers/data_records.h"
#include "headers/har_data_write.h"

namespace {

// A memory array of one type letter, filled with a marker that no read
// stores, so that a refused read shows as an untouched array.
struct memory {
    // r and d are 4-byte and 8-byte reals, i and q 4-byte and 8-byte integers, l logicals, c
    // characters of fixed width, s strings. Only the member that belongs to the letter is filled;
    // the others stay empty.
    char type;
    std::vector<float> r;
    std::vector<double> d;
    std::vector<std::int32_t> i;
    std::vector<std::int64_t> q;
    std::vector<headers::logical4> l;
    // The strings stand one after another without separators, clen characters each.
    std::string c;
    std::vector<base::str> s;
    std::int32_t clen = 2;  // characters per string in memory c

    // n counts elements, not characters: for type c the buffer gets n times width characters. The
    // width matters for that type alone.
    memory(char t, std::size_t n, std::int32_t width = 2) : type(t), clen(width) {
        switch (t) {
            case 'r': r.assign(n, 99.0f); break;
            case 'd': d.assign(n, 99.0); break;
            case 'i': i.assign(n, 99); break;
            case 'q': q.assign(n, 99); break;
            case 'l': l.assign(n, headers::logical4{99}); break;
            case 'c': c.assign(n * static_cast<std::size_t>(clen), '?'); break;
            default: s.assign(n, base::str("?")); break;
        }
    }

    // The result holds spans into this object, so the object must outlive every use of them and
    // its vectors must not be resized meanwhile. The product of dims should equal the n given at
    // construction.
    headers::set_data_args args(const std::vector<std::int32_t>& dims) {
        headers::set_data_args a;
        a.data_dim = dims;
        switch (type) {
            case 'r': a.array = std::span<float>(r); break;
            case 'd': a.array = std::span<double>(d); break;
            case 'i': a.array = std::span<std::int32_t>(i); break;
            case 'q': a.array = std::span<std::int64_t>(q); break;
            case 'l': a.array = std::span<headers::logical4>(l); break;
            case 'c':
                a.array = std::span<char>(c.data(), c.size());
                // Character memory is the one type that has to state its string length; set_data
                // ends the run without it.
                a.c_len = clen;
                break;
            default: a.array = std::span<base::str>(s); break;
        }
        return a;
    }

    // Brings every numeric type to double so that one comparison serves them all. This is exact
    // for the 4-byte types, and for 8-byte integers up to 2^53, far above the values used here.
    // Logicals give their raw stored number.
    std::vector<double> numbers() const {
        switch (type) {
            case 'r': return {r.begin(), r.end()};
            case 'd': return d;
            case 'i': return {i.begin(), i.end()};
            case 'q': return {q.begin(), q.end()};
            default: {
                std::vector<double> out;
                for (const auto& x : l) out.push_back(x.v);
                return out;
            }
        }
    }

    // Cuts character memory into slots of clen characters, keeping the padding blanks, so that "d
    // " and "d" stay different. clen must be positive, or the loop would not advance.
    std::vector<std::string> strings() const {
        std::vector<std::string> out;
        if (type == 'c') {
            const auto width = static_cast<std::size_t>(clen);
            for (std::size_t k = 0; k + width <= c.size(); k += width) out.push_back(c.substr(k, width));
        } else {
            for (const auto& x : s) out.push_back(x.chars());
        }
        return out;
    }

    // True only if every element still has its marker, so a read that stored part of its values
    // before stopping is noticed. Character memory is searched for any character other than the
    // marker.
    bool untouched() const {
        if (type == 'c') return c.find_first_not_of('?') == std::string::npos;
        if (type == 's') return strings() == std::vector<std::string>(s.size(), "?");
        const std::vector<double> v = numbers();
        return v == std::vector<double>(v.size(), 99.0);
    }
};

using expected = std::variant<std::vector<double>, std::vector<std::string>, std::string>;

class ReadDispatch : public har_test::HarTest {
protected:
    // Writes one header of file type `file`; policy "a" makes it version 3,
    // "y" keeps it version 1 where its type and shape allow.
    template <class T>
    void put(int unit, const char* name, const char* file, const char* policy, std::vector<T> values,
             std::vector<std::int32_t> dims, const char* sym_name = nullptr) {
        // Set on each call, before the header is built and written, so that headers of both
        // versions can go into one file.
        base::zvbas1_variables.writehav3char = policy;
        // The arguments carry just a span, so the values need an owner that lives on after this
        // call. The fixture keeps it until the test ends. Growth of kept_ moves the pointers but
        // not the vectors behind them, so earlier spans stay valid.
        kept_.push_back(std::make_shared<std::vector<T>>(std::move(values)));
        auto& v = *std::static_pointer_cast<std::vector<T>>(kept_.back());
        headers::set_data_args a;
        a.array = std::span<T>(v);
        a.data_dim = std::move(dims);
        headers::set_header_data_obj(unit, name, file, std::nullopt, a);
        // The name becomes a subheader of its own, and its key is entered as a friend of DATA.
        // Both must be done before the header is written; this link is what turns the storage into
        // "RE".
        if (sym_name) {
            base::str key;
            headers::set_header_sname_via_hname(unit, name, sym_name, key);
            headers::add_header_friend(unit, name, base::str("DATA"), key);
        }
        headers::write_header_to_file(unit, name);
    }

    // Indexes the file afresh on unit 31 and reads header `name` into mem.
    run_capture::Captured read_into(const std::string& file, const std::string& name, memory& mem,
                                    const std::vector<std::int32_t>& dims) {
        // The previous read may have ended its run with unit 31 still open. Clearing the run, the
        // header index and the units lets each case open the file again as if it were the first.
        run_capture::reset_run();
        headers::reset_headers_state();
        files::reset_units();
        open_old(31, file);
        // The target must be registered before the read, which finds it by unit and header name.
        // Only the read runs inside the capture, so a stop here or in opening the file is not
        // taken for its result.
        headers::register_header_data_obj(31, name, std::nullopt, mem.args(dims));
        return run_capture::capture([&] { headers::read_header_data(31, name); });
    }

    // Owners of the arrays handed out by put, of mixed element types; a shared_ptr<void> still
    // destroys each with its right type.
    std::vector<std::shared_ptr<void>> kept_;
};

const std::vector<float> reals = {2.5f, -2.5f, 2.4999f, 7.0f};
// Reading gives back the exact value of the 4-byte real, so the third entry is widened from
// 2.4999f; the double literal 2.4999 is a different number and would not compare equal.
const std::vector<double> reals_wide = {2.5, -2.5, static_cast<double>(2.4999f), 7.0};
// 16777217 is 2^24 + 1, the first whole number a 4-byte real cannot hold. It shows whether a value
// went through one on its way.
const std::vector<std::int32_t> integers = {1, -2, 16777217, 40};
// Two characters each, the default width of character memory, so that no padding or cutting comes
// into these comparisons.
const std::vector<std::string> string_values = {"ab", "cd", "ef", "gh"};

// The report without its four leading blanks, which the comparison adds. Type names appear here
// without the trailing blanks that char_to_data_str gives them.
std::string refused(const char* file_type, const char* memory_type) {
    return std::string("Can not read ") + file_type + " into array of type " + memory_type;
}

TEST_F(ReadDispatch, EveryFileTypeIntoEveryMemoryType) {
    open_new(30, "types.har");
    // version 3
    put(30, "V3R", "r", "a", reals, {4});
    put(30, "V3D", "d", "a", std::vector<double>{2.4999999999, -2.5, 16777217.0, -0.5}, {4});
    put(30, "V3I", "i", "a", integers, {4});
    std::vector<base::str> strs;
    for (const auto& n : string_values) strs.emplace_back(n);
    put(30, "V3C", "c", "a", strs, {4});
    // version 1: "2R", "2I", "1C", "RE" (full storage: a symbolic name) and
    // "RL" (sparse storage: mostly zeros in three dimensions)
    put(30, "ONER", "r", "y", reals, {4});
    put(30, "ONEI", "i", "y", integers, {4});
    put(30, "ONEC", "c", "y", strs, {4});
    put(30, "REF", "r", "y", reals, {4}, "COEF");
    // Two non-zeros in twelve values make the header sparse. The values 2.7 and -2.7 tell
    // truncation, which gives 2 and -2, from rounding, which would give 3 and -3.
    std::vector<float> sparse(12, 0.0f);
    sparse[1] = 2.7f;
    sparse[6] = -2.7f;
    put(30, "RLS", "r", "y", sparse, {2, 2, 3});
    close(30);

    // The headers are on file as intended.
    open_old(31, "types.har");
    // The expected reports and conversions depend on the storage form, so it is checked first. Had
    // the writer chosen another form, the cases below would run through a different reading path
    // than the one they name.
    for (const auto& [name, dtype, sparse_storage] :
         std::vector<std::tuple<std::string, std::string, bool>>{{"V3R", "03", false}, {"ONER", "2R", false},
                                                                 {"ONEI", "2I", false}, {"ONEC", "1C", false},
                                                                 {"REF", "RE", false}, {"RLS", "RL", true}}) {
        headers::header_index_ref h;
        headers::get_header_index(31, name, h, false);
        const auto data = h->hinfo_dict->get(base::str("DATA"));
        EXPECT_EQ(data->onfile_dtype, dtype) << name;
        EXPECT_EQ(data->issparse, sparse_storage) << name;
    }
    // read_into opens the file again on the same unit.
    close(31);

    std::vector<double> sparse_wide(12, 0.0);
    sparse_wide[1] = static_cast<double>(2.7f);
    sparse_wide[6] = static_cast<double>(-2.7f);
    std::vector<double> sparse_truncated(12, 0.0);
    sparse_truncated[1] = 2;
    sparse_truncated[6] = -2;

    struct read_case {
        const char* header;
        char memory;
        // The kind of value tells the outcome: numbers or strings mean a successful read, a single
        // string means a refusal with that line in the report.
        expected result;
    };
    const std::vector<read_case> cases = {
        // version 3, file r: reals into integers round halves away from zero
        {"V3R", 'r', reals_wide},
        {"V3R", 'd', reals_wide},
        {"V3R", 'i', std::vector<double>{3, -3, 2, 7}},
        {"V3R", 'q', refused("4byte Real", "8byte Integer")},
        {"V3R", 'l', refused("4byte Real", "Logical")},
        {"V3R", 's', refused("4byte Real", "String")},
        // file d: narrowed to a 4-byte real first, so 2.4999999999 is 2.5 and
        // rounds to 3, and 16777217 becomes 16777216
        {"V3D", 'r', std::vector<double>{2.5, -2.5, 16777216.0, -0.5}},
        {"V3D", 'd', std::vector<double>{2.4999999999, -2.5, 16777217.0, -0.5}},
        {"V3D", 'i', std::vector<double>{3, -3, 16777216, -1}},
        {"V3D", 'q', refused("8byte Real", "8byte Integer")},
        {"V3D", 'c', refused("8byte Real", "Character")},
        // file i
        {"V3I", 'i', std::vector<double>{1, -2, 16777217, 40}},
        {"V3I", 'r', std::vector<double>{1, -2, 16777216, 40}},
        {"V3I", 'd', std::vector<double>{1, -2, 16777217, 40}},
        {"V3I", 'q', refused("4byte Integer", "8byte Integer")},
        {"V3I", 'l', refused("4byte Integer", "Logical")},
        // file c
        {"V3C", 's', string_values},
        {"V3C", 'c', string_values},
        {"V3C", 'r', refused("Character", "4byte Real")},
        {"V3C", 'i', refused("Character", "4byte Integer")},
        // version 1 "2R": real arrays only
        {"ONER", 'r', reals_wide},
        {"ONER", 'd', reals_wide},
        {"ONER", 'i', refused("4byte Real", "4byte Integer")},
        {"ONER", 'q', refused("4byte Real", "8byte Integer")},
        // "2I": integer arrays only
        {"ONEI", 'i', std::vector<double>{1, -2, 16777217, 40}},
        {"ONEI", 'r', refused("4byte Integer", "4byte Real")},
        {"ONEI", 'd', refused("4byte Integer", "8byte Real")},
        {"ONEI", 'q', refused("4byte Integer", "8byte Integer")},
        // "1C"
        {"ONEC", 's', string_values},
        {"ONEC", 'c', string_values},
        {"ONEC", 'r', refused("Character", "4byte Real")},
        {"ONEC", 'l', refused("Character", "Logical")},
        // "RE" full storage: into integers rounded as version 3
        {"REF", 'r', reals_wide},
        {"REF", 'd', reals_wide},
        {"REF", 'i', std::vector<double>{3, -3, 2, 7}},
        {"REF", 'q', refused("4byte Real", "8byte Integer")},
        {"REF", 's', refused("4byte Real", "String")},
        // "RL" sparse storage: into integers truncated toward zero
        {"RLS", 'r', sparse_wide},
        {"RLS", 'd', sparse_wide},
        {"RLS", 'i', sparse_truncated},
        {"RLS", 'l', refused("4byte Real", "Logical")},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " into " + c.memory);
        const std::vector<std::int32_t> dims =
            std::string(c.header) == "RLS" ? std::vector<std::int32_t>{2, 2, 3} : std::vector<std::int32_t>{4};
        // A new array for each case, so the markers are in place again before every read.
        memory mem(c.memory, std::string(c.header) == "RLS" ? 12 : 4);
        const auto out = read_into("types.har", c.header, mem, dims);
        if (const auto* line = std::get_if<std::string>(&c.result)) {
            ASSERT_TRUE(out.end);
            EXPECT_EQ(out.end->exit_code, 1);
            EXPECT_EQ(out.end->message, "E-incompatible data types on file and demanded by user");
            ASSERT_FALSE(out.terminal.empty());
            EXPECT_EQ(out.terminal[0], "    " + *line);
            // The types are compared before anything is stored, so a refused read leaves the whole
            // array as it was.
            EXPECT_TRUE(mem.untouched());
        } else {
            // The message is evaluated only when the assertion fails, and then end is set.
            ASSERT_FALSE(out.end) << out.end->message;
            EXPECT_TRUE(out.terminal.empty());
            if (const auto* v = std::get_if<std::vector<double>>(&c.result)) {
                // Exact comparison is right here: each expected number is the precise result of
                // its conversion.
                EXPECT_EQ(mem.numbers(), *v);
            } else {
                EXPECT_EQ(mem.strings(), std::get<std::vector<std::string>>(c.result));
            }
        }
    }
}

// A long sparse header clears the whole target, in parts on several threads,
// before its few values go to their places.
TEST_F(ReadDispatch, ALongSparseHeaderClearsItsWholeTarget) {
    const std::vector<std::int32_t> dims = {8, 1024, 193};
    // 1581056 elements, long enough for the clearing to be divided among threads.
    const std::size_t n = 8 * 1024 * 193;
    std::vector<float> values(n, 0.0f);
    // The first element, the last and one in between, so that the two ends of the array are
    // covered both by the clearing and by the storing of values.
    for (const std::size_t at : {std::size_t{0}, std::size_t{1} << 19, n - 1}) values[at] = 2.5f;
    open_new(30, "sparse.har");
    put(30, "RLS", "r", "y", values, dims);
    close(30);
    open_old(31, "sparse.har");
    headers::header_index_ref h;
    headers::get_header_index(31, "RLS", h, false);
    // Without sparse storage the read would fill each element from the file, and the clearing
    // would not be exercised.
    ASSERT_TRUE(h->hinfo_dict->get(base::str("DATA"))->issparse);
    close(31);
    base::set_cell_block_threads(4);
    for (const char type : {'r', 'd'}) {
        SCOPED_TRACE(type);
        // Every element starts as 99. One that the clearing missed would keep that value, since
        // the file supplies just three, and the comparison below would show it.
        memory mem(type, n);
        ASSERT_FALSE(read_into("sparse.har", "RLS", mem, dims).end);
        EXPECT_EQ(mem.numbers(), std::vector<double>(values.begin(), values.end()));
    }
    base::set_cell_block_threads(base::cell_block_start_threads());
}

// Strings into character memory of another width: each blank-padded to its
// slot, or cut to it, from version 1 "1C" and from version 3.
TEST_F(ReadDispatch, StringsFillCharacterSlotsOfAnyWidth) {
    open_new(30, "widths.har");
    std::vector<base::str> strs;
    // Lengths 3, 1, 0 and 4: all shorter than the wide slots of 6, two of them longer than the
    // narrow slots of 2.
    for (const char* n : {"abc", "d", "", "efgh"}) strs.emplace_back(n);
    put(30, "ONEC", "c", "y", strs, {4});
    put(30, "V3C", "c", "a", strs, {4});
    close(30);
    for (const char* header : {"ONEC", "V3C"}) {
        SCOPED_TRACE(header);
        memory wide('c', 4, 6), narrow('c', 4, 2);
        ASSERT_FALSE(read_into("widths.har", header, wide, {4}).end);
        EXPECT_EQ(wide.strings(), (std::vector<std::string>{"abc   ", "d     ", "      ", "efgh  "}));
        // Cutting is no error: the read ends normally and the characters beyond the slot are
        // dropped. The empty string still fills its slot with blanks, so no marker is left behind.
        ASSERT_FALSE(read_into("widths.har", header, narrow, {4}).end);
        EXPECT_EQ(narrow.strings(), (std::vector<std::string>{"ab", "d ", "  ", "ef"}));
    }
}

// A real whose integer form a 4-byte integer cannot hold is refused with a
// report naming the file, whatever the path: version 3 from 8-byte or 4-byte
// reals, version 1 from full or sparse storage.
TEST_F(ReadDispatch, RealsOutsideTheIntegerRangeAreRefused) {
    struct range_case {
        const char* header;
        char file;        // 'd' or 'r' (version 3), 'v' version-1 "RL"
        bool sparse;      // the other elements zero, so that "RL" is sparse
        double value;
        // The least 4-byte integer is written below as -2147483647 - 1, because 2147483648 does
        // not fit an int and negating it would give a wider type.
        std::optional<std::int32_t> stored;  // absent: refused
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The bounds are those after narrowing to a 4-byte real. Just below 2^31 such reals lie 128
    // apart, so 2147483520 is the last that fits, while 2147483647.0 becomes 2^31 and is refused
    // although an integer could hold it. At the lower end -2^31 itself fits.
    const range_case cases[] = {
        {"D1", 'd', false, 2147483520.0, 2147483520},    // the largest 4-byte real below 2^31
        {"D2", 'd', false, -2147483648.4, -2147483647 - 1},  // narrows to -2^31
        {"D3", 'd', false, 2147483647.0, std::nullopt},  // narrows to 2^31
        {"D4", 'd', false, 3.0e9, std::nullopt},
        {"D5", 'd', false, 1.0e300, std::nullopt},       // beyond every 4-byte real
        {"D6", 'd', false, nan, std::nullopt},
        {"D7", 'd', false, -inf, std::nullopt},
        {"R1", 'r', false, -2147483648.0, -2147483647 - 1},
        {"R2", 'r', false, 2147483648.0, std::nullopt},
        {"R3", 'r', false, nan, std::nullopt},
        {"L1", 'v', false, -3.0e9, std::nullopt},
        {"L2", 'v', true, 3.0e9, std::nullopt},
        {"L3", 'v', true, -2147483648.0, -2147483647 - 1},
    };
    open_new(30, "range.har");
    for (const range_case& c : cases) {
        // Ones leave no zeros, so the header is stored in full; zeros leave a single non-zero
        // among five and make it sparse.
        const float fill = c.sparse ? 0.0f : 1.0f;
        if (c.file == 'd') {
            put(30, c.header, "d", "a", std::vector<double>{c.value, 1.0, 1.0, 1.0, 1.0}, {5});
        } else {
            std::vector<float> v = {static_cast<float>(c.value), fill, fill, fill, fill};
            if (c.file == 'r') {
                put(30, c.header, "r", "a", v, {5});
            } else {
                // Three dimensions, two of them of extent one, select "RL" and still describe five
                // elements.
                put(30, c.header, "r", "y", v, {5, 1, 1});
            }
        }
    }
    close(30);
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::vector<std::int32_t> dims =
            c.file == 'v' ? std::vector<std::int32_t>{5, 1, 1} : std::vector<std::int32_t>{5};
        memory mem('i', 5);
        const auto out = read_into("range.har", c.header, mem, dims);
        if (c.stored) {
            ASSERT_FALSE(out.end) << out.end->message;
            EXPECT_EQ(mem.i[0], *c.stored);
            // The neighbours of the value under test must arrive too: cleared to 0 from sparse
            // storage, read as 1 from the others.
            EXPECT_EQ(mem.i[1], c.sparse ? 0 : 1);
        } else {
            ASSERT_TRUE(out.end);
            EXPECT_EQ(out.end->exit_code, 1);
            EXPECT_EQ(out.end->message, "E-Value does not fit the integer array");
            // The report is joined into one text so that the search does not depend on which line
            // carries the file name or the header name.
            std::string all;
            for (const auto& l : out.terminal) all += l + "\n";
            EXPECT_NE(all.find("range.har"), std::string::npos) << all;
            EXPECT_NE(all.find(c.header), std::string::npos) << all;
        }
    }
}

TEST_F(ReadDispatch, UnknownVersion1TypeReadsNothingAndSaysNothing) {
    // The unit is not even open: nothing is read from it.
    for (char mt : {'r', 'q'}) {
        SCOPED_TRACE(mt);
        headers::header_info h;
        h.onfile_dtype = "ZZ";
        memory mem(mt, 3);
        headers::set_data(h.in_data, mem.args({3}));
        // Passed by reference; it must come back as 5, as no record was read that could change it.
        std::int64_t max_rec_len = 5;
        const auto out = run_capture::capture([&] { headers::read_data_v1(77, h, max_rec_len); });
        EXPECT_FALSE(out.end);
        EXPECT_TRUE(out.terminal.empty());
        EXPECT_TRUE(out.errors.empty());
        EXPECT_TRUE(mem.untouched());
        EXPECT_EQ(max_rec_len, 5);
    }
}

TEST_F(ReadDispatch, TypeNamesAndTheirStops) {
    // Names are padded with blanks to 16 characters, whatever their own length.
    EXPECT_EQ(headers::char_to_data_str('q'), "8byte Integer   ");
    EXPECT_EQ(headers::char_to_data_str('s').size(), 16u);

    struct stop_case {
        char out_type;
        // Each case gives the type on file in one of two ways: as a single letter, or as the
        // two-character code of a version-1 header. The other stays absent.
        std::optional<char> in_type;
        std::optional<std::string_view> in_type_c2;
        const char* line;  // first terminal line, or nothing
        const char* message;
        const char* routine;
    };
    // Known types end with the mismatch message, reported under the routine named by the caller.
    // An unknown code or letter ends earlier, under the routine that could not translate it. The
    // last case shows that the memory type is translated as well: r is known, v is not.
    const stop_case cases[] = {
        {'l', std::nullopt, "RE", "    Can not read 4byte Real into array of type Logical",
         "E-incompatible data types on file and demanded by user", "read_data_v1"},
        {'i', std::nullopt, "RL", "    Can not read 4byte Real into array of type 4byte Integer",
         "E-incompatible data types on file and demanded by user", "read_data_v1"},
        {'r', std::nullopt, "XY", nullptr, "E-Unknwon data type XY", "print_appropriate_error"},
        {'r', 'x', std::nullopt, nullptr, "E-Unknwon data type x", "ichar_to_data_str"},
        {'v', 'r', std::nullopt, nullptr, "E-Unknwon data type v", "ichar_to_data_str"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.message);
        run_capture::reset_run();
        const auto out = run_capture::capture(
            [&] { headers::print_appropriate_error("read_data_v1", c.out_type, c.in_type, c.in_type_c2); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, c.message);
        std::string all;
        for (const auto& l : out.terminal) all += l + "\n";
        // The closing parenthesis is part of the search, so the routine name has to end there and
        // a longer name would not match.
        EXPECT_NE(all.find(std::string("ROUTINE:") + c.routine + ")"), std::string::npos) << all;
        if (c.line) {
            ASSERT_FALSE(out.terminal.empty());
            EXPECT_EQ(out.terminal[0], c.line);
        } else {
            // A stop over an unknown type comes before the "Can not read" line is printed, so the
            // report must not contain it.
            EXPECT_EQ(all.find("Can not read"), std::string::npos) << all;
        }
    }
}

}  // namespace
