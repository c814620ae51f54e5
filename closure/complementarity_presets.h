// The closure's starting point before the closure sources run: every column
// unspecified and every count 0, and the runs that cannot go on because the
// model has complementarities.
#pragma once

#include <span>
#include <string>

namespace closure {

// Presets the closure of the condensed system: the totcomp = sum of cvcncp
// characters of subset after the first sksset become "u" (subset holds dsset
// characters), every excmp and endcmp 0. A model with complementarities needs
// a Command file; its complementarity variables' closure is not built yet, so
// such a model stops here. vcnam/vcstat are the model's variables (numvc),
// cvcnam/cvcncp the condensed ones (numcvc).
void kycpbc(int numvc, std::span<const std::string> vcnam, std::span<const char> vcstat, int numcvc,
            std::span<const std::string> cvcnam, std::span<const int> cvcncp, std::span<int> excmp,
            std::span<int> endcmp, int dsset, int sksset, std::span<char> subset, bool iscmdf, std::string& errmes);

}  // namespace closure
