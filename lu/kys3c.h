// Solving every right-hand side of a step with one LU decomposition: the
// total and subtotal columns of the step and, at the first step of the first
// multi-step calculation, the first-step columns of the second and third
// calculations. On entry a column holds b; on exit x with A x = -b.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "lu/m4828i.h"
#include "lu/wqrsid.h"

namespace lu {

// A set of columns stored one after another with leading dimension ld;
// column k (1-based) starts at base[(k - 1) * ld].
struct rhs_columns {
    float* base = nullptr;
    std::size_t ld = 0;
    std::span<float> column(int k) const { return {base + static_cast<std::size_t>(k - 1) * ld, ld}; }
};

// The unfactorised LHS copy: entry k (0-based) is coef[k] in equation row[k]
// and column col[k] (1-based numbers).
struct lhs_copy {
    std::span<const float> coef;
    std::span<const int> row;
    std::span<const int> col;
};

// Everything the solve of one set of columns needs.
struct solve_setup {
    int totrow = 0;
    lu_factors factors;
    // The unfactorised LHS the residuals are formed from. Empty with MA48
    // factors: the copy the factorisation keeps in factors.a and factors.irn
    // (entries 1 .. KEEP(6N+2)-1, in the layout of factors.ikeep1).
    lhs_copy lhs;
    // Refinement work, each totrow long (simrw at least 4 totrow).
    std::span<float> rhs, itrefr, itrefy, itrfar, simrw;
    // Sums of the terms of each equation for the accuracy check (totrow);
    // empty: kept by the solve itself.
    std::span<double> itrfdr;
    // Names the equations (LHS rows) in the accuracy warnings; empty: by
    // number.
    equation_namer name;
    std::span<float> rscal, cscal;  // scale factors of the factorised matrix
    // For the refinement accuracy warnings (none when either is missing).
    std::span<float> itrefaccwarnvalues;
    const lhs_variables* vars = nullptr;
    bool itref = false;
    bool wrnens = false;
    bool rcpu = false;
    bool scaleq = false;
    int nsubto = 0;
};

// Solves the nsubto + 1 columns of cols in place. With wrnens each solution
// is checked against the LHS (warnings for badly satisfied equations) and,
// when the equations are scaled and debug option 10 is on, against the
// unscaled system too.
void kys1c(const solve_setup& s, const rhs_columns& cols, std::string& errmes);

// Scales and solves the step's columns (cumcol) and, when kstepa = 1,
// kmstsl = 1 and nmstsl >= 2, the first-step columns of calculations 2 and
// (nmstsl >= 3) 3 held in mstsol (m-th set at mstsol[m - 1]).
void kys3c(const solve_setup& s, const rhs_columns& cumcol, int kstepa, int kmstsl, int nmstsl,
           std::span<const rhs_columns> mstsol, std::string& errmes);

// The LHS the residuals of s's solutions are formed from (see solve_setup::lhs).
kept_lhs residual_lhs(const solve_setup& s);

// Residual of y against the LHS with the residual-ratio totals.
void lhs_copy_residual(const solve_setup& s, std::span<const float> rhs, std::span<const float> y,
                       std::span<float> r, double& sumresidrat, double& maxresidrat);

}  // namespace lu
