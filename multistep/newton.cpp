// kynewt: the Newton choice of each pass; kyrele: the report of the Newton
// error terms.
#include "multistep/newton.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/str.h"
#include "base/fixed_text.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "lu/row_labels.h"
#include "multistep/multistep_support.h"
#include "run_files/pass_state.h"
#include "startup/terminal_input.h"

namespace multistep {

namespace {

void newton_say(std::string_view text) { base::zv_to_out_1("t", 0, base::str(std::string(text))); }

std::string newton_real(float value) { return std::string(base::str_from_re(value).chars()); }

}  // namespace

// The cases are tested from the outside in, and each early return leaves npassa as it was. Only a
// pass that reaches the settings or the terminal questions can plan corrections and raise the
// count.
newton_choice kynewt(const newton_pass& pass, std::int32_t& npassa, const run_files::newton_settings& nwt,
                     std::string& errmes) {
    newton_choice c;
    c.dostep = true;
    c.newtan = ' ';
    if (!pass.pgdsim || !pass.usenwt) {
        c.newtan = 'u';
        return c;
    }
    // The name is blank-padded, so it is trimmed before the comparison. The test stands before
    // that for the preliminary pass, so a run with an unsuitable method ends at the first pass
    // looked at here.
    if (base::trim_right(pass.method) != "euler") {
        newton_say("\\\\n For Newton solution, you must select Newton's  method or Euler's method.");
        base::manreftt("diz3.7.5", "[See section 7.5 of ZUD-3.]", errmes);
        detail::stop("KYNEWT", errmes, "E - Newton solution needs Euler method", base::user_err_id);
        return c;
    }
    if (pass.prelim) {
        c.newtan = 'u';
        return c;
    }
    // In the closing calculation, past the last calculation, or in a pass without equations there
    // is no step to shock. Both dostep and newtan have to say so.
    if (pass.isextp || pass.kmstsl > pass.nmstsl || !pass.doeq) {
        c.dostep = false;
        c.newtan = 'n';
        return c;
    }
    if (nwt.nwtask) {
        newton_say("\\\\n Do you want to\\\\n    give the usual shocks                        [u] or");
        newton_say("    add a Newton correction to the usual shocks  [c], or");
        startup::ansck(c.newtan, "uc", errmes);
        newton_say("\\\\n How many (if any) subsequent Newton corrections do you want?");
        int count = 0;
        startup::zvinnt(count, errmes);
        // A negative answer counts as none: -2 gives 0, so an answer can't lower npassa.
        c.newtca = count < 0 ? 0 : count;
    } else {
        c.newtan = nwt.nwtucd;
        c.newtca = nwt.nwtcad;
        // The comparison needs npassa as it was before this pass raises it. With kstepa = npassa =
        // 4, nwtcad = 1 and nwtext = 2, newtca becomes 3 and npassa then 7; tested after the
        // raise, 4 against 7 would drop the extra corrections.
        if (pass.kstepa == npassa) c.newtca += nwt.nwtext;
    }
    npassa += c.newtca;
    return c;
}

void kyrele(const newton_report_when& when, int numcvc, std::span<const std::string> cvcnam,
            std::span<const std::int32_t> cvcncp, std::span<const float> newterr, std::int32_t totrow, float nwtres,
            const std::function<std::string(std::int32_t)>& row_label, std::string& errmes) {
    bool found = false;
    int pos = 0;
    base::gicfd("$del_Newton", static_cast<int>(cvcnam.size()), cvcnam, 1, numcvc, found, pos, errmes);
    if (!found) {
        newton_say(" Variable $del_newton not found.");
        return;
    }
    // pos counts from 1. A Newton variable with several components, or a position beyond the
    // counts, ends the report without a line.
    if (pos < 1 || static_cast<std::size_t>(pos) > cvcncp.size() || cvcncp[detail::at(pos)] != 1) return;

    // The first true case gives the heading, so the post-simulation job outranks a correction
    // pass, and that outranks the pass number. For example kstep = 1 with ksint = 2 reaches the
    // subinterval heading.
    if (when.postsimjob) {
        newton_say("\\\\n Final Newton error terms (based on updated data).");
    } else if (when.newtan == 'n') {
        newton_say("\\\\n Newton error terms (as at the start of this Newton correction step).");
    } else if (when.kstep != 1) {
        newton_say("\\\\n Newton error terms (as at the start of this simulation step).");
    } else if (when.ksint == 1) {
        newton_say("\\\\n Newton error terms (based on initial data).");
    } else {
        newton_say("\\\\n Newton error terms (at the start of this subinterval).");
    }
    if (when.terms_unavailable) {
        newton_say(" (Not available: this pass filed only the endogenous columns of its equations.)");
        return;
    }

    // The rows beyond what newterr holds have no term: a program error, never
    // a read past the array.
    if (totrow < 0 || static_cast<std::size_t>(totrow) > newterr.size()) {
        detail::stop("KYRELE", errmes, "E-Too few Newton error terms", base::prog_err_id);
        return;
    }
    float sum_abs = 0.0F, sum_sq = 0.0F, largest = 0.0F;
    std::int32_t largest_row = 0;
    for (std::int32_t i = 1; i <= totrow; ++i) {
        const float e = newterr[detail::at(i)];
        const float magnitude = std::fabs(e);
        if (magnitude > nwtres) {
            newton_say(" Newton error = " + newton_real(e) + " in equation\\\\b " + row_label(i) + ".");
        }
        sum_abs += magnitude;
        sum_sq += e * e;
        // largest keeps its sign, and the strict comparison leaves the first of equal magnitudes
        // in place. Terms 0.5, -2 and 2 give a sum of 4.5, a norm of about 2.87 and the largest
        // term -2 in row 2.
        if (magnitude > std::fabs(largest)) {
            largest = e;
            largest_row = i;
        }
    }
    newton_say(" Sum of absolute values of the del_Newton terms is " + newton_real(sum_abs) +
               ".\\\\n  The norm of this del_Newton terms vector is " + newton_real(std::sqrt(sum_sq)) + ".");
    // The row is still 0 when there are no rows or all terms are zero, and then no largest term is
    // reported.
    if (largest_row > 0) {
        newton_say(" Largest $del_Newton term is in equation\\\\b " + row_label(largest_row) +
                   ".\\\\n The $del_newton term in this is " + newton_real(largest) + ".");
    }
}

bool kyrele_terms(int numcvc, std::span<const std::string> cvcnam, std::span<const std::int32_t> cvcncp,
                  std::span<const std::int32_t> colptr, std::int32_t totcol, std::span<const float> eqcoef,
                  std::span<const std::int32_t> eqrow, std::int32_t eqnz, std::int32_t totrow,
                  std::span<float> newterr, std::string& errmes) {
    bool found = false;
    int pos = 0;
    base::gicfd("$del_Newton", static_cast<int>(cvcnam.size()), cvcnam, 1, numcvc, found, pos, errmes);
    if (!found || pos < 1 || static_cast<std::size_t>(pos) > cvcncp.size() || cvcncp[detail::at(pos)] != 1) {
        return false;
    }
    // Its column follows the components of the condensed variables before it.
    std::int64_t col = 1;
    // With component counts 3, 2 and 1 and the Newton variable third, col is 1 + 3 + 2 = 6. The
    // 8-byte sum is compared with totcol before it is narrowed.
    for (int v = 1; v < pos; ++v) col += cvcncp[detail::at(v)];
    const auto outside = [&errmes] {
        detail::stop("KYRELE", errmes, "E-Newton column outside the LHS", base::prog_err_id);
    };
    if (col > totcol || static_cast<std::size_t>(col) > colptr.size() || totrow < 0 ||
        static_cast<std::size_t>(totrow) > newterr.size() || eqnz < 0 ||
        static_cast<std::size_t>(eqnz) > eqcoef.size() || static_cast<std::size_t>(eqnz) > eqrow.size()) {
        outside();
        return false;
    }
    const auto c = static_cast<std::int32_t>(col);
    const std::int32_t first = colptr[detail::at(c)];
    // The last column has no successor, so it runs to eqnz. Any other ends one entry before the
    // next begins: starts 40 and 43 give entries 40 to 42.
    std::int32_t last = eqnz;
    if (c < totcol) {
        if (static_cast<std::size_t>(c) + 1 > colptr.size()) {
            outside();
            return false;
        }
        last = colptr[detail::at(c + 1)] - 1;
    }
    // An empty column has first = last + 1 and passes this test; the loop below then does nothing
    // and the terms stay zero.
    if (first < 1 || last > eqnz) {
        outside();
        return false;
    }
    // The rows are cleared only after the pointers have passed, so a refused pointer leaves the
    // earlier terms in place. Elements beyond totrow are not touched.
    std::fill(newterr.begin(), newterr.begin() + totrow, 0.0F);
    for (std::int32_t k = first; k <= last; ++k) {
        const std::int32_t row = eqrow[detail::at(k)];
        if (row < 1 || row > totrow) {
            outside();
            return false;
        }
        newterr[detail::at(row)] += eqcoef[detail::at(k)];
    }
    return true;
}

void kyrele(std::int32_t kstep, std::int32_t ksint, char newtan, std::int32_t totrow, float nwtres,
            std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    newton_report_when when{kstep, ksint, newtan, run_files::psimmod1.postsimjob};
    when.terms_unavailable = j1.fmrhsc;
    if (!j1.fmrhsc) {
        auto& store = memory::kymnz;
        // The result is not needed: the report looks the variable up again and decides by itself
        // whether there is anything to write.
        kyrele_terms(j1.numcvc, j1.cvcnam.values(), j1.cvcncp.values(), j5.colptr.values(), j1.totcol,
                     store.eqcoef(), store.eqrow(), store.eqnz, totrow, j5.newterr.values(), errmes);
    }
    const auto label = [&errmes](std::int32_t row) {
        std::string text(256, ' ');
        int length = 0;
        lu::zveqn1(row, text, length, errmes);
        // The length that comes back is held between 0 and the 256 characters of the buffer, so
        // that substr takes no more than was provided; 300 would become 256.
        const auto shown = static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(text.size())));
        return std::string(base::trim_right(std::string_view(text).substr(0, shown)));
    };
    kyrele(when, j1.numcvc, j1.cvcnam.values(), j1.cvcncp.values(), memory::jwinc5.newterr.values(), totrow, nwtres,
           label, errmes);
}

}  // namespace multistep
