// UMFPACK and KLU on one matrix, for the benchmark's comparison.
#include "bench/external_lu.h"

#include <chrono>
#include <stdexcept>

#include <klu.h>
#include <umfpack.h>

namespace bench {

namespace {

using clock_type = std::chrono::steady_clock;
// Uses a steady clock, so a change of the system time during a run cannot distort a measurement.
double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Compressed columns of the matrix with the given values (duplicates summed).
struct csc {
    // Zero-based: column j occupies positions p[j] to p[j+1] - 1 of i (rows) and x (values).
    std::vector<int> p, i;
    std::vector<double> x;
};
// Turns the one-based triplets of mat into zero-based columns, so entry (1, 3) becomes row 0 of
// column 2. The pattern comes from irn and jcn alone, so two calls with different values give
// matching p and i, which the reuse of an analysis depends on.
csc compress(const Matrix& mat, const std::vector<float>& values) {
    std::vector<int> ti(mat.irn.size()), tj(mat.jcn.size());
    for (std::size_t k = 0; k < ti.size(); ++k) {
        ti[k] = mat.irn[k] - 1;
        tj[k] = mat.jcn[k] - 1;
    }
    const std::vector<double> tx(values.begin(), values.end());
    csc c;
    c.p.assign(static_cast<std::size_t>(mat.n) + 1, 0);
    // Sized for the case without duplicates. When some are summed, p[n] is the true count and the
    // tail stays unused.
    c.i.assign(ti.size(), 0);
    c.x.assign(ti.size(), 0.0);
    if (umfpack_di_triplet_to_col(mat.m, mat.n, mat.ne(), ti.data(), tj.data(), tx.data(), c.p.data(), c.i.data(),
                                  c.x.data(), nullptr) != UMFPACK_OK) {
        throw std::runtime_error("umfpack_di_triplet_to_col failed");
    }
    return c;
}

// Expects a square matrix. A singular one ends in an exception, because UMFPACK reports it with a
// status other than UMFPACK_OK.
external_result run_umfpack(const Matrix& mat, const csc& a1, const csc& a2, const std::vector<float>& values2) {
    external_result r;
    r.library = "umfpack";
    void* symbolic = nullptr;
    void* numeric = nullptr;
    const int n = mat.n;
    auto t0 = clock_type::now();
    if (umfpack_di_symbolic(n, n, a1.p.data(), a1.i.data(), a1.x.data(), &symbolic, nullptr, nullptr) != UMFPACK_OK) {
        throw std::runtime_error("umfpack_di_symbolic failed");
    }
    r.analysis = seconds_since(t0);
    t0 = clock_type::now();
    if (umfpack_di_numeric(a1.p.data(), a1.i.data(), a1.x.data(), symbolic, &numeric, nullptr, nullptr) != UMFPACK_OK) {
        throw std::runtime_error("umfpack_di_numeric failed");
    }
    r.factorise = seconds_since(t0);
    int lnz = 0, unz = 0, nr = 0, nc = 0, nzud = 0;
    umfpack_di_get_lunz(&lnz, &unz, &nr, &nc, &nzud, numeric);
    // Both counts include the diagonal, so n is taken off once: a diagonal matrix of order 3 gives
    // 3 + 3 - 3 = 3. The cast comes first to keep the sum out of int range limits.
    r.factor_entries = static_cast<long long>(lnz) + unz - n;
    // Freed before the next call stores a new object in the same pointer. The symbolic object must
    // live on for that call.
    umfpack_di_free_numeric(&numeric);
    // the second step: the same analysis, a new factorisation
    t0 = clock_type::now();
    if (umfpack_di_numeric(a2.p.data(), a2.i.data(), a2.x.data(), symbolic, &numeric, nullptr, nullptr) != UMFPACK_OK) {
        throw std::runtime_error("umfpack_di_numeric failed on the second step");
    }
    r.reused_step = seconds_since(t0);
    const std::vector<float> bf = row_sums(mat, values2);
    const std::vector<double> b(bf.begin(), bf.end());
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    t0 = clock_type::now();
    // The matrix is passed again because UMFPACK's default settings refine the solution against
    // it, and that work is part of the solve time.
    if (umfpack_di_solve(UMFPACK_A, a2.p.data(), a2.i.data(), a2.x.data(), x.data(), b.data(), numeric, nullptr,
                         nullptr) != UMFPACK_OK) {
        throw std::runtime_error("umfpack_di_solve failed");
    }
    r.solve = seconds_since(t0);
    umfpack_di_free_numeric(&numeric);
    umfpack_di_free_symbolic(&symbolic);
    // The solution is rounded to float first, so the error is that of a single precision result.
    r.backward_error = backward_error(mat, values2, std::vector<float>(x.begin(), x.end()), bf);
    return r;
}

external_result run_klu(const Matrix& mat, csc& a1, csc& a2, const std::vector<float>& values2) {
    external_result r;
    r.library = "klu";
    klu_common common;
    klu_defaults(&common);
    const int n = mat.n;
    auto t0 = clock_type::now();
    klu_symbolic* symbolic = klu_analyze(n, a1.p.data(), a1.i.data(), &common);
    if (symbolic == nullptr) throw std::runtime_error("klu_analyze failed");
    r.analysis = seconds_since(t0);
    t0 = clock_type::now();
    klu_numeric* numeric = klu_factor(a1.p.data(), a1.i.data(), a1.x.data(), symbolic, &common);
    if (numeric == nullptr) throw std::runtime_error("klu_factor failed");
    r.factorise = seconds_since(t0);
    // Entries outside the diagonal blocks are kept apart from L and U and are added here. An upper
    // triangular matrix of order 3 with one off-diagonal entry gives 3 + 3 - 3 + 1 = 4.
    r.factor_entries = static_cast<long long>(numeric->lnz) + numeric->unz - n + numeric->nzoff;
    // the second step: the same analysis and pivot order
    t0 = clock_type::now();
    // Overwrites numeric in place with the pivots chosen for a1, so no second numeric object is
    // needed.
    if (klu_refactor(a2.p.data(), a2.i.data(), a2.x.data(), symbolic, numeric, &common) != 1) {
        throw std::runtime_error("klu_refactor failed");
    }
    r.reused_step = seconds_since(t0);
    const std::vector<float> bf = row_sums(mat, values2);
    // klu_solve replaces the right-hand side by the solution, so x starts as a copy and bf stays
    // intact for the error.
    std::vector<double> x(bf.begin(), bf.end());
    t0 = clock_type::now();
    if (klu_solve(symbolic, numeric, n, 1, x.data(), &common) != 1) throw std::runtime_error("klu_solve failed");
    r.solve = seconds_since(t0);
    klu_free_numeric(&numeric, &common);
    klu_free_symbolic(&symbolic, &common);
    r.backward_error = backward_error(mat, values2, std::vector<float>(x.begin(), x.end()), bf);
    return r;
}

}  // namespace

std::vector<external_result> run_external_lus(const Matrix& mat, const std::vector<float>& values2) {
    // Compressed once, outside the timed sections, and shared by both libraries.
    csc a1 = compress(mat, mat.a);
    csc a2 = compress(mat, values2);
    return {run_umfpack(mat, a1, a2, values2), run_klu(mat, a1, a2, values2)};
}

}  // namespace bench
