// Swap statements: checking a swap (encksw) and carrying it out (enchvc).
#include "closure/swap_statements.h"

#include <vector>

#include "base/callinfo.h"
#include "base/manref_lookup.h"
#include "base/positions.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/statement_marker.h"
#include "input/component_support.h"
#include "input/messages.h"

namespace closure {

using input::detail::nl;
using input::detail::num;
using input::detail::say;
using input::detail::trimmed;

namespace {

std::string word_of(char status) { return status == 'x' ? "exogenous" : "endogenous"; }

// The variable a swap side names: its own name first, then (with levok) its
// levels name; 0 when neither is found.
int find_side_variable(std::string_view name, const closure_variables& vars, std::string& errmes) {
    bool found = false;
    int pos = 0;
    const std::string wanted = trimmed(name);
    const int n = std::min<int>(vars.nvar, static_cast<int>(vars.vname.size()));
    base::gicfd(wanted, static_cast<int>(vars.vname.size()), vars.vname, 1, n, found, pos, errmes);
    if (!found && vars.levok) {
        const int nl = std::min<int>(vars.nvar, static_cast<int>(vars.cvclvn.size()));
        base::gicfd(wanted, static_cast<int>(vars.cvclvn.size()), vars.cvclvn, 1, nl, found, pos, errmes);
    }
    return found ? pos : 0;
}

// One side as the checks see it: its variable and the components it swaps.
struct side_view {
    const swap_side* side = nullptr;
    int var = 0;        // 1-based
    int ncomp = 0;      // the variable's components
    int colbf = 0;      // columns before the variable
    int number = 0;     // components swapped
    std::string vnam;   // the variable's own name, trimmed

    int component(int i) const { return side->count < 0 ? i : side->comps[static_cast<std::size_t>(i - 1)]; }
};

}  // namespace

void encksw(const swap_side& left, const swap_side& right, const closure_variables& vars, closure_state& state,
            const input::component_tables* tables, input::statement_position where, const input::zvcm_module& cm,
            std::string& errmes) {
    BRANTEL_CALLINFO("ENCKSW");
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    if (!iscmdf) {
        input::detail::stop("ENCKSW", errmes, "E-Expect Command file", base::prog_err_id);
        return;
    }
    const auto fail = [&](std::initializer_list<std::string> lines) {
        show_marker(cm, where, errmes);
        for (const std::string& line : lines) {
            say(line);
        }
        input::detail::stop("ENCKSW", errmes, "E-Swap failed", base::user_err_id);
    };
    const std::string name1 = trimmed(left.name);
    const std::string name2 = trimmed(right.name);

    // the names
    side_view sides[2];
    const swap_side* given[2] = {&left, &right};
    for (int s = 0; s < 2; ++s) {
        side_view& v = sides[s];
        v.side = given[s];
        v.var = find_side_variable(given[s]->name, vars, errmes);
        if (v.var == 0) {
            fail({std::string(nl) + " There is no variable called '" + trimmed(given[s]->name) + "'."});
            return;
        }
        v.ncomp = vars.ncomp[static_cast<std::size_t>(v.var - 1)];
        v.colbf = vars.colbf[static_cast<std::size_t>(v.var - 1)];
        v.vnam = trimmed(vars.vname[static_cast<std::size_t>(v.var - 1)]);
        v.number = given[s]->count < 0 ? v.ncomp : given[s]->count;
    }
    side_view& lhs = sides[0];
    side_view& rhs = sides[1];
    const std::string failed_because =
        std::string(nl) + " Swap of components of variables '" + name1 + "' and '" + name2 + "' failed because:";

    // the numbers of components
    for (const side_view& v : sides) {
        if (v.side->count > v.ncomp) {
            const std::string written = trimmed(v.side->name);
            fail({failed_because,
                  " The number of swap components (" + num(v.side->count) + ") of '" + written + "' is greater than",
                  " the total number of components of '" + written + "', (" + num(v.ncomp) + ")."});
            return;
        }
    }
    if (lhs.number != rhs.number) {
        fail({std::string(nl) + " Number of components to be swapped between '" + name1 + "'" + std::string(nl) +
                  "  and '" + name2 + "' not compatible.",
              " This is because the number of swap components (" + num(lhs.number) + ") of  on the left hand side",
              " is not equal to the number (" + num(rhs.number) + ") on the right hand side."});
        return;
    }

    if (lhs.number > 0) {
        const auto letter = [&](const side_view& v, int c) {
            return state.env[static_cast<std::size_t>(v.colbf + c - 1)];
        };
        const auto text_of = [&](const side_view& v, int c) {
            std::string label(256, ' ');
            int lchar = 0;
            const std::string_view stelst(tables->stelst.data(), tables->stelst.size());
            base::zvcta2(v.var, c, vars.nvar, vars.vname, tables->vcnind, tables->vcstn, stelst, tables->ssz,
                         tables->elad, tables->stel, ",", true, label, lchar, errmes);
            return trimmed(label.substr(0, static_cast<std::size_t>(std::max(lchar, 0))));
        };
        const auto in_range = [&](const side_view& v) {
            if (v.side->count < 0) {
                return true;
            }
            for (int i = 1; i <= v.number; ++i) {
                const int c = v.component(i);
                if (c < 1 || c > v.ncomp) {
                    fail({failed_because, " Component " + num(c) + " is not in range of valid components for " +
                                              trimmed(v.side->name) + "."});
                    return false;
                }
            }
            return true;
        };
        const auto not_specified = [&](const side_view& v, int c, std::string_view s) {
            const std::string first =
                tables != nullptr
                    ? std::string(nl) + " " + text_of(v, c) + " [this is component number " + num(c) + "] on the " +
                          std::string(s) + " of the swap" + std::string(nl) + " " +
                          " statement has not been specified as exogenous or endogenous."
                    : std::string(nl) + " Component number " + num(c) + " of " + v.vnam + " on the " +
                          std::string(s) + " of the swap" + std::string(nl) + " " +
                          " statement has not been specified as exogenous or endogenous.";
            show_marker(cm, where, errmes);
            say(first);
            say("  [Remember that the order of exog/endog/swap statements is important.]");
            base::manreftt("diz3.5.2.4", "[See section 5.2.4 of ZUD-3]", errmes);
            input::detail::stop("ENCKSW", errmes, "E-Swap failed", base::user_err_id);
        };

        // the left side: in range, specified, all of one status
        if (!in_range(lhs)) {
            return;
        }
        const int c1 = lhs.component(1);
        const char lstatus = letter(lhs, c1);
        for (int i = 1; i <= lhs.number; ++i) {
            const int c = lhs.component(i);
            const char here = letter(lhs, c);
            if (here != 'x' && here != 'n') {
                not_specified(lhs, c, "LHS");
                return;
            }
            if (here != lstatus) {
                const std::string first =
                    tables != nullptr
                        ? std::string(nl) + " " + text_of(lhs, c1) + " [this is component number " + num(c1) +
                              "] and" + std::string(nl) + "  " + text_of(lhs, c) + " [this is component number " +
                              num(c) + "] on the LHS side of the swap" + std::string(nl) +
                              "  statement are of different exogenous/endogenous types."
                        : std::string(nl) + " Component numbers " + num(c1) + " and " + num(c) + " of " + lhs.vnam +
                              std::string(nl) + "  on the LHS side of the swap statement are" + std::string(nl) +
                              "  of different exogenous/endogenous types.";
                fail({first, "   [First is " + word_of(lstatus) + " while the second is " + word_of(here) + ".]"});
                return;
            }
        }
        if (lstatus != 'x' && lstatus != 'n') {
            input::detail::stop("ENCKSW", errmes, "E-TP1 problem", base::prog_err_id);
            return;
        }
        const char rstatus = lstatus == 'x' ? 'n' : 'x';

        // the right side: in range, specified, all of the opposite status
        if (!in_range(rhs)) {
            return;
        }
        for (int i = 1; i <= rhs.number; ++i) {
            const int c = rhs.component(i);
            const char here = letter(rhs, c);
            if (here != 'x' && here != 'n') {
                not_specified(rhs, c, "RHS");
                return;
            }
            if (here != rstatus) {
                const std::string first =
                    tables != nullptr
                        ? std::string(nl) + " " + text_of(rhs, c) + " [this is component number " + num(c) +
                              "] on the RHS side of the" + std::string(nl) +
                              "  swap statement is of the SAME exogenous/endogenous type as all" + std::string(nl) +
                              "  components on the LHS of the swap statement, namely " + word_of(lstatus) + "."
                        : std::string(nl) + " Component number " + num(c) + " of " + rhs.vnam +
                              " on the RHS side of the" + std::string(nl) + " " +
                              " swap statement is of the SAME exogenous/endogenous type as all" + std::string(nl) +
                              " " + " components on the LHS of the swap statement, namely " + word_of(lstatus) + ".";
                fail({first, "  [Those on RHS should be of opposite type from those on LHS.]"});
                return;
            }
        }

        // the exchange
        const auto change = [&](char type, const side_view& v) {
            enchvc(type, v.side->comps, v.side->count, v.ncomp, v.colbf, state.env,
                   state.exog[static_cast<std::size_t>(v.var - 1)], state.endog[static_cast<std::size_t>(v.var - 1)]);
        };
        change(rstatus, lhs);
        change(lstatus, rhs);
    }
    say(" (Swapped " + num(lhs.number) + " component(s) of '" + lhs.vnam + "' and '" + rhs.vnam + "'.)");
}

void enchvc(char type, std::span<const int> comps, int count, int ncomp, int colbf, std::span<char> env, int& exog,
            int& endog) {
    std::string errmes;
    const int number = count < 0 ? ncomp : count;
    for (int i = 1; i <= number; ++i) {
        const int c = count < 0 ? i : input::get(comps, i, errmes);
        char& here = input::slot(env, colbf + c, errmes);
        if (here == type) {
            continue;  // already of that status: the counts stay right
        }
        const char before = here;
        here = type;
        if (type == 'n') {
            ++endog;
            if (before == 'x') {
                --exog;
            }
        } else {
            ++exog;
            if (before == 'n') {
                --endog;
            }
        }
    }
}

}  // namespace closure
