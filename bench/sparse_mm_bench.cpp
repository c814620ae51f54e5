// Benchmark of the MA48 path on matrices read from Matrix Market coordinate
// files: analysis (ma48a), factorisation (ma48b, JOB 1), refactorisation with
// the same pattern and new values (ma48b, JOB 2) and solve (ma48c). Prints one
// CSV line per matrix:
//   file,n,entries,structural_rank,blocks,analyse_s,factorise_s,refactorise_s,solve_s,factor_entries,backward_error
// where factor_entries counts the LU entries of the factorised blocks plus the
// entries of the triangular blocks and off the diagonal blocks, and the
// backward error is max|b - A x| / (max_i sum_j |a_ij| |x_j| + max|b|) in
// double precision. The first failing file ends the program with status 1.
// Usage: sparse_mm_bench <file.mtx>...
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "bench/matrix_market.h"
#include "sparse/ma48.h"

namespace {

using bench::Matrix;
using bench::ReadError;
using bench::read_matrix_market;

// ---------------------------------------------------------------------------
// The MA48 path on one matrix.
// ---------------------------------------------------------------------------

using clock_type = std::chrono::steady_clock;
double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

struct Result {
    int rank = 0, blocks = 0;
    double t_analyse = 0, t_factorise = 0, t_refactorise = 0, t_solve = 0;
    long long factor_entries = 0;
    double backward_error = 0;
};

// Runs the whole path with arrays of length la; false when la was too short
// (la is then raised to what the routines asked for).
bool run_path(const Matrix& mat, long long& la, Result& r) {
    const int m = mat.m, n = mat.n, ne = mat.ne();
    if (la > std::numeric_limits<int>::max()) throw std::runtime_error("needs more storage than a 4-byte length");
    const int l = static_cast<int>(la);
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    float rinfo = 0.0f;
    std::vector<float> a(static_cast<std::size_t>(l), 0.0f);
    std::vector<int> irn(static_cast<std::size_t>(l), 0), jcn(static_cast<std::size_t>(l), 0);
    std::vector<int> keep(sparse::ma48_keep_length(m, n), 0);
    std::vector<int> iw(static_cast<std::size_t>(6LL * m + 3LL * n), 1);
    std::copy(mat.a.begin(), mat.a.end(), a.begin());
    std::copy(mat.irn.begin(), mat.irn.end(), irn.begin());
    std::copy(mat.jcn.begin(), mat.jcn.end(), jcn.begin());

    auto t0 = clock_type::now();
    sparse::ma48a(m, n, ne, 1, l, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);
    r.t_analyse = seconds_since(t0);
    if (info(1) == -3) {
        la = std::max<long long>(la * 2, static_cast<long long>(info(3)) * 3 / 2);
        return false;
    }
    if (info(1) < 0) throw std::runtime_error("analysis failed with INFO(1) = " + std::to_string(info(1)));
    r.rank = info(10);
    const sparse::keep_layout kl{m, n};
    r.blocks = keep[static_cast<std::size_t>(kl.kblock() + 3 - 1)];

    std::vector<float> w(static_cast<std::size_t>(m));
    std::vector<int> iwb(static_cast<std::size_t>(2LL * m + 2LL * n));
    const std::span<const int> map = std::span<const int>(jcn).first(static_cast<std::size_t>(ne));
    std::copy(mat.a.begin(), mat.a.end(), a.begin());
    t0 = clock_type::now();
    sparse::ma48b(m, n, ne, 1, l, a, irn, map, keep, cntl, icntl, w, iwb, info, rinfo);
    r.t_factorise = seconds_since(t0);
    if (info(1) == -3) {
        la = std::max<long long>(la * 2, static_cast<long long>(info(4)) * 3 / 2);
        return false;
    }
    if (info(1) < 0) throw std::runtime_error("factorisation failed with INFO(1) = " + std::to_string(info(1)));
    r.factor_entries = static_cast<long long>(sparse::kyma48b1.totnzludiag) + sparse::kyma48a2.totnztriangblocks +
                       sparse::kyma48a2.totnzoffdiagonal;

    // Refactorisation with the same pattern and values changed by a few per cent.
    std::vector<float> values = mat.a;
    for (std::size_t k = 0; k < values.size(); ++k) values[k] *= 1.0f + 0.01f * static_cast<float>(k % 5);
    std::copy(values.begin(), values.end(), a.begin());
    t0 = clock_type::now();
    sparse::ma48b(m, n, ne, 2, l, a, irn, map, keep, cntl, icntl, w, iwb, info, rinfo);
    r.t_refactorise = seconds_since(t0);
    if (info(1) < 0) {
        // A pivot that the new values make too small: the JOB 1 factors stay.
        std::copy(values.begin(), values.end(), a.begin());
        sparse::ma48b(m, n, ne, 1, l, a, irn, map, keep, cntl, icntl, w, iwb, info, rinfo);
        if (info(1) < 0) throw std::runtime_error("refactorisation failed with INFO(1) = " + std::to_string(info(1)));
    }

    // Solve A x = b for b = A e.
    std::vector<float> b = bench::row_sums(mat, values);
    std::vector<float> x(static_cast<std::size_t>(n), 0.0f);
    const int mx = std::max(m, n);
    std::vector<float> ws(static_cast<std::size_t>(5LL * mx));
    std::vector<int> iws(static_cast<std::size_t>(mx));
    float err[3] = {0, 0, 0};
    sparse::ma48_info sinfo;
    t0 = clock_type::now();
    sparse::ma48c(m, n, false, 1, l, a, irn, keep, cntl, icntl, b, x, std::span<float, 3>(err), ws, iws, sinfo);
    r.t_solve = seconds_since(t0);
    if (sinfo(1) < 0) throw std::runtime_error("solve failed with INFO(1) = " + std::to_string(sinfo(1)));

    r.backward_error = bench::backward_error(mat, values, x, b);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: sparse_mm_bench <file.mtx>...\n";
        return 1;
    }
    std::cout << "file,n,entries,structural_rank,blocks,analyse_s,factorise_s,refactorise_s,solve_s,"
                 "factor_entries,backward_error\n";
    try {
        for (int k = 1; k < argc; ++k) {
            const Matrix mat = read_matrix_market(argv[k]);
            long long la = 3LL * mat.ne() + 4LL * std::max(mat.m, mat.n);
            Result r;
            int attempts = 0;
            while (!run_path(mat, la, r)) {
                if (++attempts > 20) throw std::runtime_error(std::string(argv[k]) + ": storage does not settle");
            }
            char line[512];
            std::snprintf(line, sizeof line, "%s,%d,%d,%d,%d,%.6f,%.6f,%.6f,%.6f,%lld,%.3e", argv[k], mat.n, mat.ne(),
                          r.rank, r.blocks, r.t_analyse, r.t_factorise, r.t_refactorise, r.t_solve, r.factor_entries,
                          r.backward_error);
            std::cout << line << std::endl;
        }
    } catch (const ReadError& e) {
        std::cerr << "sparse_mm_bench: " << e.what() << "\n";
        return 1;
    } catch (const base::RunEnd& e) {
        std::cerr << "sparse_mm_bench: the run ended: " << e.message << "\n";
        return e.exit_code != 0 ? e.exit_code : 1;
    } catch (const std::exception& e) {
        std::cerr << "sparse_mm_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
