// Extrapolating one value and judging its accuracy. See extrapolate_value.h.
//
// The order of the operations below is part of the result: stored values are
// 4-byte reals, the extrapolations are worked out in 8-byte arithmetic in the
// order written and rounded once, and the figure comparisons stay in 4-byte
// arithmetic throughout.
#include "multistep/extrapolate_value.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "base/arith.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "memory/variable_lists.h"
#include "multistep/multistep_support.h"

namespace multistep {

namespace {

// Ten to the integer power k in single precision, as repeated products (a
// negative power is one over the positive one).
float extrapolate_value_pow10(int k) {
    float p = 1.0F;
    const int n = k < 0 ? -k : k;
    for (int i = 0; i < n; ++i) p *= 10.0F;
    return k < 0 ? 1.0F / p : p;
}

// The extrapolation variable of a calculation of n steps: n for Euler's
// method, n squared for the others.
double extrapolation_variable(std::int32_t n, bool euler) {
    const double x = static_cast<double>(n);
    return euler ? x : x * x;
}

bool is_euler(std::string_view method) { return base::trim_right(method.substr(0, 5)) == "euler"; }

// The three step counts of a test or an extrapolation; a short list is a
// fault of the program.
void need_steps(std::span<const std::int32_t> mstsl, std::size_t count, std::string_view routine,
                std::string& errmes) {
    if (mstsl.size() < count) {
        detail::stop(routine, errmes, "E-MSTSL holds fewer step counts than solutions", base::prog_err_id);
    }
}

}  // namespace

std::string convergence_meaning(int code) {
    if (code < 1 || code > mmres) return std::string(llmean, ' ');
    return base::pad_to(convergence_meanings[static_cast<std::size_t>(code - 1)], llmean);
}

void kynfa(float val1, float val2, std::int32_t machf, std::int32_t& nfig, std::string& errmes) {
    if (val1 == val2) {
        nfig = machf;
        return;
    }
    float v = val2 == 0.0F ? std::fabs(val1) : std::fabs(val2);
    float e = std::fabs(val2 - val1);
    if (e > v) {
        nfig = 0;
        return;
    }
    if (e <= 0.5F * v * extrapolate_value_pow10(-machf)) {
        nfig = machf;
        return;
    }
    if (v >= 10.0F) {
        int k = 0;
        while (v >= 10.0F && k < 1000) {
            v /= 10.0F;
            ++k;
        }
        if (v >= 10.0F) {
            // An infinite reference: no figures, and the warning once until the
            // caller's message buffer changes.
            nfig = 0;
            if (!errmes.starts_with("W-Implied floating point")) {
                base::zvwrn("in", 1);
                base::zv_to_out_1(
                    "t", 0,
                    base::str("\\\\n %%Warning. Implied floating point overflow detected while extrapolating."));
                base::set_errmes(errmes, "W-Implied floating point overflow detected in routineKYNFA ");
            }
            return;
        }
        if (k <= 20) {
            e *= extrapolate_value_pow10(-k);
        } else {
            for (int i = 0; i < k; ++i) e /= 10.0F;
        }
    } else if (v < 1.0F) {
        int k = 0;
        while (v < 1.0F && k < 1000) {
            v *= 10.0F;
            ++k;
        }
        if (v < 1.0F) {
            if (val2 == 0.0F) {
                nfig = machf;
                return;
            }
            float a = std::fabs(val1);
            for (int i = 0; i < 1000 && a < 1.0F; ++i) a *= 10.0F;
            nfig = a >= 1.0F ? 0 : machf;
            return;
        }
        if (k <= 20) {
            e *= extrapolate_value_pow10(k);
        } else {
            for (int i = 0; i < k; ++i) e *= 10.0F;
        }
    }
    if (machf < 0) {
        nfig = 0;
        return;
    }
    if (e < 5.0F * extrapolate_value_pow10(-machf)) {
        nfig = machf;
        return;
    }
    for (int p = machf - 1; p >= 0; --p) {
        if (e < 5.0F * extrapolate_value_pow10(-p)) {
            nfig = p;
            return;
        }
    }
    nfig = 0;
}

void kytds(std::int32_t dmstsl, std::int32_t nsol, std::span<const std::int32_t> mstsl, float sol1, float sol2,
           float sol3, std::string_view method, std::int32_t machf, std::int32_t reqf, std::int32_t& result,
           std::int32_t& nfig, char vtp, std::int32_t& lnfig, std::string& errmes) {
    constexpr std::string_view routine = "KYTDS";
    result = -1;
    if (nsol != 3) return detail::stop(routine, errmes, "E-Not implemented", base::prog_err_id);
    need_steps(mstsl.first(std::min<std::size_t>(mstsl.size(), static_cast<std::size_t>(std::max(dmstsl, 0)))), 3,
               routine, errmes);
    const bool euler = is_euler(method);
    const double n1 = extrapolation_variable(mstsl[0], euler);
    const double n2 = extrapolation_variable(mstsl[1], euler);
    const double n3 = extrapolation_variable(mstsl[2], euler);
    const double s1 = sol1, s2 = sol2, s3 = sol3;

    // The three two-point extrapolations.
    float ex1 = static_cast<float>(n2 / (n2 - n1) * s2 - n1 / (n2 - n1) * s1);
    float ex2 = static_cast<float>(n3 / (n3 - n2) * s3 - n2 / (n3 - n2) * s2);
    float ex3 = static_cast<float>(n3 / (n3 - n1) * s3 - n1 / (n3 - n1) * s1);

    // The flags are sticky: one test before and one after the comparisons
    // tell whether they raised a problem; its description is made only then.
    constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
    const bool problem_before = std::fetestexcept(watched) != 0;

    auto agreement = [&](float a, float b, float c) {
        std::int32_t f12 = 0, f23 = 0, f31 = 0;
        kynfa(a, b, machf, f12, errmes);
        kynfa(b, c, machf, f23, errmes);
        kynfa(c, a, machf, f31, errmes);
        return std::min({f12, f23, f31});
    };
    nfig = agreement(ex1, ex2, ex3);
    if (vtp == 'p') {
        ex1 = 0.5F * ex1 + 50.0F;
        ex2 = 0.5F * ex2 + 50.0F;
        ex3 = 0.5F * ex3 + 50.0F;
        lnfig = agreement(ex1, ex2, ex3);
    } else {
        lnfig = nfig;
    }

    if (!problem_before && std::fetestexcept(watched) != 0) {
        bool problem_after = false;
        std::string prbdsc(80, ' ');
        base::zvaprb(false, problem_after, prbdsc, errmes);
        base::zv_to_out_1("t", 0,
                          base::str("%% Has been arithmetic problems in KYNFA. PRBDSC=\"" +
                                    std::string(base::trim_right(prbdsc)) + "\""));
        return detail::stop(routine, errmes, "E-Arithmetic problems in KYNFA", base::prog_err_id);
    }

    if (nfig >= machf) {
        result = 3;
        return;
    }
    if (reqf > 0 && nfig >= reqf) {
        result = 4;
        return;
    }
    const float tiny = extrapolate_value_pow10(-machf - 2);
    const float small = extrapolate_value_pow10(1 - machf);
    const float a1 = std::fabs(sol1), a2 = std::fabs(sol2), a3 = std::fabs(sol3);
    if ((a1 <= tiny && a2 <= tiny && a3 <= tiny) || (a1 <= small && a2 <= small && a3 <= small)) {
        result = a1 <= tiny && a2 <= tiny && a3 <= tiny ? 5 : 6;
        nfig = -1;
        lnfig = machf;
        return;
    }

    // Differences against the ratio an error proportional to 1/N would give.
    const float d1 = sol2 - sol1;
    const float d2 = sol3 - sol2;
    const float r = static_cast<float>((n3 - n2) * n1 / (n3 * (n2 - n1)));
    const float m1 = (r + r) / 3.0F;
    const float m2 = (4.0F * r) / 3.0F;
    const float m3 = (r + r) / 5.0F;
    const float m4 = (8.0F * r) / 5.0F;
    auto between = [&](float lo_factor, float hi_factor) {
        const float a = lo_factor * d1;
        const float b = hi_factor * d1;
        return d2 >= std::min(a, b) && d2 <= std::max(a, b);
    };
    if (d1 != 0.0F && (between(m1, m2) || between(m3, m4))) {
        result = between(m1, m2) ? 7 : 8;
        if (nfig == 0) result = 11;
        return;
    }

    const bool monotonic = (d1 >= 0.0F && d2 >= 0.0F) || (d1 <= 0.0F && d2 <= 0.0F);
    kynfa(sol2, sol3, machf, nfig, errmes);
    std::int32_t first_pair = 0;
    kynfa(sol1, sol2, machf, first_pair, errmes);
    constexpr float near_zero = 1.0E-4F;
    if (nfig >= machf - 1 && first_pair >= machf - 1) {
        result = 9;
    } else if (a1 <= near_zero && a2 <= near_zero && a3 <= near_zero) {
        result = 10;
        lnfig = std::max(lnfig, 5);
    } else if (std::fabs(d1) > std::fabs(d2)) {
        result = 11;
    } else if (std::fabs(d2) <= 2.0F * std::fabs(d1)) {
        result = 12;
    } else {
        result = 13;
    }
    if (!monotonic) result += 5;
}

void kyrex1(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, double sol1, double sol2, double sol3,
            double& extrapresult, std::string& errmes) {
    if (nmstsl != 2 && nmstsl != 3) return;
    need_steps(mstsl, static_cast<std::size_t>(nmstsl), "KYREX1", errmes);
    const std::string_view method = memory::jwinc1.method;
    const bool euler = is_euler(method);
    const double n1 = extrapolation_variable(mstsl[0], euler);
    const double n2 = extrapolation_variable(mstsl[1], euler);
    if (nmstsl == 2) {
        extrapresult = n2 / (n2 - n1) * sol2 - n1 / (n2 - n1) * sol1;
        return;
    }
    const double n3 = extrapolation_variable(mstsl[2], euler);
    const double d = (n3 - n1) * (n2 - n1) * (n3 - n2);
    extrapresult = n3 * n3 * (n2 - n1) / d * sol3 + n1 * n1 * (n3 - n2) / d * sol1 - n2 * n2 * (n3 - n1) / d * sol2;

    // A fixed fact of the program, looked up once rather than for every
    // extrapolated value.
    static const int machf = [&errmes] {
        int figures = 0;
        base::zvbnf1("machf", figures, errmes);
        return figures;
    }();
    std::int32_t code = 0, nfig = 0, lnfig = 0;
    kytds(3, 3, mstsl, static_cast<float>(sol1), static_cast<float>(sol2), static_cast<float>(sol3), method, machf,
          memory::jwinc1.reqf, code, nfig, ' ', lnfig, errmes);
    const auto& debug = base::kydebg;
    if (debug.on(194)) return;
    switch (code) {
        case 9: case 10: case 14: case 15:
            extrapresult = (sol1 + sol2 + sol3) / 3.0;
            break;
        case 12: case 13: case 17: case 18:
            if (!debug.on(195)) extrapresult = sol3;
            break;
        case 11: case 16:
            if (!debug.on(196)) extrapresult = sol3;
            break;
        default:  // codes 3 to 8: the three-point extrapolation stands
            break;
    }
}

std::int32_t combined_convergence_code(std::int32_t code, std::int32_t kept) {
    auto within = [](std::int32_t x, std::int32_t lo, std::int32_t hi) { return x >= lo && x <= hi; };
    auto close_or_zero = [](std::int32_t x) { return x == 9 || x == 14 || x == 15; };
    auto pair = [&](std::int32_t a, std::int32_t b) {
        return (code == a && kept == b) || (code == b && kept == a);
    };
    for (const auto& [x, y] : {std::pair{code, kept}, std::pair{kept, code}}) {
        if (within(x, 3, 4) && within(y, 5, 6)) return y == 5 ? 7 : 8;
    }
    for (const auto& [x, y] : {std::pair{code, kept}, std::pair{kept, code}}) {
        if (within(x, 3, 8) && close_or_zero(y)) return 8;
    }
    if (pair(9, 10)) return 9;
    if (pair(9, 14) || pair(9, 15) || pair(10, 14) || pair(14, 15)) return 14;
    return std::max(code, kept);
}

}  // namespace multistep
