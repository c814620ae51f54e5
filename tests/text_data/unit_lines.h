// Test helper of the text writers: the lines that one unit received in a
// captured run.
#pragma once

#include <string>
#include <vector>

#include "tests/base/run_capture.h"

namespace text_data_test {

inline std::vector<std::string> lines_of_unit(const run_capture::Captured& c, int unit) {
    std::vector<std::string> out;
    for (const auto& [u, line] : c.units) {
        if (u == unit) out.push_back(line);
    }
    return out;
}

}  // namespace text_data_test
