// kysim_opt: the default step solver. One call solves the linear system of
// one pass: the right-hand sides, the LHS in the kernels' form (optionally
// transposed and scaled), its LU decomposition (own analysis and the growing
// factorisation, or a stored decomposition), the solve of every column, the
// checks against the previous pass and the step's shocks restored.
#include "solver/kysim_zv.h"
#include "solver/step_stages.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/reporters.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/closure.h"
#include "equations/equations_file.h"
#include "equations/submatrix_filing.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "lu/empty_rows.h"
#include "lu/kys3c.h"
#include "lu/lu_file.h"
#include "lu/m_ma50flo.h"
#include "lu/ma48mod.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "lu/wqrsid.h"
#include "lu/analysis_timing.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "lu/row_labels.h"
#include "shocks/shock_work_file.h"
#include "shocks/step_shocks.h"
#include "solver/factorize_matrix.h"
#include "solver/lhs_arrays.h"
#include "solver/lu_tuning_mode.h"
#include "solver/stored_decompositions.h"
#include "sparse/ma28.h"
#include "startup/command_file_options.h"

namespace solver {
namespace {

constexpr std::string_view routine = "KYSIM_ZV";

using base::failed;

using base::say;

std::string num(std::int32_t v) { return base::str_from_int(v).chars(); }
std::string real(float v) { return base::str_from_re(v).chars(); }

// Sets errmes to the text and stops with the kind (and, for input/output
// failures, the status and unit). A stop the run's singular-LHS handling
// passes over returns: the caller then returns at once.
void stop(std::string_view text, int kind, std::string& errmes, std::optional<int> ios = std::nullopt,
          std::optional<int> unit = std::nullopt) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind, ios, unit);
}

void manref(std::string_view id, std::string_view old) {
    std::string ignored;
    base::manreftt(id, old, ignored);
}

// The Command file's settings of the pivot search, as given (the search
// clamps them where it uses them).
void copy_zvlu_settings() {
    const auto& o = startup::cmf_options;
    auto& m = lu::m_ma50flo;
    m.lu_max_search = o.lu_max_search;
    m.lu_eps_col = o.lu_eps_col;
    m.lu_max_col_dense = o.lu_max_col_dense;
    m.lu_reuse_u = o.lu_reuse_u;
    m.zvluoptimize = o.zvluoptimize;
}

}  // namespace

// The step's position as the shock partition reads it.
shocks::step_position step_position_of(const equations::kyeqb_arguments& a, const equations::kyeqb_pass_state& p) {
    return {p.kstep, a.kstepa, p.nstep, p.ksint, p.nsint, p.nmstsl, p.mstsl, p.kmstsl, a.autacc, a.sidone, a.silen};
}

shocks::complementarity_step complementarity_of(const equations::kyeqb_arguments& a,
                                                const equations::kyeqb_pass_state& p) {
    shocks::complementarity_step cp;
    cp.cpdoac = a.cpdoac;
    cp.cpvrsl = p.cpvrsl;
    cp.cpslen = p.cpslen;
    cp.cpsdon = p.cpsdon;
    // The method the user chose (a run with complementarities keeps it while
    // its approximate run uses Euler); a pass state that names none is that
    // of a run without them.
    cp.meth0 = p.meth0.empty() ? p.method : p.meth0;
    return cp;
}

// The first step of a later multi-step calculation takes the columns
// solved for it at the first step of calculation 1.
void copy_first_step_columns(const kysim_state& s, std::string& errmes) {
    auto& j5 = memory::jwinc5;
    const int kmstsl = s.pass->kmstsl;
    const int ncols = j5.nsubto + 1;
    if (!j5.mstsol.allocated() || !j5.cumcol.allocated() || j5.mstsol.extent(1) < s.n ||
        j5.mstsol.extent(2) < ncols || j5.mstsol.extent(3) < kmstsl || j5.cumcol.extent(1) < s.n ||
        j5.cumcol.extent(2) < ncols) {
        stop("E-First-step columns not allocated", base::prog_err_id, errmes);
        return;
    }
    for (int j = 1; j <= ncols; ++j)
        for (int i = 1; i <= s.n; ++i) j5.cumcol(i, j) = j5.mstsol(i, j, kmstsl);
}

namespace {

// The LHS of the Equations file read into the store (all totcol
// columns, by column); its counts set the sizes in calculation 1 and must
// equal them in a later one.
void read_equations_file_lhs(kysim_state& s, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const int unit = files::kyun1.eqsun;
    files::zvrew(unit, errmes);
    if (failed(errmes)) return;
    const auto nvar_capacity = static_cast<std::size_t>(std::max(j1.mmncvc, 1));
    std::vector<std::string> var(nvar_capacity);
    std::vector<std::int32_t> ncomp(nvar_capacity, 0);
    std::string model, modeli;
    std::int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    equations::rdeq4(unit, static_cast<std::int32_t>(nvar_capacity), "MMNCVC", j5.mmnrow, "MMNROW", store.mmnz1,
                     "MMNZ1", store.mmnz, "MMNZ", j5.mmncol, "MMNCOL", 1, 1, model, versio, modeli, nvar, var, ncomp,
                     nequat, totnz, store.eqcoef(), store.eqrow(), totnum, j5.colptr.values(), errmes);
    if (failed(errmes)) return;
    if (s.pass->kmstsl == 1) {
        j1.totrow = nequat;
        j1.totcol = totnum;
        store.eqnz = totnz;
        s.n = nequat;
    } else {
        if (nequat != j1.totrow) {
            stop("TOTROW is not equal TROW1", base::prog_err_id, errmes);
            return;
        }
        if (totnum != j1.totcol) {
            stop("TOTCOL is not equal TCOL1", base::prog_err_id, errmes);
            return;
        }
    }
    if (nvar != j1.numcvc) stop("NUMCVC is not equal NCVC1", base::prog_err_id, errmes);
}

}  // namespace

// The first step's LHS entries stored on the E work file, read back
// and sorted by column over all totcol columns.
void read_e_work_file(const kysim_state& s, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const int unit = files::kyun1.ewkun;
    const std::int32_t strhnz = s.args->strhnz;
    const std::int32_t totcol = memory::jwinc1.totcol;
    files::zvrew(unit, errmes);
    if (failed(errmes)) return;
    if (strhnz > store.mmnz) {
        stop("E-STRHNZ exceeds MMNZ", base::prog_err_id, errmes);
        return;
    }
    if (strhnz < 0 || strhnz > store.mmnz1 || strhnz > store.mmnz2 || j5.colptr.size() < totcol + 1) {
        stop("E-E work file entries do not fit the LHS store", base::prog_err_id, errmes);
        return;
    }
    auto coef = store.eqcoef();
    auto row = store.eqrow();
    auto col = store.eqcol();
    for (std::int32_t k = 0; k < strhnz; ++k) {
        equations::nonzero_record r;
        const int ios = equations::read_nonzero_record(unit, r);
        if (ios == files::io_end) {
            stop("E-Unexpected end of the E work file", base::end_in_read_err_id, errmes, ios, unit);
            return;
        }
        if (ios != files::io_ok) {
            stop("E-Error reading the E work file", base::read_err_id, errmes, ios, unit);
            return;
        }
        // A row or column outside the matrix would make the sort write past
        // the arrays: the file is damaged.
        if (r.row < 1 || r.row > memory::jwinc1.totrow || r.col < 1 || r.col > totcol) {
            stop("E-Row or column out of range on the E work file", base::read_err_id, errmes, ios, unit);
            return;
        }
        coef[static_cast<std::size_t>(k)] = r.value;
        row[static_cast<std::size_t>(k)] = r.row;
        col[static_cast<std::size_t>(k)] = r.col;
    }
    if (strhnz > 0) sparse::mc20a(totcol, strhnz, coef, row, j5.colptr.values(), col, 0);
    j5.colptr(totcol + 1) = strhnz + 1;
}

// Sorts the lhsnz triples of the store into column order over n columns
// (as the assembly's triples and the transposition need it), and writes the column numbers back.
// Every row and column must lie within 1..n.
bool sort_by_column(std::int32_t n, std::int32_t lhsnz, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    const auto col = store.eqcol();
    if (lhsnz < 0 || static_cast<std::size_t>(lhsnz) > std::min({coef.size(), row.size(), col.size()}) ||
        j5.colptr.size() < n + 1) {
        stop("E-LHS entries do not fit the LHS store", base::prog_err_id, errmes);
        return false;
    }
    for (std::int32_t k = 0; k < lhsnz; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (row[uk] < 1 || row[uk] > n || col[uk] < 1 || col[uk] > n) {
            stop("E-LHS row or column number out of range", base::prog_err_id, errmes);
            return false;
        }
    }
    if (lhsnz > 0) sparse::mc20a(n, lhsnz, coef, row, j5.colptr.values(), col, 0);
    j5.colptr(n + 1) = lhsnz + 1;
    for (std::int32_t j = 1; j <= n; ++j)
        for (std::int32_t k = j5.colptr(j); k < j5.colptr(j + 1); ++k) col[static_cast<std::size_t>(k - 1)] = j;
    return true;
}

// The assembly delivered the endogenous LHS as triples.
bool lhs_from_triples(kysim_state& s, std::string& errmes) {
    auto& store = memory::kymnz;
    s.lhsnz = store.eqnz;
    if (s.pass->ksint == 1 && s.veryfirststep)
        say("\\\\n  (Total number of endogenous variables is " + num(s.n) + ".)");
    say("  (Total number of nonzero entries \\\\n   in the left hand side matrix is " + num(s.lhsnz) + ".)");
    if (!sort_by_column(s.n, s.lhsnz, errmes)) return false;

    lu::coordinate_matrix m;
    m.totrow = s.n;
    m.totcol = s.n;
    m.llicn = std::min(store.mmnz1, store.mmnz2);
    m.llirn = store.mmnz;
    m.eqnz = s.lhsnz;
    m.eqcoef = store.eqcoef();
    m.eqrow = store.eqrow();
    m.eqcol = store.eqcol();
    lu::empty_lines flags;
    const auto ncol = static_cast<std::int64_t>(memory::jwinc5.colptr.size());
    lu::eqrcz2(m, "lhs", lu::lhs_variable_naming(), lu::model_set_naming(), lu::model_equation_naming(),
               ncol, ncol, flags, errmes);
    if (failed(errmes)) return false;
    if (flags.rowne || flags.colne || flags.rowaez || flags.colaez) {
        say("\\\\n  The LHS Matrix must be singular because\\\\n   at least one row or column contains no entries.");
        manref("diz1.2.13.2", "[See section 2.13.2 of DIZ-1.]");
        manref("diz3.15.1", "[See section 15.1 of ZUD-3.]");
        manref("diz3.15.2", "[See section 15.2 of ZUD-3.]");
        say("  See above for detailed information about the row(s)");
        say("  and/or column(s) which show these problems.");
        lu::kysin1.lhsing = true;
        stop("E-One row or column of LHS Matrix has no entries", base::user_err_id, errmes);
        return false;
    }
    return true;
}

// The transpose of the LHS, sorted again by column.
bool transpose_lhs(kysim_state& s, std::string& errmes) {
    auto& store = memory::kymnz;
    const auto row = store.eqrow();
    const auto col = store.eqcol();
    for (std::int32_t k = 0; k < s.lhsnz; ++k) std::swap(row[static_cast<std::size_t>(k)], col[static_cast<std::size_t>(k)]);
    if (!sort_by_column(s.n, s.lhsnz, errmes)) return false;
    say(" [Have formed transpose of LHS matrix.]");
    return true;
}

// The unfactorised LHS as factorised (scaled), in the LHS's own orientation,
// for the refinement and the residuals of the solve: the factorisation
// overwrites the row numbers in the store.
void keep_lhs_copy(kysim_state& s) {
    auto& store = memory::kymnz;
    const auto n = static_cast<std::size_t>(s.lhsnz);
    const auto coef = store.eqcoef().first(n);
    const auto row = store.eqrow().first(n);
    const auto col = store.eqcol().first(n);
    const bool tr = s.args->ludecomposetranspose;
    s.copy_coef.assign(coef.begin(), coef.end());
    s.copy_row.assign(tr ? col.begin() : row.begin(), tr ? col.end() : row.end());
    s.copy_col.assign(tr ? row.begin() : col.begin(), tr ? row.end() : col.end());
}

namespace {

// The same copy rebuilt from a decomposition kept in the store (read from
// the pivot work file): the entries of column position p are
// keep(4n+p)..keep(4n+p+1)-1 and keep(5n+1+p)..keep(5n+2+p)-1, their
// column keep(n+p), their row the one whose position keep(i) is the stored
// row position. False (after the stop) when the kept indices do not fit.
bool copy_from_kept_store(kysim_state& s, std::string& errmes) {
    auto& store = memory::kymnz;
    const std::span<const std::int32_t> keep = memory::jwinc5.ikeep1.values();
    const auto coef = store.eqcoef();
    const auto irn = store.eqrow();
    const std::int64_t n = s.n;
    const auto bad = [&] {
        stop("E-Kept decomposition does not fit the LHS store", base::prog_err_id, errmes);
        return false;
    };
    if (static_cast<std::int64_t>(keep.size()) < 6 * n + 3) return bad();
    const auto kp = [&](std::int64_t one_based) { return keep[static_cast<std::size_t>(one_based - 1)]; };
    std::vector<std::int32_t> inv_row(static_cast<std::size_t>(n), 0);
    for (std::int64_t i = 1; i <= n; ++i) {
        if (kp(i) < 1 || kp(i) > n) return bad();
        inv_row[static_cast<std::size_t>(kp(i) - 1)] = static_cast<std::int32_t>(i);
    }
    const bool tr = s.args->ludecomposetranspose;
    const auto limit = static_cast<std::int64_t>(std::min(coef.size(), irn.size()));
    s.copy_coef.clear();
    s.copy_row.clear();
    s.copy_col.clear();
    for (std::int64_t p = 1; p <= n; ++p) {
        const std::int32_t j = kp(n + p);
        if (j < 1 || j > n) return bad();
        for (const auto& [first, next] : {std::pair{kp(4 * n + p), kp(4 * n + p + 1)},
                                         std::pair{kp(5 * n + 1 + p), kp(5 * n + 2 + p)}}) {
            if (first < 1 || next > limit + 1) return bad();
            for (std::int64_t k = first; k < next; ++k) {
                const std::int32_t pos = irn[static_cast<std::size_t>(k - 1)];
                if (pos < 1 || pos > n) return bad();
                const std::int32_t i = inv_row[static_cast<std::size_t>(pos - 1)];
                s.copy_coef.push_back(coef[static_cast<std::size_t>(k - 1)]);
                s.copy_row.push_back(tr ? j : i);
                s.copy_col.push_back(tr ? i : j);
            }
        }
    }
    return true;
}

}  // namespace

// The LHS in the kernels' form: assembled, transposed when asked, scaled when asked.
bool form_lhs_arrays(kysim_state& s, std::string& errmes) {
    // Assembled.
    if (memory::jwinc1.fmrhsc) {
        if (!lhs_from_triples(s, errmes)) return false;
    } else {
        try {
            // The work array of max(mmcomp, 1) integers belongs to wqflhm's
            // own storage; its allocation failure is reported here.
            wqflhm(s.args->caller, s.lhsnz, errmes);
        } catch (const std::bad_alloc&) {
            base::memory_ran_out(routine, "the LHS work array",
                                 base::bytes_of<std::int32_t>(std::max(memory::jwinc5.mmcomp, 1)));
        }
        if (failed(errmes)) return false;
    }
    // Transposed.
    s.lhnzor = s.lhsnz;
    if (s.args->ludecomposetranspose && !transpose_lhs(s, errmes)) return false;
    // Scaled.
    if (s.args->scaleq) {
        kysim2(s.n, s.lhsnz, s.args->kstepa, s.pass->kmstsl, s.args->ksinta, errmes);
        if (failed(errmes)) return false;
    }
    return true;
}

// The store must hold twice the LHS entries in each of its three arrays.
bool lhs_storage_check(const kysim_state& s, std::string& errmes) {
    const auto& store = memory::kymnz;
    const std::int64_t twice = 2 * static_cast<std::int64_t>(s.lhsnz);
    if (twice > store.mmnz || twice > store.mmnz1 || twice > store.mmnz2) {
        stop("E-MMNZ,1,2/LHSNZ problem", base::prog_err_id, errmes);
        return false;
    }
    return true;
}

namespace {

// The LHS in the kernels' form, checked against the store and kept. False when kysim_opt must
// return (a stop the singular-LHS handling passed over).
bool form_lhs(kysim_state& s, std::string& errmes) {
    if (!form_lhs_arrays(s, errmes)) return false;
    // Room for it in the store.
    if (!lhs_storage_check(s, errmes)) return false;
    keep_lhs_copy(s);
    return true;
}

}  // namespace

// The step's information lines.
void step_information(const kysim_state& s) {
    const auto& a = *s.args;
    say(" [KSTEPA=" + num(a.kstepa) + ", NPASSA=" + num(a.npassa) + "]");
    const std::int32_t numnwalnz = memory::kymnz.numnwalnz;
    if (numnwalnz > 0) {
        say(" [Have been " + num(numnwalnz) + " extra reallocations of MMNZ,MMNZ1. This may be\\\\n" +
            "   slowing down this sim considerably. A suitable\\\\n " +
            "  \"start with MMNZ = <value> ;\" statement\\\\n    may speed things up.]");
        manref("diz3.13.3", "[See section 13.3 of ZUD-3.]");
    }
    if (s.pass->autac0) {
        base::zv_to_out_3("t", 0, " [Completed " + real(static_cast<float>(100.0 * a.sidone)) + " percent of the whole sim. Subint ",
                          num(s.pass->ksint) + " will do ",
                          real(static_cast<float>(100.0 * a.silen)) + ".]");
    }
}

// The decomposition written to the new LU file.
void write_lu_file(kysim_state& s, bool use48, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const int unit = files::kyun1.saveun;
    lu::wqwlu(unit, use48, closure::kypf1.uma28, s.n, std::span<const std::int32_t>(s.idisp), store.mmnz1,
              store.eqcoef(), store.mmnz2, store.eqcol(), store.mmnz, store.eqrow(), j5.dkeep1, j5.ikeep1.values(),
              s.args->scaleq, j5.dscal, j5.rscal.values(), j5.cscal.values(), errmes);
    if (failed(errmes)) return;
    files::zviefn(0, unit, " New LU file is", errmes);
    if (failed(errmes)) return;
    files::clseq(unit, "keep", errmes);
    if (failed(errmes)) return;
    files::kylg1.savelu = false;
}

// The solve of every column.
lu::lu_factors store_factors(kysim_state& s, bool use48, float* error) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    lu::lu_factors f;
    f.use48 = use48;
    f.n = s.n;
    f.a = store.eqcoef();
    if (use48) {
        f.mmnz48 = store.mmnz48;
        f.irn = store.eqrow();
    } else {
        f.licn = store.mmnz1;
        f.dima = store.mmnz1;
        f.icn = store.eqcol();
    }
    f.ikeep1 = j5.ikeep1.values();
    f.cntl = &s.cntl;
    f.icntl = &s.icntl;
    f.iww = j5.iww.values();
    f.error = error;
    f.info = &s.info;
    f.transpose = s.args->ludecomposetranspose;
    return f;
}

void solve_columns(kysim_state& s, const lu::lu_factors& factors, const lu::lhs_copy& lhs, std::string& errmes) {
    auto& j5 = memory::jwinc5;
    auto& j1 = memory::jwinc1;
    const auto& a = *s.args;
    const auto& pass = *s.pass;
    lu::solve_setup ss;
    ss.totrow = s.n;
    ss.factors = factors;
    ss.lhs = lhs;
    ss.rhs = j5.rhs.values();
    ss.itrefr = j5.itrefr.values();
    ss.itrefy = j5.itrefy.values();
    ss.itrfar = j5.itrfar.values();
    ss.simrw = j5.simrw.values();
    ss.rscal = j5.rscal.values();
    ss.cscal = j5.cscal.values();
    ss.itrefaccwarnvalues = j5.itrefaccwarnvalues.values();
    lu::lhs_variables vars;
    vars.numcvc = j1.numcvc;
    vars.endcmp = j1.endcmp.values();
    vars.cvctp = j1.cvctp.values();
    vars.name = [column = step_lhs_names().column](int col) { return column(col); };
    ss.vars = &vars;
    ss.itref = pass.itref;
    ss.wrnens = pass.wrnens;
    ss.rcpu = pass.rcpu;
    ss.scaleq = a.scaleq;
    ss.nsubto = j5.nsubto;
    if (!j5.cumcol.allocated()) {
        stop("E-Solve arrays too short", base::prog_err_id, errmes);
        return;
    }
    const lu::rhs_columns cumcol{j5.cumcol.values().data(), static_cast<std::size_t>(j5.cumcol.extent(1))};
    std::vector<lu::rhs_columns> mstsol;
    if (j5.mstsol.allocated()) {
        const auto ld = static_cast<std::size_t>(j5.mstsol.extent(1));
        const auto per = ld * static_cast<std::size_t>(j5.mstsol.extent(2));
        for (std::int64_t m = 1; m <= j5.mstsol.extent(3); ++m)
            mstsol.push_back({j5.mstsol.values().data() + static_cast<std::size_t>(m - 1) * per, ld});
    }
    const int nmstsl = std::min<int>(pass.nmstsl, static_cast<int>(mstsol.size()));
    lu::kys3c(ss, cumcol, a.kstepa, pass.kmstsl, std::max(nmstsl, 1), mstsol, errmes);
}

// This calculation's shock values back in the shock array.
void restore_shocks(const kysim_state& s, std::string& errmes) {
    auto& j5 = memory::jwinc5;
    auto& j1 = memory::jwinc1;
    const int unit = files::kyun1.swkun;
    files::zvrew(unit, errmes);
    if (failed(errmes)) return;
    const char newtan = s.args->newtan;
    if (newtan != 'u' && newtan != 'c') return;
    int n = 0;
    const std::span<float> shock(j5.shock.values());
    shocks::read_swk_shocks(unit, s.shrdhd, shock, "MMSHK", n, errmes);
    if (failed(errmes)) return;
    j5.tshock = n;
    const shocks::shocked_variables vars{j1.numcvc, j1.shcomp.values(), j1.cvctp.values(), j1.cvcnam.values()};
    shocks::kypshk(step_position_of(*s.args, *s.pass), complementarity_of(*s.args, *s.pass), vars, j5.tshock, shock,
                   base::kydebg, errmes);
    if (failed(errmes)) return;
    if (newtan == 'c') shocks::kynwsh("add", vars, j5.tshock, shock, errmes);
}

// Sizes, condensed variables and the Equations file.
bool step_sizes_and_equations_file(kysim_state& s, std::string& errmes) {
    const auto& a = *s.args;
    const auto& pass = *s.pass;
    if (s.veryfirststep && pass.ksint == 1) {
        base::incpar(s.n, memory::jwinc5.mbncol, "MBNCOL", errmes);
        if (failed(errmes)) return false;
    }
    closure::rebuild_condensed_sets(routine, errmes);
    if (failed(errmes)) return false;
    if (pass.ksint == 1 && a.kstepa == 1 && (pass.usoebc || (pass.kmstsl == 1 && a.rustp1 && !a.rhonew))) {
        read_equations_file_lhs(s, errmes);
        if (failed(errmes)) return false;
    }
    return true;
}

// The right-hand sides.
void step_right_hand_sides(const kysim_state& s, std::string& errmes) {
    const auto& a = *s.args;
    const auto& pass = *s.pass;
    kysim1_args ra;
    ra.lhrhdn = memory::jwinc1.fmrhsc;
    ra.rustp1 = a.rustp1;
    ra.newtan = a.newtan;
    ra.pos = step_position_of(a, pass);
    ra.cp = complementarity_of(a, pass);
    ra.swkun = files::kyun1.swkun;
    kysim1(ra, errmes);
}

namespace {

// One attempt, from the sizes to the decomposition. Returns false when kysim_opt must leave at
// once; redo is set when the attempt must start again from its beginning.
bool attempt(kysim_state& s, bool& redo, std::string& errmes) {
    auto& a = *s.args;
    const auto& pass = *s.pass;
    redo = false;

    // Sizes and condensed variables.
    if (!step_sizes_and_equations_file(s, errmes)) return false;

    // The simulation's information lines.
    output_sim_info(s);

    // The first step's LHS entries read back from the E work file.
    if (a.rhonew && s.veryfirststep && a.rustp1) {
        read_e_work_file(s, errmes);
        if (failed(errmes)) return false;
    }

    // Right-hand sides.
    step_right_hand_sides(s, errmes);
    if (failed(errmes)) return false;

    // Where the decomposition comes from.
    s.uselu = pass.ksint == 1 && s.veryfirststep && files::kylg1.luop;
    s.copy_coef.clear();
    s.copy_row.clear();
    s.copy_col.clear();
    if (s.uselu) {
        if (pass.itref || pass.wrnens) {
            if (!form_lhs(s, errmes)) return false;
        }
    } else if (a.rustp1 && s.veryfirststep) {
        // The stored pivots and factors from the pivot work file.
        kysim_read_pwk(s, errmes);
        if (failed(errmes)) return false;
        // The solve's refinement and residuals read the unfactorised LHS.
        if (pass.itref || pass.wrnens) return copy_from_kept_store(s, errmes);
        return true;
    } else {
        if (!form_lhs(s, errmes)) return false;
        // The step's information lines.
        step_information(s);
        // A tuning run of the LU options ends here.
        if (lu::m_ma50flo.zvluoptimize) {
            kysim_tune(s, errmes);
            return false;
        }
        // The decomposition.
        if (factorize_matrix(s, errmes)) return false;
        // The pivots written to the pivot work file for later subintervals.
        if (a.autacc && s.veryfirststep && base::kydebg.DEBG[52] == 0) {
            kysim_write_pwk(s, errmes);
            if (failed(errmes)) return false;
            lu::kypiv2lh2.piv2lh2valid = false;
        }
        // The decomposition saved in a new LU file.
        if (pass.ksint == 1 && s.veryfirststep && files::kylg1.savelu) {
            s.idisp[1] = s.info(4);
            write_lu_file(s, true, errmes);
            if (failed(errmes)) return false;
        }
        return true;
    }

    // The old LU file's decomposition (uselu only).
    if (!s.redone) {
        redo = kysim_read_old_lu(s, errmes);
        if (failed(errmes)) return false;
        if (redo) {
            s.redone = true;
            return true;
        }
    } else if (kysim_read_old_lu(s, errmes) || failed(errmes)) {
        // The store was made as large as the file needs before the redo.
        if (!failed(errmes)) stop("E-Old LU file still larger than the LHS store", base::prog_err_id, errmes);
        return false;
    }
    return true;
}

}  // namespace

void reset_step_solver() {
    kysim_zv.reset();
    lu::kysin1.reset();
    lu::reset_step_records();
    lu::m_ma50flo.reset();
    lu::ma48mod.reset();
    lu::cplog9.reset();
    lu::wqwens.reset();
    lu::analysis_timing.reset();
    sparse::kyma48a1.reset();
    sparse::kyma48a2.reset();
    sparse::kyma48b1.reset();
}

void kysim_pass_checks(const kysim_state& s, float& prevas, std::string& errmes) {
    auto& j5 = memory::jwinc5;
    // The sum of absolute values and the norm of the solution.
    float curas = 0.0F;
    double squares = 0.0;
    for (std::int32_t i = 1; i <= s.n; ++i) {
        const float x = j5.cumcol(i, 1);
        curas += std::fabs(x);
        squares += static_cast<double>(x) * static_cast<double>(x);
    }
    const auto curnm = static_cast<float>(std::sqrt(squares));
    pass_check_messages(s, curas, curnm, prevas, errmes);
}

void pass_check_messages(const kysim_state& s, float curas, float curnm, float& prevas, std::string& errmes) {
    const auto& a = *s.args;
    const auto& pass = *s.pass;
    // After a Newton correction, its sums.
    if (a.kstepa > 1 && a.newtan == 'n') {
        base::zv_to_out_3("t", 0, "\\\\n [After Newton correction number " + num(a.newtcn) + " after ",
                          num(pass.kstep), " Euler steps.]");
        base::zv_to_out_2("t", 0,
                          " Sum of absolute values of endogenous variables for Newton correction is " + real(curas),
                          ".\\\\n The norm of this Newton correction vector is " + real(curnm) + ".\\\\n");
    } else if (a.kstepa > 1) {
        // Otherwise a warning when the sum varies by more than a factor of 2 from the previous pass.
        bool varies = curas < 0.5F * prevas || curas > 2.0F * prevas;
        if (varies && pass.cpdoap) {
            varies = pass.cpslenpreviousstep <= pass.cpslen * 1.000100016593933 &&
                     pass.cpslen * 0.9998999834060669 <= pass.cpslenpreviousstep && !pass.cpstatechprevstep;
        }
        if (varies) {
            say("\\\\n %%WARNING. Variation in endogenous values between this\\\\n   and the previous pass may "
                "indicate nonconvergence of the solutions.");
            base::zv_to_out_2("t", 0,
                              " Sum of absolute values of the endogenous variables on pass " + num(a.kstepa) + " is " +
                                  real(curas),
                              "\\\\n  while this sum was " + real(prevas) + " on the previous pass.");
            manref("diz3.12.6.2", "[See section 12.6.2 of ZUD-3 for more information.]");
            base::set_errmes(errmes, "W-Variation in solutions between passes");
            base::zvwrn("in", 1, "convergence");
        }
    }
    // This pass's sum for the next pass's check.
    prevas = curas;
}

void kysim_opt(equations::kyeqb_arguments& a, const equations::kyeqb_pass_state& pass, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM_ZV");
    // Entry.
    kysim_state s;
    s.args = &a;
    s.pass = &pass;
    s.n = memory::jwinc1.totrow;
    s.veryfirststep = a.kstepa == 1 && pass.kmstsl == 1;
    s.firstcalcinsint = s.veryfirststep && a.ksinta == 1;
    copy_zvlu_settings();
    lu::cplog9.cpstatechprevstep = pass.cpstatechprevstep;
    // The analysis reuses the permutations and pivots of the one before it,
    // but never across multi-step calculations: the first factorisation of
    // each calculation (its first pass; in a later calculation, whose first
    // pass takes calculation 1's, its second) analyses afresh. A
    // calculation's results then do not depend on which calculation came
    // before it in this process, and a servant, which does its calculation
    // alone, computes the same values as the master would have.
    const bool first_factorisation_of_calculation =
        (pass.kmstsl == 1 && a.kstepa == 1) || (pass.kmstsl > 1 && a.kstepa == 2);
    if (!pass.rupiv || first_factorisation_of_calculation) lu::m_ma50flo.attempt_reuse = false;
    a.use48 = true;

    bool redo = true;
    while (redo) {
        redo = false;
        // Attempt start.
        s.shrdhd = a.cpdoac ? "SHCI" : "SHOC";
        memory::nwnz.nwalnz = false;
        // Agreement with an old LU file.
        if (s.veryfirststep && pass.ksint == 1 && files::kylg1.luop) {
            kysim_old_lu_agreement(s, errmes);
            if (failed(errmes)) return;
        }
        // Per-call settings.
        if (a.autacc && pass.ksint > 1 && files::kylg1.luop) {
            files::clseq(files::kyun1.envun, "keep", errmes);
            if (failed(errmes)) return;
            files::kylg1.luop = false;
        }
        sparse::ma48i(s.cntl, s.icntl);
        a.newtcn += 1;
        if (a.newtan != 'n') a.newtcn = 0;
        if (a.autacc && s.firstcalcinsint) lu::kypiv2lh2.piv2lh2valid = false;

        // First step of a later multi-step calculation: no decomposition.
        if (a.kstepa == 1 && pass.kmstsl > 1) {
            copy_first_step_columns(s, errmes);
            if (failed(errmes)) return;
            break;
        }
        if (!attempt(s, redo, errmes)) return;
        if (redo) continue;
        // The solve.
        std::array<float, 3> error{};
        solve_columns(s, store_factors(s, true, error.data()), {s.copy_coef, s.copy_row, s.copy_col}, errmes);
        if (failed(errmes)) return;
    }

    // Pass checks. A warning leaves its text in errmes.
    kysim_pass_checks(s, a.prevas, errmes);
    if (a.kstepa > 1) return;
    // The shock values of the current calculation.
    restore_shocks(s, errmes);
}

}  // namespace solver
