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
// Closes the file on the unit at a fatal stop, deleting it. A result file
// that say_when_deleted_at_stop marked is named in a line that says it is
// gone (say_deleted_at_stop), so that no result of an earlier run under its
// name goes without a word; a work file goes quietly.
void delete_at_stop(int unit, std::string& errmes);
void say_when_deleted_at_stop(int unit);
void say_deleted_at_stop(std::string_view name);
// Forgets the marks of say_when_deleted_at_stop.
void reset_closers();
// ftype: "header" (a stream file), "formatted" or "unformatted".
void endseq(int unit, std::string_view ftype, bool& endok, std::string& errmes);
void zvrew(int un, std::string& errmes);
void zvbsp(int un, int ntimes, std::string& errmes);

}  // namespace files
