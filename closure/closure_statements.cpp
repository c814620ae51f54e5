// The closure statements of the Command file (enincf): "exogenous",
// "endogenous", "rest" and "swap", with value clauses that choose components
// by the values stored for them in a Header Array file or a text data file.
#include "closure/closure_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/words.h"
#include "closure/statement_marker.h"
#include "closure/swap_statements.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "input/component_lists.h"
#include "input/component_statements.h"
#include "input/messages.h"
#include "input/statement_queries.h"
#include "text_data/text_data.h"

namespace closure {

using input::detail::nl;
using input::detail::num;
using input::detail::say;
using input::detail::trimmed;

namespace {

constexpr std::string_view routine = "ENINCF";
constexpr int llinew = 78;   // width of the lines listing chosen components
// Wider than mmarg, so the argument arrays have room for a list longer than the 7 arguments that
// clcmpa is told to accept.
constexpr int mmarg_read = 15;  // room of the argument reader
constexpr int mmarg = 7;        // arguments a variable may have

// Files the error under this routine's name. A stop may return to its caller, so each call here is
// followed by a return, or by the end of a function whose own caller then leaves.
void stop(std::string& errmes, std::string_view message, int kind) {
    input::detail::stop(routine, errmes, message, kind);
}

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a letter
// outside ASCII can be.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// One word of a statement's text at or after position startp (1-based).
struct word_at {
    bool found = false;
    std::string text;
    int ts = 0;  // first position
    int te = 0;  // last position
};

// Turns the 1-based, inclusive positions of zvgnwl into a substring: ts 5 and te 9 give substr(4,
// 5). When no word is found the text stays empty, so callers that go on to look at it must cope
// with an empty string.
word_at next_word(const std::string& statement, int startp, std::string& errmes) {
    word_at w;
    base::zvgnwl(statement, startp, w.found, w.ts, w.te, errmes);
    if (w.found) {
        w.text = statement.substr(static_cast<std::size_t>(w.ts - 1), static_cast<std::size_t>(w.te - w.ts + 1));
    }
    return w;
}

// The unit of a closure values file: handed out on construction, and closed
// (keeping the file) and handed back on every path out.
class values_file {
public:
    // A failure is left in errmes, since a constructor has no result; the caller must test it
    // before using unit().
    explicit values_file(std::string& errmes) { files::zvunit("new", unit_, errmes); }
    // Covers the early returns and unwinding. The local errmes keeps a failure during cleanup from
    // overwriting the error already reported. After a completed release() both members are cleared
    // and this does nothing.
    ~values_file() {
        base::interrupts_deferred deferred;
        try {
            std::string errmes;
            release(errmes);
        } catch (...) {
            // a failure while a stop unwinds must not end the process
        }
    }
    values_file(const values_file&) = delete;
    values_file& operator=(const values_file&) = delete;

    int unit() const { return unit_; }
    // To be called once the open has succeeded. Until then release() hands the unit back without
    // trying to close a file on it.
    void opened() { open_ = true; }
    // Each member is cleared before the call that acts on it, so a second release neither closes
    // twice nor returns the unit twice. If the close throws, unit_ is still set and the destructor
    // hands it back.
    void release(std::string& errmes) {
        if (open_) {
            open_ = false;
            files::clseq(unit_, "keep", errmes);
        }
        if (unit_ > 0) {
            int unit = unit_;
            unit_ = 0;
            files::zvunit("end", unit, errmes);
        }
    }

private:
    int unit_ = 0;
    bool open_ = false;
};

// The file name of a value clause with "<cmf>" replaced by the Command file's
// root name.
std::string resolved_file_name(std::string name, std::string& errmes) {
    base::zvomq(name, errmes);
    if (failed(errmes)) {
        return name;
    }
    bool rootok = false;
    // A fixed-width, blank-filled buffer for kycmrt, which is why the root is trimmed before it
    // goes into the name. rootok is not tested here but passed on to zvreps, so a root that is not
    // available is no error at this point.
    std::string root(512, ' ');
    int lroot = 0;
    files::kycmrt(rootok, root, lroot, errmes);
    if (failed(errmes)) {
        return name;
    }
    input::zvreps("cmf", rootok, trimmed(root), name, errmes);
    return trimmed(name);
}

// The work of one call.
class closure_reader {
public:
    // Keeps references to the caller's variables, state, tables, statements and errmes, so the
    // object must not outlive the call that made it.
    closure_reader(bool hvclos, const closure_variables& vars, closure_state& state, bool ssinav,
                   const input::component_tables& tables, input::zvcm_module& cm, std::string& errmes)
        : hvclos_(hvclos), vars_(vars), state_(state), ssinav_(ssinav), tables_(tables), cm_(cm), errmes_(errmes),
          vset_{vars.nvar, vars.vname, vars.ncomp},
          names_{vars.nvar, vars.vname, vars.levok, vars.cvclvn} {
        // Starts at 1 so that the component arrays are not empty even without variables. Sized by
        // the largest variable, either array can hold a full selection of any one variable, for
        // instance 40 places when the counts are 3, 40 and 12.
        int largest = 1;
        for (int i = 0; i < vars.nvar; ++i) {
            largest = std::max(largest, vars.ncomp[static_cast<std::size_t>(i)]);
        }
        comps_.assign(static_cast<std::size_t>(largest), 0);
        comp2_.assign(static_cast<std::size_t>(largest), 0);
    }

    void run();

private:
    // The order must match the keywords array in run(), because the index of the keyword found is
    // cast straight to this type.
    enum class kind { exogenous, endogenous, swap, rest };

    void exogenous_or_endogenous(int number, char status);
    bool element_with_arguments(int number, const word_at& w, int& startp, std::vector<int>& comps, int& ncmp,
                                std::string& vname);
    void value_clause(int number, char status, const word_at& w);
    void mark_chosen(int number, int pos, char status, std::string_view vname, std::string_view which, int ncmp);
    void rest(int number);
    void swap(int number);
    bool swap_side_of(int number, int& startp, std::vector<int>& comps, swap_side& side);
    bool complete();

    std::string desc(char status) const { return status == 'x' ? "exogenous" : "endogenous"; }
    // The span views the closure's own counts, so writing through it changes the state.
    std::span<int> counts(char status) const { return status == 'x' ? state_.exog : state_.endog; }
    // A null pointer tells the callee that set and argument information is missing.
    const input::component_tables* tables_if_known() const { return ssinav_ ? &tables_ : nullptr; }
    // Prints the statement with its marker first, then the explanation, and stops last, because
    // the stop may not return. Where it does return, the caller has to leave at once.
    void fail_at(int number, int pos, const std::string& lines, std::string_view message) {
        show_marker(cm_, {number, pos}, errmes_);
        say(lines);
        stop(errmes_, message, base::user_err_id);
    }

    bool hvclos_;
    const closure_variables& vars_;
    closure_state& state_;
    bool ssinav_;
    const input::component_tables& tables_;
    input::zvcm_module& cm_;
    std::string& errmes_;
    input::variable_set vset_;
    input::variable_names names_;
    // Scratch list of 1-based component numbers, overwritten by each element. mark_chosen reads
    // this member directly, so a selection must be placed here, not in comp2_, before it is
    // called.
    std::vector<int> comps_;
    // The right side of a swap, kept apart so that reading it does not overwrite the left side,
    // which is still viewed through a span.
    std::vector<int> comp2_;
};

// Applies the statements one by one, so each sees the closure as the earlier ones left it, then
// checks that no column is unspecified and turns the letters into the two lists. The lists are not
// kept up to date in between: until the end the letters and counts are the working form.
void closure_reader::run() {
    const int nvar = vars_.nvar;
    // In modify mode the letters are first rebuilt from the counts and list of the closure taken
    // from file; the statements then change those letters.
    if (hvclos_) {
        input::ssltc('x', 'n', state_.exog, state_.exlst, vars_.ncomp, vars_.ncol, nvar, 1, state_.env, errmes_);
        if (failed(errmes_)) {
            return;
        }
    }

    // The statements in Command-file order: the first unused statement of each
    // kind is found, and the earliest of them is taken and applied.
    static constexpr std::array<std::string_view, 4> keywords = {"exogenous", "endogenous", "swap", "rest"};
    while (true) {
        std::array<int, 4> first{};
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            // A number past the last statement means that none of this kind was found. With 10
            // statements the four defaults are 11 to 14; if "endogenous" is found at 4 and "swap"
            // at 7, the minimum is 4 at index 1, which selects the endogenous case.
            first[k] = cm_.ncm + static_cast<int>(k) + 1;
            // The slot keeps its default here, so a "rest" statement is neither applied nor marked
            // as taken in modify mode.
            if (keywords[k] == "rest" && hvclos_) {
                continue;
            }
            int number = 0;
            input::cmgnck(keywords[k], number, cm_, errmes_);
            if (number > 0) {
                // only looked for here: the mark goes back on that statement
                int& st = cm_.cmst[static_cast<std::size_t>(number - 1)];
                st = std::abs(st);
                first[k] = number;
            }
            // Tested after the mark is put back, so an error during the search does not leave a
            // statement taken that was never applied.
            if (failed(errmes_)) {
                return;
            }
        }
        const auto earliest = std::min_element(first.begin(), first.end());
        const int number = *earliest;
        // The smallest entry is a default, so no kind has an unused statement left.
        if (number > cm_.ncm) {
            break;
        }
        int& st = cm_.cmst[static_cast<std::size_t>(number - 1)];
        // A negative entry marks the statement as taken. Without it the next search would find the
        // same statement again and the loop would not end.
        st = -std::abs(st);
        switch (static_cast<kind>(earliest - first.begin())) {
        case kind::exogenous:
            exogenous_or_endogenous(number, 'x');
            break;
        case kind::endogenous:
            exogenous_or_endogenous(number, 'n');
            break;
        case kind::swap:
            swap(number);
            break;
        case kind::rest:
            rest(number);
            break;
        }
        if (failed(errmes_)) {
            return;
        }
    }

    // The lists are built from the letters, so this must come first: a column that is neither 'x'
    // nor 'n' would belong to neither list.
    if (!complete()) {
        return;
    }
    input::ssctl('x', 1, state_.env, nvar, vars_.ncomp, 0, state_.exog, "MMLIST", 0, state_.exlst, state_.texlst,
                 errmes_);
    if (failed(errmes_)) {
        return;
    }
    input::ssctl('n', 1, state_.env, nvar, vars_.ncomp, 0, state_.endog, "MMLIST", 0, state_.endlst, state_.tndlst,
                 errmes_);
    if (failed(errmes_)) {
        return;
    }
    say("(Finished specifying closure.)");
}

// Walks the elements after the keyword until ";", applying each before reading the next. An
// element is a name with arguments, a value clause, or a name with optional component numbers. An
// error in a later element therefore finds the earlier ones already written to the state.
void closure_reader::exogenous_or_endogenous(int number, char status) {
    const std::string text = cm_.statement(number);
    word_at w = next_word(text, 1, errmes_);  // the keyword
    int startp = w.te + 1;
    while (true) {
        w = next_word(text, startp, errmes_);
        // The statement text is expected to hold its ";", so running out of words is reported as a
        // program error rather than a user error.
        if (!w.found) {
            stop(errmes_, "E-Word not found", base::prog_err_id);
            return;
        }
        if (w.text == ";") {
            return;
        }
        // Such a word carries the start of an argument list, which may go on over further words;
        // element_with_arguments moves startp past the whole list.
        if (w.text.find('(') != std::string::npos) {
            std::string vname;
            int ncmp = 0;
            if (!element_with_arguments(number, w, startp, comps_, ncmp, vname)) {
                return;
            }
            mark_chosen(number, w.ts, status, vname, "s", ncmp);
            if (failed(errmes_)) {
                return;
            }
            continue;
        }
        // Looks one word ahead without moving startp, so a plain name is still read from its own
        // start by cmgvcl below.
        const word_at after = next_word(text, w.te + 1, errmes_);
        // A value clause runs to the end of the statement, hence the return. In "exogenous a b =
        // zero value on file f ;" a is set as a whole first and the clause then applies to b
        // alone.
        if (after.found && after.text == "=") {
            value_clause(number, status, w);
            return;
        }
        std::string vnam;
        std::string which;
        int ncmp = 0;
        bool isinc = true;
        input::cmgvcl(number, w.ts, startp, vnam, which, vset_, names_, "MMCOMP", comps_, ncmp, isinc, cm_, errmes_);
        if (failed(errmes_)) {
            return;
        }
        mark_chosen(number, w.ts, status, vnam, which, ncmp);
        if (failed(errmes_)) {
            return;
        }
    }
}

// An element "name(arguments)" at word w: the components its arguments give go
// into comps(1..ncmp); startp moves past the argument list.
bool closure_reader::element_with_arguments(int number, const word_at& w, int& startp, std::vector<int>& comps,
                                            int& ncmp, std::string& vname) {
    // Arguments are turned into component numbers through the set and variable tables, so without
    // them the element cannot be worked out.
    if (!ssinav_) {
        fail_at(number, w.ts,
                "Cannot process '" + trimmed(w.text) + "'." + std::string(nl) + " " +
                    "Set,subset and/or variable argument info is not available.",
                "E-Set or variable info not available");
        return false;
    }
    // A word that begins with "(" has no name attached, typically because a space was typed before
    // the arguments.
    if (w.text.front() == '(') {
        fail_at(number, w.ts,
                std::string(nl) + " Variable name expected immediately before '('." + std::string(nl) +
                    "  (Check that you have not unintentionally left a " + std::string(nl) +
                    "   space between a variable name and its arguments" + std::string(nl) + "   in the Command file.)",
                "E-No variable name before '('");
        return false;
    }
    vname = w.text.substr(0, w.text.find('('));
    std::vector<int> arg(mmarg_read, 0);
    std::vector<std::string> arge(mmarg_read);
    input::clas_result args{0, arg, arge};
    input::cmgas(number, w.ts, startp, tables_, true, mmarg_read, args, cm_, errmes_);
    if (failed(errmes_)) {
        return false;
    }
    bool argok = false;
    bool isinc = true;
    ncmp = 0;
    input::clcmpa(vname, mmarg, args.narg, arg, arge, tables_, names_, "MMCOMP", 0, comps, ncmp, argok, isinc,
                  errmes_);
    if (failed(errmes_)) {
        return false;
    }
    // Errors reported through errmes have already returned above, so a refusal without a message
    // is treated as a program error.
    if (!argok) {
        stop(errmes_, "E-CLCMPA error", base::prog_err_id);
        return false;
    }
    return true;
}

// Gives the chosen components (which "a": all of them; "s": comps(1..ncmp))
// the statement's status, with the checks that follow every element.
void closure_reader::mark_chosen(int number, int pos, char status, std::string_view vname, std::string_view which,
                                 int ncmp) {
    // Both sets in f are the closure's own letters, and both counts are those of the status being
    // given, so the choice works directly on the state and not on a copy.
    input::choice_flags f;
    f.bigset = state_.env;
    f.chkbig = false;
    f.bgcomp = counts(status);
    f.subset = state_.env;
    f.sscomp = counts(status);
    int vnum = 0;
    int nadd = 0;
    int notnew = 0;
    bool doneok = false;
    input::cai1v2(vset_, vars_.colbf, " ", desc(status), f, vname, which, std::string(1, status), "t", vnum, comps_, 0,
                  ncmp, llinew, nadd, notnew, names_, tables_if_known(), {number, pos}, doneok, errmes_);
    if (failed(errmes_)) {
        return;
    }
    // Recounted from the letters rather than adjusted, because chosen components may have held the
    // other status. If 2 of 5 endogenous components become exogenous, the recount gives 3. The
    // range test keeps an unset vnum from indexing the arrays.
    if (vnum >= 1 && vnum <= vars_.nvar) {
        // the count of the other status follows the letters
        const char other = status == 'x' ? 'n' : 'x';
        const auto v = static_cast<std::size_t>(vnum - 1);
        // colbf is the number of columns before the variable, so it is also the 0-based index of
        // its first letter: colbf 12 with 5 components covers env[12] to env[16].
        const auto first = state_.env.begin() + vars_.colbf[v];
        counts(other)[v] = static_cast<int>(std::count(first, first + vars_.ncomp[v], other));
    }
    if (!doneok) {
        stop(errmes_, "E-CHAI1V error", base::prog_err_id);
        return;
    }
    // Repeating a component is an error when the closure is built from nothing. In modify mode it
    // is allowed, since the closure from file has already given the components a status.
    if (!hvclos_ && notnew > 0) {
        fail_at(number, pos,
                std::string(nl) + " %% Some components of '" +
                    trimmed(vars_.vname[static_cast<std::size_t>(vnum - 1)]) + "' have been specified more than once.",
                "E-NOTNEW > 0 after CHAI1V called.");
    }
}

// "name = zero|nonzero|positive|negative value on file F [header "H"] ;"
void closure_reader::value_clause(int number, char status, const word_at& name) {
    // Checks the whole clause down to its ";" before taking a unit, so a syntax error never
    // touches the file. The file's amount of data is then compared with the variable's component
    // count, the values are read, and the components that pass the selector go to mark_chosen as
    // an explicit list.
    const std::string text = cm_.statement(number);

    // the variable: its own name only
    bool found = false;
    int vnum = 0;
    base::gicfd(trimmed(name.text), static_cast<int>(vars_.vname.size()), vars_.vname, 1, vars_.nvar, found, vnum,
                errmes_);
    if (failed(errmes_)) {
        return;
    }
    if (!found) {
        fail_at(number, name.ts, " " + std::string(nl) + " %% Unknown variable '" + trimmed(name.text) + "'.",
                "E-Unknown variable");
        return;
    }
    const int ncomp = vars_.ncomp[static_cast<std::size_t>(vnum - 1)];
    const std::string vtext = trimmed(vars_.vname[static_cast<std::size_t>(vnum - 1)]);

    // the selector
    const word_at equals = next_word(text, name.te + 1, errmes_);
    const word_at sel = next_word(text, equals.te + 1, errmes_);
    const std::string selector = lower(trimmed(sel.text));
    // With no word after "=" the marker points at the "=" itself, as there is no selector to point
    // at.
    if (!sel.found ||
        (selector != "zero" && selector != "nonzero" && selector != "positive" && selector != "negative")) {
        fail_at(number, sel.found ? sel.ts : equals.ts,
                std::string(nl) + " %% Expected 'zero', 'nonzero', 'positive' or" + std::string(nl) +
                    "   'negative' but found '" + trimmed(sel.text) + "'.",
                "E-Expected zero/nonzero etc");
        return;
    }
    // p is both the start and the result of cmexwd, so each expected word is looked for after the
    // one before it, and p ends up at the file name.
    int p = sel.te + 1;
    for (std::string_view expected : {"value", "on", "file"}) {
        input::cmexwd(expected, p, p, 0, number, cm_, errmes_);
        if (failed(errmes_)) {
            return;
        }
    }

    // the file and its kind
    const word_at file = next_word(text, p, errmes_);
    if (!file.found) {
        stop(errmes_, "E-Word not found", base::prog_err_id);
        return;
    }
    const word_at kindw = next_word(text, file.te + 1, errmes_);
    std::string header;
    bool header_file = false;
    if (kindw.found && lower(kindw.text) == "header") {
        // inner is the name without its quotes. The length and quote tests below still use the
        // word as typed.
        const word_at hw = next_word(text, kindw.te + 1, errmes_);
        std::string inner = hw.text;
        if (!inner.empty() && inner.front() == '"') {
            inner.erase(0, 1);
        }
        if (!inner.empty() && inner.back() == '"') {
            inner.pop_back();
        }
        const int hpos = hw.found ? hw.ts : kindw.ts;
        // Six is four characters plus two quotes: "ABCD" in quotes passes and "ABCDE" in quotes,
        // with 7, is refused. A long word without quotes is also reported here, as this test comes
        // first.
        if (hw.text.size() > 6) {
            fail_at(number, hpos,
                    std::string(nl) + " %% Headers are restricted to 4 characters but found header '" + trimmed(inner) +
                        "'.",
                    "E-Header is too long");
            return;
        }
        // The shortest form accepted is one character between quotes. The size test stands first
        // because a missing word has empty text, on which front() and back() must not be called.
        if (hw.text.size() < 3 || hw.text.front() != '"' || hw.text.back() != '"') {
            fail_at(number, hpos,
                    std::string(nl) + " %% Expected header to be specified between \"\" but found " + trimmed(hw.text),
                    "E-Unexpected header");
            return;
        }
        // Shorter names are filled with blanks to the 4-character width of a header.
        header = base::pad_to(inner, 4);
        int after = 0;
        input::cmexwd(";", hw.te + 1, after, 0, number, cm_, errmes_);
        if (failed(errmes_)) {
            return;
        }
        header_file = true;
    } else if (!(kindw.found && kindw.text == ";")) {
        fail_at(number, kindw.found ? kindw.ts : file.ts,
                std::string(nl) + " %% Expected \"header\" or \";\" but found \"" + trimmed(kindw.text) + "\".",
                "E-Expected \"header\" or \";\"");
        return;
    }

    // the file, opened
    values_file vf(errmes_);
    if (failed(errmes_)) {
        return;
    }
    {
        // creation information is not echoed while a values file is opened
        const base::creation_echo_off echo_off(errmes_);
        if (failed(errmes_)) {
            return;
        }
        const std::string fname = resolved_file_name(file.text, errmes_);
        if (failed(errmes_)) {
            return;
        }
        bool openok = false;
        files::opflpn(vf.unit(), fname, "old", header_file ? "header" : "formatted", openok, errmes_);
        if (failed(errmes_)) {
            return;
        }
        if (!openok) {
            stop(errmes_, "E-Closure values file not opened", base::user_err_id);
            return;
        }
        vf.opened();
    }
    // the number of values, then the values
    std::int64_t total = 0;
    // Ones in the unused dimensions leave the size of the array unchanged.
    headers::dim15 dims = headers::ones15();
    if (header_file) {
        char founddatatp = ' ';
        std::int32_t numdim = 0;
        std::array<std::int32_t, 15> dimsz{};
        std::int32_t htotal = 0;
        headers::hahmd7(vf.unit(), header, true, false, true, 'r', founddatatp, numdim, dimsz, htotal, errmes_);
        if (failed(errmes_)) {
            return;
        }
        total = htotal;
        for (int i = 0; i < numdim && i < 15; ++i) {
            dims[static_cast<std::size_t>(i)] = dimsz[static_cast<std::size_t>(i)];
        }
    } else {
        // the sizes of the first array of the text file, which is then read
        // again from its start
        char dattp = 'r';
        std::int32_t numdim = 0;
        text_data::ints15 dimsz{};
        text_data::txhmd2(vf.unit(), true, dattp, numdim, dimsz, errmes_);
        if (failed(errmes_)) {
            return;
        }
        total = 1;
        for (int i = 0; i < numdim && i < 15; ++i) {
            const std::int64_t n = dimsz[static_cast<std::size_t>(i)];
            // A size of zero or less makes the total 0, and it stays 0 through later positive
            // sizes. A product that would overflow is held at INT64_MAX, which cannot equal an int
            // component count and so is reported as a mismatch. Sizes 3 and 4 give 12.
            total = n <= 0 ? 0 : (total > INT64_MAX / n ? INT64_MAX : total * n);
        }
        // Reading the sizes has moved the file forward, and the transfer below needs the array
        // from its first line.
        files::zvrew(vf.unit(), errmes_);
        if (failed(errmes_)) {
            return;
        }
    }
    // Just the number of values has to agree, not the shape: a 3 by 4 array serves a variable with
    // 12 components. This must precede the read, because the array that receives the values is
    // sized by ncomp.
    if (total != ncomp) {
        vf.release(errmes_);
        fail_at(number, kindw.ts,
                std::string(nl) + " Expected " + num(ncomp) + " values but found " + num(total) + ".",
                "E-Unexpected amount of data on closure values file");
        return;
    }
    // Keeps at least one place. With no components nothing is read, and the clause ends at the
    // message that none were chosen.
    std::vector<float> values(static_cast<std::size_t>(std::max(ncomp, 1)), 0.0F);
    if (ncomp > 0 && !header_file) {
        // the array with its how-much-data line, as one vector
        text_data::seven_dim_transfer t;
        t.acttp = "r";
        t.actun = vf.unit();
        t.avch = 'v';
        t.knosz = false;
        t.dvname = "NCOMP";
        t.vect = values;
        t.neltx = true;
        bool doneok = false;
        text_data::rwr7tx(t, doneok, errmes_);
        if (failed(errmes_)) {
            return;
        }
        if (!doneok) {
            stop(errmes_, "E-Error reading closure values file", base::user_err_id);
            return;
        }
    } else if (ncomp > 0) {
        headers::v3_target target;
        target.readintosingle = true;
        target.singlearr = values;
        std::string lname;
        std::int32_t numdimonfile = 0;
        headers::tphasetandeltinfo se;
        headers::tphabasicinfo basic;
        headers::getv3hace(vf.unit(), header, dims, target, headers::ones15(), dims, false, lname, numdimonfile, false,
                           se, basic, errmes_);
        if (failed(errmes_)) {
            return;
        }
    }
    // Released explicitly so that a failure to close is reported; the destructor would swallow it.
    vf.release(errmes_);
    if (failed(errmes_)) {
        return;
    }

    // the chosen components (a value that is not a number is not 0)
    const int mmcomp = static_cast<int>(comps_.size());
    int nchosen = 0;
    for (int i = 1; i <= ncomp; ++i) {
        const float v = values[static_cast<std::size_t>(i - 1)];
        // The comparisons are exact, so a tiny value such as 1e-30 is nonzero, while negative zero
        // counts as zero. Not-a-number passes "nonzero" but neither "positive" nor "negative".
        // Values 0, 2.5, -1, 0 give components 2 and 3 for "nonzero" and 1 and 4 for "zero".
        const bool chosen = selector == "zero"       ? v == 0.0F
                            : selector == "nonzero"  ? !(v == 0.0F)
                            : selector == "positive" ? v > 0.0F
                                                     : v < 0.0F;
        if (!chosen) {
            continue;
        }
        // Room is checked before the write, so comps_ is not overrun.
        base::incpar(nchosen + 1, mmcomp, "MMCOMP", errmes_);
        if (failed(errmes_)) {
            return;
        }
        comps_[static_cast<std::size_t>(nchosen)] = i;
        ++nchosen;
    }
    // Choosing nothing is no error: the closure is left as it was and a note says so.
    if (nchosen == 0) {
        say(std::string(nl) + " (No components of '" + vtext + "' set " + desc(status) + ".)");
        return;
    }
    mark_chosen(number, name.ts, status, vtext, "s", nchosen);
}

// "rest exogenous|endogenous ;": every unspecified column gets the status.
void closure_reader::rest(int number) {
    // Works on the letters directly, without the choice routines. Letters already 'x' or 'n' are
    // kept, so the result depends on which statements stand before this one.
    const std::string text = cm_.statement(number);
    const word_at key = next_word(text, 1, errmes_);
    const word_at w = next_word(text, key.te + 1, errmes_);
    // Three letters decide, in either case, so "exo" and "Exogenous" mean the same. A missing word
    // gives an empty string and ends in the error below.
    const std::string start = lower(w.text.substr(0, std::min<std::size_t>(3, w.text.size())));
    char status = ' ';
    if (start == "exo") {
        status = 'x';
    } else if (start == "end") {
        status = 'n';
    } else {
        stop(errmes_, "E-Unexpected word", base::prog_err_id);
        return;
    }
    std::span<int> count = counts(status);
    for (int i = 0; i < vars_.nvar; ++i) {
        const auto v = static_cast<std::size_t>(i);
        for (int k = 1; k <= vars_.ncomp[v]; ++k) {
            char& letter = state_.env[static_cast<std::size_t>(vars_.colbf[v] + k - 1)];
            if (letter != 'x' && letter != 'n') {
                letter = status;
                // Counts and letters change together, which keeps the counts equal to the number
                // of letters.
                ++count[v];
            }
        }
    }
}

// One side of a swap into comps: "name(arguments)" or "name [numbers]".
bool closure_reader::swap_side_of(int number, int& startp, std::vector<int>& comps, swap_side& side) {
    // Moves startp past the side, so that the caller can go on with "=" or ";". The result views
    // the vector passed in, which must not be refilled while the side is in use.
    const std::string text = cm_.statement(number);
    const word_at w = next_word(text, startp, errmes_);
    if (!w.found) {
        stop(errmes_, "E-Word not found", base::prog_err_id);
        return false;
    }
    if (w.text.find('(') != std::string::npos) {
        int ncmp = 0;
        if (!element_with_arguments(number, w, startp, comps, ncmp, side.name)) {
            return false;
        }
        side.count = ncmp;
    } else {
        std::string which;
        int ncmp = 0;
        bool isinc = true;
        input::cmgvcl(number, w.ts, startp, side.name, which, vset_, names_, "MMCOMP", comps, ncmp, isinc, cm_,
                      errmes_);
        if (failed(errmes_)) {
            return false;
        }
        // A count of -1 stands for the whole variable and goes with an empty component list. An
        // element with arguments gets its actual count even if it covers the variable.
        side.count = which == "a" ? -1 : ncmp;
    }
    side.comps = std::span<const int>(comps.data(), static_cast<std::size_t>(std::max(side.count, 0)));
    return true;
}

// "swap left = right ;"
void closure_reader::swap(int number) {
    const std::string text = cm_.statement(number);
    const word_at key = next_word(text, 1, errmes_);
    int startp = key.te + 1;
    swap_side left;
    swap_side right;
    // The two sides use different vectors because both spans must still be valid when encksw
    // compares them.
    if (!swap_side_of(number, startp, comps_, left)) {
        return;
    }
    input::cmexwd("=", startp, startp, 0, number, cm_, errmes_);
    if (failed(errmes_)) {
        return;
    }
    if (!swap_side_of(number, startp, comp2_, right)) {
        return;
    }
    // Saved before cmexwd moves startp past the ";", so that the marker for errors in the swap can
    // point at the ";" itself.
    const int semicolon = startp;
    input::cmexwd(";", startp, startp, 0, number, cm_, errmes_);
    if (failed(errmes_)) {
        return;
    }
    const word_at end = next_word(text, semicolon, errmes_);
    encksw(left, right, vars_, state_, tables_if_known(), {number, end.found ? end.ts : semicolon}, cm_, errmes_);
}

// True when every column is exogenous or endogenous; otherwise the table of
// the variables with unspecified components, and a stop.
bool closure_reader::complete() {
    // Counts the letters themselves rather than relying on the stored counts. A variable with 5
    // letters, 2 of them 'x' and 1 'n', is listed with 2 unspecified.
    bool any = false;
    for (int i = 0; i < vars_.nvar; ++i) {
        const auto v = static_cast<std::size_t>(i);
        const auto first = state_.env.begin() + vars_.colbf[v];
        const auto last = first + vars_.ncomp[v];
        const auto nx = std::count(first, last, 'x');
        const auto nn = std::count(first, last, 'n');
        const auto other = vars_.ncomp[v] - nx - nn;
        if (other == 0) {
            continue;
        }
        // The heading is printed at the first incomplete variable, so a complete closure prints
        // nothing.
        if (!any) {
            say(std::string(nl) + " %% Some components of the following variables have" + std::string(nl) +
                "  not been specified exogenous or endogenous:");
            say("   Variable              Exog        Endog       Unspecified  Total");
            any = true;
        }
        const auto i12 = [](long long value) {
            // Right-aligns in 12 places; a longer number is printed in full rather than cut.
            std::string s = std::to_string(value);
            return s.size() >= 12 ? s : std::string(12 - s.size(), ' ') + s;
        };
        say(base::pad_to(vars_.vname[v], 15) + " " + i12(nx) + i12(nn) + i12(other) + i12(vars_.ncomp[v]));
    }
    // The stop waits until the loop has ended, so the user sees all the incomplete variables in
    // one run.
    if (any) {
        say(std::string(nl) + " ? Maybe put \"rest endogenous ;\" in Command file?" + std::string(nl));
        stop(errmes_, "E-not all variables specified exogenous or endogenous", base::user_err_id);
        return false;
    }
    return true;
}

}  // namespace

void enincf(bool hvclos, const closure_variables& vars, closure_state& state, bool ssinav,
            const input::component_tables& tables, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("ENINCF");
    // An old text beginning "E" would be taken by failed() for a new error and end the work at its
    // first test.
    errmes.clear();
    closure_reader(hvclos, vars, state, ssinav, tables, cm, errmes).run();
}

}  // namespace closure
