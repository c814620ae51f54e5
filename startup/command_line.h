// The command line: the process's arguments collected into one line, split
// into words again (text in double quotes stays one word), the start-up keys
// -cmf, -sti, -log, -lon, -los, -in= and -out= recognised and checked, and
// every other word kept, in order and with its case, for the run driver. The
// results go to the run-wide state (base::zvbas1_variables).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace startup {

// Longest argument and longest collected line the program takes; longer ones
// are refused, never cut.
inline constexpr int command_word_length = 512;
inline constexpr int command_line_length = 1024;

// The process's arguments (without the program name), set by main.
void set_command_line_arguments(std::vector<std::string> args);
const std::vector<std::string>& command_line_arguments();

// Collects the arguments into one line: two blanks before the first, one
// blank between, an argument holding a blank in double quotes, words
// beginning "--trace" left out.
void zvcml(std::string& cmdlin, std::string& errmes);

// Reads and interprets the command line; prname is the program's short name.
void zvpcml(std::string_view prname, std::string& errmes);

// The file name with its suffix (from its last "." in the file part) replaced
// by newsuf, or newsuf appended when the file part has none. A result longer
// than a `newfn` of fixed length stops the run.
void zvcfe(std::string_view origfn, std::string_view newsuf, std::string& newfn, std::string& errmes);

// Last occurrence of desch in chstr: found and its 1-based position, or false
// and 0.
void zvfplc(std::string_view chstr, std::string_view desch, bool& found, int& pos, std::string& errmes);

}  // namespace startup
