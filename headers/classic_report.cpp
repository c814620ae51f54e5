// Report lines of array reads and writes.
#include "headers/classic_report.h"

#include <algorithm>
#include <array>

#include "base/output.h"
#include "base/run_switches.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "headers/har_format.h"

namespace headers {

namespace {

// Words one sentence about an array read or written and prints it while the echo is on. rprwhs
// widens 4-byte sizes and hands over to rprwhsv3, which picks the wording, has the sizes formatted
// and prints. Unsuitable arguments go to stop, which reports and then throws RunEnd with code 4,
// so such a call prints no report line.
[[noreturn]] void stop(const std::string& message) {
    base::error_stop("RPRWHSV3", message, base::prog_err_id);
    throw base::RunEnd{4, message};
}

}  // namespace

void rprwhsv3(std::string_view act, std::string_view type, int nsize, std::span<const std::int64_t> size,
              std::int32_t stringlength, bool rphead, std::string_view header, int linwid, std::string& errmes) {
    std::string eha(5, ' ');
    std::string e;
    base::zveha(eha, e);
    if (trim_right(eha) == "off") return;
    // An empty act or type passes this length test and is refused by the else branches below.
    if (act.size() > 1 || type.size() > 1) stop("E-length error");
    std::string line;
    if (act == "r") {
        line = "(Read ";
    } else if (act == "w") {
        line = "(Written ";
    } else {
        stop("E-ACT or TYPE incorrect");
    }
    if (type == "r") {
        line += "real array, size ";
    } else if (type == "s") {
        line += "real (single) array, size ";
    } else if (type == "d") {
        line += "real (double) array, size ";
    } else if (type == "i") {
        line += "integer array, size ";
    } else if (type == "c") {
        line += "array of strings, each of length " + std::to_string(stringlength) + ", size ";
    } else {
        stop("E-ACT or TYPE incorrect");
    }
    // Dimensions up to the last that is not 1; those past nsize count as 1.
    const int n = std::clamp(nsize, 0, static_cast<int>(std::min<std::size_t>(size.size(), 15)));
    std::array<std::int64_t, 15> dims{};
    dims.fill(1);
    std::copy_n(size.begin(), n, dims.begin());
    // A positive 8-byte size has at most 19 digits, so 20 characters leave room for a separator.
    std::string sizes(15 * 20, ' ');
    int acdim = -1;
    int used = 0;
    base::zvcxsz2i8(acdim, dims, sizes, used, errmes);
    line += sizes.substr(0, static_cast<std::size_t>(std::max(used, 0)));
    if (rphead) {
        std::string name = trim_right(header);
        if (name.empty()) name = " ";
        if (static_cast<std::int64_t>(line.size()) + 1 + static_cast<std::int64_t>(name.size()) >= linwid) {
            stop("E-LINWID too small");
        }
        line += ", header \"" + name + "\"";
    }
    line += ".)";
    if (line.size() > 200) line.resize(200);
    base::zv_to_out_1("t", 0, base::str(trim_right(line)));
}

void rprwhs(std::string_view act, std::string_view type, int nsize, std::span<const std::int32_t> size, bool rphead,
            std::string_view header, int linwid, std::string& errmes) {
    // Tested here because rprwhsv3 accepts more letters, among them "c", for which no string
    // length is available. It applies even with the echo off.
    if (type != "r" && type != "i") {
        base::error_stop("RPRWHS", "E-Unexpected TYPE: " + std::string(type), base::prog_err_id);
        throw base::RunEnd{4, "E-Unexpected TYPE: " + std::string(type)};
    }
    std::array<std::int64_t, 15> wide{};
    wide.fill(1);
    const int n = std::clamp(nsize, 0, static_cast<int>(std::min<std::size_t>(size.size(), 15)));
    // Sizes {3, 4} with nsize 2 become 3, 4, 1, 1 and so on.
    for (int k = 0; k < n; ++k) wide[static_cast<std::size_t>(k)] = size[static_cast<std::size_t>(k)];
    rprwhsv3(act, type, n, wide, 0, rphead, header, linwid, errmes);
}

}  // namespace headers
