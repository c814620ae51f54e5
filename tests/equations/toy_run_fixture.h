// The toy model's example run in process: the toy's data and its example
// Command file in the test's directory, the run set up as the program `toy`
// sets it up (with the toy's auxiliary files where the build wrote them,
// beside the program) and its passes run to the run's end. Low-memory mode is
// off, so every coefficient stays in memory for the test to read afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "data/components.h"
#include "driver/driver.h"
#include "equations/equations_file.h"
#include "equations/submatrix_filing.h"
#include "memory/lhs_nonzeros.h"
#include "model/model_procedures.h"
#include "models/toy/toy_data.h"
#include "models/toy/toy_model.h"
#include "tests/data/writer_fixture.h"

namespace toy_test {

class ToyRunFixture : public data_test::WriterFixture {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        model::toy::write_toy_data(std::filesystem::current_path());
        std::filesystem::copy_file(std::string(BRANTEL_SOURCE_DIR) + "/examples/toy_equations.cmf",
                                   "toy_equations.cmf");
    }
    // The run went on to the equations: what it left in the LHS store, the E2K
    // record and the Equations-file flag goes back to its start too.
    void TearDown() override {
        memory::reset_lhs_nonzeros();
        equations::reset_e2wk();
        equations::reset_kyoreq();
        WriterFixture::TearDown();
    }

    // The build's directory: BRANTEL_BINARY_DIR, else the one that holds this
    // test program (build/tests/equations/test_equations).
    static std::filesystem::path binary_dir() {
        if (const char* dir = std::getenv("BRANTEL_BINARY_DIR")) return std::filesystem::path(dir);
        return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
    }

    // Sets the run up on the Command file cmf and runs its passes; returns
    // how the run ended.
    // passes: what runs the passes once the run is set up.
    // program, make: the toy program whose auxiliary files the run reads, and
    // its model (the Newton variant: "toy_newton" and its own maker).
    // folder: the folder of models/ in the build that holds the program
    // (another small model's program: its own folder).
    using model_maker = std::unique_ptr<model::model_procedures> (*)();
    data_test::Outcome run_toy(const std::string& cmf = "toy_equations.cmf",
                               const std::function<void()>& passes = [] { driver::run_passes(); },
                               const std::string& program = "toy", model_maker make = &model::toy::make_toy_model,
                               const std::string& folder = "toy") {
        const data_test::Outcome setup = run([&] {
            model::register_model_procedures(make());
            driver::start_up({"-cmf", cmf});
            base::zvbas1_variables.programfullpathname = (binary_dir() / "models" / folder / program).string();
            base::zvbas1_variables.programfullpathnameknown = true;
            driver::read_command_file();
            driver::open_auxiliary_files();
            driver::apply_run_options();
            driver::size_and_fill_model_tables();
            driver::set_up_run();
        });
        EXPECT_FALSE(setup.stopped()) << setup.message() << "\n" << setup.text();
        if (setup.stopped()) return setup;
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
        return run(passes);
    }

    // The values of real coefficient csno, in storage order.
    static std::vector<float> values(std::int32_t csno) {
        std::string errmes;
        const data::flat_storage st = data::coefficient_storage(csno, errmes);
        std::vector<float> out;
        for (std::int64_t k = 1; k <= st.r.size(); ++k) out.push_back(st.r(k));
        return out;
    }
};

}  // namespace toy_test
