// The identity headers that a new Equations or Solution file receives when it
// is opened: creation information and history, the Solution file's time
// stamp, the write type and blank count, the program's name, version and
// release, and the file's version number; and the run headers of the Solution
// file (program path, working directory, command line).
#pragma once

#include <string>
#include <string_view>

#include "run_files/solution_method.h"

namespace run_files {

// zvwpri: header XXPR on the Header Array file open on thisunit, a 2 x 1
// integer matrix: the program version (zvpvi; 1 when never set) and the
// release number from run-switch slot 14 (-1 before the start-up set it).
void zvwpri(int thisunit, std::string& errmes);

// Which file the identity headers are for.
enum class identity_file { equations, solution };

// The identity headers, in order: creation information (write type "4b": in
// the unformatted form; "ha": as headers, then the history kywhs with the
// file code "eq4" or "sl4"), for the Solution file the time stamp XXTD,
// then XXWT, XXNB (4 blanks), XXPG, XXPR and XXVN (version 1).
// Arguments:
//   unit       in   the new file, open for writing
//   which      in   Equations or Solution file
//   writetype  in   the file's write type, "ha" or "4b"
//   prognv     in   the program's identity text
//   ms         in   the solution method and step counts, for the history
//   tmdate     in   the Solution file's time stamp (40 characters; not used
//                   for the Equations file)
//   errmes     work message text
void kyondf_identity_headers(int unit, identity_file which, std::string_view writetype, std::string_view prognv,
                             const method_settings& ms, std::string_view tmdate, std::string& errmes);

// The run headers of the Solution file, PGNM, WDIR and CMDL, each one text of
// up to 2048 characters, written with the echo of Header Array writes off
// (the previous setting is restored afterwards).
void kyondf_run_headers(int unit, std::string& errmes);

}  // namespace run_files
