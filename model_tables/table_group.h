// What every group of the model tables shares: a group has a capacity and a
// count, and each of its columns is a 1-based array of capacity entries, entry i
// belonging to the i-th statement of that kind. Groups are allocated once at
// start-up to sizes from the Auxiliary Statement file, with spare room where
// extra Command-file statements can add entries, and grown by action letter:
// "p" first allocation, "d" new size keeping the contents, "dnc" new size
// discarding them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/cell_blocks.h"

namespace model_tables {

// One column of a table group: entries 1..size(). Fixed-width names and labels
// are std::string values blank-padded to their width (base::pad_to).
template <class T>
class column {
    static_assert(!std::is_same_v<T, bool>, "logical columns hold table_logical (argument_columns.h), since "
                                            "std::vector<bool> cannot hand out a reference to one entry");

public:
    using value_type = T;

    bool allocated() const { return allocated_; }
    int size() const { return static_cast<int>(values_.size()); }

    // Entry i, 1-based.
    T& operator()(int i) { return values_.at(static_cast<std::size_t>(i - 1)); }
    const T& operator()(int i) const { return values_.at(static_cast<std::size_t>(i - 1)); }

    // All entries, for bulk access (entry i is element i-1).
    std::vector<T>& values() { return values_; }
    const std::vector<T>& values() const { return values_; }

    // n entries of `initial`; false (and nothing changed) when already allocated.
    // Throws std::bad_alloc or std::length_error when the memory is not there.
    // A large column of plain values has its pages asked for on the threads
    // before it is written (see base::populate_on_threads).
    bool allocate(int n, const T& initial = T{}) {
        if (allocated_) return false;
        const std::size_t count = static_cast<std::size_t>(n < 0 ? 0 : n);
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (count * sizeof(T) >= 2 * base::populate_block_bytes) {
                values_.reserve(count);
                base::populate_on_threads(values_.data(), count * sizeof(T));
            }
        }
        values_.assign(count, initial);
        allocated_ = true;
        return true;
    }
    // False when not allocated.
    bool release() {
        if (!allocated_) return false;
        std::vector<T>().swap(values_);
        allocated_ = false;
        return true;
    }

private:
    std::vector<T> values_;
    bool allocated_ = false;
};

// Why the last allocation of a column was refused: the column was already
// allocated, or the memory for `bytes` was not there. The allocators below
// (and memory::try_allocate) record it; the stop reads it.
struct allocation_refusal {
    bool already_allocated = false;
    std::int64_t bytes = 0;
};
allocation_refusal& last_allocation_refusal();

// Stops the run for a column that cannot be allocated or is already
// allocated, as the last refusal says: a column already allocated with the
// caller's message (or one that says so), kind alloc_err_id, status 5014;
// memory that ran out with the message that names the routine's arrays and
// the bytes they needed.
void table_allocation_failed(std::string_view routine, std::string_view errmes);
// The same for any array, memory that ran out naming the array as `what`.
void array_allocation_failed(std::string_view routine, std::string_view what, std::string_view errmes);
// Stops the run for a column that must be released but is not allocated:
// the caller's message, kind dealloc_err_id, status 1.
void table_release_failed(std::string_view routine, std::string_view errmes);
// Stops the run for an action letter the routine does not accept:
// "E-Unexpected ACTION", kind prog_err_id.
void unexpected_action(std::string_view routine);

namespace detail {
template <class T>
bool try_allocate(column<T>& c, int n) {
    if (c.allocated()) {
        last_allocation_refusal() = {true, 0};
        return false;
    }
    try {
        if (c.allocate(n)) {
            // A refusal recorded before this allocation no longer speaks for
            // the next stop.
            last_allocation_refusal() = {};
            return true;
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    last_allocation_refusal() = {false, static_cast<std::int64_t>(n < 0 ? 0 : n) * static_cast<std::int64_t>(sizeof(T))};
    return false;
}
}  // namespace detail

// Allocates every column with n entries, in the order given; the first column
// that fails or is already allocated stops the run. The caller fills the
// entries its group's rules say (and sets its capacity).
template <class... Columns>
void allocate_group(std::string_view routine, std::string_view errmes, int n, Columns&... columns) {
    const bool ok = (detail::try_allocate(columns, n) && ...);
    if (!ok) table_allocation_failed(routine, errmes);
}

// The grow routine of a group in its three-argument form (action, desval,
// minval). capacity is the group's capacity variable and is set to the size
// actually allocated. With "d" the first min(old capacity, new size) entries of
// every column are kept (a smaller size never writes past the new columns);
// entries above them are value-initialised, to be set by the routine that adds
// the entry. When desval cannot be allocated, "d" and "dnc" try minval once more.
template <class... Columns>
void grow_group(std::string_view routine, std::string_view action, int& capacity, int desval, int minval,
                std::string_view errmes, Columns&... columns) {
    const bool keep = action == "d";
    if (!keep && action != "dnc" && action != "p") {
        unexpected_action(routine);
        return;
    }
    const int oldval = capacity;
    // Save the kept entries, release the columns.
    auto saved = std::make_tuple(std::vector<typename std::remove_reference_t<Columns>::value_type>()...);
    if (keep && oldval > 0) saved = std::make_tuple(columns.values()...);
    if (action != "p") {
        const bool released = (columns.release() && ...);
        if (!released) {
            table_release_failed(routine, errmes);
            return;
        }
    }
    // Allocate at the desired size, falling back to the minimum.
    capacity = desval;
    bool ok = (detail::try_allocate(columns, desval) && ...);
    if (!ok && action != "p") {
        (columns.release(), ...);
        capacity = minval;
        ok = (detail::try_allocate(columns, minval) && ...);
    }
    if (!ok) {
        table_allocation_failed(routine, errmes);
        return;
    }
    // Copy the saved entries back.
    if (keep && oldval > 0) {
        std::apply(
            [&](auto&... old) {
                auto copy_back = [&](auto& col, auto& from) {
                    const std::size_t n = std::min(from.size(), col.values().size());
                    std::copy_n(from.begin(), n, col.values().begin());
                };
                (copy_back(columns, old), ...);
            },
            saved);
    }
}

// Releases the columns in order; the first one not allocated stops the run
// (kind dealloc_err_id; the ones before it are released by then).
template <class... Columns>
bool release_group(std::string_view routine, std::string_view errmes, Columns&... columns) {
    if ((columns.release() && ...)) return true;
    table_release_failed(routine, errmes);
    return false;
}

// Stops the run as an allocation failure unless ok; returns ok.
inline bool allocated_or_stop(bool ok, std::string_view routine, std::string_view errmes) {
    if (!ok) table_allocation_failed(routine, errmes);
    return ok;
}

// The grow routine in its two-argument form (action, desval): "d" releases
// every column (one not allocated stops the run) and allocates desval entries;
// any other letter allocates. Contents are never kept and there is no fallback.
template <class... Columns>
void reallocate_group(std::string_view routine, std::string_view action, int& capacity, int desval,
                      std::string_view errmes, Columns&... columns) {
    if (action == "d") {
        const bool released = (columns.release() && ...);
        if (!released) {
            table_release_failed(routine, errmes);
            return;
        }
    }
    capacity = desval;
    allocate_group(routine, errmes, desval, columns...);
}

}  // namespace model_tables
