// The long submatrices of equation group 4 of the Brantel model. Their entry
// values are long expressions in the coefficients of the cell-level land and
// water block; every term is formed in the precision and order that the model
// compiler fixed, so that the entries come out bit for bit: a float term is
// formed in single precision (the build contracts no products into fused
// operations), D() widens a single value exactly and S() rounds the final
// double value to single precision once.
//
// Notation of the terms: k is the cell (set 6), g the row's land type (set 7;
// E_QWATSRFr uses its fixed element e4 in its place) and q the column's land
// type (set 7, in F1 only). F1(k, q) is the first-pass value of column (k, q)
// of s_QWATGRDgl, F2(k) the second-pass value added at column (k, g); P(k) and
// Q(k) are the values that cell k adds to column c00041(k) of p_PCROPm and
// p_QCROPm.
#include "models/brantel/eqgroup14_long.h"

#include <cfloat>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/termination.h"
#include "models/brantel/cells_by_row.h"
#include "models/brantel/equation_access.h"

namespace model::brantel {

namespace {

// The entries come out bit for bit only where float operations are carried
// out in float, not in a wider format.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

using view = coefficient_view<float>;

// The place of D() decides the precision: D(a * b) multiplies in single precision and widens the
// rounded product, while D(a) * D(b) multiplies in double. The formulas below mix both forms, so
// moving a D() across an operator changes the last bits of an entry although the algebra stays the
// same.
constexpr double D(float x) { return static_cast<double>(x); }
// Stands around the whole return expression of the value functions, so that their last sums are
// still double. Rounding the summands one by one and adding them afterwards would give other last
// bits.
constexpr float S(double x) { return static_cast<float>(x); }

// Set numbers for submatrix_state::size: set 1 holds the row elements i, set 6 the cells k, set 7
// the land types g and q.
constexpr std::int32_t kSet1 = 1;
constexpr std::int32_t kSet6 = 6;
constexpr std::int32_t kSet7 = 7;
// A subset number, handed to element() and not to size(); rows_by_region reads the land type e4
// with it.
constexpr std::int32_t kSubsetE4 = 4;

// The coefficients that every long entry of one equation reads, viewed once
// per routine call. `own` is the equation's own cell quantity: QCROPgl
// (c00033) in E_QCROPrl, QLANDgl (c00003) in E_QLANDrl and QWATSRFgl (c00034)
// in E_QWATSRFr.
struct cell_coefficients {
    // The other views come from the default initialisers below and have the same numbers in the
    // three equations; own is the one that differs. One object is built per routine call, before
    // the rows, and the row functions read it through a const reference.
    explicit cell_coefficients(std::int32_t own_csno) : own(coef(own_csno)) {}

    // c00001(k) is the element of set 1 that cell k belongs to. The value formulas do not read it;
    // cells_of_regions groups the cells by it.
    coefficient_view<std::int32_t> c00001 = coef_int(1);
    // Indexed by the land type alone, c00002(q) or c00002(g), with no cell index.
    view c00002 = coef(2);
    view own;
    // Two index shapes occur from here on. c00026 to c00029, c00040, c00156, c00157, c00177,
    // c00180, c00188 and c00189 take the cell alone; the others take the cell and a land type. The
    // q half and the g half of a formula therefore share the first kind and differ in the second.
    view c00015 = coef(15), c00016 = coef(16), c00017 = coef(17), c00018 = coef(18), c00019 = coef(19);
    view c00020 = coef(20), c00021 = coef(21), c00022 = coef(22), c00023 = coef(23), c00024 = coef(24);
    view c00025 = coef(25), c00026 = coef(26), c00027 = coef(27), c00028 = coef(28), c00029 = coef(29);
    view c00036 = coef(36), c00037 = coef(37), c00040 = coef(40);
    view c00156 = coef(156), c00157 = coef(157), c00158 = coef(158), c00159 = coef(159), c00160 = coef(160);
    view c00161 = coef(161), c00162 = coef(162), c00163 = coef(163), c00164 = coef(164), c00165 = coef(165);
    view c00170 = coef(170), c00175 = coef(175), c00177 = coef(177), c00180 = coef(180);
    view c00188 = coef(188), c00189 = coef(189);
};

// The coefficients of the market columns: where cell k's term goes
// (c00041), and the last line's weights of p_PCROPm (c00178, c00182) or
// p_QCROPm (c00179, c00183).
struct market_coefficients {
    // The numbers go in pairs: 178 with 182 for p_PCROPm, 179 with 183 for p_QCROPm. Both
    // parameters are plain integers, so a swapped or mixed pair still compiles and shows up only
    // as wrong entries.
    market_coefficients(std::int32_t shift_csno, std::int32_t weight_csno)
        : shift(coef(shift_csno)), weight(coef(weight_csno)) {}

    // Its value is used as a column number and, in the p_PCROPm routines, also as the index into
    // c00050. check_market_columns has to run before either use.
    coefficient_view<std::int32_t> c00041 = coef_int(41);
    // Added after the product with weight: the factor is c00188 c00177 c00029 weight + shift,
    // formed in single precision. With 2, 0.5, 3 and a weight of 4 the product is 12, and a shift
    // of 1 makes it 13.
    view shift;   // c00178 or c00179
    // Enters twice: inside the factor described at shift, and alone as the multiplier of a second
    // summand. A zero weight thus leaves the shift part and the last summand of P(k) or Q(k) in
    // place.
    view weight;  // c00182 or c00183
};

// The throw keeps the noreturn promise whatever error_stop does, so callers need no return path
// after the call.
[[noreturn]] void program_error(const std::string& text) {
    base::error_stop("SUBMATRIX", text, base::prog_err_id);
    throw std::logic_error(text);
}

// c00041(k) is the column of cell k's term; every cell's value must be a
// component of the variable, checked once per call.
void check_market_columns(const equations::submatrix_state& s, const market_coefficients& m) {
    // The loop takes the whole of set 6, also cells that no row will use, and it runs before the
    // rows are set up. A bad mapping therefore stops the call even when there are no rows; an
    // empty set 6 passes.
    const std::int32_t n6 = s.size(kSet6);
    const std::int32_t ncp = s.components();
    for (std::int32_t k = 1; k <= n6; ++k) {
        const std::int32_t col = m.c00041(k);
        // Components count from 1. With 4 components, 1 to 4 pass and 0 or 5 stops the call with
        // the cell and the value in the message. Testing here keeps the test out of the row
        // functions, which may run on several threads.
        if (col < 1 || col > ncp) {
            program_error("E-Mapping C00041 sends element " + std::to_string(k) + " of set 6 to component " +
                          std::to_string(col) + " of variable " + std::string(s.info().variable_name) +
                          ", outside 1 to " + std::to_string(ncp));
        }
    }
}

// ---- E_QCROPrl ---------------------------------------------------------------

float s00298_f1(const cell_coefficients& c, std::int32_t k, std::int32_t q, std::int32_t g) {
    // F1 has a half that depends on (k, q), t1 to t56, and a half that depends on (k, g), t57 to
    // t89; the return expression joins them. There is no division in any of the value functions,
    // so they need no zero-divisor test. For finite input a zero c00037(k, q) or c00160(k, q)
    // makes t48, t50 and t56 zero and with them the whole value.
    const double t1 = D(c.c00024(k, q));
    // First chain, up to t13. With c00025 = 5, c00026 = 3, c00020 = 0.5, c00158 = 2, c00040 = 2,
    // c00162 = 0.5 and the other factors 1: t2 = 2, t4 = t5 = t6 = 2, t7 = 4, t8 = 2, t9 = 1, t11
    // = 1 and t13 = (2 + 1) = 3. When c00025 equals c00026, t2 is 0 and the chain up to t13 is 0
    // with it.
    const float t2 = c.c00025(k, q) - c.c00026(k);
    const double t3 = D(c.c00026(k));
    const float t4 = t2 * c.c00020(k, q) * c.c00158(k, q);
    const float t5 = c.c00021(k, q) * t4;
    const float t6 = c.c00036(k, q) * t5 * c.c00159(k, q) * c.c00161(k, q);
    const float t7 = c.c00040(k) * t6 * c.c00037(k, q) * c.c00160(k, q);
    const float t8 = t5 * c.c00037(k, q) * c.c00160(k, q);
    const double t9 = D((t7 - t8) * c.c00162(k, q));
    const float t10 = c.c00161(k, q) * (c.c00036(k, q) * c.c00040(k) * c.c00159(k, q));
    // When the product t10 is exactly 1 this is 0, and the t9 part of t13 and the t40 part of t42
    // drop out. The 1 is subtracted in single precision, before the widening.
    const double t11 = D(t10 - 1.0F);
    const double t12 = D(c.c00163(k, q));
    const double t13 = (D(t6) + t9 * t11) * t12;
    // Continuing the example with c00002 = 2, c00027 = 4, c00022 = 0.25, c00019 = 0.5 and c00156 =
    // c00157 = 1: t16 = 10 - 6 = 4, t17 = (2 - 4 + 6) * 2 = 8, t18 = 0.5, t19 = 1.5 - 2.5 = -1 and
    // t20 = -4 + 2 = -2.
    const float t14 = c.c00025(k, q) * c.c00002(q);
    const float t15 = c.c00026(k) * c.c00002(q);
    const float t16 = t14 - t15;
    const float t17 = (c.c00020(k, q) * t16 - c.c00027(k) + t15) * c.c00158(k, q);
    const float t18 = c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const float t19 = c.c00026(k) * t18 - t18 * c.c00025(k, q);
    const double t20 = D(t17 * t19 * c.c00019(k, q)) + D(t16 * c.c00019(k, q));
    // In the example t21 = 1 + (3 + 3 * -2) - 1 = -3. If c00025 equals c00026, then t2, t13, t16
    // and t19 are 0 and t21 is just c00026(k).
    const double t21 = D(t2 * c.c00019(k, q)) + (t3 + t13 * t20) + D(t4 * t19 * c.c00019(k, q));
    const double t22 = D(c.c00165(k, q));
    // The 1.0 is a double, so the difference is taken in double, unlike the differences with 1.0F
    // around it. With c00024 = 1 and c00165 = 0.5 the example gives 1 * (1 + 3) * 0.5 = 2.
    const double t23 = t1 * (1.0 - t21) * t22;
    // Not written as t17 * t18: the factors are multiplied in another order here, and
    // single-precision products are not associative. The same holds for t25 against t4 * t18.
    const float t24 = c.c00022(k, q) * t17 * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const float t25 = t4 * c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const double t26 = D(t24 - c.c00002(q)) * t13 + D(t25 - 1.0F);
    const double t27 = D(c.c00170(k, q));
    // The two products with t26 stay apart; taking t26 out as a common factor would round
    // differently. In the example t26 = (4 - 2) * 3 + (1 - 1) = 6, and with c00170 = 1, t28 = 2 *
    // 6 + 1 * 6 = 18.
    const double t28 = (t23 * t26 + t1 * t26) * t27;
    // Second chain, up to t42. It has the shape of the first one, with t33 and t34 where the first
    // has t16 and t17, but c00027 enters with a plus sign and t31 with a minus sign.
    const float t29 = c.c00018(k, q) * c.c00157(k);
    const float t30 = c.c00002(q) * t29;
    const float t31 = c.c00026(k) * t30;
    const float t32 = t30 * c.c00025(k, q);
    const float t33 = t31 - t32;
    const float t34 = (c.c00020(k, q) * t33 + t29 * c.c00027(k) - t31) * c.c00158(k, q);
    const float t35 = c.c00021(k, q) * t34;
    const float t36 = c.c00159(k, q) * (c.c00036(k, q) * t35) * c.c00161(k, q);
    // The counterpart t7 is a pure single-precision product. Here only c00040 * t36 is single and
    // the other two factors are applied in double, so t7 and t37 cannot be served by one helper
    // without changing bits.
    const double t37 = D(c.c00037(k, q)) * D(c.c00040(k) * t36) * D(c.c00160(k, q));
    const double t38 = D(t35 * c.c00037(k, q) * c.c00160(k, q));
    const double t39 = D(c.c00162(k, q));
    const double t40 = (t37 - t38) * t39;
    // The second part disappears when c00037 is 1; when c00037 is 0 the first part does, leaving
    // -c00040 * c00160. The whole expression is single precision and is widened afterwards.
    const double t41 = D(-(t10 * c.c00040(k) * c.c00037(k, q) * c.c00160(k, q)) -
                         (1.0F - c.c00037(k, q)) * c.c00040(k) * c.c00160(k, q));
    const double t42 = (D(t36 - c.c00017(k, q)) + t11 * t40) * t12;
    const float t43 = c.c00027(k) - t17 * c.c00021(k, q);
    const float t44 =
        c.c00159(k, q) * (c.c00036(k, q) * t43) * c.c00161(k, q) * c.c00040(k) * c.c00037(k, q) * c.c00160(k, q);
    const double t45 = D(t43 * c.c00037(k, q) * c.c00160(k, q));
    // Algebraically (t45 - t44) * (t39 * t41 - 1). With t44 = -8, t45 = -4, t39 = 0.5 and t41 = -4
    // the code gives 4 * 0.5 * -4 + (-4) = -12, the same as 4 * -3. It is kept in the long form
    // for the rounding.
    const double t46 = (D(-t44) + t45) * t39 * t41 + (D(t44) - t45);
    const double t47 = D(c.c00015(k, q));
    // t48 and t50 are what every summand of t56 is multiplied by, one or the other. Both go to
    // zero together when the single factors c00037 or c00160 do, since t7, t8, t37, t38, t44 and
    // t45 each contain both factors.
    const double t48 = t13 * t46 + t9 * t41 - D(t7) + D(t8);
    const double t49 =
        t22 * (D(t19) * D(t34) * D(c.c00019(k, q)) + (t20 * t42 + t21 * t47 + D(t33 * c.c00019(k, q))));
    // t47 * t48 - t49 * t48 is a difference of two rounded products, not (t47 - t49) * t48. Where
    // t47 and t49 are close, the two forms can differ visibly in relative size.
    const double t50 = t40 * t41 - t37 + (t42 * t46 + (t47 * t48 - t49 * t48)) + t38;
    const double t51 = D(c.c00025(k, q) * t24 - t14);
    const double t52 = D(c.c00025(k, q) * t25 - c.c00025(k, q)) + t51 * t13;
    const float t53 = c.c00016(k, q) * c.c00025(k, q);
    // t53 enters once with a minus sign and once multiplied by c00164 * c00025. With c00016 = 2,
    // c00025 = 4 and c00164 = 0.25, t53 is 8 and the second form is 8 * 0.25 * 4 = 8, so the two
    // cancel; they sit in different brackets and are added at different moments.
    const double t54 =
        D(t34 * c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q) * c.c00025(k, q)) +
        (t47 * t52 + D(t32) - D(t53)) + t51 * t42 + (D(t53 * c.c00164(k, q) * c.c00025(k, q)) - t52 * t49);
    const double t55 = D(c.c00175(k, q));
    const double t56 = t28 * t50 + (t23 * t52 + t1 * t52 + t28 * t54) * t55 * t27 * t50 + t23 * t48 + t1 * t48;
    // From here to t89 the terms are at (k, g) and free of q, so for one row and cell they come
    // out the same for each column q. Only t3, which depends on the cell alone, is taken over from
    // the q half. s00299_terms holds the same chain; a change here belongs there too.
    const float t57 = c.c00025(k, g) * c.c00002(g);
    const float t58 = c.c00026(k) * c.c00002(g);
    const float t59 = t57 - t58;
    const float t60 = (c.c00020(k, g) * t59 - c.c00027(k) + t58) * c.c00158(k, g);
    const float t61 = c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const float t62 = c.c00026(k) * t61 - t61 * c.c00025(k, g);
    const double t63 = D(t60 * t62 * c.c00019(k, g)) + D(t59 * c.c00019(k, g));
    const double t64 = D(c.c00163(k, g));
    const float t65 = c.c00157(k) * c.c00018(k, g);
    const float t66 = c.c00002(g) * t65;
    const float t67 = c.c00026(k) * t66;
    const float t68 = t66 * c.c00025(k, g);
    const float t69 = t67 - t68;
    const float t70 = (t65 * c.c00027(k) + c.c00020(k, g) * t69 - t67) * c.c00158(k, g);
    const float t71 = c.c00021(k, g) * t70;
    const float t72 = c.c00036(k, g) * t71 * c.c00159(k, g) * c.c00161(k, g);
    const double t73 = D(c.c00040(k) * c.c00036(k, g) * c.c00159(k, g) * c.c00161(k, g) - 1.0F);
    // The counterpart of t42 for land type g, with its steps folded into one expression: the
    // product with c00037 and c00160 is double in its first part and single in its second, as in
    // t37 and t38.
    const double t74 = t64 * ((D(c.c00037(k, g)) * D(c.c00040(k) * t72) * D(c.c00160(k, g)) -
                               D(t71 * c.c00037(k, g) * c.c00160(k, g))) *
                                  D(c.c00162(k, g)) * t73 +
                              D(t72 - c.c00017(k, g)));
    const float t75 = c.c00025(k, g) - c.c00026(k);
    const float t76 = t75 * c.c00020(k, g) * c.c00158(k, g);
    const float t77 = c.c00021(k, g) * t76;
    const float t78 = t77 * c.c00036(k, g) * c.c00159(k, g) * c.c00161(k, g);
    const double t79 = (D((c.c00040(k) * t78 * c.c00037(k, g) * c.c00160(k, g) -
                           t77 * c.c00037(k, g) * c.c00160(k, g)) *
                          c.c00162(k, g)) *
                            t73 +
                        D(t78)) *
                       t64;
    const double t80 = D(c.c00015(k, g));
    const double t81 = t63 * t74 +
                       (t79 * t63 + t3 + D(t75 * c.c00019(k, g)) + D(t76 * t62 * c.c00019(k, g))) * t80 +
                       D(t69 * c.c00019(k, g)) + D(t70) * D(t62) * D(c.c00019(k, g));
    // The cell quantity enters the g half here and nowhere else. For finite input a zero own(k, g)
    // or c00170(k, g) makes t82, t84, t88 and t89 zero, and F1 is then zero for every q.
    const double t82 = D(c.own(k, g) * c.c00170(k, g));
    const double t83 = D(c.c00165(k, g));
    const double t84 = t81 * t82 * t83;
    const double t85 = D(t60 * c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g) - t57);
    const double t86 =
        t85 * t79 +
        D(t76 * c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g) - c.c00025(k, g));
    const float t87 = c.c00016(k, g) * c.c00025(k, g);
    // c00170(k, g) counts twice in t88, once here and once inside t82. A zero c00175(k, g) removes
    // t88 and leaves t84 as the sole source of t89. The nested brackets fix the order of the
    // multiplications.
    const double t88 =
        t81 *
        (D(c.c00170(k, g)) *
         (D(c.c00175(k, g)) *
          (t82 * (t74 * t85 +
                  (t80 * t86 + D(t68) - D(t87) +
                   D(c.c00022(k, g) * t70 * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g))) +
                  (D(t87 * c.c00164(k, g) * c.c00025(k, g)) - t86 * (t81 * t83)))))) *
        t83;
    // One of the two g factors of the result; the other is the last bracket of the return
    // expression, where t89 comes back weighted by c00180. A zero c00188(k) or c00029(k) removes
    // t89, but not the t84 and t88 parts of that bracket.
    const double t89 = (t84 + t88) * D(c.c00188(k)) * D(c.c00029(k));
    const double t90 = D(c.c00165(k, q) * c.c00023(k, q));
    const double t91 = t26 * t90 * t27;
    const double t92 = D(c.c00028(k));
    // The value is t56 * t89 plus a second q factor times a second g factor. The second q factor
    // contains t56 again, weighted by c00188 c00177 c00029, and its other parts come from t90. A
    // zero c00189(k) leaves t56 * t89 alone.
    return S(t56 * t89 +
             (t48 * t90 +
              (t50 * t91 + (t27 * (t55 * (t54 * t91 + t52 * t90)) * t50 +
                            D(c.c00188(k) * c.c00177(k) * c.c00029(k)) * t56))) *
                 ((D(c.c00180(k)) * t89 + (t84 * t92 + t92 * t88)) * D(c.c00189(k))));
}

// F2 needs no q: its terms all sit at the row's own land type. It repeats both chains of s00298_f1
// with g for q, so a change to one of the chains has to be made in both functions. The result is a
// single-precision value of its own, rounded before it meets F1 in the row.
float s00298_f2(const cell_coefficients& c, std::int32_t k, std::int32_t g) {
    const float t1 = c.c00016(k, g) * c.c00025(k, g);
    const float t2 = c.c00025(k, g) * c.c00002(g);
    const float t3 = c.c00026(k) * c.c00002(g);
    const float t4 = t2 - t3;
    const float t5 = (c.c00020(k, g) * t4 - c.c00027(k) + t3) * c.c00158(k, g);
    const float t6 = c.c00156(k) * c.c00022(k, g) * c.c00157(k) * c.c00002(g);
    const float t7 = c.c00026(k) * t6 - t6 * c.c00025(k, g);
    const double t8 = D(t5 * t7 * c.c00019(k, g)) + D(t4 * c.c00019(k, g));
    // The product is kept in single precision as t9 because t41 needs it without the 1 subtracted;
    // t10 is the widened difference.
    const float t9 = c.c00036(k, g) * c.c00040(k) * c.c00159(k, g) * c.c00161(k, g);
    const double t10 = D(t9 - 1.0F);
    const float t11 = c.c00018(k, g) * c.c00157(k);
    const float t12 = c.c00002(g) * t11;
    const float t13 = c.c00026(k) * t12;
    const float t14 = t12 * c.c00025(k, g);
    const float t15 = t13 - t14;
    const float t16 = (c.c00020(k, g) * t15 + t11 * c.c00027(k) - t13) * c.c00158(k, g);
    const float t17 = c.c00021(k, g) * t16;
    const float t18 = c.c00159(k, g) * (c.c00036(k, g) * t17) * c.c00161(k, g);
    // Formed apart from t19 because both come back separately in t44, as -t19 and +t20; in the
    // s00299_terms version, which has no such use, they are folded away.
    const double t19 = D(c.c00037(k, g)) * D(c.c00040(k) * t18) * D(c.c00160(k, g));
    const double t20 = D(t17 * c.c00037(k, g) * c.c00160(k, g));
    const double t21 = D(c.c00162(k, g));
    const double t22 = (t19 - t20) * t21;
    const double t23 = D(c.c00163(k, g));
    const double t24 = (t10 * t22 + D(t18 - c.c00017(k, g))) * t23;
    const float t25 = c.c00025(k, g) - c.c00026(k);
    const float t26 = t25 * c.c00020(k, g) * c.c00158(k, g);
    const float t27 = c.c00021(k, g) * t26;
    const float t28 = c.c00036(k, g) * t27 * c.c00159(k, g) * c.c00161(k, g);
    const float t29 = t28 * c.c00040(k) * c.c00037(k, g) * c.c00160(k, g);
    const float t30 = t27 * c.c00037(k, g) * c.c00160(k, g);
    const double t31 = D((t29 - t30) * c.c00162(k, g));
    const double t32 = (D(t28) + t31 * t10) * t23;
    const double t33 = D(c.c00015(k, g));
    // The factor c00165(k, g) is already included here, which t34's counterpart t81 in s00298_f1
    // leaves out and applies later as t83.
    const double t34 =
        (t8 * t24 +
         (D(t25 * c.c00019(k, g)) + (D(c.c00026(k)) + t32 * t8) + D(t26 * t7 * c.c00019(k, g))) * t33 +
         D(t15 * c.c00019(k, g)) + D(t7) * D(t16) * D(c.c00019(k, g))) *
        D(c.c00165(k, g));
    const double t35 = D(c.c00022(k, g) * t5 * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g) - t2);
    const double t36 =
        D(c.c00022(k, g) * t26 * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g) - c.c00025(k, g)) +
        t35 * t32;
    const double t37 = D(c.own(k, g) * c.c00170(k, g));
    // c00027 minus a multiple of t5. From it t39 and t40 repeat the pattern of t29 and t30, which
    // start from t27 instead.
    const float t38 = c.c00027(k) - t5 * c.c00021(k, g);
    const float t39 =
        c.c00159(k, g) * (c.c00036(k, g) * t38) * c.c00161(k, g) * c.c00040(k) * c.c00037(k, g) * c.c00160(k, g);
    const double t40 = D(t38 * c.c00037(k, g) * c.c00160(k, g));
    const double t41 = D(-(t9 * c.c00040(k) * c.c00037(k, g) * c.c00160(k, g)) -
                         c.c00040(k) * (1.0F - c.c00037(k, g)) * c.c00160(k, g));
    const double t42 = (D(-t39) + t40) * t21 * t41 + (D(t39) - t40);
    const double t43 = D(t30) + (t32 * t42 + t31 * t41 - D(t29));
    const double t44 = t42 * t24 + (t43 * t33 - t43 * t34) + (t22 * t41 - t19) + t20;
    // Both summands contain t44 * t37, so a zero own(k, g), c00170(k, g), c00037(k, g) or
    // c00160(k, g) gives a zero F2 for finite input. If only c00175(k, g) is zero, the first
    // summand goes and -t44 * t37 remains.
    return S(-((D(c.c00025(k, g) * (c.c00164(k, g) * t1)) - t34 * t36 +
                (t33 * t36 + D(t14) - D(t1) +
                 D(c.c00022(k, g) * t16 * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g)) + t24 * t35)) *
               t37 * D(c.c00175(k, g)) * D(c.c00170(k, g)) * t44) -
             t44 * t37);
}

// The terms T1 to T35 that P(k) and Q(k) of E_QCROPrl share.
struct crop_terms {
    // Named after the numbered terms of s00299_terms, double and unrounded. t28 and t33 are the
    // parts without and with c00175, t34 their sum times c00188 c00029, t35 is c00028(k), and t32
    // feeds the last summand of P(k) and Q(k).
    double t28, t32, t33, t34, t35;
};

// Nothing here depends on the market variable, which is why P(k) and Q(k) can both start from it.
// The result is returned by value and no state is kept, so several threads may call it at once.
crop_terms s00299_terms(const cell_coefficients& c, std::int32_t k, std::int32_t g) {
    const float t1 = c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const float t2 = c.c00026(k) * t1 - t1 * c.c00025(k, g);
    const float t3 = c.c00018(k, g) * c.c00157(k);
    const float t4 = c.c00002(g) * t3;
    const float t5 = c.c00026(k) * t4;
    const float t6 = t4 * c.c00025(k, g);
    const float t7 = t5 - t6;
    const float t8 = (t3 * c.c00027(k) + c.c00020(k, g) * t7 - t5) * c.c00158(k, g);
    const float t9 = c.c00025(k, g) * c.c00002(g);
    const float t10 = c.c00026(k) * c.c00002(g);
    const float t11 = t9 - t10;
    const float t12 = (t11 * c.c00020(k, g) - c.c00027(k) + t10) * c.c00158(k, g);
    const double t13 = D(t12 * t2 * c.c00019(k, g)) + D(t11 * c.c00019(k, g));
    const float t14 = c.c00021(k, g) * t8;
    const float t15 = c.c00036(k, g) * t14 * c.c00159(k, g) * c.c00161(k, g);
    // Zero when the product of the four coefficients is exactly 1; t18 and t23 then lose their
    // c00162 parts.
    const double t16 = D(c.c00040(k) * c.c00036(k, g) * c.c00159(k, g) * c.c00161(k, g) - 1.0F);
    const double t17 = D(c.c00163(k, g));
    const double t18 = ((D(c.c00037(k, g)) * D(c.c00040(k) * t15) * D(c.c00160(k, g)) -
                         D(t14 * c.c00037(k, g) * c.c00160(k, g))) *
                            D(c.c00162(k, g)) * t16 +
                        D(t15 - c.c00017(k, g))) *
                       t17;
    // If c00025(k, g) equals c00026(k), then t19 to t23 are 0, t2 and t11 are 0, and the bracket
    // that multiplies t24 below comes down to c00026(k).
    const float t19 = c.c00025(k, g) - c.c00026(k);
    const float t20 = t19 * c.c00020(k, g) * c.c00158(k, g);
    const float t21 = t20 * c.c00021(k, g);
    const float t22 = t21 * c.c00036(k, g) * c.c00159(k, g) * c.c00161(k, g);
    const double t23 = (D((c.c00040(k) * t22 * c.c00037(k, g) * c.c00160(k, g) -
                           t21 * c.c00037(k, g) * c.c00160(k, g)) *
                          c.c00162(k, g)) *
                            t16 +
                        D(t22)) *
                       t17;
    const double t24 = D(c.c00015(k, g));
    // Corresponds to t81 of s00298_f1. The last product is written first here; swapping the two
    // operands of one addition or multiplication does not change its rounding, whereas regrouping
    // three of them would.
    const double t25 = D(c.c00019(k, g)) * (D(t2) * D(t8)) +
                       (t13 * t18 +
                        (t23 * t13 + D(c.c00026(k)) + D(t19 * c.c00019(k, g)) + D(t20 * t2 * c.c00019(k, g))) * t24 +
                        D(t7 * c.c00019(k, g)));
    const double t26 = D(c.own(k, g) * c.c00170(k, g));
    const double t27 = D(c.c00165(k, g));
    const double t28 = t25 * t26 * t27;
    const double t29 = D(t12 * c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g) - t9);
    const double t30 =
        t29 * t23 +
        D(t20 * c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g) - c.c00025(k, g));
    const float t31 = c.c00016(k, g) * c.c00025(k, g);
    // Contains t26 and c00175(k, g) as factors: a zero in own(k, g), c00170(k, g) or c00175(k, g)
    // makes t32 and t33 zero. In the last case t28 still stands.
    const double t32 =
        (t18 * t29 +
         (t24 * t30 + D(t6) - D(t31) +
          D(c.c00022(k, g) * t8 * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g))) +
         (D(c.c00025(k, g) * (t31 * c.c00164(k, g))) - t30 * (t25 * t27))) *
        t26 * D(c.c00175(k, g));
    const double t33 = t27 * (t25 * (D(c.c00170(k, g)) * t32));
    const double t34 = (t28 + t33) * D(c.c00188(k)) * D(c.c00029(k));
    const double t35 = D(c.c00028(k));
    return {t28, t32, t33, t34, t35};
}

float s00299_p(const cell_coefficients& c, const market_coefficients& m, const view& c00050, std::int32_t k,
               std::int32_t g) {
    // The first summand is the market factor times the same bracket that closes s00298_f1; the
    // second uses the weight alone. The third multiplies t32 by c00050 at component c00041(k),
    // which is the column the value will go to. With t32 = 2 and c00050 = 3 there, it adds 6.
    const crop_terms t = s00299_terms(c, k, g);
    return S(D(c.c00029(k) * (c.c00188(k) * c.c00177(k)) * m.weight(k) + m.shift(k)) *
                 ((D(c.c00180(k)) * t.t34 + (t.t33 * t.t35 + t.t28 * t.t35)) * D(c.c00189(k))) +
             t.t34 * D(m.weight(k)) + t.t32 * D(c00050(m.c00041(k))));
}

// Differs from s00299_p in the pair of coefficients in m and in the last summand, which is t32
// itself without a c00050 factor. The first factor multiplies its three cell coefficients in
// another written order, which swaps operands only.
float s00300_q(const cell_coefficients& c, const market_coefficients& m, std::int32_t k, std::int32_t g) {
    const crop_terms t = s00299_terms(c, k, g);
    return S(D(c.c00188(k) * c.c00177(k) * c.c00029(k) * m.weight(k) + m.shift(k)) *
                 ((D(c.c00180(k)) * t.t34 + (t.t33 * t.t35 + t.t28 * t.t35)) * D(c.c00189(k))) +
             t.t34 * D(m.weight(k)) + t.t32);
}

// ---- E_QLANDrl ---------------------------------------------------------------

float s00309_f1(const cell_coefficients& c, std::int32_t k, std::int32_t q, std::int32_t g) {
    // Here the g half comes first, t1 to t46, and the q half follows, t47 to t103. t32, the cell
    // coefficient c00026(k), is the one term of the first half used inside the second. For finite
    // input a zero c00037(k, q) or c00160(k, q) makes t81, t88 and t103 zero and so the result.
    const double t1 = D(c.c00175(k, g));
    const float t2 = c.c00018(k, g) * c.c00157(k);
    const float t3 = c.c00002(g) * t2;
    const float t4 = c.c00026(k) * t3;
    const float t5 = t3 * c.c00025(k, g);
    const float t6 = t4 - t5;
    const float t7 = (c.c00020(k, g) * t6 + t2 * c.c00027(k) - t4) * c.c00158(k, g);
    const float t8 = c.c00021(k, g) * t7;
    const float t9 = c.c00036(k, g) * t8 * c.c00159(k, g) * c.c00161(k, g);
    // The counterpart for land type q is t69, which goes through t59 because t60 needs the product
    // before the 1 is subtracted. Here the product is not needed again.
    const double t10 = D(c.c00040(k) * c.c00036(k, g) * c.c00159(k, g) * c.c00161(k, g) - 1.0F);
    const double t11 = D(c.c00163(k, g));
    const double t12 = ((D(c.c00037(k, g)) * D(c.c00040(k) * t9) * D(c.c00160(k, g)) -
                         D(t8 * c.c00037(k, g) * c.c00160(k, g))) *
                            D(c.c00162(k, g)) * t10 +
                        D(t9 - c.c00017(k, g))) *
                       t11;
    const float t13 = c.c00025(k, g) * c.c00002(g);
    const float t14 = c.c00026(k) * c.c00002(g);
    const float t15 = t13 - t14;
    const float t16 = (c.c00020(k, g) * t15 - c.c00027(k) + t14) * c.c00158(k, g);
    // Kept up to c00002(g) without the factor c00025(k, g), because two uses follow: t18
    // multiplies it by c00025 and t36 subtracts c00002 from it. t25 has the same double use in t26
    // and t36.
    const float t17 = t16 * c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const double t18 = D(c.c00025(k, g) * t17 - t13);
    const double t19 = D(c.c00015(k, g));
    const float t20 = c.c00025(k, g) - c.c00026(k);
    const float t21 = t20 * c.c00020(k, g) * c.c00158(k, g);
    const float t22 = c.c00021(k, g) * t21;
    const float t23 = t22 * c.c00036(k, g) * c.c00159(k, g) * c.c00161(k, g);
    const double t24 = (D((c.c00040(k) * t23 * c.c00037(k, g) * c.c00160(k, g) -
                           t22 * c.c00037(k, g) * c.c00160(k, g)) *
                          c.c00162(k, g)) *
                            t10 +
                        D(t23)) *
                       t11;
    const float t25 = t21 * c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const double t26 = t18 * t24 + D(c.c00025(k, g) * t25 - c.c00025(k, g));
    const float t27 = c.c00016(k, g) * c.c00025(k, g);
    const double t28 = D(c.c00165(k, g));
    const float t29 = c.c00156(k) * c.c00022(k, g) * c.c00157(k) * c.c00002(g);
    const float t30 = c.c00026(k) * t29 - t29 * c.c00025(k, g);
    const double t31 = D(t16 * t30 * c.c00019(k, g)) + D(t15 * c.c00019(k, g));
    const double t32 = D(c.c00026(k));
    const double t33 = t31 * t24 + t32 + D(t20 * c.c00019(k, g)) + D(t21 * t30 * c.c00019(k, g));
    const double t34 = t33 * t19 + t31 * t12 + D(t6 * c.c00019(k, g)) + D(t7) * D(t30) * D(c.c00019(k, g));
    // own(k, g) enters the formula here and is a factor of t37, t39 and t40. For finite input a
    // zero quantity makes all three zero, and F1 with them for every q.
    const double t35 = D(c.own(k, g));
    const double t36 = D(t17 - c.c00002(g)) * t24 + D(t25 - 1.0F);
    const double t37 = t35 * t33 * t28;
    const double t38 = D(c.c00170(k, g));
    // Algebraically own * t36 * (1 - t33 * c00165) * c00170. With own = 2, t36 = 3, t33 = 0.5 and
    // both coefficients 1: t37 = 1 and t39 = 6 - 3 = 3.
    const double t39 = (t35 * t36 - t36 * t37) * t38;
    // Two parts: a bracket times t39, which has c00170(k, g) in it, and the difference t35 * t26 -
    // t37 * t26, which has not. The second survives a zero c00170 here, but t40 is multiplied by
    // t38 again in the return expression.
    const double t40 =
        (t12 * t18 +
         (t19 * t26 + D(t5) - D(t27) +
          D(c.c00022(k, g) * t7 * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g))) +
         (D(t27 * c.c00164(k, g) * c.c00025(k, g)) - t26 * (t28 * t34))) *
            t39 +
        (t35 * t26 - t37 * t26);
    const double t41 = t1 * t40;
    const double t42 = D(c.c00028(k));
    const double t43 = t34 * t39 * t28;
    // The part of the g factors that does not depend on c00175. A zero c00170(k, g) removes t43
    // but leaves -t37, so unlike in s00298_f1 it does not make F1 zero.
    const double t44 = -t43 - t37;
    const double t45 = D(c.c00188(k));
    const double t46 = D(c.c00029(k));
    // Start of the q half. Up to t103 the land type is q and the chains are those of t1 to t56 in
    // s00298_f1, computed in another sequence: the chain with c00018 comes first here and the one
    // from c00025 - c00026 second.
    const float t47 = c.c00018(k, q) * c.c00157(k);
    const float t48 = c.c00002(q) * t47;
    const float t49 = c.c00026(k) * t48;
    const float t50 = t48 * c.c00025(k, q);
    const float t51 = t49 - t50;
    const float t52 = (c.c00020(k, q) * t51 + t47 * c.c00027(k) - t49) * c.c00158(k, q);
    const float t53 = c.c00021(k, q) * t52;
    const float t54 = c.c00159(k, q) * (c.c00036(k, q) * t53) * c.c00161(k, q);
    // Only c00040 * t54 is a single-precision product; its partner t56 is single throughout and
    // t78 below as well. The difference t58 therefore mixes two kinds of rounding, which has to
    // stay so.
    const double t55 = D(c.c00160(k, q)) * (D(c.c00037(k, q)) * D(c.c00040(k) * t54));
    const double t56 = D(t53 * c.c00037(k, q) * c.c00160(k, q));
    const double t57 = D(c.c00162(k, q));
    const double t58 = (t55 - t56) * t57;
    const float t59 = c.c00036(k, q) * c.c00040(k) * c.c00159(k, q) * c.c00161(k, q);
    const double t60 = D(-(t59 * c.c00040(k) * c.c00037(k, q) * c.c00160(k, q)) -
                         (1.0F - c.c00037(k, q)) * c.c00040(k) * c.c00160(k, q));
    const float t61 = c.c00025(k, q) * c.c00002(q);
    const float t62 = c.c00026(k) * c.c00002(q);
    const float t63 = t61 - t62;
    const float t64 = c.c00158(k, q) * (c.c00020(k, q) * t63 - c.c00027(k) + t62);
    const float t65 = c.c00027(k) - t64 * c.c00021(k, q);
    const float t66 =
        c.c00159(k, q) * (c.c00036(k, q) * t65) * c.c00161(k, q) * c.c00040(k) * c.c00037(k, q) * c.c00160(k, q);
    const double t67 = D(t65 * c.c00037(k, q) * c.c00160(k, q));
    // The same form as t46 of s00298_f1: algebraically (t67 - t66) * (t57 * t60 - 1). If t66 and
    // t67 are equal the value is 0 whatever t57 and t60 are.
    const double t68 = (D(-t66) + t67) * t57 * t60 + (D(t66) - t67);
    const double t69 = D(t59 - 1.0F);
    const double t70 = D(c.c00163(k, q));
    const double t71 = (D(t54 - c.c00017(k, q)) + t69 * t58) * t70;
    const double t72 = D(c.c00015(k, q));
    const float t73 = c.c00025(k, q) - c.c00026(k);
    const float t74 = t73 * c.c00020(k, q) * c.c00158(k, q);
    const float t75 = c.c00021(k, q) * t74;
    const float t76 = t75 * c.c00037(k, q) * c.c00160(k, q);
    const float t77 = c.c00036(k, q) * t75 * c.c00159(k, q) * c.c00161(k, q);
    const float t78 = c.c00040(k) * t77 * c.c00037(k, q) * c.c00160(k, q);
    const double t79 = D((t78 - t76) * c.c00162(k, q));
    const double t80 = (D(t77) + t79 * t69) * t70;
    const double t81 = D(t76) + (t79 * t60 + t80 * t68 - D(t78));
    const double t82 = D(c.c00165(k, q));
    const float t83 = c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const float t84 = c.c00026(k) * t83 - t83 * c.c00025(k, q);
    const double t85 = D(t64 * t84 * c.c00019(k, q)) + D(t63 * c.c00019(k, q));
    const double t86 = D(t73 * c.c00019(k, q)) + (t32 + t80 * t85) + D(t74 * t84 * c.c00019(k, q));
    // c00165(k, q) is multiplied in at the end, so t87 can be compared with t72 directly: t88 uses
    // t72 * t81 - t87 * t81.
    const double t87 =
        t82 * (D(t84) * D(t52) * D(c.c00019(k, q)) + (t85 * t71 + t86 * t72 + D(t51 * c.c00019(k, q))));
    const double t88 = t58 * t60 - t55 + (t68 * t71 + (t72 * t81 - t87 * t81)) + t56;
    const float t89 = t64 * c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const float t90 = t74 * c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const double t91 = D(t89 - c.c00002(q)) * t80 + D(t90 - 1.0F);
    const double t92 = D(c.c00165(k, q) * c.c00023(k, q));
    const double t93 = D(c.c00170(k, q));
    const double t94 = t91 * t92 * t93;
    // The product c00165 * c00023 in t92 is formed in single precision; t94 combines it with t91
    // and c00170 in double. t92 also appears without t91 in the return expression, with t96 and
    // with t81.
    const double t95 = D(c.c00025(k, q) * t89 - t61);
    const double t96 = D(c.c00025(k, q) * t90 - c.c00025(k, q)) + t80 * t95;
    const float t97 = c.c00016(k, q) * c.c00025(k, q);
    const double t98 =
        D(t52 * c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q) * c.c00025(k, q)) +
        (t96 * t72 + D(t50) - D(t97)) + t95 * t71 + (D(t97 * c.c00164(k, q) * c.c00025(k, q)) - t87 * t96);
    const double t99 = D(c.c00175(k, q));
    const double t100 = D(c.c00024(k, q));
    // Zero when t86 is exactly 1. t102 and t103 then keep the parts with t100 alone, since t101 is
    // added to them and is not a common factor.
    const double t101 = t100 * (1.0 - t86) * t82;
    const double t102 = (t101 * t91 + t100 * t91) * t93;
    const double t103 =
        t102 * t88 + (t102 * t98 + (t101 * t96 + t100 * t96)) * t99 * t93 * t88 + t101 * t81 + t100 * t81;
    // A g factor times a q factor, plus t103 times a second g factor. The -t41 products, t43 and
    // t37 are multiplied by c00028 and, in another bracket, by c00188 c00029 c00180. The negative
    // sign is applied to one operand at a time, which does not affect rounding.
    return S((-t41 * t38 * t34 * t28 * t42 + (-(t43 * t42) - t37 * t42) +
              (t1 * -t40 * t38 * t34 * t28 + t44) * t45 * t46 * D(c.c00180(k))) *
                 D(c.c00189(k)) *
                 (t88 * t94 +
                  ((t98 * t94 + t96 * t92) * t99 * t93 * t88 + D(c.c00188(k) * c.c00177(k) * c.c00029(k)) * t103) +
                  t81 * t92) +
             t103 * ((-(t41 * t38) * t34 * t28 + t44) * t45 * t46));
}

// The second-pass value for land types: like s00298_f2 it uses the row's own g throughout. The
// chains are those of s00309_f1 with g for q, plus the quantity terms t23, t47 and t49.
float s00309_f2(const cell_coefficients& c, std::int32_t k, std::int32_t g) {
    const float t1 = c.c00025(k, g) - c.c00026(k);
    const float t2 = t1 * c.c00020(k, g) * c.c00158(k, g);
    const float t3 = c.c00021(k, g) * t2;
    const float t4 = c.c00036(k, g) * t3 * c.c00159(k, g) * c.c00161(k, g);
    const float t5 = c.c00040(k) * t4 * c.c00037(k, g) * c.c00160(k, g);
    const float t6 = t3 * c.c00037(k, g) * c.c00160(k, g);
    const double t7 = D((t5 - t6) * c.c00162(k, g));
    // Read twice: less 1 in t9, and whole in t20. With c00036 = 3 and the other three factors 1,
    // t8 is 3 and t9 is 2.
    const float t8 = c.c00036(k, g) * c.c00040(k) * c.c00159(k, g) * c.c00161(k, g);
    const double t9 = D(t8 - 1.0F);
    const double t10 = D(c.c00163(k, g));
    const double t11 = (D(t4) + t7 * t9) * t10;
    const float t12 = c.c00025(k, g) * c.c00002(g);
    const float t13 = c.c00026(k) * c.c00002(g);
    const float t14 = t12 - t13;
    const float t15 = (c.c00020(k, g) * t14 - c.c00027(k) + t13) * c.c00158(k, g);
    const float t16 = c.c00027(k) - t15 * c.c00021(k, g);
    const float t17 =
        c.c00159(k, g) * (c.c00036(k, g) * t16) * c.c00161(k, g) * c.c00040(k) * c.c00037(k, g) * c.c00160(k, g);
    const double t18 = D(t16 * c.c00037(k, g) * c.c00160(k, g));
    const double t19 = D(c.c00162(k, g));
    // Both summands have c00040 and c00160 as factors, so a zero in either makes t20 zero. A zero
    // c00160 also clears t5, t6, t17, t18, t32 and t33, and F2 with them.
    const double t20 = D(-(t8 * c.c00040(k) * c.c00037(k, g) * c.c00160(k, g)) -
                         c.c00160(k, g) * (c.c00040(k) * (1.0F - c.c00037(k, g))));
    const double t21 = (D(-t17) + t18) * t19 * t20 + (D(t17) - t18);
    const double t22 = t11 * t21 + t7 * t20 - D(t5) + D(t6);
    const double t23 = D(c.own(k, g));
    const float t24 = c.c00018(k, g) * c.c00157(k);
    const float t25 = c.c00002(g) * t24;
    const float t26 = c.c00026(k) * t25;
    const float t27 = t25 * c.c00025(k, g);
    const float t28 = t26 - t27;
    const float t29 = (c.c00020(k, g) * t28 + t24 * c.c00027(k) - t26) * c.c00158(k, g);
    const float t30 = c.c00021(k, g) * t29;
    const float t31 = t30 * c.c00036(k, g) * c.c00159(k, g) * c.c00161(k, g);
    const double t32 = D(c.c00037(k, g)) * D(c.c00040(k) * t31) * D(c.c00160(k, g));
    const double t33 = D(t30 * c.c00037(k, g) * c.c00160(k, g));
    const double t34 = t19 * (t32 - t33);
    const double t35 = (D(t31 - c.c00017(k, g)) + t9 * t34) * t10;
    const double t36 = D(c.c00015(k, g));
    const float t37 = c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const float t38 = c.c00026(k) * t37 - t37 * c.c00025(k, g);
    const double t39 = D(t15 * t38 * c.c00019(k, g)) + D(t14 * c.c00019(k, g));
    const double t40 = D(c.c00026(k)) + t11 * t39 + D(t1 * c.c00019(k, g)) + D(t2 * t38 * c.c00019(k, g));
    // Applied inside t42 but as a separate factor in t47. The two uses are independent: t42
    // belongs to the bracket that is subtracted from t36, t47 to the quantity.
    const double t41 = D(c.c00165(k, g));
    const double t42 =
        (t40 * t36 + t39 * t35 + D(t28 * c.c00019(k, g)) + D(t38) * D(t29) * D(c.c00019(k, g))) * t41;
    const double t43 = t21 * t35 + (t36 * t22 - t42 * t22) + (t20 * t34 - t32) + t33;
    const float t44 = c.c00022(k, g) * t15 * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const float t45 = c.c00156(k) * (t2 * c.c00022(k, g)) * c.c00157(k) * c.c00002(g);
    const double t46 = D(t44 - c.c00002(g)) * t11 + D(t45 - 1.0F);
    const double t47 = t23 * t40 * t41;
    const double t48 = D(c.c00170(k, g));
    // own * c00165 * t40 is taken off the plain quantity: both here and in the return expression a
    // product with t23 is followed by the same product with t47, subtracted.
    const double t49 = (t23 * t46 - t46 * t47) * t48;
    const double t50 = D(c.c00025(k, g) * t44 - t12);
    const double t51 = D(c.c00025(k, g) * t45 - c.c00025(k, g)) + t50 * t11;
    const float t52 = c.c00016(k, g) * c.c00025(k, g);
    // Three parts: t22 * t23 - t47 * t22, t43 * t49, and a c00175 part times t43. The last two
    // contain c00170(k, g), once through t49 and once as t48. When it is zero, only the first
    // difference remains.
    return S(t22 * t23 +
             (t43 * t49 - t47 * t22 +
              t48 *
                  ((t23 * t51 - t51 * t47 +
                    (t35 * t50 +
                     (D(t27) + t36 * t51 - D(t52) +
                      D(c.c00002(g) * (t29 * c.c00022(k, g) * c.c00156(k) * c.c00157(k)) * c.c00025(k, g))) +
                     (D(c.c00025(k, g) * (t52 * c.c00164(k, g))) - t42 * t51)) *
                        t49) *
                   D(c.c00175(k, g))) *
                  t43));
}

// The terms T1 to T45 that P(k) and Q(k) of E_QLANDrl share.
struct land_terms {
    // Double values under the term numbers of s00310_terms. t42 is t40 * t41, t43 is -t35 - t32;
    // t36, t44 and t45 are the cell coefficients c00028, c00188 and c00029, widened once here so
    // that the head and the two value functions need not read them again.
    double t26, t31, t32, t33, t35, t36, t40, t41, t42, t43, t44, t45;
};

// The g half of s00309_f1, gathered for the market columns: t26, t32, t34, t35 and t40 here stand
// where t34, t37, t39, t43 and t40 stand there. The two have to be changed together.
land_terms s00310_terms(const cell_coefficients& c, std::int32_t k, std::int32_t g) {
    const float t1 = c.c00025(k, g) * c.c00002(g);
    const float t2 = c.c00026(k) * c.c00002(g);
    const float t3 = t1 - t2;
    const float t4 = (c.c00020(k, g) * t3 - c.c00027(k) + t2) * c.c00158(k, g);
    const float t5 = c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const float t6 = c.c00026(k) * t5 - t5 * c.c00025(k, g);
    const double t7 = D(t4 * t6 * c.c00019(k, g)) + D(t3 * c.c00019(k, g));
    const float t8 = c.c00025(k, g) - c.c00026(k);
    const float t9 = c.c00020(k, g) * t8 * c.c00158(k, g);
    const float t10 = c.c00021(k, g) * t9;
    const float t11 = c.c00036(k, g) * t10 * c.c00159(k, g) * c.c00161(k, g);
    const double t12 = D(c.c00036(k, g) * c.c00040(k) * c.c00159(k, g) * c.c00161(k, g) - 1.0F);
    const double t13 = D(c.c00163(k, g));
    const double t14 = (D((c.c00040(k) * t11 * c.c00037(k, g) * c.c00160(k, g) -
                           t10 * c.c00037(k, g) * c.c00160(k, g)) *
                          c.c00162(k, g)) *
                            t12 +
                        D(t11)) *
                       t13;
    // Reduces to c00026(k) when c00025(k, g) equals c00026(k), because t3, t6, t8, t9 and t14 are
    // then 0.
    const double t15 = D(c.c00026(k)) + t7 * t14 + D(t8 * c.c00019(k, g)) + D(t6 * t9 * c.c00019(k, g));
    const double t16 = D(c.c00015(k, g));
    const float t17 = c.c00018(k, g) * c.c00157(k);
    const float t18 = c.c00002(g) * t17;
    const float t19 = c.c00026(k) * t18;
    const float t20 = t18 * c.c00025(k, g);
    const float t21 = t19 - t20;
    const float t22 = (c.c00020(k, g) * t21 + t17 * c.c00027(k) - t19) * c.c00158(k, g);
    const float t23 = c.c00021(k, g) * t22;
    const float t24 = c.c00036(k, g) * t23 * c.c00159(k, g) * c.c00161(k, g);
    const double t25 = ((D(c.c00037(k, g)) * D(c.c00040(k) * t24) * D(c.c00160(k, g)) -
                         D(t23 * c.c00037(k, g) * c.c00160(k, g))) *
                            D(c.c00162(k, g)) * t12 +
                        D(t24 - c.c00017(k, g))) *
                       t13;
    const double t26 = t15 * t16 + t7 * t25 + D(t21 * c.c00019(k, g)) + D(c.c00019(k, g)) * (D(t22) * D(t6));
    const double t27 = D(c.own(k, g));
    const float t28 = t4 * c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const float t29 = t9 * c.c00022(k, g) * c.c00156(k) * c.c00157(k) * c.c00002(g);
    const double t30 = D(t28 - c.c00002(g)) * t14 + D(t29 - 1.0F);
    const double t31 = D(c.c00165(k, g));
    const double t32 = t27 * t15 * t31;
    const double t33 = D(c.c00170(k, g));
    // Zero for a zero c00170(k, g), while t32 is not touched by it. That is why t43 below can
    // differ from zero although t35 has vanished.
    const double t34 = (t27 * t30 - t30 * t32) * t33;
    const double t35 = t26 * t34 * t31;
    const double t36 = D(c.c00028(k));
    const double t37 = D(c.c00025(k, g) * t28 - t1);
    const double t38 = t37 * t14 + D(c.c00025(k, g) * t29 - c.c00025(k, g));
    const float t39 = c.c00016(k, g) * c.c00025(k, g);
    // The last line adds t27 * t38 - t32 * t38 outside the product with t34. With own = 0, t27,
    // t32 and t34 are 0 and the whole of t40 is 0 for finite input.
    const double t40 =
        (t25 * t37 +
         (D(t20) + t16 * t38 - D(t39) +
          D(c.c00022(k, g) * t22 * c.c00156(k) * c.c00157(k) * c.c00002(g) * c.c00025(k, g))) +
         (D(c.c00025(k, g) * (t39 * c.c00164(k, g))) - t38 * (t31 * t26))) *
            t34 +
        (t27 * t38 - t32 * t38);
    const double t41 = D(c.c00175(k, g));
    const double t42 = t40 * t41;
    const double t43 = -t35 - t32;
    const double t44 = D(c.c00188(k));
    const double t45 = D(c.c00029(k));
    return {t26, t31, t32, t33, t35, t36, t40, t41, t42, t43, t44, t45};
}

// What P(k) and Q(k) of E_QLANDrl share before their last summand, with the
// market weights of the variable.
double s00310_head(const cell_coefficients& c, const market_coefficients& m, const land_terms& t, std::int32_t k) {
    // The parts with c00028 and the part with c00188 c00029 c00180 are summed, then multiplied by
    // c00189 and the market factor; the last line repeats the c00188 c00029 part with the weight
    // alone. The result stays double, so the callers add their last summand before the one
    // rounding.
    return (-(t.t35 * t.t36) - t.t32 * t.t36 + -t.t42 * t.t33 * t.t26 * t.t31 * t.t36 +
            (-t.t40 * t.t41 * t.t33 * t.t26 * t.t31 + t.t43) * t.t44 * t.t45 * D(c.c00180(k))) *
               D(c.c00189(k)) * D(c.c00188(k) * c.c00177(k) * c.c00029(k) * m.weight(k) + m.shift(k)) +
           D(m.weight(k)) * (t.t45 * ((t.t31 * (t.t26 * -(t.t33 * t.t42)) + t.t43) * t.t44));
}

// The last summand is subtracted, whereas in s00299_p it is added. c00050 is read at the component
// that is also the column, so with t42 = 2 and c00050 = 3 the value falls by 6.
float s00310_p(const cell_coefficients& c, const market_coefficients& m, const view& c00050, std::int32_t k,
               std::int32_t g) {
    const land_terms t = s00310_terms(c, k, g);
    return S(s00310_head(c, m, t, k) - t.t42 * D(c00050(m.c00041(k))));
}

// As s00310_p, but t42 is subtracted without a price factor, and m carries the other pair of
// coefficients.
float s00311_q(const cell_coefficients& c, const market_coefficients& m, std::int32_t k, std::int32_t g) {
    const land_terms t = s00310_terms(c, k, g);
    return S(s00310_head(c, m, t, k) - t.t42);
}

// ---- E_QWATSRFr --------------------------------------------------------------

float s00322_f1(const cell_coefficients& c, std::int32_t k, std::int32_t q, std::int32_t e4) {
    // The q half, t1 to t58, has the shape of the one in s00298_f1. The half at the fixed e4
    // starts at t59 and differs from the other two equations: the quantity is scaled first, and
    // some products are formed in double that are single there.
    const float t1 = c.c00025(k, q) - c.c00026(k);
    const double t2 = D(c.c00026(k));
    const float t3 = c.c00158(k, q) * (t1 * c.c00020(k, q));
    const float t4 = c.c00021(k, q) * t3;
    const float t5 = c.c00036(k, q) * t4 * c.c00159(k, q) * c.c00161(k, q);
    const float t6 = c.c00040(k) * t5 * c.c00037(k, q) * c.c00160(k, q);
    const float t7 = t4 * c.c00037(k, q) * c.c00160(k, q);
    const double t8 = D((t6 - t7) * c.c00162(k, q));
    const float t9 = c.c00040(k) * c.c00036(k, q) * c.c00159(k, q) * c.c00161(k, q);
    const double t10 = D(t9 - 1.0F);
    const double t11 = D(c.c00163(k, q));
    const double t12 = (D(t5) + t8 * t10) * t11;
    const float t13 = c.c00025(k, q) * c.c00002(q);
    const float t14 = c.c00026(k) * c.c00002(q);
    const float t15 = t13 - t14;
    const float t16 = (c.c00020(k, q) * t15 - c.c00027(k) + t14) * c.c00158(k, q);
    const float t17 = c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const float t18 = c.c00026(k) * t17 - t17 * c.c00025(k, q);
    const double t19 = D(t16 * t18 * c.c00019(k, q)) + D(t15 * c.c00019(k, q));
    const double t20 = D(t1 * c.c00019(k, q)) + (t2 + t12 * t19) + D(t3 * t18 * c.c00019(k, q));
    const double t21 = D(c.c00024(k, q));
    const double t22 = D(c.c00165(k, q));
    // t20 is the same sum as t21 in s00298_f1. If it equals 1, t23 is 0 and t28 keeps its t21 *
    // t26 part.
    const double t23 = (1.0 - t20) * t21 * t22;
    const float t24 = t16 * c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const float t25 = t3 * c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q);
    const double t26 = D(t24 - c.c00002(q)) * t12 + D(t25 - 1.0F);
    const double t27 = D(c.c00170(k, q));
    const double t28 = (t23 * t26 + t21 * t26) * t27;
    const float t29 = c.c00018(k, q) * c.c00157(k);
    const float t30 = c.c00002(q) * t29;
    const float t31 = c.c00026(k) * t30;
    const float t32 = t30 * c.c00025(k, q);
    const float t33 = t31 - t32;
    const float t34 = (c.c00020(k, q) * t33 + t29 * c.c00027(k) - t31) * c.c00158(k, q);
    const float t35 = c.c00021(k, q) * t34;
    const float t36 = c.c00159(k, q) * (c.c00036(k, q) * t35) * c.c00161(k, q);
    const double t37 = D(c.c00160(k, q)) * (D(c.c00037(k, q)) * D(c.c00040(k) * t36));
    const double t38 = D(t35 * c.c00037(k, q) * c.c00160(k, q));
    const double t39 = D(c.c00162(k, q));
    const double t40 = (t37 - t38) * t39;
    const double t41 = D(-(t9 * c.c00040(k) * c.c00037(k, q) * c.c00160(k, q)) -
                         (1.0F - c.c00037(k, q)) * c.c00040(k) * c.c00160(k, q));
    const float t42 = c.c00027(k) - t16 * c.c00021(k, q);
    const float t43 =
        c.c00159(k, q) * (c.c00036(k, q) * t42) * c.c00161(k, q) * c.c00040(k) * c.c00037(k, q) * c.c00160(k, q);
    const double t44 = D(t42 * c.c00037(k, q) * c.c00160(k, q));
    const double t45 = (D(-t43) + t44) * t39 * t41 + (D(t43) - t44);
    const double t46 = (D(t36 - c.c00017(k, q)) + t10 * t40) * t11;
    // The two chains meet here and in t50: t47 multiplies t48 and t52, and t49, which contains t47
    // through t20 * t47, is subtracted with the same multipliers.
    const double t47 = D(c.c00015(k, q));
    const double t48 = D(t7) + (t8 * t41 + t12 * t45 - D(t6));
    const double t49 =
        t22 * (D(t18) * D(t34) * D(c.c00019(k, q)) + (t19 * t46 + t20 * t47 + D(t33 * c.c00019(k, q))));
    const double t50 = t40 * t41 - t37 + (t45 * t46 + (t47 * t48 - t49 * t48)) + t38;
    const double t51 = D(c.c00025(k, q) * t24 - t13);
    const double t52 = D(c.c00025(k, q) * t25 - c.c00025(k, q)) + t12 * t51;
    const float t53 = c.c00016(k, q) * c.c00025(k, q);
    const double t54 =
        D(t34 * c.c00022(k, q) * c.c00156(k) * c.c00157(k) * c.c00002(q) * c.c00025(k, q)) +
        (t52 * t47 + D(t32) - D(t53)) + t51 * t46 + (D(t53 * c.c00164(k, q) * c.c00025(k, q)) - t49 * t52);
    const double t55 = D(c.c00175(k, q));
    const double t56 = t28 * t50 + (t28 * t54 + (t23 * t52 + t21 * t52)) * t55 * t27 * t50 + t23 * t48 + t21 * t48;
    const double t57 = D(c.c00165(k, q) * c.c00023(k, q));
    const double t58 = t26 * t57 * t27;
    // The quantity enters as own * c00161 and is then turned into t61. With t59 = 2, c00040 =
    // c00037 = c00160 = 1, c00162 = 0.5, t60 = 2 and c00163 = 1 the code gives (1 * 2 * 1 * 1 *
    // 0.5 * 2 + 2) * 1 = 4.
    const float t59 = c.own(k, e4) * c.c00161(k, e4);
    // The 1 is subtracted in single precision and the result is used in two ways: single inside
    // t61, and widened as t73 in t75 and t97.
    const float t60 = c.c00040(k) * c.c00036(k, e4) * c.c00159(k, e4) * c.c00161(k, e4) - 1.0F;
    const double t61 =
        D((c.c00040(k) * t59 * c.c00037(k, e4) * c.c00160(k, e4) * c.c00162(k, e4) * t60 + t59) * c.c00163(k, e4));
    const float t62 = c.c00002(e4) * c.c00025(k, e4);
    const float t63 = c.c00026(k) * c.c00002(e4);
    const float t64 = t62 - t63;
    const float t65 = (c.c00020(k, e4) * t64 - c.c00027(k) + t63) * c.c00158(k, e4);
    const float t66 = c.c00022(k, e4) * t65 * c.c00156(k) * c.c00157(k) * c.c00002(e4);
    const double t67 = D(t66 - c.c00002(e4));
    const float t68 = c.c00025(k, e4) - c.c00026(k);
    const float t69 = c.c00158(k, e4) * (c.c00020(k, e4) * t68);
    const float t70 = c.c00021(k, e4) * t69;
    const float t71 = t70 * c.c00036(k, e4) * c.c00159(k, e4) * c.c00161(k, e4);
    const double t72 = D(c.c00162(k, e4));
    const double t73 = D(t60);
    const double t74 = D(c.c00163(k, e4));
    // Both products are widened before they are subtracted. The same place in s00298_f1, t79,
    // subtracts and multiplies by c00162 in single precision and widens afterwards, so the two
    // expressions are not interchangeable.
    const double t75 = ((D(c.c00040(k) * t71 * c.c00037(k, e4) * c.c00160(k, e4)) -
                         D(t70 * c.c00037(k, e4) * c.c00160(k, e4))) *
                            t72 * t73 +
                        D(t71)) *
                       t74;
    const float t76 = c.c00156(k) * (c.c00022(k, e4) * t69) * c.c00157(k) * c.c00002(e4);
    const float t77 = c.c00022(k, e4) * c.c00156(k) * c.c00157(k) * c.c00002(e4);
    const float t78 = c.c00026(k) * t77 - t77 * c.c00025(k, e4);
    const double t79 = D(t78);
    const double t80 = D(c.c00019(k, e4));
    const double t81 = D(t65) * t79 * t80 + D(t64 * c.c00019(k, e4));
    const double t82 = D(c.c00165(k, e4));
    // c00165 times t81 times the scaled quantity. It is subtracted in t104 without a c00170
    // factor, so a zero c00170(k, e4) removes t85, t99 and t103 but not this term.
    const double t83 = t81 * t61 * t82;
    const double t84 = D(c.c00170(k, e4));
    const double t85 = (t61 * t67 - (t67 * t75 + D(t76 - 1.0F)) * t83) * t84;
    const double t86 = D(c.c00015(k, e4));
    const float t87 = c.c00018(k, e4) * c.c00157(k);
    const float t88 = c.c00002(e4) * t87;
    const float t89 = c.c00026(k) * t88;
    const float t90 = t88 * c.c00025(k, e4);
    const float t91 = t89 - t90;
    // Only the bracket is single precision; the product with c00158 and the terms t93 and t94 that
    // follow are double. The q half forms its counterpart t34 in single precision throughout.
    const double t92 = D(t91 * c.c00020(k, e4) + t87 * c.c00027(k) - t89) * D(c.c00158(k, e4));
    const double t93 = D(c.c00021(k, e4)) * t92;
    const double t94 = D(c.c00159(k, e4)) * (D(c.c00036(k, e4)) * t93) * D(c.c00161(k, e4));
    const double t95 = D(c.c00037(k, e4));
    const double t96 = D(c.c00160(k, e4));
    const double t97 =
        t74 * (t72 * (D(c.c00040(k)) * t94 * t95 * t96 - t96 * (t93 * t95)) * t73 + t94 - D(c.c00017(k, e4)));
    const double t98 =
        (t81 * t75 + t2 + D(t68 * c.c00019(k, e4)) + D(t69 * t78 * c.c00019(k, e4))) * t86 + t81 * t97 +
        D(c.c00019(k, e4) * t91) + t80 * (t79 * t92);
    const double t99 = -t85 * t98 * t82;
    const double t100 = D(c.c00025(k, e4) * t66) + D(-t62);
    const double t101 = D(c.c00025(k, e4) * t76 - c.c00025(k, e4)) + t100 * t75;
    const float t102 = c.c00025(k, e4) * c.c00016(k, e4);
    // The minus sign is applied to the bracket before the outer products. t85 and t84 both contain
    // c00170(k, e4), which therefore counts twice here, and a zero c00175(k, e4) removes the term.
    const double t103 =
        t98 *
        -((t61 * t100 - t101 * t83 +
           (D(t102 * c.c00164(k, e4) * c.c00025(k, e4)) +
            (t92 * D(c.c00022(k, e4)) * D(c.c00156(k)) * D(c.c00157(k)) * D(c.c00002(e4)) * D(c.c00025(k, e4)) +
             (t86 * t101 + D(t90) - D(t102)) + t97 * t100) -
            t98 * t82 * t101) *
               t85) *
          D(c.c00175(k, e4)) * t84) *
        t82;
    // Sum of the three quantity terms times two cell coefficients. For finite input a zero own(k,
    // e4) makes t61, t83, t85, t99 and t103 zero, so t104 and the last bracket below are zero and
    // F1 is zero for every q.
    const double t104 = (t99 - t83 + t103) * D(c.c00188(k)) * D(c.c00029(k));
    const double t105 = D(c.c00028(k));
    // The same outline as in the other equations: a q factor times a g factor, plus t56 * t104.
    // t83 is subtracted here, with t105 and inside t104, where s00298_f1 adds its t84.
    return S((D(c.c00188(k) * c.c00177(k) * c.c00029(k)) * t56 + t27 * (t55 * (t54 * t58 + t52 * t57)) * t50 +
              t50 * t58 + t48 * t57) *
                 ((D(c.c00180(k)) * t104 + (t103 * t105 + (t99 * t105 - t83 * t105))) * D(c.c00189(k))) +
             t56 * t104);
}

// In this second-pass value the quantity is met directly: t2 and t3 are products of own(k, e4),
// and both appear alone in the return expression next to the terms that contain t56.
float s00322_f2(const cell_coefficients& c, std::int32_t k, std::int32_t e4) {
    const float t1 = c.own(k, e4) * c.c00161(k, e4);
    const float t2 = t1 * c.c00040(k) * c.c00037(k, e4) * c.c00160(k, e4);
    const float t3 = t2 * c.c00162(k, e4);
    const float t4 = c.c00036(k, e4) * c.c00040(k) * c.c00159(k, e4) * c.c00161(k, e4);
    const double t5 = D(-(c.c00037(k, e4) * (t4 * c.c00040(k)) * c.c00160(k, e4)) -
                        c.c00040(k) * (1.0F - c.c00037(k, e4)) * c.c00160(k, e4));
    const float t6 = c.c00002(e4) * c.c00025(k, e4);
    const float t7 = c.c00026(k) * c.c00002(e4);
    const float t8 = t6 - t7;
    const float t9 = (t8 * c.c00020(k, e4) - c.c00027(k) + t7) * c.c00158(k, e4);
    const float t10 = c.c00027(k) - t9 * c.c00021(k, e4);
    // Stops before c00037 and c00160, which are applied in double in t16. In the q half of
    // s00322_f1 the term t43 includes them in single precision, so t16 and t45 there round
    // differently although they agree algebraically.
    const float t11 = c.c00159(k, e4) * (c.c00036(k, e4) * t10) * c.c00161(k, e4) * c.c00040(k);
    const double t12 = D(c.c00037(k, e4));
    const double t13 = D(c.c00160(k, e4));
    const double t14 = D(t10 * c.c00037(k, e4) * c.c00160(k, e4));
    const double t15 = D(c.c00162(k, e4));
    const double t16 = (D(-t11) * t12 * t13 + t14) * t15 * t5 + D(t11) * t12 * t13 - t14;
    const float t17 = t4 - 1.0F;
    // The same scaled quantity as t61 of s00322_f1, built from t3 so that t3 can be used again
    // below. With t1 = 2, t3 = 1, t17 = 2 and c00163 = 1 it is (1 * 2 + 2) = 4.
    const double t18 = D((t3 * t17 + t1) * c.c00163(k, e4));
    const float t19 = c.c00022(k, e4) * t9 * c.c00156(k) * c.c00157(k) * c.c00002(e4);
    const double t20 = D(t19 - c.c00002(e4));
    const float t21 = c.c00025(k, e4) - c.c00026(k);
    const float t22 = c.c00158(k, e4) * (t21 * c.c00020(k, e4));
    const float t23 = c.c00021(k, e4) * t22;
    const float t24 = c.c00159(k, e4) * (c.c00036(k, e4) * t23) * c.c00161(k, e4);
    const double t25 = D(c.c00040(k) * t24 * c.c00037(k, e4) * c.c00160(k, e4));
    const double t26 = D(t23 * c.c00037(k, e4) * c.c00160(k, e4));
    const double t27 = (t25 - t26) * t15;
    const double t28 = D(t17);
    const double t29 = D(c.c00163(k, e4));
    const double t30 = (t27 * t28 + D(t24)) * t29;
    const float t31 = c.c00156(k) * (c.c00022(k, e4) * t22) * c.c00157(k) * c.c00002(e4);
    const float t32 = c.c00156(k) * c.c00022(k, e4) * c.c00157(k) * c.c00002(e4);
    const float t33 = c.c00026(k) * t32 - t32 * c.c00025(k, e4);
    const double t34 = D(t33);
    const double t35 = D(c.c00019(k, e4));
    const double t36 = D(t9) * t34 * t35 + D(t8 * c.c00019(k, e4));
    const double t37 = D(c.c00165(k, e4));
    const double t38 = t36 * t18 * t37;
    const double t39 = D(c.c00170(k, e4));
    const double t40 = (t18 * t20 - (t20 * t30 + D(t31 - 1.0F)) * t38) * t39;
    const float t41 = c.c00018(k, e4) * c.c00157(k);
    const float t42 = c.c00002(e4) * t41;
    const float t43 = c.c00026(k) * t42;
    const float t44 = t42 * c.c00025(k, e4);
    const float t45 = t43 - t44;
    const double t46 = D(c.c00020(k, e4) * t45 + t41 * c.c00027(k) - t43) * D(c.c00158(k, e4));
    const double t47 = D(c.c00021(k, e4)) * t46;
    const double t48 = D(c.c00159(k, e4)) * (D(c.c00036(k, e4)) * t47) * D(c.c00161(k, e4));
    // t49, t50 and the chain before them are double. They are kept apart because t56 subtracts t49
    // and adds t50 after t51 * t5 has been formed.
    const double t49 = D(c.c00040(k)) * t48 * t12 * t13;
    const double t50 = t47 * t12 * t13;
    const double t51 = (t49 - t50) * t15;
    const double t52 = t29 * (t28 * t51 + t48 - D(c.c00017(k, e4)));
    const double t53 = D(c.c00015(k, e4));
    const double t54 = t30 * t16 + t27 * t5 - t25 + t26;
    // Holds c00165 as a factor already, so t53 * t54 - t55 * t54 in t56 and t55 * t58 in the
    // return expression apply it without naming it.
    const double t55 =
        (t35 * (t34 * t46) +
         ((D(t21 * c.c00019(k, e4)) + (t36 * t30 + D(c.c00026(k))) + D(t22 * t33 * c.c00019(k, e4))) * t53 +
          t36 * t52 + D(t45 * c.c00019(k, e4)))) *
        t37;
    const double t56 = t52 * t16 + (t53 * t54 - t55 * t54) + t51 * t5 - t49 + t50;
    const double t57 = D(c.c00025(k, e4) * t19) + D(-t6);
    const double t58 = D(c.c00025(k, e4) * t31 - c.c00025(k, e4)) + t57 * t30;
    const float t59 = c.c00016(k, e4) * c.c00025(k, e4);
    // Read from the outside: t3 * t5, plus the terms with t18, t40, t56 and t54, minus t2. With t1
    // = 2, c00040 = c00037 = c00160 = 1, c00162 = 0.5 and t4 = 3: t2 = 2, t3 = 1, t5 = -3, and the
    // two outer terms give -3 - 2 = -5.
    return S(D(t3) * t5 +
             (t16 * t18 +
              (t40 * t56 +
               t39 *
                   ((t57 * t18 - t58 * t38 +
                     (t52 * t57 +
                      (D(c.c00157(k)) * (D(c.c00156(k)) * (t46 * D(c.c00022(k, e4)))) * D(c.c00002(e4)) *
                           D(c.c00025(k, e4)) +
                       (t53 * t58 + D(t44) - D(t59))) +
                      D(c.c00025(k, e4) * (c.c00164(k, e4) * t59)) - t55 * t58) *
                         t40) *
                    D(c.c00175(k, e4))) *
                   t56 -
               t38 * t54)) -
             D(t2));
}

// The terms T1 to T48 that P(k) and Q(k) of E_QWATSRFr share.
struct water_terms {
    // t25, t41 and t46 are the quantity terms, of which t25 is subtracted by the users; t47 is
    // their combination times c00188 c00029, t48 is c00028(k), and t45 feeds the last summand.
    double t25, t41, t45, t46, t47, t48;
};

// The e4 half of s00322_f1 for the market columns: t25, t27, t41, t46 and t47 here are t83, t85,
// t99, t103 and t104 there. A change in one needs the same change in the other.
water_terms s00323_terms(const cell_coefficients& c, std::int32_t k, std::int32_t e4) {
    const float t1 = c.own(k, e4) * c.c00161(k, e4);
    const float t2 = c.c00040(k) * c.c00036(k, e4) * c.c00159(k, e4) * c.c00161(k, e4) - 1.0F;
    const double t3 =
        D((c.c00040(k) * t1 * c.c00037(k, e4) * c.c00160(k, e4) * c.c00162(k, e4) * t2 + t1) * c.c00163(k, e4));
    const float t4 = c.c00002(e4) * c.c00025(k, e4);
    const float t5 = c.c00026(k) * c.c00002(e4);
    const float t6 = t4 - t5;
    const float t7 = (t6 * c.c00020(k, e4) - c.c00027(k) + t5) * c.c00158(k, e4);
    const float t8 = c.c00022(k, e4) * t7 * c.c00156(k) * c.c00157(k) * c.c00002(e4);
    const double t9 = D(t8 - c.c00002(e4));
    const float t10 = c.c00025(k, e4) - c.c00026(k);
    const float t11 = c.c00158(k, e4) * (t10 * c.c00020(k, e4));
    const float t12 = c.c00021(k, e4) * t11;
    const float t13 = c.c00159(k, e4) * (c.c00036(k, e4) * t12) * c.c00161(k, e4);
    const double t14 = D(c.c00162(k, e4));
    const double t15 = D(t2);
    const double t16 = D(c.c00163(k, e4));
    // Differences of products that were widened first, as in t75 of s00322_f1. If t2 is 0, only
    // D(t13) * t16 remains.
    const double t17 = ((D(c.c00040(k) * t13 * c.c00037(k, e4) * c.c00160(k, e4)) -
                         D(t12 * c.c00037(k, e4) * c.c00160(k, e4))) *
                            t14 * t15 +
                        D(t13)) *
                       t16;
    const float t18 = c.c00022(k, e4) * t11 * c.c00156(k) * c.c00157(k) * c.c00002(e4);
    const float t19 = c.c00156(k) * c.c00022(k, e4) * c.c00157(k) * c.c00002(e4);
    const float t20 = c.c00026(k) * t19 - t19 * c.c00025(k, e4);
    const double t21 = D(t20);
    const double t22 = D(c.c00019(k, e4));
    const double t23 = D(t7) * t21 * t22 + D(t6 * c.c00019(k, e4));
    const double t24 = D(c.c00165(k, e4));
    const double t25 = t23 * t3 * t24;
    const double t26 = D(c.c00170(k, e4));
    const double t27 = (t3 * t9 - (t17 * t9 + D(t18 - 1.0F)) * t25) * t26;
    const double t28 = D(c.c00015(k, e4));
    const float t29 = c.c00157(k) * c.c00018(k, e4);
    const float t30 = c.c00002(e4) * t29;
    const float t31 = c.c00026(k) * t30;
    const float t32 = t30 * c.c00025(k, e4);
    const float t33 = t31 - t32;
    // Double from the product with c00158 onwards, and so are t35 and t36; t39 relies on this and
    // applies c00037 and c00160 in double as well.
    const double t34 = D(c.c00020(k, e4) * t33 + t29 * c.c00027(k) - t31) * D(c.c00158(k, e4));
    const double t35 = D(c.c00021(k, e4)) * t34;
    const double t36 = D(c.c00159(k, e4)) * (D(c.c00036(k, e4)) * t35) * D(c.c00161(k, e4));
    const double t37 = D(c.c00037(k, e4));
    const double t38 = D(c.c00160(k, e4));
    const double t39 =
        t16 * (t14 * (D(c.c00040(k)) * t36 * t37 * t38 - t38 * (t35 * t37)) * t15 + t36 - D(c.c00017(k, e4)));
    const double t40 =
        (D(c.c00026(k)) + t23 * t17 + D(t10 * c.c00019(k, e4)) + D(t11 * t20 * c.c00019(k, e4))) * t28 +
        t23 * t39 + D(c.c00019(k, e4) * t33) + t22 * (t21 * t34);
    const double t41 = -t27 * t40 * t24;
    const double t42 = D(c.c00025(k, e4) * t8) + D(-t4);
    const double t43 = D(c.c00025(k, e4) * t18 - c.c00025(k, e4)) + t42 * t17;
    const float t44 = c.c00016(k, e4) * c.c00025(k, e4);
    // c00175(k, e4) is the outermost factor, so t45 and t46 are zero when it is. The value
    // functions use t45 once more on its own, without the c00170 factor that t46 adds.
    const double t45 =
        (t3 * t42 - t43 * t25 +
         (t39 * t42 +
          (t28 * t43 + D(t32) - D(t44) +
           D(c.c00002(e4)) * (D(c.c00157(k)) * (t34 * D(c.c00022(k, e4)) * D(c.c00156(k)))) * D(c.c00025(k, e4))) +
          D(c.c00025(k, e4) * (c.c00164(k, e4) * t44)) - t40 * t24 * t43) *
             t27) *
        D(c.c00175(k, e4));
    const double t46 = t24 * (t40 * -(t26 * t45));
    const double t47 = (t41 - t25 + t46) * D(c.c00188(k)) * D(c.c00029(k));
    const double t48 = D(c.c00028(k));
    return {t25, t41, t45, t46, t47, t48};
}

float s00323_p(const cell_coefficients& c, const market_coefficients& m, const view& c00050, std::int32_t k,
               std::int32_t e4) {
    // The sign pattern follows the land equation: t45 times c00050 is subtracted. The bracket adds
    // t46 * t48 to the difference t41 * t48 - t25 * t48, in this order.
    const water_terms t = s00323_terms(c, k, e4);
    return S(D(c.c00188(k) * c.c00177(k) * c.c00029(k) * m.weight(k) + m.shift(k)) *
                 ((D(c.c00180(k)) * t.t47 + (t.t46 * t.t48 + (t.t41 * t.t48 - t.t25 * t.t48))) * D(c.c00189(k))) +
             t.t47 * D(m.weight(k)) - t.t45 * D(c00050(m.c00041(k))));
}

// As s00323_p with the other pair in m, and with t45 subtracted as it is, without c00050.
float s00324_q(const cell_coefficients& c, const market_coefficients& m, std::int32_t k, std::int32_t e4) {
    const water_terms t = s00323_terms(c, k, e4);
    return S(D(c.c00188(k) * c.c00177(k) * c.c00029(k) * m.weight(k) + m.shift(k)) *
                 ((D(c.c00180(k)) * t.t47 + (t.t46 * t.t48 + (t.t41 * t.t48 - t.t25 * t.t48))) * D(c.c00189(k))) +
             t.t47 * D(m.weight(k)) - t.t45);
}

// ---- the row walks -------------------------------------------------------------

// The cell columns of s_QWATGRDgl: for row (i, g) the first pass puts F1(k, q)
// at every column (k, q), the second adds F2(k) at (k, g), for the cells k of
// element i (c00001(k) = i); the other cells give 0, kept only under
// keep-zeros. E_QWATSRFr has rows i and its fixed element e4 for g.
template <class F1, class F2>
void cell_row(equations::row_builder& b, const cells_by_row& cells, std::int32_t n7, std::int32_t i, std::int32_t g,
              F1 f1, F2 f2) {
    // Number of cells, used as the stride of the column number: component (k, q) is k + n6 * (q -
    // 1). With 100 cells, cell 7 and q = 3 give column 207.
    const auto n6 = static_cast<std::int32_t>(cells.cells());
    for (std::int32_t q = 1; q <= n7; ++q) {
        // The walk gets two callbacks: the first for the cells of element i, the second for the
        // cells outside it. Both use the same column formula, so under keep-zeros the columns of
        // the row cover the full range of k for this q.
        cells.walk(
            i, b.keep_zeros(), [&](std::int32_t k) { b.entry(k + n6 * (q - 1), f1(k, q)); },
            [&](std::int32_t k) { b.entry(k + n6 * (q - 1), 0.0F); });
    }
    // Has to follow the first pass. The columns (k, g) have already been entered there with F1(k,
    // g), and F2(k) is added to them, each value having been rounded to single precision on its
    // own.
    cells.walk(
        i, b.keep_zeros(), [&](std::int32_t k) { b.entry(k + n6 * (g - 1), f2(k)); },
        [&](std::int32_t k) { b.entry(k + n6 * (g - 1), 0.0F); });
}

// The market columns of p_PCROPm or p_QCROPm: for row (i, g) every cell k of
// element i adds its value at column c00041(k), merged in the order of k.
template <class V>
void market_row(equations::row_builder& b, const cells_by_row& cells, const market_coefficients& m, std::int32_t i,
                V value) {
    // Different cells may share a column: if c00041 is 3 for cells 2 and 5 of the element, both
    // values go to column 3. They are added in single precision, so another order of the cells
    // could change the last bits.
    cells.walk(
        i, b.keep_zeros(), [&](std::int32_t k) { b.entry(m.c00041(k), value(k)); },
        [&](std::int32_t k) { b.entry(m.c00041(k), 0.0F); });
}

// The cells of each element of set 1 (c00001), for the row walks above.
std::shared_ptr<const cells_by_row> cells_of_regions(const equations::submatrix_state& s, const cell_coefficients& c) {
    // The caller must hold the returned pointer while the rows are built, because the row
    // functions refer to the object behind it. The sizes of set 6 and set 1 are passed along with
    // the mapping.
    return kept_cells_by_row::get(c.c00001.values(), s.size(kSet6), s.size(kSet1));
}

// Rows (i, g) of E_QCROPrl and E_QLANDrl, g outer and i inner, so that the
// rows come in increasing number, computed on the threads: row(b, i, g)
// builds one.
template <class Row>
void rows_by_land_type(equations::submatrix_state& s, Row row) {
    // Row r is i + n1 * (g - 1). With 5 elements in set 1, row 12 gives i = 11 % 5 + 1 = 2 and g =
    // 11 / 5 + 1 = 3, and 2 + 5 * 2 is 12 again. If either set is empty the range is 1 to 0 and
    // there is no row to convert.
    const std::int32_t n1 = s.size(kSet1);
    const std::int32_t n7 = s.size(kSet7);
    s.rows(1, n1 * n7,
           [&](equations::row_builder& b, std::int32_t r) { row(b, (r - 1) % n1 + 1, (r - 1) / n1 + 1); });
}

// Rows i of E_QWATSRFr with the fixed element e4, read once before the rows
// when there are any.
template <class Row>
void rows_by_region(equations::submatrix_state& s, Row row) {
    // The early return comes before element(), so a call with no rows does not ask for the element
    // of subset 4.
    const std::int32_t n1 = s.size(kSet1);
    if (n1 <= 0) return;
    const std::int32_t e4 = s.element(kSubsetE4);
    // e4 is captured with the row function and is the same for all rows; i is the row number
    // itself, with no land type in it.
    s.rows(1, n1, [&](equations::row_builder& b, std::int32_t i) { row(b, i, e4); });
}

// Numbers for cell_coefficients::own, the one coefficient that tells the three equations apart
// when the views are made.
constexpr std::int32_t kQcropgl = 33;
constexpr std::int32_t kQlandgl = 3;
constexpr std::int32_t kQwatsrfgl = 34;
// The shift and weight numbers for market_coefficients, in P and Q pairs; a routine takes both
// from the same pair.
constexpr std::int32_t kPcropShift = 178;
constexpr std::int32_t kQcropShift = 179;
constexpr std::int32_t kPcropWeight = 182;
constexpr std::int32_t kQcropWeight = 183;
// c00050, the extra factor in the last summand of P(k). The p_QCROPm routines do not view it.
constexpr std::int32_t kPcropPrice = 50;

}  // namespace

// The coefficients, the cell lists and n7 are fetched before the rows start, and the row function
// only reads them. This matters because the rows may be built on several threads at once; the
// captures by reference hold until rows_by_land_type returns.
void s00298(equations::submatrix_state& s) {
    const cell_coefficients c(kQcropgl);
    // Kept as a local so that the cell lists outlive the row loop; cells is a plain reference into
    // them.
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    const std::int32_t n7 = s.size(kSet7);
    rows_by_land_type(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t g) {
        // F1 receives the column's land type q from the first pass, F2 does not need one. Both get
        // the row's g by capture, so cell_row itself need not know which equation it serves.
        cell_row(b, cells, n7, i, g, [&](std::int32_t k, std::int32_t q) { return s00298_f1(c, k, q, g); },
                 [&](std::int32_t k) { return s00298_f2(c, k, g); });
    });
}

void s00299(equations::submatrix_state& s) {
    const cell_coefficients c(kQcropgl);
    const market_coefficients m(kPcropShift, kPcropWeight);
    const view c00050 = coef(kPcropPrice);
    // Placed before the cell lists and the rows: the columns taken from c00041 are tested once,
    // and the row functions then use them without a test.
    check_market_columns(s, m);
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    rows_by_land_type(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t g) {
        market_row(b, cells, m, i, [&](std::int32_t k) { return s00299_p(c, m, c00050, k, g); });
    });
}

// The counterpart of s00299 for p_QCROPm. It takes the Q pair of coefficients, and s.components()
// in the check then refers to that variable.
void s00300(equations::submatrix_state& s) {
    const cell_coefficients c(kQcropgl);
    const market_coefficients m(kQcropShift, kQcropWeight);
    check_market_columns(s, m);
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    rows_by_land_type(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t g) {
        market_row(b, cells, m, i, [&](std::int32_t k) { return s00300_q(c, m, k, g); });
    });
}

// The same walk as s00298, but with the land quantity as own and the land value functions. own and
// the functions have to match, since the functions read the quantity only through c.own.
void s00309(equations::submatrix_state& s) {
    const cell_coefficients c(kQlandgl);
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    const std::int32_t n7 = s.size(kSet7);
    rows_by_land_type(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t g) {
        cell_row(b, cells, n7, i, g, [&](std::int32_t k, std::int32_t q) { return s00309_f1(c, k, q, g); },
                 [&](std::int32_t k) { return s00309_f2(c, k, g); });
    });
}

// The terms of s00310_terms are computed afresh for each cell here and again in s00311; the two
// routines share no result, so either can be run on its own.
void s00310(equations::submatrix_state& s) {
    const cell_coefficients c(kQlandgl);
    const market_coefficients m(kPcropShift, kPcropWeight);
    const view c00050 = coef(kPcropPrice);
    check_market_columns(s, m);
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    rows_by_land_type(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t g) {
        market_row(b, cells, m, i, [&](std::int32_t k) { return s00310_p(c, m, c00050, k, g); });
    });
}

// Needs no c00050 view, because s00311_q subtracts its last term without a price factor.
void s00311(equations::submatrix_state& s) {
    const cell_coefficients c(kQlandgl);
    const market_coefficients m(kQcropShift, kQcropWeight);
    check_market_columns(s, m);
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    rows_by_land_type(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t g) {
        market_row(b, cells, m, i, [&](std::int32_t k) { return s00311_q(c, m, k, g); });
    });
}

// The rows are the elements of set 1 alone. e4 is handed on in the place of g, so the second pass
// of cell_row adds F2 at columns (k, e4), while the first still covers every land type q.
void s00322(equations::submatrix_state& s) {
    const cell_coefficients c(kQwatsrfgl);
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    const std::int32_t n7 = s.size(kSet7);
    rows_by_region(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t e4) {
        cell_row(b, cells, n7, i, e4, [&](std::int32_t k, std::int32_t q) { return s00322_f1(c, k, q, e4); },
                 [&](std::int32_t k) { return s00322_f2(c, k, e4); });
    });
}

// Market columns for one row per element i: each cell of the element gives a single value, at the
// land type e4, and no sum over land types is taken.
void s00323(equations::submatrix_state& s) {
    const cell_coefficients c(kQwatsrfgl);
    const market_coefficients m(kPcropShift, kPcropWeight);
    const view c00050 = coef(kPcropPrice);
    check_market_columns(s, m);
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    rows_by_region(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t e4) {
        market_row(b, cells, m, i, [&](std::int32_t k) { return s00323_p(c, m, c00050, k, e4); });
    });
}

// Closes the group of long routines: quantity 34 with the Q pair. As in the others, c, m and the
// cell lists stay alive until the rows are done.
void s00324(equations::submatrix_state& s) {
    const cell_coefficients c(kQwatsrfgl);
    const market_coefficients m(kQcropShift, kQcropWeight);
    check_market_columns(s, m);
    const std::shared_ptr<const cells_by_row> kept = cells_of_regions(s, c);
    const cells_by_row& cells = *kept;
    rows_by_region(s, [&](equations::row_builder& b, std::int32_t i, std::int32_t e4) {
        market_row(b, cells, m, i, [&](std::int32_t k) { return s00324_q(c, m, k, e4); });
    });
}

}  // namespace model::brantel
