// The toy model's Newton variant (models/toy/toy_newton.desc): the toy model
// with the levels of Y held in the data and updated by p_Y, and the Newton
// variable $del_Newton whose coefficient in E_Y is E_Y's error term
// EY = 100 (Y - X^2). Its program `toy_newton` lets the tests make Newton
// corrections end to end. The toy's own routines are reused where the
// variant computes the same thing; only the statement numbers differ.
#pragma once

#include <memory>
#include <string>

#include "formulas/statements.h"
#include "model/model_procedures.h"

namespace model::toy_newton {

// Numbers of the variant's tables beyond the toy's (which stand).
inline constexpr std::int32_t kEY = 6;         // coefficient EY
inline constexpr std::int32_t kDelNewton = 7;  // variable $del_Newton

// EY(c) = 100 (Y(c) - X(c) X(c)), in double, stored once.
void s00004(formulas::formula_state& f);

std::unique_ptr<model_procedures> make_toy_newton_model();

}  // namespace model::toy_newton
