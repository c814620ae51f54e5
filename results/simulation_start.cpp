/*
 * Settles the closure, shock and retained-component lists of a simulation, has them written to the
 * Solution file and leaves the retained lists in the CND work file. kyssim drives the steps: the
 * shocks are read back, kybvc1 and bvc_counts build the tables by variable, and the choosers turn
 * these into retained lists for write_solution_top. Data passes through memory::jwinc1,
 * memory::jwinc5 and a local solution_top_lists, so a step must not be moved ahead of the one that
 * fills its input. Errors travel in errmes, which is tested between steps so that later ones do
 * not work on incomplete data. An analyse-closure run ends in a deliberate user error and writes
 * no work file.
 */
#include "results/simulation_start.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/component_tables_fill.h"
#include "equations/description_headers.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "input/command_file.h"
#include "input/component_choosers.h"
#include "input/component_lists.h"
#include "input/component_statements.h"
#include "input/verbal_description.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "results/base_closure.h"
#include "results/cnd_work_file.h"
#include "results/results_state.h"
#include "results/results_support.h"
#include "results/solution_top.h"
#include "run_files/run_file_opening.h"
#include "shocks/step_shocks.h"
#include "startup/command_file_options.h"

namespace results {

namespace {

// The name passed to stop by the helpers as well as by kyssim, so their messages appear under
// KYSSIM; kybvc1 gives its own name.
constexpr std::string_view routine = "KYSSIM";
constexpr std::string_view nl = "\\\\n";

// Turns a 1-based variable number into an index of the zero-based vectors in solution_top_lists. k
// must be at least 1, since 0 would wrap to a huge index.
std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// The choosers' view of the bvc variables and their argument sets.
struct bvc_choice_context {
    // vars and names are views into memory::jwinc1, so those arrays must stay in place while the
    // context is in use. bset, sset and comps are work room owned by the context.
    input::variable_set vars;
    input::variable_names names;
    input::component_tables tables;
    std::vector<char> bset, sset;
    std::vector<int> comps;
};

// Builds a fresh context for one choice. kybvc1 must have run before, because the argument counts
// and sets given to the choosers are the ones it stores in bvcnin and bvcstn.
bvc_choice_context choice_context() {
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    const auto nb = static_cast<std::size_t>(j1.numbvc);
    bvc_choice_context c;
    c.vars = input::variable_set{j1.numbvc, std::span<const std::string>(j1.bvcnam.values()).first(nb), std::span<const int>(j1.bvcncp.values()).first(nb)};
    c.names = input::variable_names{j1.numbvc, std::span<const std::string>(j1.bvcnam.values()).first(nb), true, std::span<const std::string>(j1.bvclvn.values()).first(nb)};
    c.tables = closure::model_component_tables();
    // The model's tables are indexed by all variables, but the choosers here number only the
    // condensed and backsolved ones, so these two tables are replaced by their bvc counterparts.
    c.tables.vcnind = j1.bvcnin.values();
    c.tables.vcstn = j1.bvcstn.values();
    const int ncol = std::accumulate(c.vars.vectle.begin(), c.vars.vectle.end(), 0);
    // The flags need room for all components together, while comps needs room for the largest
    // single variable. With component counts 3 and 5, mbncol 4 and mmcomp 2, bset and sset get 8
    // entries and comps gets 5. The floor of 1 keeps the arrays from being empty.
    c.bset.assign(static_cast<std::size_t>(std::max({ncol, j5.mbncol, 1})), 'n');
    c.sset.assign(c.bset.size(), 'n');
    int mmcomp = std::max(j5.mmcomp, 1);
    for (int n : c.vars.vectle) mmcomp = std::max(mmcomp, n);
    c.comps.assign(static_cast<std::size_t>(mmcomp), 0);
    return c;
}

// A list over the bvc variables with room for mmlist entries.
component_list empty_list() {
    // The sizes here are capacities, not the number of entries chosen. At least one element is
    // kept even with no variables; kyssim cuts the arrays to their real lengths after the choice.
    component_list l;
    l.counts.assign(static_cast<std::size_t>(std::max(memory::jwinc1.numbvc, 1)), 0);
    l.list.assign(static_cast<std::size_t>(std::max(memory::jwinc5.mmlist, 1)), 0);
    return l;
}

// The spans point into l, so what a chooser writes lands there directly. l must outlive the
// reference and must not be resized while it is in use.
input::component_list_ref as_ref(component_list& l) {
    return input::component_list_ref{std::span<int>(l.counts), l.total, std::span<int>(l.list)};
}

// A choice from the Command file's statements beginning with newdes.
void from_command_file(std::string_view olddes, std::string_view newdes, char deflt,
                       const input::component_list_view& candidates, const input::component_list_view& defaults,
                       bvc_choice_context& c, component_list& chosen, int& totalc, std::string& errmes) {
    // candidates is what may be chosen from and defaults is the list offered with deflt. The two
    // differ for the XAC-retained choice, which draws on all components but has the endogenous
    // ones as its defaults.
    input::cmchss_request req;
    req.olddes = olddes;
    req.newdes = newdes;
    req.deflt = deflt;
    req.name1 = "MMLIST";
    req.dname = "MMCOMP";
    input::cmchss(req, c.vars, candidates, defaults, as_ref(chosen), totalc, c.bset, c.sset, c.comps, c.tables,
                  c.names, input::zvcm, errmes);
}

// The shock values back from the shock work file; the values read must be
// as many as the components shocked.
void read_shocks_back(std::string& errmes) {
    // Rewinds the work file and finds SHOC by its header, so the result does not depend on where
    // the file was left. The values go into j5.shock from position 1, with mmshk as the limit.
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const int unit = files::kyun1.swkun;
    files::zvrew(unit, errmes);
    std::string tempch(4, ' ');
    headers::posfil(unit, "SHOC", tempch, errmes);
    if (failed(errmes)) return;
    std::string tfilpb(4, ' ');
    std::int32_t total = 0;
    headers::r1r1bd(unit, j5.mmshk, "MMSHK", j5.shock.values(), 1, total, "    ", tfilpb, errmes);
    if (failed(errmes)) return;
    // The closure tables and the work file must agree: shocked counts of 2, 0 and 3 call for
    // exactly 5 values. On a mismatch the values could not be matched to their components.
    int shocked = 0;
    for (int i = 1; i <= j1.numcvc; ++i) shocked += j1.shcomp(i);
    if (total != shocked) {
        stop(routine, errmes, "E-Shock values read back (" + std::to_string(total) + ") differ from the shocked " +
                                  "components (" + std::to_string(shocked) + ")",
             base::prog_err_id);
        return;
    }
    // Set only once the totals agree, as write_solution_top takes this as the number of shock
    // values to write.
    j5.tshock = total;
}

// The exogenous, endogenous and shocked counts of the bvc variables.
void bvc_counts(solution_top_lists& lists, std::string& errmes) {
    // Walks all variables with two running numbers: kbvc counts condensed and backsolved ones
    // together, kcvc the condensed ones alone. For statuses c, o, b, c, the last variable has kbvc
    // 3 and kcvc 2, so its counts are read at 2 and stored for variable 3.
    const auto& vc = model_tables::vc;
    const auto& j1 = memory::jwinc1;
    const auto nb = static_cast<std::size_t>(j1.numbvc);
    lists.excount.assign(nb, 0);
    lists.endcount.assign(nb, 0);
    lists.shcount.assign(nb, 0);
    int kbvc = 0;
    int kcvc = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        const char s = vc.vcstat(v);
        if (s != 'c' && s != 'b') continue;
        ++kbvc;
        // Tested before any indexing. kcvc has not been raised yet, hence the + 1 for the entry
        // about to be read.
        if (kbvc > j1.numbvc || (s == 'c' && kcvc + 1 > j1.numcvc)) {
            stop(routine, errmes, "E-KBVC/NUMBVC problem", base::prog_err_id);
            return;
        }
        if (s == 'c') {
            ++kcvc;
            lists.excount[at(kbvc)] = j1.excmp(kcvc);
            lists.endcount[at(kbvc)] = j1.endcmp(kcvc);
            lists.shcount[at(kbvc)] = j1.shcomp(kcvc);
        } else {
            // A backsolved variable has all its components endogenous, so its exogenous and
            // shocked counts keep the 0 assigned above.
            lists.endcount[at(kbvc)] = j1.bvcncp(kbvc);
        }
    }
}

// The cumulatively-retained endogenous components.
component_list cumulatively_retained(const solution_top_lists& lists, bool iscmdf, bool isrec, std::string& errmes) {
    // Takes the choice from the Command file if there is one, otherwise from the prompts. The
    // candidates are the endogenous components, so lists.endcount must have been filled by
    // bvc_counts.
    auto& j5 = memory::jwinc5;
    bvc_choice_context c = choice_context();
    const input::component_list_view endogenous{lists.endcount, j5.tndlst, j5.endlst.values()};
    component_list chosen = empty_list();
    int totalc = 0;
    if (iscmdf) {
        base::zv_to_out_1("t", 0,
                          base::str(std::string(nl) + " CUMULATIVELY-RETAINED ENDOGENOUS" + std::string(nl) +
                                    " --------------------------------" + std::string(nl)));
        from_command_file("endogenous", "cumulatively-retained endogenous", 'a', endogenous, endogenous, c, chosen,
                          totalc, errmes);
        return chosen;
    }
    // Repeats until at least one component is chosen or an error occurs. An empty answer stops the
    // run when isrec is false; otherwise the question is put again, starting from an empty list so
    // that nothing of the earlier answer remains.
    for (;;) {
        int nvch = 0;
        input::choice_order order{false, {}, &nvch};
        input::chss("endogenous", "cumulatively-retained endogenous", "am1fsLw", c.vars, "MMLIST", endogenous,
                    as_ref(chosen), totalc, 78, c.bset, c.sset, c.tables, order, errmes);
        if (failed(errmes) || totalc > 0) return chosen;
        const std::string message = std::string(nl) + " At least one component must be cumulatively-retained endogenous.";
        if (!isrec) {
            base::zv_to_out_1("t", 0, base::str(message));
            stop(routine, errmes, "E-At least one component must be cumulatively-retained endogenous",
                 base::inp_non_recov_err_id);
            return chosen;
        }
        BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
        base::zv_to_out_1("t", 0, base::str(message + " Please respond again."));
        BRANTEL_GCC_IGNORE_END
        chosen = empty_list();
    }
}

// The XAC-retained components.
component_list xac_retained(const solution_top_lists& lists, bool iscmdf, std::string& errmes) {
    // Chooses in one of three ways: from the Command file, by prompts when svslx is set, or
    // without asking, by taking over the endogenous list.
    const auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    bvc_choice_context c = choice_context();
    const input::component_list_view endogenous{lists.endcount, j5.tndlst, j5.endlst.values()};
    // Every component of the bvc variables: each variable listed whole.
    const std::vector<int> all_counts(j1.bvcncp.values().begin(), j1.bvcncp.values().begin() + j1.numbvc);
    // The total of 0 goes with this one-element list: its element only gives the view something to
    // point at and is not a component number.
    const std::vector<int> no_list(1, 0);
    const input::component_list_view all{all_counts, 0, no_list};
    component_list chosen = empty_list();
    int totalc = 0;
    if (iscmdf) {
        from_command_file("all", "XAC-retained", 'd', all, endogenous, c, chosen, totalc, errmes);
    } else if (simulation_inputs.svslx) {
        int nvch = 0;
        input::choice_order order{false, {}, &nvch};
        input::chss("all", "XAC-retained", "am1fsLw", c.vars, "MMLIST", all, as_ref(chosen), totalc, 78, c.bset,
                    c.sset, c.tables, order, errmes);
    } else {
        input::eqptr(j1.numbvc, lists.endcount, j5.tndlst, j5.endlst.values(), chosen.counts, chosen.total,
                     chosen.list, errmes);
        if (failed(errmes)) return chosen;
        // The number reported is the sum of the counts by variable. chosen.total would not do,
        // since it counts list entries and a variable held whole needs none, as in the view of all
        // components above.
        const int n = std::accumulate(chosen.counts.begin(), chosen.counts.end(), 0);
        base::zv_to_out_1("t", 0,
                          base::str(std::string(nl) + "  Total number (of components) chosen to" + std::string(nl) +
                                    "   be XAC-retained is " + std::to_string(n) + "." + std::string(nl)));
    }
    return chosen;
}

// The verbal description.
void verbal_description(bool iscmdf, bool autacc, std::string& errmes) {
    // With a Command file the method, step counts and accuracy flag come from the values saved at
    // the start of the run; otherwise they come from the current ones in memory and from autacc.
    // nsint comes from the saved values in both cases.
    const auto& in = simulation_inputs;
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    input::solution_method_summary how;
    how.nsint = in.nsint;
    if (iscmdf) {
        how.method = in.meth0;
        how.nmstsl = in.nmsts0;
        how.mstsl = in.mstsl0;
        how.autacc = in.autac0;
        input::wqvdcf(input::zvcm, how, errmes);
    } else {
        how.method = j1.method;
        how.nmstsl = j5.nmstsl;
        how.mstsl.assign(j5.mstsl.begin(), j5.mstsl.end());
        how.autacc = autacc;
        input::vbdsc(how, errmes);
    }
}

// A condensed variable's submatrices are needed when it has an endogenous
// or a shocked component.
void mark_submatrices(std::string& errmes) {
    // The marks are views cut to the first numvc entries. smnd is writable through them, so the
    // flags are set in the model table itself.
    auto& vc = model_tables::vc;
    const auto n = static_cast<std::size_t>(vc.numvc);
    const shocks::model_variable_marks marks{vc.numvc, std::span<const char>(vc.vcstat.values()).first(n),
                                             std::span<char>(vc.smnd.values()).first(n)};
    if (!shocks::mark_needed_submatrices(memory::jwinc1, marks)) {
        stop(routine, errmes, "E-KCVC/NUMCVC problem", base::prog_err_id);
    }
}

// The end of an analyse-closure run: ANCL, the Solution file closed and
// kept (and the SLC file kept as written: the message promises both), then a
// fatal user error.
void end_analyse_closure(std::string& errmes) {
    // The flags of each file change only after its close has succeeded, so a failed close leaves
    // the file recorded as open. The fatal error comes last because both files must be complete
    // before the run ends.
    auto& kylg1 = files::kylg1;
    const int unit = files::kyun1.slnun;
    std::string yes = "y";
    // putcv takes writable characters, hence a named string and not a literal. The header holds
    // the single letter y.
    headers::putcv(unit, "ANCL", headers::fixed_strings{std::span<char>(yes.data(), 1), 1}, 1, 1, 1, 1,
                   "This is an analyse-closure Solution file", errmes);
    if (failed(errmes)) return;
    headers::clnwhf(unit, "keep", errmes);
    if (failed(errmes)) return;
    kylg1.slnop = false;
    kylg1.kpsln = true;
    // The SLC file is complete by now (an analyse-closure run has no
    // post-simulation passes): it is closed and kept like the Solution file.
    auto& o = run_files::opened_run_files;
    if (o.slcop) {
        headers::clnwhf(o.slcun, "keep", errmes);
        if (failed(errmes)) return;
        o.slcop = false;
        o.kpslc = true;
    }
    const std::string kind = startup::cmf_options.analysepolclosure ? "policy-closure-analyse" : "analyse-closure";
    base::zv_to_out_1("t", 0,
                      base::str(std::string(nl) + " %% Have now completed the \"simulation = " + kind + " ;\" case." +
                                std::string(nl) + "  Are about to end with a fatal error." + std::string(nl) + " " +
                                " You should be able to load the SL4 and SLC files into Sondrix." + std::string(nl) +
                                " " + "Good luck with sorting out your closure problem! "));
    // This error is the intended end of the run, not a sign that a step above failed.
    stop(routine, errmes, "E-Solution contains closure and zero endogenous values", base::user_err_id);
}

// The CND work file and tcndr.
void write_work_file(const solution_top_lists& lists, const component_list& cmnd, const component_list* slxr,
                     std::string& errmes) {
    // slxr is null when no XAC-retained list was chosen, and slxoncndwk records which case holds.
    // The flags are set only after the write succeeds, so they do not announce a file that was not
    // written.
    write_cnd_work_file(memory::kymemwf.cndwkfil, cmnd, slxr, errmes);
    if (failed(errmes)) return;
    results_state.slxoncndwk = slxr != nullptr;
    results_state.iscndwkfil = true;
    // The total of endogenous components over all condensed and backsolved variables, whether or
    // not they are retained.
    memory::jwinc1.tcndr = std::accumulate(lists.endcount.begin(), lists.endcount.end(), 0);
}

}  // namespace

// Packs the argument sets of the wanted variables together. s is the offset in the full table and
// n the offset in the packed one. With statuses c, o, b and argument counts 2, 1, 3, the third
// variable is read from offset 3 and stored at offset 2, and nbvcsn becomes 5.
void kybvc1(std::string& errmes) {
    BRANTEL_CALLINFO("KYBVC1");
    const auto& vc = model_tables::vc;
    auto& j1 = memory::jwinc1;
    int s = 0;
    int k = 0;
    int n = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        const int nind = vc.vcnind(v);
        const char st = vc.vcstat(v);
        if (st == 'b' || st == 'c') {
            ++k;
            j1.bvcnin(k) = nind;
            // Tested before the copy, so bvcstn is not written beyond its dbvcsn entries. A
            // variable without arguments adds nothing and passes even when the table is exactly
            // full.
            if (n + nind > j1.dbvcsn) {
                stop("KYBVC1", errmes, "E-DBVCSN error", base::prog_err_id);
                return;
            }
            for (int a = 1; a <= nind; ++a) j1.bvcstn(n + a) = vc.vcstn(s + a);
            n += nind;
        }
        // Advances for skipped variables too, since their argument sets also take up room in
        // vcstn.
        s += nind;
    }
    if (k > 0) j1.nbvcsn = n;
}

// "all" runs every stage, "notstss" leaves out the set block, and "juststss" writes the set block
// and returns. A split start therefore needs both of the latter two, and lists is filled only in
// the call that is not "juststss".
void kyssim(std::string_view action, bool lhrhdn, char ssl, int /*npassa*/, bool autacc, std::string& errmes,
            const simulation_start_complementarity& cp) {
    BRANTEL_CALLINFO("KYSSIM");
    // Trailing blanks are dropped first, so a blank-padded action still matches.
    const std::string act(base::trim_right(action));
    if (act != "all" && act != "notstss" && act != "juststss") {
        stop(routine, errmes, "E-Unexpected ACTION:" + act, base::prog_err_id);
        return;
    }
    if (act != "juststss") {
        // The accurate run of a subinterval keeps what its approximate run
        // wrote.
        if (cp.cpdoac) return;
        if (cp.cpdoap && cp.cprdos) {
            stop(routine, errmes, "E-Expect CPRDOS false here", base::prog_err_id);
            return;
        }
    }
    // A named object, so that it lives until kyssim returns and covers the set block written
    // further down.
    const memory::subset_maps_4byte maps(errmes);
    if (failed(errmes)) return;
    const auto& co = startup::cmf_options;
    const bool analyse = co.solnisclosurepluszeros || co.analysepolclosure;
    const std::string& writetype = base::zvbas1_variables.programslfilewritetype;
    const int slnun = files::kyun1.slnun;

    solution_top_lists lists;
    component_list cmnd;
    component_list xac;
    bool xac_chosen = false;
    if (act != "juststss") {
        // Whether the run is recorded and has a Command file.
        bool isrec = false;
        bool iscmdf = false;
        base::zvrec(isrec, errmes);
        base::zvcmdf(iscmdf, errmes);
        // The shocks back from their work file; a policy-closure analysis
        // compares the closure with that of its base.
        if (lhrhdn) read_shocks_back(errmes);
        if (failed(errmes)) return;
        // The comparison comes after the shocks are read back and before any choice is asked for
        // or anything is written to the Solution file.
        if (co.analysepolclosure) compare_base_closure(errmes);
        if (failed(errmes)) return;
        // The argument sets of the condensed and backsolved variables, and
        // their exogenous, endogenous and shocked counts.
        kybvc1(errmes);
        if (failed(errmes)) return;
        bvc_counts(lists, errmes);
        if (failed(errmes)) return;
        // The cumulatively-retained endogenous components.
        cmnd = cumulatively_retained(lists, iscmdf, isrec, errmes);
        if (failed(errmes)) return;
        // Cuts the room for mmlist entries down to those used. The counts are cut as well, because
        // the writers take their length as the number of variables: with numbvc 0 the spare
        // element would otherwise pass for a variable.
        cmnd.list.resize(static_cast<std::size_t>(std::max(cmnd.total, 0)));
        cmnd.counts.resize(static_cast<std::size_t>(memory::jwinc1.numbvc));
        memory::jwinc5.tcnlst = cmnd.total;
        // lists gets copies for the top of the Solution file; cmnd itself is kept for the CND work
        // file at the end.
        lists.cncount = cmnd.counts;
        lists.cnlist = cmnd.list;
        lists.tcnlst = cmnd.total;
        // The verbal description.
        verbal_description(iscmdf, autacc, errmes);
        if (failed(errmes)) return;
        // The XAC-retained components, with several multi-step calculations
        // or debug option 1.
        if (simulation_inputs.nmsts0 > 1 || base::kydebg.on(1)) {
            xac = xac_retained(lists, iscmdf, errmes);
            if (failed(errmes)) return;
            xac.list.resize(static_cast<std::size_t>(std::max(xac.total, 0)));
            xac.counts.resize(static_cast<std::size_t>(memory::jwinc1.numbvc));
            memory::jwinc5.tsxlst = xac.total;
            xac_chosen = true;
        }
        // The top of the Solution file.
        write_solution_top(slnun, writetype, lists, cumulative_answer(ssl, memory::jwinc5.nsubtoac), analyse,
                           errmes);
        if (failed(errmes)) return;
    }
    // For "all" this follows the top of the file, so that the headers come out in a fixed order.
    if (act != "notstss") {
        write_set_block(slnun, writetype, errmes);
        if (failed(errmes)) return;
    }
    if (act == "juststss") return;

    // The names, arguments and labels of the condensed and backsolved
    // variables.
    const auto& vc = model_tables::vc;
    const auto& st = model_tables::st;
    // Passes the full variable table with its status letters, not the packed bvc tables, so the
    // tables are indexed by model variable number here.
    equations::kywcva("b", slnun, writetype, vc.numvc, vc.vcstat.values(), vc.vcnind.values(),
                      memory::jwinc1.dvcstn, vc.vcstn.values(), vc.vclb.values(), vc.vcvpqtype.values(), false,
                      st.mmnst, st.numst, st.stpostsim.values(), errmes);
    if (failed(errmes)) return;
    // The submatrices needed.
    mark_submatrices(errmes);
    if (failed(errmes)) return;
    // An analyse-closure run ends here; any other writes the CND work file.
    if (analyse) {
        // Returns before the work file is written, so iscndwkfil is not set by this call.
        end_analyse_closure(errmes);
        return;
    }
    // A null pointer, not an empty list, tells the writer that no XAC choice was made.
    write_work_file(lists, cmnd, xac_chosen ? &xac : nullptr, errmes);
}

}  // namespace results
