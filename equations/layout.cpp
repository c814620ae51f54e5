/*
 * Turns the argument sets of variables and equations into sizes, then into running offsets and
 * totals for the condensed system, and checks those totals against the row and column capacities.
 * Two further routines work from the same statuses: one picks names and component counts for a
 * variable list, the other packs solution values without gaps. The sizes must be filled before the
 * offsets or the list are made, since both read them. Mismatched tables go through one helper that
 * sets errmes and stops, and the routines return right after it in case control comes back.
 */
#include "equations/layout.h"

#include <cstddef>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/value_copies.h"
#include "model_tables/coefficient_sizes.h"

namespace equations {

namespace {

constexpr int llvc = 15;  // length of a variable name in the lists

// Error texts start with "E-", so the first character is enough; an empty or blanked errmes counts
// as no error.
bool begins_e(std::string_view text) { return !text.empty() && text.front() == 'E'; }

// A negative count becomes 0; cast directly to an unsigned size it would turn into a huge loop
// bound.
std::size_t count_of(std::int32_t n) { return static_cast<std::size_t>(n < 0 ? 0 : n); }

void stop(std::string_view routine, std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
}

// Offsets of the objects of one table (variables or equations) and their
// total: the sizes of the objects of status "c" before each one.
std::int32_t offsets(std::int32_t num, std::span<const std::int32_t> size, std::span<const char> stat,
                     std::span<std::int32_t> before, std::string& errmes) {
    // Summed in 64 bits so that a total past INT32_MAX is caught before it is narrowed. Sizes 3,
    // 2, 4 with statuses c, b, c give offsets 0, 3, 3 and total 7: the "b" object receives an
    // offset but adds nothing.
    std::int64_t total = 0;
    for (std::size_t i = 0; i < count_of(num); ++i) {
        before[i] = static_cast<std::int32_t>(total);
        if (stat[i] == 'c') {
            total += size[i];
            if (total > INT32_MAX) {
                stop("KYRCBF", errmes, "E-Condensed system too large", base::prog_err_id);
                return 0;
            }
        }
    }
    return static_cast<std::int32_t>(total);
}

}  // namespace

void kyrcbf(std::int32_t numvc, std::span<const std::int32_t> ncp, std::span<const char> vcstat,
            std::int32_t numeq, std::span<const std::int32_t> neq, std::span<const char> eqstat,
            std::span<std::int32_t> colbf, std::span<std::int32_t> rowbf, std::int32_t& totcol,
            std::int32_t& totrow, std::string& errmes) {
    const std::size_t nv = count_of(numvc);
    const std::size_t ne = count_of(numeq);
    // Spans may be longer than the counts but not shorter. The test has to come before offsets,
    // which indexes them without a check of its own.
    if (ncp.size() < nv || vcstat.size() < nv || colbf.size() < nv || neq.size() < ne || eqstat.size() < ne ||
        rowbf.size() < ne) {
        stop("KYRCBF", errmes, "E-Table sizes do not match", base::prog_err_id);
        return;
    }
    // A system without columns (or rows) cannot be solved, whatever the
    // number of variables (equations) that make it up.
    totcol = offsets(numvc, ncp, vcstat, colbf, errmes);
    // The total is also 0 when variables of status "c" exist but each has size 0.
    if (totcol == 0) {
        stop("KYRCBF", errmes, "E-No vectors in condensed system", base::prog_err_id);
        return;
    }
    totrow = offsets(numeq, neq, eqstat, rowbf, errmes);
    if (totrow == 0) {
        stop("KYRCBF", errmes, "E-No equations in condensed system", base::prog_err_id);
        return;
    }
}

void kypreq(std::int32_t numvc, std::span<const std::int32_t> vcnind, std::span<const char> vcpgch,
            std::span<std::int32_t> ncp, std::span<const char> vcstat, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, std::int32_t numeq, std::span<const std::int32_t> eqnind,
            std::span<const char> eqpgch, std::span<std::int32_t> neq, std::span<const char> eqstat,
            std::int32_t deqstn, std::span<const std::int32_t> eqstn, std::int32_t mmnst,
            std::span<const std::int32_t> ssz, std::int32_t mmncol, std::int32_t mmnrow,
            std::span<std::int32_t> colbf, std::int32_t& totcol, std::span<std::int32_t> rowbf,
            std::int32_t& totrow, std::string& errmes) {
    BRANTEL_CALLINFO("KYPREQ");
    // These two calls fill ncp and neq, which kyrcbf then sums, so they have to run first.
    model_tables::kyobsz(numvc, numvc, vcnind, dvcstn, vcstn, vcpgch, mmnst, ssz, ncp, errmes);
    model_tables::kyobsz(numeq, numeq, eqnind, deqstn, eqstn, eqpgch, mmnst, ssz, neq, errmes);
    kyrcbf(numvc, ncp, vcstat, numeq, neq, eqstat, colbf, rowbf, totcol, totrow, errmes);

    // incpar stops the run; should the stop come back (an error-handling
    // context passed it over), the other capacity is still checked and the
    // run ends here.
    base::incpar(totrow, mmnrow, "MMNROW", errmes);
    // The row result is remembered and errmes blanked at its full length, so that an E after the
    // next check can only come from the columns.
    const bool rowproblem = begins_e(errmes);
    if (rowproblem) errmes.assign(errmes.size(), ' ');
    base::incpar(totcol, mmncol, "MMNCOL", errmes);
    if (rowproblem || begins_e(errmes)) {
        errmes.assign(errmes.size(), ' ');
        base::zv_to_out_1("t", 0,
                          base::str("\\\\n %% At least one of the parameters MMNROW,MMNCOL has a value which is too small."));
        stop("KYPREQ", errmes, "E-At least one of MMNROW,MMNCOL is too small", base::user_err_id);
    }
}

void kycvc(std::string_view action, std::int32_t numvc, std::span<const std::string> vcnam,
           std::span<const std::int32_t> ncp, std::span<const char> vcstat, std::int32_t numcvc,
           std::span<std::string> cvcnam, std::span<std::int32_t> cvcncp, std::string& errmes) {
    BRANTEL_CALLINFO("KYCVC");
    // Trailing blanks are dropped, so an action held in a longer blank-padded field still matches.
    const std::string_view act = base::trim_right(action);
    if (act != "c" && act != "b") {
        stop("KYCVC", errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    const std::size_t nv = count_of(numvc);
    if (vcnam.size() < nv || ncp.size() < nv || vcstat.size() < nv || cvcnam.size() < count_of(numcvc) ||
        cvcncp.size() < count_of(numcvc)) {
        stop("KYCVC", errmes, "E-Table sizes do not match", base::prog_err_id);
        return;
    }
    std::int32_t taken = 0;
    for (std::size_t v = 0; v < nv; ++v) {
        const char s = vcstat[v];
        // The comparison is case-sensitive, so status "B" is left out under either action. With
        // statuses c, b, B, c, action "b" takes variables 1, 2 and 4, and action "c" takes 1 and
        // 4.
        if (s != 'c' && !(act == "b" && s == 'b')) continue;
        // The list has room for the length it must have; a variable past it
        // is counted only, and the count check below stops the run.
        if (taken < numcvc && static_cast<std::size_t>(taken) < cvcnam.size() &&
            static_cast<std::size_t>(taken) < cvcncp.size()) {
            std::string& entry = cvcnam[static_cast<std::size_t>(taken)];
            entry = base::pad_to(vcnam[v], entry.empty() ? llvc : entry.size());
            cvcncp[static_cast<std::size_t>(taken)] = ncp[v];
        }
        ++taken;
    }
    // taken counts matches, not stored entries. With numcvc 3 and five matches, three entries are
    // stored and 5 is compared with 3.
    base::tsteqi(taken, numcvc, "E 1 100", errmes);
}

void kycmpv(std::int32_t numvc, std::span<const char> vcstat, std::int32_t dorig, std::span<const float> orig,
            std::int32_t dfinal, std::span<float> final, bool /*echo1*/, std::string& errmes) {
    BRANTEL_CALLINFO("KYCMPV");
    // orig is checked even when the values come from the model's arrays; a dorig of 0 lets an
    // empty span pass.
    if (vcstat.size() < count_of(numvc) || orig.size() < count_of(dorig) || final.size() < count_of(dfinal)) {
        stop("KYCMPV", errmes, "E-Table sizes do not match", base::prog_err_id);
        return;
    }
    // Two separate positions, in final and in orig. Sizes 2, 3, 1 with statuses c, B, b copy
    // orig[0..1] to final[0..1], skip orig[2..4], then copy orig[5] to final[2].
    std::int64_t fin = 0;
    std::int64_t orsk = 0;
    for (std::int32_t v = 1; v <= numvc; ++v) {
        const char s = vcstat[static_cast<std::size_t>(v - 1)];
        // Variables of other statuses move neither position, so orig must hold no components for
        // them.
        if (s != 'b' && s != 'c' && s != 'B') continue;
        std::int32_t n = 0;
        model_tables::kycvsiz("vc", v, n, errmes);
        if (s == 'B') {
            orsk += n;
            continue;
        }
        // Tested before anything is written for this variable. The bound on orig counts only when
        // orig is the source.
        if (fin + n > dfinal || (!base::kybas1.iskyprog && orsk + n > dorig)) {
            stop("KYCMPV", errmes, "E-Solution vector too short", base::prog_err_id);
            return;
        }
        if (base::kybas1.iskyprog) {
            // fin is a 0-based count of the values already packed, while the start position passed
            // here is 1-based, hence the 1 added.
            data::kycuvtvsd("ky", "vc", v, false, dfinal, final, fin + 1, false, 0, {}, 1, 0, {}, 1, errmes);
        } else {
            for (std::int64_t k = 0; k < n; ++k) {
                final[static_cast<std::size_t>(fin + k)] = orig[static_cast<std::size_t>(orsk + k)];
            }
        }
        fin += n;
        orsk += n;
    }
}

}  // namespace equations
