// kyface: the face number of a figures distribution (the score table), the
// lines it prints, the command-line minimums, and the low-accuracy stop that
// either ends the run at once or is deferred to the end of the run.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "multistep/accuracy_faces.h"
#include "tests/base/stop_capture.h"
#include "tests/simulation/multistep_fixture.h"

namespace accuracy_faces_test {

using distribution = std::array<std::int32_t, 21>;

// counts(f) results at f figures, for the pairs given.
distribution dist(std::initializer_list<std::pair<int, int>> figures_counts) {
    distribution d{};
    for (const auto& [f, n] : figures_counts) d[static_cast<std::size_t>(f)] = n;
    return d;
}

// The score is ten times the average figures (halves away from zero); the
// expected face numbers are read off the score table.
TEST(AccuracyFaceNumber, FollowsTheScoreTable) {
    struct face_case {
        const char* what;
        distribution d;
        std::int32_t face;
    };
    const std::vector<face_case> cases{
        {"nothing counted", dist({}), -1},
        {"only counts above machf", dist({{7, 4}}), -1},
        {"all at 6: score 60", dist({{6, 5}}), 10},
        {"half 6, half 4: score 50", dist({{6, 2}, {4, 2}}), 6},
        {"half 6, half 5: score 55", dist({{6, 3}, {5, 3}}), 8},
        {"all at 3: score 30", dist({{3, 7}}), 3},
        {"average 3.2: score 32", dist({{3, 4}, {4, 1}}), 3},
        {"average 3.3: score 33", dist({{3, 7}, {4, 3}}), 4},
        {"average 3.25: score 32.5 goes up to 33", dist({{3, 3}, {4, 1}}), 4},
        {"average 0.8: score 8", dist({{0, 1}, {1, 4}}), 0},
        {"average 0.9: score 9", dist({{0, 1}, {1, 9}}), 1},
        {"average 5.8: score 58", dist({{6, 4}, {5, 1}}), 9},
        {"average 5.1: score 51", dist({{5, 9}, {6, 1}}), 7},
        {"average 4.0: score 40", dist({{4, 2}}), 5},
        {"average 4.6: score 46", dist({{4, 2}, {5, 3}}), 6},
        {"average 4.5: score 45", dist({{4, 1}, {5, 1}}), 5},
        {"all at 0", dist({{0, 3}}), 0},
    };
    for (const face_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string errmes;
        EXPECT_EQ(multistep::accuracy_face_number(c.d, 6, errmes), c.face);
    }
}

class Faces : public testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        base::kydebg.reset();
        multistep::kylowacc = {};
        auto& b = base::kybas1;
        b.minvfacesetcommandline = b.mindfacesetcommandline = false;
        b.minoallvfacesetcommandline = b.minoalldfacesetcommandline = false;
        b.minvfaceintcommandline = b.mindfaceintcommandline = 0;
        b.minoallvfaceintcommandline = b.minoalldfaceintcommandline = 0;
    }
    static stop_capture::Stop face(std::string_view when, char kase, std::int32_t nmstsl, bool autacc,
                                   std::int32_t ksint, std::int32_t nsint, const distribution& d,
                                   const distribution& v) {
        return stop_capture::stop_of([&] {
            std::string errmes;
            multistep::kyface(when, kase, nmstsl, autacc, ksint, nsint, 20, d, v, errmes);
        });
    }
};

using multistep_fixture::shown;

const distribution eight = dist({{6, 3}, {5, 3}});  // face number 8
const distribution two = dist({{2, 5}});            // face number 2
const distribution zero = dist({{0, 5}});           // face number 0

const std::string both_lines = shown(
    "\n Variable accuracy \"face\" number is 8 (out of 10).\n Data accuracy \"face\" number is 2 (out of 10).\n");
const std::string stopping_text = shown(
    "\n %% Stopping because accuracy is too low.\n  Check the latest \"face\" number(s) and the\n  accuracy summaries "
    "just above.\n");
const std::string warning_text = shown(
    "\n %%WARNING. Accuracy is too low - see the\n    latest \"face\" number(s) and the\n  accuracy summaries just "
    "above.");
const std::string last_text = shown(
    "Since this is the last subinterval, will continue to the end\n  to complete all files, but will then end with "
    "a fatal error.\n");

// Variables 8 and data 2 at the end of a subinterval: too low (the data's 2),
// acted on as the run's situation says. Further rows: the variables' face
// number low with the data's fine or alone, and the overall face numbers
// ("end"), which are judged as at the last subinterval, also under automatic
// accuracy.
TEST_F(Faces, LowAccuracyStopsAtOnceOrIsDeferred) {
    const std::string variables_two = shown("\n Variable accuracy \"face\" number is 2 (out of 10).\n");
    const std::string variables_two_data_eight = shown(
        "\n Variable accuracy \"face\" number is 2 (out of 10).\n Data accuracy \"face\" number is 8 (out of 10).\n");
    struct low_case {
        const char* what;
        bool autacc;
        std::int32_t ksint, nsint;
        int debug;            // debug option set, 0 none
        int exit_code;        // -1: no stop
        bool deferred;        // programaccuracytoolow set
        bool warned;          // the warning and the last-subinterval text
        std::string_view when = "endint";
        char kase = 'b';
        distribution d = two, v = eight;
        const std::string* lines = nullptr;  // the face number lines, both_lines when null
    };
    const std::vector<low_case> cases{
        {"subinterval 1 of 3", false, 1, 3, 0, 1, false, false},
        {"subinterval 1 of 3, option 171", false, 1, 3, 171, -1, true, true},
        {"subinterval 3 of 3", false, 3, 3, 0, -1, true, true},
        {"automatic accuracy", true, 1, 3, 0, -1, false, false},
        {"automatic accuracy, last subinterval", true, 3, 3, 0, -1, false, false},
        {"option 191", false, 1, 3, 191, -1, false, false},
        {"variables 2, data 8, subinterval 1 of 3", false, 1, 3, 0, 1, false, false, "endint", 'b', eight, two,
         &variables_two_data_eight},
        {"variables 2 alone at the end", false, 3, 3, 0, -1, true, true, "end", 'v', eight, two, &variables_two},
        {"variables 2 alone at the end, automatic accuracy", true, 3, 3, 0, -1, true, true, "end", 'v', eight, two,
         &variables_two},
        {"overall, both, automatic accuracy", true, 3, 3, 0, -1, true, true, "end", 'b'},
    };
    for (const low_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        if (c.debug != 0) base::kydebg.DEBG[static_cast<std::size_t>(c.debug - 1)] = 1;
        const auto s = face(c.when, c.kase, 3, c.autacc, c.ksint, c.nsint, c.d, c.v);
        EXPECT_EQ(s.exit_code, c.exit_code);
        EXPECT_NE(s.out.find(c.lines != nullptr ? *c.lines : both_lines), std::string::npos) << s.out;
        if (c.exit_code == 1) {
            EXPECT_EQ(s.message, "E-Accuracy too low");
            EXPECT_NE(s.out.find(stopping_text), std::string::npos) << s.out;
        }
        EXPECT_EQ(multistep::kylowacc.programaccuracytoolow, c.deferred);
        EXPECT_EQ(s.out.find(warning_text) != std::string::npos, c.warned) << s.out;
        EXPECT_EQ(s.out.find(last_text) != std::string::npos, c.warned) << s.out;
    }
}

// What is printed and judged for each case letter; a data face number alone
// is never too low, and fewer than three calculations print nothing.
TEST_F(Faces, PrintsTheFaceNumbersOfItsCase) {
    const std::string var8 = shown("\n Variable accuracy \"face\" number is 8 (out of 10).");
    const std::string data0 = shown("\n Data accuracy \"face\" number is 0 (out of 10).");
    struct print_case {
        const char* what;
        std::string_view when;
        char kase;
        std::int32_t nmstsl;
        distribution d, v;
        std::string shown_text;  // "" when nothing is printed
    };
    const std::vector<print_case> cases{
        {"variables only, 8", "end", 'v', 3, two, eight, var8},
        {"data only, 0", "end", 'd', 3, zero, eight, data0},
        {"both, no data counted", "endint", 'b', 3, dist({}), eight, var8},
        {"two calculations", "endint", 'b', 2, two, eight, ""},
    };
    for (const print_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        const auto s = face(c.when, c.kase, c.nmstsl, false, 2, 2, c.d, c.v);
        EXPECT_EQ(s.exit_code, -1) << s.message;
        if (c.shown_text.empty()) {
            EXPECT_EQ(s.out, "");
        } else {
            EXPECT_EQ(s.out.rfind(c.shown_text, 0), 0U) << s.out;
            EXPECT_EQ(s.out.find("accuracy \"face\"", c.shown_text.size()), std::string::npos) << s.out;
        }
        EXPECT_FALSE(multistep::kylowacc.programaccuracytoolow);
        EXPECT_EQ(s.out.find("WARNING"), std::string::npos) << s.out;
    }
}

// The minimums of the command line: a face number below one stops the run
// (user error) even under automatic accuracy; the overall ones only at "end";
// a face number not worked out is never tested.
TEST_F(Faces, CommandLineMinimumsStopTheRun) {
    auto& b = base::kybas1;
    struct minimum_case {
        const char* what;
        bool* set;
        std::int32_t* minimum;
        std::string_view when;
        char kase;
        distribution d;
        std::string line;     // "" when no stop
        std::string message;
    };
    const std::vector<minimum_case> cases{
        {"variables", &b.minvfacesetcommandline, &b.minvfaceintcommandline, "endint", 'b', eight,
         "VarFaceNo=8 is less than MinVFaceIntCommandLine=9", "E-VarFaceNo less than MinVFaceIntCommandLine"},
        {"data", &b.mindfacesetcommandline, &b.mindfaceintcommandline, "endint", 'b', eight,
         "DataFaceNo=8 is less than MinDFaceIntCommandLine=9", "E-DataFaceNo less than MinDFaceIntCommandLine"},
        {"overall variables", &b.minoallvfacesetcommandline, &b.minoallvfaceintcommandline, "end", 'v', eight,
         "VarFaceNo=8 is less than MinOALLVFaceIntCommandLine=9",
         "E-VarFaceNo less than MinOALLVFaceIntCommandLine"},
        {"overall data", &b.minoalldfacesetcommandline, &b.minoalldfaceintcommandline, "end", 'd', eight,
         "DataFaceNo=8 is less than MinOALLDFaceIntCommandLine=9",
         "E-DataFaceNo less than MinOALLDFaceIntCommandLine"},
        {"overall minimum at a subinterval", &b.minoallvfacesetcommandline, &b.minoallvfaceintcommandline, "endint",
         'b', eight, "", ""},
        {"data not counted", &b.mindfacesetcommandline, &b.mindfaceintcommandline, "endint", 'b', dist({}), "", ""},
    };
    for (const minimum_case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        *c.set = true;
        *c.minimum = 9;
        const auto s = face(c.when, c.kase, 3, true, 1, 3, c.d, eight);
        if (c.message.empty()) {
            EXPECT_EQ(s.exit_code, -1) << s.message;
            continue;
        }
        EXPECT_EQ(s.exit_code, 1);
        EXPECT_EQ(s.message, c.message);
        EXPECT_NE(s.out.find(shown(c.line) + "\n"), std::string::npos) << s.out;
    }
    // At the minimum itself the run goes on.
    clear();
    b.minvfacesetcommandline = true;
    b.minvfaceintcommandline = 8;
    EXPECT_EQ(face("endint", 'b', 3, true, 1, 3, eight, eight).exit_code, -1);
}

// The end of a run whose accuracy was too low: the closing texts and the
// fatal end (exit 1); with fewer than three calculations nothing at all.
TEST_F(Faces, TheVeryEndStopsWithItsTexts) {
    struct end_case {
        bool option171;
        std::string word1, word2;
    };
    for (const end_case& c : {end_case{false, "the final", "the final"}, end_case{true, "one", "each"}}) {
        SCOPED_TRACE(c.word1);
        clear();
        if (c.option171) base::kydebg.DEBG[170] = 1;
        const auto s = face("veryend", 'b', 3, false, 3, 3, {}, {});
        EXPECT_EQ(s.exit_code, 1);
        EXPECT_EQ(s.message, "E-Accuracy too low");
        EXPECT_NE(s.out.find(shown("\n %% Stopping with a fatal error since accuracy\n  was too low at the end of " +
                                   c.word1 + " subinterval.") +
                             "\n" +
                             shown(" Check the \"face\" numbers and the accuracy summaries\n  at the end of " +
                                   c.word2 + " subinterval.")),
                  std::string::npos)
            << s.out;
    }
    clear();
    const auto none = face("veryend", 'b', 2, false, 3, 3, {}, {});
    EXPECT_EQ(none.exit_code, -1);
    EXPECT_EQ(none.out, "");
}

TEST_F(Faces, UnexpectedCaseOrCallIsAProgramError) {
    const auto bad_case = face("endint", 'x', 3, false, 1, 1, eight, eight);
    EXPECT_EQ(bad_case.exit_code, 4);
    EXPECT_EQ(bad_case.message, "E-Unexpected CASE:x");
    const auto bad_when = face("later", 'b', 3, false, 1, 1, eight, eight);
    EXPECT_EQ(bad_when.exit_code, 4);
    EXPECT_EQ(bad_when.message, "E-Unexpected WhenCalled:later");
}

}  // namespace accuracy_faces_test
