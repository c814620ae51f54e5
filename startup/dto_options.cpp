// kycxo1, kydxo1, kyhxo1: the display, terminal and text-file options screen.
// (None of the three registers on the call-information stack.)
#include "startup/dto_options.h"

#include <array>
#include <vector>

#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/words.h"
#include "startup/help.h"
#include "startup/terminal_input.h"

namespace startup {

namespace {

using base::say;

// The menu shows the options in this order. codes, menu_texts and the array in flag_of are matched
// by index alone, so an option added or moved in one must change at the same position in the other
// two. kycxo1 does not read this table: it compares the typed code with its own literals, so a new
// option needs a branch there as well.
constexpr std::array<std::string_view, 9> codes = {"dws", "twc", "dpw", "dpl", "ddc", "dpn", "d1c", "doi", "nel"};
constexpr std::array<std::string_view, 9> menu_texts = {
    "Displays, terminal writes at all steps of a multi-step sim",
    "Terminal writes in column order",
    "Change page width of display file",
    "Change page length of display file",
    "Change number of figures after decimal point in displays",
    "New page in display files only if needed",
    "In display files, show 1-dimensional array as a column",
    "In display files, omit \"identical\" row messages",
    "No element labels on ROW_ORDER or COL_ORDER text files",
};

// The array follows the order of codes, not that of dto_flags, where tdpl stands before tdpw. The
// index is not checked, so i must be below 9; kydxo1 keeps to that by counting up to codes.size().
bool flag_of(const dto_flags& f, std::size_t i) {
    const std::array<bool, 9> flags = {f.tdws, f.ttwc, f.tdpw, f.tdpl, f.tddc, f.tdpn, f.td1c, f.tdoi, f.tnel};
    return flags[i];
}

// Text after ten blanks, broken at blanks into lines of at most 79 characters.
void add_text(std::vector<std::string>& m, std::string_view text) {
    // Ten blanks and 69 characters fill the line of 79.
    constexpr std::size_t room = 69;
    std::string rest(text);
    while (rest.size() > room) {
        // The search runs backwards from index 69, so a blank directly after the 69th character
        // still counts and the piece keeps its full length. In a text of 100 characters with
        // blanks at 0, 60 and 72 the cut falls at 60, and 40 characters remain.
        std::size_t cut = rest.rfind(' ', room);
        // A cut at index 0 would give an empty piece and leave rest unchanged, so the loop would
        // never end. That case, like a stretch without a blank, is split hard after 69 characters.
        if (cut == std::string::npos || cut == 0) cut = room;
        m.push_back(std::string(10, ' ') + rest.substr(0, cut));
        // The blank at the cut stays at the front of rest. A line continued there therefore starts
        // with eleven blanks and lines up with a first line whose text itself begins with one
        // blank.
        rest = rest.substr(cut);
    }
    // Runs for an empty text too, which gives a line of ten blanks.
    m.push_back(std::string(10, ' ') + rest);
}

struct dto_page {
    // Upper case, because kyhxo1 folds the requested code to upper case before it compares.
    std::string_view code;
    std::string_view title;
    // Each inner list is one paragraph, set off by an empty line. Its strings go to add_text one
    // by one, so each string begins a new screen line and may be wrapped further.
    std::vector<std::vector<std::string_view>> paragraphs;
};

const std::vector<dto_page>& pages() {
    static const std::vector<dto_page> p = {
        {"DPW", "Change page width of display file",
         {{" Option DPW allows you to change the page width in DISPLAY files.",
           " Page width can vary from 70 to 200 characters."}}},
        {"DPL", "Change page length of display file",
         {{" Option DPL allows you to change the page length in DISPLAY files.",
           " Page length can be greater than or equal to 20 lines."}}},
        {"DDC", "Change number of figures after decimal point in displays",
         {{" Option DDC allows you to change the number of figures",
           "  after the decimal point in DISPLAY files. The number of figures after the decimal point can be  "
           "between 0 and 10."}}},
        {"DWS", "Do displays and terminal writes at all steps",
         {{" The default is to carry out DISPLAY and WRITE statements to the terminal only at the first step, but "
           "not at",
           " subsequent steps of a multistep simulation."},
          {" Option DWS allows these displays and terminal writes at all steps."},
          {" Used in conjunction with a LOG file, this can be useful to  trace values of a coefficient during the "
           "steps of the ",
           " simulation."}}},
        {"TWC", "Terminal writes in column order",
         {{" Option TWC selects column order for arrays written to the terminal instead of the  default which is "
           "row order. Column order is the same as col_order as described  the Zelvaro documentation."}}},
        {"DPN", "New page in display files only if needed",
         {{" By default, option DPN is selected.",
           " This means that a page break in inserted in the Display file only when needed."},
          {" If you want a new page begun each time a different", " coefficient is displayed, remove option DPN by",
           " entering \"-DPN\" at the options screen."},
          {" [The default changed with Release 7.0.", "  Before Release 7.0, DPN was not the default.]"}}},
        {"D1C", "In display files, show 1-dimensional array as a column",
         {{" By default, a 1-dimensional array is shown as a row", " (that is, across the page) on display files."},
          {" If option D1C is selected, these are shown as columns  (that is, down the page)."}}},
        {"DOI", "In display files, omit \"identical\" row messages",
         {{" By default, if two or more rows in a displayed matrix are",
           " equal, the entries in the second and subsequent rows are",
           " not shown but a message indicating how many \"identical\" rows is given."},
          {" If option DOI is selected, all values are shown and these",
           "  \"identical\" rows messages are suppressed."}}},
        {"NEL", "No element labels on ROW_ORDER or COL_ORDER text files",
         {{" Normally writes to ROW_ORDER and COL_ORDER text files",
           "  show element names or numbers to indicate the position in  the array of each number.",
           " (Element names are used if available, otherwise numbers are given.) If you select option NEL, the "
           "element names or numbers are omitted. This option only affects",
           " ROW_ORDER and COL_ORDER output."}}},
    };
    return p;
}

void show_dto_page(const dto_page& page, std::string& errmes) {
    std::vector<std::string> m;
    // zvbhm replaces whatever m holds with the two banner lines, so it has to run before any text
    // is added.
    zvbhm(page.code, page.title, 79, m, errmes);
    for (const auto& paragraph : page.paragraphs) {
        m.emplace_back("");
        for (std::string_view text : paragraph) add_text(m, text);
    }
    // This is the one page with a manual reference, so it is picked out by its code instead of
    // through a field in dto_page.
    if (page.code == "TWC") {
        std::string m1(79, ' ');
        std::string m2(79, ' ');
        int l1 = 0;
        int l2 = 0;
        // The two 79-character buffers receive the reference, and l1 and l2 are taken as their
        // used lengths when the lines are cut below.
        base::manrefr2l("diz4.6", "[See Chapter 6 of VAR-4.]", 67, 11, m1, l1, 12, m2, l2, errmes);
        m.emplace_back("");
        m.push_back(m1.substr(0, static_cast<std::size_t>(l1)));
        // The second line is added only when something was put in it, so a short reference leaves
        // no empty line at the end of the page.
        if (!base::trim_right(m2).empty()) m.push_back(m2.substr(0, static_cast<std::size_t>(l2)));
    }
    input::zvtoac("t", 0, m, 1, static_cast<int>(m.size()), errmes);
}

}  // namespace

// Draws the whole screen from the flags as they stand and changes none of them. errmes is left as
// it came.
void kydxo1(const dto_flags& f, std::string& errmes) {
    (void)errmes;
    say("\\\\n\\\\n " + std::string(60, '+'));
    say("\\\\n\\\\n              DISPLAY/TERMINAL/TEXT FILE OPTIONS");
    say("              ( --> indicates those in effect )\\\\n\\\\n");
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::string line(4, ' ');
        // The marker and the three blanks have the same width, so the codes stay in one column.
        // With the default flags DPN alone is marked: "    --> DPN New page in display files only
        // if needed".
        line.append(flag_of(f, i) ? "-->" : "   ").append(1, ' ').append(base::fold_upper(codes[i]));
        line.append(1, ' ').append(menu_texts[i]);
        say(base::trim_right(line));
    }
    say("\\\\n  Select an option   :  <opt>      Deselect an option      : -<opt>");
    say("  Help for an option : ?<opt>      Help on all options     : ??");
    say("  Redisplay options  : /           Return to other Options : Carriage return");
}

// lineop is what follows the "?" on the options screen. zvibop turns it into a code of three
// characters, or sets all when the word is a second "?". Its isbop result is not used, since the
// basic options have no pages here.
void kyhxo1(std::string_view lineop, int lop, std::string& option, std::string& errmes) {
    bool isbop = false;
    bool all = false;
    zvibop(lineop, lop, option, isbop, all, errmes);
    const std::string code = base::fold_upper(base::trim_right(option));
    if (!all) {
        for (const dto_page& page : pages()) {
            if (page.code == code) {
                show_dto_page(page, errmes);
                return;
            }
        }
        say(" Either '" + std::string(base::trim_right(option)) + "' is not an option or help is not available yet.");
        return;
    }
    // After each page, the last one included, the user is asked whether to go on; any answer but a
    // blank returns to the options screen.
    for (const dto_page& page : pages()) {
        show_dto_page(page, errmes);
        bool done = false;
        zvbbm(done, errmes);
        if (done) return;
    }
}

// Changes take effect at once in the caller's flags and numbers, so there is no way to leave the
// screen and drop them. An empty line is the normal way out.
void kycxo1(bool tbat, char tsti, dto_flags& f, int& dsppl, int xdsppl, int& dsppw, int xdsppw, int& dspdec, int ddec,
            std::string& errmes) {
    // The screen is drawn once before the first prompt and again on "/". After a change just a
    // one-line message appears.
    kydxo1(f, errmes);
    for (;;) {
        say("\\\\nYour selection >");
        std::string select(70, ' ');
        zvincs(select, errmes);
        // The comparisons below use lower-case literals, and the help lookup does not fold text
        // passed to it, so the folding must come before both.
        base::fhtrcs(select, "LOWER", errmes);
        if (base::trim_right(select).empty()) return;
        if (select[0] == '/') {
            kydxo1(f, errmes);
            continue;
        }
        if (select[0] == '?') {
            std::string option(3, ' ');
            kyhxo1(select.substr(1), 3, option, errmes);
            continue;
        }
        // The code is the first three characters, after the minus sign if there is one; what
        // follows is ignored. "-dpw" gives off and "dpw", and "dpwidth" also selects "dpw".
        // Leading blanks are not skipped here.
        const bool off = select[0] == '-';
        const std::string curopt = off ? select.substr(1, 3) : select.substr(0, 3);
        std::string mes;
        if (curopt == "dws") {
            f.tdws = !off;
            mes = off ? "Not doing displays and terminal writes at all steps" : "Doing displays and terminal writes at all steps";
        } else if (curopt == "twc") {
            f.ttwc = !off;
            mes = off ? "Terminal writes will be in row order" : "Terminal writes will be in column order";
        } else if (curopt == "dpw") {
            // Deselecting restores the caller's default width as well as clearing the flag.
            // Selecting asks for a number first. The flag records that a width was chosen, even
            // one equal to the default.
            if (off) {
                f.tdpw = false;
                dsppw = xdsppw;
                mes = "Resetting display page width to its default value of " + std::to_string(xdsppw);
            } else {
                base::zv_to_out_3("t", 0, "\\\\n Please enter new page width (between 70 and 200).\\\\n  (Current value is ",
                                  std::to_string(dsppw), ".)");
                zvbet(70, 200, dsppw, errmes);
                f.tdpw = true;
                mes = "Display page width changed to " + std::to_string(dsppw);
            }
        } else if (curopt == "dpl") {
            if (off) {
                f.tdpl = false;
                dsppl = xdsppl;
                mes = "Resetting display page length to its default value of " + std::to_string(xdsppl);
            } else {
                base::zv_to_out_3("t", 0, "\\\\n Please enter new page length (at least 20).\\\\n  (Current value is ",
                                  std::to_string(dsppl), ".)");
                // Unlike zvbet, zvinim takes the variable first and then the lower limit; no upper
                // limit is passed for the page length.
                zvinim(dsppl, 20, errmes);
                f.tdpl = true;
                mes = "Display page length changed to " + std::to_string(dsppl);
            }
        } else if (curopt == "ddc") {
            if (off) {
                f.tddc = false;
                dspdec = ddec;
                mes = "Resetting number of figures after decimal point in displays to " + std::to_string(ddec);
            } else {
                base::zv_to_out_3("t", 0,
                                  "\\\\n Please enter number of figures after the decimal place (between 0 and 10).\\\\n  "
                                  "(Current value is ",
                                  std::to_string(dspdec), ".)");
                zvbet(0, 10, dspdec, errmes);
                f.tddc = true;
                mes = "Resetting number of figures after decimal point indisplays to " + std::to_string(dspdec);
            }
        } else if (curopt == "dpn") {
            // This flag starts out true, so "-dpn" is the entry that changes the default
            // behaviour.
            f.tdpn = !off;
            mes = off ? "Each coefficient displayed will start on a new page"
                      : "Will start a new page on display file only when needed";
        } else if (curopt == "d1c") {
            f.td1c = !off;
            mes = off ? "Any one dimensional array will be displayed as a row"
                      : "Any one dimensional array will be displayed as a column";
        } else if (curopt == "doi") {
            f.tdoi = !off;
            mes = off ? "\"Identical\" messages will be given in displays"
                      : "\"Identical\" messages will be not be given in displays";
        } else if (curopt == "nel") {
            f.tnel = !off;
            mes = off ? "Element labels will be written onROW_ORDER or COL_ORDER text files."
                      : "Element labels will be not written onROW_ORDER or COL_ORDER text files";
        } else {
            say("\\\\n Invalid option code");
            // The prompt is repeated when tbat is false and tsti is 'n'. Otherwise nobody is there
            // to correct the entry, and the run is stopped, with the text already in errmes if
            // there is one.
            if (!tbat && tsti == 'n') continue;
            base::error_stop("KYCXO1", base::trim_right(errmes).empty() ? "E-Invalid option code" : errmes,
                             base::inp_non_recov_err_id);
            return;
        }
        // Reached just by the nine recognised codes, each of which has set mes; the other entries
        // have already continued or returned.
        say(base::trim_right(base::pad_to(mes, 70)));
    }
}

}  // namespace startup
