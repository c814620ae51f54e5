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
#include "base/cell_blocks.h"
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

// kynfa's figures; an infinite reference gives 0 and sets infinite_reference.
void agreeing_figures(float val1, float val2, std::int32_t machf, std::int32_t& nfig, bool& infinite_reference) {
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
            nfig = 0;
            infinite_reference = true;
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

}  // namespace

std::string convergence_meaning(int code) {
    if (code < 1 || code > mmres) return std::string(llmean, ' ');
    return base::pad_to(convergence_meanings[static_cast<std::size_t>(code - 1)], llmean);
}

void kynfa(float val1, float val2, std::int32_t machf, std::int32_t& nfig, std::string& errmes) {
    bool infinite_reference = false;
    agreeing_figures(val1, val2, machf, nfig, infinite_reference);
    // An infinite reference: the warning once until the caller's message
    // buffer changes.
    if (infinite_reference && !errmes.starts_with("W-Implied floating point")) {
        base::zvwrn("in", 1);
        base::zv_to_out_1("t", 0,
                          base::str("\\\\n %%Warning. Implied floating point overflow detected while extrapolating."));
        base::set_errmes(errmes, "W-Implied floating point overflow detected in routineKYNFA ");
    }
}

namespace {

// The accuracy test of kytds on three solutions of calculations whose
// extrapolation variables are n1 < n2 < n3. figures(a, b) gives the figures
// on which a agrees with b (kynfa); extrapolated(ex1, ex2, ex3) sees the three
// two-point extrapolations when they are made; comparisons_done() is asked
// after the comparisons of figures and ends the test when it returns true.
// kytds and the values worked ahead share this one sequence of operations, so
// that both give the same results and raise the same flags.
template <class Figures, class Extrapolated, class ComparisonsDone>
void three_solution_test(double n1, double n2, double n3, float sol1, float sol2, float sol3, std::int32_t machf,
                         std::int32_t reqf, char vtp, std::int32_t& result, std::int32_t& nfig, std::int32_t& lnfig,
                         Figures&& figures, Extrapolated&& extrapolated, ComparisonsDone&& comparisons_done) {
    result = -1;
    const double s1 = sol1, s2 = sol2, s3 = sol3;

    // The three two-point extrapolations.
    float ex1 = static_cast<float>(n2 / (n2 - n1) * s2 - n1 / (n2 - n1) * s1);
    float ex2 = static_cast<float>(n3 / (n3 - n2) * s3 - n2 / (n3 - n2) * s2);
    float ex3 = static_cast<float>(n3 / (n3 - n1) * s3 - n1 / (n3 - n1) * s1);
    extrapolated(ex1, ex2, ex3);

    auto agreement = [&](float a, float b, float c) {
        std::int32_t f12 = 0, f23 = 0, f31 = 0;
        figures(a, b, f12);
        figures(b, c, f23);
        figures(c, a, f31);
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
    if (comparisons_done()) return;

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
    figures(sol2, sol3, nfig);
    std::int32_t first_pair = 0;
    figures(sol1, sol2, first_pair);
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

// kyrex1's extrapolation of nmstsl (2 or 3) solutions to an infinite number
// of steps.
double extrapolated_value(std::int32_t nmstsl, double n1, double n2, double n3, double sol1, double sol2,
                          double sol3) {
    if (nmstsl == 2) return n2 / (n2 - n1) * sol2 - n1 / (n2 - n1) * sol1;
    const double d = (n3 - n1) * (n2 - n1) * (n3 - n2);
    return n3 * n3 * (n2 - n1) / d * sol3 + n1 * n1 * (n3 - n2) / d * sol1 - n2 * n2 * (n3 - n1) / d * sol2;
}

// kyrex1's choice of value by the code of the three solutions: their average
// for results very close together or near zero, the last solution for one that
// may be diverging, else the three-point extrapolation. keep_three_point
// (debug option 194) always keeps that; keep_on_diverging (195) and
// keep_on_converging (196) keep it for their codes.
double chosen_value(std::int32_t code, double sol1, double sol2, double sol3, double extrapolated,
                    bool keep_three_point, bool keep_on_diverging, bool keep_on_converging) {
    if (keep_three_point) return extrapolated;
    switch (code) {
        case 9: case 10: case 14: case 15:
            return (sol1 + sol2 + sol3) / 3.0;
        case 12: case 13: case 17: case 18:
            return keep_on_diverging ? extrapolated : sol3;
        case 11: case 16:
            return keep_on_converging ? extrapolated : sol3;
        default:  // codes 3 to 8: the three-point extrapolation stands
            return extrapolated;
    }
}

// The test of three solutions worked ahead: false when it must be left to
// kytds (a solution or extrapolation not finite).
bool judged_quietly(const values_ahead_setup& setup, float sol1, float sol2, float sol3, char vtp,
                    std::int32_t& result, std::int32_t& nfig, std::int32_t& lnfig) {
    bool finite = std::isfinite(sol1) && std::isfinite(sol2) && std::isfinite(sol3);
    bool infinite_reference = false;
    three_solution_test(
        setup.n1, setup.n2, setup.n3, sol1, sol2, sol3, setup.machf, setup.reqf, vtp, result, nfig, lnfig,
        [&](float a, float b, std::int32_t& f) { agreeing_figures(a, b, setup.machf, f, infinite_reference); },
        [&](float ex1, float ex2, float ex3) {
            finite = finite && std::isfinite(ex1) && std::isfinite(ex2) && std::isfinite(ex3);
        },
        [] { return false; });
    return finite && !infinite_reference;
}

std::int8_t small_number(std::int32_t n) { return static_cast<std::int8_t>(n); }

}  // namespace

void kytds(std::int32_t dmstsl, std::int32_t nsol, std::span<const std::int32_t> mstsl, float sol1, float sol2,
           float sol3, std::string_view method, std::int32_t machf, std::int32_t reqf, std::int32_t& result,
           std::int32_t& nfig, char vtp, std::int32_t& lnfig, std::string& errmes) {
    constexpr std::string_view routine = "KYTDS";
    result = -1;
    if (nsol != 3) return detail::stop(routine, errmes, "E-Not implemented", base::prog_err_id);
    need_steps(mstsl.first(std::min<std::size_t>(mstsl.size(), static_cast<std::size_t>(std::max(dmstsl, 0)))), 3,
               routine, errmes);
    const bool euler = is_euler(method);
    // The flags are sticky: one test before and one after the comparisons
    // tell whether they raised a problem; its description is made only then.
    bool problem_before = false;
    three_solution_test(
        extrapolation_variable(mstsl[0], euler), extrapolation_variable(mstsl[1], euler),
        extrapolation_variable(mstsl[2], euler), sol1, sol2, sol3, machf, reqf, vtp, result, nfig, lnfig,
        [&](float a, float b, std::int32_t& f) { kynfa(a, b, machf, f, errmes); },
        [&](float, float, float) { problem_before = std::fetestexcept(watched_flags) != 0; },
        [&] {
            if (problem_before || std::fetestexcept(watched_flags) == 0) return false;
            bool problem_after = false;
            std::string prbdsc(80, ' ');
            base::zvaprb(false, problem_after, prbdsc, errmes);
            base::zv_to_out_1("t", 0,
                              base::str("%% Has been arithmetic problems in KYNFA. PRBDSC=\"" +
                                        std::string(base::trim_right(prbdsc)) + "\""));
            result = -1;
            detail::stop(routine, errmes, "E-Arithmetic problems in KYNFA", base::prog_err_id);
            return true;
        });
}

void kyrex1(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, double sol1, double sol2, double sol3,
            double& extrapresult, std::string& errmes) {
    if (nmstsl != 2 && nmstsl != 3) return;
    need_steps(mstsl, static_cast<std::size_t>(nmstsl), "KYREX1", errmes);
    const std::string_view method = memory::jwinc1.method;
    const bool euler = is_euler(method);
    const double n1 = extrapolation_variable(mstsl[0], euler);
    const double n2 = extrapolation_variable(mstsl[1], euler);
    const double n3 = nmstsl == 3 ? extrapolation_variable(mstsl[2], euler) : 0.0;
    extrapresult = extrapolated_value(nmstsl, n1, n2, n3, sol1, sol2, sol3);
    if (nmstsl == 2) return;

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
    extrapresult = chosen_value(code, sol1, sol2, sol3, extrapresult, debug.on(194), debug.on(195), debug.on(196));
}

values_ahead_setup values_ahead(std::int32_t nmstsl, std::int32_t dmstsl, std::span<const std::int32_t> mstsl,
                                std::string_view method, std::int32_t machf, std::int32_t reqf) {
    values_ahead_setup setup;
    setup.nmstsl = nmstsl;
    // kyrex1 needs nmstsl step counts, kytds three within the dmstsl held.
    const std::size_t held = std::min<std::size_t>(mstsl.size(), static_cast<std::size_t>(std::max(dmstsl, 0)));
    setup.usable = (nmstsl == 2 && mstsl.size() >= 2) || (nmstsl == 3 && mstsl.size() >= 3 && held >= 3);
    if (!setup.usable) return setup;
    const bool euler = is_euler(method);
    setup.n1 = extrapolation_variable(mstsl[0], euler);
    setup.n2 = extrapolation_variable(mstsl[1], euler);
    setup.n3 = nmstsl == 3 ? extrapolation_variable(mstsl[2], euler) : 0.0;
    setup.machf = machf;
    setup.reqf = reqf;
    const auto& debug = base::kydebg;
    setup.keep_three_point = debug.on(194);
    setup.keep_on_diverging = debug.on(195);
    setup.keep_on_converging = debug.on(196);
    return setup;
}

// Out of line, so that all the arithmetic of a group is done before the
// caller looks at the flags.
[[gnu::noinline]] void extrapolate_ahead(const values_ahead_setup& setup, std::span<const double> solutions,
                                         std::int64_t n, std::int64_t first, std::int64_t last,
                                         std::span<double> extrapolated, std::span<std::int8_t> code,
                                         std::span<std::int8_t> nfig) {
    const bool three = setup.nmstsl == 3;
    for (std::int64_t j = first; j <= last; ++j) {
        const auto at = static_cast<std::size_t>(j - 1);
        const auto slot = static_cast<std::size_t>(j - first);
        const double sol1 = solutions[at];
        const double sol2 = solutions[at + static_cast<std::size_t>(n)];
        const double sol3 = three ? solutions[at + 2 * static_cast<std::size_t>(n)] : 0.0;
        const double e = extrapolated_value(setup.nmstsl, setup.n1, setup.n2, setup.n3, sol1, sol2, sol3);
        bool finite = std::isfinite(sol1) && std::isfinite(sol2) && std::isfinite(sol3) && std::isfinite(e);
        std::int32_t r = 1, f = 0;
        extrapolated[slot] = e;
        if (three) {
            std::int32_t lnfig = 0;
            finite = judged_quietly(setup, static_cast<float>(sol1), static_cast<float>(sol2),
                                    static_cast<float>(sol3), ' ', r, f, lnfig) &&
                     finite;
            extrapolated[slot] = chosen_value(r, sol1, sol2, sol3, e, setup.keep_three_point,
                                              setup.keep_on_diverging, setup.keep_on_converging);
        }
        code[slot] = finite ? small_number(r) : 0;
        nfig[slot] = small_number(f);
    }
}

[[gnu::noinline]] void judge_ahead(const values_ahead_setup& setup, std::span<const float> sol,
                                   std::span<const char> vtp, std::size_t first, std::size_t last,
                                   std::span<std::int8_t> code, std::span<std::int8_t> nfig,
                                   std::span<std::int8_t> lnfig) {
    for (std::size_t i = first; i <= last; ++i) {
        std::int32_t r = 0, f = 0, l = 0;
        const bool quiet = judged_quietly(setup, sol[3 * i], sol[3 * i + 1], sol[3 * i + 2], vtp[i], r, f, l);
        code[i] = quiet ? small_number(r) : 0;
        nfig[i] = small_number(f);
        lnfig[i] = small_number(l);
    }
}

bool watched_flags_raised() { return std::fetestexcept(watched_flags) != 0; }

bool watched_flags_taken() {
    if (std::fetestexcept(watched_flags) == 0) return false;
    std::feclearexcept(watched_flags);
    return true;
}

namespace {

// Values per block at least, for the threads to pay for waking: a value's
// test takes some tenths of a microsecond.
constexpr std::int64_t values_ahead_block = 16 * values_ahead_group;

}  // namespace

void work_values_ahead(std::int64_t n, void* group, void (*call)(void*, std::int64_t, std::int64_t)) {
    if (n <= 0) return;
    std::fexcept_t caller{};
    std::fegetexceptflag(&caller, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    const int count = base::cell_block_count(n, values_ahead_block);
    base::for_cell_blocks(n, count, [&](const base::cell_block& b) {
        for (std::int64_t first = b.first; first <= b.last; first += values_ahead_group) {
            std::feclearexcept(watched_flags);
            call(group, first, std::min(b.last, first + values_ahead_group - 1));
        }
    });
    const int others = std::fetestexcept(FE_ALL_EXCEPT & ~watched_flags);
    std::fesetexceptflag(&caller, FE_ALL_EXCEPT);
    if (others != 0) std::feraiseexcept(others);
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
