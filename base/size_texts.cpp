// Size, component and position texts (see size_texts.h).
#include "base/size_texts.h"

#include <algorithm>
#include <optional>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace base {

namespace {

// Largest number of scalar sizes, starts or arguments the 7-argument forms take.
constexpr int scalar_dims = 7;
// Number of sizes in the 8-byte size list of zvcxsz2i8.
constexpr int i8_dims = 15;
// Longest decimal text of an 8-byte integer.
constexpr std::size_t digits_room = 20;

void fail(std::string_view caller, std::string_view message, std::string& errmes) {
    set_errmes(errmes, message);
    error_stop(caller, message, prog_err_id);
}

// Decimal digits of a non-negative value, as the integer-to-text routine
// writes them (which stops the run on a negative value); nothing when it
// stopped and the stop was passed over.
std::optional<std::string> digits_of(std::int64_t value, std::string& errmes) {
    std::string scratch(digits_room, ' ');
    int count = -1;
    zvpi8tc(value, false, scratch, count, errmes);
    if (count < 0 || count > static_cast<int>(scratch.size())) return std::nullopt;
    return scratch.substr(0, static_cast<std::size_t>(count));
}

// The item of a free position: "%" and its number among the free ones.
std::string free_position(std::int64_t number) {
    std::string item(1, '%');
    item.append(std::to_string(number));
    return item;
}

// Fills a caller's fixed field from the left; the field starts blank.
class field_writer {
public:
    explicit field_writer(std::string& field) : field_(field) { field_.assign(field_.size(), ' '); }

    // False (nothing written) when the text does not fit.
    bool put(std::string_view text) {
        if (used_ + text.size() > field_.size()) return false;
        std::copy(text.begin(), text.end(), field_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += text.size();
        return true;
    }
    int used() const { return static_cast<int>(used_); }

private:
    std::string& field_;
    std::size_t used_ = 0;
};

// Entry i (1-based) of a span, if there is one.
template <class T>
std::optional<T> entry(std::span<const T> values, std::int64_t i) {
    if (i < 1 || i > static_cast<std::int64_t>(values.size())) return std::nullopt;
    return values[static_cast<std::size_t>(i - 1)];
}

// ---------------------------------------------------------------------------
// Size texts
// ---------------------------------------------------------------------------

// The size text of the first `count` entries of sizes, with acdim already
// checked not to exceed count.
template <class T>
void size_text(std::string_view caller, int& acdim, std::span<const T> sizes, int count, std::string& chars,
               int& lchar, std::string& errmes) {
    if (acdim < 0) {
        // The last size that is not 1 fixes the number of dimensions shown.
        acdim = 0;
        for (int k = count; k >= 1; --k) {
            if (sizes[static_cast<std::size_t>(k - 1)] != 1) {
                acdim = k;
                break;
            }
        }
    }
    field_writer out(chars);
    lchar = 0;
    if (acdim == 0) {
        acdim = 1;
        if (!out.put("1")) {
            fail(caller, "E-CHAR is not long enough (case 2)", errmes);
            return;
        }
        lchar = out.used();
        return;
    }
    for (int k = 1; k <= acdim; ++k) {
        if (k > 1 && !out.put("x")) {
            fail(caller, "E-CHAR is not long enough (case 1)", errmes);
            return;
        }
        const auto digits = digits_of(static_cast<std::int64_t>(sizes[static_cast<std::size_t>(k - 1)]), errmes);
        if (!digits) return;
        if (!out.put(*digits)) {
            fail(caller, "E-CHAR is not long enough (case 2)", errmes);
            return;
        }
    }
    lchar = out.used();
}

// zvcxsz3 for either width of sizes.
template <class T>
void size_text_of_list(int& acdim, int dimsizearray, std::span<const T> sizearray, std::string& chars, int& lchar,
                       std::string& errmes) {
    if (dimsizearray < 0 || dimsizearray > static_cast<int>(sizearray.size())) {
        fail("ZVCXSZ3", "E-DIMSIZEARRAY is out of range", errmes);
        return;
    }
    if (acdim > dimsizearray) {
        fail("ZVCXSZ3", "E-ACDIM is out of range", errmes);
        return;
    }
    size_text("ZVCXSZ3", acdim, sizearray, dimsizearray, chars, lchar, errmes);
}

// ---------------------------------------------------------------------------
// Component texts
// ---------------------------------------------------------------------------

// The component text of arguments 1..actdim, with set numbers stn(i) and
// element numbers eln(i).
template <class Eln, class Elad>
void component_text(std::string_view caller, int actdim, std::string_view sep, std::span<const std::int32_t> stn,
                    std::span<const Eln> eln, std::span<const std::string> stnm, std::string_view stelst,
                    std::span<const Elad> elad, std::span<const std::string> stel, std::string& sech, int& lsech,
                    std::string& errmes) {
    field_writer out(sech);
    lsech = 0;
    auto put = [&](std::string_view text) {
        if (out.put(text)) return true;
        fail(caller, "E-SECH too small", errmes);
        return false;
    };
    const std::string separator(1, sep.empty() ? ' ' : sep.front());
    if (!put("(")) return;
    std::int64_t free_count = 0;
    for (int i = 1; i <= actdim; ++i) {
        const std::int32_t s = stn[static_cast<std::size_t>(i - 1)];
        const std::int64_t e = eln[static_cast<std::size_t>(i - 1)];
        std::string item;
        if (e < 0) {
            item = free_position(++free_count);
        } else {
            const auto name = entry(stnm, s);
            if (!name || s > static_cast<std::int64_t>(stelst.size())) {
                fail(caller, "E-Set number out of range", errmes);
                return;
            }
            if (e == 0) {
                const std::string_view trimmed = trim_right(*name);
                item = trimmed.empty() ? std::string(" ") : std::string(trimmed);
            } else if (stelst[static_cast<std::size_t>(s - 1)] == 'k') {
                const auto first = entry(elad, s);
                const auto element = first ? entry(stel, static_cast<std::int64_t>(*first) + e - 1) : std::nullopt;
                if (!element) {
                    fail(caller, "E-Element number out of range", errmes);
                    return;
                }
                item.assign(1, '"');
                item.append(trim_right(*element));
                item.push_back('"');
            } else {
                const auto digits = digits_of(e, errmes);
                if (!digits) return;
                item = *digits;
            }
        }
        if (!put(item)) return;
        if (!put(i < actdim ? std::string_view(separator) : std::string_view(")"))) return;
    }
    lsech = out.used();
}

// zvses3 and zvses3i8: arrays of set and element numbers.
template <class Eln, class Elad>
void component_text_of_arrays(std::string_view caller, int actdim, std::string_view sep,
                              std::span<const std::int32_t> stnarray, std::span<const Eln> elnarray,
                              int dimstnelnarrays, std::span<const std::string> stnm, std::string_view stelst,
                              std::span<const Elad> elad, std::span<const std::string> stel, std::string& sech,
                              int& lsech, std::string& errmes) {
    if (dimstnelnarrays < 0 || dimstnelnarrays > static_cast<int>(std::min(stnarray.size(), elnarray.size()))) {
        fail(caller, "E-DIMSTNELNARRAYS is out of range", errmes);
        return;
    }
    if (actdim < 0 || actdim > dimstnelnarrays) {
        fail(caller, "E-ACTDIM is out of range", errmes);
        return;
    }
    if (actdim == 0) {
        // No arguments: one blank.
        field_writer out(sech);
        lsech = 0;
        if (!out.put(" ")) {
            fail(caller, "E-SECH too small", errmes);
            return;
        }
        lsech = 1;
        return;
    }
    component_text(caller, actdim, sep, stnarray, elnarray, stnm, stelst, elad, stel, sech, lsech, errmes);
}

// ---------------------------------------------------------------------------
// Position texts
// ---------------------------------------------------------------------------

// The position text of dimensions 1..acdim with starts starts(k) and sizes
// sizes(k); negative_size is the caller's message for a negative size.
template <class T>
void position_text(std::string_view caller, int acdim, std::span<const T> starts, std::span<const T> sizes,
                   std::string_view negative_size, std::string& chars, int& lchar, std::string& errmes) {
    if (acdim < 1) {
        fail(caller, "E-Expected ACDIM at least 1", errmes);
        return;
    }
    field_writer out(chars);
    lchar = 0;
    auto put = [&](std::string_view text) {
        if (out.put(text)) return true;
        fail(caller, "E-CHAR not long enough", errmes);
        return false;
    };
    if (!put("(")) return;
    std::int64_t free_count = 0;
    for (int k = 1; k <= acdim; ++k) {
        const std::int64_t p = starts[static_cast<std::size_t>(k - 1)];
        const std::int64_t n = sizes[static_cast<std::size_t>(k - 1)];
        if (n < 0) {
            fail(caller, negative_size, errmes);
            return;
        }
        std::string item;
        if (p < 0) {
            item = free_position(++free_count);
        } else if (n == 0) {
            item = "0";
        } else {
            const auto first = digits_of(p, errmes);
            if (!first) return;
            item = *first;
            if (n > 1) {
                // p + n - 1 in 8 bytes: both are 8-byte values no larger than the type allows.
                const auto last = digits_of(p > INT64_MAX - (n - 1) ? INT64_MAX : p + (n - 1), errmes);
                if (!last) return;
                item.push_back('-');
                item.append(*last);
            }
        }
        if (!put(item)) return;
        if (!put(k < acdim ? std::string_view(", ") : std::string_view(")"))) return;
    }
    lchar = out.used();
}

// zvcpsz2 and zvcpsz3: arrays of starts and sizes.
template <class T>
void position_text_of_arrays(std::string_view caller, int acdim, std::span<const T> startposarray,
                             std::span<const T> sizearray, int dimarrays, std::string& chars, int& lchar,
                             std::string& errmes) {
    if (dimarrays < 0 || dimarrays > static_cast<int>(std::min(startposarray.size(), sizearray.size()))) {
        fail(caller, "E-DIMARRAYS is out of range", errmes);
        return;
    }
    if (acdim > dimarrays) {
        fail(caller, "E-ACDIM is out of range", errmes);
        return;
    }
    position_text(caller, acdim, startposarray, sizearray, "E-Unexpected SizeArray value", chars, lchar, errmes);
}

}  // namespace

// ---------------------------------------------------------------------------
// Size texts
// ---------------------------------------------------------------------------

void zvcxsz2(int& acdim, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
             std::int32_t d6, std::int32_t d7, std::string& chars, int& lchar, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCXSZ2");
    if (acdim > scalar_dims) {
        fail("ZVCXSZ2", "E-Cannot handle ACDIM>7. Use ZVCXSZ3 instead?", errmes);
        return;
    }
    const std::int32_t sizes[scalar_dims] = {d1, d2, d3, d4, d5, d6, d7};
    size_text("ZVCXSZ2", acdim, std::span<const std::int32_t>(sizes), scalar_dims, chars, lchar, errmes);
}

void zvcxsz(int acdim, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
            std::int32_t d6, std::int32_t d7, std::string& chars, int& lchar, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCXSZ");
    if (acdim > scalar_dims) {
        fail("ZVCXSZ", "E-Cannot handle ACDIM>7. Use ZVCXSZ3 instead?", errmes);
        return;
    }
    if (acdim < 0) {
        fail("ZVCXSZ", "E-ACDIM is out of range", errmes);
        return;
    }
    // Sizes past acdim count as 1.
    std::int32_t d[scalar_dims] = {d1, d2, d3, d4, d5, d6, d7};
    std::fill(d + acdim, d + scalar_dims, 1);
    int localacdim = acdim;
    zvcxsz2(localacdim, d[0], d[1], d[2], d[3], d[4], d[5], d[6], chars, lchar, errmes);
    const int expected = acdim == 0 ? 1 : acdim;
    if (localacdim != expected) {
        zv_to_out_n("t", 0, "ACDIM=", std::to_string(acdim), " but LocalAcdim=", std::to_string(localacdim),
                    ". Expect these equal.");
        fail("ZVCXSZ", "E-LocalAcdim problem", errmes);
    }
}

void zvcxsz2i8(int& acdim, std::span<const std::int64_t> dimarray, std::string& chars, int& lchar,
               std::string& errmes) {
    BRANTEL_CALLINFO("ZVCXSZ2I8");
    if (static_cast<int>(dimarray.size()) < i8_dims) {
        fail("ZVCXSZ2I8", "E-DIMARRAY is too short", errmes);
        return;
    }
    if (acdim > i8_dims) {
        fail("ZVCXSZ2I8", "E-ACDIM is out of range", errmes);
        return;
    }
    size_text("ZVCXSZ2I8", acdim, dimarray, i8_dims, chars, lchar, errmes);
}

void zvcxsz3(int& acdim, int dimsizearray, std::span<const std::int32_t> sizearray, std::string& chars, int& lchar,
             std::string& errmes) {
    BRANTEL_CALLINFO("ZVCXSZ3");
    size_text_of_list(acdim, dimsizearray, sizearray, chars, lchar, errmes);
}

void zvcxsz3(int& acdim, int dimsizearray, std::span<const std::int64_t> sizearray, std::string& chars, int& lchar,
             std::string& errmes) {
    BRANTEL_CALLINFO("ZVCXSZ3");
    size_text_of_list(acdim, dimsizearray, sizearray, chars, lchar, errmes);
}

// ---------------------------------------------------------------------------
// Component texts
// ---------------------------------------------------------------------------

void zvses3(int actdim, std::string_view sep, std::span<const std::int32_t> stnarray,
            std::span<const std::int32_t> elnarray, int dimstnelnarrays, std::span<const std::string> stnm,
            std::string_view stelst, std::span<const std::int32_t> elad, std::span<const std::string> stel,
            std::string& sech, int& lsech, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSES3");
    component_text_of_arrays("ZVSES3", actdim, sep, stnarray, elnarray, dimstnelnarrays, stnm, stelst, elad, stel,
                             sech, lsech, errmes);
}

void zvses3i8(int actdim, std::string_view sep, std::span<const std::int32_t> stnarray,
              std::span<const std::int64_t> elnarray, int dimstnelnarrays, std::span<const std::string> stnm,
              std::string_view stelst, std::span<const std::int64_t> elad, std::span<const std::string> stel,
              std::string& sech, int& lsech, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSES3I8");
    component_text_of_arrays("ZVSES3I8", actdim, sep, stnarray, elnarray, dimstnelnarrays, stnm, stelst, elad,
                             stel, sech, lsech, errmes);
}

void zvses2(int actdim, std::string_view sep, std::int32_t stn1, std::int32_t stn2, std::int32_t stn3,
            std::int32_t stn4, std::int32_t stn5, std::int32_t stn6, std::int32_t stn7, std::int32_t eln1,
            std::int32_t eln2, std::int32_t eln3, std::int32_t eln4, std::int32_t eln5, std::int32_t eln6,
            std::int32_t eln7, std::span<const std::string> stnm, std::string_view stelst,
            std::span<const std::int32_t> elad, std::span<const std::string> stel, std::string& sech, int& lsech,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVSES2");
    if (actdim > scalar_dims) {
        fail("ZVSES2", "E-Cannot handle ACTDIM>7. Use ZVSES3 instead?", errmes);
        return;
    }
    if (actdim < 0) {
        fail("ZVSES2", "E-ACTDIM is out of range", errmes);
        return;
    }
    const std::int32_t stn[scalar_dims] = {stn1, stn2, stn3, stn4, stn5, stn6, stn7};
    const std::int32_t eln[scalar_dims] = {eln1, eln2, eln3, eln4, eln5, eln6, eln7};
    component_text("ZVSES2", actdim, sep, std::span<const std::int32_t>(stn), std::span<const std::int32_t>(eln),
                   stnm, stelst, elad, stel, sech, lsech, errmes);
}

// ---------------------------------------------------------------------------
// Position texts
// ---------------------------------------------------------------------------

void zvcpsz2(int acdim, std::span<const std::int32_t> startposarray, std::span<const std::int32_t> sizearray,
             int dimarrays, std::string& chars, int& lchar, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCPSZ2");
    position_text_of_arrays("ZVCPSZ2", acdim, startposarray, sizearray, dimarrays, chars, lchar, errmes);
}

void zvcpsz3(int acdim, std::span<const std::int64_t> startposarray, std::span<const std::int64_t> sizearray,
             int dimarrays, std::string& chars, int& lchar, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCPSZ3");
    position_text_of_arrays("ZVCPSZ3", acdim, startposarray, sizearray, dimarrays, chars, lchar, errmes);
}

void zvcpsz(int acdim, std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4, std::int32_t s5,
            std::int32_t s6, std::int32_t s7, std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4,
            std::int32_t n5, std::int32_t n6, std::int32_t n7, std::string& chars, int& lchar,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVCPSZ");
    if (acdim > scalar_dims) {
        fail("ZVCPSZ", "E-Cannot handle ACDIM>7. Use ZVCPSZ2 instead?", errmes);
        return;
    }
    const std::int32_t starts[scalar_dims] = {s1, s2, s3, s4, s5, s6, s7};
    const std::int32_t sizes[scalar_dims] = {n1, n2, n3, n4, n5, n6, n7};
    position_text("ZVCPSZ", acdim, std::span<const std::int32_t>(starts), std::span<const std::int32_t>(sizes),
                  "E-Unexpected N value", chars, lchar, errmes);
}

}  // namespace base
