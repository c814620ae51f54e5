// The comment heading of a text array: see text_headings.h.
#include "data/text_headings.h"

#include <algorithm>
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/size_texts.h"
#include "base/str.h"
#include "base/termination.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

// Builds a block of comment lines that names an array, its arguments and its size, and writes it.
// kyhwct and kyhwct2 differ in their wording and in the builders for argument and size text, which
// they pass to write_heading as functions; it writes the heading with its underline, then the size
// if it did not fit, then the label. The remaining functions give text data routines the model's
// set tables, subset maps and a prepared transfer, with views into the tables rather than copies.
constexpr std::string_view routine_name = "KYHWCT";
constexpr std::size_t line_length = 128;
constexpr std::string_view new_line = "\\\\n";

// This stop is declared to return, so its callers leave with return stop(...) and no heading is
// written after a refusal.
void stop(std::string message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine_name, errmes, base::prog_err_id);
}

// How the two routines word the heading.
struct wording {
    std::string single;        // after the name of a single value
    std::string size_joined;   // before the size on the heading line
    std::string size_alone;    // before the size on a line of its own
};

void write_block(std::int32_t txun, const std::string& text) { base::zv_to_out_1("u", txun, base::str(text)); }

// The heading of either routine, once the argument text builder has been
// chosen; argument_text and size_text fill a field and give its used length.
template <class ArgumentText, class SizeText>
void write_heading(std::int32_t txun, std::string_view csname, std::int32_t nind, const wording& words,
                   std::string_view wrlabel, ArgumentText argument_text, SizeText size_text) {
    // The name: without trailing blanks, at least one character.
    std::string name(base::trim_right(csname));
    // A name that is blank or one character long falls back on the first character of csname: "X
    // " gives X and an all-blank name gives one blank, so used is at least 14.
    if (name.size() < 2) name = csname.empty() ? std::string(" ") : std::string(csname.substr(0, 1));

    std::string heading = " ! Values of " + name;
    std::size_t used = heading.size();
    std::string size;
    bool size_done = true;
    if (nind <= 0) {
        heading += words.single;
    } else {
        // The argument text directly after the name, in what is left of the line.
        std::string sech(line_length > used ? line_length - used : 0, ' ');
        int lsech = 0;
        argument_text(sech, lsech);
        heading += sech.substr(0, static_cast<std::size_t>(lsech));
        // used counts the name and the arguments but not the size words, since it also sets the
        // length of the underline. The start of the line with SALES makes it 18 and (REG,COM) adds
        // 9, giving 27.
        used += static_cast<std::size_t>(lsech);

        std::string chars(line_length, ' ');
        int lchar = 0;
        size_text(chars, lchar);
        size = chars.substr(0, static_cast<std::size_t>(lchar));
        // 20 stands for the joining words in both routines, although the
        // typed wording is longer; the heading may then pass column 78.
        if (used + 20 + size.size() <= 78) {
            // With used at 27 and the size 3x4 the test is 27 + 20 + 3 = 50, so the size joins the
            // heading. With used at 60 it would be 83, and the size would get its own line after
            // the underline.
            heading += words.size_joined + size;
        } else {
            size_done = false;
        }
    }

    // The hyphens are cut so that the underline ends where the argument text ends: a used length
    // of 27 leaves " !" and 25 hyphens.
    std::string underline = " !" + std::string(line_length - 2, '-');
    underline.resize(std::max<std::size_t>(used, 2));
    write_block(txun, std::string(new_line) + " !" + std::string(new_line) +
                          std::string(base::trim_right(heading)) + std::string(new_line) + underline +
                          std::string(new_line) + " !");

    if (!size_done) write_block(txun, words.size_alone + size + std::string(new_line) + " !");

    // The label, in brackets when it is short.
    const std::string_view label = base::trim_right(wrlabel);
    // Leading blanks are dropped too, and a blank label writes nothing, not even the closing
    // comment line.
    const std::size_t first = label.find_first_not_of(' ');
    if (first != std::string_view::npos) {
        const std::string_view rest = label.substr(first);
        std::string line;
        if (rest.size() < 75) {
            // At most 74 characters come here, so the bracketed line stays within 79.
            line = " ! [" + std::string(rest) + "]";
        } else {
            line = " ! " + std::string(rest);
            // Three characters go to the start of the comment, so 125 of a long label are kept.
            line.resize(std::min(line.size(), line_length));
        }
        write_block(txun, std::string(base::trim_right(line)) + std::string(new_line) + " !");
    }
}

}  // namespace

// The result points into the set table and the name store, so it must not be kept across a change
// of their storage. The letters in stelst are read as one string, one letter per set.
heading_set_tables model_heading_set_tables() {
    const auto& st = model_tables::st;
    const auto& letters = st.stelst.values();
    return heading_set_tables{st.stnam.values(), std::string_view(letters.data(), letters.size()),
                              st.stadd.values(), memory::jwinc3.stel.values()};
}

text_data::set_tables model_text_set_tables() {
    const heading_set_tables h = model_heading_set_tables();
    return text_data::set_tables{h.stnm, h.stelst, h.elad, h.stel, model_tables::st.ssz.values()};
}

// The map store is shown only up to dssmp, held between 0 and the store's real size: with dssmp at
// 500 and 400 entries, 400 are passed. ssmpsk stays the caller's storage and has to outlive the
// result.
text_data::tricss_subsets model_subset_maps(const std::array<std::int32_t, 15>& nssmap,
                                            std::span<const std::int64_t> ssmpsk) {
    text_data::tricss_subsets maps;
    maps.nssmap = nssmap;
    const auto& ssmp = memory::jwinc6.ssmp.values();
    const std::int64_t used = std::clamp<std::int64_t>(memory::jwinc6.dssmp, 0, static_cast<std::int64_t>(ssmp.size()));
    maps.ssmp = std::span<const std::int64_t>(ssmp.data(), static_cast<std::size_t>(used));
    maps.ssmpsk = ssmpsk;
    maps.ssios = model_tables::ss.ssios.values();
    return maps;
}

// solnfl, wrhdln and readwritedirectly start as false, and a caller that needs another value sets
// it afterwards. The set tables inside are views, so the transfer must not outlive them.
text_data::array_transfer model_array_transfer(std::string_view acttp, int unit, std::int32_t csdim,
                                               const text_data::dims15& dimarray, const text_data::dims15& stposarray,
                                               const text_data::dims15& amounts) {
    text_data::array_transfer t;
    t.acttp = acttp;
    t.actun = unit;
    t.knosz = true;
    t.fixdim = false;
    t.csdim = csdim;
    t.readwritedirectly = false;
    t.dimarray = dimarray;
    t.stposarray = stposarray;
    t.hmtoreadorwritearray = amounts;
    t.solnfl = false;
    t.sets = model_text_set_tables();
    t.wrhdln = false;
    return t;
}

void kyhwct(std::int32_t txun, std::string_view csname, std::int32_t nind, const std::array<std::int32_t, 7>& /*st*/,
            const std::array<std::int32_t, 7>& num, std::string_view setsep, std::string_view wrlabel,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln,
            const heading_set_tables& sets, std::string& errmes) {
    const base::CallInfoScope scope(base::CallName{"KYHWCT"});
    // Tested first because the arrays hold seven entries and are read by fixed position below.
    if (nind > 7) return stop("E-Cannot handle NIND>7. Use KYHWCT2 instead?", errmes);
    const wording words{"  (a single number)", " - an array of size ", " ! This array is of size "};
    write_heading(
        txun, csname, nind, words, wrlabel,
        [&](std::string& sech, int& lsech) {
            base::zvses2(nind, setsep, stn[0], stn[1], stn[2], stn[3], stn[4], stn[5], stn[6], eln[0], eln[1],
                         eln[2], eln[3], eln[4], eln[5], eln[6], sets.stnm, sets.stelst, sets.elad, sets.stel, sech,
                         lsech, errmes);
        },
        [&](std::string& chars, int& lchar) {
            base::zvcxsz(nind, num[0], num[1], num[2], num[3], num[4], num[5], num[6], chars, lchar, errmes);
        });
}

// nind may not pass 15, the length of the argument arrays. An unknown value type stops before any
// line is written.
void kyhwct2(std::int32_t txun, std::string_view csname, char csvcdatatype, std::int32_t nind,
             const heading_args15& num, std::string_view setsep, std::string_view wrlabel,
             const heading_args15& setnoarray, const heading_args15& eltnoarray, const heading_set_tables& sets,
             std::string& errmes) {
    std::string type;
    std::string with_article;
    switch (csvcdatatype) {
        case 'r':
            type = "real";
            with_article = "a real";
            break;
        case 'i':
            type = "integer";
            with_article = "an integer";
            break;
        case 's':
            type = "string";
            with_article = "a string";
            break;
        default:
            return stop("E-Unexpected type: " + std::string(1, csvcdatatype), errmes);
    }
    const wording words{"  (a single " + type + ")", " - " + with_article + " array of size ",
                        " ! This " + type + " array is of size "};
    write_heading(
        txun, csname, nind, words, wrlabel,
        [&](std::string& sech, int& lsech) {
            base::zvses3(nind, setsep, setnoarray, eltnoarray, 15, sets.stnm, sets.stelst, sets.elad, sets.stel,
                         sech, lsech, errmes);
        },
        [&](std::string& chars, int& lchar) {
            int acdim = nind;
            base::zvcxsz3(acdim, 15, num, chars, lchar, errmes);
        });
}

}  // namespace data
