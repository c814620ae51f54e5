// The arithmetic-error context of one model action (a formula, a backsolve,
// an update, a submatrix): what the arithmetic reports name when a check
// finds a problem during the action. Set by the action's frame
// (formulas/statement_frame.h) before its calculation and left in place until
// the next action sets it.
#pragma once

#include <string_view>

#include "base/arith_report.h"
#include "base/fixed_text.h"

namespace formulas {

// action and action2 are the two texts of the reports (blank-filled to 120
// characters); igno the statement number; igtp the action type ("fm", "st",
// "bs", "ud", "sm"); actno1 and actno2 the action's own numbers.
inline void set_action_context(std::string_view action, std::string_view action2, int igno, std::string_view igtp,
                               int actno1, int actno2) {
    auto& a = base::aritherror;
    a.currentaction = base::pad_to(action, 120);
    a.currentaction2 = base::pad_to(action2, 120);
    a.currentigno = igno;
    a.currentigtp = igtp;
    a.currentactno1 = actno1;
    a.currentactno2 = actno2;
}

}  // namespace formulas
