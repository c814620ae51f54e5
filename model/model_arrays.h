// The arrays of a generated model: one array per number in each of three
// families, the coefficient arrays (c00001, c00002, ...), the updated-value
// arrays of the updated coefficients (u00003, ...) and the variable arrays
// (v00037, ...). An array holds 4-byte reals or, for an integer coefficient,
// 4-byte integers; its rank and extents are fixed when it is allocated from
// the argument-set sizes of that moment, every lower bound is 1 and storage is
// column-major (first index fastest). A library pointer refers to the storage
// in place: nothing is copied.
//
// The 8-byte twins of the double-precision modes are not kept: this model's
// procedures work on the 4-byte arrays only and never allocate a twin.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/kybas1.h"

namespace model {

inline constexpr int max_rank = 7;
using extents_t = std::array<std::int64_t, max_rank>;

enum class element_type { real, integer };

// Storage of n elements of T that reads as zero when it is made. It is taken
// with calloc, which hands a large block over as fresh pages that the system
// maps as zeros on first touch: no page is written or even faulted in before
// the model uses it. Always holds a block, even for no elements, so that a
// pointer to an empty array still refers to storage.
template <class T>
class zeroed_buffer {
public:
    zeroed_buffer() = default;
    // False, and nothing changed, when the memory is not there.
    bool allocate(std::int64_t n) {
        const auto count = static_cast<std::size_t>(n > 0 ? n : 1);
        void* p = std::calloc(count, sizeof(T));
        if (p == nullptr) return false;
        data_.reset(static_cast<T*>(p));
        size_ = static_cast<std::size_t>(n > 0 ? n : 0);
        return true;
    }
    void release() {
        data_.reset();
        size_ = 0;
    }
    std::span<T> span() const { return {data_.get(), size_}; }
    T* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    struct freer {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, freer> data_;
    std::size_t size_ = 0;
};

class model_array {
public:
    bool allocated() const { return allocated_; }
    element_type type() const { return type_; }
    int rank() const { return rank_; }
    // Extent of dimension k (1-based); 1 beyond the rank.
    std::int64_t extent(int k) const { return k >= 1 && k <= rank_ ? extents_[static_cast<std::size_t>(k - 1)] : 1; }
    std::int64_t size() const;

    // The values in storage order (empty unless allocated with that type).
    std::span<float> reals() {
        untouched_ = false;
        return reals_.span();
    }
    std::span<std::int32_t> integers() {
        untouched_ = false;
        return integers_.span();
    }

    // Allocates `rank` (1 to 7) dimensions with the given extents (negative
    // ones count as 0). False, and nothing changed, when the array is already
    // allocated, its byte count does not fit a signed 8-byte integer, or the
    // memory is not there. A fresh array reads as zero.
    bool allocate(element_type type, int rank, const extents_t& extents);
    // Frees the array; nothing happens when it is not allocated.
    void release();

    // Sets every element to the value. Zeros over an array that nothing can
    // have written since it was allocated are already there and are not
    // written again, so the pages the model never uses stay untouched.
    void fill(float value);
    void fill(std::int32_t value);

    // Makes the member of the array's rank refer to the whole array with its
    // bounds; the record must be the one of the array's type.
    void point(base::tpcsvcrpointers& cvrp);
    void point(base::tpcsvcipointers& cvip);

private:
    zeroed_buffer<float> reals_;
    zeroed_buffer<std::int32_t> integers_;
    // No view of the storage has been handed out since the allocation: it
    // still holds the zeros it was made with.
    bool untouched_ = false;
    element_type type_ = element_type::real;
    int rank_ = 1;
    extents_t extents_{};
    bool allocated_ = false;
};

// One family of arrays, indexed by number from 1; the name of array n is the
// family's letter followed by n in five digits with leading zeros.
class array_family {
public:
    explicit array_family(char letter) : letter_(letter) {}

    char letter() const { return letter_; }
    std::string name(int number) const;

    // Array `number` (1 or more); the family grows to hold it. Arrays keep
    // their storage when the family grows, so pointers stay valid.
    model_array& at(int number);
    // Whether array `number` exists and is allocated.
    bool allocated(int number) const;
    // Frees every array of the family, in increasing number.
    void release_all();

private:
    char letter_;
    std::vector<model_array> arrays_;
};

// Name of array `number` of a family: "c00069", "v00037".
std::string array_name(char letter, int number);

}  // namespace model
