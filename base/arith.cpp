// Arithmetic-problem detection and reports.
#include "base/arith.h"

#include <cfenv>

#include "base/arith_report.h"
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/non_finite.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"

namespace base {

namespace {

// Turns raised floating-point flags and the integer-overflow flag into messages, and decides
// whether the run stops or continues with a warning. zvaprb reads the flags and words them, while
// zvapw3 counts, prints and stops; zvaprw, zvaprw2 and zvapw2 are thin entries to it, and zvapsc
// adds the name of a component first. The processor flags are sticky, so a check reports what was
// raised since they were last cleared, and zvapw3 clears them as it reads them. The count and the
// fatal setting are shared through zvbas1_variables. fhedz stands apart and reports zero divisions
// that were replaced by defaults.
constexpr int problem_text_length = 78;

}  // namespace

// The floating-point environment belongs to a thread, so this sees the operations of the calling
// thread, whereas m_ieee is a single copy shared by the program.
void testflag() {
    const int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    m_ieee.flags[0] = (raised & FE_OVERFLOW) != 0;
    m_ieee.flags[1] = (raised & FE_DIVBYZERO) != 0;
    m_ieee.flags[2] = (raised & FE_INVALID) != 0;
}

// Names its three flags explicitly, so others such as FE_INEXACT keep their state.
void reset_ieee() { std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID); }

// When nothing is raised, prbdsc is left untouched, so callers must look at isprob before using
// it. Integer overflow is not covered here; zvapw3 adds it.
void zvaprb(bool reset, bool& isprob, std::string& prbdsc, std::string& /*errmes*/) {
    testflag();
    if (!m_ieee.flags[0] && !m_ieee.flags[1] && !m_ieee.flags[2]) {
        isprob = false;
        return;
    }
    isprob = true;
    // Clearing here does not disturb the list built below, which works from the copies in m_ieee.
    // Without reset, the next call finds the same problem again.
    if (reset) {
        reset_ieee();
    }
    static constexpr std::string_view names[] = {"arithmetic overflow", "division by zero", "invalid operation"};
    std::string text;
    // Overflow together with an invalid operation gives "arithmetic overflow, invalid operation".
    for (int k = 0; k < 3; ++k) {
        if (m_ieee.flags[static_cast<std::size_t>(k)]) {
            if (!text.empty()) {
                text += ", ";
            }
            text += names[k];
        }
    }
    set_errmes(prbdsc, text);
}

// Runs in a fixed order: collect and clear the flags, count, print, then stop or warn. Output
// depends on the fatal setting and the count, but each problem found is counted, even when nothing
// is printed.
void zvapw3(bool callkyier, int axtun, bool whilecompletingupdate, int updatecsno, std::string_view prbln1,
            std::string_view prbln2, bool stopiffindandfatal, bool& foundonehereandfatal, std::string& errmes) {
    BRANTEL_CALLINFO("ZVAPW3");
    foundonehereandfatal = false;

    bool found = false;
    std::string problem(problem_text_length, ' ');
    std::string ignored;
    zvaprb(true, found, problem, ignored);
    // Integer overflow has no processor flag, so it is appended to the list, or becomes the whole
    // list and sets found itself.
    if (zvbas1_variables.intarithproblem) {
        if (found) {
            set_errmes(problem, std::string(trim_right(problem)) + ", integer overflow");
        } else {
            set_errmes(problem, "integer overflow");
            found = true;
        }
    }
    // Notes about non-finite values are dropped when no problem goes with them; otherwise they
    // would be printed with a later, unrelated one.
    if (!found) {
        non_finite_reads.pending_notes.clear();
        return;
    }

    zvbas1_variables_module& state = zvbas1_variables;
    // Counted before the comparison with the limit, so with a limit of 20 the 20th problem is
    // still printed and the 21st is not.
    state.numberarithmeticproblemsfound += 1;
    const std::string listed(trim_right(problem));
    if (state.arithmeticproblemfatal) {
        // kyier prints this heading only for its direct codes. The codes used further down are
        // -100 and -120, so the heading has to come from here.
        if (callkyier) {
            say("\\\\n    Arithmetic error report\\\\n    -----------------------");
        }
        say("\\\\n %% Have encountered the following arithmetic problem(s)\\\\n   " + listed);
    } else if (state.numberarithmeticproblemsfound <= maxarithmeticproblemwarnings) {
        say("\\\\n %%WARNING. Have encountered the following arithmetic problem(s)\\\\n   " + listed);
    }
    const bool printing = state.arithmeticproblemfatal || state.numberarithmeticproblemsfound <= maxarithmeticproblemwarnings;
    // A non-finite value found where it was produced: which value, and the
    // reads it came from.
    if (printing) {
        say_non_finite_notes();
    } else {
        non_finite_reads.pending_notes.clear();
    }
    // Callers without the full report get the place of the problem from their own two lines; the
    // second is left out when blank.
    if (printing && !callkyier) {
        say(" This problem occurred \\\\b " + std::string(trim_right(prbln1)));
        if (!trim_right(prbln2).empty()) {
            say(std::string(" ").append(trim_right(prbln2)));
        }
        std::string mr_errmes(70, ' ');
        manreftt("diz9.7.4", "[See section 7.4 of ZAV-9 about arithmetic problems.]", mr_errmes);
    }

    // With stopiffindandfatal false, the caller learns of the problem through foundonehereandfatal
    // alone: errmes is not written and the run is not stopped here.
    if (state.arithmeticproblemfatal) {
        foundonehereandfatal = true;
        if (!stopiffindandfatal) {
            return;
        }
        if (callkyier) {
            std::string report_errmes(70, ' ');
            // The code tells kyier which sentence to print, -120 for completing an update and -100
            // for any other action. The second argument changes with it: a coefficient number or
            // the file unit.
            if (whilecompletingupdate) {
                kyier(-120, updatecsno, report_errmes);
            } else {
                kyier(-100, axtun, report_errmes);
            }
        }
        set_errmes(errmes, "E-Arithmetic problem - " + problem);
        error_stop("ZVAPW3", errmes, user_err_id);
        return;
    }

    zvwrn("in", 1, "arithmetic problem");
    set_errmes(errmes, "W-Arithmetic problem - " + problem);
}

// Passes the fatal setting as the stop argument, so a fatal problem stops inside zvapw3 and the
// local found need not be returned.
void zvaprw(std::string_view prbln1, std::string_view prbln2, std::string& errmes) {
    bool found = false;
    zvapw3(false, 0, false, 0, prbln1, prbln2, zvbas1_variables.arithmeticproblemfatal, found, errmes);
}

void zvaprw2(bool callkyier, int axtun, bool whilecompletingupdate, int updatecsno, std::string_view prbln1,
             std::string_view prbln2, std::string& errmes) {
    bool found = false;
    zvapw3(callkyier, axtun, whilecompletingupdate, updatecsno, prbln1, prbln2,
           zvbas1_variables.arithmeticproblemfatal, found, errmes);
}

// Leaves the decision to stop with the caller, who can read foundonehereandfatal and finish its
// own work first.
void zvapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal, bool& foundonehereandfatal,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVAPW2");
    zvapw3(false, 0, false, 0, prbln1, prbln2, stopiffindandfatal, foundonehereandfatal, errmes);
}

void zvapsc(bool stopiffindandfatal, int vcno, int cmpno, std::string_view mesln1, std::string_view mesln2,
            int numvc, std::span<const std::string> vcnam, std::span<const int> vcnind, std::span<const int> vcstn,
            std::string_view stelst, std::span<const int> ssz, std::span<const int> elad,
            std::span<const std::string> stel, std::string_view /*sep*/, bool /*addquo*/,
            bool& foundonehereandfatal, std::string& errmes) {
    foundonehereandfatal = false;
    // Called for every value of long loops: with no flag raised (the usual
    // case) there is nothing to describe.
    if (std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) == 0) {
        m_ieee.flags = {};
        return;
    }
    bool found = false;
    std::string problem(128, ' ');
    std::string ignored;
    // Reads the flags without clearing them, because zvapw2 below tests them again and would
    // otherwise find nothing to report.
    zvaprb(false, found, problem, ignored);
    if (!found) {
        return;
    }
    std::string component(256, ' ');  // the label's field: zvcta2 fills it to its length
    int lchar = 0;
    zvcta2(vcno, cmpno, numvc, vcnam, vcnind, vcstn, stelst, ssz, elad, stel, ",", true, component, lchar, errmes);
    // lchar is the length of the label that zvcta2 wrote; a negative value is taken as 0, since
    // the cast would turn it into a huge length. The finished line is then cut to 128 characters.
    std::string second = std::string(mesln2) + " " + component.substr(0, static_cast<std::size_t>(std::max(lchar, 0))) + ".";
    second = second.substr(0, 128);
    zvapw2(mesln1, second, stopiffindandfatal, foundonehereandfatal, errmes);
}

// A count of zero or less prints nothing. For formulas the replacement is an expected default and
// is put in brackets; for other actions it is worded as a warning, where the nonzero case states a
// fixed 0.00001 and ndzval is not used.
void fhedz(int nzdz, float zdzval, int nndz, float ndzval, std::string_view igtype, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("FHEDZ ");
    const bool formula = trim_right(igtype) == "fm";
    if (nzdz > 0) {
        if (formula) {
            zv_to_out_n("t", 0, " (Number of ZERO DIVIDED BY ZERO operations was ", str_from_int(nzdz),
                        ".)\\\\n   ( Default value used was ", str_from_re(zdzval), ". )");
        } else {
            zv_to_out_n("t", 0, "%%WARNING. Number of ZERO DIVIDED BY ZERO operations was ", str_from_int(nzdz),
                        ".\\\\n   ( Default value used was ", str_from_re(zdzval), ". )");
        }
    }
    if (nndz > 0) {
        if (formula) {
            zv_to_out_n("t", 0, "  < Number of NONZERO DIVIDED BY ZERO operations was ", str_from_int(nndz),
                        ". >   < Default value used was ", str_from_re(ndzval), ". >");
        } else {
            zv_to_out_n("t", 0, "%%WARNING. Number of NONZERO DIVIDED BY ZERO operations was ", str_from_int(nndz),
                        ". \\\\n   < Zero value replaced by 0.00001 >");
        }
    }
}

}  // namespace base
