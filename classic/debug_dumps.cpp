// The classic step solver's debug listings of the LHS and the right-hand
// side, the old-LHS file kept across a reuse of pivots, and the check that
// the LHS restored after an unsuccessful reuse equals the one saved before.
#include "classic/debug_dumps.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/real_array_print.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_services.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/units.h"
#include "headers/counted_records.h"
#include "lu/kycsp.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"

namespace classic {
namespace {

// Prints the LHS and right-hand-side arrays under debug switches, and keeps a copy of the LHS in a
// scratch file so that a later restored LHS can be compared with it. write_old_lhs_file puts
// coefficients, row numbers and column starts into the file in that order;
// kysim_check_restored_lhs reads them back in the same order, behind the restored LHS in the same
// store, deletes the file and compares the two. delete_old_lhs_file drops the copy without
// comparing. The file's name is shared through dumps_old_lhs, so a write has to come before a
// check or a delete. Errors travel in errmes, which is tested between steps.
constexpr std::string_view dumps_routine = "KYSIM";
constexpr std::string_view dumps_filler = "    ";

using base::failed;
using base::say;

std::string dumps_num(std::int64_t v) { return std::to_string(v); }

// Reports under the name KYSIM with the given kind of error. Callers return straight after it, so
// none of them relies on error_stop ending the run.
void dumps_stop(std::string_view text, int kind, std::string& errmes) {
    // The whole text, whatever the caller held before.
    errmes.clear();
    base::set_errmes(errmes, text);
    base::error_stop(dumps_routine, errmes, kind);
}

// The directory of the run's scratch files: the scratch directory when the
// run has made it, else the one for temporary files (TEMP, or /tmp).
std::string dumps_scratch_directory() {
    std::string dir(base::trim_right(files::scratch_directory.progscratchdir));
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be examined counts as no directory,
    // and the choice falls through to TEMP.
    if (!dir.empty() && std::filesystem::is_directory(dir, ec)) return dir;
    std::string env, ignored;
    int lenv = 0;
    files::zvgetenv("TEMP", env, lenv, ignored);
    return lenv > 0 ? std::string(base::trim_right(env)) : std::string("/tmp");
}

// The old-LHS file of the run, chosen once per scratch directory.
struct dumps_old_lhs_name {
    std::string directory;
    std::string name;
};
// State of the whole process: the write, the check and the delete are separate calls and find the
// same file only through this name.
dumps_old_lhs_name dumps_old_lhs;

// Opens the old-LHS file on a new unit, unformatted: a fresh file to write,
// or the one written to read back ("wro"); false (the unit freed) when it
// cannot be opened.
bool dumps_open_old_lhs(int& unit, bool fresh, std::string& errmes) {
    files::zvunit("new", unit, errmes);
    if (failed(errmes)) return false;
    bool openok = false;
    std::string ignored;
    const std::string name = old_lhs_file_name();
    if (fresh) {
        // A file of an earlier attempt in this run is replaced.
        std::error_code ec;
        // A missing file is no error here. A file that could not be removed is left for the open
        // as "new" to deal with.
        std::filesystem::remove(name, ec);
    }
    // The open's own message goes to `ignored`. After a false return, a clear errmes therefore
    // means that the open failed, and a set one that the unit handling did; callers test this to
    // decide whether to add their own message.
    files::opflpn(unit, name, fresh ? "new" : "wro", "unformatted", openok, ignored);
    if (!openok) {
        files::zvunit("end", unit, errmes);
        return false;
    }
    return true;
}

// Closes and deletes the old-LHS file and frees its unit.
void dumps_delete_old_lhs(int unit, std::string& errmes) {
    files::clseq(unit, "delete", errmes);
    if (failed(errmes)) return;
    files::zvunit("end", unit, errmes);
}

}  // namespace

// Lists `number` elements from the 1-based `start` in steps of `jump`, five to a line. A count
// below 1 prints nothing and skips the bounds check.
void zvtoai(std::string_view act, int unit, std::span<const std::int32_t> array, int start, int number, int jump,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVTOAI");
    if (number < 1) return;
    // The steps run in one direction, so checking the first and last index covers those between:
    // start 3, number 4, jump 2 gives finish 9 for elements 3, 5, 7, 9. The 64-bit product keeps a
    // large count times jump from overflowing before the check, and a negative jump is covered by
    // finish < 1.
    const std::int64_t finish = static_cast<std::int64_t>(start) + static_cast<std::int64_t>(number - 1) * jump;
    if (start < 1 || finish < 1 || finish > static_cast<std::int64_t>(array.size())) {
        say(base::str("START=" + dumps_num(start) + ", FINISH=" + dumps_num(finish)));
        say(base::str("DimIntArray=" + dumps_num(static_cast<std::int64_t>(array.size()))));
        base::set_errmes(errmes, "E-Bounds problem, IntArray case");
        base::error_stop("ZVOARDIE", errmes, base::prog_err_id);
        return;
    }
    constexpr int per_line = 5;
    std::int64_t at = start;
    // `at` runs on across lines while `done` counts what is printed: 12 values give lines of 5, 5
    // and 2.
    for (int done = 0; done < number;) {
        const int n = std::min(per_line, number - done);
        std::string text = "  ";
        for (int k = 0; k < n; ++k, at += jump) text += dumps_num(array[static_cast<std::size_t>(at - 1)]) + "  ";
        text.erase(text.find_last_not_of(' ') + 1);
        base::zv_to_out_1(act, unit, base::str(text));
        done += n;
    }
}

// Returns the same name until the scratch directory changes, for instance when the run makes one
// after the first call; then a new name is chosen. A file written under the earlier name is no
// longer found, so the directory must stay the same from write to check or delete.
std::string old_lhs_file_name() {
    const std::string dir = dumps_scratch_directory();
    if (dumps_old_lhs.name.empty() || dumps_old_lhs.directory != dir) {
        // The process and the moment make the name unique to this run; a
        // name that is taken is passed over.
        const auto stamp = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::error_code ec;
        // exists returns false when the path cannot be examined, so such an error ends the search
        // instead of repeating it.
        for (std::uint64_t k = 0;; ++k) {
            std::string full, ignored;
            files::zvflpn(dir, "kyxxx-" + dumps_num(::getpid()) + "-" + std::to_string(stamp + k) + ".olh", full,
                          ignored);
            if (!std::filesystem::exists(full, ec)) {
                dumps_old_lhs = {dir, full};
                break;
            }
        }
    }
    return dumps_old_lhs.name;
}

// The file is opened only to have a unit on it, since the deletion is done by closing that unit
// with "delete".
void delete_old_lhs_file(std::string& errmes) {
    int unit = 0;
    if (!dumps_open_old_lhs(unit, false, errmes)) {
        if (!failed(errmes)) base::set_errmes(errmes, "E-OLH not reopened");
        return;
    }
    dumps_delete_old_lhs(unit, errmes);
}

void write_old_lhs_file(std::int32_t totrow, std::int32_t lhsnz, std::int32_t mmi, std::int32_t mmr,
                        std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    // Tested before a unit is taken, so a refusal leaves neither an open unit nor a file. An LHS
    // without nonzeros is accepted, one without rows is not.
    if (totrow < 1 || lhsnz < 0 || static_cast<std::size_t>(lhsnz) > std::min(coef.size(), row.size()) ||
        j5.colptr.size() < totrow) {
        dumps_stop("E-Old LHS does not fit the LHS store", base::prog_err_id, errmes);
        return;
    }
    int unit = 0;
    if (!dumps_open_old_lhs(unit, true, errmes)) {
        if (!failed(errmes)) dumps_stop("E-OLH not open", base::prog_err_id, errmes);
        return;
    }
    headers::wr1r1b(unit, static_cast<std::int32_t>(coef.size()), coef, 1, lhsnz, mmr, dumps_filler, errmes);
    if (!failed(errmes))
        headers::wr1i1b(unit, static_cast<std::int32_t>(row.size()), row, 1, lhsnz, mmi, dumps_filler, errmes);
    // Only totrow column starts are saved, without the closing one; the check rebuilds that from
    // the number of nonzeros.
    if (!failed(errmes))
        headers::wr1i1b(unit, j5.colptr.size(), j5.colptr.values(), 1, totrow, mmi, dumps_filler, errmes);
    if (failed(errmes)) return;
    // Kept on closing, because the check or the delete reopens it by name later.
    files::clseq(unit, "keep", errmes);
    if (failed(errmes)) return;
    files::zvunit("end", unit, errmes);
}

void kysim_dump_lhs(kysim_call& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    const auto& debg = base::kydebg;
    if (debg.on(101)) {
        int unit = 0;
        files::zvunit("new", unit, errmes);
        if (failed(errmes)) return;
        files::zvunit("end", unit, errmes);
        if (failed(errmes)) return;
        dumps_stop("E-Need to fix up DEBG option 101 - open transparent", base::user_err_id, errmes);
        return;
    }
    if (!debg.on(170)) return;
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    say(base::str("DEBG(170). " + dumps_num(c.n) + " (TOTROW+1) COLPTR values follow:"));
    // One value more than there are columns: the last marks the end of the last column.
    zvtoai("t", 0, j5.colptr.values(), 1, c.n + 1, 1, errmes);
    if (failed(errmes)) return;
    say(base::str("LHSNZ=" + dumps_num(c.lhsnz) + ", TOTROW=" + dumps_num(c.n) +
                  ". Nonzeros in LHS follow in order EQCOEF,EQROW."));
    // Coefficients and row numbers have separate starting positions in the store, lhscst and
    // lhsrst, but share one count.
    base::zvtoar("t", 0, store.eqcoef(), c.lhscst, c.lhsnz, 1, errmes);
    if (failed(errmes)) return;
    zvtoai("t", 0, store.eqrow(), c.lhsrst, c.lhsnz, 1, errmes);
}

// Overwrites the store beyond the restored LHS, the work array iww and c.lhsnz, so nothing still
// needed may be there when it is called.
void kysim_check_restored_lhs(kysim_call& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const std::int32_t n = c.n;
    // Nonzeros of the restored LHS, which fill positions 1 to pivot of the store. The saved copy
    // is read in from pivot + 1: with pivot 100 and 100 saved nonzeros it takes positions 101 to
    // 200.
    const std::int32_t pivot = kysim_kept.lhsnzpivot;
    // The restored LHS as it was saved, reopened.
    int unit = 0;
    if (!dumps_open_old_lhs(unit, false, errmes)) {
        if (!failed(errmes)) base::set_errmes(errmes, "E-OLH not reopened");
        return;
    }
    // The old LHS behind the restored one.
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    if (pivot < 0 || static_cast<std::size_t>(pivot) > std::min(coef.size(), row.size()) || n < 1 ||
        j5.iww.size() < n + 1 || j5.colptr.size() < n) {
        dumps_stop("E-Restored LHS does not fit the LHS store", base::prog_err_id, errmes);
        return;
    }
    std::string tfilpb(dumps_filler.size(), ' ');  // the filler read
    std::int32_t n1 = 0, n2 = 0, n3 = 0;
    headers::r1r1bd(unit, static_cast<std::int32_t>(coef.size()), "MMNZ1", coef, pivot + 1, n1, dumps_filler, tfilpb,
                    errmes);
    if (failed(errmes)) return;
    headers::r1i1bd(unit, static_cast<std::int32_t>(row.size()), "MMNZ", row, pivot + 1, n2, dumps_filler, tfilpb,
                    errmes);
    if (failed(errmes)) return;
    // Coefficients and row numbers pair up by position, so records of different length cannot
    // describe one matrix.
    if (n2 != n1) {
        dumps_stop("n2 is not equal n1", base::prog_err_id, errmes);
        return;
    }
    c.lhsnz = n1;
    headers::r1i1bd(unit, j5.iww.size(), "DIWW", j5.iww.values(), 1, n3, dumps_filler, tfilpb, errmes);
    if (failed(errmes)) return;
    if (n3 != n) {
        dumps_stop("totrow is not equal n2", base::prog_err_id, errmes);
        return;
    }
    // The closing column start that the file does not hold: with 100 saved nonzeros it is 101, one
    // past the last, so that the last column has an end like the others.
    j5.iww(n + 1) = c.lhsnz + 1;
    // Debug option 32 lists the arrays.
    if (base::kydebg.on(32)) {
        // Caps the coefficient and row listings at 6000 values; the column starts are listed in
        // full.
        const std::int32_t l = std::min(pivot, 6000);
        say("DEBG(32) output from KYSIM");
        say("EQCOEF:");
        if (l > 0) base::zvtoar("t", 0, coef, 1, l, 1, errmes);
        say("EQROW:");
        if (l > 0) zvtoai("t", 0, row, 1, l, 1, errmes);
        say("COLPTR:");
        zvtoai("t", 0, j5.colptr.values(), 1, n, 1, errmes);
        say("End of DEBG(32) output from KYSIM");
        if (failed(errmes)) return;
    }
    // The saved copy goes.
    dumps_delete_old_lhs(unit, errmes);
    if (failed(errmes)) return;
    // A difference stops the run inside the comparison.
    const auto tail = [pivot](auto s) { return s.subspan(static_cast<std::size_t>(pivot)); };
    const std::span<const float> ccoef = coef;
    const std::span<const int> crow = row;
    const lu::column_matrix restored{pivot, ccoef, crow, std::span<const int>(j5.colptr.values())};
    const lu::column_matrix old{c.lhsnz, tail(ccoef), tail(crow), std::span<const int>(j5.iww.values())};
    lu::kycsp(n, restored, old, errmes);
    if (failed(errmes)) return;
    say(" [DEBG(54). Checked restored LHS is ok]");
}

// Uses an errmes of its own and drops it, so a listing that fails is not reported to the caller.
void kysim_dump_rhs(const kysim_call& c) {
    BRANTEL_CALLINFO("KYSIM");
    if (!base::kydebg.on(206)) return;
    auto& j5 = memory::jwinc5;
    std::string errmes;
    say("DEBG(206). CUMCOL (RHS entries) going to KYS3C follow");
    // The heading is already out, so an unallocated or too short CUMCOL shows as a heading with no
    // values.
    if (!j5.cumcol.allocated() || j5.cumcol.extent(1) < c.n || c.n < 1) return;
    const auto column1 = std::span<const float>(j5.cumcol.values()).first(static_cast<std::size_t>(c.n));
    base::zvtoar("t", 0, column1, 1, c.n, 1, errmes);
}

}  // namespace classic
