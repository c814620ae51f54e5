// The element names of the fixed sets at start-up: they pass through the
// temporary EL2 file into the element store, and no run, finished or stopped,
// leaves that file behind or harms a file that happens to have its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::has;

// The names of the files with suffix ".el2" in the directory.
std::vector<std::string> el2_files(const fs::path& dir) {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (e.path().extension() == ".el2") out.push_back(e.path().filename().string());
    }
    return out;
}

// The shipped Johansen example, copied with the build's example data files
// into a directory of the test's own and run there.
class JohansenExample : public testing::Test {
protected:
    void SetUp() override {
        const fs::path examples = e2e::binary_dir() / "examples";
        ASSERT_TRUE(fs::exists(examples / "johansen.cmf")) << "build the target brantel_examples";
        ASSERT_EQ(e2e::copy_example_files(dir.path(), {".cmf", ".har"}), "") << "build the target brantel_examples";
    }
    test_support::program_result run() const {
        return test_support::run_program({e2e::built(), "-cmf", "johansen.cmf"}, dir.path().string());
    }
    test_support::temp_dir dir{"element-store"};
};

TEST_F(JohansenExample, GetsItsElementNamesAndLeavesNoEl2File) {
    const test_support::program_result r = run();
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, e2e::first_backsolve)) << r.out;
    EXPECT_FALSE(has(r.out, ".el2")) << r.out;  // the file is opened without an echo
    EXPECT_TRUE(el2_files(dir.path()).empty());
}

// A file with the name the Command file would give the EL2 file is not the
// run's: it is neither replaced nor in the way.
TEST_F(JohansenExample, AnExistingFileOfTheEl2NameIsLeftAsItWas) {
    dir.write("johansen.el2", "someone else's file\n");
    const test_support::program_result r = run();
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, e2e::first_backsolve)) << r.out;
    EXPECT_EQ(dir.read("johansen.el2"), "someone else's file\n");
    EXPECT_EQ(el2_files(dir.path()), std::vector<std::string>{"johansen.el2"});
}

class DamagedElementNames : public e2e::ProgramCopyTest {
protected:
    DamagedElementNames() : ProgramCopyTest("element-store-damaged") {}
};

// The run stops while the EL2 file is open (the short names of the fixed
// sets are missing from the table file); the stop deletes the file.
TEST_F(DamagedElementNames, ARunStoppedWhileTheEl2FileIsOpenLeavesNoEl2File) {
    const fs::path axt = dir.path() / "brantel_old.axt";
    std::string bytes;
    {
        std::ifstream in(axt, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = bytes.find("STEL");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find("STEL", at + 1), std::string::npos);
    bytes[at + 3] = 'X';
    std::ofstream(axt, std::ios::binary | std::ios::trunc) << bytes;

    const test_support::program_result r = run_cmf("sim.cmf", e2e::data_files + "method = johansen ;\n");
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "There is no header 'STEL' on the file.")) << r.out;
    EXPECT_TRUE(has(r.out, "brantel_old.axt")) << r.out;
    EXPECT_TRUE(el2_files(dir.path()).empty());
}

}  // namespace
