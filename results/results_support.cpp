/*
 * Writes single values and arrays as counted records led by four blanks, and holds a file unit for
 * the length of a scope. The array writers share one pattern: copy the values, give an empty array
 * one filler element, and pass the true count beside the size of the copy. A failed single-record
 * write goes through stop, which fills errmes before it calls the termination routine.
 */
#include "results/results_support.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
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
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind, status, unit);
}

std::string padded(std::string_view text, std::size_t n) { return base::pad_to(text, n); }

void put_filled_record(std::string_view routine, int unit, std::span<const std::byte> bytes, std::string& errmes) {
    // The four blanks are part of the payload, so a 4-byte real gives 8 bytes here and two letters
    // give 6.
    std::vector<std::byte> payload(4, std::byte{' '});
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    const int status = headers::put_counted_record(unit, payload);
    if (status != files::io_ok) {
        stop(routine, errmes, "E-Error writing the Solution file", base::write_err_id, status, unit);
    }
}

namespace {

constexpr std::string_view support_filler = "    ";

std::int32_t record_fact(std::string_view fact, std::string& errmes) {
    int value = 0;
    base::zvbnf1(fact, value, errmes);
    return value;
}

}  // namespace

void put_counted_ints(int unit, std::span<const std::int32_t> values, std::string& errmes) {
    std::vector<std::int32_t> room(values.begin(), values.end());
    // The count is taken before the filler is added: with no values, room has 1 element and n is
    // 0, so the range 1 to n is empty.
    const auto n = static_cast<std::int32_t>(room.size());
    if (room.empty()) room.push_back(0);
    headers::wr1i1b(unit, static_cast<std::int32_t>(room.size()), room, 1, n, record_fact("mmrlr", errmes),
                    support_filler, errmes);
}

void put_counted_reals(int unit, std::span<const float> values, std::string& errmes) {
    std::vector<float> room(values.begin(), values.end());
    const auto n = static_cast<std::int32_t>(room.size());
    if (room.empty()) room.push_back(0.0F);
    headers::wr1r1b(unit, static_cast<std::int32_t>(room.size()), room, 1, n, record_fact("mmrlr", errmes),
                    support_filler, errmes);
}

void put_counted_chars(int unit, std::string_view chars, std::string& errmes) {
    std::string room(chars);
    const auto n = static_cast<std::int32_t>(room.size());
    if (room.empty()) room.push_back(' ');
    // The text is passed as strings of length 1, so n counts characters and the record limit is
    // mmrlch, not mmrlr.
    headers::wr1c1b(unit, static_cast<std::int32_t>(room.size()),
                    headers::fixed_strings{std::span<char>(room.data(), room.size()), 1}, 1, n,
                    record_fact("mmrlch", errmes), support_filler, errmes);
}

scoped_unit::scoped_unit(std::string_view description, std::string& errmes) {
    std::string desc(description);
    files::zvuni2("new", unit_, desc, errmes);
}

scoped_unit::~scoped_unit() {
    // Messages from the clean-up go to a local string, so that a message the caller already holds
    // in errmes stays as it was. The file is closed before its unit is given back.
    std::string local;
    if (open_) files::clseq(unit_, "keep", local);
    if (unit_ != 0) files::zvunit("end", unit_, local);
}

void scoped_unit::close(std::string& errmes) {
    if (!open_) return;
    // Cleared before the close, so that the destructor does not close the file a second time, even
    // when this close fails.
    open_ = false;
    files::clseq(unit_, "keep", errmes);
}

}  // namespace results
