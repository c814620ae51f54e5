// The default step solver's LU kernels as the benchmarks call them on one
// square matrix: the run's LHS store made fresh with the program's headroom,
// and one step's analysis, factorisation (first, or again with the pivots of
// the last) and solve on that store, each timed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/matrix_market.h"
#include "sparse/ma48.h"

namespace bench {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0);

// FNV-1a 64-bit digests of the benchmarks' results: the offset basis, and
// one 32-bit word added byte by byte from the lowest.
inline constexpr std::uint64_t fnv_basis = 1469598103934665603ULL;
void fnv_fold(std::uint64_t& h, std::uint32_t w);

// A later step's values: the matrix's own changed by up to 4 per cent.
std::vector<float> later_step_values(const Matrix& mat);

// A fresh run's LHS store, sized for mat with the program's headroom, and
// nothing saved from an earlier analysis: the compression policy and the
// growth rate of the analysis are those a run starts with. Throws std::runtime_error when the
// matrix needs more than a 4-byte store.
void fresh_lhs_store(const Matrix& mat);

// The step solver's analysis and factorisation of the matrix with `values`
// on the run's LHS store, its arrays as the program sizes them.
struct lu_step {
    int n = 0, ne = 0;
    std::vector<int> keep, iww;
    std::vector<float> simrw;
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48_info info;
    float rinfo = 0.0F;

    explicit lu_step(const Matrix& mat);

    // Files the entries into the store as the equation code does.
    void file(const Matrix& mat, const std::vector<float>& values);
    // Puts new values in the filed entries' places, the analysed structure
    // kept, for a factorisation with the last one's pivots.
    void refile_values(const std::vector<float>& values);

    // The analysis (lu::ma48a_clean; reuse as lu::m_ma50flo says), its
    // seconds. Throws std::runtime_error when it fails.
    double analyse();
    // The factorisation (sparse::ma48bg, JOB 1), its seconds.
    double factorise();
    // The factorisation with the pivot sequence of the last (JOB 2) on the
    // values filed since, its seconds. Throws std::runtime_error when a
    // pivot is too small for the new values.
    double refactorise();
    // Solves A x = b with the factors (sparse::ma48c), its seconds.
    double solve(std::vector<float>& b, std::vector<float>& x);
};

}  // namespace bench
