// The real-array printer: a real array as plain lines of values on the
// terminal and LOG file (or another output unit), for the debug listings of
// the solution arrays.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace base {

// Elements start, start+jump, ... (number of them, 1-based) of a real array
// as plain lines of at most five values, each in the form 1PG15.8E2 with
// one blank between, in output mode act. Elements outside the array stop
// the run with "E-Bounds problem, SingleArray case".
void zvtoar(std::string_view act, int unit, std::span<const float> array, int start, int number, int jump,
            std::string& errmes);

}  // namespace base
