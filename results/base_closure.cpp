/*
 * Turns the run's shocked list and shock values into a component-by-component comparison with the
 * closure of an earlier Solution file. Each closure is first reduced to one mark per component of
 * the condensed system, in the same order for both, so that the two mark arrays can be walked
 * together. The base file's shocked counts come in a wider numbering and must be moved to the
 * condensed one before its marks and shocks can be used. The results replace the shared arrays in
 * memory::jwinc1 and memory::jwinc5 only at the very end, because this run's marks and shocks are
 * read from those same arrays. Failures are carried in errmes, which is tested between the steps.
 */
#include "results/base_closure.h"

#include <algorithm>
#include <numeric>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/component_list_files.h"
#include "closure/environment_file.h"
#include "files/file_names.h"
#include "files/prompting_openers.h"
#include "headers/classic_access.h"
#include "input/command_file.h"
#include "input/component_lists.h"
#include "input/statement_queries.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "results/results_support.h"

namespace results {

namespace {

constexpr std::string_view routine = "KYSSIM";
constexpr std::string_view statement = "base analyse-closure file = * ;";

// Turns a number counted from 1 into a vector index; k must be at least 1.
std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// The marks of one closure over the condensed system: 'y' exogenous, 'n'
// endogenous, then 's' over the shocked components.
std::vector<char> closure_marks(std::span<const int> excmp, std::span<const int> exlst, std::span<const int> shcomp,
                                std::span<const int> shlst, std::string& errmes) {
    const auto& j1 = memory::jwinc1;
    const std::span<const int> ncomp = std::span<const int>(j1.cvcncp.values()).first(static_cast<std::size_t>(j1.numcvc));
    const int ncol = std::accumulate(ncomp.begin(), ncomp.end(), 0);
    // Marks lie variable after variable. With component counts 2 and 3 there are 5 marks, and
    // component 1 of the second variable is at index 2. The array has at least one place even when
    // there are no components.
    std::vector<char> marks(static_cast<std::size_t>(std::max(ncol, 1)), 'n');
    input::ssltc('y', 'n', excmp, exlst, ncomp, ncol, j1.numcvc, 1, marks, errmes);
    // This must follow the call above: a shocked component is exogenous too, and its 's' has to
    // replace the 'y'.
    input::ssltc2(true, 's', ' ', shcomp, shlst, ncomp, ncol, j1.numcvc, 1, marks, errmes);
    return marks;
}

// The base Solution file's name from the Command file (its suffix removed).
std::string base_file_name(std::string& errmes) {
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    bool found = false;
    std::string name;
    if (iscmdf) {
        int ival = 0;
        float rval = 0.0F;
        input::cmpsc("base analyse-closure file =", "c", 5, found, name, ival, rval, input::zvcm, errmes);
        if (failed(errmes)) return name;
    }
    // found also stays false when the run has no Command file, so both cases end in the same
    // error.
    if (!found) {
        base::zv_to_out_1("t", 0,
                          base::str(" %% Expect statement of the form \"" + std::string(statement) +
                                    "\"   but did not find one on the Command file."));
        stop(routine, errmes, "E-Base analyse-closure file not specified", base::user_err_id);
        return name;
    }
    bool cmrtok = false;
    std::string cmroot;
    int lcmroot = 0;
    files::kycmrt(cmrtok, cmroot, lcmroot, errmes);
    input::zvreps("cmf", cmrtok, std::string(base::trim_right(cmroot)), name, errmes);
    std::string suffix;
    int lsuf = 0;
    files::zvsuf("sln", suffix, lsuf, errmes);
    // The suffix comes off here because compare_base_closure passes name and suffix to opflps as
    // separate arguments.
    files::zvomsf(name, suffix, errmes);
    return std::string(base::trim_right(name));
}

}  // namespace

// A component that is endogenous in this run is never listed, whatever its base mark, and neither
// is one that is exogenous but not shocked in both closures. In those cases value is left
// untouched. Real shocks appear only where the component was exogenous in the base and remains so;
// 111, 222 and 333 are fixed markers for the other listed cases.
bool closure_comparison_value(char base, char current, float base_value, float this_value, float& value) {
    if (base == 's' && current == 's') {
        value = 333.0F;
    } else if (base == 's' && current == 'y') {
        // The shock was dropped, so the base value is shown: a base shock of 5 on a component now
        // exogenous without a shock gives 5.
        value = base_value;
    } else if (base == 'n' && current == 's') {
        value = 222.0F;
    } else if (base == 'y' && current == 's') {
        value = this_value;
    } else if (base == 'n' && current == 'y') {
        value = 111.0F;
    } else {
        return false;
    }
    return true;
}

void compare_base_closure(std::string& errmes) {
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const auto& vc = model_tables::vc;
    const int numcvc = j1.numcvc;
    const auto ncv = static_cast<std::size_t>(numcvc);

    // This run's marks.
    const std::vector<char> current =
        closure_marks(std::span<const int>(j1.excmp.values()).first(ncv), j5.exlst.values(), std::span<const int>(j1.shcomp.values()).first(ncv),
                      j5.shlst.values(), errmes);
    // This run's marks are now a copy, taken before shcomp and shlst are overwritten at the end.
    if (failed(errmes)) return;

    // 2-4. The base file.
    std::string name = base_file_name(errmes);
    if (failed(errmes)) return;
    scoped_unit basslu("BASSLU", errmes);
    if (failed(errmes)) return;
    std::string suffix;
    int lsuf = 0;
    files::zvsuf("sln", suffix, lsuf, errmes);
    bool openok = false;
    std::string fname;
    files::opflps(basslu.unit(), "old", "unformatted", name, suffix, fname, openok, errmes);
    if (!openok) {
        stop(routine, errmes, "E-Cannot open Base analyse-closure file", base::user_err_id);
        return;
    }
    basslu.opened();

    // Its closure and shocked list.
    const int mmlist = std::max(j5.mmlist, 1);
    std::vector<int> cmplst(static_cast<std::size_t>(std::max(j5.mmcomp, 1)), 0);
    std::vector<std::string> names(std::max<std::size_t>(ncv, 1));
    std::vector<int> ncpfile(names.size(), 0), bexcmp(names.size(), 0), bendcmp(names.size(), 0);
    std::vector<int> bexlst(static_cast<std::size_t>(mmlist), 0), bendlst(bexlst.size(), 0);
    int numcvcfile = 0, texlst = 0, tndlst = 0;
    std::int32_t versn = 0;
    std::string model, modid;
    closure::rdensl(basslu.unit(), false, numcvcfile, static_cast<int>(cmplst.size()), cmplst, model, versn, modid,
                    names, ncpfile, bexcmp, bendcmp, mmlist, "MMLIST", texlst, bexlst, tndlst, bendlst, false, errmes);
    if (failed(errmes)) return;
    const auto nb = static_cast<std::size_t>(j1.numbvc);
    // These counts cover the variables with status 'c' or 'b', so they can't be matched directly
    // with the condensed numbering used for the marks.
    std::vector<int> bshbvc(std::max<std::size_t>(nb, 1), 0);
    std::vector<int> bshlst(static_cast<std::size_t>(mmlist), 0);
    int tbshl = 0;
    closure::rptrd(basslu.unit(), closure::shocked_header, true, "ha", j1.numbvc, std::span<const int>(j1.bvcncp.values()).first(nb), bshbvc,
                   tbshl, "MMLIST", bshlst, errmes);
    if (failed(errmes)) return;

    // Base shocked counts in condensed numbering.
    std::vector<int> bshcomp(std::max<std::size_t>(ncv, 1), 0);
    int kcvc = 0, kbvc = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        const char s = vc.vcstat(v);
        if (s != 'c' && s != 'b') continue;
        ++kbvc;
        // Both counters run on even past their limits, while the tests keep the store inside the
        // arrays, so a mismatch shows up in the checks below. For statuses c, b, c the second
        // condensed variable is the third in the wider numbering, and bshcomp(2) takes bshbvc(3).
        if (s == 'c' && ++kcvc <= numcvc && kbvc <= j1.numbvc) bshcomp[at(kcvc)] = bshbvc[at(kbvc)];
    }
    if (kcvc != numcvc) {
        stop(routine, errmes, "E-KCVC/NUMCVC problem", base::prog_err_id);
        return;
    }
    if (kbvc != j1.numbvc) {
        stop(routine, errmes, "E-KBVC/NUMBVC problem", base::prog_err_id);
        return;
    }

    // Its shock values.
    const int nbshock = std::accumulate(bshcomp.begin(), bshcomp.end(), 0);
    std::vector<float> bshock(static_cast<std::size_t>(std::max(nbshock, 1)), 0.0F);
    std::string lname;
    headers::getrmc(basslu.unit(), "SHOC", bshock, std::max(nbshock, 1), 1, nbshock, 1, lname, errmes);
    if (failed(errmes)) {
        stop(routine, errmes, errmes, base::user_err_id);
        return;
    }
    basslu.close(errmes);
    if (failed(errmes)) return;

    // The base marks.
    const std::vector<char> based = closure_marks(std::span<const int>(bexcmp).first(ncv), bexlst,
                                                  std::span<const int>(bshcomp).first(ncv), bshlst, errmes);
    if (failed(errmes)) return;

    // The new shocked list and values.
    std::vector<float> values;
    std::vector<int> newlst;
    std::vector<int> newcomp(ncv, 0);
    // ib and pos count from 0, while ic is raised before use because j5.shock counts from 1.
    int ib = 0, ic = 0, pos = 0;
    for (int i = 1; i <= numcvc; ++i) {
        const int n = j1.cvcncp(i);
        std::vector<int> listed;
        for (int c = 1; c <= n; ++c, ++pos) {
            const char b = based[static_cast<std::size_t>(pos)];
            const char t = current[static_cast<std::size_t>(pos)];
            // The shock counters advance for each shocked component, listed or not. A component
            // shocked in the base and endogenous now still uses up its base value; otherwise all
            // later shocks would shift by one.
            const float bv = b == 's' ? bshock[static_cast<std::size_t>(ib++)] : 0.0F;
            const float tv = t == 's' ? j5.shock(++ic) : 0.0F;
            float v = 0.0F;
            if (closure_comparison_value(b, t, bv, tv, v)) {
                values.push_back(v);
                listed.push_back(c);
            }
        }
        newcomp[at(i)] = static_cast<int>(listed.size());
        // A variable with all its components listed needs only its count. With 3 components,
        // listing 1 and 3 gives count 2 and entries 1 and 3, while listing all gives count 3 and
        // no entries.
        if (!listed.empty() && static_cast<int>(listed.size()) < n) newlst.insert(newlst.end(), listed.begin(), listed.end());
    }
    // Both sizes are tested before the first store, so a failure leaves the run's own list and
    // shocks as they were.
    if (static_cast<int>(values.size()) > j5.mmshk || static_cast<int>(newlst.size()) > j5.mmlist) {
        stop(routine, errmes, "E-MMSHK or MMLIST too small for the closure comparison", base::prog_err_id);
        return;
    }
    for (int i = 1; i <= numcvc; ++i) j1.shcomp(i) = newcomp[at(i)];
    for (std::size_t k = 0; k < newlst.size(); ++k) j5.shlst(static_cast<int>(k) + 1) = newlst[k];
    j5.tshlst = static_cast<int>(newlst.size());
    for (std::size_t k = 0; k < values.size(); ++k) j5.shock(static_cast<int>(k) + 1) = values[k];
    // Places beyond the new totals keep their old contents, so tshlst and tshock mark where the
    // valid entries end.
    j5.tshock = static_cast<int>(values.size());
}

}  // namespace results
