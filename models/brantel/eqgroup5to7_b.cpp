// Submatrix routines of the equations E_zQSGWm, E_zQGRDr, E_zQSRFr (group 5),
// E_zQSGWr, E_zQSGW_VIRm, E_zQGRD_VIRr, E_zQSRF_VIRr and E_zQSGW_VIRr (group
// 6): the entries of s_QWATGRDgl, p_PCROPm and p_QCROPm.
//
// The E_zQSGW equations (over set 11 and set 1, plain and _VIR) and E_zQGRDr
// over the water cells g of set 6 share one table of partial terms (gterms
// and xterms below). An E_zQSGW value weighs an R branch (zQSRFg) and a G
// branch (zQGRDg) and scales the sum by minus the product zQSGWg * C00190;
// E_zQGRDr is the G branch alone. E_zQSRFr, E_zQGRD_VIRr and E_zQSRF_VIRr take
// the values of E_zQSRFm and E_zQGRDm from the shared water terms
// (eqgroup5to7_terms.h), bit for bit. The _VIR equations compute the values of
// the plain ones with their own weights (zQGRD_VIRg, zQSRF_VIRg, zQSGW_VIRg,
// C00191) in place of zQGRDg, zQSRFg, zQSGWg and C00190. The equations over
// set 11 (suffix m) admit g to row m when c00041(g) = m, those over set 1
// (suffix r) admit g to row r when c00001(g) = r; the values of one g do not
// depend on its row.
//
// Precision is part of every value: the members marked float are worked out
// in single precision, the double ones in double, and the grouping is the one
// written (it decides the last bits). The constant 1 takes the precision of
// the operation that uses it.
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/cell_blocks.h"
#include "equations/submatrix_runtime.h"
#include "models/brantel/cells_by_row.h"
#include "models/brantel/eqgroup5to7_b_zq.h"
#include "models/brantel/eqgroup5to7_routines.h"
#include "models/brantel/eqgroup5to7_terms.h"
#include "models/brantel/equation_access.h"
#include "models/brantel/overwritten_table.h"

namespace model::brantel {

using equations::row_builder;
using equations::submatrix_state;

namespace {

using water::D;
using water::single;

// The arrays that the term table reads and that every one of these routines
// takes, made once per call.
struct arrays {
    coefficient_view<float> c2 = coef(2), c15 = coef(15), c16 = coef(16), c17 = coef(17), c18 = coef(18),
                            c19 = coef(19), c20 = coef(20), c21 = coef(21), c22 = coef(22), c25 = coef(25),
                            c26 = coef(26), c27 = coef(27), c28 = coef(28), c29 = coef(29), c36 = coef(36),
                            c37 = coef(37), c40 = coef(40), c156 = coef(156), c157 = coef(157), c158 = coef(158),
                            c159 = coef(159), c160 = coef(160), c161 = coef(161), c162 = coef(162), c163 = coef(163),
                            c164 = coef(164), c165 = coef(165), c170 = coef(170), c175 = coef(175), c177 = coef(177),
                            c180 = coef(180), c188 = coef(188), c189 = coef(189);
};

// The members of a term family tN(x) at one (g, x), x in set 7.
struct xterms {
    float t3, t4, t6, t7, t8, t9, t10, t11, t13, t14, t15, t17, t18, t19, t21, t28, t29, t34, t35, t36, t37, t38, t39,
        t42, t68, t69, t72;
    double t16, t20, t22, t24, t25, t30, t31, t41, t43, t50, t51, t52, t53, t57, t58, t71, t73;
};

xterms family(const arrays& a, std::int32_t g, std::int32_t x) {
    xterms f{};
    f.t3 = ((a.c36(g, x) * a.c40(g)) * a.c159(g, x)) * a.c161(g, x);
    f.t4 = f.t3 - 1.0F;
    f.t6 = a.c2(x) * a.c25(g, x);
    f.t7 = a.c2(x) * a.c26(g);
    f.t8 = f.t6 - f.t7;
    f.t9 = (((f.t8 * a.c20(g, x)) - a.c27(g)) + f.t7) * a.c158(g, x);
    f.t10 = (((a.c22(g, x) * f.t9) * a.c156(g)) * a.c157(g)) * a.c2(x);
    f.t11 = a.c25(g, x) * f.t10;
    f.t13 = a.c25(g, x) - a.c26(g);
    f.t14 = (f.t13 * a.c20(g, x)) * a.c158(g, x);
    f.t15 = ((a.c156(g) * (a.c22(g, x) * f.t14)) * a.c157(g)) * a.c2(x);
    f.t16 = D((a.c25(g, x) * f.t15) - a.c25(g, x));
    f.t17 = a.c21(g, x) * f.t14;
    f.t18 = ((a.c36(g, x) * f.t17) * a.c159(g, x)) * a.c161(g, x);
    f.t19 = ((a.c40(g) * f.t18) * a.c37(g, x)) * a.c160(g, x);
    f.t20 = D(f.t19);
    f.t21 = (f.t17 * a.c37(g, x)) * a.c160(g, x);
    f.t22 = D(f.t21);
    f.t24 = D(f.t4);
    f.t25 = D(f.t18);
    f.t28 = ((a.c156(g) * a.c22(g, x)) * a.c157(g)) * a.c2(x);
    f.t29 = (a.c26(g) * f.t28) - (f.t28 * a.c25(g, x));
    f.t30 = D(f.t29);
    f.t31 = D(f.t8 * a.c19(g, x));
    f.t34 = a.c18(g, x) * a.c157(g);
    f.t35 = a.c2(x) * f.t34;
    f.t36 = a.c26(g) * f.t35;
    f.t37 = f.t35 * a.c25(g, x);
    f.t38 = f.t36 - f.t37;
    f.t39 = ((a.c20(g, x) * f.t38) + (f.t34 * a.c27(g))) - f.t36;
    f.t41 = D(f.t37);
    f.t42 = a.c16(g, x) * a.c25(g, x);
    f.t43 = D(f.t42);
    f.t50 = D((f.t42 * a.c164(g, x)) * a.c25(g, x));
    f.t51 = D(f.t13 * a.c19(g, x));
    f.t52 = D((f.t14 * f.t29) * a.c19(g, x));
    f.t53 = D(a.c19(g, x) * f.t38);
    f.t57 = D(f.t10 - a.c2(x));
    f.t58 = D(f.t15 - 1.0F);
    f.t68 = a.c27(g) - (f.t9 * a.c21(g, x));
    f.t69 = ((a.c159(g, x) * (a.c36(g, x) * f.t68)) * a.c161(g, x)) * a.c40(g);
    f.t71 = D((f.t68 * a.c37(g, x)) * a.c160(g, x));
    f.t72 = -(((f.t3 * a.c40(g)) * a.c37(g, x)) * a.c160(g, x)) - (((1.0F - a.c37(g, x)) * a.c40(g)) * a.c160(g, x));
    f.t73 = D(f.t72);
    return f;
}

// The terms of one g at the fixed element g0 of set 7 that every routine
// needs (the G branch).
struct gterms {
    xterms f;  // the family at x = g0
    float t1, t2, t97;
    double t5, t12, t23, t26, t27, t32, t40, t44, t45, t46, t47, t48, t49, t54, t55, t56, t59, t99, t100, t101, t102,
        t103, t104, t105, t106, t107;
};

gterms g0_terms(const arrays& a, std::int32_t g, std::int32_t g0) {
    gterms t{};
    const xterms& f = t.f = family(a, g, g0);
    t.t1 = ((a.c40(g) * a.c161(g, g0)) * a.c37(g, g0)) * a.c160(g, g0);
    t.t2 = t.t1 * a.c162(g, g0);
    t.t5 = D(((t.t2 * f.t4) + a.c161(g, g0)) * a.c163(g, g0));
    t.t12 = D(f.t11) + D(-f.t6);
    t.t23 = (f.t20 - f.t22) * D(a.c162(g, g0));
    t.t26 = ((t.t23 * f.t24) + f.t25) * D(a.c163(g, g0));
    t.t27 = f.t16 + (t.t12 * t.t26);
    t.t32 = ((D(f.t9) * f.t30) * D(a.c19(g, g0))) + f.t31;
    t.t40 = D(f.t39) * D(a.c158(g, g0));
    t.t44 = D(a.c21(g, g0)) * t.t40;
    t.t45 = ((D(a.c36(g, g0)) * t.t44) * D(a.c159(g, g0))) * D(a.c161(g, g0));
    t.t46 = ((D(a.c40(g)) * t.t45) * D(a.c37(g, g0))) * D(a.c160(g, g0));
    t.t47 = D(a.c160(g, g0)) * (t.t44 * D(a.c37(g, g0)));
    t.t48 = D(a.c162(g, g0)) * (t.t46 - t.t47);
    t.t49 = D(a.c163(g, g0)) * (((t.t48 * f.t24) + t.t45) - D(a.c17(g, g0)));
    t.t54 = (((((((t.t26 * t.t32) + D(a.c26(g))) + f.t51) + f.t52) * D(a.c15(g, g0))) + (t.t32 * t.t49)) + f.t53) +
            (D(a.c19(g, g0)) * (f.t30 * t.t40));
    t.t55 = D(a.c165(g, g0)) * t.t54;
    t.t56 = ((((((((t.t40 * D(a.c22(g, g0))) * D(a.c156(g))) * D(a.c157(g))) * D(a.c2(g0))) * D(a.c25(g, g0))) +
               (((D(a.c15(g, g0)) * t.t27) + f.t41) - f.t43)) +
              (t.t49 * t.t12)) +
             f.t50) -
            (t.t55 * t.t27);
    t.t59 = (f.t57 * t.t26) + f.t58;
    t.t97 = (a.c188(g) * a.c177(g)) * a.c29(g);
    t.t99 = D(a.c163(g, g0) * (a.c162(g, g0) * f.t4));
    t.t100 = (t.t32 * t.t99) * D(a.c165(g, g0));
    t.t101 = ((t.t100 * t.t59) - (f.t57 * t.t99)) * D(a.c170(g, g0));
    t.t102 = (((t.t27 * t.t100) - (t.t99 * t.t12)) + (t.t56 * t.t101)) * D(a.c175(g, g0));
    t.t103 = t.t102 * D(a.c170(g, g0));
    t.t104 = (-t.t103 * t.t54) * D(a.c165(g, g0));
    t.t105 = (t.t101 * t.t54) * D(a.c165(g, g0));
    t.t106 = (((t.t104 - t.t105) + t.t100) * D(a.c188(g))) * D(a.c29(g));
    t.t107 = D(a.c189(g)) *
             ((((t.t104 * D(a.c28(g))) - (t.t105 * D(a.c28(g)))) + (t.t100 * D(a.c28(g)))) + (D(a.c180(g)) * t.t106));
    return t;
}

// The further terms of one g that the R branch of the E_zQSGW equations
// needs. Their scale t109, the product of the two scale weights, is worked
// out by each routine from its own weights (scale_of).
struct qsrf_terms {
    double t33, t60, t61, t62, t63, t64, t65, t94;
};

qsrf_terms r_branch_terms(const arrays& a, const gterms& t, std::int32_t g, std::int32_t g0) {
    const xterms& f = t.f;
    qsrf_terms q{};
    q.t33 = (t.t32 * t.t5) * D(a.c165(g, g0));
    q.t60 = ((f.t57 * t.t5) - (t.t59 * q.t33)) * D(a.c170(g, g0));
    q.t61 = (((t.t5 * t.t12) - (t.t27 * q.t33)) + (t.t56 * q.t60)) * D(a.c175(g, g0));
    q.t62 = q.t61 * D(a.c170(g, g0));
    q.t63 = (-q.t62 * t.t54) * D(a.c165(g, g0));
    q.t64 = (q.t60 * t.t54) * D(a.c165(g, g0));
    q.t65 = (((q.t63 - q.t64) - q.t33) * D(a.c188(g))) * D(a.c29(g));
    q.t94 = ((((q.t63 * D(a.c28(g))) - (q.t64 * D(a.c28(g)))) - (q.t33 * D(a.c28(g)))) + (D(a.c180(g)) * q.t65)) *
            D(a.c189(g));
    return q;
}

// t109 at g: the product of the scale weights, widened.
double scale_of(std::int32_t g, const coefficient_view<float>& sgw_w, const coefficient_view<float>& scale_w) {
    return D(sgw_w(g) * scale_w(g));
}

// The terms of the second pass of s_QWATGRDgl (the addend at column (g,g0)).
struct g0_column_terms {
    double t110, t111, t112, t113, t114, t115;
};

g0_column_terms second_pass_terms(const arrays& a, const gterms& t, std::int32_t g, std::int32_t g0) {
    const xterms& f = t.f;
    g0_column_terms c{};
    c.t110 = (((D(f.t69) * D(a.c37(g, g0))) * D(a.c160(g, g0))) +
              (((((D(-f.t69) * D(a.c37(g, g0))) * D(a.c160(g, g0))) + f.t71) * D(a.c162(g, g0))) * f.t73)) -
             f.t71;
    c.t111 = (((t.t26 * c.t110) + (t.t23 * f.t73)) - f.t20) + f.t22;
    c.t112 = t.t47 + ((((t.t49 * c.t110) + ((D(a.c15(g, g0)) * c.t111) - (t.t55 * c.t111))) + (t.t48 * f.t73)) - t.t46);
    c.t113 = (c.t111 * t.t100) + ((c.t112 * t.t101) + (t.t103 * c.t112));
    c.t114 = c.t110 * t.t99;
    c.t115 = D(a.c162(g, g0) * f.t72);
    return c;
}

// t93 and t98 at (g, l): the l-dependent part of the first pass.
struct l_terms {
    double t93, t98;
};

l_terms first_pass_terms(const arrays& a, const gterms& t, std::int32_t g, std::int32_t l,
                         const coefficient_view<float>& c23, const coefficient_view<float>& c24) {
    const xterms fl = family(a, g, l);
    const double t66 = D((fl.t19 - fl.t21) * a.c162(g, l));
    const double t67 = (fl.t25 + (t66 * fl.t24)) * D(a.c163(g, l));
    const float t70 = (fl.t69 * a.c37(g, l)) * a.c160(g, l);
    const double t74 = (D(t70) - fl.t71) + (((D(-t70) + fl.t71) * D(a.c162(g, l))) * fl.t73);
    const double t75 = (((t67 * t74) + (t66 * fl.t73)) - fl.t20) + fl.t22;
    const double t76 = D(a.c19(g, l) * (fl.t9 * fl.t29)) + fl.t31;
    const double t77 = (fl.t51 + ((t67 * t76) + D(a.c26(g)))) + fl.t52;
    const double t78 = ((1.0 - t77) * D(c24(g, l))) * D(a.c165(g, l));
    const double t79 = (fl.t57 * t67) + fl.t58;
    const double t80 = ((t78 * t79) + (D(c24(g, l)) * t79)) * D(a.c170(g, l));
    const float t81 = fl.t39 * a.c158(g, l);
    const float t82 = a.c21(g, l) * t81;
    const float t83 = ((t82 * a.c36(g, l)) * a.c159(g, l)) * a.c161(g, l);
    const double t84 = (D(a.c37(g, l)) * D(a.c40(g) * t83)) * D(a.c160(g, l));
    const double t85 = D((t82 * a.c37(g, l)) * a.c160(g, l));
    const double t86 = (t84 - t85) * D(a.c162(g, l));
    const double t87 = (D(t83 - a.c17(g, l)) + (fl.t24 * t86)) * D(a.c163(g, l));
    const double t88 =
        D(a.c165(g, l)) * (((fl.t30 * D(t81)) * D(a.c19(g, l))) + (((t76 * t87) + (t77 * D(a.c15(g, l)))) + fl.t53));
    const double t89 = (((t86 * fl.t73) - t84) + ((t87 * t74) + ((D(a.c15(g, l)) * t75) - (t88 * t75)))) + t85;
    const double t90 = D(fl.t11 - fl.t6);
    const double t91 = fl.t16 + (t67 * t90);
    const double t92 = ((D(((((t81 * a.c22(g, l)) * a.c156(g)) * a.c157(g)) * a.c2(l)) * a.c25(g, l)) +
                         (((t91 * D(a.c15(g, l))) + fl.t41) - fl.t43)) +
                        (t90 * t87)) +
                       (fl.t50 - (t91 * t88));
    l_terms r{};
    r.t93 = (D(c24(g, l)) * t75) +
            (((t80 * t89) +
              (((((t80 * t92) + ((t78 * t91) + (D(c24(g, l)) * t91))) * D(a.c175(g, l))) * D(a.c170(g, l))) * t89)) +
             (t78 * t75));
    const double t95 = D(a.c165(g, l) * c23(g, l));
    const double t96 = (t79 * t95) * D(a.c170(g, l));
    r.t98 = ((t89 * t96) +
             ((((((t92 * t96) + (t95 * t91)) * D(a.c175(g, l))) * D(a.c170(g, l))) * t89) + (D(t.t97) * r.t93))) +
            (t75 * t95);
    return r;
}

// Which equation a routine builds: E_zQSGW over set 11 or set 1 (both
// branches), or E_zQGRDr (the G branch alone).
enum class equation_kind { qsgw, qgrd };

// The weights that one equation reads: the G branch's (zQGRDg), the R
// branch's (zQSRFg) and the two factors of the E_zQSGW scale t109. The _VIR
// equations compute the values of the others with their own weights in place
// of these, and read only their own.
struct zq_weights {
    std::int32_t grd;    // weight of the G branch
    std::int32_t srf;    // weight of the R branch
    std::int32_t sgw;    // first factor of the scale
    std::int32_t scale;  // second factor of the scale
};

constexpr zq_weights plain_weights{126, 127, 128, 190};
constexpr zq_weights vir_weights{129, 130, 131, 191};

// ---- the table of terms that the E_zQSGW and E_zQGRDr routines share -------
//
// Their terms depend on the cell, the land type and which terms a routine
// works out (the first pass over (g, l) and the second pass for s_QWATGRDgl,
// the R branch for E_zQSGW), never on the routine's weights, and no routine
// changes a coefficient. One table per group run holds, per cell g, the terms
// at g0 that an entry reads and, per (g, l), t93 and t98: 152 bytes per cell
// and 16 per cell and land type. Each is the value the routine's own
// evaluation gives, bit for bit.

struct sgw_cell_terms {
    double t5, t102, t106, t107, f_t73;        // of the g0 terms
    double q33, q60, q61, q62, q65, q94;       // of the R branch
    double c110, c111, c112, c113, c114, c115;  // of the second pass
    float t1, t2, t97;
};

// The terms that a routine works out: the s_QWATGRDgl routines both passes,
// the crop routines the g0 terms alone; E_zQSGW the R branch besides.
enum class sgw_reader { water_grd, water_sgw, crop_grd, crop_sgw };

struct sgw_table {
    std::int32_t cells = 0, land_types = 0, g0 = 0;
    overwritten_table<sgw_cell_terms> at_g0;  // by g, every entry written by each build
    overwritten_table<l_terms> at_l;          // by (g, l), g fastest, likewise
    // The reported floating-point exceptions that each reader's own
    // evaluation of the terms raises.
    int raised[4] = {0, 0, 0, 0};
    std::uint64_t run = 0;  // the group run it was built in (0: none)

    const sgw_cell_terms& g0_terms(std::int32_t g) const { return at_g0[static_cast<std::size_t>(g - 1)]; }
    const l_terms& land(std::int32_t g, std::int32_t l) const {
        return at_l[static_cast<std::size_t>(g - 1) +
                    static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(cells)];
    }
};

sgw_table shared_sgw;

constexpr int kReportedExceptions = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// What reader r works out at cell g, as its own evaluation does.
void reader_terms(sgw_reader r, const arrays& a, std::int32_t g, std::int32_t nl, std::int32_t g0,
                  const coefficient_view<float>& c23, const coefficient_view<float>& c24) {
    const gterms t = g0_terms(a, g, g0);
    water::keep_evaluated(t);
    if (r == sgw_reader::water_grd || r == sgw_reader::water_sgw) {
        for (std::int32_t l = 1; l <= nl; ++l) water::keep_evaluated(first_pass_terms(a, t, g, l, c23, c24));
        water::keep_evaluated(second_pass_terms(a, t, g, g0));
    }
    if (r == sgw_reader::water_sgw || r == sgw_reader::crop_sgw) water::keep_evaluated(r_branch_terms(a, t, g, g0));
}

// Works out every term of t from the current coefficients on the threads,
// the caller's exceptions kept as they were; only when that raised a
// reported exception is each reader's evaluation made again, to record what
// it raises.
void build_sgw(sgw_table& t, const submatrix_state& s) {
    const arrays a;
    const auto c23 = coef(23);
    const auto c24 = coef(24);
    t.cells = s.size(water::kCells);
    t.land_types = s.size(water::kLandTypes);
    t.g0 = s.element(water::kFixedLandType);
    const std::int32_t ng = t.cells, nl = t.land_types, g0 = t.g0;
    t.at_g0.resize(static_cast<std::size_t>(ng));
    t.at_l.resize(static_cast<std::size_t>(ng) * static_cast<std::size_t>(nl));
    for (int& r : t.raised) r = 0;

    std::fexcept_t before{};
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    if (ng > 0 && nl > 0) {
        // Every array's rank and largest indices are checked here, on the
        // calling thread, so that no block meets an error.
        for (const auto& [g, l] : {std::pair{1, 1}, std::pair{ng, nl}}) {
            const gterms x = g0_terms(a, g, g0);
            water::keep_evaluated(x);
            water::keep_evaluated(first_pass_terms(a, x, g, l, c23, c24));
            water::keep_evaluated(second_pass_terms(a, x, g, g0));
            water::keep_evaluated(r_branch_terms(a, x, g, g0));
        }
    }
    base::for_cells(ng, [&](std::int64_t i) {
        const auto g = static_cast<std::int32_t>(i);
        const gterms x = g0_terms(a, g, g0);
        const qsrf_terms q = r_branch_terms(a, x, g, g0);
        const g0_column_terms c = second_pass_terms(a, x, g, g0);
        t.at_g0[static_cast<std::size_t>(g - 1)] = {x.t5,   x.t102, x.t106, x.t107, x.f.t73, q.t33,  q.t60,
                                                    q.t61,  q.t62,  q.t65,  q.t94,  c.t110,  c.t111, c.t112,
                                                    c.t113, c.t114, c.t115, x.t1,   x.t2,    x.t97};
        for (std::int32_t l = 1; l <= nl; ++l) {
            t.at_l[static_cast<std::size_t>(g - 1) + static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(ng)] =
                first_pass_terms(a, x, g, l, c23, c24);
        }
    });
    if (std::fetestexcept(kReportedExceptions) != 0) {
        for (int r = 0; r < 4; ++r) {
            std::feclearexcept(FE_ALL_EXCEPT);
            base::for_cells(ng, [&](std::int64_t i) {
                reader_terms(static_cast<sgw_reader>(r), a, static_cast<std::int32_t>(i), nl, g0, c23, c24);
            });
            t.raised[r] = std::fetestexcept(kReportedExceptions);
        }
    }
    std::fesetexceptflag(&before, FE_ALL_EXCEPT);
}

// The table for routine state s: the group run's, or `own` outside a run;
// the exceptions that the reader's terms raised are raised again.
const sgw_table& sgw_terms_table(const submatrix_state& s, sgw_reader reader, sgw_table& own) {
    const std::uint64_t run = water::zq_group_run();
    sgw_table& t = run != 0 ? shared_sgw : own;
    if (run == 0 || t.run != run || t.cells != s.size(water::kCells) || t.land_types != s.size(water::kLandTypes) ||
        t.g0 != s.element(water::kFixedLandType)) {
        build_sgw(t, s);
        t.run = run;
    }
    const int again = t.raised[static_cast<int>(reader)];
    if (again != 0) std::feraiseexcept(again);
    return t;
}

// s_QWATGRDgl: per row, the first pass over (g, l) with l outer, then the
// second pass adding into column (g, g0).
void watgrd_routine(submatrix_state& s, equation_kind kind, water::zq_rows link, const zq_weights& w) {
    const auto grd_w = coef(w.grd);
    std::optional<coefficient_view<float>> srf_w, sgw_w, scale_w;
    if (kind == equation_kind::qsgw) {
        srf_w = coef(w.srf);
        sgw_w = coef(w.sgw);
        scale_w = coef(w.scale);
    }
    const std::int32_t n6 = s.size(water::kCells);
    const std::int32_t n7 = s.size(water::kLandTypes);
    const std::int32_t nrows = s.size(link.row_set);
    const auto map = water::checked_mapping(link.map_csno, water::kCells, link.row_set, s);
    const std::int32_t g0 = s.element(water::kFixedLandType);
    sgw_table own;
    const sgw_table& table =
        sgw_terms_table(s, kind == equation_kind::qsgw ? sgw_reader::water_sgw : sgw_reader::water_grd, own);

    const std::shared_ptr<const cells_by_row> kept = kept_cells_by_row::get(map.values(), n6, nrows);
    const cells_by_row& cells = *kept;
    s.rows(1, nrows, [&](row_builder& b, std::int32_t row) {
        for (std::int32_t l = 1; l <= n7; ++l) {
            cells.walk(
                row, b.keep_zeros(),
                [&](std::int32_t g) {
                    const std::int32_t column = (l - 1) * n6 + g;
                    const sgw_cell_terms& t = table.g0_terms(g);
                    const l_terms& u = table.land(g, l);
                    const double t108 = ((u.t93 * t.t106) + (t.t107 * u.t98)) * D(grd_w(g));
                    if (kind == equation_kind::qgrd) {
                        b.entry(column, single(t108));
                    } else {
                        const double t109 = scale_of(g, *sgw_w, *scale_w);
                        b.entry(column,
                                single(-(((((t.q65 * u.t93) + (t.q94 * u.t98)) * D((*srf_w)(g))) + t108) * t109)));
                    }
                },
                [&](std::int32_t g) { b.unlinked((l - 1) * n6 + g); });
        }
        cells.walk(
            row, b.keep_zeros(),
            [&](std::int32_t g) {
                const std::int32_t column = (g0 - 1) * n6 + g;
                const sgw_cell_terms& t = table.g0_terms(g);
                if (kind == equation_kind::qgrd) {
                    b.entry(column, single(((-t.c114 - t.c115) + t.c113) * D(grd_w(g))));
                } else {
                    const double t109 = scale_of(g, *sgw_w, *scale_w);
                    b.entry(column,
                            single(-(t109 *
                                     (((((((t.q60 * t.c112) - (t.q33 * t.c111)) + (t.q62 * t.c112)) + (t.t5 * t.c110)) +
                                        ((D(t.t2) * t.f_t73) - D(t.t1))) *
                                       D((*srf_w)(g))) +
                                      (((t.c113 - t.c114) - t.c115) * D(grd_w(g)))))));
                }
            },
            [&](std::int32_t g) { b.unlinked((g0 - 1) * n6 + g); });
    });
}

// p_PCROPm (pcrop) or p_QCROPm: per row, one pass over g adding u(g) into
// column c00041(g).
void crop_routine(submatrix_state& s, equation_kind kind, water::zq_rows link, bool pcrop, const zq_weights& w) {
    const auto grd_w = coef(w.grd);
    const auto w1 = coef(pcrop ? 182 : 183);
    const auto w2 = coef(pcrop ? 178 : 179);
    std::optional<coefficient_view<float>> c50, srf_w, sgw_w, scale_w;
    if (pcrop) c50 = coef(50);
    if (kind == equation_kind::qsgw) {
        srf_w = coef(w.srf);
        sgw_w = coef(w.sgw);
        scale_w = coef(w.scale);
    }
    const std::int32_t n6 = s.size(water::kCells);
    const std::int32_t nrows = s.size(link.row_set);
    const auto c41 = water::checked_mapping(41, water::kCells, water::kMarkets, s);
    const auto map = water::checked_mapping(link.map_csno, water::kCells, link.row_set, s);
    // The entries read the terms at g0, whose subset is checked here.
    static_cast<void>(s.element(water::kFixedLandType));
    sgw_table own;
    const sgw_table& table =
        sgw_terms_table(s, kind == equation_kind::qsgw ? sgw_reader::crop_sgw : sgw_reader::crop_grd, own);

    const std::shared_ptr<const cells_by_row> kept = kept_cells_by_row::get(map.values(), n6, nrows);
    const cells_by_row& cells = *kept;
    s.rows(1, nrows, [&](row_builder& b, std::int32_t row) {
        cells.walk(
            row, b.keep_zeros(),
            [&](std::int32_t g) {
                const std::int32_t column = c41(g);
                const sgw_cell_terms& t = table.g0_terms(g);
                const double t116 = D((t.t97 * w1(g)) + w2(g));
                const double t118 = (t116 * t.t107) + (t.t106 * D(w1(g)));
                const double q102 = pcrop ? t.t102 * D((*c50)(column)) : t.t102;
                const double t119 = (t118 - q102) * D(grd_w(g));
                if (kind == equation_kind::qgrd) {
                    b.entry(column, single(t119));
                } else {
                    const double t109 = scale_of(g, *sgw_w, *scale_w);
                    const double t117 = (t.q65 * D(w1(g))) + (t.q94 * t116);
                    const double q61 = pcrop ? t.q61 * D((*c50)(column)) : t.q61;
                    b.entry(column, single(-((((t117 - q61) * D((*srf_w)(g))) + t119) * t109)));
                }
            },
            [&](std::int32_t g) { b.unlinked(c41(g)); });
    });
}

}  // namespace

namespace water {

// ---- E_zQGRDm's and E_zQSRFm's values over either row set ------------------
//
// The entries come from the shared water terms: A * X + B * Y -+ C * Z,
// times the weight, negated for R.

// The real arrays that the routines of these equations all read, the weight
// aside.
constexpr std::int32_t kZqRowArrays[] = {2,   15,  16,  17,  18,  19,  20,  21,  22,  25,  26,
                                         27,  28,  29,  36,  37,  40,  156, 157, 158, 159, 160,
                                         161, 162, 163, 164, 165, 170, 175, 177, 180, 188, 189};

void zq_water_rows(submatrix_state& s, zq_branch branch, std::int32_t weight, zq_rows rows) {
    const arrays c(kZqRowArrays, {23, 24, weight});
    const std::int32_t nr = s.size(rows.row_set);
    const std::int32_t ng = s.size(kCells);
    const std::int32_t nl = s.size(kLandTypes);
    const std::int32_t g0 = s.element(kFixedLandType);
    const auto row_of = checked_mapping(rows.map_csno, kCells, rows.row_set, s);
    zq_table own;
    const zq_table& table = zq_terms_table(s, zq_reader::water, own);
    const std::shared_ptr<const cells_by_row> kept = kept_cells_by_row::get(row_of.values(), ng, nr);
    const cells_by_row& cells = *kept;
    s.rows(1, nr, [&](row_builder& b, std::int32_t r) {
        for (std::int32_t l = 1; l <= nl; ++l) {
            cells.walk(
                r, b.keep_zeros(),
                [&](std::int32_t g) {
                    const std::int32_t col = g + (l - 1) * ng;
                    const zq_cell_terms& z = table.g0_terms(g);
                    const zq_land_terms& y = table.land(g, l);
                    const double w = D(c(weight, g));
                    b.entry(col, branch == zq_branch::grd ? single(((z.t56 * y.t83) + (z.t84 * y.t88)) * w)
                                                          : -single(((z.t102 * y.t83) + (z.t103 * y.t88)) * w));
                },
                [&](std::int32_t g) { b.unlinked(g + (l - 1) * ng); });
        }
        cells.walk(
            r, b.keep_zeros(),
            [&](std::int32_t g) {
                const std::int32_t col = g + (g0 - 1) * ng;
                const zq_cell_terms& z = table.g0_terms(g);
                const double w = D(c(weight, g));
                if (branch == zq_branch::grd) {
                    const float t63_162 = z.t63 * c(162, g, g0);
                    b.entry(col, single(((((z.t53 * z.t92) + (z.t26 * z.t92)) + (z.t12 * z.t91)) +
                                         (D(t63_162) - (z.t90 * D(z.t11)))) *
                                        w));
                } else {
                    b.entry(col,
                            single(((((((z.t99 * z.t92) + (z.t97 * z.t92)) - (z.t96 * z.t91)) + (z.t90 * D(z.t95))) -
                                     (D(z.t94) * D(z.t63))) -
                                    D(z.t93)) *
                                   w));
                }
            },
            [&](std::int32_t g) { b.unlinked(g + (g0 - 1) * ng); });
    });
}

void zq_crop_rows(submatrix_state& s, zq_branch branch, std::int32_t weight, zq_rows rows, bool pcrop) {
    const arrays c(kZqRowArrays, pcrop ? std::initializer_list<std::int32_t>{50, weight, 178, 182}
                                       : std::initializer_list<std::int32_t>{weight, 179, 183});
    const std::int32_t nr = s.size(rows.row_set);
    const std::int32_t ng = s.size(kCells);
    // The entries read the terms at g0, whose subset is checked first.
    static_cast<void>(s.element(kFixedLandType));
    const auto row_of = checked_mapping(rows.map_csno, kCells, rows.row_set, s);
    const auto market = checked_mapping(41, kCells, kMarkets, s);
    zq_table own;
    const zq_table& table = zq_terms_table(s, pcrop ? zq_reader::pcrop : zq_reader::qcrop, own);
    const std::shared_ptr<const cells_by_row> kept = kept_cells_by_row::get(row_of.values(), ng, nr);
    const cells_by_row& cells = *kept;
    s.rows(1, nr, [&](row_builder& b, std::int32_t r) {
        cells.walk(
            r, b.keep_zeros(),
            [&](std::int32_t g) {
                const std::int32_t col = market(g);
                const zq_cell_terms& z = table.g0_terms(g);
                const double x = D(c(pcrop ? 182 : 183, g));
                const double y = D(pcrop ? z.t104 : z.t105);
                const double w = D(c(weight, g));
                if (branch == zq_branch::grd) {
                    b.entry(col, pcrop ? single((((z.t56 * x) + (z.t84 * y)) - (z.t52 * D(c(50, col)))) * w)
                                       : single((((z.t56 * x) + (z.t84 * y)) - z.t52) * w));
                } else {
                    b.entry(col, pcrop ? -single((((z.t102 * x) + (z.t103 * y)) + (z.t98 * D(c(50, col)))) * w)
                                       : -single((((z.t102 * x) + (z.t103 * y)) + z.t98) * w));
                }
            },
            [&](std::int32_t g) { b.unlinked(market(g)); });
    });
}

}  // namespace water

// E_zQSGWm
void s00351(submatrix_state& s) { watgrd_routine(s, equation_kind::qsgw, water::by_market, plain_weights); }
void s00352(submatrix_state& s) { crop_routine(s, equation_kind::qsgw, water::by_market, true, plain_weights); }
void s00353(submatrix_state& s) { crop_routine(s, equation_kind::qsgw, water::by_market, false, plain_weights); }

// E_zQGRDr
void s00355(submatrix_state& s) { watgrd_routine(s, equation_kind::qgrd, water::by_region, plain_weights); }
void s00356(submatrix_state& s) { crop_routine(s, equation_kind::qgrd, water::by_region, true, plain_weights); }
void s00357(submatrix_state& s) { crop_routine(s, equation_kind::qgrd, water::by_region, false, plain_weights); }

// E_zQSRFr
void s00359(submatrix_state& s) { water::zq_water_rows(s, water::zq_branch::srf, 127, water::by_region); }
void s00360(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::srf, 127, water::by_region, true); }
void s00361(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::srf, 127, water::by_region, false); }

// E_zQSGWr
void s00363(submatrix_state& s) { watgrd_routine(s, equation_kind::qsgw, water::by_region, plain_weights); }
void s00364(submatrix_state& s) { crop_routine(s, equation_kind::qsgw, water::by_region, true, plain_weights); }
void s00365(submatrix_state& s) { crop_routine(s, equation_kind::qsgw, water::by_region, false, plain_weights); }

// E_zQSGW_VIRm
void s00375(submatrix_state& s) { watgrd_routine(s, equation_kind::qsgw, water::by_market, vir_weights); }
void s00376(submatrix_state& s) { crop_routine(s, equation_kind::qsgw, water::by_market, true, vir_weights); }
void s00377(submatrix_state& s) { crop_routine(s, equation_kind::qsgw, water::by_market, false, vir_weights); }

// E_zQGRD_VIRr
void s00379(submatrix_state& s) { water::zq_water_rows(s, water::zq_branch::grd, 129, water::by_region); }
void s00380(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::grd, 129, water::by_region, true); }
void s00381(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::grd, 129, water::by_region, false); }

// E_zQSRF_VIRr
void s00383(submatrix_state& s) { water::zq_water_rows(s, water::zq_branch::srf, 130, water::by_region); }
void s00384(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::srf, 130, water::by_region, true); }
void s00385(submatrix_state& s) { water::zq_crop_rows(s, water::zq_branch::srf, 130, water::by_region, false); }

// E_zQSGW_VIRr
void s00387(submatrix_state& s) { watgrd_routine(s, equation_kind::qsgw, water::by_region, vir_weights); }
void s00388(submatrix_state& s) { crop_routine(s, equation_kind::qsgw, water::by_region, true, vir_weights); }
void s00389(submatrix_state& s) { crop_routine(s, equation_kind::qsgw, water::by_region, false, vir_weights); }

}  // namespace model::brantel
