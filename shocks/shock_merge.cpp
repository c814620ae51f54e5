/*
 * Moves the values of one shock statement from the scratch area behind the stored shocks into the
 * variable's block, which stays in component order. For an additional or target statement,
 * handle_existing first changes the shocks already there, and just the new components go on to the
 * insertion. merge_shocks then moves the later variables' shocks up and rebuilds the block from
 * arrays indexed by component. With debug option 257 on, cross_check repeats the insertion another
 * way. All of it relies on place.shksk and the variable's shcomp, new components included, being
 * set beforehand.
 */
#include "shocks/shock_merge.h"

#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "shocks/shock_support.h"

namespace shocks {

namespace {

using base::str_from_int;
using base::str_from_re;

bool is_stored(char s) { return s == 'a' || s == 't' || s == 'y'; }

// The statement's components that already carry a shock get the
// compounded (additional type) or the replacing (target type) shock.
void handle_existing(const shock_statement& st, const statement_place& place, int base_pos, std::string& errmes) {
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    const bool additional = st.thistp == 'a';
    const char handled = additional ? 'A' : 'T';
    const char type = m1.cvctp(st.vnum);
    const std::string name = trimmed(m1.cvcnam(st.vnum));
    int echoed = 0;
    bool end_noticed = false;
    int counted_to = 0;
    int m = 0;
    for (int k = 1; k <= st.number; ++k) {
        const int j = comp(st, k);
        if (status(place, j) != handled) continue;
        if (j < counted_to) {
            counted_to = 0;
            m = 0;
        }
        // m becomes the place of component j among the variable's stored shocks, and a component
        // marked N has none yet and is not counted. With the letters y, A, N, n, A of an ashock
        // statement, component 2 gives m = 2 and component 5 gives m = 3.
        for (int i = counted_to + 1; i <= j; ++i) {
            const char s = status(place, i);
            if (s == handled || (is_stored(s) && (!additional || s != 't'))) ++m;
        }
        counted_to = j;
        float& existing = m5.shock(place.shksk + m);
        const float given = m5.shock(base_pos + k);
        float result = given;
        if (additional) {
            if (type == 'p') {
                // Percentage changes compound: 10 followed by 5 gives (1.10 * 1.05 - 1) * 100 =
                // 15.5, not 15. The product is formed in double and narrowed once at the end.
                result = static_cast<float>(((1.0 + static_cast<double>(existing) / 100.0) *
                                                 (1.0 + static_cast<double>(given) / 100.0) -
                                             1.0) *
                                            100.0);
            } else if (type == 'c') {
                result = existing + given;
            } else {
                base::zv_to_out_n("t", 0,
                                  "\\\\n %% ashock only allowed for change and percentage-change variables.\\\\n  "
                                  "Hence not allowed for variable '",
                                  name, "'.");
                stop(errmes, "E-Invalid ashock statement", base::user_err_id);
                return;
            }
        }
        existing = result;
        if (echoed < maxdo1620messtoecho) {
            if (additional) {
                base::zv_to_out_n("t", 0, "(Accumulated shock for component number ", str_from_int(j),
                                  " of\\\\n  variable \"", name, "\" is ", str_from_re(result), ".)");
            } else {
                base::zv_to_out_n("t", 0, "(Target shock of ", str_from_re(given), " for component number ",
                                  str_from_int(j), " of\\\\n  variable \"", name, "\" overrides other shock to this.)");
            }
            ++echoed;
        } else if (!end_noticed) {
            base::zv_to_out_2("t", 0,
                              additional ? "[Will No longer echo accumulated shock values for this shock statement.  "
                                           "Have already echoed "
                                         : "[Will no longer echo target shock values for this shock statement.  "
                                           "Have already echoed ",
                              str_from_int(maxdo1620messtoecho) + " values.]");
            end_noticed = true;
        }
    }
}

// Position of component j's shock in the variable's block: one after the
// stored components below j, leaving out those still to be inserted.
int stored_below(const shock_statement& st, const statement_place& place, int j, int from_k) {
    // The statement's components from number from_k on count as not yet inserted; from_k = ncsh +
    // 1 leaves none pending and gives the final place. A component still marked N is not counted,
    // so those already inserted must have their lower-case letters by now.
    int count = 0;
    for (int c = 1; c < j; ++c) {
        if (!is_stored(status(place, c))) continue;
        bool pending = false;
        for (int k = from_k; k <= st.ncsh && !pending; ++k) pending = comp(st, k) == c;
        if (!pending) ++count;
    }
    return count;
}

// The insertion done a second way on check (debug option 257).
void cross_check(const shock_statement& st, const statement_place& place, int base_pos, std::vector<float>& check,
                 bool& way_two, std::string& errmes) {
    // check must be a copy taken after the later variables were moved up and before the block is
    // rebuilt, so that only the variable's own block is still to be filled.
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    auto at = [&](int p) -> float& { return check.at(static_cast<std::size_t>(p - 1)); };
    bool increasing = true;
    for (int k = 2; k <= st.ncsh; ++k) increasing = increasing && comp(st, k) > comp(st, k - 1);
    // A plain copy is enough only when the components increase and the variable had no shocks
    // before. Otherwise each value is inserted singly, and way_two tells merge_shocks to test the
    // positions as well.
    way_two = !(increasing && place.orshkc == 0);
    if (increasing && m1.excmp(st.vnum) == st.ncsh && place.orshkc != 0) {
        stop(errmes, "E-Expect ORSHKC=0", base::prog_err_id);
        return;
    }
    if (!way_two) {
        for (int k = 1; k <= st.ncsh; ++k) at(place.shksk + k) = m5.shock(base_pos + k);
    } else {
        for (int i = 1; i <= st.ncsh; ++i) {
            const int j = comp(st, i);
            const int pos = place.shksk + 1 + stored_below(st, place, j, i + 1);
            // After i - 1 insertions the block ends at last, and the entries from pos on move up
            // from the top down so that none is overwritten. With old components 2 and 5 and new
            // ones 7 and 4, 7 goes to place 3 and then 4 to place 2, moving 5 and 7 up.
            const int last = place.shksk + place.orshkc + i - 1;
            if (pos > place.shksk + place.orshkc + st.ncsh) {
                stop(errmes, "E-SHKPOS problem", base::prog_err_id);
                return;
            }
            for (int p = last; p >= pos; --p) at(p + 1) = at(p);
            at(pos) = m5.shock(base_pos + i);
        }
    }
    const int upto = m5.tshock + st.ncsh;
    // tshock still has its old value, so tshock + ncsh covers the whole new array. The comparison
    // can be exact because both sides hold copies of the same floats.
    for (int i = 1; i <= upto; ++i) {
        if (m5.shock(i) == at(i)) continue;
        base::zv_to_out_n("t", 0, "CMCHSH. ** Problem is with I=", str_from_int(i));
        for (int j = 1; j <= upto; ++j) {
            base::zv_to_out_n("t", 0, "CMCHSH. SHOCK(", str_from_int(j), ")=", str_from_re(m5.shock(j)),
                              ", ShockCheck(", str_from_int(j), ")=", str_from_re(at(j)));
        }
        stop(errmes, "E-Shock values problem", base::prog_err_id);
        return;
    }
}

}  // namespace

void merge_shocks(shock_statement& st, statement_place& place, const merge_options& options, std::string& errmes) {
    auto& m1 = memory::jwinc1;
    auto& m5 = memory::jwinc5;
    const int vnum = st.vnum;
    int base_pos = m5.tshock + st.ncsh;  // value k is shock(base_pos + k)

    if (st.thistp == 'a' || st.thistp == 't') {
        // Must precede the change of letters below, since it finds its components by the capital A
        // or T.
        handle_existing(st, place, base_pos, errmes);
        if (closure::failed(errmes)) return;

        // Status letters; the new components move to the front.
        const char taken = st.thistp;  // "a" or "t"
        const char handled = st.thistp == 'a' ? 'A' : 'T';
        int nleft = 0;
        for (int k = 1; k <= st.number; ++k) {
            const int j = comp(st, k);
            char& s = status(place, j);
            if (s == handled) {
                s = taken;
            } else if (s == 'N') {
                s = taken;
                ++nleft;
                // nleft never exceeds k, so moving values and components forward overwrites
                // nothing unread. With the letters A, N, A, N the values 2 and 4 become 1 and 2. A
                // component listed twice has lost its capital letter the second time and ends in
                // the stop below.
                m5.shock(base_pos + nleft) = m5.shock(base_pos + k);
                st.comps[static_cast<std::size_t>(nleft - 1)] = j;
            } else {
                stop(errmes, "E-Expect SSET equal to N", base::prog_err_id);
                return;
            }
        }
        if (nleft == 0) {
            st.ncsh = 0;
            st.number = 0;
            st.comps.clear();
            return;
        }
        if (nleft < st.ncsh) {
            // Restores the rule that value k is at tshock + ncsh + k for the smaller ncsh: with
            // tshock 100, ncsh 5 and nleft 2, positions 106 and 107 go to 103 and 104.
            for (int i = 1; i <= nleft; ++i) m5.shock(m5.tshock + nleft + i) = m5.shock(base_pos + i);
            base_pos = m5.tshock + nleft;
        }
        st.ncsh = nleft;
        st.number = nleft;
        st.comps.resize(static_cast<std::size_t>(nleft));
    }

    // Room for the new components, then the variable's block rebuilt
    // in component order.
    const int tpshk = place.shksk + place.orshkc;
    // Runs downward because source and target overlap: with tpshk 40, tshock 100 and ncsh 2, 100
    // goes to 102 and at last 41 to 43, which frees 41 and 42. The highest place written is tshock
    // + ncsh, just below the statement's values.
    for (int p = m5.tshock; p >= tpshk + 1; --p) m5.shock(p + st.ncsh) = m5.shock(p);
    if (st.ncsh != st.number) {
        stop(errmes, "E-Expect NCSH=NUMBER version 2", base::prog_err_id);
        return;
    }
    const bool checking = base::kydebg.on(257);
    std::vector<float> check;
    if (checking) {
        check.resize(static_cast<std::size_t>(m5.tshock + 2 * st.ncsh));
        for (std::size_t p = 0; p < check.size(); ++p) check[p] = m5.shock(static_cast<int>(p) + 1);
    }
    const int ncomp = m1.cvcncp(vnum);
    // This array and flag are indexed by component number, with slot 0 unused. flag is kept apart
    // from the values because a shock of 0 is still a stored shock.
    std::vector<float> shockvaluesthisvar(static_cast<std::size_t>(ncomp) + 1, 0.0F);
    std::vector<char> flag(static_cast<std::size_t>(ncomp) + 1, 0);
    for (int i = 1; i <= place.orshkc; ++i) {
        const int j = place.origshcompthisvar[static_cast<std::size_t>(i - 1)];
        shockvaluesthisvar.at(static_cast<std::size_t>(j)) = m5.shock(place.shksk + i);
        flag.at(static_cast<std::size_t>(j)) = 1;
    }
    for (int k = 1; k <= st.ncsh; ++k) {
        const int j = comp(st, k);
        shockvaluesthisvar.at(static_cast<std::size_t>(j)) = m5.shock(base_pos + k);
        flag.at(static_cast<std::size_t>(j)) = 1;
    }
    int nextpos = place.shksk + 1;
    for (int j = 1; j <= ncomp; ++j) {
        if (flag[static_cast<std::size_t>(j)] == 0) continue;
        if (nextpos > tpshk + st.ncsh) break;  // more flags than room: reported just below
        m5.shock(nextpos++) = shockvaluesthisvar[static_cast<std::size_t>(j)];
    }
    int flagged = 0;
    for (int j = 1; j <= ncomp; ++j) flagged += flag[static_cast<std::size_t>(j)];
    // A component that is both old and new, or named twice, sets one flag instead of two: old 2
    // and 5 with new 5 gives 2 flags where 3 are expected.
    if (nextpos != tpshk + st.ncsh + 1 || flagged != place.orshkc + st.ncsh) {
        stop(errmes, "E-Unexpected NextPos", base::prog_err_id);
        return;
    }

    // The cross-check of debug option 257.
    bool way_two = false;
    if (checking) {
        cross_check(st, place, base_pos, check, way_two, errmes);
        if (closure::failed(errmes)) return;
    }

    // The count of the variable's shocks must come out right.
    if (tpshk + st.ncsh != place.shksk + m1.shcomp(vnum)) {
        stop(errmes, "E-TPSHK error", base::prog_err_id);
        return;
    }
    if (checking && way_two) {
        for (int k = 1; k <= st.ncsh; ++k) {
            const int j = comp(st, k);
            if (m5.shock(base_pos + k) != m5.shock(place.shksk + 1 + stored_below(st, place, j, st.ncsh + 1))) {
                stop(errmes, "E-Problem inserting shocks", base::prog_err_id);
                return;
            }
        }
    }
    // Raised only now because the moves and checks above are reckoned from the old total.
    m5.tshock += st.ncsh;

    // No statements of the user's in an automated homogeneity simulation.
    if (options.refuse_user_statement) {
        base::zv_to_out_1("t", 0,
                          "\\\\n %% Because you are carrying out an automated homogeneity simulation,\\\\n   normal "
                          "shock statements (or ashock or final_level etc) are not allowed.");
        base::zv_to_out_1("t", 0, "  Please comment out (or delete) such statements from your Command file.");
        stop(errmes, "E-Normal shocks not allowed with auto homo sim", base::user_err_id);
        return;
    }
}

}  // namespace shocks
