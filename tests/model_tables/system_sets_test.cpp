/*
 * Checks the entries the program adds to its own tables: free system names, intersection sets with
 * their stored expression and subset relations, the lookup of such a set, and mappings.
 * fhaddsetint writes to three global groups, the set table `st`, the subset table `ss` and the
 * expression store in `base::kybas1`, so the fixture clears these and the mapping table around a
 * test. make_sets has to run before fhaddsetint, since it allocates the columns that are then
 * filled or grown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "model_tables/mappings.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/system_sets.h"
#include "tests/base/run_capture.h"

namespace {

using model_tables::ss;
using model_tables::st;
using run_capture::capture;

// Set names are stored blank-padded to 12 characters, so an expected name needs the same padding
// to compare equal.
std::string name12(const std::string& s) { return base::pad_to(s, 12); }

// A set table of `capacity` entries holding the named sets, with the
// set-expression counts allocated to the capacity (as the run driver does)
// and a subset table of `sscapacity` entries with `numss` in use.
class SystemSets : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        reset();
    }
    void TearDown() override {
        reset();
        run_capture::RunTest::TearDown();
    }
    // Also called in the middle of a test before a second make_sets, so that the new tables start
    // from nothing.
    static void reset() {
        model_tables::reset_set_tables();
        model_tables::reset_mf_group();
        base::reset_kybas1();
    }
    // There must be no more names than `capacity`, because the entries are written directly
    // without growing the table. `numss` only sets the count of relations in use; it lets a test
    // start with an almost full subset table.
    void make_sets(const std::vector<std::string>& names, int capacity, int sscapacity = 10, int numss = 0) {
        model_tables::allst("p", capacity, errmes);
        for (std::size_t i = 0; i < names.size(); ++i) {
            st.stnam(static_cast<int>(i) + 1) = name12(names[i]);
            st.stelst(static_cast<int>(i) + 1) = 'k';
        }
        st.numst = static_cast<int>(names.size());
        model_tables::kyantermnsing(capacity, errmes);
        // The expression array starts with one entry, so the first intersection already has to
        // enlarge it.
        model_tables::kyasetexparray(1, errmes);
        model_tables::allss("p", sscapacity, errmes);
        ss.numss = numss;
    }
    std::string errmes;
};

TEST_F(SystemSets, FirstFreeSystemNameIgnoresCase) {
    make_sets({"SYS1", "sys2", "REG"}, 5);
    // The length of the string passed in sets the width of the answer: 12 characters here give
    // "SYS3" with trailing blanks, and the 4 characters below give a bare "SYS1". "sys2" counts as
    // taken in spite of its case.
    std::string name(12, '#');
    model_tables::fhfindsyssetname(st.mmnst, st.numst, st.stnam.values(), name, errmes);
    EXPECT_EQ(name, name12("SYS3"));

    reset();
    make_sets({}, 0);
    std::string shortname(4, '#');
    model_tables::fhfindsyssetname(st.mmnst, st.numst, st.stnam.values(), shortname, errmes);
    EXPECT_EQ(shortname, "SYS1");
}

TEST_F(SystemSets, IntersectionSetAndItsLookup) {
    make_sets({"A", "B", "REG", "D", "E", "F", "COM"}, 10);
    // The trial name is built from the two set numbers, 3 and 7, giving "S3INTS7"; the label shows
    // the names without their padding.
    model_tables::fhaddsetint(3, 7, errmes);
    ASSERT_EQ(st.numst, 8);
    EXPECT_EQ(st.stnam(8), name12("S3INTS7"));
    EXPECT_EQ(st.stnamedby(8), 's');
    EXPECT_EQ(st.sttp(8), 'n');
    EXPECT_EQ(st.stlb(8), base::pad_to("Intersection of set 3 \"REG\" and set 7 \"COM\"", 80));
    EXPECT_EQ(st.stszst(8), 'e');
    EXPECT_EQ(st.stelst(8), 'E');
    EXPECT_EQ(st.stiscn(8), -150);
    EXPECT_EQ(st.stiecn(8), -150);
    EXPECT_EQ(st.stszcn(8), 0);
    const auto& m = base::kybas1;
    // The expression takes three terms: the first set number, the code -4 and the second set
    // number. Singletons play no part, so their count is 0.
    EXPECT_EQ(m.ntermssetexp(8), 3);
    EXPECT_EQ(m.numsetsingleton(8), 0);
    ASSERT_GE(m.dimsetexparray, 3);
    EXPECT_EQ(m.dimsetexparray, 6);  // twice the terms needed
    EXPECT_EQ(m.setexparray(1), 3);
    EXPECT_EQ(m.setexparray(2), -4);
    EXPECT_EQ(m.setexparray(3), 7);

    // The two subset relations.
    ASSERT_EQ(ss.numss, 2);
    // The intersection lies within both of its sets, so set 8 is the small side of both relations
    // and only the big side differs, 3 and then 7.
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(ss.sstp(k), 'e');
        EXPECT_EQ(ss.ssltsn(k), 8);
        EXPECT_EQ(ss.ssenhd(k), "    ");
        EXPECT_EQ(ss.ssenfn(k), 0);
    }
    EXPECT_EQ(ss.ssbgsn(1), 3);
    EXPECT_EQ(ss.ssbgsn(2), 7);

    bool found = false;
    std::int32_t setno = -1;
    model_tables::fhfindsetint(3, 7, found, setno, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(setno, 8);
    // The lookup follows the stored order of the terms. The expression 3, -4, 7 does not answer a
    // question for 7 and 3, and the set number is put back to 0.
    model_tables::fhfindsetint(7, 3, found, setno, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(setno, 0);

    // A second intersection's terms follow the first's.
    model_tables::fhaddsetint(1, 2, errmes);
    // The first expression fills positions 1 to 3, so this one takes 4 to 6 and belongs to the new
    // set 9.
    EXPECT_EQ(m.setexparray(4), 1);
    EXPECT_EQ(m.setexparray(6), 2);
    model_tables::fhfindsetint(1, 2, found, setno, errmes);
    EXPECT_EQ(setno, 9);
}

TEST_F(SystemSets, TakenTrialNameGivesASystemName) {
    make_sets({"A", "B", "REG", "S3INTS7", "SYS1", "F", "COM"}, 10);
    model_tables::fhaddsetint(3, 7, errmes);
    // Set 4 already has the trial name and SYS1 is taken too, so the next free system name is
    // SYS2.
    EXPECT_EQ(st.stnam(8), name12("SYS2"));
}

TEST_F(SystemSets, FullTablesGrow) {
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) names.push_back(std::string("SET").append(std::to_string(i)));
    // All 10 set entries and 9 of 10 relations are in use. One more set and two more relations (9
    // + 2 = 11) make both tables grow.
    make_sets(names, 10, 10, 9);
    // The counts need room for the new set: the run driver sizes them larger.
    base::reset_kybas1();
    model_tables::kyantermnsing(30, errmes);
    model_tables::kyasetexparray(1, errmes);

    model_tables::fhaddsetint(1, 2, errmes);
    // The new capacity is twice the old plus one: 2 * 10 + 1 = 21. SET3 shows that earlier entries
    // are carried over.
    EXPECT_EQ(st.mmnst, 21);
    EXPECT_EQ(st.numst, 11);
    EXPECT_EQ(st.stnam(3), name12("SET3"));
    EXPECT_EQ(ss.mmnss, 21);
    EXPECT_EQ(ss.numss, 11);
    EXPECT_EQ(ss.ssbgsn(10), 1);
    EXPECT_EQ(ss.ssbgsn(11), 2);
    // The run-time columns grow with the table: the new set has no size yet.
    ASSERT_EQ(st.ssz.size(), 21);
    EXPECT_EQ(st.ssz(11), -1);
}

TEST_F(SystemSets, TooFewCountEntriesStops) {
    std::vector<std::string> names;
    for (int i = 1; i <= 4; ++i) names.push_back(std::string("S").append(std::to_string(i)));
    make_sets(names, 4);  // counts sized 4: a fifth set has no entry
    const auto out = capture([&] { model_tables::fhaddsetint(1, 2, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-DimNTermsSetExp is too small");
    // The set is counted before the room for its expression counts is checked, so numst stays at 5
    // after the stop.
    EXPECT_EQ(st.numst, 5);
    bool line = false;
    for (const auto& l : out.terminal) line = line || l.find("NUMST=5, DimNTermsSetExp=4") != std::string::npos;
    EXPECT_TRUE(line);
}

TEST_F(SystemSets, SelfIntersectionIsAcceptedAndBadNumbersStop) {
    make_sets({"A", "B"}, 5);
    model_tables::fhaddsetint(2, 2, errmes);
    EXPECT_EQ(st.stnam(3), name12("S2INTS2"));
    // Set 9 is beyond the 3 sets in use. Here the stop comes before a set is added, so numst is
    // unchanged.
    const auto out = capture([&] { model_tables::fhaddsetint(1, 9, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(st.numst, 3);
}

TEST_F(SystemSets, AddedMappings) {
    model_tables::kyallmf("p", 1, errmes);
    model_tables::fhaddmf("t", 4, 9, errmes);
    // A trailing blank makes no difference: this is the same request as the one before, and no
    // second entry is added.
    model_tables::fhaddmf("t ", 4, 9, errmes);
    EXPECT_EQ(model_tables::mf.nummf, 1);
    // The pair 4 and 9 is already there for 't', but a different purpose letter gets an entry of
    // its own.
    model_tables::fhaddmf("g", 4, 9, errmes);
    EXPECT_EQ(model_tables::mf.nummf, 2);
    EXPECT_EQ(model_tables::mf.mmnmf, 3);  // grown from 1 to 2*1+1
    EXPECT_EQ(model_tables::mf.mfdomain(2), 4);
    EXPECT_EQ(model_tables::mf.mfcodomain(2), 9);
    ASSERT_EQ(model_tables::mf.mfskippos.size(), 3);
    EXPECT_EQ(model_tables::mf.mfskippos(2), -1);
    EXPECT_EQ(model_tables::mf.mfneededforkyorjw(1), 't');
    EXPECT_EQ(model_tables::mf.mfneededforkyorjw(2), 'g');

    const auto out = capture([&] { model_tables::fhaddmf("x", 4, 9, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected NeededFor: x");
}

}  // namespace
