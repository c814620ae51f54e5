// Read-only access to the Brantel model's coefficient arrays for the
// submatrix routines of its equation groups. coef(csno) (a real coefficient)
// and coef_int(csno) (an integer one) give a view of the coefficient's current
// values in the model's own storage, nothing copied: element (i1, i2, ...)
// with 1-based indices, column-major (first index fastest), over the sizes
// that the coefficient's argument sets have when the view is made.
//
// A view is checked when it is made (the array holds as many values as the
// product of its sets' sizes) and at every access (as many indices as the
// coefficient has arguments, each within its set): a failure is a program
// error, never an access outside the array. A coefficient without arguments
// is read as c(). mapping() checks the values of an integer mapping once.
//
// Make the view inside the routine that reads it: an array does not move
// while a routine runs, but may between routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/termination.h"

namespace model::brantel {

namespace detail {

// The checks of a view, out of line: the stops that end the run.
[[noreturn]] void index_out_of_range(std::int32_t csno, int k, std::int64_t index, std::int64_t extent);
[[noreturn]] void wrong_index_count(std::int32_t csno, int given, int rank);

}  // namespace detail

template <class T>
class coefficient_view {
public:
    coefficient_view(std::int32_t csno, std::span<const T> values, int rank, const std::array<std::int64_t, 7>& extents)
        : csno_(csno), values_(values), rank_(rank), extents_(extents) {}

    std::int32_t number() const { return csno_; }
    int rank() const { return rank_; }
    // Size of argument k's set (1-based); 1 beyond the rank.
    std::int64_t extent(int k) const { return k >= 1 && k <= rank_ ? extents_[static_cast<std::size_t>(k - 1)] : 1; }
    // The values in storage order.
    std::span<const T> values() const { return values_; }

    template <class... Indices>
    [[gnu::always_inline]] T operator()(Indices... indices) const {
        constexpr int n = static_cast<int>(sizeof...(Indices));
        if (n != rank_) detail::wrong_index_count(csno_, n, rank_);
        if constexpr (n == 0) {
            return values_[0];
        } else {
            const std::array<std::int64_t, n> sub{static_cast<std::int64_t>(indices)...};
            std::int64_t offset = 0;
            std::int64_t multiplier = 1;
            for (int k = 0; k < n; ++k) {
                const std::int64_t e = extents_[static_cast<std::size_t>(k)];
                const std::int64_t i = sub[static_cast<std::size_t>(k)];
                if (i < 1 || i > e) detail::index_out_of_range(csno_, k + 1, i, e);
                offset += (i - 1) * multiplier;
                multiplier *= e;
            }
            return values_[static_cast<std::size_t>(offset)];
        }
    }

private:
    std::int32_t csno_;
    std::span<const T> values_;
    int rank_;
    std::array<std::int64_t, 7> extents_;
};

// The current values of real coefficient csno.
coefficient_view<float> coef(std::int32_t csno);
// The values of integer coefficient csno.
coefficient_view<std::int32_t> coef_int(std::int32_t csno);
// Integer coefficient csno read as a mapping into set `codomain`: every value
// is checked, once, to be a position of that set (an error of kind
// `error_kind`, a program error unless given, naming the mapping otherwise),
// so that a value read from the view may index an array over the set.
coefficient_view<std::int32_t> mapping(std::int32_t csno, std::int32_t codomain, int error_kind = base::prog_err_id);

}  // namespace model::brantel
