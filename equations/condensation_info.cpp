/*
 * Writes the Condensation Information report, a text file on how each equation and variable ended
 * up after condensation. kycnsi checks the tables, opens the file and passes a report_file to
 * write_report, which lists equations, then variables, then pairs the two by name. The pairing
 * runs in matching, whose equmatch and varmatch arrays are shared by a direct pass and a looser
 * one; what stays unmatched may be offered as a closure. A failed write comes back to kycnsi as
 * report_abandoned, and the file is then closed with deletion. A finished report is flushed and
 * closed, and both steps are checked before it counts as written.
 */
#include "equations/condensation_info.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <system_error>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/sorting.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"

namespace equations {

namespace {

// The heading rules typed out in write_report depend on these two widths: a blank, 20 characters
// and a blank give the 22 dashes over equation names, and 1 + 15 + 1 gives the 17 over variable
// names. Change a width and its heading together.
constexpr std::size_t lleq = 20;      // equation names
constexpr std::size_t llvc = 15;      // variable names
constexpr std::size_t llmatch = 50;   // names compared in the matching

// A negative count becomes 0 here, since a direct cast to size_t would turn it into a huge loop
// bound.
std::size_t count_of(std::int32_t n) { return static_cast<std::size_t>(n < 0 ? 0 : n); }

// Stores the message in errmes before reporting it. Callers still return or throw after this call,
// because an error context may pass the error over and let control come back.
void stop(std::string& errmes, std::string_view message, int kind, std::optional<int> status = std::nullopt,
          std::optional<int> unit = std::nullopt) {
    base::set_errmes(errmes, message);
    base::error_stop("KYCNSI", message, kind, status, unit);
}

// g++ 12 sees an overflow in joining the literal to the number's text.
BRANTEL_GCC_IGNORE_STRING_COPY
std::string right(std::int64_t value, int width) { return base::format_int(value, "I" + std::to_string(width)); }
BRANTEL_GCC_IGNORE_END

struct report_abandoned {};

// The report's file: every line written exactly as built without its
// trailing blanks; a line that cannot be written ends the run.
class report_file {
public:
    report_file(int unit, std::string& errmes) : unit_(unit), errmes_(errmes) {}

    // Trailing blanks are cut here, so a line of blanks comes out empty. blank() goes round this
    // to keep its one blank.
    void line(std::string_view text) { write(base::trim_right(text)); }
    // A line holding a single blank.
    void blank() { write(" "); }
    int unit() const { return unit_; }

private:
    // A failed write ends the run; where an error context passes the error
    // over, the report is abandoned all the same (report_abandoned), so that
    // no truncated file is kept.
    void write(std::string_view text) {
        // The status is tested for each line, so the first failure stops the report instead of
        // leaving a gap in it.
        const int status = files::write_line(unit_, text);
        if (status != files::io_ok) {
            stop(errmes_, "E-Error writing Condensation Information file", base::write_err_id, status, unit_);
            // Reached only when stop returns. The throw leaves the nested section and matching
            // code at once, without a status test after each line call.
            throw report_abandoned{};
        }
    }

    // The unit is borrowed: this class neither opens nor closes it, which is left to kycnsi.
    int unit_;
    std::string& errmes_;
};

// A count line on the terminal and LOG file, then in the file (the text
// after its leading line ends, which become empty lines in the file).
void count_line(report_file& f, int empty_lines_before, const std::string& text, bool blank_after) {
    std::string message;
    for (int k = 0; k < empty_lines_before; ++k) message += "\\\\n";
    message += text;
    if (blank_after) message += "\\\\n";
    base::zv_to_out_1("t", 0, base::str(message));
    for (int k = 0; k < empty_lines_before; ++k) f.line("");
    f.line(text);
    if (blank_after) f.blank();
}

// Indices 0..n-1 in decreasing order of the keys (zvqsort, descending).
std::vector<std::int32_t> decreasing_order(std::vector<float> keys) {
    std::vector<std::int32_t> order(keys.size(), 0);
    // The sorted entries are used as numbers counted from 1: callers subtract one to index a
    // table, or pass the entry on unchanged as a variable number. The float keys settle only the
    // order; printed sizes come from integers.
    if (!keys.empty()) base::zvqsort(static_cast<int>(keys.size()), true, keys, order);
    return order;
}

// Status 'c' has no text here because write_report lists condensed equations in a separate pass.
// Another unknown letter also gives nullptr, which the caller must test before joining it to a
// string.
const char* equation_status_text(char s) {
    switch (s) {
        case 'e': return "ELIMINATED from system";
        case 'b': return "Used for BACKSOLVING";
        default: return nullptr;
    }
}

// Both 's' and 'B' read as substituted out, while lower-case 'b' is backsolved, so the letter must
// not be case-folded first. As with equations, nullptr marks a status the caller has to reject.
const char* variable_status_text(char s) {
    switch (s) {
        case 's':
        case 'B': return "SUBSTITUTED out";
        case 'b': return "BACKSOLVED for";
        case 'o': return "OMITTED";
        default: return nullptr;
    }
}

// Takes the variable's number counted from 1, so a caller holding a zero-based index adds one.
std::int32_t variable_size(std::int32_t v, std::string& errmes) {
    std::int32_t n = 0;
    model_tables::kycvsiz("vc", v, n, errmes);
    return n;
}

// ---------------------------------------------------------------------------
// Matching the condensed equations to the condensed variables
// ---------------------------------------------------------------------------

// g++ 12 sees overflows in joining the literals of the tables' lines to
// their columns.
BRANTEL_GCC_IGNORE_STRING_COPY
struct matching {
    report_file& f;
    std::int32_t numvc, numeq;
    std::span<const std::string> vcnam, eqnam;
    std::span<const std::int32_t> neq;
    std::span<const char> vcstat, eqstat;
    std::string& errmes;

    // In equmatch and varmatch, -1 means kept out of the matching, 0 means available but
    // unmatched, and a positive value is the partner's number counted from 1. After a loose match
    // several equations can name one variable, and varmatch then holds the last of them.
    std::vector<std::int32_t> equmatch, varmatch, varsize;
    std::vector<std::string> enamu, levname;
    std::vector<std::int32_t> byname_length;  // variables, longest name first
    std::size_t w = 15;   // name width
    int n = 5;            // number width
    int ndiff = 0;        // size differences so far

    std::string padw(std::string_view text, std::size_t width) const { return base::pad_to(text, width); }
    // The blanks before "Size" right-aligned in the number width (at least 4).
    std::string size_pad() const { return std::string(static_cast<std::size_t>(n > 4 ? n - 4 : 0), ' '); }
    std::string vname(std::size_t j) const { return std::string(base::trim_right(vcnam[j])); }
    std::string ename(std::size_t i) const { return std::string(base::trim_right(eqnam[i])); }

    std::string pair_head() const {
        return " " + padw("Linear Variable", w) + size_pad() + "Size" + "  " +
               padw("Equation", w) + size_pad() + "Size";
    }
    std::string rule() const {
        return " " + padw(std::string(15, '-'), w) + size_pad() + "----" + "  " +
               padw(std::string(8, '-'), w) + size_pad() + "----";
    }
    // Builds one row and, when size_test is set, also counts a mismatch in ndiff. Calling it twice
    // for the same pair with the test on would therefore count the difference twice and could deny
    // the closure.
    std::string pair_row(std::string_view left, std::int64_t lsize, std::string_view eq, std::int64_t esize,
                         bool size_test) {
        std::string row = " " + padw(left, w) + right(lsize, n) + "  " + padw(eq, w) + right(esize, n);
        // Trimmed before the mark is added, so that the mark follows the last digit by one blank.
        row = std::string(base::trim_right(row));
        if (size_test && lsize != esize) {
            row += " DIFFERENT!";
            ++ndiff;
        }
        return row;
    }

    // Must run before widths, which reads varsize, and before the matching passes, which read
    // everything set here. Entries start at -1 and only those with status 'c' are opened to
    // matching by a 0.
    void prepare() {
        const std::size_t ne = count_of(numeq);
        const std::size_t nv = count_of(numvc);
        equmatch.assign(ne, -1);
        enamu.assign(ne, std::string());
        for (std::size_t i = 0; i < ne; ++i) {
            if (eqstat[i] == 'c') equmatch[i] = 0;
            // Upper-casing comes before trunceq, which looks for a capital "E_". An equation named
            // e_x1 becomes X1 and can then equal the folded name of variable x1.
            enamu[i] = trunceq(base::pad_to(base::fold_upper(eqnam[i]), llmatch));
        }
        varsize.assign(nv, 0);
        varmatch.assign(nv, -1);
        for (std::size_t j = 0; j < nv; ++j) {
            varsize[j] = variable_size(static_cast<std::int32_t>(j + 1), errmes);
            if (vcstat[j] == 'c') varmatch[j] = 0;
            // This has to follow the status test: the variable may well be condensed, and the -1
            // takes it out again.
            if (base::equal_ignore_case_and_trailing_blanks(vcnam[j], "$del_Comp")) varmatch[j] = -1;
        }
        // Sorted by name length for the loose pass, where a longer name must get its chance at an
        // equation before a shorter one.
        std::vector<float> lengths(nv);
        for (std::size_t j = 0; j < nv; ++j) lengths[j] = static_cast<float>(base::len_trim(vcnam[j]));
        byname_length = decreasing_order(lengths);

        // Levels names: the coefficient that holds the variable's levels values.
        const auto& cs = model_tables::cs;
        // A "?" stands for no levels name found; key turns it into an empty string, which the
        // passes skip. The first coefficient whose csdif entry is this variable's number wins.
        levname.assign(nv, "?");
        for (std::size_t j = 0; j < nv; ++j) {
            if (varmatch[j] != 0) continue;
            for (int k = 1; k <= cs.numcs && k <= cs.csdif.size(); ++k) {
                if (cs.csdif(k) == static_cast<std::int32_t>(j + 1)) {
                    levname[j] = std::string(base::trim_right(cs.csnam(k)));
                    break;
                }
            }
        }

        // What the complementarities generated stays out of the matching.
        auto& cp = memory::jwcomp;
        for (int c = 1; c <= cp.numcp; ++c) {
            const std::string& chars = cp.cpchar(c);
            // cpnmst and cpnmen are positions counted from 1, hence the minus one for substr and
            // the plus one for the length. The length test keeps substr from throwing on a text
            // that ends before the name starts.
            const std::string cpname = chars.size() >= memory::cpnmst
                                           ? std::string(base::trim_right(base::pad_to(
                                                 chars.substr(memory::cpnmst - 1), memory::cpnmen - memory::cpnmst + 1)))
                                           : std::string();
            for (const int row : {memory::cpelvn, memory::cpdmvn, memory::cpldvn, memory::cpudvn}) {
                const std::int32_t v = cp.cpint_at(row, c);
                // Numbers outside 1 to numvc are passed over, so a zero entry cannot index before
                // the start of varmatch.
                if (v > 0 && v <= numvc) varmatch[static_cast<std::size_t>(v - 1)] = -1;
            }
            for (std::size_t i = 0; i < ne; ++i) {
                for (const char* suffix : {"@L", "@U", "@E"}) {
                    // For a complementarity named COMP1 this takes out E_COMP1@L, E_COMP1@U and
                    // E_COMP1@E, whatever their case.
                    if (base::equal_ignore_case_and_trailing_blanks(eqnam[i], "E_" + cpname + suffix)) {
                        equmatch[i] = -1;
                    }
                }
            }
        }
    }

    // The key of variable j in a stage: its upper-case name, or its levels
    // name (empty when it has none).
    std::string key(std::size_t j, int stage) const {
        // Stage 1 gives the variable's own name and stage 2 its levels name, both in upper case
        // and without trailing blanks to suit the comparison with enamu.
        if (stage == 1) return base::fold_upper(base::trim_right(vcnam[j]));
        if (levname[j] == "?") return std::string();
        return base::fold_upper(levname[j]);
    }

    // Pairs one equation with one variable on exact names. Stage 1 runs over all variables before
    // stage 2 starts, so a levels name cannot take an equation that another variable matches by
    // its own name.
    void direct() {
        for (int stage = 1; stage <= 2; ++stage) {
            for (std::size_t j = 0; j < varmatch.size(); ++j) {
                if (varmatch[j] != 0) continue;
                const std::string k = key(j, stage);
                // Without this skip an empty key would equal an equation whose name is blank.
                if (k.empty()) continue;
                for (std::size_t i = 0; i < equmatch.size(); ++i) {
                    if (equmatch[i] != 0 || base::trim_right(enamu[i]) != k) continue;
                    // Both sides are marked at once, which keeps the equation from being taken
                    // again and the variable from returning in stage 2. Indices are stored plus
                    // one, since 0 means unmatched.
                    equmatch[i] = static_cast<std::int32_t>(j + 1);
                    varmatch[j] = static_cast<std::int32_t>(i + 1);
                    f.line(pair_row(vname(j), varsize[j], ename(i), neq[i], true));
                    break;
                }
            }
        }
    }

    // True when the equation name is the key plus one or two extra characters. For key X1, X1A
    // fits at the first cut and X1_A at the second; X1 itself does not fit, as exact names belong
    // to the direct pass.
    static bool loosely_equal(std::string_view e, const std::string& k) {
        for (std::size_t cut = 1; cut <= 2; ++cut) {
            if (e.size() <= cut) return false;  // nothing left to compare
            if (e.substr(0, e.size() - cut) == k) return true;
        }
        return false;
    }

    // Lets one variable collect several equations from those the direct pass left over, and judges
    // the size on their sum. It relies on direct having run first.
    void loose() {
        for (int stage = 1; stage <= 2; ++stage) {
            // Longest name first matters when two variables fit the same equation. X1AB is X1A
            // plus one letter and also X1 plus two; the order gives it to X1A.
            for (const std::int32_t jj : byname_length) {
                const auto j = static_cast<std::size_t>(jj - 1);
                if (varmatch[j] != 0) continue;
                const std::string k = key(j, stage);
                if (k.empty()) continue;
                int members = 0;
                std::int64_t sum = 0;
                for (std::size_t i = 0; i < equmatch.size(); ++i) {
                    if (equmatch[i] != 0 || !loosely_equal(base::trim_right(enamu[i]), k)) continue;
                    sum += neq[i];
                    equmatch[i] = static_cast<std::int32_t>(j + 1);
                    // No break follows, so the scan goes on to collect more equations for this
                    // variable. The test of varmatch stands outside this loop and does not stop
                    // it.
                    varmatch[j] = static_cast<std::int32_t>(i + 1);
                    if (members == 0) {
                        // The size test is off here because one part may rightly be smaller than
                        // the variable; the sum is tested after the scan.
                        f.line(pair_row(vname(j), varsize[j], ename(i), neq[i], false));
                    } else {
                        // Further equations of the same variable leave the left half blank: w + n
                        // blanks stand in for its name and size, keeping the right-hand columns in
                        // line.
                        f.line(std::string(
                            base::trim_right(" " + std::string(w + static_cast<std::size_t>(n), ' ') + "  " +
                                             padw(ename(i), w) + right(neq[i], n))));
                    }
                    ++members;
                }
                // For a variable of size 60, parts of 20 and 40 print a total row with 60 on both
                // sides and no mark. A lone equation of 20 prints 20 against 60, is marked and
                // raises ndiff by one. A lone equation of the right size needs no total row.
                if (members >= 2 || (members == 1 && sum != varsize[j])) {
                    f.line(pair_row("Var size:", varsize[j], "Equ total size:", sum, true));
                    f.blank();
                }
            }
        }
    }

    // The order of the passes is part of the result: direct, then loose, then the lists of what
    // both left at 0. The difference count printed after the loose pass includes those of the
    // direct pass.
    void write() {
        const std::string equals54(54, '=');
        f.blank();
        f.line(equals54);
        f.line("Matching Variables to Equations (for closure analysis)");
        f.line(equals54);
        f.blank();
        f.line("Only variables and equations in the condensed system are");
        f.line("compared -- not those substituted, backsolved or omitted.");
        if (memory::jwcomp.numcp >= 1) {
            f.line("Some variables and equations generated automatically as");
            f.line("part of complementarities are also not listed below.");
        }
        f.blank();
        f.line("======== Direct or 1-to-1 Equation to Variable Matching");
        f.blank();
        f.line(pair_head());
        f.line(rule());
        direct();
        f.blank();
        f.line(" So far, found " + std::to_string(ndiff) + " size differences.");
        f.blank();
        f.line(" ======== Loosely Matching one or more Equations to one Variable");
        f.blank();
        f.line(pair_head());
        f.line(rule());
        loose();
        f.blank();
        f.line(" Found " + std::to_string(ndiff) + " size differences.");
        f.blank();

        f.line(" ======== Unmatched Equations");
        f.blank();
        int nunmatched = 0;
        // The left half of a pair row is one blank, w for the name and n for the size. Cutting the
        // two-sided headings there reuses them for a one-sided list.
        const std::size_t cut = w + 1 + static_cast<std::size_t>(n);
        for (std::size_t i = 0; i < equmatch.size(); ++i) {
            // Entries at -1 are skipped too, so equations out of the condensed system or generated
            // by complementarities are not reported as unmatched.
            if (equmatch[i] != 0) continue;
            if (nunmatched == 0) {
                f.line((" " + padw("Equation", w) + size_pad() + "Size").substr(0, cut));
                f.line(rule().substr(0, cut));
            }
            ++nunmatched;
            f.line(" " + padw(ename(i), w) + right(neq[i], n));
        }
        f.blank();
        f.line(" Found " + std::to_string(nunmatched) + " unmatched equations.");
        f.blank();

        f.line("======== Unmatched Variables: maybe exogenous");
        f.blank();
        // The list is offered as a closure only if no available equation is left over and no size
        // differed. One failure in either count switches to the warning text, and the closing
        // lines at the end are left out as well.
        const bool closure = ndiff == 0 && nunmatched == 0;
        if (closure) {
            f.line("ALL equations were matched by name and size to variables.");
            f.line("Hence, the list below of unmatched variables may serve as");
            f.line("a valid closure of the model. It is formatted so that you");
            f.line("can paste it straight into your CMF file.");
            f.blank();
            // In the closure form the list is a command file statement: text after "!" is a
            // comment, so the sizes and descriptions below do no harm, and the " ;" after the last
            // name ends the statement.
            f.line("  Exogenous    ! Automatic closure generated at runtime");
            f.line(padw("! Variable", w) + " " + size_pad() + "Size" + "      Description");
        } else {
            if (nunmatched > 0) f.line(" " + std::to_string(nunmatched) + " equations were NOT matched to variables.");
            if (ndiff > 0) f.line(" " + std::to_string(ndiff) + " equations did NOT have matching size.");
            f.line("Hence, the list below of unmatched variables will NOT be");
            f.line("a valid closure of the model.");
        }

        // The unmatched variables in the order of the first four letters of
        // their upper-case names.
        std::vector<std::size_t> unmatched;
        std::vector<float> keys;
        for (std::size_t j = 0; j < varmatch.size(); ++j) {
            if (varmatch[j] != 0) continue;
            // Padding to four characters makes up[0] to up[3] valid for shorter names.
            const std::string up = base::pad_to(base::fold_upper(vcnam[j]), 4);
            const auto code = [&up](std::size_t k) { return static_cast<float>(static_cast<unsigned char>(up[k])); };
            unmatched.push_back(j);
            // Packs the letters into one number, with the first weighing most. For "pop" the codes
            // 80, 79, 80 and a blank (32) give 1310720 + 10112 + 80 + 0.25 = 1320912.25.
            keys.push_back(16384.0F * code(0) + 128.0F * code(1) + code(2) + code(3) / 128.0F);
        }
        std::vector<std::int32_t> order(keys.size(), 0);
        if (!keys.empty()) base::zvqsort(static_cast<int>(keys.size()), false, keys, order);
        const auto& vc = model_tables::vc;
        for (const std::int32_t k : order) {
            const std::size_t j = unmatched[static_cast<std::size_t>(k - 1)];
            // A variable beyond the end of the label table gets an empty description instead of a
            // read past the table.
            const std::string label =
                static_cast<int>(j + 1) <= vc.vclb.size() ? vc.vclb(static_cast<int>(j + 1)) : std::string();
            const std::size_t first = label.find_first_not_of(' ');
            // One less than w still holds the full name, because widths makes w at least one more
            // than the longest name.
            f.line(" " + padw(vname(j), w - 1) + "! " + right(varsize[j], n) + " " +
                   (first == std::string::npos ? std::string() : label.substr(first)));
        }
        if (closure) {
            f.line(" ;");
            f.line("Rest endogenous; ! end of automatic closure");
        }
    }

    // Sets both column widths before a row is written. Names count whether condensed or not, but
    // sizes count only for condensed entries. A largest size of 12345 gives n = 5 + 1 = 6, the
    // extra place keeping a blank before the number; small models stay at 5.
    void widths() {
        for (std::size_t i = 0; i < count_of(numeq); ++i) w = std::max(w, base::len_trim(eqnam[i]) + 1);
        for (std::size_t j = 0; j < count_of(numvc); ++j) w = std::max(w, base::len_trim(vcnam[j]) + 1);
        std::int64_t largest = 100;
        for (std::size_t i = 0; i < count_of(numeq); ++i) {
            if (eqstat[i] == 'c') largest = std::max<std::int64_t>(largest, neq[i]);
        }
        for (std::size_t j = 0; j < count_of(numvc); ++j) {
            if (vcstat[j] == 'c') largest = std::max<std::int64_t>(largest, varsize[j]);
        }
        n = std::max(5, static_cast<int>(std::to_string(largest).size()) + 1);
    }
};
BRANTEL_GCC_IGNORE_END

void write_report(report_file& f, std::int32_t numvc, std::span<const std::string> vcnam,
                  std::span<const std::int32_t> ncp, std::span<const char> vcstat, std::int32_t numeq,
                  std::span<const std::string> eqnam, std::span<const std::int32_t> neq,
                  std::span<const char> eqstat, std::string& errmes) {
    const std::size_t ne = count_of(numeq);
    const std::size_t nv = count_of(numvc);

    // Section 1: the equations, largest first.
    {
        std::vector<float> keys(ne);
        for (std::size_t i = 0; i < ne; ++i) keys[i] = static_cast<float>(neq[i]);
        const std::vector<std::int32_t> order = decreasing_order(std::move(keys));
        const std::string equals52(52, '=');
        f.line(equals52);
        f.line("Final status of Equations (in decreasing size order)");
        f.line(equals52);
        f.line("      Equation name   |   Size     | Status of equation");
        f.line("----------------------|------------|--------------------");
        // Adds up sizes, not rows: two condensed equation blocks of 10 and 25 give 35. The second
        // pass, for the other statuses, adds nothing and shows its sizes in brackets.
        std::int64_t total = 0;
        for (const std::int32_t k : order) {
            const auto i = static_cast<std::size_t>(k - 1);
            if (eqstat[i] != 'c') continue;
            f.line(" " + base::pad_to(eqnam[i], lleq) + " | " + right(neq[i], 10) + " |In condensed system");
            total += neq[i];
        }
        for (const std::int32_t k : order) {
            const auto i = static_cast<std::size_t>(k - 1);
            if (eqstat[i] == 'c') continue;
            const char* text = equation_status_text(eqstat[i]);
            if (text == nullptr) {
                stop(errmes, std::string("E-Invalid equation status value: ") + eqstat[i], base::prog_err_id);
                return;
            }
            f.line(" " + base::pad_to(eqnam[i], lleq) + " |[" + right(neq[i], 10) + "]|" + text);
        }
        count_line(f, 1, " Number of equations in condensed system is " + std::to_string(total), false);
    }

    // Section 2: the variables, largest first.
    {
        std::vector<float> keys(nv);
        // ncp serves only to order the rows. The sizes printed and added come from variable_size,
        // which takes k as it is because it counts from 1.
        for (std::size_t j = 0; j < nv; ++j) keys[j] = static_cast<float>(ncp[j]);
        const std::vector<std::int32_t> order = decreasing_order(std::move(keys));
        const std::string equals46(46, '=');
        f.line(equals46);
        f.line("Status of Variables (in decreasing size order)");
        f.line(equals46);
        f.line("    Variable     |  Size      | Status of variable");
        f.line("-----------------|------------|--------------------");
        std::int64_t total = 0;
        std::int64_t backsolved = 0;
        for (const std::int32_t k : order) {
            const auto j = static_cast<std::size_t>(k - 1);
            if (vcstat[j] != 'c') continue;
            const std::int32_t size = variable_size(k, errmes);
            f.line(" " + base::pad_to(vcnam[j], llvc) + " | " + right(size, 10) + " | In condensed system");
            total += size;
        }
        for (const std::int32_t k : order) {
            const auto j = static_cast<std::size_t>(k - 1);
            if (vcstat[j] == 'c') continue;
            const char* text = variable_status_text(vcstat[j]);
            if (text == nullptr) {
                stop(errmes, std::string("E-Invalid variable status value: ") + vcstat[j], base::prog_err_id);
                return;
            }
            const std::int32_t size = variable_size(k, errmes);
            f.line(" " + base::pad_to(vcnam[j], llvc) + " |[" + right(size, 10) + "]| " + text);
            // Only backsolved variables are added here; substituted and omitted ones are listed
            // without entering either total.
            if (vcstat[j] == 'b') backsolved += size;
        }
        count_line(f, 2, " Number of variables in condensed system is " + std::to_string(total), false);
        if (backsolved > 0) {
            count_line(f, 0, " Number of extra variables from backsolving is " + std::to_string(backsolved), true);
        }
    }

    // Section 3: the matching.
    matching m{f, numvc, numeq, vcnam, eqnam, neq, vcstat, eqstat, errmes, {}, {}, {}, {}, {}, {}};
    m.prepare();
    m.widths();
    m.write();
}

}  // namespace

// Strips a leading "E_$" or "E_" and pads the rest back to the original length. The test is for a
// capital E, so callers fold the case first.
std::string trunceq(std::string_view name) {
    const std::size_t length = base::len_trim(name);
    std::size_t drop = 0;
    // The length tests make sure something is left: E_$X1 becomes X1 and E_P becomes P, while E_$
    // alone loses only two characters and E_ stays as it is.
    if (length > 3 && name.substr(0, 3) == "E_$") {
        drop = 3;
    } else if (length >= 3 && name.substr(0, 2) == "E_") {
        drop = 2;
    }
    return base::pad_to(name.substr(drop), name.size());
}

void kycnsi(std::string_view cdifil, std::int32_t /*mmnvc*/, std::int32_t numvc, std::span<const std::string> vcnam,
            std::span<const std::int32_t> ncp, std::span<const char> vcstat, std::int32_t /*mmneq*/,
            std::int32_t numeq, std::span<const std::string> eqnam, std::span<const std::int32_t> neq,
            std::span<const char> eqstat, std::string& errmes) {
    BRANTEL_CALLINFO("KYCNSI");
    const std::size_t nv = count_of(numvc);
    const std::size_t ne = count_of(numeq);
    // Checked before a unit is taken or a file opened, so this exit has nothing to release. The
    // later loops index the spans up to nv and ne without further tests.
    if (vcnam.size() < nv || ncp.size() < nv || vcstat.size() < nv || eqnam.size() < ne || neq.size() < ne ||
        eqstat.size() < ne) {
        stop(errmes, "E-Table sizes do not match", base::prog_err_id);
        return;
    }

    int unit = 0;
    std::string desc = "CDIUN ";
    files::zvuni2("new", unit, desc, errmes);
    files::zvuni2("w150", unit, desc, errmes);
    bool ok = false;
    files::opflpn(unit, cdifil, "new", "formatted", ok, errmes);
    if (!ok) {
        // The unit is given back before stop, since control may not return from there.
        files::zvunit("end", unit, errmes);
        stop(errmes, "E-Unable to open Condensation Info file", base::user_err_id);
        return;
    }
    // A run that stops before the report is complete leaves no part of it.
    files::set_file_handle(unit, "Condensation Information file", "delete");

    report_file f(unit, errmes);
    try {
        write_report(f, numvc, vcnam, ncp, vcstat, numeq, eqnam, neq, eqstat, errmes);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("KYCNSI", "the work arrays of the Condensation Information file", -1);
    } catch (const report_abandoned&) {
        // Errors from this clean-up go to a separate string, so that errmes keeps the message of
        // the write that failed.
        std::string ignored;
        files::clseq(unit, "delete", ignored);
        files::zvunit("end", unit, ignored);
        return;
    }

    files::zviefn(0, unit, "Condensation Information file is", errmes);
    // The lines must all be on disk before the file counts as written: a
    // flush or close that fails removes the file and ends the run.
    files::unit_inquiry info;
    // The full name is fetched while the unit is still open, because the removal after a failed
    // close needs it.
    files::inquire_unit(unit, info);
    const std::string full_name = info.full_name;
    const int flushed = files::flush_unit(unit);
    if (flushed != files::io_ok) {
        stop(errmes, "E-Error writing Condensation Information file", base::write_err_id, flushed, unit);
        return;
    }
    // A message left in the buffer earlier must not count as a failed close.
    base::set_errmes(errmes, "");
    files::clseq(unit, "keep", errmes);
    // Error messages here start with "E-", so the first letter tells a failed close from other
    // text left in errmes.
    if (!errmes.empty() && errmes.front() == 'E') {
        std::error_code ec;
        // The error_code form does not throw when the file cannot be removed, so the stop below is
        // still reached.
        std::filesystem::remove(full_name, ec);
        stop(errmes, "E-Error writing Condensation Information file", base::write_err_id, std::nullopt, unit);
        return;
    }
    // The unit is released last, after the close has succeeded.
    files::zvunit("end", unit, errmes);
}

}  // namespace equations
