/*
 * Builds the run's shock state in shared arrays that must agree: shcomp counts the shocked
 * components of each variable, shlst lists component numbers, and shock holds tshock values in
 * column order, variable after variable. kyshk drives it: the shocks come from the terminal or the
 * Command file, zeros are dropped, the Newton slot is added, then the work file and the
 * complementarity flags are made from the result. The order matters, because each stage changes or
 * reads what the one before it left. errmes is tested between stages, since a stop may return to
 * its caller.
 */
#include "shocks/shock_processing.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "closure/component_tables_fill.h"
#include "files/closers.h"
#include "headers/classic_headers.h"
#include "input/component_choosers.h"
#include "input/component_lists.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/file_tables.h"
#include "run_files/solution_method.h"
#include "shocks/shock_statements.h"
#include "shocks/shock_support.h"
#include "shocks/shock_work_file.h"
#include "shocks/terminal_shocks.h"

namespace shocks {

namespace {

constexpr std::string_view kyshk_name = "KYSHK";

// The stop can return, so errmes is set first and callers leave at once; closure::failed then
// tells the routines above them.
void fail(std::string& errmes, const std::string& text, int kind) {
    base::set_errmes(errmes, text);
    base::error_stop(kyshk_name, text, kind);
}

// The span covers the column's whole storage, not just the part in use, so callers cut it with
// first() or pass a count beside it.
template <class T>
std::span<T> all_of(memory::column<T>& c) {
    return std::span<T>(c.values().data(), c.values().size());
}
template <class T>
std::span<const T> all_of(const memory::column<T>& c) {
    return std::span<const T>(c.values().data(), c.values().size());
}

// A column is one component of one variable, numbered variable after variable: variables with 1, 4
// and 2 components give 7 columns.
int column_count() {
    int tcol = 0;
    for (int i = 1; i <= memory::jwinc1.numcvc; ++i) tcol += memory::jwinc1.cvcncp(i);
    return tcol;
}

// The logical file still open for writing is closed and kept.
void close_open_write_file(kyshk_args& args, std::string& errmes) {
    if (args.lfnowr == 0) return;
    if (args.lffowr == 'h') {
        headers::clnwhf(args.wrun, "keep", errmes);
    } else {
        files::clseq(args.wrun, "keep", errmes);
    }
    if (closure::failed(errmes)) return;
    // lfnowr is the index into the status table, so the status must be stored before lfnowr is
    // cleared below. The cleared value also makes a second call do nothing.
    model_tables::fl.afs(args.lfnowr)(args.wrfsno) = args.wrfsno >= 3 && args.wrfsno <= 7 ? 'd' : 'k';
    args.lfnowr = 0;
    args.lffowr = ' ';
}

// At the terminal: shocked components chosen among the exogenous
// ones, then their values.
void terminal_shocks(const kyshk_args& args, std::span<char> bset, std::span<char> sset, std::string& errmes) {
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    const int nvar = m1.numcvc;
    const input::variable_set vars{nvar, all_of(std::as_const(m1.cvcnam)).first(static_cast<std::size_t>(nvar)),
                                   all_of(std::as_const(m1.cvcncp)).first(static_cast<std::size_t>(nvar))};
    const input::component_list_view exogenous{all_of(std::as_const(m1.excmp)), m5.texlst,
                                               all_of(std::as_const(m5.exlst))};
    // This view is not const: the choice is made directly in the run's own shcomp, tshlst and
    // shlst, which the lines below then read.
    const input::component_list_ref shocked{all_of(m1.shcomp), m5.tshlst, all_of(m5.shlst)};
    int totalc = 0;
    int nvch = 0;
    input::choice_order order{false, {}, &nvch};
    input::chss("exogenous", "shocked", "am1fsLw", vars, "MMLIST", exogenous, shocked, totalc, 78, bset, sset,
                closure::model_component_tables(), order, errmes);
    if (closure::failed(errmes)) return;
    // The number of shocks is summed again from shcomp, and must fit in the shock array before
    // wqshk is given that array to work with.
    int total = 0;
    for (int i = 1; i <= nvar; ++i) total += m1.shcomp(i);
    m5.tshock = total;
    if (m5.tshock > m5.mmshk) {
        base::zv_to_out_n("t", 0,
                          "\\\\n **STOP because must increase parameter MMSHK (declared in subroutine SSEQB) to at "
                          "least ",
                          base::str_from_int(m5.tshock), ".");
        base::zv_to_out_n("t", 0, " (Total number of variables shocked is ", base::str_from_int(m5.tshock),
                          ".)\\\\n");
        fail(errmes, "E-MMSHK too small", base::user_err_id);
        return;
    }
    std::string shfile(512, ' ');
    wqshk(nvar, vars.var, vars.vectle, all_of(std::as_const(m1.shcomp)), m5.mmshk, m5.tshock, all_of(m5.shock),
          args.shun, shfile, errmes);
}

// The first shocked variable of a type other than "c", "p" and "n"
// in a run with several multi-step calculations or passes; false when none.
bool untyped_shocked_variable() {
    // Only variables with at least one shocked component count, and the search ends at the first
    // offender, so one variable is reported at a time.
    auto& m1 = memory::jwinc1;
    for (int i = 1; i <= m1.numcvc; ++i) {
        const char t = m1.cvctp(i);
        if (m1.shcomp(i) > 0 && t != 'c' && t != 'p' && t != 'n') {
            base::zv_to_out_n("t", 0, " Variable '", trimmed(m1.cvcnam(i)), "' is of unspecified type, and so");
            base::zv_to_out_1("t", 0, "  cannot be shocked in a multi-step simulation.");
            return true;
        }
    }
    return false;
}

// The shock choice thrown away before it is asked again.
void forget_shocks() {
    // Old entries of shock and shlst stay in memory; zero counts are enough to put them out of
    // use.
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    for (int i = 1; i <= m1.numcvc; ++i) m1.shcomp(i) = 0;
    m5.tshlst = 0;
    m5.tshock = 0;
}

}  // namespace

// Expands the list to one mark per column, walks marks and values side by side, then rebuilds
// counts and list from the marks left. With values 0, 5, 0, 2 on columns 2, 3, 6, 7, only columns
// 3 and 7 stay marked, shock begins 5, 2 and tshock becomes 2.
void remove_zero_shocks(std::string& errmes) {
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    const int tcol = column_count();
    const int nvar = m1.numcvc;
    std::vector<char> mark(static_cast<std::size_t>(std::max(tcol, 1)), 'n');
    input::ssltc('y', 'n', all_of(std::as_const(m1.shcomp)), all_of(std::as_const(m5.shlst)),
                 all_of(std::as_const(m1.cvcncp)), tcol, nvar, 1, mark, errmes);
    if (closure::failed(errmes)) return;
    int taken = 0;
    int kept = 0;
    int walked = 0;
    for (int c = 1; c <= tcol; ++c, ++walked) {
        char& flag = mark[static_cast<std::size_t>(c - 1)];
        if (flag != 'y') continue;
        ++taken;
        // More marks than values: leaving here skips the step of walked, so the check after the
        // loop fails instead of reading past the last shock.
        if (taken > m5.tshock) break;
        const float value = m5.shock(taken);
        if (value == 0.0F) {
            flag = 'n';
        } else {
            // kept never exceeds taken, so packing the values in place cannot overwrite one that
            // is still to be read.
            m5.shock(++kept) = value;
        }
    }
    if (taken != m5.tshock || walked != tcol) {
        fail(errmes, "E-OSHPOS or CSOFAR problem", base::prog_err_id);
        return;
    }
    // Nothing shared has changed in this case, as the marks are local and no value was stored, so
    // returning leaves the list whole.
    if (kept == 0) return;  // every shock zero (or none): all stay

    int pos = 0;
    for (int i = 1; i <= nvar; ++i) {
        int n = 0;
        // pos is the number of columns before variable i, which makes pos + j - 1 the zero-based
        // index of its component j.
        for (int j = 1; j <= m1.cvcncp(i); ++j) n += mark[static_cast<std::size_t>(pos + j - 1)] == 'y' ? 1 : 0;
        pos += m1.cvcncp(i);
        m1.shcomp(i) = n;
    }
    m5.tshock = kept;
    // The counts in shcomp must be renewed before this call, which takes them as input along with
    // the marks.
    input::ssctl('y', 1, mark, nvar, all_of(std::as_const(m1.cvcncp)), 0, all_of(std::as_const(m1.shcomp)),
                 "MMLIST", 0, all_of(m5.shlst), m5.tshlst, errmes);
    if (closure::failed(errmes)) return;
    int total = 0;
    for (int i = 1; i <= nvar; ++i) total += m1.shcomp(i);
    if (total != m5.tshock) {
        fail(errmes, "E-SHCOMP,TSHOCK problem", base::prog_err_id);
        return;
    }
    base::zv_to_out_n("t", 0, "(Total number of nonzero shocks is ", base::str_from_int(m5.tshock), ".)");
}

// Opens a gap in the value array at the variable's place. With counts 2, 0, 3 and the Newton
// variable second, before is 2, values 3 to 5 move to 4 to 6, shock(3) becomes 0.0 and tshock goes
// from 5 to 6.
void insert_newton_slot(std::string& errmes) {
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    bool found = false;
    int vnum = 0;
    base::gicfd("$del_Newton", m1.numcvc, all_of(std::as_const(m1.cvcnam)), 1, m1.numcvc, found, vnum, errmes);
    if (closure::failed(errmes)) return;
    if (!found) {
        base::zv_to_out_1("t", 0,
                          "\\\\n %% The Newton variable \"$del_Newton\" is not in the model.\\\\n   Did you use "
                          "option NWT when you ran Myrax?");
        base::manreftt("diz3.7.6", "[See section 7.6 of ZUD-3.]", errmes);
        fail(errmes, "E-Newton variable not found", base::user_err_id);
        return;
    }
    if (m1.shcomp(vnum) > 0) {
        fail(errmes, "E-Newton variable should not be shocked", base::prog_err_id);
        return;
    }
    // The shift below writes one position past the present end, so room for tshock + 1 values is
    // checked before any count or value changes.
    base::incpar(m5.tshock + 1, std::min(m5.mmshk, m5.shock.size()), "MMSHK", errmes);
    if (closure::failed(errmes)) return;
    int before = 0;
    for (int i = 1; i < vnum; ++i) before += m1.shcomp(i);
    m1.shcomp(vnum) = 1;
    const int at = before + 1;
    // Runs from the end downwards, so that each value is copied before its place is overwritten.
    for (int p = m5.tshock; p >= at; --p) m5.shock(p + 1) = m5.shock(p);
    m5.shock(at) = 0.0F;
    ++m5.tshock;
}

// Each failure leaves through errmes with the stages already done still in place; nothing is
// rolled back.
void kyshk(kyshk_args& args, std::string& errmes) {
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;

    // The caller must know the sizes of the endogenous part.
    if (!args.szendn) {
        fail(errmes, "E-Expect SZENDN true", base::prog_err_id);
        return;
    }
    bool isrec = false;
    bool iscmdf = false;
    base::zvrec(isrec, errmes);
    base::zvcmdf(iscmdf, errmes);
    if (closure::failed(errmes)) return;

    // A logical file still open for writing is closed first.
    close_open_write_file(args, errmes);
    if (closure::failed(errmes)) return;

    // Work arrays (released on every path).
    const int tcol = column_count();
    const auto dset = static_cast<std::size_t>(std::max(tcol, 1));
    std::vector<char> work1(dset, ' ');
    std::vector<char> work2(dset, ' ');
    // Either several multi-step calculations or several passes make the type of a shocked variable
    // matter.
    const bool several = m5.nmstsl > 1 || args.npassa > 1;

    // The shocks, asked again in recovery mode while an
    // untyped variable is shocked in a multi-step run.
    while (true) {
        {
            // the 4-byte subset-map copies live while the shocks are read
            const memory::subset_maps_4byte maps(errmes);
            if (closure::failed(errmes)) return;
            if (!iscmdf) {
                terminal_shocks(args, work1, work2, errmes);
            } else {
                base::zv_to_out_1("t", 0, "\\\\n SHOCKS\\\\n ------\\\\n");
                cmchsh_args a = current_cmchsh_args(args.caller, closure::model_component_tables(), args.shun);
                a.numucs = args.numucs;
                a.autshk = args.autshk;
                cmchsh(a, errmes);
            }
            if (closure::failed(errmes)) return;
        }
        if (!several || !untyped_shocked_variable()) break;
        // Asked again only at the terminal: the statements of a Command file
        // have been taken and would give nothing new.
        if (isrec && !iscmdf) {
            base::zv_to_out_1("t", 0, "\\\\n Please re-specify the shocks.");
            forget_shocks();
            continue;
        }
        fail(errmes, "E-Variable of unspecified type shocked in a multi-step simulation",
             base::inp_non_recov_err_id);
        return;
    }

    // Shocks of exactly zero dropped (unless debug option 97 keeps them).
    if (!base::kydebg.on(97)) {
        // Must come before the Newton slot, whose value is exactly 0.0 and would be dropped here
        // along with the user's zeros.
        remove_zero_shocks(errmes);
        if (closure::failed(errmes)) return;
    }

    // The Newton variable's slot.
    if (args.usenwt) {
        insert_newton_slot(errmes);
        if (closure::failed(errmes)) return;
    }

    // The shocks written to the shocks work file when asked.
    if (args.wrshk) {
        // Placed after the zero removal and the Newton slot, so that the file is written from the
        // finished list.
        write_swk(args.swkun, errmes);
        if (closure::failed(errmes)) return;
    }

    // Per-column exogenous and shocked flags for complementarity runs.
    if (args.pgdocp && (args.nsint > 1 || run_files::accuracy.autac0)) {
        // Both flag arrays take one letter per column, so their capacity is checked against tcol
        // before either is filled.
        if (m5.mmncol < tcol) {
            base::zv_to_out_n("t", 0, "DimCPAP=", base::str_from_int(m5.mmncol),
                              " is too small. Needs to be at least TCOL=", base::str_from_int(tcol));
            fail(errmes, "E-DimCPAP too small", base::prog_err_id);
            return;
        }
        // cpxnap gets 'x' for an exogenous column and cpshap, below, 'y' for a shocked one; the
        // other columns get 'n' in both.
        input::ssltc('x', 'n', all_of(std::as_const(m1.excmp)), all_of(std::as_const(m5.exlst)),
                     all_of(std::as_const(m1.cvcncp)), tcol, m1.numcvc, 1, all_of(m5.cpxnap), errmes);
        if (closure::failed(errmes)) return;
        input::ssltc('y', 'n', all_of(std::as_const(m1.shcomp)), all_of(std::as_const(m5.shlst)),
                     all_of(std::as_const(m1.cvcncp)), tcol, m1.numcvc, 1, all_of(m5.cpshap), errmes);
    }
}

}  // namespace shocks
