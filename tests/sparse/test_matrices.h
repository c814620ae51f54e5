// Test matrices shared by the tests of the growing MA48 routines.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "ma48_test_support.h"

namespace sparse_test {

// A 12x12 matrix with much fill: a band plus a full last row and column.
inline Coord fill_matrix() {
    Coord c{12, 12, {}, {}, {}};
    for (int i = 1; i <= 12; ++i) {
        c.add(i, i, 10.0f + i);
        if (i < 12) c.add(12, i, 1.0f + 0.1f * i);
        if (i < 12) c.add(i, 12, 1.0f - 0.05f * i);
        if (i < 11) c.add(i + 1, i, 0.5f);
        if (i < 11) c.add(i, i + 1, -0.25f);
        if (i < 10) c.add(i + 2, i, 0.75f);
    }
    return c;
}

// A random n by n matrix with a strong permuted diagonal; upper block
// triangular (several diagonal blocks) when `blocky`.
inline Coord random_matrix(unsigned seed, int n, int density, bool blocky) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> val(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(1, n);
    Coord c{n, n, {}, {}, {}};
    std::vector<int> perm(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) perm[i] = i + 1;
    std::shuffle(perm.begin(), perm.end(), g);
    const int bsize = std::max(1, n / 4);
    std::vector<std::vector<bool>> used(static_cast<std::size_t>(n + 1), std::vector<bool>(n + 1, false));
    auto put = [&](int i, int j, float v) {
        if (used[i][j]) return;
        used[i][j] = true;
        c.add(i, j, v);
    };
    for (int j = 1; j <= n; ++j) put(perm[j - 1], j, 2.0f + val(g));
    for (int k = 0; k < density * n; ++k) {
        const int i = pick(g), j = pick(g);
        if (blocky && (perm[j - 1] - 1) / bsize < (i - 1) / bsize) continue;
        put(i, j, val(g));
    }
    return c;
}

}  // namespace sparse_test
