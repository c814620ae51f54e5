// Residuals of a solved right-hand side, put back into the LHS system, with
// the residual ratios and the warnings for badly satisfied equations.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace lu {

// Run-wide count of badly satisfied equations, printed or not; the
// end-of-run summary reads it.
struct wqwens_record {
    int nwens = 0;
    void reset() { nwens = 0; }
};
inline wqwens_record wqwens;

// Where the LHS entries are read.
// Memory form (use48 false): entry k = 1..lhsnz has value coefor(lhsst+k-1),
// variable color(lhsst+k-1) and equation rowor(k) (1-based numbers; element
// m of a span is number m+1).
// Kept-factorisation form (use48): coefor and rowor are the kept value and
// row-position arrays, keep the kernel's KEEP array: KEEP(i), i <= N, is the
// position of row i, KEEP(N+j) the column in column position j, the entries
// of column position j are KEEP(4N+j)..KEEP(4N+j+1)-1 and
// KEEP(5N+1+j)..KEEP(5N+2+j)-1. transpose: the kept matrix is the transpose
// of the LHS (its columns are the equations).
struct kept_lhs {
    std::span<const float> coefor;
    std::span<const int> color;
    std::span<const int> rowor;
    int lhsst = 1;
    int lhsnz = 0;
    bool use48 = false;
    std::span<const int> keep;
    bool transpose = false;
};

// Optional factors that bring the kept (scaled) entries back to the
// unscaled system on the fly: entry A(i,j) is read as
// A(i,j) / (eqf(i) * varf(j)), i the equation and j the variable.
struct unscaling {
    std::span<const float> eqf;
    std::span<const float> varf;
};

// Per-equation results, each at least neq long.
struct residual_out {
    std::span<float> resid;   // RHS(i) - sum of the terms
    std::span<double> lhsval; // sum of the terms A(i,j) x(j)
    std::span<float> lhsabv;  // sum of their absolute values
    std::span<float> mxsleq;  // largest x(j) over the nonzero coefficients
};

// Gives the name of equation (LHS row) i.
using equation_namer = std::function<std::string(int)>;

// Forms the residuals of soln and the totals of the residual ratios. With
// warn, equations whose ratio is large for their size are reported (at most
// 10 a call) and counted in wqwens; debg10 nonzero adds residual
// statistics. cldesc names the right-hand side.
void wqrsid(int neq, const kept_lhs& lhs, bool warn, std::string_view cldesc, std::span<const float> rhs,
            std::span<const float> soln, const residual_out& out, int debg10, double& sumresidrat,
            double& maxresidrat, std::string& errmes, const equation_namer& name, const unscaling* unscale = nullptr);

}  // namespace lu
