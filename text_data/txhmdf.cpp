// The how-much-data line parser: txhmdf2 reads the next how-much-data line of
// a text data file, word by word over as many lines as it takes, and returns
// what it says; txhmdf is the entry without the coefficient check, txhmd2 the
// short form that needs only the type and the sizes. Each call leaves the
// file at the line after the one that holds ";".

#include <algorithm>
#include <array>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/word_table.h"
#include "base/words.h"
#include "files/unit_runtime.h"
#include "headers/classic_checks.h"
#include "input/command_file.h"
#include "input/component_syntax.h"
#include "input/terminal_lines.h"
#include "text_data/text_data.h"
#include "text_data/text_lines.h"

namespace text_data {
namespace hmd_detail {

constexpr std::string_view quote = "\"";

// The held word-level error and the help that goes with it.
void report_word_error(char dattp, const std::string& held, std::string& errmes) {
    using detail::nl;
    const std::string ri1 = " For real or integer data, the expected format is" + std::string(nl) +
                            "   <sizes>  <type>  <order>  <header>  <longname> ; " + std::string(nl) +
                            "  where <sizes> is a list of 1 to 7 positive integers,";
    const std::string ri2 = "        <type> is either 'real' or 'integer', and" + std::string(nl) +
                            "        <order> is either 'row_order', 'col_order' or 'spreadsheet'.";
    const std::string c1 = " For character string data, the expected format is" + std::string(nl) +
                           "   <n1>  strings length <n2>  <header> <longname> ; " + std::string(nl) +
                           "       where <n1> and <n2> are positive integers specifying respectively";
    const std::string c2 = "     the number of strings and the length of each string.";
    if (dattp == 'c') {
        base::say(c1);
        base::say(c2);
    } else if (dattp == 'r' || dattp == 'i' || dattp == 'd') {
        base::say(ri1);
        base::say(ri2);
    } else {
        base::say(ri1);
        base::say(ri2);
        base::say(c1);
        base::say(c2);
    }
    base::say("  <header> and <longname> are optional." + std::string(nl) + " They take the form HEADER \"....\"" +
              " and LONGNAME \".....\" respectively.");
    base::say(" In all cases a semicolon ';' is required at the end.");
    base::say(" The documentation has syntax details and examples.");
    base::manreftt("diz4.6", "See chapter 6 of Zelvaro document VAR-4.", errmes);
    base::say(std::string(nl) + "  When reading \"amount of data\" information from a text file," + std::string(nl) +
              "  " + held + ".");
}

// Compares the type on the file with the type the caller expects; false
// after the type check's message when they differ.
bool type_fits(char expected, char found, std::string& errmes) {
    bool dtok = false;
    headers::zvcdt(std::string(1, expected), std::string(1, found), dtok, errmes);
    return dtok;
}

// The type words of numbers and the type letter of each.
constexpr base::word_value<char> numeric_types[] = {{"real", 'r'}, {"integer", 'i'}};

// The order words and the data format option each gives.
constexpr base::word_value<std::string_view> orders[] = {
    {"col_order", "col"}, {"row_order", "row"}, {"spreadsheet", "sso"}};

// The quoted header or long name after its keyword; false with the error
// in held. startp moves past the closing quote.
bool read_quoted_name(std::string_view body, int ts, std::string_view word, bool isheader, hmd_line& line,
                      std::string& held, int& startp) {
    if (word.front() != '"') {
        held = "was expecting " + std::string(quote);
        return false;
    }
    const std::size_t close = body.find('"', static_cast<std::size_t>(ts));
    if (close == std::string_view::npos) {
        held = "was expecting closing " + std::string(quote);
        return false;
    }
    const std::string_view inside = body.substr(static_cast<std::size_t>(ts), close - static_cast<std::size_t>(ts));
    if (inside.empty()) {
        held = "did not expect two adjacent " + std::string(quote);
        return false;
    }
    if (isheader) {
        if (static_cast<int>(inside.size()) > line.headerlen) {
            held = "found header name with more than " + std::to_string(line.headerlen) + " characters";
            return false;
        }
        line.header.assign(static_cast<std::size_t>(line.headerlen), ' ');
        line.header.replace(0, inside.size(), inside);
        line.hdfnd = true;
    } else {
        const std::string_view kept = base::trim_right(inside);
        if (static_cast<int>(kept.size()) > line.lnamelen) {
            held = "found a long name with more than " + std::to_string(line.lnamelen) + " characters";
            return false;
        }
        line.lname.assign(static_cast<std::size_t>(line.lnamelen), ' ');
        line.lname.replace(0, kept.size(), kept);
        line.lnfnd = true;
    }
    startp = static_cast<int>(close) + 2;
    return true;
}

// The argument list after the coefficient's name, up to its closing bracket;
// with cfchk, its sets looked up among those of the coefficients. False with
// the error in held. startp moves past the closing bracket.
bool read_argument_list(std::string_view body, int ts, int te, bool cfchk, const hmd_sets* sets, hmd_line& line,
                        std::string& held, int& startp, std::string& errmes) {
    using detail::nl;
    if (te == static_cast<int>(body.size())) {
        held = " Expecting closing )";
        return false;
    }
    const std::size_t close = body.find(')', static_cast<std::size_t>(te));
    if (close == std::string_view::npos) {
        held = " Expecting closing )";
        return false;
    }
    if (close == static_cast<std::size_t>(te)) {
        held = " Did not expect adjacent brackets ()";
        return false;
    }
    line.argstring =
        std::string(body.substr(static_cast<std::size_t>(ts - 1), close - static_cast<std::size_t>(ts - 1) + 1));
    line.argfound = true;
    base::say(std::string(nl) + " Coefficient = " + line.csname + " " + line.argstring + ". ");
    startp = static_cast<int>(close) + 2;
    if (cfchk) {
        if (sets->dsstnm.empty()) {
            base::say(" No sets defined for coefficients.");
            line.cffnd = false;
            return true;
        }
        std::array<int, 15> argcodes{};
        std::array<std::string, 15> argnames;
        input::clas_result parsed{0, argcodes, argnames};
        bool syntok = false, argok = false, fndend = false;
        int endpos = 0;
        input::clas("w", line.argstring, static_cast<int>(sets->dsstnm.size()), sets->dsstnm, true, 15,
                    parsed, syntok, argok, fndend, endpos, true, errmes);
        if (!syntok) {
            // The text handed over runs to its closing bracket, so a list
            // that does not end there is a syntax error within it.
            held = fndend || line.argstring.back() == ')' ? " Error in syntax for coefficient information"
                                                          : " Error in finding closing bracket";
            return false;
        }
        line.narg = parsed.narg;
        for (int j = 0; j < std::min(parsed.narg, 15); ++j) {
            line.arg[static_cast<std::size_t>(j)] = argcodes[static_cast<std::size_t>(j)];
            line.arge[static_cast<std::size_t>(j)] = argnames[static_cast<std::size_t>(j)];
        }
        if (!argok) {
            base::say(" Error in set names for coefficient information");
            line.argok = false;
        }
    }
    return true;
}

// The sizes of the line against the sets of the coefficient's arguments: a
// set's own size, 1 for an element. False once a mismatch has been reported.
bool argument_sizes_fit(const hmd_sets& sets, const hmd_line& line, std::string& errmes) {
    using detail::nl;
    for (int j = 1; j <= line.narg; ++j) {
        const std::int32_t a = line.arg[static_cast<std::size_t>(j - 1)];
        const std::int32_t size = line.dimsz[static_cast<std::size_t>(j - 1)];
        if (a > 0) {
            const std::int64_t setsize = sets.dssetsize[static_cast<std::size_t>(a - 1)];
            if (setsize != size) {
                base::say(std::string(nl) + " %% Argument number " + std::to_string(j) + ". Size given as " +
                          std::to_string(size) + " but");
                base::say("  set for this argument \"" +
                          std::string(base::trim_right(sets.dsstnm[static_cast<std::size_t>(a - 1)])) +
                          "\" has different size " + std::to_string(setsize) + ".");
                base::set_errmes(errmes, "E-Dimension and set size mismatch");
                base::error_stop("TXHMDF2", "E-Dimension and set size mismatch", base::user_err_id);
                return false;
            }
        } else if (a < 0 && size != 1) {
            base::say(std::string(nl) + " %% Argument number " + std::to_string(j) +
                      ". Size given as " + std::to_string(size) + " but" + std::string(nl) +
                      "    this argument is shown as an element (so size 1).");
            base::set_errmes(errmes, "E-set size mismatch for element argument");
            base::error_stop("TXHMDF2", "E-set size mismatch for element argument", base::user_err_id);
            return false;
        }
    }
    return true;
}

}  // namespace hmd_detail

void txhmdf2(int actun, bool knowtp, char& dattp, bool cfchk, const hmd_sets* sets, hmd_line& line,
             std::string& errmes) {
    BRANTEL_CALLINFO("TXHMDF2");
    using detail::nl;
    using hmd_detail::quote;
    if (actun == 0) {
        base::set_errmes(errmes, "E-Unexpected ACTUN");
        base::error_stop("TXHMDF2", "E-Unexpected ACTUN", base::prog_err_id);
        return;
    }
    if (cfchk && sets == nullptr) {
        base::set_errmes(errmes, "E-No sets for the coefficient check");
        base::error_stop("TXHMDF2", "E-No sets for the coefficient check", base::prog_err_id);
        return;
    }

    // Everything back to "nothing found".
    line.dimsz.fill(1);
    line.numdim = 0;
    line.dftopt = "row";
    line.imeof = true;
    line.isok = true;
    line.lengthstrings = 0;
    line.hdfnd = line.lnfnd = line.cffnd = line.argfound = false;
    line.header.assign(static_cast<std::size_t>(std::max(line.headerlen, 0)), ' ');
    line.lname.assign(static_cast<std::size_t>(std::max(line.lnamelen, 0)), ' ');
    line.csname.clear();
    line.argstring.clear();
    line.argok = true;
    line.narg = 0;
    line.arg.fill(0);
    for (std::string& e : line.arge) e.assign(12, ' ');

    bool typefound = false, orderfound = false;
    bool expheader = false, explname = false, expcsname = false, gotcsname = false;
    bool explength = false, explengthval = false;
    char foundtp = ' ';
    std::string current;  // the line as read, for the failure report
    std::string held;     // a word-level error

    // A line that cannot be read as a header line: the help (for a held error), the line, and the
    // end of the call or of the run.
    auto fail = [&](bool with_help) {
        if (with_help) hmd_detail::report_word_error(typefound ? foundtp : (knowtp ? dattp : ' '), held, errmes);
        base::say("Line: " + current + " " + std::string(nl));
        base::say(" [" + input::unit_line_place(actun) + ".]");
        line.isok = false;
        if (!knowtp) dattp = 'x';
        line.dftopt = "xxx";
        bool isrec = false;
        base::zvrec(isrec, errmes);
        if (isrec) return;
        base::set_errmes(errmes, "E-Unexpected input in non-recovery mode");
        base::error_stop("TXHMDF2", "E-Unexpected input in non-recovery mode", base::inp_non_recov_err_id);
    };

    while (true) {
        // The next line.
        std::string raw;
        const int rc = files::read_line(actun, raw);
        if (rc == files::io_end) {
            if (line.imeof) return;
            base::say(std::string(nl) + "  End of file reached unexpectedly while reading data from a text file.");
            fail(false);
            return;
        }
        if (rc != files::io_ok) {
            base::say(std::string(nl) + "  There was an error reading data from a text file.");
            fail(false);
            return;
        }
        std::replace(raw.begin(), raw.end(), '\t', ' ');
        current = std::string(base::trim_right(raw));
        std::string text;
        input::strip_comment(raw, text);
        const int newlen = static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX));
        {
            std::string screened(static_cast<std::size_t>(newlen), ' ');
            bool anycc = false;
            int fstpos = 0, numcc = 0;
            input::zvrmcc2(std::string_view(text).substr(0, static_cast<std::size_t>(newlen)), "", "", ' ', false,
                           screened, anycc, fstpos, numcc, errmes);
            if (anycc) {
                base::say(std::string(nl) + " ?? The \"how much data\" line contains " + std::to_string(numcc) +
                          " control characters." + std::string(nl) +
                          " %%WARNING. Is this really a text file (or perhaps a binary file)?" + std::string(nl));
                base::zvwrn("in", 1, "input");
                base::set_errmes(errmes, "W-Is this really a text file?");
            }
        }
        if (newlen == 0) continue;
        // Nothing but a comment may stand beyond column 500, however long the
        // line is.
        if (newlen > detail::max_line_chars &&
            text.find_first_not_of(' ', static_cast<std::size_t>(detail::max_line_chars)) <
                static_cast<std::size_t>(newlen)) {
            base::say(std::string(nl) + current);
            base::say(std::string(nl) + " %% Unable to read the file since the " + std::string(nl) +
                      " above line from the file has more than 500 characters." + std::string(nl) +
                      "  Please modify the file to break this line into shorter lines.");
            fail(false);
            return;
        }
        const std::string_view body = std::string_view(text).substr(0, static_cast<std::size_t>(newlen));

        // The words of the line.
        int startp = 1;
        while (true) {
            const std::string_view spch = gotcsname ? "(;)," : expcsname ? "(;," : ";,";
            bool found = false;
            int ts = 0, te = 0;
            base::zvgnw2(body, startp, true, spch, found, ts, te, errmes);
            if (!found) break;
            startp = te + 1;
            const std::string_view word =
                body.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
            line.imeof = false;
            if (word == ",") continue;

            if (expheader || explname) {
                const bool isheader = expheader;
                expheader = explname = false;
                if (!hmd_detail::read_quoted_name(body, ts, word, isheader, line, held, startp)) {
                    fail(true);
                    return;
                }
                continue;
            }
            if (explengthval) {
                explengthval = false;
                bool isint = false;
                std::int32_t value = 0;
                base::zvctip(word, isint, value, errmes);
                if (!isint) {
                    held = "expecting integer to indicate length of each string";
                    fail(true);
                    return;
                }
                line.lengthstrings = value;
                continue;
            }
            if (explength) {
                explength = false;
                if (!base::equal_ignore_case(word, "length")) {
                    held = "expecting 'length'";
                    fail(true);
                    return;
                }
                explengthval = true;
                continue;
            }

            if (word == ";") {
                // The end of the line: defaults and the final checks.
                if (!typefound) {
                    foundtp = 'r';
                    if (knowtp) {
                        if (!hmd_detail::type_fits(dattp, 'r', errmes)) {
                            fail(false);
                            return;
                        }
                    } else {
                        dattp = 'r';
                    }
                }
                if (!orderfound) line.dftopt = "row";
                if (line.numdim == 0) {
                    held = "no sizes were specified";
                    fail(true);
                    return;
                }
                if (expcsname) {
                    held = "no coefficient name was specified";
                    fail(true);
                    return;
                }
                // The string reader takes no spreadsheet order.
                if (foundtp == 'c' && line.dftopt == "sso") {
                    held = "found order 'spreadsheet' for character string data";
                    fail(true);
                    return;
                }
                if (cfchk && line.argfound && line.cffnd) {
                    if (line.narg != line.numdim) {
                        base::say("Error. Found " + std::to_string(line.narg) + " arguments and " +
                                  std::to_string(line.numdim) +
                                  " dimensions. Number of dimensions and of arguments should be the same.");
                        fail(false);
                        return;
                    }
                    if (line.argok && !hmd_detail::argument_sizes_fit(*sets, line, errmes)) return;
                }
                line.isok = true;
                return;
            }
            if (expcsname) {
                expcsname = false;
                gotcsname = true;
                line.csname = std::string(word);
                line.cffnd = true;
                continue;
            }
            if (gotcsname && word == "(") {
                if (!hmd_detail::read_argument_list(body, ts, te, cfchk, sets, line, held, startp, errmes)) {
                    fail(true);
                    return;
                }
                continue;
            }
            if (gotcsname && word == ")") continue;  // a bracket after the argument list

            if (base::equal_ignore_case(word, "strings") || base::equal_ignore_case(word, "string")) {
                if (typefound) {
                    held = "Type already specified in character case";
                    fail(true);
                    return;
                }
                if (knowtp) {
                    if (!hmd_detail::type_fits(dattp, 'c', errmes)) {
                        fail(false);
                        return;
                    }
                } else {
                    dattp = 'c';
                }
                typefound = true;
                foundtp = 'c';
                if (line.numdim == 0) {
                    held = "no sizes were specified";
                    fail(true);
                    return;
                }
                explength = true;
                continue;
            }
            if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                if (typefound || orderfound || line.hdfnd || line.lnfnd) {
                    held = "found an integer after one of order, type etc was specified";
                    fail(true);
                    return;
                }
                if (line.numdim >= maxdimtextfile) {
                    held = "found more than " + std::to_string(maxdimtextfile) + " sizes";
                    fail(true);
                    return;
                }
                bool isint = false;
                std::int32_t value = 0;
                base::zvctip(word, isint, value, errmes);
                if (!isint) {
                    held = "found size " + std::string(word) + ", larger than the largest integer 2147483647";
                    fail(true);
                    return;
                }
                line.dimsz[static_cast<std::size_t>(line.numdim)] = value;
                ++line.numdim;
                continue;
            }
            if (const char* numeric_type = base::find_word(hmd_detail::numeric_types, word, base::word_case::ignored)) {
                if (typefound) {
                    held = "type was specified twice";
                    fail(true);
                    return;
                }
                const char tp = *numeric_type;
                if (knowtp) {
                    if (!hmd_detail::type_fits(dattp, tp, errmes)) {
                        fail(false);
                        return;
                    }
                } else {
                    dattp = tp;
                }
                typefound = true;
                foundtp = tp;
                continue;
            }
            if (const std::string_view* order = base::find_word(hmd_detail::orders, word, base::word_case::ignored)) {
                if (orderfound) {
                    held = "order found specified twice";
                    fail(true);
                    return;
                }
                orderfound = true;
                line.dftopt = std::string(*order);
                continue;
            }
            if (base::equal_ignore_case(word, "header")) {
                expheader = true;
                continue;
            }
            if (base::equal_ignore_case(word, "longname")) {
                explname = true;
                continue;
            }
            if (base::equal_ignore_case(word, "coefficient")) {
                expcsname = true;
                continue;
            }
            held = "encountered unexpected word '" + std::string(word) + "'";
            fail(true);
            return;
        }
    }
}

void txhmdf(int actun, bool knowtp, char& dattp, bool cfchk, hmd_line& line, std::string& errmes) {
    BRANTEL_CALLINFO("TXHMDF");
    if (cfchk) {
        base::set_errmes(errmes, "E-Expect to call TXHMDF2 directly when CFCHK is true");
        base::error_stop("TXHMDF", "E-Expect to call TXHMDF2 directly when CFCHK is true", base::prog_err_id);
        return;
    }
    txhmdf2(actun, knowtp, dattp, false, nullptr, line, errmes);
}

void txhmd2(int flun, bool knowtp, char& dattp, std::int32_t& numdim, ints15& dimsz, std::string& errmes) {
    BRANTEL_CALLINFO("TXHMD2");
    hmd_line line;
    line.headerlen = 80;
    line.lnamelen = 80;
    txhmdf(flun, knowtp, dattp, false, line, errmes);
    if (line.imeof || !line.isok) {
        base::set_errmes(errmes, "E-Error reading how much data is on text file");
        base::error_stop("TXHMD2", "E-Error reading how much data is on text file", base::user_err_id);
        return;
    }
    numdim = line.numdim;
    dimsz = line.dimsz;
}

}  // namespace text_data
