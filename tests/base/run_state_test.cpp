/*
 * Puts the shared base::zvbas1_variables object into a state far from its starting one, resets it
 * and compares changed and unchanged fields with their starting values. A second test scans
 * base::compiler_codes for the name of this build.
 */
#include <gtest/gtest.h>

#include "base/run_state.h"

namespace {

TEST(RunState, StartsInTheStateARunExpectsAndResetsToIt) {
    base::zvbas1_variables_module& state = base::zvbas1_variables;
    state.reset();
    state.arithmeticproblemfatal = true;
    state.intarithproblem = true;
    state.pgnumotherwordscommandline = 3;
    // Index 2 is read again after the reset, so the container must still hold at least three
    // entries then, with this one blank.
    state.pgotherwordscommandline[2] = "-p1=10.5";
    state.compressma48a = "yes";
    state.totalcpuforcompressionsma48a = 2.5f;
    state.sparsehamaxfraction = 0.9f;
    state.reset();

    // Before the start routine arithmetic problems are not yet fatal, and with
    // no command-line words every count is 0 and the line is blank.
    EXPECT_FALSE(state.arithmeticproblemfatal);
    EXPECT_FALSE(state.intarithproblem);
    EXPECT_EQ(state.pgnumotherwordscommandline, 0);
    EXPECT_EQ(state.pgnuminfiles, 0);
    EXPECT_EQ(state.pgnumoutfiles, 0);
    EXPECT_TRUE(state.zvcommandline.empty());
    EXPECT_TRUE(state.pgotherwordscommandline[2].empty());

    // Settings that start with a value of their own.
    EXPECT_EQ(state.compressma48a, "no");
    EXPECT_EQ(state.increasemmnzratema48, "veryfast");
    EXPECT_EQ(state.kymnzworkfile, "zvxxx.w5k");
    EXPECT_EQ(state.writehav2char, "n");
    EXPECT_EQ(state.writehav3char, "y");
    EXPECT_TRUE(state.writesparseha);
    EXPECT_TRUE(state.checkwithzvarrpos);
    EXPECT_EQ(state.sparsehamaxfraction, 0.4f);
    EXPECT_EQ(state.totalcpuforcompressionsma48a, 0.0f);
}

TEST(RunState, CompilerNameOfThisBuildHasACode) {
    int matches = 0;
    for (const base::CompilerCode& cc : base::compiler_codes) {
        EXPECT_EQ(cc.name.size(), 6U);
        EXPECT_EQ(cc.code.size(), 2U);
        if (cc.name == "GFUnix") {
            EXPECT_EQ(cc.code, "GU");
            // Counting the hits, not just finding one, makes a missing entry (0) fail as well as a
            // duplicate one (2).
            ++matches;
        }
    }
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(base::this_build_compiler_name, "GFUnix");
}

}  // namespace
