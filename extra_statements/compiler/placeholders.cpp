// Placeholders of the model compiler's routines that the token writers reach.
#include "extra_statements/compiler/placeholders.h"

#include <span>
#include <string>
#include <string_view>

#include "base/reporters.h"
#include "base/termination.h"

namespace extra_statements {

void fhttk9(int /*unit*/, int /*dim*/, std::string_view /*dname*/, std::span<std::string> /*array*/, int /*stpos*/,
            std::string_view /*tktp*/, int /*tkint*/, std::string_view /*tkchar*/, int& /*nrec*/,
            std::string& errmes) {
    base::zvncal("FHTTK9", errmes);
    base::peret("FHTTK9");
}

}  // namespace extra_statements
