// Non-finite values in the model's data. See non_finite.h.
#include "base/non_finite.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <vector>

#include "base/cell_blocks.h"
#include "base/output.h"

namespace base {

namespace {

// The reads a report lists at most; the rest are counted.
constexpr std::size_t reads_listed = 10;

// Values are scanned in blocks: one pass per block sets a flag without a
// branch per value, and only a block that holds a non-finite value is walked
// again to find it.
template <class Real, class Bits, Bits exponent>
std::int64_t first_in_part(std::span<const Real> values) {
    constexpr std::size_t block = 256;
    const std::size_t n = values.size();
    for (std::size_t start = 0; start < n; start += block) {
        const std::size_t end = std::min(n, start + block);
        unsigned any = 0;
        for (std::size_t k = start; k < end; ++k) {
            any |= static_cast<unsigned>((std::bit_cast<Bits>(values[k]) & exponent) == exponent);
        }
        if (any == 0) continue;
        for (std::size_t k = start; k < end; ++k) {
            if (!std::isfinite(values[k])) return static_cast<std::int64_t>(k);
        }
    }
    return -1;
}

// A long array is scanned in parts on the threads, each for its own first
// non-finite value; the first part that holds one gives the position. A part
// is long enough for its scan to outweigh waking the threads many times over
// (the scan follows every formula): shorter arrays stay on the calling thread.
constexpr std::int64_t values_per_part = std::int64_t{1} << 19;

template <class Real, class Bits, Bits exponent>
std::int64_t first_in(std::span<const Real> values) {
    const auto n = static_cast<std::int64_t>(values.size());
    const int parts = cell_block_count(n, values_per_part);
    if (parts <= 1) return first_in_part<Real, Bits, exponent>(values);
    std::vector<std::int64_t> found(static_cast<std::size_t>(parts), -1);
    for_cell_blocks(n, parts, [&](const cell_block& b) {
        const std::int64_t k = first_in_part<Real, Bits, exponent>(
            values.subspan(static_cast<std::size_t>(b.first - 1), static_cast<std::size_t>(b.last - b.first + 1)));
        if (k >= 0) found[static_cast<std::size_t>(b.block)] = b.first - 1 + k;
    });
    for (const std::int64_t k : found) {
        if (k >= 0) return k;
    }
    return -1;
}

std::string read_line(const non_finite_read& r) {
    return "\\\\n   " + r.component + " was read as " + r.value + " from header \"" + r.header + "\" of file \"" +
           r.file + "\".";
}

}  // namespace

std::int64_t first_non_finite(std::span<const float> values) {
    return first_in<float, std::uint32_t, 0x7F800000U>(values);
}

std::int64_t first_non_finite(std::span<const double> values) {
    return first_in<double, std::uint64_t, 0x7FF0000000000000ULL>(values);
}

std::string non_finite_text(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "+infinity" : "-infinity";
}

void note_non_finite_read(non_finite_read read) {
    auto& reads = non_finite_reads.reads;
    const auto same = std::find_if(reads.begin(), reads.end(), [&](const non_finite_read& r) {
        return r.csno == read.csno && r.position == read.position;
    });
    if (same != reads.end()) {
        *same = std::move(read);
    } else {
        reads.push_back(std::move(read));
    }
}

void forget_non_finite_read(std::int32_t csno, std::int64_t position) {
    std::erase_if(non_finite_reads.reads,
                  [&](const non_finite_read& r) { return r.csno == csno && r.position == position; });
}

bool read_as_non_finite(std::int32_t csno, std::int64_t position) {
    const auto& reads = non_finite_reads.reads;
    return std::any_of(reads.begin(), reads.end(),
                       [&](const non_finite_read& r) { return r.csno == csno && r.position == position; });
}

void raise_non_finite(double value, std::string_view what_line, std::span<const std::int32_t> coefficients) {
    // The reads behind it: those of the coefficients involved, or, when none
    // of them was read non-finite (the value came through another one), every
    // non-finite read of the run.
    const auto& reads = non_finite_reads.reads;
    std::vector<const non_finite_read*> listed;
    for (const non_finite_read& r : reads) {
        if (std::find(coefficients.begin(), coefficients.end(), r.csno) != coefficients.end()) listed.push_back(&r);
    }
    if (listed.empty()) {
        for (const non_finite_read& r : reads) listed.push_back(&r);
    }
    raise_non_finite_with_reads(value, what_line, listed);
}

void raise_non_finite_with_reads(double value, std::string_view what_line,
                                 std::span<const non_finite_read* const> listed) {
    std::feraiseexcept(std::isnan(value) ? FE_INVALID : FE_OVERFLOW);
    auto& notes = non_finite_reads.pending_notes;
    notes.emplace_back(what_line);
    for (std::size_t k = 0; k < listed.size() && k < reads_listed; ++k) notes.push_back(read_line(*listed[k]));
    if (listed.size() > reads_listed) {
        notes.push_back("\\\\n   (and " + std::to_string(listed.size() - reads_listed) +
                        " more values read as non-finite)");
    }
}

void say_non_finite_notes() {
    auto& notes = non_finite_reads.pending_notes;
    if (notes.empty()) return;
    // One group of lines: each note begins with a new line.
    std::string text;
    for (const std::string& line : notes) text += line;
    say(text);
    notes.clear();
}

}  // namespace base
