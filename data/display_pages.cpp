// kydsp and kydspss: the frame of each display in the Display file. See
// display_pages.h.
#include "data/display_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/size_texts.h"
#include "base/termination.h"
#include "data/work_vectors.h"
#include "headers/classic_checks.h"

namespace data {

namespace display_pages_detail {

constexpr std::string_view kydsp_name = "KYDSP";

// Sets errmes before handing it to error_stop. The callers return straight after this call, so no
// more of the display is written if error_stop comes back.
void stop(std::string_view routine, std::string message, std::string& errmes, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, kind);
}

// A heading text as it is kept: cut at the length of a heading line.
std::string heading_line(std::string text) {
    if (text.size() > static_cast<std::size_t>(display_line_length)) text.resize(display_line_length);
    return text;
}

// "(" + the items of the first cdim arguments joined by "," + ")": set names,
// and for an argument fixed at an element that element's name in double
// quotes (its number when the set's names are not known). Empty for a
// scalar.
std::string argument_text(std::int32_t cdim, const display_sets& setno, const display_dims& eltno,
                          const heading_set_tables& sets, std::string& errmes) {
    // A scalar gets no parentheses at all, so its name stands alone in the headings.
    if (cdim <= 0) return {};
    std::array<std::int32_t, 15> elements{};
    for (std::size_t k = 0; k < 15; ++k) elements[k] = static_cast<std::int32_t>(eltno[k]);
    // zvses3 fills a blank buffer and reports the length used in lsech. The clamp keeps substr
    // within the buffer whatever length comes back.
    std::string sech(1024, ' ');
    int lsech = 0;
    base::zvses3(cdim, ",", setno, elements, 15, sets.stnm, sets.stelst, sets.elad, sets.stel, sech, lsech, errmes);
    return sech.substr(0, static_cast<std::size_t>(std::clamp<int>(lsech, 0, static_cast<int>(sech.size()))));
}

// The numbers of positions shown joined by "x" ("1" for a scalar).
std::string size_text(std::int32_t cdim, const display_dims& counts, std::string& errmes) {
    int acdim = cdim;
    std::string chars(200, ' ');
    int lchar = 0;
    base::zvcxsz2i8(acdim, counts, chars, lchar, errmes);
    return chars.substr(0, static_cast<std::size_t>(std::clamp<int>(lchar, 0, static_cast<int>(chars.size()))));
}

// The data-type words of the store in use: "real (single)", "real (double)"
// or "integer".
std::string data_type_text(const display_values& v, std::string& errmes) {
    std::string_view code;
    if (v.usesinglearray) {
        code = "rl";
    } else if (v.usedoublearray) {
        code = "dl";
    } else if (v.useintarray) {
        code = "il";
    } else {
        // No store flag is set, so there is no data type to name; the heading gets an empty text
        // if the stop returns.
        stop(kydsp_name, "E-Should not get here", errmes, base::prog_err_id);
        return {};
    }
    std::string desc;
    int len = 0;
    headers::descdatatype(code, desc, len);
    return desc.substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

// Lines first..last (1-based) of lines, with "%1" the page number page.
void write_heading_lines(std::int32_t unit, std::span<const std::string> lines, int first, int last,
                         std::int32_t page, std::int32_t width, std::string& errmes) {
    // The page number is the only parameter, so "%1" is replaced and a "%2" would stay as ordinary
    // text. wrparl reads the digits up to the next blank, so "%1" must be followed by a blank or
    // end its line: with page 12, "Page %1 of" becomes "Page 12 of".
    const std::array<std::string, 1> pars{std::to_string(page)};
    const std::array<int, 1> lenpar{static_cast<int>(pars[0].size())};
    wrparl(unit, lines, first, last, pars, lenpar, width, errmes);
}

// The block of an array that has no elements: its headings, the words that
// say so and, with a page for each array, the rest of the page and its
// footer.
void write_empty_array(std::int32_t unit, display_heading_tables& h, display_page_options& opts,
                       std::string& errmes) {
    if (opts.dspanp) {
        int ffch = 12;
        base::zvbnf1("ff", ffch, errmes);
        base::zv_to_out_1("f", unit, std::string(1, static_cast<char>(ffch)));
        // The array starts a page of its own, so the line and page counters restart before the
        // header is written and counted.
        opts.dspcln = 0;
        opts.dspcpn = 1;
        write_heading_lines(unit, h.phead, 1, h.nphead, 1, opts.dspwid, errmes);
        opts.dspcln += h.nphead;
    } else {
        base::zv_to_out_1("f", unit, "\\\\n\\\\n\\\\n ");
        write_heading_lines(unit, h.mhead, 1, h.nmhead, opts.dspcpn, opts.dspwid, errmes);
        opts.dspcln += h.nmhead + 3;
    }
    base::zv_to_out_1("f", unit, "\\\\n\\\\n  (There is no data to show since one of the sets is empty.)\\\\n\\\\n");
    // Two breaks, the sentence and two more breaks count as five lines.
    opts.dspcln += 5;
    if (!opts.dspanp) return;
    // Blank lines push the footer down, with three lines held back for it. With 60 lines to a page
    // and a header of 3, dspcln is 3 + 5 = 8 and 60 - 8 - 3 = 49 blanks are written. A negative
    // result writes none, and unit 0 gets no filling.
    const std::int32_t fill = opts.dsplpg - opts.dspcln - 3;
    if (unit != 0) {
        for (std::int32_t k = 0; k < fill; ++k) base::zv_to_out_1("f", unit, " ");
    }
    write_heading_lines(unit, h.pfoot, 1, h.npfoot, 1, opts.dspwid, errmes);
}

}  // namespace display_pages_detail

void reset_display_settings() {
    kydspi = kydspi_record{};
    kydspl = kydspl_record{};
}

// Builds the heading texts in h, has wrrimt write the values under them, and hands the page
// position back through opts. The size, type and label lines are collected in phead for both page
// modes; without a page for each array they are then moved to the main heading.
void kydsp(std::string_view caller, std::int32_t dspun, const display_array& a, const heading_set_tables& sets,
           std::span<const std::string> label, display_page_options& opts, std::string& errmes) {
    BRANTEL_CALLINFO("KYDSP");
    using namespace display_pages_detail;
    // Checked before any heading is built; the lower width limit also keeps the divider length,
    // dspwid - 4, positive.
    if (opts.dspwid < 70 || opts.dspwid > 200 || opts.dsplpg < 20) {
        return stop(kydsp_name, "E-DSPWID or DSPLPG not as expected", errmes, base::prog_err_id);
    }
    // The limited value goes back through opts, and kywcvva_display keeps it: a setting of 12
    // becomes 10 for later displays too.
    opts.ndec = std::clamp<std::int32_t>(opts.ndec, 0, 10);
    const std::int32_t cdim = std::clamp<std::int32_t>(a.cdim, 0, 15);

    // ---- control vectors
    display_heading_tables h;
    h.outfmt = {1};
    if (opts.dspanp) {
        h.pgefmt = {opts.dsplpg, opts.dspwid, 0, 3, 0, 9};
    } else {
        // Entries 2 and 4 carry the page number and the line reached, so this display goes on
        // where the previous one ended. They are read back after wrrimt.
        h.pgefmt = {opts.dsplpg, opts.dspwid, opts.dspcpn, 0, opts.dspcln, 9};
    }
    h.cntfmt = {1, 1, 1, 1};
    h.valfmt = {9, opts.ndec, 1, opts.dspoim ? 0 : 1, 1};

    // ---- the whole array or a part of it
    bool whole = true;
    // One dimension is enough to make the display a part: a start after position 1, a fixed
    // element, fewer positions than the dimension has (3 of 5), or a different set. A scalar skips
    // the loop and counts as whole.
    for (std::size_t k = 0; k < static_cast<std::size_t>(cdim); ++k) {
        if (a.stposarray[k] > 1 || a.eltnoarray[k] != 0 || a.hmtowritearray[k] < a.dimarray[k] ||
            a.bigsetnoarray[k] != a.smallsetnoarray[k]) {
            whole = false;
        }
    }
    // The zero element numbers make this text name the sets of the full array; ssech below uses
    // the smaller sets and the fixed elements.
    const std::string bsech = argument_text(cdim, a.bigsetnoarray, display_dims{}, sets, errmes);
    const std::string ssech = argument_text(cdim, a.smallsetnoarray, a.eltnoarray, sets, errmes);
    std::string name(base::trim_right(a.cname));
    if (name.empty()) name = " ";

    // ---- first heading line and size line
    const std::string display_of = whole ? "Display of (all of) '" + name + bsech + "'."
                                         : "Display of the " + name + ssech + " part of";
    // For a part the sentence runs on into the size line, which begins with the full array's name,
    // so the two lines must stay next to each other.
    if (opts.dspanp) {
        h.phead[0] = heading_line("Page %1 of " + display_of);
    } else {
        // Longer than most pages need; wrparl cuts it to the page width.
        h.mhead[0] = std::string(display_line_length, '+');
        h.mhead[1] = heading_line(display_of);
    }
    const std::string size = size_text(cdim, a.hmtowritearray, errmes);
    const std::string size_line = whole ? " This coefficient is of size " + size + "."
                                        : " '" + name + bsech + "'. This part is of size " + size + ".";
    h.phead[1] = heading_line(size_line + " " + data_type_text(a.values, errmes) + " data.");
    h.nphead = 2;
    for (const std::string& line : label) {
        // Blank labels are skipped, and labels beyond the limit are dropped without a message. The
        // limit keeps one phead entry free for the divider added below.
        if (base::trim_right(line).empty() || h.nphead >= display_heading_tables::mphead - 1) continue;
        h.phead[static_cast<std::size_t>(h.nphead++)] = heading_line(line);
    }

    // ---- completion by page mode
    const std::string divider(static_cast<std::size_t>(opts.dspwid - 4), '-');
    if (opts.dspanp) {
        h.phead[static_cast<std::size_t>(h.nphead++)] = divider;
        // The whole heading sits in the page header here, so it is repeated on each page and there
        // is no separate main heading.
        h.nmhead = 0;
        h.nemhst = 0;
        h.pfoot[0] = divider;
        // The footer repeats the first header line with its "%1" still in place, so wrparl fills
        // in the number of the page being left.
        h.pfoot[1] = h.phead[0];
        h.npfoot = 2;
    } else {
        if (caller != "ky") return stop(kydsp_name, "E-Unexpected CALLER", errmes, base::prog_err_id);
        // Must run before phead[0] and phead[1] are overwritten below. With nphead 3, phead[1] and
        // phead[2] go to mhead[2] and mhead[3], mhead[4] is the closing blank line and nmhead
        // becomes 5.
        for (int k = 2; k <= h.nphead; ++k) {
            h.mhead[static_cast<std::size_t>(k)] = h.phead[static_cast<std::size_t>(k - 1)];
        }
        h.mhead[static_cast<std::size_t>(h.nphead + 1)].clear();
        h.nmhead = h.nphead + 2;
        // Once lfpfm is false, chknpg leaves out the first nemhst main heading lines. Making that
        // all of them keeps the main heading from being repeated on later pages.
        h.nemhst = h.nmhead;
        h.phead[0] = "Page %1 of this Display file";
        h.phead[1] = divider;
        h.nphead = 2;
        h.npfoot = 0;
    }

    // ---- the values
    bool empty = false;
    // A single dimension with nothing to show makes the display empty. A scalar has no dimensions
    // to test, so it goes on to wrrimt.
    for (std::size_t k = 0; k < static_cast<std::size_t>(cdim); ++k) empty = empty || a.hmtowritearray[k] == 0;
    if (empty) return write_empty_array(dspun, h, opts, errmes);

    std::string result;
    bool intflg = false;
    char intres = 'c';
    wrrimt(a, h, dspun, result, intflg, intres, true, true, sets, opts.d1drow, errmes);
    // A text in result means that wrrimt failed. Its first character becomes "E" to match the
    // other error messages, and the stop is reported as a user error, not a program error.
    if (!base::trim_right(result).empty()) {
        result[0] = 'E';
        return stop(kydsp_name, result, errmes, base::user_err_id);
    }
    // With a page for each array the position is not carried over, so opts keeps its counters.
    if (!opts.dspanp) {
        opts.dspcpn = h.pgefmt[2];
        opts.dspcln = h.pgefmt[4];
    }
}

void kydspss(std::string_view caller, std::int32_t dspun, const display_array& a, const heading_set_tables& sets,
             std::span<const std::string> label, display_page_options& opts,
             const text_data::tricss_subsets& maps, std::string& errmes) {
    BRANTEL_CALLINFO("KYDSPSS");
    const std::int32_t cdim = std::clamp<std::int32_t>(a.cdim, 0, 15);
    // Without a subset map in any dimension the values can be displayed straight from their own
    // store, and no copy is made.
    bool chains = false;
    for (std::size_t k = 0; k < static_cast<std::size_t>(cdim); ++k) chains = chains || maps.nssmap[k] != 0;
    if (!chains) return kydsp(caller, dspun, a, sets, label, opts, errmes);

    // The values shown, gathered in column-major order of the part shown.
    std::int64_t n = 1;
    // Room is reserved for the full array, not just the part: an array of 5 by 4 with 3 by 2 shown
    // gets 20 places and needs 6. A negative size counts as 0.
    for (std::size_t k = 0; k < static_cast<std::size_t>(cdim); ++k) n *= std::max<std::int64_t>(a.dimarray[k], 0);
    const bool real = a.values.usesinglearray || a.values.usedoublearray;
    // Only the vector of the kind in use gets the full length; the other has a single place.
    std::vector<float> rwork = detail::working_array<float>(real ? n : 1, "KYDSPSS");
    std::vector<std::int32_t> iwork = detail::working_array<std::int32_t>(real ? 1 : n, "KYDSPSS");
    std::vector<double> dwork;

    text_data::tricss_big_array big;
    big.usesinglearr = a.values.usesinglearray;
    big.singlearr = a.values.singlearray;
    big.usedoublearr = a.values.usedoublearray;
    big.doublearr = a.values.doublearray;
    big.useintarr = a.values.useintarray;
    big.intarr = a.values.intarray;
    text_data::tricss_vectors vectors;
    if (a.values.usedoublearray) {
        // The 8-byte values are gathered as they are, then narrowed.
        dwork = detail::working_array<double>(static_cast<std::int64_t>(rwork.size()), "KYDSPSS");
        vectors.usesdvect = true;
        vectors.sdvect = dwork;
    } else {
        vectors.svect = rwork;
    }
    vectors.sivect = iwork;
    text_data::tricss_dims small{};
    text_data::tricss_dims bigdims{};
    text_data::tricss_dims start{};
    // Dimensions past cdim are set to size 1 and start 1, so they add nothing to the part.
    for (std::size_t k = 0; k < 15; ++k) {
        const bool used = k < static_cast<std::size_t>(cdim);
        small[k] = used ? a.hmtowritearray[k] : 1;
        bigdims[k] = used ? a.dimarray[k] : 1;
        start[k] = used ? a.stposarray[k] : 1;
    }
    text_data::kytricss("f", std::max<std::int32_t>(cdim, 1), vectors, small, big, bigdims, start, maps, errmes);
    // dwork is empty unless the store is double, so this loop does nothing for the other kinds.
    for (std::size_t k = 0; k < dwork.size(); ++k) rwork[k] = static_cast<float>(dwork[k]);

    // The copy keeps the name, set numbers and fixed elements, so the headings still describe the
    // original part. Sizes and starts now describe the gathered values, which leaves the set
    // numbers and fixed elements to decide in kydsp whether the display is whole.
    display_array shown = a;
    for (std::size_t k = 0; k < 15; ++k) {
        shown.dimarray[k] = k < static_cast<std::size_t>(cdim) ? a.hmtowritearray[k] : 1;
        shown.stposarray[k] = 1;
    }
    // Clears the flags of the original store first. Double values are shown from rwork, so their
    // size line gives the single real type.
    shown.values = display_values{};
    if (real) {
        shown.values.usesinglearray = true;
        shown.values.singlearray = rwork;
    } else {
        shown.values.useintarray = true;
        shown.values.intarray = iwork;
    }
    kydsp(caller, dspun, shown, sets, label, opts, errmes);
}

// Connects the shared display settings with kydspss: they are copied into opts for the call, and
// what the call may change is copied back afterwards.
void kywcvva_display(std::string_view name, std::int32_t nind, const display_dims& dimarray,
                     const display_dims& stposarray, const display_dims& hmtowritearray,
                     const display_sets& fullargsetno, const display_sets& wrsetno, const display_sets& wreln,
                     const display_values& values, std::int32_t unit, const std::array<std::int32_t, 15>& nssmap,
                     std::span<const std::int64_t> ssmpsk, std::string& errmes) {
    display_array a;
    a.cname = base::pad_to(name, 40);
    a.cdim = nind;
    a.dimarray = dimarray;
    a.stposarray = stposarray;
    a.hmtowritearray = hmtowritearray;
    a.bigsetnoarray = fullargsetno;
    a.smallsetnoarray = wrsetno;
    for (std::size_t k = 0; k < 15; ++k) a.eltnoarray[k] = wreln[k];
    a.values = values;
    display_page_options opts{.dspanp = kydspl.dspanp, .dspoim = kydspl.dspoim, .d1drow = kydspl.d1drow,
                              .dspcpn = kydspi.dspcpn, .dspcln = kydspi.dspcln, .dspwid = kydspi.dsppw,
                              .dsplpg = kydspi.dsppl, .ndec = kydspi.dspdec};
    // One blank label, which kydsp skips, so no label line appears.
    const std::array<std::string, 1> label{std::string(80, ' ')};
    kydspss("ky", unit, a, model_heading_set_tables(), label, opts, model_subset_maps(nssmap, ssmpsk), errmes);
    // Keeps the page and line reached, so that the next display continues from there.
    kydspi.dspcpn = opts.dspcpn;
    kydspi.dspcln = opts.dspcln;
    kydspi.dspdec = opts.ndec;
}

}  // namespace data
