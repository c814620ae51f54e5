// Benchmark of assembling the first pass's LHS of the Brantel model from its
// synthetic data, and of the sparse kernels on the matrix it gives.
//
// For each size (the default data set and 1000 grid cells over 100 markets,
// or the sizes given as pairs "cells markets" on the command line) it writes
// the synthetic data, runs the example's Johansen Command file with an
// Equations file saved (plain mode) in a child process, and prints:
//   - the time of each equation group and their total (the reads, the
//     formulas and the filing after the groups excluded), measured around
//     the model's group calls;
//   - the nonzeros of the assembled LHS, read back from the Equations file;
//   - the analyse and factorise times of the sparse kernels on the square
//     matrix of the endogenous columns under the model's standard closure.
// The assembly should take well under a tenth of that LU time.
// Usage: bench_assembly [cells markets]...
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/brantel_lhs_source.h"
#include "base/run_switches.h"
#include "driver/driver.h"
#include "models/brantel/groups.h"
#include "sparse/ma48.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// ---- the child: the run with its equation groups timed --------------------

std::array<double, 8> group_seconds{};  // by group number 1..7

class timed_brantel_model final : public model::brantel::brantel_model {
public:
    void run_equation_group(std::int32_t group, model::equation_group_context& ctx, std::string& errmes) override {
        const auto start = clock_type::now();
        brantel_model::run_equation_group(group, ctx, errmes);
        if (group >= 1 && group <= 7) group_seconds[static_cast<std::size_t>(group)] += seconds_since(start);
    }
};

std::unique_ptr<model::model_procedures> make_timed_model() { return std::make_unique<timed_brantel_model>(); }

// ---- the parent -------------------------------------------------------------

struct lu_times {
    double analyse = 0.0, factorise = 0.0;
    long long factor_entries = 0;
    int rank = 0;
};

// Analyse and factorise of the n x n matrix given by its entries, with
// arrays of length la, raised and tried again when too short.
lu_times analyse_and_factorise(int n, const std::vector<float>& values, const std::vector<int>& rows,
                               const std::vector<int>& cols) {
    const int ne = static_cast<int>(values.size());
    long long la = std::max(4LL * ne, 10000LL);
    for (;;) {
        if (la > std::numeric_limits<int>::max()) throw std::runtime_error("needs more than a 4-byte length");
        const int l = static_cast<int>(la);
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        sparse::ma48i(cntl, icntl);
        sparse::ma48_info info;
        float rinfo = 0.0f;
        std::vector<float> a(static_cast<std::size_t>(l), 0.0f);
        std::vector<int> irn(static_cast<std::size_t>(l), 0), jcn(static_cast<std::size_t>(l), 0);
        std::vector<int> keep(sparse::ma48_keep_length(n, n), 0);
        std::vector<int> iw(static_cast<std::size_t>(9LL * n), 1);
        std::copy(values.begin(), values.end(), a.begin());
        std::copy(rows.begin(), rows.end(), irn.begin());
        std::copy(cols.begin(), cols.end(), jcn.begin());
        lu_times t;
        auto start = clock_type::now();
        sparse::ma48a(n, n, ne, 1, l, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);
        t.analyse = seconds_since(start);
        if (info(1) == -3) {
            la = std::max<long long>(la * 2, static_cast<long long>(info(3)) * 3 / 2);
            continue;
        }
        if (info(1) < 0) throw std::runtime_error("analysis failed with INFO(1) = " + std::to_string(info(1)));
        t.rank = info(10);
        std::vector<float> w(static_cast<std::size_t>(n));
        std::vector<int> iwb(static_cast<std::size_t>(4LL * n));
        const std::span<const int> map = std::span<const int>(jcn).first(static_cast<std::size_t>(ne));
        std::copy(values.begin(), values.end(), a.begin());
        start = clock_type::now();
        sparse::ma48b(n, n, ne, 1, l, a, irn, map, keep, cntl, icntl, w, iwb, info, rinfo);
        t.factorise = seconds_since(start);
        if (info(1) == -3) {
            la = std::max<long long>(la * 2, static_cast<long long>(info(4)) * 3 / 2);
            continue;
        }
        if (info(1) < 0) throw std::runtime_error("factorisation failed with INFO(1) = " + std::to_string(info(1)));
        t.factor_entries = static_cast<long long>(sparse::kyma48b1.totnzludiag) +
                           sparse::kyma48a2.totnztriangblocks + sparse::kyma48a2.totnzoffdiagonal;
        return t;
    }
}

// Writes the group times of the child's run to times.txt in its directory.
bool write_group_times() {
    std::ofstream times("times.txt");
    for (int g = 1; g <= 7; ++g) times << group_seconds[static_cast<std::size_t>(g)] << '\n';
    times.close();
    return static_cast<bool>(times);
}

void bench_size(const tools::ModelDescription& d, const model::brantel::SyntheticOptions& size) {
    bench::brantel_run run;
    bench::run_brantel(d, size, make_timed_model, write_group_times, run);
    const fs::path& dir = run.dir;
    std::vector<double> groups;
    {
        std::ifstream in(dir / "times.txt");
        for (double s = 0.0; in >> s;) groups.push_back(s);
    }
    if (groups.size() != 7) throw std::runtime_error("no group times in " + dir.string());

    const bench::brantel_lhs source = bench::endogenous_lhs(d, run);
    const int n = source.endogenous.n;
    const std::vector<float>& values = source.endogenous.a;
    const std::vector<int>& rows = source.endogenous.irn;
    const std::vector<int>& cols = source.endogenous.jcn;
    std::printf("size: %lld cells, %lld markets: %d rows, %zu LHS nonzeros; endogenous square matrix %d x %d, "
                "%zu nonzeros\n",
                static_cast<long long>(size.cells), static_cast<long long>(size.markets), source.rows, source.lhs_nonzeros,
                n, n, values.size());
    double total = 0.0;
    for (int g = 1; g <= 7; ++g) {
        std::printf("  equation group %d  %10.6f s\n", g, groups[static_cast<std::size_t>(g - 1)]);
        total += groups[static_cast<std::size_t>(g - 1)];
    }
    std::printf("  assembly total    %10.6f s\n", total);
    const lu_times lu = analyse_and_factorise(n, values, rows, cols);
    std::printf("  LU analyse        %10.6f s\n  LU factorise      %10.6f s (structural rank %d, %lld factor entries)\n",
                lu.analyse, lu.factorise, lu.rank, lu.factor_entries);
    std::printf("  assembly / LU     %10.4f\n", total / (lu.analyse + lu.factorise));
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The data writer and the reader work quietly; the child's run sets
        // its own echo.
        std::string errmes;
        base::zvseha("off", errmes);
        const tools::ModelDescription d =
            tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                       tools::statement_texts::as_written);
        std::vector<model::brantel::SyntheticOptions> sizes;
        if (argc == 1) {
            sizes.push_back(model::brantel::SyntheticOptions{});
            sizes.push_back(model::brantel::SyntheticOptions{1000, 100});
        } else if (argc % 2 == 1) {
            for (int k = 1; k + 1 < argc; k += 2) {
                sizes.push_back(model::brantel::SyntheticOptions{std::stoll(argv[k]), std::stoll(argv[k + 1])});
            }
        } else {
            std::fprintf(stderr, "usage: bench_assembly [cells markets]...\n");
            return 2;
        }
        for (const model::brantel::SyntheticOptions& size : sizes) bench_size(d, size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_assembly: %s\n", e.what());
        return 1;
    }
    return 0;
}
