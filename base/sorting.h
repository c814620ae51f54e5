// Sorting with an order list, ranking, and copies of a block of a
// seven-dimensional array.
//
// zvqsort and zvqsorti8 sort the first `numbertosort` keys in place, ascending
// or (rankdown) descending, and leave in `order` the 1-based position each key
// had before. The sort is a quicksort with a simple exchange sort for runs of
// at most 6 keys; it is not stable, and the placement of equal keys is part of
// what callers see (ranked sets), so the algorithm is fixed. The descending
// result is the exact reverse of the ascending one.
//
// zveqar, zveqardbl and zveqr7 copy the block s(k) .. s(k)+n(k)-1 of every
// dimension k of a column-major array with extents d(1..7) into the same place
// of a second array of the same shape.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace base {

// Both lists must hold at least numbertosort entries.
void zvqsort(int numbertosort, bool rankdown, std::span<float> list, std::span<std::int32_t> order);
void zvqsorti8(int numbertosort, bool rankdown, std::span<std::int64_t> list, std::span<std::int32_t> order);

// Sorts a copy of the values: rankedvalues(k) is the k-th ranked value and
// rankedorder2origorder(k) its position in rankingvalues, which is unchanged.
void zvrank(int numbertorank, bool rankdown, std::span<const float> rankingvalues,
            std::span<float> rankedvalues, std::span<std::int32_t> rankedorder2origorder,
            std::string& errmes);

using dims7 = std::array<int, 7>;

void zveqar(const dims7& d,                    // extents, the same for both arrays
            std::span<const float> arr1,       // source
            std::span<float> arr2,             // target
            const dims7& s, const dims7& n,    // start and count per dimension
            std::string& errmes);
void zveqardbl(const dims7& d, std::span<const double> arr1, std::span<double> arr2, const dims7& s,
               const dims7& n, std::string& errmes);
// The whole array.
void zveqr7(const dims7& d, std::span<const float> arr1, std::span<float> arr2, std::string& errmes);

}  // namespace base
