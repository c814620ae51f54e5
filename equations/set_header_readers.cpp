// rdneqsl, rdsts, rdste2, kyntb1, kyrtb1 and kyrtb2: the description headers
// read back, to size an Equations file and to take an earlier run's set tables
// from its SLC file. Every count, size and address read is checked against the
// arrays and the other headers before it is used; a file that does not hold
// what it must is refused naming the file.
#include <algorithm>
#include <limits>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "equations/description_headers.h"
#include "equations/header_forms.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "headers/text_copies.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"

namespace equations {

namespace {

namespace hf = header_forms;

// Four blanks handed to the r1c1bd and r1i1bd reads below, beside a local tfil of the same width
// whose content is not used afterwards.
const std::string filler = "    ";

// The message string is local, so whatever zvseha leaves in it is dropped and the caller's errmes
// is untouched.
void set_echo(bool on) {
    std::string errmes;
    base::zvseha(on ? "on" : "off", errmes);
}

// Settles which form the file is in before anything else is read. Callers rely on the result being
// "4b" or "ha" and test for one of them, taking the rest as the other.
std::string form_of(std::string_view routine, int unit, bool knowreadtype, std::string_view readtype,
                    std::string_view what, std::string& errmes) {
    const std::string t = hf::read_form(unit, knowreadtype, readtype, errmes);
    // The offending form is appended to the caller's text, so a result of "xx" after "E-Unexpected
    // ReadType:" shows as "E-Unexpected ReadType:xx".
    if (t != "4b" && t != "ha") hf::stop(routine, std::string(what) + t, base::prog_err_id, errmes);
    return t;
}

// Reads one "4b" counted array of strings of len characters (capacity room,
// named dname) from the current position; returns the strings read.
std::vector<std::string> read_counted_strings(int unit, std::int32_t room, std::string_view dname, std::int32_t len,
                                              std::string& errmes) {
    // The buffer holds at least one string even for room 0, while the capacity passed to r1c1bd
    // stays at room. With room 0 and len 12 it is 12 blanks and a capacity of 0.
    std::string chars(static_cast<std::size_t>(std::max(room, 1)) * static_cast<std::size_t>(len), ' ');
    std::string tfil(4, ' ');
    std::int32_t total = 0;
    headers::r1c1bd(unit, std::max(room, 0), dname, hf::strings_of(chars, len), 1, total, filler, tfil, errmes);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < total; ++k) {
        // String k starts at character k*len: with len 12, k = 2 takes characters 24 to 35.
        // Trailing blanks are kept, so each result is exactly len characters long.
        out.push_back(chars.substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(len),
                                   static_cast<std::size_t>(len)));
    }
    return out;
}

// A missing header is reported through the result only. rdsts and rdste2 answer it by returning
// with avail still false, so the caller decides whether the absence matters.
bool find_4b(int unit, std::string_view name, std::string& errmes) {
    std::string temp(4, ' ');
    bool found = false;
    headers::psfils(unit, name, temp, found, errmes);
    return found;
}

// Prints the set number first, because the fixed message text does not carry it. Callers go
// straight on to use the address they have just tested, so they count on bad_file not coming back.
void not_room(std::string_view routine, int unit, std::int32_t setno, std::string& errmes) {
    base::zv_to_out_n("t", 0, "Set number ", std::to_string(setno));
    hf::bad_file(routine, unit, "E-Not room for elements of set in STEL", errmes);
}

}  // namespace

// ---- rdsts -------------------------------------------------------------------------------

void rdsts(int lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst, std::string_view dname,
           bool& avail, std::int32_t& numst, std::span<std::string> stnam, std::span<std::int32_t> stsz,
           std::span<std::string> stlb, std::string& errmes) {
    BRANTEL_CALLINFO("RDSTS");
    // Cleared first, so that each early return below leaves it false.
    avail = false;
    const std::string type = form_of("RDSTS", lunit, knowreadtype, readtype, "E-Unexpected ReadType:", errmes);
    // The arrays must have room for mmnst sets, not just for those on the file, because the file's
    // count is not known yet when they are checked.
    hf::need_entries("RDSTS", stnam.size(), mmnst, "STNAM", errmes);
    hf::need_entries("RDSTS", stsz.size(), mmnst, "STSZ", errmes);
    hf::need_entries("RDSTS", stlb.size(), mmnst, "STLB", errmes);

    if (type == "ha") {
        // The length of STNM fixes the number of sets. It is put against mmnst before an array is
        // filled, and the sizes and labels are then read with the same n, so entry i of all three
        // belongs to set i.
        const std::int32_t n = hf::values_of("RDSTS", lunit, "STNM", errmes);
        base::incpar(n, mmnst, dname, errmes);
        hf::read_strings_exact("RDSTS", lunit, "STNM", n, 12, stnam, "E-NCRead/LLST problem", errmes);
        // The sizes are under "SSZ " in this form but under "STSZ" in the "4b" form, as wrsts
        // writes them.
        hf::read_ints_exact("RDSTS", lunit, "SSZ ", n, stsz, errmes);
        hf::read_strings_exact("RDSTS", lunit, "STLB", n, 80, stlb, "E-NCRead/LLABEL problem", errmes);
        numst = n;
        avail = true;
        return;
    }

    // ---- "4b": whatever is missing ends the reading with avail false
    if (!find_4b(lunit, "STNM", errmes)) return;
    const std::vector<std::string> names = read_counted_strings(lunit, mmnst, dname, 12, errmes);
    const auto n = static_cast<std::int32_t>(names.size());
    std::copy(names.begin(), names.end(), stnam.begin());
    // The count is handed back before the sizes and labels are looked for. If one of those is
    // missing, numst is already set while avail is false, so avail is what tells whether the three
    // arrays are complete.
    numst = n;
    if (!find_4b(lunit, "STSZ", errmes)) return;
    std::string tfil(4, ' ');
    std::int32_t n1 = 0;
    headers::r1i1bd(lunit, mmnst, dname, stsz, 1, n1, filler, tfil, errmes);
    // The headers describe the same sets, so their lengths must agree: 5 names with 4 sizes is
    // refused, not cut to 4.
    if (n1 != n) hf::bad_file("RDSTS", lunit, "N1 /= NUMST", errmes);
    if (!find_4b(lunit, "STLB", errmes)) return;
    const std::vector<std::string> labels = read_counted_strings(lunit, mmnst, dname, 80, errmes);
    if (static_cast<std::int32_t>(labels.size()) != n) hf::bad_file("RDSTS", lunit, "N1 /= NUMST", errmes);
    // Copied only once the count has matched. The read was limited to mmnst strings and stlb was
    // checked for that many, so the copy fits.
    std::copy(labels.begin(), labels.end(), stlb.begin());
    avail = true;
}

// ---- rdste2 ------------------------------------------------------------------------------

void rdste2(int lunit, bool knowreadtype, std::string_view readtype, std::int32_t mmnst, std::string_view dname,
            std::int32_t numst, std::span<const std::int32_t> stsz, std::span<std::int32_t> elad, bool& eladfound,
            bool& avail, std::span<char> stelst, std::int32_t mmel, std::string_view dname2,
            std::span<std::string> stel, std::int32_t& sizestel, std::string& errmes) {
    BRANTEL_CALLINFO("RDSTE2");
    avail = false;
    // The outputs get definite values before the first possible return, so a file without ELST
    // leaves no addresses claimed and an element count of 0.
    eladfound = false;
    sizestel = 0;
    const std::string type = form_of("RDSTE2", lunit, knowreadtype, readtype, "E-Unexpected ReadType:", errmes);
    const bool is4b = type == "4b";
    hf::need_entries("RDSTE2", stsz.size(), numst, "STSZ", errmes);
    hf::need_entries("RDSTE2", elad.size(), numst, "ELAD", errmes);
    hf::need_entries("RDSTE2", stelst.size(), numst, "STELST", errmes);
    hf::need_entries("RDSTE2", stel.size(), mmel, "STEL", errmes);
    // numst comes from the caller, normally from an earlier read of the set headers, and so is
    // held against the table limit here as well.
    base::incpar(numst, mmnst, dname, errmes);
    // Set numbers and addresses count from 1. The span is taken by value, but decltype(auto)
    // passes on the reference that its operator[] gives, so at(elad, i) = ... writes into the
    // caller's array.
    const auto at = [](auto span, std::int32_t i) -> decltype(auto) { return span[static_cast<std::size_t>(i - 1)]; };

    // ---- ELST: one letter per set
    if (!is4b) {
        // A wrong number of letters is refused in both forms. In the "4b" form a missing ELST is
        // not an error but ends the reading with avail false.
        const std::int32_t n = hf::values_of("RDSTE2", lunit, "ELST", errmes);
        if (n != numst) hf::bad_file("RDSTE2", lunit, "N1 /= NUMST", errmes);
        hf::read_letters_exact("RDSTE2", lunit, "ELST", numst, stelst, "E-NCRead problem", errmes);
    } else {
        if (!find_4b(lunit, "ELST", errmes)) return;
        const std::vector<std::string> letters = read_counted_strings(lunit, mmnst, dname, 1, errmes);
        if (static_cast<std::int32_t>(letters.size()) != numst) hf::bad_file("RDSTE2", lunit, "N1 /= NUMST", errmes);
        // Each string was read with length 1, so its first character is the whole letter.
        for (std::int32_t i = 1; i <= numst; ++i) at(stelst, i) = letters[static_cast<std::size_t>(i - 1)][0];
    }

    // ---- ELAD, read or derived from the sizes and letters
    const bool has_elad = is4b ? hf::index_embedded_header("RDSTE2", lunit, "ELAD", errmes)
                               : headers::file_has_header(lunit, "ELAD");
    // eladfound tells the caller where the addresses came from. ELAD can be read the same way in
    // both forms because wrstel writes it with putiv whichever form it is using.
    if (has_elad) {
        hf::read_ints_exact("RDSTE2", lunit, "ELAD", numst, elad, errmes);
        eladfound = true;
    } else {
        // Without ELAD the known sets are taken to lie one after another in set order from
        // position 1. Sizes 3, 5, 2 with letters k, u, k give addresses 1, 0, 4 and leave position
        // at 6. The sum is kept in 64 bits so that it cannot wrap before the limit test.
        std::int64_t position = 1;
        for (std::int32_t i = 1; i <= numst; ++i) {
            const std::int32_t size = at(stsz, i);
            // A negative size would move the next address backwards, so no layout can be derived
            // from it. This holds for unknown sets too. When ELAD is read from the file, negative
            // sizes are passed over further down instead.
            if (size < 0) hf::bad_file("RDSTE2", lunit, "E-Expect STSZ at least zero", errmes);
            const char c = at(stelst, i);
            if (c == 'k') {
                if (position > std::numeric_limits<std::int32_t>::max()) {
                    hf::bad_file("RDSTE2", lunit, "E-Set sizes too large", errmes);
                }
                // A known set of size 0 gets the address that the next known set also gets: sizes
                // 0 and 4 both start at 1. That does no harm because an empty set takes up no
                // position.
                at(elad, i) = static_cast<std::int32_t>(position);
                position += size;
            } else if (c == 'u') {
                // Address 0 marks a set without elements in STEL.
                at(elad, i) = 0;
            } else {
                hf::bad_file("RDSTE2", lunit, std::string("E-Unexpected STELST:") + c, errmes);
            }
        }
    }

    // ---- STEL
    const bool has_stel = is4b ? hf::index_embedded_header("RDSTE2", lunit, "STEL", errmes) : true;
    // For a "ha" file STEL is taken to be there and its length is asked for directly. Only the
    // "4b" form has the per-set headers below to fall back on.
    if (has_stel) {
        sizestel = hf::values_of("RDSTE2", lunit, "STEL", errmes);
        std::int64_t neltexpect = 0;
        for (std::int32_t i = 1; i <= numst; ++i) {
            // Known sets with a negative size add nothing, so the sum is the least that STEL must
            // hold.
            if (at(stelst, i) == 'k' && at(stsz, i) >= 0) neltexpect += at(stsz, i);
        }
        // Only a shortfall is refused. STEL may be longer than the sum, because wrstel can reserve
        // room for a known set whose size is still negative, up to that set's largest size.
        if (sizestel < neltexpect) {
            base::zv_to_out_n("t", 0, "NEltExpect=", std::to_string(neltexpect), ", NEltFound=",
                              std::to_string(sizestel));
            hf::bad_file("RDSTE2", lunit, "E-NEltExpect too large", errmes);
        }
        // The whole header is read, reserved room included, so the caller's array has to hold
        // sizestel strings and not just the expected ones.
        if (mmel < sizestel) {
            base::zv_to_out_n("t", 0, "MMEL=", std::to_string(mmel), ", NEltFound=", std::to_string(sizestel));
            hf::bad_file("RDSTE2", lunit, "E-MMEL not large enough", errmes);
        }
        hf::read_strings_exact("RDSTE2", lunit, "STEL", sizestel, 12, stel, "E-NCRead problem", errmes);
        // Every known set's elements lie inside STEL: a set with elements
        // needs an address from 1 on (checked also for derived addresses).
        for (std::int32_t i = 1; i <= numst; ++i) {
            const std::int32_t size = at(stsz, i);
            if (at(stelst, i) != 'k' || size < 0) continue;
            const std::int32_t address = at(elad, i);
            if (size > 0 && address < 1) not_room("RDSTE2", lunit, i, errmes);
            // The last element is at address + size - 1, formed in 64 bits so that a large address
            // cannot wrap. With sizestel 12, address 9 and size 4 end at 12 and fit, while size 5
            // would end at 13 and is refused.
            if (address > 0 && static_cast<std::int64_t>(address) + size - 1 > sizestel) {
                not_room("RDSTE2", lunit, i, errmes);
            }
        }
        avail = true;
        return;
    }

    // ---- "4b" without STEL: one Eddd header per known set
    for (std::int32_t i = 1; i <= numst; ++i) {
        const std::int32_t size = at(stsz, i);
        if (at(stelst, i) != 'k' || size < 0) continue;
        // The name Eddd has three digits for the set number, so 999 is the last set that can have
        // its own header.
        if (i > 999) {
            base::zv_to_out_n("t", 0, "Unable to write header Eddd for set ", std::to_string(i));
            hf::stop("RDSTE2", "E - too many sets", base::prog_err_id, errmes);
        }
        const std::string name = hf::element_header(i);
        // When a set's header is missing, the elements of earlier sets are already in stel and
        // counted in sizestel. The false avail tells the caller not to use them.
        if (!find_4b(lunit, name, errmes)) return;
        const std::int32_t address = at(elad, i);
        if (size > 0 && address < 1) not_room("RDSTE2", lunit, i, errmes);
        // The end position is formed in 64 bits and clipped to the largest int, which is what
        // incpar takes. A clipped value still exceeds any smaller mmel.
        base::incpar(static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(address) + size - 1,
                                                            std::numeric_limits<std::int32_t>::max())),
                     mmel, dname2, errmes);
        std::int32_t n1 = 0;
        headers::rhmd1v2(lunit, true, true, n1, errmes);
        // The count on the file must equal the set's size, since the copy below runs to size and
        // would otherwise index past the names read.
        if (n1 != size) hf::bad_file("RDSTE2", lunit, "N1 /= STSZ(I)", errmes);
        const std::vector<std::string> names = read_counted_strings(lunit, size, dname2, 12, errmes);
        for (std::int32_t k = 0; k < size; ++k) {
            // Element k, counted from 0, lands at address - 1 + k: address 4 with size 2 fills
            // positions 4 and 5, which are indices 3 and 4.
            stel[static_cast<std::size_t>(address - 1 + k)] = names[static_cast<std::size_t>(k)];
        }
        // In this branch sizestel is the number of elements read, without any reserved room,
        // unlike the full header length returned when STEL exists.
        sizestel += size;
    }
    avail = true;
}

// ---- rdneqsl -----------------------------------------------------------------------------

void rdneqsl(int eqsun, bool knowreadtype, std::string_view readtype, std::int32_t& nvar, std::int32_t& nvarstn,
             std::int32_t& maxncp, bool& stav, std::int32_t& numst, std::int32_t& numstel, bool& stelav,
             bool& vcalav, bool& ssinav, std::int32_t& numss, std::int32_t& nssmp, std::string& errmes) {
    BRANTEL_CALLINFO("RDNEQSL");
    const std::string type = form_of("RDNEQSL", eqsun, knowreadtype, readtype, "E-Unexpected ThisReadType:", errmes);
    const bool is4b = type == "4b";
    bool found = false;

    // ---- the variables
    headers::rhmdv2(eqsun, type, "VARS", true, found, nvar, errmes);
    {
        // Room for at least one entry keeps the arrays non-empty when nvar is 0. They are scratch
        // space: rdvars is run here for maxncp, and the names and the other values are dropped.
        const std::int32_t room = std::max(nvar, 1);
        std::vector<std::string> var = hf::local_array<std::string>("RDNEQSL", room, "");
        std::vector<std::int32_t> vectle = hf::local_array<std::int32_t>("RDNEQSL", room, 0);
        std::int32_t nread = 0;
        rdvars(eqsun, true, type, room, "MMNVC - local to this routine", maxncp, nread, var, vectle, errmes);
    }

    // ---- the sets and their elements
    headers::rhmdv2(eqsun, type, "STNM", true, found, numst, errmes);
    // From here stav is constant, so whether the elements are looked at depends on stelav alone.
    stav = true;
    headers::rhmdv2(eqsun, type, "ELST", false, stelav, numstel, errmes);
    // The ELST count was only a by-product of looking for the header. The real element count comes
    // from zvhmel below, and it stays 0 when there are no element letters.
    numstel = 0;
    if (stav && stelav) {
        const std::int32_t room = std::max(numst, 1);
        std::vector<std::string> names = hf::local_array<std::string>("RDNEQSL", room, "");
        std::vector<std::string> labels = hf::local_array<std::string>("RDNEQSL", room, "");
        std::vector<std::int32_t> sizes = hf::local_array<std::int32_t>("RDNEQSL", room, 0);
        bool avail = false;
        std::int32_t nread = 0;
        // Run for the sizes that zvhmel needs; the names and labels are read only because rdsts
        // fills all three arrays.
        rdsts(eqsun, true, type, room, "MMNST - local to this routine", avail, nread, names, sizes, labels, errmes);
        // wrstel writes STEL with putcv even in a "4b" file, so that header has to be indexed
        // before zvhmel is asked about the elements.
        if (is4b) hf::index_embedded_header("RDNEQSL", eqsun, "STEL", errmes);
        std::string stelst(static_cast<std::size_t>(room), ' ');
        std::int32_t sizestel = 0;
        headers::zvhmel(eqsun, type, room, numst, sizes, stelav, stelst, sizestel, errmes);
        numstel = sizestel;
    }

    // ---- the variables' arguments and labels
    vcalav = false;
    headers::rhmdv2(eqsun, type, "VCAR", !is4b, found, nvarstn, errmes);
    if (found) {
        std::int32_t n = 0;
        headers::rhmdv2(eqsun, type, "VCLB", false, vcalav, n, errmes);
    }

    // ---- the subsets
    headers::rhmdv2(eqsun, type, is4b ? "SSI1" : "SSLS", false, ssinav, numss, errmes);
    // ssinav is reused for the second lookup and so ends true only if the subset table and its
    // mappings are both there. When the first is missing this line does not run, and nssmp keeps
    // the value the caller gave it.
    if (ssinav) headers::rhmdv2(eqsun, type, "SSMP", false, ssinav, nssmp, errmes);
}

// ---- kyntb1 ------------------------------------------------------------------------------

void kyntb1(int bcvun, std::int32_t numst, std::int32_t numss, std::int32_t& numstf, std::int32_t& numssf,
            std::int32_t& nssmpf, std::string& errmes) {
    BRANTEL_CALLINFO("KYNTB1");
    // The counts are header lengths, so no data is read: one size per set, one offset per subset,
    // one value per mapping entry.
    numstf = hf::values_of("KYNTB1", bcvun, "SSZ ", errmes);
    nssmpf = hf::values_of("KYNTB1", bcvun, "SSMP", errmes);
    numssf = hf::values_of("KYNTB1", bcvun, "SSIO", errmes);
    // The file may hold more than the model but not less. With 10 sets in the model, 12 on the
    // file pass and 9 do not. nssmpf is not compared, only handed back for sizing.
    if (numstf >= numst && numssf >= numss) return;
    base::zv_to_out_n("t", 0, "\\\\n The BCV file you are reading is not compatible the model Auxiliary files.");
    if (numstf < numst) {
        base::zv_to_out_n("t", 0, " The BCV file has ", std::to_string(numstf), " sets but the model has ",
                          std::to_string(numst), ".");
    }
    // Tested separately from the sets, so that a file short of both has both reported before the
    // stop.
    if (numssf < numss) {
        base::zv_to_out_n("t", 0, " The BCV file has ", std::to_string(numssf), " subsets but the model has ",
                          std::to_string(numss), ".");
    }
    base::zv_to_out_n("t", 0, "\\\\n Rerun this, creating the Equations and BCV files from scratch.\\\\n");
    hf::stop("KYNTB1", "E-Incompatible BCV file", base::user_err_id, errmes);
}

// ---- kyrtb1 ------------------------------------------------------------------------------

void kyrtb1(int bcvun, std::int32_t numstf, std::span<std::int32_t> szub, bool echo1, std::int32_t& neltf,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYRTB1");
    // The results go into shared tables, which must be ready beforehand: ss.numss, st.mmnst, and
    // j6.nssmp with j6.ssmp sized to match it.
    auto& st = model_tables::st;
    auto& ss = model_tables::ss;
    auto& j6 = memory::jwinc6;
    // Echo stays off for the whole read and is set to echo1 at the end.
    set_echo(false);

    // ---- the file's version
    std::int32_t version = -1;
    // version stays -1 when VRNO is missing or does not hold exactly one value, so those files are
    // turned away by the same test as a wrong number.
    if (headers::file_has_header(bcvun, "VRNO") && hf::values_of("KYRTB1", bcvun, "VRNO", errmes) == 1) {
        std::vector<std::int32_t> v(1, -1);
        hf::read_ints_exact("KYRTB1", bcvun, "VRNO", 1, v, errmes);
        version = v[0];
    }
    if (version != 6) {
        base::zv_to_out_n("t", 0, "\\\\n %% This BCV file cannot be used. It must have been\\\\n  written by a different "
                                  "release of Zelvaro.");
        base::zv_to_out_n("t", 0, " Rerun this program and create new Equations/BCV files.\\\\n");
        hf::stop("KYRTB1", "E-Not current BCV file", base::user_err_id, errmes);
    }

    // ---- the counts that kyntb1 found
    const std::int32_t numss = ss.numss;
    // Equality is required here, unlike in kyntb1, because numstf and ss.numss should already be
    // the file's own counts. A difference is therefore reported as a program error.
    if (hf::values_of("KYRTB1", bcvun, "SSZ ", errmes) != numstf ||
        hf::values_of("KYRTB1", bcvun, "SSIO", errmes) != numss) {
        hf::stop("KYRTB1", "E-NMSTF/NUMSSF problem", base::prog_err_id, errmes);
    }

    // ---- the set table; the size bounds into their own array
    if (numstf > 0) {
        base::incpar(numstf, st.mmnst, "MMNST", errmes);
        // SZUB goes into the caller's array while the other set headers go into the shared set
        // table.
        hf::need_entries("KYRTB1", szub.size(), numstf, "SZUB", errmes);
        hf::read_ints_exact("KYRTB1", bcvun, "SZUB", numstf, szub, errmes);
        hf::read_ints_exact("KYRTB1", bcvun, "SSZ ", numstf, st.ssz.values(), errmes);
        hf::read_ints_exact("KYRTB1", bcvun, "SIST", numstf, st.stist.values(), errmes);
        hf::read_strings_exact("KYRTB1", bcvun, "STNM", numstf, 12, st.stnam.values(), "E-NCRead/LLST problem",
                               errmes);
        hf::read_letters_exact("KYRTB1", bcvun, "STTP", numstf, st.sttp.values(), "E-NCRead problem", errmes);
    }

    // ---- the subset mappings, offsets and starts through 4-byte copies
    std::int32_t nssmpi4 = 0;
    base::zvi8toi4(j6.nssmp, nssmpi4, errmes);
    // Both the declared capacity and the array's actual size must cover the mappings, as the copy
    // below writes entries 1 to nssmp.
    if (j6.dssmp < j6.nssmp || j6.ssmp.size() < j6.nssmp) {
        hf::stop("KYRTB1", "E-NSSMP/DSSMP error", base::prog_err_id, errmes);
    }
    hf::need_entries("KYRTB1", ss.ssios.values().size(), numss, "SSIOS", errmes);
    // One more than the number of subsets, because the table ends with a closing start just past
    // the last mapping.
    hf::need_entries("KYRTB1", ss.ssmpst.values().size(), static_cast<std::int64_t>(numss) + 1, "SSMPST", errmes);
    std::vector<std::int32_t> ssmpi4 = hf::local_array<std::int32_t>("KYRTB1", nssmpi4, 0);
    hf::read_ints_exact("KYRTB1", bcvun, "SSMP", nssmpi4, ssmpi4, errmes);
    for (std::int32_t k = 1; k <= nssmpi4; ++k) j6.ssmp(k) = ssmpi4[static_cast<std::size_t>(k - 1)];
    std::vector<std::int32_t> ssiosi4(static_cast<std::size_t>(std::max(numss, 1)), 0);
    hf::read_ints_exact("KYRTB1", bcvun, "SSIO", numss, ssiosi4, errmes);
    for (std::int32_t k = 1; k <= numss; ++k) ss.ssios(k) = ssiosi4[static_cast<std::size_t>(k - 1)];
    // The SLC file's SSMS has numss+1 starts; one written as the Equations file
    // writes it has numss, and the last start is then one past the mappings.
    const std::int32_t nstarts = hf::values_of("KYRTB1", bcvun, "SSMS", errmes) == numss ? numss : numss + 1;
    std::vector<std::int32_t> ssmpsti4(static_cast<std::size_t>(numss + 1), 0);
    hf::read_ints_exact("KYRTB1", bcvun, "SSMS", nstarts, ssmpsti4, errmes);
    // Supplies the closing start when the file lacks it. With 3 subsets, starts 1, 4, 8 and 10
    // mappings, the fourth becomes 11, so subset 3 has entries 8 to 10.
    if (nstarts == numss) ssmpsti4[static_cast<std::size_t>(numss)] = nssmpi4 + 1;
    for (std::int32_t k = 1; k <= numss + 1; ++k) ss.ssmpst(k) = ssmpsti4[static_cast<std::size_t>(k - 1)];

    // ---- the subsets' sets
    hf::read_ints_exact("KYRTB1", bcvun, "SSLS", numss, ss.ssltsn.values(), errmes);
    hf::read_ints_exact("KYRTB1", bcvun, "SSBS", numss, ss.ssbgsn.values(), errmes);

    // ---- the element letters
    if (hf::values_of("KYRTB1", bcvun, "ELST", errmes) != numstf) {
        hf::stop("KYRTB1", "E-N1/NUMSTF problem", base::prog_err_id, errmes);
    }
    hf::read_letters_exact("KYRTB1", bcvun, "ELST", numstf, st.stelst.values(), "E-NCRead problem", errmes);

    // Every subset names sets of the file and a mapping inside SSMP.
    for (std::int32_t i = 1; i <= numss; ++i) {
        const std::int32_t ls = ss.ssltsn(i);
        const std::int32_t bs = ss.ssbgsn(i);
        // The set numbers are tested first, since the size lookup below uses ls as an index into
        // the set table.
        bool ok = ls >= 1 && ls <= numstf && bs >= 1 && bs <= numstf;
        if (ok) {
            const std::int32_t size = st.ssz(ls);
            const std::int64_t from = ss.ssmpst(i);
            // A mapping has one entry for each element of the smaller set, so start 5 with size 3
            // takes entries 5 to 7, which must lie within SSMP. A size of zero or less needs no
            // entries, and its start is not tested.
            ok = size <= 0 || (from >= 1 && from + size - 1 <= nssmpi4);
        }
        if (!ok) {
            base::zv_to_out_n("t", 0, " Subset number ", std::to_string(i), " of the BCV file is out of range.");
            hf::bad_file("KYRTB1", bcvun, "E-Subset table of BCV file out of range", errmes);
        }
    }

    // ---- the elements of the known sets
    std::int64_t total = 0;
    // Summed in 64 bits and narrowed once at the end. Sets that are not known, or whose size is
    // not positive, add nothing.
    for (std::int32_t i = 1; i <= numstf; ++i) {
        if (st.stelst(i) == 'k' && st.ssz(i) > 0) total += st.ssz(i);
    }
    base::zvi8toi4(total, neltf, errmes);
    set_echo(echo1);
}

// ---- kyrtb2 ------------------------------------------------------------------------------

void kyrtb2(int bcvun, std::int32_t mmnst, std::int32_t numst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> /*szub*/, std::span<std::int32_t> elad, std::span<char> stelst,
            std::int32_t mmel, std::span<std::string> stel, bool echo1, std::string& errmes) {
    BRANTEL_CALLINFO("KYRTB2");
    set_echo(false);
    bool eladfound = false;
    bool avail = false;
    std::int32_t sizestel = 0;
    // The form is not known here, so rdste2 works it out from the file. elad is filled whether the
    // addresses are read or derived, which is why eladfound is not looked at afterwards.
    rdste2(bcvun, false, "", mmnst, "MMNST", numst, ssz, elad, eladfound, avail, stelst, mmel, "MMEL", stel, sizestel,
           errmes);
    // Only a "4b" file can get here with avail false, when ELST or one of the Eddd headers is
    // missing. A "ha" file either fills the arrays or is refused inside rdste2.
    if (!avail) hf::stop("KYRTB2", "E-RDSTE2:Elements not on BCV file", base::user_err_id, errmes);
    set_echo(echo1);
}

// ---- the long element names -------------------------------------------------------------

void read_long_element_names(int bcvun, std::int32_t mmel, std::span<std::string> longstel, bool echo1,
                             std::string& errmes) {
    BRANTEL_CALLINFO("KYRTB2");
    // Long names are optional. Without them longstel is left alone, and as this test comes before
    // echo is switched off, the early return has nothing to restore.
    if (!headers::file_has_header(bcvun, "LSTL") || !headers::file_has_header(bcvun, "STEL")) return;
    set_echo(false);
    const std::int32_t nel = hf::values_of("KYRTB2", bcvun, "STEL", errmes);
    if (nel > 0) {
        // Long and short names share positions, so that a set's address finds either one.
        // Different lengths would pair names with the wrong elements.
        if (hf::values_of("KYRTB2", bcvun, "LSTL", errmes) != nel) {
            hf::bad_file("KYRTB2", bcvun, "E-LSTL and STEL of different sizes", errmes);
        }
        base::incpar(nel, mmel, "MMEL", errmes);
        hf::read_strings_exact("KYRTB2", bcvun, "LSTL", nel, memory::lllongstel, longstel, "E-NCRead problem",
                               errmes);
    }
    set_echo(echo1);
}

}  // namespace equations
