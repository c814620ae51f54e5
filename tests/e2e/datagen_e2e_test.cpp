// The generator of the synthetic data, brantel_datagen, as a user runs it:
// its help, the names it takes for a file to write as text, and its refusals
// of a bad command line, each with the exit status and what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace datagen_e2e {

using e2e::has;

const std::string description = std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

test_support::program_result datagen(const std::vector<std::string>& words) {
    std::vector<std::string> args = {e2e::built("brantel_datagen")};
    args.insert(args.end(), words.begin(), words.end());
    return test_support::run_program(args);
}

// --help, wherever it stands, prints the usage and a line on each option to
// standard output and ends 0 without writing any file.
TEST(DatagenE2E, HelpSaysWhatEachOptionDoesAndEndsZero) {
    test_support::temp_dir dir{"datagen-help"};
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, {description, dir / "out", "--cells", "200", "--help"}}) {
        SCOPED_TRACE(words.back());
        const test_support::program_result r = datagen(words);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_TRUE(has(r.out, "usage: brantel_datagen <model description> <output directory>")) << r.out;
        for (const char* line : {"  <model description>  ", "  <output directory>   ", "  --cells N            ",
                                 "  --markets M          ", "  --text FILE          ", "  --help               "}) {
            EXPECT_TRUE(has(r.out, line)) << line;
        }
        EXPECT_TRUE(has(r.out, "default 102")) << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
}

// A file to write as text is named by its logical name or by the name of the
// text file it becomes, in any case: each gives the same text data file.
TEST(DatagenE2E, TextTakesTheLogicalNameOrTheTextFileName) {
    test_support::temp_dir dir{"datagen-text"};
    std::string first;
    for (const char* name : {"BASEDATA", "basedata.txt", "BaseData.TXT", "basedata"}) {
        SCOPED_TRACE(name);
        const std::string out = dir / name;
        const test_support::program_result r = datagen({description, out, "--text", name});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_TRUE(has(r.out, "basedata.txt: 25 headers")) << r.out;
        const std::string text = read_file(out + "/basedata.txt");
        EXPECT_TRUE(has(text, " 102 2 real row_order header \"C003\" longname \"QLANDgl\" ;")) << text.substr(0, 400);
        if (first.empty()) first = text;
        EXPECT_EQ(text, first);
        EXPECT_FALSE(std::filesystem::exists(out + "/params.txt"));
    }
}

// A bad command line ends 1 with a line that says what is wrong (and, for
// the words themselves, the usage) on standard error, and writes no file.
TEST(DatagenE2E, BadCommandLinesSayWhatIsWrongAndWriteNothing) {
    test_support::temp_dir dir{"datagen-bad"};
    const std::string out = dir / "out";
    struct Case {
        std::vector<std::string> words;
        std::string message;
        bool usage;
    };
    const std::vector<Case> cases = {
        {{}, "brantel_datagen: a model description and an output directory are needed", true},
        {{description, out, "--size", "3"}, "brantel_datagen: unknown option \"--size\"", true},
        {{description, out, "--text"}, "brantel_datagen: --text needs a value", true},
        {{description, out, "--cells", "many"}, "brantel_datagen: --cells needs a positive whole number, not \"many\"",
         false},
        {{description, out, "--text", "basedata.tx"},
         "brantel_datagen: no logical file basedata.tx to write as text: give a logical file's name or the name of "
         "its text data file, one of BASEDATA (basedata.txt), PARAMS (params.txt)",
         false},
        {{description, out, "--text", "sets.txt"},
         "brantel_datagen: file SETS holds the elements of set GCELL, which a text data file cannot give", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const test_support::program_result r = datagen(c.words);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_TRUE(has(r.err, c.message + "\n")) << r.err;
        EXPECT_EQ(has(r.err, "usage: brantel_datagen"), c.usage) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace datagen_e2e
