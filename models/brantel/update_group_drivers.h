// The Brantel model's update groups m00019 to m00026: after the solution of
// each step they carry the model's 97 updated coefficients along with it. The
// five explicit updates of the model (all in m00019) have routines of their
// own; every other row is a levels variable, updated by its percentage
// change, or one whose change is zero.
#pragma once

#include <array>
#include <span>
#include <string>

#include "formulas/update_statements.h"
#include "model/update_groups.h"

namespace model::brantel {

// The explicit updates, in product form over sets 6 (g) and 7 (l).
void s00427(formulas::update_state& u);  // VLANDgl, line 819
void s00429(formulas::update_state& u);  // VWEQPTgl, line 822
void s00430(formulas::update_state& u);  // VNLANDgl, line 821
void s00431(formulas::update_state& u);  // VWATSRFgl, line 824
void s00432(formulas::update_state& u);  // VWATGRDgl, line 826

// The rows of update group g (19 .. 26) in the order the group runs them
// (ascending coefficient number); group 26 has none.
std::span<const formulas::update_info> update_group_rows(std::int32_t group);

void m00019(update_group_context& ctx, std::string& errmes);
void m00020(update_group_context& ctx, std::string& errmes);
void m00021(update_group_context& ctx, std::string& errmes);
void m00022(update_group_context& ctx, std::string& errmes);
void m00023(update_group_context& ctx, std::string& errmes);
void m00024(update_group_context& ctx, std::string& errmes);
void m00025(update_group_context& ctx, std::string& errmes);
void m00026(update_group_context& ctx, std::string& errmes);

}  // namespace model::brantel
