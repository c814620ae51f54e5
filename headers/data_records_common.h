// Helpers shared by the data-record writers and readers (internal).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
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

// Stores file values into a memory array through its walk; conversion to an
// integer array refuses values outside its range.
template <class M, class F>
inline M convert_value(F v, std::string_view caller) {
    if constexpr (std::is_integral_v<M> && std::is_floating_point_v<F>) {
        if (!(v >= static_cast<F>(std::numeric_limits<M>::min()) && v <= static_cast<F>(std::numeric_limits<M>::max()))) {
            report_damaged_file(caller, 0, "E-Value does not fit the integer array");
        }
    }
    return static_cast<M>(v);
}

// Names of the type letters in messages.
inline std::string type_name(char t) {
    switch (t) {
        case 'c': return "Character";
        case 'd': return "8byte Real";
        case 'i': return "4byte Integer";
        case 'l': return "Logical";
        case 'q': return "8byte Integer";
        case 'r': return "4byte Real";
        case 's': return "String";
        default: return std::string(1, t);
    }
}

[[noreturn]] inline void cannot_read(std::string_view caller, char file_type, char mem_type) {
    base::error_stop(caller, "   Can not read " + type_name(file_type) + " into " + type_name(mem_type),
                     base::user_err_id);
    throw base::RunEnd{1, "Can not read"};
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
