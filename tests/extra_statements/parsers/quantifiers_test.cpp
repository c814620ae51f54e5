// Quantifiers (fhsgq, fhsmix), lists of sets and elements (fhsgsea) and the
// growing token and index stores, on the model of arguments_fixture.h.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "extra_statements/parsers/argument_stores.h"
#include "extra_statements/parsers/quantifiers.h"
#include "extra_statements/parsers/statement_arguments.h"
#include "extra_statements/parsers/statement_reader.h"
#include "model_tables/axt_reader.h"
#include "tests/extra_statements/parsers/arguments_fixture.h"

namespace arguments_test {
namespace {

using extra_statements::fhsdec;

struct QuantifierResult {
    Outcome o;
    bool eof = false, syer = false, iscond = false;
    std::string index, set;
    int lindex = 0, lset = 0, indno = 0, setno = -1;
};

class QuantifierTest : public ArgumentsTest {
protected:
    // fhsgq on the text, read from its first character.
    QuantifierResult quantify(const std::string& text, bool counto = false, std::string_view igtype = "wr") {
        statement(text);
        return next(counto, igtype);
    }
    // The next quantifier of the statement already in the store.
    QuantifierResult next(bool counto = false, std::string_view igtype = "wr") {
        QuantifierResult r;
        r.o = run_captured([&] {
            extra_statements::fhsgq(igtype, r.eof, r.syer, counto, r.index, r.lindex, r.indno, r.set, r.lset,
                                    r.setno, r.iscond, true, cells, stack, *ctx);
        });
        return r;
    }
    static std::string index_name(int k) { return model_tables::jwinc5_index.innam(k); }
};

TEST_F(QuantifierTest, OneQuantifierDeclaresItsIndexAndWritesThreeTokens) {
    const QuantifierResult r = quantify("(all,c,COM) x ;");
    EXPECT_FALSE(r.syer) << r.o.out;
    EXPECT_FALSE(r.iscond);
    EXPECT_EQ(r.index, "c");
    EXPECT_EQ(r.lindex, 1);
    EXPECT_EQ(r.set, "COM");
    EXPECT_EQ(r.setno, 1);
    EXPECT_EQ(r.indno, 1);
    EXPECT_EQ(index_name(1), "c           ");
    ASSERT_EQ(stack.tpinsk, 1);
    EXPECT_EQ(stack.innisk_at(1), 1);
    EXPECT_EQ(stack.stnisk_at(1), 1);
    // "op" ALL first (letter O and the text), then "in" 1 and "st" 1.
    EXPECT_EQ(cells.rec[0], "OALL");
    ASSERT_GE(cells.tprec, 3);
    EXPECT_EQ(cells.rec[static_cast<std::size_t>(cells.tprec - 2)], "I1  ");
    EXPECT_EQ(cells.rec[static_cast<std::size_t>(cells.tprec - 1)], "S1  ");
    EXPECT_EQ(fhsdec.nsmer + fhsdec.nsyer, 0);
}

TEST_F(QuantifierTest, AllInAnyCase) {
    EXPECT_FALSE(quantify("(All,c,COM)").syer);
    TearDown();
    SetUp();
    EXPECT_FALSE(quantify("(all,c,COM)").syer);
}

TEST_F(QuantifierTest, TwoQuantifiersGetTwoIndexNumbers) {
    statement("(all,c,COM)(all,i,IND) ;");
    const QuantifierResult a = next();
    const QuantifierResult b = next();
    EXPECT_EQ(a.indno, 1);
    EXPECT_EQ(b.indno, 2);
    EXPECT_EQ(b.setno, 2);
    EXPECT_EQ(stack.tpinsk, 2);
    EXPECT_EQ(model_tables::jwinc5_index.numin, 2);
}

TEST_F(QuantifierTest, ConditionIsRefusedInAWrite) {
    const QuantifierResult r = quantify("(all,c,COM: x > 0) ;");
    EXPECT_TRUE(r.iscond);
    EXPECT_TRUE(r.o.has(" Conditionals not allowed here.")) << r.o.out;
    EXPECT_EQ(fhsdec.nsmer, 1);
    EXPECT_EQ(cells.rec[0], "OALL");
}

TEST_F(QuantifierTest, ExpectationsByState) {
    struct {
        const char* text;
        const char* message;
        bool eof;
    } const cases[] = {
        {"[all,c,COM)", " Expecting '(' as part of a quantifier.", false},
        {"(each,c,COM)", " Expecting 'ALL' as part of a quantifier.", false},
        {"(all c,COM)", " Expecting ',' as part of a quantifier.", false},
        {"(all,1,COM)", " Expecting 'index name' as part of a quantifier.", false},
        {"(all,c;COM)", " Expecting ',' as part of a quantifier.", false},
        {"(all,c,\"COM\")", " Expecting 'set name' as part of a quantifier.", false},
        {"(all,c,COM;", " Expecting ')' as part of a quantifier.", false},
        {"(all,c,", " Expecting 'set name' as part of a quantifier.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        const QuantifierResult r = quantify(c.text);
        EXPECT_TRUE(r.syer);
        EXPECT_EQ(r.eof, c.eof);
        EXPECT_TRUE(r.o.has(c.message)) << r.o.out;
        EXPECT_EQ(fhsdec.nsyer, 1);
        EXPECT_EQ(cells.tprec, 0);
    }
}

TEST_F(QuantifierTest, CountOnlyReportsNothing) {
    const QuantifierResult r = quantify("(each,c,COM)", true);
    EXPECT_TRUE(r.syer);
    EXPECT_EQ(r.o.out, "");
    EXPECT_EQ(fhsdec.nsyer, 0);
}

TEST_F(QuantifierTest, IndexNameErrorsDoNotStopTheDeclaration) {
    QuantifierResult r = quantify("(all,abcdefghijklm,COM)");
    EXPECT_TRUE(r.o.has(" Indices are limited to 12 characters.")) << r.o.out;
    EXPECT_EQ(index_name(1), "abcdefghijkl");
    EXPECT_FALSE(r.syer);
    TearDown();
    SetUp();
    r = quantify("(all,_c,COM)");
    EXPECT_TRUE(r.o.has(" Index names must begin with a letter.")) << r.o.out;
    EXPECT_EQ(stack.tpinsk, 1);
}

TEST_F(QuantifierTest, SameIndexTwice) {
    statement("(all,c,COM)(all,C,IND) ;");
    next();
    const QuantifierResult r = next();
    EXPECT_TRUE(r.o.has(" Index is already active.")) << r.o.out;
    EXPECT_EQ(stack.tpinsk, 2);
    EXPECT_EQ(r.indno, 1);  // the index table holds the name once
}

TEST_F(QuantifierTest, UnknownSet) {
    const QuantifierResult r = quantify("(all,c,NOSUCH)");
    EXPECT_TRUE(r.o.has(" Unknown set.")) << r.o.out;
    EXPECT_EQ(r.setno, 0);
    EXPECT_EQ(stack.stnisk_at(1), -1);
    EXPECT_EQ(fhsdec.nsmer, 1);
}

TEST_F(QuantifierTest, IndexTableAndStackGrowInsteadOfStopping) {
    // The index table has two places and the stack seven.
    std::string text;
    const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const std::string& n : names) text += "(all," + n + ",COM)";
    statement(text + " ;");
    for (std::size_t k = 0; k < names.size(); ++k) {
        const QuantifierResult r = next();
        ASSERT_FALSE(r.o.end.has_value()) << r.o.out;
        EXPECT_EQ(r.indno, static_cast<int>(k + 1));
    }
    EXPECT_EQ(stack.tpinsk, 8);
    EXPECT_EQ(model_tables::jwinc5_index.numin, 8);
    EXPECT_EQ(index_name(8), "h           ");
    EXPECT_EQ(stack.inisk_at(8), "h           ");
    EXPECT_EQ(fhsdec.nsmer + fhsdec.nsyer, 0);
}

// Lists of sets and elements (fhsgsea).
class SetListTest : public ArgumentsTest {
protected:
    struct Listed {
        Outcome o;
        int sttok = 0, numargfound = -1;
        bool syer = false, eof = false;
        std::vector<int> sets;
        std::vector<std::string> names;
    };
    Listed read_list(const std::string& text, bool allowelements = true, int dimarrays = 4) {
        statement(text);
        Listed l;
        l.sets.assign(static_cast<std::size_t>(dimarrays), 7);
        l.names.assign(static_cast<std::size_t>(dimarrays), std::string(8, 'z'));
        l.o = run_captured([&] {
            extra_statements::fhsgsea(allowelements, l.sttok, l.numargfound, dimarrays, l.sets, l.names, l.syer,
                                      l.eof, *ctx);
        });
        return l;
    }
};

TEST_F(SetListTest, SetsAndElements) {
    const Listed l = read_list("(COM, \"food\", ind) ;");
    EXPECT_FALSE(l.syer) << l.o.out;
    EXPECT_EQ(l.numargfound, 3);
    EXPECT_EQ(l.sets, (std::vector<int>{1, 0, 2, -100}));
    EXPECT_EQ(l.names[1], "food    ");
    EXPECT_EQ(l.names[0], "        ");
    EXPECT_EQ(l.names[3], "        ");
}

TEST_F(SetListTest, Problems) {
    struct {
        const char* text;
        bool allow;
        const char* message;
        bool syer, eof;
        int found;
    } const cases[] = {
        {"() ;", true, " Expecting set or element name.", true, false, 0},
        {"COM ;", true, " Expecting \"(\" as start of list of sets and elements.", true, false, 0},
        {"(COM IND) ;", true, " Expecting \",\" or \")\".", true, false, 1},
        {"(\"food\") ;", false, " Expecting set or element name.", true, false, 0},
        {"(COM,", true, " Expecting set or element name.", true, true, 1},
        {"(COM, NOSUCH) ;", true, "Unknown set name.", false, false, 1},
        {"(COM, IND, COM, IND, COM) ;", true, "At most 4 arguments are allowed here.", false, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        const Listed l = read_list(c.text, c.allow);
        EXPECT_TRUE(l.o.has(c.message)) << l.o.out;
        EXPECT_EQ(l.syer, c.syer);
        EXPECT_EQ(l.eof, c.eof);
        EXPECT_EQ(l.numargfound, c.found);
        // Syntax problems are left to the caller; only semantic ones count.
        EXPECT_EQ(fhsdec.nsyer, 0);
    }
}

// The stores.
TEST_F(ArgumentsTest, TokenStoreGrowsPastItsFirstCells) {
    std::string e;
    for (int k = 1; k <= 60; ++k) extra_statements::append_token(cells, "in", k, " ", e);
    EXPECT_EQ(cells.tprec, 60);
    EXPECT_GE(cells.mmrec(), 60);
    EXPECT_EQ(cells.rec[0], "I1  ");
    EXPECT_EQ(cells.rec[59], "I60 ");
    extra_statements::append_index_token(cells, 7, 0, e);
    EXPECT_EQ(cells.tprec, 61);
    EXPECT_EQ(cells.rec[60], "I7  ");
}

TEST_F(ArgumentsTest, IndexStackEntriesOutsideItStopAsInternalErrors) {
    const Outcome o = run_captured([&] { stack.innisk_at(8) = 1; });
    ASSERT_TRUE(o.end.has_value());
    EXPECT_EQ(o.end->exit_code, 4);
}

}  // namespace
}  // namespace arguments_test

namespace arguments_test {
namespace {

// A quantifier, then the object's name and its arguments, as a WRITE reads
// them: the quantifier's index is the first argument, an element the second.
TEST_F(QuantifierTest, QuantifierThenArgumentList) {
    statement("(all,c,COM) V2(c,\"AGR\") ;");
    const QuantifierResult q = next();
    ASSERT_FALSE(q.syer) << q.o.out;
    char type = ' ';
    int sttok = 0, ltoken = 0;
    std::string token;
    extra_statements::fhsnt2(true, type, sttok, token, ltoken, *ctx);
    ASSERT_EQ(token, "V2");
    bool eof = false, syer = false;
    int narg = 0;
    std::array<int, 7> ieint{};
    std::array<char, 7> isinel{};
    char astp = ' ';
    const Outcome o = run_captured([&] {
        extra_statements::fhsga("wr", 1, 'c', true, true, false, eof, syer, narg, ieint, isinel, astp, true, false,
                                0, 15, {}, {}, tpstel, 40, setelt, cells, 0, stack, *ctx);
    });
    EXPECT_EQ(fhsdec.nsmer + fhsdec.nsyer, 0) << o.out;
    EXPECT_EQ(narg, 2);
    EXPECT_EQ(ieint[0], 1);
    EXPECT_EQ(ieint[1], 1);  // agr, the first element of IND
    EXPECT_EQ(astp, 's');
    // ALL, index 1, set 1; then index 1; then element 1 of set 2.
    ASSERT_GE(cells.tprec, 6);
    const auto cell = [&](int back) { return cells.rec[static_cast<std::size_t>(cells.tprec - back)]; };
    EXPECT_EQ(cell(5), "I1  ");
    EXPECT_EQ(cell(4), "S1  ");
    EXPECT_EQ(cell(3), "I1  ");
    EXPECT_EQ(cell(2), "E1  ");
    EXPECT_EQ(cell(1), "S2  ");
    // The reader stands on the closing parenthesis: ";" comes next.
    extra_statements::fhsnt2(true, type, sttok, token, ltoken, *ctx);
    EXPECT_EQ(token, ";");
}

}  // namespace
}  // namespace arguments_test
