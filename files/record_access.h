// Records of a direct-access file by number: the element-name file of the
// set routines (52 characters a record: 12 of short name, 40 of long name),
// and any other direct-access file of the program, each with its own record
// length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace files {

// Reads record recno of the direct-access file on unit into record; the
// characters transferred are as many as record holds (its size must be the
// file's record length or less). A record past the end of the file leaves
// record unchanged (end of file is no error here). A failed read stops the run
// (routine "FHGTRC", the caller's errmes, kind read_err_id, the status, the unit).
void fhgtrc(int unit, std::int64_t recno, std::string& record, std::string& errmes);
// Writes record as record recno; a record shorter than the file's record
// length is padded with zero bytes. A failed write stops the run ("FHPTRC",
// kind write_err_id).
void fhptrc(int unit, std::int64_t recno, std::string_view record, std::string& errmes);
// The records written to the unit reach the file now, while a failure is
// still one of writing them (the stream holds the last of them until then):
// a write that the system refuses stops the run as fhptrc does.
void fhflrc(int unit, std::string& errmes);

}  // namespace files
