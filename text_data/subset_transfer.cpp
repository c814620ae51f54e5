// Arrays read from or written to text data files through subset mappings:
// the file's array runs over subsets of the caller's sets, and each value
// passes through a temporary vector in the file's shape on its way to or from
// its place in the caller's array.
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "text_data/text_data.h"
#include "text_data/writer_parts.h"

namespace text_data {

// Without subset steps the request goes to rwrictx as it stands. With them, rwrictx works on a
// copy of the request that describes a dense temporary, and kytricss moves the values between that
// temporary and the caller's array.
void rwrictxss(array_transfer& t, const tricss_subsets& maps, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("RWRICTXSS");
    array_vectors& a = t.arrays;
    detail::check_one_array("RWRICTXSS", a, errmes);
    doneok = true;
    bool usessmap = false;
    for (int k = 0; k < std::min(t.csdim, 15); ++k) usessmap = usessmap || maps.nssmap[static_cast<std::size_t>(k)] != 0;

    const bool reading = t.acttp == "r";
    // Only a write can be marked direct here; a read is passed on with the flag false.
    if (!usessmap) {
        bool direct = false;
        if (!reading) {
            direct = t.csdim < 1;
            bool whole = true;
            for (int k = 0; k < t.csdim; ++k) {
                const auto u = static_cast<std::size_t>(k);
                whole = whole && t.stposarray[u] == 1 && t.hmtoreadorwritearray[u] == t.dimarray[u];
            }
            // Or the block is contiguous: whole in every argument up to the
            // last one whose dimension is not 1.
            int last = 0;
            // Trailing dimensions of size 1 cannot break up a block, so they are left out: for
            // dimensions (4, 3, 1) last is 2, and amounts 4 and 3 in the first two suffice.
            for (int k = 1; k <= t.csdim; ++k) {
                if (t.dimarray[static_cast<std::size_t>(k - 1)] != 1) last = k;
            }
            bool leading = true;
            for (int k = 1; k <= last; ++k) {
                const auto u = static_cast<std::size_t>(k - 1);
                leading = leading && t.hmtoreadorwritearray[u] == t.dimarray[u];
            }
            direct = direct || whole || leading;
        }
        t.readwritedirectly = direct;
        rwrictx(t, doneok, errmes);
        return;
    }

    if (reading && a.usechararray) {
        detail::writer_stop("RWRICTXSS", "E-Not implemented (read char strings when USESSMAP is true)", errmes);
    }
    // The product runs over all 15 amounts, so unused arguments must hold 1; a 0 makes the whole
    // transfer empty.
    std::int64_t ntot = 1;
    for (std::int64_t n : t.hmtoreadorwritearray) {
        if (n < 0 || __builtin_mul_overflow(ntot, n, &ntot)) {
            detail::writer_stop("RWRICTXSS", "E-Amount out of range", errmes);
        }
    }
    const std::int32_t lenwrite = std::max(a.lenstringstoreadorwrite, 1);
    // The temporary of the array's kind; doubles keep their precision.
    std::vector<float> tempsinglearr(a.usesinglearray ? static_cast<std::size_t>(ntot) : 1);
    // Kinds not in use get a single entry, and only the vector of the kind in use has the full
    // size.
    std::vector<double> tempdoublearr(a.usedoublearray ? static_cast<std::size_t>(ntot) : 1);
    std::vector<std::int32_t> tempintarr(a.useintarray ? static_cast<std::size_t>(ntot) : 1);
    std::vector<char> workcharvect(static_cast<std::size_t>(std::max<std::int64_t>(ntot, 1) * lenwrite), ' ');

    // The caller's array as kytricss sees it, and the temporary that holds
    // the file's array.
    tricss_big_array big;
    // These spans refer to the caller's own storage, so a scatter by kytricss changes the caller's
    // array in place.
    big.usesinglearr = a.usesinglearray;
    big.singlearr = a.singlearray;
    big.usedoublearr = a.usedoublearray;
    big.doublearr = a.doublearray;
    big.useintarr = a.useintarray;
    big.intarr = a.intarray;
    big.usechararr = a.usechararray;
    big.chararr = a.chararray;
    big.lenstringsinmemory = a.lenstringsinmemory;
    big.charstpos = a.charstpos;
    big.lenstringstotransfer = lenwrite;
    tricss_vectors small;
    small.svect = tempsinglearr;
    // Matches the kind of the caller's array, so no value changes precision in the temporary.
    small.usesdvect = a.usedoublearray;
    small.sdvect = tempdoublearr;
    small.sivect = tempintarr;
    small.scvect = workcharvect;
    const std::int32_t bignumdims = std::min(t.csdim, 9);

    // The copy keeps the other settings of the request; its shape and arrays are then replaced, so
    // that the amounts become the full dimensions, each starting at 1.
    array_transfer temp = t;
    temp.readwritedirectly = true;
    temp.dimarray.fill(1);
    temp.stposarray.fill(1);
    for (int k = 0; k < 15; ++k) temp.dimarray[static_cast<std::size_t>(k)] = t.hmtoreadorwritearray[static_cast<std::size_t>(k)];
    // Cleared first so that nothing in the copy still points at the caller's arrays.
    temp.arrays = array_vectors{};
    temp.arrays.usesinglearray = a.usesinglearray;
    temp.arrays.singlearray = tempsinglearr;
    temp.arrays.usedoublearray = a.usedoublearray;
    temp.arrays.doublearray = tempdoublearr;
    temp.arrays.useintarray = a.useintarray;
    temp.arrays.intarray = tempintarr;
    temp.arrays.usechararray = a.usechararray;
    temp.arrays.chararray = workcharvect;
    temp.arrays.lenstringsinmemory = lenwrite;
    // kytricss puts just the selected part of each string in the temporary, so there it begins at
    // character 1, wherever it lies in the caller's strings.
    temp.arrays.charstpos = 1;
    temp.arrays.lenstringstoreadorwrite = lenwrite;

    if (reading) {
        rwrictx(temp, doneok, errmes);
        // rwrictx worked on the copy, so its value has to be handed back to the caller's request.
        t.dftopt = temp.dftopt;
        if (!doneok) {
            base::set_errmes(errmes, "E-Stop because of RWRICTX error [1]");
            base::error_stop("RWRICTXSS", errmes, base::user_err_id);
            throw base::RunEnd{1, errmes};
        }
        // Scattered only after the whole read has succeeded: a read that reports failure throws
        // above, before the caller's array is touched.
        kytricss("t", bignumdims, small, t.hmtoreadorwritearray, big, t.dimarray, t.stposarray, maps, errmes);
    } else {
        // Gathering comes first because the write takes its values from the temporary. A bad
        // subset map stops the run here, before rwrictx is called.
        kytricss("f", bignumdims, small, t.hmtoreadorwritearray, big, t.dimarray, t.stposarray, maps, errmes);
        rwrictx(temp, doneok, errmes);
        if (!doneok) {
            base::set_errmes(errmes, "E-Stop because of RWRITX error [2]");
            base::error_stop("RWRICTXSS", errmes, base::user_err_id);
            throw base::RunEnd{1, errmes};
        }
    }
}

}  // namespace text_data
