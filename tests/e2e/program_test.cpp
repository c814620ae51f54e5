#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using test_support::run_program;

namespace {

TEST(Program, StopsWithClearErrorWhileDriverIsMissing) {
    test_support::temp_dir dir;
    auto run = run_program({e2e::built()}, dir.path().string());
    ASSERT_TRUE(run.started) << run.failure;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_FALSE((run.out + run.err).empty());
}

// The runner itself: arguments, working directory, standard input, both
// output streams and the exit status, with no shell in between.
TEST(RunProgram, PassesArgumentsDirectoryAndInput) {
    test_support::temp_dir dir;
    const fs::path input = dir.path() / "in put.txt";
    std::ofstream(input) << "line one\nline two\n";

    auto cat = run_program({"/bin/cat"}, dir.path().string(), input.string());
    ASSERT_TRUE(cat.exited) << cat.failure;
    EXPECT_EQ(cat.exit_status, 0);
    EXPECT_EQ(cat.out, "line one\nline two\n");

    // A name with blanks and shell characters reaches the program as one word.
    auto named = run_program({"/bin/cat", "in put.txt", "$(missing);*"}, dir.path().string());
    ASSERT_TRUE(named.exited) << named.failure;
    EXPECT_EQ(named.exit_status, 1);
    EXPECT_EQ(named.out, "line one\nline two\n");
    EXPECT_NE(named.err.find("$(missing);*"), std::string::npos);

    auto pwd = run_program({"/bin/pwd"}, dir.path().string());
    EXPECT_EQ(pwd.out, fs::canonical(dir.path()).string() + "\n");

    auto missing = run_program({(dir.path() / "no-such-program").string()});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.failure.empty());
}

}  // namespace
