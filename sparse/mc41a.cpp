// mc41a: estimate of the 1-norm of a square matrix B by reverse communication
// (the caller applies B or B^T when asked). Its place in the protocol is kept
// in static storage, so one estimation at a time may be in progress.
#include <cmath>

#include <cblas.h>

#include "sparse/ma48.h"

namespace sparse {

namespace {

struct mc41a_state {
    int jump = 1;
    int iter = 0;
    int j = 0;
    int jlast = 0;
};
mc41a_state mc41s;

float sign_of(float v) { return std::signbit(v) ? -1.0f : 1.0f; }

}  // namespace

void mc41a_reset() { mc41s = mc41a_state{}; }

void mc41a(int n, int& kase, std::span<float> x_in, float& est, std::span<float> w_in,
           std::span<int> iw_in) {
    constexpr int itmax = 5;
    if (n < 1) {
        kase = -1;
        return;
    }
    const one_based<float> x(x_in), w(w_in);
    const one_based<int> iw(iw_in);
    auto isamax = [&] { return 1 + static_cast<int>(cblas_isamax(n, x_in.data(), 1)); };
    auto unit_vector = [&] {
        for (int i = 1; i <= n; ++i) x(i) = 0.0f;
        x(mc41s.j) = 1.0f;
        kase = 1;
        mc41s.jump = 3;
    };
    auto final_step = [&] {
        est = 0.0f;
        for (int i = 1; i <= n; ++i) est = est + std::fabs(w(i));
        float s = 1.0f;
        for (int i = 1; i <= n; ++i) {
            x(i) = s * (1.0f + static_cast<float>(i - 1) / static_cast<float>(n - 1));
            s = -s;
        }
        kase = 1;
        mc41s.jump = 5;
    };

    if (kase == 0) {
        const float altx = 1.0f / static_cast<float>(n);
        for (int i = 1; i <= n; ++i) x(i) = altx;
        kase = 1;
        mc41s.jump = 1;
        return;
    }
    switch (mc41s.jump) {
        case 2:
            // X holds B^T times the sign vector.
            mc41s.j = isamax();
            mc41s.iter = 2;
            unit_vector();
            return;
        case 3: {
            // X holds B e_j.
            for (int i = 1; i <= n; ++i) w(i) = x(i);
            bool repeated = true;
            for (int i = 1; i <= n; ++i) {
                if (static_cast<int>(sign_of(x(i))) != iw(i)) {
                    repeated = false;
                    break;
                }
            }
            if (repeated) {
                final_step();
                return;
            }
            for (int i = 1; i <= n; ++i) {
                x(i) = sign_of(x(i));
                iw(i) = static_cast<int>(x(i));
            }
            kase = 2;
            mc41s.jump = 4;
            return;
        }
        case 4:
            // X holds B^T times the new sign vector.
            mc41s.jlast = mc41s.j;
            mc41s.j = isamax();
            if (std::fabs(x(mc41s.jlast)) != std::fabs(x(mc41s.j)) && mc41s.iter < itmax) {
                ++mc41s.iter;
                unit_vector();
                return;
            }
            final_step();
            return;
        case 5: {
            // X holds B times the alternating vector.
            float sum = 0.0f;
            for (int i = 1; i <= n; ++i) sum = sum + std::fabs(x(i));
            const float temp = 2.0f * sum / static_cast<float>(3 * n);
            if (!(temp <= est)) {
                for (int i = 1; i <= n; ++i) w(i) = x(i);
                est = temp;
            }
            kase = 0;
            return;
        }
        default:
            // jump 1: X holds B times the constant vector.
            if (n == 1) {
                w(1) = x(1);
                est = std::fabs(w(1));
                kase = 0;
                return;
            }
            for (int i = 1; i <= n; ++i) {
                x(i) = sign_of(x(i));
                iw(i) = static_cast<int>(x(i));
            }
            kase = 2;
            mc41s.jump = 2;
            return;
    }
}

}  // namespace sparse
