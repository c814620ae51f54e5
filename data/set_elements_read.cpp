// The piece of kyst for sets whose element names are read from a character
// header of a Header Array data file (origin "r"): the count of the names,
// which may give the set its size, and the reading, splitting into short and
// long names and judging of them (no blank names, no duplicates ignoring
// case, and in the Myrax style letters, digits, "_" and "@" only, beginning
// with a letter).
#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "base/cell_blocks.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/name_rules.h"
#include "data/logical_files.h"
#include "data/set_elements_detail.h"
#include "files/kycofl.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "run_files/data_files.h"
#include "run_files/pass_state.h"

namespace data::detail {

namespace {

using model_tables::st;

// Length of one name as read from the file.
constexpr std::int32_t read_length = 260;

// The characters of the Myrax style, compared in lower case.
constexpr std::string_view myrax_characters = "abcdefghijklmnopqrstuvwxyz0123456789_@";

constexpr std::string_view normally_line = " Normally characters must be letters, digits, \"_\" or \"@\".";

// Opens the logical file on the read unit, closing the one open there, and
// keeps the file-status table of the logical files up to date.
void open_for_reading(std::int32_t s, std::int32_t file, std::string& errmes) {
    auto& u = run_files::kyrun1.units;
    auto& fl = model_tables::fl;
    run_files::kycfn(file, u.rdfsno, errmes);
    const std::string name = trimmed(fl.afn(file)(u.rdfsno));
    kycofl_logical(name, u.rdun, u.lfnord, ' ', 'r', file, u.rdfsno, errmes);
    // A file that could not be opened leaves nothing open on the unit.
    if (u.lfnord != file) {
        say("\\\\n Could not open file '" + name + "' to read the element names of set '" + trimmed(st.stnam(s)) + "'.");
        kyst_stop("E-New file not opened", base::user_err_id, errmes);
    }
}

void too_many_names(std::int32_t s, std::int32_t b0, std::int32_t nread, std::string& errmes) {
    say("\\\\n  At header '" + trimmed(st.stelhd(s)) + "' expected at most " + std::to_string(b0) +
        " names but found " + std::to_string(nread) + ".");
    kyst_stop("E-Too many names", base::user_err_id, errmes);
}

// The Myrax-style rules for name k; the first that fails stops the run.
void check_myrax_name(std::int32_t k, const std::string& name12, std::string& errmes) {
    const std::string_view name = base::trim_right(name12);
    // The message head is made only for a name that breaks a rule.
    const auto head = [&] { return "\\\\n Element number " + std::to_string(k) + " \"" + std::string(name) + "\""; };
    std::string message;
    const char first = name12.empty() ? ' ' : name12[0];
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (!letter) {
        message = head() + " does not begin with a letter.\\\\n  This is normally not allowed.";
    } else if (name.find(' ') != std::string_view::npos) {
        message = head() + " has a space in its name.\\\\n " + std::string(normally_line);
    } else {
        for (char c : name) {
            const char lower = static_cast<char>(base::lower_map[static_cast<unsigned char>(c)]);
            if (myrax_characters.find(lower) == std::string_view::npos) {
                message = head() + " contains character \"" + std::string(1, lower) + "\".\\\\n " +
                          std::string(normally_line);
                break;
            }
        }
    }
    if (message.empty()) return;
    say(message);
    say("\\\\n If you wish to use this element name, add the statement\\\\n   \"set elements read style = flexible ;\" "
        "\\\\n to your Command file.");
    base::manreftt("diz2.4.6.9", "[See section 4.6.9 of REV-2.]", errmes);
    kyst_stop("E-Illegal element name (Myrax style)", base::user_err_id, errmes);
}

// The line that says that element names on the file of set s are wider
// than the model's names and were cut; the file is the one open on the read
// unit.
void say_names_cut(std::int32_t s, std::size_t widest, std::int32_t ncut) {
    files::unit_inquiry info;
    const std::string file = files::inquire_unit(run_files::kyrun1.units.rdun, info) == files::io_ok && info.opened
                                 ? trimmed(info.full_name)
                                 : trimmed(model_tables::fl.afn(st.stelfn(s))(run_files::kyrun1.units.rdfsno));
    const std::string width = std::to_string(memory::llstel);
    say("\\\\n %%WARNING. Element names at header '" + trimmed(st.stelhd(s)) + "' of file '" + file +
        "' are up to " + std::to_string(widest) + " characters wide,\\\\n  but an element name has at most " + width +
        " characters: " + std::to_string(ncut) + (ncut == 1 ? " name" : " names") + " of set '" + trimmed(st.stnam(s)) +
        (ncut == 1 ? "' is cut to its first " : "' are cut to their first ") + width + ".");
    base::zvwrn("in", 1);
}

}  // namespace

std::int32_t count_file_names(std::int32_t s, std::int32_t b0, std::string& errmes) {
    auto& u = run_files::kyrun1.units;
    const std::int32_t file = st.stelfn(s);
    if (u.lfnord != file) open_for_reading(s, file, errmes);
    std::int32_t nread = 0;
    headers::hahmd1(u.rdun, st.stelhd(s), nread, errmes);
    if (nread < 0) kyst_stop("E-Header not found", base::user_err_id, errmes);
    if (st.stszst(s) == 'e') {
        if (nread > b0 && !memory::jwinc1.runtsz) too_many_names(s, b0, nread, errmes);
        st.ssz(s) = nread;
    }
    return nread;
}

void read_file_names(std::int32_t s, std::int32_t b0, std::int32_t nread, bool sertab, std::string& errmes) {
    auto& j3 = memory::jwinc3;
    const std::int32_t start = st.stadd(s);
    // More names than the bound allow stop the run before any is read.
    if (!memory::jwinc1.runtsz && nread > b0) too_many_names(s, b0, nread, errmes);
    grow_elements(static_cast<std::int64_t>(start) + nread - 1, errmes);

    // Read the names.
    std::vector<char> names;
    const std::int64_t name_chars = std::int64_t{std::max<std::int32_t>(nread, 1)} * read_length;
    try {
        names.reserve(static_cast<std::size_t>(name_chars));
        base::populate_on_threads(names.data(), static_cast<std::size_t>(name_chars));
        names.assign(static_cast<std::size_t>(name_chars), ' ');
    } catch (const std::bad_alloc&) {
        memory_stop(kyst_routine, "the element names of set " + trimmed(st.stnam(s)), name_chars);
    } catch (const std::length_error&) {
        memory_stop(kyst_routine, "the element names of set " + trimmed(st.stnam(s)), name_chars);
    }
    std::int32_t n1 = 0;
    std::int32_t chl = 0;
    std::string lname(70, ' ');
    headers::getcvn(run_files::kyrun1.units.rdun, st.stelhd(s), headers::fixed_strings{std::span<char>(names), read_length},
                    nread, 1, n1, chl, lname, errmes);
    if (n1 != nread) kyst_stop("nread /= n1", base::user_err_id, errmes);
    std::string shorteltname(memory::llstel, ' ');
    std::string longeltname(memory::lllongstel, ' ');
    // The names whose short form is cut to the model's width, as they stand
    // on the file (empty for a name that is not cut); none when none is.
    std::vector<std::string> uncut;
    std::size_t widest = 0;
    std::int32_t ncut = 0;
    for (std::int32_t i = 1; i <= nread; ++i) {
        // The name without its trailing blanks: it is split, cut and padded
        // as the whole field would be, since blanks end every part of it.
        const std::string_view one = base::trim_right(
            std::string_view(names.data() + static_cast<std::size_t>(i - 1) * read_length, read_length));
        jwhlngelt(one, shorteltname, longeltname, errmes);
        j3.stel(start + i - 1) = shorteltname;
        j3.longstel(start + i - 1) = longeltname;
        const std::string_view part = short_element_part(one);
        if (part.size() > static_cast<std::size_t>(memory::llstel)) {
            if (uncut.empty()) uncut.resize(static_cast<std::size_t>(nread));
            uncut[static_cast<std::size_t>(i - 1)] = std::string(part);
            widest = std::max(widest, part.size());
            ++ncut;
        }
    }
    std::vector<char>().swap(names);
    if (ncut > 0) say_names_cut(s, widest, ncut);

    // How many names to judge.
    std::int32_t count = nread;
    if (st.stszst(s) == 'e') {
        count = st.ssz(s);
    } else if (st.ssz(s) != nread) {
        say("\\\\n  At header '" + trimmed(st.stelhd(s)) + "' expected " + std::to_string(st.ssz(s)) +
            " names but found " + std::to_string(nread) + ".");
        kyst_stop("E-Unexpected number of names", base::user_err_id, errmes);
    }
    if (count >= 1 && chl <= 11) {
        const std::size_t keep = static_cast<std::size_t>(std::max<std::int32_t>(chl, 0));
        for (std::int32_t k = 0; k < count; ++k) {
            std::string& name = j3.stel(start + k);
            for (std::size_t c = keep; c < name.size(); ++c) name[c] = ' ';
        }
    }

    // Judge them.
    for (std::int32_t k = 1; k <= count; ++k) {
        const std::string& name = j3.stel(start + k - 1);
        if (base::trim_right(name).empty()) {
            say("\\\\n  Element name number " + std::to_string(k) + " is all blanks.\\\\n  This is not allowed.");
            kyst_stop("E-One name blank", base::user_err_id, errmes);
        }
        if (sertab) check_myrax_name(k, name, errmes);
    }
    const std::int32_t size = std::max<std::int32_t>(st.ssz(s), 0);
    std::vector<std::string> shortnames(j3.stel.values().begin() + (start - 1),
                                        j3.stel.values().begin() + (start - 1 + size));
    bool isdup = false;
    int k1 = 0, k2 = 0;
    zvcda("first", size, shortnames, memory::llstel, true, isdup, k1, k2, errmes);
    if (isdup) {
        say("\\\\n  Element numbers " + std::to_string(k1) + " and " + std::to_string(k2) + " are the same '" +
            trimmed(shortnames[static_cast<std::size_t>(k1 - 1)]) + "' (ignoring case).\\\\n  This is not allowed.");
        // Names that are the same only once cut to the model's width.
        const auto on_file = [&](int k) {
            const std::size_t at = static_cast<std::size_t>(k - 1);
            return uncut.empty() || uncut[at].empty() ? trimmed(shortnames[at]) : uncut[at];
        };
        if (!uncut.empty() && !base::equal_ignore_case(on_file(k1), on_file(k2))) {
            say("  On the file they are '" + on_file(k1) + "' and '" + on_file(k2) + "': they differ only after the " +
                std::to_string(memory::llstel) + "th character,\\\\n  and element names are cut to their first " +
                std::to_string(memory::llstel) + " characters.");
        }
        kyst_stop("E-Duplicate names", base::user_err_id, errmes);
    }
}

}  // namespace data::detail
