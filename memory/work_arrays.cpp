// Allocation, release and growth of the solver's smaller global arrays.
#include "memory/work_arrays.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "model_tables/argument_columns.h"

namespace memory {

using model_tables::allocated_or_stop;
using model_tables::release_group;

using model_tables::table_allocation_failed;
using model_tables::table_release_failed;
using model_tables::unexpected_action;

namespace {

// The action letter of an allocator that accepts "p" and "d": false after the
// stop for any other letter, or after releasing the group for "d" failed.
template <class... Arrays>
bool prepare(std::string_view routine, std::string_view action, std::string_view errmes, Arrays&... arrays) {
    // True means the caller may go on to allocate. For 'd' that is the outcome of the release; for
    // 'p' nothing is tested here, and an array that still exists is refused later by try_allocate.
    if (action_is(action, 'd')) return release_group(routine, errmes, arrays...);
    if (action_is(action, 'p')) return true;
    unexpected_action(routine);
    return false;
}

// width must not be negative, since the cast would turn it into an enormous length.
std::string blanks(int width) { return std::string(static_cast<std::size_t>(width), ' '); }

}  // namespace

void allel(std::string_view action, int n1, std::string& errmes) {
    constexpr std::string_view routine = "ALLEL";
    auto& m = jwinc3;
    if (!prepare(routine, action, errmes, m.stel, m.longstel)) return;
    // Zero or negative n1 still gives one entry, so the element names never have an empty store
    // after a successful call.
    m.mmel = std::max(1, n1);
    // The && ends at the first failure, so last_allocation_refusal still describes the array that
    // was refused; a later success would clear it.
    allocated_or_stop(try_allocate(m.stel, m.mmel, blanks(llstel)) &&
                          try_allocate(m.longstel, m.mmel, blanks(lllongstel)),
                      routine, errmes);
}

// Does not go through prepare, because for "d" the entries must be saved before the old stack is
// released.
void kyaiinsvsk(std::string_view action, int desval, int minval, std::string& errmes) {
    constexpr std::string_view routine = "FHAIINSVSK";
    auto& m = jwinc3;
    if (action_is(action, 'p')) {
        m.dim_iins_values_stack = desval;
        allocated_or_stop(try_allocate(m.iins_values_stack, desval), routine, errmes);
        return;
    }
    if (!action_is(action, 'd')) {
        unexpected_action(routine);
        return;
    }

    // Save the entries.
    const int oldsize = std::max(0, std::min(m.dim_iins_values_stack, m.iins_values_stack.size()));
    column<std::int32_t> saved;
    // Old stack and copy exist side by side for a while. When the copy cannot be had, the return
    // comes before the release, with the old stack untouched.
    if (!allocated_or_stop(try_allocate(saved, oldsize), routine, errmes)) return;
    std::copy_n(m.iins_values_stack.values().begin(), oldsize, saved.values().begin());
    // The release has to come before the new allocation, as try_allocate refuses a column that is
    // already allocated.
    if (!release_group(routine, errmes, m.iins_values_stack)) return;

    // The wanted size, else the smallest acceptable one.
    m.dim_iins_values_stack = desval;
    // A bare try_allocate only reports failure, which leaves room for the second attempt; that one
    // goes through allocated_or_stop. The capacity is set before each attempt to the size being
    // asked for.
    if (!try_allocate(m.iins_values_stack, desval)) {
        m.dim_iins_values_stack = minval;
        if (!allocated_or_stop(try_allocate(m.iins_values_stack, minval), routine, errmes)) return;
    }

    // Copy back what fits (a minimum below the old size keeps only its front).
    const int kept = std::min(oldsize, m.iins_values_stack.size());
    // With 100 saved entries and a new stack of 60, kept is 60 and entries 61 to 100 are dropped.
    // In a larger stack the entries after the saved ones stay 0.
    std::copy_n(saved.values().begin(), kept, m.iins_values_stack.values().begin());
}

void allcow(std::string_view action, int n1, std::string& errmes) {
    if (!prepare("ALLCOW", action, errmes, jwinc8.rcow)) return;
    jwinc8.drcow = n1;
    allocated_or_stop(try_allocate(jwinc8.rcow, n1), "ALLCOW", errmes);
}

void zvacw(int n1, std::string& errmes) {
    zvcwk.dcwork = n1;
    allocated_or_stop(try_allocate(zvcwk.cwork, n1, blanks(lcwork)), "ZVACW", errmes);
}

void zvdcw(std::string& errmes) { release_group("ZVDCW", errmes, zvcwk.cwork); }

void zvaiw(int n1, std::string& errmes) {
    zviwk.diwork = n1;
    allocated_or_stop(try_allocate(zviwk.iwork, n1), "ZVAIW", errmes);
}

void zvdiw(std::string& errmes) { release_group("ZVDIW", errmes, zviwk.iwork); }

void zvarw(int n1, std::string& errmes) {
    zvrwk.drwork = n1;
    // rwork is a work_array with an 8-byte extent, not a column, so its own allocate is called
    // instead of try_allocate.
    allocated_or_stop(zvrwk.rwork.allocate({n1}), "ZVARW", errmes);
}

void zvarwi8(std::int64_t n1, std::string& errmes) {
    constexpr std::int64_t too_large = std::int64_t{1} << 62;
    zvrwk.drwork = n1;
    // The limit is tested first, so allocate is not called for such an extent: 2^62 floats of 4
    // bytes would be 2^64 bytes, more than a signed 8-byte count holds.
    allocated_or_stop(n1 < too_large && zvrwk.rwork.allocate({n1}), "ZVARWI8", errmes);
}

void zvdrw(std::string& errmes) { release_group("ZVDRW", errmes, zvrwk.rwork); }

void kyalcp(std::string_view action, int n1, std::string& errmes) {
    constexpr std::string_view routine = "KYALCP";
    auto& m = jwcomp;
    // cpcst is not in this group: the complementarity code creates it, so "d" leaves it alone.
    if (!prepare(routine, action, errmes, m.cpint, m.cpreal, m.cpchar, m.cpeactol, m.cpbactol)) return;
    m.mmncp = n1;
    // The products below are taken in 8 bytes: 11 * 200000000 = 2200000000 exceeds a 4-byte
    // integer, and try_allocate can then refuse it instead of receiving a wrapped number.
    const std::int64_t n = n1 < 0 ? 0 : n1;
    // Each matrix lies in one column, so cpint_at(2, 3) reads entry (3 - 1) * 11 + 2 = 24. The
    // extents must stay in step with that formula.
    allocated_or_stop(try_allocate(m.cpint, d1cpin * n) && try_allocate(m.cpreal, d1cprl * n) &&
                          try_allocate(m.cpchar, n1, blanks(l1cpch)) && try_allocate(m.cpeactol, n1) &&
                          try_allocate(m.cpbactol, n1),
                      routine, errmes);
}

void allmco1(int n1, std::string& errmes) {
    constexpr std::string_view routine = "ALLMCO1";
    auto& m = jwinc5b;
    // lrw stands for all four arrays, which are created and released together; on a first call the
    // release is skipped.
    if (m.lrw.allocated() && !release_group(routine, errmes, m.lrw, m.adr, m.icn, m.ent)) return;
    m.mco = n1;
    allocated_or_stop(try_allocate(m.lrw, n1) && try_allocate(m.adr, n1) && try_allocate(m.icn, n1) &&
                          try_allocate(m.ent, n1),
                      routine, errmes);
}

void allsmr(int n1, std::string& errmes) {
    simres0.dsmres = n1;
    allocated_or_stop(try_allocate(simres0.simres, n1), "ALLSMR", errmes);
}

// The letter picks the lines, type and count of one summary, and the common tail then works
// through the three pointers.
void kyacsall(std::string_view sumtype, int numstrings, std::string& errmes) {
    constexpr std::string_view routine = "KYACSALL";
    auto& m = zvaccsum;
    column<std::string>* lines = nullptr;
    char* type = nullptr;
    int* count = nullptr;
    if (action_is(sumtype, 'v')) {
        lines = &m.varaccsumstrings;
        type = &m.varaccsumtype;
        count = &m.numvarsumstrings;
    } else if (action_is(sumtype, 'd')) {
        lines = &m.dataaccsumstrings;
        type = &m.dataaccsumtype;
        count = &m.numdatasumstrings;
    } else {
        base::error_stop(routine, "E-Unexpected SumType", base::prog_err_id);
        return;
    }
    // Released directly, because release_group would stop a first call, when there are no lines
    // yet.
    lines->release();
    if (!allocated_or_stop(try_allocate(*lines, numstrings, blanks(mmsumwidth)), routine, errmes)) return;
    *type = ' ';
    *count = 0;
}

void kyincp(int minsiz, int curval, std::string_view dname, std::string& errmes) {
    constexpr std::string_view routine = "KYINCP";
    // A request already met returns before dname or curval is checked.
    if (minsiz <= curval) return;
    const base::CallInfoScope scope(base::CallName{routine});

    // Only the first four characters are compared, so a longer name beginning with MMEL is
    // accepted too.
    if (base::pad_to(dname, 4).substr(0, 4) == "MMEL") {
        auto& m = jwinc3;
        // The moves below run to begin() + curval, so curval must lie within both columns as well
        // as equal mmel.
        if (curval != m.mmel || curval < 0 || curval > m.stel.size() || curval > m.longstel.size()) {
            base::error_stop(routine, "E-curval/MMEL problem", base::prog_err_id);
            return;
        }
        // Save the names in use: moved out and back, so that a store of
        // millions of names grows without copying each of them twice.
        column<std::string> savedstel;
        column<std::string> savedlongstel;
        if (!allocated_or_stop(try_allocate(savedstel, m.mmel) && try_allocate(savedlongstel, m.mmel), routine, errmes))
            return;
        // From here until they are moved back, the names live only in the saved columns; allel
        // releases the old ones.
        std::move(m.stel.values().begin(), m.stel.values().begin() + curval, savedstel.values().begin());
        std::move(m.longstel.values().begin(), m.longstel.values().begin() + curval, savedlongstel.values().begin());

        // At least half as large again, so that repeated growth stays cheap.
        const std::int64_t grown = std::max<std::int64_t>(minsiz, curval + curval / 2);
        // Growing 1000 names for a minsiz of 1001 gives max(1001, 1500) = 1500; for a minsiz of
        // 4000 it gives 4000.
        const int newsize = static_cast<int>(std::min<std::int64_t>(grown, std::numeric_limits<std::int32_t>::max()));
        allel("d", newsize, errmes);
        // allel returns no status, so success is read from the arrays; moving names back into
        // missing columns would write outside them.
        if (!model_tables::all_allocated(m.stel, m.longstel)) return;
        std::move(savedstel.values().begin(), savedstel.values().begin() + curval, m.stel.values().begin());
        std::move(savedlongstel.values().begin(), savedlongstel.values().begin() + curval,
                  m.longstel.values().begin());
        m.mmel = newsize;
        release_group(routine, errmes, savedstel, savedlongstel);
        return;
    }

    if (base::pad_to(dname, 21).substr(0, 21) == "Dim_IINS_Values_Stack") {
        if (curval != jwinc3.dim_iins_values_stack) {
            base::error_stop(routine, "E-curval/Dim_IINS_Values_Stack problem", base::prog_err_id);
            return;
        }
        // Twice the minimum when that can be had; twice a minimum beyond the
        // 4-byte range cannot, so then the minimum alone is asked for.
        const std::int64_t twice = 2 * static_cast<std::int64_t>(minsiz);
        // A minsiz of 500 asks for 1000 and falls back to 500. For 1500000000 the double exceeds
        // the 4-byte range, so both sizes passed on are minsiz.
        const int desval = twice <= std::numeric_limits<std::int32_t>::max() ? static_cast<int>(twice) : minsiz;
        kyaiinsvsk("d", desval, minsiz, errmes);
        return;
    }

    base::error_stop(routine, "E-Unexpected DNAME '" + std::string(dname) + "'", base::prog_err_id);
}

// Assigning a fresh module frees its columns and restores the initial values of its fields. A
// module added to the header needs its own line here.
void reset_work_arrays() {
    jwinc3 = jwinc3_module{};
    jwinc8 = jwinc8_module{};
    zvcwk = zvcwk_module{};
    zviwk = zviwk_module{};
    zvrwk = zvrwk_module{};
    jwcomp = jwcomp_module{};
    jwinc5b = jwinc5b_module{};
    simres0 = simres0_module{};
    zvaccsum = zvaccsum_module{};
}

}  // namespace memory
