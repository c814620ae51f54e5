// The FILE statement:
//   [ "(" qualifier { "," qualifier } ")" ] logical-name [ "actual" ] [ #label# ] ";"
// with the qualifiers OLD, NEW, FOR_UPDATES, HEADER, TEXT, GAMS, COL_ORDER,
// ROW_ORDER, SPREADSHEET, SSE and SEPARATOR = "c". A token that does not fit
// its state, an operator as the logical name and an unknown qualifier give up
// the statement; the other errors are reported and reading goes on to the
// ";", so that one statement shows all its problems.
#include "extra_statements/parsers/file_statement.h"

#include <string>
#include <string_view>

#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/word_table.h"
#include "extra_statements/parsers/set_services.h"
#include "model_tables/file_tables.h"
#include "model_tables/lengths.h"

namespace extra_statements {

namespace {

// Reads one FILE statement as a state machine: fhsfl fetches a token with fhsnt2, checks it
// against the current state and hands it to the helper for a qualifier, separator, logical name,
// actual name or label. The helpers write directly into entry numfl + 1 of the file table and note
// in file_statement_progress what has been given, so that repeats can be reported. The entry
// counts as a file once ";" is reached with fhpflags.semchk and fhsdec.zvok both true, for only
// then is numfl raised. Any earlier return leaves numfl alone, and the next statement fills the
// same entry again.
constexpr const char* file_statement_qualifier_line =
    " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],\\\\n  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or "
    "'SEPARATOR'.";

// A qualifier word of the list: what it settles, and the value it stores
// there (the file's origin, its form letter or its output order).
struct file_qualifier {
    // The kind selects which "given" flag guards the word and which column of the file table
    // receives its value. Words of one kind exclude each other: after OLD, a NEW is reported and
    // the stored "old" stays.
    enum class kind { origin, form, order, separator };
    kind what;
    std::string_view value;
};

// The values are the codes the rest of this parser compares with, such as "new", 't', "sso" and
// "sse". Changing one here means changing those tests too. For a form word only the first
// character is stored.
constexpr base::word_value<file_qualifier> file_qualifiers[] = {
    {"OLD", {file_qualifier::kind::origin, "old"}},
    {"NEW", {file_qualifier::kind::origin, "new"}},
    {"FOR_UPDATES", {file_qualifier::kind::origin, "wuv"}},
    {"HEADER", {file_qualifier::kind::form, "h"}},
    {"TEXT", {file_qualifier::kind::form, "t"}},
    {"GAMS", {file_qualifier::kind::form, "g"}},
    {"COL_ORDER", {file_qualifier::kind::order, "col"}},
    {"ROW_ORDER", {file_qualifier::kind::order, "row"}},
    {"SPREADSHEET", {file_qualifier::kind::order, "sso"}},
    {"SSE", {file_qualifier::kind::order, "sse"}},
    {"SEPARATOR", {file_qualifier::kind::separator, ""}}};

// What has been read of the statement so far.
struct file_statement_progress {
    // Once true, state 1 no longer takes "(" as the start of a list, so a second list cannot
    // follow the first.
    bool qualifiers_read = false;  // the list "( ... )" is complete
    // Counts repeated words as well, since it is raised before the checks for duplicates. It
    // affects just the wording of the message in state 4.
    int qualifiers = 0;            // qualifiers met in the list
    bool origin_given = false;     // OLD, NEW or FOR_UPDATES
    bool form_given = false;       // HEADER, TEXT or GAMS
    bool order_given = false;      // COL_ORDER, ROW_ORDER, SPREADSHEET or SSE
    bool separator_given = false;
    bool actual_given = false;
    bool label_given = false;
};

// The line that follows a token that does not fit the state.
std::string file_statement_expected_line(int state, const file_statement_progress& p) {
    // The states are: 1 before the logical name or "(", 2 after the logical name, 3 expecting a
    // qualifier, 4 after a qualifier, 8 after the word SEPARATOR and 9 after its "=". The numbers
    // must match those in the switch of fhsfl.
    switch (state) {
        case 1:
            return p.qualifiers_read ? " Expected logical file name." : " Expected logical file name or '('.";
        case 2:
            // The three tests narrow the message to what may still come. With an actual name given
            // but no label, for instance, the first test fails and the second offers information
            // or ";".
            if (!p.actual_given && !p.label_given) return " Expected actual file name, information or ';'.";
            if (!p.label_given) return " Expected information or ';'.";
            if (!p.actual_given) return " Expected actual file name or ';'.";
            return " Expected ';'.";
        case 3:
            return file_statement_qualifier_line;
        case 4:
            return p.qualifiers < 4 ? " Expected ',' or ')'." : " Expected ')'.";
        case 8:
            return " Expected '=' following 'SEPARATOR'.";
        case 9:
            return " Expecting \"<ch>\" - SEPARATOR character.";
        default:
            return {};
    }
}

// The position is reported first and the explanation after it, so the two calls must stay in this
// order. Reading goes on afterwards unless the caller itself returns.
void file_statement_semantic(int sttok, std::string_view line, statement_context& ctx) {
    fhsme2(fhsdec.rdlno, sttok, ctx);
    parser_line(line);
}

void file_statement_syntax(int sttok, std::string_view line, statement_context& ctx) {
    fhsse2(fhsdec.rdlno, sttok, ctx);
    parser_line(line);
}

// A qualifier of the list. Returns false for a word that is none (reported
// here; the statement is then given up); next is the state that follows.
bool file_statement_qualifier(const std::string& token, int sttok, int fln, file_statement_progress& p,
                              int& next, statement_context& ctx) {
    auto& fl = model_tables::fl;
    const std::string word = base::fold_upper(token);
    // After a plain qualifier the list needs "," or ")", hence state 4. SEPARATOR changes this to
    // 8 below, because "=" and the quoted text must come first.
    next = 4;
    const file_qualifier* q = base::find_word(file_qualifiers, word);
    if (q == nullptr) {
        file_statement_syntax(sttok, file_statement_qualifier_line, ctx);
        return false;
    }
    using kind = file_qualifier::kind;
    const kind k = q->what;
    ++p.qualifiers;
    if (k == kind::separator) next = 8;
    // Without semantic checking the word still has to be known and still steers the state, but
    // neither the table nor the "given" flags change. The early return must therefore stay below
    // the setting of next.
    if (!fhpflags.semchk) return true;

    switch (k) {
        case kind::origin:
            // The first origin wins. With "(OLD, NEW)" fltyp stays "old", and the later checks for
            // a new file then judge by that value.
            if (p.origin_given) {
                file_statement_semantic(sttok, " File origin [OLD/NEW] has already been specified.", ctx);
            } else {
                p.origin_given = true;
                fl.fltyp(fln) = std::string(q->value);
            }
            if (word == "FOR_UPDATES") {
                file_statement_semantic(
                    sttok, " File qualifier FOR_UPDATES is not allowed in \"extra\" statements.", ctx);
            }
            break;
        case kind::form:
            if (p.form_given) {
                file_statement_semantic(sttok, " File form [HEADER/TEXT/GAMS] has already been specified.",
                                        ctx);
            } else {
                p.form_given = true;
                fl.flfm(fln) = q->value.front();
            }
            // The test sees just the qualifiers read so far, so NEW has to stand before GAMS. In
            // "(GAMS, NEW)" the origin is still "und" at this point and the message is given.
            if (word == "GAMS" && fl.fltyp(fln) != "new") {
                file_statement_semantic(sttok, " This is only valid for a NEW file.", ctx);
            }
            break;
        case kind::order:
            // Here too the order of the words counts: both NEW and TEXT must precede an output
            // order. "(NEW, ROW_ORDER, TEXT)" is reported, because the form is still 'u' when
            // ROW_ORDER is met.
            if (fl.fltyp(fln) != "new" || fl.flfm(fln) != 't') {
                file_statement_semantic(sttok, " This is only valid for a NEW, TEXT file.", ctx);
            }
            if (p.order_given) {
                file_statement_semantic(sttok,
                                        " Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has "
                                        "already been specified.",
                                        ctx);
            } else {
                // The order is stored even when the check above has reported it, so a SEPARATOR
                // that follows SPREADSHEET or SSE does not bring a second message about the order.
                p.order_given = true;
                fl.fltoo(fln) = std::string(q->value);
                // The spreadsheet orders start with a comma as their separator.
                if (q->value == "sse" || q->value == "sso") fl.flspsp(fln) = ',';
            }
            break;
        case kind::separator:
            // SPREADSHEET or SSE must already have been read, since fltoo is still blank before
            // any order word.
            if (fl.fltoo(fln) != "sso" && fl.fltoo(fln) != "sse") {
                file_statement_semantic(
                    sttok, " This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order.", ctx);
            }
            // The flag is set by file_statement_separator when the quoted text arrives, not here.
            // At this point it therefore tells of an earlier SEPARATOR, not of the present one.
            if (p.separator_given) {
                file_statement_semantic(sttok, "Spreadsheet output separator character has already been specified.",
                                        ctx);
            }
            break;
    }
    return true;
}

// The separator text after SEPARATOR =: one character, or TAB for the
// tabulation character.
void file_statement_separator(const std::string& token, int ltoken, int sttok, int fln,
                              file_statement_progress& p, statement_context& ctx) {
    // Taken before the flag is set, so that it tells the first separator from a repeat. A repeated
    // one is still checked for its form, but the character stored first is kept.
    const bool first = !p.separator_given;
    p.separator_given = true;
    if (!fhpflags.semchk) return;
    char separator = ' ';
    // The token's length decides, so a single character of any sort is taken as it stands. Longer
    // text must be TAB, in either case of letters: "tab" gives character 9, while "::" is reported
    // and stores nothing.
    if (ltoken == 1) {
        separator = token.empty() ? ' ' : token[0];
    } else if (base::equal_ignore_case(token, "TAB")) {
        int tab = 9;
        base::zvbnf1("tab", tab, ctx.errmes);
        separator = static_cast<char>(tab);
    } else {
        file_statement_semantic(sttok, " The SEPARATOR must be one character or TAB.", ctx);
        return;
    }
    // Replaces the comma that SPREADSHEET or SSE put there: "(NEW, TEXT, SSE, SEPARATOR = ";")"
    // ends with a semicolon in flspsp.
    if (first) model_tables::fl.flspsp(fln) = separator;
}

// The logical name: the defaults the qualifiers left open, the name rules and
// the names already in use.
void file_statement_logical_name(const std::string& token, int sttok, int fln, statement_context& ctx) {
    auto& fl = model_tables::fl;
    // The defaults can be settled here because the qualifier list, if there is one, comes before
    // the name. A statement without a list gives an old Header Array file: "und" becomes "old" and
    // 'u' becomes 'h'.
    if (fl.fltyp(fln) == "und") fl.fltyp(fln) = "old";
    if (fl.flfm(fln) == 'u') fl.flfm(fln) = 'h';
    // Must follow the two defaults above, as it depends on the final origin and form. "(NEW,
    // TEXT)" without an order word gets "row"; other files keep a blank order.
    if (fl.fltyp(fln) == "new" && fl.flfm(fln) == 't' && base::trim_right(fl.fltoo(fln)).empty()) {
        fl.fltoo(fln) = "row";
    }

    bool ok = false;
    std::string reason;
    set_zvchname("logical file", token, true, ok, reason, ctx.errmes);
    // A name that breaks the rules is reported but does not end the statement, so the duplicate
    // check and the rest of the text are still dealt with.
    if (!ok) file_statement_syntax(sttok, " " + std::string(base::trim_right(reason)), ctx);

    if (!fhpflags.semchk) return;
    bool found = false;
    int pos = 0;
    // The search runs over entries 1 to numfl. The entry being filled lies just beyond, so the
    // name is not compared with whatever an abandoned statement left there.
    if (fl.numfl > 0) {
        base::gicfd(token, fl.fllnam.size(), fl.fllnam.values(), 1, fl.numfl, found, pos, ctx.errmes);
    }
    if (found) file_statement_semantic(sttok, " This has already been used as a logical file name.", ctx);
    fl.fllnam(fln) = base::pad_to(token, model_tables::lengths::llfln);
    // The status starts as 'u' and file_statement_actual_name changes it to 'a'. This works
    // because state 2, where an actual name is accepted, follows the logical name.
    fl.flstat(fln) = 'u';
}

void file_statement_actual_name(const std::string& token, int ltoken, int sttok, int fln,
                                file_statement_progress& p, statement_context& ctx) {
    // Tested before the length and the blank check, so a second name brings one message and leaves
    // the table as the first name set it.
    if (p.actual_given) {
        file_statement_syntax(sttok, " More than one actual file name given. All but the first are ignored.",
                              ctx);
        return;
    }
    // Set before the name is checked: a first name that is too long or blank still counts as
    // given, and a later one is ignored.
    p.actual_given = true;
    if (ltoken > model_tables::lengths::llfan) {
        file_statement_syntax(sttok,
                              " Actual file names are restricted to " + std::to_string(model_tables::lengths::llfan) +
                                  " characters.",
                              ctx);
    }
    if (!fhpflags.semchk) return;
    // A file given an actual name of blanks only could never be opened: the
    // run would find no name for it later, as an internal error.
    if (base::trim_right(token).empty()) {
        // The entry keeps its blank flanam and its status 'u', as if no actual name had been
        // written.
        file_statement_semantic(sttok, " The actual file name must not be blank.", ctx);
        return;
    }
    model_tables::fl.flanam(fln) = base::pad_to(token, model_tables::lengths::llfan);
    model_tables::fl.flstat(fln) = 'a';
}

void file_statement_label(const std::string& token, int sttok, std::string& fllab, file_statement_progress& p,
                          statement_context& ctx) {
    if (p.label_given) {
        file_statement_syntax(sttok, " More than one lot of information given.  All but the first are ignored.",
                              ctx);
        return;
    }
    p.label_given = true;
    // An fllab of length zero takes the whole label. One with a length was blanked by fhsfl and
    // keeps that length, so the caller chooses the width by what it passes in.
    if (fllab.empty()) {
        fllab = token;
    } else {
        base::assign_fixed(fllab, token);
    }
}

}  // namespace

void fhsfl(bool& eof, int& fhn, std::string& fllab, statement_context& ctx) {
    auto& fl = model_tables::fl;
    eof = false;
    fhn = 0;
    // Clears a label left from an earlier statement but keeps the string's length, on which
    // file_statement_label relies.
    if (!fllab.empty()) base::assign_fixed(fllab, "");

    // The new entry; the table has room for every extra FILE statement.
    const int fln = fl.numfl + 1;
    // Checked before anything is written, against both the declared limit and the real size of the
    // column, because the lines below index the table at fln at once.
    if (fln > fl.mmnfl || fln > fl.fltyp.size()) {
        base::set_errmes(ctx.errmes, "E-No room in the file table");
        base::error_stop("FHSFL", ctx.errmes, base::prog_err_id);
        return;
    }
    // A statement that was given up may have left values in this very entry, so they are reset.
    // "und" and 'u' mark origin and form as not yet given, and file_statement_logical_name
    // replaces them.
    fl.fltyp(fln) = "und";
    fl.flfm(fln) = 'u';
    fl.fltoo(fln) = "   ";
    fl.flspsp(fln) = ' ';
    fl.flanam(fln) = base::pad_to("", model_tables::lengths::llfan);

    file_statement_progress p;
    int state = 1;
    char type = ' ';
    int sttok = 0;
    int ltoken = 1;
    std::string token;
    while (true) {
        fhsnt2(true, type, sttok, token, ltoken, ctx);
        bool fits = true;
        switch (state) {
            case 1:
                // "(" is itself an operator token, so this test must come before the general
                // operator branch. After a complete list a further "(" falls through to that
                // branch and is refused as a reserved operator.
                if (type == 'o' && token == "(" && !p.qualifiers_read) {
                    state = 3;
                } else if (type == 'n' || type == 'd') {
                    file_statement_logical_name(token, sttok, fln, ctx);
                    state = 2;
                } else if (type == 'o') {
                    file_statement_syntax(
                        sttok, " " + token + " is reserved as an operator. It cannot be used as the name of a FILE.",
                        ctx);
                    base::manreftt("diz2.4.2.1", "[See Section 4.2.1 of REV-2.]", ctx.errmes);
                    return;
                } else {
                    fits = false;
                }
                break;
            case 2:
                if (type == 'q') {
                    file_statement_actual_name(token, ltoken, sttok, fln, p, ctx);
                } else if (type == 'i') {
                    file_statement_label(token, sttok, fllab, p, ctx);
                } else if (type == 'o' && token == ";") {
                    // Semantic errors do not stop the reading, so acceptance is decided here. If
                    // either condition fails, the statement has been read to its end but fhn stays
                    // 0 and the entry is not counted.
                    if (fhpflags.semchk && fhsdec.zvok) {
                        fl.numfl = fln;
                        fhn = fln;
                    }
                    return;
                } else {
                    fits = false;
                }
                break;
            case 3:
                // A name token is required, so an empty list "()" and a comma directly before ")"
                // both end the statement with the list of expected qualifiers.
                if (type == 'n') {
                    int next = 4;
                    if (!file_statement_qualifier(token, sttok, fln, p, next, ctx)) return;
                    state = next;
                } else {
                    fits = false;
                }
                break;
            case 4:
                if (type == 'o' && token == ")") {
                    p.qualifiers_read = true;
                    // Back to state 1 for the logical name. qualifiers_read, set just before, is
                    // what keeps this from looping through another list.
                    state = 1;
                } else if (type == 'o' && token == ",") {
                    state = 3;
                } else {
                    fits = false;
                }
                break;
            case 8:
                if (type == 'o' && token == "=") {
                    state = 9;
                } else {
                    fits = false;
                }
                break;
            case 9:
                if (type == 'q') {
                    file_statement_separator(token, ltoken, sttok, fln, p, ctx);
                    // The list goes on after the separator even when its text was refused, so
                    // later qualifiers are still checked.
                    state = 4;
                } else {
                    fits = false;
                }
                break;
            default:
                base::set_errmes(ctx.errmes, "E-Unexpected state");
                base::error_stop("FHSFL", ctx.errmes, base::prog_err_id);
                return;
        }
        if (fits) continue;
        // No state accepts types 'e' and 'f', so both arrive here. For 'e' just the line of what
        // was expected is written, without a position; 'f' gets the position as well and is passed
        // to the caller through eof.
        if (type != 'e') fhsse2(fhsdec.rdlno, sttok, ctx);
        if (type == 'f') eof = true;
        parser_line(file_statement_expected_line(state, p));
        return;
    }
}

}  // namespace extra_statements
