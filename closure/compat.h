// Whether the variable list recorded on an earlier Environment, Solution or LU
// file is the current model's: the same number of variables and, position by
// position, the same names (letter case and trailing blanks ignored) and
// numbers of components. The model names and versions are not compared: a file
// of another model or version with the same variable list is compatible.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace closure {

// reply "ok" (nothing printed) or "no" after a report of the first difference
// (the number of variables, else the first name, else the first length). eqssuf
// must be "current model"; any other value is an internal error. oldfil is
// used in the report only.
void compat(int nvar, std::span<const std::string> var, std::span<const int> vectle, int nvold,
            std::span<const std::string> oldvar, std::span<const int> oldvec, std::string_view eqssuf,
            std::string_view oldfil, std::string& reply, std::string& errmes);

}  // namespace closure
