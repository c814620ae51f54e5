/*
 * Exercises the statement table `ig` and the loop tables in `fhkycom1`: allocating and growing
 * columns, looking up a loop index by name, finding the loop around a statement, and finding a
 * submatrix number. These tables are global, so the fixture clears them before and after a test.
 * Calls whose ending matters run inside capture, which hands back the terminal lines and, if the
 * run was stopped, its message and exit code; an unset `end` means the call returned normally. A
 * derived fixture adds a name list and a filled loop stack for the index lookups.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model_tables/statement_table.h"
#include "tests/base/run_capture.h"

namespace {

using namespace model_tables;
using run_capture::capture;

// The text must lie within a single captured line; a match spread over two lines is not found.
bool mentions(const run_capture::Captured& out, std::string_view text) {
    return std::any_of(out.terminal.begin(), out.terminal.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class StatementTable : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_ig_group();
        reset_fhkycom1();
    }
    void TearDown() override {
        reset_ig_group();
        reset_fhkycom1();
        RunTest::TearDown();
    }
};

TEST_F(StatementTable, AlligGivesEveryColumnItsEntriesAndASecondCallStops) {
    auto out = capture([] { allig(1, "E-Cannot allocate statements"); });
    ASSERT_FALSE(out.end);
    // The first argument is the number of statements, so a request for 1 gives a capacity of 1 and
    // one entry per column.
    EXPECT_EQ(ig.mmnig, 1);
    for (int size : {ig.ncsrig.size(), ig.igtp.size(), ig.doig.size(), ig.igpostsim.size(), ig.iglno.size(),
                     ig.igcno.size(), ig.igtbn.size(), ig.igdone.size()}) {
        EXPECT_EQ(size, 1);
    }
    EXPECT_FALSE(ig.igdone(1));
    EXPECT_EQ(ig.igtp(1), "  ");
    // The model compiler's columns are not the solver's to allocate.
    EXPECT_FALSE(ig.igsyer.allocated());

    // The columns are still allocated from the first call. The run ends with the caller's own
    // message and exit code 1, and the terminal output names the routine.
    out = capture([] { allig(1, "E-Cannot allocate statements"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Cannot allocate statements");
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_TRUE(mentions(out, "ALLIG"));
}

TEST_F(StatementTable, GrowRoutinesKeepTheContentsWithDAndDropThemWithDnc) {
    auto out = capture([] {
        // Both calls share one capture, so `end` alone would not tell which of them stopped; the
        // routine name looked for below does.
        fhacrg("p", 3, 3, "E-csrig");
        allrig(2, "E-unused");
    });
    // allrig on a list the grow routine already allocated is a second allocation.
    ASSERT_TRUE(out.end);
    EXPECT_TRUE(mentions(out, "ALLRIG"));

    // csrig is still allocated here. Without the table reset the next allrig would stop as a
    // second allocation, just as above.
    run_capture::reset_run();
    reset_ig_group();
    out = capture([] { allrig(3, "E-csrig"); });
    ASSERT_FALSE(out.end);
    ig.csrig.values() = {11, 12, 13};
    // Growing from 3 to 7 entries with "d" copies the old values across; 11, 12 and 13 must still
    // be in positions 1 to 3.
    out = capture([] { fhacrg("d", 7, 4, "E-csrig"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(ig.dcsrig, 7);
    ASSERT_EQ(ig.csrig.size(), 7);
    EXPECT_EQ(std::vector<std::int32_t>(ig.csrig.values().begin(), ig.csrig.values().begin() + 3),
              (std::vector<std::int32_t>{11, 12, 13}));

    // IG grown by the model compiler's routine: kind and positions survive, new
    // kinds are blank at their width.
    out = capture([] { fhalig("p", 2, 2, "E-ig"); });
    ASSERT_FALSE(out.end);
    base::assign_fixed(ig.igtp(1), "fm");
    base::assign_fixed(ig.igtp(2), "lp");
    ig.iglno(2) = 40;
    ig.igsyer(1) = 'y';
    out = capture([] { fhalig("d", 5, 3, "E-ig"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(ig.mmnig, 5);
    EXPECT_EQ(ig.igtp(1), "fm");
    EXPECT_EQ(ig.igtp(2), "lp");
    EXPECT_EQ(ig.igtp(5), "  ");
    EXPECT_EQ(ig.iglno(2), 40);
    EXPECT_EQ(ig.igsyer(1), 'y');
    // fhalig leaves doig alone, while allig allocates doig and leaves igsyer alone: the two
    // routines serve different sets of columns.
    EXPECT_FALSE(ig.doig.allocated());

    // "dnc" resizes without copying, so the "fm" and the 40 stored earlier are replaced by a blank
    // kind and a zero.
    out = capture([] { fhalig("dnc", 6, 3, "E-ig"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(ig.igtp(1), "  ");
    EXPECT_EQ(ig.iglno(2), 0);

    // An unknown action ends the run with the routine's own message, not with the "E-ig" passed by
    // the caller.
    out = capture([] { fhalig("x", 6, 3, "E-ig"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected ACTION");
    EXPECT_TRUE(mentions(out, "FHALIG"));
}

// Two nested loops over "reg" (outer) and "com" (inner), and a later loop that
// uses "reg" again; the index-name table also holds a 12-character name.
class LoopIndex : public StatementTable {
protected:
    // The base set-up has to come first, because it clears the tables that the lines below fill.
    void SetUp() override {
        StatementTable::SetUp();
        innam.allocate(4);
        innam.values() = {base::pad_to("reg", 12), base::pad_to("com", 12), "abcdefghijkl", base::pad_to("xyz", 12)};
        capture([] { allig(9, "E-ig"); });
        // The lookup reports igtbn of the loop's statement as the loop number. For "com", name 2
        // is on the stack with statement 4, and igtbn(4) gives 2.
        ig.igtbn(2) = 1;
        ig.igtbn(4) = 2;
        ig.igtbn(6) = 5;
        ig.igtbn(8) = 7;
        push(2, 1, 3);
        push(4, 2, 5);
        push(6, 1, 7);
        push(8, 3, 9);
    }
    // The stack counts from 1 and toploopigstack is the position of its top entry, hence the
    // increment before the access.
    static void push(int igno, int indexnumber, int setnumber) {
        tploopig& loop = fhkycom1.loopigstack(++fhkycom1.toploopigstack);
        loop.igno = igno;
        loop.beginendtype = lpigbegin;
        loop.indexnumber = indexnumber;
        loop.setnumber = setnumber;
    }
    column<std::string> innam;
};

TEST_F(LoopIndex, NamesMatchWhateverTheirCaseAndTrailingBlanksOutermostFirst) {
    struct Case {
        const char* name;
        bool isloop;
        int indexnumber, setnumber, loopnumber;
    };
    // Names are compared over 12 characters: "ABCDEFGHIJKLmore" is cut to match entry 3, while the
    // 11-letter "abcdefghijk" does not match. "reg" is on the stack twice, and the lower record
    // wins, giving set 3 and loop 1 instead of set 7 and loop 5.
    for (const Case& c : {Case{"reg", true, 1, 3, 1}, Case{"REG   ", true, 1, 3, 1}, Case{"Com", true, 2, 5, 2},
                          Case{"ABCDEFGHIJKLmore", true, 3, 9, 7}, Case{"abcdefghijk", false, -1, -1, -1},
                          Case{"xyz", false, -1, -1, -1}, Case{"", false, -1, -1, -1}}) {
        // Starting from the opposite answer, and from zeros, shows that the call writes its
        // results on a miss as well.
        bool isloop = !c.isloop;
        int indexnumber = 0, setnumber = 0, loopnumber = 0;
        std::string errmes;
        // innam capacity 3: entry 4 ("xyz") is outside the table.
        indexisloopindex2(c.name, 3, innam, isloop, indexnumber, setnumber, loopnumber, errmes);
        EXPECT_EQ(isloop, c.isloop) << c.name;
        EXPECT_EQ(indexnumber, c.indexnumber) << c.name;
        EXPECT_EQ(setnumber, c.setnumber) << c.name;
        EXPECT_EQ(loopnumber, c.loopnumber) << c.name;
    }
}

TEST_F(LoopIndex, AnEmptyStackKnowsNoLoopIndex) {
    // The name list still holds "reg", so the negative answer comes from the empty stack alone.
    fhkycom1.toploopigstack = 0;
    bool isloop = true;
    int indexnumber = 0, setnumber = 0;
    std::string errmes;
    indexisloopindex("reg", 3, innam, isloop, indexnumber, setnumber, errmes);
    EXPECT_FALSE(isloop);
    EXPECT_EQ(indexnumber, -1);
    EXPECT_EQ(setnumber, -1);
}

TEST_F(StatementTable, EnclosingLoopIsTheOutermostBeginAroundTheStatement) {
    // Loop 3..10 holding loop 5..8, then loop 12..15.
    const std::vector<tploopig> records = {{3, 'b', 1, 1, 10}, {5, 'b', 2, 2, 8}, {8, 'e', 2, 2, 5},
                                           {10, 'e', 1, 1, 3}, {12, 'b', 1, 1, 15}, {15, 'e', 1, 1, 12}};
    // The last number of a record is the statement at the loop's other end: 3 pairs with 10, and 5
    // with 8.
    for (const tploopig& r : records) fhkycom1.loopigarray(++fhkycom1.numloopig) = r;
    struct Case {
        int igno, start;
    };
    // Statement 6 lies in both nested loops and gives 3, the outer begin, not 5. A statement
    // outside the loops gives itself, and so does 10, the end of an outermost loop, whereas 8, the
    // inner end, still gives 3.
    for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{4, 3}, Case{5, 3}, Case{6, 3}, Case{8, 3}, Case{10, 10},
                          Case{11, 11}, Case{13, 12}, Case{20, 20}}) {
        EXPECT_EQ(enclosing_loop_start_igno(c.igno), c.start) << c.igno;
    }
}

TEST_F(StatementTable, LoopTablesHaveTheirFixedSizes) {
    EXPECT_EQ(fhkycom1.loopigarray.capacity(), 600);
    EXPECT_EQ(fhkycom1.loopigstack.capacity(), 500);
    EXPECT_EQ(fhkycom1.loopigarray(600).loopname.size(), 32U);
}

TEST_F(StatementTable, FindsmnoFindsTheFirstSubmatrixAndStopsWithoutOne) {
    fhkycom1.sminfo.allocate(3);
    // The first argument of findsmno is matched with an entry's second number and the second with
    // its first, so (2, 7) fits {7, 2}. Entries 2 and 3 are equal, and the lower position is
    // returned.
    fhkycom1.sminfo.values() = {{4, 2}, {7, 2}, {7, 2}};
    // A count above what the list holds is not read past the list.
    fhkycom1.numsm = 5;
    std::int32_t smno = -1;
    std::string errmes;
    auto out = capture([&] { findsmno(2, 7, smno, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(smno, 2);

    // Swapping the arguments would need an entry {2, 7}. There is none, so the search runs out and
    // stops the run instead of returning a number.
    out = capture([&] { findsmno(7, 2, smno, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Did not find SMNO");
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_TRUE(mentions(out, "FindSMNo"));
}

}  // namespace
