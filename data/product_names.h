// Element names of a product set: short names of at most 12 characters made
// of the two factors' names joined by "_", shortened by set initial and
// element number when they do not fit, and long names joined by "." in the
// element store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// What kyelpr reports when two shortened names of one factor clash.
struct product_clash {
    int probsetno = 0;          // 1 or 2: the factor whose shortened names clash
    std::string prbel1, prbel2;             // the two clashing shortened names, 12 characters
    std::int64_t prben1 = 0, prben2 = 0;    // their element numbers in that factor
    std::string origprobelt1, origprobelt2; // their full names, 12 characters
};

// Names the size1 x size2 elements of the product set starting at stelt3 from
// the elements of set 1 (from stelt1, name stnam1) and set 2 (from stelt2,
// name stnam2), set 1 varying fastest. eltun 0: names from and to the element
// store (memory::jwinc3 stel and longstel, which the caller has made large
// enough); otherwise records of the element-name file on eltun (short names
// only). doneok false, with clash filled, when shortened names clash; nothing
// is then written.
void kyelpr(int eltun, std::string_view stnam1, std::string_view stnam2, std::string_view stnam3,
            std::int64_t stelt1, std::int64_t stelt2, std::int64_t stelt3, std::int64_t size1, std::int64_t size2,
            bool& doneok, product_clash& clash, std::string& errmes);

}  // namespace data
