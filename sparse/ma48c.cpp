// ma48c: solve A x = b or A^T x = b with the factors of ma48b. JOB 1 solves;
// 2 also gives the two componentwise backward errors; 3 refines iteratively;
// 4 also estimates the relative error (condition estimates by mc41a). The
// residual of the transposed system is one parallel loop whose columns are
// each computed on their own, so results do not depend on the thread count.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/output.h"
#include "base/str.h"
#include "sparse/kernel_alloc.h"
#include "sparse/kernel_print.h"
#include "sparse/ma48.h"

namespace sparse {

namespace {

// Fortran MAX as the refinement uses it: a NaN held so far gives way.
float fmax_keep(float held, float v) { return (std::isnan(held) || v > held) ? v : held; }

}  // namespace

// W is divided into stretches of NEQ: the right-hand side or residual, then the corrections or the
// sums of |a x|, then the sums of |a|, and behind them the last accepted solution. X is used in
// permuted order until the end. With JOB above 1, RHS is overwritten, first by its permuted form
// and then, for the error estimate, as work space.
void ma48c(int m, int n, bool trans, int job, int la, std::span<const float> a_in,
           std::span<const int> irn_in, std::span<const int> keep_in, const ma48_cntl& cntl,
           const ma48_icntl& icntl, std::span<float> rhs_in, std::span<float> x_in,
           std::span<float, 3> error, std::span<float> w_in, std::span<int> iw_in, ma48_info& info) {
    // ---- 1-2.
    std::vector<int> iqb = allocate_iqb(n, "MA48C");
    const int lp = icntl(3) >= 1 ? icntl(1) : 0;
    const std::string head = " Error return from MA48C/CD because ";
    if (m < 1 || n < 1) {
        info(1) = -1;
        kernel_line(lp, head + "M =" + fi(m, 10) + " and N =" + fi(n, 10));
        return;
    }
    if (job < 1 || job > 4) {
        info(1) = -6;
        kernel_line(lp, head + "JOB = " + fi(job, 10));
        return;
    }
    // ---- 
    info(1) = 0;
    const one_based<const float> a(a_in);
    const one_based<const int> irn(irn_in), keep(keep_in);
    const one_based<float> rhs(rhs_in), x(x_in), w(w_in);
    const one_based<int> iw(iw_in);
    const keep_layout kl{m, n};
    const int iptrl = kl.iptrl(), iptru = kl.iptru(), iptrd = kl.iptrd(), iptro = kl.iptro();
    const int nblock = kl.nblock(), mblock = kl.mblock(), kblock = kl.kblock();
    const int newne = keep(iptro + n + 1) - 1;
    const int nb = keep(kblock + 3);
    float omega[3] = {0.0f, 0.0f, 0.0f};  // 1-based: omega[1], omega[2]
    float oldomg[3] = {0.0f, 0.0f, 0.0f};
    float om1 = 0.0f;
    // The third error stays zero unless the estimate at the end is reached.
    error[2] = 0.0f;
    const float ctau = 1000.0f * fd05a(1);
    iqb[0] = 0;
    ma50_icntl icntl5;
    icntl5(5) = icntl(5);
    // NEQ counts equations and NVAR unknowns, and transposing swaps them: for M = 5 and N = 3 the
    // transposed system has 3 equations in 5 unknowns.
    const int neq = trans ? n : m;
    const int nvar = trans ? m : n;
    // Work of the block solves during refinement: W(M+N+1..) for a square
    // matrix (the AE region, free while solving); after all the regions
    // otherwise.
    const int wsolve = m == n ? m + n : 3 * neq + nvar;
    auto sub = [](auto s, int k) { return s.subspan(static_cast<std::size_t>(k - 1)); };

    // The block solve of v into y with transposition t and work z.
    auto block_solve = [&](std::span<float> v, std::span<float> y, bool t, std::span<float> z) {
        // A matrix that is one general block goes straight to the kernel's solve. A single
        // triangular block has no packed factors, so it takes the ma48d path together with
        // matrices of several blocks.
        if (nb == 1 && keep(mblock + 3) >= 0) {
            ma50_info info5;
            ma50c(m, n, icntl5, iqb, keep(mblock + 3), t, la - newne, sub(a_in, newne + 1),
                  sub(irn_in, newne + 1), sub(keep_in, iptrl + 1), sub(keep_in, iptru + 1),
                  std::span<const float>(v), y, z, info5);
            if (info5(1) < 0) info(1) = info5(1);
        } else {
            ma48d(n, newne, la - newne, sub(a_in, newne + 1), a_in, sub(irn_in, newne + 1), irn_in,
                  sub(keep_in, iptrd + 1), sub(keep_in, iptro + 1), nb, sub(keep_in, nblock + 3),
                  sub(keep_in, iptrl + 1), sub(keep_in, iptru + 1), v, y, t, icntl5, z);
        }
    };

    // ---- b permuted into W.
    if (!trans) {
        // The first M entries of KEEP give each row's new position, so KEEP(1) = 3 sends RHS(1) to
        // W(3). The next N entries run the other way, giving the original column at each new
        // position, which is why the transposed case indexes the source instead.
        for (int i = 1; i <= m; ++i) w(keep(i)) = rhs(i);
    } else {
        for (int i = 1; i <= n; ++i) w(i) = rhs(keep(m + i));
    }
    int kiter = 0;
    float dxmax = 0.0f;
    enum class End { done, converged, exhausted } end = End::done;
    if (job == 1) {
        // ---- 
        block_solve(w_in, x_in, trans, sub(w_in, neq + 1));
    } else {
        // ---- 
        for (int i = 1; i <= nvar; ++i) x(i) = 0.0f;
        // W is overwritten by each solve and residual, so the permuted right-hand side is kept in
        // RHS for the later residuals.
        for (int i = 1; i <= neq; ++i) rhs(i) = w(i);
        // This outcome is set in advance and holds when the loop runs out of passes or, with
        // ICNTL(9) below 1, never starts.
        end = End::exhausted;
        // ---- 8-9: the refinement passes.
        for (kiter = 1; kiter <= icntl(9); ++kiter) {
            // X starts at zero and W holds b, so the first pass is the plain solve. Later passes
            // solve for the residual left in W and add the correction to X.
            block_solve(w_in, sub(w_in, neq + 1), trans, sub(w_in, wsolve + 1));
            for (int i = 1; i <= nvar; ++i) x(i) = x(i) + w(neq + i);
            // Residual, and the sums of |a(i,j) x(j)| and |a(i,j)| per equation.
            for (int i = 1; i <= neq; ++i) {
                w(i) = rhs(i);
                w(neq + i) = 0.0f;
                w(2 * neq + i) = 0.0f;
            }
            if (!trans) {
                for (int j = 1; j <= n; ++j) {
                    // A column's entries lie in two places: pass 0 covers those inside its
                    // diagonal block and pass 1 those outside it.
                    for (int pass = 0; pass < 2; ++pass) {
                        const int k0 = pass == 0 ? keep(iptrd + j) : keep(iptro + j);
                        const int k1 = pass == 0 ? keep(iptrd + j + 1) : keep(iptro + j + 1);
                        for (int k = k0; k < k1; ++k) {
                            const int i = irn(k);
                            const float p = a(k) * x(j);
                            w(i) = w(i) - p;
                            w(neq + i) = w(neq + i) + std::fabs(p);
                            w(2 * neq + i) = w(2 * neq + i) + std::fabs(a(k));
                        }
                    }
                }
            } else {
                // These pointers count from zero, so KEEP(IPTRD + j) is kp[iptrd + j - 1]. In the
                // transposed product column j writes just to its own equation j, which lets the
                // columns run in parallel. The loop above scatters each column over many rows, so
                // sharing it out the same way would make threads collide.
                float* const wp = w_in.data();
                const float* const ap = a_in.data();
                const int* const ip = irn_in.data();
                const float* const xp = x_in.data();
                const int* const kp = keep_in.data();
                // Small systems stay on one thread: starting the team costs
                // more than the loop (the result is the same either way).
#pragma omp parallel for schedule(static) if (n >= 2000)
                for (int j = 1; j <= n; ++j) {
                    for (int pass = 0; pass < 2; ++pass) {
                        const int k0 = pass == 0 ? kp[iptrd + j - 1] : kp[iptro + j - 1];
                        const int k1 = pass == 0 ? kp[iptrd + j] : kp[iptro + j];
                        for (int k = k0; k < k1; ++k) {
                            const float p = ap[k - 1] * xp[ip[k - 1] - 1];
                            wp[j - 1] = wp[j - 1] - p;
                            wp[neq + j - 1] = wp[neq + j - 1] + std::fabs(p);
                            wp[2 * neq + j - 1] = wp[2 * neq + j - 1] + std::fabs(ap[k - 1]);
                        }
                    }
                }
            }
            dxmax = 0.0f;
            for (int i = 1; i <= nvar; ++i) dxmax = fmax_keep(dxmax, std::fabs(x(i)));
            // Backward errors: category 1 and 2 equations.
            omega[1] = omega[2] = 0.0f;
            for (int i = 1; i <= neq; ++i) {
                // TAU marks where |A||x| + |b| is too small to divide by. An equation above it is
                // judged by that sum, so a residual of 3e-6 against 2 + 1 gives 1e-6. The others
                // use the row's sum of |a| times the largest |x| in place of |b|. An empty row
                // with a zero right-hand side has TAU = 0 and is skipped, which avoids 0/0. IW
                // keeps the category for the error estimate.
                const float tau = (w(2 * neq + i) * dxmax + std::fabs(rhs(i))) * static_cast<float>(nvar) * ctau;
                if (w(neq + i) + std::fabs(rhs(i)) > tau) {
                    omega[1] = fmax_keep(omega[1], std::fabs(w(i)) / (w(neq + i) + std::fabs(rhs(i))));
                    iw(i) = 1;
                } else {
                    if (tau > 0.0f)
                        omega[2] = fmax_keep(omega[2], std::fabs(w(i)) / (w(neq + i) + w(2 * neq + i) * dxmax));
                    iw(i) = 2;
                }
            }
            if (job == 2) {
                end = End::done;
                break;
            }
            const float om2 = omega[1] + omega[2];
            // The sum counts as zero once adding it to 1 in working precision changes nothing.
            if (om2 + 1.0f <= 1.0f) {
                end = End::converged;
                break;
            }
            // The first pass has no earlier error to compare with. With CNTL(5) = 0.5 and an
            // earlier error of 1e-5, a new error of 8e-6 is above 5e-6, so refinement stops and
            // keeps the newer X. A new error of 2e-5 is worse than before, so the saved X and its
            // errors are brought back and the pass is not counted.
            if (kiter > 1 && om2 > cntl(5) * om1) {
                if (om2 > om1) {
                    omega[1] = oldomg[1];
                    omega[2] = oldomg[2];
                    for (int i = 1; i <= nvar; ++i) x(i) = w(3 * neq + i);
                    --kiter;
                }
                end = End::converged;
                break;
            }
            for (int i = 1; i <= nvar; ++i) w(3 * neq + i) = x(i);
            oldomg[1] = omega[1];
            oldomg[2] = omega[2];
            om1 = om2;
        }
        if (end == End::exhausted) {
            // ---- 
            kiter = std::max(icntl(9), 0);
            // The counter stands one past the last pass when the loop runs out, so it is set back
            // to the number of passes made. The last X and its backward errors are still returned
            // with this flag.
            info(1) = -8;
            kernel_line(lp, head + "of nonconvergence of iterative refinement");
            kernel_line(lp, " Error INFO(1) = " + fi(info(1), 2) + "  with ICNTL(9) = " + fi(icntl(9), 10));
        }
    }

    // ---- the error estimate.
    if (end == End::converged && job == 4 && m == n) {
        // The weights for the two categories go into separate stretches of W, and each equation
        // has a zero in the stretch that is not its own. LCOND tells whether a category has an
        // equation at all, so an empty one costs no solves.
        bool lcond[3] = {false, false, false};
        for (int i = 1; i <= neq; ++i) {
            if (iw(i) == 1) {
                w(i) = w(neq + i) + std::fabs(rhs(i));
                w(neq + i) = 0.0f;
                lcond[1] = true;
            } else {
                w(neq + i) = w(neq + i) + w(2 * neq + i) * dxmax;
                w(i) = 0.0f;
                lcond[2] = true;
            }
        }
        // The estimator's own vector: the block solves use RHS as their work,
        // so the estimator keeps its vector apart where they cannot reach it.
        std::vector<float> west(static_cast<std::size_t>(n));
        float cond[3] = {0.0f, 0.0f, 0.0f};
        for (int kk = 1; kk <= 2; ++kk) {
            if (!lcond[kk]) continue;
            const int off = kk == 1 ? 0 : neq;
            int kase = 0;
            bool finished = false;
            for (int step = 1; step <= 40; ++step) {
                // The estimator hands control back whenever it needs a product, and KASE says
                // which. It estimates a one-norm, so it is given the transpose of the inverse
                // times the weights: KASE 1 solves with the opposite transposition and then
                // scales, KASE 2 scales and then solves. KASE 0 means the estimate is ready.
                mc41a(n, kase, sub(w_in, 3 * neq + 1).first(static_cast<std::size_t>(n)), cond[kk], west,
                      iw_in.first(static_cast<std::size_t>(n)));
                if (kase == 0) {
                    finished = true;
                    break;
                }
                if (kase == 1) {
                    block_solve(sub(w_in, 3 * neq + 1), sub(w_in, 2 * neq + 1), !trans, rhs_in);
                    for (int i = 1; i <= n; ++i) w(3 * neq + i) = w(2 * neq + i) * w(off + i);
                } else if (kase == 2) {
                    for (int i = 1; i <= n; ++i) w(2 * neq + i) = w(3 * neq + i) * w(off + i);
                    block_solve(sub(w_in, 2 * neq + 1), sub(w_in, 3 * neq + 1), trans, rhs_in);
                }
            }
            if (!finished) {
                info(1) = -9;
                kernel_line(lp, head + "of error in MC41A/AD");
                kernel_line(lp, " ERROR(3) not calculated");
                break;
            }
            // Dividing by the largest |x| makes the estimate relative. An estimate of 400 with a
            // largest |x| of 2 gives 200, and a backward error of 1e-6 then adds 2e-4 to the third
            // error.
            if (dxmax > 0.0f) cond[kk] = cond[kk] / dxmax;
            error[2] = error[2] + omega[kk] * cond[kk];
        }
    }

    // ---- finish.
    for (int i = 1; i <= nvar; ++i) w(i) = x(i);
    if (job >= 3)
        base::zv_to_out_3("t", 0, base::str(" [Number of iterations in MA48C was "), base::str_from_int(kiter - 1),
                          base::str(".]"));
    // The solution was copied to W because permuting X in place would overwrite values still to be
    // moved. This undoes the ordering of the unknowns: KEEP(M + 1) = 3 puts the first permuted
    // value into X(3).
    if (!trans) {
        for (int i = 1; i <= n; ++i) x(keep(m + i)) = w(i);
    } else {
        for (int i = 1; i <= m; ++i) x(i) = w(keep(i));
    }
    // JOB 1 computes no backward errors and leaves the first two entries of ERROR as the caller
    // had them.
    if (job >= 2) {
        error[0] = omega[1];
        error[1] = omega[2];
    }
}

}  // namespace sparse
