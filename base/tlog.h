// The temporary LOG file and elapsed times.
//
// Start-up opens a temporary LOG file (zvtlog) and routes all output to the
// terminal and to it. When the real LOG file is opened, zvplog copies the
// temporary file into it and deletes it; when no LOG file is wanted, zvtlg
// deletes it (or keeps it on request) and switches the LOG off.
//
// A temporary LOG file is kept, never deleted, once a message has named it to
// the user (the user was sent to read it), and when the run ends with an
// error before its LOG was settled (the file then holds the run's only record
// of the error). At every other end a pending temporary LOG file is deleted.
//
// Time stamps are three integers: year, day number in the year and seconds in
// the day; zvrelaps writes the time elapsed since a stamp in days, hours,
// minutes and seconds.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace base {

inline constexpr std::string_view tlog_end_marker = "$$$XYXYXY$$$";
// What every temporary LOG file begins with, as zvtlog writes its header: a
// blank line, then the line that says when it was created.
inline constexpr std::string_view tlog_beginning = "\n This Zelvaro log file was created ";

void zvtlog(std::string_view prognv, std::string& errmes);
// The package's release text (relinf), which start-up registers; zvtlog
// writes it into the temporary LOG file's header.
void set_release_text_source(std::function<std::string()> source);
void zvplog(int logun, std::string& errmes);
void zvtlg(bool& tlogop, bool kptlog, std::string& errmes);
void zvlfrp(std::string& errmes);

// Whether the temporary LOG file is open and not yet copied or kept, and its unit.
bool temporary_log_pending();
int temporary_log_unit();
// Told of every file whose name a message gives the user (zviefn): when it is
// the pending temporary LOG file, that file is kept from then on.
void note_file_named(int unit);
// Whether a message has named the pending temporary LOG file to the user.
bool temporary_log_named();
// The end of the run keeps the pending temporary LOG file as the run's LOG:
// it is no longer temporary, and is closed and kept like a real LOG file.
void keep_temporary_log();
// Closes and deletes a pending temporary LOG file (the end of the run).
void discard_temporary_log();
// Forgets the temporary LOG state (tests).
void reset_tlog();

// The current stamp; on a failure the three stay -1, errmes holds the error
// and the error-return line is written.
void zvielaps(int& thisyearno, int& thisdayno, int& thissecondsno, std::string& errmes);

// Seconds from one stamp to another, counting the real length of every year
// in between; never negative.
long long elapsed_seconds(int startyear, int startday, int startseconds, int year, int day, int seconds);

void zvrelaps(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4,
              int startyearno, int startdayno, int startsecondsno, std::string& errmes);
void zvrelaps2(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4,
               int startyearno, int startdayno, int startsecondsno, std::string& elapsedmessage,
               int& lenelapsedmessage, std::string& errmes);

// The elapsed-time text for T seconds, as zvrelaps2 builds it.
std::string elapsed_text(long long total_seconds);

}  // namespace base
