// The data files that pass between a master and its servants: what the
// master writes into a servant's work directory before launching it (the
// copies of its Command, auxiliary and work files, the Slave Set file, the
// Slave Top-Solution file and the Slave Job Info file), what the servant reads
// of them, and the Slave Output file that the servant leaves for the master.
// The names are those that masterslavefilenames and servant_start_up_names
// gave the module mslave.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/component_list_files.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_services.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "headers/header_interface.h"
#include "headers/labelled_arrays.h"
#include "lu/step_records.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/file_tables.h"
#include "model_tables/pointers_and_uc_names.h"
#include "model_tables/set_tables.h"
#include "multistep/mslave.h"
#include "shocks/shock_work_file.h"

namespace multistep {

namespace {

// Puts the message into errmes and ends the run; where the stop returns, the
// caller returns at once.
void sdf_stop(std::string_view routine, std::string& errmes, std::string_view text, int kind) {
    // The message is stored before the stop, so that a caller still finds it in errmes if
    // error_stop returns. The texts used here begin with "E", which is what sdf_failed looks for.
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
}

// Failure is told by the first character alone. An empty errmes, or a message with another first
// letter, counts as success, so a new error text has to begin with "E" to be noticed by the
// callers.
bool sdf_failed(const std::string& errmes) { return !errmes.empty() && errmes.front() == 'E'; }

// Index k of the arrays of three, checked: a calculation outside 1 to 3 is a
// program error, never an index.
bool sdf_calculation_ok(std::string_view routine, std::int32_t k, std::string& errmes) {
    if (k >= 1 && k <= 3) return true;
    sdf_stop(routine, errmes, "E-Unexpected KMSTSL", base::prog_err_id);
    return false;
}

std::string sdf_unit_file_name(int unit) {
    files::unit_inquiry info;
    // When the unit can't be inquired about, is not open or has no name, a text such as "(unit
    // 12)" stands in, so that the message about damage still points at something.
    if (files::inquire_unit(unit, info) != files::io_ok || !info.opened || !info.named) {
        return "(unit " + std::to_string(unit) + ")";
    }
    return info.name;
}

// A file of the exchange that does not hold what its writer puts there: the
// header and the file are named, and the run ends as a user error.
void sdf_damaged(std::string_view routine, int unit, std::string_view header, std::string_view detail,
                 std::string& errmes) {
    // The details go to the output first, because the stop itself carries only a general text that
    // is the same for every header.
    base::zv_to_out_n("t", 0, " Header '", base::trim_right(header), "' on file '", sdf_unit_file_name(unit),
                      "' ", detail, ".");
    sdf_stop(routine, errmes, "E-Damaged servant data file", base::user_err_id);
}

// The header must be on the file and hold nrow by ncol values (one
// dimension: ncol is 1).
bool sdf_expect_size(std::string_view routine, int unit, std::string_view header, std::int64_t nrow,
                     std::int64_t ncol, std::string& errmes) {
    const std::string name(base::trim_right(header));
    // The presence test comes first, so that a missing header gets its own message instead of
    // being asked for its dimensions.
    if (!headers::file_has_header(unit, name)) {
        sdf_damaged(routine, unit, header, "is missing", errmes);
        return false;
    }
    const headers::header_info_values info = headers::get_header_info(unit, base::str(name));
    // Trailing dimensions of 1 are dropped here and from the wanted shape, so that a vector
    // matches however many dimensions the file records. A header of 5 by 1 by 1 becomes {5} and
    // equals a wanted 5 by 1, while 1 by 5 stays {1, 5} and is refused although it also holds five
    // values.
    std::vector<std::int64_t> dims(info.dims.begin(), info.dims.end());
    while (dims.size() > 1 && dims.back() == 1) dims.pop_back();
    std::vector<std::int64_t> want{nrow, ncol};
    while (want.size() > 1 && want.back() == 1) want.pop_back();
    std::int64_t total = 1;
    for (const std::int64_t d : dims) total *= d;
    // An empty header matches an empty request whatever its other dimensions are: 0 by 4 on the
    // file is accepted where 0 by 1 is wanted.
    if (dims == want || (total == 0 && nrow * ncol == 0)) return true;
    sdf_damaged(routine, unit, header,
                "holds " + std::to_string(total) + " values where " + std::to_string(nrow) + " by " +
                    std::to_string(ncol) + " are expected",
                errmes);
    return false;
}

// ---- units and files ---------------------------------------------------------------

// Takes a unit with the description and opens the file; 0 (the unit given
// back) when the file does not open.
int sdf_open(std::string description, std::string_view name, std::string_view status, std::string_view ftype,
             std::string& errmes) {
    // Callers test the result against 0, so a file that fails to open must not keep its unit. The
    // unit is handed back here, and the caller adds a message that says which file it was.
    int unit = 0;
    files::zvuni2("new", unit, description, errmes);
    bool openok = false;
    files::opflpn(unit, name, status, ftype, openok, errmes);
    if (openok) return unit;
    files::zvunit("end", unit, errmes);
    return 0;
}

// Closes a file read (keep) and gives the unit back.
void sdf_close_read(int unit, std::string& errmes) {
    // The file is closed before its unit is released; the other way round the number could be
    // handed out again while the file is still attached to it.
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// Closes a new Header Array file with its checks (keep) and gives the unit back.
void sdf_close_written(int unit, std::string& errmes) {
    headers::clnwhf(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
}

// The echo of file openings switched off for the life of the object.
class sdf_open_echo_off {
public:
    explicit sdf_open_echo_off(std::string& errmes) {
        // The present setting is read before it is changed, so that the destructor can put back
        // whatever the caller had, be it on or off. As it is the destructor that does this, the
        // early returns of the routines restore the echo too.
        base::zvefo(saved_, errmes);
        base::zvsefo(false);
    }
    ~sdf_open_echo_off() { base::zvsefo(saved_); }
    // A copy would restore the setting a second time, at the end of its own life, so copying is
    // ruled out.
    sdf_open_echo_off(const sdf_open_echo_off&) = delete;
    sdf_open_echo_off& operator=(const sdf_open_echo_off&) = delete;

private:
    bool saved_ = false;
};

// A file of the master copied into a servant's work directory: the master's
// unit is closed (keep), the file copied (a failed copy ends the run) and
// reopened on the same unit with the status and type given.
void sdf_copy_reopened(int unit, std::string_view from, std::string_view to, std::string_view status,
                       std::string_view ftype, std::string_view failtext, std::string& errmes) {
    // The file is closed for the copying and then comes back on the same unit number, so the rest
    // of the run can go on using that number. The status decides how it comes back, for instance
    // "old" or "wro".
    files::clseq(unit, "keep", errmes);
    files::zvcpfl(from, to, errmes);
    // A failed copy returns before the reopening, so that the copy's own message stays in errmes.
    if (sdf_failed(errmes)) return;
    bool openok = false;
    files::opflpn(unit, from, status, ftype, openok, errmes);
    if (!openok) sdf_stop("KYWFSL", errmes, failtext, base::user_err_id);
}

// ---- header writers -------------------------------------------------------------------

void sdf_put_ints(int unit, std::string_view header, const std::vector<std::int32_t>& values,
                  std::string_view lname, std::string& errmes) {
    const auto n = static_cast<std::int32_t>(values.size());
    // An empty list still needs an array to point at, so one zero is handed over with a declared
    // size of 1, while n = 0 tells how many rows count. The reader then finds the header present
    // with no values, which sdf_expect_size accepts for n = 0.
    const std::vector<std::int32_t> arr = values.empty() ? std::vector<std::int32_t>{0} : values;
    headers::putiv(unit, header, arr, static_cast<std::int32_t>(arr.size()), 1, n, 1, lname, errmes);
}

void sdf_put_flag(int unit, std::string_view header, bool flag, std::string_view lname, std::string& errmes) {
    sdf_put_ints(unit, header, {flag ? 1 : 0}, lname, errmes);
}

// n strings of len characters (each blank-padded or cut).
void sdf_put_strings(int unit, std::string_view header, const std::vector<std::string>& values, std::int32_t len,
                     std::string_view lname, std::string& errmes) {
    const auto n = static_cast<std::int32_t>(values.size());
    std::string packed;
    // Padding or cutting each string to len puts string k, counted from 0, at character k * len.
    // Three strings of 12 make 36 characters, and the last begins at 24.
    for (const std::string& s : values) packed += base::pad_to(s, static_cast<std::size_t>(len));
    // With no strings, one blank string backs the declared size of 1, while the count written is
    // still 0.
    if (values.empty()) packed.assign(static_cast<std::size_t>(len), ' ');
    headers::putcv(unit, header, headers::fixed_strings{packed, len}, std::max(n, 1), 1, n, len, lname, errmes);
}

template <class T>
std::vector<T> sdf_first(const model_tables::column<T>& c, std::int64_t n) {
    // The count is held between 0 and the size of the column, so a table with spare room gives
    // only its used part and a count beyond the table does not read past its end.
    const auto m = static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, c.size()));
    return std::vector<T>(c.values().begin(), c.values().begin() + static_cast<std::ptrdiff_t>(m));
}

// ---- header readers ---------------------------------------------------------------------

// Exactly n 4-byte integers of the header.
std::vector<std::int32_t> sdf_get_ints(std::string_view routine, int unit, std::string_view header, std::int32_t n,
                                       std::string& errmes) {
    // At least one element is kept for the read, and the final resize brings the list back to n.
    // On a failed check the list comes back empty, which for n = 0 looks the same as success, so
    // callers must go by errmes.
    std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(n, 1)), 0);
    if (!sdf_expect_size(routine, unit, header, n, 1, errmes)) return {};
    if (n > 0) {
        std::int32_t nrread = 0;
        std::int32_t ncread = 0;
        std::string lname;
        headers::getivn(unit, header, values, static_cast<std::int32_t>(values.size()), 1, nrread, ncread, lname,
                        errmes);
    }
    values.resize(static_cast<std::size_t>(std::max(n, 0)));
    return values;
}

// A 0-or-1 header as a flag; any other value ends the run with failtext.
bool sdf_get_flag(std::string_view routine, int unit, std::string_view header, std::string_view failtext,
                  std::string& errmes) {
    const std::vector<std::int32_t> v = sdf_get_ints(routine, unit, header, 1, errmes);
    // A failed read also returns false, so the result alone does not tell a stored 0 from an
    // error; errmes does.
    if (v.size() != 1) return false;
    if (v[0] != 0 && v[0] != 1) {
        sdf_stop(routine, errmes, failtext, base::prog_err_id);
        return false;
    }
    return v[0] == 1;
}

// Exactly n strings of len characters.
std::vector<std::string> sdf_get_strings(std::string_view routine, int unit, std::string_view header, std::int32_t n,
                                         std::int32_t len, std::string& errmes) {
    if (!sdf_expect_size(routine, unit, header, n, 1, errmes)) return {};
    std::vector<std::string> out;
    // With nothing to read, the string length on the file is not looked at. For an empty list it
    // may therefore differ from len.
    if (n == 0) return out;
    const headers::header_info_values info = headers::get_header_info(unit, base::str(base::trim_right(header)));
    // The characters are cut up at multiples of len below, so another length on the file would
    // shift every string after the first.
    if (info.c_len != len) {
        sdf_damaged(routine, unit, header,
                    "holds strings of " + std::to_string(info.c_len) + " characters where " + std::to_string(len) +
                        " are expected",
                    errmes);
        return out;
    }
    std::string chars(static_cast<std::size_t>(n) * static_cast<std::size_t>(len), ' ');
    std::int32_t nsread = 0;
    std::int32_t chl = 0;
    std::string lname;
    headers::getcvn(unit, header, headers::fixed_strings{chars, len}, n, 1, nsread, chl, lname, errmes);
    for (std::int32_t k = 0; k < n; ++k) {
        // The strings keep their padding blanks. A caller that wants a name, as for the master's
        // Command file, trims it.
        out.push_back(chars.substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(len),
                                   static_cast<std::size_t>(len)));
    }
    return out;
}

// ---- the columns of one calculation in mstsol -------------------------------------------

// mstsol(n1, mmsbt + 1, dmstsl) seen as a matrix of n1 rows whose columns are
// those of calculation 1, then 2, then 3: calculation k's first column is
// (k - 1) * (mmsbt + 1) + 1.
struct sdf_mstsol_block {
    // Declared rows and columns of the whole matrix, and the 1-based column where the calculation
    // starts.
    std::int32_t rdim = 0, cdim = 0, colst = 0;
};

bool sdf_mstsol_columns(std::string_view routine, std::int32_t k, std::int32_t nrow, std::int32_t ncol,
                        sdf_mstsol_block& b, std::string& errmes) {
    const auto& m = memory::jwinc5.mstsol;
    // The rows and columns asked for must fit within one calculation's share. A larger ncol would
    // run on into the columns of the next calculation without leaving the array.
    if (!m.allocated() || k < 1 || k > m.extent(3) || nrow < 0 || nrow > m.extent(1) || ncol < 1 ||
        ncol > m.extent(2)) {
        sdf_stop(routine, errmes, "E-MSTSOL does not hold the columns of the calculation", base::prog_err_id);
        return false;
    }
    b.rdim = static_cast<std::int32_t>(m.extent(1));
    // With 3 columns for each of 3 calculations, cdim is 9, and colst is 1, 4 and 7 for k = 1, 2
    // and 3. Master and servant both address calculation k this way, each in its own mstsol.
    b.cdim = static_cast<std::int32_t>(m.extent(2) * m.extent(3));
    b.colst = static_cast<std::int32_t>((k - 1) * m.extent(2) + 1);
    return true;
}

// ---- the steps of kywfsl -------------------------------------------------------------------

void sdf_write_set_file(std::int32_t k, std::string& errmes) {
    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;
    const auto& rd = model_tables::rd;
    // The file holds the contents of the set, subset and read tables but not numst, numss or
    // numrd. kyrssl takes these from the servant's own tables, so they must already agree with the
    // master's.
    int unit = sdf_open("SLSTUN", mslave.slavesetinfofile[static_cast<std::size_t>(k)], "new", "header", errmes);
    if (unit == 0) return sdf_stop("KYWFSL", errmes, "E-Unable to open Slave Set file", base::user_err_id);
    sdf_put_ints(unit, "SSZ ", sdf_first(st.ssz, st.numst), "SSZ - set sizes", errmes);
    sdf_put_ints(unit, "ELAD", sdf_first(st.stadd, st.numst), "ELAD", errmes);
    sdf_put_strings(unit, "STEL", sdf_first(memory::jwinc3.stel, memory::jwinc1.tpstel), memory::llstel, "STEL",
                    errmes);
    {
        // The 4-byte copies of the subset maps are used only while this object lives, so the three
        // headers taken from them are written inside the braces.
        const memory::subset_maps_4byte maps(errmes);
        if (sdf_failed(errmes)) return;
        const auto& j6 = memory::jwinc6;
        sdf_put_ints(unit, "SSMP", sdf_first(j6.ssmpi4, j6.nssmpi4), "SSMAP", errmes);
        // There is one map start more than there are subsets: 4 subsets give 4 offsets and 5
        // starts. kyrssl asks for the same numss + 1.
        sdf_put_ints(unit, "SSIO", sdf_first(j6.ssiosi4, ss.numss), "SSIOS", errmes);
        sdf_put_ints(unit, "SSMS", sdf_first(j6.ssmpsti4, static_cast<std::int64_t>(ss.numss) + 1), "SSMPST",
                     errmes);
    }
    std::vector<std::string> rdtx;
    // Each flag is a single character and becomes a string of length 1, so that it can go through
    // the common string writer.
    for (int i = 1; i <= rd.numrd; ++i) rdtx.emplace_back(1, rd.rdtxor(i));
    sdf_put_strings(unit, "RDTX", rdtx, 1, "RDTXOR", errmes);
    sdf_put_strings(unit, "RDLN", sdf_first(rd.rdlnm, rd.numrd), 70, "RDLNM", errmes);
    sdf_close_written(unit, errmes);
}

void sdf_write_top_solution_file(const kywfsl_args& a, std::int32_t k, std::string& errmes) {
    const auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    int unit =
        sdf_open("SLSWKU", mslave.slaveswkfile[static_cast<std::size_t>(k)], "new", "unformatted", errmes);
    if (unit == 0) return sdf_stop("KYWFSL", errmes, "E-Unable to open Slave Top-Solution file", base::user_err_id);
    // The columns are passed as views of their full length, without copying. The totals that go
    // with them say how much is in use.
    const auto all = [](const model_tables::column<std::int32_t>& c) {
        return std::span<const std::int32_t>(c.values().data(), c.values().size());
    };
    const int nvar = m1.numcvc;
    closure::wrptr(unit, closure::exogenous_header, "4b", "Exogenous components (condensed only)", nvar,
                   all(m1.excmp), m5.texlst, all(m5.exlst), errmes);
    if (sdf_failed(errmes)) return;
    closure::wrptr(unit, closure::endogenous_header, "4b", "Endogenous components (condensed only)", nvar,
                   all(m1.endcmp), m5.tndlst, all(m5.endlst), errmes);
    if (sdf_failed(errmes)) return;
    closure::wrptr(unit, closure::shocked_header, "4b", "Shocked components (condensed only)", nvar,
                   all(m1.shcomp), m5.tshlst, all(m5.shlst), errmes);
    if (sdf_failed(errmes)) return;

    // The shocks as the master's own shock work file holds them for the run
    // now under way.
    const std::string_view section = a.cpdoac ? shocks::swk_shock_copy_section : shocks::swk_shock_section;
    std::vector<float> values(static_cast<std::size_t>(std::max(m5.mmshk, 0)));
    int n = 0;
    shocks::read_swk_shocks(a.swkun, section, values, "MMSHK", n, errmes);
    if (sdf_failed(errmes)) return;
    // The number of shocks read has to equal the total that belongs to the shocked component list
    // just written. Otherwise list and values in the servant's file would not describe the same
    // components.
    if (n != m5.tshock) return sdf_stop("KYWFSL", errmes, "E-N1/TSHOCK problem", base::prog_err_id);
    const std::span<const float> shock(values.data(), static_cast<std::size_t>(n));
    shocks::write_swk_shock_section(unit, shocks::swk_shock_section, shock, errmes);
    if (sdf_failed(errmes)) return;
    if (a.cpdoac) {
        shocks::write_swk_shock_section(unit, shocks::swk_shock_copy_section, shock, errmes);
        if (sdf_failed(errmes)) return;
    }
    const std::array<float, 1> u{a.uma28};
    shocks::write_swk_shock_section(unit, "UVAL", u, errmes);
    if (sdf_failed(errmes)) return;
    // This file was opened as unformatted and not as a Header Array file, so it has a closing
    // routine of its own and does not go through sdf_close_written.
    headers::clnw4bh4(unit, "keep", false, errmes);
    files::zvunit("end", unit, errmes);
}

void sdf_write_job_info_file(const kywfsl_args& a, std::int32_t k, std::string& errmes) {
    auto& m5 = memory::jwinc5;
    int unit =
        sdf_open("SLJIUN", mslave.slavejobinfofile[static_cast<std::size_t>(k)], "new", "header", errmes);
    if (unit == 0) return sdf_stop("KYWFSL", errmes, "E-Unable to open Slave Job Info file", base::user_err_id);
    // The length of 512 must equal the one that kyrjsl asks for, since another length is reported
    // as a damaged file. A longer name is cut.
    sdf_put_strings(unit, "MCMF", {std::string(base::trim_right(a.cmffil))}, 512, "Master Command file name",
                    errmes);
    // The count is passed on only when both use48 and rupiv hold; otherwise the servant reads 0.
    sdf_put_ints(unit, "LNZ1", {a.use48 && a.rupiv ? a.lhsnz1 : 0}, "LHSNZ1", errmes);
    // The order matters here and in the other headers of several values: kyrjsl takes them by
    // position, as mmnz, mmnz1, mmnz2 here and as ksint, ksinta in KSNT.
    sdf_put_ints(unit, "NZBG", {a.mmnz, a.mmnz1, a.mmnz2}, "MMNZ, MMNZ1, MMNZ2 - LHS storage sizes of the master",
                 errmes);
    sdf_put_flag(unit, "US48", a.use48, "USE48 - true if value is 1, false if value is 0", errmes);
    sdf_put_ints(unit, "KSNT", {a.ksint, a.ksinta}, "KSINT", errmes);
    {
        // Eight-byte values whatever the Header Array version policy says:
        // the servant must start from exactly the master's position.
        std::string& policy = base::zvbas1_variables.writehav3char;
        const std::string saved = policy;
        // Only the setting "n" is replaced, and only for this one header. The old value is put
        // back straight after the write, with no return in between, so the policy of the run is
        // unchanged.
        if (policy == "n") policy = "y";
        const std::array<double, 3> sid{a.sidone, a.silen, a.sitot};
        headers::dim15 dims = headers::ones15();
        dims[0] = 3;
        headers::putv3dv(unit, "SIDN", 1, dims, sid, headers::ones15(), dims, "SIDONE, SILEN, SITOT (doubles)", false,
                         errmes);
        policy = saved;
    }
    sdf_put_flag(unit, "CPDA", a.cpdoac, "CPDOAC - true if value is 1, false if value is 0", errmes);
    sdf_put_flag(unit, "PSP1", a.dopostsimpass1, "DoPostsimPass1 - true if value is 1, false if value is 0", errmes);

    // The master's result of the first step of the servant's calculation.
    const std::int32_t totrow = memory::jwinc1.totrow;
    // One column for the total result and one for each subtotal: nsubto = 2 gives 3 columns.
    const std::int32_t ncol = m5.nsubto + 1;
    const std::string_view msts_lname = "Endogenous results from first step (inc subtotals)";
    // The first calculation's results are taken from cumcol, those of the others from their
    // columns of mstsol. The servant does not see the difference, as kyrjsl puts MSTS into its
    // cumcol whichever calculation it is to do.
    if (k == 1) {
        const auto& c = m5.cumcol;
        if (!c.allocated()) return sdf_stop("KYWFSL", errmes, "E-CUMCOL not allocated", base::prog_err_id);
        headers::putrs(unit, "MSTS", c.values(), static_cast<std::int32_t>(c.extent(1)),
                       static_cast<std::int32_t>(c.extent(2)), 1, 1, totrow, ncol, msts_lname, errmes);
    } else {
        sdf_mstsol_block b;
        if (!sdf_mstsol_columns("KYWFSL", k, totrow, ncol, b, errmes)) return;
        headers::putrs(unit, "MSTS", m5.mstsol.values(), b.rdim, b.cdim, 1, b.colst, totrow, ncol, msts_lname,
                       errmes);
    }
    sdf_put_flag(unit, "P2L2", lu::kypiv2lh2.piv2lh2valid,
                 "PIV2LH2Valid - true if value is 1, false if value is 0", errmes);
    sdf_close_written(unit, errmes);
}

std::string sdf_suffix(std::string_view code, std::string& errmes) {
    std::string suffix(20, ' ');
    int lsuf = 0;
    // The buffer is blank before the call, so trimming alone gives the suffix and the returned
    // length is not needed.
    files::zvsuf(code, suffix, lsuf, errmes);
    return std::string(base::trim_right(suffix));
}

}  // namespace

void kywfsl(const kywfsl_args& a, std::string& errmes) {
    BRANTEL_CALLINFO("KYWFSL");
    // The auxiliary files' kinds belong to the program that runs.
    std::string_view axs_kind;
    std::string_view axt_kind;
    if (a.caller == "ky") {
        axs_kind = "axs";
        axt_kind = "axt";
    } else if (a.caller == "jw") {
        axs_kind = "jws";
        axt_kind = "jwt";
    } else {
        // An unknown caller is refused before the loop, so no file has yet been closed or copied.
        return sdf_stop("KYWFSL", errmes, "E-Unexpected CALLER:" + a.caller, base::prog_err_id);
    }
    const sdf_open_echo_off quiet(errmes);
    // The arrays of mslave are indexed by the calculation number itself, without subtracting 1.
    // Calculations that the master does itself are passed over, and nothing is written for them.
    for (std::int32_t k = 1; k <= 3; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (!mslave.dokmstslbyslave[kk]) continue;

        // The SLC file, reopened for writing at its end.
        if (!a.slcop) return sdf_stop("KYWFSL", errmes, "E-Expect SLCOP to be true", base::prog_err_id);
        // This file has the same close, copy and reopen as the others, but the master goes on
        // adding to it. It must therefore be moved to its end before anything else is written,
        // which sdf_copy_reopened does not do.
        files::clseq(a.slcun, "keep", errmes);
        files::zvcpfl(a.slcfil, mslave.slaveslcinfofile[kk], errmes);
        if (sdf_failed(errmes)) return;
        bool openok = false;
        files::opflpn(a.slcun, a.slcfil, "wro", "header", openok, errmes);
        if (!openok) return sdf_stop("KYWFSL", errmes, "E-Could not reopen SLC file", base::user_err_id);
        bool endok = false;
        files::endseq(a.slcun, "header", endok, errmes);
        if (!endok) return sdf_stop("KYWFSL", errmes, "E-Could not go to end of SLC file", base::prog_err_id);

        // The sets, and the closure with the shocks.
        sdf_write_set_file(k, errmes);
        if (sdf_failed(errmes)) return;
        sdf_write_top_solution_file(a, k, errmes);
        if (sdf_failed(errmes)) return;

        // The Command file.
        files::zvcpfl(a.cmffil, mslave.slavecmffile[kk], errmes);
        if (sdf_failed(errmes)) return;

        // The auxiliary files.
        const std::string axs_suffix = sdf_suffix(axs_kind, errmes);
        // The stored names lack their suffix. They are trimmed first, because padding blanks would
        // otherwise end up between the name and the suffix.
        sdf_copy_reopened(a.axsun, std::string(base::trim_right(a.axsfil)) + axs_suffix,
                          std::string(base::trim_right(mslave.slavexsfile[kk])) + axs_suffix, "old", "unformatted",
                          "E-Could not reopen AXS/JWS file", errmes);
        if (sdf_failed(errmes)) return;
        const std::string axt_suffix = sdf_suffix(axt_kind, errmes);
        sdf_copy_reopened(a.axtun, std::string(base::trim_right(a.axtfil)) + axt_suffix,
                          std::string(base::trim_right(mslave.slavextfile[kk])) + axt_suffix, "old", "header",
                          "E-Could not reopen AXT/JWT file", errmes);
        if (sdf_failed(errmes)) return;

        // The job information.
        sdf_write_job_info_file(a, k, errmes);
        if (sdf_failed(errmes)) return;

        // The work files in use, in this order.
        struct work_copy {
            // from and to are references to the names held by the arguments and by mslave, so the
            // entries are good only within this pass of the loop, where the list is built anew for
            // each servant.
            bool open;
            int unit;
            const std::string& from;
            const std::string& to;
            std::string_view status, ftype, failtext;
        };
        // The PWK file is copied for every servant, while the other four are copied only when the
        // master has them open. Each entry carries its own reopening status: "old" for the SBT
        // file, "wro" for the rest.
        const std::array<work_copy, 5> work{{
            {a.sbtop, a.sbtun, a.sbtfil, mslave.slavesbtfile[kk], "old", "unformatted", "E-Could not reopen SBT file"},
            {true, a.pwkun, a.pwkfil, mslave.slavepwkfile[kk], "wro", "unformatted", "E-Could not reopen PWK file"},
            {a.iwkop, a.iwkun, a.iwkfil, mslave.slaveiwkfile[kk], "wro", "header", "E-Could not reopen IWK file"},
            {a.ensop, a.ensun, a.ensfil, mslave.slaveensfile[kk], "wro", "unformatted", "E-Could not reopen ENS file"},
            {a.pnsop, a.pnsun, a.pnsfil, mslave.slavepnsfile[kk], "wro", "unformatted", "E-Could not reopen PNS file"},
        }};
        for (const work_copy& w : work) {
            if (!w.open) continue;
            sdf_copy_reopened(w.unit, w.from, w.to, w.status, w.ftype, w.failtext, errmes);
            if (sdf_failed(errmes)) return;
        }
    }
}

void kyrssl(std::string& errmes) {
    BRANTEL_CALLINFO("KYRSSL");
    constexpr std::string_view routine = "KYRSSL";
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;
    auto& rd = model_tables::rd;
    int unit = sdf_open("SLSTUN", mslave.thisslavesetinfofile, "old", "header", errmes);
    if (unit == 0) return sdf_stop(routine, errmes, "E-Unable to open Slave Set file", base::user_err_id);

    // Set sizes and the starts of their elements.
    const int numst = st.numst;
    if (numst < 0 || st.ssz.size() < numst || st.stadd.size() < numst) {
        return sdf_stop(routine, errmes, "E-Set table smaller than NUMST", base::prog_err_id);
    }
    const std::vector<std::int32_t> ssz = sdf_get_ints(routine, unit, "SSZ ", numst, errmes);
    const std::vector<std::int32_t> elad = sdf_get_ints(routine, unit, "ELAD", numst, errmes);
    // Both lists are read and checked before either is copied, so a damaged header does not leave
    // new sizes beside old element starts.
    if (sdf_failed(errmes)) return;
    std::copy(ssz.begin(), ssz.end(), st.ssz.values().begin());
    std::copy(elad.begin(), elad.end(), st.stadd.values().begin());

    // The element names: the store grows to hold them all.
    std::int32_t nstel = 0;
    headers::hahmd1(unit, "STEL", nstel, errmes);
    if (sdf_failed(errmes)) return;
    // A negative count is how a header that is not there shows itself. Zero is a valid, empty
    // list.
    if (nstel < 0) return sdf_damaged(routine, unit, "STEL", "is missing", errmes);
    auto& j3 = memory::jwinc3;
    memory::kyincp(nstel, j3.mmel, "MMEL", errmes);
    if (sdf_failed(errmes)) return;
    const std::vector<std::string> stel = sdf_get_strings(routine, unit, "STEL", nstel, memory::llstel, errmes);
    if (sdf_failed(errmes)) return;
    // The store is asked to grow above, and its actual size is checked here before tpstel is
    // raised, so that tpstel does not count names that have no place in stel.
    if (j3.stel.size() < nstel) return sdf_stop(routine, errmes, "E-MMEL smaller than TPSTEL", base::prog_err_id);
    memory::jwinc1.tpstel = nstel;
    std::copy(stel.begin(), stel.end(), j3.stel.values().begin());

    // The subset maps, widened into the 8-byte store.
    bool found = false;
    std::int32_t nmap = 0;
    headers::rhmdv2(unit, "ha", "SSMP", true, found, nmap, errmes);
    if (sdf_failed(errmes)) return;
    if (nmap < 0) return sdf_damaged(routine, unit, "SSMP", "is missing", errmes);
    auto& j6 = memory::jwinc6;
    // The action depends on whether the map store already exists. At least one element is asked
    // for, so that a model without subset maps still has an allocated store.
    memory::allssm(j6.ssmp.allocated() ? "d" : "p", std::max<std::int64_t>(nmap, 1), errmes);
    if (sdf_failed(errmes)) return;
    const std::vector<std::int32_t> map = sdf_get_ints(routine, unit, "SSMP", nmap, errmes);
    if (sdf_failed(errmes)) return;
    // The file holds 4-byte values and the store 8-byte ones, so they are assigned one by one.
    // nssmp is set only when all of them are in place.
    for (std::int32_t i = 1; i <= nmap; ++i) j6.ssmp(i) = map[static_cast<std::size_t>(i - 1)];
    j6.nssmp = nmap;

    // Offsets and map starts of the subsets.
    const int numss = ss.numss;
    // The starts need room for numss + 1 entries, one more than the offsets.
    if (numss < 0 || ss.ssios.size() < numss || ss.ssmpst.size() < numss + 1) {
        return sdf_stop(routine, errmes, "E-Subset table smaller than NUMSS", base::prog_err_id);
    }
    const std::vector<std::int32_t> ssio = sdf_get_ints(routine, unit, "SSIO", numss, errmes);
    const std::vector<std::int32_t> ssms = sdf_get_ints(routine, unit, "SSMS", numss + 1, errmes);
    if (sdf_failed(errmes)) return;
    std::copy(ssio.begin(), ssio.end(), ss.ssios.values().begin());
    std::copy(ssms.begin(), ssms.end(), ss.ssmpst.values().begin());

    // Whether each read is from a text file.
    const int numrd = rd.numrd;
    if (numrd < 0 || rd.rdtxor.size() < numrd) {
        return sdf_stop(routine, errmes, "E-READ table smaller than NUMRD", base::prog_err_id);
    }
    const std::vector<std::string> rdtx = sdf_get_strings(routine, unit, "RDTX", numrd, 1, errmes);
    if (sdf_failed(errmes)) return;
    // Every string was read with length 1, so its first character exists.
    for (int i = 1; i <= numrd; ++i) rd.rdtxor(i) = rdtx[static_cast<std::size_t>(i - 1)][0];

    sdf_close_read(unit, errmes);
}

void kyrjsl(std::string_view action, std::int32_t totrow, servant_job_info& info, std::string& errmes) {
    BRANTEL_CALLINFO("KYRJSL");
    constexpr std::string_view routine = "KYRJSL";
    const base::header_echo_off quiet_headers(errmes);
    const sdf_open_echo_off quiet_opens(errmes);
    // The action is checked before the file is opened. Each call opens and closes the file itself,
    // so the servant can fetch the parts at different times: "cmffile" and "psp1" fill one item
    // each, "ksint" the subinterval and position, and "rest" these and everything that follows.
    // totrow matters only for "rest".
    if (action != "cmffile" && action != "psp1" && action != "ksint" && action != "rest") {
        return sdf_stop(routine, errmes, "E-Unexpected ACTION: " + std::string(action), base::prog_err_id);
    }
    int unit = sdf_open("SLJIUN", mslave.thisslavejobinfofile, "old", "header", errmes);
    if (unit == 0) return sdf_stop(routine, errmes, "E-Unable to open Slave Job file", base::user_err_id);

    if (action == "cmffile") {
        const std::vector<std::string> name = sdf_get_strings(routine, unit, "MCMF", 1, 512, errmes);
        if (sdf_failed(errmes)) return;
        mslave.mastercmffile = std::string(base::trim_right(name[0]));
    } else if (action == "psp1") {
        info.masterdopostsimpass1 =
            sdf_get_flag(routine, unit, "PSP1", "E-Unexpected integer value for MasterDoPostsimPass1", errmes);
    } else {
        // Both "ksint" and "rest" come here, so a call with "rest" sets the subinterval numbers
        // and the position again from the same headers.
        const std::vector<std::int32_t> ksnt = sdf_get_ints(routine, unit, "KSNT", 2, errmes);
        if (sdf_failed(errmes)) return;
        info.ksinttodo = ksnt[0];
        info.ksintatouse = ksnt[1];
        if (!sdf_expect_size(routine, unit, "SIDN", 3, 1, errmes)) return;
        // The three values come back in the order in which the master wrote them: sidone, silen,
        // sitot. They are read as doubles, matching the 8-byte form that the writer enforces.
        std::array<double, 3> sid{};
        headers::dim15 dims = headers::ones15();
        dims[0] = 3;
        std::string lname;
        headers::getv3dvc(unit, "SIDN", dims, sid, 1, headers::ones15(), dims, false, lname, errmes);
        if (sdf_failed(errmes)) return;
        info.sidone = sid[0];
        info.silen = sid[1];
        info.sitot = sid[2];
    }

    if (action == "rest") {
        info.mastercpdoac = sdf_get_flag(routine, unit, "CPDA", "E-Unexpected integer value for MasterCPDOAC", errmes);
        const std::vector<std::int32_t> lnz1 = sdf_get_ints(routine, unit, "LNZ1", 1, errmes);
        const std::vector<std::int32_t> nzbg = sdf_get_ints(routine, unit, "NZBG", 3, errmes);
        if (sdf_failed(errmes)) return;
        info.lhsnz1 = lnz1[0];
        info.mmnzmaster = nzbg[0];
        info.mmnz1master = nzbg[1];
        info.mmnz2master = nzbg[2];
        info.use48 = sdf_get_flag(routine, unit, "US48", "E-Unexpected value for USE48", errmes);

        // The first step's results into cumcol (totrow rows, a column per
        // subtotal after the first).
        auto& m5 = memory::jwinc5;
        auto& c = m5.cumcol;
        const std::int32_t ncol = m5.nsubto + 1;
        // The results must fit within cumcol before the read starts. This needs cumcol allocated
        // and nsubto set in the servant before "rest" is asked for, as the number of columns
        // follows from nsubto.
        if (!c.allocated() || totrow < 0 || totrow > c.extent(1) || ncol > c.extent(2)) {
            return sdf_stop(routine, errmes, "E-CUMCOL smaller than the first step's results", base::prog_err_id);
        }
        if (!sdf_expect_size(routine, unit, "MSTS", totrow, ncol, errmes)) return;
        // A header with no rows has already passed the size check, and there is nothing to fetch.
        if (totrow > 0) {
            std::string lname;
            headers::getrsc(unit, "MSTS", c.values(), static_cast<std::int32_t>(c.extent(1)),
                            static_cast<std::int32_t>(c.extent(2)), 1, 1, totrow, ncol, lname, errmes);
        }
        // The flag goes straight into the servant's own module and not into info, so a call with
        // "rest" changes the state of the run as well as its argument.
        lu::kypiv2lh2.piv2lh2valid = sdf_get_flag(routine, unit, "P2L2", "E-Unexpected value for PIV2LH2Valid", errmes);
        if (sdf_failed(errmes)) return;
    }
    sdf_close_read(unit, errmes);
}

void kywslo(std::int32_t /*numcp*/, std::string& errmes) {
    BRANTEL_CALLINFO("KYWSLO");
    constexpr std::string_view routine = "KYWSLO";
    const auto& m5 = memory::jwinc5;
    const std::int32_t k = mslave.thisslavekmstsl;
    if (!sdf_calculation_ok(routine, k, errmes)) return;
    sdf_mstsol_block b;
    // The output has tbcol rows, whereas the MSTS header of the Job Info file has totrow. The two
    // headers share a name but not a size, and each reader expects the size of its own file.
    if (!sdf_mstsol_columns(routine, k, m5.tbcol, m5.nsubto + 1, b, errmes)) return;
    int unit = sdf_open("SLOUN ", mslave.thisslaveoutputfile, "new", "header", errmes);
    if (unit == 0) return sdf_stop(routine, errmes, "E-Unable to open Slave Output file", base::user_err_id);
    headers::putrs(unit, "MSTS", m5.mstsol.values(), b.rdim, b.cdim, 1, b.colst, m5.tbcol, m5.nsubto + 1,
                   "MSTSOL results from servant", errmes);
    const auto& kb = base::kybas1;
    // The three ratios are stored in the order 1, 2, 3, and kyrslo takes them by position.
    const std::array<float, 3> mxrr{kb.maxresidrat1wholesim, kb.maxresidrat2wholesim, kb.maxresidrat3wholesim};
    headers::putrv(unit, "MXRR", mxrr, 3, 1, 3, 1, "MaxResidRatxWholeSim results (x=1,2,3) from servant", errmes);
    sdf_close_written(unit, errmes);
}

void kyrslo(std::int32_t thiskmstsl, std::int32_t ksint, std::int32_t /*numcp*/, std::string& errmes) {
    BRANTEL_CALLINFO("KYRSLO");
    constexpr std::string_view routine = "KYRSLO";
    auto& m5 = memory::jwinc5;
    const std::int32_t k = thiskmstsl;
    if (!sdf_calculation_ok(routine, k, errmes)) return;
    const auto kk = static_cast<std::size_t>(k);
    const std::int32_t ncol = m5.nsubto + 1;
    sdf_mstsol_block b;
    // The place in mstsol is checked before the file is opened. The results then go into the
    // columns of calculation k, and those of the other calculations are left alone.
    if (!sdf_mstsol_columns(routine, k, m5.tbcol, ncol, b, errmes)) return;

    // The servant's results and its largest residual ratios.
    int unit = sdf_open("SLOUN ", mslave.slaveoutputfile[kk], "old", "header", errmes);
    if (unit == 0) return sdf_stop(routine, errmes, "E-Unable to open Slave Output file", base::user_err_id);
    // The master expects exactly its own tbcol rows and nsubto + 1 columns, so a servant that
    // worked with other counts is noticed here, before mstsol is changed.
    if (!sdf_expect_size(routine, unit, "MSTS", m5.tbcol, ncol, errmes)) return;
    if (m5.tbcol > 0) {
        std::string lname;
        headers::getrsc(unit, "MSTS", m5.mstsol.values(), b.rdim, b.cdim, 1, b.colst, m5.tbcol, ncol, lname, errmes);
    }
    if (!sdf_expect_size(routine, unit, "MXRR", 3, 1, errmes)) return;
    std::array<float, 3> mxrr{};
    std::int32_t nrread = 0;
    std::int32_t ncread = 0;
    std::string lname;
    headers::getrvn(unit, "MXRR", mxrr, 3, 1, nrread, ncread, lname, errmes);
    if (sdf_failed(errmes)) return;
    auto& kb = base::kybas1;
    // The larger value is kept, so servants may be read in any order. With 0.2 in the master, a
    // servant's 0.5 raises it to 0.5, while 0.1 leaves it as it is.
    kb.maxresidrat1wholesim = std::max(kb.maxresidrat1wholesim, mxrr[0]);
    kb.maxresidrat2wholesim = std::max(kb.maxresidrat2wholesim, mxrr[1]);
    kb.maxresidrat3wholesim = std::max(kb.maxresidrat3wholesim, mxrr[2]);
    sdf_close_read(unit, errmes);

    // The servant's updated coefficients where the master's extrapolation
    // of the updated data looks for them. The servant writes that file
    // whenever the master writes its own: a master file of one of its own
    // calculations without the servant's is a servant that failed to write.
    std::string servantname;
    getservantucxfilename(k, ksint, servantname, errmes);
    if (sdf_failed(errmes)) return;
    std::string mastername;
    model_tables::getucxfilename(k, ksint, mastername, errmes);
    if (sdf_failed(errmes)) return;
    bool servant_wrote = false;
    files::zvflexst(servantname, servant_wrote, errmes);
    // When the servant's file exists, its copy under the master's name for calculation k completes
    // the work. A failed copy is left to the caller in errmes.
    if (servant_wrote) {
        files::zvcpfl(servantname, mastername, errmes);
        return;
    }
    // A missing file is an error only if the master has written one for a calculation of its own
    // in the same subinterval. If the master did calculations 1 and 2 and the servant 3, a file
    // for 1 or 2 ends the run; with neither present, the routine returns quietly.
    for (std::int32_t own = 1; own <= std::min<std::int32_t>(m5.nmstsl, 3); ++own) {
        if (mslave.dokmstslbyslave[static_cast<std::size_t>(own)]) continue;
        std::string ownname;
        model_tables::getucxfilename(own, ksint, ownname, errmes);
        bool own_written = false;
        files::zvflexst(ownname, own_written, errmes);
        if (own_written) {
            base::zv_to_out_n("t", 0, " The servant doing calculation ", std::to_string(k),
                              " left no updated-coefficients file '", servantname, "'.");
            return sdf_stop(routine, errmes, "E-Servant updated-coefficients file missing", base::user_err_id);
        }
    }
}

}  // namespace multistep
