// The argument list of an extra WRITE or DISPLAY object (fhsga), the element
// names given as arguments (fhscen) and the intertemporal check of an index
// (fhsitch), on the hand-filled model of arguments_fixture.h.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "extra_statements/parsers/argument_tables.h"
#include "extra_statements/parsers/element_arguments.h"
#include "extra_statements/parsers/intertemporal_index.h"
#include "extra_statements/parsers/statement_arguments.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "files/record_access.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "tests/extra_statements/parsers/arguments_fixture.h"
#include "tests/support/temp_dir.h"

namespace arguments_test {
namespace {

using extra_statements::fhsdec;

struct ArgumentsResult {
    Outcome o;
    bool eof = false;
    bool syer = false;
    int narg = -1;
    std::array<int, 7> ieint{};
    std::array<char, 7> isinel{};
    char astp = ' ';
};

class ArgumentListTest : public ArgumentsTest {
protected:
    // fhsga on the text, for coefficient (which 'c') or variable cvno.
    ArgumentsResult list(const std::string& text, int cvno, std::string_view igtype = "wr", char which = 'c',
                         bool semok = true) {
        statement(text);
        extra_statements::fhpflags.semok = semok;
        ArgumentsResult r;
        r.o = run_captured([&] {
            extra_statements::fhsga(igtype, cvno, which, true, true, false, r.eof, r.syer, r.narg, r.ieint, r.isinel,
                                    r.astp, true, false, 0, 15, {}, {}, tpstel, 40, setelt, cells, 0, stack, *ctx);
        });
        return r;
    }
    // The supplied-arguments form: sets (0 for an element) and element names.
    ArgumentsResult supplied(int cvno, std::vector<int> sets, std::vector<std::string> names) {
        statement(" ;");
        names.resize(sets.size(), std::string(" "));
        ArgumentsResult r;
        r.o = run_captured([&] {
            extra_statements::fhsga("wr", cvno, 'c', true, true, false, r.eof, r.syer, r.narg, r.ieint, r.isinel,
                                    r.astp, true, true, static_cast<int>(sets.size()), 15, sets, names, tpstel, 40,
                                    setelt, cells, 1, stack, *ctx);
        });
        return r;
    }
    static int errors() { return fhsdec.nsmer + fhsdec.nsyer; }
};

TEST_F(ArgumentListTest, NoListMeansTheWholeArray) {
    const ArgumentsResult r = list("x ;", 1);
    EXPECT_EQ(r.narg, 0);
    EXPECT_EQ(r.astp, 'a');
    EXPECT_FALSE(r.syer);
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(cells.tprec, 0);
}

TEST_F(ArgumentListTest, IndicesOverTheDeclaredSetsCoverTheArray) {
    quantifier("c", 1);
    quantifier("i", 2);
    const ArgumentsResult r = list("(c, i) ;", 1);
    EXPECT_EQ(errors(), 0) << r.o.out;
    EXPECT_EQ(r.narg, 2);
    EXPECT_EQ(r.astp, 'a');
    EXPECT_EQ(r.isinel[0], 'i');
    EXPECT_EQ(r.ieint[0], 1);
    EXPECT_EQ(r.ieint[1], 2);
    // One "in" token per index argument: letter I and the index number.
    ASSERT_EQ(cells.tprec, 2);
    EXPECT_EQ(cells.rec[0], "I1  ");
    EXPECT_EQ(cells.rec[1], "I2  ");
    EXPECT_EQ(extra_statements::fhsrwd1.seteltisin[0], 0);
}

TEST_F(ArgumentListTest, IndexOverASubsetIsPartOfTheArray) {
    quantifier("t", 3);  // TRAD, a declared subset of COM
    const ArgumentsResult r = list("(t) ;", 2);
    EXPECT_EQ(errors(), 0) << r.o.out;
    EXPECT_EQ(r.astp, 's');
}

TEST_F(ArgumentListTest, ElementArgumentsWriteElementAndSetTokens) {
    quantifier("i", 2);
    const ArgumentsResult r = list("(\"MFG\", i) ;", 1);
    EXPECT_EQ(errors(), 0) << r.o.out;
    EXPECT_EQ(r.isinel[0], 'e');
    EXPECT_EQ(r.ieint[0], 2);  // mfg is the second element of COM
    EXPECT_EQ(r.astp, 's');
    ASSERT_EQ(cells.tprec, 3);
    EXPECT_EQ(cells.rec[0], "E2  ");
    EXPECT_EQ(cells.rec[1], "S1  ");
    EXPECT_EQ(cells.rec[2], "I1  ");
    EXPECT_EQ(extra_statements::fhsrwd1.seteltisin[0], 1);
    EXPECT_EQ(extra_statements::fhsrwd1.seteltisin[1], 0);
}

// Statements and the one message each must give (a semantic or syntax error).
struct ArgumentsCase {
    const char* text;
    int cvno;
    const char* igtype;
    const char* message;
    bool syntax;
};

TEST_F(ArgumentListTest, ErrorsOfTheArgumentList) {
    const ArgumentsCase cases[] = {
        {"(c) ;", 1, "wr", " Expected 2 argument(s), but found 1.", false},
        {"(zz, i) ;", 1, "wr", " Index is not active (or unknown set mapping).", false},
        {"(V1, i) ;", 1, "wr", " Set Mappings not allowed in Write statement.", true},
        {"(x, i) ;", 1, "ds", " Set Mappings not allowed in Display statement.", true},
        {"(c+1, i) ;", 1, "wr", " Index offsets not allowed in Write statement.", true},
        {"(c-1, i) ;", 1, "ds", " Index offsets not allowed in Display statement.", true},
        {"(\"food\"+1, i) ;", 1, "wr", " Integer offset not allowed after set element.", true},
        {"(\"\", i) ;", 1, "wr", " Expected an element name between the quotes \"\".", false},
        {"(i, i) ;", 1, "wr", " Expected index \"i\" to range over (a subset of) \"COM\".", false},
        {"(c,", 1, "wr", " Expecting a set mapping, index or element name.", true},
        {"(c i) ;", 1, "wr", " Expecting ',' or ')' to end an argument.", true},
        {"(c, ;) ;", 1, "wr", " Expecting a set mapping, index or element name.", true},
        {"(\"soap\", i) ;", 1, "wr", " Expected an element of the set 'COM'.", false},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        quantifier("c", 1);
        quantifier("i", 2);
        const ArgumentsResult r = list(c.text, c.cvno, c.igtype);
        EXPECT_TRUE(r.o.has(c.message)) << r.o.out;
        EXPECT_EQ(r.syer, c.syntax);
        EXPECT_GE(errors(), 1);
        EXPECT_FALSE(extra_statements::fhpflags.semok);
        EXPECT_FALSE(r.o.end.has_value()) << r.o.end->message;
    }
}

TEST_F(ArgumentListTest, EndOfTextAfterACommaIsEndOfFile) {
    quantifier("c", 1);
    const ArgumentsResult r = list("(c,", 1);
    EXPECT_TRUE(r.eof);
    EXPECT_TRUE(r.syer);
    EXPECT_EQ(fhsdec.nsyer, 1);
}

TEST_F(ArgumentListTest, RepeatedIndexIsReportedOnce) {
    quantifier("c", 1);
    const ArgumentsResult r = list("(c, c) ;", 1);
    EXPECT_EQ(r.o.count(" Repeated indices not allowed here."), 1) << r.o.out;
    EXPECT_EQ(r.astp, 's');
}

TEST_F(ArgumentListTest, UnknownIndexGetsNoSubsetMessage) {
    quantifier("i", 2);
    const ArgumentsResult r = list("(zz, i) ;", 1);
    EXPECT_EQ(fhsdec.nsmer, 1) << r.o.out;
    EXPECT_FALSE(r.o.has("to range over"));
}

TEST_F(ArgumentListTest, EightArgumentsAreReportedOnceAndOnlySevenWritten) {
    const ArgumentsResult r =
        list("(\"food\",\"food\",\"food\",\"food\",\"food\",\"food\",\"food\",\"food\",\"food\") ;", 6);
    EXPECT_EQ(r.o.count(" Number of arguments must not exceed 7."), 1) << r.o.out;
    EXPECT_EQ(r.narg, 9);
    // Seven elements of COM, each an "el" and an "st" token; none after the error.
    EXPECT_EQ(cells.tprec, 14);
    EXPECT_EQ(cells.rec[12], "E1  ");
    EXPECT_EQ(cells.rec[13], "S1  ");
}

TEST_F(ArgumentListTest, QuantifierIndexNotUsedInAnArgument) {
    quantifier("c", 1);
    quantifier("j", 2);
    const ArgumentsResult r = list("(c) ;", 2);
    EXPECT_TRUE(r.o.has(" ALL index 'j' expected in one argument.")) << r.o.out;
    EXPECT_EQ(fhsdec.nsmer, 1);
}

TEST_F(ArgumentListTest, NoTokensOnceTheStatementHasAnError) {
    quantifier("c", 1);
    quantifier("i", 2);
    const ArgumentsResult r = list("(c, i) ;", 1, "wr", 'c', false);
    EXPECT_EQ(cells.tprec, 0);
    EXPECT_EQ(r.narg, 2);
}

TEST_F(ArgumentListTest, IntertemporalDeclarationAndPlainIndex) {
    quantifier("c", 1);
    const ArgumentsResult r = list("(c) ;", 3);  // VT(TIME)
    EXPECT_TRUE(r.o.has("Expected index \"c\" to range over intertemporal set")) << r.o.out;
    EXPECT_TRUE(r.o.has("but it is ranging over non-intertemporal set \"COM\"."));
}

TEST_F(ArgumentListTest, SuppliedArguments) {
    // Two supplied sets: never the whole array, even when each is declared.
    ArgumentsResult r = supplied(1, {1, 2}, {});
    EXPECT_EQ(errors(), 0) << r.o.out;
    EXPECT_EQ(r.narg, 2);
    EXPECT_EQ(r.ieint[0], 9999);
    EXPECT_EQ(r.astp, 's');
    // One supplied set equal to the declared set of a one-argument array.
    TearDown();
    SetUp();
    r = supplied(2, {1}, {});
    EXPECT_EQ(errors(), 0) << r.o.out;
    EXPECT_EQ(r.astp, 'a');
    // A supplied set that is not a subset, and a supplied element.
    TearDown();
    SetUp();
    r = supplied(1, {2, 0}, {"", "man"});
    EXPECT_TRUE(r.o.has(" Expected set \"IND\" to be a subset of \"COM\".")) << r.o.out;
    EXPECT_EQ(r.isinel[1], 'e');
    EXPECT_EQ(r.ieint[1], 2);
}

TEST_F(ArgumentListTest, ModelCompilerKindsStopAsInternalErrors) {
    for (const char* kind : {"fm", "cs", "zz"}) {
        const ArgumentsResult r = list("(c) ;", 1, kind);
        ASSERT_TRUE(r.o.end.has_value()) << kind;
        EXPECT_EQ(r.o.end->exit_code, 4);
    }
}

// Element names checked against sets (fhscen).
class ElementArgumentTest : public ArgumentsTest {
protected:
    struct Found {
        Outcome o;
        int eltno = -1;
        int elstno = -1;
    };
    Found check(const std::string& name, int exsetn, char postsim = 'n') {
        Found f;
        f.o = run_captured([&] {
            extra_statements::fhscen(name, exsetn, f.eltno, f.elstno, postsim, 0, 1, 0, 40, setelt, tpstel, *ctx);
        });
        return f;
    }
};

TEST_F(ElementArgumentTest, ElementOfAFixedSetIgnoringCase) {
    const Found f = check("SVCS", 1);
    EXPECT_EQ(f.eltno, 3);
    EXPECT_EQ(f.elstno, 1);
    EXPECT_EQ(model_tables::st.numst, 11);
    EXPECT_EQ(fhsdec.nsmer + fhsdec.nsyer, 0) << f.o.out;
}

TEST_F(ElementArgumentTest, ErrorsByKindOfSet) {
    struct {
        const char* name;
        int set;
        const char* message;
        bool syntax;
    } const cases[] = {
        {"soap", 1, " Expected an element of the set 'COM'.", false},
        {"t1", 5, " Intertemporal elements of intertemporal sets are not", false},
        {"a", 9, " No elements of the set 'NONE' have been declared.", false},
        {"1abc", 1, " Set element names must begin with a letter.", true},
        {"abcdefghijklm", 4, " Set element names are restricted to 12 characters.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Found f = check(c.name, c.set);
        EXPECT_TRUE(f.o.has(c.message)) << f.o.out;
        EXPECT_EQ(f.eltno, 0);
        EXPECT_EQ(f.elstno, 0);
        EXPECT_EQ(fhsdec.nsyer, c.syntax ? 1 : 0);
        EXPECT_EQ(fhsdec.nsmer, c.syntax ? 0 : 1);
        EXPECT_EQ(model_tables::st.numst, 11);
    }
}

TEST_F(ElementArgumentTest, RunTimeSetGetsAOneElementSubset) {
    using model_tables::ig;
    using model_tables::ss;
    using model_tables::st;
    const Found f = check("usa", 4);
    EXPECT_EQ(fhsdec.nsmer + fhsdec.nsyer, 0) << f.o.out;
    ASSERT_EQ(st.numst, 12);
    EXPECT_EQ(f.elstno, 12);
    EXPECT_EQ(f.eltno, 1);
    EXPECT_EQ(st.stnam(12), "S@usa       ");
    EXPECT_EQ(base::trim_right(st.stlb(12)), "Set with one element usa, a subset of REG");
    EXPECT_EQ(st.stelst(12), 'f');
    EXPECT_EQ(st.stszub(12), 1);
    EXPECT_EQ(st.stadd(12), 12);
    EXPECT_EQ(tpstel, 12);
    EXPECT_EQ(setelt[11], "usa         ");
    EXPECT_EQ(st.stpostsim(12), 'n');
    ASSERT_EQ(ss.numss, 3);
    EXPECT_EQ(ss.ssltsn(3), 12);
    EXPECT_EQ(ss.ssbgsn(3), 4);
    EXPECT_EQ(ss.sstp(3), 'e');
    ASSERT_EQ(ig.numig, 2);
    EXPECT_EQ(ig.igtp(1), "st");
    EXPECT_EQ(ig.igtbn(1), 12);
    EXPECT_EQ(ig.igtp(2), "ss");
    EXPECT_EQ(ig.igtbn(2), 3);

    // The same element with the same set again: the set made is found.
    const Found again = check("USA", 4);
    EXPECT_EQ(again.elstno, 12);
    EXPECT_EQ(again.eltno, 1);
    EXPECT_EQ(st.numst, 12);
    EXPECT_EQ(ss.numss, 3);
    EXPECT_EQ(ig.numig, 2);

    // With a second run-time set: only a subset relation more.
    const Found other = check("usa", 11);
    EXPECT_EQ(other.elstno, 12);
    EXPECT_EQ(st.numst, 12);
    ASSERT_EQ(ss.numss, 4);
    EXPECT_EQ(ss.ssltsn(4), 12);
    EXPECT_EQ(ss.ssbgsn(4), 11);
    ASSERT_EQ(ig.numig, 3);
    EXPECT_EQ(ig.igtp(3), "ss");
}

TEST_F(ElementArgumentTest, NamesThatAgreeWhenCutGetANumberedName) {
    check("abcdefghijk", 4);
    const Found f = check("abcdefghijkz", 4);
    EXPECT_EQ(fhsdec.nsmer + fhsdec.nsyer, 0) << f.o.out;
    ASSERT_EQ(model_tables::st.numst, 13);
    EXPECT_EQ(model_tables::st.stnam(12), "S@abcdefghij");
    EXPECT_EQ(model_tables::st.stnam(13), "S@xxxx1     ");
}

TEST_F(ElementArgumentTest, PostSimulationSetsOnlyInsideAPostSimulationSection) {
    // PSET holds food; outside a post-simulation section it is passed over.
    Found f = check("food", 4, 'n');
    EXPECT_EQ(f.elstno, 12);
    TearDown();
    SetUp();
    f = check("food", 4, 'y');
    EXPECT_EQ(f.elstno, 10);
    EXPECT_EQ(model_tables::st.numst, 11);
    ASSERT_EQ(model_tables::ss.numss, 3);
    EXPECT_EQ(model_tables::ss.sspostsim(3), 'y');
}

TEST_F(ElementArgumentTest, FullSetTableRefusesTheStatementWithoutStopping) {
    model_tables::st.numst = model_tables::st.mmnst;
    for (int k = 12; k <= model_tables::st.numst; ++k) {
        model_tables::st.stnam(k) = base::pad_to("Z" + std::to_string(k), 12);
        model_tables::st.stelst(k) = 'E';
        model_tables::st.stpostsim(k) = 'n';
    }
    const Found f = check("usa", 4);
    EXPECT_FALSE(f.o.end.has_value()) << f.o.out;
    EXPECT_TRUE(f.o.has("MMNST")) << f.o.out;
    EXPECT_EQ(fhsdec.nsmer, 1);
    EXPECT_EQ(f.elstno, 0);
    EXPECT_EQ(model_tables::ss.numss, 2);
    EXPECT_EQ(model_tables::ig.numig, 0);
}

// The intertemporal check (fhsitch).
class IntertemporalIndexTest : public ArgumentsTest {
protected:
    Outcome itch(int setno, int exsetn, char postsim = 'n', char type = 'i') {
        return run_captured(
            [&] { extra_statements::fhsitch(setno, exsetn, type, "t", postsim, 0, 1, *ctx); });
    }
};

TEST_F(IntertemporalIndexTest, Findings) {
    struct {
        int setno, exsetn;
        char postsim;
        std::vector<const char*> lines;  // empty: no message
    } const cases[] = {
        {0, 1, 'n', {}},
        {5, 0, 'n', {}},
        {1, 2, 'n', {}},
        {5, 1, 'n',
         {" Expected index \"t\" to range over non-intertemporal set", "    (either \"COM\" or a subset of \"COM\")",
          "    but it is ranging over intertemporal set \"TIME\"."}},
        {1, 5, 'n',
         {" Expected index \"t\" to range over intertemporal set", "    (either \"TIME\" or a subset of \"TIME\")",
          "    but it is ranging over non-intertemporal set \"COM\"."}},
        {6, 5, 'n',
         {" Expected index \"t\" to range over a set with intertemporal element",
          "  stem \"t\" (the intertemporal element stem for set \"TIME\")",
          "   but it is ranging over the set \"TIME2\" with intertemporal element stem \"p\"."}},
        {5, 7, 'n',
         {" Expected index \"t\"", "  to range over \"YEARS\" or a subset of \"YEARS\"",
          "   since set \"YEARS\" has fixed elements."}},
        {8, 7, 'n', {"  to range over \"YEARS\" or a subset of \"YEARS\""}},
        {8, 7, 'y', {}},
        {7, 5, 'n', {}},
        {5, 5, 'n', {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.setno) + " in " + std::to_string(c.exsetn) + c.postsim);
        const int before = fhsdec.nsmer;
        const Outcome o = itch(c.setno, c.exsetn, c.postsim);
        EXPECT_EQ(fhsdec.nsmer - before, c.lines.empty() ? 0 : 1) << o.out;
        for (const char* line : c.lines) EXPECT_TRUE(o.has(line)) << o.out;
    }
}

TEST_F(IntertemporalIndexTest, WhatIsTested) {
    EXPECT_TRUE(itch(5, 1, 'n', 'e').has(" Expected index expression to range over"));
    EXPECT_TRUE(itch(5, 1, 'n', 'E').has(" Expected first argument of $POS to range over"));
    const Outcome o = itch(5, 1, 'n', 'x');
    ASSERT_TRUE(o.end.has_value());
    EXPECT_EQ(o.end->exit_code, 4);
    EXPECT_TRUE(o.has("E-Unexpected IndexExpType: x")) << o.out;
}

}  // namespace
}  // namespace arguments_test

namespace arguments_test {
namespace {

// The element file of the run: 52-character records, 12 of short name.
class ElementFileArgumentTest : public ArgumentsTest {
protected:
    test_support::temp_dir dir{"element-arguments"};
    int unit = 0;

    void SetUp() override {
        ArgumentsTest::SetUp();
        std::string e;
        files::zvunit("new", unit, e);
        files::open_request request;
        request.name = dir / "names.el2";
        request.status = files::open_status::new_file;
        request.access = files::access_kind::direct;
        request.form = files::form_kind::unformatted;
        request.action = files::open_action::readwrite;
        request.recl = 52;
        ASSERT_EQ(files::open_unit(unit, request), files::io_ok);
        for (int p = 1; p <= tpstel; ++p) {
            files::fhptrc(unit, p, setelt[static_cast<std::size_t>(p - 1)] + std::string(40, '-'), e);
        }
        // The memory list must not be read when the names are on file.
        for (std::string& name : setelt) name = "unused      ";
    }
    std::string record(int p) {
        std::string text(52, ' ');
        std::string e;
        files::fhgtrc(unit, p, text, e);
        return text;
    }
};

TEST_F(ElementFileArgumentTest, FixedSetElementReadFromTheFile) {
    int eltno = 0, elstno = 0;
    const Outcome o = run_captured(
        [&] { extra_statements::fhscen("Mfg", 1, eltno, elstno, 'n', 0, 1, unit, 1, setelt, tpstel, *ctx); });
    EXPECT_EQ(eltno, 2) << o.out;
    EXPECT_EQ(elstno, 1);
}

TEST_F(ElementFileArgumentTest, NewElementIsWrittenAsARecord) {
    int eltno = 0, elstno = 0;
    const Outcome o = run_captured(
        [&] { extra_statements::fhscen("usa", 4, eltno, elstno, 'n', 0, 1, unit, 1, setelt, tpstel, *ctx); });
    EXPECT_EQ(elstno, 12) << o.out;
    EXPECT_EQ(tpstel, 12);
    EXPECT_EQ(record(12), "usa" + std::string(49, ' '));
    EXPECT_EQ(model_tables::st.stadd(12), 12);
}

}  // namespace
}  // namespace arguments_test

namespace arguments_test {
namespace {

TEST_F(ArgumentsTest, LongChainOfSubsetsIsFollowedWithoutAStop) {
    using model_tables::ss;
    using model_tables::st;
    model_tables::reset_set_tables();
    model_tables::allst("p", 300, errmes);
    model_tables::allss("p", 300, errmes);
    st.numst = 260;
    for (int k = 1; k <= st.numst; ++k) {
        st.stnam(k) = base::pad_to("S" + std::to_string(k), 12);
        st.stelst(k) = 'f';
        st.sttp(k) = 'i';  // intertemporal with fixed elements: the check asks the subset test
        st.stpostsim(k) = 'n';
    }
    // Set k is declared a subset of set k + 1: 250 relations in a row.
    for (int k = 1; k <= 250; ++k) {
        ss.ssltsn(k) = k;
        ss.ssbgsn(k) = k + 1;
        ss.sspostsim(k) = 'n';
    }
    ss.numss = 250;
    const Outcome o = run_captured([&] {
        extra_statements::fhsitch(1, 251, 'i', "i", 'n', 0, 1, *ctx);
    });
    EXPECT_FALSE(o.end.has_value()) << o.out;
    EXPECT_EQ(fhsdec.nsmer, 0) << o.out;
    std::string e;
    EXPECT_TRUE(extra_statements::argument_tables::set_is_subset(1, 251, 'n', "DSSDEC", e));
    EXPECT_FALSE(extra_statements::argument_tables::set_is_subset(251, 1, 'n', "DSSDEC", e));
}

}  // namespace
}  // namespace arguments_test
