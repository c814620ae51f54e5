// An internal check used by the utilities until the messages library offered
// its own: tstlei (a must not exceed b). Its namesake in base/reporters.h takes
// 4-byte values and words its stop differently, so this one stays for the
// callers that compare 64-bit sizes or whose output depends on it; new code
// should use base/reporters.h.
#pragma once

#include <string>
#include <string_view>

namespace base::interim {

// When a > b: writes "\n %% One integer with value a\b  should not have been
// greater than b.\n" in mode "t" and stops the run through error_stop
// ("TSTLEI", program error) with the message built from the 7-character code
// (such as "E 3 110"): its first character, "- TYPE:", characters 2 and 3,
// "  POSITION:" and characters 4 to 7. (base::tstlei first checks that the
// code begins "E", and its message has "--TYPE:".)
void tstlei(long long a, long long b, std::string_view code, std::string& errmes);

}  // namespace base::interim
