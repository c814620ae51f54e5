// The SUBSET statement: the relation it adds, the checks of the sets' types
// and elements (the rules for intertemporal sets), and its messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extra_statements/parsers/subset_statement.h"
#include "model_tables/set_tables.h"
#include "files/openers.h"
#include "files/record_access.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "memory/work_arrays.h"
#include "tests/extra_statements/parsers/file_subset_fixture.h"
#include "tests/extra_statements/parsers/parser_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Feeds SUBSET statements to extra_statements::fhsss and checks what it hands back and what it
// leaves in the shared tables. SetUp fills the set table and adds one subset relation, so an
// accepted statement raises model_tables::ss.numss from 1 to 2. The read method parses one
// statement; fhsss puts its results in the members below, while error counts and flags go to the
// globals fhsdec and fhpflags. That state outlives a statement, so a test that reads several
// either builds on the earlier ones or resets it by hand.
class SubsetStatement : public file_subset_fixture::statement_fixture {
protected:
    void SetUp() override {
        statement_fixture::SetUp();
        com = fixed_set("COMF", {"food", "mfg", "serv"});
        trad = fixed_set("TRAD", {"Food", "MFG"});
        fixed_set("OTH", {"food", "xyz", "abc"});
        reg = open_set("REGU");
        // TIMEF runs from t0 to t4 without a break. TGAP jumps from t1 to t3, one gap; TGAP2 jumps
        // from t0 to t2 and falls back from t3 to t1, two gaps. NT has elements that TIMEF holds
        // too but lacks the 'i', so its type alone gets it refused.
        fixed_set("TIMEF", {"t0", "t1", "t2", "t3", "t4"}, 'i');
        fixed_set("TGAP", {"t1", "t3", "t4"}, 'i');
        fixed_set("TGAP2", {"t0", "t2", "t3", "t1"}, 'i');
        fixed_set("NT", {"t0", "t1"});
        // Compared with FWD2, FWD has 0 instead of 1 for its start and FWD3 has 2 instead of 0 for
        // its end, so each fails at one end only. The stems t and T count as equal; YRS is the one
        // with a different stem.
        intertemporal_set("FWD", "t", 5, 0, 6, 0);
        intertemporal_set("FWD2", "T", 5, 1, 6, 0);
        intertemporal_set("FWD3", "t", 5, 1, 6, 2);
        intertemporal_set("YRS", "y", 5, 0, 6, 0);
        // This is relation 1, and also the first link of the chain TRAD, COMF, BIG used further
        // down.
        add_subset(trad, com);
    }

    parser_fixture::outcome read(std::string_view text) {
        return parse(text, [this](extra_statements::statement_context& ctx) {
            // Marks put in before the call let a test tell blanks written by fhsss from a header
            // left untouched.
            enhd = "????";
            const auto& names = memory::jwinc3.stel.values();
            extra_statements::fhsss(eof, fhn, stp, enfn, enhd, static_cast<int>(names.size()), names, ctx);
        });
    }
    int com = 0, trad = 0, reg = 0;
    // Outputs of fhsss. Apart from eof they start at values no test expects, since fhn should
    // become 0 or a relation number, stp 'e' or 'n' and enfn 0 or 1; an output left unset
    // therefore shows up.
    bool eof = false;
    int fhn = -1;
    char stp = '?';
    int enfn = -1;
    std::string enhd;
};

TEST_F(SubsetStatement, AFixedSetInsideAnotherIsAdded) {
    const parser_fixture::outcome out = read("xsubset TRAD is subset of COMF ;");
    ASSERT_FALSE(out.stopped()) << out.text();
    EXPECT_TRUE(extra_statements::fhsdec.zvok) << out.text();
    // SetUp has already declared this relation, yet it is recorded again as number 2, and fhn
    // gives that number.
    EXPECT_EQ(model_tables::ss.numss, 2);
    EXPECT_EQ(fhn, 2);
    EXPECT_EQ(model_tables::ss.ssltsn(2), trad);
    EXPECT_EQ(model_tables::ss.ssbgsn(2), com);
    EXPECT_EQ(stp, 'e');
    EXPECT_EQ(enfn, 0);
    EXPECT_EQ(enhd, "    ");
}

TEST_F(SubsetStatement, ARelationThatFollowsFromEarlierOnesIsNotedAndRecorded) {
    const parser_fixture::outcome out = read("xsubset (by_elements) trad IS SUBSET OF comf ;");
    EXPECT_TRUE(out.has_line("Declaration of 'TRAD' as a SUBSET of 'COMF'.")) << out.text();
    EXPECT_TRUE(out.has_line("%% Information only. ")) << out.text();
    EXPECT_TRUE(out.has_line("    This subset relation is a consequence of earlier subset declarations."))
        << out.text();
    EXPECT_EQ(model_tables::ss.numss, 2);
    EXPECT_TRUE(extra_statements::fhsdec.zvok);
}

TEST_F(SubsetStatement, ARelationThroughAChainIsNotedAndANewOneIsNot) {
    // BIG lists COMF's elements in another order, which does not matter here because neither set
    // is intertemporal.
    fixed_set("BIG", {"xx", "serv", "mfg", "food"});
    const parser_fixture::outcome out = read("xsubset COMF is subset of BIG ;");
    EXPECT_FALSE(out.mentions("Declaration of")) << out.text();
    ASSERT_EQ(model_tables::ss.numss, 2);
    // TRAD is in COMF by the model's declaration, COMF in BIG by the last one.
    const parser_fixture::outcome out2 = read("xsubset TRAD is subset of BIG ;");
    EXPECT_TRUE(out2.mentions("Declaration of 'TRAD' as a SUBSET of 'BIG'.")) << out2.text();
    EXPECT_EQ(model_tables::ss.numss, 3);
}

TEST_F(SubsetStatement, ByNumbersReadsTheLocationOfTheElementNumbers) {
    const parser_fixture::outcome out =
        read("xsubset (BY_NUMBERS) REGU is subset of COMF read element numbers from file basedata header \"REGN\" ;");
    ASSERT_FALSE(out.stopped()) << out.text();
    EXPECT_TRUE(extra_statements::fhsdec.zvok) << out.text();
    // By numbers, stp is 'n', and the file and header of the element numbers come back in enfn and
    // enhd. A statement by elements leaves 0 and blanks there.
    EXPECT_EQ(stp, 'n');
    EXPECT_EQ(enfn, 1);
    EXPECT_EQ(enhd, "REGN");
    EXPECT_EQ(model_tables::ss.numss, 2);
    EXPECT_EQ(model_tables::ss.ssltsn(2), reg);
}

// A statement refused and the lines of its problems, each once.
struct subset_stmt_refused {
    const char* text;
    // The expected nsyer and nsmer. They count problems, not lines: the NT case is one semantic
    // error reported on two lines.
    int syntax;
    int semantic;
    std::vector<const char*> lines;
    bool eof = false;
};

TEST_F(SubsetStatement, RefusedStatementsReportEachProblem) {
    const std::vector<subset_stmt_refused> cases = {
        {"xsubset OTH is subset of COMF ;",
         0,
         2,
         {" Element \"xyz\" of the first set \"OTH\" is not in this set \"COMF\".",
          " Element \"abc\" of the first set \"OTH\" is not in this set \"COMF\"."}},
        {"xsubset TGAP is subset of TIMEF ;", 0, 1, {" This intertemporal set \"TGAP\" has a gap in its elements."}},
        {"xsubset FWD is subset of YRS ;", 0, 1, {" The sets have different intertemporal elements stems."}},
        {"xsubset FWD is subset of FWD2 ;", 0, 1, {" The first element of 'FWD' is not in 'FWD2'."}},
        {"xsubset FWD3 is subset of FWD2 ;", 0, 1, {" The last element of 'FWD3' is not in 'FWD2'."}},
        {"xsubset (by_numbers) TIMEF is subset of COMF read element numbers from file basedata header \"TIMH\" ;",
         0,
         1,
         {" Intertemporal sets are not allowed in SUBSET (BY_NUMBERS)."}},
        {"xsubset (by_numbers) TRAD is subset of COMF read element numbers from file basedata header \"TRAD\" ;",
         0,
         1,
         {" Cannot be 'BY_NUMBERS' as both sets have elements specified."}},
        {"xsubset (by_numbers) OTH is subset of COMF read element numbers from file basedata header \"OTHR\" ;",
         0,
         3,
         {" Cannot be 'BY_NUMBERS' as both sets have elements specified.",
          " Element \"xyz\" of the first set \"OTH\" is not in this set \"COMF\".",
          " Element \"abc\" of the first set \"OTH\" is not in this set \"COMF\"."}},
        {"xsubset REGU is subset of COMF ;",
         0,
         1,
         {" Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified."}},
        {"xsubset NT is subset of TIMEF ;",
         0,
         1,
         {" Sets 'NT' and 'TIMEF' are of different types; one is", "  intertemporal, the other is not."}},
        {"xsubset NOSUCH is subset of COMF ;", 0, 1, {" Unknown set."}},
        {"xsubset TIMEF is subset of FWD2 ;",
         0,
         1,
         {" Set TIMEF does not have intertemporal elements and set FWD2 has intertemporal elements. This is not "
          "allowed in a subset statement.",
          " When using intertemporal sets in a subset statement both sets must be declared as intertemporal sets "
          "and both sets must have fixed elements, or, both sets must have intertemporal elements."}},
        {"xsubset FWD is subset of TIMEF ;",
         0,
         1,
         {" Set FWD has intertemporal elements and set TIMEF does not have intertemporal elements. This is not "
          "allowed in a subset statement."}},
        // Syntax errors give the statement up.
        {"xsubset (by_numbers) REGU is subset of COMF ;", 1, 0, {" Expecting 'READ'."}},
        {"xsubset ( by_sizes ) REGU is subset of COMF ;",
         1,
         0,
         {" Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS)."}},
        {"xsubset ( by_elements TRAD is subset of COMF ;", 1, 0, {" Expecting ')'."}},
        {"xsubset 3 is subset of COMF ;", 1, 0, {" Expecting name of the small set."}},
        {"xsubset (by_elements) (by_numbers) TRAD is subset of COMF ;", 1, 0, {" Expecting name of the small set."}},
        {"xsubset TRAD is subset of ;", 1, 0, {" Expecting name of the big set."}},
        {"xsubset TRAD is subset COMF ;", 1, 0, {" Expecting 'OF'."}},
        {"xsubset TRAD is subset of COMF read ;", 1, 0, {" Expecting ';'."}},
        {"xsubset TRAD is subset of COMF", 1, 0, {" Expecting ';'."}, true},
        {"xsubset TRAD is", 1, 0, {" Expecting 'SUBSET'."}, true},
    };
    for (const subset_stmt_refused& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one fixture, so the state is put back before each of them. numss returns
        // to 1, not 0, to keep the relation from SetUp; the error counts and semok would otherwise
        // carry over from the previous case.
        model_tables::ss.numss = 1;
        extra_statements::fhsdec.nsyer = 0;
        extra_statements::fhsdec.nsmer = 0;
        extra_statements::fhpflags.semok = true;
        const parser_fixture::outcome out = read(c.text);
        ASSERT_FALSE(out.stopped()) << out.text();
        EXPECT_EQ(model_tables::ss.numss, 1) << out.text();
        EXPECT_EQ(fhn, 0);
        EXPECT_EQ(eof, c.eof);
        EXPECT_FALSE(extra_statements::fhsdec.zvok);
        EXPECT_FALSE(extra_statements::fhpflags.semok);
        // The counts also catch a report too many or too few. OTH by numbers gives 3 semantic
        // errors, one for the qualifier and one each for "xyz" and "abc", so checking goes on
        // after the first semantic problem.
        EXPECT_EQ(extra_statements::fhsdec.nsyer, c.syntax) << out.text();
        EXPECT_EQ(extra_statements::fhsdec.nsmer, c.semantic) << out.text();
        for (const char* line : c.lines) EXPECT_TRUE(out.has_line(line)) << line << "\n" << out.text();
    }
}

TEST_F(SubsetStatement, EachBreakOfAnIntertemporalSetIsReported) {
    const parser_fixture::outcome out = read("xsubset TGAP2 is subset of TIMEF ;");
    int gaps = 0;
    // Adds 1 for each equal line, since finding the line once would not tell one report from two.
    // The steps t0 to t2 and t3 to t1 are breaks; t2 to t3 is not.
    for (const std::string& line : out.lines) gaps += line == " This intertemporal set \"TGAP2\" has a gap in its elements.";
    EXPECT_EQ(gaps, 2) << out.text();
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 2);
}

TEST_F(SubsetStatement, StemsDifferOnlyInCaseAreTheSame) {
    // FWD2 (stem T) from FWD3 (stem t) passes the stem check; only the
    // last element is outside.
    const parser_fixture::outcome out = read("xsubset FWD3 is subset of FWD2 ;");
    EXPECT_FALSE(out.mentions(" The sets have different intertemporal elements stems.")) << out.text();
}

TEST_F(SubsetStatement, TheMixedCaseNamesOfOneElementMatch) {
    // TRAD holds "Food" and "MFG", COMF "food" and "mfg".
    const parser_fixture::outcome out = read("xsubset TRAD is subset of OTH ;");
    EXPECT_TRUE(out.has_line(" Element \"MFG\" of the first set \"TRAD\" is not in this set \"OTH\".")) << out.text();
    // One error, not two, shows that "Food" was matched with OTH's "food"; "MFG" has no partner
    // there.
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 1);
}

TEST_F(SubsetStatement, ABigSetWithDuplicateElementsIsAProgramError) {
    // With case ignored, "a" and "A" are one element, so DUPS holds a duplicate although no two
    // names are spelled alike.
    const int dups = fixed_set("DUPS", {"a", "b", "A"});
    const int one = fixed_set("ONE", {"a"});
    ASSERT_GT(one, dups);
    const parser_fixture::outcome out = read("xsubset ONE is subset of DUPS ;");
    ASSERT_TRUE(out.stopped());
    EXPECT_EQ(out.exit_code(), 4);
    EXPECT_EQ(out.message(), "E-Big set has duplicate elements");
}

TEST_F(SubsetStatement, APostSimulationSetIsRefusedOutsideAPostSimulationSection) {
    // The SetUp above does not make PSET. A message about its kind, rather than "Unknown set.",
    // shows that the set was found.
    const parser_fixture::outcome out = read("xsubset PSET is subset of COMF ;");
    EXPECT_TRUE(out.has_line(" This set \"PSET\" is a Postsim one, so is  only allowed in Postsim statements."))
        << out.text();
    EXPECT_EQ(model_tables::ss.numss, 1);
}

TEST_F(SubsetStatement, AChainOfMoreDeclarationsThanTheWorkListOnceHeldIsFollowed) {
    // 240 sets, each declared a subset of the next: the relation of the first
    // to the last follows through 239 declarations.
    model_tables::allst("d", 300, "E-st");
    model_tables::allss("d", 300, "E-ss");
    std::vector<int> chain;
    for (int k = 0; k < 240; ++k) chain.push_back(fixed_set("C" + std::to_string(k), {}));
    // The last pass has k = 238 and joins C238 to C239. No single declaration puts C0 in C239, so
    // the note expected below depends on following the whole chain.
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) add_subset(chain[k], chain[k + 1]);
    const int before = model_tables::ss.numss;
    const parser_fixture::outcome out = read("xsubset C0 is subset of C239 ;");
    ASSERT_FALSE(out.stopped()) << out.message();
    EXPECT_TRUE(out.has_line("Declaration of 'C0' as a SUBSET of 'C239'.")) << out.text();
    EXPECT_EQ(model_tables::ss.numss, before + 1);
}

TEST_F(SubsetStatement, TheElementNamesComeFromTheElementFile) {
    // The run's element file: records of a 12-character short name and a
    // 40-character long name; the big set's names at records 1 to 3, the
    // small set's at 4 and 5.
    test_support::temp_dir dir("subset-elements");
    std::string errmes;
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool opened = false;
    // The record length 52 is the 12 characters of the short name plus the 40 of the long one.
    files::opdpfn(unit, dir / "elements.dat", "new", "unformatted", 52, 0, 0, opened, errmes);
    ASSERT_TRUE(opened) << errmes;
    const std::vector<std::string> names = {"food", "mfg", "serv", "MFG", "xyz"};
    for (std::size_t k = 0; k < names.size(); ++k) {
        files::fhptrc(unit, static_cast<std::int64_t>(k + 1), base::pad_to(names[k], 12) + std::string(40, 'L'),
                      errmes);
    }
    const int big = fixed_set("FBIG", {});
    const int small = fixed_set("FSMALL", {});
    // stadd is the record of a set's first element and stszub the number of its elements, so FBIG
    // covers records 1 to 3 and FSMALL 4 and 5.
    model_tables::st.stadd(big) = 1;
    model_tables::st.stszub(big) = 3;
    model_tables::st.stadd(small) = 4;
    model_tables::st.stszub(small) = 2;
    extra_statements::fhunits.eltun = unit;
    // The names in memory are a single blank entry, so a match has to come from the file. For this
    // reason fhsss is called directly and not through read, which passes the names held in memory.
    const std::vector<std::string> one = {std::string(12, ' ')};
    parser_fixture::begin(statement, {"xsubset FSMALL is subset of FBIG ;"});
    const parser_fixture::outcome out = parser_fixture::run(
        [&] { extra_statements::fhsss(eof, fhn, stp, enfn, enhd, 1, one, statement.ctx); });
    // Closed before the checks, because a failed ASSERT leaves the test at once and would skip
    // this call.
    files::close_unit(unit);
    ASSERT_FALSE(out.stopped()) << out.message();
    EXPECT_TRUE(out.has_line(" Element \"xyz\" of the first set \"FSMALL\" is not in this set \"FBIG\".")) << out.text();
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 1);
}

}  // namespace
