// fhsst: the SET statement parser. One routine built as a state machine: the
// state, whether the current token is consumed, and a loop that reads the
// next token from fhsnt2 whenever it is. This file holds the entry, the loop,
// the states of the simple forms (name, label, qualifier, SIZE, MAXIMUM SIZE,
// SIZE coefficient, READ ELEMENTS), the "Expecting" lines and the recording
// of the set; the element lists and the forms after "=" are in the two
// companion files.
#include "extra_statements/parsers/set_statement.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/word_table.h"
#include "base/words.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/file_location.h"
#include "extra_statements/parsers/parser_services.h"
#include "extra_statements/parsers/set_services.h"
#include "extra_statements/parsers/set_statement_parser.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace extra_statements {

namespace set_parsing {

namespace {
// The manual's section on the SET statement (the table has no entry of its
// own for the paragraph on intertemporal sets, so the section is named).
constexpr std::string_view setst_set_reference = "diz2.3.1";
}  // namespace

BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
std::string quoted(std::string_view text) { return "\"" + std::string(base::trim_right(text)) + "\""; }
BRANTEL_GCC_IGNORE_END

std::string trimmed(std::string_view text) { return std::string(base::trim_right(text)); }

bool is_op(const set_parser& p, std::string_view op) { return p.type == 'o' && base::trim_right(p.token) == op; }

// The qualifiers of a set and the type letter each gives it.
constexpr base::word_value<char> set_qualifiers[] = {{"INTERTEMPORAL", 'i'}, {"NON_INTERTEMPORAL", 'n'}};

bool is_word(const set_parser& p, std::string_view word) {
    if (p.type != 'n' && p.type != 'o') return false;
    bool same = false;
    std::string errmes;
    base::iccheq(p.token, word, same, errmes);
    return same;
}

void set_parser::syntax_at_token() { fhsse2(fhsdec.rdlno, sttok, ctx); }

void set_parser::semantic_at_token() { fhsme2(fhsdec.rdlno, sttok, ctx); }

void set_parser::syntax_error() {
    syntax_at_token();
    expecting_line();
    finished = true;
}

void set_parser::look_ahead(int count, std::vector<std::string>& tokens, std::vector<char>& types) {
    tokens.clear();
    types.clear();
    fhssrp(ctx.errmes);
    for (int i = 0; i < count; ++i) {
        char t = ' ';
        int st = 0;
        int lt = 1;
        std::string tok;
        fhsnt2(false, t, st, tok, lt, ctx);
        tokens.push_back(tok);
        types.push_back(t);
        if (t == 'f' || t == 'e') break;
    }
    fhsrrp(ctx.errmes);
}

// The line that says what the current state expected.
void set_parser::expecting_line() {
    const char kind = model_tables::st.sttp(k);
    std::string line;
    switch (state) {
        case 1: line = qualseen ? "Expecting set name." : "Expecting set name or '('."; break;
        case 2:
            if (maxseen) {
                line = "Expecting 'SIZE'.";
            } else if (labelseen) {
                line = "Expecting 'MAXIMUM', 'SIZE' or '('.";
            } else {
                line = "Looking for information, 'MAXIMUM', 'SIZE' or '('.";
            }
            break;
        case 3: line = maxseen ? "Expecting set maximum size." : "Expecting set size."; break;
        case 4:
            line = size > 0 ? "Expecting a set element name."
                            : "Expecting a set element name [or \")\" if defining empty set].";
            break;
        case 5: line = "Expecting ',' or '-' or ')' as part of list of fixed set elements."; break;
        case 7:
            if (kind == 'n') {
                line = maxseen ? "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                               : "Expecting ';' or 'READ ELEMENTS FROM ...'.";
            } else {
                line = maxseen ? "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                               : "Expecting '(', ';' or 'READ ELEMENTS FROM ...'.";
            }
            break;
        case 8: line = "Expecting integer coefficient name."; break;
        case 12:
        case 13: return;  // fhsxw and the location reader say what they expected
        case 20: line = "Expecting \";\" to end a SET statement."; break;
        case 22: line = "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."; break;
        case 23: line = "Expecting \")\" to end SET qualifier."; break;
        case 31: line = "Expecting intertemporal element stem."; break;
        case 32: line = "Expecting '[' as part of intertemporal element."; break;
        case 33:
            line = (coefseen || signseen) ? "Expecting integer as part of intertemporal element."
                                          : "Expecting coefficient or integer as part of intertemporal element.";
            break;
        case 34:
            line = intseen ? "Expecting ']' as part of intertemporal element."
                           : "Expecting '+', '-' or ']' as part of intertemporal element.";
            break;
        case 35:
            line = startelement ? "Expecting '-' or ')' as part of intertemporal element."
                                : "Expecting ')' as part of intertemporal element.";
            break;
        case 41: line = "Expecting first set name as part of set complement statement."; break;
        case 42: line = "Expecting \"x\", \"ranked\" or \";\"  in set product/ranked/equality."; break;
        case 43: line = "Expecting second set name as part of set product statement."; break;
        case 44: line = "Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement."; break;
        case 45: return;  // fhsxw has said it
        case 46: line = "Expecting Coefficient or Variable name as part of Set Ranked statement."; break;
        case 51: line = "Expecting set name or element or ( as part of set expression."; break;
        case 52: line = "Expecting set operator or ) as part of set expression."; break;
        default:
            base::set_errmes(ctx.errmes, "E-Unexpected message state");
            base::error_stop("FHSST", "E-Unexpected message state", base::prog_err_id);
            return;
    }
    if (line.size() > 75) line.resize(75);
    parser_line(base::trim_right(line));
}

// State 1: the set name, or "(" before a qualifier.
void set_parser::state_name() {
    if (type == 'o' && base::trim_right(token) == "(" && !qualseen) {
        state = 22;
        return;
    }
    if (type == 'n' || type == 'd') {
        bool ok = true;
        std::string reason;
        set_zvchname("set", token, false, ok, reason, ctx.errmes);
        if (!ok) {
            syntax_at_token();
            parser_line(" " + trimmed(reason));
        }
        bool found = false;
        int pos = 0;
        auto& st = model_tables::st;
        base::gicfd(token, st.stnam.size(), st.stnam.values(), 1, std::min(st.numst, st.stnam.size()), found, pos,
                    ctx.errmes);
        if (found) {
            semantic_at_token();
            parser_line(" This has already been used as a set.");
        }
        st.stnam(k) = base::pad_to(std::string_view(token).substr(0, std::min<std::size_t>(token.size(), 12)),
                                   model_tables::lengths::llst);
        state = 2;
        return;
    }
    if (type == 'o') {
        syntax_at_token();
        parser_line(" " + trimmed(token) + " is reserved as an operator. It cannot be used as a SET name.");
        base::manreftt("diz2.4.2.1", "[See Section 4.2.1 of REV-2.]", ctx.errmes);
        finished = true;
        return;
    }
    syntax_error();
}

// State 2: after the name: a label, MAXIMUM, SIZE, "(", "=" or the start of
// the rest of the statement.
void set_parser::state_after_name() {
    auto& st = model_tables::st;
    // After MAXIMUM only SIZE (or MAXIMUM again) or the rest of the
    // statement may follow.
    if (maxseen && type != 'n') return syntax_error();
    if (type == 'i') {
        if (!labelseen) {
            st.stlb(k) = base::pad_to(std::string_view(token).substr(0, std::min<std::size_t>(token.size(), 80)),
                                      model_tables::lengths::llabel);
            labelseen = true;
        } else {
            syntax_at_token();
            parser_line(" More than one lot of information given.  All but the first are ignored.");
        }
        return;
    }
    if (is_op(*this, "(")) {
        if (st.sttp(k) == 'i') {
            std::vector<std::string> tokens;
            std::vector<char> types;
            look_ahead(2, tokens, types);
            if (tokens.size() == 2 && types[1] == 'o' && base::trim_right(tokens[1]) == "[") {
                if (fhsdec.rqszub) return syntax_error();
                tkproc = false;
                state = 7;
                return;
            }
        }
        out.szst = 'f';
        size = 0;
        dshrec = false;
        st.stelst(k) = 'f';
        state = 4;
        return;
    }
    if (is_op(*this, "=")) {
        bool problem = false;
        bool condition = false;
        fhssrp(ctx.errmes);
        fhsiq(3, problem, condition, ctx);
        if (problem) {
            fhsrrp(ctx.errmes);
            finished = true;
            return;
        }
        fhsrrp(ctx.errmes);
        if (condition) {
            out.setcnd = true;
            semantic_at_token();
            parser_line(" At present, sets defined by a condition are not\\\\n  allowed in \"extra\" statements (that "
                        "is, those on a Command file).");
            finished = true;
            return;
        }
        std::vector<std::string> tokens;
        std::vector<char> types;
        look_ahead(1, tokens, types);
        const bool bracket = !tokens.empty() && types[0] == 'o' && base::trim_right(tokens[0]) == "(";
        state = bracket ? 51 : 41;
        return;
    }
    if (type == 'n') {
        if (is_word(*this, "SIZE")) {
            if (!maxseen) out.szst = 'f';
            state = 3;
        } else if (is_word(*this, "MAXIMUM")) {
            maxseen = true;
        } else {
            if (fhsdec.rqszub) return syntax_error();
            tkproc = false;
            state = 7;
        }
        return;
    }
    syntax_error();
}

// State 3: the size after SIZE: digits, or an integer coefficient.
void set_parser::state_size() {
    auto& st = model_tables::st;
    if (type == 'd') {
        const std::string_view digits = base::trim_right(token);
        if (digits.size() > 9) {
            syntax_at_token();
            parser_line(" Set sizes are restricted to 9 characters.");
            st.stszub(k) = 0;
        } else {
            std::int32_t value = 0;
            base::zvchti(digits, value, ctx.errmes);
            if (value == 0) {
                semantic_at_token();
                parser_line(" At present, size zero is not allowed.");
            }
            st.stszub(k) = value;
        }
        state = 7;
        return;
    }
    if (type == 'r') {
        syntax_at_token();
        parser_line(" Set sizes cannot contain a decimal point.");
        finished = true;
        return;
    }
    if (type == 'n') {
        if (fhsdec.rqszub) return syntax_error();
        out.szst = 'c';
        tkproc = false;
        state = 8;
        return;
    }
    syntax_error();
}

// State 7: after the size (or the name): ";", READ, SIZE coefficient, or
// the "(" of intertemporal elements.
void set_parser::state_after_size() {
    auto& st = model_tables::st;
    const char kind = st.sttp(k);
    if (kind == 'i') {
        if (is_word(*this, "READ")) {
            syntax_at_token();
            parser_line(" \"READ ELEMENTS\" is not allowed for intertemporal sets.");
            base::manreftt(setst_set_reference, "[See Section 3.1 of REV-2.]", ctx.errmes);
            finished = true;
            return;
        }
        if (is_op(*this, "(")) {
            startelement = true;
            state = 31;
            return;
        }
        return syntax_error();
    }
    if (is_op(*this, ";")) {
        if (kind == 'n' && maxseen) return syntax_error();
        // After an unknown qualifier (kind 'u') the statement has already
        // been reported; it ends at its ";" like any other.
        at_end = true;
        return;
    }
    if (is_word(*this, "READ")) {
        st.stelst(k) = 'r';
        if (out.szst != 'f') out.szst = 'e';
        state = 12;
        return;
    }
    if (is_word(*this, "SIZE") && maxseen) {
        out.szst = 'c';
        state = 8;
        return;
    }
    syntax_error();
}

// A coefficient that gives a size or an intertemporal end must be an integer
// parameter without arguments.
void set_parser::check_size_coefficient(int p) {
    auto& cs = model_tables::cs;
    if (cs.cstp(p) != 'i') {
        semantic_at_token();
        parser_line(" This is not an integer coefficient.");
    } else if (cs.csnind(p) > 0) {
        semantic_at_token();
        parser_line(" Set size coefficients must have no arguments.");
    } else if (cs.csdif(p) != 0 && fhsdec.dfpostsim != 'y') {
        semantic_at_token();
        parser_line(" Set size coefficients must be parameters.");
    }
}

// State 8: the integer parameter that gives the size.
void set_parser::state_size_coefficient() {
    if (type != 'n') return syntax_error();
    auto& cs = model_tables::cs;
    bool found = false;
    int p = 0;
    base::gicfd(token, cs.csnam.size(), cs.csnam.values(), 1, std::min(cs.numcs, cs.csnam.size()), found, p,
                ctx.errmes);
    if (!found) {
        semantic_at_token();
        parser_line(" Unknown coefficient.");
    } else {
        check_size_coefficient(p);
        out.szcn = p;
    }
    state = 20;
}

// State 12: the word ELEMENTS after READ.
void set_parser::state_read_elements() {
    bool wrong = false;
    fhsxw(token, type, fhsdec.rdlno, sttok, "ELEMENTS", fhunits.infun, wrong, ctx);
    if (wrong) {
        finished = true;
        return;
    }
    location_subst = 1;
    state = 13;
}

// State 13: FROM FILE name HEADER "xxxx", one token at a time.
void set_parser::state_location() {
    bool done = false;
    bool syer = false;
    bool used = true;
    char loctp = 'r';
    fhsloc(loctp, location_subst, token, type, sttok, true, location_file, location_header, location_name, done, syer,
           used, ctx);
    if (syer) {
        finished = true;
        return;
    }
    tkproc = used;
    if (done) {
        out.elfn = location_file;
        out.elhd = base::pad_to(
            std::string_view(location_header).substr(0, std::min<std::size_t>(location_header.size(), 4)), 4);
        state = 20;
    }
}

// State 20: the ";" that ends the statement.
void set_parser::state_end() {
    if (!is_op(*this, ";")) return syntax_error();
    if (depth != 0) {
        syntax_at_token();
        parser_line(" Bracket mismatch problem in set expression.");
    }
    at_end = true;
}

// State 22: the qualifier word inside "( ... )".
void set_parser::state_qualifier() {
    if (type != 'n') return syntax_error();
    auto& st = model_tables::st;
    if (const char* settype = base::find_word(set_qualifiers, token, base::word_case::ignored)) {
        st.sttp(k) = *settype;
    } else {
        st.sttp(k) = 'u';
        semantic_at_token();
        parser_line(" Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.");
    }
    state = 23;
}

// State 23: the ")" that closes the qualifier.
void set_parser::state_qualifier_close() {
    if (!is_op(*this, ")")) return syntax_error();
    qualseen = true;
    state = 1;
}

// The end of a statement read to its ";": the last checks, the set
// expression and the recording of the set.
void set_parser::end_of_statement() {
    finished = true;
    if (!fhsdec.zvok) return;
    auto& st = model_tables::st;
    auto& cs = model_tables::cs;

    // An intertemporal set needs fixed or intertemporal elements, or a copy.
    if (st.sttp(k) == 'i') {
        const char el = st.stelst(k);
        const bool fixed = out.szst == 'f' && el == 'f';
        const bool intertemporal = el == 'i' && (out.szst == 'i' || out.szst == 'f');
        if (!fixed && !intertemporal && el != '=') {
            semantic_at_token();
            parser_line(" Intertemporal sets must have fixed elements or intertemporal elements.\\\\n  Fixed elements "
                        "should be specified as in case (1) of the reference\\\\n  given here. Intertemporal elements "
                        "should be specified as in case (5)\\\\n  of the reference given here.");
            base::manreftt(setst_set_reference, "[See Section 3.1 of REV-2.]", ctx.errmes);
            return;
        }
    }

    // Coefficients whose values are not in memory cannot define a set.
    for (const int c : {out.szcn, out.iscn, out.iecn}) {
        if (c > 0 && c <= cs.csow.size() && static_cast<bool>(cs.csow(c))) {
            semantic_at_token();
            parser_line(" Coefficient '" + trimmed(cs.csnam(c)) +
                        "' cannot be used in the definition of\\\\n  an \"extra\" set since it is not in memory.");
        }
    }

    if (out.stcui == 'e') store_expression();
    if (!fhsdec.zvok) return;

    // Record the set. Its elements get their records on the element file,
    // which holds no more than a set may have, in 4-byte record numbers.
    if (st.stszub(k) < 0) st.stszub(k) = 0;
    // The limit holds for intertemporal elements whether their room is taken
    // now or when the run works the set out.
    const bool reserve = st.stelst(k) == 'f' || (st.stelst(k) == 'i' && !memory::jwinc1.dopre);
    const bool known_size = st.stelst(k) == 'f' || st.stelst(k) == 'i';
    if ((known_size && st.stszub(k) > max_list_elements) ||
        (reserve && std::int64_t{out.tpstel} + st.stszub(k) > std::numeric_limits<std::int32_t>::max())) {
        semantic_at_token();
        parser_line(" This set would have " + std::to_string(st.stszub(k)) + " elements, more than the " +
                    std::to_string(max_list_elements) + " a set may have.");
        return;
    }
    st.numst = k;
    if (reserve) {
        st.stadd(k) = out.tpstel + 1;
        out.tpstel += st.stszub(k);
    }
    out.fhn = k;
    if (iskusimplecomplementexpression) {
        out.stp = 'C';
        st.stelst(k) = 'u';
        out.iscn = out.iecn = -100;
    }
}

void set_parser::run() {
    while (!finished) {
        if (tkproc) {
            fhsnt2(false, type, sttok, token, ltoken, ctx);
            if (type == 'f') {
                out.eof = true;
                syntax_at_token();
                expecting_line();
                break;
            }
            if (type == 'e') {
                expecting_line();
                break;
            }
        }
        tkproc = true;
        switch (state) {
            case 1: state_name(); break;
            case 2: state_after_name(); break;
            case 3: state_size(); break;
            case 4: state_element(); break;
            case 5: state_after_element(); break;
            case 7: state_after_size(); break;
            case 8: state_size_coefficient(); break;
            case 12: state_read_elements(); break;
            case 13: state_location(); break;
            case 20: state_end(); break;
            case 22: state_qualifier(); break;
            case 23: state_qualifier_close(); break;
            case 31: state_stem(); break;
            case 32: state_open_index(); break;
            case 33: state_index(); break;
            case 34: state_close_index(); break;
            case 35: state_after_intertemporal(); break;
            case 41: state_first_set(); break;
            case 42: state_after_first_set(); break;
            case 43: state_product(); break;
            case 44: state_ranked_direction(); break;
            case 45: state_ranked_by(); break;
            case 46: state_ranked_name(); break;
            case 51: state_operand(); break;
            case 52: state_operator(); break;
            default:
                base::set_errmes(ctx.errmes, "E-Unexpected state");
                base::error_stop("FHSST", "E-Unexpected state", base::prog_err_id);
                finished = true;
                break;
        }
        if (at_end && !finished) end_of_statement();
    }
}

}  // namespace set_parsing

void fhsst(bool& eof, bool counto, int mmstel, std::string_view dname, int& tpstel, std::vector<std::string>& setelt,
           int& fhn, char& szst, int& elfn, std::string& elhd, int& szcn, int& iscn, int& iecn, int& isin, int& iein,
           std::string& istm, char& stcui, int& fhn2, std::string& enhd, int& enfn, char& stp, bool& setcnd,
           bool increasesetexpstackfast, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSST");
    // Every element goes to the element file in this program; the in-memory
    // list and count-only mode belong to the model compiler.
    (void)counto;
    (void)mmstel;
    (void)dname;
    (void)setelt;
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;
    auto& ig = model_tables::ig;
    auto& kb = base::kybas1;
    const int numst0 = st.numst;
    const int numss0 = ss.numss;
    const int numig0 = ig.numig;
    const int k = st.numst + 1;

    // Room for the new entry (the checker has tested it against mmnst).
    base::incpar(k, std::min(st.mmnst, st.stnam.size()), "MMNST", ctx.errmes);

    // Clear the new entry and the outputs.
    eof = false;
    st.stnam(k) = std::string(model_tables::lengths::llst, ' ');
    st.stadd(k) = 0;
    st.stszub(k) = 0;
    st.stelst(k) = 'u';
    st.stlb(k) = std::string(model_tables::lengths::llabel, ' ');
    st.sttp(k) = 'n';
    szst = 'u';
    elfn = 0;
    elhd = "    ";
    szcn = 0;
    iscn = iecn = -1;
    isin = iein = 0;
    istm = std::string(6, ' ');
    setcnd = false;
    stcui = ' ';
    fhn = 0;
    fhn2 = ss.numss;

    // Room in the set-expression store for the new set's counts.
    if (st.numst >= kb.dimntermssetexp || k > kb.ntermssetexp.size()) {
        base::zv_to_out_n("t", 0, "NUMST=", std::to_string(st.numst), ", DimNTermsSetExp=",
                          std::to_string(kb.dimntermssetexp));
        const std::string last = ig.numig >= 2 && ig.numig - 1 <= ig.igtp.size() ? ig.igtp(ig.numig - 1) : "";
        base::zv_to_out_n("t", 0, "NUMIG=", std::to_string(ig.numig), ", IGTP(NUMIG-1)=", set_parsing::quoted(last));
        base::set_errmes(ctx.errmes, "E-DimNTermsSetExp is too small");
        base::error_stop("FHSST", "E-DimNTermsSetExp is too small", base::prog_err_id);
        return;
    }
    if (st.numst >= kb.dimnumsetsingleton || k > kb.numsetsingleton.size()) {
        base::set_errmes(ctx.errmes, "E-DimNumSetSingleton is too small");
        base::error_stop("FHSST", "E-DimNumSetSingleton is too small", base::prog_err_id);
        return;
    }
    kb.ntermssetexp(k) = 0;
    kb.numsetsingleton(k) = 0;

    set_parsing::set_results results{eof,  tpstel, fhn,  szst, elfn,  elhd, szcn, iscn, iecn,  isin,
                                     iein, istm,   stcui, fhn2, enhd, enfn, stp,  setcnd};
    set_parsing::set_parser parser(results, ctx);
    parser.k = k;
    parser.increasesetexpstackfast = increasesetexpstackfast;
    parser.run();

    // A statement with an error adds nothing. The subsets that a ranked set
    // implies are added as soon as its ranking name is read, before the end
    // of the statement: an error found after them gives them up again.
    if (!fhsdec.zvok && st.numst == numst0 && (ss.numss != numss0 || ig.numig != numig0)) {
        ss.numss = numss0;
        ig.numig = numig0;
    }
    if (!fhsdec.zvok && (st.numst != numst0 || ss.numss != numss0 || ig.numig != numig0)) {
        base::set_errmes(ctx.errmes, "E-Must not increase NUMST/SS/IG if ZVOK is false");
        base::error_stop("FHSST", "E-Must not increase NUMST/SS/IG if ZVOK is false", base::prog_err_id);
    }
}

}  // namespace extra_statements
