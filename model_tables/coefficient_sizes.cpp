// Coefficient and variable sizes and the array limits.
#include "model_tables/coefficient_sizes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/convert.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace model_tables {

namespace {

// Counted in bytes, not elements: zvtoobigtoa compares it with a byte size, and only for the three
// compiler names it lists.
constexpr std::int64_t largest_single_array_32bit = 1800000000;

// The kind separates the two sorts of failure: an array that is too large is reported as a user
// error, while bad numbers, types or tables are program errors. Callers return straight after it.
void stop(std::string_view routine, std::string_view message, int kind, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
}

// The argument sets of a coefficient or variable, after the range checks.
struct object_sets {
    // True for "cs" and false for "vc", so that callers need not compare the type text again.
    bool coefficient = true;
    // Set numbers in argument order, each already checked against the set table, so st.ssz can be
    // read with them directly. Empty for an object without arguments.
    std::vector<std::int32_t> sets;
};

// Gatekeeper for the size routines: it picks the coefficient or the variable table, checks the
// number, then checks the argument list and its sets. An empty result means that the stop has been
// raised and errmes set, so the caller just returns.
std::optional<object_sets> argument_sets(std::string_view routine, std::string_view csvctp, std::int32_t no,
                                         std::string& errmes) {
    object_sets out;
    std::int32_t nind = 0;
    std::int32_t start = 0;
    const column<std::int32_t>* list = nullptr;
    if (csvctp == "cs") {
        if (no < 1 || no > cs.numcs) {
            stop(routine, "E - csno out of range", base::prog_err_id, errmes);
            return std::nullopt;
        }
        nind = cs.csnind(no);
        // Without arguments the start pointer is not looked up, and 1 stands in for it. The range
        // test below then works out 1 + 0 - 1 = 0 and passes even if the list is empty.
        start = nind > 0 ? cs.csstnp(no) : 1;
        list = &cs.csstn;
    } else if (csvctp == "vc") {
        if (no < 1 || no > vc.numvc) {
            stop(routine, "E - vcno out of range", base::prog_err_id, errmes);
            return std::nullopt;
        }
        out.coefficient = false;
        nind = vc.vcnind(no);
        start = nind > 0 ? vc.vcstnp(no) : 1;
        list = &vc.vcstn;
    } else {
        stop(routine, "E-bad csvctp (cs/vc)", base::prog_err_id, errmes);
        return std::nullopt;
    }
    // The table's own entries must describe sets of the set table.
    if (nind < 0 || nind > lengths::mmind || start < 1 ||
        static_cast<std::int64_t>(start) + nind - 1 > list->size()) {
        // Reached when the stretch start to start + nind - 1 leaves the list: start 5 with 3
        // arguments needs entries 5 to 7.
        stop(routine, "E-Argument list out of range", base::prog_err_id, errmes);
        return std::nullopt;
    }
    for (std::int32_t j = 1; j <= nind; ++j) {
        const std::int32_t setno = (*list)(start + j - 1);
        if (setno < 1 || setno > st.ssz.size()) {
            stop(routine, "E-Set number out of range", base::prog_err_id, errmes);
            return std::nullopt;
        }
        // Zero is accepted and makes the whole object empty. A negative size would break the
        // capping in product_of_sizes, which holds the product from above only.
        if (st.ssz(setno) < 0) {
            stop(routine, "E-Set size should not be negative", base::prog_err_id, errmes);
            return std::nullopt;
        }
        out.sets.push_back(setno);
    }
    return out;
}

// The 24-character description of kycvsiz and kytarsz2.
std::string description(bool coefficient, std::int32_t no) {
    if (coefficient) return std::string("Coefficient ").append(base::pad_to(cs.csnam(no), lengths::llcs));
    return std::string("Variable ").append(base::pad_to(vc.vcnam(no), lengths::llvc));
}

// Clips from above only, so a count beyond the 4-byte range is returned as INT32_MAX instead of
// wrapping to a negative or small number.
std::int32_t saturated(std::int64_t value) { return static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX)); }

// Product of the set sizes in 64 bits. The running product is held at
// INT64_MAX / INT32_MAX (about 4.3e9 elements, far beyond any array the run
// can hold) so that no further factor, nor a string length, can overflow.
std::int64_t product_of_sizes(const object_sets& obj) {
    // An object without arguments keeps this 1, since it still holds one value.
    std::int64_t size = 1;
    for (std::int32_t setno : obj.sets) {
        // The cap is 4294967298, so two sets of 100000 elements give that and not 10000000000. A
        // later set of size 0 still brings the result to 0.
        size = std::min<std::int64_t>(size * st.ssz(setno), INT64_MAX / INT32_MAX);
    }
    return size;
}

}  // namespace

// Gives the exact element count up to the cap, without testing whether such an array is allowed;
// kycvsiz does that. On a refused object, size keeps the caller's value.
void kycvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, std::string& errmes) {
    const auto obj = argument_sets("KYCVSIZI8", csvctp, csvcno, errmes);
    if (!obj) return;
    size = product_of_sizes(*obj);
    // String coefficients are counted in characters: 10 elements of length 12 give 120. A negative
    // length counts as 0.
    if (obj->coefficient && cs.cstp(csvcno) == 's') size *= std::max(cs.cschlen(csvcno), 0);
}

void kycvsizbytes(std::string_view csvctp, std::int32_t csvcno, std::int64_t& sizebytes, std::string& errmes) {
    std::int64_t size = 0;
    kycvsizi8(csvctp, csvcno, size, errmes);
    // Variables take 4 bytes per value whatever usedoublec says; that switch affects real
    // coefficients only.
    if (csvctp == "vc") {
        sizebytes = size * 4;
        return;
    }
    switch (cs.cstp(csvcno)) {
        case 'r': sizebytes = size * (base::kybas1.usedoublec ? 8 : 4); break;
        case 'i': sizebytes = size * 4; break;
        // One byte per character, as kycvsizi8 has already multiplied by the string length;
        // multiplying here again would count it twice.
        case 's': sizebytes = size; break;
        default: break;
    }
}

// Unlike kycvsizi8, this returns a 4-byte count and puts coefficients and some variables through
// the single-array test of kytarsz.
void kycvsiz(std::string_view csvctp, std::int32_t csvcno, std::int32_t& size, std::string& errmes) {
    const auto obj = argument_sets("KYCVSIZ", csvctp, csvcno, errmes);
    if (!obj) return;
    const std::string desc = description(obj->coefficient, csvcno);
    std::vector<std::int32_t> dims;
    for (std::int32_t setno : obj->sets) dims.push_back(st.ssz(setno));
    const std::int64_t product = product_of_sizes(*obj);

    // Only the arrays the run holds are tested.
    const bool test = obj->coefficient || vc.vcstat(csvcno) == 'b' || vc.vcstat(csvcno) == 'c' ||
                      vc.vcstat(csvcno) == 'B';
    if (test) {
        std::int32_t tested = 0;
        kytarsz(static_cast<std::int32_t>(dims.size()), dims, desc, tested, errmes);
        // The same product has now been formed in two ways, wrapped to 4 bytes in kytarsz and
        // capped in 64 bits here, and an accepted array must give equal results.
        if (tested != product) {
            stop("KYCVSIZ", "E-SIZE1 problem", base::prog_err_id, errmes);
            return;
        }
    }
    std::int64_t count = product;
    // Applied after the test, so kytarsz judges the number of elements and not the characters. The
    // longer count is clipped by saturated.
    if (obj->coefficient && cs.cstp(csvcno) == 's') count *= std::max(cs.cschlen(csvcno), 0);
    size = saturated(count);
}

void kytarsz(std::int32_t ndim, std::span<const std::int32_t> dimsizes, std::string_view arraydescstring,
             std::int32_t& totalsize, std::string& errmes) {
    // The largest 4-byte integer, from the named facts.
    std::string maxint_text(20, ' ');
    int length = 0;
    base::zvbnfc("max int", maxint_text, length, errmes);
    bool isint = false;
    std::int32_t maxint = 0;
    // The fact arrives as blank-padded text, so it is trimmed before conversion. Without a valid
    // integer there is no limit to compare with, hence the stop.
    base::zvctip(base::trim_right(maxint_text), isint, maxint, errmes);
    if (!isint) {
        stop("KYTARSZ", "E-Expect integer from max int call", base::prog_err_id, errmes);
        return;
    }
    if (ndim < 0 || static_cast<std::size_t>(ndim) > dimsizes.size()) {
        stop("KYTARSZ", "E-NDIM exceeds the dimension sizes", base::prog_err_id, errmes);
        return;
    }

    // The product in 4-byte arithmetic (wrapping, as the test expects) and in
    // double precision.
    std::uint32_t wrapped = 1;
    // The double keeps the true magnitude that the wrapped product loses: 65536 * 65536 wraps to
    // exactly 0, which looks harmless, while exact holds about 4.29e9 and is caught below.
    double exact = 1.0;
    bool toolarge = false;
    for (std::int32_t k = 0; k < ndim; ++k) {
        const std::int32_t d = dimsizes[static_cast<std::size_t>(k)];
        wrapped *= static_cast<std::uint32_t>(d);
        exact *= static_cast<double>(d);
        // Catches products just past the 4-byte limit. 50000 * 43000 = 2150000000 turns negative
        // here, yet lies under the 1 percent margin of the second test. Unsigned multiplication is
        // used because signed overflow is undefined in C++.
        if (static_cast<std::int32_t>(wrapped) < 0) toolarge = true;
    }
    const float tolerance = 1.01F * static_cast<float>(maxint);
    if (exact > static_cast<double>(tolerance)) toolarge = true;
    if (!toolarge) {
        // With neither test raised, the wrapped value is the true product. For ndim 0 it is 1.
        totalsize = static_cast<std::int32_t>(wrapped);
        return;
    }

    totalsize = 0;
    std::string first("\\n %% It seems that the array for ");
    // The doubled backslashes pass a backslash and an n on to the output routine, not a line
    // break.
    first.append(base::trim_right(arraydescstring)).append(" has size\\n   larger than ");
    std::string second(base::trim_right(maxint_text));
    second.append(". At present Zelvaro does not allow such arrays.");
    base::zv_to_out_2("t", 0, first, second);
    base::manreftt("diz9.4.1.1", "[See section 4.1.1 of ZAV-9.]", errmes);
    stop("KYTARSZ", "E-One array too large", base::user_err_id, errmes);
}

// Tests bytes against the compiler's limit, whereas kytarsz tests elements against the largest
// integer. It returns nothing but the stop.
void kytarsz2(std::string_view csvctp, std::int32_t csvcno, std::string& errmes) {
    const auto obj = argument_sets("KYTARSZ2", csvctp, csvcno, errmes);
    if (!obj) return;
    const std::string desc = description(obj->coefficient, csvcno);

    // Type letter of the limit.
    char datatp1 = 'r';
    if (obj->coefficient) {
        // An unknown type letter must be refused here, because kycvsizbytes leaves bytes as it is
        // for one, and the 0 set below would pass as a small array.
        switch (cs.cstp(csvcno)) {
            case 'r': datatp1 = base::kybas1.usedoublec ? 'd' : 'r'; break;
            case 'i': datatp1 = 'i'; break;
            case 's': datatp1 = 'c'; break;
            default: {
                std::string message("E-Unexpected CSTP: ");
                message.push_back(cs.cstp(csvcno));
                stop("KYTARSZ2", message, base::prog_err_id, errmes);
                return;
            }
        }
    }

    std::int64_t bytes = 0;
    kycvsizbytes(csvctp, csvcno, bytes, errmes);
    bool toobig = false;
    std::int64_t limit = 0;
    zvtoobigtoa(bytes, datatp1, toobig, limit, errmes);
    if (!toobig) return;
    std::string text("\\n %% The array for ");
    text.append(base::trim_right(desc)).append(" has size ").append(std::to_string(bytes));
    text.append(" bytes. The current\\n   compiler does not allow arrays larger than ");
    text.append(std::to_string(limit)).append(" bytes.");
    base::zv_to_out_1("t", 0, text);
    stop("KYTARSZ2", "E-One array too large", base::user_err_id, errmes);
}

void zvtoobigtoa(std::int64_t totalsizebytes, char /*datatp1*/, bool& sizetoobig, std::int64_t& maxsizeallowed,
                 std::string& errmes) {
    // For a compiler not named below, both outputs stay as set here. A limit of 0 then means that
    // no limit applies, so read it only when sizetoobig is true.
    sizetoobig = false;
    maxsizeallowed = 0;
    std::string compiler(6, ' ');
    base::zvccmp(compiler, errmes);
    const std::string_view name = base::trim_right(compiler);
    if (name == "LF95" || name == "IF32" || name == "GF32") {
        maxsizeallowed = largest_single_array_32bit;
        sizetoobig = totalsizebytes > maxsizeallowed;
    }
}

// Relies on the size recorded in cssize instead of multiplying set sizes. A real coefficient of
// size 1000 gives 4000 bytes, or 8000 with usedoublec; a string's recorded size is taken as bytes.
// An unknown type gives 0 and so adds nothing to the totals in kycsmem.
std::int64_t kycssizebytes(std::int32_t csno, std::string& errmes) {
    if (csno < 1 || csno > cs.numcs) {
        stop("KYCSSIZEBYTES", "E - csno out of range", base::prog_err_id, errmes);
        return 0;
    }
    const std::int64_t size = cs.cssize(csno);
    switch (cs.cstp(csno)) {
        case 'r': return size * (base::kybas1.usedoublec ? 8 : 4);
        case 'i': return size * 4;
        case 's': return size;
        default: return 0;
    }
}

void kycsmem(std::string& errmes) {
    auto& f = fhkycom1;
    // The current totals are rebuilt from zero on each call, so calling again does not count a
    // coefficient twice. The two maxima are not reset and can only grow.
    f.totprecsmemnow = 0;
    f.totpostcsmemnow = 0;
    for (std::int32_t csno = 1; csno <= cs.numcs; ++csno) {
        if (cs.cssize(csno) <= 0 || !cs.csisallocated(csno)) continue;
        if (cs.cspostsim(csno) == 'y') {
            f.totpostcsmemnow += kycssizebytes(csno, errmes);
        } else {
            f.totprecsmemnow += kycssizebytes(csno, errmes);
        }
    }
    // Must follow the loop: only the finished totals are compared, and a peak between two calls
    // goes unrecorded.
    f.maxprecsmem = std::max(f.maxprecsmem, f.totprecsmemnow);
    f.maxpostcsmem = std::max(f.maxpostcsmem, f.totpostcsmemnow);
}

void kyobsz(std::int32_t mmnob, std::int32_t numob, std::span<const std::int32_t> obnind, std::int32_t dobstn,
            std::span<const std::int32_t> obstn, std::span<const char> obinch, std::int32_t mmnst,
            std::span<const std::int32_t> stsz, std::span<std::int32_t> obsz, std::string& errmes) {
    // The arrays hold what their capacities say.
    const auto n = static_cast<std::size_t>(std::max(numob, 0));
    // These comparisons let the loop index the spans without further tests, apart from the
    // positions in obstn and the set numbers, which depend on the data. A negative numob counts as
    // no objects.
    if (numob > mmnob || obnind.size() < n || obinch.size() < n || obsz.size() < n ||
        static_cast<std::int64_t>(obstn.size()) < dobstn || static_cast<std::int64_t>(stsz.size()) < mmnst) {
        stop("KYOBSZ", "E-Object table sizes do not match", base::prog_err_id, errmes);
        return;
    }
    std::int64_t pos = 0;  // entries of obstn used by the objects before
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t nind = obnind[i];
        // The argument lists lie end to end in obstn. With 2, 1 and 3 arguments, the objects start
        // at offsets 0, 2 and 3 and need 6 entries.
        if (nind < 0 || pos + nind > dobstn) {
            stop("KYOBSZ", "E-Argument list out of range", base::prog_err_id, errmes);
            return;
        }
        if (obinch[i] == 'y') {
            std::int64_t size = 1;
            for (std::int32_t j = 0; j < nind; ++j) {
                const std::int32_t setno = obstn[static_cast<std::size_t>(pos + j)];
                if (setno < 1 || setno > mmnst) {
                    stop("KYOBSZ", "E-Set number out of range", base::prog_err_id, errmes);
                    return;
                }
                size *= stsz[static_cast<std::size_t>(setno - 1)];
                // Tested after each factor, so the next multiplication starts from a 4-byte value
                // and cannot overflow 64 bits.
                if (size > INT32_MAX || size < INT32_MIN) {
                    stop("KYOBSZ", "E-Object size too large", base::prog_err_id, errmes);
                    return;
                }
            }
            obsz[i] = static_cast<std::int32_t>(size);
        } else if (obinch[i] == 'n') {
            obsz[i] = 0;
        } else {
            stop("KYOBSZ", "E-Unexpected OBINCH", base::prog_err_id, errmes);
            return;
        }
        // Has to run for objects marked 'n' as well: their arguments still occupy obstn, and
        // skipping them would give every later object the wrong sets.
        pos += nind;
    }
}

std::int64_t kycsmr(std::int32_t csno, std::string& errmes) {
    int mmrdr = 0;
    base::zvbnf1("mmrdr", mmrdr, errmes);
    std::int64_t count = 0;
    kycvsizi8("cs", csno, count, errmes);
    // For a positive divisor and a count of at least 1, this is the count divided by mmrdr - 20,
    // rounded up, plus one. With a divisor of 100, a count of 100 gives 0 + 2 = 2 and 101 gives 1
    // + 2 = 3. String coefficients enter with their character count.
    return (count - 1) / (mmrdr - 20) + 2;
}

}  // namespace model_tables
