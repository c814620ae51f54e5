// zvhop, zvibop, zvbhop, zvbhm, zvbbm, kyhop: help pages of the options screens.
#include "startup/help.h"

#include <array>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/words.h"
#include "base/termination.h"
#include "startup/basic_options.h"
#include "startup/terminal_input.h"

namespace startup {

namespace {

constexpr int lmes = 79;
// Upper limit on the lines of one help page, banner included; show_page drops what goes beyond it.
constexpr std::size_t mmes = 24;

using base::say;

// A manual reference: both members are handed to base::manrefr2l, which fills the one or two lines
// shown at the foot of the page.
struct reference {
    std::string_view tag;
    std::string_view old_text;
};

// One help page, which may serve several options. The views point at string literals, so the
// tables hold no copies of the text. A page with an empty heading is not shown: kyhop treats its
// codes as withdrawn options.
struct help_page {
    // page_has compares these with case, so an upper-case entry would not match the lower-case
    // codes the screens pass.
    std::vector<std::string_view> codes;  // lower case
    std::string_view heading;             // code(s) shown in the banner
    std::string_view title;
    // A lower bound, not a limit: shorter pages are filled up with empty lines to this count,
    // while longer ones keep their lines up to mmes.
    int nmes;                             // lines printed
    // Each string is one screen line. It is not wrapped, so with the ten blanks in front it should
    // stay within 69 characters.
    std::vector<std::string_view> text;   // paragraphs separated by ""
    std::vector<reference> references;
};

// Builds and prints one page: banner, text lines after 10 blanks, the
// references in two lines each, blank lines up to the page's length.
void show_page(const help_page& page, std::string& errmes) {
    std::vector<std::string> m;
    // The banner call discards the old contents of m, so it comes first.
    zvbhm(page.heading, page.title, lmes, m, errmes);
    m.emplace_back("");
    for (std::string_view line : page.text) {
        m.push_back(line.empty() ? std::string() : std::string(10, ' ') + std::string(line));
    }
    for (const reference& r : page.references) {
        // An empty line separates each reference from what stands above it.
        m.emplace_back("");
        std::string m1(lmes, ' ');
        std::string m2(lmes, ' ');
        int l1 = 0;
        int l2 = 0;
        base::manrefr2l(r.tag, r.old_text, 67, 11, m1, l1, 12, m2, l2, errmes);
        m.push_back(m1.substr(0, static_cast<std::size_t>(l1)));
        // The second line is used only when the reference ran over into it.
        if (!base::trim_right(m2).empty()) {
            m.push_back(m2.substr(0, static_cast<std::size_t>(l2)));
        }
    }
    // The WHS page has two banner lines, one empty line and four lines of text, seven in all. Its
    // nmes is 12, so five empty lines follow.
    while (static_cast<int>(m.size()) < page.nmes && m.size() < mmes) {
        m.emplace_back("");
    }
    // Lines are dropped from the end, so on a page that is too long the references go before the
    // text does.
    if (m.size() > mmes) {
        m.resize(mmes);
    }
    // Padding comes last so that the empty lines and the cut-off reference lines get the full
    // width too.
    for (std::string& line : m) {
        line = base::pad_to(line, lmes);
    }
    input::zvtoac("t", 0, m, 1, static_cast<int>(m.size()), errmes);
}

// Pages for the basic options, shared by zvhop and kyhop. zvbhop shows them in this order when all
// help is asked for, and it runs from ASI to the entry after it without a pause, so the place of
// ASI matters. An option that zvbop accepts but that has no entry here gets just the closing line
// of zvbhop.
const std::vector<help_page>& basic_pages() {
    static const std::vector<help_page> pages = {
        {{"bat"}, "BAT", "Run in batch", 15,
         {" Choose BAT when running in any mode in which invalid input",
          " cannot be corrected. After invalid input the program then",
          " gives an error message and stops.", "",
          " If you select option STI, SIF or ASI then BAT is selected", " as well."},
         {{"diz1.5.3", "[See Section 5.3 of DIZ-1]"}}},
        {{"bpr"}, "BPR", "Brief Prompts", 12,
         {" BPR reduces the output to the screen in some places, for",
          " example the prompts where sets of variables are chosen.",
          " Select it if you know the program and do not need full prompts."},
         {{"diz1.5.4", "[See Section 5.4 in DIZ-1]"}}},
        {{"log"}, "LOG", "Output to a log file", 18,
         {" LOG asks for the name of the LOG file to be created.",
          " The LOG file records all output to the screen.", "",
          " When you run interactively, output goes both to the LOG file",
          " and to the screen. When you run from a Stored-input file you",
          " can choose whether there is output to the screen as well."},
         {{"diz1.5.3.3", "[See section 5.3.3 of DIZ-1.]"}}},
        {{"sti"}, "STI", "Take inputs from a Stored-input file", 14,
         {" The program takes all its inputs from a Stored-input file: a",
          " text file holding your responses in the order and form in",
          " which you would type them. The program runs to completion (if",
          " the data are correct) and returns control to the terminal only",
          " when it has finished."},
         {{"diz1.5.3", "[See section 5.3 of DIZ-1.]"}}},
        {{"sif"}, "SIF", "Store inputs on a file", 15,
         {" The program stores all your terminal inputs on a new text file,",
          " the Stored-input file, whose name it asks for. Choose STI later",
          " to run the program again with the same inputs. You may edit the",
          " file first: comments starting with \"!\" after the responses help",
          " to read and edit it."},
         {{"diz1.5.3", " [See section 5.3 of DIZ-1.]"}}},
        {{"asi"}, "ASI", "Add to a Stored-Input file", 17,
         {" With ASI and the name of an incomplete Stored-input file the",
          " program takes its inputs from that file. At its end control",
          " passes to you, and you continue interactively; your responses",
          " are added to the end of the file to make a complete new file."},
         {{"diz1.5.3", "[See section 5.3 of DIZ-1.]"}}},
        {{"whs"}, "WHS", "Write Header arrays in Sparse format", 12,
         {" WHS lets the program write Header arrays in sparse format.",
          " Only programs of the package written after about September 2005",
          " can read them. If you use older programs (Glimpar, for example),",
          " you may prefer not to allow it: then enter \"-WHS\"."},
         {}},
        {{"sh2"}, "SH2", "Set when to write Version 2 header arrays", 12,
         {" SH2 asks when the program is to write version 2 header arrays.",
          " These are read only by the non-Windows programs of the package",
          " (Kalvid, for example) of Release 11 (2011) or later, and not by",
          " its Windows programs (Glimpar) of Release 11 (2011). So write",
          " them with great care."},
         {}},
        {{"rh2"}, "RH2", "Report when this program writes Version 2 header arrays", 12,
         {" RH2 tells when the program will write version 2 header arrays.",
          " These are read only by the non-Windows programs of the package",
          " (Kalvid, for example) of Release 11 (2011) or later, and not by",
          " its Windows programs (Glimpar) of Release 11 (2011)."},
         {}},
    };
    return pages;
}

// Pages for the run options, read by kyhop alone. The order is the order of display when all help
// is asked for. The entry for nsc and nse has no heading or text; it is kept so that kyhop finds
// these codes and can report them as withdrawn instead of unknown.
const std::vector<help_page>& run_option_pages() {
    static const std::vector<help_page> pages = {
        {{"eaa"}, "EAA", "Echo all activity", 18,
         {" \"Echoing activity\" means reporting all reads, formulas, sets,",
          " subsets, displays, writes, backsolves and updates as they are",
          " calculated, and how many nonzeros are in each submatrix.", "",
          " During a simulation the default is to echo activity only",
          " during the first step. Select EAA, or put \"eaa = yes ;\" in the",
          " Command file, to echo it during all steps of a multi-step",
          " calculation."},
         {}},
        {{"cpu"}, "CPU", "Report CPU times", 12,
         {" Option CPU reports CPU processing times  to the screen and", " your Log file if you have one.", "",
          " The times are processing times, not elapsed times, for each",
          " stage of the simulation; the reports are valid only under some",
          " operating systems (VAX/VMS, for example)."},
         {}},
        {{"cmf"}, "CMF", "Input from a Zelvaro command file", 22,
         {" Myrax-generated programs can be run from a Zelvaro Command file:",
          " a text file of brief commands giving the method, the number of",
          " steps, file names, the closure and the shocks. Its syntax is",
          " simple and its commands largely independent of their order.", "",
          " It avoids much typed input and is simple to prepare and edit.",
          " After CMF is selected and the file named, the program runs",
          " without further input."},
         {{"diz1.2.8.1", "[See also Section 2.8.1 of DIZ-1.]"}, {"diz3.2", "[See also Chapter 2 of ZUD-3 for further details.]"}}},
        {{"nsc", "nse"}, "", "", 0, {}, {}},
        {{"neq", "nds", "nwr", "nas", "nud", "nsm"}, "N**",
         "Do no eq,displays,writes,assertions,updates,simulations", 15,
         {" Options NEQ, NDS, NWR, NAS, NUD, and NSM allow", " you to omit the specified action.", "",
          " With NUD, updates still occur at intermediate steps, but the",
          " final update of the data file does not occur. With NEQ, no",
          " equations are calculated, so no simulation can be carried out."},
         {{"diz3.6.1", "[See Section 6.1 of ZUD-3.]"}}},
        {{"nir"}, "NIR", "Don't do solution iterative refinement", 15,
         {" The default for Myrax-generated programs is iterative refinement",
          " of the solution: a correction that improves the accuracy for",
          " little extra time and memory. NIR turns it off if the time",
          " taken is excessive."},
         {{"diz3.12.1", "[See Section 12.1 of ZUD-3.]"}}},
        {{"nrp"}, "NRP", "Don't reuse pivots", 17,
         {" The default is to save the pivots used for the LU decomposition",
          " in the first step of a multi-step solution and to reuse them in",
          " later steps. This is often faster, but it does not work for all",
          " models. NRP turns the reuse off."},
         {{"diz3.12.3", "[See Section 12.3 of ZUD-3.]"}}},
        {{"iz1", "kz2"}, "IZ1 and KZ2", "Zero coefficients options", 20,
         {" Zero coefficients are entries of the Equations matrix C that are",
          " calculated to be zero from the current base data but may be",
          " nonzero for other base data. By default they are not stored on",
          " the Equations file in step 1.", "",
          " Keeping them at the first step helps the reuse of pivots, so with",
          " more than one or two steps it may be more efficient to choose",
          " -IZ1, that is, to keep zero coefficients in step 1. KZ2 keeps",
          " them in steps 2, 3 and later."},
         {{"diz3.12.5", "[See Section 12.5 of ZUD-3 for definitions.]"}}},
        {{"rqf"}, "RQF", "Required figures agreement (extrap)", 18,
         {" The XAC (Extrapolation Accuracy) file reports, for each component",
          " of each endogenous variable and for backsolved variables, how",
          " many figures of the solution are accurate. RQF sets the number",
          " of figures of agreement required, which decides which results",
          " are annotated with the comments ERA and XRA."},
         {{"diz3.7.2.3", "[See Section 7.2.3 of ZUD-3.]"}}},
        {{"svx"}, "SVX", "Select variables on XAC file (later)", 21,
         {" The XAC file reports, for each component of each endogenous",
          " variable, the number of figures of accuracy that can be relied",
          " on; by default for ALL endogenous variables plus backsolved",
          " variables. SVX selects the variables for which it is given."},
         {{"diz3.7.2.4", "[See Section 7.2.4.2 of ZUD-3.]"}, {"diz3.14.2", "[See also Section 14.2 of ZUD-3.]"}}},
        {{"nwe"}, "NWE", "Dont't warn how well equations solved", 15,
         {" Warnings are normally given when one or more equations has not",
          " been solved very accurately, that is, when the LHS differs from",
          " the RHS. NWE suppresses them.", "", " we advise you never to suppress these messages."},
         {{"diz3.12.6.1", "[See Section 12.6.1 of ZUD-3.]"}}},
        {{"ssi"}, "SSI", "Several subintervals; extrap after each", 16,
         {" Normally, with 3 multi-step solutions, the extrapolation is",
          " carried out after the third and final solution. SSI splits the",
          " simulation into subintervals, with 3 multi-step calculations in",
          " each, and extrapolates for a subinterval before the next starts."},
         {{"diz3.7.3", "[See Section 7.3 of ZUD-3.]"}}},
        {{"dto"}, "DTO", "Display, Terminal/Text write Options", 10,
         {" Selecting DTO shows a new options screen with the extra options",
          " for DISPLAYs and for writes to text files or the terminal.",
          " After choosing, a Carriage-Return returns to the main options", " menu."},
         {}},
        {{"m28"}, "M28", "Use MA28 routines (rather than MA48)", 9,
         {" By default Kalvid and Myrax-generated programs solve the linear",
          " equations with the newer MA48 Harwell routines rather than the",
          " older MA28 ones.", " Select option M28 if you wish to use the MA28 routines."},
         {}},
        {{"sui"}, "SUI", "Save updated formula(initial) data", 16,
         {" By default the updated values of coefficients whose initial",
          " values are given by a FORMULA(INITIAL) are not saved. SUI saves",
          " them in an extra updated data file that holds just these values.",
          " Use it through the Command-file statements \"sui = yes ;\" and",
          " \"updated formula initial data = <filename> ;\"."},
         {}},
        {{"nwt"}, "NWT", "Use Newton's method", 12,
         {" Newton's method may be useful for models in which all equations",
          " are written as levels equations in the Myrax Input file, and",
          " should rarely, if ever, be used in other cases."},
         {{"diz3.7.5", "[See Section 7.5 of ZUD-3.]"}}},
    };
    return pages;
}

// Both sides are brought to three characters, so a shorter code matches whether or not it carries
// trailing blanks. An option of three blanks, as zvibop returns for "?", matches no page, because
// no code in the tables is blank.
bool page_has(const help_page& page, std::string_view option) {
    for (std::string_view code : page.codes) {
        if (base::pad_to(code, 3) == base::pad_to(option, 3)) return true;
    }
    return false;
}

}  // namespace

// Makes the two top lines of a help page: an empty one, and a rule of "=" signs with the option
// and its title set into it. Both are width characters long, and the old contents of m are
// replaced.
void zvbhm(std::string_view option, std::string_view messge, int width, std::vector<std::string>& m,
           std::string& errmes) {
    (void)errmes;
    const std::size_t w = static_cast<std::size_t>(width);
    std::string line2(w, ' ');
    if (width > 2) {
        // Column 0 is left blank, like the leading blank of the other screen lines.
        for (std::size_t c = 1; c < w; ++c) line2[c] = '=';
    }
    std::string text(1, ' ');
    text.append(option).append("  ").append(messge).append(1, ' ');
    // The text is four characters longer than option and title together and starts at column 15,
    // hence the 19. The strict comparison leaves at least one "=" after it. For BAT and "Run in
    // batch" the sum is 3 + 12 + 19 = 34, so the text fills columns 15 to 33 of the 79.
    if (static_cast<int>(option.size() + messge.size()) + 19 < width) {
        line2.replace(15, text.size(), text);
    } else {
        // A longer title starts at column 5 and takes over the rest of the rule, so no "=" follows
        // it. The subtraction is unsigned, so width must be at least 5 here; show_page and
        // show_dto_page both pass 79.
        line2.replace(5, w - 5, base::pad_to(text, w - 5));
    }
    m.assign({std::string(w, ' '), line2});
}

// Pause between two help pages. done tells the caller to stop, and each caller must test it, since
// nothing is ended here.
void zvbbm(bool& done, std::string& errmes) {
    say(" ");
    say(" " + std::string(77, '='));
    say(" ");
    say(" Enter <Carriage Return> to continue HELP information, or");
    say(" any other key to stop HELP information.");
    // The answer starts as one blank, so a bare Carriage Return reads as "continue". A typed blank
    // has the same effect.
    std::string answer(1, ' ');
    zvincs(answer, errmes);
    done = answer[0] != ' ';
}

// Shared first step of zvhop, kyhop and kyhxo1: takes the first word of lineop as the option asked
// about. It returns either all, with option blank and isbop false, or a code with isbop telling
// whether it is a basic option.
void zvibop(std::string_view lineop, int lop, std::string& option, bool& isbop, bool& all, std::string& errmes) {
    std::string line(lineop);
    std::size_t first = line.find_first_not_of(' ');
    // Asks again until something other than blanks is entered, so from here on first is a valid
    // index.
    while (first == std::string::npos) {
        say("Please enter help option");
        line.assign(69, ' ');
        zvincs(line, errmes);
        // Only text typed at this prompt is folded. A lineop passed in is used as it stands, so
        // the caller must have put it in lower case already.
        base::fhtrcs(line, "LOWER", errmes);
        first = line.find_first_not_of(' ');
    }
    // Without a blank after the word, find returns npos and the minimum picks the end of the line.
    // For "  log file" first is 2 and end is 5, which gives "log".
    const std::size_t end = std::min(line.find(' ', first), line.size());
    const std::string word = line.substr(first, end - first);
    all = false;
    isbop = false;
    if (word == "?") {
        all = true;
        option = "   ";
        return;
    }
    // The word is cut to lop characters and filled up to three: with lop 3, "login" becomes "log",
    // and "ab" gets one blank at the end. This must be done before zvbop looks the code up.
    option = base::pad_to(word.substr(0, static_cast<std::size_t>(lop)), 3);
    zvbop(option, isbop, errmes);
}

// Shows one basic page or, with all set, the whole list; option is then ignored. Whether option
// has a page is not reported to the caller.
void zvbhop(std::string_view option, bool all, std::string& errmes) {
    BRANTEL_CALLINFO("ZVBHOP");
    const auto& pages = basic_pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!all && !page_has(pages[i], option)) continue;
        show_page(pages[i], errmes);
        // A single page needs no question about going on, so the loop ends before the pause.
        if (!all) break;
        // The test is on the heading shown in the banner, so changing that text would bring the
        // pause back.
        if (pages[i].heading == "ASI") continue;  // runs straight on to WHS
        bool done = false;
        zvbbm(done, errmes);
        // Leaves the loop, not the method, so the closing line is printed after an early stop as
        // well.
        if (done) break;
    }
    say("\\\\n End of help - Returned to main menu\\\\n");
}

// Help for screens that have just the basic options. The code found goes back to the caller
// through option, also when there is no help for it.
void zvhop(std::string_view lineop, int lop, std::string& option, std::string& errmes) {
    BRANTEL_CALLINFO("ZVHOP");
    bool isbop = false;
    bool all = false;
    zvibop(lineop, lop, option, isbop, all, errmes);
    // With all set isbop is false, so both have to be tested.
    if (isbop || all) {
        zvbhop(option, all, errmes);
    } else {
        say(" Either '" + std::string(base::trim_right(option)) + "' is not an option or no help is available yet.");
    }
}

// Help for the run-options screen, which offers the basic options too. A single basic option goes
// to zvbhop and a single run option is shown from the table here. With all set, the run-option
// pages come first and the basic ones follow.
void kyhop(std::string_view lineop, int lop, std::string& option, std::string& errmes) {
    BRANTEL_CALLINFO("KYHOP");
    bool isbop = false;
    bool all = false;
    zvibop(lineop, lop, option, isbop, all, errmes);
    if (!all && isbop) {
        zvbhop(option, false, errmes);
        return;
    }
    const auto& pages = run_option_pages();
    // Starting from all lets a request for everything pass, as its blank option matches no page.
    // Checking the whole table first means that the loop below always finds a page for a single
    // option.
    bool known = all;
    for (const help_page& page : pages) known = known || page_has(page, option);
    if (!known) {
        say(" Either '" + std::string(base::trim_right(option)) + "' is not an option or help is not available yet.");
        return;
    }
    for (const help_page& page : pages) {
        if (page.heading.empty()) {  // NSC and NSE: no page
            // When everything is shown, the withdrawn options are passed over silently. Asking for
            // one of them by name is an error that stops the run.
            if (!all && page_has(page, option)) {
                say("\\\\n %% The options NSC and NSE are no longer available.");
                base::manreftt("diz3.14.4", " [See section 14.4 of ZUD-3.]", errmes);
                // The message is stored in errmes before the stop, so the caller has it if control
                // comes back through the return below.
                base::set_errmes(errmes, "E-Options NSC/NSE no longer available");
                base::error_stop("KYHOP", "E-Options NSC/NSE no longer available", base::user_err_id);
                return;
            }
            continue;
        }
        if (!all && !page_has(page, option)) continue;
        show_page(page, errmes);
        // A single run option ends here, without the closing line that zvbhop prints for a basic
        // one.
        if (!all) return;
        bool done = false;
        zvbbm(done, errmes);
        // Stopping here skips the remaining run-option pages and the basic pages as well.
        if (done) return;
    }
    // Reached just when all is set, since a single known option has returned from inside the loop.
    // The blank option is a placeholder that zvbhop does not look at in this case.
    zvbhop("   ", true, errmes);
}

}  // namespace startup
