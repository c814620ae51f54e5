/*
 * Compares a computed solution, component by component, with the shocks it should have reproduced.
 * kycshs prepares the input: it picks the stretch of solution to test, reads the closure and
 * shocked lists, and reads or computes the matching shocks. check_shocked_components then moves
 * several running positions forward together, one for each list, one for solution columns and one
 * for shocks, so a component that is not tested still has to advance them. Mismatches go through
 * record into the shared shsolcheck1 and shsolcheck2, which are not reset here, so the count
 * builds up from call to call. Disagreeing tables or positions go to stop instead.
 */
#include "multistep/shock_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "closure/component_list_files.h"
#include "complementarity/run_pair_state.h"
#include "data/component_labels.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "multistep/multistep_support.h"
#include "multistep/subinterval_shocks.h"
#include "shocks/shock_work_file.h"

namespace multistep {

namespace {

// Shocks smaller than this in absolute value are compared by difference, larger ones by ratio.
// This also keeps a zero shock out of the division solval / shval.
constexpr float minshval = 2.0E-4F;
constexpr std::string_view cmpmes = "%% ";
constexpr std::string_view newton_shock_variable = "$del_Newton";

using detail::at;

// Both functions below report under the one routine name KYCSHS. Callers return straight after
// calling this, so they do not carry on with inconsistent tables.
void stop(std::string& errmes, std::string_view message) {
    detail::stop("KYCSHS", errmes, message, base::prog_err_id);
}

std::string re(float value) { return base::str_from_re(value).chars(); }
std::string in(int value) { return base::str_from_int(value).chars(); }

using base::say;

// The walk through one component list alongside the components of the
// condensed variables: whether each component is chosen, and how far the list
// has been read.
class list_walk {
public:
    // Only a reference to the view is kept, so the view must outlive the walk.
    explicit list_walk(const component_list_view& view) : view_(view) {}

    // Whether component k of condensed variable i (ncomp components) is
    // chosen; components must be asked in increasing order. False on a list
    // that runs past its length (the final position check reports it).
    bool chosen(int i, int k, int ncomp) {
        // A variable beyond the end of the count table is treated as having no chosen components.
        const std::int32_t count = i <= static_cast<int>(view_.count.size()) ? view_.count[at(i)] : 0;
        if (count <= 0) return false;
        // A fully chosen variable has no entries in the list, so the position must stay where it
        // is.
        if (count == ncomp) return true;
        if (pos_ >= view_.total || pos_ >= static_cast<std::int64_t>(view_.list.size())) return false;
        // The position moves only on a match. With 2 of 4 components chosen and list entries 2 and
        // 4, k=1 fails, k=2 matches and advances, k=3 fails, k=4 matches and advances. An entry
        // that is out of order is never matched, so the walk stays on it and the final position
        // falls short of the total.
        if (view_.list[static_cast<std::size_t>(pos_)] != k) return false;
        ++pos_;
        return true;
    }
    std::int32_t count(int i) const {
        return i <= static_cast<int>(view_.count.size()) ? view_.count[at(i)] : 0;
    }
    std::int64_t position() const { return pos_; }

private:
    const component_list_view& view_;
    std::int64_t pos_ = 0;
};

// difference is an absolute limit for small shocks; low and high are factors applied to the shock
// itself for the others.
struct tolerances {
    float difference;
    float low;
    float high;
};

tolerances current_tolerances() {
    // Debug switch 198 tightens the limits sharply, so that ordinary rounding can be enough to
    // count as a failure.
    if (base::kydebg.on(198)) return {2.0E-11F, 0.9999999F, 1.0000001F};
    return {2.0E-4F, 0.99F, 1.01F};
}

// What record needs to describe one mismatch. error is a distance from 1 when ratio is set and an
// absolute difference otherwise; shval has meaning only when shocked is set.
struct failure {
    bool shocked = false;
    bool ratio = false;
    float error = 0.0F;
    float shval = 0.0F;
    float solval = 0.0F;
};

// Keeps the text and size of the first failure and merely counts the later ones. With debug switch
// 197 on, each failure is printed and replaces the stored one, so the record then describes the
// latest failure.
void record(std::string_view whencalled, int kmstsl, int ksint, const std::string& label, const failure& f) {
    auto& one = shsolcheck1;
    const bool debg197 = base::kydebg.on(197);
    if (!one.shsolcheckfatalerror || debg197) {
        std::array<std::string, 5> lines;
        lines[0] = std::string(" ").append(cmpmes).append(" There was a problem accumulating the results for");
        lines[1] = f.shocked ? " " + label + " (which is a shocked component)."
                             : " " + label + " which is exogenous and not shocked.";
        std::size_t next = 2;
        // "endmstsl" takes two lines here and so fills all five; the other calls leave the fifth
        // empty, and padding turns it into blanks.
        if (whencalled == "endmstsl") {
            lines[next++] = " This happened in subinterval number " + in(ksint);
            lines[next++] = "    at the end of multi-step solution number " + in(kmstsl) + ".";
        } else {
            lines[next++] = " This happened in subinterval number " + in(ksint) + ".";
        }
        lines[next] = f.ratio ? " [Error reported is a ratio.]" : " [Error reported is a difference.]";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            shsolcheck2.shsolcheckmess[i] = base::pad_to(lines[i], llshsolcheckmess);
        }
        one.shsolcheckfatalerror = true;
        one.shsolcheckerrorreal = f.error;
        if (debg197) {
            for (const std::string& line : shsolcheck2.shsolcheckmess) {
                const std::string_view trimmed = base::trim_right(line);
                if (!trimmed.empty()) say(std::string(trimmed));
            }
            say(" [Size of error is " + re(f.error) + ".]");
            say(f.shocked ? "SHVAL=" + re(f.shval) + ", SOLVAL=" + re(f.solval) : "SOLVAL=" + re(f.solval));
        }
    }
    // Outside the condition above, so failures whose text is not kept are counted too.
    ++one.numshsolfatalerrors;
}

}  // namespace

void check_shocked_components(std::string_view whencalled, int kmstsl, int ksint, const shock_check_input& in_,
                              std::string& errmes) {
    BRANTEL_CALLINFO("KYCSHS");
    const bool at_end = whencalled == "end";
    const tolerances tol = current_tolerances();
    const auto nvc = in_.vcstat.size();
    // The sizes are checked once here because the loop indexes these tables without further tests.
    // A negative numcvc is taken as 0, since converting it to an unsigned size would give a huge
    // number.
    if (in_.ncp.size() < nvc || in_.cvcnam.size() < static_cast<std::size_t>(std::max(in_.numcvc, 0)) ||
        in_.cvcncp.size() < static_cast<std::size_t>(std::max(in_.numcvc, 0)) ||
        in_.excmp.size() < static_cast<std::size_t>(std::max(in_.numcvc, 0))) {
        stop(errmes, "E-Table sizes do not match");
        return;
    }
    list_walk origex(in_.orig_exogenous);
    list_walk origsh(in_.orig_shocked);
    list_walk usesh(in_.use_shocked);
    std::int64_t solskip = 0;
    std::int64_t shkpos = 0;
    int cvc = 0;
    int newfailures = 0;
    float maxerror = 0.0F;
    for (std::size_t v = 0; v < nvc; ++v) {
        const char status = in_.vcstat[v];
        if (status != 'b' && status != 'c') continue;
        const std::int32_t nc = in_.ncp[v];
        if (status == 'c') {
            ++cvc;
            // The range test must come first, as it guards the index into cvcncp. Equal component
            // counts show that the model table and the condensed table are still in step.
            if (cvc > in_.numcvc || in_.cvcncp[at(cvc)] != nc) {
                stop(errmes, "E-Condensed variables do not match the model's variables");
                return;
            }
            const std::string name(base::trim_right(in_.cvcnam[at(cvc)]));
            // A variable is tested only if it has exogenous components both in the list read from
            // the file and in the current closure. Otherwise its components are walked but not
            // compared.
            const bool tested = origex.count(cvc) > 0 && in_.excmp[at(cvc)] > 0;
            for (int k = 1; k <= nc; ++k) {
                // All three lists are asked before the continue below. Skipping a call would leave
                // list entries unread and shift the answers for later variables.
                const bool exo = origex.chosen(cvc, k, nc);
                const bool shocked = origsh.chosen(cvc, k, nc);
                if (usesh.chosen(cvc, k, nc)) ++shkpos;
                if (!tested || (!exo && !shocked)) continue;
                // solskip is the number of columns before this variable and k counts from 1. After
                // a status b variable with 3 components, component 2 of the next variable is
                // column 5.
                const std::int64_t col = solskip + k;
                if (col > in_.tbcol || col > static_cast<std::int64_t>(in_.solution.size())) {
                    stop(errmes, "E-SOLSKIP/TBCOL problem");
                    return;
                }
                float& solution = in_.solution[at(col)];
                const float solval = solution;
                failure f;
                f.solval = solval;
                bool failed = false;
                if (shocked) {
                    if (shkpos < 1 || shkpos > in_.usetshock ||
                        shkpos > static_cast<std::int64_t>(in_.useshock.size())) {
                        stop(errmes, "E-SHKPOS/UseTShock problem");
                        return;
                    }
                    const float shval = in_.useshock[at(shkpos)];
                    f.shocked = true;
                    f.shval = shval;
                    // This variable is left out of the comparison and of maxerror, but its shock
                    // position is still checked and its value is still overwritten at the end.
                    if (name != newton_shock_variable) {
                        // With the normal limits, a shock of 0.0001 and a result of 0.00025 differ
                        // by 0.00015 and pass; a result of 0.00035 differs by 0.00025 and fails.
                        if (std::fabs(shval) < minshval) {
                            f.error = std::fabs(solval - shval);
                            failed = f.error > tol.difference;
                        } else {
                            f.error = std::fabs(1.0F - solval / shval);
                            f.ratio = true;
                            // The sign decides which factor gives the lower bound. A shock of 10
                            // accepts about 9.9 to 10.1, while a shock of -10 accepts about -10.1
                            // to -9.9, so the low and high factors change places.
                            if (shval > 0.0F) {
                                failed = solval < shval * tol.low || solval > shval * tol.high;
                            } else {
                                failed = solval < shval * tol.high || solval > shval * tol.low;
                            }
                        }
                        maxerror = std::max(maxerror, f.error);
                        if (base::kydebg.on(139)) {
                            say("KYCSHS. " + name + ", component " + in(k) + ". SHVAL=" + re(shval) +
                                ", SOLVAL=" + re(solval));
                        }
                    }
                } else {
                    f.error = std::fabs(solval);
                    // An exogenous component without a shock must be exactly zero; no tolerance
                    // applies.
                    failed = solval != 0.0F;
                }
                // Labels name the model's variable (its number in the model
                // table), not its place among the condensed variables.
                const int model_variable = static_cast<int>(v) + 1;
                if (failed) {
                    ++newfailures;
                    record(whencalled, kmstsl, ksint, in_.label(model_variable, k), f);
                }
                // The overwrite comes after the comparison, so a failure is judged and recorded
                // with the computed value. It is done whether or not the comparison failed.
                if (at_end && shocked) {
                    if (base::kydebg.on(199)) {
                        say(" [" + in_.label(model_variable, k) + ". Overwriting ENDSOL value=" + re(solval) +
                            "\\\\n            with Shock value=" + re(f.shval) + ".]");
                    }
                    solution = f.shval;
                }
            }
        }
        // Status b variables are not tested but do occupy solution columns, so they are added here
        // as well.
        solskip += nc;
    }
    // From here on, each running position must have ended exactly at its total. A shortfall means
    // the lists, shocks or columns were out of step somewhere in the walk, which would make the
    // comparisons meaningless.
    if (shkpos != in_.usetshock) {
        stop(errmes, "E-SHKPOS/UseTShock problem");
        return;
    }
    if (solskip != in_.tbcol) {
        stop(errmes, "E-SOLSKIP/TBCOL problem");
        return;
    }
    if (origex.position() != in_.orig_exogenous.total) {
        stop(errmes, "E-OrigExLstSkip/TOrigExLst problem");
        return;
    }
    if (usesh.position() != in_.use_shocked.total) {
        stop(errmes, "E-UseShLstSkip/UseTShLst problem");
        return;
    }
    if (origsh.position() != in_.orig_shocked.total) {
        stop(errmes, "E-OrigShLstSkip/TOrigShLst problem");
        return;
    }
    if (base::kydebg.on(192)) say("[KYCSHS. Maximum error SOLVAL/SHVAL from 1 is " + re(maxerror) + ".]");
    if (newfailures > 0) {
        say(" [Information only. Found " + in(newfailures) + " new fatal errors in routine KYCSHS.   On this call, "
            "WhenCalled=" + std::string(base::trim_right(whencalled)) + ", KMSTSL=" + in(kmstsl) + ".]");
    }
}

void kycshs(std::string_view whencalled, int swkun, int kmstsl, int ksint, bool /*pgdocpsim*/, double sidone,
            double silen, std::string& errmes) {
    BRANTEL_CALLINFO("KYCSHS");
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    // Trailing blanks are dropped because the stage names are compared exactly here and again in
    // check_shocked_components.
    const std::string_view when = base::trim_right(whencalled);
    if (when != "endmstsl" && when != "endint" && when != "end") {
        stop(errmes, "E-Unexpected WhenCalled:" + std::string(whencalled));
        return;
    }
    // The solution checked: calculation kmstsl's cumulative multi-step
    // solution, or the cumulative end solution. A calculation past the planes
    // of mstsol (the closing pass of a one-calculation run) has none.
    std::span<float> solution;
    // Multi-step solutions kept on their work file come back for the check
    // and go back after it.
    const bool from_work_file = when == "endmstsl" && memory::kymemwf.usemstsolwk;
    // This has to run before the range check and before the span is taken, as both use mstsol.
    if (from_work_file) {
        std::int32_t ntoread = 0;
        memory::kyarmstsol(true, ntoread, 0, errmes);
    }
    if (when == "endmstsl") {
        if (kmstsl < 1 || kmstsl > j5.dmstsl || kmstsl > j5.mstsol.extent(3)) {
            stop(errmes, "E-KMSTSL out of range");
            return;
        }
        // A plane holds extent(1) times extent(2) values, and the part tested is the first column
        // of plane kmstsl. With 100 rows, 2 columns and kmstsl 3, the span starts at offset 400
        // and is 100 long.
        const std::int64_t rows = j5.mstsol.extent(1);
        const std::int64_t plane = rows * j5.mstsol.extent(2);
        solution = std::span<float>(j5.mstsol.values())
                       .subspan(static_cast<std::size_t>(plane * (kmstsl - 1)), static_cast<std::size_t>(rows));
    } else {
        solution = j5.endsol.values();
    }

    // The closure and shocked lists as the SWK file holds them.
    const int nvar = j1.numcvc;
    const auto nv = static_cast<std::size_t>(std::max(nvar, 0));
    const auto nl = static_cast<std::size_t>(std::max(j5.mmlist, 1));
    std::vector<std::int32_t> excount(nv, 0), shcount(nv, 0), exlist(nl, 0), shlist(nl, 0);
    int texlst = 0;
    int tshlst = 0;
    if (nvar > 0) {
        const base::header_echo_off quiet(errmes);
        const std::span<const std::int32_t> ncomp(j1.cvcncp.values().data(), nv);
        closure::rptrd(swkun, closure::exogenous_header, true, "ha", nvar, ncomp, excount, texlst, "MMLIST", exlist,
                       errmes);
        closure::rptrd(swkun, closure::shocked_header, true, "ha", nvar, ncomp, shcount, tshlst, "MMLIST", shlist,
                       errmes);
    }

    // The shocks the SWK file holds are those of its own shocked list (the
    // accurate run of a complementarity simulation shocks other components).
    std::int32_t swk_tshock = 0;
    // The list totals cannot stand in for this sum, because fully shocked variables have no list
    // entries. Counts of 3 out of 3 and 1 out of 4 give 4 shocks but a list total of 1.
    for (const std::int32_t n : shcount) swk_tshock += n;

    // The shocks to compare with. A calculation of the accurate run of a
    // model with complementarities is held to the shocks that run was given
    // (the shock work file's "SHCI" section), at the positions of its own
    // closure.
    const bool accurate_run = when == "endmstsl" && complementarity::cp.cpdoac;
    std::vector<float> useshock(static_cast<std::size_t>(std::max(j5.mmshk, 0)), 0.0F);
    // The limit lies slightly below 1 so that rounding in the sum of interval lengths does not
    // hide the last subinterval. From there on the full shocks are read instead of being worked
    // out from a fraction.
    const bool whole = when == "end" || (when == "endint" && sidone + silen >= 0.999995);
    if (whole || accurate_run) {
        int nread = 0;
        shocks::read_swk_shocks(swkun, whole ? shocks::swk_shock_section : shocks::swk_shock_copy_section, useshock,
                                "MMSHK", nread, errmes);
        // The accurate run has its own number of shocks. whole and accurate_run cannot both hold,
        // since whole excludes "endmstsl".
        if (nread != (accurate_run ? j5.tshock : swk_tshock)) {
            stop(errmes, "E-Count of shocks read from the shock work file is not TSHOCK");
            return;
        }
    } else if (when == "endmstsl") {
        kycpsi(swkun, j1.numcvc, shcount, j1.cvctp.values(), j5.mmshk, swk_tshock, useshock, sidone, silen, errmes);
    } else {
        // The solution at "endint" is cumulative, so its shocks run from 0. With sidone 0.4 and
        // silen 0.2, this call passes 0.0 and 0.6, while "endmstsl" above passes 0.4 and 0.2.
        kycpsi(swkun, j1.numcvc, shcount, j1.cvctp.values(), j5.mmshk, swk_tshock, useshock, 0.0, sidone + silen,
               errmes);
    }

    shock_check_input input;
    const auto& vc = model_tables::vc;
    const auto numvc = static_cast<std::size_t>(std::max(vc.numvc, 0));
    input.vcstat = std::span<const char>(vc.vcstat.values()).first(std::min(numvc, vc.vcstat.values().size()));
    input.ncp = vc.ncp.values();
    input.numcvc = nvar;
    input.cvcnam = j1.cvcnam.values();
    input.cvcncp = j1.cvcncp.values();
    input.excmp = j1.excmp.values();
    // These views point into the local vectors above, which must stay alive and keep their size
    // until the check returns.
    input.orig_exogenous = {excount, exlist, texlst};
    input.orig_shocked = {shcount, shlist, tshlst};
    // Taking the first nv elements of a shorter span is undefined, so the size is tested
    // beforehand.
    if (accurate_run && j1.shcomp.values().size() < nv) {
        stop(errmes, "E-Table sizes do not match");
        return;
    }
    const auto nshl = static_cast<std::size_t>(std::max(j5.tshlst, 0));
    // The list is cut to the storage that exists, but the total stays at j5.tshlst, so a list that
    // is too short shows up in the closing position check. Outside the accurate run both shocked
    // lists are the same, and their walks advance together.
    input.use_shocked = accurate_run
                            ? component_list_view{std::span<const std::int32_t>(j1.shcomp.values()).first(nv),
                                                  std::span<const std::int32_t>(j5.shlst.values())
                                                      .first(std::min(nshl, j5.shlst.values().size())),
                                                  j5.tshlst}
                            : input.orig_shocked;
    input.useshock = useshock;
    input.usetshock = accurate_run ? j5.tshock : swk_tshock;
    input.solution = solution;
    input.tbcol = j5.tbcol;
    input.label = [&errmes](int v, int k) {
        std::string label;
        std::int32_t length = 0;
        data::kycvac("va", v, true, k, 0, 0, 0, 0, 0, 0, 0, ",", false, label, length, errmes);
        return std::string(base::trim_right(label));
    };
    check_shocked_components(when, kmstsl, ksint, input, errmes);
    if (from_work_file) memory::kywdmstsol(j5.tbcol, 0, errmes);
}

}  // namespace multistep
