// Test helper for the message tests: a small manual-reference table, loaded
// through the same hook that start-up gives the real one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/manref_lookup.h"

namespace messages_fixture {

struct row {
    std::string_view id, sectionno, text;
};

inline const std::vector<row>& small_table() {
    static const std::vector<row> rows = {
        {"diz3.7.5", "7.5", "Short text"},
        {"diz9.7.4", "7.4", "Arithmetic problems"},
        {"diz2.14", "14", "Conditionals"},
        {"longword", "3.2", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
        {"longtitle", "7.7.1", "Reading data from Header Array files into the coefficients of a model"},
    };
    return rows;
}

inline void fill(std::span<char> column, int width, std::string_view row::*field) {
    const auto& rows = small_table();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        char* f = column.data() + r * static_cast<std::size_t>(width);
        std::fill(f, f + width, ' ');
        const std::string_view v = rows[r].*field;
        std::copy_n(v.begin(), std::min<std::size_t>(v.size(), static_cast<std::size_t>(width)), f);
    }
}

inline void register_small_table(std::int32_t date = 20240105) {
    base::reset_manref();
    base::manual_table_loader l;
    l.getnhelpid = [](std::int32_t& n) { n = static_cast<std::int32_t>(small_table().size()); };
    l.gethelpdate = [date](std::int32_t& d) { d = date; };
    l.setmanref_id = [](std::span<char> c, std::int32_t) { fill(c, base::manref_id_len, &row::id); };
    l.setmanref_sectionno = [](std::span<char> c, std::int32_t) {
        fill(c, base::manref_sectionno_len, &row::sectionno);
    };
    l.setmanref_text = [](std::span<char> c, std::int32_t) { fill(c, base::manref_text_len, &row::text); };
    base::set_manual_table_loader(l);
}

inline void unregister_table() {
    base::reset_manref();
    base::set_manual_table_loader({});
}

}  // namespace messages_fixture
