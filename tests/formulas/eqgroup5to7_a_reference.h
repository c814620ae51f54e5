// An evaluation of the entries of E_QWATGRDr and of the market equations
// E_zQGRDm / E_zQSRFm (and their _VIR forms, which differ only by the weight
// array), written from the model's formulas apart from the model code.
//
// The evaluation is a template over two number types: S for the steps the
// model takes in single precision and W for those it takes in double. With
// S = float and W = double it follows the model's own rounding steps, so its
// results must agree with the routines bit for bit; with S = W = long double
// it is the exact-as-possible value the routines approximate. R is the type
// of the final rounding (S, or W to see a value before it is rounded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace eqgroup5to7_a_test {

// The coefficient values a fixture gave, by coefficient number: one-argument
// arrays at i - 1, two-argument arrays over (set 6, second set) at
// (g - 1) + (y - 1) * cells.
struct coefficient_values {
    // Stride between land types in a two-argument array, so it must be set before a() is called.
    // With cells = 4, g = 3 and y = 2 give index 2 + 1 * 4 = 6. Left at 0, a() would return the
    // same element for every y.
    std::int32_t cells = 0;
    // Both readers go through at(), so a coefficient number that was never given, or an index past
    // the end, throws std::out_of_range instead of yielding a silent zero.
    std::map<int, std::vector<float>> v;
    float a(int csno, std::int32_t g, std::int32_t y) const {
        // Bounds are checked on the flat index only: with cells = 4, g = 5 and y = 1 lands on the
        // value of g = 1, y = 2 without an error.
        return v.at(csno).at(static_cast<std::size_t>((g - 1) + (y - 1) * cells));
    }
    // The index runs over whatever set the coefficient has: callers pass a cell for most numbers,
    // a land type for c00002 and a market for c00050.
    float b(int csno, std::int32_t i) const { return v.at(csno).at(static_cast<std::size_t>(i - 1)); }
};

// ---- E_QWATGRDr --------------------------------------------------------

template <class S, class W, class R = S>
struct water_balance_reference {
    // Held by reference, so the values must outlive this object. The constructor also computes
    // terms from them once; after changing a value, build a new object, or v1 would mix old terms
    // at g0 with new ones at l.
    const coefficient_values& k;
    std::int32_t g;
    std::int32_t g0;

    // Where D stands decides the rounding. For S = float and x = 1 + 2^-12, D(x * x) gives 1 +
    // 2^-11 because the product is rounded first, while D(x) * D(x) in double keeps the further
    // 2^-24. Moving a D therefore breaks bit equality.
    static W D(S x) { return static_cast<W>(x); }
    // The one narrowing step of an entry. With R = W it leaves the value unrounded, which lets a
    // caller round the sum of two terms once and compare.
    static R single(W x) { return static_cast<R>(x); }
    S a(int csno, std::int32_t y) const { return static_cast<S>(k.a(csno, g, y)); }
    S b(int csno) const { return static_cast<S>(k.b(csno, g)); }

    // The terms that take one land type y.
    struct at_y {
        // Membership in this list is part of the arithmetic: a term stored as S is rounded to S
        // before its next use. Moving a name to the W list changes results.
        S t2, t4, t5, t6, t8, t9, t11, t12, t15, t16, t17, t18, t20, t26, t28, t32, t33, t34, t35, t36, t37, t44, t46,
            t47, t60, t64;
        W t3, t7, t13, t21, t23, t27, t29, t45, t49, t52, t53, t55, t56, t59, t63, t65, t66;
    };
    // Depends on y, the cell and the coefficients alone, so the constructor can call it at g0 and
    // v1 at any l. Parentheses follow the order of operations and must stay, since floating-point
    // products and sums are not associative.
    at_y terms(std::int32_t y) const {
        const auto c = [&](int n) { return a(n, y); };
        // c00002 is indexed by the land type, not the cell, so the helper b(), which supplies g,
        // would read the wrong element.
        const S c2 = static_cast<S>(k.b(2, y));
        // Typed S so that subtractions with it stay in single; a double literal 1.0 would promote
        // them and skip a rounding.
        const S one = 1;
        at_y t{};
        t.t2 = c(25) - b(26);
        t.t3 = D(t.t2 * c(19));
        t.t4 = c(158) * (t.t2 * c(20));
        t.t5 = c(21) * t.t4;
        t.t6 = ((c(36) * t.t5) * c(159)) * c(161);
        t.t7 = D(t.t6);
        t.t8 = ((b(40) * t.t6) * c(37)) * c(160);
        t.t9 = (t.t5 * c(37)) * c(160);
        t.t11 = ((b(40) * c(36)) * c(159)) * c(161);
        t.t12 = t.t11 - one;
        t.t13 = D(t.t12);
        t.t15 = c(25) * c2;
        t.t16 = b(26) * c2;
        // The two rounded products are subtracted. Factoring out c2 is equal on paper but rounds
        // differently.
        t.t17 = t.t15 - t.t16;
        t.t18 = (((c(20) * t.t17) - b(27)) + t.t16) * c(158);
        const S t19 = ((c(22) * b(156)) * b(157)) * c2;
        t.t20 = (b(26) * t19) - (t19 * c(25));
        t.t21 = D(t.t17 * c(19));
        t.t23 = D(c(19) * (t.t4 * t.t20));
        t.t26 = (((t.t18 * c(22)) * b(156)) * b(157)) * c2;
        t.t27 = D(t.t26 - c2);
        t.t28 = (((t.t4 * c(22)) * b(156)) * b(157)) * c2;
        t.t29 = D(t.t28 - one);
        t.t32 = c(18) * b(157);
        t.t33 = c2 * t.t32;
        t.t34 = b(26) * t.t33;
        t.t35 = t.t33 * c(25);
        t.t36 = t.t34 - t.t35;
        t.t37 = ((c(20) * t.t36) + (t.t32 * b(27))) - t.t34;
        // Minus the quantity that market_reference::at calls t63, so terms multiplied by t44 or
        // t45 here appear there with t63 and the opposite sign. With c00037 = 0 and c00040 =
        // c00160 = 1 the first part vanishes and the result is -1.
        t.t44 = -(((t.t11 * b(40)) * c(37)) * c(160)) - (((one - c(37)) * b(40)) * c(160));
        t.t45 = D(t.t44);
        t.t46 = b(27) - (t.t18 * c(21));
        t.t47 = ((c(159) * (t.t46 * c(36))) * c(161)) * b(40);
        t.t49 = D((t.t46 * c(37)) * c(160));
        t.t52 = D(t.t9);
        t.t53 = D(t.t8);
        t.t55 = D(t.t20);
        t.t56 = D(t.t36 * c(19));
        t.t59 = D((c(25) * t.t28) - c(25));
        t.t60 = c(25) * t.t26;
        t.t63 = D(t.t35);
        t.t64 = c(16) * c(25);
        t.t65 = D(t.t64);
        t.t66 = D((t.t64 * c(164)) * c(25));
        return t;
    }

    // The terms at g0 that the entries use.
    S t1 = 0, t44 = 0, t76 = 0;
    // Filled by the constructor and independent of l, so one object can evaluate v1 for every land
    // type of its cell.
    W t77 = 0, t78 = 0, t88 = 0, t89 = 0, t90 = 0, t93 = 0, t94 = 0, t95 = 0, t96 = 0, t97 = 0;

    // The body is a chain in which a term reads earlier ones, so statements cannot be reordered
    // freely. It starts from terms(g0) and ends with t93 and t94, which v1, v3 and v4 use as
    // factors, and t95 to t97, which serve v2.
    water_balance_reference(const coefficient_values& values, std::int32_t cell, std::int32_t fixed)
        : k(values), g(cell), g0(fixed) {
        const at_y y = terms(g0);
        const auto c = [&](int n) { return a(n, g0); };
        const auto d = [&](int n) { return D(a(n, g0)); };
        const auto e = [&](int n) { return D(b(n)); };
        t1 = (b(188) * b(177)) * b(29);
        t44 = y.t44;
        // Subtracts in W, whereas v1 forms the matching t61 in S. The same pairing holds for t72
        // and t10, t75 and t22, and t79 and t38. Even at l = g0 the two can differ in the last
        // bits, so neither may stand in for the other.
        const W t71 = D(y.t60) + D(-y.t15);
        const W t72 = (y.t53 - y.t52) * d(162);
        const W t73 = ((t72 * y.t13) + y.t7) * d(163);
        const W t74 = y.t59 + (t71 * t73);
        const W t75 = ((D(y.t18) * y.t55) * d(19)) + y.t21;
        t76 = c(162) * c(35);
        t77 = D((t76 * y.t12) * c(163));
        t78 = (t75 * t77) * d(165);
        const W t79 = D(y.t37) * d(158);
        const W t80 = d(21) * t79;
        const W t81 = (d(159) * (d(36) * t80)) * d(161);
        const W t82 = ((e(40) * t81) * d(37)) * d(160);
        const W t83 = d(160) * (t80 * d(37));
        const W t84 = d(162) * (t82 - t83);
        const W t85 = d(163) * (((t84 * y.t13) + t81) - d(17));
        const W t86 =
            (((((y.t3 + ((t75 * t73) + e(26))) + y.t23) * d(15)) + (t75 * t85)) + y.t56) + (d(19) * (y.t55 * t79));
        const W t87 = d(165) * t86;
        t88 = ((((t73 * y.t27) + y.t29) * t78) - (y.t27 * t77)) * d(170);
        const W c2 = D(static_cast<S>(k.b(2, g0)));
        // The long product beginning with t79 is widened factor by factor; in v1 its counterpart
        // inside t67 is multiplied wholly in S and widened at the end.
        t89 = (((t74 * t78) - (t71 * t77)) +
               ((((((((((t79 * d(22)) * e(156)) * e(157)) * c2) * d(25)) + (((d(15) * t74) + y.t63) - y.t65)) +
                   (t85 * t71)) +
                  y.t66) -
                 (t87 * t74)) *
                t88)) *
              d(175);
        t90 = d(170) * t89;
        // The minus sign is taken in here, which is why the later sums add t91 but subtract t92.
        const W t91 = (-t90 * t86) * d(165);
        const W t92 = (t86 * t88) * d(165);
        t93 = (((t91 - t92) + t78) * e(188)) * e(29);
        t94 = ((e(180) * t93) + ((t78 * e(28)) + ((t91 * e(28)) - (t92 * e(28))))) * e(189);
        t95 = ((((((D(-y.t47) * d(37)) * d(160)) + y.t49) * d(162)) * y.t45) + ((D(y.t47) * d(37)) * d(160))) - y.t49;
        t96 = (((t73 * t95) + (t72 * y.t45)) - y.t53) + y.t52;
        t97 = (((((d(15) * t96) - (t87 * t96)) + (t85 * t95)) + (y.t45 * t84)) - t82) + t83;
    }

    // The entry of column (g, l) of s_QWATGRDgl (first term).
    R v1(std::int32_t l) const {
        // Recomputes the land-type terms at l and joins them to the stored factors at g0: the
        // result is one bracket times t94 plus t68 times t93.
        const at_y y = terms(l);
        const auto c = [&](int n) { return a(n, l); };
        const auto d = [&](int n) { return D(a(n, l)); };
        const auto e = [&](int n) { return D(b(n)); };
        const W one = 1;
        const W t10 = D((y.t8 - y.t9) * c(162));
        const W t14 = (y.t7 + (t10 * y.t13)) * d(163);
        const W t22 = D((y.t18 * y.t20) * c(19)) + y.t21;
        const W t24 = (y.t3 + ((t14 * t22) + e(26))) + y.t23;
        const W t25 = ((one - t24) * d(24)) * d(165);
        const W t30 = (y.t27 * t14) + y.t29;
        // Kept as two products. Writing (t25 + c00024) * t30 would save one but change the
        // rounding.
        const W t31 = ((t25 * t30) + (d(24) * t30)) * d(170);
        const S t38 = y.t37 * c(158);
        const S t39 = c(21) * t38;
        const S t40 = ((c(36) * t39) * c(159)) * c(161);
        const W t41 = d(160) * (d(37) * D(b(40) * t40));
        const W t42 = D((t39 * c(37)) * c(160));
        const W t43 = (t41 - t42) * d(162);
        const S t48 = (y.t47 * c(37)) * c(160);
        const W t50 = (((D(-t48) + y.t49) * d(162)) * y.t45) + (D(t48) - y.t49);
        const W t51 = (D(t40 - c(17)) + (y.t13 * t43)) * d(163);
        const W t54 = y.t52 + (((t10 * y.t45) + (t14 * t50)) - y.t53);
        const W t57 = d(165) * (((y.t55 * D(t38)) * d(19)) + (((t22 * t51) + (t24 * d(15))) + y.t56));
        const W t58 = (((t43 * y.t45) - t41) + ((t50 * t51) + ((d(15) * t54) - (t57 * t54)))) + t42;
        const W t61 = D(y.t60 - y.t15);
        const W t62 = y.t59 + (t14 * t61);
        const S c2 = static_cast<S>(k.b(2, l));
        const W t67 = ((D(((((t38 * c(22)) * b(156)) * b(157)) * c2) * c(25)) + (((t62 * d(15)) + y.t63) - y.t65)) +
                       (t61 * t51)) +
                      (y.t66 - (t62 * t57));
        const W t68 = (((t31 * t58) + (((((t31 * t67) + ((t25 * t62) + (d(24) * t62))) * d(175)) * d(170)) * t58)) +
                       (t25 * t54)) +
                      (d(24) * t54);
        const W t69 = D(c(165) * c(23));
        // c00023 enters here and nowhere else in this struct, so v2, v3 and v4 do not depend on
        // it.
        const W t70 = (t30 * t69) * d(170);
        return single(
            (((((D(t1) * t68) + ((d(170) * (d(175) * ((t67 * t70) + (t62 * t69)))) * t58)) + (t58 * t70)) + (t54 * t69)) *
             t94) +
            (t68 * t93));
    }

    // The addend of column (g, g0) (second term).
    R v2() const { return single((-(t95 * t77) - D(t44 * t76)) + (((t88 * t97) + (t90 * t97)) + (t96 * t78))); }
    // The p_PCROPm entry of cell g; c50 is c00050 at the cell's market.
    R v3(S c50) const {
        // The sum with b(178) is completed in S before D widens it. c50 is a parameter because it
        // is indexed by market, which this struct does not know.
        return single(((D((t1 * b(182)) + b(178)) * t94) + (t93 * D(b(182)))) - (t89 * D(c50)));
    }
    // The p_QCROPm entry of cell g.
    R v4() const { return single(((D((t1 * b(183)) + b(179)) * t94) + (t93 * D(b(183)))) - t89); }
};

// ---- E_zQGRDm, E_zQSRFm and their _VIR forms -----------------------------

template <class S, class W, class R = S>
struct market_reference {
    // No constructor and no stored terms: objects are made as {values, g}, and at() computes
    // everything afresh, so changed values are picked up by the next call. The referenced values
    // must outlive the object.
    const coefficient_values& k;
    std::int32_t g;

    static W D(S x) { return static_cast<W>(x); }
    static R single(W x) { return static_cast<R>(x); }
    S b(int csno) const { return static_cast<S>(k.b(csno, g)); }
    W db(int csno) const { return D(b(csno)); }

    // Every term at one land type y.
    struct terms {
        // As in the water balance, the split between S and W fixes where intermediate results are
        // rounded.
        S t1, t2, t3, t4, t5, t6, t7, t9, t10, t11, t13, t14, t15, t16, t17, t18, t21, t22, t23, t24, t27, t28, t29, t30,
            t31, t32, t40, t42, t44, t45, t46, t47, t48, t57, t59, t60, t61, t62, t63, t71, t72, t73, t75, t78, t85, t87,
            t93, t94, t95, t104, t105;
        W t8, t12, t19, t20, t25, t26, t33, t34, t35, t36, t37, t38, t39, t41, t43, t49, t50, t51, t52, t53, t54, t55,
            t56, t58, t64, t65, t66, t67, t68, t69, t70, t74, t76, t77, t79, t80, t81, t82, t83, t84, t86, t88, t89, t90,
            t91, t92, t96, t97, t98, t99, t100, t101, t102, t103;
    };

    // Computes two parallel chains. Terms such as t19, t20, t33 to t43 and t49 work mostly in
    // double and serve the factors read at g0; t57, t58 and t64 to t82 round more steps in single
    // and lead to t83 and t88, read at l. Merging look-alike terms would break bit equality.
    terms at(std::int32_t y) const {
        const auto a = [&](int n) { return static_cast<S>(k.a(n, g, y)); };
        const auto da = [&](int n) { return D(a(n)); };
        const S c2 = static_cast<S>(k.b(2, y));
        const W dc2 = D(c2);
        const S one = 1;
        const W wone = 1;
        terms t{};
        t.t1 = c2 * b(26);
        t.t2 = c2 * a(25);
        t.t3 = t.t2 - t.t1;
        t.t4 = (((t.t3 * a(20)) - b(27)) + t.t1) * a(158);
        t.t5 = ((a(22) * b(156)) * b(157)) * c2;
        t.t6 = (t.t5 * b(26)) - (t.t5 * a(25));
        t.t7 = t.t3 * a(19);
        // Widens t4 and t6 before multiplying; t66 is the same expression with that product
        // rounded in S.
        t.t8 = ((D(t.t4) * D(t.t6)) * da(19)) + D(t.t7);
        t.t9 = ((a(36) * b(40)) * a(159)) * a(161);
        t.t10 = t.t9 - one;
        // The factor that sets the E_zQGRDm shape apart; t95 takes its place for E_zQSRFm.
        t.t11 = (t.t10 * a(162)) * a(163);
        t.t12 = (t.t8 * D(t.t11)) * da(165);
        t.t13 = a(25) - b(26);
        t.t14 = (t.t13 * a(20)) * a(158);
        t.t15 = t.t14 * a(21);
        t.t16 = ((t.t15 * a(36)) * a(159)) * a(161);
        t.t17 = ((t.t16 * b(40)) * a(37)) * a(160);
        t.t18 = (t.t15 * a(37)) * a(160);
        t.t19 = (D(t.t17) - D(t.t18)) * da(162);
        t.t20 = ((t.t19 * D(t.t10)) + D(t.t16)) * da(163);
        t.t21 = (((t.t4 * a(22)) * b(156)) * b(157)) * c2;
        t.t22 = t.t21 - c2;
        t.t23 = (((t.t14 * a(22)) * b(156)) * b(157)) * c2;
        t.t24 = t.t23 - one;
        t.t25 = (t.t20 * D(t.t22)) + D(t.t24);
        t.t26 = ((t.t12 * t.t25) - (D(t.t11) * D(t.t22))) * da(170);
        t.t27 = a(18) * b(157);
        t.t28 = t.t27 * c2;
        t.t29 = t.t28 * b(26);
        t.t30 = t.t28 * a(25);
        t.t31 = t.t29 - t.t30;
        t.t32 = ((t.t27 * b(27)) + (t.t31 * a(20))) - t.t29;
        t.t33 = D(t.t32) * da(158);
        t.t34 = t.t33 * da(21);
        t.t35 = ((t.t34 * da(36)) * da(159)) * da(161);
        t.t36 = ((t.t35 * db(40)) * da(37)) * da(160);
        t.t37 = (t.t34 * da(37)) * da(160);
        t.t38 = (t.t36 - t.t37) * da(162);
        t.t39 = ((t.t35 + (t.t38 * D(t.t10))) - da(17)) * da(163);
        t.t40 = t.t21 * a(25);
        // Double subtraction of the same operands that t78 subtracts in single. With t40 = 0 and
        // t2 = 0.5 both give -0.5; in general they may differ in the last bits.
        t.t41 = D(t.t40) - D(t.t2);
        t.t42 = (t.t23 * a(25)) - a(25);
        t.t43 = (t.t20 * t.t41) + D(t.t42);
        t.t44 = a(16) * a(25);
        t.t45 = (t.t44 * a(164)) * a(25);
        t.t46 = t.t13 * a(19);
        t.t47 = (t.t14 * t.t6) * a(19);
        t.t48 = t.t31 * a(19);
        t.t49 = (((t.t39 * t.t8) + ((((t.t20 * t.t8) + db(26)) + D(t.t46)) + D(t.t47)) * da(15)) + D(t.t48)) +
                ((t.t33 * D(t.t6)) * da(19));
        t.t50 = t.t49 * da(165);
        t.t51 = ((((((t.t43 * da(15)) + D(t.t30)) - D(t.t44)) + ((((t.t33 * da(22)) * db(156)) * db(157)) * dc2) * da(25)) +
                  (t.t39 * t.t41)) +
                 D(t.t45)) -
                (t.t50 * t.t43);
        // Reads t26 and t51, and t53 to t56 build on it. With t12 = t26 = 0, t41 = -0.5, t11 = -1
        // and c00175 = 1 it is -(0.5) = -0.5.
        t.t52 = (((t.t12 * t.t43) - (t.t41 * D(t.t11))) + (t.t26 * t.t51)) * da(175);
        t.t53 = t.t52 * da(170);
        t.t54 = (t.t53 * t.t49) * da(165);
        t.t55 = (t.t26 * t.t49) * da(165);
        t.t56 = ((t.t12 - (t.t54 + t.t55)) * db(188)) * db(29);
        t.t57 = (t.t17 - t.t18) * a(162);
        t.t58 = ((D(t.t57) * D(t.t10)) + D(t.t16)) * da(163);
        t.t59 = b(27) - (t.t4 * a(21));
        t.t60 = (((t.t59 * a(36)) * a(159)) * a(161)) * b(40);
        t.t61 = (t.t60 * a(37)) * a(160);
        t.t62 = (t.t59 * a(37)) * a(160);
        t.t63 = (((t.t9 * b(40)) * a(37)) * a(160)) + (((one - a(37)) * b(40)) * a(160));
        t.t64 = (D(t.t61) - D(t.t62)) - (((D(t.t62) - D(t.t61)) * da(162)) * D(t.t63));
        t.t65 = (((t.t58 * t.t64) - (D(t.t57) * D(t.t63))) - D(t.t17)) + D(t.t18);
        t.t66 = D((t.t4 * t.t6) * a(19)) + D(t.t7);
        t.t67 = (((t.t58 * t.t66) + db(26)) + D(t.t46)) + D(t.t47);
        t.t68 = ((wone - t.t67) * da(24)) * da(165);
        t.t69 = (t.t58 * D(t.t22)) + D(t.t24);
        t.t70 = ((t.t68 * t.t69) + (t.t69 * da(24))) * da(170);
        t.t71 = t.t32 * a(158);
        t.t72 = t.t71 * a(21);
        t.t73 = ((t.t72 * a(36)) * a(159)) * a(161);
        // Mixed on purpose of matching the steps: the product with b(40) is rounded in S, and the
        // two further factors are applied in W. t36 does all three in W.
        t.t74 = (D(t.t73 * b(40)) * da(37)) * da(160);
        t.t75 = (t.t72 * a(37)) * a(160);
        t.t76 = (t.t74 - D(t.t75)) * da(162);
        t.t77 = (D(t.t73 - a(17)) + (t.t76 * D(t.t10))) * da(163);
        t.t78 = t.t40 - t.t2;
        t.t79 = (t.t58 * D(t.t78)) + D(t.t42);
        t.t80 = ((((t.t77 * t.t66) + (t.t67 * da(15))) + D(t.t48)) + ((D(t.t71) * D(t.t6)) * da(19))) * da(165);
        t.t81 = (((((t.t79 * da(15)) + D(t.t30)) - D(t.t44)) +
                  D(((((t.t71 * a(22)) * b(156)) * b(157)) * c2) * a(25))) +
                 (t.t77 * D(t.t78))) +
                (D(t.t45) - (t.t80 * t.t79));
        t.t82 = ((((t.t65 * da(15)) - (t.t80 * t.t65)) + (t.t77 * t.t64)) - ((t.t76 * D(t.t63)) + t.t74)) + D(t.t75);
        // Counterpart of t68 in water_balance_reference::v1, again with the c00024 products
        // written out instead of factored.
        t.t83 = ((((((((t.t68 * t.t79) + (t.t79 * da(24))) + (t.t70 * t.t81)) * da(175)) * da(170)) * t.t82) +
                  (t.t70 * t.t82)) +
                 (t.t68 * t.t65)) +
                (t.t65 * da(24));
        t.t84 = (((t.t12 * db(28)) - ((t.t54 * db(28)) + (t.t55 * db(28)))) + (t.t56 * db(180))) * db(189);
        t.t85 = a(23) * a(165);
        t.t86 = (t.t69 * D(t.t85)) * da(170);
        t.t87 = (b(177) * b(188)) * b(29);
        // Already contains t83 * t87, so water_first needs just two products where v1 spells out
        // the t1 share separately.
        t.t88 = (((((((t.t86 * t.t81) + (t.t79 * D(t.t85))) * da(175)) * da(170)) * t.t82) + (t.t83 * D(t.t87))) +
                 (t.t86 * t.t82)) +
                (t.t65 * D(t.t85));
        t.t89 = (D(t.t60) * da(37)) * da(160);
        t.t90 = (t.t89 - (((D(t.t62) - t.t89) * da(162)) * D(t.t63))) - D(t.t62);
        t.t91 = (((t.t20 * t.t90) - (t.t19 * D(t.t63))) - D(t.t17)) + D(t.t18);
        t.t92 = (((((t.t91 * da(15)) - (t.t50 * t.t91)) + (t.t39 * t.t90)) - (t.t38 * D(t.t63))) - t.t36) + t.t37;
        t.t93 = ((b(40) * a(161)) * a(37)) * a(160);
        t.t94 = t.t93 * a(162);
        // Replaces t11 in the E_zQSRFm chain t96 to t103. With c00037 = 0, t94 is 0 and this is
        // c00161 * c00163, so 2 * 1 = 2.
        t.t95 = ((t.t94 * t.t10) + a(161)) * a(163);
        t.t96 = (t.t8 * D(t.t95)) * da(165);
        // Subtracted the other way round from t26, so t97 to t101 carry the opposite sign to t26
        // and t52 to t55. That is why t102 adds t100 and t101 where t56 subtracts t54 and t55.
        t.t97 = ((D(t.t95) * D(t.t22)) - (t.t96 * t.t25)) * da(170);
        t.t98 = (((t.t41 * D(t.t95)) - (t.t96 * t.t43)) + (t.t97 * t.t51)) * da(175);
        t.t99 = t.t98 * da(170);
        t.t100 = (t.t99 * t.t49) * da(165);
        t.t101 = (t.t97 * t.t49) * da(165);
        t.t102 = (((t.t100 + t.t101) + t.t96) * db(188)) * db(29);
        t.t103 = ((((t.t100 * db(28)) + (t.t101 * db(28))) + (t.t96 * db(28))) + (t.t102 * db(180))) * db(189);
        t.t104 = (t.t87 * b(182)) + b(178);
        t.t105 = (t.t87 * b(183)) + b(179);
        return t;
    }

    // grd: the E_zQGRDm shape (C subtracted), else the E_zQSRFm shape (C
    // added, the entry negated); w is the weight of cell g.
    static R water_first(bool grd, const terms& z, const terms& y, S w) {
        // z must be at(g0) and y at(l); for l = g0 the same object may be passed twice. In the
        // second branch the minus follows the rounding, so a zero sum becomes -0.0, which still
        // compares equal to zero.
        return grd ? single(((z.t56 * y.t83) + (z.t84 * y.t88)) * D(w))
                   : -single(((z.t102 * y.t83) + (z.t103 * y.t88)) * D(w));
    }
    // g0 must be the land type z was computed at, since c00162 is read again here and is not among
    // the stored terms.
    R water_second(bool grd, const terms& z, std::int32_t g0, S w) const {
        if (grd) {
            // Multiplied in S and widened afterwards; D on both factors would skip a rounding.
            const S part = z.t63 * static_cast<S>(k.a(162, g, g0));
            return single(((((z.t53 * z.t92) + (z.t26 * z.t92)) + (z.t12 * z.t91)) + (D(part) - (z.t90 * D(z.t11)))) *
                          D(w));
        }
        // The signs of the E_zQSRFm shape are already worked into this sum, so unlike the other
        // entries of that shape it is not negated on return.
        const W sum = (((((z.t99 * z.t92) + (z.t97 * z.t92)) - (z.t96 * z.t91)) + (z.t90 * D(z.t95))) -
                       (D(z.t94) * D(z.t63))) -
                      D(z.t93);
        return single(sum * D(w));
    }
    // p_PCROPm (c50 = c00050(m)) and p_QCROPm.
    R pcrop(bool grd, const terms& z, S c50, S w) const {
        // t52 is subtracted but t98 added, because their signs are opposite. With the other
        // products 0, c50 = 5 and w = 2, t52 = -0.5 gives 2.5 * 2 = 5 and t98 = -1 gives -(-5 * 2)
        // = 10.
        return grd ? single((((z.t56 * db(182)) + (z.t84 * D(z.t104))) - (z.t52 * D(c50))) * D(w))
                   : -single((((z.t102 * db(182)) + (z.t103 * D(z.t104))) + (z.t98 * D(c50))) * D(w));
    }
    // Same pattern as pcrop with c00183 and t105 for c00182 and t104, and with t52 or t98 taken
    // without a c50 factor.
    R qcrop(bool grd, const terms& z, S w) const {
        return grd ? single((((z.t56 * db(183)) + (z.t84 * D(z.t105))) - z.t52) * D(w))
                   : -single((((z.t102 * db(183)) + (z.t103 * D(z.t105))) + z.t98) * D(w));
    }
};

}  // namespace eqgroup5to7_a_test
