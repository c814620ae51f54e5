// The shipped examples run in a folder whose name is 300 characters long, as
// a user's project and scenario folders make it: every run ends with exit 0
// and writes the files it writes in a short folder; its inputs are byte for
// byte unchanged; the lines that name a file stand as on the terminal, the
// text before the name on one line and the name, whole, on the next; and the
// numbers are those of the same run in a short folder (the Header Array
// files with the paths they record blanked, the text files with the folder's
// name taken out and the wrapped name lines joined).
//
// The fault: a file written with a record length (the Display file, the text
// files of the model's WRITE statements) refused the line that names it once
// the name was longer than its record, and the run stopped with a write
// error, leaving a Display file of 24 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/file_digest.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace long_folder_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

struct lf_example {
    const char* cmf;
    const char* program;  // below the build's models folder
    std::vector<const char*> inputs;
};

void PrintTo(const lf_example& c, std::ostream* os) { *os << c.cmf; }

const std::vector<const char*> lf_brantel_inputs = {"sets.har", "basedata.har", "basedata.txt", "params.har",
                                                     "pop_shock.txt"};

const std::vector<lf_example> lf_examples = {
    {"johansen.cmf", "brantel/brantel_old", lf_brantel_inputs},
    {"johansen_text.cmf", "brantel/brantel_old", lf_brantel_inputs},
    {"gragg.cmf", "brantel/brantel_old", lf_brantel_inputs},
    {"extras.cmf", "brantel/brantel_old", lf_brantel_inputs},
    {"every_output.cmf", "brantel/brantel_old", lf_brantel_inputs},
    {"quota.cmf", "quota/quota", {"quotadata.har"}},
    {"toy_equations.cmf", "toy/toy", {"toydata.har"}},
};

std::string lf_read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> lf_contents(const fs::path& dir) {
    std::map<std::string, std::string> all;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) all[e.path().filename().string()] = lf_read(e.path());
    return all;
}

// Files in the Header Array form: the first record is a 4-byte header name,
// framed by its length 4 on both sides.
bool lf_is_header_array(const std::string& bytes) {
    return bytes.size() >= 12 && bytes.compare(0, 4, std::string("\x04\0\0\0", 4)) == 0 &&
           bytes.compare(8, 4, std::string("\x04\0\0\0", 4)) == 0;
}

// A text with the folder's name made "<F>", its time stamps fixed, and every
// line that holds only a wrapped name ("'<F>/...", after blanks and a
// comment mark) joined to the line before it with one blank.
std::string lf_joined_text(std::string text, const std::string& folder) {
    test_support::fix_time_stamps(text);
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 3))
        text.replace(at, folder.size(), "<F>");
    std::istringstream lines(text);
    std::string out, line;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find_first_not_of(" !");
        if (first != std::string::npos && line.compare(first, 4, "'<F>") == 0 && !out.empty()) {
            out.back() = ' ';
            out += line.substr(first) + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

struct lf_run {
    fs::path dir;
    test_support::program_result result;
    std::map<std::string, std::string> before, after;
};

lf_run lf_run_in(const fs::path& dir, const lf_example& c) {
    lf_run r;
    r.dir = dir;
    const fs::path examples = e2e::binary_dir() / "examples";
    for (const std::string leaf : c.inputs) fs::copy_file(examples / leaf, dir / leaf);
    fs::copy_file(examples / c.cmf, dir / c.cmf);
    r.before = lf_contents(dir);
    r.result = test_support::run_program({(e2e::binary_dir() / "models" / c.program).string(), "-cmf", c.cmf},
                                         dir.string());
    r.after = lf_contents(dir);
    return r;
}

class LongFolder : public testing::TestWithParam<lf_example> {};

TEST_P(LongFolder, AnExampleRunsAsInAShortFolder) {
    const lf_example& c = GetParam();
    const test_support::temp_dir place("long-folder");
    const fs::path base = fs::canonical(place.path());
    const fs::path short_dir = base / "s";
    // Folders of 100 characters each below the test's own until the whole
    // name is 300 characters long.
    fs::path long_dir = base / std::string(99, 'p');
    while (long_dir.string().size() + 101 < 300) long_dir /= std::string(100, 'q');
    long_dir /= std::string(300 - long_dir.string().size() - 1, 'r');
    ASSERT_EQ(long_dir.string().size(), 300U);
    fs::create_directories(short_dir);
    fs::create_directories(long_dir);

    const lf_run s = lf_run_in(short_dir, c);
    const lf_run l = lf_run_in(long_dir, c);
    for (const lf_run* r : {&s, &l}) {
        SCOPED_TRACE(r->dir.string());
        ASSERT_TRUE(r->result.exited) << r->result.failure << " signal " << r->result.signal;
        ASSERT_EQ(r->result.exit_status, 0) << r->result.out;
        for (const auto& [leaf, bytes] : r->before) {
            ASSERT_TRUE(r->after.contains(leaf)) << leaf << " is gone";
            EXPECT_TRUE(r->after.at(leaf) == bytes) << leaf << " has changed";
        }
    }

    // The same files written, each with the same numbers.
    std::set<std::string> written_short, written_long;
    for (const auto& [leaf, bytes] : s.after)
        if (!s.before.contains(leaf)) written_short.insert(leaf);
    for (const auto& [leaf, bytes] : l.after)
        if (!l.before.contains(leaf)) written_long.insert(leaf);
    EXPECT_EQ(written_long, written_short);
    EXPECT_FALSE(written_short.empty());
    const std::string program = (e2e::binary_dir() / "models" / c.program).string();
    for (const std::string& leaf : written_short) {
        if (!written_long.contains(leaf)) continue;
        SCOPED_TRACE(leaf);
        if (lf_is_header_array(s.after.at(leaf))) {
            // The paths a file records sit in blank-padded fields: blanked,
            // the two files are the same bytes.
            const auto digest = [&](const fs::path& dir) {
                std::vector<std::string> paths = {fs::canonical(program).string(), fs::absolute(program).string(),
                                                  dir.string()};
                std::sort(paths.begin(), paths.end(),
                          [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
                return test_support::output_digest(dir / leaf, paths);
            };
            EXPECT_EQ(digest(l.dir), digest(s.dir)) << "differs from the run in a short folder";
        } else if (fs::path(leaf).extension() != ".log") {
            // (A LOG holds the run's times, which differ from run to run.)
            EXPECT_EQ(lf_joined_text(l.after.at(leaf), l.dir.string()), lf_joined_text(s.after.at(leaf), s.dir.string()));
        }
    }

    // The Display file names itself as the terminal names a long name: the
    // text on its line, the whole name on the next.
    const std::string stem = fs::path(c.cmf).stem().string();
    if (written_long.contains(stem + ".dis")) {
        std::istringstream dis(l.after.at(stem + ".dis"));
        std::string first, second;
        std::getline(dis, first);
        std::getline(dis, second);
        EXPECT_EQ(first, "! (This Display file is");
        EXPECT_EQ(second, " ! '" + (long_dir / (stem + ".dis")).string() + "'.)");
    }
    // So does the run's LOG, where it has one, for each file it opens.
    const std::string log_line = "   '" + (long_dir / c.cmf).string() + "'.)";
    for (const std::string& leaf : written_long) {
        if (fs::path(leaf).extension() != ".log") continue;
        EXPECT_TRUE(has(l.after.at(leaf), log_line)) << leaf << " does not name the Command file on a line of its own";
    }
    EXPECT_TRUE(has(l.result.out, log_line)) << l.result.out;
}

INSTANTIATE_TEST_SUITE_P(Examples, LongFolder, testing::ValuesIn(lf_examples),
                         [](const testing::TestParamInfo<lf_example>& i) {
                             return fs::path(i.param.cmf).stem().string();
                         });

}  // namespace long_folder_e2e_test
