// fhsrwd: the WRITE and DISPLAY statement parser. The statement is read as a
// state machine: 1 the object (with the quantifiers before it), 30 and 31 the
// WRITE qualifiers, 41 and 42 the DISPLAY qualifier, 2 the file location of a
// WRITE, 7 the labelling information and the ";".
#include "extra_statements/parsers/read_write_display.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/termination.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/token_cells.h"
#include "extra_statements/parsers/element_arguments.h"
#include "extra_statements/parsers/file_location.h"
#include "extra_statements/parsers/parser_services.h"
#include "extra_statements/parsers/quantifiers.h"
#include "extra_statements/parsers/statement_arguments.h"
#include "extra_statements/parsers/transfer_statement.h"
#include "memory/argument_sets.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "model_tables/subset_relation.h"

namespace extra_statements {

namespace {

// Items of the bracketed list of set and element names.
constexpr int rwd_list_items = 15;
// Room of the subset search's work stack.
constexpr int rwd_subset_stack = 200;
// The header of a write of all sets.
constexpr std::string_view rwd_all_sets_header = "xXaS";

// A name of a table without trailing blanks.
std::string rwd_trimmed(std::string_view text) { return std::string(base::trim_right(text)); }

// The set's name (blank outside the set table).
std::string rwd_set_name(int setno) {
    // Messages use this with numbers that may be 0 or -100 for no set, so a number outside the
    // table gives an empty name instead of reading the column.
    const auto& st = model_tables::st;
    if (setno < 1 || setno > st.stnam.size()) return std::string();
    return rwd_trimmed(st.stnam(setno));
}

// The logical file's name (blank outside the file table).
std::string rwd_file_name(int fileno) {
    const auto& fl = model_tables::fl;
    if (fileno < 1 || fileno > fl.fllnam.size()) return std::string();
    return rwd_trimmed(fl.fllnam(fileno));
}

// The file's form letter ('h', 't', 'g' ...), blank for the terminal or no file.
char rwd_file_form(int fileno) {
    // File numbers below 1 stand for no file (0) or the terminal (negative). Their blank form
    // fails the later tests for 'h', 't' and 'g'.
    const auto& fl = model_tables::fl;
    if (fileno < 1 || fileno > fl.flfm.size()) return ' ';
    return fl.flfm(fileno);
}

// A text cut or blank-filled to a width.
std::string rwd_fixed(std::string_view text, int width) {
    // With width 4, "AB" becomes "AB  " and "ABCDE" becomes "ABCD". The result always has exactly
    // that width.
    const auto n = static_cast<std::size_t>(width);
    return base::pad_to(text.substr(0, text.size() < n ? text.size() : n), n);
}

// A text without trailing blanks, at least one character.
std::string rwd_token_text(std::string_view text) {
    // The tokens for the header and the long name are written from this text, so a blank value is
    // passed on as one blank and not as an empty string.
    std::string t = rwd_trimmed(text);
    if (t.empty()) t = " ";
    return t;
}

// The declared argument sets of coefficient (variable = false) or variable
// csno, at most rwd_arguments of them; the count is the declared one.
int rwd_declared_sets(bool variable, int csno, std::array<int, rwd_arguments>& sets) {
    // Cleared first, so an unknown csno and argument places without a readable entry leave 0.
    sets.fill(0);
    const auto& cs = model_tables::cs;
    const auto& vc = model_tables::vc;
    int nind = 0;
    int first = 0;
    // The pointer picks the coefficients' or the variables' list of sets, so one loop serves both
    // tables.
    const model_tables::column<std::int32_t>* stn = nullptr;
    if (variable) {
        if (csno < 1 || csno > vc.vcnind.size() || csno > vc.vcstnp.size()) return 0;
        nind = vc.vcnind(csno);
        first = vc.vcstnp(csno);
        stn = &vc.vcstn;
    } else {
        if (csno < 1 || csno > cs.csnind.size() || csno > cs.csstnp.size()) return 0;
        nind = cs.csnind(csno);
        first = cs.csstnp(csno);
        stn = &cs.csstn;
    }
    // The sets of one object lie side by side in the list: with first 5 and two arguments, entries
    // 5 and 6 are read. The copy stops at the size of the array, but the return value may be
    // larger, and callers limit their own loops for that reason.
    for (int k = 1; k <= nind && k <= rwd_arguments; ++k) {
        const int at = first + k - 1;
        if (at >= 1 && at <= stn->size()) sets[static_cast<std::size_t>(k - 1)] = (*stn)(at);
    }
    return nind;
}

}  // namespace

// Reads one statement up to its ";". A WRITE goes from state 1, by way of 30 and 31 if it has
// qualifiers and back to 1, to 2 and 7; WRITE(ALLSETS) goes from 31 straight to 2. A DISPLAY goes
// from 1, with 41 and 42 for a qualifier, to 7. Syntax errors mostly end the call at once,
// semantic errors are reported and reading goes on. The table entry is taken at the ";" alone, so
// an abandoned statement leaves tbn at 0.
void fhsrwd(std::string_view igtype,  // input
            bool& eof, bool& echinf,  // outputs
            int& tpstel, int mmstel, std::span<std::string> setelt, token_store& cells,  // inputs and outputs
            // outputs: what the statement says
            std::array<int, rwd_arguments>& xrdarg, int& xwrcsn, char& xwastp, int& xwrfln, std::string& xwrhd,
            std::string& xwrlb, std::string& xwrln, char& xwrvltp, bool& xwrvar, char& xwrmaptp, char& wrtype,
            int& xdscsn, char& xdastp, std::string& xdslb, int& tbn, int& xigsc, int& xigec, char& xigpsim,
            statement_context& ctx) {  // input and output
    BRANTEL_CALLINFO("FHSRWD");
    auto& fhsdec_ = fhsdec;
    const auto& flags = fhpflags;
    const auto& cs = model_tables::cs;
    const auto& vc = model_tables::vc;
    const auto& st = model_tables::st;
    const auto& fl = model_tables::fl;
    auto& wr = model_tables::wr;
    auto& ds = model_tables::ds;

    // ---- clear the results
    eof = false;
    echinf = true;
    xwrcsn = 0;
    xdscsn = 0;
    xwrfln = 0;
    tbn = 0;
    xwastp = ' ';
    xdastp = ' ';
    // Texts are set to their full width in blanks, so a statement without header, label or long
    // name still returns fields of the usual length.
    xwrhd = std::string(model_tables::lengths::llrec, ' ');
    xwrlb = std::string(model_tables::lengths::llabel, ' ');
    xdslb = std::string(model_tables::lengths::llabel, ' ');
    xwrln = std::string(70, ' ');
    xwrvltp = 'c';
    xwrvar = false;
    xwrmaptp = ' ';
    wrtype = 'c';
    xigsc = 0;
    xigec = 0;
    xigpsim = ' ';
    fhsrwd1.seteltisin.fill(0);
    // 'i' is the ordinary way to write a mapping; the qualifier BY_ELEMENTS changes it to 'c'.
    char wrmapc = 'i';
    // Both marks start from the section the statement stands in. A POSTSIM qualifier raises them
    // to 'y' for this statement while dfpostsim stays as it is, so the next call starts from the
    // section's mark again.
    char psim = fhsdec_.dfpostsim;
    fhsdec_.currentpostsim = fhsdec_.dfpostsim;

    // ---- the kind of statement
    const bool iswrite = igtype == "wr";
    // Just "wr" and "ds" are accepted, compared in full and without trimming; any other kind stops
    // the run.
    if (!iswrite && igtype != "ds") {
        base::assign_fixed(ctx.errmes, "Unexpected statement type");
        base::error_stop("FHSRWD", "Unexpected statement type", base::prog_err_id);
        return;
    }
    const std::string action = iswrite ? " write" : " display";

    // ---- token cells
    const auto put = [&](std::string_view tktp, int tkint, std::string_view tkchar) {
        append_token(cells, tktp, tkint, tkchar, ctx.errmes);
    };
    // Asked again at every use, because flags refers to the shared fhpflags and semok may differ
    // from one token to the next. Tokens are needed only while checks are on and no error has
    // spoiled them.
    const auto writing = [&] { return flags.semchk && flags.semok; };
    if (writing()) {
        // Taken before the put, so it names the first cell of this statement: with 40 cells in use
        // xigsc is 41. xigec is set after the closing token, and the two bound the statement's
        // cells.
        xigsc = cells.tprec + 1;
        put("op", 0, iswrite ? "BWRIT" : "BDISP");
    }

    // ---- working state of the statement
    int state = 1;
    char type = ' ';
    int sttok = 0;
    int ltoken = 1;
    std::string token;
    bool qlrec = false;   // qualifier list read
    bool infrec = false;  // labelling information read
    // Counts the quantifiers read, and must agree with the depth of the index stack when the
    // closing EALL tokens are written.
    int nquant = 0;
    // A new stack for each call, so index names of an earlier statement are not active here.
    index_stack stack;
    int csno = 0;
    char which = ' ';
    char postsimch = ' ';
    // thisoneisvar concerns the item being read and is cleared between the items of a
    // WRITE(TABLE), whereas xwrvar is an output and is settled at the ";".
    bool thisoneisvar = false;
    bool dsvar = false;
    bool wrtpsp = false, psimsp = false, wrtablespec = false;
    bool shorteltspec = false, longeltspec = false, nofirstcolspec = false;
    int numcvtable = 0;
    // Items of a WRITE(TABLE) in the order written, with the sign telling the kind: coefficient 4
    // is kept as 4 and variable 9 as -9. An unknown name keeps its place as 0.
    std::array<int, maxnumcvtable> cvtablenumbers{};
    // The first array holds the argument sets of the first table item for as long as the statement
    // lasts; the second is refilled for each later item that is compared with it.
    std::array<std::int32_t, memory::mmfullargs> fullargsetno1{}, fullargsetno2{};
    int nind1 = 0;
    // What the first table item ranges over, one place per argument: a set number here, or an
    // element name in the array below. A nonblank name means that the argument is an element.
    std::array<int, rwd_list_items> tableargsetno{};
    std::array<std::string, rwd_list_items> tableargeltnames;
    tableargeltnames.fill(std::string(model_tables::lengths::lenlongsetelt, ' '));
    bool isalternativeform = false;
    bool table_list_read = false;  // the first WRITE(TABLE) item's list has been read
    bool table_list_refused = false;  // and had an item refused
    int narg = 0;
    std::array<int, maxarguments> ieint{};
    std::array<char, maxarguments> isinel{};
    char astp = ' ';
    std::array<int, rwd_list_items> argsetnumbers{};
    std::vector<std::string> argelementnames(rwd_list_items, std::string(64, ' '));
    int numargfound = 0;
    // The file location.
    int subst = 1;
    // The location takes several tokens and state 2 handles one per pass, so its partial results
    // and the step subst live outside the loop.
    int fileno = 0;
    std::string header(model_tables::lengths::llrec, ' ');
    std::string lname(70, ' ');
    bool done = false, syer = false, tkproc = true;

    // The token just read, at its length.
    const auto word = [&]() -> std::string_view {
        // token may be longer than the ltoken characters that count. The view points into token
        // and holds good only until next reads another one.
        const std::size_t n = static_cast<std::size_t>(ltoken) < token.size() ? static_cast<std::size_t>(ltoken)
                                                                                : token.size();
        return std::string_view(token.data(), n);
    };
    // The type has to match as well as the text, so a quoted ";" does not end the statement. Names
    // are compared without regard to case, operators exactly.
    const auto is_op = [&](std::string_view op) { return type == 'o' && word() == op; };
    const auto is_name = [&](std::string_view name) { return type == 'n' && base::equal_ignore_case(word(), name); };
    // Neither this helper nor syntax leaves fhsrwd. Where the statement has to be given up, the
    // caller needs its own return after the report.
    const auto semantic = [&](int pos, const std::string& line) {
        fhsme2(fhsdec_.rdlno, pos, ctx);
        parser_line(line);
    };
    const auto syntax = [&](int pos, const std::string& line) {
        fhsse2(fhsdec_.rdlno, pos, ctx);
        parser_line(line);
    };
    const auto next = [&](bool echo) { fhsnt2(echo, type, sttok, token, ltoken, ctx); };
    // The list reader writes its own line for a problem but does not count
    // it; the statement is given up, so the problem is counted here as the
    // syntax error it is (else the statement would pass as free of errors).
    // Whether the latest list of sets and elements had an item refused (an
    // unknown set name is reported and not stored, so the list holds fewer
    // arguments than were written).
    bool list_item_refused = false;
    const auto read_list = [&](int& found, std::span<int> sets, std::span<std::string> names) {
        bool lsyer = false;
        bool leof = false;
        int at = sttok;
        // The count of semantic errors before and after the list shows whether an item was
        // refused, since fhsgsea has no result for that. A count that goes from 2 to 3 means the
        // list holds fewer items than were written.
        const int nsmer_before = fhsdec_.nsmer;
        fhsgsea(true, at, found, rwd_list_items, sets, names, lsyer, leof, ctx);
        list_item_refused = fhsdec_.nsmer != nsmer_before;
        sttok = at;
        if (lsyer) fhsse2(fhsdec_.rdlno, at, ctx);
        // eof is passed on here, so callers just return when the answer is false.
        eof = leof;
        return !(lsyer || leof);
    };
    // The next token's kind and text without consuming it.
    const auto peek_is_open = [&](int& at) {
        // The look-ahead uses its own variables and no echo, so type, token and sttok still
        // describe the current token afterwards. The saved position has one level only, so this
        // must not be called between another fhssrp and its fhsrrp.
        char t = ' ';
        int s = 0;
        int l = 1;
        std::string tk;
        fhssrp(ctx.errmes);
        fhsnt2(false, t, s, tk, l, ctx);
        fhsrrp(ctx.errmes);
        at = s;
        return t == 'o' && tk.substr(0, static_cast<std::size_t>(l)) == "(";
    };
    const auto end_message = [&]() -> std::string {
        if (!iswrite) return " Expected information or ';'.";
        if (wrtype == 'S') return " Expected labelling information or ';'.\\\\n (Neither header nor long name allowed here.)";
        return " Expected information, ';' or 'LONGNAME'.";
    };
    const auto eof_message = [&]() -> std::string {
        // State 1 has no line here because it reads its own tokens and does not pass through the
        // end of text test that uses this message.
        switch (state) {
            case 7: return end_message();
            case 30: return " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.";
            case 31: return " Expecting ')' to end WRITE qualifier SET.";
            case 2:
            case 41:
            case 42: return " End of file reached while still processing statement.";
            default: break;
        }
        base::error_stop("FHSRWD", "E-Unexpected message state", base::prog_err_id);
        return std::string();
    };

    bool reuse = false;  // the location parser left the current token to the caller
    for (;;) {
        // State 1 must look ahead for quantifiers before it takes a token, so it does its own
        // reading. The other states handle one token per pass, read here.
        if (state != 1) {
            if (!reuse) next(echinf);
            reuse = false;
            if (type == 'f') {
                eof = true;
                syntax(sttok, eof_message());
                return;
            }
            // The tokenizer has reported this error already, so the statement is given up without
            // a second report.
            if (type == 'e') return;
        }

        switch (state) {
            case 1: {
                // ---- quantifiers before the object
                for (;;) {
                    bool qsyer = false;
                    bool answer = false;
                    // fhsiq consumes the "(", ALL and "," it looks for, while fhsgq expects to
                    // start at the "(". The position is therefore saved and put back around the
                    // look-ahead. A qualifier list such as "(SET)" answers false and is left for
                    // the code below.
                    fhssrp(ctx.errmes);
                    fhsiq(3, qsyer, answer, ctx);
                    fhsrrp(ctx.errmes);
                    if (qsyer) {
                        parser_line(" Looking for a quantifier or a coefficient name.");
                        return;
                    }
                    if (!answer) break;
                    bool qeof = false;
                    std::string index, set;
                    int lindex = 0, indno = 0, lset = 0, setno = 0;
                    bool iscond = false;
                    fhsgq(igtype, qeof, qsyer, false, index, lindex, indno, set, lset, setno, iscond, echinf, cells,
                          stack, ctx);
                    // fhsgq was called with counto false and has written its own report, so
                    // nothing is added here.
                    if (qsyer || qeof) {
                        eof = qeof;
                        return;
                    }
                    ++nquant;
                }

                // ---- the qualifier list or the object's name
                next(echinf);
                // A qualifier list is taken once: after it qlrec is set, and another "(" that
                // opens no quantifier fails the name test below. State 1 runs again after the
                // list, so quantifiers on either side of it add to nquant.
                if (!qlrec && is_op("(")) {
                    state = iswrite ? 30 : 41;
                    break;
                }
                if (type != 'n') {
                    syntax(sttok, " Looking for a quantifier or a coefficient name.");
                    return;
                }
                const std::string name(word());
                const int namepos = sttok;
                csno = 0;
                which = ' ';
                // wrtype is 'c' unless SET made it 's'. The 'S' of ALLSETS does not come here,
                // because that form names no object.
                if (wrtype == 'c') {
                    bool found = false;
                    int pos = 0;
                    fhsmcv(name, found, which, pos, postsimch, ctx.errmes);
                    if (!found) {
                        semantic(namepos, " Unknown coefficient.");
                    } else if (which == 'v') {
                        // Variables need a post-simulation section or the POSTSIM qualifier.
                        // Otherwise csno stays 0, and the steps below that test csno > 0 pass over
                        // the object while the rest of the statement is still checked.
                        if (fhsdec_.dfpostsim == 'y' || psim == 'y') {
                            csno = pos;
                            if (iswrite) {
                                xwrvar = true;
                                thisoneisvar = true;
                            } else {
                                dsvar = true;
                            }
                        } else {
                            semantic(namepos, " Can only write/display a Variable in a post-sim statement.");
                        }
                    } else {
                        csno = pos;
                        // A post-simulation coefficient outside such a statement is dropped by
                        // setting csno to 0, so that its values and arguments are not looked at
                        // further.
                        if (postsimch == 'y' && fhsdec_.currentpostsim == 'n') {
                            semantic(namepos, " This coefficient \"" + rwd_trimmed(cs.csnam(pos)) +
                                                  "\" is a Postsim one, so is  only allowed in Postsim statements.");
                            csno = 0;
                        } else if (wrmapc == 'c') {
                            // A coefficient is a set mapping when it has both a domain and a
                            // codomain set. BY_ELEMENTS writes names of codomain elements, so a
                            // codomain whose elements are unknown ('u') is refused as well.
                            const int dm = cs.csmpdm(csno);
                            const int cd = cs.csmpcd(csno);
                            if (!(dm > 0 && cd > 0)) {
                                semantic(namepos, " Only set mappings can be read/written BY_ELEMENTS.");
                            } else if (cd <= st.stelst.size() && st.stelst(cd) == 'u') {
                                semantic(namepos, " Elements of codomain set \"" + rwd_set_name(cd) +
                                                      "\" are not known.\\\\n  Hence cannot read/write values of "
                                                      "mapping BY_ELEMENTS.");
                            }
                        }
                    }
                } else if (wrtype == 's') {
                    if (!iswrite) {
                        base::error_stop("FHSRWD", "E-Expect write here", base::prog_err_id);
                        return;
                    }
                    bool found = false;
                    int pos = 0;
                    // The search is limited to sets that are both counted and present in the
                    // column. With no sets at all it is skipped and the name is reported as
                    // unknown.
                    const int numst = st.numst < st.stnam.size() ? st.numst : st.stnam.size();
                    if (numst > 0) base::gicfd(name, st.stnam.size(), st.stnam.values(), 1, numst, found, pos, ctx.errmes);
                    if (!found || pos < 1 || pos > numst) {
                        semantic(namepos, " Unknown set.");
                    } else {
                        // A set is held as a negative number: set 12 gives -12. The tests for csno
                        // > 0 below therefore leave sets out of the steps meant for coefficients
                        // and variables.
                        csno = -pos;
                        if (st.stelst(pos) == 'u') semantic(namepos, " The elements of this set have not been specified.");
                        if (st.stpostsim(pos) == 'y' && fhsdec_.currentpostsim == 'n') {
                            semantic(namepos, " This set \"" + rwd_set_name(pos) +
                                                  "\" is a Postsim one, so is  only allowed in Postsim statements.");
                            csno = 0;
                        }
                    }
                } else {
                    base::error_stop("FHSRWD", "E-Unexpected WRTYPE", base::prog_err_id);
                    return;
                }
                // A WRITE returns the plain number and tells a variable by xwrvar, while a DISPLAY
                // has no such flag and uses the sign: variable 5 gives xwrcsn 5 or xdscsn -5.
                const bool variable = thisoneisvar || dsvar;

                // ---- store the object
                if (iswrite)
                    xwrcsn = csno;
                else
                    xdscsn = dsvar ? -csno : csno;

                // ---- values of a coefficient
                if (ctx.extras && csno > 0 && !variable && wrtype == 'c') {
                    const std::string csname = rwd_trimmed(cs.csnam(csno));
                    const char assigned = cs.csas(csno);
                    // 'n' means that no values were assigned, which is an error; 's' means that
                    // some were, which gives a warning and lets the statement stand. The memory
                    // test is made only when there are values to write.
                    if (assigned == 'n') {
                        semantic(namepos, " Coefficient '" + csname +
                                              "' cannot be written or displayed in an \"extra\"\\\\n  statement since "
                                              "no values have been assigned to it.");
                    } else {
                        if (assigned == 's') {
                            parser_line("\\\\n %%WARNING.Only some values have been assigned to coefficient\\\\n '" +
                                        csname + "' which is being written or displayed in an \"extra\" statement.\\\\n");
                            base::zvwrn("in", 1);
                            base::assign_fixed(ctx.errmes,
                                               "W-Only some values assigned to coefficient in \"extra\" write/display");
                        }
                        if (cs.csow(csno))
                            semantic(namepos, " Coefficient '" + csname +
                                                  "' cannot be written or displayed in an \"extra\"\\\\n  statement "
                                                  "since it is not in memory.");
                    }
                }

                // ---- the object's tokens of a WRITE
                if (iswrite && writing()) {
                    // Two tokens describe the object: its kind (set, variable or coefficient),
                    // then "el" for a mapping written by elements or "in" for the ordinary form.
                    put("op", 0, wrtype == 's' ? "st" : (variable ? "vv" : "rv"));
                    put("op", 0, wrmapc == 'c' ? "el" : "in");
                }

                // ---- WRITE(TABLE): the item
                bool laterItem = false;
                if (iswrite && wrtablespec) {
                    if (numcvtable == 0 && nquant > 0) {
                        syntax(namepos, " Quantifiers not allowed in WRITE(TABLE) statement.");
                        return;
                    }
                    // Tested before the count is raised, so the store below stays inside
                    // cvtablenumbers.
                    if (numcvtable >= maxnumcvtable) {
                        // The list of one statement's objects is full: the statement is refused.
                        syntax(namepos, " At most " + std::to_string(maxnumcvtable) +
                                            " Coeff/Vars may be written in one Write(TABLE) statement.");
                        return;
                    }
                    ++numcvtable;
                    cvtablenumbers[static_cast<std::size_t>(numcvtable - 1)] = variable ? -csno : csno;
                    const std::string csvctp = variable ? "vc" : "cs";
                    if (numcvtable == 1) {
                        // The first item sets the pattern for the table. Its argument count stays
                        // 0 when the name is unknown, and later items are then not compared with
                        // it.
                        nind1 = 0;
                        fullargsetno1.fill(0);
                        if (csno > 0) memory::getfullargsetno(csvctp, csno, nind1, fullargsetno1, ctx.errmes);
                        tableargeltnames.fill(std::string(model_tables::lengths::lenlongsetelt, ' '));
                        int openpos = 0;
                        if (peek_is_open(openpos)) {
                            if (!read_list(numargfound, argsetnumbers, argelementnames)) return;
                            // The list is kept apart from the reader's arrays, with names brought
                            // to lenlongsetelt characters, because later items are compared with
                            // it. Places beyond the list hold -100 and a blank name.
                            for (int j = 0; j < rwd_list_items; ++j) {
                                tableargsetno[static_cast<std::size_t>(j)] = argsetnumbers[static_cast<std::size_t>(j)];
                                tableargeltnames[static_cast<std::size_t>(j)] =
                                    rwd_fixed(argelementnames[static_cast<std::size_t>(j)],
                                              model_tables::lengths::lenlongsetelt);
                            }
                            if (writing()) isalternativeform = true;
                            table_list_read = true;
                            table_list_refused = list_item_refused;
                        } else {
                            // Without a list the item stands for its whole range, so its own
                            // argument sets become the pattern for the later items.
                            for (int j = 0; j < rwd_list_items; ++j)
                                tableargsetno[static_cast<std::size_t>(j)] = fullargsetno1[static_cast<std::size_t>(j)];
                        }
                    } else {
                        // A later item has no arguments of its own: it is checked against the
                        // first one and the whole argument part below is skipped.
                        laterItem = true;
                        const int first = cvtablenumbers[0];
                        // Both numbers must be known. An unknown name has been reported already,
                        // and comparing it would add messages that follow from the same mistake.
                        if (first != 0 && csno != 0) {
                            int nind2 = 0;
                            fullargsetno2.fill(0);
                            memory::getfullargsetno(csvctp, csno, nind2, fullargsetno2, ctx.errmes);
                            if (nind2 != nind1) {
                                semantic(namepos, " This Coeff/Var has " + std::to_string(nind2) +
                                                      " arguments but the first Coeff/Var\\\\n  in this Write(TABLE) "
                                                      "statement has a different number " +
                                                      std::to_string(nind1) +
                                                      ".\\\\n These two numbers are meant to be the same.");
                            } else {
                                // The arguments are compared place by place. If the first item was
                                // given as A(IND,"food"), IND must be a subset of the second
                                // item's first argument set, and "food" is looked up with the set
                                // of its second argument.
                                for (int j = 1; j <= nind1 && j <= rwd_list_items; ++j) {
                                    const std::size_t jj = static_cast<std::size_t>(j - 1);
                                    if (!base::trim_right(tableargeltnames[jj]).empty()) {
                                        int eltno = 0, elstno = 0;
                                        fhscen(rwd_trimmed(tableargeltnames[jj]), fullargsetno2[jj], eltno, elstno,
                                               fhsdec_.currentpostsim, fhsdec_.rdlno, namepos, fhunits.eltun, mmstel,
                                               setelt, tpstel, ctx);
                                    } else {
                                        const auto& ss = model_tables::ss;
                                        // Only the filled part of the subset table is copied, and
                                        // each column is cut to its own size as well, so neither
                                        // copy reads past its end.
                                        const int numss = ss.numss < ss.ssltsn.size() ? ss.numss : ss.ssltsn.size();
                                        std::vector<int> ssltsn(ss.ssltsn.values().begin(),
                                                                ss.ssltsn.values().begin() + numss);
                                        std::vector<int> ssbgsn(ss.ssbgsn.values().begin(),
                                                                ss.ssbgsn.values().begin() +
                                                                    (numss < ss.ssbgsn.size() ? numss : ss.ssbgsn.size()));
                                        std::vector<int> ssdecn(rwd_subset_stack, 0);
                                        bool answer = false;
                                        int level = 0;
                                        const int small = tableargsetno[jj];
                                        const int big = fullargsetno2[jj];
                                        // The subset test needs two real set numbers. If either is
                                        // 0 or -100, answer stays false and the argument is
                                        // reported, with an empty name for the missing set.
                                        if (small > 0 && big > 0)
                                            model_tables::fhsmis(small, big, fhsdec_.currentpostsim == 'n',
                                                                 static_cast<int>(ssbgsn.size()), ssltsn, ssbgsn,
                                                                 answer, level, "MSSDEC", 0, ssdecn, ctx.errmes);
                                        if (!answer)
                                            semantic(namepos, " Argument number " + std::to_string(j) +
                                                                  " of the first Coeff/Var \"" + rwd_set_name(small) +
                                                                  "\" is not a\\\\n  subset of the corresponding "
                                                                  "argument \"" +
                                                                  rwd_set_name(big) + "\" of this Coeff/Var.");
                                    }
                                }
                            }
                        }
                        int openpos = 0;
                        if (peek_is_open(openpos)) {
                            semantic(openpos, " Argument are not allowed in WRITE(TABLE) after second or subsequent "
                                              "Coeff/Var names.");
                            // Read over the list, so that parsing goes on after it.
                            int lfound = 0;
                            std::array<int, rwd_list_items> lsets{};
                            std::vector<std::string> lnames(rwd_list_items, std::string(64, ' '));
                            if (!read_list(lfound, lsets, lnames)) return;
                        }
                    }
                }

                if (iswrite && wrtype == 's') {
                    // ---- WRITE(SET): no quantifiers, no arguments
                    if (writing()) put(nquant > 0 ? "rv" : "ar", csno, "");
                    // This is counted as a syntax error, yet reading goes on, so that mistakes in
                    // the file location are reported in the same run.
                    if (nquant > 0) syntax(namepos, " No quantifiers are allowed when writing a set.");
                    astp = 'a';
                    xwastp = 'a';
                    narg = 0;
                    // A set has no arguments to read, so the file location comes next, with subst
                    // at its first step.
                    state = 2;
                    subst = 1;
                    break;
                }

                if (!laterItem) {
                    // ---- the arguments
                    bool supplied = false;
                    // A "(" after the name has two meanings. With quantifiers it opens ordinary
                    // arguments, which fhsga reads itself; without them it opens the list of sets
                    // and elements, which is read here and handed to fhsga. A table item's list
                    // was already read above and must not be read twice.
                    if (iswrite && wrtablespec) {
                        supplied = table_list_read;
                    } else if (int openpos = 0; nquant == 0 && peek_is_open(openpos)) {
                        if (!read_list(numargfound, argsetnumbers, argelementnames)) return;
                        if (writing()) isalternativeform = true;
                        supplied = true;
                    }
                    int savepos = 0;
                    int savecells = 0;
                    if (writing()) {
                        if (nquant > 0) {
                            put(variable ? "vv" : "rv", csno, "");
                        } else {
                            // Without quantifiers it is not yet known whether arguments follow, so
                            // the object is entered as "ar" and its position and number of cells
                            // are kept. If arguments turn up, the token is rewritten below.
                            savepos = cells.tprec + 1;
                            put("ar", dsvar ? -csno : csno, "");
                            savecells = cells.tprec - savepos + 1;
                        }
                    }
                    bool aeof = false;
                    bool asyer = false;
                    if (supplied && (iswrite && wrtablespec ? table_list_refused : list_item_refused)) {
                        // The list's refused item is reported and the
                        // statement has failed: its arguments are not taken
                        // again from a list that lacks one.
                        narg = 0;
                    } else {
                        // Receives either the list just read, with its count, or supplied false
                        // and then reads the arguments from the text. It returns the count in
                        // narg, and for each argument a kind in isinel and a number in ieint.
                        fhsga(igtype, csno, csno > 0 ? which : ' ', true, true, false, aeof, asyer, narg, ieint,
                              isinel, astp, echinf, supplied, supplied ? numargfound : 0, rwd_list_items,
                              argsetnumbers, argelementnames, tpstel, mmstel, setelt, cells, namepos, stack, ctx);
                    }
                    if (asyer || aeof) {
                        eof = aeof;
                        return;
                    }
                    if (flags.semchk) {
                        // With neither quantifiers nor arguments the statement concerns the whole
                        // object, which is marked 'a'.
                        if (nquant == 0 && narg == 0) astp = 'a';
                        if (flags.semok && csno > 0) {
                            if (narg > 0) {
                                // The sign tells the kind of argument: an element gives minus its
                                // number, an index the number of its set. For (ALL,r,REG)
                                // A(r,"food"), with REG as set 7 and "food" as element 4, xrdarg
                                // becomes 7, -4 and then zeros.
                                for (int k = 1; k <= narg && k <= rwd_arguments; ++k) {
                                    const std::size_t kk = static_cast<std::size_t>(k - 1);
                                    if (isinel[kk] == 'e') {
                                        xrdarg[kk] = -ieint[kk];
                                    } else if (isinel[kk] == 'i') {
                                        if (isalternativeform) {
                                            // In the list form there are no indices, so the set
                                            // number comes directly from the list item at the same
                                            // place.
                                            xrdarg[kk] = argsetnumbers[kk];
                                        } else {
                                            int set = 0;
                                            // The argument carries an index number, while the
                                            // result needs the set of its quantifier. The stack
                                            // entry with the same innisk gives it; when no entry
                                            // matches, the set stays 0.
                                            for (int q = 1; q <= stack.tpinsk; ++q)
                                                if (stack.innisk_at(q) == ieint[kk]) {
                                                    set = stack.stnisk_at(q);
                                                    break;
                                                }
                                            xrdarg[kk] = set;
                                        }
                                    } else {
                                        base::error_stop("FHSRWD", "E-Unexpected ISINEL value", base::prog_err_id);
                                        return;
                                    }
                                }
                                // The places after the last argument are cleared, so nothing from
                                // an earlier statement stays in the caller's array.
                                for (int k = narg + 1; k <= rwd_arguments; ++k) xrdarg[static_cast<std::size_t>(k - 1)] = 0;
                            } else {
                                if (isalternativeform) {
                                    base::error_stop("FHSRWD", "E-Expect NARG>0 for alternative form",
                                                     base::prog_err_id);
                                    return;
                                }
                                // A bare name means all of its values, so each argument ranges
                                // over the set it was declared with.
                                rwd_declared_sets(variable, csno, xrdarg);
                            }
                        }
                    }
                    if (iswrite)
                        xwastp = astp;
                    else
                        xdastp = astp;
                    if (nquant == 0 && narg > 0 && writing() && savepos > 0) {
                        // The object was read without quantifiers but with arguments.
                        int nrec = 0;
                        // The object was entered as "ar" and is now overwritten with "rv" at the
                        // same position, because arguments did follow.
                        fhttk1(fhunits.recun, cells.mmrec(), "MMREC", cells.rec, savepos, "rv",
                               dsvar ? -csno : csno, "", nrec, ctx.errmes);
                        // The new token must take exactly as many cells as the old one. The
                        // argument tokens already stand behind it, and a longer one would
                        // overwrite them while a shorter one would leave old cells in between.
                        if (nrec != savecells) {
                            base::say("NREC=" + std::to_string(nrec) + ", NSAVE=" + std::to_string(savecells));
                            base::error_stop("FHSRWD", "E-NREC mismatch", base::prog_err_id);
                            return;
                        }
                    }
                    if (fhsdec_.zvok && csno > 0) {
                        // The declared count is compared, not narg, so a bare name with too many
                        // arguments is caught too. xrdarg has room for rwd_arguments entries.
                        const int declared = variable ? vc.vcnind(csno) : cs.csnind(csno);
                        if (declared > rwd_arguments)
                            semantic(namepos, " Cannot" + action + " " +
                                                  std::string(variable ? "Variables" : "Coefficients") +
                                                  " with more than 7 arguments.");
                    }
                    if (writing()) {
                        // Closes each quantifier with one token. The count must match the stack,
                        // since fhsmix pushes one index per quantifier; a difference means that
                        // tokens and stack no longer agree, and the run stops.
                        for (int q = 1; q <= nquant; ++q) put("op", 0, "EALL");
                        if (nquant != stack.tpinsk) {
                            base::error_stop("FHSRWD", "E-Unexpected value of TPINSK", base::prog_err_id);
                            return;
                        }
                    }
                }

                // ---- another item of a WRITE(TABLE), or on to the location
                if (iswrite && wrtablespec) {
                    // A ":" announces another table item and stays consumed. Any other token is
                    // put back, because state 2 reads it again as the start of the file location.
                    fhssrp(ctx.errmes);
                    next(echinf);
                    if (is_op(":")) {
                        // State 1 only ever sets this flag, so it has to be cleared here;
                        // otherwise a coefficient that follows a variable would be taken for a
                        // variable.
                        thisoneisvar = false;
                        break;  // state stays 1 for the next item
                    }
                    fhsrrp(ctx.errmes);
                }
                if (iswrite) {
                    // A WRITE goes on to its file location. A DISPLAY names no file and goes
                    // straight to the labelling information.
                    state = 2;
                    subst = 1;
                } else {
                    state = 7;
                }
                break;
            }

            case 30: {
                // ---- one WRITE qualifier
                if (type != 'n') {
                    syntax(sttok, " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.");
                    return;
                }
                // SET, ALLSETS and BY_ELEMENTS share one flag because they exclude each other. A
                // second one is reported but still takes effect, so "(SET,ALLSETS)" goes on as
                // ALLSETS.
                const auto type_again = [&] {
                    if (wrtpsp)
                        semantic(sttok, " WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified.");
                    wrtpsp = true;
                };
                if (is_name("SET")) {
                    type_again();
                    wrtype = 's';
                } else if (is_name("ALLSETS")) {
                    type_again();
                    wrtype = 'S';
                } else if (is_name("BY_ELEMENTS")) {
                    type_again();
                    wrmapc = 'c';
                } else if (is_name("PostSim")) {
                    if (psimsp) semantic(sttok, "Qualifier \"PostSim\" has already been specified.");
                    psim = 'y';
                    // Takes effect from here on, for the names and sets that follow. A quantifier
                    // read before the qualifier list was judged by the mark of the section.
                    fhsdec_.currentpostsim = 'y';
                    psimsp = true;
                } else if (is_name("TABLE")) {
                    if (wrtablespec) semantic(sttok, "Qualifier \"TABLE\" has already been specified.");
                    wrtablespec = true;
                    numcvtable = 0;
                } else if (is_name("ShortSetElt") || is_name("LongSetElt") || is_name("NoFirstCol")) {
                    if (is_name("ShortSetElt")) shorteltspec = true;
                    if (is_name("LongSetElt")) longeltspec = true;
                    if (is_name("NoFirstCol")) nofirstcolspec = true;
                    // The sum counts the different layout qualifiers, so ShortSetElt written twice
                    // passes while ShortSetElt with NoFirstCol makes 2 and is reported. Whether
                    // TABLE is present is tested at the ";", as it may come later in the list.
                    if (static_cast<int>(shorteltspec) + static_cast<int>(longeltspec) +
                            static_cast<int>(nofirstcolspec) >
                        1)
                        semantic(sttok, "At most one of \"ShortSetElt\", \"LongSetElt\", \"NoFirstCol\" is allowed .");
                } else {
                    syntax(sttok, " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.");
                    return;
                }
                state = 31;
                break;
            }

            case 31:
                // A comma asks for another qualifier, so "(SET,)" fails in state 30, where ")" is
                // not a name.
                if (is_op(",")) {
                    state = 30;
                } else if (is_op(")")) {
                    // A table lists coefficients and variables: it cannot be
                    // one set, all sets or a mapping by elements as well.
                    if (wrtablespec && wrtpsp)
                        semantic(sttok, " Qualifier \"TABLE\" cannot be combined with SET, ALLSETS or BY_ELEMENTS.");
                    // ALLSETS names no object: the number -1 is entered in its place and reading
                    // goes directly to the file location.
                    if (wrtype == 'S') {
                        put("ar", -1, "");
                        subst = 1;
                        state = 2;
                    } else {
                        // Back to state 1 for the object. qlrec keeps a second list from being
                        // accepted there.
                        qlrec = true;
                        state = 1;
                    }
                } else {
                    syntax(sttok, " Expecting ')' to end WRITE qualifier SET.");
                    return;
                }
                break;

            case 41:
                if (!is_name("POSTSIM")) {
                    syntax(sttok, " Expecting the DISPLAY qualifier POSTSIM.");
                    return;
                }
                // psim is reported back in xigpsim and admits variables; currentpostsim is what
                // the checks of sets and coefficients look at. Both have to change together.
                psim = 'y';
                fhsdec_.currentpostsim = 'y';
                state = 42;
                break;

            case 42:
                if (!is_op(")")) {
                    syntax(sttok, " Expecting ')' to end a DISPLAY qualifier.");
                    return;
                }
                qlrec = true;
                state = 1;
                break;

            case 2: {
                // ---- the file location, one token per call
                const bool allsets = wrtype == 'S';
                char loctp = allsets ? 'S' : 'w';
                // Handles the current token and moves subst on. Until done is set the loop reads
                // another token and comes back here with the results so far.
                fhsloc(loctp, subst, word(), type, sttok, allsets, fileno, header, lname, done, syer, tkproc, ctx);
                if (syer) return;
                if (!done) break;
                // The location may end at a token that is not part of it, such as the ";". tkproc
                // is then false, and the token is kept for state 7 instead of reading past it.
                reuse = !tkproc;
                state = 7;
                if (flags.semchk) {
                    // ALLSETS takes no header from the user. It gets this fixed one, and the check
                    // below recognises an earlier WRITE(ALLSETS) by the same text in wrhd.
                    if (allsets) header = rwd_fixed(rwd_all_sets_header, model_tables::lengths::llrec);
                    xwrfln = fileno;
                    xwrhd = rwd_fixed(header, model_tables::lengths::llrec);
                    xwrln = rwd_fixed(lname, 70);
                }
                const char form = rwd_file_form(fileno);
                // This statement gets its entry only in state 7, so the count still covers earlier
                // writes alone and the statement cannot clash with itself.
                const int numwr = wr.numwr < wr.wrfln.size() ? wr.numwr : wr.wrfln.size();
                if (flags.semok) {
                    // WRITE(ALLSETS) must be the only write to a file of form 'h', so both orders
                    // are checked: ALLSETS after any write to the file, and any write after
                    // ALLSETS. Each clashing entry gives its own message.
                    if (fileno > 0 && form == 'h') {
                        for (int w = 1; w <= numwr; ++w) {
                            if (wr.wrfln(w) != xwrfln) continue;
                            if (allsets)
                                semantic(sttok, " Cannot WRITE(ALLSETS) to this file since is\\\\n  an earlier write "
                                                "to this same file.");
                            else if (wr.wrhd(w) == rwd_all_sets_header)
                                semantic(sttok, " Cannot write again to this file since is an.\\\\n  an earlier "
                                                "WRITE(ALLSETS) to this file.");
                        }
                    }
                    if (wrtablespec) {
                        // A negative file number is the terminal. With 0 no file was found and the
                        // table's demands on it are not tested.
                        if (fileno < 0) {
                            semantic(sttok, " Write(TABLE) to terminal is not allowed.");
                        } else if (fileno > 0) {
                            const std::string order = rwd_trimmed(fl.fltoo(fileno));
                            if (!(form == 't' && rwd_trimmed(fl.fltyp(fileno)) == "new" &&
                                  (order == "sse" || order == "sso")))
                                semantic(sttok, " Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or "
                                                "SSE order.");
                        }
                    }
                }
                // Files of form 'g' have limits of their own: no quantifiers, no use inside a
                // post-simulation section, and known elements for every set the coefficient ranges
                // over. Sets beyond the room of the array are not examined.
                if (fileno > 0 && form == 'g') {
                    if (nquant > 0) semantic(sttok, " No ALL quantifiers are allowed in WRITEs to a GAMS file.");
                    if (fhsdec_.dfpostsim == 'y')
                        semantic(sttok, " Writes to a GAMS file are not allowed in the Postsim of a MYX file.");
                    if (xwrcsn > 0 && !xwrvar && wrtype == 'c') {
                        std::array<int, rwd_arguments> sets{};
                        const int nind = rwd_declared_sets(false, xwrcsn, sets);
                        for (int k = 1; k <= nind && k <= rwd_arguments; ++k) {
                            const int s = sets[static_cast<std::size_t>(k - 1)];
                            if (s >= 1 && s <= st.stelst.size() && st.stelst(s) == 'u')
                                semantic(sttok, " Elements have not been specified for the set '" + rwd_set_name(s) +
                                                    "' over\\\\n  which one of the arguments of the coefficient '" +
                                                    rwd_trimmed(cs.csnam(xwrcsn)) + "' range.");
                        }
                    }
                }
                if (flags.semok && fileno > 0 && form == 'h') {
                    bool notok = false;
                    fhswtr(xwrfln, xwrhd, 'w', sttok, notok, ctx);
                    for (int w = 1; w <= numwr && w <= wr.wrhd.size(); ++w) {
                        // The first four characters are compared without regard to case, so a
                        // header "abcd" clashes with an earlier "ABCD" on the same file. The loop
                        // stops at the first match, which gives one message however many there
                        // are.
                        if (wr.wrfln(w) == xwrfln && base::equal_ignore_case(rwd_fixed(wr.wrhd(w), 4), xwrhd)) {
                            semantic(sttok, " Header '" + rwd_trimmed(xwrhd) +
                                                "' has already been used on the WRITE file with\\\\n  logical name '" +
                                                rwd_file_name(xwrfln) + "'.");
                            break;
                        }
                    }
                }
                // After an error no location tokens are written. state is already 7, so the rest
                // of the statement is still read and checked.
                if (!flags.semok) break;
                put("ln", fileno, "");
                if (fileno > 0 && form == 'h') put("hd", 0, rwd_token_text(header));
                break;
            }

            case 7: {
                // ---- labelling information and the end
                if (type == 'i') {
                    // The first text is kept and further ones are reported and passed over. state
                    // stays 7, so the ";" may still follow.
                    if (infrec) {
                        syntax(sttok, " More than one lot of information given.  All but the first are ignored.");
                    } else {
                        (iswrite ? xwrlb : xdslb) = rwd_fixed(word(), model_tables::lengths::llabel);
                        infrec = true;
                    }
                    break;
                }
                if (!is_op(";")) {
                    syntax(sttok, end_message());
                    return;
                }
                if (!iswrite) {
                    // The limit and the column are both tested before the number is taken. Here
                    // the count is raised and tbn returned; the entry's columns are not written.
                    if (ds.numds + 1 > ds.mmnds || ds.numds + 1 > ds.dscsn.size()) {
                        base::error_stop("FHSRWD", "E-No room in the display table", base::prog_err_id);
                        return;
                    }
                    ++ds.numds;
                    tbn = ds.numds;
                } else {
                    const char form = rwd_file_form(xwrfln);
                    if (flags.semok && xwrfln > 0 && form == 'h') put("lg", 0, rwd_token_text(xwrln));
                    // The later tests win: 'c', 's' or 'S' from the qualifiers, then 'v' for a
                    // variable, and 'T' for a table whatever its items are.
                    xwrvltp = wrtype;
                    if (xwrvar) xwrvltp = 'v';
                    if (wrtablespec) xwrvltp = 'T';
                    xwrmaptp = ' ';
                    // Only a coefficient that is a set mapping gets 'i' or 'c' here; for anything
                    // else the field stays blank.
                    if (flags.semok && xwrcsn > 0 && !xwrvar && wrtype == 'c' && cs.csmpdm(xwrcsn) > 0 &&
                        cs.csmpcd(xwrcsn) > 0)
                        xwrmaptp = wrmapc;
                    // The two columns written just below are tested along with the limit, so the
                    // new entry exists in both.
                    if (wr.numwr + 1 > wr.mmnwr || wr.numwr + 1 > wr.wrtabletype.size() ||
                        wr.numwr + 1 > wr.numcvwritetable.size()) {
                        base::error_stop("FHSRWD", "E-No room in the write table", base::prog_err_id);
                        return;
                    }
                    ++wr.numwr;
                    tbn = wr.numwr;
                    if (wrtablespec) {
                        // NoFirstCol comes before LongSetElt, and 'S' is the default, with or
                        // without ShortSetElt.
                        wr.wrtabletype(tbn) = nofirstcolspec ? 'N' : (longeltspec ? 'L' : 'S');
                        const int first = cvtablenumbers[0];
                        // xwrcsn still holds the last item read, but a table is known by its
                        // first. With items 4 and -9 the number goes back from 9 to 4, and xwrvar,
                        // set by the variable, becomes false.
                        xwrcsn = first < 0 ? -first : first;
                        xwrvar = first < 0;
                        wr.numcvwritetable(tbn) = numcvtable;
                        // The items of all tables share one list. With 10 entries in use, three
                        // items go to 11, 12 and 13 and the total becomes 13. When they do not
                        // fit, none is stored and the total stays as it was.
                        if (wr.totcvwritetable + numcvtable > model_tables::dimcvwritetable) {
                            // The run's list of written objects is full: the statement is refused.
                            semantic(sttok, " Too many Coeff/Vars in Write(TABLE) statements (at most " +
                                                std::to_string(model_tables::dimcvwritetable) + " in all).");
                        } else {
                            for (int k = 1; k <= numcvtable; ++k)
                                wr.cvwritetable(wr.totcvwritetable + k) = cvtablenumbers[static_cast<std::size_t>(k - 1)];
                            wr.totcvwritetable += numcvtable;
                        }
                    } else {
                        wr.wrtabletype(tbn) = 'n';
                        // Tested here and not in the qualifier list, because TABLE may be written
                        // after the layout qualifiers.
                        if (shorteltspec || longeltspec || nofirstcolspec)
                            semantic(sttok, " \"ShortSetElt\", \"LongSetElt\" and \"NoFirstCol\" only allowed\\\\n  if "
                                            "qualifier \"TABLE\" also specified.");
                        wr.numcvwritetable(tbn) = 0;
                    }
                }
                // 'y' covers both the section and the qualifier, since psim started from the
                // section's mark. Otherwise the field stays blank and not 'n'.
                if (psim == 'y') xigpsim = 'y';
                if (writing()) {
                    put("op", 0, iswrite ? "EWRIT" : "EDISP");
                    // Read after the closing token is written, so the range from xigsc to xigec
                    // includes it. When an error has stopped the tokens, xigec stays 0.
                    xigec = cells.tprec;
                }
                return;
            }

            default:
                base::error_stop("FHSRWD", "E-Unexpected state", base::prog_err_id);
                return;
        }
    }
}

}  // namespace extra_statements
