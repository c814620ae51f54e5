// One string of a character array as one line of a text file, followed by a
// comment that names the string's element.
#include <algorithm>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/positions.h"
#include "text_data/text_data.h"
#include "text_data/writer_parts.h"

namespace text_data {

void wronestring(int actun, std::int64_t thisstringnumber, std::span<const char> stringchararray,
                 std::int32_t charstpos, std::int32_t lenstringsinmemory, std::int32_t lenstringstoreadorwrite,
                 std::int32_t csdim, const dims15& thisargposarray, const ints15& setnoarray, const set_tables& sets,
                 std::string& errmes) {
    BRANTEL_CALLINFO("WrOneString");
    // String n of the vector lies in the slot of lenstringsinmemory
    // characters that starts at (n-1)*lenstringsinmemory + 1; its characters
    // begin at charstpos of the slot.
    const std::int64_t skippos =
        (thisstringnumber - 1) * static_cast<std::int64_t>(lenstringsinmemory) + charstpos - 1;
    if (skippos < 0 || charstpos < 1 || lenstringsinmemory < 1) {
        detail::writer_stop("WrOneString", "E-Expect SkipPosCharArray at least 0", errmes);
    }
    const std::int64_t length = std::max(lenstringstoreadorwrite, 0);
    const std::int64_t numchartouse =
        std::min<std::int64_t>(static_cast<std::int64_t>(lenstringsinmemory) - charstpos + 1, length);
    if (skippos + numchartouse > static_cast<std::int64_t>(stringchararray.size())) {
        detail::writer_stop("WrOneString", "E-SizeStringCharArray problem", errmes);
    }

    // The string field is `length` characters wide whatever the string holds.
    // A "!" inside the string is written "!!", which a reader takes as one
    // "!" rather than as the start of a comment.
    std::string line;
    line.reserve(static_cast<std::size_t>(length) + 48);
    for (std::int64_t k = 0; k < numchartouse; ++k) {
        const char c = stringchararray[static_cast<std::size_t>(skippos + k)];
        line.push_back(c);
        if (c == '!') line.push_back('!');
    }
    const std::size_t doubled = line.size() - static_cast<std::size_t>(numchartouse);
    line.resize(static_cast<std::size_t>(length) + doubled, ' ');

    if (length < 1022) {
        line += "  !  ";
        const std::int64_t field = 1019 - length;
        if (field > 0) {
            std::vector<std::int64_t> eladi8(sets.elad.begin(), sets.elad.end());
            std::vector<int> argset(setnoarray.begin(), setnoarray.end());
            // Element names where every set is in the tables; else numbers.
            bool use_sets = true;
            for (std::int32_t k = 0; k < std::min(csdim, 15); ++k) {
                const std::int32_t s = setnoarray[static_cast<std::size_t>(k)];
                use_sets = use_sets && s >= 1 && s <= static_cast<std::int32_t>(sets.stelst.size());
            }
            std::string text(static_cast<std::size_t>(field), ' ');
            int ltext = 0;
            base::zvatc3i8(csdim, thisargposarray, use_sets, argset, sets.stelst, eladi8, 40, sets.stel, ":", false,
                           false, {}, text, ltext, errmes);
            line += text.substr(0, static_cast<std::size_t>(std::max(ltext, 0)));
        }
    }
    const std::size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    base::zv_to_out_line("u", actun, line);
}

}  // namespace text_data
