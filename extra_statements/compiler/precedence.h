// Operator precedence and operator push, the two small services of the
// operator-precedence compiler: fhprec gives the precedence number of an
// operator name (a smaller number binds more tightly), fhpsop copies the cells
// of the operator just stacked onto the operator-token stack.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace extra_statements {

// The precedence of the operator name op, a 6-character field (a shorter text
// is taken blank-filled to 6, a longer one cut). Stops (routine "FHPREC", kind
// prog_err_id) with "E-Length error for '<op>'" for a name that fills the
// field or begins with a blank, and "E-Unknown operator: <op>" for a name not
// in the tables.
int fhprec(std::string_view op, std::string& errmes);

// Copies the cells stpos..nxtpos-1 of rdarr(1..rddim) (rdunit 0: memory, else
// a direct-access unit) onto fhstack.oesk above tpoesk, growing the group
// when they do not fit, raises tpoesk by their number and records it in
// oelsk(tpopsk). The caller pushes the operator name on opsk first. The
// positions are checked against rddim and the array: damaged cells stop the
// run rather than being read outside it.
void fhpsop(int rdunit, int rddim, std::span<const std::string> rdarr, int stpos, int nxtpos, std::string& errmes);

}  // namespace extra_statements
