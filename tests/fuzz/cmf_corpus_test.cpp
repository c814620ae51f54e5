// The seed corpus of the Command-file fuzz target, the harness on it, and the
// inputs that fuzzing found, kept as regression cases: every one ends the run
// as a user error naming what is wrong, never as a crash or an internal
// program error.
//
// With BRANTEL_FUZZ_CORPUS set to a directory, the corpus is written into its
// subdirectory "cmf" (for the fuzzer); otherwise into a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/brantel_seeds.h"
#include "tests/fuzz/cmf_reader_harness.h"
#include "tests/fuzz/corpus_fixture.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;
using fuzz_support::read_bytes;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

cmf_fuzz::read_outcome quiet_run(const bytes& b) {
    return fuzz_support::quietly([&] { return cmf_fuzz::run_case(b); });
}

cmf_fuzz::read_outcome quiet_run(const cmf_fuzz::case_parts& parts) { return quiet_run(cmf_fuzz::join_case(parts)); }

// Answers to the whole dialogue of the harness, once: a choice, two whole
// numbers, a real, three integers, five reals, three names and a free line.
const std::string one_round = "Y\n4\n12\n2.5e1\n1, -2 3\n2*1.5 3 4 5\nabc\ndef\nghi\nfree text ! with a comment\n";

struct seed {
    std::string name;
    cmf_fuzz::case_parts parts;
    int statements;  // statements the Command file holds
};

// A Command file of the size a user's has: the shipped Gragg run with its
// uniform shock given instead region by region, to each exogenous variable
// over the regions, each region with a comment (about 9 KB, where the other
// seeds have at most 4 KB), so that the fuzzer also mutates inputs of that
// length.
std::string regional_shocks(const fs::path& examples) {
    const tools::ModelDescription& d = fuzz_support::brantel_description();
    const auto regions = std::find_if(d.sets.begin(), d.sets.end(), [](const tools::DescSet& set) {
        return set.name == "REG";
    });
    std::string shocks;
    int k = 0;
    for (const std::string& r : regions == d.sets.end() ? std::vector<std::string>{} : regions->elements) {
        shocks += "! Region " + r + ": population, income per head, biofuel demand and the prices of feed,\n"
                  "! food and non-food goods, as projected for the region.\n";
        for (const char* variable : {"p_POP", "p_INC_PC", "p_QBIOFUEL", "f_QCRPBIOF", "p_PNCRPFEED", "p_PNCRPFOOD"}) {
            shocks += "shock " + std::string(variable) + "(\"" + r + "\") = " + std::to_string(++k % 40) + ".25 ;\n";
        }
        shocks += "shock p_P(\"NFOOD\",\"" + r + "\") = -" + std::to_string(k % 7) + ".5 ;\n";
    }
    std::string text = read_text(examples / "gragg.cmf");
    const std::string uniform = "shock p_POP = uniform 10 ;\n";
    const std::size_t at = text.find(uniform);
    return at == std::string::npos ? text + shocks : text.replace(at, uniform.size(), shocks);
}

// The real-sized Command file, made once.
const std::string& real_sized_command_file(const fs::path& examples) {
    static const std::string made = regional_shocks(examples);
    return made;
}

std::vector<seed> seeds() {
    std::vector<seed> s;
    const fs::path examples = fs::path(BRANTEL_SOURCE_DIR) / "examples";
    for (const char* name : {"johansen.cmf", "gragg.cmf", "extras.cmf"}) {
        s.push_back({name, {"", read_text(examples / name), one_round + one_round}, -1});
    }
    s.push_back({"regional_shocks.cmf", {"", real_sized_command_file(examples), one_round + one_round}, -1});
    s.push_back({"parameters.case",
                 {"-p1=euler\n-p2=base\n-P3=<p2>x\n-newcmf\n",
                  "! Parameters put in from the command line\r\n"
                  "method = <p1> ;\r\n"
                  "file BASEDATA = <p2>.har ; ! <p3>\n"
                  "updated file BASEDATA = <p3>.upd ;\n"
                  "steps = 2 4 6 ;\n"
                  "verbal description =\nFirst line\n  second line ;\n"
                  "NEQ = yes ;\nNDS = yes ;\x1a\n",
                  one_round},
                 7});
    s.push_back({"options.case",
                 {"",
                  "exogenous p_x p_y\n  p_z ;\nrest endogenous ;\nshock p_x = uniform 1 ;\n"
                  "cpu = yes ;\nextrapolation accuracy file = no ;\nsubintervals = 3 ;\n"
                  "automatic accuracy = yes ;\naccuracy figures = 5 ;\naccuracy percent = 90 ;\n"
                  "start with mmnz = 100000 ;\ndebug options = 1 3 ;\n",
                  one_round + "n\n0\n1\n-1.0\n0 0 0\n5*0\n\n\n\n\n"},
                 11});
    return s;
}

class CmfSeedCorpus : public fuzz_support::corpus_suite<CmfSeedCorpus> {
protected:
    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(make_directories("cmf_corpus", "cmf"));
        fs::create_directories(work / "run");
        cmf_fuzz::prepare((work / "run").string());
        for (const seed& s : seeds()) fuzz_support::write_bytes(corpus / s.name, cmf_fuzz::join_case(s.parts));
    }
    static void TearDownTestSuite() {
        cmf_fuzz::reset_state();
        remove_directories();
    }
};

// Every seed is read whole: its statements stored, its run options taken,
// and the answers of the dialogue read; when the Stored-input file runs out
// before the dialogue ends, the empty terminal ends the run as a user error.
TEST_F(CmfSeedCorpus, EverySeedIsReadWhole) {
    // The real-sized seed is one the fuzzer's length reaches (.ci/run gives
    // each target the longest seed's length).
    EXPECT_GT(fs::file_size(corpus / "regional_shocks.cmf"), 8'000u);
    for (const seed& s : seeds()) {
        SCOPED_TRACE(s.name);
        for (int again = 0; again < 2; ++again) {
            const cmf_fuzz::read_outcome out = quiet_run(read_bytes(corpus / s.name));
            const int answers = s.parts.stored_input == one_round ? 8 : 16;
            if (answers < 16) {
                ASSERT_TRUE(out.end);
                EXPECT_EQ(out.end->exit_code, 1);
                EXPECT_EQ(out.end->message, "E--END OF FILE DURING READ");
            } else {
                EXPECT_FALSE(out.end) << out.end->message;
            }
            if (s.statements >= 0) {
                EXPECT_EQ(out.statements, s.statements);
            } else {
                EXPECT_GT(out.statements, 3);
            }
            EXPECT_TRUE(out.options_read);
            EXPECT_EQ(out.answers, answers);
            // The example with added statements has them checked in full.
            EXPECT_EQ(out.extras_checked, s.name == "extras.cmf");
        }
    }
    // The new Command file asked for with "-newcmf" holds the lines with the
    // parameters put in.
    quiet_run(cmf_fuzz::case_parts{"-p1=euler\n-newcmf\n", "method = <p1> ; ! <p2>\n", ""});
    EXPECT_EQ(read_text(work / "run" / "new.cmf"), "method = euler ; !\n");
}

TEST_F(CmfSeedCorpus, InputIsCutAtItsFirstTwoNulBytes) {
    const std::string all("-p1=a\0NEQ = yes ;\0y\n\0z", 22);
    const cmf_fuzz::case_parts p = cmf_fuzz::split_case(bytes(all.begin(), all.end()));
    EXPECT_EQ(p.parameters, "-p1=a");
    EXPECT_EQ(p.command_file, "NEQ = yes ;");
    EXPECT_EQ(p.stored_input, std::string("y\n\0z", 4));
    const std::string only = "-p1=a";
    const cmf_fuzz::case_parts q = cmf_fuzz::split_case(bytes(only.begin(), only.end()));
    EXPECT_EQ(q.parameters, "-p1=a");
    EXPECT_TRUE(q.command_file.empty());
    EXPECT_TRUE(q.stored_input.empty());
}

// A stopped case leaves nothing for the next: a faulty Command file, then a
// good one reads as if it came first.
TEST_F(CmfSeedCorpus, AStoppedCaseLeavesNothingForTheNext) {
    const cmf_fuzz::case_parts good{"-p1=euler", "method = <p1> ;\nNEQ = yes ;\n", one_round};
    const cmf_fuzz::read_outcome first = quiet_run(good);
    const cmf_fuzz::case_parts bad[] = {
        {"", "method = oiler ;\n", ""},
        {"", "NEQ = yes ;\nNDS \f= yes ;\n", ""},
        {"-p1=<p1>", "method = <p1> ;\n", ""},
        {"", "NEQ = yes ;\n", "y\n-3\n"},
    };
    for (const cmf_fuzz::case_parts& b : bad) {
        const cmf_fuzz::read_outcome stopped = quiet_run(b);
        ASSERT_TRUE(stopped.end) << b.command_file;
        EXPECT_EQ(stopped.end->exit_code, 1) << stopped.end->message;
        const cmf_fuzz::read_outcome again = quiet_run(good);
        ASSERT_TRUE(again.end);
        EXPECT_EQ(again.end->message, first.end->message);
        EXPECT_EQ(again.statements, 2);
        EXPECT_EQ(again.answers, first.answers);
    }
}

// Inputs that fuzzing found, reduced to what shows the fault, each with the
// outcome the run must have. None may end as an internal program error.
TEST_F(CmfSeedCorpus, FindingsEndAsTheyShould) {
    struct finding {
        const char* name;
        cmf_fuzz::case_parts parts;
        int statements;       // statements stored
        const char* message;  // how the run ends
    };
    const finding findings[] = {
        // A Command file that begins with Creation Information: the opener
        // reads past it, and the lines kept are those after it (the counting
        // pass and the storing pass once read different lines, and the run
        // ended with "E-DimCMFLines too small" as an internal error).
        {"creation_information_at_head",
         {"", "CREI\nsome program\nsome release\nNEQ = yes ;\nNDS = yes ;\n", ""},
         2,
         "E--END OF FILE DURING READ"},
    };
    for (const finding& f : findings) {
        SCOPED_TRACE(f.name);
        const cmf_fuzz::read_outcome out = quiet_run(f.parts);
        EXPECT_FALSE(fuzz_support::is_finding(out.end));
        EXPECT_EQ(out.statements, f.statements);
        ASSERT_TRUE(out.end);
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, f.message);
    }
}

// Added statements of every kind with a mistake each: every mistake is the
// user's, reported, and the run ends after the last one as a user error,
// never as an internal program error.
TEST_F(CmfSeedCorpus, MistakesInAddedStatementsAreTheUsers) {
    const std::string statements =
        "xfile (new, nosuch) XHAR \"x.har\" ;\n"
        "xset REG (a, b) ;\n"
        "xset NEWS (c5 - c2) ;\n"
        "xsubset NOSUCH is subset of REG ;\n"
        "xwrite NOSUCH to file XHAR header \"XA\" ;\n"
        "xdisplay (all, r, NOSUCH) QCROPr(r) ;\n"
        "xtransfer \"C059\" from file NOSUCH to file XHAR ;\n"
        "xpostsim (middle) ;\n"
        "xset S2 (a, b) !! a comment ;\n";
    const cmf_fuzz::read_outcome out = quiet_run(cmf_fuzz::case_parts{"", statements, ""});
    EXPECT_FALSE(fuzz_support::is_finding(out.end));
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Errors found in \"extra\" statements on Command file");
}

}  // namespace
