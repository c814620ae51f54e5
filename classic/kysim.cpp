// kysim: one pass of the classic step solver. The stages run in the order of
// the default step solver and share its code where they agree with it; the
// classic path differs in the policy of pivot reuse decided at entry, the
// agreement of an old LU file with either kernel, the MA28 copy of the LHS at
// the top of the store, the factorisation (classic/factorisation.h), the
// redo of the step after the store has grown, and the 8-byte sums of the
// checks between passes.
#include "classic/kysim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "classic/debug_dumps.h"
#include "classic/factorisation.h"
#include "classic/lu_alternatives.h"
#include "classic/singular.h"
#include "classic/storage_growth.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "lu/lu_file.h"
#include "lu/lu_file_common.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "memory/variable_lists.h"
#include "run_files/run_file_opening.h"
#include "solver/lhs_arrays.h"
#include "solver/step_stages.h"
#include "sparse/kernel_print.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"
#include "startup/command_file_options.h"

namespace classic {
namespace {

constexpr std::string_view kysim_routine = "KYSIM";

using base::failed;
using base::say;

std::string flow_num(std::int64_t v) { return base::str_from_int(static_cast<std::int32_t>(v)).chars(); }

void flow_stop(std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(kysim_routine, errmes, kind);
}

bool flow_debug(int n) { return base::kydebg.on(n); }

// How an attempt of the step ended.
enum class flow_attempt { solved, first_step_columns, grow, leave };

bool flow_memory_sharing() { return run_files::opened_run_files.nzshm && memory::jwinc1.pgdsim; }

// The allocations of an attempt under memory sharing (undone at the end of
// the call).
void flow_share_memory(const kysim_call& c, std::string& errmes) {
    const std::int32_t mmnrow = memory::jwinc5.mmnrow;
    memory::all_sim1(mmnrow, errmes);
    memory::allsrw(5 * mmnrow, errmes);
    if (c.args->scaleq) memory::all_scal(mmnrow, errmes);
    memory::kywdsimwk(memory::jwinc1.totcol, true, errmes);
}

void flow_unshare_memory(const kysim_call& c, std::string& errmes) {
    memory::all_sim1(1, errmes);
    memory::allsrw(1, errmes);
    if (c.args->scaleq) memory::all_scal(1, errmes);
    memory::kyarsimwk(memory::jwinc1.totcol, errmes);
}

// The settings of one call: where the LHS copy starts, an LU file closed
// for a later subinterval, the kernel's controls, the Newton count.
void flow_per_call_settings(kysim_call& c, std::string& errmes) {
    auto& a = *c.args;
    c.uwfref = false;
    if (a.use48) c.lhscst = c.lhsrst = 1;
    if (a.autacc && c.pass->ksint > 1 && files::kylg1.luop) {
        files::clseq(files::kyun1.envun, "keep", errmes);
        if (failed(errmes)) return;
        files::kylg1.luop = false;
    }
    c.use28 = !a.use48;
    if (a.use48) {
        kysim_ma48_controls(c);
    } else {
        sparse::bdma28();
        sparse::bdma30();
        sparse::bdmc19();
        sparse::bdmc23();
    }
    a.newtcn += 1;
    if (a.newtan != 'n') a.newtcn = 0;
}

// Where an old LU file is used at the first step and the LHS is not
// formed: the LU file's check needs the number of LHS entries all the same.
void flow_count_lhs_entries(kysim_call& c) {
    c.lhsnz = memory::jwinc1.fmrhsc ? memory::kymnz.eqnz : solver::lhs_endogenous_count();
    c.lhnzor = c.lhsnz;
}

// The LU from the factorisation, the pivot work file or
// the old LU file, with the modified equations of a structurally singular
// LHS continuing at the choice of the source.
flow_attempt flow_obtain_lu(kysim_call& c, std::string& errmes) {
    const bool source_elsewhere = c.uselu || c.reuslu;
    if (!source_elsewhere) {
        kysim_reuse_test(c, errmes);
        if (failed(errmes)) return flow_attempt::leave;
        c.us48a = c.us28a = false;
        c.uselu = false;
    }
    for (;;) {
        if (c.reuslu) {
            kysim_lu_from_pwk(c, errmes);
            return failed(errmes) ? flow_attempt::leave : flow_attempt::solved;
        }
        if (c.uselu) {
            const lu_outcome r = kysim_lu_from_old_file(c, errmes);
            if (failed(errmes) || r == lu_outcome::error) return flow_attempt::leave;
            if (r == lu_outcome::grow) return flow_attempt::grow;
            return flow_attempt::solved;
        }
        if (c.testlualternatives) {
            // Runs the passes and ends the run; a pass's error comes back.
            testlualternatives(c, errmes);
            return flow_attempt::leave;
        }
        const lu_outcome r = kysim_factorise(c, errmes);
        switch (r) {
            case lu_outcome::done:
                return flow_attempt::solved;
            case lu_outcome::grow:
                return flow_attempt::grow;
            case lu_outcome::error:
                return flow_attempt::leave;
            case lu_outcome::singular:
                break;
        }
        if (kysim_structurally_singular(c, errmes) != singular_outcome::modified) return flow_attempt::leave;
        // The modified equations are solved: the analysis's report of the
        // singular LHS is not the step's outcome.
        errmes.assign(errmes.size(), ' ');
        lu::kysin1.lhsing = false;
        // The modified LHS is what the solve refines against.
        c.us48a = false;
        solver::keep_lhs_copy(c);
    }
}

// The factors of the path as the solve reads them.
void flow_solve(kysim_call& c, std::string& errmes) {
    auto& store = memory::kymnz;
    std::array<float, 3> error{};
    if (c.use28) {
        const lu::lu_factors f = solver::store_factors(c, false, error.data());
        // The LHS copy at the top of the store (read back from the pivot
        // work file, or placed there by the MA28 copy) when no copy was kept.
        if (c.copy_coef.empty() && c.lhscst <= store.mmnz1 && c.lhsrst <= store.mmnz && c.lhsnz > 0) {
            const auto n = static_cast<std::size_t>(c.lhsnz);
            const auto coef = store.eqcoef().subspan(static_cast<std::size_t>(c.lhscst - 1), n);
            const auto col = store.eqcol().subspan(static_cast<std::size_t>(c.lhscst - 1), n);
            const auto row = store.eqrow().subspan(static_cast<std::size_t>(c.lhsrst - 1), n);
            c.copy_coef.assign(coef.begin(), coef.end());
            c.copy_row.assign(row.begin(), row.end());
            c.copy_col.assign(col.begin(), col.end());
        }
        solver::solve_columns(c, f, {c.copy_coef, c.copy_row, c.copy_col}, errmes);
        return;
    }
    // With MA48 factors and no copy kept, the solve reads the copy the
    // factorisation left beside the factors.
    solver::solve_columns(c, solver::store_factors(c, true, error.data()), {c.copy_coef, c.copy_row, c.copy_col},
                          errmes);
}

// The step's LHS as the equation code filed it, kept for a redo of the step
// after the store has grown: the redo forms, transposes and scales the LHS
// again from its top, and the growth stage gives back only the LHS as the
// kernel had it (already transposed and scaled, and without the exogenous
// columns of a store that holds every column).
struct flow_filed_lhs {
    std::vector<float> coef;
    std::vector<int> row, col;
    std::vector<std::int32_t> colptr;  // a store of every column: its column starts
    std::int32_t eqnz = 0;
};

flow_filed_lhs flow_keep_filed_lhs() {
    auto& store = memory::kymnz;
    flow_filed_lhs f;
    f.eqnz = store.allocated() ? store.eqnz : 0;
    const auto n = static_cast<std::size_t>(std::max<std::int32_t>(f.eqnz, 0));
    if (n == 0 || n > store.eqcoef().size() || n > store.eqrow().size() || n > store.eqcol().size()) {
        f.eqnz = 0;
        return f;
    }
    f.coef.assign(store.eqcoef().begin(), store.eqcoef().begin() + static_cast<std::ptrdiff_t>(n));
    f.row.assign(store.eqrow().begin(), store.eqrow().begin() + static_cast<std::ptrdiff_t>(n));
    f.col.assign(store.eqcol().begin(), store.eqcol().begin() + static_cast<std::ptrdiff_t>(n));
    auto& j5 = memory::jwinc5;
    if (!memory::jwinc1.fmrhsc && j5.colptr.allocated()) {
        const std::span<const std::int32_t> cp = j5.colptr.values();
        f.colptr.assign(cp.begin(), cp.end());
    }
    return f;
}

void flow_restore_filed_lhs(const flow_filed_lhs& f, std::string& errmes) {
    if (f.eqnz <= 0) return;
    auto& store = memory::kymnz;
    const auto n = static_cast<std::size_t>(f.eqnz);
    if (n > store.eqcoef().size() || n > store.eqrow().size() || n > store.eqcol().size()) {
        flow_stop("E-Grown LHS store smaller than the LHS", base::prog_err_id, errmes);
        return;
    }
    std::copy(f.coef.begin(), f.coef.end(), store.eqcoef().begin());
    std::copy(f.row.begin(), f.row.end(), store.eqrow().begin());
    std::copy(f.col.begin(), f.col.end(), store.eqcol().begin());
    store.eqnz = f.eqnz;
    auto& j5 = memory::jwinc5;
    if (!f.colptr.empty() && j5.colptr.allocated() && j5.colptr.values().size() >= f.colptr.size())
        std::copy(f.colptr.begin(), f.colptr.end(), j5.colptr.values().begin());
}

// One attempt of the step, from its settings to the solve.
flow_attempt flow_attempt_step(kysim_call& c, std::string& errmes) {
    auto& a = *c.args;
    const auto& pass = *c.pass;
    // Attempt start.
    c.shrdhd = a.cpdoac ? "SHCI" : "SHOC";
    c.canupv = !memory::nwnz.nwalnz;
    memory::nwnz.nwalnz = false;
    orsng.orsing = false;
    c.restorelhs48 = c.restorelhs28 = false;
    c.pvfail = false;
    c.lhs_formed = false;
    c.copy_coef.clear();
    c.copy_row.clear();
    c.copy_col.clear();
    c.use28 = !a.use48;
    if (flow_memory_sharing()) {
        flow_share_memory(c, errmes);
        if (failed(errmes)) return flow_attempt::leave;
    }
    // An old LU file at the very first step must agree with the kernel.
    if (a.kstepa == 1 && pass.kmstsl == 1 && pass.ksint == 1 && files::kylg1.luop) {
        kysim_old_lu_agreement(c, errmes);
        if (failed(errmes)) return flow_attempt::leave;
    }
    // The settings of this call.
    flow_per_call_settings(c, errmes);
    if (failed(errmes)) return flow_attempt::leave;
    // Which stored pivots this step may reuse.
    pivot_source_step ps;
    ps.rupiv = pass.rupiv;
    ps.autacc = a.autacc;
    ps.use48 = a.use48;
    ps.keepadding = c.keepaddingtorupivlhsma48;
    ps.rustp1 = a.rustp1;
    ps.isslave = a.isslave;
    ps.likeserv1 = a.likeserv1;
    ps.likeserv2 = a.likeserv2;
    ps.kstepa = a.kstepa;
    ps.kmstsl = pass.kmstsl;
    ps.nmstsl = pass.nmstsl;
    ps.ksinta = a.ksinta;
    ps.lhsnz1 = a.lhsnz1;
    ps.debg160 = base::kydebg.DEBG[159];
    choose_pivots_to_reuse(ps);
    // The first step of a later multi-step calculation takes the first one's columns.
    if (a.kstepa == 1 && pass.kmstsl > 1) {
        solver::copy_first_step_columns(c, errmes);
        return failed(errmes) ? flow_attempt::leave : flow_attempt::first_step_columns;
    }
    // Sizes, condensed variables and the Equations file.
    if (!solver::step_sizes_and_equations_file(c, errmes)) return flow_attempt::leave;
    // The simulation's information lines.
    solver::output_sim_info(c);
    if (flow_debug(240)) {
        std::string when(40, ' ');
        base::zvtdc(when, errmes);
        say(" -- starting SIMULATION [kysim] " + std::string(base::trim_right(when)));
    }
    // The first step's LHS entries read back from the E work file.
    if (a.rhonew && c.veryfirststep && a.rustp1) {
        solver::read_e_work_file(c, errmes);
        if (failed(errmes)) return flow_attempt::leave;
    }
    // The right-hand sides (with a pause before them under debug option 135).
    if (flow_debug(135)) {
        say("About to call KYSIM1. C/R to continue");
        std::string pause(8, ' ');
        sparse::debug_pause(pause, errmes);
        if (failed(errmes)) return flow_attempt::leave;
    }
    solver::step_right_hand_sides(c, errmes);
    if (failed(errmes)) return flow_attempt::leave;
    // The LU source.
    c.uselu = false;
    c.reuslu = false;
    bool form = true;
    if (c.veryfirststep) {
        if (pass.ksint == 1 && files::kylg1.luop) {
            kysim_kept.usedlu = true;
            c.uselu = true;
            form = pass.itref || pass.wrnens;
        } else {
            if (pass.ksint == 1) kysim_kept.usedlu = false;
            if (a.rustp1) {
                c.reuslu = true;
                form = false;
            }
        }
    }
    if (form) {
        // The LHS formed, transposed and scaled.
        if (!solver::form_lhs_arrays(c, errmes)) return flow_attempt::leave;
        // The MA28 copy of the LHS at the top of the store.
        if (c.use28 && !kysim_ma28_lhs_copy(c, errmes)) return flow_attempt::leave;
        c.lhs_formed = true;
    } else if (c.uselu) {
        flow_count_lhs_entries(c);
    }
    // The LHS dumped on request, checked against the store and kept.
    if (c.lhs_formed) {
        kysim_dump_lhs(c, errmes);
        if (failed(errmes)) return flow_attempt::leave;
    }
    c.pvfail = false;
    if (c.lhs_formed) {
        if (!solver::lhs_storage_check(c, errmes)) return flow_attempt::leave;
        solver::keep_lhs_copy(c);
    }
    // The LU decomposition.
    const flow_attempt got = flow_obtain_lu(c, errmes);
    if (got != flow_attempt::solved) return got;
    // The MA28 pivots written, then the solve.
    kysim_write_ma28_pivots(c, errmes);
    if (failed(errmes)) return flow_attempt::leave;
    kysim_dump_rhs(c);
    c.uwfref = false;
    flow_solve(c, errmes);
    return failed(errmes) ? flow_attempt::leave : flow_attempt::solved;
}

// At the end of the call: the pivot work file at the end of the simulation, the memory
// shared with the simulation arrays given back.
void flow_end_of_call(const kysim_call& c, std::string& errmes) {
    const auto& a = *c.args;
    const auto& pass = *c.pass;
    if (pass.kmstsl == pass.nmstsl && a.kstepa == a.npassa && pass.ksint == pass.nsint && pass.rupiv) {
        const int pwkun = files::kyun1.pwkun;
        if (pass.cpdoap) {
            files::zvrew(pwkun, errmes);
        } else if (!a.autacc && files::kylg1.pwkop) {
            files::clseq(pwkun, flow_debug(124) ? "keep" : "delete", errmes);
            files::kylg1.pwkop = false;
        }
        if (failed(errmes)) return;
    }
    if (flow_memory_sharing()) flow_unshare_memory(c, errmes);
}

}  // namespace

// An old LU file must come from the chosen kernel; its scaling
// decides scaleq.
void kysim_old_lu_agreement(kysim_call& c, std::string& errmes) {
    const int envun = files::kyun1.envun;
    std::string tempch(4, ' ');
    bool found = false;
    headers::psfils(envun, "MA48", tempch, found, errmes);
    if (failed(errmes)) return;
    if (found) {
        if (c.use28) {
            say(" %% Old LU file comes from MA48. So please remove\\\\n \"M28 = yes ;\" from your Command file and "
                "rerun this.");
            flow_stop("E-LU from MA48 but asked to use MA28", base::user_err_id, errmes);
            return;
        }
    } else {
        headers::psfils(envun, "MA28", tempch, found, errmes);
        if (failed(errmes)) return;
        if (!found) {
            flow_stop("E-LU file problem", base::prog_err_id, errmes);
            return;
        }
        if (!c.use28) {
            say(" %% Old LU file comes from MA28. So please add\\\\n \"M28 = yes ;\" to your Command file and "
                "rerun this.");
            flow_stop("E-LU from MA28 but asked to use MA48", base::user_err_id, errmes);
            return;
        }
    }
    const std::string wt = lu::lu_file::file_write_form(envun, errmes);
    if (failed(errmes)) return;
    const bool scaled = lu::lu_file_has_scale_factors(envun, wt, errmes);
    if (failed(errmes)) return;
    bool& scaleq = c.args->scaleq;
    if (scaled && !scaleq)
        say("\\\\n (Will scale the equations since this was done when producing the LU file.)\\\\n");
    if (!scaled && scaleq)
        say("\\\\n (Will not scale the equations since this happened when producing the LU file.)\\\\n");
    scaleq = scaled;
}

// On the MA28 path: the LHS copied to the top of the store, where
// MA28 does not reach, for refinement and the accuracy check.
bool kysim_ma28_lhs_copy(kysim_call& c, std::string& errmes) {
    auto& store = memory::kymnz;
    if (!(c.pass->itref || c.pass->wrnens)) {
        c.lhscst = store.mmnz1 + 1;
        c.lhsrst = store.mmnz + 1;
        return true;
    }
    if (store.mmnz > store.mmnz1) {
        flow_stop("E-MMNZ,MMNZ1 problem", base::prog_err_id, errmes);
        return false;
    }
    base::incpar(2LL * c.lhnzor, store.mmnz, "MMNZ", errmes);
    if (failed(errmes)) return false;
    if (store.mmnz1 > store.mmnz2) {
        say("MMNZ1=" + flow_num(store.mmnz1) + ", MMNZ2=" + flow_num(store.mmnz2) + ". Expect MMNZ2 >= MMNZ1.");
        flow_stop("E-MMNZ1,MMNZ2 problem (MA28) case", base::prog_err_id, errmes);
        return false;
    }
    c.lhscst = store.mmnz1 - c.lhnzor + 1;
    c.lhsrst = store.mmnz - c.lhnzor + 1;
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    const auto col = store.eqcol();
    // The copy lies above the entries (lhscst, lhsrst > lhnzor since the
    // store holds twice lhnzor), so the order of the moves does not matter.
    for (std::int32_t k = 0; k < c.lhnzor; ++k) {
        const auto from = static_cast<std::size_t>(k);
        const auto to_c = static_cast<std::size_t>(c.lhscst - 1 + k);
        const auto to_r = static_cast<std::size_t>(c.lhsrst - 1 + k);
        coef[to_c] = coef[from];
        col[to_c] = col[from];
        row[to_r] = row[from];
    }
    return true;
}

void kysim_ma48_controls(kysim_call& c) {
    sparse::ma48i(c.cntl, c.icntl);
    if (startup::cmf_options.markowitzpivots) c.icntl(4) = 0;
    if (flow_debug(140)) c.cntl(1) = 1.0F;
}

bool keep_adding_policy(bool rupiv, std::string_view keepaddingrupivcmffile, bool nzshm) {
    if (!rupiv) return false;
    const std::string_view answer = base::trim_right(keepaddingrupivcmffile);
    if (answer == "no") return false;
    if (answer == "yes") return true;
    return !nzshm;
}

void choose_pivots_to_reuse(const pivot_source_step& p) {
    if (!(p.rupiv || p.autacc)) return;
    auto& kept = kysim_kept;
    if (p.kstepa == 1 && p.kmstsl == 1 && p.ksinta == 1) {
        kept.pivath = "????";
        kept.lhsath = "????";
        lu::kypiv2lh2.piv2lh2valid = false;
        return;
    }
    const auto first_step_pivots = [&p] {
        kept.pivath = "PIV1";
        kept.lhsath = "LH1 ";
        kept.lhsnzpivot = p.lhsnz1;
    };
    // Every multi-step calculation starts from the pivots and the pattern of
    // the first step of its subinterval, never from those of the calculation
    // this process happened to do before it: a servant, which does one
    // calculation alone from its master's first step, then computes what the
    // run without servants computes, bit for bit. So the first step of a
    // later subinterval carries the previous subinterval's first-step
    // pattern forward (the master does every first step itself), and the second step
    // of a later calculation reuses the first step's pivots.
    if (p.rupiv && p.use48 && p.kstepa == 1 && p.kmstsl == 1 && !p.rustp1) {
        first_step_pivots();
        return;
    }
    if (!(p.rupiv && p.kstepa == 2 && (p.kmstsl > 1 || p.rustp1))) return;
    if (!p.use48) {
        kept.pivath = "PIV1";
        kept.lhsath = "LH1 ";
        return;
    }
    if (p.kmstsl > 1) {
        if (p.keepadding && !p.isslave && p.debg160 == 0) {
            // (The words that make a run behave like a servant say so.)
            if (p.likeserv1) {
                if (p.kmstsl == p.nmstsl) say(" LikeServ1 set so starting this KMSTSL at PIV1, LH1");
            } else if (p.likeserv2) {
                say(" LikeServ2 set so starting this KMSTSL at PIV1, LH1");
            }
        }
        first_step_pivots();
        return;
    }
    // The second step of a redone subinterval whose first step's LU came back from
    // the pivot work file.
    if (!(p.keepadding && !p.isslave && p.debg160 == 0)) {
        first_step_pivots();
        return;
    }
    if (p.likeserv1) {
        if (p.kmstsl == p.nmstsl) {
            say(" LikeServ1 set so starting this KMSTSL at PIV1, LH1");
            first_step_pivots();
        }
        return;
    }
    if (p.likeserv2) {
        say(" LikeServ2 set so starting this KMSTSL at PIV1, LH1");
        first_step_pivots();
        return;
    }
    if (!lu::kypiv2lh2.piv2lh2valid) first_step_pivots();
}

void kysim_pass_checks(const kysim_call& c, float& prevas, std::string& errmes) {
    const auto& j5 = memory::jwinc5;
    double sum = 0.0;
    double squares = 0.0;
    for (std::int32_t i = 1; i <= c.n; ++i) {
        const float x = j5.cumcol(i, 1);
        sum += static_cast<double>(std::fabs(x));
        const float square = x * x;
        squares += static_cast<double>(square);
    }
    const auto curas = static_cast<float>(sum);
    const auto curnm = static_cast<float>(std::sqrt(squares));
    solver::pass_check_messages(c, curas, curnm, prevas, errmes);
}

void kysim(equations::kyeqb_arguments& a, const equations::kyeqb_pass_state& pass, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    // The pass's options as this call uses them: the alternatives test
    // changes some of them.
    equations::kyeqb_pass_state p = pass;
    kysim_call c;
    c.args = &a;
    c.pass = &p;
    c.n = memory::jwinc1.totrow;
    c.veryfirststep = a.kstepa == 1 && p.kmstsl == 1;
    c.firstcalcinsint = c.veryfirststep && a.ksinta == 1;
    orsng.stsgse = startup::cmf_options.stsgse;

    // Entry: the keep-adding policy.
    c.keepaddingtorupivlhsma48 =
        keep_adding_policy(p.rupiv, a.keepaddingrupivcmffile, run_files::opened_run_files.nzshm);
    if (flow_debug(47)) {
        if (!c.keepaddingtorupivlhsma48) {
            if (base::trim_right(a.modifypivotinfocmffile) == "no")
                say(" ** KeepAddingToRUPivLHSMA48 and MayModifyPivotInfo are false\\\\n  so get Rel 9 reuse of pivots "
                    "strategy. **");
            else
                say(" ** KeepAddingToRUPivLHSMA48 is false. **");
        } else {
            say(" [Release 10 reuse of pivots idea - always increase\\\\n    set of entries sent to MA48A - now in "
                "force.]");
        }
    }
    c.modifypivotinfo = false;
    c.use48ajob2 = false;
    c.testlualternatives = false;
    // The LU alternatives switch.
    if (flow_debug(177)) {
        say("Setting TestLUAlternatives true");
        p.rcpu = true;
        base::kydebg.DEBG[108] = 1;
        base::zvbas1_variables.compressma48a = "no ";
        p.rupiv = false;
        if (a.ludecomposetranspose) {
            flow_stop("E-LUDecomposeTranspose must not be true when DEBG(177) is set", base::prog_err_id, errmes);
            return;
        }
        c.testlualternatives = true;
    }

    const flow_filed_lhs filed = flow_keep_filed_lhs();
    flow_attempt r = flow_attempt::grow;
    while (r == flow_attempt::grow) {
        r = flow_attempt_step(c, errmes);
        if (r == flow_attempt::grow) {
            // The LHS of modified equations stays as the growth stage gave
            // it back: the equations as filed are structurally singular.
            const bool modified = orsng.orsing;
            kysim_grow_storage(c, errmes);
            if (failed(errmes)) return;
            if (!modified) flow_restore_filed_lhs(filed, errmes);
            if (failed(errmes)) return;
        }
    }
    if (r == flow_attempt::leave) return;

    // The checks between passes; a warning leaves its text in errmes.
    kysim_pass_checks(c, a.prevas, errmes);
    if (a.kstepa == 1) {
        std::string shock_errmes;
        solver::restore_shocks(c, shock_errmes);
        if (failed(shock_errmes)) {
            base::set_errmes(errmes, shock_errmes);
            return;
        }
    }
    // The pivot work file and the shared memory at the end of the call.
    std::string end_errmes;
    flow_end_of_call(c, end_errmes);
    if (failed(end_errmes)) base::set_errmes(errmes, end_errmes);
}

void register_classic_solver() {
    equations::step_solver_procedures procedures = equations::step_solvers();
    procedures.kysim = &kysim;
    equations::register_step_solvers(procedures);
}

}  // namespace classic
