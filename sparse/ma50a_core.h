// The analysis kernel shared by ma50a and its growing form ma50ag. The plain
// form passes no growth state: it compresses a work file that runs short and
// gives up with info5(1) = -3 when that does not make room. The growing form
// passes its hold arrays and compression policy: at a shortage it compresses
// or not as the policy says and, still short, suspends itself at the
// placement that failed (info5(1) = 11, the needed length in holdint50a(57)),
// to be resumed by a later call with longer arrays.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sparse/ma48.h"

namespace sparse {

// What the growing form adds to the kernel's arguments.
struct ma50a_growth {
    std::span<const int> debg;         // the run's debug switches (element k at index k - 1)
    std::span<int, 58> holdint50a;     // the suspended integer state
    std::span<float, 11> holdreal50a;  // the suspended real state
    std::string_view compressma48a;    // "yes", "no" or "few" (blank-padded)
    bool reallocrequestedbutnotdone;   // the last suspension's room was not given
    float& cpuforcompressions;         // seconds of compressions, added to
    std::string& errmes;               // receives the text of a fatal error or the warning
};

// growth == nullptr: the plain kernel.
void ma50a_kernel(int m, int n, int ne, int la, std::span<float> a, std::span<int> irn,
                  std::span<int> jcn, std::span<int> iq, const ma50_cntl& cntl5,
                  const ma50_icntl& icntl5, std::span<int> ip, int& np, std::span<int> jfirst,
                  std::span<int> lenr, std::span<int> lastr, std::span<int> nextr,
                  std::span<int> iw, std::span<int> ifirst, std::span<int> lenc,
                  std::span<int> lastc, std::span<int> nextc, ma50_info& info5, float& rinfo5,
                  ma50a_growth* growth);

}  // namespace sparse
