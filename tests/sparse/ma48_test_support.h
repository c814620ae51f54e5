// Helpers for the MA48 tests: a matrix in coordinate form and the whole
// analyse / factorise / solve path with arrays sized as the routines need.
#pragma once

#include <cmath>
#include <vector>

#include "sparse/ma48.h"

namespace sparse_test {

struct Coord {
    int m = 0, n = 0;
    std::vector<float> a;
    std::vector<int> irn, jcn;
    int ne() const { return static_cast<int>(a.size()); }
    void add(int i, int j, float v) {
        irn.push_back(i);
        jcn.push_back(j);
        a.push_back(v);
    }
    // y = A x (or A^T x), in double, ignoring out-of-range entries.
    std::vector<double> times(const std::vector<float>& x, bool trans = false) const {
        std::vector<double> y(static_cast<std::size_t>(trans ? n : m), 0.0);
        for (std::size_t k = 0; k < a.size(); ++k) {
            const int i = irn[k], j = jcn[k];
            if (i < 1 || i > m || j < 1 || j > n) continue;
            if (!trans) y[i - 1] += double(a[k]) * x[j - 1];
            else y[j - 1] += double(a[k]) * x[i - 1];
        }
        return y;
    }
};

// The storage of one matrix's life: analysis, factorisation, solves.
struct Ma48Run {
    const Coord& c;
    int la;
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48_info info;
    float rinfo = 0.0f;
    std::vector<float> a;
    std::vector<int> irn, jcn, keep, iw;

    explicit Ma48Run(const Coord& coord, int la_factor = 0) : c(coord) {
        sparse::ma48i(cntl, icntl);
        la = la_factor > 0 ? la_factor : std::max(3 * c.ne(), 2 * c.ne() + 4 * c.m * c.n + 20);
        keep.assign(sparse::ma48_keep_length(c.m, c.n), 0);
        iw.assign(static_cast<std::size_t>(6 * c.m + 3 * c.n), 1);
    }
    void analyse(int job = 1) {
        a.assign(static_cast<std::size_t>(la), 0.0f);
        irn.assign(static_cast<std::size_t>(la), 0);
        jcn.assign(static_cast<std::size_t>(la), 0);
        std::copy(c.a.begin(), c.a.end(), a.begin());
        std::copy(c.irn.begin(), c.irn.end(), irn.begin());
        std::copy(c.jcn.begin(), c.jcn.end(), jcn.begin());
        sparse::ma48a(c.m, c.n, c.ne(), job, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);
    }
    // Factorise the values `vals` (same pattern and order as the coordinates).
    void factorise(int job = 1, const std::vector<float>* vals = nullptr) {
        const std::vector<float>& v = vals ? *vals : c.a;
        std::copy(v.begin(), v.end(), a.begin());
        std::vector<float> w(static_cast<std::size_t>(c.m));
        std::vector<int> iwb(static_cast<std::size_t>(2 * c.m + 2 * c.n));
        sparse::ma48b(c.m, c.n, c.ne(), job, la, a, irn, std::span<const int>(jcn).first(c.ne()), keep,
                      cntl, icntl, w, iwb, info, rinfo);
    }
    // Solve; returns x. error receives ERROR(1..3); solve_info INFO(1).
    std::vector<float> solve(std::vector<float> b, bool trans = false, int job = 1, float* error = nullptr,
                             int* solve_info = nullptr) {
        const int mx = std::max(c.m, c.n);
        std::vector<float> x(static_cast<std::size_t>(trans ? c.m : c.n), -99.0f);
        std::vector<float> w(static_cast<std::size_t>(5 * mx));
        std::vector<int> iws(static_cast<std::size_t>(mx));
        float err[3] = {-1.0f, -1.0f, -1.0f};
        sparse::ma48_info sinfo;
        sparse::ma48c(c.m, c.n, trans, job, la, a, irn, keep, cntl, icntl, b, x, std::span<float, 3>(err), w,
                      iws, sinfo);
        if (error) std::copy(err, err + 3, error);
        if (solve_info) *solve_info = sinfo(1);
        return x;
    }
};

// Largest |b - A x| relative to max|b|.
inline double rel_residual(const Coord& c, const std::vector<float>& x, const std::vector<float>& b,
                           bool trans = false) {
    const std::vector<double> y = c.times(x, trans);
    double r = 0.0, bm = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        r = std::max(r, std::fabs(double(b[i]) - y[i]));
        bm = std::max(bm, std::fabs(double(b[i])));
    }
    return r / (bm > 0 ? bm : 1.0);
}

}  // namespace sparse_test
