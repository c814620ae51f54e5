// Flat records of header descriptions and set and element labelling.
#include "headers/setel_info.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/termination.h"
#include "headers/create_header_methods.h"
#include "headers/har_format.h"

namespace headers {

namespace {

// Turns the compiled metadata of a header into flat records. The metadata is compiled first, its
// type and sizes go into the basic record, and the labelling record is filled only when the caller
// passes one. That record is reset before it is filled, and its coefficient text is rendered last
// because the rendering reads the names and statuses set just before. The size tests work on
// finished records and compare against the largest 4-byte integer.
constexpr std::int64_t max_int = INT32_MAX;

// Keeps at least one character, so a blank name still shows as " " in the rendered text.
std::string nonblank(std::string_view t) {
    std::string s = trim_right(t);
    return s.empty() ? std::string(" ") : s;
}

}  // namespace

void inithasetandeltinfo(tphasetandeltinfo& info, std::string& /*errmes*/) {
    // The buffer is moved out before the reset, so stel keeps its contents and length while the
    // other fields return to their defaults.
    std::string store = std::move(info.stel);
    info = tphasetandeltinfo{};
    info.stel = std::move(store);
    info.totalsizestel = static_cast<std::int64_t>(info.stel.size());
}

void copyhasetandeltinfo(const tphasetandeltinfo& oldinfo, bool copystel, tphasetandeltinfo& newinfo,
                         std::string& /*errmes*/) {
    std::string store = std::move(newinfo.stel);
    newinfo = oldinfo;
    // The assignment above has overwritten stel too, so the saved buffer is put back. The string
    // count and width now come from oldinfo whether or not copystel is set.
    newinfo.stel = std::move(store);
    newinfo.totalsizestel = static_cast<std::int64_t>(newinfo.stel.size());
    if (copystel) {
        newinfo.stel = oldinfo.stel;
        newinfo.totalsizestel = oldinfo.totalsizestel;
    }
}

void workoutcoeffplusargsasstring(const tphasetandeltinfo& info, std::string& out, std::string& /*errmes*/) {
    // The length of out on entry fixes the length of the result; text beyond it is dropped.
    const std::size_t len = out.size();
    out.assign(len, ' ');
    if (!info.coeffdimknown || !info.setinfoknown) return;
    out.replace(0, std::min(len, info.csname.size()), info.csname.substr(0, std::min(len, info.csname.size())));
    if (info.coeffdim < 1) return;
    // Writing resumes straight after the trimmed name: "ABC" padded to 40 gives p = 3 and so
    // "ABC(". A blank name still keeps one position before the bracket.
    std::size_t p = std::max<std::size_t>(trim_right(info.csname).size(), 1);
    const auto write = [&](std::string_view t) {
        for (char c : t) {
            if (p >= len) return;
            out[p++] = c;
        }
    };
    write("(");
    // Counts the 'e' arguments only, because argeltnames is packed: with statuses k, e, e the two
    // elements are names 0 and 1, not 1 and 2.
    std::size_t nelt = 0;
    const int n = std::min(info.coeffdim, max_set_args);
    for (int i = 0; i < n; ++i) {
        const char st = info.argstatus[static_cast<std::size_t>(i)];
        std::string text;
        if (st == 'e') {
            const std::string el = nelt < info.argeltnames.size() ? nonblank(info.argeltnames[nelt]) : std::string(" ");
            ++nelt;
            text.reserve(el.size() + 3 + info.setnames[static_cast<std::size_t>(i)].size());
            text.append(1, '"').append(el).append("\":").append(info.setnames[static_cast<std::size_t>(i)]);
        } else if (st == 'k' || st == 'u') {
            text = info.setnames[static_cast<std::size_t>(i)];
        } else {
            const std::string m = std::string("E-Unexpected ArgStatus: ") + st;
            base::error_stop("WorkOutCoeffPlusArgsAsString", m, base::prog_err_id);
            throw base::RunEnd{4, m};
        }
        text = fixed_width(text, 128);
        write(nonblank(text));
        // Set COM with status k, then element usa of set REG with status e, render as
        // COEF(COM,"usa":REG).
        write(i + 1 < n ? "," : ")");
    }
}

bool hasizebiggerthani4(const tphabasicinfo& info, std::string& /*errmes*/) {
    // The product can be too large while each size fits: 50000 x 50000 is 2500000000. The sizes
    // need their own test as well, since a zero in another dimension makes the product 0.
    if (info.totalarraysizei8 > max_int) return true;
    const int n = std::clamp(info.numdims, 0, max_set_args);
    return std::any_of(info.sizearrayi8.begin(), info.sizearrayi8.begin() + n, [](std::int64_t s) { return s > max_int; });
}

bool haeltsizebiggerthani4(const tphasetandeltinfo& info, std::string& /*errmes*/) {
    return info.totalsizestel > max_int;
}

void meta_to_basic(const har_meta_type& meta, tphabasicinfo& b) {
    b.header = fixed_width(meta.headername.chars(), 40);
    if (meta.headerversion == 1) {
        b.datatype = meta.dtype;
    } else {
        // A data_type of 'r' gives "re" with set names and "rl" without.
        b.datatype = std::string(1, meta.data_type) + (meta.setnames ? "e" : "l");
    }
    b.stmeth = meta.storage;
    // Unused dimensions count as 1, so the product below can run over the whole array.
    b.sizearrayi8.fill(1);
    const std::size_t n = std::min<std::size_t>(meta.dims.size(), max_set_args);
    std::copy_n(meta.dims.begin(), n, b.sizearrayi8.begin());
    b.numdims = static_cast<std::int32_t>(meta.setnames ? meta.setnames->size() : meta.dims.size());
    std::int64_t total = 1;
    for (std::int64_t s : b.sizearrayi8) {
        // Dividing first detects an overflow before it happens; the total then stays at INT64_MAX,
        // which hasizebiggerthani4 reports as too big. Two sizes of 4000000000 end here, as
        // INT64_MAX / 4000000000 is only about 2300000000. A zero size skips the test and makes
        // the total 0.
        if (s != 0 && total > INT64_MAX / std::max<std::int64_t>(s, 1)) {
            total = INT64_MAX;
            break;
        }
        total *= s;
    }
    b.totalarraysizei8 = total;
    b.longname = fixed_width(meta.longname.chars(), 1024);
    b.stringlength = meta.max_str_len_data;
    b.haversioninteger = meta.headerversion;
    b.knownumsetandelt = meta.setnames.has_value();
    b.maxlenseteltname = meta.maxellen;
    b.numseteltherei8 = static_cast<std::int64_t>(meta.stel.size());
}

void translate_header_info(int unitnr, const base::str& header, const std::optional<base::str>& subheader,
                           tphabasicinfo& basicinfo, tphasetandeltinfo* setelinfo) {
    har_meta_type meta;
    compile_har_meta_data(unitnr, header, subheader, meta);
    meta_to_basic(meta, basicinfo);
    if (setelinfo != nullptr) {
        std::string errmes;
        inithasetandeltinfo(*setelinfo, errmes);
        if (meta.symname.length() > 0) setelinfo->csname = fixed_width(meta.symname.chars(), 40);
        setelinfo->coeffdimknown = setelinfo->setinfoknown = false;
        if (meta.setnames) {
            // Without set names both flags stay false, coeffdim stays -1 and the rendered text is
            // blank.
            setelinfo->coeffdimknown = setelinfo->setinfoknown = true;
            const std::size_t n = std::min<std::size_t>(meta.setnames->size(), max_set_args);
            setelinfo->coeffdim = static_cast<std::int32_t>(n);
            for (std::size_t i = 0; i < n; ++i) {
                setelinfo->setnames[i] = fixed_width((*meta.setnames)[i].chars(), 40);
                setelinfo->argstatus[i] = meta.argstatus[i];
                setelinfo->argelad[i] = meta.startinstel[i];
                setelinfo->argelno[i] = meta.argpos[i];
            }
        }
        setelinfo->numstringsinstel = static_cast<std::int64_t>(meta.stel.size());
        setelinfo->lenstringsinstel = meta.maxellen;
        setelinfo->totalsizestel = setelinfo->numstringsinstel * meta.maxellen;
        setelinfo->stel.assign(static_cast<std::size_t>(setelinfo->totalsizestel), ' ');
        // Each name into the front of its blank slot of maxellen characters.
        // The names of a set that the index shares between its headers are
        // copied in one piece from the shared block of that width, which
        // holds them so; the sets by their first slot.
        const auto width = static_cast<std::size_t>(meta.maxellen);
        std::vector<std::pair<std::size_t, std::span<const base::str>>> shared;
        for (std::size_t i = 0; i < meta.held_names.size(); ++i) {
            const auto start = static_cast<std::size_t>(meta.startinstel[i]);
            // startinstel counts from 1, so start 1 becomes slot 0, and 0 gives no slot.
            if (meta.argstatus[i] == 'k' && !meta.held_names[i].empty() && start >= 1) {
                shared.emplace_back(start - 1, meta.held_names[i]);
            }
        }
        // Sorted order lets one forward pass match blocks to slots. Entries that begin in a slot
        // already filled, such as a second one with the same start, are passed over.
        std::sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        auto next = shared.begin();
        for (std::size_t k = 0; k < meta.stel.size();) {
            while (next != shared.end() && next->first < k) ++next;
            if (next != shared.end() && next->first == k && k + next->second.size() <= meta.stel.size()) {
                const std::span<const base::str> names = next->second;
                const std::shared_ptr<const std::string> block = shared_element_block(names, width);
                // A null block or one of another size falls through to the copy name by name.
                if (block && block->size() == names.size() * width) {
                    const auto to = setelinfo->stel.begin() + static_cast<std::ptrdiff_t>(k * width);
                    std::copy(block->begin(), block->end(), to);
                    k += names.size();
                    continue;
                }
            }
            const std::string_view name = meta.stel[k];
            // Relies on no name being longer than maxellen: the copy does not cut, so a longer one
            // would run into the next slot.
            std::copy(name.begin(), name.end(), setelinfo->stel.begin() + static_cast<std::ptrdiff_t>(k * width));
            ++k;
        }
        std::string text(128, ' ');
        workoutcoeffplusargsasstring(*setelinfo, text, errmes);
        setelinfo->coeffplusargsasstring = text;
    }
    destroy_meta(meta);
}

}  // namespace headers
