// The answer readers that the options screens use, taken from the terminal or
// the Stored-input file by the input library.
#pragma once

#include <string>
#include <string_view>

#include "input/terminal_lines.h"
#include "input/typed_values.h"

namespace startup {

using input::zvbet;
using input::zvincs;
using input::zvinim;
using input::zvinnt;

// One answer among `choices` (a blank among them accepts an empty answer).
inline void ansck(char& answer, std::string_view choices, std::string& errmes) {
    std::string choice(1, ' ');
    input::ansck(choice, choices, errmes);
    answer = choice.empty() ? ' ' : choice[0];
}

}  // namespace startup
