// Closing and positioning. clfile closes with "keep" or "delete", retrying,
// and turns a keep into a delete for a temporary copy; clseq is the closer that
// callers use (rewind, forget the Header Array index and flag, clfile). endseq
// positions a file at its end so that writing appends; zvrew rewinds and zvbsp
// backspaces. An errmes beginning "E" on entry means a fatal error is being
// handled: the routines then work quietly. Closing never frees the unit.
#pragma once

#include <string>
#include <string_view>

namespace files {

void clfile(int unit, std::string_view status, std::string& errmes);
void clseq(int unit, std::string_view status, std::string& errmes);
// Closes the file on the unit at a fatal stop, keeping it. A file the run was
// writing is reported first as retained and possibly incomplete, so that no
// unfinished output is left without a word; one whose written data cannot
// reach it is deleted by clfile, which says so instead.
void keep_at_stop(int unit, std::string& errmes);
// ftype: "header" (a stream file), "formatted" or "unformatted".
void endseq(int unit, std::string_view ftype, bool& endok, std::string& errmes);
void zvrew(int un, std::string& errmes);
void zvbsp(int un, int ntimes, std::string& errmes);

}  // namespace files
