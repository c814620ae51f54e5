// cmchsh: the statement loop of the shock set-up. Each statement is taken in
// family order, its variable part read and its components chosen (with the
// exogeneity and duplicate checks), then its values read, converted and
// merged into the shock list. After the last statement the marks of the
// shocked components become the shock list; a run without any statement gets
// one zero shock where the run allows it, and stops otherwise.

#include "shocks/shock_statements.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "input/component_lists.h"
#include "input/component_statements.h"
#include "input/input.h"
#include "input/statement_queries.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "shocks/auto_homogeneity.h"
#include "shocks/levels_values.h"
#include "shocks/shock_merge.h"
#include "shocks/shock_statement.h"
#include "shocks/shock_support.h"
#include "shocks/shock_values.h"
#include "startup/command_file_options.h"

namespace shocks {
namespace {

using statement_text::mmarg;
using statement_text::nl;
using statement_text::say;
using statement_text::trim_text;

// The statement kinds in the order they are taken.
struct statement_kind {
    // The three letters are copied into each shock_statement of the kind and steer the choosing,
    // conversion and merging.
    std::string_view keyword;
    char thistp;
    char thistp2;
    char ch1;
    std::string_view title;  // heading before the first statement of the kind
};
// The order is part of the result: ordinary shocks come first, so that additional statements find
// the shocks they compound with, and target statements come last because they replace. The
// position in this table is also the index into headed in cmchsh. An empty title means no heading.
constexpr std::array<statement_kind, 11> kinds{{
    {"shock", 's', ' ', 'y', ""},
    {"final_level", 'l', 'l', 'y', "FINAL_LEVEL STATEMENTS"},
    {"change", 'c', 'c', 'y', "CHANGE STATEMENTS"},
    {"percent_change", 'p', 'p', 'y', "PERCENT_CHANGE STATEMENTS"},
    {"ashock", 'a', ' ', 'a', "ADDITIONAL SHOCKS (ashocks)"},
    {"achange", 'a', 'c', 'a', "ADDITIONAL CHANGE STATEMENTS (AChange)"},
    {"apercent_change", 'a', 'p', 'a', "ADDITIONAL PERCENT_CHANGE STATEMENTS (APercent_Change)"},
    {"tshock", 't', ' ', 't', "TARGET SHOCKS (tshocks)"},
    {"tfinal_level", 't', 'l', 't', "TARGET FINAL_LEVEL STATEMENTS (TFinal_Level)"},
    {"tchange", 't', 'c', 't', "TARGET CHANGE STATEMENTS (TChange)"},
    {"tpercent_change", 't', 'p', 't', "TARGET PERCENT_CHANGE STATEMENTS (TPercent_Change)"},
}};

// Clamps n to the vector's size, so a count larger than the storage cannot give a span past its
// end: a vector of 10 gives 10 for n = 12 and an empty span for n = -1. The span is valid only
// while the vector is not resized.
template <class T>
std::span<T> first_n(std::vector<T>& v, int n) {
    const long long size = static_cast<long long>(v.size());
    return std::span<T>(v).first(static_cast<std::size_t>(std::clamp<long long>(n, 0, size)));
}

// A Header Array shock file left open is closed (kept) when the routine is
// left, also on a path where a stop returns.
class shock_file_closer {
public:
    explicit shock_file_closer(shock_file_state& f) : f_(f) {}
    ~shock_file_closer() {
        if (!f_.open) return;
        try {
            // A local message keeps a failure to close from replacing the error the caller is
            // already returning.
            std::string errmes;
            close_shock_file(f_, errmes);
        } catch (...) {
            // The run is ending already; the termination routine closes the file.
        }
    }
    // Two copies would refer to the same file state and both try to close it.
    shock_file_closer(const shock_file_closer&) = delete;
    shock_file_closer& operator=(const shock_file_closer&) = delete;

private:
    shock_file_state& f_;
};

// The state of the loop from one statement to the next.
class statement_loop {
public:
    // Only references are kept, so the arguments and the file state must outlive the loop object.
    statement_loop(const cmchsh_args& a, shock_file_state& shf) : a_(a), shf_(shf) {}

    bool automatedhomosim = false;
    // Stays true until one statement has been merged. It makes process run first_statement, and at
    // the end it decides between finish and no_statements.
    bool first = true;

    void first_statement(std::string& errmes);
    void process(int cmdnum, char thistp, char thistp2, char ch1, bool generated, std::string& errmes);
    void finish(std::string& errmes);
    void no_statements(std::string& errmes);

private:
    const cmchsh_args& a_;
    shock_file_state& shf_;
    int n_ = 0;
    int ncol_ = 0;
    // One letter per column. bset_ has 'y' for exogenous; sset_ has 'n' for unshocked and
    // otherwise a letter for the family that shocked the component, which is how later statements
    // recognise duplicates.
    std::vector<char> bset_, sset_;
    // The number of columns before each variable, so colbf_ + j - 1 is the zero-based index of
    // component j in bset_ and sset_.
    std::vector<int> colbf_;
};

// Sets up the marks and offsets that every later statement relies on. It waits for the first
// statement, so a run without any leaves this state empty and no_statements must not use it.
void statement_loop::first_statement(std::string& errmes) {
    auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    n_ = jw.numcvc;
    auto ncomp = first_n(jw.cvcncp.values(), n_);
    base::inttot(n_, ncomp, ncol_, errmes);
    if (closure::failed(errmes)) return;

    // The exogenous marks from the closure, no component shocked, the
    // offsets of the variables (kept here, not in the shock list, whose
    // capacity need not reach the number of variables).
    bset_.assign(static_cast<std::size_t>(std::max(ncol_, 1)), 'n');
    sset_.assign(static_cast<std::size_t>(std::max(ncol_, 1)), 'n');
    input::ssltc('y', 'n', first_n(jw.excmp.values(), n_), first_n(j5.exlst.values(), j5.texlst), ncomp, ncol_, n_, 1,
                 bset_, errmes);
    if (closure::failed(errmes)) return;
    auto shcomp = first_n(jw.shcomp.values(), n_);
    // Counts left from an earlier choice would disagree with the fresh marks in sset_, which
    // process checks for each variable found.
    std::fill(shcomp.begin(), shcomp.end(), 0);
    colbf_.assign(static_cast<std::size_t>(n_), 0);
    for (int i = 1; i < n_; ++i) {
        // A running sum: variables with 1, 4 and 2 components get the offsets 0, 1 and 5.
        const std::size_t k = static_cast<std::size_t>(i);
        colbf_[k] = colbf_[k - 1] + ncomp[k - 1];
    }

    // The complementarity variable is shocked by 1 automatically: always
    // the first shock value.
    std::string prname;
    base::zvprn(prname);
    // The marks and offsets are complete by now, so leaving here skips only the automatic shock.
    if (trim_text(prname) == "NEBRU" || !a_.autshk) return;
    bool found = false;
    int cv = 0;
    base::gicfd("$del_Comp", n_, first_n(jw.cvcnam.values(), n_), 1, n_, found, cv, errmes);
    if (closure::failed(errmes) || !found) return;
    base::incpar(1, std::min(j5.mmshk, static_cast<int>(j5.shock.values().size())), "MMSHK", errmes);
    if (closure::failed(errmes)) return;
    // A variable condensed to no components has no column, and marking one would hit the next
    // variable's first.
    if (ncomp[static_cast<std::size_t>(cv - 1)] < 1) return;
    // Count, value, total and mark are set together. If one were left out, the comparison of marks
    // with counts in process, or the positions of later values, would go wrong.
    shcomp[static_cast<std::size_t>(cv - 1)] = 1;
    j5.shock.values()[0] = 1.0F;
    j5.tshock = 1;
    sset_[static_cast<std::size_t>(colbf_[static_cast<std::size_t>(cv - 1)])] = 'y';
    say(" (Complementarity variable " + trim_text(jw.cvcnam(cv)) + " automatically shocked by 1.)");
}

// Takes one statement from its text to the shock list: variable part, component choice, duplicate
// check, values, conversion, merge. The steps pass their findings on in st and place. Any failure
// returns with errmes set, and cmchsh then abandons the loop.
void statement_loop::process(int cmdnum, char thistp, char thistp2, char ch1, bool generated,
                             std::string& errmes) {
    auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const input::zvcm_module& cm = *a_.cm;
    const input::component_tables& tables = *a_.tables;
    if (first) {
        first_statement(errmes);
        if (closure::failed(errmes)) return;
    }
    auto ncomp = first_n(jw.cvcncp.values(), n_);
    auto names = first_n(jw.cvcnam.values(), n_);
    auto cvclvn = first_n(jw.cvclvn.values(), n_);
    auto shcomp = first_n(jw.shcomp.values(), n_);
    auto excmp = first_n(jw.excmp.values(), n_);
    // A statement names components of a single variable, so the largest component count is room
    // enough for comps; the outer max keeps it at least 1.
    const int mmcomp = std::max(1, ncomp.empty() ? 1 : *std::max_element(ncomp.begin(), ncomp.end()));

    shock_statement st;
    st.cmdnum = cmdnum;
    st.thistp = thistp;
    st.thistp2 = thistp2;
    st.ch1 = ch1;
    st.comps.assign(static_cast<std::size_t>(mmcomp), 0);

    // ---- the variable part
    std::string w;
    int startp = 0;
    // The keyword itself is not used; reading it moves startp to where the variable part begins.
    input::cmgnwc(w, cmdnum, 1, startp, 0, cm, errmes);  // the keyword
    if (closure::failed(errmes)) return;
    int nextp = 0;
    w.clear();
    input::cmgnwc(w, cmdnum, startp, nextp, 0, cm, errmes);
    if (closure::failed(errmes)) return;
    w = trim_text(w);
    // nextp is the position after the word, so its start is found by subtracting the length: a
    // word of 5 letters with nextp 12 starts at 7.
    const int varpos = nextp - static_cast<int>(w.size());
    const input::variable_names vnames{n_, names, true, cvclvn};
    const input::variable_set vars{n_, names, ncomp};
    std::string which = "a";
    // A bracket in the word means set or element arguments, which need the set tables to become
    // component numbers. Without one, cmgvcl reads the name with its optional component list.
    if (w.find('(') != std::string::npos) {
        if (!tables.ssinav) {
            show_statement(cm, cmdnum, varpos, errmes);
            if (closure::failed(errmes)) return;
            say("Cannot process '" + w + "'." + std::string(nl) + " " +
                "Set,subset and/or variable argument info is not available.");
            shock_stop(errmes, "E-Set or variable info not available", base::user_err_id);
            return;
        }
        st.vname = w.substr(0, w.find('('));
        std::array<int, mmarg> arg{};
        std::array<std::string, mmarg> arge{};
        input::clas_result args{0, arg, arge};
        input::cmgas(cmdnum, varpos, nextp, tables, true, mmarg, args, cm, errmes);
        if (closure::failed(errmes)) return;
        bool argok = false;
        input::clcmpa(st.vname, mmarg, args.narg, arg, arge, tables, vnames, "MMCOMP", 0, st.comps, st.number, argok,
                      st.isinc, errmes);
        if (closure::failed(errmes)) return;
        if (!argok) {
            shock_stop(errmes, "E-CLCMPA error", base::prog_err_id);
            return;
        }
        // The arguments are now plain component numbers in st.comps, so from here on they are
        // handled like a list of numbers.
        which = "s";
        st.isarg = true;
        st.narg = args.narg;
        // The arrays have mmarg places, of which only the first narg were filled by the statement.
        st.arg.assign(arg.begin(), arg.begin() + args.narg);
        st.arge.assign(arge.begin(), arge.begin() + args.narg);
        startp = nextp;
    } else {
        input::cmgvcl(cmdnum, startp, nextp, st.vname, which, vars, vnames, "MMCOMP", st.comps, st.number, st.isinc,
                      cm, errmes);
        if (closure::failed(errmes)) return;
        startp = nextp;
    }
    st.vname = trim_text(st.vname);
    st.which = which.empty() ? 'a' : which.front();

    // ---- the variable and its earlier shocks
    bool found = false;
    int vnum2 = 0;
    base::gicfd(st.vname, n_, names, 1, n_, found, vnum2, errmes);
    if (closure::failed(errmes)) return;
    if (!found) {
        // The name may also be the one in cvclvn, so that list is tried when the first has no
        // match. A name found in neither is not stopped here but goes on to the choosing routine.
        base::gicfd(st.vname, n_, cvclvn, 1, n_, found, vnum2, errmes);
        if (closure::failed(errmes)) return;
    }
    statement_place place;
    place.sset = sset_;
    place.tables = &tables;
    std::vector<int> origshcompthisvar;
    if (found) {
        place.cmpbf = colbf_[static_cast<std::size_t>(vnum2 - 1)];
        place.orshkc = shcomp[static_cast<std::size_t>(vnum2 - 1)];
        // The components shocked before this statement must be collected now, because the choosing
        // routine is about to work on the same marks. With marks n, y, n, a the list is 2, 4, and
        // the count in shcomp must be 2.
        for (int j = 1; j <= ncomp[static_cast<std::size_t>(vnum2 - 1)]; ++j) {
            if (sset_[static_cast<std::size_t>(place.cmpbf + j - 1)] != 'n') origshcompthisvar.push_back(j);
        }
        if (static_cast<int>(origshcompthisvar.size()) != place.orshkc) {
            shock_stop(errmes, "E-NumShocked problem", base::prog_err_id);
            return;
        }
    }
    place.origshcompthisvar = origshcompthisvar;

    // ---- choose the components
    input::choice_flags f;
    // The choice is made from columns marked 'y' in bset_, the exogenous ones. The subset side
    // uses the loop's own sset_ and shcomp, so what is chosen here carries over to the next
    // statement.
    f.bigset = bset_;
    f.chkbig = true;
    f.bigval = 'y';
    f.bgcomp = excmp;
    f.subset = sset_;
    f.sscomp = shcomp;
    int vnum = 0, notnew = 0;
    bool doneok = false;
    input::cai1v2(vars, colbf_, "exogenous", "shocked", f, st.vname, which, std::string(1, ch1), "?", vnum, st.comps, 0,
                  st.number, 80, st.ncsh, notnew, vnames, &tables, input::statement_position{cmdnum, varpos}, doneok,
                  errmes);
    if (closure::failed(errmes)) return;
    if (!doneok) {
        shock_stop(errmes, "E-CHAI1V error", base::prog_err_id);
        return;
    }
    // place was filled from vnum2 while everything below uses vnum; if they differed, the merge
    // would combine the shocks of two variables.
    if (vnum != vnum2) {
        shock_stop(errmes, "E-VNUM,VNUM2 problem", base::prog_err_id);
        return;
    }
    st.vnum = vnum;

    // ---- duplicates
    if (notnew > 0) {
        show_statement(cm, cmdnum, startp, errmes);
        if (closure::failed(errmes)) return;
        const std::string head =
            std::string(nl) + " Some components of \"" + st.vname + "\" have been specified more than once";
        if (thistp == 'a') {
            say(head + " in Additional-type shock [ashock etc] statements.");
            shock_stop(errmes, "E-Some components specified more than once in ASHOCK statements.", base::user_err_id);
        } else if (thistp == 't') {
            say(head + "  in Target [tshock etc]/Additional [ashock etc] shock statements.");
            say("  [Cannot give two Target-types to the same component of a variable.]  [Cannot give Target-type to "
                "component already given Additional-type.]");
            shock_stop(errmes, "E-Some components specified more than once in TSHOCK and or ASHOCK statements.",
                       base::user_err_id);
        } else {
            say(head + ".");
            shock_stop(errmes, "E-Some components specified more than once in SHOCK statements.", base::user_err_id);
        }
        return;
    }

    // ---- "=" and "select from"
    // The expected word, then the word after it as the start of the values.
    const auto value_word_after = [&](std::string_view expected) {
        input::cmexwd(expected, startp, nextp, 0, cmdnum, cm, errmes);
        if (closure::failed(errmes)) return false;
        startp = nextp;
        w.clear();
        input::cmgnwc(w, cmdnum, startp, nextp, 0, cm, errmes);
        if (closure::failed(errmes)) return false;
        st.word = trim_text(w);
        st.valpos = nextp - static_cast<int>(st.word.size());
        startp = nextp;
        return true;
    };
    if (!value_word_after("=")) return;
    // After "=" comes either the first value word or "select". In the second case the helper runs
    // again, and the word after "from" replaces "select" as the start of the values.
    if (base::equal_ignore_case(st.word, "select")) {
        if (!value_word_after("from")) return;
        st.select = true;
    }
    st.startp = startp;
    const std::size_t v = static_cast<std::size_t>(vnum - 1);
    if (shcomp[v] > 0 && excmp[v] == 0) {
        if (st.select && a_.sh0xok) {
            say("%% For information only. No components of variable '" + st.vname);
            say("  are exogenous, so none will be shocked.");
        } else {
            say(std::string(nl) + " No components of '" + st.vname + "' are exogenous.");
            say(" Hence none can be chosen to be shocked.");
            shock_stop(errmes, "E-Invalid shock statement", base::user_err_id);
            return;
        }
    }
    // For a variable of 10 components with 3 newly shocked, "select from" gives 10 values to pick
    // from and a plain statement gives 3.
    st.nextra = st.select ? ncomp[v] : st.ncsh;

    // ---- room for the values
    const int mmshk = std::min(j5.mmshk, static_cast<int>(j5.shock.values().size()));
    // The values are read in behind the list and behind the gap for the new shocks. With tshock
    // 20, ncsh 3 and nextra 10 they fill positions 24 to 33, so 33 places are needed. The sum is
    // made in 64 bits because three ints could overflow.
    const long long need = static_cast<long long>(j5.tshock) + st.ncsh + st.nextra;
    if (need > mmshk) {
        say(std::string(nl) + " (Need room in SHOCK array for at least " + std::to_string(need) + " numbers.)");
        // The reporting routine takes an int, so a larger need is cut to the greatest int value.
        base::incpar(static_cast<int>(std::min<long long>(need, 2147483647LL)), mmshk, "MMSHK", errmes);
        // Should incpar come back without an error, one is set here, because reading on would pass
        // the end of the array.
        if (!closure::failed(errmes)) base::set_errmes(errmes, "E-Parameter value problem");
        return;
    }

    // ---- the values, their conversion and their place in the shock list
    value_source src;
    src.cm = &cm;
    src.tables = &tables;
    src.cvcnam = names;
    src.cvcncp = ncomp;
    // Limited to mmshk, the same bound as the room check above, so the readers see no more of the
    // array than was counted.
    src.shock = first_n(j5.shock.values(), mmshk);
    src.tshock = j5.tshock;
    src.numucs = a_.numucs;
    src.caller = a_.caller;
    src.shfile = &shf_;
    // The four steps keep this order: values must be converted before they can be compounded with
    // shocks in the list, and the check works on the converted numbers while the list is still
    // unmerged.
    read_shock_values(st, src, errmes);
    if (closure::failed(errmes)) return;
    convert_levels_values(st, place, errmes);
    if (closure::failed(errmes)) return;
    check_finite_shocks(st, place, cm, errmes);
    if (closure::failed(errmes)) return;
    merge_options options;
    // In an automated homogeneity run only the generated statements are accepted, so the user's
    // own is marked for refusal.
    options.refuse_user_statement = automatedhomosim && !generated;
    merge_shocks(st, place, options, errmes);
    if (closure::failed(errmes)) return;
    first = false;
}

// Works straight on the run's arrays, because the marks and offsets of first_statement were never
// set up. Caller "wq" gets the stop whatever the options are.
void statement_loop::no_statements(std::string& errmes) {
    auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    j5.tshock = 0;
    if ((a_.caller == "ky" || a_.caller == "jw") && a_.zero_shock_ok) {
        const int n = jw.numcvc;
        auto shcomp = first_n(jw.shcomp.values(), n);
        auto excmp = first_n(jw.excmp.values(), n);
        auto ncomp = first_n(jw.cvcncp.values(), n);
        std::fill(shcomp.begin(), shcomp.end(), 0);
        int i = 0;
        // Finds the first variable with an exogenous component; the test on i ends the loop at the
        // first hit, and 0 means there was none.
        for (int k = 1; k <= n && i == 0; ++k) {
            if (excmp[static_cast<std::size_t>(k - 1)] > 0) i = k;
        }
        if (i == 0) {
            // Without an exogenous component the closure is broken: a fault of
            // the program, unless the run only analyses a closure whose errors
            // were passed over, when it is the user's closure that has none.
            shock_stop(errmes, "E-Did not find exogenous component",
                       base::errors_passed_over() > 0 ? base::user_err_id : base::prog_err_id);
            return;
        }
        const std::size_t v = static_cast<std::size_t>(i - 1);
        shcomp[v] = 1;
        // If all components are exogenous, component 1 will do. Otherwise the first entry of the
        // exogenous list belongs to this variable, as none before it has exogenous components:
        // with components 2, 3 and 4 of 4 exogenous, c is 2.
        const int c = excmp[v] == ncomp[v] ? 1 : j5.exlst(1);
        // A single component that is shocked is the whole variable, so shcomp alone describes it
        // and the list stays empty.
        if (ncomp[v] > 1) {
            base::incpar(1, std::min(j5.mmlist, static_cast<int>(j5.shlst.values().size())), "MMLIST", errmes);
            if (closure::failed(errmes)) return;
            j5.tshlst = 1;
            j5.shlst.values()[0] = c;
        } else {
            j5.tshlst = 0;
        }
        base::incpar(1, std::min(j5.mmshk, static_cast<int>(j5.shock.values().size())), "MMSHK", errmes);
        if (closure::failed(errmes)) return;
        j5.shock.values()[0] = 0.0F;
        j5.tshock = 1;
        say(" [No shock statements so put in one shock of zero.]");
        return;
    }
    say(std::string(nl) + " %% There are no \"shock\" statements in the Command file." + std::string(nl) +
        " At least one shock must be specified.");
    shock_stop(errmes, "E-No shock statements", base::user_err_id);
}

// Turns the column marks into shlst. The values are not touched, since each merge has already put
// them in column order.
void statement_loop::finish(std::string& errmes) {
    auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    for (char& c : sset_) {
        // ssctl picks out one letter only, so additional and target marks must become 'y' first;
        // otherwise their components would be counted in shcomp but absent from the list.
        if (c == 'a' || c == 't') c = 'y';
    }
    const int mmlist = std::min(j5.mmlist, static_cast<int>(j5.shlst.values().size()));
    input::ssctl('y', 1, sset_, n_, first_n(jw.cvcncp.values(), n_), 0, first_n(jw.shcomp.values(), n_), "MMLIST", 0,
                 first_n(j5.shlst.values(), mmlist), j5.tshlst, errmes);
}

}  // namespace

// Takes a snapshot of the option records, so later changes to them have no effect on a. The tables
// are held by pointer and must outlive it. numucs is not set here; kyshk fills it in and also
// replaces autshk with its own.
cmchsh_args current_cmchsh_args(std::string_view caller, const input::component_tables& tables, int shkun) {
    cmchsh_args a;
    a.caller = caller;
    a.tables = &tables;
    a.cm = &input::zvcm;
    a.shkun = shkun;
    a.autohomosimtodo = input::kybas1_cmf.autohomosimtodo;
    a.autshk = startup::cmf_options.autshk;
    a.sh0xok = startup::cmf_options.sh0xok;
    a.zero_shock_ok = startup::cmf_options.solnisclosurepluszeros || startup::cmf_options.analysepolclosure;
    return a;
}

void cmchsh(const cmchsh_args& a, std::string& errmes) {
    BRANTEL_CALLINFO("CMCHSH");
    // ---- entry
    const bool automatedhomosim = a.autohomosimtodo == 'r' || a.autohomosimtodo == 'n';
    if (automatedhomosim) {
        say(std::string(nl) + " Shocks are for your automated homogeneity simulation.");
    }
    if (a.caller != "ky" && a.caller != "jw" && a.caller != "wq") {
        shock_stop(errmes, "E-Unexpected CALLER: " + std::string(a.caller), base::prog_err_id);
        return;
    }
    std::string prname;
    base::zvprn(prname);
    const bool nebru = trim_text(prname) == "NEBRU";
    // Reset before the loop, because first_statement may set it to 1 and every merge adds to it.
    memory::jwinc5.tshock = 0;
    // The choosing routine reads the option from its own record.
    input::shock_choice.sh0xok = a.sh0xok;

    shock_file_state shf;
    shf.unit = a.shkun;
    // Declared after shf, so it is destroyed first, while the file state still exists.
    shock_file_closer closer(shf);
    statement_loop loop(a, shf);
    loop.automatedhomosim = automatedhomosim;
    std::array<bool, kinds.size()> headed{};

    // ---- the Command file's statements, family by family
    while (true) {
        int cmdnum = 0;
        std::size_t k = 0;
        // Every round starts again at the first kind and takes one statement; a cmdnum of 0 sends
        // the search to the next kind. Two shock statements and one tshock give k = 0, 0, 7, and a
        // fourth round that finds nothing ends the loop.
        for (; k < kinds.size(); ++k) {
            input::cmgnck(kinds[k].keyword, cmdnum, *a.cm, errmes);
            if (closure::failed(errmes)) return;
            if (cmdnum > 0) break;
        }
        if (cmdnum == 0) break;
        const statement_kind& kind = kinds[k];
        // With this program name only the plain shock family is accepted. The test comes before
        // the heading and before any processing.
        if (nebru && kind.thistp != 's') {
            shock_stop(errmes,
                       kind.thistp == 'a'   ? "E-no ashock with nebru"
                       : kind.thistp == 't' ? "E-no tshock with nebru"
                                            : "E-no final_level/change/percent_change with NEBRU",
                       base::prog_err_id);
            return;
        }
        if (!kind.title.empty() && !headed[k]) {
            headed[k] = true;
            say(std::string(nl) + " " + std::string(kind.title) + std::string(nl) + " " +
                std::string(kind.title.size(), '-') + std::string(nl));
        }
        loop.process(cmdnum, kind.thistp, kind.thistp2, kind.ch1, false, errmes);
        if (closure::failed(errmes)) return;
    }

    // ---- the automated homogeneity statements
    if (automatedhomosim) {
        auto_homogeneity_generator generator(a.autohomosimtodo, *a.cm, memory::jwinc1);
        int cmdnum = 0;
        char thistp = ' ', thistp2 = ' ';
        // next gives false both at the end and on a failure, so errmes is tested again after the
        // loop.
        while (generator.next(cmdnum, thistp, thistp2, errmes)) {
            loop.process(cmdnum, thistp, thistp2, 'y', true, errmes);
            if (closure::failed(errmes)) return;
        }
        if (closure::failed(errmes)) return;
    }

    // ---- the end
    if (loop.first) {
        loop.no_statements(errmes);
    } else {
        loop.finish(errmes);
    }
    if (closure::failed(errmes)) return;
    say(" ");
    // Closing here, ahead of the destructor, lets a failure reach the caller through errmes.
    close_shock_file(shf, errmes);
}

}  // namespace shocks
