/*
 * Reads whole headers from a Header Array file through the library's own readers. A unit must
 * first be opened and indexed here, and is released by dropping the index and then closing it.
 * Each typed reader asks for the header's shape first, sizes its buffer from that, and then has
 * the library fill it. An unreadable header therefore surfaces as the exception thrown by the
 * shape query.
 */
#include "tests/support/header_reading.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "headers/labelled_arrays.h"
#include "headers/read_header_methods.h"
#include "headers/setel_info.h"

namespace test_support {

// The index is built only once the unit is open; when the open fails, no index is made and there
// is nothing to close.
bool open_header_file(int unit, const std::filesystem::path& path) {
    files::open_request rq;
    rq.name = path.string();
    rq.status = files::open_status::old_file;
    rq.access = files::access_kind::stream;
    rq.form = files::form_kind::unformatted;
    rq.action = files::open_action::read;
    if (files::open_unit(unit, rq) != files::io_ok) return false;
    headers::create_har_file_index(unit);
    return true;
}

void close_header_file(int unit) {
    headers::remove_har_file_index(unit);
    files::close_unit(unit);
}

header_shape shape_of(int unit, const std::string& header) {
    header_shape s;
    std::int32_t numdim = 0, len = 0;
    std::array<std::int64_t, 15> dims{};
    std::string errmes;
    headers::hahmdv3(unit, header, true, false, false, 'r', s.type, numdim, dims, s.total, len, errmes);
    // Only text that begins with E counts as an error; any other message is let through.
    if (!errmes.empty() && errmes.rfind("E", 0) == 0) throw std::runtime_error("header " + header + ": " + errmes);
    // The library fills up to 15 dimensions; only the first numdim are kept.
    s.dims.assign(dims.begin(), dims.begin() + numdim);
    s.length = len;
    return s;
}

std::vector<std::string> names_of(int unit, const std::string& header) {
    const header_shape s = shape_of(unit, header);
    // Slots are at least 12 characters wide: length 8 gives 12, length 30 gives 30.
    const std::int32_t width = std::max(s.length, 12);
    const auto w = static_cast<std::size_t>(width);
    std::vector<char> room(static_cast<std::size_t>(s.total) * w + w);
    headers::fixed_strings arr{std::span<char>(room.data(), room.size()), width};
    std::int32_t n = 0, chl = 0;
    std::string lname, errmes;
    headers::getcvn(unit, header, arr, static_cast<std::int32_t>(arr.count()), 1, n, chl, lname, errmes);
    std::vector<std::string> out;
    // Each string stands in a slot of `width` characters, its first chl of
    // them read from the file.
    const auto used = static_cast<std::size_t>(std::clamp(chl, 0, width));
    for (int k = 0; k < n; ++k) {
        std::string e(room.data() + static_cast<std::size_t>(k) * w, used);
        // For an all-blank string the search gives npos, and adding 1 wraps to 0, so the name
        // comes out empty.
        out.push_back(e.substr(0, e.find_last_not_of(' ') + 1));
    }
    return out;
}

std::vector<float> reals_of(int unit, const std::string& header) {
    const header_shape s = shape_of(unit, header);
    std::vector<float> a(static_cast<std::size_t>(s.total));
    headers::dim15 dims = headers::ones15();
    for (std::size_t k = 0; k < s.dims.size() && k < dims.size(); ++k) dims[k] = s.dims[k];
    headers::v3_target t;
    t.readintosingle = true;
    t.singlearr = a;
    std::string lname, errmes;
    std::int32_t ondisk = 0;
    headers::tphasetandeltinfo se;
    headers::tphabasicinfo basic;
    headers::getv3hace(unit, header, dims, t, headers::ones15(), dims, false, lname, ondisk, false, se, basic, errmes);
    return a;
}

std::vector<std::int32_t> ints_of(int unit, const std::string& header) {
    const header_shape s = shape_of(unit, header);
    const auto rows = static_cast<std::int32_t>(s.dims.empty() ? 1 : s.dims[0]);
    // Later dimensions are folded into columns: 3 x 4 x 2 has total 24, giving 3 rows by 8
    // columns. The max avoids dividing by zero when the first dimension is 0.
    const auto cols = static_cast<std::int32_t>(s.total / std::max<std::int64_t>(rows, 1));
    std::vector<std::int32_t> a(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    std::string lname, errmes;
    headers::getimc(unit, header, a, rows, cols, rows, cols, lname, errmes);
    return a;
}

}  // namespace test_support
