// Reports about the file behind a unit: the message with the file's full name
// (zviefn), the report-file line (zvfnrp), the question whether to try another
// name after a failed opening (zvdfnm), and the unit reports of I/O errors:
// whether a file is connected (zvflatun), the unit's description and file
// (zvtun) and the run-time library's message of the last failure (zvtios).
#pragma once

#include <string>
#include <string_view>

namespace files {

// outun 0: terminal and LOG file; otherwise that unit, each line beginning "!".
void zviefn(int outun, int filun, std::string_view mes, std::string& errmes);
// The lines of zviefn for a file known by its full name, which need not be
// open any more; fatal as for an errmes beginning "E" there.
void report_file_name(int outun, std::string_view full_name, std::string_view mes, bool fatal);
void zvfnrp(std::string_view fldesc, int flunit, std::string& errmes);
void zvdfnm(bool& tryag, std::string& errmes);

// typeerroriffail: "fatal" (a user error) or another word (an internal error).
void zvflatun(int unit, bool erroriffail, std::string_view typeerroriffail, bool& isfileattached,
              std::string& errmes);
void zvtun(int unit);
void zvtios(int iostat);

}  // namespace files
