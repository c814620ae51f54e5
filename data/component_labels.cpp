// kycvac: the label of one component of a coefficient or variable. See
// component_labels.h.
#include "data/component_labels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

constexpr std::string_view routine = "KYCVAC";
constexpr std::size_t argument_text_length = 128;

// Callers return straight after this call, so nothing here relies on error_stop not coming back.
void stop(std::string message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// The name, argument count and argument sets of one table entry.
struct entry_shape {
    // The name is kept as the table holds it, trailing blanks included. Only the first nind
    // entries of sets are filled; the others stay 0. Both fillers reject more than 7 arguments,
    // which keeps writes inside the array.
    std::string name;
    int nind = 0;
    std::array<int, 7> sets{};
};

// Sets of a packed list: entry k's sets follow those of entries 1..k-1.
bool packed_shape(const model_tables::column<std::string>& names, const model_tables::column<std::int32_t>& nin,
                  const model_tables::column<std::int32_t>& list, std::int32_t no, entry_shape& shape,
                  std::string& errmes) {
    // Both columns are checked because each is indexed with the same entry number.
    if (no < 1 || no > names.size() || no > nin.size()) {
        stop("E-CSVCNO out of range", errmes);
        return false;
    }
    int before = 0;
    // The counts of the earlier entries add up to the offset of this one. With counts 2, 0, 3,
    // entry 3 has before = 2 and its sets are list positions 3 to 5. Changing an earlier count
    // therefore moves every later entry.
    base::inttot(no - 1, std::span<const int>(nin.values()), before, errmes);
    shape.name = names(no);
    shape.nind = nin(no);
    if (shape.nind < 0 || shape.nind > 7 || before + shape.nind > list.size()) {
        stop("E-Argument sets out of range", errmes);
        return false;
    }
    for (int j = 1; j <= shape.nind; ++j) shape.sets[static_cast<std::size_t>(j - 1)] = list(before + j);
    return true;
}

// Sets of a table with a start position per entry.
bool started_shape(const model_tables::column<std::string>& names, const model_tables::column<std::int32_t>& nind,
                   const model_tables::column<std::int32_t>& stnp, const model_tables::column<std::int32_t>& list,
                   int count, std::int32_t no, entry_shape& shape, std::string& errmes) {
    // The range is the caller's count of entries in use, not the length of the columns.
    if (no < 1 || no > count) {
        stop("E-CSVCNO out of range", errmes);
        return false;
    }
    shape.name = names(no);
    shape.nind = nind(no);
    const int start = stnp(no);
    // The start matters only when there are arguments, so an entry without them passes whatever
    // its start is. With start 4 and two arguments, positions 4 and 5 are read and the list must
    // hold at least 5.
    if (shape.nind < 0 || shape.nind > 7 || (shape.nind > 0 && (start < 1 || start - 1 + shape.nind > list.size()))) {
        stop("E-Argument sets out of range", errmes);
        return false;
    }
    for (int j = 1; j <= shape.nind; ++j) shape.sets[static_cast<std::size_t>(j - 1)] = list(start + j - 1);
    return true;
}

}  // namespace

// Looks up the entry's shape, settles the element numbers, builds the argument text and joins it
// to the name. Elements come from argno1 to argno7 or, with usecmpno, from cmpno, where 0 asks for
// the argument sets instead of elements. Errors go through stop and leave chstr and lchstr
// untouched.
void kycvac(std::string_view csvctp, std::int32_t csvcno, bool usecmpno, std::int32_t cmpno, std::int32_t argno1,
            std::int32_t argno2, std::int32_t argno3, std::int32_t argno4, std::int32_t argno5, std::int32_t argno6,
            std::int32_t argno7, std::string_view sep, bool addquo, std::string& chstr, std::int32_t& lchstr,
            std::string& errmes) {
    using model_tables::cs;
    using model_tables::st;
    using model_tables::vc;
    const auto& lists = memory::jwinc1;

    // ---- the entry: name, arguments and their sets
    entry_shape shape;
    bool ok = false;
    // The code picks both the table and the way its sets are located. Here "vc" means the packed
    // cvc lists and "va" the full variable table, whereas component_label takes every code but
    // "cs" as the full variable table.
    if (csvctp == "cs") {
        ok = started_shape(cs.csnam, cs.csnind, cs.csstnp, cs.csstn, cs.numcs, csvcno, shape, errmes);
    } else if (csvctp == "va") {
        ok = started_shape(vc.vcnam, vc.vcnind, vc.vcstnp, vc.vcstn, vc.numvc, csvcno, shape, errmes);
    } else if (csvctp == "vb") {
        ok = packed_shape(lists.bvcnam, lists.bvcnin, lists.bvcstn, csvcno, shape, errmes);
    } else if (csvctp == "vc") {
        ok = packed_shape(lists.cvcnam, lists.cvcnin, lists.cvcstn, csvcno, shape, errmes);
    } else {
        return stop("E-Unexpected CSVCTP:" + std::string(csvctp), errmes);
    }
    if (!ok) return;
    // An all-blank name keeps one blank, so the label still has a character in the name's place.
    const std::string name(base::trim_right(shape.name).empty() ? std::string_view(shape.name).substr(0, 1)
                                                                 : base::trim_right(shape.name));
    const int n = shape.nind;

    // ---- the component's element numbers, or the set case
    std::array<int, 7> args{argno1, argno2, argno3, argno4, argno5, argno6, argno7};
    bool setcase = false;
    if (usecmpno) {
        if (cmpno < 0) return stop("E-Unexpected Cmpno", errmes);
        if (cmpno == 0) {
            setcase = true;
        } else {
            std::array<int, 7> sizes{};
            std::int64_t size = 1;
            for (int j = 0; j < n; ++j) {
                const int s = shape.sets[static_cast<std::size_t>(j)];
                // A set number outside the table counts as size 0. That makes the whole product 0,
                // so any positive cmpno is reported as out of range rather than split with a bad
                // size. Without arguments the product is 1 and only component 1 is accepted.
                sizes[static_cast<std::size_t>(j)] = s >= 1 && s <= st.ssz.size() ? st.ssz(s) : 0;
                size *= sizes[static_cast<std::size_t>(j)];
            }
            if (cmpno > size) {
                // The name, numbers and size are written before the stop because the error message
                // itself carries none of them.
                base::zv_to_out_1("t", 0,
                                  base::str("ThisName=" + name + ", cmpno=" + std::to_string(cmpno) +
                                            ", ThisSize=" + std::to_string(size)));
                base::zv_to_out_1("t", 0,
                                  base::str("CSVCNO=" + std::to_string(csvcno) + ", CSVCTP=" +
                                            std::string(base::trim_right(csvctp))));
                return stop("E-CMPNO out of range", errmes);
            }
            base::zvcnta(cmpno, n, sizes, args, errmes);
        }
    }

    // ---- the argument part
    std::string part(argument_text_length, ' ');
    // Stays 0 for an entry without arguments, so the text is then cut to nothing.
    int lpart = 0;
    if (setcase) {
        base::zvagst(n, shape.sets, 1, st.stnam.values(), ",", part, lpart, errmes);
    } else if (n >= 1) {
        // zvatc2 takes the per-set status letters as one text, one character per set, so the
        // column is joined first.
        const std::string stelst(st.stelst.values().begin(), st.stelst.values().end());
        base::zvatc2(n, 7, args, shape.sets, stelst, st.stadd.values(), memory::jwinc3.stel.values(), sep, addquo,
                     part, lpart, errmes);
    }
    part.resize(static_cast<std::size_t>(std::max(lpart, 0)));

    // ---- the label
    std::string label;
    if (n == 0) {
        // Brackets are added here only for a single element. In the other cases the text is
        // appended exactly as zvagst or zvatc2 gives it, so any brackets must already be in it.
        label = name;
    } else if (n == 1 && !setcase) {
        label = name + "(" + part + ")";
    } else {
        label = name + part;
    }
    // Taken before the label is fitted to chstr, so it is the full length. A 12-character label
    // put into an 8-character chstr leaves the first 8 characters and lchstr = 12.
    lchstr = static_cast<std::int32_t>(label.size());
    // An empty chstr takes the whole label; otherwise its current size is a fixed width to which
    // the label is cut or padded with blanks. Callers thus choose the behaviour by what they pass
    // in.
    if (chstr.empty()) {
        chstr = label;
    } else {
        const std::size_t length = chstr.size();
        label.resize(length, ' ');
        chstr = label;
    }
}

std::string component_label(std::string_view csvctp, std::int32_t number, std::int64_t cmpno, std::string& /*errmes*/) {
    // Built here rather than through kycvac: a label for a report must never
    // stop the run itself, so any table it cannot read gives element numbers
    // (or the component's number) instead.
    using model_tables::cs;
    using model_tables::st;
    using model_tables::vc;
    const bool coefficient = csvctp == "cs";
    const int count = coefficient ? cs.numcs : vc.numvc;
    const auto& names = coefficient ? cs.csnam : vc.vcnam;
    const auto& nind = coefficient ? cs.csnind : vc.vcnind;
    const auto& stnp = coefficient ? cs.csstnp : vc.vcstnp;
    const auto& stn = coefficient ? cs.csstn : vc.vcstn;
    // The number is tested against the count and each column indexed with it, before any is read.
    if (number < 1 || number > count || number > names.size() || number > nind.size() || number > stnp.size()) {
        return std::string(coefficient ? "coefficient " : "variable ") + std::to_string(number) + " (component " +
               std::to_string(cmpno) + ")";
    }
    const std::string name(base::trim_right(names(number)));
    const int n = nind(number);
    const int start = stnp(number);
    if (n == 0) return name;
    if (n < 0 || n > 7 || start < 1 || start - 1 + n > stn.size()) {
        return name + "(component " + std::to_string(cmpno) + ")";
    }

    // The element of each argument, the first argument fastest.
    std::string label = name + "(";
    // cmpno counts from 1, so one is taken off before splitting. With sizes 2 and 3, component 4
    // gives rest = 3, then element 2 with rest = 1, then element 2: the label ends in (2,2) when
    // neither set has names to show.
    std::int64_t rest = cmpno - 1;
    for (int j = 1; j <= n; ++j) {
        const int set = stn(start + j - 1);
        const std::int64_t size = set >= 1 && set <= st.ssz.size() ? st.ssz(set) : 0;
        // Also keeps the remainder and division below from dividing by 0.
        if (size < 1) return name + "(component " + std::to_string(cmpno) + ")";
        const std::int64_t element = rest % size + 1;
        rest /= size;
        std::string text = std::to_string(element);
        // A name is used only for a set with status 'k' whose place in the element list is in
        // range; otherwise the number stays. With stadd 11, element 3 is at position 13. One label
        // can mix quoted names and plain numbers, as each argument is decided separately.
        if (set <= st.stelst.size() && set <= st.stadd.size() && st.stelst(set) == 'k') {
            const std::int64_t at = static_cast<std::int64_t>(st.stadd(set)) + element - 1;
            const auto& stel = memory::jwinc3.stel;
            if (at >= 1 && at <= stel.size()) text = '"' + std::string(base::trim_right(stel(static_cast<int>(at)))) + '"';
        }
        if (j > 1) label += ',';
        label += text;
    }
    return label + ")";
}

}  // namespace data
