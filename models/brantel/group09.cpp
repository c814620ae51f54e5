// Formula group 9 of the Brantel model: the driver m00009 and the routines
// s00150 to s00174 that compute the condensation coefficients C00156 to
// C00180. Twelve of them have the form C = -1 / DEN over (g) or (g,l); the
// others are sums over set 7 for each element of set 6. Every formula reads
// coefficients of groups 1 to 8 and those computed before it in this group,
// so the driver must run after group 8 and in this order.
//
// Precision. Each intermediate term is computed wholly in single precision
// (float locals) or wholly in double precision (double locals, every single
// operand widened explicitly with D()); products, sums and differences
// associate from the left as written. The stored value is rounded once.
// A zero DEN is error code 2 (no division default applies here): the element
// gets 1, the loop goes on, and the first failing element is reported after
// the loop. Loops over (g,l) run l outer, g inner; sums over l run in
// ascending order inside the loop over g.
#include "models/brantel/group09.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "models/brantel/groups.h"
#include "models/brantel/indexing.h"

namespace model::brantel {

namespace {

using formulas::formula_state;

using indexing::kCells;      // grid cells, index "g"
using indexing::kLandTypes;  // land types, index "l"

// Widens a single-precision operand of a double-precision term exactly.
constexpr double D(float x) { return static_cast<double>(x); }

// A real coefficient with one argument, indexed by its 1-based position.
class vec {
public:
    // The span is a non-owning view: constructing a vec copies no values, and the object is usable
    // only as long as the storage that the formula state handed out.
    vec(formula_state& f, std::int32_t csno) : v_(f.real(csno)) {}
    // Position 1 maps to v_[0]. The subscript is not required to check its range, so i must lie
    // between 1 and the size; an i of 0 would become a huge unsigned offset.
    float operator()(std::int64_t i) const { return v_[static_cast<std::size_t>(i - 1)]; }
    // A write through this reference changes the coefficient itself. The method is not const, so
    // an operand declared as const vec can be read but not assigned, which separates the inputs of
    // a formula from its result.
    float& at(std::int64_t i) { return v_[static_cast<std::size_t>(i - 1)]; }

private:
    std::span<float> v_;
};

// A real coefficient over (g,l), column-major with g fastest.
class mat {
public:
    // n6 is the distance between the same g in neighbouring l columns and has to be the size of
    // set 6. Another value would still compile and would silently address the wrong elements.
    mat(formula_state& f, std::int32_t csno, std::int64_t n6) : v_(f.real(csno)), n6_(n6) {}
    float operator()(std::int64_t g, std::int64_t l) const { return v_[offset(g, l)]; }
    float& at(std::int64_t g, std::int64_t l) { return v_[offset(g, l)]; }

private:
    // With n6 = 10, element (3,2) lies at (3 - 1) + (2 - 1) * 10 = 12, and (1,1) at 0. The
    // arithmetic stays in 64-bit signed integers until the final cast.
    std::size_t offset(std::int64_t g, std::int64_t l) const {
        return static_cast<std::size_t>((g - 1) + (l - 1) * n6_);
    }
    std::span<float> v_;
    std::int64_t n6_;
};

// C = -1 / DEN at one element: the quotient in double, 1 on a zero DEN with
// the first failure recorded as division 1 (error code 2).
float minus_one_over(formula_state& f, double den, std::int64_t g) {
    // The denominator arrives in double, so a formula that builds DEN in double, such as s00159,
    // loses no digits before the division. Rounding happens only on the quotient: den = -4 gives
    // 0.25. The index entry names the g to report when den is zero.
    return formula_state::stored(f.divide(-1.0, den, 1, {{"g", kCells, g}}));
}
// Same quotient for an element over (g,l); both indices are passed so that a zero denominator can
// be reported with its cell and its land type.
float minus_one_over(formula_state& f, double den, std::int64_t g, std::int64_t l) {
    return formula_state::stored(f.divide(-1.0, den, 1, {{"g", kCells, g}, {"l", kLandTypes, l}}));
}

// For each g of set 6: acc starts at 0 and adds (or, with `subtract`, loses)
// term(g, l) for l = 1 ... size of set 7, in double; result(g) is
// finish(g, acc) rounded once.
template <class Term, class Finish>
void sum_over_l(formula_state& f, vec& result, bool subtract, Term term, Finish finish) {
    // Both sizes are read before the loop. If set 7 is empty, the inner loop does nothing and the
    // result is finish(g, 0), for example 1 in s00163 and the base value in base_plus_sum.
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    f.cells(n6, [&](std::int64_t g) {
        // The accumulator is local to one g, so no sum carries over into the next cell.
        double acc = 0.0;
        // The ascending order of l is part of the result: double addition is not associative, so
        // another order could change the last digits. With terms 0.25 and 0.125, acc ends at
        // 0.375, or at -0.375 when subtracting.
        for (std::int64_t l = 1; l <= n7; ++l) acc = subtract ? acc - term(g, l) : acc + term(g, l);
        // finish adds its constant or base value while still in double. Rounding acc first and
        // adding afterwards would round twice and could store a different single value.
        result.at(g) = formula_state::stored(finish(g, acc));
    });
}

// ---- the terms that two formulas share ------------------------------------
// Each of these computes, for one (g,l), the X of the first formula of a pair
// without its last factor; the second formula of the pair sums exactly that,
// the first multiplies it by its last factor. Each reads only the arrays that
// both formulas name.

// X of C00168 without c00028(g), the X of C00169.
class terms_s00162 {
public:
    // The numbers are the coefficient numbers that f.real receives. Since C00156 to C00163 and
    // C00165 are among them, an instance gives meaningful terms only after s00150 to s00157 and
    // s00159 have run.
    terms_s00162(formula_state& f, std::int64_t n6)
        : ISIRRI(f, 2), SHR_LinLWgl(f, 19, n6), SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6),
          SHR_WKinWgl(f, 22, n6), SHR_VLANDgl(f, 24, n6), c00025(f, 25, n6), c00026(f, 26), c00027(f, 27),
          SHR_SinSGgl(f, 36, n6), SHR_GinSGgl(f, 37, n6), c00040(f, 40), C00156(f, 156), C00157(f, 157),
          C00158(f, 158, n6), C00159(f, 159, n6), C00160(f, 160, n6), C00161(f, 161, n6), C00162(f, 162, n6),
          C00163(f, 163, n6), C00165(f, 165, n6) {}

    // Where ISIRRI(l) is 0 and the operands are finite, T7 to T12 and T14 vanish, and the value
    // reduces to (1 - (c00026 + T13)) SHR_VLANDgl C00165. With c00025 = 0.5, c00026 = 0.25 and
    // SHR_LinLWgl = 0.5, T13 is 0.125 and the first factor is 1 - 0.375 = 0.625.
    double x(std::int64_t g, std::int64_t l) const {
        const float T1 = c00025(g, l) - c00026(g);
        const float T2 = T1 * SHR_WinLWgl(g, l) * C00158(g, l);
        const float T3 = SHR_WWinWgl(g, l) * T2;
        const float T4 = T3 * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l);
        // T3 is the common input of both branches here: T4 takes its SHR_SinSGgl part, and T5
        // combines what T4 passes on through c00040 with the direct SHR_GinSGgl part. T3 is itself
        // zero when c00025 equals c00026, because T1 is then zero.
        const float T5 = (T4 * c00040(g) * SHR_GinSGgl(g, l) * C00160(g, l) -
                          T3 * SHR_GinSGgl(g, l) * C00160(g, l)) *
                         C00162(g, l);
        // In exact arithmetic this equals (1 + c00040 C00159) C00161, because C00161 is -1 / ((1 -
        // SHR_SinSGgl) c00040 C00159 + 1). With a share of 0.75, c00040 = 2 and C00159 = 0.5,
        // C00161 is -0.8, and both forms give -1.6.
        const float T6 = SHR_SinSGgl(g, l) * c00040(g) * C00159(g, l) * C00161(g, l) - 1.0F;
        const float T7 = ISIRRI(l) * c00026(g);
        const float T8 = c00025(g, l) * ISIRRI(l) - T7;
        const float T9 = C00156(g) * SHR_WKinWgl(g, l) * C00157(g) * ISIRRI(l);
        const float T10 = T9 * c00026(g) - T9 * c00025(g, l);
        const float T11 = (T7 + (SHR_WinLWgl(g, l) * T8 - c00027(g))) * C00158(g, l) * T10 * SHR_LinLWgl(g, l);
        const float T12 = T8 * SHR_LinLWgl(g, l);
        const float T13 = T1 * SHR_LinLWgl(g, l);
        const float T14 = SHR_LinLWgl(g, l) * (T2 * T10);
        // The subtraction from 1 is done in double on terms that were rounded to single one by
        // one. Dropping a D() would let that product be formed in single precision and change the
        // stored sums of both C00168 and C00169.
        return (1.0 - ((D(T4) + D(T5) * D(T6)) * D(C00163(g, l)) * (D(T11) + D(T12)) + D(c00026(g)) + D(T13) +
                       D(T14))) *
               D(SHR_VLANDgl(g, l)) * D(C00165(g, l));
    }

private:
    // C++ initializes members in the order of their declaration, not in that of the initializer
    // list. The alternating vec and mat groups therefore keep the coefficients fetched by
    // ascending number, as the constructor lists them.
    vec ISIRRI;
    mat SHR_LinLWgl, SHR_WinLWgl, SHR_WWinWgl, SHR_WKinWgl, SHR_VLANDgl, c00025;
    vec c00026, c00027;
    mat SHR_SinSGgl, SHR_GinSGgl;
    vec c00040, C00156, C00157;
    mat C00158, C00159, C00160, C00161, C00162, C00163, C00165;
};

// X of C00171 without c00028(g), the X of C00172.
class terms_s00165 {
public:
    // C00170 is the last of these operands to be computed, so s00164 has to run before an instance
    // is used. C00164 is not read here, although C00170 depends on it.
    terms_s00165(formula_state& f, std::int64_t n6)
        : ISIRRI(f, 2), SHR_LANDgl(f, 15, n6), SHR_WATSGgl(f, 17, n6), SHR_WEQPTgl(f, 18, n6),
          SHR_LinLWgl(f, 19, n6), SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6), SHR_WKinWgl(f, 22, n6),
          SHR_QLANDgl(f, 23, n6), c00025(f, 25, n6), c00026(f, 26), c00027(f, 27), SHR_SinSGgl(f, 36, n6),
          SHR_GinSGgl(f, 37, n6), c00040(f, 40), C00156(f, 156), C00157(f, 157), C00158(f, 158, n6),
          C00159(f, 159, n6), C00160(f, 160, n6), C00161(f, 161, n6), C00162(f, 162, n6), C00163(f, 163, n6),
          C00165(f, 165, n6), C00170(f, 170, n6) {}

    // Where ISIRRI(l) is 0 and the operands are finite, T4, T12, T21, T28 and T29 are zero and T30
    // is -1. What remains is -(c00026 + T6) SHR_LANDgl SHR_QLANDgl C00165 C00165 C00170, a handy
    // check when the expression is edited.
    double x(std::int64_t g, std::int64_t l) const {
        const float T1 = c00025(g, l) - c00026(g);
        const float T2 = T1 * SHR_WinLWgl(g, l) * C00158(g, l);
        const float T3 = C00156(g) * SHR_WKinWgl(g, l) * C00157(g) * ISIRRI(l);
        // The product equals T3 (c00026 - c00025) but is formed as two products and a difference.
        // Factoring it would save a multiplication and could change the last bit.
        const float T4 = c00026(g) * T3 - T3 * c00025(g, l);
        const float T5 = T2 * T4 * SHR_LinLWgl(g, l);
        const float T6 = T1 * SHR_LinLWgl(g, l);
        const float T7 = c00026(g) * ISIRRI(l);
        const float T8 = c00025(g, l) * ISIRRI(l) - T7;
        const float T9 = (SHR_WinLWgl(g, l) * T8 - c00027(g) + T7) * C00158(g, l);
        const float T10 = T9 * T4 * SHR_LinLWgl(g, l);
        const float T11 = T8 * SHR_LinLWgl(g, l);
        // This sum stays in double because it is used twice in the result, once times T17 and once
        // times the share terms. Storing it as a float would add a rounding that the result does
        // not have now.
        const double T12 = D(T10) + D(T11);
        const float T13 = SHR_WWinWgl(g, l) * T2;
        const float T14 = T13 * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l);
        const float T15 = (c00040(g) * T14 * SHR_GinSGgl(g, l) * C00160(g, l) -
                           T13 * SHR_GinSGgl(g, l) * C00160(g, l)) *
                          C00162(g, l);
        const float T16 = c00040(g) * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l) - 1.0F;
        // T17 multiplies T12 in the first factor and T29 in the last one. It does not depend on
        // ISIRRI(l) directly, only through C00158, C00162 and C00163.
        const double T17 = (D(T14) + D(T15) * D(T16)) * D(C00163(g, l));
        const float T18 = C00157(g) * SHR_WEQPTgl(g, l);
        const float T19 = ISIRRI(l) * T18;
        const float T20 = c00026(g) * T19;
        const float T21 = T20 - c00025(g, l) * T19;
        // This bracket is the counterpart of T9 for SHR_WEQPTgl: T18, T20 and T21 take the places
        // of 1, T7 and T8, with the opposite sign. Both are closed by the same C00158.
        const float T22 = C00158(g, l) * (SHR_WinLWgl(g, l) * T21 + T18 * c00027(g) - T20);
        const float T23 = SHR_WWinWgl(g, l) * T22;
        const float T24 = SHR_SinSGgl(g, l) * T23 * C00159(g, l) * C00161(g, l);
        const float T25 = c00040(g) * T24;
        const float T26 = SHR_GinSGgl(g, l) * T23 * C00160(g, l);
        const float T27 = T24 - SHR_WATSGgl(g, l);
        const float T28 = T21 * SHR_LinLWgl(g, l);
        const float T29 = T9 * SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l) - ISIRRI(l);
        const float T30 = ISIRRI(l) * (SHR_WKinWgl(g, l) * T2 * C00156(g) * C00157(g)) - 1.0F;
        const float T31 = SHR_QLANDgl(g, l) * C00165(g, l);
        // The first factor adds up contributions weighted by SHR_LANDgl, the SHR_WATSGgl chain and
        // SHR_WEQPTgl; the second holds T31, and so SHR_QLANDgl C00165, times C00170. C00165 thus
        // enters twice: once inside T31 and once as the closing factor.
        return ((D(T5) + (D(T6) + (T12 * T17 + D(c00026(g))))) * D(SHR_LANDgl(g, l)) +
                ((D(SHR_GinSGgl(g, l)) * D(T25) * D(C00160(g, l)) - D(T26)) * D(C00162(g, l)) * D(T16) + D(T27)) *
                    D(C00163(g, l)) * T12 +
                D(T28) + D(T22) * D(T4) * D(SHR_LinLWgl(g, l))) *
               ((D(T29) * T17 + D(T30)) * D(T31) * D(C00170(g, l))) * D(C00165(g, l));
    }

private:
    vec ISIRRI;
    mat SHR_LANDgl, SHR_WATSGgl, SHR_WEQPTgl, SHR_LinLWgl, SHR_WinLWgl, SHR_WWinWgl, SHR_WKinWgl, SHR_QLANDgl,
        c00025;
    vec c00026, c00027;
    mat SHR_SinSGgl, SHR_GinSGgl;
    vec c00040, C00156, C00157;
    mat C00158, C00159, C00160, C00161, C00162, C00163, C00165, C00170;
};

// X of C00173 without c00028(g), the X of C00174.
class terms_s00167 {
public:
    // SHR_VLANDgl is fetched here where terms_s00165 fetches SHR_QLANDgl; the other operands are
    // the same. C00170 must already have been computed.
    terms_s00167(formula_state& f, std::int64_t n6)
        : ISIRRI(f, 2), SHR_LANDgl(f, 15, n6), SHR_WATSGgl(f, 17, n6), SHR_WEQPTgl(f, 18, n6),
          SHR_LinLWgl(f, 19, n6), SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6), SHR_WKinWgl(f, 22, n6),
          SHR_VLANDgl(f, 24, n6), c00025(f, 25, n6), c00026(f, 26), c00027(f, 27), SHR_SinSGgl(f, 36, n6),
          SHR_GinSGgl(f, 37, n6), c00040(f, 40), C00156(f, 156), C00157(f, 157), C00158(f, 158, n6),
          C00159(f, 159, n6), C00160(f, 160, n6), C00161(f, 161, n6), C00162(f, 162, n6), C00163(f, 163, n6),
          C00165(f, 165, n6), C00170(f, 170, n6) {}

    // The value has the shape of the X of C00171, but its factor SHR_QLANDgl C00165 is replaced by
    // SHR_VLANDgl (1 + (1 - T28) C00165). The local names do not correspond between the two
    // classes: T28 here is an intermediate double, while there it is a single-precision product.
    double x(std::int64_t g, std::int64_t l) const {
        const float T1 = SHR_WEQPTgl(g, l) * C00157(g);
        const float T2 = ISIRRI(l) * T1;
        const float T3 = T2 * c00026(g);
        const float T4 = T3 - T2 * c00025(g, l);
        const float T5 = C00158(g, l) * (T1 * c00027(g) + SHR_WinLWgl(g, l) * T4 - T3);
        const float T6 = SHR_WWinWgl(g, l) * T5;
        const float T7 = SHR_SinSGgl(g, l) * T6 * C00159(g, l) * C00161(g, l);
        const float T8 = c00040(g) * T7;
        const float T9 = SHR_GinSGgl(g, l) * T6 * C00160(g, l);
        const float T10 = SHR_SinSGgl(g, l) * c00040(g) * C00159(g, l) * C00161(g, l) - 1.0F;
        const float T11 = T7 - SHR_WATSGgl(g, l);
        const float T12 = ISIRRI(l) * c00026(g);
        const float T13 = c00025(g, l) * ISIRRI(l) - T12;
        const float T14 = (SHR_WinLWgl(g, l) * T13 - c00027(g) + T12) * C00158(g, l);
        const float T15 = SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l);
        const float T16 = T15 * c00026(g) - T15 * c00025(g, l);
        const float T17 = T14 * T16 * SHR_LinLWgl(g, l);
        const float T18 = T13 * SHR_LinLWgl(g, l);
        // T19 carries the part that depends on ISIRRI(l); with ISIRRI(l) = 0 and finite operands
        // both T17 and T18 are zero, so T26 drops out of T28 and the SHR_WATSGgl bracket drops out
        // of the result.
        const double T19 = D(T17) + D(T18);
        const float T20 = c00025(g, l) - c00026(g);
        const float T21 = T20 * SHR_LinLWgl(g, l);
        const float T22 = T20 * SHR_WinLWgl(g, l) * C00158(g, l);
        const float T23 = SHR_WWinWgl(g, l) * T22;
        const float T24 = SHR_SinSGgl(g, l) * T23 * C00159(g, l) * C00161(g, l);
        const float T25 = (c00040(g) * T24 * SHR_GinSGgl(g, l) * C00160(g, l) -
                           T23 * SHR_GinSGgl(g, l) * C00160(g, l)) *
                          C00162(g, l);
        const double T26 = (D(T25) * D(T10) + D(T24)) * D(C00163(g, l));
        const float T27 = T22 * T16 * SHR_LinLWgl(g, l);
        // This is the quantity that s00159 subtracts from c00028 to get the denominator of C00165.
        // With ISIRRI(l) = 0, c00026 = 0.25 and T21 = 0.125 it is 0.375.
        const double T28 = D(T21) + (T26 * T19 + D(c00026(g))) + D(T27);
        const float T29 = T4 * SHR_LinLWgl(g, l);
        const float T30 = SHR_WKinWgl(g, l) * T14 * C00156(g) * C00157(g) * ISIRRI(l) - ISIRRI(l);
        const float T31 = T22 * SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l) - 1.0F;
        // T30 and T31 are kept apart because only T30 is multiplied by T26. With ISIRRI(l) = 0 and
        // finite operands, T30 is 0 and T31 is -1, so T32 is -1.
        const double T32 = D(T30) * T26 + D(T31);
        // The product (1 - T28) SHR_VLANDgl C00165 is the term that terms_s00162 sums into C00169.
        // A change to that expression has to be carried over to this place and to T28 and T42.
        return D(C00165(g, l)) *
               ((((D(SHR_GinSGgl(g, l)) * D(T8) * D(C00160(g, l)) - D(T9)) * D(C00162(g, l)) * D(T10) + D(T11)) *
                     D(C00163(g, l)) * T19 +
                 D(SHR_LANDgl(g, l)) * T28 + D(T29) + D(SHR_LinLWgl(g, l)) * (D(T16) * D(T5))) *
                ((T32 * D(SHR_VLANDgl(g, l)) +
                  (1.0 - T28) * D(SHR_VLANDgl(g, l)) * D(C00165(g, l)) * T32) *
                 D(C00170(g, l))));
    }

private:
    vec ISIRRI;
    mat SHR_LANDgl, SHR_WATSGgl, SHR_WEQPTgl, SHR_LinLWgl, SHR_WinLWgl, SHR_WWinWgl, SHR_WKinWgl, SHR_VLANDgl,
        c00025;
    vec c00026, c00027;
    mat SHR_SinSGgl, SHR_GinSGgl;
    vec c00040, C00156, C00157;
    mat C00158, C00159, C00160, C00161, C00162, C00163, C00165, C00170;
};

// The operands that the X of C00176 and that of C00178 read, in the order
// they are fetched.
struct land_operands {
    // C00175 is among the operands, so an object of this type is of use only after s00169. Both
    // derived classes inherit privately: they read the arrays by name, while their users see just
    // the constructor and x.
    land_operands(formula_state& f, std::int64_t n6)
        : ISIRRI(f, 2), SHR_LANDgl(f, 15, n6), SHR_NLANDgl(f, 16, n6), SHR_WATSGgl(f, 17, n6),
          SHR_WEQPTgl(f, 18, n6), SHR_LinLWgl(f, 19, n6), SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6),
          SHR_WKinWgl(f, 22, n6), SHR_QLANDgl(f, 23, n6), c00025(f, 25, n6), c00026(f, 26), c00027(f, 27),
          SHR_SinSGgl(f, 36, n6), SHR_GinSGgl(f, 37, n6), c00040(f, 40), C00156(f, 156), C00157(f, 157),
          C00158(f, 158, n6), C00159(f, 159, n6), C00160(f, 160, n6), C00161(f, 161, n6), C00162(f, 162, n6),
          C00163(f, 163, n6), C00164(f, 164, n6), C00165(f, 165, n6), C00170(f, 170, n6), C00175(f, 175, n6) {}

    vec ISIRRI;
    mat SHR_LANDgl, SHR_NLANDgl, SHR_WATSGgl, SHR_WEQPTgl, SHR_LinLWgl, SHR_WinLWgl, SHR_WWinWgl, SHR_WKinWgl,
        SHR_QLANDgl, c00025;
    vec c00026, c00027;
    mat SHR_SinSGgl, SHR_GinSGgl;
    vec c00040, C00156, C00157;
    mat C00158, C00159, C00160, C00161, C00162, C00163, C00164, C00165, C00170, C00175;

    // The equipment terms of both X: WEQPT C00157, IS times it, c00026 and
    // c00025 times that, and their difference (T3 to T7 of C00176's X).
    struct equipment {
        // The field order is a contract. Both classes unpack the struct by position, and
        // terms_s00172 calls the same five values T5 to T9. Swapping two fields would still
        // compile, because they have one type.
        float T3, T4, T5, T6, T7;
    };
    // With SHR_WEQPTgl = 0.5, C00157 = -1, ISIRRI = 1, c00026 = 0.25 and c00025 = 0.5, T3 and T4
    // are -0.5, T5 is -0.125, T6 is -0.25 and T7 is 0.125. If ISIRRI(l) is 0, only T3 can differ
    // from zero.
    equipment equipment_at(std::int64_t g, std::int64_t l) const {
        equipment e{};
        e.T3 = SHR_WEQPTgl(g, l) * C00157(g);
        e.T4 = ISIRRI(l) * e.T3;
        e.T5 = c00026(g) * e.T4;
        e.T6 = e.T4 * c00025(g, l);
        e.T7 = e.T5 - e.T6;
        return e;
    }

    // The other terms that both X form alike, numbered as in C00176's X;
    // T2 (the capital gap) and T8 (the water share) are each X's own.
    struct common {
        // These fields are also unpacked by position, into names that differ per class: T9 here is
        // T33 in terms_s00172, and T39 is T38. A field added, removed or moved must be matched in
        // both binding lists; a mere reordering gives no compile error.
        float T9, T10, T11, T12, T13;
        // T16, T23, T29 and T39 are double because they are sums of widened terms that feed
        // further double products. The bindings take their types from the fields, so declaring one
        // as float would round it for both formulas.
        double T16;
        float T21;
        double T23;
        float T24, T25;
        double T29;
        float T30, T31, T35, T36, T37, T38;
        double T39;
        float T41, T42;
    };
    // The caller passes its own values for T2, T7 and T8, and since they are all floats the
    // compiler cannot catch a swap. terms_s00172 passes T4, T9 and T10, which hold the same
    // quantities under its own numbering.
    common common_at(std::int64_t g, std::int64_t l, float T2, float T7, float T8) const {
        common t{};
        t.T9 = T7 * SHR_LinLWgl(g, l);
        t.T10 = c00025(g, l) * ISIRRI(l);
        t.T11 = c00026(g) * ISIRRI(l);
        t.T12 = t.T10 - t.T11;
        // Where ISIRRI(l) is 0, T11 and T12 are zero and T13 becomes -c00027 C00158, so it does
        // not vanish. T16 does, because T2 and T12 are zero there.
        t.T13 = (SHR_WinLWgl(g, l) * t.T12 - c00027(g) + t.T11) * C00158(g, l);
        const float T14 = t.T13 * T2 * SHR_LinLWgl(g, l);
        const float T15 = t.T12 * SHR_LinLWgl(g, l);
        t.T16 = D(T14) + D(T15);
        const float T17 = SHR_WWinWgl(g, l) * T8;
        const float T18 = SHR_SinSGgl(g, l) * T17 * C00159(g, l) * C00161(g, l);
        const float T19 = c00040(g) * T18;
        const float T20 = T17 * SHR_GinSGgl(g, l) * C00160(g, l);
        // T21 is used twice, in T23 and in T29, and stands for the same combination that s00157
        // forms as its T6. Its value has to agree with the one inside C00163, which was derived
        // from it.
        t.T21 = c00040(g) * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l) - 1.0F;
        const float T22 = T18 - SHR_WATSGgl(g, l);
        // T17, built from T8, runs through the SHR_SinSGgl and SHR_GinSGgl branches, and
        // SHR_WATSGgl is taken off in T22. C00163 then scales the whole bracket; it is written in
        // front, which does not change a two-operand product.
        t.T23 = D(C00163(g, l)) *
                ((D(SHR_GinSGgl(g, l)) * D(T19) * D(C00160(g, l)) - D(T20)) * D(C00162(g, l)) * D(t.T21) + D(T22));
        t.T24 = c00025(g, l) - c00026(g);
        t.T25 = t.T24 * SHR_WinLWgl(g, l) * C00158(g, l);
        const float T26 = SHR_WWinWgl(g, l) * t.T25;
        const float T27 = T26 * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l);
        const float T28 =
            (c00040(g) * T27 * SHR_GinSGgl(g, l) * C00160(g, l) - T26 * SHR_GinSGgl(g, l) * C00160(g, l)) *
            C00162(g, l);
        // T27 and T28 repeat the chain of T18 to T20 with T25 in place of T8, and with nothing
        // subtracted for SHR_WATSGgl.
        t.T29 = (D(T27) + D(T28) * D(t.T21)) * D(C00163(g, l));
        t.T30 = t.T24 * SHR_LinLWgl(g, l);
        t.T31 = t.T25 * T2 * SHR_LinLWgl(g, l);
        t.T35 = C00156(g) * (SHR_WKinWgl(g, l) * t.T25) * C00157(g) * ISIRRI(l);
        // T36 is c00025 times T41, and T38 is c00025 times T42, in exact arithmetic. With T35 =
        // 0.25 and c00025 = 0.5, T36 is 0.125 - 0.5 = -0.375, and T41 is -0.75. They are computed
        // separately, so deriving one from the other could alter the rounding.
        t.T36 = t.T35 * c00025(g, l) - c00025(g, l);
        t.T37 = C00156(g) * (SHR_WKinWgl(g, l) * t.T13) * C00157(g) * ISIRRI(l);
        t.T38 = t.T37 * c00025(g, l) - t.T10;
        // It follows that T39 equals c00025 (T41 + T42 T29) apart from rounding. With ISIRRI(l) =
        // 0 and finite operands it is simply -c00025.
        t.T39 = D(t.T36) + D(t.T38) * t.T29;
        t.T41 = t.T35 - 1.0F;
        t.T42 = t.T37 - ISIRRI(l);
        return t;
    }
};

// X of C00176 without c00028(g), the X of C00177.
class terms_s00170 : land_operands {
public:
    terms_s00170(formula_state& f, std::int64_t n6) : land_operands(f, n6) {}

    // Apart from rounding, this value is -C00165 C00170 T32 times the X of terms_s00172 at the
    // same (g,l). The two expressions must therefore be changed together.
    double x(std::int64_t g, std::int64_t l) const {
        const float T1 = C00156(g) * SHR_WKinWgl(g, l) * C00157(g) * ISIRRI(l);
        const float T2 = c00026(g) * T1 - T1 * c00025(g, l);
        const auto [T3, T4, T5, T6, T7] = equipment_at(g, l);
        const float T8 = (SHR_WinLWgl(g, l) * T7 + T3 * c00027(g) - T5) * C00158(g, l);
        // The names follow the field order of common, not a gapless numbering. T14, T15, T17 to
        // T20, T22 and T26 to T28 stay inside common_at and are not available here.
        const auto [T9, T10, T11, T12, T13, T16, T21, T23, T24, T25, T29, T30, T31, T35, T36, T37, T38, T39, T41,
                    T42] = common_at(g, l, T2, T7, T8);
        // T32 gathers what multiplies C00165 in the bracket below and is used a second time as an
        // outer factor. The inner parentheses fix the order of the double additions.
        const double T32 = D(SHR_LinLWgl(g, l)) * (D(T2) * D(T8)) +
                           (D(T9) + (T16 * T23 + (T29 * T16 + D(c00026(g)) + D(T30) + D(T31)) * D(SHR_LANDgl(g, l))));
        const float T33 = SHR_NLANDgl(g, l) * c00025(g, l);
        // C00164 is 1 / (c00025 + c00030), so T34 - T33 equals -SHR_NLANDgl c00025 c00030 /
        // (c00025 + c00030). With 0.5 and 1.5, C00164 is 0.5 and the difference is (0.125 - 0.5)
        // SHR_NLANDgl = -0.375 SHR_NLANDgl.
        const float T34 = T33 * C00164(g, l) * c00025(g, l);
        const float T40 = C00156(g) * (SHR_WKinWgl(g, l) * T8) * C00157(g) * ISIRRI(l) * c00025(g, l);
        const float T43 = C00165(g, l) * SHR_QLANDgl(g, l);
        // The minus sign sits inside the product, and s00170 and s00171 add the result to their
        // base. Moving the sign out would require changing the subtract argument of both calls as
        // well.
        return D(C00165(g, l)) *
               (T32 * (-(D(C00170(g, l)) *
                         (((D(T34) - T32 * D(C00165(g, l)) * T39 +
                            (T23 * D(T38) + (D(SHR_LANDgl(g, l)) * T39 + D(T6) - D(T33) + D(T40)))) *
                               ((D(T41) + T29 * D(T42)) * D(T43) * D(C00170(g, l))) +
                           T39 * D(T43)) *
                          D(C00175(g, l))))));
    }
};

// X of C00178 without c00050(c00041(g)), the X of C00179.
class terms_s00172 : land_operands {
public:
    terms_s00172(formula_state& f, std::int64_t n6) : land_operands(f, n6) {}

    // The bracket that ends with T39 is the one that s00169 multiplies by C00170 in the
    // denominator of C00175. Here it is multiplied by T42, C00170 and the factor in T40 and T41,
    // and the whole is closed by C00175.
    double x(std::int64_t g, std::int64_t l) const {
        const float T1 = SHR_NLANDgl(g, l) * c00025(g, l);
        const float T2 = C00164(g, l) * T1 * c00025(g, l);
        const float T3 = C00157(g) * (C00156(g) * SHR_WKinWgl(g, l)) * ISIRRI(l);
        const float T4 = c00026(g) * T3 - T3 * c00025(g, l);
        // The right-hand fields are T3 to T7; here T5 is the product of SHR_WEQPTgl and C00157, T8
        // is that product times ISIRRI and c00025, and T9 is the difference.
        const auto [T5, T6, T7, T8, T9] = equipment_at(g, l);
        const float T10 = (T5 * c00027(g) + SHR_WinLWgl(g, l) * T9 - T7) * C00158(g, l);
        // The common terms, named as this X numbers them.
        const auto [T33, T11, T12, T13, T14, T17, T22, T24, T25, T26, T30, T31, T32, T34, T35, T36, T37, T38, T40,
                    T41] = common_at(g, l, T4, T9, T10);
        // The parentheses keep c00025 as the last factor of the chain. Removing them would
        // multiply c00025 by T10 first and could change the rounded value.
        const float T39 = c00025(g, l) * (T10 * SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l));
        const float T42 = SHR_QLANDgl(g, l) * C00165(g, l);
        // With the operands finite and ISIRRI(l) = 0, T38 is -c00025, T40 is -1 and T41 is 0. T42
        // then enters the first product with a factor of -1 and the last one with -c00025.
        return ((D(T2) -
                 (D(T4) * D(T10) * D(SHR_LinLWgl(g, l)) +
                  (T17 * T24 + (T30 * T17 + D(c00026(g)) + D(T31) + D(T32)) * D(SHR_LANDgl(g, l)) + D(T33))) *
                     D(C00165(g, l)) * T38 +
                 (T24 * D(T37) + (D(SHR_LANDgl(g, l)) * T38 + D(T8) - D(T1) + D(T39)))) *
                    ((D(T40) + D(T41) * T30) * D(T42) * D(C00170(g, l))) +
                T38 * D(T42)) *
               D(C00175(g, l));
    }
};

}  // namespace

// ---- C = -1 / DEN formulas and sums of the first part of the group -------

// result(g) = base(g) + acc, acc adding (or, with `subtract`, losing) the X
// of Terms at (g, l) over l, times c00028(g) when `weighted`: the pairs of
// formulas that share their X.
template <class Terms>
void base_plus_sum(formula_state& f, std::int32_t base, std::int32_t result, bool subtract, bool weighted) {
    // The terms object is built before the result is written, and base has to be computed already:
    // for C00171 the base C00166 comes from s00160. The caller chooses the numbers, so a wrong
    // base compiles and fails only in the values.
    const Terms terms(f, f.size(kCells));
    std::optional<vec> c00028;
    // c00028 is fetched only for the weighted formula of a pair, which keeps the other one from
    // reading an array that it does not use.
    if (weighted) c00028.emplace(f, 28);
    const vec B(f, base);
    vec C(f, result);
    // With a base of 1, weighted terms of 0.25 and 0.125 and subtract set, acc is -0.375 and the
    // stored result is 0.625. The weight is applied to each term before it is added, not once to
    // the finished sum.
    sum_over_l(
        f, C, subtract,
        [&](std::int64_t g, std::int64_t l) { return weighted ? terms.x(g, l) * D((*c00028)(g)) : terms.x(g, l); },
        [&](std::int64_t g, double acc) { return D(B(g)) + acc; });
}

// C00156(g) = -1 / DEN, DEN = -c00031(c00001(g)).
void s00150(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const vec c00031(f, 31);
    vec C00156(f, 156);
    // The mapping is fetched once, before the loop looks it up for each g. Its values serve as
    // 1-based positions in c00031, so several cells can share one entry.
    f.fetch_mapping(1);
    f.cells(n6, [&](std::int64_t g) {
        // The two minus signs cancel, so the result is the reciprocal: c00031 = 4 gives DEN = -4
        // and C00156 = 0.25.
        const float DEN = -c00031(f.mapped(1, g, 1));
        C00156.at(g) = minus_one_over(f, D(DEN), g);
    });
}

// C00157(g) = -1 / DEN, DEN = c00027(g) C00156(g) + 1.
void s00151(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const vec c00027(f, 27), C00156(f, 156);
    vec C00157(f, 157);
    f.cells(n6, [&](std::int64_t g) {
        // With c00027 = 4 and C00156 = 0.25, DEN is 2 and C00157 is -0.5. DEN is zero when the
        // product is exactly -1 after rounding.
        const float DEN = c00027(g) * C00156(g) + 1.0F;
        C00157.at(g) = minus_one_over(f, D(DEN), g);
    });
}

// C00158(g,l) = -1 / DEN.
void s00152(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const vec ISIRRI(f, 2), c00026(f, 26), c00027(f, 27), C00156(f, 156), C00157(f, 157);
    const mat SHR_WinLWgl(f, 20, n6), SHR_WKinWgl(f, 22, n6), c00025(f, 25, n6);
    mat C00158(f, 158, n6);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        const float T1 = SHR_WKinWgl(g, l) * C00156(g) * C00157(g);
        const float T2 = T1 * ISIRRI(l);
        const float T3 = c00026(g) * T2;
        // The expression is evaluated from the left, so T3 is subtracted last, after the 1 has
        // been added. If ISIRRI(l) is 0, DEN is T1 c00027 + 1: with SHR_WKinWgl = 0.5, C00156 =
        // 0.25, C00157 = -0.5 and c00027 = 4, T1 is -0.0625, DEN is 0.75 and C00158 is about
        // -1.333.
        const float DEN = T1 * c00027(g) + SHR_WinLWgl(g, l) * (T3 - T2 * c00025(g, l)) + 1.0F - T3;
        C00158.at(g, l) = minus_one_over(f, D(DEN), g, l);
    });
}

// C00159(g,l) = -1 / DEN, DEN = -c00038(g,l); C00160 likewise from c00039.
void s00153(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const mat c00038(f, 38, n6);
    mat C00159(f, 159, n6);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        // As in s00150 the signs cancel: c00038 = 2 gives C00159 = 0.5. C00159 is needed by s00155
        // right away.
        const float DEN = -c00038(g, l);
        C00159.at(g, l) = minus_one_over(f, D(DEN), g, l);
    });
}

// Stores the reciprocal of c00039, so 0.5 gives 2. It does not depend on C00156 to C00159, but has
// to run before s00156, the first formula that reads C00160.
void s00154(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const mat c00039(f, 39, n6);
    mat C00160(f, 160, n6);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        const float DEN = -c00039(g, l);
        C00160.at(g, l) = minus_one_over(f, D(DEN), g, l);
    });
}

// C00161(g,l) = -1 / DEN, DEN = (1 - SHR_SinSGgl) c00040 C00159 + 1.
void s00155(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const mat SHR_SinSGgl(f, 36, n6), C00159(f, 159, n6);
    const vec c00040(f, 40);
    mat C00161(f, 161, n6);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        // With SHR_SinSGgl = 0.75, c00040 = 2 and C00159 = 0.5, DEN is 0.25 * 2 * 0.5 + 1 = 1.25
        // and C00161 is -0.8. A share of exactly 1 gives DEN = 1 and so C00161 = -1, whatever
        // finite values the other two have.
        const float DEN = (1.0F - SHR_SinSGgl(g, l)) * c00040(g) * C00159(g, l) + 1.0F;
        C00161.at(g, l) = minus_one_over(f, D(DEN), g, l);
    });
}

// C00162(g,l) = -1 / DEN.
void s00156(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const mat SHR_SinSGgl(f, 36, n6), SHR_GinSGgl(f, 37, n6), C00159(f, 159, n6), C00160(f, 160, n6),
        C00161(f, 161, n6);
    const vec c00040(f, 40);
    mat C00162(f, 162, n6);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        // c00040 occurs twice in the long product on purpose of the formula: once before C00161
        // and once for the SHR_GinSGgl step. With the numbers of s00155, SHR_GinSGgl = 0.25 and
        // C00160 = 2, DEN is 3 + (-0.6 + 1) = 3.4 and C00162 is about -0.294.
        const float DEN = C00160(g, l) * (c00040(g) * (1.0F - SHR_GinSGgl(g, l))) +
                          (SHR_SinSGgl(g, l) * c00040(g) * C00159(g, l) * C00161(g, l) * c00040(g) *
                               SHR_GinSGgl(g, l) * C00160(g, l) +
                           1.0F);
        C00162.at(g, l) = minus_one_over(f, D(DEN), g, l);
    });
}

// C00163(g,l) = -1 / DEN, DEN in double from single terms.
void s00157(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const vec ISIRRI(f, 2), c00026(f, 26), c00027(f, 27), c00040(f, 40);
    const mat SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6), c00025(f, 25, n6), SHR_SinSGgl(f, 36, n6),
        SHR_GinSGgl(f, 37, n6), C00158(f, 158, n6), C00159(f, 159, n6), C00160(f, 160, n6), C00161(f, 161, n6),
        C00162(f, 162, n6);
    mat C00163(f, 163, n6);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        const float T1 = ISIRRI(l) * c00026(g);
        // The product with C00158 and SHR_WWinWgl is formed before it is taken from the first
        // c00027. With ISIRRI(l) = 0, T2 is c00027 (1 + C00158 SHR_WWinWgl); c00027 = 4, C00158 =
        // -1.25 and SHR_WWinWgl = 0.5 give 1.5.
        const float T2 = c00027(g) - (T1 + ((c00025(g, l) * ISIRRI(l) - T1) * SHR_WinLWgl(g, l) - c00027(g))) *
                                         C00158(g, l) * SHR_WWinWgl(g, l);
        const float T3 = T2 * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l);
        const float T4 = -(T3 * c00040(g) * SHR_GinSGgl(g, l) * C00160(g, l));
        const float T5 = C00160(g, l) * (SHR_GinSGgl(g, l) * T2);
        // The nesting groups the factors as c00040 SHR_SinSGgl, then C00159, then C00161, the same
        // grouping as in the later formulas. Swapping two operands of one product keeps its
        // rounded value; removing the parentheses would regroup the factors and might not.
        const float T6 = C00161(g, l) * (C00159(g, l) * (c00040(g) * SHR_SinSGgl(g, l))) - 1.0F;
        // DEN is already double here and is passed on without D(). T4 carries its own minus sign,
        // which is why it is added to T5.
        const double DEN = (D(T4) + D(T5)) * D(C00162(g, l)) * D(T6) - D(T3) + 1.0;
        C00163.at(g, l) = minus_one_over(f, DEN, g, l);
    });
}

// C00164(g,l) = -1 / DEN, DEN = -c00025(g,l) - c00030(g,l).
void s00158(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const mat c00025(f, 25, n6), c00030(f, 30, n6);
    mat C00164(f, 164, n6);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        // The result is 1 / (c00025 + c00030): 0.5 and 1.5 give DEN = -2 and C00164 = 0.5. The sum
        // of the two must not be zero, or the error path of the division applies.
        const float DEN = -c00025(g, l) - c00030(g, l);
        C00164.at(g, l) = minus_one_over(f, D(DEN), g, l);
    });
}

// C00165(g,l) = -1 / DEN, DEN in double from single terms.
void s00159(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const vec ISIRRI(f, 2), c00026(f, 26), c00027(f, 27), c00028(f, 28), c00040(f, 40), C00156(f, 156),
        C00157(f, 157);
    const mat SHR_LinLWgl(f, 19, n6), SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6), SHR_WKinWgl(f, 22, n6),
        c00025(f, 25, n6), SHR_SinSGgl(f, 36, n6), SHR_GinSGgl(f, 37, n6), C00158(f, 158, n6), C00159(f, 159, n6),
        C00160(f, 160, n6), C00161(f, 161, n6), C00162(f, 162, n6), C00163(f, 163, n6);
    mat C00165(f, 165, n6);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        const float T1 = c00025(g, l) - c00026(g);
        const float T2 = T1 * SHR_WinLWgl(g, l) * C00158(g, l);
        const float T3 = SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l);
        const float T4 = c00026(g) * T3 - T3 * c00025(g, l);
        const float T5 = SHR_LinLWgl(g, l) * (T2 * T4);
        const float T6 = c00026(g) * ISIRRI(l);
        const float T7 = c00025(g, l) * ISIRRI(l) - T6;
        const float T8 = T7 * SHR_LinLWgl(g, l);
        const float T9 = (SHR_WinLWgl(g, l) * T7 - c00027(g) + T6) * C00158(g, l) * T4 * SHR_LinLWgl(g, l);
        const float T10 = SHR_WWinWgl(g, l) * T2;
        const float T11 = T10 * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l);
        const float T12 = (c00040(g) * T11 * SHR_GinSGgl(g, l) * C00160(g, l) -
                           T10 * SHR_GinSGgl(g, l) * C00160(g, l)) *
                          C00162(g, l);
        const float T13 = SHR_SinSGgl(g, l) * c00040(g) * C00159(g, l) * C00161(g, l) - 1.0F;
        const float T14 = T1 * SHR_LinLWgl(g, l);
        // The bracket is the quantity that terms_s00167 later calls T28, so C00165 is 1 / (T28 -
        // c00028) apart from rounding. With ISIRRI(l) = 0, c00026 = 0.25, T14 = 0.125 and c00028 =
        // 2.375, DEN is 2 and C00165 is -0.5.
        const double DEN =
            D(c00028(g)) - (D(T5) + ((D(T8) + D(T9)) * ((D(T12) * D(T13) + D(T11)) * D(C00163(g, l))) +
                                     D(c00026(g)) + D(T14)));
        C00165.at(g, l) = minus_one_over(f, DEN, g, l);
    });
}

// C00166(g) = 1 - acc, acc = acc - SHR_QLANDgl C00165 c00028 over l.
void s00160(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const mat SHR_QLANDgl(f, 23, n6), C00165(f, 165, n6);
    const vec c00028(f, 28);
    vec C00166(f, 166);
    // The sum is built with negative sign and then taken from 1, so the result is 1 plus the sum
    // of X. For X = -0.25 and -0.125, acc is 0.375 and C00166 is 0.625.
    sum_over_l(
        f, C00166, /*subtract=*/true,
        [&](std::int64_t g, std::int64_t l) {
            // Unlike the terms classes, this whole product is formed in single precision and
            // widened afterwards, so c00028 is multiplied before the widening.
            const float X = SHR_QLANDgl(g, l) * C00165(g, l) * c00028(g);
            return D(X);
        },
        [](std::int64_t, double acc) { return 1.0 - acc; });
}

// C00167(g) = -acc, with acc rounded to single before it is negated in single.
void s00161(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const mat SHR_QLANDgl(f, 23, n6), C00165(f, 165, n6);
    vec C00167(f, 167);
    f.cells(n6, [&](std::int64_t g) {
        // The loop is written out here because the negation comes after the rounding, whereas
        // sum_over_l rounds last.
        double acc = 0.0;
        for (std::int64_t l = 1; l <= n7; ++l) {
            const float X = SHR_QLANDgl(g, l) * C00165(g, l);
            acc = acc - D(X);
        }
        // Subtracting and then negating gives the plain sum of X: -0.25 and -0.125 lead to acc =
        // 0.375 and a result of -0.375. If acc is zero, the stored value is a negative zero, which
        // compares equal to 0.
        C00167.at(g) = -formula_state::stored(acc);
    });
}

// C00168(g) = acc, acc = acc + X over l.
void s00162(formula_state& f) {
    const terms_s00162 terms(f, f.size(kCells));
    const vec c00028(f, 28);
    vec C00168(f, 168);
    // The factor c00028(g) is widened and multiplied into each term before the addition. No
    // constant is added, so an empty set 7 gives 0; s00167 later uses the result as its base.
    sum_over_l(
        f, C00168, /*subtract=*/false, [&](std::int64_t g, std::int64_t l) { return terms.x(g, l) * D(c00028(g)); },
        [](std::int64_t, double acc) { return acc; });
}

// C00169(g) = 1 + acc, acc = acc + X over l, X that of C00168 without c00028(g).
void s00163(formula_state& f) {
    const terms_s00162 terms(f, f.size(kCells));
    vec C00169(f, 169);
    // The 1 is added in double to the finished sum. s00168 uses C00169 as its base.
    sum_over_l(
        f, C00169, /*subtract=*/false, [&](std::int64_t g, std::int64_t l) { return terms.x(g, l); },
        [](std::int64_t, double acc) { return 1.0 + acc; });
}

// ---- the large formulas ---------------------------------------------------

// C00170(g,l) = -1 / DEN, DEN in double.
void s00164(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const vec ISIRRI(f, 2), c00026(f, 26), c00027(f, 27), c00040(f, 40), C00156(f, 156), C00157(f, 157);
    const mat SHR_LANDgl(f, 15, n6), SHR_NLANDgl(f, 16, n6), SHR_WATSGgl(f, 17, n6), SHR_WEQPTgl(f, 18, n6),
        SHR_LinLWgl(f, 19, n6), SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6), SHR_WKinWgl(f, 22, n6),
        c00025(f, 25, n6), SHR_SinSGgl(f, 36, n6), SHR_GinSGgl(f, 37, n6), C00158(f, 158, n6), C00159(f, 159, n6),
        C00160(f, 160, n6), C00161(f, 161, n6), C00162(f, 162, n6), C00163(f, 163, n6), C00164(f, 164, n6),
        C00165(f, 165, n6);
    mat C00170(f, 170, n6);
    // With ISIRRI(l) = 0 and finite operands, T14, T25's multiplier T31 and T28 are zero and T15
    // is -1. DEN is then 1 - SHR_LANDgl - SHR_NLANDgl + T26 + SHR_LANDgl (c00026 + T32) C00165.
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        const float T1 = SHR_WEQPTgl(g, l) * C00157(g);
        const float T2 = T1 * ISIRRI(l);
        const float T3 = c00025(g, l) - c00026(g);
        const float T4 = T3 * SHR_WinLWgl(g, l) * C00158(g, l);
        const float T5 = T4 * SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l) - 1.0F;
        const float T6 = T4 * SHR_WWinWgl(g, l);
        const float T7 = C00159(g, l) * (T6 * SHR_SinSGgl(g, l)) * C00161(g, l);
        const float T8 = (c00040(g) * T7 * SHR_GinSGgl(g, l) * C00160(g, l) -
                          T6 * SHR_GinSGgl(g, l) * C00160(g, l)) *
                         C00162(g, l);
        const float T9 = c00040(g) * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l) - 1.0F;
        const double T10 = (D(T7) + D(T8) * D(T9)) * D(C00163(g, l));
        const float T11 = c00026(g) * ISIRRI(l);
        const float T12 = c00025(g, l) * ISIRRI(l) - T11;
        const float T13 = (SHR_WinLWgl(g, l) * T12 - c00027(g) + T11) * C00158(g, l);
        const float T14 = SHR_WKinWgl(g, l) * T13 * C00156(g) * C00157(g) * ISIRRI(l) - ISIRRI(l);
        // The X of C00171 contains this same combination as D(T29) * T17 + D(T30), and that of
        // C00173 has it as T32.
        const double T15 = D(T5) + T10 * D(T14);
        const float T16 = c00026(g) * T2;
        const float T17 = T16 - c00025(g, l) * T2;
        const float T18 = (SHR_WinLWgl(g, l) * T17 + c00027(g) * T1 - T16) * C00158(g, l);
        const float T19 = SHR_WKinWgl(g, l) * T18 * C00156(g) * C00157(g) * ISIRRI(l);
        const float T20 = SHR_WWinWgl(g, l) * T18;
        const float T21 = C00159(g, l) * (SHR_SinSGgl(g, l) * T20) * C00161(g, l);
        const float T22 = c00040(g) * T21;
        const float T23 = SHR_GinSGgl(g, l) * T20 * C00160(g, l);
        const float T24 = T21 - SHR_WATSGgl(g, l);
        const double T25 =
            ((D(SHR_GinSGgl(g, l)) * D(T22) * D(C00160(g, l)) - D(T23)) * D(C00162(g, l)) * D(T9) + D(T24)) *
            D(C00163(g, l));
        // Only one factor c00025 appears here, while the formulas from C00175 on multiply by
        // c00025 twice. With c00025 = 0.5 and C00164 = 0.5, T26 is 0.25 SHR_NLANDgl, and T26 -
        // SHR_NLANDgl is -0.75 SHR_NLANDgl.
        const float T26 = SHR_NLANDgl(g, l) * c00025(g, l) * C00164(g, l);
        const float T27 = C00156(g) * SHR_WKinWgl(g, l) * C00157(g) * ISIRRI(l);
        const float T28 = c00026(g) * T27 - T27 * c00025(g, l);
        const float T29 = T12 * SHR_LinLWgl(g, l);
        const float T30 = T13 * T28 * SHR_LinLWgl(g, l);
        const double T31 = D(T29) + D(T30);
        const float T32 = T3 * SHR_LinLWgl(g, l);
        const float T33 = T4 * T28 * SHR_LinLWgl(g, l);
        const float T34 = T17 * SHR_LinLWgl(g, l);
        // The last bracket is multiplied by C00165 and by T15, then subtracted as a whole. With
        // SHR_LANDgl = 0.5, SHR_NLANDgl = 0.25, T26 = 0.0625, c00026 + T32 = 0.375, C00165 = -0.5
        // and ISIRRI(l) = 0, DEN is 0.3125 - 0.09375 = 0.21875 and C00170 is about -4.571.
        const double DEN =
            D(T2) + (T15 * D(SHR_LANDgl(g, l)) + 1.0) - D(SHR_NLANDgl(g, l)) + D(T19) + D(T14) * T25 + D(T26) -
            (D(SHR_LinLWgl(g, l)) * (D(T28) * D(T18)) +
             (T25 * T31 + D(SHR_LANDgl(g, l)) * (T10 * T31 + D(c00026(g)) + D(T32) + D(T33)) + D(T34))) *
                D(C00165(g, l)) * T15;
        C00170.at(g, l) = minus_one_over(f, DEN, g, l);
    });
}

// C00171(g) = C00166(g) + acc, acc = acc - X over l.
void s00165(formula_state& f) { base_plus_sum<terms_s00165>(f, 166, 171, /*subtract=*/true, /*weighted=*/true); }

// C00172(g) = C00167(g) + acc, acc = acc - X over l, X that of C00171 without
// c00028(g).
void s00166(formula_state& f) { base_plus_sum<terms_s00165>(f, 167, 172, /*subtract=*/true, /*weighted=*/false); }

// C00173(g) = C00168(g) + acc, acc = acc - X over l.
void s00167(formula_state& f) { base_plus_sum<terms_s00167>(f, 168, 173, /*subtract=*/true, /*weighted=*/true); }

// C00174(g) = C00169(g) + acc, acc = acc - X over l, X that of C00173 without
// c00028(g).
void s00168(formula_state& f) { base_plus_sum<terms_s00167>(f, 169, 174, /*subtract=*/true, /*weighted=*/false); }

// C00175(g,l) = -1 / DEN, DEN in double; reads c00050 at the market
// c00041(g) of each grid cell.
void s00169(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    const vec ISIRRI(f, 2), c00026(f, 26), c00027(f, 27), c00040(f, 40), c00050(f, 50), C00156(f, 156),
        C00157(f, 157);
    const mat SHR_LANDgl(f, 15, n6), SHR_NLANDgl(f, 16, n6), SHR_WATSGgl(f, 17, n6), SHR_WEQPTgl(f, 18, n6),
        SHR_LinLWgl(f, 19, n6), SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6), SHR_WKinWgl(f, 22, n6),
        c00025(f, 25, n6), SHR_SinSGgl(f, 36, n6), SHR_GinSGgl(f, 37, n6), C00158(f, 158, n6), C00159(f, 159, n6),
        C00160(f, 160, n6), C00161(f, 161, n6), C00162(f, 162, n6), C00163(f, 163, n6), C00164(f, 164, n6),
        C00165(f, 165, n6), C00170(f, 170, n6);
    mat C00175(f, 175, n6);
    // The mapping has to be fetched before the loop, whose body looks up the position in c00050
    // for each element.
    f.fetch_mapping(41);
    f.cells(n6, n7, [&](std::int64_t g, std::int64_t l) {
        const float T1 = SHR_NLANDgl(g, l) * c00025(g, l);
        const float T2 = C00164(g, l) * T1 * c00025(g, l);
        // T3 and T4 are kept as separate values because T3 is needed again, on its own, in T35.
        const float T3 = c00025(g, l) * ISIRRI(l);
        const float T4 = c00026(g) * ISIRRI(l);
        const float T5 = T3 - T4;
        const float T6 = (SHR_WinLWgl(g, l) * T5 - c00027(g) + T4) * C00158(g, l);
        const float T7 = SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l);
        const float T8 = c00026(g) * T7 - T7 * c00025(g, l);
        const float T9 = T6 * T8 * SHR_LinLWgl(g, l);
        const float T10 = T5 * SHR_LinLWgl(g, l);
        const double T11 = D(T9) + D(T10);
        const float T12 = C00157(g) * SHR_WEQPTgl(g, l);
        const float T13 = T12 * ISIRRI(l);
        const float T14 = c00026(g) * T13;
        const float T15 = T13 * c00025(g, l);
        const float T16 = T14 - T15;
        const float T17 = (T12 * c00027(g) + SHR_WinLWgl(g, l) * T16 - T14) * C00158(g, l);
        const float T18 = SHR_WWinWgl(g, l) * T17;
        const float T19 = SHR_SinSGgl(g, l) * T18 * C00159(g, l) * C00161(g, l);
        const float T20 = c00040(g) * T19;
        const float T21 = T18 * SHR_GinSGgl(g, l) * C00160(g, l);
        const float T22 = SHR_SinSGgl(g, l) * c00040(g) * C00159(g, l) * C00161(g, l) - 1.0F;
        const float T23 = T19 - SHR_WATSGgl(g, l);
        const double T24 =
            ((D(SHR_GinSGgl(g, l)) * D(T20) * D(C00160(g, l)) - D(T21)) * D(C00162(g, l)) * D(T22) + D(T23)) *
            D(C00163(g, l));
        // From here to T32 the terms carry the difference of c00025 and c00026, whereas T12 to T24
        // carry SHR_WEQPTgl. Both chains use the same T22, C00162 and C00163.
        const float T25 = c00025(g, l) - c00026(g);
        const float T26 = T25 * SHR_WinLWgl(g, l) * C00158(g, l);
        const float T27 = T26 * SHR_WWinWgl(g, l);
        const float T28 = T27 * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l);
        const float T29 = (T28 * c00040(g) * SHR_GinSGgl(g, l) * C00160(g, l) -
                           T27 * SHR_GinSGgl(g, l) * C00160(g, l)) *
                          C00162(g, l);
        const double T30 = (D(T29) * D(T22) + D(T28)) * D(C00163(g, l));
        const float T31 = T25 * SHR_LinLWgl(g, l);
        const float T32 = T26 * T8 * SHR_LinLWgl(g, l);
        const float T33 = T16 * SHR_LinLWgl(g, l);
        const float T34 =
            T26 * SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l) * c00025(g, l) - c00025(g, l);
        const float T35 = SHR_WKinWgl(g, l) * T6 * C00156(g) * C00157(g) * ISIRRI(l) * c00025(g, l) - T3;
        // T36 is -c00025 when ISIRRI(l) is 0 and the operands are finite, because T34 is then
        // -c00025 and T35 is 0. It occurs twice in DEN, times C00165 and times SHR_LANDgl.
        const double T36 = D(T34) + D(T35) * T30;
        const float T37 = c00025(g, l) * (T17 * SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l));
        const float c50 = c00050(f.mapped(41, g, 11));
        // The bracket before C00170 appears again in the X of C00176, C00178 and C00180, so an
        // edit here has to be repeated there. c00050 is added after the multiplication by C00170
        // and is not scaled by it.
        const double DEN =
            (D(T2) -
             (T11 * T24 + (T30 * T11 + D(c00026(g)) + D(T31) + D(T32)) * D(SHR_LANDgl(g, l)) + D(T33) +
              D(T8) * D(T17) * D(SHR_LinLWgl(g, l))) *
                 D(C00165(g, l)) * T36 +
             (T24 * D(T35) + (T36 * D(SHR_LANDgl(g, l)) + D(T15) - D(T1) + D(T37)))) *
                D(C00170(g, l)) +
            D(c50);
        C00175.at(g, l) = minus_one_over(f, DEN, g, l);
    });
}

// C00176(g) = C00171(g) + acc, acc = acc + X over l.
void s00170(formula_state& f) { base_plus_sum<terms_s00170>(f, 171, 176, /*subtract=*/false, /*weighted=*/true); }

// C00177(g) = C00172(g) + acc, acc = acc + X over l, X that of C00176 without
// c00028(g).
void s00171(formula_state& f) { base_plus_sum<terms_s00170>(f, 172, 177, /*subtract=*/false, /*weighted=*/false); }

// C00178(g) = acc, acc = acc - X over l; X ends with c00050 at the market
// c00041(g) of the grid cell.
void s00172(formula_state& f) {
    const terms_s00172 terms(f, f.size(kCells));
    const vec c00050(f, 50);
    vec C00178(f, 178);
    // Needed before sum_over_l, since the term looks up mapping 41. s00173 omits the lookup
    // together with c00050 and so does not fetch either.
    f.fetch_mapping(41);
    // The position depends on g alone, so c00050 is constant within one sum. With x values of 0.25
    // and 0.5 and c00050 = 2, C00178 is -1.5. The weight is nevertheless applied term by term,
    // which fixes the rounding.
    sum_over_l(
        f, C00178, /*subtract=*/true,
        [&](std::int64_t g, std::int64_t l) { return terms.x(g, l) * D(c00050(f.mapped(41, g, 11))); },
        [](std::int64_t, double acc) { return acc; });
}

// C00179(g) = acc, acc = acc - X over l, X that of C00178 without its last
// factor.
void s00173(formula_state& f) {
    const terms_s00172 terms(f, f.size(kCells));
    vec C00179(f, 179);
    // For the same x values as in s00172, 0.25 and 0.5, the result is -0.75; C00178 is this value
    // times c00050, apart from rounding.
    sum_over_l(
        f, C00179, /*subtract=*/true, [&](std::int64_t g, std::int64_t l) { return terms.x(g, l); },
        [](std::int64_t, double acc) { return acc; });
}

// C00180(g) = C00173(g) + acc, acc = acc + X over l.
void s00174(formula_state& f) {
    const std::int64_t n6 = f.size(kCells);
    const std::int64_t n7 = f.size(kLandTypes);
    // C00173 is the base of the sum and C00170 and C00175 are factors of each term, so s00164,
    // s00167 and s00169 have to run first.
    const vec ISIRRI(f, 2), c00026(f, 26), c00027(f, 27), c00028(f, 28), c00040(f, 40), C00156(f, 156),
        C00157(f, 157), C00173(f, 173);
    const mat SHR_LANDgl(f, 15, n6), SHR_NLANDgl(f, 16, n6), SHR_WATSGgl(f, 17, n6), SHR_WEQPTgl(f, 18, n6),
        SHR_LinLWgl(f, 19, n6), SHR_WinLWgl(f, 20, n6), SHR_WWinWgl(f, 21, n6), SHR_WKinWgl(f, 22, n6),
        SHR_VLANDgl(f, 24, n6), c00025(f, 25, n6), SHR_SinSGgl(f, 36, n6), SHR_GinSGgl(f, 37, n6),
        C00158(f, 158, n6), C00159(f, 159, n6), C00160(f, 160, n6), C00161(f, 161, n6), C00162(f, 162, n6),
        C00163(f, 163, n6), C00164(f, 164, n6), C00165(f, 165, n6), C00170(f, 170, n6), C00175(f, 175, n6);
    vec C00180(f, 180);
    f.cells(n6, [&](std::int64_t g) {
        // Reset for each g. The loop body combines the T1 to T38 scheme of s00169 with the
        // SHR_VLANDgl factor of the X of C00173, under its own numbering.
        double acc = 0.0;
        for (std::int64_t l = 1; l <= n7; ++l) {
            const float T1 = c00025(g, l) * ISIRRI(l);
            const float T2 = c00026(g) * ISIRRI(l);
            const float T3 = T1 - T2;
            const float T4 = (SHR_WinLWgl(g, l) * T3 - c00027(g) + T2) * C00158(g, l);
            const float T5 = C00156(g) * SHR_WKinWgl(g, l) * C00157(g) * ISIRRI(l);
            const float T6 = c00026(g) * T5 - T5 * c00025(g, l);
            const float T7 = T4 * T6 * SHR_LinLWgl(g, l);
            const float T8 = T3 * SHR_LinLWgl(g, l);
            const double T9 = D(T7) + D(T8);
            const float T10 = SHR_WEQPTgl(g, l) * C00157(g);
            const float T11 = ISIRRI(l) * T10;
            const float T12 = c00026(g) * T11;
            const float T13 = T11 * c00025(g, l);
            const float T14 = T12 - T13;
            const float T15 = (T10 * c00027(g) + SHR_WinLWgl(g, l) * T14 - T12) * C00158(g, l);
            const float T16 = SHR_WWinWgl(g, l) * T15;
            const float T17 = C00159(g, l) * (SHR_SinSGgl(g, l) * T16) * C00161(g, l);
            const float T18 = c00040(g) * T17;
            const float T19 = T16 * SHR_GinSGgl(g, l) * C00160(g, l);
            const float T20 = c00040(g) * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l) - 1.0F;
            const float T21 = T17 - SHR_WATSGgl(g, l);
            const double T22 =
                ((D(C00160(g, l)) * (D(SHR_GinSGgl(g, l)) * D(T18)) - D(T19)) * D(C00162(g, l)) * D(T20) + D(T21)) *
                D(C00163(g, l));
            const float T23 = c00025(g, l) - c00026(g);
            const float T24 = T23 * SHR_WinLWgl(g, l) * C00158(g, l);
            const float T25 = SHR_WWinWgl(g, l) * T24;
            const float T26 = T25 * SHR_SinSGgl(g, l) * C00159(g, l) * C00161(g, l);
            const float T27 = (c00040(g) * T26 * SHR_GinSGgl(g, l) * C00160(g, l) -
                               T25 * SHR_GinSGgl(g, l) * C00160(g, l)) *
                              C00162(g, l);
            const double T28 = (D(T27) * D(T20) + D(T26)) * D(C00163(g, l));
            const float T29 = T23 * SHR_LinLWgl(g, l);
            const float T30 = T24 * T6 * SHR_LinLWgl(g, l);
            // T23 to T28 repeat the chain of T15 to T22 with T24 in place of T15 and without the
            // SHR_WATSGgl part.
            const double T31 = T28 * T9 + D(c00026(g)) + D(T29) + D(T30);
            const float T32 = T14 * SHR_LinLWgl(g, l);
            // T33 plays the role that T32 has in the X of C00176: it multiplies C00165 in the
            // bracket and is an outer factor as well.
            const double T33 =
                T9 * T22 + T31 * D(SHR_LANDgl(g, l)) + D(T32) + D(T6) * D(T15) * D(SHR_LinLWgl(g, l));
            const float T34 = SHR_WKinWgl(g, l) * T4 * C00156(g) * C00157(g) * ISIRRI(l);
            // c00025 T34 - T1 equals c00025 T43, and T37 equals c00025 T44, in exact arithmetic.
            // The pairs are rounded separately.
            const float T35 = c00025(g, l) * T34 - T1;
            const float T36 = T24 * SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l);
            const float T37 = c00025(g, l) * T36 - c00025(g, l);
            const double T38 = D(T37) + D(T35) * T28;
            const float T39 = SHR_NLANDgl(g, l) * c00025(g, l);
            const float T40 = T15 * SHR_WKinWgl(g, l) * C00156(g) * C00157(g) * ISIRRI(l) * c00025(g, l);
            const float T41 = T39 * C00164(g, l) * c00025(g, l);
            // T42 is the term that terms_s00162 sums into C00169. With T31 = 0.375, SHR_VLANDgl =
            // 0.5 and C00165 = -0.5 it is 0.625 * 0.5 * -0.5 = -0.15625.
            const double T42 = (1.0 - T31) * D(SHR_VLANDgl(g, l)) * D(C00165(g, l));
            const float T43 = T34 - ISIRRI(l);
            const float T44 = T36 - 1.0F;
            const double T45 = D(T43) * T28 + D(T44);
            // T42 + SHR_VLANDgl stands here where the X of C00176 has SHR_QLANDgl C00165; with the
            // numbers above it is 0.34375. It is multiplied out in both places, times T45 and
            // times T38. The leading minus is part of X, which is then added to acc.
            const double X =
                T33 *
                (-(D(C00170(g, l)) *
                   (((T22 * D(T35) + (D(SHR_LANDgl(g, l)) * T38 + D(T13) - D(T39) + D(T40)) +
                      (D(T41) - D(C00165(g, l)) * T33 * T38)) *
                         ((T42 * T45 + T45 * D(SHR_VLANDgl(g, l))) * D(C00170(g, l))) +
                     (T38 * T42 + D(SHR_VLANDgl(g, l)) * T38)) *
                    D(C00175(g, l))))) *
                D(C00165(g, l)) * D(c00028(g));
            acc = acc + X;
        }
        // The base is added in double, and the sum is rounded once, as in base_plus_sum.
        C00180.at(g) = formula_state::stored(D(C00173(g)) + acc);
    });
}

// ---- the driver -----------------------------------------------------------

// Carries out statements 900 to 948 in order. Nothing here is under the
// first-pass gate, and the group neither changes the division defaults nor
// makes any set, subset, read, write or range-check call.
void m00009(formula_group_context& ctx, std::string& errmes) {
    // The first three calls form a chain: s00151 divides by a term in C00156, and s00152 needs
    // both C00156 and C00157.
    formulas::formula(kS00150, /*gated=*/false, s00150, ctx, errmes);
    formulas::formula(kS00151, /*gated=*/false, s00151, ctx, errmes);
    formulas::formula(kS00152, /*gated=*/false, s00152, ctx, errmes);
    // C00159 and C00160 come only from coefficients of earlier groups, but s00155 needs the first
    // and s00156 needs both of them together with C00161.
    formulas::formula(kS00153, /*gated=*/false, s00153, ctx, errmes);
    formulas::formula(kS00154, /*gated=*/false, s00154, ctx, errmes);
    formulas::formula(kS00155, /*gated=*/false, s00155, ctx, errmes);
    formulas::formula(kS00156, /*gated=*/false, s00156, ctx, errmes);
    // Reads C00158 to C00162, so it closes the first chain. C00163 then enters C00165 and the
    // larger formulas.
    formulas::formula(kS00157, /*gated=*/false, s00157, ctx, errmes);
    // C00164 depends on no other result of this group and is first read by s00164.
    formulas::formula(kS00158, /*gated=*/false, s00158, ctx, errmes);
    formulas::formula(kS00159, /*gated=*/false, s00159, ctx, errmes);
    // The four sums from here to s00163 need C00165 and supply the bases: C00166 to C00169 go into
    // C00171 to C00174 in that order.
    formulas::formula(kS00160, /*gated=*/false, s00160, ctx, errmes);
    formulas::formula(kS00161, /*gated=*/false, s00161, ctx, errmes);
    formulas::formula(kS00162, /*gated=*/false, s00162, ctx, errmes);
    formulas::formula(kS00163, /*gated=*/false, s00163, ctx, errmes);
    // Has to follow both s00158 and s00159, since it reads C00164 and C00165; the four calls after
    // it multiply by C00170.
    formulas::formula(kS00164, /*gated=*/false, s00164, ctx, errmes);
    formulas::formula(kS00165, /*gated=*/false, s00165, ctx, errmes);
    formulas::formula(kS00166, /*gated=*/false, s00166, ctx, errmes);
    formulas::formula(kS00167, /*gated=*/false, s00167, ctx, errmes);
    formulas::formula(kS00168, /*gated=*/false, s00168, ctx, errmes);
    // Must come before the remaining calls, as their terms all contain C00175 as a factor.
    formulas::formula(kS00169, /*gated=*/false, s00169, ctx, errmes);
    // Continues the sums of s00165 and s00166: C00171 and C00172 are the bases of C00176 and
    // C00177.
    formulas::formula(kS00170, /*gated=*/false, s00170, ctx, errmes);
    formulas::formula(kS00171, /*gated=*/false, s00171, ctx, errmes);
    formulas::formula(kS00172, /*gated=*/false, s00172, ctx, errmes);
    formulas::formula(kS00173, /*gated=*/false, s00173, ctx, errmes);
    // Takes C00173 as its base. C00174 has no such continuation in this group.
    formulas::formula(kS00174, /*gated=*/false, s00174, ctx, errmes);
}

}  // namespace model::brantel
