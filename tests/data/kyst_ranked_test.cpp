// Ranked sets (kystrnk, and kyst's step that fetches the ranking values) and
// the check of set sizes taken from an earlier run's file (kyszub).
#include <gtest/gtest.h>

#include "data/set_elements.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace {

using model_tables::st;

// The tests either call kystrnk directly through rank, or let kyst fetch the ranking values from a
// coefficient.
class Ranked : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate(10, 20);
    }
    // Ranks the names (placed from position 1) into the positions after them.
    std::vector<std::string> rank(const std::vector<std::string>& names, const std::vector<float>& values, bool down,
                                  std::vector<std::string>* long_names = nullptr) {
        std::vector<std::string> longs;
        // The prefix makes each long name differ from its short one, so a long name that did not
        // move along with its element would be noticed.
        for (const std::string& n : names) longs.push_back("long " + n);
        const int a = add_known_set("A", names, longs);
        const auto n = static_cast<std::int32_t>(names.size());
        const Outcome o = run([&] {
            std::string errmes;
            data::kystrnk(n, down, st.stadd(a), n + 1, memory::jwinc3.mmel, memory::jwinc3.stel, values, errmes);
        });
        // An EXPECT is used because the ASSERT macros return without a value and cannot be used in
        // a function that returns one.
        EXPECT_FALSE(o.stopped()) << o.message();
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            out.emplace_back(base::trim_right(memory::jwinc3.stel(n + 1 + i)));
            if (long_names) long_names->emplace_back(base::trim_right(memory::jwinc3.longstel(n + 1 + i)));
        }
        return out;
    }
};

TEST_F(Ranked, RanksUpAndDownWithLongNames) {
    struct rank_case {
        std::vector<std::string> names;
        std::vector<float> values;
        bool down;
        std::vector<std::string> expected;
    };
    // With x = 3, y = 1 and z = 2, ranking up gives y, z, x and ranking down gives x, z, y. One
    // name and no names at all are both valid; with none, the call must return normally and write
    // nothing.
    const std::vector<rank_case> cases{
        {{"x", "y", "z"}, {3.0F, 1.0F, 2.0F}, false, {"y", "z", "x"}},
        {{"x", "y", "z"}, {3.0F, 1.0F, 2.0F}, true, {"x", "z", "y"}},
        {{"only"}, {7.0F}, false, {"only"}},
        {{}, {}, true, {}},
    };
    for (const rank_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.names.size()) + (c.down ? " down" : " up"));
        restart();
        allocate(10, 20);
        std::vector<std::string> longs;
        EXPECT_EQ(rank(c.names, c.values, c.down, &longs), c.expected);
        std::vector<std::string> expected_longs;
        for (const std::string& n : c.expected) expected_longs.push_back("long " + n);
        EXPECT_EQ(longs, expected_longs);
    }
}

TEST_F(Ranked, EqualValuesRankDownInTheReverseOrderOfUp) {
    const std::vector<std::string> up = rank({"p", "q"}, {5.0F, 5.0F}, false);
    // The first ranking left its set and names behind. Both counters go back to 0 so that the
    // second call again places its names from position 1, as rank requires.
    memory::jwinc1.tpstel = 0;
    st.numst = 0;
    std::vector<std::string> down = rank({"p", "q"}, {5.0F, 5.0F}, true);
    // Equal values leave the order open, so the test does not fix which name comes first. It
    // requires only that down is the exact reverse of up: p, q one way means q, p the other.
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(up, down);
}

TEST_F(Ranked, PositionsOutsideTheStoreAreRefused) {
    add_known_set("A", {"a", "b"});
    const std::vector<float> values{1.0F, 2.0F};
    const Outcome o = run([&] {
        std::string errmes;
        // The output would start at the last place, mmel, and two names need mmel and mmel + 1.
        // The input at place 1 is valid, so the refusal must come from the end of the output
        // range.
        data::kystrnk(2, false, 1, memory::jwinc3.mmel, memory::jwinc3.mmel, memory::jwinc3.stel, values, errmes);
    });
    EXPECT_EQ(o.message(), "E-Ranked set lies outside the element store");
    EXPECT_EQ(o.exit_code(), 4);
}

TEST_F(Ranked, RankedSetInKystTakesTheValuesOfItsCoefficient) {
    const int a = add_known_set("A", {"x", "y", "z"});
    // Coefficient 1, real over A, holds the ranking values 3, 1, 2.
    using model_tables::cs;
    // The coefficient table is filled in by hand: one real coefficient with one argument, whose
    // entry in the argument list is set a. set_real_values comes last, once the entry is complete.
    cs.numcs = 1;
    cs.csnam(1) = base::pad_to("RANKBY", 12);
    cs.cstp(1) = 'r';
    cs.csnind(1) = 1;
    cs.csstn(1) = a;
    cs.csiufm(1) = 'n';
    cs.cspostsim(1) = 'n';
    set_real_values(1, {3.0F, 1.0F, 2.0F});
    set_entry s;
    s.name = "R";
    s.origin = 'R';
    s.bound = 3;
    s.stem = "u";
    // setrankedint in both fields marks the set as ranked and changes the meaning of the other
    // two: isin is then the number of the set being ranked, and iein that of the coefficient with
    // the values.
    s.iscn = s.iecn = base::setrankedint;
    s.isin = a;
    s.iein = 1;
    const int r = add_set(s);
    set_pass(pass::preliminary);
    set_run_time(false, true, true);
    const int ig = add_set_statement(r);
    const Outcome up = run([&] {
        std::string errmes;
        data::kyst("ky", ig, true, errmes);
    });
    ASSERT_FALSE(up.stopped()) << up.message() << "\n" << up.text();
    EXPECT_EQ(st.ssz(r), 3);
    // The values 3, 1, 2 belong to x, y, z, so ascending order puts y first and x last.
    EXPECT_EQ(elements_of(r), (std::vector<std::string>{"y", "z", "x"}));

    // Ranked down: a second set from the same values.
    s.name = "D";
    s.stem = "d";
    const int d = add_set(s);
    const int igd = add_set_statement(d);
    const Outcome down = run([&] {
        std::string errmes;
        data::kyst("ky", igd, true, errmes);
    });
    ASSERT_FALSE(down.stopped()) << down.message() << "\n" << down.text();
    EXPECT_EQ(elements_of(d), (std::vector<std::string>{"x", "z", "y"}));

    // A ranked set without a coefficient or variable is refused first.
    st.stiein(r) = 0;
    st.ssz(r) = -1;
    const Outcome zero = run([&] {
        std::string errmes;
        data::kyst("ky", ig, true, errmes);
    });
    EXPECT_EQ(zero.message(), "E-Unexpected IEIN value for ranked set");
    EXPECT_EQ(zero.exit_code(), 4);
}

// ---- kyszub -----------------------------------------------------------------------------

struct SizeBounds : SetFixture {
    // numst and szub are references because kyszub updates them and the tests look at the result.
    // The other vectors are taken by value, so a test can write them as plain lists. mmnst is the
    // set table's capacity.
    Outcome check(std::string_view action, std::int32_t& numst, std::int32_t numstf, std::vector<std::int32_t> ssz,
                  std::vector<std::int32_t>& szub, std::vector<std::int32_t> szubf, std::int32_t mmnst = 5) {
        return run([&] {
            std::string errmes;
            data::kyszub(action, mmnst, numst, numstf, ssz, szub, szubf, "earlier.sl4", errmes);
        });
    }
};

TEST_F(SizeBounds, SizesWithinTheirBoundsBecomeTheBounds) {
    std::int32_t numst = 3;
    std::vector<std::int32_t> szub{9, 9, 9};
    // The sizes 2, 3, 4 are checked against the file's bounds 2, 5, 4; a size equal to its bound
    // passes. The new bounds are the sizes, so the second becomes 3 and not 5.
    const Outcome o = check("e", numst, 3, {2, 3, 4}, szub, {2, 5, 4});
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(szub, (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(numst, 3);

    std::int32_t fewer = 2;
    std::vector<std::int32_t> only_new{9, 9, 9};
    // With action "o" only the sets beyond the current count are taken from the file. Two are
    // known and the file has three, so the first two bounds keep their 9, the third becomes 4 and
    // the count rises to 3.
    ASSERT_FALSE(check("o", fewer, 3, {2, 3, 4}, only_new, {2, 5, 4}).stopped());
    EXPECT_EQ(only_new, (std::vector<std::int32_t>{9, 9, 4}));
    EXPECT_EQ(fewer, 3);
}

TEST_F(SizeBounds, ASizeAboveItsBoundOnTheFileIsAUserErrorNamingTheFile) {
    std::int32_t numst = 3;
    std::vector<std::int32_t> szub{9, 9, 9};
    const Outcome o = check("e", numst, 3, {2, 6, 4}, szub, {2, 5, 4});
    EXPECT_EQ(o.message(), "E-SZUBF/SSZ problem");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has_line("SZUBF(2)=5")) << o.text();
    EXPECT_TRUE(o.has_line("SSZ(2)=6")) << o.text();
    EXPECT_TRUE(o.has_line(" The size of set number 2 on file 'earlier.sl4' exceeds the bound recorded there."))
        << o.text();
    // Set 1 would have passed its check, yet its bound is still 9. All sizes are checked before a
    // bound is written, so a refused file changes nothing.
    EXPECT_EQ(szub, (std::vector<std::int32_t>{9, 9, 9}));
}

TEST_F(SizeBounds, SetCountsThatDoNotFitAreRefused) {
    struct count_case {
        std::int32_t numst, numstf;
        std::string action;
        std::string message;
        int exit_code;
    };
    // A file with fewer sets than the count, 2 against 3, is refused, and so is one with more than
    // the table can hold. Both blame the file and give exit code 1; an unknown action is a wrong
    // call and gives 4.
    const std::vector<count_case> cases{
        {3, 2, "e", "E-NUMST,NUMSTF problem", 1},
        {3, 6, "e", "E-NUMST,NUMSTF problem", 1},  // beyond the set table's capacity 5
        {3, 3, "x", "E-Unexpected ACTION x", 4},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(c.message + " " + std::to_string(c.numstf));
        std::int32_t numst = c.numst;
        // Six entries cover the largest numstf in the cases, so an access up to that count would
        // stay inside the vectors.
        std::vector<std::int32_t> szub(6, 9);
        const Outcome o = check(c.action, numst, c.numstf, std::vector<std::int32_t>(6, 1), szub,
                                std::vector<std::int32_t>(6, 1));
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), c.exit_code);
        // Only the errors blamed on the file have to name it; the unknown action has nothing to do
        // with the file.
        if (c.exit_code == 1) {
            EXPECT_TRUE(o.text().find("'earlier.sl4'") != std::string::npos) << o.text();
        }
        // The count is passed by reference, so this shows that a refusal leaves it as it was.
        EXPECT_EQ(numst, c.numst);
    }
}

}  // namespace
}  // namespace data_test
