// The Brantel model's equation groups: the seven group drivers m00011 to
// m00017 that build the submatrices of the model's equations in the equations
// phase of a pass, in the order the run calls them.
#pragma once

#include <array>
#include <string>

#include "model/equation_groups.h"

namespace model::brantel {

void m00011(equation_group_context& ctx, std::string& errmes);
void m00012(equation_group_context& ctx, std::string& errmes);
void m00013(equation_group_context& ctx, std::string& errmes);
void m00014(equation_group_context& ctx, std::string& errmes);
void m00015(equation_group_context& ctx, std::string& errmes);
void m00016(equation_group_context& ctx, std::string& errmes);
void m00017(equation_group_context& ctx, std::string& errmes);

using equation_group_driver = void (*)(equation_group_context&, std::string&);
inline constexpr std::array<equation_group_driver, 7> equation_group_drivers{m00011, m00012, m00013, m00014,
                                                                             m00015, m00016, m00017};

}  // namespace model::brantel
