// The statement parsers' shared services: the character source, the keyword
// check, the name look-ups, the quantifier look-ahead and the saved reading
// position.
#include "extra_statements/parsers/parser_services.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/positions.h"
#include "base/termination.h"
#include "base/words.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/parsers/parser_placeholders.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace extra_statements {

// Supplies the parsers with characters, name look-ups and a way to look ahead and return.
// Characters come through fhsgnc, which moves fhsdec.rdcpos; fhssrp and fhsrrp save and restore
// that position with its line, so a look-ahead such as fhsiq can be undone. fhsmcv and fhsmst
// search the coefficient, variable and set tables through find_table_name, whose result is a
// position counted from 1, or 0 when the name is absent. Errors in the statement are reported and
// handed back, while impossible arguments go to error_stop.
int find_table_name(std::string_view name, int number, const std::vector<std::string>& names, std::string& errmes) {
    // The count and the vector are kept separately, so the smaller one bounds the search and the
    // span below cannot reach past the stored names.
    const int n = std::min<int>(number, static_cast<int>(names.size()));
    if (n < 1) return 0;
    bool found = false;
    int pos = 0;
    base::gicfd(name, n, std::span<const std::string>(names.data(), static_cast<std::size_t>(n)), 1, n, found, pos,
                errmes);
    return found ? pos : 0;
}

void fhsgnc(bool echo, bool& eof, bool& eol, char& ch, statement_context& ctx) {
    eof = false;
    eol = false;
    if (ctx.extras) {
        // The end of the statement's text, or of the store if that came first.
        if (fhsdec.rdcpos >= ctx.cmchen || fhsdec.rdcpos >= static_cast<int>(ctx.cm.cmch.size())) {
            ch = ' ';
            eof = true;
            return;
        }
        ++fhsdec.rdcpos;
        ch = ctx.at(fhsdec.rdcpos);
        return;
    }
    // Model-description input: the current line, then the next one from the
    // model compiler's line reader, which this program does not have.
    if (fhsdec.rdcpos >= 0 && fhsdec.rdcpos < fhsdec.rdlen) {
        ++fhsdec.rdcpos;
        ch = static_cast<std::size_t>(fhsdec.rdcpos) <= fhsdec.rdlin.size()
                 ? fhsdec.rdlin[static_cast<std::size_t>(fhsdec.rdcpos - 1)]
                 : ' ';
    } else if (fhsdec.rdcpos == fhsdec.rdlen) {
        ch = ' ';
        eol = true;
        ++fhsdec.rdcpos;
    } else if (fhsdec.rdcpos == fhsdec.rdlen + 1) {
        int length = 0;
        fhsgnl(fhsdec.rdlno, echo, eof, fhsdec.rdlin, length, ctx.errmes);
        ch = ' ';
        base::error_stop("FHSGNC", ctx.errmes, base::prog_err_id);
    } else {
        base::error_stop("FHSGNC", "E-Unexpected value of RDCPOS", base::prog_err_id);
    }
}

void fhsxw(std::string_view token, char tktp, int rdlno, int sttok, std::string_view exword, int /*infun*/,
           bool& syer, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSXW");
    // Error is the assumed result, and just a name token equal to exword clears it. A quoted text
    // or an operator with the same letters is refused.
    syer = true;
    if (tktp == 'n') {
        bool same = false;
        base::iccheq(token, exword, same, ctx.errmes);
        if (same) {
            syer = false;
            return;
        }
    }
    fhsse2(rdlno, sttok, ctx);
    parser_line(" Expecting '" + std::string(base::trim_right(exword)) + "'.");
}

void fhsmcv(std::string_view name, bool& found, char& which, int& pos, char& postsimch, std::string& errmes) {
    BRANTEL_CALLINFO("FHSMCV");
    const model_tables::cs_group& cs = model_tables::cs;
    const model_tables::vc_group& vc = model_tables::vc;
    postsimch = ' ';
    // Coefficients are searched first, so a name present in both tables is returned as 'c'. For a
    // variable postsimch stays blank.
    const int c = find_table_name(name, cs.numcs, cs.csnam.values(), errmes);
    if (c > 0) {
        found = true;
        which = 'c';
        pos = c;
        postsimch = c <= cs.cspostsim.size() ? cs.cspostsim(c) : 'n';
        return;
    }
    const int v = find_table_name(name, vc.numvc, vc.vcnam.values(), errmes);
    if (v > 0) {
        found = true;
        which = 'v';
        pos = v;
        return;
    }
    found = false;
    which = ' ';
    pos = 0;
}

void fhsmst(std::string_view token, int sttok, bool adinsk, int /*mminsk*/, int tpinsk, int rdlno, int /*infun*/,
            char currentpostsim, int& setno, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSMST");
    const model_tables::st_group& st = model_tables::st;
    // Does nothing unless adinsk is set. Otherwise the value goes into the slot tpinsk, which the
    // caller must already have raised to a valid top, as the stack top is not moved here.
    auto put_on_index_stack = [&](int value) {
        if (!adinsk) return true;
        if (tpinsk < 1 || tpinsk > fhstack.stnisk.size()) {
            base::error_stop("FHSMST", "E-Index stack top out of range", base::prog_err_id);
            return false;
        }
        fhstack.stnisk(tpinsk) = value;
        return true;
    };
    const int found = find_table_name(token, st.numst, st.stnam.values(), ctx.errmes);
    if (found == 0) {
        fhsme2(rdlno, sttok, ctx);
        parser_line(" Unknown set.");
        // The slot is filled even for an unknown set, so the stack stays in step with the indices
        // read. It holds -1, whereas setno returns 0.
        put_on_index_stack(-1);
        setno = 0;
        return;
    }
    setno = found;
    if (!put_on_index_stack(setno)) return;
    if (currentpostsim == 'n') {
        // The set has already been stored and returned by now, so a Postsim set used elsewhere is
        // reported but remains usable for further checks. A set beyond the end of the letter table
        // counts as 'n'.
        const char letter = setno <= st.stpostsim.size() ? st.stpostsim(setno) : 'n';
        if (letter == 'y') {
            fhsme2(rdlno, sttok, ctx);
            parser_line(" This set \"" + std::string(base::trim_right(st.stnam(setno))) +
                        "\" is a Postsim one, so is  only allowed in Postsim statements.");
        }
    } else if (currentpostsim != 'y') {
        base::error_stop("FHSMST", "E-Unexpected value of CurrentPostsim:" + std::string(1, currentpostsim),
                         base::prog_err_id);
    }
}

void fhsiq(int nmchrq, bool& syer, bool& answer, statement_context& ctx) {
    BRANTEL_CALLINFO("FHSIQ");
    syer = false;
    answer = false;
    if (nmchrq < 1 || nmchrq > 3) {
        base::error_stop("FHSIQ", "E-Unexpected value of NMCHRQ", base::prog_err_id);
        return;
    }
    struct expected {
        char type;
        std::string_view text;
    };
    // nmchrq says how many of these tokens, from the left, must match. With 2, the text "(all" is
    // enough for a true answer; with 3 the comma must follow.
    static constexpr expected wanted[] = {{'o', "("}, {'n', "ALL"}, {'o', ","}};
    for (int k = 0; k < nmchrq; ++k) {
        char type = ' ';
        int sttok = 0;
        std::string token;
        int ltoken = 0;
        fhsnt2(false, type, sttok, token, ltoken, ctx);
        if (type == 'e') {
            syer = true;
            return;
        }
        const expected& w = wanted[k];
        // A token that does not match is no error: answer and syer both stay false. The tokens
        // read so far are not put back here, so a caller that wants to read them again has to save
        // the position beforehand.
        if (type != w.type || !base::equal_ignore_case(token, w.text)) return;
    }
    answer = true;
}

// There is one place for a saved position, so a second save replaces the first and look-aheads
// cannot be nested. The line's text and length are kept too, because for line input rdcpos has a
// meaning only within its own line.
void fhssrp(std::string& /*errmes*/) {
    BRANTEL_CALLINFO_LEVEL("FHSSRP", 2);
    fhsdec.stlno = fhsdec.rdlno;
    fhsdec.stcpos = fhsdec.rdcpos;
    fhsdec.stlin = fhsdec.rdlin;
    fhsdec.stlen = fhsdec.rdlen;
    fhsdec.stok = true;
}

void fhsrrp(std::string& /*errmes*/) {
    BRANTEL_CALLINFO_LEVEL("FHSRRP", 2);
    if (!fhsdec.stok) {
        base::error_stop("FHSRRP", "E-values not stored", base::prog_err_id);
        return;
    }
    fhsdec.rdlno = fhsdec.stlno;
    fhsdec.rdcpos = fhsdec.stcpos;
    fhsdec.rdlin = fhsdec.stlin;
    fhsdec.rdlen = fhsdec.stlen;
    // Each save serves one restore. A second fhsrrp without a new fhssrp ends in the error above
    // instead of going back to an outdated position.
    fhsdec.stok = false;
}

}  // namespace extra_statements
