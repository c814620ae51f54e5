// zvreps: replaces a key in angle brackets (such as "<cmf>") inside a file name
// by a given text. The readers of file-name statements use it with the key
// "cmf" and the Command file's root name, allowed only when that root exists
// (the Command file's name ends in ".cmf").

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/words.h"
#include "input/command_file.h"
#include "input/messages.h"

namespace input {

void zvreps(std::string_view repkey, bool repok, std::string_view repstr, std::string& string,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVREPS");
    constexpr int maxnew = 1024;
    const std::size_t declared = string.size();

    // Enclosing double quotes go first. Quotes around nothing but blanks
    // leave no name: refused, so that no file is made under the name '""'.
    const std::string_view used = base::trim_right(string);
    if (!used.empty() && used.front() == '"') {
        if (used.size() >= 2 && used.back() == '"' && used.find_first_not_of(' ', 1) == used.size() - 1) {
            detail::say(std::string(detail::nl) + " %% The file name " + std::string(used) +
                        " is blank once its quotes are removed." + std::string(detail::nl) +
                        " Please put the file's name between the quotes and rerun this.");
            detail::stop("ZVREPS", errmes, "E-Blank file name", base::user_err_id);
            return;
        }
        base::zvomq(string, errmes);
    }
    if (string.find('<') == std::string::npos) {
        return;
    }

    const std::string key(base::trim_right(repkey));
    const std::string_view text(string);
    const std::size_t last = base::len_trim(text);
    std::string replacement(base::trim_right(repstr));
    if (replacement.empty()) {
        replacement.assign(1, ' ');
    }
    std::string result;
    std::size_t i = 0;
    while (i < last) {
        const bool occurrence = text[i] == '<' && i + key.size() + 1 < text.size() &&
                                base::equal_ignore_case(text.substr(i + 1, key.size()), key) &&
                                text[i + 1 + key.size()] == '>';
        if (occurrence) {
            if (!repok) {
                if (base::equal_ignore_case(key, "cmf")) {
                    detail::say(std::string(detail::nl) + " %% You are not allowed to use \"<cmf>\" as a replacement string in your" +
                                std::string(detail::nl) + "  Command file since its name does not end with \".cmf\"" +
                                std::string(detail::nl));
                    detail::stop("ZVREPS", errmes, "E-<cmf> replacement not allowed here", base::user_err_id);
                } else {
                    detail::stop("ZVREPS", errmes, "E-REPOK is false", base::user_err_id);
                }
                return;
            }
            base::incpar(static_cast<int>(result.size() + replacement.size()), maxnew, "SIZE OF NEWSTR IN ZVREPS",
                         errmes);
            result += replacement;
            i += key.size() + 2;
        } else {
            base::incpar(static_cast<int>(result.size() + 1), maxnew, "SIZE OF NEWSTR IN ZVREPS", errmes);
            result += text[i];
            ++i;
        }
    }
    // The result keeps the text's length when it fits in it; a longer result is
    // kept whole rather than cut.
    if (result.size() < declared) {
        result.resize(declared, ' ');
    }
    string = result;
}

}  // namespace input
