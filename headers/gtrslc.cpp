// gtrslc: the slice of a labelled numeric header in which one argument
// equals a given element. The header is read whole into a scratch array and
// the slice's values are copied, in column-major order of the remaining
// dimensions, to the caller's vector. Results go back through flags and a
// message; the run stops only where the header objects stop it.
#include <algorithm>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "headers/create_header_methods.h"
#include "headers/har_format.h"
#include "headers/header_interface.h"
#include "headers/indexer.h"
#include "headers/labelled_arrays.h"
#include "headers/read_header_methods.h"

namespace headers {

namespace {

// Equality of element names as strings: trailing blanks and the case of the
// letters A to Z ignored.
bool same_name(std::string_view a, std::string_view b) {
    const std::string x = trim_right(a);
    const std::string y = trim_right(b);
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k) {
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(x[k]) != up(y[k])) return false;
    }
    return true;
}

}  // namespace

void gtrslc(int unit, std::string_view header, std::string_view element, std::int32_t& slicedim,
            bool knowslicedim, std::span<float> array, std::int64_t dimarr, std::string_view /*dname*/,
            std::int64_t arrst, std::span<std::int32_t> nels, std::string& lname, bool /*report*/, bool& sliceok,
            bool& okbutnotroomtoread, std::string& mes, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("GTRSLC");
    sliceok = false;
    okbutnotroomtoread = false;
    mes.assign(mes.size(), ' ');
    const auto say = [&](std::string_view text) {
        if (mes.empty()) {
            mes = text;
        } else {
            mes = fixed_width(text, mes.size());
        }
    };

    // ---- the header's description
    const std::string name = trim_right(header);
    har_meta_type meta;
    compile_har_meta_data(unit, base::str(name), base::str("DATA"), meta);
    if (lname.empty()) {
        lname = trim_right(meta.longname.chars());
    } else {
        lname = fixed_width(meta.longname.chars(), lname.size());
    }
    if ((meta.data_type != 'd' && meta.data_type != 'r') || !meta.setnames) {
        say(" Header must be numeric and contain full set and element labelling");
        return;
    }
    const auto& sets = *meta.setnames;
    const int rank = static_cast<int>(meta.dims.size());
    const int nargs = static_cast<int>(std::min<std::size_t>(sets.size(), meta.dims.size()));

    // ---- find the element
    int first = 1;
    int last = nargs;
    if (knowslicedim) {
        if (slicedim < 1 || slicedim > nargs) {
            say(std::string(" Slice element not found in header \"") + std::string(header) + "\".");
            return;
        }
        first = last = slicedim;
    }
    const std::string wanted = trim_right(element);
    int found_dim = 0;
    std::int64_t found_at = 0;
    for (int i = first; i <= last; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (meta.argstatus[k] == 'u') {
            say(" All sets must have known elements but set " + trim_right(sets[k].chars()) + " does not");
            return;
        }
        const std::int64_t extent = meta.dims[k];
        const std::int64_t start = meta.startinstel[k];
        for (std::int64_t l = 1; l <= extent; ++l) {
            const std::int64_t at = start + l - 1;
            if (at < 1 || at > static_cast<std::int64_t>(meta.stel.size())) break;
            if (!same_name(meta.stel[static_cast<std::size_t>(at - 1)], wanted)) continue;
            if (found_dim != 0) {
                say(" Found two slice elements in header.");
                return;
            }
            found_dim = i;
            found_at = l;
        }
    }
    if (found_dim == 0) {
        say(std::string(" Slice element not found in header \"") + std::string(header) + "\".");
        return;
    }
    slicedim = found_dim;

    // ---- room in the caller's vector
    std::vector<std::int32_t> extents(meta.dims.begin(), meta.dims.end());
    std::vector<std::int32_t> slice = extents;
    slice[static_cast<std::size_t>(found_dim - 1)] = 1;
    std::int64_t slice_size = 1;
    for (std::int32_t e : slice) slice_size *= e;
    const std::int64_t room = std::min<std::int64_t>(dimarr, static_cast<std::int64_t>(array.size()));
    if (arrst < 1 || arrst - 1 + slice_size > room) {
        okbutnotroomtoread = true;
        return;
    }

    // ---- read the whole header into a scratch array
    std::int64_t total = 1;
    for (std::int32_t e : extents) total *= e;
    std::vector<float> scratch(static_cast<std::size_t>(total));
    set_data_args a;
    a.array = std::span<float>(scratch);
    a.index = make_full_indexer(extents);
    register_header_data_obj(unit, name, std::nullopt, std::move(a));
    read_header_data(unit, name);

    // ---- copy the slice
    std::vector<std::int32_t> starts(extents.size(), 1);
    starts[static_cast<std::size_t>(found_dim - 1)] = static_cast<std::int32_t>(found_at);
    indexer_ref walk;
    indexer_init(walk, extents, starts, slice);
    std::int64_t to = arrst - 1;
    walk_runs(*walk, [&](std::int64_t off, std::int64_t n) {
        std::copy_n(scratch.begin() + (off - 1), n, array.begin() + to);
        to += n;
    });

    sliceok = true;
    std::fill(nels.begin(), nels.end(), 1);
    for (int i = 0; i < rank && i < static_cast<int>(nels.size()); ++i) nels[static_cast<std::size_t>(i)] = slice[static_cast<std::size_t>(i)];
    destroy_meta(meta);
}

}  // namespace headers
