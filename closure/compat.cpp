// compat: whether an earlier file's variable list is the current model's.

#include "closure/compat.h"

#include "base/callinfo.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/words.h"
#include "closure/report_rows.h"

namespace closure {

namespace {

using namespace report_rows;

}  // namespace

// Builds the text of the first mismatch in one string and lets its emptiness decide the reply.
// reply is set only on the two ordinary endings; the internal-error returns leave it as the caller
// passed it, so errmes has to be tested before reply is read.
void compat(int nvar, std::span<const std::string> var, std::span<const int> vectle, int nvold,
            std::span<const std::string> oldvar, std::span<const int> oldvec, std::string_view eqssuf,
            std::string_view oldfil, std::string& reply, std::string& errmes) {
    BRANTEL_CALLINFO("COMPAT");
    if (trimmed(eqssuf) != "current model") {
        input::detail::stop("COMPAT", errmes, "E-unexpected EQSSUF: " + trimmed(eqssuf), base::prog_err_id);
        return;
    }
    // The lists must hold what their counts say (a caller's fault otherwise).
    if (nvar < 0 || nvold < 0 || var.size() < static_cast<std::size_t>(nvar) ||
        vectle.size() < static_cast<std::size_t>(nvar) || oldvar.size() < static_cast<std::size_t>(nvold) ||
        oldvec.size() < static_cast<std::size_t>(nvold)) {
        input::detail::stop("COMPAT", errmes, "E-Variable lists shorter than their counts", base::prog_err_id);
        return;
    }

    std::string difference;
    // With unequal counts the positions need not correspond, so no names are compared. Equal
    // counts also keep the index k, which runs to nvar, inside the old file's lists. Two empty
    // lists (0 and 0) skip the loop and reply "ok".
    if (nvar != nvold) {
        difference = " The environment read from the file indicates there are" + NL + "   " + num(nvold) +
                     " vector variables" + NL + " but the current model has" + NL + "   " + num(nvar) +
                     " vector variables";
    } else {
        for (int i = 0; i < nvar && difference.empty(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            bool same = false;
            // same starts false, so a pair counts as equal only when icceq2 says so.
            base::icceq2(var[k], oldvar[k], same, errmes);
            if (!same) {
                difference = " The environment read from the file indicates that" + NL + "   variable number " +
                             num(i + 1) + " has name '" + trimmed(oldvar[k]) + "'" + NL + " " +
                             "but in the current model" + NL + "   variable number " + num(i + 1) + " has name '" +
                             trimmed(var[k]) + "'.";
            } else if (vectle[k] != oldvec[k]) {
                // The names have already matched here, so one spelling, the current model's,
                // serves for both halves of the message.
                const std::string name = trimmed(var[k]);
                difference = " The environment read from the file indicates that" + NL + "   variable '" + name +
                             "' has length " + num(oldvec[k]) + NL + " but in the current model" + NL +
                             "   variable '" + name + "' has length " + num(vectle[k]) + ".";
            }
        }
    }
    if (difference.empty()) {
        reply = "ok";
        return;
    }
    // A mismatch is printed and answered with "no" without a stop here; what follows from it is
    // left to the caller.
    say(NL + "  %% ERROR reading old economic environment.");
    say(" Some information on the old file '" + trimmed(oldfil) + "' is incompatible with");
    say(" the corresponding information in the current model.");
    say(difference);
    reply = "no";
}

}  // namespace closure
