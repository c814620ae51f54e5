// The coefficient arrays, the checked mapping and the partial terms of the E_z
// equations of the condensed water accounts.
#include "models/brantel/eqgroup5to7_terms.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>

#include "base/termination.h"

namespace model::brantel::water {

namespace {

// The throw keeps the [[noreturn]] promise should error_stop come back: entry_of and the
// constructor go on to index an array with the number that was refused.
[[noreturn]] void program_error(const std::string& text) {
    base::error_stop("SUBMATRIX", text, base::prog_err_id);
    throw std::logic_error(text);
}

}  // namespace

// Resolves each listed number once, so that a read costs only compares and a load. The entries
// hold pointers into the coefficient storage, not copies of the values, so that storage must stay
// in place while the object lives. A number in both lists is resolved twice into the same entry,
// with no other effect.
arrays::arrays(std::span<const std::int32_t> common, std::initializer_list<std::int32_t> own) {
    const auto add = [&](std::int32_t csno) {
        // The number itself is the index into entries_, so with room for 200 the numbers 1 to 199
        // fit and slot 0 stays unused. A routine that reads a higher number needs a larger
        // kArrayRoom.
        if (csno < 1 || static_cast<std::size_t>(csno) >= kArrayRoom) {
            program_error("E-Coefficient number " + std::to_string(csno) + " is not one a water routine reads");
        }
        // coef stops the program when the number of stored values differs from the product of the
        // set sizes. The extents copied below therefore bound every read through e.values.
        const coefficient_view<float> view = coef(csno);
        entry& e = entries_[static_cast<std::size_t>(csno)];
        e.values = view.values().data();
        e.rank = view.rank();
        e.n1 = view.extent(1);
        e.n2 = view.extent(2);
    };
    for (const std::int32_t csno : common) add(csno);
    for (const std::int32_t csno : own) add(csno);
}

// Reached through entry_of for a number whose rank is still -1, or one beyond the room of
// entries_.
void arrays::not_passed(std::int32_t csno) {
    program_error("E-Coefficient number " + std::to_string(csno) + " is read but not passed to the routine");
}

// Checks only the first s.size(from) elements but returns the view of the whole mapping, so a
// caller must stay within set `from`. With m = 3, the values 1, 3, 2 pass, while a 0 or a 4 stops
// the program.
coefficient_view<std::int32_t> checked_mapping(std::int32_t csno, std::int32_t from, std::int32_t to,
                                               const equations::submatrix_state& s) {
    coefficient_view<std::int32_t> map = coef_int(csno);
    const std::int32_t n = s.size(from);
    const std::int32_t m = s.size(to);
    // A mapping over the whole of its set is checked in storage order; only
    // one that fails, or that the view's own checks may stop, is walked
    // element by element for the stop it gives.
    if (map.rank() == 1 && n >= 0 && n <= map.extent(1) && static_cast<std::size_t>(n) <= map.values().size()) {
        // The tests before this line make first(n) valid. For an empty set all_of is true, and the
        // mapping is returned at once.
        const std::span<const std::int32_t> v = map.values().first(static_cast<std::size_t>(n));
        if (std::all_of(v.begin(), v.end(), [m](std::int32_t k) { return k >= 1 && k <= m; })) return map;
    }
    // Walking upwards makes the message name the lowest failing element. A negative n gives no
    // rounds.
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t k = map(i);
        if (k < 1 || k > m) {
            char name[8];
            // Eight characters hold the C, up to six digits and the closing zero; number 41 prints
            // as C00041.
            std::snprintf(name, sizeof name, "C%05d", static_cast<int>(csno));
            program_error("E-Mapping " + std::string(name) + " takes element " + std::to_string(i) + " of set " +
                          std::to_string(from) + " to " + std::to_string(k) + ", outside set " + std::to_string(to) +
                          " (1 to " + std::to_string(m) + ")");
        }
    }
    return map;
}

// The terms build on one another from top to bottom, so a term must stay below those it reads.
// Rounding depends on the grouping: a rewrite that is equal in algebra can change the last bits of
// the entries.
zq_terms zq_terms_at(const arrays& c, std::int32_t g, std::int32_t y, bool water, bool pcrop, bool qcrop) {
    // Elements of the (g, y) arrays, of the g arrays, and c00002(y).
    const auto a = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g, y); };
    const auto b = [&](std::int32_t csno) __attribute__((always_inline)) { return c(csno, g); };
    const float c2 = c(2, y);

    // Starts every term at zero, so a term that the flags skip reads as 0 and cannot be told from
    // one that came out as 0.
    zq_terms t{};
    t.t1 = c2 * b(26);
    t.t2 = c2 * a(25);
    // With c2 = 2, c00026 = 3 and c00025 = 5, t1 is 6, t2 is 10 and t3 is 4.
    t.t3 = t.t2 - t.t1;
    t.t4 = ((t.t3 * a(20) - b(27)) + t.t1) * a(158);
    t.t5 = ((a(22) * b(156)) * b(157)) * c2;
    t.t6 = t.t5 * b(26) - t.t5 * a(25);
    t.t7 = t.t3 * a(19);
    // The product of two widened floats is exact in double, as 24 and 24 bits fit in 53, so
    // rounding starts at the third factor. t7 was already rounded to float before it is widened
    // here.
    t.t8 = ((D(t.t4) * D(t.t6)) * D(a(19))) + D(t.t7);
    t.t9 = ((a(36) * b(40)) * a(159)) * a(161);
    t.t10 = t.t9 - 1.0F;
    t.t11 = (t.t10 * a(162)) * a(163);
    t.t12 = (t.t8 * D(t.t11)) * D(a(165));
    t.t13 = a(25) - b(26);
    t.t14 = (t.t13 * a(20)) * a(158);
    t.t15 = t.t14 * a(21);
    t.t16 = ((t.t15 * a(36)) * a(159)) * a(161);
    t.t17 = ((t.t16 * b(40)) * a(37)) * a(160);
    t.t18 = (t.t15 * a(37)) * a(160);
    t.t19 = (D(t.t17) - D(t.t18)) * D(a(162));
    t.t20 = ((t.t19 * D(t.t10)) + D(t.t16)) * D(a(163));
    t.t21 = (((t.t4 * a(22)) * b(156)) * b(157)) * c2;
    t.t22 = t.t21 - c2;
    t.t23 = (((t.t14 * a(22)) * b(156)) * b(157)) * c2;
    t.t24 = t.t23 - 1.0F;
    t.t25 = (t.t20 * D(t.t22)) + D(t.t24);
    t.t26 = ((t.t12 * t.t25) - (D(t.t11) * D(t.t22))) * D(a(170));
    t.t27 = a(18) * b(157);
    t.t28 = t.t27 * c2;
    t.t29 = t.t28 * b(26);
    t.t30 = t.t28 * a(25);
    t.t31 = t.t29 - t.t30;
    // In exact arithmetic this is -t27 times the bracket of t4. With the numbers given at t3,
    // c00020 = 0.5, c00027 = 1 and t27 = 4, that bracket is 7, t29 is 24, t31 is -16, and t32 is 4
    // - 8 - 24 = -28.
    t.t32 = ((t.t27 * b(27)) + (t.t31 * a(20))) - t.t29;
    t.t33 = D(t.t32) * D(a(158));
    t.t34 = t.t33 * D(a(21));
    t.t35 = ((t.t34 * D(a(36))) * D(a(159))) * D(a(161));
    t.t36 = ((t.t35 * D(b(40))) * D(a(37))) * D(a(160));
    t.t37 = (t.t34 * D(a(37))) * D(a(160));
    t.t38 = (t.t36 - t.t37) * D(a(162));
    t.t39 = ((t.t35 + (t.t38 * D(t.t10))) - D(a(17))) * D(a(163));
    t.t40 = t.t21 * a(25);
    t.t41 = D(t.t40) - D(t.t2);
    t.t42 = t.t23 * a(25) - a(25);
    t.t43 = (t.t20 * t.t41) + D(t.t42);
    t.t44 = a(16) * a(25);
    t.t45 = (t.t44 * a(164)) * a(25);
    t.t46 = t.t13 * a(19);
    t.t47 = (t.t14 * t.t6) * a(19);
    t.t48 = t.t31 * a(19);
    t.t49 = (((t.t39 * t.t8) + ((((t.t20 * t.t8) + D(b(26))) + D(t.t46)) + D(t.t47)) * D(a(15))) + D(t.t48)) +
            ((t.t33 * D(t.t6)) * D(a(19)));
    t.t50 = t.t49 * D(a(165));
    t.t51 = ((((((t.t43 * D(a(15))) + D(t.t30)) - D(t.t44)) +
               (((((t.t33 * D(a(22))) * D(b(156))) * D(b(157))) * D(c2)) * D(a(25)))) +
              (t.t39 * t.t41)) +
             D(t.t45)) -
            (t.t50 * t.t43);
    t.t52 = (((t.t12 * t.t43) - (t.t41 * D(t.t11))) + (t.t26 * t.t51)) * D(a(175));
    t.t53 = t.t52 * D(a(170));
    // t54 and t55 multiply by t49 and then by c00165; using t50, which already holds that product,
    // would round in another order.
    t.t54 = (t.t53 * t.t49) * D(a(165));
    t.t55 = (t.t26 * t.t49) * D(a(165));
    t.t56 = ((t.t12 - (t.t54 + t.t55)) * D(b(188))) * D(b(29));

    // Which terms stand inside this block also decides which floating-point exceptions a reader
    // raises: the shared table's build records them by calling this function with that reader's
    // flags.
    if (water) {
        // The same difference as t19, but taken in float. From here many terms repeat an earlier
        // formula with other roundings (t58 for t20, t66 for t8, t79 for t43), so neither of such
        // a pair can stand in for the other.
        t.t57 = (t.t17 - t.t18) * a(162);
        t.t58 = ((D(t.t57) * D(t.t10)) + D(t.t16)) * D(a(163));
        t.t59 = b(27) - t.t4 * a(21);
        t.t60 = (((t.t59 * a(36)) * a(159)) * a(161)) * b(40);
        t.t61 = (t.t60 * a(37)) * a(160);
        t.t62 = (t.t59 * a(37)) * a(160);
        t.t63 = (((t.t9 * b(40)) * a(37)) * a(160)) + (((1.0F - a(37)) * b(40)) * a(160));
        t.t64 = (D(t.t61) - D(t.t62)) - (((D(t.t62) - D(t.t61)) * D(a(162))) * D(t.t63));
        t.t65 = (((t.t58 * t.t64) - (D(t.t57) * D(t.t63))) - D(t.t17)) + D(t.t18);
        const float s66 = (t.t4 * t.t6) * a(19);
        t.t66 = D(s66) + D(t.t7);
        t.t67 = (((t.t58 * t.t66) + D(b(26))) + D(t.t46)) + D(t.t47);
        // The literal is a double because t67 is one; the single terms use 1.0F, since a double
        // literal there would widen the sum implicitly.
        t.t68 = ((1.0 - t.t67) * D(a(24))) * D(a(165));
        t.t69 = (t.t58 * D(t.t22)) + D(t.t24);
        t.t70 = ((t.t68 * t.t69) + (t.t69 * D(a(24)))) * D(a(170));
        t.t71 = t.t32 * a(158);
        t.t72 = t.t71 * a(21);
        t.t73 = ((t.t72 * a(36)) * a(159)) * a(161);
        const float s74 = t.t73 * b(40);
        t.t74 = (D(s74) * D(a(37))) * D(a(160));
        t.t75 = (t.t72 * a(37)) * a(160);
        t.t76 = (t.t74 - D(t.t75)) * D(a(162));
        // c00017 is subtracted in float before widening, whereas t39 subtracts it last and in
        // double.
        const float s77 = t.t73 - a(17);
        t.t77 = (D(s77) + (t.t76 * D(t.t10))) * D(a(163));
        t.t78 = t.t40 - t.t2;
        t.t79 = (t.t58 * D(t.t78)) + D(t.t42);
        t.t80 = ((((t.t77 * t.t66) + (t.t67 * D(a(15)))) + D(t.t48)) + ((D(t.t71) * D(t.t6)) * D(a(19)))) *
                D(a(165));
        const float s81 = ((((t.t71 * a(22)) * b(156)) * b(157)) * c2) * a(25);
        t.t81 = (((((t.t79 * D(a(15))) + D(t.t30)) - D(t.t44)) + D(s81)) + (t.t77 * D(t.t78))) +
                (D(t.t45) - (t.t80 * t.t79));
        t.t82 = ((((t.t65 * D(a(15))) - (t.t80 * t.t65)) + (t.t77 * t.t64)) - ((t.t76 * D(t.t63)) + t.t74)) +
                D(t.t75);
        t.t83 = ((((((((t.t68 * t.t79) + (t.t79 * D(a(24)))) + (t.t70 * t.t81)) * D(a(175))) * D(a(170))) *
                   t.t82) +
                  (t.t70 * t.t82)) +
                 (t.t68 * t.t65)) +
                (t.t65 * D(a(24)));
    }

    t.t84 = (((t.t12 * D(b(28))) - ((t.t54 * D(b(28))) + (t.t55 * D(b(28))))) + (t.t56 * D(b(180)))) * D(b(189));
    // Stands between the two water blocks because t88 needs it, and outside them because t104 and
    // t105 read it without `water`.
    t.t87 = (b(177) * b(188)) * b(29);

    if (water) {
        t.t85 = a(23) * a(165);
        t.t86 = (t.t69 * D(t.t85)) * D(a(170));
        t.t88 = ((((((t.t86 * t.t81) + (t.t79 * D(t.t85))) * D(a(175))) * D(a(170))) * t.t82) +
                 (t.t83 * D(t.t87))) +
                (t.t86 * t.t82) + (t.t65 * D(t.t85));
        t.t89 = (D(t.t60) * D(a(37))) * D(a(160));
        t.t90 = (t.t89 - (((D(t.t62) - t.t89) * D(a(162))) * D(t.t63))) - D(t.t62);
        t.t91 = (((t.t20 * t.t90) - (t.t19 * D(t.t63))) - D(t.t17)) + D(t.t18);
        t.t92 = (((((t.t91 * D(a(15))) - (t.t50 * t.t91)) + (t.t39 * t.t90)) - (t.t38 * D(t.t63))) - t.t36) + t.t37;
    }

    // From here to t103 the chain t11, t12, t26, t52 to t56 and t84 is run again with t95 in place
    // of t11 and t96 in place of t12, with the signs turned: t97 subtracts t96 * t25 where t26
    // adds t12 * t25, and t102 adds the three parts that t56 subtracts.
    t.t93 = ((b(40) * a(161)) * a(37)) * a(160);
    t.t94 = t.t93 * a(162);
    t.t95 = ((t.t94 * t.t10) + a(161)) * a(163);
    t.t96 = (t.t8 * D(t.t95)) * D(a(165));
    t.t97 = ((D(t.t95) * D(t.t22)) - (t.t96 * t.t25)) * D(a(170));
    t.t98 = (((t.t41 * D(t.t95)) - (t.t96 * t.t43)) + (t.t97 * t.t51)) * D(a(175));
    t.t99 = t.t98 * D(a(170));
    t.t100 = (t.t99 * t.t49) * D(a(165));
    t.t101 = (t.t97 * t.t49) * D(a(165));
    t.t102 = (((t.t100 + t.t101) + t.t96) * D(b(188))) * D(b(29));
    t.t103 = ((((t.t100 * D(b(28))) + (t.t101 * D(b(28)))) + (t.t96 * D(b(28)))) + (t.t102 * D(b(180)))) *
             D(b(189));
    if (pcrop) t.t104 = (t.t87 * b(182)) + b(178);
    if (qcrop) t.t105 = (t.t87 * b(183)) + b(179);
    return t;
}

}  // namespace model::brantel::water
