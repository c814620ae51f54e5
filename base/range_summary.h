// Range-check and assertion warning counts and their end-of-run summary.
// kyirwa sets the counts and print limits once before the first pass; the
// range checks and assertion routines add to the counts; kyerwa prints one
// paragraph for range-check warnings and one for failed assertions.
#pragma once

#include <string>

namespace base {

// The counts and limits (fields of the data actions' kyrcw1 record and of the
// model tables' kybas1 module that these summaries use).
struct range_warning_counts_module {
    int ninrw = 0;   // range-check warnings for initial values
    int mxinrw = 0;  // of them printed in full
    int nudrw = 0;   // for updated values
    int mxudrw = 0;
    int nexrw = 0;  // for extrapolated values
    int mxexrw = 0;
    int naswn = 0;         // assertion warnings
    int mxaswn = 0;        // of them printed in full
    int mxassfailpos = 0;  // failing positions reported per assertion
    std::string assertfailfilename;  // the Assert Fail Header Array file

    void reset() { *this = range_warning_counts_module{}; }
};
inline range_warning_counts_module range_warning_counts;

void kyirwa(std::string& errmes);
void kyerwa(std::string& errmes);

}  // namespace base
