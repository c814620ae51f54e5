// The submatrix nonzeros information file ("-CEQNZ.har"): how many nonzeros
// each submatrix of the condensed system (one condensed equation with one
// condensed variable) puts into the LHS, with the names and sizes of the
// condensed equations and variables.
#pragma once

#include <string>
#include <string_view>

namespace equations {

// Writes the file when the Command file asks for it ("submatrix nonzeros
// information file = <name> ;": startup::cmf_options.wrsmz and smzfil); does
// nothing otherwise. Its name is the given one without leading and trailing
// blanks followed by "-CEQNZ.har", cut to 512 characters. Headers: "CNZ "
// (numceq x numcvc reals from model_tables::eq.ceqrinfo, -1 written as 0,
// labelled by the sets "CondEqNames" and "CondVcNames"), CENM, CVNM, NCQB,
// NCVB. caller: "ky". Call-stack name "KYWCEQInfo".
//
// Element names are the equation and variable names cut to 12 characters.
// Names that agree in their first 12 characters give equal element names in
// their set; they are written as they are, in order (the writer does not
// require distinct element names), and the file is complete.
void kywceqinfo(std::string_view caller, std::string& errmes);

}  // namespace equations
