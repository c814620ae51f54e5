// The MA48 kernels' own analysis (sparse::ma48a: transversal, block form and
// the block kernel's pivot search) beside the default step solver's analysis
// (lu::ma48a_clean on the run's LHS store, as bench::lu_step runs it) on
// square matrices read from Matrix Market coordinate files, e.g. those of
// mm_generate's block and bordered kinds at 50,000, 100,000 and 200,000 rows.
// The kernels' analysis is given storage of 3 NE + 4 N and, while it gives up
// for want of room, the room it asks for and half as much again (as
// sparse_mm_bench does); the time of the successful call is reported, with
// the storage it had and the compressions it made (INFO(2)). Prints one CSV
// line per file:
//   file,n,entries,kernels_analysis_s,kernels_la,kernels_compressions,default_analysis_s,ratio
// ratio = kernels_analysis_s / default_analysis_s. The library's terminal
// lines go to /dev/null. The first failing file ends the program with status 1.
// Usage: ma48_analysis_bench <file.mtx>...
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/run_switches.h"
#include "base/termination.h"
#include "bench/lu_kernels.h"
#include "bench/matrix_market.h"
#include "files/program_files.h"
#include "lu/m_ma50flo.h"
#include "sparse/ma48.h"

namespace {

struct kernels_result {
    double seconds = 0;
    long long la = 0;
    int compressions = 0;
};

kernels_result kernels_analysis(const bench::Matrix& mat) {
    const int m = mat.m, n = mat.n, ne = mat.ne();
    long long la = 3LL * ne + 4LL * std::max(m, n);
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (la > std::numeric_limits<int>::max()) throw std::runtime_error("needs more storage than a 4-byte length");
        const int l = static_cast<int>(la);
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        sparse::ma48i(cntl, icntl);
        sparse::ma48_info info;
        float rinfo = 0.0F;
        std::vector<float> a(static_cast<std::size_t>(l), 0.0F);
        std::vector<int> irn(static_cast<std::size_t>(l), 0), jcn(static_cast<std::size_t>(l), 0);
        std::vector<int> keep(sparse::ma48_keep_length(m, n), 0);
        std::vector<int> iw(static_cast<std::size_t>(6LL * m + 3LL * n), 1);
        std::copy(mat.a.begin(), mat.a.end(), a.begin());
        std::copy(mat.irn.begin(), mat.irn.end(), irn.begin());
        std::copy(mat.jcn.begin(), mat.jcn.end(), jcn.begin());
        const auto t0 = bench::clock_type::now();
        sparse::ma48a(m, n, ne, 1, l, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);
        const double t = bench::seconds_since(t0);
        if (info(1) == -3) {
            la = std::max<long long>(la * 2, static_cast<long long>(info(3)) * 3 / 2);
            continue;
        }
        if (info(1) < 0) throw std::runtime_error("the analysis failed with INFO(1) = " + std::to_string(info(1)));
        return {t, la, info(2)};
    }
    throw std::runtime_error("the analysis kept asking for more storage");
}

double default_analysis(const bench::Matrix& mat) {
    bench::fresh_lhs_store(mat);
    bench::lu_step step(mat);
    step.file(mat, mat.a);
    lu::m_ma50flo.attempt_reuse = false;
    return step.analyse();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ma48_analysis_bench <file.mtx>...\n");
        return 2;
    }
    // The CSV goes to the standard output as it was; the library's terminal
    // lines go to /dev/null.
    const int csv_fd = ::dup(1);
    std::FILE* csv = csv_fd >= 0 ? ::fdopen(csv_fd, "w") : nullptr;
    if (csv == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::fprintf(stderr, "ma48_analysis_bench: cannot set up the output\n");
        return 1;
    }
    std::fprintf(csv, "file,n,entries,kernels_analysis_s,kernels_la,kernels_compressions,default_analysis_s,ratio\n");
    std::fflush(csv);
    // The store grows through work files in a scratch directory of its own.
    char pattern[] = "/tmp/brantel-ma48-analysis-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "ma48_analysis_bench: cannot make a scratch directory\n");
        return 1;
    }
    const std::filesystem::path scratch(pattern);
    files::scratch_directory.progscratchdir = scratch.string();
    int status = 0;
    try {
        std::string errmes;
        base::zvseha("off", errmes);
        for (int k = 1; k < argc; ++k) {
            const bench::Matrix mat = bench::read_matrix_market(argv[k]);
            if (mat.m != mat.n) throw std::runtime_error(std::string(argv[k]) + ": the matrix is not square");
            const kernels_result kr = kernels_analysis(mat);
            const double d = default_analysis(mat);
            std::fprintf(csv, "%s,%d,%d,%.6f,%lld,%d,%.6f,%.2f\n", argv[k], mat.n, mat.ne(), kr.seconds, kr.la,
                         kr.compressions, d, d > 0 ? kr.seconds / d : 0.0);
            std::fflush(csv);
        }
    } catch (const base::RunEnd& e) {
        std::fprintf(stderr, "ma48_analysis_bench: the run ended: %s\n", e.message.c_str());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ma48_analysis_bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return status;
}
