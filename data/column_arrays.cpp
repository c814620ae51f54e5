// One coefficient as a column-order text array: the how-much-data line, then
// one line per value, the first argument fastest, each value followed by a
// comment naming its elements.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/size_texts.h"
#include "data/components.h"
#include "data/subsets.h"
#include "data/text_headings.h"
#include "data/text_writes.h"
#include "data/text_writes_detail.h"
#include "memory/character_stores.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace column_arrays_detail {

using text_writes_detail::name_text;
using text_writes_detail::put;
using text_writes_detail::stop;

// text placed from column `column` (1-based) of line, which grows as needed.
void place(std::string& line, std::size_t column, std::string_view text) {
    // Padding with blanks up to the last column needed keeps the replace inside the line. With a
    // 15-character line, column 18 and "!", the line grows to 18 and columns 16 and 17 are blank.
    // Text already at those columns is overwritten, and anything beyond them stays.
    if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
    line.replace(column - 1, text.size(), text);
}

}  // namespace column_arrays_detail

using namespace column_arrays_detail;

// Works in three stages: settle a set and a loop size for each argument, write the size line, then
// count through the selected components and write one line for each. A positive thiswrarg entry is
// a set to run over. Any other entry is the negated number of one fixed element, whose set comes
// from thiswrseteltisin.
void kywctxa(std::int32_t csno, std::int32_t dimargarrays, const write_arguments& thiswrarg,
             const write_arguments& thiswrseteltisin, int outunit, std::int32_t numsstouse, std::string& errmes) {
    BRANTEL_CALLINFO("KYWCTXA");
    const auto& cs = model_tables::cs;
    const auto& st = model_tables::st;
    const std::int32_t nind = cs.csnind(csno);
    if (dimargarrays > 15) stop("KYWCTXA", "E-DimArgArrays too large", errmes);

    // Per argument: the set written and the loop size, and the coefficient's
    // own argument set.
    std::array<std::int32_t, 15> written_set{}, fixed_position{}, loop{}, own_set{};
    std::array<bool, 15> runs{};
    // Fixed and unused arguments keep size 1, so they leave the product of sizes unchanged.
    loop.fill(1);
    for (std::int32_t k = 0; k < nind && k < 15; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        own_set[ku] = cs.csstn(cs.csstnp(csno) + k);
        if (thiswrarg[ku] > 0) {
            runs[ku] = true;
            written_set[ku] = thiswrarg[ku];
            // An empty set gives size 0, which makes the total 0: the size line is still written
            // but no value lines follow.
            loop[ku] = std::max(st.ssz(thiswrarg[ku]), 0);
        } else {
            written_set[ku] = thiswrseteltisin[ku];
            // An entry of -3 fixes element 3 of the set.
            fixed_position[ku] = -thiswrarg[ku];
        }
    }

    // The how-much-data line.
    std::string hmd;
    for (std::int32_t k = 0; k < nind && k < 15; ++k) hmd += std::to_string(loop[static_cast<std::size_t>(k)]) + "  ";
    const char type = cs.cstp(csno);
    const std::string name = name_text(cs.csnam(csno));
    bool typed = true;
    if (type == 's') {
        hmd += "strings length " + std::to_string(cs.cschlen(csno)) + " col_order coefficient " + name + " ;";
    } else if (type == 'r') {
        hmd += "real col_order coefficient " + name + " ;";
    } else if (type == 'i') {
        hmd += "integer col_order coefficient " + name + " ;";
    } else {
        typed = false;
    }
    if (typed) put(outunit, "\\\\n " + hmd + "\\\\n");
    if (nind > 11) stop("KYWCTXA", "E-Not implemented for more than 11 arguments", errmes);

    const heading_set_tables sets = model_heading_set_tables();
    const base::EditDescriptor single = *base::parse_edit_descriptor("1PG15.8E2");
    const base::EditDescriptor dual = *base::parse_edit_descriptor("1PG20.11E2");
    const std::int32_t chlen = type == 's' ? std::max(cs.cschlen(csno), 0) : 0;
    // Holds at least one character, so the buffer is never empty even when the string length is 0.
    std::vector<char> chars(static_cast<std::size_t>(std::max(chlen, 1)), ' ');

    // Kept in 64 bits because a product of several 32-bit set sizes can exceed the 32-bit range.
    // Without arguments it stays 1, giving a single value line.
    std::int64_t total = 1;
    for (std::size_t k = 0; k < 15; ++k) total *= loop[k];
    argument_indices index{};
    index.fill(1);
    std::array<std::int32_t, 15> own_position{};
    for (std::int64_t c = 0; c < total; ++c) {
        // Splits the counter into one position per running argument, the first changing fastest.
        // With sizes 2 and 3, c = 3 gives 3 % 2 + 1 = 2, then rest = 1 gives 1 % 3 + 1 = 2. Fixed
        // arguments take nothing from rest.
        std::int64_t rest = c;
        for (std::int32_t k = 0; k < nind; ++k) {
            const auto ku = static_cast<std::size_t>(k);
            const std::int64_t here = runs[ku] ? rest % loop[ku] + 1 : fixed_position[ku];
            if (runs[ku]) rest /= loop[ku];
            std::int64_t big = 0;
            // The position counts within the written set, while the value lookup and the element
            // names below need the position within the coefficient's own argument set.
            kyss2bs(here, written_set[ku], own_set[ku], numsstouse, big, errmes);
            index[ku] = static_cast<std::int32_t>(big);
            own_position[ku] = static_cast<std::int32_t>(big);
        }
        std::string elements(256, ' ');
        int lelements = 0;
        base::zvses3(nind, ",", own_set, own_position, 15, sets.stnm, sets.stelst, sets.elad, sets.stel, elements,
                     lelements, errmes);
        elements.resize(static_cast<std::size_t>(std::max(lelements, 0)));

        std::string line;
        if (type == 's') {
            std::int64_t end = 0;
            std::fill(chars.begin(), chars.end(), ' ');
            memory::get1vchcs(csno, index, chlen, 1, chars, end, errmes);
            const auto l = static_cast<std::size_t>(chlen);
            // Blank, quote, l characters, quote, blank and "!" fill l + 5 columns, so the elements
            // at l + 8 follow two blanks. For l = 12 the "!" is in column 17 and the elements
            // start in column 20.
            line = " \"" + std::string(chars.data(), l) + "\" !";
            place(line, l + 8, elements);
        } else {
            bool isreal = false, isdouble = false;
            float r = 0.0F;
            double d = 0.0;
            std::int32_t iv = 0;
            kyget1vri(csno, "cs", index, isreal, isdouble, r, d, iv, errmes);
            // The comment columns follow the number widths: 15 for single and 20 for double
            // precision, each leaving two blanks before "!". An integer takes at most 11
            // characters, so column 13 is always free.
            if (isreal) {
                base::append_real(line, r, single);
                place(line, 18, "!");
                place(line, 23, elements);
            } else if (isdouble) {
                base::append_real(line, d, dual);
                place(line, 23, "!");
                place(line, 28, elements);
            } else {
                line = std::to_string(iv);
                place(line, 13, "!");
                place(line, 18, elements);
            }
        }
        // Trimming drops the padding that place adds when there is no element text.
        put(outunit, std::string(base::trim_right(line)));
    }
}

}  // namespace data
