// Record framing, field encoding and slicing of Header Array files.
#include "headers/har_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/read_write_error_handler.h"

// Values are copied between memory and file byte for byte, with no swapping, so the machine's byte
// order has to be that of the file.
static_assert(std::endian::native == std::endian::little, "Header Array files are little-endian");

namespace headers {

std::int64_t checked_product(std::span<const std::int64_t> extents, std::int64_t limit) {
    std::int64_t p = 1;
    for (std::int64_t e : extents) {
        if (e < 0) return -1;
        if (e == 0) { p = 0; continue; }
        // Dividing the limit avoids forming a product that could overflow. With limit 2147483647
        // and e = 50000 the quotient is 42949, so p = 50000 is refused before the multiplication.
        if (p != 0 && p > limit / e) return -1;
        p *= e;
    }
    // A zero extent makes the product 0 whatever the others are, but every
    // other extent must still be non-negative (checked above).
    return p > limit ? -1 : p;
}

// Widens the extents to 64 bits and leaves all the checks to the other overload.
std::int64_t checked_product(std::span<const std::int32_t> extents, std::int64_t limit) {
    std::vector<std::int64_t> e(extents.begin(), extents.end());
    return checked_product(std::span<const std::int64_t>(e), limit);
}

// With width 4, "ABCDEF" becomes "ABCD" and "AB" gains two trailing blanks.
std::string fixed_width(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(width, text.size())));
    s.resize(width, ' ');
    return s;
}

// Strips blanks alone, not tabs or zero bytes; a text of nothing but blanks becomes empty.
std::string trim_right(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string(text.substr(0, n));
}

// ---- record_writer -----------------------------------------------------------

namespace {
// Appends the value's bytes as they stand in memory. Going through memcpy means the place in the
// buffer needs no alignment.
template <class T>
void put(std::vector<std::byte>& buf, T v) {
    std::byte b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    buf.insert(buf.end(), b, b + sizeof(T));
}
}  // namespace

record_writer::record_writer(std::int64_t start, int unitnr) : start_(start), unit_(unitnr) {
    // The buffer is written out only between records, so it can pass stream_chunk by the length of
    // the last one. The extra 120000 bytes let such a record fit without moving the buffer.
    buf_.reserve(stream_chunk + static_cast<std::size_t>(4 * mmrlch));
}

void record_writer::begin_record() {
    // The place of the leading length is kept as an offset, because growth of the buffer may move
    // it. The zero written here is a placeholder that end_record overwrites.
    open_ = buf_.size();
    in_record_ = true;
    put<std::int32_t>(buf_, 0);
}

void record_writer::end_record() {
    // The 4 bytes of the leading length are not payload: a record opened at offset 100 in a buffer
    // now 112 bytes long has length 8.
    const std::int64_t len = static_cast<std::int64_t>(buf_.size() - open_) - 4;
    if (!in_record_ || len > 2147483647) {
        base::error_stop("record_writer", "E-Record too long for its length field", base::prog_err_id);
    }
    const auto l32 = static_cast<std::int32_t>(len);
    std::memcpy(buf_.data() + open_, &l32, 4);
    put<std::int32_t>(buf_, l32);
    in_record_ = false;
    // Tested after the record is closed, so a piece sent to the file holds whole records with
    // their lengths filled in. A writer without a unit keeps everything until flush_to.
    if (unit_ && buf_.size() >= stream_chunk) write_out();
}

// The field writers do not check that a record is open; end_record stops the run if none was
// begun.
void record_writer::i4(std::int32_t v) { put(buf_, v); }
void record_writer::i8(std::int64_t v) { put(buf_, v); }
void record_writer::f4(float v) { put(buf_, v); }
void record_writer::f8(double v) { put(buf_, v); }

// One insertion for the whole span, giving the same bytes as a call of i4 for each value.
void record_writer::i4s(std::span<const std::int32_t> v) {
    const auto* b = reinterpret_cast<const std::byte*>(v.data());
    buf_.insert(buf_.end(), b, b + v.size_bytes());
}

void record_writer::f4s(std::span<const float> v) {
    const auto* b = reinterpret_cast<const std::byte*>(v.data());
    buf_.insert(buf_.end(), b, b + v.size_bytes());
}

void record_writer::f8s(std::span<const double> v) {
    const auto* b = reinterpret_cast<const std::byte*>(v.data());
    buf_.insert(buf_.end(), b, b + v.size_bytes());
}

void record_writer::text(std::string_view t) {
    const auto* b = reinterpret_cast<const std::byte*>(t.data());
    buf_.insert(buf_.end(), b, b + t.size());
}

void record_writer::text(std::string_view t, std::size_t width) {
    const std::size_t n = std::min(width, t.size());
    text(t.substr(0, n));
    // When the text fills the width, no blank is added; with an empty text, as blanks uses it, the
    // whole field is blank.
    buf_.insert(buf_.end(), width - n, std::byte{' '});
}

// The pointer is good until the buffer next grows, so the caller must fill the bytes before adding
// anything else.
std::byte* record_writer::extend(std::size_t n) {
    const std::size_t at = buf_.size();
    buf_.resize(at + n);
    return buf_.data() + at;
}

void record_writer::pad_into(std::byte* out, std::string_view t, std::size_t width) {
    const std::size_t n = std::min(width, t.size());
    // An empty view may carry a null pointer, which must not be handed to memcpy even for zero
    // bytes.
    if (n > 0) std::memcpy(out, t.data(), n);
    std::memset(out + n, ' ', width - n);
}

void record_writer::write_out() {
    // After a first failure nothing more is written, and status_ keeps that failure for flush_to
    // to return.
    if (status_ == files::io_ok && !buf_.empty()) {
        // Seeks before each piece, since other work on the unit may have moved its position.
        // start_ is 1-based and the stream offset 0-based: with start_ = 101 and 1000 bytes
        // already written, the piece goes to offset 1100.
        status_ = files::seek_stream(*unit_, start_ + written_ - 1);
        if (status_ == files::io_ok) status_ = files::write_stream(*unit_, std::span<const std::byte>(buf_));
    }
    // Counted and cleared even after a failure, so position() goes on giving the places the bytes
    // were meant for.
    written_ += static_cast<std::int64_t>(buf_.size());
    buf_.clear();
}

int record_writer::flush_to(int unitnr) {
    if (!unit_) unit_ = unitnr;
    // Earlier pieces may already be in the file of the writer's own unit, so the rest cannot go
    // elsewhere.
    if (*unit_ != unitnr) {
        base::error_stop("record_writer", "E-Records flushed to another unit than their own", base::prog_err_id);
    }
    write_out();
    return status_;
}

// ---- payload_reader ------------------------------------------------------------

void payload_reader::need(std::int64_t n) {
    // With 10 bytes of payload and 8 consumed, 2 are left, so asking for a 4-byte field stops the
    // run as a damaged file. at_ moves only after this check and never passes the end, which keeps
    // left() from wrapping.
    if (n < 0 || static_cast<std::uint64_t>(n) > left()) {
        report_damaged_file(caller_, 0, "E-Record shorter than its contents say");
    }
}

namespace {
// Makes no check of its own: each caller runs need first. The copy allows fields at any offset,
// aligned or not.
template <class T>
T get(std::span<const std::byte> p, std::size_t& at) {
    T v;
    std::memcpy(&v, p.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
}
}  // namespace

std::int32_t payload_reader::i4() { need(4); return get<std::int32_t>(p_, at_); }
std::int64_t payload_reader::i8() { need(8); return get<std::int64_t>(p_, at_); }
float payload_reader::f4() { need(4); return get<float>(p_, at_); }
double payload_reader::f8() { need(8); return get<double>(p_, at_); }

// The result is a view of the payload, not a copy, and must not be used after the payload's
// storage is refilled or released.
std::span<const std::byte> payload_reader::bytes(std::size_t n) {
    need(static_cast<std::int64_t>(n));
    const std::span<const std::byte> b = p_.subspan(at_, n);
    at_ += n;
    return b;
}

std::string payload_reader::text(std::size_t n) {
    need(static_cast<std::int64_t>(n));
    std::string s(reinterpret_cast<const char*>(p_.data() + at_), n);
    at_ += n;
    return s;
}

void payload_reader::blanks(std::size_t n) {
    // Consumes the field as well as testing it, so the next read starts after it. Only the blank
    // character passes; a zero byte is rejected.
    const std::string b = text(n);
    if (b.find_first_not_of(' ') != std::string::npos) {
        report_damaged_file(caller_, 0, "E-Nonblank at start of record");
    }
}

// ---- unit access -------------------------------------------------------------

std::int64_t unit_file_size(int unitnr) {
    std::int64_t bytes = -1;
    if (files::unit_size(unitnr, bytes) != files::io_ok || bytes < 0) {
        base::error_stop("unit_file_size", "E-No file open on the unit", base::prog_err_id);
        return 0;
    }
    return bytes;
}

std::int64_t unit_position(int unitnr) {
    std::int64_t off = 0;
    if (files::stream_position(unitnr, off) != files::io_ok) {
        base::error_stop("unit_position", "Problem access /= STREAM", base::prog_err_id);
    }
    // Stream offsets count from 0 and positions here from 1; unit_seek makes the opposite shift.
    return off + 1;
}

void unit_seek(int unitnr, std::int64_t pos) {
    if (pos < 1 || files::seek_stream(unitnr, pos - 1) != files::io_ok) {
        base::error_stop("unit_seek", "E-Cannot position the file", base::prog_err_id);
    }
}

int read_length(int unitnr, std::int32_t& len) {
    std::byte b[4];
    const int ios = files::read_stream(unitnr, std::span<std::byte>(b, 4));
    // len is left untouched unless all 4 bytes were read, so the callers set it to 0 beforehand.
    if (ios == files::io_ok) std::memcpy(&len, b, 4);
    return ios;
}

int read_bytes(int unitnr, std::span<std::byte> out) { return files::read_stream(unitnr, out); }

namespace {

// The leading length of the record at the current position, which must fit
// the rest of the file, trailing length included, before any storage is
// taken for it; start receives the record's position.
std::int32_t read_fitting_length(int unitnr, std::string_view caller, int line, std::int64_t& start) {
    start = unit_position(unitnr);
    std::int32_t len = 0;
    const int ios = read_length(unitnr, len);
    check_read(caller, line, ios, 0, 0, "");
    // The record takes 8 bytes beyond its payload. In a file of 100 bytes, a record starting at 89
    // has 12 bytes to the end, so its length may be at most 4. The sum is made in 64 bits so that
    // a length near the 4-byte maximum cannot overflow.
    if (len < 0 || static_cast<std::int64_t>(len) + 8 > unit_file_size(unitnr) - start + 1) {
        report_damaged_file(caller, line, "E-Record length does not fit the file");
    }
    return len;
}

// The trailing length, which must be the leading one, and the blanks the
// payload must begin with (of which `lead` holds what the payload has).
void finish_record(int unitnr, std::string_view caller, int line, std::int32_t len, std::string_view lead,
                   std::size_t nblanks) {
    std::int32_t len1 = 0;
    const int ios = read_length(unitnr, len1);
    check_read(caller, line, ios, len, len1, lead);
    // lead is cut to the payload's own size, so it is shorter than nblanks exactly when the
    // payload is: 3 bytes of payload cannot hold 4 leading blanks.
    if (lead.size() < nblanks) report_damaged_file(caller, line, "E-Record shorter than its contents say");
}

std::string_view leading_chars(std::span<const std::byte> payload, std::size_t nblanks) {
    return {reinterpret_cast<const char*>(payload.data()), std::min<std::size_t>(nblanks, payload.size())};
}

}  // namespace

void read_record(int unitnr, std::vector<std::byte>& payload, std::string_view caller, int line,
                 std::size_t nblanks) {
    std::int64_t start = 0;
    const std::int32_t len = read_fitting_length(unitnr, caller, line, start);
    // The caller's vector is resized for each record, so one vector can serve a series of reads;
    // its former contents are lost.
    payload.resize(static_cast<std::size_t>(len));
    check_read(caller, line, files::read_stream(unitnr, std::span<std::byte>(payload)), 0, 0, "");
    finish_record(unitnr, caller, line, len, leading_chars(payload, nblanks), nblanks);
}

bool read_record_split(int unitnr, std::span<std::byte> head, std::span<std::byte> body, std::string_view caller,
                       int line, std::size_t nblanks) {
    std::int64_t start = 0;
    const std::int32_t len = read_fitting_length(unitnr, caller, line, start);
    if (static_cast<std::uint64_t>(len) != head.size() + body.size()) {
        // Goes back over the leading length, so that read_record or skip_record can start on the
        // record afresh.
        unit_seek(unitnr, start);
        return false;
    }
    check_read(caller, line, files::read_stream(unitnr, head), 0, 0, "");
    check_read(caller, line, files::read_stream(unitnr, body), 0, 0, "");
    // Leading blanks are looked for in head alone, so head must be at least nblanks long;
    // otherwise the record is reported as too short even if body holds the rest.
    finish_record(unitnr, caller, line, len, leading_chars(head, nblanks), nblanks);
    return true;
}

std::int32_t skip_record(int unitnr, std::string_view caller, int line) {
    std::int64_t start = 0;
    const std::int32_t len = read_fitting_length(unitnr, caller, line, start);
    // Lands on the trailing length: for a record at position 1 with length 4, the payload is at 5
    // to 8 and the trailing length at 9.
    unit_seek(unitnr, start + 4 + len);
    // The payload was not read, so no blanks are asked for and only the two lengths are compared.
    finish_record(unitnr, caller, line, len, "", 0);
    return len;
}

// ---- slices ----------------------------------------------------------------------

std::int64_t slice_box::count() const {
    std::int64_t c = 1;
    // Both bounds are included, so a dimension with equal bounds counts once. A box without
    // dimensions has count 1, that of a scalar.
    for (std::size_t i = 0; i < lo.size(); ++i) c *= hi[i] - lo[i] + 1;
    return c;
}

std::int64_t records_for(std::int64_t count, std::int64_t limit) {
    if (count <= 0 || limit <= 0) return 1;
    // Rounds up: 7996 items at 7996 a record need one record, 7997 need two.
    return (count + limit - 1) / limit;
}

std::vector<slice_box> compute_slices(std::span<const std::int64_t> d, std::int64_t limit) {
    std::vector<slice_box> out;
    const std::size_t n = d.size();
    // A product over max_elements comes back as -1 and gives no slices, just as an array with a
    // zero extent does.
    const std::int64_t total = checked_product(d);
    if (total <= 0 || n == 0) {
        // The empty product is 1, so a scalar still gets one slice, with no bounds in it.
        if (n == 0 && total == 1) out.push_back(slice_box{});
        return out;
    }
    const std::int64_t m = std::min(total, limit);
    // k: the first dimension whose leading block reaches m.
    std::size_t k = 0;
    std::int64_t pk1 = 1;  // product of the dimensions before k
    // For extents 10, 20, 3 and limit 50: 10 is below 50, so the first dimension is taken whole
    // and pk1 becomes 10; 10 * 20 reaches 50, so k stays on the second dimension.
    while (k < n && pk1 * d[k] < m) {
        pk1 *= d[k];
        ++k;
    }
    if (k == n) k = n - 1;  // cannot happen: the whole array reaches m
    // How many indices of dimension k fit in a slice, here 50 / 10 = 5. Rounding down keeps a
    // slice within the limit: a limit of 55 also gives 5. The lower bound of 1 prevents a division
    // by zero in the next step.
    const std::int64_t b = std::max<std::int64_t>(1, m / pk1);
    // The number of cuts along dimension k, rounded up: 20 / 5 gives 4, and with the third extent
    // of 3 the array has 12 slices.
    const std::int64_t t = (d[k] + b - 1) / b;
    // Indices of the dimensions after k, walked in column-major order.
    std::vector<std::int64_t> outer(n, 1);
    for (;;) {
        for (std::int64_t s = 0; s < t; ++s) {
            slice_box box;
            box.lo.resize(n);
            box.hi.resize(n);
            for (std::size_t i = 0; i < k; ++i) { box.lo[i] = 1; box.hi[i] = d[i]; }
            box.lo[k] = s * b + 1;
            // The last cut may be shorter: 20 indices in steps of 6 end with the slice 19 to 20.
            box.hi[k] = std::min(d[k], (s + 1) * b);
            for (std::size_t i = k + 1; i < n; ++i) { box.lo[i] = outer[i]; box.hi[i] = outer[i]; }
            out.push_back(std::move(box));
        }
        std::size_t i = k + 1;
        // Advances the later dimensions like a counter, the earliest one fastest: a full one goes
        // back to 1 and carries into the next. When all are full, or none follows k, the walk
        // ends.
        while (i < n && outer[i] == d[i]) { outer[i] = 1; ++i; }
        if (i >= n) break;
        ++outer[i];
    }
    return out;
}

std::int64_t box_first_rank(const slice_box& b, std::span<const std::int64_t> d) {
    std::int64_t r = 1, stride = 1;
    for (std::size_t i = 0; i < d.size(); ++i) {
        // stride is the number of values in one step of dimension i. With extents 10 and 20, a box
        // starting at (1, 6) has rank 1 + 5 * 10 = 51.
        r += (b.lo[i] - 1) * stride;
        stride *= d[i];
    }
    return r;
}

bool box_is_run(const slice_box& b, std::span<const std::int64_t> d) {
    // Stays -1 for a box of a single value, which then passes as a run without further tests.
    int top = -1;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (b.hi[i] > b.lo[i]) top = static_cast<int>(i);
    }
    for (int i = 0; i < top; ++i) {
        // A partly covered dimension below top leaves gaps between the ranks. With extents 10 and
        // 20, rows 1 to 10 of columns 6 to 10 are one run, while rows 2 to 5 of columns 1 to 2 are
        // two pieces.
        if (b.lo[i] != 1 || b.hi[i] != d[i]) return false;
    }
    return true;
}

}  // namespace headers
