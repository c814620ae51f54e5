// Benchmark of the default step solver's LU path on one step's LHS: the
// analysis (lu::ma48a_clean: matching, block form and the pivot searches of
// all blocks timed apart), the factorisation (sparse::ma48bg on the run's LHS
// store, growing it as the program does), a second step on values changed by
// a few per cent that reuses the permutations and pivots (analysis and
// factorisation with pivot reuse on), and the solve (sparse::ma48c) of the
// second step's factors.
//
// Sources, in the order given:
//   --cells C --markets M  the first step's LHS of the Brantel model on
//                          synthetic data of that size (the square matrix of
//                          the endogenous columns under the standard
//                          closure, as the program's Equations file holds it:
//                          not scaled, not transposed);
//   FILE.mtx               a square matrix in Matrix Market coordinate form.
// Without any source: the Brantel LHS at the default data size.
// --repeat N runs every source's steps N times (each time from a fresh run's
// state) and prints the smallest of each time, for both the project and the
// external libraries; the timings of a loaded machine vary a lot from run to
// run.
// --write-mtx FILE before a source writes that source's matrix, exactly as it
// is factorised, to FILE in Matrix Market coordinate form.
//
// Prints a header and one CSV line per source:
//   source,n,entries,blocks,largest_block,matching_s,block_form_s,block_search_s,analysis_s,factorise_s,
//   reused_step_s,reuse_kept,solve_s,factor_entries,backward_error,results
// analysis_s is the whole analysis (its three parts and the rest);
// reused_step_s the second step's analysis plus factorisation, to be set
// against analysis_s + factorise_s; reuse_kept 1 when the second step kept
// the saved structure; factor_entries counts the LU entries of the factorised
// blocks plus the entries of the triangular blocks and off the diagonal
// blocks (as sparse_mm_bench does); backward_error is
// max|b - A x| / (max_i sum_j |a_ij| |x_j| + max|b|) in double precision with
// b = A e on the second step's values; results is a 64-bit FNV-1a digest (in
// hexadecimal) of the keep array after the first analysis and after the
// second, and of the bits of the second step's solution: the pivots, block
// table and layouts of both steps and the solve, so that two builds can be
// checked for the same results on the same matrix. The library's own terminal lines go
// to /dev/null. The first failing source ends the program with status 1.
// Built with BRANTEL_BENCH_EXTERNAL_LU (CMake option, off by default), each
// source gets a line "SOURCE:umfpack" and "SOURCE:klu" too, with the same
// matrix and values in double precision (analysis_s the symbolic analysis,
// reused_step_s the factorisation with the first step's analysis and, for
// KLU, its pivot order; the analysis's parts, blocks, reuse_kept and results
// left empty).
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/run_switches.h"
#include "base/termination.h"
#include "bench/brantel_lhs_source.h"
#ifdef BRANTEL_BENCH_EXTERNAL_LU
#include "bench/external_lu.h"
#endif
#include "bench/lu_kernels.h"
#include "bench/matrix_market.h"
#include "files/program_files.h"
#include "lu/analysis_timing.h"
#include "lu/m_ma50flo.h"
#include "memory/lhs_nonzeros.h"
#include "models/brantel/groups.h"
#include "sparse/ma48.h"
#include "sparse/ma48g.h"

namespace {

namespace fs = std::filesystem;
using bench::clock_type;

struct step_result {
    int blocks = 0, largest_block = 0;
    lu::analysis_timing_record split;
    double factorise = 0.0, reused_step = 0.0, solve = 0.0;
    bool reuse_kept = false;
    long long factor_entries = 0;
    double backward_error = 0.0;
    std::uint64_t results = bench::fnv_basis;
};

step_result run_steps(const bench::Matrix& mat) {
    if (mat.m != mat.n) throw std::runtime_error("the matrix is not square");
    const int n = mat.n;
    // A fresh run: store with the program's headroom, nothing saved.
    bench::fresh_lhs_store(mat);

    step_result r;
    bench::lu_step step(mat);
    // First step: a fresh analysis.
    step.file(mat, mat.a);
    lu::m_ma50flo.attempt_reuse = false;
    step.analyse();
    r.split = lu::analysis_timing;
    for (const int k : step.keep) bench::fnv_fold(r.results, static_cast<std::uint32_t>(k));
    const sparse::keep_layout kl{n, n};
    r.blocks = step.keep[static_cast<std::size_t>(kl.kblock() + 3 - 1)];
    r.largest_block = step.info(7);
    r.factorise = step.factorise();
    r.factor_entries = static_cast<long long>(sparse::kyma48b1.totnzludiag) + sparse::kyma48a2.totnztriangblocks +
                       sparse::kyma48a2.totnzoffdiagonal;

    // Second step: values changed by up to 4 per cent, pivots reused.
    const std::vector<float> values = bench::later_step_values(mat);
    step.file(mat, values);
    lu::m_ma50flo.attempt_reuse = true;
    r.reused_step = step.analyse();
    r.reuse_kept = lu::m_ma50flo.attempt_reuse;
    for (const int k : step.keep) bench::fnv_fold(r.results, static_cast<std::uint32_t>(k));
    r.reused_step += step.factorise();

    // Solve A x = b for b = A e.
    std::vector<float> b = bench::row_sums(mat, values);
    std::vector<float> x(static_cast<std::size_t>(n), 0.0F);
    r.solve = step.solve(b, x);
    for (const float v : x) bench::fnv_fold(r.results, std::bit_cast<std::uint32_t>(v));

    r.backward_error = bench::backward_error(mat, values, x, b);
    memory::reset_lhs_nonzeros();
    return r;
}

std::unique_ptr<model::model_procedures> make_brantel_model() {
    return std::make_unique<model::brantel::brantel_model>();
}

// Keeps in `best` the smaller of each time of `best` and `r`.
void keep_fastest(step_result& best, const step_result& r) {
    const auto low = [](double& a, double b) { a = std::min(a, b); };
    low(best.split.matching, r.split.matching);
    low(best.split.block_form, r.split.block_form);
    low(best.split.block_search, r.split.block_search);
    low(best.split.total, r.split.total);
    low(best.factorise, r.factorise);
    low(best.reused_step, r.reused_step);
    low(best.solve, r.solve);
    if (best.results != r.results) throw std::runtime_error("the results differ from one repeat to the next");
}

struct source {
    std::string name;
    bool brantel = false;
    model::brantel::SyntheticOptions size;
    std::string write_mtx;
};

std::vector<source> parse(int argc, char** argv, int& repeat) {
    std::vector<source> sources;
    std::string pending_write;
    std::optional<long long> cells, markets;
    const auto add_brantel = [&] {
        source s;
        s.brantel = true;
        s.size = model::brantel::SyntheticOptions{*cells, *markets};
        s.name = "brantel-" + std::to_string(*cells) + "x" + std::to_string(*markets);
        s.write_mtx = pending_write;
        pending_write.clear();
        cells.reset();
        markets.reset();
        sources.push_back(s);
    };
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        const bool has_value = k + 1 < argc;
        if ((arg == "--cells" || arg == "--markets" || arg == "--write-mtx" || arg == "--repeat") && !has_value) {
            throw std::invalid_argument(arg + " needs a value");
        }
        if (arg == "--cells") {
            cells = std::stoll(argv[++k]);
        } else if (arg == "--markets") {
            markets = std::stoll(argv[++k]);
        } else if (arg == "--write-mtx") {
            pending_write = argv[++k];
        } else if (arg == "--repeat") {
            repeat = std::stoi(argv[++k]);
            if (repeat < 1) throw std::invalid_argument("--repeat needs a count of at least 1");
        } else if (!arg.empty() && arg[0] == '-') {
            throw std::invalid_argument("unknown option " + arg);
        } else {
            source s;
            s.name = arg;
            s.write_mtx = pending_write;
            pending_write.clear();
            sources.push_back(s);
        }
        if (cells && markets) add_brantel();
    }
    if (cells || markets) throw std::invalid_argument("--cells and --markets go together");
    if (sources.empty()) {
        const model::brantel::SyntheticOptions standard;
        cells = standard.cells;
        markets = standard.markets;
        add_brantel();
    }
    if (!pending_write.empty()) throw std::invalid_argument("--write-mtx must come before a source");
    return sources;
}

}  // namespace

int main(int argc, char** argv) {
    // The CSV goes to the standard output as it was; the library's terminal
    // lines go to /dev/null.
    const int csv_fd = ::dup(1);
    std::FILE* csv = csv_fd >= 0 ? ::fdopen(csv_fd, "w") : nullptr;
    if (csv == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fprintf(stderr, "lu_step_bench: cannot set up the output\n");
        return 1;
    }
    std::vector<source> sources;
    int repeat = 1;
    try {
        sources = parse(argc, argv, repeat);
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "lu_step_bench: %s\nusage: lu_step_bench [--repeat N] [[--write-mtx FILE] (--cells C --markets M | "
                     "FILE.mtx)]...\n",
                     e.what());
        return 2;
    }
    std::fprintf(csv,
                 "source,n,entries,blocks,largest_block,matching_s,block_form_s,block_search_s,analysis_s,factorise_s,"
                 "reused_step_s,reuse_kept,solve_s,factor_entries,backward_error,results\n");
    std::fflush(csv);
    // The store grows through work files in a scratch directory of its own.
    char pattern[] = "/tmp/brantel-lu-step-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "lu_step_bench: cannot make a scratch directory\n");
        return 1;
    }
    const fs::path scratch(pattern);
    files::scratch_directory.progscratchdir = scratch.string();
    int status = 0;
    try {
        std::string errmes;
        base::zvseha("off", errmes);
        std::optional<tools::ModelDescription> description;
        for (const source& s : sources) {
            bench::Matrix mat;
            if (s.brantel) {
                if (!description) {
                    description = tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                       tools::statement_texts::as_written);
                }
                bench::brantel_run run;
                bench::run_brantel(*description, s.size, make_brantel_model, {}, run);
                mat = bench::endogenous_lhs(*description, run).endogenous;
            } else {
                mat = bench::read_matrix_market(s.name);
            }
            if (!s.write_mtx.empty()) bench::write_matrix_market(s.write_mtx, mat, "LHS of " + s.name);
            step_result r = run_steps(mat);
            for (int t = 1; t < repeat; ++t) keep_fastest(r, run_steps(mat));
            std::fprintf(csv, "%s,%d,%d,%d,%d,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%d,%.6f,%lld,%.3e,%016llx\n", s.name.c_str(), mat.n,
                         mat.ne(), r.blocks, r.largest_block, r.split.matching, r.split.block_form,
                         r.split.block_search, r.split.total, r.factorise, r.reused_step, r.reuse_kept ? 1 : 0,
                         r.solve, r.factor_entries, r.backward_error, static_cast<unsigned long long>(r.results));
            std::fflush(csv);
#ifdef BRANTEL_BENCH_EXTERNAL_LU
            std::vector<bench::external_result> external = bench::run_external_lus(mat, bench::later_step_values(mat));
            for (int t = 1; t < repeat; ++t) {
                const std::vector<bench::external_result> again = bench::run_external_lus(mat, bench::later_step_values(mat));
                for (std::size_t l = 0; l < external.size() && l < again.size(); ++l) {
                    bench::external_result& e = external[l];
                    e.analysis = std::min(e.analysis, again[l].analysis);
                    e.factorise = std::min(e.factorise, again[l].factorise);
                    e.reused_step = std::min(e.reused_step, again[l].reused_step);
                    e.solve = std::min(e.solve, again[l].solve);
                }
            }
            for (const bench::external_result& e : external) {
                std::fprintf(csv, "%s:%s,%d,%d,,,,,,%.6f,%.6f,%.6f,,%.6f,%lld,%.3e,\n", s.name.c_str(), e.library.c_str(),
                             mat.n, mat.ne(), e.analysis, e.factorise, e.reused_step, e.solve, e.factor_entries,
                             e.backward_error);
                std::fflush(csv);
            }
#endif
        }
    } catch (const base::RunEnd& e) {
        std::fprintf(stderr, "lu_step_bench: the run ended: %s\n", e.message.c_str());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lu_step_bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    std::fclose(csv);
    return status;
}
