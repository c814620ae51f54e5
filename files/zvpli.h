// zvpli: a list of whole numbers from a text such as "2,4,6" (the command-line
// step numbers and the driver's other list words).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace files {

// Arguments:
//   inputstring   in   the text; at most 128 characters up to its last non-blank
//   values        out  the numbers; its size is the capacity maxnumvalues
//   numvalues     out  pieces taken, a last piece that is not a number included
//   doneok        out  every piece was a whole number and the text ended after it
//   errmes        work message text
// A text that is not a clean list returns doneok false; a text over 128
// characters or a list longer than values stops the run (program error).
void zvpli(std::string_view inputstring, std::span<std::int32_t> values, int& numvalues, bool& doneok,
           std::string& errmes);

}  // namespace files
