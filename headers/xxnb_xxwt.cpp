// XXWT, XXNB and counted character records.
#include "headers/xxnb_xxwt.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "headers/har_format.h"

namespace headers {

using base::put_fixed;

namespace {

constexpr std::string_view xxwt_long_name = "How this file is written - ha or 4b";
constexpr std::string_view xxnb_long_name = "How many blanks before each non-header record on this file";

// Does not return: if base::error_stop comes back, the throw still ends the run, so the callers
// need no return after it. RunEnd carries 4 for a program error and 1 for every other kind.
[[noreturn]] void stop(std::string_view caller, const std::string& message, int kind,
                       std::optional<int> status = std::nullopt, std::optional<int> unit = std::nullopt) {
    base::error_stop(caller, message, kind, status, unit);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, message};
}

// Trailing blanks in action do not matter. After this check the callers test only for "wr" and
// take anything else as "rd".
std::string action_of(std::string_view caller, std::string_view action) {
    const std::string a = trim_right(action);
    if (a != "wr" && a != "rd") stop(caller, "E-Unexpected ACTION:" + std::string(action), base::prog_err_id);
    return a;
}

// Copies the four bytes because at need not be a multiple of 4. The length is not tested here: the
// caller must first make sure that p holds at least at + 4 bytes.
std::int32_t i4_at(const std::vector<std::byte>& p, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, p.data() + at, 4);
    return v;
}

// One record of the scan; a record that does not fit the file is damaged.
void scan_record(int unit, std::vector<std::byte>& p, int& status, std::string& errmes) {
    // End of file is handed back in status instead of stopping, because it is a normal end for the
    // scan over headers but an error inside XXWT. The caller must therefore test for io_end after
    // each call.
    status = get_counted_record(unit, p);
    if (status == files::io_ok || status == files::io_end) return;
    if (status == files::io_corrupt_record) {
        stop("ZVFLWT", "Mismatch in records length", base::user_err_id, std::nullopt, unit);
    }
    stop("ZVFLWT", errmes.find_first_not_of(' ') == std::string::npos ? std::string("E-Reading XXWT") : errmes,
         base::read_err_id, status, unit);
}

}  // namespace

void zvflwt(std::string_view action, int thisunit, std::string& thisfilewritetype, std::string& errmes) {
    BRANTEL_CALLINFO("ZVFLWT");
    const std::string act = action_of("ZVFLWT", action);
    if (act == "wr") {
        std::string wt = fixed_width(thisfilewritetype, 2);
        if (wt != "4b" && wt != "ha") stop("ZVFLWT", "E-Unexpected WriteType:" + thisfilewritetype, base::prog_err_id);
        if (wt == "ha") {
            // The flag is put back to its earlier value and not simply to true, since it may
            // already have been off when this was called.
            auto& flag = base::zvbas1_variables.putcv_write_log_report;
            const bool was = flag;
            flag = false;
            putcv_v1(thisunit, "XXWT", fixed_strings{wt, 2}, 1, 1, 1, 2, xxwt_long_name, errmes);
            flag = was;
        }
        return;
    }

    // ---- reading: XXWT among the first six header-name records
    files::rewind_unit(thisunit);
    // This value stands when the loop ends without meeting XXWT, whether at end of file or after
    // the sixth header name.
    std::string found = "4b";
    std::vector<std::byte> p;
    int count = 0;
    while (true) {
        int st = files::io_ok;
        scan_record(thisunit, p, st, errmes);
        if (st == files::io_end) break;
        std::string head(4, ' ');
        // A record shorter than four bytes is filled up with blanks, so an empty one counts as a
        // data record and not as a header name.
        if (!p.empty()) std::memcpy(head.data(), p.data(), std::min<std::size_t>(4, p.size()));
        if (head != "    ") {
            ++count;
            if (head == "XXWT") {
                // The info record, then the counted character record.
                scan_record(thisunit, p, st, errmes);
                if (st == files::io_end) {
                    stop("ZVFLWT", "E-End of file in header XXWT", base::end_in_read_err_id, std::nullopt, thisunit);
                }
                // The length test must come first: the last integer used lies at offset 88, so 88
                // + 4 = 92 bytes are needed before i4_at may look.
                if (p.size() < 92 || i4_at(p, 80) != 2) {
                    stop("ZVFLWT", "E-Header XXWT is damaged", base::user_err_id, std::nullopt, thisunit);
                }
                const std::int32_t lentor = i4_at(p, 88);
                std::string value = "  ";
                std::string tfil = "    ";
                std::int32_t total = 0;
                // One element and no parameter name: a file with more than one string is refused
                // as corrupted, and so is a string longer than 2. If no string or a shorter one is
                // read, blanks remain in value and the check after the loop refuses it.
                xmrcbd(thisunit, 1, "", fixed_strings{value, 2}, 1, lentor, total, "    ", tfil, errmes);
                found = value;
                break;
            }
        }
        // Tested after the name, so the sixth header is still compared with XXWT. With five names
        // seen the scan goes on; a sixth that is not XXWT makes count 6 and ends it.
        if (count > 5) break;
    }
    // The value comes from the file: another is a damaged file.
    if (found != "4b" && found != "ha") stop("ZVFLWT", "E-Unexpected WriteType:" + found, base::user_err_id);
    put_fixed(thisfilewritetype, found);
    files::rewind_unit(thisunit);
}

void zvflnb(std::string_view action, int thisunit, std::int32_t& numberofblanks, std::string& errmes) {
    BRANTEL_CALLINFO("ZVFLNB");
    const std::string act = action_of("ZVFLNB", action);
    if (act == "wr") {
        const std::int32_t value[1] = {numberofblanks};
        putiv(thisunit, "XXNB", value, 1, 1, 1, 1, xxnb_long_name, errmes);
        return;
    }
    if (!file_has_header(thisunit, "XXNB")) {
        numberofblanks = 4;
        return;
    }
    std::int32_t value[1] = {0};
    std::string lname;
    getimc(thisunit, "XXNB", value, 1, 1, 1, 1, lname, errmes);
    numberofblanks = value[0];
}

// Each record holds the fill string, three integers (records left including this one, strings in
// the header, strings in this record) and then the strings. With a fill of 4 characters the
// integers lie at offsets 4, 8 and 12 and the text begins at 16.
void xmrcbd(int unit, std::int32_t dimarr, std::string_view dimnam, fixed_strings arr, std::int32_t arrst,
            std::int32_t lentor, std::int32_t& total, std::string_view filpb, std::string& tfilpb,
            std::string& errmes) {
    BRANTEL_CALLINFO("XMRCBD");
    constexpr int corrupt = base::user_err_id;
    if (arrst < 1) stop("XMRCBD", "Header Corrupted: Array start too small", corrupt);
    if (filpb.size() != tfilpb.size()) stop("XMRCBD", "Header Corrupted: Wrong size for fill string", corrupt);
    // A bad array size is the caller's mistake and stops as a program error, unlike the checks on
    // what the file holds.
    if (dimarr > arr.count()) stop("XMRCBD", "E-Array smaller than its stated size", base::prog_err_id);
    if (lentor < 0) stop("XMRCBD", "Header Corrupted: negative string length", corrupt);
    // A longer string would run over into the next element. With dimarr 0 nothing is copied, so
    // the lengths need not agree.
    if (dimarr > 0 && arr.len < lentor) {
        base::zv_to_out_n("t", 0, "\\\\n  **STOP because of attempt to read  more characters from unit ",
                          std::to_string(unit), "\\\\n   than there is room for in the receiving character variables.");
        base::zv_to_out_n("t", 0, "    LENTOREAD = ", std::to_string(lentor));
        base::zv_to_out_n("t", 0, "    LEN(ARR(1)) = ", std::to_string(arr.len));
        stop("XMRCBD", "E-ATTEMPT TO READ TOO MANY CHARACTERS", corrupt);
    }
    const std::size_t nf = filpb.size();
    std::vector<std::byte> p;
    bool first = true;
    std::int64_t nread = 0;
    std::int64_t newst = arrst;
    std::int32_t prev = 0;
    std::int32_t krec = 0;
    do {
        const int st = get_counted_record(unit, p);
        if (st == files::io_end) stop("XMRCBD", "E--END OF FILE DURING READ", base::end_in_read_err_id, std::nullopt, unit);
        if (st == files::io_corrupt_record) stop("XMRCBD", "Header Corrupted: record length do not match [1]", corrupt);
        if (st != files::io_ok) stop("XMRCBD", "E--READ ERROR", base::read_err_id, st, unit);
        if (p.size() < nf + 12) stop("XMRCBD", "Header Corrupted: record too short", corrupt);
        tfilpb.assign(reinterpret_cast<const char*>(p.data()), nf);
        krec = i4_at(p, nf);
        const std::int32_t ntot = i4_at(p, nf + 4);
        const std::int32_t nhere = i4_at(p, nf + 8);
        if (nhere < 0) stop("XMRCBD", "Header Corrupted: NHERE too small", corrupt);
        if (nhere > ntot) stop("XMRCBD", "Header Corrupted: NHERE too large", corrupt);
        if (tfilpb != filpb) stop("XMRCBD", "Header Corrupted: Non blanks at start", corrupt);
        // Computed in 64 bits, as both factors come from the file. Ten strings of 12 characters
        // need 120 bytes after the integers.
        if (static_cast<std::int64_t>(p.size() - nf - 12) < static_cast<std::int64_t>(nhere) * lentor) {
            stop("XMRCBD", "Header Corrupted: record too short", corrupt);
        }
        if (first) {
            total = ntot;
            // The last element needed: 5 strings placed from element 3 on end at 5 + 3 - 1 = 7.
            const std::int64_t need = static_cast<std::int64_t>(total) + arrst - 1;
            if (need > dimarr) {
                // Without a parameter name the array is the caller's own, of
                // fixed size: a file with more values is damaged.
                if (dimnam.empty()) stop("XMRCBD", "Header Corrupted: more values than the array holds", corrupt);
                base::incpar(static_cast<int>(std::min<std::int64_t>(need, INT32_MAX)), dimarr, dimnam, errmes);
                stop("XMRCBD", "E-Parameter value problem", corrupt);
            }
            first = false;
        } else if (krec != prev - 1) {
            stop("XMRCBD", "Header Corrupted: Records missing", corrupt);
        }
        // The record numbers must count down by one to 1, for example 3, 2, 1; a jump means that a
        // record is missing.
        prev = krec;
        if (ntot != total) stop("XMRCBD", "Header Corrupted: Different number of entries", corrupt);
        // Copies only what fits: with dimarr 10 and newst 9, a record of 4 strings gives 2. The
        // rest still counts in nread, so records that together hold more than total are caught by
        // the last check.
        const std::int64_t take = std::max<std::int64_t>(0, std::min<std::int64_t>(nhere, dimarr - newst + 1));
        for (std::int64_t k = 0; k < take; ++k) {
            // When lentor is less than the element length, the tail of the element keeps what it
            // held before.
            std::memcpy(arr.chars.data() + (newst - 1 + k) * arr.len, p.data() + nf + 12 + k * lentor,
                        static_cast<std::size_t>(lentor));
        }
        nread += nhere;
        newst += nhere;
    } while (krec > 1);
    if (nread != total) stop("XMRCBD", "Header Corrupted: Not enough data in Header", corrupt);
}

}  // namespace headers
