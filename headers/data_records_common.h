// Helpers shared by the data-record writers and readers (internal).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/termination.h"
#include "headers/data_container.h"
#include "headers/read_write_error_handler.h"

namespace headers::detail {

[[noreturn]] inline void prog_stop(std::string_view caller, std::string_view message) {
    base::error_stop(caller, message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

// The strings of a character container, in walk order: memory c gives its
// c_len-character strings; memory s its values cut to len_out.
inline std::vector<std::string> container_strings(const data_container& dat, std::int32_t len_out) {
    std::vector<std::string> out;
    indexer& ix = *dat.index;
    if (dat.thisdata == 'c') {
        auto chars = dat.view<char>();
        const std::int64_t clen = ix.ndim > 0 ? ix.inds[0].dim_size : 0;
        std::string cur;
        if (clen == 0) {
            // No characters to walk: the strings are all empty.
            std::int64_t n = 1;
            for (int k = 1; k < ix.ndim; ++k) n *= ix.inds[static_cast<std::size_t>(k)].dim_size;
            out.assign(static_cast<std::size_t>(n), std::string());
            return out;
        }
        walk_elements(ix, [&](std::int64_t off) {
            cur += chars[static_cast<std::size_t>(off - 1)];
            if (static_cast<std::int64_t>(cur.size()) == clen) {
                out.push_back(std::move(cur));
                cur.clear();
            }
        });
    } else if (dat.thisdata == 's') {
        auto strs = dat.view<base::str>();
        walk_elements(ix, [&](std::int64_t off) {
            std::string s = strs[static_cast<std::size_t>(off - 1)].chars();
            if (static_cast<std::int64_t>(s.size()) > len_out) s.resize(static_cast<std::size_t>(std::max(0, len_out)));
            out.push_back(std::move(s));
        });
    }
    return out;
}

// The numeric values of a container in walk order, converted to T; false
// when the memory type is not numeric.
template <class T>
bool container_values(const data_container& dat, std::vector<T>& out) {
    indexer& ix = *dat.index;
    out.clear();
    out.reserve(static_cast<std::size_t>(ix.nitertot));
    const auto take = [&](auto span) {
        walk_elements(ix, [&](std::int64_t off) { out.push_back(static_cast<T>(span[static_cast<std::size_t>(off - 1)])); });
    };
    switch (dat.thisdata) {
        case 'r': take(dat.view<float>()); return true;
        case 'd': take(dat.view<double>()); return true;
        case 'i': take(dat.view<std::int32_t>()); return true;
        default: return false;
    }
}

// The elements of `all` that a walk visits, when it visits them as one
// unbroken run in memory order: then they are the walk's elements in walk
// order, in place. Empty when the walk has breaks (or visits nothing).
template <class T>
std::span<T> walk_as_one_run(indexer& ix, std::span<T> all) {
    std::int64_t first = 0;
    std::int64_t count = 0;
    int runs = 0;
    walk_runs(ix, [&](std::int64_t off, std::int64_t n) {
        if (runs++ == 0) first = off;
        count += n;
    });
    if (runs != 1 || count != ix.nitertot || first < 1 || first - 1 + count > static_cast<std::int64_t>(all.size())) {
        return {};
    }
    return all.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
}

// The real values of a container whose walk is one unbroken run over 4-byte
// reals, in place; empty when the walk has breaks or the memory holds
// another type (container_values then copies them).
inline std::span<const float> contiguous_reals(const data_container& dat) {
    if (dat.thisdata != 'r') return {};
    return walk_as_one_run(*dat.index, dat.view<float>());
}

// How a real value on file becomes a 4-byte integer in memory.
enum class int_rule {
    round_half_away,  // to the nearest integer, halves away from zero
    truncate,         // toward zero
};

// The conversion on store of one value of file type F into memory type M.
// A real into an integer is rounded (or truncated, as the reader's rule
// says); an 8-byte real is first narrowed to the nearest 4-byte real, so
// 2.4999999999 becomes 2.5 and then 3. Reals narrow or widen to the nearest
// value; integers convert to the nearest real. No 4-byte integer holds a real
// whose integer form lies outside its range, or one that is not a number:
// such a value is refused with a report naming the file and the header,
// never stored as an arbitrary integer.
template <class M, class F>
inline M convert_value(F v, std::string_view caller, int_rule rule = int_rule::round_half_away) {
    if constexpr (std::is_integral_v<M> && std::is_floating_point_v<F>) {
        static_assert(std::is_same_v<M, std::int32_t>, "reals are read only into 4-byte integers");
        const auto refuse = [&] { report_damaged_file(caller, 0, "E-Value does not fit the integer array"); };
        float f = 0.0f;
        if constexpr (std::is_same_v<F, double>) {
            // Far outside the integer range (or not a number): refused before
            // the narrowing, which is defined only within the range of floats.
            if (!(std::fabs(v) < 1.0e10)) refuse();
            f = static_cast<float>(v);
        } else {
            f = v;
        }
        const double whole = rule == int_rule::round_half_away ? std::round(static_cast<double>(f))
                                                               : std::trunc(static_cast<double>(f));
        if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) refuse();
        return static_cast<M>(whole);
    } else {
        return static_cast<M>(v);
    }
}

// Follows a walk by rank: the element of rank r (1-based, in walk order).
struct rank_cursor {
    indexer& ix;
    std::int64_t rank = 1;
    std::int64_t step_size = 1;  // elements per item (characters per string for memory c)
    std::int64_t offset_of(std::int64_t r) {
        while (rank < r) {
            for (std::int64_t k = 0; k < step_size; ++k) ix.step(1);
            ++rank;
        }
        return ix.offset;
    }
};

}  // namespace headers::detail
