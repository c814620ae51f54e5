// The SET statement of the extra statements: statements that are refused
// with the texts the parser writes, and statements that are recorded with
// their sizes, element records, form codes and implied subsets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/kybas1.h"
#include "extra_statements/parsers/statement_reader.h"
#include "memory/variable_lists.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/extra_statements/parsers/set_fixture.h"
#include "tests/support/sanitizer_build.h"

namespace {

using set_fixture::set_parse;
using Names = std::vector<std::string>;
using Pairs = std::vector<std::pair<int, int>>;

// Set numbers follow the order in which the model adds its sets: five from small_model, then SUB
// 6, SUB2 7, UNK 8 and NOTSUB 9 from fixed_model. A set added or moved there shifts these numbers
// and the pairs and codes expected below.
constexpr int setst_com = 1, setst_ind = 2, setst_reg = 3, setst_sub = 6, setst_unk = 8;
// Nine sets exist before a test starts, so the first one recorded gets 10. Tests that leave
// several sets recorded count up from here.
constexpr int setst_k = 10;  // the new set's number

// Each test gets a freshly built model, but the statements parsed within one test share it: sets,
// subset relations, statement groups and element records left by one parse are there for the next.
class SetStatement : public set_fixture::SetStatementTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because it resets the file units and the kybas1 store. Run
        // after fixed_model it would undo the opened element-name unit and the allocated
        // expression store.
        SetStatementTest::SetUp();
        fixed_model();
    }
    // A refused statement: reported, nothing recorded, the run goes on.
    void expect_refused(const std::string& text, const std::vector<std::string>& lines) {
        // The counts are taken before the parse because the tables are global and the statement
        // may add to them before its error is found.
        const int numst = model_tables::st.numst;
        const int numss = model_tables::ss.numss;
        const set_parse r = parse(text);
        EXPECT_FALSE(r.out.stopped()) << text << ": " << r.out.message();
        EXPECT_FALSE(r.zvok) << text;
        EXPECT_EQ(r.fhn, 0) << text;
        EXPECT_EQ(model_tables::st.numst, numst) << text;
        EXPECT_EQ(model_tables::ss.numss, numss) << text;
        // With the record counter unmoved, the next set starts at the same record, so a record
        // written before the error was met does not count as in use.
        EXPECT_EQ(r.tpstel_after, r.tpstel_before) << text;
        // The listed lines must be present; further lines in the report are accepted.
        for (const std::string& line : lines) EXPECT_TRUE(r.out.has_line(line)) << text << "\n" << r.out.text();
        // parse() adds one "st" group per call and a refused statement does not take it away.
        // Setting the count back to 0 lets the next case start with group 1 again.
        model_tables::ig.numig = 0;
    }
};

// ---- statements refused -----------------------------------------------------------

TEST_F(SetStatement, RefusedStatementsGiveTheirMessages) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Some limits worked out. In (c01 - c100) the leading zero asks for equal width, and 01 and
    // 100 have two and three digits. (p[0] - p[9]) has 9 - 0 + 1 = 10 elements, which clashes with
    // SIZE 3 and with MAXIMUM SIZE 5. In (p[NREG] - p[NREG - 1]) the same parameter stands at both
    // ends and cancels, so the end is known to come one before the start whatever NREG is. NOTSUB
    // holds an element of COM, yet is refused after "-" as no subset is declared.
    const std::vector<Case> cases = {
        {"xset (INTERTEMPORAL) ( a ) ;", {" ( is reserved as an operator. It cannot be used as a SET name."}},
        {"xset com (x) ;", {" This has already been used as a set."}},
        {"xset s #one# #two# size 3 ;",
         {" More than one lot of information given.  All but the first are ignored."}},
        {"xset s size 1234567890 ;", {" Set sizes are restricted to 9 characters."}},
        {"xset s size 0 ;", {" At present, size zero is not allowed."}},
        {"xset s size 2.5 ;", {" Set sizes cannot contain a decimal point."}},
        {"xset s maximum size 4 ;", {"Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."}},
        {"xset s #lab# ;", {"Expecting 'MAXIMUM', 'SIZE' or '('."}},
        {"xset s ;", {"Looking for information, 'MAXIMUM', 'SIZE' or '('."}},
        {"xset s size 4 read files ;", {" Expecting 'ELEMENTS'."}},
        {"xset s size PRICE ;", {" This is not an integer coefficient."}},
        {"xset s size NOPE ;", {" Unknown coefficient."}},
        {"xset s = (all, c, COM) ;",
         {" At present, sets defined by a condition are not",
          "  allowed in \"extra\" statements (that is, those on a Command file)."}},
        {"xset (INTERTEMPORAL) s size 4 read elements from file BASEDATA header \"ABCD\" ;",
         {" \"READ ELEMENTS\" is not allowed for intertemporal sets."}},
        {"xset s (a, b, A) ;",
         {" The same name (ignoring case) \"a\" has been used for", "  element numbers 1 and 3 in this set."}},
        {"xset s (ab1 - cd4) ;", {" Element names before and after this have no common stem."}},
        {"xset s (c - cd4) ;", {" Expected at least one digit after common stem in names before and after this."}},
        {"xset s (c1x - c4) ;", {" Expected digits only after common stem in names before and after this."}},
        {"xset s (c10 - c9) ;", {" After the common stem, expected first integer to be less than the second."}},
        {"xset s (c5 - c5) ;", {" After the common stem, expected first integer to be less than the second."}},
        {"xset s (c01 - c100) ;",
         {" Digits before and after the common stem do not match.", "   Expected 'c1 - c100' or 'c001 - c100'."}},
        {"xset s (\"x\") ;", {" Quoted strings not allowed as set elements."}},
        {"xset s ( + ) ;", {"Expecting a set element name [or \")\" if defining empty set]."}},
        {"xset s (a ; ", {"Expecting ',' or '-' or ')' as part of list of fixed set elements."}},
        {"xset s = COM ranked up by V1BAS ;",
         {" Only Coefficients with one argument are allowed here, but", "  this Coefficient has 2 arguments."}},
        {"xset s = COM ranked up by NREG ;",
         {" This Coefficient \"NREG\" is not a REAL Coefficient so is not allowed here."}},
        {"xset s = IND ranked up by PRICE ;",
         {" The argument of this Coefficient does not range over the set \"IND\"."}},
        {"xset s = COM ranked down by p_com ;", {" This variable \"p_com\" is only allowed in Postsim statements."}},
        {"xset s = COM ranked down by nothing ;", {" Unknown coefficient or variable."}},
        // An error after the ranking name, whose subsets are already added.
        {"xset s = COM ranked up by PRICE % ;", {"Expecting \";\" to end a SET statement."}},
        {"xset s = COM ranked sideways by PRICE ;",
         {"Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement."}},
        {"xset s = COM y IND ;", {"Expecting \"x\", \"ranked\" or \";\"  in set product/ranked/equality."}},
        {"xset s = UNK ;",
         {" Sets in set equality statements must have element names.", "   But this set 'UNK' has unknown elements."}},
        {"xset s = COM UNION UNK ;",
         {" Sets in set expression statements must have element names.",
          "   But this set 'UNK' has unknown elements."}},
        {"xset s = COM - NOTSUB ;", {" Set 'NOTSUB' is not a subset of set 'COM'."}},
        {"xset s = (COM ;", {" Bracket mismatch problem in set expression."}},
        {"xset s = COM UNION IND) ;", {" Is no earlier matching \"(\""}},
        {"xset s = COM UNION ;", {"Expecting set name or element or ( as part of set expression."}},
        {"xset s = TIME UNION COM ;",
         {" Intertemporal sets are not allowed in SET statements", "  of the form \"set1 = set2 <etc> ;\"."}},
        {"xset s = TIME ;",
         {" Intertemporal sets are only allowed in SET statements",
          "  of the form \"set1 = set2 ;\" when an explicit qualifier",
          "   \"(INTERTEMPORAL)\" or \"(NON_INTETEMPORAL)\" is included."}},
        {"xset (INTERTEMPORAL) s = TIME ;",
         {" Set statments of the form \"SET (INTERTEMPORAL) set1 = set2 ;\"",
          "   where set2 is an intertemporal set are not allowed."}},
        {"xset s = TIME x COM ;",
         {" Intertemporal sets are not allowed in SET", "   union/interesct/prod/complement/ranked statements."}},
        {"xset (INTERTEMPORAL) s size 10 (p[0] - p[NREG - 1]) ;",
         {" Set size fixed but not a fixed number of elements.", "  [ Use 'MAXIMUM SIZE', not 'SIZE'. ]"}},
        {"xset (INTERTEMPORAL) s size 3 (p[0] - p[9]) ;",
         {" Number of elements 10 does not agree with set size 3 specified."}},
        {"xset (INTERTEMPORAL) s maximum size 5 (p[0] - p[9]) ;",
         {" The fixed number 10 of elements does not agree with the",
          "  MAXIMUM SIZE 5 specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ]"}},
        {"xset (INTERTEMPORAL) s (per[0] - pp[3]) ;", {" Intertemporal elements stems are different."}},
        // An end before its start would give an empty set without a word.
        {"xset (INTERTEMPORAL) s (p[5] - p[0]) ;",
         {" The end element of intertemporal elements must not come before the start element."}},
        {"xset (INTERTEMPORAL) s (p[NREG] - p[NREG - 1]) ;",
         {" The end element of intertemporal elements must not come before the start element."}},
        {"xset (INTERTEMPORAL) s (longstem[0] - longstem[3]) ;",
         {" Intertemporal element stem names are restricted to 6 characters."}},
        {"xset (INTERTEMPORAL) s (p[p_com]) ;", {" Variables are not expected here."}},
        {"xset (INTERTEMPORAL) s (p[0] + 1) ;",
         {"Expecting '-' or ')' as part of intertemporal element."}},
        {"xset (INTERTEMPORAL) s size 4 ;", {"Expecting '(', ';' or 'READ ELEMENTS FROM ...'."}},
        {"xset (INTERTEMPORAL) s = COM UNION REG ;",
         {" Intertemporal sets must have fixed elements or intertemporal elements.",
          "  Fixed elements should be specified as in case (1) of the reference"}},
        {"xset (INTERTEMPORAL) ;", {" ; is reserved as an operator. It cannot be used as a SET name."}},
        {"xset (INTERTEMPORAL) \"q\" ;", {"Expecting set name."}},
        {"xset (INTERTEMPORAL) s = COM x IND ;",
         {" The set qualifier \"(INTERTEMPORAL)\" is not allowed in SET",
          "   union/interesct/prod/complement/ranked statements."}},
        {"xset s (a1, 2b) ;", {" Set element names must begin with a letter."}},
    };
    // The cases run against one model and nearly all define "s". A case that wrongly recorded its
    // set would therefore also make later ones fail with the name already in use.
    for (const Case& c : cases) expect_refused(c.text, c.lines);
}

// The statement's position header comes before the parser's own lines.
TEST_F(SetStatement, ErrorsAreReportedAtTheirPlaceInTheStatement) {
    // Two statements are needed because the header names the kind of error: size 0 reads correctly
    // but is not allowed, a semantic error, while the decimal point in 2.5 is a syntax error.
    const set_parse r = parse("xset s size 0 ;");
    EXPECT_NE(r.out.text().find("Semantic error in Command file statement number 1"), std::string::npos)
        << r.out.text();
    // Looked at before the second parse, which works on the same fhsdec.
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 1);
    const set_parse again = parse("xset s size 2.5 ;");
    EXPECT_NE(again.out.text().find("Syntax error in Command file statement number 1"), std::string::npos)
        << again.out.text();
}

// A semantic error lets the statement be read to its end; the set is still
// not recorded.
TEST_F(SetStatement, AUsedNameIsReportedAndTheRestOfTheStatementStillRead) {
    // "Com" clashes with COM, so set names are compared without regard to case. The size 0 behind
    // it is a second semantic error that can be reported only if reading goes on after the first.
    const set_parse r = parse("xset Com size 0 ;");
    EXPECT_TRUE(r.out.has_line(" This has already been used as a set."));
    EXPECT_TRUE(r.out.has_line(" At present, size zero is not allowed."));
    // One for the used name and one for the size.
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 2);
    EXPECT_EQ(r.fhn, 0);
}

// An unknown qualifier before a set without elements: a user error of the
// statement, read to its ";" (not an end of text the checker would take as
// a program error).
TEST_F(SetStatement, AnUnknownQualifierIsAUserErrorOfTheStatement) {
    const set_parse r = parse("xset (TEMPORAL) s ;");
    EXPECT_FALSE(r.out.stopped()) << r.out.message();
    EXPECT_FALSE(r.eof);
    EXPECT_FALSE(r.zvok);
    EXPECT_EQ(r.fhn, 0);
    EXPECT_TRUE(r.out.has_line(" Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."));
    // An unknown qualifier must not be read as INTERTEMPORAL. The parser would then look for an
    // element stem after "s" and add a message that has nothing to do with the user's mistake.
    EXPECT_FALSE(r.out.mentions("Expecting intertemporal element stem."));
    EXPECT_NE(r.out.text().find("Semantic error in Command file statement number 1"), std::string::npos);
}

// A reversed range is refused at its minus sign and gives no set.
TEST_F(SetStatement, AReversedRangeIsRefusedNotMadeEmpty) {
    // Counting from 1, "xset s " fills characters 1 to 7, "(c5 " fills 8 to 11, and the minus sign
    // is 12. Changing the spacing or the set name changes the number expected below.
    const set_parse r = parse("xset s (c5 - c2) ;");
    EXPECT_FALSE(r.zvok);
    EXPECT_EQ(r.fhn, 0);
    EXPECT_TRUE(r.out.has_line(" After the common stem, expected first integer to be less than the second."));
    // The minus sign is character 12 of the statement.
    EXPECT_NE(r.out.text().find("character number 12."), std::string::npos) << r.out.text();
}

// A range larger than a set may be is refused before any record is written.
TEST_F(SetStatement, AHugeRangeIsRefusedBeforeAnyRecordIsWritten) {
    // Element records start at tpstel + 1, which would be c1, so c2 would be the first generated
    // name to land at tpstel + 2.
    const std::int64_t next = tpstel + 2;  // the record after c1
    // The range would give 999999999 names against a limit of 10000000, so the size has to be
    // worked out from the two numbers and not by generating names until the limit is met.
    const set_parse r = parse("xset s (c1 - c999999999) ;");
    EXPECT_FALSE(r.out.stopped()) << r.out.message();
    EXPECT_FALSE(r.zvok);
    EXPECT_EQ(r.fhn, 0);
    EXPECT_TRUE(r.out.has_line(" This range would give the set more than 10000000 elements, which is more than a "
                               "set may have."))
        << r.out.text();
    // A blank name here shows that the range was not even begun; checking the record counter alone
    // would not show it, since the counter is also unmoved when a set is refused after its records
    // are written.
    EXPECT_EQ(short_name(next), "");
    EXPECT_EQ(r.tpstel_after, r.tpstel_before);
}

// Intertemporal elements get room on the element file: more than a set may
// have is refused before the room is taken, now or, in a run with a
// preliminary pass, when the run works the set out.
TEST_F(SetStatement, AHugeIntertemporalSetIsRefused) {
    // dopre is a global that outlives this test, so its value is kept and put back.
    const bool dopre = memory::jwinc1.dopre;
    // Both modes must refuse the set with the same message and leave the same state.
    for (const bool preliminary : {false, true}) {
        memory::jwinc1.dopre = preliminary;
        const set_parse r = parse("xset (INTERTEMPORAL) s (p[0] - p[999999999]) ;");
        // Restored straight after the parse, before the expectations, so that nothing but the
        // parse runs with the changed mode.
        memory::jwinc1.dopre = dopre;
        EXPECT_FALSE(r.out.stopped()) << r.out.message();
        EXPECT_FALSE(r.zvok);
        EXPECT_EQ(r.fhn, 0);
        EXPECT_TRUE(
            r.out.has_line(" This set would have 1000000000 elements, more than the 10000000 a set may have."))
            << preliminary << "\n" << r.out.text();
        EXPECT_EQ(r.tpstel_after, r.tpstel_before);
        // Still the nine sets of the model, after either pass.
        EXPECT_EQ(model_tables::st.numst, setst_k - 1);
    }
}

// Quoted single elements alone define no set: a user error with its place.
TEST_F(SetStatement, AnExpressionOfSingleElementsOnlyIsAUserError) {
    // The second text adds brackets and a chain of minus signs: however the single elements are
    // nested, no set appears among the operands. In both texts the expression begins at the same
    // character, a quote in one and a bracket in the other, so one position serves for both.
    for (const std::string text : {"xset s = \"a\" + \"b\" ;", "xset s = (\"a\" - \"b\") - \"c\" ;"}) {
        const set_parse r = parse(text);
        EXPECT_FALSE(r.out.stopped()) << text << ": " << r.out.message();
        EXPECT_FALSE(r.zvok) << text;
        EXPECT_EQ(r.fhn, 0) << text;
        EXPECT_TRUE(r.out.has_line(" A set expression must contain at least one set, not only single elements."))
            << text << "\n"
            << r.out.text();
        // "=" is character 8; the expression starts at character 10.
        EXPECT_NE(r.out.text().find("character number 10."), std::string::npos) << r.out.text();
        model_tables::ig.numig = 0;
    }
}

// A disjoint union that is not disjoint is reported for the statement by the
// set layer, and the set is not recorded.
TEST_F(SetStatement, AFailedExpressionIsReportedAsAnErrorOfTheStatement) {
    // The sign + asks for a disjoint union. COM has food, mfg and serv and SUB has food, so the
    // statement is well formed and fails only when the elements are compared.
    const set_parse r = parse("xset s = COM + SUB ;");
    EXPECT_FALSE(r.out.stopped()) << r.out.message();
    EXPECT_FALSE(r.zvok);
    EXPECT_EQ(r.fhn, 0);
    EXPECT_TRUE(r.out.has_line(" Problem forming disjoint union of sets \"COM\" and \"SUB\"")) << r.out.text();
    EXPECT_TRUE(r.out.has_line("  since element \"food\" is in both sets.")) << r.out.text();
    EXPECT_NE(r.out.text().find("Semantic error in Command file statement number 1"), std::string::npos);
}

// ---- statements recorded ------------------------------------------------------------

TEST_F(SetStatement, SizeAloneGivesUnknownElementsOfThatSize) {
    const set_parse r = parse("xset s #A label# size 4 ;");
    // The test stops here if the set was refused, as entry 10 of the set table would then tell
    // nothing about this statement. The other tests of recorded statements do the same.
    ASSERT_TRUE(r.zvok) << r.out.text();
    EXPECT_EQ(r.fhn, setst_k);
    EXPECT_EQ(model_tables::st.numst, setst_k);
    EXPECT_EQ(base::trim_right(model_tables::st.stnam(setst_k)), "s");
    // The # signs are delimiters and are not kept in the label.
    EXPECT_EQ(base::trim_right(model_tables::st.stlb(setst_k)), "A label");
    EXPECT_EQ(model_tables::st.stszub(setst_k), 4);
    EXPECT_EQ(model_tables::st.stelst(setst_k), 'u');
    // szst tells how the size is given, here by a plain number, and stelst tells about the
    // elements. The size can thus be fixed ('f') while the elements are unknown ('u').
    EXPECT_EQ(r.szst, 'f');
    EXPECT_EQ(r.iscn, -1);
    // Elements without names take no records on the element-name file.
    EXPECT_EQ(r.tpstel_after, r.tpstel_before);
}

TEST_F(SetStatement, SizeByAnIntegerParameter) {
    const set_parse r = parse("xset s size NREG ;");
    ASSERT_TRUE(r.zvok) << r.out.text();
    EXPECT_EQ(r.szst, 'c');
    // The size is held as a reference to coefficient number 2, NREG, and not as its value. The
    // same number stands for NREG in the intertemporal cases below.
    EXPECT_EQ(r.szcn, 2);
}

TEST_F(SetStatement, ElementsReadFromAFile) {
    struct Case {
        std::string text;
        char szst;
        int size;
    };
    // Only an exact SIZE gives 'f'. A maximum size and no size at all both give 'e', and are told
    // apart by stszub, which holds the maximum or 0.
    const std::vector<Case> cases = {
        {"xset a maximum size 10 read elements from file BASEDATA header \"ABCD\" ;", 'e', 10},
        {"xset b read elements from file BASEDATA header \"ABCD\" ;", 'e', 0},
        {"xset c size 3 read elements from file BASEDATA header \"ABCD\" ;", 'f', 3},
    };
    // The three sets stay recorded, which is why they have different names and the expected number
    // goes up by one per case: 10, 11, 12.
    int k = setst_k;
    for (const Case& c : cases) {
        const set_parse r = parse(c.text);
        ASSERT_TRUE(r.zvok) << c.text << "\n" << r.out.text();
        ASSERT_EQ(r.fhn, k) << c.text;
        EXPECT_EQ(r.szst, c.szst) << c.text;
        EXPECT_EQ(model_tables::st.stszub(k), c.size) << c.text;
        EXPECT_EQ(model_tables::st.stelst(k), 'r') << c.text;
        EXPECT_EQ(r.elfn, 1) << c.text;  // BASEDATA
        EXPECT_EQ(r.elhd, "ABCD") << c.text;
        // The parse records where the names are to come from, the file number and the header, but
        // takes no records for them, even when the size is known to be 3.
        EXPECT_EQ(r.tpstel_after, r.tpstel_before) << c.text;
        ++k;
    }
}

TEST_F(SetStatement, ASetByAConditionIsMarkedAndRefused) {
    const set_parse r = parse("xset s = (all, c, COM : PRICE(c) > 0) ;");
    // The flag is given back although the statement is refused, so a caller can tell a set defined
    // by a condition from other refusals.
    EXPECT_TRUE(r.setcnd);
    EXPECT_FALSE(r.zvok);
    EXPECT_EQ(r.fhn, 0);
}

// Text that ends before the statement is complete: eof for the checker, with
// the line of the state reached.
TEST_F(SetStatement, TextEndingEarlySetsEof) {
    // The text stops where a number or coefficient is due and has no ";". This is the case where
    // eof is expected; a wrong statement that does reach its ";" must leave eof false.
    const set_parse r = parse("xset s size");
    EXPECT_TRUE(r.eof);
    EXPECT_FALSE(r.zvok);
    EXPECT_EQ(r.fhn, 0);
    EXPECT_TRUE(r.out.has_line("Expecting set size.")) << r.out.text();
}

TEST_F(SetStatement, ElementListsAndRangesGiveTheirRecords) {
    struct Case {
        std::string text;
        Names elements;
    };
    // In (c08 - c11) both ends have two digits, so the zero is kept: c08, c09, c10, c11. Without a
    // leading zero the width may grow, as in c8 to c11. For c1x2 - c1x5 the common stem is "c1x",
    // so digits inside the stem do not count. The words sum and and are accepted as names but come
    // back in capitals, while usa keeps its case. Empty brackets give a recorded set of size 0.
    const std::vector<Case> cases = {
        {"xset s1 (c1 - c5, x) ;", {"c1", "c2", "c3", "c4", "c5", "x"}},
        {"xset s2 (c08 - c11) ;", {"c08", "c09", "c10", "c11"}},
        {"xset s3 (c8 - c11) ;", {"c8", "c9", "c10", "c11"}},
        {"xset s4 (c1x2 - c1x5) ;", {"c1x2", "c1x3", "c1x4", "c1x5"}},
        {"xset s5 (sum, and) ;", {"SUM", "AND"}},
        {"xset s6 () ;", {}},
        {"xset s7 (usa, x99 - x101) ;", {"usa", "x99", "x100", "x101"}},
    };
    // Sets are left in place from case to case, so both the set number and the element records run
    // on.
    int k = setst_k;
    for (const Case& c : cases) {
        const set_parse r = parse(c.text);
        ASSERT_TRUE(r.zvok) << c.text << "\n" << r.out.text();
        ASSERT_EQ(r.fhn, k) << c.text;
        EXPECT_EQ(model_tables::st.stelst(k), 'f') << c.text;
        EXPECT_EQ(r.szst, 'f') << c.text;
        EXPECT_EQ(model_tables::st.stszub(k), static_cast<int>(c.elements.size())) << c.text;
        // The first record is the one after the last in use: s1 takes six records, so s2 starts
        // six further on. The empty s6 also gets a start address but takes no record, so s7 starts
        // at that same address.
        EXPECT_EQ(model_tables::st.stadd(k), r.tpstel_before + 1) << c.text;
        EXPECT_EQ(r.tpstel_after, r.tpstel_before + static_cast<int>(c.elements.size())) << c.text;
        EXPECT_EQ(elements_of(k), c.elements) << c.text;
        ++k;
    }
    // A generated name is its own long name too.
    EXPECT_EQ(long_name(model_tables::st.stadd(k - 1) + 2), "x100");
}

TEST_F(SetStatement, IntertemporalElements) {
    struct Case {
        std::string text;
        char szst;
        int size;  // stszub after recording
        // Each end is a coefficient number plus an integer: iscn and isin for the start, iecn and
        // iein for the end. A coefficient number of 0 means the end is a plain integer, so p[NREG
        // - 1] as end gives iecn 2 and iein -1.
        int iscn, iecn, isin, iein;
    };
    // The size is end minus start plus one, and is known at once if both ends use the same
    // parameter: (NREG + 4) - NREG + 1 = 5 for c. For b it depends on the value of NREG, which
    // gives 'i' and size 0 for now. Negative ends count too: 2 - (-2) + 1 = 5 for f, whose stems
    // Per and PER also match ignoring case. In g the maximum size is accepted because it equals
    // the 10 elements.
    const std::vector<Case> cases = {
        {"xset (INTERTEMPORAL) a (p[0] - p[9]) ;", 'f', 10, 0, 0, 0, 9},
        {"xset (INTERTEMPORAL) b (p[0] - p[NREG - 1]) ;", 'i', 0, 0, 2, 0, -1},
        {"xset (INTERTEMPORAL) c (p[NREG] - p[NREG + 4]) ;", 'f', 5, 2, 2, 0, 4},
        {"xset (INTERTEMPORAL) d size 1 (p[3]) ;", 'f', 1, 0, 0, 3, 3},
        {"xset (INTERTEMPORAL) f (Per[-2] - PER[2]) ;", 'f', 5, 0, 0, -2, 2},
        {"xset (INTERTEMPORAL) g maximum size 10 (p[0] - p[9]) ;", 'f', 10, 0, 0, 0, 9},
    };
    int k = setst_k;
    for (const Case& c : cases) {
        const set_parse r = parse(c.text);
        ASSERT_TRUE(r.zvok) << c.text << "\n" << r.out.text();
        ASSERT_EQ(r.fhn, k) << c.text;
        EXPECT_EQ(r.szst, c.szst) << c.text;
        EXPECT_EQ(model_tables::st.stszub(k), c.size) << c.text;
        EXPECT_EQ(r.iscn, c.iscn) << c.text;
        EXPECT_EQ(r.iecn, c.iecn) << c.text;
        EXPECT_EQ(r.isin, c.isin) << c.text;
        EXPECT_EQ(r.iein, c.iein) << c.text;
        EXPECT_EQ(model_tables::st.stelst(k), 'i') << c.text;
        EXPECT_EQ(model_tables::st.sttp(k), 'i') << c.text;
        // Room for the elements is kept on the element file.
        EXPECT_EQ(r.tpstel_after, r.tpstel_before + c.size) << c.text;
        ++k;
    }
    // The two stems differ in case, and the spelling of the start element is the one kept.
    EXPECT_EQ(base::trim_right(parse("xset (INTERTEMPORAL) h (Per[0] - per[1]) ;").istm), "Per");
}

TEST_F(SetStatement, ACopyTakesTheSetsElementsAndBothSubsets) {
    const int numss = model_tables::ss.numss;
    // Kept apart from the result because tpstel itself moves when the copy gets its records.
    const int tp0 = tpstel;
    const set_parse r = parse("xset s = COM ;");
    ASSERT_TRUE(r.zvok) << r.out.text();
    EXPECT_EQ(r.fhn, setst_k);
    EXPECT_EQ(r.stcui, '=');
    // For sets made from other sets iscn and iecn hold a negative code for the form of the
    // statement, not a coefficient number, and isin and iein hold the operands. A copy has one
    // operand, so COM appears in both.
    EXPECT_EQ(r.iscn, -130);
    EXPECT_EQ(r.iecn, -130);
    EXPECT_EQ(r.isin, setst_com);
    EXPECT_EQ(r.iein, setst_com);
    EXPECT_EQ(r.stp, 'e');
    EXPECT_EQ(r.enfn, 0);
    EXPECT_EQ(r.enhd, "    ");
    // Equal sets contain each other, so two relations are added: COM in s and s in COM. For equal
    // sets one direction alone would leave the other unknown to later subset checks.
    EXPECT_EQ(subsets_after(numss), (Pairs{{setst_com, setst_k}, {setst_k, setst_com}}));
    // fhn2 is the number of the last subset relation added, not of the first.
    EXPECT_EQ(r.fhn2, numss + 2);
    EXPECT_EQ(model_tables::ig.numig, 3);  // the statement's own entry and two "ss"
    EXPECT_EQ(model_tables::ig.igtp(2), "ss");
    EXPECT_EQ(model_tables::ig.igtp(3), "ss");
    // The copy has records of its own, written after those in use; it does not point at the
    // records of COM.
    EXPECT_EQ(model_tables::st.stadd(setst_k), tp0 + 1);
    EXPECT_EQ(elements_of(setst_k), (Names{"food", "mfg", "serv"}));
}

TEST_F(SetStatement, ANonIntertemporalCopyOfAnIntertemporalSetHasNoSubsets) {
    const int numss = model_tables::ss.numss;
    // The qualifier is required here: the same statement without it, or with (INTERTEMPORAL), is
    // among the refused ones above.
    const set_parse r = parse("xset (NON_INTERTEMPORAL) s = TIME ;");
    ASSERT_TRUE(r.zvok) << r.out.text();
    EXPECT_EQ(r.fhn, setst_k);
    // Unlike the plain copy of COM, an intertemporal set and its non-intertemporal copy are not
    // made subsets of each other, though the elements are the same.
    EXPECT_EQ(model_tables::ss.numss, numss);
    EXPECT_EQ(elements_of(setst_k), (Names{"t0", "t1", "t2", "t3"}));
}

TEST_F(SetStatement, AProductOfFixedSets) {
    const set_parse r = parse("xset s = COM x IND ;");
    ASSERT_TRUE(r.zvok) << r.out.text();
    EXPECT_EQ(r.stcui, 'p');
    EXPECT_EQ(r.szst, 'p');
    // 3 commodities times 2 industries give 6 elements, and the same number of records below.
    EXPECT_EQ(model_tables::st.stszub(setst_k), 6);
    EXPECT_EQ(model_tables::st.stelst(setst_k), 'f');
    EXPECT_EQ(r.iscn, -140);
    // The operands are kept in the order written, COM first.
    EXPECT_EQ(r.isin, setst_com);
    EXPECT_EQ(r.iein, setst_ind);
    EXPECT_EQ(r.tpstel_after, r.tpstel_before + 6);
    const Names names = elements_of(setst_k);
    ASSERT_EQ(names.size(), 6u);
    // The test asks for a name for each pair and does not lay down how the two names are joined.
    for (const std::string& n : names) EXPECT_FALSE(n.empty());
}

TEST_F(SetStatement, AProductWithASetOfUnknownElements) {
    const set_parse r = parse("xset s = UNK x IND ;");
    ASSERT_TRUE(r.zvok) << r.out.text();
    // One operand without element names is enough to leave the whole product without them, and
    // then no records are taken. The statement is still accepted, unlike a union with UNK.
    EXPECT_EQ(model_tables::st.stelst(setst_k), 'u');
    EXPECT_EQ(r.tpstel_after, r.tpstel_before);
}

TEST_F(SetStatement, ARankedSetInAPostSimulationSection) {
    const int numss = model_tables::ss.numss;
    // The 'y' is what makes p_com acceptable; outside a post-simulation section the same ranking
    // by it is refused.
    const set_parse r = parse("xset s = COM ranked down by p_com ;", 'y');
    ASSERT_TRUE(r.zvok) << r.out.text();
    EXPECT_EQ(r.fhn, setst_k);
    EXPECT_EQ(r.stcui, 'r');
    EXPECT_EQ(r.iscn, -210);
    EXPECT_EQ(r.iecn, -210);
    EXPECT_EQ(r.isin, setst_com);
    // The sign tells the two kinds of ranking value apart: negative for a variable, positive for a
    // coefficient, as PRICE in the next test.
    EXPECT_EQ(r.iein, -1);  // minus the number of p_com
    // The direction travels in istm, which holds the element stem for intertemporal sets.
    EXPECT_EQ(base::trim_right(r.istm), "d");
    EXPECT_EQ(model_tables::st.stelst(setst_k), 'R');
    EXPECT_EQ(model_tables::st.stszub(setst_k), 3);
    // Ranking changes the order and not the members, so s and COM are subsets of each other, as
    // for a copy.
    EXPECT_EQ(subsets_after(numss), (Pairs{{setst_com, setst_k}, {setst_k, setst_com}}));
    EXPECT_EQ(r.stp, 'e');
    EXPECT_EQ(r.fhn2, numss + 2);
}

TEST_F(SetStatement, ARankedSetByACoefficient) {
    const set_parse r = parse("xset s = COM ranked up by PRICE ;");
    ASSERT_TRUE(r.zvok) << r.out.text();
    // The number of PRICE, positive because it is a coefficient.
    EXPECT_EQ(r.iein, 3);
    EXPECT_EQ(base::trim_right(r.istm), "u");
}

TEST_F(SetStatement, SetExpressionsAreWorkedOutWithTheirImpliedSubsets) {
    struct Case {
        std::string text;
        Names elements;
        Pairs subsets;  // (small, big), k the new set
    };
    const int k = setst_k;
    const std::vector<Case> cases = {
        {"xset s = COM UNION REG ;", {"food", "mfg", "serv", "north", "south"}, {{setst_com, k}, {setst_reg, k}}},
        {"xset s = COM + REG ;", {"food", "mfg", "serv", "north", "south"}, {{setst_com, k}, {setst_reg, k}}},
        {"xset s = COM INTERSECT SUB ;", {"food"}, {{k, setst_com}, {k, setst_sub}}},
        {"xset s = COM - SUB ;", {"mfg", "serv"}, {{k, setst_com}}},
        {"xset s = COM \\ REG ;", {"food", "mfg", "serv"}, {{k, setst_com}}},
        {"xset s = COM - (SUB UNION SUB2) ;", {"serv"}, {{k, setst_com}}},
        {"xset s = (COM - SUB) - SUB2 ;", {"serv"}, {{k, setst_com}}},
        {"xset s = (COM UNION REG) - SUB ;", {"mfg", "serv", "north", "south"}, {}},
        {"xset s = COM - \"food\" ;", {"mfg", "serv"}, {{k, setst_com}}},
        {"xset s = (SUB) ;", {"food"}, {{setst_sub, k}}},
    };
    for (const Case& c : cases) {
        const int numss = model_tables::ss.numss;
        const set_parse r = parse(c.text);
        ASSERT_TRUE(r.zvok) << c.text << "\n" << r.out.text();
        ASSERT_EQ(r.fhn, k) << c.text;
        EXPECT_EQ(r.stcui, 'e') << c.text;
        EXPECT_EQ(r.iscn, -150) << c.text;
        EXPECT_EQ(r.szst, 'f') << c.text;
        EXPECT_EQ(model_tables::st.stelst(k), 'f') << c.text;
        EXPECT_EQ(elements_of(k), c.elements) << c.text;
        EXPECT_EQ(r.tpstel_after, r.tpstel_before + static_cast<int>(c.elements.size())) << c.text;
        EXPECT_EQ(subsets_after(numss), c.subsets) << c.text;
        // One "st" group from parse() and one "ss" group per relation: a union gives 1 + 2 = 3.
        EXPECT_EQ(model_tables::ig.numig, 1 + static_cast<int>(c.subsets.size())) << c.text;
        // Holds for the case without relations too: fhn2 is then the last relation that was there
        // before.
        EXPECT_EQ(r.fhn2, model_tables::ss.numss) << c.text;
        EXPECT_EQ(r.stp, 'e') << c.text;
        // Take the set out again for the next case.
        model_tables::st.numst = k - 1;
        // Lowering the counters is enough to take the set out. Without it the next case would find
        // the name "s" in use, get set number 11 and count the earlier relations as its own.
        model_tables::ss.numss = numss;
        model_tables::ig.numig = 0;
        // The next case writes its elements over the same records.
        tpstel = r.tpstel_before;
    }
}

TEST_F(SetStatement, TheCodedExpressionIsStoredAfterThoseOfEarlierSets) {
    // The first statement is there to occupy the start of the store, so that the second shows
    // where a later set's terms go. The sets are 10 and 11.
    ASSERT_TRUE(parse("xset a = COM UNION REG ;").zvok);
    const set_parse r = parse("xset b = COM - \"food\" - \"mfg\" ;");
    ASSERT_TRUE(r.zvok) << r.out.text();
    auto& kb = base::kybas1;
    // COM UNION REG has three terms: two operands and the operator.
    EXPECT_EQ(kb.ntermssetexp(setst_k), 3);
    // COM - "food" - "mfg" has five terms: three operands and two operators.
    EXPECT_EQ(kb.ntermssetexp(setst_k + 1), 5);
    // Terms stand in the order written. Sets appear by number, so 1, -3, 3 is COM UNION REG. The
    // second set follows directly: 1, then -6 for each minus sign, with -21 and -22 for its first
    // and second single element.
    const std::vector<std::int32_t> expected = {setst_com, -3, setst_reg, setst_com, -6, -21, -6, -22};
    std::vector<std::int32_t> stored;
    for (int i = 1; i <= 8; ++i) stored.push_back(kb.setexparray(i));
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(kb.numsetsingleton(setst_k + 1), 2);
    // The names of single elements are kept apart from the terms, padded to 12 characters. Set a
    // has none, so those of b begin at 1.
    EXPECT_EQ(kb.setsingletonarray(1), base::pad_to("food", 12));
    EXPECT_EQ(kb.setsingletonarray(2), base::pad_to("mfg", 12));
    EXPECT_EQ(elements_of(setst_k + 1), (Names{"serv"}));
}

TEST_F(SetStatement, ASimpleComplementOfUnknownElements) {
    const int numss = model_tables::ss.numss;
    // UNK is declared a subset of COM, so the minus sign is allowed although its elements have no
    // names. As one set minus another this gets a form of its own, with stp 'C' and code -100,
    // where an expression worked out from element names has 'e' and -150.
    const set_parse r = parse("xset s = COM - UNK ;");
    ASSERT_TRUE(r.zvok) << r.out.text();
    EXPECT_EQ(r.fhn, setst_k);
    EXPECT_EQ(r.stp, 'C');
    EXPECT_EQ(model_tables::st.stelst(setst_k), 'u');
    EXPECT_EQ(r.iscn, -100);
    EXPECT_EQ(r.iecn, -100);
    EXPECT_EQ(r.isin, setst_com);
    EXPECT_EQ(r.iein, setst_unk);
    EXPECT_FALSE(r.out.mentions("has unknown elements"));
    // The relation to the left side follows from the complement itself and needs no element names.
    EXPECT_EQ(subsets_after(numss), (Pairs{{setst_k, setst_com}}));
    EXPECT_EQ(r.tpstel_after, r.tpstel_before);
}

TEST_F(SetStatement, ALongExpressionIsNotLimitedToFiveHundredTerms) {
    // 600 single elements and 1201 terms.
    std::string text = "xset s = COM";
    for (int i = 1; i <= 600; ++i) text += " \\ \"q" + std::to_string(i) + "\"";
    text += " ;";
    const set_parse r = parse(text);
    ASSERT_FALSE(r.out.stopped()) << r.out.message();
    ASSERT_TRUE(r.zvok) << r.out.text();
    EXPECT_EQ(base::kybas1.ntermssetexp(setst_k), 1201);
    EXPECT_EQ(base::kybas1.numsetsingleton(setst_k), 600);
    EXPECT_EQ(elements_of(setst_k), (Names{"food", "mfg", "serv"}));
}

}  // namespace

namespace {

// No statement ends the run: every combination of up to three tokens after
// the usual starts is either a set or an error of the statement. A sanitizer
// build, many times slower, goes up to two tokens; the fuzz target of the
// Command file explores further there.
TEST_F(SetStatement, NoTokenSequenceEndsTheRun) {
    // The third token multiplies the work by about 23: 38160 statements in all against 1659 with
    // two tokens.
    const bool third_token = !test_support::sanitizer_build;
    const std::vector<std::string> starts = {"xset s", "xset (INTERTEMPORAL) s", "xset s ="};
    const std::vector<std::string> words = {"(", ")", "=", "-", "+", "\\", "[", "]", ",", "COM", "UNK", "TIME",
                                            "\"q\"", "#l#", "size", "maximum", "read", "3", "NREG", "x", "ranked",
                                            "union", "p"};
    const int numst = model_tables::st.numst;
    const int numss = model_tables::ss.numss;
    const int tp0 = tpstel;
    int parsed = 0;
    // Parses one text and puts the counters back, whatever the statement did, so that each text
    // meets the same model. Some of the texts do record "s", and without this the later ones would
    // be refused for the name alone.
    const auto one = [&](const std::string& text) {
        const set_parse r = parse(text);
        ++parsed;
        EXPECT_FALSE(r.out.stopped()) << text << ": " << r.out.message();
        // Each text ends with ";", so running out of text would mean that the parser read past the
        // end of the statement.
        EXPECT_FALSE(r.eof) << text;
        model_tables::st.numst = numst;
        model_tables::ss.numss = numss;
        model_tables::ig.numig = 0;
        tpstel = tp0;
        // Only a stopped run ends the search, as further texts after it would tell little; an
        // unexpected eof is reported and the search goes on.
        return !r.out.stopped();
    };
    for (const std::string& start : starts) {
        if (!one(start + " ;")) return;
        for (const std::string& a : words) {
            if (!one(start + " " + a + " ;")) return;
            for (const std::string& b : words) {
                if (!one(start + " " + a + " " + b + " ;")) return;
                if (!third_token) continue;
                for (const std::string& c : words) {
                    if (!one(start + " " + a + " " + b + " " + c + " ;")) return;
                }
            }
        }
    }
    // Checks that no loop was cut short: per start there is one text without a token, 23 with one,
    // 529 with two and 12167 with three. The 23 is the length of words and the 3 that of starts,
    // so a token or start added above must be counted here too.
    EXPECT_EQ(parsed, 3 * (1 + 23 + 23 * 23 + (third_token ? 23 * 23 * 23 : 0)));
}

}  // namespace
