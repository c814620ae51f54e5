// What the work-array modules share: a one-based, column-major array of one to
// three dimensions whose extents are 8-byte counts, and allocation that returns
// a status instead of failing, so that every allocator can report a failure
// through error_stop. One-dimensional arrays with 4-byte extents are the model
// tables' columns (model_tables::column) and go through the tables' own
// allocate_group; this header serves the arrays that those cannot hold: arrays
// of several dimensions, arrays with 8-byte extents, and the stores that grow
// keeping their contents and fall back to a smaller size.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/cell_blocks.h"
#include "base/termination.h"
#include "model_tables/table_group.h"

namespace memory {

using model_tables::column;

// Bytes that the next allocations may take at most, for tests that must see an
// allocation fail; unset (the default) means as much as the system gives.
void set_allocation_ceiling(std::optional<std::int64_t> bytes);
std::optional<std::int64_t> allocation_ceiling();

// The bytes of memory that the system can still give the process (the
// available physical memory and the free swap), as the program asks the
// operating system through the query it registers at start-up; nothing when
// no query is registered or the system does not say. A store larger than
// this is refused before it is filled: filling it would take the machine's
// memory until the system ends the process.
void set_free_memory_query(std::function<std::optional<std::int64_t>()> query);
std::optional<std::int64_t> free_memory();

// Whether `count` elements of `element_size` bytes may be asked for: the count
// is not negative (a negative extent has already been taken as 0), the byte
// count does not overflow a signed 8-byte integer, the vector can address it
// and it is within the ceiling.
bool may_allocate(std::int64_t count, std::size_t element_size);

// Elements written between two looks for a pending SIGINT or SIGTERM when a
// large array is filled: the first write of each page of a store of several
// gigabytes can take minutes, and a signal must end the run during it. A
// look every 4M elements costs nothing against the writes themselves.
inline constexpr std::int64_t fill_chunk = std::int64_t{1} << 22;

// Makes v, whose capacity is already at least n, hold n copies of `value`,
// in chunks with an interruption check after each, so that an interrupt
// ends the run (through base::stop_if_interrupted) while memory is being
// taken. The values are those of v.assign(n, value).
// Each chunk's pages are asked for on the threads before it is written (see
// base::populate_on_threads).
template <class T>
void assign_in_chunks(std::vector<T>& v, std::int64_t n, const T& value) {
    v.clear();
    for (std::int64_t done = 0; done < n;) {
        const std::int64_t next = done + std::min(fill_chunk, n - done);
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (static_cast<std::size_t>(next) <= v.capacity()) {
                base::populate_on_threads(v.data() + done, static_cast<std::size_t>(next - done) * sizeof(T));
            }
        }
        v.resize(static_cast<std::size_t>(next), value);
        done = next;
        if (done < n) base::stop_if_interrupted();
    }
}

// Sets every element of v to `value`, in chunks with an interruption check
// after each (as assign_in_chunks).
template <class T>
void fill_in_chunks(std::vector<T>& v, const T& value) {
    const auto n = static_cast<std::int64_t>(v.size());
    for (std::int64_t from = 0; from < n;) {
        const std::int64_t to = from + std::min(fill_chunk, n - from);
        std::fill(v.begin() + from, v.begin() + to, value);
        from = to;
        if (from < n) base::stop_if_interrupted();
    }
}

// The product of extents in 8-byte arithmetic, each negative extent taken as 0;
// nullopt when the product overflows.
template <std::size_t Rank>
std::optional<std::int64_t> element_count(const std::array<std::int64_t, Rank>& extents) {
    std::int64_t n = 1;
    for (std::int64_t e : extents) {
        const std::int64_t k = e < 0 ? 0 : e;
        if (k != 0 && n > std::numeric_limits<std::int64_t>::max() / k) return std::nullopt;
        n *= k;
    }
    return n;
}

// A one-based array of Rank dimensions, column-major: element (i, j, k) is at
// offset (i-1) + e1*((j-1) + e2*(k-1)). Subscripts outside the extents throw
// std::out_of_range.
template <class T, std::size_t Rank>
class work_array {
    static_assert(Rank >= 1 && Rank <= 3);

public:
    using value_type = T;

    bool allocated() const { return allocated_; }
    std::int64_t extent(std::size_t dim) const { return extents_.at(dim - 1); }
    std::int64_t size() const { return static_cast<std::int64_t>(values_.size()); }

    template <class... Subscripts>
        requires(sizeof...(Subscripts) == Rank)
    T& operator()(Subscripts... subscripts) {
        return values_[offset({static_cast<std::int64_t>(subscripts)...})];
    }
    template <class... Subscripts>
        requires(sizeof...(Subscripts) == Rank)
    const T& operator()(Subscripts... subscripts) const {
        return values_[offset({static_cast<std::int64_t>(subscripts)...})];
    }

    std::vector<T>& values() { return values_; }
    const std::vector<T>& values() const { return values_; }

    // Allocates with the given extents (negative ones count as 0), every element
    // `initial`. False, and nothing changed, when already allocated, when the
    // element count overflows or the memory is not there.
    bool allocate(const std::array<std::int64_t, Rank>& extents, const T& initial = T{}) {
        // Why a refusal happened, for the stop that reports it.
        auto& refusal = model_tables::last_allocation_refusal();
        if (allocated_) {
            refusal = {true, 0};
            return false;
        }
        const auto n = element_count(extents);
        const auto size = static_cast<std::int64_t>(sizeof(T));
        refusal = {false, !n || *n > std::numeric_limits<std::int64_t>::max() / size ? INT64_MAX : *n * size};
        if (!n || !may_allocate(*n, sizeof(T))) return false;
        try {
            values_.reserve(static_cast<std::size_t>(*n));
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        refusal = {};
        assign_in_chunks(values_, *n, initial);
        for (std::size_t d = 0; d < Rank; ++d) extents_[d] = extents[d] < 0 ? 0 : extents[d];
        allocated_ = true;
        return true;
    }
    // False when not allocated.
    bool release() {
        if (!allocated_) return false;
        std::vector<T>().swap(values_);
        extents_.fill(0);
        allocated_ = false;
        return true;
    }

private:
    std::size_t offset(const std::array<std::int64_t, Rank>& subscripts) const {
        std::int64_t at = 0;
        std::int64_t stride = 1;
        for (std::size_t d = 0; d < Rank; ++d) {
            if (subscripts[d] < 1 || subscripts[d] > extents_[d]) throw std::out_of_range("work_array subscript");
            at += (subscripts[d] - 1) * stride;
            stride *= extents_[d];
        }
        return static_cast<std::size_t>(at);
    }

    std::vector<T> values_;
    std::array<std::int64_t, Rank> extents_{};
    bool allocated_ = false;
};

// Allocates a table column with n entries of `initial` under the ceiling;
// false when it is already allocated, n does not fit a 4-byte extent, or the
// memory is not there.
template <class T>
bool try_allocate(model_tables::column<T>& c, std::int64_t n, const T& initial = T{}) {
    if (c.allocated()) {
        model_tables::last_allocation_refusal() = {true, 0};
        return false;
    }
    const std::int64_t k = n < 0 ? 0 : n;
    const std::int64_t bytes =
        k > std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(sizeof(T)) ? INT64_MAX
                                                                                             : k * static_cast<std::int64_t>(sizeof(T));
    model_tables::last_allocation_refusal() = {false, bytes};
    if (k > std::numeric_limits<std::int32_t>::max() || !may_allocate(k, sizeof(T))) return false;
    try {
        if (c.allocate(static_cast<int>(k), initial)) {
            model_tables::last_allocation_refusal() = {};
            return true;
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return false;
}

// Whether the first character of an action letter is `letter` (the work-array
// routines compare only that character).
inline bool action_is(std::string_view action, char letter) { return !action.empty() && action.front() == letter; }

}  // namespace memory
