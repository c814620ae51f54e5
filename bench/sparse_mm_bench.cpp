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
#include "sparse/ma48.h"

namespace {

// ---------------------------------------------------------------------------
// Matrix Market coordinate reader. Accepts "matrix coordinate" with field
// real, integer or pattern and symmetry general; refuses anything else, and
// every malformed, out-of-range or incomplete file, with the line that is
// wrong. Entries are kept as given (duplicates are left to the analysis).
// ---------------------------------------------------------------------------

struct Matrix {
    int m = 0, n = 0;
    std::vector<int> irn, jcn;
    std::vector<float> a;
    int ne() const { return static_cast<int>(a.size()); }
};

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Largest number of entries accepted: the analysis needs 2 NE in a 4-byte length.
constexpr long long max_entries = std::numeric_limits<int>::max() / 3;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '\r')) ++k;
        const std::size_t b = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') ++k;
        if (k > b) out.push_back(line.substr(b, k - b));
    }
    return out;
}

long long to_integer(std::string_view f, const std::string& where) {
    long long v = 0;
    const auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (ec != std::errc() || p != f.data() + f.size())
        throw ReadError(where + ": not an integer: \"" + std::string(f) + "\"");
    return v;
}

float to_real(std::string_view f, const std::string& where) {
    double v = 0.0;
    const auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (ec != std::errc() || p != f.data() + f.size() || !std::isfinite(v) ||
        std::fabs(v) > std::numeric_limits<float>::max())
        throw ReadError(where + ": not a finite single-precision value: \"" + std::string(f) + "\"");
    return static_cast<float>(v);
}

Matrix read_matrix_market(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReadError(path + ": cannot be opened");
    std::string line;
    long long lineno = 0;
    auto where = [&] { return path + ":" + std::to_string(lineno); };

    // The banner.
    if (!std::getline(in, line)) throw ReadError(path + ": empty file");
    ++lineno;
    const auto banner = fields(line);
    if (banner.size() != 5 || banner[0] != "%%MatrixMarket")
        throw ReadError(where() + ": not a Matrix Market banner");
    const std::string object = lower(std::string(banner[1])), format = lower(std::string(banner[2])),
                      field = lower(std::string(banner[3])), symmetry = lower(std::string(banner[4]));
    if (object != "matrix" || format != "coordinate")
        throw ReadError(where() + ": only \"matrix coordinate\" files are read");
    if (field != "real" && field != "integer" && field != "pattern")
        throw ReadError(where() + ": field \"" + field + "\" is not real, integer or pattern");
    if (symmetry != "general") throw ReadError(where() + ": only general (unsymmetric) matrices are read");
    const bool pattern = field == "pattern";

    // Comments, then the size line.
    std::vector<std::string_view> f;
    while (true) {
        if (!std::getline(in, line)) throw ReadError(path + ": no size line");
        ++lineno;
        if (!line.empty() && line[0] == '%') continue;
        f = fields(line);
        if (!f.empty()) break;
    }
    if (f.size() != 3) throw ReadError(where() + ": the size line must hold rows, columns and entries");
    const long long m = to_integer(f[0], where()), n = to_integer(f[1], where()), nnz = to_integer(f[2], where());
    if (m < 1 || n < 1 || m > std::numeric_limits<int>::max() / 9 || n > std::numeric_limits<int>::max() / 9)
        throw ReadError(where() + ": the numbers of rows and columns must be positive and not too large");
    if (nnz < 1 || nnz > max_entries) throw ReadError(where() + ": the number of entries is out of range");
    if (static_cast<double>(nnz) > static_cast<double>(m) * static_cast<double>(n))
        throw ReadError(where() + ": more entries than the matrix has positions");

    Matrix mat;
    mat.m = static_cast<int>(m);
    mat.n = static_cast<int>(n);
    mat.irn.reserve(static_cast<std::size_t>(nnz));
    mat.jcn.reserve(static_cast<std::size_t>(nnz));
    mat.a.reserve(static_cast<std::size_t>(nnz));
    const std::size_t want = pattern ? 2 : 3;
    while (std::getline(in, line)) {
        ++lineno;
        f = fields(line);
        if (f.empty() || (!line.empty() && line[0] == '%')) continue;
        if (static_cast<long long>(mat.a.size()) == nnz) throw ReadError(where() + ": more entries than announced");
        if (f.size() != want)
            throw ReadError(where() + ": an entry must hold " + std::to_string(want) + " fields");
        const long long i = to_integer(f[0], where()), j = to_integer(f[1], where());
        if (i < 1 || i > m || j < 1 || j > n) throw ReadError(where() + ": index out of range");
        mat.irn.push_back(static_cast<int>(i));
        mat.jcn.push_back(static_cast<int>(j));
        mat.a.push_back(pattern ? 1.0f : to_real(f[2], where()));
    }
    if (in.bad()) throw ReadError(path + ": read error");
    if (static_cast<long long>(mat.a.size()) != nnz)
        throw ReadError(path + ": " + std::to_string(mat.a.size()) + " entries found, " + std::to_string(nnz) +
                        " announced");
    return mat;
}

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
    std::vector<double> bd(static_cast<std::size_t>(m), 0.0);
    for (int k = 0; k < ne; ++k) bd[static_cast<std::size_t>(mat.irn[k] - 1)] += values[static_cast<std::size_t>(k)];
    std::vector<float> b(bd.begin(), bd.end());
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

    std::vector<double> res(static_cast<std::size_t>(m)), scale(static_cast<std::size_t>(m), 0.0);
    for (int i = 0; i < m; ++i) res[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)];
    for (int k = 0; k < ne; ++k) {
        const std::size_t i = static_cast<std::size_t>(mat.irn[k] - 1);
        const double t = double(values[static_cast<std::size_t>(k)]) * x[static_cast<std::size_t>(mat.jcn[k] - 1)];
        res[i] -= t;
        scale[i] += std::fabs(t);
    }
    double rmax = 0.0, smax = 0.0, bmax = 0.0;
    for (int i = 0; i < m; ++i) {
        rmax = std::max(rmax, std::fabs(res[static_cast<std::size_t>(i)]));
        smax = std::max(smax, scale[static_cast<std::size_t>(i)]);
        bmax = std::max(bmax, std::fabs(double(b[static_cast<std::size_t>(i)])));
    }
    r.backward_error = rmax / (smax + bmax > 0.0 ? smax + bmax : 1.0);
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
