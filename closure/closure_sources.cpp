// enini: where the closure comes from (a file named in the Command file, the
// Command file's closure statements, or a choice at the terminal), and the
// loop that tests it and lets the user use, modify or give it up. cmusck:
// closure statements beside a statement that takes a whole closure.
#include <algorithm>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/interim_checks.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "closure/closure.h"
#include "closure/closure_statements.h"
#include "closure/diagnosis.h"
#include "closure/earlier_closure.h"
#include "closure/editor.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "input/component_choosers.h"
#include "input/component_lists.h"
#include "input/messages.h"
#include "input/statement_queries.h"
#include "input/typed_values.h"

namespace closure {

namespace {

using input::detail::nl;
using input::detail::say;
using input::detail::stop;

// The message of a stop when no closure could be taken from the earlier file
// and the loader left no message of its own.
constexpr std::string_view earlier_not_used = "E-Closure from earlier file not used";
// The message of the stop after an invalid Command-file closure (the line just
// printed).
constexpr std::string_view closure_not_ok = "E-Environment not ok for using";

std::string text(std::string_view s) { return std::string(s); }

bool recovery_mode() {
    // zvrec leaves a message only for a damaged switch; the run then goes on in
    // non-recovery mode, so the message must not read as this routine's error.
    std::string own;
    bool isrec = false;
    base::zvrec(isrec, own);
    return isrec;
}

// One terminal answer among choices (a blank: the empty answer).
char answer(std::string_view choices, std::string& errmes) {
    std::string ans(1, ' ');
    input::ansck(ans, choices, errmes);
    return ans.empty() ? ' ' : ans.front();
}

// A second statement beginning with key.
void repeated_statement(std::string_view key, std::string& errmes) {
    say("%% Found more than one command beginning with " + text(nl) + " '" + text(key) + "'" + text(nl) +
        " This should not happen.");
    stop("ENINI", errmes, "E-Repeated command not allowed here", base::user_err_id);
}

// No second statement beginning with key; false (after the stop) when there
// is one.
bool no_second_statement(std::string_view key, input::zvcm_module& cm, std::string& errmes) {
    int second = 0;
    input::cmgnck(key, second, cm, errmes);
    if (failed(errmes)) return false;
    if (second > 0) {
        repeated_statement(key, errmes);
        return false;
    }
    return true;
}

// What the Command file says of the closure's source.
struct cmf_source {
    bool hvclos = true;  // a statement names an earlier file
    char onvan = 'e';
    bool uselu = false;
    bool modify = false;
    bool modenv = false;
    std::string file1;
};

// Word 4 of a take or modify statement: the kind of the earlier file.
bool file_kind(int number, char& onvan, const input::zvcm_module& cm, std::string& errmes) {
    std::string word;
    int nextp = 0;
    input::cmgnwc(word, number, 1, nextp, 3, cm, errmes);
    if (failed(errmes)) return false;
    if (word == "environment") {
        onvan = 'e';
    } else if (word == "solution") {
        onvan = 's';
    } else if (word == "lu") {
        onvan = 'l';
    } else {
        stop("ENINI", errmes, "E-Unexpected CLFLTP", base::prog_err_id);
        return false;
    }
    return true;
}

// Word 6 of a take or modify statement: the file's name.
bool file_name(int number, std::string& name, const input::zvcm_module& cm, std::string& errmes) {
    int nextp = 0;
    input::cmgnwc(name, number, 1, nextp, 5, cm, errmes);
    return !failed(errmes);
}

// Closure statements beside the statement key stop the run.
bool refuse_closure_statements(std::string_view key, input::zvcm_module& cm, std::string& errmes) {
    bool found = false;
    cmusck(found, key, cm, errmes);
    if (failed(errmes)) return true;
    if (found) {
        stop("ENINI", errmes, "E-Error in command file input", base::user_err_id);
        return true;
    }
    return false;
}

// Finds the closure's source among the Command file's statements (LU file,
// Environment file, "take closure from", "modify closure from" or the closure
// statements alone). False when a stop returned (errmes begins "E").
bool find_cmf_source(const enini_arguments& a, cmf_source& src, input::zvcm_module& cm, std::string& errmes) {
    src = cmf_source{};
    std::string cval;
    int ival = 0;
    float rval = 0.0F;
    bool found = false;

    // An LU file whose decomposition is to be reused.
    input::cmpsc("use lu file", "c", 4, found, cval, ival, rval, cm, errmes);
    if (failed(errmes)) return false;
    if (found) {
        if (!a.olupos) {
            say(text(nl) + " Cannot use LU file here. Can only take closure from it.");
            stop("ENINI", errmes, "E-Cannot use LU file", base::user_err_id);
            return false;
        }
        src.uselu = true;
        src.onvan = 'l';
        src.file1 = base::trim_right(cval);
        return !refuse_closure_statements("use lu file", cm, errmes);
    }

    // An Environment file used as it is.
    input::cmpsc("use environment file", "c", 4, found, cval, ival, rval, cm, errmes);
    if (failed(errmes)) return false;
    if (found) {
        src.onvan = 'e';
        src.file1 = base::trim_right(cval);
        return !refuse_closure_statements("use environment file", cm, errmes);
    }

    // A closure taken whole from a file.
    int number = 0;
    input::cmgnck("take closure from", number, cm, errmes);
    if (failed(errmes)) return false;
    if (number > 0) {
        if (!file_kind(number, src.onvan, cm, errmes) || !file_name(number, src.file1, cm, errmes)) return false;
        if (refuse_closure_statements("take closure from...", cm, errmes)) return false;
        return no_second_statement("take closure from", cm, errmes);
    }

    // A closure from a file, changed by the closure statements.
    input::cmgnck("modify", number, cm, errmes);
    if (failed(errmes)) return false;
    if (number > 0) {
        if (!file_kind(number, src.onvan, cm, errmes) || !file_name(number, src.file1, cm, errmes)) return false;
        src.modify = true;
        src.modenv = src.onvan == 'e';
        return no_second_statement("modify closure from", cm, errmes);
    }

    // The closure statements alone.
    src.hvclos = false;
    return true;
}

// The source chosen at the terminal.
char menu(bool fullpr, std::string& errmes) {
    say(text(nl) + "How do you want to start specifying your closure ?");
    if (fullpr) {
        say("    From an EXISTING closure (which you may modify if you wish)?   [e]");
        say("    By responding to PROMPTS about the variables one at a time?    [p]");
        say("    By setting all components of all variables EXOGENOUS?          [x]");
        say("    By setting all components of all variables ENDOGENOUS?         [n]");
        say("    GIVE UP trying to specify a closure                            [g]");
        say(text(nl) + "Please enter your choice now.   ");
    } else {
        say(" E(xisting) P(rompts) X(exogenous) N(endogenous) G(ive up)");
    }
    return answer("epxng", errmes);
}

// What to do with the closure at hand, asked at the terminal.
char decision_at_terminal(bool enok, bool fullpr, std::string& errmes) {
    const auto alternatives = [] {
        say("(Alternativly, type [s] to start again");
        say("                 or [g] to give up trying to specify a closure.)");
    };
    if (enok) {
        if (fullpr) {
            say(text(nl) + "Do you wish to USE this closure?      [U]   (the default)" + text(nl) +
                "                   or MODIFY it?      [m]");
            alternatives();
        } else {
            say(text(nl) + " U(se) M(odify) S(tart again) G(ive up) ?");
        }
        const char ans = answer(" musg", errmes);
        return ans == ' ' ? 'u' : ans;
    }
    // No brief form is given for this prompt: both modes show it whole.
    say(text(nl) + "Type a CARRIAGE RETURN (or [m]) if you wish");
    say(" to modify the current exogenous/endogenous split.");
    alternatives();
    const char ans = answer(" msg", errmes);
    return ans == ' ' ? 'm' : ans;
}

// Whether the user gives up specifying a closure (asked to be sure in recovery
// mode): true when enini returns (the user gave up, or a stop returned),
// false to choose again.
bool give_up(bool isrec, enini_results& r, std::string& errmes) {
    bool sure = true;
    if (isrec) {
        say(text(nl) + "Are you sure?   [Y/n]");
        sure = answer(" yn", errmes) != 'n';
    }
    if (failed(errmes)) return true;
    r.giveup = sure;
    return sure;
}

// The stop when the Command file's closure is not valid.
void report_invalid_cmf_closure(int ncol, const closure_variables& vars, const closure_state& state,
                                std::string& errmes) {
    say(text(nl) + "  Current Closure on Command file:" + text(nl) +
        "   [Variables are grouped according to their set arguments.]");
    say("   [Only variables and equations in the condensed system" + text(nl) +
        "     are mentioned in this report.]");
    enecl(errmes);
    if (failed(errmes)) return;
    say(text(nl) + " End of Closure on Command file.");
    say(text(nl) + " %% E-Environment not ok for using.");
    bool enok = false;
    ensum(ncol, vars.nequat, vars.nvar, state.exog, enok, errmes);
    if (failed(errmes)) return;
    if (vars.nequat >= ncol) {
        say(text(nl) + " %% Serious problem. You do not have more equations" + text(nl) +
            "   than variables so do not have a valid model." + text(nl) +
            " [That is why required number of exog is shown as " + std::to_string(ncol - vars.nequat) + ".]");
    }
    stop("ENINI", errmes, closure_not_ok, base::inp_recov_err_id);
}

}  // namespace

void cmusck(bool& found, std::string_view inkey, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("CMUSCK");
    found = false;
    for (std::string_view key : {"exogenous", "endogenous", "swap"}) {
        int number = 0;
        input::cmgnck(key, number, cm, errmes);
        if (failed(errmes)) return;
        found = found || number > 0;
    }
    if (!found) return;
    say(" %% Error in command file syntax ");
    say(" '" + text(base::trim_right(inkey)) + "' cannot be used with statements: " + text(nl) + " " +
        " 'exogenous...' 'endogenous...' 'swap...'");
    say(" To modify a existing closure, the statement is :" + text(nl) + "  'modify closure from .....'");
}

void enini(const enini_arguments& a, const closure_variables& vars, std::span<int> colbf, closure_state& state,
           const enini_work& work, const input::component_tables& tables, input::zvcm_module& cm, enini_results& r,
           std::string& errmes) {
    BRANTEL_CALLINFO("ENINI");
    r.giveup = r.luopen = r.modenv = false;
    if (a.caller != "wq" && a.caller != "jw" && a.caller != "ky") {
        stop("ENINI", errmes, "E-Unexpected CALLER: " + a.caller, base::prog_err_id);
        return;
    }
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    if (failed(errmes)) return;
    const bool isrec = recovery_mode();

    const int nvar = std::clamp(vars.nvar, 0, static_cast<int>(std::min(vars.ncomp.size(), colbf.size())));
    int ncol = 0;
    for (int i = 0; i < nvar; ++i) {
        colbf[static_cast<std::size_t>(i)] = ncol;
        ncol += vars.ncomp[static_cast<std::size_t>(i)];
    }
    base::tstlei(ncol, a.mmncol, "E 1 110", errmes);
    if (failed(errmes)) return;
    bool fullpr = true;
    base::zvfprt(fullpr, errmes);
    if (failed(errmes)) return;

    // The column letters that the closure statements work on (the set-up
    // marked every column unspecified there).
    closure_state marks{work.subset,     state.exog,   state.endog, state.exlst,
                        state.texlst,    state.endlst, state.tndlst, state.mmlist};

    bool uselu = false;
    bool modify = false;
    std::string modfil;  // the Environment file the closure came from
    while (true) {
        // ---- Source choice.
        cmf_source src;
        char choice = 'e';
        if (iscmdf) {
            if (!find_cmf_source(a, src, cm, errmes)) return;
            if (!src.hvclos) choice = 'p';
            uselu = src.uselu;
            modify = src.modify;
            r.modenv = src.modenv;
            const std::string& suffix = src.onvan == 'l' ? a.lusuf : src.onvan == 's' ? a.slnsuf : a.ensuf;
            files::zvomsf(src.file1, suffix, errmes);
            if (failed(errmes)) return;
        } else {
            choice = menu(fullpr, errmes);
            if (failed(errmes)) return;
        }

        // ---- Proposal.
        bool enok = false;
        if (choice == 'e') {
            earlier_source from{src.onvan, uselu, src.file1, a.olupos};
            const earlier_result loaded =
                load_earlier_closure(from, vars, state, a.model, a.versn, a.mmcomp, a.unit1, errmes);
            if (failed(errmes)) return;
            uselu = from.uselu;
            r.luopen = loaded.luopen;
            r.ofile = loaded.ofile;
            modfil = loaded.loaded && from.onvan == 'e' ? loaded.ofile : std::string();
            if (!loaded.loaded) {
                if (!iscmdf && isrec) continue;
                stop("ENINI", errmes, earlier_not_used, base::inp_recov_err_id);
                return;
            }
        } else if (choice == 'p' && iscmdf) {
            modify = true;
        } else if (choice == 'p') {
            const input::variable_set vset{nvar, vars.vname, vars.ncomp};
            const input::component_list_view all{vars.ncomp, 0, {}};
            int totalc = 0;
            int nvch = 0;
            input::choice_order order{false, {}, &nvch};
            input::chss("condensed", "exogenous", "amn1fsLw", vset, "MMLIST", all, state.exogenous(), totalc,
                        a.llinew, work.bigset, work.subset, tables, order, errmes);
            if (failed(errmes)) return;
            input::opptr(nvar, vars.ncomp, state.exog, state.texlst, state.exlst, state.endog, state.tndlst,
                         state.endlst, work.cmplst, errmes);
            if (failed(errmes)) return;
            uselu = false;
        } else if (choice == 'x' || choice == 'n') {
            for (int i = 0; i < nvar; ++i) {
                const int n = vars.ncomp[static_cast<std::size_t>(i)];
                state.exog[static_cast<std::size_t>(i)] = choice == 'x' ? n : 0;
                state.endog[static_cast<std::size_t>(i)] = choice == 'x' ? 0 : n;
            }
            state.texlst = 0;
            state.tndlst = 0;
        } else {
            if (give_up(isrec, r, errmes)) return;
            continue;
        }

        // ---- Validity, decision and action.
        if (!(iscmdf && modify)) {
            ensum(ncol, vars.nequat, nvar, state.exog, enok, errmes);
            if (failed(errmes)) return;
        }
        bool start_again = false;
        while (!start_again) {
            char ans = 'u';
            if (iscmdf) {
                if (modify) {
                    ans = 'm';
                } else if (!enok) {
                    report_invalid_cmf_closure(ncol, vars, state, errmes);
                    return;
                }
            } else {
                ans = decision_at_terminal(enok, fullpr, errmes);
                if (failed(errmes)) return;
            }
            if (r.luopen && ans != 'u') {
                files::clseq(a.unit1, "keep", errmes);
                r.luopen = false;
                if (failed(errmes)) return;
            }
            if (ans == 'm') {
                if (iscmdf) {
                    enincf(src.hvclos, vars, marks, true, tables, cm, errmes);
                    if (failed(errmes)) return;
                    modify = false;
                } else {
                    const enmod_arguments ea{a.model, a.modid, a.versn, a.prognv, a.unit1, a.ensuf,
                                             modfil, a.llinew};
                    enmod(ea, vars, state, tables, enok, errmes);
                    if (failed(errmes)) return;
                    if (!enok) break;
                }
                ensum(ncol, vars.nequat, nvar, state.exog, enok, errmes);
                if (failed(errmes)) return;
            } else if (ans == 'u') {
                say(text(nl) + "(Completed specifying a closure.)");
                return;
            } else if (ans == 's') {
                start_again = true;
            } else {
                if (give_up(isrec, r, errmes)) return;
                start_again = true;
            }
        }
    }
}

}  // namespace closure
