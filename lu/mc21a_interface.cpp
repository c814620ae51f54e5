// mc21a_interface: maximum matching of a square sparsity pattern given row by
// row. Builds the bipartite graph of the pattern (rows 1..n, column j as vertex
// n + j), matches greedily and completes the matching by breadth-first phases,
// then reports it column by column in iperm. The graph lives for one call.
#include "lu/mc21a_interface.h"

#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/reporters.h"
#include "base/termination.h"
#include "lu/graphgenbp.h"

namespace lu {

namespace {

constexpr std::string_view routine = "MC21A_INTERFACE";

[[noreturn]] void stop(std::string_view message, int kind) {
    base::error_stop(routine, message, kind);
    throw base::RunEnd{4, std::string(message)};  // error_stop does not return for these kinds
}

bool fits_int(std::int64_t size) { return size <= std::numeric_limits<int>::max(); }

// The layout the caller promises: every array as long as the counts say, row
// starts in order within 1..licn+1 from 1 on, column numbers within 1..n.
// Anything else would send the graph's fill out of its arrays.
bool pattern_is_sound(int n, std::span<const int> icn, int licn, std::span<const int> ip,
                      std::span<const int> iperm) {
    const auto nn = static_cast<std::size_t>(n);
    if (licn < 0 || icn.size() < static_cast<std::size_t>(licn) || ip.size() < nn || iperm.size() < nn) {
        return false;
    }
    if (ip[0] != 1) {
        return false;
    }
    for (std::size_t i = 1; i < nn; ++i) {
        if (ip[i] < ip[i - 1] || ip[i] > licn + 1) {
            return false;
        }
    }
    for (int k = 0; k < licn; ++k) {
        if (icn[static_cast<std::size_t>(k)] < 1 || icn[static_cast<std::size_t>(k)] > n) {
            return false;
        }
    }
    return true;
}

// The graph of the pattern: each entry (row r, column j) appears as column
// vertex n + j among r's neighbours and as r among n + j's neighbours, both in
// the order of the entries.
graph build_graph(int n, std::span<const int> icn, int licn, std::span<const int> ip) {
    graph g;
    g.nrows = n;
    g.n = 2 * n;
    g.m = 2 * licn;
    const auto vertices = static_cast<std::size_t>(g.n);

    // entries row by row: row i holds ip(i) .. last(i)
    const auto last_of = [&](int i) { return i < n ? ip[static_cast<std::size_t>(i)] - 1 : licn; };

    // degrees, then starts
    g.vtx_pointer.assign(vertices + 2, 0);
    for (int i = 1; i <= n; ++i) {
        const int first = ip[static_cast<std::size_t>(i - 1)], last = last_of(i);
        if (last >= first) g.vtx_pointer[static_cast<std::size_t>(i) + 1] += last - first + 1;
        for (int k = first; k <= last; ++k) {
            ++g.vtx_pointer[static_cast<std::size_t>(n + icn[static_cast<std::size_t>(k - 1)]) + 1];
        }
    }
    g.vtx_pointer[1] = 1;
    for (std::size_t v = 1; v <= vertices; ++v) {
        g.vtx_pointer[v + 1] += g.vtx_pointer[v];
    }

    // neighbours, entry by entry
    std::vector<int> fill(g.vtx_pointer.begin(), g.vtx_pointer.end());
    g.endv.assign(static_cast<std::size_t>(g.m) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        const int last = last_of(i);
        for (int k = ip[static_cast<std::size_t>(i - 1)]; k <= last; ++k) {
            const int c = n + icn[static_cast<std::size_t>(k - 1)];
            g.endv[static_cast<std::size_t>(fill[static_cast<std::size_t>(i)]++)] = c;
            g.endv[static_cast<std::size_t>(fill[static_cast<std::size_t>(c)]++)] = i;
        }
    }
    return g;
}

}  // namespace

void mc21a_interface(int n, std::span<const int> icn, int licn, std::span<const int> ip,
                     [[maybe_unused]] std::span<const int> lenr, std::span<int> iperm, int& numnz) {
    numnz = 0;
    if (n < 1) {
        return;
    }
    // sizes of the graph's arrays in 4-byte integers
    if (!fits_int(2 * static_cast<std::int64_t>(licn)) || !fits_int(2 * static_cast<std::int64_t>(n) + 1)) {
        base::memory_ran_out(routine, "the graph of the matching", INT64_MAX,
                             " Integer overflow when calculating the amount of memory to allocate");
    }
    if (!pattern_is_sound(n, icn, licn, ip, iperm)) {
        stop("E-Pattern for the matching is not in row form", base::prog_err_id);
    }

    try {
        const graph g = build_graph(n, icn, licn, ip);
        std::vector<int> unmatchedu;
        std::vector<int> matei;
        karpsipserinits(g, unmatchedu, matei);
        std::vector<int> mate;
        ms_bfs_graft(g, matei, mate, numnz);

        // column by column: the row matched to each column
        for (int i = 1; i <= n; ++i) {
            if (mate[static_cast<std::size_t>(i)] != 0) {
                iperm[static_cast<std::size_t>(mate[static_cast<std::size_t>(i)] - n - 1)] = i;
            }
        }
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(routine, "the graph of the matching", -1, " Allocation would exceed memory limit");
    }
}

}  // namespace lu
