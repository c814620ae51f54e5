// A small harness around the MA28 driver for the tests: the arrays of one
// matrix's life, sized generously unless a test asks otherwise, and the
// terminal output of each call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "sparse/ma28.h"

namespace ma28_test {

using Triple = std::tuple<int, int, float>;  // row, column, value

// Resets every record of the family and applies the defaults, as the classic
// step solver does before its MA28 work.
inline void fresh_records() {
    sparse::ma28_records_reset();
    sparse::bdma28();
    sparse::bdma30();
    sparse::bdmc19();
    sparse::bdmc23();
}

struct Ma28 {
    int n = 0, nz = 0, licn = 0, lirn = 0;
    std::vector<float> a, w;
    std::vector<int> irn, icn, ikeep, iw;
    int iflag = 99;
    std::string out;

    // ma28ax on the triples; licn/lirn 0 mean 5*nz + 20.
    int analyse(int order, const std::vector<Triple>& t, float u = 0.1f, int licn_ = 0,
                int lirn_ = 0) {
        n = order;
        nz = static_cast<int>(t.size());
        licn = licn_ > 0 ? licn_ : 5 * nz + 20;
        lirn = lirn_ > 0 ? lirn_ : 5 * nz + 20;
        a.assign(static_cast<size_t>(licn), 0.0f);
        icn.assign(static_cast<size_t>(licn), 0);
        irn.assign(static_cast<size_t>(lirn), 0);
        for (size_t k = 0; k < t.size(); ++k) {
            irn[k] = std::get<0>(t[k]);
            icn[k] = std::get<1>(t[k]);
            a[k] = std::get<2>(t[k]);
        }
        const size_t nn = static_cast<size_t>(n > 0 ? n : 1);
        ikeep.assign(5 * nn, 0);
        iw.assign(8 * nn, 0);
        w.assign(nn, 0.0f);
        std::string errmes;
        testing::internal::CaptureStdout();
        sparse::ma28ax(n, nz, a, licn, irn, lirn, icn, u, ikeep, iw, w, iflag, errmes);
        out = testing::internal::GetCapturedStdout();
        return iflag;
    }

    // ma28bx with new values for (a part of) the same pattern.
    int refactorise(const std::vector<Triple>& t) {
        std::vector<int> iv, jv;
        const int count = static_cast<int>(t.size());
        for (size_t k = 0; k < t.size(); ++k) {
            iv.push_back(std::get<0>(t[k]));
            jv.push_back(std::get<1>(t[k]));
            a[k] = std::get<2>(t[k]);
        }
        std::vector<int> iw5(5 * static_cast<size_t>(n));
        std::string errmes;
        testing::internal::CaptureStdout();
        sparse::ma28bx(n, count, a, licn, iv, jv, icn, ikeep, iw5, w, iflag, errmes);
        out = testing::internal::GetCapturedStdout();
        return iflag;
    }

    std::vector<float> solve(std::vector<float> b, int mtype = 1) {
        std::vector<float> work(static_cast<size_t>(n));
        sparse::ma28c(n, a, licn, icn, ikeep, b, work, mtype);
        return b;
    }

    int ikeep_at(int row, int col) const {
        return ikeep[static_cast<size_t>((col - 1) * n + row - 1)];
    }
};

// A x for the triples (duplicates summed), or A' x.
inline std::vector<double> multiply(int n, const std::vector<Triple>& t, const std::vector<float>& x,
                                    bool transpose = false) {
    std::vector<double> y(static_cast<size_t>(n), 0.0);
    for (const auto& [i, j, v] : t) {
        const int r = transpose ? j : i;
        const int c = transpose ? i : j;
        y[static_cast<size_t>(r - 1)] += static_cast<double>(v) * x[static_cast<size_t>(c - 1)];
    }
    return y;
}

}  // namespace ma28_test
