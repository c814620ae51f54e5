// The Brantel run on its synthetic data as far as the program goes today: set
// up in process in the test's directory, it runs the preliminary pass and
// pass 1 (reads, sets, the ten formula groups, the closure, the shocks, the
// equations and the solve of the first step) and stops where the backsolve
// would begin. Low-memory mode is off, so every coefficient stays in memory
// for the test to read afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "data/components.h"
#include "data/dispatch.h"
#include "driver/driver.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "models/brantel/groups.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_tables.h"
#include "solver/kysim_zv.h"
#include "tests/data/brantel_fixture.h"
#include "tests/solver/phase_stop.h"
#include "models/brantel/synthetic_data.h"

namespace formula_group_test {

class PassOneFixture : public data_test::BrantelFixture {
protected:
    // What the run's passes tell the data actions about the pass goes back
    // to its state at start, as the fixture does for the other modules; so
    // do the LHS store and the step solver's records, which the solve of the
    // step leaves behind.
    void TearDown() override {
        data::dispatch_pass = data::data_action_pass();
        memory::reset_lhs_nonzeros();
        solver::reset_step_solver();
        BrantelFixture::TearDown();
    }

    // Writes the data set at the given size over the fixture's default one
    // (the default size when o is the default), runs the pass and checks that
    // it stopped at the backsolve of pass 1: no formula met a zero
    // divisor, an invalid operation or a value out of its range.
    void run_pass_one(const model::brantel::SyntheticOptions& o = model::brantel::SyntheticOptions()) {
        data = model::brantel::write_synthetic_data(description, std::filesystem::current_path(), o);
        start_brantel();
        // The program's own procedures: the model's tables with its formula
        // groups, as the program registers them at start-up.
        model::register_model_procedures(model::brantel::make_brantel_model());
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
        const phase_stop::stop_at stop(driver::phase::backsolve);
        const data_test::Outcome out = run([] { driver::run_passes(); });
        ASSERT_TRUE(out.stopped());
        ASSERT_EQ(out.message(), phase_stop::after_first_solve) << out.text();
        ASSERT_EQ(out.exit_code(), 1);
    }

    // The number of the coefficient called name in the model's tables, or 0.
    static int csno_named(const std::string& name) {
        const auto& cs = model_tables::cs;
        for (int csno = 1; csno <= cs.numcs; ++csno) {
            if (base::trim_right(cs.csnam(csno)) == name) return csno;
        }
        return 0;
    }

    // The model's storage of coefficient name (empty views when there is none).
    static data::flat_storage storage_of(const std::string& name) {
        const int csno = csno_named(name);
        if (csno == 0) return {};
        std::string errmes;
        return data::coefficient_storage(csno, errmes);
    }

    // The model's single-precision values of real coefficient name, in
    // storage order (first argument fastest).
    static std::vector<float> reals_of(const std::string& name) {
        const data::flat_storage st = storage_of(name);
        std::vector<float> out;
        for (std::int64_t k = 1; k <= st.r.size(); ++k) out.push_back(st.r(k));
        return out;
    }

    // The values of integer coefficient name, in storage order.
    static std::vector<std::int32_t> integers_of(const std::string& name) {
        const data::flat_storage st = storage_of(name);
        std::vector<std::int32_t> out;
        for (std::int64_t k = 1; k <= st.i.size(); ++k) out.push_back(st.i(k));
        return out;
    }

    static model::brantel::SyntheticOptions scaled_size() {
        model::brantel::SyntheticOptions o;
        o.cells = 1000;
        o.markets = 100;
        return o;
    }
};

}  // namespace formula_group_test
