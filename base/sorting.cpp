#include "base/sorting.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "base/callinfo.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace base {

namespace {

// Runs of at most this many keys are sorted by simple exchange.
constexpr int max_simple_sort_size = 6;

// Keys and order entries at 0-based positions; every exchange of two keys
// exchanges the two order entries at the same places.
template <class Key>
struct sort_lists {
    std::span<Key> key;
    std::span<std::int32_t> order;

    void exchange(int i, int j) {
        std::swap(key[static_cast<std::size_t>(i)], key[static_cast<std::size_t>(j)]);
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
    const Key& at(int i) const { return key[static_cast<std::size_t>(i)]; }
};

// Sorts the run left..right. Of the two runs left after a partition the
// shorter is sorted by a recursive call and the longer by the loop, which
// bounds the depth; the runs are disjoint, so the result is the same as
// sorting them in the other order.
template <class Key>
void quick_sort(sort_lists<Key>& lists, int left, int right) {
    while (true) {
        if (right < left + max_simple_sort_size) {
            for (int i = left; i < right; ++i) {
                for (int j = i + 1; j <= right; ++j) {
                    if (lists.at(i) > lists.at(j)) lists.exchange(i, j);
                }
            }
            return;
        }

        // partition around the key in the middle of the run
        const Key reference = lists.at(left + (right - left) / 2);
        int i = left - 1;
        int j = right + 1;
        while (true) {
            do ++i; while (lists.at(i) < reference);
            do --j; while (lists.at(j) > reference);
            if (i < j) {
                lists.exchange(i, j);
                continue;
            }
            if (i == j) ++i;
            break;
        }

        // sort the two runs left..j and i..right
        const bool has_left = left < j;
        const bool has_right = i < right;
        if (has_left && has_right) {
            if (j - left < right - i) {
                quick_sort(lists, left, j);
                left = i;
            } else {
                quick_sort(lists, i, right);
                right = j;
            }
        } else if (has_left) {
            right = j;
        } else if (has_right) {
            left = i;
        } else {
            return;
        }
    }
}

template <class Key>
void sort_with_order(int numbertosort, bool rankdown, std::span<Key> list, std::span<std::int32_t> order,
                     std::string_view caller) {
    if (numbertosort < 1) return;
    const auto n = static_cast<std::size_t>(numbertosort);
    if (list.size() < n || order.size() < n) {
        error_stop(caller, "E-Lists shorter than NUMBERTOSORT", prog_err_id);
        return;
    }
    for (int i = 0; i < numbertosort; ++i) order[static_cast<std::size_t>(i)] = i + 1;
    sort_lists<Key> lists{list.first(n), order.first(n)};
    quick_sort(lists, 0, numbertosort - 1);
    if (rankdown) {
        for (int i = 0; i < numbertosort / 2; ++i) lists.exchange(i, numbertosort - 1 - i);
    }
}

// Checks the block against the extents, in the order and with the codes the
// callers' reports name, then copies it with the first index innermost.
template <class Real>
void copy_block(std::string_view caller, const dims7& d, std::span<const Real> arr1, std::span<Real> arr2,
                const dims7& s, const dims7& n, std::string& errmes) {
    const char* const digit = "1234567";
    auto check = [&](int a, int b, char group, int k) {
        const std::string code = std::string("E 1 ") + group + digit[k] + "0";
        tstlei(a, b, code, errmes);
        if (!errmes.empty() && errmes.front() == 'E') error_stop(caller, errmes, user_err_id);
    };
    for (int k = 0; k < 7; ++k) check(1, s[k], '1', k);
    for (int k = 0; k < 7; ++k) check(0, n[k], '2', k);
    for (int k = 0; k < 7; ++k) {
        // the end in 8 bytes: a block end beyond the largest integer still fails
        const long long end = static_cast<long long>(s[k]) + n[k] - 1;
        const int shown_end = static_cast<int>(std::min<long long>(end, INT_MAX));
        check(shown_end, end > d[k] && shown_end <= d[k] ? shown_end - 1 : d[k], '3', k);
    }

    // both arrays must hold every element of the extents
    long long total = 1;
    bool too_big = false;
    for (int k = 0; k < 7; ++k) too_big |= __builtin_mul_overflow(total, d[k], &total);  // extents are >= 0 here
    if (too_big || arr1.size() < static_cast<std::size_t>(total) || arr2.size() < static_cast<std::size_t>(total)) {
        set_errmes(errmes, "E-Array smaller than its extents");
        error_stop(caller, "E-Array smaller than its extents", prog_err_id);
        return;
    }
    for (int k = 0; k < 7; ++k) {
        if (n[k] == 0) return;
    }

    // strides of the seven dimensions
    std::array<long long, 7> stride{};
    stride[0] = 1;
    for (int k = 1; k < 7; ++k) stride[k] = stride[k - 1] * d[k - 1];

    std::array<int, 7> idx{};  // offsets within the block, dimensions 2 to 7
    while (true) {
        long long base_pos = s[0] - 1;
        for (int k = 1; k < 7; ++k) base_pos += (static_cast<long long>(s[k]) - 1 + idx[k]) * stride[k];
        for (int i = 0; i < n[0]; ++i) {
            const auto p = static_cast<std::size_t>(base_pos + i);
            arr2[p] = arr1[p];
        }
        int k = 1;
        while (k < 7 && ++idx[k] == n[k]) idx[k++] = 0;
        if (k == 7) return;
    }
}

}  // namespace

void zvqsort(int numbertosort, bool rankdown, std::span<float> list, std::span<std::int32_t> order) {
    sort_with_order(numbertosort, rankdown, list, order, "ZVQSORT");
}

void zvqsorti8(int numbertosort, bool rankdown, std::span<std::int64_t> list, std::span<std::int32_t> order) {
    sort_with_order(numbertosort, rankdown, list, order, "ZVQSORTI8");
}

void zvrank(int numbertorank, bool rankdown, std::span<const float> rankingvalues, std::span<float> rankedvalues,
            std::span<std::int32_t> rankedorder2origorder, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVRANK");
    if (numbertorank < 1) return;
    const auto n = static_cast<std::size_t>(numbertorank);
    if (rankingvalues.size() < n || rankedvalues.size() < n) {
        error_stop("ZVRANK", "E-Lists shorter than NUMBERTORANK", prog_err_id);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) rankedvalues[i] = rankingvalues[i];
    zvqsort(numbertorank, rankdown, rankedvalues, rankedorder2origorder);
}

void zveqar(const dims7& d, std::span<const float> arr1, std::span<float> arr2, const dims7& s, const dims7& n,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVEQAR");
    copy_block("ZVEQAR", d, arr1, arr2, s, n, errmes);
}

void zveqardbl(const dims7& d, std::span<const double> arr1, std::span<double> arr2, const dims7& s,
               const dims7& n, std::string& errmes) {
    BRANTEL_CALLINFO("ZVEQARDBL");
    copy_block("ZVEQARDBL", d, arr1, arr2, s, n, errmes);
}

void zveqr7(const dims7& d, std::span<const float> arr1, std::span<float> arr2, std::string& errmes) {
    BRANTEL_CALLINFO("ZVEQR7");
    zveqar(d, arr1, arr2, dims7{1, 1, 1, 1, 1, 1, 1}, d, errmes);
}

}  // namespace base
