// reset_input: one call that returns every module of the input library to the
// state a process starts in.

#include "input/input.h"

namespace input {

void reset_input() {
    reset_command_file();
    reset_terminal_lines();
    verbal_description.reset();
}

}  // namespace input
