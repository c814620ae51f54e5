// The states of the SET statement parser that read a parenthesised list of
// fixed elements (single names and numbered ranges such as c1 - c25), each
// element written as one 52-character record of the element-name file, and
// the start and end elements written for an intertemporal set, such as
// (p[0] - p[NT - 1]), which gives the start and end of the set's element
// numbers and with them its size.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/words.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/parser_services.h"
#include "extra_statements/parsers/set_services.h"
#include "extra_statements/parsers/set_statement.h"
#include "extra_statements/parsers/set_statement_parser.h"
#include "files/record_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace extra_statements::set_parsing {

namespace {

constexpr std::size_t setel_short = 12;
constexpr std::size_t setel_long = 40;

// Whether every character of text is a letter.
bool setel_all_letters(std::string_view text) {
    if (text.empty()) return false;
    std::string errmes;
    for (const char c : text) {
        bool letter = false;
        base::zvislt(c, letter, errmes);
        if (!letter) return false;
    }
    return true;
}

bool setel_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a string of digits; values beyond what 8 bytes hold come back
// as the largest value (the range they give is refused as too large).
std::int64_t setel_value(std::string_view digits) {
    std::int64_t v = 0;
    for (const char c : digits) {
        if (v > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return std::numeric_limits<std::int64_t>::max();
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string setel_cut(std::string_view text, std::size_t n) {
    return base::pad_to(text.substr(0, std::min(text.size(), n)), n);
}

}  // namespace

void set_parser::write_element(std::int64_t position, std::string_view shortname, std::string_view longname) {
    if (fhunits.eltun == 0) {
        base::set_errmes(ctx.errmes, "E-Expect ELTUN nonzero");
        base::error_stop("FHSST", "E-Expect ELTUN nonzero", base::prog_err_id);
        return;
    }
    const std::string record = setel_cut(shortname, setel_short) + setel_cut(longname, setel_long);
    files::fhptrc(fhunits.eltun, std::int64_t{out.tpstel} + position, record, ctx.errmes);
}

// State 4: an element of the list, or the end of a range.
void set_parser::state_element() {
    if (type == 'o') {
        if (!setel_all_letters(base::trim_right(token))) {
            if (size == 0 && !dshrec && base::trim_right(token) == ")") {
                model_tables::st.stszub(k) = 0;
                state = 20;
                return;
            }
            return syntax_error();
        }
    } else if (type == 'q') {
        syntax_at_token();
        parser_line(" Quoted strings not allowed as set elements.");
    } else if (type != 'n' && type != 'd') {
        return syntax_error();
    }
    bool ok = true;
    std::string reason;
    set_zvchname("Set element", token, true, ok, reason, ctx.errmes);
    if (!ok) {
        syntax_at_token();
        parser_line(" " + trimmed(reason));
    }
    if (!dshrec) {
        if (size + 1 > max_list_elements) {
            semantic_at_token();
            parser_line(" This set would have more than " + std::to_string(max_list_elements) +
                        " elements, which is more than a set may have.");
            finished = true;
            return;
        }
        size += 1;
        std::string shortname;
        std::string longname;
        set_jwhlngelt(token, shortname, longname, ctx.errmes);
        write_element(size, shortname, longname);
        first = token;
    } else {
        range_rule();
    }
    state = 5;
}

// A numbered range first - token: checks the two names and, when the
// statement has no error, generates the elements after the first.
void set_parser::range_rule() {
    dshrec = false;
    const std::string end = std::string(base::trim_right(token));
    const std::string start = std::string(base::trim_right(first));
    auto range_problem = [this](const std::string& line) {
        fhsme2(dshlno, dshcp, ctx);
        parser_line(line);
    };

    // Both names must be legal element names.
    for (const std::string* name : {&start, &end}) {
        bool ok = true;
        std::string reason;
        set_zvchname("Set element", *name, true, ok, reason, ctx.errmes);
        if (!ok) {
            fhsse2(dshlno, dshcp, ctx);
            parser_line(" " + trimmed(reason));
            return;
        }
    }

    // The common stem: the longest common prefix without its trailing digits.
    const std::size_t shorter = std::min(start.size(), end.size());
    if (shorter == 0 || start[0] != end[0]) {
        return range_problem(" Element names before and after this have no common stem.");
    }
    std::size_t lstem = 0;
    while (lstem < shorter && start[lstem] == end[lstem]) ++lstem;
    while (lstem > 0 && setel_digit(start[lstem - 1])) --lstem;
    const std::string stem = start.substr(0, lstem);
    if (start.size() <= lstem || end.size() <= lstem) {
        return range_problem(" Expected at least one digit after common stem in names before and after this.");
    }
    const std::string digits1 = start.substr(lstem);
    const std::string digits2 = end.substr(lstem);
    const auto all_digits = [](const std::string& d) { return std::all_of(d.begin(), d.end(), setel_digit); };
    if (!all_digits(digits1) || !all_digits(digits2)) {
        return range_problem(" Expected digits only after common stem in names before and after this.");
    }
    const std::int64_t int1 = setel_value(digits1);
    const std::int64_t int2 = setel_value(digits2);
    if (int1 >= int2) {
        return range_problem(" After the common stem, expected first integer to be less than the second.");
    }

    // The widths of the two numbers must match, or the first be unpadded.
    const std::size_t a = digits1.size();
    const std::size_t b = digits2.size();
    const bool mismatch = a > b || (a < b && ((digits1[0] == '0' && a > 1) || digits2[0] == '0'));
    if (mismatch) {
        fhsme2(dshlno, dshcp, ctx);
        parser_line(" Digits before and after the common stem do not match.");
        const std::string n1 = std::to_string(int1);
        const std::string n2 = std::to_string(int2);
        std::string line = "   Expected '" + stem + n1 + " - " + stem + n2 + "'";
        if (n1.size() < n2.size()) {
            line += " or '" + stem + std::string(n2.size() - n1.size(), '0') + n1 + " - " + stem + n2 + "'";
        }
        line += ".";
        if (line.size() > 75) line.resize(75);
        parser_line(base::trim_right(line));
        return;
    }

    // A range larger than any set may be is refused before anything is
    // written.
    const std::int64_t count = int2 - int1;
    if (count > max_list_elements - size) {
        return range_problem(" This range would give the set more than " + std::to_string(max_list_elements) +
                             " elements, which is more than a set may have.");
    }
    if (!fhsdec.zvok) return;

    // Generate the elements after the first. A range may give millions of
    // elements: an interrupt ends the run here as at any routine's entry.
    for (std::int64_t j = int1 + 1; j <= int2; ++j) {
        base::stop_if_interrupted();
        std::string number = std::to_string(j);
        if (a == b && number.size() < a) number.insert(0, a - number.size(), '0');
        const std::string name = stem + number;
        size += 1;
        write_element(size, name, name);
    }
}

// State 5: after an element: ",", "-" or ")".
void set_parser::state_after_element() {
    if (type != 'o') return syntax_error();
    const std::string_view op = base::trim_right(token);
    if (op == ",") {
        commarec = true;
        dshrec = false;
        state = 4;
        return;
    }
    if (op == "-") {
        dshrec = true;
        dshlno = fhsdec.rdlno;
        dshcp = sttok;
        state = 4;
        return;
    }
    if (op != ")") return syntax_error();
    model_tables::st.stszub(k) = static_cast<std::int32_t>(size);
    if (commarec && size > 1) {
        // The list is searched for two equal names (ignoring case).
        std::vector<std::string> names(static_cast<std::size_t>(size));
        for (std::int64_t i = 1; i <= size; ++i) {
            base::stop_if_interrupted();
            std::string name(setel_short, ' ');
            files::fhgtrc(fhunits.eltun, std::int64_t{out.tpstel} + i, name, ctx.errmes);
            names[static_cast<std::size_t>(i - 1)] = name;
        }
        bool duplicate = false;
        int p1 = 0;
        int p2 = 0;
        set_zvcda_first(names, static_cast<int>(setel_short), true, duplicate, p1, p2, ctx.errmes);
        if (duplicate && p1 >= 1 && p1 <= size) {
            semantic_at_token();
            parser_line(" The same name (ignoring case) " + quoted(names[static_cast<std::size_t>(p1 - 1)]) +
                        " has been used for\\\\n  element numbers " + std::to_string(p1) + " and " +
                        std::to_string(p2) + " in this set.");
        }
    }
    state = 20;
}

// State 31: the stem of an intertemporal element.
void set_parser::state_stem() {
    if (type != 'n') return syntax_error();
    std::string stem = std::string(base::trim_right(token));
    if (stem.size() > 6) {
        syntax_at_token();
        parser_line(" Intertemporal element stem names are restricted to 6 characters.");
        stem.resize(6);
    }
    if (startelement) {
        stem1 = stem;
    } else {
        bool same = false;
        base::iccheq(stem, stem1, same, ctx.errmes);
        if (!same) {
            semantic_at_token();
            parser_line(" Intertemporal elements stems are different.");
        }
    }
    state = 32;
}

// State 32: the "[" after the stem.
void set_parser::state_open_index() {
    if (!is_op(*this, "[")) return syntax_error();
    sign = 1;
    signseen = false;
    intseen = false;
    coefseen = false;
    state = 33;
}

// State 33: inside the brackets: an integer parameter, a sign, an integer.
void set_parser::state_index() {
    auto& cs = model_tables::cs;
    if (type == 'n') {
        if (signseen || coefseen) return syntax_error();
        bool found = false;
        char which = ' ';
        int p = 0;
        char postsimch = ' ';
        fhsmcv(token, found, which, p, postsimch, ctx.errmes);
        if (found && which == 'c' && p >= 1 && p <= cs.numcs) {
            if (fhsdec.currentpostsim == 'n' && postsimch == 'y') {
                semantic_at_token();
                parser_line(" This coefficient " + quoted(token) +
                            " is a Postsim one, so is  only allowed in Postsim statements.");
            } else {
                if (startelement) {
                    out.iscn = p;
                    out.isin = 0;
                } else {
                    out.iecn = p;
                    out.iein = 0;
                }
                check_size_coefficient(p);
            }
        } else if (found && which == 'v') {
            semantic_at_token();
            parser_line(" Variables are not expected here.");
        } else {
            semantic_at_token();
            parser_line(" Unknown coefficient.");
        }
        coefseen = true;
        state = 34;
        return;
    }
    if (is_op(*this, "-") && !signseen && !coefseen && !intseen) {
        sign = -1;
        signseen = true;
        return;
    }
    if (type == 'd' && !intseen) {
        const std::string_view digits = base::trim_right(token);
        // The offsets are 4-byte integers, as set sizes are.
        if (digits.size() > 9) {
            syntax_at_token();
            parser_line(" Set sizes are restricted to 9 characters.");
            finished = true;
            return;
        }
        std::int32_t v = 0;
        base::zvchti(digits, v, ctx.errmes);
        if (startelement) {
            out.isin = sign * v;
            if (!coefseen) out.iscn = 0;
        } else {
            out.iein = sign * v;
            if (!coefseen) out.iecn = 0;
        }
        intseen = true;
        state = 34;
        return;
    }
    syntax_error();
}

// State 34: "]", or the sign of the integer after a coefficient.
void set_parser::state_close_index() {
    if (is_op(*this, "]")) {
        state = 35;
        return;
    }
    if ((is_op(*this, "+") || is_op(*this, "-")) && !intseen) {
        sign = is_op(*this, "+") ? 1 : -1;
        signseen = true;
        state = 33;
        return;
    }
    syntax_error();
}

// State 35: "-" before the end element, or the closing ")".
void set_parser::state_after_intertemporal() {
    if (is_op(*this, "-") && startelement) {
        startelement = false;
        state = 31;
        return;
    }
    if (is_op(*this, ")")) {
        close_intertemporal();
        state = 20;
        return;
    }
    syntax_error();
}

// The size and status of a set with intertemporal elements.
void set_parser::close_intertemporal() {
    auto& st = model_tables::st;
    if (!fhsdec.zvok) {
        if (startelement) {
            out.iecn = out.iscn;
            out.iein = out.isin;
        }
        if (out.szst != 'f') out.szst = (out.iscn >= 0 && out.iscn == out.iecn) ? 'f' : 'i';
        return;
    }
    const bool one = startelement;
    if (one) {
        out.iecn = out.iscn;
        out.iein = out.isin;
    }
    const std::int64_t span = std::int64_t{out.iein} - out.isin + 1;
    // Ends with the same coefficient (or none) whose end comes before its
    // start would make the set empty, or of a negative size, without a word.
    if (!one && out.iscn >= 0 && out.iscn == out.iecn && span < 1) {
        semantic_at_token();
        parser_line(" The end element of intertemporal elements must not come before the start element.");
        return;
    }
    if (out.szst == 'f') {
        if (!one && out.iscn != out.iecn) {
            semantic_at_token();
            parser_line(" Set size fixed but not a fixed number of elements.\\\\n  [ Use 'MAXIMUM SIZE', not 'SIZE'. ]");
        } else {
            const std::int64_t n = one ? 1 : span;
            if (n != st.stszub(k)) {
                semantic_at_token();
                parser_line(" Number of elements " + std::to_string(n) + " does not agree with set size " +
                            std::to_string(st.stszub(k)) + " specified.");
            }
        }
    } else if (out.iscn >= 0 && out.iscn == out.iecn) {
        out.szst = 'f';
        const std::int64_t n = span;
        if (!maxseen) {
            st.stszub(k) = static_cast<std::int32_t>(n);
        } else if (n != st.stszub(k)) {
            semantic_at_token();
            parser_line(" The fixed number " + std::to_string(n) + " of elements does not agree with the\\\\n  "
                        "MAXIMUM SIZE " + std::to_string(st.stszub(k)) +
                        " specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ]");
        }
    } else {
        out.szst = 'i';
    }
    if (fhsdec.zvok) {
        st.stelst(k) = 'i';
        out.istm = base::pad_to(stem1, 6);
    }
}

}  // namespace extra_statements::set_parsing
