// read_shock_values: the value part of one shock statement (uniform, rate%,
// list, Header Array or text data file; coefficients in shock_coefficient.cpp), with the
// checks that the number of values, and for files their dimensions, fit the
// components that the statement shocks.

#include "shocks/shock_values.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/interim_checks.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/positions.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"
#include "closure/closure_types.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "headers/classic_checks.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "headers/labelled_arrays.h"
#include "headers/setel_info.h"
#include "input/input.h"
#include "input/statement_queries.h"
#include "input/typed_values.h"
#include "shocks/shock_coefficient.h"
#include "shocks/shock_support.h"
#include "text_data/text_data.h"

namespace shocks {
namespace {

// Matches the name that stop in shock_support.h reports, so stops raised from either place end the
// run under one routine name.
constexpr std::string_view routine = "CMCHSH";

using statement_text::nl;
using statement_text::quoted;
using statement_text::say;
using statement_text::trim_text;

// The next word of the statement from position startp: its text, its start
// position and the position after it.
void next_word(const input::zvcm_module& cm, int cmdnum, int startp, std::string& word, int& wordpos, int& nextp,
               std::string& errmes) {
    word.clear();
    input::cmgnwc(word, cmdnum, startp, nextp, 0, cm, errmes);
    word = trim_text(word);
    // The start is counted back from the end position, so it relies on nextp standing directly
    // after the word: a 4-character word with nextp 13 starts at 9. A failure of cmgnwc is left in
    // errmes for the caller to test before using the results.
    wordpos = nextp - static_cast<int>(word.size());
}

// 1-based entry k of the shock array.
float& shock_at(const value_source& src, std::int64_t k) { return src.shock[static_cast<std::size_t>(k - 1)]; }

// ---- "uniform" and "rate%" ---------------------------------------------------

void read_uniform(shock_statement& st, const value_source& src, bool ratepc, std::string& errmes) {
    // Takes exactly one number and copies it to every component of the statement. The caller must
    // leave room for tshock + 2 * ncsh values, since the size of the shock array is not tested
    // here.
    std::string w;
    int wpos = 0;
    next_word(*src.cm, st.cmdnum, st.startp, w, wpos, st.nextp, errmes);
    if (closure::failed(errmes)) return;
    bool isok = false;
    float value = 0.0F;
    base::zvchtr(w, isok, value, errmes);
    if (closure::failed(errmes)) return;
    if (!isok) {
        say(std::string(nl) + " %% Expected a real number but found " + quoted(w) + ".");
        shock_stop(errmes, "E-problem converting string to real in shock command [1]", base::user_err_id);
        return;
    }
    for (int k = 1; k <= st.ncsh; ++k) {
        // New values go ncsh places beyond the end of the shocks already held, not directly after
        // them. With tshock 100 and ncsh 3 they fill entries 104 to 106, and entries 101 to 103
        // are left alone. The list and file readers start at the same place.
        shock_at(src, src.tshock + st.ncsh + k) = value;
    }
    // Set only once the number has been converted; read_shock_values has already reset it to
    // false, so a failed statement never leaves it true.
    st.ratepc = ratepc;
    // One value is all that these forms accept: the word after it has to be the closing semicolon.
    input::cmexwd(";", st.nextp, st.nextp, 0, st.cmdnum, *src.cm, errmes);
}

// ---- list of values ------------------------------------------------------------

void read_list(shock_statement& st, const value_source& src, std::string& errmes) {
    const std::string vname = trim_text(src.cvcnam[static_cast<std::size_t>(st.vnum - 1)]);
    std::int64_t nsofar = 0;
    // The caller has already read the first value word, so it comes from st.word and st.valpos,
    // and st.startp is where the second word is looked for.
    std::string w = trim_text(st.word);
    int wpos = st.valpos;
    int startp = st.startp;
    bool firstitem = true;
    // The first word is converted whatever it is. A semicolon in that place therefore goes to
    // zvctmr as if it were a value, instead of ending the loop as an empty list.
    while (firstitem || w != ";") {
        firstitem = false;
        bool isok = false;
        std::int64_t count = 0;
        float value = 0.0F;
        std::string mes(80, ' ');
        int errpos = 0;
        input::zvctmr(w, isok, count, value, mes, errpos);
        if (closure::failed(errmes)) return;
        // One word may stand for several equal values, which is why a count comes back with the
        // value. A count below 1 is refused, as it would leave nsofar unchanged or move it
        // backwards over values already stored.
        if (!isok || count < 1) {
            say(std::string(nl) + " Shock value input " + quoted(w) + " not as expected. [Error message is:" +
                std::string(nl) + "    " + trim_text(mes).substr(0, 80) + "]");
            shock_stop(errmes, "E-problem converting string to real(s) in shock command [2]", base::user_err_id);
            return;
        }
        // Counts are added in 8 bytes, so that a huge count cannot wrap
        // round and let too many values through.
        if (nsofar + count > st.nextra) {
            // wpos is the word that went past the limit. The values after it have not been read,
            // so the message can only say "at least".
            show_statement(*src.cm, st.cmdnum, wpos, errmes);
            if (closure::failed(errmes)) return;
            say(std::string(nl) + " Expected to find " + std::to_string(st.nextra) + " shock values for '" + vname +
                "', but found at least " + std::to_string(nsofar + count) + ".");
            shock_stop(errmes, "E-Too many shock values", base::user_err_id);
            return;
        }
        // The test above keeps count within nextra, so the narrowing to 4 bytes concerns only
        // small counts by now.
        std::int32_t count4 = 0;
        base::zvi8toi4(count, count4, errmes);
        if (closure::failed(errmes)) return;
        for (std::int32_t c = 0; c < count4; ++c) {
            // With tshock 10, ncsh 4 and nextra 4, a word of count 1 fills entry 15 and a
            // following word of count 3 fills entries 16 to 18.
            shock_at(src, src.tshock + st.ncsh + nsofar + c + 1) = value;
        }
        nsofar += count4;
        // When this word is the closing semicolon, st.nextp already stands after it, so no cmexwd
        // call follows the loop as it does in the other readers.
        next_word(*src.cm, st.cmdnum, startp, w, wpos, st.nextp, errmes);
        if (closure::failed(errmes)) return;
        startp = st.nextp;
    }
    // Too many values stop inside the loop, so a difference here always means too few.
    if (nsofar != st.nextra) {
        show_statement(*src.cm, st.cmdnum, wpos, errmes);
        if (closure::failed(errmes)) return;
        say(std::string(nl) + " Expected to find " + std::to_string(st.nextra) + " shock values for '" + vname +
            "', but found only " + std::to_string(nsofar) + ".");
        // A single value for several components suggests that the same shock was wanted for all of
        // them, hence the extra hint.
        if (nsofar == 1) {
            say("  If you want the specified " + std::to_string(st.nextra) + " components of " + quoted(vname) +
                " to have the" + std::string(nl) + " " + " same shock, use the word \"uniform\" as in" +
                std::string(nl) + "   \"shock x = uniform 5 ;\" .");
            base::manreftt("diz3.5.5.4b", "[See sections 5.5 and 5.5.1 of ZUD-3.]", errmes);
        }
        shock_stop(errmes, "E-Too few shock values", base::user_err_id);
    }
}

// ---- files ---------------------------------------------------------------------

struct file_syntax {
    // Held as typed, quotes included, until resolved_file_name has worked on it.
    std::string name;
    bool hasheader = false;
    std::string header;    // 4 characters
    // Can be true only when hasheader is true, because the slice words are looked for only after
    // an accepted header.
    bool hasslice = false;
    std::string sliceelt;  // 12 characters
    // Used to point at the right place in the statement when the slice cannot be read.
    int afterheader = 0;   // position just after the header word
};

// Returns true on both paths, so the result tells nothing; the callers ignore it and return false
// themselves. If showing the statement fails, that earlier message stays in errmes and no second
// one replaces it.
bool bad_syntax(const shock_statement& st, const value_source& src, int pos, std::string_view what,
                std::string_view w, std::string& errmes) {
    show_statement(*src.cm, st.cmdnum, pos, errmes);
    if (closure::failed(errmes)) return true;
    say(std::string(" Incorrect syntax for ") + std::string(what) + " name [" + trim_text(w) + "]");
    shock_stop(errmes, "E - Syntax error reading CMF shock statement", base::user_err_id);
    return true;
}

// The file name and the optional header and slice words; st.startp moves to
// the first word not consumed.
bool read_file_syntax(shock_statement& st, const value_source& src, file_syntax& fs, std::string& errmes) {
    // Reads one word ahead each time and moves st.startp only when the word is accepted. The word
    // that turns out not to belong here is thus read again by the check for the semicolon at the
    // end of read_file.
    const input::zvcm_module& cm = *src.cm;
    int wpos = 0, nextp = 0;
    next_word(cm, st.cmdnum, st.startp, fs.name, wpos, nextp, errmes);
    if (closure::failed(errmes)) return false;
    st.startp = nextp;

    std::string w;
    next_word(cm, st.cmdnum, st.startp, w, wpos, nextp, errmes);
    if (closure::failed(errmes)) return false;
    // Only the first six characters are compared, since the header name may be joined to the
    // keyword without a blank. Both header "ABCD" and header"ABCD" are taken.
    if (w.size() < 6 || !base::equal_ignore_case(std::string_view(w).substr(0, 6), "header")) {
        return true;  // not consumed
    }
    std::string hw;
    int hpos = 0;
    if (w.size() == 6) {
        st.startp = nextp;
        next_word(cm, st.cmdnum, st.startp, hw, hpos, nextp, errmes);
        if (closure::failed(errmes)) return false;
    } else {
        hw = w.substr(6);
        // In the joined form the name starts six characters into the word: a word at position 20
        // has its opening quote at 26.
        hpos = wpos + 6;
    }
    // The limits count the two quotes, so the name itself has 1 to 4 characters.
    if (hw.size() < 3 || hw.size() > 6 || hw.front() != '"' || hw.back() != '"') {
        bad_syntax(st, src, hpos, "header", hw, errmes);
        return false;
    }
    fs.hasheader = true;
    // Short names are filled out to the full four characters: a two-character name gets two
    // blanks.
    fs.header = base::pad_to(hw.substr(1, hw.size() - 2), 4);
    st.startp = nextp;
    fs.afterheader = nextp;

    next_word(cm, st.cmdnum, st.startp, w, wpos, nextp, errmes);
    if (closure::failed(errmes)) return false;
    if (!base::equal_ignore_case(w, "slice")) {
        return true;  // not consumed
    }
    std::string ew;
    int epos = 0;
    const int afterslice = nextp;
    next_word(cm, st.cmdnum, afterslice, ew, epos, nextp, errmes);
    if (closure::failed(errmes)) return false;
    // The element comes after exactly one blank.
    if (epos != afterslice + 1 || ew.size() < 3 || ew.size() > 14 || ew.front() != '"' || ew.back() != '"') {
        // The word slice ends just before afterslice, so with afterslice 30 the single blank is at
        // 30 and the opening quote must be at 31. The length limits of 3 and 14 include the
        // quotes, which leaves 1 to 12 characters for the element.
        bad_syntax(st, src, epos, "slice element", ew, errmes);
        return false;
    }
    fs.hasslice = true;
    fs.sliceelt = base::pad_to(ew.substr(1, ew.size() - 2), 12);
    st.startp = nextp;
    return true;
}

// The name with its quotes removed and "<cmf>" replaced by the Command file's
// root.
std::string resolved_file_name(std::string name, std::string& errmes) {
    // A name is returned on failure too, so the caller has to test errmes and not the text.
    base::zvomq(name, errmes);
    if (closure::failed(errmes)) return name;
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    bool rootok = false;
    std::string root(512, ' ');
    int lroot = 0;
    // The root is asked for only when zvcmdf reports a Command file; otherwise rootok stays false
    // and zvreps is told that no replacement is available.
    if (iscmdf) {
        files::kycmrt(rootok, root, lroot, errmes);
        if (closure::failed(errmes)) return name;
    }
    input::zvreps("cmf", iscmdf && rootok, base::trim_right(root), name, errmes);
    return trim_text(name);
}

// Works in a fixed order: syntax, opening, reading into the shock array, number of values,
// dimensions, closing semicolon. Data too large for the array is not an error at the point of
// reading; it is noted in noroom and left to the later check of the number of values, which can
// give the user a clearer message.
void read_file(shock_statement& st, const value_source& src, std::string& errmes) {
    shock_file_state& shf = *src.shfile;
    file_syntax fs;
    if (!read_file_syntax(st, src, fs, errmes)) return;

    std::string fname;
    {
        // creation information is not echoed while a shock file is opened
        const base::creation_echo_off eci(errmes);
        if (closure::failed(errmes)) return;
        fname = resolved_file_name(fs.name, errmes);
        if (closure::failed(errmes)) return;
        if (fs.hasheader) {
            // A file that is already open under this name, ignoring case, is used again without
            // reopening. Any other name first closes the current file, because all shock files
            // share the one unit.
            if (!(shf.open && base::equal_ignore_case_and_trailing_blanks(shf.shflol, fname))) {
                close_shock_file(shf, errmes);
                if (closure::failed(errmes)) return;
                bool openok = false;
                files::opflpn(shf.unit, fname, "old", "header", openok, errmes);
                if (closure::failed(errmes)) return;
                // On failure shf.open stays false, as close_shock_file left it, and the stop comes
                // after this block.
                if (openok) {
                    shf.open = true;
                    shf.shflol = fname;
                }
            }
        } else {
            // The text file needs the same unit, so an open Header Array file must go first. The
            // text file is not recorded in shf, and a later statement naming a header therefore
            // opens its file afresh.
            close_shock_file(shf, errmes);
            if (closure::failed(errmes)) return;
            bool openok = false;
            files::opflpn(shf.unit, fname, "old", "formatted", openok, errmes);
            if (closure::failed(errmes)) return;
            if (!openok) {
                shock_stop(errmes, "E-Shock file not opened", base::user_err_id);
                return;
            }
        }
    }
    if (fs.hasheader && !shf.open) {
        shock_stop(errmes, "E-Shock file not opened", base::user_err_id);
        return;
    }
    if (fs.hasheader && !headers::file_has_header(shf.unit, base::trim_right(fs.header))) {
        say(" Header " + quoted(fs.header) + " not found on shock file " + std::string(nl) + " " + quoted(fname));
        shock_stop(errmes, "E - Header not found on shock file", base::user_err_id);
        return;
    }

    // ---- read into shock(tshock + ncsh + 1 ..)
    const std::int64_t mmshk = static_cast<std::int64_t>(src.shock.size());
    // One-based position of the first new value: tshock 100 and ncsh 20 give 121.
    const std::int64_t arrst = static_cast<std::int64_t>(src.tshock) + st.ncsh + 1;
    std::array<std::int32_t, 15> nels{};
    // Unused dimensions count as 1, so they change neither the product of the sizes nor the count
    // of dimensions larger than 1.
    nels.fill(1);
    std::int64_t ntemp = 0;
    bool done = false;
    bool noroom = false;
    std::string lname(1024, ' ');
    if (!fs.hasheader) {
        // the first array of the text file: its sizes, then, from the start
        // of the file again, its values as one vector
        char dattp = 'r';
        std::int32_t numdim = 0;
        text_data::ints15 dimsz{};
        text_data::txhmd2(shf.unit, true, dattp, numdim, dimsz, errmes);
        if (closure::failed(errmes)) return;
        ntemp = 1;
        for (int i = 0; i < 15; ++i) {
            const std::int32_t n = i < numdim ? dimsz[static_cast<std::size_t>(i)] : 1;
            nels[static_cast<std::size_t>(i)] = n;
            // A size of zero or less makes the total 0, and it stays 0 through the later sizes. A
            // product too large for 8 bytes is held at INT64_MAX instead of wrapping round to a
            // number that might seem to fit.
            ntemp = n <= 0 ? 0 : (ntemp > INT64_MAX / n ? INT64_MAX : ntemp * n);
        }
        files::zvrew(shf.unit, errmes);
        if (closure::failed(errmes)) return;
        // The room left is worked out by subtraction, because adding arrst to a total held at
        // INT64_MAX would overflow. With a capacity of 1000 and arrst 121, 880 values fit.
        if (ntemp > mmshk - (arrst - 1)) {
            if (ntemp <= st.nextra) {
                // The file holds no more values than the statement needs, yet they do not fit. The
                // capacity is then too small for the statement itself, which is a program error
                // and not one of the user's data.
                shock_stop(errmes, "E-MMSHK/NTEMP/NEXTRA problem 1", base::prog_err_id);
                return;
            }
            noroom = true;
        } else {
            // The values are moved as one vector, so the shape on the file plays no part in
            // placing them; it is compared with the variable's sets further down.
            text_data::seven_dim_transfer t;
            t.acttp = "r";
            t.actun = shf.unit;
            t.avch = 'v';
            t.knosz = false;
            t.dvname = "MMSHK";
            t.vect = src.shock;
            t.vectst = static_cast<std::int32_t>(arrst);
            t.neltx = true;
            bool doneok = false;
            text_data::rwr7tx(t, doneok, errmes);
            if (closure::failed(errmes)) return;
            if (!doneok) {
                shock_stop(errmes, "E-Error reading shocks (text file case)", base::user_err_id);
                return;
            }
            done = true;
            // Only the first array gives the shocks: anything after it is
            // said, since the user may have meant it to count.
            if (const auto rest = text_data::text_after_last_read(shf.unit)) {
                text_data::warn_of_unread_text("shock file", fname, *rest, "its first array");
            }
        }
    } else if (fs.hasslice) {
        std::int32_t slicedim = 0;
        bool sliceok = false;
        std::string mes(256, ' ');
        headers::gtrslc(shf.unit, fs.header, fs.sliceelt, slicedim, false, src.shock, mmshk, "MMSHK", arrst, nels,
                        lname, false, sliceok, noroom, mes, errmes);
        if (closure::failed(errmes)) return;
        // gtrslc tests the room itself. Lack of room is let through here, so that the number of
        // values is judged in the same way as for whole arrays.
        if (!sliceok && !noroom) {
            show_statement(*src.cm, st.cmdnum, fs.afterheader, errmes);
            if (closure::failed(errmes)) return;
            say(trim_text(mes));
            shock_stop(errmes, "E - error reading slice of header array", base::user_err_id);
            return;
        }
        ntemp = 1;
        // The slice's sizes come back in nels, and their product is the number of values to
        // compare with nextra.
        for (int i = 0; i < 7; ++i) ntemp *= nels[static_cast<std::size_t>(i)];
        done = sliceok;
    } else {
        char found = ' ';
        std::int32_t numdim = 0, total = 0;
        std::array<std::int32_t, 15> dimsz{};
        headers::hahmd7(shf.unit, fs.header, true, false, true, 'r', found, numdim, dimsz, total, errmes);
        if (closure::failed(errmes)) return;
        for (int i = 0; i < 15; ++i) {
            nels[static_cast<std::size_t>(i)] = i < numdim ? dimsz[static_cast<std::size_t>(i)] : 1;
        }
        ntemp = total;
        // Same test of room as for text files, with the sizes taken from the header's own
        // information before any value is read.
        if (arrst - 1 + ntemp > mmshk) {
            if (ntemp <= st.nextra) {
                shock_stop(errmes, "E-MMSHK/NTEMP/NEXTRA problem 1", base::prog_err_id);
                return;
            }
            noroom = true;
        } else {
            headers::dim15 dims{};
            headers::dim15 ones{};
            for (int i = 0; i < 15; ++i) {
                dims[static_cast<std::size_t>(i)] = nels[static_cast<std::size_t>(i)];
                ones[static_cast<std::size_t>(i)] = 1;
            }
            headers::v3_target target;
            target.readintosingle = true;
            target.singlearr = src.shock;
            target.singlearrstpos = arrst;
            std::int32_t numdimonfile = 0;
            headers::tphasetandeltinfo se;
            headers::tphabasicinfo basic;
            headers::getv3hace(shf.unit, fs.header, dims, target, ones, dims, false, lname, numdimonfile, false, se,
                               basic, errmes);
            if (closure::failed(errmes)) return;
            done = true;
        }
    }
    // Each of the three ways of reading must end either with the values in place or with noroom
    // set; anything else is an inconsistency in the program.
    if (!done && !noroom) {
        shock_stop(errmes, "E-Expect DONEOK or OkButNotRoomToRead true", base::prog_err_id);
        return;
    }

    // ---- the number of values
    bool readok = true;
    // For a text file or a whole header array, noroom always leads here, since ntemp is then
    // larger than nextra. The stop waits until the dimensions have been looked at too, so the user
    // can see both complaints in one run.
    if (ntemp != st.nextra) {
        readok = false;
        show_statement(*src.cm, st.cmdnum, st.valpos, errmes);
        if (closure::failed(errmes)) return;
        if (fs.hasslice) {
            say(std::string(nl) + " Expected " + std::to_string(st.nextra) + " values in slice " + quoted(fs.sliceelt) +
                " at header " + quoted(fs.header));
            say("    on file " + quoted(fname) + " but found " + std::to_string(ntemp) + ".");
        } else if (fs.hasheader) {
            say(std::string(nl) + " Expected " + std::to_string(st.nextra) + " values at header " + quoted(fs.header) +
                " on file " + quoted(fname) + " but found " + std::to_string(ntemp) + ".");
        } else {
            say(std::string(nl) + " Expected " + std::to_string(st.nextra) + " values on shock file " + quoted(fname) +
                " but found " + std::to_string(ntemp) + ".");
        }
    }

    // ---- the dimensions, for a statement over the whole variable
    const int vnum = st.vnum;
    const int ncomp = src.cvcncp[static_cast<std::size_t>(vnum - 1)];
    // Sizes of 3, 1 and 4 give 2 here. A plain vector of 12 gives 1, so only its number of values
    // is checked and it may fill a variable of any shape with 12 components.
    const auto big = std::count_if(nels.begin(), nels.end(), [](std::int32_t n) { return n > 1; });
    if ((ncomp == st.ncsh || st.select) && big >= 2) {
        const input::component_tables& t = *src.tables;
        int skip = 0;
        // vcstn holds the argument sets of all variables one after another, so the arguments of
        // the earlier variables are totalled to find where this one's begin. If the first two
        // variables have 2 and 1 arguments, the third starts at index 3.
        base::inttot(vnum - 1, t.vcnind, skip, errmes);
        if (closure::failed(errmes)) return;
        const int nind = t.vcnind[static_cast<std::size_t>(vnum - 1)];
        std::array<std::int32_t, 15> rqsz{};
        for (int i = 0; i < 15; ++i) {
            // The required size of each argument is the size of its set; places beyond the
            // variable's arguments get 1, to agree with how nels is filled.
            rqsz[static_cast<std::size_t>(i)] =
                i < nind ? t.ssz[static_cast<std::size_t>(t.vcstn[static_cast<std::size_t>(skip + i)] - 1)] : 1;
        }
        bool szok = false, perfm = false;
        headers::zvchmd2(rqsz, 7, nels, fs.hasslice ? "slice" : "data", szok, perfm, errmes);
        if (closure::failed(errmes)) return;
        if (!szok) {
            readok = false;
            base::manreftt("diz3.5.8", " [See section 5.8 of ZUD-3.]" + std::string(nl), errmes);
        }
    }
    if (!readok) {
        shock_stop(errmes, "E-Error reading shocks", base::user_err_id);
        return;
    }
    if (!fs.hasheader) {
        // a text shock file is closed at the end of its statement
        files::clseq(shf.unit, "keep", errmes);
        if (closure::failed(errmes)) return;
    }
    // st.startp is at the first word that read_file_syntax did not accept, so anything left over
    // after the file, header or slice is met by this check.
    input::cmexwd(";", st.startp, st.nextp, 0, st.cmdnum, *src.cm, errmes);
}

}  // namespace

// errmes is set before error_stop because error_stop can return in a run that passes stops over.
// Callers must return at once afterwards, and their own callers find the failure through
// closure::failed.
void shock_stop(std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
}

// pos counts from 1 within the statement. The stored start can be negative, so its size alone is
// used: a start of 500 in either sign and pos 7 point at 506.
void show_statement(const input::zvcm_module& cm, int cmdnum, int pos, std::string& errmes) {
    const int st = std::abs(cm.cmst[static_cast<std::size_t>(cmdnum - 1)]);
    input::cmsep("sm", cmdnum, st + pos - 1, cm, errmes);
}

// Can be called when nothing is open; it then only clears the name. The flag is cleared before the
// closing is tried, so a failed closing does not leave the file marked as open and ready for
// reuse.
void close_shock_file(shock_file_state& shfile, std::string& errmes) {
    if (shfile.open) {
        shfile.open = false;
        files::clseq(shfile.unit, "keep", errmes);
    }
    shfile.shflol.clear();
}

// The first value word decides the reader, and the order of the tests matters: the refusals come
// before any value is read, and the uniform, rate% and coefficient forms return before the test
// for increasing order, which does not apply to them.
void read_shock_values(shock_statement& st, const value_source& src, std::string& errmes) {
    const std::string word = trim_text(st.word);
    st.ratepc = false;

    // ---- choose the source
    if (base::equal_ignore_case(word, "rate%") && st.thistp != 's') {
        say(std::string(nl) + " %% The word \"rate%\" is only allowed in statements" + std::string(nl) +
            "  beginning \"shock\", not in ashock,final_level etc statements.");
        shock_stop(errmes, "E-Rate% only allowed in shock statements", base::user_err_id);
        return;
    }
    const bool coefficient = base::equal_ignore_case(word, "coefficient");
    if (coefficient) {
        // Run ahead of the other choices, so that a coefficient that is not allowed here stops
        // before coefficient_values is reached.
        coefficient_refusals(st, src, errmes);
        if (closure::failed(errmes)) return;
    }
    // With st.select set these two words are not taken here; they go on to the later tests like
    // any other first word.
    if (!st.select && (base::equal_ignore_case(word, "uniform") || base::equal_ignore_case(word, "rate%"))) {
        read_uniform(st, src, base::equal_ignore_case(word, "rate%"), errmes);
        return;
    }
    if (coefficient) {
        coefficient_values(st, src, errmes);
        return;
    }

    // ---- non-uniform values of only some components: increasing order
    if (st.which == 's' && !st.isinc && !(st.isarg && st.select)) {
        // Reached for a file or a list when only some components are named and their numbers do
        // not increase. Statements with both isarg and select set are exempt.
        const std::string vname = trim_text(src.cvcnam[static_cast<std::size_t>(st.vnum - 1)]);
        show_statement(*src.cm, st.cmdnum, st.valpos, errmes);
        if (closure::failed(errmes)) return;
        say(std::string(nl) + " %% When specifying non-uniform shocks of only some components," + std::string(nl) +
            "   the component numbers must be given in INCREASING order.");
        say("   The components of '" + vname + "' are not in increasing order.");
        base::manreftt("diz3.5.5.3", " [See section 5.5.3 of ZUD-3.]", errmes);
        shock_stop(errmes, "E-Component numbers not in increasing order", base::user_err_id);
        return;
    }
    if (base::equal_ignore_case(word, "file")) {
        read_file(st, src, errmes);
    } else {
        // Any word that is not one of the keywords handled above is taken as the first value of a
        // list, so a misspelt keyword ends in the conversion error of read_list.
        read_list(st, src, errmes);
    }
}

}  // namespace shocks
