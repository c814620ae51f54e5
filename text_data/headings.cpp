// The heading line before each matrix of an array written by matrices, the
// question of the order in which an array is typed at the terminal, and the
// small pieces that the writers of the folder share.
#include <algorithm>
#include <string>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "input/typed_values.h"
#include "text_data/text_data.h"
#include "text_data/writer_parts.h"

namespace text_data {

namespace detail {

// Does not return to its caller: after errmes is set and the stop is reported, the throw ends the
// routine even if error_stop comes back, so callers need no return after it.
void writer_stop(std::string_view routine, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

// The four flags are summed as 0 or 1, and only a sum of 1 passes. With the single and integer
// flags both set, NHERE=2 is shown and writer_stop throws.
void check_one_array(std::string_view routine, const array_vectors& a, std::string& errmes) {
    const int nhere = static_cast<int>(a.usesinglearray) + static_cast<int>(a.usedoublearray) +
                      static_cast<int>(a.useintarray) + static_cast<int>(a.usechararray);
    if (nhere != 1) {
        base::say(base::str("NHERE=" + std::to_string(nhere)));
        writer_stop(routine, "E-Problem with logicals", errmes);
    }
}

namespace {
std::string_view trimmed(std::string_view s) {
    const std::size_t k = s.find_last_not_of(' ');
    return k == std::string_view::npos ? std::string_view() : s.substr(0, k + 1);
}
}  // namespace

// Set numbers count from 1; 0, a negative number or one past the name table gives an empty text.
// The result is a view, not a copy, so the set tables must outlive its use.
std::string_view set_name(const set_tables& sets, std::int32_t set) {
    if (set < 1 || set > static_cast<std::int32_t>(sets.stnm.size())) return {};
    return trimmed(sets.stnm[static_cast<std::size_t>(set - 1)]);
}

// The flag known separates an element that was not found from one whose stored name is blank: both
// return an empty text, but only the second sets known to true.
std::string_view element_name(const set_tables& sets, std::int32_t set, std::int64_t element, bool& known) {
    known = false;
    if (set < 1 || set > static_cast<std::int32_t>(sets.stelst.size()) ||
        set > static_cast<std::int32_t>(sets.elad.size()) || sets.stelst[static_cast<std::size_t>(set - 1)] != 'k') {
        return {};
    }
    // elad holds the position, counted from 1, of the set's first element in stel. With elad 11,
    // element 3 is at 13, which is index 12.
    const std::int64_t at = static_cast<std::int64_t>(sets.elad[static_cast<std::size_t>(set - 1)]) - 1 + element;
    if (element < 1 || at < 1 || at > static_cast<std::int64_t>(sets.stel.size())) return {};
    known = true;
    return trimmed(sets.stel[static_cast<std::size_t>(at - 1)]);
}

}  // namespace detail

namespace headings_detail {

constexpr std::size_t fill_column = 78;

// The line filled after `gap` blanks with "+" signs up to the fill column
// (nothing added when the line reaches that far already).
std::string filled(std::string line, std::size_t gap) {
    if (line.size() + gap < fill_column) {
        line.append(gap, ' ');
        // The size already includes the gap here: 50 characters and a gap of 2 leave room for 26
        // signs.
        line.append(fill_column - line.size(), '+');
    }
    return line;
}

void out(int actun, const std::string& line) { base::zv_to_out_line("u", actun, line); }

// The component text of csdim dimensions with the set and element numbers
// stn(1..), meln(1..).
std::string component_text(int csdim, std::string_view sep, const ints16& stn, const dims16& meln,
                           const set_tables& sets, std::string& errmes) {
    std::array<std::int32_t, 15> st{};
    std::array<std::int32_t, 15> el{};
    for (int i = 1; i <= 15; ++i) {
        st[static_cast<std::size_t>(i - 1)] = stn[static_cast<std::size_t>(i)];
        const std::int64_t e = meln[static_cast<std::size_t>(i)];
        // stn and meln are used from index 1, st and el from 0. A 64-bit element number outside
        // the 32-bit range ends at the nearest limit instead of wrapping round.
        el[static_cast<std::size_t>(i - 1)] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(e, INT32_MIN, INT32_MAX));
    }
    std::string sech(4096, ' ');
    int lsech = 0;
    base::zvses3(csdim, sep, st, el, 15, sets.stnm, sets.stelst, sets.elad, sets.stel, sech, lsech, errmes);
    return sech.substr(0, static_cast<std::size_t>(std::max(lsech, 0)));
}

}  // namespace headings_detail

// dowrite and usesei act independently: the first writes the heading, the second fills csexp and
// lcsexp, which otherwise keep their old values. The entries of meln for the two matrix dimensions
// are overwritten on the way, so the caller gets them back as -1, or as 0 when usesei is set.
void txsmhd(bool dowrite, int actun, int csdim, bool usesei, std::string_view csname, std::string_view sep,
            const ints16& stn, dims16& meln, const ints15& rqmap, const ints15& rqsz, const set_tables& sets,
            std::string& csexp, int& lcsexp, std::string& errmes) {
    using namespace headings_detail;
    BRANTEL_CALLINFO("TXSMHD");
    // Bounds the dimension numbers from rqmap to the slots 0 to 15, so a value such as 20 indexes
    // slot 15 and not past the end.
    const auto slot = [](std::int32_t k) { return static_cast<std::size_t>(std::clamp(k, 0, 15)); };
    const std::size_t m1 = slot(rqmap[0]);
    const std::size_t m2 = slot(rqmap[1]);
    const std::size_t name_end = csname.find_last_not_of(' ');
    const std::string name(name_end == std::string_view::npos ? std::string_view() : csname.substr(0, name_end + 1));
    if (dowrite) {
        meln[m1] = -1;
        meln[m2] = -1;
        if (usesei) {
            const std::string first = "! The matrix " + name + component_text(csdim, sep, stn, meln, sets, errmes);
            const std::string rest = "with %1 in " + std::string(detail::set_name(sets, stn[m1])) + " and %2 in " +
                                     std::string(detail::set_name(sets, stn[m2])) + ".";
            // With 40 and 31 characters the joined text is exactly 72 long and stays on one line;
            // filled then adds a blank and five signs. One character more splits it.
            if (first.size() + 1 + rest.size() > 72) {
                out(actun, first);
                out(actun, filled("!   " + rest, 1));
            } else {
                out(actun, filled(first + " " + rest, 1));
            }
        } else {
            dims15 starts{};
            dims15 sizes{};
            for (int i = 1; i <= 15; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // The two matrix dimensions are marked -1 and the others keep their fixed index:
                // rqmap 1 and 3 with meln[2] = 4 give -1, 4, -1.
                starts[k - 1] = (k == m1 || k == m2) ? -1 : meln[k];
                sizes[k - 1] = 1;
            }
            std::string chars(4096, ' ');
            int lchar = 0;
            base::zvcpsz3(std::max(csdim, 1), starts, sizes, 15, chars, lchar, errmes);
            const std::string first = "! The " + chars.substr(0, static_cast<std::size_t>(std::max(lchar, 0))) +
                                      " submatrix";
            // A 3 by 5 matrix gives "with %1=1-3, %2=1-5.", 20 characters, so a first part of up
            // to 49 still fits on one line.
            const std::string rest = "with %1=1-" + std::to_string(rqsz[0]) + ", %2=1-" + std::to_string(rqsz[1]) + ".";
            // A heading too long for one line goes on two, as the labelled
            // heading does.
            if (first.size() + 1 + rest.size() > 70) {
                out(actun, first);
                out(actun, filled("!   " + rest, 2));
            } else {
                out(actun, filled(first + " " + rest, 2));
            }
        }
    }
    if (usesei) {
        // This must follow the heading, which needs -1 in these places; component_text is called
        // again because its input has changed.
        meln[m1] = 0;
        meln[m2] = 0;
        csexp = name + component_text(csdim, sep, stn, meln, sets, errmes);
        lcsexp = static_cast<int>(csexp.size());
    }
}

void txortr(int rqdim, std::string& dftopt, std::string& errmes) {
    BRANTEL_CALLINFO("TXORTR");
    // One dimension needs no question. With "col", rdricvtx asks once for the whole vector; "row"
    // would make it ask for each value separately.
    if (rqdim <= 1) {
        dftopt = "col";
        return;
    }
    base::say(base::str("\\\\n Are you going to input the data in row order [R]   (the default)                       "
                        "or in column order     [c] ?"));
    std::string choice(1, ' ');
    input::ansck(choice, "rc ", errmes);  // a blank answer takes the default
    // Anything but c or C, an empty answer included, gives "row".
    dftopt = (!choice.empty() && (choice[0] == 'c' || choice[0] == 'C')) ? "col" : "row";
}

}  // namespace text_data
