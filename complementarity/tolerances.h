// The tolerances of the complementarities: how near its bound a
// complementarity variable, and how near zero its expression, must be for a
// state to hold. They come from the Command file's "complementarity
// tolerance", "expression_tolerance" and "variable_tolerance" statements,
// model-wide or for one named complementarity.
#pragma once

#include <string>

namespace complementarity {

// The tolerance used for every complementarity that no statement sets.
inline constexpr float dfexptol = 2.0E-5F;  // expression
inline constexpr float dfbndtol = 2.0E-5F;  // variable

// Fills memory::jwcomp.cpeactol and cpbactol for complementarities 1..numcp
// from the tolerance statements of the stored Command file (input::zvcm),
// taking (marking used) every one of them; a named setting wins over a
// model-wide one. Without a Command file (iscmdf false) every tolerance is the
// default. A value that is no real, an unknown name or a second setting of the
// same tolerance ends the run as a user error after showing the statement.
// Called once the complementarity tables are read, when numcp > 0.
void kycpbt(bool iscmdf, std::string& errmes);

}  // namespace complementarity
