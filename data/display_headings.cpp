// Heading lines with parameters, and the page check of the Display-file
// tables: page breaks with their footer, form feed or terminal pause and page
// header, and the main heading and column headings of every block and page.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/display_tables.h"
#include "input/terminal_lines.h"

namespace data {

namespace display_headings_detail {

// One level of a heading line being laid out: its text so far, the column
// after the last one written, and the right margin.
struct heading_level {
    std::string buffer;
    int last = 0;
    int margin = 0;
};

// Copies text after the last written column; what passes the right margin is
// dropped.
void put_text(heading_level& level, std::string_view text) {
    for (const char ch : text) {
        if (level.last >= level.margin) return;
        level.buffer[level.last] = ch;
        ++level.last;
    }
}

// Writes text into the level's buffer from column `from` (0-based), up to
// column `end` (exclusive).
void place_text(heading_level& level, std::string_view text, int from, int end) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int at = from + static_cast<int>(k);
        if (at >= end || at >= static_cast<int>(level.buffer.size())) return;
        level.buffer[at] = text[k];
    }
}

// The parameter number of the digits after a "%", or 0 when they are not a
// parameter (no digits, something else before the next blank, or a number
// outside 1 .. numpar).
int parameter_number(std::string_view digits, std::size_t numpar) {
    if (digits.empty() || digits.size() > 4) return 0;
    int n = 0;
    for (const char ch : digits) {
        if (std::isdigit(static_cast<unsigned char>(ch)) == 0) return 0;
        n = n * 10 + (ch - '0');
    }
    return n >= 1 && static_cast<std::size_t>(n) <= numpar ? n : 0;
}

struct heading_parameters {
    std::span<const std::string> pars;
    std::span<const int> lenpar;
};

std::string_view parameter_text(const heading_parameters& p, int n) {
    const std::string& text = p.pars[n - 1];
    const int want = n - 1 < static_cast<int>(p.lenpar.size()) ? p.lenpar[n - 1] : 0;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(std::max(want, 0)));
    return std::string_view(text).substr(0, length);
}

// Lays out `part` at nesting level `depth` (1 to 4) into `level`.
void lay_out(std::string_view part, int depth, int linlen, const heading_parameters& p, heading_level& level) {
    static constexpr std::array<char, 3> kinds = {'L', 'C', 'R'};
    std::size_t pos = 0;
    while (pos < part.size()) {
        const std::string_view rest = part.substr(pos);
        std::size_t at = std::string_view::npos;
        char kind = ' ';
        if (depth < 4) {
            for (const char k : kinds) {
                const std::size_t found = rest.find(std::string{'%', k, '('});
                if (found != std::string_view::npos) {
                    at = found;
                    kind = k;
                    break;
                }
            }
        }
        if (at == std::string_view::npos) at = rest.find('%');
        if (at == std::string_view::npos) {
            put_text(level, rest);
            return;
        }
        put_text(level, rest.substr(0, at));
        if (kind != ' ') {
            const std::size_t close = rest.find(std::string{'%', kind, ')'}, at + 3);
            if (close == std::string_view::npos) {
                // A group without its closing mark is ordinary text.
                put_text(level, rest.substr(at, 3));
                pos += at + 3;
                continue;
            }
            heading_level inner{std::string(level.buffer.size(), ' '), 0, linlen};
            lay_out(rest.substr(at + 3, close - at - 3), depth + 1, linlen, p, inner);
            const std::string_view group = base::trim_right(std::string_view(inner.buffer).substr(0, inner.last));
            const int glen = static_cast<int>(group.size());
            if (kind == 'L') {
                put_text(level, group);
            } else if (kind == 'C') {
                place_text(level, group, std::max(0, (linlen - glen) / 2), linlen);
            } else {
                const int start = std::max(level.last, level.margin - glen);
                place_text(level, group, start, level.margin);
                level.margin = start;
            }
            pos += close + 3;
            continue;
        }
        // A "%": a parameter when digits up to the next blank name one.
        const std::size_t blank = rest.find(' ', at + 1);
        const std::size_t end = blank == std::string_view::npos ? rest.size() : blank;
        const int n = parameter_number(rest.substr(at + 1, end - at - 1), p.pars.size());
        if (n == 0) {
            put_text(level, "%");
            pos += at + 1;
        } else {
            put_text(level, parameter_text(p, n));
            pos += end;
        }
    }
}

// The column number in the heading: right-aligned in 4 characters, or in
// the blanks before them as well when it has more digits.
std::string column_number(std::int64_t number, int lsp) {
    const std::string field = base::format_int(number, "I4");
    if (field.find('*') == std::string::npos) return std::string(lsp, ' ') + field;
    std::string descriptor = "I";
    descriptor += std::to_string(lsp + 4);
    return base::format_int(number, descriptor);
}

enum class heading_kind { full_block, last_block, totals_only };

// The two column-heading lines of a block as one message: the numbers of
// the block's columns over their value fields, "ROW" over "TOTALS" above the
// row totals column.
std::string column_heading_message(heading_kind kind, const column_heading_layout& layout,
                                   std::int64_t first_number, int count) {
    const std::string lsp(layout.lsp, ' ');
    const std::string rsp(layout.rsp, ' ');
    std::string line1;
    std::string line2;
    if (kind == heading_kind::totals_only) {
        line1 = std::string(17, ' ') + lsp + "ROW";
        line2 = "  ROW" + std::string(12, ' ') + lsp + "TOTALS";
    } else {
        line1 = "  COLUMN" + std::string(9, ' ');
        for (int k = 0; k < count; ++k) line1 += column_number(first_number + k, layout.lsp) + rsp;
        if (kind == heading_kind::last_block) {
            line1 += lsp + "ROW";
            line2 = "  ROW" + std::string(12, ' ') +
                    std::string(static_cast<std::size_t>(count) * (layout.valwid + 1), ' ') + lsp + "TOTALS";
        } else if (count >= layout.ncol) {
            // A block with fewer columns than a full one ends its layout
            // after its last number, and its second line stays blank.
            line2 = "  ROW";
        }
    }
    line1.resize(std::min<std::size_t>(line1.size(), display_line_length));
    line2.resize(std::min<std::size_t>(line2.size(), display_line_length));
    return std::string(base::trim_right(line1)) + "\\\\n" + std::string(base::trim_right(line2));
}

std::string plain_number(std::int64_t value) { return base::format_int(value, "I0"); }

}  // namespace display_headings_detail

void wrparl(int luout, std::span<const std::string> parlin, int stlin, int numlin,
            std::span<const std::string> pars, std::span<const int> lenpar, int linlen, std::string& errmes) {
    BRANTEL_CALLINFO("WRPARL");
    using namespace display_headings_detail;
    if (numlin < stlin) return;
    if (stlin < 1 || static_cast<std::size_t>(numlin) > parlin.size()) {
        base::set_errmes(errmes, "E-Heading lines outside the table");
        base::error_stop("WRPARL", errmes, base::prog_err_id);
        return;
    }
    const int width = std::clamp(linlen, 1, display_line_length);
    const heading_parameters p{pars, lenpar};
    for (int l = stlin; l <= numlin; ++l) {
        const std::string& text = parlin[l - 1];
        const std::string_view part = std::string_view(text).substr(0, std::min<std::size_t>(text.size(), display_line_length));
        heading_level level{std::string(display_line_length, ' '), 0, width};
        lay_out(part, 1, width, p, level);
        std::string_view line = base::trim_right(level.buffer);
        if (static_cast<int>(line.size()) > width - 1) line = line.substr(0, std::max(width - 1, 1));
        base::zv_to_out_line("u", luout, line.empty() ? std::string_view(" ") : line);
    }
}

void chknpg(int luout, int row, int s1, int e1, table_page_state& page, display_heading_tables& tables,
            const table_block_state& block, bool& intflg, char& intres, bool& lfpfm, std::string& errmes) {
    using namespace display_headings_detail;
    const int skip = lfpfm ? 0 : tables.nemhst;
    intres = 'c';
    std::array<std::string, 5> pars{plain_number(page.pgenum), plain_number(static_cast<std::int64_t>(row) + block.rowoff),
                                    std::string(),
                                    plain_number(static_cast<std::int64_t>(block.firstc) + block.coloff),
                                    plain_number(static_cast<std::int64_t>(block.lastc) + block.coloff)};
    auto lengths = [&pars] {
        std::array<int, 5> l{};
        for (std::size_t k = 0; k < pars.size(); ++k) l[k] = static_cast<int>(pars[k].size());
        return l;
    };
    std::array<int, 5> lenpar = lengths();
    const bool has_names = !base::trim_right(block.chhead).empty();

    bool break_page = false;
    if (page.newpge == 0) {
        if (row == s1) {
            break_page = !((tables.nmhead - skip) + page.curlin + (has_names ? 1 : 0) + 1 < page.pgelen - page.minlin);
        } else {
            if (page.pgelen - page.curlin > e1 - row) return;
            break_page = (page.curlin >= page.pgelen - page.minlin &&
                          e1 - row - (page.pgelen - page.curlin) < page.minlin) ||
                         page.curlin >= page.pgelen;
            if (!break_page) return;
        }
        if (break_page) page.newpge = 1;
    } else {
        break_page = true;
    }

    if (break_page) {
        // Leave the page: its footer, pushed down to the foot of the page.
        if (page.chkpft == 1 && tables.npfoot > 0) {
            if (luout != 0) {
                const int blanks = std::max(page.pgelen - page.curlin + 1, 0) + 1;
                for (int k = 0; k < blanks; ++k) base::zv_to_out_line("f", luout, "");
            } else {
                base::zv_to_out_1("t", 0, " ");
            }
            wrparl(luout, tables.pfoot, 1, tables.npfoot, pars, lenpar, page.pgewid, errmes);
        }
        if (page.newpge == 2) {
            page.curlin = page.pgelen;
            return;
        }
        // Start the next page.
        ++page.pgenum;
        pars[0] = plain_number(page.pgenum);
        lenpar = lengths();
        if (luout != 0) {
            base::zv_to_out_line("f", luout, std::string(1, page.ffch));
        } else if (intflg) {
            std::string ans(1, ' ');
            input::zvpaus(ans, errmes);
            const char first = ans.empty() ? ' ' : ans.front();
            if (first == 'F' || first == 'f') {
                intres = 'f';
                return;
            }
            if (first == 'N' || first == 'n') {
                intres = 'n';
                intflg = false;
                tables.npfoot = 0;
            }
        } else {
            base::zv_to_out_1("t", 0, " ");
        }
        page.chkpft = 1;
        if (tables.nphead > 0) wrparl(luout, tables.phead, 1, tables.nphead, pars, lenpar, page.pgewid, errmes);
        page.curlin = tables.nphead;
    } else if (row != s1) {
        return;
    }

    // The headings of the block.
    if (skip < tables.nmhead) {
        base::zv_to_out_1("u", luout, " ");
        wrparl(luout, tables.mhead, skip + 1, tables.nmhead, pars, lenpar, page.pgewid, errmes);
        page.curlin += tables.nmhead - skip + 1;
        lfpfm = false;
    }
    base::zv_to_out_1("u", luout, " ");
    page.curlin += 1;

    const bool rows_totals_kind = block.conten == 1 || block.conten == 5;
    const int count = block.lastc - block.firstc + 1;
    const std::int64_t first_number = static_cast<std::int64_t>(block.firstc) + block.coloff;
    std::string message;
    if (block.lastcl == 1 && block.ncleft >= 1 && rows_totals_kind) {
        message = column_heading_message(heading_kind::last_block, block.fclt, first_number, count);
    } else if (block.sloop == 1) {
        message = column_heading_message(heading_kind::totals_only, block.fclt, first_number, 0);
    } else if (block.lastcl == 0 && block.conten != 3) {
        message = column_heading_message(heading_kind::full_block, block.fclnt, first_number, count);
    } else {
        base::set_errmes(errmes, block.lastcl == 1 && block.ncleft >= 1 ? "E-Invalid format mix with last column"
                                                                        : "E-Invalid format mix");
        base::error_stop("CHKNPG", errmes, base::prog_err_id);
        return;
    }
    base::zv_to_out_1("u", luout, message);
    page.curlin += 2;
    if (has_names) {
        base::zv_to_out_line("u", luout, block.chhead);
        page.curlin += 1;
    }
}

}  // namespace data
