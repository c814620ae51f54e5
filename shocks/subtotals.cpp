// Counting, reading and writing the subtotals, and the records of the
// subtotal work file.
#include "shocks/subtotals.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "input/component_lists.h"
#include "input/component_statements.h"
#include "input/statement_queries.h"
#include "run_files/run_file_names.h"

namespace shocks {

namespace {

// Each record starts with these four blanks, so the payload begins at byte 4. write_subtotal and
// read_subtotal both take that offset from this constant, and a changed length would make existing
// work files unreadable.
constexpr std::string_view filler = "    ";
constexpr int mmrlr = 8000;  // longest record of the work files, in 4-byte units
constexpr std::string_view subtotal_keyword = "subtotal";

using base::failed;

// Fills errmes before the stop is reported, because the callers up the chain find out about a
// failure by testing failed(errmes). Code that uses it must still leave its own routine with a
// return or such a test.
void stop(std::string_view routine, std::string& errmes, std::string_view text, int kind,
          std::optional<int> status = std::nullopt, std::optional<int> unit = std::nullopt) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind, status, unit);
}

// Gives exactly n bytes: longer text is cut, shorter text is filled with blanks. The 40-character
// description of the approximate run, for example, gains 37 blanks to reach llsbtdes = 77, the
// fixed length read_subtotal expects.
std::string padded(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, std::min(s.size(), n)));
    r.resize(n, ' ');
    return r;
}

// Whether statement k (taken or not) begins with "subtotal", letter case
// ignored, so that the count agrees with the statement search.
bool is_subtotal_statement(int k, const input::zvcm_module& cm, std::string& errmes) {
    std::string word;
    int nextp = 0;
    input::cmgnwc(word, k, 1, nextp, 0, cm, errmes);
    return base::equal_ignore_case_and_trailing_blanks(word, subtotal_keyword);
}

// ---- records of the subtotal work file

void put_record(int unit, std::string_view text, const std::int32_t* number, std::string& errmes) {
    // The record is built in memory and written in one call. A null number gives a record of text
    // alone; otherwise the four bytes of the integer follow the text as they lie in memory, so
    // filler plus number makes 8 bytes.
    std::vector<std::byte> p;
    const auto* t = reinterpret_cast<const std::byte*>(text.data());
    p.insert(p.end(), t, t + text.size());
    if (number != nullptr) {
        std::byte b[4];
        std::memcpy(b, number, 4);
        p.insert(p.end(), b, b + 4);
    }
    const int st = headers::put_counted_record(unit, p);
    if (st != files::io_ok) stop("WQUIST", errmes, "E-Error writing the subtotal work file", base::write_err_id, st, unit);
}

// One record of at least `need` bytes; false after a reported stop.
bool get_record(int unit, std::vector<std::byte>& p, std::size_t need, std::string& errmes) {
    const int st = headers::get_counted_record(unit, p);
    // End of file gets its own message and code, so that a file with too few subtotals can be told
    // from a damaged one.
    if (st == files::io_end) {
        stop("KYPRS", errmes, "E-End of file reading the subtotal work file", base::end_in_read_err_id, st, unit);
        return false;
    }
    // A record shorter than need counts as a read error. The later int_at and the copy of the
    // description do no length check of their own and rely on this one.
    if (st != files::io_ok || p.size() < need) {
        stop("KYPRS", errmes, "E-Error reading the subtotal work file", base::read_err_id, st, unit);
        return false;
    }
    return true;
}

// Copies the bytes instead of casting the pointer, since the buffer promises no integer alignment
// at that offset. The caller must have made sure that at + 4 bytes are present.
std::int32_t int_at(const std::vector<std::byte>& p, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, p.data() + at, 4);
    return v;
}

}  // namespace

void kycsbt(bool iscmdf, bool pgdsim, const input::zvcm_module& cm, int& nsubto, const base::kydebg_module& debg,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYCSBT");
    nsubto = 0;
    if (iscmdf && pgdsim) {
        for (int k = 1; k <= cm.ncm && k <= static_cast<int>(cm.cmst.size()); ++k) {
            // A negative entry marks a statement already taken, so it is left out of the count.
            // The entries are only read here, which leaves the statements available to the later
            // search in wquist.
            if (cm.cmst[static_cast<std::size_t>(k - 1)] < 0) continue;
            if (is_subtotal_statement(k, cm, errmes)) ++nsubto;
            if (failed(errmes)) return;
        }
    }
    if (debg.on(81)) base::zv_to_out_1("t", 0, " NSUBTO=" + std::to_string(nsubto));
}

std::string subtotal_file_name(std::string_view slnfil, std::string& errmes) {
    std::string sln_suffix, sbt_suffix;
    int lsuf = 0;
    files::zvsuf("sln", sln_suffix, lsuf, errmes);
    files::zvsuf("sbt", sbt_suffix, lsuf, errmes);
    // Only a name that ends in the Solution file's suffix loses it; any other
    // name is kept whole, so that a short name never gives a cut-off stem.
    std::string name(slnfil);
    files::zvomsf(name, sln_suffix, errmes);
    return name + sbt_suffix;
}

// The order number, description, list length, counts, list is the one read_subtotal follows record
// by record, so the two must be changed together. A failure part way leaves the records already
// written in the file.
void write_subtotal(int unit, int number, std::string_view sbtdes, std::span<const int> sbcomp,
                    std::span<const int> sblist, std::string& errmes) {
    BRANTEL_CALLINFO("WQUIST");
    const std::int32_t k = number;
    const std::int32_t tsubli = static_cast<std::int32_t>(sblist.size());
    put_record(unit, filler, &k, errmes);
    if (failed(errmes)) return;
    put_record(unit, std::string(filler) + padded(sbtdes, llsbtdes), nullptr, errmes);
    if (failed(errmes)) return;
    put_record(unit, filler, &tsubli, errmes);
    if (failed(errmes)) return;
    // an empty array is still written as one record holding no values
    const auto counted = [&](std::span<const int> values) {
        // An empty span is replaced by a buffer of one zero, while the range passed below still
        // runs from 1 to 0. The writer thus gets a real array to point at, but no value of it
        // belongs to the data.
        const std::vector<std::int32_t> a = values.empty() ? std::vector<std::int32_t>{0}
                                                           : std::vector<std::int32_t>(values.begin(), values.end());
        headers::wr1i1b(unit, static_cast<std::int32_t>(a.size()), a, 1, static_cast<std::int32_t>(values.size()),
                        mmrlr, filler, errmes);
    };
    counted(sbcomp);
    if (failed(errmes)) return;
    counted(sblist);
}

// Works on a sequential file, so the subtotals must be read in the order they were written. tsubli
// is set only after every check has passed; on failure it keeps its old value, though sbtdes,
// sbcomp and sblist may already have been overwritten.
void read_subtotal(int unit, int expected, std::string& sbtdes, std::span<int> sbcomp, std::span<int> sblist,
                   int& tsubli, std::string& errmes, std::string_view number_code) {
    BRANTEL_CALLINFO("KYPRS");
    std::vector<std::byte> p;
    const std::size_t nf = filler.size();
    if (!get_record(unit, p, nf + 4, errmes)) return;
    // A number other than the expected one shows that the file position and the caller's count
    // have drifted apart, and it is caught before any output argument is touched.
    base::tsteqi(int_at(p, nf), expected, number_code, errmes);
    if (failed(errmes)) return;
    if (!get_record(unit, p, nf + llsbtdes, errmes)) return;
    sbtdes.assign(reinterpret_cast<const char*>(p.data()) + nf, llsbtdes);
    if (!get_record(unit, p, nf + 4, errmes)) return;
    const int length = int_at(p, nf);
    // Both spans need room for at least one value, even when the stored list is empty.
    if (sbcomp.empty() || sblist.empty()) {
        stop("KYPRS", errmes, "E-No room for the subtotal lists", base::prog_err_id);
        return;
    }
    std::string tfilpb(filler.size(), ' ');
    std::int32_t total = 0;
    headers::r1i1bd(unit, static_cast<std::int32_t>(sbcomp.size()), "NUMCVC", sbcomp, 1, total, filler, tfilpb,
                    errmes);
    if (failed(errmes)) return;
    // The file must supply a count for every entry of sbcomp; with fewer, the remaining entries
    // would keep values from an earlier subtotal.
    base::tsteqi(total, static_cast<int>(sbcomp.size()), "E 2 460", errmes);
    if (failed(errmes)) return;
    headers::r1i1bd(unit, static_cast<std::int32_t>(sblist.size()), "MMLIST", sblist, 1, total, filler, tfilpb,
                    errmes);
    if (failed(errmes)) return;
    // The list length is stored twice, in its own record and through the list records. A stored
    // length of 3 with only 2 values read stops here.
    base::tsteqi(total, length, "E 2 470", errmes);
    if (failed(errmes)) return;
    tsubli = length;
}

void wquist(const wquist_request& req, bool& sbtope, int& nsubto, input::zvcm_module& cm,
            memory::jwinc1_module& j1, memory::jwinc5_module& j5, const input::component_tables& t,
            const input::variable_names& names, std::string& sbtdes, std::string& errmes) {
    BRANTEL_CALLINFO("WQUIST");
    if (!base::equal_ignore_trailing_blanks(req.caller, "ky")) {
        stop("WQUIST", errmes, "E-Unexpected CALLER", base::prog_err_id);
        return;
    }
    // ---- the variables and the work arrays
    const int nvar = j1.numcvc;
    const std::span<const int> ncomp(j1.cvcncp.values().data(), static_cast<std::size_t>(nvar));
    int ncol = 0;
    // Starts at 1 so that cmplst has an element even without variables. With component counts 3
    // and 2, ncol becomes 5 and mmcomp 3, and the flag arrays hold the first variable at positions
    // 0 to 2 and the second at 3 and 4.
    int mmcomp = 1;
    for (int n : ncomp) {
        ncol += n;
        mmcomp = std::max(mmcomp, n);
    }
    std::vector<int> cmplst;
    std::vector<char> bigset, subset;
    try {
        cmplst.assign(static_cast<std::size_t>(mmcomp), 0);
        bigset.assign(static_cast<std::size_t>(std::max(ncol, 1)), 'n');
        subset.assign(static_cast<std::size_t>(std::max(ncol, 1)), 'n');
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("WQUIST", "CMPLST",
                             base::bytes_sum({base::bytes_of<int>(mmcomp), 2 * base::bytes_of<char>(std::max(ncol, 1))}));
    }
    if (j5.sblist.size() < 1) {
        stop("WQUIST", errmes, "E-Subtotal list not allocated", base::prog_err_id);
        return;
    }
    // The counts per condensed variable: the module's sbcomp is sized for the
    // backsolved variables, which may be fewer.
    std::vector<int> counts(static_cast<std::size_t>(std::max(nvar, 1)), 0);

    // ---- every subtotal statement read anew when asked
    if (req.reexamineall && req.iscmdf) {
        for (int k = 1; k <= cm.ncm && k <= static_cast<int>(cm.cmst.size()); ++k) {
            int& start = cm.cmst[static_cast<std::size_t>(k - 1)];
            // Turning the negative start positive again makes a taken subtotal statement available
            // once more. This has to happen before the first search below.
            if (start < 0 && is_subtotal_statement(k, cm, errmes)) start = -start;
            if (failed(errmes)) return;
        }
    }

    // ---- are there subtotal statements? (the mark goes back by number)
    const auto next_statement = [&]() {
        if (!req.iscmdf) return false;
        int number = 0;
        input::cmgnck(subtotal_keyword, number, cm, errmes);
        if (number == 0) return false;
        int& start = cm.cmst[static_cast<std::size_t>(number - 1)];
        start = -start;
        return true;
    };
    bool more = next_statement();
    if (failed(errmes)) return;

    // ---- the subtotal work file
    const char approx = req.cpapproxassubtot;
    // With nothing to write, the routine leaves before a file is claimed or opened, so sbtope and
    // nsubto stay as they came in. With an approximate run requested, the file is opened even if
    // there are no statements.
    if (!more && approx == ' ') return;
    const std::string name = subtotal_file_name(req.basfil, errmes);
    if (failed(errmes)) return;
    run_files::claim_output_name(name, "subtotal work file", errmes);
    if (failed(errmes)) return;
    bool openok = false;
    files::opflpn(req.sbtuni, name, "new", "unformatted", openok, errmes);
    // Handed to the caller before the failure test, so that the flag is right on both paths.
    sbtope = openok;
    if (!openok) {
        stop("WQUIST", errmes, "E--could not open .sbt file.", base::user_err_id);
        return;
    }

    // Writes the complete shock list as a subtotal, which is why it stands for the whole
    // cumulative solution. It takes the next free number: 1 when it comes first, 3 when it comes
    // last after two statements.
    const auto approximate_run = [&]() {
        ++nsubto;
        sbtdes = padded("Cumulative solution from approximate run", llsbtdes);
        write_subtotal(req.sbtuni, nsubto, sbtdes, std::span<const int>(j1.shcomp.values().data(), nvar),
                  std::span<const int>(j5.shlst.values().data(), static_cast<std::size_t>(j5.tshlst)), errmes);
        if (failed(errmes)) return false;
        base::zv_to_out_1("t", 0, "\\\\n SUBTOTAL NUMBER " + std::to_string(nsubto) +
                                      " will be the cumulative\\\\n    solution from the approximate run.\\\\n");
        return true;
    };

    // ---- the approximate run's solution first
    if (approx == 'f' && !approximate_run()) return;

    // ---- one subtotal per statement
    const input::variable_set vars{nvar, std::span<const std::string>(j1.cvcnam.values().data(), nvar), ncomp};
    const input::component_list_view exogenous{std::span<const int>(j1.excmp.values().data(), nvar), j5.texlst,
                                               std::span<const int>(j5.exlst.values())};
    const std::span<int> sbcomp(counts.data(), static_cast<std::size_t>(nvar));
    const std::span<int> sblist(j5.sblist.values());
    while (more) {
        ++nsubto;
        base::zv_to_out_1("t", 0, "\\\\n SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER " + std::to_string(nsubto) +
                                      " \\\\n");
        // The text is collected in a local string and copied to sbtdes only once the choice has
        // succeeded.
        std::string description(llsbtdes, ' ');
        input::cmchss_request chooser;
        chooser.olddes = "exogenous";
        chooser.newdes = subtotal_keyword;
        chooser.deflt = 'n';
        chooser.name1 = "MMLIST";
        chooser.dname = "MMCOMP";
        chooser.sbtdes = &description;
        int totalc = 0;
        input::cmchss(chooser, vars, exogenous, exogenous, input::component_list_ref{sbcomp, j5.tsubli, sblist},
                      totalc, bigset, subset, cmplst, t, names, cm, errmes);
        if (failed(errmes)) return;
        sbtdes = description;
        // This total is taken before unshocked components are dropped. A choice made up only of
        // unshocked components therefore passes and is written with zero counts.
        if (totalc == 0) {
            base::zv_to_out_1("t", 0, " No exogenous components chosen to be summed over.");
            stop("WQUIST", errmes, "E-Nothing summed over", base::user_err_id);
            return;
        }

        // keep only the shocked components of the choice
        input::ssltc('y', 'n', std::span<const int>(j1.shcomp.values().data(), nvar),
                     std::span<const int>(j5.shlst.values()), ncomp, ncol, nvar, 1, bigset, errmes);
        if (failed(errmes)) return;
        input::ssltc('y', 'n', sbcomp, sblist, ncomp, ncol, nvar, 1, subset, errmes);
        if (failed(errmes)) return;
        int kpos = 0;
        for (int i = 1; i <= nvar; ++i) {
            for (int j = 1; j <= ncomp[static_cast<std::size_t>(i - 1)]; ++j, ++kpos) {
                char& chosen = subset[static_cast<std::size_t>(kpos)];
                // With counts 3 and 2, chosen flags y n y n y and shocked flags y n n n y,
                // position 2 is cleared and the counts go from 2, 1 to 1, 1. Flag and count must
                // change together, as both are passed on to rebuild the list.
                if (chosen == 'y' && bigset[static_cast<std::size_t>(kpos)] != 'y') {
                    chosen = 'n';
                    --sbcomp[static_cast<std::size_t>(i - 1)];
                }
            }
        }
        if (kpos != ncol) {
            stop("WQUIST", errmes, "E-KPOS,NCOL problem", base::prog_err_id);
            return;
        }
        // Rebuilds sblist and tsubli from the reduced flags; until then they still describe the
        // choice as the statement gave it.
        input::ssctl('y', 1, subset, nvar, ncomp, 0, sbcomp, "MMLIST", 0, sblist, j5.tsubli, errmes);
        if (failed(errmes)) return;

        write_subtotal(req.sbtuni, nsubto, sbtdes, sbcomp,
                  std::span<const int>(sblist.data(), static_cast<std::size_t>(j5.tsubli)), errmes);
        if (failed(errmes)) return;
        more = next_statement();
        if (failed(errmes)) return;
    }

    // ---- the approximate run's solution last
    if (approx == 'l') approximate_run();
}

}  // namespace shocks
