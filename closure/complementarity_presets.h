// The closure's starting point before the closure sources run: every column
// unspecified and every count 0, and the closure of the variables that a
// model's complementarities add to it.
#pragma once

#include <span>
#include <string>

namespace closure {

// Presets the closure of the condensed system: the totcomp = sum of cvcncp
// characters of subset after the first sksset become "u" (subset holds dsset
// characters), every excmp and endcmp 0. A model with complementarities needs
// a Command file, and its variables "$del_Comp" and each complementarity's
// dummy become exogenous ("x"), its expression and bound-difference variables
// endogenous ("n"), with their counts; each such variable must be in the
// condensed system. vcnam/vcstat are the model's variables (numvc),
// cvcnam/cvcncp the condensed ones (numcvc). A failed check stops the run; in
// a closure-only simulation, where the stop returns, kycpbc returns at once
// with the E- text in errmes, having written nothing past the dsset
// characters and set no variable that was not found.
void kycpbc(int numvc, std::span<const std::string> vcnam, std::span<const char> vcstat, int numcvc,
            std::span<const std::string> cvcnam, std::span<const int> cvcncp, std::span<int> excmp,
            std::span<int> endcmp, int dsset, int sksset, std::span<char> subset, bool iscmdf, std::string& errmes);

}  // namespace closure
