// Internal checks used by the utilities until the messages library offered its
// own: tstlei (a must not exceed b) and incpar (a program parameter too small).
// They write the same lines and stop the run the same way. base/reporters.h
// now holds the final versions; new code should use those, and these go once
// no file includes this header any more.
#pragma once

#include <string>
#include <string_view>

namespace base::interim {

// When a > b: writes "\n %% One integer with value a\b  should not have been
// greater than b.\n" in mode "t" and stops the run through error_stop
// ("TSTLEI", program error) with the message built from the 7-character code
// (such as "E 3 110"): its first character, "- TYPE:", characters 2 and 3,
// "  POSITION:" and characters 4 to 7.
void tstlei(long long a, long long b, std::string_view code, std::string& errmes);

// When current < needed: writes the parameter-problem lines and stops the run
// with "E-Parameter value problem".
void incpar(long long needed, long long current, std::string_view name, std::string& errmes);

// errmes receives message: cut or blank-padded to its declared length (its
// size), or the whole message when it has no length yet.
void set_errmes(std::string& errmes, std::string_view message);

}  // namespace base::interim
