// Text-file copies in headers, and the availability of set elements.
#include "headers/text_copies.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/callinfo.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/header_interface.h"

namespace headers {

namespace {

// Copies lines of text between a sequential text unit, a direct-access unit and headers, which
// hold them either as counted records ("4b") or as a character array, and finds out whether set
// elements are available. Lines from text or direct access are gathered in memory first, because
// the widest one must be known before the count record or the array can be written. The other
// routes locate the header first and take the line count and width from it. Failed checks go
// through stop, which throws instead of returning a status. Lines from text or direct access are
// cut to mmline characters.
constexpr std::int32_t mmline = 512;

[[noreturn]] void stop(const std::string& message, int kind, std::optional<int> status = std::nullopt,
                       std::optional<int> unit = std::nullopt) {
    // The name reported is ZVDT4B even when zvhmel stops. The exception carries 4 for a program
    // error and 1 for the other kinds.
    base::error_stop("ZVDT4B", message, kind, status, unit);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, message};
}

std::string caller_message(const std::string& errmes, std::string_view fallback) {
    // An errmes that is empty or all blanks gives way to the fallback; other text is reported as
    // it stands.
    return errmes.find_first_not_of(' ') == std::string::npos ? std::string(fallback) : errmes;
}

void read_failed(int unit, int st, const std::string& errmes) {
    // Both paths end in stop, so code after a call to read_failed runs only when the read
    // succeeded. End of file is reported as a kind of its own, without a status number.
    if (st == files::io_end) stop(caller_message(errmes, "E-End of file in a copied header"), base::end_in_read_err_id, std::nullopt, unit);
    stop(caller_message(errmes, "E-Error reading a copied header"), base::read_err_id, st, unit);
}

void write_or_stop(int unit, int st, const std::string& errmes) {
    if (st != files::io_ok) stop(caller_message(errmes, "E-Error writing a copied header"), base::write_err_id, st, unit);
}

std::string long_name_of(std::string_view header) {
    if (header == "FHFL") return "Lines of the Myrax Input file";
    if (header == "CMDF") return "Lines of the Command file";
    if (header == "STFL") return "Lines of the STI file used to run Myrax";
    return "[Written by ZVDT4B]";
}

// Lays the parts end to end without padding, integers in the machine's byte order. Four blanks
// with {10, 80} give 12 bytes: 10 at byte 4 and 80 at byte 8, where read_counts looks for them.
std::vector<std::byte> record_of(std::string_view fill, std::initializer_list<std::int32_t> ints, std::string_view text) {
    std::vector<std::byte> p;
    const auto add = [&p](const void* d, std::size_t n) {
        if (n == 0) return;
        const std::size_t at = p.size();
        p.resize(at + n);
        std::memcpy(p.data() + at, d, n);
    };
    add(fill.data(), fill.size());
    for (std::int32_t v : ints) add(&v, 4);
    add(text.data(), text.size());
    return p;
}

// The count record of a "4b" copy at the current position.
void read_counts(int unit, std::int32_t& totlin, std::int32_t& maxl, const std::string& errmes) {
    std::vector<std::byte> p;
    const int st = get_counted_record(unit, p);
    if (st != files::io_ok) read_failed(unit, st, errmes);
    if (p.size() < 12) stop("E-Count record of a copied header too short", base::user_err_id, std::nullopt, unit);
    std::memcpy(&totlin, p.data() + 4, 4);
    std::memcpy(&maxl, p.data() + 8, 4);
    // Negative values are refused here because maxl is later used as a string length and totlin as
    // a loop bound.
    if (totlin < 0 || maxl < 0) stop("E-Count record of a copied header damaged", base::user_err_id, std::nullopt, unit);
    if (maxl > mmline) stop("E-MMLINE is too small", base::prog_err_id);
}

std::string read_line_record(int unit, std::int32_t maxl, const std::string& errmes) {
    std::vector<std::byte> p;
    const int st = get_counted_record(unit, p);
    if (st != files::io_ok) read_failed(unit, st, errmes);
    // A width of 80 needs 84 bytes, the four fill bytes included. Bytes beyond that are ignored,
    // and the line keeps its trailing blanks.
    if (p.size() < static_cast<std::size_t>(4 + maxl)) stop("E-Line record of a copied header too short", base::user_err_id, std::nullopt, unit);
    return std::string(reinterpret_cast<const char*>(p.data()) + 4, static_cast<std::size_t>(maxl));
}

}  // namespace

// unfun is the header unit and drtun the text or direct-access unit, except for "4bto4b", where
// drtun is the header file copied from. totlin is an input for the "dto" actions and an output for
// the others. headfd is set only by the actions that read a header.
void zvdt4b(std::string_view action, int drtun, int unfun, std::int32_t lldaf, std::string_view header, bool& headfd,
            std::int32_t& totlin, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDT4B");
    static constexpr std::string_view actions[] = {"tto4b", "ttoha", "dto4b", "dtoha", "4btot",
                                                   "4btod", "hatot", "hatod", "4bto4b"};
    const std::string act = trim_right(action);
    if (std::find(std::begin(actions), std::end(actions), act) == std::end(actions)) {
        stop("E-Unexpected ACTION: " + std::string(action), base::prog_err_id);
    }
    if ((act == "dto4b" || act == "4btod") && lldaf > mmline) stop("E-MMLINE is too small", base::prog_err_id);
    if (header.size() != 4) stop("E-HEADER problem", base::prog_err_id);
    const bool from_text = act[0] == 't';
    const bool from_direct = act[0] == 'd';
    // The last letter is enough to tell the target: "4btot" and "hatot" end in t, "4btod" and
    // "hatod" in d, while targets "4b" and "ha" leave both flags false.
    const bool to_text = act.back() == 't';
    const bool to_direct = act.back() == 'd' && act != "4bto4b";

    // Writes one line to the text or direct-access target.
    std::int32_t outrec = 0;
    const auto emit = [&](std::string line) {
        if (line.size() > static_cast<std::size_t>(mmline)) line.resize(mmline);
        if (to_text) {
            // Without trailing blanks, at least one character.
            const std::size_t end = line.find_last_not_of(' ');
            const std::string_view t = end == std::string::npos ? std::string_view(" ")
                                                                : std::string_view(line).substr(0, end + 1);
            write_or_stop(drtun, files::write_line(drtun, t), errmes);
        } else if (to_direct) {
            // The counter is captured by reference, so successive lines go to records 1, 2, 3 and
            // on.
            write_or_stop(drtun, files::write_direct_text(drtun, ++outrec, line), errmes);
        }
    };

    if (from_text || from_direct) {
        std::vector<std::string> lines;
        if (from_text) {
            files::rewind_unit(drtun);
            std::string line;
            while (true) {
                const int st = files::read_line(drtun, line);
                if (st == files::io_end) break;
                if (st != files::io_ok) read_failed(drtun, st, errmes);
                lines.push_back(line.substr(0, mmline));
            }
            // The loop ran to the end of the file, so this puts the unit back at its first line.
            files::rewind_unit(drtun);
            totlin = static_cast<std::int32_t>(lines.size());
        } else {
            // Here the caller's totlin says how many records to read; 0 gives a copy with no
            // lines.
            if (totlin < 0) stop("E-Negative number of lines", base::prog_err_id);
            std::string line;
            for (std::int32_t r = 1; r <= totlin; ++r) {
                const int st = files::read_direct_text(drtun, r, line);
                if (st != files::io_ok) read_failed(drtun, st, errmes);
                lines.push_back(line.substr(0, mmline));
            }
        }
        // Starting at 1 keeps the width positive when there are no lines or only blank ones. Lines
        // "ab  " and "abcd" give 4, as trailing blanks do not count.
        std::int32_t maxl = 1;
        for (const std::string& l : lines) maxl = std::max<std::int32_t>(maxl, static_cast<std::int32_t>(trim_right(l).size()));
        if (act.substr(act.size() - 2) == "4b") {
            // Name, counts, then lines: the branch that reads "4b" copies expects the records in
            // this order.
            write_or_stop(unfun, put_counted_record(unfun, files::as_bytes(header)), errmes);
            write_or_stop(unfun, put_counted_record(unfun, record_of("    ", {totlin, maxl}, "")), errmes);
            for (const std::string& l : lines) {
                write_or_stop(unfun, put_counted_record(unfun, record_of("    ", {}, fixed_width(l, static_cast<std::size_t>(maxl)))), errmes);
            }
        } else {
            std::string chars;
            chars.reserve(lines.size() * static_cast<std::size_t>(maxl));
            // The equal width puts line k (0-based) at k * maxl in the block.
            for (const std::string& l : lines) chars += fixed_width(l, static_cast<std::size_t>(maxl));
            putcv(unfun, header, fixed_strings{chars, maxl}, totlin, 1, totlin, maxl, long_name_of(header), errmes);
        }
        return;
    }

    if (act == "4btot" || act == "4btod" || act == "4bto4b") {
        const int src = act == "4bto4b" ? drtun : unfun;
        if (act == "4bto4b") files::rewind_unit(drtun);
        std::string temp(4, ' ');
        psfils(src, header, temp, headfd, errmes);
        // Without the header nothing is written and totlin keeps the caller's value.
        if (!headfd) return;
        std::int32_t maxl = 0;
        read_counts(src, totlin, maxl, errmes);
        if (act == "4btod" && maxl > lldaf) stop("E-LLDAF,MAXL problem", base::prog_err_id);
        if (act == "4bto4b") {
            // The width is passed on unchanged, so each line record below can be copied with its
            // padding as read.
            write_or_stop(unfun, put_counted_record(unfun, files::as_bytes(header)), errmes);
            write_or_stop(unfun, put_counted_record(unfun, record_of("    ", {totlin, maxl}, "")), errmes);
        }
        for (std::int32_t k = 0; k < totlin; ++k) {
            const std::string line = read_line_record(src, maxl, errmes);
            if (act == "4bto4b") {
                write_or_stop(unfun, put_counted_record(unfun, record_of("    ", {}, line)), errmes);
            } else {
                emit(line);
            }
        }
        return;
    }

    // "hatot", "hatod"
    headfd = file_has_header(unfun, trim_right(header));
    if (!headfd) return;
    // The line count is fetched first because the buffer below is sized as totlin fields of len
    // characters.
    hahmd1(unfun, header, totlin, errmes);
    const header_info_values info = get_header_info(unfun, base::str(trim_right(header)));
    const std::int32_t len = std::max<std::int32_t>(info.c_len, 1);
    std::string chars(static_cast<std::size_t>(std::max(totlin, 0)) * static_cast<std::size_t>(len), ' ');
    std::int32_t nsread = 0;
    std::int32_t chl = 0;
    std::string lname;
    getcvn(unfun, header, fixed_strings{chars, len}, totlin, 1, nsread, chl, lname, errmes);
    if (nsread != totlin) stop("E-NSRead problem", base::prog_err_id);
    if (act == "hatod" && chl > lldaf) stop("E-ChLRead is too large", base::prog_err_id);
    // Fields lie len characters apart, but only the first chl of each are passed on: with len 12
    // and chl 10, the third line is characters 24 to 33.
    for (std::int32_t k = 0; k < totlin; ++k) emit(chars.substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(len), static_cast<std::size_t>(chl)));
}

void zvhmel(int rduni, std::string_view thisreadtype, std::int32_t mmnst, std::int32_t numst,
            std::span<const std::int32_t> ssz, bool& stelav, std::string& stelst, std::int32_t& sizestel,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVHMEL");
    std::string temp(4, ' ');
    const bool is4b = trim_right(thisreadtype) == "4b";
    if (is4b) {
        psfils(rduni, "STEL", temp, stelav, errmes);
    } else {
        stelav = file_has_header(rduni, "STEL");
    }
    if (stelav) {
        hahmd1(rduni, "STEL", sizestel, errmes);
        return;
    }
    // Second choice when there is no "STEL" header: the size is then added up from the argument
    // statuses stored under "ELST". If that is absent too, stelav is false and sizestel is 0.
    psfils(rduni, "ELST", temp, stelav, errmes);
    sizestel = 0;
    if (!stelav) return;
    // Grown when too short but never shrunk, since the read below gets a span over mmnst
    // characters of it.
    if (stelst.size() < static_cast<std::size_t>(std::max(mmnst, 0))) stelst.resize(static_cast<std::size_t>(mmnst), ' ');
    std::int32_t total = 0;
    std::string tfil = "    ";
    r1c1bd(rduni, mmnst, "MMNST", fixed_strings{std::span<char>(stelst.data(), static_cast<std::size_t>(mmnst)), 1}, 1,
           total, "    ", tfil, errmes);
    if (total != numst) stop("E-NUMST problem", base::prog_err_id);
    for (std::int32_t i = 0; i < numst && static_cast<std::size_t>(i) < ssz.size(); ++i) {
        // Only 'k' arguments with a size of at least 0 count: statuses "kek" with sizes 5, 1 and 3
        // give 8.
        if (stelst[static_cast<std::size_t>(i)] == 'k' && ssz[static_cast<std::size_t>(i)] >= 0) sizestel += ssz[static_cast<std::size_t>(i)];
    }
}

}  // namespace headers
