// The "xpostsim" statement of a Command file: ( BEGIN ) or ( END ), which
// opens or closes a post-simulation section. Every later extra statement's
// table entries receive the mark the section leaves in fhsdec.dfpostsim.
#pragma once

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Parses one POSTSIM statement and switches fhsdec.dfpostsim ("n" outside a
// section, "y" inside); eof is set when the text ended before its ";".
void fhsps(bool& eof, statement_context& ctx);

}  // namespace extra_statements
