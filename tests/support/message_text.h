// Messages as a reader takes them in, whatever their line breaks. The program
// breaks a long message line at a blank and indents what follows, so where a
// message that holds a path breaks depends on the length of the path (the
// temporary directory a test runs in, for one): a test of such a message
// looks for it in the text with every run of blanks and line ends made one
// blank.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

inline std::string as_one_line(const std::string& text) {
    std::string joined;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank) joined += ' ';
        blank = false;
        joined += c;
    }
    if (blank) joined += ' ';
    return joined;
}

// Whether `text` holds the message `part`, line breaks and indentation
// aside in both.
inline bool has_message(const std::string& text, const std::string& part) {
    return as_one_line(text).find(as_one_line(part)) != std::string::npos;
}

// Where `text` holds the message `part` from `from` on, in the text made one
// line by as_one_line; npos when it does not.
inline std::size_t find_message(const std::string& one_line_text, const std::string& part, std::size_t from = 0) {
    return one_line_text.find(as_one_line(part), from);
}

// The first of `parts` that `text` does not hold after the ones before it,
// line breaks and indentation aside; none when it holds them all in order.
inline std::optional<std::string> first_message_out_of_order(const std::string& text,
                                                             const std::vector<std::string>& parts) {
    const std::string joined = as_one_line(text);
    std::size_t at = 0;
    for (const std::string& part : parts) {
        const std::size_t found = find_message(joined, part, at);
        if (found == std::string::npos) return part;
        at = found + as_one_line(part).size();
    }
    return std::nullopt;
}

}  // namespace test_support
