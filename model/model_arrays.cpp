// Allocation, filling and pointing of the model's arrays.
#include "model/model_arrays.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace model {

namespace {

// Product of the first `rank` extents, each negative one taken as 0; false
// when the element count times `element_bytes` overflows a signed 8-byte
// integer.
bool element_count(int rank, const extents_t& extents, std::size_t element_bytes, std::int64_t& count) {
    // Starting from 1 makes the empty product neutral: extents 3 and 4 give 12, and a single zero
    // extent gives 0.
    count = 1;
    for (int k = 0; k < rank; ++k) {
        const std::int64_t e = std::max<std::int64_t>(extents[static_cast<std::size_t>(k)], 0);
        if (__builtin_mul_overflow(count, e, &count)) return false;
    }
    std::int64_t bytes = 0;
    // Only the overflow verdict matters here; the byte total itself is dropped. With 4-byte
    // elements a count of 2^61 comes to 2^63 bytes and is refused.
    return !__builtin_mul_overflow(count, static_cast<std::int64_t>(element_bytes), &bytes);
}

// The pointer's own rank R decides how many of the seven stored extents are passed on; the rest
// are left out.
template <int R, class T>
void associate(base::array_pointer<T, R>& p, T* data, const extents_t& extents) {
    std::array<std::int64_t, R> e{};
    std::copy_n(extents.begin(), R, e.begin());
    p.associate(data, e);
}

}  // namespace

std::int64_t model_array::size() const {
    if (!allocated_) return 0;
    return type_ == element_type::real ? static_cast<std::int64_t>(reals_.size())
                                       : static_cast<std::int64_t>(integers_.size());
}

// Each check and the buffer request come before the first member is changed, so a false return
// leaves the array as it was.
bool model_array::allocate(element_type type, int rank, const extents_t& extents) {
    if (allocated_ || rank < 1 || rank > max_rank) return false;
    std::int64_t count = 0;
    const std::size_t bytes = type == element_type::real ? sizeof(float) : sizeof(std::int32_t);
    if (!element_count(rank, extents, bytes, count)) return false;
    if (static_cast<std::uint64_t>(count) > std::numeric_limits<std::size_t>::max() / bytes) return false;
    // Just one of the two buffers is filled; the other stays empty, which is why size() has to ask
    // type_ which one to count.
    const bool ok = type == element_type::real ? reals_.allocate(count) : integers_.allocate(count);
    if (!ok) return false;
    untouched_ = true;
    type_ = type;
    rank_ = rank;
    // Extents past the rank become 1. Those within it are cut at 0 just as in element_count, so
    // their product equals the buffer's size: 3 and -2 are stored as 3 and 0, with size 0.
    extents_.fill(1);
    for (int k = 0; k < rank; ++k) {
        extents_[static_cast<std::size_t>(k)] = std::max<std::int64_t>(extents[static_cast<std::size_t>(k)], 0);
    }
    allocated_ = true;
    return true;
}

// Puts the array back to rank 1 with zero extents, ready for another allocate with a different
// type or rank. Pointers associated earlier dangle from here on.
void model_array::release() {
    reals_.release();
    integers_.release();
    untouched_ = false;
    extents_.fill(0);
    rank_ = 1;
    allocated_ = false;
}

void model_array::fill(float value) {
    // A negative zero is not the fresh block's bit pattern.
    if (untouched_ && std::bit_cast<std::uint32_t>(value) == 0) return;
    const std::span<float> v = reals_.span();
    std::fill(v.begin(), v.end(), value);
    // From now on a fill with zero must really write, since the block may hold other values.
    untouched_ = false;
}

void model_array::fill(std::int32_t value) {
    if (untouched_ && value == 0) return;
    const std::span<std::int32_t> v = integers_.span();
    std::fill(v.begin(), v.end(), value);
    untouched_ = false;
}

void model_array::point(base::tpcsvcrpointers& cvrp) {
    // The caller can write through the pointer without this class noticing, so a later zero fill
    // may no longer be skipped.
    untouched_ = false;
    float* data = reals_.data();
    switch (rank_) {
    case 1: associate(cvrp.prvalues1, data, extents_); break;
    case 2: associate(cvrp.prvalues2, data, extents_); break;
    case 3: associate(cvrp.prvalues3, data, extents_); break;
    case 4: associate(cvrp.prvalues4, data, extents_); break;
    case 5: associate(cvrp.prvalues5, data, extents_); break;
    case 6: associate(cvrp.prvalues6, data, extents_); break;
    // Rank 7 is the only one left, because allocate refuses anything outside 1 to 7.
    default: associate(cvrp.prvalues7, data, extents_); break;
    }
}

void model_array::point(base::tpcsvcipointers& cvip) {
    untouched_ = false;
    std::int32_t* data = integers_.data();
    switch (rank_) {
    case 1: associate(cvip.pivalues1, data, extents_); break;
    case 2: associate(cvip.pivalues2, data, extents_); break;
    case 3: associate(cvip.pivalues3, data, extents_); break;
    case 4: associate(cvip.pivalues4, data, extents_); break;
    case 5: associate(cvip.pivalues5, data, extents_); break;
    case 6: associate(cvip.pivalues6, data, extents_); break;
    default: associate(cvip.pivalues7, data, extents_); break;
    }
}

std::string array_name(char letter, int number) {
    char digits[16];
    // Five digits is a minimum width: 69 gives 00069, while 123456 keeps all six digits.
    std::snprintf(digits, sizeof digits, "%05d", number);
    return std::string(1, letter).append(digits);
}

std::string array_family::name(int number) const { return array_name(letter_, number); }

model_array& array_family::at(int number) {
    if (number < 1) throw std::out_of_range("model array number");
    // Growth may move the model_array objects, so a reference returned earlier by at() must not be
    // kept across a call with a larger number. The new entries start out unallocated.
    if (static_cast<std::size_t>(number) > arrays_.size()) arrays_.resize(static_cast<std::size_t>(number));
    return arrays_[static_cast<std::size_t>(number - 1)];
}

// Unlike at(), this never grows the family, and a number out of range simply gives false.
bool array_family::allocated(int number) const {
    return number >= 1 && static_cast<std::size_t>(number) <= arrays_.size() &&
           arrays_[static_cast<std::size_t>(number - 1)].allocated();
}

void array_family::release_all() {
    for (model_array& a : arrays_) a.release();
}

}  // namespace model
