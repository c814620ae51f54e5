/*
 * Checks how the platform calls report on the process and its machine: program path, current
 * directory, environment, file existence, sleeping and system facts. Results come back mostly
 * through reference arguments, so many tests preset these to the opposite of the expected answer,
 * and a call that leaves one untouched fails. The environment, the working directory and the
 * sleeper belong to the whole process, so the tests that change them put them back or unset their
 * variables before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(ProgramPath, IsThisTestProgramAndFailsWhenTooShort) {
    std::string name;
    bool full = false, relative = true;
    platform::zvgetprogrampathname(name, full, relative);
    ASSERT_TRUE(full);
    EXPECT_FALSE(relative);
    EXPECT_TRUE(fs::path(name).is_absolute());
    EXPECT_EQ(fs::path(name).filename(), "test_platform");
    EXPECT_TRUE(fs::is_regular_file(name));

    // One character less than the path needs: the call must clear the name it filled before, not
    // leave a cut-off path.
    platform::zvgetprogrampathname(name, full, relative, name.size() - 1);
    EXPECT_FALSE(full);
    EXPECT_TRUE(name.empty());
}

TEST(CurrentDirectory, FollowsTheProcess) {
    test_support::temp_dir dir;
    fs::path before = fs::current_path();
    fs::current_path(dir.path());
    std::string name;
    bool found = false;
    platform::zvgetcurrentdirectory(name, found);
    std::string short_name = "x";
    bool short_found = true;
    // A limit of 3 is too short for the temporary folder's path, so the preset "x" and true must
    // both be replaced.
    platform::zvgetcurrentdirectory(short_name, short_found, 3);
    // Goes back before the first ASSERT, which would leave the test on failure with the process
    // still inside a folder about to be removed.
    fs::current_path(before);

    ASSERT_TRUE(found);
    // The system reports the working directory with symbolic links resolved, so the folder's path
    // has to be resolved too before comparing.
    EXPECT_EQ(fs::path(name), fs::canonical(dir.path()));
    EXPECT_FALSE(short_found);
    EXPECT_TRUE(short_name.empty());
}

TEST(Environment, UnsetEmptyFittingAndTooLong) {
    ::setenv("ZVJOBS_TEST_EMPTY", "", 1);
    ::setenv("ZVJOBS_TEST_VALUE", "/opt/zv", 1);
    ::unsetenv("ZVJOBS_TEST_UNSET");
    struct Case { const char* name; std::size_t out_length; bool found; const char* value; int length; };
    // Unset, empty and all-blank names count as found and give one blank with length 1. The limit
    // is inclusive: "/opt/zv" has 7 characters, so 7 fits, while 6 gives not found, "?" and length
    // 1.
    const Case cases[] = {
        {"ZVJOBS_TEST_UNSET", 512, true, " ", 1},
        {"ZVJOBS_TEST_EMPTY", 512, true, " ", 1},
        {"ZVJOBS_TEST_VALUE", 512, true, "/opt/zv", 7},
        {"ZVJOBS_TEST_VALUE   ", 512, true, "/opt/zv", 7},  // trailing blanks of the name ignored
        {"ZVJOBS_TEST_VALUE", 7, true, "/opt/zv", 7},
        {"ZVJOBS_TEST_VALUE", 6, false, "?", 1},
        {"   ", 512, true, " ", 1},
    };
    for (const Case& c : cases) {
        std::string value = "junk";
        std::int32_t length = -1;
        bool found = !c.found;
        platform::zvgetenvwin32(c.name, value, length, found, c.out_length);
        EXPECT_EQ(found, c.found) << c.name << " " << c.out_length;
        EXPECT_EQ(value, c.value) << c.name << " " << c.out_length;
        EXPECT_EQ(length, c.length) << c.name << " " << c.out_length;
    }
    ::unsetenv("ZVJOBS_TEST_EMPTY");
    ::unsetenv("ZVJOBS_TEST_VALUE");
}

TEST(Environment, SetValuesAreReadBackAndBadNamesRefused) {
    struct Case { std::string name; std::string value; bool set; };
    // The explicit lengths 11 and 3 keep the NUL inside the string; a plain literal would end at
    // it and look like a valid name or value.
    const Case cases[] = {
        {"ZVJOBS_TEST_SET", "/tmp/work dir", true},
        {"ZVJOBS_TEST_SET  ", "again", true},  // trailing blanks of the name ignored
        {"ZVJOBS_TEST_SET", "", true},
        {"   ", "x", false},
        {"ZVJOBS=TEST", "x", false},
        {std::string("ZVJOBS\0TEST", 11), "x", false},
        {"ZVJOBS_TEST_SET", std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::set_environment_variable(c.name, c.value), c.set) << c.name;
        // Refused rows have no value to read back.
        if (!c.set) continue;
        const char* now = std::getenv("ZVJOBS_TEST_SET");
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(std::string(now), c.value) << c.name;
    }
    // The last accepted row stored an empty value, and the refused rows after it must not have
    // altered it. Empty is still set, so getenv gives "" here and null only after the unset.
    EXPECT_EQ(std::string(std::getenv("ZVJOBS_TEST_SET")), "");
    EXPECT_TRUE(platform::unset_environment_variable("ZVJOBS_TEST_SET  "));
    EXPECT_EQ(std::getenv("ZVJOBS_TEST_SET"), nullptr);
    EXPECT_TRUE(platform::unset_environment_variable("ZVJOBS_TEST_SET"));  // already unset
    EXPECT_FALSE(platform::unset_environment_variable("ZVJOBS=TEST"));
    EXPECT_FALSE(platform::unset_environment_variable("   "));
}

TEST(Existence, FilesAndDirectoriesAreTold) {
    test_support::temp_dir dir;
    const std::string file = (dir.path() / "data.har").string();
    std::ofstream(file) << "x";
    const std::string sub = (dir.path() / "sub").string();
    fs::create_directory(sub);
    struct Case { std::string name; bool file_exists; bool dir_exists; };
    // Trailing blanks are ignored, and a path of the wrong kind counts as not existing. In the
    // last row the text before the NUL names a real file, so a check that stopped at the NUL would
    // wrongly find it.
    const std::vector<Case> cases = {
        {file, true, false},
        {file + "   ", true, false},
        {sub, false, true},
        {sub + " ", false, true},
        {(dir.path() / "missing").string(), false, false},
        {"", false, false},
        {std::string(file) + std::string(1, '\0') + "x", false, false},
    };
    for (const Case& c : cases) {
        bool know = false, exists = !c.file_exists;
        std::string errmes = "unchanged";
        platform::zvfileexists(c.name, know, exists, errmes);
        // A missing path is still a known answer, so the error text stays as it was.
        EXPECT_TRUE(know);
        EXPECT_EQ(exists, c.file_exists) << c.name;
        know = false;
        exists = !c.dir_exists;
        platform::zvdirexists(c.name, know, exists, errmes);
        EXPECT_TRUE(know);
        EXPECT_EQ(exists, c.dir_exists) << c.name;
        EXPECT_EQ(errmes, "unchanged");
    }
}

TEST(Sleep, RoundsToWholeSecondsThroughTheSleeper) {
    std::vector<std::int32_t> slept;
    platform::sleeper previous = platform::set_sleeper([&](std::int32_t s) { slept.push_back(s); });
    const std::int32_t milliseconds[] = {100, 1000, 1499, 1500, 2000, 2499, 2500, 0, -1500, 15, 20};
    // Halves round up, as 1500 gives 2 and 2500 gives 3, and the result is never below 1 second,
    // even for 0 or -1500.
    const std::vector<std::int32_t> expected = {1, 1, 1, 2, 2, 2, 3, 1, 1, 1, 1};
    for (std::int32_t ms : milliseconds) platform::zvsleep(ms);
    // The lambda refers to the local vector, so it must be replaced before the test returns.
    platform::set_sleeper(previous);
    EXPECT_EQ(slept, expected);
}

TEST(SystemFacts, CaptionProcessorsAndMemory) {
    std::string caption = platform::zvosversionwmic();
    EXPECT_FALSE(caption.empty());
    EXPECT_LE(caption.size(), 128u);
    EXPECT_NE(caption, "Unknwon/ Error retrieving info");

    EXPECT_GE(platform::getnumlogicalproc(), 1);

    platform::t_memorystatus mem;
    platform::mem_stat(mem);
    EXPECT_GT(mem.dwtotalphys, 0u);
    EXPECT_LE(mem.dwavailphys, mem.dwtotalphys);
    EXPECT_LE(mem.dwmemoryload, 100u);
    // Equality is allowed, so a total that adds nothing to physical memory passes.
    EXPECT_GE(mem.dwtotalpagefile, mem.dwtotalphys);

    std::int32_t ram = 0;
    platform::zvgetphysicalram(ram);
    EXPECT_GT(ram, 0);
}

}  // namespace
