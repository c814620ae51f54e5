// eqrcz2, zveqn0 and eqdvlh: the empty rows and columns of a matrix in
// coordinate form, and the names of LHS rows and columns.
#include "lu/empty_rows.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/words.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace lu {

namespace {

constexpr std::string_view nl = "\\\\n";
constexpr int list_width = 78;   // compact number lists
constexpr int label_length = 256;

void stop(std::string_view routine, std::string_view message, int kind, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, kind);
}

using base::say;

std::string digits(std::int64_t n) { return std::to_string(n); }

// Entry i (1-based) of a span, or `fallback` outside it.
template <class T>
T at(std::span<const T> s, std::int64_t i, T fallback = T{}) {
    return i >= 1 && i <= static_cast<std::int64_t>(s.size()) ? s[static_cast<std::size_t>(i - 1)] : fallback;
}

// A compact list of numbers ("1-3, 5") in lines of at most 78 characters.
class number_list {
public:
    void add(int n) {
        base::zvlstc(0, list_width, line_, true, n, islast_, last_, rngst_, curend_, errmes_);
    }
    void finish() {
        base::zvlstc(0, list_width, line_, false, 0, islast_, last_, rngst_, curend_, errmes_);
    }

private:
    std::string line_ = std::string(list_width + 2, ' ');
    bool islast_ = false;
    int last_ = 0, rngst_ = 0, curend_ = 0;
    std::string errmes_;
};

std::string row_name(std::int64_t row, const set_naming& sets, const equation_naming& eqs, std::string& errmes) {
    std::string chars(label_length, ' ');
    int lchar = 0;
    zveqn0(row, sets, eqs, chars, lchar, errmes);
    return chars.substr(0, static_cast<std::size_t>(std::clamp(lchar, 0, label_length)));
}

std::string column_name(std::int64_t col, const variable_naming& vars, const set_naming& sets,
                        std::string& errmes) {
    std::string chars(label_length, ' ');
    int lchar = 0;
    eqdvlh(col, vars, sets, chars, lchar, errmes);
    return chars.substr(0, static_cast<std::size_t>(std::clamp(lchar, 0, label_length)));
}

void manual_references(std::string_view oldmess, std::string& errmes) {
    base::manreftt("diz3.15.1", oldmess, errmes);
    base::manreftt("diz3.15.2", oldmess, errmes);
}

// The rows (or nonzero rows) report. count(i) is the count
// that must be 0 for row i to be listed.
void report_rows(const std::vector<std::int32_t>& count, bool eqs_kind, bool nonzero_report, bool named,
                 const set_naming& sets, const equation_naming& eqs, bool& flag, std::string& errmes) {
    number_list numbers;
    for (std::size_t i = 0; i < count.size(); ++i) {
        if (count[i] != 0) continue;
        const auto row = static_cast<std::int64_t>(i) + 1;
        if (!flag) {
            flag = true;
            say(std::string(nl) + " %% SERIOUS PROBLEM.");
            if (!nonzero_report) {
                say(eqs_kind ? "  Each of the following equations has no coefficients shown:"
                             : "  The endogenous part of each of the following equations has " + std::string(nl) +
                                   "   no coefficients shown:");
            } else {
                say(eqs_kind ? "  In each of the following equations, the"
                             : "  In the endogenous part of each of the following equations, the");
                say("   only coefficients shown are zero.");
            }
        }
        if (named) {
            say("   " + row_name(row, sets, eqs, errmes));
        } else {
            numbers.add(static_cast<int>(row));
        }
    }
    if (!flag) return;
    if (!named) numbers.finish();
    say("  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION");
    say(eqs_kind ? "   using this Equations file since any LHS Matrix will be"
                 : "   using this closure since the LHS Matrix is");
    say(nonzero_report ? "   numerically singular and may be structurally singular." : "   structurally singular.");
    manual_references("[see sections 15.1 and 15.2 of ZUD-3]", errmes);
    if (!named) {
        say(std::string(nl) + "  Look at a map of the equations (use the program Tarvo");
        say("   to produce such a map) to see which equations in");
        say("   your Myrax Input file these numbers correspond to.");
        if (!eqs_kind) {
            say("   (Equation numbers in that map are the same as");
            say("    equation or row numbers in the LHS Matrix.)");
        }
    }
}

// The columns (or nonzero columns) report.
void report_columns(const std::vector<std::int32_t>& count, bool eqs_kind, bool nonzero_report,
                    const variable_naming& vars, const set_naming& sets, bool& flag, std::string& errmes) {
    number_list numbers;
    for (std::size_t j = 0; j < count.size(); ++j) {
        if (count[j] != 0) continue;
        const auto col = static_cast<std::int64_t>(j) + 1;
        if (!flag) {
            flag = true;
            say(std::string(nl) + (eqs_kind ? " FOR INFORMATION ONLY" : " %% SERIOUS PROBLEM."));
            if (!nonzero_report) {
                say(eqs_kind ? "  Each of the following columns has no coefficients shown."
                             : "  Each of the following columns in the LHS Matrix has no " + std::string(nl) +
                                   "   coefficients shown.");
            } else {
                say(eqs_kind ? "  In each of the following columns," + std::string(nl) +
                                   "   the only coefficients shown are zero."
                             : "  In each of the following columns on the LHS," + std::string(nl) +
                                   "   the only coefficients shown are zero.");
            }
        }
        if (eqs_kind) {
            numbers.add(static_cast<int>(col));
        } else {
            say("   " + column_name(col, vars, sets, errmes));
        }
    }
    if (!flag) return;
    if (eqs_kind) {
        numbers.finish();
        say("  In a simulation, the corresponding components of the" + std::string(nl) +
            "   relevant variables must be made EXOGENOUS.");
        say(std::string(nl) + "  Look at a map of the variables (use the program Tarvo" + std::string(nl) +
            "   to produce such a map) to see which components of" + std::string(nl) +
            "   which variables these numbers correspond to.");
    } else if (!nonzero_report) {
        say("  This means the LHS Matrix is structurally singular.");
        manual_references("[See sections 15.1 and 15.2 of ZUD-3]", errmes);
    } else {
        say("  This means the LHS Matrix is numerically singular, and may be structurally singular.");
        manual_references("[see sections 15.1 and 15.2 of ZUD-3]", errmes);
    }
}

}  // namespace

void zveqn0(std::int64_t eqnum, const set_naming& sets, const equation_naming& eqs, std::string& chars,
            int& lchar, std::string& errmes) {
    BRANTEL_CALLINFO("ZVEQN0");
    if (!(sets.stav && sets.stelav && eqs.eqav)) {
        const std::string text = "number " + digits(eqnum);
        base::assign_fixed(chars, text);
        lchar = static_cast<int>(text.size());
        return;
    }
    // ---- find the block of the row; the argument pointer passes every block
    std::int64_t h = 0;
    std::int64_t p = 0;
    for (int b = 1; b <= eqs.numeq; ++b) {
        const std::int32_t n = at(eqs.eqnind, b);
        const char status = b <= static_cast<int>(eqs.eqstat.size()) ? eqs.eqstat[static_cast<std::size_t>(b - 1)] : ' ';
        if (!eqs.useqst || status == 'c') {
            std::int64_t s = 1;
            for (std::int32_t k = 1; k <= n; ++k) s *= at(sets.ssz, at(eqs.eqstn, p + k));
            if (h + s >= eqnum && eqnum > h) {
                std::string text(label_length, ' ');
                int length = 0;
                base::zvcta2(b, static_cast<int>(eqnum - h), eqs.numeq, eqs.eqnam, eqs.eqnind, eqs.eqstn,
                             sets.stelst, sets.ssz, sets.elad, sets.stel, ",", true, text, length, errmes);
                base::assign_fixed(chars, text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, label_length))));
                lchar = std::min(length, static_cast<int>(chars.size()));
                return;
            }
            h += s;
        }
        p += n;
    }
    stop("ZVEQN0", "E-EQBLNO problem no 1", base::prog_err_id, errmes);
}

void eqdvlh(std::int64_t colno, const variable_naming& vars, const set_naming& sets, std::string& chars,
            int& lchar, std::string& errmes) {
    BRANTEL_CALLINFO("EQDVLH");
    std::int64_t o = 0;
    std::int64_t listed = 0;  // entries of endlst owned by earlier variables
    for (int v = 1; v <= vars.nvar; ++v) {
        const std::int32_t e = at(vars.endcmp, v);
        const std::int32_t n = at(vars.ncomp, v);
        if (colno > o && colno <= o + e) {
            const std::int64_t p = colno - o;
            const std::int64_t cmp = e == n ? p : at(vars.endlst, listed + p);
            if (vars.vcarav && sets.stav && sets.stelav) {
                std::string text(label_length, ' ');
                int length = 0;
                base::zvcta2(v, static_cast<int>(cmp), vars.nvar, vars.vnam, vars.vcnind, vars.vcstn, sets.stelst,
                             sets.ssz, sets.elad, sets.stel, ",", true, text, length, errmes);
                base::assign_fixed(chars, text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, label_length))));
                lchar = std::min(length, static_cast<int>(chars.size()));
            } else {
                const std::string text = "Variable \"" + std::string(base::trim_right(at(vars.vnam, v))) +
                                         "\", component number " + digits(cmp);
                base::assign_fixed(chars, text);
                lchar = static_cast<int>(std::min(text.size(), chars.size()));
            }
            return;
        }
        if (e > 0 && e < n) listed += e;
        o += e;
    }
    stop("EQDVLH", "E-variable number not found", base::prog_err_id, errmes);
}

void kylhscoldesc(std::int64_t lhscolnumber, std::string& coldesc, int& lencoldesc, std::string& errmes) {
    BRANTEL_CALLINFO("KYLHSCOLDESC");
    const auto& vc = model_tables::vc;
    const auto& lists = memory::jwinc1;
    const std::span<const std::int32_t> endcmp = lists.endcmp.values();
    const std::span<const std::int32_t> cvcncp = lists.cvcncp.values();
    const std::span<const std::int32_t> endlst = memory::jwinc5.endlst.values();
    std::int64_t o = 0;
    std::int64_t listed = 0;  // entries of endlst owned by earlier condensed variables
    int i = 0;                // condensed variables met so far
    for (int j = 1; j <= vc.numvc && j <= vc.vcstat.size(); ++j) {
        if (vc.vcstat(j) != 'c') continue;
        ++i;
        const std::int32_t e = at(endcmp, i);
        const std::int32_t n = at(cvcncp, i);
        if (lhscolnumber > o && e + o >= lhscolnumber) {
            const std::int64_t p = lhscolnumber - o;
            const std::int64_t cmp = e == n ? p : at(endlst, listed + p);
            std::string text(label_length, ' ');
            int length = 0;
            base::zvcta2(j, static_cast<int>(cmp), vc.numvc, vc.vcnam.values(), vc.vcnind.values(),
                         vc.vcstn.values(), std::string_view(model_tables::st.stelst.values().data(),
                                                             model_tables::st.stelst.values().size()),
                         model_tables::st.ssz.values(), model_tables::st.stadd.values(), memory::jwinc3.stel.values(),
                         ",", true, text, length, errmes);
            base::assign_fixed(coldesc, text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, label_length))));
            lencoldesc = std::min(length, static_cast<int>(coldesc.size()));
            return;
        }
        if (e > 0 && e < n) listed += e;
        o += e;
    }
    // Callers pass only existing endogenous columns; anything else is a
    // fault of the program.
    stop("KYLHSCOLDESC", "E-LHS column number out of range", base::prog_err_id, errmes);
}

void eqrcz2(const coordinate_matrix& m, std::string_view type, const variable_naming& vars,
            const set_naming& sets, const equation_naming& eqs, std::int64_t dmrwpt, std::int64_t dmclpt,
            empty_lines& flags, std::string& errmes) {
    BRANTEL_CALLINFO("EQRCZ2");
    // ---- check the arguments
    const std::string kind(base::trim_right(type));
    if (kind != "eqs" && kind != "lhs") {
        stop("EQRCZ2", "E-Unexpected type", base::prog_err_id, errmes);
        return;
    }
    flags = empty_lines{};
    if (vars.vcarav && vars.nvar != vars.mmnvr2) {
        stop("EQRCZ2", "E-MMNVR2 problem", base::prog_err_id, errmes);
        return;
    }
    // Room for totrow+1 row pointers (and totcol+1 column pointers) is what
    // the callers keep: the organiser passes exactly that.
    if (dmrwpt < static_cast<std::int64_t>(m.totrow) + 1) {
        stop("EQRCZ2", "DMRWPT too small", base::user_err_id, errmes);
        return;
    }
    if (dmclpt < static_cast<std::int64_t>(m.totcol) + 1) {
        stop("EQRCZ2", "DMCLPT too small", base::user_err_id, errmes);
        return;
    }
    const std::int64_t n = std::min<std::int64_t>(
        {m.eqnz, static_cast<std::int64_t>(m.eqcoef.size()), static_cast<std::int64_t>(m.eqrow.size()),
         static_cast<std::int64_t>(m.eqcol.size())});
    if (n < m.eqnz) {
        stop("EQRCZ2", "E-Fewer stored entries than EQNZ", base::prog_err_id, errmes);
        return;
    }

    // ---- count the entries of every row and column
    std::vector<std::int32_t> rowent, rownz, colent, colnz;
    try {
        rowent.assign(static_cast<std::size_t>(std::max(m.totrow, 0)), 0);
        rownz.assign(rowent.size(), 0);
        colent.assign(static_cast<std::size_t>(std::max(m.totcol, 0)), 0);
        colnz.assign(colent.size(), 0);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("EQRCZ2", "the row and column counts",
                             2 * base::bytes_sum({base::bytes_of<std::int32_t>(std::max(m.totrow, 0)),
                                                  base::bytes_of<std::int32_t>(std::max(m.totcol, 0))}));
    }
    for (std::int64_t k = 0; k < m.eqnz; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const std::int32_t r = m.eqrow[i];
        const std::int32_t c = m.eqcol[i];
        // A value that is not equal to 0 is nonzero (so is a NaN).
        const bool nonzero = !(m.eqcoef[i] == 0.0F);
        if (r >= 1 && r <= m.totrow) {
            ++rowent[static_cast<std::size_t>(r - 1)];
            if (nonzero) ++rownz[static_cast<std::size_t>(r - 1)];
        }
        if (c >= 1 && c <= m.totcol) {
            ++colent[static_cast<std::size_t>(c - 1)];
            if (nonzero) ++colnz[static_cast<std::size_t>(c - 1)];
        }
    }

    // ---- the reports
    const bool eqs_kind = kind == "eqs";
    const bool named = sets.stav && sets.stelav && eqs.eqav;
    report_rows(rowent, eqs_kind, false, named, sets, eqs, flags.rowne, errmes);
    report_rows(rownz, eqs_kind, true, named, sets, eqs, flags.rowaez, errmes);
    report_columns(colent, eqs_kind, false, vars, sets, flags.colne, errmes);
    report_columns(colnz, eqs_kind, true, vars, sets, flags.colaez, errmes);
}

}  // namespace lu
