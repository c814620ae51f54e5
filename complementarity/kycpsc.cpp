// The examining entry: for one of the five actions, every complementarity is
// prepared and handed to the state routine; around that loop the column
// flags are built from the closure and shock lists (and, at "acc", the lists
// and the shock work file rebuilt from them), the headings of the state
// summaries are printed, the SLC file is closed at "end", and problems found
// after an accurate run stop the run, shorten the subinterval or warn.
#include "complementarity/kycpsc.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/facts.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "closure/component_tables_fill.h"
#include "complementarity/cpinfo.h"
#include "complementarity/examining.h"
#include "complementarity/kycps1.h"
#include "complementarity/preparation.h"
#include "complementarity/run_pair_state.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/program_files.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "input/component_lists.h"
#include "input/messages.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "run_files/run_file_opening.h"
#include "shocks/shock_work_file.h"
#include "startup/command_file_options.h"

namespace complementarity {

namespace {

// Runs one examination pass: it validates the action, makes sure the column flags and the state
// array are ready, then takes the complementarities in number order through preparation and
// kycps1. The loop shares the flags in cp, the closure counts, the shock list and the state array,
// which kycps1 may change in place, so flags are built before the loop and lists are rebuilt only
// after it. Failures travel in errmes; the calls are followed by a base::failed test or a bool
// result, and an early return leaves the later steps undone.
constexpr std::string_view exam_routine = "KYCPSC";

// Adds the routine name to a stop. It hands nothing back, so a caller must return by itself right
// after it, with false where it reports success as a bool.
void exam_stop(std::string& errmes, std::string_view message, int kind) {
    input::detail::stop(exam_routine, errmes, message, kind);
}

// Views at most the first n elements: with five elements, n = 3 gives three, n = 8 gives five and
// n = -1 gives none. The span owns nothing, so it goes stale if the vector reallocates.
template <class T>
std::span<T> exam_first(std::vector<T>& v, int n) {
    return std::span<T>(v.data(), std::min(v.size(), static_cast<std::size_t>(std::max(n, 0))));
}
// Read-only twin, chosen when the vector is reached through a const reference.
template <class T>
std::span<const T> exam_first(const std::vector<T>& v, int n) {
    return std::span<const T>(v.data(), std::min(v.size(), static_cast<std::size_t>(std::max(n, 0))));
}

// Components of the expression variable of complementarity kcp (its
// condensed number in cvn).
bool exam_components(std::int32_t kcp, std::int32_t& cvn, std::int32_t& ncomp, std::string& errmes) {
    const auto& jw = memory::jwcomp;
    const auto& j1 = memory::jwinc1;
    // The table is addressed as one 1-based run with d1cpin entries per complementarity, and entry
    // 4 is wanted: with d1cpin = 10, kcp = 3 gives 2 * 10 + 4 = 24. The product is formed in 64
    // bits so that the range test sees the true value before the narrowing cast.
    const std::int64_t at = static_cast<std::int64_t>(kcp - 1) * memory::d1cpin + 4;
    if (at < 1 || at > jw.cpint.size()) {
        exam_stop(errmes, "E-Complementarity number outside the complementarity table", base::prog_err_id);
        return false;
    }
    cvn = condensed_number(jw.cpint(static_cast<int>(at)), errmes);
    if (base::failed(errmes)) return false;
    // Tested against both the variable count and the real length of cvcncp, because that table is
    // indexed with cvn next.
    if (cvn < 1 || cvn > j1.numcvc || cvn > j1.cvcncp.size()) {
        exam_stop(errmes, "E-Condensed variable outside the condensed tables", base::prog_err_id);
        return false;
    }
    ncomp = j1.cvcncp(cvn);
    return true;
}

// The column flags from the closure and shock lists.
bool exam_build_flags(std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    const int totcol = j1.totcol;
    // Each column starts as 'n' and a negative count gives an empty array. The assign may move the
    // storage, so spans on these flags have to be taken after this function has run, as kycpsc
    // does.
    cp.xnenv.assign(static_cast<std::size_t>(std::max(totcol, 0)), 'n');
    cp.shenv.assign(static_cast<std::size_t>(std::max(totcol, 0)), 'n');
    const int nvar = j1.numcvc;
    const auto ncomp = exam_first(j1.cvcncp.values(), nvar);
    // Both calls use the same component counts and differ in letter, counts, list and target. If
    // this one fails, shenv keeps its 'n' in every column.
    input::ssltc('x', 'n', exam_first(j1.excmp.values(), nvar), j5.exlst.values(), ncomp, totcol, nvar, 1, cp.xnenv,
                 errmes);
    if (base::failed(errmes)) return false;
    input::ssltc('y', 'n', exam_first(j1.shcomp.values(), nvar), j5.shlst.values(), ncomp, totcol, nvar, 1, cp.shenv,
                 errmes);
    return !base::failed(errmes);
}

// At "acc": the lists from the column flags, and the shocks written over the
// values of the shock work file's "SHCI" section.
void exam_rebuild_lists(int swkun, int mmr, std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const int nvar = j1.numcvc;
    const auto ncomp = exam_first(j1.cvcncp.values(), nvar);
    input::ssctl('x', 1, cp.xnenv, nvar, ncomp, 0, exam_first(j1.excmp.values(), nvar), "MMLIST", 0,
                 j5.exlst.values(), j5.texlst, errmes);
    if (base::failed(errmes)) return;
    // Reads the same xnenv as the call before, now for the 'n' columns, so exlst and endlst divide
    // the columns between them. The counts passed in must already agree with the flags.
    input::ssctl('n', 1, cp.xnenv, nvar, ncomp, 0, exam_first(j1.endcmp.values(), nvar), "MMLIST", 0,
                 j5.endlst.values(), j5.tndlst, errmes);
    if (base::failed(errmes)) return;
    input::ssctl('y', 1, cp.shenv, nvar, ncomp, 0, exam_first(j1.shcomp.values(), nvar), "MMLIST", 0,
                 j5.shlst.values(), j5.tshlst, errmes);
    if (base::failed(errmes)) return;

    files::zvrew(swkun, errmes);
    if (base::failed(errmes)) return;
    std::string tempch(4, ' ');
    headers::posfil(swkun, shocks::swk_shock_copy_section, tempch, errmes);
    if (base::failed(errmes)) return;
    const auto& shock = j5.shock.values();
    // tshock may have been changed by kycps1 through its pointer. The negative test comes first
    // because a negative value cast to size_t would turn huge. With room for 10 values, tshock =
    // 10 passes and 11 stops.
    if (j5.tshock < 0 || static_cast<std::size_t>(j5.tshock) > shock.size()) {
        exam_stop(errmes, "E-TSHOCK beyond the shock array", base::prog_err_id);
        return;
    }
    const float none = 0.0F;
    // An empty shock list still hands over an array of one element; the test above has then forced
    // tshock to 0. The span may point at the local none, which lives until the write is done.
    const std::span<const float> arr = shock.empty() ? std::span<const float>(&none, 1) : std::span<const float>(shock);
    headers::wr1r1b(swkun, static_cast<std::int32_t>(arr.size()), arr, 1, j5.tshock, mmr, "    ", errmes);
}


}  // namespace

// The reaction to problems that the state routine found after an accurate run
// or the simulation.
void react_to_problems(const kycpsc_args& a, std::string& errmes) {
    // Decides between stopping with an E- text and going on with a W- text, in every case but the
    // automatic accuracy one, which is handled first.
    const bool cpsbef = startup::cmf_options.cpsbef;
    const std::string q = "\"";
    const std::string statement = "complementarity do_approx_run = no ;";
    // Here neither a stop nor an errmes text results: the caller learns of the trouble only
    // through cpsiok, which may be null, and can retry with a shorter subinterval.
    if (a.autacc) {
        if (a.cpsiok != nullptr) *a.cpsiok = false;
        base::say("\\\\n [Because of errors reported earlier, will reduce subinterval length.]\\\\n");
        return;
    }
    if (a.pgdocp) {
        if (cpsbef) {
            base::say("\\\\n %% Stopping because of errors reported earlier\\\\n    with the accurate complementarity "
                      "simulation.");
            if (files::kylg1.kpsln) base::say("\\\\n  [Keeping Solution file to help you anlayse the problem.]");
            exam_stop(errmes, "E-Problem with accurate simulation", base::user_err_id);
            return;
        }
        base::say("\\\\n %%WARNING. Not stopping despite errors noted earlier\\\\n    with the accurate "
                  "complementarity simulation.");
        base::zvwrn("in", 1, "accuracy");
        base::set_errmes(errmes, "W-Problem with accurate simulation");
        return;
    }
    if (cpsbef) {
        base::say("\\\\n %% Stopping because of complementarity variable bound problem or state changes reported "
                  "earlier.");
        // With cpalsc set, the advice to remove the statement is left out and a different error
        // text is used; the warning path below makes the same distinction.
        if (a.cpalsc) {
            exam_stop(errmes, "E-Complementarity simulation has not worked", base::user_err_id);
            return;
        }
        base::say("\\\\n \\\\n %% You should remove the statement\\\\n   " + q + statement + q +
                  "\\\\n    from your Command file and then rerun the simulation.");
        exam_stop(errmes, "E-Need to do approx and accurate runs", base::user_err_id);
        return;
    }
    base::say("\\\\n\\\\%\\\\%WARNING Not stopping despite the complementarity variable bound or state changes "
              "noted earlier.");
    if (!a.cpalsc) {
        base::say("\\\\n%% Maybe you should remove the statement'\\\\n   " + q + statement + q +
                  "\\\\n    from your Command file and then rerun the simulation.");
    }
    base::zvwrn("in", 1);
    base::set_errmes(errmes, "W-Need to do approx and accurate runs");
}

// Either deletes the file or reports and keeps it. The flags change only once the close has
// succeeded, so after a failure slcop still has its former value.
void close_slc_file(std::string& errmes) {
    auto& o = run_files::opened_run_files;
    if (o.delnewslc) {
        base::say("Closing and deleting new SLC file");
        files::clseq(o.slcun, "delete", errmes);
    } else {
        files::zvfnrp("SLC file", o.slcun, errmes);
        if (base::failed(errmes)) return;
        headers::clnwhf(o.slcun, "keep", errmes);
    }
    if (base::failed(errmes)) return;
    o.kpslc = true;
    o.slcop = false;
}

void kycpsc(const kycpsc_args& a, std::string& errmes) {
    // 1, 2
    BRANTEL_CALLINFO("KYCPSC");
    cp_action action = cp_action::acc;
    if (!cp_action_from(a.action, action)) {
        exam_stop(errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    // 3 this program is a generated program unless it says it is the
    // interpreting sibling
    const std::string_view caller = base::kybas1.iskalvid && !base::kybas1.iskyprog ? "jw" : "ky";

    // 4
    int mmr = 0;
    base::zvbnf1("mmrlr", mmr, errmes);
    if (base::failed(errmes)) return;
    auto& jw = memory::jwcomp;
    const auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    std::vector<std::int32_t> cmpwk1;
    try {
        // At least one element, even when mmcomp is 0. This single buffer is given to the
        // preparation and then to kycps1 for each complementarity, so it must not be resized while
        // the loop runs.
        cmpwk1.assign(static_cast<std::size_t>(std::max(j5.mmcomp, 1)), 0);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(exam_routine, "the component work list CMPWK1",
                             base::bytes_of<std::int32_t>(std::max(j5.mmcomp, 1)));
    }

    // 5 the column flags
    if ((action == cp_action::acc || (action == cp_action::end_step && a.kstep == 1)) && !exam_build_flags(errmes)) {
        // The flags are rebuilt only at "acc" and at "end-step" with kstep 1. Later steps and the
        // other actions use what cp still holds from an earlier call.
        return;
    }

    // 6 the state array
    if (!jw.cpcst.allocated()) {
        // The array is made on the first call that finds it absent and kept afterwards, so states
        // outlast a call. Its size is the sum of the component counts: 4, 10 and 1 give 15. The
        // sum is 64-bit and is narrowed through a checked conversion.
        std::int64_t total = 0;
        for (std::int32_t kcp = 1; kcp <= jw.numcp; ++kcp) {
            std::int32_t cvn = 0, n = 0;
            if (!exam_components(kcp, cvn, n, errmes)) return;
            total += n;
        }
        std::int32_t dcpcst = 0;
        base::zvi8toi4(total, dcpcst, errmes);
        if (base::failed(errmes)) return;
        try {
            jw.cpcst.allocate(dcpcst, ' ');
        } catch (const std::bad_alloc&) {
            base::memory_ran_out(exam_routine, "the complementarity state array CPCST", base::bytes_of<char>(dcpcst));
        }
        jw.dcpcst = dcpcst;
    }

    // 7 the headings
    bool wrsmei = false;
    // With a single subinterval and no automatic accuracy there is no heading, and wrsmei stays
    // false so that kycps1 knows it.
    if (action == cp_action::end_subint && (a.nsint > 1 || a.autacc)) {
        base::say("\\\\n Summary of state changes after accurate\\\\n   run for this subinterval:\\\\n");
        wrsmei = true;
    } else if (action == cp_action::end) {
        base::say("\\\\n Summary of state changes over whole simulation:\\\\n");
    } else if (action == cp_action::rep_states) {
        base::say("\\\\n In order to analyse this singularity problem, you may need\\\\n  to know the effective "
                  "closure.");
        base::say(" Because complementarity state changes affect this, below\\\\n  we list the pre-step states for "
                  "all complementarities.\\\\n");
    }

    // 8 the complementarities
    // The sets and subset maps for the component matching: the run's own
    // copy once the closure set-up has built it.
    closure::component_tables_store own_sets;
    const input::component_tables* sets = nullptr;
    if (closure::model_component_tables_built()) {
        sets = &closure::model_component_tables();
    } else {
        closure::fill_component_tables(own_sets, errmes);
        if (base::failed(errmes)) return;
        // ctx keeps this pointer for the whole loop, which is why own_sets is declared at function
        // level and not inside this branch.
        sets = &own_sets.tables;
    }
    preparation_context ctx;
    ctx.action = action;
    ctx.kstep = a.kstep;
    ctx.caller = caller;
    ctx.cmpwk1 = cmpwk1;
    ctx.sets = sets;
    ctx.xnenv = cp.xnenv;
    ctx.shenv = cp.shenv;
    ctx.prelev = a.prelev;
    const auto& cs = model_tables::cs;
    const int nvar = j1.numcvc;
    // One flag for all complementarities: kycps1 can set it for any of them, and it is read only
    // after the loop, so a problem in one does not keep the others from being examined.
    bool cpacpr = false;
    // Number of state array entries used by earlier complementarities. With counts 4, 10 and 1 the
    // loop passes 0, 4 and 14.
    std::int32_t cstsk = 0;
    for (std::int32_t kcp = 1; kcp <= jw.numcp; ++kcp) {
        prepared_complementarity p;
        if (!prepare_complementarity(ctx, kcp, p, errmes)) return;
        // The extents and sizes in kycps1_args have exactly seven places, and the copy below fills
        // just those.
        if (p.acdim > 7) {
            exam_stop(errmes, "E-KYCPS1 is not implemented for ACDIM>7", base::prog_err_id);
            return;
        }
        kycps1_args s;
        s.action = a.action;
        s.cpname = p.cpname;
        s.cpno = kcp;
        s.numcp = jw.numcp;
        s.cptp = p.cptp;
        s.cplbtp = p.cplbtp;
        s.cpubtp = p.cpubtp;
        s.cpstlv = p.cplbr0;
        s.cpstuv = p.cpubr0;
        s.lblevv = p.lblevv;
        s.lbcvn = p.lbcvn;
        s.ldcvn = p.ldcvn;
        s.ublevv = p.ublevv;
        s.ubcvn = p.ubcvn;
        s.udcvn = p.udcvn;
        for (std::size_t i = 0; i < 7; ++i) {
            s.d[i] = p.edims[i];
            s.n[i] = p.esizes[i];
        }
        // These sections, like starr, belong to p, which is new in each pass, so the spans must
        // not be kept beyond it.
        s.c1pre = p.section(sec_var_pre);
        s.e1pre = p.section(sec_exp_pre);
        s.c1pst = p.section(sec_var_post);
        s.e1pst = p.section(sec_exp_post);
        s.lbpre = p.section(sec_lb_pre);
        s.ubpre = p.section(sec_ub_pre);
        s.lbpst = p.section(sec_lb_post);
        s.ubpst = p.section(sec_ub_post);
        s.cpvcsn = p.vcsn;
        s.cpecsn = p.ecsn;
        s.cpvcvn = p.cpvcvn;
        s.cpecvn = p.cpecvn;
        s.cpdcvn = p.cpdcvn;
        s.cpvcnm = cs.csnam(p.vcsn);
        s.cpvltp = j1.cvctp(p.cpvcvn);
        s.cpeltp = j1.cvctp(p.cpecvn);
        s.cpepst = 0.0F;
        s.cvcncp = exam_first(j1.cvcncp.values(), nvar);
        s.colbfc = exam_first(j1.colbfc.values(), nvar);
        // Reached through memory::jwinc1 and not j1, because j1 is const here and would give
        // read-only spans, while kycps1 has to update these counts.
        s.excmp = exam_first(memory::jwinc1.excmp.values(), nvar);
        s.endcmp = exam_first(memory::jwinc1.endcmp.values(), nvar);
        s.shcomp = exam_first(memory::jwinc1.shcomp.values(), nvar);
        s.xnenv = cp.xnenv;
        s.shenv = cp.shenv;
        // The count goes as a pointer and the values as a span over the whole array, so kycps1 can
        // change the number of shocks in place but only up to the array's size.
        s.tshock = &j5.tshock;
        s.shock = j5.shock.values();
        s.cpcst = jw.cpcst.values();
        s.cstsk = cstsk;
        s.kstep = a.kstep;
        s.cmpwk1 = cmpwk1;
        s.starr = p.starr;
        s.cpacpr = &cpacpr;
        s.wrsmei = wrsmei;
        s.pgdocpsim = a.pgdocpsim;
        // A complementarity numbered beyond the tolerance table gets 0: with two entries, number 3
        // does.
        s.cpeactol = kcp <= jw.cpeactol.size() ? jw.cpeactol(kcp) : 0.0F;
        s.cpbactol = kcp <= jw.cpbactol.size() ? jw.cpbactol(kcp) : 0.0F;
        kycps1(s, errmes);
        if (base::failed(errmes)) return;
        if (action == cp_action::end) {
            // Has to follow kycps1, which supplies the starr values for this action, and must come
            // before p is destroyed.
            write_cpinfo(p, a.wrslc, run_files::opened_run_files.slcun, errmes);
            if (base::failed(errmes)) return;
        }
        std::int32_t cvn = 0, n = 0;
        if (!exam_components(kcp, cvn, n, errmes)) return;
        // Advances by the same count that sized the state array, so the offsets end exactly at its
        // length.
        cstsk += n;
    }

    // 9 after the loop
    switch (action) {
        case cp_action::end:
            if (a.wrslc) {
                // Closed before any reaction to problems, since that reaction may stop the run.
                close_slc_file(errmes);
                if (base::failed(errmes)) return;
            }
            if (cpacpr) react_to_problems(a, errmes);
            break;
        case cp_action::end_subint:
            if (cpacpr) react_to_problems(a, errmes);
            break;
        case cp_action::acc:
            // Waits until every complementarity has been handled, because each may still change
            // flags, counts and shocks.
            exam_rebuild_lists(a.swkun, mmr, errmes);
            break;
        case cp_action::rep_states:
            base::say("\\\\n End of pre-step state information which you may need\\\\n  in order to analyse this "
                      "singularity problem.");
            base::say("\\\\n ** Earlier fatal error because LHS matrix is singular.");
            base::say(std::string(" Search the LOG file from the top looking for ") + "\"singular\"" +
                      " in\\\\n  order to find the start of this very long error message. **\\\\n");
            break;
        case cp_action::end_step:
            break;
    }
}

}  // namespace complementarity
