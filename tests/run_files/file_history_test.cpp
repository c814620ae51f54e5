// The history lines of results files (header XXHS, or comment lines of a
// text file).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/clock.h"
#include "run_files/file_history.h"
#include "tests/run_files/data_files_fixture.h"
#include "tests/run_files/header_readback.h"

namespace {

using data_files_test::Outcome;

// Checks the history lines that kywhs writes: who created the file and when, the simulation
// method, and the Command file. The helper history() writes them to a new Header Array file,
// closes it and reads header XXHS back; the last test does the same with a text file. Whether the
// Command file lines appear depends on the zvscmf switch, which the fixture turns on and some
// tests turn off. The clock is fixed in SetUp, so the time line can be compared exactly.
class FileHistoryTest : public data_files_test::DataFiles {
protected:
    void SetUp() override {
        DataFiles::SetUp();
        base::set_local_clock([] { return base::local_datetime{2026, 12, 17, 3, 4, 5, 0}; });
    }
    void TearDown() override {
        // Drops the fixed clock so that it does not outlast the test.
        base::set_local_clock({});
        DataFiles::TearDown();
    }

    // The defaults describe a valid call, so a test changes only the fields it is about. method is
    // normally six characters wide, with blanks at the end.
    struct history_call {
        std::string ftype = "sl4";
        std::string prognv = "Brantel test 1.0";
        std::vector<std::int32_t> steps = {1};
        std::string method = "gragg ";
    };

    // kywhs on a new Header Array file; the lines read back from XXHS.
    Outcome history(const history_call& c, std::vector<std::string>& lines) {
        int unit = 0;
        std::string errmes;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        files::opflpn(unit, "hist.har", "new", "header", ok, errmes);
        EXPECT_TRUE(ok);
        std::array<std::int32_t, 3> mstsl{};
        // mstsl has three places, so steps may hold at most three numbers. Unused places stay 0,
        // and the count passed to kywhs tells how many are valid.
        for (std::size_t k = 0; k < c.steps.size(); ++k) mstsl[k] = c.steps[k];
        const Outcome o = run([&] {
            run_files::kywhs(unit, c.ftype, c.prognv, 3, static_cast<std::int32_t>(c.steps.size()), mstsl, c.method,
                             errmes);
        });
        // The file is closed and its unit given back even when the call stopped. Reading needs the
        // closed file.
        headers::clnwhf(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
        // After a stop nothing is read, and lines stays as the caller passed it.
        if (!o.stopped()) {
            results_test::har_reader r("hist.har");
            lines = r.strings("XXHS");
            EXPECT_EQ(r.lname("XXHS"), "HISTORY OF THIS HEADER ARRAY FILE");
        }
        return o;
    }

    static std::string line60(const std::string& text) { return base::pad_to(text, 60); }
};

TEST_F(FileHistoryTest, SimulationLines) {
    // With the switch off no Command file lines follow, which leaves the simulation line, where
    // there is one, as the last.
    base::zvscmf(false);
    struct Case {
        std::string ftype;
        std::vector<std::int32_t> steps;
        std::string method;
        std::string line1;
        std::string line4;  // empty: no simulation line
    };
    // One step with "euler " is called Johansen's method, while four steps with it give "A 4-step
    // simulation using Euler's method." Several step counts are joined by commas, as in 2,4,6. The
    // kinds slc and eq4 get no simulation line, and blanks at the end of a kind or method make no
    // difference.
    const Case cases[] = {
        {"sl4", {1}, "euler ", "This Solution file was created", "Simulation used Johansen's method."},
        {"sl4", {1}, "path  ", "This Solution file was created", "A 1-step simulation using the path method."},
        {"header", {2, 4}, "path", "This updated data file was created", "A 2,4-step simulation using the path method."},
        {"sl4", {2, 4, 6}, "gragg ", "This Solution file was created", "A 2,4,6-step simulation using Gragg's method."},
        {"header", {4}, "midpt", "This updated data file was created",
         "A 4-step simulation using the midpoint method."},
        {"sl4  ", {4}, "euler ", "This Solution file was created", "A 4-step simulation using Euler's method."},
        {"slc", {2, 4, 6}, "path  ", "This SLC file was created", ""},
        {"eq4", {1}, "gragg ", "This Equations file was created", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ftype + " " + c.method);
        std::vector<std::string> lines;
        history_call call;
        call.ftype = c.ftype;
        call.steps = c.steps;
        call.method = c.method;
        const Outcome o = history(call, lines);
        ASSERT_FALSE(o.stopped()) << o.message();
        // Without a Command file: three lines, and the simulation line.
        ASSERT_EQ(lines.size(), c.line4.empty() ? 3U : 4U);
        EXPECT_EQ(lines[0], line60(c.line1 + " "));
        EXPECT_EQ(lines[1], line60(" at 03:04:05 on 17-DEC-2026 by the program"));
        EXPECT_EQ(lines[2], line60("  Brantel test 1.0."));
        if (!c.line4.empty()) {
            EXPECT_EQ(lines[3], line60(c.line4));
        }
    }
}

TEST_F(FileHistoryTest, CommandFileLines) {
    // The text before the name takes 18 characters and the closing quote one, so 18 + 41 + 1 = 60
    // just fits. With 42 characters the name moves to a line of its own, without quotes.
    const std::string name41(41, 'c');
    // 60 + 60 + 5 = 125 characters, so the name is cut into two full lines and a short third one.
    const std::string name125 = std::string(60, 'a') + std::string(60, 'b') + "c.cmf";
    struct Case {
        std::string cmdfil;
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {"sim.cmf", {"Command file was \"sim.cmf\""}},
        {name41, {"Command file was \"" + name41 + "\""}},
        {name41 + "d", {"Command file was:", name41 + "d"}},
        {name125, {"Command file was:", std::string(60, 'a'), std::string(60, 'b'), "c.cmf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdfil.size());
        base::zvbas1_variables.cmdfil = c.cmdfil;
        std::vector<std::string> lines;
        history_call call;
        // An slc file has no simulation line, so the Command file lines start right after the
        // three fixed ones, at index 3.
        call.ftype = "slc";
        const Outcome o = history(call, lines);
        ASSERT_FALSE(o.stopped()) << o.message();
        ASSERT_EQ(lines.size(), 3 + c.tail.size());
        for (std::size_t k = 0; k < c.tail.size(); ++k) EXPECT_EQ(lines[3 + k], line60(c.tail[k]));
    }
    // The one-line form of a 41-character name fills the line exactly.
    EXPECT_EQ(("Command file was \"" + name41 + "\"").size(), 60U);
}

TEST_F(FileHistoryTest, ALongIdentityTextIsCutAtSixtyCharacters) {
    base::zvscmf(false);
    std::vector<std::string> lines;
    history_call call;
    call.ftype = "eq4";
    call.prognv = std::string(70, 'p');
    ASSERT_FALSE(history(call, lines).stopped());
    ASSERT_EQ(lines.size(), 3U);
    // Two leading blanks and 58 letters fill the 60 places; the other 12 letters and the full stop
    // that normally ends the line are lost.
    EXPECT_EQ(lines[2], "  " + std::string(58, 'p'));
}

TEST_F(FileHistoryTest, UnknownKindsAndMethodsStopTheRun) {
    struct Case {
        std::string ftype;
        std::vector<std::int32_t> steps;
        std::string method;
        std::string message;
    };
    // "pathx " shows that a method must match in full and not just begin with a known name. "text"
    // is a known kind, so the third case gets as far as the method.
    const Case cases[] = {
        {"sl5  ", {1}, "gragg ", "E-Unexpected FTYPE: sl5"},
        {"sl4", {2, 4}, "pathx ", "E-Unexpected METHOD"},
        {"text", {3}, "newton", "E-Unexpected METHOD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ftype + c.method);
        std::vector<std::string> lines;
        history_call call;
        call.ftype = c.ftype;
        call.steps = c.steps;
        call.method = c.method;
        const Outcome o = history(call, lines);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.end->exit_code, 4);
        EXPECT_EQ(std::string(base::trim_right(o.message())), c.message);
        // The stopped call may leave state behind, so the layers are reset before the next case.
        fresh();
    }
}

TEST_F(FileHistoryTest, TextFilesGetCommentLines) {
    base::zvbas1_variables.cmdfil = "sim.cmf";
    int unit = 0;
    std::string errmes;
    files::zvunit("new", unit, errmes);
    bool ok = false;
    // The helper history() opens Header Array files only, so this test opens its own unit as a
    // formatted file.
    files::opflpn(unit, "upd.txt", "new", "formatted", ok, errmes);
    ASSERT_TRUE(ok);
    const std::array<std::int32_t, 3> mstsl = {2, 4, 6};
    const Outcome o =
        run([&] { run_files::kywhs(unit, "text", "Brantel test 1.0", 3, 3, mstsl, "gragg ", errmes); });
    ASSERT_FALSE(o.stopped()) << o.message();
    // The file must be closed before it is read back. The same lines are then expected as in a
    // header, each after " ! ", with the simulation line ahead of the Command file line.
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
    // The blank lines around the history come out empty (the unit layer
    // writes a text line without its trailing blanks).
    EXPECT_EQ(read_file("upd.txt"),
              "\n"
              " ! This updated data file was created\n"
              " !  at 03:04:05 on 17-DEC-2026 by the program\n"
              " !   Brantel test 1.0.\n"
              " ! A 2,4,6-step simulation using Gragg's method.\n"
              " ! Command file was \"sim.cmf\"\n"
              "\n");
}

}  // namespace
