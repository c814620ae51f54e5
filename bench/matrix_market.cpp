// Matrix Market coordinate files for the benchmarks.
#include "bench/matrix_market.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace bench {

namespace {

// Parses a file line by line in a fixed order, banner, size line, then entries, and checks each
// number before it is narrowed to int or float. Lines are split into views of the line buffer, so
// their fields have to be used or copied before the next line is read. The numerical helpers take
// the values apart from the matrix, in the same entry order, so one pattern can serve several sets
// of values. They turn the 1-based indices into vector positions by subtracting 1.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The views point into the caller's text and die when it changes. Counting '\r' as a blank lets
// files with CRLF line ends through, since the reader opens them in binary mode.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '\r')) ++k;
        const std::size_t b = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') ++k;
        // Trailing blanks leave k equal to b, so they add no empty field.
        if (k > b) out.push_back(line.substr(b, k - b));
    }
    return out;
}

long long to_integer(std::string_view f, const std::string& where) {
    long long v = 0;
    const auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    // Requiring the whole field to be consumed refuses "12x" and "3.0"; a value too large for long
    // long sets ec.
    if (ec != std::errc() || p != f.data() + f.size())
        throw ReadError(where + ": not an integer: \"" + std::string(f) + "\"");
    return v;
}

float to_real(std::string_view f, const std::string& where) {
    // Read as double so that the range can be tested before narrowing: 1e39 is finite here but
    // exceeds the largest float. The isfinite test is needed because from_chars accepts "inf" and
    // "nan".
    double v = 0.0;
    const auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (ec != std::errc() || p != f.data() + f.size() || !std::isfinite(v) ||
        std::fabs(v) > std::numeric_limits<float>::max())
        throw ReadError(where + ": not a finite single-precision value: \"" + std::string(f) + "\"");
    return static_cast<float>(v);
}

}  // namespace

Matrix read_matrix_market(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReadError(path + ": cannot be opened");
    std::string line;
    long long lineno = 0;
    // Captures lineno by reference, so a message names the line current at the time of the call.
    auto where = [&] { return path + ":" + std::to_string(lineno); };

    // The banner.
    if (!std::getline(in, line)) throw ReadError(path + ": empty file");
    ++lineno;
    const auto banner = fields(line);
    // The first word is matched with its case; the other four are lowered first, so "Real" passes
    // as "real".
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
    // Dividing by 9 keeps workspace lengths such as 6m + 3n within an int: 9 * 238609294 =
    // 2147483646.
    if (m < 1 || n < 1 || m > std::numeric_limits<int>::max() / 9 || n > std::numeric_limits<int>::max() / 9)
        throw ReadError(where() + ": the numbers of rows and columns must be positive and not too large");
    if (nnz < 1 || nnz > max_entries) throw ReadError(where() + ": the number of entries is out of range");
    // Duplicates count here too: a 2 by 2 matrix announcing 5 entries is refused even if some
    // repeat a position.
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
        // Skipped before the count is checked, so blank or comment lines after the last entry do
        // no harm.
        if (f.empty() || (!line.empty() && line[0] == '%')) continue;
        if (static_cast<long long>(mat.a.size()) == nnz) throw ReadError(where() + ": more entries than announced");
        if (f.size() != want)
            throw ReadError(where() + ": an entry must hold " + std::to_string(want) + " fields");
        const long long i = to_integer(f[0], where()), j = to_integer(f[1], where());
        // Tested on the long long values, before the casts to int could change them.
        if (i < 1 || i > m || j < 1 || j > n) throw ReadError(where() + ": index out of range");
        mat.irn.push_back(static_cast<int>(i));
        mat.jcn.push_back(static_cast<int>(j));
        // A pattern entry has only two fields, so f[2] must not be touched; its value becomes 1.
        mat.a.push_back(pattern ? 1.0f : to_real(f[2], where()));
    }
    // The loop ends alike at the end of the file and on a failed read; only bad() tells the second
    // apart.
    if (in.bad()) throw ReadError(path + ": read error");
    if (static_cast<long long>(mat.a.size()) != nnz)
        throw ReadError(path + ": " + std::to_string(mat.a.size()) + " entries found, " + std::to_string(nnz) +
                        " announced");
    return mat;
}


void write_matrix_market(const std::string& path, const Matrix& mat, const std::string& comment) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) throw std::runtime_error(path + ": cannot be written");
    bool ok = std::fprintf(f, "%%%%MatrixMarket matrix coordinate real general\n") > 0;
    // The comment must be a single line, as only its start gets a percent sign.
    if (!comment.empty()) ok = ok && std::fprintf(f, "%% %s\n", comment.c_str()) > 0;
    ok = ok && std::fprintf(f, "%d %d %d\n", mat.m, mat.n, mat.ne()) > 0;
    for (std::size_t k = 0; ok && k < mat.a.size(); ++k) {
        ok = std::fprintf(f, "%d %d %.9g\n", mat.irn[k], mat.jcn[k], static_cast<double>(mat.a[k])) > 0;
    }
    // fclose stands first so that the file is closed even after a failed write. Its own result
    // matters because buffered data may fail to reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error(path + ": write failed");
}

std::vector<float> row_sums(const Matrix& mat, const std::vector<float>& values) {
    // values needs at least ne() elements. Duplicates add up, and a row without entries gives 0.
    std::vector<double> bd(static_cast<std::size_t>(mat.m), 0.0);
    for (int k = 0; k < mat.ne(); ++k) {
        bd[static_cast<std::size_t>(mat.irn[static_cast<std::size_t>(k)] - 1)] += values[static_cast<std::size_t>(k)];
    }
    return {bd.begin(), bd.end()};
}

// One pass builds the residual and the row sums of |a_ij x_j|. For the single row (2, 1) with x =
// (1, 1) and b = 3.5, the residual is 0.5, the row sum 3, and the result 0.5 / (3 + 3.5), about
// 0.077.
double backward_error(const Matrix& mat, const std::vector<float>& values, const std::vector<float>& x,
                      const std::vector<float>& b) {
    const auto m = static_cast<std::size_t>(mat.m);
    // b must hold at least m elements; any beyond that are ignored.
    std::vector<double> res(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(m)), scale(m, 0.0);
    for (std::size_t k = 0; k < mat.a.size(); ++k) {
        const auto i = static_cast<std::size_t>(mat.irn[k] - 1);
        const double t = double(values[k]) * x[static_cast<std::size_t>(mat.jcn[k] - 1)];
        res[i] -= t;
        scale[i] += std::fabs(t);
    }
    double rmax = 0.0, smax = 0.0, bmax = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        rmax = std::max(rmax, std::fabs(res[i]));
        smax = std::max(smax, scale[i]);
        bmax = std::max(bmax, std::fabs(double(b[i])));
    }
    // With b and every product zero the residual is zero too, and the divisor 1 gives 0 instead of
    // 0 / 0.
    return rmax / (smax + bmax > 0.0 ? smax + bmax : 1.0);
}

}  // namespace bench
