// The elements of sets written like data: one set in the form of its file
// (a character header, a text list of strings, a GAMS set), or every set
// with known elements to one Header Array file, each under its own header.
#include <cstdint>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/words.h"
#include "data/text_headings.h"
#include "data/text_writes.h"
#include "data/text_writes_detail.h"
#include "headers/classic_access.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"

namespace data {

namespace set_writes_detail {

using text_writes_detail::name_text;
using text_writes_detail::put;
using text_writes_detail::stop;

// Entry k of v, counted from 1. With three entries, k = 3 gives v[2], while k = 0 or 4 gives the
// static empty string, which exists so that a reference can still be returned.
const std::string& entry(std::span<const std::string> v, std::int64_t k) {
    static const std::string none;
    return k >= 1 && k <= static_cast<std::int64_t>(v.size()) ? v[static_cast<std::size_t>(k - 1)] : none;
}

// Gives a blank outside the table, so a set number out of range never matches a state letter such
// as 'k'.
char letter(std::string_view v, std::int64_t k) {
    return k >= 1 && k <= static_cast<std::int64_t>(v.size()) ? v[static_cast<std::size_t>(k - 1)] : ' ';
}

// Gives 0 outside the table; a set size read that way makes the element loops run zero times.
std::int32_t number(std::span<const std::int32_t> v, std::int64_t k) {
    return k >= 1 && k <= static_cast<std::int64_t>(v.size()) ? v[static_cast<std::size_t>(k - 1)] : 0;
}

// The set's elements must be known.
void require_known(std::string_view routine, std::int32_t setno, const text_data::set_tables& sets,
                   std::string& errmes) {
    const char state = letter(sets.stelst, setno);
    if (state != 'k') stop(routine, "E-Unexpected STELST " + std::string(1, state), errmes);
}

// The element names of set setno, each cut or padded to 12 characters, one
// after another.
std::vector<char> packed_names(std::int32_t setno, const text_data::set_tables& sets) {
    // elad holds the 1-based place of the set's first element in stel: with elad 5 and ssz 3, the
    // names are entries 5, 6 and 7.
    const std::int32_t first = number(sets.elad, setno);
    const std::int32_t n = number(sets.ssz, setno);
    // Room for at least one name is kept even for an empty set. The blanks filled in here are the
    // padding of short names, as the loop below copies only the characters present.
    std::vector<char> chars(static_cast<std::size_t>(std::max(n, 1)) * memory::llstel, ' ');
    for (std::int32_t k = 0; k < n; ++k) {
        const std::string& name = entry(sets.stel, first + k);
        for (std::size_t c = 0; c < name.size() && c < static_cast<std::size_t>(memory::llstel); ++c)
            chars[static_cast<std::size_t>(k) * memory::llstel + c] = name[c];
    }
    return chars;
}

void put_character_header(int actun, std::string_view header, std::int32_t setno, const text_data::set_tables& sets,
                          std::string_view lname, std::string& errmes) {
    std::vector<char> chars = packed_names(setno, sets);
    const std::int32_t n = number(sets.ssz, setno);
    // The size passed is at least 1, matching the buffer, while the count stays n, so an empty set
    // passes 1 and 0. The span points into the local chars, which must live until putcv returns.
    headers::putcv(actun, header, headers::fixed_strings{std::span<char>(chars.data(), chars.size()), memory::llstel},
                   std::max(n, 1), 1, n, memory::llstel, lname, errmes);
}

// Pads with zeros but never cuts: 7 becomes "0007" and 12345 keeps its five digits.
std::string four_digits(std::int64_t n) {
    std::string t = std::to_string(n);
    return t.size() < 4 ? std::string(4 - t.size(), '0') + t : t;
}

}  // namespace set_writes_detail

using namespace set_writes_detail;

// Writes an opening text with the set's name, then one put for each element, then the closing
// text; an empty set goes straight from opening to closing.
void kywseg(int actun, std::int32_t setno, const text_data::set_tables& sets, std::string& errmes) {
    BRANTEL_CALLINFO("KYWSEG");
    require_known("KYWSEG", setno, sets, errmes);
    const std::string name(base::trim_right(entry(sets.stnm, setno)));
    put(actun, "\\\\nSET " + (name.empty() ? std::string(" ") : name) + " /\\\\n");
    const std::int32_t first = number(sets.elad, setno);
    for (std::int32_t k = 0; k < number(sets.ssz, setno); ++k) put(actun, name_text(entry(sets.stel, first + k)));
    put(actun, "\\\\n/;");
}

// The check on known elements comes before the choice of form, so it applies to all three. The 'g'
// form uses neither header nor lname.
void kywse(char flform, int actun, std::int32_t setno, const text_data::set_tables& sets, std::string_view header,
           std::string_view lname, std::string& errmes) {
    BRANTEL_CALLINFO("KYWSE");
    require_known("KYWSE", setno, sets, errmes);
    if (flform == 'h') {
        put_character_header(actun, header, setno, sets, lname, errmes);
    } else if (flform == 't') {
        const std::int32_t first = number(sets.elad, setno);
        // The text writer gets the whole stel table with a start and a count, so no packed copy is
        // needed here.
        text_data::txwcar(actun, sets.stel, memory::llstel, first, number(sets.ssz, setno), memory::llstel, false,
                          header, lname, errmes);
    } else if (flform == 'g') {
        kywseg(actun, setno, sets, errmes);
    } else {
        stop("KYWSE", "E-Unexpected FLFORM: " + std::string(1, flform), errmes);
    }
}

// Writes the sets of one side only: those marked 'n' when fstpas is set, otherwise those marked
// 'y'. If both flags are true, fstpas decides.
void kywase(char flform, int actun, bool fstpas, bool postsimpass3, const all_sets_tables& tables,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYWASE");
    if (!fstpas && !postsimpass3) stop("KYWASE", "E-Expect FSTPAS or PostsimPass3 to be true here", errmes);
    base::say("\\\\n (Writing all sets with known elements.)");
    if (flform != 'h') stop("KYWASE", "E-Unexpected FLFORM", errmes);
    const text_data::set_tables& sets = tables.sets;
    const std::int32_t numst = tables.numst;
    const auto own_header = [&](std::int32_t u) { return std::string(base::trim_right(entry(tables.stelhd, u))); };
    for (std::int32_t t = 1; t <= numst; ++t) {
        // A set without known elements is passed over here, whereas kywse treats it as an error.
        if (letter(sets.stelst, t) != 'k') continue;
        if (letter(tables.stpostsim, t) != (fstpas ? 'n' : 'y')) continue;
        std::string header = own_header(t);
        if (header.size() > 4) stop("KYWASE", "E-Cannot write header longer than 4 here", errmes);
        // own says whether header is still the set's own name; used is the number behind a
        // generated one and starts at the set's number.
        bool own = !header.empty();
        std::int64_t used = t;
        if (!own) header = four_digits(used);
        // Another set's element header of the same name (letters compared
        // without case) would be replaced on the file: take numbered headers
        // until none matches.
        for (;;) {
            bool clash = false;
            // Every set's header is compared, even of sets this pass does not write. Two sets
            // sharing a header therefore both move to numbered ones.
            for (std::int32_t u = 1; u <= numst && !clash; ++u) {
                // The set's own header is left out only while it is in use; a numbered header is
                // compared with it too.
                if (own && u == t) continue;
                const std::string other = own_header(u);
                if (other.empty()) continue;
                base::iccheq(header, other, clash, errmes);
            }
            if (!clash) break;
            own = false;
            // Stepping by numst keeps the numbers of different sets apart: with numst 10, set 3
            // tries 0003, 0013, 0023, and no other set can reach these.
            used += numst;
            header = four_digits(used);
        }
        // The set's name in its full 12 characters, then its label.
        std::string lname = "Set " + base::pad_to(entry(sets.stnm, t), 12) + " " + entry(tables.stlb, t);
        // The long name is held to 70 characters; "Set ", a 12-character name and a blank take 17,
        // leaving 53 for the label.
        if (lname.size() > 70) lname.resize(70);
        base::say(" (Set '" + std::string(base::trim_right(entry(sets.stnm, t))) + "')");
        put_character_header(actun, header, t, sets, lname, errmes);
    }
}

// The post-simulation letters are passed as a view of the model table's own storage, so the result
// must not be used after that storage moves or goes.
all_sets_tables model_all_sets_tables() {
    const auto& st = model_tables::st;
    const auto& post = st.stpostsim.values();
    return all_sets_tables{model_text_set_tables(), st.stlb.values(), st.stelhd.values(),
                           std::string_view(post.data(), post.size()), st.numst};
}

}  // namespace data
