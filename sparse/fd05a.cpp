// Machine constants of single and double precision, as the sparse kernels use
// them: the decimal constants below, rounded to the precision concerned. An
// INUM outside 1..5 is a program fault: one line on standard output, then the
// run ends through the termination routine.
#include <cstdio>
#include <limits>
#include <string>

#include "base/termination.h"
#include "sparse/ma48.h"

namespace sparse {

namespace {

// INUM as an I3 edit descriptor writes it: right-justified in 3 characters,
// asterisks when it does not fit.
std::string i3(int v) {
    std::string s = std::to_string(v);
    if (s.size() > 3) return "***";
    return std::string(3 - s.size(), ' ') + s;
}

[[noreturn]] void out_of_range(int inum, const char* name) {
    std::string line = " INUM =" + i3(inum) + " OUT OF RANGE IN " + name + ". EXECUTION TERMINATED.\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    base::error_stop(name, std::string("E-INUM out of range in ") + name, base::prog_err_id);
    // error_stop returns only in recovery contexts; there is no constant to give.
    throw base::RunEnd{4, std::string("E-INUM out of range in ") + name};
}

}  // namespace

float fd05a(int inum) {
    switch (inum) {
        case 1: return 1.19210E-07f;
        case 2: return 5.96047E-08f;
        case 3: return std::numeric_limits<float>::denorm_min();
        case 4: return 1.1755E-38f;
        case 5: return 3.40281E+38f;
        default: out_of_range(inum, "FD05A");
    }
}

double fd05ad(int inum) {
    switch (inum) {
        case 1: return 2.22044604925032E-16;
        case 2: return 1.11022302462517E-16;
        case 3: return std::numeric_limits<double>::denorm_min();
        case 4: return 2.22507385850721E-308;
        case 5: return 1.79769313486231E+308;
        default: out_of_range(inum, "FD05AD");
    }
}

}  // namespace sparse
