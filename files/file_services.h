// The solver's layer over the operating system for whole files and
// directories: existence, deleting a file with retries and a check that it has
// gone, emptying a directory, making a directory, copying, appending a text
// file to an open file, environment variables, the package directory, and the
// current directory and program path found at start-up. All file work is done
// by library calls; nothing here runs a command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace files {

void zvflexst(std::string_view filename, bool& fileexists, std::string& errmes);

// Deletes the file: six tries (alternately by the file system and by opening
// the file and closing it with delete), each checked after a pause. A file that
// stays stops the run when fataliffail, else it is reported as a warning.
void diz1fl(std::string_view thisfilename, bool fataliffail, std::string& errmes);
void zvdflifex(std::string_view thisfilename, bool fataliffail, std::string& errmes);
// One deletion try: methodtouse "opsys" (the file system) or "unitdl" (open
// the file on a unit and close it with delete). No check.
void zvtd1fl(std::string_view thisfilename, std::string_view methodtouse, std::string& errmes);

// Deletes every file (not the subdirectories) of a directory.
void zvdfld(std::string_view thisdirectory, std::string& errmes);
void zvmkdir(std::string_view directoryname, std::string& errmes);
void zvcpfl(std::string_view infile, std::string_view outfile, std::string& errmes);
// Appends the lines of a text file (each cut to 256 characters, an empty line
// as one blank) to the file open for writing on appendtounit.
void zvaptf(int appendtounit, std::string_view appendfilename, std::string& errmes);

// Value of an environment variable without trailing blanks, lenv its length;
// blank and -1 when unset or blank. env_length is the caller's buffer: a value
// longer than env_length - 2 characters is refused.
void zvgetenv(std::string_view envtoget, std::string& env, int& lenv, std::string& errmes,
              std::size_t env_length = 512);

// The longest name of the directory for temporary files (TEMP) that a run
// with servants takes. The longest names it makes there are its servants'
// work directories: TEMP, "/", "-msK-XXXXXX" after as much of the Solution
// file's stem as fits, and room for the names of the files inside (32),
// within the 512 characters of a full file name.
inline constexpr std::size_t longest_temporary_directory = 512 - 1 - 11 - 32;
// The longest TEMP that a run without servants takes. The longest names it
// makes there are its temporary copies: TEMP, "/zv", 19 random characters and
// a suffix of 4 (".tmg", "taxs"), within the 512 characters of a full name.
inline constexpr std::size_t longest_temporary_directory_without_servants = 512 - 3 - 19 - 4;

// Checked once at the start of a run that is not a servant: a TEMP that is
// set must name a directory that exists, in at most
// longest_temporary_directory_without_servants characters. Otherwise the run
// stops (user error) with a message that says which.
void check_temporary_directory(std::string& errmes);
// Checked when the run turns out to be a master, before its servants' work
// directories are made: a TEMP that is set may have at most
// longest_temporary_directory characters. Otherwise the run stops (user
// error) with a message that says why.
void check_temporary_directory_for_servants(std::string& errmes);

// The package directory: ZVDIR, or the program's own directory when ZVDIR is
// not set. Looked up once per run.
void getzvdir(std::string& env, int& lenv, std::string& errmes);

// Finds, stores and prints the current directory and the program's full path.
void zvpncd(std::string& errmes);

}  // namespace files
