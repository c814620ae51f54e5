// The structurally singular stage of kysim: which variables cannot be solved
// for and which equations would not be used, and, at the first step when the
// Command file asks for it, the modified equations that let the run do one
// Euler step so that the user can see the singularity in the results.
#include "classic/singular.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/real_array_print.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "classic/debug_dumps.h"
#include "files/program_files.h"
#include "headers/classic_access.h"
#include "lu/print_singularity_report.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "startup/command_file_options.h"
#include "run_files/solution_method.h"
#include "solver/factorize_matrix.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"

namespace classic {
namespace {

constexpr std::string_view singular_routine = "KYSIM";
constexpr std::size_t singular_name_length = 128;
constexpr int singular_alloc_status = 5014;

using base::failed;
using base::say;

std::string singular_num(std::int32_t v) { return base::str_from_int(v).chars(); }

void singular_stop(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    // The whole text, whatever the caller held before.
    errmes.clear();
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
}

void singular_manref(std::string_view id, std::string_view old) {
    std::string ignored;
    base::manreftt(id, old, ignored);
}

// The LHS by columns as the pairs are found on it: column j holds positions
// colptr(j) .. colptr(j+1) - 1 of eqrow.
struct singular_columns {
    std::int32_t n = 0;
    std::int32_t nz = 0;
    std::span<const std::int32_t> colptr;
    std::span<const int> eqrow;
};

// The column starts must describe nz entries in 1..nz and every row number
// must lie in 1..n; anything else is a fault of the program.
bool singular_columns_consistent(const singular_columns& m) {
    const auto n = static_cast<std::size_t>(m.n);
    if (m.n < 1 || m.nz < 0 || m.colptr.size() < n + 1 || m.eqrow.size() < static_cast<std::size_t>(m.nz))
        return false;
    if (m.colptr[0] != 1 || m.colptr[n] != m.nz + 1) return false;
    for (std::size_t j = 0; j < n; ++j)
        if (m.colptr[j + 1] < m.colptr[j]) return false;
    for (std::int32_t k = 0; k < m.nz; ++k) {
        const int r = m.eqrow[static_cast<std::size_t>(k)];
        if (r < 1 || r > m.n) return false;
    }
    return true;
}

// The problem pairs of a structurally singular LHS: a maximum matching of
// rows to columns, the rows left without a column in increasing order
// (rowno), and for each of them the column left without a row that the
// matching's completion gives it (colno, indexed by row; the other entries
// hold the matched columns). False when the matching's rank is not strank.
bool singular_find_pairs(const singular_columns& m, std::int32_t strank, std::vector<std::int32_t>& rowno,
                         std::vector<std::int32_t>& colno) {
    const auto n = static_cast<std::size_t>(m.n);
    std::vector<int> ip(n), lenr(n), iw(4 * n);
    for (std::size_t j = 0; j < n; ++j) {
        ip[j] = m.colptr[j];
        lenr[j] = m.colptr[j + 1] - m.colptr[j];
    }
    colno.assign(n, 0);
    int numnz = 0;
    sparse::mc21a(m.n, m.eqrow.first(static_cast<std::size_t>(m.nz)), m.nz, ip, lenr, colno, numnz, iw);
    if (numnz != strank) return false;
    // colno(i) is the column of row i; a row the matching left out was given
    // a column it has no entry in (else the matching would not be maximal).
    rowno.clear();
    for (std::int32_t i = 1; i <= m.n; ++i) {
        const std::int32_t j = colno[static_cast<std::size_t>(i - 1)];
        if (j < 1 || j > m.n) return false;
        bool entry = false;
        for (std::int32_t k = m.colptr[static_cast<std::size_t>(j - 1)]; k < m.colptr[static_cast<std::size_t>(j)] && !entry;
             ++k)
            entry = m.eqrow[static_cast<std::size_t>(k - 1)] == i;
        if (!entry) rowno.push_back(i);
    }
    return static_cast<std::int32_t>(rowno.size()) == m.n - strank;
}

// After MA28A gave up, the store holds the LHS by rows (ikeep1(1..N) entries
// in each row, their columns in eqcol and values in eqcoef, duplicates
// summed) and eqrow is spent. Puts it back by columns with colptr, so that
// the pairs can be found and the equations modified on it; returns its
// number of entries, or -1 when the row form does not fit the store.
std::int32_t singular_columns_from_ma28_rows(std::int32_t n) {
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    const auto col = store.eqcol();
    const auto& keep = j5.ikeep1.values();
    if (keep.size() < static_cast<std::size_t>(n) || j5.colptr.size() < n + 1) return -1;
    std::int64_t nz = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (keep[static_cast<std::size_t>(i)] < 0) return -1;
        nz += keep[static_cast<std::size_t>(i)];
    }
    if (nz > static_cast<std::int64_t>(std::min({coef.size(), row.size(), col.size()}))) return -1;
    std::size_t k = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        for (std::int32_t e = 0; e < keep[static_cast<std::size_t>(i - 1)]; ++e, ++k) {
            if (col[k] < 1 || col[k] > n) return -1;
            row[k] = i;
        }
    }
    const auto nz32 = static_cast<std::int32_t>(nz);
    if (nz32 > 0) sparse::mc20a(n, nz32, coef, row, j5.colptr.values(), col, 0);
    j5.colptr(n + 1) = nz32 + 1;
    return nz32;
}

// The variable and equation of pair k as the user knows them, 128
// characters each: the analysed matrix's rows are equations and its columns
// variables, the other way round when it was the transpose of the LHS.
void singular_names(const lu::lhs_names& names, bool transposed, std::span<const std::int32_t> rowno,
                    std::span<const std::int32_t> colno, std::vector<std::string>& stsngv,
                    std::vector<std::string>& stsnge) {
    for (std::size_t k = 0; k < rowno.size(); ++k) {
        const std::int64_t r = rowno[k];
        const std::int64_t c = colno[static_cast<std::size_t>(r - 1)];
        const std::int64_t var = transposed ? r : c;
        const std::int64_t eq = transposed ? c : r;
        stsngv[k] = base::pad_to(names.column ? names.column(var) : std::string(), singular_name_length);
        stsnge[k] = base::pad_to(names.row ? names.row(eq) : std::string(), singular_name_length);
    }
}

// The error return of the stage: the call-stack line, with errmes holding
// the kernel report's text.
singular_outcome singular_error_return(std::string& errmes) {
    if (!failed(errmes)) base::set_errmes(errmes, "E-LHS structurally singular");
    base::peret(singular_routine);
    return singular_outcome::error_return;
}

// Strings of one length, one after another, as a character header holds them.
std::string singular_joined(std::span<const std::string> names, std::size_t len) {
    std::string chars;
    chars.reserve(names.size() * len);
    for (const auto& s : names) chars += base::pad_to(s, len);
    return chars;
}

void singular_print_lhs(std::string_view title, std::span<const float> coef, std::span<const int> row,
                        std::span<const int> col, std::int32_t lhsnz, std::string& errmes) {
    say(title);
    if (lhsnz < 1) return;
    base::zvtoar("t", 0, coef, 1, lhsnz, 1, errmes);
    zvtoai("t", 0, row, 1, lhsnz, 1, errmes);
    zvtoai("t", 0, col, 1, lhsnz, 1, errmes);
}

}  // namespace

void kysing(std::int32_t mmnz, std::span<float> eqcoef, std::span<int> eqrow, std::span<int> eqcol, int slnun,
            std::int32_t totrow, std::span<float> rhs, float newval, std::int32_t& lhsnz,
            std::span<const std::string> stsnge, std::span<const std::string> stsngv,
            std::span<const std::int32_t> colptr, std::int32_t nprob, std::span<const std::int32_t> rowno,
            std::span<const std::int32_t> colno, std::string& errmes) {
    BRANTEL_CALLINFO("KYSING");
    constexpr std::string_view routine = "KYSING";
    const auto np = static_cast<std::size_t>(std::max(nprob, 0));
    const auto n = static_cast<std::size_t>(std::max(totrow, 0));
    // Every index below is checked before it is used: a list or pointer that
    // leaves its array is a fault of the program.
    bool sound = nprob >= 0 && totrow >= 1 && lhsnz >= 0 && stsnge.size() >= np && stsngv.size() >= np &&
                 rowno.size() >= np && colptr.size() >= n && rhs.size() >= n &&
                 static_cast<std::size_t>(lhsnz) <= std::min({eqcoef.size(), eqrow.size(), eqcol.size()});
    for (std::size_t i = 0; sound && i < np; ++i) {
        const std::int32_t r = rowno[i];
        sound = r >= 1 && r <= totrow && static_cast<std::size_t>(r) <= colno.size() &&
                colno[static_cast<std::size_t>(r - 1)] >= 1 && colno[static_cast<std::size_t>(r - 1)] <= totrow;
    }
    for (std::size_t j = 0; sound && j < n; ++j) {
        const std::int32_t first = colptr[j];
        const std::int32_t next = j + 1 < n ? colptr[j + 1] : lhsnz + 1;
        sound = first >= 1 && next >= first && next <= lhsnz + 1;
    }
    if (!sound) {
        singular_stop(routine, "E-Problem rows or column starts outside the LHS", base::prog_err_id, errmes);
        return;
    }

    // The altered equations and variables on the Solution file.
    const std::size_t lene = np > 0 ? std::max<std::size_t>(stsnge[0].size(), 1) : singular_name_length;
    const std::size_t lenv = np > 0 ? std::max<std::size_t>(stsngv[0].size(), 1) : singular_name_length;
    std::string chars_e = singular_joined(stsnge.first(np), lene);
    std::string chars_v = singular_joined(stsngv.first(np), lenv);
    headers::putcv(slnun, "STSE", headers::fixed_strings{chars_e, static_cast<std::int32_t>(lene)}, nprob, 1, nprob,
                   static_cast<std::int32_t>(lene), base::pad_to("Altered equations", 70), errmes);
    if (failed(errmes)) return;
    headers::putcv(slnun, "STSV", headers::fixed_strings{chars_v, static_cast<std::int32_t>(lenv)}, nprob, 1, nprob,
                   static_cast<std::int32_t>(lenv), base::pad_to("Altered variables", 70), errmes);
    if (failed(errmes)) return;

    // The column numbers from the column starts.
    for (std::size_t j = 0; j < n; ++j) {
        const std::int32_t next = j + 1 < n ? colptr[j + 1] : lhsnz + 1;
        for (std::int32_t k = colptr[j]; k < next; ++k) eqcol[static_cast<std::size_t>(k - 1)] = static_cast<int>(j + 1);
    }
    const bool listing = base::kydebg.DEBG[165] > 0;
    // Debug option 165 lists the LHS before and after the change.
    if (listing) singular_print_lhs("Original LHS:", eqcoef, eqrow, eqcol, lhsnz, errmes);

    // The entries of the problem rows go; the others keep their order.
    const auto is_problem_row = [&](int r) {
        return std::find(rowno.begin(), rowno.begin() + static_cast<std::ptrdiff_t>(np), r) !=
               rowno.begin() + static_cast<std::ptrdiff_t>(np);
    };
    std::size_t kept = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(lhsnz); ++k) {
        if (is_problem_row(eqrow[k])) continue;
        eqcoef[kept] = eqcoef[k];
        eqrow[kept] = eqrow[k];
        eqcol[kept] = eqcol[k];
        ++kept;
    }
    lhsnz = static_cast<std::int32_t>(kept);

    // Room for the unit entries.
    const std::int64_t needed = static_cast<std::int64_t>(lhsnz) + nprob;
    if (needed > mmnz || needed > static_cast<std::int64_t>(std::min({eqcoef.size(), eqrow.size(), eqcol.size()}))) {
        singular_stop(routine, "E-MMNZ not large enough to modify equations", base::user_err_id, errmes);
        return;
    }

    // One unit entry for each problem row, in the column paired with it.
    for (std::size_t i = 0; i < np; ++i) {
        const auto at = static_cast<std::size_t>(lhsnz) + i;
        const std::int32_t r = rowno[i];
        eqcoef[at] = 1.0F;
        eqrow[at] = r;
        eqcol[at] = colno[static_cast<std::size_t>(r - 1)];
    }
    lhsnz += nprob;
    for (std::size_t i = 0; i < np; ++i) rhs[static_cast<std::size_t>(rowno[i] - 1)] = newval;

    // The modified LHS listed.
    if (listing) singular_print_lhs("Modified LHS:", eqcoef, eqrow, eqcol, lhsnz, errmes);
}

singular_outcome kysim_structurally_singular(kysim_call& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    auto& a = *c.args;
    const auto& pass = *c.pass;
    const std::int32_t n = c.n;
    // Neither an old LU file nor the pivot work file serves the rest of the call.
    c.uselu = false;
    c.reuslu = false;

    // The LHS by columns: MA28A left it by rows.
    if (c.use28) {
        const std::int32_t nz = singular_columns_from_ma28_rows(n);
        if (nz < 0) {
            singular_stop(singular_routine, "E-LHS left by MA28A does not fit the LHS store", base::prog_err_id,
                          errmes);
            return singular_outcome::error_return;
        }
        c.lhsnz = nz;
    }
    const singular_columns m{n, c.lhsnz, j5.colptr.values(), store.eqrow()};
    std::vector<std::int32_t> rowno, colno;
    if (!singular_columns_consistent(m) || !singular_find_pairs(m, c.strank, rowno, colno)) {
        singular_stop(singular_routine, "E-Problem pairs of the singular LHS not found", base::prog_err_id, errmes);
        return singular_outcome::error_return;
    }

    // 1-4. The report, with the pairs as the analysis would leave them.
    const std::int32_t nprob = n - c.strank;
    std::vector<std::int32_t> pairs(static_cast<std::size_t>(n) + static_cast<std::size_t>(nprob), 0);
    for (std::int32_t k = 0; k < nprob; ++k) {
        pairs[static_cast<std::size_t>(k)] = rowno[static_cast<std::size_t>(k)];
        pairs[static_cast<std::size_t>(n + k)] = colno[static_cast<std::size_t>(rowno[static_cast<std::size_t>(k)] - 1)];
    }
    const lu::lhs_names names = solver::step_lhs_names();
    lu::print_singularity_report(c.strank, a.ludecomposetranspose, n, pairs, names);
    std::vector<std::string> stsngv, stsnge;
    try {
        stsngv.assign(static_cast<std::size_t>(nprob), std::string(singular_name_length, ' '));
        stsnge.assign(static_cast<std::size_t>(nprob), std::string(singular_name_length, ' '));
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(singular_routine, "STSNGV,STSNGE",
                             2 * base::bytes_of<char>(std::int64_t{nprob} * static_cast<std::int64_t>(singular_name_length)));
    }
    singular_names(names, a.ludecomposetranspose, rowno, colno, stsngv, stsnge);

    // Only the very first step may be modified.
    if (!(a.kstepa == 1 && pass.kmstsl == 1 && a.ksinta == 1)) return singular_error_return(errmes);
    // The modified system must not be singular as well.
    if (orsng.orsing) {
        singular_stop(singular_routine, "E-Structurally singular again", base::user_err_id, errmes);
        return singular_outcome::error_return;
    }
    // Without "structurally singular solve modified equations = yes ;" the run stops here.
    if (!orsng.stsgse) {
        say("\\\\n %% LHS Matrix is structurally singular. If you would\\\\n  like this program to attempt to solve "
            "modified\\\\n  equations, put the statement\\\\n   \"structurally singular solve modified equations = yes "
            ";\"\\\\n  into your Command file and run again.");
        singular_manref("diz3.15.2", "[See section 15.2 of ZUD-3.]");
        return singular_error_return(errmes);
    }

    // The equations modified.
    errmes.clear();
    if (j5.rhs.size() < n) {
        singular_stop(singular_routine, "E-RHS shorter than TOTROW", base::prog_err_id, errmes);
        return singular_outcome::error_return;
    }
    kysing(store.mmnz, store.eqcoef(), store.eqrow(), store.eqcol(), files::kyun1.slnun, n, j5.rhs.values(), 0.0F,
           c.lhsnz, stsnge, stsngv, j5.colptr.values(), nprob, rowno, colno, errmes);
    if (failed(errmes)) return singular_outcome::error_return;
    // The solve takes its right-hand sides from cumcol: every column of a
    // modified row asks for the value 0.0 too, or the fixed variables would
    // take the old right-hand side instead.
    if (j5.cumcol.allocated() && j5.cumcol.extent(1) >= n) {
        for (std::int64_t k = 1; k <= j5.cumcol.extent(2); ++k)
            for (const std::int32_t r : rowno) j5.cumcol(r, k) = 0.0F;
    }

    // One Euler step: one pass, one calculation, one subinterval, no
    // automatic accuracy.
    orsng.orsing = true;
    run_files::accuracy.udrtst = 'w';
    memory::jwinc1.method = "euler ";
    a.npassa = 1;
    j5.nmstsl = 1;
    a.autacc = false;
    if (pass.cpdoap) startup::cmf_options.cpskac = true;
    // The modified LHS is the step's LHS from here on, also for a growth
    // of the store that saves it.
    store.eqnz = c.lhsnz;
    c.lhnzor = c.lhsnz;
    // What the user is told.
    say("\\\\n Have modified the " + singular_num(nprob) +
        " equations above and will now\\\\n  attempt to solve the modified system.\\\\n Hopefully the solution to "
        "this modified system will\\\\n  assist you to find the cause of the singularity. ");
    singular_manref("diz3.15.2", "[See section 15.2 of ZUD-3.]");
    say("\\\\n Note that program will only do one step and then stop.");
    if (pass.cpdoap)
        say(" [This step will be the first step of the approximate \\\\n   complementarity run.]");
    // The modified LHS is factorised afresh.
    c.us48a = false;
    return singular_outcome::modified;
}

}  // namespace classic
