// wqiflg: the return flags of the sparse kernels in words for the user.
#include "lu/wqiflg.h"

#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace lu {

namespace {

constexpr std::string_view routine = "WQIFLG";
constexpr std::size_t xerrm_length = 70;

using base::say;

std::string num(int value) { return base::str_from_int(value).chars(); }

std::string trimmed(std::string_view text) { return std::string(base::trim_right(text)); }

// Sets errmes and stops with the kind. The stop may return (a handled context
// passed it over): the caller then returns at once.
void stop(std::string_view message, int kind, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, kind);
}

const std::string not_enough_memory = "\\\\n  %% Not enough memory has been allocated to carry out";
const std::string lu_of_lhs = "    the LU decomposition of the left-hand-side matrix.";

// "The parameter(s) ... must be increased" of the storage rows: one size
// (MA28A) named with its present value, or the two MA48 sizes together
// (second_name is then named first).
void parameter_line(bool one_size, std::string_view name, int present, std::string_view second_name, int newval) {
    if (one_size) {
        say("\\\\n  The parameter " + trimmed(name) + " must be increased\\\\n   from its present value of " +
            num(present) + " to " + num(newval) + ".");
    } else {
        say("\\\\n  The parameters " + trimmed(second_name) + " and " + trimmed(name) +
            "\\\\n   must be increased from their present value to " + num(newval) + ".");
    }
}

// "(IFLAG returned from MA28A ...)" or "(INFO(1) returned from MA48x ...)".
std::string returned_flag(std::string_view kernel, int value) {
    const std::string flag = kernel == "MA28A" ? "IFLAG" : "INFO(1)";
    return "(" + flag + " returned from " + std::string(kernel) + " has the value " + num(value) + ".)";
}

void however_lines(int newval) {
    say("  However the value " + num(newval) + " may not be large enough to ensure completion of");
    say("   the LU decomposition, so we suggest using a larger value if possible.");
}

// Closing steps of the storage rows: the note for this program's own users,
// then the stop with the collected text.
void storage_stop(std::string_view caller, const std::string& xerrm, std::string& errmes) {
    if (caller == "ky") {
        say("\\\\n  You should edit this Myrax-generated program to make this change or\\\\n   rerun Myrax and choose "
            "Code option CDM to set the desired values.");
        say("  In either case you must then recompile and relink\\\\n   the program before running it again.");
    }
    if (base::len_trim(xerrm) == 0) {
        stop("E-Unexpected XERRM", base::prog_err_id, errmes);
        return;
    }
    stop(xerrm, base::user_err_id, errmes);
}

}  // namespace

void wqiflg(std::string_view caller_in, std::string_view whichr_in, int iflag, const sparse::ma48_info& info,
            std::string_view calctp_in, int licn, std::string_view namec, int lirn, std::string_view namer,
            int minicn, int minirn, std::string& errmes) {
    BRANTEL_CALLINFO("WQIFLG");
    // Fixed fields of 2, 5 and 1 characters.
    const std::string caller = base::pad_to(caller_in, 2);
    const std::string whichr = base::pad_to(whichr_in, 5);
    const std::string calctp = base::pad_to(calctp_in, 1);

    const bool ma28a = whichr == "ma28a";
    const bool ma48a = whichr == "ma48a";
    const bool ma48b = whichr == "ma48b";
    const bool ma48c = whichr == "ma48c";
    if (!ma28a && !ma48a && !ma48b && !ma48c) {
        stop("E-Unexpected WHICHR", base::prog_err_id, errmes);
        return;
    }
    if (!ma48c) {
        if (calctp != "1" && calctp != "m") {
            stop("E-Unexpected CALCTP", base::prog_err_id, errmes);
            return;
        }
        if (caller != "ky" && caller != "jw" && caller != "wq") {
            stop("E-Unexpected CALLER", base::prog_err_id, errmes);
            return;
        }
    }

    const int info1 = info(1);
    // The flag of an MA48A analysis is a set of bits: rank deficient (2) makes
    // the LHS numerically singular, so that a redo can catch it; dropped
    // entries or a dense switch alone (4) give the note; duplicates that were
    // summed (1) need no word at all.
    bool analysis_singular = false;
    bool analysis_note = false;
    if (ma48a && info1 > 0 && info1 <= 7) {
        if ((info1 & 2) != 0) {
            analysis_singular = true;
        } else if ((info1 & 4) != 0) {
            analysis_note = true;
        } else {
            return;
        }
    }

    // Row A: structurally singular.
    if ((ma28a && iflag == -1) || (ma48a && info1 == -4)) {
        say("\\\\n  %% Left-hand-side matrix is STRUCTURALLY singular.");
        say("   This indicates that either the exogenous/endogenous split is not");
        say("    appropriate or else there is an error in the model implementation.");
        if (ma48a) say("   (Structural rank is " + num(info(10)) + ".)");
        kysin1.lhsing = true;
        stop("E-LHS structurally singular", base::user_err_id, errmes);
        return;
    }
    // Row B: numerically singular.
    if ((ma28a && iflag == -2) || ((ma48a || ma48b) && info1 == 2) || analysis_singular) {
        say("\\\\n  %% Left-hand-side matrix is NUMERICALLY singular.");
        if (ma48a || ma48b) say("  (Numerical rank seems to be " + num(info(5)) + ".)");
        kysin1.lhsing = true;
        stop("E-LHS numerically singular", base::user_err_id, errmes);
        return;
    }
    // Row C: storage too small, the size needed is known.
    if ((ma28a && iflag == -5) || (ma48b && info1 == -3)) {
        say(not_enough_memory);
        say(lu_of_lhs);
        say("    " + returned_flag(ma28a ? "MA28A" : "MA48B", ma28a ? iflag : info1));
        const int newval = ma28a ? minicn : info(4);
        parameter_line(ma28a, namec, licn, namer, newval);
        if (calctp == "m") {
            say("  (Increasing to this value will ensure completion of the LU decomposition");
            say("   for the current step of your multi-step calculation, but it may need to \\\\n   be more for "
                "subsequent steps.)");
        }
        storage_stop(caller, base::pad_to("E-Must increase " + std::string(namec), xerrm_length), errmes);
        return;
    }
    // Row D: storage too small, only a lower bound on the size is known.
    if ((ma28a && (iflag == -3 || iflag == -4 || iflag == -6)) || (ma48a && info1 == -3)) {
        if (ma48a || licn < minicn) {
            say(not_enough_memory + "\\\\n" + lu_of_lhs);
            say("   " + returned_flag(ma28a ? "MA28A" : "MA48A", ma28a ? iflag : info1));
            const int newval = ma28a ? minicn : info(3);
            parameter_line(ma28a, namec, licn, namer, newval);
            however_lines(newval);
        }
        if (ma28a && lirn < minirn) {
            say(not_enough_memory + "\\\\n" + lu_of_lhs + "\\\\n   " + returned_flag("MA28A", iflag));
            parameter_line(true, namer, lirn, "", minirn);
            however_lines(minirn);
        }
        storage_stop(caller,
                     base::pad_to("E-Must increase " + std::string(namec) + " and/or " + std::string(namer),
                                  xerrm_length),
                     errmes);
        return;
    }
    // Row E: any other MA28A flag.
    if (ma28a) {
        if (iflag == 0) return;
        say("\\\\n  After call to MA28A, IFLAG = " + num(iflag) + ".");
        stop("E--Problem detected in MA28A", base::user_err_id, errmes);
        return;
    }
    // Rows F, G and H: MA48A and MA48B.
    if (ma48a || ma48b) {
        if (info1 == 0) return;
        if (analysis_note || (ma48a && info1 == 4)) {
            say("  [After call to " + trimmed(whichr) + ", INFO(1) = " + num(info1) + ".]");
            return;
        }
        say("\\\\n  After call to " + trimmed(whichr) + ", INFO(1) = " + num(info1) + ".");
        stop("E--Problem detected in MA48A/MA48B", base::user_err_id, errmes);
        return;
    }
    // Rows F, I and J: MA48C.
    if (info1 == 0) return;
    if (info1 == -8) {
        say("\\\\n %%WARNING. Iterative refinement in MA48C has not converged.\\\\n   The LHS matrix may be very "
            "ill-conditioned.");
        base::set_errmes(errmes, "W-Iterative refinement in MA48C did not converge");
        base::zvwrn("in", 1, "accuracy");
        return;
    }
    say("\\\\n  After call to MA48C, INFO(1) = " + num(info1) + ".");
    stop("E--Problem detected in MA48C", base::user_err_id, errmes);
}

}  // namespace lu
