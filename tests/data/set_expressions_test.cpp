// Set expressions: the elements and sizes that kystexp gives, the problem
// reports of a failed disjoint union or complement, the text rebuilt by
// kystexp1, the linear cross-check, and the internal stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "data/set_expressions.h"
#include "extra_statements/parsers/statement_reader.h"
#include "input/command_file.h"
#include "tests/data/expression_fixture.h"

namespace data_test {
namespace {

using Names = std::vector<std::string>;

// Holds what one kystexp call hands back. The starting values differ from those of a good result:
// size is -1 and doneok is false, so a field that the call leaves alone can't pass for success.
struct Evaluation {
    Captured cap;
    bool doneok = false;
    std::string errortype;
    std::int64_t size = -1;
    std::int32_t start = 0;
};

// Gives the tests small sets whose overlaps are chosen on purpose: A and B share "y", P and Q hold
// one name in two letter cases, E is empty, and G and H are single elements of F. S carries the
// expression under test, which each test replaces.
class SetExpressions : public ExpressionFixture {
protected:
    void SetUp() override {
        ExpressionFixture::SetUp();
        // The order of these additions matters: full_mode_cases writes set numbers as plain
        // integers 1 to 8, so a set inserted or moved here makes those codes point at other sets.
        // The long names of A and B differ for the shared "y" ("why" and "Why"), which lets a test
        // see whose long name survives.
        A = add_set("A", {"x", "y"}, {"ex", "why"});
        B = add_set("B", {"y", "z", "w"}, {"Why", "Zed", "Double u"});
        E = add_set("E", {});
        P = add_set("P", {"Agr", "y"});
        Q = add_set("Q", {"AGR"});
        F = add_set("F", {"a", "b", "c", "d"});
        G = add_set("G", {"a"});
        H = add_set("H", {"b"});
        S = add_expression_set("S", {A});
    }

    // Makes one kystexp call with the output captured. The defaults ask for a full evaluation by
    // caller "ky" with no element unit; a test overrides just the arguments it is about.
    static Evaluation evaluate(int setno, const std::string& caller = "ky", int eltun = 0, bool doelements = true,
                               bool justdosize = false, int infun = 0, data::statement_place where = {}) {
        Evaluation e;
        // Filled with "?" so that a later comparison with 20 blanks proves that kystexp wrote the
        // whole field.
        e.errortype.assign(20, '?');
        e.cap = run([&] {
            std::string errmes;
            data::kystexp(caller, setno, eltun, doelements, justdosize, infun, where, e.doneok, e.errortype, e.size,
                          e.start, errmes);
        });
        return e;
    }
    // The result's short names after a "ky" evaluation of S.
    Names result_of(const std::vector<std::int32_t>& codes, const Names& singletons = {}) {
        // Overwrites the expression that S had, so one test can call this repeatedly for different
        // codes.
        set_expression(S, codes, singletons);
        const Evaluation e = evaluate(S);
        EXPECT_FALSE(e.cap.end) << e.cap.message() << "\n" << e.cap.text();
        EXPECT_TRUE(e.doneok);
        return stack_names(e.start, e.size);
    }

    int A = 0, B = 0, E = 0, P = 0, Q = 0, F = 0, G = 0, H = 0, S = 0;
};

TEST_F(SetExpressions, OneSetGivesItsElementsInOrderFromPositionOne) {
    const Evaluation e = evaluate(S);
    ASSERT_FALSE(e.cap.end) << e.cap.message();
    EXPECT_TRUE(e.doneok);
    // After success the error type is all blanks; a failed call that returns puts a short word
    // there, such as "disj union".
    EXPECT_EQ(e.errortype, std::string(20, ' '));
    EXPECT_EQ(e.size, 2);
    EXPECT_EQ(e.start, 1);
    EXPECT_EQ(stack_names(e.start, e.size), (Names{"x", "y"}));
    EXPECT_EQ(stack_long_names(e.start, e.size), (Names{"ex", "why"}));
}

// One expression with the result it must give. The order of expected counts, since the vectors are
// compared element by element.
struct Case {
    const char* text;
    std::vector<std::int32_t> codes;  // set numbers given as their index in the fixture's sets, see below
    Names singletons;
    Names expected;
};

// Set numbers in these codes: A 1, B 2, E 3, P 4, Q 5, F 6, G 7, H 8.
const std::vector<Case>& full_mode_cases() {
    // The longer cases pin down strict left-to-right grouping without precedence. F - G UNION H is
    // (F - G) = b, c, d, and adding b changes nothing, whereas the bracketed form leaves c, d. In
    // the last case the union with B gives b, c, d, x, y, z, w and INTERSECT A then leaves x, y;
    // had INTERSECT bound tighter, b, c and d would have stayed.
    static const std::vector<Case> cases = {
        {"A UNION B keeps A's order first", {1, UNION, 2}, {}, {"x", "y", "z", "w"}},
        {"B UNION A", {2, UNION, 1}, {}, {"y", "z", "w", "x"}},
        {"A UNION A", {1, UNION, 1}, {}, {"x", "y"}},
        {"names differing in case are one element", {4, INTERSECT, 5}, {}, {"Agr"}},
        {"B INTERSECT A", {2, INTERSECT, 1}, {}, {"y"}},
        {"A - A", {1, MINUS, 1}, {}, {}},
        {"A \\ A", {1, RELCOMP, 1}, {}, {}},
        {"A \\ B with B not within A", {1, RELCOMP, 2}, {}, {"x"}},
        {"empty set 1 of UNION", {3, UNION, 2}, {}, {"y", "z", "w"}},
        {"empty set 2 of INTERSECT", {1, INTERSECT, 3}, {}, {}},
        {"empty set 2 of -", {1, MINUS, 3}, {}, {"x", "y"}},
        {"F - (G UNION H)", {6, MINUS, LB, 7, UNION, 8, RB}, {}, {"c", "d"}},
        {"F - G UNION H groups from the left", {6, MINUS, 7, UNION, 8}, {}, {"b", "c", "d"}},
        {"A + singleton", {1, PLUS, singleton(1)}, {"e"}, {"x", "y", "e"}},
        {"singleton UNION set", {singleton(1), UNION, 2}, {"z"}, {"z", "y", "w"}},
        {"(A UNION B) \\ (F UNION A)", {LB, 1, UNION, 2, RB, RELCOMP, LB, 6, UNION, 1, RB}, {}, {"z", "w"}},
        {"((F))", {LB, LB, 6, RB, RB}, {}, {"a", "b", "c", "d"}},
        {"(F + A) \\ G UNION B INTERSECT A", {LB, 6, PLUS, 1, RB, RELCOMP, 7, UNION, 2, INTERSECT, 1}, {}, {"x", "y"}},
    };
    return cases;
}

// The results show the ordering rule: elements of the first operand keep their order and a union
// appends the new ones of the second. For an element in both, the first operand's spelling stays,
// so P INTERSECT Q gives "Agr" and not "AGR".
TEST_F(SetExpressions, OperationsGiveTheirElementsInOrder) {
    for (const Case& c : full_mode_cases()) {
        EXPECT_EQ(result_of(c.codes, c.singletons), c.expected) << c.text;
    }
}

TEST_F(SetExpressions, LinearCrossCheckAgreesWithTheHashedOperations) {
    // Turns on the linear cross-check, so every case now also passes through it. A disagreement
    // would show as a stop of the run, which result_of reports, or as a different list.
    base::kydebg.DEBG[257] = 1;
    for (const Case& c : full_mode_cases()) {
        EXPECT_EQ(result_of(c.codes, c.singletons), c.expected) << c.text;
    }
}

TEST_F(SetExpressions, LongNamesTravelWithTheirElements) {
    set_expression(S, {B, UNION, A}, {});
    Evaluation e = evaluate(S);
    // "y" is in both sets and keeps the long name "Why" of B, the first operand. A then adds just
    // "x" with "ex".
    EXPECT_EQ(stack_long_names(e.start, e.size), (Names{"Why", "Zed", "Double u", "ex"}));
    set_expression(S, {A, PLUS, singleton(1)}, {"Single"});
    e = evaluate(S);
    // A singleton has no separate long name, so its own text serves as one.
    EXPECT_EQ(stack_long_names(e.start, e.size), (Names{"ex", "why", "Single"}));
}

// Sizes are combined by arithmetic alone: F + A - G is 4 + 2 - 1 = 5, and F - (A + H) is 4 - (2 +
// 1) = 1. A + A therefore gives 4, although a full evaluation stops because the operands are not
// disjoint.
TEST_F(SetExpressions, SizeOnlyModeAddsAndSubtractsSizes) {
    struct SizeCase {
        std::vector<std::int32_t> codes;
        std::int64_t size;
    };
    const std::vector<SizeCase> cases = {
        {{A, PLUS, B}, 5},
        {{B, MINUS, A}, 1},  // elements are not looked at: A is not within B
        {{A, PLUS, A}, 4},
        {{F, PLUS, A, MINUS, G}, 5},
        {{F, MINUS, LB, A, PLUS, H, RB}, 1},
    };
    for (const SizeCase& c : cases) {
        set_expression(S, c.codes, {});
        const Evaluation e = evaluate(S, "ky", 0, false, true);
        EXPECT_FALSE(e.cap.end) << e.cap.message();
        EXPECT_TRUE(e.doneok);
        EXPECT_EQ(e.size, c.size);
    }
}

// The size of a union depends on how many elements the operands share, which can't be had from two
// sizes. The "u" in the message is the one-letter form of UNION.
TEST_F(SetExpressions, SizeOnlyModeRefusesOtherOperators) {
    set_expression(S, {A, UNION, B}, {});
    const Evaluation e = evaluate(S, "ky", 0, false, true);
    EXPECT_EQ(e.cap.exit_code(), 4);
    EXPECT_EQ(e.cap.message(), "E-When JustDoSize is true, do not expect u");
}

// For caller "ky" a problem in the expression ends the run with exit code 1, while the internal
// stops tested further down use 4.
TEST_F(SetExpressions, DisjointUnionOfASetWithItselfStopsNamingItsFirstElement) {
    set_expression(S, {A, PLUS, A}, {});
    const Evaluation e = evaluate(S);
    EXPECT_EQ(e.cap.exit_code(), 1);
    EXPECT_EQ(e.cap.message(), "E-Sets not disjoint");
    EXPECT_FALSE(e.doneok);
    // The empty line and the two lines of the Sorry text make three lines before the problem
    // itself; the tests below skip them with begin() + 3.
    const Names expected = {"",
                            " %% Sorry, there was an error while working out the",
                            "     expression for set \"S\".",
                            " Problem forming disjoint union of sets \"A\" and \"A\"",
                            "  since element \"x\" is in both sets.",
                            " Maybe use operator \"UNION\" here instead of \"+\"?"};
    // Must be a fatal check: with fewer lines, the iterator range built next would run past the
    // end of the vector.
    ASSERT_GE(e.cap.lines.size(), expected.size()) << e.cap.text();
    EXPECT_EQ(Names(e.cap.lines.begin(), e.cap.lines.begin() + static_cast<long>(expected.size())), expected)
        << e.cap.text();
}

// B is y, z, w and "y" is in A, so "z" is the first element that breaks the rule and the one
// named. The "first set above" in the message is the set taken away, because the text names it
// first.
TEST_F(SetExpressions, ComplementOfASetNotWithinTheOtherStopsButRelativeComplementDoesNot) {
    set_expression(S, {A, MINUS, B}, {});
    const Evaluation e = evaluate(S);
    EXPECT_EQ(e.cap.exit_code(), 1);
    EXPECT_EQ(e.cap.message(), "E-Error forming set complement");
    const Names expected = {" Problem forming complement of set \"B\" in \"A\"",
                            "  since element \"z\" is in first set above but not in second.",
                            " Maybe use relative complement operator \"\\\" here instead of \"-\"?"};
    ASSERT_GE(e.cap.lines.size(), 3u + expected.size()) << e.cap.text();
    EXPECT_EQ(Names(e.cap.lines.begin() + 3, e.cap.lines.begin() + 3 + static_cast<long>(expected.size())),
              expected)
        << e.cap.text();

    // The same operands are accepted by the relative complement, which ignores the elements of B
    // that A lacks and just removes "y".
    EXPECT_EQ(result_of({A, RELCOMP, B}), (Names{"x"}));
}

// As soon as one operand is not a plain set, the text says "expression" and puts both operands in
// angle brackets, even the plain set A. A singleton counts as an expression here. The clash of "Y"
// with the "y" of A also shows that case is ignored and that the singleton's spelling is reported.
TEST_F(SetExpressions, ProblemsWithExpressionOperandsShowTheRebuiltTexts) {
    struct ProblemCase {
        std::vector<std::int32_t> codes;
        Names singletons;
        Names lines;  // the problem lines, after the three lines of the Sorry text
        std::string message;
    };
    const std::vector<ProblemCase> cases = {
        {{A, PLUS, singleton(1)},
         {"Y"},
         {" Problem forming disjoint union of expressions  <A> and", "  <\"Y\">  since element \"Y\" is in both sets.",
          " Maybe use operator \"UNION\" here instead of \"+\"?"},
         "E-Sets not disjoint"},
        {{A, MINUS, LB, B, UNION, H, RB},
         {},
         {" Problem forming complement of expression <(BuH)> in <A>",
          "  since element \"z\" is in first expression above but not in second.",
          " Maybe use relative complement operator \"\\\" here instead of \"-\"?"},
         "E-Error forming set complement"},
    };
    for (const ProblemCase& c : cases) {
        set_expression(S, c.codes, c.singletons);
        const Evaluation e = evaluate(S);
        EXPECT_EQ(e.cap.exit_code(), 1);
        EXPECT_EQ(e.cap.message(), c.message);
        ASSERT_GE(e.cap.lines.size(), 3u + c.lines.size()) << e.cap.text();
        EXPECT_EQ(Names(e.cap.lines.begin() + 3, e.cap.lines.begin() + 3 + static_cast<long>(c.lines.size())),
                  c.lines)
            << e.cap.text();
    }
}

// With the cross-check on, a faulty expression must still end with the same problem message and
// not with a complaint from the check itself.
TEST_F(SetExpressions, LinearCrossCheckFindsTheSameProblems) {
    base::kydebg.DEBG[257] = 1;
    set_expression(S, {A, PLUS, A}, {});
    Evaluation e = evaluate(S);
    EXPECT_EQ(e.cap.message(), "E-Sets not disjoint");
    set_expression(S, {A, MINUS, B}, {});
    e = evaluate(S);
    EXPECT_EQ(e.cap.message(), "E-Error forming set complement");
    EXPECT_NE(e.cap.text().find("since element \"z\""), std::string::npos) << e.cap.text();
}

TEST_F(SetExpressions, RebuiltTextHasNoBlanksAndOneLetterOperators) {
    // The terms are numbered from 1, brackets included: A, UNION, (, B, -, H, ), INTERSECT,
    // singleton. Positions 3 to 7 are therefore the bracketed part, and 9 is the singleton.
    set_expression(S, {A, UNION, LB, B, MINUS, H, RB, INTERSECT, singleton(1)}, {"e"});
    const auto& k = base::kybas1;
    const int first = 1;  // S is the only set with an expression
    // Later positions rest on this count, so a wrong store ends the test before the texts are
    // compared.
    ASSERT_EQ(k.ntermssetexp(S), 9);
    const std::span<const std::string> names = model_tables::st.stnam.values();

    struct TextCase {
        std::int32_t startpos, endpos;
        std::string text;
        bool isset;
    };
    // isset is true just when the range is a single set number, as at position 4. A lone singleton
    // at position 9 gives false, and its text is put in quotes.
    const std::vector<TextCase> cases = {
        {1, 7, "Au(B-H)", false},
        {3, 7, "(B-H)", false},
        {4, 4, "B", true},
        {1, 9, "Au(B-H)i\"e\"", false},
        {9, 9, "\"e\"", false},
    };
    for (const TextCase& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the call doesn't set
        // it.
        bool isset = !c.isset;
        // The "?" filling makes the trimmed comparison prove that everything after the text was
        // blanked.
        std::string text(2048, '?');
        std::string errmes;
        const Captured cap = run([&] { data::kystexp1(first, 0, c.startpos, c.endpos, names, isset, text, errmes); });
        EXPECT_FALSE(cap.end) << cap.message();
        EXPECT_EQ(base::trim_right(text), c.text);
        EXPECT_EQ(text.size(), 2048u);
        EXPECT_EQ(isset, c.isset) << c.text;
    }

    bool isset = false;
    // "Au(B-H)" needs 7 characters and the string has 5. The reported length of 6 shows that the
    // stop comes at the "H", the first character that does not fit, before the full length is
    // known.
    std::string text(5, ' ');
    std::string errmes;
    const Captured cap = run([&] { data::kystexp1(first, 0, 1, 7, names, isset, text, errmes); });
    EXPECT_EQ(cap.exit_code(), 4);
    EXPECT_EQ(cap.message(), "E-ThisExpression not long enough");
    EXPECT_NE(cap.text().find("ExpLen=6, LenOutputString=5"), std::string::npos) << cap.text();
}

// In state 1 an operand is expected, in state 2 one has just been completed. An empty expression
// and one ending in UNION both finish in state 1. An unclosed bracket passes that check and is
// caught by the count of sets left on the stack.
TEST_F(SetExpressions, InternalStopsNameTheirCause) {
    struct StopCase {
        std::string caller;
        int eltun;
        bool doelements, justdosize;
        std::vector<std::int32_t> codes;
        std::string message;
        std::string line;  // printed first, when not empty
    };
    // ThisOpInt=2 is the code of B, the second value in a row. The last case also has two values
    // in a row, yet the singleton dimension is what it reports, so that check comes before the one
    // on the state.
    const std::vector<StopCase> cases = {
        {"xy", 0, true, false, {A}, "E-Unexpected CALLER: xy", ""},
        {"ky", 5, true, false, {A}, "E-Expect ELTUN zero for KYST", ""},
        {"fh", 0, true, false, {A}, "E-Expect ELTUN nonzero for FHSST", ""},
        {"ky", 0, true, true, {A}, "E-Do not allow both JustDoSize and DoElements true", ""},
        {"ky", 0, true, false, {}, "E-Expect STATE=2 at end of expression", ""},
        {"ky", 0, true, false, {A, UNION}, "E-Expect STATE=2 at end of expression", ""},
        {"ky", 0, true, false, {UNION, A}, "E-Unexpected OP in state 1: u", ""},
        {"ky", 0, true, false, {A, B}, "E-Unexpected value in state 2", "ThisOpInt=2"},
        {"ky", 0, true, false, {LB, A}, "E-Expect 2 sets on set expression stack", ""},
        {"ky", 0, true, false, {A, singleton(1)}, "E-DimSetSingletonArray problem",
         "SingletonPos=1, DimSetSingletonArray=0"},
    };
    for (const StopCase& c : cases) {
        set_expression(S, c.codes, {});
        // The codes are placed without singleton names, so entry 1 is filled by hand and the
        // dimension set to 1 in each round. The dimension case then lowers it to 0 to make
        // singleton 1 fall outside.
        base::kybas1.setsingletonarray(1) = base::pad_to("", 12);
        base::kybas1.dimsetsingletonarray = 1;
        if (c.message == "E-DimSetSingletonArray problem") base::kybas1.dimsetsingletonarray = 0;
        const Evaluation e = evaluate(S, c.caller, c.eltun, c.doelements, c.justdosize);
        EXPECT_EQ(e.cap.exit_code(), 4) << c.message;
        EXPECT_EQ(e.cap.message(), c.message);
        if (!c.line.empty()) {
            EXPECT_NE(e.cap.text().find(c.line), std::string::npos) << e.cap.text();
        }
        EXPECT_FALSE(e.doneok);
    }
}

TEST_F(SetExpressions, DuplicateNamesInAHashedOperandStop) {
    // F becomes (a, A, c, d): a name repeated, ignoring case.
    memory::jwinc3.stel(model_tables::st.stadd(F) + 1) = base::pad_to("A", 12);
    // Which operand is hashed depends on the operator: UNION and "-" reach the duplicate through
    // set 1, INTERSECT and the relative complement through the second operand. F stands on the
    // side that makes its repeated name be met.
    const std::vector<std::pair<std::vector<std::int32_t>, std::string>> cases = {
        {{F, UNION, A}, "E-Found duplicate elements when putting set1 into hash table"},
        {{F, MINUS, G}, "E-Found duplicate elements when putting set1 into hash table"},
        {{A, INTERSECT, F}, "E-Found duplicate elements when putting set2 into hash table"},
        {{A, RELCOMP, F}, "E-Found duplicate elements in set after complement operator"},
    };
    for (const auto& [codes, message] : cases) {
        set_expression(S, codes, {});
        const Evaluation e = evaluate(S);
        EXPECT_EQ(e.cap.exit_code(), 4);
        EXPECT_EQ(e.cap.message(), message);
        // The stop interrupts the filling of the hash table, so it is emptied before the next
        // case.
        base::zvdup1.reset();
    }
}

TEST_F(SetExpressions, SizesOutsideTheFourByteRangeAreErrorsNotWrapped) {
    // Sizes for caller "fh" come from the size bounds.
    model_tables::st.stszub(A) = 2147483647;
    // A now claims 2147483647 elements and B has 3, so the sum is 2147483650. The message must
    // show that number and not a wrapped negative one.
    set_expression(S, {A, PLUS, B}, {});
    Evaluation e = evaluate(S, "fh", element_unit, false, true);
    EXPECT_EQ(e.cap.exit_code(), 1);
    EXPECT_EQ(e.cap.message(), "E-Set size out of range");
    EXPECT_NE(e.cap.text().find("gives size 2147483650, outside 0 to 2147483647."), std::string::npos)
        << e.cap.text();

    model_tables::st.stszub(A) = 2;
    // With the bound of A back at 2 the size is 2 - 3 = -1. Size-only mode doesn't look at
    // elements, so the range check reports this and not the complement problem.
    set_expression(S, {A, MINUS, B}, {});
    e = evaluate(S, "fh", element_unit, false, true);
    EXPECT_EQ(e.cap.message(), "E-Set size out of range");
    EXPECT_NE(e.cap.text().find("gives size -1,"), std::string::npos) << e.cap.text();

    // A set not yet worked out has no size to work with.
    model_tables::st.ssz(B) = -1;
    set_expression(S, {A, UNION, B}, {});
    // Uses caller "ky", which works from the run-time size; caller "fh" would take the bound and
    // not notice the -1.
    e = evaluate(S);
    EXPECT_EQ(e.cap.exit_code(), 4);
    EXPECT_EQ(e.cap.message(), "E-Size of set in expression not known");
}

// ---- caller "fh": the element-name file ------------------------------------------

TEST_F(SetExpressions, ExtraStatementCallerReadsAndWritesTheElementFile) {
    // Must come before the evaluation, which works on element_unit for caller "fh".
    open_element_file();
    // Sizes come from the bounds: the run-time sizes are not known yet.
    model_tables::st.ssz(A) = -1;
    model_tables::st.ssz(B) = -1;
    set_expression(S, {B, UNION, A}, {});
    const Evaluation e = evaluate(S, "fh", element_unit);
    ASSERT_FALSE(e.cap.end) << e.cap.message() << e.cap.text();
    EXPECT_TRUE(e.doneok);
    // Fatal, because the loop below reads exactly four records.
    ASSERT_EQ(e.size, 4);
    // The result is written from S's own position in the element file, one record for each
    // element.
    const std::int32_t first = model_tables::st.stadd(S);
    const Names expected = {"y", "z", "w", "x"};
    const Names longs = {"Why", "Zed", "Double u", "ex"};
    for (int k = 0; k < 4; ++k) {
        // A record is 12 characters of short name followed by 40 of long name, both padded with
        // blanks.
        const std::string record = record_at(first + k);
        EXPECT_EQ(record, base::pad_to(expected[k], 12) + base::pad_to(longs[k], 40)) << k;
    }

    // Size-only: nothing is written.
    set_expression(S, {B, PLUS, A}, {});
    // The union above filled records first to first + 3. A five-element result would also reach
    // first + 4, so this is the record that would give away an unwanted write.
    const std::string before = record_at(first + 4);
    const Evaluation sized = evaluate(S, "fh", element_unit, false, true);
    EXPECT_EQ(sized.size, 5);
    EXPECT_EQ(record_at(first + 4), before);
}

TEST_F(SetExpressions, ExtraStatementProblemIsReportedThroughTheParserAndReturned) {
    open_element_file();
    std::vector<int> reported;
    // Stands in for the parser's report and notes the line number it is given. It holds a
    // reference to the local vector, so it must not be called after this test ends.
    data::set_fhsme2_hook([&reported](const data::statement_place& where, std::string&) {
        reported.push_back(where.rdlno);
    });
    set_expression(S, {A, PLUS, B}, {});
    data::statement_place where;
    where.extras = true;
    where.rdlno = 17;
    where.sttok = 3;
    // The unit that receives a second copy of the problem lines.
    const int infun = 9;
    const Evaluation e = evaluate(S, "fh", element_unit, true, false, infun, where);
    // Unlike caller "ky", caller "fh" gets control back: the run goes on, and doneok and errortype
    // carry the failure.
    ASSERT_FALSE(e.cap.end) << e.cap.message();
    EXPECT_FALSE(e.doneok);
    EXPECT_EQ(base::trim_right(e.errortype), "disj union");
    // Exactly one entry: the problem is reported once, with the place passed in.
    EXPECT_EQ(reported, (std::vector<int>{17}));
    const Names expected = {" Problem forming disjoint union of sets \"A\" and \"B\"",
                            "  since element \"y\" is in both sets.",
                            " Maybe use operator \"UNION\" here instead of \"+\"?"};
    EXPECT_EQ(e.cap.lines, expected);  // no Sorry text for the parser
    std::vector<std::string> to_infun;
    for (const auto& [unit, line] : e.cap.units) {
        if (unit == infun) to_infun.push_back(line);
    }
    EXPECT_EQ(to_infun, expected);  // the same lines, as the texts give them

    // The next call starts afresh.
    set_expression(S, {A, UNION, B}, {});
    // Same place and units as the failed call, so any error state left over from it would show
    // here.
    const Evaluation again = evaluate(S, "fh", element_unit, true, false, infun, where);
    EXPECT_TRUE(again.doneok);
    EXPECT_EQ(again.size, 4);
}

TEST_F(SetExpressions, ExtraStatementProblemIsReportedAsASemanticErrorOfTheStatement) {
    // The statement "xset S = A - B ;" as the Command-file reader keeps it.
    open_element_file();
    // Counted from 1, the "A" after "=" is character 10 and the whole statement has 16 characters;
    // the positions below rest on this exact text.
    const std::string text = "xset S = A - B ;";
    input::zvcm.reset();
    input::zvcm.cmch.assign(text.begin(), text.end());
    // Start and end are both 1-based and inclusive, so the one statement runs from 1 to 16.
    input::zvcm.cmst = {1};
    input::zvcm.cmen = {static_cast<int>(text.size())};
    input::zvcm.ncm = input::zvcm.mmcm = 1;
    input::zvcm.mmcmch = static_cast<int>(text.size());
    input::zvcm.allocated = true;
    extra_statements::reset_statement_reader();
    extra_statements::fhpflags.semchk = true;
    // Starts as true, so that false at the end can be put down to the report.
    extra_statements::fhpflags.semok = true;

    set_expression(S, {A, MINUS, B}, {});
    data::statement_place where;
    where.extras = true;
    where.sttok = 10;  // the "A" after "="
    where.cmdnum = 1;
    where.cmchen = static_cast<int>(text.size());
    // No hook is set in this test and infun is 0, so the problem goes through the statement reader
    // and its counters.
    const Evaluation e = evaluate(S, "fh", element_unit, true, false, 0, where);
    ASSERT_FALSE(e.cap.end) << e.cap.message() << e.cap.text();
    EXPECT_FALSE(e.doneok);
    EXPECT_EQ(base::trim_right(e.errortype), "set comp");
    EXPECT_NE(e.cap.text().find("Semantic error in Command file statement number 1 near"), std::string::npos)
        << e.cap.text();
    EXPECT_TRUE(e.cap.has_line(" Problem forming complement of set \"B\" in \"A\"")) << e.cap.text();
    // The statement is marked wrong, and so are the extra statements as a whole.
    EXPECT_FALSE(extra_statements::fhsdec.zvok);
    EXPECT_FALSE(extra_statements::fhpflags.semok);
    // One problem must count as one semantic error, however many lines it prints.
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 1);
    // The reader and the stored Command file are global and outlive the test, so both are put back
    // for the tests that follow.
    extra_statements::reset_statement_reader();
    input::zvcm.reset();
}

}  // namespace
}  // namespace data_test
