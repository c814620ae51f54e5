// The compiler's stack groups and function stacks: allocation, growth keeping
// the entries, the refusals, and the checked access to their entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extra_statements/compiler/function_stacks.h"
#include "extra_statements/compiler/stacks.h"
#include "tests/extra_statements/compiler_fixture.h"

namespace {

using extra_statements::fhjwim;
using extra_statements::fhstack;
using run_capture::capture;

// Exercises the allocation routines of the compiler's stacks, which all take an action, two sizes
// and an error message. One test drives every routine in a table through the same sequence of
// allocation, growth and refusals. The others look closer at three groups, checking that old
// entries survive growth and new ones start blank or zero, and that stack_entry stops the run on a
// position outside the stack.
class CompilerStacks : public compiler_test::CompilerTest {};

using grow_routine = void (*)(std::string_view, int, int, std::string_view);

struct group_case {
    const char* name;
    grow_routine grow;
    // A function rather than a number, because the capacity changes with every call of grow and
    // has to be read afresh after it.
    std::function<int()> capacity;
};

// Every grow routine with the capacity it sets.
std::vector<group_case> all_groups() {
    namespace es = extra_statements;
    // The names must match the routines exactly, since they are compared with the routine name in
    // the error output as well as shown on failure.
    return {
        {"FHAOPK", es::fhaopk, [] { return fhstack.mmopsk; }},
        {"FHAOEK", es::fhaoek, [] { return fhstack.mmoesk; }},
        {"FHAVEK", es::fhavek, [] { return fhstack.mmvesk; }},
        {"FHAVTK", es::fhavtk, [] { return fhstack.mmvtsk; }},
        {"FHAMOK", es::fhamok, [] { return fhstack.mmmosk; }},
        {"FHAINK", es::fhaink, [] { return fhstack.mminsk; }},
        {"FHANCK", es::fhanck, [] { return fhstack.mmncsk; }},
        {"FHAXVK", es::fhaxvk, [] { return fhstack.mxvesk; }},
        {"FHAVNK", es::fhavnk, [] { return fhstack.mmvnsk; }},
        {"FHALBK", es::fhalbk, [] { return fhstack.mmlbsk; }},
        {"FHAGOP", es::fhagop, [] { return fhjwim.mmjwop; }},
        {"FHAGIN", es::fhagin, [] { return fhjwim.mmjwin; }},
        {"FHAGIC", es::fhagic, [] { return fhjwim.mmjwic; }},
        {"FHAGRC", es::fhagrc, [] { return fhjwim.mmjwrc; }},
        {"FHAGSK", es::fhagsk, [] { return fhjwim.mmjwsk; }},
        {"FHAFSK", es::fhafsk, [] { return fhjwim.mmfsk; }},
        {"FHAFXK", es::fhafxk, [] { return fhjwim.mmfxsk; }},
        {"FHAFSKFHRWOF", es::fhafskfhrwof, [] { return fhjwim.mmfskfhrwof; }},
    };
}

TEST_F(CompilerStacks, EveryGroupIsAllocatedOnceGrownAndRefusesWrongActions) {
    for (const auto& g : all_groups()) {
        // The groups live in the globals fhstack and fhjwim, so each pass must begin with nothing
        // allocated, or the growth below would succeed.
        compiler_test::reset_all();
        run_capture::reset_run();
        // Growing a group never allocated is a release failure.
        auto out = capture([&] { g.grow("d", 20, 20, "E-grow message"); });
        // Guards the dereferences of out.end that follow. A failed ASSERT leaves the whole test,
        // so later groups are then not tried.
        ASSERT_TRUE(out.end) << g.name;
        EXPECT_EQ(out.end->message, "E-Trying to deallocate something not allocated") << g.name;
        EXPECT_EQ(out.end->exit_code, 4) << g.name;
        EXPECT_TRUE(compiler_test::shows(out, "(IOSTAT value is 1.)")) << g.name;

        run_capture::reset_run();
        out = capture([&] { g.grow("p  ", 0, 0, "E-m"); });  // trailing blanks are allowed
        ASSERT_FALSE(out.end) << g.name;
        // A capacity of zero still counts as allocated, which is what lets the growth after it
        // succeed where the first one failed.
        EXPECT_EQ(g.capacity(), 0) << g.name;
        out = capture([&] { g.grow("d", 8, 4, "E-m"); });
        ASSERT_FALSE(out.end) << g.name;
        // The capacity follows the second argument, 8, and not the third, 4.
        EXPECT_EQ(g.capacity(), 8) << g.name;

        // A second allocation is an allocation failure.
        out = capture([&] { g.grow("p", 5, 5, "E-second"); });
        ASSERT_TRUE(out.end) << g.name;
        // Here the caller's own message is reported, unlike the failed release above, which
        // ignored it.
        EXPECT_EQ(out.end->message, "E-second") << g.name;
        EXPECT_TRUE(compiler_test::shows(out, "(IOSTAT value is 5014.)")) << g.name;
        EXPECT_TRUE(compiler_test::shows(out, "(ERROR RETURN FROM ROUTINE:" + std::string(g.name) + ")"))
            << g.name;

        run_capture::reset_run();
        out = capture([&] { g.grow("x", 5, 5, "E-m"); });
        compiler_test::expect_stop(out, "E-Unexpected ACTION");
        run_capture::reset_run();
        // Only trailing blanks are forgiven: an action that merely begins with a valid letter is
        // refused.
        out = capture([&] { g.grow("dd", 5, 5, "E-m"); });
        compiler_test::expect_stop(out, "E-Unexpected ACTION");
    }
}

TEST_F(CompilerStacks, GrowingTheValueStackKeepsItsCells) {
    extra_statements::fhavek("p", 10, 10, "E-m");
    // The last digit keeps each cell at four characters: entry 1 is "C1  " and entry 10 is "C0  ".
    // All ten differ, so a shifted copy would show.
    for (int i = 1; i <= 10; ++i) fhstack.vesk(i) = "C" + std::to_string(i % 10) + "  ";
    extra_statements::fhavek("d", 20, 11, "E-m");
    EXPECT_EQ(fhstack.mmvesk, 20);
    ASSERT_EQ(fhstack.vesk.size(), 20);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(fhstack.vesk(i), "C" + std::to_string(i % 10) + "  ");
    for (int i = 11; i <= 20; ++i) EXPECT_EQ(fhstack.vesk(i), "    ");
}

TEST_F(CompilerStacks, OperatorGroupHasTwoEntriesOfRpopskPerOperator) {
    extra_statements::fhaopk("p", 4, 4, "E-m");
    // Four operators need 2 * 4 = 8 entries, so this array has to be copied and sized at twice the
    // length of its neighbours.
    ASSERT_EQ(fhstack.rpopsk.size(), 8);
    for (int i = 1; i <= 8; ++i) fhstack.rpopsk(i) = i;
    fhstack.opsk(4) = "BFM   ";
    fhstack.oelsk(4) = 1;
    extra_statements::fhaopk("d", 8, 8, "E-m");
    EXPECT_EQ(fhstack.mmopsk, 8);
    ASSERT_EQ(fhstack.rpopsk.size(), 16);
    // Copying only as many entries as there are operators would lose 5 to 8.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(fhstack.rpopsk(i), i);
    EXPECT_EQ(fhstack.rpopsk(9), 0);
    EXPECT_EQ(fhstack.opsk(4), "BFM   ");
    EXPECT_EQ(fhstack.opsk(5), "      ");
    EXPECT_EQ(fhstack.oelsk(4), 1);
    EXPECT_EQ(fhstack.oelsk.size(), 8);
    EXPECT_EQ(fhstack.opbrsk.size(), 8);
}

TEST_F(CompilerStacks, FunctionStackOfFhrwofKeepsItsEntries) {
    extra_statements::fhafskfhrwof("p", 100, 100, "E-m");
    fhjwim.fnskfhrwof(1) = "LOGE        ";
    fhjwim.fnnaskfhrwof(1) = 1;
    fhjwim.fnvtskfhrwof(1) = 'r';
    // Grows the group from 100 to 3 * 100 + 3 = 303 entries.
    extra_statements::fhafskfhrwof("d", 3 * 100 + 3, 3 * 100 + 3, "E-m");
    EXPECT_EQ(fhjwim.mmfskfhrwof, 303);
    EXPECT_EQ(fhjwim.fnskfhrwof(1), "LOGE        ");
    EXPECT_EQ(fhjwim.fnnaskfhrwof(1), 1);
    EXPECT_EQ(fhjwim.fnvtskfhrwof(1), 'r');
    EXPECT_EQ(fhjwim.fnskfhrwof(2), std::string(12, ' '));
    // The top was 0 throughout, yet entry 1 survived, so growth does not limit its copy to the
    // entries below the top.
    EXPECT_EQ(fhjwim.tpfskfhrwof, 0);
}

TEST_F(CompilerStacks, EntriesOutsideAStackStopTheRun) {
    extra_statements::fhavek("p", 3, 3, "E-m");
    // Positions 4 and 0 lie just past either end of a stack of three, which pins both bounds of
    // the check.
    auto out = capture([] { extra_statements::stack_entry(fhstack.vesk, 4, "FHRWOV2", "value-token stack"); });
    compiler_test::expect_stop(out, "E-Position 4 outside the value-token stack (1 to 3)");
    run_capture::reset_run();
    out = capture([] { extra_statements::stack_entry(fhstack.vesk, 0, "FHRWOV2", "value-token stack"); });
    compiler_test::expect_stop(out, "E-Position 0 outside the value-token stack (1 to 3)");
    // Comparing addresses shows that the entry itself is returned and not a copy, so a caller can
    // write through it.
    EXPECT_EQ(&extra_statements::stack_entry(fhstack.vesk, 3, "FHRWOV2", "value-token stack"), &fhstack.vesk(3));
}

}  // namespace
