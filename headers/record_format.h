// Conversion of unformatted sequential files between the two record formats
// that the messages call "Lahey" files (a one-byte file header 0xFD, and
// variable-width record markers) and "Fujitsu" files (4-byte little-endian
// lengths before and after each record; the format this program reads and
// writes). Converted copies go to fresh temporary files in the directory
// named by TEMP (default /tmp), created exclusively; they are listed so that
// they can be deleted at the end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace headers {

// rdfltp: "laq"/"fuq" ask whether rdflnm is a Lahey/Fujitsu file (its first
// record is 4 bytes long when read so); "lah"/"fuj" read it as such. wrfltp:
// "lah"/"fuj" write wrflnm in that format, blank writes nothing.
void zvtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp, std::string_view wrflnm,
            bool silent, bool& doneok, bool& result, std::string& errmes);

// Converts filnam when it is in the other format; convnm receives the copy's
// name (or filnam).
void zvlahcvb(std::string_view filnam, bool echcon, bool& isconv, std::string& convnm, std::string& errmes);
// convnm = filnam, converted when the run's conversion switch is on.
void zvcvbf(std::string_view filnam, bool& isconv, std::string& convnm, std::string& errmes);
// With the run's test switch on and filnam a Lahey file, omess becomes 22.
void zvlahtbf(std::string_view filnam, int& omess, std::string& errmes);
// A new temporary file, created empty and exclusively: TEMP (or /tmp), "/",
// "zv", 19 random characters and the suffix.
void zvlahtmn(std::string_view suffix, std::string& tmpnam, std::string& errmes);

// The Lahey marker bytes of a value: leading (low byte first) or trailing
// (reversed).
std::vector<unsigned char> lahey_marker(std::int64_t value, bool trailing);

// The temporary copies made in this run, and their removal (at the end of
// the run).
const std::vector<std::string>& converted_copies();
void delete_converted_copies();
// Forgets the remembered TEMP directory and the copies (for tests).
void reset_record_format();

}  // namespace headers
