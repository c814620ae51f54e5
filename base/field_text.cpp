// Text in a fixed-width field (zvptcs2, zvptcs).
#include "base/field_text.h"

#include <algorithm>
#include <cstddef>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace base {

void zvptcs2(std::string_view posch, std::string_view incs, std::string& outcs, std::string_view posellipsis,
             std::string& errmes) {
    BRANTEL_CALLINFO("ZVPTCS2");
    const std::size_t width = outcs.size();
    if (width <= 2) {
        set_errmes(errmes, "E-WIDTH too small");
        error_stop("ZVPTCS2", "E-WIDTH too small", prog_err_id);
        return;
    }
    // The text without trailing blanks, but at least one character.
    std::string text(trim_right(incs));
    if (text.empty()) text.assign(1, ' ');
    const std::size_t n = text.size();
    const std::string_view where = trim_right(posch);
    const std::string_view mark = trim_right(posellipsis);

    // The text fits: place it.
    if (n <= width) {
        std::size_t lead = 0;
        if (where == "l") {
            lead = 0;
        } else if (where == "c") {
            lead = (width - n) / 2;
        } else if (where == "r") {
            lead = width - n;
        } else {
            set_errmes(errmes, "E-Unexpected POSCH");
            error_stop("ZVPTCS2", "E-Unexpected POSCH", prog_err_id);
            return;
        }
        outcs.assign(width, ' ');
        std::copy(text.begin(), text.end(), outcs.begin() + static_cast<std::ptrdiff_t>(lead));
        return;
    }

    // The text is too long: shorten it with "..".
    const std::size_t keep = width - 2;
    const std::string_view whole(text);
    std::string field;
    if (mark == "l") {
        field.append("..").append(whole.substr(n - keep));
    } else if (mark == "r") {
        field.append(whole.substr(0, keep)).append("..");
    } else if (mark == "c") {
        const std::size_t front = (keep + 1) / 2;
        const std::size_t back = keep / 2;
        field.append(whole.substr(0, front)).append("..").append(whole.substr(n - back));
    } else if (mark == "d") {
        const std::size_t dot = whole.find('.');
        if (dot == std::string_view::npos) return;
        const std::size_t after = n - (dot + 1);
        if (after < 3 || after + 3 > width) return;
        field.append(whole.substr(0, width - after - 3)).append("..").append(whole.substr(dot));
    } else {
        return;
    }
    outcs = field;
}

void zvptcs(std::string_view posch, std::string_view incs, std::string& outcs, std::string& errmes) {
    BRANTEL_CALLINFO("ZVPTCS");
    zvptcs2(posch, incs, outcs, "r", errmes);
}

}  // namespace base
