// Every line the program takes from the user passes through zvinc2: from the
// terminal (standard input), from a Stored-input file that replays earlier
// answers, or from a text file the caller has opened. Terminal and
// Stored-input lines are screened for control characters, echoed, stored when
// inputs are being stored on a file, and stripped of their comment.
//
// Stored-input file format (for the whole system): one answer per line, in
// the order of the questions; at most 512 characters are read and at most 500
// may stand before the comment; the comment rule of the Command file applies
// (a line beginning "!" is skipped, "!!" stands for "!"); tabulation
// characters count as blanks; no other control character is allowed, except a
// Control-Z as the last non-blank character of a line, after which only blank
// lines may follow. Lines may end in LF or CRLF. A blank line is an empty
// answer. The file on which inputs are stored receives every line as read
// (after screening, without trailing blanks, comment included), so it is
// itself a valid Stored-input file for the same dialogue.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace input {

// One line: readun 0 for a terminal read (terminal or Stored-input file),
// else the unit of an open text file. chstr receives the line without its
// comment (cut or blank-padded to chstr's size; whole when chstr is empty).
// doneok is false only when a file read failed in recovery mode.
void zvinc2(int readun, std::string& chstr, bool& doneok, std::string& errmes);

// The comment rule of zvisex, in one pass over a line of any length: text
// receives the line up to its comment ("!" not followed by "!"), each "!!"
// standing for one "!".
void strip_comment(std::string_view line, std::string& text);

// Where the reading of a text file on the unit has got to, for messages about
// bad lines: "file <name>, line <n>" (n the line last read), or "unit <u>"
// when the unit has no named file.
std::string unit_line_place(int unit);

// What zvinc2 does for a text file's unit, for the readers that take many
// lines of one file: the next line that is not a comment alone, whole, into
// text without its comment. On a failed read, the message and (outside
// recovery mode, isrec false) the end of the run; false when it returns.
bool read_file_line(int readun, bool isrec, std::string& text, std::string& errmes);

// A terminal read that must succeed.
void zvincs(std::string& chstr, std::string& errmes);
// Waits for the user's answer (paging of long listings).
void zvpaus(std::string& ans, std::string& errmes);
// Ends the current prompt line (nothing to do on this platform).
void zvcpmt(std::string& errmes);

// Line counts and remembered Control-Z of the two user sources (slot 1 the
// terminal, slot 2 the Stored-input file), selected by the Stored-input state
// issti ('n' or otherwise). Actions "b", "s", "i", "?", "L".
void zvstil(std::string_view action, char issti, std::string& errch, int& errlno, int& errcno, int& curlno,
            std::string& errmes);

// The stream terminal reads come from; nullptr restores standard input.
void set_terminal_input(std::istream* in);

// Registers the answer readers with the file layer (its prompting openers ask
// through them).
void register_terminal_reader_with_files();

// Puts the line counts and the terminal stream back to their start.
void reset_terminal_lines();

}  // namespace input
