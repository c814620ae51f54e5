// Damaged files end the run as clean user errors naming the file and the
// header; nothing is read past a record or a table.
#include <cstring>
#include <functional>

#include "har_test_support.h"
#include "headers/create_header_methods.h"
#include "headers/har_data_write.h"
#include "headers/har_format.h"

namespace {

// Changes chosen bytes in copies of a well-formed file and checks that opening or reading it ends
// the run with a message about the damage. good_file writes the file and returns its bytes, put4
// and put8 overwrite integers in them, and record_at finds a record by the start of its payload. A
// record has a 4-byte length before and after its payload, and the offsets in the tables follow
// from that. The last two tests leave the bytes alone and ask for a type that cannot be written or
// read.
class Damaged : public har_test::HarTest {
protected:
    // A file of one version-1 "2R" header AB (10 values) and, when asked, a
    // version-3 sparse header SPAR of 8-byte reals.
    std::string good_file(bool with_v3) {
        open_new(50, "good.har");
        std::vector<float> v(10);
        for (int k = 0; k < 10; ++k) v[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
        std::vector<double> s(30, 0.0);
        // Two non-zeros out of 30, at positions 5 and 21 counted from 1; the row on sparse
        // positions below depends on the 21.
        s[4] = 1.0;
        s[20] = 2.0;
        headers::set_data_args a;
        // A span does not own its values, so v has to live until the header is written.
        a.array = std::span<float>(v);
        a.data_dim = std::vector<std::int32_t>{10};
        headers::set_header_data_obj(50, "AB", "r", std::nullopt, a);
        headers::write_header_to_file(50, "AB");
        if (with_v3) {
            headers::set_data_args b;
            b.array = std::span<double>(s);
            b.data_dim = std::vector<std::int32_t>{30};
            headers::set_header_data_obj(50, "SPAR", "d", std::nullopt, b);
            headers::write_header_to_file(50, "SPAR");
        }
        close(50);
        return contents("good.har");
    }

    // memcpy puts the value at an offset whatever its alignment; the caller must keep the whole
    // field within the string.
    static void put4(std::string& f, std::size_t at, std::int32_t v) { std::memcpy(f.data() + at, &v, 4); }
    static void put8(std::string& f, std::size_t at, std::int64_t v) { std::memcpy(f.data() + at, &v, 8); }

    // Byte offset of the first record whose payload starts with `start`.
    static std::size_t record_at(const std::string& f, const std::string& start, int nth = 0) {
        std::size_t at = 0;
        // The bound leaves room for a whole length field and keeps the start given to compare
        // within the string, beyond which compare throws.
        while (at + 4 <= f.size()) {
            std::int32_t len = 0;
            std::memcpy(&len, f.data() + at, 4);
            // nth goes down only at a match, because && stops before it otherwise; 0 asks for the
            // first match.
            if (f.compare(at + 4, start.size(), start) == 0 && nth-- == 0) return at;
            // A record takes its payload plus 8 bytes for the two lengths. The walk follows the
            // lengths on file, so offsets are looked up before any byte is changed.
            at += 8 + static_cast<std::size_t>(len);
        }
        return std::string::npos;
    }
};

// One row of the damage table: v3 asks good_file for the sparse header as well, damage edits the
// bytes in place, and message is compared as a prefix.
struct damage_case {
    const char* what;
    bool v3;
    std::function<void(std::string&)> damage;
    const char* message;
    bool on_read;  // the fault shows when the data is read, not when indexed
};

TEST_F(Damaged, EveryDamageIsAUserErrorNamingTheFile) {
    // The places in AB are fixed. The name record fills bytes 0 to 11, the info record has its
    // length at 12 and its payload at 16, and the data record starts at 112. In the info payload
    // the type code is at 4 and the number of dimensions at 80; the payload is 84 + 8 = 92 bytes,
    // so a closing length of 91 breaks the pair. In the data payload the first dimension is at 8
    // and the end of the first slice at 20, where 12 exceeds the 10 values.
    const damage_case cases[] = {
        {"first record not a name", false, [](std::string& f) { f = har_test::frame("12345678") + f; },
         "E-Not a header array file or corrupted file ", false},
        {"truncated data record", false, [](std::string& f) { f.resize(f.size() - 10); },
         "E-Record length does not fit the file", false},
        {"trailing length differs", false, [](std::string& f) { put4(f, 12 + 4 + 84 + 8, 91); }, "E-Record length mismatch", false},
        {"huge length", false, [](std::string& f) { put4(f, 12, 2000000000); }, "E-Record length does not fit the file", false},
        {"negative dimension count", false, [](std::string& f) { put4(f, 12 + 4 + 80, -3); },
         "E-Bad number of dimensions in an info record", false},
        {"nonblank start", false, [](std::string& f) { f[16] = 'x'; }, "E-Nonblank at start of record", false},
        {"unknown type", false, [](std::string& f) { f.replace(20, 2, "ZZ"); }, "E-Unknown Header Type ZZ", false},
        {"newer version", false, [](std::string& f) { f.replace(20, 2, "V7"); },
         "E-This program is too old to deal with files header Type V7", false},
        {"matrix dimension", false, [](std::string& f) { put4(f, 112 + 12, 11); },
         "E-Matrix dimensions differ from the header's", true},
        {"slice out of range", false, [](std::string& f) { put4(f, 112 + 4 + 20, 12); }, "E-Bad slice in a data record", true},
        {"counter out of step", true,
         [](std::string& f) {
             const std::size_t at = record_at(f, "    DATA");
             // key, subheader and friends records, then the data record
             std::size_t d = at;
             for (int k = 0; k < 3; ++k) {
                 std::int32_t len = 0;
                 std::memcpy(&len, f.data() + d, 4);
                 d += 8 + static_cast<std::size_t>(len);
             }
             // The counter is an 8-byte integer at offset 8 of the payload, hence put8 and the 4
             // for the leading length.
             put8(f, d + 4 + 8, 0);  // counters run down to 1, never to 0
         },
         "E-nrec problem", false},
        {"sparse positions out of order", true,
         [](std::string& f) {
             const std::size_t at = record_at(f, "    DATA");
             std::size_t d = at;
             for (int k = 0; k < 3; ++k) {
                 std::int32_t len = 0;
                 std::memcpy(&len, f.data() + d, 4);
                 d += 8 + static_cast<std::size_t>(len);
             }
             // The first of the two 8-byte positions is at payload offset 32. It was 5; as 21 it
             // equals the second.
             put8(f, d + 4 + 32, 21);  // positions 21, 21
         },
         "E-Sparse positions missing, repeated or out of order", true},
        {"subheader of type l", true,
         [](std::string& f) {
             const std::size_t at = record_at(f, "    DATA");
             // The key record takes 8 + 8 = 16 bytes and the next length 4, so this is byte 8 of
             // the subheader's payload, its type letter.
             f[at + 16 + 4 + 8] = 'l';
         },
         "E-Subheader of type 'l' has no data layout on file", false},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended its run halfway, so run state, header tables and units are cleared
        // before good_file uses unit 50 again.
        run_capture::reset_run();
        headers::reset_headers_state();
        files::reset_units();
        std::string f = good_file(c.v3);
        c.damage(f);
        write_file("bad.har", f);
        const auto out = run_capture::capture([&] {
            open_old(51, "bad.har");
            // Rows with on_read false must stop in open_old itself; the others get through it and
            // stop at the read.
            if (c.on_read) {
                const std::string name = c.v3 ? "SPAR" : "AB";
                std::vector<double> back(c.v3 ? 30 : 10);
                headers::set_data_args a;
                a.array = std::span<double>(back);
                // The size asked for agrees with the header, 30 or 10, so that the damage and not
                // the request stops the read.
                a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(back.size())};
                headers::register_header_data_obj(51, name, std::nullopt, a);
                headers::read_header_data(51, name);
            }
        });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        // Compared as a prefix, since text may follow, as it can after "corrupted file ".
        EXPECT_EQ(out.end->message.substr(0, std::strlen(c.message)), c.message);
        std::string all;
        for (const auto& l : out.terminal) all += l + "\n";
        // The file name is looked for in the terminal lines, not in the message that ended the
        // run.
        EXPECT_NE(all.find("bad.har"), std::string::npos) << all;
    }
}

// Damage inside the data records of large version-1 headers, full and
// sparse, shows when the data is read into an array that lies in one run.
TEST_F(Damaged, DamagedDataOfLargeRealHeadersIsAUserErrorWhenRead) {
    constexpr std::int32_t n = 100 * 100 * 9;
    std::vector<float> full(n), sparse(n, 0.0f);
    for (std::int32_t k = 0; k < n; ++k) {
        // The 0.5 keeps the first value from being zero, so FULL has no zeros at all.
        full[static_cast<std::size_t>(k)] = static_cast<float>(k) + 0.5f;
        // Every tenth value is set, 9000 out of 90000, at positions 5, 15, 25 and so on counted
        // from 1. k % 77 can be 0, and the added 1 keeps such an entry from counting as a zero.
        if (k % 10 == 4) sparse[static_cast<std::size_t>(k)] = static_cast<float>(k % 77) + 1.0f;
    }
    open_new(55, "large.har");
    for (const auto& [name, values] : {std::pair{"FULL", &full}, std::pair{"SPRS", &sparse}}) {
        headers::set_data_args a;
        a.array = std::span<float>(*values);
        a.data_dim = std::vector<std::int32_t>{100, 100, 9};
        headers::set_header_data_obj(55, name, "r", std::nullopt, a);
        headers::write_header_to_file(55, name);
    }
    close(55);
    const std::string good = contents("large.har");
    // Steps over one record, its payload plus 8 bytes. It reads the undamaged bytes, so the
    // offsets hold for all the cases below.
    const auto next = [&](std::size_t at) {
        std::int32_t len = 0;
        std::memcpy(&len, good.data() + at, 4);
        return at + 8 + static_cast<std::size_t>(len);
    };
    // The first data record of each header: after its name and its info record.
    const std::size_t f0 = next(next(record_at(good, "FULL")));
    const std::size_t s0 = next(next(record_at(good, "SPRS")));
    // A slice takes two records, so slice2 lies two steps after slice1, while the sparse records
    // v1 and v2 follow one another directly.
    const std::size_t slice1 = next(f0), slice2 = next(next(slice1));
    const std::size_t v1 = next(s0), v2 = next(v1);
    struct read_case {
        const char* what;
        const char* header;
        std::size_t at;  // byte offset of the 4-byte field changed
        std::int32_t value;
        const char* message;
    };
    // An offset is the start of a record, 4 for its leading length, then the place in the payload.
    // 101 is one past the dimension 100, n + 1 = 90001 one past the array, and n / 10 + 1 = 9001
    // one past the 9000 non-zeros. Position 5 is the first non-zero of all, already given in v1,
    // so at the start of v2 it is a repeat.
    const read_case cases[] = {
        {"slice beyond the dimension", "FULL", slice1 + 4 + 12, 101, "E-Bad slice in a data record"},
        {"slice counter out of step", "FULL", slice2 + 4 + 4, 99, "E-Record counter out of step"},
        {"slice out of order", "FULL", slice2 + 4 + 16, 1, "E-Slices missing, repeated or out of order"},
        {"count of non-zeros beyond the array", "SPRS", s0 + 4 + 4, n + 1, "E-Bad count of non-zero values"},
        {"record count beyond the non-zeros", "SPRS", v1 + 4 + 12, n / 10 + 1, "E-Bad count in a sparse data record"},
        {"position repeated", "SPRS", v2 + 4 + 16, 5, "E-Sparse positions missing, repeated or out of order"},
        {"position beyond the array", "SPRS", v1 + 4 + 16 + 4 * 3995, n + 1,
         "E-Sparse positions missing, repeated or out of order"},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a fresh copy leaves a single field different from the good file in each
        // case.
        std::string f = good;
        put4(f, c.at, c.value);
        std::vector<float> back(n);
        expect_damage_stops(f, [&] {
            open_old(56, "bad.har");
            headers::set_data_args a;
            a.array = std::span<float>(back);
            a.data_dim = std::vector<std::int32_t>{100, 100, 9};
            headers::register_header_data_obj(56, c.header, std::nullopt, a);
            headers::read_header_data(56, c.header);
        }, c.message);
    }
}

TEST_F(Damaged, NewerVersionIsExplained) {
    std::string f = good_file(false);
    // Byte 20 is the type code of AB: 12 bytes of name record, 4 of length and 4 blanks come
    // before it.
    f.replace(20, 2, "V7");
    write_file("v7.har", f);
    const auto out = run_capture::capture([&] { open_old(52, "v7.har"); });
    ASSERT_FALSE(out.terminal.empty());
    EXPECT_EQ(out.terminal[0],
              " A more recent version of this program is required to read files containing version 7 Headers.");
}

TEST_F(Damaged, AStopWhileBuildingAHeaderLeavesTheFileAsItWas) {
    open_new(53, "half.har");
    std::vector<float> v = {1, 2};
    headers::set_data_args a;
    a.array = std::span<float>(v);
    a.data_dim = std::vector<std::int32_t>{2};
    headers::set_header_data_obj(53, "OK", "r", std::nullopt, a);
    headers::write_header_to_file(53, "OK");
    // Taken after OK is complete, as the size to hold against the one after the stop.
    const std::int64_t size = headers::unit_file_size(53);
    std::vector<std::int64_t> q = {1, 2};
    headers::set_data_args b;
    b.array = std::span<std::int64_t>(q);
    b.data_dim = std::vector<std::int32_t>{2};
    // Type 'q' is accepted here, outside the capture; the writing below is what refuses it.
    headers::set_header_data_obj(53, "QQ", "q", std::nullopt, b);
    const auto out = run_capture::capture([&] { headers::write_header_to_file(53, "QQ"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Data of type 'q' cannot be written to a Header Array file");
    // An unchanged size means that not even the name record of QQ was added.
    EXPECT_EQ(headers::unit_file_size(53), size);
}

TEST_F(Damaged, ReadingIntoAnArrayThatCannotHoldTheTypeIsRefused) {
    // Called for the file it leaves in the directory; the returned bytes are not needed.
    good_file(true);
    open_old(54, "good.har");
    // The 7s make a partial read visible, since the last check wants all 30 unchanged.
    std::vector<std::int64_t> back(30, 7);
    headers::set_data_args a;
    a.array = std::span<std::int64_t>(back);
    // The size agrees with the header, so the type alone stands in the way.
    a.data_dim = std::vector<std::int32_t>{30};
    headers::register_header_data_obj(54, "SPAR", std::nullopt, a);
    const auto out = run_capture::capture([&] { headers::read_header_data(54, "SPAR"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-incompatible data types on file and demanded by user");
    ASSERT_FALSE(out.terminal.empty());
    EXPECT_EQ(out.terminal[0], "    Can not read 8byte Real into array of type 8byte Integer");
    EXPECT_EQ(back, std::vector<std::int64_t>(30, 7));
}

}  // namespace
