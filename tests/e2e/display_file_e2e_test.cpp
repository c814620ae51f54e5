// The Display file end to end: the toy program, with a description of the
// test's own that adds two DISPLAY statements after the formulas (X over COM
// and the scalar T), writes the pages the Command file's "display width",
// "display length" and "display decimals" ask for; and a Display file named
// like one of the run's inputs is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "models/toy/identity.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace display_file_e2e_test {

namespace fs = std::filesystem;

// Width 72 and length 24: 20 lines under the page heading, 9 rows kept
// together, values of 9 characters with 3 decimals. The file's own heading
// (its name and creation lines) comes first and counts as the first 15
// lines of page 1, so each display starts a page of its own. X is (2, 3) on
// the toy's data, a row across the page with its total; T is 18.
const char* const kPages = R"(
<FF>
Page 2 of this Display file
--------------------------------------------------------------------

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'X(COM)'.
 This coefficient is of size 2. real (single) data.

 Next submatrix contains numbers from X(COM) part, which are
  positions (1-2) of X(COM).

  COLUMN               1         2      ROW
  ROW                                   TOTALS
 No.                AGR       MAN
         1           2.000     3.000     5.000
<FF>
Page 3 of this Display file
--------------------------------------------------------------------

+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
Display of (all of) 'T'.
 This coefficient is of size 1. real (single) data.


  COLUMN               1
  ROW
         1          18.000
)";

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of the Display file from the page that the first display opens
// (the form feed, the page heading of two lines and the blank line before
// the first line of "+"), with "<FF>" for the line that holds the form-feed
// character alone.
std::string pages_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line == "\f" ? std::string("<FF>") : line);
    std::size_t first = 0;
    while (first < lines.size() && lines[first].rfind("++++", 0) != 0) ++first;
    first = first >= 4 ? first - 4 : 0;
    std::string out;
    for (std::size_t k = first; k < lines.size(); ++k) out += lines[k] + "\n";
    return out;
}

class DisplayFile : public testing::Test {
protected:
    DisplayFile() : dir("displayfile") {}
    // The toy program beside auxiliary files made from its description with
    // the two DISPLAY statements, and the toy's data.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        std::string desc = file_text(toy_e2e::toy_description_path());
        desc += "display 1 coef=1\ndisplay 2 coef=4\nstmt 24 kind=ds tbn=1 coefs=1\nstmt 25 kind=ds tbn=2 coefs=4\n";
        dir.write("toy_display.desc", desc);
        const tools::ModelDescription d = tools::load_model_description((dir.path() / "toy_display.desc").string());
        const tools::AuxIdentity id(model::toy::toy_identity);
        tools::write_axs(d, (dir.path() / "toy.axs").string(), id);
        tools::write_axt(d, (dir.path() / "toy.axt").string(), id, nullptr, model::toy::toy_identity);
        fs::copy_file(toy_e2e::toy_built(), dir.path() / "toy");
    }
    test_support::program_result run(const std::string& cmf) const {
        dir.write("run.cmf", cmf);
        return test_support::run_program({(dir.path() / "toy").string(), "-cmf", "run.cmf"}, dir.path().string());
    }
    test_support::temp_dir dir;
};

const std::string kRun =
    "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nequations file = toyeq ;\nsimulation = no ;\n";

TEST_F(DisplayFile, TheDisplaysOfTheModelOnPagesOfTheWidthLengthAndDecimalsAskedFor) {
    const test_support::program_result r =
        run(kRun + "display file = toy.dis ;\ndisplay width = 72 ;\ndisplay length = 24 ;\ndisplay decimals = 3 ;\n");
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    ASSERT_EQ(r.exit_status, 0) << r.out;
    ASSERT_TRUE(fs::exists(dir.path() / "toy.dis")) << r.out;
    const std::string text = file_text(dir.path() / "toy.dis");
    EXPECT_NE(text.find("This Display file is"), std::string::npos) << text;
    std::string expected(kPages);
    expected.erase(0, 1);
    EXPECT_EQ(pages_of(text), expected) << text;
}

// A Display file named like the Command file, the data file or an auxiliary
// file would replace what the run reads, and one named like the Equations
// file would be written over by the run itself: the run stops with a message
// that names both uses, and the file is left as it was (the Equations file is
// not begun).
TEST_F(DisplayFile, ADisplayFileNamedLikeAnInputOrAnotherOutputIsRefused) {
    struct clash {
        std::string name;
        std::string input;  // how the message names the input
    };
    const std::vector<clash> cases{{"run.cmf", "the Command file"},
                                   {"toydata.har", "TOYDATA"},
                                   {"toy.axs", "auxiliary"},
                                   {"toyeq.eq4", "the Equations file"}};
    for (const clash& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cmf = kRun + "display file = " + c.name + " ;\n";
        dir.write("run.cmf", cmf);
        const bool existed = fs::exists(dir.path() / c.name);
        const std::string before = file_text(dir.path() / c.name);
        const test_support::program_result r = run(cmf);
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_NE(r.exit_status, 0) << r.out;
        EXPECT_NE(r.out.find("The Display file would be \"" + c.name + "\","), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.input), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("E-File name clash: " + c.name), std::string::npos) << r.out;
        EXPECT_EQ(fs::exists(dir.path() / c.name), existed);
        EXPECT_EQ(file_text(dir.path() / c.name), before);
    }
}

}  // namespace display_file_e2e_test
