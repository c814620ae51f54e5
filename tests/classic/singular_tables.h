// A small model's tables for the tests of the classic step solver's stages:
// n scalar condensed variables x1..xn (the LHS columns) and n scalar
// equations E1..En (the LHS rows), the LHS store and the step's work arrays,
// and a kysim_call on a step of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "classic/kysim_state.h"
#include "equations/organise.h"
#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "sparse/ma48.h"
#include "tests/base/run_capture.h"
#include "tests/support/manual_table.h"

namespace singular_tables {

// One LHS entry: value, row, column.
using entry = std::tuple<float, int, int>;

inline void reset_tables() {
    model_tables::reset_set_tables();
    model_tables::reset_eq_group();
    model_tables::reset_coefficient_tables();
    memory::reset_work_arrays();
    memory::reset_jwinc1();
    memory::reset_jwinc5();
    memory::reset_lhs_nonzeros();
    base::kydebg.reset();
    classic::reset_classic_solver();
}

// The tables of n scalar variables and equations, a store of `capacity`
// entries in each array and the step's work arrays for order n.
inline void make_tables(int n, int capacity) {
    reset_tables();
    auto& st = model_tables::st;
    st.mmnst = st.numst = 0;
    st.ssz.allocate(1);
    st.stelst.allocate(1);
    st.stadd.allocate(1);
    memory::jwinc3.mmel = 1;
    memory::jwinc3.stel.allocate(1);
    auto& eq = model_tables::eq;
    eq.mmneq = eq.numeq = n;
    eq.eqnam.allocate(n);
    eq.eqnind.allocate(n);
    eq.eqstat.allocate(n);
    eq.deqstn = 1;
    eq.eqstn.allocate(1);
    auto& vc = model_tables::vc;
    vc.mmnvc = vc.numvc = n;
    vc.vcstat.allocate(n);
    vc.vcnam.allocate(n);
    vc.vcnind.allocate(n + 1);
    vc.vcstn.allocate(1);
    auto& j1 = memory::jwinc1;
    j1.mmncvc = j1.numcvc = n;
    j1.totrow = n;
    j1.cvcnam.allocate(n);
    j1.endcmp.allocate(n);
    j1.cvcncp.allocate(n);
    for (int i = 1; i <= n; ++i) {
        eq.eqnam(i) = base::pad_to("E" + std::to_string(i), 20);
        eq.eqstat(i) = 'c';
        vc.vcnam(i) = base::pad_to("x" + std::to_string(i), 15);
        vc.vcstat(i) = 'c';
        j1.cvcnam(i) = vc.vcnam(i);
        j1.endcmp(i) = 1;
        j1.cvcncp(i) = 1;
    }
    auto& j5 = memory::jwinc5;
    j5.endlst.allocate(1);
    j5.dkeep1 = 10 * n + 7;
    j5.ikeep1.allocate(j5.dkeep1);
    j5.iww.allocate(9 * n);
    j5.colptr.allocate(n + 1);
    j5.rhs.allocate(n);
    j5.mmnrow = n;
    j5.cumcol.allocate({n, 2});
    std::string errmes;
    memory::kymnz.allmnz2("p", capacity, capacity, capacity, errmes);
    EXPECT_TRUE(errmes.empty()) << errmes;
}

// Puts the entries in the store at positions 1.. and, sorted by column,
// the column starts in colptr.
inline void put_lhs(int n, const std::vector<entry>& entries) {
    std::vector<entry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const entry& a, const entry& b) { return std::get<2>(a) < std::get<2>(b); });
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        store.eqcoef()[k] = std::get<0>(sorted[k]);
        store.eqrow()[k] = std::get<1>(sorted[k]);
        store.eqcol()[k] = std::get<2>(sorted[k]);
    }
    std::size_t k = 0;
    for (int j = 1; j <= n; ++j) {
        j5.colptr(j) = static_cast<std::int32_t>(k) + 1;
        while (k < sorted.size() && std::get<2>(sorted[k]) == j) ++k;
    }
    j5.colptr(n + 1) = static_cast<std::int32_t>(sorted.size()) + 1;
    store.eqnz = static_cast<std::int32_t>(sorted.size());
}

// The MA48 analysis (JOB 1) of the store's first ne entries with LA =
// mmnz48, KEEP in ikeep1: INFO(1), and the structural rank in strank.
inline int analyse_ma48(int n, int ne, std::int32_t& strank) {
    auto& store = memory::kymnz;
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    sparse::ma48_info info;
    float rinfo = 0;
    std::vector<int> iw(static_cast<std::size_t>(9 * n));
    sparse::ma48a(n, n, ne, 1, store.mmnz48, store.eqcoef(), store.eqrow(), store.eqcol(),
                  memory::jwinc5.ikeep1.values(), cntl, icntl, iw, info, rinfo);
    strank = info(10);
    return info(1);
}

// The first nz entries of the store, sorted.
inline std::vector<entry> store_entries(int nz) {
    auto& store = memory::kymnz;
    std::vector<entry> out;
    for (int k = 0; k < nz; ++k)
        out.emplace_back(store.eqcoef()[static_cast<std::size_t>(k)], store.eqrow()[static_cast<std::size_t>(k)],
                         store.eqcol()[static_cast<std::size_t>(k)]);
    std::sort(out.begin(), out.end());
    return out;
}

inline std::vector<entry> sorted(std::vector<entry> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Whether the pattern has a transversal of size n: every permutation tried
// (for the few-by-few matrices of the tests), written apart from the
// program's matching.
inline bool full_structural_rank(int n, const std::vector<entry>& entries) {
    std::vector<std::vector<bool>> has(static_cast<std::size_t>(n + 1), std::vector<bool>(static_cast<std::size_t>(n + 1)));
    for (const auto& [v, r, c] : entries) has[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
    std::vector<int> perm(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) perm[static_cast<std::size_t>(i)] = i + 1;
    do {
        bool all = true;
        for (int i = 0; i < n && all; ++i) all = has[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(perm[static_cast<std::size_t>(i)])];
        if (all) return true;
    } while (std::next_permutation(perm.begin(), perm.end()));
    return false;
}

// The terminal lines without the blank the terminal puts before each.
inline std::vector<std::string> lines(const run_capture::Captured& out) {
    std::vector<std::string> v;
    for (const auto& l : out.terminal) v.push_back(!l.empty() && l[0] == ' ' ? l.substr(1) : l);
    return v;
}

// The whole terminal output as one text, a line end after every line.
inline std::string joined(const run_capture::Captured& out) {
    std::string all;
    for (const auto& l : lines(out)) all += l + "\n";
    return all;
}

// A call of kysim on the first step of the first calculation.
struct step_call {
    equations::kyeqb_arguments args;
    equations::kyeqb_pass_state pass;
    classic::kysim_call c;
    explicit step_call(int n) {
        c.args = &args;
        c.pass = &pass;
        c.n = n;
    }
};

class StageTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        test_support::install_manual_table();
        headers::register_header_array_layer();
        files::register_file_layer_with_base();
    }
    void TearDown() override {
        reset_tables();
        base::reset_manref();
        base::set_manual_table_loader({});
        run_capture::RunTest::TearDown();
    }
};

}  // namespace singular_tables
