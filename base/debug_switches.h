// The run's debug switches: 400 integers, all 0 unless the Command file's
// "debug options = ... ;" statement sets them. A switch is on when its element
// is non-zero. They live here, in the lowest library, because diagnostic output
// and alternative paths throughout the solver read them.
#pragma once

#include <array>
#include <cstddef>

namespace base {

inline constexpr int mmdebg = 400;

struct kydebg_module {
    std::array<int, mmdebg> DEBG{};  // element k (1-based) is DEBG[k - 1]

    // Switch k (1-based) is on.
    bool on(int k) const { return k >= 1 && k <= mmdebg && DEBG[static_cast<size_t>(k - 1)] != 0; }
    void reset() { DEBG.fill(0); }
};

inline kydebg_module kydebg;

}  // namespace base
