// kypop, fhcdpd and kycaa: the program-does flags of a run, the report of
// what it can do, and the options that exclude automatic accuracy.
#include "startup/program_does.h"

#include <string_view>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "input/messages.h"

namespace startup {

namespace {

using input::detail::nl;
using input::detail::say;
using input::detail::stop;

// The width of one line of fhcdpd: 5 blanks, "o" and the text.
constexpr std::size_t action_line_width = 78;

}  // namespace

// Works on flags the caller has already filled in: pgdoeq, pgdsim, pgdoud and pgdocp are read here
// and can only be kept or cleared. The counts in c are running totals, so a second call with
// unchanged input would add the same differences again.
void kypop(program_does_flags& f, const program_does_options& o, program_does_counts& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYPOP");

    // Displays, writes (transfers count as writes when there are no writes)
    // and assertions.
    if (o.tnds) {
        c.ndspg = 0;
        f.pgdods = false;
    } else {
        // Only the excess of numds over numdso is added: ndspg 2, numds 5 and numdso 1 give 6.
        // Writes and assertions follow the same pattern.
        c.ndspg = c.ndspg + c.numds - c.numdso;
        f.pgdods = c.ndspg > 0;
    }
    if (o.tnwr) {
        c.nwrpg = 0;
        f.pgdowr = false;
    } else {
        c.nwrpg = c.nwrpg + c.numwr - c.numwro;
        // With no writes but numtr 3, the flag is still true while nwrpg stays 0. When tnwr is
        // set, transfers do not raise it either.
        f.pgdowr = c.nwrpg > 0 ? true : c.numtr > 0;
    }
    if (o.tnas) {
        c.naspg = 0;
        f.pgdoas = false;
    } else {
        c.naspg = c.naspg + c.numas - c.numaso;
        f.pgdoas = c.naspg > 0;
    }

    // No equations: nothing is simulated or updated.
    if (!f.pgdoeq || o.tneq) {
        // The return below skips the simulation rules, so everything that depends on equations is
        // cleared here; svef keeps the caller's value.
        f.pgdoeq = false;
        f.pgdsim = false;
        f.pgdoud = false;
        f.doud = false;
        f.echall = o.ceaa != 'n';
        return;
    }

    // Settled before the echo and complementarity tests below, which rely on the final pgdsim.
    f.pgdsim = f.pgdsim && !o.tnsm;
    if (f.pgdoud && !o.tnsm) {
        // tnud clears doud alone and leaves pgdoud true, so the two flags can differ; tnsm clears
        // both.
        f.doud = !o.tnud;
    } else {
        f.pgdoud = false;
        f.doud = false;
    }

    if (f.pgdsim) {
        // A simulation echoes all activity only when EAA is "y".
        f.echall = o.ceaa == 'y';
        // Tested only after doud has its final value, and only when a simulation will run.
        if (f.pgdocp && !f.doud) {
            say(std::string(nl) + " %% You must do final updates for models containing Complementarity statements." +
                std::string(nl) + "   [Remove \"nud = yes ;\" from your Command file if it is there.]");
            stop("KYPOP", errmes, "E-Must do final updates when are complementarities", base::user_err_id);
        }
    } else {
        // Without a simulation all activity is echoed unless EAA is "n".
        f.echall = o.ceaa != 'n';
        f.svef = true;
    }
}

// Prints one line for each kind of action whose count is positive, then decides from pgdsim
// whether to add the simulation line, to report that there is nothing to do, or just to return.
void fhcdpd(int unit, std::int32_t neqpg, std::int32_t tnumce, std::int32_t numeq, std::int32_t ndspg,
            std::int32_t nwrpg, std::int32_t naspg, std::int32_t ntrpg, bool skpsmd, bool pgdsim, bool nacfat,
            std::string& errmes) {
    BRANTEL_CALLINFO("FHCDPD");
    const auto line = [unit](const std::string& text) {
        std::string composed = "     o " + text;
        // The prefix takes 7 characters, so at most 71 of the text survive. Trailing blanks go
        // after the cut, since the cut itself may leave some at the end.
        if (composed.size() > action_line_width) composed.resize(action_line_width);
        while (!composed.empty() && composed.back() == ' ') composed.pop_back();
        base::zv_to_out_1("u", unit, base::str(composed));
    };
    bool acted = false;

    if (neqpg > 0) {
        // Equations to write are accepted only together with skpsmd; any other combination is
        // treated as a program error, not a user error.
        if (!skpsmd) stop("FHCDPD", errmes, "E-SKPSMD problem", base::prog_err_id);
        line(std::string("can create the Equations file") + (tnumce != numeq ? " (for the condensed system)" : ""));
        acted = true;
    }
    if (ndspg > 0) {
        line("can produce " + std::to_string(ndspg) + " DISPLAYs");
        acted = true;
    }
    if (nwrpg > 0) {
        line("can carry out " + std::to_string(nwrpg) + " WRITEs");
        acted = true;
    }
    if (naspg > 0) {
        line("can check " + std::to_string(naspg) + " ASSERTIONs");
        acted = true;
    }
    if (ntrpg > 0) {
        line("can carry out " + std::to_string(ntrpg) + " TRANSFERs");
        // acted need not be set here: the transfer line has just been printed, so the "no actions"
        // message cannot apply.
        if (!pgdsim) return;
    } else if (!pgdsim) {
        if (!acted) {
            line("can carry out no actions (as yet)");
            // Having nothing to do ends the run only when nacfat is set; otherwise the line above
            // is the whole report.
            if (nacfat) {
                base::zv_to_out_1("u", unit, base::str(std::string(nl) + " %% Stopping because are no actions to carry out."));
                stop("FHCDPD", errmes, "E-No actions to carry out", base::user_err_id);
            }
        }
        return;
    }
    // Reached only when pgdsim is true, with or without transfers.
    line("can carry out multi-step simulations");
}

// The tests form one chain, so only the first conflict is reported: Newton's method together with
// low memory options names Newton alone. With no conflict the routine returns without output.
void kycaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool doud, char sup, char ssl,
           std::string& errmes) {
    BRANTEL_CALLINFO("KYCAA");
    const auto refuse = [&errmes](std::string_view why, std::string_view stop_text) {
        say(std::string(nl) + " %% Automatic accuracy cannot be used " + std::string(why));
        stop("KYCAA", errmes, stop_text, base::user_err_id);
    };
    if (usenwt) {
        refuse("with Newton's method.", "E-Aut acc and Newton incompatible");
    } else if (lowmem || scshm || ndewk || ucshm) {
        refuse("with " + std::string(nl) + " low memory options LMC,ECS,SCS,UCS.",
               "E-Aut acc and low memory options incompatible");
    } else if (!doud) {
        refuse("when not doing final updates.", "E-Aut acc and NUD incompatible");
    } else if (sup != 'n' || ssl != 'n') {
        // Both options must be 'n' to pass; any other letter in either one counts as selected.
        refuse("when SUP or SSL are selected.", "E-Aut acc and SUP,SSL incompatible");
    }
}

}  // namespace startup
