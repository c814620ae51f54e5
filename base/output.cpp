#include "base/output.h"

#include <cstdio>

namespace base {

void zv_to_out_1(std::string_view /*mode*/, int /*unit_nr*/, const str& s1) {
    std::fputc(' ', stdout);
    std::fwrite(s1.chars().data(), 1, s1.chars().size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace base
