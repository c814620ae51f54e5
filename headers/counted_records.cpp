// One-dimensional arrays in counted records.
#include "headers/counted_records.h"

#include <algorithm>
#include <array>
#include <climits>
#include <bit>
#include <cstring>
#include <optional>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/unit_runtime.h"

namespace headers {

// Moves arrays to and from files as runs of records, each holding an optional prefix, three 4-byte
// counters (records left including this one, total values, values here) and then the values. The
// typed writing routines share write_counted and the typed reading ones share read_counted, while
// skarb passes over whole arrays without storing values. All reach the file through
// put_counted_record and get_counted_record, which hide whether the unit is a stream. Counters and
// values are copied as raw memory, so the build is refused on a big-endian host. Failures in the
// array routines end in stop, which throws RunEnd instead of returning a status.
static_assert(std::endian::native == std::endian::little, "counted records are written in the host's byte order");

namespace {

// A unit whose inquiry fails counts as not being a stream, so the record routines get it and their
// status is what the caller sees.
bool is_stream(int unit) {
    files::unit_inquiry q;
    return files::inquire_unit(unit, q) == files::io_ok && q.access == files::access_kind::stream;
}

// The caller's own text wins; an empty or all-blank errmes gives way to the fallback.
std::string message_or(const std::string& errmes, std::string_view fallback) {
    return errmes.find_first_not_of(' ') == std::string::npos ? std::string(fallback) : errmes;
}

[[noreturn]] void stop(std::string_view caller, const std::string& message, int kind,
                       std::optional<int> status = std::nullopt, std::optional<int> unit = std::nullopt) {
    // The report comes first; the throw then keeps the noreturn promise even if error_stop comes
    // back. Program errors carry code 4, all other kinds code 1.
    base::error_stop(caller, message, kind, status, unit);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, message};
}

// Does not return, since both paths end in stop. End of file has its own error kind and is
// reported without a status number.
void read_failed(std::string_view caller, int unit, int status, const std::string& errmes) {
    if (status == files::io_end) {
        stop(caller, message_or(errmes, "E-End of file while reading counted records"), base::end_in_read_err_id,
             std::nullopt, unit);
    }
    stop(caller, message_or(errmes, "E-Error while reading counted records"), base::read_err_id, status, unit);
}

// The bytes of an array's elements, es bytes each.
struct byte_array {
    // Points into the caller's array and owns nothing, so that array must outlive the view.
    std::byte* data;
    std::int64_t count;  // elements
    std::int32_t es;     // bytes per element
};

template <class T>
byte_array bytes_of(std::span<T> s) {
    // Constness is dropped so that reading and writing can share one view type; write_counted must
    // therefore only read through data.
    return {reinterpret_cast<std::byte*>(const_cast<std::remove_const_t<T>*>(s.data())),
            static_cast<std::int64_t>(s.size()), static_cast<std::int32_t>(sizeof(T))};
}
// One element is a whole string of len bytes, so the counters in the records count strings, not
// characters.
byte_array bytes_of(fixed_strings s) { return {reinterpret_cast<std::byte*>(s.chars.data()), s.count(), s.len}; }

void append_i4(std::vector<std::byte>& p, std::int32_t v) {
    const auto* b = reinterpret_cast<const std::byte*>(&v);
    p.insert(p.end(), b, b + 4);
}

std::int32_t i4_at(const std::vector<std::byte>& p, std::size_t at) {
    std::int32_t v = 0;
    // Copied rather than cast because a prefix can leave the counter at an unaligned offset. The
    // caller must already know that four bytes exist at that place.
    std::memcpy(&v, p.data() + at, 4);
    return v;
}

// A failed check says what was inconsistent, with its code after it. A
// check on the caller's own arguments is a program error; one on the
// records read is a damaged file, a user error.
enum class check_on { arguments, records };

[[noreturn]] void check_failed(std::string_view caller, std::string_view what, std::string_view code, check_on on) {
    // The code "E 1 120" names type 1, position 120.
    const auto word = [&](std::size_t from, std::size_t count) {
        // substr throws when its start lies past the end, so a short code yields an empty word
        // instead.
        std::string w(from < code.size() ? code.substr(from, count) : std::string_view());
        std::erase(w, ' ');
        return w;
    };
    // For "E 1 120" the two characters from index 1 are " 1" and the rest from index 3 is " 120";
    // with blanks erased they give "1" and "120".
    const std::string type = word(1, 2);
    const std::string position = word(3, std::string_view::npos);
    stop(caller, "E-" + std::string(what) + " (TYPE: " + type + "  POSITION: " + position + ")",
         on == check_on::arguments ? base::prog_err_id : base::user_err_id);
}

// Prints both values and stops when the check fails.
void check(std::string_view caller, bool ok, long long a, long long b, std::string_view code, std::string_view what,
           check_on on) {
    // Only ok decides; a and b are merely printed. Callers must pass them so that the rule reads a
    // <= b, or the message misleads.
    if (ok) return;
    base::zv_to_out_n("t", 0, "\\\\n %% One integer with value ", std::to_string(a),
                      "\\\\b  should not have been greater than ", std::to_string(b), ".\\\\n");
    check_failed(caller, what, code, on);
}

void check_eq(std::string_view caller, long long a, long long b, std::string_view code, std::string_view what,
              check_on on) {
    if (a == b) return;
    base::zv_to_out_n("t", 0, "\\\\n %% One integer with value ", std::to_string(a),
                      "\\\\b  should have been equal to ", std::to_string(b), ".\\\\n");
    check_failed(caller, what, code, on);
}

void write_counted(std::string_view caller, int unit, std::int32_t dimarr, byte_array arr, std::int32_t arrst,
                   std::int32_t total, std::int32_t mrecl, std::optional<std::string_view> filpb,
                   std::string& errmes) {
    if (dimarr > arr.count) stop(caller, "E-Array smaller than its stated size", base::prog_err_id);
    // With nothing to write no element is touched, so arrst is left unchecked.
    if (total > 0) {
        check(caller, 1 <= arrst, 1, arrst, "E 1 110", "Values to write start before the array", check_on::arguments);
        check(caller, arrst <= dimarr, arrst, dimarr, "E 1 120",
              "Values to write start beyond the end of the array (of " + std::to_string(dimarr) + " elements)", check_on::arguments);
    }
    check(caller, 0 <= total, 0, total, "E 1 130", "Negative number of values to write", check_on::arguments);
    if (total > 0) {
        // The last element's position is worked out in 64 bits, because arrst + total can exceed a
        // 4-byte integer.
        check(caller, static_cast<std::int64_t>(arrst) + total - 1 <= dimarr,
              static_cast<std::int64_t>(arrst) + total - 1, dimarr, "E 1 140",
              "Values to write run past the end of the array (of " + std::to_string(dimarr) + " elements)", check_on::arguments);
    }
    // The counters take three units of mrecl and a prefix one more, whatever the prefix's length.
    const std::int64_t units = static_cast<std::int64_t>(mrecl) - (filpb ? 4 : 3);
    // With mrecl 1999 and a prefix, 1995 units remain: 1995 elements of 4 bytes, or 1995 / 12 =
    // 166 strings of 12. The max avoids dividing by zero for strings of length 0.
    const std::int64_t maxwrt = arr.es == 4 ? units : units / std::max(arr.es, 1);
    check(caller, maxwrt >= 1, 1, maxwrt, "E 1 150", "Record length too short for one value", check_on::arguments);
    // Rounds up: 5000 values at 1995 a record give 4999 / 1995 + 1 = 3 records, holding 1995, 1995
    // and 1010. Exactly 1995 values give 1.
    std::int64_t krec = total >= 1 ? (total - 1) / maxwrt + 1 : 1;
    std::int64_t left = total;
    std::int64_t next = arrst;  // 1-based element
    std::vector<std::byte> p;
    // The body runs at least once, so an empty array still gets one record with counters 1, 0, 0,
    // which read_counted needs in order to learn its total.
    do {
        const std::int64_t nhere = std::min(left, maxwrt);
        p.clear();
        if (filpb) {
            const auto* f = reinterpret_cast<const std::byte*>(filpb->data());
            p.insert(p.end(), f, f + filpb->size());
        }
        // The order of these three counters is the file format; read_counted finds them at offsets
        // 0, 4 and 8 after the prefix.
        append_i4(p, static_cast<std::int32_t>(krec));
        append_i4(p, total);
        append_i4(p, static_cast<std::int32_t>(nhere));
        if (nhere > 0) {
            // next counts elements from 1, hence the step back before scaling to bytes.
            const std::byte* from = arr.data + (next - 1) * arr.es;
            p.insert(p.end(), from, from + nhere * arr.es);
        }
        const int st = put_counted_record(unit, p);
        if (st != files::io_ok) {
            stop(caller, message_or(errmes, "E-Error while writing counted records"), base::write_err_id, st, unit);
        }
        --krec;
        left -= nhere;
        next += nhere;
    } while (left > 0);
    // The count starts at the number of records and drops once for each one written, so it must
    // end at 0.
    check_eq(caller, krec, 0, "E 4 2100", "Records written differ from the records counted", check_on::arguments);
}

void read_counted(std::string_view caller, int unit, std::int32_t dimarr, std::optional<std::string_view> dimnam,
                  byte_array arr, std::int32_t arrst, std::int32_t& total, std::optional<std::string_view> filpb,
                  std::string* tfilpb, std::string& errmes) {
    if (dimarr > arr.count) stop(caller, "E-Array smaller than its stated size", base::prog_err_id);
    check(caller, 1 <= arrst, 1, arrst, "E 1 110", "Values to read start before the array", check_on::arguments);
    // Checked before the total is known, so even an empty array needs a dimarr of at least 1 to be
    // read.
    check(caller, arrst <= dimarr, arrst, dimarr, "E 1 120",
          "Values to read start beyond the end of the array (of " + std::to_string(dimarr) + " elements)", check_on::arguments);
    const std::size_t nfill = filpb ? filpb->size() : 0;
    if (filpb) {
        // A null tfilpb fails here too, which makes the later uses of the pointer valid. Without
        // filpb it is never touched.
        check(caller, tfilpb != nullptr && tfilpb->size() == filpb->size(), static_cast<long long>(filpb->size()),
              tfilpb ? static_cast<long long>(tfilpb->size()) : 0, "E 1 130",
              "Room for the records' prefix differs from its length", check_on::arguments);
    }
    std::vector<std::byte> p;
    std::int64_t next = arrst;
    std::int64_t nread = 0;
    std::int64_t prev_krec = 0;
    bool first = true;
    std::int32_t krec = 0;
    // The record numbered 1 is the last. A counter of 0 or less also ends the loop, and the sum
    // after it then decides whether the values were complete.
    do {
        const int st = get_counted_record(unit, p);
        if (st != files::io_ok) read_failed(caller, unit, st, errmes);
        // The three counters take 12 bytes; they must be present before i4_at may look at them.
        if (p.size() < nfill + 12) {
            stop(caller, "E-Counted record too short on unit " + std::to_string(unit), base::user_err_id);
        }
        // Stored before it is compared, so that a mismatch message can show what the file held.
        if (filpb) tfilpb->assign(reinterpret_cast<const char*>(p.data()), nfill);
        krec = i4_at(p, nfill);
        const std::int32_t rtotal = i4_at(p, nfill + 4);
        const std::int32_t nhere = i4_at(p, nfill + 8);
        check(caller, 0 <= nhere, 0, nhere, "E 1 210",
              "Counted record with a negative number of values on unit " + std::to_string(unit), check_on::records);
        check(caller, nhere <= rtotal, nhere, rtotal, "E 1 220",
              "Counted record with more values than its total on unit " + std::to_string(unit), check_on::records);
        if (filpb && *tfilpb != *filpb) {
            base::zv_to_out_n("t", 0, "\\\\n %% Text '", *tfilpb, "' should have been equal to '", *filpb, "'.");
            check_failed(caller, "Counted record with another prefix than expected on unit " + std::to_string(unit),
                         "E 2 225", check_on::records);
        }
        // Multiplied in 64 bits so that a large count cannot wrap round. Bytes beyond the counted
        // values are ignored.
        if (static_cast<std::int64_t>(p.size() - nfill - 12) < static_cast<std::int64_t>(nhere) * arr.es) {
            stop(caller, "E-Counted record shorter than its count of values on unit " + std::to_string(unit),
                 base::user_err_id);
        }
        // The copy runs before the total is compared with the array's room, so it is cut to what
        // fits: with dimarr 10, next 8 and nhere 5, only 3 elements are copied. If the total is
        // too large, the checks below then stop the run.
        const std::int64_t take = std::max<std::int64_t>(0, std::min<std::int64_t>(nhere, dimarr - next + 1));
        if (take > 0) std::memcpy(arr.data + (next - 1) * arr.es, p.data() + nfill + 12, static_cast<std::size_t>(take * arr.es));
        if (first) {
            // The first record fixes the total for the whole array; later records must repeat it.
            total = rtotal;
            if (dimnam) {
                // The position of the last value: arrst 3 and a total of 10 need 12 elements.
                const long long need = static_cast<long long>(arrst) + total - 1;
                if (need > dimarr) {
                    // incpar receives the needed size and the present one under the caller's name
                    // for the dimension. It takes an int, so the needed size is capped at
                    // INT32_MAX.
                    base::incpar(static_cast<int>(std::min<long long>(need, INT32_MAX)), dimarr, *dimnam, errmes);
                    stop(caller, "E-Parameter value problem", base::user_err_id);
                }
            } else {
                check(caller, static_cast<std::int64_t>(arrst) + total - 1 <= dimarr,
                      static_cast<std::int64_t>(arrst) + total - 1, dimarr, "E 3 240",
                      "Counted records with more values than the array (of " + std::to_string(dimarr) +
                          " elements) holds on unit " + std::to_string(unit),
                      check_on::records);
            }
            first = false;
        } else {
            // Counters must fall by exactly one, so 3 is followed by 2; a lost or repeated record
            // stops the run.
            check_eq(caller, krec, prev_krec - 1, "E 2 230", "Counted records out of order on unit " + std::to_string(unit),
                     check_on::records);
        }
        prev_krec = krec;
        check_eq(caller, rtotal, total, "E 4 250",
                 "Counted records with different totals on unit " + std::to_string(unit), check_on::records);
        nread += nhere;
        next += nhere;
    } while (krec > 1);
    // Each record may be consistent by itself and still leave the sum wrong: 1995, 1995 and 1010
    // are accepted only for a total of 5000.
    check_eq(caller, nread, total, "E 4 260",
             "Counted records with fewer or more values than their total on unit " + std::to_string(unit), check_on::records);
}

}  // namespace

// Writes one record and returns a status, leaving the reaction to the caller. On a stream the
// record is framed by its length before and after, so a payload of 10 bytes takes 18.
int put_counted_record(int unit, std::span<const std::byte> payload) {
    if (!is_stream(unit)) return files::write_record(unit, payload);
    // The length is stored as a signed 4-byte integer, so a longer payload cannot be framed.
    if (payload.size() > static_cast<std::size_t>(INT32_MAX)) return files::io_record_too_long;
    std::vector<std::byte> framed;
    framed.reserve(payload.size() + 8);
    append_i4(framed, static_cast<std::int32_t>(payload.size()));
    framed.insert(framed.end(), payload.begin(), payload.end());
    append_i4(framed, static_cast<std::int32_t>(payload.size()));
    return files::write_stream(unit, framed);
}

// Counterpart of put_counted_record: payload receives the record without its framing lengths, and
// failures come back as a status.
int get_counted_record(int unit, std::vector<std::byte>& payload) {
    if (!is_stream(unit)) return files::read_record(unit, payload);
    files::unit_inquiry q;
    // Asked before the length is read, so q.position is where the record begins; the size test
    // below relies on this.
    if (const int st = files::inquire_unit(unit, q); st != files::io_ok) return st;
    std::array<std::byte, 4> len{};
    if (const int st = files::read_stream(unit, len); st != files::io_ok) return st;
    std::int32_t n = 0;
    std::memcpy(&n, len.data(), 4);
    // The record and its trailing length must lie inside the file.
    if (n < 0 || q.size < 0 || q.position + 8 + static_cast<std::int64_t>(n) > q.size) return files::io_corrupt_record;
    payload.resize(static_cast<std::size_t>(n));
    if (const int st = files::read_stream(unit, payload); st != files::io_ok) return st;
    std::array<std::byte, 4> tail{};
    if (const int st = files::read_stream(unit, tail); st != files::io_ok) return st;
    // Both lengths must agree byte for byte; a difference means the record's bounds are wrong.
    return tail == len ? files::io_ok : files::io_corrupt_record;
}

// Writes total elements from arrst on, each record opening with filpb. The routine's name is
// passed along so that errors name the entry point and not the shared helper.
void wr1i1b(int unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, std::string& errmes) {
    BRANTEL_CALLINFO("WR1I1B");
    write_counted("WR1I1B", unit, dimarr, bytes_of(arr), arrst, total, mrecl, filpb, errmes);
}
void wr1r1b(int unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, std::string& errmes) {
    BRANTEL_CALLINFO("WR1R1B");
    write_counted("WR1R1B", unit, dimarr, bytes_of(arr), arrst, total, mrecl, filpb, errmes);
}
void wr1c1b(int unit, std::int32_t dimarr, fixed_strings arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, std::string& errmes) {
    BRANTEL_CALLINFO("WR1C1B");
    write_counted("WR1C1B", unit, dimarr, bytes_of(arr), arrst, total, mrecl, filpb, errmes);
}
// Without a prefix the counters open the record, which leaves one more unit of mrecl for values
// than in wr1i1b.
void wr1i1(int unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, std::string& errmes) {
    BRANTEL_CALLINFO("WR1I1");
    write_counted("WR1I1", unit, dimarr, bytes_of(arr), arrst, total, mrecl, std::nullopt, errmes);
}
void wr1r1(int unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, std::string& errmes) {
    BRANTEL_CALLINFO("WR1R1");
    write_counted("WR1R1", unit, dimarr, bytes_of(arr), arrst, total, mrecl, std::nullopt, errmes);
}
void wr1c1(int unit, std::int32_t dimarr, fixed_strings arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, std::string& errmes) {
    BRANTEL_CALLINFO("WR1C1");
    write_counted("WR1C1", unit, dimarr, bytes_of(arr), arrst, total, mrecl, std::nullopt, errmes);
}

// total is an output, taken from the file. With dimnam given, an array that is too small is
// reported through incpar under that name.
void r1i1bd(int unit, std::int32_t dimarr, std::string_view dimnam, std::span<std::int32_t> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    BRANTEL_CALLINFO("R1I1BD");
    read_counted("R1I1BD", unit, dimarr, dimnam, bytes_of(arr), arrst, total, filpb, &tfilpb, errmes);
}
void r1r1bd(int unit, std::int32_t dimarr, std::string_view dimnam, std::span<float> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    BRANTEL_CALLINFO("R1R1BD");
    read_counted("R1R1BD", unit, dimarr, dimnam, bytes_of(arr), arrst, total, filpb, &tfilpb, errmes);
}
void r1c1bd(int unit, std::int32_t dimarr, std::string_view dimnam, fixed_strings arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    BRANTEL_CALLINFO("R1C1BD");
    read_counted("R1C1BD", unit, dimarr, dimnam, bytes_of(arr), arrst, total, filpb, &tfilpb, errmes);
}
// Checks the prefix as r1i1bd does, but has no dimension name, so too many values are reported as
// inconsistent records.
void rd1i1b(int unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst, std::int32_t& total,
            std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    BRANTEL_CALLINFO("RD1I1B");
    read_counted("RD1I1B", unit, dimarr, std::nullopt, bytes_of(arr), arrst, total, filpb, &tfilpb, errmes);
}
// For records without a prefix only: in a prefixed file the prefix bytes would be taken for the
// first counter.
void rd1i1(int unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst, std::int32_t& total,
           std::string& errmes) {
    BRANTEL_CALLINFO("RD1I1");
    read_counted("RD1I1", unit, dimarr, std::nullopt, bytes_of(arr), arrst, total, std::nullopt, nullptr, errmes);
}
void rd1r1(int unit, std::int32_t dimarr, std::span<float> arr, std::int32_t arrst, std::int32_t& total,
           std::string& errmes) {
    BRANTEL_CALLINFO("RD1R1");
    read_counted("RD1R1", unit, dimarr, std::nullopt, bytes_of(arr), arrst, total, std::nullopt, nullptr, errmes);
}
void rd1c1(int unit, std::int32_t dimarr, fixed_strings arr, std::int32_t arrst, std::int32_t& total,
           std::string& errmes) {
    BRANTEL_CALLINFO("RD1C1");
    read_counted("RD1C1", unit, dimarr, std::nullopt, bytes_of(arr), arrst, total, std::nullopt, nullptr, errmes);
}

// Moves past nskip whole arrays, leaving the file after the last record of the last one. Only
// prefixes and record counters are examined; totals and values are not.
void skarb(int unit, std::int32_t nskip, std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    BRANTEL_CALLINFO("SKARB");
    if (filpb.size() != tfilpb.size()) stop("SKARB", "File size is wrong", base::user_err_id);
    if (nskip < 1) stop("SKARB", message_or(errmes, "E-Nothing to skip"), base::user_err_id);
    const bool stream = is_stream(unit);
    const std::size_t nf = filpb.size();
    std::vector<std::byte> p;
    // Reads the next record, its filler checked; the payload after the filler.
    const auto next_record = [&](std::string_view corrupt) {
        const int st = get_counted_record(unit, p);
        if (st != files::io_ok) read_failed("SKARB", unit, st, errmes);
        // Four bytes suffice here because just the record counter is read; the 8-byte form makes
        // its own test.
        if (p.size() < nf + 4) stop("SKARB", "E-Counted record too short on unit " + std::to_string(unit), base::user_err_id);
        tfilpb.assign(reinterpret_cast<const char*>(p.data()), nf);
        if (tfilpb != filpb) stop("SKARB", std::string(corrupt) + tfilpb, base::user_err_id);
    };
    for (std::int32_t a = 0; a < nskip; ++a) {
        next_record("Header Corrupted: Non blank at start:");
        std::int32_t krec = i4_at(p, nf);
        // A first counter of -1 marks the other form: this record holds no count to follow, and
        // the array's real records come next.
        if (krec == -1 && stream) {
            // An array whose records carry 8-byte counters.
            const auto counter8 = [&] {
                // next_record vouches for only four bytes after the prefix, so the wider counter
                // needs this test.
                if (p.size() < nf + 8) stop("SKARB", "E-Counted record too short on unit " + std::to_string(unit), base::user_err_id);
                std::int64_t v = 0;
                std::memcpy(&v, p.data() + nf, 8);
                return v;
            };
            next_record("Header Corrupted: Non blank at start");
            std::int64_t k8 = counter8();
            if (k8 < 1) stop("SKARB", "E-Expect NRECI8 to be at least 1", base::prog_err_id);
            // Counts down as the 4-byte form does: a first counter of 3 must be followed by 2 and
            // 1.
            while (k8 > 1) {
                next_record("Header Corrupted: Non blank at start");
                const std::int64_t n8 = counter8();
                if (n8 != k8 - 1) stop("SKARB", "E-Expect KRECI8 to decrease by 1 [1]", base::prog_err_id);
                k8 = n8;
            }
            if (k8 != 1) stop("SKARB", "E-Expect KRECI8=1 at the end", base::prog_err_id);
            // The array is already passed; going on would treat the marker -1 as an ordinary
            // count.
            continue;
        }
        // Streams with this marker were handled above, so here the unit is not a stream and the
        // wide form is refused.
        if (krec == -1) stop("SKARB", "E-V3-Header not allowed on 4B file", base::prog_err_id);
        if (krec < 0) stop("SKARB", "E-Unexpected negative NREC", base::prog_err_id);
        // A counter of 0 or 1 means the record just read was the whole array; 3 means two more
        // must follow, numbered 2 and 1.
        while (krec > 1) {
            next_record("Header Corrupted: Non blank at start:");
            const std::int32_t k = i4_at(p, nf);
            if (k != krec - 1) stop("SKARB", message_or(errmes, "E-Records missing in a counted array"), base::user_err_id);
            krec = k;
        }
    }
}

}  // namespace headers
