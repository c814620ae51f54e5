// The shares of one step (kypshk), the Newton unit shock (kynwsh) and the
// preparation of a calculation's right-hand sides from the shock and subtotal
// work files (kyprs).
#include "shocks/step_shocks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "base/callinfo.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "input/component_lists.h"
#include "shocks/shock_work_file.h"
#include "shocks/subtotals.h"

namespace shocks {

namespace {

using base::failed;

// Sets the message and ends the run through error_stop. That call can return, with errmes still
// holding the message, so a caller must leave at once afterwards.
void stop(std::string_view routine, std::string& errmes, std::string_view text, int kind) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
}

std::string trimmed(std::string_view s) {
    const auto end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string real_text(double v) { return base::str_from_re(static_cast<float>(v)).chars(); }
std::string int_text(long long n) { return std::to_string(n); }

// Compares in lower case and by prefix, so "GRAGG" and longer words that start with it match too.
// Trailing blanks do not matter, but a leading blank prevents the match.
bool is_gragg(std::string_view meth0) {
    std::string m = trimmed(meth0);
    for (char& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return m.rfind("gragg", 0) == 0;
}

// The first-step refusal of a percentage shock that would take a levels value
// to exactly zero on one of the passes.
void report_exact_zero(double v, std::string_view name, int nsint, int s, int passes_done, int npass, int pass,
                       bool gragg, std::string& errmes) {
    const std::string start = "\\\\n The shock of " + real_text(v) + " per cent to one of the components of '" +
                              trimmed(name) + "'\\\\n ";
    if (nsint == 1) {
        base::zv_to_out_1("t", 0, start + " would result in that variable being exactly zero (in\\\\n  levels) after " +
                                      int_text(passes_done) + " passes of the " + int_text(npass) +
                                      "-pass simulation.");
    } else {
        base::zv_to_out_1("t", 0, start + " would result in that variable being exactly zero (in\\\\n  levels) during "
                                          "subinterval number " + int_text(s) + ",");
        base::zv_to_out_1("t", 0, "  after " + int_text(passes_done) + " passes of the " + int_text(npass) +
                                      "-pass simulation.");
    }
    base::zv_to_out_1("t", 0, " This would make it impossible to assign a shock to this\\\\n  percentage-change "
                              "variable on pass number " + int_text(pass) + ".");
    base::zv_to_out_1("t", 0, "\\\\n To rectify this, either change the number of passes\\\\n  in this simulation or "
                              "change the shock slightly.");
    if (gragg) {
        base::zv_to_out_1("t", 0, "\\\\n You may be able to apply this shock if you use the\\\\n  midpoint method rather "
                                  "than Gragg's method.");
        base::manreftt("diz3.12.2", "[See section 12.2 of ZUD-3.]", errmes);
    }
}

void report_gragg_close(double v, std::string_view name, int nsint, float x) {
    base::zv_to_out_1("t", 0, "\\\\n %% The shock of " + real_text(v) + " per cent to one of the components of '" +
                                  trimmed(name) + "'\\\\n  would result in that variable being very close to zero\\\\n "
                                  " (in levels) prior to the last Gragg step in subinterval number " +
                                  int_text(nsint) + ".");
    base::zv_to_out_1("t", 0, " That would result in a very large shock of " + real_text(x) +
                                  " to\\\\n  that component on this last Gragg step.\\\\n As a consequence, numerical "
                                  "results after that step\\\\n  would be completely unreliable.");
    base::zv_to_out_1("t", 0, "\\\\n Hence Gragg's method is not suitable for this simulation.\\\\n We STRONGLY "
                              "recommend that you change to the \\\\n  midpoint method [\"method = midpoint ;\"] or\\\\n"
                              "  to Euler's method [\"method = Euler ;\"].");
    base::zv_to_out_1("t", 0, " [If you want to insist on Gragg, you can put the statement   \"debug options = 223 ;\" "
                              "in your Command file\\\\n   but we STRONGLY recommend against doing that.]");
}

void report_zero_levels() {
    base::zv_to_out_1("t", 0, "\\\\n Error partitioning shock in automatic accuracy case.\\\\n Levels value is zero "
                              "before this substep.");
}

// First-step checks of one percentage shock v. False when the run is to stop
// (the stop has been reported).
bool percentage_checks(const step_position& pos, const complementarity_step& cp, double v, std::string_view name,
                       const base::kydebg_module& debg, std::string& errmes) {
    // Decides both the number of passes below (Gragg makes one more than its step count) and
    // whether the near-zero test applies at all.
    const bool gragg = is_gragg(cp.meth0);
    const int ns = pos.nsint;
    // A shock above -100 leaves the levels value positive throughout, so only shocks of -100 or
    // less can meet zero on the way. The loops cover every subinterval and every calculation,
    // because this test runs once, before the first share is formed.
    if (v <= -100.0) {
        for (int s = 1; s <= ns; ++s) {
            for (int m = 1; m <= pos.nmstsl; ++m) {
                const int nm = pos.mstsl[static_cast<std::size_t>(m - 1)];
                const int npass = gragg ? nm + 1 : nm;
                for (int j = 2; j <= npass; ++j) {
                    // Levels value before pass j of subinterval s, as a percentage of the start
                    // and scaled by nm * ns so that no division blurs the comparison with zero.
                    // With v = -200, nm = 4 and ns = 1, pass 3 gives 400 + 2 * (-200) = 0 and is
                    // refused. With v = -100 the last Euler pass gives 400 - 300 = 100 and is
                    // accepted, but Gragg's fifth pass gives 400 - 400 = 0.
                    const double level = static_cast<double>(nm) * 100.0 * ns +
                                         (static_cast<double>(j - 1) + static_cast<double>(s - 1) * nm) * v;
                    if (level == 0.0) {
                        report_exact_zero(v, name, ns, s, j - 1, npass, j, gragg, errmes);
                        stop("KYPSHK", errmes, "E-Will not be able to partition shock", base::user_err_id);
                        return false;
                    }
                }
            }
        }
    }
    // The bound is the single-precision -99.9 widened to double. Shocks are stored in single
    // precision, so a shock given as -99.9 compares equal to it and is not tested.
    if (v >= -100.0 && v < static_cast<double>(-99.9F) && gragg) {
        for (int m = 1; m <= pos.nmstsl; ++m) {
            const double nsn = static_cast<double>(ns) * pos.mstsl[static_cast<std::size_t>(m - 1)];
            // Size of the shock for the last Gragg pass: one step's equal part, 100 / nsn, over
            // the fraction of the starting level still left. For v = -99.99 and nsn = 4 this is 25
            // / 0.0001, about 250000, which is over the limit; with nsn = 8 it is about 125000 and
            // passes.
            const float x = static_cast<float>((100.0 / nsn) / ((nsn * v + 100.0 * nsn) / (100.0 * nsn)));
            if (std::fabs(x) >= 200000.0F) {
                report_gragg_close(v, name, ns, x);
                // With debug option 223 on, the stop becomes a warning and the loop goes on, so
                // the report can appear again for another calculation.
                if (!debg.on(223)) {
                    stop("KYPSHK", errmes, "E-Gragg not suitable this shock", base::user_err_id);
                    return false;
                }
                base::zvwrn("in", 1);
                base::set_errmes(errmes, "W-Gragg not suitable this shock");
            }
        }
    }
    return true;
}

// The share of one percentage shock v; false after a reported stop.
bool percentage_share(const step_position& pos, const complementarity_step& cp, double v,
                      const base::kydebg_module& debg, double& share, std::string& errmes) {
    const double n = pos.nstep;
    const double k = pos.kstep;
    const double s = pos.ksint;
    const double ns = pos.nsint;
    const double l = pos.silen;
    const double d0 = pos.sidone;
    if (!pos.autacc && !cp.cpvrsl) {
        // Shocks of -100 or less take this branch even with debug option 43 on, because the power
        // below needs a positive base to give a usable root.
        if (v <= -100.0 || !debg.on(43)) {
            // the same levels increase on every step of the whole shock
            share = cp.cpdoac ? 100.0 * v / ((k - 1.0) * v + 100.0 * n)
                              : 100.0 * v / (((s - 1.0) * n + k - 1.0) * v + 100.0 * ns * n);
        } else {
            // the same percentage on every step, compounding to v
            const float e = 1.0F / static_cast<float>(pos.nstep * pos.nsint);
            // With v = 21 and two steps in all, e is 0.5 and each step gets 10, since 1.1 * 1.1 =
            // 1.21.
            share = (std::pow(1.0 + v / 100.0, static_cast<double>(e)) - 1.0) * 100.0;
        }
        return true;
    }
    double d = 0.0;
    if (!pos.autacc) {
        if (cp.cpdoac) {
            stop("KYPSHK", errmes, "E-CPVRSL and CPCASE not consistent", base::prog_err_id);
            return false;
        }
        // Here d is the level reached, as a percentage of the start: the subintervals done plus
        // the part cpsdon of the current one. With v = 50, d0 = 0.4, l = 0.2 and cpsdon = cpslen =
        // 0.5, d is 100 + 20 + 5 = 125 and the share is 10 * 0.5 * 100 / 125 = 4.
        d = 100.0 + d0 * v + cp.cpsdon * (l * v);
        if (d != 0.0) share = (l * v) * cp.cpslen * 100.0 / d;
    } else if (!cp.cpdoac) {
        // In automatic accuracy the subinterval has its own length l and start d0. With v = 100, l
        // = d0 = 0.5, n = 2 and k = 2, the level is 25 + 50 + 100 = 175 and the share is 25 * 100
        // / 175, about 14.3.
        d = (k - 1.0) * (l * v) / n + d0 * v + 100.0;
        if (d != 0.0) share = ((l * v) / n) * 100.0 / d;
    } else {
        // The whole of v is spread over the n steps here, so neither silen nor sidone enters.
        d = (k - 1.0) * v / n + 100.0;
        if (d != 0.0) share = (v / n) * 100.0 / d;
    }
    // No percentage change can be taken from a zero level. With v = -200, n = 4 and k = 3 under
    // the formula just above, d is -100 + 100 * 0 + 0 only after two steps of -50, that is 2 *
    // (-50) + 100 = 0, and share has not been set.
    if (d == 0.0) {
        report_zero_levels();
        stop("KYPSHK", errmes, "E-Partition shock error", base::user_err_id);
        return false;
    }
    return true;
}

// The share of one ordinary-change shock; false after a reported stop. Changes add up and do not
// compound, so the steps already done play no part and there is no zero level to guard against.
bool change_share(const step_position& pos, const complementarity_step& cp, double v, double& share,
                  std::string& errmes) {
    const double n = pos.nstep;
    if (!pos.autacc && !cp.cpvrsl) {
        // With v = 12, nstep = 3 and nsint = 2 each of the six steps gets 2; with cpdoac each of
        // the three steps gets 4.
        share = cp.cpdoac ? v / n : v / static_cast<double>(pos.nstep * pos.nsint);
    } else if (!pos.autacc) {
        if (cp.cpdoac) {
            stop("KYPSHK", errmes, "E-CPVRSL and CPCASE not consistent", base::prog_err_id);
            return false;
        }
        share = v * pos.silen * cp.cpslen;
    } else {
        share = cp.cpdoac ? v / n : v * pos.silen / n;
    }
    return true;
}

// ---- the column walk shared by the shock list and the subtotal lists

// Calls at(column, entry) for every component that the list (count per
// variable, entries for the partly chosen ones) chooses; entry counts the
// chosen components from 1 in column order within each variable block. The
// final column offset comes back in skip. False after a reported stop.
template <class At>
bool walk_columns(const memory::jwinc1_module& j1, std::span<const int> count, std::span<const int> list,
                  int list_length, At at, int& skip, std::string& errmes) {
    skip = 0;
    // entry is not reset between variables, as it is also the position in the packed shock array.
    // With component counts 3 and 4, chosen counts 3 and 1 and the list holding only 2, the calls
    // are (1,1), (2,2), (3,3) and (5,4), and skip ends at 7.
    int entry = 0;
    int lpos = 0;
    for (int i = 1; i <= j1.numcvc; ++i) {
        const int ncp = j1.cvcncp(i);
        const int chosen = count[static_cast<std::size_t>(i - 1)];
        if (chosen < 0 || chosen > ncp) {
            stop("KYPRS", errmes, "E-Component count out of range", base::prog_err_id);
            return false;
        }
        // A fully chosen variable has no entries in the list, so lpos must not move here; moving
        // it would give later variables the wrong components.
        if (chosen == ncp) {
            for (int j = 1; j <= ncp; ++j) at(skip + j, ++entry);
        } else if (chosen > 0) {
            // Tested before any entry is read, against both the declared length and the real size
            // of the list.
            if (lpos + chosen > list_length || lpos + chosen > static_cast<int>(list.size())) {
                stop("KYPRS", errmes, "E-Component list shorter than its counts", base::prog_err_id);
                return false;
            }
            for (int l = 1; l <= chosen; ++l) {
                const int comp = list[static_cast<std::size_t>(lpos + l - 1)];
                if (comp < 1 || comp > ncp) {
                    stop("KYPRS", errmes, "E-Component number out of range", base::prog_err_id);
                    return false;
                }
                at(skip + comp, ++entry);
            }
            lpos += chosen;
        }
        // Moves past all components, chosen or not, so that column numbers stay those of the whole
        // system.
        skip += ncp;
    }
    return true;
}

}  // namespace

shocked_variables shocked_of(const memory::jwinc1_module& j1) {
    return {j1.numcvc, j1.shcomp.values(), j1.cvctp.values(), j1.cvcnam.values()};
}

// Reads the total shocks afresh and turns them into the shares of the step in pos. The reading
// cannot be skipped on later calls, because kypshk overwrites the totals with shares. 'u' and 'c'
// divide the totals; if add_newton is set, 'c' then adds the unit shock and 'n' keeps that shock
// alone.
bool read_step_shares(int swkun, std::string_view section, char newtan, bool add_newton, const step_position& pos,
                      const complementarity_step& cp, const shocked_variables& vars, std::span<float> shock,
                      int& tshock, const base::kydebg_module& debg, std::string& errmes) {
    int n = 0;
    read_swk_shocks(swkun, section, shock, "MMSHK", n, errmes);
    if (failed(errmes)) return false;
    tshock = n;
    if (newtan == 'u' || newtan == 'c') {
        kypshk(pos, cp, vars, tshock, shock, debg, errmes);
        if (failed(errmes)) return false;
        if (add_newton && newtan == 'c') kynwsh("add", vars, tshock, shock, errmes);
    } else if (add_newton && newtan == 'n') {
        kynwsh("only", vars, tshock, shock, errmes);
    }
    return !failed(errmes);
}

// Replaces each total in shock by its share, in place, so the array must hold freshly read totals:
// a second call would divide the shares again. After a stop partway the array holds shares up to
// the failing value and totals from there on.
void kypshk(const step_position& pos, const complementarity_step& cp, const shocked_variables& vars, int tshock,
            std::span<float> shock, const base::kydebg_module& debg, std::string& errmes) {
    BRANTEL_CALLINFO("KYPSHK");
    // The counts are proved before any value is touched, so that no value
    // outside the shock array is read.
    long long total = 0;
    for (int i = 1; i <= vars.numcvc; ++i) total += vars.shcmp[static_cast<std::size_t>(i - 1)];
    base::tsteqi(static_cast<int>(total), tshock, "E 1 150", errmes);
    if (failed(errmes)) return;
    base::tstlei(tshock, static_cast<int>(shock.size()), "E 1 151", errmes);
    if (failed(errmes)) return;

    // True once per run, at the very first step. One pass of percentage_checks already covers all
    // subintervals and calculations, so repeating it would only repeat its reports.
    const bool first = pos.ksint == 1 && pos.kmstsl == 1 && pos.kstepa == 1;
    int p = 0;
    for (int i = 1; i <= vars.numcvc; ++i) {
        const char type = vars.cvctp[static_cast<std::size_t>(i - 1)];
        const std::string_view name = vars.cvcnam[static_cast<std::size_t>(i - 1)];
        for (int c = 1; c <= vars.shcmp[static_cast<std::size_t>(i - 1)]; ++c) {
            // Shocked components lie packed in variable order, so p simply runs on through both
            // loops.
            float& value = shock[static_cast<std::size_t>(p++)];
            const double v = value;
            double share = v;
            switch (type) {
            case 'p':
                if (first && !percentage_checks(pos, cp, v, name, debg, errmes)) return;
                if (!percentage_share(pos, cp, v, debg, share, errmes)) return;
                break;
            case 'c':
                if (!change_share(pos, cp, v, share, errmes)) return;
                break;
            // Shocks of this type are not divided: the value goes back as it was read.
            case 'n':
                break;
            default:
                stop("KYPSHK", errmes, "E-Cannot shock this type of variable", base::user_err_id);
                return;
            }
            // The formulas work in double precision and round once, here.
            value = static_cast<float>(share);
        }
    }
}

// Puts the value 1 in the position of the Newton variable: "add" leaves the other values alone,
// "only" first sets all tshock values to zero. Another action ends the run.
void kynwsh(std::string_view action, const shocked_variables& vars, int tshock, std::span<float> shock,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYNWSH");
    bool found = false;
    int pos = 0;
    base::gicfd("$del_Newton", vars.numcvc, vars.cvcnam, 1, vars.numcvc, found, pos, errmes);
    if (!found) {
        stop("KYNWSH", errmes, "E-Newton variable not found", base::prog_err_id);
        return;
    }
    // The number of shocked components before the Newton variable is also its zero-based place in
    // the packed array. With counts 3, 2 and 1 and the Newton variable third, nbef is 5 and the
    // sixth value is set.
    int nbef = 0;
    for (int i = 1; i < pos; ++i) nbef += vars.shcmp[static_cast<std::size_t>(i - 1)];
    // Catches the case where no shock value lies at or after that place, for example when the
    // variable is last and has no shocked component.
    if (nbef >= tshock || nbef >= static_cast<int>(shock.size())) {
        stop("KYNWSH", errmes, "E-NBEF problem", base::prog_err_id);
        return;
    }
    const std::string a = trimmed(action);
    if (a == "add") {
        shock[static_cast<std::size_t>(nbef)] = 1.0F;
    } else if (a == "only") {
        std::fill_n(shock.begin(), tshock, 0.0F);
        shock[static_cast<std::size_t>(nbef)] = 1.0F;
    } else {
        stop("KYNWSH", errmes, "E-Unexpected ACTION", base::prog_err_id);
    }
}

// Sets 'y' for each model variable with an endogenous or shocked component and 'n' for the rest. A
// variable that is wholly exogenous and unshocked contributes nothing to the equations of a step.
// False when there are more 'c' variables than numcvc.
bool mark_needed_submatrices(const memory::jwinc1_module& j1, model_variable_marks marks) {
    int q = 0;
    for (int j = 1; j <= marks.numvc; ++j) {
        char mark = 'n';
        if (marks.vcstat[static_cast<std::size_t>(j - 1)] == 'c') {
            // q numbers the variables with status 'c' in model order, which must be the order of
            // j1's lists. If the first and third variables are 'c' and the second is not, they get
            // q = 1 and 2.
            if (++q > j1.numcvc) return false;
            if (j1.endcmp(q) >= 1 || j1.shcomp(q) >= 1) mark = 'y';
        }
        marks.smnd[static_cast<std::size_t>(j - 1)] = mark;
    }
    return true;
}

// Prepares one step: column markers first, then the shares of this step, the subtotal markers, the
// first-step shares of further calculations, and last the column map and cleared right-hand sides.
// The order matters, since 's' overwrites the first markers and the map is built from the finished
// ones.
void kyprs(const kyprs_request& req, const complementarity_step& cp, memory::jwinc1_module& j1,
           memory::jwinc5_module& j5, model_variable_marks marks, const base::kydebg_module& debg,
           std::string& errmes) {
    BRANTEL_CALLINFO("KYPRS");
    // ---- the section to read; header reads are not echoed
    const std::string_view section = cp.cpdoac ? swk_shock_copy_section : swk_shock_section;
    const base::header_echo_off quiet(errmes);

    // ---- the arrays must hold the system
    const int totcol = req.totcol;
    const int totrow = req.totrow;
    if (j5.mmncol < totcol) {
        stop("KYPRS", errmes, "E-mmncol < totcol", base::user_err_id);
        return;
    }
    if (j5.mmnrow < totrow) {
        stop("KYPRS", errmes, "E-mmnrow < totrow", base::user_err_id);
        return;
    }
    // When neither request is set, only the markers in shenv are made: no shock values are read,
    // and the routine returns after the subtotal columns.
    const bool fill = req.fmrhsc || req.strhs;
    const int nsubto = j5.nsubto;
    const auto too_small = [&](std::string_view what) {
        stop("KYPRS", errmes, "E-" + std::string(what) + " smaller than the system", base::prog_err_id);
    };
    // Column 1 belongs to the total and column k + 1 to subtotal k, hence 1 + nsubto columns.
    if (!j5.shenv.allocated() || j5.shenv.extent(1) < totcol || nsubto < 0 || j5.shenv.extent(2) < 1 + nsubto) {
        too_small("SHENV");
        return;
    }
    if (fill && (j5.xshock.size() < totcol || j5.lhsmap.size() < totcol || !j5.cumcol.allocated() ||
                 j5.cumcol.extent(1) < totrow || j5.cumcol.extent(2) < 1 + nsubto)) {
        too_small("XSHOCK, LHSMAP or CUMCOL");
        return;
    }

    // ---- exogenous and endogenous columns, for the total and each subtotal
    const std::span<char> shenv_all(j5.shenv.values());
    // The array is stored column by column, so the stride is its allocated first extent and not
    // totcol. With an extent of 10, column 3 starts at offset 20 even if the system has only 8
    // columns.
    const auto shenv_column = [&](int k) {
        return shenv_all.subspan(static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(j5.shenv.extent(1)),
                                 static_cast<std::size_t>(j5.shenv.extent(1)));
    };
    for (int k = 1; k <= 1 + nsubto; ++k) {
        input::ssltc('x', 'n', j1.excmp.values(), j5.exlst.values(), j1.cvcncp.values(), totcol, j1.numcvc, 1,
                     shenv_column(k), errmes);
        if (failed(errmes)) return;
    }

    // ---- this step's shares from the totals
    const shocked_variables vars = shocked_of(j1);
    const std::span<float> shock(j5.shock.values());
    const auto read_shares = [&](const step_position& pos, bool newton) {
        return read_step_shares(req.swkun, section, req.newtan, newton, pos, cp, vars, shock, j5.tshock, debg,
                                errmes);
    };
    // the multi-step calculations as the run holds them
    step_position current = req.pos;
    current.nmstsl = j5.nmstsl;
    current.mstsl = j5.mstsl;
    // Unlike the test in kypshk this leaves out ksint, so the arrays of the later calculations are
    // renewed in every subinterval.
    const bool first_calc_step = current.kstepa == 1 && current.kmstsl == 1;
    if (fill) {
        // spread writes shocked columns only, so the others must already be zero. xshoc2 and
        // xshoc3 are cleared on the first step alone, because later steps do not fill them again.
        std::fill(j5.xshock.values().begin(), j5.xshock.values().end(), 0.0F);
        if (first_calc_step) {
            std::fill(j5.xshoc2.values().begin(), j5.xshoc2.values().end(), 0.0F);
            std::fill(j5.xshoc3.values().begin(), j5.xshoc3.values().end(), 0.0F);
        }
        if (!read_shares(current, true)) return;
    }

    // ---- the shocked columns and their shares
    const std::span<const int> shcomp(j1.shcomp.values());
    const std::span<const int> shlst(j5.shlst.values());
    // The values to spread must all lie within the shock array as read.
    const auto spread = [&](std::span<float> target, bool mark) {
        int skip = 0;
        bool short_values = false;
        const bool ok = walk_columns(
            j1, shcomp, shlst, j5.tshlst,
            [&](int col, int entry) {
                if (mark) shenv_column(1)[static_cast<std::size_t>(col - 1)] = 's';
                if (target.empty()) return;
                // The callback cannot end the walk, so it raises a flag, skips the copy and leaves
                // the stop to the code after the walk.
                if (entry > j5.tshock) {
                    short_values = true;
                    return;
                }
                target[static_cast<std::size_t>(col - 1)] = shock[static_cast<std::size_t>(entry - 1)];
            },
            skip, errmes);
        if (!ok) return false;
        if (short_values) {
            stop("KYPRS", errmes, "E-Fewer shock values than shocked components", base::prog_err_id);
            return false;
        }
        // The component counts must add up to the system's column number; otherwise markers and
        // values would belong to other columns than the equations use.
        if (skip != totcol) {
            stop("KYPRS", errmes, "E-totcol /= skip", base::user_err_id);
            return false;
        }
        return true;
    };
    if (!spread(fill ? std::span<float>(j5.xshock.values()) : std::span<float>(), true)) return;

    // ---- the subtotal columns, from the subtotal work file
    if (nsubto > 0) {
        files::zvrew(req.sbtun, errmes);
        if (failed(errmes)) return;
        std::string sbtdes(llsbtdes, ' ');
        // counts per condensed variable (the module's sbcomp is sized for the
        // backsolved variables)
        std::vector<int> sbcomp(static_cast<std::size_t>(std::max(j1.numcvc, 1)), 0);
        for (int k = 1; k <= nsubto; ++k) {
            read_subtotal(req.sbtun, k, sbtdes, std::span<int>(sbcomp.data(), static_cast<std::size_t>(j1.numcvc)),
                          j5.sblist.values(), j5.tsubli, errmes);
            if (failed(errmes)) return;
            int skip = 0;
            const std::span<char> column = shenv_column(k + 1);
            // A subtotal only chooses which columns count as shocked, so the entry number is
            // ignored and no values are copied.
            if (!walk_columns(
                    j1, sbcomp, j5.sblist.values(), j5.tsubli,
                    [&](int col, int) { column[static_cast<std::size_t>(col - 1)] = 's'; }, skip, errmes)) {
                return;
            }
            if (skip != totcol) {
                stop("KYPRS", errmes, "E-totcol /= skip", base::user_err_id);
                return;
            }
        }
    }

    if (!fill) return;

    // ---- the first-step shares of the second and third calculations
    if (first_calc_step) {
        // Each further calculation has its own step count and so its own first shares. For v =
        // 100, one subinterval and counts 2, 4 and 6, the equal-levels formula gives 50, 25 and
        // 16.7.
        for (int m = 2; m <= std::min(j5.nmstsl, memory::mmdmstsl); ++m) {
            auto& target = m == 2 ? j5.xshoc2 : j5.xshoc3;
            if (target.size() < totcol || !j5.mstsol.allocated() || j5.mstsol.extent(1) < totrow ||
                j5.mstsol.extent(2) < 1 + nsubto || j5.mstsol.extent(3) < m) {
                too_small(m == 2 ? "XSHOC2 or MSTSOL" : "XSHOC3 or MSTSOL");
                return;
            }
            step_position pos = current;
            pos.nstep = j5.mstsl[static_cast<std::size_t>(m - 1)];
            // Besides naming the calculation, a value above 1 keeps kypshk from repeating its
            // first-step checks.
            pos.kmstsl = m;
            // Reads the totals again, as the array holds the previous calculation's shares.
            // Afterwards it holds those of calculation m, while the shares for the current step
            // remain in xshock.
            if (!read_shares(pos, false)) return;
            // No marking is needed, since column 1 already has its 's' marks from the current
            // step.
            if (!spread(target.values(), false)) return;
            for (int jc = 1; jc <= 1 + nsubto; ++jc) {
                for (int r = 1; r <= totrow; ++r) j5.mstsol(r, jc, m) = 0.0F;
            }
        }
    }

    // ---- the LHS positions of the endogenous columns; cleared right-hand sides
    int k = 0;
    for (int c = 1; c <= totcol; ++c) {
        // Endogenous columns are numbered 1, 2, ... from left to right and the others get 0:
        // markers n, x, s, n give 1, 0, 0, 2.
        j5.lhsmap(c) = shenv_column(1)[static_cast<std::size_t>(c - 1)] == 'n' ? ++k : 0;
    }
    for (int jc = 1; jc <= 1 + nsubto; ++jc) {
        for (int r = 1; r <= totrow; ++r) j5.cumcol(r, jc) = 0.0F;
    }

    // ---- which model variables the equations need
    if (first_calc_step && current.ksint == 1) {
        if (static_cast<int>(marks.vcstat.size()) < marks.numvc || static_cast<int>(marks.smnd.size()) < marks.numvc) {
            too_small("VCSTAT or SMND");
            return;
        }
        if (!mark_needed_submatrices(j1, marks)) {
            stop("KYPRS", errmes, "E-More condensed variables than NUMCVC", base::prog_err_id);
            return;
        }
    }
    // ---- the echo setting comes back with `quiet`
}

}  // namespace shocks
