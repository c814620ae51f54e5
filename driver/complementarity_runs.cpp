// The run driver's side of the complementarity runs: the switch between the
// approximate and the accurate run of each subinterval, the approximate
// run's step lengths and redos, and the points at which the
// complementarities are examined.
#include "driver/complementarity_runs.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/real_array_print.h"
#include "base/str.h"
#include "complementarity/kycpsc.h"
#include "complementarity/run_pair_state.h"
#include "complementarity/runs.h"
#include "complementarity/tolerances.h"
#include "driver/driver.h"
#include "driver/end_phases.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/all_coefficients.h"
#include "model_tables/coefficient_tables.h"
#include "driver/pass_parts.h"
#include "multistep/extrapolate.h"
#include "multistep/mslave.h"
#include "multistep/shock_check.h"
#include "multistep/subinterval_shocks.h"
#include "run_files/run_file_opening.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
#include "shocks/step_shocks.h"
#include "startup/command_file_options.h"

namespace driver {

namespace {

using complementarity::cp;

// The open flags of the two end-solution work files as they were opened: the
// runs that carry no subtotals clear them, the one that carries them takes
// them back.
struct cpruns_end_solution_files {
    bool recorded = false;
    bool pnsop = false;
    bool ensop = false;
};
cpruns_end_solution_files cpruns_files;

std::string cpruns_real(double value) { return base::s2c(base::str_from_re(static_cast<float>(value))); }

// kycppr with the loops' and the run's settings, which it changes in place;
// the method's padded copy follows it.
void cpruns_settings(std::string_view which, pass_loops& p) {
    auto& s = run_set_up_data;
    auto& j5 = memory::jwinc5;
    const auto& co = startup::cmf_options;
    complementarity::kycppr_args a{
        .which = which,
        .cpstar = co.cpstar,
        .cpskac = co.cpskac,
        .method = &s.ondf.ms.method,
        .nsint = p.nsint,
        .nmstsl = &j5.nmstsl,
        .dmstsl = j5.dmstsl,
        .mstsl = std::span<std::int32_t>(j5.mstsl),
        .nmstps = &p.nmstps,
        .extrap = &p.extrap,
        .autacc = &run_files::accuracy.autacc,
        .svef = &s.does.svef,
        .dsalls = run_opts.dsalls,
        .wtalls = run_opts.wtalls,
        .dowr = &s.does.pgdowr,
        .dods = &s.does.pgdods,
        .dolev = s.dolevl,
        .usoebc = s.ondf.usoebc,
        .ksinta = p.ksinta,
    };
    complementarity::kycppr(a, zvmain1.errmes);
    memory::jwinc1.method = base::pad_to(s.ondf.ms.method, memory::llmethod);
    run_opts.svef = s.does.svef;
}

// One call of the examining entry with the loops' position.
void cpruns_examine(std::string_view action, pass_loops& p, std::span<const float> prelev) {
    const auto& s = run_set_up_data;
    const memory::subset_maps_4byte maps(zvmain1.errmes);
    complementarity::kycpsc_args a;
    a.action = action;
    a.kstep = p.kstep;
    a.ksint = p.ksint;
    a.nsint = p.nsint;
    a.pgdocp = s.does.pgdocp;
    a.sidone = p.sidone;
    a.autacc = run_files::accuracy.autacc;
    a.cpsiok = &p.cpsiok;
    a.pgdocpsim = s.pgdocpsim;
    a.wrslc = run_files::opened_run_files.slcop;
    a.swkun = files::kyun1.swkun;
    a.cpalsc = startup::cmf_options.cpalsc;
    a.prelev = prelev;
    complementarity::kycpsc(a, zvmain1.errmes);
}

std::span<const float> cpruns_levels(const memory::column<float>& c) { return std::span<const float>(c.values()); }

// The subtotals of the run are carried by one of the two runs only: the
// approximate run when they are calculated on it, else the accurate run.
void cpruns_switch_subtotals() {
    auto& j5 = memory::jwinc5;
    auto& lg = files::kylg1;
    if (!cpruns_files.recorded) {
        cpruns_files = {true, lg.pnsop, lg.ensop};
    }
    const bool on_approx = startup::cmf_options.cpsubtotonapprox;
    const bool carries = cp.cpdoac ? !on_approx : on_approx;
    j5.nsubto = carries ? j5.nsubtoac : 0;
    if (j5.nsubto == 0) {
        lg.pnsop = false;
        lg.ensop = false;
    } else {
        lg.pnsop = cpruns_files.pnsop;
        lg.ensop = cpruns_files.ensop;
    }
}

// Prints a column of the multi-step solution (debug options 131 and 132).
void cpruns_print_column(std::string_view heading, std::int32_t column) {
    auto& j5 = memory::jwinc5;
    say(heading);
    const auto& values = j5.mstsol.values();
    const auto rows = static_cast<std::size_t>(j5.mstsol.extent(1));
    const std::size_t from = rows * static_cast<std::size_t>(column - 1);
    if (from + static_cast<std::size_t>(j5.tbcol) > values.size()) return;
    base::zvtoar("t", 0, std::span<const float>(values).subspan(from, static_cast<std::size_t>(j5.tbcol)), 1,
                 j5.tbcol, 1, zvmain1.errmes);
}

// The subtotals worked out on the approximate run completed through the
// extrapolation step, as the subtotals of the subinterval.
void complete_approximate_subtotals(pass_loops& p) {
    auto& j5 = memory::jwinc5;
    std::string& errmes = zvmain1.errmes;
    std::int32_t ntoread = 0;
    memory::kyarmstsol(true, ntoread, base::kydebg.on(123) ? 1 : 0, errmes);
    if (files::kylg1.pnsop) files::zvrew(files::kyun1.pnsun, errmes);
    if (p.isextp) driver_program_error("E-Do not expect ISEXPT to be true");
    for (std::int32_t ksubto = 2; ksubto <= j5.nsubtoac + 1; ++ksubto) {
        multistep::kypext(p.isextp, j5.nmstsl, p.kmstsl, p.ksint, p.nsint, ksubto, true, run_opts.scpvoc, p.vsum,
                          p.vnpfig, errmes);
    }
}

}  // namespace

void complementarity_start_up() {
    const auto& s = run_set_up_data;
    const auto& ms = s.ondf.ms;
    cp = complementarity::run_state{};
    // A servant does only the accurate run, whose first pass its master made.
    cp.cpfstpasdoneaccrun = multistep::mslave.isslave;
    cpruns_files = {};
    cp.meth0 = ms.method;
    cp.nmsts0 = ms.nmstsl;
    cp.mstsl0 = {};
    if (s.does.pgdsim) {
        for (std::size_t k = 0; k < cp.mstsl0.size() && k < ms.mstsl.size(); ++k) cp.mstsl0[k] = ms.mstsl[k];
    }
    if (memory::jwcomp.numcp > 0 && s.does.pgdsim) {
        complementarity::check_cpinfo_limits(s.ondf.names.doslc, zvmain1.errmes);
    }
}

void complementarity_attempt(pass_loops& p) {
    const auto& s = run_set_up_data;
    if (!s.does.pgdocp || run_files::psimmod1.postsimjob) return;
    if (cp.cpdoap) {
        // The approximate run of this subinterval has just ended.
        cp.cpdoap = false;
        cp.cpdoac = true;
    } else {
        if (p.ksinta > 1) complementarity::kycpep(zvmain1.errmes);
        cpruns_settings("approx", p);
        cp.cpdoap = true;
        cp.cpdoac = false;
        if (base::kydebg.on(182)) {
            cp.cpvrsl = false;
        } else {
            cp.cpvrsl = true;
            cp.cpsdon = 0.0;
            cp.cpstot = 0.0;
        }
    }
    cpruns_switch_subtotals();
}

void complementarity_calculation(pass_loops& p, std::int32_t dn) {
    if (!cp.cpvrsl || p.nstep < 1) return;
    const double length = 1.0 / p.nstep;
    cp.cpslor = length;
    cp.cpslen = length;
    if (cp.cpdoap && p.ksinta == 1 && p.kmstsl == 1 && dn == 0 && cp.cpstot == 0.0) cp.cpstot = length;
    cp.cpslenpreviousstep = length;
}

void complementarity_pass_flags(const pass_loops& p) {
    if (p.kstepa > 1) cp.cpstatechprevstep = cp.cpstatechthisstep;
    cp.cpstatechthisstep = false;
}

void complementarity_progress(pass_loops& p) {
    if (!cp.cpvrsl || p.kstepa < 2 || run_files::psimmod1.postsimjob) return;
    say("\\\\n Have completed " + cpruns_real(cp.cpsdon) +
        " of the approximate run so far. If do not redo this next step, will have done\\\\n  " +
        cpruns_real(cp.cpstot) + " by the end of this next step.\\\\n");
    if (cp.cpdoap && cp.cpstot == 1.0 && p.kstepa < p.npassa) {
        say("\\\\n  [Reducing number of steps from " + int_text(p.npassa) + " to " + int_text(p.kstepa) + ".]\\\\n");
        p.npassa = p.kstepa;
    }
}

void complementarity_needed_submatrices(pass_loops& p) {
    const auto& s = run_set_up_data;
    if (!s.does.pgdocp || p.kstepa != 1 || p.kmstsl != 1) return;
    // The run's very first pass sets up the closure itself; only the
    // accurate run's first pass starts from a closure of its own.
    if (run_files::kyrun1.fstpas && !(cp.cpdoac && !startup::cmf_options.cpskac)) return;
    auto& vc = model_tables::vc;
    const auto n = static_cast<std::size_t>(vc.numvc);
    const shocks::model_variable_marks marks{vc.numvc, std::span<const char>(vc.vcstat.values()).first(n),
                                             std::span<char>(vc.smnd.values()).first(n)};
    if (!shocks::mark_needed_submatrices(memory::jwinc1, marks)) {
        driver_program_error("E-KCVC/NUMCVC problem");
    }
    p.flags_settled = false;
}

bool complementarity_end_step(pass_loops& p) {
    if (!cp.cpdoap) return false;
    auto& j5 = memory::jwinc5;
    // Debug options 131 and 133: the cumulative solution and the first
    // subtotal after the step, and whether they differ.
    if (base::kydebg.on(131)) {
        cpruns_print_column("Cumulative solution, after this step.", 1);
        if (j5.nsubto > 0) cpruns_print_column("Subtotal number 1, after this step.", 2);
    }
    if (base::kydebg.on(133) && j5.nsubto > 0) {
        const auto& v = j5.mstsol.values();
        const auto rows = static_cast<std::size_t>(j5.mstsol.extent(1));
        bool differ = false;
        for (std::int32_t i = 1; i <= j5.tbcol; ++i) {
            const auto at = static_cast<std::size_t>(i - 1);
            if (rows + at >= v.size()) break;
            const float a = v[at];
            const float b = v[rows + at];
            if (std::isnan(a) || std::isnan(b) || a != b) {
                say("Cum and subtotal 1 differ in position " + int_text(i) + ".");
                differ = true;
            }
        }
        if (differ) stop_run("E-cum and subtotal 1 different", base::user_err_id);
    }
    cpruns_examine("end-step", p, cpruns_levels(j5.prelev));
    if (!cp.cpvrsl) return false;
    complementarity::kycprs(p.strhs, p.strhnz, files::kyun1.ewkun, j5.nsubto, run_files::kyrun1.units.lfnowr,
                            zvmain1.errmes);
    return cp.cprdos;
}

bool approximate_run_ended(const pass_loops& p) {
    if (!cp.cpdoap) return false;
    return cp.cpvrsl ? cp.cpsdon >= 1.0 : p.kstep == p.npass;
}

bool complementarity_another_step(pass_loops& p) {
    p.npassa = std::max(p.npassa, p.kstep + 1);
    return cp.cpsdon < 1.0;
}

phase complementarity_accurate_run(pass_loops& p) {
    const auto& co = startup::cmf_options;
    auto& j5 = memory::jwinc5;
    auto& j1 = memory::jwinc1;
    std::string& errmes = zvmain1.errmes;
    // The shocked components of the approximate run got their shocks.
    check_shocks_of_calculation(p);
    // The subtotals worked out on the approximate run are completed as
    // those of the subinterval.
    if (j5.nsubtoac > 0 && co.cpsubtotonapprox) complete_approximate_subtotals(p);
    // The shocks of the subinterval, the accurate run's settings and its
    // closure from the states found.
    multistep::kycpsi(files::kyun1.swkun, j1.numcvc, j1.shcomp.values(), j1.cvctp.values(), j5.mmshk, j5.tshock,
                      std::span<float>(j5.shock.values()), p.sidone, p.silen, errmes);
    cpruns_settings("accurate", p);
    cp.cpvrsl = false;
    cpruns_examine("acc", p, cpruns_levels(j5.prelvi));
    auto& vc = model_tables::vc;
    for (int v = 1; v <= vc.numvc; ++v) vc.smnd(v) = 'y';
    if (co.cpsubtotonapprox) {
        if (base::kydebg.on(132)) {
            cpruns_print_column("Cumulative solution, after approx run.", 1);
            if (j5.nsubto > 0) cpruns_print_column("Subtotal number 1, after approx run.", 2);
        }
    } else {
        j5.nsubto = j5.nsubtoac;
        if (j5.nsubto > 0) gather_subtotals(p.ksinta > 1);
    }
    base::zv_to_out_n("t", 0, std::string("KSINT="), int_text(p.ksint));
    if (p.ksint == 1) {
        say("Calling KYALANPCV2 to re-initialise coeffs");
        model::kyalanpcv2(false, true, errmes);
        say("Called KYALANPCV2 to re-initialise coeffs");
    }
    // The same subinterval again, as the accurate run.
    --p.ksint;
    --p.ksinta;
    return phase::subinterval_head;
}

void complementarity_end_of_subinterval(pass_loops& p) {
    if (!cp.cpdoac) return;
    final_levels_values();
    cpruns_examine("end-subint", p, cpruns_levels(memory::jwinc5.prelvi));
}

void complementarity_end_of_simulation(pass_loops& p) {
    if (memory::jwcomp.numcp <= 0) return;
    cpruns_examine("end", p, cpruns_levels(memory::jwinc5.prelev));
}

void complementarity_end_solution_files(bool& pnsop, bool& ensop) {
    if (!cpruns_files.recorded) return;
    pnsop = cpruns_files.pnsop;
    ensop = cpruns_files.ensop;
}

void complementarity_report_states(pass_loops& p) {
    if (!cp.cpdoap) return;
    cpruns_examine("rep-states", p, cpruns_levels(memory::jwinc5.prelvi));
}

}  // namespace driver
