// kywmap: see mapping_writes.h.
#include "data/mapping_writes.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/components.h"
#include "data/subsets_detail.h"
#include "data/text_headings.h"
#include "headers/classic_access.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/subset_relation.h"
#include "text_data/subset_positions.h"
#include "text_data/text_data.h"

namespace data {

namespace mapping_writes_detail {

constexpr std::string_view routine = "KYWMAP";
constexpr std::size_t name_length = 12;      // element names as written
constexpr std::size_t long_name_length = 70;  // Header Array long names
// Size of both ssdecn, which fhsmis fills, and ssmpsk, which is filled from it. One index runs
// over both arrays, so they must stay equally long.
constexpr int chain_capacity = 60;

// The long name that describes mapping csno from its domain to its codomain.
std::string described_long_name(std::int32_t csno, std::int32_t domain, std::int32_t codomain) {
    // A mapping MAP1 from a set COM of 10 elements to a set AGG of 3 gives "Mapping MAP1 from
    // COM(10) to AGG(3)", padded with blanks to 70 characters.
    const auto& cs = model_tables::cs;
    std::string text = "Mapping " + std::string(base::trim_right(cs.csnam(csno))) + " from " +
                       detail::set_name(domain) + "(" + std::to_string(detail::size_of(domain)) + ") to " +
                       detail::set_name(codomain) + "(" + std::to_string(detail::size_of(codomain)) + ")";
    return base::pad_to(text, long_name_length);
}

// The name of element v of the codomain as a 12-character text. The mapping
// checks keep values within the codomain; a value outside it has no name and
// stops the run rather than read another set's element.
std::string codomain_name(std::int32_t csno, std::int32_t codomain, std::int32_t position, std::int32_t v,
                          std::string& errmes) {
    const auto& stel = memory::jwinc3.stel;
    // stel holds the names of many sets end to end, and stadd is the 1-based place of a set's
    // first name. With stadd 41, value 3 is the name at 43. The sum is made in 64 bits so that a
    // wild value cannot wrap into range.
    const std::int64_t at = static_cast<std::int64_t>(model_tables::st.stadd(codomain)) + v - 1;
    if (v < 1 || v > detail::size_of(codomain) || model_tables::st.stadd(codomain) < 1 || at > stel.size()) {
        base::zv_to_out_n("t", 0, detail::nl, " %% The value ", detail::num(v), " at position ",
                          detail::num(position), " of set mapping '", base::trim_right(model_tables::cs.csnam(csno)),
                          "' names no element of set '", detail::set_name(codomain), "'.");
        detail::stop(routine, errmes, "E-Set mapping value has no element name", base::user_err_id);
    }
    return base::pad_to(stel(static_cast<int>(at)), name_length);
}

}  // namespace mapping_writes_detail

// Works in stages: check the arguments, find the subset chain, gather the chosen values in
// selected, turn them into names if asked, then write a header or text. The size and name checks
// come before the first write, so a bad value stops the run before any output of the mapping has
// begun.
void kywmap(std::int32_t flno, std::string_view thisheader, std::string_view wrmapc, std::int32_t csno,
            std::int32_t writearg, const argument_selection& fullargsetno, const argument_selection& argsetno,
            const argument_selection& argeltno, bool fndlnm, std::string_view longnamefromtabfile, std::int32_t actun,
            bool /*neltx*/, std::string_view /*wtmo*/, std::int32_t numsstouse, bool ignorepostsimss,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYWMAP");
    using namespace mapping_writes_detail;
    const auto& cs = model_tables::cs;
    const auto& st = model_tables::st;
    const auto& ss = model_tables::ss;

    // The mapping and its selection.
    if (csno < 1 || csno > cs.numcs) {
        detail::stop(routine, errmes, "E-Coefficient number out of range", base::prog_err_id);
    }
    const std::int32_t domain = cs.csmpdm(csno);
    const std::int32_t codomain = cs.csmpcd(csno);
    detail::check_set(routine, domain, errmes);
    detail::check_set(routine, codomain, errmes);
    detail::check_set(routine, fullargsetno[0], errmes);
    const std::int32_t d1 = detail::size_of(fullargsetno[0]);
    // n1 is the number of values chosen and s1 the first position. In a domain of 10, element 4
    // gives s1 = 4 and n1 = 1, and the whole set gives 1 and 10. For a subset of 3 they are 1 and
    // 3, but the chain then decides which positions of the domain are meant.
    std::int32_t n1 = 1;
    std::int32_t s1 = 1;
    if (argeltno[0] > 0) {
        if (argeltno[0] > d1) detail::stop(routine, errmes, "E-Element number out of range", base::prog_err_id);
        s1 = argeltno[0];
    } else {
        detail::check_set(routine, argsetno[0], errmes);
        n1 = detail::size_of(argsetno[0]);
    }

    // Where it goes.
    const bool ishd = flno > 0 && flno <= model_tables::fl.numfl && model_tables::fl.flfm(flno) == 'h';
    // Trailing blanks are dropped first, so a blank-padded name is measured by its text alone.
    const std::string header(base::trim_right(thisheader));
    if (ishd && header.size() > 4) {
        detail::stop(routine, errmes, "E-Cannot write header longer than 4 here", base::prog_err_id);
    }
    if (writearg > 0) detail::check_set(routine, writearg, errmes);
    const std::int32_t ntowrite = writearg > 0 ? detail::size_of(writearg) : 1;
    const bool names = base::trim_right(wrmapc) == "c";
    // From here on a single position picks a value, so a coefficient with any other number of
    // arguments cannot be handled.
    if (cs.csnind(csno) != 1) {
        detail::stop(routine, errmes, "E-Expect NIND=1 when writing set mapping", base::prog_err_id);
    }

    // The chain of subset declarations from the selected set up to the
    // mapping's own set.
    std::array<std::int32_t, 15> nssmap{};
    std::array<std::int64_t, chain_capacity> ssmpsk{};
    if (argsetno[0] != fullargsetno[0]) {
        std::array<int, chain_capacity> ssdecn{};
        bool answer = false;
        int level = 0;
        // Keeps the count within the declarations that exist: with 32 of them, a request for 50
        // considers 32 and a negative one considers none.
        const int considered = std::clamp(numsstouse, 0, ss.numss);
        model_tables::fhsmis(argsetno[0], fullargsetno[0], ignorepostsimss, considered, ss.ssltsn.values(),
                             ss.ssbgsn.values(), answer, level, "DSSDECN local to KYWMAP", 0, ssdecn, errmes);
        if (!answer) {
            base::say("ArgSetNo(1)=" + std::to_string(argsetno[0]) + ", FullArgSetNo(1)=" +
                      std::to_string(fullargsetno[0]));
            detail::stop(routine, errmes, "E-Not a subset", base::prog_err_id);
        }
        // One element is taken at its own position: no chain is walked.
        if (argeltno[0] == 0) {
            // One number carries both the chain's length and how its entries are read. A level of
            // 2 gives 2 when the selected set has type 'n', and the entries are then map starts
            // less one. For other types it gives -2, and the entries are the declaration numbers
            // themselves. The sign must be set before the loop, which tests it.
            nssmap[0] = st.sttp(argsetno[0]) == 'n' ? level : -level;
            for (int j = 0; j < level; ++j) {
                const auto k = static_cast<std::size_t>(j);
                ssmpsk[k] = nssmap[0] > 0 ? ss.ssmpst(ssdecn[k]) - 1 : ssdecn[k];
            }
        }
    }
    // False for the whole mapping and for a single element. The selection is then the unbroken run
    // of n1 positions from s1.
    const bool chain = nssmap[0] != 0;

    // The mapping's values.
    const flat_storage storage = coefficient_storage(csno, errmes);
    // The span below covers d1 values without copying them, so the storage must be shown to hold
    // that many first.
    if (!storage.i.associated() || storage.i.size() < d1) {
        detail::stop(routine, errmes, "E-Set mapping storage smaller than its domain", base::prog_err_id);
    }
    const std::span<std::int32_t> values(storage.i.first, static_cast<std::size_t>(d1));

    // The selected components in order: positions s1 .. s1 + n1 - 1, or
    // gathered through the chain.
    std::vector<std::int32_t> selected;
    if (chain) {
        // Sized for the whole domain before it is handed on as sivect, and cut down to n1 values
        // after kytricss has returned.
        selected.assign(static_cast<std::size_t>(std::max(d1, 1)), 0);
        text_data::tricss_vectors vectors;
        vectors.sivect = selected;
        vectors.diname = "DIWORK";
        text_data::tricss_big_array big;
        big.useintarr = true;
        big.intarr = values;
        text_data::tricss_dims small{}, whole{}, start{};
        // The mapping has one argument, so the other dimensions keep extent 1 and start 1; the
        // first is then set to the subset's size and the domain's size.
        small.fill(1);
        whole.fill(1);
        start.fill(1);
        small[0] = n1;
        whole[0] = d1;
        text_data::kytricss("f", 1, vectors, small, big, whole, start, model_subset_maps(nssmap, ssmpsk), errmes);
        selected.resize(static_cast<std::size_t>(n1));
    } else {
        // Both ends must lie inside values before iterators are made from them. With s1 = 4 and n1
        // = 1 the copy runs from offset 3 up to, but not including, offset 4.
        if (s1 < 1 || s1 + n1 - 1 > d1) {
            detail::stop(routine, errmes, "E-Selection outside the mapping", base::prog_err_id);
        }
        selected.assign(values.begin() + (s1 - 1), values.begin() + (s1 - 1 + n1));
    }
    // The loops below read the first ntowrite entries of selected, so a larger count would run
    // past its end.
    if (ntowrite > static_cast<std::int32_t>(selected.size())) {
        detail::stop(routine, errmes, "E-WRITEARG larger than the selection", base::prog_err_id);
    }

    // The names form: each selected value's codomain element.
    std::string cwa;
    if (names) {
        // One flat buffer with 12 characters a name: name i, counted from 0, starts at 12 * i.
        // There is room for one name even when nothing is to be written.
        cwa.assign(name_length * static_cast<std::size_t>(std::max(ntowrite, 1)), ' ');
        for (std::int32_t i = 0; i < ntowrite; ++i) {
            // Used in the error text. Without a chain it is the position in the domain; with one
            // it is the position in the selected set.
            const std::int32_t position = chain ? i + 1 : s1 + i;
            cwa.replace(name_length * static_cast<std::size_t>(i), name_length,
                        codomain_name(csno, codomain, position, selected[static_cast<std::size_t>(i)], errmes));
        }
    }

    if (ishd) {
        const std::string lname =
            fndlnm ? described_long_name(csno, domain, codomain) : base::pad_to(longnamefromtabfile, long_name_length);
        if (names) {
            const auto length = static_cast<std::int32_t>(name_length);
            headers::putcv(actun, header, headers::fixed_strings{std::span<char>(cwa), length}, std::max(ntowrite, 1),
                           1, ntowrite, length, lname, errmes);
        } else if (!chain) {
            // The full array goes out with start s1 and count n1, which serves both the whole
            // mapping and a single element.
            headers::putis(actun, header, values, d1, 1, s1, 1, n1, 1, lname, errmes);
        } else {
            // The gathered values already stand in order from 1, so they are written from their
            // own start and not from a domain position.
            headers::putim(actun, header, selected, std::max(n1, 1), 1, n1, 1, lname, errmes);
        }
        return;
    }

    // Text: the comment heading, then the values.
    std::array<std::int32_t, 7> s7{}, n7{}, stn{}, eln{};
    // The heading takes seven arguments. Those beyond the mapping's one keep start 1 and count 1.
    s7.fill(1);
    n7.fill(1);
    s7[0] = s1;
    n7[0] = n1;
    for (std::size_t k = 0; k < 7; ++k) {
        stn[k] = argsetno[k];
        eln[k] = argeltno[k];
    }
    kyhwct(actun, cs.csnam(csno), cs.csnind(csno), s7, n7, ",", " ", stn, eln, model_heading_set_tables(), errmes);
    // Here ntowrite equals d1, and the size test above has let it through, so the selection is the
    // whole mapping and values can be written as it stands.
    if (!chain && writearg == fullargsetno[0]) {
        text_data::wrmptx(names ? "c" : "i", actun, cs.csnam(csno), values, 0, domain, codomain,
                          model_text_set_tables(), errmes);
        return;
    }
    // A subset or a single element gets its own size line, then one value a line. Three names give
    // "3 strings length 12 ;" and three numbers give "3 integer ;".
    base::zv_to_out_1("u", actun, std::to_string(ntowrite) + (names ? " strings length 12 ;" : " integer ;"));
    for (std::int32_t i = 0; i < ntowrite; ++i) {
        if (names) {
            const std::size_t at = name_length * static_cast<std::size_t>(i);
            const std::string_view name = std::string_view(cwa).substr(at, name_length);
            base::zv_to_out_1("u", actun, base::trim_right(name));
        } else {
            base::zv_to_out_1("u", actun, std::to_string(selected[static_cast<std::size_t>(i)]));
        }
    }
}

}  // namespace data
