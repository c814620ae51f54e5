// The Environment file: a closure on file (the model's identity, the names and
// sizes of the condensed variables, and the exogenous and endogenous component
// lists), written by the closure editor's save, the save dialogue and the
// end-of-simulation saver, and read back by a later run. An LU file begins
// with the same headers. Also the closure taken from a Header Array Solution
// file, which records the closure of its simulation.
//
// Files come in two write types: "ha" (Header Array headers, opened as a
// "header" file) and "4b" (header-name records followed by counted records,
// opened "unformatted"). The reader learns the type from the file's XXWT
// header (none: "4b"), so every writer starts a new file with
// write_environment_file_start, which writes XXWT: without it an "ha" file
// would read back as "4b".
//
// Every failure is reported in errmes (text beginning "E") after error_stop;
// where error_stop returns, the routines return at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace closure {

// The open kind of a new Environment or LU file of write type wt: "header" for
// "ha", "unformatted" for "4b" (the run's programenvfilewritetype when wt is
// empty).
std::string open_kind_for_env(std::string_view wt = {});

// Starts a new Environment file (lu_file false) or LU file (true) just opened
// on unit with open_kind_for_env(): the creation information, XXWT holding the
// run's programenvfilewritetype, and XXVN, a 1 x 1 integer 1 with long name
// "Environment file Version number" or "LU file Version number". The closure
// itself follows with wren4.
void write_environment_file_start(int unit, bool lu_file, std::string_view prognv, std::string& errmes);

// Writes MODL, VARS/VNCP, the exogenous list (OREX/OREL) and the endogenous
// list (ORND/ORNL) at the current position of the open unit, in write type
// programenvfilewritetype. The caller opens and closes the file.
void wren4(int unit, std::string_view model, std::int32_t versn, std::string_view modid, int nvar,
           std::span<const std::string> vnam, std::span<const int> ncomp, std::span<const int> excmp,
           std::span<const int> endcmp, int mmlist, int texlst, std::span<const int> exlst, int tndlst,
           std::span<const int> endlst, std::string& errmes);

// Reads the closure of an Environment or LU file from its start: the model's
// identity (model 8 characters, modid 60), at most mmnvar variables (vnam,
// ncomp; the capacity is called name1 in messages), maxncomp the largest
// component count, and both lists (capacity mmlist, called name3). With
// echmod the old file's identity is shown on the terminal and LOG.
void rden4(int unit, std::string& model, std::int32_t& versn, std::string& modid, int mmnvar,
           std::string_view name1, int& nvar, std::span<std::string> vnam, std::span<int> ncomp, int& maxncomp,
           std::span<int> excmp, std::span<int> endcmp, int mmlist, std::string_view name3, int& texlst,
           std::span<int> exlst, int& tndlst, std::span<int> endlst, bool echmod, std::string& errmes);

// The closure of the condensed variables on a Header Array Solution file.
// numcvcfile: the number of variables of status "c" on the file. With
// justnumcvcfile nothing else is read or changed. Otherwise: the model's
// identity, the condensed variables' names (only when cvcnamfile is not
// empty) and component counts, their exogenous list as on file and the
// endogenous list as its complement. cmplst is a work array of mmcomp
// entries; the caller's arrays must hold numcvcfile variables.
void rdensl(int rdunit, bool justnumcvcfile, int& numcvcfile, int mmcomp, std::span<int> cmplst,
            std::string& model, std::int32_t& versn, std::string& modid, std::span<std::string> cvcnamfile,
            std::span<int> cvcncpfile, std::span<int> excmp, std::span<int> endcmp, int mmlist,
            std::string_view name3, int& texlst, std::span<int> exlst, int& tndlst, std::span<int> endlst,
            bool echmod, std::string& errmes);

}  // namespace closure
