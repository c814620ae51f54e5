// Working out sets at run time: fixed sets, sizes from coefficients,
// equality, set expressions, conditional sets, products, the pass gate,
// element storage, and the stops of kyst.
#include <gtest/gtest.h>

#include "base/kybas1.h"
#include "data/set_elements.h"
#include "tests/data/set_fixture.h"

namespace data_test {
namespace {

using model_tables::st;

// Each test builds the set and statement tables, chooses a pass, hands one statement to data::kyst
// through work, and then compares the returned Outcome and the tables. Tests that loop over cases
// call restart and allocate at the top of the loop, so set numbers start from 1 again and no
// elements carry over; several expected texts and operand numbers rely on that numbering.
class Kyst : public SetFixture {
protected:
    void SetUp() override {
        SetFixture::SetUp();
        allocate();
    }
    // A stop inside kyst comes back as an Outcome holding the message, the exit code and the
    // printed lines, so a test can check it instead of ending. The errmes string lives only for
    // the call; the tests look at the Outcome.
    static Outcome work(int igno, bool sertab = true) {
        return run([&] {
            std::string errmes;
            data::kyst("ky", igno, sertab, errmes);
        });
    }
    // The size status comes before the element state, so a test that wants unknown elements has to
    // give both letters, as in entry("B", 'x', 3, 'f', 'u'). Type, size coefficient and other
    // fields are filled in by the caller before the entry is added, since the tables are built
    // from the finished entry.
    static set_entry entry(const std::string& name, char origin, std::int32_t bound = 0, char size_status = 'e',
                         char state = 'k') {
        set_entry s;
        s.name = name;
        s.origin = origin;
        s.bound = bound;
        s.size_status = size_status;
        s.state = state;
        return s;
    }
    // The preliminary pass with elements and subsets worked out at run time.
    static void preliminary(bool runtime_sizes = false) {
        set_pass(pass::preliminary);
        // The flags stand for sizes, elements and subsets, in that order. Only the first varies
        // here: while it is false, a set that outgrows its bound stops the run. A test that
        // changes one of these flags by hand must do so after this call, which sets all three.
        set_run_time(runtime_sizes, true, true);
    }
};

// ---- fixed sets and sizes from coefficients ---------------------------------------------

TEST_F(Kyst, FixedSetKeepsItsElementsAndGetsLongNamesFromShortOnes) {
    // Two elements but one long name: "usa" has its own, while "eu" has none and must come out
    // with its short name as the long one.
    const int reg = add_known_set("REG", {"usa", "eu"}, {"United States"});
    set_pass(pass::first_without_preliminary);
    const Outcome o = work(add_set_statement(reg));
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(o.lines, (std::vector<std::string>{"Set 'REG'", "  [Set has size 2.]"}));
    EXPECT_EQ(st.ssz(reg), 2);
    EXPECT_EQ(st.stszub(reg), 2);
    EXPECT_EQ(elements_of(reg), (std::vector<std::string>{"usa", "eu"}));
    EXPECT_EQ(long_elements_of(reg), (std::vector<std::string>{"United States", "eu"}));
}

TEST_F(Kyst, SizeFromAnIntegerCoefficientAgainstTheBound) {
    struct size_case {
        std::int32_t value;
        bool runtime_sizes;
        bool stops;
    };
    // The bound is 5, so the cases lie below it, on it and above it. Size 6 stops, unless run-time
    // sizes are on; then the same 6 is accepted and replaces the bound.
    for (const size_case& c : {size_case{4, false, false}, size_case{5, false, false}, size_case{6, false, true},
                              size_case{6, true, false}}) {
        SCOPED_TRACE(std::to_string(c.value) + (c.runtime_sizes ? " run-time sizes" : ""));
        restart();
        allocate();
        // Status 'c' takes the size from the coefficient named in the next line; without one, kyst
        // stops with "E-Unexpected SZCN". The elements are unknown ('u'), so only the size is at
        // stake here.
        set_entry s = entry("COM", 'x', 5, 'c', 'u');
        s.size_coefficient = add_integer_coefficient("NCOM", c.value);
        const int com = add_set(s);
        set_pass(pass::first_without_preliminary);
        set_run_time(c.runtime_sizes, false, false);
        const Outcome o = work(add_set_statement(com));
        if (c.stops) {
            EXPECT_EQ(o.message(), "E-Unexpected set size");
            // Exit code 1 goes with sizes and names that the model itself gets wrong. Tests of
            // tables that contradict each other expect 4 instead.
            EXPECT_EQ(o.exit_code(), 1);
            EXPECT_TRUE(o.has_line(" Error in specifying size of set 'COM'.")) << o.text();
            EXPECT_TRUE(o.has_line(" Specified size 6 exceeds maximum size 5.")) << o.text();
        } else {
            ASSERT_FALSE(o.stopped()) << o.message();
            EXPECT_EQ(st.ssz(com), c.value);
            EXPECT_EQ(st.stszub(com), c.value);  // the bound becomes the size
            EXPECT_TRUE(o.has_line("  [Set has size " + std::to_string(c.value) + ".]"));
        }
    }
}

// ---- equality --------------------------------------------------------------------------

TEST_F(Kyst, EqualityCopiesTheElementsAndNamesTypeConversions) {
    // type_a is the type of the source set A and type_s that of its copy S; 'i' is intertemporal
    // and 'n' is not. The notice depends on this pair alone.
    struct equality_case {
        char type_a, type_s;
        std::vector<std::string> names;
        std::string notice;  // empty: none
        std::vector<std::string> expected;
    };
    // Going from 'i' to 'n' drops the brackets, so "t[1]" becomes "t1". In the last case the names
    // have no brackets and stay the same, but the notice is still printed because the types
    // differ.
    const std::vector<equality_case> cases{
        {'n', 'n', {"a", "b"}, "", {"a", "b"}},
        {'n', 'i', {"a", "b"}, "  [Converting non-intertemporal set to intertemporal]", {"a", "b"}},
        {'i', 'n', {"t[0]", "t[1]", "t[2]", "t[3]"}, "  [Converting intertemporal set to non-intertemporal]",
         {"t0", "t1", "t2", "t3"}},
        {'i', 'n', {"t0", "t1"}, "  [Converting intertemporal set to non-intertemporal]", {"t0", "t1"}},
    };
    for (const equality_case& c : cases) {
        SCOPED_TRACE(c.names.front() + " " + c.type_a + c.type_s);
        restart();
        allocate();
        // The same list serves as short and long names. After a conversion the two can then be
        // told apart: the short ones change and the long ones must not.
        const int a = add_known_set("A", c.names, c.names);
        st.sttp(a) = c.type_a;
        // A bound of 10 is above the largest case, four names, so the bound never decides the
        // outcome.
        set_entry s = entry("S", '=', 10);
        s.type = c.type_s;
        const int set = add_operation_set(s, base::setequalityint, a);
        preliminary();
        const Outcome o = work(add_set_statement(set));
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        std::vector<std::string> expected_lines{"Set 'S'"};
        if (!c.notice.empty()) expected_lines.push_back(c.notice);
        expected_lines.push_back("  [Set has size " + std::to_string(c.names.size()) + ".]");
        // The whole list is compared, so an extra line or a notice printed after the size fails
        // the test too.
        EXPECT_EQ(o.lines, expected_lines);
        EXPECT_EQ(elements_of(set), c.expected);
        EXPECT_EQ(long_elements_of(set), c.names);  // long names keep their brackets
        // A fills positions 1 to n and S follows directly, so S starts at n + 1 and the store ends
        // at 2n. With four names S starts at 5 and the top is 8.
        EXPECT_EQ(st.stadd(set), static_cast<int>(c.names.size()) + 1);
        EXPECT_EQ(memory::jwinc1.tpstel, 2 * static_cast<int>(c.names.size()));
    }
}

// ---- set expressions ---------------------------------------------------------------------

TEST_F(Kyst, ExpressionSetTakesItsElementsFromTheEvaluation) {
    const int a = add_known_set("A", {"a", "b", "c"});
    const int b = add_known_set("B", {"b"});
    const int c = add_operation_set(entry("C", 'E', 5), base::setexpressionint);
    // An expression is a row of set numbers with operator codes between them. This one reads A
    // without B: {a, b, c} less {b} leaves {a, c}, in the order of A.
    set_expression(c, {a, base::complementint, b});
    preliminary();
    const Outcome o = work(add_set_statement(c));
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(st.ssz(c), 2);
    EXPECT_EQ(elements_of(c), (std::vector<std::string>{"a", "c"}));
    // A holds positions 1 to 3 and B holds 4, so C gets 5 and 6, and 6 is the new top of the
    // store.
    EXPECT_EQ(st.stadd(c), 5);
    EXPECT_EQ(memory::jwinc1.tpstel, 6);
}

TEST_F(Kyst, SimpleComplementOfASetWithUnknownElementsGivesOnlyTheSize) {
    const int a = add_known_set("A", {"a", "b", "c"});
    const int b = add_set(entry("B", 'x', 3, 'f', 'u'));
    // B has a size but no elements. The size is written straight into the table, because the
    // complement needs nothing more from B: 3 - 1 = 2.
    st.ssz(b) = 1;
    const int c = add_operation_set(entry("C", 'x', 3, 'e', 'u'), base::setcomplementint);
    set_expression(c, {a, base::complementint, b});
    preliminary();
    const Outcome o = work(add_set_statement(c));
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(st.ssz(c), 2);
    // Start 0 means that C has no place in the store. The top stays at 3, the three elements of A,
    // because a set known only by size takes no storage.
    EXPECT_EQ(st.stadd(c), 0);
    EXPECT_EQ(memory::jwinc1.tpstel, 3);

    // A smaller set bigger than the big one would give a negative size.
    st.ssz(b) = 4;
    // Puts back the declared bound, so the second run starts from it whatever the first run left
    // there. The tables are not rebuilt in between; only B's size differs, and 3 - 4 gives the -1
    // in the message.
    st.stszub(c) = 3;
    const Outcome negative = work(add_set_statement(c));
    EXPECT_EQ(negative.message(), "E-Set size out of range");
    EXPECT_EQ(negative.exit_code(), 1);
    EXPECT_TRUE(negative.has_line(" The set complement gives size -1, which is outside the sizes allowed "
                                  "(0 to 2147483647).")) << negative.text();
}

TEST_F(Kyst, SimpleComplementOnASetWithKnownElementsIsAProgramError) {
    const int a = add_known_set("A", {"a", "b"});
    const int b = add_set(entry("B", 'x', 3, 'f', 'u'));
    st.ssz(b) = 1;
    set_entry cs = entry("C", 'x', 3, 'e', 'u');
    const int c = add_operation_set(cs, base::setexpressionint);
    // This is the contradiction under test: C claims known elements, yet they cannot be worked out
    // while those of B are unknown. The stop must show the states of all three sets, with A, B and
    // C numbered 1, 2 and 3 in the order they were added.
    st.stelst(c) = 'k';
    set_expression(c, {a, base::complementint, b});
    preliminary();
    const Outcome o = work(add_set_statement(c));
    EXPECT_EQ(o.message(), "E-Expect stelstUnknown");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_TRUE(o.has_line("BIGSETNO=1, LITSETNO=2,")) << o.text();
    EXPECT_TRUE(o.has_line(" STELST(BIGSETNO)=k, STELST(LITSETNO)=u")) << o.text();
    EXPECT_TRUE(o.has_line("STELST(SETNO)=k, SETNO=3")) << o.text();
}

// ---- conditional sets --------------------------------------------------------------------

class ConditionalSet : public Kyst {
protected:
    // Bigger set A of five elements; C conditional over it through subset
    // relation 1 (C in A), whose flags start at map position 3.
    void make(const std::vector<std::int64_t>& flags, std::int64_t m0 = 3) {
        a = add_known_set("A", {"a", "b", "c", "d", "e"});
        // The last argument is the number of the subset relation that holds the flags. It has to
        // be the relation added in the next line, which gets number 1 only because no other
        // relation was added before it.
        c = add_operation_set(entry("C", 'F', 5), base::setconditionint, a, 1);
        add_subset(c, a);
        // One flag per element of A, in A's order, from position m0 on: 1 makes the element a
        // member. The run later overwrites these same positions, so a test that needs the flags
        // again has to call make again.
        place_map(1, m0, flags);
        ig = add_set_statement(c);
    }
    // Set by make; until then they are 0, which is no set or statement number.
    int a = 0, c = 0, ig = 0;
};

TEST_F(ConditionalSet, MembersAreTheFlaggedElementsInOrderAndTheMapHoldsTheirNumbers) {
    make({0, 1, 1, 0, 1});
    preliminary();
    const Outcome o = work(ig);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(st.ssz(c), 3);
    EXPECT_EQ(elements_of(c), (std::vector<std::string>{"b", "c", "e"}));
    // Flags 0 1 1 0 1 mark elements 2, 3 and 5 of A. These numbers are packed to the front of the
    // same five positions, 3 to 7, and the places left over are cleared to 0 so that no old flag
    // can pass for an element number.
    EXPECT_EQ(map_entries(3, 5), (std::vector<std::int64_t>{2, 3, 5, 0, 0}));
    EXPECT_EQ(memory::jwinc6.nssmp, 3);  // run-time subsets in the preliminary pass: the size
}

TEST_F(ConditionalSet, NoMemberGivesAnEmptySetAndReservesTheSizeOrTheBound) {
    for (const bool runtime_subsets : {true, false}) {
        SCOPED_TRACE(runtime_subsets);
        restart();
        allocate();
        // The map has to be built anew for each case, since the run before it has replaced the
        // flags and restart has cleared the sets.
        make({0, 0, 0, 0, 0});
        preliminary();
        // Must follow preliminary(), which switches run-time subsets on.
        memory::jwinc1.runtss = runtime_subsets;
        const Outcome o = work(ig);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        EXPECT_EQ(st.ssz(c), 0);
        EXPECT_EQ(map_entries(3, 5), (std::vector<std::int64_t>{0, 0, 0, 0, 0}));
        // With run-time subsets the space kept is the true size, 0. Without them it is C's bound,
        // 5, even though no element qualified.
        EXPECT_EQ(memory::jwinc6.nssmp, runtime_subsets ? 0 : 5);
        EXPECT_TRUE(o.has_line("  [Set has size 0.]"));
    }
}

TEST_F(ConditionalSet, FlagsBeyondTheMapStoreAreAnErrorNotARead) {
    // The range is judged by the size of A, five, and not by the flags supplied. Three are placed
    // here because positions 38 to 40 are the last ones there are.
    make({0, 1, 1}, 38);  // the store holds 40 entries; the five flags would need 38 to 42
    preliminary();
    const Outcome o = work(ig);
    EXPECT_EQ(o.message(), "E-Conditional set flags outside the subset-map store");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_TRUE(o.has_line(" The membership flags of conditional set 'C' (positions 38 to 42) lie outside the "
                           "subset-map store (40 entries).")) << o.text();
    EXPECT_EQ(map_entries(38, 3), (std::vector<std::int64_t>{0, 1, 1}));  // left as they were
}

// ---- products ----------------------------------------------------------------------------

TEST_F(Kyst, ProductOfSizesThreeAndFourHasTwelveJoinedNames) {
    const int a = add_known_set("A", {"a", "b", "c"});
    const int b = add_known_set("B", {"w", "x", "y", "z"});
    const int p = add_operation_set(entry("P", 'p', 12, 'f'), base::setproductint, a, b);
    preliminary();
    const Outcome o = work(add_set_statement(p));
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(st.ssz(p), 12);
    const std::vector<std::string> names = elements_of(p);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], "a_w");
    // The first factor runs fastest: element i of A with element j of B has number i + 3 * (j -
    // 1). Number 2 is therefore "b_w" and number 12 is "c_z".
    EXPECT_EQ(names[1], "b_w");
    EXPECT_EQ(names[11], "c_z");
    // Index 4 is element 5 = 2 + 3 * (2 - 1), that is "b" with "x". Long names are joined by a
    // dot, short ones by an underscore.
    EXPECT_EQ(long_elements_of(p)[4], "b.x");
}

TEST_F(Kyst, ProductClashIsReportedInTwoLinesNamingTheFactor) {
    // Twelve names, of which element 1 (s12abc) and element 12 (abc) of set
    // S both shorten to S12abc.
    std::vector<std::string> clashing{"s12abc"};
    for (int i = 2; i <= 11; ++i) clashing.push_back("e" + std::to_string(i));
    // The ten names before it put "abc" at number 12. That matters, because its shortened form is
    // built from the set name S, the number 12 and "abc"; at another number it would no longer
    // meet "s12abc".
    clashing.push_back("abc");
    struct clash_case {
        bool first_factor;
        std::string position_text;
    };
    // The text pads "first" with a second space to the width of "second", so both forms must match
    // to the character.
    for (const clash_case& cc : {clash_case{true, "first  set."}, clash_case{false, "second set."}}) {
        SCOPED_TRACE(cc.position_text);
        restart();
        allocate(10, 80);
        int f1 = 0, f2 = 0;
        if (cc.first_factor) {
            std::vector<std::string> first = clashing;
            // With the underscore the joined name would need 7 + 1 + 5 = 13 characters, one more
            // than the 12 to which names are padded in the message. Only element 2 is replaced, so
            // the clashing elements 1 and 12 stay as they are.
            first[1] = "abcdefg";  // 7 + 5 characters: set S is shortened to 6
            f1 = add_known_set("S", first);
            f2 = add_known_set("T", {"abcde"});
        } else {
            f1 = add_known_set("T", {"a"});
            std::vector<std::string> second = clashing;
            // The same idea with S second: "a", an underscore and 12 characters make 14, so S
            // again has to be shortened.
            second[1] = "abcdefghijkl";
            f2 = add_known_set("S", second);
        }
        const int p = add_operation_set(entry("P", 'p', 12, 'f'), base::setproductint, f1, f2);
        preliminary();
        const Outcome o = work(add_set_statement(p));
        EXPECT_EQ(o.message(), "E-Product not set up");
        EXPECT_EQ(o.exit_code(), 1);
        const std::vector<std::string> expected{
            " Unable to assign names for elements of Set product.",
            " [Problem occurs with elements \"s12abc      \" (number 1 and",
            "   \"abc         \" (number 12) of the " + cc.position_text,
            "  When trying to assign elements, these elements are both",
            "   truncated to \"S12abc\".]",
        };
        const std::string all = o.text();
        // The five lines are searched for as one block. Checking them one at a time would miss a
        // wrong order or a line printed in between.
        std::string joined;
        for (const std::string& l : expected) joined += l + "\n";
        EXPECT_NE(all.find(joined), std::string::npos) << all;
    }
}

TEST_F(Kyst, ProductSizeBeyondFourBytesIsAnErrorNotAWrap) {
    const int a = add_set(entry("A", 'x', 65536, 'f', 'u'));
    const int b = add_set(entry("B", 'x', 65536, 'f', 'u'));
    // 65536 * 65536 is 2^32 = 4294967296. Cut to 32 bits it would be 0 and the product would pass
    // for an empty set, so the multiplication must be done in a wider type before the range is
    // tested.
    st.ssz(a) = 65536;
    st.ssz(b) = 65536;
    const int p = add_operation_set(entry("P", 'p', 10, 'f'), base::setproductint, a, b);
    // Run-time sizes are on so that the small bound of 10 cannot cause the stop; the size range
    // itself has to.
    preliminary(true);
    const Outcome o = work(add_set_statement(p));
    EXPECT_EQ(o.message(), "E-Set size out of range");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has_line(" The product of the sizes of its two sets gives size 4294967296, which is outside the "
                           "sizes allowed (0 to 2147483647).")) << o.text();
    EXPECT_EQ(memory::jwinc1.tpstel, 0);
}

// ---- the pass gate -------------------------------------------------------------------------

TEST_F(Kyst, PassGateByPostSimulationLetter) {
    struct gate_case {
        char igpostsim;
        pass p;
        bool works;
    };
    // A statement marked 'n' works once, in the first pass that is made, and is skipped when a
    // preliminary pass has already done it. One marked 'y' waits for the post-simulation pass. The
    // '?' rows cover a letter that is neither: it works in a later pass but not in the first one
    // after a preliminary.
    const std::vector<gate_case> cases{
        {'n', pass::preliminary, true},
        {'n', pass::first_without_preliminary, true},
        {'n', pass::first_after_preliminary, false},
        {'n', pass::later, false},
        {'n', pass::post_simulation_2, false},
        {'y', pass::post_simulation_2, true},
        {'y', pass::preliminary, false},
        {'y', pass::first_without_preliminary, false},
        {'?', pass::later, true},
        {'?', pass::first_after_preliminary, false},
    };
    for (const gate_case& c : cases) {
        SCOPED_TRACE(std::string(1, c.igpostsim) + " pass " + std::to_string(static_cast<int>(c.p)));
        restart();
        allocate();
        const int reg = add_known_set("REG", {"usa", "eu"});
        // A marker: if the statement works, the fixed size 2 replaces it, and if the gate holds
        // the statement back, -1 survives. A skipped statement returns normally, so the absence of
        // a stop proves nothing by itself.
        st.ssz(reg) = -1;
        set_pass(c.p);
        const Outcome o = work(add_set_statement(reg, c.igpostsim));
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(o.has_line("Set 'REG'"), c.works);
        EXPECT_EQ(st.ssz(reg), c.works ? 2 : -1);
    }
}

// ---- element storage -------------------------------------------------------------------------

TEST_F(Kyst, NewStorageTakesTheNextSetsPlaceAndLaterSetsMoveUp) {
    const int a = add_known_set("A", {"a", "b"});
    const int s = add_operation_set(entry("S", '=', 5), base::setequalityint, a);
    // X starts out at positions 3 to 5, right behind A, because S has no storage yet. Storage
    // follows set numbers, so the two new places for S belong between A and X.
    const int x = add_known_set("X", {"x", "y", "z"}, {"ex", "why", "zed"});
    const int u = add_set(entry("U", 'x', 4, 'f', 'u'));  // elements unknown: no storage
    preliminary();
    const Outcome o = work(add_set_statement(s));
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(st.stadd(s), 3);
    // X moves up by the two elements of S, from 3 to 5, and the top goes from 5 to 7. The 0 of U
    // in the next line must not be moved, as it means "no storage" and is not a position.
    EXPECT_EQ(st.stadd(x), 5);
    EXPECT_EQ(st.stadd(u), 0);
    EXPECT_EQ(memory::jwinc1.tpstel, 7);
    EXPECT_EQ(elements_of(s), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(elements_of(x), (std::vector<std::string>{"x", "y", "z"}));
    // Long names have to move together with the short ones, or X would show the names of another
    // set.
    EXPECT_EQ(long_elements_of(x), (std::vector<std::string>{"ex", "why", "zed"}));
}

TEST_F(Kyst, EmptySetWithStorageStartsAfterTheLastElement) {
    const int a = add_known_set("A", {"a", "b"});
    // Z is added while the arguments are worked out, so it is set 2 and E is set 3. Z has no
    // elements in the store, yet copying it does not stop, because with size 0 there is nothing to
    // copy.
    const int e = add_operation_set(entry("E", '=', 5), base::setequalityint, add_set(entry("Z", 'x', 0, 'f', 'u')));
    // stisin(e) is the set that E copies, here Z, whose number was not kept in a variable.
    st.ssz(st.stisin(e)) = 0;
    preliminary();
    const Outcome o = work(add_set_statement(e));
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    // Position 3 is one past the top, 2, and the top does not grow. A start above 0 sets an empty
    // set with storage apart from one that has none.
    EXPECT_EQ(st.stadd(e), 3);
    EXPECT_EQ(memory::jwinc1.tpstel, 2);
    EXPECT_TRUE(o.has_line("  [Set has size 0.]"));
    (void)a;
}

TEST_F(Kyst, ASetWithoutStorageIsNeverWrittenAtPositionZero) {
    const int a = add_known_set("A", {"a", "b"});
    const int s = add_operation_set(entry("S", '=', 5), base::setequalityint, a);
    set_pass(pass::first_without_preliminary);  // no storage is made in this pass
    const Outcome o = work(add_set_statement(s));
    EXPECT_EQ(o.message(), "E-Set has no element storage");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_TRUE(o.has_line(" %% Set 'S' has no element storage for its elements.")) << o.text();
}

TEST_F(Kyst, ElementsBeyondTheStorageOfTheModelAreNeverWritten) {
    // With sizes beyond their bounds allowed but no storage made in this
    // pass, three elements would overwrite the set after the two places of S.
    const int a = add_known_set("A", {"a", "b", "c"});
    const int s = add_operation_set(entry("S", '=', 2), base::setequalityint, a);
    // Gives S two blank places, 4 and 5, behind the three of A. This has to come before X is
    // added, so that X lands at 6, exactly where a third element of S would be written.
    place_elements(s, {"", ""});
    st.ssz(s) = -1;
    const int x = add_known_set("X", {"x"});
    set_pass(pass::first_without_preliminary);
    // Without run-time sizes the bound of 2 would already stop a size of 3, and the storage check
    // would not be reached.
    set_run_time(true, true, true);
    const Outcome o = work(add_set_statement(s));
    EXPECT_EQ(o.message(), "E-Set has more elements than its storage holds");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_TRUE(o.has_line(" %% Set 'S' has 3 elements but storage for 2.")) << o.text();
    EXPECT_EQ(elements_of(x), (std::vector<std::string>{"x"}));
}

TEST_F(Kyst, ElementStoreOutOfOrderStopsAtTheEndCheck) {
    const int a = add_known_set("A", {"a", "b"});
    const int b = add_known_set("B", {"c"});
    // A fills 1 and 2, so B ought to start at 3; the 4 leaves a gap. The statement worked on is
    // the one for A, which is in order itself, so the end check has to go through the other sets
    // as well.
    st.stadd(b) = 4;
    set_pass(pass::first_without_preliminary);
    const Outcome o = work(add_set_statement(a));
    EXPECT_EQ(o.message(), "E-ELAD,SSZ,STELST not consistent");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_TRUE(o.has_line(" %% For set number 2, ELAD is 4 but it should be 3.")) << o.text();

    st.stadd(b) = 3;
    memory::jwinc1.tpstel = 5;
    // Statement 1 is the one added for the first run. The starts agree again and add up to three
    // stored elements, so only the top of 5 is wrong, and the second check has to find it.
    const Outcome top = work(1);
    EXPECT_EQ(top.message(), "E-Expect TPSTEL=SKIP");
    EXPECT_TRUE(top.has_line("KYST, end. TPSTEL=5, SKIP=3")) << top.text();
}

// ---- internal stops ---------------------------------------------------------------------------

TEST_F(Kyst, InternalStopsOfInconsistentTables) {
    // make is a function, not a finished statement number, because restart and allocate in the
    // loop clear the tables. Each case has to be built after them.
    struct stop_case {
        std::string what;
        std::function<int()> make;  // returns the statement number
        std::string message;
        std::vector<std::string> lines;
    };
    const std::vector<stop_case> cases{
        {"not a SET statement", [] { return add_statement("ss", 1); }, "E-Expect set here", {}},
        {"size status c without coefficient",
         [] { return add_set_statement(add_set(entry("C", 'x', 3, 'c', 'u'))); }, "E-Unexpected SZCN", {}},
        {"no size rule",
         [] {
             set_entry s = entry("T", 'r', 3, 'f', 'u');
             s.type = 'i';
             return add_set_statement(add_set(s));
         },
         "E-Unexpected TYPE, SZST and/or ELST", {"TYPE=i, SZST=f", "ELST=r"}},
        {"conditional intertemporal",
         [] {
             set_entry s = entry("C", 'F', 3);
             s.type = 'i';
             return add_set_statement(add_operation_set(s, base::setconditionint, 1, 1));
         },
         "E-Unexpected ISCOMP/SETCND,TYPE", {}},
        {"complement of a known set",
         [] { return add_set_statement(add_operation_set(entry("C", 'x', 3, 'e', 'k'), base::setcomplementint)); },
         "E-Expected simple KU set complement", {}},
        {"equality of other types",
         [] {
             // Type 'x' is neither 'i' nor 'n', so none of the equality conversions fits.
             set_entry s = entry("Q", '=', 3);
             s.type = 'x';
             return add_set_statement(add_operation_set(s, base::setequalityint, 1));
         },
         "E-Unexpected STTP combination in Set Equality case", {}},
        {"origin F on a plain set", [] { return add_set_statement(add_set(entry("F", 'F', 3, 'f'))); },
         "E-Expect SETCND", {}},
        {"copy from a set without storage",
         [] {
             const int b = add_set(entry("B", 'x', 2, 'f', 'u'));
             // With two elements to copy and none in the store the operand is an error, unlike an
             // operand of size 0, which has nothing to copy.
             st.ssz(b) = 2;
             return add_set_statement(add_operation_set(entry("Q", '=', 3), base::setequalityint, b));
         },
         "E-Operand set has no element storage", {" %% Set 'B' has no elements in the element store."}},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        allocate();
        // A becomes set 1 and the next line makes subset relation 1. The cases use these numbers
        // directly as operands, so both have to exist before make is called.
        add_known_set("A", {"a"});
        add_subset(1, 1);
        preliminary();
        const Outcome o = work(c.make());
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 4);
        for (const std::string& l : c.lines) EXPECT_TRUE(o.has_line(l)) << o.text();
    }
}

}  // namespace
}  // namespace data_test
