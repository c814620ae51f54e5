/*
 * Turns the step solver's packed column for one result index into a value for each condensed
 * component and passes those values to the model's variable arrays. kypbu directs each turn:
 * fulsln fills the cumulative column from component lists, kyfssb fills a subtotal column from the
 * status table, and kyspdv then copies the finished column out. While the approximate run is under
 * way, a first attempt also stores its unscaled results, in memory for the cumulative index and,
 * if requested, on a work file for subtotals. A redo takes the stored results, shortens them by a
 * fraction and skips fulsln and kyfssb, so it depends on the first attempt having stored them.
 */
#include "multistep/step_solution.h"

#include <algorithm>
#include <cstddef>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/output.h"
#include "base/str.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "complementarity/run_pair_state.h"
#include "data/value_copies.h"
#include "headers/counted_records.h"
#include "memory/solution_arrays.h"
#include "multistep/multistep_support.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "run_files/run_file_opening.h"
#include "startup/command_file_options.h"

namespace multistep {

namespace {

using detail::at;
using detail::stop;

// Column k (1-based) of a two-dimensional work array, as a span.
template <class T>
std::span<T> column_of(memory::work_array<T, 2>& a, std::int64_t k) {
    // Columns lie one after another in the array's storage. With 5 rows, column 3 starts at
    // element (3 - 1) * 5 = 10 and covers elements 10 to 14.
    const std::int64_t n = a.extent(1);
    return std::span<T>(a.values()).subspan(static_cast<std::size_t>((k - 1) * n), static_cast<std::size_t>(n));
}

// The walk of fulsln over one kind of component of one variable: `count`
// values taken in order, either into all components (count == ncomp) or at the
// next `count` positions of `list`. take(k) supplies the value of the next one.
// False when a list or a value source runs out.
template <class Take>
bool place(std::int32_t count, std::int32_t ncomp, std::span<const std::int32_t> list, int mmlist,
           std::int64_t& listpos, std::int64_t start, std::span<float> fulsol, Take take) {
    // A kind with no components must leave listpos alone, because the next list entry belongs to a
    // later variable.
    if (count <= 0) return true;
    // When the count equals ncomp the list has no entries for this variable, so the components run
    // 1 to ncomp and listpos stays where it is. Advancing it here would shift the components of
    // later variables.
    const bool all = count == ncomp;
    for (std::int32_t j = 1; j <= count; ++j) {
        std::int64_t cmp = j;
        if (!all) {
            // listpos counts the entries already used, so it moves before the read. It is held by
            // the caller and carries over from one variable to the next.
            ++listpos;
            if (listpos > mmlist || listpos > static_cast<std::int64_t>(list.size())) return false;
            cmp = list[at(listpos)];
            if (cmp < 1 || cmp > ncomp) return false;
        }
        float value = 0.0F;
        if (!take(value)) return false;
        // start is the number of values belonging to earlier variables. With start = 5, component
        // 2 lands at position 7 of fulsol.
        fulsol[at(start + cmp)] = value;
    }
    return true;
}

}  // namespace

void fulsln(int numcvc, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> endcmp,
            std::span<const std::int32_t> excmp, std::span<const std::int32_t> shcmp, int mmlist,
            std::span<const std::int32_t> endlst, std::span<const std::int32_t> exlst,
            std::span<const std::int32_t> shlst, int mmxsh, int nshock, std::span<const float> shock, int mmnrow,
            std::span<const float> endsol, int mmncol, std::span<float> fulsol, std::string& errmes) {
    BRANTEL_CALLINFO("FULSLN");
    const auto n = static_cast<std::size_t>(numcvc < 0 ? 0 : numcvc);
    if (ncomp.size() < n || endcmp.size() < n || excmp.size() < n || shcmp.size() < n) {
        stop("FULSLN", errmes, "E-Variable list shorter than NUMCVC", base::prog_err_id);
        return;
    }
    // These cursors run on across the variables, one for each packed source and list, and are not
    // reset inside the loop. The lists, endsol and shock must therefore follow the same variable
    // order as ncomp.
    std::int64_t endpos = 0;
    std::int64_t shockpos = 0;
    std::int64_t start = 0;
    std::int64_t endlpos = 0;
    std::int64_t exlpos = 0;
    std::int64_t shlpos = 0;
    // Each limit is the smaller of the declared dimension and the real length of the span, so a
    // declared size larger than the storage cannot lead to a read or write past the end. The shock
    // limit also includes nshock, the number of shocks in use.
    const std::int64_t endcap = std::min<std::int64_t>(mmnrow, static_cast<std::int64_t>(endsol.size()));
    const std::int64_t shockcap =
        std::min<std::int64_t>({mmxsh, nshock, static_cast<std::int64_t>(shock.size())});
    const std::int64_t fulcap = std::min<std::int64_t>(mmncol, static_cast<std::int64_t>(fulsol.size()));
    auto from_endsol = [&](float& v) {
        if (++endpos > endcap) return false;
        v = endsol[at(endpos)];
        return true;
    };
    auto zero = [](float& v) {
        v = 0.0F;
        return true;
    };
    auto from_shock = [&](float& v) {
        if (++shockpos > shockcap) return false;
        v = shock[at(shockpos)];
        return true;
    };
    // Example with 3 components: endogenous list 1, 3, exogenous list 2, shocked list 2 with shock
    // 4.5. The passes give the first endsol value, 4.5 and the second endsol value. fulsol is not
    // cleared beforehand, so the endogenous and exogenous components together must cover the
    // variable.
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t nc = ncomp[i];
        if (nc < 0 || start + nc > fulcap) {
            stop("FULSLN", errmes, "E-FULSOL too short for the condensed variables", base::prog_err_id);
            return;
        }
        // Shocked components last: their shock overrides the zero of the
        // exogenous pass.
        if (!place(endcmp[i], nc, endlst, mmlist, endlpos, start, fulsol, from_endsol) ||
            !place(excmp[i], nc, exlst, mmlist, exlpos, start, fulsol, zero) ||
            !place(shcmp[i], nc, shlst, mmlist, shlpos, start, fulsol, from_shock)) {
            stop("FULSLN", errmes, "E-Component list, solution or shocks overrun", base::prog_err_id);
            return;
        }
        // The start moves by the full component count, whatever the mix of kinds, which keeps the
        // next variable's block directly behind this one.
        start += nc;
    }
}

void kyfssb(int mmshk, int tshock, std::span<const float> shock, int mmnrow, int totrow,
            std::span<const float> endsol, int mmncol, int totcol, std::span<float> fulsol, int mmsbt, int /*nsubto*/,
            int ksubto, const memory::work_array<char, 2>& shenv, std::string& errmes) {
    BRANTEL_CALLINFO("KYFSSB");
    // Column 1 of shenv describes the whole simulation and subtotal s uses column s + 1, so the
    // index here starts at 2 and may reach mmsbt + 1.
    if (totcol < 0 || totcol > mmncol || static_cast<std::size_t>(totcol) > fulsol.size() ||
        totcol > shenv.extent(1) || ksubto < 2 || ksubto > mmsbt + 1 || ksubto > shenv.extent(2)) {
        stop("KYFSSB", errmes, "E-TOTCOL or KSUBTO out of range", base::prog_err_id);
        return;
    }
    const std::int64_t endcap = std::min<std::int64_t>(mmnrow, static_cast<std::int64_t>(endsol.size()));
    const std::int64_t shockcap = std::min<std::int64_t>(mmshk, static_cast<std::int64_t>(shock.size()));
    int endcount = 0;
    int shockcount = 0;
    for (int k = 1; k <= totcol; ++k) {
        float value = 0.0F;
        // Column 1 settles what a component is: "n" takes the next solution value and "s" is
        // shocked. Other statuses keep the 0 set above and use up no input.
        const char status = shenv(k, 1);
        if (status == 'n') {
            if (++endcount > endcap) {
                stop("KYFSSB", errmes, "E-Solution column overrun", base::prog_err_id);
                return;
            }
            value = endsol[at(endcount)];
        } else if (status == 's') {
            // The count moves for every shocked component, including those outside this subtotal,
            // because shock holds the shocks of the whole simulation. If components 1 and 2 are
            // shocked and the subtotal has just the second, component 1 gets 0 and component 2
            // gets shock 2, not shock 1.
            ++shockcount;
            if (shenv(k, ksubto) == 's') {
                if (shockcount > shockcap) {
                    stop("KYFSSB", errmes, "E-Shock list overrun", base::prog_err_id);
                    return;
                }
                value = shock[at(shockcount)];
            }
        }
        fulsol[at(k)] = value;
    }
    // Matching totals show that the statuses in shenv agree with the solver's row count and the
    // shock list. A mismatch would mean that values had been assigned to the wrong components.
    base::tsteqi(endcount, totrow, "E 1 360", errmes);
    base::tsteqi(shockcount, tshock, "E 2 360", errmes);
}

void kyspdv(std::string_view action, int numvc, std::span<const char> vcstat, int dorig,
            std::span<const float> orig, int /*dfinal*/, std::span<float> /*final*/, bool /*echo1*/,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYSPDV");
    if (action != "c" && action != "b") {
        stop("KYSPDV", errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    if (numvc < 0 || static_cast<std::size_t>(numvc) > vcstat.size()) {
        stop("KYSPDV", errmes, "E-Table sizes do not match", base::prog_err_id);
        return;
    }
    const std::int64_t origcap = std::min<std::int64_t>(dorig, static_cast<std::int64_t>(orig.size()));
    // pos counts the values of orig already used and moves for selected variables alone, so orig
    // must hold exactly those, back to back. Take sizes 3, 4 and 2 with statuses c, b, c: action
    // "c" reads from positions 1 and 4, action "b" from 1, 4 and 8.
    std::int64_t pos = 0;
    for (int v = 1; v <= numvc; ++v) {
        const char s = vcstat[at(v)];
        if (s != 'b' && s != 'c' && s != 'B') continue;
        std::int32_t n = 0;
        model_tables::kycvsiz("vc", v, n, errmes);
        const bool selected = s == 'c' || (action == "b" && s == 'b');
        // The position in final moves for every variable walked; final itself
        // is filled only by the interpreting solver, not here.
        if (!selected) continue;
        // The whole variable must fit before its copy starts, so a short orig stops the run
        // without a partial copy of this variable.
        if (pos + n > origcap) {
            stop("KYSPDV", errmes, "E-Solution vector too short", base::prog_err_id);
            return;
        }
        data::ky1datcv("ky", "vc", v, dorig, orig, pos + 1, 0, {}, 1, errmes);
        pos += n;
    }
}

// The result is a copy, so a turn works with one fixed state even if the globals change later. As
// kypbu's default argument it is taken afresh at each call that passes no state of its own.
complementarity_step current_complementarity_step() {
    const auto& state = complementarity::cp;
    complementarity_step cp;
    cp.cpdoap = state.cpdoap;
    cp.cprdos = state.cprdos;
    cp.cpslfr = state.cpslfr;
    cp.cprsar = startup::cmf_options.cprsar;
    cp.cstsun = run_files::opened_run_files.cstsun;
    cp.cstsop = run_files::opened_run_files.cstsop;
    return cp;
}

namespace {

// Column (., ksubto, 1) of mstsol: the multi-step values of the first
// calculation for one result index, tbcol of them.
std::span<float> step_start_column(memory::work_array<float, 3>& mstsol, int ksubto, int tbcol) {
    // Plane 1 comes first in storage, so no plane offset is needed. With 10 rows, index 3 and
    // tbcol 8, the span covers elements 20 to 27.
    const std::int64_t rows = mstsol.extent(1);
    return std::span<float>(mstsol.values())
        .subspan(static_cast<std::size_t>(rows * (ksubto - 1)), static_cast<std::size_t>(tbcol));
}

// A redone step takes the fraction cpslfr of the step solution of its first
// attempt: the product in 8-byte arithmetic, stored as 4-byte.
void scale_step_solution(std::span<const float> from, double cpslfr, std::span<float> to) {
    // Source and target may be the same span, since each element is read before it is written. The
    // target must be at least as long as the source.
    for (std::size_t k = 0; k < from.size(); ++k) {
        to[k] = static_cast<float>(static_cast<double>(from[k]) * cpslfr);
    }
}

// The debug check of a redo: the arrays read back for subtotal 1 must equal
// the copies kept with the cumulative solution (a NaN never equals).
void check_kept_copy(std::span<const float> read, std::span<const float> kept, std::string_view position_text,
                     std::string_view failure, std::string& errmes) {
    bool differ = false;
    const std::size_t n = std::min(read.size(), kept.size());
    // All differing positions are listed before the stop, so the output shows how far the two
    // arrays disagree.
    for (std::size_t k = 0; k < n; ++k) {
        if (!(read[k] == kept[k])) {
            base::say(std::string(position_text) + base::str_from_int(static_cast<int>(k + 1)).chars() + ".");
            differ = true;
        }
    }
    if (differ) stop("KYPBU", errmes, failure, base::prog_err_id);
}

// One array of the current-step subtotals file, read into room (dimensioned
// dimnam); it must hold the expected count.
bool read_step_array(int unit, std::string_view dimnam, std::span<float> room, std::int32_t expected,
                     std::string& errmes) {
    std::int32_t total = 0;
    std::string tfilpb(4, ' ');
    headers::r1r1bd(unit, static_cast<std::int32_t>(room.size()), dimnam, room, 1, total, "    ", tfilpb, errmes);
    // The arrays are read in sequence, so a different count means the file is not at the expected
    // array. The false result makes kypbu return before it uses the values.
    if (total != expected) {
        stop("KYPBU", errmes, "E-Current step subtotals work file (CSTSUN) holds a different count",
             base::prog_err_id);
        return false;
    }
    return true;
}

}  // namespace

void kypbu(int kstepa, int kmstsl, int ksubto, std::string& errmes, const complementarity_step& cp) {
    BRANTEL_CALLINFO("KYPBU");
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    // This total must be in place before tbcol is copied below. Later steps and calculations reuse
    // the stored value.
    if (kstepa == 1 && kmstsl == 1) base::inttot(j1.numbvc, j1.bvcncp.values(), j5.tbcol, errmes);
    if (ksubto < 1 || ksubto > j5.cumcol.extent(2)) {
        stop("KYPBU", errmes, "E-KSUBTO out of range", base::prog_err_id);
        return;
    }
    const std::int32_t totcol = j1.totcol;
    const std::int32_t tbcol = j5.tbcol;
    std::span<float> fulsol(j5.fulsol.values());
    // What the complementarity branches touch must lie in the arrays: the
    // condensed columns in fulsol and cpfsol, the backsolved columns in
    // cpmsol and in plane 1 of mstsol at this result index.
    const bool keeps = cp.cpdoap || cp.cprdos;
    // The test covers the direct copies and scalings made below. In a run without
    // complementarities these do not happen, and fulsln and kyfssb check their own bounds.
    if (keeps && (totcol < 0 || static_cast<std::size_t>(totcol) > fulsol.size() ||
                  static_cast<std::size_t>(totcol) > j5.cpfsol.values().size() || tbcol < 0 ||
                  static_cast<std::size_t>(tbcol) > j5.cpmsol.values().size() || tbcol > j5.mstsol.extent(1) ||
                  ksubto > j5.mstsol.extent(2) || j5.mstsol.extent(3) < 1)) {
        stop("KYPBU", errmes, "E-TOTCOL or TBCOL exceeds the step solution arrays", base::prog_err_id);
        return;
    }
    const std::span<const float> endsol = column_of(j5.cumcol, ksubto);
    // The shortened view is taken only after totcol has passed the test above. Otherwise the full
    // array stands in, and the branches that use condensed are not entered.
    std::span<float> condensed = keeps ? fulsol.first(static_cast<std::size_t>(totcol)) : fulsol;
    std::span<float> cpfsol = j5.cpfsol.values();
    std::span<float> cpmsol = j5.cpmsol.values();
    if (ksubto == 1) {
        if (!cp.cprdos) {
            fulsln(j1.numcvc, j1.cvcncp.values(), j1.endcmp.values(), j1.excmp.values(), j1.shcomp.values(),
                   j5.mmlist, j5.endlst.values(), j5.exlst.values(), j5.shlst.values(), j5.mmshk, j5.tshock,
                   j5.shock.values(), j5.mmnrow, endsol, j5.mbncol, fulsol, errmes);
            // Both copies must be made now: fulsol is refilled on the next turn, and a redo has no
            // other source for the cumulative column.
            if (cp.cpdoap) {
                std::copy(condensed.begin(), condensed.end(), cpfsol.begin());
                const std::span<float> start = step_start_column(j5.mstsol, 1, tbcol);
                std::copy(start.begin(), start.end(), cpmsol.begin());
            }
        } else {
            // The step again from its start: the same solution, shortened.
            scale_step_solution(cpfsol.first(condensed.size()), cp.cpslfr, condensed);
            const std::span<float> start = step_start_column(j5.mstsol, 1, tbcol);
            // These are values from the start of the step, not changes over it, so they go back
            // without scaling.
            std::copy(cpmsol.begin(), cpmsol.begin() + tbcol, start.begin());
        }
    } else {
        const bool saves = !cp.cprdos && cp.cpdoap && cp.cprsar;
        if ((saves || cp.cprdos) && !cp.cstsop) {
            stop("KYPBU", errmes, "E-Expect Current step subtotals work file (CSTSUN) to be open", base::prog_err_id);
            return;
        }
        if (!cp.cprdos) {
            kyfssb(j5.mmshk, j5.tshock, j5.shock.values(), j5.mmnrow, j1.totrow, endsol, j5.mbncol, j1.totcol,
                   fulsol, j5.mmsbt, j5.nsubto, ksubto, j5.shenv, errmes);
            if (saves) {
                std::int32_t mmr = 0;
                base::zvbnf1("mmrlr", mmr, errmes);
                const std::span<float> start = step_start_column(j5.mstsol, ksubto, tbcol);
                // The condensed solution goes first and the multi-step values second, and the redo
                // reads them in that order. No subtotal index is passed with them, so the redo
                // must take the subtotals in the same sequence.
                headers::wr1r1b(cp.cstsun, totcol, condensed, 1, totcol, mmr, "    ", errmes);
                headers::wr1r1b(cp.cstsun, tbcol, start, 1, tbcol, mmr, "    ", errmes);
            }
        } else {
            const bool check = base::kydebg.on(131) && ksubto == 2;
            // The room offered to the reader is at least totcol but never more than fulsol holds.
            // With mmncol 100, totcol 40 and a fulsol of 80, it is 80.
            const auto mmncol = std::min<std::size_t>(static_cast<std::size_t>(std::max(j5.mmncol, totcol)),
                                                      fulsol.size());
            if (!read_step_array(cp.cstsun, "MMNCOL", fulsol.first(mmncol), totcol, errmes)) return;
            // The comparison has to come before the scaling below, because cpfsol keeps the
            // unscaled solution.
            if (check) {
                check_kept_copy(condensed, cpfsol.first(condensed.size()), "FULSOL,CPFSOL differ at position ",
                                "E-FULSOL (subtotal 1) and CPFSOL are different", errmes);
            }
            scale_step_solution(condensed, cp.cpslfr, condensed);
            const std::span<float> start = step_start_column(j5.mstsol, ksubto, tbcol);
            // The declared size is cut to the rows of mstsol so that the read stays within this
            // column. With 50 rows, mbncol 60 and tbcol 30, the room is 50.
            const auto mbncol = static_cast<int>(std::min<std::int64_t>(j5.mbncol, j5.mstsol.extent(1)));
            if (!read_step_array(cp.cstsun, "MBNCOL", step_start_column(j5.mstsol, ksubto, std::max(mbncol, tbcol)),
                                 tbcol, errmes)) {
                return;
            }
            if (check) {
                check_kept_copy(start, cpmsol.first(start.size()), "MSTSOL,CPMSOL differ at position ",
                                "E-MSTSOL (subtotal 1) and CPMSOL are different", errmes);
            }
        }
    }
    const auto& vc = model_tables::vc;
    // All branches meet here with fulsol complete and, on a redo, already scaled. Action "c" fits
    // because fulsol holds the condensed variables alone, packed from position 1.
    kyspdv("c", vc.numvc, vc.vcstat.values(), j5.mbncol, fulsol, 0, {}, j1.echo1, errmes);
}

}  // namespace multistep
