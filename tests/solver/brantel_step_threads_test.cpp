// The Brantel model's first Johansen step on its synthetic data, factorised
// as a transpose so that the residual check runs in parallel: the solution,
// every bit of it, and the run's output are the same with one and with four
// threads.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "driver/driver.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/variable_lists.h"
#include "model/brantel/groups.h"
#include "model/model_procedures.h"
#include "solver/kysim_zv.h"
#include "tests/data/brantel_fixture.h"
#include "tests/solver/step_dump.h"

namespace brantel_step_threads_test {

class BrantelStepTest : public data_test::BrantelFixture {
protected:
    void TearDown() override {
        memory::reset_lhs_nonzeros();
        solver::reset_step_solver();
        BrantelFixture::TearDown();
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
    start_brantel("threads.cmf");
    model::register_model_procedures(model::brantel::make_brantel_model());
    base::kybas1.datamaniplowmem = false;
    base::kybas1.datamanipminmem = false;
    const data_test::Outcome out = run([] { driver::run_passes(); });
    ASSERT_EQ(out.message(), "E-The backsolve (m00018) is not built yet") << out.text();
    ASSERT_TRUE(out.has_line(" [Have formed transpose of LHS matrix.]")) << out.text();
    const int totrow = memory::jwinc1.totrow;
    ASSERT_GT(totrow, 0);
    step_dump::write_dump(*dump, out, totrow, 1);
}

}  // namespace brantel_step_threads_test
