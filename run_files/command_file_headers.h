// The Command file kept in the results: its text as header CMDF of the first
// target file (the Solution file, or the CVL file of a run that does not
// simulate) and its name as header CMFN of every target (the Solution, SLC or
// CVL, UDC and AVC files that are open).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace run_files {

// Arguments:
//   targets    in   units of the open target files; targets[0] receives CMDF
//   cmdfil     in   the Command file's name
//   writetype  in   "4b" or "ha": how the text is stored; another value stores
//                   no text
//   errmes     work message text
// A Command file that cannot be read for the copy is reported on the terminal
// and LOG file and counted as a warning; the run goes on, since the results do
// not depend on it, and CMFN still names the file.
void kyondf_command_file_headers(std::span<const int> targets, std::string_view cmdfil, std::string_view writetype,
                                 std::string& errmes);

}  // namespace run_files
