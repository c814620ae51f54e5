// Allocation and growth of the mapping-function table and of the mapping-value
// store, and the lookup of a mapping by its sets and needed-for letter.
#include "model_tables/mappings.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "model_tables/column_blanks.h"

namespace model_tables {

void reset_mf_group() { mf = mf_group{}; }

void fhalmf(std::string_view action, int desval, int minval, std::string_view errmes) {
    // A table already large enough is left as it is.
    if (action != "p" && desval <= mf.mmnmf) return;
    grow_group("FHALMF", action, mf.mmnmf, desval, minval, errmes, mf.mfdomain, mf.mfcodomain,
               mf.mfneededforkyorjw, mf.mfneededhere, mf.mfpostsim, mf.mfvalueschecked);
    for (column<char>* c : {&mf.mfneededforkyorjw, &mf.mfneededhere, &mf.mfpostsim, &mf.mfvalueschecked}) {
        blank_letters(*c);
    }
}

void kyallmf(std::string_view action, int n1, std::string_view errmes) {
    const int k = std::max(n1, 1);
    fhalmf(action, k, k, errmes);
    // The offsets are rebuilt at the table's capacity, whatever it was before.
    if (action == "d") {
        if (!mf.mfskippos.release()) {
            table_release_failed("KYALLMF", errmes);
            return;
        }
    } else if (action != "p") {
        unexpected_action("KYALLMF");
        return;
    }
    allocate_group("KYALLMF", errmes, mf.mmnmf, mf.mfskippos);
    std::fill(mf.mfskippos.values().begin(), mf.mfskippos.values().end(), -1);
}

void kyallmfval(std::string_view action, int n1, std::string_view errmes) {
    // Save the stored values (as many as the store really holds).
    std::vector<std::int32_t> saved;
    if (action == "d") {
        const int oldtop = std::clamp(mf.topmfvaluesarray, 0, mf.mfvaluesarray.size());
        saved.assign(mf.mfvaluesarray.values().begin(), mf.mfvaluesarray.values().begin() + oldtop);
        if (!mf.mfvaluesarray.release()) {
            table_release_failed("KYALLMFVAL", errmes);
            return;
        }
    } else if (action != "p") {
        unexpected_action("KYALLMFVAL");
        return;
    }

    // Allocate the new store, every value not yet stored.
    mf.dimmfvaluesarray = std::max(n1, 1);
    allocate_group("KYALLMFVAL", errmes, mf.dimmfvaluesarray, mf.mfvaluesarray);
    std::vector<std::int32_t>& values = mf.mfvaluesarray.values();
    std::fill(values.begin(), values.end(), -1);

    // Put back the saved values; a smaller store keeps those that fit.
    if (action == "d") {
        const std::size_t kept = std::min(saved.size(), values.size());
        std::copy_n(saved.begin(), kept, values.begin());
        mf.topmfvaluesarray = static_cast<int>(kept);
    } else {
        mf.topmfvaluesarray = 0;
    }
}

void findmfnumber(std::int32_t domainsetno, std::int32_t codomainsetno, std::string_view neededfor, bool& found,
                  std::int32_t& mfno, std::string& /*errmes*/) {
    found = false;
    mfno = 0;
    const int nummf = std::clamp(mf.nummf, 0,
                                 std::min({mf.mfdomain.size(), mf.mfcodomain.size(), mf.mfneededforkyorjw.size()}));
    for (int kmf = 1; kmf <= nummf; ++kmf) {
        if (mf.mfdomain(kmf) != domainsetno || mf.mfcodomain(kmf) != codomainsetno) continue;
        const char letter = mf.mfneededforkyorjw(kmf);
        if (!base::equal_ignore_trailing_blanks(std::string_view(&letter, 1), neededfor)) continue;
        found = true;
        mfno = kmf;
        return;
    }
}

}  // namespace model_tables
