// fhsga: the argument list of a coefficient or variable in an extra READ,
// WRITE or DISPLAY statement.
#include "extra_statements/parsers/statement_arguments.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/positions.h"
#include "base/termination.h"
#include "base/word_table.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/argument_tables.h"
#include "extra_statements/parsers/element_arguments.h"
#include "extra_statements/parsers/intertemporal_index.h"
#include "extra_statements/parsers/parser_services.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/statement_table.h"

namespace extra_statements {

namespace {

constexpr std::string_view ga_routine = "FHSGA";
// Recorded as the index number of an argument supplied as a set, for which no index was looked up.
// It is not used to read the index table: messages for supplied arguments take the token's own
// name.
constexpr int ga_supplied_set_index = 9999;

// For states that a correct program cannot reach, as opposed to mistakes in the statement, which
// go through the semantic and syntax reporters. Callers return straight after it.
void ga_stop(std::string_view message) { base::error_stop(ga_routine, message, base::prog_err_id); }

// The declared argument set of position narg of coefficient or variable cvno,
// 0 beyond its declared count.
int ga_declared_set(char which, int cvno, int narg) {
    using model_tables::cs;
    using model_tables::vc;
    if (which == 'c') {
        const int n = argument_tables::entry(cs.csnind, cvno, cs.numcs, ga_routine, "CSNIND");
        // An argument beyond the declared count gives 0, which switches off its set checks. The
        // surplus is reported once, at the end of the list.
        if (narg > n) return 0;
        const int p = argument_tables::entry(cs.csstnp, cvno, cs.numcs, ga_routine, "CSSTNP");
        // The sets of one coefficient lie next to each other in csstn from position p: with p = 7
        // the third argument's set is at 9.
        return argument_tables::entry(cs.csstn, p + narg - 1, cs.csstn.size(), ga_routine, "CSSTN");
    }
    const int n = argument_tables::entry(vc.vcnind, cvno, vc.numvc, ga_routine, "VCNIND");
    if (narg > n) return 0;
    const int p = argument_tables::entry(vc.vcstnp, cvno, vc.numvc, ga_routine, "VCSTNP");
    return argument_tables::entry(vc.vcstn, p + narg - 1, vc.vcstn.size(), ga_routine, "VCSTN");
}

// Any kind other than 'c' is read from the variable tables, so callers must have made sure that
// the kind is 'c' or 'v'.
int ga_declared_count(char which, int cvno) {
    using model_tables::cs;
    using model_tables::vc;
    if (which == 'c') return argument_tables::entry(cs.csnind, cvno, cs.numcs, ga_routine, "CSNIND");
    return argument_tables::entry(vc.vcnind, cvno, vc.numvc, ga_routine, "VCNIND");
}

// The trimmed name of index number indno of the index table.
std::string ga_index_name(int indno) {
    const auto& index = model_tables::jwinc5_index;
    return std::string(
        base::trim_right(argument_tables::entry(index.innam, indno, index.innam.size(), ga_routine, "INNAM")));
}

// The statements whose arguments are read here, and how messages name them.
constexpr base::word_value<std::string_view> ga_statement_kinds[] = {
    {"rd", "Read statement"}, {"wr", "Write statement"}, {"ds", "Display statement"}};

// The type is compared too, so a quoted element named "," or "(" does not count as punctuation.
bool ga_is_operator(char type, const std::string& token, std::string_view op) {
    return type == 'o' && base::trim_right(token) == op;
}

}  // namespace

// Reads the list with three states: 1 expects "(", 2 an argument, 3 a "," or ")". The tokens come
// from the input or are built from arguments supplied by the caller, so both go through the same
// checks. A syntax error sets syer and returns at once; a semantic error is reported and reading
// goes on, so several can show in one pass. Tokens for the compiled statement are appended to
// cells as each argument ends.
void fhsga(std::string_view igtype, int cvno, char which, bool ckastp, bool ckallp, bool islhs, bool& eof,
           bool& syer, int& narg, std::array<int, maxarguments>& ieint, std::array<char, maxarguments>& isinel,
           char& astp, bool echinf, bool havefoundarguments, int numargfound, int dimarrays,
           std::span<const int> argsetnumbers, std::span<const std::string> argelementnames, int& tpstel,
           int mmstel, std::span<std::string> setelt, token_store& cells, int osttok, const index_stack& stack,
           statement_context& ctx) {
    BRANTEL_CALLINFO("FHSGA");
    const std::string_view* kind = base::find_word(ga_statement_kinds, base::trim_right(igtype));
    if (kind == nullptr) {
        // Declarations, equations, formulas and updates are the model compiler's.
        ga_stop("E-Unexpected IGTYPE: " + std::string(igtype));
        return;
    }
    const std::string statementdesc(*kind);
    // A blank kind is accepted for a name that is not tied to a table entry. With checking on and
    // a positive cvno it is refused just below, since the declared sets could not be found.
    if (which != 'c' && which != 'v' && which != ' ') {
        ga_stop("E-Unexpected WHICH");
        return;
    }
    const int maxarg = maxarguments;
    fhieos.reset();
    const bool semchk = fhpflags.semchk;
    if (semchk && cvno > 0 && which != 'c' && which != 'v') {
        ga_stop("E-Unexpected value of WHICH");
        return;
    }
    syer = false;
    eof = false;
    narg = 0;
    // Preset so that an early return on an error leaves 's' and never an old value.
    if (semchk && ckastp) astp = 's';
    // Stays true while each argument covers its whole declared set. Once cleared it is not set
    // again, as the only assignment from a test runs while it is still true.
    bool fullas = true;
    const int rdlno = fhsdec.rdlno;
    const char currentpostsim = fhsdec.currentpostsim;

    char type = ' ';
    std::string token;
    int ltoken = 1;
    int sttok = 0;
    int pos = havefoundarguments ? osttok : 0;  // where messages point: the last token read

    const auto semantic = [&](const std::string& message) {
        // syer is left alone here, which is what lets the reading continue after such a message.
        fhsme2(rdlno, pos, ctx);
        parser_line(message);
    };
    const auto syntax = [&](const std::string& message) {
        fhsse2(rdlno, pos, ctx);
        parser_line(message);
        syer = true;
    };
    // One token read ahead and given back; true when it is "+" or "-".
    const auto offset_follows = [&]() {
        // The reading position is saved and restored around the look, so the token is read again
        // in state 3. pos does move to it, so that a message about an offset points at the sign.
        fhssrp(ctx.errmes);
        char t = ' ';
        std::string tk;
        int lt = 1;
        fhsnt2(false, t, sttok, tk, lt, ctx);
        fhsrrp(ctx.errmes);
        pos = sttok;
        return ga_is_operator(t, tk, "+") || ga_is_operator(t, tk, "-");
    };

    // The usual opening: a name without "(" stands for the whole array.
    bool inlist = true;
    if (!havefoundarguments) {
        // One token is read to see whether a list follows, and the position is then put back. With
        // "(" the loop reads that token again in state 1; any other token except an error is left
        // for the caller, and narg stays 0.
        fhssrp(ctx.errmes);
        fhsnt2(false, type, sttok, token, ltoken, ctx);
        pos = sttok;
        if (ga_is_operator(type, token, "(")) {
            fhsrrp(ctx.errmes);
        } else if (type == 'e') {
            syer = true;
            inlist = false;
        } else {
            fhsrrp(ctx.errmes);
            inlist = false;
        }
    }

    const std::string state2message = " Expecting a set mapping, index or element name.";
    const std::string state3message = " Expecting ',' or ')' to end an argument.";
    int exsetn = 0;
    int elstno = 0;
    bool countreported = false;
    // Must run after narg has changed, because the declared set is looked up by it. Clearing
    // elstno keeps the set of an earlier element from being written with this argument.
    const auto start_argument = [&]() {
        exsetn = 0;
        elstno = 0;
        if (semchk && cvno > 0 && (which == 'c' || which == 'v') && narg <= ga_declared_count(which, cvno)) {
            exsetn = ga_declared_set(which, cvno, narg);
        }
    };
    // The count of arguments: true while narg is within maxarg.
    const auto counted = [&](char what) {
        // Beyond maxarg nothing is stored, but narg goes on counting so that later messages show
        // the number really found. The result tells the caller whether the argument has a slot in
        // the arrays; the message is given only for the first surplus argument.
        if (narg > maxarg) {
            if (!countreported && narg == maxarg + 1) {
                semantic(" Number of arguments must not exceed " + std::to_string(maxarg) + ".");
                countreported = true;
            }
            return false;
        }
        isinel[static_cast<std::size_t>(narg - 1)] = what;
        ieint[static_cast<std::size_t>(narg - 1)] = 0;
        return true;
    };

    int state = 1;
    while (inlist) {
        // The next token: read, or made from the supplied arguments.
        if (havefoundarguments) {
            ltoken = 1;
            if (state == 1) {
                type = 'o';
                token = "(";
            } else if (state == 2) {
                // State 2 starts with narg = 1, so a caller that supplies arguments has to supply
                // at least one.
                if (narg > numargfound) {
                    ga_stop("E-NARG too large, HaveFoundArguments case");
                    return;
                }
                const auto i = static_cast<std::size_t>(narg - 1);
                // A missing entry in the arrays is turned into ")", which state 2 does not accept,
                // so it ends as a syntax error and not as a read past the arrays.
                if (narg > dimarrays || i >= argsetnumbers.size() || i >= argelementnames.size()) {
                    type = 'o';
                    // A nonzero set number means that the argument runs over that set, and its
                    // name stands in for an index. Zero means a single element, taken from the
                    // names array.
                    token = ")";
                } else if (argsetnumbers[i] != 0) {
                    type = 'n';
                    token = argument_tables::set_name(argsetnumbers[i], ga_routine);
                } else {
                    type = 'q';
                    token = std::string(base::trim_right(argelementnames[i]));
                }
                // An empty name becomes one blank so that the token has a length of at least 1.
                // State 2 trims it again and reports a missing element name.
                if (token.empty()) token = " ";
                ltoken = static_cast<int>(token.size());
            } else if (state == 3) {
                type = 'o';
                // With two arguments supplied, the first is followed by "," and the second by ")",
                // which ends the loop.
                token = narg < numargfound ? "," : ")";
            } else {
                ga_stop("E-Unexpected STATE when HaveFoundArguments is true");
                return;
            }
        } else {
            fhsnt2(echinf, type, sttok, token, ltoken, ctx);
            pos = sttok;
        }

        if (state < 1 || state > 3) {
            ga_stop("E-Unexpected state");
            return;
        }
        if (type == 'f' || type == 'e') {
            const std::string& message = state == 1 ? std::string() : state == 2 ? state2message : state3message;
            // The "(" was already seen in the look ahead, or is built above, so failing to get it
            // now is a program error.
            if (state == 1) {
                ga_stop("E-Expected (");
                return;
            }
            // At the end of the file the place is reported together with the expected text, and
            // eof is set. For an error token only the expected text is added.
            if (type == 'f') {
                eof = true;
                syntax(message);
            } else {
                parser_line(message);
                syer = true;
            }
            return;
        }

        if (state == 1) {
            if (!ga_is_operator(type, token, "(")) {
                ga_stop("E-Expected (");
                return;
            }
            narg = 1;
            start_argument();
            state = 2;
            continue;
        }

        if (state == 2) {
            const std::string name(base::trim_right(token));
            if (type == 'n') {
                // An index argument.
                int set = 0;
                int indno = 0;
                if (havefoundarguments) {
                    set = argsetnumbers[static_cast<std::size_t>(narg - 1)];
                    indno = ga_supplied_set_index;
                } else {
                    bool found = false;
                    int k = 0;
                    // The count is held within the size of the stack array, so the span of names
                    // cannot reach past its end.
                    const int active = std::clamp(stack.tpinsk, 0, static_cast<int>(stack.inisk.size()));
                    const std::span<const std::string> names(stack.inisk.data(), static_cast<std::size_t>(active));
                    // A name is tried first as an active index of the statement, then as a loop
                    // index, then as a coefficient or variable. The order matters, since the first
                    // match decides what an ambiguous name means.
                    base::gicfd(name, active, names, 1, active, found, k, ctx.errmes);
                    if (found) {
                        set = stack.stnisk_at(k);
                        indno = stack.innisk_at(k);
                    } else {
                        bool isloop = false;
                        int loopindex = 0;
                        int loopset = 0;
                        const auto& index = model_tables::jwinc5_index;
                        model_tables::indexisloopindex(name, index.mmnin, index.innam, isloop, loopindex, loopset,
                                                       ctx.errmes);
                        if (isloop) {
                            set = loopset;
                            indno = loopindex;
                        } else {
                            bool isarray = false;
                            char arraykind = ' ';
                            int arrayno = 0;
                            char postsim = ' ';
                            fhsmcv(name, isarray, arraykind, arrayno, postsim, ctx.errmes);
                            // A coefficient or variable here would be used as a set mapping, which
                            // these statements refuse. It is a syntax error, so reading stops.
                            if (isarray) {
                                syntax(" Set Mappings not allowed in " + statementdesc + ".");
                                return;
                            }
                            // Reading goes on with set and index number 0, so the subset and
                            // repeated-index tests below leave this argument out.
                            semantic(" Index is not active (or unknown set mapping).");
                        }
                    }
                }
                if (counted('i')) {
                    auto& argindex = ieint[static_cast<std::size_t>(narg - 1)];
                    argindex = indno;
                    const auto earlier_same = [&]() {
                        for (int j = 1; j < narg; ++j) {
                            const auto jj = static_cast<std::size_t>(j - 1);
                            // The kind is compared as well as the number, because ieint holds
                            // element numbers for quoted arguments: element 3 and index 3 are not
                            // a repeat.
                            if (isinel[jj] == 'i' && ieint[jj] == argindex) return true;
                        }
                        return false;
                    };
                    // Index number 0 belongs to names that were not found, so two unknown names
                    // are not reported as a repeat.
                    if (!havefoundarguments && narg > 1 && argindex > 0 && earlier_same()) {
                        semantic(" Repeated indices not allowed here.");
                    }
                    if (fhsdec.zvok) {
                        const std::string shown =
                            havefoundarguments ? name
                            : (argindex >= 1 && argindex <= model_tables::jwinc5_index.innam.size())
                                ? ga_index_name(argindex)
                                : name;
                        fhsitch(set, exsetn, 'i', shown, currentpostsim, rdlno, pos, ctx);
                    }
                    if (offset_follows()) {
                        syntax(" Index offsets not allowed in " + statementdesc + ".");
                        return;
                    }
                    if (semchk && cvno > 0 && set > 0 && exsetn > 0) {
                        const std::string_view dname = "DSSDEC declared locally in FHSGA";
                        // The index must range over the declared set or a subset of it. The test
                        // needs both sets, so it is passed over for unknown names and surplus
                        // arguments.
                        if (!argument_tables::set_is_subset(set, exsetn, currentpostsim, dname, ctx.errmes)) {
                            const std::string big = argument_tables::set_name(exsetn, ga_routine);
                            if (havefoundarguments) {
                                semantic(" Expected set \"" + name + "\" to be a subset of \"" + big + "\".");
                            } else {
                                semantic(" Expected index \"" + name + "\" to range over (a subset of) \"" + big +
                                         "\".");
                            }
                        } else if (ckastp && fhsdec.zvok && fullas) {
                            // The reverse test: the argument covers the whole array only if the
                            // declared set also lies in the index's set. If the index runs over a
                            // proper subset, the first test passes, this one fails, and astp ends
                            // as 's'.
                            fullas = argument_tables::set_is_subset(exsetn, set, currentpostsim, dname, ctx.errmes);
                            // A repeated index would select a diagonal and not the full array.
                            if (narg > 1 && earlier_same()) fullas = false;
                        }
                    }
                }
                state = 3;
                continue;
            }
            if (type == 'q') {
                // An element argument.
                const bool within = counted('e');
                if (name.empty()) semantic(" Expected an element name between the quotes \"\".");
                if (!havefoundarguments && offset_follows()) {
                    syntax(" Integer offset not allowed after set element.");
                    return;
                }
                if (semchk) {
                    // A single element never stands for a whole dimension, so one such argument
                    // makes the reference partial.
                    if (ckastp) fullas = false;
                    if (cvno > 0 && exsetn > 0) {
                        // The lookup gives the element's number, for ieint, and elstno, which
                        // state 3 writes out when the argument is closed.
                        int eltno = 0;
                        fhscen(name, exsetn, eltno, elstno, currentpostsim, rdlno, pos, fhunits.eltun, mmstel, setelt,
                               tpstel, ctx);
                        if (within) ieint[static_cast<std::size_t>(narg - 1)] = eltno;
                    }
                }
                state = 3;
                continue;
            }
            syntax(state2message);
            return;
        }

        // State 3: "," or ")".
        const bool comma = ga_is_operator(type, token, ",");
        if (!comma && !ga_is_operator(type, token, ")")) {
            syntax(state3message);
            return;
        }
        if (fhpflags.semok && narg <= maxarg) {
            const auto a = static_cast<std::size_t>(narg - 1);
            // Cleared first, since the array outlives this call and could still hold a number from
            // an earlier list.
            fhsrwd1.seteltisin[a] = 0;
            if (isinel[a] != 'i') {
                // The order of the tokens is fixed: the element first, then its set if both set
                // numbers are known. An index is written as one token with offset 0, as offsets
                // were refused above.
                append_token(cells, "el", ieint[a], " ", ctx.errmes);
                if (exsetn > 0 && elstno > 0) {
                    append_token(cells, "st", elstno, " ", ctx.errmes);
                    fhsrwd1.seteltisin[a] = elstno;
                }
            } else {
                append_index_token(cells, ieint[a], 0, ctx.errmes);
            }
        }
        if (!comma) break;
        // narg is raised before start_argument, which reads the declared set for the new position.
        // A ")" has already left the loop with narg at the last argument.
        ++narg;
        start_argument();
        state = 2;
    }

    // The end of the list.
    if (semchk && cvno > 0) {
        const int expected = ga_declared_count(which, cvno);
        // No list at all, narg = 0, is accepted as the whole array. Any other difference is
        // reported at the reader's current position, not at the last token.
        if (narg != expected && narg != 0) {
            fhsme2(rdlno, fhsdec.rdcpos, ctx);
            parser_line(" Expected " + std::to_string(expected) + " argument(s), but found " + std::to_string(narg) +
                        ".");
        }
    }
    if (ckastp) {
        // Without a list fullas was never cleared, so a bare name gives 'a' as long as zvok holds.
        astp = fhsdec.zvok && fullas ? 'a' : 's';
        // On a left-hand side, fewer active indices than arguments means that some argument is not
        // driven by an index of its own, so the reference counts as partial.
        if (islhs && stack.tpinsk < narg) astp = 's';
    }
    // Skipped when there were too many arguments, because only the first maxarg have entries to
    // compare.
    if (ckallp && narg <= maxarg) {
        for (int k = 1; k <= stack.tpinsk; ++k) {
            const int wanted = stack.innisk_at(k);
            bool used = false;
            for (int j = 1; j <= narg && !used; ++j) {
                const auto jj = static_cast<std::size_t>(j - 1);
                // Only index arguments count. With active indices i and j and the argument list
                // (i,"x"), j has no match and is reported; without any list every active index is.
                used = isinel[jj] == 'i' && ieint[jj] == wanted;
            }
            if (!used) {
                const auto& index = model_tables::jwinc5_index;
                const std::string shown =
                    wanted >= 1 && wanted <= index.innam.size() ? ga_index_name(wanted) : std::string("?");
                semantic(" ALL index '" + shown + "' expected in one argument.");
            }
        }
    }
}

}  // namespace extra_statements
