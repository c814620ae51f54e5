// What the grow routines of the compiler's stacks and function stacks share:
// the action check, allocation or growth keeping the entries with a fallback
// size, and fresh entries above the kept ones (blanks for text, zero or blank
// otherwise), so that a stack never holds an entry of the wrong width.
#pragma once

#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "model_tables/table_group.h"

namespace extra_statements::stack_growth {

// The action letter without its trailing blanks, or empty after stopping the
// run with "E-Unexpected ACTION" for a letter other than "p" or "d".
inline std::string_view action_letter(std::string_view routine, std::string_view action) {
    const std::string_view letter = base::trim_right(action);
    if (letter == "p" || letter == "d") return letter;
    model_tables::unexpected_action(routine);
    return {};
}

// The entries an action keeps: the old capacity with "d", none with "p".
inline int kept_entries(std::string_view action, int capacity) {
    return base::trim_right(action) == "d" ? capacity : 0;
}

// Sets the entries above `kept` to `fresh`.
template <class T>
void clear_above(model_tables::column<T>& array, int kept, const T& fresh) {
    for (int i = (kept < 0 ? 0 : kept) + 1; i <= array.size(); ++i) array(i) = fresh;
}
inline void blank_above(model_tables::column<std::string>& array, int kept, int width) {
    clear_above(array, kept, std::string(static_cast<std::size_t>(width), ' '));
}
inline void blank_above(model_tables::column<char>& array, int kept) { clear_above(array, kept, ' '); }

// Allocates ("p") or grows keeping the entries ("d", falling back to minval)
// every array of a group of `capacity` entries; the entries above the kept
// ones are value-initialised (the caller blanks its text arrays).
template <class... Columns>
void grow(std::string_view routine, std::string_view action, int& capacity, int desval, int minval,
          std::string_view errmes, Columns&... columns) {
    const std::string_view letter = action_letter(routine, action);
    if (letter.empty()) return;
    const int kept = kept_entries(letter, capacity);
    model_tables::grow_group(routine, letter, capacity, desval, minval, errmes, columns...);
    (clear_above(columns, kept, typename Columns::value_type{}), ...);
}

}  // namespace extra_statements::stack_growth
