// Value lines of numeric arrays: up to five entries a line (four with
// labels), with comment lines that name the columns' elements and a comment
// behind the first line that names the row's element.
#include <algorithm>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/format.h"
#include "base/output.h"
#include "base/termination.h"
#include "text_data/text_data.h"
#include "text_data/writer_parts.h"

namespace text_data {

namespace value_lines_detail {

// Longest line built here, in characters: place drops what lies beyond it, and zvoardie cuts the
// value line and the numbered header to it.
constexpr std::size_t line_buffer = 256;
// Each form fixes a field width, 15 characters for single and 20 for double. zvoardie's label
// position counts on these widths plus one blank, so a changed form needs a changed 16 or 21
// there.
constexpr std::string_view single_form = "1PG15.8E2";
constexpr std::string_view double_form = "1PG20.11E3";

// Puts text into line from 1-based column col, the line growing with blanks;
// nothing past the buffer's end.
void place(std::string& line, std::size_t col, std::string_view text) {
    // Column 0 has to be turned away here because col is unsigned and col - 1 below would wrap
    // round.
    if (col < 1 || col > line_buffer) return;
    // Text that starts inside the buffer but runs over its end is cut: at column 250 there is room
    // for 7 characters.
    const std::size_t room = line_buffer - (col - 1);
    const std::string_view part = text.substr(0, std::min(room, text.size()));
    // The line only ever grows, so text already standing to the right of the placed part is kept.
    if (line.size() < col - 1 + part.size()) line.resize(col - 1 + part.size(), ' ');
    line.replace(col - 1, part.size(), part);
}

// The result is a view into the caller's characters, so it must not outlive them; a blank or empty
// text gives an empty view.
std::string_view trim_right(std::string_view s) {
    const std::size_t k = s.find_last_not_of(' ');
    return k == std::string_view::npos ? std::string_view() : s.substr(0, k + 1);
}

// A number centred in a 12-character field, (12 - length)/2 blanks in front.
std::string centred12(std::int64_t n) {
    // An odd remainder goes behind the number: 7 gets 5 blanks in front and 6 behind, 42 gets 5 on
    // both sides. More than 12 characters become the first 10 and two dots, so the field keeps its
    // width.
    const std::string digits = std::to_string(n);
    if (digits.size() > 12) return digits.substr(0, 10) + "..";
    std::string field((12 - digits.size()) / 2, ' ');
    field += digits;
    field.resize(12, ' ');
    return field;
}

void write_line(std::string_view act, int unit, std::string_view line) {
    base::zv_to_out_line(act, unit, line);
}

// The source of the thin entries: their one array.
numeric_source only(std::span<const float> a) {
    numeric_source s;
    // zvoardie chooses the array, the number format and the label position by these flags and
    // stops unless exactly one is set.
    s.usesinglearray = true;
    s.singlearray = a;
    return s;
}
numeric_source only(std::span<const std::int32_t> a) {
    numeric_source s;
    s.useintarray = true;
    s.intarray = a;
    return s;
}

}  // namespace value_lines_detail

// Writes number entries, taken from the 1-based position start in steps of jump, as lines of ncol
// values. After the argument checks each pass builds an optional header from the column set, then
// the value line, with the row's label behind the first one only, and then moves both the array
// position and the column element on by ncol.
void zvoardie(std::string_view act, int unit, const numeric_source& source, std::int64_t start, std::int64_t number,
              std::int64_t jump, bool addlab, bool usesei, bool begmat, std::string_view chrow, std::string_view chcol,
              std::int32_t setnor, std::int64_t elnor, std::int32_t setnoc, const set_tables& sets,
              std::string& errmes) {
    using namespace value_lines_detail;
    BRANTEL_CALLINFO("ZVOARDIE");
    const int nuse = static_cast<int>(source.usesinglearray) + static_cast<int>(source.usedoublearray) +
                     static_cast<int>(source.useintarray);
    if (nuse != 1) detail::writer_stop("ZVOARDIE", "E-Problem with logicals", errmes);
    // Set number 0 is allowed and means no set: the header and the row label are each left out for
    // it.
    if (addlab && (setnor < 0 || setnoc < 0)) detail::writer_stop("ZVOARDIE", "E-Bad SETNO", errmes);
    // An output letter the output service does not know would write nothing:
    // that is a fault of the caller.
    const char mode = act.empty() ? ' ' : act.front();
    if (mode != 't' && mode != 'f' && mode != 'b' && mode != 'u') {
        detail::writer_stop("ZVOARDIE", "E-Unexpected ACT: \"" + std::string(act) + "\"", errmes);
    }
    // An empty request writes nothing, not even a header, and is not bounds-checked. The line
    // count and last position below rely on number being at least 1.
    if (number <= 0) return;

    const std::int64_t dim = source.usesinglearray   ? static_cast<std::int64_t>(source.singlearray.size())
                             : source.usedoublearray ? static_cast<std::int64_t>(source.doublearray.size())
                                                     : static_cast<std::int64_t>(source.intarray.size());
    // Position of the last entry: start 2, number 3 and jump 4 give 2 + 2 * 4 = 10. If the product
    // overflows, the sum is not formed and finish stays 0 in the message.
    std::int64_t finish = 0;
    std::int64_t span_of = 0;
    const bool overflow = __builtin_mul_overflow(number - 1, jump, &span_of) ||
                          __builtin_add_overflow(start, span_of, &finish);
    if (start < 1 || overflow || finish > dim || finish < 1) {
        const std::string_view which = source.usesinglearray   ? "Single"
                                       : source.usedoublearray ? "Double"
                                                               : "Int";
        base::say(base::str("START=" + std::to_string(start) + ", FINISH=" + std::to_string(finish)));
        base::say(base::str("Dim" + std::string(which) + "Array=" + std::to_string(dim)));
        detail::writer_stop("ZVOARDIE", "E-Bounds problem, " + std::string(which) + "Array case", errmes);
    }

    const std::int64_t ncol = addlab ? 4 : 5;
    // Tells whether a set's elements can be shown by name. The range tests come before the lookups
    // because set numbers count from 1 and index the tables as set - 1.
    const auto known = [&](std::int32_t set) {
        return addlab && usesei && set >= 1 && set <= static_cast<std::int32_t>(sets.stelst.size()) &&
               sets.stelst[static_cast<std::size_t>(set - 1)] == 'k' &&
               set <= static_cast<std::int32_t>(sets.elad.size());
    };
    const bool knower = known(setnor);
    const bool knowec = known(setnoc);
    // Offset of the column elements, to which the 1-based column j is added. With 5 in elad the
    // first column is entry 5 of stel; without names the offset is 0 and the columns are numbered
    // from 1.
    std::int64_t elskc = knowec ? sets.elad[static_cast<std::size_t>(setnoc - 1)] - 1 : 0;
    const std::size_t colwidth = source.useintarray ? 11 : 15;
    const bool chcol_blank = trim_right(chcol).empty();
    // Rounds up: 11 entries at 5 a line give 10 / 5 + 1 = 3 lines, the last with 1 entry, while 10
    // entries give 2 full lines.
    const std::int64_t ntimes = (number - 1) / ncol + 1;

    // Parsed once, on the first call, and shared by all later ones.
    static const base::EditDescriptor single_ed = *base::parse_edit_descriptor(single_form);
    static const base::EditDescriptor double_ed = *base::parse_edit_descriptor(double_form);

    std::int64_t at = start;
    std::string header;
    std::string line;
    for (std::int64_t i = 1; i <= ntimes; ++i) {
        const std::int64_t n = i < ntimes ? ncol : number - ncol * (ntimes - 1);
        // A vector that fits on one line gets no column header unless begmat asks for it.
        const bool with_header = addlab && setnoc >= 1 && (number > ncol || begmat);
        if (with_header) {
            header.clear();
            if (knowec) {
                std::size_t p = 0;
                if (chcol_blank) {
                    header = "!";
                    p = 4;
                } else {
                    header = "! %" + std::string(chcol) + "=";
                    p = header.size();
                }
                for (std::int64_t j = 1; j <= n; ++j) {
                    // An element beyond the end of stel gets an empty name, which leaves its
                    // column blank instead of reading outside the table.
                    const std::int64_t k = elskc + j;
                    const std::string_view name =
                        k >= 1 && k <= static_cast<std::int64_t>(sets.stel.size())
                            ? trim_right(sets.stel[static_cast<std::size_t>(k - 1)])
                            : std::string_view();
                    place(header, p + 1, name);
                    // p counts the characters before the next name. At width 15 and with chcol
                    // blank, names start in columns 5, 21 and 37; a name longer than the width
                    // pushes the later ones right.
                    p += std::max(colwidth, std::max<std::size_t>(name.size(), 1)) + 1;
                }
            } else {
                std::vector<std::string> fields;
                for (std::int64_t j = 1; j <= n; ++j) fields.push_back(centred12(elskc + j));
                header = chcol_blank ? "!  " : "! %" + std::string(chcol) + "= ";
                // Gaps between the fields: 3, 4, 4 and 3 blanks.
                static constexpr std::size_t gaps[] = {3, 4, 4, 3};
                // A header is written only with labels, so there are at most 4 fields and at most
                // the first three gaps are used.
                for (std::size_t j = 0; j < fields.size(); ++j) {
                    if (j > 0) header.append(gaps[j - 1], ' ');
                    header += fields[j];
                }
                if (header.size() > line_buffer) header.resize(line_buffer);
            }
        }

        line.clear();
        std::size_t labelpos = 0;
        if (source.useintarray) {
            line = "  ";
            for (std::int64_t j = 0; j < n; ++j) {
                line += std::to_string(source.intarray[static_cast<std::size_t>(at - 1 + j * jump)]);
                line += "  ";
            }
            // The label overwrites the second of the two closing blanks: values 7 and 12 make a
            // line of 9 characters, and the label starts in column 9.
            labelpos = line.size();  // one blank after the last value
        } else {
            for (std::int64_t j = 0; j < n; ++j) {
                if (j > 0) line.push_back(' ');
                const std::size_t k = static_cast<std::size_t>(at - 1 + j * jump);
                if (source.usesinglearray) {
                    base::append_real(line, static_cast<double>(source.singlearray[k]), single_ed);
                } else {
                    base::append_real(line, source.doublearray[k], double_ed);
                }
            }
            // Four single values take 4 * 15 + 3 = 63 characters, so the label starts in column
            // 64, directly behind the last field.
            labelpos = static_cast<std::size_t>(n) * (source.usesinglearray ? 16 : 21);
        }
        if (line.size() > line_buffer) line.resize(line_buffer);
        if (i == 1 && addlab && setnor >= 1) {
            place(line, labelpos, "! %" + std::string(chrow) + "=");
            bool is_known = false;
            const std::string_view name = knower ? detail::element_name(sets, setnor, elnor, is_known) : "";
            const std::string digits = std::to_string(elnor);
            // The 5 covers the characters of "! %", one character of chrow and "=", so chrow is
            // taken to be one character long. The digits are held in a named string because the
            // view passed on points into it.
            place(line, labelpos + 5, is_known ? trim_right(name) : std::string_view(digits));
        }

        if (with_header) {
            // One empty line sets the first header off from what stands before it; later headers
            // follow the values directly.
            if (i == 1) write_line(act, unit, "");
            write_line(act, unit, header);
        }
        write_line(act, unit, line);
        // The array position moves by whole lines in steps of jump, the column element by ncol
        // alone, so the next header carries on where this one ended.
        at += ncol * jump;
        if (addlab) elskc += ncol;
    }
}

// The 32-bit start, number and jump widen to 64 bits in the call, so the last position cannot
// overflow for this entry.
void zvoare(std::string_view act, int unit, std::span<const float> array, std::int32_t start, std::int32_t number,
            std::int32_t jump, bool addlab, bool usesei, bool begmat, std::string_view chrow, std::string_view chcol,
            std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, const set_tables& sets,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVOARE");
    zvoardie(act, unit, value_lines_detail::only(array), start, number, jump, addlab, usesei, begmat, chrow, chcol, setnor, elnor, setnoc,
             sets, errmes);
}

void zvoaie(std::string_view act, int unit, std::span<const std::int32_t> array, std::int32_t start,
            std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat, std::string_view chrow,
            std::string_view chcol, std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc,
            const set_tables& sets, std::string& errmes) {
    BRANTEL_CALLINFO("ZVOAIE");
    // The overload of only is chosen by the element type of the span, which here selects the
    // integer branch with its plain digits and two blanks after each value.
    zvoardie(act, unit, value_lines_detail::only(array), start, number, jump, addlab, usesei, begmat, chrow, chcol, setnor, elnor, setnoc,
             sets, errmes);
}

}  // namespace text_data
