// The Brantel model's backsolve group m00018 and its seventeen backsolves:
// each routine computes every component of one variable that condensation
// eliminated, from the step's values of the variables that stayed in the
// system and of the variables backsolved before it in the group.
#pragma once

#include <cstdint>
#include <string>

#include "formulas/backsolve_statements.h"
#include "model/backsolve_groups.h"

namespace model::brantel {

void s00407();
void s00408();
void s00409();
void s00410();
void s00411();
void s00412();
void s00413();
void s00414();
void s00415();
void s00416();
void s00417();
void s00418();
void s00419();
void s00420();
void s00421();
void s00422();
void s00423();

// The seventeen rows in the order in which m00018 runs them.
extern const formulas::backsolve_info backsolve_rows[17];

// Before any backsolve runs: every value of c00041 lies in set 11 and subset
// 4 has an element (when set 6 has one), else a user error naming them.
void check_backsolve_inputs(std::string& errmes);

void m00018(backsolve_group_context& ctx, std::string& errmes);

}  // namespace model::brantel
