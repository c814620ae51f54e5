// Timing of the MA48 path (analysis, factorisation, solve) on the unsymmetric
// 5-point operator of a k by k grid (orders 1024 to 16384).
#include <algorithm>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "sparse/ma48.h"

namespace {

// Builds the grid operator as 1-based triplets and hands it to a holder of kernel storage, whose
// constructor grows that storage by trial. Each benchmark then times one phase. The phases share
// the arrays and must run in order: the factorisation reads what the analysis left in keep, irn
// and jcn, and the solve reads the factors.
struct Problem {
    int n = 0;
    std::vector<float> a;
    std::vector<int> irn, jcn;
};

Problem make_problem(int k) {
    Problem p;
    p.n = k * k;
    auto add = [&](int i, int j, float x) {
        p.irn.push_back(i);
        p.jcn.push_back(j);
        p.a.push_back(x);
    };
    for (int y = 0; y < k; ++y) {
        for (int x = 0; x < k; ++x) {
            const int j = y * k + x + 1;
            // The diagonal outweighs its column's other entries, at most 1.2 + 0.8 + 1.1 + 0.9 =
            // 4.0, so the matrix is strictly diagonally dominant.
            add(j, j, 4.5f);
            if (x > 0) add(j - 1, j, -1.2f);
            if (x < k - 1) add(j + 1, j, -0.8f);
            if (y > 0) add(j - k, j, -1.1f);
            if (y < k - 1) add(j + k, j, -0.9f);
        }
    }
    return p;
}

struct Run {
    // Held by reference, so the Problem must outlive the Run.
    const Problem& p;
    // ne must stay declared before la, whose initialiser uses it: for k = 32, ne is 4992 and la
    // starts at 39936.
    int ne, la;
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48_info info;
    float rinfo = 0;
    std::vector<float> a;
    std::vector<int> irn, jcn, keep, iw;
    explicit Run(const Problem& pr) : p(pr), ne(static_cast<int>(pr.a.size())), la(8 * ne) {
        sparse::ma48i(cntl, icntl);
        keep.assign(sparse::ma48_keep_length(p.n, p.n), 0);
        iw.assign(static_cast<std::size_t>(9 * p.n), 0);
        // Grow LA until both the analysis and the factorisation fit.
        for (int attempt = 0; attempt < 20; ++attempt) {
            analyse();
            if (info(1) == -3) {
                // At least doubles, even if the analysis asks for less; the next attempt analyses
                // again because the arrays get a new length.
                la = std::max(info(3), 2 * la);
                continue;
            }
            factorise();
            if (info(1) != -3) break;
            la = std::max(info(4), 2 * la);
        }
    }
    void analyse() {
        // The refill and the copies from p wipe an earlier run's results; they count in the time
        // BM_Analyse reports.
        a.assign(la, 0.0f);
        irn.assign(la, 0);
        jcn.assign(la, 0);
        std::copy(p.a.begin(), p.a.end(), a.begin());
        std::copy(p.irn.begin(), p.irn.end(), irn.begin());
        std::copy(p.jcn.begin(), p.jcn.end(), jcn.begin());
        sparse::ma48a(p.n, p.n, ne, 1, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);
    }
    void factorise() {
        // Only the values are restored; irn and jcn must keep what the analysis put there.
        std::copy(p.a.begin(), p.a.end(), a.begin());
        std::vector<float> w(p.n);
        std::vector<int> iwb(4 * p.n);
        sparse::ma48b(p.n, p.n, ne, 1, la, a, irn, std::span<const int>(jcn).first(ne), keep, cntl, icntl, w, iwb,
                      info, rinfo);
    }
};

void BM_Analyse(benchmark::State& state) {
    const Problem p = make_problem(static_cast<int>(state.range(0)));
    Run r(p);
    for (auto _ : state) r.analyse();
    state.counters["LA"] = r.la;
}

void BM_Factorise(benchmark::State& state) {
    const Problem p = make_problem(static_cast<int>(state.range(0)));
    Run r(p);
    r.analyse();
    for (auto _ : state) r.factorise();
    state.counters["flag"] = r.info(1);
}

void BM_Solve(benchmark::State& state) {
    const Problem p = make_problem(static_cast<int>(state.range(0)));
    Run r(p);
    r.analyse();
    r.factorise();
    std::vector<float> b(p.n, 1.0f), x(p.n), w(4 * p.n), rhs(p.n);
    std::vector<int> iws(p.n);
    float err[3];
    sparse::ma48_info info;
    for (auto _ : state) {
        // The kernel gets rhs writable, so each iteration starts from a fresh copy, which is timed
        // too.
        rhs = b;
        sparse::ma48c(p.n, p.n, false, 1, r.la, r.a, r.irn, r.keep, r.cntl, r.icntl, rhs, x,
                      std::span<float, 3>(err), w, iws, info);
    }
}

// The argument is the grid side k, so the orders are 1024, 4096 and 16384.
BENCHMARK(BM_Analyse)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Factorise)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
