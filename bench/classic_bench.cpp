// Benchmark of the classic step solver's LU path ("ZelvaroLU = no ;") on one
// step's LHS: the kernels' own analysis (sparse::ma48ag, JOB 1, on the run's
// LHS store), the factorisation (sparse::ma48bg, JOB 1), and a later step
// whose LHS keeps the pattern and changes its values by a few per cent,
// refactorised with the stored pivots (sparse::ma48bg, JOB 2) as the classic
// path does when it reuses pivots. Beside them the default step solver's
// analysis (lu::ma48a_clean) of the same matrix, the yardstick of the
// kernels' analysis.
//
// Sources, in the order given:
//   --cells C --markets M  the first step's LHS of the Brantel model on
//                          synthetic data of that size (the square matrix of
//                          the endogenous columns under the standard closure);
//   FILE.mtx               a square matrix in Matrix Market coordinate form
//                          (mm_generate writes the block and bordered ones).
// Without any source: the Brantel LHS at the default data size.
// --repeat N keeps the smallest of N runs of each time.
//
// One CSV line per source on the standard output (the library's terminal
// lines go to /dev/null):
//   source,n,entries,default_analysis_s,classic_analysis_s,analysis_ratio,factorise_s,fresh_step_s,
//   reused_step_s,reuse_speedup,factor_entries,backward_error,results
// analysis_ratio = classic_analysis_s / default_analysis_s; fresh_step_s =
// classic_analysis_s + factorise_s; reuse_speedup = fresh_step_s /
// reused_step_s; backward_error that of the reused step's solution of
// A x = A e, max|b - A x| / (max_i sum_j |a_ij| |x_j| + max|b|); results a
// 64-bit FNV-1a digest of KEEP after the analysis and of the bits of that
// solution, so that two builds (before and after a change of the kernels)
// can be checked for the same pivots and the same solution.
#include <unistd.h>
#include <cstdlib>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/compiler_warnings.h"
#include "base/debug_switches.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "bench/brantel_lhs_source.h"
#include "bench/lu_kernels.h"
#include "bench/matrix_market.h"
#include "files/program_files.h"
#include "lu/m_ma50flo.h"
#include "memory/lhs_nonzeros.h"
#include "models/brantel/groups.h"
#include "sparse/ma48.h"
#include "sparse/ma48g.h"

namespace {

namespace fs = std::filesystem;
using bench::clock_type;

struct classic_times {
    double default_analysis = 0.0, analysis = 0.0, factorise = 0.0, reused = 0.0;
    long long factor_entries = 0;
    double backward_error = 0.0;
    std::uint64_t digest = bench::fnv_basis;
};

// The kernels' analysis of the matrix filed in the store, its seconds.
double classic_analyse(bench::lu_step& step) {
    std::string errmes;
    int maxnz = 0, maxnzblock = 0, maxnzsize = 0, triang = 0, offdiag = 0;
    const auto t0 = clock_type::now();
    sparse::ma48ag(step.n, step.n, step.ne, 1, memory::kymnz, step.keep, step.cntl, step.icntl, step.iww, step.info,
                   step.rinfo, base::mmdebg, base::kydebg.DEBG, maxnz, maxnzblock, maxnzsize, triang, offdiag, errmes);
    const double t = bench::seconds_since(t0);
    if (step.info(1) < 0 || !errmes.empty()) {
        throw std::runtime_error("the analysis failed with INFO(1) = " + std::to_string(step.info(1)) + " " + errmes);
    }
    return t;
}

// MA48B on the store with the column numbers the analysis left (the
// factorisation uses the store's arrays as its room, so it gets its own
// copy of them), its seconds.
double classic_factorise(bench::lu_step& step, int job, const std::vector<int>& jcn) {
    std::string errmes;
    const auto t0 = clock_type::now();
    sparse::ma48bg(step.n, step.n, step.ne, job, memory::kymnz, jcn, step.keep, step.cntl, step.icntl, step.simrw,
                   step.iww, step.info, step.rinfo, base::mmdebg, base::kydebg.DEBG, errmes);
    const double t = bench::seconds_since(t0);
    if (step.info(1) != 0) {
        throw std::runtime_error("MA48B with JOB " + std::to_string(job) + " failed with INFO(1) = " +
                                 std::to_string(step.info(1)));
    }
    return t;
}

classic_times classic_steps(const bench::Matrix& mat) {
    if (mat.m != mat.n) throw std::runtime_error("the matrix is not square");
    classic_times r;

    // The default solver's analysis of the same matrix on a fresh store.
    {
        bench::fresh_lhs_store(mat);
        bench::lu_step yardstick(mat);
        yardstick.file(mat, mat.a);
        lu::m_ma50flo.attempt_reuse = false;
        r.default_analysis = yardstick.analyse();
    }

    // The first step: the kernels' analysis and factorisation.
    bench::fresh_lhs_store(mat);
    bench::lu_step step(mat);
    step.file(mat, mat.a);
    r.analysis = classic_analyse(step);
    for (const int k : step.keep) bench::fnv_fold(r.digest, static_cast<std::uint32_t>(k));
    const std::vector<int> jcn(memory::kymnz.eqcol().begin(), memory::kymnz.eqcol().begin() + step.ne);
    r.factorise = classic_factorise(step, 1, jcn);
    r.factor_entries = static_cast<long long>(sparse::kyma48b1.totnzludiag) + sparse::kyma48a2.totnztriangblocks +
                       sparse::kyma48a2.totnzoffdiagonal;

    // The later step of the same pattern: its values in the order the
    // analysis was given them, refactorised with the stored pivots.
    const std::vector<float> values = bench::later_step_values(mat);
    std::copy(values.begin(), values.end(), memory::kymnz.eqcoef().begin());
    r.reused = classic_factorise(step, 2, jcn);

    std::vector<float> b = bench::row_sums(mat, values);
    std::vector<float> x(static_cast<std::size_t>(mat.n), 0.0F);
    step.solve(b, x);
    for (const float v : x) bench::fnv_fold(r.digest, std::bit_cast<std::uint32_t>(v));
    r.backward_error = bench::backward_error(mat, values, x, b);
    memory::reset_lhs_nonzeros();
    return r;
}

void classic_keep_fastest(classic_times& best, const classic_times& r) {
    if (best.digest != r.digest) throw std::runtime_error("the results differ from one repeat to the next");
    best.default_analysis = std::min(best.default_analysis, r.default_analysis);
    best.analysis = std::min(best.analysis, r.analysis);
    best.factorise = std::min(best.factorise, r.factorise);
    best.reused = std::min(best.reused, r.reused);
}

struct classic_source {
    std::string name;  // a Matrix Market file, or empty for the Brantel LHS
    model::brantel::SyntheticOptions size;
};

// The sources and the repeat count of the command line.
// g++ 12 wrongly sees the empty optionals read uninitialised when it inlines this into main.
BRANTEL_GCC_IGNORE("-Wmaybe-uninitialized")
std::vector<classic_source> classic_sources(int argc, char** argv, int& repeat) {
    std::vector<classic_source> out;
    std::optional<long long> cells, markets;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        const bool option = arg == "--cells" || arg == "--markets" || arg == "--repeat";
        if (option && k + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        if (arg == "--cells") cells = std::stoll(argv[++k]);
        else if (arg == "--markets") markets = std::stoll(argv[++k]);
        else if (arg == "--repeat") repeat = std::max(1, std::stoi(argv[++k]));
        else if (arg.starts_with("-")) throw std::invalid_argument("unknown option " + arg);
        else out.push_back({arg, {}});
        if (cells && markets) {
            out.push_back({"", model::brantel::SyntheticOptions{*cells, *markets}});
            cells.reset();
            markets.reset();
        }
    }
    if (cells || markets) throw std::invalid_argument("--cells and --markets go together");
    if (out.empty()) out.push_back({"", model::brantel::SyntheticOptions{}});
    return out;
}
BRANTEL_GCC_IGNORE_END

}  // namespace

int main(int argc, char** argv) {
    int repeat = 1;
    std::vector<classic_source> sources;
    try {
        sources = classic_sources(argc, argv, repeat);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "classic_bench: %s\nusage: classic_bench [--repeat N] [--cells C --markets M | FILE.mtx]...\n",
                     e.what());
        return 2;
    }
    // The CSV keeps the standard output; the library's lines go to /dev/null.
    const int fd = ::dup(1);
    std::FILE* csv = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (csv == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fprintf(stderr, "classic_bench: cannot set up the output\n");
        return 1;
    }
    char scratch_name[] = "/tmp/brantel-classic-bench-XXXXXX";
    if (::mkdtemp(scratch_name) == nullptr) {
        std::fprintf(stderr, "classic_bench: cannot make a scratch directory\n");
        return 1;
    }
    const fs::path scratch(scratch_name);
    files::scratch_directory.progscratchdir = scratch.string();
    std::fprintf(csv,
                 "source,n,entries,default_analysis_s,classic_analysis_s,analysis_ratio,factorise_s,fresh_step_s,"
                 "reused_step_s,reuse_speedup,factor_entries,backward_error,results\n");
    std::fflush(csv);
    int status = 0;
    try {
        std::string errmes;
        base::zvseha("off", errmes);
        std::optional<tools::ModelDescription> desc;
        for (const classic_source& s : sources) {
            bench::Matrix mat;
            std::string label = s.name;
            if (s.name.empty()) {
                if (!desc) {
                    desc = tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                                         tools::statement_texts::as_written);
                }
                bench::brantel_run run;
                bench::run_brantel(*desc, s.size, model::brantel::make_brantel_model, {}, run);
                mat = bench::endogenous_lhs(*desc, run).endogenous;
                label = "brantel-" + std::to_string(s.size.cells) + "x" + std::to_string(s.size.markets);
            } else {
                mat = bench::read_matrix_market(s.name);
            }
            classic_times r = classic_steps(mat);
            for (int t = 1; t < repeat; ++t) classic_keep_fastest(r, classic_steps(mat));
            const double fresh = r.analysis + r.factorise;
            std::fprintf(csv, "%s,%d,%d,%.6f,%.6f,%.3f,%.6f,%.6f,%.6f,%.3f,%lld,%.3e,%016llx\n", label.c_str(), mat.n,
                         mat.ne(), r.default_analysis, r.analysis,
                         r.default_analysis > 0.0 ? r.analysis / r.default_analysis : 0.0, r.factorise, fresh, r.reused,
                         r.reused > 0.0 ? fresh / r.reused : 0.0, r.factor_entries, r.backward_error,
                         static_cast<unsigned long long>(r.digest));
            std::fflush(csv);
        }
    } catch (const base::RunEnd& e) {
        std::fprintf(stderr, "classic_bench: the run ended: %s\n", e.message.c_str());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "classic_bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    std::fclose(csv);
    return status;
}
