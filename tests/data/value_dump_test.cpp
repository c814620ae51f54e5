// The dump of all values at each step: the header names that place each
// array in the run, and which coefficients and variables each group holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "data/value_dump.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "model_tables/coefficient_tables.h"
#include "run_files/pass_state.h"
#include "tests/data/component_fixture.h"
#include "tests/data/header_files.h"

namespace data_test {
namespace {

// Dumped arrays are recognised by their header names alone, so the tests check how a name is built
// and which names a dump writes. A name joins the position in the run, a letter for the group (C
// current, U updated, V variable) and the object's number in its table. The fixture's dump writes
// the groups asked for to one new header file, then lists that file's headers, so the result shows
// both the selection and the order. Which coefficients are chosen also depends on the global
// post-simulation flag, which the tests set and put back.
struct name_case {
    data::dump_position at;
    char letter;
    int number;
    std::string header;
};

TEST(DumpHeaderNames, TellTheRunPositionThePassAndTheObject) {
    const std::vector<name_case> cases = {
        {{1, 2, 3, false, false}, 'C', 17, "I1M2S3C17"},
        {{12, 3, 10, false, false}, 'U', 145, "I12M3S10U145"},
        {{1, 1, 2, false, true}, 'C', 5, "I1M1AP2C5"},
        {{4, 1, 3, true, false}, 'V', 17, "PSJS3V17"},
        {{1, 1, 0, false, false}, 'V', 1, "I1M1S0V1"},
        // Cut at 40 characters.
        {{2000000000, 2000000000, 2000000000, false, false}, 'C', 2000000000,
         "I2000000000M2000000000S2000000000C200000"},
    };
    for (const name_case& c : cases) {
        EXPECT_EQ(data::dump_header_name(c.at, c.letter, c.number), c.header);
    }
}

class ValueDump : public ComponentFixture {
protected:
    // The header names written by the groups, in order, to a new file.
    std::vector<std::string> dump(const std::vector<std::string>& groups, const data::dump_position& at) {
        std::vector<std::string> names;
        const Outcome o = run([&] {
            std::string errmes;
            int unit = 0;
            // A failure here leaves only the lambda, and dump then returns an empty list.
            ASSERT_NO_FATAL_FAILURE(open_new_header_file("dump.har", unit));
            for (const std::string& g : groups) data::kydcuvalls(g, at, unit, errmes);
            std::int32_t nhead = 0;
            std::vector<std::string> head;
            headers::lsthd2(unit, false, true, 100, "MMHEAD", head, nhead, errmes);
            // Trailing blanks are cut so that the names compare equal to the plain strings
            // expected.
            for (const std::string& h : head) names.emplace_back(base::trim_right(h));
            // The file is closed within each call, because a test may dump more than once and
            // every call opens dump.har as new.
            headers::clnwhf(unit, "keep", errmes);
            files::zvunit("end", unit, errmes);
        });
        EXPECT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
        return names;
    }
};

TEST_F(ValueDump, EachGroupHoldsOnlyTheObjectsItCovers) {
    const int kept = add_coefficient("KEPT", 'r', {a});
    fill("cs", kept, {1, 2, 3});
    const int foreign = add_coefficient("FOREIGN", 'r', {a});
    fill("cs", foreign, {4, 5, 6});
    // FOREIGN has values like KEPT; this mark alone has to keep it out of the dump.
    model_tables::cs.cssmch(foreign) = 'n';
    const int unallocated = add_coefficient("NONE", 'r', {b});
    const int post = add_coefficient("POST", 'r', {b}, 'n', 'y');
    fill("cs", post, {7, 8});
    // An updated coefficient without updated values in memory stands in the
    // current values' group, not in the updated values' group.
    const int not_held = add_coefficient("UNHELD", 'r', {b}, 'y');
    fill("cs", not_held, {13, 14});
    const int updated = add_coefficient("UPD", 'r', {b}, 'y');
    fill("cs", updated, {9, 10});
    fill("uc", updated, {11, 12});
    // Cleared after the fill, so UNHELD is still marked as updated but counts as having no updated
    // values in memory.
    model_tables::cs.csucisallocated(not_held) = false;
    const int condensed = add_variable("v_c", {a}, 'c');
    fill("vc", condensed, {1, 2, 3});
    const int backsolved = add_variable("v_b", {b}, 'b');
    fill("vc", backsolved, {4, 5});
    add_variable("v_s", {b}, 's');
    add_variable("v_o", {b}, 'o');
    // Makes sure that NONE is left out for want of an array, as it was never filled.
    ASSERT_FALSE(model_tables::cs.csisallocated(unallocated));

    const auto number = [](int n) { return std::to_string(n); };
    run_files::psimmod1.postsimpass3 = false;
    // UPD appears twice, once as C and once as U, since its current and updated values are
    // separate arrays. Inside a group the names follow the table numbers. POST has values too but
    // is left out while the pass 3 flag is off.
    EXPECT_EQ(dump({"cs", "uc", "vc"}, {2, 1, 3, false, false}),
              (std::vector<std::string>{"I2M1S3C" + number(kept), "I2M1S3C" + number(not_held),
                                        "I2M1S3C" + number(updated),
                                        "I2M1S3U" + number(updated),
                                        "I2M1S3V" + number(condensed), "I2M1S3V" + number(backsolved)}));
    // Post-simulation pass 3: the post-simulation coefficients alone.
    run_files::psimmod1.postsimpass3 = true;
    // Two settings work together: the fourth field of the position changes only the name, while
    // the global flag selects POST and drops the ordinary coefficients.
    EXPECT_EQ(dump({"cs"}, {1, 1, 3, true, false}), (std::vector<std::string>{"PSJS3C" + number(post)}));
    run_files::psimmod1.postsimpass3 = false;
}

TEST_F(ValueDump, AnotherGroupCodeIsAProgramError) {
    const Outcome o = run([&] {
        std::string errmes;
        // No header file is opened for this call; it has to stop on the group code itself.
        data::kydcuvalls("xx", {}, 0, errmes);
    });
    EXPECT_EQ(o.message(), "E-Unexpected CSVCTP: xx");
    EXPECT_EQ(o.exit_code(), 4);
}

}  // namespace
}  // namespace data_test
