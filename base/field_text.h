// Text in a fixed-width field: left-aligned, centred or right-aligned when it
// fits, shortened with the two-character mark ".." when it does not. Used for
// the column names and row labels of the Display-file tables, the file names
// of the program-identity lines and the labels of labelled text files.
#pragma once

#include <string>
#include <string_view>

namespace base {

// posch: where a fitting text goes ("l", "c", "r"); posellipsis: where ".."
// goes when the text is too long ("l", "c", "r", or "d" in front of the part
// that begins at the first ".", keeping a file-name suffix visible). Both are
// compared with trailing blanks ignored, case counting. incs counts without
// its trailing blanks (at least one character). outcs is the field: its size
// is the width W, which must be at least 3; every position is written, except
// in the dot-keeping form when no layout with the whole suffix exists (no ".",
// fewer than three or more than W - 3 characters after it): the field is then
// left as it was. Stops with "E-WIDTH too small" or "E-Unexpected POSCH".
void zvptcs2(std::string_view posch, std::string_view incs, std::string& outcs, std::string_view posellipsis,
             std::string& errmes);

// zvptcs2 with the mark at the right end.
void zvptcs(std::string_view posch, std::string_view incs, std::string& outcs, std::string& errmes);

}  // namespace base
