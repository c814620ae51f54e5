// The start routine: the first library routine of every run.
#pragma once

#include <string>
#include <string_view>

namespace startup {

// Puts the run switches and run-wide state into a known condition, opens the
// temporary LOG file, reads the command line, runs the basic options when
// they are asked for (or forced), and echoes the program's identity, the
// current directory and program path, the compiler, the BLAS library and
// threads, the source revision and the operating system.
void zvstrt(std::string_view prognv, bool forcebop, std::string_view prname, int prveri, std::string& errmes);

// Connects the layers below to each other and to this one (message lines to
// units, unit names, the release text of the temporary LOG, the terminal
// readers of the openers, the model tables' CPU-time columns). Called once by
// main before the start routine.
void register_startup_services();

// Hands the model tables' statement, name and CPU-time columns to the
// action-time routines (part of register_startup_services).
void register_action_time_tables();

// Lets the openers open text files while no Header Array layer has registered
// its services (text files hold no Creation Information).
void register_text_file_services();

// Returns the module state of this folder to that of a fresh process (tests).
void reset_startup();

}  // namespace startup
