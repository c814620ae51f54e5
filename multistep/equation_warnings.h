// The summary, near the end of the run, of the warnings that equations were not
// satisfied very accurately.
#pragma once

#include <string>

namespace multistep {

// nwens: all such warnings of the run; nwensalloksubint: those of accepted
// subintervals (0 without automatic accuracy). Writes the summary in mode "t"
// and leaves an "E-..." text in errmes when the run must end with a fatal
// error; it does not stop. Without warnings errmes is left as it was.
void wqrens(int nwens, bool autacc, int nwensalloksubint, std::string& errmes);

}  // namespace multistep
