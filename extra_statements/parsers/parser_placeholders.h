// Routines that only the model compiler has, as far as the statement parsers
// reach them on branches this program never takes (model-description input,
// index offsets and set mappings in formulas and equations). Each reports that
// it should not be called in this setting, writes its error-return trace and
// returns with "E-Routine should not be called" in errmes; the caller ends the
// run with that message.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace extra_statements {

// The model compiler's index-offset check of an argument; does nothing here.
void fhsaor(int setno, int exsetn, int offset, int indno, int infun, int rdlno, int sttok, int eltun, int mmstel,
            std::span<const std::string> setelt, int mmnin, std::span<const std::string> innam, std::string& errmes);

// The model compiler's integer-coefficient index check; does nothing here.
void fhscvi(int tstval, int mmntp, int tppos, std::span<const int> tpcsip, std::span<const int> tpncsi, int dcsi,
            std::string_view dname, std::span<int> tpcsi, std::string& errmes);

// The model compiler's comment skipper of source lines; does nothing here.
void fhsesc(bool echo, bool& eof, std::string& errmes);

// The model compiler's source-line reader; does nothing here (eof set, line
// blank, length 0).
void fhsgnl(int& lstlno, bool echo, bool& eof, std::string& line, int& length, std::string& errmes);

// The model compiler's search for a string in source lines; does nothing here
// (eof and chfnd clear).
void fhsgsc(std::string_view chstr, bool echo, int mlkahd, bool& eof, bool& chfnd, std::string& errmes);

// The model compiler's semantic-error reporter; does nothing here.
void fhsme(int selno, int secpos, std::string& errmes);

// The model compiler's syntax-error reporter; does nothing here.
void fhsse(int selno, int secpos, std::string& errmes);

// The model compiler's token writer of set mappings; writes nothing (nrec 0).
void fhtmo(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos, int mapno, int mapos,
           int& nrec, std::string& errmes);

}  // namespace extra_statements
