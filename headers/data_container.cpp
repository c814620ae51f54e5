// The data container of a subheader.
#include "headers/data_container.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cell_blocks.h"
#include "base/termination.h"
#include "headers/data_records_common.h"
#include "headers/har_format.h"
#include "headers/nonzero_reals.h"

namespace headers {

namespace {

// The throw after the report means control does not come back even if error_stop returns, so the
// checks in set_data need no return of their own.
[[noreturn]] void container_stop(std::string_view message) {
    base::error_stop("set_header_data", message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

}  // namespace

// The variant's index picks the letter, so the table must keep the order of the alternatives in
// memory_array: std::span<std::int32_t> is alternative 3 and gives 'i'. A new alternative needs
// its letter at the same place.
char memory_type_letter(const memory_array& a) {
    static constexpr char letters[] = {'v', 'r', 'd', 'i', 'q', 'l', 'c', 's'};
    return letters[a.index()];
}

// Counts elements, not bytes. For character data that means single characters: 15 strings of 12
// give 180, the same unit the indexer's positions use.
std::int64_t memory_array_size(const memory_array& a) {
    return std::visit(
        [](const auto& s) -> std::int64_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(s)>, std::monostate>) {
                return 0;
            } else {
                return static_cast<std::int64_t>(s.size());
            }
        },
        a);
}

// A container without a shape counts as one value. For character data the string length is not
// part of data_dim, so the product is a number of strings, the unit in which nnon_zero is counted
// too.
std::int64_t data_dim_product(const data_container& dat) {
    if (!dat.data_dim) return 1;
    return checked_product(std::span<const std::int32_t>(*dat.data_dim), INT64_MAX / 4);
}

// Drops the span and the owner only when the container was told to release them; a borrowed array
// is left to its caller. The blank type letter marks the container as free, which set_data demands
// before it attaches anything. The counts, c_len and should_release keep their values.
void data_container_destroy(data_container& dat) {
    if (dat.should_release) {
        dat.data = std::monostate{};
        dat.owner.reset();
    }
    indexer_release(dat.index);
    dat.data_dim.reset();
    dat.thisdata = ' ';
}

void set_data(data_container& in_data, set_data_args args) {
    const bool is_char = std::holds_alternative<std::span<char>>(args.array);
    // ---- check the arguments
    if (is_char && args.data_dim && !args.c_len) {
        // data_dim holds the dimensions of the strings only, so the length must come separately.
        // With an indexer it is read from the first loop instead.
        container_stop("Character data needs character length as additional input");
    }
    // A container that already has a shape or walk is emptied first, so a second call replaces the
    // data. This must come before the flags below are set, because the release has to go by the
    // ownership of the old array, not of the new one.
    if (in_data.index || in_data.data_dim) data_container_destroy(in_data);
    if (args.should_release) in_data.should_release = *args.should_release;
    // An owner overrides a should_release of false, as the storage would otherwise outlive the
    // destroy.
    if (args.owner) in_data.should_release = true;

    // ---- shape and walk
    if (args.index) {
        if (args.data_dim) container_stop("index and data_dim mutally exclusive");
        indexer_retain(in_data.index, args.index);
        const indexer& ix = *in_data.index;
        std::vector<std::int32_t> counts;
        for (int k = 0; k < ix.ndim; ++k) counts.push_back(static_cast<std::int32_t>(ix.inds[static_cast<std::size_t>(k)].dim_size));
        // The first loop of a character walk runs over the characters of one string and is split
        // off from the shape: loops of 12, 5 and 3 give c_len 12 and data_dim 5 x 3.
        if (is_char) {
            if (counts.empty()) container_stop("E-Character data needs a walk over its characters");
            in_data.c_len = counts.front();
            counts.erase(counts.begin());
        }
        in_data.data_dim = std::move(counts);
    } else if (args.data_dim) {
        in_data.data_dim = *args.data_dim;
        std::vector<std::int32_t> extents;
        // The string length becomes the innermost extent of the walk while data_dim stays as
        // given: c_len 12 with data_dim 5 x 3 is walked as 12 x 5 x 3, 180 characters.
        if (is_char) {
            if (*args.c_len < 0) container_stop("E-Negative string length");
            in_data.c_len = *args.c_len;
            extents.push_back(*args.c_len);
        }
        extents.insert(extents.end(), args.data_dim->begin(), args.data_dim->end());
        // Signs are tested one extent at a time, since -2 and -3 would multiply to a plausible 6.
        for (std::int32_t e : extents) {
            if (e < 0) container_stop("E-Negative dimension of an array");
        }
        if (checked_product(std::span<const std::int32_t>(extents)) < 0) {
            container_stop("E-Array too large for a Header Array file");
        }
        in_data.index = make_full_indexer(extents);
    } else {
        container_stop("Need either index or data_dim");
    }

    // Data attached by an earlier call has a data_dim and was therefore cleared above. This stops
    // only a container whose type letter was set without a shape or walk.
    if (in_data.thisdata != ' ') container_stop("Multiple Data not allowed");

    // ---- attach the array
    in_data.data = args.array;
    in_data.owner = std::move(args.owner);
    in_data.thisdata = memory_type_letter(args.array);
    // Positions are 1-based, so a last position equal to the array size still fits. A walk without
    // elements touches no memory and needs no check, nor does a container without an array.
    if (in_data.thisdata != 'v' && in_data.index->nitertot > 0 &&
        in_data.index->last_position() > memory_array_size(args.array)) {
        container_stop("E-Array smaller than the data it is to hold");
    }
}

namespace {

// A run at least this long is counted in parts on the threads, each part
// long enough for its scan to outweigh waking them; the counts are whole
// numbers, so their sum is the same however the run is cut.
constexpr std::int64_t values_per_part = std::int64_t{1} << 19;
// Names are larger: a set of this many is counted in parts.
constexpr std::int64_t names_per_part = std::int64_t{1} << 13;

template <class Real>
std::int64_t count_nonzero_run(std::span<const Real> run) {
    const auto n = static_cast<std::int64_t>(run.size());
    const int parts = base::cell_block_count(n, values_per_part);
    if (parts <= 1) return count_nonzero_reals(run);
    std::vector<std::int64_t> counts(static_cast<std::size_t>(parts), 0);
    // Blocks count their elements from 1 with both ends included: first 524289 and last 1048576
    // become a subspan from 524288 of 524288 values. Each block writes only its own slot of
    // counts, so no lock is needed.
    base::for_cell_blocks(n, parts, [&](const base::cell_block& b) {
        counts[static_cast<std::size_t>(b.block)] = count_nonzero_reals(
            run.subspan(static_cast<std::size_t>(b.first - 1), static_cast<std::size_t>(b.last - b.first + 1)));
    });
    return std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
}

}  // namespace

// Only elements the indexer visits are counted, so values outside a partial walk have no effect.
// Without an indexer the container is left as it is.
void compute_data_sparsity(data_container& in_data) {
    if (!in_data.index) return;
    indexer& ix = *in_data.index;
    std::int64_t count = 0;
    const auto count_nonzero = [&](auto span) {
        walk_elements(ix, [&](std::int64_t off) {
            // Offsets from the walk are 1-based. For reals, a negative zero compares equal to 0
            // and is not counted, while a NaN is.
            if (span[static_cast<std::size_t>(off - 1)] != 0) ++count;
        });
    };
    // Reals walked in one unbroken run are counted in place, several at a
    // time; others element by element.
    const auto count_nonzero_reals_of = [&](auto span) {
        using Real = typename decltype(span)::element_type;
        // An empty run means a broken walk or one that visits nothing; both go to the element
        // loop, which leaves the count at 0 in the second case.
        if (const std::span<Real> run = detail::walk_as_one_run(ix, span); !run.empty()) {
            count = count_nonzero_run<Real>(run);
        } else {
            count_nonzero(span);
        }
    };
    switch (in_data.thisdata) {
        case 'r': count_nonzero_reals_of(in_data.view<float>()); break;
        case 'd': count_nonzero_reals_of(in_data.view<double>()); break;
        case 'i': count_nonzero(in_data.view<std::int32_t>()); break;
        case 'q': count_nonzero(in_data.view<std::int64_t>()); break;
        case 'l': {
            auto s = in_data.view<logical4>();
            // Any non-zero pattern is true, so -1 counts like 1. The conversion to bool is
            // explicit, which is why the generic comparison with 0 cannot serve here.
            walk_elements(ix, [&](std::int64_t off) {
                if (s[static_cast<std::size_t>(off - 1)]) ++count;
            });
            break;
        }
        case 'c': {
            // A string counts when one of its characters is not blank.
            auto s = in_data.view<char>();
            const std::int64_t clen = ix.ndim > 0 ? ix.inds[0].dim_size : 0;
            in_data.c_len = static_cast<std::int32_t>(clen);
            // A walk in one unbroken run (a header's element names, say) is
            // read string by string in place; a broken one element by element.
            if (const std::span<char> run = detail::walk_as_one_run(ix, s); !run.empty() && clen > 0) {
                const auto length = static_cast<std::size_t>(clen);
                // Steps a whole string at a time: 60 characters of length 12 are read from 0, 12,
                // 24, 36 and 48. The test for a positive length above keeps the step from being 0.
                for (std::size_t from = 0; from + length <= run.size(); from += length) {
                    const std::string_view one(run.data() + from, length);
                    if (one.find_first_not_of(' ') != std::string_view::npos) ++count;
                }
                // Leaves the switch, not a loop, so the common end still stores the count and the
                // sparsity.
                break;
            }
            // A string may be spread over several pieces of memory, so its characters are tallied
            // across the breaks and judged when the last one arrives. Both variables must then be
            // reset, or one non-blank string would make all later ones count.
            std::int64_t at = 0;
            bool nonblank = false;
            walk_elements(ix, [&](std::int64_t off) {
                if (s[static_cast<std::size_t>(off - 1)] != ' ') nonblank = true;
                if (++at == clen) {
                    if (nonblank) ++count;
                    at = 0;
                    nonblank = false;
                }
            });
            break;
        }
        case 's': {
            auto s = in_data.view<base::str>();
            std::int32_t longest = 0;
            // Here the length alone decides, with no look at the characters. Lengths of 3, 0 and 7
            // give a count of 2 and a c_len of 7.
            const auto one = [&](const base::str& e) {
                const int len = e.length();
                if (len > 0) ++count;
                longest = std::max(longest, static_cast<std::int32_t>(len));
            };
            // The element names of a set subheader are one unbroken run,
            // read in place; a long one in parts on the threads, each with its
            // own count and longest name.
            if (const std::span<base::str> run = detail::walk_as_one_run(ix, s); !run.empty()) {
                const auto names = static_cast<std::int64_t>(run.size());
                const int parts = base::cell_block_count(names, names_per_part);
                if (parts <= 1) {
                    for (const base::str& e : run) one(e);
                } else {
                    std::vector<std::pair<std::int64_t, std::int32_t>> found(static_cast<std::size_t>(parts));
                    base::for_cell_blocks(names, parts, [&](const base::cell_block& b) {
                        std::int64_t nonempty = 0;
                        std::int32_t most = 0;
                        // The 1-based inclusive block becomes a 0-based half-open range: first
                        // 8193 and last 16384 run k from 8192 to 16383. Totals are kept in locals
                        // and stored once, so threads do not touch the shared count and longest.
                        for (std::int64_t k = b.first - 1; k < b.last; ++k) {
                            const int len = run[static_cast<std::size_t>(k)].length();
                            if (len > 0) ++nonempty;
                            most = std::max(most, static_cast<std::int32_t>(len));
                        }
                        found[static_cast<std::size_t>(b.block)] = {nonempty, most};
                    });
                    for (const auto& [nonempty, most] : found) {
                        count += nonempty;
                        longest = std::max(longest, most);
                    }
                }
            } else {
                walk_elements(ix, [&](std::int64_t off) { one(s[static_cast<std::size_t>(off - 1)]); });
            }
            in_data.c_len = longest;
            break;
        }
        default:
            return;  // nothing to count; nnon_zero keeps its value
    }
    in_data.nnon_zero = count;
    const std::int64_t n = data_dim_product(in_data);
    // The share of zeros: 30 non-zeros among 120 values give 0.75. An empty shape product of 0, or
    // a negative one, gives 0 instead of a division. The quotient is rounded to 4-byte precision;
    // nnon_zero stays exact.
    in_data.sparsity = n <= 0 ? 0.0f : 1.0f - static_cast<float>(count) / static_cast<float>(n);
}

// With no walk or no array attached it returns at once and dataout keeps what it had; otherwise
// set_data replaces the contents of dataout.
void copy_data_if_possible(const data_container& datain, data_container& dataout) {
    if (!datain.index || datain.thisdata == 'v' || datain.thisdata == ' ') return;
    indexer& ix = *datain.index;
    // The copy holds the walked elements in walk order, so it is right for a
    // container attached through a caller's indexer over part of an array too.
    const auto copy = [&](auto span) {
        using T = typename decltype(span)::element_type;
        std::vector<std::remove_const_t<T>> out;
        out.reserve(static_cast<std::size_t>(ix.nitertot));
        walk_elements(ix, [&](std::int64_t off) { out.push_back(span[static_cast<std::size_t>(off - 1)]); });
        // The vector moves to shared storage together with a span over it, so the span stays valid
        // after this function returns, for as long as the owner is held.
        return make_owned(std::move(out));
    };
    owned_array o;
    switch (datain.thisdata) {
        case 'r': o = copy(datain.view<float>()); break;
        case 'd': o = copy(datain.view<double>()); break;
        case 'i': o = copy(datain.view<std::int32_t>()); break;
        case 'q': o = copy(datain.view<std::int64_t>()); break;
        case 'l': o = copy(datain.view<logical4>()); break;
        case 'c': o = copy(datain.view<char>()); break;
        case 's': o = copy(datain.view<base::str>()); break;
        default: return;
    }
    set_data_args a;
    a.array = o.array;
    a.owner = o.owner;
    a.should_release = true;
    // The shape is passed on, not the source's indexer. The copy is packed: a walk over the first
    // 2 of every 3 elements in 4 groups visits positions up to 11 but yields only 8 values, so
    // set_data must build a new full walk. A missing shape becomes an empty one, since set_data
    // refuses to go without.
    a.data_dim = datain.data_dim ? *datain.data_dim : std::vector<std::int32_t>{};
    if (datain.thisdata == 'c') a.c_len = datain.c_len;
    set_data(dataout, std::move(a));
    compute_data_sparsity(dataout);
    // The count just made set c_len for strings to the longest value found. The source's own
    // length is put back, so a width of 12 is kept even when the longest string has 7 characters.
    if (datain.thisdata == 'c' || datain.thisdata == 's') dataout.c_len = datain.c_len;
}

}  // namespace headers
