// Fresh entries of text and letter columns. Allocation and growth leave new
// entries value-initialised: empty strings and NUL letters. Text entries get
// their declared width in blanks and letter entries a blank, so that stores
// which keep a field's length (base::assign_fixed) and comparisons of fixed
// fields see the declared width. Entries already stored keep their value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/fixed_text.h"
#include "model_tables/table_group.h"

namespace model_tables {

inline void blank_texts(column<std::string>& c, std::size_t width) {
    for (std::string& s : c.values()) {
        if (s.size() != width) s = base::pad_to(s, width);
    }
}

inline void blank_letters(column<char>& c) {
    std::replace(c.values().begin(), c.values().end(), '\0', ' ');
}

}  // namespace model_tables
