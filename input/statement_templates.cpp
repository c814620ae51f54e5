// The table of statement templates that every Command-file statement must fit.
// A template is blank-separated words ending with ";"; a word is alternatives
// separated by "|", "*" (one word of any content) or "..." (any number of
// words). Capitals mark the value that applies when the statement is absent;
// they play no part in matching.

#include "base/debug_switches.h"
#include "base/lists.h"
#include "input/command_file.h"

namespace input {

// Builds the table of statement patterns afresh on each call and returns it by value, in the order
// written below. One entry is settled at run time, the one for "method": debug option 130 is
// looked up at the top of the call, so changing the option later affects the next call but not a
// vector already returned. The fixed array then passes through a string list and is copied out
// into a vector that owns its text, so that a caller depends on neither the array nor the list
// once the function has returned.
std::vector<std::string> statement_templates() {
    // Debug option 130, when set before the table is built, allows the path method.
    const char* method_template = base::kydebg.on(130)
                                      ? "method = johansen|euler|midpoint|GRAGG|newton|path ;"
                                      : "method = johansen|euler|midpoint|GRAGG|newton ;";
    // Commas alone separate the entries: neighbouring literals with no comma between them join
    // into one string, and the long "complementarity" and "final_level" entries rely on this. A
    // comma dropped elsewhere would therefore still compile and would merge two templates into
    // one. In a joined entry each piece but the last ends with "|" and no blank, because a blank
    // would begin a new word. By the notation above, "rest exogenous|endogenous ;" stands for the
    // two statements "rest exogenous ;" and "rest endogenous ;".
    const char* const table[] = {
        "equations file = * ;",
        "solution file = * ;",
        "exogenous ... ;",
        "endogenous ... ;",
        "rest exogenous|endogenous ;",
        "use environment|lu|equations|slc|bcv file * ;",
        "take closure from environment|lu|solution file * ;",
        "modify closure from environment|lu|solution file * ;",
        "swap ... ;",
        "cumulatively-retained endogenous ... ;",
        "shock ... ;",
        "Harwell parameter = * ;",
        "save environment|LU file * ;",
        "verbal description = ... ;",
        method_template,
        "steps = ... ;",
        "SSL = NONE|all|last ;",
        "SUP = NONE|all|last ;",
        "display file|width|length|decimals = * ;",
        "extrapolation accuracy file = yes|NO ;",
        "file * = * ;",
        "updated file|terminal|formula ... ;",
        "intermediate file|extra * = * ;",
        "model = * ;",
        "version = * ;",
        "identifier = ... ;",
        "XAC-retained ... ;",
        "log file|only = * ;",
        "simulation = YES|no|analyse-closure|policy-closure-analyse ;",
        "CPU = yes|each-action|NO ;",
        "EAA = yes|NO ;",
        "NRP = yes|NO ;",
        "NEQ = yes|NO ;",
        "NDS = yes|NO ;",
        "NWR = yes|NO ;",
        "NUD = yes|NO ;",
        "NIR = yes|NO ;",
        "IZ1 = yes|NO ;",
        "KZ2 = yes|NO ;",
        "DWS = yes|NO ;",
        "RQF = * ;",
        "TWC = yes|NO ;",
        "NWE = yes|NO ;",
        "subintervals = * ;",
        "Auxiliary files = * ;",
        "BCV file = * ;",
        "NSC = yes|NO ;",
        "DPN = yes|NO ;",
        "D1C = yes|NO ;",
        "DOI = yes|NO ;",
        "NEL = yes|NO ;",
        "NSE = yes|NO ;",
        "M28 = yes|NO ;",
        "xwrite ... ;",
        "xdisplay ... ;",
        "xfile ... ;",
        "xset ... ;",
        "xsubset ... ;",
        "NAS = yes|NO ;",
        "NWT = yes|NO ;",
        "SUI = yes|NO ;",
        "automatic accuracy = yes|NO ;",
        "accuracy figures|percent|criterion = * ;",
        "minimum subinterval length|fails = * ;",
        "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",
        "scale equations = yes|NO ;",
        "statements to shock variable with none exogenous are ok = yes|NO ;",
        "debug options = ... ;",
        "levels results = YES|no ;",
        "closure information file = * ;",
        "SVI file = * ;",
        "start with * = * ;",
        "check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",
        "ashock ... ;",
        "assertions = YES|no|warn ;",
        "subtotal ... ;",
        "slc file|system_coefficients = YES|no ;",
        "xtransfer ... ;",
        "tshock ... ;",
        "duplicate headers = DELETE|keep|warn|ignore ;",
        "randomize = YES|no ;",
        "set elements read style = Myrax|flexible ;",
        "complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|"
        "redo_step_min_fraction|state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|"
        "expression_tolerance|variable_tolerance = ... ;",
        "auto_shocks = YES|no ;",
        "CVL file|system_coefficients = * ;",
        "UDC file = * ;",
        "AVC file = * ;",
        "final_level|change|percent_change|tfinal_level|achange|tchange|apercent_change|"
        "tpercent_change ... ;",
        "structurally singular solve modified equations = yes|NO ;",
        "initialise|initialize coefficients = * ;",
        "share_memory ... ;",
        "ZelvaroLU = YES|no ;",
        "ZVLUSearchDepth = * ;",
        "ZVLUEpsColFilter = * ;",
        "ZVLUHarwellReuseU = * ;",
        "ZVLUOptimize = * ;",
        "ZVLUMaxColDense = * ;",
        "Markowitz pivots in MA48 = yes|NO ;",
        "ma48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",
        "Newton shock|steps-per-euler|extra-steps-at-end = * ;",
        "report Newton errors|min_error = * ;",
        "xpostsim ... ;",
        "arithmetic problems = fatal|warn ;",
        "LU decompose transpose = yes|NO ;",
        "postsim = YES|no ;",
        "WHS = YES|no ;",
        "ESH = yes|NO ;",
        "servants = no|1|2 ;",
        "condensation information file = * ;",
        "submatrix nonzeros information file = * ;",
        "pivots ... ;",
        "base analyse-closure file = * ;",
        "WriteHAV2 = Never|Always|IfNeeded ;",
        "homogeneity check|simulation = real|nominal ;",
        "WriteHAV3 = Never|Always|IfNeeded ;",
        "data job min|low memory = YES|no ;",
        "threads = * ;",
        "tear-case = * ;",
        "mc66-blocks = * ;",
    };
    // The templates go through a growable list first, as every list of
    // options of the program does, and are then copied into the table.
    base::list_str options = base::create_list_str(static_cast<int>(std::size(table)), "input_options");
    // The array has no written length; this loop and the std::size calls take it from the entries
    // themselves, so a template is added or removed by editing the table alone.
    for (const char* t : table) {
        base::list_str_append(options, base::str(t));
    }
    std::vector<std::string> templates;
    // The final size is known here, so the vector gets its room once and does not move its strings
    // while it grows.
    templates.reserve(std::size(table));
    // The list counts from 1 and its size is itself a valid index, hence "<=". Entry 1 of the list
    // becomes templates[0], entry 2 becomes templates[1], and so on, which keeps the order of the
    // table.
    for (int i = 1; i <= base::list_str_size(options); ++i) {
        templates.push_back(base::list_str_get(options, i).chars());
    }
    return templates;
}

}  // namespace input
