// Shared by the servant routines of this folder (not part of its contract):
// the checked index of a servant's calculation, the stem of its work
// directory, and the writing and testing of signal files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace multistep {

// kmstsl as an index of the servant arrays; outside 1 to 3 the run stops
// with "E-Unexpected KMSTSL" under the routine's name.
std::size_t servant_index(std::int32_t kmstsl, std::string_view routine, std::string& errmes);

// The Solution file's short name less its last 4 characters (its suffix),
// every character outside A-Z, a-z, 0-9, ".", "_" and "-" made "@".
std::string servant_work_directory_stem(std::string_view solutionfilename, std::string& errmes);

enum class signal_write_outcome { written, not_opened };

// Writes the one line into the file `name`: first under the name with ".part"
// added, then renamed into place. A failed write stops the run under the
// routine's name when stop_on_write_error, else it counts as not opened.
signal_write_outcome write_signal_file(std::string_view routine, std::string_view unitdesc, std::string_view name,
                                       std::string_view line, std::string& errmes, bool stop_on_write_error = true);

// Whether the signal file exists (a blank name never does).
bool signal_file_exists(std::string_view name);

// The line of a master stop file for the reason: the fatal message for
// "fatal", "outrange" for "outrange"; false for any other reason.
bool master_stop_line(std::string_view stopreason, std::string_view message, std::string& line);

// Master, before it removes servant k's work directory: the servant's
// process, while there is one, is let go when it has finished (its Finished
// file goes) or told to stop, and waited for (bounded) until it has ended and
// been reaped.
void end_servant_process(std::size_t k);

// The words a servant for calculation k is started with: "-servant<k>=<dir>",
// then the master's own command-line words less those naming its Command,
// Stored-input and LOG files and those making it a master, then "-aa" and
// "-tr" when asked for and not already there.
std::vector<std::string> servant_argument_words(std::int32_t thiskmstsl, bool automaticaccuracysetcommandline,
                                                bool ludectransposesetcommandline);

}  // namespace multistep
