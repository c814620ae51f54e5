// The toy model's homogeneous variant (models/toy/toy_homo.desc): the toy
// model with Y = 3 X in place of Y = X^2, so that every equation is
// homogeneous, and with X, Y, Z and T declared as values. Its program
// `toy_homo` lets the tests check homogeneity end to end. The statement
// numbers are the toy's, so the toy's routines are reused where the variant
// computes the same thing.
#pragma once

#include <memory>

#include "formulas/statements.h"
#include "model/model_procedures.h"

namespace model::toy_homo {

// Y(c) = 3 X(c), in single precision.
void s00001(formulas::formula_state& f);

std::unique_ptr<model_procedures> make_toy_homo_model();

}  // namespace model::toy_homo
