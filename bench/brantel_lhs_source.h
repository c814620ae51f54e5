// The first step's LHS of the Brantel model for the benchmarks: synthetic
// data of a given size, the example's Johansen Command file run with an
// Equations file saved (plain mode) in a forked child process, and the
// square matrix of the endogenous columns under the model's standard
// closure read back from that file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "bench/matrix_market.h"
#include "driver/driver.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace bench {

struct brantel_run {
    std::filesystem::path dir;   // the run's directory: data, bench.cmf, lhs.eq4, terminal.txt
    model::brantel::SyntheticReport data;
    ~brantel_run();              // removes dir
};

// Writes the data into a fresh directory under /tmp and runs the program
// there (chdir, standard output to terminal.txt) in a child process with the
// model make_model gives. after_run runs in the child once the program has
// returned and must give true, else the run counts as failed. Throws
// std::runtime_error when the run fails.
void run_brantel(const tools::ModelDescription& d, const model::brantel::SyntheticOptions& size,
                 driver::model_factory make_model, const std::function<bool()>& after_run, brantel_run& run);

// The saved LHS: its rows and nonzeros, and the square matrix of its
// endogenous columns renumbered in order (entries column by column).
struct brantel_lhs {
    int rows = 0;
    std::size_t lhs_nonzeros = 0;
    Matrix endogenous;
};
brantel_lhs endogenous_lhs(const tools::ModelDescription& d, const brantel_run& run);

}  // namespace bench
