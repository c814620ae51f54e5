// Ranked sets and set-size bounds. The element step of kyst for a ranked set
// fetches the ranking values of a coefficient or variable and hands them to
// kystrnk, which puts the source set's elements in rank order. kyszub checks
// the set sizes that a run takes from an earlier run's file against the
// bounds recorded there and makes the sizes the bounds.
#include <algorithm>
#include <new>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/sorting.h"
#include "base/termination.h"
#include "data/coefficient_values.h"
#include "data/set_elements.h"
#include "data/set_elements_detail.h"
#include "data/work_vectors.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"

namespace data {

namespace detail {

void ranked_elements(std::string_view caller, std::int32_t s, std::string& errmes) {
    using model_tables::st;
    const std::int32_t a = st.stisin(s);
    const std::int32_t n = std::max<std::int32_t>(st.ssz(a), 0);
    grow_elements(static_cast<std::int64_t>(st.stadd(s)) + n, errmes);

    // Where the ranking values come from.
    const std::int32_t iein = st.stiein(s);
    if (iein == 0) kyst_stop("E-Unexpected IEIN value for ranked set", base::prog_err_id, errmes);
    const std::string csvctp = iein > 0 ? "cs" : "vc";
    const std::int32_t csvcno = iein > 0 ? iein : -iein;

    std::vector<float> values = working_array<float>(n, kyst_routine);
    std::vector<std::int32_t> scratch(1, 0);
    kycuvtv(caller, csvctp, csvcno, false, n, values, 1, 1, scratch, 1, errmes);

    // The direction.
    const std::string stem = base::pad_to(st.stistm(s), 6);
    bool rankeddown = false;
    if (stem == base::pad_to("d", 6)) rankeddown = true;
    else if (stem == base::pad_to("u", 6)) rankeddown = false;
    else kyst_stop("E-Unexpected ISTEM value for Set Ranked:" + stem, base::prog_err_id, errmes);

    kystrnk(n, rankeddown, st.stadd(a), st.stadd(s), memory::jwinc3.mmel, memory::jwinc3.stel, values, errmes);
}

}  // namespace detail

void kystrnk(std::int32_t thissetsize, bool rankdown, std::int32_t origsetelad, std::int32_t rankedsetelad,
             std::int32_t mmel, model_tables::column<std::string>& stel, std::span<const float> rankingvalues,
             std::string& errmes) {
    BRANTEL_CALLINFO("KYSTRNK");
    const std::int32_t n = std::max<std::int32_t>(thissetsize, 0);
    auto& longstel = memory::jwinc3.longstel;
    // Every position read or written lies within the store, and there is one
    // value per element.
    const auto inside = [&](std::int64_t first) {
        return n == 0 || (first >= 1 && first + n - 1 <= mmel && first + n - 1 <= stel.size() &&
                          first + n - 1 <= longstel.size());
    };
    if (!inside(origsetelad) || !inside(rankedsetelad) || static_cast<std::int64_t>(rankingvalues.size()) < n)
        detail::set_stop("KYSTRNK", "E-Ranked set lies outside the element store", base::prog_err_id, errmes);

    std::vector<float> rankedvalues = detail::working_array<float>(n, "KYSTRNK");
    std::vector<std::int32_t> rankedset2origset = detail::working_array<std::int32_t>(n, "KYSTRNK");
    base::zvrank(n, rankdown, rankingvalues.first(static_cast<std::size_t>(n)), rankedvalues, rankedset2origset,
                 errmes);
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t o = origsetelad + rankedset2origset[static_cast<std::size_t>(i - 1)] - 1;
        const std::int32_t r = rankedsetelad + i - 1;
        stel(r) = stel(o);
        longstel(r) = longstel(o);
    }
}

void kyszub(std::string_view action, std::int32_t mmnst, std::int32_t& numst, std::int32_t numstf,
            std::span<const std::int32_t> ssz, std::span<std::int32_t> szub, std::span<const std::int32_t> szubf,
            std::string_view filename, std::string& errmes) {
    BRANTEL_CALLINFO("KYSZUB");
    const std::string file = detail::trimmed(filename);

    // The number of sets on the file must be that of this run's model, or
    // more, and must fit the set table.
    if (numstf < numst || numstf > mmnst) {
        detail::say("\\\\n The file '" + file + "' holds the sizes of " + std::to_string(numstf) +
                    " sets, but this run has " + std::to_string(numst) + " sets and room for " +
                    std::to_string(mmnst) + ".");
        detail::set_stop("KYSZUB", "E-NUMST,NUMSTF problem", base::user_err_id, errmes);
    }
    const auto count = static_cast<std::size_t>(numstf);
    if (ssz.size() < count || szub.size() < count || szubf.size() < count)
        detail::set_stop("KYSZUB", "E-Set arrays shorter than the number of sets", base::prog_err_id, errmes);

    for (std::int32_t i = 1; i <= numstf; ++i) {
        const std::int32_t bound = szubf[static_cast<std::size_t>(i - 1)];
        const std::int32_t size = ssz[static_cast<std::size_t>(i - 1)];
        if (bound < size) {
            detail::say("SZUBF(" + std::to_string(i) + ")=" + std::to_string(bound));
            detail::say("SSZ(" + std::to_string(i) + ")=" + std::to_string(size));
            detail::say("\\\\n The size of set number " + std::to_string(i) + " on file '" + file +
                        "' exceeds the bound recorded there.");
            detail::set_stop("KYSZUB", "E-SZUBF/SSZ problem", base::user_err_id, errmes);
        }
    }

    std::int32_t from = 0;
    const std::string_view letter = base::trim_right(action);
    if (letter == "e") from = 1;
    else if (letter == "o") from = numst + 1;
    else detail::set_stop("KYSZUB", "E-Unexpected ACTION " + std::string(action), base::prog_err_id, errmes);
    for (std::int32_t i = from; i <= numstf; ++i)
        szub[static_cast<std::size_t>(i - 1)] = ssz[static_cast<std::size_t>(i - 1)];
    numst = numstf;
}

}  // namespace data
