// The states of the SET statement parser for the forms after "=": a copy
// (set1 = set2), a product (set1 = set2 x set3), a ranked copy (set1 = set2
// RANKED UP|DOWN BY name) and set expressions of sets, quoted single
// elements, UNION, INTERSECT, "+", "-", "\" and brackets. Each form records
// how the new set is made and adds the subset relations that follow from it;
// an expression is stored in coded terms and, when all its sets have fixed
// elements, worked out at once onto the element-name file.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/parser_services.h"
#include "extra_statements/parsers/set_services.h"
#include "extra_statements/parsers/set_statement.h"
#include "extra_statements/parsers/set_statement_parser.h"
#include "files/record_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_expression_store.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "model_tables/subset_relation.h"

namespace extra_statements::set_parsing {

namespace {

constexpr int setex_record = 52;  // an element record: 12 + 40 characters
// Records of a copied set held in memory at a time.
constexpr std::int64_t setex_copy_block = 65536;

// Set numbers count from 1. The value 0, with which set numbers start, fails here, and so does k,
// the entry numst + 1 of the set being built. The readers below then return a blank or an empty
// text instead of reading outside the set table.
bool setex_valid_set(int s) { return s >= 1 && s <= model_tables::st.numst; }

// A blank equals none of the kinds the states test for ('u', 'f', 'i', 'n'), so a check on an
// invalid set number is passed over without a message.
char setex_elst(int s) { return setex_valid_set(s) ? model_tables::st.stelst(s) : ' '; }
char setex_tp(int s) { return setex_valid_set(s) ? model_tables::st.sttp(s) : ' '; }
std::string setex_name(int s) { return setex_valid_set(s) ? trimmed(model_tables::st.stnam(s)) : std::string(); }

// Whether the next token is the operator or word that continues a set
// expression after its first operand.
bool setex_continues(const std::string& tok, char tp) {
    const std::string_view t = base::trim_right(tok);
    // The type is tested along with the text, so a quoted "-" is not taken for the operator. The
    // words are accepted in any case. Any other token, such as ";", "x" or "RANKED", makes
    // state_first_set go on to state 42.
    if (tp == 'o' && (t == "-" || t == "\\" || t == "+")) return true;
    if (tp != 'n') return false;
    return base::equal_ignore_case(t, "UNION") || base::equal_ignore_case(t, "INTERSECT");
}

}  // namespace

// The place label is not used. Terms are kept in reading order: a set as its positive number, an
// operator or bracket as -1 to -7, the n-th single element as -20 - n.
void set_parser::append_term(std::int32_t term, std::string_view place) {
    (void)place;
    // The position is taken before the first push, because store_expression reports its errors
    // there after the parser has moved on to later tokens.
    if (terms.empty()) expression_place = sttok;
    terms.push_back(term);
}

// Returns the number of the element counting from 1, from which the caller forms the term -20 - n:
// the first gives -21, the third -23. The codes therefore never meet those of the operators, which
// stop at -7.
int set_parser::add_singleton(std::string_view place) {
    (void)place;
    singletons.push_back(base::pad_to(std::string_view(token).substr(0, std::min<std::size_t>(token.size(), 16)), 16));
    return static_cast<int>(singletons.size());
}

// One implied subset relation small <= big, with its "ss" statement entry.
void set_parser::add_subset(int small, int big) {
    // Relations are recorded only while zvok holds. The callers can thus call this without testing
    // it, and the counts below stay as they were for a refused statement.
    if (!fhsdec.zvok) return;
    auto& ss = model_tables::ss;
    auto& ig = model_tables::ig;
    // The two counts rise together: one general entry marked "ss" goes with one pair in the subset
    // tables. Each raised count is passed to incpar with the smallest size of its tables before
    // anything is written at that position.
    ig.numig += 1;
    base::incpar(ig.numig, std::min(ig.mmnig, ig.igtp.size()), "MMNIG", ctx.errmes);
    ss.numss += 1;
    base::incpar(ss.numss, std::min({ss.mmnss, ss.ssltsn.size(), ss.ssbgsn.size()}), "MMNSS", ctx.errmes);
    ig.igtp(ig.numig) = base::pad_to("ss", model_tables::lengths::lligtp);
    ss.ssltsn(ss.numss) = small;
    ss.ssbgsn(ss.numss) = big;
    // With several calls the last one wins, so fhn2 ends as the number of the newest relation.
    out.fhn2 = ss.numss;
}

// State 41: the first operand after "=".
void set_parser::state_first_set() {
    if (type == 'n') {
        // The set is looked up first, then one token is read ahead to tell an expression from the
        // other forms. In "A UNION B" the set becomes the first term and state 52 follows; in "A x
        // B", "A RANKED ..." or "A ;" it is only kept in setno1 and state 42 decides.
        fhsmst(token, sttok, false, 0, 0, fhsdec.rdlno, fhunits.infun, fhsdec.currentpostsim, setno1, ctx);
        std::vector<std::string> tokens;
        std::vector<char> types;
        look_ahead(1, tokens, types);
        if (!tokens.empty() && setex_continues(tokens[0], types[0])) {
            // A set number of 0 skips both checks but is still appended as a term, so operands and
            // operators keep their places in the list.
            if (setno1 > 0) {
                if (setex_elst(setno1) == 'u') {
                    semantic_at_token();
                    parser_line(" Sets in set expression statements must have element names.\\\\n   But this set '" +
                                setex_name(setno1) + "' has unknown elements.");
                }
                if (setex_tp(setno1) == 'i') {
                    semantic_at_token();
                    parser_line(" Intertemporal sets are not allowed in SET statements\\\\n  of the form \"set1 = set2 "
                                "<etc> ;\".");
                }
            }
            out.stcui = 'e';
            // The operand has to be stored before state 52, which appends only operators and
            // closing brackets.
            append_term(setno1, "[1]");
            state = 52;
            return;
        }
        state = 42;
        return;
    }
    // A quoted element first can only open an expression, so nothing is read ahead. State 52
    // refuses ";", which means that at least one operator has to follow.
    if (type == 'q') {
        const int n = add_singleton("[1]");
        out.stcui = 'e';
        append_term(-20 - n, "[1]");
        state = 52;
        return;
    }
    syntax_error();
}

// State 42: after the first set of a copy, product or ranked form.
void set_parser::state_after_first_set() {
    auto& st = model_tables::st;
    if (type == 'n') {
        // The product sign arrives as a name token, not as an operator, so it is compared as a
        // word and "X" serves as well as "x".
        if (is_word(*this, "x")) {
            out.stcui = 'p';
        } else if (is_word(*this, "RANKED")) {
            out.stcui = 'r';
        } else {
            return syntax_error();
        }
        // Only the ranked form is refused here for unknown elements. A product may have them, and
        // state_product then marks the result 'u'.
        if (out.stcui == 'r' && setno1 > 0 && setex_elst(setno1) == 'u') {
            semantic_at_token();
            parser_line(" Sets in set union/intersect/prod/complement/ranked  \\\\n    statements must have element "
                        "names.\\\\n   But the earlier set " +
                        quoted(setex_name(setno1)) + " has unknown elements.");
        }
        if (setno1 > 0 && setex_tp(setno1) == 'i') {
            semantic_at_token();
            parser_line(" Intertemporal sets are not allowed in SET\\\\n   union/interesct/prod/complement/ranked "
                        "statements.");
        }
        // The type of the new set is already in its entry k when this state runs. It is tested
        // only if a qualifier was written.
        if (qualseen && st.sttp(k) == 'i') {
            semantic_at_token();
            parser_line(" The set qualifier \"(INTERTEMPORAL)\" is not allowed in SET\\\\n   "
                        "union/interesct/prod/complement/ranked statements.");
        }
        state = out.stcui == 'p' ? 43 : 44;
        return;
    }
    // A ";" straight after the set name completes the copy, so copy_form closes the statement
    // itself and no further state is needed.
    if (is_op(*this, ";")) return copy_form();
    syntax_error();
}

// The copy name = set2 ;
void set_parser::copy_form() {
    auto& st = model_tables::st;
    // The set being copied was looked up in state 41. It may be 0, so the table is read below only
    // after setex_valid_set.
    const int set2 = setno1;
    out.stcui = '=';
    // An intertemporal set can be copied only with an explicit qualifier that makes the new set
    // something other than intertemporal. The intertemporal qualifier and a missing one each have
    // their own message.
    if (setex_tp(set2) == 'i') {
        if (qualseen && st.sttp(k) == 'i') {
            semantic_at_token();
            parser_line(" Set statments of the form \"SET (INTERTEMPORAL) set1 = set2 ;\"\\\\n   where set2 is an "
                        "intertemporal set are not allowed.");
        } else if (!qualseen) {
            semantic_at_token();
            parser_line(" Intertemporal sets are only allowed in SET statements\\\\n  of the form \"set1 = set2 ;\" "
                        "when an explicit qualifier\\\\n   \"(INTERTEMPORAL)\" or \"(NON_INTETEMPORAL)\" is included.");
        }
    }
    if (setex_elst(set2) == 'u') {
        semantic_at_token();
        parser_line(" Sets in set equality statements must have element names.\\\\n   But this set '" +
                    setex_name(set2) + "' has unknown elements.");
    }
    if (fhsdec.zvok && setex_valid_set(set2)) {
        out.szst = st.stszst(set2);
        st.stszub(k) = st.stszub(set2);
        // The mark '=' stands for a copy whose elements are not written here. It is replaced by
        // 'f' just below when the source has fixed elements, since those are copied at once.
        st.stelst(k) = '=';
        if (st.stelst(set2) == 'f') {
            st.stelst(k) = 'f';
            // The new records start right after tpstel. This function does not move tpstel itself.
            st.stadd(k) = out.tpstel + 1;
            // The whole record is copied, long name included: a block of
            // records is read, then written, so that the element file is read
            // and written in runs of consecutive records.
            const std::int64_t n = st.stszub(set2);
            std::vector<std::string> block;
            // With 70000 elements the first pass takes records 1 to 65536 and the second 65537 to
            // 70000, a block of 4464. An empty set makes no pass at all.
            for (std::int64_t from = 1; from <= n; from += setex_copy_block) {
                const std::int64_t to = std::min(n, from + setex_copy_block - 1);
                // The block is sized anew on each pass, so the last one holds only the records
                // that are left, and each string has the full record width before it is read into.
                block.assign(static_cast<std::size_t>(to - from + 1), std::string(setex_record, ' '));
                for (std::int64_t i = from; i <= to; ++i) {
                    base::stop_if_interrupted();
                    // Element i of a set lies at stadd + i - 1. The address is widened to 64 bits
                    // before the addition so that the sum cannot overflow an int.
                    files::fhgtrc(fhunits.eltun, std::int64_t{st.stadd(set2)} + i - 1,
                                  block[static_cast<std::size_t>(i - from)], ctx.errmes);
                }
                for (std::int64_t i = from; i <= to; ++i) {
                    files::fhptrc(fhunits.eltun, std::int64_t{st.stadd(k)} + i - 1,
                                  block[static_cast<std::size_t>(i - from)], ctx.errmes);
                }
            }
        }
        // Each form leaves its own code in iscn and iecn: -130 here, -140 for a product, -150 for
        // an expression and -210 for a ranked copy. In the copy, product and ranked forms isin and
        // iein name the operands; a copy has one, so both hold it.
        out.iscn = out.iecn = -130;
        out.isin = out.iein = set2;
        // Equality is recorded as two relations, one each way. It is left out when the types
        // differ, for example when an intertemporal set is copied to one qualified as not
        // intertemporal.
        if (st.sttp(set2) == st.sttp(k)) {
            add_subset(set2, k);
            add_subset(k, set2);
            out.stp = 'e';
        }
    }
    out.enfn = 0;
    out.enhd = "    ";
    // The ";" has already been read, so the end is flagged here and state 20 is not entered as it
    // is after the other forms.
    at_end = true;
}

// State 43: the second set of a product.
void set_parser::state_product() {
    if (type != 'n') return syntax_error();
    auto& st = model_tables::st;
    fhsmst(token, sttok, false, 0, 0, fhsdec.rdlno, fhunits.infun, fhsdec.currentpostsim, setno2, ctx);
    // In the code above, state 43 is entered only with 'p' set, so another value is a program
    // error and not a mistake in the statement.
    if (out.stcui != 'p') {
        base::set_errmes(ctx.errmes, "E-Expect set product in STATE 43");
        base::error_stop("FHSST", "E-Expect set product in STATE 43", base::prog_err_id);
        finished = true;
        return;
    }
    if (fhsdec.zvok && setex_valid_set(setno1) && setex_valid_set(setno2)) {
        // Negative sizes count as 0. Two 32-bit sizes multiplied in 64 bits cannot overflow, so
        // the test against the limit sees the true product: 100000 x 100000 gives 10000000000,
        // which is refused instead of wrapping round.
        const std::int64_t size1 = std::max(0, st.stszub(setno1));
        const std::int64_t size2 = std::max(0, st.stszub(setno2));
        const std::int64_t product = size1 * size2;
        const bool both_fixed = st.stelst(setno1) == 'f' && st.stelst(setno2) == 'f';
        // When both sets are fixed, the pairs are written as element records and the list limit
        // applies. Otherwise no records are written, and the size only has to fit the 32-bit size
        // field.
        const std::int64_t limit = both_fixed ? max_list_elements : std::numeric_limits<std::int32_t>::max();
        if (product > limit) {
            semantic_at_token();
            parser_line(" This product would have " + std::to_string(product) + " elements, more than the " +
                        std::to_string(limit) + " a set may have.");
        } else {
            out.szst = 'p';
            st.stszub(k) = static_cast<std::int32_t>(product);
            if (both_fixed) {
                st.stelst(k) = 'f';
                st.stadd(k) = out.tpstel + 1;
                bool done = false;
                set_product_clash clash;
                // The work routine gets the start records and sizes of both sets and the start
                // record of the result. If it cannot give the pairs names it leaves done false and
                // describes the two colliding elements in clash.
                set_kyelpr(fhunits.eltun, st.stnam(setno1), st.stnam(setno2), st.stnam(k), st.stadd(setno1),
                           st.stadd(setno2), st.stadd(k), size1, size2, done, clash, ctx.errmes);
                if (!done) {
                    // The message below words this number as "first" or "second", so any other
                    // value is stopped before it could be reported as the second set.
                    if (clash.probsetno != 1 && clash.probsetno != 2) {
                        base::set_errmes(ctx.errmes, "E-Unexpected ProbSetNo");
                        base::error_stop("FHSST", "E-Unexpected ProbSetNo", base::prog_err_id);
                        finished = true;
                        return;
                    }
                    semantic_at_token();
                    parser_line(" Unable to assign names for elements of Set product.\\\\n [Problem occurs with elements " +
                                quoted(clash.element1) + " (number " + std::to_string(clash.number1) + ") and\\\\n   " +
                                quoted(clash.element2) + " (number " + std::to_string(clash.number2) + ") of the " +
                                (clash.probsetno == 1 ? "first" : "second") + " set.");
                    // This line continues the message above and closes the bracket opened there by
                    // "[Problem occurs", so the two must stay together and in this order.
                    base::zv_to_out_n("t", 0,
                                      "  When trying to assign elements, these elements are both\\\\n   truncated to ",
                                      quoted(clash.cutname), ".]");
                    base::manreftt("diz2.4.6.10", "[See Section 4.6.10 of REV-2.]", ctx.errmes);
                }
            } else {
                // One operand with unknown elements makes the product unknown. If neither is
                // unknown but at least one is not fixed, the product is marked 'p' and its
                // elements are not written here.
                st.stelst(k) = (st.stelst(setno1) == 'u' || st.stelst(setno2) == 'u') ? 'u' : 'p';
            }
            st.sttp(k) = 'n';
        }
    }
    // The operands are recorded even when a set number is 0 or the product was refused.
    out.iscn = out.iecn = -140;
    out.isin = setno1;
    out.iein = setno2;
    state = 20;
}

// State 44: UP or DOWN.
void set_parser::state_ranked_direction() {
    // The direction is only remembered here. It goes out as "u" or "d" in istm once the ranking
    // name has been read in state 46.
    if (is_word(*this, "UP")) {
        rankdown = false;
    } else if (is_word(*this, "DOWN")) {
        rankdown = true;
    } else {
        return syntax_error();
    }
    state = 45;
}

// State 45: the word BY.
void set_parser::state_ranked_by() {
    bool wrong = false;
    fhsxw(token, type, fhsdec.rdlno, sttok, "BY", fhunits.infun, wrong, ctx);
    // A wrong word ends the parse at once, with no further message from this state.
    if (wrong) {
        finished = true;
        return;
    }
    state = 46;
}

// State 46: the coefficient or variable that ranks the set.
void set_parser::state_ranked_name() {
    if (type != 'n') return syntax_error();
    auto& st = model_tables::st;
    auto& cs = model_tables::cs;
    auto& vc = model_tables::vc;
    const int set2 = setno1;
    // Without a set number there is nothing to compare the argument with, so the argument checks
    // are skipped. The kind of the name and the Postsim rule are still checked.
    const bool checkargs = set2 >= 1;
    bool found = false;
    char which = ' ';
    int p = 0;
    char postsimch = ' ';
    fhsmcv(token, found, which, p, postsimch, ctx.errmes);
    int ranker = 0;
    const auto wrong_set = [&](std::string_view what) {
        semantic_at_token();
        parser_line(" The argument of this " + std::string(what) + " does not range over the set " +
                    quoted(setex_name(set2)) + ".");
    };
    if (found && which == 'c' && p >= 1 && p <= cs.numcs) {
        // The sign tells the two tables apart in iein: coefficient 12 is passed as 12 and variable
        // 12 as -12. A name that is neither leaves 0.
        ranker = p;
        // The checks form one chain, so a name draws at most one message. The argument count comes
        // before the argument set, because csstnp is used only for a coefficient known to have one
        // argument.
        if (fhsdec.currentpostsim == 'n' && postsimch == 'y') {
            semantic_at_token();
            parser_line(" This coefficient " + quoted(token) +
                        " is a Postsim one, so is  only allowed in Postsim statements.");
        } else if (cs.cstp(p) != 'r') {
            semantic_at_token();
            parser_line(" This Coefficient " + quoted(token) + " is not a REAL Coefficient so is not allowed here.");
        } else if (checkargs && cs.csnind(p) != 1) {
            semantic_at_token();
            parser_line(" Only Coefficients with one argument are allowed here, but\\\\n  this Coefficient has " +
                        std::to_string(cs.csnind(p)) + " arguments.");
        } else if (checkargs) {
            // The argument's set is found through its start position in csstn, which is
            // range-checked before use. The set has to be the ranked set itself; ranging over a
            // subset or a larger set is not accepted.
            const int at = cs.csstnp(p);
            if (at < 1 || at > cs.csstn.size() || cs.csstn(at) != set2) wrong_set("Coefficient");
        }
    } else if (found && which == 'v' && p >= 1 && p <= vc.numvc) {
        ranker = -p;
        // Variables are stricter than coefficients: whatever the variable, it is refused while the
        // current statement is not a Postsim one.
        if (fhsdec.currentpostsim == 'n') {
            semantic_at_token();
            parser_line(" This variable " + quoted(token) + " is only allowed in Postsim statements.");
        } else if (checkargs && vc.vcnind(p) != 1) {
            semantic_at_token();
            parser_line(" Only variables with one argument are allowed here, but\\\\n  this variable has " +
                        std::to_string(vc.vcnind(p)) + " arguments.");
        } else if (checkargs) {
            const int at = vc.vcstnp(p);
            if (at < 1 || at > vc.vcstn.size() || vc.vcstn(at) != set2) wrong_set("variable");
        }
    } else {
        semantic_at_token();
        parser_line(" Unknown coefficient or variable.");
    }
    out.iscn = out.iecn = -210;
    out.isin = set2;
    out.iein = ranker;
    out.istm = base::pad_to(rankdown ? "d" : "u", 6);
    if (fhsdec.zvok && setex_valid_set(set2)) {
        out.szst = st.stszst(set2);
        st.stszub(k) = st.stszub(set2);
        // The ranked set takes the size of its source at once, but its order is not worked out
        // here. It is marked 'R' even when the source has fixed elements.
        st.stelst(k) = 'R';
        // Ranking changes the order and not the members, so each set is a subset of the other.
        add_subset(set2, k);
        add_subset(k, set2);
        out.stp = 'e';
        out.fhn2 = model_tables::ss.numss;
    }
    state = 20;
}

// State 51: an operand of a set expression.
void set_parser::state_operand() {
    out.stcui = 'e';
    // After "(" the parser stays in this state, since an operand or a further "(" has to follow.
    // depth counts the open brackets so that state 52 can refuse a ")" without a partner.
    if (is_op(*this, "(")) {
        append_term(term_open, "[2]");
        depth += 1;
        return;
    }
    if (type == 'n') {
        int setno3 = 0;
        fhsmst(token, sttok, false, 0, 0, fhsdec.rdlno, fhunits.infun, fhsdec.currentpostsim, setno3, ctx);
        std::vector<std::string> tokens;
        std::vector<char> types;
        look_ahead(1, tokens, types);
        // A ";" is looked for here because state 52 accepts only operators and ")". With ";" next
        // the parser goes to state 20 instead.
        const bool last = !tokens.empty() && types[0] == 'o' && base::trim_right(tokens[0]) == ";";
        if (setno3 > 0) {
            if (setex_tp(setno3) == 'i') {
                semantic_at_token();
                parser_line(" Intertemporal sets are not allowed in SET statements\\\\n  of the form \"set1 = set2 <etc> "
                            ";\".");
            }
            // The one case in which a set with unknown elements may be an operand is exactly "A -
            // B ;". With A number 3 and B number 5, the terms so far are 3 and -6, so isin becomes
            // 3 and iein 5. A must not have unknown elements, and both sets must be of type 'n'.
            // Anywhere else an unknown set gets the message below.
            const int a = terms.size() == 2 ? terms[0] : 0;
            const bool simple = last && terms.size() == 2 && a > 0 && terms[1] == term_minus &&
                                setex_tp(a) == 'n' && setex_tp(setno3) == 'n' && setex_elst(a) != 'u' &&
                                setex_elst(setno3) == 'u';
            if (simple) {
                out.isin = a;
                out.iein = setno3;
                iskusimplecomplementexpression = true;
            } else if (setex_elst(setno3) == 'u') {
                semantic_at_token();
                parser_line(" Sets in set expression statements must have element names.\\\\n   But this set '" +
                            setex_name(setno3) + "' has unknown elements.");
            }
        }
        // The term is appended after the test above, which relies on the list holding just the two
        // earlier terms.
        append_term(setno3, "[4]");
        state = last ? 20 : 52;
        return;
    }
    if (type == 'q') {
        const int n = add_singleton("[3]");
        append_term(-20 - n, "[3]");
        std::vector<std::string> tokens;
        std::vector<char> types;
        look_ahead(1, tokens, types);
        const bool last = !tokens.empty() && types[0] == 'o' && base::trim_right(tokens[0]) == ";";
        state = last ? 20 : 52;
        return;
    }
    syntax_error();
}

// State 52: an operator of a set expression, or ")".
void set_parser::state_operator() {
    if (is_op(*this, ")")) {
        // The bracket is stored even when it has no partner; that case is reported and depth stays
        // at 0, so it never turns negative.
        append_term(term_close, "[5]");
        if (depth == 0) {
            syntax_at_token();
            parser_line(" Is no earlier matching \"(\"");
        } else {
            depth -= 1;
        }
        std::vector<std::string> tokens;
        std::vector<char> types;
        look_ahead(1, tokens, types);
        // Without ";" next the state stays 52, so that another ")" or an operator can follow the
        // closed bracket.
        if (!tokens.empty() && types[0] == 'o' && base::trim_right(tokens[0]) == ";") state = 20;
        return;
    }
    std::int32_t op = 0;
    if (is_op(*this, "+")) {
        op = term_plus;
    } else if (is_op(*this, "-")) {
        op = term_minus;
    } else if (is_op(*this, "\\")) {
        op = term_backslash;
    } else if (type == 'n' && is_word(*this, "UNION")) {
        op = term_union;
    } else if (type == 'n' && is_word(*this, "INTERSECT")) {
        op = term_intersect;
    } else {
        // A ";" that arrives in this state also ends here as a syntax error. The ends of valid
        // expressions are caught by the look-ahead after each operand and each ")".
        return syntax_error();
    }
    append_term(op, "[5]");
    // An operator has to be followed by an operand or "(", so the statement cannot end straight
    // after it.
    state = 51;
}

// Stores the expression in the set-expression store, works it out when all
// its sets have fixed elements, and adds the subset relations it implies.
void set_parser::store_expression() {
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;
    auto& kb = base::kybas1;
    const int n = static_cast<int>(terms.size());

    // An expression must name a set: one of single elements only has no set
    // for its elements to belong to.
    const bool anyset = std::any_of(terms.begin(), terms.end(), [](std::int32_t t) { return t > 0; });
    if (!anyset) {
        fhsme2(fhsdec.rdlno, expression_place, ctx);
        parser_line(" A set expression must contain at least one set, not only single elements.");
        return;
    }

    // The coded terms, after those of the sets before this one.
    const int factor = increasesetexpstackfast ? 2 : 1;
    int offset = 0;
    // The terms of all sets share one array, and a set's place in it follows from the counts of
    // the sets before it. If two earlier sets have 3 and 5 terms, offset is 8 and the new terms
    // start at 9. The counts of earlier sets must therefore not change later.
    base::inttot(st.numst, std::span<const int>(kb.ntermssetexp.values()).first(static_cast<std::size_t>(st.numst)),
                 offset, ctx.errmes);
    kb.ntermssetexp(k) = n;
    const std::int64_t needed = std::int64_t{offset} + n;
    // The test uses the enlarged size, since that is what is cast to 32 bits below. 600 terms
    // needed with a factor of 2 ask for room for 1200.
    if (needed * factor > std::numeric_limits<std::int32_t>::max()) {
        base::set_errmes(ctx.errmes, "E-Set-expression store too large");
        base::error_stop("FHSST", "E-Set-expression store too large", base::prog_err_id);
        return;
    }
    if (kb.dimsetexparray < needed || kb.setexparray.size() < needed) {
        const auto grown = static_cast<std::int32_t>(needed * factor);
        // The array may not exist yet when the first expression is stored, so there is one call to
        // create it and another to enlarge it.
        if (kb.setexparray.allocated()) {
            model_tables::kyrasetexparray(grown, ctx.errmes);
        } else {
            model_tables::kyasetexparray(grown, ctx.errmes);
        }
    }
    for (int i = 1; i <= n; ++i) kb.setexparray(offset + i) = terms[static_cast<std::size_t>(i - 1)];

    // The single elements, 12 characters each.
    const int ns = static_cast<int>(singletons.size());
    int soffset = 0;
    // The single elements are placed in the same way, by the counts of the sets before this one,
    // but in an array and with counts of their own.
    base::inttot(st.numst,
                 std::span<const int>(kb.numsetsingleton.values()).first(static_cast<std::size_t>(st.numst)), soffset,
                 ctx.errmes);
    // The count is stored even when it is 0, because later sets add it up to find their own
    // offset.
    kb.numsetsingleton(k) = ns;
    if (ns > 0) {
        const std::int64_t sneeded = std::int64_t{soffset} + ns;
        if (kb.dimsetsingletonarray < sneeded || kb.setsingletonarray.size() < sneeded) {
            const auto grown = static_cast<std::int32_t>(sneeded * factor);
            if (kb.setsingletonarray.allocated()) {
                model_tables::kyrasetsingletonarray(grown, ctx.errmes);
            } else {
                model_tables::kyasetsingletonarray(grown, ctx.errmes);
            }
        }
        for (int i = 1; i <= ns; ++i) {
            // add_singleton kept 16 characters; only the first 12 go into the store.
            kb.setsingletonarray(soffset + i) =
                base::pad_to(std::string_view(singletons[static_cast<std::size_t>(i - 1)]).substr(0, 12), 12);
        }
    }

    // These marks hold for an expression that cannot be worked out yet. Both change to 'f' below
    // when every set has fixed elements.
    out.szst = 'e';
    out.iscn = out.iecn = -150;
    st.stelst(k) = 'E';

    // All sets with fixed elements: the elements are worked out now.
    const bool allfixed = std::all_of(terms.begin(), terms.end(),
                                      [](std::int32_t t) { return t <= 0 || setex_elst(t) == 'f'; });
    if (allfixed) {
        out.szst = 'f';
        st.stelst(k) = 'f';
        st.stadd(k) = out.tpstel + 1;
        // Messages from the working-out point at the first operand, because the current token is
        // by now far behind the expression's start.
        set_statement_place where;
        where.extras = ctx.extras;
        where.rdlno = fhsdec.rdlno;
        where.sttok = expression_place;
        where.cmdnum = ctx.cmdnum;
        where.cmchen = ctx.cmchen;
        bool done = false;
        std::string errortype;
        std::int64_t setsize = 0;
        std::int32_t firstnew = 0;
        // The routine receives the set number and not the terms, so the terms and single elements
        // must be in the store, with their counts, before this call.
        set_kystexp(k, fhunits.eltun, true, false, fhunits.infun, where, done, errortype, setsize, firstnew,
                    ctx.errmes);
        if (done) {
            if (setsize > max_list_elements) {
                fhsme2(fhsdec.rdlno, expression_place, ctx);
                parser_line(" This set would have " + std::to_string(setsize) + " elements, more than the " +
                            std::to_string(max_list_elements) + " a set may have.");
            } else {
                // The size is set only after the list limit was checked in 64 bits, so the
                // narrowing cast cannot lose anything.
                st.stszub(k) = static_cast<std::int32_t>(setsize);
            }
        } else if (fhsdec.zvok) {
            // A failed working-out that did not report itself still fails
            // the statement.
            fhsme2(fhsdec.rdlno, expression_place, ctx);
        }
    }
    // What follows only derives relations between sets, which are not wanted for a statement that
    // has failed.
    if (!fhsdec.zvok) return;

    // The operators, without the single elements.
    std::vector<std::int32_t> ops;
    for (const std::int32_t t : terms) {
        // Operators and brackets are the codes -1 to -7 and single elements start at -21, so
        // term_backslash has to remain the lowest operator code.
        if (t < 0 && t >= term_backslash) ops.push_back(t);
    }
    const auto is_bracket = [](std::int32_t t) { return t == term_open || t == term_close; };
    const bool allunions = std::all_of(ops.begin(), ops.end(), [&](std::int32_t t) {
        return is_bracket(t) || t == term_union || t == term_plus;
    });
    const bool allintersects =
        std::all_of(ops.begin(), ops.end(), [&](std::int32_t t) { return is_bracket(t) || t == term_intersect; });
    if (allunions) {
        // When sets are only united, each one lies in the result. The terms 4, -3, 6 record set 4
        // and set 6 as subsets of k.
        for (const std::int32_t t : terms) {
            if (t > 0) add_subset(t, k);
        }
    } else if (allintersects) {
        // When sets are only intersected, the direction turns round: the result lies in each of
        // them.
        for (const std::int32_t t : terms) {
            if (t > 0) add_subset(k, t);
        }
    } else if (n >= 2 && terms[static_cast<std::size_t>(n - 1)] > 0) {
        const std::int32_t lastset = terms[static_cast<std::size_t>(n - 1)];
        const std::int32_t lastop = terms[static_cast<std::size_t>(n - 2)];
        if (lastop == term_intersect) add_subset(k, lastset);
        if (lastop == term_union || lastop == term_plus) add_subset(lastset, k);
    }

    // A - B and A \ B: the result lies in A; for "-" B must lie in A.
    if (n == 3 && terms[0] > 0 && (terms[1] == term_minus || terms[1] == term_backslash)) {
        const int a = terms[0];
        const int b = terms[2];
        // The condition on B applies only when B is a set. A single element, as in A - "x", has a
        // negative term and is not tested here.
        if (terms[1] == term_minus && b > 0) {
            bool answer = false;
            int level = 0;
            std::vector<int> chain(200, 0);
            // The question is answered from the subset relations recorded so far, direct or
            // through others, with chain as working space. So B has to be known as a subset of A
            // before this statement, whatever elements the two have.
            model_tables::fhsmis(b, a, fhsdec.currentpostsim == 'n', ss.numss, ss.ssltsn.values(),
                                 ss.ssbgsn.values(), answer, level, "MSSDEC declared locally in FHSST", 0, chain,
                                 ctx.errmes);
            if (!answer) {
                fhsme2(fhsdec.rdlno, expression_place, ctx);
                parser_line(" Set '" + setex_name(b) + "' is not a subset of set '" + setex_name(a) + "'.");
            }
        }
        add_subset(k, a);
    }

    // Longer complements: the result lies in the first set.
    if (n > 3) {
        // Two cases are accepted: every operator is a complement or a bracket, or the expression
        // starts with a set and has only complements outside brackets.
        const bool all_complements = std::all_of(ops.begin(), ops.end(), [&](std::int32_t t) {
            return is_bracket(t) || t == term_minus || t == term_backslash;
        });
        // In "A - (B UNION C)" the UNION stands at level 1 and is passed over, so the result is
        // recorded in A. In "A - B UNION C" it stands at level 0, and no such relation follows,
        // because C may add elements outside A.
        bool toplevel_complements = terms[0] > 0;
        int level = 0;
        for (const std::int32_t t : terms) {
            if (t == term_open) {
                ++level;
            } else if (t == term_close) {
                --level;
            } else if (t < 0 && t >= term_backslash && level == 0 && t != term_minus && t != term_backslash) {
                toplevel_complements = false;
            }
        }
        if (all_complements || toplevel_complements) {
            const auto firstset = std::find_if(terms.begin(), terms.end(), [](std::int32_t t) { return t > 0; });
            if (firstset != terms.end()) add_subset(k, *firstset);
        }
    }

    // This is set even when no relation was added, and fhn2 is then simply the current count of
    // relations.
    out.fhn2 = ss.numss;
    out.stp = 'e';
}

}  // namespace extra_statements::set_parsing
