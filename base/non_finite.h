// Non-finite values (infinities and NaNs) in the model's data. An infinity
// passes through multiplications and additions without raising any of the
// processor's flags, so the arithmetic-problem checks alone would let one run
// from a data file into the formulas, the LHS, the updated data and the
// results. The places that produce values (formula results, the changes and
// new values of updates, LHS entries) test what they produced, after their
// loop, with first_non_finite; a value found is raised as an arithmetic
// problem of the processor's kind (an infinity as an overflow, a NaN as an
// invalid operation) with a note naming it, which the next check prints with
// its report.
//
// Data files are not refused for holding such values: a READ notes the
// elements it read as non-finite (non_finite_reads), and a report of a
// non-finite value names the reads behind it, so that the modeller sees the
// file and header the value came from. A value read and never used stops
// nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Position (from 0) of the first infinity or NaN among values, or -1. Tests
// the exponent bits only, so the scan has no branch per value and vectorises.
std::int64_t first_non_finite(std::span<const float> values);
std::int64_t first_non_finite(std::span<const double> values);

// "+infinity", "-infinity" or "NaN" for a non-finite value.
std::string non_finite_text(double value);

// One element of a coefficient read as non-finite from a data file.
struct non_finite_read {
    std::int32_t csno = 0;       // the coefficient
    std::int64_t position = 0;   // its component (from 1, column-major)
    std::string component;       // as a user writes it, e.g. X("AGR")
    std::string value;           // non_finite_text of the value read
    std::string file;            // the data file's name
    std::string header;          // the header read
};

struct non_finite_reads_module {
    std::vector<non_finite_read> reads;  // in the order read, each element once
    // Notes for the next report of an arithmetic problem (zvapw3), each a
    // message text with its escapes; printed once, then dropped.
    std::vector<std::string> pending_notes;
    void reset() { *this = non_finite_reads_module{}; }
};
inline non_finite_reads_module non_finite_reads;

// Records that component position of coefficient csno was read as value.
// A component already recorded is recorded again only when the read
// differs (a later READ into the same element replaces the record).
void note_non_finite_read(non_finite_read read);
// Forgets what was recorded for component position of csno: a later READ
// put a finite value there.
void forget_non_finite_read(std::int32_t csno, std::int64_t position);
// Whether component position of csno holds a value recorded as read
// non-finite.
bool read_as_non_finite(std::int32_t csno, std::int64_t position);

// Raises the processor's flag for a non-finite value (overflow for an
// infinity, invalid operation for a NaN) and keeps what_line, followed by the
// lines of the non-finite reads of the coefficients listed (all reads when
// none of them was read non-finite), for the report that the flag will
// bring. what_line says which value is non-finite, in the system's words.
void raise_non_finite(double value, std::string_view what_line, std::span<const std::int32_t> coefficients);
// The same with the reads behind the value given (of non_finite_reads.reads;
// none when it came from no read, such as an overflow of finite values).
void raise_non_finite_with_reads(double value, std::string_view what_line,
                                 std::span<const non_finite_read* const> reads);

// Prints the notes kept for the report under way and drops them (zvapw3).
void say_non_finite_notes();

}  // namespace base
