/*
 * Turns two counts of accuracy warnings into one closing message and decides whether the run
 * counts as failed. Without automatic accuracy every warning matters; with it, only those from
 * subintervals that were kept do, and the rest are reported as harmless. The text is chosen by
 * comparing the two counts, and the fatal limit is then applied to the count that matters. The
 * small helpers hold wording shared by several of these cases.
 */
#include "multistep/equation_warnings.h"

#include "base/callinfo.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace multistep {

namespace {

// The limit itself is still accepted: 100 counted warnings pass and 101 make the run fail.
constexpr int warning_limit = 100;

using base::say;

void manual_reference(std::string& errmes) {
    base::manreftt("diz3.12.6.1", "[See Section 12.6.1 of ZUD-3.]", errmes);
}

// The warning for n not-satisfied warnings (its closing lines follow it).
void warning(int n) {
    base::zv_to_out_n("t", 0, std::string("\\\\n %%WARNING. There have been "), base::str_from_int(n),
                      std::string(" warnings about\\\\n  equations not being satisfied very accurately."));
}

// Follows each %%WARNING text but not the %%INFORMATION one, which prints the manual reference by
// itself.
void closing_lines(std::string& errmes) {
    say(base::str("\\\\n The more of these not satisfied warnings there are,\\\\n   the more likely it is that the "
                  "solution is not valid,\\\\n  indeed that one or more of the LHS matrices is not really "
                  "invertible."));
    manual_reference(errmes);
}

}  // namespace

void wqrens(int nwens, bool autacc, int nwensalloksubint, std::string& errmes) {
    BRANTEL_CALLINFO("WQRENS");
    // Holds the count tested against the limit at the end; the automatic accuracy branch replaces
    // it.
    int counted = nwens;
    if (!autacc) {
        // This is tested before nwens, so an inconsistent pair of counts is reported even when
        // there were no warnings at all.
        if (nwensalloksubint != 0) {
            base::set_errmes(errmes, "E-Expect NWENSAllOKSubint=0");
            base::peretm("WQRENS", errmes);
            return;
        }
        if (nwens <= 0) return;
        warning(nwens);
        closing_lines(errmes);
    } else {
        if (nwens <= 0) return;
        // Warnings from redone subintervals do not count towards the limit. With nwens 150 and
        // nwensalloksubint 0, only the information text appears and the run does not fail.
        counted = nwensalloksubint;
        // Equal counts mean that no warning came from a redone subinterval, so the plain warning
        // is enough.
        if (nwens == nwensalloksubint) {
            warning(nwens);
            closing_lines(errmes);
        } else if (nwensalloksubint <= 0) {
            base::zv_to_out_n("t", 0, std::string("\\\\n %%INFORMATION. Although there have been "),
                              base::str_from_int(nwens),
                              std::string(" warnings about\\\\n  equations not being satisfied very accurately, "
                                          "all\\\\n  such warnings were in subintervals which were redone."));
            say(base::str(" So you can ignore all of these warnings since redone\\\\n  subintervals do not affect "
                          "the solution."));
            manual_reference(errmes);
        } else {
            base::zv_to_out_n("t", 0, std::string("\\\\n %%WARNING. There have been "),
                              base::str_from_int(nwensalloksubint),
                              std::string(" warnings about\\\\n   equations not being satisfied very accurately "
                                          "in\\\\n   subintervals which were not redone."));
            // With nwens 120 and nwensalloksubint 90, the text above names 90 and this one names
            // the other 30. The limit then sees 90, so the run does not fail.
            base::zv_to_out_n("t", 0, std::string("\\\\n There were also "),
                              base::str_from_int(nwens - nwensalloksubint),
                              std::string(" such warnings in subintervals which\\\\n  were redone. You can ignore "
                                          "warnings in these\\\\n  redone subintervals since redone subintervals do "
                                          "not affect the solution."));
            closing_lines(errmes);
        }
    }
    // This comes after the summary, so the user has read the counts and their meaning before the
    // fatal text. The error is left in errmes for the caller to act on.
    if (counted > warning_limit) {
        say(base::str("\\\\n %% Because of the large number of not satisfied\\\\n   warnings, this program is ending "
                      "with a fatal error.\\\\n  However ALL output files have been generated, so\\\\n   otherwise it "
                      "is as if no error occurred."));
        say(base::str(" %% We suggest you check your results VERY CAREFULLY\\\\n   since it is possible (even "
                      "likely) they are not meaningful."));
        base::set_errmes(errmes, "E-Too many equations not well satisfied");
        base::peretm("WQRENS", errmes);
    }
}

}  // namespace multistep
