/*
 * Writes the leading headers of the Solution file: the variables, model identity, closure, shocks
 * and retained components, and separately the block on sets and subsets. The small put helpers pad
 * empty arrays before passing them to the header routines, and write_solution_top calls them in a
 * fixed order. Some items take a different form for writetype "ha" than for "4b", where a name
 * record is written ahead of the data. The lists come from the caller already counted and trimmed,
 * while the rest is read from the model tables and shared memory. results_state.wrtpsl allows one
 * call of write_solution_top until the state is reset.
 */
#include "results/solution_top.h"

#include <numeric>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/facts.h"
#include "base/termination.h"
#include "closure/closure.h"
#include "closure/component_list_files.h"
#include "equations/description_headers.h"
#include "equations/header_forms.h"
#include "headers/classic_access.h"
#include "headers/counted_records.h"
#include "headers/model_identity.h"
#include "input/verbal_description.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "results/results_state.h"
#include "results/results_support.h"
#include "startup/command_file_options.h"

namespace results {

namespace {

namespace hf = equations::header_forms;

constexpr std::string_view routine = "KYSSIM";

int as_int(std::size_t n) { return static_cast<int>(n); }

// putcv of n strings of len characters (n may be 0).
void put_strings(int unit, std::string_view header, std::string chars, int n, int len, std::string_view lname,
                 std::string& errmes) {
    // The declared size is at least 1 while the range written is 1 to n, so n = 0 asks for no
    // strings without declaring an empty array.
    headers::putcv(unit, header, hf::strings_of(chars, len), std::max(n, 1), 1, n, len, lname, errmes);
}

void put_ints(int unit, std::string_view header, std::span<const int> values, int n, std::string_view lname,
              std::string& errmes) {
    // values must hold at least n elements, as the tables passed in are often larger than the part
    // in use. For n = 0 one zero is added as room, but n still goes out as 0.
    std::vector<int> room(values.begin(), values.begin() + n);
    if (room.empty()) room.push_back(0);
    headers::putiv(unit, header, room, as_int(room.size()), 1, n, 1, lname, errmes);
}

void put_reals(int unit, std::string_view header, std::span<const float> values, int n, std::string_view lname,
               std::string& errmes) {
    std::vector<float> room(values.begin(), values.begin() + n);
    if (room.empty()) room.push_back(0.0F);
    headers::putrv(unit, header, room, as_int(room.size()), 1, n, 1, lname, errmes);
}

void wrptr_bvc(int unit, std::string_view header, std::string_view writetype, std::string_view lname,
               std::span<const int> counts, int total, std::span<const int> list, std::string& errmes) {
    // The number of variables is taken from counts.size(), so counts must have exactly one entry
    // per condensed or backsolved variable. list may be longer than total; the surplus is not
    // copied.
    std::vector<int> room(list.begin(), list.begin() + std::max(total, 0));
    if (room.empty()) room.push_back(0);
    closure::wrptr(unit, header, writetype, lname, as_int(counts.size()), counts, total, room, errmes);
}

}  // namespace

// Gives the 1-based position where each variable's values begin when they are stored one after
// another. Counts 3, 0, 2 give 1, 0, 4: a variable without values gets 0, which cannot be mistaken
// for a position, and does not move the next one.
std::vector<int> start_positions(std::span<const int> counts) {
    std::vector<int> start(counts.size(), 0);
    int p = 1;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] > 0) start[k] = p;
        p += counts[k];
    }
    return start;
}

// 'y' needs both ssl equal to 'n' and nsubtoac equal to 0. Either a different ssl or a nonzero
// nsubtoac is enough for 'b', which the CINA label explains as cumulative plus subtotals.
char cumulative_answer(char ssl, int nsubtoac) { return (ssl != 'n' || nsubtoac != 0) ? 'b' : 'y'; }

void write_solution_top(int unit, std::string_view writetype, const solution_top_lists& lists, char cumans,
                        bool analyse_closure, std::string& errmes) {
    auto& state = results_state;
    if (state.wrtpsl) {
        stop(routine, errmes, "E-Top of Solution file written twice", base::prog_err_id);
        return;
    }
    // Set before the first write, so that a call after a failed attempt is refused too and cannot
    // add a second set of headers behind a partial one.
    state.wrtpsl = true;
    // The type may come padded with blanks, which would make a direct comparison fail.
    const bool ha = base::trim_right(writetype) == "ha";
    const bool four_b = base::trim_right(writetype) == "4b";
    const auto& vc = model_tables::vc;
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    const int numvc = vc.numvc;
    const int numbvc = j1.numbvc;

    // 1-8: the description of all variables.
    put_strings(unit, "VCNM", hf::pack(vc.vcnam.values(), numvc, model_tables::lengths::llvc), numvc, model_tables::lengths::llvc,
                "VCNAM(NUMVC) - names of all the variables", errmes);
    put_ints(unit, "VCNI", vc.vcnind.values(), numvc, "VCNIND(NUMVC) - how many arguments each variable has", errmes);
    put_ints(unit, "VCSP", vc.vcstnp.values(), numvc, "VCSTNP(NUMVC) - pointers into VCSTN array for each variable",
             errmes);
    // The used length of vcstn is not stored with it, so it is found by adding up the argument
    // counts: 2, 1 and 3 arguments make 6 entries.
    int nvcstn = 0;
    for (int v = 1; v <= numvc; ++v) nvcstn += vc.vcnind(v);
    put_ints(unit, "VCSN", vc.vcstn.values(), nvcstn,
             "VCSTN(NVCSTN) - set numbers arguments range over var1,var2 etc", errmes);
    std::string status = hf::pack_letters(vc.vcstat.values(), numvc);
    // The table marks a substituted-out variable with a capital B, which must not be confused with
    // b for backsolved. The file uses s for it, and only this packed copy is changed.
    for (char& c : status) {
        if (c == 'B') c = 's';
    }
    put_strings(unit, "VCS0", status, numvc, 1, "VCSTAT(NUMVC) - c=condensed b=backsolved o=omitted s=subbed out",
                errmes);
    put_strings(unit, "VCT0", hf::pack_letters(vc.vctp.values(), numvc), numvc, 1, "VCTP(NUMVC) p=%-change, c=change",
                errmes);
    put_strings(unit, "VCL0", hf::pack(vc.vclb.values(), numvc, model_tables::lengths::llabel), numvc, model_tables::lengths::llabel,
                "VCLB(NUMVC) - Labelling information for variables", errmes);
    put_strings(unit, "VPQ0", hf::pack_letters(vc.vcvpqtype.values(), numvc), numvc, 1,
                "VPQType(NUMVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", errmes);
    if (failed(errmes)) return;

    // 9-10: model identity and verbal description.
    const auto& in = simulation_inputs;
    // Model name and identifier are brought to their fixed lengths, since shorter text must be
    // filled with blanks.
    headers::wmodel(unit, writetype, base::pad_to(in.model, base::llmodel), in.vers,
                    base::pad_to(in.modid, base::llmodelidentifier), errmes);
    const auto& vd = input::verbal_description;
    if (ha) {
        put_strings(unit, "VDSC", hf::pack(vd.desc, vd.numdes, input::llverbaldesc), vd.numdes, input::llverbaldesc,
                    "Verbal description of this simulation", errmes);
    } else if (four_b) {
        hf::write_name_record(routine, unit, "VDSC", errmes);
        std::string lines = hf::pack(vd.desc, vd.numdes, input::llverbaldesc);
        int mmc = 0;
        base::zvbnf1("mmrlch", mmc, errmes);
        // The declared size is at least 1 even when there is no description, while the range stays
        // 1 to numdes.
        headers::wr1c1b(unit, std::max(vd.numdes, 1), hf::strings_of(lines, input::llverbaldesc), 1, vd.numdes, mmc,
                        "    ", errmes);
    }
    if (failed(errmes)) return;

    // 11-13: the variables of the file and the closure.
    equations::wrvars(unit, writetype, "b", j1.mmnbvc, numbvc, j1.bvcnam.values(), j1.bvcncp.values(), errmes);
    wrptr_bvc(unit, closure::exogenous_header, writetype, "Exogenous components (condensed+backsolved)",
              lists.excount, j5.texlst, j5.exlst.values(), errmes);
    wrptr_bvc(unit, closure::endogenous_header, writetype, "Endogenous components (condensed+backsolved)",
              lists.endcount, j5.tndlst, j5.endlst.values(), errmes);
    if (failed(errmes)) return;

    // 14-17: the pivot parameter and the shocks.
    const float uma28 = closure::kypf1.uma28;
    if (ha) {
        put_reals(unit, "UVAL", std::span<const float>(&uma28, 1), 1, "Value of Harwell U parameter", errmes);
    } else if (four_b) {
        // The name record must come first, because the record after it holds just four blanks and
        // the value.
        hf::write_name_record(routine, unit, "UVAL", errmes);
        put_filled_value(routine, unit, uma28, errmes);
    }
    wrptr_bvc(unit, closure::shocked_header, writetype, "Shocked components (condensed+backsolved)", lists.shcount,
              j5.tshlst, j5.shlst.values(), errmes);
    if (ha) {
        // Shocks are stored without gaps, so a reader needs these positions to find those of one
        // variable. They match the order of SHOC only if shcount adds up to tshock, which kyssim
        // checks against its own counts when it reads the shocks back.
        put_ints(unit, "PSHK", start_positions(lists.shcount), numbvc,
                 "Start pos of shocks for vars [header VARS] in shocks [header SHOC]", errmes);
        put_reals(unit, "SHOC", j5.shock.values(), j5.tshock, "Shock values (nonzero ones only)", errmes);
    } else if (four_b) {
        int mmr = 0;
        base::zvbnf1("mmrlr", mmr, errmes);
        // Only the first tshock values are copied, as the shock array may be larger than its part
        // in use.
        std::vector<float> shocks(j5.shock.values().begin(), j5.shock.values().begin() + j5.tshock);
        if (shocks.empty()) shocks.push_back(0.0F);
        headers::wr1r1b(unit, static_cast<std::int32_t>(shocks.size()), shocks, 1, j5.tshock, mmr, "    ", errmes);
    }
    if (failed(errmes)) return;

    // 18-21: the answers and the retained components.
    std::string answers{cumans, 'n'};
    // answers holds two letters, cumans and then a fixed n for the individual-column answer. The
    // braces make it a list of characters; parentheses would be read as a repeat count and a
    // letter.
    if (ha) {
        put_strings(unit, "CINA", answers, 2, 1,
                    "Cumulative answer (b=cum+subtotals, y=cum only) and Indiv col answer", errmes);
    } else if (four_b) {
        hf::write_name_record(routine, unit, "CINA", errmes);
        put_filled_record(routine, unit, std::as_bytes(std::span<const char>(answers.data(), 2)), errmes);
    }
    wrptr_bvc(unit, closure::retained_header, writetype,
              "Cumulatively-retained endogenous components (condensed+backsolved)", lists.cncount, lists.tcnlst,
              lists.cnlist, errmes);
    // Positions follow from the retained counts, not the endogenous ones, because only retained
    // components have a place in the cumulative results.
    put_ints(unit, "PCUM", start_positions(lists.cncount), numbvc,
             "Start pos of results for vars [header VARS] in cum've or subtot sols", errmes);
    if (failed(errmes)) return;
    if (analyse_closure) {
        // The zeros stand in for results, one per retained component, because an analyse-closure
        // run ends before any are computed. Retained counts of 2 and 4 give 6 zeros.
        const int n = std::accumulate(lists.cncount.begin(), lists.cncount.end(), 0);
        std::vector<float> zeros(static_cast<std::size_t>(std::max(n, 1)), 0.0F);
        put_reals(unit, "CUMS", zeros, n, "Cumulative solution (cum-retained endogenous components only)", errmes);
    }
}

void write_set_block(int unit, std::string_view writetype, std::string& errmes) {
    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;
    const auto& j6 = memory::jwinc6;
    // The current setting is fetched before it is turned off, into a string already of the full
    // length lleha.
    std::string echo(base::lleha, ' ');
    base::zveha(echo, errmes);
    base::zvseha("off", errmes);
    // A destructor puts the setting back, so the early returns below need no code of their own. It
    // reports into a local string and leaves errmes untouched.
    struct restore_echo {
        std::string echo;
        ~restore_echo() {
            std::string local;
            base::zvseha(echo, local);
        }
    } restore{echo};
    // The sets go out first, then their elements, then the subset maps, with errmes tested in
    // between so that a failure does not lead to more output.
    equations::wrsts(unit, writetype, st.mmnst, st.numst, st.stnam.values(), st.ssz.values(), st.stlb.values(), true,
                     false, st.mmnst, st.stpostsim.values(), errmes);
    put_ints(unit, "SIST", st.stist.values(), st.numst, "STIST - intertemporal set start positions", errmes);
    put_strings(unit, "STIM", hf::pack(st.stistm.values(), st.numst, model_tables::lengths::llistm), st.numst,
                model_tables::lengths::llistm, "STISTM - intertemporal set element stems", errmes);
    if (failed(errmes)) return;
    equations::wrstel(unit, writetype, st.mmnst, st.numst, st.ssz.values(), st.stelst.values(), memory::jwinc3.mmel,
                      memory::jwinc3.stel.values(), true, false, st.mmnst, st.stpostsim.values(), true,
                      st.stadd.values(), st.stszub.values(), errmes);
    if (failed(errmes)) return;
    // The maps are taken from the 4-byte copies in jwinc6, which must be in place before this
    // function is called.
    equations::wrssmp(unit, writetype, ss.mmnss, ss.numss, ss.ssltsn.values(), ss.ssbgsn.values(),
                      j6.ssiosi4.values(), j6.ssmpsti4.values(), st.mmnst, st.numst, st.sttp.values(),
                      st.ssz.values(), j6.dssmpi4, j6.nssmpi4, j6.ssmpi4.values(), true, false, st.mmnst,
                      st.stpostsim.values(), ss.mmnss, ss.sspostsim.values(), errmes);
}

}  // namespace results
