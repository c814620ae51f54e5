// Names that a run cannot use, refused before the run makes anything of
// them, and the names next to them that it can use: two new files of
// different kinds under one name, a Command-file or Solution-file stem too
// long for a name the run derives from it, a directory for temporary files
// (TEMP) that is too long or does not exist, and a file name that is blank
// once its quotes come off. Each case runs a shipped example of the Brantel
// model, edited, in a folder of its own, and checks what the user sees (the
// lines and the exit status), which files are there afterwards, and that
// every file the run was given is byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace name_checks_e2e_test {

namespace fs = std::filesystem;

using e2e::flowed;
using e2e::has;

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What TEMP is for the run.
enum class temp_dir_kind {
    unset,   // not set: /tmp
    made,    // a folder of temp_length characters, made for the run
    absent,  // a folder of temp_length characters that does not exist
};

struct name_case {
    const char* name;
    const char* example;  // the shipped Command file the case starts from
    // The Command file's name for the run: the example's when empty, else
    // this stem (of stem_length characters when it is given) with ".cmf".
    std::string cmf_stem;
    std::size_t stem_length;
    std::function<void(std::string&)> edit;  // of the Command file's text
    temp_dir_kind temp;
    std::size_t temp_length;
    int exit_status;
    std::vector<std::string> lines;  // in the output, blanks and line ends flowed
    std::vector<std::string> never;  // nowhere in the output
    std::vector<std::string> absent;   // files not there afterwards
    std::vector<std::string> present;  // files there afterwards, not empty
    std::vector<std::pair<std::string, std::string>> holds = {};  // a file and a text it holds
};

// text with its one line `from` made `to`.
std::function<void(std::string&)> replaced(std::string from, std::string to) {
    return [from, to](std::string& text) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
}

const std::string xtxt = "xfile (new, text) XTXT \"extras_more.txt\" ;";
const std::string results = "file RESULTS = johansen_results.har ;";
const std::string extras_results = "file RESULTS = extras_results.har ;";
const std::string extras_tables = "file TABLES = extras_tables.csv ;";

// Lines that a refusal at the start of a run must not be mistaken for.
const std::vector<std::string> misleading_temp = {"Unable to find a suitable name", "converting binary file",
                                                  "Servant work directory name too long"};

const std::vector<name_case> cases = {
    // ---- two new files under one name
    {"AHeaderArrayAndATextExtraFileUnderOneName", "extras.cmf", "", 0,
     replaced(xtxt, "xfile (new, text) XTXT \"extras_more.har\" ;"), temp_dir_kind::unset, 0, 1,
     {"%% The new Header Array file with logical name 'XHAR' and the new text file with logical name 'XTXT' are "
      "given the same file 'extras_more.har'.",
      "xfile (new) XHAR \"extras_more.har\" ;", "xfile (new, text) XTXT \"extras_more.har\" ;",
      "A Header Array file and a text file cannot share one file.",
      "(E-Header Array and text file given the same name)"},
     {"extras_more.har'.)", "Not a header array file"},
     {"extras_more.har", "extras.sl4"},
     {}},
    {"AModelsHeaderArrayFileAndATextExtraFileUnderOneName", "extras.cmf", "", 0,
     replaced(xtxt, "xfile (new, text) XTXT \"extras_results.har\" ;"), temp_dir_kind::unset, 0, 1,
     {"%% The new Header Array file with logical name 'RESULTS' and the new text file with logical name 'XTXT' "
      "are given the same file 'extras_results.har'.",
      extras_results, "xfile (new, text) XTXT \"extras_results.har\" ;",
      "(E-Header Array and text file given the same name)"},
     {"extras_results.har'.)"},
     {"extras_results.har", "extras_more.har", "extras.sl4"},
     {}},
    // Two new text files may share a file, as before: the run ends well
    // and the file holds what both wrote.
    {"TwoNewTextFilesUnderOneName", "extras.cmf", "", 0,
     [](std::string& text) {
         replaced(extras_tables, "file TABLES = extras_shared.txt ;")(text);
         replaced(xtxt, "xfile (new, text) XTXT \"extras_shared.txt\" ;")(text);
     },
     temp_dir_kind::unset, 0, 0,
     {e2e::run_completed},
     {"cannot share one file"},
     {"extras_tables.csv", "extras_more.txt"},
     {"extras_shared.txt", "extras.sl4", "extras_more.har"},
     {{"extras_shared.txt", "! Table with 4 columns of values"},
      {"extras_shared.txt", "! Values of PCROPr(SOMEREG) - a real array of size 4"}}},

    // ---- stems too long for a derived name: 234 characters and ".cmf"
    // make a Command file name of 238 characters, within the 255 that a
    // name may hold, but the Assert Fail file needs 234 + 22 = 256.
    {"ACommandFileStemTooLongForTheAssertFailFile", "johansen.cmf", "c", 234, {}, temp_dir_kind::unset, 0, 1,
     {"%% The Assert Fail file of this run is named after the Command file's name, as the Solution file is:",
      "-assert-arith-fail.har\", but its name within its folder would have 256 bytes, and a file's name may have "
      "at most 255.",
      "Please give the Command file a shorter name, or name the Solution file (\"solution file = <file_name> ;\"), "
      "and rerun this.",
      "(E-Derived file name too long: Assert Fail file)"},
     {"Unable to open Assert Fail file"},
     {"johansen_results.har", "johansen_basedata.har"},
     {}},
    // One character less and every derived name fits: the run ends well
    // (with a Display file of a short name of its own: a Display file's
    // name goes into its lines, which take 125 characters).
    {"ACommandFileStemThatFitsEveryDerivedName", "johansen.cmf", "c", 233,
     replaced("method = johansen ;", "method = johansen ;\ndisplay file = short.dis ;"), temp_dir_kind::unset, 0, 0,
     {e2e::run_completed},
     {"Derived file name too long"},
     {},
     {"johansen_results.har"}},
    {"ASolutionFileStemTooLongForTheAssertFailFile", "johansen.cmf", "", 0,
     replaced(results, results + "\nsolution file = " + std::string(240, 's') + " ;"), temp_dir_kind::unset, 0, 1,
     {"%% The Assert Fail file of this run is named after the Solution file's name: \"",
      "but its name within its folder would have 262 bytes, and a file's name may have at most 255.",
      "Please give the Solution file a shorter name and rerun this.",
      "(E-Derived file name too long: Assert Fail file)"},
     {"Unable to open Assert Fail file"},
     {std::string(240, 's') + ".sl4", "johansen_results.har"},
     {}},

    // ---- the directory for temporary files: a run without servants makes
    // there only its temporary copies ("zv", 19 characters and a suffix of
    // 4), which leave room for a TEMP of 486 characters; a run with servants
    // makes their work directories there, which leave room for 468.
    {"ATempDirectoryOneCharacterTooLong", "johansen.cmf", "", 0, {}, temp_dir_kind::made, 487, 1,
     {"%% The name of the directory for temporary files, the environment variable TEMP, is longer than 486 "
      "characters, the most that this program takes: the names of the files it makes there need the rest of "
      "the 512 characters of a full file name.",
      "(E-Environment value too long)"},
     misleading_temp,
     {"johansen.sl4", "johansen_results.har"},
     {}},
    {"ATempDirectoryAtTheLimitWithoutServants", "johansen.cmf", "", 0, {}, temp_dir_kind::made, 486, 0,
     {e2e::run_completed},
     misleading_temp,
     {},
     {"johansen.sl4", "johansen_results.har"}},
    {"ATempDirectoryLongerThanTheEnvironmentBuffer", "johansen.cmf", "", 0, {}, temp_dir_kind::made, 520, 1,
     {"is longer than 486 characters, the most that this program takes", "(E-Environment value too long)"},
     misleading_temp,
     {"johansen.sl4"},
     {}},
    {"ATempDirectoryThatDoesNotExist", "johansen.cmf", "", 0, {}, temp_dir_kind::absent, 60, 1,
     {"%% The directory for temporary files, the environment variable TEMP, is '",
      "', which does not exist.", "(E-Directory for temporary files (TEMP) does not exist)"},
     misleading_temp,
     {"johansen.sl4"},
     {}},
    // A run with servants is refused one character beyond its limit, before
    // it makes a work directory; at the limit it ends well.
    {"ATempDirectoryOneCharacterTooLongWithServants", "gragg.cmf", "", 0,
     replaced("method = gragg ;", "method = gragg ;\nservants = 2 ;"), temp_dir_kind::made, 469, 1,
     {"(Will be a master program with 2 servants.)",
      "%% The name of the directory for temporary files, the environment variable TEMP, is longer than 468 "
      "characters, the most that a run with servants takes: the work directories of its servants there need "
      "the rest of the 512 characters of a full file name.",
      "(E-Environment value too long)"},
     misleading_temp,
     {"gragg.sl4"},
     {}},
    {"ATempDirectoryAtTheLimitWithServants", "gragg.cmf", "", 0,
     replaced("method = gragg ;", "method = gragg ;\nservants = 2 ;"), temp_dir_kind::made, 468, 0,
     {"(Will be a master program with 2 servants.)", e2e::run_completed},
     misleading_temp,
     {},
     {"gragg.sl4"}},

    // ---- a blank name
    {"AFileNameOfTwoQuotes", "johansen.cmf", "", 0, replaced(results, "file RESULTS = \"\" ;"), temp_dir_kind::unset,
     0, 1,
     {"%% The file name \"\" is blank once its quotes are removed.", "(E-Blank file name)"},
     {"Opened new header file"},
     {"\"\"", "johansen.sl4"},
     {}},
    {"AFileNameOfBlanksInQuotes", "johansen.cmf", "", 0, replaced(results, "file RESULTS = \"   \" ;"),
     temp_dir_kind::unset, 0, 1,
     {"%% The file name \" \" is blank once its quotes are removed.", "(E-Blank file name)"},
     {"Opened new header file"},
     {"johansen.sl4"},
     {}},
};

void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }

// A folder name of exactly `length` characters below `under`.
std::string folder_of_length(const fs::path& under, std::size_t length) {
    std::string path = (under / "t").string();
    while (path.size() < length) {
        const std::size_t left = length - path.size();
        if (left == 1) {
            path += 'x';
        } else {
            path += "/" + std::string(std::min<std::size_t>(left - 1, 200), 'd');
        }
    }
    return path;
}

class NameChecks : public testing::TestWithParam<name_case> {};

TEST_P(NameChecks, RefusedBeforeAnythingIsMadeOrRunToTheEnd) {
    const name_case& c = GetParam();
    test_support::temp_dir dir("name-checks");
    const fs::path examples = e2e::binary_dir() / "examples";
    ASSERT_TRUE(fs::exists(examples / c.example)) << "build the target brantel_examples";
    ASSERT_EQ(e2e::copy_example_files(dir.path(), {".cmf", ".har"}), "") << "build the target brantel_examples";
    std::string cmf = c.example;
    if (!c.cmf_stem.empty()) {
        cmf = std::string(c.stem_length, c.cmf_stem[0]) + ".cmf";
        fs::rename(dir.path() / c.example, dir.path() / cmf);
    }
    if (c.edit) {
        std::string text = dir.read(cmf);
        c.edit(text);
        if (HasFatalFailure()) return;
        dir.write(cmf, text);
    }

    // TEMP's folder is made under /tmp, whose name is short, so that a name
    // of the case's length can be formed whatever TMPDIR is.
    const test_support::temp_dir temp_base("nc", "/tmp");
    std::string temp;
    if (c.temp != temp_dir_kind::unset) {
        temp = folder_of_length(fs::canonical(temp_base.path()), c.temp_length);
        ASSERT_EQ(temp.size(), c.temp_length) << "the test's folder is too long for this case";
        if (c.temp == temp_dir_kind::made) fs::create_directories(temp);
    }
    // Every file the run is given, as it was.
    std::map<fs::path, std::string> given;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
        if (e.is_regular_file()) given[e.path().filename()] = bytes_of(e.path());
    }

    test_support::program_result run;
    {
        // The test's own scratch files stay where they were: TMPDIR comes
        // before TEMP when the test looks for its temporary directory.
        const test_support::scoped_env tmpdir("TMPDIR", fs::temp_directory_path().string());
        std::optional<test_support::scoped_env> env;
        if (c.temp != temp_dir_kind::unset) env.emplace("TEMP", temp);
        run = test_support::run_program({e2e::built(), "-cmf", cmf}, dir.path().string());
    }
    ASSERT_TRUE(run.exited) << run.failure << " signal " << run.signal << "\n" << run.out;
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out;
    const std::string out = flowed(run.out);
    for (const std::string& line : c.lines) EXPECT_TRUE(has(out, line)) << line << "\n" << run.out;
    for (const std::string& line : c.never) EXPECT_FALSE(has(out, line)) << line << "\n" << run.out;
    for (const std::string& file : c.absent) EXPECT_FALSE(fs::exists(dir.path() / file)) << file;
    for (const std::string& file : c.present) {
        EXPECT_TRUE(fs::exists(dir.path() / file)) << file;
        if (fs::exists(dir.path() / file)) {
            EXPECT_GT(fs::file_size(dir.path() / file), 0U) << file;
        }
    }
    for (const auto& [file, text] : c.holds) EXPECT_TRUE(has(bytes_of(dir.path() / file), text)) << file << ": " << text;
    for (const auto& [file, bytes] : given) {
        EXPECT_EQ(bytes_of(dir.path() / file), bytes) << file << " changed";
    }
    // A run refused at the start makes nothing in its TEMP.
    if (c.temp == temp_dir_kind::made && c.exit_status != 0) {
        EXPECT_TRUE(fs::is_empty(temp)) << temp;
    }
    if (c.temp == temp_dir_kind::absent) {
        EXPECT_FALSE(fs::exists(temp)) << temp;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NameChecks, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<name_case>& i) { return std::string(i.param.name); });

}  // namespace name_checks_e2e_test
