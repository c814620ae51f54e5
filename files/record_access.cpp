/*
 * Moves one numbered record at a time between a caller's string and a direct-access unit, and
 * hands a failed status of the unit layer to error_stop under the calling routine's name.
 */
#include "files/record_access.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "base/reporters.h"
#include "base/termination.h"
#include "files/unit_runtime.h"

namespace files {

void fhgtrc(int unit, std::int64_t recno, std::string& record, std::string& errmes) {
    std::vector<std::byte> bytes;
    const int status = read_direct(unit, recno, bytes);
    // A file that ends inside the record does not come here: read_direct gives io_corrupt_record
    // for it, which goes to error_stop.
    if (status == io_end) return;
    if (status != io_ok) {
        // The stop names what failed: never an empty "(E-)".
        base::set_errmes(errmes, "E-Error in read");
        base::error_stop("FHGTRC", errmes, base::read_err_id, status, unit);
        return;
    }
    // The shorter size decides: a 12-character record on a file of 52-byte records takes bytes 0
    // to 11, and a longer one keeps its old tail.
    const std::size_t n = std::min(record.size(), bytes.size());
    for (std::size_t i = 0; i < n; ++i) record[i] = static_cast<char>(bytes[i]);
}

namespace {

void stop_if_not_written(std::string_view caller, int status, int unit, std::string& errmes) {
    if (status == io_ok) return;
    base::set_errmes(errmes, "E-Error in write");
    base::error_stop(caller, errmes, base::write_err_id, status, unit);
}

}  // namespace

void fhptrc(int unit, std::int64_t recno, std::string_view record, std::string& errmes) {
    const auto* first = reinterpret_cast<const std::byte*>(record.data());
    // A record longer than the file's record length is not cut: write_direct refuses it with
    // io_record_too_long.
    stop_if_not_written("FHPTRC", write_direct(unit, recno, std::span<const std::byte>(first, record.size())), unit,
                        errmes);
}

void fhflrc(int unit, std::string& errmes) { stop_if_not_written("FHFLRC", flush_unit(unit), unit, errmes); }

}  // namespace files
