// An evaluation of the entries of E_zQSGW (over set 11 or set 1, plain or
// _VIR) and E_zQGRDr written apart from the model code: the partial terms of
// one water cell g, at the fixed land type g0 and at a land type l, typed by
// two parameters. With S = float and Dd = double it takes the precision and
// grouping of every step as the model gives them, so its single-precision
// results are the stored values bit for bit; with both long double it is the
// reference that those steps approximate. A constant 1 takes the type of the
// operation that uses it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace eqgroup5to7_b_reference {

// The coefficient values the fixture gives, read like the model's arrays:
// (g, x) arrays first index fastest over the ssz(6) water cells.
struct data {
    // Keyed by csno. Lookups go through at(), so a csno that was never filled or an index outside
    // its array throws instead of reading stray memory.
    std::map<int, std::vector<float>> values;
    // Stride of the (g, x) arrays. It has to be set before a() is used, because at 0 the x drops
    // out of the index and column 1 is always read.
    int cells = 0;
    // Both indices are 1-based. With cells = 100, a(20, 3, 2) reads element 2 + 100 * 1 = 102.
    // Only the flat index is checked, so a g above cells lands in the next column unless it runs
    // past the end of the array.
    float a(int csno, int g, int x) const {
        return values.at(csno).at(static_cast<std::size_t>((g - 1) + cells * (x - 1)));
    }
    float b(int csno, int g) const { return values.at(csno).at(static_cast<std::size_t>(g - 1)); }
    // Same arithmetic as b(), kept apart because i counts something other than water cells:
    // evaluate() passes a land type or a market.
    float v(int csno, int i) const { return values.at(csno).at(static_cast<std::size_t>(i - 1)); }
};

// The weights an equation reads: the G branch's, the R branch's and the two
// factors of the scale.
struct weights {
    // Each member is the csno of a per-cell array read through B(), not a weight value. grd
    // multiplies the G terms of both equations; srf, sgw and scale enter only the sgw_ results.
    int grd, srf, sgw, scale;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wfloat-conversion"
#pragma GCC diagnostic error "-Wdouble-promotion"

// The Dd members are computed wholly in S and widened afterwards, so they carry the rounding of S.
// Several are just the wide copy of an S member, such as t24 of t4 or t20 of t19, for use in later
// Dd steps.
template <class S, class Dd>
struct family {
    S t3;
    S t4;
    S t6;
    S t7;
    S t8;
    S t9;
    S t10;
    S t11;
    S t13;
    S t14;
    S t15;
    Dd t16;
    S t17;
    S t18;
    S t19;
    Dd t20;
    S t21;
    Dd t22;
    Dd t24;
    Dd t25;
    S t28;
    S t29;
    Dd t30;
    Dd t31;
    S t34;
    S t35;
    S t36;
    S t37;
    S t38;
    S t39;
    Dd t41;
    S t42;
    Dd t43;
    Dd t50;
    Dd t51;
    Dd t52;
    Dd t53;
    Dd t57;
    Dd t58;
    S t68;
    S t69;
    Dd t71;
    S t72;
    Dd t73;
};

// Depends only on the cell and one land type, so evaluate() calls it once for g0 and once for l.
// Products that are equal on paper are still formed separately, since another grouping can round
// differently in float.
template <class S, class Dd>
family<S, Dd> family_at(const data& c, int g, int x) {
    const auto D = [](S v) { return static_cast<Dd>(v); };
    const auto A = [&c](int csno, int g, int x) { return static_cast<S>(c.a(csno, g, x)); };
    const auto B = [&c](int csno, int g) { return static_cast<S>(c.b(csno, g)); };
    const auto V = [&c](int csno, int i) { return static_cast<S>(c.v(csno, i)); };
    family<S, Dd> f{};
    f.t3 = ((A(36, g, x) * B(40, g)) * A(159, g, x)) * A(161, g, x);
    // The integer 1 converts to S and keeps the subtraction in single precision; 1.0 would move it
    // to double.
    f.t4 = f.t3 - 1;
    f.t6 = V(2, x) * A(25, g, x);
    f.t7 = V(2, x) * B(26, g);
    // On paper this is V(2, x) * t13, but here the two products are rounded before the
    // subtraction, so it can't be replaced by that form.
    f.t8 = f.t6 - f.t7;
    // With V(2, x) = 2, A25 = 3, B26 = 1, A20 = 0.5 and B27 = 1: t6 = 6, t7 = 2, t8 = 4, and the
    // bracket is 4 * 0.5 - 1 + 2 = 3, times A158.
    f.t9 = (((f.t8 * A(20, g, x)) - B(27, g)) + f.t7) * A(158, g, x);
    f.t10 = (((A(22, g, x) * f.t9) * B(156, g)) * B(157, g)) * V(2, x);
    f.t11 = A(25, g, x) * f.t10;
    f.t13 = A(25, g, x) - B(26, g);
    f.t14 = (f.t13 * A(20, g, x)) * A(158, g, x);
    f.t15 = ((B(156, g) * (A(22, g, x) * f.t14)) * B(157, g)) * V(2, x);
    f.t16 = D((A(25, g, x) * f.t15) - A(25, g, x));
    f.t17 = A(21, g, x) * f.t14;
    f.t18 = ((A(36, g, x) * f.t17) * A(159, g, x)) * A(161, g, x);
    f.t19 = ((B(40, g) * f.t18) * A(37, g, x)) * A(160, g, x);
    f.t20 = D(f.t19);
    f.t21 = (f.t17 * A(37, g, x)) * A(160, g, x);
    f.t22 = D(f.t21);
    f.t24 = D(f.t4);
    f.t25 = D(f.t18);
    f.t28 = ((B(156, g) * A(22, g, x)) * B(157, g)) * V(2, x);
    f.t29 = (B(26, g) * f.t28) - (f.t28 * A(25, g, x));
    f.t30 = D(f.t29);
    f.t31 = D(f.t8 * A(19, g, x));
    f.t34 = A(18, g, x) * B(157, g);
    f.t35 = V(2, x) * f.t34;
    f.t36 = B(26, g) * f.t35;
    f.t37 = f.t35 * A(25, g, x);
    f.t38 = f.t36 - f.t37;
    // In exact arithmetic t39 * A158 equals -t34 * t9, which gives a quick check on the signs of
    // t36 to t39.
    f.t39 = ((A(20, g, x) * f.t38) + (f.t34 * B(27, g))) - f.t36;
    f.t41 = D(f.t37);
    f.t42 = A(16, g, x) * A(25, g, x);
    f.t43 = D(f.t42);
    f.t50 = D((f.t42 * A(164, g, x)) * A(25, g, x));
    f.t51 = D(f.t13 * A(19, g, x));
    f.t52 = D((f.t14 * f.t29) * A(19, g, x));
    f.t53 = D(A(19, g, x) * f.t38);
    f.t57 = D(f.t10 - V(2, x));
    f.t58 = D(f.t15 - 1);
    f.t68 = B(27, g) - (f.t9 * A(21, g, x));
    f.t69 = ((A(159, g, x) * (A(36, g, x) * f.t68)) * A(161, g, x)) * B(40, g);
    f.t71 = D((f.t68 * A(37, g, x)) * A(160, g, x));
    // On paper this is -(B40 * A160) * (1 + A37 * t4). With B40 * A160 = 1, A37 = 0.5 and t3 = 3,
    // the code gives -1.5 - 0.5 = -2.
    f.t72 = -(((f.t3 * B(40, g)) * A(37, g, x)) * A(160, g, x)) -
            (((1 - A(37, g, x)) * B(40, g)) * A(160, g, x));
    f.t73 = D(f.t72);
    return f;
}

// The values of cell g before the last rounding: the first-pass entry at
// (g, l), the second-pass addend at (g, g0), and the p_PCROPm and p_QCROPm
// entries (market: the cell's c00041), for E_zQSGW and for E_zQGRDr.
template <class Dd>
struct cell_values {
    // The second, pcrop and qcrop values do not depend on l; only the first-pass ones do. market
    // affects the pcrop pair alone.
    Dd sgw_first, sgw_second, sgw_pcrop, sgw_qcrop;
    Dd grd_first, grd_second, grd_pcrop, grd_qcrop;
};

// Steps are grouped by land type, not by number: first those at g0, then those at l from t66 on,
// and t108 joins the two. S and Dd must be named by the caller, and the index arguments are all
// plain ints, so swapped ones still compile.
template <class S, class Dd>
cell_values<Dd> evaluate(const data& c, int g, int l, int g0, int market, const weights& w) {
    const auto D = [](S v) { return static_cast<Dd>(v); };
    const auto A = [&c](int csno, int g, int x) { return static_cast<S>(c.a(csno, g, x)); };
    const auto B = [&c](int csno, int g) { return static_cast<S>(c.b(csno, g)); };
    const auto V = [&c](int csno, int i) { return static_cast<S>(c.v(csno, i)); };
    const family<S, Dd> f0 = family_at<S, Dd>(c, g, g0);
    const family<S, Dd> fl = family_at<S, Dd>(c, g, l);
    const S t1 = ((B(40, g) * A(161, g, g0)) * A(37, g, g0)) * A(160, g, g0);
    const S t2 = t1 * A(162, g, g0);
    const Dd t5 = D(((t2 * f0.t4) + A(161, g, g0)) * A(163, g, g0));
    // Here the difference is taken in Dd, while its counterpart t90 at l subtracts in S and then
    // widens. With t11 = 16777216 and t6 = 0.25, float gives 16777216 and double 16777215.75, so
    // the two forms must not be unified.
    const Dd t12 = D(f0.t11) + D(-f0.t6);
    const Dd t23 = (f0.t20 - f0.t22) * D(A(162, g, g0));
    const Dd t26 = ((t23 * f0.t24) + f0.t25) * D(A(163, g, g0));
    const Dd t27 = f0.t16 + (t12 * t26);
    const Dd t32 = ((D(f0.t9) * f0.t30) * D(A(19, g, g0))) + f0.t31;
    const Dd t33 = (t32 * t5) * D(A(165, g, g0));
    const Dd t40 = D(f0.t39) * D(A(158, g, g0));
    const Dd t44 = D(A(21, g, g0)) * t40;
    const Dd t45 = ((D(A(36, g, g0)) * t44) * D(A(159, g, g0))) * D(A(161, g, g0));
    const Dd t46 = ((D(B(40, g)) * t45) * D(A(37, g, g0))) * D(A(160, g, g0));
    const Dd t47 = D(A(160, g, g0)) * (t44 * D(A(37, g, g0)));
    const Dd t48 = D(A(162, g, g0)) * (t46 - t47);
    const Dd t49 = D(A(163, g, g0)) * (((t48 * f0.t24) + t45) - D(A(17, g, g0)));
    // Counterpart at g0 of the bracket in t88; the first four summands match t77. A165 is left out
    // here because t63 and t64 apply it themselves.
    const Dd t54 =
        (((((((t26 * t32) + D(B(26, g))) + f0.t51) + f0.t52) * D(A(15, g, g0))) + (t32 * t49)) + f0.t53) +
        (D(A(19, g, g0)) * (f0.t30 * t40));
    const Dd t55 = D(A(165, g, g0)) * t54;
    const Dd t56 =
        ((((((((t40 * D(A(22, g, g0))) * D(B(156, g))) * D(B(157, g))) * D(V(2, g0))) * D(A(25, g, g0))) +
           (((D(A(15, g, g0)) * t27) + f0.t41) - f0.t43)) +
          (t49 * t12)) +
         f0.t50) -
        (t55 * t27);
    const Dd t59 = (f0.t57 * t26) + f0.t58;
    const Dd t60 = ((f0.t57 * t5) - (t59 * t33)) * D(A(170, g, g0));
    const Dd t61 = (((t5 * t12) - (t27 * t33)) + (t56 * t60)) * D(A(175, g, g0));
    const Dd t62 = t61 * D(A(170, g, g0));
    const Dd t63 = (-t62 * t54) * D(A(165, g, g0));
    const Dd t64 = (t60 * t54) * D(A(165, g, g0));
    const Dd t65 = (((t63 - t64) - t33) * D(B(188, g))) * D(B(29, g));
    const Dd t94 =
        ((((t63 * D(B(28, g))) - (t64 * D(B(28, g)))) - (t33 * D(B(28, g)))) + (D(B(180, g)) * t65)) *
        D(B(189, g));
    const S t97 = (B(188, g) * B(177, g)) * B(29, g);
    // t99 to t107 repeat the chain t5, t33, t60 to t65, t94 with t99 in the place of t5. From t101
    // on the signs are reversed, which is why t106 adds t100 where t65 subtracts t33.
    const Dd t99 = D(A(163, g, g0) * (A(162, g, g0) * f0.t4));
    const Dd t100 = (t32 * t99) * D(A(165, g, g0));
    const Dd t101 = ((t100 * t59) - (f0.t57 * t99)) * D(A(170, g, g0));
    const Dd t102 = (((t27 * t100) - (t99 * t12)) + (t56 * t101)) * D(A(175, g, g0));
    const Dd t103 = t102 * D(A(170, g, g0));
    const Dd t104 = (-t103 * t54) * D(A(165, g, g0));
    const Dd t105 = (t101 * t54) * D(A(165, g, g0));
    const Dd t106 = (((t104 - t105) + t100) * D(B(188, g))) * D(B(29, g));
    const Dd t107 = D(B(189, g)) * ((((t104 * D(B(28, g))) - (t105 * D(B(28, g)))) + (t100 * D(B(28, g)))) +
                                      (D(B(180, g)) * t106));
    const Dd t109 = D(B(w.sgw, g) * B(w.scale, g));
    // Counterpart of t74, but t71 is subtracted last here and first there. With t70 - t71 = 2,
    // A162 = 0.5 and t73 = -1, both come to 2 + (-2 * 0.5 * -1) = 3.
    const Dd t110 =
        (((D(f0.t69) * D(A(37, g, g0))) * D(A(160, g, g0))) +
         (((((D(-f0.t69) * D(A(37, g, g0))) * D(A(160, g, g0))) + f0.t71) * D(A(162, g, g0))) * f0.t73)) -
        f0.t71;
    const Dd t111 = (((t26 * t110) + (t23 * f0.t73)) - f0.t20) + f0.t22;
    const Dd t112 = t47 + ((((t49 * t110) + ((D(A(15, g, g0)) * t111) - (t55 * t111))) + (t48 * f0.t73)) - t46);
    const Dd t113 = (t111 * t100) + ((t112 * t101) + (t103 * t112));
    const Dd t114 = t110 * t99;
    const Dd t115 = D(A(162, g, g0) * f0.t72);
    const Dd t66 = D((fl.t19 - fl.t21) * A(162, g, l));
    const Dd t67 = (fl.t25 + (t66 * fl.t24)) * D(A(163, g, l));
    const S t70 = (fl.t69 * A(37, g, l)) * A(160, g, l);
    const Dd t74 = (D(t70) - fl.t71) + (((D(-t70) + fl.t71) * D(A(162, g, l))) * fl.t73);
    const Dd t75 = (((t67 * t74) + (t66 * fl.t73)) - fl.t20) + fl.t22;
    const Dd t76 = D(A(19, g, l) * (fl.t9 * fl.t29)) + fl.t31;
    const Dd t77 = (fl.t51 + ((t67 * t76) + D(B(26, g)))) + fl.t52;
    const Dd t78 = ((1 - t77) * D(A(24, g, l))) * D(A(165, g, l));
    const Dd t79 = (fl.t57 * t67) + fl.t58;
    const Dd t80 = ((t78 * t79) + (D(A(24, g, l)) * t79)) * D(A(170, g, l));
    const S t81 = fl.t39 * A(158, g, l);
    const S t82 = A(21, g, l) * t81;
    const S t83 = ((t82 * A(36, g, l)) * A(159, g, l)) * A(161, g, l);
    const Dd t84 = (D(A(37, g, l)) * D(B(40, g) * t83)) * D(A(160, g, l));
    const Dd t85 = D((t82 * A(37, g, l)) * A(160, g, l));
    const Dd t86 = (t84 - t85) * D(A(162, g, l));
    const Dd t87 = (D(t83 - A(17, g, l)) + (fl.t24 * t86)) * D(A(163, g, l));
    const Dd t88 = D(A(165, g, l)) *
                   (((fl.t30 * D(t81)) * D(A(19, g, l))) + (((t76 * t87) + (t77 * D(A(15, g, l)))) + fl.t53));
    const Dd t89 = (((t86 * fl.t73) - t84) + ((t87 * t74) + ((D(A(15, g, l)) * t75) - (t88 * t75)))) + t85;
    const Dd t90 = D(fl.t11 - fl.t6);
    const Dd t91 = fl.t16 + (t67 * t90);
    const Dd t92 = ((D(((((t81 * A(22, g, l)) * B(156, g)) * B(157, g)) * V(2, l)) * A(25, g, l)) +
                     (((t91 * D(A(15, g, l))) + fl.t41) - fl.t43)) +
                    (t90 * t87)) +
                   (fl.t50 - (t91 * t88));
    const Dd t93 =
        (D(A(24, g, l)) * t75) +
        (((t80 * t89) +
          (((((t80 * t92) + ((t78 * t91) + (D(A(24, g, l)) * t91))) * D(A(175, g, l))) * D(A(170, g, l))) *
           t89)) +
         (t78 * t75));
    const Dd t95 = D(A(165, g, l) * A(23, g, l));
    const Dd t96 = (t79 * t95) * D(A(170, g, l));
    // Same pattern as t93 with t95 standing where t78 and A24 stand there, plus t93 itself scaled
    // by t97.
    const Dd t98 = ((t89 * t96) + ((((((t92 * t96) + (t95 * t91)) * D(A(175, g, l))) * D(A(170, g, l))) * t89) +
                                   (D(t97) * t93))) +
                   (t75 * t95);
    const Dd t108 = ((t93 * t106) + (t107 * t98)) * D(B(w.grd, g));

    cell_values<Dd> u{};
    // t108 already carries the grd weight, so only the srf weight is applied inside the sum before
    // the common scale t109.
    u.sgw_first = -(((((t65 * t93) + (t94 * t98)) * D(B(w.srf, g))) + t108) * t109);
    u.sgw_second =
        -(t109 * (((((((t60 * t112) - (t33 * t111)) + (t62 * t112)) + (t5 * t110)) + ((D(t2) * f0.t73) - D(t1))) *
                   D(B(w.srf, g))) +
                  (((t113 - t114) - t115) * D(B(w.grd, g)))));
    u.grd_first = t108;
    // The same three terms as in sgw_second, added in another order. The results agree on paper
    // but can differ in the last bits, so the sum is not shared.
    u.grd_second = ((-t114 - t115) + t113) * D(B(w.grd, g));
    // Both passes share one formula and differ only in the two weight arrays and in the V(50,
    // market) factor, which the qcrop pass omits.
    for (const bool pcrop : {true, false}) {
        const int w1 = pcrop ? 182 : 183;
        const int w2 = pcrop ? 178 : 179;
        // Computed entirely in S and then widened. With t97 = 2, B(w1, g) = 3 and B(w2, g) = 1 it
        // is 7.
        const Dd t116 = D((t97 * B(w1, g)) + B(w2, g));
        const Dd t117 = (t65 * D(B(w1, g))) + (t94 * t116);
        const Dd t118 = (t116 * t107) + (t106 * D(B(w1, g)));
        const Dd q61 = pcrop ? t61 * D(V(50, market)) : t61;
        const Dd q102 = pcrop ? t102 * D(V(50, market)) : t102;
        // Includes the grd weight, so it serves unchanged as the grd_ result and as the G part of
        // sgw below.
        const Dd t119 = (t118 - q102) * D(B(w.grd, g));
        const Dd sgw = -((((t117 - q61) * D(B(w.srf, g))) + t119) * t109);
        (pcrop ? u.sgw_pcrop : u.sgw_qcrop) = sgw;
        (pcrop ? u.grd_pcrop : u.grd_qcrop) = t119;
    }
    return u;
}

#pragma GCC diagnostic pop

}  // namespace eqgroup5to7_b_reference
