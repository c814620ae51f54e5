// Allocation of the variable lists and run-time model-table arrays (module
// jwinc1), and the subset-map store with its 4-byte copies (module jwinc6).
#include "memory/variable_lists.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace memory {

using model_tables::allocate_group;
using model_tables::table_allocation_failed;
using model_tables::table_release_failed;

void allcvc(int n1, std::string_view errmes) {
    auto& m = jwinc1;
    m.mmncvc = n1;
    const std::int64_t n = n1;
    // The chain ends at the first column that cannot be allocated: the ones before it stay
    // allocated and the ones after it are not tried. Names start as blanks of their full fixed
    // length.
    const bool ok = try_allocate(m.cvcncp, n) && try_allocate(m.cvcnin, n) && try_allocate(m.excmp, n) &&
                    try_allocate(m.endcmp, n) && try_allocate(m.shcomp, n) && try_allocate(m.oncomp, n) &&
                    try_allocate(m.colbfc, n) && try_allocate(m.cvcnam, n, std::string(llcvc, ' ')) &&
                    try_allocate(m.ovname, n, std::string(llcvc, ' ')) && try_allocate(m.cvctp, n, ' ') &&
                    try_allocate(m.cvclvn, n, std::string(llcvclvn, ' ')) && try_allocate(m.cvcvpqtype, n, ' ');
    if (!ok) table_allocation_failed("ALLCVC", errmes);
}

void allbvc(int n1, std::string_view errmes) {
    auto& m = jwinc1;
    m.mmnbvc = n1;
    const std::int64_t n = n1;
    // Same scheme as in allcvc: one capacity for all columns, and a single failure report
    // whichever of them failed.
    const bool ok = try_allocate(m.bvcncp, n) && try_allocate(m.bvcnin, n) &&
                    try_allocate(m.bvcnam, n, std::string(llcvc, ' ')) && try_allocate(m.bvctp, n, ' ') &&
                    try_allocate(m.vclvc1, n, ' ') && try_allocate(m.sbcomp, n) &&
                    try_allocate(m.bvclvn, n, std::string(llcvclvn, ' '));
    if (!ok) table_allocation_failed("ALLBVC", errmes);
}

void allcvs(int n1, std::string_view errmes) {
    jwinc1.dcvcsn = n1;
    allocate_group("ALLCVS", errmes, n1, jwinc1.cvcstn);
}

void allbvs(int n1, std::string_view errmes) {
    jwinc1.dbvcsn = n1;
    allocate_group("ALLBVS", errmes, n1, jwinc1.bvcstn);
}

void allcss(int n1, std::string_view errmes) {
    // The capacity is kept in jwinc1 but the array belongs to model_tables::cs, so the two are
    // reset in different places; allvcs is split in the same way.
    jwinc1.dcsstn = n1;
    allocate_group("ALLCSS", errmes, n1, model_tables::cs.csstn);
}

void allvcs(int n1, std::string_view errmes) {
    jwinc1.dvcstn = n1;
    allocate_group("ALLVCS", errmes, n1, model_tables::vc.vcstn);
}

void allcmv(int n1, std::string_view errmes) {
    // Here the capacity sits beside its array in cs_lists, as in alcsvr, and reset_jwinc1 has to
    // clear it by hand.
    model_tables::cs_lists.dcsmvc = n1;
    allocate_group("ALLCMV", errmes, n1, model_tables::cs_lists.csmvc);
}

void alcsvr(int n1, std::string_view errmes) {
    model_tables::cs_lists.dcsvrs = n1;
    allocate_group("ALCSVR", errmes, n1, model_tables::cs_lists.csvrst);
}

void alloccinfo(int n1, int n2, std::string_view errmes) {
    auto& eq = model_tables::eq;
    // Counts of zero or less become extent 1, so the arrays exist even when there is nothing to
    // record.
    eq.dimeqoccinfo = std::max(1, n1);
    eq.dimvcoccinfo = std::max(1, n2);
    allocate_group("AllOccInfo", errmes, eq.dimeqoccinfo, eq.eqoccinfo);
    // Keeps the second group from being attempted when the first failed and the stop was passed
    // over by an error context.
    if (!eq.eqoccinfo.allocated()) return;
    allocate_group("AllOccInfo", errmes, eq.dimvcoccinfo, eq.vcoccinfo, eq.vcoccsinfo);
}

void allssm(std::string_view action, std::int64_t n1, std::string& errmes) {
    constexpr std::string_view routine = "ALLSSM";
    auto& m = jwinc6;
    if (action_is(action, 'd')) {
        if (!m.ssmp.release()) {
            table_release_failed(routine, errmes);
            return;
        }
    } else if (!action_is(action, 'p')) {
        const std::string text = "E-Unexpected ACTION";
        base::set_errmes(errmes, text);
        base::error_stop(routine, errmes, base::prog_err_id);
        return;
    }
    // Both actions arrive here. The old contents are gone after "d", so a caller that needs them
    // saves them first, as kyincpi8 does. nssmp is left as it was.
    m.dssmp = n1;
    if (!m.ssmp.allocate({n1}, 0)) table_allocation_failed(routine, errmes);
}

void deallssi4(std::string&) {
    // The results of the releases are ignored, which is why setupssi4 can call this before any
    // copy exists.
    jwinc6.ssmpi4.release();
    jwinc6.ssiosi4.release();
    jwinc6.ssmpsti4.release();
}

void setupssi4(std::string& errmes) {
    constexpr std::string_view routine = "SetupSSI4";
    auto& m = jwinc6;
    const auto& ss = model_tables::ss;

    // Drop the copies of an earlier call.
    deallssi4(errmes);

    // Sizes in 4 bytes; the conversion stops the run when they do not fit.
    base::zvi8toi4(m.dssmp, m.dssmpi4, errmes);
    base::zvi8toi4(m.nssmp, m.nssmpi4, errmes);

    // The starts array has one entry more than there are subsets; widening mmnss before adding 1
    // keeps the sum from overflowing.
    if (!(try_allocate(m.ssmpi4, m.dssmpi4) && try_allocate(m.ssmpsti4, static_cast<std::int64_t>(ss.mmnss) + 1) &&
          try_allocate(m.ssiosi4, ss.mmnss))) {
        table_allocation_failed(routine, errmes);
        return;
    }

    // The counts in use must lie within both the 8-byte arrays and the copies.
    const int numss = ss.numss;
    // Signs are tested along with the sizes because the copy below turns its count into an
    // unsigned size, where a negative number would become huge. With numss = 3 the starts arrays
    // need 4 entries and the ssios arrays 3.
    const bool counts_fit = numss >= 0 && numss + 1 <= ss.ssmpst.size() && numss <= ss.ssios.size() &&
                            numss + 1 <= m.ssmpsti4.size() && numss <= m.ssiosi4.size() && m.nssmpi4 >= 0 &&
                            m.nssmpi4 <= m.ssmp.size() && m.nssmpi4 <= m.ssmpi4.size();
    if (!counts_fit) {
        base::error_stop(routine, "E-Subset-map counts exceed their arrays", base::prog_err_id);
        return;
    }

    // Copy, each value through the same conversion.
    const auto copy = [&](const std::vector<std::int64_t>& from, std::vector<std::int32_t>& to, std::int64_t n) {
        // Taking the first count elements is valid solely because counts_fit has shown that both
        // sides are long enough.
        const auto count = static_cast<std::size_t>(n);
        base::zvi8toi4_all(std::span<const std::int64_t>(from).first(count), std::span<std::int32_t>(to).first(count),
                           errmes);
    };
    copy(ss.ssmpst.values(), m.ssmpsti4.values(), numss + 1);
    copy(ss.ssios.values(), m.ssiosi4.values(), numss);
    copy(m.ssmp.values(), m.ssmpi4.values(), m.nssmpi4);
}

void kyincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, std::string& errmes) {
    constexpr std::string_view routine = "KYINCPI8";
    // Leaves before the call scope is set up and before dname or curval is looked at, so a call
    // that needs no growth does not check its arguments.
    if (minsiz <= curval) return;
    const base::CallInfoScope scope(base::CallName{routine});
    auto& m = jwinc6;

    // Check the store and its current size.
    if (base::pad_to(dname, 5).substr(0, 5) != "DSSMP") {
        base::error_stop(routine, "E-Unexpected DNAME '" + std::string(dname) + "'", base::prog_err_id);
        return;
    }
    // curval has to match the recorded capacity and lie within the real extent, or the copies
    // below would run past the end of the store.
    if (curval != m.dssmp || curval < 0 || curval > m.ssmp.size()) {
        base::error_stop(routine, "E-curval/DSSMP problem", base::prog_err_id);
        return;
    }

    // Save the entries in use.
    work_array<std::int64_t, 1> saved;
    if (!saved.allocate({m.dssmp})) {
        model_tables::array_allocation_failed(routine, "a copy of the subset maps", errmes);
        return;
    }
    // The whole old capacity is saved, not just the nssmp entries in use, so nssmp need not be
    // right at this moment.
    std::copy_n(m.ssmp.values().begin(), curval, saved.values().begin());

    // At least half as large again, so that repeated growth stays cheap.
    const std::int64_t newsize = std::max(minsiz, curval + curval / 2);
    // The old store is released before the new one is allocated, so the saved copy is the sole
    // holder of the maps until they are copied back.
    allssm("d", newsize, errmes);
    if (!m.ssmp.allocated()) return;
    // Entries beyond curval keep the 0 that allssm gave them.
    std::copy_n(saved.values().begin(), curval, m.ssmp.values().begin());
    m.dssmp = newsize;
    if (!saved.release()) base::error_stop(routine, errmes, base::dealloc_err_id, 1);
}

void reset_jwinc1() {
    // Assigning a fresh module clears its own arrays and counters, dcsstn and dvcstn among them.
    // The arrays released below live in model_tables and would otherwise stay allocated, so that
    // the next call of their allocators would fail.
    jwinc1 = jwinc1_module{};
    model_tables::cs.csstn.release();
    model_tables::vc.vcstn.release();
    model_tables::cs_lists.csmvc.release();
    model_tables::cs_lists.dcsmvc = 0;
    model_tables::cs_lists.csvrst.release();
    model_tables::cs_lists.dcsvrs = 0;
    auto& eq = model_tables::eq;
    eq.eqoccinfo.release();
    eq.vcoccinfo.release();
    eq.vcoccsinfo.release();
    eq.dimeqoccinfo = eq.dimvcoccinfo = 0;
}

// Covers the store and its 4-byte copies together; the subset table in model_tables is left alone.
void reset_jwinc6() { jwinc6 = jwinc6_module{}; }

}  // namespace memory
