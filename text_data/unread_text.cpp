// What a text data file holds after the last array read from it: the readers
// take the arrays of a file in order and never look past the last one they
// need, so a line of data beyond it (an array the run does not read, or
// text that is no array at all) would otherwise pass without a word.
#include <algorithm>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "input/terminal_lines.h"
#include "text_data/text_data.h"
#include "text_data/text_lines.h"

namespace text_data {

std::optional<std::string> text_after_last_read(int unit) {
    std::string raw;
    std::string text;
    while (files::read_line(unit, raw) == files::io_ok) {
        std::replace(raw.begin(), raw.end(), '\t', ' ');
        input::strip_comment(raw, text);
        if (text.find_first_not_of(' ') != std::string::npos) return std::string(base::trim_right(raw));
    }
    return std::nullopt;
}

void warn_of_unread_text(std::string_view file_kind, std::string_view file_name, std::string_view line,
                         std::string_view what_is_read) {
    using detail::nl;
    base::say(std::string(nl) + " %%WARNING. The " + std::string(file_kind) + " \"" + std::string(file_name) +
              "\"" + std::string(nl) + "  holds more after " + std::string(what_is_read) + ", from the line" +
              std::string(nl) + "  " + std::string(line.substr(0, 200)) + std::string(nl) +
              "  The run does not read it." + std::string(nl));
    base::zvwrn("in", 1, "input");
}

}  // namespace text_data
