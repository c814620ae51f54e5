// File names: the default suffix of each file kind, taking apart and changing
// suffixes, short names, full path names from a directory and a relative name,
// significant lengths, free temporary names, the Command file's root and the
// replacement of "<cmf>" by it. Names are held without trailing blanks; a
// routine that stops the run puts its "E-" message into errmes first.
#pragma once

#include <string>
#include <string_view>

namespace files {

inline constexpr int llfnam = 512;  // longest full file name
// The longest line that names a file: a full name as long as the system's
// path limit allows (4096 bytes with its terminating zero), with room for the
// text before and after it on its line. Every formatted file with a record
// length takes lines this long besides its own, so that the lines naming a
// file (its own name, the files it came from, the run that wrote it) fit
// whatever folder the files are in.
inline constexpr int name_line_length = 4096 + 128;
inline constexpr char dirsep = '/';

// Default suffix (4 characters, such as ".sl4") of a file kind's codeword;
// lsuf is 4. The codeword is compared exactly, trailing blanks ignored.
void zvsuf(std::string_view code, std::string& suffix, int& lsuf, std::string& errmes);

// Everything from the last "." of the name (blank when none), and its
// significant length, at least 1.
void zvflsf(std::string_view thisfilename, std::string& thisfilesuffix, int& lenthisfilesuffix,
            std::string& errmes);

// Removes enclosing double quotes and then the suffix (letter case ignored),
// unless the suffix is as long as the name or longer.
void zvomsf(std::string& str1, std::string_view suffix, std::string& errmes);

// The name with origfilesuffix (which must end it, case counts) replaced.
void zvchsf(std::string_view origfilename, std::string_view origfilesuffix,
            std::string_view newfilesuffix, std::string& newfilename, std::string& errmes);

// The part after the last directory separator.
void zvshfn(std::string_view thisfilename, std::string& shortfilename, std::string& errmes);

// Full path name of a relative name in a directory: ordinary components are
// appended, "./" dropped, "../" removes the directory's last component; an
// absolute relative name stands as it is.
void zvflpn(std::string_view directoryname, std::string_view relativename, std::string& fullname,
            std::string& errmes);
void zvflfn(std::string_view directoryname, std::string_view shortfilename, std::string& fullfilename,
            std::string& errmes);

// Significant length of a name: without trailing blanks, at least 1.
int nlfnam(std::string_view name, int maxlen, std::string& errmes);

// A temporary name in the current directory, "zvxx1" to "zvx99" followed by the
// suffix, not equal to nothis (case ignored). The file is created, empty, with
// exclusive creation, so the name is the caller's alone. A name is the run's
// while it lives (its claim): where every name for a LOG file is taken, the
// oldest temporary LOG that an ended run of the user kept makes room.
void zvtmn2(std::string_view suffix, std::string_view nothis, std::string& fname, std::string& errmes);
void zvtmpn(std::string_view suffix, std::string& fname, std::string& errmes);
// The folder in which zvtmn2 makes its names instead of the current
// directory (blank: the current directory). A servant's folder is its work
// directory, from the first temporary name on (its temporary LOG file), so
// that nothing of a servant, nor a claim of it, is ever left in its master's
// folder: the work directory goes with all it holds.
void set_temporary_name_folder(std::string_view folder);

// Root of a Command file name ending in ".cmf" (case ignored), or of the run's
// Command file; cmrtok false and a blank root otherwise.
void kycmrt2(std::string_view cmffilenametouse, bool& cmrtok, std::string& cmroot, int& lcmroot,
             std::string& errmes);
void kycmrt(bool& cmrtok, std::string& cmroot, int& lcmroot, std::string& errmes);

// Removes enclosing double quotes from the name and replaces every "<cmf>"
// (case ignored) by the Command file's root.
void kyecmf(std::string& thisfilename, std::string& errmes);

// Removes enclosing double quotes: a text beginning with a double quote, longer
// than 2 characters, whose next double quote is not its second character and is
// followed only by blanks, becomes the text between the quotes.
void remove_enclosing_quotes(std::string& text, std::string_view caller, std::string& errmes);

}  // namespace files
