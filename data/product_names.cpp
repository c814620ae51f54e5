// Element names of a product set (kyelpr). A product name is the name of an
// element of set 1, "_" and the name of an element of set 2, at most 12
// characters in all. When the two longest names do not fit together, the
// names of one or both sets are shortened to a code (the set's initial and the
// element's number) followed by the start of the element's name, and the
// shortened names of each set must stay distinct over the characters used.
#include "data/product_names.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/name_rules.h"
#include "files/record_access.h"
#include "memory/work_arrays.h"

namespace data {

namespace {

constexpr std::size_t lenname = 12;      // short element names
constexpr std::size_t lenlongname = 40;  // long element names
constexpr std::size_t lenrecord = lenname + lenlongname;  // a record of the element-name file
constexpr std::int64_t largest_int4 = 2147483647;

// Thrown after a stop that returned (a context that passes errors over):
// kyelpr then returns with doneok false.
struct naming_abandoned {};

[[noreturn]] void fail(std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop("KYELPR", message, base::prog_err_id);
    throw naming_abandoned{};
}

// An 8-byte value that must fit 4 bytes (zvi8toi4 stops when it does not).
std::int32_t to_int4(std::int64_t value, std::string& errmes) {
    std::int32_t value4 = 0;
    base::zvi8toi4(value, value4, errmes);
    if (value4 != value) throw naming_abandoned{};
    return value4;
}

// Length without trailing blanks, at least 1.
std::size_t used_length(std::string_view name) { return std::max<std::size_t>(base::len_trim(name), 1); }

// The longest used length of the names, 0 for none.
std::size_t longest(std::span<const std::string> names) {
    std::size_t mx = 0;
    for (const std::string& name : names) mx = std::max(mx, used_length(name));
    return mx;
}

// The shortened name of element n (from 1) of a set whose name begins with
// initial: the code (initial and the digits of n) followed by the rest of the
// name when the name already begins with the code, else by the whole name;
// 12 characters.
std::string shortened(char initial, std::int64_t n, std::string_view name) {
    std::string code(1, base::to_upper_ascii(initial));
    code += std::to_string(n);
    // The code has at most 11 characters (an initial and 10 digits).
    const std::string padded = base::pad_to(name, lenname);
    if (base::equal_ignore_case(std::string_view(padded).substr(0, code.size()), code)) {
        return base::pad_to(code + padded.substr(code.size()), lenname);
    }
    return base::pad_to(code + padded, lenname);
}

// The first n characters of name used in a product name: its used length,
// at most mxch.
std::string_view part_of(std::string_view name, std::size_t mxch) {
    return name.substr(0, std::min(used_length(name), mxch));
}

}  // namespace

void kyelpr(int eltun, std::string_view stnam1, std::string_view stnam2, std::string_view /*stnam3*/,
            std::int64_t stelt1, std::int64_t stelt2, std::int64_t stelt3, std::int64_t size1, std::int64_t size2,
            bool& doneok, product_clash& clash, std::string& errmes) {
    BRANTEL_CALLINFO("KYELPR");
    doneok = false;
    clash = product_clash{};
    clash.prbel1.assign(lenname, ' ');
    clash.prbel2.assign(lenname, ' ');
    clash.origprobelt1.assign(lenname, ' ');
    clash.origprobelt2.assign(lenname, ' ');

    try {
        // Check the sizes and positions.
        if (size1 < 0 || size2 < 0) {
            base::zv_to_out_n("t", 0, "Size1=", std::to_string(size1), ", Size2=", std::to_string(size2));
            fail("E-Negative size of a set of the product", errmes);
        }
        const std::int32_t n1 = to_int4(size1, errmes);
        const std::int32_t n2 = to_int4(size2, errmes);
        // An empty factor gives an empty product: there is nothing to name,
        // and nothing whose shortened names could clash.
        if (n1 == 0 || n2 == 0) {
            doneok = true;
            return;
        }
        const std::int64_t productsize = size1 * size2;
        const auto last_fits = [&](std::int64_t first, std::int64_t count, std::int64_t limit) {
            return first >= 1 && first + count - 1 <= limit;
        };
        const bool infile = eltun != 0;
        const std::int64_t limit =
            infile ? largest_int4
                   : std::min<std::int64_t>(memory::jwinc3.stel.size(), memory::jwinc3.longstel.size());
        if (!last_fits(stelt1, size1, limit) || !last_fits(stelt2, size2, limit) ||
            !last_fits(stelt3, productsize, limit)) {
            base::zv_to_out_n("t", 0, "Stelt1=", std::to_string(stelt1), ", Stelt2=", std::to_string(stelt2),
                              ", Stelt3=", std::to_string(stelt3), ", Size1=", std::to_string(size1), ", Size2=",
                              std::to_string(size2), ", Limit=", std::to_string(limit));
            fail("E-Product set elements outside the element store", errmes);
        }

        // The names of set 1 and then of set 2.
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(size1 + size2));
        std::string record(lenrecord, ' ');
        const auto read_names = [&](std::int64_t first, std::int32_t count) {
            for (std::int32_t k = 0; k < count; ++k) {
                base::stop_if_interrupted();
                if (infile) {
                    record.assign(lenrecord, ' ');
                    files::fhgtrc(eltun, to_int4(first + k, errmes), record, errmes);
                    names.push_back(record.substr(0, lenname));
                } else {
                    names.push_back(base::pad_to(memory::jwinc3.stel(static_cast<int>(first + k)), lenname));
                }
            }
        };
        read_names(stelt1, n1);
        read_names(stelt2, n2);
        const std::span<const std::string> names1(names.data(), static_cast<std::size_t>(n1));
        const std::span<const std::string> names2(names.data() + n1, static_cast<std::size_t>(n2));

        // Decide the widths.
        const std::size_t mxlen1 = longest(names1);
        const std::size_t mxlen2 = longest(names2);
        std::size_t mxch1 = mxlen1;
        std::size_t mxch2 = mxlen2;
        bool trunc1 = false;
        bool trunc2 = false;
        if (mxlen1 + mxlen2 <= 11) {
        } else if (mxlen1 <= 5) {
            trunc2 = true;
            mxch2 = 11 - mxlen1;
        } else if (mxlen2 <= 5) {
            trunc1 = true;
            mxch1 = 11 - mxlen2;
        } else {
            trunc1 = true;
            trunc2 = true;
            mxch1 = 6;
            mxch2 = 5;
        }

        // Shorten, and check that the shortened names of each set stay distinct.
        const auto shorten_all = [](std::string_view stnam, std::span<const std::string> set) {
            const char initial = stnam.empty() ? ' ' : stnam.front();
            std::vector<std::string> result;
            result.reserve(set.size());
            for (std::size_t i = 0; i < set.size(); ++i) {
                result.push_back(shortened(initial, static_cast<std::int64_t>(i) + 1, set[i]));
            }
            return result;
        };
        std::vector<std::string> truncelt1;
        std::vector<std::string> truncelt2;
        if (trunc1) truncelt1 = shorten_all(stnam1, names1);
        if (trunc2) truncelt2 = shorten_all(stnam2, names2);
        const auto clashes = [&](int setno, const std::vector<std::string>& trunc, std::span<const std::string> full,
                                 std::size_t mxch) {
            bool isdup = false;
            int duppos1 = 0;
            int duppos2 = 0;
            zvcda("first", static_cast<int>(trunc.size()), trunc, static_cast<int>(mxch), true, isdup, duppos1,
                  duppos2, errmes);
            if (!isdup) return false;
            const auto at = [](std::span<const std::string> list, int pos) -> const std::string& {
                return list[static_cast<std::size_t>(pos - 1)];
            };
            clash.probsetno = setno;
            base::assign_fixed(clash.prbel1, std::string_view(at(trunc, duppos1)).substr(0, mxch));
            base::assign_fixed(clash.prbel2, std::string_view(at(trunc, duppos2)).substr(0, mxch));
            base::assign_fixed(clash.origprobelt1, at(full, duppos1));
            base::assign_fixed(clash.origprobelt2, at(full, duppos2));
            clash.prben1 = duppos1;
            clash.prben2 = duppos2;
            return true;
        };
        if (trunc1 && clashes(1, truncelt1, names1, mxch1)) return;
        if (trunc2 && clashes(2, truncelt2, names2, mxch2)) return;

        // The product names, the index of set 1 varying fastest.
        const auto name1 = [&](std::int32_t i) -> const std::string& {
            return trunc1 ? truncelt1[static_cast<std::size_t>(i)] : names1[static_cast<std::size_t>(i)];
        };
        const auto name2 = [&](std::int32_t j) -> const std::string& {
            return trunc2 ? truncelt2[static_cast<std::size_t>(j)] : names2[static_cast<std::size_t>(j)];
        };
        for (std::int32_t j = 0; j < n2; ++j) {
            for (std::int32_t i = 0; i < n1; ++i) {
                base::stop_if_interrupted();
                const std::int64_t k = std::int64_t{j} * size1 + i + 1;
                std::string shortname(part_of(name1(i), mxch1));
                shortname += '_';
                shortname += part_of(name2(j), mxch2);
                const std::int64_t position = stelt3 + k - 1;
                if (infile) {
                    // Only the short name: the long-name part of the record is
                    // left blank.
                    files::fhptrc(eltun, to_int4(position, errmes), base::pad_to(shortname, lenrecord), errmes);
                } else {
                    std::string longname(base::trim_right(names1[static_cast<std::size_t>(i)]));
                    longname += '.';
                    longname += base::trim_right(names2[static_cast<std::size_t>(j)]);
                    const int p = static_cast<int>(position);
                    memory::jwinc3.stel(p) = base::pad_to(shortname, lenname);
                    memory::jwinc3.longstel(p) = base::pad_to(longname, lenlongname);
                }
            }
        }
        doneok = true;
    } catch (const naming_abandoned&) {
        doneok = false;
    }
}

}  // namespace data
