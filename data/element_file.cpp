// kyrfe, kytem and kymels: the element names of the fixed sets pass from the
// Auxiliary Table file through the temporary EL2 file into the element store,
// and every set's element-list state is settled (see element_file.h).
#include "data/element_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/record_access.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/axt_reader.h"

namespace data {

namespace {

using model_tables::column;

constexpr int short_length = memory::llstel;      // 12
constexpr int long_length = memory::lllongstel;   // 40
static_assert(short_length + long_length == el2_record_length);

// The set table's columns must hold the numst sets the caller names.
void check_set_table(std::string_view routine, int mmnst, int numst, int columns_size, std::string& errmes) {
    if (numst >= 0 && numst <= mmnst && numst <= columns_size) return;
    base::zv_to_out_n("t", 0, "\\\\n [NUMST=", std::to_string(numst), ", MMNST=", std::to_string(mmnst),
                      ", set-table columns of ", std::to_string(columns_size), " entries.]");
    base::set_errmes(errmes, "E-NUMST/MMNST problem");
    base::error_stop(routine, "E-NUMST/MMNST problem", base::prog_err_id);
}

// Whether the EL2 file is open on the unit.
bool unit_open(int unit) {
    files::unit_inquiry info;
    files::inquire_unit(unit, info);
    return info.opened;
}

// Statuses of an exclusive creation that mean that the name is taken by
// something that is not ours to replace.
bool name_taken(int status) {
    return status == files::io_file_exists || status == files::io_file_connected ||
           status == files::io_not_regular_file || status == files::io_is_directory;
}

// Opens name on the unit as a direct-access unformatted file of 52-byte
// records: created exclusively (new_file), or, for a temporary name that this
// run has just created empty and exclusively, emptied (replace).
int open_el2(int unit, const std::string& name, files::open_status status) {
    files::open_request request;
    request.name = name;
    request.status = status;
    request.access = files::access_kind::direct;
    request.form = files::form_kind::unformatted;
    request.action = files::open_action::readwrite;
    request.recl = el2_record_length;
    return files::open_unit(unit, request);
}

// Creates the EL2 file on the unit: the Command file's root name followed by
// ".el2" when the root can be formed and no file has that name, otherwise a
// temporary name with suffix ".el2". The file is registered to be deleted at
// a stop. Stops the run with "E-EL2UN not open" when it cannot be opened.
void create_el2_file(int unit, std::string& errmes) {
    bool cmrtok = false;
    std::string cmroot;
    int lcmroot = 0;
    files::kycmrt(cmrtok, cmroot, lcmroot, errmes);
    const std::string root(base::trim_right(cmroot));

    std::string name;
    int status = files::io_file_exists;
    if (cmrtok && !root.empty()) {
        name = root + ".el2";
        status = open_el2(unit, name, files::open_status::new_file);
    }
    if (name_taken(status)) {
        // A file of that name is not this run's to replace: a name of our own.
        std::string fname;
        files::zvtmpn(".el2", fname, errmes);
        name = std::string(base::trim_right(fname));
        status = open_el2(unit, name, files::open_status::replace);
    }
    if (status == files::io_ok) {
        files::add_file_handle(unit, "EL2 file", "delete", name);
        return;
    }
    base::zv_to_out_n("t", 0, "\\\\n **UNABLE TO OPEN FILE \\\\b'", name, "'.");
    base::zv_to_out_n("t", 0, " (", files::last_io_message(), ")");
    base::set_errmes(errmes, "E-EL2UN not open");
    base::error_stop("KYRFE", "E-EL2UN not open", base::user_err_id);
}

// The number of element names of the sets in state "f" into total. A
// negative size is damage to the file; so is a count beyond what the file
// could hold. False when the file is damaged (and the stop returned).
bool count_fixed_names(int axtun, int numst, const column<char>& stelst, const column<std::int32_t>& szub,
                       std::int64_t& total, std::string& errmes) {
    total = 0;
    for (int s = 1; s <= numst; ++s) {
        if (stelst(s) != 'f') continue;
        if (szub(s) < 0) {
            model_tables::report_damaged_axt(axtun, "SZUB",
                                             "gives set " + std::to_string(s) + " the size " +
                                                 std::to_string(szub(s)) + ".",
                                             "KYRFE", errmes);
            return false;
        }
        total += szub(s);
    }
    // Every name takes at least one byte of the file.
    files::unit_inquiry info;
    files::inquire_unit(axtun, info);
    const std::int64_t bytes = std::max<std::int64_t>(info.size, 0);
    if (total > bytes || total > std::numeric_limits<std::int32_t>::max()) {
        model_tables::report_damaged_axt(axtun, "SZUB",
                                         "gives the sets of fixed elements " + std::to_string(total) +
                                             " element names in all, more than the " + std::to_string(bytes) +
                                             " bytes of the file.",
                                         "KYRFE", errmes);
        return false;
    }
    return true;
}

// The first positions must place the names of the sets in state "f" one set
// after another from position 1, in set order, and the listed positions of
// any other set inside the total names: otherwise the names would go to the
// wrong sets or beyond the lists. False when they do not (and the stop
// returned).
bool check_positions(int axtun, int numst, const column<char>& stelst, const column<std::int32_t>& elad,
                     const column<std::int32_t>& szub, std::int64_t total, std::string& errmes) {
    std::int64_t next = 1;
    for (int s = 1; s <= numst; ++s) {
        const std::int64_t first = elad(s);
        const std::int64_t size = szub(s);
        if (size <= 0) continue;
        const std::string set = "set " + std::to_string(s);
        if (stelst(s) == 'f') {
            if (first != next) {
                model_tables::report_damaged_axt(axtun, "ELAD",
                                                 "gives " + set + " the first position " + std::to_string(first) +
                                                     " where " + std::to_string(next) + " is expected.",
                                                 "KYRFE", errmes);
                return false;
            }
            next += size;
        } else if (first > 0 && first + size - 1 > total) {
            model_tables::report_damaged_axt(axtun, "ELAD",
                                             "gives " + set + " positions " + std::to_string(first) + " to " +
                                                 std::to_string(first + size - 1) + ", beyond the " +
                                                 std::to_string(total) + " element names of the fixed sets.",
                                             "KYRFE", errmes);
            return false;
        }
    }
    return true;
}

// A part of a record that holds only zero bytes was never written: blank.
std::string part_of(const std::string& record, std::size_t from, std::size_t length) {
    std::string part = record.substr(from, length);
    if (std::all_of(part.begin(), part.end(), [](char c) { return c == '\0'; })) part.assign(length, ' ');
    return part;
}

// Record n of the EL2 file into position n of the element store. A record
// beyond the end of the file leaves the names blank.
void copy_record(int el2un, int n, std::string& errmes) {
    // The store may take millions of names: an interrupt ends the run here
    // as at any routine's entry.
    base::stop_if_interrupted();
    std::string record(el2_record_length, ' ');
    files::fhgtrc(el2un, n, record, errmes);
    memory::jwinc3.stel(n) = part_of(record, 0, short_length);
    memory::jwinc3.longstel(n) = part_of(record, short_length, long_length);
}

}  // namespace

void kyrfe(int axtun, int mmnst, int numst, const column<char>& stelst, column<std::int32_t>& elad,
           const column<std::int32_t>& szub, int& el2un, std::string& errmes) {
    BRANTEL_CALLINFO("KYRFE");
    check_set_table("KYRFE", mmnst, numst, std::min({stelst.size(), elad.size(), szub.size()}), errmes);
    if (!unit_open(axtun)) {
        base::set_errmes(errmes, "E-AXT file not open");
        base::error_stop("KYRFE", "E-AXT file not open", base::prog_err_id);
        return;
    }

    // ---- the EL2 file, created without the usual "Opened new file" echo
    std::string desc = "EL2UN";
    files::zvuni2("new", el2un, desc, errmes);
    base::zvsefo(false);
    create_el2_file(el2un, errmes);
    base::zvsefo(true);

    // ---- the first positions, the number of names, and their checks
    const std::vector<std::int32_t> positions = model_tables::read_axt_ints(axtun, "ELAD", numst, "KYRFE", errmes);
    if (static_cast<int>(positions.size()) != numst) return;  // the stop returned
    for (int s = 1; s <= numst; ++s) elad(s) = positions[static_cast<std::size_t>(s - 1)];
    std::int64_t total = 0;
    if (!count_fixed_names(axtun, numst, stelst, szub, total, errmes)) return;
    memory::jwinc1.tpstel = static_cast<std::int32_t>(total);
    if (!check_positions(axtun, numst, stelst, elad, szub, total, errmes)) return;

    // ---- the names, joined into records
    const std::vector<std::string> short_names =
        model_tables::read_axt_strings(axtun, "STEL", total, short_length, "KYRFE", errmes);
    const std::vector<std::string> long_names =
        model_tables::read_axt_strings(axtun, "LSTL", total, long_length, "KYRFE", errmes);
    if (static_cast<std::int64_t>(short_names.size()) != total ||
        static_cast<std::int64_t>(long_names.size()) != total) {
        return;  // the stop returned
    }

    // ---- the records of every set with listed positions
    for (int s = 1; s <= numst; ++s) {
        const std::int64_t first = elad(s);
        const std::int64_t size = szub(s);
        if (first <= 0 || size <= 0) continue;
        for (std::int64_t n = first; n <= first + size - 1; ++n) {
            const auto k = static_cast<std::size_t>(n - 1);
            files::fhptrc(el2un, n, short_names[k] + long_names[k], errmes);
        }
    }
}

void kytem(int mmnst, int numst, const column<char>& stelst, const column<std::int32_t>& elad,
           const column<std::int32_t>& szub, int& el2un, std::string& errmes) {
    BRANTEL_CALLINFO("KYTEM");
    check_set_table("KYTEM", mmnst, numst, std::min({stelst.size(), elad.size(), szub.size()}), errmes);
    if (!unit_open(el2un)) {
        base::set_errmes(errmes, "E-EL2UN not open");
        base::error_stop("KYTEM", "E-EL2UN not open", base::prog_err_id);
        return;
    }

    // ---- the names written (here and by the extra statements' checks)
    // reach the disk before they are read back: a full disk is met as a
    // write that fails, never as names that are not there
    files::fhflrc(el2un, errmes);

    // ---- the element store
    const int tpstel = memory::jwinc1.tpstel;
    memory::allel("p", tpstel, errmes);

    // ---- the names
    if (memory::jwinc1.dopre && memory::jwinc1.runtel) {
        for (int n = 1; n <= tpstel; ++n) copy_record(el2un, n, errmes);
    } else {
        for (int s = 1; s <= numst; ++s) {
            if (stelst(s) != 'f') continue;
            const std::int64_t first = elad(s);
            const std::int64_t size = szub(s);
            if (first <= 0 || size <= 0) continue;
            const std::int64_t last = first + size - 1;
            base::incpar(static_cast<int>(std::min<std::int64_t>(last, std::numeric_limits<std::int32_t>::max())),
                         memory::jwinc3.mmel, "MMEL", errmes);
            for (std::int64_t n = first; n <= first + size - 1; ++n) copy_record(el2un, static_cast<int>(n), errmes);
        }
    }

    // ---- the file is not needed any more
    files::clfile(el2un, "delete", errmes);
}

void kymels(int mmnst, int numst, column<char>& stelst, std::string& errmes) {
    BRANTEL_CALLINFO("KYMELS");
    check_set_table("KYMELS", mmnst, numst, stelst.size(), errmes);
    for (int s = 1; s <= numst; ++s) {
        if (stelst(s) != 'u') stelst(s) = 'k';
    }
}

}  // namespace data
