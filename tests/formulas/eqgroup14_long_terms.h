// The long entries of the water-and-land submatrices of equation group 4,
// written out term by term as a reference for the tests, apart from the
// routines' own code. Each term has a declared precision: instantiated with
// float and double, the reference forms every single term in float and every
// double term in double (an operation with a double operand is a double
// operation, as in C++), D() widens a single value and S() rounds the double
// result once; instantiated with long double throughout, it gives the same
// expressions free of the intermediate roundings.
//
// Values reads the coefficients: cell(csno, k) for the one-argument arrays
// over the cells, cell_land(csno, k, l) for the arrays over cells and land
// types, land(l) for c00002 and price(k) for c00050 at cell k's market.
#pragma once

#include <type_traits>
#include <utility>

namespace eqgroup14_long_test {

// The constant 1 of the formulas: it takes the precision of the other operand.
struct one_t {};
// Only x - one and one - x are defined, so the constant cannot enter a sum or a product. A literal
// 1.0 in its place would turn a float expression into a double one, and the single() around it
// would stop compiling.
inline constexpr one_t one{};
// T is deduced from the floating operand alone, so the result keeps that operand's type: the float
// 2.5f minus one is the float 1.5f, the same in long double stays long double. The constraint
// leaves integer operands without a match.
template <class T>
requires std::is_floating_point_v<T> T operator-(T x, one_t) { return x - T(1); }
template <class T>
requires std::is_floating_point_v<T> T operator-(one_t, T x) { return T(1) - x; }

// F is the type of the terms passed through single(), W that of the terms passed through dbl().
// The methods do not call one another: each rebuilds its terms from the coefficients and numbers
// them afresh, so t5 in one method is not t5 in the next. Comments below write C(25) for a
// coefficient at the indices in use, and algebraic identities given there hold in exact
// arithmetic, not bit for bit.
template <class Values, class F, class W>
struct long_entries {
    // Held by reference, so the Values object has to outlive this struct, and its accessors have
    // to be callable on a const object.
    const Values& v;

    // The cast comes before any arithmetic, so the type of an expression depends only on F and on
    // the D() calls in it, whatever type Values returns.
    F C(int csno, int k) const { return static_cast<F>(v.cell(csno, k)); }
    // The number of arguments picks the accessor: two read cell, three read cell_land. Dropping
    // the land index by mistake still compiles and reads through the other accessor, so check the
    // argument count when editing a term.
    F C(int csno, int k, int l) const { return static_cast<F>(v.cell_land(csno, k, l)); }
    F L(int l) const { return static_cast<F>(v.land(l)); }
    // Enters only the first value of the pairs returned by the _pq methods, where it scales a term
    // that the second value takes with factor one.
    F P(int k) const { return static_cast<F>(v.price(k)); }

    // D widens a single value, S rounds a double one; single and dbl hold a
    // term of the declared precision and refuse any other.
    template <class X>
    static W D(X x) {
        // X is deduced, so no implicit conversion happens at the call and the assertion sees the
        // true type of the expression. A plain F parameter would narrow a double argument silently
        // instead of rejecting it. When F and W are the same type this cast changes nothing.
        static_assert(std::is_same_v<X, F>);
        return static_cast<W>(x);
    }
    template <class X>
    static F S(X x) {
        // Requiring W means that a result formed wholly in single precision cannot pass through
        // here, so the last operation before the rounding is known to be a wide one.
        static_assert(std::is_same_v<X, W>);
        return static_cast<F>(x);
    }
    template <class X>
    static F single(X x) {
        // Fails to compile when a W operand has slipped into the expression, since one such
        // operand makes the operations that use it wide.
        static_assert(std::is_same_v<X, F>);
        return x;
    }
    template <class X>
    static W dbl(X x) {
        // Catches the opposite slip: a product of F values with no D() in it has type F and is
        // refused. Where D() stands inside the term still matters, because D(a * b) rounds the
        // product in single first and D(a) * D(b) does not; this check accepts both.
        static_assert(std::is_same_v<X, W>);
        return x;
    }

    // F1(k, q) and F2(k) of the s_QWATGRDgl columns and the pair (P(k), Q(k))
    // of the market columns, for E_QCROPrl, E_QLANDrl and E_QWATSRFr (whose
    // fixed land type e4 stands for the row's g).
    F s00298_f1(int k, int q, int g) const {
        // The result is a sum of two products. Terms t1 to t56, with t90 and t91, depend on k and
        // q; t57 to t89 depend on k and g. The return statement joins them as t56 * t89 plus a
        // second q factor times a second g factor. With q equal to g the two halves are still
        // formed separately, because their groupings differ and may round differently.
        const W t1 = dbl(D(C(24, k, q)));
        const F t2 = single(C(25, k, q) - C(26, k));
        const W t3 = dbl(D(C(26, k)));
        const F t4 = single(t2 * C(20, k, q) * C(158, k, q));
        // Start of a chain that is run again from other starting values further down: multiply by
        // C(21), then by C(36), C(159) and C(161), then form the difference t7 - t8. Here it
        // starts from t4, later from t34.
        const F t5 = single(C(21, k, q) * t4);
        const F t6 = single(C(36, k, q) * t5 * C(159, k, q) * C(161, k, q));
        const F t7 = single(C(40, k) * t6 * C(37, k, q) * C(160, k, q));
        const F t8 = single(t5 * C(37, k, q) * C(160, k, q));
        // Since C(40) * t6 is t5 * t10, the difference t7 - t8 equals t5 * C(37) * C(160) * t11.
        // When t10 is close to one the two parts nearly cancel, so the rounding of t7 and t8 in
        // single shows up strongly in t9. Forming them in double would give another reference
        // value.
        const W t9 = dbl(D((t7 - t8) * C(162, k, q)));
        // The same four factors are multiplied in another order for g in t73. Products rounded
        // step by step depend on the grouping, and the subtraction of one in t11 magnifies a
        // difference in the last bit, so keep each grouping as it stands.
        const F t10 = single(C(161, k, q) * (C(36, k, q) * C(40, k) * C(159, k, q)));
        const W t11 = dbl(D(t10 - one));
        const W t12 = dbl(D(C(163, k, q)));
        const W t13 = dbl((D(t6) + t9 * t11) * t12);
        const F t14 = single(C(25, k, q) * L(q));
        const F t15 = single(C(26, k) * L(q));
        // Formed from the two rounded products rather than as t2 * L(q); t15 is also needed by
        // itself in t17. With C(25) = 3, C(26) = 1 and L = 2 it gives 6 - 2 = 4, and with C(20) =
        // 0.5, C(27) = 1 and C(158) = 2 the next line gives (2 - 1 + 2) * 2 = 6.
        const F t16 = single(t14 - t15);
        const F t17 = single((C(20, k, q) * t16 - C(27, k) + t15) * C(158, k, q));
        const F t18 = single(C(22, k, q) * C(156, k) * C(157, k) * L(q));
        // Equals -t2 * t18. With C(25) = 3, C(26) = 1 and t18 = 4 it is 4 - 12 = -8.
        const F t19 = single(C(26, k) * t18 - t18 * C(25, k, q));
        const W t20 = dbl(D(t17 * t19 * C(19, k, q)) + D(t16 * C(19, k, q)));
        // Equals C(26) + C(19) * (t2 + t4 * t19) + t13 * t20. In the limiting case C(25) = C(26),
        // with finite coefficients, t2, t4, t13, t16, t19 and t20 are all zero and t21 is just
        // C(26).
        const W t21 = dbl(D(t2 * C(19, k, q)) + (t3 + t13 * t20) + D(t4 * t19 * C(19, k, q)));
        const W t22 = dbl(D(C(165, k, q)));
        // Used together with t1, never without it: t23 + t1 is C(24) * (1 + C(165) * (1 - t21)).
        // With C(24) = 2, C(165) = 0.5 and t21 = 0.5, t23 is 0.5 and the sum is 2.5. The formulas
        // multiply t1 and t23 separately and add afterwards, so do not factor the sum out.
        const W t23 = dbl(t1 * (one - t21) * t22);
        const F t24 = single(C(22, k, q) * t17 * C(156, k) * C(157, k) * L(q));
        const F t25 = single(t4 * C(22, k, q) * C(156, k) * C(157, k) * L(q));
        // Both bracketed differences are taken in single and only then widened. Compare t51 and
        // t52, which carry the same content multiplied by C(25).
        const W t26 = dbl(D(t24 - L(q)) * t13 + D(t25 - one));
        const W t27 = dbl(D(C(170, k, q)));
        const W t28 = dbl((t23 * t26 + t1 * t26) * t27);
        const F t29 = single(C(18, k, q) * C(157, k));
        const F t30 = single(L(q) * t29);
        const F t31 = single(C(26, k) * t30);
        const F t32 = single(t30 * C(25, k, q));
        const F t33 = single(t31 - t32);
        // Second starting value for the chain. From here t35, t36, t37, t38 and t40 repeat the
        // steps of t5 to t9 with t34 in the place of t4.
        const F t34 = single((C(20, k, q) * t33 + t29 * C(27, k) - t31) * C(158, k, q));
        const F t35 = single(C(21, k, q) * t34);
        const F t36 = single(C(159, k, q) * (C(36, k, q) * t35) * C(161, k, q));
        // Mixed on purpose of the declared precision: C(40) * t36 is rounded in single, the two
        // outer multiplications are done in double. Its counterpart t38 is a single product
        // throughout and is widened at the end.
        const W t37 = dbl(D(C(37, k, q)) * D(C(40, k) * t36) * D(C(160, k, q)));
        const W t38 = dbl(D(t35 * C(37, k, q) * C(160, k, q)));
        const W t39 = dbl(D(C(162, k, q)));
        const W t40 = dbl((t37 - t38) * t39);
        // The whole expression is single until D(). It equals -C(40) * C(160) * (1 + C(37) * t11):
        // with C(40) = 2, C(160) = 0.5, C(37) = 0.5 and t10 = 3 the two parts are -1.5 and -0.5,
        // together -2.
        const W t41 =
            dbl(D(-(t10 * C(40, k) * C(37, k, q) * C(160, k, q)) - (one - C(37, k, q)) * C(40, k) * C(160, k, q)));
        // Counterpart of t13 for the second chain, with C(17) subtracted from t36 before the sum
        // is scaled by C(163).
        const W t42 = dbl((D(t36 - C(17, k, q)) + t11 * t40) * t12);
        const F t43 = single(C(27, k) - t17 * C(21, k, q));
        const F t44 = single(C(159, k, q) * (C(36, k, q) * t43) * C(161, k, q) * C(40, k) * C(37, k, q) * C(160, k, q));
        const W t45 = dbl(D(t43 * C(37, k, q) * C(160, k, q)));
        // Equals (t44 - t45) * (1 - t39 * t41). With t44 = 5, t45 = 3, t39 = 0.25 and t41 = -2 the
        // first part is -2 * 0.25 * -2 = 1 and the second is 2, so the result is 3.
        const W t46 = dbl((D(-t44) + t45) * t39 * t41 + (D(t44) - t45));
        const W t47 = dbl(D(C(15, k, q)));
        const W t48 = dbl(t13 * t46 + t9 * t41 - D(t7) + D(t8));
        // The factor C(165) is already inside t49, so t50 and t54 use it as it is. The g
        // counterpart t81 leaves that factor out, and the terms that use t81 multiply by t83
        // themselves.
        const W t49 = dbl(t22 * (D(t19) * D(t34) * D(C(19, k, q)) + (t20 * t42 + t21 * t47 + D(t33 * C(19, k, q)))));
        // The middle part is t42 * t46 + (t47 - t49) * t48, but the two products with t48 are
        // formed first and subtracted afterwards, which is a different rounding from subtracting
        // t49 from t47.
        const W t50 = dbl(t40 * t41 - t37 + (t42 * t46 + (t47 * t48 - t49 * t48)) + t38);
        const W t51 = dbl(D(C(25, k, q) * t24 - t14));
        // In exact arithmetic t51 is C(25) * (t24 - L(q)) and t52 is C(25) * t26. They are written
        // out separately because the products with C(25) are rounded in single before the
        // subtraction, so deriving t52 from t26 would not reproduce the declared precision.
        const W t52 = dbl(D(C(25, k, q) * t25 - C(25, k, q)) + t51 * t13);
        const F t53 = single(C(16, k, q) * C(25, k, q));
        const W t54 =
            dbl(D(t34 * C(22, k, q) * C(156, k) * C(157, k) * L(q) * C(25, k, q)) + (t47 * t52 + D(t32) - D(t53)) +
                t51 * t42 + (D(t53 * C(164, k, q) * C(25, k, q)) - t52 * t49));
        const W t55 = dbl(D(C(175, k, q)));
        // All parts share the factor t1 + t23, so t56 is (t1 + t23) * B with B = t48 + t26 * t27 *
        // t50 + (t52 + t26 * t27 * t54) * t55 * t27 * t50. The same B returns in the second q
        // factor below. With C(24) = 0 the whole term is zero.
        const W t56 = dbl(t28 * t50 + (t23 * t52 + t1 * t52 + t28 * t54) * t55 * t27 * t50 + t23 * t48 + t1 * t48);
        // The g half starts here. It repeats the two chains for the row's land type, but needs no
        // counterpart of t46, t48 and t50, which occur only on the q side.
        const F t57 = single(C(25, k, g) * L(g));
        const F t58 = single(C(26, k) * L(g));
        const F t59 = single(t57 - t58);
        const F t60 = single((C(20, k, g) * t59 - C(27, k) + t58) * C(158, k, g));
        const F t61 = single(C(22, k, g) * C(156, k) * C(157, k) * L(g));
        const F t62 = single(C(26, k) * t61 - t61 * C(25, k, g));
        const W t63 = dbl(D(t60 * t62 * C(19, k, g)) + D(t59 * C(19, k, g)));
        const W t64 = dbl(D(C(163, k, g)));
        const F t65 = single(C(157, k) * C(18, k, g));
        const F t66 = single(L(g) * t65);
        const F t67 = single(C(26, k) * t66);
        const F t68 = single(t66 * C(25, k, g));
        const F t69 = single(t67 - t68);
        const F t70 = single((t65 * C(27, k) + C(20, k, g) * t69 - t67) * C(158, k, g));
        const F t71 = single(C(21, k, g) * t70);
        const F t72 = single(C(36, k, g) * t71 * C(159, k, g) * C(161, k, g));
        const W t73 = dbl(D(C(40, k) * C(36, k, g) * C(159, k, g) * C(161, k, g) - one));
        const W t74 =
            dbl(t64 * ((D(C(37, k, g)) * D(C(40, k) * t72) * D(C(160, k, g)) - D(t71 * C(37, k, g) * C(160, k, g))) *
                           D(C(162, k, g)) * t73 +
                       D(t72 - C(17, k, g))));
        const F t75 = single(C(25, k, g) - C(26, k));
        const F t76 = single(t75 * C(20, k, g) * C(158, k, g));
        const F t77 = single(C(21, k, g) * t76);
        const F t78 = single(t77 * C(36, k, g) * C(159, k, g) * C(161, k, g));
        const W t79 = dbl(
            (D((C(40, k) * t78 * C(37, k, g) * C(160, k, g) - t77 * C(37, k, g) * C(160, k, g)) * C(162, k, g)) * t73 +
             D(t78)) *
            t64);
        const W t80 = dbl(D(C(15, k, g)));
        // Counterpart of t49 without the factor C(165). The bracket multiplied by t80 is the
        // counterpart of t21 and is not kept as a term of its own.
        const W t81 = dbl(t63 * t74 + (t79 * t63 + t3 + D(t75 * C(19, k, g)) + D(t76 * t62 * C(19, k, g))) * t80 +
                          D(t69 * C(19, k, g)) + D(t70) * D(t62) * D(C(19, k, g)));
        const W t82 = dbl(D(C(33, k, g) * C(170, k, g)));
        const W t83 = dbl(D(C(165, k, g)));
        const W t84 = dbl(t81 * t82 * t83);
        const W t85 = dbl(D(t60 * C(22, k, g) * C(156, k) * C(157, k) * L(g) * C(25, k, g) - t57));
        const W t86 = dbl(t85 * t79 + D(t76 * C(22, k, g) * C(156, k) * C(157, k) * L(g) * C(25, k, g) - C(25, k, g)));
        const F t87 = single(C(16, k, g) * C(25, k, g));
        // Inside the innermost bracket stands the g counterpart of t54, which needs C(165); hence
        // the explicit t81 * t83 there. The product is then scaled by t82, C(175) and C(170), and
        // by t81 and t83 once more outside. Because t82 holds C(33), t84, t88 and the returned
        // value are zero when C(33) is zero.
        const W t88 =
            dbl(t81 *
                (D(C(170, k, g)) *
                 (D(C(175, k, g)) * (t82 * (t74 * t85 +
                                            (t80 * t86 + D(t68) - D(t87) +
                                             D(C(22, k, g) * t70 * C(156, k) * C(157, k) * L(g) * C(25, k, g))) +
                                            (D(t87 * C(164, k, g) * C(25, k, g)) - t86 * (t81 * t83)))))) *
                t83);
        const W t89 = dbl((t84 + t88) * D(C(188, k)) * D(C(29, k)));
        const W t90 = dbl(D(C(165, k, q) * C(23, k, q)));
        const W t91 = dbl(t26 * t90 * t27);
        const W t92 = dbl(D(C(28, k)));
        // The bracket before the product sign is t90 * B + C(188) * C(177) * C(29) * t56, with B
        // as described at t56; the one after it is (C(180) * t89 + C(28) * (t84 + t88)) * C(189).
        // The products are spelled out instead of factored so that the order of the double
        // operations is fixed, and rounding to single happens only here.
        return S(t56 * t89 + (t48 * t90 + (t50 * t91 + (t27 * (t55 * (t54 * t91 + t52 * t90)) * t50 +
                                                        D(C(188, k) * C(177, k) * C(29, k)) * t56))) *
                                 ((D(C(180, k)) * t89 + (t84 * t92 + t92 * t88)) * D(C(189, k))));
    }

    // Depends on k and g only. It builds both chains for g and, unlike the g half of s00298_f1,
    // also the terms t38 to t44, which correspond to t43 to t50 there.
    F s00298_f2(int k, int g) const {
        const F t1 = single(C(16, k, g) * C(25, k, g));
        const F t2 = single(C(25, k, g) * L(g));
        const F t3 = single(C(26, k) * L(g));
        const F t4 = single(t2 - t3);
        const F t5 = single((C(20, k, g) * t4 - C(27, k) + t3) * C(158, k, g));
        const F t6 = single(C(156, k) * C(22, k, g) * C(157, k) * L(g));
        const F t7 = single(C(26, k) * t6 - t6 * C(25, k, g));
        const W t8 = dbl(D(t5 * t7 * C(19, k, g)) + D(t4 * C(19, k, g)));
        const F t9 = single(C(36, k, g) * C(40, k) * C(159, k, g) * C(161, k, g));
        const W t10 = dbl(D(t9 - one));
        const F t11 = single(C(18, k, g) * C(157, k));
        const F t12 = single(L(g) * t11);
        const F t13 = single(C(26, k) * t12);
        const F t14 = single(t12 * C(25, k, g));
        const F t15 = single(t13 - t14);
        const F t16 = single((C(20, k, g) * t15 + t11 * C(27, k) - t13) * C(158, k, g));
        const F t17 = single(C(21, k, g) * t16);
        const F t18 = single(C(159, k, g) * (C(36, k, g) * t17) * C(161, k, g));
        const W t19 = dbl(D(C(37, k, g)) * D(C(40, k) * t18) * D(C(160, k, g)));
        const W t20 = dbl(D(t17 * C(37, k, g) * C(160, k, g)));
        const W t21 = dbl(D(C(162, k, g)));
        const W t22 = dbl((t19 - t20) * t21);
        const W t23 = dbl(D(C(163, k, g)));
        // The second chain's value with C(17) taken off. It feeds t34, t44 and the final bracket,
        // so a change here reaches the result along three paths.
        const W t24 = dbl((t10 * t22 + D(t18 - C(17, k, g))) * t23);
        const F t25 = single(C(25, k, g) - C(26, k));
        const F t26 = single(t25 * C(20, k, g) * C(158, k, g));
        const F t27 = single(C(21, k, g) * t26);
        const F t28 = single(C(36, k, g) * t27 * C(159, k, g) * C(161, k, g));
        const F t29 = single(t28 * C(40, k) * C(37, k, g) * C(160, k, g));
        const F t30 = single(t27 * C(37, k, g) * C(160, k, g));
        const W t31 = dbl(D((t29 - t30) * C(162, k, g)));
        const W t32 = dbl((D(t28) + t31 * t10) * t23);
        const W t33 = dbl(D(C(15, k, g)));
        // Here C(165) is multiplied in at the end, so t34 can be used directly in t44 and in the
        // return statement. Multiplying by it again there would count it twice.
        const W t34 =
            dbl((t8 * t24 + (D(t25 * C(19, k, g)) + (D(C(26, k)) + t32 * t8) + D(t26 * t7 * C(19, k, g))) * t33 +
                 D(t15 * C(19, k, g)) + D(t7) * D(t16) * D(C(19, k, g))) *
                D(C(165, k, g)));
        const W t35 = dbl(D(C(22, k, g) * t5 * C(156, k) * C(157, k) * L(g) * C(25, k, g) - t2));
        // Equals C(25) times the sum of a single difference and a chain product. The order of the
        // two summands is reversed compared with t86 in s00298_f1, which leaves the value
        // unchanged, since a single addition is commutative.
        const W t36 = dbl(D(C(22, k, g) * t26 * C(156, k) * C(157, k) * L(g) * C(25, k, g) - C(25, k, g)) + t35 * t32);
        const W t37 = dbl(D(C(33, k, g) * C(170, k, g)));
        const F t38 = single(C(27, k) - t5 * C(21, k, g));
        const F t39 = single(C(159, k, g) * (C(36, k, g) * t38) * C(161, k, g) * C(40, k) * C(37, k, g) * C(160, k, g));
        const W t40 = dbl(D(t38 * C(37, k, g) * C(160, k, g)));
        const W t41 =
            dbl(D(-(t9 * C(40, k) * C(37, k, g) * C(160, k, g)) - C(40, k) * (one - C(37, k, g)) * C(160, k, g)));
        const W t42 = dbl((D(-t39) + t40) * t21 * t41 + (D(t39) - t40));
        const W t43 = dbl(D(t30) + (t32 * t42 + t31 * t41 - D(t29)));
        const W t44 = dbl(t42 * t24 + (t43 * t33 - t43 * t34) + (t22 * t41 - t19) + t20);
        // Equals -t44 * t37 * (1 + bracket * C(175) * C(170)). With t44 = 2, t37 = 3 and the
        // scaled bracket at 0.5 it is -3 - 6 = -9. With C(33) = 0, t37 and the result are zero.
        return S(-((D(C(25, k, g) * (C(164, k, g) * t1)) - t34 * t36 +
                    (t33 * t36 + D(t14) - D(t1) + D(C(22, k, g) * t16 * C(156, k) * C(157, k) * L(g) * C(25, k, g)) +
                     t24 * t35)) *
                   t37 * D(C(175, k, g)) * D(C(170, k, g)) * t44) -
                 t44 * t37);
    }

    // Builds the g chains once and ends in two values that share t1 to t35. The first uses C(182),
    // C(178) and P(k), the second C(183), C(179) and a factor of one in the place of the price.
    std::pair<F, F> s00299_pq(int k, int g) const {
        const F t1 = single(C(22, k, g) * C(156, k) * C(157, k) * L(g));
        const F t2 = single(C(26, k) * t1 - t1 * C(25, k, g));
        const F t3 = single(C(18, k, g) * C(157, k));
        const F t4 = single(L(g) * t3);
        const F t5 = single(C(26, k) * t4);
        const F t6 = single(t4 * C(25, k, g));
        const F t7 = single(t5 - t6);
        const F t8 = single((t3 * C(27, k) + C(20, k, g) * t7 - t5) * C(158, k, g));
        const F t9 = single(C(25, k, g) * L(g));
        const F t10 = single(C(26, k) * L(g));
        const F t11 = single(t9 - t10);
        const F t12 = single((t11 * C(20, k, g) - C(27, k) + t10) * C(158, k, g));
        const W t13 = dbl(D(t12 * t2 * C(19, k, g)) + D(t11 * C(19, k, g)));
        const F t14 = single(C(21, k, g) * t8);
        const F t15 = single(C(36, k, g) * t14 * C(159, k, g) * C(161, k, g));
        const W t16 = dbl(D(C(40, k) * C(36, k, g) * C(159, k, g) * C(161, k, g) - one));
        const W t17 = dbl(D(C(163, k, g)));
        const W t18 =
            dbl(((D(C(37, k, g)) * D(C(40, k) * t15) * D(C(160, k, g)) - D(t14 * C(37, k, g) * C(160, k, g))) *
                     D(C(162, k, g)) * t16 +
                 D(t15 - C(17, k, g))) *
                t17);
        const F t19 = single(C(25, k, g) - C(26, k));
        const F t20 = single(t19 * C(20, k, g) * C(158, k, g));
        const F t21 = single(t20 * C(21, k, g));
        const F t22 = single(t21 * C(36, k, g) * C(159, k, g) * C(161, k, g));
        const W t23 = dbl(
            (D((C(40, k) * t22 * C(37, k, g) * C(160, k, g) - t21 * C(37, k, g) * C(160, k, g)) * C(162, k, g)) * t16 +
             D(t22)) *
            t17);
        const W t24 = dbl(D(C(15, k, g)));
        const W t25 =
            dbl(D(C(19, k, g)) * (D(t2) * D(t8)) +
                (t13 * t18 + (t23 * t13 + D(C(26, k)) + D(t19 * C(19, k, g)) + D(t20 * t2 * C(19, k, g))) * t24 +
                 D(t7 * C(19, k, g))));
        // C(33) reaches the result only through this product. With C(33) = 0, t28, t32, t33 and
        // t34 are zero, and so are both returned values.
        const W t26 = dbl(D(C(33, k, g) * C(170, k, g)));
        const W t27 = dbl(D(C(165, k, g)));
        const W t28 = dbl(t25 * t26 * t27);
        const W t29 = dbl(D(t12 * C(22, k, g) * C(156, k) * C(157, k) * L(g) * C(25, k, g) - t9));
        const W t30 = dbl(t29 * t23 + D(t20 * C(22, k, g) * C(156, k) * C(157, k) * L(g) * C(25, k, g) - C(25, k, g)));
        const F t31 = single(C(16, k, g) * C(25, k, g));
        // Unlike t88 in s00298_f1, this stops before the multiplication by t25, t27 and C(170),
        // because the bare t32 is added to the results directly. The next line supplies those
        // factors.
        const W t32 =
            dbl((t18 * t29 +
                 (t24 * t30 + D(t6) - D(t31) + D(C(22, k, g) * t8 * C(156, k) * C(157, k) * L(g) * C(25, k, g))) +
                 (D(C(25, k, g) * (t31 * C(164, k, g))) - t30 * (t25 * t27))) *
                t26 * D(C(175, k, g)));
        const W t33 = dbl(t27 * (t25 * (D(C(170, k, g)) * t32)));
        const W t34 = dbl((t28 + t33) * D(C(188, k)) * D(C(29, k)));
        const W t35 = dbl(D(C(28, k)));
        // The long bracket is the second g factor of s00298_f1, (C(180) * t34 + C(28) * (t28 +
        // t33)) * C(189). The coefficient sum in front of it is formed in single and widened once,
        // so C(178) is added before any double operation.
        const F p = S(D(C(29, k) * (C(188, k) * C(177, k)) * C(182, k) + C(178, k)) *
                          ((D(C(180, k)) * t34 + (t33 * t35 + t28 * t35)) * D(C(189, k))) +
                      t34 * D(C(182, k)) + t32 * D(P(k)));
        // Must stay in step with p: apart from C(183) and C(179) in the place of C(182) and
        // C(178), and the missing price factor on t32, the two expressions are the same.
        const F q = S(D(C(188, k) * C(177, k) * C(29, k) * C(183, k) + C(179, k)) *
                          ((D(C(180, k)) * t34 + (t33 * t35 + t28 * t35)) * D(C(189, k))) +
                      t34 * D(C(183, k)) + t32);
        return {p, q};
    }

    // Has the two-product form of s00298_f1 but with C(3) in the role of the row coefficient and
    // with the g half first: t1 to t46 belong to k and g, t47 to t103 to k and q. Several q terms
    // are grouped in another order than in s00298_f1, so terms cannot be copied between the two
    // methods.
    F s00309_f1(int k, int q, int g) const {
        const W t1 = dbl(D(C(175, k, g)));
        const F t2 = single(C(18, k, g) * C(157, k));
        const F t3 = single(L(g) * t2);
        const F t4 = single(C(26, k) * t3);
        const F t5 = single(t3 * C(25, k, g));
        const F t6 = single(t4 - t5);
        const F t7 = single((C(20, k, g) * t6 + t2 * C(27, k) - t4) * C(158, k, g));
        const F t8 = single(C(21, k, g) * t7);
        const F t9 = single(C(36, k, g) * t8 * C(159, k, g) * C(161, k, g));
        const W t10 = dbl(D(C(40, k) * C(36, k, g) * C(159, k, g) * C(161, k, g) - one));
        const W t11 = dbl(D(C(163, k, g)));
        const W t12 = dbl(((D(C(37, k, g)) * D(C(40, k) * t9) * D(C(160, k, g)) - D(t8 * C(37, k, g) * C(160, k, g))) *
                               D(C(162, k, g)) * t10 +
                           D(t9 - C(17, k, g))) *
                          t11);
        const F t13 = single(C(25, k, g) * L(g));
        const F t14 = single(C(26, k) * L(g));
        const F t15 = single(t13 - t14);
        const F t16 = single((C(20, k, g) * t15 - C(27, k) + t14) * C(158, k, g));
        const F t17 = single(t16 * C(22, k, g) * C(156, k) * C(157, k) * L(g));
        const W t18 = dbl(D(C(25, k, g) * t17 - t13));
        const W t19 = dbl(D(C(15, k, g)));
        const F t20 = single(C(25, k, g) - C(26, k));
        const F t21 = single(t20 * C(20, k, g) * C(158, k, g));
        const F t22 = single(C(21, k, g) * t21);
        const F t23 = single(t22 * C(36, k, g) * C(159, k, g) * C(161, k, g));
        const W t24 = dbl(
            (D((C(40, k) * t23 * C(37, k, g) * C(160, k, g) - t22 * C(37, k, g) * C(160, k, g)) * C(162, k, g)) * t10 +
             D(t23)) *
            t11);
        const F t25 = single(t21 * C(22, k, g) * C(156, k) * C(157, k) * L(g));
        const W t26 = dbl(t18 * t24 + D(C(25, k, g) * t25 - C(25, k, g)));
        const F t27 = single(C(16, k, g) * C(25, k, g));
        const W t28 = dbl(D(C(165, k, g)));
        const F t29 = single(C(156, k) * C(22, k, g) * C(157, k) * L(g));
        const F t30 = single(C(26, k) * t29 - t29 * C(25, k, g));
        const W t31 = dbl(D(t16 * t30 * C(19, k, g)) + D(t15 * C(19, k, g)));
        const W t32 = dbl(D(C(26, k)));
        const W t33 = dbl(t31 * t24 + t32 + D(t20 * C(19, k, g)) + D(t21 * t30 * C(19, k, g)));
        // Left without the factor C(165); t40, t43 and the return statement multiply by t28 where
        // it is needed.
        const W t34 = dbl(t33 * t19 + t31 * t12 + D(t6 * C(19, k, g)) + D(t7) * D(t30) * D(C(19, k, g)));
        const W t35 = dbl(D(C(3, k, g)));
        const W t36 = dbl(D(t17 - L(g)) * t24 + D(t25 - one));
        // With the next lines this forms C(3) * (1 - C(165) * t33). For C(3) = 2, C(165) = 0.5 and
        // t33 = 0.4, t37 is 0.4 and the difference is 1.6. When C(3) is zero, t37, t39, t40, t43
        // and the result vanish.
        const W t37 = dbl(t35 * t33 * t28);
        const W t38 = dbl(D(C(170, k, g)));
        const W t39 = dbl((t35 * t36 - t36 * t37) * t38);
        // The bracket is the g counterpart of t98 and is weighted by t39; the last part adds t26 *
        // (C(3) - t37), again as two separate products.
        const W t40 =
            dbl((t12 * t18 +
                 (t19 * t26 + D(t5) - D(t27) + D(C(22, k, g) * t7 * C(156, k) * C(157, k) * L(g) * C(25, k, g))) +
                 (D(t27 * C(164, k, g) * C(25, k, g)) - t26 * (t28 * t34))) *
                    t39 +
                (t35 * t26 - t37 * t26));
        const W t41 = dbl(t1 * t40);
        const W t42 = dbl(D(C(28, k)));
        const W t43 = dbl(t34 * t39 * t28);
        // Both row contributions enter with a minus sign, and the third one, built from t41, is
        // negated in the return statement. A sign changed in one place has to be matched in all
        // the others.
        const W t44 = dbl(-t43 - t37);
        const W t45 = dbl(D(C(188, k)));
        const W t46 = dbl(D(C(29, k)));
        const F t47 = single(C(18, k, q) * C(157, k));
        const F t48 = single(L(q) * t47);
        const F t49 = single(C(26, k) * t48);
        const F t50 = single(t48 * C(25, k, q));
        const F t51 = single(t49 - t50);
        const F t52 = single((C(20, k, q) * t51 + t47 * C(27, k) - t49) * C(158, k, q));
        const F t53 = single(C(21, k, q) * t52);
        const F t54 = single(C(159, k, q) * (C(36, k, q) * t53) * C(161, k, q));
        const W t55 = dbl(D(C(160, k, q)) * (D(C(37, k, q)) * D(C(40, k) * t54)));
        const W t56 = dbl(D(t53 * C(37, k, q) * C(160, k, q)));
        const W t57 = dbl(D(C(162, k, q)));
        const W t58 = dbl((t55 - t56) * t57);
        const F t59 = single(C(36, k, q) * C(40, k) * C(159, k, q) * C(161, k, q));
        const W t60 =
            dbl(D(-(t59 * C(40, k) * C(37, k, q) * C(160, k, q)) - (one - C(37, k, q)) * C(40, k) * C(160, k, q)));
        const F t61 = single(C(25, k, q) * L(q));
        const F t62 = single(C(26, k) * L(q));
        const F t63 = single(t61 - t62);
        const F t64 = single(C(158, k, q) * (C(20, k, q) * t63 - C(27, k) + t62));
        const F t65 = single(C(27, k) - t64 * C(21, k, q));
        const F t66 = single(C(159, k, q) * (C(36, k, q) * t65) * C(161, k, q) * C(40, k) * C(37, k, q) * C(160, k, q));
        const W t67 = dbl(D(t65 * C(37, k, q) * C(160, k, q)));
        const W t68 = dbl((D(-t66) + t67) * t57 * t60 + (D(t66) - t67));
        const W t69 = dbl(D(t59 - one));
        const W t70 = dbl(D(C(163, k, q)));
        const W t71 = dbl((D(t54 - C(17, k, q)) + t69 * t58) * t70);
        const W t72 = dbl(D(C(15, k, q)));
        const F t73 = single(C(25, k, q) - C(26, k));
        const F t74 = single(t73 * C(20, k, q) * C(158, k, q));
        const F t75 = single(C(21, k, q) * t74);
        const F t76 = single(t75 * C(37, k, q) * C(160, k, q));
        const F t77 = single(C(36, k, q) * t75 * C(159, k, q) * C(161, k, q));
        const F t78 = single(C(40, k) * t77 * C(37, k, q) * C(160, k, q));
        const W t79 = dbl(D((t78 - t76) * C(162, k, q)));
        const W t80 = dbl((D(t77) + t79 * t69) * t70);
        // Same value in exact arithmetic as t48 of s00298_f1, but summed in another order: the
        // small difference t79 * t60 + t80 * t68 - t78 comes first and t76 is added last.
        const W t81 = dbl(D(t76) + (t79 * t60 + t80 * t68 - D(t78)));
        const W t82 = dbl(D(C(165, k, q)));
        const F t83 = single(C(22, k, q) * C(156, k) * C(157, k) * L(q));
        const F t84 = single(C(26, k) * t83 - t83 * C(25, k, q));
        const W t85 = dbl(D(t64 * t84 * C(19, k, q)) + D(t63 * C(19, k, q)));
        const W t86 = dbl(D(t73 * C(19, k, q)) + (t32 + t80 * t85) + D(t74 * t84 * C(19, k, q)));
        // Includes C(165), in contrast to t34 of the g half, so t88 and t98 take it without a
        // further factor.
        const W t87 = dbl(t82 * (D(t84) * D(t52) * D(C(19, k, q)) + (t85 * t71 + t86 * t72 + D(t51 * C(19, k, q)))));
        const W t88 = dbl(t58 * t60 - t55 + (t68 * t71 + (t72 * t81 - t87 * t81)) + t56);
        const F t89 = single(t64 * C(22, k, q) * C(156, k) * C(157, k) * L(q));
        const F t90 = single(t74 * C(22, k, q) * C(156, k) * C(157, k) * L(q));
        const W t91 = dbl(D(t89 - L(q)) * t80 + D(t90 - one));
        const W t92 = dbl(D(C(165, k, q) * C(23, k, q)));
        const W t93 = dbl(D(C(170, k, q)));
        const W t94 = dbl(t91 * t92 * t93);
        const W t95 = dbl(D(C(25, k, q) * t89 - t61));
        const W t96 = dbl(D(C(25, k, q) * t90 - C(25, k, q)) + t80 * t95);
        const F t97 = single(C(16, k, q) * C(25, k, q));
        const W t98 =
            dbl(D(t52 * C(22, k, q) * C(156, k) * C(157, k) * L(q) * C(25, k, q)) + (t96 * t72 + D(t50) - D(t97)) +
                t95 * t71 + (D(t97 * C(164, k, q) * C(25, k, q)) - t87 * t96));
        const W t99 = dbl(D(C(175, k, q)));
        const W t100 = dbl(D(C(24, k, q)));
        const W t101 = dbl(t100 * (one - t86) * t82);
        const W t102 = dbl((t101 * t91 + t100 * t91) * t93);
        // The q factor t100 + t101 times the bracket that also multiplies t92 in the return
        // statement. Both products with t91, t96 and t81 are written out for t101 and t100 in
        // turn.
        const W t103 =
            dbl(t102 * t88 + (t102 * t98 + (t101 * t96 + t100 * t96)) * t99 * t93 * t88 + t101 * t81 + t100 * t81);
        // The row product t41 * t38 * t34 * t28 occurs three times with a minus sign: scaled by
        // C(28), inside the part scaled by C(180), and in the factor of t103. In the second place
        // it is spelled t1 * -t40, which is the same quantity since t41 is t1 * t40.
        return S((-t41 * t38 * t34 * t28 * t42 + (-(t43 * t42) - t37 * t42) +
                  (t1 * -t40 * t38 * t34 * t28 + t44) * t45 * t46 * D(C(180, k))) *
                     D(C(189, k)) *
                     (t88 * t94 +
                      ((t98 * t94 + t96 * t92) * t99 * t93 * t88 + D(C(188, k) * C(177, k) * C(29, k)) * t103) +
                      t81 * t92) +
                 t103 * ((-(t41 * t38) * t34 * t28 + t44) * t45 * t46));
    }

    // Evaluates the q bracket of s00309_f1 at the row's land type g and weights it with C(3) * (1
    // - C(165) * t40). It therefore depends on no column land type.
    F s00309_f2(int k, int g) const {
        const F t1 = single(C(25, k, g) - C(26, k));
        const F t2 = single(t1 * C(20, k, g) * C(158, k, g));
        const F t3 = single(C(21, k, g) * t2);
        const F t4 = single(C(36, k, g) * t3 * C(159, k, g) * C(161, k, g));
        const F t5 = single(C(40, k) * t4 * C(37, k, g) * C(160, k, g));
        const F t6 = single(t3 * C(37, k, g) * C(160, k, g));
        const W t7 = dbl(D((t5 - t6) * C(162, k, g)));
        const F t8 = single(C(36, k, g) * C(40, k) * C(159, k, g) * C(161, k, g));
        const W t9 = dbl(D(t8 - one));
        const W t10 = dbl(D(C(163, k, g)));
        const W t11 = dbl((D(t4) + t7 * t9) * t10);
        const F t12 = single(C(25, k, g) * L(g));
        const F t13 = single(C(26, k) * L(g));
        const F t14 = single(t12 - t13);
        const F t15 = single((C(20, k, g) * t14 - C(27, k) + t13) * C(158, k, g));
        const F t16 = single(C(27, k) - t15 * C(21, k, g));
        const F t17 = single(C(159, k, g) * (C(36, k, g) * t16) * C(161, k, g) * C(40, k) * C(37, k, g) * C(160, k, g));
        const W t18 = dbl(D(t16 * C(37, k, g) * C(160, k, g)));
        const W t19 = dbl(D(C(162, k, g)));
        const W t20 =
            dbl(D(-(t8 * C(40, k) * C(37, k, g) * C(160, k, g)) - C(160, k, g) * (C(40, k) * (one - C(37, k, g)))));
        const W t21 = dbl((D(-t17) + t18) * t19 * t20 + (D(t17) - t18));
        // Same form as t46 in s00298_f1: (t17 - t18) * (1 - t19 * t20). The sign flip is applied
        // to t17 in single, which is exact, so it adds no rounding.
        const W t22 = dbl(t11 * t21 + t7 * t20 - D(t5) + D(t6));
        const W t23 = dbl(D(C(3, k, g)));
        const F t24 = single(C(18, k, g) * C(157, k));
        const F t25 = single(L(g) * t24);
        const F t26 = single(C(26, k) * t25);
        const F t27 = single(t25 * C(25, k, g));
        const F t28 = single(t26 - t27);
        const F t29 = single((C(20, k, g) * t28 + t24 * C(27, k) - t26) * C(158, k, g));
        const F t30 = single(C(21, k, g) * t29);
        const F t31 = single(t30 * C(36, k, g) * C(159, k, g) * C(161, k, g));
        const W t32 = dbl(D(C(37, k, g)) * D(C(40, k) * t31) * D(C(160, k, g)));
        const W t33 = dbl(D(t30 * C(37, k, g) * C(160, k, g)));
        const W t34 = dbl(t19 * (t32 - t33));
        const W t35 = dbl((D(t31 - C(17, k, g)) + t9 * t34) * t10);
        const W t36 = dbl(D(C(15, k, g)));
        const F t37 = single(C(22, k, g) * C(156, k) * C(157, k) * L(g));
        const F t38 = single(C(26, k) * t37 - t37 * C(25, k, g));
        const W t39 = dbl(D(t15 * t38 * C(19, k, g)) + D(t14 * C(19, k, g)));
        const W t40 = dbl(D(C(26, k)) + t11 * t39 + D(t1 * C(19, k, g)) + D(t2 * t38 * C(19, k, g)));
        const W t41 = dbl(D(C(165, k, g)));
        const W t42 = dbl((t40 * t36 + t39 * t35 + D(t28 * C(19, k, g)) + D(t38) * D(t29) * D(C(19, k, g))) * t41);
        const W t43 = dbl(t21 * t35 + (t36 * t22 - t42 * t22) + (t20 * t34 - t32) + t33);
        const F t44 = single(C(22, k, g) * t15 * C(156, k) * C(157, k) * L(g));
        const F t45 = single(C(156, k) * (t2 * C(22, k, g)) * C(157, k) * L(g));
        const W t46 = dbl(D(t44 - L(g)) * t11 + D(t45 - one));
        const W t47 = dbl(t23 * t40 * t41);
        const W t48 = dbl(D(C(170, k, g)));
        // The factor C(3) - t47 is not formed on its own here: t46 is multiplied by each part and
        // the products are subtracted. The same holds for t51 and t22 in the return statement.
        const W t49 = dbl((t23 * t46 - t46 * t47) * t48);
        const W t50 = dbl(D(C(25, k, g) * t44 - t12));
        const W t51 = dbl(D(C(25, k, g) * t45 - C(25, k, g)) + t50 * t11);
        const F t52 = single(C(16, k, g) * C(25, k, g));
        // With c = t23 - t47 this is c * t22 + t43 * (t49 + t48 * C(175) * (c * t51 + bracket *
        // t49)), where the bracket is the g counterpart of t54 in s00298_f1. Since t49 contains c
        // as well, the whole value scales with c and is zero for C(3) = 0.
        return S(t22 * t23 + (t43 * t49 - t47 * t22 +
                              t48 *
                                  ((t23 * t51 - t51 * t47 +
                                    (t35 * t50 +
                                     (D(t27) + t36 * t51 - D(t52) +
                                      D(L(g) * (t29 * C(22, k, g) * C(156, k) * C(157, k)) * C(25, k, g))) +
                                     (D(C(25, k, g) * (t52 * C(164, k, g))) - t42 * t51)) *
                                        t49) *
                                   D(C(175, k, g))) *
                                  t43));
    }

    // Combines the C(3) row terms of s00309_f1 with the market coefficients of s00299_pq. The
    // contribution of t42 carries a minus sign here, whereas the corresponding t32 is added in
    // s00299_pq.
    std::pair<F, F> s00310_pq(int k, int g) const {
        const F t1 = single(C(25, k, g) * L(g));
        const F t2 = single(C(26, k) * L(g));
        const F t3 = single(t1 - t2);
        const F t4 = single((C(20, k, g) * t3 - C(27, k) + t2) * C(158, k, g));
        const F t5 = single(C(22, k, g) * C(156, k) * C(157, k) * L(g));
        const F t6 = single(C(26, k) * t5 - t5 * C(25, k, g));
        const W t7 = dbl(D(t4 * t6 * C(19, k, g)) + D(t3 * C(19, k, g)));
        const F t8 = single(C(25, k, g) - C(26, k));
        const F t9 = single(C(20, k, g) * t8 * C(158, k, g));
        const F t10 = single(C(21, k, g) * t9);
        const F t11 = single(C(36, k, g) * t10 * C(159, k, g) * C(161, k, g));
        const W t12 = dbl(D(C(36, k, g) * C(40, k) * C(159, k, g) * C(161, k, g) - one));
        const W t13 = dbl(D(C(163, k, g)));
        const W t14 = dbl(
            (D((C(40, k) * t11 * C(37, k, g) * C(160, k, g) - t10 * C(37, k, g) * C(160, k, g)) * C(162, k, g)) * t12 +
             D(t11)) *
            t13);
        const W t15 = dbl(D(C(26, k)) + t7 * t14 + D(t8 * C(19, k, g)) + D(t6 * t9 * C(19, k, g)));
        const W t16 = dbl(D(C(15, k, g)));
        const F t17 = single(C(18, k, g) * C(157, k));
        const F t18 = single(L(g) * t17);
        const F t19 = single(C(26, k) * t18);
        const F t20 = single(t18 * C(25, k, g));
        const F t21 = single(t19 - t20);
        const F t22 = single((C(20, k, g) * t21 + t17 * C(27, k) - t19) * C(158, k, g));
        const F t23 = single(C(21, k, g) * t22);
        const F t24 = single(C(36, k, g) * t23 * C(159, k, g) * C(161, k, g));
        const W t25 =
            dbl(((D(C(37, k, g)) * D(C(40, k) * t24) * D(C(160, k, g)) - D(t23 * C(37, k, g) * C(160, k, g))) *
                     D(C(162, k, g)) * t12 +
                 D(t24 - C(17, k, g))) *
                t13);
        // C(165) is not included, so t35, t40 and both results multiply by t31 explicitly. Leaving
        // out one of these factors would still compile, because the precision checks look only at
        // types.
        const W t26 = dbl(t15 * t16 + t7 * t25 + D(t21 * C(19, k, g)) + D(C(19, k, g)) * (D(t22) * D(t6)));
        const W t27 = dbl(D(C(3, k, g)));
        const F t28 = single(t4 * C(22, k, g) * C(156, k) * C(157, k) * L(g));
        const F t29 = single(t9 * C(22, k, g) * C(156, k) * C(157, k) * L(g));
        const W t30 = dbl(D(t28 - L(g)) * t14 + D(t29 - one));
        const W t31 = dbl(D(C(165, k, g)));
        const W t32 = dbl(t27 * t15 * t31);
        const W t33 = dbl(D(C(170, k, g)));
        const W t34 = dbl((t27 * t30 - t30 * t32) * t33);
        const W t35 = dbl(t26 * t34 * t31);
        const W t36 = dbl(D(C(28, k)));
        const W t37 = dbl(D(C(25, k, g) * t28 - t1));
        const W t38 = dbl(t37 * t14 + D(C(25, k, g) * t29 - C(25, k, g)));
        const F t39 = single(C(16, k, g) * C(25, k, g));
        // The subtracted product takes t31 * t26 as its inner group, so C(165) is applied before
        // t38. The closing part t27 * t38 - t32 * t38 is the contribution that remains when t34 is
        // zero.
        const W t40 =
            dbl((t25 * t37 +
                 (D(t20) + t16 * t38 - D(t39) + D(C(22, k, g) * t22 * C(156, k) * C(157, k) * L(g) * C(25, k, g))) +
                 (D(C(25, k, g) * (t39 * C(164, k, g))) - t38 * (t31 * t26))) *
                    t34 +
                (t27 * t38 - t32 * t38));
        const W t41 = dbl(D(C(175, k, g)));
        const W t42 = dbl(t40 * t41);
        const W t43 = dbl(-t35 - t32);
        const W t44 = dbl(D(C(188, k)));
        const W t45 = dbl(D(C(29, k)));
        // The row product t42 * t33 * t26 * t31 appears three times, the last time regrouped as
        // t31 * (t26 * -(t33 * t42)). The regrouping may change the rounding, so the three are
        // deliberately not replaced by one shared term.
        const F p = S((-(t35 * t36) - t32 * t36 + -t42 * t33 * t26 * t31 * t36 +
                       (-t40 * t41 * t33 * t26 * t31 + t43) * t44 * t45 * D(C(180, k))) *
                          D(C(189, k)) * D(C(188, k) * C(177, k) * C(29, k) * C(182, k) + C(178, k)) +
                      D(C(182, k)) * (t45 * ((t31 * (t26 * -(t33 * t42)) + t43) * t44)) - t42 * D(P(k)));
        // Differs from p only in C(183) and C(179) for C(182) and C(178) and in the last term,
        // which has no price. Any change to the shared bracket has to be made in both.
        const F q = S((-(t35 * t36) - t32 * t36 + -t42 * t33 * t26 * t31 * t36 +
                       (-t40 * t41 * t33 * t26 * t31 + t43) * t44 * t45 * D(C(180, k))) *
                          D(C(189, k)) * D(C(188, k) * C(177, k) * C(29, k) * C(183, k) + C(179, k)) +
                      D(C(183, k)) * (t45 * ((t31 * (t26 * -(t33 * t42)) + t43) * t44)) - t42);
        return {p, q};
    }

    // The q half, t1 to t58 apart from t2, repeats the column terms of s00298_f1 with some factors
    // and summands reordered. The second half works at the fixed land type e4 and starts from
    // C(34) * C(161), and parts of it run in double where the q half runs in single.
    F s00322_f1(int k, int q, int e4) const {
        const F t1 = single(C(25, k, q) - C(26, k));
        const W t2 = dbl(D(C(26, k)));
        const F t3 = single(C(158, k, q) * (t1 * C(20, k, q)));
        const F t4 = single(C(21, k, q) * t3);
        const F t5 = single(C(36, k, q) * t4 * C(159, k, q) * C(161, k, q));
        const F t6 = single(C(40, k) * t5 * C(37, k, q) * C(160, k, q));
        const F t7 = single(t4 * C(37, k, q) * C(160, k, q));
        const W t8 = dbl(D((t6 - t7) * C(162, k, q)));
        const F t9 = single(C(40, k) * C(36, k, q) * C(159, k, q) * C(161, k, q));
        const W t10 = dbl(D(t9 - one));
        const W t11 = dbl(D(C(163, k, q)));
        const W t12 = dbl((D(t5) + t8 * t10) * t11);
        const F t13 = single(C(25, k, q) * L(q));
        const F t14 = single(C(26, k) * L(q));
        const F t15 = single(t13 - t14);
        const F t16 = single((C(20, k, q) * t15 - C(27, k) + t14) * C(158, k, q));
        const F t17 = single(C(22, k, q) * C(156, k) * C(157, k) * L(q));
        const F t18 = single(C(26, k) * t17 - t17 * C(25, k, q));
        const W t19 = dbl(D(t16 * t18 * C(19, k, q)) + D(t15 * C(19, k, q)));
        const W t20 = dbl(D(t1 * C(19, k, q)) + (t2 + t12 * t19) + D(t3 * t18 * C(19, k, q)));
        const W t21 = dbl(D(C(24, k, q)));
        const W t22 = dbl(D(C(165, k, q)));
        const W t23 = dbl((one - t20) * t21 * t22);
        const F t24 = single(t16 * C(22, k, q) * C(156, k) * C(157, k) * L(q));
        const F t25 = single(t3 * C(22, k, q) * C(156, k) * C(157, k) * L(q));
        const W t26 = dbl(D(t24 - L(q)) * t12 + D(t25 - one));
        const W t27 = dbl(D(C(170, k, q)));
        const W t28 = dbl((t23 * t26 + t21 * t26) * t27);
        const F t29 = single(C(18, k, q) * C(157, k));
        const F t30 = single(L(q) * t29);
        const F t31 = single(C(26, k) * t30);
        const F t32 = single(t30 * C(25, k, q));
        const F t33 = single(t31 - t32);
        const F t34 = single((C(20, k, q) * t33 + t29 * C(27, k) - t31) * C(158, k, q));
        const F t35 = single(C(21, k, q) * t34);
        const F t36 = single(C(159, k, q) * (C(36, k, q) * t35) * C(161, k, q));
        const W t37 = dbl(D(C(160, k, q)) * (D(C(37, k, q)) * D(C(40, k) * t36)));
        const W t38 = dbl(D(t35 * C(37, k, q) * C(160, k, q)));
        const W t39 = dbl(D(C(162, k, q)));
        const W t40 = dbl((t37 - t38) * t39);
        const W t41 =
            dbl(D(-(t9 * C(40, k) * C(37, k, q) * C(160, k, q)) - (one - C(37, k, q)) * C(40, k) * C(160, k, q)));
        const F t42 = single(C(27, k) - t16 * C(21, k, q));
        const F t43 = single(C(159, k, q) * (C(36, k, q) * t42) * C(161, k, q) * C(40, k) * C(37, k, q) * C(160, k, q));
        const W t44 = dbl(D(t42 * C(37, k, q) * C(160, k, q)));
        const W t45 = dbl((D(-t43) + t44) * t39 * t41 + (D(t43) - t44));
        const W t46 = dbl((D(t36 - C(17, k, q)) + t10 * t40) * t11);
        const W t47 = dbl(D(C(15, k, q)));
        // Adds the widened t7 last, after t6 has been subtracted, so the rounding differs from a
        // left-to-right sum of the same four parts.
        const W t48 = dbl(D(t7) + (t8 * t41 + t12 * t45 - D(t6)));
        const W t49 = dbl(t22 * (D(t18) * D(t34) * D(C(19, k, q)) + (t19 * t46 + t20 * t47 + D(t33 * C(19, k, q)))));
        const W t50 = dbl(t40 * t41 - t37 + (t45 * t46 + (t47 * t48 - t49 * t48)) + t38);
        const W t51 = dbl(D(C(25, k, q) * t24 - t13));
        const W t52 = dbl(D(C(25, k, q) * t25 - C(25, k, q)) + t12 * t51);
        const F t53 = single(C(16, k, q) * C(25, k, q));
        const W t54 =
            dbl(D(t34 * C(22, k, q) * C(156, k) * C(157, k) * L(q) * C(25, k, q)) + (t52 * t47 + D(t32) - D(t53)) +
                t51 * t46 + (D(t53 * C(164, k, q) * C(25, k, q)) - t49 * t52));
        const W t55 = dbl(D(C(175, k, q)));
        const W t56 = dbl(t28 * t50 + (t28 * t54 + (t23 * t52 + t21 * t52)) * t55 * t27 * t50 + t23 * t48 + t21 * t48);
        const W t57 = dbl(D(C(165, k, q) * C(23, k, q)));
        const W t58 = dbl(t26 * t57 * t27);
        // Extra starting value that the other rows do not have. With C(34) = 0, t59, t61, t83,
        // t85, t99, t103 and t104 are zero and so is the returned value.
        const F t59 = single(C(34, k, e4) * C(161, k, e4));
        const F t60 = single(C(40, k) * C(36, k, e4) * C(159, k, e4) * C(161, k, e4) - one);
        // The chain formula of t12 entered one step later, at the place of t5, without the part
        // subtracted through t7. It is single up to D(). With C(40) = 2, t59 = 1, C(37) = C(160) =
        // 0.5, C(162) = 1, t60 = 2 and C(163) = 3 it gives (1 + 1) * 3 = 6.
        const W t61 =
            dbl(D((C(40, k) * t59 * C(37, k, e4) * C(160, k, e4) * C(162, k, e4) * t60 + t59) * C(163, k, e4)));
        const F t62 = single(L(e4) * C(25, k, e4));
        const F t63 = single(C(26, k) * L(e4));
        const F t64 = single(t62 - t63);
        const F t65 = single((C(20, k, e4) * t64 - C(27, k) + t63) * C(158, k, e4));
        const F t66 = single(C(22, k, e4) * t65 * C(156, k) * C(157, k) * L(e4));
        const W t67 = dbl(D(t66 - L(e4)));
        const F t68 = single(C(25, k, e4) - C(26, k));
        const F t69 = single(C(158, k, e4) * (C(20, k, e4) * t68));
        const F t70 = single(C(21, k, e4) * t69);
        const F t71 = single(t70 * C(36, k, e4) * C(159, k, e4) * C(161, k, e4));
        const W t72 = dbl(D(C(162, k, e4)));
        const W t73 = dbl(D(t60));
        const W t74 = dbl(D(C(163, k, e4)));
        const W t75 = dbl(
            ((D(C(40, k) * t71 * C(37, k, e4) * C(160, k, e4)) - D(t70 * C(37, k, e4) * C(160, k, e4))) * t72 * t73 +
             D(t71)) *
            t74);
        const F t76 = single(C(156, k) * (C(22, k, e4) * t69) * C(157, k) * L(e4));
        const F t77 = single(C(22, k, e4) * C(156, k) * C(157, k) * L(e4));
        const F t78 = single(C(26, k) * t77 - t77 * C(25, k, e4));
        const W t79 = dbl(D(t78));
        const W t80 = dbl(D(C(19, k, e4)));
        const W t81 = dbl(D(t65) * t79 * t80 + D(t64 * C(19, k, e4)));
        const W t82 = dbl(D(C(165, k, e4)));
        const W t83 = dbl(t81 * t61 * t82);
        const W t84 = dbl(D(C(170, k, e4)));
        // The inner bracket is the e4 counterpart of t26. It is multiplied by t83, which already
        // contains t61 and C(165), so both summands are proportional to t61.
        const W t85 = dbl((t61 * t67 - (t67 * t75 + D(t76 - one)) * t83) * t84);
        const W t86 = dbl(D(C(15, k, e4)));
        const F t87 = single(C(18, k, e4) * C(157, k));
        const F t88 = single(L(e4) * t87);
        const F t89 = single(C(26, k) * t88);
        const F t90 = single(t88 * C(25, k, e4));
        const F t91 = single(t89 - t90);
        // The sum in brackets is single, but the multiplication by C(158) is double. That makes
        // t92 a W value, so t93, t94 and t97 are double too, unlike t34 to t36 of the q half.
        const W t92 = dbl(D(t91 * C(20, k, e4) + t87 * C(27, k) - t89) * D(C(158, k, e4)));
        const W t93 = dbl(D(C(21, k, e4)) * t92);
        const W t94 = dbl(D(C(159, k, e4)) * (D(C(36, k, e4)) * t93) * D(C(161, k, e4)));
        const W t95 = dbl(D(C(37, k, e4)));
        const W t96 = dbl(D(C(160, k, e4)));
        const W t97 =
            dbl(t74 * (t72 * (D(C(40, k)) * t94 * t95 * t96 - t96 * (t93 * t95)) * t73 + t94 - D(C(17, k, e4))));
        // Lacks C(165), which t99 and t103 supply through t82. The bracket before t86 is the e4
        // counterpart of t20.
        const W t98 = dbl((t81 * t75 + t2 + D(t68 * C(19, k, e4)) + D(t69 * t78 * C(19, k, e4))) * t86 + t81 * t97 +
                          D(C(19, k, e4) * t91) + t80 * (t79 * t92));
        const W t99 = dbl(-t85 * t98 * t82);
        // The product and t62 are widened separately and added in double, while t51 of the q half
        // subtracts them in single. The cancellation between them is therefore resolved more
        // finely here.
        const W t100 = dbl(D(C(25, k, e4) * t66) + D(-t62));
        const W t101 = dbl(D(C(25, k, e4) * t76 - C(25, k, e4)) + t100 * t75);
        const F t102 = single(C(25, k, e4) * C(16, k, e4));
        // The minus sign is applied to the inner product before the multiplication by t98 and t82.
        // The inner sum joins t61 * t100 - t101 * t83 with the e4 counterpart of t54 weighted by
        // t85, so all of it is proportional to t59.
        const W t103 = dbl(t98 *
                           -((t61 * t100 - t101 * t83 +
                              (D(t102 * C(164, k, e4) * C(25, k, e4)) +
                               (t92 * D(C(22, k, e4)) * D(C(156, k)) * D(C(157, k)) * D(L(e4)) * D(C(25, k, e4)) +
                                (t86 * t101 + D(t90) - D(t102)) + t97 * t100) -
                               t98 * t82 * t101) *
                                  t85) *
                             D(C(175, k, e4)) * t84) *
                           t82);
        const W t104 = dbl((t99 - t83 + t103) * D(C(188, k)) * D(C(29, k)));
        const W t105 = dbl(D(C(28, k)));
        // Same two-product form as in s00298_f1, with t104 as the first row factor and t99 - t83 +
        // t103 in the part scaled by C(28). Note that t83 is subtracted in both.
        return S((D(C(188, k) * C(177, k) * C(29, k)) * t56 + t27 * (t55 * (t54 * t58 + t52 * t57)) * t50 + t50 * t58 +
                  t48 * t57) *
                     ((D(C(180, k)) * t104 + (t103 * t105 + (t99 * t105 - t83 * t105))) * D(C(189, k))) +
                 t56 * t104);
    }

    // Works at e4 alone. The starting value t1 enters directly through t2 and t3 and indirectly
    // through t18, t38 and t40.
    F s00322_f2(int k, int e4) const {
        const F t1 = single(C(34, k, e4) * C(161, k, e4));
        const F t2 = single(t1 * C(40, k) * C(37, k, e4) * C(160, k, e4));
        const F t3 = single(t2 * C(162, k, e4));
        const F t4 = single(C(36, k, e4) * C(40, k) * C(159, k, e4) * C(161, k, e4));
        const W t5 =
            dbl(D(-(C(37, k, e4) * (t4 * C(40, k)) * C(160, k, e4)) - C(40, k) * (one - C(37, k, e4)) * C(160, k, e4)));
        const F t6 = single(L(e4) * C(25, k, e4));
        const F t7 = single(C(26, k) * L(e4));
        const F t8 = single(t6 - t7);
        const F t9 = single((t8 * C(20, k, e4) - C(27, k) + t7) * C(158, k, e4));
        const F t10 = single(C(27, k) - t9 * C(21, k, e4));
        const F t11 = single(C(159, k, e4) * (C(36, k, e4) * t10) * C(161, k, e4) * C(40, k));
        const W t12 = dbl(D(C(37, k, e4)));
        const W t13 = dbl(D(C(160, k, e4)));
        const W t14 = dbl(D(t10 * C(37, k, e4) * C(160, k, e4)));
        const W t15 = dbl(D(C(162, k, e4)));
        // t11 leaves out C(37) and C(160), which are multiplied on in double here; the q term t43
        // of s00322_f1 has them in its single product. The sum runs left to right, so t14 is
        // subtracted last rather than from t11's product first.
        const W t16 = dbl((D(-t11) * t12 * t13 + t14) * t15 * t5 + D(t11) * t12 * t13 - t14);
        const F t17 = single(t4 - one);
        const W t18 = dbl(D((t3 * t17 + t1) * C(163, k, e4)));
        const F t19 = single(C(22, k, e4) * t9 * C(156, k) * C(157, k) * L(e4));
        const W t20 = dbl(D(t19 - L(e4)));
        const F t21 = single(C(25, k, e4) - C(26, k));
        const F t22 = single(C(158, k, e4) * (t21 * C(20, k, e4)));
        const F t23 = single(C(21, k, e4) * t22);
        const F t24 = single(C(159, k, e4) * (C(36, k, e4) * t23) * C(161, k, e4));
        const W t25 = dbl(D(C(40, k) * t24 * C(37, k, e4) * C(160, k, e4)));
        const W t26 = dbl(D(t23 * C(37, k, e4) * C(160, k, e4)));
        const W t27 = dbl((t25 - t26) * t15);
        const W t28 = dbl(D(t17));
        const W t29 = dbl(D(C(163, k, e4)));
        const W t30 = dbl((t27 * t28 + D(t24)) * t29);
        const F t31 = single(C(156, k) * (C(22, k, e4) * t22) * C(157, k) * L(e4));
        const F t32 = single(C(156, k) * C(22, k, e4) * C(157, k) * L(e4));
        const F t33 = single(C(26, k) * t32 - t32 * C(25, k, e4));
        const W t34 = dbl(D(t33));
        const W t35 = dbl(D(C(19, k, e4)));
        const W t36 = dbl(D(t9) * t34 * t35 + D(t8 * C(19, k, e4)));
        const W t37 = dbl(D(C(165, k, e4)));
        const W t38 = dbl(t36 * t18 * t37);
        const W t39 = dbl(D(C(170, k, e4)));
        const W t40 = dbl((t18 * t20 - (t20 * t30 + D(t31 - one)) * t38) * t39);
        const F t41 = single(C(18, k, e4) * C(157, k));
        const F t42 = single(L(e4) * t41);
        const F t43 = single(C(26, k) * t42);
        const F t44 = single(t42 * C(25, k, e4));
        const F t45 = single(t43 - t44);
        // As in s00322_f1, the chain turns double at this multiplication; t47 to t52 follow in W.
        const W t46 = dbl(D(C(20, k, e4) * t45 + t41 * C(27, k) - t43) * D(C(158, k, e4)));
        const W t47 = dbl(D(C(21, k, e4)) * t46);
        const W t48 = dbl(D(C(159, k, e4)) * (D(C(36, k, e4)) * t47) * D(C(161, k, e4)));
        const W t49 = dbl(D(C(40, k)) * t48 * t12 * t13);
        const W t50 = dbl(t47 * t12 * t13);
        const W t51 = dbl((t49 - t50) * t15);
        const W t52 = dbl(t29 * (t28 * t51 + t48 - D(C(17, k, e4))));
        const W t53 = dbl(D(C(15, k, e4)));
        const W t54 = dbl(t30 * t16 + t27 * t5 - t25 + t26);
        // C(165) is applied at the very end, so t56 and the return statement use t55 without it.
        // The term t38 has its own factor t37 and is independent of this one.
        const W t55 = dbl((t35 * (t34 * t46) +
                           ((D(t21 * C(19, k, e4)) + (t36 * t30 + D(C(26, k))) + D(t22 * t33 * C(19, k, e4))) * t53 +
                            t36 * t52 + D(t45 * C(19, k, e4)))) *
                          t37);
        const W t56 = dbl(t52 * t16 + (t53 * t54 - t55 * t54) + t51 * t5 - t49 + t50);
        const W t57 = dbl(D(C(25, k, e4) * t19) + D(-t6));
        const W t58 = dbl(D(C(25, k, e4) * t31 - C(25, k, e4)) + t57 * t30);
        const F t59 = single(C(16, k, e4) * C(25, k, e4));
        // The parts t3 * t5 + t16 * t18 - t2 are the form of t54 applied to the starting value t1,
        // with nothing in the place of t26. The rest adds t56 times its weights and takes off t38
        // * t54. t2 is widened and subtracted last, outside the large bracket. For C(34) = 0 the
        // whole expression is zero.
        return S(
            D(t3) * t5 +
            (t16 * t18 + (t40 * t56 +
                          t39 *
                              ((t57 * t18 - t58 * t38 +
                                (t52 * t57 +
                                 (D(C(157, k)) * (D(C(156, k)) * (t46 * D(C(22, k, e4)))) * D(L(e4)) * D(C(25, k, e4)) +
                                  (t53 * t58 + D(t44) - D(t59))) +
                                 D(C(25, k, e4) * (C(164, k, e4) * t59)) - t55 * t58) *
                                    t40) *
                               D(C(175, k, e4))) *
                              t56 -
                          t38 * t54)) -
            D(t2));
    }

    // Pairs the e4 row terms of s00322_f1 with the market coefficients used in s00299_pq. Both
    // values are built from t45 and t47 and vanish when C(34) is zero.
    std::pair<F, F> s00323_pq(int k, int e4) const {
        const F t1 = single(C(34, k, e4) * C(161, k, e4));
        const F t2 = single(C(40, k) * C(36, k, e4) * C(159, k, e4) * C(161, k, e4) - one);
        const W t3 = dbl(D((C(40, k) * t1 * C(37, k, e4) * C(160, k, e4) * C(162, k, e4) * t2 + t1) * C(163, k, e4)));
        const F t4 = single(L(e4) * C(25, k, e4));
        const F t5 = single(C(26, k) * L(e4));
        const F t6 = single(t4 - t5);
        const F t7 = single((t6 * C(20, k, e4) - C(27, k) + t5) * C(158, k, e4));
        const F t8 = single(C(22, k, e4) * t7 * C(156, k) * C(157, k) * L(e4));
        const W t9 = dbl(D(t8 - L(e4)));
        const F t10 = single(C(25, k, e4) - C(26, k));
        const F t11 = single(C(158, k, e4) * (t10 * C(20, k, e4)));
        const F t12 = single(C(21, k, e4) * t11);
        const F t13 = single(C(159, k, e4) * (C(36, k, e4) * t12) * C(161, k, e4));
        const W t14 = dbl(D(C(162, k, e4)));
        const W t15 = dbl(D(t2));
        const W t16 = dbl(D(C(163, k, e4)));
        const W t17 = dbl(
            ((D(C(40, k) * t13 * C(37, k, e4) * C(160, k, e4)) - D(t12 * C(37, k, e4) * C(160, k, e4))) * t14 * t15 +
             D(t13)) *
            t16);
        const F t18 = single(C(22, k, e4) * t11 * C(156, k) * C(157, k) * L(e4));
        const F t19 = single(C(156, k) * C(22, k, e4) * C(157, k) * L(e4));
        const F t20 = single(C(26, k) * t19 - t19 * C(25, k, e4));
        const W t21 = dbl(D(t20));
        const W t22 = dbl(D(C(19, k, e4)));
        const W t23 = dbl(D(t7) * t21 * t22 + D(t6 * C(19, k, e4)));
        const W t24 = dbl(D(C(165, k, e4)));
        const W t25 = dbl(t23 * t3 * t24);
        const W t26 = dbl(D(C(170, k, e4)));
        const W t27 = dbl((t3 * t9 - (t17 * t9 + D(t18 - one)) * t25) * t26);
        // Both summands contain t3: the first directly, the second through t25 = t23 * t3 * t24.
        // The bracket times t25 is formed in full before the subtraction.
        const W t28 = dbl(D(C(15, k, e4)));
        const F t29 = single(C(157, k) * C(18, k, e4));
        const F t30 = single(L(e4) * t29);
        const F t31 = single(C(26, k) * t30);
        const F t32 = single(t30 * C(25, k, e4));
        const F t33 = single(t31 - t32);
        const W t34 = dbl(D(C(20, k, e4) * t33 + t29 * C(27, k) - t31) * D(C(158, k, e4)));
        const W t35 = dbl(D(C(21, k, e4)) * t34);
        const W t36 = dbl(D(C(159, k, e4)) * (D(C(36, k, e4)) * t35) * D(C(161, k, e4)));
        const W t37 = dbl(D(C(37, k, e4)));
        const W t38 = dbl(D(C(160, k, e4)));
        const W t39 =
            dbl(t16 * (t14 * (D(C(40, k)) * t36 * t37 * t38 - t38 * (t35 * t37)) * t15 + t36 - D(C(17, k, e4))));
        const W t40 = dbl((D(C(26, k)) + t23 * t17 + D(t10 * C(19, k, e4)) + D(t11 * t20 * C(19, k, e4))) * t28 +
                          t23 * t39 + D(C(19, k, e4) * t33) + t22 * (t21 * t34));
        const W t41 = dbl(-t27 * t40 * t24);
        const W t42 = dbl(D(C(25, k, e4) * t8) + D(-t4));
        const W t43 = dbl(D(C(25, k, e4) * t18 - C(25, k, e4)) + t42 * t17);
        const F t44 = single(C(16, k, e4) * C(25, k, e4));
        // Holds C(175) but not C(170), t24 or t40 as outer factors, because t45 itself is
        // subtracted in p and q; t46 adds the missing ones together with the minus sign.
        const W t45 = dbl((t3 * t42 - t43 * t25 +
                           (t39 * t42 +
                            (t28 * t43 + D(t32) - D(t44) +
                             D(L(e4)) * (D(C(157, k)) * (t34 * D(C(22, k, e4)) * D(C(156, k)))) * D(C(25, k, e4))) +
                            D(C(25, k, e4) * (C(164, k, e4) * t44)) - t40 * t24 * t43) *
                               t27) *
                          D(C(175, k, e4)));
        const W t46 = dbl(t24 * (t40 * -(t26 * t45)));
        // The three contributions are summed in double before the common factors C(188) and C(29)
        // are applied, whereas the part scaled by C(28) in p and q multiplies each of them first
        // and sums afterwards.
        const W t47 = dbl((t41 - t25 + t46) * D(C(188, k)) * D(C(29, k)));
        const W t48 = dbl(D(C(28, k)));
        // t45 is subtracted with the price as factor, matching the sign in s00310_pq and opposite
        // to s00299_pq, where the corresponding term is added.
        const F p = S(D(C(188, k) * C(177, k) * C(29, k) * C(182, k) + C(178, k)) *
                          ((D(C(180, k)) * t47 + (t46 * t48 + (t41 * t48 - t25 * t48))) * D(C(189, k))) +
                      t47 * D(C(182, k)) - t45 * D(P(k)));
        // Repeats p with C(183) and C(179) and with t45 taken at factor one, so for a price of one
        // the last terms of the two values agree.
        const F q = S(D(C(188, k) * C(177, k) * C(29, k) * C(183, k) + C(179, k)) *
                          ((D(C(180, k)) * t47 + (t46 * t48 + (t41 * t48 - t25 * t48))) * D(C(189, k))) +
                      t47 * D(C(183, k)) - t45);
        return {p, q};
    }
};

}  // namespace eqgroup14_long_test
