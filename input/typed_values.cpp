// Typed answers: number lists into arrays (zvinrdia and its entry points),
// single integers with conditions (zvinnt, zvinim, zvbet), strings (zvinca),
// one-letter choices (ansck), case change (chcs, chcs1) and the printing of
// string arrays (zvtoac).

#include <algorithm>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "base/run_switches.h"
#include "base/words.h"
#include "files/unit_runtime.h"
#include "input/messages.h"
#include "input/plain_numbers.h"
#include "input/terminal_lines.h"
#include "input/typed_values.h"

namespace input {
namespace {

using detail::nl;
using detail::num;
using detail::say;

// Turns answer lines into numbers, strings and single letters, and asks again when an answer is
// refused and recovery mode allows it. The number readers are thin layers over zvinrdia, which
// checks the request against the array, then takes lines and tries plain_number_line before the
// slower word-by-word path built on zvctmrdi. Style "ft" goes to free_format_read instead, which
// has no retry. Terminal lines come through zvinc2 and the lines of a "zv" number list in a text
// file through read_file_line. Array positions st and jump count from 1 throughout and become
// zero-based only at the moment of storing.
constexpr int mmline = 500;  // characters of a number line that may be used
// Shorter lines are padded to this length before the general path, so that the message quoting
// positions 460 to 510 can cut out its piece without a length check.
constexpr int mmread = 510;  // characters taken of each line

const std::string star = "\"*\"";

std::string quoted(std::string_view text) {
    std::string q(1, '"');
    q.append(text);
    q.push_back('"');
    return q;
}

// Negative values are shown as 0. The field of 30 is ample: the largest 64-bit value has 19 digits
// and 6 commas, 25 characters in all.
std::string with_commas(std::int64_t value) {
    std::string text(30, ' ');
    int count = 0;
    std::string errmes;
    base::zvpi8tc(value < 0 ? 0 : value, true, text, count, errmes);
    return text.substr(0, static_cast<std::size_t>(count));
}

bool recovery_mode(std::string& errmes) {
    bool isrec = false;
    base::zvrec(isrec, errmes);
    return isrec;
}

// Selects which of the three spans passed side by side is used; the other two may be empty and are
// not touched.
enum class kind { single, dbl, integer };

// One free-format read from a text file: values separated by blanks, commas
// or line ends, n*V repeats allowed, a "/" ends the list early.
void free_format_read(int readun, kind k, std::span<float> s, std::span<double> d, std::span<std::int32_t> ia,
                      std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok) {
    doneok = false;
    std::int64_t filled = 0;
    // A request for 0 values reads no line and succeeds. Otherwise lines are taken until the list
    // is full, and whatever follows the last needed value on its line is dropped.
    while (filled < number) {
        std::string line;
        const int rc = files::read_line(readun, line);
        if (rc == files::io_end) {
            say(std::string(nl) + "  End of file reached unexpectedly while reading data from a text file.");
            return;
        }
        if (rc != files::io_ok) {
            say(std::string(nl) + "  There was an error reading data from a text file.");
            return;
        }
        std::size_t i = 0;
        while (i < line.size() && filled < number) {
            // Separators are skipped as a run, so "1,,2" gives two values here, with no empty
            // value between them.
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) {
                ++i;
            }
            if (i >= line.size()) {
                break;
            }
            // Ends the list with success however few values came; the elements not reached keep
            // what they held before.
            if (line[i] == '/') {
                doneok = true;
                return;
            }
            const std::size_t start = i;
            // The word also stops at "/", so "7/" stores 7 and the next turn of the loop then
            // meets the slash.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != '/') {
                ++i;
            }
            bool isok = false;
            std::int64_t count = 0;
            float sv = 0;
            double dv = 0;
            std::int32_t iv = 0;
            std::string mes(80, ' ');
            int errpos = 0;
            zvctmrdi(std::string_view(line).substr(start, i - start), k == kind::single, k == kind::integer, isok,
                     count, sv, dv, iv, mes, errpos);
            if (!isok) {
                say(std::string(nl) + "  There was an error reading data from a text file.");
                return;
            }
            // Surplus repeats are dropped without a message: "5*0" with three elements left fills
            // those three. The "zv" style refuses the same line.
            for (std::int64_t c = 0; c < count && filled < number; ++c, ++filled) {
                // With st 3 and jump 2, the fifth value (filled = 4) goes to 3 + 8 - 1 = 10, the
                // eleventh element counted from 1.
                const std::size_t at = static_cast<std::size_t>(st + filled * jump - 1);
                if (k == kind::single) {
                    s[at] = sv;
                } else if (k == kind::dbl) {
                    d[at] = dv;
                } else {
                    ia[at] = iv;
                }
            }
        }
    }
    doneok = true;
}

// The quick way through a number line that holds nothing but plain numbers
// separated by blanks, tabulation characters and single commas after values:
// the values go to elements st + (S + c) * jump of the array, and got is
// their count. False as soon as the line holds anything else (a repeat
// count, a number of another form, a comma out of place, more values than
// the list needs, a character past column mmline): the general path then
// reads the whole line again, giving it its meaning or its message, and
// stores the same values in the same places.
bool plain_number_line(std::string_view line, kind k, std::span<float> s, std::span<double> d,
                       std::span<std::int32_t> ia, std::int64_t st, std::int64_t S, std::int64_t number,
                       std::int64_t jump, std::int64_t& got) {
    got = 0;
    const std::size_t n = line.size();
    // Trailing blanks past column 500 do no harm; anything else there is left to the general path,
    // which has the message for it.
    if (n > static_cast<std::size_t>(mmline) &&
        line.find_first_not_of(' ', static_cast<std::size_t>(mmline)) != std::string_view::npos) {
        return false;
    }
    std::size_t i = 0;
    bool after_value = false;
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        // A line of blanks ends here with got 0, which is success: the caller adds nothing and
        // reads another line.
        if (i >= n) return true;
        if (line[i] == ',') {
            // The flag allows one comma for each value: "1,2" and "1," pass, while ",1" and "1,,2"
            // do not. It starts false on each line, so a comma cannot refer back to the line
            // before.
            if (!after_value) return false;
            after_value = false;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != ',') ++i;
        const std::string_view word = line.substr(start, i - start);
        // Tested before the index is formed. zvinrdia has checked the array for number values
        // only, so one more could fall outside it.
        if (S + got >= number) return false;
        const std::size_t at = static_cast<std::size_t>(st + (S + got) * jump - 1);
        const bool ok = k == kind::single ? plain_real(word, s[at])
                        : k == kind::dbl  ? plain_real(word, d[at])
                                          : plain_integer(word, ia[at]);
        // Values earlier on the line are already in the array, but the caller does not advance S
        // on false, so the general path starts again at the same element.
        if (!ok) return false;
        ++got;
        after_value = true;
    }
}

// Shows a refused line with "?" under position p (1-based).
void show_refusal(bool terminal_read, const std::string& line, int p, int word_start, int word_end,
                  const std::string& message) {
    const int last = static_cast<int>(base::len_trim(line));
    // A file's line is shown whole only if it and the mark fit on a narrow screen; a terminal line
    // is shown whole at any length.
    if (terminal_read || (p <= 78 && last <= 79)) {
        say(std::string(nl) + " " + detail::trimmed(line));
        // Matches the blank printed before the line. For p = 3 two more blanks follow, and the "?"
        // lands in column 4, where the third character of the line stands.
        std::string marks(1, ' ');
        for (int i = 1; i < p; ++i) {
            // A tab is repeated as a tab, so that the mark moves across the screen just as the
            // text above it does.
            marks.push_back(i <= static_cast<int>(line.size()) && line[static_cast<std::size_t>(i - 1)] == '\t' ? '\t'
                                                                                                               : ' ');
        }
        marks.push_back('?');
        say(marks);
    } else {
        const std::string word = line.substr(static_cast<std::size_t>(word_start - 1),
                                             static_cast<std::size_t>(word_end - word_start + 1));
        say(std::string(nl) + " " + word);
        // Here the mark goes under the last character of the word: a word from 10 to 14 fills
        // columns 2 to 6, and five blanks put the "?" in column 6.
        std::string marks(static_cast<std::size_t>(std::max(word_end - word_start, 0)) + 1, ' ');
        marks.push_back('?');
        say(marks);
    }
    std::string shown(1, ' ');
    shown += message;
    say(shown);
}

}  // namespace

// Reads one word, V or n*V. For "3*2.5" the star is at position 2, so number becomes 3 and the
// value is read from "2.5" at position 3. Only the output for the requested type is meant to be
// used, and only when isok is true: on refusal number may already hold the count. errpos counts
// from 1 within charst, and the caller adds the place of the word in its line.
void zvctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok, std::int64_t& number,
              float& singlevalue, double& doublevalue, std::int32_t& intvalue, std::string& mes, int& errpos) {
    isok = false;
    errpos = 0;
    auto refuse = [&](const std::string& text, int pos) {
        base::set_errmes(mes, text);
        errpos = pos;
    };
    const int D = detail::last_nonblank(charst);
    // The smaller of the two lengths is taken, so that D cannot reach past the end of charst.
    const std::string_view word = charst.substr(0, std::min<std::size_t>(static_cast<std::size_t>(D), charst.size()));
    const std::size_t s = word.find('*');
    std::string_view value = word;
    int vpos = 1;
    number = 1;
    if (s != std::string_view::npos) {
        const int spos = static_cast<int>(s) + 1;
        if (spos == 1) {
            refuse("Expecting a (positive) integer before the " + star + ".", 1);
            return;
        }
        // A star as the last character has no value after it. It is caught here, before the empty
        // rest would go to a conversion.
        if (spos == D) {
            refuse("Expecting a real number after the " + star + ".", D);
            return;
        }
        const std::string_view count = word.substr(0, s);
        bool isint8 = false;
        std::int64_t n = 0;
        std::string errmes;
        base::zvcti8p(count, isint8, n, errmes);
        if (!isint8) {
            refuse("Expecting a (positive) integer before " + star + " but found " + quoted(count) + ".", 1);
            return;
        }
        number = n;
        value = word.substr(s + 1);
        // A bad value is reported where it begins, not at the count: for "3*x" errpos is 3.
        vpos = spos + 1;
    }
    std::string errmes;
    bool ok = false;
    // Integer is tested first, so it wins if both flags are set; with neither set the value is
    // read as double precision.
    if (needinteger) {
        base::zvctai(value, ok, intvalue, errmes);
        if (!ok) {
            refuse("Expecting an integer but found " + quoted(value) + ".", vpos);
            return;
        }
    } else if (needsingle) {
        base::zvchtr(value, ok, singlevalue, errmes);
        if (!ok) {
            refuse("Expecting a single precision real number but found " + quoted(value) + ".", vpos);
            return;
        }
    } else {
        base::zvchtdbl(value, ok, doublevalue, errmes);
        if (!ok) {
            refuse("Expecting a double precision real number but found " + quoted(value) + ".", vpos);
            return;
        }
    }
    isok = true;
}

void zvctmr(std::string_view charst, bool& isok, std::int64_t& number, float& value, std::string& mes, int& errpos) {
    double dv = 0;
    std::int32_t iv = 0;
    zvctmrdi(charst, true, false, isok, number, value, dv, iv, mes, errpos);
}

// Fills elements st, st + jump and so on with number values. S counts the values accepted over all
// lines so far, and a list may spread over as many lines as it needs. A refused terminal line
// restarts the whole list in recovery mode; a refused file line ends the call with doneok false,
// since that line has gone by and cannot be entered again.
void zvinrdia(int readun, std::string_view style, bool usesinglearray, std::span<float> singlearray,
              bool usedoublearray, std::span<double> doublearray, bool useintarray, std::span<std::int32_t> intarray,
              std::int64_t st, std::int64_t number, std::int64_t jump, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINRDIA");
    doneok = false;

    // Check the request.
    if (static_cast<int>(usesinglearray) + static_cast<int>(usedoublearray) + static_cast<int>(useintarray) != 1) {
        detail::stop("ZVINRDIA", errmes, "E-Problem with logicals", base::prog_err_id);
        return;
    }
    const std::string_view sty = base::trim_right(style);
    if (sty == "ft" && readun == 0) {
        detail::stop("ZVINRDIA", errmes, "E-Bad terminal STYLE", base::prog_err_id);
        return;
    }
    if (sty != "zv" && sty != "ft") {
        detail::stop("ZVINRDIA", errmes, "E-Unexpected STYLE", base::prog_err_id);
        return;
    }
    if (st < 1 || number < 0 || jump < 1) {
        detail::stop("ZVINRDIA", errmes, "E-ST/NUMBER/JUMP problem", base::prog_err_id);
        return;
    }
    const kind k = usesinglearray ? kind::single : usedoublearray ? kind::dbl : kind::integer;
    const std::int64_t dim = k == kind::single ? static_cast<std::int64_t>(singlearray.size())
                             : k == kind::dbl  ? static_cast<std::int64_t>(doublearray.size())
                                               : static_cast<std::int64_t>(intarray.size());
    // The last element used is (number - 1) * jump + st: with st 2, number 3 and jump 4 the array
    // needs 10 elements. The division comes first and shows that this product and sum fit in 64
    // bits; only then are they worked out.
    if (number > 0 && (number - 1 > (INT64_MAX - st) / jump || dim < (number - 1) * jump + st)) {
        const char* name = k == kind::single ? "DimSingleArray" : k == kind::dbl ? "DimDoubleArray" : "DimIntArray";
        say("ST=" + num(st) + ", NUMBER=" + num(number));
        say(std::string(name) + "=" + num(dim) + ", JUMP=" + num(jump));
        detail::stop("ZVINRDIA", errmes, "E-" + std::string(name) + " problem", base::prog_err_id);
        return;
    }
    const bool isrec = recovery_mode(errmes);

    if (sty == "ft") {
        free_format_read(readun, k, singlearray, doublearray, intarray, st, number, jump, doneok);
        return;
    }

    const std::string general = k == kind::single ? "Expecting one or more single precision real numbers."
                                : k == kind::dbl  ? "Expecting one or more double precision real numbers."
                                                  : "Expecting one or more integers.";
    std::int64_t S = 0;
    std::string line;
    while (S < number) {
        // The whole line (a file's line may be longer than the characters
        // used, and must then be refused), at least mmread characters.
        line.clear();
        // The line was emptied just before, and for zvinc2 an empty string is the request for the
        // whole line; a field of fixed size would cut a long line without a sign.
        if (readun != 0) {
            if (!read_file_line(readun, isrec, line, errmes)) {
                return;
            }
        } else {
            bool readok = false;
            zvinc2(readun, line, readok, errmes);
            if (!readok) {
                return;
            }
        }
        std::int64_t got = 0;
        // On success got may be 0, for a blank line, and the loop simply asks for more.
        if (plain_number_line(line, k, singlearray, doublearray, intarray, st, S, number, jump, got)) {
            S += got;
            continue;
        }
        if (line.size() < static_cast<std::size_t>(mmread)) {
            line.resize(static_cast<std::size_t>(mmread), ' ');
        }

        bool refused = false;
        bool display = true;
        std::string message;
        int P = 1, wstart = 1, wend = 1;
        if (line.find_first_not_of(' ', mmline) != std::string::npos) {
            if (readun != 0) {
                say(std::string(nl) + " (Reading real data from a text file.)");
            }
            say(" %% Line is too long. Line length should not exceed " + num(mmline) + ".");
            say(" Positions 1 to 70 in this line are " + std::string(nl) + " '" + detail::trimmed(line.substr(0, 70)) +
                "'");
            say(" Positions " + num(460) + " to " + num(510) + " in this line are " + std::string(nl) + " '" +
                detail::trimmed(line.substr(459, 51)) + "'");
            refused = true;
            // The line has been quoted in pieces already, so show_refusal is not called for it.
            display = false;
        }

        // The values of the line.
        int startp = 1;
        bool after_value = false;
        int last_end = 0;
        while (!refused) {
            bool found = false;
            int ts = 0, te = 0;
            base::zvgnw2(line, startp, true, ",", found, ts, te, errmes);
            if (!found) {
                break;
            }
            startp = te + 1;
            const std::string_view word = std::string_view(line).substr(static_cast<std::size_t>(ts - 1),
                                                                         static_cast<std::size_t>(te - ts + 1));
            // A comma in any other place is not skipped but goes on to zvctmrdi as a word, which
            // refuses it because it is no number.
            if (word == "," && after_value) {
                after_value = false;  // a comma after a value separates
                continue;
            }
            bool isok = false;
            std::int64_t count = 0;
            float sv = 0;
            double dv = 0;
            std::int32_t iv = 0;
            std::string mes(80, ' ');
            int errpos = 1;
            zvctmrdi(word, k == kind::single, k == kind::integer, isok, count, sv, dv, iv, mes, errpos);
            if (!isok) {
                refused = true;
                // The general text is shown in place of the particular one in mes; from zvctmrdi
                // only the position is used.
                message = general;
                // Both positions count from 1, hence the -1: for "3*x" starting in column 10,
                // errpos 3 gives column 12.
                P = ts + errpos - 1;
                wstart = ts;
                wend = te;
                break;
            }
            // The bound on number keeps surplus repeats out of the array, while S below still
            // grows by the full count so that the surplus is noticed.
            for (std::int64_t c = 0; c < count && S + c < number; ++c) {
                const std::size_t at = static_cast<std::size_t>(st + (S + c) * jump - 1);
                if (k == kind::single) {
                    singlearray[at] = sv;
                } else if (k == kind::dbl) {
                    doublearray[at] = dv;
                } else {
                    intarray[at] = iv;
                }
            }
            S += count;
            after_value = true;
            last_end = te;
            wstart = ts;
            wend = te;
        }
        // With number 5 and S at 3, the word "4*1" stores two values and takes S to 7, so the line
        // is refused with "Expecting 5 numbers but found (at least) 7."
        if (!refused && S > number) {
            refused = true;
            message = "Expecting " + with_commas(number) + " numbers but found (at least) " + with_commas(S) + ".";
            P = last_end;
        }
        if (!refused) {
            continue;
        }

        // Refusal of the line.
        if (display) {
            show_refusal(readun == 0, line, P, wstart, wend, message);
        }
        // A terminal user sees which line was meant, but a file's line needs its name and number.
        if (readun != 0) {
            say(" [" + unit_line_place(readun) + ".]");
        }
        if (!isrec) {
            base::error_stop("ZVINRDIA", "E-Unexpected input", base::inp_non_recov_err_id);
            return;
        }
        if (readun != 0) {
            return;
        }
        say(number == 1 ? std::string(nl) + " Please input the number again."
                        : std::string(nl) + " Please input the " + num(number) + " numbers again.");
        // All values are asked for again, including those from earlier good lines, and the new
        // ones overwrite the elements already filled.
        S = 0;
    }
    doneok = true;
}

void zvinrda(int readun, std::string_view style, bool usesinglearray, std::span<float> singlearray,
             bool usedoublearray, std::span<double> doublearray, std::int64_t st, std::int64_t number,
             std::int64_t jump, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINRDA");
    zvinrdia(readun, style, usesinglearray, singlearray, usedoublearray, doublearray, false, {}, st, number, jump,
             doneok, errmes);
    // zvinrdia reports through errmes; a message starting with "E" is raised again here under this
    // routine's own name.
    if (!errmes.empty() && errmes[0] == 'E') {
        base::error_stop("ZVINRDA", errmes, base::user_err_id);
    }
}

void zvinra(int readun, std::string_view style, std::span<float> arr, int st, int number, int jump, bool& doneok,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVINRA");
    zvinrda(readun, style, true, arr, false, {}, st, number, jump, doneok, errmes);
}

void zvinrl(float& real0, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINRL");
    // The array has one element and starts with the caller's value, and real0 is written back only
    // after a successful read.
    float value[1] = {real0};
    bool doneok = false;
    zvinra(0, "zv", value, 1, 1, 1, doneok, errmes);
    if (!doneok) {
        detail::stop("ZVINRL", errmes, "E-DONEOK error", base::prog_err_id);
        return;
    }
    real0 = value[0];
}

void zvini3(int readun, std::string_view style, std::span<std::int32_t> arr, std::int64_t st, std::int64_t number,
            std::int64_t jump, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINI3");
    zvinrdia(readun, style, false, {}, false, {}, true, arr, st, number, jump, doneok, errmes);
}

void zvini2(int readun, std::string_view style, std::span<std::int32_t> arr, int st, int number, int jump,
            bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINI2");
    zvini3(readun, style, arr, st, number, jump, doneok, errmes);
    if (!errmes.empty() && errmes[0] == 'E') {
        base::error_stop("ZVINI2", errmes, base::user_err_id);
    }
}

// Always reads from the terminal source, and treats a list that was not completed as a program
// error, so there is no doneok for its callers to test.
void zvinia(std::span<std::int32_t> arr, int st, int number, int jump, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINIA");
    bool doneok = false;
    zvini2(0, "zv", arr, st, number, jump, doneok, errmes);
    if (!doneok) detail::stop("ZVINIA", errmes, "E-DONEOK problem", base::prog_err_id);
}

void zvinnt(int& value, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINNT");
    // A list of one number: the call runs through zvinia, zvini2 and zvini3 to zvinrdia, so a
    // single integer obeys the same rules as a long list, and "1*7" is accepted as 7.
    std::int32_t v[1] = {value};
    zvinia(v, 1, 1, 1, errmes);
    value = v[0];
}

// The answer is stored in value before it is compared, so after a refusal value holds the refused
// number until a new one is read.
void zvinim(int& value, int minval, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINIM");
    while (true) {
        zvinnt(value, errmes);
        if (value >= minval) {
            return;
        }
        say(std::string(nl) + " Your response must be greater than or equal to " + num(minval) + ".");
        if (!recovery_mode(errmes)) {
            base::error_stop("ZVINIM", "E-Response too small", base::inp_non_recov_err_id);
            return;
        }
        say(" Please enter your response again.");
    }
}

void zvbet(int low, int high, int& value, std::string& errmes) {
    BRANTEL_CALLINFO("ZVBET");
    // The limits are checked before any question is put: with low above high no answer could pass,
    // and in recovery mode the loop would not end.
    base::tstlei(low, high, "E 1 110", errmes);
    while (true) {
        // The answer stays in a local until it is known to lie in the range, so value changes only
        // on success. Both limits are themselves accepted.
        int v = 0;
        zvinnt(v, errmes);
        if (v >= low && v <= high) {
            value = v;
            return;
        }
        if (v < low) {
            say(std::string(nl) + " Your input " + num(v) + " is lower than expected." + std::string(nl) +
                "  It must be at least " + num(low) + ".");
        } else {
            say(std::string(nl) + " Your input " + num(v) + " is larger than expected." + std::string(nl) +
                "  It must not be more than " + num(high) + ".");
        }
        if (!recovery_mode(errmes)) {
            detail::stop("ZVBET", errmes, "E-INVALID INPUT IN NON-RECOVERY MODE", base::user_err_id);
            return;
        }
        say(std::string(nl) + " Please input the integer again." + std::string(nl) + "  (It must be between " +
            num(low) + " and " + num(high) + ".)");
    }
}

// Reads one line for each string and writes it into a window of the array element, from character
// charstpos on and lenstringstoread long. Characters of the element outside the window keep what
// they held.
void zvinca(int readun, std::string_view style, std::int64_t maxnumstrings, std::int64_t st, std::int64_t number,
            std::int64_t jump, int lenstringsinmemory, int charstpos, int lenstringstoread, bool& doneok,
            std::string& errmes, std::span<std::string> stringarray) {
    BRANTEL_CALLINFO("ZVINCA");
    if (base::trim_right(style) != "zv") {
        detail::stop("ZVINCA", errmes, "E-Unexpected STYLE: " + std::string(style), base::prog_err_id);
        return;
    }
    // The window must end within the element: from position 3 with 4 characters to read,
    // lenstringsinmemory must be at least 6. A length of 0 is allowed.
    if (charstpos < 1 || lenstringstoread < 0 ||
        static_cast<std::int64_t>(charstpos) + lenstringstoread - 1 > lenstringsinmemory) {
        detail::stop("ZVINCA", errmes, "E-Bad string length integers", base::prog_err_id);
        return;
    }
    // maxnumstrings is the caller's own limit and must not exceed the real size of the array; the
    // last string used is then tested against that limit.
    if (st < 1 || jump < 1 || (number > 0 && st + jump * (number - 1) > maxnumstrings) ||
        maxnumstrings > static_cast<std::int64_t>(stringarray.size())) {
        detail::stop("ZVINCA", errmes, "E-Not room to read strings", base::prog_err_id);
        return;
    }
    doneok = false;
    for (std::int64_t i = 1; i <= number; ++i) {
        // At least one blank even when no characters are wanted, because zvinc2 takes an empty
        // string as a request for the whole line. A line is read in that case too, and nothing of
        // it is stored.
        std::string text(static_cast<std::size_t>(std::max(lenstringstoread, 1)), ' ');
        bool readok = false;
        zvinc2(readun, text, readok, errmes);
        if (!readok) {
            return;
        }
        std::string& element = stringarray[static_cast<std::size_t>(st + (i - 1) * jump - 1)];
        // Widened with blanks first, so that the replace below stays inside the string; an element
        // that is already longer is left at its length.
        if (static_cast<int>(element.size()) < lenstringsinmemory) {
            element.resize(static_cast<std::size_t>(lenstringsinmemory), ' ');
        }
        element.replace(static_cast<std::size_t>(charstpos - 1), static_cast<std::size_t>(lenstringstoread),
                        text.substr(0, static_cast<std::size_t>(lenstringstoread)));
    }
    doneok = true;
}

void chcs1(char orig, char& final_char, std::string& errmes) {
    (void)errmes;
    const char lower = base::to_lower_ascii(orig);
    const char upper = base::to_upper_ascii(orig);
    // A character without case is equal to both forms and comes back unchanged: "a" gives "A", "A"
    // gives "a" and "7" gives "7".
    final_char = orig == lower ? upper : lower;
}

void chcs(std::string_view orig, std::string& final_text, std::string& errmes) {
    // The result is lengthened if needed but not cut: characters of final_text past the length of
    // orig stay as they were.
    if (final_text.size() < orig.size()) {
        final_text.resize(orig.size(), ' ');
    }
    for (std::size_t i = 0; i < orig.size(); ++i) {
        chcs1(orig[i], final_text[i], errmes);
    }
}

// Accepts an answer in either case but returns it as chlist spells it, so callers compare with
// their own letters only: with "yn" in the list, the answer "Y" comes back as "y".
void ansck(std::string& choice, std::string_view chlist, std::string& errmes) {
    BRANTEL_CALLINFO("ANSCK");
    base::tsteqi(static_cast<int>(choice.size()), 1, "E 1 130", errmes);
    while (true) {
        // The one-character field makes zvincs keep only the first character, so "yes" counts as
        // "y". An empty answer becomes a blank and passes only if chlist has a blank in it.
        std::string answer(1, ' ');
        zvincs(answer, errmes);
        choice = answer;
        // The answer as typed is tried first, so a list that holds both "a" and "A" keeps them
        // apart.
        if (chlist.find(choice[0]) != std::string_view::npos) {
            return;
        }
        char other = ' ';
        chcs1(choice[0], other, errmes);
        if (chlist.find(other) != std::string_view::npos) {
            choice[0] = other;
            return;
        }
        say(" Your choice '" + detail::trimmed(answer) + "' is not one of those expected.");
        if (chlist.size() <= 20) {
            say(" Your choice must be one of the following:");
            std::string offered;
            for (char c : chlist) {
                offered += "  ";
                offered.push_back(c);
            }
            say(detail::trimmed(offered));
        }
        if (!recovery_mode(errmes)) {
            detail::stop("ANSCK", errmes, "E-Unexpected choice in batch", base::user_err_id);
            return;
        }
        say("Please enter your choice again.");
    }
}

void zvtoac(std::string_view act, int unit, std::span<const std::string> array, int start, int number,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVTOAC");
    base::tstlei(0, number, "E 1 110", errmes);
    base::tstlei(1, start, "E 1 120", errmes);
    // start counts from 1: printing 4 strings from the third needs an array of at least 6. With
    // number 0 the loop does not run and nothing is printed.
    base::tstlei(start + number - 1, static_cast<int>(array.size()), "E 1 130", errmes);
    for (int i = start; i < start + number; ++i) {
        base::zv_to_out_1(act, unit, base::str(array[static_cast<std::size_t>(i - 1)]));
    }
}

}  // namespace input
