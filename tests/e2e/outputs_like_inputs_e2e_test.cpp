// An output of the run given the name of a file that the run reads later (the
// shock file of a shock statement, as text or as a Header Array file) is
// refused as a user error naming both uses, before the run writes anything:
// the input is byte for byte unchanged and no output of the run is left. The
// same holds when the input is reached by a second name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace outputs_like_inputs {
namespace {

namespace fs = std::filesystem;
using e2e::has;
using test_support::program_result;

// The shock of the shipped text example: 17 values of 1, one a region.
std::string text_shock() {
    std::ifstream in(std::string(BRANTEL_SOURCE_DIR) + "/examples/pop_shock.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The run's statements with the clashing ones of a case: a statement of the
// case replaces the default statement that begins with the same words
// (the text before its "=").
std::string command_file(const std::string& shock_path, bool header_array, const std::string& statements) {
    const std::vector<std::string> defaults = {
        "method = johansen ;",
        "file RESULTS = results.har ;",
        "updated file BASEDATA = upd.har ;",
        "file TABLES = tables.csv ;",
        "file SETLIST = markets.txt ;",
        "file GAMSDATA = prices.gms ;",
    };
    std::string cmf =
        "verbal description = Brantel: population up 1 percent ;\n"
        "file SETS = sets.har ;\nfile BASEDATA = basedata.har ;\nfile PARAMS = params.har ;\n"
        "exogenous s_QWATGRDgl p_QBIOFUEL f_QCRPBIOF p_INC_PC p_POP p_PNCRPFEED p_PNCRPFOOD p_P(NFOOD,REG) ;\n"
        "rest endogenous ;\n";
    cmf += "shock p_POP = file " + shock_path + (header_array ? " header \"C059\"" : "") + " ;\n";
    for (const std::string& d : defaults) {
        const std::string words = d.substr(0, d.find('='));
        if (statements.find(words) == std::string::npos) cmf += d + "\n";
    }
    return cmf + statements;
}

struct output_case {
    const char* output;      // what the clashing output is
    const char* statements;  // the statements that name it NAME (a stem where the run adds a suffix)
    const char* input;       // the name that the shock file has
    // What the user sees: the line naming the output and the stop.
    const char* names_output;
    const char* stop;
};

const std::string uses_shock_file = "the shock file for 'p_POP'";

const std::vector<output_case> cases = {
    {"updated data", "updated file BASEDATA = NAME ;", "shk",
     "The name 'NAME' given for the updated data file with logical name 'BASEDATA'",
     "(E-Data file name already in use)"},
    {"RESULTS", "file RESULTS = NAME ;", "shk", "The name 'NAME' given for the new data file with logical name 'RESULTS'",
     "(E-Data file name already in use)"},
    {"TABLES", "file TABLES = NAME ;", "shk", "The name 'NAME' given for the new data file with logical name 'TABLES'",
     "(E-Data file name already in use)"},
    {"SETLIST", "file SETLIST = NAME ;", "shk",
     "The name 'NAME' given for the new data file with logical name 'SETLIST'", "(E-Data file name already in use)"},
    {"GAMSDATA", "file GAMSDATA = NAME ;", "shk",
     "The name 'NAME' given for the new data file with logical name 'GAMSDATA'", "(E-Data file name already in use)"},
    {"extra file", "xfile (new) XHAR \"NAME\" ;", "shk",
     "The name 'NAME' given for the new data file with logical name 'XHAR'", "(E-Data file name already in use)"},
    {"Display", "display file = NAME ;", "shk", "The Display file would be \"NAME\",", "(E-File name clash: NAME)"},
    {"LOG", "log file = NAME ;", "shk", "UNABLE TO CREATE NEW FILE 'NAME'.", "(E-Unable to open log file)"},
    {"Solution", "solution file = clash ;", "clash.sl4", "The Solution file would be \"NAME\",",
     "(E-File name clash: NAME)"},
    {"SLC", "", "case.slc", "The SLC file would be \"NAME\",", "(E-File name clash: NAME)"},
    {"UDC", "udc file = yes ;", "case.udc", "The UDC file would be \"NAME\",", "(E-File name clash: NAME)"},
    {"AVC", "udc file = yes ;\navc file = yes ;", "case.avc", "The AVC file would be \"NAME\",",
     "(E-File name clash: NAME)"},
    {"XAC", "method = gragg ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;", "case.xac",
     "The Extrapolation Accuracy file would be \"NAME\",", "(E-File name clash: NAME)"},
    {"Equations", "equations file = clash ;", "clash.eq4", "The Equations file would be \"NAME\",",
     "(E-File name clash: NAME)"},
    {"Environment", "save environment file clash ;", "clash.en4", "The Environment file would be \"NAME\",",
     "(E-File name clash: NAME)"},
    {"LU", "save LU file clash ;", "clash.lu4", "The LU file would be \"NAME\",", "(E-File name clash: NAME)"},
    {"Condensation Information", "condensation information file = NAME ;", "shk",
     "The Condensation Information file would be \"NAME\",", "(E-File name clash: NAME)"},
    {"Closure Information", "closure information file = NAME ;", "shk",
     "The Closure Information file would be \"NAME\",", "(E-File name clash: NAME)"},
    {"Set/Variable Information", "svi file = NAME ;", "shk", "The Set/Variable Information file would be \"NAME\",",
     "(E-File name clash: NAME)"},
};

std::string with_name(std::string text, const std::string& name) {
    for (std::size_t at = text.find("NAME"); at != std::string::npos; at = text.find("NAME", at + name.size())) {
        text.replace(at, 4, name);
    }
    return text;
}

// The line that names the input's use, in the form of the check that refuses
// the output.
std::string uses_line(const output_case& c, const std::string& use) {
    const std::string stop = c.stop;
    if (stop == "(E-Unable to open log file)") return "This program uses that file as " + use + ",";
    if (stop == "(E-Data file name already in use)") return "is already used for " + use + " that the run reads.";
    return "which is also " + use + " of this run.";
}

class OutputsLikeInputs : public e2e::ProgramCopyTest {
protected:
    OutputsLikeInputs() : ProgramCopyTest("outputs-like-inputs-e2e") {}

    std::set<std::string> files_here() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
        return names;
    }

    // Runs the case, its output named like input (with contents), the shock
    // file read as shock_path, the statements extra added, and checks what
    // the user sees (the input's use among it), that the input is unchanged
    // and that the run wrote nothing.
    void check_refused(const output_case& c, const std::string& input, const std::string& shock_path,
                       bool header_array, const std::string& contents, const std::string& use = uses_shock_file,
                       const std::string& extra = "") {
        const std::set<std::string> before = files_here();
        dir.write("case.cmf", command_file(shock_path, header_array, extra + with_name(c.statements, input)));
        const program_result r = run_words({"-cmf", "case.cmf"});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, with_name(c.names_output, input))) << r.out;
        EXPECT_TRUE(has(r.out, uses_line(c, use))) << r.out;
        EXPECT_TRUE(has(r.out, with_name(c.stop, input))) << r.out;
        EXPECT_EQ(dir.read(input), contents);
        // Only the Command file and the temporary LOG that the stop names
        // are new.
        for (const std::string& f : files_here()) {
            const bool temporary_log = f.rfind("zvxx", 0) == 0 && f.ends_with(".log");
            if (before.count(f) == 0 && f != "case.cmf" && !temporary_log) ADD_FAILURE() << "the run left " << f;
            if (temporary_log) fs::remove(dir.path() / f);
        }
    }
};

TEST_F(OutputsLikeInputs, EveryOutputNamedLikeAShockFileIsRefusedAndTheShockFileIsUnchanged) {
    const std::string text = text_shock();
    const std::string header_array = dir.read("basedata.har");
    ASSERT_FALSE(text.empty());
    for (const output_case& c : cases) {
        for (const bool har : {false, true}) {
            SCOPED_TRACE(std::string(c.output) + (har ? " / Header Array shock file" : " / text shock file"));
            std::string input = c.input;
            if (input == "shk") input = har ? "shk.har" : "pop.txt";
            const std::string& contents = har ? header_array : text;
            dir.write(input, contents);
            check_refused(c, input, input, har, contents);
            fs::remove(dir.path() / input);
        }
    }
}

// The shock file reached by a second name: a path through another folder, a
// hard link. The clash is found by the file's identity.
TEST_F(OutputsLikeInputs, AShockFileReachedByASecondNameIsStillRefused) {
    fs::create_directory(dir.path() / "sub");
    const std::string text = text_shock();
    const std::string header_array = dir.read("basedata.har");
    struct second_name {
        const char* output;
        bool har;
        const char* shock_path;
    };
    const second_name names[] = {
        {"updated data", true, "sub/../shk.har"},
        {"Display", false, "twin.txt"},
        {"RESULTS", true, "twin.har"},
    };
    for (const second_name& n : names) {
        SCOPED_TRACE(n.shock_path);
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const output_case& k) { return k.output == std::string(n.output); });
        ASSERT_NE(c, cases.end());
        const std::string input = n.har ? "shk.har" : "pop.txt";
        const std::string& contents = n.har ? header_array : text;
        dir.write(input, contents);
        if (std::string(n.shock_path).rfind("twin", 0) == 0) fs::create_hard_link(dir.path() / input, dir.path() / n.shock_path);
        check_refused(*c, input, n.shock_path, n.har, contents);
        fs::remove(dir.path() / n.shock_path);
        fs::remove(dir.path() / input);
    }
}

// A data file of the extra statements that the run reads is protected in the
// same way.
TEST_F(OutputsLikeInputs, AnExtraDataFileThatTheRunReadsIsRefusedAsAnOutput) {
    dir.write("pop.txt", text_shock());
    const std::string contents = dir.read("params.har");
    for (const char* output : {"Display", "LOG", "Closure Information"}) {
        SCOPED_TRACE(output);
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const output_case& k) { return k.output == std::string(output); });
        ASSERT_NE(c, cases.end());
        dir.write("xin.har", contents);
        check_refused(*c, "xin.har", "pop.txt", false, contents, "the data file with logical name 'XIN'",
                      "xfile (old, header) XIN \"xin.har\" ;\n");
    }
}

// With no clash the same run completes, so that every refusal above is the
// clash's own.
TEST_F(OutputsLikeInputs, TheSameRunWithoutAClashCompletes) {
    dir.write("pop.txt", text_shock());
    dir.write("case.cmf", command_file("pop.txt", false, ""));
    const program_result r = run_words({"-cmf", "case.cmf"});
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
    EXPECT_TRUE(exists("upd.har"));
    EXPECT_EQ(dir.read("pop.txt"), text_shock());
}

}  // namespace
}  // namespace outputs_like_inputs
