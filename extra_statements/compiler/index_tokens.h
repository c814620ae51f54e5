// The index token writer: the token of one index argument, a plain index
// ("in", or "i*" for an index pointer) or an index with an offset ("jn" or
// "j*" followed by its "os" token), written through fhttk into the caller's
// list at stpos.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace extra_statements {

// nrec: the cells written in all; the caller moves its own top. Registered as
// "FHTIO " on the call-information stack.
void fhtio(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos, bool ispt,
           int tkint, int tkos, int& nrec, std::string& errmes);

}  // namespace extra_statements
