// kyhomot, calcratio and convoldbitstohaseteltinfo: the homogeneity check of
// the linearised equations and its report file.
#include "equations/homogeneity_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "data/components.h"
#include "equations/header_forms.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/creation_info.h"
#include "headers/labelled_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_access.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"

namespace equations {

namespace {

namespace hf = header_forms;

// The name that stops and the out-of-memory message carry for the helpers here; calcratio and
// convoldbitstohaseteltinfo give their own names in their stops.
constexpr std::string_view homo_routine = "KYHOMOT";
// Three characters, two backslashes and the letter n, not a newline character; the texts handed to
// say hold it where a line is to end.
constexpr std::string_view homo_nl = "\\\\n";
// Width of the element labels in the report. It is also the longest name that
// homogeneity_equation_label leaves whole: a shortened one has 6 + 2 + 4 = 12 characters with a
// two-character marker.
constexpr std::size_t homo_llelement = 12;
// Name width in the type headers; with a blank and the type letter a line comes to 15 + 1 + 1 = 17
// characters, the length given to pack and putcv, so the two must change together.
constexpr std::size_t homo_llvc = 15;
constexpr std::size_t homo_lleq = 20;
// Length of the per-dimension arrays handed to zvreinf and to convoldbitstohaseteltinfo, whatever
// number of sets an equation has.
constexpr int homo_slots = headers::max_set_args;
constexpr std::string_view homo_unspecified_warning = "W-Some variables have Value/Price/Quant type not specified";
const std::string homo_ampersands(48, '&');

using base::say;

[[noreturn]] void homo_stop(std::string_view text, int kind, std::string& errmes) {
    hf::stop(homo_routine, text, kind, errmes);
}

std::string homo_real(float value) { return base::s2c(base::str_from_re(value)); }

// g++ 12 sees an overflow in joining the literal to the name.
BRANTEL_GCC_IGNORE_STRING_COPY
std::string homo_quoted(std::string_view name) { return "\"" + std::string(base::trim_right(name)) + "\""; }
BRANTEL_GCC_IGNORE_END

// The caller's errmes takes the warning, whole.
void homo_set_warning(std::string& errmes) { base::set_errmes(errmes, homo_unspecified_warning); }

// The warnings for variables without a Value/Price/Quantity type: a heading
// at the first, then one line each.
void homo_unspecified_types(std::string& errmes) {
    // This pass looks at the whole variable list, condensed or not, while the row sums use the
    // condensed ones. A variable listed here therefore marks rows as not done only if it is
    // condensed and has entries in the matrix.
    const auto& vc = model_tables::vc;
    bool first = true;
    for (int i = 1; i <= vc.numvc; ++i) {
        if (vc.vcvpqtype(i) != 'u') continue;
        if (first) {
            BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
            say(std::string(homo_nl) + " %%WARNING. Some variables have Value/Price/Quant " + std::string(homo_nl) +
                "   type not specified. List follows.");
            BRANTEL_GCC_IGNORE_END
            base::zvwrn("in", 1);
            // Set once, at the first such variable; the lines that follow go to the output and
            // leave errmes alone.
            homo_set_warning(errmes);
            first = false;
        }
        say(" %%WARNING. VPQType of variable " + homo_quoted(vc.vcnam(i)) + " has not been specified.");
    }
}

// Whether a variable of this type letter moves in the test.
bool homo_moves(char test, char letter, std::string& errmes) {
    // Nominal test: values and prices move, quantities stay. Real test: values and quantities
    // move, prices stay. So 'q' gives false under 'n' and true under 'r'. The letters 'n' and 'u'
    // give false under both, and the caller has to tell 'u' apart itself.
    if (test == 'n') return letter == 'v' || letter == 'p';
    if (test == 'r') return letter == 'v' || letter == 'q';
    homo_stop("E-Unexpected HomoTypeToCheck:" + std::string(1, test), base::prog_err_id, errmes);
}

// The working arrays of the check.
struct homo_sums {
    // Signed sum of a row's terms, indexed by LHS row less 1. It is kept in double because in a
    // homogeneous equation large terms cancel and what is left is the error being measured.
    std::vector<double> eqrowsum;
    // Sum of the sizes of the same terms, the scale against which the row sum is judged. Terms 3
    // and -3 leave a row sum of 0 and 6 here.
    std::vector<float> eqrowsumabsterms;
    // 1 when some term of the row could not be worked out, for want of a type or of levels values;
    // the sums then cover just the other terms.
    std::vector<char> eqrownotdone;
    // Indexed by equation number less 1 over the whole model, not by position among the condensed
    // equations.
    std::vector<char> eqblocknotdone;
};

// Row sums over the columns of the condensed variables.
void homo_row_sums(char test, std::int32_t eqnz, std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
                   std::span<const std::int32_t> colptr, std::int32_t totrow, std::int32_t totcol, homo_sums& w,
                   std::string& errmes) {
    // The matrix is held by columns, with 1-based row numbers and column pointers. Its columns
    // follow the condensed variables in model order, one column per component, so eqmatrixcol must
    // advance in step with the walk over the variables.
    const auto& vc = model_tables::vc;
    const auto& cs = model_tables::cs;
    const auto& jw = memory::jwinc1;
    std::int32_t eqmatrixcol = 0;
    int kcvc = 0;
    for (int i = 1; i <= vc.numvc; ++i) {
        if (vc.vcstat(i) != 'c') continue;
        // kcvc is the variable's place among the condensed ones, which indexes cvcncp and cvctp,
        // while i indexes the vc tables. The bound is tested before either array is read.
        ++kcvc;
        if (kcvc > jw.numcvc) homo_stop("E-KCVC/NUMCVC problem", base::prog_err_id, errmes);
        const std::int32_t ncomp = jw.cvcncp(kcvc);
        const char change = jw.cvctp(kcvc);
        const char letter = vc.vcvpqtype(i);
        if (letter != 'n' && letter != 'p' && letter != 'q' && letter != 'u' && letter != 'v') {
            homo_stop("E-Unexpexted VPQType: " + std::string(1, letter) + " for " +
                          base::pad_to(vc.vcnam(i), homo_llvc),
                      base::prog_err_id, errmes);
        }
        const bool moves = homo_moves(test, letter, errmes);
        // A variable that stays still adds nothing, but its columns must be stepped over, or the
        // later variables would read the wrong columns. An unspecified one goes on, because the
        // rows it touches have to be flagged.
        if (!moves && letter != 'u') {
            eqmatrixcol += ncomp;
            continue;
        }
        bool warned = false;
        for (std::int32_t k = 1; k <= ncomp; ++k) {
            ++eqmatrixcol;
            // Keeps colptr from being read past its end, yet goes on counting, so that the message
            // after the loop can show the full number of columns expected.
            if (eqmatrixcol > totcol) continue;  // reported after the loop
            // Pointers are positions from 1, and the last column ends at eqnz, so colptr needs no
            // closing entry. With eqnz = 7 and pointers 1, 4, 6 the columns hold entries 1 to 3, 4
            // to 5 and 6 to 7.
            const std::int32_t first = colptr[static_cast<std::size_t>(eqmatrixcol - 1)];
            const std::int32_t last =
                eqmatrixcol >= totcol ? eqnz : colptr[static_cast<std::size_t>(eqmatrixcol)] - 1;
            // An empty column passes: its last is first - 1, as in first = 8 and last = 7 with
            // eqnz = 7, and the entry loop does not run.
            if (first < 1 || last > eqnz) homo_stop("E-Column pointer out of range", base::prog_err_id, errmes);
            for (std::int32_t e = first; e <= last; ++e) {
                const std::int32_t r = eqrow[static_cast<std::size_t>(e - 1)];
                if (r < 1 || r > totrow) homo_stop("E-Row number out of range", base::prog_err_id, errmes);
                const auto row = static_cast<std::size_t>(r - 1);
                const float entry = eqcoef[static_cast<std::size_t>(e - 1)];
                float term = 0.0F;
                // The term stays 0, so the sums below are unchanged and the row is just marked as
                // incomplete.
                if (letter == 'u') {
                    w.eqrownotdone[row] = 1;
                } else if (change == 'p') {
                    // For a change of type 'p' the coefficient itself is the term, that is, its
                    // effect for a change of 1.
                    term = entry;
                } else if (change == 'c') {
                    // For a change of type 'c' the term is the coefficient times one per cent of
                    // the level, which puts it on the same footing as a 'p' term. A level of 250
                    // and a coefficient of 2 give 2.5 * 2 = 5.
                    const std::int32_t lev = vc.vclev(i);
                    // vclev is the number of the levels coefficient in the cs tables; a value
                    // outside 1 to numcs means that the variable has no levels values.
                    if (lev >= 1 && lev <= cs.numcs) {
                        float rvalue = 0.0F;
                        std::int32_t ivalue = 0;
                        data::kycuv1v("cs", lev, k, rvalue, ivalue, errmes);
                        // kycuv1v has one output for reals and one for integers; the coefficient's
                        // type letter decides which of them is used.
                        const float levels = cs.cstp(lev) == 'i' ? static_cast<float>(ivalue) : rvalue;
                        term = (levels / 100.0F) * entry;
                    } else {
                        // The line is said at most once per variable, from the column of its first
                        // component, whereas the flag below is set for whichever row an entry
                        // touches.
                        if (k == 1 && !warned) {
                            say(" %%WARNING. No levels values for variable " + homo_quoted(vc.vcnam(i)));
                            warned = true;
                        }
                        w.eqrownotdone[row] = 1;
                    }
                } else {
                    homo_stop("E-Unexpected VCTP: " + std::string(1, change), base::prog_err_id, errmes);
                }
                // Both sums take the same term, so a row whose terms are all 0 keeps an absolute
                // sum of 0, and calcratio relies on the row sum then being 0 too.
                w.eqrowsum[row] += static_cast<double>(term);
                w.eqrowsumabsterms[row] = static_cast<float>(static_cast<double>(w.eqrowsumabsterms[row]) +
                                                             std::fabs(static_cast<double>(term)));
            }
        }
    }
    // A difference means that the component counts and the matrix do not describe the same system,
    // so terms may have been credited to the wrong variables; the run ends before a report is
    // opened.
    if (eqmatrixcol != totcol) {
        say("EqMatrixCol=" + std::to_string(eqmatrixcol) + ", TOTCOL=" + std::to_string(totcol));
        homo_stop("E-Expect EqMatrixCol=TOTCOL", base::prog_err_id, errmes);
    }
}

// The report's name: the Solution file's stem in a simulation, else the
// Command file's, and the test's ending.
std::string homo_report_name(char test, std::string& errmes) {
    std::string stem;
    // Each branch finds the suffix of its own file and hands it to zvomsf, so that the ending is
    // joined to the stem. A stem of sim1 gives sim1-rhomo-check.har for the real test and
    // sim1-nhomo-check.har for the nominal one.
    if (memory::jwinc1.pgdsim) {
        stem = std::string(base::trim_right(base::kybas1.slnfil));
        std::string suffix;
        int lsuf = 0;
        files::zvsuf("sln", suffix, lsuf, errmes);
        files::zvomsf(stem, suffix, errmes);
    } else {
        stem = std::string(base::trim_right(base::zvbas1_variables.cmdfil));
        std::string suffix;
        int lsuf = 0;
        files::zvflsf(stem, suffix, lsuf, errmes);
        // The Command file's suffix is taken from its name and may be blank, in which case the
        // name is used as it stands.
        if (!base::trim_right(suffix).empty()) files::zvomsf(stem, base::trim_right(suffix), errmes);
    }
    return std::string(base::trim_right(stem)) + (test == 'r' ? "-rhomo-check.har" : "-nhomo-check.har");
}

// "VPQT" for all variables, "CVPQ" for the condensed ones.
void homo_type_headers(int unit, std::string& errmes) {
    const auto& vc = model_tables::vc;
    std::vector<std::string> all, condensed;
    for (int i = 1; i <= vc.numvc; ++i) {
        std::string s = base::pad_to(vc.vcnam(i), homo_llvc) + " " + std::string(1, vc.vcvpqtype(i));
        // The line is copied here because the next statement moves it into the full list.
        if (vc.vcstat(i) == 'c') condensed.push_back(s);
        all.push_back(std::move(s));
    }
    // The condensed variables are counted afresh from vcstat and must agree with numcvc, as in the
    // row sums.
    if (static_cast<std::int32_t>(condensed.size()) != memory::jwinc1.numcvc) {
        homo_stop("E-KCVC/NUMCVC problem", base::prog_err_id, errmes);
    }
    const auto nall = static_cast<std::int32_t>(all.size());
    const auto ncond = static_cast<std::int32_t>(condensed.size());
    // strings_of takes its buffer by non-const reference, so the packed characters need a named
    // string, which also lives until putcv has returned.
    std::string allchars = hf::pack(all, nall, 17);
    // The array is declared with room for at least one string, as pack supplies, while the count
    // written stays nall, which may be 0.
    headers::putcv(unit, "VPQT", hf::strings_of(allchars, 17), std::max(nall, 1), 1, nall, 17,
                   hf::long_name("VPQN (all var). v=Value, p=Price, q=Quantity, n=None, u=Unspecified"), errmes);
    std::string condchars = hf::pack(condensed, ncond, 17);
    headers::putcv(unit, "CVPQ", hf::strings_of(condchars, 17), std::max(ncond, 1), 1, ncond, 17,
                   hf::long_name("VPQN (condensed var). v=Value,p=Price,q=Quantity,n=None,u=Unspecified"), errmes);
}

// The largest error of a row: the ratio's size for a row of
// absolute sum at least 1, else the smaller of it and the row sum's size.
float homo_row_error(double rowsum, float abssum, float ratio) {
    // With terms that add up to less than 1, a ratio can look large although the imbalance is
    // tiny, hence the smaller figure below. Row sum 0.001 over 0.002 has ratio 0.5 but error
    // 0.001; row sum 4 over 200 has error 0.02.
    if (abssum >= 1.0F) return std::fabs(ratio);
    const double r = static_cast<double>(std::fabs(ratio));
    // Tested apart because std::min returns its first argument when the comparison fails, so a
    // ratio that is not a number would come through as the error.
    if (std::isnan(r)) return static_cast<float>(std::fabs(rowsum));
    return static_cast<float>(std::min(r, std::fabs(rowsum)));
}

}  // namespace

// Shortens an equation name to fit an element label or a coefficient name: the first six
// characters, the marker, the last four. MarketClearing1 with ".." becomes Market..ing1. Trailing
// blanks do not count towards the length. Long names that agree in those ten characters get the
// same label.
std::string homogeneity_equation_label(std::string_view eqname, std::string_view marker) {
    const std::string_view name = base::trim_right(eqname);
    if (name.size() <= homo_llelement) return std::string(name);
    return std::string(name.substr(0, 6)) + std::string(marker) + std::string(name.substr(name.size() - 4));
}

// The row sum relative to the sum of absolute terms, with its sign kept; callers that want a size
// take fabs themselves. A value near 0 means that the terms cancel, and a size of 1 that they all
// have one sign.
float calcratio(double rowsum, float rowsumabsterms, std::string& errmes) {
    // A row without terms has ratio 0 and is not divided. A row sum other than 0 here would mean
    // that the two sums were not built from the same terms, so the run stops.
    if (rowsumabsterms == 0.0F) {
        if (rowsum != 0.0) hf::stop("CalcRatio", "E-Expect RowSum=zero here", base::prog_err_id, errmes);
        return 0.0F;
    }
    const auto ratio = static_cast<float>(rowsum / static_cast<double>(rowsumabsterms));
    // For a row this small a positive ratio is held down to the size of its terms: 4.0E-7 over
    // 5.0E-7 is 0.8, but 5.0E-7 is returned.
    if (rowsumabsterms <= 1.0E-6F) return std::min(rowsumabsterms, ratio);
    return ratio;
}

// Gathers separate set and element arrays into the one info record that the header writer takes.
// The record is initialised first, then the sizes are tested, and only then are the arrays read.
// The element list is copied into info.stel when convertstel is true; otherwise just its stated
// length and count are recorded.
void convoldbitstohaseteltinfo(bool coeffdimknown, std::int32_t dim, std::string_view csname,
                               std::int32_t numslots, bool setinfoknown, std::span<const std::string> setnames,
                               std::span<const std::string> elementstatus, std::span<const std::int32_t> elementnumbers,
                               std::span<const std::int32_t> elementaddresses, bool convertstel,
                               std::int32_t lenstrings, std::int64_t numstrings, std::span<const std::string> elements,
                               headers::tphasetandeltinfo& info, std::string& errmes) {
    BRANTEL_CALLINFO("CONVOLDBITSTOHASETELTINFO");
    headers::inithasetandeltinfo(info, errmes);
    // The caller's slot count is held to 0 to homo_slots, so the loop below cannot go past that
    // many entries; the four arrays must each be at least this long.
    const auto slots = static_cast<std::size_t>(std::clamp(numslots, 0, homo_slots));
    if (dim < 0 || dim > static_cast<std::int32_t>(slots) || setnames.size() < slots ||
        elementstatus.size() < slots || elementnumbers.size() < slots || elementaddresses.size() < slots) {
        hf::stop("CONVOLDBITSTOHASETELTINFO", "E-Set and element arrays shorter than the dimension",
                 base::prog_err_id, errmes);
    }
    info.coeffdimknown = coeffdimknown;
    info.coeffdim = dim;
    info.csname = base::pad_to(csname, 40);
    info.setinfoknown = setinfoknown;
    for (std::size_t k = 0; k < slots; ++k) {
        info.setnames[k] = base::pad_to(setnames[k], 40);
        // An empty status string becomes a blank, since its first character is about to be taken.
        info.argstatus[k] = elementstatus[k].empty() ? ' ' : elementstatus[k][0];
        info.argelno[k] = elementnumbers[k];
        info.argelad[k] = elementaddresses[k];
        info.argeltnames[k] = std::string(40, ' ');
    }
    std::string text(128, ' ');
    // Called after the names, statuses and element numbers are filled in, because it gets them
    // through info.
    headers::workoutcoeffplusargsasstring(info, text, errmes);
    info.coeffplusargsasstring = text;
    info.lenstringsinstel = lenstrings;
    info.numstringsinstel = numstrings;
    if (convertstel) {
        // The negative values are ruled out before numstrings is cast to an unsigned type for the
        // comparison.
        if (numstrings < 0 || lenstrings < 0 || static_cast<std::size_t>(numstrings) > elements.size()) {
            hf::stop("CONVOLDBITSTOHASETELTINFO", "E-Element list shorter than its stated size", base::prog_err_id,
                     errmes);
        }
        const auto len = static_cast<std::size_t>(lenstrings);
        info.stel.clear();
        info.stel.reserve(static_cast<std::size_t>(numstrings) * len);
        for (std::int64_t i = 0; i < numstrings; ++i) {
            // The elements are laid end to end at a fixed width, so the one at place i, counted
            // from 0, starts at character i * len; with len = 12 the third starts at 24.
            info.stel += base::pad_to(elements[static_cast<std::size_t>(i)], len);
        }
        info.totalsizestel = static_cast<std::int64_t>(info.stel.size());
    }
}

namespace {

// The condensed equations in model order and the first LHS row of each
// (firstrow is indexed by equation number).
struct homo_equations {
    // Equation numbers; the place in this list, from 1, is also the equation's row in the summary
    // and the number of its own header.
    std::vector<int> condensed;
    // One entry more than there are equations, as entry 0 is not used; equations that are not
    // condensed keep 0. With condensed equations 1 and 3 of 3 and 2 rows, and equation 2 not
    // condensed, the entries are 0, 1, 0, 4.
    std::vector<std::int32_t> firstrow;
};

// The arrays must hold what the walk touches.
void homo_check_arrays(std::int32_t eqnz, std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
                       std::span<const std::int32_t> colptr, std::int32_t totrow, std::int32_t totcol,
                       std::string& errmes) {
    // Clamped so that a negative eqnz does not turn into a huge unsigned size; the negative value
    // itself is refused just below.
    const auto nz = static_cast<std::size_t>(std::max(eqnz, 0));
    if (eqnz < 0 || totrow < 0 || totcol < 0 || eqcoef.size() < nz || eqrow.size() < nz ||
        colptr.size() < static_cast<std::size_t>(totcol)) {
        homo_stop("E-LHS arrays shorter than the system", base::prog_err_id, errmes);
    }
}

// The row sums and flags, all zero.
void homo_allocate(std::int32_t totrow, homo_sums& w) {
    try {
        w.eqrowsum.assign(static_cast<std::size_t>(totrow), 0.0);
        w.eqrowsumabsterms.assign(static_cast<std::size_t>(totrow), 0.0F);
        w.eqrownotdone.assign(static_cast<std::size_t>(totrow), 0);
        // Sized by the model's equations, since blocks are looked up by equation number.
        w.eqblocknotdone.assign(static_cast<std::size_t>(std::max(model_tables::eq.numeq, 0)), 0);
    } catch (const std::bad_alloc&) {
        const std::int64_t rows = std::max(totrow, 0);
        base::memory_ran_out(homo_routine, "the row sums of the homogeneity check",
                             base::bytes_sum({base::bytes_of<double>(rows), base::bytes_of<float>(rows),
                                              base::bytes_of<std::int32_t>(rows),
                                              base::bytes_of<std::int32_t>(std::max(model_tables::eq.numeq, 0))}));
    }
}

// The condensed equations, whose rows must make up the LHS's.
homo_equations homo_condensed_equations(std::int32_t totrow, std::string& errmes) {
    const auto& eq = model_tables::eq;
    homo_equations h;
    h.firstrow.assign(static_cast<std::size_t>(std::max(eq.numeq, 0)) + 1, 0);
    std::int32_t rows = 0;
    for (int e = 1; e <= eq.numeq; ++e) {
        if (eq.eqstat(e) != 'c') continue;
        h.condensed.push_back(e);
        // The row count before this equation is added, plus 1, gives its first row, so the order
        // of these two statements matters.
        h.firstrow[static_cast<std::size_t>(e)] = rows + 1;
        rows += eq.neq(e);
    }
    // Later loops index the row arrays from firstrow and neq without a bound check of their own;
    // this equality keeps them inside totrow.
    if (rows != totrow) homo_stop("E-Rows of the condensed equations differ from TOTROW", base::prog_err_id, errmes);
    return h;
}

// The summary's labels: one per condensed equation, then the five columns.
std::vector<std::string> homo_summary_labels(const homo_equations& h) {
    std::vector<std::string> labels;
    // The equation labels must come first and the column names after them: the summary header
    // addresses its two element lists as starting at 1 and at the number of condensed equations
    // plus 1.
    for (const int e : h.condensed) {
        labels.push_back(base::pad_to(homogeneity_equation_label(model_tables::eq.eqnam(e), ".."), homo_llelement));
    }
    // The names stand in the order in which homo_write_summary fills its five columns.
    for (const char* name : {"AllTerm1Not0", "MaxError", "RelEqSum", "RelEqRat", "RelEqSumABS"}) {
        labels.push_back(base::pad_to(name, homo_llelement));
    }
    return labels;
}

// Opens the new report file and writes its creation record.
int homo_open_report(const std::string& fname, std::string_view prognv, std::string& errmes) {
    int unit = 0;
    std::string desc = "HomoRep";
    // The unit number comes from here and is given back by zvunit at the end of kyhomot.
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, fname, "new", "header", openok, errmes);
    // A report that cannot be opened is classed as a user error, unlike the internal
    // inconsistencies elsewhere, which are program errors.
    if (!openok) homo_stop("E-Could not open output HA file", base::user_err_id, errmes);
    headers::wrcref(unit, prognv, "header", errmes);
    return unit;
}

// An equation block is not done when it is not condensed or when a row of it
// was not tested; the condensed ones are reported.
void homo_blocks_not_done(const homo_equations& h, homo_sums& w) {
    const auto& eq = model_tables::eq;
    // Turns row flags into block flags, so it has to run after the row sums and before the summary
    // and the equation headers, which both read them.
    for (int e = 1; e <= eq.numeq; ++e) {
        auto& notdone = w.eqblocknotdone[static_cast<std::size_t>(e - 1)];
        if (eq.eqstat(e) != 'c') {
            notdone = 1;
            continue;
        }
        const std::int32_t r0 = h.firstrow[static_cast<std::size_t>(e)];
        // One untested row is enough to mark the whole block. An equation without rows stays
        // marked as done.
        for (std::int32_t r = r0; r < r0 + eq.neq(e); ++r) {
            if (w.eqrownotdone[static_cast<std::size_t>(r - 1)]) notdone = 1;
        }
        if (notdone) {
            say("%%WARNING. Equation block " + homo_quoted(eq.eqnam(e)) + " not properly tested due to" +
                std::string(homo_nl) + "   missing levels values or unknown Value/Price/Quant type.");
        }
    }
}

// The largest figures that the closing lines report, each with its equation.
struct homo_maxima {
    // Filled by homo_write_summary; the ratio and row-sum figures come from homo_equation_maxima.
    // All of them take in just the blocks that were fully tested.
    float maxerrorokblocks = 0.0F;
    // Stays empty when no fully tested block has an error above 0, and the closing line then shows
    // an empty name.
    std::string maxerrorokname;
    float maxrowsum = 0.0F, maxratio = 0.0F;
    std::string maxrowsumname, maxrationame;
};

// The summary header: per condensed equation, whether all its terms were
// used, and its largest error with that row's sum, ratio and sum of terms.
void homo_write_summary(int unit, const homo_equations& h, const homo_sums& w, std::vector<std::string> labels,
                        homo_maxima& m, std::string& errmes) {
    const auto& eq = model_tables::eq;
    const auto numcondensedeq = static_cast<std::int32_t>(h.condensed.size());
    // Five columns stored one after another, so column c, from 0, of equation k is at c * n + k -
    // 1. Room for one row is kept even without condensed equations.
    std::vector<float> eqsummary(static_cast<std::size_t>(std::max(numcondensedeq, 1)) * 5, 0.0F);
    for (std::int32_t k = 1; k <= numcondensedeq; ++k) {
        const int e = h.condensed[static_cast<std::size_t>(k - 1)];
        float maxerror = 0.0F, releqsum = 0.0F, releqrat = 0.0F, releqsumabs = 0.0F;
        const std::int32_t r0 = h.firstrow[static_cast<std::size_t>(e)];
        for (std::int32_t r = r0; r < r0 + eq.neq(e); ++r) {
            const auto row = static_cast<std::size_t>(r - 1);
            const float abssum = w.eqrowsumabsterms[row];
            // Passes over rows without terms; written as a negation so that a sum that is not a
            // number is passed over too.
            if (!(abssum > 0.0F)) continue;
            const double rowsum = w.eqrowsum[row];
            const float ratio = calcratio(rowsum, abssum, errmes);
            const float error = homo_row_error(rowsum, abssum, ratio);
            // Strictly greater, so on a tie the earlier row stays. The sum, ratio and absolute sum
            // are replaced together and thus describe the same row as the error.
            if (error > maxerror) {
                maxerror = error;
                releqsum = static_cast<float>(rowsum);
                releqrat = std::fabs(ratio);
                releqsumabs = abssum;
            } else if (maxerror == 0.0F && releqsumabs == 0.0F) {
                releqsumabs = abssum;
            }
        }
        const bool blockdone = !w.eqblocknotdone[static_cast<std::size_t>(e - 1)];
        const auto n = static_cast<std::size_t>(numcondensedeq);
        const auto at = static_cast<std::size_t>(k - 1);
        eqsummary[at] = blockdone ? 1.0F : 0.0F;
        eqsummary[n + at] = maxerror;
        eqsummary[2 * n + at] = releqsum;
        eqsummary[3 * n + at] = releqrat;
        eqsummary[4 * n + at] = releqsumabs;
        // A block with missing terms still shows its error in the summary, but it does not compete
        // for the overall maximum.
        if (blockdone && maxerror > m.maxerrorokblocks) {
            m.maxerrorokblocks = maxerror;
            m.maxerrorokname = eq.eqnam(e);
        }
    }
    headers::dim15 dims = headers::ones15();
    dims[0] = numcondensedeq;
    dims[1] = 5;
    headers::old_setel_bits flat;
    flat.acdmkn = true;
    flat.acdim = 2;
    flat.csname = base::pad_to("EqSummary", homo_llelement);
    flat.stknow = true;
    flat.rdstnm = {base::pad_to("CondEqNames", homo_llelement), base::pad_to("SummaryInfo", homo_llelement)};
    flat.stno = {1, 2};
    flat.rdelst = {"k", "k"};
    flat.elno = {0, 0};
    // Where each dimension's names start in flat.stel. With 3 condensed equations their labels are
    // 1 to 3 and the column names 4 to 8.
    flat.rdelad = {1, numcondensedeq + 1};
    flat.stel = std::move(labels);
    headers::put7re(unit, "0000", eqsummary, dims, headers::ones15(), dims, true, flat,
                    hf::long_name("Summary across all condensed eq. First col=1 if all terms used"), true, errmes);
}

// The labels of the equation headers: the model's set elements, then the
// four names of the last dimension.
std::vector<std::string> homo_element_list(std::int32_t tpstel, std::string& errmes) {
    std::vector<std::string> elementlist;
    const auto& stel = memory::jwinc3.stel.values();
    if (stel.size() < static_cast<std::size_t>(tpstel)) {
        homo_stop("E-Element store shorter than TPSTEL", base::prog_err_id, errmes);
    }
    // The model's elements keep their order and places, so the element addresses got from zvreinf
    // stay valid in the longer list. The four added names follow at tpstel + 1 to tpstel + 4.
    for (std::int32_t i = 0; i < tpstel; ++i) {
        elementlist.push_back(base::pad_to(stel[static_cast<std::size_t>(i)], homo_llelement));
    }
    for (const char* name : {"EqSum", "EqRatio", "SumABSTerms", "AllTerm1Not0"}) {
        elementlist.push_back(base::pad_to(name, homo_llelement));
    }
    return elementlist;
}

// The largest row sum and ratio of equation e, kept in m when all of its
// terms were used (the first such equation names both to begin with).
void homo_equation_maxima(int e, std::int32_t r0, const homo_sums& w, bool blockdone, homo_maxima& m,
                          std::string& errmes) {
    const auto& eq = model_tables::eq;
    // Here the ratio is compared as it is, without the rule of homo_row_error for small rows, so
    // MaxRatio may exceed MaxErrorOkBlocks.
    float maxrowsumhere = 0.0F, maxratiohere = 0.0F;
    for (std::int32_t r = r0; r < r0 + eq.neq(e); ++r) {
        const auto row = static_cast<std::size_t>(r - 1);
        maxrowsumhere = std::max(maxrowsumhere, std::fabs(static_cast<float>(w.eqrowsum[row])));
        if (w.eqrowsumabsterms[row] > 0.0F) {
            maxratiohere =
                std::max(maxratiohere, std::fabs(calcratio(w.eqrowsum[row], w.eqrowsumabsterms[row], errmes)));
        }
    }
    if (!blockdone) return;
    // Gives both maxima a name even if every figure is 0, since the comparisons below need a
    // strictly larger value to set one.
    if (m.maxrationame.empty()) m.maxrationame = eq.eqnam(e);
    if (m.maxrowsumname.empty()) m.maxrowsumname = eq.eqnam(e);
    if (maxrowsumhere > m.maxrowsum) {
        m.maxrowsum = maxrowsumhere;
        m.maxrowsumname = eq.eqnam(e);
    }
    if (maxratiohere > m.maxratio) {
        m.maxratio = maxratiohere;
        m.maxrationame = eq.eqnam(e);
    }
}

// Header `headernumber`: equation e's row sums, ratios, sums of absolute
// terms and done flags over its sets and a last dimension of the four.
void homo_write_equation(int unit, int e, std::int32_t r0, std::int32_t headernumber, bool blockdone,
                         const homo_sums& w, std::int32_t tpstel, const std::vector<std::string>& elementlist,
                         std::string& errmes) {
    const auto& eq = model_tables::eq;
    const auto& st = model_tables::st;
    const std::int32_t neq = eq.neq(e);
    const std::int32_t nind = eq.eqnind(e);
    // The equation's own sets and the added dimension must fit the 15 dimensions of a header, so
    // 14 is the most. A skipped equation has already been counted in the maxima and has used up
    // its header number, which is then absent from the file.
    if (nind > 14) {
        say("Sorry, cannot write values for equation " + homo_quoted(eq.eqnam(e)) + " to HA file" +
            std::string(homo_nl) + "  since number of equation arguments is " + std::to_string(nind) + ".");
        return;
    }
    std::vector<std::int32_t> sizes(homo_slots), setnumbers(homo_slots), addresses(homo_slots),
        elnumbers(homo_slots);
    std::vector<std::string> setnames(homo_slots, std::string(12, ' ')), status(homo_slots, " ");
    model_tables::zvreinf(nind, eq.eqstnp(e), eq.eqstn.values(), st.ssz.values(), st.stnam.values(),
                          st.stelst.values(), st.stadd.values(), homo_slots, sizes, setnames, setnumbers, status,
                          addresses, elnumbers, errmes);
    // Counted from 0, nind is the slot just after the equation's own sets. An equation without
    // sets has the added dimension in slot 0 as its only one.
    const auto last = static_cast<std::size_t>(nind);
    sizes[last] = 4;
    setnames[last] = base::pad_to("Details", 12);
    setnumbers[last] = nind + 1;
    status[last] = "k";
    // The first of the four names appended by homo_element_list.
    addresses[last] = tpstel + 1;
    elnumbers[last] = 0;

    // Four blocks of neq values, one for each name of the last dimension, with the equation's own
    // sets varying fastest; the order must match the names in homo_element_list.
    std::vector<float> values(static_cast<std::size_t>(std::max(neq, 1)) * 4, 0.0F);
    const auto n = static_cast<std::size_t>(std::max(neq, 0));
    for (std::int32_t i = 1; i <= neq; ++i) {
        // r0 and i both count from 1, hence the 2: with r0 = 4 and i = 1 the index is 3, the
        // fourth row.
        const auto row = static_cast<std::size_t>(r0 + i - 2);
        const auto at = static_cast<std::size_t>(i - 1);
        values[at] = static_cast<float>(w.eqrowsum[row]);
        values[n + at] = calcratio(w.eqrowsum[row], w.eqrowsumabsterms[row], errmes);
        values[2 * n + at] = w.eqrowsumabsterms[row];
        // The flag is turned round on the way out: in the file 1 means that the row's terms were
        // all used.
        values[3 * n + at] = w.eqrownotdone[row] ? 0.0F : 1.0F;
    }
    // Without sets the product stays 1, the single row of a scalar equation; sets of 3 and 4
    // elements need 12 rows. Otherwise the values would not fill the dimensions declared for the
    // header.
    std::int64_t rowsfromsets = 1;
    for (std::size_t d = 0; d < last; ++d) rowsfromsets *= std::max(sizes[d], 0);
    if (rowsfromsets != neq) homo_stop("E-Rows of an equation differ from its sets", base::prog_err_id, errmes);

    headers::tphasetandeltinfo info;
    convoldbitstohaseteltinfo(true, nind + 1, homogeneity_equation_label(eq.eqnam(e), "@@"), homo_slots, true,
                              setnames, status, elnumbers, addresses, true, 12,
                              static_cast<std::int64_t>(elementlist.size()), elementlist, info, errmes);
    headers::dim15 dims = headers::ones15();
    for (std::size_t d = 0; d <= last; ++d) dims[d] = sizes[d];
    char header[5];
    // The remainder keeps the name at four digits, which with the closing null fill the five
    // characters: equation 12 gets 0012.
    std::snprintf(header, sizeof header, "%04d", static_cast<int>(headernumber % 10000));
    headers::v3_source source;
    source.writefromsingle = true;
    source.singlearr = values;
    const std::string lname = base::pad_to(eq.eqnam(e), homo_lleq) +
                              (blockdone ? " All info available here" : " Some info not available here");
    headers::putv3haenossnc(unit, header, nind + 1, dims, source, true, false, headers::ones15(), dims, true, info,
                            hf::long_name(lname), true, errmes);
}

// One header per condensed equation, numbered from 1.
void homo_write_equations(int unit, const homo_equations& h, const homo_sums& w, homo_maxima& m,
                          std::string& errmes) {
    const std::int32_t tpstel = std::max(memory::jwinc1.tpstel, 0);
    const std::vector<std::string> elementlist = homo_element_list(tpstel, errmes);
    std::int32_t headernumber = 0;
    for (const int e : h.condensed) {
        const std::int32_t r0 = h.firstrow[static_cast<std::size_t>(e)];
        const bool blockdone = !w.eqblocknotdone[static_cast<std::size_t>(e - 1)];
        homo_equation_maxima(e, r0, w, blockdone, m, errmes);
        // Counted before the write, whether or not a header results, so that the number stays the
        // equation's row in the summary.
        ++headernumber;
        homo_write_equation(unit, e, r0, headernumber, blockdone, w, tpstel, elementlist, errmes);
    }
}

}  // namespace

// Runs the check from the LHS matrix to the report. The arrays are tested and the row sums
// finished before the report is opened, so a system that does not fit together ends the run
// without a new file. After that the block flags must be set before the summary and equation
// headers use them.
void kyhomot(std::int32_t eqnz, std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
             std::span<const std::int32_t> colptr, std::int32_t totrow, std::int32_t totcol, std::string_view prognv,
             std::string& errmes) {
    BRANTEL_CALLINFO("KYHOMOT");
    const char test = base::kybas1.homotypetocheck;
    // Just the wording of the messages: any letter but 'r' reads as NOMINAL here, and homo_moves
    // ends the run on one that is neither 'n' nor 'r'.
    const std::string_view kind = test == 'r' ? "REAL" : "NOMINAL";
    say(std::string(homo_nl) + " " + homo_ampersands);
    say(" Begin checking " + std::string(kind) + " homogeneity");

    // The row sums of the LHS under the test's shock.
    homo_check_arrays(eqnz, eqcoef, eqrow, colptr, totrow, totcol, errmes);
    homo_sums w;
    homo_allocate(totrow, w);
    const homo_equations h = homo_condensed_equations(totrow, errmes);
    std::vector<std::string> summarylabels = homo_summary_labels(h);
    homo_unspecified_types(errmes);
    homo_row_sums(test, eqnz, eqcoef, eqrow, colptr, totrow, totcol, w, errmes);

    // The report file.
    const std::string fname = homo_report_name(test, errmes);
    int unit = homo_open_report(fname, prognv, errmes);
    homo_type_headers(unit, errmes);
    homo_blocks_not_done(h, w);
    homo_maxima m;
    // The labels are given away here and are not to be used afterwards; the call also fills the
    // first of the maxima.
    homo_write_summary(unit, h, w, std::move(summarylabels), m, errmes);
    homo_write_equations(unit, h, w, m, errmes);
    // The file is closed before its unit number is released.
    headers::clnwhf(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);

    say(std::string(homo_nl) + " Have written equation row sum info to Homogeneity Report file:" +
        std::string(homo_nl) + "    " + fname + ".");
    // The three lines can name different equations: the error follows the rule for small rows, the
    // ratio is relative, and the sum is the plain size of a row sum.
    say(" MaxErrorOkBlocks=" + homo_real(m.maxerrorokblocks) + " for " + homo_quoted(m.maxerrorokname));
    say(" MaxRatio=" + homo_real(m.maxratio) + " for " + homo_quoted(m.maxrationame));
    say(" MaxEqSum=" + homo_real(m.maxrowsum) + " for " + homo_quoted(m.maxrowsumname));
    say(std::string(homo_nl) + " Finished checking " + std::string(kind) + " homogeneity");
    say(" " + homo_ampersands + std::string(homo_nl));
}

}  // namespace equations
