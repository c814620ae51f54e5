// The intermediate update files of kyoadf: for every Header Array data file
// whose data change in a multi-step simulation, and for the extra entry that
// stands for the updatable data without a Header Array file of their own, a
// root name and the seven names root.ud3 to root.ud9 (columns 3 to 9 of afn),
// with the files this run will use tried for writing.
#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "files/file_reports.h"
#include "input/command_file.h"
#include "input/statement_queries.h"
#include "input/terminal_lines.h"
#include "run_files/data_file_work.h"

namespace run_files::detail {

using model_tables::fl;

namespace {

void intermediate_file_statements(kyoadf_work& w, std::string& errmes) {
    for (;;) {
        int k = 0;
        const int p = next_file_statement("intermediate file", 2, k, errmes);
        if (k == 0 || p == 0) return;
        if (!refuse_named_twice(k, p, 3, "intermediate", "E-Intermediate file name specified twice", errmes)) return;
        std::string root = statement_word(k, 4, errmes);
        replace_cmf(w, root, errmes);
        set_afn(p, 3, trimmed(root));
    }
}

// Whether column k of entry i is tried (rules a to h; a servant only tries the
// column of its own multi-step calculation).
bool column_selected(const kyoadf_work& w, int i, int k) {
    const auto& s = w.s;
    const bool extra = i > fl.numfl;
    bool open = true;
    if ((k == 3 || k == 4) && !s.ucshm) open = false;
    else if ((k == 6 || k == 7) && s.nmstsl == 1) open = false;
    else if (k == 7 && s.nmstsl == 2) open = false;
    else if (k == 5 && !extra && s.nmstsl == 1) open = false;
    else if (s.autacc) open = true;
    else if (extra && s.dopostsimpass1) open = !(k == 9 && s.nsint == 1);
    else if (((k == 8 || k == 9) && s.nsint == 1) || (k == 9 && s.nsint == 2)) open = false;
    if (open && s.isslave) open = k == s.thisslavekmstsl + 4;
    return open;
}

struct extra_facts {
    int t = 0;             // the first updatable text file, 0 for none
    bool handled = false;  // the extra entry is handled
    // Some calculation of one step makes more than one pass: Gragg's method
    // (two passes a step), Newton corrections (passes of their own), or the
    // approximate run of a model with complementarities (as many steps as it
    // needs).
    bool passes_beyond_steps = false;
};

// The default root of entry i, "" for none.
std::string default_root(const kyoadf_work& w, const extra_facts& x, int i) {
    if (!w.s.doud) return "";
    const int numfl = fl.numfl;
    std::string u;
    if (i <= numfl) {
        u = afn(i, 2);
    } else {
        if (w.s.extif && !w.s.extuf && x.t == 0 && !w.s.suvfi) return "";
        if (!w.s.extuf && !w.s.suvfi) {
            u = x.t > 0 ? afn(x.t, 2) : std::string();
        } else {
            u = afn(numfl + 1, 2);
        }
    }
    const int q = std::max(static_cast<int>(u.size()), 1);
    const int sprime = std::min(static_cast<int>(w.udsuf[0].size()), static_cast<int>(w.udsuf[1].size()));
    if (q > sprime) return u.substr(0, static_cast<std::size_t>(q - sprime));
    return "";
}

std::string generated_root(const kyoadf_work& w, int number, std::string& errmes) {
    const std::string digits = num(number);
    if (w.cmrtok) return w.cmroot + "-ZVXXX" + digits;
    const int d = static_cast<int>(digits.size());
    if (d > 4) {
        stop("KYOADF", errmes, "E-LCHINT too large", base::prog_err_id);
        return "";
    }
    return std::string("ZVXXX").substr(0, static_cast<std::size_t>(5 - d)) + digits;
}

// The root with a Command file.
std::string command_file_root(kyoadf_work& w, const extra_facts& x, int i, std::string& errmes) {
    const int numfl = fl.numfl;
    if (i <= numfl) {
        if (!afn(i, 3).empty()) return afn(i, 3);
        const std::string def = default_root(w, x, i);
        if (!def.empty()) return def;
        return generated_root(w, i, errmes);
    }
    bool found = false;
    std::string root(static_cast<std::size_t>(model_tables::afn_length), ' ');
    int ival = 0;
    float rval = 0.0F;
    input::cmpsc("intermediate extra data =", "c", 5, found, root, ival, rval, input::zvcm, errmes);
    if (found) {
        replace_cmf(w, root, errmes);
        return trimmed(root);
    }
    const std::string def = default_root(w, x, i);
    if (!def.empty()) return def;
    if (w.cmrtok) return w.cmroot + "-ZVXXX" + num(numfl + 1);
    return "ZVXXX";
}

// The root typed at the terminal (or taken from the Stored-input file).
std::string typed_root(kyoadf_work& w, const extra_facts& x, int i, std::string& errmes) {
    say(std::string(nl) + " Name of file to use for intermediate updated versions");
    if (i <= fl.numfl) {
        say("   of data file with logical name '" + lname(i) + "'.");
    } else {
        say("   of extra data. (No suffix is necessary.)");
    }
    const std::string def = default_root(w, x, i);
    if (!def.empty()) {
        say(" Enter carriage-return to use the name:");
        say("   '" + def + "'");
    }
    std::string answer(static_cast<std::size_t>(model_tables::afn_length), ' ');
    input::zvincs(answer, errmes);
    std::string root = trimmed(answer);
    if (root.empty() && !def.empty()) return def;
    const std::size_t room = static_cast<std::size_t>(model_tables::afn_length - w.slen);
    if (root.size() > room) root.resize(room);
    return root;
}

// One entry, from the choice of its root to the trial of its files.
void intermediate_entry(kyoadf_work& w, const extra_facts& x, int i, std::string& errmes) {
    const int numfl = fl.numfl;
    const bool extra = i > numfl;
    const auto& s = w.s;
    if (!extra) {
        if (!fl.flsm(i) || !(is_old(i) || is_wuv(i)) || fl.flfm(i) != 'h') return;
        // A single calculation of one step needs no intermediate data,
        // except when updated data share memory and that step may make more
        // than one pass: the data updated by each pass but the last are kept
        // in the file of odd or even steps (columns 3 and 4) for the next.
        if (s.nmstsl == 1 && s.mstsl[0] == 1 && !(s.ucshm && x.passes_beyond_steps)) return;
        if (fl.fludst(i) != 'y' && !is_wuv(i)) {
            if (s.usoebc && (s.autacc || s.nsint > 1)) {
                say(std::string(nl) + " %% Nothing on data file with logical name '" + lname(i) + "' is updated." +
                    std::string(nl) + " Consequently, at present you cannot carry out this");
                say("  simulation starting from existing Equations and BCV files." + std::string(nl) +
                    " Please re-run this starting from the original data" + std::string(nl) +
                    "  files (rather than from the Equations/BCV files).");
                stop("KYOADF", errmes, "E-Must start from original data", base::user_err_id);
                return;
            }
            set_afn(i, 8, afn(i, 1));
            set_afn(i, 9, afn(i, 1));
            return;
        }
    }
    const std::string n = extra ? std::string() : lname(i);
    for (;;) {
        std::string root = w.iscmdf ? command_file_root(w, x, i, errmes) : typed_root(w, x, i, errmes);
        if (root.empty()) root = " ";
        for (int k = 3; k <= 9; ++k) set_afn(i, k, root + w.udsuf[static_cast<std::size_t>(k - 3)]);

        bool again = false;
        for (int j = 1; j < i && !again; ++j) {
            if (afn(j, 5).empty() || !same_name(afn(j, 5), afn(i, 5), w.csen)) continue;
            std::string r = afn(i, 5);
            r = r.substr(0, static_cast<std::size_t>(std::max(static_cast<int>(r.size()) - w.slen, 1)));
            say(std::string(nl) + " %% Names excluding suffix for updated data files must" + std::string(nl) +
                "  be different for different logical files.");
            say(" But you have used the same name excluding suffix '" + r + "'" + std::string(nl) +
                "  for logical files '" + lname(j) + "' and '" + (extra ? std::string(" ") : n) + "'.");
            // With a Command file the same root would be formed again.
            if (w.isrec && !w.iscmdf) {
                say(" Please enter your answer again.");
                again = true;
            } else {
                say(" Please re-run the program and choose different names for one of these.");
                stop("KYOADF", errmes, "E-Intermediate file name problem", base::user_err_id);
                return;
            }
        }
        if (again) continue;

        for (int k = 3; k <= 9 && !again; ++k) {
            if (!column_selected(w, i, k)) continue;
            kycfn(i, k, errmes);
            refuse_used_name(w, afn(i, k), i, k,
                             extra ? std::string("intermediate file of extra data")
                                   : "intermediate file of the data file with logical name '" + n + "'",
                             errmes);
            if (!probe_new_file(w.u.wrun, afn(i, k), "unformatted", errmes)) {
                say(std::string(nl) + " Unable to open one of the intermediate update files.");
                if (w.iscmdf) {
                    // The names come from the Command file: asking for another
                    // name could only form the same names again.
                    say("   " + afn(i, k));
                    stop("KYOADF", errmes, "E-File not opened", base::user_err_id);
                    return;
                }
                bool tryag = false;
                files::zvdfnm(tryag, errmes);
                if (!tryag) {
                    stop("KYOADF", errmes, "E-File not opened", base::user_err_id);
                    return;
                }
                again = true;
                break;
            }
            if (base::kydebg.on(174)) {
                if (extra) {
                    say("Will be using extra temp update file" + std::string(nl) + "   " + afn(i, k));
                } else {
                    say("Associated with logical file " + std::string(1, dq) + n + dq +
                        ",  will be using temp update file" + std::string(nl) + "   " + afn(i, k));
                }
            }
            afs(i, k) = 'w';
            afs(i, k) = 'n';
        }
        if (!again) return;
    }
}

}  // namespace

void intermediate_files_phase(kyoadf_work& w, std::string& errmes) {
    BRANTEL_CALLINFO("KYOADF");
    base::zvsefo(false);
    extra_facts x;
    for (int i = 1; i <= fl.numfl && x.t == 0; ++i) {
        if (fl.flsm(i) && fl.flfm(i) == 't' && (is_old(i) || is_wuv(i))) x.t = i;
    }
    const auto& s = w.s;
    const bool gragg = base::fold_lower(s.method.substr(0, std::min<std::size_t>(5, s.method.size()))) == "gragg";
    x.passes_beyond_steps = gragg || s.usenwt || s.cpapprox;
    x.handled = x.t > 0 || (s.extif && (s.nmstsl > 1 || s.extuf || s.suvfi || (s.ucshm && x.passes_beyond_steps) ||
                                        s.mstsl[0] > 1));
    if (x.handled) base::tstlei(fl.numfl + 1, fl.mmnfl, "E 1 430", errmes);
    if (w.iscmdf) intermediate_file_statements(w, errmes);
    const int last = fl.numfl + (x.handled ? 1 : 0);
    for (int i = 1; i <= last; ++i) intermediate_entry(w, x, i, errmes);
    base::zvsefo(true);
}

}  // namespace run_files::detail
