// Arrays in counted records: the record layout, reading back, the checks on
// damaged records, and skipping whole arrays.
#include <numeric>

#include "har_test_support.h"
#include "headers/counted_records.h"

namespace {

using har_test::frame;
using har_test::payload;

// Writes arrays as runs of counted records, checks the raw bytes, and reads them back or skips
// them. A record holds an optional four-character prefix, the number of records still to come
// including itself, the total of the whole array, the count in this record, and then the values.
// Readers rely on the counter falling to 1 and on the counts adding up to the total, and the
// damaged files break one of these rules at a time. Writers check their arguments before the first
// record goes out. The caller must know whether an array has the prefix, since different routines
// handle the two forms.
class CountedRecords : public har_test::HarTest {
protected:
    void open_seq(int unit, const std::string& name, files::open_status status) {
        files::open_request s;
        s.name = path(name);
        s.status = status;
        s.access = files::access_kind::sequential;
        s.form = files::form_kind::unformatted;
        // A failed assertion here leaves only this helper, and the calling test goes on with a
        // unit that is not open.
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
    }
    std::string errmes;
    const std::string blanks = "    ";
    std::string tfil = "    ";
};

struct layout_case {
    const char* what;
    bool filler;
    char type;  // i or c
    std::int32_t total;
    std::int32_t mrecl;
    std::vector<std::int32_t> per_record;
};

TEST_F(CountedRecords, RecordsHoldTheirCountersAndCounts) {
    // For integers mrecl counts 4-byte words: 7 less the prefix and three counters leaves 3
    // values, and without the prefix 4. For strings of 12 the result fits (40 - 4) / 12 = 3, so 7
    // strings go out as 3, 3, 1. An empty array still writes one record, with a count of 0.
    const layout_case cases[] = {
        {"filler", true, 'i', 10, 7, {3, 3, 3, 1}},
        {"no filler", false, 'i', 10, 7, {4, 4, 2}},
        {"strings", true, 'c', 7, 40, {3, 3, 1}},
        {"empty", true, 'i', 0, 7, {0}},
    };
    std::vector<std::int32_t> values(12);
    std::iota(values.begin(), values.end(), 1);
    std::string chars(12 * 12, ' ');
    for (int k = 0; k < 12; ++k) chars.replace(static_cast<std::size_t>(k * 12), 4, "s" + std::to_string(100 + k));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_seq(30, "c.bin", files::open_status::replace);
        if (c.type == 'c') {
            // Writing starts at element 2, so a writer that ignored the start would put the wrong
            // values into the first record.
            headers::wr1c1b(30, 12, headers::fixed_strings{chars, 12}, 2, c.total, c.mrecl, blanks, errmes);
        } else if (c.filler) {
            headers::wr1i1b(30, 12, values, 2, c.total, c.mrecl, blanks, errmes);
        } else {
            headers::wr1i1(30, 12, values, 2, c.total, c.mrecl, errmes);
        }
        ASSERT_EQ(files::close_unit(30), files::io_ok);
        const auto recs = har_test::records_of(contents("c.bin"));
        ASSERT_EQ(recs.size(), c.per_record.size());
        const std::size_t nf = c.filler ? 4 : 0;
        const std::size_t es = c.type == 'c' ? 12 : 4;
        // Counts from 1, like the start given to the writer, and moves on by the count of each
        // record to where the next one must begin.
        std::int32_t next = 2;
        for (std::size_t r = 0; r < recs.size(); ++r) {
            payload want;
            if (c.filler) want.text(blanks);
            // The counter runs down to 1: four records carry 4, 3, 2, 1. The total is the same in
            // each of them.
            want.i4(static_cast<std::int32_t>(recs.size() - r)).i4(c.total).i4(c.per_record[r]);
            const std::size_t from = static_cast<std::size_t>(next - 1) * es;
            if (c.type == 'c') {
                want.text(chars.substr(from, c.per_record[r] * es));
            } else {
                want.raw(values.data() + next - 1, c.per_record[r] * es);
            }
            next += c.per_record[r];
            EXPECT_EQ(recs[r], want.bytes) << r;
        }
        (void)nf;

        // Read back into another place of another array.
        open_seq(31, "c.bin", files::open_status::old_file);
        // Starts at -1 so that the empty case shows the reader really setting the total to 0.
        std::int32_t total = -1;
        if (c.type == 'c') {
            std::string back(10 * 12, '.');
            headers::r1c1bd(31, 10, "MMBACK", headers::fixed_strings{back, 12}, 3, total, blanks, tfil, errmes);
            // Reading starts at string 3, offset 2 * 12 = 24, while the source began at string 2,
            // offset 12.
            EXPECT_EQ(back.substr(24, 7 * 12), chars.substr(12, 7 * 12));
        } else {
            std::vector<std::int32_t> back(11, -5);
            if (c.filler) {
                headers::rd1i1b(31, 11, back, 1, total, blanks, tfil, errmes);
            } else {
                headers::rd1i1(31, 11, back, 1, total, errmes);
            }
            for (std::int32_t k = 0; k < 11; ++k) {
                // The source began at its second element, so back[0] equals values[1], which is 2.
                // Places from the total on keep -5, which for the empty array means all eleven.
                EXPECT_EQ(back[static_cast<std::size_t>(k)], k < c.total ? values[static_cast<std::size_t>(k + 1)] : -5);
            }
        }
        EXPECT_EQ(total, c.total);
        ASSERT_EQ(files::close_unit(31), files::io_ok);
    }
}

TEST_F(CountedRecords, TooSmallArrayIsFilledToItsEndThenRefused) {
    std::vector<float> v(10);
    std::iota(v.begin(), v.end(), 1.0f);
    open_seq(30, "r.bin", files::open_status::replace);
    headers::wr1r1b(30, 10, v, 1, 10, 20, blanks, errmes);
    ASSERT_EQ(files::close_unit(30), files::io_ok);
    open_seq(31, "r.bin", files::open_status::old_file);
    std::vector<float> back(12, 0.0f);
    std::int32_t total = 0;
    // From element 8 of 12 there is room for 5 of the 10 values. The reader stores 1 to 5 and then
    // stops.
    auto out = run_capture::capture([&] { headers::r1r1bd(31, 12, "MMSMALL", back, 8, total, blanks, tfil, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_NE(out.end->exit_code, 0);
    EXPECT_EQ(std::vector<float>(back.begin() + 7, back.end()), (std::vector<float>{1, 2, 3, 4, 5}));
    bool named = false;
    for (const auto& l : out.terminal) named = named || l.find("MMSMALL") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(CountedRecords, DamagedRecordsStopTheRun) {
    const auto rec = [](const std::string& fill, std::int32_t krec, std::int32_t total, std::int32_t nhere,
                        std::int32_t values) {
        payload p;
        p.text(fill).i4(krec).i4(total).i4(nhere);
        // The number of values is given apart from nhere, so that a record can claim more than it
        // holds.
        for (std::int32_t k = 0; k < values; ++k) p.i4(k);
        return frame(p.bytes);
    };
    // A failed check says what was wrong with the records, with its code.
    struct {
        const char* what;
        std::string bytes;
        std::string says;  // in the stop message; "" for a stop of the unit layer
    } cases[] = {
        {"filler", rec("xx  ", 1, 2, 2, 2), "E-Counted record with another prefix than expected on unit 31 (TYPE: 2"},
        {"counter jumps", rec("    ", 3, 4, 2, 2) + rec("    ", 1, 4, 2, 2),
         "E-Counted records out of order on unit 31 (TYPE: 2  POSITION: 230)"},
        {"counts short", rec("    ", 2, 4, 2, 2) + rec("    ", 1, 4, 1, 1),
         "E-Counted records with fewer or more values than their total on unit 31 (TYPE: 4  POSITION: 260)"},
        {"count above total", rec("    ", 1, 2, 3, 3),
         "E-Counted record with more values than its total on unit 31 (TYPE: 1  POSITION: 220)"},
        {"values missing", rec("    ", 1, 1000, 1000, 2), "E-Counted record shorter than its count of values"},
        {"truncated", rec("    ", 2, 4, 2, 2), ""},
        {"cut record", rec("    ", 1, 2, 2, 2).substr(0, 20), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("d.bin", c.bytes);
        open_seq(31, "d.bin", files::open_status::old_file);
        // Large enough for the biggest count claimed, 1000, so a stop cannot come from a target
        // that is too small.
        std::vector<std::int32_t> back(1000);
        std::int32_t total = 0;
        auto out = run_capture::capture([&] { headers::rd1i1b(31, 1000, back, 1, total, blanks, tfil, errmes); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);  // a user error, not a program error
        if (!c.says.empty()) {
            // Tests only the beginning of the message, since two of the rows give just its first
            // part.
            EXPECT_EQ(out.end->message.rfind(c.says, 0), 0U) << out.end->message;
        }
        // The stopped read leaves unit 31 open, and the next case needs both the unit and the
        // state of the run fresh.
        files::reset_units();
        run_capture::reset_run();
    }
}

TEST_F(CountedRecords, SkippingArraysAndWriterLimits) {
    std::vector<std::int32_t> v(9, 7);
    open_seq(30, "s.bin", files::open_status::replace);
    headers::wr1i1b(30, 9, v, 1, 9, 7, blanks, errmes);  // 3 records
    headers::wr1i1b(30, 9, v, 1, 2, 7, blanks, errmes);  // 1 record
    headers::wr1i1b(30, 9, v, 1, 1, 7, blanks, errmes);  // the one after
    ASSERT_EQ(files::close_unit(30), files::io_ok);
    open_seq(31, "s.bin", files::open_status::old_file);
    // Skips whole arrays, not records: the two arrays take 3 + 1 = 4 records. Had only two records
    // been skipped, the next read would meet the rest of the first array, with a total of 9.
    headers::skarb(31, 2, blanks, tfil, errmes);
    std::vector<std::int32_t> back(1);
    std::int32_t total = 0;
    headers::rd1i1b(31, 1, back, 1, total, blanks, tfil, errmes);
    EXPECT_EQ(total, 1);
    ASSERT_EQ(files::close_unit(31), files::io_ok);

    open_seq(30, "t.bin", files::open_status::replace);
    // A length of 4 is used up by the prefix and the three counters, so not even one value fits.
    auto out = run_capture::capture([&] { headers::wr1i1b(30, 9, v, 1, 9, 4, blanks, errmes); });
    ASSERT_TRUE(out.end);
    bool coded = false;
    for (const auto& l : out.terminal) coded = coded || l.find("150") != std::string::npos;
    EXPECT_TRUE(coded);
}

// A writer asked for values its array does not hold is the program's own
// fault: the stop is a program error that says what did not fit, never a
// bare position, and nothing is written.
TEST_F(CountedRecords, AWriterAskedForValuesItsArrayLacksSaysWhat) {
    const std::vector<float> v(4, 1.0F);
    struct {
        const char* what;
        // dimarr is the size the writer is told, so 0 stands for an empty array although v has 4
        // elements. In "past the end", 3 values from element 3 would reach element 5 of 4. Without
        // a prefix the three counters alone fill a record length of 3.
        std::int32_t dimarr, arrst, total, mrecl;
        std::string says;
    } cases[] = {
        {"empty array", 0, 1, 9, 20,
         "E-Values to write start beyond the end of the array (of 0 elements) (TYPE: 1  POSITION: 120)"},
        {"start 0", 4, 0, 2, 20, "E-Values to write start before the array (TYPE: 1  POSITION: 110)"},
        {"negative count", 4, 1, -1, 20, "E-Negative number of values to write (TYPE: 1  POSITION: 130)"},
        {"past the end", 4, 3, 3, 20,
         "E-Values to write run past the end of the array (of 4 elements) (TYPE: 1  POSITION: 140)"},
        {"record too short", 4, 1, 4, 3, "E-Record length too short for one value (TYPE: 1  POSITION: 150)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_seq(30, "w.bin", files::open_status::replace);
        auto out = run_capture::capture(
            [&] { headers::wr1r1(30, c.dimarr, std::span<const float>(v).first(4), c.arrst, c.total, c.mrecl, errmes); });
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.end->message, c.says);
        ASSERT_EQ(files::close_unit(30), files::io_ok);
        // An empty file proves that the arguments are checked before any record is written, so a
        // refused call leaves no partial array behind.
        EXPECT_TRUE(har_test::records_of(contents("w.bin")).empty());
        files::reset_units();
        run_capture::reset_run();
    }
}

}  // namespace
