// The updated data files of kyoadf: the "updated file" statements, an updated
// version of every data file whose data are updated, the file of updated
// terminal data and the file of updated formula-initial data.
#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/prompting_openers.h"
#include "input/command_file.h"
#include "input/statement_queries.h"
#include "run_files/data_file_work.h"

namespace run_files::detail {

using model_tables::fl;

namespace {

// Puts the names from the "updated file" statements into column 2 of the name table, where
// updated_entry later looks for them. A statement for a NEW file stops the run; one for a file
// without updated data draws just an information message.
void updated_file_statements(kyoadf_work& w, std::string& errmes) {
    for (;;) {
        int k = 0;
        const int p = next_file_statement("updated file", 2, k, errmes);
        if (k == 0 || p == 0) return;
        if (is_new(p)) {
            marker_at_start(k, errmes);
            say(std::string(nl) + " %% Logical file '" + lname(p) + "' is a NEW file so must not" + std::string(nl) +
                "  produce updated version of it.");
            stop("KYOADF", errmes, "E-Do not update NEW file", base::user_err_id);
            return;
        }
        if (!refuse_named_twice(k, p, 2, "updated", "E-Updated file name specified twice", errmes)) return;
        int nextp = 0;
        // The statement is taken by position: the = goes with 3, the file name is item 4 and the ;
        // goes with 5, so "updated file" counts as one item ahead of the logical name.
        input::cmexwd("=", 1, nextp, 3, k, input::zvcm, errmes);
        input::cmexwd(";", 1, nextp, 5, k, input::zvcm, errmes);
        std::string name = statement_word(k, 4, errmes);
        replace_cmf(w, name, errmes);
        // The name is stored before the test below and emptied again when the file has no updated
        // data. An empty column 2 is what the clash check at the end of updated_entry skips.
        set_afn(p, 2, trimmed(name));
        if (fl.fludst(p) != 'y' && !is_wuv(p)) {
            const std::string n = lname(p);
            say(std::string(nl) + " %% For information only. Nothing read from logical file '" + n + "' is" +
                std::string(nl) + "  updated so an updated version of this file will not be produced.");
            say(" [Thus a statement of the form" + std::string(nl) + "  " + dq + "updated file " + n + " = ... ;" +
                dq + std::string(nl) + " is not needed in your Command file.]");
            set_afn(p, 2, "");
        }
    }
}

std::string not_named_statement(std::string_view form) {
    return " (Put a statement of the form" + std::string(nl) + "  " + dq + std::string(form) + dq +
           std::string(nl) + " in your Command file.)";
}

// One entry; false when it must be done again (recovery mode, name clash).
bool updated_entry(kyoadf_work& w, int i, int n_entries, std::string& errmes) {
    // Entries 1 to numfl are the logical files, then come the terminal and the formula data, if
    // present. With numfl = 3 and both present, 4 is the terminal and 5 the formula data; with
    // formula data alone, 4 is the formula entry.
    const int numfl = fl.numfl;
    const bool terminal = w.s.extuf && i == numfl + 1;
    const bool formula = w.s.suvfi && i == n_entries;
    const bool ordinary = i <= numfl;
    auto& u = w.u;
    std::string n;

    if (ordinary) {
        if (!fl.flsm(i)) return true;
        // An OLD file needs the update flag "y", while is_wuv qualifies a file without it.
        // Returning true for the rest marks the entry as done, with no name asked for.
        if (!((is_old(i) && fl.fludst(i) == 'y') || is_wuv(i))) return true;
        n = lname(i);
        const int m = static_cast<int>(n.size());
        say(std::string(nl) + " UPDATED VERSION OF DATA FILE WITH LOGICAL NAME '" + n + "'");
        // The title has 49 characters before the logical name and a closing quote after it, hence
        // m + 50: a name of 6 letters gives a line of 56.
        say(w.underline.substr(0, static_cast<std::size_t>(m + 50)));
        if (w.iscmdf) {
            if (afn(i, 2).empty()) {
                say(std::string(nl) + " %% No name has been given to updated data file with logical name '" + n + "'.");
                say(not_named_statement("updated file " + n + " = <file_name> ;"));
                stop("KYOADF", errmes, "E-One updated data file not named", base::user_err_id);
                return true;
            }
            kycfn(i, 2, errmes);
        }
    } else if (terminal) {
        // Terminal data keep their update flag, name and status in row numfl + 1, just past the
        // logical files.
        const bool updated = fl.fludst(numfl + 1) == 'y';
        if (updated) {
            say(std::string(nl) + " FILE TO CONTAIN UPDATED VERSIONS OF DATA" + std::string(nl) +
                "  READ INITIALLY FROM THE TERMINAL");
        }
        if (!w.iscmdf) {
            if (!updated) return true;
        } else {
            bool found = false;
            std::string name(static_cast<std::size_t>(model_tables::afn_length), ' ');
            int ival = 0;
            float rval = 0.0F;
            input::cmpsc("updated terminal data =", "c", 5, found, name, ival, rval, input::zvcm, errmes);
            // A missing statement matters only if terminal data are updated: without updates the
            // entry simply ends, with them the run stops.
            if (!found) {
                if (!updated) return true;
                say(std::string(nl) + " %% No name has been given to the file to hold updated versions of" +
                    std::string(nl) + "   data read initially from the terminal..");
                say(not_named_statement("updated terminal data = <file_name> ;"));
                stop("KYOADF", errmes, "E-Updated terminal data file not named", base::user_err_id);
                return true;
            }
            replace_cmf(w, name, errmes);
            set_afn(i, 2, trimmed(name));
            if (!updated) {
                say(std::string(nl) + " %% For information only. Nothing read from the terminal is updated" +
                    std::string(nl) + "  so an updated version of terminal data will not be produced.");
                say(" [Thus a statement of the form" + std::string(nl) + "  " + dq +
                    "updated terminal data = <file_name> ;" + dq + std::string(nl) +
                    " is not needed in your Command file.]");
                set_afn(i, 2, "");
                return true;
            }
            kycfn(i, 2, errmes);
        }
    } else if (formula) {
        say(std::string(nl) + " FILE TO CONTAIN UPDATED VERSIONS OF DATA" + std::string(nl) +
            "  SET INITIALLY VIA FORMULA(INITIAL)s");
        if (w.iscmdf) {
            bool found = false;
            std::string name(static_cast<std::size_t>(model_tables::afn_length), ' ');
            int ival = 0;
            float rval = 0.0F;
            input::cmpsc("updated formula initial data =", "c", 6, found, name, ival, rval, input::zvcm, errmes);
            if (found) {
                replace_cmf(w, name, errmes);
                // The formula entry's name goes to suifil and not to the name table, so the code
                // below has to choose between suifil and afn(i, 2).
                w.s.suifil = trimmed(name);
            } else if (w.s.dopostsimpass1) {
                // The first post-simulation pass may go without the statement: a Command-file root
                // "sim" gives "sim-suifil.ud0", and without a usable root the fixed name serves.
                w.s.suifil = w.cmrtok ? w.cmroot + "-suifil.ud0" : std::string("ZVXXX.ud0");
            } else {
                say(std::string(nl) + " %% No name has been given to the file to hold updated versions of" +
                    std::string(nl) + "   data set initially via FORMULA(INITIAL)s..");
                say(not_named_statement("updated formula initial data = <file_name> ;"));
                stop("KYOADF", errmes, "E-Updated formula initial data file not named", base::user_err_id);
                return true;
            }
        }
    }
    // A servant leaves here with its names settled, but with no file checked, created or reported
    // and the column 2 status untouched.
    if (w.s.isslave) return true;

    if (ordinary) {
        // Row i is included, so an updated file cannot take the name of its own original either.
        // The test must come before the opening below, which asks for a new file under that name.
        for (int j = 1; j <= numfl; ++j) {
            const std::string& orig = w.afnorig1[static_cast<std::size_t>(j - 1)];
            if (!orig.empty() && same_name(orig, afn(i, 2), w.csen)) {
                say(std::string(nl) + " %% Names for updated data files must" + std::string(nl) +
                    "  not be the same as for any original data file.");
                say(" But you have used the same name " + std::string(1, dq) + afn(i, 2) + dq + std::string(nl) +
                    "  for updated logical file " + dq + n + dq + " as for" + std::string(nl) +
                    "  original logical file " + dq + lname(j) + dq + ".");
                say(" Please re-run the program and choose a different " + std::string(nl) +
                    "  name for the updated data file.");
                stop("KYOADF", errmes, "E-Update file name same as orig file name", base::user_err_id);
                return true;
            }
        }
    }

    // Opening. A name known from the Command file is checked before anything
    // is made; a typed name is checked by the opener against the run's inputs.
    bool openok = false;
    // Terminal data go to a text file and formula data to a header file; an updated logical file
    // keeps the format of its original.
    const std::string ftype = (formula || (ordinary && fl.flfm(i) == 'h')) ? "header" : "formatted";
    if (w.iscmdf) {
        const std::string name = formula ? w.s.suifil : afn(i, 2);
        // The formula file has no cell in the name table and passes 0, 0; the others pass their
        // own row and column 2.
        if (formula) {
            refuse_used_name(w, name, 0, 0, "file of updated formula-initial data", errmes);
        } else {
            refuse_used_name(w, name, i, 2,
                             ordinary ? "updated data file with logical name '" + n + "'"
                                      : std::string("file of updated terminal data"),
                             errmes);
        }
        // An ordinary file is created here and stays open on wrun until it is closed with "keep"
        // below. For terminal and formula data the opening is just a trial that the name can be
        // used, as is the typed name deleted further down.
        if (ordinary) {
            files::opflpn(u.wrun, name, "new", ftype, openok, errmes);
        } else {
            openok = probe_new_file(u.wrun, name, ftype, errmes);
        }
    } else {
        std::string name(static_cast<std::size_t>(model_tables::afn_length), ' ');
        files::opfile(u.wrun, "new", ftype, name, openok, errmes);
        if (formula) {
            w.s.suifil = trimmed(name);
        } else {
            set_afn(i, 2, trimmed(name));
        }
        if (openok && !ordinary) files::clseq(u.wrun, "delete", errmes);
    }
    if (!openok) {
        stop("KYOADF", errmes, "E-Unable to open updated data file", base::user_err_id);
        return true;
    }
    // A formula file that the user did not ask for is set up without a report.
    if (!formula || w.s.suvfiaskedbyuser) {
        const bool ha = ftype == "header";
        const std::string logical = ordinary ? fl.fllnam(i) : std::string();
        if (ordinary) {
            report_file(w, ha ? "HA  " : "text", "updated", logical, "", u.wrun, errmes);
        } else {
            // The probe file is gone: report the name it will have.
            report_file(w, ha ? "HA  " : "text", "updated", logical, formula ? w.s.suifil : afn(i, 2), u.wrun,
                        errmes);
        }
    }
    if (!formula) afs(i, 2) = 'w';
    if (ordinary) {
        // The file is closed before it is noted, so the list used after a fatal error holds a
        // finished, closed file that can be removed by its path.
        files::clseq(u.wrun, "keep", errmes);
        note_created_data_file(i, 2);
    }
    if (formula) return true;
    // In column 2 "n" means still to be written, the status remove_unwritten_data_files requires
    // before it deletes a noted file. Terminal data get it too but are not noted, as their trial
    // file is already gone.
    afs(i, 2) = 'n';

    // Looking back at the earlier rows is enough, since a later row makes the same comparison when
    // its turn comes. Row numfl + 1 is thus checked against the logical files as well.
    for (int j = 1; j < i; ++j) {
        if (!afn(j, 2).empty() && same_name(afn(j, 2), afn(i, 2), w.csen)) {
            say(std::string(nl) + " %% Names for updated data files must" + std::string(nl) +
                "  be different for different logical files.");
            say(" But you have used the same name '" + afn(i, 2) + "'" + std::string(nl) + "  for logical files '" +
                lname(j) + "' and '" + lname(i) + "'.");
            // Only a typed name can be given again; a name from the Command file would be the same
            // on a second try, so that case stops the run.
            if (w.isrec && !w.iscmdf) {
                say(" Please enter your answer again.");
                return false;
            }
            say(" Please re-run the program and choose different names for one of these.");
            stop("KYOADF", errmes, "E-Update file name problem", base::user_err_id);
            return true;
        }
    }
    return true;
}

}  // namespace

// The statements are read first because updated_entry treats an empty column 2 as a file left
// unnamed. The entries then run in order, which the comparison with earlier rows relies on.
void updated_files_phase(kyoadf_work& w, std::string& errmes) {
    BRANTEL_CALLINFO("KYOADF");
    if (w.iscmdf) updated_file_statements(w, errmes);
    const int n_entries = fl.numfl + (w.s.extuf ? 1 : 0) + (w.s.suvfi ? 1 : 0);
    // Only the terminal entry needs a row beyond numfl, so the limit is tested for numfl + 1 even
    // when formula data add another entry.
    if (w.s.extuf) base::tstlei(fl.numfl + 1, fl.mmnfl, "E 1 120", errmes);
    for (int i = 1; i <= n_entries; ++i) {
        // A false result repeats the same entry, prompt included, until its name no longer
        // clashes.
        while (!updated_entry(w, i, n_entries, errmes)) {
        }
    }
}

}  // namespace run_files::detail
