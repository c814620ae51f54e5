// General-purpose sparse LU libraries packaged in Debian (UMFPACK and KLU of
// SuiteSparse), for comparison in the benchmark only: built when the CMake
// option BRANTEL_BENCH_EXTERNAL_LU is on, never linked into the program.
#pragma once

#include <string>
#include <vector>

#include "bench/matrix_market.h"

namespace bench {

// One library's path on one matrix, in double precision: analysis (symbolic),
// factorisation (numeric), the second step on changed values reusing the
// analysis and pivot order where the library can (refactorisation), solve.
struct external_result {
    std::string library;
    double analysis = 0.0, factorise = 0.0, reused_step = 0.0, solve = 0.0;
    long long factor_entries = 0;  // L and U with the diagonal once, plus off-diagonal blocks
    double backward_error = 0.0;   // of the solution rounded to single precision
};

// values: the first step's values; values2: the second step's (the solve is
// of the second step, b = A e). Throws std::runtime_error on a failure.
std::vector<external_result> run_external_lus(const Matrix& mat, const std::vector<float>& values2);

}  // namespace bench
