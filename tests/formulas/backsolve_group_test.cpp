// The Brantel model's backsolve group m00018 on a small random fixture (six
// grid cells, two land types, two markets, the fixed land type the second,
// a crop mapping that is not the identity): the identities between the
// condensed and the eliminated variables after one group call, the
// crop-price example coefficients, zero inputs, empty sets, the echo lines,
// the checks of the mapping and of subset 4, and the rows against the
// model's tables.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/kybas1.h"
#include "base/fixed_text.h"
#include "data/components.h"
#include "formulas/backsolve_statements.h"
#include "models/brantel/backsolve_group.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/formulas/group5678_fixture.h"

namespace backsolve_group_test {

using formula_group_test::Outcome;

// The coefficients the backsolves read (c00041 apart).
const std::vector<int> kCoefficients = {2,   15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,
                                        36,  37,  40,  50,  126, 127, 129, 130, 156, 157, 158, 159, 160, 161, 162, 163,
                                        164, 165, 170, 175, 177, 178, 179, 180, 182, 183, 188, 189, 190, 191};
// The seventeen backsolved variables and the variables they read.
const std::vector<int> kBacksolved = {142, 143, 129, 128, 127, 126, 125, 124, 38, 39, 43, 37, 46, 41, 40, 45, 47};
constexpr int kCells = 6, kLand = 2, kFixed = 2;
const std::vector<std::int32_t> kMap = {2, 1, 2, 1, 1, 2};

// Numbers of values of coefficient csno at the current set sizes.
std::size_t count(int csno) {
    const auto& cs = model_tables::cs;
    std::size_t n = 1;
    for (int j = 0; j < cs.csnind(csno); ++j) {
        n *= static_cast<std::size_t>(model_tables::st.ssz(cs.csstn(cs.csstnp(csno) + j)));
    }
    return n;
}

std::vector<float> variable(int vcno) {
    std::string errmes;
    const auto r = data::variable_storage(vcno, errmes).r;
    return std::vector<float>(r.first, r.first + r.size());
}

// Coefficient csno at (g) or (g, l) of the fixture, as a double.
double coef(int csno, int g, int l = 0) {
    const std::vector<float> v = formula_group_test::values_of(csno);
    return static_cast<double>(l == 0 ? v[static_cast<std::size_t>(g - 1)]
                                      : v[static_cast<std::size_t>(g - 1 + (l - 1) * kCells)]);
}

// The terms T1 to T24 of the crop price at (g, l), in double, left to right.
std::array<double, 25> crop_terms(int g, int l) {
    std::array<double, 25> T{};
    const auto a = [&](int n) { return coef(n, g, l); };
    const auto b = [&](int n) { return coef(n, g); };
    const double I = coef(2, l);
    T[1] = b(26) * I;
    T[2] = I * a(25) - T[1];
    T[3] = b(156) * a(22) * b(157) * I;
    T[4] = b(26) * T[3] - T[3] * a(25);
    T[5] = (T[2] * a(20) - b(27) + T[1]) * a(158) * T[4] * a(19) + T[2] * a(19);
    T[6] = b(157) * a(18);
    T[7] = I * T[6];
    T[8] = b(26) * T[7];
    T[9] = T[8] - T[7] * a(25);
    T[10] = (T[6] * b(27) + a(20) * T[9] - T[8]) * a(158);
    T[11] = T[10] * a(21);
    T[12] = a(159) * (T[11] * a(36)) * a(161);
    T[13] = a(36) * b(40) * a(159) * a(161) - 1;
    T[14] = a(25) - b(26);
    T[15] = T[14] * a(20) * a(158);
    T[16] = a(21) * T[15];
    T[17] = a(36) * T[16] * a(159) * a(161);
    T[18] =
        (T[5] * ((T[12] - a(17) + T[13] * ((a(37) * (T[12] * b(40)) * a(160) - T[11] * a(37) * a(160)) * a(162))) *
                 a(163)) +
         (b(26) + (T[17] + a(162) * (T[17] * b(40) * a(37) * a(160) - T[16] * a(37) * a(160)) * T[13]) * a(163) * T[5] +
          T[14] * a(19) + T[15] * T[4] * a(19)) *
             a(15) +
         T[9] * a(19) + T[4] * T[10] * a(19)) *
        a(170) * a(165);
    T[19] = -(b(28) * T[18] * b(189));
    T[20] = b(177) * b(188) * b(29);
    T[21] = T[20] * b(183) + b(179);
    T[22] = T[18] * b(188);
    T[23] = b(180) * b(29) * b(189);
    T[24] = T[20] * b(182) + b(178);
    return T;
}

// The terms U1 to U72 and the summands E1 to E3 of the land price at one cell.
struct land_terms {
    double u[73] = {};
    double e1 = 0.0, e2 = 0.0, e3 = 0.0;
};

// The land, price and water formulas at (g, l), written out here in double
// term by term, reading the variables as the group left them (each of these
// rows reads only arrays that rows before it wrote).
struct cell {
    cell(const std::map<int, std::vector<float>>& vars, int g, int l)
        : vars_(vars), g_(g), l_(l), I(coef(2, l)), A(b(156) * b(157) * I * a(22)) {
        const auto m = static_cast<std::size_t>(kMap[static_cast<std::size_t>(g - 1)] - 1);
        pm = static_cast<double>(vars.at(63)[m]);
        qm = static_cast<double>(vars.at(64)[m]);
    }
    double a(int n) const { return coef(n, g_, l_); }
    double b(int n) const { return coef(n, g_); }
    double v(int n) const {
        return static_cast<double>(vars_.at(n)[static_cast<std::size_t>(g_ - 1 + (l_ - 1) * kCells)]);
    }

    // s00422
    double s00422() const {
        const double p_QNLANDgl = -(a(25) * v(46) - a(25) * v(38) - v(39));
        return p_QNLANDgl;
    }
    // s00419
    double s00419() const {
        const double p_PNLANDgl = a(164) * (a(25) * v(38) + v(39));
        return p_PNLANDgl;
    }
    // s00423
    double s00423() const {
        const double U1 = (A * b(26) - A * a(25)) * a(19) * v(43) + A * v(39) + A * a(25) * v(38) -
                          (a(159) * a(36) * v(40) + a(160) * a(37) * (v(41) - v(59))) * a(21);
        const double U2 = -a(19) * v(43) - U1 * a(158) * a(20);
        const double p_QWEQPTgl = (U1 * a(158) * I * b(26) + (-a(25) * v(38) - v(39) - U2 * a(25)) * I +
                                   U2 * I * b(26) - U1 * a(158) * b(27)) *
                                  b(157);
        return p_QWEQPTgl;
    }
    // The first six terms of the ground and surface water formulas, alike in both.
    std::array<double, 6> water_terms() const {
        const double irr = I * a(25) - I * b(26);
        const double lw = irr * a(20) - b(27) + I * b(26);
        const double ww = b(27) - lw * a(158) * a(21);
        return {irr,
                lw,
                ww,
                a(159) * a(160) * a(161) * a(37) * a(36) * ww * b(40),
                a(160) * a(37) * ww,
                -a(159) * a(160) * a(161) * a(37) * a(36) * b(40) * b(40) - (1.0 - a(37)) * a(160) * b(40)};
    }
    // s00420
    double s00420() const {
        const auto [U5, U4, U6, U1, U2, U3] = water_terms();
        const double p_QWATGRDgl = (((U1 - U2 + (-U1 + U2) * U3 * a(162)) * v(59) + (U4 * A * a(158) - I) * v(39) +
                                     (U4 * A * a(158) * a(25) - I * a(25)) * v(38) +
                                     (U5 * a(19) + U4 * (A * b(26) - A * a(25)) * a(158) * a(19)) * v(43)) *
                                        (a(159) * a(161) * a(36) * b(40) - 1.0) * a(163) +
                                    U3 * v(59)) *
                                   a(162);
        return p_QWATGRDgl;
    }
    // s00421
    double s00421() const {
        const auto [U3, U4, U5, U1, U2, U6] = water_terms();
        const double p_QWATSRFgl =
            (-a(160) * a(37) * b(40) * v(41) -
             (((-U1 + U2) *
                   (-a(159) * a(160) * a(161) * a(37) * a(36) * b(40) * b(40) - (1.0 - a(37)) * a(160) * b(40)) *
                   a(162) +
               U1 - U2) *
                  v(59) +
              (U3 * a(19) + U4 * (A * b(26) - A * a(25)) * a(158) * a(19)) * v(43) + (U4 * A * a(158) - I) * v(39) +
              (U4 * A * a(158) * a(25) - I * a(25)) * v(38)) *
                 a(163) +
             a(160) * a(37) * b(40) * v(59)) *
            a(161);
        return p_QWATSRFgl;
    }
    // s00418
    double s00418() const {
        const double U4 = I * a(25) - I * b(26);
        const double U1 = U4 * a(20) - b(27) + I * b(26);
        const double U3 = A * b(26) - A * a(25);
        const double U9 = a(158) * a(159) * a(160) * a(161) * a(37) * a(36) * a(21) * a(20) * (a(25) - b(26)) * b(40);
        const double U10 = a(158) * a(160) * a(37) * a(21) * a(20) * (a(25) - b(26));
        const double U6 = U9 - U10;
        const double U2 = U6 * (a(159) * a(161) * a(36) * b(40) - 1.0) * a(162) +
                          a(158) * a(159) * a(161) * a(36) * a(21) * a(20) * (a(25) - b(26));
        const double U5 = -a(159) * a(160) * a(161) * a(37) * a(36) * b(40) * b(40) - (1.0 - a(37)) * a(160) * b(40);
        const double U11 = b(27) - U1 * a(158) * a(21);
        const double U7 = a(159) * a(160) * a(161) * a(37) * a(36) * U11 * b(40);
        const double U8 = a(160) * a(37) * U11;
        const double p_QLANDgl =
            -((A * a(158) * a(20) * (a(25) - b(26)) - 1.0 + (U1 * A * a(158) - I) * U2 * a(163)) * v(39) +
              ((U1 * A * a(158) * a(25) - I * a(25)) * U2 * a(163) + A * a(158) * a(20) * a(25) * (a(25) - b(26)) -
               a(25)) *
                  v(38) +
              ((U1 * U3 * a(158) * a(19) + U4 * a(19)) * U2 * a(163) + b(26) + a(19) * (a(25) - b(26)) +
               U3 * a(158) * a(19) * a(20) * (a(25) - b(26))) *
                  v(43) +
              (U5 * U6 * a(162) + U2 * (U7 - U8 + (-U7 + U8) * U5 * a(162)) * a(163) - U9 + U10) * v(59));
        return p_QLANDgl;
    }
    // the terms of s00417 at (g, l)
    land_terms land() const {
        land_terms t;
        t.u[18] = b(157) * I * a(18) * a(25);
        t.u[21] = a(164) * a(16) * a(25) * a(25);
        t.u[23] = (b(177) * b(183) * b(188) * b(29) + b(179)) * qm;
        t.u[24] = (b(177) * b(182) * b(188) * b(29) + b(178)) * pm;
        t.u[25] = a(158) * a(160) * a(37) * a(21) * a(20) * (a(25) - b(26));
        t.u[28] = a(158) * a(159) * a(160) * a(161) * a(37) * a(36) * a(21) * a(20) * (a(25) - b(26)) * b(40);
        t.u[31] = A * a(158) * a(20) * (a(25) - b(26));
        t.u[40] = A * a(158) * a(20) * a(25) * (a(25) - b(26));
        t.u[42] = a(19) * (a(25) - b(26));
        t.u[56] = -a(159) * a(160) * a(161) * a(37) * a(36) * b(40) * b(40) - (1.0 - a(37)) * a(160) * b(40);
        t.u[57] = t.u[28] - t.u[25];
        t.u[27] = t.u[56] * t.u[57] * a(162);
        t.u[59] = a(158) * a(159) * a(161) * a(36) * a(21) * a(20) * (a(25) - b(26));
        t.u[64] = A * b(26) - A * a(25);
        t.u[43] = t.u[64] * a(158) * a(19) * a(20) * (a(25) - b(26));
        t.u[68] = a(159) * a(161) * a(36) * b(40) - 1.0;
        t.u[60] = t.u[57] * t.u[68] * a(162);
        t.u[30] = t.u[59] + t.u[60];
        t.u[47] = t.u[60] + t.u[59];
        t.u[70] = b(157) * I * a(18) * b(26);
        t.u[69] = t.u[70] - t.u[18];
        t.u[52] = b(157) * a(18) * b(27) + t.u[69] * a(20) - t.u[70];
        t.u[19] = A * t.u[52] * a(158) * a(25);
        t.u[33] = t.u[52] * a(158) * a(159) * a(160) * a(161) * a(37) * a(36) * a(21) * b(40);
        t.u[36] = t.u[52] * a(158) * a(160) * a(37) * a(21);
        t.u[54] = t.u[69] * a(19);
        t.u[55] = t.u[64] * t.u[52] * a(158) * a(19);
        t.u[61] = t.u[33] - t.u[36];
        t.u[32] = t.u[61] * t.u[56] * a(162);
        t.u[45] = t.u[52] * a(158) * a(159) * a(161) * a(36) * a(21) - a(17) + t.u[61] * t.u[68] * a(162);
        t.u[71] = I * a(25) - I * b(26);
        t.u[58] = t.u[71] * a(20) - b(27) + I * b(26);
        t.u[29] = t.u[58] * A * a(158) - I;
        t.u[2] = t.u[29] * t.u[30] * a(163) + t.u[31] - 1.0;
        t.u[38] = t.u[2] * a(24);
        t.u[50] = t.u[29] * t.u[47] * a(163) + t.u[31] - 1.0;
        t.u[51] = t.u[58] * A * a(158) * a(25) - I * a(25);
        t.u[17] = t.u[40] - a(25) + t.u[51] * t.u[47] * a(163);
        t.u[20] = t.u[51] * t.u[45] * a(163);
        t.u[39] = t.u[51] * t.u[30] * a(163);
        t.u[5] = t.u[39] + t.u[40] - a(25);
        t.u[11] = t.u[40] - a(25) + t.u[39];
        t.u[63] = t.u[58] * t.u[64] * a(158) * a(19) + t.u[71] * a(19);
        t.u[41] = t.u[63] * t.u[30] * a(163);
        t.u[6] = 1.0 - t.u[41] - b(26) - t.u[42] - t.u[43];
        t.u[37] = t.u[2] * t.u[6] * a(165) * a(24);
        t.u[4] = t.u[37] + t.u[38];
        t.u[10] = t.u[38] + t.u[37];
        t.u[49] = t.u[63] * t.u[47] * a(163);
        t.u[14] = 1.0 - t.u[49] - b(26) - t.u[42] - t.u[43];
        t.u[15] = t.u[50] * t.u[14] * a(165) * a(24) + t.u[50] * a(24);
        t.u[53] = t.u[63] * t.u[45] * a(163);
        t.u[22] = t.u[53] + (t.u[49] + b(26) + t.u[42] + t.u[43]) * a(15) + t.u[54] + t.u[55];
        t.u[62] = (t.u[41] + b(26) + t.u[42] + t.u[43]) * a(15);
        t.u[34] = t.u[62] + t.u[53] + t.u[54] + t.u[55];
        t.u[7] = t.u[21] - t.u[34] * t.u[5] * a(165) + t.u[5] * a(15) + t.u[18] - a(16) * a(25) + t.u[19] + t.u[20];
        t.u[46] = t.u[55] + t.u[62] + t.u[53] + t.u[54];
        t.u[12] = t.u[18] + t.u[11] * a(15) - a(16) * a(25) + t.u[19] + t.u[20] + t.u[21] - t.u[46] * t.u[11] * a(165);
        t.u[72] = b(27) - t.u[58] * a(158) * a(21);
        t.u[66] = a(159) * a(160) * a(161) * a(37) * a(36) * t.u[72] * b(40);
        t.u[67] = a(160) * a(37) * t.u[72];
        t.u[65] = (-t.u[66] + t.u[67]) * t.u[56] * a(162);
        t.u[44] = t.u[65] + t.u[66] - t.u[67];
        t.u[8] = t.u[27] + t.u[44] * t.u[30] * a(163) - t.u[28] + t.u[25];
        t.u[9] = t.u[44] * t.u[45] * a(163) + t.u[8] * a(15) - t.u[8] * t.u[46] * a(165) + t.u[32] - t.u[33] + t.u[36];
        t.e2 = t.u[8] * a(165) * a(23) + t.u[2] * t.u[9] * a(165) * a(170) * a(23) +
               (t.u[10] * t.u[9] * a(170) +
                t.u[9] * (t.u[6] * t.u[11] * a(165) * a(24) + t.u[11] * a(24) + t.u[10] * t.u[12] * a(170)) * a(170) *
                    a(175) +
                t.u[8] * t.u[6] * a(165) * a(24) + t.u[8] * a(24)) *
                   b(177) * b(188) * b(29) +
               (t.u[2] * t.u[12] * a(165) * a(170) * a(23) + t.u[11] * a(165) * a(23)) * t.u[9] * a(170) * a(175);
        t.u[48] = t.u[66] - t.u[67] + t.u[65];
        t.u[13] = t.u[27] + t.u[47] * t.u[48] * a(163) - t.u[28] + t.u[25];
        t.u[26] = t.u[30] * t.u[48] * a(163);
        t.u[1] = t.u[27] + t.u[26] - t.u[28] + t.u[25];
        t.u[35] = t.u[45] * t.u[48] * a(163);
        t.u[3] = t.u[32] - t.u[33] + t.u[1] * a(15) - t.u[34] * t.u[1] * a(165) + t.u[35] + t.u[36];
        t.e1 =
            t.u[1] * a(165) * a(23) + t.u[2] * t.u[3] * a(165) * a(170) * a(23) +
            (t.u[4] * t.u[3] * a(170) +
             (t.u[5] * a(24) + t.u[5] * t.u[6] * a(165) * a(24) + t.u[4] * t.u[7] * a(170)) * t.u[3] * a(170) * a(175) +
             t.u[1] * t.u[6] * a(165) * a(24) + t.u[1] * a(24)) *
                b(177) * b(188) * b(29) +
            (t.u[2] * t.u[7] * a(165) * a(170) * a(23) + t.u[5] * a(165) * a(23)) * t.u[3] * a(170) * a(175);
        t.u[16] = t.u[13] * a(15) - t.u[22] * t.u[13] * a(165) + t.u[35] + t.u[32] - t.u[33] + t.u[36];
        t.e3 = t.u[13] * a(24) + t.u[13] * t.u[14] * a(165) * a(24) + t.u[15] * t.u[16] * a(170) +
               (t.u[15] *
                    (t.u[17] * a(15) + t.u[18] - a(16) * a(25) + t.u[19] + t.u[20] + t.u[21] -
                     t.u[22] * t.u[17] * a(165)) *
                    a(170) +
                t.u[17] * a(24) + t.u[14] * t.u[17] * a(165) * a(24)) *
                   t.u[16] * a(170) * a(175);
        return t;
    }
    // p_PLANDgl at (g, l) from the sums S1, S2, S3 of its cell
    double s00417(double S1, double S2, double S3) const {
        const land_terms t = land();
        return (-t.u[2] * v(39) - t.u[5] * v(38) - (t.u[23] + t.u[24] + S1) * b(189) * b(28) -
                (b(180) * b(189) * (S2 + t.u[24] + t.u[23]) * b(29) + S3 + b(182) * b(29) * pm + b(183) * b(29) * qm) *
                    b(188) -
                (t.u[25] + t.u[26] + t.u[27] - t.u[28]) * v(59)) *
               a(165);
    }

private:
    const std::map<int, std::vector<float>>& vars_;
    int g_, l_;

public:
    double I, A, pm = 0.0, qm = 0.0;
};

class BacksolveGroup : public group5678_test::Group5678Fixture {
protected:
    void SetUp() override {
        Group5678Fixture::SetUp();
        sizes({{9, 1}});  // subset 4, the fixed land type, has one element
        bctx.axtun = ctx.axtun;
    }

    // A value in [lo, hi) from a fixed sequence.
    float next(float lo, float hi) {
        seed = seed * 1103515245U + 12345U;
        return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFFU) / 65536.0F;
    }

    // Every coefficient in [0.5, 1.5), the mapping kMap (repeated over
    // `cells` grid cells, the size of set 6), s_QWATGRDgl, p_PCROPm and
    // p_QCROPm in [-1, 1) (or zero), every backsolved variable 7.
    void fill(bool zero_variables = false, int cells = kCells) {
        sizes({{6, cells}});
        for (int csno : kCoefficients) {
            std::vector<float> v(count(csno));
            for (float& x : v) x = next(0.5F, 1.5F);
            give(csno, v);
        }
        std::vector<std::int32_t> map;
        for (int g = 0; g < cells; ++g) map.push_back(kMap[static_cast<std::size_t>(g) % kMap.size()]);
        give_integers(41, map);
        for (int vcno : {59, 63, 64}) {
            std::vector<float> v(vcno == 59 ? cells * kLand : 2);
            for (float& x : v) x = zero_variables ? 0.0F : next(-1.0F, 1.0F);
            give_variable(vcno, v);
        }
        for (int vcno : kBacksolved)
            give_variable(vcno, std::vector<float>(vcno >= 124 && vcno <= 129 ? cells : cells * kLand, 7.0F));
    }

    Outcome run_group() {
        return run([&] {
            std::string errmes;
            model::brantel::m00018(bctx, errmes);
        });
    }

    // The group run with its arithmetic problems warned of, not fatal, and
    // an echo line written before each backsolve.
    Outcome run_group_warning() {
        base::zvbas1_variables.arithmeticproblemfatal = false;
        memory::jwinc1.echo1 = true;
        base::reset_ieee();
        const Outcome o = run_group();
        base::reset_ieee();
        memory::jwinc1.echo1 = false;
        return o;
    }

    // Coefficient csno at (g) or (g, l), as a double.
    static double c(int csno, int g, int l = 0) { return coef(csno, g, l); }

    std::uint32_t seed = 12345U;
    model::backsolve_group_context bctx;
};

// got[k] against want[k] to single-precision rounding of the array's largest
// magnitude (the expressions cancel, so the value alone is no scale).
void expect_close(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    double scale = 1.0;
    for (std::size_t k = 0; k < got.size(); ++k) scale = std::max({scale, std::fabs(got[k]), std::fabs(want[k])});
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k], want[k], 1e-5 * scale) << what << ", component " << k + 1;
    }
}

std::vector<double> widen(const std::vector<float>& v) { return std::vector<double>(v.begin(), v.end()); }

// At element l* of a variable over set 6 and set 7, for every g.
std::vector<double> at_fixed(const std::vector<float>& v) {
    std::vector<double> out;
    for (int g = 1; g <= kCells; ++g) out.push_back(v[static_cast<std::size_t>(g - 1 + (kFixed - 1) * kCells)]);
    return out;
}

// The identities between the condensed and the eliminated variables that
// the group stored, on the fixture's kCells cells.
void expect_identities() {
    // Rows 4 and 7, rows 5 and 8: one expression each.
    EXPECT_EQ(variable(128), variable(125));
    EXPECT_EQ(variable(127), variable(124));
    // Rows 1 and 2 repeat the later land and labour quantities.
    expect_close(widen(variable(142)), widen(variable(37)), "p_zQLANDgl against p_QLANDgl");
    expect_close(widen(variable(143)), widen(variable(45)), "p_zQLABORgl against p_QNLANDgl");

    // Psrf = p_QWATSRFgl(l*) + kappaS s(l*), Pgrd = p_QWATGRDgl(l*) + kappaG s(l*), with
    // kappaS = -C160 GinSG c40 C161 and kappaG = C162 (C159 C160 C161 GinSG SinSG c40^2 + (1 - GinSG) C160 c40).
    const auto c = [](int csno, int g, int l = 0) { return coef(csno, g, l); };
    const std::vector<double> srf = at_fixed(variable(40)), grd = at_fixed(variable(41)), s = at_fixed(variable(59));
    std::vector<double> want_srf, want_grd, want_sgw, want_sgw_vir;
    const std::vector<double> psrf = widen(variable(125)), pgrd = widen(variable(124));
    for (int g = 1; g <= kCells; ++g) {
        const int l = kFixed;
        const double kappa_s = -c(160, g, l) * c(37, g, l) * c(40, g) * c(161, g, l);
        const double kappa_g = c(162, g, l) * (c(159, g, l) * c(160, g, l) * c(161, g, l) * c(37, g, l) * c(36, g, l) *
                                                   c(40, g) * c(40, g) +
                                               (1.0 - c(37, g, l)) * c(160, g, l) * c(40, g));
        const auto i = static_cast<std::size_t>(g - 1);
        want_srf.push_back(srf[i] + kappa_s * s[i]);
        want_grd.push_back(grd[i] + kappa_g * s[i]);
        want_sgw.push_back(-c(190, g) * (c(127, g) * psrf[i] + c(126, g) * pgrd[i]));
        want_sgw_vir.push_back(-c(191, g) * (c(130, g) * psrf[i] + c(129, g) * pgrd[i]));
    }
    expect_close(psrf, want_srf, "p_zQSRFg");
    expect_close(pgrd, want_grd, "p_zQGRDg");
    expect_close(widen(variable(126)), want_sgw, "p_zQSGWg");
    expect_close(widen(variable(129)), want_sgw_vir, "p_zQSGW_VIRg");
}

TEST_F(BacksolveGroup, IdentitiesHoldAfterOneGroupCall) {
    fill();
    const Outcome o = run_group();
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    expect_identities();
}

// With s_QWATGRDgl zero and one of p_QCROPm, p_PCROPm one, p_PCROPgl is -A or
// -B of its equation, evaluated here in double from T1 to T24.
TEST_F(BacksolveGroup, CropPriceCoefficientsAreTheModelsOwn) {
    for (int which = 0; which < 2; ++which) {
        fill(true);
        give_variable(which == 0 ? 64 : 63, {1.0F, 1.0F});
        const Outcome o = run_group();
        ASSERT_FALSE(o.stopped()) << o.message();
        std::vector<double> want;
        for (int l = 1; l <= kLand; ++l) {
            for (int g = 1; g <= kCells; ++g) {
                const std::array<double, 25> T = crop_terms(g, l);
                const auto b = [&](int n) { return c(n, g); };
                const auto a = [&](int n) { return c(n, g, l); };
                const double c50 = static_cast<double>(formula_group_test::values_of(
                    50)[static_cast<std::size_t>(kMap[static_cast<std::size_t>(g - 1)] - 1)]);
                const double A = (T[19] * T[21] - T[22] * (T[23] * T[21] + b(183) * b(29)) - 1) * a(175);
                const double B = (T[19] * T[24] - T[22] * (T[23] * T[24] + b(182) * b(29)) - c50) * a(175);
                want.push_back(which == 0 ? -A : -B);
            }
        }
        expect_close(widen(variable(38)), want, which == 0 ? "p_PCROPgl, A" : "p_PCROPgl, B");
    }
}

// p_PLANDgl at every (g, l), evaluated in double from the fixture's
// coefficients and the values the group stored.
std::vector<double> pland_in_double(const std::map<int, std::vector<float>>& vars) {
    std::vector<double> pland;
    for (int l = 1; l <= kLand; ++l) {
        for (int g = 1; g <= kCells; ++g) {
            double s1 = 0.0, s2 = 0.0, s3 = 0.0;
            for (int k = 1; k <= kLand; ++k) {
                const cell x(vars, g, k);
                const land_terms t = x.land();
                s1 += t.e1 * x.v(59);
                s2 += t.e2 * x.v(59);
                s3 += t.e3 * x.b(29) * x.v(59);
            }
            pland.push_back(cell(vars, g, l).s00417(s1, s2, s3));
        }
    }
    return pland;
}

// Rows 11 to 17 against their formulas evaluated here in double from the
// values the group stored: a term, an index or a row order that differs from
// the model's shows here (the identity test above cannot see a fault in a
// formula that a row and its condensed twin share).
TEST_F(BacksolveGroup, LandAndWaterRowsFollowTheirFormulas) {
    fill();
    const Outcome o = run_group();
    ASSERT_FALSE(o.stopped()) << o.message();
    std::map<int, std::vector<float>> vars;
    for (int vcno : {37, 38, 39, 40, 41, 43, 45, 46, 47, 59, 63, 64}) vars[vcno] = variable(vcno);
    expect_close(widen(vars[43]), pland_in_double(vars), "p_PLANDgl");

    const struct {
        int vcno;
        double (cell::*formula)() const;
        const char* name;
    } rows[] = {{37, &cell::s00418, "p_QLANDgl"},   {46, &cell::s00419, "p_PNLANDgl"},
                {41, &cell::s00420, "p_QWATGRDgl"}, {40, &cell::s00421, "p_QWATSRFgl"},
                {45, &cell::s00422, "p_QNLANDgl"},  {47, &cell::s00423, "p_QWEQPTgl"}};
    for (const auto& row : rows) {
        std::vector<double> want;
        for (int l = 1; l <= kLand; ++l) {
            for (int g = 1; g <= kCells; ++g) want.push_back((cell(vars, g, l).*row.formula)());
        }
        expect_close(widen(vars[row.vcno]), want, row.name);
    }
}

// The choices recorded for the crop backsolves. With L = -(p_PLANDgl/C00165 +
// U2*p_QCROPgl + U5*p_PCROPgl), the part of the land price that the crop
// variables do not drive: p_PCROPgl = C00175*(T18*L + Qm + c00050*Pm) and
// p_QCROPgl + c00025*p_PCROPgl = -m*L + n*p_PCROPgl with
// m = ISIRRI*C00157*SHR_WEQPTgl and n = C00164*SHR_NLANDgl*c00025.
void expect_crop_choices() {
    std::map<int, std::vector<float>> vars;
    for (int vcno : {38, 39, 43, 63, 64}) vars[vcno] = variable(vcno);
    std::vector<double> want_p, got_w, want_w;
    for (int l = 1; l <= kLand; ++l) {
        for (int g = 1; g <= kCells; ++g) {
            const cell x(vars, g, l);
            const land_terms t = x.land();
            const double P = x.v(38), Q = x.v(39);
            const double L = -(x.v(43) / x.a(165) + t.u[2] * Q + t.u[5] * P);
            const double c50 = coef(50, kMap[static_cast<std::size_t>(g - 1)]);
            want_p.push_back(x.a(175) * (crop_terms(g, l)[18] * L + x.qm + c50 * x.pm));
            got_w.push_back(Q + x.a(25) * P);
            want_w.push_back(-x.I * x.b(157) * x.a(18) * L + x.a(164) * x.a(16) * x.a(25) * P);
        }
    }
    expect_close(widen(vars[38]), want_p, "p_PCROPgl");
    expect_close(got_w, want_w, "p_QCROPgl + c00025*p_PCROPgl");
}

TEST_F(BacksolveGroup, CropBacksolvesAreTheRecordedChoices) {
    fill();
    const Outcome o = run_group();
    ASSERT_FALSE(o.stopped()) << o.message();
    expect_crop_choices();
}

TEST_F(BacksolveGroup, ZeroInputsGiveExactZeros) {
    fill(true);
    const Outcome o = run_group();
    ASSERT_FALSE(o.stopped()) << o.message();
    for (int vcno : kBacksolved) {
        for (float x : variable(vcno)) EXPECT_EQ(x, 0.0F) << "variable " << vcno;
    }
}

// A changed s_QWATGRDgl at one (g, k) moves p_PLANDgl at every k of that g only.
TEST_F(BacksolveGroup, LandPriceSumsReadEveryLandTypeOfItsCell) {
    fill();
    ASSERT_FALSE(run_group().stopped());
    const std::vector<float> before = variable(43);
    std::vector<float> s = variable(59);
    s[2 + 0 * kCells] += 0.5F;  // g = 3, k = 1
    give_variable(59, s);
    ASSERT_FALSE(run_group().stopped());
    const std::vector<float> after = variable(43);
    for (int l = 1; l <= kLand; ++l) {
        for (int g = 1; g <= kCells; ++g) {
            const auto k = static_cast<std::size_t>(g - 1 + (l - 1) * kCells);
            if (g == 3) {
                EXPECT_NE(after[k], before[k]) << g << "," << l;
            } else {
                EXPECT_EQ(after[k], before[k]) << g << "," << l;
            }
        }
    }
}

// The echo lines in order, exactly as the group writes them (no quote after
// the variable's name), and nothing without echo1.
TEST_F(BacksolveGroup, EchoLines) {
    fill();
    memory::jwinc1.echo1 = true;
    Outcome o = run_group();
    ASSERT_FALSE(o.stopped()) << o.message();
    std::vector<std::string> echoed;
    for (const std::string& line : o.lines) {
        if (line.rfind(" Backsolving", 0) == 0) echoed.push_back(line);
    }
    ASSERT_EQ(echoed.size(), 17U) << o.text();
    EXPECT_EQ(echoed[0], " Backsolving for variable 'p_zQLANDgl' using equation 'E_zQLANDgl'");
    EXPECT_EQ(echoed[8], " Backsolving for variable 'p_PCROPgl' using equation 'E_PCROPgl'");
    EXPECT_EQ(echoed[16], " Backsolving for variable 'p_QWEQPTgl' using equation 'E_QWEQPTgl'");
    memory::jwinc1.echo1 = false;
    o = run_group();
    EXPECT_TRUE(o.lines.empty()) << o.text();
}

// Set 6 empty: no component, yet every row runs its frame (the echo lines
// and a balanced call stack).
TEST_F(BacksolveGroup, EmptyCellSetStoresNothing) {
    sizes({{6, 0}});
    ok([&] {
        std::string errmes;
        model::registered_model_procedures().ssdavc(errmes);
    });
    give_integers(41, {});
    for (int vcno : {59, 63, 64})
        give_variable(vcno, vcno == 59 ? std::vector<float>{} : std::vector<float>{1.0F, 2.0F});
    for (int csno : kCoefficients) give(csno, std::vector<float>(count(csno), 1.0F));
    memory::jwinc1.echo1 = true;
    const int depth = base::callinfo_depth();
    const Outcome o = run_group();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(base::callinfo_depth(), depth);
    EXPECT_EQ(std::count_if(o.lines.begin(), o.lines.end(),
                            [](const std::string& l) { return l.rfind(" Backsolving", 0) == 0; }),
              17);
}

// A mapping value outside set 11 and an empty subset 4 stop the run as user
// errors before any backsolve writes.
TEST_F(BacksolveGroup, MappingAndSubsetChecks) {
    fill();
    give_integers(41, {2, 1, 0, 1, 1, 2});
    Outcome o = run_group();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Mapping MAPGM sends position 3 to 0, not a position of set 'MKT'");
    for (float x : variable(142)) EXPECT_EQ(x, 7.0F);

    give_integers(41, {2, 1, 3, 1, 1, 2});
    o = run_group();
    EXPECT_EQ(o.message(), "E-Mapping MAPGM sends position 3 to 3, not a position of set 'MKT'");

    give_integers(41, kMap);
    const int small = model_tables::ss.ssltsn(4);
    model_tables::st.ssz(small) = 0;
    o = run_group();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Subset 'IRR' is empty: the backsolves need its first element");
    for (float x : variable(142)) EXPECT_EQ(x, 7.0F);
}

// Each row's variable is backsolved from its equation, whose statement is the
// row's statement number.
TEST_F(BacksolveGroup, RowsAgreeWithTheModelsTables) {
    for (const formulas::backsolve_info& row : model::brantel::backsolve_rows) {
        const std::string what(row.variable);
        EXPECT_EQ(base::trim_right(model_tables::vc.vcnam(row.variable_number)), row.variable) << what;
        EXPECT_EQ(model_tables::vc.vcstat(row.variable_number), 'b') << what;
        EXPECT_EQ(model_tables::vc.vcbseq(row.variable_number), row.equation_number) << what;
        EXPECT_EQ(base::trim_right(model_tables::eq.eqnam(row.equation_number)), row.equation) << what;
        EXPECT_EQ(base::trim_right(model_tables::ig.igtp(row.statement)), "eq") << what;
        EXPECT_EQ(model_tables::ig.igtbn(row.statement), row.equation_number) << what;
    }
}

// The frame of every row: a problem left from earlier work is reported as
// before the first backsolve (not fatal here), and in a low-memory run each
// row marks its own statement done.
TEST_F(BacksolveGroup, FrameReportsEarlierProblemsAndMarksStatementsDone) {
    fill();
    auto& ig = model_tables::ig;
    for (const formulas::backsolve_info& row : model::brantel::backsolve_rows) ig.igdone(row.statement) = false;
    base::zvbas1_variables.arithmeticproblemfatal = false;
    base::kybas1.datamaniplowmem = true;
    base::reset_ieee();
    std::feraiseexcept(FE_OVERFLOW);
    const Outcome o = run_group();
    base::kybas1.datamaniplowmem = false;
    base::reset_ieee();
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_NE(o.text().find(" before calculating backsolve for variable \"p_zQLANDgl\""), std::string::npos)
        << o.text();
    for (const formulas::backsolve_info& row : model::brantel::backsolve_rows) {
        EXPECT_TRUE(ig.igdone(row.statement)) << row.variable;
    }
}

// An overflow in the first backsolve: fatal, a stop whose report names the
// backsolve and its equation; else a warning and the group goes on to its
// last row.
TEST_F(BacksolveGroup, AnOverflowIsReportedNamingTheBacksolve) {
    for (const bool fatal : {true, false}) {
        fill();
        give(25, std::vector<float>(count(25), 1e30F));
        base::zvbas1_variables.arithmeticproblemfatal = fatal;
        base::reset_ieee();
        const Outcome o = run_group();
        EXPECT_EQ(o.stopped(), fatal) << o.message();
        if (fatal) {
            EXPECT_EQ(o.message(), "E-Arithmetic error");
            EXPECT_NE(o.text().find("This occurred doing backsolve for variable \"p_zQLANDgl\""), std::string::npos)
                << o.text();
            EXPECT_NE(o.text().find("using equation \"E_zQLANDgl\""), std::string::npos) << o.text();
        } else {
            EXPECT_NE(o.text().find("%%WARNING. Have encountered the following arithmetic problem(s)"),
                      std::string::npos)
                << o.text();
        }
        EXPECT_NE(o.text().find("arithmetic overflow"), std::string::npos) << o.text();
        EXPECT_EQ(variable(47)[0] == 7.0F, fatal) << "the last row ran";
        base::reset_ieee();
    }
}


// The land and crop terms are worked out once for every call of the group:
// a second call, on other coefficients, stores the land price, the crop
// variables and the condensed variables that they give.
TEST_F(BacksolveGroup, EachGroupCallReadsTheCoefficientsItIsGiven) {
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        fill();
        const Outcome o = run_group();
        ASSERT_FALSE(o.stopped()) << o.message();
        std::map<int, std::vector<float>> vars;
        for (int vcno : {38, 39, 43, 59, 63, 64}) vars[vcno] = variable(vcno);
        expect_close(widen(vars[43]), pland_in_double(vars), "p_PLANDgl");
        expect_crop_choices();
        expect_identities();
    }
}

// The problems that the group's run listed after each backsolve's echo
// line, by the variable the line names.
std::map<std::string, std::string> problems_by_backsolve(const Outcome& o) {
    const std::string echo = " Backsolving for variable '";
    std::map<std::string, std::string> listed;
    std::string variable;
    for (const std::string& line : o.lines) {
        if (line.rfind(echo, 0) == 0) {
            variable = line.substr(echo.size(), line.find('\'', echo.size()) - echo.size());
            listed[variable];
        } else if (!variable.empty()) {
            listed[variable] += line;
        }
    }
    return listed;
}

// An overflow in the land terms alone (C00023, which only they read, at the
// largest float times the terms' factors above one) is reported by every
// backsolve whose formula reads them, each in its own warning, however many
// backsolves read the terms before it.
TEST_F(BacksolveGroup, EveryBacksolveReadingTheLandTermsReportsTheirOverflow) {
    fill();
    give(23, std::vector<float>(count(23), std::numeric_limits<float>::max()));
    const Outcome o = run_group_warning();
    ASSERT_FALSE(o.stopped()) << o.message();
    std::map<std::string, std::string> listed = problems_by_backsolve(o);
    for (const char* name : {"p_zQLANDgl", "p_zQLABORgl", "p_zQSGW_VIRg", "p_zQSRF_VIRg", "p_zQGRD_VIRg", "p_zQSGWg",
                             "p_zQSRFg", "p_zQGRDg", "p_PCROPgl", "p_QCROPgl", "p_PLANDgl"}) {
        EXPECT_NE(listed[name].find("arithmetic overflow"), std::string::npos) << name << "\n" << o.text();
    }
}

// An overflow in the land price's part at the level of the cell alone
// (C00177*C00183 past the largest float, where C00177*C00188*c00029*C00183,
// the order of the crop price's terms, is not) is reported by the
// backsolves that form that part: those that read the crop and water forms
// built on it, and p_QCROPgl and p_PLANDgl, which form it themselves; not by
// p_PCROPgl, whose coefficients are worked out on the way to the forms.
TEST_F(BacksolveGroup, EachBacksolveReportsOnlyTheOverflowOfTheTermsItReads) {
    fill();
    const struct {
        int csno;
        float value;
    } given[] = {{177, 40.0F}, {183, 1e37F}, {188, 1e-3F}, {29, 1e-3F}};
    for (const auto& c : given) give(c.csno, std::vector<float>(count(c.csno), c.value));
    const Outcome o = run_group_warning();
    ASSERT_FALSE(o.stopped()) << o.message();
    std::map<std::string, std::string> listed = problems_by_backsolve(o);
    for (const char* name : {"p_zQLANDgl", "p_zQLABORgl", "p_zQSGW_VIRg", "p_zQSRF_VIRg", "p_zQGRD_VIRg", "p_zQSGWg",
                             "p_zQSRFg", "p_zQGRDg", "p_QCROPgl", "p_PLANDgl"}) {
        EXPECT_NE(listed[name].find("arithmetic overflow"), std::string::npos) << name << "\n" << o.text();
    }
    ASSERT_EQ(listed.count("p_PCROPgl"), 1U) << o.text();
    EXPECT_EQ(listed["p_PCROPgl"].find("arithmetic"), std::string::npos) << o.text();
}

// The OpenMP thread count as it was before, again when the test ends.
struct thread_count_kept {
    int before = omp_get_max_threads();
    ~thread_count_kept() { omp_set_num_threads(before); }
};

// The group on 600 grid cells, its loops cut into blocks on the threads:
// every bit that it stores and every line that it writes are those of one
// thread, for 3 and 8 threads as well, also when only the last cells, which
// a thread other than the first works, overflow: in the land terms alone
// (C00023), in them and in the land and water formulas (c00025), or in
// the price of non-land inputs as well (C00164).
TEST_F(BacksolveGroup, ThreadsStoreAndReportWhatOneThreadDoes) {
    constexpr int cells = 600;
    struct overflow_case {
        const char* what;
        int csno;  // 0: none
    };
    const overflow_case cases[] = {{"no overflow", 0}, {"C00023", 23}, {"c00025", 25}, {"C00164", 164}};
    const thread_count_kept kept;
    base::zvbas1_variables.arithmeticproblemfatal = false;
    memory::jwinc1.echo1 = true;
    for (const overflow_case& c : cases) {
        std::vector<std::uint32_t> first_bits;
        std::string first_text;
        for (const int threads : {1, 3, 8}) {
            omp_set_num_threads(threads);
            seed = 12345U;
            fill(false, cells);
            if (c.csno != 0) {
                std::vector<float> v = formula_group_test::values_of(c.csno);
                // The last three cells, of every land type where there is one.
                const std::size_t per_type = v.size() > static_cast<std::size_t>(cells) ? kLand : 1;
                for (std::size_t l = 0; l < per_type; ++l) {
                    for (int g = cells - 3; g < cells; ++g) {
                        v[static_cast<std::size_t>(g) + l * cells] = std::numeric_limits<float>::max();
                    }
                }
                give(c.csno, v);
            }
            base::reset_ieee();
            base::zvbas1_variables.numberarithmeticproblemsfound = 0;  // every warning written
            const Outcome o = run_group();
            base::reset_ieee();
            ASSERT_FALSE(o.stopped()) << c.what << ", " << threads << " threads: " << o.message();
            std::vector<std::uint32_t> bits;
            for (int vcno : kBacksolved) {
                for (const float x : variable(vcno)) bits.push_back(std::bit_cast<std::uint32_t>(x));
            }
            if (threads == 1) {
                first_bits = bits;
                first_text = o.text();
                EXPECT_EQ(o.text().find("arithmetic overflow") != std::string::npos, c.csno != 0)
                    << c.what << "\n" << o.text();
            } else {
                EXPECT_TRUE(bits == first_bits) << c.what << ", " << threads << " threads: other values";
                EXPECT_EQ(o.text(), first_text) << c.what << ", " << threads << " threads";
            }
        }
    }
    memory::jwinc1.echo1 = false;
}

// A coefficient that the model's tables give other sets than the backsolves
// read it over (c00025 over the regions, 3 of them, in place of the 600
// grid cells) stops the run as a program error before any backsolve
// writes, once, on several threads as on one.
TEST_F(BacksolveGroup, ACoefficientOverOtherSetsStopsBeforeAnyLoop) {
    constexpr int cells = 600;
    const thread_count_kept kept;
    const std::int32_t first_set = model_tables::cs.csstnp(25);
    const std::int32_t set_before = model_tables::cs.csstn(first_set);
    for (const int threads : {1, 8}) {
        omp_set_num_threads(threads);
        model_tables::cs.csstn(first_set) = set_before;
        fill(false, cells);
        model_tables::cs.csstn(first_set) = 1;
        give(25, std::vector<float>(count(25), 1.0F));
        const Outcome o = run_group();
        model_tables::cs.csstn(first_set) = set_before;
        ASSERT_TRUE(o.stopped()) << threads << " threads";
        EXPECT_EQ(o.exit_code(), 4) << threads << " threads";
        EXPECT_EQ(o.message().rfind("E-Index ", 0), 0U) << o.message();
        EXPECT_NE(o.message().find("outside 1 to 3"), std::string::npos) << o.message();
        std::size_t reports = 0;
        for (std::size_t at = o.text().find("E-Index "); at != std::string::npos; at = o.text().find("E-Index ", at + 1)) {
            ++reports;
        }
        EXPECT_EQ(reports, 1U) << threads << " threads\n" << o.text();
        for (float x : variable(142)) ASSERT_EQ(x, 7.0F) << threads << " threads";
    }
}

}  // namespace backsolve_group_test
