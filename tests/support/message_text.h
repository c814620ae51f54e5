// Messages as a reader takes them in, whatever their line breaks. The program
// breaks a long message line at a blank and indents what follows, so where a
// message that holds a path breaks depends on the length of the path (the
// temporary directory a test runs in, for one): a test of such a message
// looks for it in the text with every run of blanks and line ends made one
// blank.
#pragma once

#include <string>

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

}  // namespace test_support
