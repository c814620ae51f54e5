// The model identifier and time stamps.
#include "headers/model_identity.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/xxnb_xxwt.h"

namespace headers {

using base::put_fixed;

namespace {

// Writes and reads a model's name, version and identifier under the header MODL, and 40-character
// time stamps under a header the caller names. Each kind of data has two file forms, chosen by a
// text argument, and each reader depends on the exact layout its writer produces. For MODL this is
// either three 60-character strings or one packed record that stores no lengths. Stamps are kept
// as a string header or as two text lines. I/O failures and bad arguments found here end the run
// through stop.
constexpr std::string_view modl_long_name = "Model name, version number and model identifier";

// The throw makes noreturn hold even if error_stop comes back. RunEnd carries 4 for a program
// error and 1 for the other kinds.
[[noreturn]] void stop(std::string_view caller, const std::string& message, int kind,
                       std::optional<int> status = std::nullopt, std::optional<int> unit = std::nullopt) {
    base::error_stop(caller, message, kind, status, unit);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, message};
}

// A message supplied by the caller wins; an empty or all-blank one gives way to the fallback.
std::string caller_message(const std::string& errmes, std::string_view fallback) {
    return errmes.find_first_not_of(' ') == std::string::npos ? std::string(fallback) : errmes;
}

// The size test comes first so that a header shorter than two characters is never indexed.
bool starts_xx(std::string_view h) {
    return h.size() >= 2 && (h[0] == 'X' || h[0] == 'x') && (h[1] == 'X' || h[1] == 'x');
}

}  // namespace

void wmodel(int thisunit, std::string_view writetype, std::string_view model, std::int32_t modelversion,
            std::string_view modelidentifier, std::string& errmes) {
    BRANTEL_CALLINFO("WMODEL");
    // A writetype other than "ha" or "4b" matches neither branch, and nothing is written.
    if (writetype == "ha") {
        std::string digits(60, ' ');
        int count = 0;
        base::zvpitc(modelversion, digits, count, errmes);
        // Each part is brought to 60 characters, so name, version digits and identifier start at
        // 0, 60 and 120, the places where rmodel cuts them out again.
        const std::string three = fixed_width(model, 60) + fixed_width(trim_right(digits), 60) +
                                  fixed_width(modelidentifier, 60);
        std::string buffer = three;
        putcv(thisunit, "MODL", fixed_strings{buffer, 60}, 3, 1, 3, 60, modl_long_name, errmes);
    } else if (writetype == "4b") {
        std::vector<std::byte> p;
        const auto text = [&](std::string_view t) {
            const auto* b = reinterpret_cast<const std::byte*>(t.data());
            p.insert(p.end(), b, b + t.size());
        };
        // These four blanks are part of the layout: rmodel takes four bytes off the front before
        // it copies the name.
        text("    ");
        text(model);
        // The version goes in as its four bytes in memory, in the machine's byte order, not as
        // digits.
        const auto* v = reinterpret_cast<const std::byte*>(&modelversion);
        p.insert(p.end(), v, v + 4);
        text(modelidentifier);
        // The header name is a record of its own, and the data record follows only if that write
        // succeeded.
        int st = put_counted_record(thisunit, files::as_bytes("MODL"));
        if (st == files::io_ok) st = put_counted_record(thisunit, p);
        if (st != files::io_ok) {
            stop("WMODEL", caller_message(errmes, "E-Error writing MODL"), base::write_err_id, st, thisunit);
        }
    }
}

void rmodel(int unit, bool knowreadtype, std::string_view readtype, std::string& model, std::int32_t& versio,
            std::string& modeli, std::string& errmes) {
    BRANTEL_CALLINFO("RMODEL");
    std::string form(2, ' ');
    if (knowreadtype) {
        // With knowreadtype set the caller's form is trusted and the file is not examined;
        // otherwise zvflwt supplies it.
        form = fixed_width(readtype, 2);
    } else {
        zvflwt("rd", unit, form, errmes);
    }
    if (form == "ha") {
        std::string buffer(3 * 60, ' ');
        std::string lname;
        getcvc(unit, "MODL", fixed_strings{buffer, 60}, 3, 1, 3, 60, lname, errmes);
        put_fixed(model, trim_right(buffer.substr(0, 60)));
        put_fixed(modeli, trim_right(buffer.substr(120, 60)));
        bool isint = false;
        std::int32_t value = 0;
        const std::string digits = trim_right(buffer.substr(60, 60));
        base::zvctai(digits, isint, value, errmes);
        // The version comes from the file: text that is not a number is a
        // damaged file.
        if (!isint) stop("RMODEL", "E-Problem getting model version number", base::user_err_id);
        versio = value;
    } else if (form == "4b") {
        std::string temp(4, ' ');
        posfil(unit, "MODL", temp, errmes);
        std::vector<std::byte> p;
        const int st = get_counted_record(unit, p);
        if (st == files::io_end) {
            stop("RMODEL", caller_message(errmes, "E-End of file reading MODL"), base::end_in_read_err_id, std::nullopt,
                 unit);
        }
        if (st != files::io_ok) stop("RMODEL", caller_message(errmes, "E-Error reading MODL"), base::read_err_id, st, unit);
        // The record holds no lengths, so the sizes of the caller's strings decide where each part
        // lies and must equal those used in writing. For a model of 12 and a modeli of 8
        // characters, need is 28, with the version at byte 16 and the identifier at 20.
        const std::size_t need = 4 + model.size() + 4 + modeli.size();
        // This must precede the copies below, which would otherwise read past the end of p. A
        // longer record is accepted and its tail ignored.
        if (p.size() < need) stop("RMODEL", "E-Record of header MODL too short", base::user_err_id, std::nullopt, unit);
        base::zvbas1_variables.tfilpb.assign(reinterpret_cast<const char*>(p.data()), 4);
        std::memcpy(model.data(), p.data() + 4, model.size());
        // Copied bytewise because the version need not be aligned: a name of 10 characters puts it
        // at byte 14.
        std::memcpy(&versio, p.data() + 4 + model.size(), 4);
        std::memcpy(modeli.data(), p.data() + 8 + model.size(), modeli.size());
    }
}

void tmodel(int unit, std::string_view model, std::int32_t versio, std::string_view modeli, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("TMODEL");
    // Only negative units are refused; unit 0 goes on to the printing below.
    if (unit < 0) {
        base::zv_to_out_n("t", 0, "\\\\n %% One integer with value 0\\\\b  should not have been greater than ",
                          std::to_string(unit), ".\\\\n");
        stop("TMODEL", "E- TYPE: 1  POSITION:110", base::prog_err_id);
    }
    // Trailing blanks are trimmed so that the closing quote follows the text directly.
    base::zv_to_out_n("u", unit, "\\\\n THE UNDERLYING MODEL IS '", trim_right(model), "'.\\\\n  VERSION NUMBER IS ",
                      std::to_string(versio), "\\\\n   IDENTIFIER IS \\\\b'", trim_right(modeli), "'");
}

void wrtmdt(int outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, std::string& errmes) {
    BRANTEL_CALLINFO("WRTMDT");
    if (tmdate.size() != 40) stop("WRTMDT", "E-Unexpected TMDATE length", base::prog_err_id);
    if (filtyp == "unformatted") {
        // The flag is shared state held by reference. It is switched off for headers starting with
        // XX and put back after the write, so that later headers are reported as before.
        auto& flag = base::zvbas1_variables.putcv_write_log_report;
        const bool was = flag;
        if (starts_xx(header)) flag = false;
        std::string stamp(tmdate);
        putcv(outun, header, fixed_strings{stamp, 40}, 1, 1, 1, 40, lname, errmes);
        flag = was;
    } else if (filtyp == "formatted") {
        // The header goes on one line and the stamp on the next; rdtmdt searches for the first and
        // then reads the second.
        int st = files::write_line(outun, header);
        if (st == files::io_ok) st = files::write_line(outun, tmdate);
        if (st != files::io_ok) stop("WRTMDT", caller_message(errmes, "E-Error writing a time stamp"), base::write_err_id, st, outun);
    } else {
        stop("WRTMDT", "E-Unexpected FILTYP", base::prog_err_id);
    }
}

void rdtmdt(int rdunit, std::string_view filtyp, std::string_view header, bool& found, std::string& tmdate,
            std::string& lname, std::string& errmes) {
    BRANTEL_CALLINFO("RDTMDT");
    if (tmdate.size() != 40) stop("RDTMDT", "E-Unexpected TMDATE length", base::prog_err_id);
    // The results are set to "not found" before the search, so the early return at end of file
    // leaves question marks in tmdate and found false.
    tmdate = fixed_width("??", 40);
    put_fixed(lname, "?");
    found = false;
    if (filtyp == "unformatted") {
        // Presence is tested first, which makes a missing header an ordinary result rather than a
        // read error.
        found = file_has_header(rdunit, trim_right(header));
        if (found) getcvc(rdunit, header, fixed_strings{tmdate, 40}, 1, 1, 1, 40, lname, errmes);
    } else if (filtyp == "formatted") {
        // The search starts from the top wherever the unit stood, so the caller's position in the
        // file is lost.
        files::rewind_unit(rdunit);
        if (header.size() >= 80) stop("RDTMDT", "E-TEMPLN too short", base::prog_err_id);
        const std::string want = fixed_width(header, 80);
        std::string line;
        while (true) {
            const int st = files::read_line(rdunit, line);
            // End of file during the search only means that the stamp is absent. Once the header
            // line has matched, end of file stops the run, because its stamp line is missing.
            if (st == files::io_end) return;
            if (st != files::io_ok) stop("RDTMDT", caller_message(errmes, "E-Error reading a time stamp"), base::read_err_id, st, rdunit);
            // Both sides are compared at width 80, so trailing blanks do not matter, but leading
            // blanks and letter case do.
            if (fixed_width(line, 80) == want) break;
        }
        const int st = files::read_line(rdunit, line);
        if (st == files::io_end) {
            stop("RDTMDT", caller_message(errmes, "E-End of file reading a time stamp"), base::end_in_read_err_id,
                 std::nullopt, rdunit);
        }
        if (st != files::io_ok) stop("RDTMDT", caller_message(errmes, "E-Error reading a time stamp"), base::read_err_id, st, rdunit);
        // A shorter line is padded to 40 characters, and found is set only after the stamp has
        // been read.
        tmdate = fixed_width(line, 40);
        found = true;
    } else {
        stop("RDTMDT", "E-Unexpected FILTYP", base::prog_err_id);
    }
}

}  // namespace headers
