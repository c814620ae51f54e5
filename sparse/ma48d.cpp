// ma48d: block solve with the block upper triangular form left by ma48b:
// triangular blocks straight from the stored entries, the other blocks with
// ma50c, the off-diagonal entries between blocks. Destroys RHS.
#include "sparse/kernel_alloc.h"
#include "sparse/ma48.h"

namespace sparse {

// Without trans the blocks are solved last to first, with trans first to last, so each block meets
// only x values already found. Updates accumulate in rhs.
void ma48d(int n, int /*ne*/, int la, std::span<const float> a, std::span<const float> aa_in,
           std::span<const int> irn, std::span<const int> irna_in, std::span<const int> iptrd_in,
           std::span<const int> iptro_in, int nb, std::span<const int> iblock_in,
           std::span<const int> iptrl, std::span<const int> iptru, std::span<float> rhs_in,
           std::span<float> x_in, bool trans, const ma50_icntl& icntl5, std::span<float> w) {
    std::vector<int> iqb = allocate_iqb(n, "MA48D");
    iqb[0] = 0;
    const one_based<const float> aa(aa_in);
    const one_based<const int> irna(irna_in), iptrd(iptrd_in), iptro(iptro_in), iblock(iblock_in);
    const one_based<float> rhs(rhs_in), x(x_in);
    // Three integers per block, stored block after block: blk(2, 3) reads iblock(8).
    auto blk = [&](int r, int jb) { return iblock(3 * (jb - 1) + r); };  // IBLOCK(r, JB)
    auto sub = [](auto s, int k) { return s.subspan(static_cast<std::size_t>(k - 1)); };
    auto kernel = [&](int jb, int k1, int nc) {
        // Block 1 starts at position 1 without consulting its third entry. With jj1 = 101 and la =
        // 1000, the kernel is told 900 elements remain.
        const int jj1 = jb == 1 ? 1 : blk(3, jb);
        ma50_info info;
        ma50c(nc, nc, icntl5, iqb, blk(2, jb), trans, la - jj1 + 1, sub(a, jj1), sub(irn, jj1),
              sub(iptrl, k1), sub(iptru, k1), sub(std::span<const float>(rhs_in), k1), sub(x_in, k1), w,
              info);
    };

    if (!trans) {
        // Starts one past the end: with n = 5 and a last block of 2 columns, k2 = 5 and k1 = 4.
        int k1 = n + 1;
        for (int jb = nb; jb >= 1; --jb) {
            const int nc = blk(1, jb);
            const int k2 = k1 - 1;
            k1 -= nc;
            // A negative second entry marks a triangular block; otherwise the kernel receives that
            // value.
            if (blk(2, jb) < 0) {
                for (int j = k2; j >= k1; --j) {
                    // The diagonal is the first stored entry of column j and must be nonzero, as
                    // nothing here tests it.
                    x(j) = rhs(j) / aa(iptrd(j));
                    for (int k = iptrd(j) + 1; k <= iptrd(j + 1) - 1; ++k)
                        rhs(irna(k)) = rhs(irna(k)) - aa(k) * x(j);
                }
            } else {
                kernel(jb, k1, nc);
            }
            // Removes this block's solution from the rows of earlier blocks, which must happen
            // before they are solved.
            if (jb > 1) {
                for (int j = k1; j <= k2; ++j) {
                    for (int k = iptro(j); k <= iptro(j + 1) - 1; ++k) rhs(irna(k)) = rhs(irna(k)) - aa(k) * x(j);
                }
            }
        }
        return;
    }
    int k2 = 0;
    for (int jb = 1; jb <= nb; ++jb) {
        const int nc = blk(1, jb);
        const int k1 = k2 + 1;
        k2 += nc;
        if (jb > 1) {
            for (int j = k1; j <= k2; ++j) {
                // Under trans, column j acts as an equation, so its products are gathered into
                // rhs(j) alone.
                for (int k = iptro(j); k <= iptro(j + 1) - 1; ++k) rhs(j) = rhs(j) - x(irna(k)) * aa(k);
            }
        }
        if (blk(2, jb) < 0) {
            for (int j = k1; j <= k2; ++j) {
                for (int k = iptrd(j) + 1; k <= iptrd(j + 1) - 1; ++k) rhs(j) = rhs(j) - x(irna(k)) * aa(k);
                // Divides last, once the block's earlier unknowns have been subtracted.
                x(j) = rhs(j) / aa(iptrd(j));
            }
        } else {
            kernel(jb, k1, nc);
        }
    }
}

}  // namespace sparse
