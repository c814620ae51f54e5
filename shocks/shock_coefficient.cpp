// Shock values from a coefficient: the refusals, the coefficient and its
// argument list, the match of its argument sets with the variable's, and the
// copy of its current values into the scratch area of the shock array.

#include "shocks/shock_coefficient.h"

#include <array>
#include <cstdint>
#include <vector>

#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "data/value_writes.h"
#include "input/component_statements.h"
#include "input/statement_queries.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/subset_relation.h"
#include "shocks/shock_support.h"

namespace shocks {
namespace {

using statement_text::mmarg;
using statement_text::nl;
using statement_text::quoted;
using statement_text::say;
using statement_text::trim_text;

// A name in its full field width, trailing blanks kept.
std::string field(std::string_view text, std::size_t width) { return base::pad_to(base::trim_right(text), width); }

// Reads a one-based table: k must be at least 1, since k = 0 would turn into a huge index. The
// loop over the variable's sets tests s > 0 first for this reason.
int entry(std::span<const int> a, int k) { return a[static_cast<std::size_t>(k - 1)]; }

}  // namespace

void coefficient_refusals(const shock_statement& st, const value_source& src, std::string& errmes) {
    if (src.caller == "wq") {
        show_statement(*src.cm, st.cmdnum, st.valpos, errmes);
        if (closure::failed(errmes)) return;
        say("    Sorry, shocks from Coefficient not allowed with NEBRU.");
        shock_stop(errmes, "E-Shock from coeff not allowed with NEBRU", base::user_err_id);
        return;
    }
    // Lets through a statement whose which is 'a' and one with an argument list. What remains gave
    // component numbers, which offer no argument sets to compare with those of the coefficient.
    if (st.which != 'a' && !st.isarg) {
        show_statement(*src.cm, st.cmdnum, st.valpos, errmes);
        if (closure::failed(errmes)) return;
        say("    Sorry, compoment numbers after the variable are not" + std::string(nl) +
            "      allowed when taking shocks from a coefficient.");
        shock_stop(errmes, "E-Var comp numbers not allowed with shock from coeff", base::user_err_id);
        return;
    }
    if (base::kydebg.on(222)) {
        shock_stop(errmes, "E-Do not allow HaveKeyWordCoefficient to be true", base::prog_err_id);
    }
}

// Works in stages that each return on failure: the name, its arguments, the match of sets, the
// number of values, the copy and the closing ";". argsetno and argeltno carry the chosen arguments
// from one stage to the next. The shock array is written only after the tests on the coefficient
// have passed, and the values land where merge_shocks later reads them.
void coefficient_values(shock_statement& st, const value_source& src, std::string& errmes) {
    const input::zvcm_module& cm = *src.cm;
    const input::component_tables& t = *src.tables;
    auto& cs = model_tables::cs;

    // ---- find the coefficient
    std::string cw;
    int nextp = 0;
    input::cmgnwc(cw, st.cmdnum, st.startp, nextp, 0, cm, errmes);
    if (closure::failed(errmes)) return;
    cw = trim_text(cw);
    // nextp is taken to stand just after the word, so going back by its length gives its first
    // character: a 4-character word with nextp 24 starts at 20. The messages and the argument read
    // use this position.
    const int cpos = nextp - static_cast<int>(cw.size());
    const std::size_t paren = cw.find('(');
    const bool haslist = paren != std::string::npos;
    const std::string cname = haslist ? cw.substr(0, std::min<std::size_t>(paren, 100)) : cw;

    bool found = false;
    int csno = 0;
    base::gicfd(cname, cs.numcs, cs.csnam.values(), 1, cs.numcs, found, csno, errmes);
    if (closure::failed(errmes)) return;
    const auto refuse = [&](const std::string& text, std::string_view stoptext) {
        show_statement(cm, st.cmdnum, cpos, errmes);
        if (closure::failed(errmes)) return;
        say(text);
        shock_stop(errmes, stoptext, base::user_err_id);
    };
    if (!found) {
        refuse("    Sorry, " + quoted(cname) + " is not a Coefficient.", "E-Not a coeff");
        return;
    }
    if (cs.cspostsim(csno) != 'n') {
        refuse("    Sorry, post-simulation Coefficients cannot be used here.", "E-Postsim coefficients not allowed");
        return;
    }
    if (csno > src.numucs) {
        refuse("    Sorry, system-initiated Coefficients cannot be used here.",
               "E-System-initiated coefficients not allowed");
        return;
    }
    const std::string csname = trim_text(cs.csnam(csno));
    const int nind = cs.csnind(csno);
    std::vector<int> coeffsetno(static_cast<std::size_t>(nind));
    for (int k = 0; k < nind; ++k) {
        // csstnp(csno) is the place of the coefficient's first set in the shared list csstn: with
        // csstnp 7 and two arguments, entries 7 and 8 are read.
        coeffsetno[static_cast<std::size_t>(k)] = cs.csstn(cs.csstnp(csno) + k);
    }

    // ---- the coefficient's arguments
    data::argument_selection argsetno{};
    data::argument_selection argeltno{};
    // The starting point is the whole coefficient: each argument runs over its declared set, and
    // argeltno 0 means no fixed element. An argument list then overrides single arguments: a
    // written set replaces the entry in argsetno, and an element puts its position in argeltno.
    for (int k = 0; k < nind; ++k) argsetno[static_cast<std::size_t>(k)] = coeffsetno[static_cast<std::size_t>(k)];
    if (haslist) {
        if (!t.ssinav) {
            refuse("Cannot process '" + cw + "'." + std::string(nl) +
                       " Set,subset and/or variable argument info is not available.",
                   "E-Set or variable info for coefficient not available");
            return;
        }
        std::array<int, mmarg> arg{};
        std::array<std::string, mmarg> arge{};
        input::clas_result args{0, arg, arge};
        input::cmgas(st.cmdnum, cpos, nextp, t, true, mmarg, args, cm, errmes);
        if (closure::failed(errmes)) return;
        // Equal counts make the loops below valid: they run to nind over coeffsetno as well as
        // over arg and arge, which have mmarg places.
        if (args.narg != nind) {
            show_statement(cm, st.cmdnum, cpos, errmes);
            if (closure::failed(errmes)) return;
            base::zv_to_out_n("t", 0,
                              "   Coefficient " + quoted(csname) + " should have " + std::to_string(nind) +
                                  " arguments," + std::string(nl) + "    but it has ",
                              std::to_string(args.narg), " arguments in the above statement.");
            shock_stop(errmes, "E-Wrong number of arguments for coeff", base::user_err_id);
            return;
        }
        // Every set argument must be a subset of the declared set, before any
        // element is looked at.
        for (int k = 1; k <= nind; ++k) {
            const int written = arg[static_cast<std::size_t>(k - 1)];
            const int declared = coeffsetno[static_cast<std::size_t>(k - 1)];
            // A value of 0 or less marks an argument that is no set and is left for the element
            // loop. The declared set itself is already in argsetno.
            if (written <= 0 || written == declared) continue;
            bool answer = false;
            int level = 0;
            std::array<int, 60> ssdecn{};
            model_tables::fhsmis(written, declared, true, t.numss, t.ssltsn, t.ssbgsn, answer, level, "MMSSDC", 0,
                                 ssdecn, errmes);
            if (closure::failed(errmes)) return;
            if (!answer) {
                refuse("  Sorry, argument number " + std::to_string(k) + ", " +
                           quoted(t.stnam[static_cast<std::size_t>(written - 1)]) + ", of " + quoted(csname) +
                           " is not a subset" + std::string(nl) + "    of the expected set " +
                           quoted(t.stnam[static_cast<std::size_t>(declared - 1)]) + ".",
                       "E-Not a subset");
                return;
            }
            argsetno[static_cast<std::size_t>(k - 1)] = written;
        }
        for (int k = 1; k <= nind; ++k) {
            const std::string& elt = arge[static_cast<std::size_t>(k - 1)];
            if (arg[static_cast<std::size_t>(k - 1)] > 0 || base::trim_right(elt).empty()) continue;
            const int declared = coeffsetno[static_cast<std::size_t>(k - 1)];
            const int first = entry(t.elad, declared);
            const int size = entry(t.ssz, declared);
            bool efound = false;
            int epos = 0;
            // The search is limited to the entries of stel that belong to the declared set, since
            // the same element name can stand in another set.
            base::gicfd(base::trim_right(elt), static_cast<int>(t.stel.size()), t.stel, first, size, efound, epos,
                        errmes);
            if (closure::failed(errmes)) return;
            if (!efound) {
                refuse("  Sorry, element \"" + field(elt, 12) + "\" is not in the expected set \"" +
                           field(t.stnam[static_cast<std::size_t>(declared - 1)], model_tables::lengths::llst) + "\".",
                       "E-Element not in expected set");
                return;
            }
            argsetno[static_cast<std::size_t>(k - 1)] = declared;
            // epos counts within stel as a whole, so it is turned into a position within the set:
            // with first 41 and epos 43 the element is number 3.
            argeltno[static_cast<std::size_t>(k - 1)] = epos - first + 1;
        }
    }
    st.startp = nextp;

    // ---- match the sets with the variable's
    const int vnum = st.vnum;
    int skip = 0;
    // vcstn holds the argument sets of the variables one after another, so the counts of the
    // earlier variables are added up: counts 2, 1, 3 and vnum 3 give skip 3, and the sets are at
    // zero-based places 3 to 5.
    base::inttot(vnum - 1, t.vcnind, skip, errmes);
    if (closure::failed(errmes)) return;
    const int vnind = entry(t.vcnind, vnum);
    std::vector<int> varsets;
    for (int i = 0; i < vnind; ++i) {
        int s = t.vcstn[static_cast<std::size_t>(skip + i)];
        // A written argument list narrows what the variable ranges over, and an element gives 0,
        // which drops out just below. For a "select from" statement the declared sets are kept.
        if (!st.select && st.isarg && i < st.narg) {
            const bool element = i < static_cast<int>(st.arge.size()) &&
                                 !base::trim_right(st.arge[static_cast<std::size_t>(i)]).empty();
            s = element ? 0 : st.arg[static_cast<std::size_t>(i)];
        }
        if (s > 0 && entry(t.ssz, s) > 1) varsets.push_back(s);
    }
    std::vector<int> coefsets;
    std::int64_t ncoefvalues = 1;
    for (int k = 0; k < nind; ++k) {
        const int s = argsetno[static_cast<std::size_t>(k)];
        if (argeltno[static_cast<std::size_t>(k)] > 0) continue;
        // Fixed elements add no factor, while sets of one element multiply by 1 but are not kept
        // for the comparison. An element, a set of 3 and a set of 1 give 3 values and one entry in
        // coefsets.
        ncoefvalues *= entry(t.ssz, s);
        if (entry(t.ssz, s) > 1) coefsets.push_back(s);
    }
    // Equal lengths are needed before the comparison below, which indexes varsets with positions
    // of coefsets.
    if (coefsets.size() != varsets.size()) {
        show_statement(cm, st.cmdnum, cpos, errmes);
        if (closure::failed(errmes)) return;
        base::zv_to_out_n("t", 0,
                          "    Sorry, the number of arguments in coeff " + quoted(csname) + " is not as" +
                              std::string(nl) + "     expected. Expect ",
                          std::to_string(varsets.size()) + " arguments (after ignoring " + std::string(nl) +
                              "     elements and sets of size 1).");
        shock_stop(errmes, "E-Var and coeff args do not match", base::user_err_id);
        return;
    }
    bool mismatch = false;
    for (std::size_t k = 0; k < coefsets.size(); ++k) {
        // Sets are compared by number and in order, so two sets with the same elements but
        // different names do not match. Each mismatch is reported before the stop.
        if (coefsets[k] == varsets[k]) continue;
        mismatch = true;
        show_statement(cm, st.cmdnum, cpos, errmes);
        if (closure::failed(errmes)) return;
        say("    Sorry, argument number " + std::to_string(k + 1) + " " +
            quoted(t.stnam[static_cast<std::size_t>(coefsets[k] - 1)]) + " in coeff " + quoted(csname) +
            std::string(nl) + "     (after ignoring elements and sets of size 1)" + std::string(nl) + " " +
            "    is not identical to (ie, has a different name from)");
        say("     the corresponding argument " + quoted(t.stnam[static_cast<std::size_t>(varsets[k] - 1)]) +
            " of the variable " + quoted(src.cvcnam[static_cast<std::size_t>(vnum - 1)]) + ".");
        if (st.select) {
            say("     [Remember that, in the \"select from\" case it is the sets" + std::string(nl) +
                "      over which the whole variable ranges which matter.]");
        }
    }
    if (mismatch) {
        shock_stop(errmes, "E-Var and coeff args do not match", base::user_err_id);
        return;
    }

    // ---- values that are not known now, or that do not fit the components
    if (cs.cscalc(csno) != 'y') {
        shock_stop(errmes, "E-Values of coeff " + field(csname, model_tables::cs.csnam(csno).size()) +
                               " not calculated",
                   base::prog_err_id);
        return;
    }
    // With 10 components of which 4 are exogenous, nextra is 4 and the coefficient has 10 values,
    // so the statement is refused. Equality also keeps the copy within the nextra places of the
    // scratch block.
    if (ncoefvalues != st.nextra) {
        // A variable named without components, only some of them exogenous:
        // the coefficient has a value for every component, the statement
        // shocks fewer.
        show_statement(cm, st.cmdnum, cpos, errmes);
        if (closure::failed(errmes)) return;
        say(std::string(nl) + " Expected " + std::to_string(st.nextra) + " values from coefficient " +
            quoted(csname) + " but found " + std::to_string(ncoefvalues) + ".");
        shock_stop(errmes, "E-Error reading shocks", base::user_err_id);
        return;
    }

    // ---- copy
    const std::int64_t mmshk = static_cast<std::int64_t>(src.shock.size());
    // The first value goes just past the stored shocks and the ncsh places kept for inserting new
    // ones: with tshock 100 and ncsh 5 it is position 106. The sum is formed in 64 bits.
    data::kywcvva("cs", csno, false, "arr-nogaps", 0, "", "", false, "", "", false, mmshk, src.shock,
                  static_cast<std::int64_t>(src.tshock) + st.ncsh + 1, false, 0, {}, 0, false, 0, {}, 0, true,
                  argsetno, argeltno, true, t.numss, errmes);
    if (closure::failed(errmes)) return;
    // The ";" is looked for only after the copy, so when it is missing the scratch values are
    // already written.
    input::cmexwd(";", st.startp, st.nextp, 0, st.cmdnum, cm, errmes);
}

}  // namespace shocks
