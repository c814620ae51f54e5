// check_equations_and_slc_match: an existing Equations file and an existing
// SLC file are used together only when one run wrote them both; files of two
// runs used together would give results that neither run gives. A run that
// creates both writes one random run identity into each (write_run_identity),
// and that identity decides. Files written before the identity was written
// record the same program, the same Command file and creation times a moment
// apart when one run wrote them, and are compared by those. Needs both files
// open on their units, the SLC file as a Header Array file; leaves them as
// they were, or stops the run as a user error that names both files.
#include "run_files/equations_slc_match.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "run_files/file_history.h"

namespace run_files {

namespace {

constexpr std::int32_t creation_text_length = 70;
// Room for a history far longer than any this program writes.
constexpr std::int32_t history_room = 10 * mmhist;
// Files without a run identity: the longest time between the creation of
// the two files by one run; they are created one after the other, with at
// most a few retried openings between them.
constexpr long long most_seconds_apart = 60;
// Room for a run identity read back: longer than any this program writes,
// so that a longer one is not taken for one of its first characters.
constexpr std::int32_t identity_room = 2 * creation_text_length;

// What a file records about the run that wrote it; each part empty when the
// file does not hold it.
struct run_record {
    std::string program;       // the program that created the file
    std::string created;       // when: "at hh:mm:ss on dd-MMM-yyyy"
    std::string command_file;  // the history's lines about the Command file
    std::string identity;      // the run identity
};

std::string character_header(int unit, std::string_view header, std::int32_t count) {
    std::string chars(static_cast<std::size_t>(count * creation_text_length), ' ');
    std::string lname;
    std::string errmes;
    headers::getcvc(unit, header, headers::fixed_strings{chars, creation_text_length}, count, 1, count,
                    creation_text_length, lname, errmes);
    return chars;
}

run_record record_of(int unit) {
    run_record r;
    if (headers::file_has_header(unit, "XXCR")) {
        r.program = std::string(base::trim_right(character_header(unit, "XXCR", 2).substr(0, creation_text_length)));
    }
    if (headers::file_has_header(unit, "XXCD")) {
        r.created = std::string(base::trim_right(character_header(unit, "XXCD", 1)));
    }
    if (headers::file_has_header(unit, "XXHS")) {
        std::string lines(static_cast<std::size_t>(history_room) * lenhistoryline, ' ');
        std::int32_t nread = 0;
        std::int32_t chl = 0;
        std::string lname;
        std::string errmes;
        headers::getcvn(unit, "XXHS", headers::fixed_strings{lines, static_cast<std::int32_t>(lenhistoryline)},
                        history_room, 1, nread, chl, lname, errmes);
        lines.resize(static_cast<std::size_t>(std::max(nread, 0)) * lenhistoryline);
        const std::size_t from = lines.find("Command file was");
        if (from != std::string::npos) r.command_file = std::string(base::trim_right(lines.substr(from)));
    }
    if (headers::file_has_header(unit, run_identity_header)) {
        std::string text(identity_room, ' ');
        std::int32_t nread = 0;
        std::int32_t chl = 0;
        std::string lname;
        std::string errmes;
        headers::getcvn(unit, run_identity_header, headers::fixed_strings{text, identity_room}, 1, 1, nread, chl,
                        lname, errmes);
        text = base::trim_right(text.substr(0, static_cast<std::size_t>(std::clamp(chl, 0, identity_room))));
        // A header that holds no text still marks a file of a run that
        // writes identities: it matches no other file.
        r.identity = text.empty() ? std::string("(blank)") : text;
    }
    return r;
}

// Seconds since a fixed day of a creation time "at hh:mm:ss on dd-MMM-yyyy";
// nothing when the text does not have that form.
std::optional<long long> seconds_of(const std::string& created) {
    static constexpr std::array<std::string_view, 12> months = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (created.size() < 26 || created.compare(0, 3, "at ") != 0 || created.compare(11, 4, " on ") != 0) {
        return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t n) -> std::optional<int> {
        int value = 0;
        for (std::size_t k = at; k < at + n; ++k) {
            if (created[k] < '0' || created[k] > '9') return std::nullopt;
            value = 10 * value + (created[k] - '0');
        }
        return value;
    };
    const auto hh = number(3, 2), mm = number(6, 2), ss = number(9, 2), dd = number(15, 2), yy = number(22, 4);
    int month = 0;
    while (month < 12 && created.compare(18, 3, months[static_cast<std::size_t>(month)]) != 0) ++month;
    if (!hh || !mm || !ss || !dd || !yy || month == 12) return std::nullopt;
    // Days from the civil date (proleptic Gregorian calendar).
    const int y = *yy - (month < 2 ? 1 : 0);
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 10) % 12;
    const int doy = (153 * mp + 2) / 5 + *dd - 1;
    const long long days = static_cast<long long>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return days * 86400 + *hh * 3600 + *mm * 60 + *ss;
}

// Why the two records cannot be of one run; empty when nothing says so.
std::string mismatch(const run_record& eq, const run_record& slc) {
    // A run that writes identities writes the same one into both files.
    if (!eq.identity.empty() || !slc.identity.empty()) {
        if (eq.identity == slc.identity) return "";
        if (slc.identity.empty()) {
            return "the SLC file does not carry the identity of the run that wrote the Equations file";
        }
        if (eq.identity.empty()) {
            return "the Equations file does not carry the identity of the run that wrote the SLC file";
        }
        return "they carry the identities of two different runs";
    }
    if (!eq.program.empty() && !slc.program.empty() && eq.program != slc.program) {
        return "they were created by different programs";
    }
    if (!eq.command_file.empty() && !slc.command_file.empty() && eq.command_file != slc.command_file) {
        return "they were created from different Command files";
    }
    const std::optional<long long> t_eq = seconds_of(eq.created);
    const std::optional<long long> t_slc = seconds_of(slc.created);
    if (t_eq && t_slc && std::llabs(*t_slc - *t_eq) > most_seconds_apart) {
        return "they were created at different times";
    }
    return "";
}

// The lines that say what the file on the unit records; it is named by its
// full name, as the openings name it.
void describe(std::string_view what, int unit, std::string_view name, const run_record& r) {
    files::unit_inquiry info;
    const bool known = files::inquire_unit(unit, info) == files::io_ok && info.opened && info.named;
    base::say("   The " + std::string(what) + " '" + (known ? info.full_name : std::string(name)) + "'");
    if (!r.created.empty()) base::say("     was created " + r.created);
    if (!r.command_file.empty()) base::say("     (" + r.command_file + ")");
    if (!r.identity.empty()) base::say("     (identity of the run that wrote it: " + r.identity + ")");
}

}  // namespace

void write_run_identity(int unit, std::string_view identity, std::string& errmes) {
    auto& log_report = base::zvbas1_variables.putcv_write_log_report;
    const bool was = log_report;
    log_report = false;
    std::string text(identity);
    const auto length = static_cast<std::int32_t>(std::max<std::size_t>(text.size(), 1));
    text.resize(static_cast<std::size_t>(length), ' ');
    headers::putcv(unit, run_identity_header, headers::fixed_strings{text, length}, 1, 1, 1, length,
                   "Identity of the run that created this file and its partner", errmes);
    log_report = was;
}

void check_equations_and_slc_match(int eqsun, std::string_view eqsfil, int bcvun, std::string_view bcvfil,
                                   std::string& errmes) {
    // Only Header Array files hold what is compared: an Equations file of
    // the older record form has no history.
    for (const int unit : {eqsun, bcvun}) {
        bool isha = false;
        files::getzvishafile(unit, isha, errmes);
        if (!isha) return;
    }
    const run_record eq = record_of(eqsun);
    const run_record slc = record_of(bcvun);
    const std::string why = mismatch(eq, slc);
    if (why.empty()) return;
    base::say("\\\\n %% The Equations file and the SLC file were not written by the same run:\\\\n   " + why + ".");
    describe("Equations file", eqsun, eqsfil, eq);
    describe("SLC file", bcvun, bcvfil, slc);
    base::say("   Use the SLC file written with this Equations file, or create both again.\\\\n");
    base::set_errmes(errmes, "E-Equations and SLC files from different runs");
    base::error_stop("KYONDF", errmes, base::user_err_id);
}

}  // namespace run_files
