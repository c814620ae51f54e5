// kyhasecv: the Header Array labelling of a written array. See header_labels.h.
#include "data/header_labels.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

constexpr std::string_view routine = "KYHASECV";

void stop(std::string message, std::string& errmes, int kind = base::prog_err_id) {
    errmes = std::move(message);
    base::error_stop(routine, errmes, kind);
}

// Elements first to first + count - 1 (1-based) of set setno, seen in place
// in the element-name store: no name is copied, as a labelled set of a grid
// has one name per cell and each is looked at twice per write. A position
// outside the store is a program error.
std::span<const std::string> element_names(int setno, std::int64_t first, std::int64_t count) {
    if (count <= 0) return {};
    const std::int64_t at = model_tables::st.stadd(setno) + first - 1;
    const auto& store = memory::jwinc3.stel.values();
    if (at < 1 || at + count - 1 > static_cast<std::int64_t>(store.size())) {
        std::string errmes;
        stop("E-Element name outside the element store", errmes);
    }
    return std::span<const std::string>(store).subspan(static_cast<std::size_t>(at - 1), static_cast<std::size_t>(count));
}

// Element k (1-based) of set setno, without its trailing blanks.
std::string_view element_name(int setno, std::int64_t k) {
    return base::trim_right(std::string_view(element_names(setno, k, 1).front()));
}

}  // namespace

void kyhasecv(std::string_view csvctp, std::int32_t csvcno, bool usearginfo, const argument_selection& argsetno,
              const argument_selection& argeltno, headers::tphasetandeltinfo& info, std::string& errmes) {
    BRANTEL_CALLINFO("KYHASECV");
    using model_tables::cs;
    using model_tables::st;
    using model_tables::vc;

    headers::inithasetandeltinfo(info, errmes);
    info.coeffdimknown = true;
    info.setinfoknown = true;

    // ---- the object: its arguments' own sets and its name
    int nind = 0;
    argument_selection ownset{};
    std::string name;
    if (csvctp == "cs") {
        if (csvcno < 1 || csvcno > cs.numcs) return stop("E - csno out of range", errmes);
        nind = cs.csnind(csvcno);
        for (int i = 1; i <= nind; ++i) ownset[static_cast<std::size_t>(i - 1)] = cs.csstn(cs.csstnp(csvcno) + i - 1);
        name = cs.csnam(csvcno);
    } else if (csvctp == "vc") {
        if (csvcno < 1 || csvcno > vc.numvc) return stop("E - vcno out of range", errmes);
        const char status = vc.vcstat(csvcno);
        if (status != 'b' && status != 'c' && status != 'B') {
            base::zv_to_out_1("t", 0,
                              base::str(" Variable " + std::string(base::trim_right(vc.vcnam(csvcno))) + " number " +
                                        std::to_string(csvcno) +
                                        " has been subbed out or omitted\\\\n    so cannot write its values."));
            return stop("E-Variable not in condensed model", errmes);
        }
        nind = vc.vcnind(csvcno);
        for (int i = 1; i <= nind; ++i) ownset[static_cast<std::size_t>(i - 1)] = vc.vcstn(vc.vcstnp(csvcno) + i - 1);
        name = vc.vcnam(csvcno);
    } else {
        return stop("E-bad csvctp (cs/vc): " + std::string(csvctp), errmes);
    }
    if (nind < 0 || nind > headers::max_set_args) return stop("E-Unexpected number of arguments", errmes);
    info.coeffdim = nind;
    info.csname = base::pad_to(base::trim_right(name), 40);

    // ---- per argument: the set that labels it and its status
    argument_selection labelset{};
    bool all_known = true;
    for (int i = 1; i <= headers::max_set_args; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        info.setnames[k] = std::string(40, ' ');
        info.argstatus[k] = 'u';
        info.argelad[k] = 0;
        info.argelno[k] = 0;
        info.argeltnames[k] = std::string(40, ' ');
        if (i > nind) continue;
        const int t = usearginfo ? argsetno[k] : ownset[k];
        if (t < 1 || t > st.numst) return stop("E-Set number out of range", errmes);
        labelset[k] = t;
        info.setnames[k] = base::pad_to(base::trim_right(st.stnam(t)), 40);
        if (st.stelst(t) != 'k') {
            all_known = false;
        } else if (usearginfo && argeltno[k] >= 1) {
            if (argeltno[k] > st.ssz(t)) return stop("E-Element number out of range", errmes);
            info.argstatus[k] = 'e';
            info.argelno[k] = argeltno[k];
        } else {
            info.argstatus[k] = 'k';
        }
    }

    // ---- counts and the length of the longest name
    std::int32_t nsets = 0, nelements = 0;
    std::int64_t nnames = 0;
    std::size_t longest = 1;
    for (int i = 1; i <= nind; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const int t = labelset[k];
        if (info.argstatus[k] == 'e') {
            ++nelements;
            ++nnames;
            longest = std::max(longest, element_name(t, argeltno[k]).size());
        } else if (info.argstatus[k] == 'k') {
            ++nsets;
            const std::int32_t size = std::max(st.ssz(t), 0);
            nnames += size;
            for (const std::string& n : element_names(t, 1, size)) {
                longest = std::max(longest, base::trim_right(std::string_view(n)).size());
            }
        }
    }
    info.numsetargwitheltshere = nsets;
    info.numstringsinstel = nnames;
    info.lenstringsinstel = static_cast<std::int32_t>(longest);
    info.totalsizestel = nnames > 0 ? nnames * static_cast<std::int64_t>(longest) : 1;
    try {
        info.stel.assign(static_cast<std::size_t>(info.totalsizestel), ' ');
    } catch (const std::bad_alloc&) {
        errmes = "E-Cannot allocate the element names of the labelling";
        base::error_stop(routine, errmes, base::alloc_err_id, 1);
        return;
    }

    // ---- the names, argument after argument
    std::int64_t placed = 0;
    std::int32_t elements_seen = 0;
    // The store starts all blank, so each name is copied into the front of
    // its slot of `longest` characters and the blanks after it stay.
    const auto put = [&](std::string_view n) {
        std::copy(n.begin(), n.end(), info.stel.begin() + static_cast<std::ptrdiff_t>(placed * longest));
        ++placed;
    };
    for (int i = 1; i <= nind; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const int t = labelset[k];
        if (info.argstatus[k] == 'e') {
            const std::string_view n = element_name(t, argeltno[k]);
            info.argeltnames[static_cast<std::size_t>(elements_seen)] = base::pad_to(n, 40);
            ++elements_seen;
            info.argelad[k] = placed + 1;
            put(n);
        } else if (info.argstatus[k] == 'k') {
            info.argelad[k] = placed + 1;
            // Whatever follows a name in the store up to `longest` characters
            // is blanks, as in its slot, so the name is taken untrimmed.
            for (const std::string& n : element_names(t, 1, std::max(st.ssz(t), 0))) {
                put(std::string_view(n).substr(0, longest));
            }
        }
    }
    info.numargwhichareelements = elements_seen;

    if (all_known && elements_seen + nsets != nind) {
        base::zv_to_out_1("t", 0,
                          base::str("NumArgWhichAreElements=" + std::to_string(elements_seen) +
                                    ", NumSetArgWithEltsHere=" + std::to_string(nsets)));
        return stop("E-NumArgElt/NumSetWithElt problem", errmes);
    }
    headers::workoutcoeffplusargsasstring(info, info.coeffplusargsasstring, errmes);
}

}  // namespace data
