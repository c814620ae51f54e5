// The residual check of a solved right-hand side against the unscaled
// system, after the equations were scaled.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "lu/wqrsid.h"

namespace lu {

// eqf and varf are the factors the kept matrix was scaled with, by equation
// and by variable (equation order whatever the kept form). The kept entries
// are read unscaled and left unchanged; rhs is divided by eqf in place.
// Always warns.
void wqrsos(int neq, const kept_lhs& lhs, std::string_view cldesc, std::span<float> rhs,
            std::span<const float> soln, const residual_out& out, int debg10, std::span<const float> eqf,
            std::span<const float> varf, std::string& errmes, const equation_namer& name);

}  // namespace lu
