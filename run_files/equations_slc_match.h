// Whether an existing Equations file and an existing SLC file were written by
// one run, checked before a run starts from them; and the run identity that
// a run writes into both files when it creates them together.
#pragma once

#include <string>
#include <string_view>

namespace run_files {

// Header of the run identity: one text of 32 hexadecimal digits, random for
// each run, written into the Equations file and the SLC file of a run that
// creates both (an Equations file in the header form). A reader that does
// not know the header passes over it.
inline constexpr std::string_view run_identity_header = "XXRI";

// Writes the run identity `identity` as header XXRI on the Header Array file
// open for writing on `unit`, without a report of the write.
void write_run_identity(int unit, std::string_view identity, std::string& errmes);

// Compares what the two files record of the run that wrote them. When either
// file carries a run identity, the two are of one run exactly when both carry
// the same identity. Files without one (written before the identity was
// written) are compared by the program, the Command file of their history
// and the time of creation, and what a file does not record is not compared.
// A difference stops the run as a user error that names both files. eqsun
// and bcvun hold the open Equations and SLC files, eqsfil and bcvfil their
// names.
void check_equations_and_slc_match(int eqsun, std::string_view eqsfil, int bcvun, std::string_view bcvfil,
                                   std::string& errmes);

}  // namespace run_files
