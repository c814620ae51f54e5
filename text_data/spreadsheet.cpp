// Spreadsheet output: each row of a matrix on a line of its own, the cells
// joined by the separator character; with element labels ("sse" with set
// information) a first cell with the row's element and lines of column names.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/output.h"
#include "text_data/text_data.h"
#include "text_data/writer_parts.h"

namespace text_data::detail {

namespace spreadsheet_detail {

constexpr std::size_t mmcsexptousesse = 50;

// The result is a view into s, so it is good only while the text behind it lives; an all-blank
// text gives an empty view.
std::string_view trim_both(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

}  // namespace spreadsheet_detail

// Rows and columns are the first two extents in rqsz, and skpwk counts the values that lie before
// the current matrix. It is a by-value parameter that the matrix callback moves on, so the
// caller's copy stays as it was.
void write_spreadsheet(spreadsheet_request& r, const numeric_source& source, std::int64_t skpwk,
                       dims15& thisargposarray, const set_tables& sets, std::string& errmes) {
    using namespace spreadsheet_detail;
    const std::int64_t r1 = r.rqsz[0];
    const std::int64_t r2 = r.rqsz[1];
    const auto dim_of = [&](int k) { return static_cast<std::size_t>(std::clamp(r.rqmap[static_cast<std::size_t>(k - 1)], 0, 15)); };
    // Set numbers are 1-based and index stelst, so the range test has to come before the lookup.
    const auto known_set = [&](std::int32_t s) {
        return s > 0 && s <= static_cast<std::int32_t>(sets.stelst.size()) &&
               sets.stelst[static_cast<std::size_t>(s - 1)] == 'k';
    };
    const std::int32_t rowset = r.stn[dim_of(1)];
    const std::int32_t colset = r.stn[dim_of(2)];
    // A one-dimensional request with a single row gets no label cell, unless it is one value whose
    // row set is known.
    const bool c1rlab = r.rqdim > 1 || r1 > 1 || (r1 * r2 == 1 && known_set(rowset));
    // The most cells on a line; a row with more goes on over further lines. With mcprow 132 and
    // ssel set this is (132 - 52) / 16 = 5, so 12 columns take 3 lines: 1-5, 6-10 and 11-12. An
    // mcprow below 1 keeps the whole row on one line, and the floor of 1 below keeps the division
    // for numler defined when r2 is 0.
    std::int64_t mxprow = r.mcprow >= 1 ? (r.ssel ? (r.mcprow - 52) / 16 : (r.mcprow - 1) / 16) : r2;
    mxprow = std::max<std::int64_t>(mxprow, 1);
    const std::int64_t numler = r2 / mxprow + (r2 % mxprow != 0 ? 1 : 0);
    const char sep = r.datsep.empty() ? ' ' : r.datsep.front();
    const bool labelled = c1rlab && r.ssel;

    static const base::EditDescriptor single_ed = *base::parse_edit_descriptor("1PG15.8E2");
    static const base::EditDescriptor labelled_double_ed = *base::parse_edit_descriptor("1PG15.7E2");

    std::string line;
    std::string cell;
    // The separator goes in front of each cell but the first, so a line never ends in an extra
    // one. An empty label cell still counts as the first cell.
    const auto add_cell = [&](bool first, std::string_view text) {
        if (!first) line.push_back(sep);
        line.append(text);
    };
    const auto flush = [&] { base::zv_to_out_line("f", r.actun, line); };

    for_each_matrix(r.rqdim, r.rqsz, r.rqmap, r.orst, r.meln, thisargposarray, [&] {
        bool txsmhdcalled = false;
        std::string csexp;
        int lcsexp = 0;
        if (r.rqdim >= 2 && !r.ssnel) {
            txsmhd(!(r.rqdim == 2 && r.ssel), r.actun, r.csdim, r.usesei, r.csname, r.setsep, r.stn, r.meln, r.rqmap,
                   r.rqsz, sets, csexp, lcsexp, errmes);
            txsmhdcalled = true;
        }
        // Lines of column names.
        if (r.ssel && known_set(colset)) {
            // This name stays when txsmhd was not called for the matrix; otherwise the text it
            // returned in csexp, cut at lcsexp, takes its place.
            std::string first_cell = "Unknown_Name";
            if (txsmhdcalled) {
                first_cell.assign(csexp, 0, static_cast<std::size_t>(std::max(lcsexp, 0)));
                if (first_cell.size() > mmcsexptousesse) {
                    // 47 characters and the three of the ending make exactly the limit of 50.
                    first_cell.resize(47);
                    first_cell.append(".. ");
                }
            }
            // The names break at the same columns as the values below, since both loops use mxprow
            // and numler.
            for (std::int64_t i = 1; i <= numler; ++i) {
                line.clear();
                bool first = true;
                if (c1rlab) {
                    add_cell(true, first_cell);
                    first = false;
                }
                const std::int64_t last = std::min(i * mxprow, r2);
                for (std::int64_t j = (i - 1) * mxprow + 1; j <= last; ++j) {
                    bool known = false;
                    add_cell(first, trim_both(element_name(sets, colset, j, known)));
                    first = false;
                }
                flush();
            }
        }
        // The rows.
        for (std::int64_t i1 = 1; i1 <= r1; ++i1) {
            // Values lie column by column, so the next cell of a row is r1 entries further on. For
            // a 3 by 4 matrix with skpwk 12, row 2 and column 3 give stpos 14 and index 14 + 2*3 -
            // 1 = 19, counted from 0.
            const std::int64_t stpos = skpwk + i1;
            for (std::int64_t i = 1; i <= numler; ++i) {
                line.clear();
                bool first = true;
                if (labelled) {
                    if (i == 1) {
                        bool known = false;
                        const std::string_view name = trim_both(element_name(sets, rowset, i1, known));
                        // A row whose element name is not known is labelled by its number, as in
                        // #7. The buffer holds the mark and the up to 19 digits of a positive
                        // 8-byte integer.
                        std::array<char, 24> number{'#'};
                        const auto end = std::to_chars(number.data() + 1, number.data() + number.size(), i1).ptr;
                        add_cell(true, known ? name : std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
                    } else {
                        // Continuation lines carry an empty label so that their values stay under
                        // the right column names.
                        add_cell(true, "");
                    }
                    first = false;
                }
                const std::int64_t last = std::min(i * mxprow, r2);
                for (std::int64_t j = (i - 1) * mxprow + 1; j <= last; ++j) {
                    const auto k = static_cast<std::size_t>(stpos + (j - 1) * r1 - 1);
                    cell.clear();
                    if (source.usesinglearray) {
                        base::append_real(cell, static_cast<double>(source.singlearray[k]), single_ed);
                        add_cell(first, trim_both(cell));
                    } else if (source.usedoublearray) {
                        // On lines without a label cell a double is written in
                        // the fewest digits that read back to the same value.
                        if (labelled) {
                            base::append_real(cell, source.doublearray[k], labelled_double_ed);
                        } else {
                            cell.append(base::format_real_shortest(source.doublearray[k]));
                        }
                        add_cell(first, trim_both(cell));
                    } else {
                        cell.append(std::to_string(source.intarray[k]));
                        add_cell(first, cell);
                    }
                    first = false;
                }
                flush();
            }
        }
        // Moves past the matrix just written; without this each matrix would repeat the values of
        // the first.
        skpwk += r1 * r2;
        base::zv_to_out_1("u", r.actun, base::str(" "));
    });
}

}  // namespace text_data::detail
