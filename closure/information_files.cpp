/*
 * Writes the Closure Information file (action "cli") or the Set/Variable Information file ("svi")
 * as lines of text under # headings. write_information_file claims the name, lays spans over the
 * model's tables and runs kywcli, which opens the file and writes the sets and the condensed and
 * backsolved variables. vncsvi must follow on the same open unit to append the remaining
 * variables, and only then is the file flushed and closed. Within the writers a failure first sets
 * errmes and then throws file_abandoned, which the public routines catch, so callers see only
 * errmes. kywcli leaves the unit open whether or not its lines were written; closing or discarding
 * it falls to write_information_file.
 */
#include "closure/information_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "run_files/run_file_names.h"

namespace closure {

namespace {

constexpr std::size_t llst = 12;   // set and element names
constexpr std::size_t llvc = 15;   // variable names (W)

// Thrown once a stop has been reported (and returned, where an error context
// passes it over): the file is abandoned and removed.
struct file_abandoned {};

// Sets errmes before calling error_stop, so that where error_stop returns, the caller still finds
// the failure recorded. Callers must then leave by themselves, by return or by throwing.
void stop(std::string_view caller, std::string& errmes, std::string_view message, int kind,
          std::optional<int> status = std::nullopt, std::optional<int> unit = std::nullopt) {
    base::set_errmes(errmes, message);
    base::error_stop(caller, message, kind, status, unit);
}

// Integer fields of the widths the files use.
std::string num(std::int64_t value, int width) {
    // A width other than 5, 6 or 9 falls through to I10, so a new width needs its own case here.
    switch (width) {
        case 5: return base::format_int(value, "I5");
        case 6: return base::format_int(value, "I6");
        case 9: return base::format_int(value, "I9");
        default: return base::format_int(value, "I10");
    }
}

bool is_cli(std::string_view action) { return action == "cli"; }

// Tests for "cli" alone: another action, even an invalid one, gets the second name. The routines
// that write check the action before they use this.
std::string what_file(std::string_view action) {
    return is_cli(action) ? "Closure Information file" : "Set/Variable Information file";
}

// The lines of one file: each written without its trailing blanks; a line
// that cannot be written stops the run and abandons the file.
class info_lines {
public:
    // errmes is held by reference and must outlive this object; the caller reads the message there
    // after the throw has been caught.
    info_lines(std::string_view caller, std::string_view action, int unit, std::string& errmes)
        : caller_(caller), what_(what_file(action)), unit_(unit), errmes_(errmes) {}

    void line(std::string_view text) {
        // Lines end at their last non-blank character, so a set without a label ends at its state
        // letter and a reader cannot count on full-width records.
        const int status = files::write_line(unit_, base::trim_right(text));
        if (status != files::io_ok) {
            stop(caller_, errmes_, "E-Error writing " + what_, base::write_err_id, status, unit_);
            throw file_abandoned{};
        }
    }
    // Integers in fields of the given width, k to a line.
    void numbers(const std::vector<std::int64_t>& values, int width, std::size_t k) {
        // Ten values with k = 7 give a line of seven and a line of three; an empty list writes no
        // line at all.
        for (std::size_t first = 0; first < values.size(); first += k) {
            std::string text;
            for (std::size_t i = first; i < std::min(values.size(), first + k); ++i) text += num(values[i], width);
            line(text);
        }
    }
    // Single characters, 40 to a line.
    void letters(const std::vector<char>& values) {
        for (std::size_t first = 0; first < values.size(); first += 40) {
            line(std::string(values.begin() + static_cast<std::ptrdiff_t>(first),
                             values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), first + 40))));
        }
    }
    // A program error in the tables handed over: stop and abandon the file.
    [[noreturn]] void fault(std::string_view message) {
        stop(caller_, errmes_, message, base::prog_err_id);
        throw file_abandoned{};
    }

private:
    std::string caller_;
    std::string what_;
    int unit_;
    std::string& errmes_;
};

// Reads entry i of a table counted from 1, as the model's tables are: with three entries, i = 3
// gives a[2], while i = 0 or 4 stops the run with the table's name. The writers read their tables
// through this, so a table shorter than its count ends in a message and not in a read past its
// end.
template <class T>
const T& at(std::span<const T> a, std::int64_t i, info_lines& out, std::string_view name) {
    if (i < 1 || static_cast<std::size_t>(i) > a.size()) out.fault("E-" + std::string(name) + " too short");
    return a[static_cast<std::size_t>(i - 1)];
}

// The variable line: number, name, components, arguments, status letter,
// label (W = 15).
std::string variable_line(std::int64_t number, const std::string& name, std::int64_t ncomp, std::int64_t nind,
                          char letter, const std::string& label) {
    // With a name of at most 15 characters the status letter stands in column 40
    // (5+1+15+1+10+1+5+1 before it, less none for the letter itself) and the label starts in
    // column 41.
    return num(number, 5) + " " + base::pad_to(name, llvc) + " " + num(ncomp, 10) + " " + num(nind, 5) + " " + letter +
           label;
}

// The argument set numbers of a variable, 7 to a line, from vcstn after
// position skip.
void argument_sets(info_lines& out, std::span<const int> vcstn, std::int64_t skip, int nind) {
    // A variable without arguments gets no line, so a reader must go by the argument count on the
    // variable line. With skip = 3 and nind = 2, positions 4 and 5 of vcstn are written.
    if (nind <= 0) return;
    std::vector<std::int64_t> sets;
    for (int k = 1; k <= nind; ++k) sets.push_back(at(vcstn, skip + k, out, "VCSTN"));
    out.numbers(sets, 5, 7);
}

void write_sets(info_lines& out, const information_sets& sets) {
    out.line("#SETS");
    out.line(num(sets.numst, 5));
    for (int i = 1; i <= sets.numst; ++i) {
        const int size = at(sets.ssz, i, out, "SSZ");
        const char state = at(sets.stelst, i, out, "STELST");
        // A negative size, however large, is written as -1. It also keeps the element loop below
        // from running.
        out.line(num(i, 5) + " " + base::pad_to(at(sets.stnam, i, out, "STNAM"), llst) + num(size < 0 ? -1 : size, 10) +
                 "  " + state + at(sets.stlb, i, out, "STLB"));
        // Element names follow only for state 'k' with a positive size; for other sets the next
        // line is already the next set. elad gives the position of the first element in stel,
        // which the sets share: elad = 11 and size = 3 write entries 11 to 13.
        if (state == 'k' && size > 0) {
            const std::int64_t first = at(sets.elad, i, out, "ELAD");
            for (int k = 1; k <= size; ++k) out.line(base::pad_to(at(sets.stel, first + k - 1, out, "STEL"), llst));
        }
    }
}

// The exogenous components of a partly exogenous variable: their number, the
// runs of consecutive components, the closing pair.
void exogenous_runs(info_lines& out, std::span<const int> orexli, std::int64_t skip, int nexo) {
    // Components 2, 3, 4, 7 give the count 4, then the pairs 2 4, 7 7 and 0 0. nexo must be at
    // least 1, since the first component is read before the loop; write_enwcli calls this only for
    // 0 < nexo < ncomp.
    out.line(num(nexo, 9));
    int first = at(orexli, skip + 1, out, "EXLST");
    int last = first;
    for (int k = 2; k <= nexo; ++k) {
        const int c = at(orexli, skip + k, out, "EXLST");
        // Only a component exactly one above the last extends the run, so the list should be
        // ascending: 3, 2 would come out as two runs.
        if (c != last + 1) {
            out.line(num(first, 9) + num(last, 9));
            first = c;
        }
        last = c;
    }
    // The loop writes a run only when the next one starts, so the final run is still pending here.
    out.line(num(first, 9) + num(last, 9));
    // The line above the runs counts components, not runs, so this pair is what marks the end of
    // the runs.
    out.line(num(0, 9) + num(0, 9));
}

// Numbers the variables by their place in vars and walks two packed lists beside them. stnskip
// moves past the arguments of each variable; exskip moves only past partly exogenous ones, because
// orexli holds no entries for the others. With component counts 5, 4, 3 and exogenous counts 5, 2,
// 0 the letters are X, x, N, and the second variable reads entries 1 and 2 of orexli.
void write_enwcli(std::string_view action, info_lines& out, const information_sets& sets,
                  const information_variables& vars, std::span<const int> orexco, std::span<const int> orexli,
                  bool wrstat, std::span<const char> vctp, const information_subsets& subsets) {
    const bool cli = is_cli(action);
    write_sets(out, sets);

    out.line("#VARIABLES");
    out.line(num(vars.numvc, 10));
    std::int64_t stnskip = 0;
    std::int64_t exskip = 0;
    for (int i = 1; i <= vars.numvc; ++i) {
        const int ncomp = at(vars.ncp, i, out, "NCP");
        const int nind = at(vars.vcnind, i, out, "VCNIND");
        // orexco is not read for "svi", where the closure is not yet known: the letter stays '?'
        // and no runs are written.
        const int nexo = cli ? at(orexco, i, out, "EXCMP") : 0;
        char letter = '?';
        // Equality is tested first, so a variable with no components gets 'X' and not 'N'.
        if (cli) letter = nexo == ncomp ? 'X' : (nexo == 0 ? 'N' : 'x');
        out.line(variable_line(i, at(vars.vcnam, i, out, "VCNAM"), ncomp, nind, letter, at(vars.vclb, i, out, "VCLB")));
        argument_sets(out, vars.vcstn, stnskip, nind);
        stnskip += std::max(nind, 0);
        if (cli && nexo > 0 && nexo < ncomp) {
            exogenous_runs(out, orexli, exskip, nexo);
            exskip += nexo;
        }
    }

    // The count is tested first because reading entry 1 of an empty table would stop the run. The
    // first variable decides for the whole section: if its status is '?', no statuses are written.
    if (vars.numvc > 0 && wrstat && at(vars.vcstat, 1, out, "VCSTAT") != '?') {
        out.line("#VCSTAT");
        std::vector<char> statuses;
        for (int i = 1; i <= vars.numvc; ++i) {
            const char s = at(vars.vcstat, i, out, "VCSTAT");
            statuses.push_back(s == 'B' ? 's' : s);
        }
        out.letters(statuses);
    }
    if (vars.numvc > 0) {
        out.line("#VCTP");
        std::vector<char> types;
        // vctp is read by place in vars, not by model number. As kywcli passes only condensed and
        // backsolved variables, its vctp must be in that same order.
        for (int i = 1; i <= vars.numvc; ++i) types.push_back(at(vctp, i, out, "VCTP"));
        out.letters(types);
    }
    if (subsets.wrss) {
        out.line("#SUBSETS");
        out.line(num(subsets.numss, 6));
        for (int i = 1; i <= subsets.numss; ++i) {
            out.numbers({i, at(subsets.ssltsn, i, out, "SSLTSN"), at(subsets.ssbgsn, i, out, "SSBGSN")}, 6, 3);
        }
    }
}

// Needs the full model tables, not the reduced list that kywcli builds, so the numbers written
// here are model numbers. If only variables 1 and 3 of three are condensed or backsolved,
// #VARIABLES numbers them 1 and 2, while this section holds number 2, the model's second variable.
void write_vncsvi(info_lines& out, const information_variables& vars) {
    const auto listed = [](char s) { return s == 'c' || s == 'b'; };
    // The count stands ahead of the lines in the file, so the statuses are gone through once
    // before anything is written.
    int count = 0;
    for (int i = 1; i <= vars.numvc; ++i) {
        if (!listed(at(vars.vcstat, i, out, "VCSTAT"))) ++count;
    }
    out.line("#NCVARIABLES");
    out.line(num(count, 5));
    std::int64_t stnskip = 0;
    for (int i = 1; i <= vars.numvc; ++i) {
        const int nind = at(vars.vcnind, i, out, "VCNIND");
        const char s = at(vars.vcstat, i, out, "VCSTAT");
        if (!listed(s)) {
            out.line(variable_line(i, at(vars.vcnam, i, out, "VCNAM"), at(vars.ncp, i, out, "NCP"), nind,
                                   s == 'B' ? 's' : s, at(vars.vclb, i, out, "VCLB")));
            argument_sets(out, vars.vcstn, stnskip, nind);
        }
        // Moves on for the variables passed over too, since vcstn holds the arguments of the whole
        // model; otherwise later variables would show the wrong sets.
        stnskip += std::max(nind, 0);
    }
}

// Closes the unit and removes its file (after a stop that returned).
void discard(int& unit) {
    // kywcli leaves the unit 0 when the open failed, and then there is nothing to remove. Messages
    // from the closing go to a string of their own, so they cannot replace the failure already
    // reported.
    if (unit <= 0) return;
    std::string ignored;
    files::clseq(unit, "delete", ignored);
    files::zvunit("end", unit, ignored);
    unit = 0;
}

}  // namespace

// Writes to a unit the caller has opened and leaves it open, also after a failure, when the file
// may hold only part of its lines.
void enwcli(std::string_view action, int cliun, const information_sets& sets, const information_variables& vars,
            std::span<const int> orexco, std::span<const int> orexli, bool wrstat, std::span<const char> vctp,
            const information_subsets& subsets, std::string& errmes) {
    BRANTEL_CALLINFO("ENWCLI");
    if (action != "cli" && action != "svi") {
        stop("ENWCLI", errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    info_lines out("ENWCLI", action, cliun, errmes);
    // The handler is empty because errmes was set before the throw; the caller learns of the
    // failure from there.
    try {
        write_enwcli(action, out, sets, vars, orexco, orexli, wrstat, vctp, subsets);
    } catch (const file_abandoned&) {
    }
}

void vncsvi(std::string_view action, int sviun, const information_variables& vars, std::string& errmes) {
    BRANTEL_CALLINFO("VNCSVI");
    // Accepts "svi" alone, though the section is added to both kinds of file:
    // write_information_file passes "svi" whatever its own action.
    if (action != "svi") {
        stop("VNCSVI", errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    info_lines out("VNCSVI", action, sviun, errmes);
    try {
        write_vncsvi(out, vars);
    } catch (const file_abandoned&) {
    }
}

// On return cliun is 0 if the action was accepted but the open failed; otherwise it is the open
// unit, also when writing failed, and the caller must close or discard it.
void kywcli(std::string_view action, std::string_view file_name, int& cliun, const information_sets& sets,
            const information_variables& vars, const information_closure& closure, std::span<const char> vctp,
            const information_subsets& subsets, std::string& errmes) {
    BRANTEL_CALLINFO("KYWCLI");
    // 1
    if (action != "cli" && action != "svi") {
        stop("KYWCLI", errmes, "E-Unexpected ACTION " + std::string(action), base::prog_err_id);
        return;
    }
    const bool cli = is_cli(action);

    // 2
    std::string e;
    cliun = 0;
    std::string desc = "CLIUN ";
    files::zvuni2("new", cliun, desc, e);
    files::zvuni2("w132", cliun, desc, e);
    bool ok = false;
    files::opflpn(cliun, file_name, "new", "formatted", ok, e);
    // The unit is given back and zeroed before the stop is reported, so that a later discard does
    // nothing.
    if (!ok) {
        files::zvunit("end", cliun, e);
        cliun = 0;
        stop("KYWCLI", errmes, "E-Unable to open Closure Info file", base::user_err_id);
        return;
    }
    // A run that stops before the file is complete leaves no part of it.
    files::set_file_handle(cliun, what_file(action), "delete");

    // The condensed and backsolved variables, in model order, in lists of
    // their own (the model's tables stay as they are).
    info_lines out("KYWCLI", action, cliun, errmes);
    try {
        std::vector<std::string> bvcnam, bvclb;
        std::vector<int> bvcncp, bvcnin, bvcstn, orexco;
        std::vector<char> bvcstat;
        std::int64_t stnskip = 0;
        std::int64_t ncvc = 0;
        for (int v = 1; v <= vars.numvc; ++v) {
            const int nind = at(vars.vcnind, v, out, "VCNIND");
            const char s = at(vars.vcstat, v, out, "VCSTAT");
            if (s == 'c' || s == 'b') {
                bvcnam.push_back(at(vars.vcnam, v, out, "VCNAM"));
                bvcncp.push_back(at(vars.ncp, v, out, "NCP"));
                bvcnin.push_back(nind);
                for (int k = 1; k <= nind; ++k) {
                    // Arguments are repacked without gaps, because write_enwcli counts its
                    // positions from the start of the list it is given. With argument counts 2, 1,
                    // 3 and the second variable left out, positions 1, 2, 4, 5, 6 are copied.
                    if (stnskip + k > static_cast<std::int64_t>(vars.vcstn.size())) out.fault("E-DBVCSN error");
                    bvcstn.push_back(vars.vcstn[static_cast<std::size_t>(stnskip + k - 1)]);
                }
                // The Set/Variable Information file comes before the closure:
                // it never reads it.
                int nexo = 0;
                // excmp has one entry per condensed variable, so ncvc advances only on status 'c'.
                // Statuses c, b, c with excmp 4, 2 give 4, 0, 2: a backsolved variable counts as
                // having no exogenous components.
                if (s == 'c' && cli) nexo = at(closure.excmp, ++ncvc, out, "EXCMP");
                orexco.push_back(nexo);
                bvclb.push_back(at(vars.vclb, v, out, "VCLB"));
                bvcstat.push_back(s);
            }
            stnskip += std::max(nind, 0);
        }
        // These spans point into the vectors above, which must not grow or go out of scope while
        // listed is in use.
        const information_variables listed{static_cast<int>(bvcnam.size()), bvcnam, bvcncp, bvcstat, bvcnin, bvclb,
                                           bvcstn};
        // 4
        write_enwcli(action, out, sets, listed, orexco, cli ? closure.exlst : std::span<const int>{}, true, vctp,
                     subsets);
    } catch (const file_abandoned&) {
        // The unit stays open and cliun keeps its number, so the caller can remove the partial
        // file.
        return;
    }

    // 5 (6, the re-reading of the model's labels and statuses, is not needed:
    // they were never changed).
    files::zviefn(0, cliun, cli ? "Closure Information file is" : "Set/Variable Information file is", e);
}

void claim_information_file(std::string_view action, std::string_view file_name, std::string& errmes) {
    run_files::claim_output_name(base::trim_right(file_name), what_file(action), errmes);
}

void write_information_file(std::string_view action, std::string_view file_name, std::string& errmes) {
    BRANTEL_CALLINFO("KYWCLI");
    if (action != "cli" && action != "svi") {
        stop("KYWCLI", errmes, "E-Unexpected ACTION " + std::string(action), base::prog_err_id);
        return;
    }
    const bool cli = is_cli(action);
    const std::string name(base::trim_right(file_name));
    const std::string what = what_file(action);

    // Failures of the steps are gathered in a local message, so a text already in errmes is not
    // mistaken for one of them, and errmes stays untouched on success.
    std::string e;
    claim_information_file(action, name, e);
    if (failed(e)) {
        base::set_errmes(errmes, e);
        return;
    }

    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;
    const auto& vc = model_tables::vc;
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    // Views the first n entries of a column without copying. A negative n gives an empty span, and
    // a column shorter than n gives a short one: with n = 5 and three entries, reading the fourth
    // stops with "too short" in the writer.
    const auto first = [](const auto& column, int n) {
        using T = typename std::remove_cvref_t<decltype(column)>::value_type;
        const auto& v = column.values();
        return std::span<const T>(v.data(), std::min<std::size_t>(v.size(), static_cast<std::size_t>(std::max(n, 0))));
    };

    // stel is passed whole, since its entries are reached through the start positions and not by
    // set number.
    const information_sets sets{st.numst,          first(st.stnam, st.numst),  first(st.ssz, st.numst),
                                first(st.stlb, st.numst), first(st.stelst, st.numst), first(st.stadd, st.numst),
                                memory::jwinc3.stel.values()};
    const information_variables vars{vc.numvc,
                                     first(vc.vcnam, vc.numvc),
                                     first(vc.ncp, vc.numvc),
                                     first(vc.vcstat, vc.numvc),
                                     first(vc.vcnind, vc.numvc),
                                     first(vc.vclb, vc.numvc),
                                     vc.vcstn.values()};
    information_closure closure;
    // For "svi" the closure stays empty; kywcli does not read it then.
    if (cli) closure = {first(j1.excmp, j1.numcvc), first(j5.exlst, j5.texlst)};
    const information_subsets subsets{true, ss.numss, first(ss.ssltsn, ss.numss), first(ss.ssbgsn, ss.numss)};

    int unit = 0;
    kywcli(action, name, unit, sets, vars, closure, j1.bvctp.values(), subsets, e);
    // Covers a failure before the open as well as after it, since discard passes over a unit of 0.
    if (failed(e)) {
        discard(unit);
        base::set_errmes(errmes, e);
        return;
    }
    vncsvi("svi", unit, vars, e);
    if (failed(e)) {
        discard(unit);
        base::set_errmes(errmes, e);
        return;
    }

    // The lines must all be on disk before the file counts as written: a
    // flush or close that fails removes the file and ends the run.
    files::unit_inquiry info;
    // The full name is asked for while the unit is still open; it is needed below to remove the
    // file by path if the close fails.
    files::inquire_unit(unit, info);
    const std::string full_name = info.full_name;
    const int flushed = files::flush_unit(unit);
    if (flushed != files::io_ok) {
        // Reported before discard, which sets unit to 0, so that the message carries the real unit
        // number.
        stop("KYWCLI", errmes, "E-Error writing " + what, base::write_err_id, flushed, unit);
        discard(unit);
        return;
    }
    std::string closing;
    files::clseq(unit, "keep", closing);
    if (failed(closing)) {
        std::error_code ec;
        // The error_code form does not throw, so a failed removal cannot keep the write error
        // below from being reported.
        std::filesystem::remove(full_name, ec);
        stop("KYWCLI", errmes, "E-Error writing " + what, base::write_err_id, std::nullopt, unit);
        return;
    }
    // The unit number is released only after the file has been closed.
    files::zvunit("end", unit, closing);
}

}  // namespace closure
