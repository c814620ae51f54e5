// fhsloc: the location part of a statement, read as a small state machine
// that the caller feeds one token at a time.
#include "extra_statements/parsers/file_location.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "base/words.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/parser_services.h"
#include "model_tables/file_tables.h"

namespace extra_statements {
namespace {

// Whether the token is a name equal to word, letters compared without regard
// to case.
bool location_word(std::string_view token, char tktp, std::string_view word) {
    // The token kind is tested as well, so a quoted "FILE" is not taken for the keyword.
    return tktp == 'n' && base::equal_ignore_case(token, word);
}

// A syntax error at the token and the line that says what was expected.
void location_syntax_error(int sttok, std::string_view line, statement_context& ctx) {
    // This reports the error but does not touch syer; fhsloc must leave or set it true itself.
    fhsse2(fhsdec.rdlno, sttok, ctx);
    parser_line(line);
}

// A semantic error at the token and its explanation line.
void location_semantic_error(int sttok, std::string_view line, statement_context& ctx) {
    // Semantic errors do not set syer, so the location is read on to its end and later errors in
    // it are found too.
    fhsme2(fhsdec.rdlno, sttok, ctx);
    parser_line(line);
}

}  // namespace

void fhsloc(char& loctp, int& subst, std::string_view token, char tktp, int sttok, bool hdreq, int& fileno,
            std::string& header, std::string& lname, bool& done, bool& syer, bool& tkproc, statement_context& ctx) {
    // The caller keeps loctp, subst, fileno, header and lname between calls, while done, syer and
    // tkproc are set afresh for each token. A full write location, TO FILE name HEADER "ABCD"
    // LONGNAME "text", passes through states 1 to 7 in order and is done at the long name.
    BRANTEL_CALLINFO("FHSLOC");
    const model_tables::fl_group& fl = model_tables::fl;
    // Saved before the next line overwrites the caller's own variable: on the following call an
    // 'S' location may arrive as 'w', and only locends still tells them apart.
    const char given = loctp;
    if (loctp == 'S') loctp = 'w';
    // A location of kind 'S' ends after its file name, also when the caller
    // passes on the kind as this routine changed it; the mark lasts until the
    // location is complete or abandoned.
    if (given == 'S') fhsdec.locends = true;
    if (loctp != 'r' && loctp != 'w' && loctp != 'W') {
        base::error_stop("FHSLOC", "E-Unexpected type", base::prog_err_id);
        return;
    }
    done = false;
    // An error is assumed until a state clears it, so a branch that merely breaks out leaves the
    // error standing and subst unchanged.
    syer = true;
    tkproc = true;
    // The form and kind of the file found, when there is one.
    const bool have_file = fileno > 0 && fileno <= fl.numfl && fileno <= fl.flfm.size() && fileno <= fl.fltyp.size();
    const char form = have_file ? fl.flfm(fileno) : ' ';

    switch (subst) {
    case 1:
        // The results of an earlier location are wiped here, so an omitted header or long name
        // comes back as blanks.
        header = std::string(llloc_header, ' ');
        lname = std::string(llloc_lname, ' ');
        fileno = 0;
        fhsxw(token, tktp, fhsdec.rdlno, sttok, loctp == 'r' ? "FROM" : "TO", fhunits.infun, syer, ctx);
        if (!syer) subst = 2;
        break;
    case 2:
        if (location_word(token, tktp, "FILE")) {
            subst = 3;
            syer = false;
        } else if (location_word(token, tktp, "TERMINAL")) {
            syer = false;
            // The terminal has no name, header or long name, so the location ends at once with -1
            // in place of a file number. Where a Header Array file is required, syer is set again
            // after the report.
            fileno = -1;
            done = true;
            if (hdreq) {
                location_syntax_error(sttok, " Header Array file required here.", ctx);
                syer = true;
            }
        } else {
            location_syntax_error(sttok, " Expecting 'FILE' or 'TERMINAL'.", ctx);
        }
        break;
    case 3:
        if (tktp != 'n') {
            location_syntax_error(sttok, " Expecting a logical file name.", ctx);
            break;
        }
        // With semantic checks off the name is accepted unseen and fileno stays 0.
        if (fhpflags.semchk) {
            fileno = find_table_name(token, std::min(fl.numfl, fl.fltyp.size()), fl.fllnam.values(), ctx.errmes);
            if (fileno > 0 && fileno > fl.flfm.size()) fileno = 0;
            if (fileno > 0) {
                const std::string_view kind = base::trim_right(fl.fltyp(fileno));
                // Reading needs an "old" file, writing a "new" one, and updated values an "old" or
                // "wuv" one. An 'S' location has become 'w' by now and so needs "new".
                if (loctp == 'r' && kind != "old") {
                    location_semantic_error(sttok, " Wrong file type to read from.", ctx);
                } else if (loctp == 'w' && kind != "new") {
                    location_semantic_error(sttok, " Wrong file type to write to.", ctx);
                } else if (loctp == 'W' && kind != "old" && kind != "wuv") {
                    location_semantic_error(sttok, " Wrong file type to write updated values to.", ctx);
                }
                if (hdreq && fl.flfm(fileno) != 'h') {
                    location_semantic_error(sttok, " Header Array file expected.", ctx);
                }
            } else {
                // Zero makes the later states treat the location as having no file, so one unknown
                // name does not also bring header errors.
                fileno = 0;
                location_semantic_error(sttok, " Unknown logical file.", ctx);
            }
        }
        subst = 4;
        syer = false;
        break;
    case 4:
        // The token after the file name may belong to the rest of the statement. With tkproc false
        // the caller still has to deal with it; only HEADER is consumed here.
        syer = false;
        tkproc = false;
        // This comes before the HEADER test, so an 'S' location ends here even if that word
        // follows.
        if (fhsdec.locends) {
            done = true;
            break;
        }
        if (location_word(token, tktp, "HEADER")) {
            subst = 5;
            tkproc = true;
            if (fhpflags.semchk && have_file && form != 'h') {
                location_semantic_error(sttok, " Header specified but file is not Header Array file.", ctx);
            }
        } else {
            // Leaving out the header is an error for a Header Array file, but the location still
            // ends normally.
            if (fhpflags.semchk && have_file && form == 'h') {
                location_semantic_error(sttok, " Header not specified but file is Header Array file.", ctx);
            }
            done = true;
        }
        break;
    case 5: {
        if (tktp != 'q') {
            location_syntax_error(sttok, " Expecting a header.", ctx);
            break;
        }
        const std::string_view text = token;
        if (fhpflags.semchk) {
            // The length counts blanks inside the quotes. The tests form one chain, so a header
            // gets at most one of these errors; "xxAB" is refused like "XXAB".
            if (text.size() > static_cast<std::size_t>(llloc_header)) {
                location_semantic_error(sttok, " Headers must not have more than 4 characters.", ctx);
            } else if (base::trim_right(text).empty()) {
                location_semantic_error(sttok, " Headers must contain an nonblank character.", ctx);
            } else if (text.size() >= 2 && base::equal_ignore_case(text.substr(0, 2), "XX")) {
                location_semantic_error(sttok, " Headers beginning with XX are reserved for system use.", ctx);
            }
        }
        // The result has full width even after an error: "AB" is padded to four characters and
        // "ABCDE" is cut to "ABCD".
        header = base::pad_to(text.substr(0, std::min<std::size_t>(text.size(), llloc_header)), llloc_header);
        syer = false;
        // A location to read from ends with its header; a long name can follow only when writing.
        if (loctp == 'r') {
            done = true;
        } else {
            subst = 6;
        }
        break;
    }
    case 6:
        // As in state 4, a token other than the keyword is handed back unread.
        syer = false;
        tkproc = false;
        if (location_word(token, tktp, "LONGNAME")) {
            subst = 7;
            tkproc = true;
            if (fhpflags.semchk && have_file && form != 'h') {
                location_semantic_error(sttok, " Longname specified but file is not Header Array file.", ctx);
            }
        } else {
            done = true;
        }
        break;
    case 7: {
        if (tktp != 'q') {
            location_syntax_error(sttok, " Expecting a long name.", ctx);
            break;
        }
        const std::string_view text = token;
        if (fhpflags.semchk && text.size() > static_cast<std::size_t>(llloc_lname)) {
            location_semantic_error(sttok, " Long names must not have more than 70 characters.", ctx);
        }
        lname = base::pad_to(text.substr(0, std::min<std::size_t>(text.size(), llloc_lname)), llloc_lname);
        if (loctp == 'w' && base::trim_right(lname).empty()) {
            lname = base::pad_to(" % Blank long name %", llloc_lname);
        }
        syer = false;
        done = true;
        break;
    }
    // A caller that starts at 11 has the words UPDATED VALUE read first; state 12 then leads into
    // state 1 and the ordinary location.
    case 11:
        fhsxw(token, tktp, fhsdec.rdlno, sttok, "UPDATED", fhunits.infun, syer, ctx);
        if (!syer) subst = 12;
        break;
    case 12:
        fhsxw(token, tktp, fhsdec.rdlno, sttok, "VALUE", fhunits.infun, syer, ctx);
        if (!syer) subst = 1;
        break;
    default:
        base::error_stop("FHSLOC", "E-Unexpected substate", base::prog_err_id);
        return;
    }
    if (!syer && !tkproc) done = true;
    // The mark must not outlive its location, whether that ended well or in a syntax error;
    // otherwise the next 'w' location would stop after its file name and leave its HEADER unread.
    if (done || syer) fhsdec.locends = false;
}

}  // namespace extra_statements
