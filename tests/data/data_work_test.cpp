// The Data Work file: blocks written by wrvda and kywdwk, read back by rdvda,
// their record layout, and the refusal of blocks that do not match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "data/data_work.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "memory/variable_lists.h"
#include "models/brantel/brantel.h"
#include "model/callbacks.h"
#include "model/model_procedures.h"
#include "model/table_storage.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "tests/data/set_fixture.h"

namespace data_work_test {

using data_test::Outcome;

// One data record as the file holds it.
struct data_record {
    // Data records left in the block, this one included, so it falls by one from record to record
    // and ends at 1. The count in the head includes the head itself: a block of 181 values has 3
    // in its head, then 2 and 1 in its data records.
    std::int64_t remaining = 0;
    std::int32_t numhere = 0;
    // Position of the first value here within the whole vector, counted from 1: the second record
    // of a full block carries 181. A reader places the values by this and not by the order of the
    // records.
    std::int64_t start = 0;
    std::vector<float> values;
};

// Fixture that holds one open Data Work file. write and read go through wrvda and rdvda, while
// raw, head, data, put_head and put_data work on single records directly, so a test can check what
// one routine did without relying on the other.
class DataWork : public data_test::RunFixture {
protected:
    DataWork() : RunFixture("dwk") {}

    void SetUp() override {
        RunFixture::SetUp();
        open_file("run.dwk");
    }

    // A new Data Work file as the opening of the run's files makes it:
    // records of 200 4-byte reals.
    void open_file(const std::string& name) {
        // The number goes into the fixture's own unit, so after a second open_file every helper
        // works on the newest file.
        std::string e;
        files::zvunit("new", unit, e);
        bool opened = false;
        files::opdpfn(unit, name, "new", "unformatted", 0, 0, 200, opened, e);
        ASSERT_TRUE(opened) << e;
    }

    void write(std::int64_t dirst, const std::vector<float>& values) {
        ok([&] {
            // Both vectors are passed whichever is in use. The flag false and the size 1 go with
            // the double vector, which only fills its place; the count of the block is matched
            // against the single one.
            const std::vector<double> dummy(1);
            data::wrvda(unit, dirst, static_cast<std::int64_t>(values.size()), true,
                        static_cast<std::int64_t>(values.size()), values, false, 1, dummy, errmes);
        });
    }
    Outcome read(std::int64_t dirst, std::vector<float>& values) {
        // A stop is handed back as an Outcome, so that tests can look at the refusal. The count
        // asked for is the size of the caller's vector, which must therefore already have the size
        // of the block.
        return run([&] {
            std::vector<double> dummy(1);
            data::rdvda(unit, dirst, static_cast<std::int64_t>(values.size()), true,
                        static_cast<std::int64_t>(values.size()), values, false, 1, dummy, errmes);
        });
    }

    // Raw records, to see the layout and to damage it.
    std::vector<std::byte> raw(std::int64_t rec) {
        std::vector<std::byte> r;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so needs a void
        // function, as put_head and put_data are.
        EXPECT_EQ(files::read_direct(unit, rec, r), files::io_ok);
        return r;
    }
    template <class T>
    static T at(const std::vector<std::byte>& r, std::size_t pos) {
        T v;
        // Copied byte by byte because a field need not be aligned: the 8-byte start lies at byte
        // 12 of a data record.
        std::memcpy(&v, r.data() + pos, sizeof(T));
        return v;
    }
    std::pair<std::int64_t, std::int64_t> head(std::int64_t rec) {
        const auto r = raw(rec);
        return {at<std::int64_t>(r, 0), at<std::int64_t>(r, 8)};
    }
    data_record data(std::int64_t rec) {
        const auto r = raw(rec);
        // The fields are packed without gaps: remaining in bytes 0 to 7, numhere in 8 to 11, start
        // in 12 to 19 and the values from byte 20. put_data writes the same offsets, and the two
        // must change together.
        data_record d{at<std::int64_t>(r, 0), at<std::int32_t>(r, 8), at<std::int64_t>(r, 12), {}};
        // The limit of 180 keeps a damaged count from reading past the record: 180 values end at
        // byte 740 of the 800. A negative count gives no values.
        for (std::int32_t k = 0; k < d.numhere && k < 180; ++k) d.values.push_back(at<float>(r, 20 + 4 * k));
        return d;
    }
    void put_head(std::int64_t rec, std::int64_t nrec, std::int64_t n) {
        std::vector<std::byte> r(16);
        std::memcpy(r.data(), &nrec, 8);
        std::memcpy(r.data() + 8, &n, 8);
        ASSERT_EQ(files::write_direct(unit, rec, r), files::io_ok);
    }
    // numhere is written as given and not taken from values, so a test can store a record whose
    // count disagrees with its contents, such as a count of 250 over 180 values.
    void put_data(std::int64_t rec, const data_record& d) {
        std::vector<std::byte> r(20 + 4 * d.values.size());
        std::memcpy(r.data(), &d.remaining, 8);
        std::memcpy(r.data() + 8, &d.numhere, 4);
        std::memcpy(r.data() + 12, &d.start, 8);
        if (!d.values.empty()) std::memcpy(r.data() + 20, d.values.data(), 4 * d.values.size());
        ASSERT_EQ(files::write_direct(unit, rec, r), files::io_ok);
    }

    // Neighbouring values differ by one, so a value put in the wrong place shows up. The starts
    // used here are whole numbers, halves or quarters, which a float holds exactly even at
    // 99999.25, so results can be compared with ==.
    static std::vector<float> ramp(std::size_t n, float from) {
        std::vector<float> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = from + static_cast<float>(i);
        return v;
    }

    int unit = 0;
    std::string errmes;
};

// ---- blocks of one vector ---------------------------------------------------------------------

TEST_F(DataWork, BlocksTakeAHeadAndOneRecordPer180ValuesAndReadBackExactly) {
    struct Case {
        std::size_t n;
        std::int64_t records;
    };
    // (N - 1) div 180 + 2; no values still give a head and one data record.
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{180, 2}, Case{181, 3}, Case{400, 4}}) {
        SCOPED_TRACE(c.n);
        const std::vector<float> values = ramp(c.n, 0.5F);
        write(3, values);
        EXPECT_EQ(head(3), std::make_pair(c.records, static_cast<std::int64_t>(c.n)));
        std::int64_t start = 1;
        for (std::int64_t k = 1; k < c.records; ++k) {
            const data_record d = data(3 + k);
            EXPECT_EQ(d.remaining, c.records - k);
            EXPECT_EQ(d.start, start);
            // For 400 values the starts are 1, 181 and 361, and the last record holds 400 - 360 =
            // 40. With no values the single data record has start 1 and count 0.
            const std::int64_t here = std::min<std::int64_t>(180, static_cast<std::int64_t>(c.n) - (start - 1));
            EXPECT_EQ(d.numhere, here);
            start += here;
        }
        // Filled with -1, which the ramp from 0.5 never contains, so a position the read leaves
        // untouched fails the comparison.
        std::vector<float> back(c.n, -1.0F);
        const Outcome o = read(3, back);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(back, values);
    }
}

// A block of many records is read in several runs of records; blocks before
// and after it on the file are left as they are.
TEST_F(DataWork, LongBlocksReadBackExactlyBesideTheirNeighbours) {
    const std::vector<float> before = ramp(7, -3.0F), values = ramp(100000, 0.25F), after = ramp(181, 9.0F);
    // Seven values take records 1 and 2, so the long block at 3 follows without a gap and a write
    // one record too early would damage this one.
    write(1, before);
    write(3, values);  // a head and 556 data records
    write(3 + 557 + 1, after);
    std::vector<float> back(values.size(), -1.0F), back_before(before.size()), back_after(after.size());
    for (auto [at, into] : {std::pair{std::int64_t{3}, &back}, std::pair{std::int64_t{1}, &back_before},
                            std::pair{std::int64_t{3 + 557 + 1}, &back_after}}) {
        const Outcome o = read(at, *into);
        ASSERT_FALSE(o.stopped()) << o.message();
    }
    EXPECT_EQ(back, values);
    EXPECT_EQ(back_before, before);
    EXPECT_EQ(back_after, after);
    // Records at the seams of the runs they are written in hold their own
    // head and values, and the last (the 556th) zero bytes after its 100.
    for (const std::int64_t k : {std::int64_t{1}, std::int64_t{256}, std::int64_t{257}, std::int64_t{556}}) {
        SCOPED_TRACE(k);
        const data_record d = data(3 + k);
        EXPECT_EQ(d.remaining, 557 - k);
        // At k = 257 this gives 1 + 180 * 256 = 46081, with 300 records remaining.
        EXPECT_EQ(d.start, 1 + 180 * (k - 1));
        EXPECT_EQ(d.numhere, k < 556 ? 180 : 100);
        EXPECT_EQ(d.values.front(), values[static_cast<std::size_t>(d.start - 1)]);
        // The position counts from 1 and the vector from 0, hence the 2: in record 556 the start
        // is 99901, and 99901 - 2 + 100 is 99999, the last index.
        EXPECT_EQ(d.values.back(), values[static_cast<std::size_t>(d.start - 2 + d.numhere)]);
    }
    const std::vector<std::byte> last = raw(3 + 556);
    const std::size_t used = 20 + 4 * 100;
    EXPECT_EQ(std::count(last.begin() + static_cast<std::ptrdiff_t>(used), last.end(), std::byte{0}),
              static_cast<std::ptrdiff_t>(last.size() - used));
}

// A long block whose file ends after its first few hundred records stops at
// the first record missing, as a record-by-record read does.
TEST_F(DataWork, ALongBlockCutShortStopsAtItsFirstMissingRecord) {
    constexpr std::int64_t nrec = 601, n = 600 * 180;
    put_head(1, nrec, n);
    // The 400 records present are right in count and position, with remaining falling from 600 to
    // 201, so the read can only stop at the missing data record 401.
    for (std::int64_t k = 1; k <= 400; ++k) put_data(1 + k, {nrec - k, 180, 1 + 180 * (k - 1), ramp(180, 1.0F)});
    std::vector<float> back(static_cast<std::size_t>(n));
    const Outcome o = read(1, back);
    EXPECT_EQ(o.message(), "E-The Data Work file ends inside a block");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has_line(" The Data Work file \"run.dwk\" does not hold the expected block at record 1."))
        << o.text();
}

TEST_F(DataWork, A181ValueBlockEndsWithOneValueAtPosition181) {
    write(1, ramp(181, 1.0F));
    const data_record last = data(3);
    EXPECT_EQ(last.remaining, 1);
    EXPECT_EQ(last.numhere, 1);
    EXPECT_EQ(last.start, 181);
    EXPECT_EQ(last.values, std::vector<float>{181.0F});
}

TEST_F(DataWork, ValuesArePlacedByThePositionEachRecordCarries) {
    // Two data records in the opposite order of their positions.
    put_head(1, 3, 181);
    // The remaining counts still fall 2, 1 in file order, so the chain is valid and only the
    // positions are swapped.
    put_data(2, {2, 1, 181, {7.0F}});
    put_data(3, {1, 180, 1, ramp(180, 1.0F)});
    std::vector<float> back(181);
    const Outcome o = read(1, back);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(back[0], 1.0F);
    EXPECT_EQ(back[179], 180.0F);
    EXPECT_EQ(back[180], 7.0F);
}

TEST_F(DataWork, TheChoiceOfVectorAndItsSizeAreProgramErrors) {
    const std::vector<float> values(4);
    const std::vector<double> doubles(4);
    struct Case {
        bool single, dbl;
        std::int64_t single_size, double_size;
        std::string message;
    };
    // Exactly one of the two flags must be true, and the size that goes with it must equal the
    // count of 4. In the third case the single size is 3, in the fourth the double size is 5.
    for (const Case& c : {Case{true, true, 4, 4, "E-Error specifying logicals"},
                          Case{false, false, 4, 4, "E-Error specifying logicals"},
                          Case{true, false, 3, 1, "E-Size error, single case"},
                          Case{false, true, 1, 5, "E-Size error, double case"}}) {
        SCOPED_TRACE(c.message);
        const Outcome o = run([&] {
            data::wrvda(unit, 1, 4, c.single, c.single_size, values, c.dbl, c.double_size, doubles, errmes);
        });
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
    }
    // A vector that holds fewer values than the count it is given.
    const Outcome o = run([&] { data::wrvda(unit, 1, 5, true, 5, values, false, 1, doubles, errmes); });
    // Count and stated size agree at 5, so it is the actual length of 4 that is refused, with the
    // same message.
    EXPECT_EQ(o.message(), "E-Size error, single case");
}

// ---- damaged blocks ---------------------------------------------------------------------------

TEST_F(DataWork, ABlockOfAnotherSizeIsAUserErrorNamingTheFile) {
    write(1, ramp(5, 1.0F));
    std::vector<float> back(4);
    const Outcome o = read(1, back);
    EXPECT_TRUE(o.has_line("TotalNumHere=5, TotalSizeVectorToRead=4")) << o.text();
    EXPECT_TRUE(o.has_line(" The Data Work file \"run.dwk\" does not hold the expected block at record 1."))
        << o.text();
    EXPECT_EQ(o.message(), "E-Expect TotalNumHere=TotalSizeVectorToRead");
    // In these tests code 1 goes with a file that does not hold what is expected, and code 4 with
    // wrong arguments or settings in the program.
    EXPECT_EQ(o.exit_code(), 1);
}

TEST_F(DataWork, DamagedRecordChainsStopTheRead) {
    struct Case {
        const char* what;
        std::int64_t nrec, n;
        std::vector<data_record> records;
        std::string message;
    };
    // Each case gets past the earlier checks to the one it names. A head of 4 expects 3 in the
    // first data record and finds 2. Ten values from position 5 would end at 14 in a vector of 10.
    // Two records of 6 fit one by one, but together make 12 of 10.
    const std::vector<Case> cases{
        {"remaining count does not fall by one", 3, 181,
         {{2, 180, 1, ramp(180, 1.0F)}, {2, 1, 181, {1.0F}}}, "E-Expect KREC to decrease by 1"},
        {"head counts more records than the block has", 4, 181,
         {{2, 180, 1, ramp(180, 1.0F)}}, "E-Expect KREC to decrease by 1"},
        {"last record does not count 1", 3, 10, {{2, 10, 1, ramp(10, 1.0F)}}, "E-Expect KREC=1 at the end"},
        {"values beyond the size", 3, 10, {{2, 10, 5, ramp(10, 1.0F)}}, "E-Too many numbers on the file"},
        {"more values than the size in all", 4, 10,
         {{3, 6, 1, ramp(6, 1.0F)}, {2, 6, 1, ramp(6, 1.0F)}}, "E-Expect NumLeft>=0"},
        {"negative count", 3, 10, {{2, -4, 1, {}}}, "E-Bad count or position on the Data Work file"},
        {"count larger than a record holds", 3, 400, {{2, 250, 1, ramp(180, 1.0F)}},
         "E-Bad count or position on the Data Work file"},
        {"position before the first", 3, 10, {{2, 10, 0, ramp(10, 1.0F)}},
         "E-Bad count or position on the Data Work file"},
        {"file ends inside the block", 3, 181, {{2, 180, 1, ramp(180, 1.0F)}},
         "E-The Data Work file ends inside a block"},
    };
    // A stop closes the run's files: each case has a file of its own, its
    // block at a record of its own.
    std::int64_t dirst = 1;
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(++k) + ".dwk";
        open_file(name);
        put_head(dirst, c.nrec, c.n);
        for (std::size_t k = 0; k < c.records.size(); ++k) {
            put_data(dirst + 1 + static_cast<std::int64_t>(k), c.records[k]);
        }
        // Sized by the head's own count, so the comparison of totals passes and the read goes on
        // to the damage under test.
        std::vector<float> back(static_cast<std::size_t>(c.n));
        const Outcome o = read(dirst, back);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_TRUE(o.has_line(" The Data Work file \"" + name + "\" does not hold the expected block at record " +
                               std::to_string(dirst) + "."))
            << o.text();
        dirst += 10;
    }
}

// ---- kywdwk over the model's coefficients -----------------------------------------------------

class DataWorkModel : public DataWork {
protected:
    // Sets 1 (3 elements) and 2 (181 elements). Coefficients: 1 A(set 1),
    // 2 B(set 1, set 2) and 4 D (no arguments) are updated; 3 C (no
    // arguments) is not. Blocks in coefficient order from record 1: A takes 2
    // records, B with 543 values (543 - 1) div 180 + 2 = 5, D 2.
    void SetUp() override {
        DataWork::SetUp();
        auto procedures = model::make_brantel_procedures();
        // The pointer is taken before ownership moves to the registry below. It does not own the
        // object and is good only while those procedures stay registered.
        storage = static_cast<model::table_storage*>(procedures.get());
        model::register_model_procedures(std::move(procedures));
        using namespace model_tables;
        ok([] {
            allst("p", 3, "E-st");
            allss("p", 1, "E-ss");
            allcs(4, "E-cs");
        });
        st.numst = 2;
        st.ssz(1) = 3;
        st.ssz(2) = 181;
        st.stpostsim(1) = st.stpostsim(2) = 'n';
        cs.numcs = 4;
        // The argument sets of all coefficients stand in one list, and csstnp gives where each
        // coefficient's part begins: A has entry 1, B entries 2 and 3. C and D have no arguments
        // and point to 4, just past the end.
        cs.csstn.allocate(3);
        cs.csstn(1) = 1;
        cs.csstn(2) = 1;
        cs.csstn(3) = 2;
        const std::int32_t nind[] = {1, 2, 0, 0}, stnp[] = {1, 2, 4, 4};
        const char* names[] = {"A", "B", "C", "D"};
        // Each position is the one before plus the length of that block: 1 + 2 = 3 for B and 3 + 5
        // = 8 for D. C has no block and gets 0.
        const std::int64_t positions[] = {1, 3, 0, 8};
        for (int j = 1; j <= 4; ++j) {
            cs.csnind(j) = nind[j - 1];
            cs.csstnp(j) = stnp[j - 1];
            cs.cstp(j) = 'r';
            cs.csnam(j) = base::pad_to(names[j - 1], lengths::llcs);
            cs.csiufm(j) = j == 3 ? 'n' : 'y';
            cs.cspostsim(j) = 'n';
            cs.dwkpos(j) = positions[j - 1];
        }
        ok([&] {
            for (int j = 1; j <= 4; ++j) {
                // Gives coefficient j its storage, so the set sizes and argument tables above must
                // be filled in first. The values then start at 100 * j: B runs from 200 to 742.
                model::kyal1c(j, errmes);
                const std::span<float> v = storage->coefficients().at(j).reals();
                for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(100 * j) + static_cast<float>(i);
            }
        });
    }
    std::vector<float> current(int j) {
        const std::span<float> v = storage->coefficients().at(j).reals();
        return {v.begin(), v.end()};
    }
    model::table_storage* storage = nullptr;
};

TEST_F(DataWorkModel, WritesTheCurrentValuesOfEveryCoefficientWithABlock) {
    ASSERT_EQ(current(2).size(), 543U);
    memory::jwinc1.echo1 = true;
    const Outcome o = run([&] { data::kywdwk(unit, true, 200, errmes); });
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(o.has_line(" (Writing the Data Work file.)")) << o.text();
    EXPECT_EQ(head(1), std::make_pair(std::int64_t{2}, std::int64_t{3}));
    EXPECT_EQ(head(3), std::make_pair(std::int64_t{5}, std::int64_t{543}));
    EXPECT_EQ(head(8), std::make_pair(std::int64_t{2}, std::int64_t{1}));
    for (int j : {1, 2, 4}) {
        SCOPED_TRACE(j);
        std::vector<float> back(current(j).size(), -1.0F);
        const Outcome r = read(model_tables::cs.dwkpos(j), back);
        ASSERT_FALSE(r.stopped()) << r.message();
        EXPECT_EQ(back, current(j));
    }
    // Nothing beyond D's block: coefficient C has none.
    std::vector<std::byte> beyond;
    // D's block takes records 8 and 9, so a read of record 10 must meet the end of the file.
    EXPECT_EQ(files::read_direct(unit, 10, beyond), files::io_end);
}

TEST_F(DataWorkModel, RefusesWhatItCannotWriteFaithfully) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool pcshm;
        std::string message;
    };
    const std::vector<Case> cases{
        {"pcshm false", [] {}, false, "E-Expect PCSHM to be true"},
        {"coefficient of the model's own storage", [] { model_tables::cs.csow(1) = true; }, true,
         "E-Expect CSOW false"},
        // The updates read 4-byte blocks, and a block does not say its width.
        {"8-byte coefficients", [] { base::kybas1.usedoublec = true; }, true,
         "E-Data Work blocks of 8-byte coefficient values are not supported"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "case" + std::to_string(++k) + ".dwk";
        open_file(name);
        c.arrange();
        const Outcome o = run([&] { data::kywdwk(unit, c.pcshm, 200, errmes); });
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        // Nothing was written.
        EXPECT_TRUE(!std::filesystem::exists(name) || std::filesystem::file_size(name) == 0);
        // Both settings are put back after every case, whichever was changed. If csow stayed true,
        // the next case could stop with the message of this one.
        model_tables::cs.csow(1) = false;
        base::kybas1.usedoublec = false;
    }
    memory::jwinc1.echo1 = true;
    const Outcome o = run([&] { data::kywdwk(unit, false, 200, errmes); });
    // PCSHM is false again, which the first case shows to be refused; the announcement is still
    // expected, so it has to come out before that check. Its wording differs from the one given
    // when PCSHM is true.
    EXPECT_TRUE(o.has_line(" (Storing coefficient values for update at next step.)")) << o.text();
}

}  // namespace data_work_test
