// The walk over the elements of a memory array (module indexing_types).
//
// An indexer visits a rectangular part of a column-major array of any number
// of dimensions, or along any dimension an explicit list of indices, and keeps
// the current element as a 1-based linear position (`offset`). Loop position 1
// runs fastest. The leading loop positions that together cover one unbroken
// run of memory are counted (`nmemcontdim`, `nmemcontel`) so that callers can
// move whole runs at once.
//
// A walk: while !at_end, use the element at `offset` (or the `nmemcontel`
// elements from it) and call step(1) (or step(nmemcontdim + 1)); afterwards
// indexer_restart. Indexers are shared by reference (indexer_ref); the last
// holder's release destroys one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace headers {

// One dimension's list of memory indices (1-based); absent: a plain range.
struct mappings {
    std::optional<std::vector<std::int64_t>> map;
};

enum class step_action { none, increment, increment_map, finalize };

// One loop position.
struct index_sub {
    std::int64_t increment = 0;
    std::int64_t full_decrement = 0;
    std::vector<std::int64_t> it_map;  // mapped dimension: distances between listed indices
    std::int64_t pos = 0;              // ordinal of the index the next step moves to
    std::int64_t dim_size = 0;         // indices visited at this loop position
    int parent = 0;                    // 1-based loop position of the next slower one; 0 none
    step_action do_increment = step_action::none;
    bool do_reset = false;
};

struct indexer {
    int ndim = 0;
    std::int64_t initial_offset = 1;
    int nmemcontdim = 0;
    std::int64_t nmemcontel = 1;
    std::int64_t nitertot = 0;
    std::vector<std::int64_t> dims;        // extents of the memory array
    std::vector<index_sub> inds;           // loop positions 1..ndim, then the end marker
    std::vector<std::int64_t> increments;  // stride of each dimension
    std::int64_t offset = 1;               // current linear position
    bool at_end = false;

    // The step action of loop position i (1-based; ndim + 1 is the end marker).
    void step(int i);
    // The wrap action of loop position i.
    void reset(int i);
    // Largest linear position the walk can reach (initial_offset when it
    // visits nothing).
    std::int64_t last_position() const { return max_position_; }

    std::int64_t max_position_ = 1;
};

using indexer_ref = std::shared_ptr<indexer>;

// Builds a walk into the empty handle d. dims: extents; offset: first index
// per dimension; ntodo: indices per dimension (the map's length for a mapped
// dimension); maps_in: optional maps; loop_order_in: optional dimension per
// loop position; vec_offset: the array starts at this position of a longer
// vector. A walk that leaves the array, or visits more than 2147483647
// elements, is refused (program error).
void indexer_init(indexer_ref& d, std::span<const std::int32_t> dims, std::span<const std::int32_t> offset,
                  std::span<const std::int32_t> ntodo, const std::vector<mappings>* maps_in = nullptr,
                  std::span<const int> loop_order_in = {}, std::optional<std::int32_t> vec_offset = std::nullopt);

// Convenience: the whole array of these extents, from its first element.
indexer_ref make_full_indexer(std::span<const std::int32_t> dims);

void indexer_restart(indexer& d);
inline void indexer_restart(const indexer_ref& d) { if (d) indexer_restart(*d); }
void indexer_retain(indexer_ref& d_out, const indexer_ref& d_in);
void indexer_release(indexer_ref& d);

// Calls f(offset, count) for every unbroken run of the walk, in walk order,
// then restarts the indexer.
template <class F>
void walk_runs(indexer& ix, F&& f) {
    while (!ix.at_end) {
        f(ix.offset, ix.nmemcontel);
        ix.step(ix.nmemcontdim + 1);
    }
    indexer_restart(ix);
}

// Calls f(offset) for every element of the walk, in walk order, then restarts.
template <class F>
void walk_elements(indexer& ix, F&& f) {
    walk_runs(ix, [&](std::int64_t off, std::int64_t n) {
        for (std::int64_t k = 0; k < n; ++k) f(off + k);
    });
}

// Turns the model's subset tables into per-dimension maps and start positions
// for an array of acdim dimensions (see the header comment of the .cpp file).
void process_mapping(int acdim, std::span<const std::int32_t> nssmap, std::span<const std::int32_t> ssdecn,
                     std::span<const std::int64_t> ssmp, std::span<const std::int64_t> ssmpst,
                     std::span<const std::int64_t> ssios, std::span<const std::int64_t> stposarray,
                     std::span<const std::int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::vector<std::int64_t>& offset);

}  // namespace headers
