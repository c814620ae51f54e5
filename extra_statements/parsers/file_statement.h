// The "xfile" statement of a Command file: a logical file added to the
// model's file table (model_tables::fl), with its origin, form, text output
// order, spreadsheet separator, actual name and label.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Parses one FILE statement. Entry numfl + 1 of the file table is filled as
// the statement is read; numfl is increased (and fhn set to it) only when the
// statement is accepted. eof: the text ended before its ";"; fllab receives
// the label text (cut to fllab's length when it has one).
void fhsfl(bool& eof, int& fhn, std::string& fllab, statement_context& ctx);

// The check of a name's legality by its kind ("logical file", "set",
// "Set element"): ok, or the reason it is refused. The data actions own the
// rules; the run's start-up registers them here.
using name_rule_check = std::function<void(std::string_view kind, std::string_view name, bool checkall,
                                           bool& ok, std::string& reason, std::string& errmes)>;
void set_zvchname_hook(name_rule_check hook);
// Asks the registered name rules; stops the run as a program error while
// none is registered.
void zvchname(std::string_view kind, std::string_view name, bool checkall, bool& ok, std::string& reason,
              std::string& errmes);

}  // namespace extra_statements
