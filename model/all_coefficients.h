// Every coefficient of the simulation part at once: created, or filled again.
#pragma once

#include <string>

namespace model {

// For each coefficient of the simulation part in number order: with doalloc,
// allocates (and fills) it unless it exists (kyal1c); without, fills it again
// as doinit and kyincf ask (it must exist).
void kyalanpcv2(bool doalloc, bool doinit, std::string& errmes);

// kyalanpcv2(true, true): every coefficient of the simulation part exists.
void kyalanpc(std::string& errmes);

// Frees every allocated coefficient, in number order (kyda1c): their memory
// is given back while the step is solved.
void kydaac(std::string& errmes);

}  // namespace model
