// The LU alternatives test: the LHS of the first LU decomposition is kept on
// a scratch file of its own and factorised six times from it, by MA48 and
// MA28, on the LHS and on its transpose, and by MA48 with full Markowitz
// search; each decomposition is timed and the smallest storage it needed is
// recorded, the comparison is written and the run ends.
#include "classic/lu_alternatives.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "base/debug_switches.h"
#include "classic/factorisation.h"
#include "classic/lu_statistics.h"
#include "classic/storage_growth.h"
#include "files/file_handles.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "lu/lu_file_common.h"
#include "lu/step_records.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/scratch_work_file.h"
#include "memory/solution_arrays.h"
#include "run_files/run_file_opening.h"
#include "solver/step_stages.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"
#include "startup/command_file_options.h"

namespace classic {
namespace {

constexpr std::string_view lualt_routine = "TESTLUALTERNATIVES";
constexpr int lualt_passes = 6;

std::string lualt_num(std::int32_t v) { return base::str_from_int(v).chars(); }

[[noreturn]] void lualt_program_error(std::string_view text, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(lualt_routine, errmes, base::prog_err_id);
    throw base::RunEnd{4, errmes};
}

void lualt_check_write(int unit, int status, std::string& errmes) {
    if (status == files::io_ok) return;
    base::set_errmes(errmes, "E--WRITE ERROR");
    base::error_stop(lualt_routine, errmes, base::write_err_id, status, unit);
    throw base::RunEnd{1, errmes};
}

template <class T>
void lualt_write(int unit, std::span<const T> values, std::string& errmes) {
    lualt_check_write(unit, headers::put_counted_record(unit, std::as_bytes(values)), errmes);
}

// Reads one record of exactly out.size() values; a failed read or a record of
// another length ends the run as an input error on the unit.
template <class T>
void lualt_read(int unit, std::span<T> out, std::string& errmes) {
    std::vector<std::byte> payload;
    const int status = headers::get_counted_record(unit, payload);
    if (status != files::io_ok) {
        lu::lu_file::read_failed(lualt_routine, unit, status, errmes);
        throw base::RunEnd{1, errmes};
    }
    if (payload.size() != out.size_bytes()) {
        lu::lu_file::read_failed(lualt_routine, unit, files::io_corrupt_record, errmes);
        throw base::RunEnd{1, errmes};
    }
    if (!out.empty()) std::memcpy(out.data(), payload.data(), out.size_bytes());
}

// The three LHS arrays of the store, checked to hold the first nz entries.
struct lualt_lhs_view {
    std::span<float> coef;
    std::span<int> row, col;
};
lualt_lhs_view lualt_store(std::int32_t nz, std::string& errmes) {
    auto& store = memory::kymnz;
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    const auto col = store.eqcol();
    if (nz < 0 || static_cast<std::size_t>(nz) > std::min({coef.size(), row.size(), col.size()}))
        lualt_program_error("E-LHS entries do not fit the LHS store", errmes);
    const auto n = static_cast<std::size_t>(nz);
    return {coef.first(n), row.first(n), col.first(n)};
}

// The four records: lhnzor and totrow, then the values, rows and columns.
void lualt_save_lhs(const kysim_call& c, int unit, std::string& errmes) {
    const lualt_lhs_view v = lualt_store(c.lhnzor, errmes);
    const std::array<std::int32_t, 2> sizes{c.lhnzor, c.n};
    lualt_write<std::int32_t>(unit, sizes, errmes);
    lualt_write<float>(unit, v.coef, errmes);
    lualt_write<int>(unit, v.row, errmes);
    lualt_write<int>(unit, v.col, errmes);
}

void lualt_read_lhs(kysim_call& c, memory::scratch_work_file& file, std::string& errmes) {
    file.rewind(lualt_routine, errmes);
    const int unit = file.unit();
    std::array<std::int32_t, 2> sizes{};
    lualt_read<std::int32_t>(unit, sizes, errmes);
    if (sizes[1] != c.n || sizes[1] < 1 || memory::jwinc5.colptr.size() < sizes[1] + 1)
        lualt_program_error("E-LHSTrUnit does not hold this LHS", errmes);
    const lualt_lhs_view v = lualt_store(sizes[0], errmes);
    lualt_read<float>(unit, v.coef, errmes);
    lualt_read<int>(unit, v.row, errmes);
    lualt_read<int>(unit, v.col, errmes);
    c.lhnzor = sizes[0];
    c.lhsnz = c.lhnzor;
}

// The transpose in place: rows and columns exchanged, then the entries
// sorted by their new columns with the column numbers written back.
bool lualt_transpose(kysim_call& c, std::string& errmes) {
    const lualt_lhs_view v = lualt_store(c.lhsnz, errmes);
    for (std::size_t k = 0; k < v.row.size(); ++k) std::swap(v.row[k], v.col[k]);
    if (!solver::sort_by_column(c.n, c.lhsnz, errmes)) return false;
    base::say(" [Have formed transpose of LHS matrix.]");
    return true;
}

constexpr std::array<std::string_view, lualt_passes> lualt_pass_lines = {
    "\\\\n ---> LU decomposing LHS using MA48\\\\n",
    "\\\\n ---> LU decomposing transpose of LHS using MA48\\\\n",
    "\\\\n ---> LU decomposing LHS using MA28\\\\n",
    "\\\\n ---> LU decomposing transpose of LHS using MA28\\\\n",
    "\\\\n ---> LU decomposing LHS using MA48 and Markowitz pivots\\\\n",
    "\\\\n ---> LU decomposing transpose of LHS using MA48 and Markowitz pivots\\\\n",
};

constexpr std::array<std::string_view, lualt_passes> lualt_result_heads = {
    "\\\\n CPU for LU decomp of LHS using MA48 was ",
    "\\\\n CPU for LU decomp of transpose of LHS using MA48 was ",
    "\\\\n CPU for LU decomp of LHS using MA28 was ",
    "\\\\n CPU for LU decomp of transpose of LHS using MA28 was ",
    "\\\\n CPU for LU decomp via MA48 and Markowitz pivots was ",
    "\\\\n CPU for LU decomp of transpose via MA48 and Markowitz was ",
};

bool lualt_uses_ma48(int pass) { return pass != 3 && pass != 4; }

// Kernel choice and controls of a pass.
void lualt_prepare_kernel(kysim_call& c, int pass) {
    auto& store = memory::kymnz;
    const bool use48 = lualt_uses_ma48(pass);
    c.args->use48 = use48;
    c.use28 = !use48;
    if (!use48) {
        // MA28A analyses afresh; no copy of the LHS is kept above the factors.
        c.nd28a = true;
        c.lhscst = std::min(store.mmnz1, store.mmnz2) + 1;
        c.lhsrst = store.mmnz + 1;
        sparse::bdma28();
        sparse::bdma30();
        sparse::bdmc19();
        sparse::bdmc23();
        return;
    }
    // A fresh analysis and factorisation: nothing stored is reused.
    c.nd48a = true;
    c.modifypivotinfo = false;
    c.modifypivotinfoallabove = false;
    c.use48ajob2 = false;
    c.job = 1;
    c.lhscst = 1;
    c.lhsrst = 1;
    sparse::ma48i(c.cntl, c.icntl);
    const bool markowitz = pass >= 5;
    startup::cmf_options.markowitzpivots = markowitz;
    if (markowitz) c.icntl(4) = 0;
}

// CPU time and elapsed-time stamp at the start of a pass's decomposition.
struct lualt_clock {
    float cpu = 0.0F;
    int year = -1, day = -1, seconds = -1;
};

// What follows each decomposition: the storage it needed, its CPU and
// elapsed times and, with DEBG(2), the block report.
void lualt_summary(kysim_call& c, int pass, const lualt_clock& start, std::string& errmes) {
    if (lualt_uses_ma48(pass)) {
        base::say(base::str(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " +
                            lualt_num(c.info(4)) + ".)"));
        lu::wqnz2.minnz = std::max(lu::wqnz2.minnz, c.info(4));
        lu::wqnz2.minnz1 = std::max(lu::wqnz2.minnz1, c.info(4));
    } else {
        base::say(base::str("\\\\n (After LU decomposition by MA28A, the total number of\\\\n   nonzero entries in the "
                            "left hand side matrix is " +
                            lualt_num(c.idisp[1]) + ".)"));
    }
    if (c.pass->rcpu) {
        float now = 0.0F;
        std::string ignored;
        base::zvcpu(now, ignored);
        base::say(base::str(" [CPU time for LU decomposition is " + base::str_from_re(now - start.cpu, "F12.2").chars() +
                            " seconds.]"));
        base::zvrelaps(" Elapsed time for LU decomposition is:", "", "", "", start.year, start.day, start.seconds,
                       ignored);
    }
    if (base::kydebg.on(2)) kysim_lu_report(c, errmes);
}

}  // namespace

void testlualternatives(kysim_call& c, std::string& errmes) {
    // The opening lines of the decomposition, then the test's own.
    base::say("\\\\n (Calculating the LU decomposition.)");
    solver::step_information(c);
    base::say(
        "\\\\n Comparing CPU times for LU decomposing LHS matrix\\\\n  and its transpose using MA48 and MA28.\\\\n"
        " Test MA48 with and without Markowitz so 6 solves in all.");
    base::say(
        " [Note that are not allowing reallocations of MMNZ.\\\\n  Nor are we allowing compressions inside MA50AG, "
        "\\\\n    but (and this is not ideal) there may be compressions\\\\n     inside the MA28 routines.]");
    // The LHS file of the test: a scratch file, deleted when the test ends.
    memory::scratch_work_file lhs(lualt_routine, "LHSTrUnit ", errmes);
    if (!lhs.is_open()) return;
    auto& alt = c.alternatives;
    alt.lhstrunit = lhs.unit();
    lualt_save_lhs(c, lhs.unit(), errmes);

    for (int pass = 1; pass <= lualt_passes; ++pass) {
        const auto ip = static_cast<std::size_t>(pass - 1);
        alt.lutestpass = pass;
        base::say(base::str(std::string(lualt_pass_lines[ip])));
        lualt_read_lhs(c, lhs, errmes);
        if (pass % 2 == 0 && !lualt_transpose(c, errmes)) return;
        lualt_prepare_kernel(c, pass);

        lualt_clock start;
        base::zvcpu(alt.lualtstarttime, errmes);
        start.cpu = alt.lualtstarttime;
        c.lucpu0 = alt.lualtstarttime;
        base::zvielaps(start.year, start.day, start.seconds, errmes);

        const lu_outcome outcome =
            lualt_uses_ma48(pass) ? kysim_ma48_factorise(c, errmes) : kysim_ma28_factorise(c, errmes);
        if (outcome == lu_outcome::error) return;
        if (outcome == lu_outcome::grow) {
            // The growth stage refuses to grow the store during the test and
            // stops the run.
            kysim_grow_storage(c, errmes);
            return;
        }
        if (outcome == lu_outcome::singular) return;
        lualt_summary(c, pass, start, errmes);
        if (base::failed(errmes)) return;

        base::zvcpu(alt.lualtendtime, errmes);
        alt.cpu[ip] = alt.lualtendtime - alt.lualtstarttime;
        if (lualt_uses_ma48(pass)) {
            alt.minmmnz[ip] = c.info(4);
            alt.minmmnz1[ip] = c.info(4);
        }
    }

    for (int pass = 1; pass <= lualt_passes; ++pass) {
        const auto ip = static_cast<std::size_t>(pass - 1);
        const std::string cpu = base::str_from_re(alt.cpu[ip], "F12.2").chars();
        if (lualt_uses_ma48(pass)) {
            base::say(base::str(std::string(lualt_result_heads[ip]) + cpu + " seconds,\\\\n  Min value of MMNZ=MMNZ1 is " +
                                lualt_num(alt.minmmnz[ip]) + " and min value of MMNZ2 is " +
                                lualt_num(alt.minmmnz2[ip]) + "."));
        } else {
            base::say(base::str(std::string(lualt_result_heads[ip]) + cpu + " seconds,\\\\n  Min value of MMNZ1=MMNZ2 is " +
                                lualt_num(alt.minmmnz1[ip]) + " and min value of MMNZ is " +
                                lualt_num(alt.minmmnz[ip]) + "."));
        }
    }
    lhs.close(errmes);
    alt.lhstrunit = 0;
    // The run ends here, before the end of the run would tidy its files. It
    // has simulated nothing, so it leaves neither results nor work files
    // behind, only the report above; the scratch files registered for
    // deletion go now, as at any other stop.
    run_files::discard_run_files_without_simulation(memory::kymemwf.cndwkfil);
    files::close_registered_files();
    base::zvstop(errmes);
}

}  // namespace classic
