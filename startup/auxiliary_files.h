// Opening the two auxiliary files that were written together with the
// program: the Auxiliary Statement file (unformatted records, read record by
// record) and the Auxiliary Table file (a Header Array file holding the
// model's tables). They lie beside the program and share its name.
#pragma once

#include <string>
#include <string_view>

#include "input/command_file.h"

namespace startup {

// Decides the names of both files (stems without suffix, in axsfil and
// axtfil), checks that both exist, has the statement file's loop blocks split
// into their own copies, opens both files on units of their own (axsun, axtun;
// axsop, axtop become true) and echoes the table file's creation stamp. Any
// failure explains itself and ends the run.
void kyoaxf(std::string_view caller, std::string& axsfil, std::string& axtfil, int& axsun, int& axtun, bool& axsop,
            bool& axtop, bool iscmdf, input::zvcm_module& cm, std::string& errmes);

}  // namespace startup
