// What the routines of the folder share about lines of text data files: the
// new-line escape of message texts and the number of characters a line may
// use before its comment.
#pragma once

#include <string_view>

namespace text_data::detail {

// The new-line escape of message texts (two backslashes and "n").
inline constexpr std::string_view nl = "\\\\n";

// Characters of a line that may be used; beyond them only a comment.
inline constexpr int max_line_chars = 500;

}  // namespace text_data::detail
