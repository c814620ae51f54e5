// Placeholders of the routines that only the model compiler has, as far as
// the token writers reach them: each reports that it should not be called in
// this setting, writes its error-return trace and returns with
// "E-Routine should not be called" in errmes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace extra_statements {

// The model compiler's writer for destinations other than "MMREC", "MMVESK"
// and "MMOESK"; writes nothing.
void fhttk9(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos,
            std::string_view tktp, int tkint, std::string_view tkchar, int& nrec, std::string& errmes);

}  // namespace extra_statements
