// kyhasecv: the Header Array labelling of a written array. See header_labels.h.
#include "data/header_labels.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <span>
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

constexpr std::string_view routine = "KYHASECV";

void stop(std::string message, std::string& errmes, int kind = base::prog_err_id) {
    base::set_errmes(errmes, message);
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

// What a run of writes keeps of a set's element names (set_labels_kept):
// the length of its longest name without trailing blanks, and its names laid
// out in slots of one width, each slot the name's first `width` characters
// and blanks after them. Kept for the set's place and size in the store.
struct kept_set {
    std::int64_t at = 0;
    std::int32_t size = 0;
    std::size_t longest = 0;
    std::size_t width = 0;  // 0: not laid out yet
    std::string slots;
};

struct kept_labels {
    int holders = 0;
    std::map<int, kept_set> sets;
};

kept_labels& kept() {
    static kept_labels k;
    return k;
}

// Set setno's kept record, made anew when nothing is kept for it at its
// present place and size; null when no run of writes keeps labels.
kept_set* kept_for(int setno, std::int32_t size) {
    kept_labels& k = kept();
    if (k.holders == 0) return nullptr;
    const std::int64_t at = model_tables::st.stadd(setno);
    const auto found = k.sets.find(setno);
    if (found != k.sets.end() && found->second.at == at && found->second.size == size) return &found->second;
    kept_set& s = k.sets[setno];
    s = kept_set{};
    s.at = at;
    s.size = size;
    for (const std::string& n : element_names(setno, 1, size)) {
        s.longest = std::max(s.longest, base::trim_right(std::string_view(n)).size());
    }
    return &s;
}

// The length of the longest of the first `size` names of set setno, without
// trailing blanks.
std::size_t longest_name(int setno, std::int32_t size) {
    if (const kept_set* s = kept_for(setno, size)) return s->longest;
    std::size_t longest = 0;
    for (const std::string& n : element_names(setno, 1, size)) {
        longest = std::max(longest, base::trim_right(std::string_view(n)).size());
    }
    return longest;
}

// Copies the first `size` names of set setno into `to`, one slot of `width`
// characters each (the name's first `width` characters; `to` is blank).
void lay_out_names(int setno, std::int32_t size, std::size_t width, char* to) {
    const auto put = [&](char* slot) {
        for (const std::string& n : element_names(setno, 1, size)) {
            // Whatever follows a name in the store up to `width` characters
            // is blanks, as in its slot, so the name is taken untrimmed.
            const std::string_view name = std::string_view(n).substr(0, width);
            std::copy(name.begin(), name.end(), slot);
            slot += width;
        }
    };
    kept_set* s = kept_for(setno, size);
    if (s == nullptr) return put(to);
    if (s->width != width) {
        s->slots.assign(static_cast<std::size_t>(size) * width, ' ');
        put(s->slots.data());
        s->width = width;
    }
    std::copy(s->slots.begin(), s->slots.end(), to);
}

}  // namespace

set_labels_kept::set_labels_kept() { ++kept().holders; }

set_labels_kept::~set_labels_kept() {
    kept_labels& k = kept();
    if (--k.holders == 0) k.sets.clear();
}

void kyhasecv(std::string_view csvctp, std::int32_t csvcno, bool usearginfo, const argument_selection& argsetno,
              const argument_selection& argeltno, headers::tphasetandeltinfo& info, std::string& errmes,
              bool with_names) {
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
            if (with_names) {
                longest = std::max(longest, longest_name(t, size));
            } else {
                element_names(t, 1, size);
            }
        }
    }
    info.numsetargwitheltshere = nsets;
    info.numstringsinstel = nnames;
    info.lenstringsinstel = static_cast<std::int32_t>(longest);
    info.totalsizestel = nnames > 0 ? nnames * static_cast<std::int64_t>(longest) : 1;
    if (!with_names) {
        // The checks and the record are those of a labelling with names,
        // but for the names themselves, which are left out.
        info.numstringsinstel = 0;
        info.totalsizestel = 1;
    }
    try {
        info.stel.assign(static_cast<std::size_t>(info.totalsizestel), ' ');
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(routine, "the element names of the labelling", info.totalsizestel);
    }

    // ---- the names, argument after argument
    std::int64_t placed = 0;
    std::int32_t elements_seen = 0;
    // The store starts all blank, so each name is copied into the front of
    // its slot of `longest` characters and the blanks after it stay.
    const auto put = [&](std::string_view n) {
        if (with_names) std::copy(n.begin(), n.end(), info.stel.begin() + static_cast<std::ptrdiff_t>(placed * longest));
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
            const std::int32_t size = std::max(st.ssz(t), 0);
            if (with_names) {
                lay_out_names(t, size, longest,
                              info.stel.data() + static_cast<std::ptrdiff_t>(placed * static_cast<std::int64_t>(longest)));
            }
            placed += size;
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
