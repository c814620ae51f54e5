// Tables that a threaded loop fills in full right after they are sized.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace model::brantel {

// An allocator that leaves an element made without a value as default
// initialisation leaves it: for an element with no constructor of its own,
// its bytes are not written. A table sized with it is not zeroed on the
// calling thread first, so each thread of the fill is the first to touch the
// pages of its own block. Only for tables whose every element the fill
// writes before anything reads it.
template <class T>
struct uninitialised_allocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = uninitialised_allocator<U>;
    };
    uninitialised_allocator() = default;
    template <class U>
    uninitialised_allocator(const uninitialised_allocator<U>&) noexcept {}

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A table of T whose resize leaves new elements to the fill.
template <class T>
using overwritten_table = std::vector<T, uninitialised_allocator<T>>;

}  // namespace model::brantel
