// The CPINFO header of one complementarity: its labelling and its writing to
// the SLC file.
#include "complementarity/cpinfo.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "input/messages.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace complementarity {

namespace {

// Labels the state array of one complementarity, so that its numbers can be identified on the SLC
// file, and hands both to the header writer. write_cpinfo tests the limits of the file, has
// cpinfo_labelling collect set and element names from the model tables, and writes when wrslc is
// set. Names and values are matched by position alone, so p.starr must already be filled, in the
// entry order of cpinfo_entry_names, before the write. Debug option 181 selects that order both
// here and in the state routine.
constexpr std::string_view cpinfo_routine = "KYCPSC";

bool cpinfo_stop(std::string& errmes, std::string_view message, int kind) {
    input::detail::stop(cpinfo_routine, errmes, message, kind);
    return false;
}

std::string cpinfo_name12(std::string_view text) { return input::detail::pad(text, 12); }

}  // namespace

// Three digits are a minimum width: 7 gives "C007", while 1000 would give the five characters
// "C1000", a number write_cpinfo refuses when it has a file to write.
std::string cpinfo_header_name(std::int32_t kcp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "C%03d", static_cast<int>(kcp));
    return buffer;
}

// The order must stay that of the blocks stored by fill_state_array in kycps1.cpp. Type B gives 10
// names; L and U give 8, as one pair of bound entries drops out.
std::vector<std::string> cpinfo_entry_names(char cptp, bool preorder) {
    const bool lb = cptp == 'B' || cptp == 'L';
    const bool ub = cptp == 'B' || cptp == 'U';
    std::vector<std::string> names;
    const auto add = [&](std::string_view n) { names.push_back(cpinfo_name12(n)); };
    if (preorder) {
        add("VAR-PRE");
        add("EXP-PRE");
        if (lb) add("LB-PRE");
        if (ub) add("UB-PRE");
        add("STATE-PRE");
        add("VAR-POST");
        add("EXP-POST");
        if (lb) add("LB-POST");
        if (ub) add("UB-POST");
        add("STATE-POST");
    } else {
        add("STATE-PRE");
        add("STATE-POST");
        add("VAR-PRE");
        add("VAR-POST");
        add("EXP-PRE");
        add("EXP-POST");
        if (lb) {
            add("LB-PRE");
            add("LB-POST");
        }
        if (ub) {
            add("UB-PRE");
            add("UB-POST");
        }
    }
    return names;
}

void cpinfo_labelling(const prepared_complementarity& p, bool preorder, cpinfo_labels& out, std::string& errmes) {
    const auto& cs = model_tables::cs;
    const auto& st = model_tables::st;
    const auto& stel = memory::jwinc3.stel;
    out = cpinfo_labels{};
    const int acdim = p.acdim;
    // Must equal the number of names cpinfo_entry_names returns: the entries come in pre and post
    // pairs, 5 pairs for B and 4 for L or U.
    const std::int32_t m = p.cptp == 'B' ? 10 : 8;
    out.xacdim = acdim + 1;
    out.dims.fill(1);
    out.sizes.fill(1);

    // The argument dimensions, then "$CPINFO".
    std::vector<std::int32_t> xsetno, xelad;
    std::vector<std::string> xstnam, xstlst;
    for (int i = 1; i <= acdim; ++i) {
        // Position in the 1-based list of argument sets: with csstnp at 20, argument 3 is read
        // from entry 22.
        const std::int64_t at = static_cast<std::int64_t>(cs.csstnp(p.ecsn)) + i - 1;
        if (at < 1 || at > cs.csstn.size()) {
            cpinfo_stop(errmes, "E-CSSTN shorter than the coefficient's arguments", base::prog_err_id);
            return;
        }
        const std::int32_t set = cs.csstn(static_cast<int>(at));
        if (set < 1 || set > st.numst) {
            cpinfo_stop(errmes, "E-Coefficient argument set outside the set table", base::prog_err_id);
            return;
        }
        const std::size_t k = static_cast<std::size_t>(i - 1);
        xsetno.push_back(set);
        xstnam.push_back(cpinfo_name12(st.stnam(set)));
        xstlst.push_back(std::string(1, st.stelst(set)));
        out.sizes[k] = p.esizes[k];
        out.dims[k] = p.edims[k];
        // A set's names start where those of the set before end: sizes 3 and 2 give starts 1 and
        // 4, and last_elad 6 for the entry names.
        xelad.push_back(i == 1 ? 1 : xelad[k - 1] + p.esizes[k - 1]);
    }
    const std::int32_t last_elad = acdim == 0 ? 1 : xelad.back() + p.esizes[static_cast<std::size_t>(acdim - 1)];
    // The last dimension is no set of the model, so it carries set number 0; "k" is the status
    // under which element names are present.
    xsetno.push_back(0);
    xstnam.push_back(cpinfo_name12("$CPINFO"));
    xstlst.push_back("k");
    out.sizes[static_cast<std::size_t>(acdim)] = m;
    out.dims[static_cast<std::size_t>(acdim)] = m;
    xelad.push_back(last_elad);

    // The element names: those of each known set, then the entries' names.
    const std::int32_t xmmel = acdim == 0 ? 10 : last_elad + 10;
    // Places not filled below stay blank. With last_elad 6 there are 16 places: the 8 names of
    // type L take 6 to 13, and 14 to 16 remain blank.
    std::vector<std::string> xstel(static_cast<std::size_t>(xmmel), std::string(12, ' '));
    for (int i = 1; i <= acdim; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const std::int32_t set = xsetno[k];
        // A set whose elements are not known keeps blank names but still occupies its places, so
        // the starts of later sets hold.
        if (st.stelst(set) != 'k' || p.esizes[k] <= 0) continue;
        const std::int64_t first = st.stadd(set);
        for (std::int32_t e = 1; e <= p.esizes[k]; ++e) {
            const std::int64_t from = first - 1 + e;
            const std::int64_t to = static_cast<std::int64_t>(xelad[k]) - 1 + e;
            if (from < 1 || from > stel.size() || to < 1 || to > xmmel) {
                cpinfo_stop(errmes, "E-Element names outside the element store", base::prog_err_id);
                return;
            }
            xstel[static_cast<std::size_t>(to - 1)] = cpinfo_name12(stel(static_cast<int>(from)));
        }
    }
    const std::vector<std::string> entries = cpinfo_entry_names(p.cptp, preorder);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::size_t to = static_cast<std::size_t>(last_elad - 1) + e;
        if (to < xstel.size()) xstel[to] = entries[e];
    }

    auto& f = out.flat;
    f.acdmkn = true;
    f.acdim = out.xacdim;
    f.csname = cpinfo_name12(p.cpname.substr(0, 12));
    f.stknow = true;
    f.rdstnm = xstnam;
    f.stno = xsetno;
    f.rdelst = xstlst;
    f.elno.assign(static_cast<std::size_t>(out.xacdim), 0);
    f.rdelad = xelad;
    f.stel = std::move(xstel);
    out.header = cpinfo_header_name(p.kcp);
    out.lname = input::detail::pad("Complementarity " + input::detail::pad(p.cpname, 20), 70);
}

void write_cpinfo(const prepared_complementarity& p, bool wrslc, int slcun, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPSC");
    // The limits are checked before the simulation (check_cpinfo_limits);
    // here they only guard the file, so a run that writes no SLC file is
    // never stopped by them.
    if (wrslc && p.acdim >= 7) {
        cpinfo_stop(errmes, "E-ACDIM=7 so cannot write CPINFO to SLC file", base::prog_err_id);
        return;
    }
    if (wrslc && p.kcp >= 1000) {
        cpinfo_stop(errmes, "E-Too many complementarities for CPINFO headers", base::prog_err_id);
        return;
    }
    cpinfo_labels labels;
    // The labelling is built even when nothing is to be written, so its table checks run in that
    // case too.
    cpinfo_labelling(p, base::kydebg.on(181), labels, errmes);
    if (base::failed(errmes)) return;
    if (!wrslc) return;
    headers::dim15 starts;
    starts.fill(1);
    headers::put7re(slcun, labels.header, p.starr, labels.dims, starts, labels.sizes, true, labels.flat,
                    labels.lname, false, errmes);
}

}  // namespace complementarity
