// Whether an existing Equations file and an existing SLC file were written by
// one run, checked before a run starts from them.
#pragma once

#include <string>
#include <string_view>

namespace run_files {

// Compares what the two files record of the run that wrote them: the program,
// the Command file of its history and the time of creation. A difference
// stops the run as a user error that names both files; what a file does not
// record is not compared. eqsun and bcvun hold the open Equations and SLC
// files, eqsfil and bcvfil their names.
void check_equations_and_slc_match(int eqsun, std::string_view eqsfil, int bcvun, std::string_view bcvfil,
                                   std::string& errmes);

}  // namespace run_files
