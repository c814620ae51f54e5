// The Brantel model's first Johansen step on its synthetic data, factorised
// as a transpose so that the residual check runs in parallel: the solution,
// every bit of it, and the run's output are the same with one and with four
// threads. And the first step of the Gragg example's three calculations,
// solved once with a solution for each.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "driver/driver.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/variable_lists.h"
#include "models/brantel/groups.h"
#include "model/model_procedures.h"
#include "solver/kysim_zv.h"
#include "tests/data/brantel_fixture.h"
#include "tests/solver/phase_stop.h"
#include "tests/solver/step_dump.h"

namespace brantel_step_threads_test {

class BrantelStepTest : public data_test::BrantelFixture {
protected:
    void TearDown() override {
        memory::reset_lhs_nonzeros();
        solver::reset_step_solver();
        BrantelFixture::TearDown();
    }

    // Sets up the run of Command file cmf with the program's own model
    // procedures, as the program registers them at start-up.
    static void set_up_brantel_run(const std::string& cmf) {
        start_brantel(cmf);
        model::register_model_procedures(model::brantel::make_brantel_model());
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
    }
};

// The test runs itself in a process of its own per thread count; there (the
// dump file named) it solves the step and writes what it got.
TEST_F(BrantelStepTest, ThreadsGiveTheSameSolutionAndLog) {
    const std::optional<std::string> dump = step_dump::dump_file();
    if (!dump) {
        step_dump::expect_the_same_with_one_and_four_threads("BrantelStepTest.ThreadsGiveTheSameSolutionAndLog");
        return;
    }
    {
        std::ifstream in("johansen.cmf");
        std::ofstream out("threads.cmf");
        out << in.rdbuf() << "\nLU decompose transpose = yes ;\n";
    }
    set_up_brantel_run("threads.cmf");
    const phase_stop::stop_at stop(driver::phase::backsolve);
    const data_test::Outcome out = run([] { driver::run_passes(); });
    ASSERT_EQ(out.message(), phase_stop::after_first_solve) << out.text();
    ASSERT_TRUE(out.has_line(" [Have formed transpose of LHS matrix.]")) << out.text();
    const int totrow = memory::jwinc1.totrow;
    ASSERT_GT(totrow, 0);
    step_dump::write_dump(*dump, out, totrow, 1);
}

// Gragg with 2, 4 and 6 steps: the first step is the same in the three
// calculations, so one solve gives the first-step solution of each. A run
// with several calculations is refused before its first pass; the phases are
// walked here without that refusal, up to the first backsolve.
TEST_F(BrantelStepTest, GraggFirstStepGivesASolutionForEachCalculation) {
    {
        std::ifstream in("johansen.cmf");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string johansen = "method = johansen ;";
        ASSERT_NE(text.find(johansen), std::string::npos);
        text.replace(text.find(johansen), johansen.size(), "method = gragg ;\nsteps = 2 4 6 ;");
        std::ofstream("gragg3.cmf") << text;
    }
    set_up_brantel_run("gragg3.cmf");
    const phase_stop::stop_at stop(driver::phase::backsolve);
    const data_test::Outcome out = run([] { driver::run_passes(); });
    ASSERT_EQ(out.message(), phase_stop::after_first_solve) << out.text();
    EXPECT_TRUE(out.has_line(" (Cumulative solution obtained.)")) << out.text();
    EXPECT_TRUE(out.has_line(" (Second cumulative solution obtained.)")) << out.text();
    EXPECT_TRUE(out.has_line(" (Third cumulative solution obtained.)")) << out.text();
}

}  // namespace brantel_step_threads_test
