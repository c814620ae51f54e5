// The shock work file: its sections in order, the counted records of the
// shock values, and reading the values and lists back.
#include "shocks/shock_work_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "closure/component_list_files.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "tests/shocks/shock_list_fixture.h"

namespace shock_work_file_test {

using input_test::Outcome;

// Tests write sections to one unit, then check the file twice over: record by record through
// records, and through the readers that the program uses.
class ShockWorkFile : public shock_list_fixture::ShockListTest {
protected:
    static constexpr int unit = 41;
    // The unit must be closed before it is opened again, as the loop over layouts does at the end
    // of each case.
    void open(files::open_status status) {
        files::open_request r;
        r.name = "swk.bin";
        r.status = status;
        r.access = files::access_kind::sequential;
        r.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, r), files::io_ok);
    }
    // The records of the file from its start: each record's first four
    // characters, or for a counted record its three counters.
    struct record {
        std::string name;
        std::int32_t to_come = 0, total = 0, here = 0;
    };
    // Reads from the start until a record cannot be had, which leaves the unit at the end of the
    // file. A reader that depends on the position needs a rewind afterwards.
    std::vector<record> records() {
        files::rewind_unit(unit);
        std::vector<record> all;
        std::vector<std::byte> p;
        while (headers::get_counted_record(unit, p) == files::io_ok) {
            record r;
            // The record may be shorter than four bytes, so the name takes no more than is there.
            r.name.assign(reinterpret_cast<const char*>(p.data()), std::min<std::size_t>(4, p.size()));
            // Four characters and three four-byte counters take 16 bytes. Shorter records keep
            // zero counters. The bytes are copied with memcpy because the buffer has no particular
            // alignment for integers.
            if (p.size() >= 16) {
                std::memcpy(&r.to_come, p.data() + 4, 4);
                std::memcpy(&r.total, p.data() + 8, 4);
                std::memcpy(&r.here, p.data() + 12, 4);
            }
            all.push_back(r);
        }
        return all;
    }
};

TEST_F(ShockWorkFile, SectionsInOrderAndValuesReadBack) {
    // p_x components 2 and 5 shocked, p_y wholly; p_x partly exogenous.
    set_closure({2, 1, 2, 6, 1}, {2, 5}, 400);
    memory::jwinc1.shcomp.values() = {2, 0, 2, 0, 0};
    memory::jwinc5.shlst(1) = 2;
    memory::jwinc5.shlst(2) = 5;
    // The list holds only p_x's two component numbers, although four shocks are counted, 2 + 2: a
    // variable shocked as a whole adds nothing to it.
    memory::jwinc5.tshlst = 2;
    memory::jwinc5.tshock = 4;
    // 1.5, 3, 4.5 and 6 are exact in binary, so the values read back can be compared for equality.
    for (int k = 1; k <= 4; ++k) memory::jwinc5.shock(k) = 1.5F * static_cast<float>(k);
    memory::jwinc5.endlst.values().assign(40, 0);
    memory::jwinc5.tndlst = 0;
    open(files::open_status::replace);
    Outcome o = run([] {
        std::string errmes;
        shocks::write_swk(unit, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message();

    std::vector<std::string> names;
    for (const record& r : records()) {
        // Counted records have a blank name; leaving them out gives the sequence of section names.
        if (r.name != "    ") names.push_back(r.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"SHOC", "OREX", "ORND", "SHCK", "SHCI"}));

    // Both sections must give the same four values, each found by its name wherever the previous
    // read left the unit.
    for (const std::string_view section : {shocks::swk_shock_section, shocks::swk_shock_copy_section}) {
        std::vector<float> back(10, -1.0F);
        int n = 0;
        o = run([&] {
            std::string errmes;
            shocks::read_swk_shocks(unit, section, back, "MMSHK", n, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(n, 4);
        EXPECT_EQ(std::vector<float>(back.begin(), back.begin() + 4), (std::vector<float>{1.5F, 3.0F, 4.5F, 6.0F}));
    }

    // The shocked list as the readers of component lists find it.
    std::vector<int> counts(5, -1);
    // The counts start at -1, so the zeros expected for unshocked variables must really have been
    // written by the reader.
    std::vector<int> list(10, 0);
    int total = 0;
    o = run([&] {
        std::string errmes;
        // The reads above have moved the unit, and the search for SHCK has to begin at the start
        // of the file.
        files::rewind_unit(unit);
        std::string tempch(4, ' ');
        closure::rptrd(unit, "SHCK", true, "4b", 5, model.vectle, counts, total, "MMLIST", list, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_EQ(counts, (std::vector<int>{2, 0, 2, 0, 0}));
    EXPECT_EQ(total, 2);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[1], 5);
}

TEST_F(ShockWorkFile, CountedRecordsOfAtMost7996Values) {
    struct layout_case {
        int values;
        std::vector<std::int32_t> per_record;
    };
    // One value over the limit gives a second record holding just that value. Exactly 7996 must
    // not leave an empty record behind, while an empty section still has one record, with a count
    // of zero.
    const layout_case cases[] = {{7997, {7996, 1}}, {7996, {7996}}, {0, {0}}};
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.values);
        open(files::open_status::replace);
        const std::vector<float> values(static_cast<std::size_t>(c.values), 2.0F);
        const Outcome o = run([&] {
            std::string errmes;
            shocks::write_swk_shock_section(unit, "SHOC", values, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message();
        const std::vector<record> all = records();
        // The extra record is the one with the section's name, ahead of the counted ones.
        ASSERT_EQ(all.size(), c.per_record.size() + 1);
        EXPECT_EQ(all[0].name, "SHOC");
        const auto n = static_cast<std::int32_t>(c.per_record.size());
        for (std::int32_t k = 0; k < n; ++k) {
            const record& r = all[static_cast<std::size_t>(k) + 1];
            // The counter includes the record itself: two records carry 2 and 1, so the last one
            // has 1 and not 0.
            EXPECT_EQ(r.to_come, n - k);
            EXPECT_EQ(r.total, c.values);
            EXPECT_EQ(r.here, c.per_record[static_cast<std::size_t>(k)]);
        }
        // Read back whole, and refused into too small an array.
        std::vector<float> back(8000, 0.0F);
        // Starting at -1 shows that the reader sets the count even for an empty section.
        int got = -1;
        ASSERT_FALSE(run([&] {
                         std::string errmes;
                         shocks::read_swk_shocks(unit, "SHOC", back, "MMSHK", got, errmes);
                     }).stopped());
        EXPECT_EQ(got, c.values);
        // An empty section has no array that is too small, and 0 - 1 would wrap to a huge unsigned
        // size.
        if (c.values > 0) {
            std::vector<float> small(static_cast<std::size_t>(c.values) - 1);
            const Outcome refused = run([&] {
                std::string errmes;
                shocks::read_swk_shocks(unit, "SHOC", small, "MMSHK", got, errmes);
            });
            EXPECT_TRUE(refused.stopped());
            // The message has to name the array limit, which the reader knows only from the text
            // passed to it.
            EXPECT_TRUE(refused.has("MMSHK")) << refused.out;
        }
        ASSERT_EQ(files::close_unit(unit), files::io_ok);
    }
}

}  // namespace shock_work_file_test
