// The POSTSIM statement: "(" BEGIN ")" ";" or "(" END ")" ";". A BEGIN inside
// a section and an END outside one change nothing. A token that does not fit
// is reported (unless the tokenizer has reported it already) with the line
// of the state, and the statement is given up; a change of the mark already
// made stays.
#include "extra_statements/parsers/postsim_statement.h"

#include <string>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace extra_statements {

namespace {

// The line that follows a wrong token in each state.
const char* postsim_expected_line(int state) {
    switch (state) {
        case 1: return " Expected '('.";
        case 2: return " Expected \"BEGIN\" or \"END\".";
        case 3: return " Expected ')'.";
        case 4: return " Expected ';'.";
        default: return nullptr;
    }
}

}  // namespace

void fhsps(bool& eof, statement_context& ctx) {
    eof = false;
    int state = 1;
    char type = ' ';
    int sttok = 0;
    int ltoken = 1;
    std::string token;
    while (true) {
        fhsnt2(true, type, sttok, token, ltoken, ctx);
        bool fits = false;
        switch (state) {
            case 1:
                fits = type == 'o' && token == "(";
                break;
            case 2:
                if (type == 'n') {
                    if (base::equal_ignore_case(token, "BEGIN")) {
                        if (fhsdec.dfpostsim == 'n') fhsdec.dfpostsim = 'y';
                        fits = true;
                    } else if (base::equal_ignore_case(token, "END")) {
                        if (fhsdec.dfpostsim == 'y') fhsdec.dfpostsim = 'n';
                        fits = true;
                    }
                }
                break;
            case 3:
                fits = type == 'o' && token == ")";
                break;
            case 4:
                fits = type == 'o' && token == ";";
                if (fits) return;
                break;
            default:
                base::set_errmes(ctx.errmes, "E-Unexpected state");
                base::error_stop("FHSPS", ctx.errmes, base::prog_err_id);
                return;
        }
        if (fits) {
            ++state;
            continue;
        }
        if (type != 'e') fhsse2(fhsdec.rdlno, sttok, ctx);
        if (type == 'f') eof = true;
        parser_line(postsim_expected_line(state));
        return;
    }
}

}  // namespace extra_statements
