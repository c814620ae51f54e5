// The rebuild of model-language text from token cells (fhcndm2): a whole
// statement, a condition or one operand of an operation, walked token by token
// with fhnxt3, each token rendered as a short fragment of text, the fragments joined
// into lines of at most 75 characters that start with 5 blanks. Parentheses
// are shown as "{", "[" and "(" by depth, cycling every three levels. The
// routine returns no text: it writes the lines, by mode, to the terminal and
// LOG file ("TER"), the INF file of the extra statements ("INF"), both
// ("BOT"), or the caller's unit outun ("FIL").
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "extra_statements/compiler/token_readers.h"

namespace extra_statements {

inline constexpr int maxlln = 75;   // length of a written line
inline constexpr int maxadd = 75;   // longest fragment of text
inline constexpr int fhcndm2_dstmap = 50;  // room for mappings at first; it grows

// Shows the cells stpos..endpos of array(1..maxsiz) (unit 0: memory).
// caller: "myrax" or "kyjw"; endpos is also the last position a token may
// use. Uses, and empties on entry, the mode stack of fhstack (allocating it
// with 50 entries when it is not yet allocated). A coefficient number of 0 or
// less is named by base::aritherror.currentigtp ("as" "Assertion", "st" "Data
// dependent set"). A token it does not render is skipped with a warning and
// leaves "W-Unexpected token encountered in FHCNDM2" in errmes; everything
// else it cannot show stops the run (routine "FHCNDM2").
void fhcndm2(std::string_view caller, int unit, int maxsiz, std::span<const std::string> array, int stpos,
             int endpos, std::string_view mode, int outun, const model_names& names, std::string& errmes);

// The unit of the INF file of the extra statements (module fhunits), written
// in modes "INF" and "BOT"; 0 until the extra statements' checker sets it.
struct fhunits_module {
    int recun = 0;  // unit of the statement parsers' token cells (0: memory)
    int infun = 0;  // the INF file
    int eltun = 0;  // the model compiler's element-name file
    void reset() { *this = fhunits_module{}; }
};
inline fhunits_module fhunits;

}  // namespace extra_statements
