// The closure editor: a small command interpreter at the terminal (or a
// Stored-input file replaying terminal answers) that changes the closure at
// hand one command line at a time, shows a summary of it before every prompt,
// and ends when the user finishes with a valid closure ("f") or gives up
// ("a"). "save" writes the closure as an Environment file and leaves the editor
// running. Also the summary ensum, which the closure sources use on their own.
//
// While the editor runs, the column letters env ('x' exogenous, 'n'
// endogenous) and the counts exog/endog are the truth; the component lists are
// rebuilt from env only when the user finishes or saves.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "closure/closure_types.h"
#include "input/component_syntax.h"

namespace closure {

// What the editor needs beyond the closure itself: the model's identity and
// the program's name for a saved Environment file, the unit to write it on and
// its default suffix, and the full name of the Environment file the closure was
// read from for modification (blank when none), which a save must not replace.
struct enmod_arguments {
    std::string model;   // model name (8)
    std::string modid;   // model identifier (60)
    int versn = 1;       // model version
    std::string prognv;  // program name and version, for the creation information
    int unit = 0;        // unit for a saved Environment file
    std::string ensuf = ".en4";
    std::string modfil;  // Environment file being modified (blank: none)
    int llinew = 78;     // width of the echo of chosen components
};

// The command loop. On return enok is true when the user finished with a valid
// closure (state's lists rebuilt from env), false when the user gave up (the
// counts and lists as on entry). A reported error leaves errmes beginning "E".
void enmod(const enmod_arguments& a, const closure_variables& vars, closure_state& state,
           const input::component_tables& tables, bool& enok, std::string& errmes);

// The closure summary: enok is true when the number of exogenous components
// (the sum of exog over nvar variables) equals ncol - nequat.
void ensum(int ncol, int nequat, int nvar, std::span<const int> exog, bool& enok, std::string& errmes);

// ---- The commands (used by enmod) ---------------------------------------------

// "sw": swaps the closure of the two variables named in line from position pos
// (one wholly exogenous, the other wholly endogenous, of equal size). Reports
// and changes nothing otherwise; never stops the run.
void enswp(std::string_view line, int pos, const closure_variables& vars, std::span<char> env, std::span<int> exog,
           std::span<int> endog, std::string& errmes);

// Sets every component of one variable (ncomp components after colbf columns)
// to letter ('x' or 'n') and reports it under name.
void enchv(char letter, std::string_view name, int ncomp, int colbf, std::span<char> env, int& exog, int& endog,
           std::string& errmes);

// "wx" (letter 'x') and "wn" ('n'): which components of the variables named in
// line from pos (all variables when none is named) have that status.
void enwxn(char letter, std::string_view line, int pos, const closure_variables& vars, std::span<const char> env,
           std::span<const int> exog, std::span<const int> endog, std::string& errmes);

// Reports the components of one variable with status letter (word "exogenous"
// or "endogenous").
void endec(char letter, std::string_view word, std::string_view name, std::span<const char> env, int exog, int endog,
           int ncomp, int colbf, std::string& errmes);

// "?": the command list, or the detailed help of each command named in line
// from pos.
void enhlp(std::string_view line, int pos, std::string& errmes);

}  // namespace closure
