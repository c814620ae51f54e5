// The checker of the extra statements of a Command file ("xfile", "xset",
// "xsubset", "xwrite", "xdisplay", "xtransfer", "xpostsim"). At start-up,
// once the model tables are filled from the auxiliary files, kypeac hands each
// statement to the parser of its kind, adds its entries to the model tables
// and the statement list, and writes one EXS record per action the run driver
// must carry out in each pass; it reports every error of every statement and
// stops the run after the last one when there was any.
//
// The EXS and INF files are new files without names in the run's scratch
// directory (when the run has made it; else in the directory for temporary
// files), so that two runs never share them, no file of the user's is
// replaced, and a run that is killed leaves nothing of them: the run driver
// reads the EXS file on its unit.
#pragma once

#include <string>
#include <string_view>

#include "extra_statements/parsers/statement_reader.h"
#include "input/command_file.h"

namespace extra_statements {

// Checks and records every extra statement of the store cm. Results: exsun
// and exsop, the EXS file's unit and whether it is open; exsuse, whether an
// EXS record was written (the run driver reads the file only then). allexs:
// the program's auxiliary files allow extra statements; el2un: the unit of
// the element-name records. Called only when a Command file is in use.
void kypeac(int& exsun, bool& exsop, bool& exsuse, bool allexs, const input::zvcm_module& cm, bool extras,
            int el2un, std::string& errmes);

// Opens the EXS file (unformatted) and the INF file (formatted) as new files
// of unique names; results their units and open flags. Sets semchk and
// semok.
void kypebg(int& exsun, bool& exsop, int& infun, bool& infop, std::string& errmes);

// Ends the checks: the INF file is closed and deleted; with an error in any
// statement the run stops; otherwise, when exsuse, the "dn" record is written
// and the EXS file rewound for the passes.
void kypend(int exsun, bool exsuse, int& ginfun, bool& ginfop, std::string& errmes);

// "xfile": parses the statement and marks the new file as one of the Command
// file's that is not updated. No EXS record.
void kypefl(statement_context& ctx);

// "xsubset": parses the statement and, when it had no error, records the
// subset and its "ss" record.
void kypess(int exsun, bool& exsuse, statement_context& ctx);

// "xset": parses the statement, checks the coefficients that define the set,
// records the set, the subsets it implies and their "st" and "ss" records.
void kypest(int exsun, bool& exsuse, statement_context& ctx);

// "xtransfer": parses the statement and records the transfer and its "tr"
// record, unless it writes to the updated version of a file nothing updates.
void kypetr(int exsun, bool& exsuse, statement_context& ctx);

// Back to the state before any check (for tests).
void reset_checks();

}  // namespace extra_statements
