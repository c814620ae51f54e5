// Finding, sizing, listing and copying headers; closing new files.
#include "headers/classic_headers.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_checks.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/header_interface.h"
#include "headers/read_header_methods.h"
#include "headers/setel_info.h"
#include "headers/xxnb_xxwt.h"

namespace headers {

namespace {

// The throw keeps control from coming back even if error_stop returns, so code after a stop can
// rely on the condition just tested. RunEnd carries 4 for a program error and 1 for other kinds.
[[noreturn]] void stop(std::string_view caller, const std::string& message, int kind,
                       std::optional<int> status = std::nullopt, std::optional<int> unit = std::nullopt) {
    base::error_stop(caller, message, kind, status, unit);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, message};
}

std::string caller_message(const std::string& errmes, std::string_view fallback) {
    return errmes.find_first_not_of(' ') == std::string::npos ? std::string(fallback) : errmes;
}

void io_stop(std::string_view caller, int unit, int status, const std::string& errmes) {
    // End of file has its own error kind and carries no status; other failures pass the status on.
    // Both paths end in stop, so callers need no return after the call.
    if (status == files::io_end) {
        stop(caller, caller_message(errmes, "E-End of file while reading"), base::end_in_read_err_id, std::nullopt,
             unit);
    }
    stop(caller, caller_message(errmes, "E-Error while reading"), base::read_err_id, status, unit);
}

std::string upper(std::string_view t) {
    std::string s = trim_right(t);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string first_chars(const std::vector<std::byte>& p, std::size_t n) {
    // Starting from blanks pads a short record: the two bytes "AB" with n = 4 give "AB" and two
    // blanks. An empty record skips the copy and gives blanks throughout.
    std::string s(n, ' ');
    if (!p.empty()) std::memcpy(s.data(), p.data(), std::min(n, p.size()));
    return s;
}

// The caller must have checked that at + 4 lies within the record. Copying the bytes avoids a
// misaligned read.
std::int32_t i4_at(const std::vector<std::byte>& p, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, p.data() + at, 4);
    return v;
}

bool is_stream(int unit) {
    files::unit_inquiry q;
    return files::inquire_unit(unit, q) == files::io_ok && q.access == files::access_kind::stream;
}

}  // namespace

// Searches from the present position to the end of the file, rewinds, and reads through once more
// from the start, so a header lying before the present position is found as well. On success the
// unit stands just after the matching record, where rhmd1v2 reads the next one. On failure it is
// left rewound, with tempch holding the start of the last record read.
void psfils(int unit, std::string_view name, std::string& tempch, bool& succes, std::string& errmes) {
    if (name.size() != tempch.size()) stop("PSFILS", "CHAR and TMPCH not the same length", base::prog_err_id);
    std::vector<std::byte> p;
    for (int pass = 1; pass <= 2; ++pass) {
        while (true) {
            const int st = get_counted_record(unit, p);
            if (st == files::io_end) break;
            if (st != files::io_ok) {
                base::zv_to_out_n("t", 0, "Header is: ", std::string(name.substr(0, std::min<std::size_t>(name.size(), 69))));
                stop("PSFILS", caller_message(errmes, "E-Error while searching for a header"), base::read_err_id, st,
                     unit);
            }
            tempch = first_chars(p, name.size());
            if (tempch == name) {
                succes = true;
                return;
            }
        }
        files::rewind_unit(unit);
    }
    succes = false;
}

void posfil(int unit, std::string_view name, std::string& tempch, std::string& errmes) {
    BRANTEL_CALLINFO("POSFIL");
    bool found = false;
    psfils(unit, name, tempch, found, errmes);
    if (found) return;
    base::zv_to_out_n("t", 0, " %% While searching unit number ", std::to_string(unit),
                      ",\\\\n  unable to find header '", trim_right(name), "'.");
    base::zvtun(unit);
    stop("POSFIL", "E-Header \"" + std::string(name) + "\" not found", base::user_err_id);
}

// Reads the record after a header, so the unit must stand where psfils leaves it. With isblnk four
// bytes come before the two integers: krec is taken at byte 4 and ndata at byte 8, and the record
// needs at least 12 bytes. Without isblnk the offsets are 0 and 4 and the minimum is 8.
void rhmd1v2(int unit, bool isblnk, bool noskip, std::int32_t& ndata, std::string& errmes) {
    BRANTEL_CALLINFO("RHMD1V2");
    const bool stream = is_stream(unit);
    // The position has to be noted before the read: with noskip a stream is put back by a seek to
    // it, while other units step back one record.
    std::int64_t start = 0;
    if (stream) files::stream_position(unit, start);
    std::vector<std::byte> p;
    const int st = get_counted_record(unit, p);
    if (st != files::io_ok) io_stop("RHMD1V2", unit, st, errmes);
    const std::size_t nf = isblnk ? 4 : 0;
    if (p.size() < nf + 8) stop("RHMD1V2", "E-Counted record too short on unit " + std::to_string(unit), base::user_err_id);
    const std::int32_t krec = i4_at(p, nf);
    ndata = i4_at(p, nf + 4);
    if (noskip) {
        if (stream) {
            files::seek_stream(unit, start);
        } else {
            files::backspace_unit(unit);
        }
        return;
    }
    if (krec > 1) {
        if (!isblnk) stop("RHMD1V2", "Deprecated feature HAR without blank", base::user_err_id);
        std::string tfil = "    ";
        skarb(unit, 1, "    ", tfil, errmes);
    }
}

void rhmd1(int unit, bool isblnk, std::int32_t& ndata, std::string& errmes) { rhmd1v2(unit, isblnk, false, ndata, errmes); }

// Style "ha" asks file_has_header by trimmed name and takes the count from hahmd0. Style "4b"
// searches the records with psfils and reads the count from the following one with rhmd1, which
// moves the unit. Trailing blanks in readstyle are ignored, and another style is a program error.
void rhmdv2(int thisunit, std::string_view readstyle, std::string_view header, bool headermustexist, bool& found,
            std::int32_t& ndata, std::string& errmes) {
    BRANTEL_CALLINFO("RHMDV2");
    const std::string style = trim_right(readstyle);
    if (style == "ha") {
        found = file_has_header(thisunit, trim_right(header));
        if (found) hahmd0(thisunit, header, ndata, errmes);
    } else if (style == "4b") {
        std::string temp(4, ' ');
        // psfils demands a name as long as temp. Padding to 4 also makes "AB" match a record that
        // starts with "AB" and two blanks, but not one that starts with "ABCD".
        psfils(thisunit, fixed_width(header, 4), temp, found, errmes);
        if (found) rhmd1(thisunit, true, ndata, errmes);
    } else {
        stop("RHMDV2", "E-Unexpected ReadStyle:" + std::string(readstyle), base::prog_err_id);
    }
    if (!found) {
        // -1 marks a missing header for callers that pass headermustexist as false; otherwise the
        // run stops here.
        ndata = -1;
        if (headermustexist) {
            base::zv_to_out_n("t", 0, "Header \"", trim_right(header), "\" not found.");
            stop("RHMDV2", "E-Header not found", base::prog_err_id);
        }
    }
}

void rhmd1h(int unit, std::string_view header, std::int32_t& ndata, std::string& errmes) {
    BRANTEL_CALLINFO("RHMD1H");
    std::string wt(2, ' ');
    zvflwt("rd", unit, wt, errmes);
    bool found = false;
    rhmdv2(unit, wt, header, true, found, ndata, errmes);
}

namespace {

// Does the common work of both hahmdv3 overloads. Sizes past numdim are set to 1, so dimsz can be
// used in all 15 places, and the outputs are filled before the type check.
void header_description(int thisunit, std::string_view header, bool knowtp, char exdatatp1, char& founddatatp1,
                        std::int32_t& numdim, std::array<std::int64_t, 15>& dimsz, std::int64_t& totalhere,
                        tphabasicinfo* basic, std::int32_t& lenstrings, std::string& errmes) {
    har_meta_type meta;
    compile_har_meta_data(thisunit, base::str(trim_right(header)), std::nullopt, meta);
    if (basic != nullptr) meta_to_basic(meta, *basic);
    founddatatp1 = meta.data_type;
    lenstrings = meta.max_str_len_data;
    numdim = static_cast<std::int32_t>(std::min<std::size_t>(meta.dims.size(), dimsz.size()));
    dimsz.fill(1);
    std::copy_n(meta.dims.begin(), numdim, dimsz.begin());
    // For version-1 "1C" data the first size alone is the total: sizes 30 and 12 give 30, where
    // other data would give 360.
    if (meta.headerversion == 1 && meta.dtype == "1C") {
        totalhere = meta.dims.empty() ? 1 : meta.dims.front();
    } else {
        totalhere = checked_product(std::span<const std::int64_t>(meta.dims), INT64_MAX);
    }
    // meta is released before the type check because stop throws and would skip a later release.
    destroy_meta(meta);
    if (knowtp) {
        bool ok = false;
        zvcdt2(false, std::string(1, exdatatp1), std::string(1, founddatatp1), ok, errmes);
        if (!ok) stop("HAHMDV3", "E-Unexpected data type", base::user_err_id);
    }
}

}  // namespace

void hahmdv3(int thisunit, std::string_view header, bool /*findheaderfirst*/, bool /*backspaceatend*/, bool knowtp,
             char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int64_t, 15>& dimsz,
             std::int64_t& totalhere, std::int32_t& lenstrings, std::string& errmes) {
    BRANTEL_CALLINFO("HAHMDV3");
    header_description(thisunit, header, knowtp, exdatatp1, founddatatp1, numdim, dimsz, totalhere, nullptr,
                       lenstrings, errmes);
}

void hahmdv3(int thisunit, std::string_view header, bool /*findheaderfirst*/, bool /*backspaceatend*/, bool knowtp,
             char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int64_t, 15>& dimsz,
             std::int64_t& totalhere, tphabasicinfo& thishabasicinfo, std::int32_t& lenstrings, std::string& errmes) {
    BRANTEL_CALLINFO("HAHMDV3");
    header_description(thisunit, header, knowtp, exdatatp1, founddatatp1, numdim, dimsz, totalhere, &thishabasicinfo,
                       lenstrings, errmes);
}

void hahmd7(int thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
            char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            std::int32_t& totalhere, std::string& errmes) {
    std::array<std::int64_t, 15> d8{};
    std::int64_t total8 = 0;
    std::int32_t lens = 0;
    hahmdv3(thisunit, header, findheaderfirst, backspaceatend, knowtp, exdatatp1, founddatatp1, numdim, d8, total8,
            lens, errmes);
    // Double precision is reported as 'r', so callers of this form cannot tell the two apart. The
    // change comes after the type check, which saw the letter from the file.
    if (founddatatp1 == 'd') founddatatp1 = 'r';
    for (std::size_t k = 0; k < d8.size(); ++k) dimsz[k] = static_cast<std::int32_t>(d8[k]);
    totalhere = static_cast<std::int32_t>(total8);
}

void hahmd0(int thisunit, std::string_view thisheader, std::int32_t& ndata, std::string& errmes) {
    char t = ' ';
    std::int32_t numdim = 0;
    std::array<std::int32_t, 15> d{};
    // knowtp is false, so the 'r' passed with it is not looked at and data of other types are
    // counted as well.
    hahmd7(thisunit, thisheader, true, false, false, 'r', t, numdim, d, ndata, errmes);
}

void hahmd1(int unit, std::string_view header, std::int32_t& ndata, std::string& errmes) {
    hahmd0(unit, header, ndata, errmes);
}

// With counto true, headers are counted and head stays untouched, so a caller can set mmhead from
// the count and list afterwards. Otherwise head is emptied and refilled. Both ways the unit ends
// rewound, whatever its position before.
void lsthd2(int unit, bool counto, bool ishafile, std::int32_t mmhead, std::string_view dname,
            std::vector<std::string>& head, std::int32_t& nhead, std::string& errmes) {
    BRANTEL_CALLINFO("LSTHD2");
    nhead = 0;
    if (!counto) head.clear();
    if (ishafile) {
        std::vector<base::str> names;
        get_headers_on_file(unit, names);
        nhead = static_cast<std::int32_t>(names.size());
        if (!counto) {
            base::incpar(nhead, mmhead, dname, errmes);
            for (const base::str& n : names) head.push_back(fixed_width(n.chars(), 40));
        }
    } else {
        files::rewind_unit(unit);
        std::vector<std::byte> p;
        while (true) {
            const int st = get_counted_record(unit, p);
            if (st == files::io_end) break;
            if (st != files::io_ok) io_stop("LSTHD2", unit, st, errmes);
            const std::string four = first_chars(p, 4);
            // Four leading blanks mark a record that is not a header; anything else is counted.
            // Short records are padded first, so an empty one is passed over too.
            if (four == "    ") continue;
            ++nhead;
            if (!counto) {
                base::incpar(nhead, mmhead, dname, errmes);
                head.push_back(fixed_width(four, 40));
            }
        }
    }
    files::rewind_unit(unit);
}

void zvtrhd(std::string_view header, int inun, int outun, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVTRHD");
    transfer_header(trim_right(header), inun, outun);
}

// Headers count as the same when they differ in nothing but letter case and trailing blanks.
// Groups of duplicates are listed with positions counted from 1.
void duphd(std::int32_t /*mmhead*/, std::int32_t nhead, const std::vector<std::string>& head, bool& disthd,
           std::string& errmes) {
    disthd = true;
    const std::int32_t n = std::min<std::int32_t>(nhead, static_cast<std::int32_t>(head.size()));
    if (n < 2) return;
    std::vector<std::string> key(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) key[static_cast<std::size_t>(k)] = upper(head[static_cast<std::size_t>(k)]);
    const auto line = [&](std::int32_t k) {
        base::zv_to_out_n("t", 0, std::string(7, ' '), std::to_string(k + 1), std::string(18, ' '),
                          trim_right(head[static_cast<std::size_t>(k)]));
    };
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        const std::string& ki = key[static_cast<std::size_t>(i)];
        // A key seen earlier was already listed with its first holder. For keys A, B, A, A the
        // pass at the first A prints positions 1, 3 and 4; without this test the third header
        // would print 3 and 4 again as a new group.
        if (std::find(key.begin(), key.begin() + i, ki) != key.begin() + i) continue;
        bool group = false;
        for (std::int32_t j = i + 1; j < n; ++j) {
            if (key[static_cast<std::size_t>(j)] != ki) continue;
            // disthd doubles as the first-time flag: clearing it below keeps the general warning
            // to one printing however many groups follow.
            if (disthd) {
                base::zv_to_out_n("t", 0,
                                  "\\\\n %%WARNING.   This Header Array file contains two or more\\\\n  different "
                                  "arrays with headers which are identical (apart",
                                  "   from possible differences between upper and lower case\\\\n    letters).",
                                  "\\\\n NOTE that a Header Array file should not contain two such\\\\n  headers "
                                  "because results of reading data from such a file",
                                  "   are unpredictable.\\\\n\\\\n Details of such duplicate headers are displayed below.");
                base::zvwrn("in", 1, "general");
                base::set_errmes(errmes, "W-Duplicate headers");
                disthd = false;
            }
            if (!group) {
                base::zv_to_out_1("t", 0, base::str("\\\\n\\\\n **** Below are details of two (or more) identical headers. ***"));
                base::zv_to_out_1("t", 0, base::str("\\\\n   POSITION ON FILE        HEADER\\\\n"));
                line(i);
                group = true;
            }
            line(j);
        }
    }
    if (!disthd) base::zv_to_out_1("t", 0, base::str("**** END OF WARNING about duplicate headers.  ********\\\\n"));
}

// Checks the file for duplicate headers, then closes it. The check reads the unit, so it has to
// come before clseq. A file to be deleted skips it, with "delete" accepted in either case.
void clnw4bh4(int unit, std::string_view status, bool ishafile, std::string& errmes) {
    BRANTEL_CALLINFO("CLNW4BH4");
    if (upper(status) == "DELETE") {
        files::clseq(unit, "delete", errmes);
        return;
    }
    std::vector<std::string> head;
    std::int32_t nhead = 0;
    lsthd2(unit, true, ishafile, 1, "MMHEAD", head, nhead, errmes);
    // The counting pass supplies the limit for the listing pass; a file without headers still gets
    // a limit of 1.
    const std::int32_t mmhead = std::max(nhead, 1);
    lsthd2(unit, false, ishafile, mmhead, "MMHEAD", head, nhead, errmes);
    bool distinct = true;
    duphd(mmhead, nhead, head, distinct, errmes);
    if (!distinct) {
        files::zviefn(0, unit, "Headers above are on file", errmes);
        char dupfat = ' ';
        char dupocc = 'y';
        int dupun = unit;
        base::zvdphs('o', dupfat, dupocc, dupun, errmes);
        // If dupfat comes back as 'd' or 'k', the run stops before the clseq below is reached;
        // with another letter the duplicates remain a warning and the file is closed as asked.
        if (dupfat == 'd' || dupfat == 'k') stop("CLNW4BH4", "E-Duplicate headers", base::user_err_id);
    }
    files::clseq(unit, status, errmes);
}

// The unit must be marked as a Header Array file on entry. The mark is read first, because it also
// chooses how lsthd2 finds the headers, and is cleared after the close.
void clnwhf(int unit, std::string_view status, std::string& errmes) {
    BRANTEL_CALLINFO("CLNWHF");
    bool isha = false;
    files::getzvishafile(unit, isha, errmes);
    if (!isha) stop("CLNWHF", "E-Expect IsHAFile to be true", base::prog_err_id);
    clnw4bh4(unit, status, isha, errmes);
    // An errmes beginning with E keeps the mark in place, while a warning such as the W- text of
    // duphd does not. The test for empty text must come first, as front needs a character.
    if (errmes.empty() || errmes.front() != 'E') files::setzvishafile(unit, false, errmes);
}

}  // namespace headers
