// The checks that the program, its auxiliary files and the library belong
// together, made right after the auxiliary files are opened: creation stamps,
// code form, release number and compiler, all read from the Auxiliary Table
// file. Also the program's informative name, the short line naming the program
// and the model source it was generated from. Every failure explains itself
// and ends the run; the routines return only when their checks pass.
#pragma once

#include <string>
#include <string_view>

namespace startup {

// Turns a month name into its three-letter form ("december" -> "Dec"); a word
// that is no month keeps its first three characters and foundmonth is false.
void ssmnth(std::string_view longmonth, bool& foundmonth, std::string& shortmonth, std::string& errmes);

// The identity text without its phrase "(a Myrax-generated program)" and the
// blank before it (cut or padded to the length of abbreviatedprognv, 70 when
// it is empty).
void abtpnv(std::string_view caller, std::string_view prognv, std::string& abbreviatedprognv, std::string& errmes);

// Reads the model-source and Stored-input names ("TSFN") from the AXT file on
// axtun, echoes them, stores them in the run-wide module and builds the
// informative program name (70 characters).
void kyipnv(std::string_view caller, std::string_view prognv, int axtun, std::string& informativeprognv,
            std::string& errmes);

// Creation stamps: the AXS stamp datexs, the AXT stamp (returned in datext)
// and the program's datepg must agree; then the code form "90CD" is checked.
void kycaxd(std::string_view caller, std::string_view datexs, std::string& datext, int axtun, std::string_view datepg,
            std::string& errmes);

// Release number ("XXPR") and compiler ("XXCP") of the AXT file against the
// library's own.
void kycgrn(int axtun, std::string& errmes);

}  // namespace startup
