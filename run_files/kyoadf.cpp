// kyoadf: its start and end, the "file" statements, and the original and new
// data files; the helpers that its later phases share.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/prompting_openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/creation_info.h"
#include "input/command_file.h"
#include "input/statement_queries.h"
#include "input/terminal_lines.h"
#include "run_files/data_file_work.h"
#include "run_files/run_file_names.h"
#include "text_data/text_data.h"

namespace run_files {
namespace detail {

namespace fs = std::filesystem;
using model_tables::fl;

std::string afn(int i, int k) { return trimmed(fl.afn(i)(k)); }
void set_afn(int i, int k, std::string_view name) {
    fl.afn(i)(k) = base::pad_to(name, static_cast<std::size_t>(model_tables::afn_length));
}
char& afs(int i, int k) { return fl.afs(i)(k); }

std::string lname(int i) {
    std::string n = trimmed(fl.fllnam(i));
    return n.empty() ? std::string(" ") : n;
}

bool is_wuv(int i) {
    const std::string t = base::fold_lower(trimmed(fl.fltyp(i)));
    return t == "wuv" || t == "und";
}
bool is_old(int i) { return base::fold_lower(trimmed(fl.fltyp(i))) == "old"; }
bool is_new(int i) { return base::fold_lower(trimmed(fl.fltyp(i))) == "new"; }

bool same_name(std::string_view a, std::string_view b, int csen) {
    const std::string_view ta = base::trim_right(a);
    const std::string_view tb = base::trim_right(b);
    return csen == 1 ? ta == tb : base::equal_ignore_case(ta, tb);
}

bool same_file(std::string_view a, std::string_view b) {
    const std::string ta = trimmed(a);
    const std::string tb = trimmed(b);
    if (ta.empty() || tb.empty()) return false;
    if (ta == tb) return true;
    std::error_code ec;
    if (fs::exists(ta, ec) && fs::exists(tb, ec)) {
        const bool same = fs::equivalent(ta, tb, ec);
        return !ec && same;
    }
    const fs::path pa = fs::weakly_canonical(fs::absolute(ta, ec), ec);
    const fs::path pb = fs::weakly_canonical(fs::absolute(tb, ec), ec);
    return pa == pb;
}

namespace {

std::string column_use(int j, int k) {
    const int numfl = fl.numfl;
    if (j > numfl) {
        return k == 2 ? "the file of updated terminal data" : "an intermediate file of extra data";
    }
    const std::string n = "'" + lname(j) + "'";
    if (k == 1) return (is_new(j) ? "the new data file with logical name " : "the original data file with logical name ") + n;
    if (k == 2) return "the updated data file with logical name " + n;
    return "an intermediate file of the data file with logical name " + n;
}

}  // namespace

void refuse_used_name(const kyoadf_work& w, std::string_view name, int self_row, int self_column,
                      std::string_view what, std::string& errmes) {
    const std::string n = trimmed(name);
    if (n.empty()) return;
    std::string other = files::input_use_of(n);
    if (other.rfind("the ", 0) == 0) other.erase(0, 4);
    if (!other.empty()) other = "the " + other + " that the run reads";
    const auto& kb = base::kybas1;
    const std::pair<const std::string*, const char*> run_names[] = {
        {&base::zvbas1_variables.cmdfil, "the Command file"},
        {&base::zvbas1_variables.logfil, "the LOG file"},
        {&kb.axsfil, "the Auxiliary Statement file"},
        {&kb.axtfil, "the Auxiliary Table file"},
        {&kb.eqsfil, "the Equations file"},
        {&kb.bcvfil, "the SLC file that the run reads"},
        {&kb.slnfil, "the Solution file"},
        {&kb.dspfil, "the Display file"},
        {&kb.cwkfil, "a work file"}, {&kb.dwkfil, "a work file"}, {&kb.ensfil, "a work file"},
        {&kb.ewkfil, "a work file"}, {&kb.iwkfil, "a work file"}, {&kb.pnsfil, "a work file"},
        {&kb.pwkfil, "a work file"}, {&kb.swkfil, "a work file"}, {&kb.uwfil, "a work file"},
    };
    for (const auto& [file, use] : run_names) {
        if (!other.empty()) break;
        if (same_file(*file, n)) other = use;
    }
    for (const auto& [file, use] : run_outputs.claimed) {
        if (!other.empty()) break;
        if (same_file(file, n)) other = "the " + use;
    }
    const int rows = std::min(fl.mmnfl, fl.afn.size());
    for (int j = 1; j <= rows && other.empty(); ++j) {
        for (int k = 1; k <= 9 && other.empty(); ++k) {
            if (j == self_row && k == self_column) continue;
            // Two new files may share a file; two updated names are compared
            // by the updated-file phase itself.
            if (self_column == 1 && k == 1 && j <= fl.numfl && is_new(j) && self_row <= fl.numfl && is_new(self_row))
                continue;
            if (self_column == 2 && k == 2) continue;
            if (j == self_row && k >= 3 && self_column >= 3) continue;
            const std::string nk = afn(j, k);
            if (k >= 8 && nk == afn(j, 1)) continue;  // the original file standing in
            if (same_file(nk, n)) other = column_use(j, k);
        }
    }
    if (other.empty() && self_row != 0 && same_file(w.s.suifil, n)) {
        other = "the file of updated formula-initial data";
    }
    if (other.empty()) return;
    refuse_name_in_use(n, what, other, errmes);
}

void refuse_name_in_use(std::string_view name, std::string_view what, std::string_view other, std::string& errmes) {
    say(std::string(nl) + " %% The name '" + std::string(name) + "' given for the " + std::string(what) +
        std::string(nl) + "  is already used for " + std::string(other) + ".");
    say(" You must choose a different name and rerun this.");
    stop("KYOADF", errmes, "E-Data file name already in use", base::user_err_id);
}

bool probe_new_file(int unit, std::string_view name, std::string_view ftype, std::string& errmes) {
    const std::string n = trimmed(name);
    std::error_code ec;
    if (fs::exists(n, ec)) {
        // Leave the existing file alone: it only has to be writable. What
        // stands in its way is said, as a failed opening says it.
        int refusal = files::io_ok;
        int reason = 0;
        if (fs::is_directory(n, ec)) {
            reason = EISDIR;
            refusal = files::io_is_directory;
        } else if (!fs::is_regular_file(n, ec)) {
            refusal = files::io_not_regular_file;
        } else if (::access(n.c_str(), W_OK) != 0) {
            reason = errno;
            refusal = files::io_permission_denied;
        }
        if (refusal == files::io_ok) return true;
        say(" " + files::io_status_text(refusal) + ": '" + n + "'" +
                  (reason != 0 ? " (" + files::system_reason(reason) + ")" : std::string()));
        return false;
    }
    bool openok = false;
    files::opflpn(unit, n, "new", ftype, openok, errmes);
    if (!openok) return false;
    files::clseq(unit, "delete", errmes);
    return true;
}

std::optional<bool> frames_binary_record(std::string_view name) {
    std::ifstream in{std::string(trimmed(name)), std::ios::binary};
    // A file that cannot be opened (no descriptor left, say) tells nothing.
    if (!in) return std::nullopt;
    std::array<char, 4> head{};
    if (!in.read(head.data(), 4)) return false;
    // The other compiler's layout of binary files begins with this byte.
    if (static_cast<unsigned char>(head[0]) == 0xFD) return true;
    std::uint32_t length = 0;
    for (int b = 3; b >= 0; --b) length = (length << 8) | static_cast<unsigned char>(head[static_cast<std::size_t>(b)]);
    if (length == 0 || length > (1U << 30)) return false;
    in.seekg(static_cast<std::streamoff>(4 + length));
    std::array<char, 4> tail{};
    if (!in.read(tail.data(), 4)) return false;
    return tail == head;
}

void report_file(kyoadf_work& w, std::string_view kind, std::string_view use, std::string_view logical,
                 std::string_view name, int unit, std::string& errmes) {
    if (!w.isrpt) return;
    ++w.s.nioufl;
    std::string line(512, ' ');
    auto put = [&](int column, std::string_view text) {
        for (std::size_t c = 0; c < text.size() && column - 1 + c < line.size(); ++c) {
            line[static_cast<std::size_t>(column - 1) + c] = text[c];
        }
    };
    put(1, "Lfile ");
    put(7, num(w.s.nioufl) + " =");
    put(15, kind);
    put(20, use);
    put(28, logical);
    base::zv_to_out_1("f", w.rptun, base::str(line.substr(0, 45)));
    const std::string desc = "File " + num(w.s.nioufl);
    if (!name.empty()) {
        base::zv_to_out_1("f", w.rptun, base::str(desc + " = " + trimmed(name)));
    } else {
        files::zvfnrp(desc, unit, errmes);
    }
}

std::string statement_word(int cmdnum, int skip, std::string& errmes) {
    std::string word(static_cast<std::size_t>(model_tables::afn_length), ' ');
    int nextp = 0;
    input::cmgnwc(word, cmdnum, 1, nextp, skip, input::zvcm, errmes);
    return word;
}

void replace_cmf(const kyoadf_work& w, std::string& name, std::string& errmes) {
    input::zvreps("cmf", w.cmrtok, w.cmroot, name, errmes);
}

namespace {

void file_statements(kyoadf_work& w, std::string& errmes) {
    for (;;) {
        int k = 0;
        const int p = next_file_statement("file", 1, k, errmes);
        if (k == 0 || p == 0) return;
        if (!refuse_named_twice(k, p, 1, "original", "E-Original file name specified twice", errmes)) return;
        std::string name = statement_word(k, 3, errmes);
        replace_cmf(w, name, errmes);
        set_afn(p, 1, trimmed(name));
        // The name was protected as an input when the statements were
        // stored; a logical file that the run writes does not read it.
        if (!is_old(p)) {
            files::unregister_input_file(trimmed(name), named_data_file_use(trimmed(statement_word(k, 1, errmes))));
        }
        if (is_wuv(p)) {
            const std::string n = lname(p);
            say(std::string(nl) + " %% For information only. Logical file '" + n + "' is only to hold updated");
            say(" values.  Thus a statement of the form" + std::string(nl) + "  " + dq + "file " + n + " = ... ;" +
                dq + std::string(nl) + " is not needed in your Command file.");
            set_afn(p, 1, "");
        }
    }
}

}  // namespace

int next_file_statement(std::string_view keyword, int word_no, int& k, std::string& errmes) {
    k = 0;
    input::cmgnck(keyword, k, input::zvcm, errmes);
    if (k == 0) return 0;
    const std::string word = trimmed(statement_word(k, word_no, errmes));
    for (int j = 1; j <= fl.numfl; ++j) {
        if (base::equal_ignore_case_and_trailing_blanks(base::trim_right(fl.fllnam(j)), base::trim_right(word))) {
            return j;
        }
    }
    marker_at_start(k, errmes);
    say(std::string(nl) + " %% Unknown logical file name '" + word + "'.");
    stop("KYOADF", errmes, "E-Unknown logical file name", base::user_err_id);
    return 0;
}

void marker_at_start(int cmdnum, std::string& errmes) {
    const int start = std::abs(input::zvcm.cmst[static_cast<std::size_t>(cmdnum - 1)]);
    input::cmsep("sm", cmdnum, start + 1, input::zvcm, errmes);
}

bool refuse_named_twice(int k, int p, int slot, std::string_view version, std::string_view stop_text,
                        std::string& errmes) {
    if (afn(p, slot).empty()) return true;
    marker_at_start(k, errmes);
    say(std::string(nl) + " %% Name of " + std::string(version) + " version of file '" + lname(p) + "'" +
        std::string(nl) + "  has been specified twice on the Command file.");
    stop("KYOADF", errmes, stop_text, base::user_err_id);
    return false;
}

namespace {

void name_conflict(int j, int i, std::string& errmes) {
    say(std::string(nl) + " %% The same name has been given for files with" + std::string(nl) +
        "  logical names '" + lname(j) + "' and '" + lname(i) + "'.");
    say(" You must change one of these since one is for" + std::string(nl) +
        "  an existing file and the other for a new file.");
    stop("KYOADF", errmes, "E-File name conflict", base::user_err_id);
}

// The name that an entry's original or new file will have, when it is known
// already.
std::string known_first_name(int j) {
    if (fl.flstat(j) == 'a') return trimmed(fl.flanam(j));
    return afn(j, 1);
}

// The Command-file statement that names logical file i: its extra FILE
// statement when the statement gives the file's name, else its "file"
// statement; blank when there is none.
std::string statement_naming(int i) {
    const auto& cm = input::zvcm;
    const std::string logical = lname(i);
    const bool extra = fl.flstat(i) == 'a';
    for (int k = 1; k <= cm.ncm; ++k) {
        const std::string text = trimmed(cm.statement(k));
        std::string spaced = text;
        for (char& c : spaced) {
            if (c == '\t' || c == '(' || c == ')' || c == ',' || c == '=') c = ' ';
        }
        std::istringstream words(spaced);
        std::string word;
        words >> word;
        if (!base::equal_ignore_case(word, extra ? "xfile" : "file")) continue;
        // A "file" statement names its logical file first; an extra FILE
        // statement after its qualifiers.
        while (words >> word) {
            if (base::equal_ignore_case(word, logical)) return text;
            if (!extra) break;
        }
    }
    return {};
}

// Two new files may share one file when both are Header Array files or both
// are text files, each writing after what the other wrote; a Header Array
// file and a text file cannot. Such a pair is refused before any file of the
// run is opened, with the two statements that name them.
void refuse_new_files_of_two_kinds(const kyoadf_work& w, std::string& errmes) {
    if (!(w.s.pgdowr && !w.s.isslave)) return;
    const auto kind = [](int i) { return fl.flfm(i) == 'h' ? "Header Array" : "text"; };
    for (int i = 1; i <= fl.numfl; ++i) {
        if (!fl.flsm(i) || !is_new(i) || is_wuv(i)) continue;
        const std::string ni = known_first_name(i);
        if (ni.empty()) continue;
        for (int j = 1; j < i; ++j) {
            if (!fl.flsm(j) || !is_new(j) || is_wuv(j) || (fl.flfm(i) == 'h') == (fl.flfm(j) == 'h')) continue;
            const std::string nj = known_first_name(j);
            if (nj.empty() || !(same_name(ni, nj, w.csen) || same_file(ni, nj))) continue;
            say(std::string(nl) + " %% The new " + kind(j) + " file with logical name '" + lname(j) + "'" +
                std::string(nl) + "  and the new " + kind(i) + " file with logical name '" + lname(i) + "'" +
                std::string(nl) + "  are given the same file '" + ni + "'.");
            for (const int f : {j, i}) {
                const std::string statement = statement_naming(f);
                if (!statement.empty()) say("    " + statement);
            }
            say(" A Header Array file and a text file cannot share one file." + std::string(nl) +
                " You must choose a different name for one of them and rerun this.");
            stop("KYOADF", errmes, "E-Header Array and text file given the same name", base::user_err_id);
            return;
        }
    }
}

void original_and_new_files(kyoadf_work& w, std::string& errmes) {
    auto& u = w.u;
    refuse_new_files_of_two_kinds(w, errmes);
    if (!errmes.empty() && errmes[0] == 'E') return;
    for (int i = 1; i <= fl.numfl; ++i) {
        if (!fl.flsm(i)) continue;
        if (is_new(i) && !(w.s.pgdowr && !w.s.isslave)) continue;
        if (is_wuv(i)) continue;
        const std::string n = lname(i);
        const int m = static_cast<int>(n.size());
        const bool old = is_old(i);
        if (!old && !is_new(i)) {
            stop("KYOADF", errmes, "E-Unexpected FLTYP", base::prog_err_id);
            return;
        }
        const std::string status = old ? "old" : "new";
        bool named = false;
        if (fl.flstat(i) == 'a') {
            set_afn(i, 1, trimmed(fl.flanam(i)));
            named = true;
        } else if (w.iscmdf) {
            if (afn(i, 1).empty()) {
                say(std::string(nl) + " %% No name has been given to data file with logical name '" + n + "'.");
                say(" (Put a statement of the form" + std::string(nl) + "  " + dq + "file " + n +
                    " = <file_name> ;" + dq + std::string(nl) + " in your Command file.)");
                stop("KYOADF", errmes, "E-One data file not named", base::user_err_id);
                return;
            }
            named = true;
        }
        // An original file that the model declares a Header Array file may
        // be given as a text data file: a file whose first bytes are not a
        // binary record is read as text for this run.
        if (named && old && fl.flfm(i) == 'h' && !w.s.isslave) {
            const std::string name = afn(i, 1);
            std::error_code ec;
            if (fs::is_regular_file(name, ec) && frames_binary_record(name) == false) {
                fl.flfm(i) = 't';
                say(" [The file '" + name + "' is not a Header Array file: it is read as a text data file.]");
            }
        }
        const char form = fl.flfm(i);
        const bool text_form = form == 't';
        // A text file asks for a record length of 16 times its request, plus 1.
        if (text_form && fl.flrls(i) > 0) fl.flrls(i) = 16 * fl.flrls(i) + 1;

        // The unit.
        int unit = u.wrun;
        if (old) {
            unit = u.rdun;
            if (u.lfnord != 0 && u.lfnord != i) {
                files::clseq(u.rdun, "keep", errmes);
                afs(u.lfnord, 1) = 'k';
                u.lfnord = 0;
            }
        }

        bool openok = false;
        bool is_terminal = false;
        if (named) {
            say(std::string(nl) + " (Data file with logical name '" + n + "')");
            kycfn(i, 1, errmes);
            if (old) w.afnorig1[static_cast<std::size_t>(i - 1)] = afn(i, 1);
            if (w.s.isslave) continue;
            if (!old) {
                // A new file is checked before it is made, so that it never
                // replaces a file that the run reads or writes.
                for (int j = 1; j <= fl.numfl; ++j) {
                    if (j != i && fl.flsm(j) && is_old(j) && same_name(known_first_name(j), afn(i, 1), w.csen)) {
                        name_conflict(std::min(i, j), std::max(i, j), errmes);
                        return;
                    }
                }
                refuse_used_name(w, afn(i, 1), i, 1, "new data file with logical name '" + n + "'", errmes);
            }
            if (form == 'h') {
                files::opflpn(unit, afn(i, 1), status, "header", openok, errmes);
            } else if (text_form && fl.flrls(i) > 0) {
                std::string usnam(static_cast<std::size_t>(model_tables::afn_length), ' ');
                int lusnam = 0;
                int acrecl = 0;
                files::opsfl(unit, true, afn(i, 1), status, "formatted", false, "", false, "", fl.flrls(i), acrecl,
                             usnam, lusnam, true, openok, errmes);
                if (openok && acrecl > 0) fl.flrls(i) = acrecl;
            } else {
                files::opflpn(unit, afn(i, 1), status, "formatted", openok, errmes);
            }
            if (!openok) {
                stop("KYOADF", errmes, "E-File not opened", base::user_err_id);
                return;
            }
        } else {
            say(std::string(nl) + (old ? " ORIGINAL DATA FILE WITH LOGICAL NAME '" : " NEW DATA FILE WITH LOGICAL NAME '") +
                n + "'");
            say(w.underline.substr(0, static_cast<std::size_t>(m + (old ? 40 : 35))));
            std::string name(static_cast<std::size_t>(model_tables::afn_length), ' ');
            if (form == 'h') {
                files::opfile(unit, status, "header", name, openok, errmes);
                if (!openok) {
                    stop("KYOADF", errmes, "E-Unable to open original data file", base::user_err_id);
                    return;
                }
            } else if (text_form && fl.flrls(i) > 0) {
                int lusnam = 0;
                int acrecl = 0;
                files::opsfl(unit, false, "", status, "formatted", false, "", false, "", fl.flrls(i), acrecl, name,
                             lusnam, true, openok, errmes);
                if (openok && acrecl > 0) fl.flrls(i) = acrecl;
            } else {
                for (;;) {
                    say(" Please input the full name (including suffix) of this file, or");
                    say("  enter a carriage-return to make this the terminal.");
                    name.assign(static_cast<std::size_t>(model_tables::afn_length), ' ');
                    input::zvincs(name, errmes);
                    if (trimmed(name).empty()) {
                        is_terminal = true;
                        break;
                    }
                    files::opflpn(unit, trimmed(name), status, "formatted", openok, errmes);
                    if (openok) break;
                    say(std::string(nl) + " Unable to open this.");
                    bool again = false;
                    files::zvdfnm(again, errmes);
                    if (!again) {
                        stop("KYOADF", errmes, "E-File not opened", base::user_err_id);
                        return;
                    }
                }
            }
            // The terminal stands for this file: nothing is opened for it.
            if (is_terminal) continue;
            set_afn(i, 1, trimmed(name));
        }

        // A converted copy opened in place of the original file.
        if (files::zvcvnm.convch == 'y') {
            set_afn(i, 1, trimmed(files::zvcvnm.convnm));
            fl.fltempcopy(i) = 'y';
            std::string desc(6, ' ');
            int rd = unit;
            files::zvuni2("nottempc", rd, desc, errmes);
        }

        for (int j = 1; j < i; ++j) {
            if (trimmed(fl.fltyp(j)) != status && same_name(afn(j, 1), afn(i, 1), w.csen)) {
                name_conflict(j, i, errmes);
                return;
            }
        }
        afs(i, 1) = old ? 'r' : 'w';
        if (old) {
            const std::string original = named ? w.afnorig1[static_cast<std::size_t>(i - 1)] : afn(i, 1);
            files::register_input_file(original, "original data file with logical name '" + n + "'");
            report_file(w, text_form || form == 'g' ? "text" : "HA  ", "input  ", fl.fllnam(i),
                        named ? original : std::string(), unit, errmes);
            u.lfnord = i;
        } else {
            const bool ha = form == 'h';
            report_file(w, ha ? "HA  " : "text", "output ", fl.fllnam(i), "", unit, errmes);
            if (form == 'g') text_data::txtbgf("top", u.wrun, errmes);
            headers::wrcref(u.wrun, w.s.prognv, ha ? "header" : "print", errmes);
            if (ha) {
                headers::clnwhf(u.wrun, "keep", errmes);
            } else {
                files::clseq(u.wrun, "keep", errmes);
            }
            afs(i, 1) = 'd';
            note_created_data_file(i, 1);
        }
    }
    if (u.lfnord > 0) {
        files::clseq(u.rdun, "keep", errmes);
        afs(u.lfnord, 1) = 'k';
        u.lfnord = 0;
    }
}

}  // namespace
}  // namespace detail

void kyoadf(data_file_units& units, kyoadf_settings& settings, std::string& errmes) {
    BRANTEL_CALLINFO("KYOADF");
    using namespace detail;
    kyoadf_work w(units, settings);
    base::zvbnf1("case-sensitive file names", w.csen, errmes);
    if (!settings.anyinu) {
        settings.suvfi = false;
        settings.suvfiaskedbyuser = false;
    }
    base::zvcmdf(w.iscmdf, errmes);
    base::zvrec(w.isrec, errmes);
    std::string desc = "RDUN  ";
    files::zvuni2("new", units.rdun, desc, errmes);
    desc = "WRUN  ";
    files::zvuni2("new", units.wrun, desc, errmes);
    for (int k = 3; k <= 9; ++k) {
        std::string suffix;
        int lsuf = 0;
        files::zvsuf("ud" + std::to_string(k), suffix, lsuf, errmes);
        w.udsuf.push_back(suffix.substr(0, static_cast<std::size_t>(std::max(lsuf, 0))));
        if (k > 3 && lsuf != w.slen) {
            stop("KYOADF", errmes, "E-Suffix lengths not equal", base::user_err_id);
            return;
        }
        w.slen = lsuf;
    }
    if (w.iscmdf) {
        const std::string cmf = settings.isslave ? settings.mastercmffile : base::zvbas1_variables.cmdfil;
        int lcmroot = 0;
        files::kycmrt2(cmf, w.cmrtok, w.cmroot, lcmroot, errmes);
        w.cmroot = trimmed(w.cmroot);
    }
    units.lfnord = 0;
    units.lfnowr = 0;
    units.lffowr = ' ';
    if (settings.extif) base::tstlei(fl.numfl + 1, fl.mmnfl, "E 1 110", errmes);
    w.underline = " " + std::string(74, '-');
    const int rows = std::min(fl.mmnfl, fl.afn.size());
    for (int i = 1; i <= rows; ++i) {
        for (int k = 1; k <= 9; ++k) set_afn(i, k, "");
        if (i <= fl.flntru.size()) fl.flntru(i) = 0;
    }
    base::zvrpt(w.isrpt, w.rptun, errmes);
    w.afnorig1.assign(static_cast<std::size_t>(std::max(fl.mmnfl, 1)), std::string());
    unwritten_data_files.created.clear();

    if (fl.numfl > 0 || settings.extif) {
        if (!settings.usoebc) {
            if (w.iscmdf) file_statements(w, errmes);
            original_and_new_files(w, errmes);
        }
        if (settings.pgdoud) {
            if (settings.doud) updated_files_phase(w, errmes);
            if (settings.pgdsim) intermediate_files_phase(w, errmes);
        }
    }

    base::zvseci(false);
    if (w.isrpt) base::zv_to_out_1("f", w.rptun, base::str("Number of IOU files = " + num(settings.nioufl)));
}

}  // namespace run_files
