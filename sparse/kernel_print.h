// Message lines of the plain MA48/MA50 routines. They write to the unit numbers
// of their controls (a unit of 6 is standard output; any other positive unit
// goes through the message-output routine to that unit). The package's default
// controls switch all of them off.
#pragma once

#include <span>
#include <string>

namespace sparse {

// Writes one line to `unit` (nothing when unit <= 0).
void kernel_line(int unit, const std::string& line);

// Fortran-style fields: an integer right-aligned in w characters (asterisks
// when it does not fit), a real in Ew.d form.
std::string fi(long long v, int w);
std::string fe(float v, int w, int d);

}  // namespace sparse
