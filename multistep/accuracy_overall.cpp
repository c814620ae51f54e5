// kywoas: the accuracy summaries over all subintervals. See
// accuracy_overall.h.
#include "multistep/accuracy_overall.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/str.h"
#include "memory/solution_arrays.h"
#include "multistep/accuracy_faces.h"
#include "multistep/accuracy_summary.h"
#include "multistep/extrapolate_value.h"
#include "multistep/multistep_support.h"
#include "multistep/updated_data.h"
#include "multistep/xac_file.h"

namespace multistep {

namespace {

// Adds up the accuracy records of a whole run and prints two summaries, first for the results and
// then for the updated data. Each part decodes short text records into counts with record_number,
// passes the counts to kywexs for the summary, and then calls kyface for the face number and the
// verdict. The results part must first find which records belong to retained components, by
// walking the retained list alongside the variables. The counts start afresh for the data part.
constexpr std::string_view overall_routine = "KYWOAS";

// The counts of one overall summary.
struct overall_counts {
    // sum and minf are indexed from 1 by the last number decoded from a record, which lies in 3 ..
    // mmres. npfig and lnpfig are indexed by a number of figures starting at 0, hence their extra
    // entry.
    std::array<std::int32_t, mmres> sum{};
    std::array<std::int32_t, mmres> minf{};
    std::array<std::int32_t, mmfig + 1> npfig{};
    std::array<std::int32_t, mmfig + 1> lnpfig{};
};

// The number a record character stands for, which must lie in lo .. hi: a
// record never set (blank) or damaged is a program error.
int record_number(const std::string& record, std::size_t position, int lo, int hi, std::string_view what,
                  std::string& errmes) {
    // position counts from 0. A record too short to reach it gives -1, which is below both lower
    // limits used here, 0 and 3, and so ends in the same error as a bad character.
    const int n = position < record.size() ? accuracy_number(record[position]) : -1;
    if (n < lo || n > hi) {
        BRANTEL_GCC_IGNORE_STRING_COPY
        detail::stop(overall_routine, errmes,
                     "E-Accuracy record of " + std::string(what) + " not set: '" + record + "'", base::prog_err_id);
        BRANTEL_GCC_IGNORE_END
    }
    return n;
}

void overall_say(std::string_view mode, int unit, const std::string& text) {
    base::zv_to_out_1(mode, unit, base::str(text));
}

}  // namespace

void kywoas(std::int32_t slxun, bool slxop, std::int32_t nmstsl, bool autacc, std::int32_t nsint,
            std::int32_t mmnbvc, std::int32_t numbvc, std::span<const std::int32_t> bvcncp, std::int32_t tsxlst,
            std::int32_t dvnfga, std::span<const std::string> vnfga, std::int32_t mmres_arg,
            std::int32_t mmfig_arg, std::string& errmes) {
    static const base::CallName name{"KYWOAS"};
    base::CallInfoScope scope(name);

    // The caller's sizes must be the module's.
    if (mmres_arg != mmres || mmfig_arg != mmfig) {
        detail::stop(overall_routine, errmes, "E-LMMRES,LMMFIG problem", base::prog_err_id);
    }
    if (nmstsl != 3) return;

    // The output goes to the XAC file as well when it is open.
    int machf = 0;
    base::zvbnf1("machf", machf, errmes);
    const std::string_view mode = slxop ? "b" : "t";
    const int unit = slxop ? slxun : 0;
    if (mmfig_arg < machf) detail::stop(overall_routine, errmes, "mmfig < machf", base::user_err_id);
    // The loop below indexes bvcncp up to numbvc, so its length is checked here; slxcmp gets the
    // same check once it has been read.
    if (numbvc < 0 || numbvc > mmnbvc || bvcncp.size() < static_cast<std::size_t>(numbvc)) {
        detail::stop(overall_routine, errmes, "E-Unexpected NUMBVC", base::prog_err_id);
    }

    // The XAC-retained list.
    const xac_retained_list retained_list = read_xac_retained(overall_routine, "E-LISTUS problem", errmes);
    // slxcmp holds the number of retained components of each variable. slxlst holds component
    // numbers within their variable, and has entries just for the variables retained in part.
    const std::vector<int>& slxcmp = retained_list.slxcmp;
    const std::vector<int>& slxlst = retained_list.slxlst;
    if (slxcmp.size() < static_cast<std::size_t>(numbvc)) {
        detail::stop(overall_routine, errmes, "E-LISTUS problem", base::prog_err_id);
    }
    const auto listed = static_cast<std::int64_t>(slxlst.size());

    // The records of the retained components, variable after variable.
    overall_counts v;
    // machf is the largest value f can take, so the first record of a kind replaces it. Starting
    // from 0 would hold every minimum at 0.
    v.minf.fill(machf);
    const auto records = std::min<std::int64_t>(dvnfga, static_cast<std::int64_t>(vnfga.size()));
    // offset counts the components of the variables already passed, position the list entries
    // used. With bvcncp = (3, 4), slxcmp = (3, 2) and slxlst = (2, 4), variable 1 reads columns 1
    // to 3 without touching the list, and variable 2 reads columns 3 + 2 = 5 and 3 + 4 = 7.
    // position ends at 2, which tsxlst must equal.
    std::int64_t offset = 0;
    std::int64_t position = 0;
    for (std::int32_t i = 1; i <= numbvc; ++i) {
        const int ncp = bvcncp[detail::at(i)];
        const int retained = slxcmp[detail::at(i)];
        for (int c = 1; c <= retained; ++c) {
            int k = c;
            if (retained != ncp) {
                ++position;
                // A list that runs out gives 0, which the k < 1 test below rejects along with
                // wrong entries.
                k = position <= listed ? slxlst[detail::at(position)] : 0;
            }
            const std::int64_t column = offset + k;
            if (k < 1 || k > ncp || column > records) {
                detail::stop(overall_routine, errmes, "E-LISTUS problem", base::prog_err_id);
            }
            // Padding to 6 makes positions 1, 3 and 5 readable; a missing character becomes a
            // blank and is reported as a record not set.
            const std::string record = base::pad_to(vnfga[detail::at(column)], 6);
            const int f = record_number(record, 1, 0, machf, "a result", errmes);
            const int l = record_number(record, 3, 0, machf, "a result", errmes);
            const int r = record_number(record, 5, 3, mmres, "a result", errmes);
            ++v.npfig[static_cast<std::size_t>(f)];
            ++v.lnpfig[static_cast<std::size_t>(l)];
            ++v.sum[detail::at(r)];
            v.minf[detail::at(r)] = std::min(v.minf[detail::at(r)], f);
        }
        // Moves on by all components, not just the retained ones, because vnfga has a column for
        // each. A variable with none retained is skipped this way too.
        offset += ncp;
    }
    // Entries left over mean that the list and the counts in slxcmp disagree, so the records just
    // counted may belong to other components.
    if (position != tsxlst) detail::stop(overall_routine, errmes, "E-LISTUS problem", base::prog_err_id);

    // Overall results.
    const std::string opening(53, '-');
    const std::string closing(54, '-');
    code_texts code;
    overall_say(mode, unit, "\\\\n" + opening + "\\\\n ACCURACY SUMMARY FOR OVERALL RESULTS");
    kywexs(mode, unit, machf, false, true, mmres, v.sum, v.minf, code, mmfig, v.npfig, true, v.lnpfig, true, "ov",
           errmes);
    overall_say(mode, unit,
                slxop || autacc ? "\\\\n (The summary above covers the XAC-retained variables.)\\\\n"
                                : "\\\\n (The summary above covers all endogenous variables.)\\\\n");
    // The results are marked on lnpfig, the second figures number of each record, not on npfig. A
    // low mark sets the flag in kylowacc instead of stopping at once, so the data part still
    // follows.
    kyface("end", 'v', nmstsl, autacc, nsint, nsint, mmfig, {}, v.lnpfig, errmes);
    overall_say(mode, unit, " END OF ACCURACY SUMMARY FOR OVERALL RESULTS\\\\n" + closing);

    // Overall data.
    overall_counts d;
    d.minf.fill(machf);
    // The codes of the updated data values; an array kept at one entry when
    // nothing is updated holds no code.
    const auto& j5 = memory::jwinc5;
    // The loop is bounded by this count and not by the array's size. With 0 values nothing is
    // counted, and kyface then prints no face number for the data.
    const std::int64_t values = updated_data_values(errmes);
    if (values > std::min(j5.dimdatnfga, j5.datnfga.size())) {
        detail::stop(overall_routine, errmes, "E-DATNFGA shorter than the updated data", base::prog_err_id);
    }
    for (int e = 1; e <= values; ++e) {
        const std::string record = base::pad_to(j5.datnfga(e), 4);
        // A data record carries one figures number, at position 1, and its kind at position 3.
        // That is why npfig is passed to kywexs twice below and lnpfig stays unused.
        const int f = record_number(record, 1, 0, machf, "the data", errmes);
        const int r = record_number(record, 3, 3, mmres, "the data", errmes);
        ++d.npfig[static_cast<std::size_t>(f)];
        ++d.sum[detail::at(r)];
        d.minf[detail::at(r)] = std::min(d.minf[detail::at(r)], f);
    }
    overall_say(mode, unit, "\\\\n" + opening + "\\\\n ACCURACY SUMMARY FOR OVERALL DATA");
    kywexs(mode, unit, machf, false, true, mmres, d.sum, d.minf, code, mmfig, d.npfig, false, d.npfig, true, "od",
           errmes);
    // Case 'd' cannot set the low-accuracy flag, but a data face below a command-line minimum
    // still stops the run here, before the closing line is printed.
    kyface("end", 'd', nmstsl, autacc, nsint, nsint, mmfig, d.npfig, {}, errmes);
    overall_say(mode, unit, " END OF ACCURACY SUMMARY FOR OVERALL DATA\\\\n" + closing);
}

}  // namespace multistep
