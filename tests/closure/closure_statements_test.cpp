/*
 * Stores closure statements as a Command file, applies them with closure::enincf to the five
 * variables of the component model, and checks the closure that results. apply() resets the
 * layers, stores the file and runs the reader on a view of the closure held in the applied object,
 * so results stay readable after a stop. A closure is checked in three forms that must agree: one
 * letter per column, counts per variable, and component lists for split variables. The later tests
 * cover choosing components by values from a file, the error messages, and runs that continue past
 * a stop.
 */
#include "closure/closure_statements.h"

#include <gtest/gtest.h>

#include <limits>

#include "headers/classic_access.h"
#include "headers/xxnb_xxwt.h"
#include "tests/closure/closure_statements_fixture.h"

namespace closure_statements_test {

// Letters of the 16 columns: p_x 1-6, gdp 7, p_y 8-9, q_y 10-15, tax 16.
struct expected_closure {
    // x is exogenous, n endogenous and u not yet specified.
    std::string letters;
    std::vector<int> exog;
    std::vector<int> endog;
    // Component numbers within their variable, joined in variable order, and only for variables
    // that are split. With p_x 1 and 4 and p_y 2 exogenous this is {1, 4, 2}, and endlst is {2, 3,
    // 5, 6, 1}; the wholly endogenous gdp, q_y and tax appear in neither.
    std::vector<int> exlst;
    std::vector<int> endlst;
};

// Keeps the outcome, the closure and the error text of one run together. A test may fill in the
// closure before calling apply(), which is how a closure taken from a file is set up.
struct applied {
    Outcome o;
    model_closure c;
    std::string errmes;
};

class ClosureStatementsTest : public ClosureStatements {
protected:
    // Stores the Command file and applies its closure statements to the
    // closure c (fresh: every letter unspecified).
    static void apply(applied& a, const std::string& cmf, bool hvclos = false, bool ssinav = true) {
        // The reset comes before the Command file is stored, because it clears the stored
        // statements as well. Files already written to the temporary directory survive it.
        fresh();
        command_file(cmf);
        const input::component_tables t = a.c.m.tables();
        a.o = run([&] {
            // The state refers to the arrays inside a.c, so what enincf writes is visible there
            // once the call is over, whether it returned or stopped.
            closure::closure_state st = a.c.state();
            closure::enincf(hvclos, a.c.variables(), st, ssinav, t, input::zvcm, a.errmes);
        });
    }
    // Compares all the forms of the closure. The lists are cut at texlst and tndlst, whose
    // starting value -7 reads as an empty list, so an expected {} alone does not show that the
    // lengths were set.
    static void expect_closure(const applied& a, const expected_closure& e, const std::string& what) {
        ASSERT_FALSE(a.o.stopped()) << what << a.o.out << a.o.message();
        EXPECT_EQ(a.c.letters(), e.letters) << what;
        EXPECT_EQ(a.c.exog, e.exog) << what;
        EXPECT_EQ(a.c.endog, e.endog) << what;
        EXPECT_EQ(a.c.exogenous_list(), e.exlst) << what;
        EXPECT_EQ(a.c.endogenous_list(), e.endlst) << what;
        EXPECT_TRUE(a.o.has("(Finished specifying closure.)")) << what;
    }
    // A Header Array file holding the real values under header VALS.
    static void values_file(const std::string& name, const std::vector<float>& values) {
        // The file is written and closed here, before the Command file is run, so the reader opens
        // it by name as an existing file. The array is stored as one column of n values.
        const int unit = open(name, "new", "header");
        std::string errmes;
        std::string wt = "ha";
        headers::zvflwt("wr", unit, wt, errmes);
        const auto n = static_cast<int>(values.size());
        headers::putrv(unit, "VALS", values, n, 1, n, 1, "closure values", errmes);
        close(unit);
    }
};

TEST_F(ClosureStatementsTest, StatementsTakeEffectInCommandFileOrder) {
    struct row {
        std::string cmf;
        expected_closure e;
    };
    const std::vector<row> rows = {
        {"exogenous p_x gdp ;\nrest endogenous ;\n",
         {"xxxxxxxnnnnnnnnn", {6, 1, 0, 0, 0}, {0, 0, 2, 6, 1}, {}, {}}},
        // a later statement of the other status wins
        {"endogenous p_x ;\nexogenous p_x 1 ;\nrest exogenous ;\n",
         {"xnnnnnxxxxxxxxxx", {1, 1, 2, 6, 1}, {5, 0, 0, 0, 0}, {1}, {2, 3, 4, 5, 6}}},
        {"exogenous p_x 1 ;\nendogenous p_x ;\nrest exogenous ;\n",
         {"nnnnnnxxxxxxxxxx", {0, 1, 2, 6, 1}, {6, 0, 0, 0, 0}, {}, {}}},
        // "rest" first, then an element of the other status
        {"rest exogenous ;\nendogenous p_x 2-3 ;\n",
         {"xnnxxxxxxxxxxxxx", {4, 1, 2, 6, 1}, {2, 0, 0, 0, 0}, {1, 4, 5, 6}, {2, 3}}},
        // levels names stand for their variables; a statement with no element
        {"exogenous ;\nexogenous X Y 2 ;\nrest endogenous ;\n",
         {"xxxxxxnnxnnnnnnn", {6, 0, 1, 0, 0}, {0, 1, 1, 6, 1}, {2}, {1}}},
        // an element with arguments
        {"exogenous p_x(\"agr\",REG) p_y(\"south\") ;\nrest endogenous ;\n",
         {"xnnxnnnnxnnnnnnn", {2, 0, 1, 0, 0}, {4, 1, 1, 6, 1}, {1, 4, 2}, {2, 3, 5, 6, 1}}},
        // swaps see the closure of the statements before them
        {"exogenous p_x gdp ;\nrest endogenous ;\nswap X 1-2 = QY 5-6 ;\n",
         {"nnxxxxxnnnnnnxxn", {4, 1, 0, 2, 0}, {2, 0, 2, 4, 1}, {3, 4, 5, 6, 5, 6}, {1, 2, 1, 2, 3, 4}}},
        // the same variable on both sides
        {"exogenous p_x 1-3 ;\nrest endogenous ;\nswap p_x 1 = p_x 4 ;\n",
         {"nxxxnnnnnnnnnnnn", {3, 0, 0, 0, 0}, {3, 1, 2, 6, 1}, {2, 3, 4}, {1, 5, 6}}},
    };
    // The argument row shows the numbering: p_x("agr",REG) fixes the first index and runs over two
    // regions, and with three commodities running fastest that gives components 1 and 1+3 = 4. In
    // the swap row, p_x 1-2 trade places with q_y 5-6, columns 9+5 = 14 and 9+6 = 15.
    for (const row& r : rows) {
        applied a;
        apply(a, r.cmf);
        expect_closure(a, r.e, r.cmf);
        // Statements that add nothing, such as a bare "exogenous ;", must be marked taken too, or
        // they would be left over as unused.
        for (int k = 1; k <= input::zvcm.ncm; ++k) {
            EXPECT_TRUE(taken(k)) << r.cmf << " statement " << k;
        }
    }
}

TEST_F(ClosureStatementsTest, SwapsEchoTheVariablesOwnNames) {
    applied a;
    apply(a, "exogenous p_x gdp ;\nrest endogenous ;\nswap X 1-2 = QY 5-6 ;\n");
    // The statement uses the levels names X and QY, but the message gives the linear names they
    // stand for.
    EXPECT_TRUE(a.o.has(" (Swapped 2 component(s) of 'p_x' and 'q_y'.)")) << a.o.out;
}

TEST_F(ClosureStatementsTest, ModifyModeChangesTheClosureTakenFromAFile) {
    applied a;
    // the closure from the file: p_x and gdp exogenous
    a.c.exog = {6, 1, 0, 0, 0};
    // Only counts are given, while the letters are still u. Since p_x and gdp are wholly exogenous
    // and the others wholly endogenous, the counts are enough for enincf to work the letters out.
    a.c.endog = {0, 0, 2, 6, 1};
    // Zero means real but empty lists, as fits a closure with no split variable. The starting
    // value -7 would not be a valid length.
    a.c.texlst = 0;
    a.c.tndlst = 0;
    apply(a, "rest exogenous ;\nendogenous gdp ;\nexogenous p_x 1 ;\nexogenous q_y 6 ;\n", true);
    // "exogenous p_x 1" repeats what the file already says and is accepted, since the file's
    // closure doesn't count as an earlier statement. gdp leaves the exogenous side and q_y 6
    // (column 9+6 = 15) joins it, so q_y is split into {6} and {1, 2, 3, 4, 5}.
    expect_closure(a, {"xxxxxxnnnnnnnnxn", {6, 0, 0, 1, 0}, {0, 1, 2, 5, 1}, {6}, {1, 2, 3, 4, 5}}, "modify");
    EXPECT_FALSE(taken(1));  // "rest" is left for nobody
    EXPECT_TRUE(taken(2));
    EXPECT_TRUE(taken(4));
}

TEST_F(ClosureStatementsTest, StatementsInOtherLetterCaseAreTakenOnce) {
    applied a;
    apply(a, "EXOGENOUS p_x ;\nRest Endogenous ;\nExogenous gdp ;\n");
    // Applying "exogenous p_x" twice would give the error for components specified more than once,
    // so a normal finish shows that each statement was used a single time.
    expect_closure(a, {"xxxxxxxnnnnnnnnn", {6, 1, 0, 0, 0}, {0, 0, 2, 6, 1}, {}, {}}, "case");
    EXPECT_TRUE(taken(1) && taken(2) && taken(3));
}

TEST_F(ClosureStatementsTest, ErrorsStopWithTheirMessages) {
    struct row {
        std::string cmf;
        std::string message;
        std::string lines;
        int exit_code;
        // Comes last with a default so that most rows can leave it out. The row with false shows
        // that an element with arguments can't be resolved without set information.
        bool ssinav = true;
    };
    const std::vector<row> rows = {
        {"exogenous p_x 1-2 ;\nexogenous p_x 2 ;\nrest endogenous ;\n", "E-NOTNEW > 0 after CHAI1V called.",
         " %% Some components of 'p_x' have been specified more than once.", 1},
        {"rest endogenous ;\nendogenous gdp ;\n", "E-NOTNEW > 0 after CHAI1V called.",
         " %% Some components of 'gdp' have been specified more than once.", 1},
        {"exogenous p_x(\"agr\",REG) ;\n", "E-Set or variable info not available",
         "Cannot process 'p_x(\"agr\",REG)'.\n Set,subset and/or variable argument info is not available.", 1, false},
        {"exogenous (COM,REG) ;\n", "E-No variable name before '('",
         " Variable name expected immediately before '('.\n  (Check that you have not unintentionally left a \n"
         "   space between a variable name and its arguments\n   in the Command file.)",
         1},
        {"exogenous zz ;\n", "E-Unknown variable", " 'zz' is not one of the variables (linear or levels).", 1},
        {"exogenous p_x 1-3 ;\nexogenous gdp p_y q_y tax ;\n",
         "E-not all variables specified exogenous or endogenous",
         " %% Some components of the following variables have\n  not been specified exogenous or endogenous:\n"
         "   Variable              Exog        Endog       Unspecified  Total\n"
         "p_x                        3           0           3           6\n\n"
         " ? Maybe put \"rest endogenous ;\" in Command file?",
         1},
    };
    // The first two rows mark the limit of "a later statement wins": that holds for the other
    // status, while giving the same status again, directly or after a rest statement, is an error.
    // In the last row everything but p_x 4-6 is specified, so the table shows 3 exogenous, 0
    // endogenous and 3 unspecified of 6.
    for (const row& r : rows) {
        applied a;
        apply(a, r.cmf, false, r.ssinav);
        ASSERT_TRUE(a.o.stopped()) << r.cmf << a.o.out;
        EXPECT_EQ(a.o.message(), r.message) << r.cmf;
        EXPECT_EQ(a.o.exit_code(), r.exit_code) << r.cmf;
        EXPECT_TRUE(a.o.shows(r.lines)) << r.cmf << a.o.out;
        // The check for unspecified components comes after the statements have been read and
        // belongs to none of them, so its message has no statement number.
        if (r.message != "E-not all variables specified exogenous or endogenous") {
            EXPECT_TRUE(a.o.has("%% Semantic error in Command file statement number")) << r.cmf << a.o.out;
        }
        EXPECT_FALSE(a.o.has("(Finished specifying closure.)")) << r.cmf;
    }
}

TEST_F(ClosureStatementsTest, ValueClausesChooseComponentsByTheirValues) {
    struct row {
        std::string selector;
        std::string px;  // letters of p_x
    };
    const std::vector<row> rows = {
        {"zero", "xnnnxn"}, {"NonZero", "nxxxnx"}, {"positive", "nxnnnx"}, {"negative", "nnxnnn"}};
    for (const row& r : rows) {
        applied a;
        fresh();
        // The fourth value is not a number. It compares as neither positive nor negative, and the
        // expected letters place it under nonzero: that selector takes components 2, 3, 4 and 6,
        // while positive takes 2 and 6 only.
        values_file("v.har", {0.0F, 2.0F, -1.0F, std::numeric_limits<float>::quiet_NaN(), 0.0F, 3.0F});
        // a plain element before the clause is applied first
        apply(a, "exogenous gdp p_x = " + r.selector + " value on file v.har header \"VALS\" ;\nrest endogenous ;\n");
        ASSERT_FALSE(a.o.stopped()) << r.selector << a.o.out << a.o.message();
        // The seventh letter is gdp, named before the clause in the same statement; it must be
        // exogenous whichever selector follows.
        EXPECT_EQ(a.c.letters().substr(0, 7), r.px + "x") << r.selector;
    }
}

// The values of a text data file, a 2 x 3 array in row order, serve the six
// components of p_x in the order of their first index fastest.
TEST_F(ClosureStatementsTest, ValueClausesTakeTheirValuesFromATextFile) {
    struct row {
        std::string selector;
        std::string px;  // letters of p_x
    };
    // p_x's values 0, 2, -1, 1, 0, 3
    const std::vector<row> rows = {
        {"zero", "xnnnxn"}, {"nonzero", "nxxxnx"}, {"positive", "nxnxnx"}, {"negative", "nnxnnn"}};
    for (const row& r : rows) {
        applied a;
        fresh();
        // The temporary stream closes the file at the end of this statement, before the reader
        // opens it. The rows are (0, -1, 0) and (2, 1, 3); taken column by column they give 0, 2,
        // -1, 1, 0, 3 for components 1 to 6.
        std::ofstream("v.txt") << "! the values of p_x\n2 3 real row_order ;\n0 -1 0\n2 1 3\n";
        apply(a, "exogenous gdp p_x = " + r.selector + " value on file v.txt ;\nrest endogenous ;\n");
        ASSERT_FALSE(a.o.stopped()) << r.selector << a.o.out << a.o.message();
        EXPECT_EQ(a.c.letters().substr(0, 7), r.px + "x") << r.selector;
        files::file_inquiry q;
        files::inquire_file("v.txt", q);
        // The reader has to close the values file itself, since nothing in the test does so before
        // this check.
        EXPECT_FALSE(q.opened) << r.selector;
    }
}

TEST_F(ClosureStatementsTest, AValueClauseChoosingNothingChangesNothing) {
    applied a;
    fresh();
    // Two values for the two components of p_y, neither of them negative, so the clause is valid
    // but selects nothing. p_y then stays unspecified and falls to "rest exogenous" with the other
    // columns.
    values_file("v.har", {1.0F, 2.0F});
    apply(a, "endogenous p_y = negative value on file v.har header \"VALS\" ;\nrest exogenous ;\n");
    ASSERT_FALSE(a.o.stopped()) << a.o.out;
    EXPECT_TRUE(a.o.has(" (No components of 'p_y' set endogenous.)")) << a.o.out;
    EXPECT_EQ(a.c.letters(), std::string(16, 'x'));
}

TEST_F(ClosureStatementsTest, ValueClauseErrorsStopWithTheirMessages) {
    struct row {
        std::string clause;
        std::string message;
        std::string lines;
    };
    const std::vector<row> rows = {
        {"p_y = zero value on file v.har header \"VALS\" ;", "E-Unexpected amount of data on closure values file",
         " Expected 2 values but found 6."},
        {"X = zero value on file v.har header \"VALS\" ;", "E-Unknown variable", " %% Unknown variable 'X'."},
        {"p_x = big value on file v.har header \"VALS\" ;", "E-Expected zero/nonzero etc",
         " %% Expected 'zero', 'nonzero', 'positive' or\n   'negative' but found 'big'."},
        {"p_x = zero value on file v.har header \"ABCDE\" ;", "E-Header is too long",
         " %% Headers are restricted to 4 characters but found header 'ABCDE'."},
        {"p_x = zero value on file v.har header \"\" ;", "E-Unexpected header",
         " %% Expected header to be specified between \"\" but found \"\""},
        {"p_x = zero value on file v.har header ABCD ;", "E-Unexpected header",
         " %% Expected header to be specified between \"\" but found ABCD"},
        {"p_x = zero value on file v.har hdr \"VALS\" ;", "E-Expected \"header\" or \";\"",
         " %% Expected \"header\" or \";\" but found \"hdr\"."},
        {"p_x = zero value on file missing.har header \"VALS\" ;", "E-Closure values file not opened", ""},
        // text data files that do not serve p_x: too few values, a value
        // that is no number, an array that ends early
        {"p_x = zero value on file v5.txt ;", "E-Unexpected amount of data on closure values file",
         " Expected 6 values but found 5."},
        {"p_x = zero value on file vbad.txt ;", "E-Unexpected input in non-recovery mode",
         " [file vbad.txt, line 2.]"},
        {"p_x = zero value on file vshort.txt ;", "E-Unexpected input in non-recovery mode",
         " [file vshort.txt, line 2.]"},
    };
    // A values file must have exactly as many values as the variable has components: p_y needs 2
    // and finds 6, p_x needs 6 and finds 5 in v5.txt. Unlike a plain element, a value clause
    // doesn't accept the levels name X for p_x.
    for (const row& r : rows) {
        applied a;
        fresh();
        values_file("v.har", {0.0F, 2.0F, -1.0F, 1.0F, 0.0F, 3.0F});
        std::ofstream("v.txt") << "6 real ;\n0 1 2 3 4 5\n";
        std::ofstream("v5.txt") << "5 real ;\n0 1 2 3 4\n";
        std::ofstream("vbad.txt") << "6 real ;\n0 1 2 x 4 5\n";
        // The array is declared as 2 x 3 = 6 values, but the data ends after the first three.
        std::ofstream("vshort.txt") << "2 3 real ;\n0 1 2\n";
        apply(a, "exogenous " + r.clause + "\nrest endogenous ;\n");
        ASSERT_TRUE(a.o.stopped()) << r.clause << a.o.out;
        EXPECT_EQ(a.o.message(), r.message) << r.clause << a.o.out;
        EXPECT_EQ(a.o.exit_code(), 1) << r.clause;
        EXPECT_TRUE(a.o.shows(r.lines)) << r.clause << a.o.out;
        // the values file is released on every path
        files::file_inquiry q;
        files::inquire_file("v.har", q);
        EXPECT_FALSE(q.opened) << r.clause;
        for (const char* text : {"v.txt", "v5.txt", "vbad.txt", "vshort.txt"}) {
            files::inquire_file(text, q);
            EXPECT_FALSE(q.opened) << r.clause << " " << text;
        }
    }
}

// A run that only analyses the closure passes every stop over: the reader
// returns at once after the first error, writing nothing more.
TEST_F(ClosureStatementsTest, AnalyseClosureRunsReturnAtTheFirstError) {
    // enincf on the Command file's statements, its errors passed over
    const auto analyse = [](applied& a, const std::string& statements) {
        fresh();
        command_file(statements);
        const input::component_tables t = a.c.m.tables();
        a.o = run([&] {
            // Must be alive while enincf runs, since it is what turns stops into returns; this is
            // why apply() can't be used here.
            base::ErrorContext closure_only("kyjwen1clos");
            closure::closure_state st = a.c.state();
            closure::enincf(false, a.c.variables(), st, true, t, input::zvcm, a.errmes);
        });
    };
    applied a;
    analyse(a, "exogenous p_x 1 ;\nexogenous p_x 1 ;\nexogenous gdp ;\nrest endogenous ;\n");
    ASSERT_FALSE(a.o.stopped()) << a.o.out;
    EXPECT_EQ(a.errmes, "E-NOTNEW > 0 after CHAI1V called.");
    // The first statement has already set component 1, and that letter stays after the error: an
    // early return doesn't undo earlier statements.
    EXPECT_EQ(a.c.letters(), "xuuuuu" + std::string(10, 'u'));
    // Both lengths keep their starting value -7, so the lists were never built. A caller must look
    // at errmes before using them.
    EXPECT_EQ(a.c.texlst, -7);
    EXPECT_EQ(a.c.tndlst, -7);
    EXPECT_FALSE(taken(3));
    EXPECT_FALSE(a.o.has("(Finished specifying closure.)"));

    // the same for a values file whose value cannot be read: the readers
    // return, and the file is released
    applied b;
    std::ofstream("vbad.txt") << "6 real ;\n0 1 2 x 4 5\n";
    analyse(b, "exogenous p_x = zero value on file vbad.txt ;\nrest endogenous ;\n");
    ASSERT_FALSE(b.o.stopped()) << b.o.out;
    // In an ordinary run the same file stops inside the value reader with a different message.
    // Here that reader returns, and errmes ends up with the error of the code that reads the
    // closure values.
    EXPECT_EQ(b.errmes, "E-Error reading closure values file");
    EXPECT_TRUE(b.o.has(" [file vbad.txt, line 2.]")) << b.o.out;
    // The value 0 for component 1 comes before the bad one and would match "zero", yet its letter
    // is still u: no component is set unless the values have been read in full.
    EXPECT_EQ(b.c.letters(), std::string(16, 'u'));
    files::file_inquiry q;
    files::inquire_file("vbad.txt", q);
    EXPECT_FALSE(q.opened);
}

}  // namespace closure_statements_test
