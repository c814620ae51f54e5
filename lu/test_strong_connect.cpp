// Fit test of the saved block triangular form against the current pattern.
#include <vector>

#include "lu/ma48mod.h"

namespace lu {

// Tells whether a saved block order still suits a matrix pattern. It first numbers the indices by
// block from strong_perm and block_starts, then looks for an entry that the block upper triangular
// form does not allow. Malformed saved data gives false as a misfit does, and the saved state is
// only read.
bool test_strong_connect(int n, std::span<const int> row_numbers, int nnz, std::span<const int> col_ptrs,
                         std::span<const int> col_lens) {
    const ma48mod_state& s = ma48mod;
    if (n < 1 || static_cast<int>(s.strong_perm.size()) != n || s.nblock_save < 1 ||
        static_cast<int>(s.block_starts.size()) < s.nblock_save)
        return false;
    // Block number of every index, walking the saved blocks from the last.
    std::vector<int> blk(static_cast<std::size_t>(n) + 1, 0);
    int end = n;
    for (int b = s.nblock_save; b >= 1; --b) {
        const int first = s.block_starts[static_cast<std::size_t>(b - 1)];
        if (first < 1 || first > end + 1) return false;
        for (int p = end; p >= first; --p) {
            const int idx = s.strong_perm[static_cast<std::size_t>(p - 1)];
            if (idx < 1 || idx > n || blk[static_cast<std::size_t>(idx)] != 0) return false;
            blk[static_cast<std::size_t>(idx)] = b;
        }
        end = first - 1;
    }
    // Reaching 0 with no index repeated proves that all n indices have a block number.
    if (end != 0) return false;
    for (int j = 1; j <= n; ++j) {
        const int start = col_ptrs[static_cast<std::size_t>(j - 1)];
        const int len = col_lens[static_cast<std::size_t>(j - 1)];
        for (int k = start; k < start + len; ++k) {
            if (k < 1 || k > nnz) return false;
            const int r = row_numbers[static_cast<std::size_t>(k - 1)];
            if (r < 1 || r > n) return false;
            // A row of block 3 in a column of block 2 lies below the diagonal blocks and fails; a
            // row of block 1 there fits.
            if (blk[static_cast<std::size_t>(r)] > blk[static_cast<std::size_t>(j)]) return false;
        }
    }
    return true;
}

}  // namespace lu
