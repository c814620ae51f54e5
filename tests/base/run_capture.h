// Test helper: runs an action with the terminal and every unit captured, and
// reports what was written and how the run ended (if it did).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/non_finite.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"

namespace run_capture {

using UnitLine = std::pair<int, std::string>;

struct Captured {
    std::vector<std::string> terminal;  // lines of standard output, without line ends
    std::vector<UnitLine> units;        // records written to units, in order
    std::string errors;                 // standard error
    std::optional<base::RunEnd> end;    // set when the action ended the run
};

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline Captured capture(const std::function<void()>& action) {
    Captured out;
    base::set_unit_line_writer(
        [&out](int unit_nr, std::string_view line) { out.units.emplace_back(unit_nr, std::string(line)); });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    try {
        action();
    } catch (const base::RunEnd& end) {
        out.end = end;
    }
    out.terminal = split_lines(testing::internal::GetCapturedStdout());
    out.errors = testing::internal::GetCapturedStderr();
    base::set_unit_line_writer(nullptr);
    return out;
}

// Every module this helper's tests touch, back to its starting state.
inline void reset_run() {
    base::reset_run_switches();
    base::zvbas1_variables.reset();
    base::non_finite_reads.reset();
    base::reset_warning_counts();
    base::callinfo_reset();
    base::set_unit_line_writer(nullptr);
    base::set_unit_name_inquirer(nullptr);
}

class RunTest : public testing::Test {
protected:
    void SetUp() override { reset_run(); }
    void TearDown() override { reset_run(); }
};

}  // namespace run_capture
