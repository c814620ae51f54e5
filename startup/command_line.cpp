// zvcml, zvpcml, zvcfe, zvfplc: the command line of the program.
#include "startup/command_line.h"

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"

namespace startup {

namespace {

// One list for the whole program, created on first use; the setter, the getter and zvcml all work
// on it through this reference.
std::vector<std::string>& arguments() {
    static std::vector<std::string> args;
    return args;
}

using base::say;

// Ends the run. The callers put no return after it: in zvpcml, for instance, a failed next_word
// leaves first at npos, so the code below must not be reached. errmes is set before the two
// reporting calls.
[[noreturn]] void stop(std::string_view caller, std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop(caller, message, kind);
    base::zvstop(std::string(message));
}

// Strips one pair of quotes, and only when the word both starts and ends with one. Two quotes
// alone give an empty string; a single quote character is left as it is, hence the test on size 2.
std::string without_enclosing_quotes(std::string word) {
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
        return word.substr(1, word.size() - 2);
    }
    return word;
}

// A word of the line from `from` (0-based): blanks separate words, and a word
// that begins with a double quote runs to the next double quote. Returns false
// when there is none; first and end (one past the last) are 0-based.
bool next_word(const std::string& line, std::size_t from, std::size_t& first, std::size_t& end) {
    // first is overwritten even on failure, with npos, so it is to be used only after a true
    // return.
    first = line.find_first_not_of(' ', from);
    if (first == std::string::npos) {
        return false;
    }
    if (line[first] == '"') {
        // With no closing quote the word is not an error here: control drops through and it ends
        // at the next blank like a plain word.
        const std::size_t close = line.find('"', first + 1);
        if (close != std::string::npos) {
            end = close + 1;
            // Text joined to the closing quote belongs to the same word.
            const std::size_t blank = line.find(' ', end);
            end = blank == std::string::npos ? line.size() : blank;
            return true;
        }
    }
    const std::size_t blank = line.find(' ', first);
    end = blank == std::string::npos ? line.size() : blank;
    return true;
}

// The LOG file name after "%sti", "#sti", "%cmf" or "#cmf" is replaced.
void substitute_log_name(std::string& errmes) {
    // Works on rw.logfil in place, so the caller must have stored the typed name there first.
    // Names that do not begin with one of the four markers stay as typed.
    base::zvbas1_variables_module& rw = base::zvbas1_variables;
    const std::string typed = rw.logfil;
    if (typed.size() < 4) {
        return;
    }
    // Only the four marker characters are folded; the rest of typed keeps its case because it may
    // become part of the file name.
    const std::string head = base::fold_lower(typed.substr(0, 4));
    if (head != "%sti" && head != "#sti" && head != "%cmf" && head != "#cmf") {
        return;
    }
    const bool from_sti = head.substr(1) == "sti";
    // The new name is built from the Stored-input or Command file name, which is known only if its
    // key stood further left on the line.
    const bool given = from_sti ? rw.sticml : rw.cmfcml;
    if (!given) {
        const std::string key = from_sti ? "-sti" : "-cmf";
        say("\\\\n %% \"-log " + typed + "\" can only appear after \"" + key + "\" part of the command line.");
        stop("ZVPCML", errmes, "E-Need \"" + key + "\" first", base::user_err_id);
    }
    // "%" always gives ".log" and drops whatever follows the marker; "#" appends what follows it.
    // After "-sti run1.sti", "%sti" becomes "run1.log" and "#sti-a.log" becomes "run1-a.log".
    const std::string suffix = head[0] == '%' ? std::string(".log") : typed.substr(4);
    // Filled to llfnam blanks on purpose: zvcfe takes the size of a non-empty result string as its
    // limit and stops the run if the name does not fit.
    std::string newname(base::llfnam, ' ');
    zvcfe(from_sti ? rw.stifil : rw.cmdfil, suffix, newname, errmes);
    rw.logfil = std::string(base::trim_right(newname));
}

}  // namespace

// Replaces the whole list. It has to be called before zvcml or zvpcml, which read the arguments
// from here.
void set_command_line_arguments(std::vector<std::string> args) { arguments() = std::move(args); }

const std::vector<std::string>& command_line_arguments() { return arguments(); }

// Joins the arguments into one blank-separated line that next_word can split again. On entry the
// size of cmdlin sets the permitted length, an empty string meaning command_line_length; on return
// cmdlin is padded to that length.
void zvcml(std::string& cmdlin, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCML");
    const std::size_t length = cmdlin.empty() ? static_cast<std::size_t>(command_line_length) : cmdlin.size();
    std::string line = " ";
    for (const std::string& arg : arguments()) {
        // Compares the first seven characters only, so a longer argument starting with "--trace"
        // is left out as well.
        if (arg.compare(0, 7, "--trace") == 0) {
            continue;  // read by the call-information stack itself
        }
        std::string word(base::trim_right(arg));
        if (word.size() > static_cast<std::size_t>(command_word_length)) {
            say("\\\\n %% A word on the command line is longer than " + std::to_string(command_word_length) +
                " characters:\\\\n   " + word.substr(0, 60) + "...");
            stop("ZVCML", errmes, "E-Word on command line too long", base::user_err_id);
        }
        // An empty argument becomes one blank, which the next test then puts in quotes. Added as
        // nothing, it would vanish among the separators and a key before it would take the
        // following word as its file name.
        if (word.empty()) {
            word.assign(1, ' ');
        }
        // The quotes keep an argument with blanks together: "-log" and "my run.log" are joined as
        // -log "my run.log", which next_word reads as two words.
        if (word.find(' ') != std::string::npos) {
            line.append(" \"").append(word).append(1, '"');
        } else {
            line.append(1, ' ').append(word);
        }
    }
    if (line.size() > length) {
        say("\\\\n %% The command line is longer than " + std::to_string(length) + " characters.");
        stop("ZVCML", errmes, "E-Command line too long", base::user_err_id);
    }
    cmdlin = base::pad_to(line, length);
}

void zvpcml(std::string_view prname, std::string& errmes) {
    BRANTEL_CALLINFO("ZVPCML");
    base::zvbas1_variables_module& rw = base::zvbas1_variables;

    // Start with no keys seen.
    rw.logcml = rw.loncml = rw.sticml = rw.cmfcml = false;
    // Has to be remembered separately, since "los" is turned into "lon" below and rw keeps no
    // trace of the difference.
    bool loscml = false;
    rw.logfil.clear();
    rw.stifil.clear();
    rw.cmdfil.clear();

    std::string line(command_line_length, ' ');
    zvcml(line, errmes);
    // Stored before the test that follows, so the line is available even when the driver asks for
    // no parsing; in that case the keys stay cleared.
    rw.zvcommandline = std::string(base::trim_right(line));
    if (rw.donozvparsecommandline) {
        return;
    }

    std::size_t pos = 0;
    std::size_t first = 0;
    std::size_t end = 0;
    while (next_word(line, pos, first, end)) {
        std::string word = line.substr(first, end - first);
        pos = end;
        bool rebuilt = false;

        // A quoted value after "=": the word runs to the closing quote, blanks included.
        if (word.size() > 1 && word[0] == '-' && word.find('=') != std::string::npos &&
            word.find('"') != std::string::npos) {
            const std::size_t open = first + word.find('"');
            // Searches the line and not the word, because next_word has cut the word at its first
            // blank. For -in="my file.dat" the word is -in="my and the closing quote lies beyond
            // end; the rebuilt word is -in=my file.dat and scanning resumes after the quote.
            const std::size_t close = line.find('"', open + 1);
            if (close == std::string::npos) {
                say("\\\\n %% Processing command line. Did not find matching \" after " + word + ".");
                stop("ZVPCML", errmes, "E-Did not find matching \" after " + word, base::user_err_id);
            }
            const bool same_word = close < end;
            word = line.substr(first, open - first) + line.substr(open + 1, close - open - 1);
            pos = close + 1;
            rebuilt = true;
            if (!same_word) {
                say("LenThisWord for word '" + word + "' is " + std::to_string(word.size()) + " [2]");
            }
        }
        // Folding lets "-LOG" match "-log". word itself is not folded, so an other word is stored
        // with the case it was typed in.
        std::string key = rebuilt ? word : base::fold_lower(word);

        const auto is_key = [&](std::string_view k) { return key.size() > 1 && key[0] == '-' && key.substr(1) == k; };
        const bool file_key = is_key("log") || is_key("lon") || is_key("los") || is_key("sti") || is_key("cmf");
        const bool in_key = key.size() > 1 && key[0] == '-' && key.compare(1, 3, "in=") == 0;
        const bool out_key = key.size() > 1 && key[0] == '-' && key.compare(1, 4, "out=") == 0;

        if (!file_key && !in_key && !out_key) {
            // An other word, for the run driver.
            word = without_enclosing_quotes(word);
            const int n = ++rw.pgnumotherwordscommandline;
            // Two limits: what the driver allows, and the size of the arrays. The second keeps the
            // subscript n - 1 below in range whatever the driver has set.
            if (n > rw.pgmaxotherwordscommandline || n > base::dimpgotherwordscommandline) {
                if (rw.pgmaxotherwordscommandline == 0) {
                    say(" %% Found unexpected word " + word + " on the Command line.");
                    stop("ZVPCML", errmes, "E-No extra words allowed on the Command line", base::user_err_id);
                }
                say(" %% Found " + word + " on the Command line");
                stop("ZVPCML", errmes, "E-Too many extra words on the Command line", base::user_err_id);
            }
            rw.pgotherwordscommandline[static_cast<std::size_t>(n - 1)] = word;
            rw.lenpgotherwordscmdline[static_cast<std::size_t>(n - 1)] = static_cast<int>(word.size());
            continue;
        }

        if (in_key || out_key) {
            const bool in = in_key;
            const std::string value = without_enclosing_quotes(key.substr(in ? 4 : 5));
            // References to the chosen counter, so one block serves both keys; the count is raised
            // before it is checked, and the entry goes to count - 1.
            int& count = in ? rw.pgnuminfiles : rw.pgnumoutfiles;
            const int max = in ? rw.pgmaxallowedinfiles : rw.pgmaxallowedoutfiles;
            const int dim = in ? base::dimpginfiles : base::dimpgoutfiles;
            ++count;
            if (count > max || count > dim) {
                const std::string k = in ? "-in=" : "-out=";
                say(" %% Found " + word + " on the Command line");
                stop("ZVPCML", errmes,
                     max == 0 ? "E-No " + k + "<filename> allowed on the Command line here"
                              : "E-Too many " + k + "<filename> on the Command line",
                     base::user_err_id);
            }
            if (in) {
                rw.pginfiles[static_cast<std::size_t>(count - 1)] = value;
            } else {
                rw.pgoutfiles[static_cast<std::size_t>(count - 1)] = value;
            }
            continue;
        }

        // A key followed by a file name.
        std::string k = key.substr(1);
        // From here on "los" is "lon", so the repeat and conflict tests cover it: "-lon a -los b"
        // stops as a repeated "lon".
        if (k == "los") {
            k = "lon";
            loscml = true;
        }
        if (!next_word(line, pos, first, end)) {
            say("\\\\n %% Expected a file name to follow '" + key + "' on the command line.");
            stop("ZVPCML", errmes, "E-File name missing on command line", base::user_err_id);
        }
        const std::string name = without_enclosing_quotes(line.substr(first, end - first));
        pos = end;
        const auto repeated = [&](std::string_view which) {
            say("\\\\n %% \"-" + std::string(which) + "\" appears twice on the command line.");
            stop("ZVPCML", errmes, "E-Repeated key on command line", base::user_err_id);
        };
        if (k == "sti" || k == "cmf") {
            // The same key twice is tested first, so the test after it can only mean that the two
            // different keys were mixed.
            if ((k == "sti" && rw.sticml) || (k == "cmf" && rw.cmfcml)) {
                repeated(k);
            }
            if (rw.sticml || rw.cmfcml) {
                say("\\\\n %% Both \"-sti\" and \"-cmf\" appear on the command line.");
                stop("ZVPCML", errmes, "E-sti and cmf both on command line", base::user_err_id);
            }
            if (k == "cmf") {
                const std::string_view p = base::trim_right(prname);
                if (p != "ZAZUVI" && p != "Kalvid" && p != "Nebru") {
                    say("\\\\n %% \"-cmf\" cannot appear on the command line with this program.");
                    stop("ZVPCML", errmes, "E-\"-cmf\" not allowed here on command line", base::user_err_id);
                }
                rw.cmfcml = true;
                rw.cmdfil = name;
            } else {
                rw.sticml = true;
                rw.stifil = name;
            }
            base::zvsrec(false);
        } else if (k == "log") {
            if (rw.logcml) {
                repeated("log");
            }
            if (rw.loncml) {
                say("\\\\n %% Both \"-log\" and \"-lon\" appear on the command line.");
                stop("ZVPCML", errmes, "E-log and lon both on command line", base::user_err_id);
            }
            rw.logcml = true;
            rw.logfil = name;
            // Must run during the scan and after logfil is set: it sees only the "-sti" or "-cmf"
            // already read, which is what enforces their order.
            substitute_log_name(errmes);
        } else {  // lon
            if (rw.logcml) {
                say("\\\\n %% Both \"-log\" and \"-lon\" appear on the command line.");
                stop("ZVPCML", errmes, "E-log and lon both on command line", base::user_err_id);
            }
            if (rw.loncml) {
                repeated("lon");
            }
            rw.loncml = true;
            rw.logfil = name;
            substitute_log_name(errmes);
        }
    }

    // LOG only for -los.
    if (loscml) {
        // Done after the loop, so an error in a later word stops the run before this step. Any
        // answer other than 'b' from zvlog is treated as a program error, not a user error.
        char logch = ' ';
        int logun = 0;
        base::zvlog(logch, logun, errmes);
        if (logch != 'b') {
            stop("ZVPCML", errmes, "E-Unexpected TLOGCH", base::prog_err_id);
        }
        base::zvslog(true, logun, "l", errmes);
    }
    base::zvssil(loscml);
}

// Replaces the suffix of origfn by newsuf, or appends newsuf if there is none. newfn is also an
// input: empty, it takes the result at its own length; otherwise its size is the most the result
// may have.
void zvcfe(std::string_view origfn, std::string_view newsuf, std::string& newfn, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCFE");
    const std::string_view name = base::trim_right(origfn);
    // Only a dot of the file part starts the suffix: a dot in a directory name
    // must not move the new name into another directory.
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // With ".log", "runs.v2/base" has its last dot before the slash and gives "runs.v2/base.log";
    // "runs.v2/base.cmf" gives the same name.
    const bool has_suffix = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    const std::string result =
        std::string(has_suffix ? name.substr(0, dot) : name) + std::string(base::trim_right(newsuf));
    if (!newfn.empty() && result.size() > newfn.size()) {
        stop("ZVCFE", errmes, "E-NEWFN not long enough", base::prog_err_id);
    }
    if (newfn.empty()) {
        newfn = result;
    } else {
        base::assign_fixed(newfn, result);
    }
}

// Finds the last occurrence of desch and returns its position counted from 1, with 0 for not
// found: "." in "a.b.c" gives 4.
void zvfplc(std::string_view chstr, std::string_view desch, bool& found, int& pos, std::string& errmes) {
    (void)errmes;
    found = false;
    pos = 0;
    // rfind would report an empty string as found at the end of chstr; here it counts as not
    // found.
    if (desch.empty()) {
        return;
    }
    const std::size_t at = chstr.rfind(desch);
    if (at != std::string_view::npos) {
        found = true;
        pos = static_cast<int>(at) + 1;
    }
}

}  // namespace startup
