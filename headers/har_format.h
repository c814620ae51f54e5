// The byte layout of Header Array files: record framing, the limits of the
// records, the encoding of fields and the rule that cuts an array into slices.
//
// A file is a byte stream of framed records: a 4-byte little-endian length L,
// L bytes of payload, and L again. Header-name records have L = 4 and no other
// record does. Integers are little-endian two's complement, reals IEEE 754,
// characters single bytes padded with blanks. Positions kept in header objects
// are 1-based byte positions; the unit runtime counts offsets from 0.
//
// Writing builds a header's records in a buffer (record_writer); a large
// header reaches the file in pieces of whole records as the buffer fills, and
// the rest when it is done, so that an array goes to the file without a copy
// of the whole header in memory. A write that fails ends the run, which
// deletes the file it cut short.
// Reading checks every length against the file before it trusts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace headers {

// ---- Limits ----------------------------------------------------------------

inline constexpr std::int64_t mmrlr = 8000;    // 4-byte values per record
inline constexpr std::int64_t mmrlch = 30000;  // characters per record
inline constexpr std::int64_t full_values_per_record = mmrlr - 4;        // 7996
inline constexpr std::int64_t sparse_entries_per_record = mmrlr / 2 - 4;  // 3996
inline constexpr std::int64_t char_budget_per_record = mmrlch - 4;        // 29996
inline constexpr std::int64_t matrix_values_per_record = 3996;            // "2I", "2R"
// Elements of one array, and positions within it, are 4-byte on file in
// version 1 and in the walks of the memory side.
inline constexpr std::int64_t max_elements = 2147483647;
inline constexpr int max_dims = 15;       // dimensions of an array in memory
inline constexpr int v1_max_dims = 7;     // dimensions of "RE" and "RL" data

inline constexpr std::string_view v3_info_text = "This record only distinguishes V1 and V3 headers";

// Product of extents in 64 bits; -1 when an extent is negative or the product
// exceeds `limit`.
std::int64_t checked_product(std::span<const std::int64_t> extents, std::int64_t limit = max_elements);
std::int64_t checked_product(std::span<const std::int32_t> extents, std::int64_t limit = max_elements);

// Text cut or blank-padded to `width` characters.
std::string fixed_width(std::string_view text, std::size_t width);
std::string trim_right(std::string_view text);

// ---- Writing ---------------------------------------------------------------

// Collects framed records for one header; they reach the file with flush_to.
// A writer given its unit at construction writes its completed records there
// whenever they fill stream_chunk bytes, so that a large array goes to the
// file through a small buffer rather than through a copy of the whole header.
class record_writer {
public:
    static constexpr std::size_t stream_chunk = std::size_t{1} << 20;

    // start: 1-based file position where the first byte will go.
    explicit record_writer(std::int64_t start) : start_(start) {}
    record_writer(std::int64_t start, int unitnr);

    void begin_record();
    void end_record();
    void i4(std::int32_t v);
    void i8(std::int64_t v);
    void f4(float v);
    void f8(double v);
    // The values one after another, as i4 and f4 would write each.
    void i4s(std::span<const std::int32_t> v);
    void f4s(std::span<const float> v);
    void f8s(std::span<const double> v);
    void text(std::string_view t);                      // exactly these characters
    void text(std::string_view t, std::size_t width);   // cut or blank-padded
    void blanks(std::size_t n) { text("", n); }
    // count fields of `width` characters, field k being text_at(k) cut or
    // blank-padded, as text(text_at(k), width) would write each.
    template <class TextAt>
    void texts(std::size_t count, std::size_t width, TextAt text_at) {
        std::byte* out = extend(count * width);
        for (std::size_t k = 0; k < count; ++k, out += width) pad_into(out, text_at(k), width);
    }

    // 1-based file position of the next byte written.
    std::int64_t position() const { return start_ + written_ + static_cast<std::int64_t>(buf_.size()); }
    std::int64_t start() const { return start_; }

    // Writes what is still in the buffer at its place in the unit's stream
    // (the unit given at construction, if any); the status of the first
    // write that failed, or 0 when every one worked.
    int flush_to(int unitnr);

private:
    void write_out();
    // n more bytes at the end of the buffer, to be written by the caller.
    std::byte* extend(std::size_t n);
    static void pad_into(std::byte* out, std::string_view t, std::size_t width);

    std::int64_t start_;
    std::optional<int> unit_;
    int status_ = 0;
    std::int64_t written_ = 0;  // bytes already handed to the unit
    std::vector<std::byte> buf_;
    std::size_t open_ = 0;  // offset of the open record's leading length
    bool in_record_ = false;
};

// ---- Reading ---------------------------------------------------------------

// Fields of one record's payload, read in order. Reading past the payload is a
// damaged file (a count or length in the record that does not fit it).
class payload_reader {
public:
    payload_reader(std::span<const std::byte> payload, std::string_view caller)
        : p_(payload), caller_(caller) {}
    std::int32_t i4();
    std::int64_t i8();
    float f4();
    double f8();
    std::string text(std::size_t n);
    // The next n bytes as they stand.
    std::span<const std::byte> bytes(std::size_t n);
    // The field of n characters that must be blank.
    void blanks(std::size_t n);
    std::size_t left() const { return p_.size() - at_; }
    // Stops when fewer than n bytes are left.
    void need(std::int64_t n);

private:
    std::span<const std::byte> p_;
    std::size_t at_ = 0;
    std::string_view caller_;
};

// Size in bytes of the file open on the unit (everything written included).
std::int64_t unit_file_size(int unitnr);
// Current 1-based position of the unit's stream.
std::int64_t unit_position(int unitnr);
// Moves the unit's stream to the 1-based position.
void unit_seek(int unitnr, std::int64_t pos);

// Reads a 4-byte length at the current position: io_ok, io_end at the end of
// the file, or an error status.
int read_length(int unitnr, std::int32_t& len);

// Reads exactly out.size() bytes at the current position (a unit status).
int read_bytes(int unitnr, std::span<std::byte> out);

// Reads one framed record at the current position into payload, checking the
// length against the file, the trailing length and the leading blanks
// (nblanks of them). Any failure ends the run as a damaged file.
void read_record(int unitnr, std::vector<std::byte>& payload, std::string_view caller, int line,
                 std::size_t nblanks);

// Reads one framed record at the current position whose payload is
// head.size() bytes and then body.size() bytes: the first into head, the rest
// straight into body, with the checks of read_record. False, with the
// position where it was, when the record's length is another: the caller then
// reads it as any other record.
bool read_record_split(int unitnr, std::span<std::byte> head, std::span<std::byte> body, std::string_view caller,
                       int line, std::size_t nblanks);

// Passes over one framed record at the current position, checking its
// lengths; returns its payload length.
std::int32_t skip_record(int unitnr, std::string_view caller, int line);

// ---- Slices ------------------------------------------------------------------

// One rectangular slice: per dimension the first and last index (1-based).
struct slice_box {
    std::vector<std::int64_t> lo, hi;
    std::int64_t count() const;
};

// Cuts an array of extents d into slices of at most `limit` values: runs of
// whole blocks of the leading dimensions along the first dimension whose
// block reaches the limit, repeated over the later dimensions in column-major
// order. An array with no element has no slice.
std::vector<slice_box> compute_slices(std::span<const std::int64_t> d, std::int64_t limit);

// Number of records needed for count items at `limit` a record, at least 1.
std::int64_t records_for(std::int64_t count, std::int64_t limit);

// 1-based column-major rank of the box's first value, and whether the box is
// one unbroken run of ranks (dimensions below its highest non-singleton
// dimension all full).
std::int64_t box_first_rank(const slice_box& b, std::span<const std::int64_t> d);
bool box_is_run(const slice_box& b, std::span<const std::int64_t> d);

}  // namespace headers
