// The index token writer fhtio.
#include "extra_statements/compiler/index_tokens.h"

#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "extra_statements/compiler/token_cells.h"

namespace extra_statements {

void fhtio(int unit, int dim, std::string_view dname, std::span<std::string> array, int stpos, bool ispt,
           int tkint, int tkos, int& nrec, std::string& errmes) {
    BRANTEL_CALLINFO("FHTIO ");
    // Zero offset means a plain index and a single token, so an offset of zero is never written as
    // an "os" token.
    if (tkos == 0) {
        fhttk(unit, dim, dname, array, stpos, ispt ? "i*" : "in", tkint, " ", nrec, errmes);
        return;
    }
    fhttk(unit, dim, dname, array, stpos, ispt ? "j*" : "jn", tkint, " ", nrec, errmes);
    int nrec2 = 0;
    // The offset token starts right behind the index token: with stpos 5 and one cell written, it
    // goes to 6. nrec2 holds its count apart so that nrec can return the sum.
    fhttk(unit, dim, dname, array, stpos + nrec, "os", tkos, " ", nrec2, errmes);
    nrec += nrec2;
}

}  // namespace extra_statements
