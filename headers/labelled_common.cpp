// Helpers of the labelled readers and writers.
#include "headers/labelled_common.h"

#include <algorithm>
#include <limits>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace headers::labelled {

// Turns a caller's extents, starts, counts and subset mappings into the indexer that walks the
// slice in its memory vector. make_walk checks the request, lets process_mapping resolve the
// mapped dimensions, narrows the values through to_i4 and compares the finished walk with the
// vector's size. Each refusal goes through stop, whose throw keeps control from coming back even
// when error_stop returns.
void stop(std::string_view caller, std::string_view message, int kind) {
    base::error_stop(caller, message, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, std::string(message)};
}

// The range is tested before the cast because narrowing would silently change the value:
// 2147483648 would turn into -2147483648.
std::int32_t to_i4(std::string_view caller, std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        stop(caller, "E-Array size beyond 4-byte integers", base::prog_err_id);
    }
    return static_cast<std::int32_t>(v);
}

indexer_ref make_walk(const walk_request& r) {
    const int extra = r.string_length ? 1 : 0;
    // The string dimension uses up one of the 14, so an array of strings can have at most 13
    // dimensions of its own.
    if (r.ndims < 0 || r.ndims + extra > 14) stop(r.caller, "E-Too many dimensions for a header", base::prog_err_id);
    const std::size_t n = static_cast<std::size_t>(r.ndims);

    // ---- starts and maps of the array's dimensions
    std::vector<mappings> maps(n);
    std::vector<std::int64_t> offset(r.starts->begin(), r.starts->begin() + static_cast<std::ptrdiff_t>(n));
    bool any_map = false;
    for (std::size_t i = 0; i < n; ++i) {
        if ((*r.counts)[i] < 0 || (*r.extents)[i] < 0) stop(r.caller, "E-Negative extent or count", base::prog_err_id);
    }
    if (r.maps != nullptr && n > 0) {
        any_map = std::any_of(r.maps->nssmap.begin(), r.maps->nssmap.begin() + static_cast<std::ptrdiff_t>(n),
                              [](std::int32_t v) { return v != 0; });
        if (any_map) {
            process_mapping(r.ndims, r.maps->nssmap, r.maps->ssdecn, r.maps->ssmp, r.maps->ssmpst, r.maps->ssios,
                            std::span<const std::int64_t>(r.starts->data(), n),
                            std::span<const std::int64_t>(r.counts->data(), n), maps, offset);
        }
    }

    // ---- the walk's dimensions, the string dimension first
    std::vector<std::int32_t> ext, at, cnt;
    std::vector<mappings> all_maps;
    if (r.string_length) {
        if (*r.string_length < 0 || r.string_count < 0 || r.string_count > *r.string_length) {
            stop(r.caller, "E-String length to move exceeds the strings in memory", base::prog_err_id);
        }
        // Characters of one string are adjacent in memory, so their dimension must be the fastest.
        // With length 12 and count 5, the walk takes 5 characters and passes over 7 before the
        // next string.
        ext.push_back(*r.string_length);
        at.push_back(1);
        cnt.push_back(r.string_count);
        all_maps.emplace_back();
    }
    bool empty = r.string_length && r.string_count == 0;
    for (std::size_t i = 0; i < n; ++i) {
        ext.push_back(to_i4(r.caller, (*r.extents)[i]));
        at.push_back(to_i4(r.caller, offset[i]));
        cnt.push_back(to_i4(r.caller, (*r.counts)[i]));
        // One zero count empties the whole slice, whatever the other dimensions hold.
        if (cnt.back() == 0) empty = true;
        all_maps.push_back(maps[i]);
    }
    if (ext.empty()) {
        // A scalar: one element.
        ext.push_back(1);
        at.push_back(1);
        cnt.push_back(1);
        all_maps.emplace_back();
    }
    if (empty) {
        // A walk that visits nothing still describes the slice's shape.
        for (std::size_t k = 0; k < ext.size(); ++k) {
            ext[k] = std::max(ext[k], 1);
            at[k] = 1;
            all_maps[k].map.reset();
        }
    }
    const std::int32_t vec = to_i4(r.caller, r.vec_offset);
    if (vec < 1) stop(r.caller, "E-Start position in the vector below 1", base::prog_err_id);

    indexer_ref ix;
    indexer_init(ix, ext, at, cnt, any_map && !empty ? &all_maps : nullptr, {}, vec);
    // An empty walk still reports its initial offset as last position, so nitertot is tested too.
    // Otherwise an empty slice at position 1 of a vector of size 0 would be refused.
    if (ix->last_position() > r.vector_size && ix->nitertot > 0) {
        stop(r.caller, "E-Array slice does not fit the vector", base::prog_err_id);
    }
    return ix;
}

}  // namespace headers::labelled
