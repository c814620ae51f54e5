/*
 * Moves whole coefficient values between the model tables and Header Array files, one header per
 * coefficient. kyrwcv first checks the request and opens, rewinds or re-opens the file, then loops
 * over the coefficients, and last closes the file or repositions it. The predicate taken decides
 * for writing and reading alike which coefficients take part, so a file must be read with the same
 * selection as it was written with. For pre-simulation reads that choice rests on cscalc, which
 * read_cscl fills from the file before the loop starts. Failures end the run through stop.
 */
#include "data/work_files.h"

#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "data/header_labels.h"
#include "data/header_numbers.h"
#include "data/header_reads.h"
#include "data/value_writes.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/pointers_and_uc_names.h"
#include "run_files/run_file_opening.h"

namespace data {

namespace {

constexpr std::string_view routine = "KYRWCV";

// The closing throw guarantees that control does not come back to the caller, whatever error_stop
// does. RunEnd carries 1 for a user error and 4 for any other kind.
[[noreturn]] void stop(std::string_view message, std::string& errmes, int kind = base::prog_err_id) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw base::RunEnd{kind == base::user_err_id ? 1 : 4, std::string(message)};
}

// Reads the character header header of count strings of length len on unit
// into one string per entry.
std::vector<std::string> read_strings(int unit, std::string_view header, std::int32_t count, std::int32_t capacity,
                                      std::int32_t len, std::string& errmes) {
    // At least one entry, so the buffer is not empty even when count and capacity are both 0.
    const std::int32_t dim = std::max(capacity, std::max(count, 1));
    std::vector<char> chars(static_cast<std::size_t>(dim) * static_cast<std::size_t>(len), ' ');
    std::string lname;
    headers::getcvc(unit, header, headers::fixed_strings{chars, len}, dim, 1, count, len, lname, errmes);
    std::vector<std::string> out;
    // Entry k is the slice from k * len up to (k + 1) * len: with len 70, entry 2 is characters
    // 140 to 209. Trailing blanks stay in the strings.
    for (std::int32_t k = 0; k < count; ++k) {
        out.emplace_back(chars.begin() + static_cast<std::ptrdiff_t>(k) * len,
                         chars.begin() + static_cast<std::ptrdiff_t>(k + 1) * len);
    }
    return out;
}

// The CSCL header into cscalc.
void read_cscl(int unit, std::string& errmes) {
    auto& cs = model_tables::cs;
    const auto v = read_strings(unit, "CSCL", cs.numcs, cs.mmncs, 1, errmes);
    // The table counts from 1 and the vector from 0. Each string has length 1, so its character 0
    // is the whole value.
    for (std::int32_t i = 1; i <= cs.numcs; ++i) cs.cscalc(i) = v[static_cast<std::size_t>(i - 1)][0];
}

// The READ tables' RDTX and RDLN headers of an earlier run's SLC file.
void read_rdtx_rdln(int unit, std::string& errmes) {
    auto& rd = model_tables::rd;
    const auto tx = read_strings(unit, "RDTX", rd.numrd, rd.mmnrd, 1, errmes);
    for (std::int32_t i = 1; i <= rd.numrd; ++i) rd.rdtxor(i) = tx[static_cast<std::size_t>(i - 1)][0];
    const auto ln = read_strings(unit, "RDLN", rd.numrd, rd.mmnrd, 70, errmes);
    for (std::int32_t i = 1; i <= rd.numrd; ++i) rd.rdlnm(i) = ln[static_cast<std::size_t>(i - 1)];
}

// Whether coefficient i goes to (or comes from) this work file.
bool taken(std::int32_t i, char kind, bool presim, bool usecsnud) {
    const auto& cs = model_tables::cs;
    // A set-mapping domain overrides csnud for kind 'b' alone: with csnud 'n' and csmpdm 2 a
    // coefficient passes this test for 'b' but is dropped for 'u' and 'U'. It must still pass the
    // tests below.
    if (usecsnud && cs.csnud(i) != 'y' && !(cs.csmpdm(i) > 0 && kind == 'b')) return false;
    // Here cscalc holds what the SLC file's CSCL header says, so coefficients marked 'n' there are
    // dropped before their header is looked for.
    if (presim && cs.cscalc(i) == 'n') return false;
    if (kind == 'U' && cs.csiufm(i) != 'y') return false;
    if (cs.csow(i)) return false;
    return cs.cspostsim(i) != 'y';
}

}  // namespace

void kyrwcv(std::string_view act, std::string_view cfhtp, std::int32_t cfhun, std::string_view cfhfil,
            std::int32_t ksint, std::int32_t kmstsl, bool& uwkop, bool usecsnud, std::string& errmes) {
    BRANTEL_CALLINFO("KYRWCV");
    if (cfhtp != "u" && cfhtp != "U" && cfhtp != "b") stop("E-Unexpected CFHTP: " + std::string(cfhtp), errmes);
    const char kind = cfhtp[0];
    // In subinterval 1 the values for "b" come from an SLC file, so there is no Interval Work file
    // to write.
    if (act == "w" && kind == 'b' && ksint == 1) stop("E-Should not be called here", errmes);

    // The caller's unit, except for "U", which gets a unit of its own below and gives it back at
    // the end.
    int unit = cfhun;
    std::string ucname;
    if (kind == 'U') {
        if (act != "w") stop("E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=" + std::string(act), errmes);
        std::string desc = "UC567";
        files::zvuni2("new", unit, desc, errmes);
        model_tables::getucxfilename(kmstsl, ksint, ucname, errmes);
        bool opened = false;
        files::opflpn(unit, ucname, "new", "header", opened, errmes);
        if (!opened) {
            // The unit is released before the stop, since control does not reach the release at
            // the end of the function.
            files::zvunit("end", unit, errmes);
            stop("E-Error opening UC567 file: " + ucname, errmes, base::user_err_id);
        }
        // Read and deleted at the end of the subinterval (debug option 6
        // keeps it); a stop before then must not leave it behind.
        run_files::note_closed_work_file(ucname, 6);
    }

    // Reading "b" with ksint 1 means an SLC file; with ksint 2 or more it means the Interval Work
    // file.
    const bool presim = act == "r" && kind == 'b' && ksint == 1;
    const bool current_slc = presim && cfhun == run_files::opened_run_files.slcun;
    const std::string name(cfhfil);
    if (act == "w") {
        if (kind == 'u') base::zv_to_out_n("t", 0, "\\\\n (Writing the Update Work file.)");
        if (kind == 'U') base::zv_to_out_n("t", 0, "\\\\n (Writing the UC5/6/7 file.)");
        if (kind == 'b') base::zv_to_out_n("t", 0, "\\\\n (Writing the Interval Work file.)");
    } else if (act == "r") {
        if (kind == 'u') {
            base::zv_to_out_n("t", 0, "\\\\n (Reading the Update Work file.)");
        } else if (!presim) {
            base::zv_to_out_n("t", 0, "\\\\n (Reading the Interval Work file.)");
        } else if (current_slc) {
            // The current SLC file is being written: close it as a finished
            // Header Array file so that its headers can be read.
            headers::clnwhf(cfhun, "keep", errmes);
            bool opened = false;
            files::opflpn(cfhun, name, "old", "header", opened, errmes);
            if (!opened) stop("E-Unable to re-open current SLC file", errmes, base::user_err_id);
            // Read back in every multi-step calculation, and opened again
            // for writing after each reading: its index serves every such
            // opening until the file changes.
            headers::keep_har_file_index(cfhun);
            base::zv_to_out_n("t", 0, "\\\\n (Reading pre-sim values from the current SLC file.)");
            // Must come after the re-opening, and before the loop, where taken tests cscalc.
            read_cscl(cfhun, errmes);
        } else {
            base::zv_to_out_n("t", 0, "\\\\n (Reading pre-sim values from the old SLC file.)");
        }
    } else {
        stop("E-Unexpected ACT", errmes);
    }

    // Named so that it lasts until the function returns; an unnamed temporary would end on this
    // line.
    const base::header_echo_off quiet(errmes);

    if (act == "w" && kind == 'u') {
        bool efo = false;
        // The setting is saved, switched off for this one opening and put back before the result
        // is tested, so a failed opening does not leave it changed.
        base::zvefo(efo, errmes);
        base::zvsefo(false);
        bool opened = false;
        files::opflpn(cfhun, name, "new", "header", opened, errmes);
        base::zvsefo(efo);
        if (!opened) stop("E-Unable to open UW file", errmes, base::user_err_id);
        uwkop = true;
    } else if (act == "r" && kind == 'u') {
        // Writing leaves the Update Work file open, so reading starts with a rewind, not an
        // opening.
        files::zvrew(cfhun, errmes);
    } else if (presim) {
        files::zvrew(cfhun, errmes);
        // For the current SLC file CSCL has already been read at the re-opening, and the RDTX and
        // RDLN values in the tables are left as they are.
        if (!current_slc) {
            read_rdtx_rdln(cfhun, errmes);
            read_cscl(cfhun, errmes);
        }
    } else if (act == "w" && kind == 'b') {
        // The previous Interval Work file is deleted first, then a new one is opened under the
        // caller's name on the same unit.
        files::clseq(cfhun, "delete", errmes);
        bool opened = false;
        files::opflpn(cfhun, name, "new", "header", opened, errmes);
        if (!opened) stop("E-Unable to open UW file", errmes, base::user_err_id);
    } else if (act == "r" && kind == 'b') {
        files::zvrew(cfhun, errmes);
    }

    auto& cs = model_tables::cs;
    // The sets do not change while the values are written or read.
    const set_labels_kept labels_kept;
    for (std::int32_t i = 1; i <= cs.numcs; ++i) {
        if (!taken(i, kind, presim, usecsnud)) continue;
        // The name comes from the coefficient's own number, not from a count of those taken: if 1
        // and 3 are taken and 2 is not, the headers are "0001" and "0003".
        const std::string header = numbered_header_name(i, "Coefficient", routine, errmes);
        if (act == "w") {
            kywcuvv(kind == 'U' ? "uc" : "cs", i, "har", unit, header, cs.csnam(i), false, false, errmes);
        } else {
            read_arguments sets{};
            // All element numbers stay 0, so no single element is picked out and the coefficient
            // is read whole.
            const read_arguments elements{};
            for (std::int32_t k = 0; k < cs.csnind(i); ++k) {
                // With csstnp 7 and two arguments, csstn(7) and csstn(8) go to sets[0] and
                // sets[1].
                sets[static_cast<std::size_t>(k)] = cs.csstn(cs.csstnp(i) + k);
            }
            // The reader stops on a missing header; say first which file
            // lacks it.
            if (!headers::file_has_header(cfhun, header)) {
                base::zv_to_out_n("t", 0, "\\\\n Header \"", header, "\" of coefficient \"",
                                  base::trim_right(cs.csnam(i)), "\" is not on the file '", base::trim_right(name), "'.");
            }
            std::string txoo;
            kyrdpcu(cfhun, "h", header, "cs", i, sets, elements, false, "nnnn", true, txoo, errmes);
        }
    }

    // The Update Work file is used up by one reading. Files not named in these branches, such as
    // the Interval Work file and an earlier run's SLC file, stay open.
    if (act == "r" && kind == 'u') {
        files::clseq(cfhun, base::kydebg.on(124) ? "keep" : "delete", errmes);
        uwkop = false;
    } else if (current_slc) {
        files::clseq(cfhun, "keep", errmes);
        bool opened = false;
        files::opflpn(cfhun, name, "wro", "header", opened, errmes);
        if (!opened) {
            stop("E-Unable to open current SLC file for repositioning", errmes, base::user_err_id);
        }
        bool endok = false;
        // Moves past the existing headers, so that what the run writes next follows them.
        files::endseq(cfhun, "header", endok, errmes);
        if (!endok) stop("E-Could not go to end of SLC file", errmes);
    } else if (kind == 'U') {
        // The file is finished and closed before its unit is given up.
        headers::clnwhf(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
    }
}

}  // namespace data
