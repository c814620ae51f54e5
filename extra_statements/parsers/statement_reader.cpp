// The statement context's character access and the reset of the reader's
// state; the tokenizer and the reporters are in tokenizer.cpp.
#include "extra_statements/parsers/statement_reader.h"

#include <cstddef>

namespace extra_statements {

char statement_context::at(int pos) const {
    if (pos < 1 || static_cast<std::size_t>(pos) > cm.cmch.size()) return ' ';
    return cm.cmch[static_cast<std::size_t>(pos - 1)];
}

void reset_statement_reader() {
    fhsdec.reset();
    fhpflags.reset();
    jwl1.reset();
    nssbfi.reset();
}

}  // namespace extra_statements
