// Levels-based shocks on a percentage-change variable whose starting level is
// zero, end to end (the zero-level rule): a "change" or
// "final_level" statement that would move such a component stops the run,
// and the message names the component by its elements, through the
// coefficient that holds the variable's levels ("X(AGR)"), never by its
// number. A shock that is not a finite number stops the run at its statement.
//
// The toy's Newton variant (models/toy/toy_newton.desc) reads both X and Y
// from its data, so X(AGR) can start at 0 while every formula still has a
// value (Y(AGR) = 1 gives Z(AGR) = 1 and S(AGR) = 0 / 1). p_X is a
// percentage-change variable whose levels are X: with X = (0, 3),
//   change p_X = 1 0        -> AGR: level 0, change 1: refused
//   final_level p_X = 5 3   -> AGR: level 0, final level 5: refused
//   change p_X = 0 6        -> AGR: change 0 at level 0 gives 0; MAN 100 6 / 3 = 200
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/run_switches.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace shock_levels_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// The lines of the output, as the program wrote them.
std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= out.size()) {
        const std::size_t end = out.find('\n', at);
        std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// The lines must appear in the output as whole lines, one after another (the
// program starts every line of the terminal with a blank).
void expect_consecutive_lines(const std::string& out, const std::vector<std::string>& want) {
    const std::vector<std::string> lines = lines_of(out);
    for (std::size_t i = 0; i + want.size() <= lines.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < want.size() && all; ++k) all = lines[i + k] == want[k];
        if (all) return;
    }
    std::string shown;
    for (const std::string& w : want) shown += "[" + w + "]\n";
    ADD_FAILURE() << "missing lines:\n" << shown << "in:\n" << out;
}

class ZeroLevelShock : public toy_e2e::FileLayerTest {
protected:
    // The Newton variant's data with X = x and Y = y, written as
    // toynewtondata.har into the test's directory by the program's own
    // Header Array writer.
    void write_data(const std::array<float, 2>& x, const std::array<float, 2>& y) {
        std::string errmes;
        base::zvseha("off", errmes);
        int unit = 0;
        files::zvunit("new", unit, errmes);
        files::open_request rq;
        rq.name = (dir.path() / "toynewtondata.har").string();
        rq.status = files::open_status::replace;
        rq.access = files::access_kind::stream;
        rq.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, rq), files::io_ok) << rq.name;
        headers::ensure_har_file_index(unit);
        const std::vector<float> xv(x.begin(), x.end()), yv(y.begin(), y.end());
        headers::putrm(unit, "XLEV", xv, 2, 1, 2, 1, "Levels of X", errmes);
        headers::putrm(unit, "YLEV", yv, 2, 1, 2, 1, "Levels of Y", errmes);
        headers::remove_har_file_index(unit);
        files::close_unit(unit);
        files::zvunit("end", unit, errmes);
        files::reset_file_layer();
        ASSERT_TRUE(errmes.empty() || errmes.front() != 'E') << errmes;
    }

    // Runs `toy_newton` on data X = (0, 3), Y = (1, 9) with p_X exogenous and
    // the shock statement given.
    void run_shock(const std::string& shock) {
        ASSERT_NO_FATAL_FAILURE(write_data({0.0F, 3.0F}, {1.0F, 9.0F}));
        dir.write("sim.cmf",
                  "auxiliary files = toy_newton ;\nfile TOYDATA = toynewtondata.har ;\n"
                  "updated file TOYDATA = toyupd.har ;\nverbal description = toy zero level ;\n"
                  "method = johansen ;\nexogenous p_X $del_Newton ;\nrest endogenous ;\n" +
                      shock + "\n");
        run = test_support::run_program({toy_e2e::toy_built("toy_newton"), "-cmf", "sim.cmf"}, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }

    test_support::temp_dir dir{"zerolevel"};
    test_support::program_result run;
};

TEST_F(ZeroLevelShock, AChangeNamesTheComponentByItsElements) {
    ASSERT_NO_FATAL_FAILURE(run_shock("change p_X = 1 0 ;"));
    EXPECT_NE(run.exit_status, 0) << run.out;
    expect_consecutive_lines(run.out, {" Change values:", "  Component 1, value 1.000000 ;  component 2, value 0.000000",
                                       " ",
                                       "  %% Coefficient \"X\" corresponding to linear variable \"p_X\".",
                                       "   Original levels value of X(AGR) is zero.",
                                       "   Cannot change value by 1.000000 via a percentage-change shock."});
    EXPECT_TRUE(has(run.out, "(E-CHANGE not possible via %-change shock)")) << run.out;
    // Never by the component's number.
    EXPECT_FALSE(has(run.out, "X(1)")) << run.out;
}

TEST_F(ZeroLevelShock, AFinalLevelNamesTheComponentByItsElements) {
    ASSERT_NO_FATAL_FAILURE(run_shock("final_level p_X(\"AGR\") = 5 ;"));
    EXPECT_NE(run.exit_status, 0) << run.out;
    expect_consecutive_lines(run.out, {" Final Level values:", "  Component 1,  value 5.000000", " ",
                                       "  %% Coefficient \"X\" corresponding to linear variable \"p_X\".",
                                       "   Original levels value of X(AGR) is zero.",
                                       "   Cannot move to levels value 5.000000 via a percentage-change shock."});
    EXPECT_TRUE(has(run.out, "(E-LEVEL not possible via %-change shock)")) << run.out;
    EXPECT_FALSE(has(run.out, "X(1)")) << run.out;
}

// A change of zero at a zero level is no move: the run takes the shock 0
// and goes on past its shocks.
TEST_F(ZeroLevelShock, AChangeOfZeroAtAZeroLevelIsAccepted) {
    ASSERT_NO_FATAL_FAILURE(run_shock("change p_X = 0 6 ;"));
    EXPECT_EQ(run.exit_status, 0) << run.out;
    EXPECT_FALSE(has(run.out, "is zero.")) << run.out;
    expect_consecutive_lines(run.out, {" Change values:", "  Component 1, value 0.000000 ;  component 2, value 6.000000",
                                       " Shock values (percent changes):",
                                       "  Component 1, value 0.000000 ;  component 2, value 200.0000"});
}

// A shock read from a file as an infinity or a NaN would run into the
// solution, where it raises no flag of its own: the run stops at the shock
// statement, naming the component and showing the statement, and writes no
// Solution file.
TEST_F(ZeroLevelShock, ANonFiniteShockStopsTheRunAtItsStatement) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::array<float, 2> shocks;
        std::string statement;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{inf, 3.0F}, "shock p_X = file shk.har header \"XLEV\" ;",
         "  %% The shock to p_X(AGR) in this statement is +infinity."},
        {{2.0F, nan}, "shock p_X(\"MAN\") = select from file shk.har header \"XLEV\" ;",
         "  %% The shock to p_X(MAN) in this statement is NaN."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_NO_FATAL_FAILURE(write_data(c.shocks, {1.0F, 9.0F}));
        fs::rename(dir.path() / "toynewtondata.har", dir.path() / "shk.har");
        ASSERT_NO_FATAL_FAILURE(run_shock(c.statement));
        EXPECT_EQ(run.exit_status, 1) << run.out;
        expect_consecutive_lines(run.out, {c.line, "     A shock must be a finite number.", " ", "  " + c.statement});
        EXPECT_TRUE(has(run.out, "(E-Shock value not finite)")) << run.out;
        EXPECT_FALSE(fs::exists(dir.path() / "sim.sl4"));
    }
}

}  // namespace shock_levels_e2e_test
