// Closing and positioning. clfile closes with "keep" or "delete", retrying,
// and turns a keep into a delete for a temporary copy; clseq is the closer that
// callers use (rewind, forget the Header Array index and flag, clfile). endseq
// positions a file at its end so that writing appends; zvrew rewinds and zvbsp
// backspaces. An errmes beginning "E" on entry means a fatal error is being
// handled: the routines then work quietly. Closing never frees the unit.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "files/output_record.h"

namespace files {

void clfile(int unit, std::string_view status, std::string& errmes);
void clseq(int unit, std::string_view status, std::string& errmes);
// Closes the file on the unit at a fatal stop, keeping it. A file the run was
// writing is reported as retained and possibly incomplete, so that no
// unfinished output is left without a word; one whose written data cannot
// reach it is deleted by clfile, which says so instead. One whose name held
// an earlier file is deleted instead, and said to be, so that the end of the
// run puts the earlier file back.
void keep_at_stop(int unit, std::string& errmes);
// The line that names a file a stop keeps although it may be unfinished.
inline constexpr std::string_view retained_message = "%%Information. Retained (possibly incomplete) file";
// Closes the file on the unit (clseq), keeping it, and then names it in one
// line of each of `messages`, as zviefn gives them: every line is said only
// once the file has been kept, so that a file whose written data cannot reach
// it, which clfile deletes with a line that says so, gets no other line.
void keep_and_name(int unit, std::initializer_list<std::string_view> messages, std::string& errmes);
// Closes the file on the unit at a fatal stop, deleting it. A result file
// that say_when_deleted_at_stop marked is named in a line that says it is
// gone (say_deleted_at_stop), so that no result of an earlier run under its
// name goes without a word; a work file goes quietly.
void delete_at_stop(int unit, std::string& errmes);
void say_when_deleted_at_stop(int unit);
// Says that the file of the name is gone, by its full name.
void say_deleted_at_stop(std::string_view name);
// Closes an unfinished result on the unit (clseq), deleting it, and says so
// by its full name (say_deleted_at_stop) once it is gone.
void delete_unfinished(int unit, std::string& errmes);
// Closes a complete output on the unit at a stop (clseq), keeping it, and
// records it among the complete outputs, so that the stop names it with them.
void keep_complete_at_stop(int unit, std::string& errmes);
// Closes an output on the unit that a stop leaves unfinished: where the name
// held an earlier file, the run's file is deleted (said as delete_unfinished
// says it) so that the end of the run puts the earlier one back; else it is
// kept and named as retained and possibly incomplete (keep_and_name).
void keep_unfinished_at_stop(int unit, std::string& errmes);
// Forgets the marks of say_when_deleted_at_stop.
void reset_closers();
// ftype: "header" (a stream file), "formatted" or "unformatted".
void endseq(int unit, std::string_view ftype, bool& endok, std::string& errmes);
void zvrew(int un, std::string& errmes);
void zvbsp(int un, int ntimes, std::string& errmes);

}  // namespace files
