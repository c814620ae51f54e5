// The LHS nonzero store: allocation with headroom, growth through a work file,
// shrinking of the column array, and the thread copies.
#include "memory/lhs_nonzeros.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/counted_records.h"
#include "memory/scratch_work_file.h"
#include "memory/work_array.h"

namespace memory {

namespace {

// The status an allocation failure reports: the memory is not there.
// Values a counted record of the work file holds ("mmrlr", "mmrli").
constexpr std::int32_t work_file_record = 8000;

base::str num(std::int64_t v) { return base::str_from_int8(v); }

using base::say;

// Callers leave their routine with "return program_stop(...)", so none of their later steps run
// when error_stop comes back.
void program_stop(std::string_view routine, const std::string& text, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// The stop when the store is already allocated.
void allocation_stop(std::string_view routine, std::string& errmes) {
    base::set_errmes(errmes, "E-Trying to allocate something already allocated");
    base::error_stop(routine, errmes, base::alloc_err_id, base::status_already_allocated);
}

// The stop when memory for the store is not there. `what` names what could
// not be had, with its size, for the user.
[[noreturn]] void no_memory_stop(std::string_view routine, const std::string& what) {
    base::memory_ran_out(routine, what, -1);
}

void deallocation_stop(std::string_view routine, std::string& errmes) {
    base::set_errmes(errmes, "E-Trying to deallocate something not allocated");
    base::error_stop(routine, errmes, base::dealloc_err_id, base::status_not_allocated);
}

// Makes v hold n elements of `fill`; false, v empty, when the memory is not
// there (or the allocation ceiling forbids it). The memory is taken first and
// then filled in chunks, so that an interrupt ends the run during the fill.
template <class T>
bool try_assign(std::vector<T>& v, std::int64_t n, T fill) {
    // Swapping with an empty vector gives the memory back, which clear() would not do. The old
    // contents are gone before the new memory is asked for, so the old and the new array need not
    // fit side by side; a caller that needs the contents must save them first.
    std::vector<T>().swap(v);
    if (n < 0 || !may_allocate(n, sizeof(T))) return false;
    try {
        // Taking the whole block at once shows at this point whether the memory is there. A
        // request above the vector's own limit throws length_error instead of bad_alloc, and both
        // count as memory that is not there.
        v.reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        std::vector<T>().swap(v);
        return false;
    } catch (const std::length_error&) {
        std::vector<T>().swap(v);
        return false;
    }
    assign_in_chunks(v, n, fill);
    return true;
}

// The bytes of the three arrays of one allocation.
std::int64_t store_bytes(std::int64_t a, std::int64_t b, std::int64_t c) {
    // a and c count integers (rows and columns), b counts reals. With 4-byte types, 1000, 1200 and
    // 1000 entries make 2000 x 4 + 1200 x 4 = 12800 bytes.
    return (a + c) * static_cast<std::int64_t>(sizeof(int)) + b * static_cast<std::int64_t>(sizeof(float));
}

// "the LHS nonzero store with MMNZ=a, MMNZ1=b and MMNZ2=c entries (N bytes)":
// the arrays of one allocation, for the report of its failure.
std::string store_text(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t bytes = store_bytes(a, b, c);
    return "the LHS nonzero store with MMNZ=" + std::to_string(a) + ", MMNZ1=" + std::to_string(b) +
           " and MMNZ2=" + std::to_string(c) + " entries (" + std::to_string(bytes) + " bytes)";
}

template <class T>
void release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// f times n, cut towards zero; nothing when it leaves the 4-byte integer range.
std::optional<std::int32_t> scaled(double f, std::int32_t n) {
    const double p = std::trunc(f * static_cast<double>(n));
    // The range is tested while the product is still a double, because converting a value outside
    // the integer range is undefined. For n = 2000000000, f = 1.2 gives nothing, while f = 1.05
    // gives 2100000000.
    if (p > static_cast<double>(INT_MAX) || p < static_cast<double>(INT_MIN)) return std::nullopt;
    return static_cast<std::int32_t>(p);
}

// Trailing blanks do not matter, since settings may be padded with them, but case does: "YES" is
// not a yes.
bool is_yes(const std::string& s) { return base::trim_right(s) == "yes"; }

void write_ints(int unit, const std::vector<int>& v, std::string& errmes) {
    // Writes the whole vector as counted records; the matching rd1i1 call must come at the same
    // place in the reading order.
    headers::wr1i1(unit, static_cast<std::int32_t>(v.size()), v, 1, static_cast<std::int32_t>(v.size()),
                   work_file_record, errmes);
}
void write_reals(int unit, const std::vector<float>& v, std::string& errmes) {
    headers::wr1r1(unit, static_cast<std::int32_t>(v.size()), v, 1, static_cast<std::int32_t>(v.size()),
                   work_file_record, errmes);
}

}  // namespace

// ---------------------------------------------------------------------------

void kymnz_module::set_capacities() {
    // The capacities are taken from the vectors themselves, so this must run after every change of
    // their sizes. With 100 rows, 120 coefficients and 90 columns, mmnz48 becomes 100 and minmmnz
    // 90.
    mmnz = static_cast<std::int32_t>(eqrow_.size());
    mmnz1 = static_cast<std::int32_t>(eqcoef_.size());
    mmnz2 = static_cast<std::int32_t>(eqcol_.size());
    mmnz48 = std::min(mmnz, mmnz1);
    minmmnz = std::min(mmnz48, mmnz2);
}

void kymnz_module::release_main() {
    // Frees only the arrays; the allocated_ flag and the capacities are left for the caller to
    // bring into line.
    release(eqrow_);
    release(eqcol_);
    release(eqcoef_);
}

void kymnz_module::allmnz2(std::string_view action, std::int32_t n1, std::int32_t n2, std::int32_t n3,
                           std::string& errmes) {
    // Makes the store afresh with n1 rows, n2 coefficients and n3 columns; contents are not kept.
    // "p" needs that no store exists, while "d" and "e" need one and release it first. "e" also
    // looks for headroom above the request, "p" and "d" take the sizes exactly.
    constexpr std::string_view routine = "ALLMNZ2";
    BRANTEL_CALLINFO("ALLMNZ2");
    const bool headroom = action == "e";
    if (action == "d" || headroom) {
        if (!allocated_) {
            return deallocation_stop(routine, errmes);
        }
        // The old store goes before the new sizes are checked. A size refused below therefore
        // leaves no store, with allocated_ false and all capacities 0.
        release_main();
        allocated_ = false;
        set_capacities();
    } else if (action == "p") {
        if (allocated_) {
            allocation_stop(routine, errmes);
            return;
        }
    } else {
        return program_stop(routine, "E-Unexpected ACTION", errmes);
    }
    if (n1 > n2) return program_stop(routine, "E-MMNZ/MMNZ1 problem", errmes);
    // A size below 0 (an unset start value) must never reach the allocator.
    if (n1 < 0 || n3 < 0) return program_stop(routine, "E-Negative MMNZ size", errmes);

    // A store that the memory the system can still give does not hold fails
    // as an allocation does, before any of it is taken: the system would
    // grant the addresses and then end the process while they are filled.
    const auto allocate_all = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        // When the system gives no figure for the free memory, this test is skipped and the
        // allocation itself decides.
        if (const std::optional<std::int64_t> free = free_memory(); free && store_bytes(a, b, c) > *free) return false;
        if (try_assign(eqrow_, a, 0) && try_assign(eqcol_, c, 0) && try_assign(eqcoef_, b, new_eqcoef_fill))
            return true;
        // A partial success is undone, so that the next, smaller try starts with none of the three
        // arrays held.
        release_main();
        return false;
    };

    constexpr std::array<double, 3> factors{1.2, 1.1, 1.05};
    bool done = false;
    // Each factor is tried from the largest down, and once one fits the store is made again
    // halfway between the request and that size. For n1 = 1000, a fit at 1.2 (1200 rows) leads to
    // 1100 rows being kept, so some memory remains for others.
    if (headroom) {
        for (std::size_t t = 0; t < factors.size() && !done; ++t) {
            const double f = factors[t];
            const auto a = scaled(f, n1), b = scaled(f, n2), c = scaled(f, n3);
            // A factor that takes any of the sizes out of the integer range is passed over without
            // a message, and the next smaller one is tried.
            if (!a || !b || !c) continue;
            if (!allocate_all(*a, *b, *c)) {
                say(base::str("(ALLMNZ2 - TRY " + std::to_string(t + 1) + " did not work)"));
                continue;
            }
            // f times the request fits: keep a little less than that.
            release_main();
            const double kept = (1.0 + f) / 2.0;
            // kept lies between 1 and f, so these sizes are in range whenever those for f were,
            // and the results can be used without a test.
            const auto ka = scaled(kept, n1), kb = scaled(kept, n2), kc = scaled(kept, n3);
            if (!allocate_all(*ka, *kb, *kc)) {
                say(base::str("\\\\n ** Reallocation failed."));
                return no_memory_stop(routine, store_text(*ka, *kb, *kc));
            }
            done = true;
        }
    }
    // Reached with nothing allocated by "p" and "d", and by "e" when no factor worked: the sizes
    // asked for are then the last chance.
    if (!done && !allocate_all(n1, n2, n3))
        return no_memory_stop(routine, store_text(n1, n2, n3));
    // The flag and the capacities change only once all three arrays exist.
    allocated_ = true;
    set_capacities();
}

// ---------------------------------------------------------------------------

void kymnz_module::kysvramnz(std::string_view caller, std::string_view dowhich, bool trymore, int newminvalue,
                             bool& reallocnotdone, std::string& errmes) {
    // Enlarges the store to at least newminvalue entries and keeps its contents. The growing
    // arrays are written to a work file and released, sizes are tried from large to small, and the
    // contents are read back to the front of the new arrays. Old and new arrays are thus not in
    // memory together. reallocnotdone becomes true only where compression is turned on instead of
    // growing.
    constexpr std::string_view routine = "KYSVRAMNZ";
    BRANTEL_CALLINFO("KYSVRAMNZ");
    auto& settings = base::zvbas1_variables;
    reallocnotdone = false;

    // The request.
    const bool all = dowhich == "3";
    if (!all && dowhich != "fr") return program_stop(routine, "E-Unexpected DOWHICH: " + std::string(dowhich), errmes);
    const std::int32_t n = newminvalue;
    if (n <= 0) {
        say(base::str(" NewMinValue=" + std::to_string(n)));
        return program_stop(routine, "E-Negative NewMinValue", errmes);
    }
    std::int32_t testval =
        std::min(static_cast<std::int32_t>(eqrow_.size()), static_cast<std::int32_t>(eqcoef_.size()));
    if (all) testval = std::min(testval, static_cast<std::int32_t>(eqcol_.size()));
    // The request must exceed the smallest array concerned, or there would be nothing to grow.
    // With 1000 rows and 1200 coefficients, "fr" accepts 1001 but refuses 1000.
    if (n <= testval) {
        say(base::str(" NewMinValue=" + std::to_string(n) + ", TestVal=" + std::to_string(testval)));
        return program_stop(routine, "E-NewMinValue not bigger than TESTVAL", errmes);
    }

    // Compression in the analysis instead of another growth.
    const bool from_analysis = caller == "ma48ag";
    // Only calls from "ma48ag" may give up growing, and only while compression is off and debug
    // switch 138 is not on. Three failed first or second tries in total, or four earlier growths,
    // are enough.
    if (!base::kydebg.on(138) && from_analysis && !is_yes(settings.compressma48a)) {
        std::string reason;
        if (numtry1fails + numtry2fails > 2)
            reason = "Looks like cannot increase MMNZ etc much more";
        else if (numnwalnz > 3)
            reason = "Have increased MMNZ etc a few times before";
        if (!reason.empty()) {
            // The setting stays "yes" afterwards, so later calls do not take this way out again
            // and go on to grow the store. The return comes before any array is saved or released,
            // so the store is untouched.
            settings.compressma48a = "yes";
            base::zv_to_out_n("t", 0, "\\\\n %%INFORMATION. ", reason,
                              ". So, \\\\n     instead of increasing MMNZ etc,\\\\n ",
                              "   are turning on compression within MA48AG and",
                              "\\\\n     continuing with the same MMNZ etc values.");
            reallocnotdone = true;
            return;
        }
    }

    // A slower rate near the integer limit.
    std::string maxint_text(20, ' ');
    int maxint_length = 0;
    base::zvbnfc("max int", maxint_text, maxint_length, errmes);
    std::int32_t m_int = 0;
    try {
        std::size_t used = 0;
        std::string t(base::trim_right(maxint_text));
        // Leading blanks are removed; for a text of blanks only, everything goes and stoll then
        // throws.
        t.erase(0, t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
        const long long v = std::stoll(t, &used);
        // The whole text must have been read as a number, so "12x" is refused. This throw and both
        // exceptions of stoll derive from logic_error, which lets a single handler catch them all.
        if (used != t.size() || v > INT_MAX || v < INT_MIN) throw std::invalid_argument("max int");
        m_int = static_cast<std::int32_t>(v);
    } catch (const std::logic_error&) {
        return program_stop(routine, "E-Expect integer from max int call", errmes);
    }
    {
        const std::string rate(base::trim_right(settings.increasemmnzratema48));
        const float nf = static_cast<float>(n), mf = static_cast<float>(m_int);
        std::string newrate;
        // Lowers the rate when its larger tries would come near the limit. With a largest integer
        // of 2147483647, "slow" applies from about 1.754 billion entries, and "fast" or "veryfast"
        // drop to "medium" from about 1.619 billion.
        if (1.2f * nf > 0.98f * mf && rate != "slow")
            newrate = "slow";
        else if (1.3f * nf > 0.98f * mf && (rate == "fast" || rate == "veryfast"))
            newrate = "medium";
        if (!newrate.empty()) {
            // The lowered rate is stored in the settings, so it holds for later calls as well; the
            // rate is read again below, after this change.
            settings.increasemmnzratema48 = base::pad_to(newrate, 8);
            base::zv_to_out_n("t", 0,
                              "\\\\n Are setting INCREASE_MMNZ \\\\n  to \"" + newrate + "\" since new minimum value ",
                              num(n), " for MMNZ\\\\n   is close to the largest value ", num(m_int), " allowed.");
            base::manreftt("diz5.5.2.2", "[See section 5.2.2 of DIZ-5.]", errmes);
        }
    }

    // The multipliers of the tries and the factor kept after a trial.
    const std::string rate(base::trim_right(settings.increasemmnzratema48));
    // The multipliers fall towards 1.0, which is the last entry at every rate: the final try asks
    // for exactly n.
    std::vector<double> mult;
    enum class keep_rule { same, half_way, sixth } kept = keep_rule::same;
    if (!trymore || rate == "slow") {
        mult = {1.0};
    } else if (rate == "medium") {
        mult = {1.2, 1.1, 1.05, 1.0};
        kept = keep_rule::half_way;
    } else if (rate == "fast") {
        mult = {1.3, 1.2, 1.1, 1.0};
        kept = keep_rule::sixth;
    } else if (rate == "veryfast") {
        mult = {1.5, 1.35, 1.15, 1.0};
    } else {
        return program_stop(
            routine, "E-Unexpected value of IncreaseMMNZRateMA48: " + base::pad_to(settings.increasemmnzratema48, 8),
            errmes);
    }
    // Gives the part of a successful trial that is kept. At "medium" a trial of 1.2 keeps 1.1, at
    // "fast" a trial of 1.3 keeps 1.25; the other rates keep the trial size itself.
    const auto kept_factor = [&](double m) {
        switch (kept) {
            case keep_rule::half_way: return (m + 1.0) / 2.0;
            case keep_rule::sixth: return (5.0 * m + 1.0) / 6.0;
            case keep_rule::same: break;
        }
        return m;
    };
    const double largest = *std::max_element(mult.begin(), mult.end());
    // The largest size that will be tried decides which arrays grow. For n = 1000 at "fast" it is
    // 1300: an array of 1400 entries stays in place with its contents, while one of 1250 is saved
    // and made again.
    const std::int64_t maxtryvalue = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(std::trunc(largest * static_cast<double>(n))), n, INT_MAX);

    // The arrays that grow, and their former sizes.
    const bool grow_coef = static_cast<std::int64_t>(eqcoef_.size()) < maxtryvalue;
    const bool grow_row = static_cast<std::int64_t>(eqrow_.size()) < maxtryvalue;
    const bool grow_col = all && static_cast<std::int64_t>(eqcol_.size()) < maxtryvalue;
    // The former sizes are needed once the arrays are released: as lower bounds for the new sizes
    // and to check the counts read back.
    const auto coef_orig = static_cast<std::int32_t>(eqcoef_.size());
    const auto row_orig = static_cast<std::int32_t>(eqrow_.size());
    const auto col_orig = static_cast<std::int32_t>(eqcol_.size());

    // Save the growing arrays and release them.
    if (!allocated_) return deallocation_stop(routine, errmes);
    scratch_work_file work(routine, "NZWKUN", errmes);
    // Without a work file nothing has been released yet, so the store is still whole on this
    // return.
    if (!work.is_open()) return;
    // All growing arrays are written before the first one is released. The order coefficients,
    // rows, columns is also the order in which they are read back.
    if (grow_coef) write_reals(work.unit(), eqcoef_, errmes);
    if (grow_row) write_ints(work.unit(), eqrow_, errmes);
    if (grow_col) write_ints(work.unit(), eqcol_, errmes);
    if (grow_coef) release(eqcoef_);
    if (grow_row) release(eqrow_);
    if (grow_col) release(eqcol_);

    const auto release_growing = [&] {
        if (grow_coef) release(eqcoef_);
        if (grow_row) release(eqrow_);
        if (grow_col) release(eqcol_);
    };
    // Each growing array with max(its former size, size) elements (exactly
    // `size` when at_least_former is false); false, all released, on failure.
    const auto allocate_growing = [&](std::int64_t size, bool at_least_former) {
        // The lower bound matters for an array that already lies between n and the largest try.
        // With 1250 entries and n = 1000, a last try of just 1000 could not take back the saved
        // contents.
        const auto want = [&](std::int32_t former) {
            return at_least_former ? std::max<std::int64_t>(former, size) : size;
        };
        bool ok = true;
        if (ok && grow_coef) ok = try_assign(eqcoef_, want(coef_orig), 0.0f);
        if (ok && grow_row) ok = try_assign(eqrow_, want(row_orig), 0);
        if (ok && grow_col) ok = try_assign(eqcol_, want(col_orig), 0);
        if (!ok) release_growing();
        return ok;
    };
    // The store as allocate_growing(size, at_least_former) asks for it.
    const auto asked_text = [&](std::int64_t size, bool at_least_former) {
        // Arrays that do not grow are reported at their present size. For the others the present
        // size says nothing, as they are released by the time a failure is reported.
        const auto want = [&](bool grows, std::int32_t former, std::size_t now) {
            if (!grows) return static_cast<std::int64_t>(now);
            return at_least_former ? std::max<std::int64_t>(former, size) : size;
        };
        return store_text(want(grow_row, row_orig, eqrow_.size()), want(grow_coef, coef_orig, eqcoef_.size()),
                          want(grow_col, col_orig, eqcol_.size()));
    };

    // The tries.
    std::int64_t smallest_failed = std::numeric_limits<std::int64_t>::max();
    std::size_t t = 0;
    while (t < mult.size()) {
        const bool last = t + 1 == mult.size();
        const double m = mult[t];
        // The last try uses n itself and no product, so rounding cannot change the request.
        const std::int64_t value = last ? n : static_cast<std::int64_t>(std::trunc(static_cast<double>(n) * m));
        // The last try always asks for N, even when a smaller try of exactly N
        // failed before: its failure is what ends the run or turns on
        // compression.
        if (value > INT_MAX || (!last && value >= smallest_failed)) {
            // A size that is out of range, or no smaller than one that already failed, is passed
            // over without being counted as a failed try.
            ++t;
            continue;
        }
        if (value < 1 || value < n) {
            say(base::str("NewMinValue=" + std::to_string(n) + " but TryValue=" + std::to_string(value) + "."));
            return program_stop(routine, "E-Bad TryValue", errmes);
        }
        if (allocate_growing(value, last)) {
            // A successful trial only proves that there is room. The arrays are released and made
            // again at the size to keep, 1100 after a trial of 1200 for n = 1000 at "medium", and
            // no array falls below its former size.
            if (!last) {
                release_growing();
                const std::int64_t keep_value =
                    static_cast<std::int64_t>(std::trunc(static_cast<double>(n) * kept_factor(m)));
                if (!allocate_growing(keep_value, true)) {
                    say(base::str("\\\\n ** Reallocation failed."));
                    return no_memory_stop(routine, asked_text(keep_value, true));
                }
            }
            // Counts successful growths; the count feeds the test near the start that turns on
            // compression instead.
            ++numnwalnz;
            break;
        }
        // The trial failed.
        if (!last) {
            smallest_failed = value;
            // The last multiplier above 1.0 failed, so two finer ones are put between it and 1.0.
            // For n = 1000 and m = 1.1 the new sizes are 1066, 1033 and 1000. If 1033 fails too,
            // the gap is divided again, until a size fits or the trial has come down to n.
            if (t + 2 == mult.size() && value > n) {
                say(base::str(" [Trying " + std::to_string(value) + " failed. Trying smaller values.]"));
                mult = {(2.0 * m + 1.0) / 3.0, (m + 2.0) / 3.0, 1.0};
                t = 0;
            } else {
                say(base::str("(KYSVRAMNZ - TRY " + std::to_string(t + 1) + " did not work)"));
                // These counters outlast the call. The first two decide in later calls whether
                // growing is still worth trying.
                if (t == 0) ++numtry1fails;
                if (t == 1) ++numtry2fails;
                if (t == 2) ++numtry3fails;
                ++t;
            }
            continue;
        }
        // The last try failed: only the analysis may carry on, compressing.
        if (!(from_analysis && !base::kydebg.on(134) && !is_yes(settings.compressma48a)))
            return no_memory_stop(routine, asked_text(value, true));
        // A size of 0 with the former sizes as lower bounds makes the arrays just as large as they
        // were, so that the saved contents have a place to return to.
        if (!allocate_growing(0, true))
            return no_memory_stop(routine, asked_text(0, true));
        settings.compressma48a = "yes";
        say(base::str("\\\\n %%INFORMATION. Could not increase MMNZ etc because"));
        say(base::str("     of insufficient memory.\\\\n "));
        say(base::str("  Instead turning on compression within MA48AG and\\\\n "));
        say(base::str("     continuing with the same MMNZ etc values."));
        // Leaving the loop instead of returning is essential here: the contents are still only in
        // the work file and are restored below.
        reallocnotdone = true;
        break;
    }

    // Restore the saved contents at the front of the new arrays.
    if (grow_coef) fill_in_chunks(eqcoef_, grown_eqcoef_fill);
    // The capacities must be right before the reading starts, because the read calls are given
    // them as the room in each array.
    set_capacities();
    work.rewind(routine, errmes);
    std::int32_t count = 0;
    if (grow_coef) {
        headers::rd1r1(work.unit(), mmnz1, eqcoef_, 1, count, errmes);
        // Exactly as many values as the array held before must come back. The entries after them
        // keep the fill value.
        if (count != coef_orig) return program_stop(routine, "E-NHERE1,CoefDimOrig problem", errmes);
    }
    if (grow_row) {
        headers::rd1i1(work.unit(), mmnz, eqrow_, 1, count, errmes);
        if (count != row_orig) return program_stop(routine, "E-NHERE2,RowDimOrig problem", errmes);
    }
    if (grow_col) {
        headers::rd1i1(work.unit(), mmnz2, eqcol_, 1, count, errmes);
        if (count != col_orig) return program_stop(routine, "E-NHERE3,ColDimOrig problem", errmes);
    }
}

// ---------------------------------------------------------------------------

void kymnz_module::kysvraeqcol(std::int32_t newvalue, std::string& errmes) {
    // Shrinks the column array alone, to newvalue entries. The first newvalue entries survive by
    // way of the work file, and those beyond are dropped.
    constexpr std::string_view routine = "KYSVRAEQCOL";
    BRANTEL_CALLINFO("KYSVRAEQCOL");
    const auto dim_orig = static_cast<std::int32_t>(eqcol_.size());
    // An unchanged size is accepted, a larger or negative one is not.
    if (dim_orig < newvalue || newvalue < 0) return program_stop(routine, "E-NewValue,DimOrig problem", errmes);
    if (!allocated_) return deallocation_stop(routine, errmes);
    scratch_work_file work(routine, "NZWKUN", errmes);
    if (!work.is_open()) return;
    headers::wr1i1(work.unit(), dim_orig, eqcol_, 1, newvalue, work_file_record, errmes);
    // Released before the smaller array is made, so that the two are not held at the same time.
    release(eqcol_);
    say(base::str("  [KYSVRAEQCOL. Reallocating MMNZ2 from " + std::to_string(dim_orig) + " down to " +
                  std::to_string(newvalue) + ".]"));
    if (!try_assign(eqcol_, newvalue, 0))
        return no_memory_stop(routine, store_text(mmnz, mmnz1, newvalue));
    set_capacities();
    work.rewind(routine, errmes);
    std::int32_t count = 0;
    headers::rd1i1(work.unit(), mmnz2, eqcol_, 1, count, errmes);
    // The new array must have been filled completely by what was saved.
    if (count != newvalue) return program_stop(routine, "E-NHERE,NewValue problem", errmes);
}

void kymnz_module::renew_eqcol(std::string_view routine, std::int32_t newsize, std::string& errmes) {
    // Replaces the column array by one of newsize zeros; its former contents are lost and the
    // other two arrays stay as they are. Stops are reported in the caller's name.
    if (!allocated_) return deallocation_stop(routine, errmes);
    if (newsize < 0) return program_stop(routine, "E-Negative MMNZ2 size", errmes);
    release(eqcol_);
    if (!try_assign(eqcol_, newsize, 0)) {
        // The column array is empty after the failure, so mmnz2 is brought to 0 before the stop.
        set_capacities();
        return no_memory_stop(routine, store_text(mmnz, mmnz1, newsize));
    }
    set_capacities();
}

// ---------------------------------------------------------------------------

void kymnz_module::all1eqnzth(std::string_view action, std::int32_t threadnum, std::int32_t newsize,
                              std::string& errmes) {
    // "p" makes the copy of one thread with no entries in use; "d" gives an existing copy a new
    // size and keeps its eqnz entries in use. Thread numbers above 4 stop, and those below 1 are
    // ignored once the action has been checked.
    constexpr std::string_view routine = "ALL1EQNZTH";
    BRANTEL_CALLINFO("ALL1EQNZTH");
    if (threadnum > 4) return program_stop(routine, "E-Unexpected ThreadNum", errmes);
    if (action != "p" && action != "d")
        return program_stop(routine, "E-Unexpected ACTION: " + std::string(action), errmes);
    if (threadnum < 1) return;
    // Thread numbers count from 1 and the array from 0: thread 1 uses threads[0].
    lhs_thread_store& th = threads[static_cast<std::size_t>(threadnum - 1)];
    const auto thread_text = [&](std::int64_t size) {
        return "the copy for thread " + std::to_string(threadnum) + " of " + store_text(size, size, size);
    };
    if (action == "p") {
        if (th.allocated) return allocation_stop(routine, errmes);
        if (!try_assign(th.eqrow, newsize, 0) || !try_assign(th.eqcol, newsize, 0) ||
            !try_assign(th.eqcoef, newsize, 0.0f)) {
            // Drops whichever of the three arrays had been obtained before the failure.
            th = lhs_thread_store{};
            return no_memory_stop(routine, thread_text(newsize));
        }
        th.allocated = true;
        th.mmnz = newsize;
        th.eqnz = 0;
        return;
    }
    if (!th.allocated) {
        return deallocation_stop(routine, errmes);
    }
    // The new arrays must be able to hold all entries in use. Shrinking down to exactly eqnz is
    // allowed.
    if (newsize < th.eqnz) return program_stop(routine, "E-NewSize below the entries in use", errmes);
    const auto in_use = static_cast<std::size_t>(th.eqnz);
    std::vector<int> row, col;
    std::vector<float> coef;
    // The entries go through copies in memory, because try_assign empties an array before it makes
    // the new one. If the copies cannot be had, the thread's store is still unchanged.
    if (!try_assign(row, th.eqnz, 0) || !try_assign(col, th.eqnz, 0) || !try_assign(coef, th.eqnz, 0.0f))
        return no_memory_stop(routine, thread_text(th.eqnz));
    std::copy_n(th.eqrow.begin(), in_use, row.begin());
    std::copy_n(th.eqcol.begin(), in_use, col.begin());
    std::copy_n(th.eqcoef.begin(), in_use, coef.begin());
    if (!try_assign(th.eqrow, newsize, 0) || !try_assign(th.eqcol, newsize, 0) ||
        !try_assign(th.eqcoef, newsize, 0.0f)) {
        // The arrays are given up, but the number of entries that were in use is carried over into
        // the emptied record.
        const std::int32_t keep_eqnz = th.eqnz;
        th = lhs_thread_store{};
        th.eqnz = keep_eqnz;
        return no_memory_stop(routine, thread_text(newsize));
    }
    std::copy_n(row.begin(), in_use, th.eqrow.begin());
    std::copy_n(col.begin(), in_use, th.eqcol.begin());
    std::copy_n(coef.begin(), in_use, th.eqcoef.begin());
    // Only the capacity changes; eqnz still counts the entries copied back.
    th.mmnz = newsize;
}

void kymnz_module::dall1eqnzth(std::int32_t threadnum, std::string& errmes) {
    constexpr std::string_view routine = "DALL1EQNZTH";
    BRANTEL_CALLINFO("DALL1EQNZTH");
    if (threadnum > 4) return program_stop(routine, "E-Unexpected ThreadNum", errmes);
    if (threadnum < 1) return;
    lhs_thread_store& th = threads[static_cast<std::size_t>(threadnum - 1)];
    if (!th.allocated) {
        return deallocation_stop(routine, errmes);
    }
    // Assigning a fresh record frees the arrays and clears the allocated mark, so a later "p" for
    // this thread is accepted again.
    th = lhs_thread_store{};
}

void kymnz_module::alleqnzth(std::int32_t numthreadsforsm, std::int32_t newsize, std::string& errmes) {
    // One copy fewer than there are threads is made: 4 threads give copies 1 to 3, and 1 thread
    // gives none. As a copy number above 4 stops, 5 threads are the most that fit.
    for (std::int32_t k = 1; k <= numthreadsforsm - 1; ++k) all1eqnzth("p", k, newsize, errmes);
}

void kymnz_module::dalleqnzth(std::int32_t numthreadsforsm, std::string& errmes) {
    // Takes the same thread count as alleqnzth; a larger one would meet a copy that is not
    // allocated and stop.
    for (std::int32_t k = 1; k <= numthreadsforsm - 1; ++k) dall1eqnzth(k, errmes);
}

void kymnz_module::reset() {
    release_main();
    allocated_ = false;
    eqnz = 0;
    // Runs after the arrays are released, so every capacity becomes 0. Unlike the "d" action, a
    // reset is also accepted when no store exists.
    set_capacities();
    numnwalnz = numtry1fails = numtry2fails = numtry3fails = 0;
    threads = {};
}

void reset_lhs_nonzeros() {
    kymnz.reset();
    kynzbg.reset();
    kystmnz.reset();
    nwnz.reset();
}

}  // namespace memory
