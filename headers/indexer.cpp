// The index iterator.
//
// process_mapping: per dimension i, nssmap(i) > 0 is a chain of that many
// subset steps and gives a map of numtousearray(i) entries: index l of the
// range stposarray(i) .. stposarray(i) + numtousearray(i) - 1 goes through the
// subsets ssdecn(k0+1 ..) in turn, e := ssmp(ssmpst(s) + e - 1). nssmap(i) < 0
// is a chain of unbroken blocks: the start grows by their ssios offsets. 0
// leaves the dimension a plain range. k0 counts the ssdecn entries used.
#include "headers/indexer.h"

#include <algorithm>

#include "base/termination.h"
#include "headers/har_format.h"

namespace headers {

namespace {
[[noreturn]] void indexer_stop(std::string_view message) {
    base::error_stop("indexer_init", message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}
}  // namespace

// Moves loop level i, counted from 1 with 1 the fastest, to its next position. A level that is
// used up first steps its parent and restarts, like a carry; past the slowest level the finalize
// entry sets at_end.
void indexer::step(int i) {
    index_sub& s = inds[static_cast<std::size_t>(i - 1)];
    switch (s.do_increment) {
        case step_action::finalize:
            at_end = true;
            return;
        case step_action::increment:
        case step_action::increment_map:
            // With dims 3 x 2 walked in full, offset is 3 and pos 4 after the first column. The
            // parent adds 3 (offset 6), reset takes off 3 and the increment 1 gives 4, the first
            // element of the second column. reset must come before the addition, as it_map is read
            // at pos.
            if (s.pos > s.dim_size) {
                step(s.parent);
                reset(i);
            }
            offset += s.do_increment == step_action::increment
                          ? s.increment
                          : s.it_map[static_cast<std::size_t>(s.pos - 1)];
            ++s.pos;
            return;
        case step_action::none:
            return;
    }
}

// Leaves pos at 1 for step to add the first increment. A plain level is then one increment below
// its first element; a mapped level is already on it, because its it_map[0] is 0.
void indexer::reset(int i) {
    index_sub& s = inds[static_cast<std::size_t>(i - 1)];
    offset -= s.full_decrement;
    s.pos = 1;
}

// offset and ntodo give start and count per dimension, except where maps_in has a nonempty map,
// which is used instead. These are in array order, while inds is in loop order, the first entry of
// loop_order_in varying fastest. d is set only after every check has passed.
void indexer_init(indexer_ref& d, std::span<const std::int32_t> dims, std::span<const std::int32_t> offset,
                  std::span<const std::int32_t> ntodo, const std::vector<mappings>* maps_in,
                  std::span<const int> loop_order_in, std::optional<std::int32_t> vec_offset) {
    const int n = static_cast<int>(dims.size());
    if (d) indexer_stop("E-indexer_init needs an empty handle");
    if (static_cast<int>(offset.size()) != n || static_cast<int>(ntodo.size()) != n ||
        (maps_in && static_cast<int>(maps_in->size()) != n) ||
        (!loop_order_in.empty() && static_cast<int>(loop_order_in.size()) != n)) {
        indexer_stop("E-indexer_init arguments of different lengths");
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = loop_order_in.empty() ? i + 1 : loop_order_in[static_cast<std::size_t>(i)];
    {
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) {
            if (sorted[static_cast<std::size_t>(i)] != i + 1) indexer_stop("E-indexer_init loop order is not a permutation");
        }
    }

    auto ix = std::make_shared<indexer>();
    ix->ndim = n;
    ix->dims.assign(dims.begin(), dims.end());
    if (checked_product(std::span<const std::int64_t>(ix->dims), INT64_MAX / 4) < 0) {
        indexer_stop("E-indexer_init negative or too large extent");
    }

    // Number of positions visited, checked before anything is built.
    std::vector<std::int64_t> counts(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const auto* map = maps_in ? &(*maps_in)[static_cast<std::size_t>(j)].map : nullptr;
        counts[static_cast<std::size_t>(j)] =
            (map && *map && !(*map)->empty()) ? static_cast<std::int64_t>((*map)->size()) : ntodo[static_cast<std::size_t>(j)];
    }
    ix->nitertot = checked_product(std::span<const std::int64_t>(counts));
    if (ix->nitertot < 0) indexer_stop("E-indexer_init too many elements to walk");

    ix->increments.assign(static_cast<std::size_t>(n), 1);
    for (int k = 1; k < n; ++k) {
        ix->increments[static_cast<std::size_t>(k)] = ix->dims[static_cast<std::size_t>(k - 1)] * ix->increments[static_cast<std::size_t>(k - 1)];
    }
    // The extra entry is the parent of the slowest level and ends the walk. With n = 0 it is the
    // only one, so the first step already finishes.
    ix->inds.assign(static_cast<std::size_t>(n + 1), index_sub{});
    ix->inds[static_cast<std::size_t>(n)].do_increment = step_action::finalize;
    for (int i = 1; i <= n; ++i) ix->inds[static_cast<std::size_t>(i - 1)].parent = i + 1;
    ix->offset = 1;
    std::int64_t maxpos = 1;

    bool run_open = true;
    for (int i = 1; i <= n; ++i) {
        const int j = order[static_cast<std::size_t>(i - 1)];
        const std::size_t jj = static_cast<std::size_t>(j - 1);
        index_sub& s = ix->inds[static_cast<std::size_t>(i - 1)];
        // The starting offset already stands on position 1, so the first step goes to position 2.
        s.pos = 2;
        s.increment = ix->increments[jj];
        s.do_reset = true;
        const auto* map = maps_in ? &(*maps_in)[jj].map : nullptr;
        const bool mapped = map && *map && !(*map)->empty() && counts[jj] > 0;
        if (mapped) {
            const std::vector<std::int64_t>& m = **map;
            for (std::int64_t e : m) {
                if (e < 1 || e > ix->dims[jj]) indexer_stop("E-indexer_init map entry outside the array");
            }
            s.dim_size = static_cast<std::int64_t>(m.size());
            // The map {2, 5, 3} with increment 10 gives it_map {0, 30, -20}: the start moves by
            // 10, and full_decrement is 10, from the last entry back to the first.
            s.it_map.assign(m.size(), 0);
            for (std::size_t k = 1; k < m.size(); ++k) s.it_map[k] = (m[k] - m[k - 1]) * s.increment;
            ix->offset += (m.front() - 1) * s.increment;
            s.full_decrement = (m.back() - m.front()) * s.increment;
            s.do_increment = step_action::increment_map;
            // A map need not rise, so its largest entry, not its last, gives the furthest
            // position.
            maxpos += (*std::max_element(m.begin(), m.end()) - 1) * s.increment;
            run_open = false;
        } else {
            const std::int64_t cnt = ntodo[jj];
            const std::int64_t start = offset[jj];
            if (cnt < 0) indexer_stop("E-indexer_init negative count");
            if (cnt > 0 && (start < 1 || start + cnt - 1 > ix->dims[jj])) {
                indexer_stop("E-indexer_init walk outside the array");
            }
            s.dim_size = cnt;
            // One increment more than the way back from last to first, (cnt - 1) * increment,
            // since step adds an increment right after reset.
            s.full_decrement = cnt * s.increment;
            if (cnt > 0) {
                ix->offset += (start - 1) * s.increment;
                maxpos += (start + cnt - 2) * s.increment;
            }
            s.do_increment = step_action::increment;
            // Counts the leading dimensions walked whole and in memory order, whose elements lie
            // in one block. The first other dimension ends the run for good: counts 3, 2, 5 in
            // dims 3 x 4 x 5 add one dimension only.
            if (run_open && j == i && cnt == ix->dims[jj]) {
                ++ix->nmemcontdim;
                ix->nmemcontel *= cnt;
            } else {
                run_open = false;
            }
        }
    }
    if (vec_offset) {
        if (*vec_offset < 1) indexer_stop("E-indexer_init vector offset below 1");
        ix->offset += *vec_offset - 1;
        maxpos += *vec_offset - 1;
    }
    // Kept for indexer_restart. A walk of no elements is at its end from the start, and its
    // max_position_ is just the initial offset.
    ix->initial_offset = ix->offset;
    ix->max_position_ = ix->nitertot == 0 ? ix->initial_offset : maxpos;
    ix->at_end = ix->nitertot == 0;
    d = std::move(ix);
}

indexer_ref make_full_indexer(std::span<const std::int32_t> dims) {
    std::vector<std::int32_t> ones(dims.size(), 1);
    indexer_ref d;
    indexer_init(d, dims, ones, dims);
    return d;
}

// Sets back what step changes: offset, at_end and the pos of each level. The finalize entry has no
// state to restore.
void indexer_restart(indexer& d) {
    d.offset = d.initial_offset;
    d.at_end = d.nitertot == 0;
    for (int i = 0; i < d.ndim; ++i) d.inds[static_cast<std::size_t>(i)].pos = 2;
}

void indexer_retain(indexer_ref& d_out, const indexer_ref& d_in) {
    if (d_out == d_in) return;
    d_out = d_in;
}

void indexer_release(indexer_ref& d) { d.reset(); }

void process_mapping(int acdim, std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios, std::span<const std::int64_t> stposarray,
                     std::span<const std::int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::vector<std::int64_t>& offset) {
    const auto bad = [] { indexer_stop("E-process_mapping subset tables out of range"); };
    const std::size_t n = static_cast<std::size_t>(acdim);
    if (acdim < 0 || nssmap.size() < n || stposarray.size() < n || numtousearray.size() < n) bad();
    mapping.assign(n, mappings{});
    offset.assign(stposarray.begin(), stposarray.begin() + static_cast<std::ptrdiff_t>(n));
    std::size_t k0 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t steps = nssmap[i];
        // Widened before the sign is changed, because the negative of the smallest 32-bit value
        // does not fit in 32 bits.
        const std::size_t a = static_cast<std::size_t>(steps < 0 ? -static_cast<std::int64_t>(steps) : steps);
        if (k0 + a > ssdecn.size()) bad();
        const auto subset = [&](std::size_t k) -> std::size_t {
            const std::int32_t s = ssdecn[k];
            if (s < 1) bad();
            return static_cast<std::size_t>(s);
        };
        if (steps > 0) {
            std::vector<std::int64_t> map(static_cast<std::size_t>(std::max<std::int64_t>(0, numtousearray[i])));
            for (std::size_t l = 0; l < map.size(); ++l) {
                // With a start of 2, ssmpst {1, 5}, ssmp {2, 3, 5, 9, 1, 4, 6} and subsets 1 then
                // 2, place 1 + 2 - 1 = 2 gives e = 3, then place 5 + 3 - 1 = 7 gives 6.
                std::int64_t e = stposarray[i] + static_cast<std::int64_t>(l);
                for (std::size_t k = k0; k < k0 + a; ++k) {
                    const std::size_t s = subset(k);
                    if (s > ssmpst.size()) bad();
                    const std::int64_t at = ssmpst[s - 1] + e - 1;
                    if (at < 1 || at > static_cast<std::int64_t>(ssmp.size())) bad();
                    e = ssmp[static_cast<std::size_t>(at - 1)];
                }
                map[l] = e;
            }
            mapping[i].map = std::move(map);
        } else if (steps < 0) {
            for (std::size_t k = k0; k < k0 + a; ++k) {
                // No map is built: starting at 1 with offsets 4 and 2, the range begins at 7 and
                // stays plain.
                const std::size_t s = subset(k);
                if (s > ssios.size()) bad();
                offset[i] += ssios[s - 1];
            }
        }
        // The dimensions use up ssdecn one after another: nssmap {2, 0, -1} takes its entries 1
        // and 2, then none, then 3.
        k0 += a;
    }
}

}  // namespace headers
