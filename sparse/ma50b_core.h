// The factorisation kernel shared by ma50b and its growing form ma50bg. The
// plain form passes no growth state and gives up with info5(1) = -3 when the
// factor arrays are too short; the growing form passes its hold arrays and the
// kernel suspends itself at the head of the column that does not fit
// (info5(1) = 11, the needed length in holdint50b(33)), to be resumed by a
// later call with longer arrays.
#pragma once

#include <span>
#include <string>

#include "sparse/ma48.h"

namespace sparse {

// What the growing form adds to the kernel's arguments.
struct ma50b_growth {
    std::span<const int> debg;      // the run's debug switches (element k at index k - 1)
    std::span<int, 34> holdint50b;  // the suspended integer state
    std::span<float, 5> holdreal50b;  // the suspended real state
    std::string& errmes;            // receives the text of a fatal error
};

// growth == nullptr: the plain kernel.
void ma50b_kernel(int m, int n, int ne, int job, std::span<const float> aa, std::span<const int> irna,
                  std::span<const int> iptra, const ma50_cntl& cntl5, const ma50_icntl& icntl5,
                  std::span<int> ip, std::span<const int> iq, int np, int lfact,
                  std::span<float> fact, std::span<int> irnf, std::span<int> iptrl,
                  std::span<int> iptru, std::span<float> w, std::span<int> iw, ma50_info& info5,
                  float& rinfo5, ma50b_growth* growth);

}  // namespace sparse
