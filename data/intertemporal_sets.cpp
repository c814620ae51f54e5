// The piece of kyst for intertemporal sets: the size from the first and last
// numbers (constants, plus the values of integer coefficients), the element
// names made of the stem and the numbers ("t[0]", "t[1]" ... or, for a large
// set, "t0", "t1" ...), and the plain names a non-intertemporal set gets when
// it is defined equal to an intertemporal one.
//
// The numbers are added in 8 bytes: a first number or a size beyond the
// 4-byte range stops the run. Names are cut to 12 characters; names that
// become equal when cut stop the run too, since a set must not hold two
// equal elements.
#include <algorithm>
#include <limits>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/name_rules.h"
#include "data/set_elements_detail.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"

namespace data::detail {

namespace {

using model_tables::st;

// The first (or last) number: the constant plus the coefficient's value when
// there is a coefficient.
std::int64_t end_number(std::int32_t constant, std::int32_t csno, std::string& errmes) {
    std::int64_t n = constant;
    if (csno > 0) n += integer_coefficient_value(csno, errmes);
    return n;
}

std::int64_t first_number(std::int32_t s, std::string& errmes) {
    const std::int64_t st_ = end_number(st.stisin(s), st.stiscn(s), errmes);
    if (st_ < std::numeric_limits<std::int32_t>::min() || st_ > std::numeric_limits<std::int32_t>::max()) {
        say("\\\\n Error in specifying intertemporal set '" + trimmed(st.stnam(s)) + "'.");
        say(" Its first number " + std::to_string(st_) + " is outside the numbers allowed (" +
            std::to_string(std::numeric_limits<std::int32_t>::min()) + " to " +
            std::to_string(std::numeric_limits<std::int32_t>::max()) + ").");
        kyst_stop("E-Intertemporal first number out of range", base::user_err_id, errmes);
    }
    return st_;
}

std::int64_t power_of_ten(int k) {
    std::int64_t p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
}

// Removes the first occurrence of c, the later characters moving one place
// to the left and a blank filling the last place.
void remove_first(std::string& name, char c) {
    const std::size_t at = name.find(c);
    if (at == std::string::npos) return;
    name.erase(at, 1);
    name.push_back(' ');
}

}  // namespace

void intertemporal_size(std::int32_t s, std::int32_t b0, std::string& errmes) {
    const std::int64_t st_ = first_number(s, errmes);
    const std::int64_t en = end_number(st.stiein(s), st.stiecn(s), errmes);
    const std::int64_t n = std::max<std::int64_t>(en - st_ + 1, 0);
    st.ssz(s) = checked_set_size(s, n, "first and last number", errmes);
    if (st.stszst(s) == 'f' && st.ssz(s) != b0)
        kyst_stop("E-Size and Max size expected equal", base::prog_err_id, errmes);
}

void intertemporal_names(std::int32_t s, std::int32_t b0, std::string& errmes) {
    auto& j3 = memory::jwinc3;
    const std::int32_t big_n = st.ssz(s);
    const std::string stem_field = base::pad_to(st.stistm(s), 6);
    const std::size_t n = std::max<std::size_t>(base::trim_right(stem_field).size(), 1);
    const std::string stem = stem_field.substr(0, n);

    // The form of the names.
    bool usebr = false;
    if (big_n < power_of_ten(10 - static_cast<int>(n))) usebr = true;
    else if (big_n >= power_of_ten(12 - static_cast<int>(n)))
        kyst_stop("E-ISTEM too long", base::prog_err_id, errmes);

    const std::int64_t elpos = st.stadd(s);
    grow_elements(elpos + big_n - 1, errmes);
    const std::int32_t count = memory::jwinc1.runtsz ? big_n : std::min(big_n, b0);
    const std::int64_t st_ = first_number(s, errmes);
    bool cut = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string number = std::to_string(st_ + i);
        const std::string name = usebr ? stem + "[" + number + "]" : stem + number;
        if (name.size() > static_cast<std::size_t>(memory::llstel)) cut = true;
        const std::int64_t p = elpos + i;
        if (p > j3.mmel) kyst_stop("mmel < elpos+i", base::prog_err_id, errmes);
        j3.stel(static_cast<int>(p)) = base::pad_to(name, memory::llstel);
        j3.longstel(static_cast<int>(p)) = base::pad_to(j3.stel(static_cast<int>(p)), memory::lllongstel);
    }
    st.stist(s) = static_cast<std::int32_t>(st_);

    // Names cut to 12 characters must stay distinct.
    if (cut && count > 1) {
        const std::vector<std::string> names(j3.stel.values().begin() + (elpos - 1),
                                             j3.stel.values().begin() + (elpos - 1 + count));
        bool isdup = false;
        int k1 = 0, k2 = 0;
        zvcda("first", count, names, memory::llstel, true, isdup, k1, k2, errmes);
        if (isdup) {
            say("\\\\n Element names of intertemporal set '" + trimmed(st.stnam(s)) +
                "' are cut to 12 characters,\\\\n  and elements " + std::to_string(k1) + " and " + std::to_string(k2) +
                " both become '" + trimmed(names[static_cast<std::size_t>(k1 - 1)]) + "'.");
            kyst_stop("E-Intertemporal element names not distinct", base::user_err_id, errmes);
        }
    }
}

void names_from_intertemporal(std::int32_t s, std::int32_t a, std::string& errmes) {
    auto& j3 = memory::jwinc3;
    for (std::int32_t k = 1; k <= st.ssz(s); ++k) {
        const std::int64_t from = static_cast<std::int64_t>(st.stadd(a)) + k - 1;
        const std::int64_t to = static_cast<std::int64_t>(st.stadd(s)) + k - 1;
        if (to > j3.mmel || from > j3.mmel) kyst_stop("mmel < stnew+k1-1", base::prog_err_id, errmes);
        std::string name = base::pad_to(j3.stel(static_cast<int>(from)), memory::llstel);
        remove_first(name, '[');
        remove_first(name, ']');
        j3.stel(static_cast<int>(to)) = name;
        j3.longstel(static_cast<int>(to)) = j3.longstel(static_cast<int>(from));
    }
}

}  // namespace data::detail
