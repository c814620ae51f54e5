/*
 * Builds the shock array from a dialogue at the terminal, one consecutive block of values per
 * variable. A yes to the opening question fills the whole array with 1.0 and ends the dialogue.
 * Otherwise a running offset moves through the variables, and a variable with shocked components
 * takes the next free places, filled from one number, a uniform number, typed values or a data
 * file. Failures travel back to the caller in errmes, and the dialogue ends early when one occurs.
 * At the end the blocks must add up to the announced total.
 */
#include "shocks/terminal_shocks.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "files/closers.h"
#include "files/prompting_openers.h"
#include "input/typed_values.h"
#include "shocks/shock_support.h"
#include "text_data/text_data.h"

namespace shocks {

namespace {

using base::say;

// The same string serves several questions, so it is reset to one blank to keep an earlier reply
// from being carried over. False means that errmes holds a failure and the caller must return
// without using choice.
bool answer(std::string& choice, std::string_view allowed, std::string& errmes) {
    choice.assign(1, ' ');
    input::ansck(choice, allowed, errmes);
    return !closure::failed(errmes);
}

}  // namespace

void wqshk(int nvar, std::span<const std::string> vnam, std::span<const int> /*ncomp*/, std::span<const int> shkcmp,
           int mmshk, int tshock, std::span<float> shock, int shkun, std::string& shfile, std::string& errmes) {
    // Every value goes to shock(1..tshock): the array must hold them.
    base::incpar(tshock, std::min<int>(mmshk, static_cast<int>(shock.size())), "MMSHK", errmes);
    // Nothing is written before this test, because the fills below have no bounds of their own.
    // The limit is the smaller of the two sizes: mmshk 500 with a span of 400 gives 400.
    if (closure::failed(errmes)) return;

    say("\\\\n  Are all (repeat ALL) shocks equal to 1.0? [y/n]");
    std::string choice;
    if (!answer(choice, "yn", errmes)) return;
    if (choice == "y") {
        std::fill(shock.begin(), shock.begin() + tshock, 1.0F);
        say(" All shocks equal 1%.");
        base::zv_to_out_n("t", 0, " Total number of components shocked is ", base::str_from_int(tshock), ".");
        return;
    }

    // Number of values already placed, so shock[start] is the next free place. Counts of 2, 0 and
    // 3 move it through 0, 2, 2 and 5. Routines that count from 1 receive start + 1.
    int start = 0;
    for (int v = 1; v <= nvar; ++v) {
        const int b = shkcmp[static_cast<std::size_t>(v - 1)];
        if (b == 0) continue;
        const std::string name = trimmed(vnam[static_cast<std::size_t>(v - 1)]);
        // The values of this variable must stay inside shock(1..tshock).
        base::tstlei(start + b, tshock, "E 4 170", errmes);
        // The test precedes any question or write for this variable: start 3 with b 3 would need 6
        // places, too many for a tshock of 5.
        if (closure::failed(errmes)) return;
        // With a single component, uniform and separate values are the same thing, so the number
        // is asked for directly. This branch advances start itself because it skips the addition
        // at the end of the loop.
        if (b == 1) {
            say(" Type in numerical shock for '" + name + "'.");
            float value = 0.0F;
            input::zvinrl(value, errmes);
            if (closure::failed(errmes)) return;
            shock[static_cast<std::size_t>(start)] = value;
            start += 1;
            continue;
        }
        say(" Do you want uniform shocks for '" + name + "'  [y/n]?");
        if (!answer(choice, "yn", errmes)) return;
        if (choice == "y") {
            say(" Type in numerical uniform shock for '" + name + "'.");
            float value = 0.0F;
            input::zvinrl(value, errmes);
            if (closure::failed(errmes)) return;
            // The end is exclusive: start 2 and b 3 set shock[2] to shock[4].
            std::fill(shock.begin() + start, shock.begin() + start + b, value);
        } else {
            say("\\\\n  Do you want to read the shocks for '" + name + "'");
            say("   from a file [f] or the terminal [t] ?   ");
            if (!answer(choice, "ft", errmes)) return;
            if (choice == "t") {
                base::zv_to_out_n("t", 0, " Type in the ", base::str_from_int(b), " numerical shocks for '", name,
                                  "'");
                bool doneok = false;
                input::zvinra(0, "zv", shock, start + 1, b, 1, doneok, errmes);
                if (closure::failed(errmes)) return;
                // A read can end unfinished without a failure in errmes, so doneok needs its own
                // test.
                if (!doneok) {
                    base::set_errmes(errmes, "E-Error reading shocks");
                    base::error_stop("WQSHK", errmes, base::user_err_id);
                    return;
                }
            } else {
                say("\\\\n  NAME OF FILE CONTAINING THE SHOCKS");
                say("  ----------------------------------");
                bool openok = false;
                {
                    // The braces limit this object's life to the opening of the file; it is gone
                    // before the result is examined.
                    const base::creation_echo_off quiet(errmes);
                    if (closure::failed(errmes)) return;
                    shfile.assign(512, ' ');
                    files::opfile(shkun, "old", "formatted", shfile, openok, errmes);
                }
                if (!openok) {
                    base::set_errmes(errmes, "E-Shock file not opened");
                    base::error_stop("WQSHK", errmes, base::user_err_id);
                    return;
                }
                // One real array of the file from position start + 1; the
                // reader may take more than b values (the shock array's room
                // bounds it), and the count is checked after the read.
                text_data::seven_dim_transfer t;
                t.acttp = "r";
                t.actun = shkun;
                t.avch = 'v';
                t.knosz = false;
                t.dvname = "MMSHK";
                // The reader sees the whole usable array, not just this block. Blocks are filled
                // in ascending order, so places after this one hold no finished values of another
                // variable yet.
                t.vect = shock.first(static_cast<std::size_t>(std::min<int>(mmshk, static_cast<int>(shock.size()))));
                t.vectst = start + 1;
                t.neltx = true;
                bool doneok = false;
                text_data::rwr7tx(t, doneok, errmes);
                if (closure::failed(errmes)) return;
                if (!doneok) {
                    base::set_errmes(errmes, "E-Error reading shocks");
                    base::error_stop("WQSHK", errmes, base::user_err_id);
                    return;
                }
                // The count is the product of the extents, formed in 64 bits. Extents 2 and 3 with
                // the others 1 give 6, which must equal b. A zero extent gives 0 and is refused,
                // since b is not 0 here.
                std::int64_t nread = 1;
                for (const std::int32_t n : t.n) nread *= n;
                if (nread != b) {
                    base::zv_to_out_n("t", 0, "\\\\n Expected ", base::str_from_int(b), " values but found ",
                                      base::str_from_int8(nread), ".");
                    base::set_errmes(errmes, "E-Error reading shocks");
                    base::error_stop("WQSHK", errmes, base::user_err_id);
                    return;
                }
                // The unit is released because the next variable may read its shocks from another
                // file on the same shkun.
                files::clseq(shkun, "keep", errmes);
                if (closure::failed(errmes)) return;
                input::zvtoar("t", 0, shock, start + 1, b, 1, errmes);
                if (closure::failed(errmes)) return;
            }
        }
        start += b;
    }
    // The checks inside the loop catch only too many values. This one catches too few: counts 2
    // and 3 end at 5, which does not match a tshock of 6.
    base::tsteqi(start, tshock, "E 4 170", errmes);
}

}  // namespace shocks
