// The toy model worked out by hand, apart from the program: one linear step,
// a multi-step calculation by each method's rules in single precision, and
// the exact (closed-form) answer of the levels model. The end-to-end tests of
// the toy's simulations check the program's files against these.
//
// The hand derivation (models/toy/toy.desc): COM = (AGR, MAN), X = (2, 3),
// Y = X^2, Z = X + Y, T = sum Z, S = X / Z. With p_X exogenous and the rest
// endogenous, one linear step at levels X with percentage changes d of X is
//   p_Y = 2 d;   p_Z = d (X + 2 Y) / Z = d (1 + 2 X) / (1 + X);
//   c_T = sum_c (X + 2 Y) d / 100;   p_S = d - p_Z   (backsolved from E_S).
// For the shock (3, 4) that is p_Y = (6, 8), p_Z = (5, 7), c_T = 1.14,
// p_S = (-2, -3).
//
// A calculation of n steps gives step k of a percentage-change shock v the
// share 100 v / ((k - 1) v + 100 n): the share that raises the levels value
// by the same amount, X0 v / (100 n), on every step. Step k's solution is
// the linear step at the levels X reached after k - 1 steps. The steps are
// combined per component by the variable's type (C the cumulative value, D
// the step value, L the value before the latest step):
//   Euler:        p: C + D + D C / 100          c: C + D
//   midpoint:     p: L + 2D + C 2D / 100        c: L + 2D       (first step: D)
//   Gragg's extra pass after n midpoint steps:
//                 p: 0.5 ((L + C + D) + D C / 100)   c: 0.5 (D + (L + C))
// and X moves by the levels rule change = (X p_X) / 100 in single precision:
// X + change (Euler, and every method's first step), X_prev + 2 change
// (midpoint steps), 0.5 ((X + X_prev) + change) (Gragg's extra pass). Every
// method brings X to X0 (1 + v / 100).
//
// The exact answer: X1 = X0 (1 + v / 100), and Y, Z, T, S follow from X1 by
// the levels equations; the percentage changes compare the levels.
#pragma once

#include <array>
#include <cstddef>

namespace toy_hand {

inline constexpr std::array<float, 2> x_start = {2.0F, 3.0F};

// The endogenous results in the order of the Solution file's cumulative
// solution: p_Y(AGR), p_Y(MAN), p_Z(AGR), p_Z(MAN), c_T, p_S(AGR), p_S(MAN).
using results = std::array<double, 7>;
inline constexpr std::array<char, 7> result_types = {'p', 'p', 'p', 'p', 'c', 'p', 'p'};
// Their names as the reports write them.
inline constexpr std::array<const char*, 7> result_names = {"p_Y(AGR)", "p_Y(MAN)", "p_Z(AGR)", "p_Z(MAN)",
                                                            "c_T",      "p_S(AGR)", "p_S(MAN)"};

// One linear step at levels x with percentage changes d of X.
inline results linear_step(const std::array<float, 2>& x, const std::array<double, 2>& d) {
    results r{};
    for (std::size_t c = 0; c < 2; ++c) {
        const double X = x[c];
        const double Y = X * X;
        const double Z = X + Y;
        const double dc = d[c];
        r[c] = 2.0 * dc;
        r[2 + c] = dc * (X + 2.0 * Y) / Z;
        r[4] += (X + 2.0 * Y) * dc / 100.0;
        r[5 + c] = dc - dc * (X + 2.0 * Y) / Z;
    }
    return r;
}

// The exact answer of the levels model to the shock v of X.
inline results exact(const std::array<double, 2>& v) {
    results r{};
    for (std::size_t c = 0; c < 2; ++c) {
        const double x0 = x_start[c];
        const double x1 = x0 * (1.0 + v[c] / 100.0);
        const double z0 = x0 + x0 * x0, z1 = x1 + x1 * x1;
        r[c] = 100.0 * ((x1 / x0) * (x1 / x0) - 1.0);
        r[2 + c] = 100.0 * (z1 / z0 - 1.0);
        r[4] += z1 - z0;
        r[5 + c] = 100.0 * ((x1 / z1) / (x0 / z0) - 1.0);
    }
    return r;
}

enum class method { johansen, euler, midpoint, gragg };

// Step k's share of n steps of the percentage-change shock v.
inline float share(float v, int k, int n) {
    const double vd = v;
    return static_cast<float>(100.0 * vd / ((k - 1) * vd + 100.0 * n));
}

struct outcome {
    results cumulative{};
    std::array<float, 2> x{};  // the updated levels of X
};

// The simulation of the shock s in n steps by the method's rules.
inline outcome simulate(method m, int n, const std::array<float, 2>& s) {
    const bool euler = m == method::johansen || m == method::euler;
    const int passes = m == method::gragg ? n + 1 : n;
    std::array<float, 2> x = x_start, x_prev = x_start;
    std::array<float, 7> combined{}, last{};
    for (int k = 1; k <= passes; ++k) {
        const std::array<float, 2> d = {share(s[0], k, n), share(s[1], k, n)};
        const results step = linear_step(x, {d[0], d[1]});
        for (std::size_t i = 0; i < 7; ++i) {
            const float D4 = static_cast<float>(step[i]);
            const double D = D4;
            const double C = combined[i];  // no subtotals: the cumulative value is the value itself
            const double L = last[i];
            const bool pct = result_types[i] == 'p';
            if (k == 1) {
                combined[i] = D4;
                last[i] = 0.0F;
            } else if (euler) {
                combined[i] = pct ? static_cast<float>((C + D) + (D * C) / 100.0) : combined[i] + D4;
            } else if (k <= n) {
                last[i] = combined[i];
                combined[i] = static_cast<float>(pct ? (L + (D + D)) + (C * (D + D)) / 100.0 : L + (D + D));
            } else {
                last[i] = combined[i];
                combined[i] = static_cast<float>(pct ? 0.5 * (((L + C) + D) + (D * C) / 100.0) : 0.5 * (D + (L + C)));
            }
        }
        for (std::size_t c = 0; c < 2; ++c) {
            const float change = (x[c] * d[c]) / 100.0F;
            float next = x[c] + change;
            if (!euler && k > 1) next = k <= n ? x_prev[c] + 2.0F * change : 0.5F * ((x[c] + x_prev[c]) + change);
            x_prev[c] = x[c];
            x[c] = next;
        }
    }
    outcome o;
    for (std::size_t i = 0; i < 7; ++i) o.cumulative[i] = combined[i];
    o.x = x;
    return o;
}

}  // namespace toy_hand
