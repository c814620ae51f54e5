// Writes a test matrix for the sparse benchmark in Matrix Market coordinate
// form (real, general). Kinds:
//   random   n by n, a strong diagonal plus about `density` random entries per row;
//   bordered a sparse banded core with `width` dense border rows and columns;
//   blocks   diagonal blocks of 50 rows, sparse inside, coupled in block upper
//            triangular form by sparse entries and, for each block, one dense
//            coupling row and one dense coupling column spanning four blocks.
// Usage: mm_generate <random|bordered|blocks> <n> <output file> [seed] [density|width]
// The same arguments always give the same file.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr long long max_order = 200000;

struct Entry {
    int i, j;
    double v;
};

// The entries of one matrix, each (row, column) pair at most once.
class Builder {
public:
    explicit Builder(std::uint64_t seed) : gen_(seed) {}
    void add(int i, int j, double v) {
        if (seen_.insert({i, j}).second) entries_.push_back({i, j, v});
    }
    double value() { return std::uniform_real_distribution<double>(-1.0, 1.0)(gen_); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::mt19937_64 gen_;
    std::set<std::pair<int, int>> seen_;
    std::vector<Entry> entries_;
};

void random_matrix(Builder& b, int n, int density) {
    for (int i = 1; i <= n; ++i) {
        b.add(i, i, 4.0 + b.value());
        for (int k = 0; k < density; ++k) b.add(i, b.pick(1, n), b.value());
    }
}

void bordered_matrix(Builder& b, int n, int width) {
    const int core = n - width;
    for (int i = 1; i <= core; ++i) {
        b.add(i, i, 4.0 + b.value());
        if (i > 1) b.add(i, i - 1, b.value());
        if (i < core) b.add(i, i + 1, b.value());
        b.add(i, b.pick(1, core), b.value());
    }
    for (int r = core + 1; r <= n; ++r) {
        for (int k = 1; k <= n; ++k) {
            b.add(r, k, b.value());
            b.add(k, r, b.value());
        }
        b.add(r, r, static_cast<double>(n));
    }
}

void block_matrix(Builder& b, int n, int density) {
    const int size = std::min(50, n);
    const int reach = 4;
    for (int first = 1; first <= n; first += size) {
        const int last = std::min(n, first + size - 1);
        for (int i = first; i <= last; ++i) {
            b.add(i, i, 4.0 + b.value());
            for (int k = 0; k < density; ++k) b.add(i, b.pick(first, last), b.value());
            // Sparse coupling to a later block keeps the block triangular form.
            if (last < n && b.pick(0, 3) == 0) b.add(i, b.pick(last + 1, n), b.value());
        }
        // The block's dense coupling row (over the columns of the next
        // `reach` blocks) and dense coupling column (over the rows of the
        // previous `reach` blocks).
        for (int j = last + 1; j <= std::min(n, last + reach * size); ++j) b.add(last, j, b.value());
        for (int i = std::max(1, first - reach * size); i < first; ++i) b.add(i, first, b.value());
    }
}

bool parse_int(std::string_view text, long long& v) {
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && p == text.data() + text.size();
}

int usage(const char* why) {
    std::cerr << "mm_generate: " << why << "\n"
              << "usage: mm_generate <random|bordered|blocks> <n> <output file> [seed] [density|width]\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) return usage("wrong number of arguments");
    const std::string kind = argv[1];
    long long n = 0, seed = 1, param = -1;
    if (!parse_int(argv[2], n) || n < 1 || n > max_order) return usage("n must be 1..200000");
    if (argc >= 5 && (!parse_int(argv[4], seed) || seed < 0)) return usage("bad seed");
    if (argc >= 6 && (!parse_int(argv[5], param) || param < 0 || param > 1000)) return usage("bad density or width");

    Builder b(static_cast<std::uint64_t>(seed));
    const int order = static_cast<int>(n);
    if (kind == "random") {
        random_matrix(b, order, param < 0 ? 4 : static_cast<int>(param));
    } else if (kind == "bordered") {
        const long long width = param < 0 ? 5 : param;
        if (width >= n) return usage("the border must be narrower than n");
        bordered_matrix(b, order, static_cast<int>(width));
    } else if (kind == "blocks") {
        block_matrix(b, order, param < 0 ? 3 : static_cast<int>(param));
    } else {
        return usage("unknown kind");
    }

    std::ofstream out(argv[3]);
    if (!out) return usage("cannot open the output file");
    out << "%%MatrixMarket matrix coordinate real general\n";
    out << "% " << kind << " test matrix, seed " << seed << "\n";
    out << n << " " << n << " " << b.entries().size() << "\n";
    char line[96];
    for (const Entry& e : b.entries()) {
        std::snprintf(line, sizeof line, "%d %d %.9g\n", e.i, e.j, e.v);
        out << line;
    }
    out.close();
    if (!out) return usage("writing the output file failed");
    return 0;
}
