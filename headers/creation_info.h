// Creation information of files written by the solver: which program and
// release made the file, when, and with which compiler. In a Header Array
// file the headers XXCR (program and release), XXCD (time) and XXCP (the
// compiler code); in an unformatted file a record "CREI" followed by one
// record of 4 blanks and the three texts of 70 characters; in a formatted
// file three lines "CREI", program, release; in a print file one message.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace headers {

// Where the release text comes from: the start-up registers the program's
// release text (headers/ lies below the start-up). Without a source the
// release text is blank.
void set_creation_release_source(std::function<std::string()> source);

// ftype "header", "formatted", "unformatted" or "print" (case ignored).
void wrcref(int unit, std::string_view prognv, std::string_view ftype, std::string& errmes);
// ftype "header", "formatted" or "unformatted" (case ignored); with write the
// information is shown on outun (0: terminal and LOG file). The file is left
// rewound, or after the records read.
void rcrepw(int inun, std::string_view ftype, bool write, int outun, std::string& errmes);

}  // namespace headers
