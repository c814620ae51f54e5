// Several coefficients or variables side by side as one text table: one
// column per array, one row per element (or pair of elements) of the
// statement's arguments, each value followed by a comma.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/size_texts.h"
#include "data/components.h"
#include "data/subsets.h"
#include "data/text_headings.h"
#include "data/text_writes.h"
#include "data/text_writes_detail.h"
#include "files/unit_runtime.h"
#include "memory/argument_sets.h"
#include "memory/character_stores.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"

namespace data {

namespace table_writes_detail {

using text_writes_detail::name_text;
using text_writes_detail::stop;

// Settles which arrays form the columns and how their own arguments follow from the statement's,
// then writes a head and one record per row. A statement argument names either a whole set, over
// which the rows range, or one element, which is the same in every row. A column may be declared
// over larger sets than the statement uses, so the way to its indices is worked out once, as a
// fixed position, an offset or a chain of maps, and applied in each row. The row labels come from
// the first column.
constexpr int max_chain = 30;
constexpr int max_chains_total = 1000;
constexpr std::size_t max_line = 4095;

// How column c reaches its own argument set from the statement's argument.
struct column_argument {
    // The row loop tests fixed, then by_offset, and follows the chain when both are false, so a
    // default object stands for the chain.
    bool fixed = false;
    std::int64_t position = 0;  // fixed: the element's position in the column's own set
    bool by_offset = false;
    std::int64_t offset = 0;
    std::vector<int> chain;     // subset relations followed by their maps
};

// number is positive for both kinds; the sign that tells them apart in the statement's entry has
// been turned into kind. args holds the mapped arguments in order, at most two.
struct table_column {
    std::string kind;  // "cs" or "vc"
    std::int32_t number = 0;
    char type = 'r';
    std::vector<column_argument> args;
};

// One record: the format's blank, then text.
void write_record(int unit, std::string_view text, std::string& errmes) {
    const int status = files::write_line(unit, " " + std::string(text));
    if (status != files::io_ok) {
        base::set_errmes(errmes, "E-Error writing table");
        base::error_stop("KYWRTBL", errmes, base::write_err_id, status, unit);
        throw base::RunEnd{4, errmes};
    }
}

// column counts from 1; 0 would wrap, as 1 is subtracted from an unsigned value. "AB" placed at
// column 5 of an empty line gives four blanks and AB. Text already there is overwritten and the
// line never gets shorter.
void place(std::string& line, std::size_t column, std::string_view text) {
    if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
    line.replace(column - 1, text.size(), text);
}

}  // namespace table_writes_detail

// Columns and argument mappings are settled before the first record goes out, so a bad column or a
// missing subset relation stops the run with nothing of this table written. The code after each
// stop counts on it not returning.
void kywrtbl(std::int32_t igno, std::int32_t thiswriteno, int wrun, std::string& errmes) {
    BRANTEL_CALLINFO("KYWRTBL");
    using namespace table_writes_detail;
    const auto& wr = model_tables::wr;
    const auto& cs = model_tables::cs;
    const auto& vc = model_tables::vc;
    const auto& st = model_tables::st;
    const std::int32_t w = thiswriteno;

    // The layout
    const char layout = wr.wrtabletype(w);
    if (layout != 'S' && layout != 'L' && layout != 'N')
        stop("KYWRTBL", "E-Unexpected wrTableType: " + std::string(1, layout), errmes);

    // The columns and the statement's arguments
    std::int32_t first = 1;
    // The column entries of the table writes lie one after another, so this write's start follows
    // from the counts of the earlier ones. Writes marked with a small 'n' are passed over: with
    // counts 3 and 2 and an 'n' write between them, first becomes 6. The capital 'N' is a layout
    // and does count.
    for (std::int32_t v = 1; v < w; ++v)
        if (wr.wrtabletype(v) != 'n') first += wr.numcvwritetable(v);
    const std::int32_t ncols = wr.numcvwritetable(w);
    if (ncols < 1 || first + ncols - 1 > model_tables::dimcvwritetable)
        stop("KYWRTBL", "E-Unexpected number of table columns", errmes);
    std::vector<table_column> columns(static_cast<std::size_t>(ncols));
    for (std::int32_t c = 0; c < ncols; ++c) {
        const std::int32_t entry = wr.cvwritetable(first + c);
        table_column& col = columns[static_cast<std::size_t>(c)];
        // The sign carries the kind: 12 is coefficient 12 and -7 is variable 7. A zero falls to
        // the "vc" side and is stopped below.
        col.kind = entry > 0 ? "cs" : "vc";
        col.number = entry > 0 ? entry : -entry;
        if (entry == 0 || col.number > (entry > 0 ? cs.numcs : vc.numvc))
            stop("KYWRTBL", "E-Unexpected column of the table: " + std::to_string(entry), errmes);
        // The column's kind and value type
        col.type = entry > 0 ? cs.cstp(col.number) : 'r';
    }
    // The first column gives the number of arguments for the whole table and, through headsets,
    // the sets whose element names label the rows.
    const table_column& head = columns.front();
    std::int32_t nind = 0;
    std::array<std::int32_t, memory::mmfullargs> headsets{};
    memory::getfullargsetno(head.kind, head.number, nind, headsets, errmes);
    std::array<std::int32_t, memory::mmrwdargs> s7{}, e7{};
    memory::getrwdseteltargno("wr", head.kind, w, s7, e7, errmes);
    std::array<std::int32_t, 15> argsetno{}, argeltno{};
    for (int k = 0; k < memory::mmrwdargs; ++k) {
        argsetno[static_cast<std::size_t>(k)] = s7[static_cast<std::size_t>(k)];
        argeltno[static_cast<std::size_t>(k)] = e7[static_cast<std::size_t>(k)];
    }
    const int usedargs = std::min<std::int32_t>(nind, 2);

    // Each column's argument sets related to the statement's arguments
    const bool ignorepostsimss = model_tables::ig.igpostsim(igno) == 'n';
    const auto& stel = memory::jwinc3.stel.values();
    int totalchain = 0;
    for (table_column& col : columns) {
        std::int32_t colnind = 0;
        std::array<std::int32_t, memory::mmfullargs> colsets{};
        memory::getfullargsetno(col.kind, col.number, colnind, colsets, errmes);
        for (int k = 0; k < usedargs; ++k) {
            const auto ku = static_cast<std::size_t>(k);
            const std::int32_t own = colsets[ku];
            column_argument a;
            const std::int32_t arg = wr.wrarg(w)(k + 1);
            // A positive argument is a set number; otherwise its negative is an element's number
            // in the set given by wrseteltisin.
            if (arg <= 0) {
                const std::int32_t in = wr.wrseteltisin(w)(k + 1);
                // With the set's names starting at 11 in stel, argument -3 gives 11 + 3 - 1 = 13,
                // the third name. The size test keeps a number from reaching into the names of the
                // next set.
                const std::int64_t at = static_cast<std::int64_t>(st.stadd(in)) - arg - 1;  // 1-based
                if (at < 1 || at > static_cast<std::int64_t>(stel.size()) || -arg > st.ssz(in))
                    stop("KYWRTBL", "E-Element number out of range", errmes);
                const std::string element(base::trim_right(stel[static_cast<std::size_t>(at - 1)]));
                bool found = false;
                int pos = 0;
                // The element is looked up by name because its number in one set need not be its
                // number in the column's own set.
                base::gicfd(element, static_cast<int>(stel.size()), stel, st.stadd(own), st.ssz(own), found, pos,
                            errmes);
                if (!found)
                    stop("KYWRTBL", "E-Element " + element + " not found in " + base::pad_to(st.stnam(own), 12),
                         errmes);
                a.fixed = true;
                // pos counts through the whole of stel: found at 24 in a set starting at 21, the
                // element has position 4.
                a.position = pos - st.stadd(own) + 1;
            } else {
                std::vector<int> chain(max_chain, 0);
                int level = 0;
                if (!detail::subset_chain(arg, own, ignorepostsimss, model_tables::ss.numss, "MaxNumSSMap", chain,
                                          level, errmes)) {
                    base::say("Set \"" + std::string(base::trim_right(st.stnam(arg))) +
                              "\" is not a subset of set \"" + std::string(base::trim_right(st.stnam(own))) + "\".");
                    stop("KYWRTBL", "E-Not a subset", errmes);
                }
                totalchain += level;
                if (totalchain > max_chains_total) stop("KYWRTBL", "E-TotNumSSMap is too small", errmes);
                chain.resize(static_cast<std::size_t>(level));
                // Between intertemporal sets a step is a plain shift, so the offsets are summed
                // here and the row loop adds one number: offsets 2 and 3 turn position 1 into 6.
                // If either end is not intertemporal, the argument goes through the maps instead.
                a.by_offset = st.sttp(arg) == 'i' && st.sttp(own) == 'i';
                if (a.by_offset)
                    for (const int d : chain) a.offset += model_tables::ss.ssios(d);
                a.chain = std::move(chain);
            }
            col.args.push_back(std::move(a));
        }
    }

    // Loop sizes and rows
    std::array<std::int32_t, 2> loop{1, 1};
    std::int64_t rows = 1;
    for (int k = 0; k < std::min<std::int32_t>(nind, memory::mmrwdargs); ++k) {
        const std::int32_t arg = wr.wrarg(w)(k + 1);
        // A single element takes one turn, and an unknown size of -1 counts as 0, which leaves the
        // table without rows. Sets of 3 and 4 elements give 12 rows.
        const std::int32_t size = arg > 0 ? std::max(st.ssz(arg), 0) : 1;
        if (k < 2) loop[static_cast<std::size_t>(k)] = size;
        rows *= size;
    }

    // The row text
    const heading_set_tables sets = model_heading_set_tables();
    std::string rowtext(1024, ' ');
    int lrow = 0;
    base::zvses3(nind, ":", argsetno, argeltno, 15, sets.stnm, sets.stelst, sets.elad, sets.stel, rowtext, lrow,
                 errmes);
    rowtext.resize(static_cast<std::size_t>(std::max(lrow, 0)));
    // One argument needs no brackets: (REG) becomes REG.
    if (nind == 1 && rowtext.size() >= 2 && rowtext.front() == '(' && rowtext.back() == ')')
        rowtext = rowtext.substr(1, rowtext.size() - 2);

    // The head
    for (int k = 0; k < 3; ++k) write_record(wrun, " ", errmes);
    write_record(wrun, "  ! Table with " + std::to_string(ncols) + " columns of values", errmes);
    write_record(wrun, "  ! Table has " + std::to_string(rows) + " rows which range over " + rowtext, errmes);
    write_record(wrun, " ", errmes);
    std::string heading;
    std::size_t z = 5;
    if (layout != 'N') {
        // With REG this cell fills columns 5 to 10, so the first name begins at column 12.
        // "SALES," then ends at 17, z becomes 18 and the next name begins at 20.
        place(heading, 5, rowtext + "  ,");
        z = heading.size();
    }
    for (const table_column& col : columns) {
        place(heading, z + 2, name_text(col.kind == "cs" ? cs.csnam(col.number) : vc.vcnam(col.number)) + ",");
        z = heading.size() + 1;
    }
    heading.resize(z, ' ');
    write_record(wrun, heading, errmes);

    // Tables of more than two arguments are not written.
    if (nind > 2) stop("KYWRTBL", "E-Not implemented", errmes);

    // The rows, the first argument fastest
    const base::EditDescriptor form = *base::parse_edit_descriptor("1PG15.8E2");
    const bool long_names = layout == 'L';
    const auto& labels = long_names ? memory::jwinc3.longstel.values() : memory::jwinc3.stel.values();
    std::vector<int> labelsets(static_cast<std::size_t>(std::max(nind, 1)), 0);
    for (int k = 0; k < nind; ++k) labelsets[static_cast<std::size_t>(k)] = headsets[static_cast<std::size_t>(k)];
    std::vector<std::int32_t> labelpos(labelsets.size(), 1);
    // Both loop sizes start as 1, so a table without arguments gives one row and one with a single
    // argument runs the outer loop once.
    for (std::int32_t i2 = 1; i2 <= loop[1]; ++i2) {
        for (std::int32_t i1 = 1; i1 <= loop[0]; ++i1) {
            const std::array<std::int32_t, 2> here{i1, i2};
            std::string line;
            std::size_t p = 5;
            for (std::size_t ci = 0; ci < columns.size(); ++ci) {
                const table_column& col = columns[ci];
                argument_indices index{};
                index.fill(1);
                for (int k = 0; k < usedargs; ++k) {
                    const column_argument& a = col.args[static_cast<std::size_t>(k)];
                    std::int64_t pos = here[static_cast<std::size_t>(k)];
                    if (a.fixed) {
                        pos = a.position;
                    } else if (a.by_offset) {
                        pos += a.offset;
                    } else {
                        pos = detail::through_maps(pos, a.chain, "KYWRTBL", "E-Unexpected SSMPST", errmes);
                    }
                    index[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(pos);
                }
                // index now holds positions in the first column's own sets, the same sets that
                // labelsets names, so the label finds the right element. Later columns may reach
                // other sets and must not change it.
                if (ci == 0 && layout != 'N') {
                    for (int k = 0; k < nind; ++k)
                        labelpos[static_cast<std::size_t>(k)] = index[static_cast<std::size_t>(k)];
                    std::string label(1024, ' ');
                    int llabel = 0;
                    base::zvatc3i4(nind, labelpos, true, labelsets, sets.stelst, sets.elad,
                                   long_names ? memory::lllongstel : memory::llstel, labels, ":", false, false, {},
                                   label, llabel, errmes);
                    label.resize(static_cast<std::size_t>(std::max(llabel, 0)));
                    // The label "food" takes columns 5 to 10 with its blank and comma, which makes
                    // p 10. Under layout N there is no label and p stays 5.
                    place(line, 5, label + " ,");
                    p = line.size();
                }
                std::string v;
                if (col.type == 's') {
                    const std::int32_t chlen = std::max(cs.cschlen(col.number), 1);
                    std::vector<char> chars(static_cast<std::size_t>(chlen), ' ');
                    std::int64_t end = 0;
                    memory::get1vchcs(col.number, index, chlen, 1, chars, end, errmes);
                    v.assign(chars.data(), std::min<std::size_t>(chars.size(), 64));
                } else {
                    bool isreal = false, isdouble = false;
                    float r = 0.0F;
                    double d = 0.0;
                    std::int32_t iv = 0;
                    // The flags choose which of r, d and iv is written; with neither set it is iv.
                    kyget1vri(col.number, col.kind, index, isreal, isdouble, r, d, iv, errmes);
                    if (isreal)
                        base::append_real(v, r, form);
                    else if (isdouble)
                        base::append_real(v, d, form);
                    else
                        v = std::to_string(iv);
                }
                v = name_text(v);
                if (p + 2 + v.size() > max_line) stop("KYWRTBL", "E-MaxLenLine is too small", errmes);
                line.resize(p, ' ');
                line += "  " + v + ",";
                p = line.size();
            }
            line.resize(p, ' ');
            write_record(wrun, line, errmes);
        }
    }
}

}  // namespace data
