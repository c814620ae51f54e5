// Header names made from numbers: the work-file and CVL headers carry a
// coefficient's number, the terminal-reads headers a READ's number, each as
// four digits with leading zeros ("0001"). A number that four digits cannot
// hold stops the run, so that no two items ever share a header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// The header name of item `number` of the kind `what` (for the message, such
// as "READ" or "Coefficient"). Stops the run, naming `routine`, when number is
// below 1 (an internal error) or above 9999 (the model has more items of that
// kind than these headers can number): "E-<what> number <n> does not fit a
// four-digit header name".
std::string numbered_header_name(std::int64_t number, std::string_view what, std::string_view routine,
                                 std::string& errmes);

}  // namespace data
