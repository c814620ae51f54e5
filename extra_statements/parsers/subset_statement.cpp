// The SUBSET statement. Its checks hold the rules for intertemporal sets in
// a subset relation: both sets of one type; BY_NUMBERS only for a small set
// whose elements are still open and for sets that are not intertemporal; for
// sets whose elements are fixed, every element of the small set in the big
// one (an intertemporal small set without gaps); for sets with intertemporal
// elements, the same stem and the small set's first and last elements within
// the big set's. Syntax errors give up the statement; semantic errors are
// reported and reading goes on to the ";".
#include "extra_statements/parsers/subset_statement.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "base/dup_table.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/file_location.h"
#include "extra_statements/parsers/parser_services.h"
#include "files/record_access.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "model_tables/subset_relation.h"

namespace extra_statements {

namespace {

// Length of an element-name record: the short name and the long name.
constexpr int subset_element_record = 52;
// Length of a short element name.
constexpr int subset_element_name_length = 12;
// Entries of the work list that holds a chain of subset declarations, at the
// least; it grows with the number of declarations.
constexpr int subset_chain_list = 200;

std::string subset_set_name(int setno) {
    return std::string(base::trim_right(model_tables::st.stnam(setno)));
}

void subset_semantic(int sttok, std::string_view line, statement_context& ctx) {
    fhsme2(fhsdec.rdlno, sttok, ctx);
    if (!line.empty()) parser_line(line);
}

void subset_program_error(std::string_view message, statement_context& ctx) {
    base::set_errmes(ctx.errmes, message);
    base::error_stop("FHSSS", ctx.errmes, base::prog_err_id);
}

// Element k of set setno: element-name record stadd + k - 1.
std::string subset_element(int setno, int k, int mmstel, std::span<const std::string> setelt,
                           statement_context& ctx) {
    const std::int64_t recno = std::int64_t{model_tables::st.stadd(setno)} + k - 1;
    if (fhunits.eltun != 0) {
        std::string record(subset_element_record, ' ');
        files::fhgtrc(fhunits.eltun, recno, record, ctx.errmes);
        return base::pad_to(record, subset_element_name_length);
    }
    const std::int64_t last = std::min<std::int64_t>(mmstel, static_cast<std::int64_t>(setelt.size()));
    if (recno < 1 || recno > last) {
        subset_program_error("E-Element name outside the element list", ctx);
        return std::string(subset_element_name_length, ' ');
    }
    return base::pad_to(setelt[static_cast<std::size_t>(recno - 1)], subset_element_name_length);
}

// The two checks on each set as soon as it is known.
void subset_set_found(int setno, char stp, int sttok, statement_context& ctx) {
    const auto& st = model_tables::st;
    if (stp == 'e' && st.stelst(setno) == 'u') {
        subset_semantic(sttok, " Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified.", ctx);
    }
    if (stp == 'n' && st.sttp(setno) == 'i') {
        subset_semantic(sttok, " Intertemporal sets are not allowed in SUBSET (BY_NUMBERS).", ctx);
    }
}

// The set named by token (0 when unknown, reported by the look-up), stored
// in the new entry's field and checked against the qualifier.
int subset_find_set(const std::string& token, int sttok, char stp, std::int32_t& field, statement_context& ctx) {
    int setno = 0;
    fhsmst(token, sttok, false, 0, 0, fhsdec.rdlno, fhunits.infun, fhsdec.currentpostsim, setno, ctx);
    const int numst = std::min(model_tables::st.numst, model_tables::st.stnam.size());
    if (setno < 0 || setno > numst) setno = 0;
    if (setno > 0) {
        field = setno;
        subset_set_found(setno, stp, sttok, ctx);
    }
    return setno;
}

// The explanation that follows either of the two refusals of sets of which
// only one has intertemporal elements.
void subset_intertemporal_explanation(statement_context& ctx) {
    base::zv_to_out_1("t", 0,
                      base::str(" When using intertemporal sets in a subset statement both sets must be declared "
                                "as intertemporal sets and both sets must have fixed elements, or, both sets "
                                "must have intertemporal elements."));
    base::manreftt("diz2.7.2.1", "[See section 7.2.1 of REV-2.]", ctx.errmes);
}

// The small set without intertemporal elements, the big set with them.
void subset_rule_a(int s, int b, int sttok, statement_context& ctx) {
    subset_semantic(sttok,
                    " Set " + subset_set_name(s) + " does not have intertemporal elements and set " +
                        subset_set_name(b) +
                        " has intertemporal elements. This is not allowed in a subset statement.",
                    ctx);
    subset_intertemporal_explanation(ctx);
}

// The small set with intertemporal elements, the big set without them.
void subset_rule_b(int s, int b, int sttok, statement_context& ctx) {
    subset_semantic(sttok,
                    " Set " + subset_set_name(s) + " has intertemporal elements and set " + subset_set_name(b) +
                        " does not" + " have intertemporal elements. This is not allowed in a subset statement.",
                    ctx);
    subset_intertemporal_explanation(ctx);
}

// Every element of the small set must be an element of the big set; an
// intertemporal small set must take consecutive elements of the big one. The
// big set's names go into the duplicate-name hash once; each small-set name
// is looked up there.
void subset_element_inclusion(int s, int b, int sttok, int mmstel, std::span<const std::string> setelt,
                              statement_context& ctx) {
    const auto& st = model_tables::st;
    const int nbig = std::max(st.stszub(b), 0);
    const int nsmall = std::max(st.stszub(s), 0);
    std::vector<std::string> big;
    try {
        big.reserve(static_cast<std::size_t>(nbig));
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("FHSSS", "the element list of the big set", base::bytes_of<std::string>(nbig));
    } catch (const std::length_error&) {
        base::memory_ran_out("FHSSS", "the element list of the big set", base::bytes_of<std::string>(nbig));
    }
    // Sets of millions of elements pass here: an interrupt ends the run in
    // these loops as at any routine's entry.
    for (int k = 1; k <= nbig; ++k) {
        base::stop_if_interrupted();
        big.push_back(subset_element(b, k, mmstel, setelt, ctx));
    }

    auto& hash = base::zvdup1;
    const int slots = static_cast<int>(std::min<std::int64_t>(3 * std::int64_t{nbig}, 2147483647));
    base::allhst(hash.lenhashtable > 0 ? "d" : "p", slots, ctx.errmes);
    int skips = 0;
    for (int k = 1; k <= nbig; ++k) {
        base::stop_if_interrupted();
        int pos = 0;
        int stat = 0;
        base::zvhashpr(big[static_cast<std::size_t>(k - 1)], big, nbig, subset_element_name_length,
                       subset_element_name_length, true, hash.hashtable, hash.lenhashtable, pos, stat, skips,
                       ctx.errmes);
        if (stat == 1) {
            base::dallhst(ctx.errmes);
            subset_program_error("E-Big set has duplicate elements", ctx);
            return;
        }
        hash.hashtable[static_cast<std::size_t>(pos - 1)] = k;
    }

    const bool intertemporal = st.sttp(s) == 'i';
    int previous = 0;  // position in the big set of the previous element, 0 when not found
    for (int k = 1; k <= nsmall; ++k) {
        base::stop_if_interrupted();
        const std::string element = subset_element(s, k, mmstel, setelt, ctx);
        int pos = 0;
        int stat = 0;
        base::zvhashpr(element, big, nbig, subset_element_name_length, subset_element_name_length, true,
                       hash.hashtable, hash.lenhashtable, pos, stat, skips, ctx.errmes);
        if (stat == 0) {
            subset_semantic(sttok,
                            " Element \"" + std::string(base::trim_right(element)) + "\" of the first set \"" +
                                subset_set_name(s) + "\" is not in this set \"" + subset_set_name(b) + "\".",
                            ctx);
            previous = 0;
        } else if (stat == 1) {
            if (intertemporal && k > 1 && previous > 0 && pos != previous + 1) {
                subset_semantic(sttok,
                                " This intertemporal set \"" + subset_set_name(s) + "\" has a gap in its elements.",
                                ctx);
            }
            previous = pos;
        } else {
            base::dallhst(ctx.errmes);
            subset_program_error("E-Unexpected STAT value", ctx);
            return;
        }
    }
    base::dallhst(ctx.errmes);
}

// Two sets with intertemporal elements: one stem, and the small set's first
// and last elements within the big set's where both count from the same
// coefficient.
void subset_stems_and_ends(int s, int b, int sttok, statement_context& ctx) {
    const auto& st = model_tables::st;
    if (!base::equal_ignore_case(base::trim_right(st.stistm(s)), base::trim_right(st.stistm(b)))) {
        subset_semantic(sttok, " The sets have different intertemporal elements stems.", ctx);
    }
    if (st.stiscn(s) == st.stiscn(b) && st.stiscn(s) >= 0 && st.stisin(s) < st.stisin(b)) {
        subset_semantic(sttok, "", ctx);
        base::zv_to_out_1("t", 0,
                          base::str(" The first element of '" + subset_set_name(s) + "' is not in '" +
                                    subset_set_name(b) + "'."));
    }
    if (st.stiecn(s) == st.stiecn(b) && st.stiecn(s) >= 0 && st.stiein(b) < st.stiein(s)) {
        subset_semantic(sttok, "", ctx);
        base::zv_to_out_1("t", 0,
                          base::str(" The last element of '" + subset_set_name(s) + "' is not in '" +
                                    subset_set_name(b) + "'."));
    }
}

// The checks of BY_ELEMENTS, by the element states of the two sets.
void subset_by_elements(int s, int b, int sttok, int mmstel, std::span<const std::string> setelt,
                        statement_context& ctx) {
    const char es = model_tables::st.stelst(s);
    const char eb = model_tables::st.stelst(b);
    if (es == 'f' && eb == 'f') {
        subset_element_inclusion(s, b, sttok, mmstel, setelt, ctx);
    } else if ((es == 'f' || es == 'u') && eb == 'i') {
        subset_rule_a(s, b, sttok, ctx);
    } else if (es == 'i' && eb == 'i') {
        subset_stems_and_ends(s, b, sttok, ctx);
    } else if (es == 'i') {
        subset_rule_b(s, b, sttok, ctx);
    }
}

// The checks once both sets are known.
void subset_checks(int s, int b, char stp, int sttok, int mmstel, std::span<const std::string> setelt,
                   statement_context& ctx) {
    const auto& st = model_tables::st;
    const char ts = st.sttp(s);
    const char tb = st.sttp(b);
    if ((ts == 'n' && tb == 'i') || (ts == 'i' && tb == 'n')) {
        subset_semantic(sttok,
                        " Sets '" + subset_set_name(s) + "' and '" + subset_set_name(b) +
                            "' are of different types; one is\\\\n " + " intertemporal, the other is not.",
                        ctx);
    }
    if (stp != 'n') {
        subset_by_elements(s, b, sttok, mmstel, setelt, ctx);
        return;
    }
    const char es = st.stelst(s);
    const char eb = st.stelst(b);
    if (es == 'u') {
        if (eb == 'i') subset_rule_a(s, b, sttok, ctx);
    } else if (eb != 'u') {
        subset_semantic(sttok, " Cannot be 'BY_NUMBERS' as both sets have elements specified.", ctx);
        subset_by_elements(s, b, sttok, mmstel, setelt, ctx);
    } else if (es == 'i') {
        subset_rule_b(s, b, sttok, ctx);
    }
}

// The line that follows a token that does not fit one of the states that
// take it directly.
const char* subset_expected_line(int state) {
    switch (state) {
        case 1: return " Expecting name of the small set.";
        case 5: return " Expecting name of the big set.";
        case 6: return " Expecting ';'.";
        case 21: return " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).";
        case 22: return " Expecting ')'.";
        default: return nullptr;
    }
}

// The end: a relation that follows from earlier declarations is noted, and
// an accepted statement enters the table.
void subset_end(int s, int b, int& fhn, statement_context& ctx) {
    auto& ss = model_tables::ss;
    if (fhpflags.semchk && fhsdec.zvok) {
        std::vector<int> chain(static_cast<std::size_t>(std::max(subset_chain_list, ss.numss + 1)), 0);
        bool answer = false;
        int level = 0;
        const int used = std::min({ss.numss, ss.ssltsn.size(), ss.ssbgsn.size()});
        model_tables::fhsmis(s, b, fhsdec.currentpostsim == 'n', used, ss.ssltsn.values(), ss.ssbgsn.values(),
                             answer, level, "MSSDEC declared locally in FHSSS", 0, chain, ctx.errmes);
        if (answer) {
            parser_line("Declaration of '" + subset_set_name(s) + "' as a SUBSET of '" + subset_set_name(b) +
                        "'.\\\\n%" + "% Information only. \\\\n " +
                        "   This subset relation is a consequence of earlier subset declarations.");
        }
    }
    if (fhpflags.semchk && fhsdec.zvok) {
        ss.numss += 1;
        fhn = ss.numss;
    }
}

}  // namespace

void fhsss(bool& eof, int& fhn, char& stp, int& enfn, std::string& enhd, int mmstel,
           std::span<const std::string> setelt, statement_context& ctx) {
    auto& ss = model_tables::ss;
    stp = 'e';
    eof = false;
    fhn = 0;
    enfn = 0;
    enhd = std::string(model_tables::lengths::llrec, ' ');

    // The new entry; the table has room for every extra SUBSET statement.
    const int ssn = ss.numss + 1;
    if (ssn > ss.mmnss || ssn > ss.ssltsn.size() || ssn > ss.ssbgsn.size()) {
        subset_program_error("E-No room in the subset table", ctx);
        return;
    }
    ss.ssltsn(ssn) = 0;
    ss.ssbgsn(ssn) = 0;

    bool qualifiers_read = false;
    int state = 1;
    int small = 0;
    int big = 0;
    char type = ' ';
    int sttok = 0;
    int ltoken = 1;
    std::string token;
    // The location clause: fhsloc's progress and results.
    int subst = 1;
    char loctp = 'r';
    std::string lname;
    bool reuse = false;  // the last token is handed on again
    while (true) {
        if (!reuse) fhsnt2(true, type, sttok, token, ltoken, ctx);
        reuse = false;
        bool fits = true;
        switch (state) {
            case 1:
                if (type == 'o' && token == "(" && !qualifiers_read) {
                    state = 21;
                } else if (type == 'n') {
                    if (fhpflags.semchk) small = subset_find_set(token, sttok, stp, ss.ssltsn(ssn), ctx);
                    state = 2;
                } else {
                    fits = false;
                }
                break;
            case 21:
                if (type == 'n' && base::equal_ignore_case(token, "BY_ELEMENTS")) {
                    stp = 'e';
                    state = 22;
                } else if (type == 'n' && base::equal_ignore_case(token, "BY_NUMBERS")) {
                    stp = 'n';
                    state = 22;
                } else {
                    fits = false;
                }
                break;
            case 22:
                if (type == 'o' && token == ")") {
                    qualifiers_read = true;
                    state = 1;
                } else {
                    fits = false;
                }
                break;
            case 2:
            case 3:
            case 4:
            case 11:
            case 12:
            case 13: {
                static constexpr const char* words[] = {"IS", "SUBSET", "OF", "READ", "ELEMENT", "NUMBERS"};
                const int index = state <= 4 ? state - 2 : state - 8;
                bool syer = false;
                fhsxw(token, type, fhsdec.rdlno, sttok, words[index], fhunits.infun, syer, ctx);
                if (syer) {
                    if (type == 'f') eof = true;
                    return;
                }
                state = state == 4 ? 5 : state + 1;
                break;
            }
            case 5:
                if (type == 'n') {
                    if (fhpflags.semchk) {
                        big = subset_find_set(token, sttok, stp, ss.ssbgsn(ssn), ctx);
                        if (fhsdec.zvok && small > 0 && big > 0) {
                            subset_checks(small, big, stp, sttok, mmstel, setelt, ctx);
                        }
                    }
                    state = stp == 'n' ? 11 : 6;
                } else {
                    fits = false;
                }
                break;
            case 14: {
                bool done = false;
                bool syer = false;
                bool tkproc = false;
                fhsloc(loctp, subst, token, type, sttok, true, enfn, enhd, lname, done, syer, tkproc, ctx);
                if (syer) {
                    if (type == 'f') eof = true;
                    return;
                }
                if (done) state = 6;
                // A token the location did not take belongs to what follows it.
                reuse = !tkproc;
                if (reuse && !done) {
                    subset_program_error("E-Location refused a token without an error", ctx);
                    return;
                }
                break;
            }
            case 6:
                if (type == 'o' && token == ";") {
                    subset_end(small, big, fhn, ctx);
                    return;
                }
                fits = false;
                break;
            default:
                subset_program_error("E-Unexpected state", ctx);
                return;
        }
        if (fits) continue;
        if (type != 'e') fhsse2(fhsdec.rdlno, sttok, ctx);
        if (type == 'f') eof = true;
        const char* line = subset_expected_line(state);
        if (line == nullptr) {
            subset_program_error("E-Unexpected message state", ctx);
            return;
        }
        parser_line(line);
        return;
    }
}

}  // namespace extra_statements
