// Checks that two square sparse matrices stored by columns hold the same
// nonzero entries; the run ends (program error) when they do not.
#pragma once

#include <span>
#include <string>

namespace lu {

// A matrix of order nrow stored by columns: column j (1-based) holds
// positions colpt(j) .. colpt(j+1) - 1, the last column colpt(nrow) .. nz.
// Positions and row numbers are 1-based.
struct column_matrix {
    int nz = 0;
    std::span<const float> coef;
    std::span<const int> row;
    std::span<const int> colpt;
};

void kycsp(int nrow, const column_matrix& m1, const column_matrix& m2, std::string& errmes);

}  // namespace lu
