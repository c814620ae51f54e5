// kycpbt: the expression and variable tolerances of three complementarities
// "C1", "Quota" and "C3", from tolerance statements in the Command-file store
// (their stored form: single blanks, the keywords as the template spells
// them, a name as typed).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "complementarity/tolerances.h"
#include "input/command_file.h"
#include "memory/work_arrays.h"
#include "tests/input/input_fixture.h"

namespace {

// What the cases expect for a complementarity that no statement reaches, by name or model-wide.
constexpr float tol_default = 2.0E-5F;

// The state under test is global: the complementarities in memory::jwcomp and the statements in
// input::zvcm. A test calls start to rebuild both, read to run kycpbt on them, then expression and
// variable to look at the tolerances left behind.
class ComplementarityTolerances : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        start({});
    }
    // The arrays go before the base class takes its own state down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        memory::reset_work_arrays();
        InputTest::TearDown();
    }
    // Three complementarities with tolerances not yet set, and the store.
    void start(const std::vector<std::string>& statements) {
        // SetUp runs once per test, not once per table entry, so the loops below call start for
        // each case. These resets clear what the previous case left, including the termination of
        // a refused run.
        fresh();
        base::reset_termination();
        memory::reset_work_arrays();
        std::string work;
        memory::jwcomp.numcp = 3;
        memory::kyalcp("p", 3, work);
        const std::array<const char*, 3> names{"C1", "Quota", "C3"};
        for (int k = 1; k <= 3; ++k) {
            // The name sits in a field of 20 characters after a prefix of three, so "Quota" starts
            // at character 4; the whole entry is padded to 63.
            memory::jwcomp.cpchar(k) = base::pad_to(std::string("Bss") + base::pad_to(names[k - 1], 20), 63);
            // -1 stands for not yet set, so a test can tell a tolerance that kycpbt left alone
            // from one given the default.
            memory::jwcomp.cpeactol(k) = -1.0F;
            memory::jwcomp.cpbactol(k) = -1.0F;
        }
        input::zvcm = input_test::statements_store(statements);
    }
    // Going through run turns a stop inside kycpbt into an Outcome that the test can inspect, with
    // its message, exit code and output.
    input_test::Outcome read(bool iscmdf = true) {
        return run([&] {
            std::string errmes;
            complementarity::kycpbt(iscmdf, errmes);
        });
    }
    // The elements count from 1; copying them to an array lets one comparison cover all three
    // complementarities.
    static std::array<float, 3> expression() {
        return {memory::jwcomp.cpeactol(1), memory::jwcomp.cpeactol(2), memory::jwcomp.cpeactol(3)};
    }
    static std::array<float, 3> variable() {
        return {memory::jwcomp.cpbactol(1), memory::jwcomp.cpbactol(2), memory::jwcomp.cpbactol(3)};
    }
};

TEST_F(ComplementarityTolerances, ModelWideAndNamedSettings) {
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        std::array<float, 3> expression, variable;
    };
    // A plain tolerance sets both kinds, the prefixed forms one kind each, and a named statement
    // beats a model-wide one in either order. In the C3 case the model-wide 5.0E-5 fills the
    // expression row, then 0.001 replaces C3's entry there and its default in the variable row,
    // while 7 reaches only Quota's variable tolerance.
    const Case cases[] = {
        {"no statement", {}, {tol_default, tol_default, tol_default}, {tol_default, tol_default, tol_default}},
        {"both model-wide, the variable one for C1",
         {"complementarity tolerance = 1.0E-4 ;", "complementarity variable_tolerance = 1.0E-6 C1 ;"},
         {1.0E-4F, 1.0E-4F, 1.0E-4F},
         {1.0E-6F, 1.0E-4F, 1.0E-4F}},
        {"the named one first in the file wins all the same",
         {"complementarity variable_tolerance = 1.0E-6 C1 ;", "complementarity tolerance = 1.0E-4 ;"},
         {1.0E-4F, 1.0E-4F, 1.0E-4F},
         {1.0E-6F, 1.0E-4F, 1.0E-4F}},
        {"an expression tolerance alone",
         {"complementarity expression_tolerance = 1.0E-4 ;"},
         {1.0E-4F, 1.0E-4F, 1.0E-4F},
         {tol_default, tol_default, tol_default}},
        {"a name in another case",
         {"complementarity variable_tolerance = 3.0E-3 qUOTA ;"},
         {tol_default, tol_default, tol_default},
         {tol_default, 3.0E-3F, tol_default}},
        {"both for one, the expression model-wide, the variable for another",
         {"complementarity expression_tolerance = 5.0E-5 ;", "complementarity tolerance = 0.001 c3 ;",
          "complementarity variable_tolerance = 7 Quota ;"},
         {5.0E-5F, 5.0E-5F, 1.0E-3F},
         {tol_default, 7.0F, 1.0E-3F}},
        {"any real, negative included",
         {"complementarity expression_tolerance = -1 C1 ;", "complementarity variable_tolerance = 0 ;"},
         {-1.0F, tol_default, tol_default},
         {0.0F, 0.0F, 0.0F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.statements);
        const input_test::Outcome o = read();
        ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.out;
        // The comparison is exact, so the value read from the text must be the same float as the
        // literal: "0.001" has to give 1.0E-3F.
        EXPECT_EQ(expression(), c.expression);
        EXPECT_EQ(variable(), c.variable);
        // Every tolerance statement has been taken.
        for (int k = 1; k <= input::zvcm.ncm; ++k) EXPECT_LT(input::zvcm.cmst[static_cast<std::size_t>(k - 1)], 0) << k;
    }
}

TEST_F(ComplementarityTolerances, WithoutACommandFileEveryToleranceIsTheDefault) {
    // The store holds a statement on purpose: with iscmdf false its 1.0E-4 must not show up in the
    // tolerances.
    start({"complementarity tolerance = 1.0E-4 ;"});
    const input_test::Outcome o = read(false);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(expression(), (std::array<float, 3>{tol_default, tol_default, tol_default}));
    EXPECT_EQ(variable(), (std::array<float, 3>{tol_default, tol_default, tol_default}));
    // Still positive, so the statement was not taken; a taken one is negative.
    EXPECT_GT(input::zvcm.cmst[0], 0);
}

// Each refusal shows the statement refused with "?" under the place named
// (the character number counts from the statement's start), says why, and
// ends the run as a user error; no tolerance is set.
TEST_F(ComplementarityTolerances, RefusedStatements) {
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        int statement;  // number of the statement shown
        int character;  // where the marker stands
        const char* text;
        const char* message;
    };
    const char* const conflict = "E-conflict in setting complementarity tolerance";
    // Characters count from 1: "complementarity tolerance = " has 28, so the value starts at 29,
    // and after "1e-3 " the name starts at 34. Conflicts arise between statements of the same
    // reach, both model-wide or both for one complementarity, and are marked at character 1. When
    // a plain tolerance meets a prefixed one, the prefixed one is refused wherever it stands,
    // hence statement 1 in one order and 2 in the other.
    const Case cases[] = {
        {"a value that is no real", {"complementarity tolerance = 1.0E-4x ;"}, 1, 29,
         " Expected real value for complementarity tolerance", "E-real value complementarity tolerance not valid"},
        {"a name not in the model", {"complementarity tolerance = 1e-3 C9 ;"}, 1, 34,
         " Complementarity name \"C9\" not in model", "E-Complementarity name not found"},
        {"two model-wide tolerance statements",
         {"complementarity tolerance = 1e-3 ;", "complementarity tolerance = 1e-4 ;"}, 2, 1,
         " Complementarity tolerance has already been set.", conflict},
        {"a model-wide variable tolerance after a model-wide tolerance",
         {"complementarity variable_tolerance = 1e-3 ;", "complementarity tolerance = 1e-4 ;"}, 1, 1,
         " Complementarity variable_tolerance has already been set.", conflict},
        {"an expression tolerance for C1 before a tolerance for C1",
         {"complementarity expression_tolerance = 1e-3 C1 ;", "complementarity tolerance = 1e-4 c1 ;"}, 1, 1,
         " Complementarity expression_tolerance for complementarity C1 has already been set.", conflict},
        {"the same two the other way round",
         {"complementarity tolerance = 1e-4 c1 ;", "complementarity expression_tolerance = 1e-3 C1 ;"}, 2, 1,
         " Complementarity expression_tolerance for complementarity C1 has already been set.", conflict},
        {"two variable tolerances for Quota",
         {"complementarity variable_tolerance = 1e-3 quota ;", "complementarity variable_tolerance = 1e-3 Quota ;"},
         2, 1, " Complementarity variable_tolerance for complementarity Quota has already been set.", conflict},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.statements);
        const input_test::Outcome o = read();
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_TRUE(o.has(std::string(c.text) + "\n")) << o.out;
        const std::string shown = c.statements[static_cast<std::size_t>(c.statement - 1)];
        // The marker follows two blanks and character - 1 more: 30 blanks for character 29, two
        // for character 1.
        EXPECT_TRUE(o.has(shown + "\n  " + std::string(static_cast<std::size_t>(c.character - 1), ' ') + "?\n"))
            << o.out;
        EXPECT_TRUE(o.has("error in Command file statement number " + std::to_string(c.statement) +
                          " near\n       character number " + std::to_string(c.character) + "."))
            << o.out;
        // Still the -1 from start: neither the defaults nor an acceptable earlier statement, such
        // as the first of two model-wide ones, may have been stored before the refusal.
        EXPECT_EQ(expression(), (std::array<float, 3>{-1.0F, -1.0F, -1.0F}));
        EXPECT_EQ(variable(), (std::array<float, 3>{-1.0F, -1.0F, -1.0F}));
    }
}

}  // namespace
