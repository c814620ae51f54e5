// Message lines of the plain MA48/MA50 routines. They write to the unit numbers
// of their controls (a unit of 6 is standard output; any other positive unit
// goes through the message-output routine to that unit). The package's default
// controls switch all of them off.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace sparse {

// Writes one line to `unit` (nothing when unit <= 0).
void kernel_line(int unit, const std::string& line);

// Fortran-style fields: an integer right-aligned in w characters (asterisks
// when it does not fit), a real in Ew.d form.
std::string fi(long long v, int w);
std::string fe(float v, int w, int d);

// The pause of the kernels' debug options: waits for a line at the terminal.
// The terminal reader lies above the kernels, so the program registers it at
// start-up; a pause before then stops the run as a program error.
using debug_pause_reader = std::function<void(std::string& answer, std::string& errmes)>;
void set_debug_pause(debug_pause_reader reader);
void debug_pause(std::string& answer, std::string& errmes);

}  // namespace sparse
