// The shocks of one stretch of the simulation: the full shocks read from the
// shock work file, rescaled so that every shocked exogenous variable moves on
// a straight levels path from its initial to its final level.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace multistep {

// Reads the full shocks ("SHOC" of the SWK file on swkun; the count read must
// be tshock, a program error otherwise) into shock and rescales them for the
// stretch from sidone of length silen.
void kycpsi(int swkun, int numcvc, std::span<const std::int32_t> shcomp, std::span<const char> cvctp, int mmshk,
            int tshock, std::span<float> shock, double sidone, double silen, std::string& errmes);

// The rescaling alone, on shock(1..tshock) in place.
void partition_shocks(int numcvc, std::span<const std::int32_t> shcomp, std::span<const char> cvctp, int tshock,
                      std::span<float> shock, double sidone, double silen, std::string& errmes);

}  // namespace multistep
