// register_read_files: the files that the Command file's shock, closure,
// reuse and extra file statements name are protected as inputs as soon as the statements are
// stored, before the LOG file or any other output is opened, so that no output
// of the run (updated data, a logical file written, the LOG, Display,
// Solution and other run files) can replace a file that the run reads later.
// refuse_data_files_named_like_read_files checks the data files that the run
// writes against them before the first run file is opened. The statements
// themselves are read later by their own subsystems and are left untaken here.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/words.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "input/statement_queries.h"
#include "model_tables/file_tables.h"
#include "run_files/data_file_work.h"
#include "run_files/data_files.h"
#include "run_files/run_file_names.h"

namespace run_files {

namespace {

// The first words of text, as the statement queries split them: words are
// separated by blanks and tabs, and a double quote opens a word that runs to
// the next one. The statements looked at here name their file within their
// first words; the final ";" is not a word.
std::vector<std::string> first_words(std::string_view text) {
    constexpr std::size_t most = 16;
    std::vector<std::string> words;
    std::size_t i = 0;
    while (words.size() < most) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size()) break;
        const std::size_t start = i;
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            i = close == std::string_view::npos ? text.size() : close + 1;
        }
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        words.emplace_back(text.substr(start, i - start));
    }
    if (!words.empty() && words.back() == ";") words.pop_back();
    return words;
}

std::vector<std::string> words_of(const input::zvcm_module& cm, int k) { return first_words(cm.statement(k)); }

bool is_word(const std::vector<std::string>& words, std::size_t i, std::string_view expected) {
    return i < words.size() && base::fold_lower(words[i]) == expected;
}

// The statements that give shock values; each may read its values from a
// file: "<kind> <variable> = [select from] file <name> [header ...] ;".
constexpr std::array<std::string_view, 11> shock_keywords{
    "shock",  "final_level", "change",       "percent_change", "ashock",          "achange",
    "apercent_change", "tshock", "tfinal_level", "tchange", "tpercent_change"};

// The file that a shock statement reads, or "".
std::string shock_file_word(const std::vector<std::string>& words) {
    std::size_t i = 2;
    while (i < words.size() && words[i] != "=") ++i;
    ++i;
    if (is_word(words, i, "select") && is_word(words, i + 1, "from")) i += 2;
    if (!is_word(words, i, "file") || i + 1 >= words.size()) return "";
    return words[i + 1];
}

// An extra data file that an "xfile [(qualifiers)] <logical name>
// "<file name>" ... ;" statement names: its logical name, its quoted actual
// name and whether a qualifier NEW or FOR_UPDATES makes it a file the run
// writes. Empty names when the statement gives no actual name (a "file"
// statement names it instead, and is protected with those).
struct extra_file {
    std::string logical;
    std::string actual;
    bool written = false;
};

extra_file extra_file_of(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    extra_file f;
    // Past the keyword and the qualifiers.
    std::size_t at = std::min(text.find_first_not_of(blanks), text.size());
    at = std::min(text.find_first_not_of(blanks, std::min(at + 5, text.size())), text.size());
    if (at < text.size() && text[at] == '(') {
        const std::size_t close = text.find(')', at);
        if (close == std::string_view::npos) return {};
        std::string qualifiers = base::fold_lower(text.substr(at + 1, close - at - 1));
        std::replace(qualifiers.begin(), qualifiers.end(), ',', ' ');
        for (const std::string& q : first_words(qualifiers)) f.written = f.written || q == "new" || q == "for_updates";
        at = close + 1;
    }
    const std::vector<std::string> words = first_words(text.substr(at));
    if (words.size() < 2 || words[1].front() != '"') return {};
    f.logical = words[0];
    f.actual = words[1];
    return f;
}

struct closure_file {
    std::string word;
    std::string suffix;
    std::string use;
};

// The earlier file that a closure statement reads, with its suffix and use;
// an empty word when the statement reads none.
closure_file closure_file_word(const std::vector<std::string>& words) {
    const auto kind_of = [](const std::string& kind) -> std::pair<std::string, std::string> {
        const std::string k = base::fold_lower(kind);
        if (k == "environment") return {".en4", "the closure's Environment file"};
        if (k == "lu") return {".lu4", "the closure's LU file"};
        if (k == "solution") return {".sl4", "the closure's Solution file"};
        return {"", ""};
    };
    // "use environment file <name>", "use lu file <name>".
    if (is_word(words, 0, "use") && is_word(words, 2, "file") && words.size() > 3) {
        if (is_word(words, 1, "environment")) return {words[3], ".en4", "the closure's Environment file"};
        if (is_word(words, 1, "lu")) return {words[3], ".lu4", "the existing LU file"};
        return {};
    }
    // "take closure from <kind> file <name>", "modify closure from ...".
    if ((is_word(words, 0, "take") || is_word(words, 0, "modify")) && is_word(words, 1, "closure") &&
        is_word(words, 2, "from") && is_word(words, 4, "file") && words.size() > 5) {
        const auto [suffix, use] = kind_of(words[3]);
        if (!suffix.empty()) return {words[5], suffix, use};
    }
    return {};
}

// Registers the file as an input and records it as read for the check of the
// data files written.
void register_read(const std::string& name, const std::string& use) {
    if (name.empty()) return;
    files::register_input_file(name, use);
    run_outputs.read.emplace_back(name, use);
}

// The Command file's root, for "<cmf>"; cmrtok false when it has none.
std::string command_file_root(bool& cmrtok, std::string& errmes) {
    std::string cmroot;
    int lcmroot = 0;
    files::kycmrt2(base::zvbas1_variables.cmdfil, cmrtok, cmroot, lcmroot, errmes);
    return std::string(base::trim_right(cmroot));
}

// "<cmf>" in name replaced by the Command file's root; "" for a key that
// cannot be replaced (its reader reports it).
std::string with_root(std::string word, bool cmrtok, const std::string& cmroot, std::string& errmes) {
    if (base::fold_lower(word).find("<cmf>") != std::string::npos && !cmrtok) return "";
    word.resize(std::max<std::size_t>(word.size() + cmroot.size(), base::llfnam), ' ');
    input::zvreps("cmf", cmrtok, cmroot, word, errmes);
    return std::string(base::trim_right(word));
}

}  // namespace

std::string untaken_statement_word(const input::zvcm_module& cm, std::string_view keywords, int wrdno) {
    std::vector<std::string> key;
    for (std::size_t b = 0; b < keywords.size();) {
        const std::size_t e = std::min(keywords.find(' ', b), keywords.size());
        if (e > b) key.push_back(base::fold_lower(keywords.substr(b, e - b)));
        b = e + 1;
    }
    for (int k = 1; k <= cm.ncm; ++k) {
        const std::vector<std::string> words = words_of(cm, k);
        bool match = words.size() >= key.size();
        for (std::size_t i = 0; match && i < key.size(); ++i) match = is_word(words, i, key[i]);
        if (!match) continue;
        const std::size_t w = static_cast<std::size_t>(std::max(wrdno, 1) - 1);
        return w < words.size() ? words[w] : std::string();
    }
    return "";
}

void register_read_files(const input::zvcm_module& cm, std::string& errmes) {
    bool cmrtok = false;
    const std::string cmroot = command_file_root(cmrtok, errmes);
    // The name as the statement's own reader will open it: quotes removed,
    // "<cmf>" replaced by the Command file's root (a key that cannot be
    // replaced is reported by that reader; it names no file), suffix added.
    const auto file_name = [&](std::string word, std::string_view suffix) -> std::string {
        base::zvomq(word, errmes);
        const std::string name = with_root(word, cmrtok, cmroot, errmes);
        return suffix.empty() || name.empty() ? name : with_suffix(name, suffix);
    };
    std::string equations_word, slc_word;
    for (int k = 1; k <= cm.ncm; ++k) {
        const std::vector<std::string> words = words_of(cm, k);
        if (words.empty()) continue;
        const std::string keyword = base::fold_lower(words[0]);
        for (const std::string_view shock : shock_keywords) {
            if (keyword != shock || words.size() < 2) continue;
            const std::string word = shock_file_word(words);
            if (!word.empty()) {
                const std::string variable = words[1].substr(0, words[1].find('('));
                register_read(file_name(word, ""), "the shock file for '" + variable + "'");
            }
        }
        if (keyword == "xfile") {
            const extra_file f = extra_file_of(cm.statement(k));
            if (!f.logical.empty() && !f.written) {
                files::register_input_file(file_name(f.actual, ""), named_data_file_use(f.logical));
            }
        }
        const closure_file closure = closure_file_word(words);
        if (!closure.word.empty()) register_read(file_name(closure.word, closure.suffix), closure.use);
        // "use equations file <name>" and "use slc file <name>".
        if (is_word(words, 0, "use") && is_word(words, 2, "file") && words.size() > 3) {
            if (is_word(words, 1, "equations")) equations_word = words[3];
            if (is_word(words, 1, "slc")) slc_word = words[3];
        }
    }
    // The SLC file read with an Equations file has the Equations file's name
    // unless it is named itself.
    if (!equations_word.empty()) {
        register_read(file_name(equations_word, ".eq4"), "the existing Equations file");
        std::string slc = slc_word.empty() ? file_name(equations_word, ".eq4") : file_name(slc_word, ".slc");
        if (slc_word.empty() && slc.size() > 4) slc = slc.substr(0, slc.size() - 4) + ".slc";
        register_read(slc, "the existing SLC file");
    }
}

void refuse_data_files_named_like_read_files(const input::zvcm_module& cm, std::string& errmes) {
    bool cmrtok = false;
    const std::string cmroot = command_file_root(cmrtok, errmes);
    const auto& fl = model_tables::fl;
    // The name as the data file's writer opens it: refused when it is one of
    // the files read, else claimed at once, so that a run that shares the
    // file with another is refused before it writes anything.
    const auto refuse_or_claim = [&](std::string word, const std::string& what) {
        const std::string name = with_root(std::move(word), cmrtok, cmroot, errmes);
        if (name.empty()) return false;
        for (const auto& [read, use] : run_outputs.read) {
            if (!detail::same_file(read, name)) continue;
            detail::refuse_name_in_use(name, what, use + " that the run reads", errmes);
            return true;
        }
        return !files::claim_output(name, errmes);
    };
    for (int k = 1; k <= cm.ncm; ++k) {
        // An extra data file that the run writes.
        const std::vector<std::string> words = words_of(cm, k);
        if (is_word(words, 0, "xfile")) {
            extra_file f = extra_file_of(cm.statement(k));
            base::zvomq(f.actual, errmes);
            if (f.written && refuse_or_claim(f.actual, "new data file with logical name '" + f.logical + "'")) return;
            continue;
        }
        // "updated file <logical name> = <name> ;" and, for a logical file
        // that the run writes, "file <logical name> = <name> ;".
        const bool updated = is_word(words, 0, "updated") && is_word(words, 1, "file") && is_word(words, 3, "=");
        if (!updated && !(is_word(words, 0, "file") && is_word(words, 2, "="))) continue;
        const std::size_t at = updated ? 2 : 1;
        if (words.size() <= at + 2) continue;
        int row = 0;
        for (int j = 1; j <= fl.numfl && row == 0; ++j) {
            if (base::equal_ignore_case_and_trailing_blanks(base::trim_right(fl.fllnam(j)), words[at])) row = j;
        }
        // An unknown logical name is reported where the statement is read.
        if (row == 0 || (!updated && !detail::is_new(row))) continue;
        const std::string what =
            std::string(updated ? "updated" : "new") + " data file with logical name '" + detail::lname(row) + "'";
        if (refuse_or_claim(words[at + 2], what)) return;
    }
}

}  // namespace run_files
