// Queries on the stored Command file: every subsystem reads its statements
// through these routines. Finding a statement marks it as taken (its cmst is
// negated), so each statement is read once and a repeated statement shows up
// as a second find. Statement positions count from the statement's first
// character (1) in its stored form; store positions index cmch directly.
//
// Output texts (word, cmd, cval) are fixed fields: a string with a size
// receives the value cut or blank-padded to it; an empty one receives it whole.
// Errors in the Command file end the run as user errors, wrong use by a caller
// as program errors.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "input/command_file.h"

namespace input {

// The next statement not yet taken whose first words equal those of keywrd
// (whole words, case of letters ignored); it is taken. 0 when there is none.
void cmgnck(std::string_view keywrd, int& number, zvcm_module& cm, std::string& errmes);

// Statement cmdnum from statement position cpos to its end.
void cmrfpc(int cmdnum, int cpos, std::string& cmd, const zvcm_module& cm, std::string& errmes);

// The word after skipping `skip` words from statement position positn; nextp
// is the statement position just after it.
void cmgnwc(std::string& word, int cmdnum, int positn, int& nextp, int skip, const zvcm_module& cm,
            std::string& errmes);

// Word wrdno of the one statement beginning with keywd, read as a word (exval
// "c"), a non-negative integer ("i") or a real ("r"). A second such statement
// ends the run.
void cmpsc(std::string_view keywd, std::string_view exval, int wrdno, bool& found, std::string& cval, int& ival,
           float& rval, zvcm_module& cm, std::string& errmes);

// Word wrdno of that statement as one of the letters of opts (its first letter
// decides, in either case).
void cmpsoc(std::string_view keywd, int wrdno, std::string_view opts, bool& found, char& value, zvcm_module& cm,
            std::string& errmes);

// "keywd = yes|no ;" into log, echoing ymes or nmes ("Not ..." from ymes when
// nmes is blank). Without the statement log keeps its value.
void cmpyn(std::string_view keywd, bool& log, std::string_view ymes, std::string_view nmes, zvcm_module& cm,
           std::string& errmes);

// Ends the run unless the word found as cmgnwc would find it equals exword.
void cmexwd(std::string_view exword, int startp, int& nextp, int skip, int cmdnum, const zvcm_module& cm,
            std::string& errmes);

// Shows statement cmdnum with "?" under store position cmchps and a "Syntax"
// (type "sy") or "Semantic" ("sm") error line.
void cmsep(std::string_view type, int cmdnum, int cmchps, const zvcm_module& cm, std::string& errmes);

// The "debug options = ... ;" statement: entry k of debg (element k - 1, k at
// most mmdebg) becomes 1 for every number k listed.
void cmdbop(zvcm_module& cm, int mmdebg, std::span<int> debg, std::string& errmes);

}  // namespace input
