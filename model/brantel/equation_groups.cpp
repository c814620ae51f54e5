// The Brantel model's equation group drivers, not built yet.
#include "model/brantel/equation_groups.h"

#include <string_view>

#include "base/reporters.h"
#include "base/termination.h"

namespace model::brantel {

namespace {

// Shared by the seven drivers below; group is the name under which the stop is reported.
void not_built(std::string_view group, std::string& errmes) {
    // errmes is filled first because error_stop takes its text from it, and the caller's string
    // holds the same message.
    base::set_errmes(errmes, "E-Brantel's equation groups (m00011 to m00017) are not built yet");
    base::error_stop(group, errmes, base::user_err_id);
}

}  // namespace

// The context parameter is unnamed because nothing reads it; each driver passes on just its own
// name and errmes.
void m00011(equation_group_context&, std::string& errmes) { not_built("M00011", errmes); }
void m00012(equation_group_context&, std::string& errmes) { not_built("M00012", errmes); }
void m00013(equation_group_context&, std::string& errmes) { not_built("M00013", errmes); }
void m00014(equation_group_context&, std::string& errmes) { not_built("M00014", errmes); }
void m00015(equation_group_context&, std::string& errmes) { not_built("M00015", errmes); }
void m00016(equation_group_context&, std::string& errmes) { not_built("M00016", errmes); }
void m00017(equation_group_context&, std::string& errmes) { not_built("M00017", errmes); }

}  // namespace model::brantel
