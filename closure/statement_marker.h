// Showing a Command-file statement with a marker under the word a message is
// about, for the closure statements' messages.
#pragma once

#include <string>

#include "input/command_file.h"
#include "input/component_statements.h"
#include "input/statement_queries.h"

namespace closure {

// Shows statement where.cmdnum with the marker under its statement position
// where.cmdpos (the statement is shown whether it is taken or not).
inline void show_marker(const input::zvcm_module& cm, input::statement_position where, std::string& errmes) {
    if (where.cmdnum < 1 || where.cmdnum > cm.ncm) {
        return;
    }
    const int st = cm.cmst[static_cast<std::size_t>(where.cmdnum - 1)];
    input::cmsep("sm", where.cmdnum, (st < 0 ? -st : st) + where.cmdpos - 1, cm, errmes);
}

}  // namespace closure
