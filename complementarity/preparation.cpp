// The preparation of one complementarity for the state routine: decoding,
// the condensed-system and argument checks, the sizes, the pre and post
// values in the work vector, and the first-step closure and shock checks.
#include "complementarity/preparation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "data/value_copies.h"
#include "input/messages.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace complementarity {

namespace {

// The name under which stops are reported from the helpers of this unit, through prep_stop, and in
// the message about exhausted memory. kycplv reports under its own name instead.
constexpr std::string_view prep_routine = "KYCPSC";

// Rows of the complementarity table.
constexpr int prep_row_cpvcsn = 1, prep_row_cpecsn = 2, prep_row_cpvlvn = 3, prep_row_cpelvn = 4,
              prep_row_cplbcn = 5, prep_row_cpubcn = 6, prep_row_cpdmvn = 7, prep_row_cpldvn = 9,
              prep_row_cpudvn = 11;

// The result is the constant false, so a bool helper can record the message and leave in one
// return statement. condensed_number, which returns a number, ignores it and gives back 0.
bool prep_stop(std::string& errmes, std::string_view message, int kind) {
    input::detail::stop(prep_routine, errmes, message, kind);
    return false;
}

// The table entry of row `row` for complementarity kcp, checked to name an
// object 1..limit (not checked when limit is negative).
bool prep_entry(int row, std::int32_t kcp, int limit, std::int32_t& value, std::string& errmes) {
    auto& jw = memory::jwcomp;
    // The table is one flat 1-based vector with d1cpin entries per complementarity, so row 5 of
    // complementarity 3 is at 2 * d1cpin + 5. The position is kept in 64 bits until it has been
    // compared with the table size, and only then narrowed to int.
    const std::int64_t at = static_cast<std::int64_t>(kcp - 1) * memory::d1cpin + row;
    if (kcp < 1 || kcp > jw.numcp || at < 1 || at > jw.cpint.size()) {
        return prep_stop(errmes, "E-Complementarity number outside the complementarity table", base::prog_err_id);
    }
    value = jw.cpint(static_cast<int>(at));
    // With a negative limit the entry is handed back as it stands. The variable numbers are read
    // that way, and prep_status later turns a number outside the variable table into a failed
    // condensed-system check.
    if (limit >= 0 && (value < 1 || value > limit)) {
        return prep_stop(errmes, "E-Complementarity table entry outside the model tables", base::prog_err_id);
    }
    return true;
}

// The variable's status letter, blank for a number outside the table.
char prep_status(std::int32_t vcno) {
    const auto& vc = model_tables::vc;
    // A blank matches none of the letters the callers compare with, so a bad number fails their
    // test instead of reading past vcstat.
    if (vcno < 1 || vcno > vc.numvc || vcno > vc.vcstat.size()) return ' ';
    return vc.vcstat(vcno);
}

// The set number of argument i (1-based) of coefficient csno.
bool prep_argument_set(std::int32_t csno, int i, std::int32_t& set, std::string& errmes) {
    const auto& cs = model_tables::cs;
    // csstnp gives the 1-based position in csstn of the coefficient's first argument. With a
    // pointer of 7, argument 3 is at 7 + 3 - 1 = 9.
    const std::int64_t at = static_cast<std::int64_t>(cs.csstnp(csno)) + i - 1;
    if (at < 1 || at > cs.csstn.size()) {
        return prep_stop(errmes, "E-CSSTN shorter than the coefficient's arguments", base::prog_err_id);
    }
    set = cs.csstn(static_cast<int>(at));
    if (set < 1 || set > model_tables::st.numst || set > model_tables::st.ssz.size()) {
        return prep_stop(errmes, "E-Coefficient argument set outside the set table", base::prog_err_id);
    }
    return true;
}

// The number of values of coefficient csno (1 with no arguments).
bool prep_coefficient_size(std::int32_t csno, std::int32_t& size, std::string& errmes) {
    // Starting from 1 gives a coefficient without arguments its single value; sets of 10 and 20
    // elements give 200.
    std::int64_t n = 1;
    for (int i = 1; i <= model_tables::cs.csnind(csno); ++i) {
        std::int32_t set = 0;
        if (!prep_argument_set(csno, i, set, errmes)) return false;
        // A negative set size counts as empty, and one empty set makes the whole product 0.
        // Testing the limit after each factor keeps n within 32 bits before the next
        // multiplication, so the 64-bit product cannot overflow.
        n *= std::max(model_tables::st.ssz(set), 0);
        if (n > std::numeric_limits<std::int32_t>::max()) {
            return prep_stop(errmes, "E-Coefficient too large", base::prog_err_id);
        }
    }
    size = static_cast<std::int32_t>(n);
    return true;
}

// Whether x is an index 1..size of a vector.
bool prep_in(std::int64_t x, std::size_t size) { return x >= 1 && static_cast<std::size_t>(x) <= size; }

// The coefficient's current or updated values, as 8-byte reals, at the
// buffer's next free position (1-based), which then moves on.
bool prep_copy_values(std::string_view caller, std::int32_t csno, bool updated, std::int32_t size,
                      std::vector<double>& buffer, std::int32_t& next, std::int32_t& start, std::string& errmes) {
    // Coefficients are packed back to back. If next is 1 and sizes 6 and 4 are copied in turn, the
    // starts are 1 and 7 and next ends at 11. The caller must keep start, since it is the way back
    // to the values later.
    start = next;
    data::kycuvtvsd(caller, "cs", csno, updated, 0, std::span<float>(), 1, true,
                    static_cast<std::int64_t>(buffer.size()), buffer, next, 0, std::span<std::int32_t>(), 1,
                    errmes);
    if (base::failed(errmes)) return false;
    // The position moves on after a successful copy, by the size the caller computed. That size
    // must therefore be the coefficient's own, or the following coefficient would be stored at the
    // wrong place.
    next += size;
    return true;
}

// The component matching of coefficient csno against the complementarity's
// sets (the arguments of the expression coefficient): the list goes into
// ctx.cmpwk1. word is the coefficient's part in the message.
bool prep_match(const preparation_context& ctx, const prepared_complementarity& p, std::int32_t csno,
                std::string_view word, std::string& errmes) {
    const auto& cs = model_tables::cs;
    // The 15 slots agree with the limit on acdim, which prepare_complementarity tests before it
    // calls here. p.ecsn and p.esize must also be set by then.
    std::array<int, 15> argset{};
    std::array<std::string, 15> arge;
    arge.fill(std::string(12, ' '));
    for (int i = 1; i <= p.acdim; ++i) {
        std::int32_t set = 0;
        if (!prep_argument_set(p.ecsn, i, set, errmes)) return false;
        argset[static_cast<std::size_t>(i - 1)] = set;
    }
    // The coefficient is offered to the matcher as its one "variable".
    input::component_tables t = *ctx.sets;
    std::vector<int> nind{cs.csnind(csno)};
    std::vector<int> stn;
    for (int i = 1; i <= cs.csnind(csno); ++i) {
        std::int32_t set = 0;
        if (!prep_argument_set(csno, i, set, errmes)) return false;
        stn.push_back(set);
    }
    // t is a copy of the shared tables, so putting the coefficient's arguments in place of the
    // variables' lists leaves ctx.sets as it was. nind and stn are locals that live until the
    // matcher has returned.
    t.stvaav = true;
    t.ssinav = true;
    t.vcnind = nind;
    t.vcstn = stn;
    const std::vector<std::string> names{cs.csnam(csno)};
    const input::variable_names vnames{1, names, false, {}};
    int ncomp = 0;
    bool argok = false;
    bool isinc = false;
    // The matcher writes its list into ctx.cmpwk1, replacing that of the previous match. Whatever
    // needs the picks of one coefficient must be done before the next coefficient is matched.
    input::clcmpa(cs.csnam(csno), 15, p.acdim, argset, arge, t, vnames, "MMCOMP", 0,
                  std::span<int>(ctx.cmpwk1.data(), ctx.cmpwk1.size()), ncomp, argok, isinc, errmes);
    if (base::failed(errmes)) return false;
    // The loops that follow read cmpwk1(1) to cmpwk1(esize), so a list of any other length would
    // leave picks missing or unused.
    if (ncomp != p.esize) return prep_stop(errmes, "E-NCOMP/ESIZE problem", base::prog_err_id);
    if (!argok) return prep_stop(errmes, "E-ARGOK problem", base::prog_err_id);
    // A different element order is something the user can cure in the model, so the message is
    // explained at length and the stop has the user error kind, unlike the two stops above.
    if (!isinc) {
        const std::string name = input::detail::trimmed(p.cpname);
        const std::string n = std::to_string(p.acdim);
        const std::string q = "\"";
        const std::string x(word);
        base::say("\\\\n %% Complementarity " + q + name + q + ".\\\\n " +
                  " The Complementarity statement ranges over " + n + " sets.\\\\n  The Complementarity " + x +
                  " " + q + input::detail::trimmed(cs.csnam(csno)) + q + " has " + n + " arguments.");
        base::say(" For at least one of these " + n +
                  " sets, the elements are not\\\\n  in the same order as the elements of the\\\\n  "
                  "corresponding argument of the Complementarity " +
                  x + ".\\\\n " + "Unfortunately, this is not allowed.");
        base::manreftt("diz2.4.14", "[See section 4.14 of REV-2.]", errmes);
        base::say(" [However, it should be easy for you to change the order\\\\n  of the elements in the relevant "
                  "subset.]");
        return prep_stop(errmes, "E-Element order problem for a Complementarity", base::user_err_id);
    }
    return true;
}

// One section of esize values at the next free position of the work vector.
std::int32_t prep_open_section(prepared_complementarity& p, cp_section s) {
    // The stored start is 1-based while the returned offset is 0-based: with 12 values in use, the
    // start is 13 and the result 12. tprcmx is not moved here; the caller advances it once the
    // section is filled.
    p.section_start[static_cast<std::size_t>(s)] = p.tprcmx + 1;
    return p.tprcmx;
}

// Values buffer(start - 1 + cmpwk1(k)) (picked) or buffer(start - 1 + k)
// for k = 1..esize into a new section s.
bool prep_fill(prepared_complementarity& p, cp_section s, const std::vector<double>& buffer, std::int32_t start,
               bool picked, std::span<const std::int32_t> cmpwk1, std::int32_t size, std::string& errmes) {
    // When picked is true, cmpwk1 must hold the match of the very coefficient whose values are in
    // the buffer.
    const std::int32_t at = prep_open_section(p, s);
    for (std::int32_t k = 1; k <= p.esize; ++k) {
        const std::int64_t c = picked ? cmpwk1[static_cast<std::size_t>(k - 1)] : k;
        // c is tested against the coefficient's own size as well as the buffer's. The buffer holds
        // several coefficients in a row, so a pick that is too large could otherwise land quietly
        // in the values of the next one.
        if (c < 1 || c > size || !prep_in(start - 1 + c, buffer.size()) ||
            !prep_in(at + k, p.rcmemx.size())) {
            return prep_stop(errmes, "E-DRCMX too small", base::prog_err_id);
        }
        // Both positions are turned from 1-based to 0-based here. With start 7 and c = 3 the value
        // is the ninth of the buffer, index 7 - 2 + 3 = 8.
        p.rcmemx[static_cast<std::size_t>(at + k - 1)] = buffer[static_cast<std::size_t>(start - 2 + c)];
    }
    p.tprcmx += p.esize;
    return true;
}

// The pre-simulation levels of the variable whose levels coefficient is csno
// into a new section s.
bool prep_levels(prepared_complementarity& p, cp_section s, std::int32_t csno, bool cmpres,
                 std::span<const float> prelev, std::span<const std::int32_t> cmpwk1, std::string& errmes) {
    const std::int32_t at = prep_open_section(p, s);
    // The values come from the prelev vector, not from a copied coefficient buffer. at is the
    // number of entries already in use, which is the offset kycplv expects.
    kycplv(csno, cmpres, p.esize, prelev, p.rcmemx, at, cmpwk1, errmes);
    if (base::failed(errmes)) return false;
    p.tprcmx += p.esize;
    return true;
}

// The first-step checks of the closure and shocks against the complementarity.
bool prep_first_step_checks(const preparation_context& ctx, const prepared_complementarity& p,
                            std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    const std::string name = input::detail::trimmed(p.cpname);
    // Takes a 1-based column and reports one that lies outside the flags, so that a false result
    // already has its message in errmes.
    const auto column_flag = [&](std::span<const char> flags, std::int64_t col, char& flag) {
        if (!prep_in(col, flags.size())) return prep_stop(errmes, "E-Column outside the column flags", base::prog_err_id);
        flag = flags[static_cast<std::size_t>(col - 1)];
        return true;
    };
    // The number of columns that come before the variable's own. Component c is then column before
    // + c: with 20 columns before, component 3 is column 23. The -1 marks a number outside the
    // table.
    const auto before = [&](std::int32_t cvn) -> std::int64_t {
        return prep_in(cvn, static_cast<std::size_t>(j1.colbfc.size())) ? j1.colbfc(cvn) : -1;
    };
    if (before(p.cpvcvn) < 0 || before(p.cpecvn) < 0 || before(p.cpdcvn) < 0) {
        return prep_stop(errmes, "E-Condensed variable outside the condensed tables", base::prog_err_id);
    }
    // The components of the complementarity among a variable's columns
    // (picked through cmpwk1, or the first esize) whose flag is (or, with
    // equal false, is not) `letter`; -1 when a column is out of range.
    const auto count = [&](std::span<const char> flags, std::int32_t cvn, bool picked, char letter, bool equal) {
        // For the flags n, n and one other letter, counting with 'n' and equal false gives 1, the
        // component that is not 'n'. A -1 from here means that a stop has already been recorded,
        // so callers simply leave.
        int m = 0;
        char f = ' ';
        for (std::int32_t k = 1; k <= p.esize; ++k) {
            const std::int64_t c = picked ? ctx.cmpwk1[static_cast<std::size_t>(k - 1)] : k;
            if (!column_flag(flags, before(cvn) + c, f)) return -1;
            if ((f == letter) == equal) ++m;
        }
        return m;
    };
    // The picks used here must be those of the complementarity variable, so its match has to be
    // the last one made before these checks. The expression and dummy variables are counted over
    // their first esize columns and need no picks.
    const int mx = count(ctx.xnenv, p.cpvcvn, true, 'n', false);
    if (mx < 0) return false;
    const int me = count(ctx.xnenv, p.cpecvn, false, 'n', false);
    if (me < 0) return false;
    const int md = count(ctx.shenv, p.cpdcvn, false, 'y', true);
    if (md < 0) return false;
    if (mx > 0) {
        base::zv_to_out_2("t", 0,
                          "\\\\n %% Complementarity " + name + ". All components of the\\\\n  variable " +
                              input::detail::trimmed(j1.cvcnam(p.cpvcvn)) +
                              " relevant to this complementarity must be endogenous.\\\\n However, ",
                          std::to_string(mx) + " such components are exogenous.");
    }
    if (me > 0) {
        base::zv_to_out_2("t", 0,
                          "\\\\n %% Complementarity " + name +
                              ". All components of the\\\\n  complementarity expression variable " +
                              input::detail::trimmed(j1.cvcnam(p.cpecvn)) + " must be endogenous.\\\\n However, ",
                          std::to_string(me) + " components are exogenous.");
    }
    if (md > 0) {
        base::zv_to_out_2("t", 0,
                          "\\\\n %% Complementarity " + name +
                              ". No components of the\\\\n  complementarity dummy variable " +
                              input::detail::trimmed(j1.cvcnam(p.cpdcvn)) + " can be shocked.\\\\n However, ",
                          std::to_string(md) + " components are shocked.");
    }
    // All three counts are reported before the stop, so one run shows every kind of closure or
    // shock problem found for this complementarity.
    const bool bad = mx > 0 || me > 0 || md > 0;
    if (bad) return prep_stop(errmes, "E-Problem with closure/shocks and complementarities", base::user_err_id);
    return true;
}

// The bound of one side: its type letter, text and table row.
struct prep_bound {
    // Type 's' means the bound is a number written in the text; type 'a' means it is a coefficient
    // whose number is in the given table row. The other letters are refused when the bound is
    // decoded.
    char type = ' ';
    std::string_view text;
    int row = 0;
    std::string_view convert_error, type_error;
    // These references point at the fields of the complementarity being prepared, so decoding one
    // side writes its results straight into that side's fields, and the same code serves lower and
    // upper bounds.
    float& scalar;
    std::int32_t& csn;
    bool& levels;
    std::int32_t& cvn;
};

// Fills the scalar for a number, or the coefficient number for an array. If that coefficient holds
// a variable's levels, it also sets the levels flag and the condensed number, on which the later
// checks and the choice of pre values depend.
bool prep_decode_bound(const prepared_complementarity& p, const prep_bound& b, std::string& errmes) {
    if (b.type == 's') {
        bool isok = false;
        float v = 0.0F;
        base::zvchtr(b.text, isok, v, errmes);
        if (!isok) return prep_stop(errmes, b.convert_error, base::prog_err_id);
        b.scalar = v;
    } else if (b.type == 'a') {
        if (!prep_entry(b.row, p.kcp, model_tables::cs.numcs, b.csn, errmes)) return false;
        // A positive csdif is the number of the variable whose levels the coefficient holds. At
        // zero or below, the bound keeps its levels flag unset and is handled as one that does not
        // move.
        const std::int32_t dif = model_tables::cs.csdif(b.csn);
        if (dif > 0) {
            b.levels = true;
            b.cvn = condensed_number(dif, errmes);
            if (base::failed(errmes)) return false;
        }
    } else {
        return prep_stop(errmes, std::string(b.type_error) + b.type, base::prog_err_id);
    }
    return true;
}

}  // namespace

// Surrounding blanks are ignored but the spelling must match exactly. For an unknown word the
// result is false and action keeps its former value.
bool cp_action_from(std::string_view word, cp_action& action) {
    const std::string w = input::detail::trimmed(word);
    if (w == "acc") action = cp_action::acc;
    else if (w == "end-step") action = cp_action::end_step;
    else if (w == "end-subint") action = cp_action::end_subint;
    else if (w == "end") action = cp_action::end;
    else if (w == "rep-states") action = cp_action::rep_states;
    else return false;
    return true;
}

// Gives a view into rcmemx, not a copy, so it becomes invalid when that vector is reassigned. A
// start of 13 with esize 6 covers indexes 12 to 17; the view is cut short at the end of the
// vector, and is empty if the start lies beyond it.
std::span<const double> prepared_complementarity::section(cp_section s) const {
    const std::size_t at = static_cast<std::size_t>(section_start[static_cast<std::size_t>(s)] - 1);
    const std::size_t n = static_cast<std::size_t>(std::max(esize, 0));
    if (at >= rcmemx.size()) return {};
    return std::span<const double>(rcmemx).subspan(at, std::min(n, rcmemx.size() - at));
}

// Counts the variables with status 'c' up to and including vcno. For the statuses c, o, c variable
// 3 has number 2. The count is the variable's own condensed number when its status is 'c'. On a
// bad vcno the result is 0 with errmes set.
std::int32_t condensed_number(std::int32_t vcno, std::string& errmes) {
    const auto& vc = model_tables::vc;
    if (vcno < 1 || vcno > vc.numvc || vcno > vc.vcstat.size()) {
        prep_stop(errmes, "E-Variable outside the variable table", base::prog_err_id);
        return 0;
    }
    std::int32_t n = 0;
    for (std::int32_t v = 1; v <= vcno; ++v) {
        if (vc.vcstat(v) == 'c') ++n;
    }
    return n;
}

// Finds where the levels of one variable begin in levar by adding up the component counts of the
// levels variables before it, then copies ncomp of them to rcmemx after its first rcmxsk entries.
// With cmpres the components are picked through cmpwk1, otherwise the first ncomp are taken in
// order.
void kycplv(std::int32_t csno, bool cmpres, std::int32_t ncomp, std::span<const float> levar,
            std::span<double> rcmemx, std::int32_t rcmxsk, std::span<const std::int32_t> cmpwk1,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYCPLV");
    const auto& cs = model_tables::cs;
    const auto& vc = model_tables::vc;
    const auto stop = [&](std::string_view message) { input::detail::stop("KYCPLV", errmes, message, base::prog_err_id); };
    if (csno < 1 || csno > cs.csdif.size() || cs.csdif(csno) <= 0) {
        stop("E-Unexpected CSDIF");
        return;
    }
    // The room for all values is tested once, before anything is written, so the copying loop
    // needs no test of its target.
    if (static_cast<std::int64_t>(ncomp) + rcmxsk > static_cast<std::int64_t>(rcmemx.size()) || rcmxsk < 0) {
        stop("E-DRCMX too small");
        return;
    }
    std::int64_t sklval = 0;
    bool found = false;
    // The loop reads four tables at the same variable number, so it stops at the shortest of them.
    const int numvc = std::min({vc.numvc, vc.vcstat.size(), vc.vclev.size(), vc.ncp.size()});
    for (int v = 1; v <= numvc; ++v) {
        // levar has room just for variables of status 'c' or 'b' that have a levels coefficient.
        // The others must be passed over without adding to sklval, or every later position would
        // be shifted.
        if ((vc.vcstat(v) == 'c' || vc.vcstat(v) == 'b') && vc.vclev(v) != 0) {
            if (vc.vclev(v) == csno) {
                found = true;
                break;
            }
            sklval += vc.ncp(v);
        }
    }
    if (!found) {
        stop("E-VCSN not found in VCLEV");
        return;
    }
    for (std::int32_t k = 1; k <= ncomp; ++k) {
        std::int64_t c = k;
        if (cmpres) {
            if (static_cast<std::size_t>(k) > cmpwk1.size()) {
                stop("E-MMCOMP too small");
                return;
            }
            c = cmpwk1[static_cast<std::size_t>(k - 1)];
        }
        // If 10 and 4 components come before, component 3 is the value at 14 + 3 = 17, index 16.
        // The separate test of c matters because a pick of 0 would otherwise give position 14, the
        // last value of the preceding variable.
        if (!prep_in(sklval + c, levar.size()) || c < 1) {
            stop("E-MMLVAL too small");
            return;
        }
        rcmemx[static_cast<std::size_t>(rcmxsk + k - 1)] = static_cast<double>(levar[static_cast<std::size_t>(sklval + c - 1)]);
    }
}

// Works in a fixed order: decode the bounds, check the variables, size everything, allocate, copy
// coefficient values into buffers, then gather the matching components into sections of p.rcmemx.
// False means that errmes holds the reason and p is only partly filled. ctx.cmpwk1 is overwritten
// on the way.
bool prepare_complementarity(const preparation_context& ctx, std::int32_t kcp, prepared_complementarity& p,
                             std::string& errmes) {
    const auto& jw = memory::jwcomp;
    const auto& cs = model_tables::cs;
    const auto& st = model_tables::st;
    // Starting from a fresh object keeps bounds, flags and section positions of a previously
    // prepared complementarity from being taken for this one's.
    p = prepared_complementarity{};
    p.kcp = kcp;

    // 1 the letters and the name
    if (kcp < 1 || kcp > jw.numcp || kcp > jw.cpchar.size()) {
        return prep_stop(errmes, "E-Complementarity number outside the complementarity table", base::prog_err_id);
    }
    // Padding to the full record length lets the fields be cut by position: three letters at 0 to
    // 2, the name at 3 to 22, the lower bound text at 23 to 42 and the upper at 43 to 62.
    const std::string chars = input::detail::pad(jw.cpchar(kcp), memory::l1cpch);
    p.cptp = chars[0];
    p.cplbtp = chars[1];
    p.cpubtp = chars[2];
    p.cpname = chars.substr(3, 20);
    // 'B' has both bounds, 'L' only a lower and 'U' only an upper one.
    const bool haslb = p.cptp == 'B' || p.cptp == 'L';
    const bool hasub = p.cptp == 'B' || p.cptp == 'U';
    const cp_action a = ctx.action;
    // These three actions judge a longer stretch than one step, so their pre values come from
    // ctx.prelev rather than from the current coefficient values.
    const bool overall = a == cp_action::acc || a == cp_action::end_subint || a == cp_action::end;

    // 2
    if (overall) base::say(" [Processing complementarity " + input::detail::trimmed(p.cpname) + ".]");

    // 3, 4 the bounds
    if (haslb && !prep_decode_bound(p, {p.cplbtp, std::string_view(chars).substr(23, 20), prep_row_cplbcn,
                                        "E-Error converting LB to real", "E-Unexpected CPLBT0 ", p.cplbr0, p.lcsn,
                                        p.lblevv, p.lbcvn},
                                    errmes)) {
        return false;
    }
    if (hasub && !prep_decode_bound(p, {p.cpubtp, std::string_view(chars).substr(43, 20), prep_row_cpubcn,
                                        "E-Error converting UB to real", "E-Unexpected CPUBT0 ", p.cpubr0, p.ucsn,
                                        p.ublevv, p.ubcvn},
                                    errmes)) {
        return false;
    }

    // 5 the condensed-system check
    // (A variable number outside the table has no status: it fails the check.)
    constexpr int any = -1;
    std::int32_t vlvn = 0, elvn = 0, dmvn = 0, ldvn = 0, udvn = 0;
    if (!prep_entry(prep_row_cpvlvn, kcp, any, vlvn, errmes) || !prep_entry(prep_row_cpelvn, kcp, any, elvn, errmes) ||
        !prep_entry(prep_row_cpdmvn, kcp, any, dmvn, errmes)) {
        return false;
    }
    bool incondensed = prep_status(vlvn) == 'c' && prep_status(elvn) == 'c' && prep_status(dmvn) == 'c';
    // This needs lblevv and lcsn, so the bounds must be decoded first. The variable whose levels
    // form the bound may have status 'b' as well as 'c', but the variable named in the extra table
    // row must be 'c'.
    if (p.lblevv) {
        if (!prep_entry(prep_row_cpldvn, kcp, any, ldvn, errmes)) return false;
        const char s = prep_status(cs.csdif(p.lcsn));
        incondensed = incondensed && (s == 'c' || s == 'b') && prep_status(ldvn) == 'c';
    }
    if (p.ublevv) {
        if (!prep_entry(prep_row_cpudvn, kcp, any, udvn, errmes)) return false;
        const char s = prep_status(cs.csdif(p.ucsn));
        incondensed = incondensed && (s == 'c' || s == 'b') && prep_status(udvn) == 'c';
    }
    if (!incondensed) {
        base::say("\\\\n A variable associated with a complementarity is \\\\n    not in the condensed system.");
        return prep_stop(errmes, "E-Var assoc with complementarity not in condensed", base::prog_err_id);
    }

    // 6 the levels coefficients
    if (!prep_entry(prep_row_cpvcsn, kcp, cs.numcs, p.vcsn, errmes) ||
        !prep_entry(prep_row_cpecsn, kcp, cs.numcs, p.ecsn, errmes)) {
        return false;
    }
    p.acdim = cs.csnind(p.vcsn);
    // acdim is taken from the variable and then used to walk the expression's arguments too, so
    // the two must have equally many.
    if (cs.csnind(p.ecsn) != p.acdim) return prep_stop(errmes, "E-ADCIM problem", base::prog_err_id);
    if (p.acdim < 0 || p.acdim > 15) return prep_stop(errmes, "E-ADCIM problem", base::prog_err_id);

    // 7 the sizes
    if (!prep_coefficient_size(p.vcsn, p.vsize, errmes)) return false;
    p.esizes.fill(1);
    p.edims.fill(1);
    std::int64_t esize = 1, prodedims = 1;
    for (int i = 1; i <= p.acdim; ++i) {
        std::int32_t set = 0;
        if (!prep_argument_set(p.ecsn, i, set, errmes)) return false;
        const std::int32_t n = std::max(st.ssz(set), 0);
        p.esizes[static_cast<std::size_t>(i - 1)] = n;
        // An empty set counts as 0 in esizes but as 1 in edims. Sets of 3, 0 and 4 elements give
        // esize 0 and prodedims 12, so the arrays sized by prodedims keep at least one cell.
        p.edims[static_cast<std::size_t>(i - 1)] = n > 0 ? n : 1;
        esize *= n;
        prodedims *= p.edims[static_cast<std::size_t>(i - 1)];
        // Leaving the loop here keeps the 64-bit product from growing further; the conversion
        // below then meets the oversized value, and its failure is tested at once.
        if (prodedims > std::numeric_limits<std::int32_t>::max()) break;
    }
    base::zvi8toi4(prodedims, p.prodedims, errmes);
    if (base::failed(errmes)) return false;
    // esize is either 0 or equal to prodedims, which has just passed the conversion, so this cast
    // loses nothing.
    p.esize = static_cast<std::int32_t>(esize);

    // 8 the condensed numbers
    p.cpvcvn = condensed_number(vlvn, errmes);
    p.cpecvn = condensed_number(elvn, errmes);
    p.cpdcvn = condensed_number(dmvn, errmes);
    if (p.lblevv) p.ldcvn = condensed_number(ldvn, errmes);
    if (p.ublevv) p.udcvn = condensed_number(udvn, errmes);
    if (base::failed(errmes)) return false;
    const auto& j1 = memory::jwinc1;
    // The smallest of the table lengths, so that a condensed number accepted below can be used as
    // an index in each of these tables.
    const int ncvc = std::min({j1.numcvc, j1.cvcncp.size(), j1.colbfc.size(), j1.cvctp.size(), j1.cvcnam.size()});
    for (const std::int32_t cvn : {p.cpvcvn, p.cpecvn, p.cpdcvn}) {
        if (cvn < 1 || cvn > ncvc) {
            return prep_stop(errmes, "E-Condensed variable outside the condensed tables", base::prog_err_id);
        }
    }
    // Zero is accepted for these four, because a bound that is absent, a plain number or a
    // coefficient without levels has no condensed variable.
    for (const std::int32_t cvn : {p.ldcvn, p.udcvn, p.lbcvn, p.ubcvn}) {
        if (cvn < 0 || cvn > ncvc) {
            return prep_stop(errmes, "E-Condensed variable outside the condensed tables", base::prog_err_id);
        }
    }

    // 9
    const bool lbarr = haslb && p.cplbtp == 'a';
    const bool ubarr = hasub && p.cpubtp == 'a';
    if (lbarr && !prep_coefficient_size(p.lcsn, p.lsize, errmes)) return false;
    if (ubarr && !prep_coefficient_size(p.ucsn, p.usize, errmes)) return false;

    // 10 the work vector, the CPINFO array and the value buffers
    std::vector<double> current, updated;
    // Each buffer has room for the variable, the expression and both array bounds one after
    // another, the order in which they are copied below.
    const std::size_t nbuf = static_cast<std::size_t>(p.vsize) + static_cast<std::size_t>(p.esize) +
                             static_cast<std::size_t>(p.lsize) + static_cast<std::size_t>(p.usize);
    try {
        // At most eight sections are filled below: pre and post for the variable, the expression
        // and each of two bounds. Since esize does not exceed prodedims they fit; with 12 cells
        // the vector has 96 entries.
        p.rcmemx.assign(static_cast<std::size_t>(8) * static_cast<std::size_t>(p.prodedims), 0.0);
        const std::size_t m = p.cptp == 'B' ? 10 : 8;
        // The full array, 10 or 8 values per cell, is set up just for "end". The other actions get
        // a single placeholder element.
        p.starr.assign(a == cp_action::end ? m * static_cast<std::size_t>(p.prodedims) : 1, 0.0F);
        current.assign(std::max<std::size_t>(nbuf, 1), 0.0);
        updated.assign(std::max<std::size_t>(nbuf, 1), 0.0);
    } catch (const std::bad_alloc&) {
        // The sizes are worked out again in 64 bits to tell the user how much was asked for. The
        // factor 2 stands for the two value buffers.
        const std::int64_t cells = p.prodedims;
        const std::int64_t states = a == cp_action::end ? (p.cptp == 'B' ? 10 : 8) * cells : 1;
        const auto values = static_cast<std::int64_t>(std::max<std::size_t>(nbuf, 1));
        base::memory_ran_out(prep_routine, "the work arrays of the complementarity",
                             base::bytes_sum({base::bytes_of<double>(8 * cells), base::bytes_of<float>(states),
                                              2 * base::bytes_of<double>(values)}));
    }

    // 11 the coefficients' values
    const bool want_current = a == cp_action::end_step || a == cp_action::rep_states;
    // "end-step" needs both kinds of values, "rep-states" just the current ones, and the other
    // three actions the updated ones, as their pre values come from prelev.
    const bool want_updated = a != cp_action::rep_states;
    // The two buffers have separate positions because a coefficient may be copied to one and not
    // the other. At "acc" a lower bound starts at 1 in current but, if it holds levels, at vsize +
    // esize + 1 in updated.
    std::int32_t rcmemp = 1, ucmemp = 1;
    std::int32_t vc_cur = 1, ec_cur = 1, lc_cur = 1, uc_cur = 1, vc_upd = 1, ec_upd = 1, lc_upd = 1, uc_upd = 1;
    if (want_current && !prep_copy_values(ctx.caller, p.vcsn, false, p.vsize, current, rcmemp, vc_cur, errmes)) return false;
    if (want_updated && !prep_copy_values(ctx.caller, p.vcsn, true, p.vsize, updated, ucmemp, vc_upd, errmes)) return false;
    if (want_current && !prep_copy_values(ctx.caller, p.ecsn, false, p.esize, current, rcmemp, ec_cur, errmes)) return false;
    if (want_updated && !prep_copy_values(ctx.caller, p.ecsn, true, p.esize, updated, ucmemp, ec_upd, errmes)) return false;
    // A bound that holds no variable's levels does not move: its updated
    // values are never read, and a coefficient that is not updated has none.
    if (lbarr) {
        // Copied whatever the action is, since a bound that does not move is filled from its
        // current values even when the variable and expression take theirs from elsewhere.
        if (!prep_copy_values(ctx.caller, p.lcsn, false, p.lsize, current, rcmemp, lc_cur, errmes)) return false;
        if (want_updated && p.lblevv &&
            !prep_copy_values(ctx.caller, p.lcsn, true, p.lsize, updated, ucmemp, lc_upd, errmes)) {
            return false;
        }
    }
    if (ubarr) {
        if (!prep_copy_values(ctx.caller, p.ucsn, false, p.usize, current, rcmemp, uc_cur, errmes)) return false;
        if (want_updated && p.ublevv &&
            !prep_copy_values(ctx.caller, p.ucsn, true, p.usize, updated, ucmemp, uc_upd, errmes)) {
            return false;
        }
    }

    // A view of the shared list, not a copy, so after each call of prep_match it shows the picks
    // of the coefficient just matched.
    const std::span<const std::int32_t> picks(ctx.cmpwk1.data(), ctx.cmpwk1.size());
    // 12, 13 the array bounds
    const auto fill_bound = [&](std::int32_t csn, std::string_view word, std::string_view csdif_error, bool levels,
                                std::int32_t size, std::int32_t cur, std::int32_t upd, cp_section pre,
                                cp_section post) {
        // The match has to come first, because the fills below read the picks it leaves.
        if (!prep_match(ctx, p, csn, word, errmes)) return false;
        if (cs.csdif(csn) < 0) return prep_stop(errmes, csdif_error, base::prog_err_id);
        if (!levels) {
            // One section serves as both pre and post: the bound does not move.
            if (!prep_fill(p, pre, current, cur, true, picks, size, errmes)) return false;
            p.section_start[static_cast<std::size_t>(post)] = p.section_start[static_cast<std::size_t>(pre)];
            return true;
        }
        // A moving bound takes its pre values from the same source as the variable and the
        // expression, so that all of them describe the same moment.
        if (overall) {
            if (!prep_levels(p, pre, csn, true, ctx.prelev, picks, errmes)) return false;
        } else if (!prep_fill(p, pre, current, cur, true, picks, size, errmes)) {
            return false;
        }
        // "rep-states" has no updated values, so no post section is opened and the pre section is
        // all there is.
        return !want_updated || prep_fill(p, post, updated, upd, true, picks, size, errmes);
    };
    if (lbarr && !fill_bound(p.lcsn, "Lower Bound", "E-Unexpected CSDIF for lower bound", p.lblevv, p.lsize, lc_cur,
                             lc_upd, sec_lb_pre, sec_lb_post)) {
        return false;
    }
    if (ubarr && !fill_bound(p.ucsn, "Upper Bound", "E-Unexpected CSDIF for upper bound", p.ublevv, p.usize, uc_cur,
                             uc_upd, sec_ub_pre, sec_ub_post)) {
        return false;
    }

    // 14 the variable and the expression
    if (!prep_match(ctx, p, p.vcsn, "Variable", errmes)) return false;
    // The match of the variable comes after those of the bounds on purpose: its picks stay in
    // cmpwk1 for the fills here and for the first-step checks at the end.
    if (overall) {
        if (!prep_levels(p, sec_var_pre, p.vcsn, true, ctx.prelev, picks, errmes)) return false;
    } else if (!prep_fill(p, sec_var_pre, current, vc_cur, true, picks, p.vsize, errmes)) {
        return false;
    }
    if (want_updated && !prep_fill(p, sec_var_post, updated, vc_upd, true, picks, p.vsize, errmes)) return false;
    // The expression's own arguments define the order of the components, so its values are taken
    // straight through, component k from position k, without picks.
    if (overall) {
        if (!prep_levels(p, sec_exp_pre, p.ecsn, false, ctx.prelev, picks, errmes)) return false;
    } else if (!prep_fill(p, sec_exp_pre, current, ec_cur, false, picks, p.esize, errmes)) {
        return false;
    }
    if (want_updated && !prep_fill(p, sec_exp_post, updated, ec_upd, false, picks, p.esize, errmes)) return false;

    // 16 the closure and shocks at the first step
    if (a == cp_action::end_step && ctx.kstep == 1 && !prep_first_step_checks(ctx, p, errmes)) return false;
    return true;
}

}  // namespace complementarity
