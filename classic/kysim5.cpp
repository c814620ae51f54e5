// kysim5: the MA48 analysis of a classic step (or, on a reuse step, the kept
// pivot information read back), with its storage needs, reports and times;
// kysim5a: the reader of the kept MA48 pivot information; kysim4: whether an
// MA28 step can reuse the kept MA28 factorisation.
#include "classic/kysim5.h"

#include <algorithm>
#include <string>

#include "base/arith.h"
#include "base/clock.h"
#include "base/cpu_elapsed_mark.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "classic/pivot_records.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "input/terminal_lines.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/sizing_reports.h"
#include "memory/solution_arrays.h"
#include "run_files/run_file_opening.h"
#include "sparse/ma48.h"
#include "sparse/ma48g.h"
#include "startup/command_file_options.h"

namespace classic {

namespace {

std::string kysim5_num(std::int32_t v) { return base::str_from_int(v).chars(); }
std::string kysim5_f12(float seconds) { return base::str_from_re(seconds, "F12.2").chars(); }

// The text is put in errmes before error_stop sees it, and the callers here return straight
// afterwards. A new call needs the same return, so that nothing runs on after a reported stop.
void kysim5_stop(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
}

// Under memory sharing the store goes back to the largest sizes the run has
// needed (raised to the start sizes when both were given). EQCOL needs no
// more than the LHS's entries once it has been analysed, so it is cut first.
void kysim5_restore_store(std::int32_t lhsnz, bool analysed, std::string& errmes) {
    auto& store = memory::kymnz;
    const auto& big = memory::kynzbg;
    const auto& start = memory::kystmnz;
    std::int32_t target = big.mmnzbig, target1 = big.mmnz1big;
    // The start sizes count only as a pair. With run maxima 500 and 400, start sizes 600 and 0
    // leave the targets at 500 and 400, while 600 and 450 raise them to 600 and 450.
    if (start.stmnz > 0 && start.stmnz1 > 0) {
        target = std::max(target, start.stmnz);
        target1 = std::max(target1, start.stmnz1);
    }
    // After an analysis EQCOL is resized to lhsnz even when the store is already large enough. On
    // a reuse step it is touched only when one of the two sizes has to grow.
    if (store.mmnz < target || store.mmnz1 < target1 || analysed) {
        store.kysvraeqcol(lhsnz, errmes);
        if (base::failed(errmes)) return;
    }
    // One size is requested for both arrays, so the larger target is passed: targets 500 and 400
    // ask for 500.
    if (store.mmnz < target || store.mmnz1 < target1) {
        bool notdone = false;
        store.kysvramnz("KYSIM5", "fr", false, std::max(target, target1), notdone, errmes);
    }
}

// The analysis of A (nd48a). Returns with c.realnz set when the store must
// grow first.
void kysim5_analyse(kysim_call& c, const base::cpu_elapsed_mark& start, bool nzshm, std::string& errmes) {
    constexpr std::string_view routine = "KYSIM5";
    auto& store = memory::kymnz;
    auto& big = memory::kynzbg;
    auto& j5 = memory::jwinc5;
    const auto& debug = base::kydebg;
    // The sizes on entry are kept because MA48AG is handed the store itself. The comparison after
    // the analysis uses them to tell whether any of the three has grown.
    const std::int32_t mmnz0 = store.mmnz, mmnz10 = store.mmnz1, mmnz20 = store.mmnz2;
    const std::int32_t n = c.n;

    // The kernels index the store by the entry count and KEEP and IW by N.
    if (n < 1 || c.lhsnz < 1 || c.lhsnz > store.mmnz48 || c.lhsnz > store.mmnz2 ||
        j5.ikeep1.size() < static_cast<std::int64_t>(sparse::ma48_keep_length(n, n)) || j5.iww.size() < 9LL * n) {
        // Reached when the order or entry count is below 1, the entries exceed either store limit,
        // or KEEP or IW is too short. The product 9LL * n is formed in 64 bits: n = 300,000,000
        // needs 2,700,000,000 elements, more than a 32-bit integer can hold.
        kysim5_stop(routine, "E-LHS store or MA48 work arrays smaller than the LHS", base::prog_err_id, errmes);
        return;
    }
    big.lhsnzbig = std::max(big.lhsnzbig, c.lhsnz);
    base::zvaprw("before call to MA48A", "", errmes);
    if (base::failed(errmes)) return;
    const bool original = startup::cmf_options.use48orig;
    const std::string_view name = original ? "MA48A" : "MA48AG";
    // MA48A works on fixed spans cut to mmnz48 elements. The other branch passes the whole store
    // object, and only that branch obeys the JOB=2 and debug settings.
    if (original) {
        base::say(" [Calling MA48A.]");
        const auto la = static_cast<std::size_t>(store.mmnz48);
        sparse::ma48a(n, n, c.lhsnz, c.job, store.mmnz48, store.eqcoef().first(la), store.eqrow().first(la),
                      store.eqcol(),
                      j5.ikeep1.values(), c.cntl, c.icntl, j5.iww.values(), c.info, c.rinfo);
    } else {
        if (debug.on(135)) {
            base::say("About to call MA48AG. C/R to continue");
            std::string line;
            input::zvincs(line, errmes);
            if (base::failed(errmes)) return;
        }
        base::say(" [Calling MA48AG with LHSNZ=" + kysim5_num(c.lhsnz) + ".]");
        if (c.use48ajob2) {
            // JOB=2 starts from the KEEP of an earlier analysis, so it must be in memory first.
            // Only KEEP is read, because EQROW and EQCOL hold the LHS about to be analysed. The
            // flag stops a repeated call from reading it again.
            if (!c.ikeep1read) {
                std::int32_t sizeeqrowread = -1;
                kysim5a(c, true, sizeeqrowread, errmes);
                if (base::failed(errmes)) return;
                c.ikeep1read = true;
            }
            c.job = 2;
            base::say("Calling MA48AG with JOB=2");
        }
        // This comes after the JOB=2 choice and so overrides it when both apply.
        if (debug.on(154)) {
            c.job = 3;
            auto& iw = j5.iww.values();
            iw[0] = 1;
            iw[1] = 1;
            iw[2] = 0;
        }
        auto& s1 = sparse::kyma48a1;
        auto& s2 = sparse::kyma48a2;
        sparse::ma48ag(n, n, c.lhsnz, c.job, store, j5.ikeep1.values(), c.cntl, c.icntl, j5.iww.values(), c.info,
                       c.rinfo, 400, debug.DEBG, s1.maxnzbeforediag, s1.maxnzbeforediagblocknumber,
                       s1.maxnzbeforediagblocksize, s2.totnztriangblocks, s2.totnzoffdiagonal, errmes);
        if (base::failed(errmes)) return;
    }
    base::zvaprw("during call to MA48A", "", errmes);
    if (base::failed(errmes)) return;
    // Set before INFO(1) is examined, so it is also true when the analysis ends by asking for a
    // larger store.
    c.us48a = true;
    c.info3 = c.info(3);
    auto& mins = lu::wqnz2;
    mins.minnz = std::max(mins.minnz, c.info(3));
    mins.minnz1 = std::max(mins.minnz1, c.info(3));
    mins.minnz2 = std::max(mins.minnz2, c.info(3));
    // The maxima must be up to date here, since both the kytmem call below and
    // kysim5_restore_store at the end read them.
    if (nzshm) {
        big.mmnzbig = std::max(big.mmnzbig, store.mmnz);
        big.mmnz1big = std::max(big.mmnz1big, store.mmnz1);
        big.mmnz2big = std::max(big.mmnz2big, store.mmnz2);
    }
    if (store.mmnz > mmnz0 || store.mmnz1 > mmnz10 || store.mmnz2 > mmnz20) {
        memory::kytmem(c.args->autacc, c.pass->nsint, true, c.args->svef, store.mmnz, store.mmnz1, store.mmnz2,
                       big.mmnzbig, big.mmnz1big, big.mmnz2big, true, big.lhsnzbig, errmes);
        if (base::failed(errmes)) return;
    }
    if (debug.on(113)) {
        const std::string count = kysim5_num(c.info(2));
        if (original) {
            base::say(" [There were " + count + " compressions in MA48A.]");
        } else if (!debug.on(115)) {
            base::say(" [There were " + count + " compressions in " + std::string(name) + ".]");
        } else {
            base::say(" [" + count + " compressions in " + std::string(name) + " were suppressed by DEBG(115).]");
        }
    }
    // INFO(1) = -3 means that the store was too small, and INFO(3) gives the size to ask for. With
    // mmnz = 1000 and mmnz1 = 800, INFO(3) = 900 sets realnz and returns. INFO(3) = 700 would
    // already fit in both, so the request contradicts the sizes and is a program error.
    if (c.info(1) == -3) {
        auto& nw = memory::nwnz;
        nw.nwmnz = c.info(3);
        nw.nwmnz1 = c.info(3);
        if (c.info(3) <= store.mmnz1 && c.info(3) <= store.mmnz) {
            kysim5_stop(routine, "E-NWMNZ,NWMNZ1 problem", base::prog_err_id, errmes);
            return;
        }
        if (debug.on(107)) base::say(" [KYSIM5. Need to increase MMNZ etc found in MA48A.]");
        c.realnz = true;
        // Leaving here skips the timing report, the pivot write and the store restore, so
        // kysim_kept.pivath still names the earlier group.
        return;
    }
    if (c.info(1) != 0 && c.args->caller.substr(0, 2) == "ky") {
        lu::wqiflg(c.args->caller, "ma48aMMNZ", c.iflag, c.info, "m", store.mmnz1, "MMNZ1 declared in the main program",
                   store.mmnz, "MMNZ", 0, 0, errmes);
        if (base::failed(errmes)) return;
    }
    float now = 0.0F;
    // Takes any message from the clock routines, so a failed time reading does not become an error
    // of the step.
    std::string ignored;
    base::zvcpu(now, ignored);
    if (c.pass->rcpu) {
        base::say("  [CPU time for MA48A is " + kysim5_f12(now - start.cpu) + " seconds.]");
        base::zvrelaps("  Elapsed time for MA48A is:", "", "", "", start.year, start.day, start.seconds, ignored);
    }
    if (c.pass->rupiv && debug.on(53)) {
        // The pivot information of the new analysis goes to the step's slot.
        const int unit = files::kyun1.pwkun;
        // Step 1 has slot 1 to itself and all later steps share slot 2, each new analysis
        // replacing the group written there before.
        const int slot = c.args->kstepa == 1 ? 1 : 2;
        const std::string pivath = pwk::piv_marker(slot);
        pwk::position_after(routine, unit, pivath, errmes);
        if (base::failed(errmes)) return;
        pwk::ma48_group_out g;
        g.n = n;
        g.lhsnz = c.lhsnz;
        g.eqrow = std::span<const std::int32_t>(store.eqrow()).first(static_cast<std::size_t>(store.mmnz48));
        g.eqcol = std::span<const std::int32_t>(store.eqcol()).first(static_cast<std::size_t>(store.mmnz2));
        g.ikeep1 = j5.ikeep1.values();
        const pwk::ma48_group_counts counts = pwk::write_ma48_group(routine, unit, pivath, g, c.pass->mmi,
                                                                    c.pass->mmr, errmes);
        if (base::failed(errmes)) return;
        c.numdiagblocks = counts.numdiagblocks;
        c.nkeep1 = counts.nkeep1;
        // Changed only once the group has been written without error. kysim5a finds the group to
        // read through this marker.
        kysim_kept.pivath = pivath;
        // After a slot 1 write the "LH2 " marker follows at once and piv2lh2valid is cleared. It
        // becomes true again only when a later step writes slot 2.
        if (slot == 1) {
            pwk::write_marker(routine, unit, "LH2 ", errmes);
            if (base::failed(errmes)) return;
            lu::kypiv2lh2.piv2lh2valid = false;
        } else {
            lu::kypiv2lh2.piv2lh2valid = true;
        }
    }
    // Must stay last: it can resize the store, while the write above still reads EQROW and EQCOL
    // through spans over it.
    if (nzshm) kysim5_restore_store(c.lhsnz, true, errmes);
}

}  // namespace

void kysim5(kysim_call& c, std::string& errmes) {
    // Cleared on every call, so that a repeat with a larger store does not see the earlier
    // request.
    c.realnz = false;
    const bool nzshm = run_files::opened_run_files.nzshm;
    if (c.nd48a) {
        base::cpu_elapsed_mark start;
        start.take();
        kysim5_analyse(c, start, nzshm, errmes);
        return;
    }
    // The resizing precedes the read because kysim5a fills spans taken from the store at its
    // current sizes.
    if (nzshm) {
        kysim5_restore_store(c.lhsnz, false, errmes);
        if (base::failed(errmes)) return;
    }
    if (!c.modifypivotinfo) kysim5a(c, errmes);
}

void kysim5a(int pwkun, std::int32_t totrow, std::int32_t lhsnz, bool rcpu, std::string_view pivath, bool justikeep1,
             std::int32_t& nkeep1, std::int32_t& numdiagblocks, std::int32_t& sizeeqrowread, std::string& errmes) {
    constexpr std::string_view routine = "KYSIM5A";
    float cpu0 = 0.0F;
    std::string ignored;
    base::zvcpu(cpu0, ignored);
    pwk::position_after(routine, pwkun, pivath, errmes);
    if (base::failed(errmes)) return;
    auto& store = memory::kymnz;
    pwk::ma48_group_in g;
    g.n = totrow;
    g.lhsnz = lhsnz;
    // These spans are the destination: the reader writes straight into the store and KEEP, without
    // an intermediate copy.
    g.eqrow = store.eqrow().first(static_cast<std::size_t>(store.mmnz48));
    g.eqcol = store.eqcol().first(static_cast<std::size_t>(store.mmnz2));
    g.ikeep1 = memory::jwinc5.ikeep1.values();
    g.justikeep1 = justikeep1;
    g.check_rowkp = base::kydebg.on(53);
    pwk::read_ma48_group(routine, pwkun, pivath, g, errmes);
    // Handed back before the error test, so the caller gets it even from a failed read. nkeep1 and
    // numdiagblocks change only on success.
    sizeeqrowread = g.sizeeqrowread;
    if (base::failed(errmes)) return;
    nkeep1 = g.nkeep1;
    numdiagblocks = g.numdiagblocks;
    if (base::kydebg.on(3)) {
        base::say("\\\\n (Pivot info read from '" + std::string(base::trim_right(pivath)) + "', ready for MA48B.)");
    }
    float cpu1 = 0.0F;
    base::zvcpu(cpu1, ignored);
    if (rcpu && base::kydebg.on(3)) {
        base::say("\\\\n  [CPU time for reading pivot info for MA48B is " + kysim5_f12(cpu1 - cpu0) + " seconds.]");
    }
}

void kysim5a(kysim_call& c, bool justikeep1, std::int32_t& sizeeqrowread, std::string& errmes) {
    kysim5a(files::kyun1.pwkun, c.n, c.lhsnz, c.pass->rcpu, kysim_kept.pivath, justikeep1, c.nkeep1,
            c.numdiagblocks, sizeeqrowread, errmes);
}

void kysim5a(kysim_call& c, std::string& errmes) {
    std::int32_t sizeeqrowread = -1;
    kysim5a(c, false, sizeeqrowread, errmes);
}

void kysim4(std::int32_t kstepa, std::int32_t kmstsl, bool rupiv, bool canupv, int pwkun, std::int32_t lhscst,
            bool& nd28a, std::int32_t (&idisp)[2], std::int32_t& n2, std::string_view pivath, std::string& errmes) {
    constexpr std::string_view routine = "KYSIM4";
    // The file is consulted only when reuse is possible. Step 1 with kmstsl = 2 can still go on to
    // the read if rupiv and canupv are both true. On this early return idisp and n2 keep the
    // caller's values.
    if ((kstepa == 1 && kmstsl == 1) || !rupiv || !canupv) {
        nd28a = true;
        return;
    }
    pwk::position_after(routine, pwkun, pivath, errmes);
    if (base::failed(errmes)) return;
    pwk::read_ma28_start(routine, pwkun, idisp[0], idisp[1], errmes);
    if (base::failed(errmes)) return;
    n2 = idisp[1];
    // Reuse requires IDISP(2) to lie strictly below lhscst. With lhscst = 1000, a kept value of
    // 900 allows reuse, whereas 1000 calls for a new analysis.
    nd28a = idisp[1] >= lhscst;
}

void kysim4(kysim_call& c, std::string& errmes) {
    // Can be dropped after the call, since c.idisp[1] carries the same value whenever the file was
    // read.
    std::int32_t n2 = 0;
    kysim4(c.args->kstepa, c.pass->kmstsl, c.pass->rupiv, c.canupv, files::kyun1.pwkun, c.lhscst, c.nd28a, c.idisp,
           n2, kysim_kept.pivath, errmes);
}

}  // namespace classic
