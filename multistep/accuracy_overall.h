// kywoas: the accuracy summaries over all subintervals of a simulation solved
// by three multi-step calculations, printed once after the last subinterval
// when there are several: the ACCURACY SUMMARY FOR OVERALL RESULTS from the
// accuracy records of the XAC-retained variable components (vnfga, through
// the XAC-retained list on the CND work file, read_xac_retained) and the ACCURACY SUMMARY
// FOR OVERALL DATA from the figures-agree codes of the updated data
// (memory::jwinc5.datnfga, one entry per updated data value), each followed by its overall
// face number (kyface "end"). The lines go to the terminal and LOG file, and
// also to the XAC file (unit slxun) when it is open (slxop). With fewer than
// three calculations nothing is done.
//
// A record whose figures or code character is outside its range (a record
// never set, for instance blank) is a program error: "E-Accuracy record of a
// result not set: '...'" or "E-Accuracy record of the data not set: '...'".
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace multistep {

void kywoas(std::int32_t slxun,                       // in: XAC file unit
            bool slxop,                               // in: XAC file open
            std::int32_t nmstsl,                      // in: number of multi-step calculations
            bool autacc,                              // in: automatic accuracy
            std::int32_t nsint,                       // in: number of subintervals
            std::int32_t mmnbvc,                      // in: declared size of bvcncp
            std::int32_t numbvc,                      // in: variables of the backsolved-variable list
            std::span<const std::int32_t> bvcncp,     // in: their numbers of components
            std::int32_t tsxlst,                      // in: entries of the XAC-retained list
            std::int32_t dvnfga,                      // in: declared size of vnfga
            std::span<const std::string> vnfga,       // in: the columns' accuracy records (6 characters)
            std::int32_t mmres,                       // in: must be 18
            std::int32_t mmfig,                       // in: must be 20
            std::string& errmes);

}  // namespace multistep
