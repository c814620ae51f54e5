// Identity and release checks between the program, its auxiliary files and the
// library.
#include "startup/identity_checks.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"
#include "files/file_names.h"
#include "headers/classic_access.h"
#include "headers/har_files.h"
#include "startup/identity.h"

namespace startup {

namespace {

constexpr std::string_view generated_phrase = "(a Myrax-generated program)";
// Width of the informative name. The limits 66, 61 and 67 in kyipnv are this width less the
// brackets, comma and "<sti>" placed around the names, so they must change together.
constexpr int llinformative = 70;

using base::say;

std::string trimmed(std::string_view text) { return std::string(base::trim_right(text)); }

// Stores text in a caller's fixed-length field: cut or blank-padded to its
// length, or whole when the field is empty.
void store_field(std::string& field, std::string_view text) {
    field = field.empty() ? std::string(text) : base::pad_to(text, field.size());
}

// Leaves the message in errmes, cut to that field's length if it has one, and then ends the run.
// Callers pass user_err_id for mismatches between files, program and library, and prog_err_id for
// conditions that should not arise, such as an unknown caller or a missing header. Being noreturn,
// it lets the checks go on without testing for failure.
[[noreturn]] void stop(std::string_view routine, std::string& errmes, std::string_view message, int kind) {
    store_field(errmes, message);
    base::error_stop(routine, message, kind);
    // error_stop returns only inside contexts that pass errors over, which
    // never hold during start-up; the run cannot go on from here.
    base::zvstop(std::string(message));
}

// Just two caller codes are accepted: "ky" gets the full treatment in the routines below, "jw" a
// shorter one. The comparison is exact, so case and trailing blanks count.
void check_caller(std::string_view routine, std::string_view caller, std::string& errmes) {
    if (caller != "ky" && caller != "jw") {
        stop(routine, errmes, "E-Unexpected CALLER: " + std::string(caller), base::prog_err_id);
    }
}

// One string header of count strings of len characters from the AXT file.
std::vector<std::string> read_strings(int axtun, std::string_view header, int count, int len, std::string& errmes) {
    // One contiguous block holds the strings end to end without terminators. For TSFN, 2 strings
    // of 256 characters make 512, the second starting at offset 256.
    std::vector<char> chars(static_cast<std::size_t>(count) * static_cast<std::size_t>(len), ' ');
    std::string lname;
    headers::getcvc(axtun, header, headers::fixed_strings{std::span<char>(chars), len}, count, 1, count, len, lname,
                    errmes);
    std::vector<std::string> strings;
    for (int k = 0; k < count; ++k) {
        // Each string keeps its full len characters, trailing blanks included, so callers trim
        // before they test for emptiness or print.
        strings.emplace_back(chars.data() + static_cast<std::ptrdiff_t>(k) * len, static_cast<std::size_t>(len));
    }
    return strings;
}

// Fits a name into w characters: a name that fits is used as it is; a longer
// one whose first "." has more than two characters after it keeps its
// beginning, "..", and its part from that "." on, exactly w characters; any
// other longer name gives a blank part.
std::string fit_name(const std::string& name, int w) {
    const int len = static_cast<int>(name.size());
    if (len <= w) return name;
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos && len - static_cast<int>(dot) - 1 > 2) {
        const int tail = len - static_cast<int>(dot);  // from the "." to the end
        // Two characters of w go to the added dots, and the tail brings its own ".". With w = 15,
        // "averylongname.har" has 17 characters and a tail of 4, so head is 9 and the result is
        // "averylong...har", exactly 15. If no room is left for even one leading character, the
        // blank result below is used.
        const int head = w - tail - 2;
        if (head >= 1) return name.substr(0, static_cast<std::size_t>(head)) + ".." + name.substr(dot);
    }
    return " ";
}

// A fitted part is used trimmed, and at least one character long.
std::string fitted(const std::string& name, int w) {
    // The blank that fit_name gives for a name it cannot shorten would trim to nothing, so it is
    // put back here and the brackets never enclose an empty part.
    std::string part = trimmed(fit_name(name, w));
    return part.empty() ? std::string(" ") : part;
}

}  // namespace

void ssmnth(std::string_view longmonth, bool& foundmonth, std::string& shortmonth, std::string& errmes) {
    BRANTEL_CALLINFO("SSMNTH");
    static constexpr std::array<std::string_view, 12> lower = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
    static constexpr std::array<std::string_view, 12> proper = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Set from the caller's own spelling before the search, so a word that matches no month comes
    // back with its case unchanged.
    shortmonth = base::pad_to(longmonth.substr(0, std::min<std::size_t>(3, longmonth.size())), 3);
    std::string low(longmonth);
    base::fhtrcs(low, "l", errmes);
    // Only the first three characters decide, so "december" and "dec" both match. A shorter word
    // is padded, so "ma" becomes "ma " and matches nothing.
    low = base::pad_to(low.substr(0, std::min<std::size_t>(3, low.size())), 3);
    foundmonth = false;
    for (std::size_t m = 0; m < lower.size(); ++m) {
        if (low == lower[m]) {
            foundmonth = true;
            shortmonth = std::string(proper[m]);
            return;
        }
    }
}

void abtpnv(std::string_view caller, std::string_view prognv, std::string& abbreviatedprognv, std::string& errmes) {
    BRANTEL_CALLINFO("ABTPNV");
    check_caller("ABTPNV", caller, errmes);
    if (abbreviatedprognv.empty()) abbreviatedprognv.assign(llinformative, ' ');
    // This plain copy is already the final result for caller "jw", and for "ky" when the phrase
    // does not occur.
    store_field(abbreviatedprognv, prognv);
    // check_caller leaves errmes alone when it passes, so a leading "E" here is an error that was
    // already in errmes on entry or came from the copy's own calls; it is reported instead of
    // going on.
    if (!errmes.empty() && errmes.front() == 'E') {
        base::error_stop("ABTPNV", errmes, base::user_err_id);
        return;
    }
    if (caller != "ky") return;
    // The search and the cut work on the full prognv, not on the copy already fitted to the field,
    // so text after the phrase can move into the space it frees. "Model X (a Myrax-generated
    // program) v2" becomes "Model X v2".
    const std::size_t i = prognv.find(generated_phrase);
    if (i == std::string_view::npos) return;
    // Drop the phrase and the blank before it.
    const std::string before(prognv.substr(0, i == 0 ? 0 : i - 1));
    const std::string after = trimmed(prognv.substr(i + generated_phrase.size()));
    store_field(abbreviatedprognv, before + after);
}

void kyipnv(std::string_view caller, std::string_view prognv, int axtun, std::string& informativeprognv,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYIPNV");
    // Header Array reads are not echoed here; the caller's setting comes back.
    std::string saved_echo(base::lleha, ' ');
    // The current setting must be fetched before "off" replaces it, since the call at the end of
    // the routine puts this saved value back.
    base::zveha(saved_echo, errmes);
    base::zvseha("off", errmes);

    check_caller("KYIPNV", caller, errmes);
    std::string abbreviated(llinformative, ' ');
    abtpnv(caller, prognv, abbreviated, errmes);

    // Tested before reading, so that a file without the header ends the run with a message naming
    // it.
    if (!headers::file_has_header(axtun, "TSFN")) {
        stop("KYIPNV", errmes, "Did not find TSFN on file", base::prog_err_id);
    }
    const std::vector<std::string> names = read_strings(axtun, "TSFN", 2, 256, errmes);
    // The run-wide fields are 512 characters wide, so the 256 characters read are padded with
    // blanks, not cut.
    base::kybas1.myxfilename = base::pad_to(names[0], 512);
    base::kybas1.myraxstifilename = base::pad_to(names[1], 512);
    const std::string myx = trimmed(names[0]);
    const std::string sti = trimmed(names[1]);
    say("[Myrax file used here is \\\\b\"" + myx + "\".]");
    if (!sti.empty()) {
        say("[Myrax STI file used here is \\\\b\"" + sti + "\".]");
    } else {
        say("[No Myrax STI file used when Myrax was run.]");
    }

    std::string short_myx, short_sti;
    files::zvshfn(myx, short_myx, errmes);
    files::zvshfn(sti, short_sti, errmes);
    std::string a = trimmed(abbreviated);
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    if (a.empty()) a = " ";
    std::string t = trimmed(short_myx);
    if (t.empty()) t = " ";
    BRANTEL_GCC_IGNORE_END
    const std::string s = trimmed(short_sti);
    const int la = static_cast<int>(a.size());
    const int lt = static_cast<int>(t.size());
    const int ls = static_cast<int>(s.size());
    const bool ky = caller == "ky";

    // Starting value, kept when no branch below finds room for a bracketed part.
    std::string name = a;
    if (ls >= 1) {
        if (la + lt + ls <= 66) {
            // The brackets, comma and blank add 4 characters, so three lengths totalling 66 fill
            // the 70 exactly.
            name = a + " [" + t + "," + s + "]";
        } else if (ky && la > 60) {
            name = a;
        } else if (la + lt <= 61 && 66 - la - lt >= 10) {
            // The STI name is shortened first, while it can still have 10 characters or more. With
            // la = 30, lt = 20 and ls = 25 it gets 66 - 50 = 16, and the whole is 30 + 2 + 20 + 1
            // + 16 + 1 = 70.
            name = a + " [" + t + "," + fitted(s, 66 - la - lt) + "]";
        } else if (la + lt <= 61) {
            say(" KYIPNV: index #4");
            // Reached when la + lt is 57 to 61: too little is left for a useful STI name, so the
            // 5-character marker "<sti>" replaces it. With brackets, comma and blank that adds 9,
            // at most 70 in all.
            name = a + " [" + t + "," + "<sti>]";
        } else if (61 - la >= 2) {
            // Here the first file name must shrink too, to the 61 - la characters that remain
            // beside the marker.
            name = a + " [" + fitted(t, 61 - la) + "," + "<sti>]";
        }
    } else {
        if (la + lt <= 67) {
            // Without an STI name only the blank and two brackets are added, 3 characters, which
            // gives the limit of 67.
            name = a + " [" + t + "]";
        } else if (ky && la > 60) {
            name = a;
        } else if (67 - la >= 2) {
            name = a + " [" + fitted(t, 67 - la) + "]";
        }
    }
    if (informativeprognv.empty()) informativeprognv.assign(llinformative, ' ');
    store_field(informativeprognv, name.substr(0, std::min<std::size_t>(name.size(), llinformative)));

    base::zvseha(saved_echo, errmes);
}

void kycaxd(std::string_view caller, std::string_view datexs, std::string& datext, int axtun, std::string_view datepg,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYCAXD");
    const bool ky = caller == "ky";
    if (ky) say("[This KY-program was created by Myrax " + trimmed(datepg) + ".]");

    const std::vector<std::string> stamp = read_strings(axtun, "DTXT", 1, 40, errmes);
    // Stored before the comparison, so the caller's datext holds the AXT stamp whatever the
    // outcome.
    datext = base::pad_to(stamp[0], 40);

    // Both sides are trimmed because the stamps may be padded to different lengths; otherwise the
    // text must agree character for character.
    if (trimmed(datexs) != trimmed(datext)) {
        if (ky) {
            say("\\\\n %% Auxiliary files were created at different times.\\\\n AXS file was created " +
                trimmed(datexs) + " while\\\\n AXT was created " + trimmed(datext) + ".");
        }
        stop("KYCAXD", errmes, "E-AX date problem", base::user_err_id);
    }
    // Other callers need only the two auxiliary files to agree. The program's own stamp and the
    // code form are checked for "ky" alone.
    if (!ky) return;
    // The AXS and AXT stamps are known to be equal by now, so comparing with one of them covers
    // both.
    if (trimmed(datepg) != trimmed(datexs)) {
        say("\\\\n %% Program and Auxiliary files were created at different times.\\\\n Program was created " +
            trimmed(datepg) + " while\\\\n AXS,AXT files were created " + trimmed(datexs) + ".");
        stop("KYCAXD", errmes, "E-PG date problem", base::user_err_id);
    }

    std::string saved_echo(base::lleha, ' ');
    base::zveha(saved_echo, errmes);
    base::zvseha("off", errmes);
    const std::vector<std::string> form = read_strings(axtun, "90CD", 1, 1, errmes);
    base::zvseha(saved_echo, errmes);
    const std::string language(language_name);
    // "y" is the only value that lets the run continue. "n" gets an explanation as a user error,
    // and any other character ends the run as a program error.
    if (form[0] == "y") return;
    if (form[0] == "n") {
        say(" ");
        say(" %% This is a " + language + " 77 Myrax-generated program");
        say("    but it has been linked to " + language + " 90 Zelvaro libraries.");
        say(" ");
        stop("KYCAXD", errmes, "E-" + language + " 77/90 mix-up", base::user_err_id);
    }
    stop("KYCAXD", errmes, "E-Unexpected CH90CD", base::prog_err_id);
}

void kycgrn(int axtun, std::string& errmes) {
    BRANTEL_CALLINFO("KYCGRN");
    // Decides only whether the longer explanations of a release or compiler mismatch are printed;
    // the run ends on a mismatch either way.
    const bool ky = base::kybas1.iskyprog;
    const std::string run_again = "\\\\n Please run Myrax and then Compile and Link (LKY) again,\\\\n  ensuring that you use ";
    if (axtun > 98999) {
        say("\\\\n %% Sorry, this KY-program (.FOR file) is too old.");
        say(run_again + "the same release of Zelvaro for each of these steps.\\\\n");
        stop("KYCGRN", errmes, "E-ZAZUVI and libraries from different Zelvaro releases", base::user_err_id);
    }
    std::string release(70, ' ');
    // Called for its side effect: it stores the release number that the next line reads, so the
    // order matters. The text it returns is not used here.
    relinf(release, errmes);
    const int library_release = base::zvruni.zvrcni[13];

    std::array<std::int32_t, 2> xxpr{};
    std::string lname;
    headers::getimc(axtun, "XXPR", std::span<std::int32_t>(xxpr), 2, 1, 2, 1, lname, errmes);
    // XXPR holds two integers, and only the second is compared with the library's release number.
    if (xxpr[1] != library_release) {
        if (ky) {
            say("\\\\n %% The Myrax which wrote this Myrax-generated program (the FOR file)\\\\n  was from a "
                "different Zelvaro release than");
            say("   the Zelvaro libraries used to make this executable\\\\n    version (.EXE file) of the KY-program.");
            base::zv_to_out_5("t", 0, "  [Myrax Release number=", base::str(std::to_string(xxpr[1])),
                              ", KY-program Library Release number=", base::str(std::to_string(library_release)),
                              ".]");
            say(run_again + "the same release of Zelvaro for each of these steps.\\\\n");
        }
        stop("KYCGRN", errmes, "E-Myrax and libraries from different Zelvaro releases", base::user_err_id);
    }

    const std::vector<std::string> xxcp = read_strings(axtun, "XXCP", 1, 6, errmes);
    std::string compiler(base::llcompilername, ' ');
    base::zvccmp(compiler, errmes);
    // The compiler name is brought to the 6 characters of the XXCP string first, since padding of
    // a different length would make equal names compare as different.
    if (xxcp[0] != base::pad_to(compiler, 6)) {
        if (ky) {
            const std::string language(language_name);
            say("\\\\n %% The Myrax which wrote this Myrax-generated program (the FOR file)\\\\n  was built with " +
                language + " compiler " + trimmed(xxcp[0]) + ",");
            say("  but this Myrax-generated program EXE was built with\\\\n   " + language + " compiler " +
                trimmed(compiler) + ".");
            say(run_again + "the same compiler for each of these steps.\\\\n");
        }
        stop("KYCGRN", errmes, "E-Myrax and EXE built with different compilers", base::user_err_id);
    }
}

}  // namespace startup
