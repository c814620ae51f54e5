// Solving the LHS system of a step for one right-hand side with the LU factors
// already computed (MA48 or MA28), improved by iterative refinement.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "sparse/ma48.h"

namespace lu {

// The factors of the LHS matrix and the kernel arrays that go with them.
// For MA48: a/irn of length mmnz48, keep in ikeep1, the controls, information
// and error estimates; for MA28: a/icn (licn = min(licn, dima)) and ikeep1.
// transpose: the factors are those of the transposed matrix; MA48C is then
// asked to solve with the transpose, which gives the solution of the LHS
// system itself.
struct lu_factors {
    bool use48 = true;
    int n = 0;
    int mmnz48 = 0;
    int licn = 0;
    int dima = 0;
    std::span<const float> a;
    std::span<const int> icn;  // MA28 column numbers
    std::span<const int> irn;  // MA48 row numbers
    std::span<int> ikeep1;
    sparse::ma48_cntl* cntl = nullptr;
    sparse::ma48_icntl* icntl = nullptr;
    std::span<int> iww;                 // MA48C integer work, n
    float* error = nullptr;             // MA48C error estimates, 3 values
    sparse::ma48_info* info = nullptr;  // MA48C information
    bool transpose = false;
};

// Residual of the iterate y: r(i) = rhs(i) - sum_j A(i,j) y(j) from the
// unfactorised LHS, with the sum and the largest of the residual ratios.
using residual_fn = std::function<void(std::span<const float> y, std::span<float> r, double& sumresidrat,
                                       double& maxresidrat, std::string& errmes)>;

// Work arrays, each at least n long (w at least 4n for MA48C).
struct refine_work {
    std::span<const float> rhs;  // right-hand side, not changed
    std::span<float> x;          // the solution
    std::span<float> r;          // residual, then correction
    std::span<float> w;          // kernel work
    std::span<float> y;          // current iterate
    std::span<float> abrd;       // right-hand side handed to MA48C
    // Largest absolute value each LHS column took during the refinement
    // (n values; empty: no accuracy warnings).
    std::span<float> itrefaccwarnvalues;
};

// The LHS columns by variable: condensed variable k (1-based) has endcmp[k-1]
// endogenous components, its type cvctp[k-1] ('p' percentage change, 'c'
// change); the columns are these components, variable after variable. name
// gives the name of LHS column j (1-based).
struct lhs_variables {
    int numcvc = 0;
    std::span<const std::int32_t> endcmp;
    std::span<const char> cvctp;
    std::function<std::string(int)> name;
};

// The accuracy warnings after a refinement: variables whose final value x(j)
// is far smaller than the largest value iaw(j) it took. all: print every
// warning (else at most 10). Stops (program error) when the columns of vars
// do not add up to x's length.
void itref_accuracy_warnings(std::span<const float> x, std::span<const float> iaw, const lhs_variables& vars,
                             std::string_view cldesc, bool all, std::string& errmes);

// True when a kernel report ended the solve of a singular LHS while the run
// goes on (wqiflg then leaves the stop text in errmes and the caller returns).
bool lhs_solve_stopped(const std::string& errmes);

// Number of non-improvements (0, 1 or 2) of an iterate whose measures are
// (a, b) against those of the previous iterate (a0, b0).
int judge_iterate(double a, double b, double a0, double b0);

// Solves for one right-hand side into work.x; with itref the solution is
// refined by the residual-correction loop (residual from `residual`), then
// the accuracy warnings are given when vars and itrefaccwarnvalues are there.
// caller is the 4-character calling program code; cldesc names the
// right-hand side. Kernel failures go to wqiflg, whose text lands in errmes.
void m4828i(std::string_view caller, const lu_factors& f, const refine_work& work, const residual_fn& residual,
            std::string_view cldesc, bool itref, std::string& errmes, const lhs_variables* vars = nullptr);

}  // namespace lu
