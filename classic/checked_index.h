// Checked 1-based access to the LHS store, KEEP, IW and the per-column work
// arrays of the classic step solver's pivot routines. An index outside an
// array is a fault of the program: the access throws index_fault, which the
// routine's entry point turns into a stop with its own name, so that nothing
// is ever read or written past an end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace classic {

// An access outside an array; `array` names it for the stop message.
struct index_fault {
    std::string array;
    std::int64_t index;
};

// Element k (1-based) of a caller-owned array.
template <class T>
class checked_array {
public:
    checked_array(std::span<T> s, std::string_view name) : s_(s), name_(name) {}
    T& operator()(std::int64_t k) const {
        if (k < 1 || k > static_cast<std::int64_t>(s_.size())) throw index_fault{std::string(name_), k};
        return s_[static_cast<std::size_t>(k - 1)];
    }
    std::int64_t size() const { return static_cast<std::int64_t>(s_.size()); }

private:
    std::span<T> s_;
    std::string_view name_;
};

template <class C>
checked_array(C&, std::string_view) -> checked_array<typename C::value_type>;

// The stop text of an index fault.
inline std::string index_fault_text(const index_fault& f) {
    return "E-Index " + std::to_string(f.index) + " outside " + f.array;
}

}  // namespace classic
