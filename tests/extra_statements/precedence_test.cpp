// Operator precedence and the push of an operator's cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/compiler/precedence.h"
#include "extra_statements/compiler/stacks.h"
#include "tests/extra_statements/compiler_fixture.h"

namespace {

using extra_statements::fhstack;
using run_capture::capture;

// Checks the operator table behind fhprec and the way fhpsop moves an operator's cells from a
// token array onto the stack. The first two tests need no stacks, since fhprec works from the name
// alone and either returns a number or stops the run. The last allocates the operator and cell
// stacks, sets their tops by hand and pushes twice, so its second push depends on the first.
class Precedence : public compiler_test::CompilerTest {};

TEST_F(Precedence, EveryOperatorHasItsNumber) {
    const std::vector<std::pair<std::string, int>> table = {
        {"^", 5},       {"RN", 10},     {"VN", 10},    {"RP", 20},    {"VP", 20},     {"*", 40},
        {"/", 40},      {"SM", 40},     {"R-", 60},    {"V-", 60},    {"R+", 70},     {"V+", 70},
        {"-+", 70},     {"++", 70},     {"LT", 72},    {"LE", 72},    {"EQ", 72},     {"NE", 72},
        {"GT", 72},     {"GE", 72},     {"NOT", 74},   {"AND", 76},   {"OR", 78},     {"ECE", 80},
        {"ESUM", 80},   {"EMAXS", 80},  {"EMINS", 80}, {"EPROD", 82}, {"RPROD", 88},  {"BCE", 90},
        {"RSUM", 90},   {"VSUM", 90},   {"VSU(", 90},  {"MAXS", 90},  {"MINS", 90},   {")", 100},
        {"(", 102},     {"ECOND", 105}, {"BCOND", 106}, {"EFARG", 111}, {"BFARG", 112}, {":=", 113},
        {"EALL", 120},  {"ALL", 130},   {"EEQ", 140},  {"EFM", 140},  {"EUD", 140},   {"BEQ", 150},
        {"BFM", 150},   {"BUD", 150},
    };
    std::string errmes;
    for (const auto& [op, number] : table) {
        EXPECT_EQ(extra_statements::fhprec(op, errmes), number) << op;
        // A name padded with blanks to six characters must give the same number as the bare name,
        // so trailing blanks do not count.
        EXPECT_EQ(extra_statements::fhprec(base::pad_to(op, 6), errmes), number) << op;
    }
}

TEST_F(Precedence, NamesOfNoLengthOrNotInTheTablesStop) {
    // Six letters, a leading blank and an empty name fail on length, while shorter names with no
    // exact entry fail as unknown. ESUMR shows that a known name with a letter added is not
    // accepted.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ABCDEF", "E-Length error for 'ABCDEF'"},
        {" +", "E-Length error for ' +    '"},  // the name's 6-character field
        {"", "E-Length error for '      '"},
        {"SUM", "E-Unknown operator: SUM"},
        {"UM", "E-Unknown operator: UM"},  // no match across two names
        {"ESUMR", "E-Unknown operator: ESUMR"},
    };
    std::string errmes;
    for (const auto& [op, message] : cases) {
        const auto out = capture([&] { extra_statements::fhprec(op, errmes); });
        compiler_test::expect_stop(out, message);
        run_capture::reset_run();
    }
}

TEST_F(Precedence, PushCopiesTheOperatorCellsAndRecordsTheirCount) {
    std::string errmes;
    extra_statements::fhaopk("p", 10, 10, errmes);
    extra_statements::fhaoek("p", 7, 7, errmes);
    // Five cells count as already stacked in a group of seven, so the two pushed next fill it
    // exactly.
    fhstack.tpoesk = 5;
    fhstack.tpopsk = 1;
    fhstack.opsk(1) = "RSUM  ";
    std::vector<std::string> cells(10, "    ");
    cells[6] = "XRSU";
    cells[7] = "*AB ";
    // Positions count from 1 and the end is exclusive: 7 to 9 takes cells[6] and cells[7]. They
    // land at 6 and 7, above the old top of 5, and the count 2 goes to operator 1, the current
    // top.
    extra_statements::fhpsop(0, 10, cells, 7, 9, errmes);
    EXPECT_EQ(fhstack.tpoesk, 7);
    EXPECT_EQ(fhstack.oelsk(1), 2);
    EXPECT_EQ(fhstack.oesk(6), "XRSU");
    EXPECT_EQ(fhstack.oesk(7), "*AB ");
    EXPECT_EQ(fhstack.mmoesk, 7);  // exactly full: no growth

    // One cell more grows the group to twice the needed top.
    cells[8] = "O+  ";
    // Position 9 alone is pushed, so the needed top is 7 + 1 = 8 and the capacity becomes 2 * 8 =
    // 16.
    extra_statements::fhpsop(0, 10, cells, 9, 10, errmes);
    EXPECT_EQ(fhstack.mmoesk, 16);
    EXPECT_EQ(fhstack.tpoesk, 8);
    EXPECT_EQ(fhstack.oesk(6), "XRSU");
    EXPECT_EQ(fhstack.oesk(8), "O+  ");

    // Cells outside the array stop the run.
    const auto out = capture([&] { extra_statements::fhpsop(0, 10, cells, 10, 12, errmes); });
    // The range 10 to 12 covers positions 10 and 11, and the array ends at 10.
    compiler_test::expect_stop(out, "E-Token position 11 outside 1 to 10");
}

}  // namespace
