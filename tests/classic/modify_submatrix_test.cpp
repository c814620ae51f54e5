// Growth of the stored LHS pattern by whole submatrices, on a hand-made model
// of three equations and three condensed variables: where a variable occurs
// once with its arguments tied to the equation's ALL indices only the
// positions of the index correspondence are added, otherwise the whole
// submatrix; positions already in the pattern are never added twice, and the
// store comes back sorted by column.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/debug_switches.h"
#include "classic/kysim3sm.h"
#include "memory/interpreter_arrays.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace {

using submat_pos = std::pair<int, int>;  // (row, column)

// A table column holding exactly these values.
template <class T>
void submat_set(model_tables::column<T>& c, std::vector<T> values) {
    c.allocate(static_cast<int>(values.size()));
    c.values() = std::move(values);
}

// Sets: 1 REG (2 elements), 2 COM (3), 3 a subset of COM (2).
// Variables: x(COM, REG) with 6 columns, p(REG) with 2, s scalar with 1.
// Equations: E_a ALL over (COM, REG), 6 rows, with x and p; E_b ALL over REG,
// 2 rows, with p (twice), s and x (REG tied, COM free); E_c no ALL, 1 row,
// with x. Rows and columns 1..9.
void submat_model(bool subset_in_eb) {
    auto& eq = model_tables::eq;
    auto& vc = model_tables::vc;
    auto& st = model_tables::st;
    eq = model_tables::eq_group{};
    vc = model_tables::vc_group{};
    st = model_tables::st_group{};
    submat_set(st.ssz, {2, 3, 2});
    vc.numvc = 3;
    submat_set(vc.vcnam, {"x", "p", "s"});
    submat_set(vc.vcnind, {2, 1, 0, 0});
    submat_set(vc.vcstnp, {1, 3, 4});
    submat_set(vc.vcstn, {2, 1, 1});
    eq.numeq = 3;
    submat_set(eq.eqnam, {"E_a", "E_b", "E_c"});
    submat_set(eq.eqstat, {'c', 'c', 'c'});
    submat_set(eq.eqnind, {2, 1, 0});
    submat_set(eq.eqstnp, {1, 3, 4});
    submat_set(eq.eqstn, {2, 1, 1});
    submat_set(eq.neq, {6, 2, 1});
    submat_set(eq.eqnsubmat, {2, 3, 1});
    // Triples (variable, occurrences, start of the argument information).
    submat_set(eq.eqoccinfo, {1, 1, 1, 2, 1, 3, 2, 2, 4, 3, 1, 5, 1, 1, 5, 1, 1, 7});
    // Per argument of each occurrence: the ALL index used (above the
    // equation's ALL count: not an ALL index) and the set it ranges over.
    submat_set(eq.vcoccinfo, {1, 2, 2, 1, 9, 1, 9, 9});
    submat_set(eq.vcoccsinfo, {2, 1, 1, 1, subset_in_eb ? 3 : 2, 1, 2, 1});
    auto& j1 = memory::jwinc1;
    j1 = memory::jwinc1_module{};
    j1.numcvc = 3;
    submat_set(j1.cvcnam, {"x", "p", "s"});
    submat_set(j1.endcmp, {6, 2, 1});
    j1.totrow = 9;
}

// The stored pattern before the growth: value 10 r + c at (r, c).
const std::vector<submat_pos> submat_pattern = {{1, 1}, {3, 2}, {4, 5}, {9, 6}, {7, 8}, {8, 9}};

void submat_store(int capacity) {
    std::string errmes;
    memory::kymnz.reset();
    memory::reset_jwinc5();
    memory::kymnz.allmnz2("p", capacity, capacity, capacity, errmes);
    memory::jwinc5.colptr.allocate(10);
    std::vector<submat_pos> sorted = submat_pattern;
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second < b.second; });
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        memory::kymnz.eqrow()[k] = sorted[k].first;
        memory::kymnz.eqcol()[k] = sorted[k].second;
        memory::kymnz.eqcoef()[k] = static_cast<float>(10 * sorted[k].first + sorted[k].second);
    }
    for (int j = 1, k = 1; j <= 10; ++j) {
        while (k <= static_cast<int>(sorted.size()) && sorted[k - 1].second < j) ++k;
        memory::jwinc5.colptr(j) = k;
    }
}

struct submat_case {
    const char* name;
    std::vector<std::pair<int, int>> pairs;  // (condensed variable, equation)
    bool transpose, subset;
    std::vector<submat_pos> added;           // worked out by hand
    const char* message;                     // a line the growth must print
};

class modify_submatrix : public testing::TestWithParam<submat_case> {};

TEST_P(modify_submatrix, AddsTheSubmatrixPositionsTheCaseAllows) {
    const submat_case& tc = GetParam();
    submat_model(tc.subset);
    submat_store(100);
    std::vector<int> cvc, eqs;
    for (const auto& [k, e] : tc.pairs) {
        cvc.push_back(k);
        eqs.push_back(e);
    }
    int lhsnz = static_cast<int>(submat_pattern.size());
    bool ok = false;
    std::string errmes;
    testing::internal::CaptureStdout();
    classic::kysim3sm(600, static_cast<int>(cvc.size()), cvc, eqs, tc.transpose, lhsnz, 100, 100, 100, ok, errmes);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok);
    EXPECT_NE(out.find(tc.message), std::string::npos) << out;

    std::set<submat_pos> want(submat_pattern.begin(), submat_pattern.end());
    int fresh = 0;
    for (const auto& p : tc.added) fresh += want.insert(p).second ? 1 : 0;
    EXPECT_NE(out.find("NumberNewEntries2=" + std::to_string(fresh)), std::string::npos) << out;
    ASSERT_EQ(lhsnz, static_cast<int>(want.size()));
    std::set<submat_pos> got;
    const auto& colptr = memory::jwinc5.colptr;
    EXPECT_EQ(colptr(10), lhsnz + 1);
    for (int j = 1; j <= 9; ++j) {
        for (int q = colptr(j); q < colptr(j + 1); ++q) {
            const int r = memory::kymnz.eqrow()[q - 1];
            EXPECT_EQ(memory::kymnz.eqcol()[q - 1], j);
            const bool old = std::find(submat_pattern.begin(), submat_pattern.end(), submat_pos{r, j}) !=
                             submat_pattern.end();
            EXPECT_EQ(memory::kymnz.eqcoef()[q - 1], old ? static_cast<float>(10 * r + j) : 0.0F) << r << "," << j;
            EXPECT_TRUE(got.insert({r, j}).second) << "twice: " << r << "," << j;
        }
    }
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    modify, modify_submatrix,
    testing::Values(
        submat_case{"AllArgumentsTied", {{1, 1}}, false, false,
                    {{1, 1}, {2, 4}, {3, 2}, {4, 5}, {5, 3}, {6, 6}}, "[New submatrix is of size 6 by 6.]"},
        submat_case{"OneArgumentTied", {{2, 1}}, false, false, {{1, 7}, {2, 8}, {3, 7}, {4, 8}, {5, 7}, {6, 8}},
                    "NumberNewEntries2=6"},
        submat_case{"TwoOccurrences", {{2, 2}}, false, false, {{7, 7}, {7, 8}, {8, 7}, {8, 8}},
                    "[NOCC=2 so not SpecialCase.]"},
        submat_case{"ScalarVariable", {{3, 2}}, false, false, {{7, 9}, {8, 9}},
                    "[No EQALLs found in variable so not SpecialCase.]"},
        submat_case{"TiedAndFreeArguments", {{1, 2}}, false, false,
                    {{7, 1}, {7, 2}, {7, 3}, {8, 4}, {8, 5}, {8, 6}}, "NumberNewEntries2=6"},
        submat_case{"SubsetArgument", {{1, 2}}, false, true,
                    {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}},
                    "[Set AllArgsOk false due to arg number 1, so not SpecialCase.]"},
        submat_case{"NoAllIndices", {{1, 3}}, false, false, {{9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 6}},
                    "[NEQALL=0 so not SpecialCase.]"},
        submat_case{"Transposed", {{2, 1}}, true, false, {{7, 1}, {8, 2}, {7, 3}, {8, 4}, {7, 5}, {8, 6}},
                    "[New submatrix is of size 2 by 6.]"},
        submat_case{"SeveralPairs", {{1, 1}, {3, 2}}, false, false,
                    {{1, 1}, {2, 4}, {3, 2}, {4, 5}, {5, 3}, {6, 6}, {7, 9}, {8, 9}}, "NumberNewEntries2=4"},
        submat_case{"EmptyList", {}, false, false, {}, "NumberNewEntries2=0"}),
    [](const testing::TestParamInfo<submat_case>& i) { return std::string(i.param.name); });

// A store without room for every position keeps those that fitted and says
// so; nothing is added after the first that did not fit.
TEST(modify, SubmatrixGrowthStopsWhenTheStoreIsFull) {
    submat_model(false);
    const int capacity = static_cast<int>(submat_pattern.size()) + 3;
    submat_store(capacity);
    int lhsnz = static_cast<int>(submat_pattern.size());
    bool ok = true;
    std::string errmes;
    const std::vector<int> cvc = {1, 3}, eqs = {3, 2};
    testing::internal::CaptureStdout();
    classic::kysim3sm(600, 2, cvc, eqs, false, lhsnz, 77, 77, 77, ok, errmes);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("DoFullSubmatrix. Setting StoredSubmatEntriesOk false. ThisEqCoefPos=" +
                       std::to_string(capacity + 1) + ", MaxEqCoefPosUse=77."),
              std::string::npos)
        << out;
    EXPECT_EQ(lhsnz, capacity);
    // Row 9 of columns 1 to 5 was missing ((9,6) was there); the first three fitted.
    std::set<submat_pos> got;
    const auto& colptr = memory::jwinc5.colptr;
    for (int j = 1; j <= 9; ++j)
        for (int q = colptr(j); q < colptr(j + 1); ++q) got.insert({memory::kymnz.eqrow()[q - 1], j});
    std::set<submat_pos> want(submat_pattern.begin(), submat_pattern.end());
    want.insert({{9, 1}, {9, 2}, {9, 3}});
    EXPECT_EQ(got, want);
}

}  // namespace
