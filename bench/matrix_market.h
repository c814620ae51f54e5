// Matrix Market coordinate files for the benchmarks: the reader (matrix
// coordinate, field real, integer or pattern, symmetry general; anything else
// and every malformed, out-of-range or incomplete file is refused with the
// line that is wrong; entries kept as given, duplicates included) and the
// writer of a real general matrix; and the checks of a solve the benchmarks
// share.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// An m x n matrix by its entries (1-based row and column numbers).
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

Matrix read_matrix_market(const std::string& path);

// Writes mat as "matrix coordinate real general", the values with enough
// digits to read back the same single-precision numbers. Throws
// std::runtime_error when the file cannot be written.
void write_matrix_market(const std::string& path, const Matrix& mat, const std::string& comment = {});

// b = A e for the pattern of mat with `values` (summed in double, rounded
// to single precision).
std::vector<float> row_sums(const Matrix& mat, const std::vector<float>& values);

// The backward error of x as a solution of A x = b, A the pattern of mat with
// `values`: max_i |b - A x|_i / (max_i sum_j |a_ij x_j| + max_i |b_i|), in
// double precision.
double backward_error(const Matrix& mat, const std::vector<float>& values, const std::vector<float>& x,
                      const std::vector<float>& b);

}  // namespace bench
