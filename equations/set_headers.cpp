// wrsts, wrstel, wrssmp, wrssmpi8 and kyords: the set, element, set-type and
// subset headers of the Equations and Solution files, in either form, with the
// post-simulation sets and subsets left out and the rest renumbered when the
// caller asks for it. The writers append at the file's current position and
// keep nothing between calls.
#include <algorithm>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/output.h"
#include "base/termination.h"
#include "equations/description_headers.h"
#include "equations/header_forms.h"
#include "headers/classic_access.h"
#include "headers/counted_records.h"

namespace equations {

namespace {

namespace hf = header_forms;
using hf::form;

// Four blanks passed along with every counted array written in the "4b" form below.
const std::string filler = "    ";

// The sets that a file gets, by model number in model order, and whether
// post-simulation sets are being left out.
struct set_selection {
    // True only when at least one set really is left out, not merely when the caller asked for it.
    bool omitting = false;
    // Model numbers from 1. Letters n, y, n give written = 1, 3 and fileno = 1, 0, 2.
    std::vector<std::int32_t> written;
    std::vector<std::int32_t> fileno;  // per model set: its number in the file, 0 when left out
};

set_selection select_sets(std::string_view routine, std::int32_t numst, bool know, bool ignore,
                          std::int32_t dimstpostsim, std::span<const char> stpostsim, std::string& errmes) {
    set_selection s;
    s.fileno.assign(static_cast<std::size_t>(std::max(numst, 0)), 0);
    // Without both flags stpostsim is never looked at, so a caller that does not know the letters
    // may pass an empty span.
    if (know && ignore) {
        if (dimstpostsim < numst) hf::stop(routine, "E-DimSTPostsim error", base::prog_err_id, errmes);
        hf::need_entries(routine, stpostsim.size(), numst, "STPOSTSIM", errmes);
        // All letters are checked before a set is selected, so an unexpected one stops the run and
        // is not silently counted as kept or left out.
        bool any_y = false;
        for (std::int32_t i = 1; i <= numst; ++i) {
            const char c = stpostsim[static_cast<std::size_t>(i - 1)];
            if (c == 'y') {
                any_y = true;
            } else if (c != 'n') {
                hf::stop(routine, std::string("E-Unexpected STPostsim value:") + c, base::prog_err_id, errmes);
            }
        }
        // With no 'y' present, control falls through to the plain numbering below and omitting
        // stays false, which lets the writers take the tables as they stand.
        if (any_y) {
            s.omitting = true;
            for (std::int32_t i = 1; i <= numst; ++i) {
                if (stpostsim[static_cast<std::size_t>(i - 1)] == 'n') {
                    s.written.push_back(i);
                    // Taken after the push, so the length is this set's own number in the file,
                    // counting from 1.
                    s.fileno[static_cast<std::size_t>(i - 1)] = static_cast<std::int32_t>(s.written.size());
                }
            }
            return s;
        }
    }
    // Nothing is left out: each set keeps its model number as its file number.
    for (std::int32_t i = 1; i <= numst; ++i) {
        s.written.push_back(i);
        s.fileno[static_cast<std::size_t>(i - 1)] = i;
    }
    return s;
}

std::int32_t count_of(const std::vector<std::int32_t>& v) { return static_cast<std::int32_t>(v.size()); }

// One character header: "ha" putcv, "4b" name record and one counted array.
void write_strings(form f, int unit, std::string_view header, std::string& chars, std::int32_t n, std::int32_t len,
                   std::string_view lname, std::string_view routine, std::string& errmes) {
    // The array is described as having at least one string, although n may be 0. The caller's
    // chars must therefore hold one blank string even when there is nothing to write.
    const std::int32_t dim = std::max(n, 1);
    if (f == form::ha) {
        // Only this form carries the long name; lname has no effect in the "4b" form.
        headers::putcv(unit, header, hf::strings_of(chars, len), dim, 1, n, len, hf::long_name(lname), errmes);
    } else {
        hf::write_name_record(routine, unit, header, errmes);
        headers::wr1c1b(unit, dim, hf::strings_of(chars, len), 1, n, hf::mmrlch(), filler, errmes);
    }
}

// One integer header of one column (the "4b" name record is the caller's).
void write_ints(form f, int unit, std::string_view header, std::vector<std::int32_t> values, std::int32_t n,
                std::string_view lname, std::string& errmes) {
    // The vector is taken by value so that a 0 can be added to an empty one without touching the
    // caller's. n stays 0, so the extra entry is not counted.
    if (values.empty()) values.push_back(0);
    const std::int32_t dim = count_of(values);
    if (f == form::ha) {
        headers::putiv(unit, header, values, dim, 1, n, 1, hf::long_name(lname), errmes);
    } else {
        // Neither header nor lname is used here. Leaving the name record to the caller lets
        // several arrays follow one name, as wrssmp does under SSI1.
        headers::wr1i1b(unit, dim, values, 1, n, hf::mmrli(), filler, errmes);
    }
}

std::string letters_of(std::span<const char> letters, const std::vector<std::int32_t>& sets) {
    // Never shorter than one blank, which write_strings needs when no set is written. Letters
    // "kuk" with sets 1 and 3 give "kk".
    std::string out(static_cast<std::size_t>(std::max<std::size_t>(sets.size(), 1)), ' ');
    for (std::size_t k = 0; k < sets.size(); ++k) out[k] = letters[static_cast<std::size_t>(sets[k] - 1)];
    return out;
}

// The elements of set i (model number) at its address in the element store.
void check_elements_in_store(std::string_view routine, std::int32_t i, std::int32_t size, std::int32_t address,
                             std::int64_t room, std::string& errmes) {
    // An empty set passes whatever its address is. With room 10 and address 8, size 3 ends at 10
    // and fits, while size 4 would end at 11 and stops the run. The end is formed in 64 bits so
    // that it cannot wrap.
    if (size > 0 && (address < 1 || static_cast<std::int64_t>(address) + size - 1 > room)) {
        base::zv_to_out_n("t", 0, " Set number ", std::to_string(i), ": ", std::to_string(size),
                          " elements from position ", std::to_string(address), " but the element store has ",
                          std::to_string(room), ".");
        hf::stop(routine, "E-Set elements outside the element store", base::prog_err_id, errmes);
    }
}

}  // namespace

// ---- kyords ----------------------------------------------------------------------------

void kyords(std::int32_t /*mmnst*/, std::int32_t numst, std::span<const char> stpostsim,
            std::span<std::int32_t> ordsetno, std::string& errmes) {
    BRANTEL_CALLINFO("KYORDS");
    hf::need_entries("KYORDS", stpostsim.size(), numst, "STPOSTSIM", errmes);
    hf::need_entries("KYORDS", ordsetno.size(), numst, "ORDSETNO", errmes);
    // Advances only for kept sets, so letters n, y, n give 1, 0, 2. This is the numbering that
    // select_sets puts in fileno, and the two must stay the same for subsets to point at the right
    // sets of the file.
    std::int32_t next = 0;
    for (std::int32_t i = 1; i <= numst; ++i) {
        const char c = stpostsim[static_cast<std::size_t>(i - 1)];
        if (c == 'y') {
            // Zero cannot be a set number, so it marks a set left out; wrssmp tests for it.
            ordsetno[static_cast<std::size_t>(i - 1)] = 0;
        } else if (c == 'n') {
            ordsetno[static_cast<std::size_t>(i - 1)] = ++next;
        } else {
            hf::stop("KYORDS", std::string("E-Unexpected STPOSTSIM: ") + c, base::prog_err_id, errmes);
        }
    }
}

// ---- wrsts -----------------------------------------------------------------------------

void wrsts(int lunit, std::string_view writetype, std::int32_t /*mmnst*/, std::int32_t numst,
           std::span<const std::string> stnam, std::span<const std::int32_t> stsz, std::span<const std::string> stlb,
           bool knowpostsimsets, bool ignorepostsimsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
           std::string& errmes) {
    BRANTEL_CALLINFO("WRSTS");
    // The form, the array lengths and the selection are all settled before the first header is
    // written, so input refused by these checks leaves nothing of this group on the file.
    const form f = hf::choose("WRSTS", writetype, "E-Unexpected WriteType:");
    hf::need_entries("WRSTS", stnam.size(), numst, "STNAM", errmes);
    hf::need_entries("WRSTS", stsz.size(), numst, "STSZ", errmes);
    hf::need_entries("WRSTS", stlb.size(), numst, "STLB", errmes);
    const set_selection sel =
        select_sets("WRSTS", numst, knowpostsimsets, ignorepostsimsets, dimstpostsim, stpostsim, errmes);

    // ---- copies of the written sets' entries
    const std::int32_t n = count_of(sel.written);
    std::vector<std::string> names, labels;
    std::vector<std::int32_t> sizes;
    // Entries are copied even when every set is kept, so that both cases share one way of writing.
    // The three vectors grow together and stay in the same set order.
    for (std::int32_t i : sel.written) {
        names.push_back(stnam[static_cast<std::size_t>(i - 1)]);
        labels.push_back(stlb[static_cast<std::size_t>(i - 1)]);
        sizes.push_back(stsz[static_cast<std::size_t>(i - 1)]);
    }
    // Names are written 12 characters wide and labels 80, the widths with which rdsts reads them
    // back.
    std::string namechars = hf::pack(names, n, 12);
    std::string labelchars = hf::pack(labels, n, 80);

    // ---- STNM, the sizes, STLB
    write_strings(f, lunit, "STNM", namechars, n, 12, "STNAM(NUMST) - names of the sets", "WRSTS", errmes);
    // The sizes are called STSZ in a "4b" file and "SSZ " otherwise. write_ints does not write the
    // name record in the "4b" form, so it has to come just before the call.
    if (f == form::four_b) hf::write_name_record("WRSTS", lunit, "STSZ", errmes);
    write_ints(f, lunit, "SSZ ", sizes, n, "SSZ(NUMST) - sizes of the sets", errmes);
    write_strings(f, lunit, "STLB", labelchars, n, 80, "STLB(NUMST) - labelling information for the sets", "WRSTS",
                  errmes);
}

// ---- wrstel ----------------------------------------------------------------------------

void wrstel(int lunit, std::string_view writetype, std::int32_t /*mmnst*/, std::int32_t numst,
            std::span<const std::int32_t> stsz, std::span<const char> stelst, std::int32_t mmel,
            std::span<const std::string> stel, bool knowpostsimsets, bool ignorepostsimsets,
            std::int32_t dimstpostsim, std::span<const char> stpostsim, bool writeelad,
            std::span<const std::int32_t> elad, std::span<const std::int32_t> stszub, std::string& errmes) {
    BRANTEL_CALLINFO("WRSTEL");
    const form f = hf::choose("WRSTEL", writetype, "E-Unexpected WriteType:");
    hf::need_entries("WRSTEL", stsz.size(), numst, "STSZ", errmes);
    hf::need_entries("WRSTEL", stelst.size(), numst, "STELST", errmes);
    hf::need_entries("WRSTEL", elad.size(), numst, "ELAD", errmes);
    // Post-simulation sets are known and kept, and addresses are wanted. Only then can room be
    // reserved for sets whose size is still negative, and only then is stszub used, so it may be
    // empty otherwise.
    const bool solution_room = writeelad && knowpostsimsets && !ignorepostsimsets;
    if (solution_room) hf::need_entries("WRSTEL", stszub.size(), numst, "STSZUB", errmes);
    // The usable store is the smaller of the stated limit and the actual array: mmel 500 with 400
    // strings gives 400, and a negative mmel gives 0.
    const std::int64_t room = std::min<std::int64_t>(std::max(mmel, 0), static_cast<std::int64_t>(stel.size()));
    const set_selection sel =
        select_sets("WRSTEL", numst, knowpostsimsets, ignorepostsimsets, dimstpostsim, stpostsim, errmes);
    const std::int32_t nsets = count_of(sel.written);
    // Reads entry i counting from 1 and returns it by value, so it cannot be used to change the
    // caller's arrays.
    const auto at = [](auto span, std::int32_t i) { return span[static_cast<std::size_t>(i - 1)]; };

    // ---- ELST
    std::string elst = letters_of(stelst, sel.written);
    // Written for the selected sets in file order, so letter k belongs to the k-th name that wrsts
    // writes under the same selection.
    write_strings(f, lunit, "ELST", elst, nsets, 1,
                  "STELST(NUMST) - whether sets have known elements (k means known)", "WRSTEL", errmes);

    // ---- the element count and the "4b" Eddd headers
    std::int64_t numelttowrite = 0;
    // One pass over the model's sets does two jobs: it counts the elements that STEL will hold
    // and, in the "4b" form, writes each known set's own header.
    for (std::int32_t i = 1; i <= numst; ++i) {
        const bool known = at(stelst, i) == 'k';
        const std::int32_t size = at(stsz, i);
        if (known && size >= 0) {
            if (sel.omitting && at(stpostsim, i) != 'n') continue;
            numelttowrite += size;
            // In the "ha" form only the count is needed here, because all elements go out together
            // in STEL below.
            if (f == form::ha) continue;
            const std::int32_t fileno = sel.fileno[static_cast<std::size_t>(i - 1)];
            // The limit applies to the number in the file. A model set 1005 that becomes number
            // 990 after others are left out can still be written.
            if (fileno > 999) {
                base::zv_to_out_n("t", 0, "Unable to write header Eddd for set ", std::to_string(fileno));
                hf::stop("WRSTEL", "E - too many sets", base::prog_err_id, errmes);
            }
            // Must come before the elements are packed, since the address less one is used there
            // as an offset into the store.
            check_elements_in_store("WRSTEL", i, size, at(elad, i), room, errmes);
            const std::string name = hf::element_header(fileno);
            hf::write_name_record("WRSTEL", lunit, name, errmes);
            // An empty known set still gets its header, with a count of 0. When STEL is absent,
            // rdste2 looks for a header for every known set of size zero or more and gives up if
            // one is missing.
            std::string chars =
                size > 0 ? hf::pack(stel.subspan(static_cast<std::size_t>(at(elad, i) - 1)), size, 12) : hf::pack({}, 0, 12);
            headers::wr1c1b(lunit, std::max(size, 1), hf::strings_of(chars, 12), 1, size, hf::mmrlch(), filler, errmes);
        } else if (known && size < 0 && solution_room && at(elad, i) > 0) {
            // The element store keeps room for the set's largest size.
            numelttowrite += std::max(at(stszub, i), 0);
        }
    }
    // Names are kept at the fixed width of 12 that the headers use. The first string stands for
    // the rest, and an empty store is not tested.
    if (mmel > 0 && !stel.empty() && stel.front().size() != 12) {
        hf::stop("WRSTEL", "E-Unexpected size of STEL(1)", base::prog_err_id, errmes);
    }

    // ---- STEL
    std::string stelchars;
    if (!sel.omitting) {
        // Compared in 64 bits before the count is narrowed for pack, which would otherwise be
        // asked for strings beyond the store.
        if (numelttowrite > room) {
            base::zv_to_out_n("t", 0, " NumEltToWrite=", std::to_string(numelttowrite), ", MMEL=",
                              std::to_string(room));
            hf::stop("WRSTEL", "E-NumEltToWrite larger than MMEL", base::prog_err_id, errmes);
        }
        // The first numelttowrite strings of the store are written as they stand, so the addresses
        // in elad hold for the file too. This relies on the known sets, with any reserved room,
        // filling the store from position 1 without gaps.
        stelchars = hf::pack(stel, static_cast<std::int32_t>(numelttowrite), 12);
    } else {
        // With sets left out, the kept sets' elements are closed up in file order. The model's
        // addresses no longer fit that layout, which is why ELAD is worked out anew below.
        std::vector<std::string> copy;
        for (std::int32_t i : sel.written) {
            if (at(stelst, i) != 'k') continue;
            const std::int32_t size = at(stsz, i);
            // The counting loop passes over a known set with a negative size, but here it has no
            // elements that could be copied, so the run stops.
            if (size < 0) hf::stop("WRSTEL", "E-STSZ should not be negative here", base::prog_err_id, errmes);
            check_elements_in_store("WRSTEL", i, size, at(elad, i), room, errmes);
            for (std::int32_t k = 0; k < size; ++k) copy.push_back(stel[static_cast<std::size_t>(at(elad, i) - 1 + k)]);
        }
        // The count from the first loop and the number of strings copied are formed separately and
        // must agree. No reserved room can be in the count here, because sets are left out only
        // when ignorepostsimsets is on, and solution_room is then false.
        if (static_cast<std::int64_t>(copy.size()) != numelttowrite) {
            hf::stop("WRSTEL", "E-NumEltToWrite2 problem", base::prog_err_id, errmes);
        }
        stelchars = hf::pack(copy, static_cast<std::int32_t>(numelttowrite), 12);
    }
    const auto nel = static_cast<std::int32_t>(numelttowrite);
    // Written with putcv in both forms, so a "4b" file carries STEL as well as its Eddd headers.
    // The dimension is at least 1 even when there are no elements.
    headers::putcv(lunit, "STEL", hf::strings_of(stelchars, 12), std::max(nel, 1), 1, nel, 12,
                   hf::long_name("STEL array"), errmes);

    // ---- ELAD
    if (!writeelad) return;
    std::vector<std::int32_t> addresses;
    if (!sel.omitting) {
        // STEL was written in the store's own order, so the model's addresses are passed on
        // unchanged.
        addresses.assign(elad.begin(), elad.begin() + std::max(numst, 0));
    } else {
        std::int32_t before = 0;
        for (std::int32_t i : sel.written) {
            // Each kept set starts just after the elements before it. Sizes 3, 5, 2 with letters
            // k, u, k give 1, 4, 4: the unknown set gets an address but takes up no room.
            addresses.push_back(before + 1);
            if (at(stelst, i) == 'k' && at(stsz, i) >= 0) before += at(stsz, i);
        }
        if (count_of(addresses) != nsets) hf::stop("WRSTEL", "E-NumOrdSets3 problem", base::prog_err_id, errmes);
    }
    // Counted before the padding below, so a file without sets gets an ELAD of 0 values and not a
    // stray zero.
    const std::int32_t na = count_of(addresses);
    if (addresses.empty()) addresses.push_back(0);
    headers::putiv(lunit, "ELAD", addresses, count_of(addresses), 1, na, 1, hf::long_name("ELAD array"), errmes);
}

// ---- wrssmp ----------------------------------------------------------------------------

void wrssmp(int lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
            std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
            std::span<const std::int32_t> ssios, std::span<const std::int32_t> ssmpst, std::int32_t mmnst,
            std::int32_t numst, std::span<const char> sttp, std::span<const std::int32_t> ssz, std::int32_t /*dssmp*/,
            std::int32_t nssmp, std::span<const std::int32_t> ssmp, bool knowpostsimsetssubsets,
            bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
            std::int32_t dimsspostsim, std::span<const char> sspostsim, std::string& errmes) {
    BRANTEL_CALLINFO("WRSSMP");
    (void)mmnss;
    const form f = hf::choose("WRSSMP", writetype, "E-Unexpected WriteType:");
    hf::need_entries("WRSSMP", sttp.size(), numst, "STTP", errmes);
    hf::need_entries("WRSSMP", ssz.size(), numst, "SSZ", errmes);
    hf::need_entries("WRSSMP", ssltsn.size(), numss, "SSLTSN", errmes);
    hf::need_entries("WRSSMP", ssbgsn.size(), numss, "SSBGSN", errmes);
    hf::need_entries("WRSSMP", ssios.size(), numss, "SSIOS", errmes);
    // One start per subset is enough here; the closing start is not written. kyrtb1 adds it when
    // it meets a header with only numss starts.
    hf::need_entries("WRSSMP", ssmpst.size(), numss, "SSMPST", errmes);
    hf::need_entries("WRSSMP", ssmp.size(), nssmp, "SSMP", errmes);
    const bool know = knowpostsimsetssubsets;
    const bool ignore = ignorepostsimsetssubsets;
    const set_selection sel = select_sets("WRSSMP", numst, know, ignore, dimstpostsim, stpostsim, errmes);

    // ---- STTP
    std::string types = letters_of(sttp, sel.written);
    // Uses the same selection as the names and element letters, so the types line up with them set
    // by set.
    write_strings(f, lunit, "STTP", types, count_of(sel.written), 1,
                  "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)", "WRSSMP", errmes);

    // ---- which subsets. Once sets are left out, the subsets' set numbers
    // must follow the file's numbering too, so they are renumbered whenever
    // sets or subsets are left out.
    bool omitting = false;
    if (know && ignore) {
        // The subset letters are checked in full before being relied on, as select_sets does for
        // the set letters.
        if (dimsspostsim < numss) hf::stop("WRSSMP", "E-DimSSPostsim error", base::prog_err_id, errmes);
        hf::need_entries("WRSSMP", sspostsim.size(), numss, "SSPOSTSIM", errmes);
        for (std::int32_t i = 1; i <= numss; ++i) {
            const char c = sspostsim[static_cast<std::size_t>(i - 1)];
            if (c == 'y') {
                omitting = true;
            } else if (c != 'n') {
                hf::stop("WRSSMP", std::string("E-Unexpected SSPostsim value:") + c, base::prog_err_id, errmes);
            }
        }
        // Leaving out a set is enough, even if every subset stays. With set letters n, y, n, a
        // subset of set 3 has to name set 2 in the file.
        omitting = omitting || sel.omitting;
    }

    std::vector<std::int32_t> small, big, offsets, starts, maps;
    if (!omitting) {
        // Only the entries in use are copied; the caller's arrays may be longer than numss or
        // nssmp.
        small.assign(ssltsn.begin(), ssltsn.begin() + std::max(numss, 0));
        big.assign(ssbgsn.begin(), ssbgsn.begin() + std::max(numss, 0));
        offsets.assign(ssios.begin(), ssios.begin() + std::max(numss, 0));
        starts.assign(ssmpst.begin(), ssmpst.begin() + std::max(numss, 0));
        maps.assign(ssmp.begin(), ssmp.begin() + std::max(nssmp, 0));
    } else {
        std::vector<std::int32_t> ordsetno(static_cast<std::size_t>(std::max(numst, 1)), 0);
        // stpostsim can be relied on here: omitting is set only when both flags are on, and
        // select_sets has then already checked its length and letters.
        kyords(mmnst, numst, stpostsim, ordsetno, errmes);
        for (std::int32_t i = 1; i <= numss; ++i) {
            if (sspostsim[static_cast<std::size_t>(i - 1)] != 'n') continue;
            const std::int32_t ls = ssltsn[static_cast<std::size_t>(i - 1)];
            const std::int32_t bs = ssbgsn[static_cast<std::size_t>(i - 1)];
            // Tested before the two numbers are used as indices into ordsetno.
            if (ls < 1 || ls > numst || bs < 1 || bs > numst) {
                hf::stop("WRSSMP", "E-Subset set number out of range", base::prog_err_id, errmes);
            }
            const std::int32_t nls = ordsetno[static_cast<std::size_t>(ls - 1)];
            const std::int32_t nbs = ordsetno[static_cast<std::size_t>(bs - 1)];
            // A zero means that the set is not in the file, so a subset that stays would have
            // nothing to refer to.
            if (nls == 0 || nbs == 0) {
                base::zv_to_out_n("t", 0, " Subset number ", std::to_string(i),
                                  " is kept but one of its sets is a post-simulation set.");
                hf::stop("WRSSMP", "E-Kept subset of a post-simulation set", base::prog_err_id, errmes);
            }
            const std::int32_t size = ssz[static_cast<std::size_t>(ls - 1)];
            const std::int32_t from = ssmpst[static_cast<std::size_t>(i - 1)];
            // The mapping has one entry per element of the smaller set. With nssmp 10, start 8 and
            // size 3 end at 10 and pass, while size 4 would reach 11. An empty set needs no valid
            // start.
            if (size < 0 || (size > 0 && (from < 1 || static_cast<std::int64_t>(from) + size - 1 > nssmp))) {
                hf::stop("WRSSMP", "E-Subset mapping outside SSMP", base::prog_err_id, errmes);
            }
            small.push_back(nls);
            big.push_back(nbs);
            offsets.push_back(ssios[static_cast<std::size_t>(i - 1)]);
            // Taken before this subset's entries are added. Kept mappings of sizes 3 and 2 start
            // at 1 and 4, and five values are written in all.
            starts.push_back(count_of(maps) + 1);
            for (std::int32_t k = 0; k < size; ++k) maps.push_back(ssmp[static_cast<std::size_t>(from - 1 + k)]);
        }
    }
    const std::int32_t nss = count_of(small);
    const std::int32_t nmap = count_of(maps);

    // ---- SSLS, SSBS, SSIO, SSMS (or SSI1), SSMP
    if (f == form::four_b) hf::write_name_record("WRSSMP", lunit, "SSI1", errmes);
    // In the "4b" form this and the next three arrays follow the single SSI1 name record without
    // names of their own, so their order is the only thing that tells them apart.
    write_ints(f, lunit, "SSLS", small, nss, "SSLTSN(NUMSS) - Subsets. Small set numbers", errmes);
    write_ints(f, lunit, "SSBS", big, nss, "SSBGSN(NUMSS) - Subsets. Big set numbers", errmes);
    write_ints(f, lunit, "SSIO", offsets, nss, "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal", errmes);
    write_ints(f, lunit, "SSMS", starts, nss, "SSMPST(NUMSS) - Start position in SSMP of subset mappings", errmes);
    // The mappings get their own name record, which rdneqsl looks for after it has found SSI1.
    if (f == form::four_b) hf::write_name_record("WRSSMP", lunit, "SSMP", errmes);
    write_ints(f, lunit, "SSMP", maps, nmap, "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS",
               errmes);
}

// ---- wrssmpi8 --------------------------------------------------------------------------

void wrssmpi8(int lunit, std::string_view writetype, std::int32_t mmnss, std::int32_t numss,
              std::span<const std::int32_t> ssltsn, std::span<const std::int32_t> ssbgsn,
              std::span<const std::int64_t> ssios, std::span<const std::int64_t> ssmpst, std::int32_t mmnst,
              std::int32_t numst, std::span<const char> sttp, std::span<const std::int32_t> ssz, std::int64_t dssmp,
              std::int64_t nssmp, std::span<const std::int64_t> ssmp, bool knowpostsimsetssubsets,
              bool ignorepostsimsetssubsets, std::int32_t dimstpostsim, std::span<const char> stpostsim,
              std::int32_t dimsspostsim, std::span<const char> sspostsim, std::string& errmes) {
    BRANTEL_CALLINFO("WRSSMPI8");
    std::int32_t dssmp4 = 0;
    std::int32_t nssmp4 = 0;
    // The counts are narrowed first, because the length check and the copies below work with the
    // 4-byte value.
    base::zvi8toi4(dssmp, dssmp4, errmes);
    base::zvi8toi4(nssmp, nssmp4, errmes);
    hf::need_entries("WRSSMPI8", ssios.size(), numss, "SSIOS", errmes);
    hf::need_entries("WRSSMPI8", ssmpst.size(), numss, "SSMPST", errmes);
    hf::need_entries("WRSSMPI8", ssmp.size(), nssmp4, "SSMP", errmes);

    // ---- 4-byte copies of the values in use
    const auto convert = [&errmes](std::span<const std::int64_t> from, std::int32_t n) {
        // At least one entry, so the copy is never empty even when n is 0.
        std::vector<std::int32_t> to(static_cast<std::size_t>(std::max(n, 1)), 0);
        if (n > 0) {
            const auto count = static_cast<std::size_t>(n);
            // Only the first n values are converted. Entries beyond those in use are not looked
            // at, so their size does not matter.
            base::zvi8toi4_all(from.first(count), std::span<std::int32_t>(to).first(count), errmes);
        }
        return to;
    };
    const std::vector<std::int32_t> ssmp4 = convert(ssmp, nssmp4);
    const std::vector<std::int32_t> ssios4 = convert(ssios, numss);
    const std::vector<std::int32_t> ssmpst4 = convert(ssmpst, numss);

    // All selecting, renumbering and writing is left to wrssmp, so both entry points produce the
    // same headers. The copies need to live only until it returns.
    wrssmp(lunit, writetype, mmnss, numss, ssltsn, ssbgsn, ssios4, ssmpst4, mmnst, numst, sttp, ssz, dssmp4, nssmp4,
           ssmp4, knowpostsimsetssubsets, ignorepostsimsetssubsets, dimstpostsim, stpostsim, dimsspostsim, sspostsim,
           errmes);
}

}  // namespace equations
