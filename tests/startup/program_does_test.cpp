// The program-does flags (kypop), the report of what a run can do (fhcdpd)
// and the options that exclude automatic accuracy (kycaa).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/program_does.h"
#include "tests/base/run_capture.h"

namespace {

using run_capture::capture;
using startup::program_does_counts;
using startup::program_does_flags;
using startup::program_does_options;

// Calls three start-up routines directly with hand-made flags and counts, without a Command file.
// kypop changes its flags and counts in place, so the tests read the results from the records they
// passed in. fhcdpd and kycaa are judged by the lines they print and by whether they stop; capture
// turns a stop into an exit code, a message and the terminal lines. GoogleTest builds a new
// fixture object for each test, so each begins with a blank errmes.
class ProgramDoes : public run_capture::RunTest {
protected:
    std::string errmes = std::string(70, ' ');
};

// Matches a part of a line, so an expected text may leave out what stands before or after it. An
// empty list gives false.
bool has_line(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

// A model with equations and updates that can simulate.
program_does_flags simulating_model() {
    // Flags not set here, such as svef and pgdocp, keep the defaults of program_does_flags; a test
    // that needs one sets it on its own copy.
    program_does_flags f;
    f.pgdoeq = f.pgdsim = f.pgdoud = true;
    return f;
}

TEST_F(ProgramDoes, KypopCombinesTheModelWithTheOptions) {
    struct Case {
        const char* what;
        program_does_flags in;
        program_does_options o;
        // expected
        bool pgdoeq, pgdsim, pgdoud, doud, echall, svef;
    };
    // A lack in the model is compared with the option that switches the same thing off. no_eq must
    // give the same six flags as NEQ, but no_ud differs from NUD: the model without updates ends
    // with pgdoud false, while NUD leaves pgdoud true and clears just doud.
    program_does_flags no_eq = simulating_model();
    no_eq.pgdoeq = false;
    program_does_flags no_ud = simulating_model();
    no_ud.pgdoud = false;
    // echall follows ceaa when that is 'y' or 'n'. Otherwise it comes out true in the rows without
    // a simulation and false in the rows with one: NSM gives true, NSM with 'n' gives false. svef
    // is switched on by NSM, where equations are done but nothing is simulated.
    const Case cases[] = {
        {"plain simulation", simulating_model(), {}, true, true, true, true, false, false},
        {"simulation with EAA yes", simulating_model(), {.ceaa = 'y'}, true, true, true, true, true, false},
        {"NEQ: nothing simulated or updated", simulating_model(), {.tneq = true}, false, false, false, false, true,
         false},
        {"NEQ with EAA no", simulating_model(), {.tneq = true, .ceaa = 'n'}, false, false, false, false, false, false},
        {"a model without equations", no_eq, {}, false, false, false, false, true, false},
        {"NSM: equations only", simulating_model(), {.tnsm = true}, true, false, false, false, true, true},
        {"NSM with EAA no", simulating_model(), {.tnsm = true, .ceaa = 'n'}, true, false, false, false, false, true},
        {"NUD: no final updates", simulating_model(), {.tnud = true}, true, true, true, false, false, false},
        {"a model without updates", no_ud, {}, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        // kypop writes into the flags it is given, so each row works on a copy.
        program_does_flags f = c.in;
        program_does_counts n;
        const auto out = capture([&] { startup::kypop(f, c.o, n, errmes); });
        ASSERT_FALSE(out.end) << c.what;
        EXPECT_EQ(f.pgdoeq, c.pgdoeq) << c.what;
        EXPECT_EQ(f.pgdsim, c.pgdsim) << c.what;
        EXPECT_EQ(f.pgdoud, c.pgdoud) << c.what;
        EXPECT_EQ(f.doud, c.doud) << c.what;
        EXPECT_EQ(f.echall, c.echall) << c.what;
        EXPECT_EQ(f.svef, c.svef) << c.what;
    }
}

TEST_F(ProgramDoes, KypopKeepsSvefWhenNoEquationsAreDone) {
    program_does_flags f = simulating_model();
    // In the table above, NEQ starts from the default svef and ends with false. Starting from true
    // and ending with true shows that kypop leaves the flag as it came in, rather than clearing
    // it.
    f.svef = true;
    program_does_counts n;
    startup::kypop(f, {.tneq = true}, n, errmes);
    EXPECT_TRUE(f.svef);
}

TEST_F(ProgramDoes, KypopCountsDisplaysWritesAndAssertions) {
    struct Case {
        const char* what;
        program_does_options o;
        program_does_counts in;
        // The first three are running totals that also stand in the input counts: kypop adds to
        // them instead of starting from zero.
        std::int32_t ndspg, nwrpg, naspg;
        bool pgdods, pgdowr, pgdoas;
    };
    // A total grows by the count less the subtracted one: 0 + 3 - 1 = 2 displays in the first row,
    // 5 + 1 - 0 = 6 in the second. A flag is on where its total is above zero, with one exception:
    // a single transfer turns pgdowr on while nwrpg stays 0. NWR overrides that too, as the row
    // with two transfers shows.
    const Case cases[] = {
        {"counts less the subtracted ones",
         {},
         {.numds = 3, .numdso = 1, .ndspg = 0, .numwr = 4, .numwro = 1, .nwrpg = 0, .numas = 2, .numaso = 0,
          .naspg = 0, .numtr = 0},
         2, 3, 2, true, true, true},
        {"running counts continue",
         {},
         {.numds = 1, .numdso = 0, .ndspg = 5, .numwr = 0, .numwro = 0, .nwrpg = 1, .numas = 0, .numaso = 0,
          .naspg = 0, .numtr = 0},
         6, 1, 0, true, true, false},
        {"NDS, NWR, NAS switch them off",
         {.tnds = true, .tnwr = true, .tnas = true},
         {.numds = 3, .numdso = 0, .ndspg = 0, .numwr = 3, .numwro = 0, .nwrpg = 0, .numas = 3, .numaso = 0,
          .naspg = 0, .numtr = 2},
         0, 0, 0, false, false, false},
        {"one transfer and no writes still writes",
         {},
         {.numds = 0, .numdso = 0, .ndspg = 0, .numwr = 0, .numwro = 0, .nwrpg = 0, .numas = 0, .numaso = 0,
          .naspg = 0, .numtr = 1},
         0, 0, 0, false, true, false},
    };
    for (const Case& c : cases) {
        program_does_flags f = simulating_model();
        // The totals so far go in with the row's own counts and are updated in place, hence the
        // copy.
        program_does_counts n = c.in;
        startup::kypop(f, c.o, n, errmes);
        EXPECT_EQ(n.ndspg, c.ndspg) << c.what;
        EXPECT_EQ(n.nwrpg, c.nwrpg) << c.what;
        EXPECT_EQ(n.naspg, c.naspg) << c.what;
        EXPECT_EQ(f.pgdods, c.pgdods) << c.what;
        EXPECT_EQ(f.pgdowr, c.pgdowr) << c.what;
        EXPECT_EQ(f.pgdoas, c.pgdoas) << c.what;
    }
}

TEST_F(ProgramDoes, KypopRefusesComplementaritiesWithoutFinalUpdates) {
    program_does_flags f = simulating_model();
    f.pgdocp = true;
    program_does_counts n;
    // The stop needs complementarities, a simulation and no final updates together. The NUD row of
    // the first table has the last two without pgdocp and goes on; the two later calls here keep
    // pgdocp and drop one of the others.
    auto out = capture([&] { startup::kypop(f, {.tnud = true}, n, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Must do final updates when are complementarities");
    EXPECT_TRUE(has_line(out.terminal,
                         " %% You must do final updates for models containing Complementarity statements."));
    EXPECT_TRUE(has_line(out.terminal, "   [Remove \"nud = yes ;\" from your Command file if it is there.]"));

    // With final updates, or without a simulation, the run goes on.
    f = simulating_model();
    f.pgdocp = true;
    out = capture([&] { startup::kypop(f, {}, n, errmes); });
    EXPECT_FALSE(out.end);
    // Built afresh because the call before has changed the flags in place.
    f = simulating_model();
    f.pgdocp = true;
    out = capture([&] { startup::kypop(f, {.tnsm = true, .tnud = true}, n, errmes); });
    EXPECT_FALSE(out.end);
}

TEST_F(ProgramDoes, FhcdpdReportsWhatTheRunCanDo) {
    struct Case {
        const char* what;
        std::int32_t neqpg, tnumce, numeq, ndspg, nwrpg, naspg, ntrpg;
        bool pgdsim;
        std::vector<std::string> lines;
    };
    // The condensed wording appears where tnumce is below numeq: 40 against 50 gives it, 50
    // against 50 does not. A count of zero prints no line, and a count of one keeps the plural, as
    // in "1 ASSERTIONs".
    const Case cases[] = {
        {"a simulation of a condensed model", 5, 40, 50, 2, 3, 1, 0, true,
         {"      o can create the Equations file (for the condensed system)", "      o can produce 2 DISPLAYs",
          "      o can carry out 3 WRITEs", "      o can check 1 ASSERTIONs",
          "      o can carry out multi-step simulations"}},
        {"equations without condensation, no simulation", 5, 50, 50, 0, 0, 0, 0, false,
         {"      o can create the Equations file"}},
        {"transfers only, no simulation", 0, 0, 0, 0, 0, 0, 2, false, {"      o can carry out 2 TRANSFERs"}},
        {"transfers and a simulation", 0, 0, 0, 0, 0, 0, 2, true,
         {"      o can carry out 2 TRANSFERs", "      o can carry out multi-step simulations"}},
        {"nothing, not fatal", 0, 0, 0, 0, 0, 0, 0, false, {"      o can carry out no actions (as yet)"}},
    };
    for (const Case& c : cases) {
        const auto out = capture([&] {
            // The constant true is skpsmd, which equations need. The last flag decides what
            // happens when there is nothing to do: false prints the "no actions" line and returns,
            // true stops after printing it.
            startup::fhcdpd(0, c.neqpg, c.tnumce, c.numeq, c.ndspg, c.nwrpg, c.naspg, c.ntrpg, true, c.pgdsim,
                            false, errmes);
        });
        EXPECT_FALSE(out.end) << c.what;
        // Comparing the whole list also fixes the order of the lines and rules out extra ones.
        EXPECT_EQ(out.terminal, c.lines) << c.what;
    }
}

TEST_F(ProgramDoes, FhcdpdStops) {
    // The same zero counts as the "nothing, not fatal" row, with the last flag now true.
    auto out = capture([&] { startup::fhcdpd(0, 0, 0, 0, 0, 0, 0, 0, true, false, true, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-No actions to carry out");
    EXPECT_TRUE(has_line(out.terminal, "      o can carry out no actions (as yet)"));
    EXPECT_TRUE(has_line(out.terminal, " %% Stopping because are no actions to carry out."));

    // Equations without skpsmd are an internal inconsistency.
    out = capture([&] { startup::fhcdpd(0, 1, 1, 1, 0, 0, 0, 0, false, true, true, errmes); });
    ASSERT_TRUE(out.end);
    // Exit code 4 sets this inconsistency apart from a run that merely has nothing to do, which
    // ends with 1.
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-SKPSMD problem");
}

TEST_F(ProgramDoes, KycaaRefusesOptionsInItsOrder) {
    struct Case {
        const char* what;
        bool usenwt, lowmem, scshm, ndewk, ucshm, doud;
        char sup, ssl;
        const char* line;
        const char* stop;
    };
    // The first row would meet all four refusals, and Newton's must win. The second has both scshm
    // and no final updates, and low memory must win. The later rows each give one reason alone.
    // For sup and ssl, 'n' is accepted, while 'y' for sup and 'a' for ssl are refused.
    const Case cases[] = {
        {"Newton first", true, true, false, false, false, false, 'a', 'a',
         " %% Automatic accuracy cannot be used with Newton's method.", "E-Aut acc and Newton incompatible"},
        {"low memory", false, false, true, false, false, false, 'n', 'n', " low memory options LMC,ECS,SCS,UCS.",
         "E-Aut acc and low memory options incompatible"},
        {"updates shared", false, false, false, false, true, true, 'n', 'n', " low memory options LMC,ECS,SCS,UCS.",
         "E-Aut acc and low memory options incompatible"},
        {"no final updates", false, false, false, false, false, false, 'n', 'n',
         " %% Automatic accuracy cannot be used when not doing final updates.", "E-Aut acc and NUD incompatible"},
        {"SSL all", false, false, false, false, false, true, 'n', 'a',
         " %% Automatic accuracy cannot be used when SUP or SSL are selected.", "E-Aut acc and SUP,SSL incompatible"},
        {"SUP", false, false, false, false, false, true, 'y', 'n',
         " %% Automatic accuracy cannot be used when SUP or SSL are selected.", "E-Aut acc and SUP,SSL incompatible"},
    };
    for (const Case& c : cases) {
        const auto out = capture(
            [&] { startup::kycaa(c.usenwt, c.lowmem, c.scshm, c.ndewk, c.ucshm, c.doud, c.sup, c.ssl, errmes); });
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->exit_code, 1) << c.what;
        EXPECT_EQ(out.end->message, c.stop) << c.what;
        EXPECT_TRUE(has_line(out.terminal, c.line)) << c.what;
    }
    // The combination that passes: final updates on, sup and ssl both 'n', everything else off.
    // kycaa then returns without printing.
    const auto out = capture([&] { startup::kycaa(false, false, false, false, false, true, 'n', 'n', errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(out.terminal.empty());
}

}  // namespace
