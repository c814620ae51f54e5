// Intertemporal sets: sizes from first and last numbers (constants and
// integer coefficients), names from the stem with and without brackets,
// negative numbers, names cut to 12 characters, and their limits.
#include <gtest/gtest.h>

#include "data/set_elements.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace {

using model_tables::st;

// Each test describes one set through numbers and a stem, has kyst work its statement, and then
// looks at the set table and the element store.
class Intertemporal : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate(10, 20);
    }
    // An intertemporal set of origin "i" with the stem, numbers and bound.
    static int add_time_set(const std::string& stem, std::int32_t first, std::int32_t last, std::int32_t bound,
                            std::int32_t first_coefficient = 0, std::int32_t last_coefficient = 0) {
        set_entry s;
        s.name = "TIME";
        s.type = 'i';
        s.origin = 'i';
        s.size_status = 'e';
        s.bound = bound;
        s.stem = stem;
        s.isin = first;
        s.iein = last;
        s.iscn = first_coefficient;
        s.iecn = last_coefficient;
        return add_set(s);
    }
    // The pass and run-time settings are made before kyst runs and each call adds a new statement.
    // Only kyst itself is inside run, so the Outcome describes its stop and not one from the
    // preparation.
    static Outcome work(int setno, bool runtime_sizes = true) {
        set_pass(pass::preliminary);
        set_run_time(runtime_sizes, true, true);
        const int ig = add_set_statement(setno);
        return run([&] {
            std::string errmes;
            data::kyst("ky", ig, true, errmes);
        });
    }
};

TEST_F(Intertemporal, NamesFromStemAndNumbers) {
    struct time_case {
        std::string stem;
        std::int32_t first, last;
        bool last_from_coefficient;
        std::vector<std::string> expected;
        std::int32_t stist;
    };
    // The numbers 0 to 10 give 11 elements and -2 to 1 give 4. A last number one below the first,
    // 5 to 4, is a valid empty set. "t[1000000000]" has 13 characters, so the cut to 12 drops only
    // the bracket and the two names still differ in their last digit.
    const std::vector<time_case> cases{
        {"t", 0, 10, true,
         {"t[0]", "t[1]", "t[2]", "t[3]", "t[4]", "t[5]", "t[6]", "t[7]", "t[8]", "t[9]", "t[10]"}, 0},
        {"t", -2, 1, false, {"t[-2]", "t[-1]", "t[0]", "t[1]"}, -2},
        {"t", 5, 4, false, {}, 5},
        {"t", 1000000000, 1000000001, false, {"t[1000000000", "t[1000000001"}, 1000000000},
    };
    for (const time_case& c : cases) {
        SCOPED_TRACE(c.stem + std::to_string(c.first));
        // restart clears what the case before left behind, so the tables must be allocated again
        // before a set can be added.
        restart();
        allocate(10, 20);
        int s = 0;
        if (c.last_from_coefficient) s = add_time_set(c.stem, c.first, 0, 20, 0, add_integer_coefficient("NINT", c.last));
        else s = add_time_set(c.stem, c.first, c.last, 20);
        const Outcome o = work(s);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        EXPECT_EQ(st.ssz(s), static_cast<std::int32_t>(c.expected.size()));
        EXPECT_EQ(elements_of(s), c.expected);
        // The long names equal the short ones even where the name was cut, so the long form does
        // not keep the lost bracket.
        EXPECT_EQ(long_elements_of(s), c.expected);
        // stist records the first number, also for the empty set, where it is 5 although there are
        // no elements.
        EXPECT_EQ(st.stist(s), c.stist);
    }
}

TEST_F(Intertemporal, BracketsUntilTheSizeReachesTheStemsLimit) {
    // A stem of 5 characters carries brackets below 10^5 elements.
    struct form_case {
        std::int32_t size;
        std::string first, last;
    };
    // The largest number in the first case, 99998, gives 5 + 1 + 5 + 1 = 12 characters, which just
    // fits. With 100000 elements the last number still has five digits, but the brackets go from
    // all names, so it is the size and not the length of each name that decides.
    for (const form_case& c : {form_case{99999, "year2[0]", "year2[99998]"}, form_case{100000, "year20", "year299999"}}) {
        SCOPED_TRACE(c.size);
        restart();
        allocate(10, 20);
        const int s = add_time_set("year2", 0, c.size - 1, c.size);
        const Outcome o = work(s);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        const std::vector<std::string> names = elements_of(s);
        // This must be an ASSERT: front and back on an empty vector are undefined, so the test has
        // to end here if the count is wrong.
        ASSERT_EQ(names.size(), static_cast<std::size_t>(c.size));
        EXPECT_EQ(names.front(), c.first);
        EXPECT_EQ(names.back(), c.last);
    }
}

TEST_F(Intertemporal, StemTooLongForTheSize) {
    // Six letters and the seven digits of 1000000 make 13 characters, one over the limit even
    // without brackets.
    const int s = add_time_set("period", 1, 1000000, 1000000);
    st.stadd(s) = 1;  // storage from the model; no storage is made in this pass
    st.stelst(s) = 'u';
    set_pass(pass::first_without_preliminary);
    set_run_time(false, false, false);
    const int ig = add_set_statement(s);
    // kyst is called directly because work would switch back to the preliminary pass.
    const Outcome o = run([&] {
        std::string errmes;
        data::kyst("ky", ig, true, errmes);
    });
    EXPECT_EQ(o.message(), "E-ISTEM too long");
    EXPECT_EQ(o.exit_code(), 4);
}

TEST_F(Intertemporal, NamesThatBecomeEqualWhenCutAreAnError) {
    // "ab[" and nine digits already fill 12 characters, so the tenth digit, the only one that
    // differs, is lost from both names. The one-letter stem used above leaves room for it.
    const int s = add_time_set("ab", 1000000000, 1000000001, 5);
    const Outcome o = work(s);
    EXPECT_EQ(o.message(), "E-Intertemporal element names not distinct");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has_line(" Element names of intertemporal set 'TIME' are cut to 12 characters,")) << o.text();
    EXPECT_TRUE(o.has_line("  and elements 1 and 2 both become 'ab[100000000'.")) << o.text();
}

TEST_F(Intertemporal, SizeAboveTheBoundWritesOnlyTheBoundThenStops) {
    const int s = add_time_set("t", 1, 5, 3);
    const Outcome o = work(s, false);
    EXPECT_EQ(o.message(), "E-Unexpected set size");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has_line(" Specified size 5 exceeds maximum size 3.")) << o.text();
    // The names are written up to the bound before the stop: place 3 holds t[3] and place 4 is
    // still blank. Writing all five would run past the places reserved for the set.
    EXPECT_EQ(base::trim_right(memory::jwinc3.stel(3)), "t[3]");
    EXPECT_EQ(base::trim_right(memory::jwinc3.stel(4)), "");
}

TEST_F(Intertemporal, FixedSizeMustMatchItsNumbers) {
    const int s = add_time_set("t", 1, 5, 4);
    // The numbers 1 to 5 give size 5 against a bound of 4. For a fixed size the two must be equal,
    // and a difference counts as a program error, hence exit code 4 and not 1.
    st.stszst(s) = 'f';
    const Outcome o = work(s);
    EXPECT_EQ(o.message(), "E-Size and Max size expected equal");
    EXPECT_EQ(o.exit_code(), 4);
}

TEST_F(Intertemporal, NumbersBeyondFourBytesAreAnErrorNotAWrap) {
    struct range_case {
        std::int32_t first, last, coefficient_value;
        bool on_first;
        std::string message;
    };
    // The first range has 2147483647 + 2147483648 + 1 = 4294967296 elements, which 4 bytes cannot
    // hold. In the second, 2147483647 plus the coefficient's 1 overflows. The smallest value is
    // written as a subtraction because 2147483648 is not an int literal that can be negated.
    const std::vector<range_case> cases{
        {-2147483647 - 1, 2147483647, 0, false, "E-Set size out of range"},
        {2147483647, 2147483647, 1, true, "E-Intertemporal first number out of range"},
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.message);
        restart();
        allocate(10, 20);
        const int cf = c.on_first ? add_integer_coefficient("NADD", c.coefficient_value) : 0;
        const int s = add_time_set("t", c.first, c.last, 5, cf);
        const Outcome o = work(s);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 1);
        // Nothing may have been placed in the element store, so the range is checked before any
        // name is made.
        EXPECT_EQ(memory::jwinc1.tpstel, 0);
    }
}

}  // namespace
}  // namespace data_test
