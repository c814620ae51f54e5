// Subtotals: the part of the cumulative result due to a chosen group of
// shocks. kycsbt counts the "subtotal" statements early, so that the run can
// size its subtotal columns; wquist reads them once the closure and the shocks
// are known, keeps of each the shocked exogenous components it chooses, and
// writes them to the subtotal work file, from which the per-step shock
// preparation and the result writers read them back.
//
// Subtotal work file: unformatted, sequential, named after the Solution file
// (its ".sl4" ending, when it has one, replaced by ".sbt"). Per subtotal, in
// order: [4 blanks][4-byte number]; [4 blanks][77-character description];
// [4 blanks][4-byte list length]; the per-variable counts and then the list as
// counted integer records with four blanks as filler.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/debug_switches.h"
#include "input/command_file.h"
#include "input/component_syntax.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"

namespace shocks {

inline constexpr int llsbtdes = 77;  // characters of a subtotal description

// nsubto := the number of statements not yet taken whose first word is
// "subtotal" (letter case ignored), when iscmdf and pgdsim; else 0. The
// statements' marks are left as they are. Debug option 81 reports the count.
void kycsbt(bool iscmdf, bool pgdsim, const input::zvcm_module& cm, int& nsubto, const base::kydebg_module& debg,
            std::string& errmes);

// The subtotal work file's name for the Solution file slnfil.
std::string subtotal_file_name(std::string_view slnfil, std::string& errmes);

// One subtotal's records at the unit's current position. sbcomp holds nvar
// counts, sblist tsubli entries.
void write_subtotal(int unit, int number, std::string_view sbtdes, std::span<const int> sbcomp,
                    std::span<const int> sblist, std::string& errmes);

// Reads the next subtotal's records: its number must be `expected`, its
// counts must number sbcomp.size() and its list tsubli entries (at most
// sblist.size()). The description is returned in sbtdes (77 characters).
// number_code: the equal-integers code of a wrong number.
void read_subtotal(int unit, int expected, std::string& sbtdes, std::span<int> sbcomp, std::span<int> sblist,
                   int& tsubli, std::string& errmes, std::string_view number_code = "E 2 310");

// What the caller of wquist gives.
struct wquist_request {
    std::string_view caller = "ky";  // program code: only "ky" runs here
    bool iscmdf = false;             // a Command file is in use
    int sbtuni = 0;                  // unit for the subtotal work file
    std::string_view basfil;         // the Solution file's name
    char cpapproxassubtot = ' ';     // "f" / "l": the approximate run's solution is the first / last subtotal
    bool reexamineall = false;       // read every subtotal statement anew
};

// Reads the subtotal statements and writes the subtotal work file (claimed as
// an output, opened new, left open). sbtope: whether it was opened (left
// unchanged when nothing is opened); nsubto: in 0, out the number of subtotals
// written. The component choice works on the condensed variables of j1 with
// the exogenous and shock lists of j5 (capacities mmlist), choosing over the
// tables t and names; the last subtotal's list stays in j5.sblist and
// j5.tsubli, its description in sbtdes (the counts per variable are kept in a
// work array: the module's sbcomp is sized for the backsolved variables).
void wquist(const wquist_request& req, bool& sbtope, int& nsubto, input::zvcm_module& cm,
            memory::jwinc1_module& j1, memory::jwinc5_module& j5, const input::component_tables& t,
            const input::variable_names& names, std::string& sbtdes, std::string& errmes);

}  // namespace shocks
