// The return flags of the sparse kernels put into words for the user, and the
// run-wide flag that says the LHS matrix of the current step is singular.
//
// After every call of MA28A, MA48A, MA48B or MA48C that can fail, the step
// solvers and the solve routines hand the kernel's flag to wqiflg. A singular
// LHS, too little sparse storage and kernel errors end the run through
// error_stop (kind 15500; 15300 for arguments that make no sense); a
// refinement that did not converge is a counted "accuracy" warning; other
// flags return quietly. While the driver's "kyjweqb1_sing" handling is active
// the singular-LHS stops return: wqiflg then returns too, leaving
// kysin1.lhsing true and the stop text in errmes, and the caller must return
// at once (errmes begins with "E").
#pragma once

#include <string>
#include <string_view>

#include "sparse/ma48.h"

namespace lu {

// Set true once the LHS matrix of the current step was found singular; only
// ever set here and by the step solvers and the kernel-array builder, read by
// the run driver.
struct kysin1_record {
    bool lhsing = false;
    void reset() { *this = kysin1_record{}; }
};
inline kysin1_record kysin1;

// caller: "ky" (this program), "jw" or "wq" - a field of 2 characters;
// whichr: "ma28a", "ma48a", "ma48b" or "ma48c" - 5 characters; calctp: "1"
// (one step) or "m" (several steps) - 1 character. These three are fixed
// fields: a longer text is cut and a shorter one blank-filled to its length
// before it is compared (so "ma48c " and "ma48aMMNZ" name ma48c and ma48a).
// iflag: MA28A's flag; info: MA48's information array. licn, namec: present
// length of the factor arrays and the name the user knows it by; lirn, namer:
// the row-index length (MA28) and its name, or the second size's name (MA48);
// minicn, minirn: the lengths MA28A asks for. errmes receives the stop or
// warning text, cut or blank-filled to its length (an empty one takes the whole
// text).
//
// INFO(1) of an MA48A analysis is a set of bits (1 duplicate entries summed,
// 2 rank deficient, 4 dense switch or dropped entries). A rank-deficient
// analysis (2, 3, 6, 7) is a numerically singular LHS; one with only dropped
// entries (4, 5) gives the bracketed note and goes on; duplicates alone (1)
// go on quietly.
void wqiflg(std::string_view caller, std::string_view whichr, int iflag, const sparse::ma48_info& info,
            std::string_view calctp, int licn, std::string_view namec, int lirn, std::string_view namer,
            int minicn, int minirn, std::string& errmes);

}  // namespace lu
