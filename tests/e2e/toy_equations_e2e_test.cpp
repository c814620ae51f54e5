// The toy model's example run, which saves the linear system in an Equations
// file without simulating, checked against the toy's linear system worked
// out by hand, and the reports that come with it: the MODEL REPORT, the
// Condensation Information file with its automatic closure and the submatrix
// nonzeros information file.
//
// The hand derivation (models/toy/toy.desc). COM = (AGR, MAN); the data give
// X = (2, 3); the formulas give Y = X^2 = (4, 9), Z = X + Y = (6, 12),
// T = 18, S = X / Z. Linearised at the data, each equation multiplied through
// so that its entries are levels values:
//   E_Y(c): Y(c) p_Y(c) - 2 X(c)^2 p_X(c) = 0
//   E_Z(c): Z(c) p_Z(c) - X(c) p_X(c) - Y(c) p_Y(c) = 0
//   E_T:    100 c_T - sum(c, Z(c) p_Z(c)) = 0
// E_S (S = X / Z) is used for backsolving p_S and f_Y was omitted, so the
// condensed system has the rows E_Y(AGR) 1, E_Y(MAN) 2, E_Z(AGR) 3, E_Z(MAN) 4,
// E_T 5 (TOTROW 5) and the columns p_X(AGR) 1, p_X(MAN) 2, p_Y 3-4, p_Z 5-6,
// c_T 7 (TOTCOL 7). Its entries, column by column:
//   col 1 p_X(AGR): row 1 -2*2^2 = -8, row 3 -X(AGR) = -2
//   col 2 p_X(MAN): row 2 -2*3^2 = -18, row 4 -X(MAN) = -3
//   col 3 p_Y(AGR): row 1 Y(AGR) = 4, row 3 -Y(AGR) = -4
//   col 4 p_Y(MAN): row 2 Y(MAN) = 9, row 4 -Y(MAN) = -9
//   col 5 p_Z(AGR): row 3 Z(AGR) = 6, row 5 -Z(AGR) = -6
//   col 6 p_Z(MAN): row 4 Z(MAN) = 12, row 5 -Z(MAN) = -12
//   col 7 c_T:      row 5 100
// 13 nonzeros; each column holds two entries but the last, so the column
// pointers are 1, 3, 5, 7, 9, 11, 13. Within a column the file's row order
// follows the sorts that put the entries in column order, so each column is
// compared as a set of (row, value) pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "tests/base/run_capture.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::has;

using Column = std::vector<std::pair<std::int32_t, float>>;  // (row, value), sorted by row

const std::vector<Column> kColumns = {
    {{1, -8.0F}, {3, -2.0F}},  {{2, -18.0F}, {4, -3.0F}}, {{1, 4.0F}, {3, -4.0F}}, {{2, 9.0F}, {4, -9.0F}},
    {{3, 6.0F}, {5, -6.0F}},   {{4, 12.0F}, {5, -12.0F}}, {{5, 100.0F}},
};

class ToyEquationsTest : public toy_e2e::FileLayerTest {
protected:
    // Runs `toy` in the test's directory on the example Command file with
    // `extra` statements added at its end.
    void run_example(const std::string& extra = {}) {
        for (const char* leaf : {"toydata.har", "toy_equations.cmf"}) {
            ASSERT_TRUE(fs::exists(toy_e2e::example(leaf))) << leaf << ": build the targets toy and brantel_examples";
        }
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        std::ifstream in(toy_e2e::example("toy_equations.cmf"));
        const std::string cmf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        dir.write("toy_equations.cmf", cmf + extra);
        run = test_support::run_program({toy_e2e::toy_built(), "-cmf", "toy_equations.cmf"}, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }

    // The run wrote its Equations file and stopped with no error.
    void expect_equations_written() const {
        const std::string& out = run.out;
        const std::string eq = (fs::canonical(dir.path()) / "toy_equations.eq4").string();
        for (const std::string& line :
             {std::string("  (Writing the Equations file.)"),
              std::string(" In the coefficient matrix for all the equations\n  total number of rows is 5,\n"
                          "  total number of columns is 7, and\n  total number of nonzero entries is 13."),
              " (Equations file is '" + eq + "'.)"}) {
            EXPECT_TRUE(test_support::has_message(out, line)) << line << "\n" << out;
        }
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_FALSE(has(line, "(E-") || has(line, "(E ")) << line << "\n" << out;
        }
        EXPECT_TRUE(fs::exists(eq));
    }

    // The matrix headers of the Equations file against the hand derivation.
    void expect_matrix(const toy_e2e::HarReader& eq) const {
        EXPECT_EQ(eq.ints("NROW"), (std::vector<std::int32_t>{5}));
        const std::vector<std::int32_t> cptr = eq.ints("CPTR");
        ASSERT_EQ(cptr, (std::vector<std::int32_t>{1, 3, 5, 7, 9, 11, 13}));
        const std::vector<float> nonz = eq.reals("NONZ");
        const std::vector<std::int32_t> rpos = eq.ints("RPOS");
        ASSERT_EQ(nonz.size(), 13U);
        ASSERT_EQ(rpos.size(), 13U);
        for (std::size_t j = 0; j < kColumns.size(); ++j) {
            const std::size_t first = static_cast<std::size_t>(cptr[j]) - 1;
            const std::size_t end = j + 1 < cptr.size() ? static_cast<std::size_t>(cptr[j + 1]) - 1 : nonz.size();
            Column col;
            for (std::size_t k = first; k < end; ++k) col.emplace_back(rpos[k], nonz[k]);
            std::sort(col.begin(), col.end());
            EXPECT_EQ(col, kColumns[j]) << "column " << j + 1;
        }
    }

    test_support::temp_dir dir{"toyeq"};
    test_support::program_result run;
};

TEST_F(ToyEquationsTest, WritesTheHandDerivedEquationsFile) {
    ASSERT_NO_FATAL_FAILURE(run_example());
    expect_equations_written();
    toy_e2e::HarReader eq(dir.path() / "toy_equations.eq4");
    expect_matrix(eq);

    // The condensed equations E_Y, E_Z, E_T in equation order; E_S is not.
    EXPECT_EQ(eq.strings("EQNM"), (std::vector<std::string>{"E_Y", "E_Z", "E_T"}));
    EXPECT_EQ(eq.string_length("EQNM"), 20);
    EXPECT_EQ(eq.ints("EQSZ"), (std::vector<std::int32_t>{2, 2, 1}));
    EXPECT_EQ(eq.ints("EQNA"), (std::vector<std::int32_t>{1, 1, 0}));
    EXPECT_EQ(eq.ints("EQAR"), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(eq.strings("EQLB"), (std::vector<std::string>{"Y = X squared", "Z = X + Y", "T = sum of Z"}));

    // The condensed variables p_X, p_Y, p_Z over COM and c_T over no set.
    EXPECT_EQ(eq.strings("VARS"), (std::vector<std::string>{"p_X", "p_Y", "p_Z", "c_T"}));
    EXPECT_EQ(eq.ints("VNCP"), (std::vector<std::int32_t>{2, 2, 2, 1}));
    EXPECT_EQ(eq.ints("VCNA"), (std::vector<std::int32_t>{1, 1, 1, 0}));
    EXPECT_EQ(eq.ints("VCAR"), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(eq.strings("VCLB"), (std::vector<std::string>{"Percentage change in X", "Percentage change in Y",
                                                            "Percentage change in Z", "Change in T"}));
    EXPECT_EQ(eq.strings("VCTP"), (std::vector<std::string>{"p", "p", "p", "c"}));
    // Each variable's levels coefficient holds its levels values ("lv"): a
    // blank, the letters, the name and the coefficient's name.
    EXPECT_EQ(eq.strings("VCLE"), (std::vector<std::string>{" lvp_XX", " lvp_YY", " lvp_ZZ", " lvc_TT"}));

    // The one set, COM, with its elements.
    EXPECT_EQ(eq.strings("STNM"), (std::vector<std::string>{"COM"}));
    EXPECT_EQ(eq.ints("SSZ "), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(eq.strings("STLB"), (std::vector<std::string>{"Goods"}));
    EXPECT_EQ(eq.strings("ELST"), (std::vector<std::string>{"k"}));
    EXPECT_EQ(eq.strings("STEL"), (std::vector<std::string>{"AGR", "MAN"}));
    EXPECT_EQ(eq.strings("STTP"), (std::vector<std::string>{"n"}));
}

// "start with MMNZ = 5 ;" starts the store with room for 5 of the 13
// nonzeros: the other 8 go through the E2K work file and are taken back into
// a store made exactly 13 long (no simulation), and the file is the same.
TEST_F(ToyEquationsTest, GivesTheSameFileThroughTheWorkFileFromATinyStore) {
    ASSERT_NO_FATAL_FAILURE(run_example("start with MMNZ = 5 ;\n"));
    expect_equations_written();
    for (const char* line : {" (Starting with MMNZ=5, MMNZ1=5, MMNZ2=5.)",
                             "  [Organising the 13 nonzeros on Equations file into memory.]"}) {
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    }
    toy_e2e::HarReader eq(dir.path() / "toy_equations.eq4");
    expect_matrix(eq);
}

// The MODEL REPORT: 6 variables of 2+2+2+1+2+2 = 11 components; 4 equation
// blocks of 5 rows plus the 2 of E_S (backsolving) = 7 equations; p_S (2)
// backsolved, none substituted, f_Y (2) omitted; condensed 4 variables of 7
// components and 3 blocks of 5 equations.
TEST_F(ToyEquationsTest, ReportsTheModelSizesCountedByHand) {
    ASSERT_NO_FATAL_FAILURE(run_example());
    const std::string report =
        "  ------- MODEL REPORT ------\n"
        "  The un-condensed model contains:\n"
        "      6 variables comprising 11 components\n"
        "  and 4 equation blocks comprising 7 separate equations.\n"
        " \n"
        "      1 variables (comprising 2 components) will be backsolved for.\n"
        "      0 variables (comprising 0 components) were substituted out.\n"
        "      1 variables (comprising 2 components) were omitted.\n"
        " \n"
        "  So the condensed model contains:\n"
        "      4 variables comprising 7 components\n"
        "  and 3 equation blocks comprising 5 separate equations.\n"
        "  ------- END OF MODEL REPORT ------\n";
    EXPECT_TRUE(has(run.out, report)) << run.out;
}

// The Condensation Information file: E_Y, E_Z and E_T pair with p_Y, p_Z and
// c_T through their levels coefficients Y, Z and T, each of the same size, so
// the unmatched p_X (2 components) is the automatic closure. Widths: names
// up to 3 characters give W = 15; the largest size 2 is taken as 100, three
// digits, so N = 5.
TEST_F(ToyEquationsTest, WritesTheCondensationInformationFileEndingWithItsAutomaticClosure) {
    ASSERT_NO_FATAL_FAILURE(run_example());
    for (const char* line : {" Number of equations in condensed system is 5", " Number of variables in condensed system is 7",
                             " Number of extra variables from backsolving is 2"}) {
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    }
    std::ifstream in(dir.path() / "toy_condensation.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 10U);
    const std::vector<std::string> closure(lines.end() - 10, lines.end());
    EXPECT_EQ(closure, (std::vector<std::string>{"ALL equations were matched by name and size to variables.",
                                                 "Hence, the list below of unmatched variables may serve as",
                                                 "a valid closure of the model. It is formatted so that you",
                                                 "can paste it straight into your CMF file.",
                                                 " ",
                                                 "  Exogenous    ! Automatic closure generated at runtime",
                                                 "! Variable       Size      Description",
                                                 " p_X           !     2 Percentage change in X",
                                                 " ;",
                                                 "Rest endogenous; ! end of automatic closure"}))
        << "the file ends:\n" << closure.back();
    // The lines of the direct pairing, and the statuses of the rest.
    const std::string text = [&] {
        std::string t;
        for (const std::string& l : lines) t += l + "\n";
        return t;
    }();
    for (const char* line : {" p_Y                2  E_Y                2\n p_Z                2  E_Z                2\n"
                             " c_T                1  E_T                1\n",
                             " E_S                  |[         2]|Used for BACKSOLVING\n",
                             " p_S             |[         2]| BACKSOLVED for\n", " f_Y             |[         2]| OMITTED\n"}) {
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    }
}

// The submatrix nonzeros information file: per condensed equation (rows) and
// variable (columns) the nonzeros of its submatrix, 0 where there is none.
TEST_F(ToyEquationsTest, CountsTheNonzerosOfEachSubmatrix) {
    ASSERT_NO_FATAL_FAILURE(run_example());
    toy_e2e::HarReader f(dir.path() / "toy_submatrices-CEQNZ.har");
    EXPECT_EQ(f.strings("CENM"), (std::vector<std::string>{"E_Y", "E_Z", "E_T"}));
    EXPECT_EQ(f.strings("CVNM"), (std::vector<std::string>{"p_X", "p_Y", "p_Z", "c_T"}));
    EXPECT_EQ(f.ints("NCQB"), (std::vector<std::int32_t>{2, 2, 1}));
    EXPECT_EQ(f.ints("NCVB"), (std::vector<std::int32_t>{2, 2, 2, 1}));
    //            E_Y E_Z E_T   (equation fastest)
    // p_X         2   2   0
    // p_Y         2   2   0
    // p_Z         0   2   2
    // c_T         0   0   1
    EXPECT_EQ(f.reals("CNZ "), (std::vector<float>{2, 2, 0, 2, 2, 0, 0, 2, 2, 0, 0, 1}));
}

}  // namespace
