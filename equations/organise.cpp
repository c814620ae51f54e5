/*
 * Turns the nonzeros filed for one pass into a column-ordered linear system and passes control to
 * the step solver. kyeqb first tests the variable lists against the status table, then has kycmnz
 * bring the entries into memory::kymnz. They are ordered there, either by kyoreq, which serves the
 * Equations file and the homogeneity check, or by mc20a. Both paths work on the shared store and
 * the column pointers in memory::jwinc5. The step solvers and the Newton report are reached
 * through registered pointers, which must be set before a pass needs them. The singular-LHS
 * context stays lifted until just before the step solver is called.
 */
#include "equations/organise.h"

#include <cstddef>
#include <new>
#include <optional>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/compiler_warnings.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "equations/description_headers.h"
#include "equations/equations_file.h"
#include "equations/lhs_into_memory.h"
#include "equations/nonzeros_info.h"
#include "equations/submatrix_filing.h"
#include "files/program_files.h"
#include "headers/classic_access.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_opening.h"
#include "sparse/ma28.h"

namespace equations {

namespace {

constexpr std::size_t vcle_length = 80;
constexpr std::string_view vcle_long_name = "Info about levels value of variables lv=levels var, ol=ORIG_LEV";
constexpr std::string_view singular_context = "kyjweqb1_sing";

// Negative counts become 0 before widening; cast directly, -1 would turn into a huge loop bound or
// reservation.
std::size_t count_of(std::int32_t n) { return static_cast<std::size_t>(n < 0 ? 0 : n); }

// Unlike the stop in a [[noreturn]] form, this one may come back as far as the compiler knows.
// Code that must not run on after a failure therefore returns explicitly after calling it.
void stop(std::string& errmes, std::string_view message, int kind, std::optional<int> status = std::nullopt) {
    base::set_errmes(errmes, message);
    base::error_stop("KYEQB", message, kind, status);
}

// The routines of later work that this pass would call next.
// A routine of a higher library that the program registers at start-up and
// that a pass needs: missing, it is a fault of the program.
void not_registered(std::string_view what, std::string& errmes) {
    stop(errmes, "E-" + std::string(what) + " is not registered", base::prog_err_id);
}

// While organising, the singular-LHS context is lifted, so that no failure of
// organising can be passed over; it is back for the step solver and when
// kyeqb returns or the run ends.
class singular_context_lifted {
public:
    // Only a context that is really active is lifted and remembered, so a caller that never set it
    // does not find it switched on afterwards. The return follows the deactivation at once, so the
    // loop does not go on over a list that the call may have altered.
    singular_context_lifted() {
        for (const std::string& tag : base::active_error_contexts()) {
            if (base::equal_ignore_case_and_trailing_blanks(tag, singular_context)) {
                base::deactivate_error_handling(singular_context);
                lifted_ = true;
                return;
            }
        }
    }
    // Clearing the flag makes a second call do nothing: kyeqb restores explicitly before the step
    // solver, and the destructor then runs without activating the context twice.
    void restore() {
        if (lifted_) base::activate_error_handling(singular_context);
        lifted_ = false;
    }
    ~singular_context_lifted() { restore(); }
    // A copy would carry the flag along and activate the context a second time.
    singular_context_lifted(const singular_context_lifted&) = delete;
    singular_context_lifted& operator=(const singular_context_lifted&) = delete;

private:
    bool lifted_ = false;
};

// Writes the first n of the lines as the VCLE header on the unit.
void write_vcle(int unit, std::vector<std::string>& lines, std::int32_t n, std::int32_t longest,
                std::string& errmes) {
    std::string chars;
    chars.reserve(count_of(n) * vcle_length);
    for (std::size_t k = 0; k < count_of(n); ++k) chars += lines[k];
    headers::putcv(unit, "VCLE", headers::fixed_strings{std::span<char>(chars.data(), chars.size()),
                                                        static_cast<std::int32_t>(vcle_length)},
                   n, 1, n, longest, vcle_long_name, errmes);
}

// Checks that every stored column lies in 1..totcol; lists the others when
// asked (the tear-case check) and stops.
void check_columns(std::span<const int> eqcol, std::int32_t eqnz, std::int32_t totcol, bool list,
                   std::string_view message, std::string& errmes) {
    // Without listing, the scan ends at the first bad column; with it, each bad entry is printed
    // with its position counted from 1, and the single stop comes after the whole scan. An empty
    // store passes.
    bool bad = false;
    for (std::size_t i = 0; i < count_of(eqnz); ++i) {
        const int c = eqcol[i];
        if (c >= 1 && c <= totcol) continue;
        bad = true;
        if (!list) break;
        base::zv_to_out_1("t", 0, base::str("EQCol(" + std::to_string(i + 1) + ")=" + std::to_string(c)));
    }
    if (bad) stop(errmes, message, base::prog_err_id);
}

}  // namespace

std::vector<std::string> vcle_lines(std::int32_t& longest, std::string& errmes) {
    const auto& vc = model_tables::vc;
    const auto& cs = model_tables::cs;
    std::vector<std::string> lines;
    lines.reserve(count_of(vc.numvc));
    // Starting at 1 keeps the width passed on to the header writer positive even when there are no
    // variables.
    longest = 1;
    for (int v = 1; v <= vc.numvc; ++v) {
        const std::int32_t lev = vc.vclev(v);
        std::string kind;
        std::string field;
        // The range test comes before csdif and csnam are indexed with lev; a number above numcs
        // falls through to the stop in the last branch.
        if (lev > 0 && lev <= cs.numcs) {
            BRANTEL_GCC_IGNORE("-Wmaybe-uninitialized")  // g++ 12 wrongly sees the empty string read uninitialised
            kind = cs.csdif(lev) == v ? "lv" : "ol";
            BRANTEL_GCC_IGNORE_END
            field = cs.csnam(lev);
        } else if (lev == 0) {
            kind = "ln";
        } else if (lev == -1) {
            kind = "ol";
            field = base::pad_to(vc.vclevc(v), 16);
        } else {
            stop(errmes, "E-Unexpected VCLEV value", base::prog_err_id);
            return lines;
        }
        // Name and partner are joined without a separator: variable "x1" with levels coefficient
        // "XL" gives " lvx1XL", length 7 once trimmed. Padding the partner to 80 first does no
        // harm, as the outer pad_to cuts the sum.
        std::string line = base::pad_to(" " + kind + std::string(base::trim_right(vc.vcnam(v))) +
                                            base::pad_to(field, vcle_length),
                                        vcle_length);
        longest = std::max<std::int32_t>(longest, static_cast<std::int32_t>(base::len_trim(line)));
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {
// The pointers are null until the program registers its procedures. Registering replaces the whole
// set, so a member left out of a later call becomes null again; kyeqb tests each pointer just
// before using it.
step_solver_procedures registered_step_solvers;
newton_report_procedure registered_newton_report = nullptr;
}  // namespace

void register_step_solvers(const step_solver_procedures& procedures) { registered_step_solvers = procedures; }
void register_newton_report(newton_report_procedure procedure) { registered_newton_report = procedure; }

const step_solver_procedures& step_solvers() { return registered_step_solvers; }

void kyeqb(kyeqb_arguments& a, const kyeqb_pass_state& pass, std::string& errmes) {
    BRANTEL_CALLINFO("KYEQB");
    // Declared ahead of the checks, so that its destructor puts the context back on each early
    // return below.
    singular_context_lifted lifted;
    auto& store = memory::kymnz;
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const auto& vc = model_tables::vc;
    const auto& eq = model_tables::eq;
    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;
    const auto& units = files::kyun1;
    const bool nzshm = run_files::opened_run_files.nzshm;

    memory::kytzz1(a.caller, store.mmnz1, store.mmnz, false, errmes);
    // (scshm, which memory sharing of the coefficients reads, is not kept in
    // this program: nothing reads it.)

    // The Header Array echo is off until kyeqb returns.
    const base::header_echo_off quiet(errmes);

    try {
        // The status table against the lengths of the variable lists.
        std::int32_t nc = 0;
        // Status 'c' counts in both totals and 'b' only in the second: statuses c, b, c and one
        // other give 2 and 3. Later steps pick lines by status but write numcvc of them, so the
        // two sources must agree.
        std::int32_t nbc = 0;
        for (int v = 1; v <= vc.numvc; ++v) {
            const char s = vc.vcstat(v);
            if (s == 'c') ++nc;
            if (s == 'c' || s == 'b') ++nbc;
        }
        if (nc != j1.numcvc || nbc != j1.numbvc) {
            stop(errmes, "E-NUMCVC/NUMBVC problem", base::prog_err_id);
            return;
        }

        // For method "path", or when docbc is off, the whole block is skipped and the pass goes on
        // towards the step solver with the store as it stands.
        const bool organise = base::trim_right(j1.method) != "path" && pass.docbc;
        if (organise) {
            float cpu_start = 0.0F;
            base::zvcpu(cpu_start, errmes);

            if (nzshm && a.svef) {
                if (j1.pgdsim) {
                    stop(errmes, "E-NZSHM,SVEF,PGDSIM problem", base::prog_err_id);
                    return;
                }
                // Without a simulation the simulation arrays only go (a run
                // that keeps them on the SIM work file; otherwise nothing).
                memory::kywdsimwk(j1.totcol, false, errmes);
            }

            // Guards output that belongs in the files once: the VCLE header and the Equations
            // file. A complementarity step being redone has the same step numbers, hence the test
            // of cprdos.
            const bool first_step = a.ksinta == 1 && a.kstepa == 1 && memory::nwnz.nmnzal == 1 && !pass.cprdos;
            if (first_step) {
                std::int32_t longest = 1;
                std::vector<std::string> lines = vcle_lines(longest, errmes);
                if (!(a.pgdocp && a.cpdoac && a.cpalsc)) {
                    // The Solution file gets the lines of all variables, so it must be written
                    // before the compaction below overwrites the array.
                    if (j1.pgdsim) write_vcle(units.slnun, lines, vc.numvc, longest, errmes);
                    if (a.svef) {
                        if (j1.numcvc != vc.numvc) {
                            std::size_t kept = 0;
                            for (int v = 1; v <= vc.numvc; ++v) {
                                if (vc.vcstat(v) == 'c') lines[kept++] = lines[static_cast<std::size_t>(v - 1)];
                            }
                        }
                        write_vcle(units.eqsun, lines, j1.numcvc, longest, errmes);
                    }
                }
            }

            if (run_files::kyrun1.fstpas) kywceqinfo("ky", errmes);

            // Entries past the store's capacity went to the E2K work file; a
            // pass without it would have lost them.
            if (!e2wk.use2un) {
                stop(errmes, "E-The E2K work file is not in use", base::prog_err_id);
                return;
            }
            kycmnz(j1.pgdsim, a.autacc, a.svef, pass.nsint, a.use48, pass.rcpu, j1.totrow, e2wk.e2kun,
                   base::kydebg.DEBG, errmes);
            // Tested after kycmnz, which may have re-made the store with a new capacity. If the
            // entries still exceed it, fhinz is called and the pass goes no further, since the
            // sorts below need all entries in memory.
            if (store.eqnz > store.mmnz) {
                memory::fhinz("eq", units.eqsun, true, units.ewkun, "main", store.mmnz, "MMNZ", store.eqnz, false,
                              errmes);
                return;
            }
            if (nzshm) {
                auto& big = memory::kynzbg;
                // Under memory sharing the largest capacities seen are kept for later passes. They
                // are taken after kycmnz because it can enlarge the store.
                big.mmnzbig = std::max(big.mmnzbig, store.mmnz);
                big.mmnz1big = std::max(big.mmnz1big, store.mmnz1);
                big.mmnz2big = std::max(big.mmnz2big, store.mmnz2);
            }

            const bool homogeneity = base::kybas1.homotypetocheck != ' ';
            // A homogeneity check needs kyoreq even when no Equations file is saved; the tables of
            // sets, variables and equations are written only for svef.
            if ((a.svef || homogeneity) && first_step) {
                const std::string& form = base::zvbas1_variables.programeqfilewritetype;
                if (a.svef) {
                    wrsts(units.eqsun, form, st.mmnst, st.numst, st.stnam.values(), st.ssz.values(),
                          st.stlb.values(), true, true, st.mmnst, st.stpostsim.values(), errmes);
                    wrstel(units.eqsun, form, st.mmnst, st.numst, st.ssz.values(), st.stelst.values(),
                           memory::jwinc3.mmel, memory::jwinc3.stel.values(), true, true, st.mmnst,
                           st.stpostsim.values(), false, st.stadd.values(), st.stszub.values(), errmes);
                    kywcva("c", units.eqsun, form, vc.numvc, vc.vcstat.values(), vc.vcnind.values(), j1.dvcstn,
                           vc.vcstn.values(), vc.vclb.values(), vc.vcvpqtype.values(), true, st.mmnst, st.numst,
                           st.stpostsim.values(), errmes);
                    kywcei(units.eqsun, units.axtun, eq.numeq, eq.eqstat.values(), eq.eqnam.values(),
                           eq.neq.values(), eq.eqnind.values(), eq.deqstn, eq.eqstn.values(), eq.eqlb.values(),
                           pass.mmi, pass.mmc, true, st.mmnst, st.numst, st.stpostsim.values(), errmes);
                    const auto& j6 = memory::jwinc6;
                    wrssmpi8(units.eqsun, form, ss.mmnss, ss.numss, ss.ssltsn.values(), ss.ssbgsn.values(),
                             ss.ssios.values(), ss.ssmpst.values(), st.mmnst, st.numst, st.sttp.values(),
                             st.ssz.values(), j6.dssmp, j6.nssmp, j6.ssmp.values(), true, true, st.mmnst,
                             st.stpostsim.values(), ss.mmnss, ss.sspostsim.values(), errmes);
                }
                // The row pointers live only for this call, whereas the column pointers go into
                // jwinc5 and outlast it. Both have one entry more than the rows or columns they
                // cover.
                std::vector<std::int32_t> rowptr(count_of(j5.mmnrow) + 1, 0);
                kyoreq_arguments r;
                r.eqsun = units.eqsun;
                r.numcvc = j1.numcvc;
                r.cvcnam = j1.cvcnam.values();
                r.cvcncp = j1.cvcncp.values();
                r.mmnst = st.mmnst;
                r.numst = st.numst;
                r.ssz = st.ssz.values();
                r.stelst = st.stelst.values();
                r.elad = st.stadd.values();
                r.mmel = memory::jwinc3.mmel;
                r.stel = memory::jwinc3.stel.values();
                r.mmneq = eq.mmneq;
                r.numeq = eq.numeq;
                r.eqnam = eq.eqnam.values();
                r.eqnind = eq.eqnind.values();
                r.eqstat = eq.eqstat.values();
                r.deqstn = eq.deqstn;
                r.eqstn = eq.eqstn.values();
                r.totrow = j1.totrow;
                r.totcol = j1.totcol;
                r.eqnz = store.eqnz;
                r.mmnz = store.mmnz;
                r.eqcoef = store.eqcoef();
                r.eqrow = store.eqrow();
                r.eqcol = store.eqcol();
                r.svef = a.svef;
                r.prognv = a.prognv;
                r.dim1 = j5.mmnrow + 1;
                r.rowptr = rowptr;
                r.dim2 = j5.mmncol + 1;
                r.colptr = j5.colptr.values();
                r.model = pass.model;
                r.vers = pass.vers;
                r.modid = pass.modid;
                r.mmi = pass.mmi;
                r.mmr = pass.mmr;
                r.mmc = pass.mmc;
                kyoreq(r, files::kylg1.kpeqs, errmes);
                if (a.svef) wrvctp(units.eqsun, form, "c", j1.numcvc, j1.cvctp.values(), errmes);
            } else if (!pass.fmrhsc) {
                // Sort by column; column j then occupies colptr(j) .. colptr(j+1)-1.
                if (j5.colptr.size() < j1.totcol + 1) {
                    // One pointer beyond totcol is needed, because the closing entry is stored
                    // there after the sort.
                    stop(errmes, "E-Too few column pointers", base::prog_err_id);
                    return;
                }
                // mc20a uses the column numbers as indexes into colptr, so a column outside
                // 1..totcol has to be caught before the sort.
                check_columns(store.eqcol(), store.eqnz, j1.totcol, false, "E-Column out of range", errmes);
                sparse::mc20a(j1.totcol, store.eqnz, store.eqcoef(), store.eqrow(), j5.colptr.values(),
                              store.eqcol(), 0);
                // The closing entry makes the last column's length computable like the others.
                // Three columns with 2, 0 and 4 entries give 1, 3, 3, 7; the empty column shows as
                // two equal pointers.
                j5.colptr(j1.totcol + 1) = store.eqnz + 1;
            }

            float cpu_end = 0.0F;
            base::zvcpu(cpu_end, errmes);
            if (pass.rcpu && !pass.fmrhsc) {
                base::zv_to_out_1("t", 0,
                                  base::concat_char_str(
                                      "[CPU for organising equations is ",
                                      base::concat_str_char(base::str_from_re(cpu_end - cpu_start, "F12.2"),
                                                            " seconds.]")));
            }

            if (pass.calcnewterr || (a.usenwt && !j1.pgdsim)) {
                if (registered_newton_report == nullptr) {
                    not_registered("The Newton error report (kyrele)", errmes);
                    return;
                }
                registered_newton_report(pass.kstep, pass.ksint, a.newtan, errmes);
            }
            // A pass that has no step to solve ends here, and the destructor of lifted restores
            // the context.
            if (!j1.pgdsim || pass.rnwtpasend || pass.abtsim) return;
        }

        // This lies outside the organising block, so it is also reached when that block was
        // skipped. All bad columns are listed before the stop, and the export runs only after the
        // check.
        if (base::kydebg.on(259) && run_files::kyrun1.fstpas && pass.fmrhsc) {
            check_columns(store.eqcol(), store.eqnz, j1.totcol, true, "EQCol out of range", errmes);
            if (registered_step_solvers.kytearcve == nullptr) {
                not_registered("The tear-case export (kytearcve)", errmes);
                return;
            }
            // The export only writes files: the run goes on to the step solver.
            registered_step_solvers.kytearcve(errmes);
        }
    } catch (const std::bad_alloc&) {
        // Taken by one of the many routines this pass calls: named by the
        // innermost one that the failure unwound.
        const std::string where = base::callinfo_unwound_from();
        base::memory_ran_out("KYEQB", "the work arrays of " + (where.empty() ? std::string("KYEQB") : where), -1);
    }

    // The step solver: its singular-LHS errors may come back to the run driver.
    lifted.restore();
    if (!pass.usezvlu) {
        if (registered_step_solvers.kysim == nullptr) {
            stop(errmes, "E-The step solver (kysim) is not registered", base::prog_err_id);
            return;
        }
        registered_step_solvers.kysim(a, pass, errmes);
        return;
    }
    // Only the solver that the pass selects is tested, so a program that registers just one can
    // run the passes that use it.
    if (registered_step_solvers.kysim_opt == nullptr) {
        stop(errmes, "E-The step solver (kysim_opt) is not registered", base::prog_err_id);
        return;
    }
    registered_step_solvers.kysim_opt(a, pass, errmes);
}

}  // namespace equations
