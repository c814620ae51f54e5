// The toy model's Equations file, written by the example run in process, read
// back through rdneq and rdeq4 as a later run that uses it reads it. The
// values are the toy's linear system worked out by hand in
// tests/e2e/toy_equations_e2e_test.cpp: 5 rows, 7 columns, 13 nonzeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "equations/equations_file.h"
#include "tests/equations/equations_file_reader.h"
#include "tests/equations/toy_run_fixture.h"

namespace {

using ToyEquationsFileTest = toy_test::ToyRunFixture;

TEST_F(ToyEquationsFileTest, ReadsBackTheHandDerivedSystem) {
    ASSERT_TRUE(run_toy().stopped());
    ASSERT_TRUE(std::filesystem::exists("toy_equations.eq4"));

    const equations_file_test::read_back r = equations_file_test::read_equations_file("toy_equations.eq4");

    // The sizes: 4 condensed variables (3 arguments in all, the largest of 2
    // components), 3 condensed equations (2 arguments), 5 rows, 13 nonzeros,
    // 7 columns; one set of 2 elements.
    const equations::rdneq_sizes& s = r.sizes;
    EXPECT_EQ(s.nvar, 4);
    EXPECT_EQ(s.nvarstn, 3);
    EXPECT_EQ(s.maxncp, 2);
    EXPECT_EQ(s.numeq, 3);
    EXPECT_EQ(s.neqstn, 2);
    EXPECT_EQ(s.nequat, 5);
    EXPECT_EQ(s.eqnz, 13);
    EXPECT_EQ(s.numcol, 7);
    EXPECT_EQ(s.numst, 1);
    EXPECT_EQ(s.numstel, 2);
    EXPECT_TRUE(s.stav);
    EXPECT_TRUE(s.stelav);
    EXPECT_TRUE(s.vcalav);
    EXPECT_TRUE(s.eqalav);

    // The matrix, as the step solvers read it (entst = ptrst = 1).
    EXPECT_EQ(r.nvar, 4);
    EXPECT_EQ(r.names, (std::vector<std::string>{"p_X", "p_Y", "p_Z", "c_T"}));
    EXPECT_EQ(r.ncomp, (std::vector<std::int32_t>{2, 2, 2, 1}));
    EXPECT_EQ(r.nequat, 5);
    EXPECT_EQ(r.totnz, 13);
    EXPECT_EQ(r.totnum, 7);
    const std::vector<std::int32_t>& colptr = r.colptr;
    const std::vector<std::int32_t>& irn = r.irn;
    const std::vector<float>& a = r.a;
    EXPECT_EQ(colptr, (std::vector<std::int32_t>{1, 3, 5, 7, 9, 11, 13, 14}));
    EXPECT_TRUE(std::any_of(r.terminal.begin(), r.terminal.end(), [](const std::string& l) {
        return l.find("The model has 7 variables and 5 equations.") != std::string::npos;
    })) << testing::PrintToString(r.terminal);

    // Each column as a set of (row, value) pairs.
    using Column = std::vector<std::pair<std::int32_t, float>>;
    const std::vector<Column> expected = {
        {{1, -8.0F}, {3, -2.0F}}, {{2, -18.0F}, {4, -3.0F}}, {{1, 4.0F}, {3, -4.0F}}, {{2, 9.0F}, {4, -9.0F}},
        {{3, 6.0F}, {5, -6.0F}},  {{4, 12.0F}, {5, -12.0F}}, {{5, 100.0F}},
    };
    for (std::size_t j = 0; j < expected.size(); ++j) {
        Column col;
        for (std::int32_t k = colptr[j]; k < colptr[j + 1]; ++k) {
            col.emplace_back(irn[static_cast<std::size_t>(k - 1)], a[static_cast<std::size_t>(k - 1)]);
        }
        std::sort(col.begin(), col.end());
        EXPECT_EQ(col, expected[j]) << "column " << j + 1;
    }
}

}  // namespace
