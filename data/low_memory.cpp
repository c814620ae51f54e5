/*
 * Holds down the memory taken by coefficient values, allocating them just before a statement runs
 * and releasing them after it. kychmembefig is meant to run before statement thisigno and
 * kychmemaftig after it; both find the statement's coefficients in ig.csrig. With datamaniplowmem
 * a coefficient is released once needed_later finds no further use for it. With datamanipminmem
 * values also move out to scratch files through kyrwcsscr and come back for their next use. The
 * set of stored coefficients lasts from call to call until reset_low_memory empties it. kychmmtog
 * stands apart and reallocates work arrays for small sets.
 */
#include "data/low_memory.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <vector>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/header_numbers.h"
#include "data/header_reads.h"
#include "data/range_checks.h"
#include "data/value_writes.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "memory/argument_sets.h"
#include "memory/interpreter_arrays.h"
#include "memory/variable_lists.h"
#include "model/callbacks.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/pass_state.h"
#include "run_files/run_file_opening.h"
#include "run_files/solution_method.h"

namespace data {

namespace {

using model_tables::cs;
using model_tables::ig;

// Coefficients stored in their scratch files during this run.
std::set<std::int32_t>& stored_coefficients() {
    static std::set<std::int32_t> stored;
    return stored;
}

// A program error ends the run with code 4, any other kind with code 1. The throw guarantees that
// control does not come back to the caller, so a unit must be given back before this is called.
[[noreturn]] void stop(std::string_view routine, std::string_view message, int kind, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, std::string(message)};
}

// Entries of statement thisigno in csrig start after this many.
std::int32_t entries_before(std::int32_t thisigno) {
    // csrig holds the entries of all statements end to end. With ncsrig = 3, 0, 2 for the first
    // three statements, statement 4 skips 5 and its own entries begin at 6.
    std::int32_t skip = 0;
    for (std::int32_t i = 1; i < thisigno; ++i) skip += ig.ncsrig(i);
    return skip;
}

bool is_allocated(std::int32_t csno) { return static_cast<bool>(cs.csisallocated(csno)); }

// Storing and reading back each build the path anew, so the coefficient's name and the scratch
// directory must stay the same between the two.
std::string scratch_path(std::int32_t csno, std::string& errmes) {
    const std::string name = std::string(base::trim_right(cs.csnam(csno))) + ".har";
    std::string full;
    files::zvflpn(base::trim_right(files::scratch_directory.progscratchdir), name, full, errmes);
    return full;
}

// Whether coefficient csno occurs among the entries of statement ig2.
bool statement_names(std::int32_t ig2, std::int32_t csno) {
    const std::int32_t skip = entries_before(ig2);
    for (std::int32_t k = 1; k <= ig.ncsrig(ig2); ++k)
        if (ig.csrig(skip + k) == csno) return true;
    return false;
}

// What kychmemaftig does with a coefficient: none lets it be released, needed keeps it and goes on
// to the next entry, header_write ends the work after this statement.
enum class later_need { none, needed, header_write };

// The first later statement that counts decides. If a formula in statement 12 and a Header Array
// write in statement 15 both name the coefficient, the answer is needed, not header_write.
later_need needed_later(std::int32_t thisigno, std::int32_t csno) {
    const bool prelim = memory::jwinc1.prelim;
    const bool pass2 = run_files::psimmod1.postsimpass2;
    const bool skip_output = base::kydebg.on(234);
    for (std::int32_t ig2 = thisigno + 1; ig2 <= ig.numig; ++ig2) {
        const std::string_view kind = ig.igtp(ig2);
        const bool set_kind = kind == "st" || kind == "ss";
        const bool set_due = set_kind && ((ig.igpostsim(ig2) == 'n' && prelim) || (ig.igpostsim(ig2) == 'y' && pass2));
        // A statement not marked 'y' in doig is passed over, unless it is a set statement due in
        // the preliminary pass or in the second post-simulation pass.
        if (ig.doig(ig2) != 'y' && !set_due) continue;
        // A later read counts as a need too: it may assign only part of the coefficient, and the
        // other values must survive until then.
        if (kind == "fm" || kind == "rd" || kind == "st") {
            if (statement_names(ig2, csno)) return later_need::needed;
        } else if ((kind == "ds" || kind == "wr") && !skip_output) {
            if (!statement_names(ig2, csno)) continue;
            if (kind == "wr" && model_tables::fl.flfm(model_tables::wr.wrfln(ig.igtbn(ig2))) == 'h')
                return later_need::header_write;
            return later_need::needed;
        }
    }
    return later_need::none;
}

// The CVL file is open on the SLC unit when no SLC file is open there.
bool cvl_file_open() {
    const auto& o = run_files::opened_run_files;
    return o.slcun != 0 && !o.slcop;
}

// The coefficient's values go to the CVL file before they are released, under
// its number as a four-digit header, long name "<name> <label>".
void write_to_cvl(std::int32_t csno, std::string& errmes) {
    const std::string header = numbered_header_name(csno, "Coefficient", "KYChMemAftIG", errmes);
    std::string longname =
        std::string(base::trim_right(cs.csnam(csno))) + " " + std::string(base::trim_right(cs.cslb(csno)));
    // The min lets resize only shorten. A 12-character name with an 80-character label gives 93
    // characters, cut to 70; a name of 33 characters stays as it is, where a plain resize to 70
    // would fill it up with null characters.
    longname.resize(std::min<std::size_t>(longname.size(), 70));
    kywcuvv("cs", csno, "har", run_files::opened_run_files.slcun, header, longname, false, false, errmes);
}

// Before a coefficient with a required range is released its values are
// tested as initial values, with every counter at 1, under the run's range
// settings; a failure that those settings make fatal stops the run before
// the values are gone.
void range_test_before_release(std::int32_t csno, std::string& errmes) {
    const auto& acc = run_files::accuracy;
    bool rtsiok = true;
    bool contsi = true;
    kypcuv(csno, 's', 1, 1, 1, acc.autacc, run_files::psimmod1.postsimpass3, 1.0, acc.minsil, acc.minsfl, acc.udrtst,
           acc.inrtst, rtsiok, contsi, errmes);
    if (!rtsiok || !contsi) stop("KYChMemAftIG", "E-Range test failed", base::user_err_id, errmes);
}

}  // namespace

bool has_scratch_copy(std::int32_t csno) { return stored_coefficients().contains(csno); }

// Only the record is cleared; the scratch files stay on disk. Without this, a new run in the same
// process would take an earlier run's files for its own stored values.
void reset_low_memory() { stored_coefficients().clear(); }

void kychmembefig(std::int32_t thisigno, std::string& errmes) {
    const bool minmem = base::kybas1.datamanipminmem;
    const std::int32_t skip = entries_before(thisigno);
    const std::int32_t count = ig.ncsrig(thisigno);
    const std::string_view kind = ig.igtp(thisigno);
    bool allocated_any = false;
    if ((kind == "rd" || kind == "fm") && count >= 1) {
        const std::int32_t csno = ig.csrig(skip + 1);
        // Only the first entry of a read or formula is assigned. It may have no stored values yet,
        // so its read back depends on has_scratch_copy. The loop further down has no such test: a
        // coefficient that is merely used must have been stored before, since kyrwcsscr stops the
        // run when the file does not open.
        if (csno > 0 && !is_allocated(csno)) {
            model::kyal1c(csno, errmes);
            // A statement may assign only part of the coefficient: the values
            // it does not assign are the ones stored last.
            if (minmem && has_scratch_copy(csno)) kyrwcsscr("r", csno, errmes);
            allocated_any = true;
            // Without minimum memory nothing is read back: the other coefficients should still be
            // in memory, as they are released only when needed_later finds no use for them.
            if (!minmem) {
                model_tables::kycsmem(errmes);
                return;
            }
        }
    }
    if (!minmem) return;
    // Every coefficient the statement uses must be present: after the assigned
    // one of a read or formula, and from the first entry for any other kind
    // (a display or write of a stored coefficient reads it back too).
    const std::int32_t first_used = (kind == "rd" || kind == "fm") ? 2 : 1;
    for (std::int32_t k = first_used; k <= count; ++k) {
        const std::int32_t csno = ig.csrig(skip + k);
        // The allocation test also covers repeats: a coefficient named twice is read once, and an
        // assigned one that is also used keeps the array prepared above.
        if (csno <= 0 || is_allocated(csno)) continue;
        model::kyal1c(csno, errmes);
        kyrwcsscr("r", csno, errmes);
        allocated_any = true;
    }
    if (allocated_any) model_tables::kycsmem(errmes);
}

void kychmemaftig(std::int32_t thisigno, std::string& errmes) {
    constexpr std::string_view routine = "KYChMemAftIG";
    const bool lowmem = base::kybas1.datamaniplowmem;
    const bool minmem = base::kybas1.datamanipminmem;
    if (!lowmem && !minmem) return;
    ig.igdone(thisigno) = model_tables::table_logical(true);
    const std::string_view kind = ig.igtp(thisigno);
    if (kind != "ds" && kind != "fm" && kind != "st" && kind != "wr") return;

    // Loop begins and ends are counted up to this statement: begin, begin, end leaves a depth of
    // 1, so the statement is still inside a loop.
    int depth = 0;
    for (std::int32_t i = 1; i <= thisigno; ++i) {
        if (ig.igtp(i) != "lp") continue;
        const char be = model_tables::fhkycom1.loopigarray(ig.igtbn(i)).beginendtype;
        if (be == model_tables::lpigbegin) ++depth;
        else if (be == model_tables::lpigend) --depth;
        else stop(routine, "E-Expect begin or end", base::prog_err_id, errmes);
    }
    // Nothing is released inside a loop. needed_later looks only at higher statement numbers,
    // while the next pass of the loop goes back to lower ones that may use the same values.
    if (depth > 0) return;
    if (depth < 0) stop(routine, "E-Expect LoopDepth non-negative", base::prog_err_id, errmes);

    const std::int32_t skip = entries_before(thisigno);
    const std::int32_t count = ig.ncsrig(thisigno);
    std::vector<std::int32_t> seen;
    bool released_any = false;
    for (std::int32_t k = 1; k <= count; ++k) {
        const std::int32_t csno = ig.csrig(skip + k);
        if (csno <= 0) {
            // A formula's list ends at its first entry that is not positive; in the other kinds
            // such an entry is just skipped.
            if (kind == "fm") break;
            continue;
        }
        if (std::ranges::find(seen, csno) != seen.end()) continue;
        seen.push_back(csno);
        if (!is_allocated(csno)) continue;
        if (cs.cssize(csno) <= 1 || (cs.csmpdm(csno) > 0 && cs.csmpcd(csno) > 0)) continue;
        switch (needed_later(thisigno, csno)) {
            case later_need::needed: continue;
            // A later Header Array write takes its values from the array:
            // nothing more is released after this statement.
            case later_need::header_write: return;
            case later_need::none: break;
        }
        // The range test and the CVL write both work on the values in memory, so they must come
        // before kyda1c.
        if (cs.csvrp(csno) != 0) range_test_before_release(csno, errmes);
        if (cvl_file_open() && !memory::jwinc1.prelim) write_to_cvl(csno, errmes);
        model::kyda1c(csno, errmes);
        released_any = true;
    }

    if (minmem) {
        if (count >= 1 && ig.csrig(skip + 1) > 0) {
            const std::int32_t first = ig.csrig(skip + 1);
            // The loop above may already have released this coefficient for want of a later use,
            // and then there is nothing to store. Storing must come before the releases below.
            if (is_allocated(first)) kyrwcsscr("w", first, errmes);
        }
        for (std::int32_t k = 1; k <= count; ++k)
            if (ig.csrig(skip + k) > 0) model::kyda1c(ig.csrig(skip + k), errmes);
        model_tables::kycsmem(errmes);
    } else if (released_any) {
        model_tables::kycsmem(errmes);
    }
}

void kyrwcsscr(std::string_view action, std::int32_t thiscsno, std::string& errmes) {
    constexpr std::string_view routine = "KYRWCSSCR";
    if (action != "r" && action != "w")
        stop(routine, "E-Unexpected ACTION: " + std::string(action), base::prog_err_id, errmes);
    const bool writing = action == "w";
    int unit = 0;
    files::zvunit("new", unit, errmes);
    const std::string path = scratch_path(thiscsno, errmes);
    bool opened = false;
    // A later store of the same coefficient replaces its earlier scratch file.
    if (writing) {
        // With an error code, remove does not throw, and a file that is not there is no error, as
        // on the first store. Whether the path can be used shows when the file is opened.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    files::opflpn(unit, path, writing ? "new" : "old", "header", opened, errmes);
    if (!opened) {
        // The unit is given back first because stop throws and the calls at the end are not
        // reached.
        files::zvunit("end", unit, errmes);
        stop(routine, "E-Did not open scratch file", base::user_err_id, errmes);
    }
    // The header is the plain coefficient number, "27" for coefficient 27, and must be formed
    // alike for storing and reading back.
    const std::string header = std::to_string(thiscsno);
    if (writing) {
        kywcuvv("cs", thiscsno, "har", unit, header, base::trim_right(cs.csnam(thiscsno)), false, false, errmes);
        // Recorded only once the write has returned, so a write that throws does not mark the
        // coefficient as stored.
        stored_coefficients().insert(thiscsno);
    } else {
        int nind = 0;
        std::array<std::int32_t, memory::mmfullargs> fullargsetno{};
        memory::getfullargsetno("cs", thiscsno, nind, fullargsetno, errmes);
        // The coefficient's own full sets go in setno, and eltno stays 0, which kyrdpcu takes as
        // no argument fixed to one element. The whole coefficient is therefore read.
        read_arguments setno{};
        read_arguments eltno{};
        for (int i = 0; i < nind && i < static_cast<int>(setno.size()); ++i) setno[static_cast<std::size_t>(i)] = fullargsetno[static_cast<std::size_t>(i)];
        const auto& p = run_files::psimmod1;
        const bool postsim = p.postsimpass1 || p.postsimpass2 || p.postsimpass3;
        // kyrdpcu leaves this blank for a Header Array file, so it is not looked at afterwards.
        std::string txoo;
        kyrdpcu(unit, "h", header, "cs", thiscsno, setno, eltno, postsim, "nnnn", false, txoo, errmes);
    }
    // The file must outlive the unit: a later call opens it again to read the values back.
    files::close_unit(unit, files::close_status::keep);
    files::zvunit("end", unit, errmes);
}

// Takes the largest set whose stpostsim is 'n', at least 1. Sizes 12 and 57 make dmmtog 57, even
// beside a set of 400 marked otherwise; with a largest size of 101 nothing changes.
void kychmmtog(std::string& errmes) {
    const auto& st = model_tables::st;
    std::int32_t largest = 1;
    for (int s = 1; s <= st.numst; ++s)
        if (st.stpostsim(s) == 'n') largest = std::max(largest, st.ssz(s));
    if (largest > 100) return;
    auto& j = memory::jwinc1b;
    j.dmmtog = largest;
    // The sizes are copied before deallril, so the new allocation does not depend on what that
    // call leaves in the record.
    const int n1 = j.mmjwrs, n2 = j.mmjwis, n3 = j.mmjwlg;
    memory::deallril(errmes);
    memory::allril(n1, n2, n3, errmes);
}

}  // namespace data
