// kyrwcmf: reads the Command file from disk into the line store cmflines,
// replacing the parameter references <p0> to <p9> by the values given on the
// command line (-p1=10.5), and, when the command line asks for one
// (-newcmf=), writes the translated lines to a new Command file that the run
// then treats as its Command file. The new file is opened only after the whole
// file has been read and translated, and never over the file being read.

#include <array>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "input/command_file.h"
#include "input/messages.h"

namespace input {
namespace {

using detail::nl;
using detail::num;
using detail::say;

constexpr std::string_view caller = "KYRWCMF";

std::string quoted(std::string_view text) {
    std::string q(1, '"');
    q.append(text);
    q.push_back('"');
    return q;
}

// Length of the part of text before its comment.
int noncomment_length(std::string_view text) {
    // zvisex takes its text by reference, so it is given a copy and the caller's line keeps its
    // comment.
    std::string copy(text);
    int newlen = 0;
    std::string errmes;
    zvisex(copy, newlen, errmes);
    return newlen;
}

// Whether the value of parameter d is usable: set and not empty.
bool has_value(int d) {
    // A parameter set to an empty value counts as not set, so translate() removes its reference
    // instead of inserting anything.
    return kybas1_cmf.cmfparamset[d] && kybas1_cmf.lencmfparam[d] >= 1;
}

std::string value_of(int d) {
    // The shortest of the recorded length, rdwid and the string itself is taken, so substr does
    // not ask for more than the value holds; max turns a negative length into an empty result.
    const int len = std::min({kybas1_cmf.lencmfparam[d], rdwid, static_cast<int>(kybas1_cmf.cmfparam[d].size())});
    return kybas1_cmf.cmfparam[d].substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

// The parameters whose substitution would never end: those whose value leads,
// through the references it holds, back to a parameter already being
// substituted.
std::array<bool, 10> endless_parameters() {
    // refers[d][m] is true when the value of parameter d contains a reference to parameter m.
    std::array<std::array<bool, 10>, 10> refers{};
    for (int d = 0; d < 10; ++d) {
        if (!has_value(d)) {
            continue;
        }
        const std::string v = value_of(d);
        // Adding 3 to i avoids subtracting from an unsigned size, which would wrap to a huge
        // number for a value shorter than three characters.
        for (std::size_t i = 0; i + 3 < v.size(); ++i) {
            if (v[i] == '<' && v[i + 1] == 'p' && v[i + 2] >= '0' && v[i + 2] <= '9' && v[i + 3] == '>') {
                refers[static_cast<std::size_t>(d)][static_cast<std::size_t>(v[i + 2] - '0')] = true;
            }
        }
    }
    std::array<bool, 10> endless{};
    for (int d = 0; d < 10; ++d) {
        // d is endless when a cycle can be reached from it.
        std::array<int, 10> state{};  // 0 unseen, 1 on the path, 2 done
        // This is a depth-first walk from d, with state cleared for each d. Meeting a parameter
        // still on the path means a cycle; one that is done was merely reached twice and is passed
        // over. With -p1=<p2>, -p2=<p1> and -p3=<p1> all three are endless: from 3 the path is 3,
        // 1, 2 and then 1 again.
        bool cycle = false;
        // The lambda receives itself as its first argument, because a variable declared with auto
        // cannot be used in its own initialiser.
        auto visit = [&](auto&& self, int n) -> void {
            state[static_cast<std::size_t>(n)] = 1;
            for (int m = 0; m < 10 && !cycle; ++m) {
                // A reference to a parameter without a value leads no further, since translate()
                // deletes it.
                if (!refers[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)] || !has_value(m)) {
                    continue;
                }
                if (state[static_cast<std::size_t>(m)] == 1) {
                    cycle = true;
                } else if (state[static_cast<std::size_t>(m)] == 0) {
                    self(self, m);
                }
            }
            state[static_cast<std::size_t>(n)] = 2;
        };
        visit(visit, d);
        endless[static_cast<std::size_t>(d)] = cycle;
    }
    return endless;
}

void line_too_long_start(std::string_view part) {
    say(std::string(nl) + " %% This line of the new Command file is too long." + std::string(nl) + "  At most " +
        num(mwidok) + " characters are allowed in each line." + std::string(nl) +
        " The line in question begins with:");
    say("  " + detail::trimmed(part.substr(0, std::min<std::size_t>(part.size(), mwidok))));
}

// Replaces the parameter references of one line, from the right; n is the
// position of the line's last non-blank character and follows the changes.
void translate(std::string& t, int& n, const std::array<bool, 10>& endless, std::string& errmes) {
    while (true) {
        // The search starts again from the end after each replacement, so references brought in by
        // a value can be replaced too. This is why endless parameters must be refused below.
        const std::size_t p = t.rfind("<p");
        // p + 3 must lie within the rdwid characters of the padded line, because t[p + 3] is read
        // next.
        if (p == std::string::npos || p + 3 >= static_cast<std::size_t>(rdwid)) {
            return;
        }
        const char digit = t[p + 2];
        if (digit < '0' || digit > '9' || t[p + 3] != '>') {
            return;
        }
        const int d = digit - '0';
        cmf_params_found.foundparamorigfile = true;
        // p counts from 0, so p + 1 is the column of "<"; if that is not beyond the length before
        // the comment, the reference is in live text. The test comes before the replacement, which
        // can shift the columns. A reference inside a comment is translated as well but sets only
        // the first flag.
        if (static_cast<int>(p) + 1 <= noncomment_length(std::string_view(t).substr(0, static_cast<std::size_t>(std::max(n, 1))))) {
            cmf_params_found.foundparamnoncommentpart = true;
        }
        if (has_value(d)) {
            const std::string value = value_of(d);
            // This is checked only for a parameter that is referenced. A line end inside a value
            // would turn one stored line into two in the new file.
            if (value.find_first_of("\r\n") != std::string::npos) {
                say(std::string(nl) + " %% The value given on the command line for the parameter <p" + num(d) +
                    "> holds a line end." + std::string(nl) + "  A parameter value must fit in one line.");
                detail::stop(caller, errmes, "E-Command-line parameter value holds a line end", base::user_err_id);
                return;
            }
            if (endless[static_cast<std::size_t>(d)]) {
                say(std::string(nl) + " %% The value given on the command line for the parameter <p" + num(d) +
                    "> refers to itself" + std::string(nl) +
                    "  (directly or through other parameters), so it cannot be substituted.");
                detail::stop(caller, errmes, "E-Command-line parameter refers to itself", base::user_err_id);
                return;
            }
            // The 4 is the length of a reference such as <p1>. In "x = <p1>;" p is 4 and n is 9;
            // the value 12.75 gives "x = 12.75;" and n = 9 + 5 - 4 = 10.
            std::string next = t.substr(0, p) + value + t.substr(p + 4);
            t = detail::pad(next, rdwid);
            n = std::min(n + static_cast<int>(value.size()) - 4, rdwid);
        } else {
            t = detail::pad(t.substr(0, p) + t.substr(p + 4), rdwid);
            n -= 4;
        }
        // A line holding only a reference without a value comes down to n = 0; raising it to 1
        // keeps it as a blank line, so the number of lines does not change.
        if (n < 1) {
            n = 1;
        }
    }
}

}  // namespace

void kyrwcmf(std::string_view thiscmfname, std::string& newcmfname, std::string& errmes) {
    BRANTEL_CALLINFO("KYRWCMF");
    kybas1_cmf.newcmffilewritten = false;
    // The name is blanked at its present length and stays blank unless a new file is written, when
    // the end of this function fills it.
    newcmfname.assign(newcmfname.size(), ' ');
    const bool wantnew = kybas1_cmf.newcmfsetcommandline;
    const std::string cmfname = detail::trimmed(thiscmfname);

    // Open the Command file.
    int cmfun = 0;
    std::string desc = "CMFUN ";
    files::zvuni2("new", cmfun, desc, errmes);
    bool openok = false;
    files::opflpn(cmfun, cmfname, "old", "formatted", openok, errmes);
    if (!openok) {
        // The unit obtained from zvuni2 is given back before the stop.
        files::zvunit("end", cmfun, errmes);
        detail::stop(caller, errmes, "E-Could not open original Command file", base::user_err_id);
        return;
    }
    files::register_input_file(cmfname, "the Command file");

    // Counting pass. The records are kept as read: the opener has already
    // read past the Creation Information at the head of the file (when it has
    // any), and a rewind would bring those lines back into the storing pass,
    // which would then hold more lines than were counted.
    std::vector<std::string> records;
    std::string record;
    while (true) {
        const int rc = files::read_line(cmfun, record);
        if (rc == files::io_end) {
            break;
        }
        if (rc != files::io_ok) {
            detail::stop(caller, errmes, "E-Error reading the Command file", base::read_err_id, rc, cmfun);
            return;
        }
        records.push_back(record);
    }
    // The number of records is all the room needed, because translation changes the length of a
    // line but does not add lines. numcmflines then counts the lines as they are stored.
    zvalcmfl(static_cast<int>(records.size()), errmes);
    zvcm.numcmflines = 0;

    // Storing pass, with the parameters translated.
    const std::array<bool, 10> endless = endless_parameters();
    for (const std::string& line : records) {
        std::string t = detail::pad(line, rdwid);
        int n = detail::last_nonblank(t);
        // Tested before translation, so that a line too long in the file as read gets a different
        // message from one that grows by substitution, which is tested after translate(). Comments
        // are not counted, so a long comment is accepted.
        if (noncomment_length(std::string_view(t).substr(0, static_cast<std::size_t>(n))) > mwidok) {
            std::string part = t.substr(0, static_cast<std::size_t>(n));
            int newlen = 0;
            zvisex(part, newlen, errmes);
            line_too_long_start(std::string_view(part).substr(0, static_cast<std::size_t>(newlen)));
            base::manreftt("diz3.2.7", "[See Section 2.7 of ZUD-3.]", errmes);
            detail::stop(caller, errmes, "E-Line too long", base::user_err_id);
            return;
        }
        translate(t, n, endless, errmes);
        {
            std::string part = t.substr(0, static_cast<std::size_t>(n));
            int newlen = 0;
            zvisex(part, newlen, errmes);
            if (newlen > mwidok) {
                line_too_long_start(std::string_view(part).substr(0, static_cast<std::size_t>(newlen)));
                say(std::string(nl) +
                    " [This new Command file was produced by inserting command-line parameter values    into "
                    "the original Command file\\\\b " +
                    quoted(cmfname) + ".]");
                say(std::string(" ") + std::string(nl) + " It is your responsibilty to modify the original " + std::string(nl) +
                    "  Command file so that this does not happen." + std::string(nl) +
                    " Remember that each statement (ending with " + quoted(";") + ") can " + std::string(nl) +
                    "  be split over several lines of the file.");
                base::manreftt("cmfparm", "", errmes);
                detail::stop(caller, errmes, "E-New Line too long after command-line parameter substitution",
                             base::user_err_id);
                return;
            }
        }
        if (zvcm.numcmflines + 1 > zvcm.dimcmflines) {
            detail::stop(caller, errmes, "E-DimCMFLines too small", base::prog_err_id);
            return;
        }
        // The comment stays in the stored line, so that it reaches the new file and the echo of
        // the storing pass; the reader cuts it off afterwards.
        zvcm.cmflines[static_cast<std::size_t>(zvcm.numcmflines)] =
            detail::pad(std::string_view(t).substr(0, static_cast<std::size_t>(n)), rdwid);
        ++zvcm.numcmflines;
    }

    // The new Command file.
    std::string written;
    if (wantnew) {
        std::string n0 = detail::trimmed(kybas1_cmf.newcmfnamecommandline);
        const std::size_t len = n0.size();
        // The ending is compared without regard to case, so RUN.CMF is kept while case2 becomes
        // case2.cmf. The test len >= 4 comes first because len - 4 would wrap for a shorter name.
        const bool ends_cmf = len >= 4 && base::equal_ignore_case(std::string_view(n0).substr(len - 4), ".cmf");
        if (len <= 1) {
            n0 = (len == 0 ? std::string(" ") : n0) + ".cmf";
        } else if (!ends_cmf) {
            // The longest name that still gets the extension has 508 characters, 512 with it.
            if (len >= 509) {
                say(std::string(nl) + " %% Command-line -newcmf=filename too long, cannot add " + quoted(".cmf") +
                    " file extension.");
                base::manreftt("newcmf", "", errmes);
                detail::stop(caller, errmes, "E-newcmf=filename too long", base::user_err_id);
                return;
            }
            n0 += ".cmf";
        }
        files::file_inquiry same;
        // The test looks at the unit on which the file is open, not at the spelling of the names,
        // so it must come while cmfun is still open and before the new file is opened.
        if (files::inquire_file(n0, same) == files::io_ok && same.opened && same.unit == cmfun) {
            say(std::string(nl) + " %% The new Command file " + quoted(n0) + " named by -newcmf= is" + std::string(nl) +
                "  the Command file being read. Please give it another name.");
            detail::stop(caller, errmes, "E-newcmf= names the Command file being read", base::user_err_id);
            return;
        }
        int nwun = 0;
        std::string nwdesc = "NWCMF ";
        files::zvuni2("new", nwun, nwdesc, errmes);
        files::opflpn(nwun, n0, "new", "formatted", openok, errmes);
        if (!openok) {
            files::zvunit("end", nwun, errmes);
            detail::stop(caller, errmes, "E-Could not open new Command file", base::user_err_id);
            return;
        }
        for (int k = 0; k < zvcm.numcmflines; ++k) {
            const std::string& line = zvcm.cmflines[static_cast<std::size_t>(k)];
            // The trailing blanks that pad each stored line to rdwid are not written.
            const int rc = files::write_line(
                nwun, std::string_view(line).substr(0, static_cast<std::size_t>(detail::last_nonblank(line))));
            if (rc != files::io_ok) {
                detail::stop(caller, errmes, "E-Error writing the new Command file", base::write_err_id, rc, nwun);
                return;
            }
        }
        files::clseq(nwun, "keep", errmes);
        files::zvunit("end", nwun, errmes);
        written = n0;
    }
    files::clseq(cmfun, "keep", errmes);
    files::zvunit("end", cmfun, errmes);

    // Reports.
    if (cmf_params_found.foundparamorigfile) {
        say(std::string(nl) + " [Have translated parameters <px> occurring in the original Command file \\\\b" +
            quoted(cmfname) + ".]" + std::string(nl));
        if (!cmf_params_found.foundparamnoncommentpart) {
            say(" [No such parameters were found in non-comment parts of the file.]");
        }
    }
    if (!written.empty()) {
        say("New Command file (contains translated parameters passed in) is: \\\\b   " + written);
        say(" [Will now proceed as if this were the original CMF file.]");
        if (!cmf_params_found.foundparamorigfile) {
            say("INFORMATION. Did not find any parameters <px> in" + std::string(nl) +
                "  the original Command file \\\\b" + quoted(cmfname) + ".");
        }
        // Set only after the new file has been written and closed; until then it keeps the false
        // given at the start.
        kybas1_cmf.newcmffilewritten = true;
        // An empty string takes the whole name; one that came in with a length is treated as a
        // fixed-length field and filled through assign_fixed.
        if (newcmfname.empty()) {
            newcmfname = written;
        } else {
            base::assign_fixed(newcmfname, written);
        }
    }
}

}  // namespace input
