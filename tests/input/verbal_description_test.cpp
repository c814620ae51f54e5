/*
 * Checks how the verbal description is gathered, from a command-file statement or from typed
 * lines, and how automatic lines are added to it. The tests that go through wqvdcf or vbdsc read
 * the result back from the shared input::verbal_description with described(), while those on
 * vbdsce pass their own line array and counter. Runs expected to stop go through run(), whose
 * Outcome holds the message and the printed output.
 */
#include <gmock/gmock.h>

#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> described() {
    std::vector<std::string> lines;
    for (int i = 0; i < input::verbal_description.numdes; ++i) {
        // Stored lines are padded with blanks; trimming lets the expected text be written without
        // them.
        lines.emplace_back(base::trim_right(input::verbal_description.desc[static_cast<std::size_t>(i)]));
    }
    return lines;
}

TEST_F(InputTest, DescriptionFromTheCommandFileGetsTheAutomaticLines) {
    store_of("verbal description =\nFirst line\nSecond line\nThird line ;\n", "sim.cmf");
    base::zvscmf(true);
    // The three step counts and the automatic accuracy each show up in the method line, but a
    // single subinterval adds no text.
    const input::solution_method_summary how{"gragg", 3, {2, 4, 6}, 1, true};
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        input::wqvdcf(input::zvcm, how, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    // mmdesc is not the line count here: it is 6 while described() gives five lines, so numdes is
    // the one to read lines by.
    EXPECT_EQ(input::verbal_description.mmdesc, 6);
    EXPECT_THAT(described(), ElementsAre("First line", "Second line", "Third line",
                                         "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]",
                                         "[CMF file: sim.cmf]"));
    EXPECT_THAT(o.out, HasSubstr(" VERBAL DESCRIPTION IS AS FOLLOWS:\n  \n First line\n Second line\n"));
}

TEST_F(InputTest, MethodLineDescribesTheSolution) {
    struct Case {
        input::solution_method_summary how;
        std::string line;
    };
    // Johansen gets no steps part even though {1} is given, and subintervals appear at 5 but not
    // at 1. The name keeps its case.
    const Case cases[] = {
        {{"JOHANSEN", 1, {1}, 1, false}, "[Solution method is JOHANSEN.]"},
        {{"euler", 1, {4}, 1, false}, "[Solution method is euler. Steps = 4.]"},
        {{"euler", 2, {4, 8}, 5, false}, "[Solution method is euler. Steps = 4,8. 5 subintervals.]"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> desc(2, std::string(79, ' '));
        int ndesc = 0;
        std::string errmes(70, ' ');
        input::kybas1_cmf.autohomosimtodo = 'r';
        input::vbdsce(2, ndesc, desc, c.how, errmes);
        ASSERT_EQ(ndesc, 2);
        EXPECT_EQ(base::trim_right(desc[0]), c.line);
        EXPECT_EQ(base::trim_right(desc[1]), "[Automated real homogeneity simulation.]");
    }
}

TEST_F(InputTest, LongCommandFileNameNeedsRoomForAllItsLines) {
    base::zvscmf(true);
    // The name has 146 + 4 = 150 characters. With "[CMF file: " (11) and "]" that makes 162, split
    // as 79 + 79 + 4 over three lines.
    base::zvbas1_variables.cmdfil = std::string(146, 'n') + ".cmf";
    const input::solution_method_summary how{"johansen", 1, {1}, 1, false};
    std::string errmes(70, ' ');
    std::vector<std::string> desc(4, std::string(79, ' '));
    int ndesc = 0;
    input::vbdsce(4, ndesc, desc, how, errmes);
    ASSERT_EQ(ndesc, 4);  // the method line and three name lines
    EXPECT_EQ(desc[1], "[CMF file: " + std::string(68, 'n'));
    EXPECT_EQ(desc[2], std::string(78, 'n') + ".");
    EXPECT_EQ(base::trim_right(desc[3]), "cmf]");
    // Starting at 1 of 3 leaves two places. The method line takes one, and the name, which needs
    // three, is left out whole instead of being cut.
    ndesc = 1;
    std::vector<std::string> small(3, std::string(79, ' '));
    input::vbdsce(3, ndesc, small, how, errmes);
    EXPECT_EQ(ndesc, 2);  // the method line only: no room for the name
}

TEST_F(InputTest, TypedDescriptionEndsAtTheEndLine) {
    // Text from the "!" on is dropped. "**end more" is kept as a line because something follows
    // the mark, while "**END" alone closes the input and is not stored.
    type("Shock to exports ! why\n**end more\n**END\n");
    const input::solution_method_summary how{"euler", 1, {2}, 1, false};
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        input::vbdsc(how, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(described(), ElementsAre("Shock to exports", "**end more", "[Solution method is euler. Steps = 2.]"));
    EXPECT_EQ(input::verbal_description.mmdesc, 3);
    EXPECT_THAT(o.out, HasSubstr(" Type in the description, one line at a time, and"));
}

TEST_F(InputTest, DescriptionMustBeGivenOnce) {
    store_of("NEQ = yes ;\n");
    const input::solution_method_summary how{"johansen", 1, {1}, 1, false};
    Outcome o = run([&] {
        std::string errmes(70, ' ');
        input::wqvdcf(input::zvcm, how, errmes);
    });
    EXPECT_EQ(o.message(), "E-no verbal description");
    EXPECT_THAT(o.out, HasSubstr(" Verbal description missing."));

    fresh();
    // Each statement is valid alone; the repetition stops the run, so neither text silently wins.
    store_of("verbal description = one ;\nverbal description = two ;\n");
    o = run([&] {
        std::string errmes(70, ' ');
        input::wqvdcf(input::zvcm, how, errmes);
    });
    EXPECT_EQ(o.message(), "E-Repeated verbal description");
}

}  // namespace
}  // namespace input_test
