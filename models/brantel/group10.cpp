// Formula group 10 of the Brantel model: the driver m00010 and its fourteen
// statement routines, which compute the condensation coefficients C00181 to
// C00194 from the model's shares and values, the condensation coefficients of
// group 9 and, from C00188 on, the earlier results of this group. The group
// has no sets or subsets and no gate: the driver calls the routines in order,
// each under its statement's flag, then the model's displays and writes
// before the simulation, which follow every formula.
//
// Precision. Every operand is a single-precision value. A single-precision
// intermediate is computed in float throughout. A double-precision
// intermediate widens each operand with D(), except the sub-expressions that
// stay single (computed in float, then widened as a whole); sums over set 7
// accumulate in double from 0 in ascending order; each result is rounded to
// single once, when stored. Products and sums go left to right as written.
// The compiler is told to reject any implicit widening or narrowing below, so
// a mixed expression can not change precision unnoticed.
#include "models/brantel/group10.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "models/brantel/cells_by_row.h"
#include "models/brantel/groups.h"
#include "models/brantel/indexing.h"

#pragma GCC diagnostic error "-Wdouble-promotion"
#pragma GCC diagnostic error "-Wfloat-conversion"

namespace model::brantel {

namespace {

using formulas::formula_state;

// Widens one single-precision value (an operand or a single sub-expression).
constexpr double D(float x) { return static_cast<double>(x); }
double D(double) = delete;

float stored(double v) { return formula_state::stored(v); }

using indexing::at;

// Whether a routine's list of the coefficients it reads holds csno.
constexpr bool lists(std::initializer_list<std::int32_t> reads, std::int32_t csno) {
    return std::find(reads.begin(), reads.end(), csno) != reads.end();
}

// A coefficient with one argument, read as X(i) with i from 1.
class coef1 {
public:
    coef1(formula_state& f, std::int32_t csno) : a_(f.real(csno)) {}
    // Bound only when `reads` lists csno; otherwise holds nothing.
    coef1(formula_state& f, std::int32_t csno, std::initializer_list<std::int32_t> reads)
        : a_(lists(reads, csno) ? f.real(csno) : std::span<float>{}) {}
    float operator()(std::int64_t i) const {
        assert(at(i) < a_.size());
        return a_[at(i)];
    }

private:
    std::span<const float> a_;
};

// A coefficient over (set 6, set 7), read as X(g, l).
class coef2 {
public:
    coef2(formula_state& f, std::int32_t csno) : a_(f.real(csno)), n6_(f.size(6)) {}
    // Bound only when `reads` lists csno; otherwise holds nothing.
    coef2(formula_state& f, std::int32_t csno, std::initializer_list<std::int32_t> reads)
        : a_(lists(reads, csno) ? f.real(csno) : std::span<float>{}), n6_(f.size(6)) {}
    float operator()(std::int64_t g, std::int64_t l) const {
        assert(at(g + (l - 1) * n6_) < a_.size());
        return a_[at(g + (l - 1) * n6_)];
    }

private:
    std::span<const float> a_;
    std::int64_t n6_;
};

// The operands of the routines that sum over the grid cells' land uses. A
// routine names the coefficients its formula reads, and only those are
// fetched (a low-memory run need not have allocated the others), in
// ascending order of coefficient number; the others hold nothing.
struct operands {
    operands(formula_state& f, std::initializer_list<std::int32_t> reads)
        : ISIRRI(f, 2, reads),
          c00010(f, 10, reads),
          SHR_LANDgl(f, 15, reads),
          SHR_NLANDgl(f, 16, reads),
          SHR_WATSGgl(f, 17, reads),
          SHR_WEQPTgl(f, 18, reads),
          SHR_LinLWgl(f, 19, reads),
          SHR_WinLWgl(f, 20, reads),
          SHR_WWinWgl(f, 21, reads),
          SHR_WKinWgl(f, 22, reads),
          SHR_QLANDgl(f, 23, reads),
          SHR_VLANDgl(f, 24, reads),
          c00025(f, 25, reads),
          c00026(f, 26, reads),
          c00027(f, 27, reads),
          c00028(f, 28, reads),
          c00029(f, 29, reads),
          SHR_SinSGgl(f, 36, reads),
          SHR_GinSGgl(f, 37, reads),
          c00040(f, 40, reads),
          c00050(f, 50, reads),
          c00145(f, 145, reads),
          C00156(f, 156, reads),
          C00157(f, 157, reads),
          C00158(f, 158, reads),
          C00159(f, 159, reads),
          C00160(f, 160, reads),
          C00161(f, 161, reads),
          C00162(f, 162, reads),
          C00163(f, 163, reads),
          C00164(f, 164, reads),
          C00165(f, 165, reads),
          C00170(f, 170, reads),
          C00174(f, 174, reads),
          C00175(f, 175, reads),
          C00177(f, 177, reads),
          C00178(f, 178, reads),
          C00179(f, 179, reads),
          C00180(f, 180, reads),
          C00182(f, 182, reads),
          C00183(f, 183, reads),
          C00188(f, 188, reads),
          C00189(f, 189, reads) {}

    coef1 ISIRRI;       // 2
    coef2 c00010;       // 10
    coef2 SHR_LANDgl;   // 15
    coef2 SHR_NLANDgl;  // 16
    coef2 SHR_WATSGgl;  // 17
    coef2 SHR_WEQPTgl;  // 18
    coef2 SHR_LinLWgl;  // 19
    coef2 SHR_WinLWgl;  // 20
    coef2 SHR_WWinWgl;  // 21
    coef2 SHR_WKinWgl;  // 22
    coef2 SHR_QLANDgl;  // 23
    coef2 SHR_VLANDgl;  // 24
    coef2 c00025;       // 25
    coef1 c00026;       // 26
    coef1 c00027;       // 27
    coef1 c00028;       // 28
    coef1 c00029;       // 29
    coef2 SHR_SinSGgl;  // 36
    coef2 SHR_GinSGgl;  // 37
    coef1 c00040;       // 40
    coef1 c00050;       // 50
    coef2 c00145;       // 145
    coef1 C00156;       // 156
    coef1 C00157;       // 157
    coef2 C00158;       // 158
    coef2 C00159;       // 159
    coef2 C00160;       // 160
    coef2 C00161;       // 161
    coef2 C00162;       // 162
    coef2 C00163;       // 163
    coef2 C00164;       // 164
    coef2 C00165;       // 165
    coef2 C00170;       // 170
    coef1 C00174;       // 174
    coef2 C00175;       // 175
    coef1 C00177;       // 177
    coef1 C00178;       // 178
    coef1 C00179;       // 179
    coef1 C00180;       // 180
    coef1 C00182;       // 182
    coef1 C00183;       // 183
    coef1 C00188;       // 188
    coef1 C00189;       // 189
};

// The terms in (g, l) that several routines of the group form alike, each
// with the precision and order of operations of its formula. l may stand for
// the summed index or for m.

// c00025 IS - c00026 IS.
float irrigated_gap(const operands& o, std::int64_t g, std::int64_t l) {
    return o.c00025(g, l) * o.ISIRRI(l) - o.c00026(g) * o.ISIRRI(l);
}

// (WinLW gap - c00027 + c00026 IS) C00158, gap that of irrigated_gap.
float irrigated_share(const operands& o, float gap, std::int64_t g, std::int64_t l) {
    return (o.SHR_WinLWgl(g, l) * gap - o.c00027(g) + o.c00026(g) * o.ISIRRI(l)) * o.C00158(g, l);
}

// [share capital LinLW] + [gap LinLW] in double.
double irrigated_sum(const operands& o, float share, float capital, float gap, std::int64_t g, std::int64_t l) {
    return D(share * capital * o.SHR_LinLWgl(g, l)) + D(gap * o.SHR_LinLWgl(g, l));
}

// (c00025 - c00026) WinLW C00158.
float water_gap(const operands& o, std::int64_t g, std::int64_t l) {
    return (o.c00025(g, l) - o.c00026(g)) * o.SHR_WinLWgl(g, l) * o.C00158(g, l);
}

// K = C00156 WKinW C00157 IS, the capital term.
float capital(const operands& o, std::int64_t g, std::int64_t l) {
    return o.C00156(g) * o.SHR_WKinWgl(g, l) * o.C00157(g) * o.ISIRRI(l);
}

// x WKinW C00156 C00157 IS.
float capital_of(const operands& o, float x, std::int64_t g, std::int64_t l) {
    return x * o.SHR_WKinWgl(g, l) * o.C00156(g) * o.C00157(g) * o.ISIRRI(l);
}

// c00026 K - K c00025, K a capital term.
float capital_gap(const operands& o, float K, std::int64_t g, std::int64_t l) {
    return o.c00026(g) * K - K * o.c00025(g, l);
}

// The equipment terms: E = IS (WEQPT C00157), c00026 E, E c00025 and the
// difference of the two.
struct equipment_terms {
    float E, c26E, Ec25, gap;
};

equipment_terms equipment_at(const operands& o, std::int64_t g, std::int64_t l) {
    equipment_terms e{};
    e.E = o.ISIRRI(l) * (o.SHR_WEQPTgl(g, l) * o.C00157(g));
    e.c26E = o.c00026(g) * e.E;
    e.Ec25 = e.E * o.c00025(g, l);
    e.gap = e.c26E - e.Ec25;
    return e;
}

// (WEQPT C00157 c00027 + WinLW gap - c26E) C00158.
float equipment_share(const operands& o, float gap, float c26E, std::int64_t g, std::int64_t l) {
    return (o.SHR_WEQPTgl(g, l) * o.C00157(g) * o.c00027(g) + o.SHR_WinLWgl(g, l) * gap - c26E) * o.C00158(g, l);
}

// The land term of C00181 to C00185 in double, from W = WWinW gap and
// S = W SinSG C00159 C00161.
double land_term_single(const operands& o, float W, float S, std::int64_t g, std::int64_t l) {
    return (D((o.c00040(g) * S * o.SHR_GinSGgl(g, l) * o.C00160(g, l) - W * o.SHR_GinSGgl(g, l) * o.C00160(g, l)) *
              o.C00162(g, l)) *
                D(o.c00040(g) * o.SHR_SinSGgl(g, l) * o.C00159(g, l) * o.C00161(g, l) - 1.0F) +
            D(S)) *
           D(o.C00163(g, l));
}

// The water term of C00181 to C00183 in double, from W = WWinW share and
// S = C00159 (SinSG W) C00161 (or the routine's own form of it).
double water_term(const operands& o, float W, float S, std::int64_t g, std::int64_t l) {
    return ((D(o.C00160(g, l)) * (D(o.SHR_GinSGgl(g, l)) * D(o.c00040(g) * S)) -
             D(W * o.SHR_GinSGgl(g, l) * o.C00160(g, l))) *
                D(o.C00162(g, l)) * D(o.c00040(g) * o.SHR_SinSGgl(g, l) * o.C00159(g, l) * o.C00161(g, l) - 1.0F) +
            D(S - o.SHR_WATSGgl(g, l))) *
           D(o.C00163(g, l));
}

// first + c00026 + [(c00025 - c00026) LinLW] + [a b LinLW] in double, first
// a double product of the routine's.
double land_share_sum(const operands& o, double first, float a, float b, std::int64_t g, std::int64_t l) {
    return first + D(o.c00026(g)) + D((o.c00025(g, l) - o.c00026(g)) * o.SHR_LinLWgl(g, l)) +
           D(a * b * o.SHR_LinLWgl(g, l));
}

// [irrigated - IS] land + [water - 1] in double, land a double term.
double capital_response(const operands& o, float irrigated, float water, double land, std::int64_t l) {
    return D(irrigated - o.ISIRRI(l)) * land + D(water - 1.0F);
}

// [c00025 water - c00025] + [c00025 irrigated - c00025 IS] land in double.
double capital_value(const operands& o, float irrigated, float water, double land, std::int64_t g, std::int64_t l) {
    return D(o.c00025(g, l) * water - o.c00025(g, l)) +
           D(o.c00025(g, l) * irrigated - o.c00025(g, l) * o.ISIRRI(l)) * land;
}

// (1 - sum) VLAND C00165 in double.
double vacant_land(const operands& o, double sum, std::int64_t g, std::int64_t l) {
    return (1.0 - sum) * D(o.SHR_VLANDgl(g, l)) * D(o.C00165(g, l));
}

// The terms in (g, l) that C00184 and C00185 share.
struct value_terms {
    float T1, T2, T3, T4, T5, T6, T7, T8, T9, T10;
    double T11;
    float T12, T13;
};

value_terms value_terms_at(const operands& o, std::int64_t g, std::int64_t l) {
    value_terms t{};
    t.T1 = o.ISIRRI(l) * (o.C00157(g) * o.SHR_WEQPTgl(g, l));
    t.T2 = t.T1 * o.c00026(g);
    t.T3 = t.T2 - t.T1 * o.c00025(g, l);
    t.T4 = o.C00158(g, l) * (o.SHR_WinLWgl(g, l) * t.T3 + o.C00157(g) * o.SHR_WEQPTgl(g, l) * o.c00027(g) - t.T2);
    t.T5 = capital(o, g, l);
    t.T6 = t.T5 * o.c00026(g) - t.T5 * o.c00025(g, l);
    t.T7 = water_gap(o, g, l);
    t.T8 = o.SHR_WWinWgl(g, l) * t.T7;
    t.T9 = t.T8 * o.SHR_SinSGgl(g, l) * o.C00159(g, l) * o.C00161(g, l);
    t.T10 = o.c00025(g, l) * o.ISIRRI(l) - o.ISIRRI(l) * o.c00026(g);
    t.T11 = D((o.ISIRRI(l) * o.c00026(g) + (o.SHR_WinLWgl(g, l) * t.T10 - o.c00027(g))) * o.C00158(g, l) * t.T6 *
              o.SHR_LinLWgl(g, l)) +
            D(t.T10 * o.SHR_LinLWgl(g, l));
    t.T12 = o.SHR_WWinWgl(g, l) * t.T4;
    t.T13 = o.C00161(g, l) * (o.SHR_SinSGgl(g, l) * t.T12 * o.C00159(g, l));
    return t;
}

// The sum that C00184 and C00185 share, but for the term
// LinLW (T4 T6) that each adds on its own side.
double value_sum(const operands& o, const value_terms& t, std::int64_t g, std::int64_t l) {
    return (D(t.T7 * t.T6 * o.SHR_LinLWgl(g, l)) + (land_term_single(o, t.T8, t.T9, g, l) * t.T11 + D(o.c00026(g)) +
                                                    D((o.c00025(g, l) - o.c00026(g)) * o.SHR_LinLWgl(g, l)))) *
               D(o.SHR_LANDgl(g, l)) +
           t.T11 *
               (((D(o.SHR_GinSGgl(g, l)) * D(o.c00040(g) * t.T13) * D(o.C00160(g, l)) -
                  D(t.T12 * o.SHR_GinSGgl(g, l) * o.C00160(g, l))) *
                     D(o.C00162(g, l)) * D(o.c00040(g) * o.SHR_SinSGgl(g, l) * o.C00159(g, l) * o.C00161(g, l) - 1.0F) +
                 D(t.T13 - o.SHR_WATSGgl(g, l))) *
                D(o.C00163(g, l))) +
           D(t.T3 * o.SHR_LinLWgl(g, l));
}

// The terms in (g, l) that C00192, C00193 and C00194 share, those that come
// before the land term T14 (which each routine forms in its own order of
// operands), with their precision.
struct cell_terms {
    float T1, T2, T3, T4, T5, T6, T7, T8, T9;
    double T10;
    float T11, T12, T13, T16, T17;
    double T18;
    float T20, T21;
};

cell_terms cell_terms_at(const operands& o, std::int64_t g, std::int64_t l) {
    cell_terms t{};
    t.T1 = o.ISIRRI(l) * (o.C00157(g) * o.SHR_WEQPTgl(g, l));
    t.T2 = o.c00026(g) * t.T1;
    t.T3 = t.T1 * o.c00025(g, l);
    t.T4 = t.T2 - t.T3;
    t.T5 = o.C00158(g, l) * (o.C00157(g) * o.SHR_WEQPTgl(g, l) * o.c00027(g) + o.SHR_WinLWgl(g, l) * t.T4 - t.T2);
    t.T6 = capital(o, g, l);
    t.T7 = capital_gap(o, t.T6, g, l);
    t.T8 = irrigated_gap(o, g, l);
    t.T9 = irrigated_share(o, t.T8, g, l);
    t.T10 = irrigated_sum(o, t.T9, t.T7, t.T8, g, l);
    t.T11 = water_gap(o, g, l);
    t.T12 = o.SHR_WWinWgl(g, l) * t.T11;
    t.T13 = o.SHR_SinSGgl(g, l) * t.T12 * o.C00159(g, l) * o.C00161(g, l);
    t.T16 = o.SHR_WWinWgl(g, l) * t.T5;
    t.T17 = o.SHR_SinSGgl(g, l) * t.T16 * o.C00159(g, l) * o.C00161(g, l);
    t.T18 = ((D(o.C00160(g, l)) * (D(o.SHR_GinSGgl(g, l)) * D(o.c00040(g) * t.T17)) -
              D(t.T16 * o.SHR_GinSGgl(g, l) * o.C00160(g, l))) *
                 D(o.C00162(g, l)) * D(o.SHR_SinSGgl(g, l) * o.c00040(g) * o.C00159(g, l) * o.C00161(g, l) - 1.0F) +
             D(t.T17 - o.SHR_WATSGgl(g, l))) *
            D(o.C00163(g, l));
    t.T20 = capital_of(o, t.T9, g, l);
    t.T21 = o.C00156(g) * (t.T11 * o.SHR_WKinWgl(g, l)) * o.C00157(g) * o.ISIRRI(l);
    return t;
}

// The land term T14 in the order of operands of C00193 and C00194.
double land_term(const operands& o, const cell_terms& t, std::int64_t g, std::int64_t l) {
    return (D((o.SHR_GinSGgl(g, l) * (o.c00040(g) * t.T13) * o.C00160(g, l) -
               t.T12 * o.SHR_GinSGgl(g, l) * o.C00160(g, l)) *
              o.C00162(g, l)) *
                D(o.SHR_SinSGgl(g, l) * o.c00040(g) * o.C00159(g, l) * o.C00161(g, l) - 1.0F) +
            D(t.T13)) *
           D(o.C00163(g, l));
}

// The double terms in (g, l) that follow from the land term T14.
struct cell_sums {
    double T15, T19, T22, T23, T24, T25, T26, T28;
};

cell_sums cell_sums_at(const operands& o, const cell_terms& t, double T14, std::int64_t g, std::int64_t l) {
    cell_sums s{};
    s.T15 = land_share_sum(o, t.T10 * T14, t.T7, t.T11, g, l);
    s.T19 = D(o.SHR_LinLWgl(g, l)) * (D(t.T5) * D(t.T7)) +
            (s.T15 * D(o.SHR_LANDgl(g, l)) + t.T10 * t.T18 + D(t.T4 * o.SHR_LinLWgl(g, l)));
    s.T22 = capital_response(o, t.T20, t.T21, T14, l);
    s.T23 = s.T15 * D(o.C00165(g, l));
    s.T24 = s.T22 - s.T23 * s.T22;
    s.T25 = T14 * D(o.c00025(g, l) * t.T20 - o.c00025(g, l) * o.ISIRRI(l)) + D(t.T21 * o.c00025(g, l) - o.c00025(g, l));
    s.T26 = (s.T24 * D(o.C00170(g, l)) *
                 (t.T18 * D(o.c00025(g, l) * t.T20 - o.c00025(g, l) * o.ISIRRI(l)) +
                  (D(o.SHR_LANDgl(g, l)) * s.T25 + D(t.T3) - D(o.SHR_NLANDgl(g, l) * o.c00025(g, l)) +
                   D(o.SHR_WKinWgl(g, l) * t.T5 * o.C00156(g) * o.C00157(g) * o.ISIRRI(l) * o.c00025(g, l))) +
                  (D(o.SHR_NLANDgl(g, l) * o.c00025(g, l) * o.C00164(g, l) * o.c00025(g, l)) -
                   s.T25 * (D(o.C00165(g, l)) * s.T19))) +
             (s.T25 - s.T23 * s.T25)) *
            D(o.C00175(g, l));
    s.T28 = (-s.T24) * D(o.C00170(g, l)) * s.T19 * D(o.C00165(g, l));
    return s;
}

// T29 = (T27 + (T28 - T23)) * C00188(g) * c00029(g), T27 the routine's own.
double scaled_sum(const operands& o, const cell_sums& s, double T27, std::int64_t g) {
    return (T27 + (s.T28 - s.T23)) * D(o.C00188(g)) * D(o.c00029(g));
}

// (T28 c00028 - T23 c00028 + c00028 T27 + C00180 T29) * C00189(g).
double weighted_sum(const operands& o, const cell_sums& s, double T27, double T29, std::int64_t g) {
    return (s.T28 * D(o.c00028(g)) - s.T23 * D(o.c00028(g)) + D(o.c00028(g)) * T27 + D(o.C00180(g)) * T29) *
           D(o.C00189(g));
}

// The fixed active index of the (g) results' arithmetic reports.
formulas::index_at index_g(std::int64_t g) { return {"g", 6, g}; }

// -1 / den(g) for every g of set 6, den computed in single precision: a zero
// denominator gives 1 and the first one is recorded (code 2).
template <class Den>
void negative_reciprocal(formula_state& f, std::int32_t result, Den den) {
    const std::int64_t n6 = f.size(6);
    const std::span<float> out = f.real(result);
    f.cells(n6, [&](std::int64_t g) {
        const float d = den(g);
        out[at(g)] = stored(f.divide(-1.0, D(d), 1, {index_g(g)}));
    }, formulas::light_loop_cells);
}

// Every value of `values` set to 0, in blocks on the threads.
void fill_zero(formula_state& f, std::span<float> values) {
    const auto n = static_cast<std::int64_t>(values.size());
    f.cell_blocks(n, formulas::loop_block_count(n, formulas::light_loop_cells),
                  [&](std::int64_t first, std::int64_t last) {
                      std::fill(values.begin() + (first - 1), values.begin() + last, 0.0F);
                  });
}

// Results over (g, n): n outermost, then g; an element whose g the mapping
// c00041 does not send to n is 0, any other is -A, where A starts at 0 and
// loses term(g, l) for l = 1 ... size of set 7 (-0.0 when set 7 is empty).
// The terms are computed only where the condition holds.
template <class Term>
void mapped_sum(formula_state& f, std::int32_t result, Term term) {
    const std::int64_t n6 = f.size(6);
    const std::int64_t n7 = f.size(7);
    const std::int64_t n11 = f.size(11);
    // c00041 sends each g of set 6 to its market; a value that is no
    // position of set 11 matches no n.
    const std::span<const std::int32_t> c00041 = f.integer(41);
    const std::span<float> out = f.real(result);
    const cells_by_row cells(c00041, n6, static_cast<std::int32_t>(n11));
    // The cells of other markets hold 0; each cell's own market its sum.
    // Every element is computed on its own, so the cells run on the threads.
    fill_zero(f, out);
    f.cells(n6, [&](std::int64_t g) {
        const std::int64_t n = cells.row_of(g);
        if (n < 1 || n > n11) return;
        double A = 0.0;
        for (std::int64_t l = 1; l <= n7; ++l) A = A - term(g, n, l);
        out[at(g + (n - 1) * n6)] = stored(-A);
    });
}

}  // namespace

// ---- C00181(g) ----------------------------------------------------------------

void s00175(formula_state& f) {
    const operands o(f, {2,  15,  16,  17,  18,  19,  20,  21,  22,  24,  25,  26,  27,  36, 37,
                         40, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 170, 174, 175});
    const std::span<float> C00181 = f.real(181);
    const std::int64_t n6 = f.size(6);
    const std::int64_t n7 = f.size(7);
    f.cells(n6, [&](std::int64_t g) {
        double A = 0.0;
        for (std::int64_t l = 1; l <= n7; ++l) {
            const float T1 = irrigated_gap(o, g, l);
            const float T2 = irrigated_share(o, T1, g, l);
            const float T3 = capital(o, g, l);
            const float T4 = capital_gap(o, T3, g, l);
            const double T5 = irrigated_sum(o, T2, T4, T1, g, l);
            const auto [T6, T7, T8, T9] = equipment_at(o, g, l);
            const float T10 = equipment_share(o, T9, T7, g, l);
            const float T11 = o.SHR_WWinWgl(g, l) * T10;
            const float T12 = o.C00159(g, l) * (o.SHR_SinSGgl(g, l) * T11) * o.C00161(g, l);
            const double T13 = water_term(o, T11, T12, g, l);
            const float T14 = water_gap(o, g, l);
            const float T15 = o.SHR_WWinWgl(g, l) * T14;
            const float T16 = T15 * o.SHR_SinSGgl(g, l) * o.C00159(g, l) * o.C00161(g, l);
            const double T17 = land_term_single(o, T15, T16, g, l);
            const double T18 = land_share_sum(o, T17 * T5, T14, T4, g, l);
            const double T19 = T5 * T13 + T18 * D(o.SHR_LANDgl(g, l)) + D(T9 * o.SHR_LinLWgl(g, l)) +
                               D(T4) * D(T10) * D(o.SHR_LinLWgl(g, l));
            const double T20 = vacant_land(o, T18, g, l);
            const float T21 = o.SHR_WKinWgl(g, l) * T2 * o.C00156(g) * o.C00157(g) * o.ISIRRI(l);
            const float T22 = capital_of(o, T14, g, l);
            const double T23 = capital_response(o, T21, T22, T17, l);
            const double T24 = capital_value(o, T21, T22, T17, g, l);
            const double TERM =
                T19 *
                (-(D(o.C00170(g, l)) *
                   (((T20 * T23 + T23 * D(o.SHR_VLANDgl(g, l))) * D(o.C00170(g, l)) *
                         (D(o.SHR_NLANDgl(g, l) * o.c00025(g, l) * o.C00164(g, l) * o.c00025(g, l)) -
                          D(o.C00165(g, l)) * T19 * T24 +
                          (T13 * D(o.c00025(g, l) * T21 - o.c00025(g, l) * o.ISIRRI(l)) +
                           (D(o.SHR_LANDgl(g, l)) * T24 + D(T8) - D(o.SHR_NLANDgl(g, l) * o.c00025(g, l)) +
                            D(T10 * o.SHR_WKinWgl(g, l) * o.C00156(g) * o.C00157(g) * o.ISIRRI(l) * o.c00025(g, l))))) +
                     (T24 * T20 + D(o.SHR_VLANDgl(g, l)) * T24)) *
                    D(o.C00175(g, l))))) *
                D(o.C00165(g, l));
            A = A + TERM;
        }
        C00181[at(g)] = stored(D(o.C00174(g)) + A);
    });
}

// ---- C00182(g) ----------------------------------------------------------------

void s00176(formula_state& f) {
    const operands o(f, {2,  15, 16,  17,  18,  19,  20,  21,  22,  24,  25,  26,  27,  36, 37,
                         40, 50, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 170, 175});
    const std::span<float> C00182 = f.real(182);
    const std::int64_t n6 = f.size(6);
    const std::int64_t n7 = f.size(7);
    f.fetch_mapping(41);
    f.cells(n6, [&](std::int64_t g) {
        double A = 0.0;
        for (std::int64_t l = 1; l <= n7; ++l) {
            const float T1 = o.C00157(g) * (o.C00156(g) * o.SHR_WKinWgl(g, l)) * o.ISIRRI(l);
            const float T2 = capital_gap(o, T1, g, l);
            const auto [T3, T4, T5, T6] = equipment_at(o, g, l);
            const float T7 = equipment_share(o, T6, T4, g, l);
            const float T8 = irrigated_gap(o, g, l);
            const float T9 = irrigated_share(o, T8, g, l);
            const double T10 = irrigated_sum(o, T9, T2, T8, g, l);
            const float T11 = water_gap(o, g, l);
            const float T12 = o.SHR_WWinWgl(g, l) * T11;
            const float T13 = T12 * o.SHR_SinSGgl(g, l) * o.C00159(g, l) * o.C00161(g, l);
            const double T14 = land_term_single(o, T12, T13, g, l);
            const double T15 = land_share_sum(o, T10 * T14, T11, T2, g, l);
            const float T16 = o.SHR_WWinWgl(g, l) * T7;
            const float T17 = o.SHR_SinSGgl(g, l) * T16 * o.C00159(g, l) * o.C00161(g, l);
            const double T18 = water_term(o, T16, T17, g, l);
            const float T19 = o.C00156(g) * (T11 * o.SHR_WKinWgl(g, l)) * o.C00157(g) * o.ISIRRI(l);
            const float T20 = o.C00156(g) * (o.SHR_WKinWgl(g, l) * T9) * o.C00157(g) * o.ISIRRI(l);
            const double T21 = capital_value(o, T20, T19, T14, g, l);
            const double T22 = capital_response(o, T20, T19, T14, l);
            const double T23 = vacant_land(o, T15, g, l);
            const double TERM =
                ((D(o.C00164(g, l) * (o.SHR_NLANDgl(g, l) * o.c00025(g, l)) * o.c00025(g, l)) -
                  (D(T2) * D(T7) * D(o.SHR_LinLWgl(g, l)) +
                   (T15 * D(o.SHR_LANDgl(g, l)) + T10 * T18 + D(T6 * o.SHR_LinLWgl(g, l)))) *
                      D(o.C00165(g, l)) * T21 +
                  (D(o.SHR_LANDgl(g, l)) * T21 + D(T5) - D(o.SHR_NLANDgl(g, l) * o.c00025(g, l)) +
                   D(o.ISIRRI(l) * (T7 * o.SHR_WKinWgl(g, l) * o.C00156(g) * o.C00157(g)) * o.c00025(g, l)) +
                   T18 * D(o.c00025(g, l) * T20 - o.c00025(g, l) * o.ISIRRI(l)))) *
                     ((T22 * D(o.SHR_VLANDgl(g, l)) + T23 * T22) * D(o.C00170(g, l))) +
                 (T21 * T23 + D(o.SHR_VLANDgl(g, l)) * T21)) *
                D(o.C00175(g, l)) * D(o.c00050(f.mapped(41, g, 11)));
            A = A - TERM;
        }
        C00182[at(g)] = stored(A);
    });
}

// ---- C00183(g) ----------------------------------------------------------------

void s00177(formula_state& f) {
    const operands o(f, {2,  15, 16,  17,  18,  19,  20,  21,  22,  24,  25,  26,  27,  36,
                         37, 40, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 170, 175});
    const std::span<float> C00183 = f.real(183);
    const std::int64_t n6 = f.size(6);
    const std::int64_t n7 = f.size(7);
    f.cells(n6, [&](std::int64_t g) {
        double A = 0.0;
        for (std::int64_t l = 1; l <= n7; ++l) {
            const float T1 = capital(o, g, l);
            const float T2 = capital_gap(o, T1, g, l);
            const auto [T3, T4, T5, T6] = equipment_at(o, g, l);
            const float T7 = equipment_share(o, T6, T4, g, l);
            const float T8 = irrigated_gap(o, g, l);
            const float T9 = irrigated_share(o, T8, g, l);
            const double T10 = irrigated_sum(o, T9, T2, T8, g, l);
            const float T11 = water_gap(o, g, l);
            const float T12 = T11 * o.SHR_WWinWgl(g, l);
            const float T13 = T12 * o.SHR_SinSGgl(g, l) * o.C00159(g, l) * o.C00161(g, l);
            const double T14 = land_term_single(o, T12, T13, g, l);
            const double T15 = land_share_sum(o, T10 * T14, T11, T2, g, l);
            const float T16 = o.SHR_WWinWgl(g, l) * T7;
            const float T17 = o.C00159(g, l) * (o.SHR_SinSGgl(g, l) * T16) * o.C00161(g, l);
            const double T18 = water_term(o, T16, T17, g, l);
            const float T19 = capital_of(o, T11, g, l);
            const float T20 = o.SHR_WKinWgl(g, l) * T9 * o.C00156(g) * o.C00157(g) * o.ISIRRI(l);
            const double T21 = capital_value(o, T20, T19, T14, g, l);
            const double T22 = capital_response(o, T20, T19, T14, l);
            const double T23 = vacant_land(o, T15, g, l);
            const double TERM =
                ((D(o.C00164(g, l) * (o.SHR_NLANDgl(g, l) * o.c00025(g, l)) * o.c00025(g, l)) -
                  (D(T2) * D(T7) * D(o.SHR_LinLWgl(g, l)) +
                   (T15 * D(o.SHR_LANDgl(g, l)) + T10 * T18 + D(T6 * o.SHR_LinLWgl(g, l)))) *
                      D(o.C00165(g, l)) * T21 +
                  (T18 * D(o.c00025(g, l) * T20 - o.c00025(g, l) * o.ISIRRI(l)) +
                   (D(o.ISIRRI(l) * (T7 * o.SHR_WKinWgl(g, l) * o.C00156(g) * o.C00157(g)) * o.c00025(g, l)) +
                    (D(o.SHR_LANDgl(g, l)) * T21 + D(T5) - D(o.SHR_NLANDgl(g, l) * o.c00025(g, l)))))) *
                     ((T22 * D(o.SHR_VLANDgl(g, l)) + T23 * T22) * D(o.C00170(g, l))) +
                 (T21 * T23 + D(o.SHR_VLANDgl(g, l)) * T21)) *
                D(o.C00175(g, l));
            A = A - TERM;
        }
        C00183[at(g)] = stored(A);
    });
}

// ---- C00184(g,n) --------------------------------------------------------------

void s00178(formula_state& f) {
    const operands o(f, {2,  10, 15,  17,  18,  19,  20,  21,  22,  25,  26,  27,  28, 36,
                         37, 40, 156, 157, 158, 159, 160, 161, 162, 163, 165, 170, 175});
    mapped_sum(f, 184, [&](std::int64_t g, std::int64_t /*n*/, std::int64_t l) {
        const value_terms t = value_terms_at(o, g, l);
        return (D(o.SHR_LinLWgl(g, l)) * (D(t.T4) * D(t.T6)) + value_sum(o, t, g, l)) *
               D(o.c00010(g, l) * o.C00175(g, l) * o.C00170(g, l)) * D(o.C00165(g, l)) * D(o.c00028(g));
    });
}

// ---- C00185(g,n) --------------------------------------------------------------

void s00179(formula_state& f) {
    const operands o(f, {2,  10, 15,  17,  18,  19,  20,  21,  22,  25,  26,  27,  36,
                         37, 40, 156, 157, 158, 159, 160, 161, 162, 163, 165, 170, 175});
    mapped_sum(f, 185, [&](std::int64_t g, std::int64_t /*n*/, std::int64_t l) {
        const value_terms t = value_terms_at(o, g, l);
        return (value_sum(o, t, g, l) + D(o.SHR_LinLWgl(g, l)) * (D(t.T4) * D(t.T6))) *
               D(o.c00010(g, l) * o.C00175(g, l) * o.C00170(g, l)) * D(o.C00165(g, l));
    });
}

// ---- C00186(g,n) and C00187(g,n) ------------------------------------------------

void s00180(formula_state& f) {
    const coef2 c00010(f, 10);
    const coef1 c00050(f, 50);
    const coef2 C00175(f, 175);
    mapped_sum(f, 186, [&](std::int64_t g, std::int64_t n, std::int64_t l) {
        return D(c00010(g, l) * C00175(g, l) * c00050(n));
    });
}

void s00181(formula_state& f) {
    const coef2 c00010(f, 10);
    const coef2 C00175(f, 175);
    mapped_sum(f, 187,
               [&](std::int64_t g, std::int64_t /*n*/, std::int64_t l) { return D(c00010(g, l) * C00175(g, l)); });
}

// ---- C00188(g) to C00191(g): negative reciprocals -------------------------------

void s00182(formula_state& f) {
    const coef1 c00029(f, 29);
    const coef1 C00181(f, 181);
    negative_reciprocal(f, 188, [&](std::int64_t g) { return c00029(g) * C00181(g) + 1.0F; });
}

void s00183(formula_state& f) {
    const coef1 c00029(f, 29);
    const coef1 C00176(f, 176);
    const coef1 C00177(f, 177);
    const coef1 C00180(f, 180);
    const coef1 C00188(f, 188);
    negative_reciprocal(f, 189,
                        [&](std::int64_t g) { return C00177(g) * C00188(g) * c00029(g) * C00180(g) + C00176(g); });
}

void s00184(formula_state& f) {
    const coef1 zQSGWg(f, 128);
    negative_reciprocal(f, 190, [&](std::int64_t g) { return zQSGWg(g); });
}

void s00185(formula_state& f) {
    const coef1 zQSGW_VIRg(f, 131);
    negative_reciprocal(f, 191, [&](std::int64_t g) { return zQSGW_VIRg(g); });
}

// ---- C00192(g,n,m) ------------------------------------------------------------
//
// m outermost, then n, then g, then l. Where c00041(g) = n the element is
// B - A, both in double precision: B and the intermediates T1 to T38 and T67
// to T70 depend on (g, m) only; the terms of the sum over l are those that
// C00193 and C00194 share, with the land term and T64 in this routine's own
// order of operands.

void s00186(formula_state& f) {
    const operands o(f, {2,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  36,  37,
                         40, 145, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 170, 175, 177, 180, 188, 189});
    const std::span<const std::int32_t> c00041 = f.integer(41);
    const std::span<float> C00192 = f.real(192);
    const std::int64_t n6 = f.size(6);
    const std::int64_t n7 = f.size(7);
    const std::int64_t n11 = f.size(11);
    const cells_by_row cells(c00041, n6, static_cast<std::int32_t>(n11));
    // The cells of other markets hold 0; each cell's own market, for each m,
    // its value, every element computed on its own on the threads.
    fill_zero(f, C00192);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t m) {
        const std::int64_t n = cells.row_of(g);
        if (n < 1 || n > n11) return;
        float& out = C00192[at(g + (n - 1) * n6 + (m - 1) * n6 * n11)];
        // The terms in m.
        const float T1 = irrigated_gap(o, g, m);
        const float T2 = irrigated_share(o, T1, g, m);
        const float T3 = o.c00027(g) - T2 * o.SHR_WWinWgl(g, m);
        const float T4 = o.C00159(g, m) * (o.SHR_SinSGgl(g, m) * T3) * o.C00161(g, m) * o.c00040(g) *
                         o.SHR_GinSGgl(g, m) * o.C00160(g, m);
        const float T5 = o.C00161(g, m) * (o.SHR_SinSGgl(g, m) * o.c00040(g) * o.C00159(g, m));
        // The single sub-expression that T6, T24 and T31 share.
        const float S1 = (-(T5 * o.c00040(g) * o.SHR_GinSGgl(g, m) * o.C00160(g, m))) -
                         (1.0F - o.SHR_GinSGgl(g, m)) * o.c00040(g) * o.C00160(g, m);
        const double T6 = (D(-T4) + D(T3 * o.SHR_GinSGgl(g, m) * o.C00160(g, m))) * D(o.C00162(g, m)) * D(S1) +
                          (D(T4) - D(T3 * o.SHR_GinSGgl(g, m) * o.C00160(g, m)));
        const auto [T7, T8, T9, T10] = equipment_at(o, g, m);
        const float T11 =
            (o.SHR_WinLWgl(g, m) * T10 + o.SHR_WEQPTgl(g, m) * o.C00157(g) * o.c00027(g) - T8) * o.C00158(g, m);
        const float T12 = o.SHR_WWinWgl(g, m) * T11;
        const float T13 = o.C00159(g, m) * (T12 * o.SHR_SinSGgl(g, m)) * o.C00161(g, m);
        const double T14 = D(o.SHR_GinSGgl(g, m)) * D(o.c00040(g) * T13) * D(o.C00160(g, m));
        const double T15 = D(o.C00162(g, m)) * (T14 - D(T12 * o.SHR_GinSGgl(g, m) * o.C00160(g, m)));
        const double T16 = (D(T13 - o.SHR_WATSGgl(g, m)) + D(T5 - 1.0F) * T15) * D(o.C00163(g, m));
        const float T17 = water_gap(o, g, m);
        const float T18 = o.SHR_WWinWgl(g, m) * T17;
        const float T19 = o.C00159(g, m) * (T18 * o.SHR_SinSGgl(g, m)) * o.C00161(g, m);
        const float T20 = o.c00040(g) * T19 * o.SHR_GinSGgl(g, m) * o.C00160(g, m);
        const float T21 = T18 * o.SHR_GinSGgl(g, m) * o.C00160(g, m);
        const double T22 = (D(T19) + D(o.C00162(g, m) * (T20 - T21)) * D(T5 - 1.0F)) * D(o.C00163(g, m));
        const double T23 = T22 * T6;
        const double T24 = D(o.C00162(g, m) * (T20 - T21)) * D(S1);
        const double T25 = T23 + T24 - D(T20) + D(T21);
        const float T26 = o.SHR_WKinWgl(g, m) * o.C00156(g) * o.C00157(g) * o.ISIRRI(m);
        const float T27 = capital_gap(o, T26, g, m);
        const double T28 = irrigated_sum(o, T2, T27, T1, g, m);
        const double T29 = D((o.c00025(g, m) - o.c00026(g)) * o.SHR_LinLWgl(g, m)) +
                           (D(o.c00026(g)) + T28 * T22) + D(T17 * T27 * o.SHR_LinLWgl(g, m));
        const double T30 = (T28 * T16 + T29 * D(o.SHR_LANDgl(g, m)) + D(T10 * o.SHR_LinLWgl(g, m)) +
                            D(T27) * D(T11) * D(o.SHR_LinLWgl(g, m))) *
                           D(o.C00165(g, m));
        const double T31 = T6 * T16 + (D(o.SHR_LANDgl(g, m)) * T25 - T30 * T25) + (D(S1) * T15 - T14) +
                           D(T12 * o.SHR_GinSGgl(g, m) * o.C00160(g, m));
        const float T32 = capital_of(o, T2, g, m);
        const float T33 = capital_of(o, T17, g, m);
        const double T34 = capital_response(o, T32, T33, T22, m);
        const double T35 = T29 * D(o.C00165(g, m));
        const double T36 = (T34 - T34 * T35) * D(o.C00170(g, m));
        const double T37 = capital_value(o, T32, T33, T22, g, m);
        const double T38 =
            D(T11 * o.SHR_WKinWgl(g, m) * o.C00156(g) * o.C00157(g) * o.ISIRRI(m) * o.c00025(g, m)) +
            (T37 * D(o.SHR_LANDgl(g, m)) + D(T9) - D(o.SHR_NLANDgl(g, m) * o.c00025(g, m))) +
            D(o.c00025(g, m) * T32 - o.c00025(g, m) * o.ISIRRI(m)) * T16 +
            (D(o.SHR_NLANDgl(g, m) * o.c00025(g, m) * o.C00164(g, m) * o.c00025(g, m)) - T37 * T30);
        const double T67 = vacant_land(o, T29, g, m);
        const double T68 = (D(o.SHR_VLANDgl(g, m)) * T34 + T34 * T67) * D(o.C00170(g, m));
        const double T69 = T68 * T31 +
                           (T37 * T67 + D(o.SHR_VLANDgl(g, m)) * T37 + T38 * T68) * D(o.C00175(g, m)) *
                               D(o.C00170(g, m)) * T31 +
                           T67 * T25 + D(o.SHR_VLANDgl(g, m)) * T25;
        const double T70 = T34 * D(o.C00165(g, m) * o.SHR_QLANDgl(g, m)) * D(o.C00170(g, m));
        const double B = (T31 * T36 - T35 * T25 +
                          (T38 * T36 + (T37 - T37 * T35)) * D(o.C00175(g, m)) * D(o.C00170(g, m)) * T31 + T23 +
                          T24 - D(T20) + D(T21)) *
                         D(o.c00145(g, m));

        // The sum over l.
        double A = 0.0;
        for (std::int64_t l = 1; l <= n7; ++l) {
            const cell_terms t = cell_terms_at(o, g, l);
            const double T52 =
                (D((o.c00040(g) * t.T13 * o.SHR_GinSGgl(g, l) * o.C00160(g, l) -
                    t.T12 * o.SHR_GinSGgl(g, l) * o.C00160(g, l)) *
                   o.C00162(g, l)) *
                     D(o.SHR_SinSGgl(g, l) * o.c00040(g) * o.C00159(g, l) * o.C00161(g, l) - 1.0F) +
                 D(t.T13)) *
                D(o.C00163(g, l));
            const cell_sums s = cell_sums_at(o, t, T52, g, l);
            const double T64 = D(o.C00165(g, l)) * (s.T19 * (-(s.T26 * D(o.C00170(g, l)))));
            const double T66 = scaled_sum(o, s, T64, g);
            const double TERM = (T66 * T69 + weighted_sum(o, s, T64, T66, g) *
                                                 (D(o.C00188(g) * o.C00177(g) * o.c00029(g)) * T69 +
                                                  (T37 * D(o.C00165(g, m) * o.SHR_QLANDgl(g, m)) + T38 * T70) *
                                                      D(o.C00175(g, m)) * D(o.C00170(g, m)) * T31 +
                                                  T70 * T31 + D(o.C00165(g, m) * o.SHR_QLANDgl(g, m)) * T25)) *
                                D(o.c00145(g, l));
            A = A - TERM;
        }
        out = stored(B - A);
    });
}

// ---- C00193(g,n) --------------------------------------------------------------

void s00187(formula_state& f) {
    const operands o(f, {2,   15,  16,  17,  18,  19,  20,  21,  22,  25,  26,  27,  28,  29,  36,  37,  40,  50, 145,
                         156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 170, 175, 177, 178, 180, 182, 188, 189});
    mapped_sum(f, 193, [&](std::int64_t g, std::int64_t n, std::int64_t l) {
        const cell_terms t = cell_terms_at(o, g, l);
        const cell_sums s = cell_sums_at(o, t, land_term(o, t, g, l), g, l);
        const double T27 = D(o.C00165(g, l)) * (s.T19 * (-(D(o.C00170(g, l)) * s.T26)));
        const double T29 = scaled_sum(o, s, T27, g);
        return (T29 * D(o.C00182(g)) +
                weighted_sum(o, s, T27, T29, g) *
                    D(o.C00188(g) * o.C00177(g) * o.c00029(g) * o.C00182(g) + o.C00178(g)) -
                s.T26 * D(o.c00050(n))) *
               D(o.c00145(g, l));
    });
}

// ---- C00194(g,n) --------------------------------------------------------------

void s00188(formula_state& f) {
    const operands o(f, {2,   15,  16,  17,  18,  19,  20,  21,  22,  25,  26,  27,  28,  29,  36,  37,  40,  145,
                         156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 170, 175, 177, 179, 180, 183, 188, 189});
    mapped_sum(f, 194, [&](std::int64_t g, std::int64_t /*n*/, std::int64_t l) {
        const cell_terms t = cell_terms_at(o, g, l);
        const cell_sums s = cell_sums_at(o, t, land_term(o, t, g, l), g, l);
        const double T27 = D(o.C00165(g, l)) * (s.T19 * (-(D(o.C00170(g, l)) * s.T26)));
        const double T29 = scaled_sum(o, s, T27, g);
        return (weighted_sum(o, s, T27, T29, g) *
                    D(o.C00188(g) * o.C00177(g) * o.c00029(g) * o.C00183(g) + o.C00179(g)) +
                T29 * D(o.C00183(g)) - s.T26) *
               D(o.c00145(g, l));
    });
}

// ---- the driver -----------------------------------------------------------------

void m00010(formula_group_context& ctx, std::string& errmes) {
    using formulas::formula;
    formula(kS00175, /*gated=*/false, s00175, ctx, errmes);
    formula(kS00176, /*gated=*/false, s00176, ctx, errmes);
    formula(kS00177, /*gated=*/false, s00177, ctx, errmes);
    formula(kS00178, /*gated=*/false, s00178, ctx, errmes);
    formula(kS00179, /*gated=*/false, s00179, ctx, errmes);
    formula(kS00180, /*gated=*/false, s00180, ctx, errmes);
    formula(kS00181, /*gated=*/false, s00181, ctx, errmes);
    formula(kS00182, /*gated=*/false, s00182, ctx, errmes);
    formula(kS00183, /*gated=*/false, s00183, ctx, errmes);
    formula(kS00184, /*gated=*/false, s00184, ctx, errmes);
    formula(kS00185, /*gated=*/false, s00185, ctx, errmes);
    formula(kS00186, /*gated=*/false, s00186, ctx, errmes);
    formula(kS00187, /*gated=*/false, s00187, ctx, errmes);
    formula(kS00188, /*gated=*/false, s00188, ctx, errmes);
    // The model's displays and writes before the simulation, after the last
    // formula: four displays, the table, the set of markets, the mapping of
    // markets to regions and the prices in GAMS form.
    for (const std::int32_t ig : {980, 981, 982, 983, 984, 985, 986, 987}) formulas::data_statement(ig, errmes);
}

}  // namespace model::brantel
