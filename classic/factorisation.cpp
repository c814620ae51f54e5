// The factorisation stage of the classic step solver and the decompositions
// it brings in from elsewhere. MA48: the analysis (or the stored pivots) by
// kysim5, MA48B with JOB 2 on a reuse, JOB 1 (81 with the growing kernel) on
// modified pivot information, an unsuccessful reuse restored and analysed
// afresh, and the pivot information written to the pivot work file after a
// new analysis. MA28: MA28B on a stored pivot sequence, MA28A otherwise, with
// the LHS copy kept at the top of the store.
#include "classic/factorisation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/arith.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "classic/debug_dumps.h"
#include "classic/kysim3.h"
#include "classic/kysim5.h"
#include "classic/lu_statistics.h"
#include "classic/pivot_records.h"
#include "classic/storage_growth.h"
#include "closure/closure.h"
#include "headers/counted_records.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "lu/lu_file.h"
#include "lu/row_labels.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/sizing_reports.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "run_files/run_file_opening.h"
#include "solver/lhs_arrays.h"
#include "solver/step_stages.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"
#include "sparse/ma48g.h"
#include "startup/command_file_options.h"

namespace classic {
namespace {

// Routine name handed to error_stop and to the pivot work file readers and writers; the wqiflg
// calls pass the caller's name instead.
constexpr std::string_view lu_routine = "KYSIM";

using base::failed;
using base::say;

// The value is narrowed to 32 bits before it is formatted, so only numbers within that range are
// printed as passed.
std::string lu_num(std::int64_t v) { return base::str_from_int(static_cast<std::int32_t>(v)).chars(); }

// Every call in this file is followed directly by a return that reports the failure, so a new call
// needs one as well.
void lu_stop(std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(lu_routine, errmes, kind);
}

bool lu_debug(int n) { return base::kydebg.on(n); }

// The first step of the first calculation of the first subinterval started.
bool lu_first_step(const kysim_call& c) { return c.args->kstepa == 1 && c.pass->kmstsl == 1; }

// Pivot information is kept when pivots are reused, or under automatic
// accuracy for the first step.
bool lu_keeps_pivots(const kysim_call& c) { return c.pass->rupiv || (c.args->autacc && lu_first_step(c)); }

// Only ever raises the two minima: with minnz at 500, a call with 300 leaves 500 and one with 800
// makes it 800. minnz2 is left alone, so the MA28 paths copy minnz1 into it after calling this.
void lu_raise_minimum(std::int32_t mmnz_min, std::int32_t mmnz1_min) {
    auto& nz = lu::wqnz2;
    nz.minnz = std::max(nz.minnz, mmnz_min);
    nz.minnz1 = std::max(nz.minnz1, mmnz1_min);
}

// The MA48 message units of DEBG(49)/DEBG(50) when the LOG file is in use.
void lu_message_units(kysim_call& c) {
    if (!lu_debug(49) && !lu_debug(50)) return;
    char logch = ' ';
    int logun = 0;
    std::string ignored;
    base::zvlog(logch, logun, ignored);
    // Without a LOG file the kernel keeps the message units it already has; an error text from
    // zvlog is dropped because these messages are only a debugging aid.
    if (logch != 'b' && logch != 'l') return;
    c.icntl(1) = logun;
    c.icntl(2) = logun;
    // DEBG(49) wins when both switches are on, giving level 3; DEBG(50) alone gives 4.
    c.icntl(3) = lu_debug(49) ? 3 : 4;
}

// The opening lines of a factorisation.
void lu_start(kysim_call& c) {
    say("\\\\n (Calculating the LU decomposition.)");
    solver::step_information(c);
}

// The MA48 pivot information after a factorisation.
void lu_write_ma48_pivots(kysim_call& c, std::string& errmes) {
    // Picks the place in the pivot work file, writes the group and then updates the kept state
    // (pivath, lhsnzwhole, piv2lh2valid) that later steps use to find and size it. An early return
    // on a failed write leaves that state as it was.
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto& a = *c.args;
    const int unit = files::kyun1.pwkun;
    const bool first = a.kstepa == 1;
    // Without rupiv, lu_keeps_pivots lets only the first step through, so kstepa is 1 here and the
    // PIV1 marker written after the rewind agrees with pivath below. With rupiv the file already
    // has its markers, and the group goes after the one for this step.
    if (!c.pass->rupiv) {
        files::zvrew(unit, errmes);
        if (failed(errmes)) return;
        pwk::write_marker(lu_routine, unit, "PIV1", errmes);
    } else {
        pwk::position_after(lu_routine, unit, first ? "PIV1" : "PIV2", errmes);
    }
    if (failed(errmes)) return;
    const std::string pivath = first ? "PIV1" : "PIV2";
    // Remembered so that it can be compared once the group is written; 0 stands in for an empty
    // store, which the later test leaves out.
    const std::int32_t eqrow1 = store.eqrow().empty() ? 0 : store.eqrow()[0];
    pwk::ma48_group_out g;
    g.n = c.n;
    g.lhsnz = c.lhsnz;
    // Bounded by both sizes because first() must not ask for more elements than the span holds.
    g.eqrow = store.eqrow().first(static_cast<std::size_t>(std::min(store.mmnz48, store.mmnz)));
    g.eqcol = store.eqcol();
    g.ikeep1 = j5.ikeep1.values();
    // The factors go out with the pivots only for the first step under automatic accuracy and only
    // while rustp1 is off; kysim_lu_from_pwk reads such a whole group back.
    g.whole = a.autacc && lu_first_step(c) && !a.rustp1;
    g.nfact = c.info(4);
    g.eqcoef = store.eqcoef();
    g.scaled = a.scaleq;
    g.rscal = j5.rscal.values();
    g.cscal = j5.cscal.values();
    const pwk::ma48_group_counts counts =
        pwk::write_ma48_group(lu_routine, unit, pivath, g, c.pass->mmi, c.pass->mmr, errmes);
    if (failed(errmes)) return;
    // Writing the group should leave the store untouched, so a first row number that differs from
    // the one remembered means that the pivot information in memory can no longer be relied on,
    // and the run stops.
    if (!store.eqrow().empty() && store.eqrow()[0] != eqrow1) {
        say("\\\\n %% An internal error has occurred. This seems to\\\\n  be caused by a compiler bug.\\\\n  We suggest "
            "that you rerun this again, not reusing\\\\n  pivots. [That is, put \"NRP = YES ;\" in your Command file.]");
        say("\\\\n If the rerun crashes again, please notify the Zelvaro developers.\\\\n");
        lu_stop("E-Try \"NRP = YES ;\"", base::user_err_id, errmes);
        return;
    }
    c.numdiagblocks = counts.numdiagblocks;
    c.nkeep1 = counts.nkeep1;
    // kysim_lu_from_pwk takes its entry count from here, since c.lhsnz may belong to another step
    // by the time the factors are read back.
    if (g.whole) kysim_kept.lhsnzwhole = c.lhsnz;
    // The first step ends its group with the LH2 marker and declares the second group not valid. A
    // later step writes no marker after its group and sets the flag to true.
    if (first) {
        kysim_kept.pivath = "PIV1";
        pwk::write_marker(lu_routine, unit, "LH2 ", errmes);
        if (failed(errmes)) return;
        lu::kypiv2lh2.piv2lh2valid = false;
    } else {
        kysim_kept.pivath = "PIV2";
        lu::kypiv2lh2.piv2lh2valid = true;
    }
}

// After a failed reuse of stored pivots: the LHS of the stored pattern rebuilt
// from the pivot information, sorted by column.
// sorted by column.
bool lu_restore_after_failed_reuse(kysim_call& c, std::string& errmes) {
    // The count is that of the stored pattern, not c.lhsnz, which the caller replaces only after
    // this has succeeded. A false result means that errmes holds the reason or that the sort
    // failed.
    const std::int32_t np = kysim_kept.lhsnzpivot;
    solver::kyolhs(np, c.n, errmes);
    if (failed(errmes)) return false;
    return solver::sort_by_column(c.n, np, errmes);
}

// The DEBG(54) old-LHS file opened and deleted after a successful reuse.
void lu_delete_old_lhs_file(std::string& errmes) { delete_old_lhs_file(errmes); }

// The MA28 LHS copy at lhscst/lhsrst: its two ends must agree; returns its
// size N1 (0 without a copy).
bool lu_copy_size(const kysim_call& c, std::string_view problem, std::int32_t& n1, std::string& errmes) {
    const auto& store = memory::kymnz;
    // The copy fills eqcoef and eqcol from lhscst to mmnz1 and eqrow from lhsrst to mmnz. With
    // mmnz1 = 1000 and lhscst = 901 it has 100 entries, so with mmnz = 800 lhsrst must be 701. A
    // start one past the end gives 0.
    n1 = store.mmnz1 - c.lhscst + 1;
    if (n1 != store.mmnz - c.lhsrst + 1) {
        lu_stop(problem, base::prog_err_id, errmes);
        return false;
    }
    return true;
}

// Filler of the LHS copy's record groups; the writer and the reader pass the same one.
constexpr std::string_view lu_lead = "    ";

// The MA28 LHS copy (values and columns from lhscst, rows from lhsrst) kept
// with the first step's whole decomposition: its count, then the three
// arrays.
void lu_write_lhs_copy(const kysim_call& c, int unit, std::string& errmes) {
    // The order count, values, columns, rows is the one lu_read_lhs_copy expects, so the two must
    // be changed together. Values and columns share the start lhscst, while the rows have their
    // own start because eqrow may have another length.
    auto& store = memory::kymnz;
    const std::array<std::int32_t, 1> count{c.lhnzor};
    headers::wr1i1b(unit, 1, count, 1, 1, c.pass->mmi, lu_lead, errmes);
    if (failed(errmes)) return;
    headers::wr1r1b(unit, store.mmnz1, store.eqcoef(), c.lhscst, c.lhnzor, c.pass->mmr, lu_lead, errmes);
    if (failed(errmes)) return;
    headers::wr1i1b(unit, store.mmnz2, store.eqcol(), c.lhscst, c.lhnzor, c.pass->mmi, lu_lead, errmes);
    if (failed(errmes)) return;
    headers::wr1i1b(unit, store.mmnz, store.eqrow(), c.lhsrst, c.lhnzor, c.pass->mmi, lu_lead, errmes);
}

// Reads the copy back to the top of the store, above the factors.
void lu_read_lhs_copy(kysim_call& c, int unit, std::string& errmes) {
    // Needs c.idisp already set from the pivot group, because the end of the factors decides
    // whether the copy fits, and needs the file positioned just after that group.
    auto& store = memory::kymnz;
    std::array<std::int32_t, 1> count{0};
    std::int32_t n1 = 0;
    std::string tfilpb(lu_lead);
    headers::rd1i1b(unit, 1, count, 1, n1, lu_lead, tfilpb, errmes);
    if (failed(errmes)) return;
    const std::int32_t lhsnz = count[0];
    // The count must be a single number and the copy must fit above the factors: with idisp[1] =
    // 600 and mmnz1 = 1000, up to 400 entries pass. The sum is formed in 64 bits so that a
    // damaged, very large count cannot overflow and slip through.
    if (n1 != 1 || lhsnz < 0 || static_cast<std::int64_t>(c.idisp[1]) + lhsnz > store.mmnz1 || lhsnz > store.mmnz) {
        lu_stop("E-Problem reading in LHS", base::prog_err_id, errmes);
        return;
    }
    c.lhsnz = c.lhnzor = lhsnz;
    // Places the copy so that its last entry falls on the last element: mmnz1 = 1000 and 100
    // entries give 901. With no entries the start is mmnz1 + 1, which the other routines take to
    // mean that there is no copy.
    c.lhscst = store.mmnz1 - lhsnz + 1;
    c.lhsrst = store.mmnz - lhsnz + 1;
    std::int32_t n3 = 0;
    headers::r1r1bd(unit, store.mmnz1, "MMNZ1", store.eqcoef(), c.lhscst, n3, lu_lead, tfilpb, errmes);
    if (failed(errmes)) return;
    // Each array carries its own count in the file; one that differs from the leading count means
    // that the records are out of step, so reading stops before the next array.
    if (n3 != lhsnz) {
        lu_stop("lhsnz is not equal n3", base::prog_err_id, errmes);
        return;
    }
    headers::rd1i1b(unit, store.mmnz2, store.eqcol(), c.lhscst, n3, lu_lead, tfilpb, errmes);
    if (failed(errmes)) return;
    if (n3 != lhsnz) {
        lu_stop("lhsnz is not equal n3", base::prog_err_id, errmes);
        return;
    }
    headers::rd1i1b(unit, store.mmnz, store.eqrow(), c.lhsrst, n3, lu_lead, tfilpb, errmes);
    if (failed(errmes)) return;
    if (n3 != lhsnz) {
        lu_stop("lhsnz is not equal n3", base::prog_err_id, errmes);
        return;
    }
    // The solve indexes with the copy: its rows and columns must be the LHS's.
    for (std::int32_t k = 0; k < lhsnz; ++k) {
        // lhscst and lhsrst are 1-based positions, hence the -1 before they index the spans.
        const std::int32_t col = store.eqcol()[static_cast<std::size_t>(c.lhscst - 1 + k)];
        const std::int32_t row = store.eqrow()[static_cast<std::size_t>(c.lhsrst - 1 + k)];
        if (col < 1 || col > c.n || row < 1 || row > c.n) {
            lu_stop("E-Pivot work file damaged", base::prog_err_id, errmes);
            return;
        }
    }
    say(" (Read LHS from PWK file.)");
}

}  // namespace

void kysim_reuse_test(kysim_call& c, std::string& errmes) {
    if (c.args->use48)
        kysim3(c, errmes);
    else
        kysim4(c, errmes);
}

// Each pass of the loop runs kysim5 and then MA48B. Only an unsuccessful reuse goes round again;
// every other route returns. On grow the caller must enlarge the store before trying again, and on
// singular strank holds the rank.
lu_outcome kysim_ma48_factorise(kysim_call& c, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto& pass = *c.pass;
    const bool rcpu = pass.rcpu;
    const bool use48orig = startup::cmf_options.use48orig;
    for (;;) {
        // The analysis, or the stored pivots loaded.
        c.job = 1;
        // The pivot tolerance, the same value that MA28A gets as an argument, is set before kysim5
        // on every pass.
        c.cntl(2) = closure::kypf1.uma28;
        lu_message_units(c);
        kysim5(c, errmes);
        // A structurally singular LHS: the kernel-flag report has left its
        // stop text, which the singular-LHS handling passed over.
        if (c.nd48a && c.info(1) == -4) {
            // The rank is taken from the analysis, and both flags are cleared so that no earlier
            // decomposition is taken for one of this LHS.
            c.strank = c.info(10);
            c.uselu = false;
            c.reuslu = false;
            return lu_outcome::singular;
        }
        // Has to stand after the singular case: that case also leaves a text in errmes and would
        // otherwise come back as an error.
        if (failed(errmes)) return lu_outcome::error;
        // Test pass 3, for example, fills element 2. Pass numbers outside 1 to 6 are ignored,
        // which keeps the index within the table.
        if (c.testlualternatives && c.alternatives.lutestpass >= 1 && c.alternatives.lutestpass <= 6)
            c.alternatives.minmmnz2[static_cast<std::size_t>(c.alternatives.lutestpass - 1)] = c.info3;
        if (c.nd48a && lu_debug(46) &&
            ((pass.kstep == 2 && c.args->ksinta == 1))) {
            // DEBG(46) takes this route whether or not the matrix is singular, but only when this
            // pass calls for a new analysis, at kstep 2 with ksinta 1.
            lu::kysin1.lhsing = true;
            lu_stop("E-LHS numerically singular - DEBG(46)", base::user_err_id, errmes);
            return lu_outcome::error;
        }
        if (c.us48a) {
            kysim_block_diagnostics(c, errmes);
            if (failed(errmes)) return lu_outcome::error;
        }
        // Too little room for the analysis.
        if (c.realnz) {
            // The LHS is put back before grow is returned, so that the retry in the larger store
            // starts from its entries and not from what the short analysis left behind.
            kysim_restore_after_short_analysis(c, errmes);
            if (failed(errmes)) return lu_outcome::error;
            c.restorelhs48 = true;
            return lu_outcome::grow;
        }
        // MA48B.
        solver::step_time_mark factor;
        // Taken after kysim5, so the MA48B times leave out the analysis.
        factor.take();
        // DEBG(53) turns the reuse off here, so MA48B runs with JOB 1 even when the pivots were
        // loaded from the file.
        const bool reuse = !c.nd48a && !lu_debug(53);
        if (reuse) {
            c.job = 2;
            // Pivot information that is unmodified, or modified with modifypivotinfoallabove set,
            // keeps JOB 2, which refactorises on the given pivot sequence. Any other modification
            // needs pivots to be chosen again in part, so the job becomes 1 or 81 according to the
            // kernel.
            if (!c.modifypivotinfo || c.modifypivotinfoallabove) {
                say(" (Calculating the LU decomposition reusing pivots.)");
            } else {
                c.job = use48orig ? 1 : 81;
                say(" [Calling MA48B with JOB=1 - partial reuse of pivots]");
            }
        } else {
            c.job = 1;
        }
        memory::kynzbg.lhsnzbig = std::max(memory::kynzbg.lhsnzbig, c.lhsnz);
        base::zvaprw("before call to MA48B", "", errmes);
        // The growing kernel is given the store itself and may enlarge it during the call; these
        // sizes show afterwards whether it did. For the same reason the spans are fetched from the
        // store again after the call and not held across it.
        const std::int32_t mmnz0 = store.mmnz, mmnz10 = store.mmnz1;
        if (use48orig) {
            say(" [Calling MA48B.]");
            sparse::ma48b(c.n, c.n, c.lhsnz, c.job, store.mmnz48, store.eqcoef(), store.eqrow(), store.eqcol(),
                          j5.ikeep1.values(), c.cntl, c.icntl, j5.simrw.values(), j5.iww.values(), c.info, c.rinfo);
        } else {
            say(" [Calling MA48BG.]");
            int job = c.job;
            sparse::ma48bg(c.n, c.n, c.lhsnz, job, store, store.eqcol(), j5.ikeep1.values(), c.cntl, c.icntl,
                           j5.simrw.values(), j5.iww.values(), c.info, c.rinfo, base::mmdebg, base::kydebg.DEBG,
                           errmes);
            if (failed(errmes)) return lu_outcome::error;
        }
        base::zvaprw("during call to MA48B", "", errmes);
        // After MA48B, INFO(4) is the length the factorisation needs, and MA48 uses it for eqrow
        // as well as eqcoef, so both minima get it.
        lu_raise_minimum(c.info(4), c.info(4));
        if (store.mmnz != mmnz0 || store.mmnz1 != mmnz10) {
            // The store grew inside the kernel: the largest sizes so far are brought up to date
            // first, because kytmem reports memory use from them.
            auto& big = memory::kynzbg;
            big.mmnzbig = std::max(big.mmnzbig, store.mmnz);
            big.mmnz1big = std::max(big.mmnz1big, store.mmnz1);
            big.mmnz2big = std::max(big.mmnz2big, store.mmnz2);
            memory::kytmem(c.args->autacc, pass.nsint, memory::jwinc1.pgdsim, c.args->svef, store.mmnz, store.mmnz1,
                           store.mmnz2, big.mmnzbig, big.mmnz1big, big.mmnz2big, true, big.lhsnzbig, errmes);
            if (failed(errmes)) return lu_outcome::error;
        }
        // Debug option 38 makes a successful reuse look failed.
        if (lu_debug(38) && c.info(1) == 0 && !c.nd48a) {
            // Has to come before the success test, so that the changed flag sends a good reuse
            // down the unsuccessful route.
            c.info(1) = -7;
            say("\\\\n DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.\\\\n");
        }
        // Success.
        if (c.info(1) == 0) {
            if (!c.nd48a && lu_debug(3)) say("(Reusing pivots successful in MA48B.)");
            // The old LHS is kept only for the check after an unsuccessful reuse, so once the
            // reuse has worked its file can go.
            if (!c.nd48a && lu_debug(54)) {
                lu_delete_old_lhs_file(errmes);
                if (failed(errmes)) return lu_outcome::error;
            }
            if (c.modifypivotinfo) say(" [ModifyPivotInfo is true. Writing pivot info in KYSIM.]");
            // Written only when the pivots are new or modified; after a plain reuse the file
            // already holds them. DEBG(53) suppresses the write altogether.
            if (lu_keeps_pivots(c) && !lu_debug(53) && (c.nd48a || c.modifypivotinfo)) {
                lu_write_ma48_pivots(c, errmes);
                if (failed(errmes)) return lu_outcome::error;
            }
            // The times of MA48B.
            solver::step_time_lines(rcpu, factor, "  [CPU time for MA48B is ", "  Elapsed time for MA48B is:");
            return lu_outcome::done;
        }
        // An unsuccessful reuse: restore, analyse afresh.
        if (pass.rupiv && !c.nd48a) {
            // With rupiv on, every nonzero flag of a reuse ends up here, -3 included, so lack of
            // room during a reuse leads to a new analysis and not straight to growth.
            say(" (For information only - reusing pivots unsuccessful. INFO(1) = " + lu_num(c.info(1)) + ".)");
            say(" (Although reusing pivots was unsuccessful, we can continue the\\\\n  simulation by recomputing the "
                "LU decomposition from scratch.)");
            // MMNZ2 may have been cut down while pivots were being reused; the analysis on the
            // next pass needs the larger size, so it is restored before the LHS is rebuilt.
            if (run_files::opened_run_files.nzshm && store.mmnz2 < memory::kynzbg.mmnz2big) {
                say("  [Restoring MMNZ2 to value needed for MA48A.]");
                bool notdone = false;
                memory::kysvramnz("ky", "mmnz2", false, memory::kynzbg.mmnz2big, notdone, errmes);
                if (failed(errmes)) return lu_outcome::error;
            }
            solver::step_time_lines(rcpu, factor, "  [CPU time for (unsuccessful) MA48B is ",
                          "  Elapsed time for (unsuccessful) MA48B is:");
            if (!lu_restore_after_failed_reuse(c, errmes)) return lu_outcome::error;
            // Set before kysim3 runs again below, so that the second run can tell that the stored
            // pivots have already failed.
            c.pvfail = true;
            if (lu_debug(54)) {
                kysim_check_restored_lhs(c, errmes);
                if (failed(errmes)) return lu_outcome::error;
            }
            // The rebuilt LHS has the entry count of the stored pattern, so c.lhsnz must be
            // changed before kysim3 and the next pass work with it.
            c.lhsnz = kysim_kept.lhsnzpivot;
            kysim3(c, errmes);
            if (failed(errmes)) return lu_outcome::error;
            // Cleared before the loop returns to kysim5, so that a true value seen there comes
            // from the new pass and not from the last one.
            c.us48a = false;
            lu_start(c);
            continue;
        }
        // Other flags.
        if (c.info(1) == -3) {
            auto& nw = memory::nwnz;
            // Flag -3 is MA48B's report of too little room, and INFO(4) the length it asks for.
            nw.nwmnz = nw.nwmnz1 = c.info(4);
            // If all three sizes already reach the request, growing could not help and the same
            // failure would come back, so the run stops. With a request of 1200, one size of 1000
            // is enough to go on to growth.
            if (nw.nwmnz <= store.mmnz1 && nw.nwmnz <= store.mmnz && nw.nwmnz <= store.mmnz2) {
                lu_stop("E-NWMNZ,NWMNZ1,MMNZ2 problem MA48", base::prog_err_id, errmes);
                return lu_outcome::error;
            }
            lu_raise_minimum(nw.nwmnz, nw.nwmnz1);
            if (lu_debug(107)) say(" [KYSIM. Need to increase MMNZ etc found in MA48B.]");
            c.restorelhs48 = true;
            return lu_outcome::grow;
        }
        // The remaining flags are judged by wqiflg; if it leaves errmes empty, the factorisation
        // counts as done, though no pivot information is written on this route.
        lu::wqiflg(c.args->caller, "ma48b", 0, c.info, "m", store.mmnz1, "MMNZ1 declared in the main program",
                   store.mmnz, "MMNZ", 0, 0, errmes);
        if (failed(errmes)) return lu_outcome::error;
        solver::step_time_lines(rcpu, factor, "  [CPU time for MA48B is ", "  Elapsed time for MA48B is:");
        return lu_outcome::done;
    }
}

lu_outcome kysim_ma28_factorise(kysim_call& c, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto& pass = *c.pass;
    const bool rcpu = pass.rcpu;
    // The LHS entries lie at the start of the store, and this count of them is copied out below;
    // it must not exceed the store's length.
    const auto n = static_cast<std::size_t>(c.lhsnz);
    c.restorelhs28 = true;
    // The LHS entries as handed to the kernel, for MA28B's new values and
    // for MA28A after an unsuccessful MA28B.
    const std::vector<float> lhs_coef(store.eqcoef().begin(), store.eqcoef().begin() + static_cast<std::ptrdiff_t>(n));
    // Rows and columns are needed apart from the store because reading the stored pivots
    // overwrites eqcol, while MA28B still has to know where each new value belongs.
    const std::vector<int> lhs_row(store.eqrow().begin(), store.eqrow().begin() + static_cast<std::ptrdiff_t>(n));
    const std::vector<int> lhs_col(store.eqcol().begin(), store.eqcol().begin() + static_cast<std::ptrdiff_t>(n));
    const auto put_back = [&] {
        std::copy(lhs_coef.begin(), lhs_coef.end(), store.eqcoef().begin());
        std::copy(lhs_row.begin(), lhs_row.end(), store.eqrow().begin());
        std::copy(lhs_col.begin(), lhs_col.end(), store.eqcol().begin());
    };
    // The kernel may use the store only up to the LHS copy: with mmnz1 = 1000 and lhscst = 901 it
    // gets 900 elements. Without a copy lhscst is 1001 and it gets all 1000. Passing the full
    // length would let the factors overwrite the copy.
    const int licn = std::min(c.lhscst - 1, store.mmnz1);
    const int lirn = std::min(c.lhsrst - 1, store.mmnz);
    auto& f28 = sparse::ma28f;
    // MA28B with the stored pivots.
    if (!c.nd28a) {
        const int unit = files::kyun1.pwkun;
        pwk::position_after(lu_routine, unit, kysim_kept.pivath, errmes);
        if (failed(errmes)) return lu_outcome::error;
        pwk::ma28_group_in g;
        g.n = c.n;
        g.icn = store.eqcol().first(static_cast<std::size_t>(licn));
        g.ikeep = j5.ikeep1.values();
        pwk::read_ma28_group(lu_routine, unit, g, errmes);
        if (failed(errmes)) return lu_outcome::error;
        // MA28 keeps its own idisp, which MA28B reads, so the values from the file go there as
        // well as into c.
        c.idisp[0] = sparse::ma28g.idisp[0] = g.idisp1;
        c.idisp[1] = sparse::ma28g.idisp[1] = g.idisp2;
        if (lu_debug(3)) say("\\\\n (Pivot info read from '" + kysim_kept.pivath + "', ready for MA28B.)");
        say(" (Calculating the LU decomposition reusing pivots.)");
        solver::step_time_mark mark;
        mark.take();
        // The values go back in their original order, because lhs_row and lhs_col describe them
        // entry by entry.
        std::copy(lhs_coef.begin(), lhs_coef.end(), store.eqcoef().begin());
        base::zvaprw("before call to MA28B", "", errmes);
        sparse::ma28bx(c.n, c.lhsnz, store.eqcoef().first(static_cast<std::size_t>(licn)), licn, lhs_row, lhs_col,
                       store.eqcol().first(static_cast<std::size_t>(licn)), j5.ikeep1.values(), j5.iww.values(),
                       j5.simrw.values(), c.iflag, errmes);
        base::zvaprw("during call to MA28B", "", errmes);
        // Positive flags count as success here, whereas after MA28A only 0 does.
        if (c.iflag >= 0) {
            std::int32_t n1 = 0;
            if (!lu_copy_size(c, "E-MINIRN,MINICN problem 0", n1, errmes)) return lu_outcome::error;
            // The kernel's minima cover the factors alone, so the copy is added: minirn = 300 with
            // 100 copied entries makes 400.
            lu_raise_minimum(f28.minirn + n1, f28.minicn + n1);
            // In MA28 eqcol runs parallel to eqcoef, so it needs the same length.
            lu::wqnz2.minnz2 = lu::wqnz2.minnz1;
            if (base::kydebg.DEBG[7] > 0)
                say(" (\"Growth\" estimate from MA28B is " + base::str_from_re(j5.simrw(1)).chars() + ".)");
            solver::step_time_lines(rcpu, mark, " [CPU time for MA28B is ", "Elapsed time for MA28B is:");
            return lu_outcome::done;
        }
        say(" (For information only - reusing pivots unsuccessful. IFLAG = " + lu_num(c.iflag) + ".)");
        say(" (Although reusing pivots was unsuccessful, we can continue the\\\\n  simulation by recomputing the LU "
            "decomposition from scratch.)");
        // MA28B has overwritten the values and the pivot read the columns, so the LHS is put back
        // before MA28A starts; nd28a then records that a new analysis was made.
        put_back();
        c.nd28a = true;
    }
    // MA28A.
    solver::step_time_mark mark;
    mark.take();
    base::zvaprw("before call to MA28A", "", errmes);
    sparse::ma28ax(c.n, c.lhsnz, store.eqcoef().first(static_cast<std::size_t>(licn)), licn,
                   store.eqrow().first(static_cast<std::size_t>(lirn)), lirn,
                   store.eqcol().first(static_cast<std::size_t>(licn)), closure::kypf1.uma28, j5.ikeep1.values(),
                   j5.iww.values(), j5.simrw.values(), c.iflag, errmes);
    base::zvaprw("during call to MA28A", "", errmes);
    c.idisp[0] = sparse::ma28g.idisp[0];
    c.idisp[1] = sparse::ma28g.idisp[1];
    // Only -1, the structurally singular flag, comes with a rank to hand on.
    if (c.iflag == -1) c.strank = sparse::mc23b.numnz;
    std::int32_t n1 = 0;
    // The singular case records the minimum sizes too, and leaves as singular before the error
    // handling below can see its flag.
    if (c.iflag == 0 || c.iflag == -1) {
        if (!lu_copy_size(c, "E-MINIRN,MINICN problem 1", n1, errmes)) return lu_outcome::error;
        lu_raise_minimum(f28.minirn + n1, f28.minicn + n1);
        lu::wqnz2.minnz2 = lu::wqnz2.minnz1;
        if (c.testlualternatives && c.alternatives.lutestpass >= 1 && c.alternatives.lutestpass <= 6) {
            const auto k = static_cast<std::size_t>(c.alternatives.lutestpass - 1);
            c.alternatives.minmmnz[k] = f28.minirn + n1;
            c.alternatives.minmmnz1[k] = c.alternatives.minmmnz2[k] = f28.minicn + n1;
            say("  [Min value of MMNZ1=MMNZ2 is " + lu_num(f28.minicn + n1) + " and min value of MMNZ is " +
                lu_num(f28.minirn + n1) + ".]");
        }
        if (base::kydebg.DEBG[7] > 0)
            say(" (\"Growth\" estimate from MA28A is " + base::str_from_re(j5.simrw(1)).chars() + ".)");
        solver::step_time_lines(rcpu, mark, " [CPU time for MA28A is ", "Elapsed time for MA28A is:");
        if (c.iflag == -1) return lu_outcome::singular;
    }
    if (c.iflag != 0) {
        if (!lu_copy_size(c, "E-MINIRN,MINICN problem 2", n1, errmes)) return lu_outcome::error;
        // Brings the kernel's minima up to whole-store sizes by adding the copy, so that they can
        // be compared with mmnz and mmnz1.
        f28.minirn += n1;
        f28.minicn += n1;
        if (c.iflag >= -7 && c.iflag <= -3) {
            auto& nw = memory::nwnz;
            // Flag -7 brings no size of its own, so both arrays grow by n: 1000 with n = 50
            // becomes 1050. Flag -5 asks for minicn in both arrays, and the others take each
            // array's own minimum.
            if (c.iflag == -7) {
                nw.nwmnz = store.mmnz + c.n;
                nw.nwmnz1 = store.mmnz1 + c.n;
            } else if (c.iflag == -5) {
                nw.nwmnz = nw.nwmnz1 = f28.minicn;
            } else {
                nw.nwmnz = f28.minirn;
                nw.nwmnz1 = f28.minicn;
            }
            // At least one array must really grow, or the retry would fail in the same way.
            if (nw.nwmnz1 <= store.mmnz1 && nw.nwmnz <= store.mmnz) {
                lu_stop("E-NWMNZ,NWMNZ1 problem MA28", base::prog_err_id, errmes);
                return lu_outcome::error;
            }
            lu_raise_minimum(nw.nwmnz, nw.nwmnz1);
            lu::wqnz2.minnz2 = lu::wqnz2.minnz1;
            if (lu_debug(107)) say(" [KYSIM. About to reallocate MMNZ etc after MA28A.]");
            // The growth saves the LHS from its copy; without one the entries
            // as formed go back to the bottom of the store.
            put_back();
            return lu_outcome::grow;
        }
        // An empty MA48 record fills the argument MA28 has no use for; whatever wqiflg reports,
        // the outcome for these flags is error.
        sparse::ma48_info info{};
        lu::wqiflg(c.args->caller, "ma28a", c.iflag, info, "m", store.mmnz1, "MMNZ1 declared in the main program",
                   store.mmnz, "MMNZ", f28.minicn, f28.minirn, errmes);
        return lu_outcome::error;
    }
    // A successful MA28B returned earlier, so this marks a new pivot sequence, which
    // kysim_write_ma28_pivots takes as a reason to write it out.
    c.us28a = true;
    if (lu_debug(113))
        say(" Compressions in MA28: IRNCP = " + lu_num(f28.irncp) + ", ICNCP = " + lu_num(f28.icncp) + ".");
    return lu_outcome::done;
}

lu_outcome kysim_factorise(kysim_call& c, std::string& errmes) {
    solver::step_time_mark start;
    start.take();
    lu_start(c);
    const lu_outcome r = c.args->use48 ? kysim_ma48_factorise(c, errmes) : kysim_ma28_factorise(c, errmes);
    // Singular, grow and error go straight to the caller; the report, the total times and the LU
    // file are for a finished decomposition only.
    if (r != lu_outcome::done) return r;
    // The minimum store sizes the decomposition showed.
    if (c.args->use48) {
        // After a plain reuse INFO(4) is not reported as a minimum, because no new pivots were
        // chosen.
        if (c.nd48a || c.modifypivotinfo) {
            say(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " + lu_num(c.info(4)) + ".)");
            lu_raise_minimum(c.info(4), c.info(4));
        }
    } else if (c.us28a) {
        say("\\\\n (After LU decomposition by MA28A, the total number of\\\\n   nonzero entries in the left hand side "
            "matrix is " +
            lu_num(c.idisp[1]) + ".)");
    }
    solver::step_time_lines(c.pass->rcpu, start, " [CPU time for LU decomposition is ", " Elapsed time for LU decomposition is:");
    kysim_lu_report(c, errmes);
    if (failed(errmes)) return lu_outcome::error;
    // The decomposition saved in a new LU file.
    if (c.pass->ksint == 1 && lu_first_step(c) && files::kylg1.savelu) {
        // MA28 leaves the end of its factors in idisp[1]; MA48 has no such value, so INFO(4) is
        // put there before c goes to the LU file writer.
        if (c.args->use48) c.idisp[1] = c.info(4);
        solver::write_lu_file(c, c.args->use48, errmes);
        if (failed(errmes)) return lu_outcome::error;
    }
    return lu_outcome::done;
}

void kysim_write_ma28_pivots(kysim_call& c, std::string& errmes) {
    // Nothing is written after a plain reuse of pivots: a new MA28A or a decomposition taken from
    // an LU file is needed, as well as a reason to keep pivots.
    if (!c.use28 || !lu_keeps_pivots(c) || !(c.us28a || c.uselu)) return;
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto& a = *c.args;
    const int unit = files::kyun1.pwkun;
    // The first step starts the file anew. A later step goes after the PIV2 marker, which the
    // first step's call wrote as its last act, so the first group stays in place. pivath tells the
    // next MA28B which group to read.
    if (a.kstepa == 1) {
        files::zvrew(unit, errmes);
        if (failed(errmes)) return;
        pwk::write_marker(lu_routine, unit, "PIV1", errmes);
        kysim_kept.pivath = "PIV1";
        lu::kypiv2lh2.piv2lh2valid = false;
    } else {
        pwk::position_after(lu_routine, unit, "PIV2", errmes);
        kysim_kept.pivath = "PIV2";
        lu::kypiv2lh2.piv2lh2valid = true;
    }
    if (failed(errmes)) return;
    pwk::ma28_group_out g;
    g.n = c.n;
    g.idisp1 = c.idisp[0];
    g.idisp2 = c.idisp[1];
    g.icn = store.eqcol();
    g.ikeep = j5.ikeep1.values();
    g.whole = a.autacc && lu_first_step(c) && !a.rustp1;
    g.a = store.eqcoef();
    g.scaled = a.scaleq;
    g.rscal = j5.rscal.values();
    g.cscal = j5.cscal.values();
    pwk::write_ma28_group(lu_routine, unit, g, c.pass->mmi, c.pass->mmr, errmes);
    if (failed(errmes)) return;
    // Refinement and the accuracy check of a redone first step need the LHS.
    if (g.whole && (c.pass->itref || c.pass->wrnens) && c.lhscst <= store.mmnz1) {
        // The condition on lhscst holds only when there is a copy. It goes directly after the
        // group, where kysim_lu_from_pwk goes on to read it.
        lu_write_lhs_copy(c, unit, errmes);
        if (failed(errmes)) return;
    }
    // Comes last because a later step writes its group after this marker; put any earlier, the LHS
    // copy would fall inside the second group.
    if (kysim_kept.pivath == "PIV1") pwk::write_marker(lu_routine, unit, "PIV2", errmes);
}

void kysim_lu_from_pwk(kysim_call& c, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const int unit = files::kyun1.pwkun;
    // The group read here must have been written whole, by the first step under automatic
    // accuracy, since the factors are wanted and not just the pivots.
    pwk::position_after(lu_routine, unit, "PIV1", errmes);
    if (failed(errmes)) return;
    if (c.args->use48) {
        pwk::ma48_group_in g;
        g.n = c.n;
        g.lhsnz = kysim_kept.lhsnzwhole;
        g.eqrow = store.eqrow().first(static_cast<std::size_t>(std::min(store.mmnz48, store.mmnz)));
        g.eqcol = store.eqcol();
        g.ikeep1 = j5.ikeep1.values();
        pwk::read_ma48_group(lu_routine, unit, "PIV1", g, errmes);
        if (failed(errmes)) return;
        // Goes on from where the group read left the file, and needs the factor size that read
        // returned, so the two calls cannot change places.
        pwk::read_ma48_factors(lu_routine, unit, c.n, g.sizeeqrowread, store.eqcoef(), c.args->scaleq,
                               j5.rscal.values(), j5.cscal.values(), errmes);
        if (failed(errmes)) return;
        c.lhsnz = c.lhnzor = g.lhsnz;
        // Set as a fresh MA48B would have left it, so that later code finds the factor size in its
        // usual place.
        c.info(4) = g.sizeeqrowread;
        c.numdiagblocks = g.numdiagblocks;
        c.nkeep1 = g.nkeep1;
    } else {
        pwk::ma28_group_in g;
        g.n = c.n;
        g.icn = store.eqcol();
        g.ikeep = j5.ikeep1.values();
        g.whole = true;
        g.a = store.eqcoef();
        g.scaled = c.args->scaleq;
        g.rscal = j5.rscal.values();
        g.cscal = j5.cscal.values();
        pwk::read_ma28_group(lu_routine, unit, g, errmes);
        if (failed(errmes)) return;
        // Must precede the reading of the LHS copy, which checks its room against idisp[1].
        c.idisp[0] = sparse::ma28g.idisp[0] = g.idisp1;
        c.idisp[1] = sparse::ma28g.idisp[1] = g.idisp2;
    }
    say(" (Read LU decomposition from PWK file.)");
    if (!c.args->use48 && (c.pass->itref || c.pass->wrnens)) lu_read_lhs_copy(c, unit, errmes);
}

lu_outcome kysim_lu_from_old_file(kysim_call& c, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto& pass = *c.pass;
    auto& nw = memory::nwnz;
    auto& nz = lu::wqnz2;
    // A decomposition from an earlier run fits only the very first step of the run; at any other
    // point uselu is an internal error.
    if (pass.ksint != 1 || pass.kmstsl != 1 || c.args->kstepa != 1) {
        lu_stop("E-USELU should not be true", base::prog_err_id, errmes);
        return lu_outcome::error;
    }
    if (!pass.usoebc) {
        lu_stop("E-Expect USOEBC true for WQRNLU", base::prog_err_id, errmes);
        return lu_outcome::error;
    }
    const int envun = files::kyun1.envun;
    bool luse48 = false;
    int lunzf = 0;
    // Fetches just the kernel and the size of the factors, so that room can be settled before the
    // arrays themselves are read.
    lu::wqrnlu(envun, luse48, lunzf, errmes);
    if (failed(errmes)) return lu_outcome::error;
    bool request = false;
    if (luse48) {
        if (store.mmnz < lunzf || store.mmnz1 < lunzf) {
            nw.nwmnz = nw.nwmnz1 = lunzf;
            request = true;
        }
        lu_raise_minimum(lunzf, lunzf);
    } else if (c.lhscst > store.mmnz1 && c.lhsrst > store.mmnz) {
        if (store.mmnz1 <= lunzf) {
            nw.nwmnz1 = lunzf;
            nw.nwmnz = store.mmnz;
            request = true;
        }
        lu_raise_minimum(lunzf, lunzf);
        nz.minnz2 = nz.minnz1;
    } else {
        // The copy must have the same number of entries in both arrays, or one of the two starts
        // is wrong.
        if (store.mmnz1 - c.lhscst != store.mmnz - c.lhsrst) {
            lu_stop("E-LHSRST,LHSCST,MMNZ/1 problem", base::prog_err_id, errmes);
            return lu_outcome::error;
        }
        // The copy and the factors must fit together: 100 copied entries and lunzf = 950 need
        // 1050, so an mmnz1 of 1000 leads to growth.
        const std::int32_t n1 = store.mmnz1 - c.lhscst + 1;
        if (n1 + lunzf > store.mmnz1) {
            nw.nwmnz1 = n1 + lunzf;
            nw.nwmnz = store.mmnz;
            request = true;
        }
        nz.minnz1 = std::max(nz.minnz1, n1 + lunzf);
        nz.minnz2 = nz.minnz1;
    }
    // Asks for a new allocation at the present sizes, but only while numnwalnz is at most 1, so
    // the request is not repeated once the counter has passed that.
    if (lu_debug(129) && store.numnwalnz <= 1) {
        say("KYSIM. Reading LU. Forcing new allocation. NUMNWALNZ=" + lu_num(store.numnwalnz) + ".");
        nw.nwmnz = store.mmnz;
        nw.nwmnz1 = store.mmnz1;
        request = true;
    }
    // Returned before any array is read, so the factors are loaded only into a store that has room
    // for them.
    if (request) return lu_outcome::grow;
    const auto mmnz48 = static_cast<std::size_t>(store.mmnz48);
    bool lscleq = false;
    bool fuse48 = luse48;
    lu::wqrlu(envun, "all", c.n, std::span<std::int32_t>(c.idisp), store.mmnz1, "MMNZ1", store.eqcoef(),
              store.eqcol(), static_cast<int>(j5.ikeep1.values().size()), "DKEEP1", j5.ikeep1.values(), fuse48,
              store.mmnz48, "MMNZ48", store.eqrow().first(mmnz48), lscleq, static_cast<int>(j5.rscal.values().size()),
              "DSCAL", j5.rscal.values(), j5.cscal.values(), c.lhscst, c.lhsnz, errmes);
    if (failed(errmes)) return lu_outcome::error;
    // The solve goes by the run's own use48 and scaleq, so a file made with the other kernel or
    // the other scaling choice cannot be used.
    if (fuse48 != c.args->use48) {
        lu_stop("E-Expect LUSE48=USE48", base::prog_err_id, errmes);
        return lu_outcome::error;
    }
    if (lscleq != c.args->scaleq) {
        lu_stop("E-Expect LSCLEQ=SCALEQ", base::prog_err_id, errmes);
        return lu_outcome::error;
    }
    if (!fuse48) {
        // MA28 works from its own idisp, which MA28A would have set had it run in this step.
        sparse::ma28g.idisp[0] = c.idisp[0];
        sparse::ma28g.idisp[1] = c.idisp[1];
    }
    c.uselu = true;
    // Under automatic accuracy the file stays open, and luop with it; otherwise nothing more is
    // read from it.
    if (!c.args->autacc) {
        files::clseq(envun, "keep", errmes);
        if (failed(errmes)) return lu_outcome::error;
        files::kylg1.luop = false;
    }
    if (c.args->use48 && pass.rupiv) {
        const int unit = files::kyun1.pwkun;
        files::zvrew(unit, errmes);
        if (failed(errmes)) return lu_outcome::error;
        // No pivots are written here, only the markers in their order. Under rupiv
        // lu_write_ma48_pivots looks for a marker already in the file and does not rewind, so a
        // later first-step write depends on PIV1 being there.
        for (const char* marker : {"LH1 ", "PIV1", "LH2 "}) {
            pwk::write_marker(lu_routine, unit, marker, errmes);
            if (failed(errmes)) return lu_outcome::error;
        }
        lu::kypiv2lh2.piv2lh2valid = false;
    }
    return lu_outcome::done;
}

}  // namespace classic
