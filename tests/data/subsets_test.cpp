// SUBSET statements at run time: maps by element names and by element
// numbers, intertemporal offsets, complements, consequences of earlier
// declarations, positions carried up chains, and when a statement is carried
// out.
#include <gtest/gtest.h>

#include "data/mapping_methods.h"
#include "data/subsets.h"
#include "tests/data/subset_fixture_extra.h"

namespace data_test {
namespace {

using memory::jwinc6;
using model_tables::ss;
using model_tables::st;

// Fixture for the subset tests. A test enters sets and relations in the model tables, adds a
// statement for a relation and hands the statement's number to one of the wrappers. The wrappers
// go through run, so a stop comes back as an Outcome with exit code, message and lines instead of
// ending the test program.
class Subsets : public SubsetTest {
protected:
    void SetUp() override {
        SubsetTest::SetUp();
        allocate(12, 60, 40, 12, 30);
        // Tests that set no pass of their own rely on this one: a statement marked 'n' is carried
        // out in the preliminary pass, as the table of cases further down shows.
        set_pass(pass::preliminary);
    }
    // Shared by the wrappers and the direct calls because the procedures take it by reference. The
    // tests judge a call by its Outcome and do not read this string.
    std::string errmes;

    Outcome kyniss(int igno) { return run([&] { data::kyniss(igno, errmes); }); }
    Outcome kyiss(int igno) { return run([&] { data::kyiss(igno, errmes); }); }
    Outcome kyssc(int igno) { return run([&] { data::kyssc(igno, errmes); }); }

    // An intertemporal set given by an integer range first..first+size-1.
    static int add_range_set(const std::string& name, std::int32_t first, std::int32_t size) {
        set_entry s;
        s.name = name;
        s.type = 'i';
        s.origin = 'i';
        s.state = 'k';
        const int n = add_set(s);
        // The range is entered after add_set because the tables are indexed by the number it
        // returns. The last element is first + size - 1, so 2000 with size 5 ends at 2004.
        st.ssz(n) = size;
        st.stist(n) = first;
        return n;
    }
    // Starts as an ordinary known set and is then turned intertemporal. Its elements keep their
    // names, so kyiss has to match names here, where a set from add_range_set has only a first
    // number and a size.
    static int add_intertemporal_set(const std::string& name, const std::vector<std::string>& elements) {
        const int n = add_known_set(name, elements);
        st.sttp(n) = 'i';
        st.stelstorig(n) = 'f';
        return n;
    }
};

TEST_F(Subsets, ByElementsIgnoresCaseAndMapsToBigSetPositions) {
    // Both with the hash method alone and with the simple method checking it.
    for (const int debug249 : {0, 1}) {
        SCOPED_TRACE(debug249);
        // The array counts from zero, so option 249 is element 248.
        base::kydebg.DEBG[248] = debug249;
        const int big = add_known_set("BIG", {"a", "b", "c", "d"});
        const int small = add_known_set("SMALL", {"D", "B"});
        const int ssno = add_subset(small, big, 'e');
        const int igno = add_subset_statement(ssno);
        // Taken before the call, since carrying out the statement moves nssmp. Positions in the
        // map store count from one, so the next map starts just after the last used entry.
        const std::int64_t first_free = jwinc6.nssmp + 1;
        const Outcome o = kyniss(igno);
        ASSERT_FALSE(o.stopped()) << o.message() << o.text();
        EXPECT_EQ(o.lines, std::vector<std::string>{"'SMALL' as a subset of 'BIG'"});
        EXPECT_EQ(ss.ssmpst(ssno), first_free);
        EXPECT_EQ(jwinc6.nssmp, first_free + 1);
        // The map follows the order of the small set, not of the big one: D is the fourth element
        // of BIG and B the second, which gives 4, 2.
        EXPECT_EQ(map_entries(first_free, 2), (std::vector<std::int64_t>{4, 2}));
    }
}

TEST_F(Subsets, ByElementsMissingElementIsReportedInFourLines) {
    const int big = add_known_set("BIG", {"a", "b", "c"});
    // The first element is present in BIG, so the report has to name the second one, x.
    const int small = add_known_set("SMALL", {"b", "x"});
    const int igno = add_subset_statement(add_subset(small, big, 'e'));
    const Outcome o = kyniss(igno);
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Subset declaration not satisfied");
    const std::vector<std::string> report{"",
                                          " Must stop because set 'SMALL' is not",
                                          "  a subset of the set 'BIG'. This is because",
                                          "   element 'x' of set 'SMALL' is not",
                                          "    an element of set 'BIG'."};
    ASSERT_GE(o.lines.size(), 6u);
    // The comparison skips the first line of output. The blank line and the four lines of text
    // come after it, which is why at least six lines are required above.
    EXPECT_EQ(std::vector<std::string>(o.lines.begin() + 1, o.lines.begin() + 6), report);
    // The note is for a set such as the one in the next test, with a name beginning s@ and a
    // single element. SMALL has neither.
    EXPECT_FALSE(o.has_line(" Please note that the set 'SMALL' is probably a set"));
}

TEST_F(Subsets, OneElementSetOfAQuotedElementGetsTheNote) {
    const int big = add_known_set("BIG", {"a", "b"});
    const int small = add_known_set("s@wheat", {"wheat"});
    const int igno = add_subset_statement(add_subset(small, big, 'e'));
    const Outcome o = kyniss(igno);
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has_line("    an element of set 'BIG'.")) << o.text();
    EXPECT_TRUE(o.has_line(" Please note that the set 's@wheat' is probably a set")) << o.text();
    EXPECT_TRUE(o.has_line("  introduced by Myrax to handle the quoted element")) << o.text();
    EXPECT_TRUE(o.has_line("  \"wheat\" in a statement in your Myrax Input file.")) << o.text();
    EXPECT_NE(o.text().find("11.2.5"), std::string::npos) << o.text();  // the manual reference
}

TEST_F(Subsets, DuplicateNameInTheBigSetIsAProgramError) {
    // B and b are the same name once case is ignored. The call stops although the element looked
    // for, a, occurs only once. It ends with exit code 4, where an unsatisfied declaration ends
    // with 1.
    const int big = add_known_set("BIG", {"a", "B", "b"});
    const int small = add_known_set("SMALL", {"a"});
    const Outcome o = kyniss(add_subset_statement(add_subset(small, big, 'e')));
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Found duplicate elements in set BIG");
}

TEST_F(Subsets, StatementIsCarriedOutOnceAndOnlyInItsPass) {
    struct Case {
        pass p;
        char postsim;
        bool carried_out;
    };
    // A statement marked 'n' is due in the preliminary pass, or in the first pass when the run has
    // no preliminary one. A statement marked 'y' is due in post-simulation pass 2. In the other
    // combinations listed the call returns without a stop and without the line naming the sets.
    const Case cases[] = {
        {pass::preliminary, 'n', true},
        {pass::first_after_preliminary, 'n', false},
        {pass::first_without_preliminary, 'n', true},
        {pass::later, 'n', false},
        {pass::preliminary, 'y', false},
        {pass::post_simulation_2, 'y', true},
        {pass::post_simulation_2, 'n', false},
    };
    const int big = add_known_set("BIG", {"a", "b"});
    const int small = add_known_set("SMALL", {"b"});
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: ten times the pass plus the
        // character code of the letter.
        SCOPED_TRACE(static_cast<int>(c.p) * 10 + c.postsim);
        // Every case starts from a reset, so that what mapping_checked_has finds below comes from
        // this case's own call.
        data::reset_mapping_methods();
        set_pass(c.p);
        const int ssno = add_subset(small, big, 'e', c.postsim);
        const int igno = add_subset_statement(ssno, c.postsim);
        const Outcome first = kyniss(igno);
        ASSERT_FALSE(first.stopped()) << first.message();
        EXPECT_EQ(first.has_line("'SMALL' as a subset of 'BIG'"), c.carried_out);
        EXPECT_EQ(data::mapping_checked_has(std::to_string(igno)), c.carried_out);
        if (c.carried_out) {
            // SMALL has one element, b, which is second in BIG, so the single map entry is 2.
            EXPECT_EQ(jwinc6.ssmp(ss.ssmpst(ssno)), 2);
            // Met again in the same run (by the data actions, say): silent.
            const Outcome again = kyniss(igno);
            EXPECT_FALSE(again.stopped());
            EXPECT_TRUE(again.lines.empty()) << again.text();
        }
    }
}

TEST_F(Subsets, ByNumbersFromAHeaderArrayFile) {
    // Each entry gives the header, the two sizes and the values, with a final true for real data.
    // ROW1 and COL1 hold the same numbers as 1 by 3 and as 3 by 1, because either shape has to
    // pass as a vector.
    write_numeric_file("numbers.har", {{"ROW1", 1, 3, {3, 1, 2}},
                                       {"COL1", 3, 1, {3, 1, 2}},
                                       {"DUPL", 1, 3, {1, 3, 3}},
                                       {"ZERO", 3, 1, {0, 1, 2}},
                                       {"HIGH", 1, 3, {1, 2, 5}},
                                       {"MATX", 2, 2, {1, 2, 3, 4}},
                                       {"SIZE", 1, 4, {1, 2, 3, 4}},
                                       {"REAL", 1, 3, {1, 2, 3}, true}});
    const int file = add_logical_file("numbers", "numbers.har");
    const int big = add_known_set("BIG", {"a", "b", "c", "d"});
    // By name, c, a, b are elements 3, 1, 2 of BIG, the same numbers that ROW1 and COL1 hold.
    const int small = add_known_set("SMALL", {"c", "a", "b"});

    struct Case {
        std::string header;
        std::string stop;                 // empty: accepted
        std::vector<std::string> lines;   // the report before the stop
        bool names_file_after = true;     // the report ends with the file's name
    };
    // The upper limit 4 in the reports is the size of BIG, and ZERO and HIGH fall on either side
    // of the range. NONE has no closing line with the file's name because its own report already
    // names the file.
    const std::vector<Case> cases{
        {"ROW1", "", {}},
        {"COL1", "", {}},
        {"DUPL", "E-Values not distinct",
         {"", "  At header 'DUPL' expected numbers to be distinct,but", "   found two equal to 3."}},
        {"ZERO", "E-Value out of range",
         {"", "  At header 'ZERO' expected numbers between one and 4", "    but one is equal to 0."}},
        {"HIGH", "E-Value out of range",
         {"", "  At header 'HIGH' expected numbers between one and 4", "    but one is equal to 5."}},
        {"MATX", "E-Matrix found when vector expected",
         {"", "  At header 'MATX' expected vector of 3 integers but", "   found a matrix of size 2 by 2."}},
        {"SIZE", "E-Size mismatch", {"", "  At header 'SIZE' expected 3 integers but found 4."}},
        {"REAL", "E-Expected integer data", {}},
        {"NONE", "E-Header not found", {"", "  There is no header 'NONE' on file 'numbers.har'."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const int ssno = add_subset(small, big, 'n');
        // With kind 'n' the map is read from a file, so the relation must also say which logical
        // file and which header hold the numbers.
        ss.ssenfn(ssno) = file;
        ss.ssenhd(ssno) = c.header;
        const Outcome o = kyniss(add_subset_statement(ssno));
        if (c.stop.empty()) {
            ASSERT_FALSE(o.stopped()) << o.message() << o.text();
            EXPECT_EQ(map_entries(ss.ssmpst(ssno), 3), (std::vector<std::int64_t>{3, 1, 2}));
            // An accepted read leaves the file's number in lfnord. After a stop the test has to
            // put it back to zero itself, as below.
            EXPECT_EQ(run_files::kyrun1.units.lfnord, file);
            continue;
        }
        // The stop closed the run's files; the next case opens its file again.
        run_files::kyrun1.units.lfnord = 0;
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), c.stop);
        if (!c.lines.empty()) {
            // The report must appear as one unbroken run of lines, but other output may stand
            // before or after it. REAL lists no lines, so only its message and the file's name are
            // checked.
            auto at = std::search(o.lines.begin(), o.lines.end(), c.lines.begin(), c.lines.end());
            EXPECT_NE(at, o.lines.end()) << o.text();
        }
        if (c.names_file_after) {
            EXPECT_TRUE(o.has_line(" (The header is on file 'numbers.har'.)")) << o.text();
        }
    }
}

TEST_F(Subsets, IntertemporalRangeGivesTheOffsetOrStops) {
    const int big = add_range_set("YEARS", 2000, 5);  // 2000 .. 2004
    struct Case {
        std::int32_t first, size;
        std::int64_t offset;
        std::string line;  // empty: accepted
    };
    // The offset is the first element of PART minus 2000, so 2001 gives 1. Starting at 1999 fails
    // at the front, and three elements from 2003 end at 2005, past the last year 2004.
    const Case cases[] = {
        {2001, 3, 1, ""},
        {2000, 5, 0, ""},
        {1999, 2, 0, " The first element of 'PART' is not in 'YEARS'."},
        {2003, 3, 0, " The last element of 'PART' is not in 'YEARS'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const int small = add_range_set("PART", c.first, c.size);
        const int ssno = add_subset(small, big, 'e');
        const Outcome o = kyiss(add_subset_statement(ssno));
        if (c.line.empty()) {
            ASSERT_FALSE(o.stopped()) << o.message();
            // An intertemporal subset is recorded as one offset in ssios: position p of PART is
            // position p + offset of YEARS.
            EXPECT_EQ(ss.ssios(ssno), c.offset);
        } else {
            EXPECT_EQ(o.exit_code(), 1);
            EXPECT_EQ(o.message(), "E-Not a subset");
            EXPECT_TRUE(o.has_line(c.line)) << o.text();
        }
    }
}

TEST_F(Subsets, IntertemporalNamedElementsMustBeConsecutiveAndInOrder) {
    const int big = add_intertemporal_set("T", {"t0", "t1", "t2", "t3"});
    struct Case {
        std::vector<std::string> elements;
        std::int64_t offset;  // -1: stops
    };
    // T1 matches t1, the second element of T, which gives offset 1. Both failing subsets contain
    // only elements of T, but t1, t3 skips t2 and t2, t1 runs backwards, so no single offset could
    // describe them.
    const Case cases[] = {
        {{"T1", "t2", "t3"}, 1},
        {{"t1", "t3"}, -1},  // a gap
        {{"t2", "t1"}, -1},  // out of order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements.front() + c.elements.back());
        const int small = add_intertemporal_set("TS", c.elements);
        const int ssno = add_subset(small, big, 'e');
        const Outcome o = kyiss(add_subset_statement(ssno));
        if (c.offset >= 0) {
            ASSERT_FALSE(o.stopped()) << o.message();
            EXPECT_EQ(ss.ssios(ssno), c.offset);
            continue;
        }
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), "E-Not an intertemporal subset");
        EXPECT_TRUE(o.has_line(" Intertemporal set TS is not a subset of intertemporal set T.")) << o.text();
        EXPECT_TRUE(o.has_line(" The elements of TS have gaps or do not respect the order of T.")) << o.text();
        EXPECT_NE(o.text().find("16.2.1"), std::string::npos) << o.text();
    }
}

TEST_F(Subsets, ComplementListsThePositionsNotReachedAndReservesOnce) {
    const int big = add_known_set("B", {"a", "b", "c"});
    // A = {b}, declared in B with its map already in the store.
    const int removed = add_known_set("A", {"b"});
    const int rel_a = add_subset(removed, big, 'e');
    add_subset_statement(rel_a);
    place_map(rel_a, 1, {2});
    // Counts the one entry just placed, so that the map of S has to start at 2. Left at zero, the
    // new map would be put over that of A.
    jwinc6.nssmp = 1;
    set_entry s;
    s.name = "S";
    s.state = 'u';
    // The big set comes first and the set taken away second: S is B without A.
    const int small = add_operation_set(s, -100, big, removed);
    // Must equal the number of positions left over, here 3 - 1 = 2. The next test shows the stop
    // when it does not.
    st.ssz(small) = 2;
    const int rel_s = add_subset(small, big, 'C');
    const int igno = add_subset_statement(rel_s);

    const Outcome o = kyssc(igno);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(o.lines, std::vector<std::string>{"'S' as a subset of 'B'"});
    EXPECT_EQ(ss.ssmpst(rel_s), 2);
    // The map of A reaches position 2 of B, so positions 1 and 3 remain, in the order of B.
    EXPECT_EQ(map_entries(2, 2), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(jwinc6.nssmp, 3);  // the small set's size counted once
    // The statement has been carried out, so a second call writes nothing.
    EXPECT_TRUE(kyssc(igno).lines.empty());
}

// The complement in B = {a, b, c} of an empty set: declared with B's size it
// is the whole of B; declared with another size it stops before writing.
struct empty_complement_case {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from case to case.
    const char* what;
    std::int32_t declared_size;
    bool stops;
};

// Joins the wrappers of Subsets with the parameter interface, which is what lets TEST_P use both
// kyssc and GetParam.
class ComplementOfAnEmptySet : public Subsets, public ::testing::WithParamInterface<empty_complement_case> {};

TEST_P(ComplementOfAnEmptySet, DeclaredWithASize) {
    const empty_complement_case& c = GetParam();
    const int big = add_known_set("B", {"a", "b", "c"});
    const int removed = add_known_set("NONE", {});
    // The empty set still needs its declaration in B, but no place_map: it has no positions to
    // store and so takes none away.
    add_subset_statement(add_subset(removed, big, 'e'));
    set_entry s;
    s.name = "S";
    const int small = add_operation_set(s, -100, big, removed);
    st.ssz(small) = c.declared_size;
    const int rel_s = add_subset(small, big, 'C');
    const Outcome o = kyssc(add_subset_statement(rel_s));
    if (c.stops) {
        EXPECT_EQ(o.exit_code(), 1);
        // The message carries the condition that failed. With a declared size of 2, all three
        // elements of B are found, and the sizes disagree.
        EXPECT_NE(o.message().find("ssz(litstn) /= nfound"), std::string::npos) << o.message();
    } else {
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(map_entries(ss.ssmpst(rel_s), 3), (std::vector<std::int64_t>{1, 2, 3}));
        // The empty set adds nothing to the count, so the three entries are those of S alone.
        EXPECT_EQ(jwinc6.nssmp, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Subsets, ComplementOfAnEmptySet,
                         ::testing::Values(empty_complement_case{"OfTheBigSetIsTheWholeBigSet", 3, false},
                                           empty_complement_case{"OfAnotherSizeStopsBeforeWriting", 2, true}),
                         [](const ::testing::TestParamInfo<empty_complement_case>& info) {
                             return std::string(info.param.what);
                         });

// A = {b, d} in C = {a, b, c, d} in B = {x, a, b, c, d}.
class Chains : public Subsets {
protected:
    void SetUp() override {
        Subsets::SetUp();
        b = add_known_set("B", {"x", "a", "b", "c", "d"});
        c = add_known_set("C", {"a", "b", "c", "d"});
        a = add_known_set("A", {"b", "d"});
        const int rel1 = add_subset(a, c, 'e');
        const int rel2 = add_subset(c, b, 'e');
        // b and d are elements 2 and 4 of C. This map takes entries 1 and 2 of the store.
        place_map(rel1, 1, {2, 4});
        // Because x stands first in B, the elements a to d of C are at 2 to 5 there. This map
        // takes entries 3 to 6.
        place_map(rel2, 3, {2, 3, 4, 5});
        // The two maps fill 2 + 4 = 6 entries, so the next map must begin at 7.
        jwinc6.nssmp = 6;
        add_subset_statement(rel1);
        add_subset_statement(rel2);
    }
    // Numbers of the three sets in the set tables, filled in by SetUp.
    int a = 0, b = 0, c = 0;
};

TEST_F(Chains, ConsequenceOfEarlierDeclarationsComposesTheirMaps) {
    const int rel3 = add_subset(a, b, 's');
    const Outcome o = kyniss(add_subset_statement(rel3));
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(ss.ssmpst(rel3), 7);
    // The positions of A in C, 2 and 4, are looked up in the map of C, {2, 3, 4, 5}, which gives 3
    // and 5 in B.
    EXPECT_EQ(map_entries(7, 2), (std::vector<std::int64_t>{3, 5}));
    EXPECT_EQ(jwinc6.nssmp, 8);
}

TEST_F(Chains, ConsequenceWithoutAChainIsAProgramError) {
    // The element b of D is in B by name, but kind 's' relies on relations declared earlier, and
    // none leads from D to B. The call therefore stops instead of comparing names.
    const int other = add_known_set("D", {"b"});
    const Outcome o = kyniss(add_subset_statement(add_subset(other, b, 's')));
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Expect subset in ThisSSTP=\"s\" case");
}

TEST_F(Chains, PositionInTheBigSetThroughTheChain) {
    std::int64_t pos = 0;
    // The first argument is the position in the small set and the fourth the number of relations
    // that may be used. Position 2 of A is 4 in C, and entry 4 of the map of C is 5.
    ASSERT_FALSE(run([&] { data::kyss2bs(2, a, b, 2, pos, errmes); }).stopped());
    EXPECT_EQ(pos, 5);  // d
    ASSERT_FALSE(run([&] { data::kyss2bs(3, c, c, 2, pos, errmes); }).stopped());
    EXPECT_EQ(pos, 3);  // the same set
    // With the limit at 1 the relation of C in B is out of reach, so the chain from A breaks off
    // at C.
    const Outcome o = run([&] { data::kyss2bs(1, a, b, 1, pos, errmes); });  // only A in C may be used
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Not a subset");
    EXPECT_TRUE(o.has_line("Set \"A\" is not a subset of set \"B\".")) << o.text();
}

TEST_F(Subsets, IntertemporalPositionAddsTheOffsetsOfTheChain) {
    const int big = add_range_set("T", 0, 10);
    const int mid = add_range_set("TM", 2, 6);
    const int small = add_range_set("TS", 3, 2);
    const int rel1 = add_subset(small, mid, 'e');
    const int rel2 = add_subset(mid, big, 'e');
    // The offsets are entered by hand, as no statement is carried out here. TS starts one after TM
    // and TM two after T, so position 2 becomes 2 + 1 + 2 = 5.
    ss.ssios(rel1) = 1;
    ss.ssios(rel2) = 2;
    std::int64_t pos = 0;
    ASSERT_FALSE(run([&] { data::kyss2bs(2, small, big, 2, pos, errmes); }).stopped());
    EXPECT_EQ(pos, 5);
}

TEST_F(Subsets, CountOfSubsetStatementsBefore) {
    add_set_statement(1);
    add_subset_statement(1);
    add_statement("rd", 1);
    add_subset_statement(2);
    // Starts at a value no count can have, so a call that leaves it untouched is noticed.
    std::int32_t count = -1;
    // Statement 4 is itself a subset statement and is not counted, which leaves statement 2 alone.
    // Asking for 5, one past the last statement, counts both.
    data::kynssbf(4, count, errmes);
    EXPECT_EQ(count, 1);
    data::kynssbf(5, count, errmes);
    EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace data_test
