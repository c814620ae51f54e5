// The start capacities of the LHS nonzero store from the Command file's
// "start with MMNZ|MMNZ1|MMNZ2 = <integer> ;" statements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input/command_file.h"

namespace startup {

// Sets stmnz, stmnz1, stmnz2 (the start values of mmnz, mmnz1, mmnz2; -1: not
// given) from the statements of the Command-file store cm, and reports them.
// caller: the program code ("ky", "jw" or "wq"); use48: the LU decomposition
// uses MA48 (else MA28); iscmdf: the run's input comes from a Command file;
// use48orig: the original MA48 routines, which do not grow the store, are in
// use; nzshm: the store shares memory (changes the wording only). Any other
// statement beginning "start with" ends the run.
void kysnz(std::string_view caller, bool use48, bool iscmdf, bool use48orig, bool nzshm, std::int32_t& stmnz,
           std::int32_t& stmnz1, std::int32_t& stmnz2, input::zvcm_module& cm, std::string& errmes);

}  // namespace startup
