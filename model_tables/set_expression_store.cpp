// Set-expression storage of module kybas1: allocation, growth, the operator
// codes, and the headers that carry the coded expressions.
#include "model_tables/set_expression_store.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "model_tables/lengths.h"
#include "model_tables/table_group.h"

namespace model_tables {

namespace {

using base::kybas1_array;

// Width of a name in setexpeltstack and setsingletonarray, and the string length of header SSGA.
// The writer and the reader both use it, so changing it would change the layout of the file as
// well as the memory.
constexpr int singleton_length = lengths::llstel;       // 12
// Width of a name in setexplongeltstack, which shares its capacity with setexpeltstack.
constexpr int long_element_length = lengths::lenlongsetelt;  // 40

// An array already allocated, or memory that ran out, as the last refusal
// of try_allocate says.
void allocation_failed(std::string_view routine, const std::string& errmes) {
    table_allocation_failed(routine, errmes);
}

// Fills errmes before the stop, so the text is there whatever error_stop does. The growth and
// header routines return straight after calling this, so they do no further work on arrays that
// failed a test.
void program_error(std::string_view routine, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
}

// Allocates n entries of `initial`; false when already allocated or when the
// memory is not there, which the last allocation refusal records.
template <class T>
bool try_allocate(kybas1_array<T>& array, int n, const T& initial = T{}) {
    // An allocated array is refused rather than reused, which protects the entries it holds. The
    // flag true in the record lets allocation_failed tell this case from a lack of memory.
    if (array.allocated()) {
        last_allocation_refusal() = {true, 0};
        return false;
    }
    // A size beyond what a vector can hold throws length_error instead of bad_alloc. Both are
    // swallowed here and end, like a false from allocate, in the refusal recorded below.
    try {
        if (array.allocate(n, initial)) {
            // Clears the record, so that a refusal from some earlier array is not taken for this
            // one.
            last_allocation_refusal() = {};
            return true;
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // A request for 0 entries is recorded with the bytes of one entry.
    last_allocation_refusal() = {false, base::bytes_of<T>(std::max(n, 1))};
    return false;
}

// Reallocates an allocated array with newsize entries, moving back the
// entries that the new size holds; entries above them are `fill`. False when
// the memory is not there (the array is then released). The entries are
// moved, not copied: a stack of millions of element names grows without a
// second copy of them.
template <class T>
bool regrow(kybas1_array<T>& array, int newsize, const T& fill) {
    // The entries have to be taken out first because try_allocate refuses an array that is still
    // allocated. The old vector lives in saved until the return, so for a moment both the old and
    // the new vector take up memory.
    std::vector<T> saved = std::move(array.values());
    array.release();
    // On this return saved is destroyed and the old entries are gone. The callers then leave their
    // capacity variable unchanged and report the failure.
    if (!try_allocate(array, newsize, fill)) return false;
    // Growing from 100 to 200 gives kept = 100: entries 1 to 100 are moved back and 101 to 200
    // keep the fill value from the allocation.
    const std::size_t kept = std::min(saved.size(), array.values().size());
    std::move(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(kept), array.values().begin());
    return true;
}

// Allocation of one set-expression array with its capacity variable.
template <class T>
void allocate_array(std::string_view routine, kybas1_array<T>& array, std::int32_t& capacity, std::int32_t dimarray,
                    const T& initial, std::string& errmes) {
    // A negative dimarray becomes 0, so the capacity variable never holds a negative size.
    capacity = std::max<std::int32_t>(dimarray, 0);
    if (!try_allocate(array, capacity, initial)) allocation_failed(routine, errmes);
}

// Growth of one set-expression array. checked: a newsize not above the
// capacity stops the run; otherwise only a newsize below it does (it would
// lose entries).
template <class T>
void grow_array(std::string_view routine, std::string_view not_allocated, kybas1_array<T>& array,
                std::int32_t& capacity, std::int32_t newsize, bool checked, const T& fill, std::string& errmes) {
    if (!array.allocated()) {
        program_error(routine, not_allocated, errmes);
        return;
    }
    // With a capacity of 50, a newsize of 50 is refused when checked and is otherwise accepted as
    // a reallocation at the same size; 49 is refused either way.
    if (checked ? newsize <= capacity : newsize < capacity) {
        program_error(routine, "E-Expect to be increasing size", errmes);
        return;
    }
    if (!regrow(array, newsize, fill)) {
        allocation_failed(routine, errmes);
        return;
    }
    // Raised only after regrow has succeeded, so that it does not promise entries that were never
    // allocated.
    capacity = newsize;
}

// Bytes of a blank-padded element name.
std::string blank_name(int length) { return std::string(static_cast<std::size_t>(length), ' '); }

// Sum of the first n counts in 64 bits; -1 when a count is negative.
std::int64_t sum_of_counts(const kybas1_array<std::int32_t>& counts, std::int32_t n) {
    // Two counts of 2000000000 add up to 4000000000, which 4 bytes cannot hold. The 64-bit total
    // lets the callers compare it with their limits before they narrow it.
    std::int64_t total = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // Leaves at the first negative count, because a later positive one could hide it: 5 and -2
        // would otherwise pass as a total of 3.
        if (counts(i) < 0) return -1;
        total += counts(i);
    }
    return total;
}

// Names the file for an error message; a unit whose inquiry gives no name appears by number, as in
// "on unit 12".
std::string file_name_of(int unit) {
    files::unit_inquiry info;
    files::inquire_unit(unit, info);
    if (!info.name.empty()) return info.name;
    std::string text("on unit ");
    return text.append(std::to_string(unit));
}

}  // namespace

// ---- Evaluation stacks ------------------------------------------------------------

void kyasetexpstack(bool uselowvalues, std::string& errmes) {
    auto& m = base::kybas1;
    // The capacities are set first because the allocations below take their sizes from them.
    m.dimsetexpstack = uselowvalues ? 2 : 100;
    m.dimsetexpeltstack = uselowvalues ? 2 : 20000;
    m.dimsetexpopstack = uselowvalues ? 2 : 100;
    // The chain ends at the first refusal, so the refusal record still describes the array that
    // failed when allocation_failed reads it. Arrays allocated before that one stay allocated.
    const bool ok = try_allocate(m.setexpstartstack, m.dimsetexpstack) &&
                    try_allocate(m.setexpsizestack, m.dimsetexpstack) &&
                    try_allocate(m.setexpstposstack, m.dimsetexpstack) &&
                    try_allocate(m.setexpendposstack, m.dimsetexpstack) &&
                    try_allocate(m.setexpeltstack, m.dimsetexpeltstack, blank_name(singleton_length)) &&
                    try_allocate(m.setexplongeltstack, m.dimsetexpeltstack, blank_name(long_element_length)) &&
                    try_allocate(m.setexpopstack, m.dimsetexpopstack, ' ') &&
                    try_allocate(m.setexpopposstack, m.dimsetexpopstack);
    if (!ok) allocation_failed("KYASetExpStack", errmes);
}

void kyrasetexpstack(std::int32_t newsize, std::string& errmes) {
    constexpr std::string_view routine = "KYRASetExpStack";
    auto& m = base::kybas1;
    // regrow does not itself test whether an array was allocated, so a missing stack has to be
    // caught here.
    if (!m.setexpstartstack.allocated() || !m.setexpsizestack.allocated() || !m.setexpstposstack.allocated() ||
        !m.setexpendposstack.allocated()) {
        program_error(routine, "E-Expect already allocated", errmes);
        return;
    }
    if (newsize <= m.dimsetexpstack) {
        program_error(routine, "E-Expect to be increasing size", errmes);
        return;
    }
    const bool ok = regrow(m.setexpstartstack, newsize, 0) && regrow(m.setexpsizestack, newsize, 0) &&
                    regrow(m.setexpstposstack, newsize, 0) && regrow(m.setexpendposstack, newsize, 0);
    if (!ok) {
        allocation_failed(routine, errmes);
        return;
    }
    // One capacity serves all four stacks, so it changes only when each of them has grown.
    m.dimsetexpstack = newsize;
}

// The short and the long element names have a single capacity between them, dimsetexpeltstack, and
// so must always grow together.
void kyrasetexpeltstack(std::int32_t newsize, std::string& errmes) {
    constexpr std::string_view routine = "KYRASetExpEltStack";
    auto& m = base::kybas1;
    if (!m.setexpeltstack.allocated() || !m.setexplongeltstack.allocated()) {
        program_error(routine, "E-Expect already allocated", errmes);
        return;
    }
    if (newsize <= m.dimsetexpeltstack) {
        program_error(routine, "E-Expect to be increasing size", errmes);
        return;
    }
    // New entries are blank at full width, 12 and 40 characters, as kyasetexpeltstack's
    // counterpart for allocation, kyasetexpstack, also makes them.
    const bool ok = regrow(m.setexpeltstack, newsize, blank_name(singleton_length)) &&
                    regrow(m.setexplongeltstack, newsize, blank_name(long_element_length));
    if (!ok) {
        allocation_failed(routine, errmes);
        return;
    }
    m.dimsetexpeltstack = newsize;
}

// Grows the operator characters and their positions together under the one capacity
// dimsetexpopstack. New operators are blank and new positions are 0.
void kyrasetexpopstack(std::int32_t newsize, std::string& errmes) {
    constexpr std::string_view routine = "KYRASetExpOpStack";
    auto& m = base::kybas1;
    if (!m.setexpopstack.allocated() || !m.setexpopposstack.allocated()) {
        program_error(routine, "E-Expect already allocated", errmes);
        return;
    }
    if (newsize <= m.dimsetexpopstack) {
        program_error(routine, "E-Expect to be increasing size", errmes);
        return;
    }
    const bool ok = regrow(m.setexpopstack, newsize, ' ') && regrow(m.setexpopposstack, newsize, 0);
    if (!ok) {
        allocation_failed(routine, errmes);
        return;
    }
    m.dimsetexpopstack = newsize;
}

// ---- The coded expressions -----------------------------------------------------------

void kyasetexparray(std::int32_t dimarray, std::string& errmes) {
    auto& m = base::kybas1;
    allocate_array("KYASetExpArray", m.setexparray, m.dimsetexparray, dimarray, 0, errmes);
}

void kyasetsingletonarray(std::int32_t dimarray, std::string& errmes) {
    auto& m = base::kybas1;
    allocate_array("KYASetSingletonArray", m.setsingletonarray, m.dimsetsingletonarray, dimarray,
                   blank_name(singleton_length), errmes);
}

// The number of coded terms of each set. Starting from 0 means that a set without an expression
// adds nothing to the totals that size setexparray.
void kyantermssetexp(std::int32_t dimarray, std::string& errmes) {
    auto& m = base::kybas1;
    allocate_array("KYANTermsSetEx", m.ntermssetexp, m.dimntermssetexp, dimarray, 0, errmes);
}

void kyanumsetsingleton(std::int32_t dimarray, std::string& errmes) {
    auto& m = base::kybas1;
    allocate_array("KYANumSetSingleton", m.numsetsingleton, m.dimnumsetsingleton, dimarray, 0, errmes);
}

// Both count arrays are indexed by set number, so they get the same number of entries.
void kyantermnsing(std::int32_t dimarray, std::string& errmes) {
    kyantermssetexp(dimarray, errmes);
    kyanumsetsingleton(dimarray, errmes);
}

void kyrasetexparray(std::int32_t newsize, std::string& errmes) {
    auto& m = base::kybas1;
    grow_array("KYRASetExpArray", "E-Expect SetExpArray to be allocated", m.setexparray, m.dimsetexparray, newsize,
               true, 0, errmes);
}

// Unlike kyrasetexparray, this accepts a newsize equal to the capacity; only a smaller one stops
// the run.
void kyrasetsingletonarray(std::int32_t newsize, std::string& errmes) {
    auto& m = base::kybas1;
    grow_array("KYRASetSingletonArray", "E-Expect SetSingletonArray to be allocated", m.setsingletonarray,
               m.dimsetsingletonarray, newsize, false, blank_name(singleton_length), errmes);
}

void kyrantermssetexp(std::int32_t newsize, std::string& errmes) {
    auto& m = base::kybas1;
    grow_array("KYRANTermsSetExp", "E-Expect NTermsSetExp to be allocated", m.ntermssetexp, m.dimntermssetexp,
               newsize, true, 0, errmes);
}

void kyranumsetsingleton(std::int32_t newsize, std::string& errmes) {
    auto& m = base::kybas1;
    grow_array("KYRANumSetSingleton", "E-Expect NumSetSingleton to be allocated", m.numsetsingleton,
               m.dimnumsetsingleton, newsize, false, 0, errmes);
}

// The two growth rules differ: the first call refuses a newsize equal to its capacity, the second
// would accept it. For the pair, newsize must therefore exceed dimntermssetexp.
void kyrantermnsing(std::int32_t newsize, std::string& errmes) {
    kyrantermssetexp(newsize, errmes);
    kyranumsetsingleton(newsize, errmes);
}

// ---- Headers -------------------------------------------------------------------------

void kywrsetexpinfo(std::int32_t numst, int outunit, std::string& errmes) {
    auto& m = base::kybas1;
    // The counts must cover the sets, and the terms and names they add up to.
    const bool counts_ok = numst >= 0 && numst <= m.ntermssetexp.size() && numst <= m.numsetsingleton.size();
    // The sums index the counts up to numst, so they are formed only when both arrays reach that
    // far. Otherwise the -1 leads to the error below.
    const std::int64_t nterms = counts_ok ? sum_of_counts(m.ntermssetexp, numst) : -1;
    const std::int64_t nsing = counts_ok ? sum_of_counts(m.numsetsingleton, numst) : -1;
    // Checked before the first header is written, so bad counts leave no partial set of headers on
    // the file.
    if (nterms < 0 || nsing < 0 || nterms > m.setexparray.size() || nsing > m.setsingletonarray.size()) {
        program_error("KYWRSetExpInfo", "E-Set-expression counts do not fit their arrays", errmes);
        return;
    }
    // Both totals are now known to be no larger than an array's size, so the narrowing loses
    // nothing.
    const auto nterms4 = static_cast<std::int32_t>(nterms);
    const auto nsing4 = static_cast<std::int32_t>(nsing);

    // Only the part in use is written, not the capacity. Counts of 3, 0 and 2 give nterms = 5, and
    // SXPA gets the first five entries of setexparray.
    headers::putiv(outunit, "NTSE", m.ntermssetexp.values(), numst, 1, numst, 1, "NTermsSetExp", errmes);
    headers::putiv(outunit, "SXPA", m.setexparray.values(), nterms4, 1, nterms4, 1, "SetExpArray", errmes);
    headers::putiv(outunit, "NSSG", m.numsetsingleton.values(), numst, 1, numst, 1, "NumSetSingleton", errmes);
    std::vector<char> chars;
    chars.reserve(static_cast<std::size_t>(nsing4) * singleton_length);
    for (std::int32_t i = 1; i <= nsing4; ++i) {
        // Each name must fill its 12 characters, because the reader finds name i by its offset
        // alone; a short name would shift all those after it.
        const std::string name = base::pad_to(m.setsingletonarray(i), singleton_length);
        chars.insert(chars.end(), name.begin(), name.end());
    }
    headers::putcv(outunit, "SSGA", headers::fixed_strings{chars, singleton_length}, nsing4, 1, nsing4,
                   singleton_length, "SetSingletonArray", errmes);
}

// setexparray and setsingletonarray must not be allocated on entry, because the allocators called
// here refuse an allocated array. The two count arrays, by contrast, must already exist, as they
// are read into directly.
void kyrdsetexpinfo(std::int32_t numst, int readunit, std::string& errmes) {
    auto& m = base::kybas1;
    // Protects the loop and the spans below, which reach entry numst of both count arrays without
    // a further test.
    if (numst < 0 || numst > m.ntermssetexp.size() || numst > m.numsetsingleton.size()) {
        program_error("KYRDSetExpInfo", "E-NUMST exceeds the set-expression counts", errmes);
        return;
    }
    std::string lname;

    // NTSE alone decides whether the file has set expressions; the other three headers are not
    // looked for separately.
    if (!headers::file_has_header(readunit, "NTSE")) {
        // No set expressions on the file.
        for (std::int32_t i = 1; i <= numst; ++i) {
            m.ntermssetexp(i) = 0;
            m.numsetsingleton(i) = 0;
        }
        // One entry is enough to make the arrays count as allocated, which the growth routines
        // require before they will enlarge them.
        kyasetexparray(1, errmes);
        kyasetsingletonarray(1, errmes);
        return;
    }

    // A count from the file that is negative or adds up beyond a 4-byte total
    // would size the arrays wrongly: the file is damaged.
    auto checked_total = [&](const kybas1_array<std::int32_t>& counts, std::string_view header) -> std::int32_t {
        // Two counts of 2000000000 give 4000000000, above the 4-byte limit of 2147483647, and are
        // rejected here before any array is sized from them.
        const std::int64_t total = sum_of_counts(counts, numst);
        if (total < 0 || total > INT32_MAX) {
            // The message names the header and the file, and the stop below is a user error
            // instead of a program error, since the fault lies in the data read.
            base::zv_to_out_n("t", 0, "\\\\n %% The counts of header '", header, "' on the file\\\\n   ",
                              file_name_of(readunit), "\\\\n   are not valid.");
            base::set_errmes(errmes, "E-Bad set-expression counts");
            base::error_stop("KYRDSetExpInfo", "E-Bad set-expression counts", base::user_err_id);
            // A return inside the lambda does not leave kyrdsetexpinfo, so -1 tells the caller to
            // do that itself.
            return -1;
        }
        return static_cast<std::int32_t>(total);
    };

    // Terms of the set expressions.
    headers::getimc(readunit, "NTSE", std::span(m.ntermssetexp.values()).first(static_cast<std::size_t>(numst)),
                    numst, 1, numst, 1, lname, errmes);
    // The counts have to be read and checked first, because their total is the length of SXPA.
    const std::int32_t nterms = checked_total(m.ntermssetexp, "NTSE");
    if (nterms < 0) return;
    // With no terms the array still gets one entry, while the read below asks for nterms = 0
    // values. That is why the span is cut to nterms and not to the array's size.
    kyasetexparray(std::max(1, nterms), errmes);
    headers::getimc(readunit, "SXPA", std::span(m.setexparray.values()).first(static_cast<std::size_t>(nterms)),
                    nterms, 1, nterms, 1, lname, errmes);

    // Singleton elements.
    headers::getimc(readunit, "NSSG",
                    std::span(m.numsetsingleton.values()).first(static_cast<std::size_t>(numst)), numst, 1, numst, 1,
                    lname, errmes);
    // The names follow the same order as the terms: counts, check, allocation, then the values.
    const std::int32_t nsing = checked_total(m.numsetsingleton, "NSSG");
    if (nsing < 0) return;
    kyasetsingletonarray(std::max(1, nsing), errmes);
    // All names are read into one block of 12 characters each; three names need 36.
    std::vector<char> chars(static_cast<std::size_t>(nsing) * singleton_length, ' ');
    headers::getcvc(readunit, "SSGA", headers::fixed_strings{chars, singleton_length}, nsing, 1, nsing,
                    singleton_length, lname, errmes);
    for (std::int32_t i = 1; i <= nsing; ++i) {
        // Name 3 starts at offset 24 and takes characters 24 to 35. The trailing blanks stay, so
        // the entry has the same width as a freshly allocated one.
        m.setsingletonarray(i).assign(chars.data() + static_cast<std::size_t>(i - 1) * singleton_length,
                                      singleton_length);
    }
}

// ---- Operator codes ------------------------------------------------------------------

std::int32_t kysetopasint(char thisop, std::string& errmes) {
    // This table and the one in kysetopaschar are inverses of each other. An operator added to one
    // needs its case in the other, or a stored code could not be turned back into its character.
    switch (thisop) {
        case base::lbchar: return base::lbint;
        case base::rbchar: return base::rbint;
        case base::unionchar: return base::unionint;
        case base::intersectchar: return base::intersectint;
        case base::pluschar: return base::plusint;
        case base::complementchar: return base::complementint;
        case base::relativecomplementchar: return base::relativecomplementint;
        default: break;
    }
    std::string message("E-Unexpected ThisOp:");
    message.push_back(thisop);
    program_error("KYSetOpAsInt", message, errmes);
    // 0 is not the code of any operator, since those are all negative.
    return 0;
}

// Takes a code back to its character, so "u" becomes -3 in kysetopasint and -3 becomes "u" again
// here.
char kysetopaschar(std::int32_t thisopint, std::string& errmes) {
    switch (thisopint) {
        case base::lbint: return base::lbchar;
        case base::rbint: return base::rbchar;
        case base::unionint: return base::unionchar;
        case base::intersectint: return base::intersectchar;
        case base::plusint: return base::pluschar;
        case base::complementint: return base::complementchar;
        case base::relativecomplementint: return base::relativecomplementchar;
        default: break;
    }
    program_error("KYSetOpAsChar", "E-Unexpected ThisOpInt", errmes);
    return ' ';
}

bool kyintissetop(std::int32_t thisint, char& intasopchar, std::string& errmes) {
    // Codes -19 to -1 are set operations; only -7 to -1 have an operator
    // character, so the others stop in kysetopaschar.
    if (thisint >= -19 && thisint <= base::lbint) {
        intasopchar = kysetopaschar(thisint, errmes);
        return true;
    }
    // Zero, positive values and anything below -19 are not operations: -3 gives true with "u", 5
    // gives false with a blank.
    intasopchar = ' ';
    return false;
}

}  // namespace model_tables
