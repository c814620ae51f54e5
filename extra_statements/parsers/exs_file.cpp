// The records of the EXS file: ten bytes each, the four blanks, the 2-character
// action kind and the statement-group number as a 4-byte little-endian
// integer, framed as unformatted sequential records by the unit layer.
#include "extra_statements/parsers/exs_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/unit_runtime.h"

namespace extra_statements {
namespace {

constexpr std::size_t exsfile_record_bytes = 10;

// The routine on whose behalf a record is written or read: the one at the top
// of the call-information stack, so that a stop names the checker or the
// pass that met it.
std::string exsfile_caller() {
    const int depth = base::callinfo_depth();
    if (depth < 1) return "EXS";
    return std::string(base::trim_right(base::callinfo_name(depth)));
}

}  // namespace

void write_exs_record(int exsun, std::string_view actp, std::int32_t igno, std::string& errmes) {
    std::array<std::byte, exsfile_record_bytes> record{};
    for (std::size_t k = 0; k < 6; ++k) {
        const char c = k < 4 ? ' ' : (k - 4 < actp.size() ? actp[k - 4] : ' ');
        record[k] = static_cast<std::byte>(c);
    }
    const auto value = static_cast<std::uint32_t>(igno);
    for (std::size_t k = 0; k < 4; ++k) {
        record[6 + k] = static_cast<std::byte>((value >> (8 * k)) & 0xFFU);
    }
    const int ios = files::write_record(exsun, record);
    if (ios != files::io_ok) {
        base::error_stop(exsfile_caller(), errmes, base::write_err_id, ios, exsun);
    }
}

void read_exs_record(int exsun, std::string& actp, std::int32_t& igno, std::string& errmes) {
    std::vector<std::byte> record;
    int ios = files::read_record(exsun, record);
    if (ios == files::io_end) {
        base::zveofe(exsun, errmes);
        base::error_stop(exsfile_caller(), errmes, base::user_err_id);
        return;
    }
    // A record of another length is not one this run wrote: a damaged file.
    if (ios == files::io_ok && record.size() != exsfile_record_bytes) ios = files::io_corrupt_record;
    if (ios != files::io_ok) {
        base::zvrerr(exsun, ios, errmes);
        base::error_stop(exsfile_caller(), errmes, base::user_err_id);
        return;
    }
    actp.assign(2, ' ');
    actp[0] = static_cast<char>(record[4]);
    actp[1] = static_cast<char>(record[5]);
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        value |= static_cast<std::uint32_t>(std::to_integer<unsigned>(record[6 + k])) << (8 * k);
    }
    igno = static_cast<std::int32_t>(value);
}

}  // namespace extra_statements
