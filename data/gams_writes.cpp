// One coefficient as a GAMS data statement: its declaration, one line per
// nonzero value labelled by its element names, and the closing "/;".
#include <cstdint>
#include <string>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/format.h"
#include "data/text_writes.h"
#include "data/text_writes_detail.h"
#include "headers/classic_report.h"

namespace data {

namespace gams_writes_detail {

using text_writes_detail::name_text;
using text_writes_detail::put;
using text_writes_detail::stop;

// Reads a 1-based table entry. A position outside the table yields the type's zero value instead
// of an error, so a set number beyond the size list counts as a set of size 0 in kywrig.
template <class T>
T at(std::span<const T> v, std::int64_t k) {
    return k >= 1 && k <= static_cast<std::int64_t>(v.size()) ? v[static_cast<std::size_t>(k - 1)] : T{};
}

// The empty fallback is static because the function returns a reference, which must outlive the
// call.
const std::string& name_at(std::span<const std::string> v, std::int64_t k) {
    static const std::string none;
    return k >= 1 && k <= static_cast<std::int64_t>(v.size()) ? v[static_cast<std::size_t>(k - 1)] : none;
}

// The blank returned for a position outside the list is not 'k', so kywrig's element-list check
// also stops on a set number that is too large.
char letter_at(std::string_view v, std::int64_t k) {
    return k >= 1 && k <= static_cast<std::int64_t>(v.size()) ? v[static_cast<std::size_t>(k - 1)] : ' ';
}

// Offset in column order of the element i (1-based) of an array of extents d.
std::int64_t offset_of(const gams_dims& i, const gams_dims& d) {
    std::int64_t off = 0, stride = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        off += (i[k] - 1) * stride;
        stride *= d[k];
    }
    // With extents 2 and 3, element (2,3) gives 1*1 + 2*2 = 5, the last of the six places counted
    // from 0.
    return off;
}

}  // namespace gams_writes_detail

void kywrig(int actun, const gams_values& values, const text_data::set_tables& sets, bool report, bool wrsets,
            std::string& setdn, bool gmshsa, std::string_view gmdesc, std::string& errmes) {
    BRANTEL_CALLINFO("KYWRIG");
    using namespace gams_writes_detail;
    // The value loop treats everything other than 'r' as integer, so other letters must be stopped
    // here.
    if (values.dattp != 'r' && values.dattp != 'i') stop("KYWRIG", "E-Unexpected DATTP", errmes);
    if (wrsets && setdn.size() != static_cast<std::size_t>(sets.mmnst())) stop("KYWRIG", "E-MMNST2 problem", errmes);
    const std::int32_t csdim = values.csdim;
    if (wrsets) {
        for (std::int32_t k = 0; k < csdim; ++k) {
            const std::int32_t s = values.stn[static_cast<std::size_t>(k)];
            if (s < 1 || s > sets.mmnst()) stop("KYWRIG", "E-SETNO problem", errmes);
            char& done = setdn[static_cast<std::size_t>(s - 1)];
            if (done == 'n') {
                kywseg(actun, s, sets, errmes);
                // Marked only after kywseg has run. A set that is the argument twice, or was
                // written for an earlier coefficient, is then found as 'w' and not written again.
                done = 'w';
            } else if (done != 'w') {
                stop("KYWRIG", "E-SETDN problem", errmes);
            }
        }
    }

    // The declaration.
    std::string line = csdim > 0 ? "PARAMETER " : "SCALAR ";
    line += name_text(values.csname).substr(0, 10);
    std::string list;
    for (std::int32_t k = 0; k < csdim; ++k) {
        const std::int32_t s = values.stn[static_cast<std::size_t>(k)];
        // Repeated here because the earlier range check is made only when wrsets is set.
        if (s < 1) stop("KYWRIG", "E-SETNO problem", errmes);
        if (letter_at(sets.stelst, s) != 'k')
            stop("KYWRIG", "E-The elements of one of the sets have not been specified", errmes);
        if (gmshsa) list += " " + std::string(base::trim_right(name_at(sets.stnm, s))) + (k + 1 < csdim ? "," : "");
    }
    if (gmshsa && csdim > 0) line += "(" + list + ")";
    const std::string_view desc = base::trim_right(gmdesc);
    line += " " + std::string(desc.empty() ? gmdesc.substr(0, 1) : desc) + " /";
    put(actun, "\\\\n" + std::string(base::trim_right(line)) + "\\\\n");

    // The values, the first argument fastest.
    gams_dims size{1, 1, 1, 1, 1, 1, 1};
    // Stays 1 for a scalar, which therefore gets one pass of the value loop. One empty set makes
    // it 0, and the loop, with its division by the sizes, is never entered.
    std::int64_t total = 1;
    for (std::int32_t k = 0; k < csdim; ++k) {
        size[static_cast<std::size_t>(k)] = std::max(at(sets.ssz, values.stn[static_cast<std::size_t>(k)]), 0);
        total *= size[static_cast<std::size_t>(k)];
    }
    const base::EditDescriptor form = *base::parse_edit_descriptor("E20.12");
    std::int64_t written = 0, visited = 0;
    gams_dims i{1, 1, 1, 1, 1, 1, 1};
    for (std::int64_t c = 0; c < total; ++c) {
        std::int64_t rest = c;
        for (std::size_t k = 0; k < 7; ++k) {
            // Splits the counter into 1-based indices. With sizes 2 and 3, c = 3 gives 3 % 2 + 1 =
            // 2, then 1 % 3 + 1 = 2, so element (2,2). Dimensions beyond csdim have size 1 and
            // stay at index 1.
            i[k] = static_cast<std::int32_t>(rest % size[k]) + 1;
            rest /= size[k];
        }
        ++visited;
        float value = 0.0F;
        if (values.dattp == 'r') {
            // The offset comes from the array's own extents, not from c, since these may be larger
            // than the set sizes. With extents 4 and 3 but sizes 2 and 3, element (1,2) lies at
            // offset 4 while c is 2.
            const std::int64_t off = offset_of(i, values.d);
            if (off < 0 || off >= static_cast<std::int64_t>(values.arr.size()))
                stop("KYWRIG", "E-Value outside the array", errmes);
            value = values.arr[static_cast<std::size_t>(off)];
        } else {
            const std::int64_t off = offset_of(i, values.id);
            if (off < 0 || off >= static_cast<std::int64_t>(values.iarr.size()))
                stop("KYWRIG", "E-Value outside the array", errmes);
            value = static_cast<float>(values.iarr[static_cast<std::size_t>(off)]);
        }
        // A zero is left out, but the statement holds at least one value.
        if (value == 0.0F && !(visited == total && written == 0)) continue;
        std::string v;
        for (std::int32_t k = 0; k < csdim; ++k) {
            // The set's first position in the element store plus the index less one gives the
            // name: first position 11 and index 3 lead to name 13.
            const std::int32_t s = values.stn[static_cast<std::size_t>(k)];
            if (k > 0) v += '.';
            BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
            v += "\"" + name_text(name_at(sets.stel, at(sets.elad, s) + i[static_cast<std::size_t>(k)] - 1)) + "\"";
            BRANTEL_GCC_IGNORE_END
        }
        v += csdim > 0 ? "  " : " ";
        base::append_real(v, value, form);
        put(actun, std::string(base::trim_right(v)));
        ++written;
    }
    put(actun, "\\\\n/;");
    if (report) {
        std::array<std::int32_t, 7> sizes{};
        for (std::size_t k = 0; k < 7; ++k) sizes[k] = size[k];
        headers::rprwhs("w", "r", csdim, sizes, false, " ", 78, errmes);
    }
}

}  // namespace data
