// What the Brantel model's backsolves share: the arrays they read and write,
// the partial terms of their coefficient expressions, the formulas of the
// land, price and water backsolves written once over the value type, and the
// chosen parts of the crop backsolves.
//
// Notation: g is an element of set 6, l of set 7, Qm and Pm are p_QCROPm and
// p_PCROPm at the set-11 element c00041(g), s is s_QWATGRDgl, P and Q are
// p_PCROPgl and p_QCROPgl, PL is p_PLANDgl.
//
// The ten backsolves of the crop and condensed water variables store
//   X = -[A*Qm + B*Pm + C*s(g,l) + sum over l2 of F*H(g,l2)*s(g,l2) (+ E*P)]
// with one weight H for all ten (h_weight). Their coefficients come from
// linear forms (struct lin): a form holds the coefficients of Qm, Pm, s(g,l)
// and of the weighted sum, so that the land, price and water formulas,
// evaluated on forms instead of values, give the expanded expressions of the
// backsolves that repeat them.
//
// Precision: coefficient-only terms are single precision, products of a
// coefficient term and a variable value are single precision, and these
// products are combined in double precision (W widens them); a form carries
// double coefficients. The compiler rejects implicit widening and narrowing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/cell_blocks.h"
#include "models/brantel/eqgroup5to7_terms.h"
#include "models/brantel/overwritten_table.h"

namespace model::brantel::backsolve {

using water::D;
using water::single;

// ---- the arrays ------------------------------------------------------------

// The coefficient arrays, the variable arrays and the set sizes that a
// backsolve works with, made when the routine starts. A variable array that
// does not hold as many values as its sets' sizes give is a program error,
// and so is a coefficient array that does not have the arguments and sizes
// that the backsolves read it with: both are checked here, on the calling
// thread, so that no read inside a per-cell loop can stop the run.
//
// The per-cell loops run on the threads (base::for_cell_blocks). Inside a
// loop, the accessors only read, and each element is written by the thread
// that works it. What the arrays fill on first use, the land table with its
// weights and the crop table, is made ready before a loop by
// ready_land_terms, ready_crop_terms or ready_water_terms.
struct land_terms;
struct crop_price_coefficients;
struct crop_forms;
struct water_forms;

// The land terms of every cell and land type, and the weight h_weight that
// they give, worked out all at once, each with the reported floating-point
// exceptions that working it out raised (kept only when the whole table
// raised one; a weight's with those of the land terms it is made from).
struct land_table {
    overwritten_table<land_terms> terms;
    overwritten_table<double> weights;
    std::vector<unsigned char> raised;
    std::vector<unsigned char> weight_raised;
    bool built = false;
};

// The crop-price coefficients and the crop forms of every cell and land
// type, and the water forms of every cell at one land type, worked out all
// at once. Each entry keeps, by kind, the reported floating-point exceptions
// that a backsolve working out that kind itself raises (kept only when the
// whole table raised one): the crop forms are made from the prices and the
// water forms from the crop forms, so the exceptions of a kind include those
// of the kinds it is made from, and a backsolve that reads only prices
// raises none that only the rest of the forms raised.
struct crop_table {
    overwritten_table<crop_price_coefficients> prices;
    std::vector<crop_forms> forms;
    std::vector<unsigned char> price_raised;
    std::vector<unsigned char> forms_raised;
    bool built = false;
    // By cell, at land type water_land_type (0 while there are none).
    std::vector<water_forms> water;
    std::vector<unsigned char> water_raised;
    std::int32_t water_land_type = 0;
};

// While a value of this lives, the backsolves read one land table and one
// crop table, each built when the first of them asks for one of its terms
// and kept until the value ends: the group makes one for each run of its
// backsolves, whose coefficients do not change between one backsolve and
// the next. The tables' memory stays allocated from one run of the group to
// the next. Without one, every backsolve builds tables of its own.
class term_tables_pass {
public:
    term_tables_pass();
    ~term_tables_pass();
    term_tables_pass(const term_tables_pass&) = delete;
    term_tables_pass& operator=(const term_tables_pass&) = delete;
};

class arrays {
public:
    arrays();

    std::int32_t cells() const { return ng_; }      // size of set 6
    std::int32_t land_types() const { return nl_; }  // size of set 7
    // l*: the first element of subset 4 (checked by the group before any
    // backsolve runs).
    std::int32_t fixed_land_type() const;

    float c(std::int32_t csno, std::int32_t g) const { return c_(csno, g); }
    float c(std::int32_t csno, std::int32_t g, std::int32_t l) const { return c_(csno, g, l); }
    // ISIRRI at l.
    float isirri(std::int32_t l) const { return c_(2, l); }
    // c00050 at MAP(g).
    float c50(std::int32_t g) const { return c_(50, map(g)); }
    std::int32_t map(std::int32_t g) const { return map_(g); }

    // Variable vcno at (g, l) over sets 6 and 7, or at g over set 6.
    float v(std::int32_t vcno, std::int32_t g, std::int32_t l) const { return at(vcno)[cell(g, l)]; }
    float& v(std::int32_t vcno, std::int32_t g, std::int32_t l) { return at(vcno)[cell(g, l)]; }
    float v(std::int32_t vcno, std::int32_t g) const { return at(vcno)[static_cast<std::size_t>(g - 1)]; }
    float& v(std::int32_t vcno, std::int32_t g) { return at(vcno)[static_cast<std::size_t>(g - 1)]; }
    float qm(std::int32_t g) const { return at(64)[static_cast<std::size_t>(map(g) - 1)]; }
    float pm(std::int32_t g) const { return at(63)[static_cast<std::size_t>(map(g) - 1)]; }
    float s(std::int32_t g, std::int32_t l) const { return v(59, g, l); }

    // The land terms at (g, l), from the land table of the group's run (or
    // of this backsolve alone): they read coefficients only, which no
    // backsolve changes, so every request gets the values that working them
    // out afresh would give. The floating-point exceptions that working out
    // the terms at (g, l) raised are raised again, so that a backsolve
    // reports the same problems as when it worked them out itself.
    const land_terms& land(std::int32_t g, std::int32_t l) const;
    // h_weight(g, l2), kept alike in the land table: every backsolve value
    // at g sums it over all l2, and it too reads coefficients only. The
    // exceptions of both the land terms at (g, l2) and of the weight are
    // raised again.
    double weight(std::int32_t g, std::int32_t l2) const;

    // Builds the land table unless it is built: called before a loop whose
    // cells read land terms or weights.
    void ready_land_terms() const;

    // The crop-price coefficients and the crop forms at (g, l), and the
    // water forms at g and land type l, from the crop table of the group's
    // run (or of this backsolve alone). Like the land terms they read
    // coefficients only, and each raises again the exceptions that working
    // out its own kind at (g, l) raised.
    const crop_price_coefficients& crop_price(std::int32_t g, std::int32_t l) const;
    const crop_forms& crop_form(std::int32_t g, std::int32_t l) const;
    const water_forms& water_form(std::int32_t g, std::int32_t l) const;

    // Builds the land table and the crop table's prices and forms unless
    // they are built: called before a loop whose cells read crop terms.
    void ready_crop_terms() const;
    // The same, and the water forms at land type l: called before a loop
    // whose cells read water forms at l.
    void ready_water_terms(std::int32_t l) const;

private:
    std::size_t cell(std::int32_t g, std::int32_t l) const {
        return static_cast<std::size_t>(g - 1) + static_cast<std::size_t>(l - 1) * static_cast<std::size_t>(ng_);
    }
    std::span<float> at(std::int32_t vcno) const {
        if (vcno < 0 || vcno >= 144) not_read(vcno);
        return vars_[vcno];
    }
    [[noreturn]] static void not_read(std::int32_t vcno);
    void check_coefficient_shapes() const;

    std::int32_t ng_, nl_;
    water::arrays c_;
    coefficient_view<std::int32_t> map_;
    std::span<float> vars_[144];
    const land_table& built_land_table() const;
    const crop_table& built_crop_table() const;
    const crop_table& built_water_forms(std::int32_t l) const;
    void check_entry(const char* what, std::int32_t g, std::int32_t l) const;

    mutable land_table* land_table_;
    mutable std::unique_ptr<land_table> own_land_;
    mutable crop_table* crop_table_;
    mutable std::unique_ptr<crop_table> own_crop_;
};

// Calls element(g, l) for every cell g and land type l of d, in contiguous
// blocks of the arrays' storage order (l outer, g inner), on the threads.
template <class Element>
void for_cells_and_types(const arrays& d, Element&& element) {
    const std::int32_t ng = d.cells();
    const std::int64_t n = std::int64_t{ng} * d.land_types();
    base::for_cell_blocks(n, [&](const base::cell_block& b) {
        auto g = static_cast<std::int32_t>((b.first - 1) % ng) + 1;
        auto l = static_cast<std::int32_t>((b.first - 1) / ng) + 1;
        for (std::int64_t i = b.first; i <= b.last; ++i) {
            element(g, l);
            if (++g > ng) {
                g = 1;
                ++l;
            }
        }
    });
}

// Calls element(g) for every cell g of d, in contiguous blocks, on the threads.
template <class Element>
void for_each_cell(const arrays& d, Element&& element) {
    base::for_cells(d.cells(), [&](std::int64_t g) { element(static_cast<std::int32_t>(g)); });
}

// ---- linear forms ----------------------------------------------------------

// q*Qm + p*Pm + s*s(g,l) + h*sum over l2 of H(g,l2)*s(g,l2).
struct lin {
    double q = 0.0, p = 0.0, s = 0.0, h = 0.0;
};
inline lin operator+(const lin& a, const lin& b) { return {a.q + b.q, a.p + b.p, a.s + b.s, a.h + b.h}; }
inline lin operator-(const lin& a, const lin& b) { return {a.q - b.q, a.p - b.p, a.s - b.s, a.h - b.h}; }
inline lin operator-(const lin& a) { return {-a.q, -a.p, -a.s, -a.h}; }
inline lin operator*(const lin& a, double k) { return {a.q * k, a.p * k, a.s * k, a.h * k}; }
inline lin operator*(double k, const lin& a) { return a * k; }
inline lin operator*(float k, const lin& a) { return a * D(k); }
inline lin operator*(const lin& a, float k) { return a * D(k); }

// A single-precision product widened for a double combination; a form as it is.
inline double W(float x) { return D(x); }
inline const lin& W(const lin& x) { return x; }

// ---- partial terms ---------------------------------------------------------

// The terms of the land-price backsolve at (g, l): U1 to U72, the summands E1,
// E2 and E3 of its sums, and A (C00156*C00157*ISIRRI*SHR_WKinWgl).
struct land_terms {
    float a;
    float u[73];  // u[1] .. u[72]
    float e1, e2, e3;
};
inline const land_terms& land_terms_at(const arrays& d, std::int32_t g, std::int32_t l) { return d.land(g, l); }

// The terms T1 to T24 of the crop-price backsolve at (g, l).
struct crop_terms {
    float t[25];  // t[1] .. t[24]
};
crop_terms crop_terms_at(const arrays& d, std::int32_t g, std::int32_t l);

// The weight H(g,l2) shared by the ten crop and condensed water backsolves:
// the weight with which s_QWATGRDgl(g,l2) enters the land price's sums,
//   H = E1*C00189*c00028 + (C00180*C00189*E1*c00029 + E3*c00029)*C00188.
// u is the land terms at (g, l2).
double h_weight(const land_terms& u, const arrays& d, std::int32_t g);

// The land price's part at the level of g as a form: the terms of
//   (U23 + U24 + S1)*C00189*c00028
//   + (C00180*C00189*(S2 + U24 + U23)*c00029 + S3 + C00182*c00029*Pm + C00183*c00029*Qm)*C00188
// with S1 = S2 and S3 folded into the weighted sum.
lin land_price_common(const arrays& d, std::int32_t g);

// ---- the chosen parts of the crop backsolves ----------------------------------

// The own-element weight of s_QWATGRDgl in the land price, U25 + U26 + U27 - U28.
float own_water_weight(const land_terms& u);

// p_PCROPgl: A and B as the model gives them, C = -C00175*T18*own weight, and
// D(g,l,l2) = F*H(g,l2) with F = -C00175*T18; from the crop table.
struct crop_price_coefficients {
    float a, b, c, f;
};
crop_price_coefficients crop_price_coefficients_at(const arrays& d, std::int32_t g, std::int32_t l);

// p_QCROPgl, with m = ISIRRI*C00157*SHR_WEQPTgl and the land price's
// g-level form K: A = m*K.q, B = m*K.p, C = m*own weight, F = m, and
// E = c00025 - C00164*SHR_NLANDgl*c00025.
struct crop_quantity_coefficients {
    double a, b, c, f;
    float e;
};
crop_quantity_coefficients crop_quantity_coefficients_at(const arrays& d, std::int32_t g, std::int32_t l);

// kappaS and kappaG at (g, l*): minus the direct own-element s_QWATGRDgl terms
// of the surface and ground water formulas (those not multiplied by C00163).
float kappa_surface(const arrays& d, std::int32_t g, std::int32_t l);
float kappa_ground(const arrays& d, std::int32_t g, std::int32_t l);

// The value -[A*Qm + B*Pm + C*s(g,l) + sum over l2 of F*H(g,l2)*s(g,l2) + E*P]
// at (g, l), the sum in double from zero in ascending l2, H formed afresh in
// every summand.
double shaped_value(const arrays& d, std::int32_t g, std::int32_t l, double a, double b, double c, double f,
                    double e = 0.0, float p = 0.0F);
// The same for the coefficients of a form (A = -x.q, ...).
inline double shaped_value(const arrays& d, std::int32_t g, std::int32_t l, const lin& x) {
    return shaped_value(d, g, l, -x.q, -x.p, -x.s, -x.h);
}

// p_PCROPgl, p_QCROPgl and p_PLANDgl at (g, l) as forms, from the crop table.
struct crop_forms {
    lin p, q, pland;
};
crop_forms crop_forms_at(const arrays& d, std::int32_t g, std::int32_t l);

// Psrf and Pgrd at g as forms, from the crop table: the surface and ground
// water use at (g, l) expanded, plus kappaS and kappaG times s_QWATGRDgl(g, l).
struct water_forms {
    lin srf, grd;
};
water_forms water_forms_at(const arrays& d, std::int32_t g, std::int32_t l);

// ---- the land, price and water formulas over values or forms -----------------

// Coefficient terms of p_QLANDgl: -(q*Q + p*P + pl*PL + s*s).
struct qland_terms {
    float q, p, pl, s;
};
qland_terms qland_terms_at(const arrays& d, std::int32_t g, std::int32_t l);

// Coefficient terms of p_QWATGRDgl:
// (((zs*s + zq*Q + zp*P + zpl*PL)*y*C00163 + u3*s)*C00162.
struct qwatgrd_terms {
    float zs, zq, zp, zpl, y, u3, c163, c162;
};
qwatgrd_terms qwatgrd_terms_at(const arrays& d, std::int32_t g, std::int32_t l);

// Coefficient terms of p_QWATSRFgl:
// (-zg*QG - (zs*s + zpl*PL + zq*Q + zp*P)*C00163 + zg*s)*C00161.
struct qwatsrf_terms {
    float zg, zs, zpl, zq, zp, c163, c161;
};
qwatsrf_terms qwatsrf_terms_at(const arrays& d, std::int32_t g, std::int32_t l);

// Coefficient terms of p_QWEQPTgl (U1, U2 and the result of its formula).
struct qweqpt_terms {
    float pl, a, ac25, ss, gg, c21, c158, c19, c20, isirri, c25, c26, c27, c157;
};
qweqpt_terms qweqpt_terms_at(const arrays& d, std::int32_t g, std::int32_t l);

template <class V, class R>
R pland_formula(const land_terms& u, float c165, const V& q, const V& p, const V& s, const R& common) {
    const float own = own_water_weight(u);
    return (-W(u.u[2] * q) - W(u.u[5] * p) - common - W(own * s)) * D(c165);
}

template <class V>
auto qland_formula(const qland_terms& k, const V& q, const V& p, const V& pl, const V& s) {
    return -(W(k.q * q) + W(k.p * p) + W(k.pl * pl) + W(k.s * s));
}

// p_PNLANDgl and p_QNLANDgl, single precision throughout for values.
template <class V>
V pnland_formula(float c164, float c25, const V& p, const V& q) {
    return c164 * (c25 * p + q);
}
template <class V>
V qnland_formula(float c25, const V& pn, const V& p, const V& q) {
    return -(c25 * pn - c25 * p - q);
}

template <class V>
auto qwatgrd_formula(const qwatgrd_terms& k, const V& s, const V& q, const V& p, const V& pl) {
    return (((W(k.zs * s) + W(k.zq * q) + W(k.zp * p) + W(k.zpl * pl)) * D(k.y) * D(k.c163)) + W(k.u3 * s)) *
           D(k.c162);
}

template <class V>
auto qwatsrf_formula(const qwatsrf_terms& k, const V& qg, const V& s, const V& pl, const V& q, const V& p) {
    return (-W(k.zg * qg) - (W(k.zs * s) + W(k.zpl * pl) + W(k.zq * q) + W(k.zp * p)) * D(k.c163) +
            W(k.zg * s)) *
           D(k.c161);
}

template <class V>
auto qweqpt_formula(const qweqpt_terms& k, const V& pl, const V& q, const V& p, const V& qs, const V& qg, const V& s) {
    const auto u1 = W(k.pl * pl) + W(k.a * q) + W(k.ac25 * p) - (W(k.ss * qs) + D(k.gg) * (W(qg) - W(s))) * D(k.c21);
    const auto u2 = -W(k.c19 * pl) - u1 * D(k.c158) * D(k.c20);
    return (u1 * D(k.c158) * D(k.isirri) * D(k.c26) + (-W(k.c25 * p) - W(q) - u2 * D(k.c25)) * D(k.isirri) +
            u2 * D(k.isirri) * D(k.c26) - u1 * D(k.c158) * D(k.c27)) *
           D(k.c157);
}

}  // namespace model::brantel::backsolve
