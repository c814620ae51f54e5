#include "results/results_support.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/units.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"

namespace results {

void stop(std::string_view routine, std::string& errmes, std::string_view text, int kind, std::optional<int> status,
          std::optional<int> unit) {
    // The message whole, at least as long as the 70-character buffer the run
    // driver passes (a shorter buffer would cut it).
    errmes = padded(text, std::max<std::size_t>(text.size(), 70));
    base::error_stop(routine, errmes, kind, status, unit);
}

std::string padded(std::string_view text, std::size_t n) { return base::pad_to(text, n); }

void put_filled_record(std::string_view routine, int unit, std::span<const std::byte> bytes, std::string& errmes) {
    std::vector<std::byte> payload(4, std::byte{' '});
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    const int status = headers::put_counted_record(unit, payload);
    if (status != files::io_ok) {
        stop(routine, errmes, "E-Error writing the Solution file", base::write_err_id, status, unit);
    }
}

scoped_unit::scoped_unit(std::string_view description, std::string& errmes) {
    std::string desc(description);
    files::zvuni2("new", unit_, desc, errmes);
}

scoped_unit::~scoped_unit() {
    std::string local;
    if (open_) files::clseq(unit_, "keep", local);
    if (unit_ != 0) files::zvunit("end", unit_, local);
}

void scoped_unit::close(std::string& errmes) {
    if (!open_) return;
    open_ = false;
    files::clseq(unit_, "keep", errmes);
}

}  // namespace results
