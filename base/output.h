// The one path by which every routine writes a message: to the terminal, the
// LOG file, a given unit, or several of them, as the output mode says.
#pragma once

#include <string_view>

#include "base/str.h"

namespace base {

// mode: only its first character counts ("t", "b", "f", "u"); unit_nr 0 = none.
void zv_to_out_1(std::string_view mode, int unit_nr, const str& s1);

// zv_to_out_2 ... zv_to_out_15: the pieces joined in order, then written as one
// message by zv_to_out_1.
template <class... Pieces>
void zv_to_out_n(std::string_view mode, int unit_nr, const Pieces&... pieces) {
    std::string joined;
    (joined.append(str(pieces).chars()), ...);
    zv_to_out_1(mode, unit_nr, str(joined));
}

}  // namespace base
