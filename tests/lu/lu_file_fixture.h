// What the tests of the LU file and the pivot work file share: the small
// block matrix they store, its factors made and used by the MA48 kernels, and
// a fixture that runs each test in a fresh directory with the file layers,
// the run-end state and the switches the files read back at their start.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/file_hooks.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/har_hooks.h"
#include "sparse/ma48.h"
#include "tests/base/run_capture.h"
#include "tests/input/input_fixture.h"
#include "tests/support/layer_reset.h"
#include "tests/support/temp_dir.h"

namespace lu_file_fixture {

// A square matrix in coordinate form (rows and columns from 1).
struct matrix {
    int n = 0;
    std::vector<float> entries;
    std::vector<int> rows;
    std::vector<int> cols;
    int ne() const { return static_cast<int>(entries.size()); }
    // The row sums: the right-hand side that x = 1 solves.
    std::vector<float> rhs_of_ones() const {
        std::vector<float> b(static_cast<std::size_t>(n), 0.0F);
        for (int k = 0; k < ne(); ++k) b[static_cast<std::size_t>(rows[k] - 1)] += entries[k];
        return b;
    }
};

// 2 . . .
// 1 3 . .
// . . 4 1
// . . 1 5
// In block form: rows 1-2 a triangular block, rows 3-4 a full one; the row
// sums are (2, 4, 5, 6).
inline const matrix small = {4, {2, 1, 3, 4, 1, 1, 5}, {1, 2, 2, 3, 4, 3, 4}, {1, 1, 2, 3, 3, 4, 4}};

// The length of KEEP for an n x n matrix, and how much of it the factors use
// (6n + 2 + 3 * the number of blocks).
inline int keep_length(int n) { return 10 * n + 7; }
inline int keep_used(int n, std::span<const int> keep) { return 6 * n + 2 + 3 * keep[6 * n + 4]; }

// Analyses and factorises m with the kernels in arrays of length la (a, irn,
// jcn; keep of keep_length(m.n)), the entries put at their front; gives the
// number of factor entries (INFO(4)).
inline int factorise_with_kernels(const matrix& m, int la, std::vector<float>& a, std::vector<int>& irn,
                                  std::vector<int>& jcn, std::vector<int>& keep) {
    a.assign(static_cast<std::size_t>(la), 0.0F);
    irn.assign(static_cast<std::size_t>(la), 0);
    jcn.assign(static_cast<std::size_t>(la), 0);
    keep.assign(static_cast<std::size_t>(keep_length(m.n)), 0);
    std::copy(m.entries.begin(), m.entries.end(), a.begin());
    std::copy(m.rows.begin(), m.rows.end(), irn.begin());
    std::copy(m.cols.begin(), m.cols.end(), jcn.begin());
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    float rinfo = 0;
    std::vector<int> iw(static_cast<std::size_t>(9 * m.n), 0);
    sparse::ma48a(m.n, m.n, m.ne(), 1, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);
    EXPECT_EQ(info(1), 0);
    std::vector<float> w(static_cast<std::size_t>(m.n), 0.0F);
    std::vector<int> iwb(static_cast<std::size_t>(4 * m.n), 0);
    sparse::ma48b(m.n, m.n, m.ne(), 1, la, a, irn, jcn, keep, cntl, icntl, w, iwb, info, rinfo);
    EXPECT_EQ(info(1), 0);
    return info(4);
}

// Solves A x = (row sums of m) with the factors (lunz entries of a and irn,
// keep) and gives x. The solve gets copies of exactly the stored entries and
// the used part of KEEP, so that the sanitizer build sees any read beyond
// them.
inline std::vector<float> solve_with_kernels(const matrix& m, int lunz, std::span<const float> a_all,
                                             std::span<const int> irn_all, std::span<const int> keep_all) {
    const std::vector<float> a(a_all.begin(), a_all.begin() + lunz);
    const std::vector<int> irn(irn_all.begin(), irn_all.begin() + lunz);
    const std::vector<int> keep(keep_all.begin(), keep_all.begin() + keep_used(m.n, keep_all));
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    std::vector<float> b = m.rhs_of_ones();
    std::vector<float> x(static_cast<std::size_t>(m.n), 0.0F);
    std::array<float, 3> error{};
    std::vector<float> w(static_cast<std::size_t>(4 * m.n), 0.0F);
    std::vector<int> iw(static_cast<std::size_t>(m.n), 0);
    sparse::ma48c(m.n, m.n, false, 1, lunz, a, irn, keep, cntl, icntl, b, x, error, w, iw, info);
    return x;
}

// The first count entries of v.
template <class T>
std::vector<T> head(const std::vector<T>& v, int count) {
    return {v.begin(), v.begin() + count};
}

using Captured = run_capture::Captured;

// A terminal line holding text.
inline bool has_line(const Captured& c, const std::string& text) {
    return std::any_of(c.terminal.begin(), c.terminal.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The units, files and run-end state back to those of a fresh process, the
// Header Array and file layers registered, batch mode; after a stop the next
// case starts from here (the stop has closed the files).
inline void reset_io() {
    files::reset_units();
    files::reset_run_files();
    test_support::reset_layers_below_the_tables();
    base::reset_termination();
    test_support::register_io_layers_in_batch_mode();
}

using input_test::close_unit;
using input_test::open_unit;

// Each test in its own fresh directory, the current one while it runs, with
// the layers reset before and after.
class InTempDir : public ::testing::Test {
protected:
    explicit InTempDir(const std::string& prefix) : dir_(prefix) {}
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        reset_io();
    }
    void TearDown() override {
        reset_io();
        std::filesystem::current_path(old_dir_);
    }

private:
    test_support::temp_dir dir_;
    std::filesystem::path old_dir_;
};

}  // namespace lu_file_fixture
